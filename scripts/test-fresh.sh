#!/usr/bin/env bash
# Runs `make test` as a new user would: from a clean clone of the commit
# under test, in a bare Debian root of each release named (default: every
# supported one), built here from the Debian archive. Each root starts with
# only minbase, make, git and ca-certificates, so a package that the project
# forgets to install fails the run instead of being found on this machine.
#
#   scripts/test-fresh.sh [bookworm] [trixie]
#
# COMMIT=<rev> tests another commit than HEAD; FRESH_COMMAND replaces
# `make test`; KEEP=1 keeps the roots (unmounted) for a look. CI=true
# reaches the command in the roots (a skip there then fails it). Each
# root's own summary of its suites ends the output, then each root's
# verdict. Needs root: it mounts proc, sys and dev.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bookworm trixie)
commit=$(git -C "$repo" rev-parse --verify "${COMMIT:-HEAD}^{commit}")
command=${FRESH_COMMAND:-make test}

if [ "$(id -u)" -ne 0 ]; then
    echo "test-fresh: must run as root (it builds and mounts Debian roots)" >&2
    exit 2
fi
"$repo/scripts/ensure-packages.sh" debootstrap debian-archive-keyring
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "test-fresh: note: uncommitted changes are not tested, only ${commit:0:12}"
fi

. "$repo/scripts/lib/roots.sh"

# The steps that failed, from make's and CTest's own reports.
failing_steps() { # log
    { grep -E '^make(\[[0-9]+\])?: \*\*\* ' "$1" | sed -E 's/.*\[(Makefile:[0-9]+: [^]]*)\].*/\1/'
      sed -n '/tests FAILED:/,/^$/p' "$1" | grep -E '^\s+[0-9]+ - ' | sed -E 's/^\s+[0-9]+ - /ctest: /'
    } | sort -u | paste -sd ';' | sed 's/;/; /g' || true
}

. "$repo/scripts/lib/seconds_text.sh"

export SUITE_RESULTS=$work/verdicts.tsv
verdict() { # release verdict detail
    SUITE_GROUP=$1 SUITE_RELEASE=$1 "$repo/scripts/suites.sh" record "$command in a bare root" "$2" "$3"
}
for release in "${releases[@]}"; do
    log=$work/$release.log
    root=$work/$release
    echo "=== $release: bare root, then '$command' at ${commit:0:12}"
    start=$SECONDS
    step=bootstrap
    result=0
    { make_root "$release" "$root" && mount_system "$root" &&
      git clone --quiet --no-hardlinks "$repo" "$root/root/cardio-risk-calc" &&
      git -C "$root/root/cardio-risk-calc" checkout --quiet "$commit"; } >"$log" 2>&1 || { cat "$log"; result=1; }
    boot=$((SECONDS - start))
    if [ "$result" -eq 0 ]; then
        step=$command
        set +e
        in_root "$root" "${CI:+export CI='$CI'; }cd /root/cardio-risk-calc && $command" 2>&1 | tee -a "$log"
        result=${PIPESTATUS[0]}
        set -e
    fi
    total=$((SECONDS - start))
    if [ "$result" -eq 0 ]; then
        verdict "$release" passed "$(seconds_text $total) (root $(seconds_text $boot))"
    else
        failed=$(failing_steps "$log")
        verdict "$release" failed "exit $result in $(seconds_text $total) at: ${failed:-$step}"
    fi
    remove_roots
done

for release in "${releases[@]}"; do
    echo "=== $release:"
    sed -nE '/^=== make [^:]+: each suite.s verdict$/,/^=== make [^:]+: (PASS|FAIL)$/p' "$work/$release.log"
done
"$repo/scripts/suites.sh" summary "'$command' in bare roots at ${commit:0:12}" "${releases[@]}"
