// The page in each engine beside its floor, the same document without its
// script (the same texts, fields and style): a press made as soon as the
// page is parsed, and the moment its answer shows (and the moment its
// module is ready), against the moment the floor's load event ends.
// Beside it the least answering page (the floor with a few lines that
// answer from the page's table), which tells the page's own weight from
// what any answering script costs. Interleaved runs, medians, and the
// median of each load's ratio to the floor's next to it with a 95%
// interval. Also the file's size and one press with a megabyte of blanks
// pasted around "1".
// Usage: page_bench.mjs PAGE.html [RUNS] [ENGINE...]   (WebKit needs DISPLAY;
// BENCH_RECORDS=FILE also writes the figures there, see records.mjs)
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {ENGINES, launch, longFieldBlanks, openPage, waitFor} from '../tests/web/engines.mjs';
import {ANSWER_PROBE, withLeastScript, withoutScript} from '../tests/web/floor.mjs';
import {bound} from './goals.mjs';
import {writeRecords} from './records.mjs';
import {median, pairedRatio} from './stats.mjs';

const page = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 25);
const engines = process.argv.length > 4 ? process.argv.slice(4) : ENGINES;

// Both documents get the same probe first in their head (so no policy,
// which would refuse it); in the floor its press finds nothing to answer.
const PROBE = `<script>\n${ANSWER_PROBE}\n</script>`;
const html = readFileSync(page, 'utf8').replace(/<meta http-equiv="Content-Security-Policy"[^>]*>\n/, '');
const folder = mkdtempSync(path.join(os.tmpdir(), 'cardio-risk-calc-bench-'));
const documents = {calculator: html, floor: withoutScript(html), least: withLeastScript(html)};
const files = {};
for (const [name, text] of Object.entries(documents)) {
    files[name] = path.join(folder, name + '.html');
    writeFileSync(files[name], text.replace('<head>', '<head>\n' + PROBE));
}

const loadEnd = "const n = performance.getEntriesByType('navigation')[0]; return n && n.loadEventEnd";
// Opens a document and waits for its load to end, then for each of the
// probe's marks named (answeredAt, readyAt).
async function timesOf(session, file, marks = []) {
    await session.open(file);
    const times = {load: await waitFor(() => session.run(loadEnd), 'the load event')};
    for (const mark of marks)
        times[mark] = await waitFor(() => session.run(`return window.${mark}`), mark);
    return times;
}
// All six orders of the three documents (the page, the floor, the least
// answering page), so arranged that no round opens with the document the
// one before closed with: each load follows another document (Firefox
// opens a document again straight after itself about 10 ms sooner), and
// over six rounds each document follows each other one three times and
// stands first, second and third twice each.
const ORDERS = ['pfl', 'flp', 'lpf', 'plf', 'lfp', 'fpl'];

const settle = () => new Promise(resolve => setTimeout(resolve, 100));
const pairedText = ({median, interval}) =>
    `${median.toFixed(2).padStart(6)} (${interval.map(x => x.toFixed(2)).join('–')})`;

const rows = [];
for (const engine of engines) {
    const session = await launch(engine, {width: 1400, height: 700, fineClock: true});
    try {
        const marks = {p: [files.calculator, ['answeredAt', 'readyAt']], f: [files.floor, []],
            l: [files.least, ['answeredAt']]};
        const seen = {p: [], f: [], l: []};
        // Each load is left to settle before the next opens, so none is
        // opened in another's busy moment just after its load.
        const round = async (order, kept) => {
            for (const name of order) {
                const times = await timesOf(session, ...marks[name]);
                if (kept)
                    seen[name].push(times);
                await settle();
            }
        };
        for (let k = 0; k < 3; ++k)  // warm the engine's own caches
            await round(ORDERS[k], false);
        for (let k = 0; k < runs; ++k)
            await round(ORDERS[k % ORDERS.length], true);
        const answers = seen.p.map(t => t.answeredAt), readies = seen.p.map(t => t.readyAt);
        const floors = seen.f.map(t => t.load), leasts = seen.l.map(t => t.answeredAt);
        await openPage(session, page);
        const side = longFieldBlanks(engine);
        const presses = await session.run(`
            const entry = document.getElementById('entry4'), button = document.getElementById('calculate');
            const blanks = ' '.repeat(arguments[0]);
            entry.value = blanks + '1' + blanks;
            const times = [];
            for (let k = 0; k < 25; ++k) {
                const start = performance.now();
                button.click();
                times.push(performance.now() - start);
            }
            if (document.getElementById('result_label').textContent !== 'RISK') throw new Error('no RISK');
            return times;`, side);
        rows.push({engine, answer: median(answers), ready: median(readies), floor: median(floors),
            paired: pairedRatio(answers, floors), least: median(leasts), leastPaired: pairedRatio(leasts, floors),
            press: median(presses), pressMax: Math.max(...presses), side});
    } finally {
        await session.close();
    }
}
rmSync(folder, {recursive: true, force: true});

const size = statSync(page).size;
console.log(`cardio-risk-calc.html: ${size} bytes, ${(size / 1024).toFixed(1)} KiB (goal <= ${bound('page-bytes')} bytes)`);
console.log(`press at DOMContentLoaded to its answer, against the static floor's load event end; ${runs} runs, medians:`);
console.log('engine     answer ms  floor ms  ratio  paired ratio (95%)  module ready ms  ratio  ' +
    'one press with blanks around "1" (median / max ms)');
for (const r of rows)
    console.log(`${r.engine.padEnd(9)} ${r.answer.toFixed(1).padStart(9)} ${r.floor.toFixed(1).padStart(9)} ` +
        `${(r.answer / r.floor).toFixed(2).padStart(6)} ` +
        `${pairedText(r.paired)} ` +
        `${r.ready.toFixed(1).padStart(16)} ` +
        `${(r.ready / r.floor).toFixed(2).padStart(6)}  ${r.press.toFixed(1)} / ${r.pressMax.toFixed(1)} ` +
        `(${r.side} blanks each side)`);
console.log('the least answering page (the floor with a few lines that answer from the same table), ' +
    'against the same loads of the floor:');
console.log('engine     answer ms  ratio  paired ratio (95%)');
for (const r of rows)
    console.log(`${r.engine.padEnd(9)} ${r.least.toFixed(1).padStart(9)} ${(r.least / r.floor).toFixed(2).padStart(6)} ` +
        pairedText(r.leastPaired));

writeRecords([['bytes', size, 'bytes'], ['runs', runs, 'runs'], ...rows.flatMap(r => [
    ['answer', r.answer, 'ms'], ['floor', r.floor, 'ms'], ['ready', r.ready, 'ms'],
    ['ratio', r.paired.median, 'ratio'], ['ratio_low', r.paired.interval[0], 'ratio'],
    ['ratio_high', r.paired.interval[1], 'ratio'], ['least_ratio', r.leastPaired.median, 'ratio'],
    ['least_low', r.leastPaired.interval[0], 'ratio'], ['least_high', r.leastPaired.interval[1], 'ratio'],
    ['press', r.press, 'ms'], ['press_max', r.pressMax, 'ms'], ['press_blanks', r.side, 'characters'],
].map(([name, ...rest]) => [`${r.engine}/${name}`, ...rest]))]);
