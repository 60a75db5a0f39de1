#!/usr/bin/env bash
# What the hardening flags cost: the hardened build beside the same sources
# built without them, in turns, so that a slow spell of the machine weighs
# on both. Each turn runs the reader's two long runs (parse_bench) and the
# start-up to the mapped window (time_to_map, under a private Xvfb) in
# both builds; the first build of each turn alternates. Printed: each
# figure's median over the turns in both builds, and the median of the
# turns' ratios (hardened over not).
# Usage: bench/hardening.sh HARDENED_DIR PLAIN_DIR [TURNS]   (BENCH_RECORDS=FILE
# also writes the figures there, one "name<TAB>value<TAB>unit" line each)
set -euo pipefail
hardened=$1 plain=$2
turns=${3:-5}
. "$(dirname "$0")/../tests/x11/xvfb_lib.sh"
trap stop_all EXIT
start_xvfb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# The reader's time in µs on 10 MB of ASCII blanks and on 3 MB of U+3000.
reader() {
    "$1/bench/parse_bench" --benchmark_filter='^parse/[01]$' --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 == "\"parse/0\"" {a = $3} $1 == "\"parse/1\"" {i = $3} END {print a, i}'
}
# The median of five start-ups' milliseconds.
startup() {
    for _ in 1 2 3 4 5; do "$1/bench/time_to_map" "$1/src/window/cardio-risk-calc"; done |
        sort -g | awk 'NR == 3 {print $1}'
}
for dir in "$hardened" "$plain"; do startup "$dir" >/dev/null; done  # warm the caches

declare -A seen
measure() {  # DIR NAME
    read -r ascii ideographic < <(reader "$1")
    seen[$2]+="$ascii $ideographic $(startup "$1")"$'\n'
}
for turn in $(seq "$turns"); do
    if ((turn % 2)); then measure "$hardened" h; measure "$plain" p
    else measure "$plain" p; measure "$hardened" h; fi
done

# One line per turn: hardened ascii, ideographic, start-up, then the same not hardened.
paste -d' ' <(printf '%s' "${seen[h]}") <(printf '%s' "${seen[p]}") | awk -v out="${BENCH_RECORDS:-}" '
function median(list, n,   sorted, k, j, v) {
    for (k = 1; k <= n; ++k) {
        v = list[k] + 0
        for (j = k - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
    }
    return (n % 2) ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
{ for (k = 1; k <= 3; ++k) { h[k, NR] = $k; p[k, NR] = $(k + 3); r[k, NR] = $k / $(k + 3) } }
END {
    split("ascii ideographic startup", names, " ")
    split("us us ms", units, " ")
    printf "hardened / not hardened, %d turns, medians:\n", NR
    if (out != "") printf "turns\t%d\tturns\n", NR > out
    for (k = 1; k <= 3; ++k) {
        for (t = 1; t <= NR; ++t) { hs[t] = h[k, t]; ps[t] = p[k, t]; rs[t] = r[k, t] }
        hm = median(hs, NR); pm = median(ps, NR); rm = median(rs, NR)
        printf "  %-11s %10.1f %s hardened %10.1f %s not   ratio %.2f\n", names[k], hm, units[k], pm, units[k], rm
        if (out != "")
            printf "%s_hardened\t%s\t%s\n%s_plain\t%s\t%s\n%s_ratio\t%s\tratio\n",
                names[k], hm, units[k], names[k], pm, units[k], names[k], rm > out
    }
}'
