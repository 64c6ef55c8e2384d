#!/usr/bin/env python3
"""A small HTTP server on loopback for the HTTP client's tests.

Binds 127.0.0.1 on a port the system picks, prints "PORT <n>" on stdout, and serves until its standard
input closes (the test holds the other end, so the server also goes when the test dies). With
"--tls CERT KEY" it speaks HTTPS with that certificate.

With "--root DIR" any other GET path is served from the files under DIR, so a test can change what the
server answers between requests: DIR/<path> is the body (404 when missing), DIR/<path>.status, when present,
holds the status code to answer with. Each such GET appends its path as a line to DIR/requests.log before
the answer goes out.

With "--folders" one process serves folder after folder, for a test program whose tests each want a server
of their own (starting the interpreter was most of such a test's time): it reads commands on its standard
input, one a line. "serve DIR" starts a server on a new port serving DIR as --root does and prints
"PORT <n>"; the one before stops first (it takes no more connections, and whatever it still answers it
answers from its own folder). "stop" stops the one serving and prints "STOPPED".

  /ok           200 with the body "hello nurse"
  /missing      404 with the body "not here"
  /slow         waits 5 s, then 200 (for the timeout)
  /big          200 with 1 MiB, Content-Length given
  /big-stream   200 with 1 MiB, no Content-Length (closed at the end)
  /redirect     302 to /ok
  POST /echo    200 with the request body
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time


LOG_LOCK = threading.Lock()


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
        elif self.server.root is not None:
            self.serve_file()
        else:
            self.reply(404, b"")

    def serve_file(self):
        root = self.server.root
        path = self.path.split("?", 1)[0]
        local = os.path.normpath(os.path.join(root, path.lstrip("/")))
        with LOG_LOCK, open(os.path.join(root, "requests.log"), "a") as log:
            log.write(path + "\n")
        if not local.startswith(os.path.join(root, "")) or not os.path.isfile(local):
            self.reply(404, b"")
            return
        code = 200
        if os.path.isfile(local + ".status"):
            with open(local + ".status") as f:
                code = int(f.read().strip() or "200")
        with open(local, "rb") as f:
            self.reply(code, f.read())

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
    root = None  # the folder served (--root), or none


def start(root=None, tls=None):
    """A server on loopback on a port the system picks, serving in a thread of its own."""
    server = Server(("127.0.0.1", 0), Handler)
    server.root = root
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # looks for the stop every 20 ms (the default half second was most of each test's time)
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.02}, daemon=True).start()
    return server


def stop(server):
    if server is not None:
        server.shutdown()
        server.server_close()


def serve_folders():
    """Folder after folder, as the commands on stdin say, until stdin closes."""
    server = None
    for line in sys.stdin:
        command, _, argument = line.strip().partition(" ")
        if command == "serve" and argument:
            stop(server)
            server = start(os.path.realpath(argument))
            print("PORT %d" % server.server_address[1], flush=True)
        elif command == "stop":
            stop(server)
            server = None
            print("STOPPED", flush=True)
        else:
            print("ERROR unknown command %r" % line.strip(), flush=True)
    stop(server)


def main():
    args = sys.argv[1:]
    tls = None
    root = None
    if args == ["--folders"]:
        serve_folders()
        return
    while args:
        if args[0] == "--tls" and len(args) >= 3:
            tls, args = (args[1], args[2]), args[3:]
        elif args[0] == "--root" and len(args) >= 2:
            root, args = os.path.realpath(args[1]), args[2:]
        else:
            sys.exit("usage: http_test_server.py [--tls CERT KEY] [--root DIR] | --folders")
    server = start(root, tls)
    print("PORT %d" % server.server_address[1], flush=True)
    sys.stdin.read()  # until the test closes our stdin or goes away
    server.shutdown()


if __name__ == "__main__":
    main()
