'use strict';
// Loads the C++ core's field reader, compiled to WebAssembly and
// compressed with gzip; it needs no imports. The page's script (page.js)
// runs this once the page has been read and its texts painted, and hears
// back from it through two events on the document: 'calculator-ready',
// whose detail reads four field texts into the index of their answer, or
// 'calculator-unavailable', whose detail says why there is none.
//
// The one-file page carries the compressed module in here, as base64; the
// hosted page fetches it from its own folder and registers its service
// worker.
//
// It needs DecompressionStream (Chrome 80, Firefox 113, Safari 16.4),
// WebAssembly's bulk memory instructions (Chrome 75, Firefox 79, Safari
// 15), and a policy that admits WebAssembly by 'wasm-unsafe-eval' (Chrome
// 97, Firefox 102, Safari 16): so Chrome or Edge 97, Firefox 113, Safari
// 16.4 or later. An older browser gets the reason instead of a result.
(() => {
    const moduleBase64 = '@MODULE@';  // empty in the hosted page
    const moduleFile = 'calculator.wasm.gz';
    const encoder = new TextEncoder();
    const report = (name, detail) => document.dispatchEvent(new CustomEvent(name, {detail}));

    // Four texts in, the index of the core's answer to them out. Growing a
    // buffer may grow the memory, so every view is taken afresh.
    function ready(exports) {
        exports._initialize();
        report('calculator-ready', texts => {
            texts.forEach((text, field) => {
                const bytes = encoder.encode(text);
                const address = exports.field_buffer(field, bytes.length);
                new Uint8Array(exports.memory.buffer, address, bytes.length).set(bytes);
            });
            return exports.read_fields();
        });
    }

    const unavailable = why => report('calculator-unavailable', why);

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

    // Each step in a turn of its own, so that none holds the page's thread
    // for long: reading this script, starting the module's fetch (a page's
    // first fetch costs Chromium 3 to 15 ms) and registering the worker.
    setTimeout(start);
    setTimeout(registerWorker);
})();
