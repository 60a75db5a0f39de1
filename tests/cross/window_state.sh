#!/usr/bin/env bash
# The calculator in a private X server, driven by real X input: a 1 typed
# into field 4 (0 0 0 1) and Calculate pressed; then its three result lines,
# read through AT-SPI, and the red verdict against the known answers, and
# a picture of the window in that state. Runs in a D-Bus session of its own
# (dbus-run-session), which AT-SPI needs.
#   tests/cross/window_state.sh PICTURE PROGRAM [ARGUMENTS...]
# PROGRAM may be an emulator, with the program as its argument.
set -euo pipefail
picture=$1
shift
here=$(dirname "$0")
. "$here/../x11/xvfb_lib.sh"
trap stop_all EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_xvfb
"$@" &
program_pid=$!
window=$(find_calculator_window)
[ -n "$window" ] || { echo "FAIL: the window did not appear"; exit 1; }
type_marker_4_and_calculate "$window"
red=$(wait_for_red_pixels "$window" "$(oracle_area result_label 200 30)")
status=0
python3 "$here/result_lines.py" "$(oracle_line 0001 1)" "$(oracle_line 0001 2)" "$(oracle_line 0001 3)" ||
    { echo "FAIL: the result lines are not those of 0 0 0 1"; status=1; }
echo "red pixels in the verdict line: $red"
[ "$red" -gt 50 ] || { echo "FAIL: the verdict is not red"; status=1; }
import -window "$window" "$picture"
exit $status
