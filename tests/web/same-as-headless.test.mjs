// SPDX-License-Identifier: MIT
// The page's test mode against the native headless host: the same key
// script on the same container must give the same screenshots, WAV, trace
// and console text, byte for byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { PNG } from 'pngjs';

import { launch } from './browser.mjs';
import { sourceDir, startServer, webBuild } from './serve.mjs';

const execute = promisify(execFile);
const nativeBuild = process.env.NUBRO_NATIVE_BUILD || path.join(sourceDir, 'build');
const nubro = process.env.NUBRO_NATIVE || path.join(nativeBuild, 'nubro');
const keysFile = path.join(sourceDir, 'tests/web/visit-keys.txt');
const shotTimes = ['1.2', '3.2', '7', '12', '17', '19.5', '21', '27.5', '29', '32', '37', '45'];
const until = '150';

async function native(run, work) {
  const args = ['--headless', '--dir', run.directory || nativeBuild, '--until', until,
    '--wav', path.join(work, 'card.wav'), '--trace', path.join(work, 'trace.jsonl'), ...run.nativeExtra];
  if (run.keys) args.push('--keys', keysFile);
  for (const t of run.shots) args.push('--screenshot', `${t}=${path.join(work, `shot-${t}.png`)}`);
  let status = 0, stdout = '';
  try {
    ({ stdout } = await execute(nubro, args, { encoding: 'utf8', maxBuffer: 1 << 26 }));
  } catch (error) {
    status = error.code;
    stdout = error.stdout;
  }
  return { status, stdout };
}

async function web(address, run) {
  const { context, close } = await launch();
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const keys = run.keys ? fs.readFileSync(keysFile, 'utf8') : '';
    const url = `${address}index.html?headless&trace&until=${until}&shots=${run.shots.join(',')}` +
      `&keys=${encodeURIComponent(keys)}${run.query}`;
    await page.goto(url);
    await page.waitForFunction(() => window.nubroResult !== undefined, null, { timeout: 240000, polling: 250 });
    const result = await page.evaluate(() => window.nubroResult);
    assert.deepEqual(errors, []);
    return result;
  } finally {
    await close();
  }
}

const kRuns = [
  { name: 'a visit with the sound card', keys: true, shots: shotTimes, nativeExtra: [], query: '' },
  { name: 'a visit without a card, magazine told nosb', keys: true, shots: shotTimes,
    nativeExtra: ['--no-sb', 'nosb'], query: '&card=off&nosb' },
  // The reader's own message when its container is missing.
  { name: 'a run without a container', keys: false, shots: [], nativeExtra: [], query: '&issue=NONE.EXE',
    directory: 'empty', console: 'Error loading Module file.' },
];

for (const run of kRuns) {
  test(`${run.name}: screenshots, WAV, trace and console as the native headless host's`, async () => {
    assert.ok(fs.existsSync(path.join(webBuild(), 'reader.wasm')), `${webBuild()} has no reader.wasm: run make web`);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'nubro-web-proof-'));
    const nativeRun = { ...run };
    if (run.directory) {
      nativeRun.directory = path.join(work, run.directory);
      fs.mkdirSync(nativeRun.directory);
    }
    const server = await startServer();
    try {
      const [expected, got] = await Promise.all([native(nativeRun, work), web(server.address, run)]);
      assert.equal(got.error, '');
      assert.equal(expected.status, 0, 'the native run ends by itself');
      assert.equal(got.status, expected.status);
      assert.equal(got.console, expected.stdout);
      if (run.console) assert.ok(got.console.startsWith(run.console), got.console);
      const trace = fs.readFileSync(path.join(work, 'trace.jsonl'), 'utf8');
      assert.ok(trace.length > (run.keys ? 100000 : 100));
      assert.ok(got.trace === trace, `traces differ (${got.trace.length} and ${trace.length} characters); ` +
        `first difference at ${[...trace].findIndex((c, i) => got.trace[i] !== c)}`);
      const wav = fs.readFileSync(path.join(work, 'card.wav'));
      assert.ok(Buffer.from(got.wav, 'base64').equals(wav), 'WAV bytes differ');
      assert.equal(got.shots.length, run.shots.length);
      run.shots.forEach((t, i) => {
        const png = PNG.sync.read(fs.readFileSync(path.join(work, `shot-${t}.png`)));
        const shot = got.shots[i];
        assert.deepEqual([shot.width, shot.height], [png.width, png.height], `screenshot at ${t} s`);
        assert.ok(Buffer.from(shot.rgba, 'base64').equals(png.data), `screenshot at ${t} s: pixels differ`);
      });
    } finally {
      server.stop();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });
}

// Runs that fail: the page's status and its error (the messages without the
// screenshots' paths, which the page has none of) as the native host's.
const kFailures = [
  { name: 'a screenshot after the time limit', until: '2', shot: '5', query: '',
    says: 'the screenshot at 5.000 s is after the end of the run at 2.000 s (--until)' },
  { name: 'a screenshot after the program ended', until: '150', shot: '100', query: '&issue=NONE.EXE',
    directory: 'empty', says: 'no screenshot at 100.000 s: the program ended at ' },
];

for (const run of kFailures) {
  test(`${run.name}: status and message as the native headless host's`, async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'nubro-web-fault-'));
    const shotPath = path.join(work, 'shot.png');
    let directory = nativeBuild;
    if (run.directory) {
      directory = path.join(work, run.directory);
      fs.mkdirSync(directory);
    }
    const server = await startServer();
    try {
      let status = 0, stderr = '';
      try {
        await execute(nubro, ['--headless', '--dir', directory, '--until', run.until,
          '--screenshot', `${run.shot}=${shotPath}`], { encoding: 'utf8' });
      } catch (error) {
        status = error.code;
        stderr = error.stderr;
      }
      const { context, close } = await launch();
      let got;
      try {
        const page = context.pages()[0] || await context.newPage();
        await page.goto(`${server.address}index.html?headless&until=${run.until}&shots=${run.shot}${run.query}`);
        await page.waitForFunction(() => window.nubroResult !== undefined, null, { timeout: 60000, polling: 100 });
        got = await page.evaluate(() => window.nubroResult);
      } finally {
        await close();
      }
      assert.equal(status, 2);
      assert.equal(got.status, status);
      // The last line: before it the native host may say where it looked for NUBRO.EXE.
      const said = stderr.trimEnd().split('\n').pop().replace('nubro: ', '').replace(` (${shotPath})`, '');
      assert.ok(said.includes(run.says), said);
      assert.equal(got.error, said);
    } finally {
      server.stop();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });
}
