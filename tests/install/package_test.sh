#!/bin/sh
# package_test.sh BUILD_DIR VERSION: builds the .deb as `make package` does,
# into a temporary folder, and checks its control data and contents; the
# programs, unpacked from it, run as installed ones. lintian's findings, when
# lintian is there, are reported but fail nothing.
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

if command -v lintian >/dev/null 2>&1; then
    echo "lintian's findings (reported, not failed on):"
    timeout 240 lintian --tag-display-limit 0 "$deb" 2>&1 || true
else
    echo "lintian is not installed; the package was not checked with it"
fi
echo "install_package: $(basename "$deb") is in order"
