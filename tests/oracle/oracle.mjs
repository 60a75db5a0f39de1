// The suites' shared records of what the window shows (window.tsv) and of
// the known answers (answers.tsv), whose headers say what each column
// holds, for the page's tests.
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
// The verdict's colours, as [r, g, b] and as a browser computes them: "rgb(r, g, b)".
export const RGB = Object.fromEntries(rows.filter(row => row.id === 'colour').map(row =>
    [row.role, [1, 3, 5].map(k => parseInt(row.text.slice(k, k + 2), 16))]));
export const COLOURS = Object.fromEntries(Object.entries(RGB).map(([name, [r, g, b]]) =>
    [name, `rgb(${r}, ${g}, ${b})`]));

// The known answers (answers.tsv, whose header says what each column
// holds): ANSWERS['0001'] is the three lines for a 1 in field 4 alone, and
// ERROR the first line's message for bad input.
const answerRows = readFileSync(new URL('answers.tsv', import.meta.url), 'utf8')
    .split('\n')
    .filter(line => line && !line.startsWith('#'))
    .map(line => line.split('\t'));
export const ANSWERS = Object.fromEntries(answerRows.filter(([key]) => key !== 'rejected')
    .map(([markers, ...lines]) => [markers, lines.slice(0, 3)]));
export const ERROR = answerRows.find(([key]) => key === 'rejected')[1];

// The model's constants (model.tsv, whose header says what each column
// holds), as their literals: MODEL.intercept, MODEL.threshold, and
// MODEL.markers, each marker's coefficient and whether z subtracts it.
const modelRows = readFileSync(new URL('model.tsv', import.meta.url), 'utf8')
    .split('\n')
    .filter(line => line && !line.startsWith('#'))
    .map(line => line.split('\t'));
const modelRow = name => modelRows.find(([key]) => key === name);
export const MODEL = {
    intercept: modelRow('intercept')[1],
    threshold: modelRow('threshold')[1],
    markers: [1, 2, 3, 4].map(k => ({coefficient: modelRow(`marker${k}`)[1],
        subtracted: modelRow(`marker${k}`)[2] === 'subtracts'})),
};
