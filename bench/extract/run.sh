#!/usr/bin/env bash
# ExtractArchive (extract_bench.exe under Wine, process start included) against `7zz x`
# on the same archive of mixed data (about 40 MB unpacked), side by side, alternating, best of several.
#   bench/extract/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
exe=$build/bench/extract_bench.exe
[ -f "$exe" ] || ninja -C "$build" extract_bench >/dev/null

data=$build/bench-data/extract
archive=$data/mixed.7z
if [ ! -f "$archive" ]; then
  rm -rf "$data" && mkdir -p "$data/src"
  python3 "$here/make_data.py" "$data/src"
  (cd "$data/src" && 7zz a -bso0 -bsp0 "$archive" .)
fi
out_ours=$data/out-ours
out_ref=$data/out-7zz

elapsed() {  # seconds taken by "$@" after a fresh, empty folder $1
  local dir=$1; shift
  rm -rf "$dir"; mkdir -p "$dir"; sync
  local t0 t1
  t0=$(now); "$@" >/dev/null; t1=$(now)
  echo "$t0 $t1" | awk '{print $2 - $1}'
}

cat "$archive" >/dev/null
"${wine_run[@]}" "$exe" "$(to_win "$archive")" "$(to_win "$out_ours")" >/dev/null
# The two alternate, so a change in the machine's load meets both alike.
t_ref="" t_ours=""
for _ in $(seq "$runs"); do
  t_ref=$(minimum "$(elapsed "$out_ref" 7zz x -y -bso0 -bsp0 "-o$out_ref" "$archive")" "$t_ref")
  t_ours=$(minimum "$(elapsed "$out_ours" "${wine_run[@]}" "$exe" "$(to_win "$archive")" "$(to_win "$out_ours")")" "$t_ours")
done
diff -r "$out_ref" "$out_ours" >/dev/null || { echo "extracted trees differ" >&2; exit 1; }

size=$(du -sm "$out_ref" | cut -f1)
packed=$(( $(stat -c %s "$archive") / 1048576 ))
awk -v a="$t_ours" -v b="$t_ref" -v s="$size" -v p="$packed" 'BEGIN {
  printf "extract %d MB (%d MB packed): ExtractArchive %.3f s, 7zz x %.3f s, ratio %.2fx (target <= 1.5x)\n", s, p, a, b, a / b }'
