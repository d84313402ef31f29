#!/bin/sh
# SPDX-License-Identifier: MIT
# man_pages_test.sh MAN_DIR: the four manual pages read as pages written by
# hand: groff finds nothing to warn of, no generator banner or summary line
# is left, the arguments have a section of their own, every option is
# "-o, --output", SEE ALSO names the other pages but not the page itself,
# no source path is left, and nubro(1) tells the key scripts, the trace and
# the exit status.
set -eu
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for program in nubro nubro-pack nubro-unpack nubro-render; do
    page="$dir/$program.1.gz"
    [ -f "$page" ] || fail "no $page"
    zcat "$page" >"$work/$program.1"
    src="$work/$program.1"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$src" >"$work/$program.txt" 2>"$work/$program.warnings" ||
        fail "$program(1) does not format"
    [ ! -s "$work/$program.warnings" ] || { cat "$work/$program.warnings" >&2; fail "groff warns of $program(1)"; }
    text="$work/$program.txt"
    ! grep -q 'DO NOT MODIFY\|help2man' "$src" || fail "$program(1) keeps the generator's banner"
    ! grep -q 'Positionals' "$text" || fail "$program(1) keeps \"Positionals:\""
    ! grep -q "^$program: " "$text" || fail "$program(1) keeps the summary line of --help"
    ! grep -qE '^ +-[a-z],--' "$text" || fail "$program(1) writes an option as \"-h,--help\""
    grep -q '^ *-h, --help$' "$text" || fail "$program(1) lists no \"-h, --help\""
    grep -q '^ARGUMENTS$' "$text" || fail "$program(1) has no ARGUMENTS section"
    ! grep -qE 'tools/|src/|README\.md for' "$text" || fail "$program(1) points at a source path"
    see_also=$(sed -n '/^SEE ALSO$/,/^$/p' "$text" | tr '\n' ' ')
    [ -n "$see_also" ] || fail "$program(1) has no SEE ALSO"
    ! echo "$see_also" | grep -q "$program(1)" || fail "$program(1) lists itself under SEE ALSO: $see_also"
    for other in nubro nubro-pack nubro-unpack nubro-render; do
        [ "$other" = "$program" ] || echo "$see_also" | grep -q "$other(1)" ||
            fail "$program(1) does not name $other(1) under SEE ALSO"
    done
    grep -q '^EXIT STATUS$' "$text" || fail "$program(1) has no EXIT STATUS"
done
for section in 'KEY SCRIPTS' 'TRACE' 'EXIT STATUS' 'KEYS' 'FILES'; do
    grep -q "^$section\$" "$work/nubro.txt" || fail "nubro(1) has no $section section"
done
grep -q 'tap     Space' "$work/nubro.txt" || fail "nubro(1) has no key script example"
grep -q 'Space, Enter or Esc ends' "$work/nubro.txt" || fail "nubro(1) does not say which keys end the closing text"
echo "man pages: in order"
