#!/usr/bin/env python3
"""Writes the update benchmark's files into OUTDIR: 8 files of 8 MiB, each a mix of random
bytes, text and zero runs, so their archives are partly compressed. Always the same bytes."""
import os
import random
import sys

FILES = 8
SIZE = 8 << 20
BLOCK = 64 << 10


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(11)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(2000)]
    for i in range(FILES):
        parts = []
        for b in range(SIZE // BLOCK):
            kind = (i + b) % 4
            if kind in (0, 1):
                parts.append(rng.randbytes(BLOCK))
            elif kind == 2:
                line, n = [], 0
                while n < BLOCK:
                    w = rng.choice(words) + (" " if rng.random() < 0.9 else "\n")
                    line.append(w)
                    n += len(w)
                parts.append("".join(line).encode()[:BLOCK])
            else:
                parts.append(bytes(BLOCK))
        with open(os.path.join(out, "file%d.bin" % i), "wb") as f:
            f.write(b"".join(parts))


if __name__ == "__main__":
    main()
