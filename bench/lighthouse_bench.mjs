// Lighthouse's performance figures for the hosted site, served from a
// sub-path of a throwaway server on 127.0.0.1, as Lighthouse's phone (Moto
// G Power, slow 4G, CPU four times slower) and as a desktop, in Debian's
// Chromium; beside each run, the floor: the same page with its scripts
// removed, the same texts and nothing to run. Printed: the performance
// score and the first and largest contentful paint against the floor's.
// One run varies with what else the machine is doing, so there are nine
// on the phone and five on the desktop (RUNS changes both), the site and
// its floor in turns; the score (Lighthouse's own formula) and the paints
// are taken from each metric's median over the runs, not from
// Lighthouse's median run, which is chosen by its first paint and time to
// interactive alone. The goals are in bench/goals.tsv; these are speeds,
// so they are measured here, not asserted in a test.
// Usage: node lighthouse_bench.mjs SITE_DIR [RUNS]   (BENCH_RECORDS=FILE
// also writes the figures there, see records.mjs)
import {mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import {Audit} from 'lighthouse/core/audits/audit.js';
import {ReportScoring} from 'lighthouse/core/scoring.js';

import {writeFloorSite} from '../tests/web/floor.mjs';
import {StaticServer} from '../tests/web/static_server.mjs';
import {bound} from './goals.mjs';
import {writeRecords} from './records.mjs';
import {median, pairedRatio} from './stats.mjs';

const SITE = path.resolve(process.argv[2]);
const RUNS = process.argv[3] ? Number(process.argv[3]) : null;
const SUB_PATH = '/clinic/tools/cardio-risk-calc/';
const PAINTS = [['first-contentful-paint', 'first contentful paint'],
    ['largest-contentful-paint', 'largest contentful paint']];
// Their records' names; each paint's ratio is the median of the turns'
// ratios, with its interval.
const PAINT_RECORDS = [['fcp', 'first-contentful-paint'], ['lcp', 'largest-contentful-paint']];

// The site and its floor in turns, so that the machine's own ups and downs
// fall on both alike.
async function auditInTurns(urls, port, config, runCount) {
    const runs = urls.map(() => []);
    for (let run = 0; run < runCount; ++run) {
        for (const [k, url] of urls.entries()) {
            const flags = {port, output: 'json', logLevel: 'error', onlyCategories: ['performance']};
            const {lhr} = await lighthouse(url, flags, config);
            if (lhr.runtimeError)
                throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
            runs[k].push(lhr);
        }
    }
    return runs;
}

const valueIn = (lhr, id) => lhr.audits[id].numericValue;
const medianOf = (runs, id) => median(runs.map(lhr => valueIn(lhr, id)));

// Lighthouse's performance score for the given value of each metric.
function performanceScore(lhr, valueOf) {
    const metrics = lhr.categories.performance.auditRefs.filter(ref => ref.weight > 0);
    return ReportScoring.arithmeticMean(metrics.map(ref => {
        const audit = lhr.audits[ref.id];
        const score = Audit.computeLogNormalScore(audit.scoringOptions, valueOf(ref.id));
        return {weight: ref.weight, score: Math.round(score * 100) / 100};
    }));
}

// Prints the figures of one form factor and gives its records.
function report(form, site, floor) {
    // The formula is Lighthouse's own: it gives each run its own score.
    for (const run of [...site, ...floor]) {
        if (performanceScore(run, id => valueIn(run, id)) !== run.categories.performance.score)
            throw new Error('the performance formula here is not Lighthouse\'s');
    }
    const score = Math.round(performanceScore(site[0], id => medianOf(site, id)) * 100);
    const scores = site.map(lhr => Math.round(lhr.categories.performance.score * 100));
    const eachScore = scores.join(', ');
    const eachRun = (runs, id) => runs.map(lhr => (valueIn(lhr, id) / 1000).toFixed(2)).join(', ');
    console.log(`${form}: performance ${score} (goal ${bound('lighthouse-score')}; each run ${eachScore}), ${site.length} runs`);
    for (const [id, name] of PAINTS) {
        const [s, f] = [medianOf(site, id), medianOf(floor, id)];
        console.log(`${form}: ${name} ${(s / 1000).toFixed(2)} s, floor ${(f / 1000).toFixed(2)} s: ` +
            `${(s / f).toFixed(2)}x (goal <= ${bound('lighthouse-paint')}; each run ${eachRun(site, id)} s; floor ${eachRun(floor, id)} s)`);
    }
    const tbt = runs => runs.map(lhr => valueIn(lhr, 'total-blocking-time').toFixed(0)).join(', ');
    console.log(`${form}: total blocking time ${medianOf(site, 'total-blocking-time').toFixed(0)} ms ` +
        `(each run ${tbt(site)}), floor ${medianOf(floor, 'total-blocking-time').toFixed(0)} ms (${tbt(floor)}); ` +
        `speed index ${(medianOf(site, 'speed-index') / 1000).toFixed(2)} s, ` +
        `floor ${(medianOf(floor, 'speed-index') / 1000).toFixed(2)} s`);
    const metrics = [...PAINT_RECORDS, ['tbt', 'total-blocking-time']];
    return [['runs', site.length, 'runs'], ['score', score, 'score'],
        ['score_low', Math.min(...scores), 'score'], ['score_high', Math.max(...scores), 'score'],
        ['floor_score', Math.round(performanceScore(floor[0], id => medianOf(floor, id)) * 100), 'score'],
        ...metrics.flatMap(([name, id]) => [[name, medianOf(site, id), 'ms'], [`floor_${name}`, medianOf(floor, id), 'ms']]),
        ...PAINT_RECORDS.flatMap(([name, id]) => {
            const paired = pairedRatio(site.map(lhr => valueIn(lhr, id)), floor.map(lhr => valueIn(lhr, id)));
            return [[`${name}_ratio`, paired.median, 'ratio'], [`${name}_low`, paired.interval[0], 'ratio'],
                [`${name}_high`, paired.interval[1], 'ratio']];
        }),
    ].map(([name, ...rest]) => [`${form}/${name}`, ...rest]);
}

const floorFolder = mkdtempSync(path.join(os.tmpdir(), 'floor-'));
writeFloorSite(SITE, floorFolder);
const servers = [new StaticServer(SITE, SUB_PATH), new StaticServer(floorFolder, SUB_PATH)];
const chrome = await chromeLauncher.launch({
    chromePath: process.env.CHROMIUM || '/usr/bin/chromium',
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const records = [];
try {
    const urls = [];
    for (const server of servers)
        urls.push(await server.start());
    for (const [form, config, runCount] of [['phone', undefined, 9], ['desktop', desktopConfig, 5]]) {
        const [site, floor] = await auditInTurns(urls, chrome.port, config, RUNS ?? runCount);
        records.push(...report(form, site, floor));
    }
} finally {
    await chrome.kill();
    for (const server of servers)
        await server.stop().catch(() => {});
    rmSync(floorFolder, {recursive: true, force: true});
}
writeRecords(records);
