#!/usr/bin/env bash
# The main job: builds the programs and shows where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" >/dev/null
build=${BUILD_DIR:-$root/build}
file "$build/bin/update.exe" "$build/bin/Delvane.exe" "$build/bin/Dovex.dll"
