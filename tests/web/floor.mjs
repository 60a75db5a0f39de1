// The floor the page is measured against: the same document without its
// script, the same texts, fields and style, nothing to run. Also the probe
// the benchmarks put first into a page's head: on DOMContentLoaded it
// presses Calculate and notes in window.answeredAt when the verdict shows.
import {cpSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

// The page's own script (the only one, in its head) taken out.
export function withoutScript(html) {
    const floor = html.replace(/<script>\n.*?<\/script>\n/s, '');
    if (floor === html)
        throw new Error('the page has no script to take out');
    return floor;
}

// A copy of the hosted site in `folder` whose index.html is the floor.
export function writeFloorSite(site, folder) {
    cpSync(site, folder, {recursive: true});
    const index = path.join(folder, 'index.html');
    writeFileSync(index, withoutScript(readFileSync(index, 'utf8')));
}

export const ANSWER_PROBE = `document.addEventListener('DOMContentLoaded', () => {
    const verdict = document.getElementById('result_label');
    new MutationObserver((_, observer) => { window.answeredAt = performance.now(); observer.disconnect(); })
        .observe(verdict, {childList: true, characterData: true, subtree: true});
    document.getElementById('calculate').click();
});`;
