"""mousetest on the terminal display: mode 13h in half-block cells, the pointer following the
terminal's mouse reports, and the terminal given back as found."""

import re
import unittest

from tmux_pane import Pane

SGR = re.compile(r"\x1b\[([0-9;]*)m")
WHITE = "231"  # the 256-colour palette's white, what tmux-256color gets for DAC (63, 63, 63)


def cell_colours(line):
    """(glyph, foreground, background) of each cell of a captured line with its SGR codes."""
    cells, fg, bg, pos = [], "default", "default", 0
    while pos < len(line):
        m = SGR.match(line, pos)
        if m:
            params = [p for p in m.group(1).split(";")] if m.group(1) else ["0"]
            i = 0
            while i < len(params):
                p = params[i]
                if p == "0":
                    fg = bg = "default"
                elif p in ("38", "48") and params[i + 1] == "5":
                    if p == "38":
                        fg = params[i + 2]
                    else:
                        bg = params[i + 2]
                    i += 2
                i += 1
            pos = m.end()
        else:
            cells.append((line[pos], fg, bg))
            pos += 1
    return cells


def white_cells(pane):
    found = set()
    for row, line in enumerate(pane.screen_with_colours()):
        for column, (glyph, fg, bg) in enumerate(cell_colours(line)):
            if bg == WHITE or (fg == WHITE and glyph == "▀"):
                found.add((column, row))
    return found


class MouseTestInATerminal(unittest.TestCase):
    def test_the_pointer_follows_the_mouse(self):
        with Pane("mousetest", 120, 40) as p:
            p.start()
            p.wait_for(lambda: p.format("mouse_any_flag") == "1", "mouse reports on")
            self.assertEqual(p.format("mouse_sgr_flag"), "1")
            # The picture is 106x78 pixels from column 7; the pointer starts at the middle,
            # pixel (53, 39) of it: cell column 60, the lower half of row 19. The driver's
            # 16x16 arrow is scaled with the picture, to 5 cells by 6 pixel rows, its white
            # inside from a row below its tip.
            p.wait_for(lambda: white_cells(p), "the pointer")
            self.assertEqual(min(white_cells(p)), (60, 20))
            self.assertTrue(all(60 <= x <= 65 and 19 <= y <= 22 for x, y in white_cells(p)))
            # The terminal's mouse at cell (10, 5), as the SGR report of a motion.
            p.raw(b"\x1b[<35;11;6M")
            p.wait_for(lambda: white_cells(p) and min(white_cells(p))[0] < 20,
                       "the pointer to move")
            self.assertTrue(all(10 <= x <= 15 and 5 <= y <= 8 for x, y in white_cells(p)),
                            sorted(white_cells(p)))
            p.keys("Enter")
            self.assertEqual(p.exit_code(), 0)
            self.assertEqual(p.stty(), p.stty_before)
            self.assertEqual(p.format("mouse_any_flag"), "0")
            self.assertEqual(p.format("alternate_on"), "0")
            self.assertEqual(p.format("cursor_flag"), "1")


if __name__ == "__main__":
    unittest.main()
