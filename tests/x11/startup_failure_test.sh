#!/usr/bin/env bash
# A failed start says what failed, in one line on standard error, and exits
# with status 1: no abort, no plugin list. "No display" only where no X or
# Wayland server takes a connection; with a display there, the toolkit's
# reason: a platform that does not exist, or no platform plugin at all (a
# copy of the program whose qt.conf points its plugins at an empty folder:
# QT_PLUGIN_PATH and QT_QPA_PLATFORM_PLUGIN_PATH only add folders to the
# toolkit's own).
#   startup_failure_test.sh PROGRAM BINARY   (PROGRAM runs BINARY, through
#   the cross build's emulator where there is one)
set -uo pipefail
program=$1 binary=$2
. "$(dirname "$0")/xvfb_lib.sh"
trap 'stop_all; rm -rf "$scratch"' EXIT
scratch=$(mktemp -d)
failures=0
no_display_line='cardio-risk-calc: cannot open the window: no display to connect to'

# check WHAT EXPECTED COMMAND...: EXPECTED is "no display", or a word the
# toolkit's reason must name.
check() {
    local what=$1 expected=$2 status
    shift 2
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$status" -eq 1 ] && [ ! -s "$scratch/out" ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
        says "$(cat "$scratch/err")" "$expected"; then
        echo "ok ($what): $(cat "$scratch/err")"
    else
        echo "FAIL ($what): status $status, stdout $(wc -c <"$scratch/out") bytes, stderr:"
        cat "$scratch/err"
        failures=$((failures + 1))
    fi
}

# says LINE EXPECTED: the one no-display line, or the program's line with
# the toolkit's reason, which names EXPECTED and claims no missing display.
says() {
    if [ "$2" = "no display" ]; then
        [ "$1" = "$no_display_line" ]
    else
        [[ "$1" == "cardio-risk-calc: cannot open the window: "*"$2"* && "$1" != *"no display"* ]]
    fi
}

check "DISPLAY unset" "no display" env -u DISPLAY "$program"
check "DISPLAY names no server" "no display" env DISPLAY=:987 "$program"
mkdir "$scratch/runtime"
check "a Wayland session without its compositor" "no display" env -u DISPLAY XDG_SESSION_TYPE=wayland \
    WAYLAND_DISPLAY=wayland-none XDG_RUNTIME_DIR="$scratch/runtime" "$program"
check "a platform that does not exist, no display" nonexistent env -u DISPLAY QT_QPA_PLATFORM=nonexistent "$program"

# The rest with a display that takes connections.
start_xvfb || exit 1
check "a platform that does not exist" nonexistent env QT_QPA_PLATFORM=nonexistent "$program"
mkdir "$scratch/app" "$scratch/no-plugins"
cp "$binary" "$scratch/app/"
printf '[Paths]\nPlugins = %s\n' "$scratch/no-plugins" >"$scratch/app/qt.conf"
copy=$scratch/app/$(basename "$binary")
if [ "$program" != "$binary" ]; then  # the emulator's script, made to run the copy
    runner=$(<"$program")
    printf '%s\n' "${runner//"'$binary'"/"'$copy'"}" >"$scratch/run-copy"
    chmod +x "$scratch/run-copy"
    copy=$scratch/run-copy
fi
check "an empty plugin folder" plugin env "$copy"
exit "$failures"
