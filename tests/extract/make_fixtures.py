#!/usr/bin/env python3
"""Makes the 7z archives the extraction tests read, with Debian's 7zz, into OUTDIR.

Beside each archive NAME.7z the folder src/NAME holds the files it was made from, so a
test can compare what it unpacked. Archives that 7zz will not write as needed (entry
names leading outside, chosen attribute values, a damaged data byte, an empty archive)
are made from real 7zz output by renaming entries or patching bytes and CRCs.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zlib

SIGNATURE = b"7z\xbc\xaf\x27\x1c"
FIXED_MTIME = 981173106  # 2001-02-03 04:05:06 UTC


def run_7zz(*args, cwd):
    subprocess.run(["7zz", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make(out, name, files, switches, mtimes=None):
    """files: {relative path: bytes}; mtimes: {relative path: Unix time}. Returns the archive."""
    src = os.path.join(out, "src", name)
    shutil.rmtree(src, ignore_errors=True)
    os.makedirs(src)
    for rel, data in files.items():
        write(os.path.join(src, rel), data)
    for rel, when in (mtimes or {}).items():
        os.utime(os.path.join(src, rel), (when, when))
    archive = os.path.join(out, name + ".7z")
    if os.path.exists(archive):
        os.remove(archive)
    run_7zz("a", "-bso0", "-bsp0", *switches, archive, *sorted(os.listdir(src)), cwd=src)
    return archive


def listed_paths(archive):
    listing = subprocess.run(["7zz", "l", "-slt", archive], check=True, capture_output=True,
                             text=True).stdout
    entries = listing.split("----------", 1)[1]
    return [line[7:] for line in entries.splitlines() if line.startswith("Path = ")]


def fix_header_crcs(data):
    """Recomputes the next-header CRC and the start-header CRC after a patch."""
    offset, size = struct.unpack_from("<QQ", data, 12)
    header = data[32 + offset:32 + offset + size]
    struct.pack_into("<I", data, 28, zlib.crc32(header))
    struct.pack_into("<I", data, 8, zlib.crc32(bytes(data[12:32])))


def patch_attributes(archive, values):
    """Replaces the stored attributes (uncompressed header, all defined) with values."""
    data = bytearray(open(archive, "rb").read())
    marker = bytes([0x15, 2 + 4 * len(values), 1, 0])
    at = data.rfind(marker)
    assert at > 0, "attribute record not found"
    struct.pack_into("<%dI" % len(values), data, at + len(marker), *values)
    fix_header_crcs(data)
    open(archive, "wb").write(data)


def text_block(rng, lines):
    words = ["update", "archive", "folder", "delta", "entry", "stream", "block", "value",
             "文件", "更新", "progress", "manifest"]
    return "\n".join(" ".join(rng.choice(words) for _ in range(rng.randint(3, 12)))
                     for _ in range(lines)).encode("utf-8")


def x86_like(rng, size):
    """Bytes with many E8/E9 call and jump opcodes, the pattern the BCJ filter rewrites."""
    out = bytearray()
    while len(out) < size:
        out += bytes(rng.randrange(256) for _ in range(rng.randint(1, 6)))
        out += bytes([rng.choice((0xE8, 0xE9))]) + struct.pack("<i", rng.randint(-4096, 4096))
    return bytes(out[:size])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(1321)

    # Four entries: two folders from the tree and two files; c.txt carries a fixed time.
    make(out, "tree", {"a/b/c.txt": b"hello\n", "top.txt": b"top\n"}, ["-m0=LZMA", "-ms=off"],
         mtimes={"a/b/c.txt": FIXED_MTIME})

    make(out, "three", {"x1.txt": b"one", "x2.txt": b"two", "x3.txt": b"three"},
         ["-m0=LZMA2", "-ms=on"])

    solid = {"docs/readme.txt": text_block(rng, 400), "docs/notes/n1.txt": text_block(rng, 50),
             "bin/data.bin": bytes(rng.randrange(256) for _ in range(70000)),
             "bin/zeros.bin": bytes(50000), "empty.txt": b"", "名字.txt": "中文内容".encode("utf-8")}
    for i in range(8):
        solid["many/f%d.txt" % i] = text_block(rng, 20 + i)
    make(out, "solid_lzma2", solid, ["-m0=LZMA2", "-ms=on", "-mx=9"])
    make(out, "bcj", {"prog.exe": x86_like(rng, 200000), "prog.txt": text_block(rng, 30)},
         ["-m0=BCJ", "-m1=LZMA", "-ms=on"])

    make(out, "deflate", {"d.txt": text_block(rng, 20)}, ["-m0=Deflate"])

    # 7zz stores entries in its own order; the patch follows the listed order.
    wanted = {"plain.txt": 0x81A40020, "readonly.txt": 0x00000021, "hidden.txt": 0x80000022}
    attrs = make(out, "attrs", {name: name.encode() for name in wanted}, ["-m0=LZMA", "-mhc=off"])
    patch_attributes(attrs, [wanted[name] for name in listed_paths(attrs)])

    hostile_names = {"esc1.txt": "../esc1.txt", "esc2.txt": "..\\esc2.txt",
                     "esc3.txt": "a/../../esc3.txt", "esc4.txt": "/esc4.txt",
                     "esc5.txt": "\\esc5.txt", "esc6.txt": "C:\\esc6.txt",
                     "esc7.txt": "sub/esc7.txt:stream"}
    files = {"good.txt": b"good", "dots..name.txt": b"dots"}
    files.update({k: b"bad" for k in hostile_names})
    hostile = make(out, "hostile", files, ["-m0=LZMA2"])
    for old, new in hostile_names.items():
        run_7zz("rn", "-bso0", hostile, old, new, cwd=out)

    # A stored entry with one data byte flipped: the decoder finds the CRC mismatch.
    damaged = make(out, "crc", {"1_ok.txt": b"first entry\n", "2_damaged.txt": b"A" * 4096},
                   ["-m0=Copy", "-ms=off"])
    assert listed_paths(damaged) == ["1_ok.txt", "2_damaged.txt"]
    data = bytearray(open(damaged, "rb").read())
    at = data.find(b"A" * 4096)
    data[at + 100] ^= 0xFF
    open(damaged, "wb").write(data)

    empty = bytearray(SIGNATURE + b"\x00\x04" + bytes(24))
    fix_header_crcs(empty)
    write(os.path.join(out, "empty.7z"), bytes(empty))
    write(os.path.join(out, "notarchive.bin"), b"this is plain text, not a 7z archive\n" * 10)

    open(os.path.join(out, "stamp"), "w").write("ok\n")


if __name__ == "__main__":
    main()
