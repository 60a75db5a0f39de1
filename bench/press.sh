#!/usr/bin/env bash
# The time from a press of Calculate to its answer drawn in the window:
# Space and Return on the focused button and a click on it, by real X
# input on the real program, ROUNDS of each in turns (bench/press_to_answer.cpp
# says how "drawn" is seen). Prints each kind's median and quartiles.
# Usage: scripts/with-xvfb.sh bench/press.sh BUILD_DIR [ROUNDS]
# (BENCH_RECORDS=FILE also writes the medians and each press there, one
# "name<TAB>value<TAB>unit" line each; NAME.K is the K-th round's)
set -euo pipefail
build_dir=$1
rounds=${2:-300}
runtime=$(mktemp -d) times=$(mktemp)
trap 'rm -rf "$runtime" "$times"' EXIT
XDG_RUNTIME_DIR=$runtime "$build_dir/bench/press_to_answer" "$rounds" \
    "$build_dir/src/window/cardio-risk-calc" >"$times"

# quantiles KIND: its median, first and third quartile, fewest and most.
quantiles() {
    awk -v kind="$1" '$1 == kind { print $2 }' "$times" | sort -g | awk '{ v[NR] = $1 }
        function at(q) { return v[int(q * (NR - 1)) + 1] }
        END { printf "%s %s %s %s %s\n", at(0.5), at(0.25), at(0.75), v[1], v[NR] }'
}
printf 'press to answer drawn, %d rounds, ms: median (quartiles; fewest, most)\n' "$rounds"
for kind in space return click; do
    read -r median low high least most < <(quantiles "$kind")
    printf '  %-7s %8.3f (%.3f-%.3f; %.3f, %.3f)\n' "$kind" "$median" "$low" "$high" "$least" "$most"
done
[ -z "${BENCH_RECORDS:-}" ] || {
    printf 'rounds\t%s\trounds\n' "$rounds"
    for kind in space return click; do
        printf '%s_ms\t%s\tms\n' "$kind" "$(quantiles "$kind" | cut -d' ' -f1)"
        awk -v kind="$kind" '$1 == kind { printf "%s_ms.%d\t%s\tms\n", kind, ++k, $2 }' "$times"
    done
} >"$BENCH_RECORDS"
