#!/usr/bin/python3
"""Serves build/web/dist as a static host does: the right types, brotli or
gzip where the browser takes it (the .br and .gz copies assemble.py made),
revalidation on every visit. Not for production: put dist/ on any HTTPS host.

  serve.py DIST [--host 127.0.0.1] [--port 8080] [--quiet] [--tally]

--tally prints "sent BYTES PATH" for every answer (bench/web counts them).
"""
import argparse
import http.server
import os
import posixpath
import sys
import urllib.parse

# The page's own policy (its meta tag says the same): scripts and the
# wasm from this origin only, nothing inline.
POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; base-uri 'none'; "
          "form-action 'none'; object-src 'none'; frame-ancestors 'none'; img-src 'self' data:")

TYPES = {
    ".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm", ".json": "application/json",
    ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
    ".png": "image/png", ".woff2": "font/woff2", ".ini": "text/plain; charset=utf-8",
}


def handler(root, quiet, tally):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            if not quiet:
                super().log_message(*args)

        def file_for(self):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            path = posixpath.normpath(path)
            parts = [p for p in path.split("/") if p and p not in (".", "..")]
            file = os.path.join(root, *parts)
            if os.path.isdir(file):
                file = os.path.join(file, "index.html")
            return file

        def send(self, body):
            file = self.file_for()
            if not os.path.isfile(file) or file.endswith((".gz", ".br")):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            # Brotli where the browser takes it, else gzip, else as it is.
            taken = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
            coding = next((c for c, suffix in (("br", ".br"), ("gzip", ".gz"))
                           if c in taken and os.path.isfile(file + suffix)), None)
            with open(file + {"br": ".br", "gzip": ".gz"}[coding] if coding else file, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Security-Policy", POLICY)
            self.send_header("X-Content-Type-Options", "nosniff")
            if coding:
                self.send_header("Content-Encoding", coding)
            self.end_headers()
            if body:
                self.wfile.write(data)
            if tally:
                print("sent %d %s" % (len(data), self.path), flush=True)

        def do_GET(self):
            self.send(True)

        def do_HEAD(self):
            self.send(False)

    return Handler


def main():
    a = argparse.ArgumentParser()
    a.add_argument("dist")
    a.add_argument("--host", default="127.0.0.1")
    a.add_argument("--port", type=int, default=8080)
    a.add_argument("--quiet", action="store_true")
    a.add_argument("--tally", action="store_true")
    o = a.parse_args()
    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

        def handle_error(self, request, client_address):
            # A browser that goes away mid-answer (a test kills it) is no fault.
            if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
                super().handle_error(request, client_address)

    server = Server((o.host, o.port), handler(os.path.abspath(o.dist), o.quiet, o.tally))
    print("web: serving %s at http://%s:%d/" % (o.dist, o.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
