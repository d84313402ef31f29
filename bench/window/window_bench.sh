#!/bin/bash
# window_bench.sh BUILD_DIR: the window host's figures, each beside its target.
# Starts an X server of its own (Xvfb) on a free display and stops it at the
# end; drives the window with xdotool as a person would; sound goes through
# SDL's disk driver, whose clock the buffer length sets off by a known amount.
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
    rm -rf "$work"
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
stat_field() { grep -o "$2=[^ ]*" "$1" | tail -n 1 | cut -d= -f2 | tr -d '"'; }
row() { printf '  %-44s %14s   target %s\n' "$1" "$2" "$3"; }

# Starts the reader in its window: start NAME [ENV=VALUE...]; sets $pid and $window.
start() {
    local name=$1
    shift
    env "$@" SDL_DISKAUDIOFILE="$work/$name.raw" "$build/nubro" --dir "$build" --scale 1 \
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
# window-addressed synthetic event is one SDL does not take).
focus() { xdotool windowfocus --sync "$window" >/dev/null 2>&1; }
keys() { focus; for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }

echo "window host under Xvfb :$display (renderer auto), $(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)"

# ---- exec to the first frame -------------------------------------------------------------
firsts=()
for i in 1 2 3 4 5; do
    begin_ns=$(date +%s%N)
    start "first$i"
    sleep 0.5
    stop "$pid"
    f=$(stat_field "$work/first$i.err" first_frame_unix_ns)
    [ -n "$f" ] && firsts+=($(( (f - begin_ns) / 1000 )))
done
median_first_us=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n "$(( (${#firsts[@]} + 1) / 2 ))p")
renderer=$(stat_field "$work/first1.err" renderer)
echo "  renderer chosen: $(grep -o 'renderer="[^"]*"' "$work/first1.err" | head -n 1)"
row "exec to the first frame (median of 5)" "$(awk "BEGIN {printf \"%.1f ms\", $median_first_us / 1000}")" "<= 50 ms"

# ---- audio: disk driver 1 % slow and 5 % fast, in the background --------------------------
# 48 kHz, one buffer every SDL_DISKAUDIODELAY=10 ms: 475 frames take 47,500
# a second (1 % slow), 504 take 50,400 (5 % fast).
start audio_slow NUBRO_AUDIO_FRAMES=475 SDL_DISKAUDIODELAY=10
slow_pid=$pid slow_window=$window
start audio_fast NUBRO_AUDIO_FRAMES=504 SDL_DISKAUDIODELAY=10
fast_pid=$pid fast_window=$window
audio_begin=$(date +%s%N)
for w in "$slow_window" "$fast_window"; do window=$w; keys space space; done

# ---- menu waiting for a key, with sound ----------------------------------------------------
start menu
keys space space Escape
sleep 3
t0=$(cpu_ticks "$pid")
sleep "$menu_s"
t1=$(cpu_ticks "$pid")
menu_rss=$(rss_kb "$pid")
stop "$pid"
row "menu waiting, ${menu_s} s: processor" "$(awk "BEGIN {printf \"%.2f %%\", 100 * ($t1 - $t0) / $ticks_per_s / $menu_s}")" "<= 1 % of a core"
row "menu waiting: resident" "$(( menu_rss / 1024 )) MB" "<= 40 MB"

# ---- arrow held in a long article (the test pages) --------------------------------------
start scroll
keys space space Escape Down Down Down Return Return
sleep 1
focus
xdotool keydown Down
sleep 1
t0=$(cpu_ticks "$pid")
half=$(( scroll_s / 2 ))
sleep "$half"
xdotool keyup Down
xdotool keydown Up
sleep $(( scroll_s - half ))
t1=$(cpu_ticks "$pid")
xdotool keyup Up
scroll_rss=$(hwm_kb "$pid")
stop "$pid"
row "arrow held scrolling, ${scroll_s} s: processor" "$(awk "BEGIN {printf \"%.1f %%\", 100 * ($t1 - $t0) / $ticks_per_s / $scroll_s}")" "<= 15 % of a core"
row "scrolling: latest frame after its retrace" "$(stat_field "$work/scroll.err" max_late_ms) ms" "<= 1.5 frame times (21 ms)"
row "scrolling: frames later than 1.5 frame times" "$(stat_field "$work/scroll.err" late_frames)" "0 on a quiet machine"
row "scrolling: frames shown" "$(stat_field "$work/scroll.err" frames)" "(about 70 a second while it moves)"
row "scrolling: peak resident" "$(( scroll_rss / 1024 )) MB" "(for comparison)"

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
    row "    queue, least and most" "$(stat_field "$err" min_fill_ms)-$(stat_field "$err" max_fill_ms) ms" "within 25-50 ms"
    row "    rate factor at the end" "$(stat_field "$err" factor)" "(about 1 / clock)"
done
