#!/usr/bin/env bash
# Every component the linker puts into the page's WebAssembly module has its
# notice in the one-file page and in the site's licences.txt, which the
# hosted page links to. The components are read from the link itself (the
# linker's trace of the objects it takes), each file mapped to the Debian
# package it comes from; the project's own objects carry its MIT licence.
# Usage: licences_test.sh BUILD_WEB_DIR
set -euo pipefail
build=$(realpath "$1")
page=$build/cardio-risk-calc.html
site=$build/site
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The module's own link command, again, with the linker's trace.
cd "$build/src/web"
link=$(cat CMakeFiles/calculator_module.dir/link.txt)
# shellcheck disable=SC2086
${link/-o calculator_module.wasm/-o $work/module.wasm -Wl,--trace} >"$work/trace"
inputs=$(sed -E 's/\(.*\)$//' "$work/trace" | sort -u)
[ -n "$inputs" ] || fail "the linker traced no input"

own_notice='Copyright (c) 2026 The cardio-risk-calc authors'
declare -A components=()
for input in $inputs; do
    case $input in
        /*) package=$(dpkg -S "$(realpath "$input")" 2>/dev/null | head -1 | cut -d: -f1) ||
                fail "$input: no Debian package owns it"
            components[$package]="Debian package: $package" ;;
        *) components[cardio-risk-calc]=$own_notice ;;
    esac
done

grep -q 'href="licences.txt"' "$site/index.html" || fail "the hosted page does not link to licences.txt"
grep -q 'href="#licences"' "$page" || fail "the one-file page does not link to its licences"
for component in $(printf '%s\n' "${!components[@]}" | sort); do
    notice=${components[$component]}
    grep -qF "$notice" "$page" || fail "$component: no notice in the one-file page"
    grep -qF "$notice" "$site/licences.txt" || fail "$component: no notice in the site's licences.txt"
    echo "ok: $component: its notice is in the page and in licences.txt"
done
echo "PASS: ${#components[@]} components linked into the module, each with its notice"
