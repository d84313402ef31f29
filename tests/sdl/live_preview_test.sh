#!/bin/sh
# SPDX-License-Identifier: MIT
# live_preview_test.sh BUILD_DIR, under an X server (xvfb-run): the window
# reads a starter issue from its sources (--source) and goes straight to an
# article (--open); xdotool scrolls it as a person would, then the test
# edits the article. The window must show the changed text at the same
# scroll row: its Ctrl+F5 frame is compared with a headless run of the same
# keys (the window's key log) on the edited sources. An edit that breaks the
# text must say so in the title and on stderr and keep the last good issue.
set -eu
build=$1
. "$(dirname "$0")/window_test_lib.sh"
need xdotool xdotool
count() { grep -c "$1" "$work/err.txt" 2>/dev/null || true; }
shots() { ls "$work/shots" 2>/dev/null | wc -l; }

use_own_settings
export NUBRO_HOST_STATS=1
export NUBRO_KEY_LOG="$work/keys.txt"

"$build/nubro-pack" --new "$work/issue" 2>/dev/null || fail "nubro-pack --new failed"
article="$work/issue/articles/a1-1.txt"
# An article long enough to scroll: 80 numbered rows.
{
    echo "{1F}Article a1-1{}"
    i=1
    while [ "$i" -le 80 ]; do echo "Row $i of the first article"; i=$((i + 1)); done
} >"$article"
cp "$article" "$work/before.txt"

"$build/nubro" --source "$work/issue/manifest.toml" --open a1-1 >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
wait_for 'window=$(xdotool search --name "^NUBRO" 2>/dev/null | head -n 1); [ -n "$window" ]' 100 ||
    fail "no window titled NUBRO"
xdotool mousemove --window "$window" 20 20 || true
# The path to a1-1 runs at full speed; the article then fades in.
sleep 1.5
xdotool keydown Down
sleep 0.6
xdotool keyup Down
# The status line is drawn before each step, so after the last one its marker
# may stand one step behind; a key that moves nothing (A) draws it where the
# text is, as Ctrl (of Ctrl+F5, which reaches the PC) would do later.
sleep 0.2
xdotool keydown a
sleep 0.1
xdotool keyup a
sleep 0.5

# The edit: every row says something else now.
sed 's/of the first article/EDITED, the new text/' "$work/before.txt" >"$article.new"
mv "$article.new" "$article"
wait_for '[ "$(count "new issue")" -ge 1 ]' 100 || fail "the window did not take the edited article"
cp "$work/keys.txt" "$work/keys-at-edit.txt"
sleep 0.5
xdotool key ctrl+F5
wait_for '[ "$(shots)" -ge 1 ]' 50 || fail "Ctrl+F5 saved no screenshot"
edited_shot=$(ls "$work/shots"/*.png | sort | tail -n 1)

# The same keys, headless, on the edited sources and on the sources before.
last=$(tail -n 1 "$work/keys-at-edit.txt" | cut -d' ' -f1)
at=$(awk -v t="$last" 'BEGIN { printf "%.3f", t + 0.5 }')
until=$(awk -v t="$at" 'BEGIN { printf "%.3f", t + 0.1 }')
"$build/nubro" --headless --source "$work/issue/manifest.toml" --keys "$work/keys-at-edit.txt" --until "$until" \
    --screenshot "$at=$work/headless-edited.png" 2>/dev/null || true
[ -s "$work/headless-edited.png" ] || fail "the headless run gave no picture"
cmp -s "$work/headless-edited.png" "$edited_shot" ||
    fail "the window's frame after the edit is not the headless frame of the same keys on the edited issue"
cp "$article" "$work/edited.txt"
cp "$work/before.txt" "$article"
"$build/nubro" --headless --source "$work/issue/manifest.toml" --keys "$work/keys-at-edit.txt" --until "$until" \
    --screenshot "$at=$work/headless-before.png" 2>/dev/null || true
if cmp -s "$work/headless-before.png" "$edited_shot"; then fail "the edit does not show: the frame is the one before"; fi
# The window saw that too; put the edited text back.
wait_for '[ "$(count "new issue")" -ge 2 ]' 100 || fail "the window did not take the article back"
cp "$work/edited.txt" "$article"
wait_for '[ "$(count "new issue")" -ge 3 ]' 100 || fail "the window did not take the edited article again"
sleep 0.5

# A broken edit: the packer's message in the title and on stderr, the last good issue on screen.
printf 'A brace {Q that starts no mark\n' >>"$article"
wait_for 'grep -q "a1-1.txt.*line 82, column 9" "$work/err.txt"' 100 || fail "no packer's message on stderr"
wait_for 'xdotool getwindowname "$window" | grep -q "does not pack: articles.a1\[1\]"' 50 ||
    fail "the title does not say that the issue does not pack"
before=$(shots)
xdotool key ctrl+F5
wait_for '[ "$(shots)" -gt "$before" ]' 50 || fail "the second Ctrl+F5 saved nothing"
kept_shot=$(ls "$work/shots"/*.png | sort | tail -n 1)
cmp -s "$kept_shot" "$edited_shot" || fail "the last good issue is not on screen after the broken edit"

kill -TERM "$pid"
wait "$pid" || fail "the window ended with a fault"
pid=""
grep "new issue" "$work/err.txt" | sed 's/.*change_unix_ns=\([0-9]*\).*first_frame_unix_ns=\([0-9]*\)/\1 \2/' |
    awk '{ printf "live preview: change seen to changed frame %.1f ms\n", ($2 - $1) / 1e6 }'
echo "live preview: the edited article at the same scroll row, the broken edit kept out"
