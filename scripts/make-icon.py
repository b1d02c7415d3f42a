#!/usr/bin/env python3
"""Draws the program icon: the home view of the set in the default colouring
(fourth-root scaling, palette 0, yellow inside), supersampled for each size,
written as one multi-size .ico (32-bit DIBs for the small sizes, PNG for 256).
The result is committed, so the build does not need Python."""
import math, struct, sys, zlib

def colour(n, limit):
    if n == limit:
        return (255, 255, 0)
    def scale(c):
        return math.sqrt(math.sqrt(c / limit)) * 255.0
    low, high = round(limit / 3.0), round(2 * limit / 3.0)
    lv, hv = scale(low), scale(high)
    v = scale(n)
    if n <= low:
        c, mask = v * 255.0 / lv, 1
    elif n <= high:
        c, mask = (v - lv) * 255.0 / (hv - lv), 2
    else:
        c, mask = (v - hv) * 255.0 / (255.0 - hv), 4
    c = max(0.0, min(255.0, c))
    return (c if mask & 1 else 0, c if mask & 2 else 0, c if mask & 4 else 0)

def escape(cr, ci, limit):
    x = y = xx = yy = 0.0
    n = 0
    while n < limit and xx + yy <= 4.0:
        x, y = xx - yy + cr, 2 * x * y + ci
        xx, yy = x * x, y * y
        n += 1
    return n

def render(size, samples, limit=48):
    rows = []
    for r in range(size):
        row = []
        for c in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    cr = -2.0 + 2.5 * (c + (sx + 0.5) / samples) / size
                    ci = 1.25 - 2.5 * (r + (sy + 0.5) / samples) / size
                    col = colour(escape(cr, ci, limit), limit)
                    for k in range(3):
                        acc[k] += col[k]
            s2 = samples * samples
            row.append(tuple(int(a / s2 + 0.5) for a in acc))
        rows.append(row)
    return rows

def dib(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes(b for (r, g, b_) in row for b in (b_, g, r, 255))
                      for row in reversed(rows))
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)

def png(rows):
    size = len(rows)
    raw = b''.join(b'\x00' + bytes(v for (r, g, b) in row for v in (r, g, b, 255)) for row in rows)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def main(out):
    images = []
    for size, samples in ((16, 4), (24, 4), (32, 4), (48, 3), (64, 3), (256, 2)):
        rows = render(size, samples)
        images.append((size, png(rows) if size == 256 else dib(rows)))
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, blob in images:
        data += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for _, blob in images:
        data += blob
    with open(out, 'wb') as f:
        f.write(data)

if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'mandelbrot.ico')
