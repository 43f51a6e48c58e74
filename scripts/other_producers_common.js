// Helpers the npm producer scripts share (other_producers_npm.js, other_producers_npm_html.js):
// filler words and a small PNG picture made without any package.
"use strict";
const zlib = require("zlib");

const WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut " +
    "labore et dolore magna aliqua").split(" ");
function words(n, seed = 0) {
    const s = [];
    for (let i = 0; i < n; i++) s.push(WORDS[(seed + i * 7) % WORDS.length]);
    const t = s.join(" ");
    return t.charAt(0).toUpperCase() + t.slice(1) + ".";
}

// A small RGB PNG: a gradient with a dark frame, so a missing or misplaced picture shows.
function png(w, h, r0, g0, b0) {
    const crcTable = [];
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable.push(c >>> 0);
    }
    const crc = (buf) => {
        let c = 0xffffffff;
        for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, data) => {
        const len = Buffer.alloc(4);
        len.writeUInt32BE(data.length);
        const td = Buffer.concat([Buffer.from(type, "ascii"), data]);
        const c = Buffer.alloc(4);
        c.writeUInt32BE(crc(td));
        return Buffer.concat([len, td, c]);
    };
    const raw = Buffer.alloc((w * 3 + 1) * h);
    for (let y = 0; y < h; y++) {
        raw[y * (w * 3 + 1)] = 0;
        for (let x = 0; x < w; x++) {
            const o = y * (w * 3 + 1) + 1 + x * 3;
            const edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            raw[o] = edge ? 20 : (r0 + (x * 120) / w) & 0xff;
            raw[o + 1] = edge ? 20 : (g0 + (y * 120) / h) & 0xff;
            raw[o + 2] = edge ? 20 : b0;
        }
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(w, 0);
    ihdr.writeUInt32BE(h, 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk("IHDR", ihdr),
        chunk("IDAT", zlib.deflateSync(raw)),
        chunk("IEND", Buffer.alloc(0)),
    ]);
}

module.exports = { WORDS, words, png };
