// SPDX-License-Identifier: MIT
// The page's address as settings, in the browser: the controls show what
// the address set, a value the command line refuses is refused with a line
// that names the parameter and nothing runs, and a control mends it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { launch } from './browser.mjs';
import { startServer, webBuild } from './serve.mjs';

async function controls(page) {
  return page.evaluate(() => ({
    song: document.getElementById('song').value,
    card: document.getElementById('card').checked,
    square: document.getElementById('square').checked,
    status: document.getElementById('status').textContent,
    framed: window.nubroTimings.firstFrameMs !== null,
  }));
}

test('the address sets the controls; a refused value runs nothing until a control mends it', async () => {
  assert.ok(fs.existsSync(path.join(webBuild(), 'reader.wasm')), `${webBuild()} has no reader.wasm: run make web`);
  const server = await startServer();
  const { context, close } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));

    await page.goto(`${server.address}index.html?song=3&square&card=off`);
    await page.waitForFunction(() => window.nubroTimings.firstFrameMs !== null, null, { timeout: 20000 });
    const set = await controls(page);
    assert.deepEqual([set.song, set.card, set.square], ['3', false, true]);

    await page.goto(`${server.address}index.html?song=9&square=off`);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('song=9'), null,
      { timeout: 20000 });
    const refused = await controls(page);
    assert.equal(refused.status,
      'In the address, song=9: 9 is out of range (1 to 4). Choose the setting below, or mend the address.');
    assert.equal(refused.framed, false, 'the reader ran on a setting the command line refuses');
    assert.deepEqual([refused.song, refused.card, refused.square], ['1', true, false]);

    await page.selectOption('#song', '2');
    await page.waitForFunction(() => window.nubroTimings.firstFrameMs !== null, null, { timeout: 20000 });
    const mended = await controls(page);
    assert.equal(mended.song, '2');
    assert.ok(!mended.status.includes('song=9'), mended.status);
    assert.deepEqual(errors, []);
  } finally {
    await close();
    server.stop();
  }
});
