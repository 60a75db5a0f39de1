// The floor the page is measured against: the same document without its
// script, the same texts, fields and style, nothing to run. Also the probe
// the benchmarks put first into a page's head: on DOMContentLoaded it
// presses Calculate and notes in window.answeredAt when the verdict shows,
// and in window.readyAt when the page marks its module ready.
import {cpSync, readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

// The page's scripts taken out: its script elements, and the loader the
// page carries as the text of a template.
export function withoutScript(html) {
    const floor = html.replace(/<script\b[^>]*>.*?<\/script>\n?/gs, '')
        .replace(/<template id="loader">.*?<\/template>\n?/s, '');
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

export const ANSWER_PROBE = `new MutationObserver((_, observer) => {
    if ('ready' in document.documentElement.dataset) { window.readyAt = performance.now(); observer.disconnect(); }
}).observe(document, {subtree: true, attributeFilter: ['data-ready']});
document.addEventListener('DOMContentLoaded', () => {
    const verdict = document.getElementById('result_label');
    new MutationObserver((_, observer) => { window.answeredAt = performance.now(); observer.disconnect(); })
        .observe(verdict, {childList: true, characterData: true, subtree: true});
    document.getElementById('calculate').click();
});`;
