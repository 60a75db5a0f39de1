#!/usr/bin/env bash
# Without a display to connect to, X or Wayland, the program says so in one
# line on standard error and exits with status 1: no abort, no plugin list.
set -uo pipefail
program=$1
failures=0

check() {
    local what=$1; shift
    local out err status
    out=$(mktemp) err=$(mktemp)
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 1 ] || [ -s "$out" ] || [ "$(wc -l <"$err")" -ne 1 ] ||
        ! grep -q 'no display' "$err"; then
        echo "FAIL ($what): status $status, stdout $(wc -c <"$out") bytes, stderr:"
        cat "$err"
        failures=$((failures + 1))
    else
        echo "ok ($what): $(cat "$err")"
    fi
    rm -f "$out" "$err"
}

check "DISPLAY unset" env -u DISPLAY
check "DISPLAY names no server" env DISPLAY=:987
runtime=$(mktemp -d)
check "a Wayland session without its compositor" env -u DISPLAY XDG_SESSION_TYPE=wayland \
    WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$runtime"
rmdir "$runtime"
exit "$failures"
