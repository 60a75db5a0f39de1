// Runs a WASI command module under Node with this process's standard
// input and output: node run_wasi.mjs MODULE.wasm < input > output
// (wasiImport rather than getImportObject, which Node 18 lacks).
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const wasi = new WASI({ version: 'preview1', args: [process.argv[2]], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(process.argv[2]));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
