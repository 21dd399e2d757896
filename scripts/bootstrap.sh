#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, as root.
# Idempotent: when all is present it only checks and returns.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
third="$here/third_party"

pkgs=(g++-mingw-w64-i686-posix mingw-w64-i686-dev wine wine32:i386
      nlohmann-json3-dev libz-mingw-w64-dev googletest libstb-dev 7zip
      locales xvfb x11-apps imagemagick fonts-wqy-microhei python3-pil
      cmake ninja-build dpkg-dev file python3)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

need_src=0
[ -d "$third/pugixml" ] && [ -d "$third/7zip" ] || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  # Source packages come from the archive already configured, with deb-src added.
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    src=/etc/apt/sources.list.d/debian.sources
    if [ -f "$src" ]; then
      awk 'BEGIN{RS="";ORS="\n\n"} /Types: deb/ && /debian\/?\n/ {sub(/Types: deb/,"Types: deb-src"); gsub(/Components:[^\n]*/,"Components: main"); print}' "$src" > /etc/apt/sources.list.d/project-src.sources
    fi
    if [ ! -s /etc/apt/sources.list.d/project-src.sources ] && [ -f /etc/apt/sources.list ]; then
      grep '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/project-src.list || true
    fi
  fi
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

fetch_src() { # name dest
  local name=$1 dest=$2
  [ -d "$dest" ] && return 0
  local tmp; tmp=$(mktemp -d)
  (cd "$tmp" && apt-get source -qq --download-only "$name" >/dev/null 2>&1 && dpkg-source -x --no-check ./*.dsc out >/dev/null)
  mkdir -p "$third"
  mv "$tmp/out" "$dest"
  rm -rf "$tmp"
}
fetch_src pugixml "$third/pugixml"
fetch_src 7zip "$third/7zip"
echo "bootstrap: ready"
