'use strict';
// The page's half of the calculator: the C++ core, compiled to WebAssembly,
// is inlined below as base64 and needs no imports. Pressing Calculate hands
// it the four field texts and shows what it answers.
(() => {
    const moduleBase64 = '@MODULE@';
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
    // The module is small, so it is compiled at once rather than in the
    // background: the page is ready when its script has run.
    const core = new Promise(resolve => {
        const module = new WebAssembly.Module(decodeBase64(moduleBase64));
        const instance = new WebAssembly.Instance(module, {});
        instance.exports._initialize();
        resolve(instance.exports);
    });

    const entries = [1, 2, 3, 4].map(k => document.getElementById('entry' + k));
    const resultLines = ['result_z', 'result_p', 'result_label'].map(id => document.getElementById(id));
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();

    // Four texts in, the update's four members out (null where absent).
    // Growing a buffer may grow the memory, so every view is taken afresh.
    function evaluateFields(exports, texts) {
        texts.forEach((text, field) => {
            const bytes = encoder.encode(text);
            const address = exports.field_buffer(field, bytes.length);
            new Uint8Array(exports.memory.buffer, address, bytes.length).set(bytes);
        });
        const view = new Uint32Array(exports.memory.buffer, exports.evaluate(), 8);
        const member = k => view[2 * k] === 0 ? null
            : decoder.decode(new Uint8Array(exports.memory.buffer, view[2 * k], view[2 * k + 1]));
        return {zText: member(0), pText: member(1), verdictText: member(2), verdictColour: member(3)};
    }

    // A line whose member is absent keeps its text and colour.
    function show(update) {
        const [resultZ, resultP, resultLabel] = resultLines;
        if (update.zText !== null) resultZ.textContent = update.zText;
        if (update.pText !== null) resultP.textContent = update.pText;
        if (update.verdictText !== null) resultLabel.textContent = update.verdictText;
        if (update.verdictColour !== null) resultLabel.style.color = update.verdictColour;
    }

    // Once the module is there, a press is answered before the next event;
    // a press while it is still compiling is answered when it is ready.
    let loaded = null;
    function calculate() {
        const texts = entries.map(entry => entry.value);
        if (loaded)
            show(evaluateFields(loaded, texts));
        else
            core.then(exports => show(evaluateFields(exports, texts)));
    }

    document.getElementById('calculate').addEventListener('click', calculate);
    core.then(exports => {
        loaded = exports;
        document.documentElement.dataset.ready = '';
    }, () => {
        resultLines[0].textContent = 'This browser cannot run the calculator: WebAssembly is turned off.';
    });
})();
