// The hosted site (build-web/site) served from a sub-path of a throwaway
// server on 127.0.0.1, in each engine: the first visit paints from
// index.html alone and asks for the module only after that paint, a press
// made before the module has arrived is answered when it has, it is
// installable, its worker takes control, it loads and calculates with the
// server gone, and a new build deployed to the same folder shows within
// two reloads. Also the site's bytes, against their budget.
// Usage: node site.test.mjs SITE_DIR [ENGINE...]   (webkit needs DISPLAY)
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {ENGINES, LOADER_FALLBACK_MS, launch, openPage, resultLines, waitFor, waitForModule} from './engines.mjs';
import {ANSWERS, WINDOW} from '../oracle/oracle.mjs';
import {StaticServer} from './static_server.mjs';
import {bound} from '../../bench/goals.mjs';

const SITE = path.resolve(process.argv[2]);
const engines = process.argv.length > 3 ? process.argv.slice(3) : ENGINES;
const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src/web');
const SUB_PATH = '/clinic/tools/cardio-risk-calc/';
const RISK = ANSWERS['0001'];
const START = ANSWERS['0000'];

// A changed build: another title in the page, and the worker written anew
// from the changed files, as the build writes it.
function deployChangedBuild(folder) {
    const index = path.join(folder, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>calc</title>', '<title>calc, build 2</title>'));
    execFileSync(path.join(SOURCE, 'write_worker.sh'), [path.join(SOURCE, 'service_worker.js'), folder]);
}

async function calculateRisk(s) {
    await s.run("document.getElementById('entry4').value = '1'");
    await s.click('calculate');
    assert.deepEqual(await resultLines(s), RISK);
}

// What the browser itself recorded of a visit: its first paint, its load
// event, and each resource's start and whether it held back rendering
// (Chromium says).
const firstPaint = "performance.getEntriesByType('paint').find(e => e.name === 'first-contentful-paint')?.startTime";
const visitRecord = s => s.run(`return JSON.stringify({
    paint: ${firstPaint},
    loaded: performance.getEntriesByType('navigation')[0].loadEventStart,
    resources: performance.getEntriesByType('resource').map(e => ({file: new URL(e.name).pathname.split('/').pop(),
        start: e.startTime, blocking: e.renderBlockingStatus ?? null}))})`).then(JSON.parse);
// The head's links the browser fetches for itself when it likes, before
// the first paint or after: none holds the texts back.
const BROWSERS_OWN = /^(manifest\.webmanifest|icon[-\w]*\.(png|svg))$/;

// The budgets, and why they are what they are: bench/goals.tsv.
const FIRST_PAINT_BYTES = bound('site-index-bytes');
const SITE_BYTES = bound('site-bytes');
test('the site\'s bytes are within their budget', () => {
    const sizes = Object.fromEntries(readdirSync(SITE).map(file => [file, statSync(path.join(SITE, file)).size]));
    const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
    console.log(`# index.html ${sizes['index.html']} bytes (budget ${FIRST_PAINT_BYTES}); ` +
        `the site ${total} bytes (budget ${SITE_BYTES})`);
    assert.ok(sizes['index.html'] <= FIRST_PAINT_BYTES, `index.html: ${sizes['index.html']} bytes`);
    assert.ok(total <= SITE_BYTES, `the site: ${total} bytes`);
});

const controlled = s => s.run('return navigator.serviceWorker.controller !== null');
const activated = s => s.run("return navigator.serviceWorker.ready.then(r => r.active.state === 'activated')");
// What the page knows of its workers, for a failure's message.
const workerState = s => s.run(`return navigator.serviceWorker.getRegistrations().then(registrations =>
    JSON.stringify({page: location.href, readyState: document.readyState,
        navigation: performance.getEntriesByType('navigation')[0]?.type,
        workers: registrations.map(r => ({scope: r.scope, active: r.active?.state,
            waiting: r.waiting?.state, installing: r.installing?.state}))}))`).catch(error => `unknown (${error.message})`);

for (const engine of engines) {
    describe(engine, () => {
        let folder, server, url, s;
        before(async () => {
            folder = mkdtempSync(path.join(os.tmpdir(), 'cardio-risk-calc-site-'));
            cpSync(SITE, folder, {recursive: true});
            server = new StaticServer(folder, SUB_PATH);
            url = await server.start();
            s = await launch(engine, {width: 1400, height: 700});
            // In a frame under a page from disk the site would get no worker.
            assert.equal(s.frame ?? null, null, 'the site in the browser\'s window, not in a frame');
        });
        after(async () => {
            await s?.close();
            await server?.stop().catch(() => {});
            rmSync(folder, {recursive: true, force: true});
        });

        // The order of the first visit, from the browser's own records: no
        // request of the page's stands between it and its first contentful
        // paint, and the module is asked for only after that paint, or,
        // where none has been reported a second after the load event (a
        // browser without paint timing, or a first frame that slow: Chromium's
        // and WebKit's on a busy core with cold caches), not before then.
        // Times are whole milliseconds in WebKit and Firefox.
        test('the first visit paints from index.html alone, then asks for the module', async t => {
            // An origin of its own, so the later tests' first visit stays theirs.
            const fresh = new StaticServer(folder, SUB_PATH);
            let record;
            try {
                await openPage(s, await fresh.start());
                await waitFor(() => s.run(`return ${firstPaint}`), 'the first contentful paint');
                record = await visitRecord(s);
            } finally {
                await fresh.stop();
            }
            const {paint, loaded, resources} = record;
            const early = r => r.start < paint && r.start - loaded < LOADER_FALLBACK_MS - 1;
            const beforePaint = resources.filter(early).map(r => r.file);
            assert.deepEqual(beforePaint.filter(file => !BROWSERS_OWN.test(file)), [], 'requested before the paint');
            assert.deepEqual(resources.filter(r => r.blocking === 'blocking').map(r => r.file), [], 'render-blocking');
            const module = resources.filter(r => r.file === 'calculator.wasm.gz');
            assert.equal(module.length, 1, 'one request for the module');
            const times = `module asked for at ${module[0].start} ms, first paint at ${paint} ms, load at ${loaded} ms`;
            assert.ok(!early(module[0]), times);
            if (module[0].start < paint)
                t.diagnostic(`no paint reported a second after the load event: ${times}`);
        });

        // The first visit paints before the module arrives; a press made
        // meanwhile is answered at once when it holds plain 0s and 1s, and
        // otherwise when the module has arrived, with the texts of the press.
        test('a press before the module has arrived: plain 0s and 1s answered at once, others when it has',
            async () => {
                const module = server.hold('calculator.wasm.gz');
                try {
                    await s.open(url);
                    await waitFor(() => module.requested.then(() => true), 'the module\'s request');
                    await s.run(`document.getElementById('entry4').value = '1';
                        document.getElementById('calculate').click();`);
                    assert.deepEqual(await resultLines(s), RISK);
                    await s.run(`document.getElementById('entry4').value = '+0';
                        document.getElementById('calculate').click();
                        document.getElementById('entry4').value = '1';`);
                    assert.equal(await s.run("return 'ready' in document.documentElement.dataset"), false);
                    assert.deepEqual(await resultLines(s), RISK);
                } finally {
                    module.release();
                }
                await waitForModule(s);
                assert.deepEqual(await resultLines(s), START);
                // The visit lasts until its worker has activated, as the
                // later cases need. WebKit 2.50 and 2.52 never finish a
                // registration whose page is left after the worker's script
                // has arrived and before the registration is settled: it
                // stays installing, and every later registration of the
                // site waits behind it, so no page of the site is ever
                // controlled in that session.
                await waitFor(() => activated(s), 'the first visit\'s worker, activated');
            });

        test('the manifest parses; Chromium finds the app installable', async t => {
            await openPage(s, url);
            if (engine === 'chromium') {
                const cdp = await s.page.createCDPSession();
                const manifest = await cdp.send('Page.getAppManifest');
                assert.deepEqual(manifest.errors, []);
                assert.match(manifest.url, /\/clinic\/tools\/cardio-risk-calc\/manifest\.webmanifest$/);
                await waitFor(() => s.run('return navigator.serviceWorker.ready.then(() => true)'), 'the worker');
                const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
                assert.deepEqual(installabilityErrors, []);
            } else {
                t.diagnostic(`${engine} reports no installability; the manifest is read as the page reads it`);
            }
            // The page's policy lets it fetch nothing itself: the test reads
            // what the page links to.
            const manifestUrl = new URL(await s.run("return document.querySelector('link[rel=manifest]').href"));
            const manifest = await (await fetch(manifestUrl)).json();
            assert.equal(manifest.display, 'standalone');
            assert.equal(new URL(manifest.start_url, url).href, url);
            assert.equal(new URL(manifest.scope, url).href, url);
            assert.deepEqual(manifest.icons.map(i => [i.sizes, i.purpose]),
                [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable'], ['any', 'any']]);
            for (const icon of manifest.icons)
                assert.equal((await fetch(new URL(icon.src, manifestUrl))).status, 200, icon.src);
        });

        test('the worker controls the page after a reload', async () => {
            await openPage(s, url);
            // Reloaded only once the worker has finished activating: a load
            // that starts while it activates may go past it in WebKit and
            // Firefox (the load after that is controlled).
            await waitFor(() => activated(s), 'the worker, activated');
            await s.reload();
            await waitFor(() => controlled(s), 'control by the worker').catch(async error => {
                const log = s.browserLog ? `; the browser's log ends:\n${s.browserLog()}` : '';
                throw new Error(`${error.message}; the page's workers: ${await workerState(s)}${log}`);
            });
            assert.equal(await s.run('return navigator.serviceWorker.controller.scriptURL'), url + 'sw.js');
        });

        test('with the server gone, the page loads and calculates', async () => {
            await server.stop();
            try {
                await s.reload();
                await waitForModule(s);
                assert.equal(await s.run('return document.title'), WINDOW.title);
                await calculateRisk(s);
            } finally {
                await server.start(server.port);
            }
        });

        test('a new build deployed to the folder shows within two reloads', async t => {
            deployChangedBuild(folder);
            const build = readFileSync(path.join(folder, 'sw.js'), 'utf8').match(/const BUILD = '(\w+)'/)[1];
            const onlyTheNewCache = () => s.run(`return caches.keys().then(names =>
                names.length === 1 && names[0].includes(' ' + arguments[0] + ' '))`, build);
            let reloads = 0;
            while (await s.run('return document.title') !== 'calc, build 2' && reloads < 2) {
                await s.reload();
                ++reloads;
                // The new worker installs while the old one still serves this
                // load; it has taken over when only its cache is left.
                await waitFor(onlyTheNewCache, 'the new build\'s cache alone');
            }
            t.diagnostic(`new version after ${reloads} reload(s)`);
            assert.equal(await s.run('return document.title'), 'calc, build 2');
            await waitForModule(s);
            await calculateRisk(s);
        });
    });
}
