#!/usr/bin/python3
"""PNG fixtures for the PNG picture tests, and the outside check of the files the picture writes.

  png_fixtures.py make DIR   writes DIR/<name>.png for every colour type and depth, plainly and
                             Adam7-interlaced, with every row filter in turn, and DIR/<name>.rgba
                             with the pixels they hold (8-bit RGBA rows; 16-bit samples keep their
                             high byte); each file is decoded with PIL and must give those pixels.
                             Prints the names written.
  png_fixtures.py check PNG RGBA
                             decodes PNG with PIL and compares it with the raw RGBA pixels; exits
                             non-zero with the first difference.
"""
import struct
import sys
import zlib

from PIL import Image

PASSES = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2),
          (1, 0, 2, 1)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, raw, prev, dist):
    out = bytearray()
    for i, x in enumerate(raw):
        left = raw[i - dist] if i >= dist else 0
        up = prev[i]
        upleft = prev[i - dist] if i >= dist else 0
        pred = [0, left, up, (left + up) // 2, paeth(left, up, upleft)][kind]
        out.append((x - pred) & 0xFF)
    return bytes([kind]) + bytes(out)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray((len(samples) * depth + 7) // 8)
    for k, s in enumerate(samples):
        bit = k * depth
        out[bit >> 3] |= s << (8 - depth - (bit & 7))
    return bytes(out)


def sample(color_type, depth, x, y, c):
    value = x * 37 + y * 101 + c * 59 + x * y * 13
    if depth == 16:  # high bytes that vary, low bytes that must not matter
        return (value * 257 + x * 11 + 7) % 65536
    return value % (1 << depth)


def to_rgba(color_type, depth, samples, palette, trns):
    def level(v):
        return v >> 8 if depth == 16 else v * 255 // ((1 << depth) - 1)
    if color_type == 0:
        g = level(samples[0])
        return (g, g, g, 255)
    if color_type == 2:
        return tuple(level(s) for s in samples) + (255,)
    if color_type == 3:
        r, g, b = palette[samples[0]]
        a = trns[samples[0]] if trns and samples[0] < len(trns) else 255
        return (r, g, b, a)
    if color_type == 4:
        g = level(samples[0])
        return (g, g, g, level(samples[1]))
    return tuple(level(s) for s in samples)


def make(color_type, depth, width, height, interlace, with_trns=False):
    n = CHANNELS[color_type]
    pixels = {(x, y): [sample(color_type, depth, x, y, c) for c in range(n)]
              for y in range(height) for x in range(width)}
    palette = [((i * 53) % 256, (i * 97) % 256, (255 - i * 31) % 256) for i in range(1 << depth)] \
        if color_type == 3 else None
    trns = bytes((i * 71) % 256 for i in range(len(palette))) if with_trns else None
    bits_pp = n * depth
    dist = max(1, bits_pp // 8)
    passes = PASSES if interlace else [(0, 0, 1, 1)]
    raw = bytearray()
    row_number = 0
    for r0, c0, rs, cs in passes:
        xs = list(range(c0, width, cs))
        if not xs:
            continue
        prev = bytes(len(pack_row([0] * (len(xs) * n), depth)))
        for y in range(r0, height, rs):
            row = pack_row([s for x in xs for s in pixels[(x, y)]], depth)
            raw += filter_row(row_number % 5, row, prev, dist)
            prev = row
            row_number += 1
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlace))
    if palette:
        png += chunk(b"PLTE", b"".join(bytes(p) for p in palette))
    if trns:
        png += chunk(b"tRNS", trns)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    rgba = b"".join(bytes(to_rgba(color_type, depth, pixels[(x, y)], palette, trns))
                    for y in range(height) for x in range(width))
    return png, rgba


def pil_rgba(path):
    image = Image.open(path)
    image.load()
    if image.mode in ("I;16", "I;16B", "I"):
        values = [v >> 8 for v in image.getdata()]
        return b"".join(bytes((v, v, v, 255)) for v in values)
    return image.convert("RGBA").tobytes()


def main():
    if sys.argv[1] == "make":
        folder = sys.argv[2]
        cases = [(t, d) for t, depths in ((0, (1, 2, 4, 8, 16)), (2, (8, 16)), (3, (1, 2, 4, 8)),
                                          (4, (8, 16)), (6, (8, 16))) for d in depths]
        for t, d in cases:
            for interlace in (0, 1):
                for trns in ((False, True) if t == 3 else (False,)):
                    name = "t%d_d%d%s%s" % (t, d, "_adam7" if interlace else "", "_trns" if trns else "")
                    png, rgba = make(t, d, 13, 11, interlace, trns)
                    path = "%s/%s.png" % (folder, name)
                    with open(path, "wb") as f:
                        f.write(png)
                    with open("%s/%s.rgba" % (folder, name), "wb") as f:
                        f.write(rgba)
                    if pil_rgba(path) != rgba:
                        sys.exit("%s: PIL decodes other pixels than the fixture holds" % name)
                    print(name)
        return
    png, expected = sys.argv[2], open(sys.argv[3], "rb").read()
    got = pil_rgba(png)
    if got != expected:
        first = next((i for i in range(min(len(got), len(expected))) if got[i] != expected[i]),
                     min(len(got), len(expected)))
        sys.exit("%s: pixel byte %d differs (PIL %s, ours %s; sizes %d, %d)" % (
            png, first, got[first:first + 4].hex(), expected[first:first + 4].hex(), len(got),
            len(expected)))


main()
