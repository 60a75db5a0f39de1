// The hosted site's first visit on a throttled phone, in Chromium: the
// network and processor Lighthouse's phone uses (its DevTools figures for
// slow 4G: 562.5 ms round trip, 1.44 Mbit/s down; the processor 4 times
// slower), served from a sub-path of 127.0.0.1. A press is made as soon as
// the page is parsed; the figures are when the texts are first painted,
// when that press is answered and when the module is ready, beside the
// first paint of the same page without its script, and how long the
// page's thread is blocked after that first paint (the time over 50 ms of
// each long task that ends after it, until a second after the module is
// ready). Each visit in a fresh profile. Medians. Also the site's bytes.
// Usage: site_bench.mjs SITE_DIR [RUNS]   (BENCH_RECORDS=FILE also writes
// the figures there, see records.mjs)
import {mkdtempSync, readFileSync, readdirSync, rmSync, statSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {gunzipSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

import {ANSWER_PROBE, writeFloorSite} from '../tests/web/floor.mjs';
import {StaticServer} from '../tests/web/static_server.mjs';
import {writeRecords} from './records.mjs';

const site = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 9);
const SUB_PATH = '/clinic/tools/cardio-risk-calc/';

const FIRST_PAINT = `new Promise(resolve => new PerformanceObserver(list => {
    const paint = list.getEntries().find(e => e.name === 'first-contentful-paint');
    if (paint) resolve(paint.startTime);
}).observe({type: 'paint', buffered: true}))`;

// Long tasks as they come, from before the page's own script runs.
const LONG_TASKS = `window.longTasks = [];
new PerformanceObserver(list => window.longTasks.push(...list.getEntries().map(e => [e.startTime, e.duration])))
    .observe({type: 'longtask'});`;
const settle = ms => new Promise(resolve => setTimeout(resolve, ms));

// Blocking time after the first paint, and the longest task then.
async function blockingAfter(page, paint) {
    const tasks = (await page.evaluate('window.longTasks')).filter(([start, length]) => start + length > paint);
    return {blocking: tasks.reduce((sum, [, length]) => sum + length - 50, 0),
        longest: Math.max(0, ...tasks.map(([, length]) => length))};
}

const folder = mkdtempSync(path.join(os.tmpdir(), 'cardio-risk-calc-site-bench-'));
writeFloorSite(site, path.join(folder, 'floor'));

const servers = {site: new StaticServer(site, SUB_PATH),
    floor: new StaticServer(path.join(folder, 'floor'), SUB_PATH)};
const urls = {site: await servers.site.start(), floor: await servers.floor.start()};
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run']});

async function visit(which) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        await page.setBypassCSP(true);  // for the probe only; the page's own script keeps its policy
        const cdp = await page.createCDPSession();
        await cdp.send('Network.enable');
        await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
        await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 562.5,
            downloadThroughput: 1474.56 * 1024 / 8, uploadThroughput: 675 * 1024 / 8});
        await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
        await page.setViewport({width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true});
        await page.evaluateOnNewDocument(LONG_TASKS);
        if (which === 'site')
            await page.evaluateOnNewDocument(ANSWER_PROBE);
        await page.goto(urls[which], {waitUntil: 'load'});
        const paint = await page.evaluate(FIRST_PAINT);
        const [answer, ready] = which !== 'site' ? [] : await Promise.all(['window.answeredAt', 'window.readyAt'].map(
            probe => page.waitForFunction(probe, {timeout: 60000}).then(h => h.jsonValue())));
        await settle(1000);
        return {paint, answer, ready, ...await blockingAfter(page, paint)};
    } finally {
        await context.close();
    }
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seen = {site: [], floor: []};
try {
    await visit('site'), await visit('floor');  // warm the browser itself
    for (let k = 0; k < runs; ++k)
        for (const which of ['site', 'floor'])
            seen[which].push(await visit(which));
} finally {
    await browser.close();
    await servers.site.stop();
    await servers.floor.stop();
    rmSync(folder, {recursive: true, force: true});
}
const ms = v => `${Math.round(v)} ms`;
const sitePaint = median(seen.site.map(v => v.paint)), floorPaint = median(seen.floor.map(v => v.paint));
const answer = median(seen.site.map(v => v.answer)), ready = median(seen.site.map(v => v.ready));
console.log(`${runs} visits each, medians (Chromium, slow 4G, processor 4x slower)`);
console.log(`first contentful paint: site ${ms(sitePaint)}, floor ${ms(floorPaint)}: ${(sitePaint / floorPaint).toFixed(2)}x`);
console.log(`answer to a press made at DOMContentLoaded: ${ms(answer)} (${ms(answer - sitePaint)} after the first paint)`);
console.log(`module ready: ${ms(ready)} (${ms(ready - sitePaint)} after the first paint)`);
const blocking = which => `${ms(median(seen[which].map(v => v.blocking)))} ` +
    `(longest task ${ms(median(seen[which].map(v => v.longest)))})`;
console.log(`blocking time after the first paint: site ${blocking('site')}, floor ${blocking('floor')}`);

const bytes = Object.fromEntries(readdirSync(site).map(file => [file, statSync(path.join(site, file)).size]));
const siteBytes = Object.values(bytes).reduce((sum, size) => sum + size, 0);
const inflated = gunzipSync(readFileSync(path.join(site, 'calculator.wasm.gz'))).length;
console.log(`bytes: index.html ${bytes['index.html']}, the site ${siteBytes}, ` +
    `calculator.wasm.gz ${bytes['calculator.wasm.gz']} (${inflated} inflated)`);
const medianOf = (which, key) => median(seen[which].map(v => v[key]));
writeRecords([['runs', runs, 'runs'], ['paint', sitePaint, 'ms'], ['floor_paint', floorPaint, 'ms'],
    ['answer', answer, 'ms'], ['ready', ready, 'ms'],
    ['blocking', medianOf('site', 'blocking'), 'ms'], ['floor_blocking', medianOf('floor', 'blocking'), 'ms'],
    ['index_bytes', bytes['index.html'], 'bytes'], ['bytes', siteBytes, 'bytes'],
    ['module_bytes', bytes['calculator.wasm.gz'], 'bytes'], ['module_inflated', inflated, 'bytes']]);
