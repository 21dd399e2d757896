#!/usr/bin/env python3
"""The demo's HTTP server on 127.0.0.1: the test server (tests/support/http_server.py)
with one more special path, so the progress page stays on screen long enough to be seen:

  /_paced/SIZE/MS/<path>   the file www/<path>, sent in pieces of SIZE bytes with MS
                           milliseconds between them.

    demo_server.py --dir DIR [--port-file FILE] [--lifetime SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import http_server  # noqa: E402


class PacedHandler(http_server.Handler):
    def do_GET(self):
        parts = [p for p in self.path.split("?", 1)[0].split("/") if p]
        if len(parts) < 4 or parts[0] != "_paced":
            return super().do_GET()
        self.record()
        try:
            size, pause = max(1, int(parts[1])), int(parts[2]) / 1000.0
            rest = parts[3:]
            full = os.path.join(self.server.root, "www", *rest)
            if any(p in ("..", ".") or "\\" in p for p in rest) or not os.path.isfile(full):
                self.head(404, 0)
                return
            with open(full, "rb") as f:
                body = f.read()
            self.head(200, len(body))
            for offset in range(0, len(body), size):
                if offset:
                    time.sleep(pause)
                self.wfile.write(body[offset:offset + size])
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


http_server.Handler = PacedHandler

if __name__ == "__main__":
    sys.exit(http_server.main())
