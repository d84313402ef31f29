#!/usr/bin/env python3
"""nubro-render against xmp and openmpt123: each renders the same modules
to a WAV file of the same audio length, as a whole process (start, load,
render, write, exit), timed as the median of several runs.

    render_vs_players.py NUBRO_RENDER MODULE_FOLDER [SECONDS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 7


def whole_process_s(command):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    render, folder = sys.argv[1], sys.argv[2]
    seconds = int(sys.argv[3]) if len(sys.argv) == 4 else 200
    modules = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".mod"))
    players = [p for p in ("xmp", "openmpt123") if shutil.which(p)]
    missing = {"xmp", "openmpt123"} - set(players)
    if missing:
        print("render_vs_players: not installed (scripts/install-deps --bench): " + ", ".join(sorted(missing)))
    print(f"Whole-process renders of {seconds} s of audio, median of {RUNS} runs "
          f"(nubro-render 16 kHz mono 8-bit; xmp 44.1 kHz and openmpt123 48 kHz stereo, their defaults)")
    ratios = []
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out.wav")
        for module in modules:
            ours = whole_process_s([render, module, "--seconds", str(seconds), "-o", out])
            theirs = {}
            if "xmp" in players:
                theirs["xmp"] = whole_process_s(["xmp", "-q", "-t", str(seconds), "-o", out, module])
            if "openmpt123" in players:
                theirs["openmpt123"] = whole_process_s(
                    ["openmpt123", "-q", "--batch", "--force", "--end-time", str(seconds), "-o", out, module])
            line = f"  {os.path.basename(module)}: nubro-render {ours * 1000:.1f} ms"
            for name, t in theirs.items():
                line += f", {name} {t * 1000:.1f} ms ({t / ours:.1f}x)"
            if theirs:
                fastest = min(theirs.values())
                ratios.append(fastest / ours)
                line += f"; {fastest / ours:.1f}x the faster"
            print(line)
    if ratios:
        print(f"nubro-render against the faster player: {min(ratios):.1f}x to {max(ratios):.1f}x "
              f"(median {statistics.median(ratios):.1f}x); target >= 5x")


if __name__ == "__main__":
    main()
