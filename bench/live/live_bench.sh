#!/bin/bash
# SPDX-License-Identifier: MIT
# live_bench.sh BUILD_DIR: the live preview's time from a file's write to the
# changed frame in the window, beside its target of 0.5 s. Starts an X server
# of its own (Xvfb) on a free display; the window reads a copy of the demo
# issue's sources (--source) from an article (--open a1-1, scrolled a little
# with xdotool), and the bench edits that article BENCH_EDITS times (default
# 10), each time taking the wall clock just before the write and the window's
# own report of the first frame shown on the new issue (NUBRO_HOST_STATS).
set -u
build=$(cd "${1:?usage: live_bench.sh BUILD_DIR}" && pwd)
edits=${BENCH_EDITS:-10}
work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "live_bench: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
display=""
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "live_bench: no free X display between :90 and :190"; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export HOME="$work" XDG_CONFIG_HOME="$work/config" NUBRO_HOST_STATS=1 SDL_AUDIODRIVER=dummy

cp -r "$build/magazine" "$work/issue"
article="$work/issue/articles/a1-1.txt"
cp "$article" "$work/original.txt"
"$build/nubro" --source "$work/issue/issue.toml" --open a1-1 --scale 1 >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --name '^NUBRO' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "${window:-}" ] || { echo "live_bench: no window"; exit 1; }
sleep 1.5
xdotool keydown Down; sleep 0.5; xdotool keyup Down
sleep 0.5

latencies=()
for k in $(seq "$edits"); do
    # The same length, so the text keeps its rows: "handful" becomes "hand001", ...
    sed "s/handful/hand$(printf %03d "$k")/" "$work/original.txt" >"$work/next.txt"
    t0=$(date +%s%N)
    cat "$work/next.txt" >"$article"
    for _ in $(seq 100); do
        [ "$(grep -c 'new issue' "$work/err.txt")" -ge "$k" ] && break
        sleep 0.05
    done
    line=$(grep 'new issue' "$work/err.txt" | sed -n "${k}p")
    [ -n "$line" ] || { echo "live_bench: edit $k was not taken"; exit 1; }
    frame=$(echo "$line" | grep -oE 'first_frame_unix_ns=[0-9]+' | cut -d= -f2)
    latencies+=("$(( (frame - t0) / 1000 ))")
    echo "$line" | grep -oE 'pack_ms=[0-9.]+|replay_ms=[0-9.]+|replayed_s=[0-9.]+' | tr '\n' ' ' >>"$work/parts.txt"
    echo >>"$work/parts.txt"
    sleep 0.3
done
sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
worst=$(echo "$sorted" | tail -n 1)
echo "live preview (window, the demo issue's sources, $edits edits of an article):"
printf '  %-44s %14s   target %s\n' "file's write to the changed frame, median" "$(awk -v u="$median" 'BEGIN{printf "%.1f ms", u/1000}')" "<= 500 ms"
printf '  %-44s %14s   target %s\n' "file's write to the changed frame, worst" "$(awk -v u="$worst" 'BEGIN{printf "%.1f ms", u/1000}')" "<= 500 ms"
awk '{ for (i = 1; i <= NF; ++i) { split($i, f, "="); s[f[1]] += f[2]; n[f[1]]++ } }
     END { printf "  of which, on average: pack %.1f ms, replay of %.1f s of the visit %.1f ms\n",
           s["pack_ms"] / n["pack_ms"], s["replayed_s"] / n["replayed_s"], s["replay_ms"] / n["replay_ms"] }' "$work/parts.txt"
