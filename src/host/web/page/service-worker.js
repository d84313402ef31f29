// SPDX-License-Identifier: MIT
// The page offline: its own files are kept on the first visit and served
// from the cache, refreshed from the network when it answers; an issue the
// page has read whole (it puts it into the cache itself) is served from
// there too, a range of it as a 206 answer cut from the whole.
'use strict';

const kPageCache = 'nubro-page-1';
const kIssueCache = 'nubro-issues-1';
const kPageFiles = ['./', 'index.html', 'page.js', 'page.css', 'audio-worklet.js', 'reader.js', 'reader.wasm',
  'manifest.webmanifest', 'icon-48.png', 'icon-256.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kPageCache).then((cache) => cache.addAll(kPageFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// "bytes=A-B" or "bytes=A-" of a whole of size bytes, or null.
function parseRange(header, size) {
  const found = /^bytes=(\d+)-(\d*)$/.exec(header || '');
  if (!found) return null;
  const first = Number(found[1]);
  const last = found[2] === '' ? size - 1 : Math.min(Number(found[2]), size - 1);
  return first <= last ? { first, last } : null;
}

async function fromIssueCache(request) {
  const cache = await caches.open(kIssueCache);
  const whole = await cache.match(request.url, { ignoreSearch: true });
  if (!whole) return null;
  const range = request.headers.get('Range');
  if (!range) return whole;
  // A blob's slice reads only its part.
  const blob = await whole.blob();
  const part = parseRange(range, blob.size);
  if (!part) return new Response(null, { status: 416, headers: { 'Content-Range': `bytes */${blob.size}` } });
  return new Response(blob.slice(part.first, part.last + 1), {
    status: 206,
    headers: { 'Content-Range': `bytes ${part.first}-${part.last}/${blob.size}`, 'Content-Type': 'application/octet-stream' },
  });
}

async function pageFile(request) {
  const cache = await caches.open(kPageCache);
  try {
    const response = await fetch(request);
    if (response.ok) cache.put(request, response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  // The test mode reads the server's bytes, never a kept copy.
  if (url.searchParams.has('headless')) return;
  const name = url.pathname.split('/').pop();
  if (/\.exe$/i.test(name)) {
    event.respondWith(fromIssueCache(event.request).then((kept) => kept || fetch(event.request)));
  } else {
    event.respondWith(pageFile(event.request));
  }
});
