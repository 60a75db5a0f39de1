// The floor the page is measured against: the same document without its
// script, the same texts, fields and style, nothing to run. Also the probe
// the benchmarks put first into a page's head: on DOMContentLoaded it
// presses Calculate and notes in window.answeredAt when the verdict shows,
// and in window.readyAt when the page marks its module ready. And the
// least answering page, a second floor for the page's own weight.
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

// The least a page that answers can be: the floor with one short script
// where the page's stands, answering a press of plain 0s and 1s from the
// page's own table of answers. What the page takes beyond it is the page's
// own weight; what it takes beyond the floor, any answering script's.
export function withLeastScript(html) {
    const table = html.match(/const answers = (\[.*?\]\]);/s);
    if (!table)
        throw new Error('the page has no table of answers');
    const script = `<script>
const answers = ${table[1]};
document.addEventListener('click', () => {
    const bits = [1, 2, 3, 4].map(k => document.getElementById('entry' + k).value).join('');
    const [z, p, verdict, colour] = answers[parseInt(bits, 2)];
    document.getElementById('result_z').textContent = z;
    document.getElementById('result_p').textContent = p;
    const label = document.getElementById('result_label');
    label.textContent = verdict;
    label.dataset.colour = colour;
});
</script>
`;
    return withoutScript(html).replace('</head>', () => script + '</head>');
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
