#!/bin/bash
# SPDX-License-Identifier: MIT
# window_bench.sh BUILD_DIR: the window host's figures, each beside its target.
# Starts an X server of its own (Xvfb) on a free display and stops it at the
# end; drives the window with xdotool as a person would; sound goes through
# SDL's disk driver, whose clock the buffer length sets off by a known amount,
# into /dev/null (writing a file is that stand-in's own cost, not the reader's).
#   BENCH_MENU_S   seconds the menu waits for a key (default 30)
#   BENCH_SCROLL_S seconds an arrow is held in a long article (default 10)
#   BENCH_AUDIO_S  seconds of each audio run, 1 % slow and 5 % fast (default 600)
set -u
build=$(cd "${1:?usage: window_bench.sh BUILD_DIR}" && pwd)
menu_s=${BENCH_MENU_S:-30}
scroll_s=${BENCH_SCROLL_S:-10}
audio_s=${BENCH_AUDIO_S:-600}
work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${BENCH_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

# A display number nobody uses.
display=""
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "window_bench: no free X display between :90 and :190"; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export HOME="$work" XDG_CONFIG_HOME="$work/config" NUBRO_HOST_STATS=1 SDL_AUDIODRIVER=disk

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
hwm_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
stat_field() { grep -oE "(^| )$2=[^ ]*" "$1" | tail -n 1 | cut -d= -f2 | tr -d '"'; }
row() { printf '  %-44s %14s   target %s\n' "$1" "$2" "$3"; }

# Starts the reader in its window: start NAME [ENV=VALUE...]; sets $pid and $window.
start() {
    local name=$1
    shift
    env "$@" SDL_DISKAUDIOFILE=/dev/null "$build/nubro" --dir "$build" --scale 1 "${extra_args[@]}" \
        >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    pids+=("$pid")
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --pid "$pid" --name '^NUBRO' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "window_bench: no window for $name"; sed 's/^/  /' "$work/$name.err"; exit 1; }
}
stop() {
    kill -TERM "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
# Keys as a person types them: to the focused window, through XTEST (a
# window-addressed synthetic event is one SDL does not take), each held a
# tenth of a second (a press and release in the same instant is shorter
# than any finger, and shorter than the program looks at the keyboard).
focus() { xdotool windowfocus --sync "$window" >/dev/null 2>&1; }
tap() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
# keys GAP KEY...: GAP seconds after each key (a new screen fades in first).
keys() {
    local gap=$1
    shift
    focus
    for k in "$@"; do tap "$k"; sleep "$gap"; done
}
# Through both title pictures and the introduction to the main menu.
to_menu() { sleep 2; keys 3 space space Escape; }

echo "window host under Xvfb :$display (renderer auto), $(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)"

# ---- exec to the first frame -------------------------------------------------------------
# Started bare and left alone for half a second: no xdotool looking for the
# window meanwhile, whose processes would compete with the start they time.
extra_args=()
firsts=()
for i in 1 2 3 4 5 6 7 8 9; do
    begin_ns=$(date +%s%N)
    SDL_DISKAUDIOFILE=/dev/null "$build/nubro" --dir "$build" --scale 1 >"$work/first$i.out" 2>"$work/first$i.err" &
    pid=$!
    pids+=("$pid")
    sleep 0.5
    stop "$pid"
    f=$(stat_field "$work/first$i.err" first_frame_unix_ns)
    [ -n "$f" ] && firsts+=($(( (f - begin_ns) / 1000 )))
done
median_first_us=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n "$(( (${#firsts[@]} + 1) / 2 ))p")
renderer=$(stat_field "$work/first1.err" renderer)
echo "  renderer chosen: $(grep -o 'renderer="[^"]*"' "$work/first1.err" | head -n 1)"
sorted_first_us=($(printf '%s\n' "${firsts[@]}" | sort -n))
row "exec to the first frame (median of 9)" "$(awk "BEGIN {printf \"%.1f ms\", $median_first_us / 1000}")" "<= 50 ms"
row "  fastest and slowest" "$(awk "BEGIN {printf \"%.0f-%.0f ms\", ${sorted_first_us[0]} / 1000, ${sorted_first_us[-1]} / 1000}")" "(for comparison)"

# ---- menu waiting for a key, with sound ----------------------------------------------------
start menu NUBRO_WINDOW_SHOT="14=$build/window_bench_menu.png"
to_menu
sleep 3
t0=$(cpu_ticks "$pid")
sleep "$menu_s"
t1=$(cpu_ticks "$pid")
menu_rss=$(rss_kb "$pid")
stop "$pid"
row "menu waiting, ${menu_s} s: processor" "$(awk "BEGIN {printf \"%.2f %%\", 100 * ($t1 - $t0) / $ticks_per_s / $menu_s}")" "<= 1 % of a core"
row "menu waiting: resident" "$(( menu_rss / 1024 )) MB" "<= 40 MB"
echo "  the menu as it waited: $build/window_bench_menu.png"

# ---- arrow held in a long article (the test pages) --------------------------------------
# scroll_run KEYS_BEFORE KEYS_AFTER: into the test pages, Down held for half
# of scroll_s and Up for the rest; the processor time of those seconds in $t0
# and $t1. The keys (xdotool's, may be empty) come just before and after.
half=$(( scroll_s / 2 ))
scroll_run() {
    to_menu
    keys 0.5 Down Down Down
    keys 3 Return Return
    focus
    [ -n "$1" ] && xdotool key "$1"
    xdotool keydown Down
    sleep 1
    t0=$(cpu_ticks "$pid")
    sleep "$half"
    xdotool keyup Down
    xdotool keydown Up
    sleep $(( scroll_s - half ))
    t1=$(cpu_ticks "$pid")
    xdotool keyup Up
    [ -n "$2" ] && xdotool key "$2"
    return 0
}
start scroll NUBRO_WINDOW_SHOT="22=$build/window_bench_scroll.png"
scroll_run "" ""
scroll_rss=$(hwm_kb "$pid")
stop "$pid"
row "arrow held scrolling, ${scroll_s} s: processor" "$(awk "BEGIN {printf \"%.1f %%\", 100 * ($t1 - $t0) / $ticks_per_s / $scroll_s}")" "<= 15 % of a core"
row "scrolling: latest frame after its retrace" "$(stat_field "$work/scroll.err" max_late_ms) ms" "<= 1.5 frame times (21 ms)"
row "scrolling: frames later than 1.5 frame times" "$(stat_field "$work/scroll.err" late_frames)" "0 on a quiet machine"
row "scrolling: frames shown" "$(stat_field "$work/scroll.err" frames)" "(about 70 a second while it moves)"
row "scrolling: peak resident" "$(( scroll_rss / 1024 )) MB" "(for comparison)"
echo "  the article while it scrolled: $build/window_bench_scroll.png"

# ---- the same while Ctrl+F7 records a video --------------------------------------------
extra_args=(--recording-dir "$work/recordings")
start recording
scroll_run ctrl+F7 ctrl+F7
for _ in $(seq 100); do grep -q "of video to" "$work/recording.err" && break; sleep 0.1; done
stop "$pid"
extra_args=()
row "scrolling while recording a video: processor" "$(awk "BEGIN {printf \"%.1f %%\", 100 * ($t1 - $t0) / $ticks_per_s / $scroll_s}")" "(the encoder's threads included)"
row "  frames later than 1.5 frame times" "$(stat_field "$work/recording.err" late_frames)" "0 on a quiet machine"
echo "  $(grep -o 'recorded .* of video to .*' "$work/recording.err" | tail -n 1)"

# ---- audio: disk driver 1 % slow and 5 % fast, side by side --------------------------------
# The disk driver takes one buffer every SDL_DISKAUDIODELAY=21 ms, plus
# what its loop costs on this machine: a short run with 1024 frames (48 kHz
# nominal) measures the real period, and the buffer lengths for 1 % slow
# and 5 % fast follow from it.
start calibrate NUBRO_AUDIO_FRAMES=1024 SDL_DISKAUDIODELAY=21
calibrate_begin=$(date +%s%N)
sleep 6
stop "$pid"
calibrate_s=$(awk "BEGIN {print ($(date +%s%N) - $calibrate_begin) / 1e9}")
period_s=$(awk "BEGIN {print 1024 * $calibrate_s / $(stat_field "$work/calibrate.err" pulled)}")
slow_frames=$(awk "BEGIN {printf \"%d\", 0.99 * 48000 * $period_s + 0.5}")
fast_frames=$(awk "BEGIN {printf \"%d\", 1.05 * 48000 * $period_s + 0.5}")
echo "  disk driver: one buffer every $(awk "BEGIN {printf \"%.2f\", 1000 * $period_s}") ms; $slow_frames frames for 1 % slow, $fast_frames for 5 % fast"
start audio_slow NUBRO_AUDIO_FRAMES="$slow_frames" SDL_DISKAUDIODELAY=21
slow_pid=$pid
start audio_fast NUBRO_AUDIO_FRAMES="$fast_frames" SDL_DISKAUDIODELAY=21
fast_pid=$pid
audio_begin=$(date +%s%N)
# Both wait at the title picture with the music playing; they get no keys.

# ---- audio results ---------------------------------------------------------------------------
left=$(( audio_s - ($(date +%s%N) - audio_begin) / 1000000000 ))
[ "$left" -gt 0 ] && sleep "$left"
elapsed_s=$(awk "BEGIN {print ($(date +%s%N) - $audio_begin) / 1e9}")
stop "$slow_pid"
stop "$fast_pid"
for name in audio_slow audio_fast; do
    err="$work/$name.err"
    pulled=$(stat_field "$err" pulled)
    rate=$(stat_field "$err" device_rate_hz)
    speed=$(awk "BEGIN {printf \"%+.1f %%\", 100 * ($pulled / $elapsed_s / $rate - 1)}")
    echo "  audio, ${audio_s} s, device clock measured ${speed} (${name#audio_}):"
    row "    underruns after the start" "$(stat_field "$err" underruns)" "0"
    row "    samples dropped" "$(stat_field "$err" dropped)" "0"
    row "    samples repeated (none by design)" "0" "0"
    row "    delay (queue + device buffer), least, most" "$(stat_field "$err" min_fill_ms)-$(stat_field "$err" max_fill_ms) ms" "within 25-50 ms"
    row "    rate factor at the end" "$(stat_field "$err" factor)" "(about 1 / clock)"
done
