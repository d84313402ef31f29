#!/bin/sh
# SPDX-License-Identifier: MIT
# package_test.sh BUILD_DIR VERSION: builds the .deb as `make package` does,
# into a temporary folder, and checks its control data and contents; the
# programs, unpacked from it, run as installed ones; lintian finds no error
# and no warning in it (its informational notes are shown).
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-shlibdeps >/dev/null 2>&1 || fail "dpkg-shlibdeps is missing (scripts/install-deps installs dpkg-dev)"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/nubro_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { ls -l "$work/out" >&2; fail "no nubro_${version}_ARCH.deb"; }

dpkg-deb --info "$deb" >"$work/info.txt"
cat "$work/info.txt"
grep -q "^ Package: nubro$" "$work/info.txt" || fail "the package is not called nubro"
grep -q "^ Version: $version$" "$work/info.txt" || fail "the package's version is not $version"
grep -q "^ Maintainer: " "$work/info.txt" || fail "the package names no maintainer"
depends=$(sed -n 's/^ Depends: //p' "$work/info.txt")
for library in libc6 libstdc++6 libsdl2 libpng16 libimagequant libisal2; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

dpkg-deb --contents "$deb" >"$work/contents.txt"
for file in ./usr/bin/nubro ./usr/bin/nubro-pack ./usr/bin/nubro-unpack ./usr/bin/nubro-render \
    ./usr/share/nubro/NUBRO.EXE ./usr/share/doc/nubro/README.md ./usr/share/doc/nubro/authors-guide.md \
    ./usr/share/doc/nubro/copyright ./usr/share/doc/nubro/changelog.gz \
    ./usr/share/man/man1/nubro.1.gz ./usr/share/applications/nubro.desktop \
    ./usr/share/icons/hicolor/256x256/apps/nubro.png; do
    grep -q " $file$" "$work/contents.txt" || fail "the package lacks $file"
done
if grep -v ' \./usr/' "$work/contents.txt" | grep -qv ' \./$'; then
    fail "the package puts files outside /usr: $(grep -v ' \./usr/' "$work/contents.txt")"
fi
if grep -q '^-..x.*usr/share/' "$work/contents.txt"; then fail "a data file is executable"; fi

# Unpacked, the programs run as from an installed package.
dpkg-deb -x "$deb" "$work/root"
got=$("$work/root/usr/bin/nubro" --version)
[ "$got" = "nubro $version" ] || fail "the packaged nubro says \"$got\""
mkdir "$work/elsewhere"
status=0
(cd "$work/elsewhere" && "$work/root/usr/bin/nubro" --headless --until 2) >/dev/null 2>"$work/err.txt" || status=$?
[ "$status" = 3 ] || { cat "$work/err.txt" >&2; fail "the packaged reader ended with status $status"; }
grep -q "reading the demo issue $work/root/usr/share/nubro/NUBRO.EXE" "$work/err.txt" ||
    { cat "$work/err.txt" >&2; fail "the packaged reader did not read its demo issue"; }

# The copyright file is machine-readable and says what linking libimagequant
# means for the two programs that do.
copyright="$work/root/usr/share/doc/nubro/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$copyright" || fail "the copyright file does not give the MIT (Expat) licence"
grep -q 'libimagequant (GPL-3.0-or-later)' "$copyright" || fail "the copyright file does not name libimagequant"
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "the copyright file gives nubro-pack no GPL-3.0-or-later"
zcat "$work/root/usr/share/doc/nubro/changelog.gz" | head -n 1 | grep -q "^nubro ($version) " ||
    fail "the changelog does not start with version $version"

command -v lintian >/dev/null 2>&1 || fail "lintian is missing (scripts/install-deps installs it)"
status=0
timeout 400 lintian --tag-display-limit 0 -I "$deb" >"$work/lintian.txt" 2>&1 || status=$?
echo "lintian:"
cat "$work/lintian.txt"
# 1 and 2: it found something (looked at below); else it did not run through.
[ "$status" -le 2 ] || fail "lintian did not complete (status $status)"
if grep -Eq '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi
if grep -Eq '^W: ' "$work/lintian.txt"; then fail "lintian reports warnings"; fi
echo "install_package: $(basename "$deb") is in order"
