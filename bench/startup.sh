#!/usr/bin/env bash
# Start-up of the calculator beside a Qt window of the same size with one
# label, and beside an empty one, under a private Xvfb: time from exec to
# the window being mapped and the resident memory at that moment, runs
# interleaved, medians printed.
# Usage: bench/startup.sh BUILD_DIR [RUNS]   (BENCH_RECORDS=FILE also
# writes the medians and each run there, one "name<TAB>value<TAB>unit"
# line each)
set -euo pipefail
build_dir=$1
runs=${2:-15}
. "$(dirname "$0")/../tests/x11/xvfb_lib.sh"
trap stop_all EXIT
start_xvfb

calculator="$build_dir/src/window/cardio-risk-calc"
empty="$build_dir/bench/empty_window"
text="$build_dir/bench/text_window"
probe="$build_dir/bench/time_to_map"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
for program in "$calculator" "$empty" "$text"; do
    "$probe" "$program" >/dev/null  # warm the caches
done

calc_times=() calc_kb=() empty_times=() empty_kb=() text_times=() text_kb=()
for _ in $(seq "$runs"); do
    read -r t kb < <("$probe" "$calculator"); calc_times+=("$t"); calc_kb+=("$kb")
    read -r t kb < <("$probe" "$empty"); empty_times+=("$t"); empty_kb+=("$kb")
    read -r t kb < <("$probe" "$text"); text_times+=("$t"); text_kb+=("$kb")
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ct=$(median "${calc_times[@]}") et=$(median "${empty_times[@]}")
ck=$(median "${calc_kb[@]}") ek=$(median "${empty_kb[@]}")
tt=$(median "${text_times[@]}") tk=$(median "${text_kb[@]}")
printf 'start-up, %d interleaved runs each, medians:\n' "$runs"
printf '  %-26s %8s ms to mapped window %8s kB resident\n' cardio-risk-calc "$ct" "$ck" \
    "empty Qt window (floor)" "$et" "$ek" "window with one Arial label" "$tt" "$tk"
awk -v a="$ct" -v b="$et" -v c="$ck" -v d="$ek" -v e="$tt" -v f="$tk" 'BEGIN {
    printf "  calculator / empty window:  %8.2f x time             %8.2f x memory\n", a/b, c/d
    printf "  calculator / label window:  %8.2f x time             %8.2f x memory\n", a/e, c/f }'
# Each run's figures too (NAME.K, the K-th turn), for the spread of the
# ratios of one turn's programs.
each_run() {
    local name=$1 unit=$2 k=0 value; shift 2
    for value; do k=$((k + 1)); printf '%s.%d\t%s\t%s\n' "$name" "$k" "$value" "$unit"; done
}
[ -z "${BENCH_RECORDS:-}" ] || {
    printf '%s\t%s\t%s\n' runs "$runs" runs calculator_ms "$ct" ms \
        calculator_kb "$ck" kB empty_ms "$et" ms empty_kb "$ek" kB label_ms "$tt" ms label_kb "$tk" kB
    each_run calculator_ms ms "${calc_times[@]}"; each_run calculator_kb kB "${calc_kb[@]}"
    each_run empty_ms ms "${empty_times[@]}"; each_run empty_kb kB "${empty_kb[@]}"
    each_run label_ms ms "${text_times[@]}"; each_run label_kb kB "${text_kb[@]}"
} >"$BENCH_RECORDS"
