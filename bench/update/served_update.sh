# The 64 MiB update both update benchmarks serve: 8 files of mixed data, each packed alone
# into a 7z archive (made once into $build/bench-data/update), the test HTTP server on
# 127.0.0.1 and a manifest naming them. Sourced after common.sh.
# Sets data, srv, server_pid and base; the caller's EXIT trap calls stop_server.
data=$build/bench-data/update
srv=$data/server
if [ ! -f "$data/ready" ]; then
  rm -rf "$data" && mkdir -p "$data/src" "$srv/www/files" "$data/stage"
  python3 "$root/bench/update/make_data.py" "$data/src"
  for f in "$data"/src/*.bin; do
    name=$(basename "$f")
    cp "$f" "$data/stage/$name.tmp"
    (cd "$data/stage" && 7zz a -t7z -bso0 -bsp0 "$srv/www/files/$name" "$name.tmp")
    rm "$data/stage/$name.tmp"
  done
  touch "$data/ready"
fi

server_pid=
stop_server() {
  [ -n "$server_pid" ] || return 0
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null || true
}
rm -f "$srv/port" "$srv"/*.log
python3 "$root/tests/support/http_server.py" --dir "$srv" --lifetime 900 &
server_pid=$!
for _ in $(seq 100); do [ -s "$srv/port" ] && break; sleep 0.1; done
base=http://127.0.0.1:$(cat "$srv/port")

{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<UpdateFiles>'
  for f in "$data"/src/*.bin; do
    name=$(basename "$f")
    echo "  <File><Name>$name</Name><Url>$base/files/</Url><Dir></Dir><MD5>$(md5sum "$f" | cut -c1-32)</MD5><Length>$(stat -c %s "$srv/www/files/$name")</Length></File>"
  done
  echo '</UpdateFiles>'
} >"$srv/www/update.xml"
