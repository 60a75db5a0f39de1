// The one-file page in three browser engines, driven as a user drives it:
// typing, clicking, tapping, Tab and Return, reading back what the page
// shows and looking at its pixels; at desktop, tablet and phone sizes; its
// Content-Security-Policy, what it fetches, and an accessibility audit.
// One table of cases, each run in every engine.
// Usage: node page.test.mjs PAGE.html [ENGINE...]   (webkit needs DISPLAY)
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {ENGINES, LIMITS, LOADER_FALLBACK_MS, SMALL_SCREENS, launch, longFieldBlanks, openPage, resultLines, waitFor} from './engines.mjs';
import {StaticServer} from './static_server.mjs';
import {bound} from '../../bench/goals.mjs';
import {countNear, crop, decodePng, textContrast} from '../pixels.mjs';
import {ANSWERS, COLOURS, ERROR, MODEL, RGB, WIDGETS, WINDOW, widget} from '../oracle/oracle.mjs';

const PAGE = path.resolve(process.argv[2]);
const engines = process.argv.length > 3 ? process.argv.slice(3) : ENGINES;
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const CAPTIONS = WIDGETS.filter(w => w.role === 'caption').map(w => w.text);
const PT = 96 / 72;  // CSS pixels per point
const START = ANSWERS['0000'];
const MARKER_4 = ANSWERS['0001'];

// Run before the page's script: the module's inflated bytes are held back
// until window.releaseModule() is called.
const HOLD_MODULE = `
    const Inflate = DecompressionStream;
    const released = new Promise(resolve => { window.releaseModule = resolve; });
    window.DecompressionStream = function (format) {
        const inflate = new Inflate(format);
        const held = new TransformStream({async transform(chunk, out) { await released; out.enqueue(chunk); }});
        return {writable: inflate.writable, readable: inflate.readable.pipeThrough(held)};
    };`;

const DESKTOP = {width: 1400, height: 700};

// What the user does and sees, in any engine.
const verdictColour = s => s.run("return getComputedStyle(document.getElementById('result_label')).color");
const focusedId = s => s.run('return document.activeElement.id');
const valueOf = (s, id) => s.run('return document.getElementById(arguments[0]).value', id);

async function typeInto(s, field, text) {
    await s.click(`entry${field + 1}`);
    await s.run('document.getElementById(arguments[0]).select()', `entry${field + 1}`);
    await s.type(text);
}

// Space on the focused button, where the driver's keys can press one.
async function pressFocusedButton(s, t) {
    if (LIMITS[s.engine].keyActivation) {
        t.diagnostic(LIMITS[s.engine].keyActivation);
        await s.run('document.activeElement.click()');
    } else {
        await s.press('Space');
    }
}

async function pressCalculate(s) {
    await s.click('calculate');
}

// The element's pixels, cut from a picture of the whole viewport (WebKit's
// pictures of single elements come out black under a dark theme).
async function shotOf(s, id) {
    // After the next frame has been drawn, so the picture shows the last change.
    await s.run('return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
    const [left, top, width, height, ratio] = await s.run(`const r = document.getElementById(arguments[0])
        .getBoundingClientRect(); return [r.left, r.top, r.width, r.height, devicePixelRatio];`, id);
    const page = decodePng(await s.pageScreenshot());
    return crop(page, {x: Math.round(left * ratio), y: Math.round(top * ratio),
        width: Math.round(width * ratio), height: Math.round(height * ratio)});
}

// Rules the page may break, by the audit's own rule ids; anything else
// found fails. The red RISK line keeps the window's pure red.
async function axeViolations(s) {
    await s.run(AXE_SOURCE + '\nreturn true;');
    return s.run(`return axe.run(document, {runOnly: {type: 'tag', values:
        ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice']}})
        .then(r => r.violations.map(v => ({id: v.id, targets: v.nodes.map(n => n.target.join(' '))})))`);
}

function assertOnlyTheRedVerdict(violations, afterRisk) {
    const expected = afterRisk ? [{id: 'color-contrast', targets: ['#result_label']}] : [];
    assert.deepEqual(violations, expected);
}

// The audit from the state it finds, after a RISK answer (marker 4), and
// with how the risk is calculated open beside that answer.
async function auditToRiskAndSection(s) {
    assertOnlyTheRedVerdict(await axeViolations(s), false);
    await typeInto(s, 3, '1');
    await pressCalculate(s);
    assertOnlyTheRedVerdict(await axeViolations(s), true);
    await openModelSection(s);
    assertOnlyTheRedVerdict(await axeViolations(s), true);
}

// The column a narrow screen shows: in reading order, one under the other.
const COLUMN_ORDER = ['main_label', 'category', 'category_desc', 'caption1', 'entry1', 'caption2', 'entry2',
    'caption3', 'entry3', 'caption4', 'entry4', 'calculate', 'result_z', 'result_p', 'result_label'];

// How the risk is calculated, below the results: what the model's
// constants and the markers' captions (the oracle's) make its table and
// sum, with a minus sign for a negative number and caption 4's Cyrillic
// gene in Latin letters.
const signed = literal => literal.replace(/^-/, '\u2212');
const LATIN = {'А': 'A', 'В': 'B', 'Е': 'E', 'К': 'K', 'М': 'M', 'Н': 'H', 'О': 'O', 'Р': 'P', 'С': 'C', 'Т': 'T', 'Х': 'X'};
const MODEL_ROWS = [...CAPTIONS.map((caption, k) => {
    const [, number, gene, allele] = caption.match(/^(rs\d+)\n\(ген (.+)\)_(.+)$/);
    const {coefficient, subtracted} = MODEL.markers[k];
    return [`x${k + 1}`, number, gene.replace(/[А-Я]/g, letter => LATIN[letter] ?? letter), allele,
        signed(subtracted ? `-${coefficient}` : coefficient)];
}), ['', 'intercept', '', '', signed(MODEL.intercept)]];
const MODEL_SUM = 'z = ' + signed(MODEL.intercept) + MODEL.markers.map(({coefficient, subtracted}, k) =>
    ` ${subtracted ? '\u2212' : '+'} ${coefficient} × x${k + 1}`).join('');
const modelSection = s => s.run(`const section = document.getElementById('model'),
        box = section.getBoundingClientRect(), origin = document.getElementById('window').getBoundingClientRect(),
        summary = section.querySelector('summary').getBoundingClientRect();
    return {open: section.open, top: box.top - origin.top, tableShown: box.bottom > summary.bottom + 1,
        heads: [...section.querySelectorAll('tr:first-child > *')].map(cell => cell.tagName),
        rows: [...section.querySelectorAll('tr')].slice(1).map(row => [...row.cells].map(cell => cell.textContent)),
        text: section.textContent};`).then(found => ({...found, text: found.text.replace(/\s+/g, ' ')}));
const openModelSection = s => s.run("document.getElementById('model').open = true");

// The window's area of the page as drawn, after the last change.
async function windowArea(s) {
    await s.run('return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
    const ratio = await s.run('return devicePixelRatio');
    return crop(decodePng(await s.pageScreenshot()),
        {x: 0, y: 0, width: Math.round(WINDOW.width * ratio), height: Math.round(WINDOW.height * ratio)});
}
// Pixels that differ by more than WebKit's redrawing of the same parts:
// its text's grey levels come out one off now and then, and the corners
// of a field that has had the focus a little lighter (six pixels seen).
const differingPixels = (one, other) => one.pixels.filter((pixel, k) =>
    pixel.some((level, channel) => Math.abs(level - other.pixels[k][channel]) > 16)).length;
const REDRAWN_CORNERS = 16;

// Every element of the window, in document order, by id (a Map).
const geometry = async s => {
    const measured = await s.run(`
    const boxes = [];
    for (const e of document.getElementById('window').children) {
        const r = e.getBoundingClientRect(), style = getComputedStyle(e);
        boxes.push({id: e.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
                       height: r.height, fontSize: parseFloat(style.fontSize), fontFamily: style.fontFamily,
                       tag: e.tagName, lang: e.lang,
                       text: e.tagName == 'INPUT' ? e.value : e.textContent});
    }
    return {boxes, scrollWidth: document.documentElement.scrollWidth, innerWidth: window.innerWidth,
            innerHeight: window.innerHeight,
            viewport: document.querySelector('meta[name=viewport]').content};`);
    return {...measured, boxes: new Map(measured.boxes.map(box => [box.id, box]))};
};

// Each case gets a session with the page freshly opened at desktop size,
// unless it asks for more. `needs` names what an engine may lack.
const CASES = [
    {
        name: 'start state: texts, fonts and places as the window, no focus, empty lines',
        async run(s) {
            assert.equal(await s.run('return document.title'), WINDOW.title);
            const {boxes} = await geometry(s);
            const origin = await s.run("const r = document.getElementById('window').getBoundingClientRect(); return [r.left, r.top]");
            // The page's element for each of the window's roles.
            const TAGS = {heading: 'H1', caption: 'LABEL', field: 'INPUT', text: 'DIV', button: 'BUTTON', result: 'DIV'};
            const expected = WIDGETS.map(w => [w.id, TAGS[w.role], w.text, w.points, w.x, w.y]);
            assert.deepEqual([...boxes.keys()], expected.map(e => e[0]));
            const buttonFont = await s.run(`const b = document.body.appendChild(document.createElement('button'));
                const st = getComputedStyle(b), font = [st.fontFamily, parseFloat(st.fontSize)]; b.remove(); return font;`);
            for (const [id, tag, text, points, x, y] of expected) {
                const box = boxes.get(id);
                assert.deepEqual([box.tag, box.text], [tag, text], id);
                assert.deepEqual([box.left - origin[0], box.top - origin[1]], [x, y], id);
                if (points) {
                    assert.match(box.fontFamily, /^"?Arial/, id);
                    assert.ok(Math.abs(box.fontSize - points * PT) < 0.01, `${id}: ${box.fontSize}px`);
                } else {
                    assert.deepEqual([box.fontFamily, box.fontSize], buttonFont, id);
                }
                // A field is named after its caption, and takes its language.
                const named = id.startsWith('entry') ? boxes.get(id.replace('entry', 'caption')).text : text;
                assert.equal(box.lang, /[\u0400-\u04ff]/.test(named) ? 'ru' : '', id);
            }
            assert.equal(await s.run('return document.documentElement.lang'), 'en');
            assert.equal(await focusedId(s), '');
            assert.deepEqual(await resultLines(s), ['', '', '']);
            // The heading is the page's one first-level heading, drawn as the window's label.
            assert.equal(await s.run("return getComputedStyle(document.querySelector('h1')).fontWeight"), '400');
            assert.equal(await s.run("return document.querySelectorAll('h1').length"), 1);
        },
    },
    {
        name: 'fields are five characters wide whatever they hold',
        async run(s) {
            const widths = () => s.run(`return [1, 2, 3, 4].map(k =>
                document.getElementById('entry' + k).getBoundingClientRect().width)`);
            const digit = await s.run(`const c = document.createElement('canvas').getContext('2d');
                c.font = getComputedStyle(document.getElementById('entry1')).font;
                return c.measureText('0').width;`);
            const before = await widths();
            assert.ok(before[0] >= 5 * digit && before[0] < 5 * digit + 10, `${before[0]} for a digit of ${digit}`);
            await typeInto(s, 0, '1'.repeat(200));
            assert.deepEqual(await widths(), before);
            assert.equal(new Set(before).size, 1);
        },
    },
    {
        name: 'the reference rows of the window, red verdict on the pixels',
        async run(s) {
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), START);
            assert.equal(await verdictColour(s), COLOURS.normal);
            await typeInto(s, 3, '1');
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), MARKER_4);
            assert.equal(await verdictColour(s), COLOURS.risk);
            await waitFor(async () => countNear(await shotOf(s, 'result_label'), RGB.risk) > 30,
                'red pixels in the verdict');
        },
    },
    {
        name: 'an error after RISK changes only the first line; a bad first press only fills it',
        async run(s) {
            await typeInto(s, 3, '1');
            await pressCalculate(s);
            await typeInto(s, 1, '2');
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), [ERROR, MARKER_4[1], MARKER_4[2]]);
            assert.equal(await verdictColour(s), COLOURS.risk);
            assert.equal(await valueOf(s, 'entry2'), '2');
            await openPage(s, PAGE);
            await typeInto(s, 0, '1.0');
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), [ERROR, '', '']);
        },
    },
    {
        name: 'Tab walks the fields then the button; Space presses it; Return in a field does nothing',
        async run(s, t) {
            const order = [];
            for (let k = 0; k < 5; ++k) {
                await s.press('Tab');
                order.push(await focusedId(s));
            }
            assert.deepEqual(order, ['entry1', 'entry2', 'entry3', 'entry4', 'calculate']);
            await pressFocusedButton(s, t);
            await waitFor(async () => (await resultLines(s))[0] === START[0], 'the answer');
            await openPage(s, PAGE);
            await s.run('window.stillTheSamePage = true');
            await typeInto(s, 0, '1');
            await s.press('Enter');
            assert.equal(await s.run('return window.stillTheSamePage === true'), true);
            assert.deepEqual(await resultLines(s), ['', '', '']);
            assert.equal(await valueOf(s, 'entry1'), '1');
        },
    },
    {
        name: 'a long pasted field is read whole, after short ones and beside them',
        notes: ['longText'],
        async run(s) {
            // A first press with short texts, so that each longer one later
            // needs more room than its field was given.
            await pressCalculate(s);
            const side = longFieldBlanks(s.engine);
            const pad = id => s.run(`const e = document.getElementById(arguments[1]), blanks = ' '.repeat(arguments[0]);
                e.value = blanks + e.value + blanks; e.dispatchEvent(new Event('input'));`, side, id);
            await typeInto(s, 3, '1');
            await pad('entry4');
            assert.equal(await s.run("return document.getElementById('entry4').value.length"), 2 * side + 1);
            await pressCalculate(s);
            assert.equal((await resultLines(s))[2], MARKER_4[2]);
            await pad('entry1');
            await pressCalculate(s);
            assert.equal((await resultLines(s))[2], MARKER_4[2]);
            await s.run("const e = document.getElementById('entry4'); e.value += 'x'");
            await pressCalculate(s);
            assert.equal((await resultLines(s))[0], ERROR);
        },
    },
    {
        name: 'how the risk is calculated: closed below the window, opened from the keyboard after the button, ' +
            'the model\'s constants with their literals\' digits and each marker as its caption names it',
        async run(s, t) {
            const closed = await modelSection(s), before = await windowArea(s);
            assert.deepEqual([closed.open, closed.tableShown], [false, false]);
            assert.ok(closed.top >= WINDOW.height, `the section at ${closed.top} px, in the window's area`);
            for (let k = 0; k < 6; ++k)
                await s.press('Tab');
            assert.deepEqual(await s.run('return [document.activeElement.tagName, document.activeElement.textContent]'),
                ['SUMMARY', 'How the risk is calculated']);
            await pressFocusedButton(s, t);
            await waitFor(async () => (await modelSection(s)).tableShown, 'the section open');
            const {open, heads, rows, text} = await modelSection(s);
            assert.equal(open, true);
            assert.deepEqual(heads, Array(5).fill('TH'));
            assert.deepEqual(rows, MODEL_ROWS);
            for (const said of [MODEL_SUM, 'p = 1 / (1 + e^(\u2212z))', `p \u2265 ${MODEL.threshold}`])
                assert.ok(text.includes(said), `"${said}" in "${text}"`);
            // Opened, and focused, it leaves the window's area as it was.
            const changed = differingPixels(before, await windowArea(s));
            assert.ok(changed <= REDRAWN_CORNERS, `${changed} pixels of the window's area changed`);
        },
    },
    {
        name: 'by hand from the section\'s table, field 4 alone gives z 0.3533, p 0.5874 and RISK, as the page answers ' +
            'to the table\'s digits',
        async run(s) {
            await openModelSection(s);
            const {rows, text} = await modelSection(s);
            const number = shown => Number(shown.replace('\u2212', '-'));
            const coefficient = name => number(rows.find(row => row.includes(name))[4]);
            const decimals = Math.max(...rows.map(row => row[4].split('.')[1].length));
            const threshold = number(text.match(/p \u2265 ([0-9.]+)/)[1]);
            const z = coefficient('intercept') + coefficient('x4'), p = 1 / (1 + Math.exp(-z));
            const byHand = [z.toFixed(decimals), p.toFixed(decimals), p >= threshold ? 'RISK' : 'NORMAL'];
            assert.deepEqual(byHand, ['0.3533', '0.5874', 'RISK']);
            await typeInto(s, 3, '1');
            await pressCalculate(s);
            const [zLine, pLine, verdict] = await resultLines(s);
            assert.deepEqual([number(zLine.slice(3)).toFixed(decimals), number(pLine.slice(3)).toFixed(decimals), verdict],
                byHand);
        },
    },
    {
        name: 'fields are named by their captions, the button by its text',
        async run(s) {
            // The engine's accessibility tree finds each by its computed name.
            for (const [k, caption] of CAPTIONS.entries())
                assert.equal(await s.idOfAccessibleName(caption, 'textbox'), `entry${k + 1}`);
            assert.equal(await s.idOfAccessibleName(widget('calculate').text, 'button'), 'calculate');
        },
    },
    {
        name: 'a result line can be selected for copying',
        async run(s) {
            await pressCalculate(s);
            await s.run(`const line = document.getElementById('result_p'), range = document.createRange();
                range.selectNodeContents(line); getSelection().removeAllRanges(); getSelection().addRange(range);`);
            assert.equal(await s.run('return getSelection().toString()'), START[1]);
            assert.equal(await s.run(`const style = getComputedStyle(document.getElementById('result_p'));
                return style.userSelect || style.webkitUserSelect;`), 'text');
        },
    },
    {
        name: 'a browser without a native base64 decoder calculates too',
        needs: ['beforeLoad'],
        async run(s) {
            await s.beforeEachLoad('delete Uint8Array.fromBase64');
            await openPage(s, PAGE);
            assert.equal(await s.run('return Uint8Array.fromBase64 === undefined'), true);
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), START);
        },
        fresh: true,
    },
    // Without paint timing the page goes by its load event: the module is
    // loaded a moment after it, never sooner, and then answers.
    {
        name: 'a browser that reports no paints loads the module a moment after the page has loaded',
        needs: ['beforeLoad'],
        async run(s) {
            await s.beforeEachLoad(`
                Object.defineProperty(PerformanceObserver, 'supportedEntryTypes',
                    {value: PerformanceObserver.supportedEntryTypes.filter(type => type !== 'paint')});
                const entriesByType = performance.getEntriesByType.bind(performance);
                performance.getEntriesByType = type => type === 'paint' ? [] : entriesByType(type);
                addEventListener('load', () => { window.loadedAt = performance.now(); });
                new MutationObserver(() => {
                    if ('ready' in document.documentElement.dataset)
                        window.readyAt ??= performance.now();
                }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-ready']});`);
            await openPage(s, PAGE);
            const {loadedAt, readyAt} = await s.run('return {loadedAt: window.loadedAt, readyAt: window.readyAt}');
            assert.ok(readyAt - loadedAt >= LOADER_FALLBACK_MS, `ready ${readyAt - loadedAt} ms after the load event`);
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), START);
        },
        fresh: true,
    },
    // A browser that cannot load the module says why in the first line,
    // and a press then leaves it there: never an answer, never silence.
    ...[
        ['delete window.DecompressionStream',
            'This browser cannot run the calculator: it is too old (it has no DecompressionStream).'],
        [`window.DecompressionStream = function () {
            return new TransformStream({transform() { throw new TypeError('corrupt data'); }});
        };`, 'This browser cannot run the calculator: the calculation could not be loaded (corrupt data).'],
    ].map(([broken, line]) => ({
        name: `a module that cannot be loaded is named in the first line: "${line}"`,
        needs: ['beforeLoad'],
        async run(s) {
            await s.beforeEachLoad(broken);
            await s.open(PAGE);
            await waitFor(() => s.run("return document.getElementById('result_z').textContent"), 'the first line');
            assert.deepEqual(await resultLines(s), [line, '', '']);
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), [line, '', '']);
        },
        fresh: true,
    })),
    ...[
        ['', 'compiled at once'],
        [`WebAssembly.Module = function () { throw new RangeError('too large for this thread'); };`,
            'compiled in the background where a browser will not compile it at once'],
    ].map(([refuseAtOnce, how]) => ({
        name: `a press before the module is ready is answered when it is, with its texts (${how})`,
        needs: ['beforeLoad'],
        async run(s) {
            // Pressed as soon as the page has been read, with a text only the
            // module reads; the field changes after. The module's inflated
            // bytes are held back until the press has been made.
            await s.beforeEachLoad(`${refuseAtOnce}
                ${HOLD_MODULE}
                document.addEventListener('DOMContentLoaded', () => {
                    document.getElementById('entry4').value = '+1';
                    document.getElementById('calculate').click();
                    document.getElementById('entry4').value = '0';
                    window.pressedBeforeReady = !('ready' in document.documentElement.dataset);
                    window.releaseModule();
                });`);
            await openPage(s, PAGE);
            assert.equal(await s.run('return window.pressedBeforeReady'), true);
            assert.deepEqual(await resultLines(s), MARKER_4);
        },
        fresh: true,
    })),
    {
        name: 'plain 0s and 1s pressed before the module is ready are answered at once, as the module answers ' +
            'them; behind a press that waits for the module, they wait too',
        needs: ['beforeLoad'],
        async run(s) {
            await s.beforeEachLoad(HOLD_MODULE);
            await s.open(PAGE);
            await waitFor(() => s.run("return document.readyState !== 'loading'"), 'the page read');
            const isReady = () => s.run("return 'ready' in document.documentElement.dataset");
            const pressEvery = () => s.run(`
                const answers = [];
                for (let k = 0; k < 16; ++k) {
                    [1, 2, 3, 4].forEach(f => { document.getElementById('entry' + f).value = String((k >> (4 - f)) & 1); });
                    document.getElementById('calculate').click();
                    const verdict = document.getElementById('result_label');
                    answers.push([document.getElementById('result_z').textContent,
                        document.getElementById('result_p').textContent, verdict.textContent,
                        getComputedStyle(verdict).color]);
                }
                return answers;`);
            const early = await pressEvery();
            assert.equal(await isReady(), false);
            const markers = k => k.toString(2).padStart(4, '0');
            assert.deepEqual(early.map(answer => answer.slice(0, 3)), early.map((_, k) => ANSWERS[markers(k)]));
            assert.deepEqual(early.map(answer => answer[3]),
                early.map((_, k) => COLOURS[ANSWERS[markers(k)][2].toLowerCase()]));
            await s.run(`const entry = k => document.getElementById('entry' + k);
                [1, 2, 3].forEach(k => { entry(k).value = '0'; });
                entry(4).value = '+1';
                document.getElementById('calculate').click();
                entry(4).value = '0';
                document.getElementById('calculate').click();`);
            assert.deepEqual(await resultLines(s), early[15].slice(0, 3));
            await s.run('window.releaseModule()');
            await waitFor(isReady, 'the module');
            assert.deepEqual(await resultLines(s), START);
            assert.deepEqual(await pressEvery(), early);
        },
        fresh: true,
    },
    {
        name: 'a dark colour scheme keeps the page light and readable',
        session: {dark: true},
        async run(s, t) {
            assert.equal(await s.run("return matchMedia('(prefers-color-scheme: dark)').matches"), true);
            await pressCalculate(s);
            const figures = {heading: textContrast(await shotOf(s, 'main_label')),
                field: textContrast(await shotOf(s, 'entry1')),
                NORMAL: textContrast(await shotOf(s, 'result_label'))};
            await typeInto(s, 3, '1');
            await pressCalculate(s);
            figures.RISK = textContrast(await shotOf(s, 'result_label'));
            for (const [what, least] of [['heading', 4.5], ['field', 4.5], ['NORMAL', 4.5], ['RISK', 3]])
                assert.ok(figures[what] >= least, `${what}: ${figures[what].toFixed(2)}`);
        },
    },
    {
        name: 'the policy lets the page load nothing and run only its own scripts, style and module',
        async run(s) {
            const listen = `window.violations = [];
                document.addEventListener('securitypolicyviolation',
                    e => window.violations.push(e.violatedDirective + ' ' + e.blockedURI));`;
            if (s.engine !== 'webkit') {
                await s.beforeEachLoad(listen);
                await openPage(s, PAGE);
            } else {
                // WebKit: LIMITS.webkit.beforeLoad; listening from the load
                // on, the layout and the answer show that style, script and
                // module ran.
                await openPage(s, PAGE);
                await s.run(listen);
            }
            const policy = await s.run(
                "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content");
            assert.match(policy, /^default-src 'none'; /);
            assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|\*|https?:|'self'/);
            // Its icon is inside it.
            assert.deepEqual(policy.match(/[a-z-]+ data:/g), ['img-src data:']);
            // The page's script and its loader, which the script runs later.
            assert.match(policy, /script-src( 'sha256-[A-Za-z0-9+/]{43}='){2} 'wasm-unsafe-eval';/);
            assert.match(policy, /style-src 'sha256-[A-Za-z0-9+/]{43}='/);
            await typeInto(s, 3, '1');
            await pressCalculate(s);
            await typeInto(s, 2, 'x');
            await pressCalculate(s);
            assert.deepEqual(await resultLines(s), [ERROR, MARKER_4[1], MARKER_4[2]]);
            assert.equal(await s.run("return getComputedStyle(document.getElementById('entry1')).left"), '40px');
            assert.deepEqual(await s.run('return window.violations'), []);
        },
        fresh: true,
    },
    {
        name: 'nothing is fetched but the page itself, from disk or from a server, and nothing fails',
        notes: ['requestLog'],
        async run(s) {
            const server = new StaticServer(path.dirname(PAGE));
            const url = await server.start() + path.basename(PAGE);
            try {
                for (const where of [PAGE, url]) {
                    await openPage(s, where);
                    await typeInto(s, 3, '1');
                    await pressCalculate(s);
                    assert.equal((await resultLines(s))[2], MARKER_4[2]);
                    // The engine's own log where it keeps one (Firefox's has
                    // no file: requests); the page's Resource Timing too.
                    // Its icon is a data: URL inside it. Firefox logs the
                    // font of its own style sheet's disclosure marker, a
                    // data: URL too; the page's policy lets it load no font.
                    const icon = await s.run("return document.querySelector('link[rel=icon]').href");
                    const engineFont = request => s.engine === 'firefox' && request.startsWith('data:font/');
                    if (s.requests && (where === url || s.engine === 'chromium'))
                        assert.deepEqual(s.requests.filter(request => request !== icon && !engineFont(request)),
                            [where === url ? url : pathToFileURL(PAGE).href]);
                    assert.deepEqual(await s.run("return performance.getEntriesByType('resource').map(e => e.name)"), []);
                    // Nothing goes wrong quietly either: the one-file page
                    // does not even try to register a worker.
                    if (s.errors)
                        assert.deepEqual(s.errors, []);
                }
            } finally {
                await server.stop();
            }
            assert.deepEqual(server.served, ['/' + path.basename(PAGE)]);
        },
    },
    {
        name: 'accessibility audit at desktop size, before and after a calculation, and with how the risk is ' +
            'calculated open',
        async run(s) {
            assertOnlyTheRedVerdict(await axeViolations(s), false);
            await pressCalculate(s);
            await auditToRiskAndSection(s);
        },
    },
    {
        name: 'at exactly the window\'s width the page is the window; one pixel less, a column',
        async run(s) {
            await s.setViewport({width: WINDOW.width, height: 700});
            await openPage(s, PAGE);
            assert.equal((await geometry(s)).boxes.get('entry4').left, widget('entry4').x);
            await s.setViewport({width: WINDOW.width - 1, height: 700});
            await openPage(s, PAGE);
            const {boxes} = await geometry(s);
            assert.ok(boxes.get('entry1').top > boxes.get('caption1').bottom - 1, 'caption 1 above its field');
        },
        fresh: true,
    },
    ...SMALL_SCREENS.map(screen => ({
        name: `${screen.name}: one column in reading order, no sideways scrolling, no small text or targets`,
        screen,
        async run(s) {
            const {boxes, scrollWidth, innerWidth, viewport} = await geometry(s);
            assert.equal(viewport, 'width=device-width, initial-scale=1');
            assert.equal(innerWidth, screen.width);
            assert.ok(scrollWidth <= innerWidth, `scrolls sideways: ${scrollWidth} > ${innerWidth}`);
            for (const [id, box] of boxes) {
                assert.ok(box.fontSize >= 12, `${id}: ${box.fontSize}px text`);
                assert.ok(box.right <= innerWidth, `${id} leaves the screen: ${box.right}`);
            }
            for (const id of ['entry1', 'entry2', 'entry3', 'entry4', 'calculate'])
                assert.ok(boxes.get(id).width >= 44 && boxes.get(id).height >= 44,
                    `${id}: ${boxes.get(id).width} x ${boxes.get(id).height}`);
            const byTop = [...COLUMN_ORDER].sort((a, b) => boxes.get(a).top - boxes.get(b).top);
            assert.deepEqual(byTop, COLUMN_ORDER);
            for (let k = 1; k < COLUMN_ORDER.length; ++k) {
                const [upper, lower] = [boxes.get(COLUMN_ORDER[k - 1]), boxes.get(COLUMN_ORDER[k])];
                if (upper.height && lower.height)
                    assert.ok(lower.top >= upper.bottom - 0.5, `${COLUMN_ORDER[k]} overlaps ${COLUMN_ORDER[k - 1]}`);
            }
            // How the risk is calculated: after the verdict, a finger's
            // target, and open, as readable and as narrow as the rest, no
            // cell of its table broken over two lines.
            await openModelSection(s);
            const model = await s.run(`const section = document.getElementById('model'),
                    parts = [...section.querySelectorAll('*')], summary = section.querySelector('summary').getBoundingClientRect();
                const lines = cell => { const range = document.createRange(); range.selectNodeContents(cell);
                    return range.getClientRects().length; };
                return {top: section.getBoundingClientRect().top, summaryHeight: summary.height,
                    broken: [...section.querySelectorAll('th, td')].filter(cell => lines(cell) > 1).map(cell => cell.textContent),
                    smallest: Math.min(...parts.map(part => parseFloat(getComputedStyle(part).fontSize))),
                    right: Math.max(...parts.map(part => part.getBoundingClientRect().right)),
                    scrollWidth: document.documentElement.scrollWidth};`);
            assert.ok(model.top >= boxes.get('result_label').bottom - 0.5, 'the section above the verdict');
            assert.ok(model.summaryHeight >= 44, `the section's summary: ${model.summaryHeight} px high`);
            assert.ok(model.smallest >= 12, `${model.smallest}px text in the section`);
            assert.deepEqual(model.broken, []);
            assert.ok(model.right <= innerWidth && model.scrollWidth <= innerWidth,
                `the open section reaches ${model.right} px, the page ${model.scrollWidth} px`);
        },
    })),
    ...SMALL_SCREENS.map(screen => ({
        name: `${screen.name}: a calculation by touch; the verdict comes into view, the focus stays`,
        screen,
        async run(s, t) {
            await s.tap('entry4');
            await s.run("document.getElementById('entry4').select()");
            await s.type('1');
            await s.tap('calculate');
            assert.deepEqual(await resultLines(s), MARKER_4);
            const inView = () => s.run(`const r = document.getElementById('result_label').getBoundingClientRect();
                return r.top >= 0 && r.bottom <= window.innerHeight + 0.5;`);
            await waitFor(inView, 'the verdict in view');
            // From the keyboard: the column scrolled back to the top, the
            // button focused without scrolling, Space, and the verdict shows
            // while the button keeps the focus.
            await s.run(`scrollTo(0, 0); document.getElementById('calculate').focus({preventScroll: true});`);
            await pressFocusedButton(s, t);
            await waitFor(inView, 'the verdict in view');
            assert.equal(await focusedId(s), 'calculate');
        },
    })),
    ...SMALL_SCREENS.slice(0, 1).map(screen => ({
        name: `${screen.name}: accessibility audit before and after a calculation, and with how the risk is ` +
            'calculated open',
        screen,
        run: auditToRiskAndSection,
    })),
];

// What an engine lacks for a case: `needs` skips the case there, `notes`
// and a phone emulation only say so.
function limitsFor(engine, testCase) {
    const named = names => names.map(name => LIMITS[engine][name]).filter(Boolean);
    const notes = [...(testCase.notes || []), ...(testCase.screen ? ['mobileEmulation'] : [])];
    return {skip: named(testCase.needs || []), notes: named(notes)};
}

// A slow connection or a mail server's limit: the file stays small.
test('the one-file page is within its budget', () => {
    const size = readFileSync(PAGE).length;
    assert.ok(size <= bound('page-bytes'), `${size} bytes`);
});

for (const engine of engines) {
    describe(engine, () => {
        let shared;
        before(async () => {
            shared = await launch(engine, DESKTOP);
        });
        after(async () => {
            await shared?.close();
        });
        for (const testCase of CASES) {
            const {skip, notes} = limitsFor(engine, testCase);
            test(testCase.name, {skip: skip.length ? skip.join('; ') : false}, async t => {
                const own = Boolean(testCase.session);
                const s = own ? await launch(engine, {...DESKTOP, ...testCase.session}) : shared;
                try {
                    await s.setViewport(testCase.screen || DESKTOP);
                    for (const note of [...notes, ...(s.frame ? [LIMITS[engine].narrowWindow] : [])])
                        t.diagnostic(note);
                    if (!testCase.fresh)
                        await openPage(s, PAGE);
                    await testCase.run(s, t);
                } finally {
                    await (own ? s.close() : s.reset(DESKTOP));
                }
            });
        }
    });
}
