// SPDX-License-Identifier: MIT
// The browser page's numbers: the size of what a visitor downloads, the
// time from opening the page to the first title picture (and how much of
// it is the reader's own timeline, which starts with the module and a
// fade from black), and the page's CPU while the first title picture waits for a key.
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
for (const file of ['reader.wasm', 'reader.js', 'page.js', 'audio-worklet.js', 'index.html', 'page.css']) {
  const bytes = fs.readFileSync(path.join(directory, file));
  console.log(`  ${file.padEnd(17)} ${kib(bytes.length).padStart(11)}   gzip ${kib(zlib.gzipSync(bytes, { level: 9 }).length).padStart(10)}`);
}
const wasmBytes = fs.statSync(path.join(directory, 'reader.wasm')).size;
console.log(`  module under 2 MB: ${wasmBytes < 2 * 1024 * 1024 ? 'yes' : 'NO'}`);

const server = await startServer(directory);
const rows = [];
try {
  for (let i = 0; i < kLoads; i++) {
    const { context, close } = await launch();
    try {
      const page = context.pages()[0] || await context.newPage();
      await page.goto(server.address);
      await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 30000 });
      rows.push(await page.evaluate(() => window.nubroTimings));
      if (i === kLoads - 1) {
        // No key is pressed: the first title picture waits for one.
        const cdp = await context.newCDPSession(page);
        await cdp.send('Performance.enable');
        await page.waitForTimeout(8000);
        const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
        const before = await busy();
        const start = Date.now();
        await page.waitForTimeout(4000);
        const share = (await busy() - before) / ((Date.now() - start) / 1000);
        console.log(`  page CPU while the first title picture waits for a key: ${(share * 100).toFixed(1)} % of one core`);
      }
    } finally {
      await close();
    }
  }
} finally {
  server.stop();
}
const median = (name) => rows.map((r) => r[name]).sort((a, b) => a - b)[Math.floor(rows.length / 2)];
console.log(`  of ${kLoads} loads, median ms after opening the page:`);
console.log(`    module ready          ${median('moduleMs').toFixed(0).padStart(6)}`);
console.log(`    container loaded      ${median('containerMs').toFixed(0).padStart(6)}`);
console.log(`    first frame           ${median('firstFrameMs').toFixed(0).padStart(6)}`);
console.log(`    first title picture   ${median('firstPictureMs').toFixed(0).padStart(6)}` +
  `   (target under 1000; the reader's own timeline shows it at ${median('firstPictureVirtualMs').toFixed(0)} ms of virtual time)`);
console.log(`    the page's own share  ${(median('firstPictureMs') - median('firstPictureVirtualMs')).toFixed(0).padStart(6)}`);
