'use strict';
// The page's half of the calculator, in the page's head. The C++ core's
// field reader, compiled to WebAssembly, names one of the core's answers
// for the four field texts; the answers themselves were written into this
// script when the page was built (sixteen sets of indicators and the one
// for fields that are not all 0 or 1).
//
// This script only answers: it listens for presses from the start, and
// answers a press that comes before the module is ready at once when its
// fields hold plain 0s and 1s, and otherwise as soon as the module is
// ready, with the texts the fields held when it was pressed. Loading the
// module is the loader's work (loader.js). The page carries the loader as
// inert text in a template at the end of its body, and it runs only once
// the texts have been painted: every kilobyte of script here delays the
// moment Firefox and WebKit have read the page, and so the first answer.
(() => {
    // Entry k < 16 answers the indicators holding the bits of k, field 1
    // the highest; entry 16, fields that are not all 0 or 1. Each is
    // [z, p, verdict, verdict colour], null where a line stays as it was.
    const answers = @ANSWERS@;
    const byId = id => document.getElementById(id);

    // A line whose member is null keeps its text and colour; the style has
    // a rule for each colour the verdict can have. On a narrow screen the
    // verdict may stand below the fold: it is scrolled into view, and the
    // focus stays where it was.
    function show(index) {
        const [zText, pText, verdictText, verdictColour] = answers[index];
        const [resultZ, resultP, resultLabel] = ['result_z', 'result_p', 'result_label'].map(byId);
        if (zText !== null) resultZ.textContent = zText;
        if (pText !== null) resultP.textContent = pText;
        if (verdictText !== null) resultLabel.textContent = verdictText;
        if (verdictColour !== null) resultLabel.dataset.colour = verdictColour;
        // Measured at the next frame, when the browser lays the page out
        // anyway, rather than forcing a layout inside the press.
        const shown = resultLabel.textContent ? resultLabel : resultZ;
        requestAnimationFrame(() => {
            const box = shown.getBoundingClientRect();
            if (box.top < 0 || box.bottom > window.innerHeight)
                shown.scrollIntoView({block: 'nearest'});
        });
    }

    let readFields = null, failed = false;
    const waiting = [];  // the texts of presses made before the module was ready
    // A plain press is answered from the table only behind no waiting
    // press, so that the answers still come in the order of the presses;
    // and not once the module has failed, whose message then stays.
    document.addEventListener('click', event => {
        if (!(event.target instanceof Element) || !event.target.closest('#calculate'))
            return;
        const texts = [1, 2, 3, 4].map(k => byId('entry' + k).value);
        if (readFields)
            return show(readFields(texts));
        if (!failed && !waiting.length && texts.every(text => text === '0' || text === '1'))
            show(parseInt(texts.join(''), 2));
        else
            waiting.push(texts);
    });

    // The loader's two reports. Ready: its detail reads four field texts
    // into the index of their answer.
    document.addEventListener('calculator-ready', event => {
        readFields = event.detail;
        for (const texts of waiting.splice(0))
            show(readFields(texts));
        document.documentElement.dataset.ready = '';
    });
    // Unavailable: its detail says why.
    document.addEventListener('calculator-unavailable', event => {
        failed = true;
        byId('result_z').textContent = `This browser cannot run the calculator: ${event.detail}.`;
    });

    // The loader runs once the texts have been painted and the page has
    // been read: on a slow network nothing competes with the texts, and on
    // a slow processor compiling the module does not hold back the first
    // paint. A browser that reports no paints starts a moment after the
    // page has loaded, and then only after its next frame has been drawn:
    // a slow first frame (WebKit with a cold shader cache on a busy
    // processor took seconds) must not let the moment pass it. It runs as
    // a script made from the template's text, which the page's
    // Content-Security-Policy allows by its hash.
    let started = false;
    function startLoader() {
        if (started || document.readyState === 'loading')
            return;
        started = true;
        const loader = document.createElement('script');
        loader.textContent = byId('loader').content.textContent;
        document.head.append(loader);
    }
    // Chromium also reports a first paint of the background alone, before
    // the texts are in.
    const textsPainted = entries => entries.some(entry => entry.name === 'first-contentful-paint');
    if (PerformanceObserver.supportedEntryTypes?.includes('paint'))
        new PerformanceObserver(list => textsPainted(list.getEntries()) && startLoader())
            .observe({type: 'paint', buffered: true});
    document.addEventListener('DOMContentLoaded', () => {
        if (textsPainted(performance.getEntriesByType('paint')))
            startLoader();
    });
    const afterNextFrame = then => requestAnimationFrame(() => setTimeout(then));
    addEventListener('load', () => setTimeout(() => afterNextFrame(startLoader), 1000));
})();
