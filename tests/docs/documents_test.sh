#!/usr/bin/env bash
# What the documents say of the tree, held to the tree:
#  - the README's layout names every folder of the tree and every script
#    (each file of scripts/ and .ci/, and every executable file);
#  - every `make TARGET` that README.md, TESTING.md and BENCHMARKS.md give
#    is a target of the Makefile;
#  - every Debian package that TESTING.md's suites table says a suite needs
#    (the names in backquotes in its "needs installed" column) is installed
#    by the make target that the row runs (its first `make TARGET`, else
#    test-desktop, the CTest suite of `make test`), or by a script of its own.
#
#   tests/docs/documents_test.sh [SOURCE-DIR]
#
# Reads the committed tree (git ls-files); skipped outside a git checkout.
set -eu
repo=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$repo"
. scripts/lib/fail.sh

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIPPED: not a git checkout, so the tree's files cannot be listed"
    exit 77
fi

problems=()

# The section "Layout of the code", up to the next heading of its level.
layout=$(awk '/^### Layout of the code/ { inside = 1; next } inside && /^##/ { exit } inside' README.md)
[ -n "$layout" ] || fail "README.md has no section 'Layout of the code'"

# Whether the layout has WORD as a word of its own, or, with "prefix", as
# the start of one (.ci/ in .ci/run).
named_in_layout() { # word [prefix]
    local end='([[:space:]),;:`]|$)'
    [ "${2:-}" != prefix ] || end=''
    grep -qE "(^|[[:space:](,\`])$(sed 's/[.[\*^$]/\\&/g' <<<"$1")$end" <<<"$layout"
}

# Folders: by their path (src/risk/, or .ci/ as in .ci/run). Debian's
# folders are its packaging's (debian/ is named); the fuzzing corpus's are
# its seeds.
while read -r folder; do
    named_in_layout "$folder/" prefix ||
        problems+=("the layout names no folder $folder/")
done < <(git ls-files | sed -n 's|/[^/]*$||p' | sort -u | grep -vE '^(debian|fuzz/corpus)(/|$)')

# Scripts: by their path, or by their file name where it has an extension
# (.ci/run is named by its path).
while read -r script; do
    name=${script##*/}
    named_in_layout "$script" || { [[ $name == *.* ]] && named_in_layout "$name"; } ||
        problems+=("the layout names no script $script")
done < <({ git ls-files scripts .ci; git ls-files -s | awk '$1 == "100755" { print $4 }'; } |
         grep -v '^debian/' | sort -u)

# `make TARGET` in the documents' code spans (a span may wrap across lines)
# and in their code blocks.
# (make -q says by its status that ":" is out of date.)
targets=$({ make -pRrq -f Makefile : 2>/dev/null || true; } |
          awk '/^# Files/, /^# Finished Make data base/' |
          sed -nE 's/^([A-Za-z0-9][A-Za-z0-9_.-]*):([^=]|$).*/\1/p' | sort -u)
make_commands() { # file
    awk '/^```/ { block = !block; next } block { print; next } { print }' "$1" |
        awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' |
        grep -oE '`[^`]*`|^ *make [^ ]+' |
        grep -oE '(^|[^A-Za-z_-])make [a-z][a-z0-9-]*[a-z0-9]' | sed -E 's/.*make //' | sort -u
}
for document in README.md TESTING.md BENCHMARKS.md; do
    while read -r target; do
        grep -qx -- "$target" <<<"$targets" || problems+=("$document gives \`make $target\`, which the Makefile does not have")
    done < <(make_commands "$document")
done

# The packages a make command installs, its target and all it depends on:
# the ensure-packages lines that `make -n` prints (with the recursive makes
# that make runs even under -n turned into `true`), continued lines joined.
installed_by() { # target [variable=value...]
    make -n MAKE=true "$@" 2>/dev/null | sed -e :a -e '/\\$/N; s/\\\n//; ta' |
        grep -oE 'ensure-packages\.sh [^|&;]*' | sed 's/^ensure-packages\.sh //' | tr ' ' '\n' | grep . | sort -u
}
# And those that a script installs for itself (the Debian checks' debootstrap).
self_installed=$(grep -rhoE 'ensure-packages\.sh"? [a-z0-9][^|&;$]*' scripts tests | sed -E 's/^ensure-packages\.sh"? //' |
                 tr ' ' '\n' | grep -E '^[a-z0-9][a-z0-9.+-]+$' | sort -u)

suites=$(awk '/^## Suites/ { inside = 1; next } inside && /^## / { exit } inside && /^\| [^-]/' TESTING.md | tail -n +2)
[ -n "$suites" ] || fail "TESTING.md has no suites table"
declare -A installs=()
while IFS='|' read -r _ suite _ needs run _; do
    # The row's first make command, its variables' quotes as the shell reads them.
    command=$(grep -oE '`make [a-z][^`]*`' <<<"$run" | head -1 | tr -d '`')
    command=${command:-make test-desktop}
    [ -n "${installs[$command]+set}" ] || installs[$command]=$(eval "installed_by ${command#make }")
    for package in $(grep -oE '`[a-z0-9][a-z0-9.+-]+`' <<<"$needs" | tr -d '`'); do
        grep -qx -- "$package" <<<"${installs[$command]}" || grep -qx -- "$package" <<<"$self_installed" ||
            problems+=("TESTING.md: the suite '$(xargs <<<"$suite")' needs $package, which \`$command\` does not install")
    done
done <<<"$suites"

if [ ${#problems[@]} -gt 0 ]; then
    printf '%s\n' "${problems[@]}"
    fail "${#problems[@]} things the documents say that the tree does not hold"
fi
echo "ok: the layout names every folder and script, every make target in the documents exists, every package a suite needs is installed by it"
