#!/usr/bin/env bash
# Archives (made with 7zz) and manifest templates for the update window's tests.
#   make_fixtures.sh OUTDIR
# OUTDIR/wnd: one file for the in-process window runs.
# OUTDIR/e2e: a run over an install with one file unchanged, one changed, one whose
#             archive is broken and one missing. Each update.xml.in names the server
#             as @BASE@; the tests put the address in.
set -euo pipefail
out=$1
rm -rf "$out.tmp"
mkdir -p "$out.tmp/wnd/files" "$out.tmp/e2e/files/sub"

# archive PATH ENTRY CONTENT
archive() {
  local tmp
  tmp=$(mktemp -d)
  printf '%s' "$3" > "$tmp/$2"
  (cd "$tmp" && 7zz a -t7z -bso0 -bsp0 "$1" "$2")
  rm -rf "$tmp"
}
md5() { printf '%s' "$1" | md5sum | cut -d' ' -f1; }
size() { stat -c %s "$1"; }
entry() { # NAME URL DIR MD5 LENGTH
  printf '  <File><Name>%s</Name><Url>%s</Url><Dir>%s</Dir><MD5>%s</MD5><Length>%s</Length></File>\n' "$@"
}

w=$out.tmp/wnd
archive "$w/files/marker.txt" marker.txt.tmp "chosen folder"
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<UpdateFiles>'
  entry marker.txt "@BASE@/wnd/files/" "" "$(md5 "chosen folder")" "$(size "$w/files/marker.txt")"
  echo '</UpdateFiles>'
} > "$w/update.xml.in"

e=$out.tmp/e2e
archive "$e/files/changed.txt" changed.txt.tmp "changed v2"
archive "$e/files/failing.bin" failing.bin.tmp "failing v2 $(seq 1 2000 | tr '\n' ' ')"
# Cut in half: the download succeeds, the unpacking does not.
head -c $(( $(size "$e/files/failing.bin") / 2 )) "$e/files/failing.bin" > "$e/files/failing.cut"
mv "$e/files/failing.cut" "$e/files/failing.bin"
archive "$e/files/sub/missing.dat" missing.dat.tmp "missing v2"
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<UpdateFiles>'
  entry unchanged.txt "@BASE@/e2e/files/" "" "$(md5 "unchanged v2")" 999
  entry changed.txt "@BASE@/e2e/files/" "" "$(md5 "changed v2")" "$(size "$e/files/changed.txt")"
  entry failing.bin "@BASE@/e2e/files/" "" "$(md5 "failing v2 $(seq 1 2000 | tr '\n' ' ')")" "$(size "$e/files/failing.bin")"
  entry missing.dat "@BASE@/e2e/files/sub/" 'sub\' "$(md5 "missing v2")" "$(size "$e/files/sub/missing.dat")"
  echo '</UpdateFiles>'
} > "$e/update.xml.in"

rm -rf "$out"
mv "$out.tmp" "$out"
