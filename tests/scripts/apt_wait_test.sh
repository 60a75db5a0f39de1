#!/usr/bin/env bash
# waiting_for_apt (scripts/lib/apt.sh): a command that apt's lock stops
# runs again until the lock is free, and its own status comes back; any
# other failure comes back at once; a lock never freed ends the wait.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/fail.sh"
. "$here/../../scripts/lib/apt.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fake_apt LOCKED_TRIES STATUS [LOCKED_STATUS]: writes apt's lock message
# the first LOCKED_TRIES times, exiting with LOCKED_STATUS (100, apt's),
# then exits with STATUS; counts its runs.
fake_apt() {
    local runs=$(($(cat "$work/runs" 2>/dev/null || echo 0) + 1))
    echo "$runs" >"$work/runs"
    if [ "$runs" -le "$1" ]; then
        echo "E: Could not get lock /var/cache/apt/archives/lock. It is held by process 1 (apt-get)"
        return "${3:-100}"
    fi
    echo "ran"; return "$2"
}
# case_of NAME PATIENCE WANT_STATUS WANT_RUNS FAKE_APT_ARGUMENTS...
case_of() {
    local status=0
    rm -f "$work/runs"
    APT_PATIENCE_SECONDS=$2 waiting_for_apt fake_apt "${@:5}" >"$work/out" || status=$?
    [ "$status" -eq "$3" ] || fail "$1: status $status, not $3: $(cat "$work/out")"
    [ "$(cat "$work/runs")" -eq "$4" ] || fail "$1: $(cat "$work/runs") runs, not $4"
}
case_of "free at once" 600 0 1 0 0
case_of "locked twice, then done" 600 0 3 2 0
case_of "locked once, then another failure" 600 7 2 1 7
case_of "another failure, not retried" 600 7 1 0 7
case_of "done, though its output names the lock" 600 0 1 1 0 0
case_of "locked past the patience" 0 100 1 1000 0
echo "ok: apt's lock waited for, other failures and a lock never freed given back"
