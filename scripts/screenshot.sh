#!/usr/bin/env bash
# Saves a Wine window as PNG, drawn by Wine's X11 driver on a private Xvfb display.
# The pointer rests at the screen centre (800,600), away from windows placed at 100,100.
#   screenshot.sh [--build DIR] [--size WxH] OUT.png PROGRAM.exe [ARGS...]
#       runs PROGRAM and saves its first window of that size (default 600x400)
#   screenshot.sh [--build DIR] --skins OUTDIR
#       every page of both skins through skin_viewer.exe, as OUTDIR/<skin>-<page>.png
# The build dir (default: build/) must hold bin/skin_viewer.exe for --skins; its
# wineprefix-x11 prefix is made on first use. Needs xvfb, x11-apps, x11-utils, imagemagick.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
size=600x400
skins_out=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --size) size=$2; shift 2 ;;
    --skins) skins_out=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$skins_out" ] && [ $# -lt 2 ]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi

prefix=$build/wineprefix-x11
display_no=
xvfb_pid=
app_pid=

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  if [ -d "$prefix" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

start_display() {
  for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display_no=$n; break; fi
  done
  [ -n "$display_no" ] || { echo "no free X display" >&2; exit 1; }
  Xvfb :$display_no -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    xwininfo -root -display :$display_no >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 1
}

# Absolute geometry "X Y" of the first mapped top-level window of the wanted size.
find_window() {
  local w=${size%x*} h=${size#*x}
  xwininfo -root -children -display :$display_no 2>/dev/null |
    sed -n "s/.* ${w}x${h}+-\{0,1\}[0-9]*+-\{0,1\}[0-9]* *+\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)$/\1 \2/p" | head -n1
}

# shoot OUT.png PROGRAM [ARGS...]
shoot() {
  local out=$1
  shift
  DISPLAY=:$display_no "$root/scripts/wine-run.sh" --x11 --prefix "$prefix" "$@" >/dev/null 2>&1 &
  app_pid=$!
  local geometry=
  for _ in $(seq 150); do
    geometry=$(find_window)
    [ -n "$geometry" ] && break
    sleep 0.1
  done
  if [ -z "$geometry" ]; then
    echo "no ${size} window from $*" >&2
    return 1
  fi
  sleep 1.5  # let the first paint land; the window may also have moved meanwhile
  geometry=$(find_window)
  set -- $geometry
  xwd -root -silent -display :$display_no | /usr/bin/convert xwd:- -crop "${size}+$1+$2" +repage "$out"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
  echo "$out"
}

start_display

if [ -z "$skins_out" ]; then
  out=$1
  shift
  shoot "$out" "$@"
  exit
fi

viewer=$build/bin/skin_viewer.exe
[ -f "$viewer" ] || { echo "$viewer is missing: build the skin_viewer target" >&2; exit 1; }
mkdir -p "$skins_out"
winpath() { echo "Z:${1//\//\\}"; }
u=$(winpath "$root/skins/update")
d=$(winpath "$root/skins/delvane")
# Each page as a user meets it; the progress pages mid-run.
shoot "$skins_out/update-0-install.png" "$viewer" "$u" update.xml 0 100 100 \
  "edit_dir=C:\\Program Files\\Brontavi"
shoot "$skins_out/update-1-progress.png" "$viewer" "$u" update.xml 1 100 100 \
  "progress_file=Brontavi.exe" "progress_pos=25%" "slr_progress#25" \
  "progress_tip=总大小:8MB,已下载:2MB,网速:1000KB/s,剩余:6秒"
shoot "$skins_out/update-2-finish.png" "$viewer" "$u" update.xml 2 100 100
shoot "$skins_out/delvane-0-start.png" "$viewer" "$d" delvane.xml 0 100 100
shoot "$skins_out/delvane-1-reasons.png" "$viewer" "$d" delvane.xml 1 100 100 "ckbox_reason1?1" "ckbox_reason3?1"
shoot "$skins_out/delvane-2-progress.png" "$viewer" "$d" delvane.xml 2 100 100 \
  "un_progress_tip=C:\\Program Files\\Brontavi\\data\\cache.dat" "un_progress_pos=37%" "slr_uninst_progress#37"
shoot "$skins_out/delvane-3-finish.png" "$viewer" "$d" delvane.xml 3 100 100
