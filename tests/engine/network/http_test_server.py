#!/usr/bin/env python3
"""A small HTTP server on loopback for the HTTP client's tests.

Binds 127.0.0.1 on a port the system picks, prints "PORT <n>" on stdout, and serves until its standard
input closes (the test holds the other end, so the server also goes when the test dies). With
"--tls CERT KEY" it speaks HTTPS with that certificate.

  /ok           200 with the body "hello nurse"
  /missing      404 with the body "not here"
  /slow         waits 5 s, then 200 (for the timeout)
  /big          200 with 1 MiB, Content-Length given
  /big-stream   200 with 1 MiB, no Content-Length (closed at the end)
  /redirect     302 to /ok
  POST /echo    200 with the request body
"""
import http.server
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, length=True, headers=()):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        for k, v in headers:
            self.send_header(k, v)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        if self.path == "/ok":
            self.reply(200, b"hello nurse")
        elif self.path == "/missing":
            self.reply(404, b"not here")
        elif self.path == "/slow":
            time.sleep(5)
            self.reply(200, b"too late")
        elif self.path == "/big":
            self.reply(200, b"x" * (1 << 20))
        elif self.path == "/big-stream":
            self.reply(200, b"y" * (1 << 20), length=False)
        elif self.path == "/redirect":
            self.reply(302, b"", headers=[("Location", "/ok")])
        else:
            self.reply(404, b"")

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(n)
        if self.path == "/echo":
            self.reply(200, body)
        else:
            self.reply(404, b"")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes our stdin or goes away
    server.shutdown()


if __name__ == "__main__":
    main()
