#!/usr/bin/env bash
# A whole headless update (headless_update.exe under Wine, process start included) of
# 64 MiB in 8 files from the test HTTP server on 127.0.0.1, against the same work done by
# curl + 7zz x + md5sum + mv, side by side, best of several runs each.
#   bench/update/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
exe=$build/bin/headless_update.exe
[ -f "$exe" ] || ninja -C "$build" headless_update >/dev/null

trap 'rc=$?; stop_server; exit $rc' EXIT
source "$here/served_update.sh"

# The same steps the engine takes, by the reference tools.
reference_update() {  # TARGET
  local target=$1
  curl -sf -o "$target/update.xml" "$base/update.xml"
  for f in "$data"/src/*.bin; do
    local name want
    name=$(basename "$f")
    want=$(grep -o "<Name>$name</Name>.*<MD5>[0-9a-f]*" "$target/update.xml" | sed 's/.*<MD5>//')
    curl -sf -o "$target/temp.pak" "$base/files/$name"
    7zz x -y -bso0 -bsp0 "-o$target" "$target/temp.pak"
    rm "$target/temp.pak"
    [ "$(md5sum "$target/$name.tmp" | cut -c1-32)" = "$want" ] && mv -f "$target/$name.tmp" "$target/$name"
  done
  rm "$target/update.xml"
}

best() {  # best of $runs runs of "$@" into a fresh folder $1, seconds
  local dir=$1; shift
  local b=""
  for _ in $(seq "$runs"); do
    rm -rf "$dir"; mkdir -p "$dir"; sync
    local t0 t1
    t0=$(now); "$@" >/dev/null; t1=$(now)
    b=$(echo "$t0 $t1 $b" | awk '{d=$2-$1; if ($3=="" || d<$3) print d; else print $3}')
  done
  echo "$b"
}

out_ours=$data/target-ours
out_ref=$data/target-ref
cat "$srv"/www/files/* >/dev/null
rm -rf "$out_ours"; mkdir -p "$out_ours"
"${wine_run[@]}" "$exe" --quiet "$base" "$(to_win "$out_ours")" >/dev/null  # wineserver up
t_ref=$(best "$out_ref" reference_update "$out_ref")
t_ours=$(best "$out_ours" "${wine_run[@]}" "$exe" --quiet "$base" "$(to_win "$out_ours")")
for f in "$data"/src/*.bin; do
  cmp -s "$f" "$out_ours/$(basename "$f")" || { echo "update did not bring $(basename "$f")" >&2; exit 1; }
  cmp -s "$f" "$out_ref/$(basename "$f")" || { echo "reference did not bring $(basename "$f")" >&2; exit 1; }
done

size=$(( $(cat "$data"/src/*.bin | wc -c) / 1048576 ))
packed=$(( $(cat "$srv"/www/files/* | wc -c) / 1048576 ))
awk -v a="$t_ours" -v b="$t_ref" -v s="$size" -v p="$packed" 'BEGIN {
  printf "update %d MiB in 8 files (%d MiB packed): headless update %.3f s, curl+7zz+md5sum %.3f s, ratio %.2fx (target <= 2x)\n", s, p, a, b, a / b }'
