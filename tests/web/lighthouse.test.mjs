// Lighthouse on the hosted site, served from a sub-path of a throwaway
// server on 127.0.0.1, as Lighthouse's phone and as a desktop, in Debian's
// Chromium: accessibility, best practices and SEO score 100, and in SEO
// every audit but robots-txt passes (a robots.txt lives at a server's root,
// not in a hosted folder). These audits read the page, not the clock, so
// one run of each is its answer. Performance, which is a matter of speed,
// is measured by `make bench` (bench/lighthouse_bench.mjs).
// Usage: node lighthouse.test.mjs SITE_DIR
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import {StaticServer} from './static_server.mjs';

const SITE = path.resolve(process.argv[2]);
const SUB_PATH = '/clinic/tools/cardio-risk-calc/';
const CATEGORIES = ['accessibility', 'best-practices', 'seo'];
const NOT_OURS = {'robots-txt': 'a robots.txt belongs at the server\'s root, not in a hosted folder'};

const score = category => Math.round(category.score * 100);

// The audits of a category that count and did not pass, but those that
// are not ours.
function failedAudits(lhr, category) {
    return lhr.categories[category].auditRefs
        .filter(ref => ref.weight > 0 && !(ref.id in NOT_OURS))
        .filter(ref => lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
        .map(ref => `${ref.id}: ${lhr.audits[ref.id].title}`);
}

let chrome, server, url;
before(async () => {
    server = new StaticServer(SITE, SUB_PATH);
    url = await server.start();
    chrome = await chromeLauncher.launch({
        chromePath: process.env.CHROMIUM || '/usr/bin/chromium',
        chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
});
after(async () => {
    await chrome?.kill();
    await server?.stop().catch(() => {});
});

for (const [form, config] of [['phone', undefined], ['desktop', desktopConfig]]) {
    describe(form, () => {
        let lhr;
        before(async () => {
            const flags = {port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: CATEGORIES};
            ({lhr} = await lighthouse(url, flags, config));
            if (lhr.runtimeError)
                throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
            console.log(`# ${form}: ${CATEGORIES.map(c => `${c} ${score(lhr.categories[c])}`).join(', ')}`);
            for (const [id, why] of Object.entries(NOT_OURS))
                console.log(`# ${form}: ${id} is left out of SEO (${lhr.audits[id].score === 1 ? 'passed' :
                    'not passed'}): ${why}`);
        });

        test('accessibility and best practices score 100, every audit passed', () => {
            for (const category of ['accessibility', 'best-practices']) {
                assert.deepEqual(failedAudits(lhr, category), [], category);
                assert.equal(score(lhr.categories[category]), 100, category);
            }
        });

        test('every SEO audit passes but robots-txt', () => {
            assert.deepEqual(failedAudits(lhr, 'seo'), []);
        });
    });
}
