#!/usr/bin/env bash
# The real program in a real X server, driven by real X input: type a 1 into
# field 4, press Calculate, see the red RISK verdict, then close the window
# as a window manager would and expect exit status 0.
set -euo pipefail
program=$1
send_wm_delete=$2 app_id=$3
. "$(dirname "$0")/xvfb_lib.sh"
trap stop_all EXIT

start_xvfb
"$program" &
program_pid=$!
window=$(find_calculator_window)
[ -n "$window" ] || { echo "FAIL: the window did not appear"; exit 1; }

# Shells match the window to its desktop entry by its class; the window
# sets no icon of its own, so they show the entry's.
wm_class=$(xprop -id "$window" WM_CLASS)
echo "$wm_class"
[[ "$wm_class" == *"\"$app_id\"" ]] || { echo "FAIL: window class"; exit 1; }
[[ "$(xprop -id "$window" _NET_WM_ICON)" == *"not found"* ]] || { echo "FAIL: the window sets an icon"; exit 1; }

verdict_area=$(oracle_area result_label 200 30)
[ "$(red_pixels "$window" "$verdict_area")" -eq 0 ] || { echo "FAIL: red before any calculation"; exit 1; }

type_marker_4_and_calculate "$window"
red=$(wait_for_red_pixels "$window" "$verdict_area")
echo "red pixels in the verdict line: $red"
[ "$red" -gt 50 ] || { echo "FAIL: no red RISK verdict after the calculation"; exit 1; }

# Return on the focused button answers as the click does: field 4 back to
# 0, Tab to the button, Return, and the verdict is NORMAL in black.
xdotool mousemove --window "$window" $(oracle_at entry4 15 12) click 1
xdotool key ctrl+a
xdotool type 0
xdotool key Tab Return
wait_until no_red_pixels "$window" "$verdict_area" ||
    { echo "FAIL: Return on the button did not answer"; exit 1; }
echo "Return on the button: the verdict is no longer red"

"$send_wm_delete" "$window"
status=0
timeout "$patience_seconds" tail --pid="$program_pid" -f /dev/null || { echo "FAIL: the program did not end"; exit 1; }
wait "$program_pid" || status=$?
program_pid=
echo "exit status: $status"
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
echo "PASS"
