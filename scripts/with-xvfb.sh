#!/usr/bin/env bash
# Runs a command in a private X server (scripts/lib/xvfb.sh), 1920x1200
# unless -s names another size. The server is stopped, and waited for, when
# the command ends; the command's status is returned.
#   scripts/with-xvfb.sh [-s WIDTHxHEIGHT] COMMAND...
set -euo pipefail
. "$(dirname "$0")/lib/xvfb.sh"
screen=1920x1200
if [ "${1:-}" = -s ]; then screen=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [-s WIDTHxHEIGHT] COMMAND..." >&2; exit 2; }

trap stop_xvfb EXIT
start_xvfb "$screen" || exit 1
status=0
"$@" || status=$?
exit "$status"
