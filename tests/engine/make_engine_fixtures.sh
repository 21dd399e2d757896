#!/usr/bin/env bash
# Builds the manifest-run fixtures with Debian's 7zz:
#   OUT/payload/NAME     the new content of the file NAME
#   OUT/www/files/NAME   the 7z archive served for NAME, holding NAME.tmp
#   OUT/www/files/broken.txt  bytes that are no 7z archive
# usage: make_engine_fixtures.sh OUT_DIR
set -euo pipefail
out=$1
rm -rf "$out.new"
mkdir -p "$out.new/payload" "$out.new/www/files" "$out.new/stage"
cd "$out.new"

add_file() {  # NAME CONTENT-GENERATOR...
  local name=$1; shift
  mkdir -p "payload/$(dirname "$name")" "stage/$(dirname "$name")" "www/files/$(dirname "$name")"
  "$@" > "payload/$name"
  cp "payload/$name" "stage/$name.tmp"
  (cd stage && 7zz a -t7z -bd -bso0 -bsp0 "../www/files/$name" "$name.tmp")
}

for n in a b c d e; do
  add_file "$n.txt" printf 'new content of %s.txt\n' "$n"
done
add_file big.bin head -c 6000 /dev/urandom
add_file g.dll printf 'new g.dll\n'
add_file sub/h.txt printf 'new content of sub/h.txt\n'
printf 'this is not a 7z archive\n' > www/files/broken.txt
printf 'new broken.txt\n' > payload/broken.txt

rm -rf stage
cd ..
rm -rf "$out"
mv "$out.new" "$out"
