// SPDX-License-Identifier: MIT
// The page as a person uses it, in real time: the demo issue starts, a
// click turns the sound on, keys pressed in the browser move the menu's
// bar, and another container opened through the file chooser shows its
// first picture. The picture is read back from the canvas and compared
// with what the native headless host shows at the same point.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { PNG } from 'pngjs';

import { canvasFrame, launch } from './browser.mjs';
import { sourceDir, startServer, webBuild } from './serve.mjs';

const run = promisify(execFile);
const nativeBuild = process.env.NUBRO_NATIVE_BUILD || path.join(sourceDir, 'build');
const nubro = process.env.NUBRO_NATIVE || path.join(nativeBuild, 'nubro');
const fixtureTool = process.env.NUBRO_FIXTURE_TOOL || path.join(nativeBuild, 'tests/harness/nubro-fixture-container');

// The frame the native headless host shows at `at` seconds after `keys`.
async function nativeShot(directory, keys, at, work, name) {
  const keysFile = path.join(work, `${name}.keys`);
  fs.writeFileSync(keysFile, keys);
  const shot = path.join(work, `${name}.png`);
  try {
    await run(nubro, ['--headless', '--dir', directory, '--keys', keysFile, '--until', String(at + 0.1),
      '--screenshot', `${at}=${shot}`]);
  } catch (error) {
    if (error.code !== 3) throw error; // 3: stopped at --until, as meant
  }
  return PNG.sync.read(fs.readFileSync(shot));
}


function same(frame, png) {
  return frame.width === png.width && frame.height === png.height && frame.rgba.equals(png.data);
}

// Waits until the canvas shows exactly the native frame.
async function waitForPicture(page, png, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let frame;
  while (Date.now() < end) {
    frame = await canvasFrame(page);
    if (same(frame, png)) return frame;
    await page.waitForTimeout(50);
  }
  // Kept for a person to look at.
  const shown = new PNG({ width: frame.width, height: frame.height });
  shown.data = frame.rgba;
  const file = path.join(os.tmpdir(), `nubro-web-shown-${what.replace(/\W+/g, '-')}.png`);
  fs.writeFileSync(file, PNG.sync.write(shown));
  assert.fail(`${what}: the canvas never showed the expected picture; it shows ${file}`);
}

// Whether the canvas stops showing png within timeoutMs.
async function leaves(page, png, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (!same(await canvasFrame(page), png)) return true;
    await page.waitForTimeout(50);
  }
  return false;
}

// The first pixel row of the menu's selection bar (blue: colour 1 of the
// text palette) within the menu box's columns.
function barTop(frame) {
  for (let y = 0; y < frame.height; y++) {
    for (let x = 200; x < 520; x++) {
      const i = (y * frame.width + x) * 4;
      if (frame.rgba[i] < 40 && frame.rgba[i + 1] < 40 && frame.rgba[i + 2] > 120) return y;
    }
  }
  return -1;
}

test('a person reads in real time: sound on a click, keys move the bar, another container opens', async () => {
  assert.ok(fs.existsSync(path.join(webBuild(), 'reader.wasm')), `${webBuild()} has no reader.wasm: run make web`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'nubro-web-real-time-'));
  const server = await startServer();
  const { context, close } = await launch();
  try {
    // The settled frames on the way to the main menu, each waiting for a key.
    const steps = [['', 1.4, 'Space'], ['1.5 tap Space\n', 6, 'Space'], ['1.5 tap Space\n3.5 tap Space\n', 7.9, 'Escape']];
    const stepShots = [];
    for (const [keys, at, _] of steps) stepShots.push(await nativeShot(nativeBuild, keys, at, work, `step-${at}`));
    const toMenu = '1.5 tap Space\n3.5 tap Space\n8 tap Esc\n';
    const menuBefore = await nativeShot(nativeBuild, toMenu, 13.9, work, 'menu');
    const menuAfter = await nativeShot(nativeBuild, toMenu + '11.5 tap Down\n12 tap Down\n', 13.9, work, 'menu-down');
    await run(fixtureTool, [path.join(work, 'fixture')]);
    const fixturePicture = await nativeShot(path.join(work, 'fixture'), '', 2.5, work, 'fixture');
    await run(fixtureTool, [path.join(work, 'short'), '1000']);

    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(server.address);
    await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 20000 });
    assert.equal(await page.isVisible('#sound-hint'), true, 'the page asks for a click before sound');
    await page.click('#picture');
    await page.waitForFunction(() => document.getElementById('sound-hint').hidden, null, { timeout: 5000 });
    // The title music plays through the output the click started.
    await page.waitForFunction(() => {
      const sound = window.nubroSound();
      window.nubroLoudest = Math.max(window.nubroLoudest || 0, sound.peak);
      return sound.state === 'running' && sound.pulledFrames > 20000 && window.nubroLoudest > 0.05;
    }, null, { timeout: 10000, polling: 100 });

    // Keys in the browser's own key events, each once the picture it
    // answers is on the canvas.
    // A key that comes before the reader waits for one is not taken (the
    // picture is complete a moment before); as a person would, press again
    // while the picture stays.
    for (let i = 0; i < steps.length; i++) {
      await waitForPicture(page, stepShots[i], `the picture before ${steps[i][2]}`);
      for (let tries = 0; ; tries++) {
        assert.ok(tries < 5, `the reader does not answer ${steps[i][2]}`);
        await page.keyboard.press(steps[i][2]);
        if (await leaves(page, stepShots[i], 2000)) break;
      }
    }
    const menu = await waitForPicture(page, menuBefore, 'the main menu');
    // The machine never holds the page up: the browser's frames keep coming
    // while the reader runs (a control's click waits at most that long).
    const longestGapMs = await page.evaluate(() => new Promise((resolve) => {
      let last = performance.now(), longest = 0;
      const end = last + 2000;
      const step = (now) => {
        longest = Math.max(longest, now - last);
        last = now;
        if (now < end) requestAnimationFrame(step); else resolve(longest);
      };
      requestAnimationFrame(step);
    }));
    // Generous: a loaded machine delays frames too; a machine that held the
    // page would stop them for seconds.
    assert.ok(longestGapMs < 250, `the page stalled for ${longestGapMs.toFixed(0)} ms`);
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(300);
    await page.keyboard.press('ArrowDown');
    const moved = await waitForPicture(page, menuAfter, 'the main menu after two Down keys');
    assert.ok(barTop(menu) > 0, 'the bar is on the menu');
    assert.equal(barTop(moved) - barTop(menu), 2 * 16, 'two rows down');
    // Arrows and Space belong to the reader while the picture has focus.
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await page.screenshot({ path: path.join(work, 'menu-page.png') });

    // A file that is not a container is refused before the reader sees it.
    await page.setInputFiles('#open-file', path.join(work, 'short', 'NUBRO.EXE'));
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('not one'), null,
      { timeout: 5000 });
    // Nor is one dropped onto the picture.
    await page.evaluate(() => {
      const drop = new DataTransfer();
      drop.items.add(new File([new Uint8Array(5000)], 'DROPPED.EXE'));
      document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true }));
    });
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('DROPPED.EXE is 5,000 bytes'),
      null, { timeout: 5000 });
    // Another container through the file chooser: its first picture.
    await page.setInputFiles('#open-file', path.join(work, 'fixture', 'NUBRO.EXE'));
    await waitForPicture(page, fixturePicture, 'the other container\'s first picture');
    assert.deepEqual(errors, []);
    if (process.env.NUBRO_WEB_SHOTS) {
      await page.screenshot({ path: path.join(process.env.NUBRO_WEB_SHOTS, 'fixture-page.png') });
      fs.copyFileSync(path.join(work, 'menu-page.png'), path.join(process.env.NUBRO_WEB_SHOTS, 'menu-page.png'));
    }
  } finally {
    await close();
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
