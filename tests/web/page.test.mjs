// SPDX-License-Identifier: MIT
// The page as people use it: on a phone and a 4K screen, with a keyboard
// only, with a screen reader (the accessibility tree), on a slow line, with
// a damaged file; and what `make web` publishes. Each case opens the page
// afresh in Debian's Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { PNG } from 'pngjs';

import { canvasFrame, launch } from './browser.mjs';
import { sourceDir, startServer, webBuild } from './serve.mjs';

const require = createRequire(import.meta.url);
const run = promisify(execFile);
const nativeBuild = process.env.NUBRO_NATIVE_BUILD || path.join(sourceDir, 'build');
const magazine = path.join(nativeBuild, 'magazine');
const kContainerBytes = 4770422;
const kModule1Offset = 0x1957f2;
// Each case's time limit: a hang fails fast.
const kCaseMs = 120000;
const nubro = process.env.NUBRO_NATIVE || path.join(nativeBuild, 'nubro');

let server;
let work;
before(async () => {
  assert.ok(fs.existsSync(path.join(webBuild(), 'reader.wasm')), `${webBuild()} has no reader.wasm: run make web`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'nubro-web-page-'));
  server = await startServer();
});
after(() => {
  server.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

// The display's character set, from the platform's own table.
const cp437 = (() => {
  const source = fs.readFileSync(path.join(sourceDir, 'src/pc/cp437.cpp'), 'utf8');
  const table = source.slice(source.indexOf('kCp437ToUnicode[256] = {'));
  const points = [...table.slice(0, table.indexOf('};')).matchAll(/0x([0-9A-Fa-f]{4})/g)].map((m) => parseInt(m[1], 16));
  assert.equal(points.length, 256);
  return points.map((p) => (p === 0 ? ' ' : String.fromCodePoint(p)));
})();

// Rows of 80 cells (character, attribute) as text.
function cellRows(bytes, first, count) {
  const rows = [];
  for (let r = first; r < first + count; r++) {
    let text = '';
    for (let c = 0; c < 80; c++) text += cp437[bytes[r * 160 + c * 2]];
    rows.push(text);
  }
  return rows;
}

async function withPage(options, body) {
  const { context, close } = await launch(options);
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await body(page, context);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
}

async function open(page, suffix = '') {
  await page.goto(server.address + suffix);
  await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 30000 });
}

const label = (page) => page.evaluate(() => document.getElementById('picture').getAttribute('aria-label'));
// Waits for the picture's alternative text to hold `text`.
const labelled = (page, text) => page.waitForFunction((t) => document.getElementById('picture').getAttribute('aria-label').includes(t),
  text, { timeout: 10000 });
const screenText = (page) => page.evaluate(() => window.nubroScreenText());

// Presses key until `reached` holds. A key that comes before the reader
// waits for one is not taken, so a person presses again; but not while the
// screen is changing, which would skip past where they want to go.
async function pressUntil(page, key, reached, what) {
  const look = () => page.evaluate(() => document.getElementById('picture').getAttribute('aria-label') +
    window.nubroScreenText().join(''));
  for (let tries = 0; tries < 6; tries++) {
    let last = await look();
    await page.keyboard.press(key);
    let end = Date.now() + 2500;
    while (Date.now() < end) {
      if (await reached()) return;
      const now = await look();
      if (now !== last) end = Math.max(end, Date.now() + 1500);
      last = now;
      await page.waitForTimeout(100);
    }
  }
  assert.fail(`${key} never led to ${what}`);
}

const rowsInclude = (page, text) => async () => (await screenText(page)).some((row) => row.includes(text));

async function toIntroduction(page) {
  await labelled(page, 'Title picture B');
  await page.focus('#picture');
  await pressUntil(page, 'Space', async () => (await label(page)).includes('Title picture A'), 'title picture A');
  await pressUntil(page, 'Space', rowsInclude(page, 'introduction'), 'the introduction');
}

async function toMainMenu(page) {
  await toIntroduction(page);
  return menuFromIntroduction(page);
}

async function menuFromIntroduction(page) {
  const menu = cellRows(fs.readFileSync(path.join(magazine, 'menus/main.bin')), 0, 25);
  await pressUntil(page, 'Escape', async () => (await screenText(page)).join('') === menu.join(''), 'the main menu');
  return menu;
}

// The row of the menu bar: the first cell drawn on the bar's blue.
const barRow = (page) => page.evaluate(() => {
  const rows = [...document.querySelectorAll('#text-layer .text-row')];
  return rows.findIndex((row) => row.querySelector('.b1'));
});

// The text of the accessibility tree below the text layer, row by row.
async function accessibleRows(context, page) {
  const cdp = await context.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const region = nodes.find((n) => n.name && n.name.value === "The magazine's screen as text");
  assert.ok(region, 'the text layer is in the accessibility tree');
  return (region.childIds || []).map((id) => {
    const texts = [];
    const walk = (nodeId) => {
      const node = byId.get(nodeId);
      if (!node) return;
      if (node.role && node.role.value === 'StaticText') texts.push(node.name.value);
      else (node.childIds || []).forEach(walk);
    };
    walk(id);
    return texts.join('');
  });
}

// ---- Layout ---------------------------------------------------------------
const kScreens = [
  { name: 'a phone held upright (390 x 844, touch, scale 3)', viewport: { width: 390, height: 844 }, scale: 3, touch: true },
  { name: 'a phone held sideways (844 x 390, touch, scale 3)', viewport: { width: 844, height: 390 }, scale: 3, touch: true },
  { name: 'a desktop window (1280 x 900)', viewport: { width: 1280, height: 900 }, scale: 1 },
  { name: 'the same window at 200 % zoom', viewport: { width: 640, height: 450 }, scale: 2 },
  { name: 'a 4K screen (3840 x 2160)', viewport: { width: 3840, height: 2160 }, scale: 1 },
];

for (const screen of kScreens) {
  test(`layout on ${screen.name}: the whole picture, as large as the space allows, the keys visible and in the full-screen element`, { timeout: kCaseMs }, async () => {
    await withPage({ viewport: screen.viewport, deviceScaleFactor: screen.scale, hasTouch: !!screen.touch, isMobile: !!screen.touch },
      async (page) => {
        await open(page);
        const seen = await page.evaluate(() => {
          const rect = (element) => { const r = element.getBoundingClientRect(); return { x: r.x, y: r.y, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
          const screenBox = document.getElementById('screen');
          return {
            view: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
            picture: rect(document.getElementById('picture')),
            panel: rect(document.getElementById('panel')),
            keysRow: rect(document.getElementById('touch-keys')),
            keys: [...document.querySelectorAll('#touch-keys button')].map((b) => ({ ...rect(b), inside: screenBox.contains(b) })),
            placement: window.nubroLayout().placement,
            hint: document.getElementById('sound-hint').textContent,
          };
        });
        const { view, picture } = seen;
        assert.ok(picture.x >= 0 && picture.y >= 0 && picture.right <= view.width && picture.bottom <= view.height,
          `the picture ${JSON.stringify(picture)} lies inside the viewport ${JSON.stringify(view)}`);
        // The space: the viewport less the page's margin and the keys, beside or under.
        const space = seen.placement === 'keys-beside'
          ? { width: view.width - 16 - seen.panel.width - 8, height: view.height - 16 }
          : { width: view.width - 16, height: view.height - 16 - seen.keysRow.height - 8 };
        const fit = Math.min(space.width / 720, space.height / 540);
        assert.ok(picture.width >= 0.9 * 720 * fit, `${picture.width} px wide, the space allows ${(720 * fit).toFixed(0)}`);
        for (const key of seen.keys) {
          assert.ok(key.inside, 'the key is inside the full-screen element');
          assert.ok(key.width > 20 && key.x >= 0 && key.y >= 0 && key.right <= view.width && key.bottom <= view.height,
            `a key at ${JSON.stringify(key)} is visible`);
        }
        assert.equal(seen.hint, screen.touch ? 'Tap here or the picture for sound' : 'Click or press a key for sound');
      });
  });
}

// ---- Keyboard -------------------------------------------------------------
test('from the picture, Tab and Shift+Tab leave it and the PC receives no key; a control keeps its focus', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    await page.focus('#picture');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Up');
    await page.focus('#picture');
    await page.keyboard.press('Shift+Tab');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'picture');
    await page.waitForTimeout(1000);
    assert.deepEqual(await page.evaluate(() => window.nubroKeyLog), []);
    // The title picture still waits for its key.
    assert.match(await label(page), /Title picture B/);
    // A checkbox changed from the keyboard keeps the focus.
    await page.focus('#square');
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => [document.activeElement.id, document.getElementById('square').checked].join()), 'square,true');
  });
});

// ---- The text layer -------------------------------------------------------
test('the text layer holds the visible rows of the text memory: the introduction, the main menu, an article', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page, context) => {
    await open(page);
    await toIntroduction(page);
    const intro = cellRows(fs.readFileSync(path.join(magazine, 'ref/intro.bin')), 0, 24);
    await page.waitForFunction((first) => (window.nubroScreenText()[0] || '') === first, intro[0], { timeout: 5000 });
    let rows = await accessibleRows(context, page);
    assert.equal(rows.length, 25);
    assert.deepEqual(rows.slice(0, 24).map((r) => r.trimEnd()), intro.map((r) => r.trimEnd()));
    assert.ok(rows[24].trim().length > 0, 'the status line is there');

    const menu = await menuFromIntroduction(page);
    await page.waitForTimeout(300);
    rows = await accessibleRows(context, page);
    assert.deepEqual(rows.map((r) => r.trimEnd()), menu.map((r) => r.trimEnd()));

    // Guides -> Reading the magazine -> its first article (a1, item 1), scrolled down a little.
    const screenIs = (rows) => async () => (await screenText(page)).join('') === rows.join('');
    const sectionA = cellRows(fs.readFileSync(path.join(magazine, 'menus/section_a.bin')), 0, 25);
    const a1 = cellRows(fs.readFileSync(path.join(magazine, 'menus/a1.bin')), 0, 25);
    const article = cellRows(fs.readFileSync(path.join(magazine, 'ref/a1-1.bin')), 0, 89);
    await pressUntil(page, 'Enter', screenIs(sectionA), 'the guides');
    await pressUntil(page, 'Enter', screenIs(a1), 'the first guide menu');
    await pressUntil(page, 'Enter', async () => (await screenText(page))[0] === article[0], 'the first article');
    await page.waitForTimeout(800);
    await page.keyboard.down('ArrowDown');
    await page.waitForTimeout(1200);
    await page.keyboard.up('ArrowDown');
    await page.waitForTimeout(400);
    rows = await accessibleRows(context, page);
    // The 24 rows above the status line are 24 rows of the article in a row, further on than its start.
    const shown = rows.slice(0, 24).map((r) => r.trimEnd()).join('\n');
    const first = [...Array(article.length - 23).keys()]
      .find((f) => article.slice(f, f + 24).map((r) => r.trimEnd()).join('\n') === shown);
    assert.ok(first > 0, `the article's rows, scrolled on (from row ${first}): ${JSON.stringify(rows.slice(0, 3))}`);
    assert.ok(rows[24].trim().length > 0, 'the status line is there');
  });
});

test('a picture has its alternative text, and a new place of the menu bar is announced', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    await labelled(page, 'Title picture B');
    assert.equal(await label(page), "The magazine's screen: Title picture B");
    await toMainMenu(page);
    const rowBefore = await barRow(page);
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((row) => {
      const rows = [...document.querySelectorAll('#text-layer .text-row')];
      return rows.findIndex((r) => r.querySelector('.b1')) > row;
    }, rowBefore, { timeout: 5000 });
    const rowAfter = await barRow(page);
    const item = await page.evaluate((row) => document.querySelectorAll('#text-layer .text-row')[row].querySelector('.b1').textContent.trim(), rowAfter);
    await page.waitForFunction((text) => document.getElementById('announce').textContent === text, item, { timeout: 3000 });
    assert.ok(item.length > 2, `the item "${item}" is said`);
  });
});

// ---- On-screen keys ---------------------------------------------------------
test('click() on the on-screen Down key moves the menu bar', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    await toMainMenu(page);
    await page.waitForTimeout(500);
    const rowBefore = await barRow(page);
    assert.ok(rowBefore > 0);
    await page.evaluate(() => document.querySelector('#touch-keys [data-code="ArrowDown"]').click());
    await page.waitForFunction((row) => {
      const rows = [...document.querySelectorAll('#text-layer .text-row')];
      return rows.findIndex((r) => r.querySelector('.b1')) > row;
    }, rowBefore, { timeout: 5000 });
    assert.deepEqual((await page.evaluate(() => window.nubroKeyLog)).slice(-2), ['+ArrowDown', '-ArrowDown']);
  });
});

// ---- axe-core -----------------------------------------------------------------
async function seriousViolations(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
}

test('axe-core finds nothing serious or critical at a menu and in an article', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    const menu = await toMainMenu(page);
    await page.waitForTimeout(500);
    assert.deepEqual(await seriousViolations(page), [], 'at the main menu');
    await pressUntil(page, 'Enter', async () => (await screenText(page)).join('') !== menu.join(''), 'a section');
    const section = (await screenText(page)).join('');
    await pressUntil(page, 'Enter', async () => (await screenText(page)).join('') !== section, 'the next menu');
    const next = (await screenText(page)).join('');
    await pressUntil(page, 'Enter', async () => (await screenText(page)).join('') !== next, 'an article');
    await page.waitForTimeout(500);
    assert.deepEqual(await seriousViolations(page), [], 'in an article');
  });
});

// ---- Contents and links -----------------------------------------------------------

const kPlaces = [
  { name: 'a1-1', what: 'an article' },
  { name: 'gallery3', what: 'a gallery picture' },
  { name: 'section_b', what: 'a section menu' },
];

test('the contents list every place by its name and label, each a link', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    await page.waitForFunction(() => document.querySelectorAll('#contents-list a').length > 60, null, { timeout: 20000 });
    const links = await page.evaluate(() => [...document.querySelectorAll('#contents-list a')].map((a) => [a.getAttribute('href'), a.textContent]));
    const names = links.map(([href]) => href);
    for (const needed of ['#title_b', '#intro', '#main', '#a1-1', '#gallery3', '#section_b', '#closing']) {
      assert.ok(names.includes(needed), `${needed} is in the contents`);
    }
    const article = links.find(([href]) => href === '#a1-1')[1];
    assert.ok(article.startsWith('a1-1 ') && article.length > 8, `a1-1 has its label: "${article}"`);
  });
});

for (const place of kPlaces) {
  test(`#${place.name} opens ${place.what} directly, as the native host shows it after the same keys`, { timeout: kCaseMs }, async () => {
    await withPage({}, async (page) => {
      await page.goto(server.address + '#' + place.name);
      await page.waitForFunction((name) => window.nubroOpened && window.nubroOpened() === name, place.name, { timeout: 60000 });
      const script = await page.evaluate((name) => window.nubroPathScript(name), place.name);
      const keys = path.join(work, `${place.name}.keys`);
      fs.writeFileSync(keys, script);
      const lastKey = Math.max(...[...script.matchAll(/^(\d+(?:\.\d+)?)\s/gm)].map((m) => Number(m[1])));
      const shotAt = (lastKey + 4).toFixed(3);
      const png = path.join(work, `${place.name}.png`);
      try {
        await run(nubro, ['--headless', '--dir', nativeBuild, '--keys', keys, '--until', String(Number(shotAt) + 0.1),
          '--screenshot', `${shotAt}=${png}`]);
      } catch (error) {
        if (error.code !== 3) throw error; // 3: stopped at --until, as meant
      }
      const expected = PNG.sync.read(fs.readFileSync(png));
      const end = Date.now() + 10000;
      let frame;
      while (Date.now() < end) {
        frame = await canvasFrame(page);
        if (frame.width === expected.width && frame.rgba.equals(expected.data)) return;
        await page.waitForTimeout(100);
      }
      assert.fail(`the canvas never showed what the native host shows at ${shotAt} s after the path to ${place.name}`);
    });
  });
}

// ---- Errors ---------------------------------------------------------------------
test('a damaged file of the right size shows the module message as an error, and the demo comes back with one click', { timeout: kCaseMs }, async () => {
  const damaged = fs.readFileSync(path.join(webBuild(), 'NUBRO.EXE'));
  // The first song names 256 patterns and samples of 128 KiB each: more
  // than the PC's memory holds.
  damaged.fill(0xff, kModule1Offset + 952, kModule1Offset + 1080);
  for (let sample = 0; sample < 31; sample++) damaged.fill(0xff, kModule1Offset + 42 + 30 * sample, kModule1Offset + 44 + 30 * sample);
  const file = path.join(work, 'DAMAGED.EXE');
  fs.writeFileSync(file, damaged);
  await withPage({}, async (page) => {
    await open(page);
    await page.setInputFiles('#open-file', file);
    await page.waitForFunction(() => document.getElementById('status').classList.contains('error'), null, { timeout: 20000 });
    const status = await page.evaluate(() => ({ text: document.getElementById('status').textContent,
      role: document.getElementById('status').getAttribute('role'), demo: !document.getElementById('demo').hidden }));
    assert.match(status.text, /Error loading Module file\./);
    assert.match(status.text, /DAMAGED\.EXE is damaged/);
    assert.doesNotMatch(status.text, /has ended/);
    assert.equal(status.role, 'alert');
    assert.ok(status.demo, '"Open the demo issue" is offered');
    await page.click('#demo');
    await page.waitForFunction(() => document.getElementById('picture').getAttribute('aria-label').includes('Title picture B'),
      null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => document.getElementById('status').classList.contains('error')), false);
  });
});

test('a change of song asks before starting again; the settings stay for the next visit and show in the address', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    await page.focus('#song');
    await page.selectOption('#song', '2');
    await page.waitForSelector('#confirm:not([hidden])', { timeout: 3000 });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'song');
    assert.match(page.url(), /[?&]song=2/);
    await page.click('#confirm-later');
    await labelled(page, 'Title picture B'); // the visit goes on
    await page.goto(server.address);
    await page.waitForFunction(() => window.nubroTimings.moduleMs !== null, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => document.getElementById('song').value), '2');
  });
});

// ---- Loading -------------------------------------------------------------------------
test('on a throttled line (1.6 Mbit/s, 150 ms) the first picture comes before the whole container, with a progress bar before it', { timeout: kCaseMs }, async () => {
  // A first visit: no offline copy is made (its worker's downloads are not the page's, and are not throttled).
  await withPage({ serviceWorkers: 'block' }, async (page, context) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    await page.goto(server.address);
    await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 60000 });
    const timings = await page.evaluate(() => window.nubroTimings);
    assert.ok(timings.progressShownMs !== null && timings.progressShownMs < timings.firstPictureMs, 'the progress bar comes first');
    assert.ok(timings.fetchedAtFirstPicture < kContainerBytes / 2,
      `${timings.fetchedAtFirstPicture} bytes of the container had come at the first picture`);
  });
});

test('serve-web answers byte ranges, sends the precompressed module, brotli where the browser takes it, and the chunk files as they are', { timeout: kCaseMs }, async () => {
  const range = await fetch(server.address + 'NUBRO.EXE', { headers: { Range: 'bytes=100-199' } });
  assert.equal(range.status, 206);
  assert.equal(range.headers.get('content-range'), `bytes 100-199/${kContainerBytes}`);
  const part = Buffer.from(await range.arrayBuffer());
  assert.ok(part.equals(fs.readFileSync(path.join(webBuild(), 'NUBRO.EXE')).subarray(100, 200)));
  const beyond = await fetch(server.address + 'NUBRO.EXE', { headers: { Range: `bytes=${kContainerBytes}-` } });
  assert.equal(beyond.status, 416);
  const module = fs.readFileSync(path.join(webBuild(), 'reader.wasm'));
  for (const [accepted, sent] of [['gzip', 'gzip'], ['gzip, deflate, br', 'br'], ['identity', null]]) {
    const whole = await fetch(server.address + 'reader.wasm', { headers: { 'Accept-Encoding': accepted } });
    assert.equal(whole.headers.get('content-encoding'), sent, `the encoding sent to a browser taking ${accepted}`);
    assert.ok(Buffer.from(await whole.arrayBuffer()).equals(module), `the module, as sent to a browser taking ${accepted}`);
  }
  // The chunk files are plain files: the page inflates them.
  const index = await (await fetch(server.address + 'NUBRO.EXE.chunks/index.json')).json();
  const { first, ...sizes } = index;
  assert.deepEqual(sizes, { bytes: kContainerBytes, chunk_bytes: 65536, count: Math.ceil(kContainerBytes / 65536) });
  // The reader's first reads: the first song at once, title picture B later.
  assert.deepEqual(first[0], [Math.floor(kModule1Offset / 65536), 0]);
  assert.ok(first.length > 3 && first.at(-1)[1] > 500 && first.at(-1)[1] < 1000, JSON.stringify(first));
  const chunk = await fetch(server.address + 'NUBRO.EXE.chunks/25.gz', { headers: { 'Accept-Encoding': 'gzip, br' } });
  assert.equal(chunk.headers.get('content-encoding'), null);
  const inflated = zlib.gunzipSync(Buffer.from(await chunk.arrayBuffer()));
  assert.ok(inflated.equals(fs.readFileSync(path.join(webBuild(), 'NUBRO.EXE')).subarray(25 * 65536, 26 * 65536)));
});

// ---- Offline ---------------------------------------------------------------------------
// Polls the page until `probe` (run in the page, async) holds.
async function until(page, probe, what, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await page.evaluate(probe)) return;
    await page.waitForTimeout(250);
  }
  assert.fail(`never ${what}`);
}

// The page's folder without the chunk files: a server that has only the
// container, read by byte ranges.
function siteWithoutChunkFiles() {
  const folder = path.join(work, 'site-without-chunk-files');
  if (!fs.existsSync(folder)) {
    fs.cpSync(webBuild(), folder, { recursive: true });
    fs.rmSync(path.join(folder, 'NUBRO.EXE.chunks'), { recursive: true, force: true });
  }
  return folder;
}

const kOfflineCases = [
  { visit: 'one visit', reloads: 0, chunkFiles: true },
  { visit: 'a visit and a reload', reloads: 1, chunkFiles: true },
  { visit: 'one visit to a server with byte ranges only', reloads: 0, chunkFiles: false },
];

for (const { visit, reloads, chunkFiles } of kOfflineCases) {
  test(`a visited issue reads offline after ${visit}: with the network off, the page and the whole issue come from the browser`, { timeout: kCaseMs }, async () => {
    const site = chunkFiles ? server : await startServer(siteWithoutChunkFiles());
    try {
      await withPage({}, async (page, context) => {
        await page.goto(site.address);
        await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 30000 });
        assert.equal(await page.evaluate(() => window.nubroTimings.containerChunkFiles), chunkFiles);
        await until(page, () => window.nubroTimings.containerFetchedBytes === window.nubroTimings.containerTotalBytes,
          'did the whole issue come');
        await until(page, () => window.nubroKeptOffline(), 'was the issue kept for reading offline');
        for (let i = 0; i < reloads; i++) {
          await page.reload();
          await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 30000 });
          await until(page, () => window.nubroTimings.containerFetchedBytes === window.nubroTimings.containerTotalBytes,
            'did the whole issue come again');
        }
        await until(page, () => !!navigator.serviceWorker.controller, 'did the service worker take the page');
        await context.setOffline(true);
        await page.reload();
        await page.waitForFunction(() => window.nubroTimings.firstPictureMs !== null, null, { timeout: 30000 });
        assert.equal(await page.evaluate(() => navigator.onLine), false, 'the browser is offline');
        await labelled(page, 'Title picture B');
        // Every part of the issue, not only the first ones, comes from the kept copy.
        await until(page, () => window.nubroTimings.containerFetchedBytes === window.nubroTimings.containerTotalBytes,
          'did the whole issue come offline');
        await page.focus('#picture');
        await pressUntil(page, 'Space', async () => (await label(page)).includes('Title picture A'), 'title picture A offline');
        const status = await page.evaluate(() => [document.getElementById('status').classList.contains('error'),
          document.getElementById('status').textContent]);
        assert.deepEqual(status, [false, ''], 'no error line');
      });
    } finally {
      if (site !== server) site.stop();
    }
  });
}

// ---- Publishing -----------------------------------------------------------------------
test('build-web/site/ holds the page and nothing of the build', { timeout: kCaseMs }, () => {
  const files = fs.readdirSync(webBuild(), { recursive: true });
  const strays = files.filter((f) => /(^|\/)(CMake[^/]*|Makefile|compile_commands\.json)$|\.a$|\.o$|\.cmake$/.test(f));
  assert.deepEqual(strays, []);
  for (const needed of ['index.html', 'page.js', 'page.css', 'reader.js', 'reader.wasm', 'audio-worklet.js', 'NUBRO.EXE',
    'service-worker.js', 'manifest.webmanifest', 'icon-48.png', 'icon-256.png']) {
    assert.ok(files.includes(needed), `${needed} is published`);
  }
  const html = fs.readFileSync(path.join(webBuild(), 'index.html'), 'utf8');
  assert.match(html, /<noscript>/);
  assert.match(html, /<h1[^>]*>/);
  assert.match(html, /rel="icon"[^>]*href="icon-48.png"/);
});

test('the title names the issue', { timeout: kCaseMs }, async () => {
  await withPage({}, async (page) => {
    await open(page);
    assert.equal(await page.title(), 'NUBRO.EXE – NUBRO disk magazine');
  });
});
