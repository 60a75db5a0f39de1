// Lighthouse on the hosted site, served from a sub-path of a throwaway
// server on 127.0.0.1, as Lighthouse's phone (Moto G Power, slow 4G, CPU
// four times slower) and as a desktop, in Debian's Chromium. Every category
// must score 100; in SEO every audit but robots-txt must pass (a robots.txt
// lives at a server's root, not in a hosted folder). Beside each run, the
// floor: the same page with its scripts removed, the same texts and
// nothing to run. The site's first and largest contentful paint must stay
// within 1.1 times the floor's. One run varies with what else the machine
// is doing, so there are five on the desktop, as Lighthouse advises, and
// nine on the phone: there one run's total blocking time swings between 0
// and 150 ms, the floor's too, and a median of five went past the 91 ms
// that still scores 100 about one time in ten. The paints compared
// and the performance score (Lighthouse's own formula) are taken from each
// metric's median over the runs, not from Lighthouse's median run: that
// run is chosen by its first paint and time to interactive alone.
// Usage: node lighthouse.test.mjs SITE_DIR
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import {Audit} from 'lighthouse/core/audits/audit.js';
import {computeMedianRun} from 'lighthouse/core/lib/median-run.js';
import {ReportScoring} from 'lighthouse/core/scoring.js';

import {writeFloorSite} from './floor.mjs';
import {StaticServer} from './static_server.mjs';

const SITE = path.resolve(process.argv[2]);
const SUB_PATH = '/clinic/tools/cardio-risk-calc/';
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const NOT_OURS = {'robots-txt': 'a robots.txt belongs at the server\'s root, not in a hosted folder'};
const PAINT_RATIO = 1.1;
const PAINTS = [['first-contentful-paint', 'first contentful paint'],
    ['largest-contentful-paint', 'largest contentful paint']];

// The site and its floor in turns, so that the machine's own ups and downs
// fall on both alike.
async function auditInTurns(servers, port, config, runCount) {
    const urls = [];
    const runs = servers.map(() => []);
    try {
        for (const server of servers)
            urls.push(await server.start());
        for (let run = 0; run < runCount; ++run) {
            for (const [k, url] of urls.entries()) {
                const flags = {port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES};
                const {lhr} = await lighthouse(url, flags, config);
                if (lhr.runtimeError)
                    throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
                runs[k].push(lhr);
            }
        }
    } finally {
        for (const server of servers)
            await server.stop().catch(() => {});
    }
    return runs.map(each => ({...computeMedianRun(each), runs: each}));
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Lighthouse's performance score for the given value of each metric.
function performanceScore(lhr, valueOf) {
    const metrics = lhr.categories.performance.auditRefs.filter(ref => ref.weight > 0);
    return ReportScoring.arithmeticMean(metrics.map(ref => {
        const audit = lhr.audits[ref.id];
        const score = Audit.computeLogNormalScore(audit.scoringOptions, valueOf(ref.id));
        return {weight: ref.weight, score: Math.round(score * 100) / 100};
    }));
}
const ownValues = lhr => id => lhr.audits[id].numericValue;
const medianValues = runs => id => median(runs.map(lhr => lhr.audits[id].numericValue));

const score = category => Math.round(category.score * 100);

// SEO's audits but the one that is not ours, each passed or not applicable.
function failedSeoAudits(lhr) {
    return lhr.categories.seo.auditRefs
        .filter(ref => ref.weight > 0 && !(ref.id in NOT_OURS))
        .filter(ref => lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
        .map(ref => `${ref.id}: ${lhr.audits[ref.id].title}`);
}

let chrome, siteServer, floorServer, floorFolder;
before(async () => {
    floorFolder = mkdtempSync(path.join(os.tmpdir(), 'floor-'));
    writeFloorSite(SITE, floorFolder);
    siteServer = new StaticServer(SITE, SUB_PATH);
    floorServer = new StaticServer(floorFolder, SUB_PATH);
    chrome = await chromeLauncher.launch({
        chromePath: process.env.CHROMIUM || '/usr/bin/chromium',
        chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
});
after(async () => {
    await chrome?.kill();
    rmSync(floorFolder, {recursive: true, force: true});
});

for (const [form, config, runCount] of [['phone', undefined, 9], ['desktop', desktopConfig, 5]]) {
    describe(form, () => {
        let site, floor;
        before(async () => {
            [site, floor] = await auditInTurns([siteServer, floorServer], chrome.port, config, runCount);
            site.scores = Object.fromEntries(CATEGORIES.map(c => [c, score(site.categories[c])]));
            site.scores.performance = Math.round(performanceScore(site, medianValues(site.runs)) * 100);
            console.log(`# ${form}: ${CATEGORIES.map(c => `${c} ${site.scores[c]}`).join(', ')}`);
            console.log(`# ${form}: performance of each run ${site.runs.map(r => score(r.categories.performance)).join(', ')}` +
                `; total blocking time of each run ${site.runs.map(r => ownValues(r)('total-blocking-time').toFixed(0)).join(', ')} ms` +
                ` (floor ${floor.runs.map(r => ownValues(r)('total-blocking-time').toFixed(0)).join(', ')} ms)`);
            // The medians the score is computed from, not the median run's
            // own figures (that run is chosen by its first paint and its
            // time to interactive, so its largest paint can be an outlier).
            const [ms, mf] = [medianValues(site.runs), medianValues(floor.runs)];
            const eachRun = (lhr, id) => lhr.runs.map(run => (ownValues(run)(id) / 1000).toFixed(2)).join(', ');
            site.paintRatios = Object.fromEntries(PAINTS.map(([id]) => [id, ms(id) / mf(id)]));
            for (const [id, name] of PAINTS) {
                console.log(`# ${form}: ${name} ${(ms(id) / 1000).toFixed(2)} s, floor ${(mf(id) / 1000).toFixed(2)} s: ` +
                    `${site.paintRatios[id].toFixed(2)}x (each run ${eachRun(site, id)} s; floor ${eachRun(floor, id)} s)`);
            }
            console.log(`# ${form}: median total blocking time ${ms('total-blocking-time').toFixed(0)} ms ` +
                `(floor ${mf('total-blocking-time').toFixed(0)} ms), ` +
                `median speed index ${(ms('speed-index') / 1000).toFixed(2)} s ` +
                `(floor ${(mf('speed-index') / 1000).toFixed(2)} s)`);
            for (const [id, why] of Object.entries(NOT_OURS))
                console.log(`# ${form}: ${id} is left out of SEO (${site.audits[id].score === 1 ? 'passed' :
                    'not passed'}): ${why}`);
        });

        test('every category scores 100', () => {
            const below = CATEGORIES.filter(c => c !== 'seo' && site.scores[c] < 100)
                .map(c => `${c} ${site.scores[c]}`);
            assert.deepEqual(below, []);
        });

        test('the performance score is Lighthouse\'s own formula', () => {
            for (const run of [...site.runs, ...floor.runs])
                assert.equal(performanceScore(run, ownValues(run)), run.categories.performance.score);
        });

        test('every SEO audit passes but robots-txt', () => {
            assert.deepEqual(failedSeoAudits(site), []);
        });

        test(`first and largest contentful paint within ${PAINT_RATIO} times the floor's`, () => {
            for (const [id, ratio] of Object.entries(site.paintRatios))
                assert.ok(ratio <= PAINT_RATIO, `${id}: ${ratio.toFixed(2)} times the floor's`);
        });
    });
}
