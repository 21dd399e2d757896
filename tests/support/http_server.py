#!/usr/bin/env python3
"""Scriptable HTTP server for the Wine tests (standard library only, 127.0.0.1 only).

    http_server.py --dir DIR [--port-file FILE] [--port N] [--lifetime SECONDS] [--no-store]

Binds 127.0.0.1 on an ephemeral port (or --port), writes the port number to --port-file
(default DIR/port) once it listens, and exits by itself after --lifetime seconds
(default 1800), or as soon as the process that started it has gone, even if nobody
stops it. Responses carry no cache header, as from a plain static server (the client's
HTTP layer may then keep a copy in its cache); --no-store adds "Cache-Control: no-store".

Protocol, through the folder DIR (Wine sees it as Z: followed by the host path):
  DIR/www/<path>       served for GET /<path> (query ignored) with status 200 and a
                       Content-Length; a missing file gives 404. ".." never leaves www.
  DIR/requests.log     every request appended as its request line, its header lines
                       ("Name: value", in the order received) and one empty line.
  DIR/connections.log  one line "connection" per accepted TCP connection, also those
                       that never send a request.
  DIR/full             a link to /dev/full: a file every write to which fails (disk full).

Special paths (anything after the listed parts is ignored, so a test may append a
file name; N, M are decimal):
  /_status/N/...            status N with the body "status N".
  /_empty/...               200 with an empty body (Content-Length: 0).
  /_pieces/N,N,.../MS/...   200, Content-Length the sum; the body sent in pieces of the
                            given sizes with MS milliseconds between them.
  /_break/N/M/...           200, Content-Length M, then N bytes, then the connection is
                            reset (SO_LINGER 0) before the rest of the body.
  /_close/N/M/...           as /_break but an orderly close (FIN) after N bytes.
Every generated body is the pattern byte i = (i * 7 + 3) mod 256, so a test can rebuild
it; files under www are sent as they are.
"""

import argparse
import os
import socket
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG_LOCK = threading.Lock()


def pattern(start, count):
    return bytes(((i * 7 + 3) & 0xFF) for i in range(start, start + count))


class Handler(BaseHTTPRequestHandler):
    server_version = "TestHttp/1.0"
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):  # keep the test output quiet
        pass

    def record(self):
        lines = [self.requestline]
        lines += ["%s: %s" % (k, v) for k, v in self.headers.items()]
        with LOG_LOCK, open(os.path.join(self.server.root, "requests.log"), "a",
                            encoding="latin-1") as log:
            log.write("\n".join(lines) + "\n\n")

    def head(self, status, length):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            self.send_header("Content-Length", str(length))
        if self.server.no_store:
            self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.flush()

    def do_GET(self):
        self.record()
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        parts = [p for p in path.split("/") if p]
        try:
            if parts and parts[0] == "_status":
                code = int(parts[1])
                body = ("status %d" % code).encode()
                self.head(code, len(body))
                self.wfile.write(body)
            elif parts and parts[0] == "_empty":
                self.head(200, 0)
            elif parts and parts[0] == "_pieces":
                sizes = [int(n) for n in parts[1].split(",") if n]
                pause = int(parts[2]) / 1000.0 if len(parts) > 2 else 0.0
                self.head(200, sum(sizes))
                sent = 0
                for index, size in enumerate(sizes):
                    if index:
                        time.sleep(pause)
                    self.wfile.write(pattern(sent, size))
                    self.wfile.flush()
                    sent += size
            elif parts and parts[0] in ("_break", "_close"):
                sent, declared = int(parts[1]), int(parts[2])
                self.head(200, declared)
                self.wfile.write(pattern(0, sent))
                self.wfile.flush()
                time.sleep(0.5)
                if parts[0] == "_break":
                    self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                               struct.pack("ii", 1, 0))
                else:
                    self.connection.shutdown(socket.SHUT_RDWR)
                self.close_connection = True
            else:
                self.serve_file(parts)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def serve_file(self, parts):
        if any(p in ("..", ".") or "\\" in p for p in parts):
            self.head(404, 0)
            return
        full = os.path.join(self.server.root, "www", *parts)
        if not os.path.isfile(full):
            body = b"not found"
            self.head(404, len(body))
            self.wfile.write(body)
            return
        with open(full, "rb") as f:
            size = os.fstat(f.fileno()).st_size
            self.head(200, size)
            if size:
                self.connection.sendfile(f)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, root, port, no_store):
        self.root = root
        self.no_store = no_store
        super().__init__(("127.0.0.1", port), Handler)

    def verify_request(self, request, client_address):
        with LOG_LOCK, open(os.path.join(self.root, "connections.log"), "a") as log:
            log.write("connection\n")
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port-file")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=1800.0)
    parser.add_argument("--no-store", action="store_true")
    args = parser.parse_args()

    root = os.path.abspath(args.dir)
    os.makedirs(os.path.join(root, "www"), exist_ok=True)
    full = os.path.join(root, "full")
    if not os.path.lexists(full) and os.path.exists("/dev/full"):
        os.symlink("/dev/full", full)
    server = Server(root, args.port, args.no_store)

    # Bounded even when the caller dies without stopping us (a killed test run).
    parent = os.getppid()
    deadline = time.monotonic() + args.lifetime

    def watch():
        while time.monotonic() < deadline and os.getppid() == parent:
            time.sleep(0.5)
        os._exit(3)

    threading.Thread(target=watch, daemon=True).start()

    port_file = args.port_file or os.path.join(root, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(port_file + ".tmp", port_file)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
