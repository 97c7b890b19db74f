"""Serves a folder on 127.0.0.1, as any static web server would, and prints
the page's address once it listens. PORT 0 takes a free port.

Usage: serve.py DIR PORT"""
import functools
import http.server
import sys


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit("Wortfink: cannot serve on 127.0.0.1:%d: %s (choose another with PORT=)"
                 % (port, error.strerror))
    with server:
        print("Wortfink: http://127.0.0.1:%d/wortfink.html" % server.server_address[1], flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
