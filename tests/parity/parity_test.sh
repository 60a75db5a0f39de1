#!/usr/bin/env bash
# The WebAssembly core and the native core give byte-identical answers:
# field values, updates and number texts, on the fuzz seed corpus and a
# generated table. Usage: parity_test.sh NATIVE_ANSWERS WASM_ANSWERS CORPUS
set -euo pipefail
native=$1 wasm=$2 corpus=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_records.py" "$corpus" > "$work/records"
"$native" < "$work/records" > "$work/native.txt"
# Node 18 wants a flag for WASI; later versions take it and ignore it.
node --no-warnings --experimental-wasi-unstable-preview1 "$here/run_wasi.mjs" "$wasm" \
    < "$work/records" > "$work/wasm.txt"

records=$(grep -c '^record ' "$work/native.txt")
[ "$records" -gt 100000 ] || { echo "FAIL: only $records answers from the native core"; exit 1; }
if ! cmp -s "$work/native.txt" "$work/wasm.txt"; then
    echo "FAIL: the cores differ:"
    diff "$work/native.txt" "$work/wasm.txt" | head -20
    exit 1
fi
echo "PASS: $records records, $(wc -c < "$work/native.txt") bytes of answers, identical"
