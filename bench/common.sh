# Shared start of every benchmark script; sourced after the script has set $here.
#   root, build (from $1, default build/), runs (BENCH_RUNS, default 5), wine_run,
#   now, minimum A B (the smaller, B may be empty), to_win PATH (Z:\ form).
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${BENCH_RUNS:-5}
wine_run=("$root/scripts/wine-run.sh" --prefix "$build/wineprefix")

now() { date +%s.%N; }
minimum() { echo "$1 $2" | awk '{print ($2 == "" || $1 < $2) ? $1 : $2}'; }
to_win() { echo "Z:$(echo "$1" | tr / '\\')"; }
