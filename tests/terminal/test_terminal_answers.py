"""roster on a terminal played by the test through a pseudo-terminal: the questions the display
asks at start, frames wrapped in synchronized output where the answer says the terminal holds
them, keys typed before the answers came kept, and a terminal that never answers."""

import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import tempfile
import termios
import time
import unittest

from pcrun import BIN_DIR, DATA_DIR, SANITIZED

PATIENCE_S = 60 if SANITIZED else 20
QUESTIONS_END = b"\x1b[c"
SYNC_START, SYNC_END = b"\x1b[?2026h", b"\x1b[?2026l"


class PlayedTerminal:
    def __init__(self, program="roster", env=None):
        self.dir = tempfile.mkdtemp(prefix="answers-")
        for f in DATA_DIR.iterdir():
            if f.is_file():
                shutil.copy(f, self.dir)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.dir)
            e = {k: v for k, v in os.environ.items() if not k.startswith("PC_")}
            e.update({"PC_DISPLAY": "terminal", "TERM": "xterm-256color", "COLORTERM": ""})
            e.update(env or {})
            os.execve(str(BIN_DIR / program), [program], e)
        # 8x16 cells, as a terminal that knows its pixels says.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 640, 400))
        self.out = b""

    def read_until(self, predicate, what):
        deadline = time.monotonic() + PATIENCE_S
        while not predicate(self.out):
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}: {self.out[-300:]!r}")
            if select.select([self.fd], [], [], 0.05)[0]:
                try:
                    self.out += os.read(self.fd, 1 << 16)
                except OSError:
                    return

    def write(self, data):
        os.write(self.fd, data)

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        while True:
            self.read_until(lambda _: True, "")
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                break
            time.sleep(0.02)
        os.close(self.fd)
        shutil.rmtree(self.dir, ignore_errors=True)
        return os.waitstatus_to_exitcode(status)


class Answers(unittest.TestCase):
    def test_frames_are_synchronized_where_the_terminal_answers_that_it_holds_them(self):
        t = PlayedTerminal()
        t.read_until(lambda o: QUESTIONS_END in o, "the questions")
        self.assertIn(b"\x1b[?2026$p", t.out)
        # Answers, with a key typed meanwhile ("o": the Options menu), in two pieces.
        t.write(b"\x1b[?2026;2$y" + b"o" + b"\x1b[?6")
        time.sleep(0.05)
        t.write(b"2;c")
        t.read_until(lambda o: b"Auto-save..." in o and o.endswith(SYNC_END), "the Options menu")
        frames = t.out[t.out.index(QUESTIONS_END) + len(QUESTIONS_END):]
        self.assertTrue(frames.startswith(SYNC_START), frames[:40])
        self.assertEqual(frames.count(SYNC_START), frames.count(SYNC_END))
        self.assertEqual(t.end(), 128 + signal.SIGTERM)

    def test_a_terminal_that_never_answers_still_gets_the_program(self):
        t = PlayedTerminal()
        t.read_until(lambda o: QUESTIONS_END in o, "the questions")
        t.write(b"o")
        t.read_until(lambda o: b"Auto-save..." in o, "the Options menu")
        self.assertNotIn(SYNC_START, t.out)
        self.assertEqual(t.end(), 128 + signal.SIGTERM)

    def test_mode_13h_as_images_where_the_terminal_answers_it_shows_them(self):
        cases = [("kitty graphics", b"\x1b_Gi=31;OK\x1b\\\x1b[?62;c", {}, b"\x1b_Ga=T,f=100,i=1,"),
                 ("sixel", b"\x1b[?62;4c", {}, b"\x1bP0;1q\"1;1;"),
                 ("sixel, but half blocks asked for", b"\x1b[?62;4c",
                  {"PC_TERMINAL_GRAPHICS": "blocks"}, "\u2580".encode())]
        for what, answer, env, image in cases:
            with self.subTest(what):
                t = PlayedTerminal("mousetest", env)
                t.read_until(lambda o: QUESTIONS_END in o, "the questions")
                t.write(answer)
                t.read_until(lambda o: image in o, "the picture")
                if b"f=100" in image:
                    # A PNG, placed over the largest 4:3 picture's cells (80x24 of them here).
                    self.assertIn(b",c=64,r=24,", t.out)
                    self.assertIn(b";iVBORw0KGgo", t.out)
                self.assertEqual(t.end(), 128 + signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
