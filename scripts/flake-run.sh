#!/usr/bin/env bash
# Runs a command again and again on two cores beside a CPU-bound neighbour
# on the same cores, and counts the passes: a test that passes nine times
# in ten here is a broken test.
#
#   scripts/flake-run.sh [-n RUNS] [-c CORES] [-l LOGDIR] -- COMMAND...
#
# The neighbour is stress-ng with one busy worker per core, pinned to the
# same cores (CORES, default 0,1). Each run's output goes to LOGDIR/N.log.
set -euo pipefail

runs=10 cores=0,1 logs=
while getopts n:c:l: option; do
    case $option in
        n) runs=$OPTARG ;;
        c) cores=$OPTARG ;;
        l) logs=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ "${1:-}" != -- ] || shift
[ $# -gt 0 ] || { echo "usage: flake-run.sh [-n RUNS] [-c CORES] [-l LOGDIR] -- COMMAND..." >&2; exit 2; }

"$(dirname "$0")/ensure-packages.sh" stress-ng
logs=${logs:-$(mktemp -d "${TMPDIR:-/tmp}/flake-run.XXXXXX")}
mkdir -p "$logs"
workers=$(awk -F, '{ print NF }' <<<"$cores")

stress-ng --cpu "$workers" --taskset "$cores" --quiet &
neighbour=$!
trap 'kill "$neighbour" 2>/dev/null; wait "$neighbour" 2>/dev/null || true' EXIT

passes=0
for run in $(seq "$runs"); do
    start=$SECONDS
    if taskset -c "$cores" "$@" >"$logs/$run.log" 2>&1; then
        passes=$((passes + 1)) verdict=pass
    else
        verdict="FAIL (exit $?)"
    fi
    echo "run $run: $verdict in $((SECONDS - start)) s"
done
echo "$passes of $runs passed on cores $cores beside $workers busy workers: $*"
echo "logs: $logs"
[ "$passes" -eq "$runs" ]
