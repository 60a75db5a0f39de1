// A bench part's figures for `make bench`'s table (bench/report.mjs): one
// line each, "name<TAB>value<TAB>unit", written whole to the file that
// BENCH_RECORDS names once the part has measured everything (nothing is
// written where it is unset).
import {writeFileSync} from 'node:fs';

export function writeRecords(records) {
    const file = process.env.BENCH_RECORDS;
    if (!file)
        return;
    for (const [name, value] of records) {
        if (!Number.isFinite(value))
            throw new Error(`bench: ${name} measured as ${value}`);
    }
    writeFileSync(file, records.map(record => record.join('\t') + '\n').join(''));
}
