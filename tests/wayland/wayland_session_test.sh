#!/usr/bin/env bash
# The program as a native Wayland client: under a headless Weston with no
# X server at all it opens its window titled "calc" (the protocol trace
# shows it), and it ends when the session asks it to (SIGTERM).
# Usage: wayland_session_test.sh PROGRAM APP_ID
set -euo pipefail
program=$1 app_id=$2
. "$(dirname "$0")/../../scripts/lib/wait.sh"
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid= program_pid=
stop_all() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap stop_all EXIT
. "$(dirname "$0")/../../scripts/lib/fail.sh"

export XDG_RUNTIME_DIR=$runtime
socket=wayland-calc-test
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
wait_until test -S "$runtime/$socket" || { cat "$runtime/weston.log"; fail "weston did not start"; }

# What a Wayland session sets; no DISPLAY, so no X server can be reached.
env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" \
    WAYLAND_DEBUG=client "$program" 2>"$runtime/trace" &
program_pid=$!

# Shown: the toplevel has its title and the compositor has configured it.
shown() {
    grep -q 'xdg_toplevel[@#][0-9]*\.set_title("calc")' "$runtime/trace" &&
        grep -q 'xdg_toplevel[@#][0-9]*\.configure(' "$runtime/trace"
}
wait_until shown || true
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("calc")' "$runtime/trace" || fail "no Wayland window titled calc"
grep -q 'xdg_toplevel[@#][0-9]*\.configure(' "$runtime/trace" || fail "the compositor never configured the window"
kill -0 "$program_pid" || fail "the program ended by itself"
grep -q "xdg_toplevel[@#][0-9]*\\.set_app_id(\"${app_id//./\\.}\")" "$runtime/trace" ||
    fail "the app id is not the desktop entry's"
echo "ok: a Wayland client with a toplevel titled \"calc\", app id $app_id"

kill -TERM "$program_pid"
timeout "$patience_seconds" tail --pid="$program_pid" -f /dev/null || fail "the program did not end when asked"
program_pid=
echo "PASS"
