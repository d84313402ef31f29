#!/bin/sh
# SPDX-License-Identifier: MIT
# hotkeys_test.sh BUILD_DIR, under an X server (xvfb-run): the reader in its
# window on the demo issue, with a settings file that names the screenshot
# and recording folders; xdotool presses Ctrl+F5, Ctrl+F6 and Ctrl+F7 as
# a person would, and the PNG, the WAV and the video must appear there, whole and of the right
# size and length, with the window's title and stderr saying where they went.
set -eu
build=$1
. "$(dirname "$0")/window_test_lib.sh"
need xdotool xdotool
need ffprobe ffmpeg

use_own_settings

now() { date +%s.%N; }
le16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }
le32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }

"$build/nubro" --dir "$build" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for 'window=$(xdotool search --name "^NUBRO" 2>/dev/null | head -n 1); [ -n "$window" ]' 100 ||
    fail "no window titled NUBRO"
xdotool mousemove --window "$window" 20 20 || true
sleep 1

# Ctrl+F5: a PNG of the frame on display, at its native size.
xdotool key ctrl+F5
wait_for '[ -n "$(ls "$work/shots" 2>/dev/null)" ]' 50 || fail "Ctrl+F5 saved no screenshot in the screenshots folder"
shot=$(ls "$work/shots"/*.png)
[ "$(od -An -tx1 -N8 "$shot" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$shot is not a PNG"
size="$(od -An -tu1 -j18 -N2 "$shot" | tr -s ' ' | sed 's/^ //') $(od -An -tu1 -j22 -N2 "$shot" | tr -s ' ' | sed 's/^ //')"
case "$size" in
    "2 128 1 224") ;;  # 640 x 480
    "2 208 1 144") ;;  # 720 x 400
    *) fail "the screenshot is not 640 x 480 or 720 x 400 (IHDR bytes $size)" ;;
esac
wait_for 'grep -q "saved to $shot" "$work/err.txt"' 20 || fail "no note on stderr that names $shot"
wait_for 'xdotool getwindowname "$window" | grep -qF "$shot"' 20 || fail "the title does not say where the screenshot went"

# Ctrl+F6 twice: a WAV of what the card played between the two presses.
xdotool key ctrl+F6
started=$(now)
wait_for 'xdotool getwindowname "$window" | grep -q "recording.* to $work/sound/nubro-"' 20 ||
    fail "the title does not say that the sound is being recorded"
sleep 2
xdotool key ctrl+F6
stopped=$(now)
wait_for '[ -n "$(ls "$work/sound"/*.wav 2>/dev/null)" ]' 50 || fail "Ctrl+F6 left no WAV in the recordings folder"
wav=$(ls "$work/sound"/*.wav)
[ "$(od -An -c -N4 "$wav" | tr -d ' ')" = RIFF ] || fail "$wav is no RIFF file"
[ "$(od -An -c -j8 -N8 "$wav" | tr -d ' ')" = WAVEfmt ] || fail "$wav is no WAVE file"
[ "$(le16 "$wav" 20)" = 1 ] && [ "$(le16 "$wav" 22)" = 1 ] && [ "$(le16 "$wav" 34)" = 8 ] ||
    fail "$wav is not 8-bit PCM mono"
rate=$(le32 "$wav" 24)
[ "$rate" = 16129 ] || fail "$wav has the rate $rate, not the card's 16129 Hz"
data=$(le32 "$wav" 40)
file_size=$(stat -c %s "$wav")
[ "$(le32 "$wav" 4)" = $((file_size - 8)) ] || fail "the RIFF size does not match the file"
[ $((44 + data + data % 2)) = "$file_size" ] || fail "the data size $data does not match the file of $file_size bytes"
# The card plays in real time: the recording is about as long as the time
# between the presses (less when a busy machine made the emulation skip).
awk -v d="$data" -v r="$rate" -v a="$started" -v b="$stopped" 'BEGIN {
    got = d / r; want = b - a
    printf "recorded %.2f s between presses %.2f s apart\n", got, want
    exit !(got > 0.4 * want && got < want + 0.5)
}' || fail "the recording's length does not match the time between the presses"
seconds=$(awk -v d="$data" -v r="$rate" 'BEGIN { printf "%.1f", d / r }')
wait_for 'grep -q "recorded $seconds s of sound to $wav" "$work/err.txt"' 20 || fail "no note of $seconds s recorded to $wav"

# Ctrl+F7 twice: a video of picture and sound between the two presses,
# which FFmpeg's own reader takes: a 4:3 picture and the sound at 48 kHz.
xdotool key ctrl+F7
started=$(now)
wait_for 'xdotool getwindowname "$window" | grep -q "recording a video to $work/sound/nubro-.*mkv"' 20 ||
    fail "the title does not say that a video is being recorded"
sleep 2
xdotool key ctrl+F7
stopped=$(now)
wait_for 'grep -q "s of video to $work/sound/nubro-" "$work/err.txt"' 100 || fail "no note of the video recorded"
video=$(ls "$work/sound"/*.mkv)
probe() { ffprobe -v error -select_streams "$1" -show_entries "$2" -of default=noprint_wrappers=1:nokey=1 "$video"; }
[ "$(probe v stream=display_aspect_ratio)" = "4:3" ] || fail "$video does not show at 4:3"
[ "$(probe a stream=sample_rate)" = 48000 ] || fail "$video has no sound track at 48 kHz"
awk -v d="$(probe v format=duration)" -v a="$started" -v b="$stopped" 'BEGIN {
    want = b - a
    printf "recorded a video of %.2f s between presses %.2f s apart\n", d, want
    exit !(d > 0.4 * want && d < want + 0.5)
}' || fail "the video's length does not match the time between the presses"

# None of these keys reached the PC: the title picture, which leaves at any
# key, is still on display, pixel for pixel as the headless host shows it
# once faded in. Space, any other key, does reach it.
"$build/nubro" --headless --dir "$build" --until 4 --screenshot 3.5="$work/title.png" 2>/dev/null || true
[ -s "$work/title.png" ] || fail "the headless host gave no picture to compare with"
shots_before=$(ls "$work/shots" | wc -l)
xdotool key ctrl+F5
wait_for '[ "$(ls "$work/shots" | wc -l)" -gt "$shots_before" ]' 50 || fail "the second Ctrl+F5 saved nothing"
again=$(ls "$work/shots"/*.png | sort | tail -n 1)
cmp -s "$work/title.png" "$again" || fail "the title picture is gone: Ctrl+F5, Ctrl+F6 or Ctrl+F7 reached the PC"
xdotool key space
sleep 2
xdotool key ctrl+F5
wait_for '[ "$(ls "$work/shots" | wc -l)" -gt $((shots_before + 1)) ]' 50 || fail "the third Ctrl+F5 saved nothing"
after=$(ls "$work/shots"/*.png | sort | tail -n 1)
if cmp -s "$work/title.png" "$after"; then fail "Space did not reach the PC: the title picture is still there"; fi

# A recording that is running when the window closes is finished, whole.
xdotool key ctrl+F6
wait_for '[ "$(grep -c "recording the sound card" "$work/err.txt")" = 2 ]' 20 || fail "the second recording did not start"
sleep 1
kill -TERM "$pid"
wait "$pid" || fail "the window ended with a fault"
pid=""
[ "$(ls "$work/sound"/*.wav | wc -l)" = 2 ] || fail "the recording running at the close was not kept"
last=$(ls "$work/sound"/*.wav | sort | tail -n 1)
[ $((44 + $(le32 "$last" 40) + $(le32 "$last" 40) % 2)) = "$(stat -c %s "$last")" ] || fail "$last is not whole"
leftover=$(find "$work/shots" "$work/sound" -type f ! -name 'nubro-*.png' ! -name 'nubro-*.wav' ! -name 'nubro-*.mkv')
[ -z "$leftover" ] || fail "files other than the screenshot and the recordings were left: $leftover"
echo "hotkeys: $shot ($size) and $wav (${seconds} s) as they should be"
