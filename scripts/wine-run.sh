#!/usr/bin/env bash
# Runs a Windows program under a private 32-bit Wine prefix (created on first use).
#   wine-run.sh [--prefix DIR] [--locale LOCALE] [--x11] program.exe [args...]
# Default: the null display driver (windows and boxes exist without a display) and
# zh_CN.UTF-8, so the system code page is 936. --x11 makes a prefix that draws on $DISPLAY.
set -euo pipefail

prefix=${WINE_RUN_PREFIX:-$(pwd)/wineprefix}
locale=${WINE_RUN_LOCALE:-zh_CN.UTF-8}
x11=0
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    --x11) x11=1; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: wine-run.sh [--prefix DIR] [--locale L] [--x11] prog [args]" >&2; exit 2; }

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ftp_proxy FTP_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
# No Mono/Gecko installers; a crashing program ends at once instead of waiting in winedbg.
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export LANG=$locale LC_ALL=$locale

mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX=$prefix
if [ ! -f "$prefix/.ready" ]; then
  (
    flock 9
    if [ ! -f "$prefix/.ready" ]; then
      rm -rf "$prefix"
      wineboot -i >/dev/null 2>&1
      if [ $x11 -eq 0 ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      fi
      wineserver -w
      touch "$prefix/.ready"
    fi
  ) 9>"$prefix.lock"
fi

exec wine "$@"
