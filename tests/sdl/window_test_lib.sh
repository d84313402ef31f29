# SPDX-License-Identifier: MIT
# What the window tests under Xvfb share, sourced by each (`. window_test_lib.sh`):
# a work folder removed at the end together with the reader they started
# ($pid), `fail` with the reader's stderr ($work/err.txt), `need` for the
# tools a test runs and `wait_for`. $fail_label, when set, goes into every
# failure line.
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL${fail_label:+ ($fail_label)}: $*" >&2
    [ -f "$work/err.txt" ] && sed 's/^/  /' "$work/err.txt" >&2
    exit 1
}
# need TOOL PACKAGE: the tool on PATH, or a failure naming its package.
need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (scripts/install-deps installs $2)"
}
# Waits up to $2 tenths of a second for the shell test $1 to hold.
wait_for() {
    n=0
    until eval "$1"; do
        n=$((n + 1))
        [ "$n" -le "$2" ] || return 1
        sleep 0.1
    done
}
# A home and a settings file of the test's own, so that the reader reads no
# user's settings and writes its screenshots ($work/shots) and recordings
# ($work/sound) into the work folder; sound to SDL's dummy device.
use_own_settings() {
    mkdir -p "$work/home" "$work/config/nubro"
    printf 'scale = 1\nscreenshots = "%s"\nrecordings = "%s"\n' "$work/shots" "$work/sound" >"$work/config/nubro/nubro.toml"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
}
