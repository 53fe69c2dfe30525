#!/usr/bin/env python3
"""Draws the default pictures side by side, twice their size, on a pale blue ground that shows
each picture's edges: python3 tools/bmpgen/contact_sheet.py artwork docs/artwork.png

The pictures follow the order of artwork/sizes.txt, left to right in rows of up to 320 pixels.
Only the standard library is used.
"""
import struct
import sys
import zlib

SCALE, ROW, GAP = 2, 320, 6
GROUND = (200, 215, 235)
GRAYS = {'#': 0, '+': 80, '.': 176, '-': 255}


def read_grid(path):
    with open(path, encoding='ascii') as grid:
        return [[GRAYS[c] for c in line.rstrip('\r\n')] for line in grid if line.strip()]


def shelves(pictures):
    """Rows of (x, picture) that stay within ROW pixels, at the original size."""
    rows, row, x = [], [], 0
    for picture in pictures:
        width = len(picture[0])
        if row and x + width > ROW:
            rows.append(row)
            row, x = [], 0
        row.append((x, picture))
        x += width + GAP
    return rows + [row]


def png(width, height, pixels):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data)))
    raw = b''.join(b'\0' + bytes(v for rgb in line for v in rgb) for line in pixels)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(artwork, output):
    with open(f'{artwork}/sizes.txt', encoding='ascii') as sizes:
        names = [line.split()[0] for line in sizes if line.strip()]
    rows = shelves([read_grid(f'{artwork}/{name}.txt') for name in names])
    height = GAP + sum(max(len(p) for _, p in row) + GAP for row in rows)
    sheet = [[GROUND] * (ROW + 2 * GAP) for _ in range(height)]
    y = GAP
    for row in rows:
        for x, picture in row:
            for dy, line in enumerate(picture):
                for dx, gray in enumerate(line):
                    sheet[y + dy][GAP + x + dx] = (gray, gray, gray)
        y += max(len(p) for _, p in row) + GAP
    big = [[rgb for rgb in line for _ in range(SCALE)] for line in sheet for _ in range(SCALE)]
    with open(output, 'wb') as out:
        out.write(png(len(big[0]), len(big), big))


if __name__ == '__main__':
    main(*sys.argv[1:3])
