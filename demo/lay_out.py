#!/usr/bin/env python3
"""Lays out the demo: an install folder holding old versions of the product's files and
the server folder with the manifest and the 7z archives (made with 7zz) of the new ones.

    lay_out.py --build BUILD --install DIR --www DIR --base http://127.0.0.1:PORT --expected FILE

Files of the demo product "Brontavi":
  Brontavi.exe       the running product (the stand-in program); listed, unchanged
  readme.txt         changed
  data/core.dat      changed; a few MiB, its archive sent slowly so the page can be seen
  lang/zh-CN.ini     missing, new in this version
Writes DIR/config.json (plain text for make_config_db) and FILE (one "path md5" line per
manifest file: the digests the update must leave).
"""

import argparse
import hashlib
import json
import os
import random
import shutil
import subprocess
import tempfile

PRODUCT = "Brontavi.exe"


def md5(data):
    return hashlib.md5(data).hexdigest()


def new_versions():
    rng = random.Random(20261221)
    core_new = rng.randbytes(6 * 1024 * 1024)
    return {
        "readme.txt": "Brontavi 2.1\r\n\r\n新版本: 更快的同步, 修复了若干问题.\r\n".encode("utf-8"),
        "data/core.dat": core_new,
        "lang/zh-CN.ini": "[lang]\r\nname=简体中文\r\nversion=2.1\r\n".encode("utf-8"),
    }


def old_versions():
    rng = random.Random(20250101)
    return {
        "readme.txt": b"Brontavi 2.0\r\n",
        "data/core.dat": rng.randbytes(2 * 1024 * 1024),
    }


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_archive(name, data, out_path):
    """A 7z archive holding the new content under the entry "<file name>.tmp"."""
    with tempfile.TemporaryDirectory() as tmp:
        entry = os.path.basename(name) + ".tmp"
        write(os.path.join(tmp, entry), data)
        os.makedirs(os.path.dirname(out_path), exist_ok=True)
        if os.path.exists(out_path):
            os.remove(out_path)
        subprocess.run(["7zz", "a", "-t7z", "-bso0", "-bsp0", out_path, entry], cwd=tmp, check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--install", required=True)
    parser.add_argument("--www", required=True)
    parser.add_argument("--base", required=True)
    parser.add_argument("--expected", required=True)
    args = parser.parse_args()

    install, www = args.install, args.www
    if os.path.isdir(install):
        shutil.rmtree(install)
    os.makedirs(install)
    bin_dir = os.path.join(args.build, "bin")
    shutil.copy(os.path.join(bin_dir, "update.exe"), install)
    shutil.copy(os.path.join(bin_dir, "Dovex.dll"), install)
    shutil.copy(os.path.join(bin_dir, "product_stub.exe"), os.path.join(install, PRODUCT))
    for name, data in old_versions().items():
        write(os.path.join(install, *name.split("/")), data)

    config = {
        "product_param": {"main_process": PRODUCT, "product_name": "Brontavi",
                          "company_name": "Brontavi", "product_sign": "Brontavi",
                          "company_sign": "brontavi"},
        "relate_url": {"user_agreement": args.base + "/agreement.html"},
        "end_option": [{}, {}, {"update_options": {"silent": False}, "update_url": args.base}],
    }
    with open(os.path.join(install, "config.json"), "w", encoding="utf-8") as f:
        json.dump(config, f, ensure_ascii=False, indent=1)

    with open(os.path.join(install, PRODUCT), "rb") as f:
        product = f.read()
    files = {PRODUCT: product}
    files.update(new_versions())
    entries = []
    expected = []
    for name, data in files.items():
        folder, _, base = name.rpartition("/")
        archive = os.path.join(www, "files", *name.split("/"))
        make_archive(name, data, archive)
        url = args.base + "/files/" + (folder + "/" if folder else "")
        if name == "data/core.dat":
            # 8 KiB every 12 ms: about four seconds for the big archive.
            url = args.base + "/_paced/8192/12/files/" + folder + "/"
        entries.append((base, url, folder.replace("/", "\\") + ("\\" if folder else ""),
                        md5(data), os.path.getsize(archive)))
        expected.append("%s %s" % (name, md5(data)))

    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<UpdateFiles>"]
    for base, url, folder, digest, length in entries:
        lines.append("  <File><Name>%s</Name><Url>%s</Url><Dir>%s</Dir><MD5>%s</MD5>"
                     "<Length>%d</Length></File>" % (base, url, folder, digest, length))
    lines.append("</UpdateFiles>")
    write(os.path.join(www, "update.xml"), ("\n".join(lines) + "\n").encode("utf-8"))
    with open(args.expected, "w") as f:
        f.write("\n".join(expected) + "\n")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
