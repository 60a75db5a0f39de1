// The goals of bench/goals.tsv (its header says what each line holds).
import {readFileSync} from 'node:fs';

const UNITS = {'': 1, KiB: 1024, 'GB/s': 1e9};

function parseGoal(id, text) {
    if (/^none: ./.test(text))
        return {id, none: text.slice('none: '.length)};
    const match = /^(ratio|figure) (<=|>=|=) ([0-9.]+) ?(KiB|GB\/s)?$/.exec(text);
    if (!match)
        throw new Error(`bench/goals.tsv: ${id}: cannot read the goal "${text}"`);
    const [, on, op, number, unit = ''] = match;
    return {id, on, op, bound: Number(number) * UNITS[unit], text: `${number}${unit ? ' ' + unit : ''}`};
}

export const GOALS = Object.fromEntries(readFileSync(new URL('goals.tsv', import.meta.url), 'utf8')
    .split('\n')
    .filter(line => line && !line.startsWith('#'))
    .map(line => {
        const [id, text] = line.split('\t');
        return [id, parseGoal(id, text)];
    }));

// A goal's bound, e.g. a budget in bytes.
export function bound(id) {
    const goal = GOALS[id];
    if (!goal || goal.none)
        throw new Error(`bench/goals.tsv: no bound for ${id}`);
    return goal.bound;
}

// Whether a value meets the goal.
export function meets(goal, value) {
    return goal.op === '<=' ? value <= goal.bound : goal.op === '>=' ? value >= goal.bound : value === goal.bound;
}
