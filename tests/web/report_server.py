#!/usr/bin/env python3
"""A static server for one folder on 127.0.0.1 that also takes reports: a
POST to /report/NAME writes its body to the folder's file .report-NAME.
Used for browsers that give no other way to read a page (headless Firefox
has no DOM dump). Usage: report_server.py FOLDER; names its port on its
first line, as http.server does."""
import functools
import http.server
import os
import re
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_POST(self):
        match = re.fullmatch(r"/report/([a-z-]+)", self.path)
        length = int(self.headers.get("Content-Length", "0"))
        if not match or length > 16 << 20:
            self.send_error(404)
            return
        body = self.rfile.read(length)
        target = os.path.join(self.directory, ".report-" + match.group(1))
        with open(target + ".part", "wb") as out:
            out.write(body)
        os.replace(target + ".part", target)
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def main():
    root = sys.argv[1]
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(f"Serving HTTP on 127.0.0.1 port {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
