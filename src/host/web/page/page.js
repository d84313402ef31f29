// SPDX-License-Identifier: MIT
// The page around the reader: loads the WebAssembly module and a container
// (in chunks: compressed chunk files or range requests, where the server
// has them), draws the frames it makes, keeps a text layer of the screen for
// assistive technology, takes the keyboard while the picture has focus, plays its
// sound card, and in its test mode (?headless) runs a key script on the
// virtual clock and hands back what the headless host would write.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const testMode = query.has('headless');
  const $ = (id) => document.getElementById(id);
  const canvas = $('picture');
  const screenBox = $('screen');
  const pictureBox = $('picture-box');
  const panel = $('panel');
  const touchKeys = $('touch-keys');
  const statusLine = $('status');
  const soundHint = $('sound-hint');
  const songSelect = $('song');
  const cardBox = $('card');
  const squareBox = $('square');
  const textBox = $('show-text');
  const textLayer = $('text-layer');
  const announcer = $('announce');
  const progressBox = $('progress-box');
  const progressBar = $('progress');
  const progressLabel = $('progress-label');
  const demoButton = $('demo');
  const fullscreenNote = $('fullscreen-note');
  const confirmBox = $('confirm');
  const context = canvas.getContext('2d', { alpha: false });
  const frameCanvas = document.createElement('canvas');
  const frameContext = frameCanvas.getContext('2d', { alpha: false });
  const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;

  // The settings are the address's query parameters (song=2&card=off&square&nosb),
  // handed to the reader as they stand: its command-line parser reads them
  // (nubro_web_settings, nubro_web_run). The controls change them here, the
  // address shows them, and this browser remembers them for the next visit
  // (a parameter in the address wins).
  const kStoreKey = 'nubro.settings';
  const kKept = ['song', 'card', 'square', 'text'];
  const settingsQuery = new URLSearchParams(location.search);
  if (!testMode) {
    let stored = {};
    try {
      stored = JSON.parse(localStorage.getItem(kStoreKey) || '{}') || {};
    } catch (error) {
      stored = {};
    }
    for (const name of kKept) {
      if (!settingsQuery.has(name) && typeof stored[name] === 'string') settingsQuery.set(name, stored[name]);
    }
  }
  let square = false; // the picture's shape, which the page draws itself
  let showText = settingsQuery.has('text') && settingsQuery.get('text') !== 'off';
  textBox.checked = showText;
  let runQuery = ''; // the settings the running visit started with

  function keepSettings() {
    if (testMode) return;
    const kept = {};
    for (const name of kKept) if (settingsQuery.has(name)) kept[name] = settingsQuery.get(name);
    try {
      localStorage.setItem(kStoreKey, JSON.stringify(kept));
    } catch (error) {
      // Storage refused (private mode): the address still holds them.
    }
    const search = settingsQuery.toString().replace(/=(&|$)/g, '$1');
    history.replaceState(null, '', location.pathname + (search ? '?' + search : '') + location.hash);
  }

  let reader = null;         // the module
  let containerBytes = 0;    // the size every container has
  let running = null;        // promise of the run in progress
  let ended = false;
  let issueName = 'NUBRO.EXE'; // for the page's lines
  let issueBytes = null;     // Uint8Array of the whole container, when it is all here
  let issueStream = null;    // the container arriving in chunks, when the server answers ranges
  let issueProblem = '';     // why there is none
  let consoleText = '';      // what the program printed in this run
  let frameSize = { width: 720, height: 400 };
  let frameImage = null;
  const pressed = new Set(); // codes the PC keyboard took
  const swallowed = new Set(); // hotkeys whose release the PC must not see
  // Page times (ms since the page was opened) and the reader's own virtual
  // time at its first picture, for the benchmark.
  const timings = { moduleMs: null, containerMs: null, firstFrameMs: null, firstPictureMs: null,
    firstPictureVirtualMs: null, progressShownMs: null, containerFetchedBytes: 0, containerTotalBytes: null,
    containerChunkFiles: false, containerPackedBytes: 0, fetchedAtFirstPicture: null, packedAtFirstPicture: null };
  window.nubroTimings = timings;
  // For the tests, which read the picture back from the canvas.
  window.nubroFrameSize = () => frameSize;

  function say(text, isError) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', !!isError);
    statusLine.setAttribute('role', isError ? 'alert' : 'status');
  }
  // Whatever goes wrong shows beside the picture, not only in the console.
  addEventListener('error', (event) => say('Something went wrong in the page: ' + event.message, true));
  addEventListener('unhandledrejection', (event) => say('Something went wrong in the page: ' + event.reason, true));

  // ---- What the module calls (library.js) -----------------------------------
  const channel = new MessageChannel();
  const wakeUps = [];
  channel.port1.onmessage = () => { const wakeUp = wakeUps.shift(); if (wakeUp) wakeUp(); };

  const page = {
    // Gives the browser its turn: a zero wait comes back as soon as pending
    // events are handled (a message, which no timer clamping delays).
    wait(ms, wakeUp) {
      if (ms <= 0) {
        wakeUps.push(wakeUp);
        channel.port2.postMessage(0);
      } else {
        setTimeout(wakeUp, ms);
      }
    },
    // The reader reads bytes of the container that have not come yet.
    need(offset, length, wakeUp) {
      if (!issueStream) {
        setTimeout(wakeUp, 0);
        return;
      }
      issueStream.need(offset, length).then(wakeUp, (error) => {
        say('The rest of ' + issueName + ' did not come (' + error.message + '). Check the connection, then "Start again".', true);
        reader._nubro_web_stop();
        wakeUp();
      });
    },
    frame(rgba, width, height, virtualMs) {
      if (width !== frameSize.width || height !== frameSize.height || !frameImage) {
        frameSize = { width, height };
        frameCanvas.width = width;
        frameCanvas.height = height;
        frameImage = frameContext.createImageData(width, height);
        layout();
      }
      frameImage.data.set(rgba);
      frameContext.putImageData(frameImage, 0, 0);
      draw();
      if (!testMode) textSoon();
      const now = performance.now();
      if (timings.firstFrameMs === null) timings.firstFrameMs = now;
      if (timings.firstPictureMs === null && width === 640 && !allBlack(rgba)) {
        timings.firstPictureMs = now;
        timings.firstPictureVirtualMs = virtualMs;
        timings.fetchedAtFirstPicture = issueBytes && !issueStream ? issueBytes.length : timings.containerFetchedBytes;
        timings.packedAtFirstPicture = timings.containerPackedBytes;
        // The offline copy once the first picture is up: its own downloads
        // do not hold up the first visit on a slow line.
        if (!testMode && 'serviceWorker' in navigator && window.isSecureContext) {
          navigator.serviceWorker.register('service-worker.js').catch(() => {});
        }
      }
    },
    console(text) {
      consoleText += text;
      if (!testMode) console.log('NUBRO: ' + text);
    },
    warning(text) {
      console.warn('nubro: ' + text);
      if (!testMode) say('The PC says: ' + text, true);
    },
  };

  function allBlack(rgba) {
    for (let i = 0; i < rgba.length; i += 4) {
      if (rgba[i] | rgba[i + 1] | rgba[i + 2]) return false;
    }
    return true;
  }

  // ---- The picture ------------------------------------------------------------
  // 4:3 by default (720 x 540 at scale 1), square pixels on request, as
  // large as the space allows: a whole scale where one comes within a tenth
  // of the largest, else the largest, smooth below 1x. The on-screen keys
  // and the panel go beside the picture where that leaves it larger (a
  // phone held sideways, a wide window), else under it. The frame goes
  // first to a whole multiple of its size with sharp pixels, then smoothly
  // to its place, so that a stretch that is not whole stays crisp without
  // uneven lines.
  const kPadPx = 8;
  let placement = '';
  function layout() {
    const full = document.fullscreenElement === screenBox;
    const viewWidth = document.documentElement.clientWidth;
    const viewHeight = full ? innerHeight : document.documentElement.clientHeight;
    const base = square ? frameSize : { width: 720, height: 540 };
    const pad = full ? 0 : kPadPx;
    // The panel beside the picture takes this much width; under it, the
    // keys' row takes its own height.
    screenBox.className = 'keys-beside';
    const besideWidth = panel.offsetWidth + kPadPx;
    screenBox.className = 'keys-under';
    const underHeight = touchKeys.offsetHeight + kPadPx;
    const fit = (width, height) => Math.max(0.1, Math.min(width / base.width, height / base.height));
    const beside = fit(viewWidth - 2 * pad - besideWidth, viewHeight - 2 * pad);
    const under = fit(viewWidth - 2 * pad, viewHeight - 2 * pad - underHeight);
    placement = beside >= under * 0.97 ? 'keys-beside' : 'keys-under';
    screenBox.className = placement;
    let scale = Math.max(beside, under);
    if (placement === 'keys-beside') scale = beside;
    const whole = Math.floor(scale);
    if (whole >= 1 && whole >= scale * 0.9) scale = whole;
    const width = Math.floor(base.width * scale);
    const height = Math.floor(base.height * scale);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    pictureBox.style.width = width + 'px';
    pictureBox.style.height = height + 'px';
    const ratio = window.devicePixelRatio || 1;
    const mx = Math.max(1, Math.ceil(width * ratio / frameSize.width));
    const my = Math.max(1, Math.ceil(height * ratio / frameSize.height));
    if (canvas.width !== frameSize.width * mx || canvas.height !== frameSize.height * my) {
      canvas.width = frameSize.width * mx;
      canvas.height = frameSize.height * my;
    }
    const exact = width * ratio === canvas.width && height * ratio === canvas.height;
    canvas.classList.toggle('pixelated', exact || (square && scale >= 1));
    // The text layer behind the picture, row for row over it.
    textLayer.style.setProperty('--row-px', (height / 25).toFixed(2) + 'px');
    textLayer.style.setProperty('--column-px', (width / 80).toFixed(2) + 'px');
    draw();
  }
  window.nubroLayout = () => ({ placement, width: parseFloat(canvas.style.width), height: parseFloat(canvas.style.height) });

  function draw() {
    if (!frameImage) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(frameCanvas, 0, 0, canvas.width, canvas.height);
  }

  addEventListener('resize', layout);
  squareBox.addEventListener('change', () => {
    settingsQuery.set('square', squareBox.checked ? 'on' : 'off');
    square = squareBox.checked;
    keepSettings();
    layout();
  });

  // ---- Full screen ------------------------------------------------------------------
  // The picture and the keys go full screen together. Where the browser can
  // lock the keyboard, Esc then reaches the magazine (its "back"); holding
  // Esc leaves full screen, as the browser itself says.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screenBox.requestFullscreen) {
      screenBox.requestFullscreen().catch(() => say('The browser did not allow full screen.', true));
    } else {
      say('This browser has no full screen for a page.', true);
    }
  }
  $('fullscreen').addEventListener('click', toggleFullscreen);
  document.addEventListener('fullscreenchange', () => {
    const full = document.fullscreenElement === screenBox;
    const lock = navigator.keyboard && navigator.keyboard.lock;
    if (full && lock) {
      navigator.keyboard.lock(['Escape']).then(() => { fullscreenNote.hidden = false; }, () => {});
    } else {
      fullscreenNote.hidden = true;
      if (!full && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
    }
    layout();
    if (full) canvas.focus();
  });

  // ---- Keys ---------------------------------------------------------------------
  // Called directly, not through ccall: a ccall made while the machine
  // waits at its pacing point would take over the promise of its run.
  let keyBuffer = 0;
  function key(code, down) {
    if (!reader) return false;
    const bytes = new TextEncoder().encode(code);
    if (bytes.length > 63) return false;
    if (!keyBuffer) keyBuffer = reader._malloc(64);
    reader.HEAPU8.set(bytes, keyBuffer);
    reader.HEAPU8[keyBuffer + bytes.length] = 0;
    const taken = reader._nubro_web_key(keyBuffer, down ? 1 : 0) === 1;
    if (taken) keyLog.push((down ? '+' : '-') + code);
    return taken;
  }
  // An exported function of the module on a string, called directly (see
  // key()): the text goes through the module's heap, NUL-terminated.
  function callWithText(exported, text) {
    const bytes = new TextEncoder().encode(text);
    const pointer = reader._malloc(bytes.length + 1);
    reader.HEAPU8.set(bytes, pointer);
    reader.HEAPU8[pointer + bytes.length] = 0;
    try {
      return reader[exported](pointer);
    } finally {
      reader._free(pointer);
    }
  }
  const settingsValues = (text) => JSON.parse(reader.UTF8ToString(callWithText('_nubro_web_settings', text))).values;

  // For the tests: every key event the PC took.
  const keyLog = [];
  window.nubroKeyLog = keyLog;

  // The picture takes the keyboard only while it has focus, and never Tab:
  // Tab and Shift+Tab move on through the page as everywhere else.
  // A modifier goes to the PC only with the key it modifies, or as a tap of
  // its own when it comes up alone: Shift of Shift+Tab never reaches it.
  const kModifiers = new Set(['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight', 'MetaLeft', 'MetaRight']);
  const heldModifiers = new Set();
  canvas.addEventListener('keydown', (event) => {
    startSound();
    const code = event.code;
    if (kModifiers.has(code)) {
      if (!pressed.has(code)) heldModifiers.add(code);
      return;
    }
    if (code === 'Tab' || event.ctrlKey || event.metaKey) {
      heldModifiers.clear(); // the browser's, not the PC's
      return;
    }
    for (const modifier of heldModifiers) {
      if (key(modifier, true)) pressed.add(modifier);
    }
    heldModifiers.clear();
    if (code === 'F11' || (event.altKey && (code === 'Enter' || code === 'NumpadEnter'))) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      swallowed.add(code);
      return;
    }
    if (ended && (code === 'Enter' || code === 'NumpadEnter')) {
      event.preventDefault();
      restart();
      return;
    }
    // The PC keyboard repeats a held key by itself.
    if (event.repeat) {
      if (pressed.has(code)) event.preventDefault();
      return;
    }
    if (key(code, true)) {
      pressed.add(code);
      event.preventDefault();
    }
  });
  canvas.addEventListener('keyup', (event) => {
    const code = event.code;
    if (heldModifiers.delete(code)) {
      if (key(code, true)) key(code, false);
      return;
    }
    if (swallowed.delete(code)) {
      event.preventDefault();
      return;
    }
    if (pressed.delete(code)) {
      key(code, false);
      event.preventDefault();
    }
  });
  canvas.addEventListener('blur', () => {
    pressed.clear();
    heldModifiers.clear();
    if (reader) reader._nubro_web_release_keys();
  });
  canvas.addEventListener('pointerdown', () => { startSound(); canvas.focus(); });

  // The on-screen keys are buttons: a finger or the mouse holds the PC key
  // as long as it stays down (the PC repeats it); Enter, Space and click()
  // (a screen reader, voice control, switch access) tap it, down and up,
  // which the module holds for its 50 ms tap.
  for (const button of touchKeys.querySelectorAll('button')) {
    const code = button.dataset.code;
    let down = false;
    let pointerPress = false;
    const release = () => {
      if (down) key(code, false);
      down = false;
    };
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      startSound();
      pointerPress = true;
      if (ended && code === 'Enter') {
        restart();
        return;
      }
      if (!down) down = key(code, true);
      button.setPointerCapture(event.pointerId);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      // The click that ends a pointer press has done its work already.
      if (pointerPress) {
        pointerPress = false;
        return;
      }
      startSound();
      if (ended && code === 'Enter') {
        restart();
        return;
      }
      if (key(code, true)) key(code, false);
    });
  }

  // ---- The screen as text -----------------------------------------------------------
  // Read from the display (text memory, start address, the split at the
  // status line), never from the reader's logic: each visible row as text
  // with the attribute's colours, behind the picture for screen readers, or
  // shown as a text view the browser can enlarge and search. A new position
  // of the menu bar (a row whose cells changed colour only, now on the bar's
  // blue) is said through the live region.
  const kMenuBarBackground = 1;
  let textTimer = 0;
  let lastCells = null;
  let lastRows = [];
  let lastPicture = '';
  const rowElements = [];
  window.nubroScreenText = () => lastRows.slice();

  function textSoon() {
    if (!textTimer) textTimer = setTimeout(updateText, 100);
  }

  function pictureText(name) {
    const found = /^pictures\.(\w+?)(?:\[(\d+)\])?$/.exec(name);
    if (!found) return 'A picture';
    const [, key, item] = found;
    if (key === 'title_a') return 'Title picture A';
    if (key === 'title_b') return 'Title picture B';
    const where = key === 'gallery' ? 'the gallery' : 'menu ' + key.replace('_', ' ');
    return item ? 'Picture ' + item + ' of ' + where : 'A picture of ' + where;
  }

  function escapeText(text) {
    return text.replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);
  }

  function rowHtml(cells, row) {
    let html = '', run = '', runAttribute = -1;
    const flush = () => {
      if (run) html += `<span class="f${runAttribute & 15} b${(runAttribute >> 4) & 7}">${escapeText(run)}</span>`;
      run = '';
    };
    for (let column = 0; column < 80; column++) {
      const cell = cells[row * 80 + column];
      const attribute = cell & 0x7f;
      const codePoint = cell >>> 8;
      if (attribute !== runAttribute) {
        flush();
        runAttribute = attribute;
      }
      run += codePoint === 0 ? ' ' : String.fromCodePoint(codePoint);
    }
    flush();
    return html;
  }

  function rowText(cells, row) {
    let text = '';
    for (let column = 0; column < 80; column++) {
      const codePoint = cells[row * 80 + column] >>> 8;
      text += codePoint === 0 ? ' ' : String.fromCodePoint(codePoint);
    }
    return text;
  }

  function announce(text) {
    announcer.textContent = '';
    // A change the screen reader notices even when the same words come again.
    setTimeout(() => { announcer.textContent = text; }, 20);
  }

  // The menu bar's cells: changed in colour only, onto the bar's blue.
  function barText(cells, before) {
    for (let row = 0; row < 25; row++) {
      let first = -1, last = -1;
      for (let column = 0; column < 80; column++) {
        const i = row * 80 + column;
        if (before && (before[i] >>> 8) !== (cells[i] >>> 8)) return null;
        const nowBar = ((cells[i] >> 4) & 7) === kMenuBarBackground;
        const changed = !before || (before[i] & 0xff) !== (cells[i] & 0xff);
        if (nowBar && changed) {
          if (first < 0) first = column;
          last = column;
        }
      }
      if (first >= 0 && before) return rowText(cells, row).slice(first, last + 1).trim();
    }
    return null;
  }

  function updateText() {
    textTimer = 0;
    if (!reader) return;
    const words = reader._nubro_web_screen_text() >> 2;
    const graphics = reader.HEAPU32[words] === 1;
    const rows = reader.HEAPU32[words + 1];
    const cells = reader.HEAPU32.slice(words + 2, words + 2 + 25 * 80);
    if (graphics) {
      const name = reader.UTF8ToString(reader._nubro_web_picture_name());
      // Until the new picture's pixels are read, the screen is black.
      if (!name) return;
      const alt = pictureText(name);
      if (alt !== lastPicture) {
        lastPicture = alt;
        lastCells = null;
        lastRows = [];
        textLayer.innerHTML = '';
        rowElements.length = 0;
        const line = document.createElement('p');
        line.className = 'picture-text';
        line.textContent = alt;
        textLayer.appendChild(line);
        canvas.setAttribute('aria-label', "The magazine's screen: " + alt);
        announce(alt);
      }
      return;
    }
    if (lastPicture) {
      lastPicture = '';
      textLayer.innerHTML = '';
      canvas.setAttribute('aria-label', "The magazine's screen");
    }
    const same = lastCells && lastCells.every((cell, i) => cell === cells[i]);
    if (same) return;
    const selected = lastCells ? barText(cells, lastCells) : null;
    const texts = [];
    for (let row = 0; row < 25; row++) {
      let element = rowElements[row];
      if (!element) {
        element = document.createElement('div');
        element.className = 'text-row';
        textLayer.appendChild(element);
        rowElements[row] = element;
      }
      const text = row < rows ? rowText(cells, row) : '';
      texts.push(text);
      if (!lastCells || lastRows[row] !== text || lastCells.subarray(row * 80, row * 80 + 80).some((cell, c) => cell !== cells[row * 80 + c])) {
        element.innerHTML = row < rows ? rowHtml(cells, row) : '';
      }
    }
    lastCells = cells;
    lastRows = texts;
    if (selected) announce(selected);
  }

  // The text view: the same layer, moved out from behind the picture into
  // the page's flow, in the page's own font size.
  function showTextView(shown) {
    document.body.classList.toggle('text-view', shown);
    (shown ? $('text-view') : pictureBox).appendChild(textLayer);
    layout();
  }
  textBox.addEventListener('change', () => {
    showText = textBox.checked;
    settingsQuery.set('text', showText ? 'on' : 'off');
    keepSettings();
    showTextView(showText);
  });

  // ---- Sound ----------------------------------------------------------------------
  // Browsers let a page make sound only after a click or a key; until then
  // the hint shows beside the picture. The frames come from the reader's
  // audio path, pulled as fast as the output takes them.
  let audio = null;
  let pullBuffer = 0;
  const kPullMax = 8192;
  const kPrefillFrames = 2048;
  soundHint.textContent = touchScreen ? 'Tap here or the picture for sound' : 'Click or press a key for sound';

  let pulledFrames = 0;
  let peak = 0; // the loudest frame since the last look
  // For the tests: whether sound flows.
  window.nubroSound = () => ({
    state: audio ? audio.context.state : 'off',
    worklet: !!(audio && audio.node && audio.node.port),
    pulledFrames,
    peak: [peak, peak = 0][0],
    fillMs: reader ? reader._nubro_web_audio_fill_ms() : 0,
  });

  function pull(frames) {
    frames = Math.min(frames, kPullMax);
    pulledFrames += frames;
    reader._nubro_web_audio_pull(pullBuffer, frames);
    const out = reader.HEAPF32.slice(pullBuffer >> 2, (pullBuffer >> 2) + frames);
    for (let i = 0; i < out.length; i++) peak = Math.max(peak, Math.abs(out[i]));
    return out;
  }

  async function startSound() {
    if (audio || !reader || !window.AudioContext) return;
    soundHint.hidden = true;
    const output = new AudioContext({ latencyHint: 'interactive' });
    audio = { context: output };
    reader._nubro_web_audio_start(output.sampleRate);
    pullBuffer = reader._malloc(kPullMax * 4);
    try {
      if (!output.audioWorklet) throw new Error('no AudioWorklet');
      await output.audioWorklet.addModule('audio-worklet.js');
      const node = new AudioWorkletNode(output, 'nubro-output', { numberOfInputs: 0, outputChannelCount: [1] });
      node.port.onmessage = (event) => {
        const frames = pull(event.data);
        node.port.postMessage(frames, [frames.buffer]);
      };
      const first = pull(kPrefillFrames);
      node.port.postMessage(first, [first.buffer]);
      node.connect(output.destination);
      audio.node = node;
    } catch (error) {
      // Without AudioWorklet (an insecure origin, an old browser): the
      // older processor node, which runs on this thread.
      const node = output.createScriptProcessor(2048, 0, 1);
      node.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        out.set(pull(out.length));
      };
      node.connect(output.destination);
      audio.node = node;
    }
    if (output.state === 'suspended') output.resume();
  }
  soundHint.addEventListener('click', () => { startSound(); canvas.focus(); });
  document.addEventListener('keydown', () => startSound(), { capture: true });

  // ---- Containers -------------------------------------------------------------------
  function checkSize(name, size) {
    if (size === containerBytes) return null;
    return name + ' is ' + size.toLocaleString('en') + ' bytes, but a NUBRO.EXE magazine is ' +
      containerBytes.toLocaleString('en') + ' bytes: this file is not one.';
  }

  function showProgress(got, total) {
    progressBox.hidden = got >= total;
    progressBar.max = total;
    progressBar.value = got;
    progressLabel.textContent = 'Loading ' + issueName + ': ' + got.toLocaleString('en') + ' of ' +
      total.toLocaleString('en') + ' bytes';
  }

  // The container by range requests: the chunks the reader needs first, the
  // rest in order behind them, each put straight into the module's copy.
  const kReadAheadFiles = 3;
  class ArrivingIssue {
    constructor(url, total, firstChunk, chunks) {
      this.url = url;
      this.total = total;
      this.chunk = reader._nubro_web_chunk_bytes();
      // Chunk files that fit this container, else ranges of it.
      this.folder = chunks && chunks.bytes === total && chunks.chunkBytes === this.chunk ? chunks.folder : null;
      timings.containerTotalBytes = total;
      timings.containerChunkFiles = !!this.folder;
      // Chunk files asked for before the module came (chunkIndex), taken in.
      this.early = this.folder ? chunks.early : new Map();
      const later = this.folder ? chunks.later : [];
      this.count = Math.ceil(total / this.chunk);
      this.here = new Uint8Array(this.count); // 0 missing, 1 on its way, 2 here
      this.waiting = new Map();                // chunk -> promise of its arrival
      this.got = 0;
      this.needs = 0;
      this.failed = null;
      this.target = reader._nubro_web_set_arriving_container(total);
      if (firstChunk.length === Math.min(this.chunk, total)) this.put(0, firstChunk);
      for (const c of [...this.early.keys(), ...later]) {
        if (c >= 0 && c < this.count && this.here[c] === 0) this.fetchChunk(c).catch(() => {}); // asked again if needed
      }
      showProgress(this.got, this.total);
      this.background();
    }
    put(offset, bytes) {
      reader.HEAPU8.set(bytes, this.target + offset);
      reader._nubro_web_container_arrived(offset, bytes.length);
      // Counted once a chunk: a part may come twice (asked for while on its way).
      for (let c = offset / this.chunk; c * this.chunk < offset + bytes.length; c++) {
        if (this.here[c] !== 2) this.got += Math.min(this.total, (c + 1) * this.chunk) - c * this.chunk;
        this.here[c] = 2;
      }
      timings.containerFetchedBytes = this.got;
      showProgress(this.got, this.total);
      if (this.got >= this.total && !this.done) {
        this.done = true;
        this.whole();
      }
    }
    // Chunks first .. last (inclusive), each by a request of its own (the
    // same request on every visit, which the service worker keeps for
    // reading offline).
    fetchChunks(first, last) {
      const arrivals = [];
      for (let c = first; c <= last; c++) arrivals.push(this.fetchChunk(c));
      return Promise.all(arrivals);
    }
    // Chunk c's request: its file, or its range of the container.
    chunkRequest(c) {
      if (this.folder) return new Request(this.folder + c + '.gz', { credentials: 'same-origin' });
      const start = c * this.chunk;
      const end = Math.min(this.total, (c + 1) * this.chunk) - 1;
      return new Request(this.url, { headers: { Range: `bytes=${start}-${end}` }, credentials: 'same-origin' });
    }
    async chunkBytes(c) {
      const early = this.early.get(c);
      this.early.delete(c);
      const response = await (early || fetch(this.chunkRequest(c)));
      if (this.folder) {
        if (!response.ok) throw new Error('the server answered ' + response.status + ' for part ' + c);
        // A server that sends the file as its own gzip encoding: the browser has inflated it.
        if (/gzip/.test(response.headers.get('Content-Encoding') || '')) return response.arrayBuffer();
        const packed = await response.arrayBuffer();
        timings.containerPackedBytes += packed.byteLength;
        return new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
      }
      if (response.status !== 206) throw new Error('the server answered ' + response.status);
      return response.arrayBuffer();
    }
    fetchChunk(c) {
      const start = c * this.chunk;
      const size = Math.min(this.total, (c + 1) * this.chunk) - start;
      this.here[c] = 1;
      const arrival = this.chunkBytes(c)
        .then((buffer) => {
          if (buffer.byteLength !== size) throw new Error('a part came short');
          this.put(start, new Uint8Array(buffer));
        })
        .catch((error) => {
          if (this.here[c] === 1) this.here[c] = 0;
          this.failed = error;
          throw error;
        })
        .finally(() => this.waiting.delete(c));
      this.waiting.set(c, arrival);
      return arrival;
    }
    // What the reader reads now, and the chunks after it (readers read on):
    // one by ranges, a few of the small compressed files. The reader goes on
    // once its own chunks are here.
    async need(offset, length) {
      this.needs++;
      try {
        const first = Math.floor(offset / this.chunk);
        const end = Math.floor((offset + length - 1) / this.chunk);
        const last = Math.min(this.count - 1, end + (this.folder ? kReadAheadFiles : 1));
        const arrivals = [];
        for (let c = first; c <= last; c++) {
          const arrival = this.here[c] === 1 ? this.waiting.get(c) : this.here[c] === 0 ? this.fetchChunk(c) : null;
          if (!arrival) continue;
          if (c <= end || !this.folder) arrivals.push(arrival);
          else arrival.catch(() => {}); // asked again when the reader needs it
        }
        await Promise.all(arrivals);
      } finally {
        this.needs--;
      }
    }
    // Everything else, a few chunks at a time, while the reader needs nothing
    // and once the first picture is up (before it, the line is the reader's).
    async background() {
      for (;;) {
        if (this.stopped) return;
        if (this.needs > 0 || (timings.firstPictureMs === null && !ended)) {
          await new Promise((resolve) => setTimeout(resolve, 20));
          continue;
        }
        const first = this.here.indexOf(0);
        if (first < 0) return;
        let last = first;
        while (last + 1 < this.count && last - first < 3 && this.here[last + 1] === 0) last++;
        try {
          await this.fetchChunks(first, last);
        } catch (error) {
          await new Promise((resolve) => setTimeout(resolve, 1000)); // and again
        }
      }
    }
    // All of it is here: kept whole for the next start; the service worker
    // keeps each chunk's answer for reading offline.
    whole() {
      const bytes = reader.HEAPU8.slice(this.target, this.target + this.total);
      issueBytes = bytes;
      issueStream = null;
      fillContents();
      // The page's first questions too: the chunk index and the one byte
      // that finds the size.
      const first = [new Request(this.url, { headers: { Range: 'bytes=0-0' }, credentials: 'same-origin' })];
      if (this.folder) first.push(new Request(this.folder + 'index.json', { credentials: 'same-origin' }));
      keepOffline(first.concat([...Array(this.count).keys()].map((c) => this.chunkRequest(c))));
    }
  }

  // Reading offline: the service worker keeps every answer about the issue
  // that passes through it. The requests made before it took the page (the
  // first visit's first chunks) are made once more through it.
  const kIssueCache = 'nubro-issues-2';
  let issueRequests = null; // what reading the open issue asks for
  // The key a request's answer is kept under (the same in service-worker.js):
  // a range's under its own address.
  function keptKey(request) {
    const range = request.headers.get('Range');
    if (!range) return request.url;
    const url = new URL(request.url);
    url.searchParams.set('nubro-range', range.replace(/^bytes=/, ''));
    return url.href;
  }
  async function missingOffline() {
    if (!issueRequests || !window.caches) return null;
    const cache = await caches.open(kIssueCache);
    const missing = [];
    for (const request of issueRequests) if (!(await cache.match(keptKey(request)))) missing.push(request);
    return missing;
  }
  // For the tests: whether every part of the open issue is kept.
  window.nubroKeptOffline = async () => { const missing = await missingOffline(); return !!missing && missing.length === 0; };

  async function keepOffline(requests) {
    issueRequests = requests;
    if (testMode || !('serviceWorker' in navigator) || !window.isSecureContext || !window.caches) return;
    try {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
      if (requests !== issueRequests) return;
      for (const request of (await missingOffline()) || []) {
        const response = await fetch(request.clone());
        await response.arrayBuffer();
      }
    } catch (error) {
      // Offline reading is a gift, not a need: the visit goes on.
    }
  }

  // The whole response, with the bytes counted as they come.
  async function readWhole(response) {
    const total = parseInt(response.headers.get('Content-Length') || '0', 10);
    const encoded = response.headers.get('Content-Encoding');
    if (!response.body || !total || (encoded && encoded !== 'identity')) {
      return new Uint8Array(await response.arrayBuffer());
    }
    const parts = [];
    let got = 0;
    const stream = response.body.getReader();
    for (;;) {
      const { done, value } = await stream.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      if (!testMode) showProgress(got, total);
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // Resolves to { name, url, bytes } (the whole), { name, url, first, total }
  // (the server answers ranges: the first chunk, the rest to come) or
  // { name, problem }.
  async function fetchIssue(address, ranges) {
    let url;
    try {
      url = new URL(address, location.href);
    } catch (error) {
      return { problem: '"' + address + '" is not an address.' };
    }
    // Only from this site: the page reads what its own server offers.
    if (url.origin !== location.origin) {
      return { problem: 'The issue must come from this site (' + location.origin + '), not from ' + url.origin + '.' };
    }
    const name = decodeURIComponent(url.pathname.split('/').pop() || address);
    const chunks = ranges ? chunkIndex(url) : Promise.resolve(null);
    let response;
    try {
      // One byte asks whether the server answers ranges, and how large the file is.
      const headers = ranges ? { Range: 'bytes=0-0' } : {};
      response = await fetch(url, { credentials: 'same-origin', headers });
    } catch (error) {
      return { name, problem: 'Could not fetch ' + url.pathname + ' (' + error.message + ').' };
    }
    if (!response.ok) return { name, problem: 'There is no ' + name + ' at ' + url.pathname + ' (' + response.status + ').' };
    if (response.status === 206) {
      const whole = /\/(\d+)$/.exec(response.headers.get('Content-Range') || '');
      const first = new Uint8Array(await response.arrayBuffer());
      if (whole) return { name, url: url.href, first, total: parseInt(whole[1], 10), chunks: await chunks };
      return fetchIssue(address, false);
    }
    // Checked for its size once the reader says what the size is.
    return { name, url: url.href, bytes: await readWhole(response) };
  }

  // The container as gzip-compressed chunk files (FILE.chunks/N.gz, which
  // `make web` writes beside it), where they are and the browser can inflate
  // them: the address of the folder, or null (then byte ranges).
  const kFirstChunksMax = 16;
  const kAtOnceMs = 200;
  async function chunkIndex(url) {
    if (!window.DecompressionStream) return null;
    const folder = new URL(url.pathname.split('/').pop() + '.chunks/', url);
    try {
      const response = await fetch(new URL('index.json', folder), { credentials: 'same-origin' });
      if (!response.ok) return null;
      const index = await response.json();
      // The chunks the reader reads at once come while the module loads (the
      // line is the module's otherwise), those it reads later as soon as it
      // runs: [chunk, the reader's ms at its first read].
      const first = (Array.isArray(index.first) ? index.first : [])
        .filter((entry) => Array.isArray(entry) && Number.isInteger(entry[0]) && typeof entry[1] === 'number')
        .slice(0, kFirstChunksMax);
      const early = new Map(first.filter(([, ms]) => ms < kAtOnceMs)
        .map(([c]) => {
          const arrival = fetch(folder.href + c + '.gz', { credentials: 'same-origin' });
          arrival.catch(() => {}); // a failure counts where the chunk is taken in, if it is
          return [c, arrival];
        }));
      const later = first.filter(([, ms]) => ms >= kAtOnceMs).map(([c]) => c);
      return { folder: folder.href, bytes: index.bytes, chunkBytes: index.chunk_bytes, early, later };
    } catch (error) {
      return null;
    }
  }

  function setContainer(bytes) {
    if (!bytes) {
      reader._nubro_web_set_container(0, 0);
      return;
    }
    const pointer = reader._malloc(bytes.length);
    reader.HEAPU8.set(bytes, pointer);
    reader._nubro_web_set_container(pointer, bytes.length);
    reader._free(pointer);
  }

  // The controls as the address's settings have them; the fault of those
  // settings, or ''.
  function readSettings() {
    const shown = JSON.parse(reader.ccall('nubro_web_settings', 'string', ['string'], [settingsQuery.toString()]));
    songSelect.value = shown.values.song;
    cardBox.checked = shown.values.card === 'on';
    squareBox.checked = shown.values.square === 'on';
    if (square !== squareBox.checked) {
      square = squareBox.checked;
      layout();
    }
    return shown.error;
  }

  async function stopRun() {
    if (!running) return;
    reader._nubro_web_stop();
    await running;
  }

  // ---- Runs, their end and what went wrong ---------------------------------------------
  // The program's own messages that end a visit, and what a reader can do.
  function endMessage(text) {
    if (/Error loading Module file/.test(text)) {
      return 'The magazine stopped: its music could not be read ("Error loading Module file."). ' +
        (issueBytes || issueStream ? issueName + ' is damaged or not a NUBRO.EXE magazine. ' :
          'The PC has no NUBRO.EXE to read. ') + 'Open another NUBRO.EXE, or the demo issue.';
    }
    if (/Sound Blaster not found/.test(text)) {
      return 'The magazine stopped: the PC has no sound card ("' + text.trim() + '"). Turn "Sound card" on, ' +
        'or read in silence with "nosb" in the address (?nosb).';
    }
    return 'The magazine stopped with this message: "' + text.trim() + '". Open another NUBRO.EXE, or the demo issue.';
  }

  let generation = 0; // of the runs: a newer restart makes an older one's end go unnoticed

  async function restart() {
    const mine = ++generation;
    hideConfirm();
    await stopRun();
    if (mine !== generation) return;
    ended = false;
    consoleText = '';
    const problem = readSettings();
    if (problem) {
      say('In the address, ' + problem + '. Choose the setting below, or mend the address.', true);
      ended = true;
      return;
    }
    runQuery = settingsQuery.toString();
    // An arriving container stays in place, with what came of it.
    if (!issueStream) {
      setContainer(issueBytes);
      fillContents();
    }
    demoButton.hidden = true;
    if (issueBytes || issueStream) say('');
    const place = placeAsked();
    const run = reader.ccall('nubro_web_run', 'number', ['string', 'string'], [runQuery, place], { async: true });
    running = run;
    if (place) watchOpening(place, mine);
    const status = await run;
    if (mine !== generation) return;
    running = null;
    ended = true;
    soundHint.hidden = true;
    updateText();
    if (!issueBytes && !issueStream) {
      say((issueProblem || 'There is no NUBRO.EXE beside this page.') +
        ' Open a NUBRO.EXE with "Open your own NUBRO.EXE", drop it onto the picture, or open the demo issue.', true);
      demoButton.hidden = false;
    } else if (consoleText.trim()) {
      say(endMessage(consoleText), true);
      demoButton.hidden = false;
    } else if (!statusLine.classList.contains('error')) {
      say(issueName + ' has ended' + (status ? ' (exit code ' + status + ')' : '') +
        '. Press Enter, or "Start again", to read it once more.');
    }
  }

  // ---- Contents and links --------------------------------------------------------------
  // Every place of the issue (menus, articles, pictures) by the names its
  // author gives them, each a link #name. Opening one runs the visit at full
  // speed along the keys a reader presses to get there, then in real time.
  const contentsList = $('contents-list');
  let opened = '';
  window.nubroOpened = () => opened;
  window.nubroPathScript = (name) => reader.UTF8ToString(callWithText('_nubro_web_path_script', name));

  function placeAsked() {
    const name = decodeURIComponent(location.hash.slice(1));
    if (!name) return '';
    if (!window.nubroPathScript(name)) {
      say('This issue has no place called "' + name + '": the contents below list them all.', true);
      return '';
    }
    return name;
  }

  function watchOpening(place, mine) {
    opened = '';
    say('Opening ' + place + ' ...');
    const until = reader._nubro_web_opening(1);
    const look = () => {
      if (mine !== generation || !running) return;
      const now = reader._nubro_web_opening(0);
      if (now >= until) {
        opened = place;
        say('');
        return;
      }
      say('Opening ' + place + ' ... ' + Math.round(100 * now / until) + ' %');
      setTimeout(look, 100);
    };
    look();
  }

  function fillContents() {
    if (!reader) return;
    const places = JSON.parse(reader.UTF8ToString(reader._nubro_web_contents()));
    if (!places.length) return;
    contentsList.textContent = '';
    const lists = new Map([[-1, contentsList]]);
    places.forEach((place, index) => {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.href = '#' + place.name;
      const name = document.createElement('code');
      name.textContent = place.name;
      link.append(name, ' ' + place.label);
      item.appendChild(link);
      (lists.get(place.parent) || contentsList).appendChild(item);
      if (place.kind === 'menu') {
        const below = document.createElement('ul');
        item.appendChild(below);
        lists.set(index, below);
      }
    });
    for (const list of contentsList.querySelectorAll('ul')) if (!list.children.length) list.remove();
    $('contents-note').textContent = 'Every menu, article and picture of ' + issueName + '; a link opens it.';
  }
  contentsList.addEventListener('click', (event) => {
    const link = event.target.closest('a');
    if (!link) return;
    // The same place again: no hashchange, so it starts here.
    if (link.getAttribute('href') === location.hash) {
      event.preventDefault();
      restart();
    }
    canvas.focus();
  });
  addEventListener('hashchange', () => restart());

  async function openBytes(name, bytes) {
    issueName = name;
    issueBytes = bytes;
    issueRequests = null;
    if (issueStream) issueStream.stopped = true;
    issueStream = null;
    issueProblem = '';
    document.title = name + ' – NUBRO disk magazine';
    await restart();
  }

  async function openFile(file) {
    if (!reader) return;
    const wrong = checkSize(file.name, file.size);
    if (wrong) {
      say(wrong + ' Open another.', true);
      return;
    }
    say('Reading ' + file.name + ' ...');
    openBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  async function openDemo() {
    say('Loading the demo issue ...');
    const fetched = await fetchIssue('NUBRO.EXE', false);
    if (!fetched.bytes) {
      say(fetched.problem, true);
      return;
    }
    const wrong = checkSize('NUBRO.EXE', fetched.bytes.length);
    if (wrong) {
      say(wrong, true);
      return;
    }
    const address = new URLSearchParams(location.search);
    address.delete('issue');
    const search = address.toString().replace(/=(&|$)/g, '$1');
    history.replaceState(null, '', location.pathname + (search ? '?' + search : ''));
    $('download').href = 'NUBRO.EXE';
    openBytes('NUBRO.EXE', fetched.bytes);
  }
  demoButton.addEventListener('click', openDemo);

  $('open-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file) openFile(file);
    event.target.value = '';
  });
  screenBox.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  screenBox.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  screenBox.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) openFile(file);
  });
  $('restart').addEventListener('click', () => restart());

  // A change of song or card starts the magazine again: asked first while a
  // visit runs; "At the next start" keeps the visit.
  function hideConfirm() {
    confirmBox.hidden = true;
  }
  function askRestart(what) {
    keepSettings();
    // Nothing runs (a refused setting, a visit that has ended): start now.
    if (!running) {
      restart();
      return;
    }
    const now = settingsValues(settingsQuery.toString()), ran = settingsValues(runQuery);
    const changed = now.song !== ran.song || now.card !== ran.card;
    if (!changed) {
      hideConfirm();
      return;
    }
    $('confirm-text').textContent = what + ' takes effect when the magazine starts again, from its title pictures.';
    confirmBox.hidden = false;
  }
  $('confirm-yes').addEventListener('click', () => { restart(); $('restart').focus(); });
  $('confirm-later').addEventListener('click', () => {
    hideConfirm();
    say('The new settings apply at the next start.');
    songSelect.focus();
  });
  songSelect.addEventListener('change', () => {
    settingsQuery.set('song', songSelect.value);
    askRestart('Song ' + songSelect.value);
  });
  cardBox.addEventListener('change', () => {
    settingsQuery.set('card', cardBox.checked ? 'on' : 'off');
    askRestart(cardBox.checked ? 'A sound card in the PC' : 'A PC without a sound card');
  });

  // ---- The test mode ------------------------------------------------------------------
  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  async function runScript() {
    say('Test mode: running the key script on the virtual clock ...');
    setContainer(issueBytes);
    const status = await reader.ccall('nubro_web_run_script', 'number',
      ['string', 'string', 'string', 'string', 'number'],
      [settingsQuery.toString(), query.get('keys') || '', query.get('until') || '', query.get('shots') || '',
        query.has('trace') ? 1 : 0], { async: true });
    const result = {
      status,
      error: reader.UTF8ToString(reader._nubro_web_result_error()),
      console: reader.UTF8ToString(reader._nubro_web_result_console()),
      shots: [],
    };
    const trace = reader._nubro_web_result_trace();
    result.trace = new TextDecoder().decode(reader.HEAPU8.subarray(trace, trace + reader._nubro_web_result_trace_size()));
    const wav = reader._nubro_web_result_wav();
    result.wav = base64(reader.HEAPU8.subarray(wav, wav + reader._nubro_web_result_wav_size()));
    for (let i = 0; i < reader._nubro_web_result_shot_count(); i++) {
      const width = reader._nubro_web_result_shot_width(i);
      const height = reader._nubro_web_result_shot_height(i);
      const rgba = reader._nubro_web_result_shot_rgba(i);
      result.shots.push({ width, height, rgba: width ? base64(reader.HEAPU8.subarray(rgba, rgba + width * height * 4)) : '' });
      if (width) page.frame(reader.HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
    }
    say('Test mode: done, status ' + status + (result.error ? ' (' + result.error + ')' : '') + '.', !!result.error);
    window.nubroResult = result;
  }

  // ---- Start ----------------------------------------------------------------------------
  async function main() {
    say('');
    soundHint.hidden = true;
    // The bar from the start: the reader's module first (its size unknown
    // here), then the issue's bytes.
    progressBox.hidden = false;
    progressBar.removeAttribute('value');
    progressLabel.textContent = 'Loading the reader ...';
    timings.progressShownMs = performance.now();
    showTextView(showText);
    // The container comes while the module compiles; the test mode reads
    // it whole, as the headless host does.
    const address = query.get('issue') || 'NUBRO.EXE';
    if (query.get('issue')) $('download').href = address;
    issueName = decodeURIComponent(address.split('/').pop() || address);
    document.title = issueName + ' – NUBRO disk magazine';
    const fetching = fetchIssue(address, !testMode);
    try {
      // The module's script comes after the container's request has gone out.
      await new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'reader.js';
        script.onload = resolve;
        script.onerror = () => reject(new Error('reader.js did not load'));
        document.head.appendChild(script);
      });
      reader = await createReader({ nubroPage: page });
    } catch (error) {
      say('The reader could not start in this browser: ' + error, true);
      return;
    }
    timings.moduleMs = performance.now();
    containerBytes = reader._nubro_web_container_bytes();
    const fetched = await fetching;
    timings.containerMs = performance.now();
    if (fetched.bytes || fetched.total) {
      const wrong = checkSize(fetched.name, fetched.bytes ? fetched.bytes.length : fetched.total);
      if (wrong) fetched.problem = wrong;
    }
    issueName = fetched.name || address;
    issueProblem = fetched.problem || '';
    if (!issueProblem && fetched.total) {
      issueStream = new ArrivingIssue(fetched.url, fetched.total, fetched.first, fetched.chunks);
    } else {
      issueBytes = issueProblem ? null : fetched.bytes;
      if (issueBytes) {
        timings.containerTotalBytes = timings.containerFetchedBytes = issueBytes.length;
        if (!testMode) keepOffline([new Request(fetched.url, { credentials: 'same-origin' })]);
      }
    }
    if (!issueStream) progressBox.hidden = true;
    const problem = readSettings();
    if (testMode) {
      await runScript();
      return;
    }
    if (cardBox.checked && (issueBytes || issueStream) && !problem && !audio) soundHint.hidden = false;
    layout();
    if (issueProblem) say(issueProblem, true);
    await restart();
  }
  main();
})();
