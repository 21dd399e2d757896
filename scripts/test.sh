#!/usr/bin/env bash
# Builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" >/dev/null
build=${BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" "$@"
