// The statistics of the bench parts and their table: medians, and the
// spread of a median that assumes nothing of the values' distribution.

export const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A 95% interval for the median: the order statistics a sign test puts
// around it (for 25 values, the 8th and the 18th). With fewer than six
// values, the extremes.
export function medianInterval(values) {
    const sorted = [...values].sort((a, b) => a - b), n = sorted.length;
    let k = 0, below = 0, term = 0.5 ** n;  // term: P(Binomial(n, 1/2) = k)
    while (below + term <= 0.025) {
        below += term;
        term *= (n - k) / (k + 1);
        ++k;
    }
    return k ? [sorted[k - 1], sorted[n - k]] : [sorted[0], sorted[n - 1]];
}

// Each run's figure over its floor of the same round, so that a slow spell
// of the machine weighs on both: the median ratio and its interval.
export function pairedRatio(figures, floors) {
    const ratios = figures.map((figure, k) => figure / floors[k]);
    return {median: median(ratios), interval: medianInterval(ratios)};
}
