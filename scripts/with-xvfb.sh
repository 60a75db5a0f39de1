#!/usr/bin/env bash
# Runs a command in a private X server: Xvfb on a display number it finds
# free itself (-displayfd), so that no server of another root or session
# on this machine is taken for it, since roots share the network
# namespace and with it the X servers' abstract sockets (which xvfb-run -a
# does not look at). It does not reset when its last client leaves
# (-noreset), so that a client that connects just then is not refused. The
# server is stopped, and waited for, when the command ends; the command's
# status is returned.
#   scripts/with-xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND...
set -euo pipefail
. "$(dirname "$0")/../tests/wait.sh"
server_args="-screen 0 1920x1200x24"
if [ "${1:-}" = -s ]; then server_args=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [-s ARGS] COMMAND..." >&2; exit 2; }

display_file=$(mktemp)
# shellcheck disable=SC2086
Xvfb -displayfd 3 $server_args -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
stop() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"; }
trap stop EXIT
wait_until test -s "$display_file" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"
status=0
"$@" || status=$?
exit "$status"
