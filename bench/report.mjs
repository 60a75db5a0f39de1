// `make bench`'s table in Markdown, from what its parts wrote to the
// results folder: PART.tsv records ("name<TAB>value<TAB>unit", see
// records.mjs; NAME.1, NAME.2, ... for each run of a figure whose spread
// the table shows), PART.json from Google Benchmark, machine.tsv from
// machine.sh; each row's goal from goals.tsv. A part's command is
// `make bench-PART`. A row whose records are missing says so.
// Usage: node bench/report.mjs RESULTS_DIR [FILE.md]   (prints the table;
// with a file, also puts it in place of the file's table, between its markers)
import {existsSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {median, medianInterval, pairedRatio} from './stats.mjs';

const BEGIN = '<!-- The table is written by `make bench` (bench/report.mjs): do not edit it here. -->';
const END = '<!-- End of the table. -->';
const TO_NS = {ns: 1, us: 1e3, ms: 1e6, s: 1e9};

// Google Benchmark's repetitions as records, named by the function and the
// text's label: the median time in ns and throughput, and each
// repetition's as NAME.K (its aggregates are left out: the table takes
// its own medians and spreads).
function benchmarkRecords(json) {
    const series = new Map();
    for (const run of json.benchmarks.filter(run => run.run_type !== 'aggregate')) {
        const name = run.label ? `${run.run_name.split('/')[0]}/${run.label}` : run.run_name;
        const add = (key, value) => series.set(key, [...(series.get(key) ?? []), value]);
        add(name, run.real_time * TO_NS[run.time_unit]);
        if (run.bytes_per_second)
            add(`${name}:rate`, run.bytes_per_second);
    }
    return [...series].flatMap(([name, values]) =>
        [[name, median(values)], ...values.map((value, k) => [`${name}.${k + 1}`, value])]);
}

// The records NAME.1, NAME.2, ... that a part wrote for each of its runs.
function series(f, name) {
    const values = [f(`${name}.1`)];
    for (let k = 2; ; ++k) {
        try {
            values.push(f(`${name}.${k}`));
        } catch (error) {
            if (error instanceof Missing)
                return values;
            throw error;
        }
    }
}

function readParts(folder) {
    const parts = {};
    for (const file of existsSync(folder) ? readdirSync(folder) : []) {
        const {name, ext} = path.parse(file);
        const text = readFileSync(path.join(folder, file), 'utf8');
        if (ext === '.json')
            parts[name] = new Map(benchmarkRecords(JSON.parse(text)));
        else if (ext === '.tsv')
            parts[name] = new Map(text.split('\n').filter(Boolean).map(line => line.split('\t'))
                .map(([key, value]) => [key, name === 'machine' ? value : Number(value)]));
    }
    return parts;
}

class Missing extends Error {}

// The formats of the table's figures.
const group = n => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
const digits = x => (x >= 100 ? x.toFixed(0) : x >= 10 ? x.toFixed(1) : x.toPrecision(3));
function time(ns) {
    const [unit, scale] = ns >= 1e6 ? ['ms', 1e6] : ns >= 1e3 ? ['µs', 1e3] : ['ns', 1];
    return `${digits(ns / scale)} ${unit}`;
}
const ms = x => x === 0 ? '0 ms' : time(x * 1e6);
const rate = bytesPerSecond => bytesPerSecond >= 1e9 ? `${digits(bytesPerSecond / 1e9)} GB/s`
    : `${digits(bytesPerSecond / 1e6)} MB/s`;
const bytes = n => `${group(Math.round(n))} bytes (${(n / 1024).toFixed(1)} KiB)`;
const kB = n => `${group(Math.round(n))} kB`;
const ratioText = x => x.toFixed(2);
const interval = (x, low, high) => `${ratioText(x)} (${ratioText(low)}–${ratioText(high)})`;

const NO_FLOOR = 'none: an absolute time';
const ENGINES = [['chromium', 'Chromium'], ['firefox', 'Firefox ESR'], ['webkit', 'WebKitGTK']];

// Each row: its measure, the parts that measured it, its goal's id in
// goals.tsv, and from the records (got through `f`) its figure, its floor
// or peer (text, or "none: why"), its ratio (figure over floor) and, for a
// goal on the figure itself, the figure's value in the goal's unit. Where
// the runs give one, `spread` is the 95% interval of the ratio (or of the
// value, for a goal on the figure), which decides whether a goal is met
// beyond the noise.
function paired(figures, floors) {
    const {median, interval} = pairedRatio(figures, floors);
    return {ratio: median, spread: interval};
}
function reader(measure, label, goal) {
    const at = `parse/${label}`, floor = `memchr_floor/${label}`;
    const byRuns = f => paired(series(f, at), series(f, floor));
    const onFigure = () => GOALS[goal].on === 'figure';
    const rates = f => medianInterval(series(f, `${at}:rate`));
    return {measure, parts: ['parse'], goal,
        figure: f => `${time(f(at))}, ${rate(f(`${at}:rate`))}` +
            (onFigure() ? ` (${rates(f).map(rate).join('–')})` : ''),
        floor: f => `\`memchr\` over the same bytes: ${time(f(floor))}, ${rate(f(`${floor}:rate`))}`,
        ratio: f => byRuns(f).ratio,
        value: f => f(`${at}:rate`),
        spread: f => (onFigure() ? rates(f) : byRuns(f).spread)};
}

function pageRows([engine, name]) {
    const e = key => `${engine}/${key}`;
    return [
        {measure: `page, ${name}: a press at DOMContentLoaded answered`, parts: ['page'], goal: 'page-answer',
            figure: f => ms(f(e('answer'))),
            floor: f => `the static floor's load end: ${ms(f(e('floor')))}; the least answering page: ` +
                interval(f(e('least_ratio')), f(e('least_low')), f(e('least_high'))),
            ratio: f => f(e('ratio')),
            spread: f => [f(e('ratio_low')), f(e('ratio_high'))]},
        {measure: `page, ${name}: the module ready`, parts: ['page'], goal: 'page-ready',
            figure: f => ms(f(e('ready'))),
            floor: f => `the static floor's load end: ${ms(f(e('floor')))}`,
            ratio: f => f(e('ready')) / f(e('floor'))},
        {measure: `page, ${name}: one press with blanks pasted around "1"`, parts: ['page'], goal: 'page-press',
            figure: f => `${ms(f(e('press')))} (at most ${ms(f(e('press_max')))}), ` +
                `${group(f(e('press_blanks')))} blanks each side`,
            floor: () => NO_FLOOR},
    ];
}

function lighthouseRows(form) {
    const k = key => `${form}/${key}`;
    const paint = (key, name) => ({measure: `Lighthouse, ${form}: ${name}`, parts: ['lighthouse'],
        goal: 'lighthouse-paint', figure: f => ms(f(k(key))),
        floor: f => `the site without its scripts: ${ms(f(k(`floor_${key}`)))}`,
        ratio: f => f(k(`${key}_ratio`)),
        spread: f => [f(k(`${key}_low`)), f(k(`${key}_high`))]});
    return [
        {measure: `Lighthouse, ${form}: performance score`, parts: ['lighthouse'], goal: 'lighthouse-score',
            figure: f => `${f(k('score'))} (from the metrics' medians; the ${f(k('runs'))} runs ` +
                `${f(k('score_low'))} to ${f(k('score_high'))})`,
            floor: f => `the site without its scripts: ${f(k('floor_score'))}`,
            ratio: f => f(k('score')) / f(k('floor_score')),
            value: f => f(k('score'))},
        paint('fcp', 'first contentful paint'),
        paint('lcp', 'largest contentful paint'),
        {measure: `Lighthouse, ${form}: total blocking time`, parts: ['lighthouse'], goal: 'lighthouse-blocking',
            figure: f => ms(f(k('tbt'))),
            floor: f => `the site without its scripts: ${ms(f(k('floor_tbt')))}`,
            ratio: f => f(k('floor_tbt')) > 0 ? f(k('tbt')) / f(k('floor_tbt')) : 'none: the floor\'s is 0 ms'},
    ];
}

const hardened = (measure, name, format) => ({measure, parts: ['hardening'], goal: 'hardening',
    figure: f => `hardened: ${format(f(`${name}_hardened`))}`,
    floor: f => `the same sources not hardened: ${format(f(`${name}_plain`))}`,
    ratio: f => f(`${name}_ratio`),
    ratioText: f => `${ratioText(f(`${name}_ratio`))} (the median of ${f('turns')} turns)`});

// Start-up beside the one-label window (its ratio: the floor of a Qt
// window with text) and the empty one (the toolkit alone), in the figures
// NAME_UNIT that bench/startup.sh writes, each turn's ratio paired.
const startup = (measure, goal, unit, format) => {
    const of = (f, name) => f(`${name}_${unit}`);
    const byRuns = (f, floor) => paired(series(f, `calculator_${unit}`), series(f, `${floor}_${unit}`));
    return {measure, parts: ['startup'], goal,
        figure: f => format(of(f, 'calculator')),
        floor: f => `a one-label Qt window: ${format(of(f, 'label'))}; peer, an empty Qt window: ` +
            format(of(f, 'empty')),
        ratio: f => byRuns(f, 'label').ratio,
        spread: f => byRuns(f, 'label').spread,
        ratioText: f => `${interval(byRuns(f, 'label').ratio, ...byRuns(f, 'label').spread)}; ` +
            `${ratioText(byRuns(f, 'empty').ratio)} of the empty window`};
};
// A press of Calculate to its answer drawn, in the figures KIND_ms that
// bench/press.sh writes, each round's presses paired.
const press = (measure, goal, kind, floorKind, floorText) => {
    const presses = (f, name) => series(f, `${name}_ms`);
    const byRuns = f => paired(presses(f, kind), presses(f, floorKind));
    return {measure, parts: ['press'], goal,
        figure: f => `${ms(f(`${kind}_ms`))} (${medianInterval(presses(f, kind)).map(ms).join('–')}), ` +
            `${f('rounds')} presses`,
        floor: f => `${floorText}: ${ms(f(`${floorKind}_ms`))}`,
        ratio: f => byRuns(f).ratio,
        spread: f => byRuns(f).spread};
};
const ROWS = [
    reader('reader: 10 MB of ASCII blanks, then "1"', 'ascii_blanks_10MB', 'reader-ascii'),
    reader('reader: 3 MB of U+3000, then "1"', 'ideographic_spaces_3MB', 'reader-ideographic'),
    reader('reader: 4300 digits (4299 zeros and a one)', 'digits_4300', 'reader-zeros'),
    reader('reader: 4300 sevens (saturated after 19)', 'digits_4300_sevens', 'reader-sevens'),
    reader('reader: " 1 "', 'short', 'reader-short'),
    reader('reader: 3 MB of mixed white space', 'mixed_spaces_3MB', 'reader-mixed'),
    {measure: 'reader: mixed white space, 3 MB against 1.5 MB', parts: ['parse'], goal: 'reader-mixed-linear',
        figure: f => time(f('parse/mixed_spaces_3MB')),
        floor: f => `twice the time of 1.5 MB: 2 × ${time(f('parse/mixed_spaces_1_5MB'))}`,
        ...(() => {
            const byRuns = f => paired(series(f, 'parse/mixed_spaces_3MB'),
                series(f, 'parse/mixed_spaces_1_5MB').map(t => 2 * t));
            return {ratio: f => byRuns(f).ratio, spread: f => byRuns(f).spread};
        })()},
    {measure: '`evaluate_fields`, a megabyte of blanks each side of "1"', parts: ['parse'], goal: 'evaluate',
        figure: f => time(f('evaluate_with_pasted_megabyte')),
        floor: f => `\`memchr\` over the same bytes: ${time(f('memchr_floor/blanks_around_1_2MB'))}`,
        ratio: f => f('evaluate_with_pasted_megabyte') / f('memchr_floor/blanks_around_1_2MB')},
    {measure: 'the window\'s Calculate, the same text in field 4', parts: ['calculate', 'parse'], goal: 'calculate',
        figure: f => time(f('calculate_with_pasted_megabyte')),
        floor: f => `\`evaluate_fields\` on the same text: ${time(f('evaluate_with_pasted_megabyte'))}`,
        ratio: f => f('calculate_with_pasted_megabyte') / f('evaluate_with_pasted_megabyte')},
    startup('start-up: exec to the mapped window', 'startup-time', 'ms', ms),
    startup('start-up: resident memory then', 'startup-memory', 'kb', kB),
    press('press: Space on the focused Calculate, to the answer drawn', 'press-space', 'space', 'click',
        'peer, a click on it'),
    press('press: Return on the focused Calculate, to the answer drawn', 'press-return', 'return', 'space',
        'Space on the same button'),
    press('press: a click on Calculate, to the answer drawn', 'press-click', 'click', 'space',
        'Space on the focused button'),
    hardened('hardening: start-up to the mapped window', 'startup', ms),
    hardened('hardening: the reader on 10 MB of ASCII blanks', 'ascii', x => time(x * 1e3)),
    hardened('hardening: the reader on 3 MB of U+3000', 'ideographic', x => time(x * 1e3)),
    {measure: 'the one-file page', parts: ['page'], goal: 'page-bytes',
        figure: f => bytes(f('bytes')), floor: () => 'none: a size against its budget', value: f => f('bytes')},
    {measure: 'the site: `index.html`', parts: ['site'], goal: 'site-index-bytes',
        figure: f => bytes(f('index_bytes')), floor: () => 'none: a size against its budget',
        value: f => f('index_bytes')},
    {measure: 'the site: every file', parts: ['site'], goal: 'site-bytes',
        figure: f => bytes(f('bytes')), floor: () => 'none: a size against its budget', value: f => f('bytes')},
    {measure: 'the site: the module, `calculator.wasm.gz`', parts: ['site'], goal: 'module-bytes',
        figure: f => `${bytes(f('module_bytes'))}, ${group(f('module_inflated'))} bytes inflated`,
        floor: f => `the same module inflated: ${group(f('module_inflated'))} bytes`,
        ratio: f => f('module_bytes') / f('module_inflated')},
    ...ENGINES.flatMap(pageRows),
    {measure: 'site, throttled phone: first contentful paint', parts: ['site'], goal: 'site-paint',
        figure: f => ms(f('paint')), floor: f => `the site without its scripts: ${ms(f('floor_paint'))}`,
        ratio: f => f('paint') / f('floor_paint')},
    {measure: 'site, throttled phone: a press at DOMContentLoaded answered', parts: ['site'], goal: 'site-answer',
        figure: f => ms(f('answer')), floor: f => `the site's own first paint: ${ms(f('paint'))}`,
        ratio: f => f('answer') / f('paint')},
    {measure: 'site, throttled phone: the module ready', parts: ['site'], goal: 'site-ready',
        figure: f => ms(f('ready')), floor: f => `the site's own first paint: ${ms(f('paint'))}`,
        ratio: f => f('ready') / f('paint')},
    {measure: 'site, throttled phone: blocking time after the first paint', parts: ['site'], goal: 'site-blocking',
        figure: f => ms(f('blocking')), floor: f => `the site without its scripts: ${ms(f('floor_blocking'))}`,
        ratio: f => f('floor_blocking') > 0 ? f('blocking') / f('floor_blocking') : 'none: the floor\'s is 0 ms'},
    ...lighthouseRows('phone'),
    ...lighthouseRows('desktop'),
];

const goalText = goal => goal.none ? `none: ${goal.none}`
    : `${goal.on === 'ratio' ? 'ratio ' : ''}${{'<=': '≤', '>=': '≥', '=': '='}[goal.op]} ${goal.text}`;

// Met or missed beyond the noise: by the whole interval where there is one;
// an interval across the goal's bound is said to be within the noise.
function verdict(goal, value, spread) {
    const word = ok => (ok ? 'met' : '**missed**');
    if (!spread)
        return word(meets(goal, value));
    const [low, high] = spread.map(end => meets(goal, end));
    return low === high ? word(low) : `${word(meets(goal, value))}, within the noise`;
}

// One row's cells; a missing record makes its row say which part to run.
function cells(row, parts) {
    const goal = GOALS[row.goal];
    if (!goal)
        throw new Error(`bench/goals.tsv has no goal ${row.goal}`);
    const f = name => {
        for (const part of row.parts) {
            if (parts[part]?.has(name))
                return parts[part].get(name);
        }
        throw new Missing(name);
    };
    const command = row.parts.map(part => `\`make bench-${part}\``).join(' and ');
    try {
        const floor = row.floor(f);
        const ratio = row.ratio ? row.ratio(f) : 'none: no floor';
        const hasRatio = typeof ratio === 'number';
        const compared = goal.on === 'ratio' ? ratio : goal.on === 'figure' ? row.value(f) : null;
        const spread = row.spread?.(f);
        const met = goal.none ? 'no goal' : typeof compared !== 'number' ? 'not compared'
            : verdict(goal, compared, spread);
        const shownRatio = () => row.ratioText?.(f) ?? (spread && goal.on === 'ratio' ? interval(ratio, ...spread)
            : ratioText(ratio));
        return [row.measure, row.figure(f), floor, hasRatio ? shownRatio() : ratio, goalText(goal), met, command];
    } catch (error) {
        if (!(error instanceof Missing))
            throw error;
        return [row.measure, `not measured (no record ${error.message})`, 'not measured', 'not measured',
            goalText(goal), 'not measured', command];
    }
}

function heading(machine) {
    const m = key => machine?.get(key) ?? 'unknown';
    return `Measured by \`make bench\` at commit ${m('commit')} (tree ${m('tree')}), ${m('date')}, ` +
        `on ${m('cores')} of the machine's ${m('all_cores')} cores (affinity ${m('affinity')}), ` +
        `CPU ${m('cpu')}. Built with GCC ${m('gcc')}, clang ${m('clang')} (the module), Qt ${m('qt')}; ` +
        `${m('chromium')}, ${m('firefox')}, WebKitGTK ${m('webkitgtk')}, Node ${m('node')}, ` +
        `Lighthouse ${m('lighthouse')}.`;
}

function table(parts) {
    const unused = Object.keys(GOALS).filter(id => !ROWS.some(row => row.goal === id));
    if (unused.length)
        throw new Error(`bench/goals.tsv: no row has the goal ${unused.join(', ')}`);
    const lines = ['| measure | figure | floor or peer | ratio | goal | met | command |', '|---|---|---|---|---|---|---|'];
    for (const row of ROWS) {
        const line = cells(row, parts);
        if (line.some(cell => !cell))
            throw new Error(`an empty cell in the row "${row.measure}"`);
        lines.push(`| ${line.join(' | ')} |`);
    }
    return [heading(parts.machine), '', ...lines].join('\n');
}

// Puts the table in place of the one between the file's markers.
function replaceTable(file, text) {
    const old = readFileSync(file, 'utf8');
    const [begin, end] = [old.indexOf(BEGIN), old.indexOf(END)];
    if (begin < 0 || end < begin)
        throw new Error(`${file}: no table markers ("${BEGIN}" ... "${END}")`);
    writeFileSync(file, `${old.slice(0, begin)}${BEGIN}\n${text}\n${old.slice(end)}`);
}

const [folder, document] = process.argv.slice(2);
if (!folder) {
    console.error('usage: node bench/report.mjs RESULTS_DIR [FILE.md]');
    process.exit(2);
}
// Imported here, so that a goal it cannot read gets a message, not a trace.
let GOALS, meets;
try {
    ({GOALS, meets} = await import('./goals.mjs'));
    const text = table(readParts(folder));
    console.log(text);
    if (document)
        replaceTable(document, text);
} catch (error) {
    console.error(`bench/report.mjs: ${error.message}`);
    process.exit(1);
}
