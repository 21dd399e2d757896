#!/usr/bin/env python3
"""Writes the PNG images of the kit's test skin into skin/ (run by hand; outputs are committed).

Plain colour tiles, so tests can tell by one pixel which tile or state was drawn."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9))
    data += chunk(b"IEND", b"")
    with open(os.path.join(HERE, "skin", path), "wb") as f:
        f.write(data)


def tiles(colours, size):
    return lambda x, y: colours[y // size]


# Button states stacked top to bottom: normal red, hot green, pushed blue.
png("states.png", 24, 72, tiles([(220, 40, 40, 255), (40, 180, 60, 255), (40, 60, 220, 255)], 24))
# Check box: clear (light grey) above, selected (dark grey) below.
png("check.png", 13, 26, tiles([(200, 200, 200, 255), (60, 60, 60, 255)], 13))
# Half-transparent blue: drawn over white it must come out light blue.
png("alpha.png", 10, 10, lambda x, y: (0, 0, 255, 128))
# Bar images.
png("bar_fore.png", 10, 4, lambda x, y: (255, 140, 0, 255))
png("bar_back.png", 10, 4, lambda x, y: (216, 216, 216, 255))
# Background of the demo window: a soft vertical gradient.
png("bg.png", 40, 30, lambda x, y: (230 - y * 2, 236 - y, 245, 255))
