#!/usr/bin/env bash
# Runs a command with the test HTTP server (http_server.py) listening on 127.0.0.1.
#   with_http_server.sh command [args...]
# Exports TEST_HTTP_PORT and TEST_HTTP_DIR (a fresh host folder the server serves from
# and records into), runs the command, stops the server on every exit path and returns
# the command's exit code.
set -u

here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/http-test.XXXXXX") || exit 2
server_pid=

cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

python3 "$here/http_server.py" --dir "$dir" --port-file "$dir/port" &
server_pid=$!

for _ in $(seq 1 100); do
  [ -s "$dir/port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "with_http_server.sh: the server did not start" >&2
    exit 2
  fi
  sleep 0.1
done
[ -s "$dir/port" ] || { echo "with_http_server.sh: no port from the server" >&2; exit 2; }

export TEST_HTTP_PORT=$(cat "$dir/port")
export TEST_HTTP_DIR=$dir

"$@"
exit $?
