#!/usr/bin/env bash
# Takes a picture of the calculator under a private Xvfb after a RISK
# calculation (a 1 in field 4): scripts/screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program=$1
output=$2
. "$(dirname "$0")/../tests/x11/xvfb_lib.sh"
trap stop_all EXIT

start_xvfb
"$program" &
program_pid=$!
window=$(find_calculator_window)
type_marker_4_and_calculate "$window"
xdotool mousemove 1599 899  # keep the pointer out of the picture
sleep 0.5
import -window "$window" "$output"
echo "wrote $output"
