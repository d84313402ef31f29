#!/bin/sh
# SPDX-License-Identifier: MIT
# fullscreen_test.sh BUILD_DIR RENDERER, under an X server without a window
# manager (xvfb-run): F11 asks for full screen, which nothing carries out, so
# the window keeps its 720 x 540; the picture must stay whole in it (the
# same pixels as before), not be drawn for the screen's size and cut off,
# and F11 again must leave it whole too.
set -eu
build=$1
renderer=$2
fail_label=$renderer
. "$(dirname "$0")/window_test_lib.sh"
need xdotool xdotool
for tool in import compare convert; do need "$tool" imagemagick; done
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" SDL_AUDIODRIVER=dummy

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = 0 ]; }
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'; }

"$build/nubro" --dir "$build" --scale 1 --renderer "$renderer" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for 'window=$(xdotool search --name "^NUBRO" 2>/dev/null | head -n 1); [ -n "$window" ]' 100 ||
    fail "no window titled NUBRO"
# Title picture B, faded in: lit, and two looks half a second apart agree.
lit() { awk -v m="$(convert "$work/$1.png" -colorspace Gray -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.05) }'; }
shot a
settled=0
for _ in $(seq 1 40); do
    sleep 0.5
    shot b
    if lit b && same a b; then settled=1; break; fi
    mv "$work/b.png" "$work/a.png"
done
[ "$settled" = 1 ] || fail "the title picture never showed and stood still"
[ "$(geometry)" = 720x540 ] || fail "the window is $(geometry), not 720x540"

xdotool key F11
sleep 1.5
[ "$(geometry)" = 720x540 ] || fail "the window changed to $(geometry): a window manager runs here?"
shot full
same a full || fail "after F11 the window no longer shows the whole picture"
xdotool key F11
sleep 1.5
shot back
same a back || fail "after F11 twice the window no longer shows the whole picture"
kill -TERM "$pid"
wait "$pid" || fail "the window ended with a fault"
pid=""
echo "fullscreen ($renderer): the picture stayed whole in the 720 x 540 window"
