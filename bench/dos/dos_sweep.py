#!/usr/bin/env python3
"""The DOS build at period speeds: the packed demo issue in DOSBox 0.74 with
core=normal, cputype=386 and cycles=fixed N, for N from 2,250 to 6,000
(about a 386SX-16 to a 386DX-33). For each N:

- music gaps per minute: a minute of the card's sound, captured by DOSBox
  (Ctrl+F6) while title picture B waits for its key, searched for runs of
  digital silence of 0.5 ms or more after the music has begun; the same
  minute of nubro-render's song 1 has runs of its own (quiet passages),
  which are counted too and taken off;
- scroll time: Down held for 1.5 s in the introductory article (the reader
  mode's pace, one scan line a pass), measured by how far the status line's
  marker went, as time per scan line against the fastest run of the sweep;
  and the closing text's run, from the Esc in the main menu to the
  program's end (automatic mode, 1,630 scan lines).

    dos_sweep.py BUILD_DIR [CYCLES ...]
"""
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

DEFAULT_CYCLES = [2250, 3000, 3500, 4000, 4500, 5000, 6000]
MUSIC_S = 60
GAP_MS = 0.5


def tool(*command, timeout=15, env=None):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=env)


CARD_RATE_HZ = 1_000_000 / 62  # time constant C2h
HOLD_S = 1.5
INTRO_ROWS = 76


def marker_lines(path):
    """Scan lines the introductory article has scrolled, from the marker in
    its status line: the star (white) stands in column MarkerColumn + 2, and
    MarkerColumn - 2 = (TopRow x 71 + ScanLine x 4) / (R - 23)."""
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4]
    if width != 640 or height != 400:
        return None
    white_cells = set()
    for y in range(388, 396):
        for x in range(width):
            r, g, b = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
            if r > 240 and g > 240 and b > 240:
                white_cells.add(x // 8)
    if not white_cells:
        return None
    star = sorted(white_cells)[len(white_cells) // 2]
    q = star - 4
    # From the start position (0, 2): each column of the bar is (R - 23) / 71 rows.
    return q * (INTRO_ROWS - 23) * 16 / 71 - 2


def silences(values, rate_hz, silence_value, start, seconds):
    """Runs of silence_value of GAP_MS or more in `seconds` from `start`: (first index, length)."""
    least = max(1, int(rate_hz * GAP_MS / 1000))
    runs = []
    run_start = None
    stop = min(len(values), start + int(seconds * rate_hz))
    for i in range(start, stop):
        if values[i] == silence_value:
            if run_start is None:
                run_start = i
        else:
            if run_start is not None and i - run_start >= least:
                runs.append((run_start, i - run_start))
            run_start = None
    return runs


def song_start(values, silence_value):
    return next((i for i, v in enumerate(values) if v != silence_value), 0)


def render_song(build):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "song1.wav")
        subprocess.run([os.path.join(build, "nubro-render"), "--container", os.path.join(build, "NUBRO.EXE"),
                        "--song", "1", "--seconds", str(MUSIC_S + 10), "-o", out], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(out, "rb") as w:
            return w.readframes(w.getnframes())


def gaps_in_capture(path, song):
    """Silences of the capture that the song does not have there: the card
    waiting for its next block. Each one found shifts the song's place in
    the capture by its length; returns their count and the longest in ms."""
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        channels = w.getnchannels()
        frames = w.readframes(w.getnframes())
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)[::channels]
    first = song_start(values, 0)
    song_first = song_start(song, 0x80)
    delay_s = 0.0
    gaps = []
    slack = int(CARD_RATE_HZ * 0.003)
    for run_start, length in silences(values, rate, 0, first, MUSIC_S):
        at_s = (run_start - first) / rate - delay_s
        length_s = length / rate
        n = song_first + int(at_s * CARD_RATE_HZ)
        need = max(1, int(length_s * CARD_RATE_HZ * 0.5))
        window = song[max(0, n - slack):n + int(length_s * CARD_RATE_HZ) + slack]
        best = run = 0
        for v in window:
            run = run + 1 if v == 0x80 else 0
            best = max(best, run)
        if best < need:
            gaps.append(length_s * 1000)
            delay_s += length_s
    return len(gaps), max(gaps, default=0.0)


def run_one(build, cycles, folder):
    drive = os.path.join(folder, "c")
    captures = os.path.join(folder, "captures")
    os.makedirs(drive)
    os.makedirs(captures)
    shutil.copy(os.path.join(build, "NUBRO.EXE"), drive)
    conf = os.path.join(folder, "dosbox.conf")
    with open(conf, "w") as f:
        f.write("[sdl]\nfullscreen=false\noutput=surface\nautolock=false\nwaitonerror=false\n"
                f"[dosbox]\nmachine=svga_s3\nmemsize=16\ncaptures={captures}\n"
                f"[cpu]\ncore=normal\ncputype=386\ncycles=fixed {cycles}\n"
                "[mixer]\nnosound=false\nrate=44100\n"
                "[sblaster]\nsbtype=sb16\nsbbase=220\nirq=7\ndma=1\nhdma=5\noplmode=none\n"
                "[speaker]\npcspeaker=false\n[dos]\nxms=true\nems=false\numb=false\n"
                f"[autoexec]\nmount c \"{drive}\"\nc:\npause\nNUBRO.EXE\nexit\n")
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        c = os.read(read_end, 1)
        if not c:
            break
        number += c
    os.close(read_end)
    env = dict(os.environ, DISPLAY=":" + number.decode().strip(), SDL_AUDIODRIVER="dummy", HOME=folder)
    dosbox = subprocess.Popen(["dosbox", "-conf", conf], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        window = None
        for _ in range(12):
            try:
                found = tool("xdotool", "search", "--sync", "--class", "dosbox", timeout=10, env=env).stdout.split()
            except subprocess.TimeoutExpired:
                found = []
            if found:
                window = found[0]
                break
            if dosbox.poll() is not None:
                break
        if window is None:
            return None, 0.0, None
        tool("xdotool", "windowfocus", "--sync", window, env=env)

        def key(name):
            tool("xdotool", "key", "--delay", "60", name, env=env)

        time.sleep(2)
        key("ctrl+F6")  # the capture first, so that it holds the song from its start
        time.sleep(0.5)
        key("space")  # PAUSE: the program starts, the music with it
        time.sleep(MUSIC_S + 3)
        key("ctrl+F6")
        for name in ("space", "space"):
            time.sleep(4)
            key(name)
        # The introductory article: Down held for HOLD_S once it has faded in;
        # how far it went shows in the status line's marker.
        time.sleep(5)
        tool("xdotool", "keydown", "Down", env=env)
        time.sleep(HOLD_S)
        tool("xdotool", "keyup", "Down", env=env)
        time.sleep(1)
        frame = os.path.join(folder, "held.ppm")
        tool("import", "-window", window, "-depth", "8", "ppm:" + frame, env=env)
        scrolled = marker_lines(frame)
        key("Escape")
        time.sleep(6)  # the main menu fades in
        key("Escape")
        started = time.monotonic()
        dosbox.wait(timeout=300)
        closing_s = time.monotonic() - started
    finally:
        if dosbox.poll() is None:
            dosbox.kill()
        xvfb.kill()
    waves = [os.path.join(captures, f) for f in os.listdir(captures) if f.endswith(".wav")]
    return waves[0] if waves else None, closing_s, scrolled


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    cycles_list = [int(c) for c in sys.argv[2:]] or DEFAULT_CYCLES
    for t in ("Xvfb", "dosbox", "xdotool"):
        if not shutil.which(t):
            print(f"dos_sweep: {t} is not installed (scripts/install-deps); sweep left out")
            return
    song = render_song(build)
    print(f"DOSBox sweep (core=normal, cputype=386, cycles=fixed N): {MUSIC_S} s of music while title picture B "
          f"waits, then the closing text")
    # The runs go side by side, each DOSBox on an X screen of its own: a
    # fixed cycle count is kept against the wall clock whatever runs beside.
    with tempfile.TemporaryDirectory() as work:
        def one(cycles):
            folder = os.path.join(work, str(cycles))
            os.makedirs(folder)
            return run_one(build, cycles, folder)

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = dict(zip(cycles_list, pool.map(one, cycles_list)))
        ran = [r[1] for r in results.values() if r[1] > 0]
        fastest = min(ran) if ran else 1.0
        farthest = max([r[2] for r in results.values() if r[2]], default=None)
        for cycles, (capture, closing_s, scrolled) in results.items():
            if capture is None and closing_s == 0:
                print(f"  cycles {cycles:5d}: DOSBox did not start")
                continue
            if capture is None:
                gaps = "no capture"
            else:
                count, longest_ms = gaps_in_capture(capture, song)
                gaps = f"{count} music gaps per minute" + (f" (longest {longest_ms:.1f} ms)" if count else "")
            held = "scrolling not seen" if not scrolled or not farthest else \
                f"Down held {HOLD_S} s: {scrolled:.0f} scan lines, {farthest / scrolled:.2f} x the fastest's time"
            print(f"  cycles {cycles:5d}: {gaps}; {held}; closing text {closing_s:.1f} s, "
                  f"{closing_s / fastest:.2f} x the fastest")
    print("targets: 0 gaps at 3,000 cycles; scrolling within 1.3 x the fastest at 4,500 cycles")


if __name__ == "__main__":
    main()
