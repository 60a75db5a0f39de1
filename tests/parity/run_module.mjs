// Runs the page's own module, as the site ships it (gzip), on the records
// of make_records.py from standard input, the way the page's loader calls
// it: each field's text into its buffer, then read_fields. Prints the same
// lines as risk_answers' answers: "record N", then "  answer K".
// Usage: node run_module.mjs calculator.wasm.gz < records > answers
import {readFileSync} from 'node:fs';
import {gunzipSync} from 'node:zlib';

const {instance} = await WebAssembly.instantiate(gunzipSync(readFileSync(process.argv[2])), {});
const {exports} = instance;
exports._initialize();

// Up to four fields between 0xFF bytes; anything after the third is field 4.
function fieldsOf(payload) {
    const fields = [];
    let start = 0;
    for (let k = 0; k < 3; ++k) {
        const end = payload.indexOf(0xFF, start);
        if (end < 0)
            break;
        fields.push(payload.subarray(start, end));
        start = end + 1;
    }
    fields.push(payload.subarray(start));
    while (fields.length < 4)
        fields.push(new Uint8Array(0));
    return fields;
}

const input = readFileSync(0);
const lines = [];
for (let at = 0, record = 0; at < input.length; ++record) {
    if (input[at] !== 0x46 || at + 5 > input.length)  // 'F'
        throw new Error(`record ${record}: not a field record`);
    const length = input.readUInt32LE(at + 1);
    const fields = fieldsOf(input.subarray(at + 5, at + 5 + length));
    at += 5 + length;
    fields.forEach((bytes, field) => {
        const address = exports.field_buffer(field, bytes.length);
        new Uint8Array(exports.memory.buffer, address, bytes.length).set(bytes);
    });
    lines.push(`record ${record}`, `  answer ${exports.read_fields()}`);
}
process.stdout.write(lines.join('\n') + '\n');
