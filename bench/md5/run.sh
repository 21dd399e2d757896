#!/usr/bin/env bash
# FileMd5 (md5_bench.exe under Wine, process start included) against md5sum on the same
# 256 MiB file, side by side, alternating, best of several runs each.
#   bench/md5/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
exe=$build/bench/md5_bench.exe
[ -f "$exe" ] || ninja -C "$build" md5_bench >/dev/null

data=$build/bench-data/md5
file=$data/256MiB.bin
mkdir -p "$data"
if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" -ne 268435456 ]; then
  head -c 268435456 /dev/urandom >"$file"
fi
winpath=$(to_win "$file")

elapsed() {  # seconds taken by "$@"
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo "$t0 $t1" | awk '{print $2 - $1}'
}

cat "$file" >/dev/null                      # page cache
"${wine_run[@]}" "$exe" "$winpath" >/dev/null  # wineserver up, prefix ready
ours=$("${wine_run[@]}" "$exe" "$winpath" | tr -d '\r')
ref=$(md5sum "$file" | cut -d' ' -f1)
[ "$ours" = "$ref" ] || { echo "digest mismatch: $ours vs $ref" >&2; exit 1; }

# The two alternate, so a change in the machine's load meets both alike.
t_ref="" t_ours=""
for _ in $(seq "$runs"); do
  t_ref=$(minimum "$(elapsed md5sum "$file")" "$t_ref")
  t_ours=$(minimum "$(elapsed "${wine_run[@]}" "$exe" "$winpath")" "$t_ours")
done
awk -v a="$t_ours" -v b="$t_ref" 'BEGIN {
  printf "md5 256 MiB: FileMd5 %.3f s, md5sum %.3f s, ratio %.2fx (target <= 1.3x)\n", a, b, a / b }'
