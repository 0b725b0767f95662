"""The window's state file planted with what could hang, exhaust or misplace a window, on a
private X server: a FIFO, a link, a folder, endless contents, sizes and places no screen has.
The window opens every time, and what is not the window's own file is left alone."""

import os
import unittest
from pathlib import Path

from window.xsession import SCREEN, WindowCase


class WindowState(WindowCase):
    def state_file(self):
        folder = Path(self.x.home) / "state" / "pc-suite"
        folder.mkdir(parents=True, exist_ok=True)
        return folder / "mousetest.window"

    def open_and_close(self):
        """mousetest's window, opened and ended: (geometry, exit code, standard error)."""
        p = self.x.start("mousetest", self.workdir)
        wid = self.x.wait_window("mousetest")
        geometry = self.x.geometry(wid)
        self.x.xdotool("key", "Return")
        code, err = self.x.finish(p)
        return geometry, code, err

    def test_a_fifo_link_or_folder_as_the_state_file_is_left_alone(self):
        # A FIFO once held the window's thread in open, beyond SIGTERM; a link was written
        # through to its target.
        victim = self.workdir / "victim"
        victim.write_bytes(b"keep me")
        for kind in ("fifo", "link", "folder"):
            with self.subTest(kind=kind):
                path = self.state_file()
                if kind == "fifo":
                    os.mkfifo(path)
                elif kind == "link":
                    path.symlink_to(victim)
                else:
                    path.mkdir()
                _, code, err = self.open_and_close()
                self.assertEqual(code, 0, err)
                self.assertIn("mousetest: the window's place is not kept: will not replace", err)
                self.assertEqual(victim.read_bytes(), b"keep me")
                self.assertEqual((path.is_fifo(), path.is_symlink(), path.is_dir()),
                                 (kind == "fifo", kind == "link", kind == "folder"))
                if kind == "folder":
                    path.rmdir()
                else:
                    path.unlink()

    def test_an_endless_state_file_is_not_read_whole(self):
        # 16 GiB of holes, and /dev/zero through a link: either, read to a line end, would
        # take the machine's memory.
        for kind in ("sparse", "zero"):
            with self.subTest(kind=kind):
                path = self.state_file()
                if kind == "sparse":
                    with open(path, "wb") as f:
                        f.truncate(16 << 30)
                else:
                    path.symlink_to("/dev/zero")
                _, code, err = self.open_and_close()
                self.assertEqual(code, 0, err)
                if kind == "sparse":  # the window's own file, written anew
                    self.assertLess(path.stat().st_size, 100)
                path.unlink()

    def test_a_place_no_screen_can_show_still_opens_the_window(self):
        # Sizes SDL refuses ("Window is too large"), and x + w past what an int holds.
        for remembered in ("0 0 65535 65535 0", "2147483000 0 65535 480 0",
                           "-2147483000 -2147483000 640 480 0"):
            with self.subTest(remembered=remembered):
                self.state_file().write_text(remembered + "\n")
                (x, y, w, h), code, err = self.open_and_close()
                self.assertEqual(code, 0, err)
                self.assertTrue(0 <= x and x + w <= SCREEN[0] and 0 <= y and y + h <= SCREEN[1],
                                (x, y, w, h))

    def test_a_place_written_by_hand_without_a_line_end_is_read(self):
        self.state_file().write_text("100 60 800 600 0")
        geometry, code, err = self.open_and_close()
        self.assertEqual(code, 0, err)
        self.assertEqual(geometry, (100, 60, 800, 600))


if __name__ == "__main__":
    unittest.main()
