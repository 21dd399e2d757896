#!/usr/bin/env bash
# The update benchmark's 64 MiB update (bench/update: 8 files from the test HTTP server on
# 127.0.0.1) through the real update.exe window, against the headless engine run
# (headless_update.exe) of the same update, side by side, best of several runs each,
# process start included. The window run is timed from its start to the done report
# (the downloaded manifest deleted, every file in place); then its finish button is
# clicked. Meanwhile window_probe.exe sends the window WM_NULL with SendMessageTimeout
# every 50 ms: every sample must be answered within 100 ms.
#   bench/update_ui/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
for target in update headless_update window_probe make_config_db dovex; do
  ninja -C "$build" "$target" >/dev/null
done

work=$build/bench-data/update_ui
mkdir -p "$work"
update_pid=
probe_pid=
stop_all() {
  local rc=$?
  [ -n "$update_pid" ] && kill "$update_pid" 2>/dev/null || true
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  stop_server
  exit $rc
}
trap stop_all EXIT
source "$root/bench/update/served_update.sh"


# config.db for the install folder, written once through the project's own tool.
cat >"$work/config.json" <<JSON
{"product_param": {"main_process": "bench_ui_product.exe"},
 "relate_url": {"user_agreement": "$base/agreement"},
 "end_option": [{}, {}, {"update_options": 1, "update_url": "$base"}]}
JSON
"${wine_run[@]}" "$build/bin/make_config_db.exe" "$(to_win "$work/config.json")" "$(to_win "$work/config.db")" >/dev/null

fresh_install() {  # DIR
  rm -rf "$1"; mkdir -p "$1"
  cp "$build/bin/update.exe" "$build/bin/Dovex.dll" "$work/config.db" "$1/"
  sync
}

all_in_place() {  # DIR
  [ ! -f "$1/update.xml" ] && [ ! -f "$1/temp.pak" ] || return 1
  for f in "$data"/src/*.bin; do [ -f "$1/$(basename "$f")" ] || return 1; done
}

# One window run: seconds to the done report; the probe's line goes to $work/probe.txt.
window_run() {  # DIR
  local dir=$1 t0 t1 seen=0
  fresh_install "$dir"
  "${wine_run[@]}" "$build/bin/window_probe.exe" watch update_Wnd 50 100 >"$work/probe.txt" 2>/dev/null &
  probe_pid=$!
  t0=$(now)
  "${wine_run[@]}" "$(to_win "$dir/update.exe")" >/dev/null 2>&1 &
  update_pid=$!
  for _ in $(seq 12000); do
    [ -f "$dir/update.xml" ] && seen=1
    if [ $seen -eq 1 ] && all_in_place "$dir"; then break; fi
    sleep 0.01
  done
  t1=$(now)
  all_in_place "$dir" || { echo "the window run did not finish" >&2; return 1; }
  sleep 0.3
  "${wine_run[@]}" "$build/bin/window_probe.exe" click update_Wnd 289 209 >/dev/null 2>&1
  wait "$update_pid" || { echo "update.exe did not end with 0" >&2; return 1; }
  update_pid=
  wait "$probe_pid" || true
  probe_pid=
  echo "$t0 $t1" | awk '{print $2 - $1}'
}

headless_run() {  # DIR
  local t0 t1
  rm -rf "$1"; mkdir -p "$1"; sync
  t0=$(now)
  "${wine_run[@]}" "$build/bin/headless_update.exe" --quiet "$base" "$(to_win "$1")" >/dev/null
  t1=$(now)
  echo "$t0 $t1" | awk '{print $2 - $1}'
}

cat "$srv"/www/files/* >/dev/null
"${wine_run[@]}" "$build/bin/window_probe.exe" wait nothing 0 >/dev/null 2>&1 || true  # wineserver up
best_ui= best_headless= late_total=0 samples_total=0 max_ms=0
for _ in $(seq "$runs"); do
  t=$(headless_run "$work/target-headless")
  best_headless=$(echo "$t $best_headless" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
  t=$(window_run "$work/target-window")
  best_ui=$(echo "$t $best_ui" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}')
  read -r _ samples _ late _ ms < <(tr -d '\r' <"$work/probe.txt")
  samples_total=$((samples_total + samples))
  late_total=$((late_total + late))
  max_ms=$(echo "$ms $max_ms" | awk '{print ($1 > $2) ? $1 : $2}')
done
for f in "$data"/src/*.bin; do
  cmp -s "$f" "$work/target-window/$(basename "$f")" || { echo "the window run did not bring $(basename "$f")" >&2; exit 1; }
  cmp -s "$f" "$work/target-headless/$(basename "$f")" || { echo "the headless run did not bring $(basename "$f")" >&2; exit 1; }
done

awk -v a="$best_ui" -v b="$best_headless" -v s="$samples_total" -v l="$late_total" -v m="$max_ms" 'BEGIN {
  printf "update 64 MiB in 8 files: update.exe window %.3f s, headless engine %.3f s, ratio %.2fx\n", a, b, a / b
  printf "UI thread: %d SendMessageTimeout samples, %d not answered within 100 ms, slowest %.1f ms\n", s, l, m }'
[ "$late_total" -eq 0 ]
