#!/bin/sh
# SPDX-License-Identifier: MIT
# install_test.sh BUILD_DIR VERSION: installs the build tree into a temporary
# DESTDIR under the prefix /usr/local and checks what landed where, then runs
# the installed reader from a folder without NUBRO.EXE.
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
root="$work/stage/usr/local"

for file in bin/nubro bin/nubro-pack bin/nubro-unpack bin/nubro-render; do
    [ -x "$root/$file" ] || fail "$file is not installed as a program"
done
for file in share/nubro/NUBRO.EXE share/doc/nubro/README.md share/doc/nubro/authors-guide.md \
    share/applications/nubro.desktop share/icons/hicolor/48x48/apps/nubro.png \
    share/icons/hicolor/128x128/apps/nubro.png share/icons/hicolor/256x256/apps/nubro.png \
    share/man/man1/nubro.1.gz share/man/man1/nubro-pack.1.gz share/man/man1/nubro-unpack.1.gz \
    share/man/man1/nubro-render.1.gz; do
    [ -f "$root/$file" ] || fail "$file is not installed"
done
[ "$(stat -c %s "$root/share/nubro/NUBRO.EXE")" = 4770422 ] || fail "the installed demo issue is not 4,770,422 bytes"
cmp -s "$root/share/nubro/NUBRO.EXE" "$build/NUBRO.EXE" || fail "the installed demo issue differs from the build's"

# Each program says its version, the one from CMake.
for program in nubro nubro-pack nubro-unpack nubro-render; do
    got=$("$root/bin/$program" --version)
    [ "$got" = "$program $version" ] || fail "$program --version said \"$got\", not \"$program $version\""
done

# The icon: a PNG of the size its folder names (width and height in the IHDR chunk).
for size in 48 128 256; do
    icon="$root/share/icons/hicolor/${size}x${size}/apps/nubro.png"
    signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "the ${size} px icon is not a PNG"
    dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
    [ "$dims" = "$(printf '0 0 %d %d 0 0 %d %d' $((size / 256)) $((size % 256)) $((size / 256)) $((size % 256)))" ] ||
        fail "the ${size} px icon is $dims"
done

# The manual pages come from --help: every option of nubro is in its page.
zcat "$root/share/man/man1/nubro.1.gz" >"$work/nubro.1"
for option in headless dir issue keys screenshot version; do
    grep -q -- "-\\\\-$option" "$work/nubro.1" || fail "the manual page of nubro lacks --$option"
done
grep -q "Ctrl+F5" "$work/nubro.1" || fail "the manual page of nubro lacks the window's keys"
# Its section on the settings file comes from the settings table: every key.
grep -q '^\.SH "SETTINGS FILE"' "$work/nubro.1" || fail "the manual page of nubro lacks the settings file's keys"
for key in scale aspect renderer audio_latency_ms sound_card sound_port sound_line song screenshots recordings; do
    grep -qF "\\fB$key\\fR" "$work/nubro.1" || fail "the manual page of nubro lacks the key $key"
done
if command -v man >/dev/null 2>&1; then
    warnings=$(MANWIDTH=80 man --warnings -l "$work/nubro.1" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "man finds fault with nubro.1: $warnings"
fi

# The desktop entry starts the installed program by name, with the icon.
grep -qx 'Exec=nubro' "$root/share/applications/nubro.desktop" || fail "the desktop entry does not run nubro"
grep -qx 'Icon=nubro' "$root/share/applications/nubro.desktop" || fail "the desktop entry names no icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$root/share/applications/nubro.desktop" || fail "desktop-file-validate finds fault"
fi

# Started where there is no NUBRO.EXE, the installed reader reads the
# installed demo issue and says so in one line.
mkdir "$work/elsewhere"
status=0
(cd "$work/elsewhere" && "$root/bin/nubro" --headless --until 3 --screenshot 2.5=shot.png --trace trace.jsonl) \
    >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" = 3 ] || { cat "$work/err.txt" >&2; fail "the installed reader ended with status $status, not 3 (time limit)"; }
grep -q "reading the demo issue $root/share/nubro/NUBRO.EXE" "$work/err.txt" ||
    { cat "$work/err.txt" >&2; fail "no note that the demo issue is read"; }
[ "$(grep -c 'demo issue' "$work/err.txt")" = 1 ] || fail "the note is not one line"
grep -q '"ev":"open","name":"NUBRO.EXE","ok":true' "$work/elsewhere/trace.jsonl" ||
    fail "the program did not open NUBRO.EXE"
[ -s "$work/elsewhere/shot.png" ] || fail "no screenshot of the demo issue"
[ ! -e "$work/elsewhere/NUBRO.EXE" ] || fail "the demo issue was copied into the folder"

# The video encoder is a module the installed reader finds two folders
# below lib/ (no library of the system's, so no ldconfig), and loads.
[ -f "$root/lib/nubro/modules/libnubro-video.so" ] || fail "the video module is not in lib/nubro/modules"
(cd "$work/elsewhere" && "$root/bin/nubro" --headless --until 1 --video visit.mkv) >/dev/null 2>"$work/err-video.txt" ||
    [ $? = 3 ] || { cat "$work/err-video.txt" >&2; fail "the installed reader wrote no video"; }
[ "$(od -An -tx1 -N4 "$work/elsewhere/visit.mkv" | tr -d ' \n')" = 1a45dfa3 ] ||
    fail "the installed reader's video is not a Matroska file"

# With a folder named by --dir the reader's own message stays as it is.
mkdir "$work/empty"
status=0
"$root/bin/nubro" --headless --until 3 --dir "$work/empty" >"$work/out2.txt" 2>"$work/err2.txt" || status=$?
if grep -q "demo issue" "$work/err2.txt"; then fail "--dir without NUBRO.EXE fell back to the demo issue"; fi
[ -s "$work/out2.txt" ] || fail "no missing-container message for --dir without NUBRO.EXE"

echo "install_tree: everything in place under $root; the installed reader read the demo issue"
