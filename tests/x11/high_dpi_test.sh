#!/usr/bin/env bash
# On high-density screens the window scales as a whole: under a scale
# factor (Qt's own, or the X resource Xft.dpi) its inside is the oracle's
# window size times the factor, and a calculation works through real X
# input at the scaled positions. Usage: high_dpi_test.sh PROGRAM
set -euo pipefail
program=$1
. "$(dirname "$0")/xvfb_lib.sh"
trap stop_all EXIT
start_xvfb 2800x1000

failures=0
check() {  # check NAME SCALE [ENV...]
    local name=$1 scale=$2; shift 2
    env "$@" "$program" &
    program_pid=$!
    local window size expected red
    window=$(find_calculator_window)
    size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    expected=$(scaled "$scale" $(oracle_at window) | awk '{ print $1 "x" $2 }')
    type_marker_4_and_calculate "$window" "$scale"
    local verdict_area
    verdict_area=$(scaled "$scale" 200 30 $(oracle_at result_label) | awk '{ printf "%dx%d+%d+%d", $1, $2, $3, $4 }')
    red=$(wait_for_red_pixels "$window" "$verdict_area")
    kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "$name: window inside $size (expected $expected), red pixels in the verdict line: $red"
    if [ "$size" != "$expected" ] || [ "$red" -le 50 ]; then
        echo "FAIL: $name"
        failures=$((failures + 1))
    fi
}

check "QT_SCALE_FACTOR=2" 2 QT_SCALE_FACTOR=2
check "QT_SCALE_FACTOR=1.5" 1.5 QT_SCALE_FACTOR=1.5
check "QT_SCALE_FACTOR=1.25" 1.25 QT_SCALE_FACTOR=1.25
echo "Xft.dpi: 192" | xrdb -nocpp -merge
check "Xft.dpi 192" 2
exit "$failures"
