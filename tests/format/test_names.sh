#!/bin/sh
# SPDX-License-Identifier: MIT
# Every parameterised case has a name of its own: no test name carries a
# parameter's raw bytes ("GetParam() = ...") or a bare case number, which
# would change as a table does, so that `ctest -R NAME` carries over.
#   test_names.sh CTEST BUILD_DIR
set -eu
names=$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "no tests listed in $2" >&2; exit 1; }
bad=$(printf '%s\n' "$names" | grep -E 'GetParam|/[0-9]+$' || true)
if [ -n "$bad" ]; then
    echo "parameterised tests without a name function for their table:" >&2
    printf '  %s\n' "$bad" >&2
    exit 1
fi
echo "$(printf '%s\n' "$names" | wc -l) test names, each readable"
