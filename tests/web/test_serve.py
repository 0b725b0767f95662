"""./run web's static server (site/serve.py): the site's files and no folder listings, and a
port in use said in one line that names a free port, before anything is built."""

import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
SERVE = TOP / "site" / "serve.py"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def status_of(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as e:
        with e:
            return e.code, e.read()


class ServeTest(unittest.TestCase):
    def test_files_are_served_and_folders_are_not_listed(self):
        with tempfile.TemporaryDirectory(prefix="web-serve-") as folder:
            root = Path(folder)
            (root / "index.html").write_text("the landing page")
            (root / "data" / "roster").mkdir(parents=True)
            (root / "data" / "roster" / "JUNIOR.DAT").write_bytes(b"\1\2\3")
            (root / "pictures").mkdir()
            port = free_port()
            server = subprocess.Popen([sys.executable, SERVE, folder, str(port)],
                                      stderr=subprocess.PIPE, text=True)
            try:
                url = f"http://127.0.0.1:{port}/"
                end = time.monotonic() + 10
                while True:
                    try:
                        socket.create_connection(("127.0.0.1", port), timeout=1).close()
                        break
                    except OSError:
                        self.assertLess(time.monotonic(), end, "the server listening")
                        time.sleep(0.05)
                self.assertEqual(status_of(url), (200, b"the landing page"))
                self.assertEqual(status_of(url + "data/roster/JUNIOR.DAT"), (200, b"\1\2\3"))
                for path in ("data/", "data/roster/", "pictures/", "data"):
                    with self.subTest(path=path):
                        code, body = status_of(url + path)
                        self.assertEqual(code, 404)
                        self.assertNotIn(b"JUNIOR", body)
            finally:
                server.terminate()
                server.wait(10)

    def test_a_port_in_use_is_one_line_naming_a_free_port(self):
        with socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            port = holder.getsockname()[1]
            with tempfile.TemporaryDirectory(prefix="web-serve-") as folder:
                # ./run checks before it installs or builds; the server says the same when
                # the port is taken by the time it binds.
                for command in ([TOP / "run", "web", str(port)],
                                [sys.executable, SERVE, folder, str(port)]):
                    with self.subTest(command=command[-3:]):
                        r = subprocess.run(command, capture_output=True, text=True, timeout=60)
                        self.assertEqual(r.returncode, 2, r.stderr)
                        self.assertEqual(r.stdout, "")
                        lines = r.stderr.splitlines()
                        self.assertEqual(len(lines), 1, r.stderr)
                        self.assertRegex(lines[0], rf"^\./run: port {port} on 127\.0\.0\.1 is in "
                                         r"use; try \./run web (\d+)$")
                        other = int(lines[0].rsplit(" ", 1)[1])
                        self.assertNotEqual(other, port)
                        with socket.socket() as s:
                            s.bind(("127.0.0.1", other))  # free indeed


if __name__ == "__main__":
    unittest.main()
