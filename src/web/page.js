'use strict';
// The page's half of the calculator. The C++ core's field reader, compiled
// to WebAssembly and compressed with gzip, needs no imports: pressing
// Calculate hands it the four field texts, and it names one of the core's
// answers, which were written into this script when the page was built
// (sixteen sets of indicators and the one for fields that are not all 0
// or 1).
//
// The one-file page carries the compressed module inside it, as base64;
// the hosted page fetches it from its own folder. Either way it is
// inflated and compiled once the texts have been painted, so that nothing
// holds them back. This script runs in the page's head,
// so it listens for presses from the start: a press that comes before the
// module is ready is answered at once when its fields hold plain 0s and
// 1s, and otherwise as soon as the module is ready, with the texts the
// fields held when it was pressed.
(() => {
    const moduleBase64 = '@MODULE@';  // empty in the hosted page
    const moduleFile = 'calculator.wasm.gz';
    // Entry k < 16 answers the indicators holding the bits of k, field 1
    // the highest; entry 16, fields that are not all 0 or 1. Each is
    // [z, p, verdict, verdict colour], null where a line stays as it was.
    const answers = @ANSWERS@;
    // The browser's own decoder where it has one; a loop elsewhere.
    function decodeBase64(text) {
        if (Uint8Array.fromBase64)
            return Uint8Array.fromBase64(text);
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let k = 0; k < binary.length; ++k)
            bytes[k] = binary.charCodeAt(k);
        return bytes;
    }

    const encoder = new TextEncoder();
    const byId = id => document.getElementById(id);
    const fieldTexts = () => [1, 2, 3, 4].map(k => byId('entry' + k).value);

    function answer(index) {
        const [zText, pText, verdictText, verdictColour] = answers[index];
        return {zText, pText, verdictText, verdictColour};
    }

    // Four texts in, the core's answer to them out. Growing a buffer may
    // grow the memory, so every view is taken afresh.
    function evaluateFields(exports, texts) {
        texts.forEach((text, field) => {
            const bytes = encoder.encode(text);
            const address = exports.field_buffer(field, bytes.length);
            new Uint8Array(exports.memory.buffer, address, bytes.length).set(bytes);
        });
        return answer(exports.read_fields());
    }

    // A line whose member is absent keeps its text and colour; the style
    // has a rule for each colour the verdict can have. On a narrow
    // screen the verdict may stand below the fold: it is scrolled into
    // view, and the focus stays where it was.
    function show(update) {
        const [resultZ, resultP, resultLabel] = ['result_z', 'result_p', 'result_label'].map(byId);
        if (update.zText !== null) resultZ.textContent = update.zText;
        if (update.pText !== null) resultP.textContent = update.pText;
        if (update.verdictText !== null) resultLabel.textContent = update.verdictText;
        if (update.verdictColour !== null) resultLabel.dataset.colour = update.verdictColour;
        // Measured at the next frame, when the browser lays the page out
        // anyway, rather than forcing a layout inside the press.
        const shown = resultLabel.textContent ? resultLabel : resultZ;
        requestAnimationFrame(() => {
            const box = shown.getBoundingClientRect();
            if (box.top < 0 || box.bottom > window.innerHeight)
                shown.scrollIntoView({block: 'nearest'});
        });
    }

    function plainAnswer(texts) {
        if (!texts.every(text => text === '0' || text === '1'))
            return null;
        return answer(parseInt(texts.join(''), 2));
    }

    let core = null, failed = false;
    const waiting = [];  // the texts of presses made before the module was ready
    // A plain press is answered from the table only behind no waiting
    // press, so that the answers still come in the order of the presses;
    // and not once the module has failed, whose message then stays.
    document.addEventListener('click', event => {
        if (!(event.target instanceof Element) || !event.target.closest('#calculate'))
            return;
        const texts = fieldTexts();
        if (core)
            return show(evaluateFields(core, texts));
        const plain = failed || waiting.length ? null : plainAnswer(texts);
        if (plain)
            show(plain);
        else
            waiting.push(texts);
    });

    function ready(exports) {
        exports._initialize();
        core = exports;
        for (const texts of waiting.splice(0))
            show(evaluateFields(core, texts));
        document.documentElement.dataset.ready = '';
    }

    // Told once the page has been read, so that the line is there.
    function unavailable(why) {
        failed = true;
        whenRead(() => { byId('result_z').textContent = `This browser cannot run the calculator: ${why}.`; });
    }

    function whenRead(action) {
        if (document.readyState === 'loading')
            document.addEventListener('DOMContentLoaded', action);
        else
            action();
    }

    // The hosted copy names its manifest and keeps itself for offline use
    // with a service worker; the one-file copy has neither and does not try.
    function registerWorker() {
        if (document.querySelector('link[rel=manifest]') && 'serviceWorker' in navigator && window.isSecureContext)
            navigator.serviceWorker.register('sw.js').catch(() => {});
    }

    // A stream made here rather than a Blob's: Chromium reads a Blob
    // through its blob store, tens of milliseconds for this one.
    async function compressedModule() {
        if (moduleBase64) {
            const bytes = decodeBase64(moduleBase64);
            return new ReadableStream({start(controller) { controller.enqueue(bytes); controller.close(); }});
        }
        const response = await fetch(moduleFile);
        if (!response.ok)
            throw new Error(`${moduleFile}: ${response.status}`);
        return response.body;
    }

    // Read by hand: Firefox's Response.arrayBuffer() took some 20 ms more
    // to gather the same inflated chunks.
    async function readAll(stream) {
        const reader = stream.getReader(), chunks = [];
        let size = 0;
        for (;;) {
            const {done, value} = await reader.read();
            if (done)
                break;
            chunks.push(value);
            size += value.length;
        }
        const bytes = new Uint8Array(size);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    }

    // The one-file page has its module at hand: once inflated, it is
    // compiled on the spot, which makes it ready sooner than compiling it
    // in the background, whose answer waits for another turn of the
    // browser (a browser that will not compile it here compiles it in the
    // background). The hosted page's module arrives over the network: it
    // is inflated and compiled in the background as it streams in, and
    // the page stays free to answer the user meanwhile.
    async function start() {
        if (typeof WebAssembly !== 'object')
            return unavailable('WebAssembly is turned off');
        if (typeof DecompressionStream !== 'function')
            return unavailable('it is too old (it has no DecompressionStream)');
        let bytes;
        try {
            const inflated = (await compressedModule()).pipeThrough(new DecompressionStream('gzip'));
            if (!moduleBase64 && WebAssembly.instantiateStreaming) {
                const streamed = new Response(inflated, {headers: {'Content-Type': 'application/wasm'}});
                return ready((await WebAssembly.instantiateStreaming(streamed, {})).instance.exports);
            }
            bytes = await readAll(inflated);
        } catch (error) {
            return unavailable(`the calculation could not be loaded (${error.message})`);
        }
        let instance;
        try {
            instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
        } catch {
            WebAssembly.instantiate(bytes, {}).then(result => ready(result.instance.exports),
                () => unavailable('WebAssembly is turned off'));
            return;
        }
        ready(instance.exports);
    }

    // The module is inflated and compiled, and the hosted page's worker
    // fetches the site's files, only once the texts have been painted: on a
    // slow network nothing competes with them, and on a slow processor the
    // compiling does not hold back the page's first paint. The worker is
    // registered in a turn of its own: registering costs the page's thread
    // about as much as starting the fetch, and done together they held it
    // for one long stretch. (A browser that reports no paints starts a
    // moment after the page has loaded.)
    function afterFirstPaint(action) {
        let started = false;
        const once = () => {
            if (!started) {
                started = true;
                action();
            }
        };
        if (PerformanceObserver.supportedEntryTypes?.includes('paint'))
            new PerformanceObserver(once).observe({type: 'paint', buffered: true});
        addEventListener('load', () => setTimeout(once, 1000));
    }

    afterFirstPaint(() => {
        start();
        setTimeout(registerWorker);
    });
})();
