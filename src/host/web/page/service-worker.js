// SPDX-License-Identifier: MIT
// The page offline: its own files are kept on the first visit and served
// from the cache, refreshed from the network when it answers. Every answer
// about an issue that passes through (a chunk file, a range of the
// container, the whole container) is kept too, and served when the network
// does not answer: a visited issue reads offline. The page asks once more,
// through this worker, for what it fetched before the worker took it.
'use strict';

const kPageCache = 'nubro-page-1';
const kIssueCache = 'nubro-issues-2';
const kPageFiles = ['./', 'index.html', 'page.js', 'page.css', 'audio-worklet.js', 'reader.js', 'reader.wasm',
  'manifest.webmanifest', 'icon-48.png', 'icon-256.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kPageCache).then((cache) => cache.addAll(kPageFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil((async () => {
  // Caches of an older page.
  for (const name of await caches.keys()) if (name !== kPageCache && name !== kIssueCache) await caches.delete(name);
  await self.clients.claim();
})()));

// The key an answer is kept under (the same in page.js): a range's under an
// address of its own, since the cache keeps no partial (206) answers.
function keptKey(request) {
  const range = request.headers.get('Range');
  if (!range) return request.url;
  const url = new URL(request.url);
  url.searchParams.set('nubro-range', range.replace(/^bytes=/, ''));
  return url.href;
}

async function issuePart(event) {
  const request = event.request;
  const cache = await caches.open(kIssueCache);
  const key = keptKey(request);
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    const kept = await cache.match(key);
    if (!kept) throw error;
    if (!request.headers.get('Range')) return kept;
    return new Response(await kept.blob(), { status: 206, headers: kept.headers });
  }
  if (response.status === 200 || response.status === 206) {
    const copy = response.clone();
    // A 206 answer goes in as a 200 with its Content-Range kept.
    const keeping = (response.status === 200 ? Promise.resolve(copy) : copy.blob().then((blob) => new Response(blob, {
      headers: { 'Content-Range': response.headers.get('Content-Range') || '', 'Content-Type': 'application/octet-stream' },
    }))).then((kept) => cache.put(key, kept)).catch(() => {});
    event.waitUntil(keeping);
  }
  return response;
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
  // An issue: a container (NAME.EXE) or a part of one (NAME.EXE.chunks/...).
  if (/\.exe(\.chunks\/[^/]*)?$/i.test(url.pathname)) {
    event.respondWith(issuePart(event));
  } else {
    event.respondWith(pageFile(event.request));
  }
});
