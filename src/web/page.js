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
    // background: the page is ready, and every press is answered before the
    // next event, as soon as this script has run.
    function instantiate() {
        const module = new WebAssembly.Module(decodeBase64(moduleBase64));
        const instance = new WebAssembly.Instance(module, {});
        instance.exports._initialize();
        return instance.exports;
    }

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

    let core;
    try {
        core = instantiate();
    } catch {
        resultLines[0].textContent = 'This browser cannot run the calculator: WebAssembly is turned off.';
        return;
    }
    document.getElementById('calculate').addEventListener('click',
        () => show(evaluateFields(core, entries.map(entry => entry.value))));
    document.documentElement.dataset.ready = '';
})();
