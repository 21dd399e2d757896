#!/usr/bin/env python3
"""Writes the benchmark's mixed data into OUTDIR: text, random bytes, zero runs, x86-like
code and many small files, about 40 MB in all, always the same bytes."""
import os
import random
import struct
import sys


def main():
    out = sys.argv[1]
    rng = random.Random(7)
    words = [("".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10))))
             for _ in range(3000)]

    def write(rel, data):
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def text(size):
        parts, n = [], 0
        while n < size:
            line = " ".join(rng.choice(words) for _ in range(12)) + "\n"
            parts.append(line)
            n += len(line)
        return "".join(parts).encode()[:size]

    for i in range(4):
        write("docs/text%d.txt" % i, text(3 << 20))
    write("media/random.bin", rng.randbytes(10 << 20))
    write("media/zeros.bin", bytes(4 << 20))
    code = bytearray()
    while len(code) < (8 << 20):
        code += rng.randbytes(rng.randint(1, 8))
        code += bytes([0xE8]) + struct.pack("<i", rng.randint(-65536, 65536))
    write("bin/program.exe", bytes(code[:8 << 20]))
    for i in range(400):
        write("small/d%02d/f%03d.txt" % (i % 20, i), text(rng.randint(100, 20000)))


if __name__ == "__main__":
    main()
