#!/usr/bin/env python3
"""A stand-in for the online service, for tests on the loopback address.

It serves HTTPS on 127.0.0.1 with a throw-away self-signed certificate for "localhost" and
127.0.0.1, and answers "/", "/desktop-connectivity.json" and "/auth/callback". Its behaviour
can be switched while it runs, and it keeps a record of every request it saw. The sign-in
callback page sets a lasting cookie "skarvel_okt" and a session-only cookie "skarvel_fane".

    fake_service.py make-cert DIR
        Writes DIR/server.pem (self-signed; the certificate to trust) and DIR/server.key.

    fake_service.py serve (--cert-dir DIR | --cert PEM --key PEM) --state-dir STATE [--port N]
                          [--mode M] [--max-seconds S]
        Serves until S seconds have passed (default 120) or SIGTERM. Port 0 picks a free port.
        --cert-dir takes DIR/server.pem and DIR/server.key; --cert/--key name any certificate
        chain and key for localhost (for example the one a test build of the program trusts).
        STATE/port     the port, written once the listener is up
        STATE/mode     read before every request and every 50 ms: the current behaviour
        STATE/requests one JSON object per line for every request seen:
                       {"method", "path", "headers": [[name, value], ...]}
        STATE/site/    pages a test provides: STATE/site/NAME is served at "/NAME" ("/" serves
                       STATE/site/index.html when there is one); NAME ending in ".bin" comes as
                       an attachment (Content-Disposition), so that a browser downloads it

Behaviours (STATE/mode, or --mode for the start):
    healthy            every path answers normally
    down               the listener is closed: connections are refused
    stall              connections are accepted but the TLS handshake never happens
    slow_page          "/" sends its head and then trickles for 20 s; the rest is healthy
    slow_body          the connectivity resource sends its head and then trickles for 20 s
    http_503           every path answers 503
    redirect           every path answers 301 to https://example.invalid/
    oversized          the connectivity resource answers 2000 bytes with Content-Length
    oversized_chunked  the connectivity resource answers 1025 bytes, chunked, no Content-Length
    wrong_body         the connectivity resource answers {"app":"Skarvel","online":"true"}
    not_json           the connectivity resource answers a body that is not JSON
    page_offline       healthy, but the online page reports to the program that it lost the service
    connectivity_lost  the connectivity resource answers 503; every other path is healthy

Once loaded, the root page opens its chart view the way a single-page application does: it
changes its address to "/kart" without loading (so the program no longer finds it at the root)
and offers the program's connectivity monitor (injected by the program) its map view and route:
the event "skarvel:desktop-snapshot" with PAGE_SNAPSHOT. It also asks
"/page-verdict" twice a second and, when the verdict turns from online to offline or back, posts
the runtime message {"type":"skarvel.runtime.v1","connected":…,"snapshot":null} itself with
window.chrome.webview.postMessage (the mode page_offline).
"""

import argparse
import http.server
import json
import os
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

MODES = {
    "healthy", "down", "stall", "slow_page", "slow_body", "http_503", "redirect", "oversized",
    "oversized_chunked", "wrong_body", "not_json", "page_offline", "connectivity_lost",
}
TRICKLE_SECONDS = 20
HEALTHY_BODY = b'{"app":"Skarvel","online":true}'
# What the root page shows the program's monitor as its map view and current route.
PAGE_SNAPSHOT = {
    "viewport": {"lat": 59.91, "lng": 10.73, "zoom": 12.5},
    "route": {
        "id": "e2e-rute",
        "name": "Aker brygge – Drøbak",
        "fromName": "Aker brygge",
        "points": [{"lat": 59.9075, "lng": 10.7247}, {"lat": 59.8, "lng": 10.6}, {"lat": 59.6633, "lng": 10.6253}],
    },
}
ROOT_PAGE = (b"<!doctype html><html lang=\"nb\"><head><meta charset=\"utf-8\"><title>Skarvel</title>"
             b"</head><body><h1>Skarvel</h1><p>Testtjeneste</p><script>"
             b"window.addEventListener('load', () => {"
             b"  history.replaceState(null, '', '/kart');"
             b"  window.dispatchEvent(new CustomEvent("
             b"    'skarvel:desktop-snapshot', { detail: " + json.dumps(PAGE_SNAPSHOT).encode() + b" }));"
             b"});"
             b"let reported = 'online';"
             b"async function check() {"
             b"  try {"
             b"    const verdict = await (await fetch('/page-verdict', { cache: 'no-store' })).text();"
             b"    if (verdict !== reported && window.chrome && window.chrome.webview) {"
             b"      reported = verdict;"
             b"      window.chrome.webview.postMessage(JSON.stringify("
             b"        { type: 'skarvel.runtime.v1', connected: verdict === 'online', snapshot: null }));"
             b"    }"
             b"  } catch (error) {}"
             b"  setTimeout(check, 500);"
             b"}"
             b"check();"
             b"</script></body></html>")
# What the sign-in callback page sets, as a real sign-in does: a session that lasts a day, and a
# cookie for this browser session only.
SIGN_IN_COOKIES = [
    ("Set-Cookie", "skarvel_okt=varig; Max-Age=86400; Path=/; Secure; HttpOnly; SameSite=Lax"),
    ("Set-Cookie", "skarvel_fane=denne-gangen; Path=/; Secure; HttpOnly; SameSite=Lax"),
]
CALLBACK_PAGE = (b"<!doctype html><html lang=\"nb\"><head><meta charset=\"utf-8\"><title>Skarvel</title>"
                 b"</head><body><p>Innlogget</p></body></html>")


def make_cert(directory):
    """One self-signed certificate for localhost and 127.0.0.1, also marked as a CA: WebKit trusts
    a single server certificate for a host, and the native probe takes the same file as its trust
    anchor. Kept when it exists already."""
    certificate, key = os.path.join(directory, "server.pem"), os.path.join(directory, "server.key")
    if all(os.path.exists(path) and os.path.getsize(path) for path in (certificate, key)):
        return
    os.makedirs(directory, exist_ok=True)
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", certificate, "-days", "30", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
         "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,digitalSignature,keyCertSign"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_atomically(path, text):
    directory = os.path.dirname(path) or "."
    descriptor, temporary = tempfile.mkstemp(dir=directory)
    with os.fdopen(descriptor, "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(temporary, path)


class Service:
    def __init__(self, cert, key, state_dir, mode):
        self.state_dir = state_dir
        self.mode_path = os.path.join(state_dir, "mode")
        self.requests_path = os.path.join(state_dir, "requests")
        self.record_lock = threading.Lock()
        self.initial_mode = mode
        self.site_dir = os.path.join(state_dir, "site")
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)
        self.stopping = threading.Event()

    def mode(self):
        try:
            with open(self.mode_path, encoding="utf-8") as file:
                value = file.read().strip()
        except FileNotFoundError:
            return self.initial_mode
        return value if value in MODES else self.initial_mode

    def site_file(self, path):
        """The bytes and content type of a page a test put into STATE/site, or None."""
        name = "index.html" if path == "/" else path[1:]
        if not name or "/" in name or name.startswith("."):
            return None
        try:
            with open(os.path.join(self.site_dir, name), "rb") as file:
                body = file.read()
        except OSError:
            return None
        types = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".bin": "application/octet-stream"}
        return body, types.get(os.path.splitext(name)[1], "text/plain; charset=utf-8"), name.endswith(".bin")

    def record(self, method, path, headers):
        line = json.dumps({"method": method, "path": path, "headers": [[k, v] for k, v in headers.items()]})
        with self.record_lock, open(self.requests_path, "a", encoding="utf-8") as file:
            file.write(line + "\n")


def make_handler(service):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "FakeSkarvel/1"
        sys_version = ""

        def log_message(self, *arguments):
            pass

        def answer(self, status, body, content_type="text/html; charset=utf-8", extra_headers=()):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            for name, value in extra_headers:
                self.send_header(name, value)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def trickle(self, content_type):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(TRICKLE_SECONDS * 2 + 2))
            self.end_headers()
            self.wfile.write(b"{")
            self.wfile.flush()
            deadline = time.monotonic() + TRICKLE_SECONDS
            while time.monotonic() < deadline and not service.stopping.is_set():
                time.sleep(0.5)
                self.wfile.write(b" ")
                self.wfile.flush()
            self.close_connection = True

        def chunked(self, body):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(body), 256):
                piece = body[start:start + 256]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")

        def do_GET(self):
            service.record(self.command, self.path, self.headers)
            mode = service.mode()
            path = self.path.split("?", 1)[0]
            if mode == "http_503":
                return self.answer(503, b"Utilgjengelig")
            if mode == "redirect":
                return self.answer(301, b"", extra_headers=[("Location", "https://example.invalid/")])
            site = service.site_file(path)
            if site:
                body, content_type, attachment = site
                extra = [("Content-Disposition", "attachment; filename=\"%s\"" % path[1:])] if attachment else []
                return self.answer(200, body, content_type, extra)
            if path in ("/", "/kart"):
                if mode == "slow_page":
                    return self.trickle("text/html; charset=utf-8")
                return self.answer(200, ROOT_PAGE)
            if path == "/desktop-connectivity.json":
                if mode == "connectivity_lost":
                    return self.answer(503, b"Utilgjengelig")
                return self.connectivity(mode)
            if path == "/auth/callback":
                return self.answer(200, CALLBACK_PAGE, extra_headers=SIGN_IN_COOKIES)
            if path == "/page-verdict":
                return self.answer(200, b"offline" if mode == "page_offline" else b"online", "text/plain")
            return self.answer(404, b"Ikke funnet")

        def connectivity(self, mode):
            if mode == "slow_body":
                return self.trickle("application/json")
            if mode == "oversized":
                padding = b" " * (2000 - len(HEALTHY_BODY))
                return self.answer(200, HEALTHY_BODY + padding, "application/json")
            if mode == "oversized_chunked":
                return self.chunked(HEALTHY_BODY + b" " * (1025 - len(HEALTHY_BODY)))
            if mode == "wrong_body":
                return self.answer(200, b'{"app":"Skarvel","online":"true"}', "application/json")
            if mode == "not_json":
                return self.answer(200, b"Skarvel er oppe", "application/json")
            return self.answer(200, HEALTHY_BODY, "application/json")

        do_HEAD = do_GET

    return Handler


class TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, service):
        self.service = service
        super().__init__(address, make_handler(service))

    def finish_request(self, request, client_address):
        # The handshake happens here, on the connection's own thread, so that a stalled or broken
        # client never holds up the listener.
        if self.service.mode() == "stall":
            deadline = time.monotonic() + TRICKLE_SECONDS
            while time.monotonic() < deadline and not self.service.stopping.is_set():
                time.sleep(0.1)
            return
        try:
            request.settimeout(30)
            connection = self.service.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(connection, client_address)
        finally:
            try:
                connection.close()
            except OSError:
                pass

    def handle_error(self, request, client_address):
        pass


def serve(arguments):
    if arguments.cert_dir:
        cert = os.path.join(arguments.cert_dir, "server.pem")
        key = os.path.join(arguments.cert_dir, "server.key")
    elif arguments.cert and arguments.key:
        cert, key = arguments.cert, arguments.key
    else:
        print("serve: give --cert-dir, or --cert and --key", file=sys.stderr)
        return 2
    service = Service(cert, key, arguments.state_dir, arguments.mode)
    signal.signal(signal.SIGTERM, lambda *_: service.stopping.set())
    deadline = time.monotonic() + arguments.max_seconds
    port = arguments.port
    server = None
    thread = None

    def open_listener():
        nonlocal server, thread, port
        server = TlsServer(("127.0.0.1", port), service)
        port = server.server_address[1]
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        thread.start()

    def close_listener():
        nonlocal server, thread
        server.shutdown()
        server.server_close()
        thread.join()
        server = thread = None

    if service.mode() != "down":
        open_listener()
    else:
        # Reserve a port so that it can be reported before the first listener opens.
        with socket.socket() as probe:
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            probe.bind(("127.0.0.1", port))
            port = probe.getsockname()[1]
    write_atomically(os.path.join(arguments.state_dir, "port"), f"{port}\n")

    while not service.stopping.is_set() and time.monotonic() < deadline:
        down = service.mode() == "down"
        if down and server is not None:
            close_listener()
        elif not down and server is None:
            open_listener()
        time.sleep(0.05)

    service.stopping.set()
    if server is not None:
        close_listener()
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    cert = commands.add_parser("make-cert")
    cert.add_argument("directory")
    run = commands.add_parser("serve")
    run.add_argument("--cert-dir")
    run.add_argument("--cert")
    run.add_argument("--key")
    run.add_argument("--state-dir", required=True)
    run.add_argument("--port", type=int, default=0)
    run.add_argument("--mode", choices=sorted(MODES), default="healthy")
    run.add_argument("--max-seconds", type=float, default=120)
    arguments = parser.parse_args()
    if arguments.command == "make-cert":
        make_cert(arguments.directory)
        return 0
    return serve(arguments)


if __name__ == "__main__":
    sys.exit(main())
