#!/usr/bin/env python3
"""Packs skin files into a deflate zip, every file at the archive root.

    pack_skin.py OUT.zip FILE...

Entries carry a fixed time stamp and are sorted by name, so the same files give the
same bytes on every build.
"""
import os
import sys
import zipfile


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: pack_skin.py OUT.zip FILE...\n")
        return 2
    out, files = argv[0], sorted(argv[1:], key=os.path.basename)
    names = [os.path.basename(f) for f in files]
    if len(set(names)) != len(names):
        sys.stderr.write("pack_skin.py: two files share a name\n")
        return 1
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for path, name in zip(files, names):
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as f:
                z.writestr(info, f.read())
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
