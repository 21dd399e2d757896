#!/usr/bin/env bash
# The four pages of the real Delvane.exe as a user meets them, drawn by Wine's X11 driver
# on a private Xvfb display: start, reasons (two ticked), progress mid-run (a demo install
# of 20,000 files with its own Uninstall entry) and finish, into docs/screenshots/.
#   scripts/delvane-screenshots.sh [BUILD_DIR]   (default: build; needs Delvane.exe,
#   Dovex.dll, window_probe.exe, make_config_db.exe; xvfb, x11-utils, x11-apps, imagemagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
prefix=$build/wineprefix-x11
out=$root/docs/screenshots
mkdir -p "$out"
display_no=
for n in $(seq 150 190); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display_no=$n; break; fi
done
Xvfb :$display_no -screen 0 1200x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
export DISPLAY=:$display_no
run=("$root/scripts/wine-run.sh" --x11 --prefix "$prefix")
"${run[@]}" cmd /c ver >/dev/null 2>&1

temp=$prefix/drive_c/users/root/Temp
rm -rf "$temp/brt_shot" "$temp/brt_shot_app"
mkdir -p "$temp/brt_shot"
cp "$build/bin/Delvane.exe" "$temp/brt_shot/brontavi_tmp_uninstall.exe"
cp "$build/bin/Dovex.dll" "$temp/brt_shot/"
cat > "$temp/brt_shot/config.json" <<'JSON'
{"product_param":{"main_process":"brt_shot_none.exe","product_name":"BrtShot","company_name":"Brontavi","product_sign":"brt_shot","company_sign":"brontavi"}}
JSON
"${run[@]}" "$build/bin/make_config_db.exe" 'C:\users\root\Temp\brt_shot\config.json' 'C:\users\root\Temp\brt_shot\config.db'
python3 - "$temp/brt_shot_app" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(200):
    sub = os.path.join(root, "data", "pack%03d" % d)
    os.makedirs(sub)
    for f in range(100):
        open(os.path.join(sub, "res%03d.dat" % f), "wb").write(b"x" * 64)
PY
"${run[@]}" reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\brt_shot' /v InstallLocation /d 'C:\users\root\Temp\brt_shot_app' /f >/dev/null 2>&1

"${run[@]}" 'C:\users\root\Temp\brt_shot\brontavi_tmp_uninstall.exe' --do_uninstall >/dev/null 2>&1 &
app_pid=$!
probe() { "${run[@]}" "$build/bin/window_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
probe wait delvane_Wnd 20000 >/dev/null
sleep 2
geometry() {
  xwininfo -root -children 2>/dev/null | sed -n "s/.* 600x400+-\{0,1\}[0-9]*+-\{0,1\}[0-9]* *+\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\)$/\1 \2/p" | head -n1
}
shot() {
  set -- $(geometry) "$1"
  xwd -root -silent | /usr/bin/convert xwd:- -crop "600x400+$1+$2" +repage "$3"
  echo "$3"
}
# Client points of the buttons as the skin lays them out (see tests/uninstaller).
shot "$out/delvane-0-start.png"
probe click delvane_Wnd 228 274; sleep 1
probe click delvane_Wnd 95 134; probe click delvane_Wnd 95 176; sleep 0.5
# The pointer leaves the window, so no control shows its hot state.
probe click delvane_Wnd 700 700; sleep 1
shot "$out/delvane-1-reasons.png"
probe click delvane_Wnd 300 287
sleep 3
shot "$out/delvane-2-progress.png"
for _ in $(seq 60); do [ -d "$temp/brt_shot_app" ] || break; sleep 0.5; done
sleep 1.5
shot "$out/delvane-3-finish.png"
probe click delvane_Wnd 220 305
wait "$app_pid" || true
app_pid=
"${run[@]}" reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\brt_shot' /f >/dev/null 2>&1 || true
rm -rf "$temp/brt_shot" "$temp/brt_shot_app"
