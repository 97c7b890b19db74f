"""The site's server (web/serve.py) as outside input reaches it: requests
for what it must not serve, bad methods and bytes, connections that never
finish and more of them than it takes. It must answer each with a status or
close it, log one line at most, and keep serving.

Usage: server.py NAME   (ctest runs each by name; WORTFINK_WEB_BUILD names
the web build tree whose site/ is served)
"""
import errno
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from harness import main, scenario

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WEB_BUILD = os.environ.get("WORTFINK_WEB_BUILD", os.path.join(SOURCE, "build-web"))
SERVE = os.path.join(SOURCE, "web", "serve.py")
CAP = 8


class Server:
    """serve.py on a copy of the site with things planted around it: a secret
    beside the folder, a symlink out of it and one within it, a folder in it."""

    def __init__(self, connection_seconds=30.0):
        self.dir = tempfile.mkdtemp(prefix="wortfink-serve-")
        self.site = os.path.join(self.dir, "site")
        shutil.copytree(os.path.join(WEB_BUILD, "site"), self.site)
        with open(os.path.join(self.dir, "secret.txt"), "w") as secret:
            secret.write("SECRET\n")
        os.symlink(os.path.join(self.dir, "secret.txt"), os.path.join(self.site, "out.txt"))
        os.symlink("/etc", os.path.join(self.site, "etc"))
        os.symlink("index.html", os.path.join(self.site, "same.html"))
        os.mkdir(os.path.join(self.site, "folder"))
        with open(os.path.join(self.site, "folder", "inner.js"), "w") as inner:
            inner.write("// inner\n")
        self.process = subprocess.Popen(
            [sys.executable, "-B", SERVE, "--max-connections", str(CAP), "--connection-seconds",
             str(connection_seconds), self.site, "0"], stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True, errors="backslashreplace")
        self.log = []
        self.reader = threading.Thread(target=lambda: self.log.extend(self.process.stderr))
        self.reader.start()
        line = self.process.stdout.readline()
        match = re.fullmatch(r"Wortfink: http://127\.0\.0\.1:(\d+)/\n", line)
        assert match, line
        self.port = int(match.group(1))

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=10)

    def exchange(self, raw):
        """The whole answer to raw bytes sent on one connection."""
        with self.connect() as connection:
            connection.sendall(raw)
            try:
                connection.shutdown(socket.SHUT_WR)
            except OSError as error:
                # The server answered and closed before all was read.
                if error.errno != errno.ENOTCONN:
                    raise
            answer = b""
            while chunk := connection.recv(65536):
                answer += chunk
        return answer

    def get(self, target, method="GET"):
        """(status, headers as a dict, body) of one request."""
        answer = self.exchange(("%s %s HTTP/1.1\r\nHost: x\r\n\r\n" % (method, target))
                               .encode("latin-1"))
        head, _, body = answer.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = dict(line.split(": ", 1) for line in lines[1:] if ": " in line)
        return int(lines[0].split()[1]), headers, body

    def threads(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            return int(re.search(r"^Threads:\s+(\d+)", status.read(), re.M).group(1))

    def log_lines(self):
        """The log so far, once the server has written what it had to."""
        time.sleep(0.3)
        return [line.rstrip("\n") for line in self.log]

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.reader.join()
        shutil.rmtree(self.dir)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def site_file(name):
    with open(os.path.join(WEB_BUILD, "site", name), "rb") as file:
        return file.read()


@scenario
def serves_the_site_and_nothing_else():
    """/ is the game; the site's files come with their types and the policy
    of _headers; everything outside the folder, or not a plain file in it,
    or named in a way that could reach out of it, is not found; methods other
    than GET and HEAD are refused. One log line per request."""
    with Server() as server:
        status, headers, body = server.get("/")
        assert (status, body) == (200, site_file("index.html")), status
        assert headers["Content-Type"] == "text/html; charset=utf-8", headers
        assert headers["Content-Security-Policy"].startswith("default-src 'none'"), headers
        assert "frame-ancestors 'none'" in headers["Content-Security-Policy"], headers
        for name, content_type in (("wortfink.wasm", "application/wasm"),
                                   ("manifest.webmanifest", "application/manifest+json"),
                                   ("sw.js", "text/javascript; charset=utf-8"),
                                   ("icon-512.png", "image/png")):
            status, headers, body = server.get("/" + name + "?v=1")
            assert (status, headers["Content-Type"]) == (200, content_type), (name, headers)
            assert body == site_file(name), name
        assert server.get("/same.html")[0] == 200, "a symlink within the folder"
        assert server.get("/folder/inner.js")[0] == 200
        status, headers, body = server.get("/", method="HEAD")
        assert (status, body) == (200, b""), (status, body)
        assert headers["Content-Length"] == str(len(site_file("index.html"))), headers

        not_found = [
            "/out.txt", "/etc/passwd", "/etc/", "/folder/", "/folder", "/_headers",
            "/../secret.txt", "/%2e%2e/secret.txt", "/folder/../../secret.txt",
            "/%2E%2E%2Fsecret.txt", "/..%5csecret.txt", "/folder\\..\\index.html",
            "//etc/passwd", "/./index.html", "/index.html%00", "/%00", "/index.html%00.png",
            "/%ff%fe", "/nothing.html", "http://127.0.0.1/index.html", "*",
            "/" + "a/" * 2000,
        ]
        for target in not_found:
            status, _, body = server.get(target)
            assert status == 404, (target, status)
            assert b"SECRET" not in body and b"root:" not in body, target
        for method in ("POST", "PUT", "DELETE", "OPTIONS", "TRACE", "CONNECT", "PATCH", "BREW"):
            status, headers, body = server.get("/", method=method)
            assert (status, headers.get("Allow")) == (405, "GET, HEAD"), (method, status, headers)
            assert body == b"", method
        requests = 1 + 4 + 2 + 1 + len(not_found) + 8
        lines = server.log_lines()
        assert len(lines) == requests, "%d requests, log:\n%s" % (requests, "\n".join(lines))
        assert lines[0] == '127.0.0.1 "GET / HTTP/1.1" 200', lines[0]


@scenario
def fuzzed_requests_get_an_answer_or_a_close():
    """Hundreds of requests made of random methods, targets, versions and
    headers, with NUL, control bytes, broken escapes and overlong lines: each
    gets a status line (never 200 for a file outside the site) or a closed
    connection, the log has no traceback and at most one line for each, and
    the server goes on serving."""
    rng = random.Random(16)
    pieces = [b"GET", b"HEAD", b"POST", b"get", b"G\x00T", b"", b" ", b"/", b"/..", b"%",
              b"%2e", b"%00", b"%zz", b"\x00", b"\r", b"\n", b"\x1b[2J", b"\xff\xfe",
              b"index.html", b"../", b"HTTP/1.1", b"HTTP/9.9", b"HTTP/1.0", b"HTTP/",
              b"Host: x", b"Content-Length: 99", b"Transfer-Encoding: chunked", b":",
              b"\r\n", b"\r\n\r\n", b"A" * 9000, b"/etc/passwd", b"?", b"#"]
    with Server() as server:
        count = 300
        for _ in range(count):
            raw = b"".join(rng.choice(pieces) + rng.choice([b"", b" ", b"/"])
                           for _ in range(rng.randint(1, 12)))
            try:
                answer = server.exchange(raw)
            except ConnectionResetError:
                continue
            assert answer == b"" or re.match(rb"HTTP/1\.[01] \d{3} ", answer), (raw, answer[:80])
            assert b"SECRET" not in answer and b"root:" not in answer, raw
        assert server.process.poll() is None, "the server ended"
        assert server.get("/")[0] == 200
        lines = server.log_lines()
        assert not any("Traceback" in line for line in lines), "\n".join(lines)
        assert len(lines) <= count + 1, "%d lines for %d requests" % (len(lines), count + 1)
        # Nothing a client sent reaches the log as a control byte.
        assert not any(re.search(r"[\x00-\x1f\x7f]", line) for line in lines), lines


@scenario
def connections_are_capped_and_timed():
    """More half-open connections than the cap: those over it are closed at
    once, the threads stay bounded, and each held one is closed at its time
    limit, also one whose client trickles a byte now and then (slowloris),
    each with one log line; then the server answers again."""
    limit = 2.0
    with Server(connection_seconds=limit) as server:
        threads_before = server.threads()
        held = [server.connect() for _ in range(CAP + 12)]
        time.sleep(0.5)
        refused = 0
        for connection in held[CAP:]:
            connection.settimeout(1)
            try:
                refused += connection.recv(1) == b""
            except ConnectionResetError:
                refused += 1
            except socket.timeout:
                pass
        assert refused == 12, "%d of the 12 over the cap closed at once" % refused
        assert server.threads() <= threads_before + CAP, server.threads()

        # A trickling client among them; all are closed by the time limit.
        trickle = held[0]
        started = time.monotonic()
        stop = threading.Event()

        def dribble():
            trickle.sendall(b"GET / HTTP/1.1\r\n")
            while not stop.is_set():
                try:
                    trickle.sendall(b"X")
                except OSError:
                    return
                time.sleep(0.2)
        writer = threading.Thread(target=dribble)
        writer.start()
        for connection in held[:CAP]:
            connection.settimeout(limit + 5)
            assert connection.recv(1) == b"", "a held connection got an answer"
        took = time.monotonic() - started
        stop.set()
        writer.join()
        assert took <= limit + 3, "held for %.1f s, limit %.1f s" % (took, limit)
        for connection in held:
            connection.close()
        assert server.get("/")[0] == 200
        lines = server.log_lines()
        assert sum("refused: too many connections" in line for line in lines) == 12, lines
        assert sum("connection timed out" in line for line in lines) == CAP, lines
        assert len(lines) == 12 + CAP + 1, "\n".join(lines)


if __name__ == "__main__":
    main()
