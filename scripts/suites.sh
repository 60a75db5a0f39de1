#!/usr/bin/env bash
# Each suite's verdict (passed, failed, or skipped with its reason) and the
# summary that ends every tier and every run in Debian roots. A suite skips
# by exiting 77 after a line "SKIPPED: REASON"; a CTest test by CTest's own
# skip, its reason the test's last "SKIPPED: " line. A suite that passes
# without a part it could not run here says "SKIPPED PART (NAME): REASON",
# and that part has a verdict of its own. On a developer's
# machine a skip passes, and shows in the summary; under CI (CI=true) it
# fails the run, unless TESTING.md's table under "Skips" lists it for
# the release it ran on, with why CI cannot run it.
#
#   suites.sh run SUITE COMMAND...               one suite
#   suites.sh ctest SUITE DIR CTEST-ARGS...      CTest in DIR, and each test it skipped or failed
#   suites.sh ctest-record SUITE OUTPUT LASTTEST the same from a CTest run elsewhere (a package build)
#   suites.sh record SUITE VERDICT [DETAIL]      a verdict a script reached itself
#   suites.sh summary TITLE GROUP...             every verdict, group by group; fails on a failure,
#                                                a group with none, or (CI) a skip not expected
#
# The verdicts go to the file SUITE_RESULTS, which a tier empties first;
# a make run that failed outside the suites writes its status beside it
# (SUITE_RESULTS.status). Each verdict is filed under SUITE_GROUP (a make
# target, a release) and the release it ran on (SUITE_RELEASE, by default
# this machine's). Without SUITE_RESULTS, run and ctest end with a summary
# of their own.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# Unstable (and testing, which follows it) carries no version, and the
# codename of the release to come: it is "sid" here, as TESTING.md names it.
this_release() {
    (. /etc/os-release && if [ -z "${VERSION_ID:-}" ]; then echo sid; else echo "${VERSION_CODENAME:-unknown}"; fi)
}
release=${SUITE_RELEASE:-$(this_release)}
tab=$'\t'

record() { # suite verdict [detail]
    printf '%s\t%s\t%s\t%s\t%s\n' "${SUITE_GROUP:-}" "$1" "$2" "${3:-}" "$release" >>"$SUITE_RESULTS"
}

# The last "SKIPPED: " line of OUTPUT, without the word.
skip_reason() { # output
    sed -n 's/^SKIPPED: //p' "$1" | tail -1 | grep . || echo "(it gave no reason)"
}

# Cases that a node:test suite skipped, with their reasons counted: TAP's
# "ok N - NAME # SKIP REASON", and the terminal reporter's "﹣ NAME (TIME) #
# REASON" (Node 20 writes "# SKIP" there too, Node 22 not).
skipped_cases() { # output
    local count
    count=$(sed -nE 's/^(# |ℹ )skipped ([0-9]+)$/\2/p' "$1" | tail -1)
    [ "${count:-0}" -gt 0 ] || return 0
    echo "$count cases skipped: $(sed -nE 's/.* # SKIP (.*)/\1/p; t; s/^ *﹣ .* # (.*)/\1/p' "$1" | sort | uniq -c |
        sed -E 's/^ *([0-9]+) /\1 × /' | paste -sd ';' | sed 's/;/; /g')"
}

# Each test of a CTest run that did not pass, from CTest's own lists in
# its output, a skipped test's reason from its log; then the run itself.
ctest_record() { # suite output lasttest-log
    local suite=$1 output=$2 log=$3 name state total tests=() skipped=0 failed=0
    total=$(sed -nE 's/^[0-9]+% tests passed, [0-9]+ tests? failed out of ([0-9]+)$/\1/p' "$output" | tail -1)
    while IFS=$tab read -r name state; do
        case $state in
            Skipped | Disabled) skipped=$((skipped + 1)); tests+=("$name${tab}skipped$tab$(test_skip_reason "$log" "$name" "$state")") ;;
            *) failed=$((failed + 1)); tests+=("$name${tab}failed${tab}CTest: $state") ;;
        esac
    done < <(sed -nE '/^The following tests (did not run|FAILED):/,/^$/ s/^\s+[0-9]+ - (.*) \(([^()]+)\)$/\1\t\2/p' "$output")
    if [ -z "$total" ]; then
        record "$suite" failed "CTest ran no tests"
    elif [ "$failed" -gt 0 ]; then
        record "$suite" failed "$total tests, $failed failed, $skipped skipped"
    else
        record "$suite" passed "$total tests, $skipped skipped"
    fi
    local entry reason
    for entry in "${tests[@]}"; do
        IFS=$tab read -r name state reason <<<"$entry"
        record "$name" "$state" "$reason"
    done
}
test_skip_reason() { # lasttest-log name state
    local reason
    reason=$(awk -v name="$2" '
        /^[0-9]+\/[0-9]+ Testing: / { inside = (substr($0, index($0, ": ") + 2) == name) }
        inside && /^SKIPPED: / { reason = substr($0, 10) }
        END { print reason }' "$1" 2>/dev/null)
    echo "${reason:-$3, no reason given}"
}

run_suite() { # suite command...
    local suite=$1 output status=0
    shift
    output=$(mktemp)
    "$@" 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
    case $status in
        0) record "$suite" passed "$(skipped_cases "$output")"
           sed -nE 's/^SKIPPED PART \(([^)]+)\): (.*)/\1\t\2/p' "$output" |
               while IFS=$tab read -r part reason; do record "$part" skipped "$reason"; done ;;
        77) record "$suite" skipped "$(skip_reason "$output")"; status=0 ;;
        *) record "$suite" failed "exit $status" ;;
    esac
    rm -f "$output"
    return "$status"
}

run_ctest() { # suite dir ctest-args...
    local suite=$1 dir=$2 output status=0
    shift 2
    output=$(mktemp)
    (cd "$dir" && ctest --no-tests=error "$@") 2>&1 | tee "$output" || status=${PIPESTATUS[0]}
    ctest_record "$suite" "$output" "$dir/Testing/Temporary/LastTest.log"
    rm -f "$output"
    return "$status"
}

# TESTING.md's table of the skips CI expects: "name<TAB>releases" lines.
expected_skips() {
    awk -F ' [|] ' '/^#+ / { inside = ($0 == "## Skips") }
        inside && /^[|] `/ { name = $1; sub(/^[|] `/, "", name); sub(/`$/, "", name); print name "\t" $2 }' \
        "$repo/TESTING.md"
}

is_expected() { # name release
    local name releases
    while IFS=$tab read -r name releases; do
        [ "$name" = "$1" ] && [[ " ${releases//,/ } " == *" $2 "* ]] && return 0
    done < <(expected_skips)
    return 1
}

listed() { # item...
    local item text=
    for item; do text+="${text:+; }$item"; done
    echo "$text"
}

summary() { # title group...
    local title=$1 group suite verdict detail where status=0 ci=${CI:-false} unexpected=() found
    shift
    echo "=== $title: each suite's verdict"
    for group in "$@"; do
        found=0
        # (read collapses a run of tabs, white space to it, so empty
        # details are read between another separator)
        while IFS=$'\037' read -r _ suite verdict detail where; do
            found=1
            if [ "$verdict" = skipped ]; then
                if is_expected "$suite" "$where"; then
                    detail="$detail (expected on $where: TESTING.md, Skips)"
                else
                    unexpected+=("$suite (on $where)")
                fi
            fi
            [ "$verdict" != failed ] || status=1
            printf '%-20s %-8s %s%s\n' "$group" "$verdict" "$suite" "${detail:+: $detail}"
        done < <(awk -F '\t' -v group="$group" '$1 == group' "$SUITE_RESULTS" 2>/dev/null | tr '\t' '\037')
        [ "$found" = 1 ] || { printf '%-20s %-8s %s\n' "$group" "not run" "(a step before it failed)"; status=1; }
    done
    if [ -e "$SUITE_RESULTS.status" ] && [ "$status" = 0 ]; then
        echo "(a step outside the suites failed: exit $(cat "$SUITE_RESULTS.status"), see above)"
        status=1
    fi
    if [ ${#unexpected[@]} -gt 0 ]; then
        if [ "$ci" = true ]; then
            echo "=== under CI, skipped where CI's machine must run it: $(listed "${unexpected[@]}")"
            status=1
        else
            echo "=== skipped here (under CI=true this fails): $(listed "${unexpected[@]}")"
        fi
    fi
    if [ "$status" = 0 ]; then echo "=== $title: PASS"; else echo "=== $title: FAIL"; fi
    return "$status"
}

# A suite run on its own, outside a tier: its summary at once.
alone() { # what...
    local status=0
    SUITE_RESULTS=$(mktemp) SUITE_GROUP=${SUITE_GROUP:-suite}
    "$@" || status=$?
    summary "${SUITE_GROUP}" "$SUITE_GROUP" || status=1
    rm -f "$SUITE_RESULTS"
    return "$status"
}

command=${1:-}
shift || true
if [ -z "${SUITE_RESULTS:-}" ] && [[ $command == @(run|ctest) ]]; then
    set +e
    if [ "$command" = run ]; then alone run_suite "$@"; else alone run_ctest "$@"; fi
    exit
fi
case $command in
    run) run_suite "$@" ;;
    ctest) run_ctest "$@" ;;
    ctest-record) ctest_record "$@" ;;
    record) record "$@" ;;
    summary) summary "$@" ;;
    *) echo "usage: suites.sh run|ctest|ctest-record|record|summary ... (see its header)" >&2; exit 2 ;;
esac
