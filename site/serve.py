"""Serves the web site for ./run web: python3 site/serve.py FOLDER PORT

Plain static files on 127.0.0.1 at PORT, without folder listings: a folder shows its index.html
or nothing (404). A port in use is said in one line naming a free one to try, with exit code 2;
`serve.py --check PORT` only makes sure the port can be had (./run checks before it builds).
"""

import errno
import functools
import http.server
import socket
import sys

HOST = "127.0.0.1"


class Handler(http.server.SimpleHTTPRequestHandler):
    """The site's files, nothing more: a folder without an index is not listed."""

    def list_directory(self, path):
        self.send_error(404, "No such file")
        return None


def free_port_after(port):
    """A port above `port` that can be had on the loopback now (the system's pick past them)."""
    for candidate in [*range(port + 1, min(port + 100, 65535) + 1), 0]:
        with socket.socket() as s:
            try:
                s.bind((HOST, candidate))
            except OSError:
                continue
            return s.getsockname()[1]
    return None


def refused(port, error):
    """Says in one line why the port cannot be had and which to try; the exit code."""
    why = "is in use" if error.errno == errno.EADDRINUSE else "cannot be had: " + error.strerror
    free = free_port_after(port)
    hint = f"; try ./run web {free}" if free else ""
    print(f"./run: port {port} on {HOST} {why}{hint}", file=sys.stderr)
    return 2


def serve(folder, port):
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer((HOST, port), handler)
    except OSError as e:
        return refused(port, e)
    print(f"./run: the suite is at http://{HOST}:{port}/ (Ctrl-C stops it)", file=sys.stderr)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


def check(port):
    with socket.socket() as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)  # as the server binds
        try:
            s.bind((HOST, port))
        except OSError as e:
            return refused(port, e)
    return 0


def port_of(text):
    return int(text) if text.isdigit() and 1 <= int(text) <= 65535 else None


def main(argv):
    if len(argv) == 2 and argv[0] == "--check" and port_of(argv[1]):
        return check(port_of(argv[1]))
    if len(argv) == 2 and argv[0] != "--check" and port_of(argv[1]):
        return serve(argv[0], port_of(argv[1]))
    print("usage: site/serve.py FOLDER PORT | site/serve.py --check PORT", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
