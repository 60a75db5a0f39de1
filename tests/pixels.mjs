// Pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced) and the
// WCAG 2 contrast of the text in them, with nothing but Node: for the
// page's tests, and as a command for the window's:
//   node pixels.mjs contrast SHOT.png X Y WIDTH HEIGHT
// prints the contrast of the text inside that rectangle against its
// background.
import {readFileSync} from 'node:fs';
import {fileURLToPath} from 'node:url';
import {inflateSync} from 'node:zlib';

function luminance([r, g, b]) {
    const linear = c => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

export function contrastRatio(a, b) {
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
}

function paeth(left, up, upLeft) {
    const p = left + up - upLeft;
    const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
    return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

// The image's pixels as [r, g, b] triples, row by row.
export function decodePng(data) {
    if (data.readUInt32BE(0) !== 0x89504e47)
        throw new Error('not a PNG file');
    let position = 8, header = null;
    const idat = [];
    while (position < data.length) {
        const length = data.readUInt32BE(position);
        const kind = data.toString('latin1', position + 4, position + 8);
        const body = data.subarray(position + 8, position + 8 + length);
        if (kind === 'IHDR')
            header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                colourType: body[9], interlace: body[12]};
        else if (kind === 'IDAT')
            idat.push(body);
        position += 12 + length;
    }
    const {width, height, depth, colourType, interlace} = header;
    if (depth !== 8 || ![2, 6].includes(colourType) || interlace)
        throw new Error('only 8-bit RGB(A) PNG');
    const channels = colourType === 2 ? 3 : 4, stride = width * channels;
    const raw = inflateSync(Buffer.concat(idat));
    let previous = new Uint8Array(stride);
    const pixels = [];
    for (let y = 0; y < height; ++y) {
        const kind = raw[y * (stride + 1)];
        const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? line[i - channels] : 0;
            const up = previous[i], upLeft = i >= channels ? previous[i - channels] : 0;
            const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][kind];
            line[i] = (line[i] + predictor) & 0xff;
        }
        for (let x = 0; x < width; ++x)
            pixels.push([line[x * channels], line[x * channels + 1], line[x * channels + 2]]);
        previous = line;
    }
    return {width, height, pixels};
}

export function countNear(image, colour, distance = 60) {
    return image.pixels.filter(p => p.reduce((sum, c, k) => sum + Math.abs(c - colour[k]), 0) <= distance)
        .length;
}

// Contrast of the strongest text pixel against the commonest colour, the
// background; anti-aliased edges only lie between the two.
export function textContrast(image) {
    const counts = new Map();
    for (const p of image.pixels)
        counts.set(p.join(), (counts.get(p.join()) || 0) + 1);
    const background = [...counts].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
    return Math.max(...[...counts.keys()].map(key => contrastRatio(key.split(',').map(Number), background)));
}

export function crop(image, {x, y, width, height}) {
    const pixels = [];
    for (let row = y; row < y + height; ++row)
        pixels.push(...image.pixels.slice(row * image.width + x, row * image.width + x + width));
    return {width, height, pixels};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [command, file, ...box] = process.argv.slice(2);
    const [x, y, width, height] = box.map(Number);
    if (command !== 'contrast' || box.length !== 4 || box.some(n => !Number.isInteger(Number(n)))) {
        console.error('usage: pixels.mjs contrast SHOT.png X Y WIDTH HEIGHT');
        process.exit(2);
    }
    console.log(textContrast(crop(decodePng(readFileSync(file)), {x, y, width, height})).toFixed(2));
}
