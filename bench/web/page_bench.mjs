// SPDX-License-Identifier: MIT
// The browser page's numbers: the size of what a visitor downloads, the
// time from opening the page to the first title picture on this machine's
// own line and on a throttled one (and how much of it is the reader's own
// timeline, which starts with the module and a fade from black), and the
// page's CPU while a menu waits for a key.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launch } from '../../tests/web/browser.mjs';
import { startServer, webBuild } from '../../tests/web/serve.mjs';

const kLoads = 5;
const directory = webBuild();

function kib(bytes) {
  return (bytes / 1024).toFixed(1) + ' KiB';
}

console.log('Browser page (' + directory + ')');
for (const file of ['reader.wasm', 'reader.js', 'page.js', 'audio-worklet.js', 'service-worker.js', 'index.html', 'page.css']) {
  const bytes = fs.readFileSync(path.join(directory, file));
  const brotli = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  console.log(`  ${file.padEnd(17)} ${kib(bytes.length).padStart(11)}   gzip ${kib(zlib.gzipSync(bytes, { level: 9 }).length).padStart(10)}` +
    `   brotli ${kib(brotli).padStart(10)}`);
}
const wasmBytes = fs.statSync(path.join(directory, 'reader.wasm')).size;
console.log(`  module under 2 MB: ${wasmBytes < 2 * 1024 * 1024 ? 'yes' : 'NO'}`);

const server = await startServer(directory);
// One load: the page's timings at its first title picture.
async function load(options, network) {
  const { context, close } = await launch(options);
  try {
    const page = context.pages()[0] || await context.newPage();
    if (network) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, ...network });
    }
    await page.goto(server.address);
    await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 90000 });
    return await page.evaluate(() => window.nubroTimings);
  } finally {
    await close();
  }
}
const median = (rows, name) => rows.map((r) => r[name]).sort((a, b) => a - b)[Math.floor(rows.length / 2)];
try {
  const fast = [];
  for (let i = 0; i < kLoads; i++) fast.push(await load({}, null));
  console.log(`  of ${kLoads} loads on this machine's own line, median ms after opening the page:`);
  console.log(`    module ready          ${median(fast, 'moduleMs').toFixed(0).padStart(6)}`);
  console.log(`    container's first part ${median(fast, 'containerMs').toFixed(0).padStart(5)}`);
  console.log(`    first frame           ${median(fast, 'firstFrameMs').toFixed(0).padStart(6)}`);
  console.log(`    first title picture   ${median(fast, 'firstPictureMs').toFixed(0).padStart(6)}` +
    `   (target under 1000; the reader's own timeline shows it at ${median(fast, 'firstPictureVirtualMs').toFixed(0)} ms of virtual time)`);
  console.log(`    the page's own share  ${(median(fast, 'firstPictureMs') - median(fast, 'firstPictureVirtualMs')).toFixed(0).padStart(6)}`);

  // A first visit on a slow line (DevTools throttling; no offline copy, whose
  // worker's downloads the throttling would not see).
  const slow = [];
  const kSlowLoads = 3;
  for (let i = 0; i < kSlowLoads; i++) {
    slow.push(await load({ serviceWorkers: 'block' }, { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 }));
  }
  console.log(`  of ${kSlowLoads} first visits on 1.6 Mbit/s with 150 ms latency, median:`);
  console.log(`    progress bar shown    ${median(slow, 'progressShownMs').toFixed(0).padStart(6)} ms`);
  console.log(`    first title picture   ${median(slow, 'firstPictureMs').toFixed(0).padStart(6)} ms   (target within 3000)`);
  console.log(`    of the container then ${(median(slow, 'fetchedAtFirstPicture') / 1024).toFixed(0).padStart(6)} KiB of ${(4770422 / 1024).toFixed(0)}`);
  if (slow[0].containerChunkFiles) {
    console.log(`    as chunk files        ${(median(slow, 'packedAtFirstPicture') / 1024).toFixed(0).padStart(6)} KiB on the line (gzip)`);
  }

  // The page's CPU while the main menu waits for a key (opened by its link),
  // with the sound on (a click on the picture).
  const { context, close } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(server.address + '#main');
    await page.waitForFunction(() => window.nubroOpened() === 'main', null, { timeout: 60000 });
    await page.click('#picture');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.waitForTimeout(3000);
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await busy();
    const start = Date.now();
    await page.waitForTimeout(6000);
    const share = (await busy() - before) / ((Date.now() - start) / 1000);
    console.log(`  page CPU (its main thread) while the main menu waits for a key, sound on: ${(share * 100).toFixed(1)} % of one core (target 3 %)`);
  } finally {
    await close();
  }
} finally {
  server.stop();
}
