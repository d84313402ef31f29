// SPDX-License-Identifier: MIT
// The page around the reader: loads the WebAssembly module and a container,
// draws the frames it makes, takes the keyboard, plays its sound card, and
// in its test mode (?headless) runs a key script on the virtual clock and
// hands back what the headless host would write.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('picture');
  const screenBox = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const soundHint = document.getElementById('sound-hint');
  const songSelect = document.getElementById('song');
  const cardBox = document.getElementById('card');
  const squareBox = document.getElementById('square');
  const context = canvas.getContext('2d', { alpha: false });
  const frameCanvas = document.createElement('canvas');
  const frameContext = frameCanvas.getContext('2d', { alpha: false });

  const settings = {
    commandTail: query.has('nosb') ? 'nosb' : (query.get('arg') || ''),
    card: query.get('card') !== 'off',
    song: Math.min(4, Math.max(1, parseInt(query.get('song') || '1', 10) || 1)),
    square: query.has('square'),
  };
  songSelect.value = String(settings.song);
  cardBox.checked = settings.card;
  squareBox.checked = settings.square;

  let reader = null;         // the module
  let containerBytes = 0;    // the size every container has
  let running = null;        // promise of the run in progress
  let ended = false;
  let issueName = 'NUBRO.EXE'; // for the page's lines
  let issueBytes = null;     // Uint8Array of the container, null when there is none
  let issueProblem = '';     // why there is none
  let frameSize = { width: 720, height: 400 };
  let frameImage = null;
  const pressed = new Set(); // codes the PC keyboard took
  const swallowed = new Set(); // hotkeys whose release the PC must not see
  // Page times (ms since the page was opened) and the reader's own virtual
  // time at its first picture, for the benchmark.
  const timings = { moduleMs: null, containerMs: null, firstFrameMs: null, firstPictureMs: null, firstPictureVirtualMs: null };
  window.nubroTimings = timings;
  // For the tests, which read the picture back from the canvas.
  window.nubroFrameSize = () => frameSize;

  function say(text, isError) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', !!isError);
  }
  // Whatever goes wrong shows under the picture, not only in the console.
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
      const now = performance.now();
      if (timings.firstFrameMs === null) timings.firstFrameMs = now;
      if (timings.firstPictureMs === null && width === 640 && !allBlack(rgba)) {
        timings.firstPictureMs = now;
        timings.firstPictureVirtualMs = virtualMs;
      }
    },
    console(text) {
      if (!query.has('headless')) console.log('NUBRO: ' + text);
    },
    warning(text) {
      console.warn('nubro: ' + text);
      if (!query.has('headless')) say('The PC says: ' + text, true);
    },
  };

  function allBlack(rgba) {
    for (let i = 0; i < rgba.length; i += 4) {
      if (rgba[i] | rgba[i + 1] | rgba[i + 2]) return false;
    }
    return true;
  }

  // ---- The picture ------------------------------------------------------------
  // As the window does it: 4:3 by default (720 x 540 at scale 1), square
  // pixels on request, the largest integer scale that fits; in full screen
  // the largest picture that fits. The frame goes first to a whole multiple
  // of its size with sharp pixels, then smoothly to its place, so that a
  // stretch that is not whole stays crisp without uneven lines.
  function layout() {
    const full = document.fullscreenElement === screenBox;
    const areaWidth = full ? innerWidth : Math.max(320, document.documentElement.clientWidth - 16);
    const areaHeight = full ? innerHeight : Math.max(240, innerHeight - 150);
    const base = settings.square ? frameSize : { width: 720, height: 540 };
    let width, height;
    const scale = Math.floor(Math.min(areaWidth / base.width, areaHeight / base.height));
    if (full) {
      const fit = Math.min(areaWidth / base.width, areaHeight / base.height);
      const wholeFit = settings.square && scale >= 1 ? scale : fit;
      width = Math.floor(base.width * wholeFit);
      height = Math.floor(base.height * wholeFit);
    } else {
      width = base.width * Math.max(1, scale);
      height = base.height * Math.max(1, scale);
    }
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    const ratio = window.devicePixelRatio || 1;
    const mx = Math.max(1, Math.ceil(width * ratio / frameSize.width));
    const my = Math.max(1, Math.ceil(height * ratio / frameSize.height));
    if (canvas.width !== frameSize.width * mx || canvas.height !== frameSize.height * my) {
      canvas.width = frameSize.width * mx;
      canvas.height = frameSize.height * my;
    }
    const exact = width * ratio === canvas.width && height * ratio === canvas.height;
    canvas.classList.toggle('pixelated', exact || settings.square);
    draw();
  }

  function draw() {
    if (!frameImage) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(frameCanvas, 0, 0, canvas.width, canvas.height);
  }

  addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  squareBox.addEventListener('change', () => { settings.square = squareBox.checked; layout(); canvas.focus(); });

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (screenBox.requestFullscreen) {
      screenBox.requestFullscreen().catch(() => say('The browser did not allow full screen.', true));
    }
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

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
    return reader._nubro_web_key(keyBuffer, down ? 1 : 0) === 1;
  }

  canvas.addEventListener('keydown', (event) => {
    startSound();
    const code = event.code;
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
    if (reader) reader._nubro_web_release_keys();
  });
  canvas.addEventListener('pointerdown', () => { startSound(); canvas.focus(); });

  // The on-screen keys: held as long as the finger or the button stays down.
  for (const button of document.querySelectorAll('#touch-keys button')) {
    const code = button.dataset.code;
    let down = false;
    const release = () => {
      if (down) key(code, false);
      down = false;
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      startSound();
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
  }

  // ---- Sound ----------------------------------------------------------------------
  // Browsers let a page make sound only after a click or a key; until then
  // the hint shows. The frames come from the reader's audio path, pulled as
  // fast as the output takes them.
  let audio = null;
  let pullBuffer = 0;
  const kPullMax = 8192;
  const kPrefillFrames = 2048;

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
  soundHint.addEventListener('pointerdown', () => { startSound(); canvas.focus(); });
  document.addEventListener('keydown', () => startSound(), { capture: true });

  // ---- Containers -------------------------------------------------------------------
  function checkSize(name, size) {
    if (size === containerBytes) return null;
    return name + ' is ' + size.toLocaleString('en') + ' bytes, but a NUBRO.EXE magazine is ' +
      containerBytes.toLocaleString('en') + ' bytes: this file is not one.';
  }

  async function fetchIssue(address) {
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
    let response;
    try {
      response = await fetch(url, { credentials: 'same-origin' });
    } catch (error) {
      return { name, problem: 'Could not fetch ' + url.pathname + ' (' + error.message + ').' };
    }
    if (!response.ok) return { name, problem: 'There is no ' + name + ' at ' + url.pathname + ' (' + response.status + ').' };
    // Checked for its size once the reader says what the size is.
    return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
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

  async function stopRun() {
    if (!running) return;
    reader._nubro_web_stop();
    await running;
  }

  let generation = 0; // of the runs: a newer restart makes an older one's end go unnoticed

  async function restart() {
    const mine = ++generation;
    await stopRun();
    if (mine !== generation) return;
    ended = false;
    setContainer(issueBytes);
    if (issueBytes) say('');
    const run = reader.ccall('nubro_web_run', 'number', ['string', 'number', 'number'],
      [settings.commandTail, settings.card ? 1 : 0, settings.song], { async: true });
    running = run;
    const status = await run;
    if (mine !== generation) return;
    running = null;
    ended = true;
    soundHint.hidden = true;
    if (!issueBytes) {
      say((issueProblem || 'There is no NUBRO.EXE beside this page.') +
        ' The reader says so on its screen. Open a NUBRO.EXE with "Open your own NUBRO.EXE", or drop it onto the picture.', true);
    } else if (!statusLine.classList.contains('error')) {
      say(issueName + ' has ended' + (status ? ' (exit code ' + status + ')' : '') +
        '. Press Enter, or "Start again", to read it once more.');
    }
  }

  async function openFile(file) {
    if (!reader) return;
    const wrong = checkSize(file.name, file.size);
    if (wrong) {
      say(wrong + ' Open another.', true);
      return;
    }
    say('Reading ' + file.name + ' ...');
    const bytes = new Uint8Array(await file.arrayBuffer());
    issueName = file.name;
    issueBytes = bytes;
    issueProblem = '';
    canvas.focus();
    restart();
  }

  document.getElementById('open-file').addEventListener('change', (event) => {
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
  document.getElementById('restart').addEventListener('click', () => { canvas.focus(); restart(); });
  songSelect.addEventListener('change', () => { settings.song = parseInt(songSelect.value, 10); canvas.focus(); restart(); });
  cardBox.addEventListener('change', () => { settings.card = cardBox.checked; canvas.focus(); restart(); });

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
      ['string', 'number', 'number', 'string', 'string', 'string', 'number'],
      [settings.commandTail, settings.card ? 1 : 0, settings.song, query.get('keys') || '',
        query.get('until') || '', query.get('shots') || '', query.has('trace') ? 1 : 0], { async: true });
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
    say('Loading the reader ...');
    layout();
    // The container comes while the module compiles.
    const address = query.get('issue') || 'NUBRO.EXE';
    const fetching = fetchIssue(address);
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
    if (fetched.bytes) {
      const wrong = checkSize(fetched.name, fetched.bytes.length);
      if (wrong) {
        fetched.problem = wrong;
        fetched.bytes = null;
      }
    }
    issueName = fetched.name || address;
    issueBytes = fetched.bytes || null;
    issueProblem = fetched.problem || '';
    if (query.has('headless')) {
      await runScript();
      return;
    }
    if (settings.card && issueBytes) soundHint.hidden = false;
    canvas.focus();
    if (issueProblem) say(issueProblem, true);
    await restart();
  }
  main();
})();
