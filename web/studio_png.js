// Palette PNGs read with their own indexes, as the toolkit reads them (the
// browser would give only the colours). Other PNGs are left to the
// browser: readIndexedPng gives null for them.
'use strict';

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Undoes the rows' filters in place; `rowBytes` without the filter byte.
function unfilter(data, rows, rowBytes) {
  const out = new Uint8Array(rows * rowBytes);
  for (let y = 0; y < rows; ++y) {
    const filter = data[y * (rowBytes + 1)];
    const row = data.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    const at = y * rowBytes;
    for (let x = 0; x < rowBytes; ++x) {
      const left = x > 0 ? out[at + x - 1] : 0;
      const up = y > 0 ? out[at + x - rowBytes] : 0;
      const upLeft = x > 0 && y > 0 ? out[at + x - rowBytes - 1] : 0;
      let value = row[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      } else if (filter !== 0) {
        throw new Error(`row ${y} has filter ${filter}, which PNG does not have`);
      }
      out[at + x] = value & 255;
    }
  }
  return out;
}

// {width, height, pixels (one index a pixel), palette ([r, g, b] each),
// alpha (the tRNS chunk's bytes)} of
// a non-interlaced palette PNG; null for any other PNG; an Error for a
// broken one.
async function readIndexedPng(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (bytes.length < 8 || signature.some((b, i) => bytes[i] !== b)) return new Error('not a PNG file');
  let header = null;
  let palette = [];
  let alpha = new Uint8Array(0);  // tRNS: an alpha for each of the first palette entries
  const parts = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (at + 12 + length > bytes.length) return new Error(`the ${type} chunk is cut short`);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR' && length >= 13) {
      header = { width: view.getUint32(at + 8), height: view.getUint32(at + 12), depth: body[8],
        colourType: body[9], interlace: body[12] };
    } else if (type === 'PLTE') {
      palette = [];
      for (let i = 0; i + 3 <= length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'tRNS') {
      alpha = body.slice(0, 256);
    } else if (type === 'IDAT') {
      parts.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!header) return new Error('the PNG has no header');
  if (header.colourType !== 3 || header.interlace !== 0 || header.depth > 8) return null;
  // A picture larger than the screen is the PCX writer's to refuse; this
  // bound only keeps the page's memory sane.
  if (header.width * header.height > 4096 * 4096) return new Error('the picture is too large');
  const compressed = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let filled = 0;
  for (const part of parts) { compressed.set(part, filled); filled += part.length; }
  const rowBytes = Math.ceil((header.width * header.depth) / 8);
  const data = await inflate(compressed);
  if (data.length < header.height * (rowBytes + 1)) return new Error('the picture data is cut short');
  const rows = unfilter(data, header.height, rowBytes);
  const pixels = new Uint8Array(header.width * header.height);
  const perByte = 8 / header.depth, mask = (1 << header.depth) - 1;
  for (let y = 0; y < header.height; ++y) {
    for (let x = 0; x < header.width; ++x) {
      const byte = rows[y * rowBytes + Math.floor(x / perByte)];
      const shift = 8 - header.depth * ((x % perByte) + 1);
      pixels[y * header.width + x] = (byte >> shift) & mask;
    }
  }
  return { width: header.width, height: header.height, pixels, palette, alpha };
}

// Any PNG as the browser decodes it, in its own colours (no colour-space
// conversion, alpha not premultiplied): { width, height, rgba }.
async function decodeRgba(blob) {
  const bitmap = await createImageBitmap(blob,
    { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const board = document.createElement('canvas');
  board.width = bitmap.width;
  board.height = bitmap.height;
  const draw = board.getContext('2d');
  draw.drawImage(bitmap, 0, 0);
  const rgba = draw.getImageData(0, 0, bitmap.width, bitmap.height).data;
  return { width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(rgba.buffer) };
}
