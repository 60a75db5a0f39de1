#!/usr/bin/env bash
# The WebAssembly build of the core reads every field as the native core
# does, and the page's own module names the same answer for the four: on
# the fuzz seed corpus and a generated table, byte for byte.
# Usage: parity_test.sh NATIVE_ANSWERS WASM_ANSWERS MODULE.wasm.gz CORPUS
set -euo pipefail
native=$1 wasm=$2 module=$3 corpus=$4
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_records.py" "$corpus" > "$work/records"
"$native" < "$work/records" > "$work/native.txt"
# Node 18 wants a flag for WASI; later versions take it and ignore it.
node --no-warnings --experimental-wasi-unstable-preview1 "$here/run_wasi.mjs" "$wasm" \
    < "$work/records" > "$work/wasm.txt"
node "$here/run_module.mjs" "$module" < "$work/records" > "$work/module.txt"
grep -E '^(record|  answer) ' "$work/native.txt" > "$work/native_answers.txt"

records=$(grep -c '^record ' "$work/native.txt")
[ "$records" -gt 30000 ] || { echo "FAIL: only $records answers from the native core"; exit 1; }
for other in wasm module; do
    mine=$work/native.txt
    [ $other = wasm ] || mine=$work/native_answers.txt
    if ! cmp -s "$mine" "$work/$other.txt"; then
        echo "FAIL: the native core and the $other differ:"
        diff "$mine" "$work/$other.txt" | head -20
        exit 1
    fi
done
echo "PASS: $records records: every field's value and the page's answer, identical in the" \
     "WebAssembly build; the page's module names the same answers"
