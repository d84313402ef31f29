// SPDX-License-Identifier: MIT
// Debian's Chromium through playwright-core, as both browser tests start it:
// headless, no network of its own, a fresh empty profile.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// NUBRO_CHROMIUM, else chromium on PATH; nothing is ever downloaded.
export function chromiumPath() {
  if (process.env.NUBRO_CHROMIUM) return process.env.NUBRO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps (or set NUBRO_CHROMIUM)');
}

// options: what playwright's persistent context takes (viewport,
// deviceScaleFactor, hasTouch, isMobile), over a 1000 x 800 window.
export async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nubro-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: { width: 1000, height: 800 },
    ...options,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// The canvas's picture at the frame's own size (the canvas holds it at a
// whole multiple, drawn without smoothing).
export async function canvasFrame(page) {
  const frame = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const { width, height } = window.nubroFrameSize();
    const mx = canvas.width / width, my = canvas.height / height;
    const all = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const from = ((y * my) * canvas.width + x * mx) * 4, to = (y * width + x) * 4;
        for (let c = 0; c < 4; c++) out[to + c] = all[from + c];
      }
    }
    let text = '';
    for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return { width, height, rgba: btoa(text) };
  });
  return { width: frame.width, height: frame.height, rgba: Buffer.from(frame.rgba, 'base64') };
}
