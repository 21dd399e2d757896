#!/usr/bin/env bash
# HttpDownload (download_bench.exe under Wine, process start included) against curl on
# the same 64 MiB file from the test HTTP server on 127.0.0.1, best of several runs each.
#   bench/download/run.sh [BUILD_DIR]   (default: build)
# The server sends no cache header, so WinINet also writes each response into its cache,
# as with an ordinary server; BENCH_NO_STORE=1 forbids that, to time the transfer alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
size=${BENCH_SIZE:-67108864}
exe=$build/bench/download_bench.exe
[ -f "$exe" ] || ninja -C "$build" download_bench >/dev/null

data=$build/bench-data/download
mkdir -p "$data"
src=$data/payload.bin
if [ ! -f "$src" ] || [ "$(stat -c %s "$src")" -ne "$size" ]; then
  head -c "$size" /dev/urandom >"$src"
fi
server_dir=$(mktemp -d "${TMPDIR:-/tmp}/bench-http.XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$server_dir"
}
trap cleanup EXIT
mkdir -p "$server_dir/www"
ln -s "$src" "$server_dir/www/payload.bin"
store=()
[ "${BENCH_NO_STORE:-0}" = 1 ] && store=(--no-store)
python3 "$root/tests/support/http_server.py" --dir "$server_dir" --lifetime 900 "${store[@]}" &
server_pid=$!
for _ in $(seq 100); do [ -s "$server_dir/port" ] && break; sleep 0.1; done
port=$(cat "$server_dir/port")
url=http://127.0.0.1:$port/payload.bin
out=$data/out.bin
winout=$(to_win "$out")

best() {  # best of $runs runs of "$@", seconds
  local b=""
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(now); "$@" >/dev/null; t1=$(now)
    b=$(echo "$t0 $t1 $b" | awk '{d=$2-$1; if ($3=="" || d<$3) print d; else print $3}')
  done
  echo "$b"
}

cat "$src" >/dev/null                                   # page cache
"${wine_run[@]}" "$exe" "$url" "$winout" | tr -d '\r'   # wineserver up; shows the counts
cmp -s "$src" "$out" || { echo "downloaded file differs" >&2; exit 1; }

t_ref=$(best curl -s -o "$out" "$url")
t_ours=$(best "${wine_run[@]}" "$exe" "$url" "$winout")
awk -v a="$t_ours" -v b="$t_ref" -v s="$size" -v n="${#store[@]}" 'BEGIN {
  printf "download %d MiB%s: HttpDownload %.3f s (%.0f MB/s), curl %.3f s (%.0f MB/s), ratio %.2fx\n",
    s / 1048576, n ? " (no-store)" : "", a, s / a / 1e6, b, s / b / 1e6, a / b }'
