#!/usr/bin/env bash
# The main job: a real update of a demo install, end to end, drawn on screen.
#
#   bash scripts/demo.sh
#
# Builds everything, lays out a demo install of the product "Brontavi" in a Wine prefix
# that draws through X11 (old versions of a few files, config.db, the sample key library
# pointing at a local server, the running product), serves the manifest and the 7z
# archives of the new versions from 127.0.0.1, runs update.exe (on a private Xvfb display
# when there is none), saves the progress and the finish page as update-progress.png and
# update-finish.png (in <build>/screenshots, or in SHOTS_DIR: SHOTS_DIR=docs/screenshots
# refreshes the README's pictures), clicks the finish button and prints what was replaced
# and that the product was started again. BUILD_DIR picks the build folder (default build/).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

step() { printf '\n== %s\n' "$*"; }

step "building (scripts/build.sh)"
BUILD_DIR=$build bash "$root/scripts/build.sh" >/dev/null
build=$(cd "$build" && pwd)
shots=${SHOTS_DIR:-$build/screenshots}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
for f in update.exe Dovex.dll product_stub.exe window_probe.exe make_config_db.exe; do
  [ -f "$build/bin/$f" ] || { echo "missing $build/bin/$f" >&2; exit 1; }
done

prefix=$build/wineprefix-x11
work=$build/demo
server_dir=$work/server
xvfb_pid=
server_pid=
update_pid=
product_pid=

cleanup() {
  local rc=$?
  [ -n "$update_pid" ] && kill "$update_pid" 2>/dev/null || true
  [ -n "$product_pid" ] && kill "$product_pid" 2>/dev/null || true
  # Ends what the demo started inside its prefix (the restarted product among them).
  [ -f "$prefix/.ready" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

if [ -z "${DISPLAY:-}" ]; then
  step "starting Xvfb (no display)"
  for n in $(seq 150 199); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display_no=$n; break; fi
  done
  [ -n "${display_no:-}" ] || { echo "no free X display" >&2; exit 1; }
  Xvfb :$display_no -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$display_no
  wait_for 100 sh -c 'xwd -root -silent -display "$DISPLAY" -out /dev/null 2>/dev/null' ||
    { echo "Xvfb did not start" >&2; exit 1; }
fi

wine_x11() { "$root/scripts/wine-run.sh" --x11 --prefix "$prefix" "$@"; }
probe() { wine_x11 "$build/bin/window_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }

step "Wine prefix that draws on $DISPLAY: $prefix"
wine_x11 cmd /c exit 0 >/dev/null 2>&1

step "starting the update server on 127.0.0.1"
rm -rf "$work"
mkdir -p "$server_dir/www"
python3 "$root/demo/demo_server.py" --dir "$server_dir" --port-file "$server_dir/port" --lifetime 900 &
server_pid=$!
wait_for 100 test -s "$server_dir/port" || { echo "the server did not start" >&2; exit 1; }
port=$(cat "$server_dir/port")
base=http://127.0.0.1:$port
echo "serving $base/update.xml"

install=$prefix/drive_c/Program\ Files/Brontavi
install_win='C:\Program Files\Brontavi'
step "laying out the demo install: $install_win"
python3 "$root/demo/lay_out.py" --build "$build" --install "$install" --www "$server_dir/www" --base "$base" \
  --expected "$work/demo-expected.txt"
wine_x11 "$build/bin/make_config_db.exe" "$install_win\\config.json" "$install_win\\config.db" >/dev/null 2>&1
rm -f "$install/config.json"
[ -s "$install/config.db" ] || { echo "config.db was not written" >&2; exit 1; }

md5_of() { [ -f "$install/$1" ] && md5sum "$install/$1" | cut -d' ' -f1 || echo "(missing)"; }
declare -A before
while read -r name _; do before[$name]=$(md5_of "$name"); done < "$work/demo-expected.txt"

step "starting the product (Brontavi.exe)"
wine_x11 "$install_win\\Brontavi.exe" >/dev/null 2>&1 &
product_pid=$!
starts() { [ -f "$install/Brontavi.exe.starts" ] && wc -l < "$install/Brontavi.exe.starts" || echo 0; }
started_times() { [ "$(starts)" -ge "$1" ]; }
wait_for 150 started_times 1 || { echo "the product did not start" >&2; exit 1; }
echo "running"

step "running update.exe"
wine_x11 "$install_win\\update.exe" >/dev/null 2>&1 &
update_pid=$!
window_up() { [ -n "$(probe rect update_Wnd)" ]; }
wait_for 300 window_up || { echo "no update window" >&2; exit 1; }

shoot() { # OUT.png: the update window as drawn on the display
  local geometry
  geometry=$(probe rect update_Wnd)
  set -- "$1" $geometry
  mkdir -p "$(dirname "$1")"
  xwd -root -silent -display "$DISPLAY" | /usr/bin/convert xwd:- -crop "${4}x${5}+$2+$3" +repage "$1"
  echo "saved $1"
}

# The big archive is sent slowly: once its download has begun, the page shows it.
wait_for 300 test -f "$install/data/temp.pak" || { echo "the download did not begin" >&2; exit 1; }
sleep 1.5
shoot "$shots/update-progress.png"

# The done report deletes the downloaded manifest right after selecting the finish page.
wait_for 600 test ! -f "$install/update.xml" -a ! -f "$install/data/temp.pak" ||
  { echo "the run did not end" >&2; exit 1; }
sleep 1
shoot "$shots/update-finish.png"

step "clicking the finish button"
# btn_exec: 178 by 58 at (200, 180) of the finish page.
probe click update_Wnd 289 209 >/dev/null
rc=0
wait "$update_pid" || rc=$?
update_pid=
echo "update.exe ended with exit code $rc"

step "what the update did"
status=0
while read -r name want; do
  now=$(md5_of "$name")
  if [ "$now" != "$want" ]; then
    verdict="NOT UPDATED"
    status=1
  elif [ "${before[$name]}" = "$want" ]; then
    verdict="unchanged (already current)"
  elif [ "${before[$name]}" = "(missing)" ]; then
    verdict="added"
  else
    verdict="replaced"
  fi
  printf '  %-16s %-28s %s\n' "$name" "$verdict" "$now"
done < "$work/demo-expected.txt"
leftovers=$(cd "$install" && find . -name 'temp.pak' -o -name '*.tmp' -o -name update.xml)
[ -z "$leftovers" ] || { echo "left behind: $leftovers"; status=1; }

stopped=1
kill -0 "$product_pid" 2>/dev/null && stopped=0
wait_for 100 started_times 2 || true
if [ $stopped -eq 0 ]; then
  echo "  the running product was NOT stopped"
  status=1
elif [ "$(starts)" -ge 2 ]; then
  echo "  the product was stopped for the update and started again from $install_win"
else
  echo "  the product was NOT started again"
  status=1
fi
grep -q '^4 0' "$install/Dovex.log" 2>/dev/null && echo "  the key library was notified: $(head -n1 "$install/Dovex.log")"
[ "$rc" -eq 0 ] || status=1
[ "$status" -eq 0 ] && step "demo finished: the install is current" || step "demo FAILED"
exit $status
