#!/usr/bin/env python3
"""Compares the lamps of a picture of the interactive window (F10, at scale 1) with a reference.

The lamps sit in a column left of the buttons' labels; the strip of the window that holds them
(and the buttons' faces between them, but no text) is cut out and compared pixel for pixel.

usage: lamps.py WINDOW.png REFERENCE.png     (exit status 1 when they differ)
       lamps.py --update WINDOW.png REFERENCE.png   writes the reference
"""
import struct
import sys
import zlib

# The frame at scale 1: the buttons from x 828, y 14, 33 apart; each lamp 8 x 8 at 8, 10 in its button.
LEFT, TOP, RIGHT, BOTTOM = 836, 14, 844, 14 + 13 * 33


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6), path + ": 8-bit RGB or RGBA only"
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
    step = 3 if kind == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind_of_filter == 1:
                row[x] = (row[x] + a) & 255
            elif kind_of_filter == 2:
                row[x] = (row[x] + b) & 255
            elif kind_of_filter == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(row[x * step:x * step + 3]) for x in range(width)])
        previous = row
    return rows


def write_png(path, rows):
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
                           chunk(b"IEND", b""))


def main(args):
    update = args[:1] == ["--update"]
    window, reference = args[1:] if update else args
    lamps = [row[LEFT:RIGHT] for row in read_png(window)[TOP:BOTTOM]]
    if update:
        write_png(reference, lamps)
        return 0
    expected = read_png(reference)
    for y, (got, want) in enumerate(zip(lamps, expected)):
        for x, (a, b) in enumerate(zip(got, want)):
            if a != b:
                print("%s: the lamps differ from %s first at %d %d (the button %d): %s, not %s" %
                      (window, reference, LEFT + x, TOP + y, y // 33, a, b))
                return 1
    return 0


sys.exit(main(sys.argv[1:]))
