// The suites' shared record of what the window shows (window.tsv, whose
// header says what each column holds), for the page's tests.
import {readFileSync} from 'node:fs';

const rows = readFileSync(new URL('window.tsv', import.meta.url), 'utf8')
    .split('\n')
    .filter(line => line && !line.startsWith('#'))
    .map(line => {
        const [id, role, points, x, y, text] = line.split('\t');
        return {id, role, points: Number(points), x: Number(x), y: Number(y), text: text.replaceAll('\\n', '\n')};
    });

const windowRow = rows.find(row => row.id === 'window');
export const WINDOW = {title: windowRow.text, width: windowRow.x, height: windowRow.y};
// Each widget, in the window's order.
export const WIDGETS = rows.filter(row => row.id !== 'window' && row.id !== 'colour');
export const widget = id => WIDGETS.find(row => row.id === id);
// The verdict's colours as a browser computes them: "rgb(r, g, b)".
export const COLOURS = Object.fromEntries(rows.filter(row => row.id === 'colour').map(row => {
    const [r, g, b] = [1, 3, 5].map(k => parseInt(row.text.slice(k, k + 2), 16));
    return [row.role, `rgb(${r}, ${g}, ${b})`];
}));
