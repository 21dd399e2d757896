#!/usr/bin/env bash
# The uninstaller's two walks (delete_bench.exe, with the wizard's progress page attached)
# against "cmd /c rd /s /q" under the same Wine prefix and "rm -rf" on the host, on a tree
# of 20,000 small files in 200 folders, best of several runs each, process start included.
#   bench/delete/run.sh [BUILD_DIR]   (default: build)   target: walks <= 1.5x rd
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common.sh"
folders=${BENCH_FOLDERS:-200}
per_folder=${BENCH_FILES_PER_FOLDER:-100}
exe=$build/bench/delete_bench.exe
[ -f "$exe" ] || ninja -C "$build" delete_bench >/dev/null
"${wine_run[@]}" cmd /c ver >/dev/null 2>&1   # prefix ready, wineserver up

# The trees live in the prefix's temporary folder, in a folder of the benchmark's own.
base=$build/wineprefix/drive_c/users/root/Temp/brt_bench_delete
win_base='C:\users\root\Temp\brt_bench_delete'
rm -rf "$base"
mkdir -p "$base"
trap 'rm -rf "$base"' EXIT

make_tree() {  # make_tree NAME
  python3 - "$base/$1" "$folders" "$per_folder" <<'PY'
import os, sys
root, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for d in range(folders):
    sub = os.path.join(root, "dir%03d" % d)
    os.makedirs(sub)
    for f in range(per):
        with open(os.path.join(sub, "file%03d.dat" % f), "wb") as out:
            out.write(b"x" * 64)
PY
}

elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

t_window="" t_bare="" t_rd="" t_rm=""
for i in $(seq "$runs"); do
  make_tree "w$i"; make_tree "b$i"; make_tree "r$i"; make_tree "h$i"
  sync
  t0=$(now); "${wine_run[@]}" "$exe" window "$win_base\\w$i" >/dev/null; t1=$(now)
  t_window=$(min "$t_window" "$(elapsed "$t0" "$t1")")
  t0=$(now); "${wine_run[@]}" cmd /c rd /s /q "$win_base\\r$i" >/dev/null 2>&1; t1=$(now)
  t_rd=$(min "$t_rd" "$(elapsed "$t0" "$t1")")
  t0=$(now); "${wine_run[@]}" "$exe" bare "$win_base\\b$i" >/dev/null; t1=$(now)
  t_bare=$(min "$t_bare" "$(elapsed "$t0" "$t1")")
  t0=$(now); rm -rf "$base/h$i"; t1=$(now)
  t_rm=$(min "$t_rm" "$(elapsed "$t0" "$t1")")
  for t in w b r h; do
    [ ! -e "$base/$t$i" ] || { echo "tree $t$i was not deleted" >&2; exit 1; }
  done
done

files=$((folders * per_folder))
awk -v w="$t_window" -v b="$t_bare" -v r="$t_rd" -v h="$t_rm" -v n="$files" -v f="$folders" 'BEGIN {
  printf "delete %d files in %d folders (best of runs, process start included):\n", n, f
  printf "  walks + progress page %.3f s, walks alone %.3f s, cmd rd /s /q %.3f s, host rm -rf %.3f s\n", w, b, r, h
  printf "  ratio vs rd: %.2fx with the page (target <= 1.5x), %.2fx walks alone; vs rm -rf: %.1fx\n", w / r, b / r, w / h
}'
