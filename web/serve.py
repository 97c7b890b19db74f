"""Serves the site folder as a careful static web server would, and prints
the game's address once it listens: `/` is the game; only regular files
inside the folder are served (no listing, no `..`, no symlink out of it, no
NUL), by GET and HEAD only, with the headers of the folder's _headers file.
Every connection has a time limit, and there is a cap on open ones. One log
line per request on stderr, and none beyond it for a misbehaving client.

Usage: serve.py [--host HOST] [--max-connections N] [--connection-seconds S] DIR PORT
(HOST 127.0.0.1 unless told otherwise; PORT 0 takes a free port)"""
import argparse
import http.server
import os
import socket
import sys
import threading
import time
import urllib.parse

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# Names in the folder that are the host's, not the site's.
UNSERVED = {"_headers"}
MAX_REQUEST_LINE = 8192


def site_path(root, target):
    """The file of the site a request target names, or None: the target's
    path percent-decoded as UTF-8, each segment a plain name."""
    if not target.startswith("/"):
        return None
    try:
        path = urllib.parse.unquote(target.split("?", 1)[0].split("#", 1)[0], errors="strict")
    except UnicodeDecodeError:
        return None
    segments = path.split("/")[1:]
    if segments == [""]:
        segments = ["index.html"]
    for segment in segments:
        if segment in ("", ".", "..") or "\0" in segment or "\\" in segment:
            return None
    if segments[0] in UNSERVED:
        return None
    # A symlink may point anywhere: what it leads to must be in the folder too.
    real = os.path.realpath(os.path.join(root, *segments))
    if not real.startswith(root + os.sep) or not os.path.isfile(real):
        return None
    return real


def read_headers(root):
    """The headers a _headers file (as static hosts take it) gives every
    path: lines "Name: value" under a "/*" line."""
    headers, section = [], None
    try:
        with open(os.path.join(root, "_headers"), encoding="utf-8") as lines:
            for line in lines:
                if line.strip() and not line[0].isspace():
                    section = line.strip()
                elif section == "/*" and ":" in line:
                    name, value = line.split(":", 1)
                    headers.append((name.strip(), value.strip()))
    except FileNotFoundError:
        pass
    return headers


class Handler(http.server.BaseHTTPRequestHandler):
    """One request per connection (HTTP/1.0), so that no connection outlives
    its answer."""

    # An error gets a status line and headers even for a request of the
    # oldest form, and its text never repeats what the client sent.
    default_request_version = "HTTP/1.0"

    def version_string(self):
        return "Wortfink"

    def send_error(self, code, message=None, explain=None):
        super().send_error(code)

    def setup(self):
        super().setup()
        self.request.settimeout(self.server.idle_seconds)
        self.server.deadlines.watch(self.request)

    def finish(self):
        self.server.deadlines.forget(self.request)
        try:
            super().finish()
        except OSError:
            pass

    def handle(self):
        self.close_connection = True
        self.requestline = ""
        try:
            self.raw_requestline = self.rfile.readline(MAX_REQUEST_LINE + 1)
            if not self.raw_requestline:
                return self.log_closed()
            if len(self.raw_requestline) > MAX_REQUEST_LINE:
                return self.send_error(414)
            if not self.parse_request():
                return
            # Headers cut off by the time limit are no request.
            if self.server.deadlines.expired(self.request):
                return self.log_closed()
            if self.command not in ("GET", "HEAD"):
                return self.refuse_method()
            self.send_file()
            self.wfile.flush()
        except OSError as error:
            self.log_closed(error)

    def log_closed(self, error=None):
        if isinstance(error, TimeoutError) or self.server.deadlines.expired(self.request):
            self.log_message("- connection timed out")
        elif error is not None:
            self.log_message("- connection lost: %s", error.strerror or type(error).__name__)

    def refuse_method(self):
        self.send_response(405)
        self.send_header("Allow", "GET, HEAD")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_file(self):
        path = site_path(self.server.root, self.path)
        if path is None:
            return self.send_error(404)
        with open(path, "rb") as file:
            body = file.read()
        self.send_response(200)
        content_type = CONTENT_TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        for name, value in self.server.headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command == "GET":
            self.wfile.write(body)

    # send_error logs the request once; its second line would repeat it.
    def log_error(self, *args):
        pass

    def log_request(self, code="-", size="-"):
        self.log_message('"%s" %s', self.requestline, getattr(code, "value", code))

    # What a client sent, printable and short, so that it cannot write to
    # the terminal behind the log.
    def log_message(self, format, *args):
        text = (format % args).encode("ascii", "backslashreplace").decode("ascii")
        text = "".join(c if " " <= c <= "~" else "\\x%02x" % ord(c) for c in text)[:300]
        sys.stderr.write("%s %s\n" % (self.client_address[0], text))


class Deadlines:
    """Ends each connection at its time limit, whatever its client does: one
    that sends a byte now and then outlasts any idle timeout."""

    def __init__(self, seconds):
        self.seconds = seconds
        self.lock = threading.Lock()
        self.due = {}
        self.ended = set()
        threading.Thread(target=self.run, daemon=True).start()

    def watch(self, connection):
        with self.lock:
            self.due[connection] = time.monotonic() + self.seconds

    def forget(self, connection):
        with self.lock:
            self.due.pop(connection, None)
            self.ended.discard(connection)

    def expired(self, connection):
        with self.lock:
            return connection in self.ended

    def run(self):
        while True:
            time.sleep(min(0.25, self.seconds / 4))
            now = time.monotonic()
            with self.lock:
                overdue = [c for c, due in self.due.items() if due <= now]
                for connection in overdue:
                    del self.due[connection]
                    self.ended.add(connection)
            for connection in overdue:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    # Connections wait to be accepted, and refused if over the cap, rather
    # than be left unanswered by the system.
    request_queue_size = 128

    def __init__(self, address, root, max_connections, connection_seconds):
        self.root = os.path.realpath(root)
        self.headers = read_headers(self.root)
        self.deadlines = Deadlines(connection_seconds)
        self.idle_seconds = min(10.0, connection_seconds)
        self.slots = threading.BoundedSemaphore(max_connections)
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, Handler)

    # Over the cap a connection is closed at once, with one log line.
    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            sys.stderr.write("%s - refused: too many connections\n" % client_address[0])
            self.shutdown_request(request)
            return
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    # Whatever a client does ends its connection only, with no traceback.
    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serves the Wortfink site folder.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--max-connections", type=int, default=64)
    parser.add_argument("--connection-seconds", type=float, default=30.0)
    parser.add_argument("folder")
    parser.add_argument("port", type=int)
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.folder, "index.html")):
        sys.exit("Wortfink: %s holds no site (make web writes one)" % options.folder)
    try:
        server = Server((options.host, options.port), options.folder, options.max_connections,
                        options.connection_seconds)
    except OSError as error:
        sys.exit("Wortfink: cannot serve on %s:%d: %s (choose another with PORT=)"
                 % (options.host, options.port, error.strerror))
    with server:
        host = "[%s]" % options.host if ":" in options.host else options.host
        print("Wortfink: http://%s:%d/" % (host, server.server_address[1]), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
