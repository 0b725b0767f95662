"""The picture of a dump as the VGA shows it, written independently of the displays' own code:
text modes as 720x400 with the console's 8x16 font in 9x16 cells, mode 13h as its framebuffer
through the palette. The window and web tests compare against it; the site's program pictures
are made with it.
"""

import gzip
import struct
import zlib
from pathlib import Path

from pcrun import read_png

FONT = "/usr/share/consolefonts/default8x16.psf.gz"
# The 16 text colours of the VGA in 8 bits.
TEXT_COLOURS = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
                (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
                (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def vga_font():
    """The console font's glyphs (16 bytes each) and its table: character -> glyph."""
    with gzip.open(FONT) as f:
        data = f.read()
    assert data[:2] == b"\x36\x04"
    glyphs = [data[4 + g * 16:4 + (g + 1) * 16] for g in range(256)]
    table, glyph = {}, 0
    for (v,) in struct.iter_unpack("<H", data[4 + 4096:]):
        if v == 0xFFFF:
            glyph += 1
        elif glyph < 256:
            table.setdefault(chr(v), glyph)
    return glyphs, table


def render_text(dump):
    """The 720x400 picture of a text dump as RGB rows: 9x16 cells, the 9th column repeating the
    8th for C0h-DFh, the cursor lit over its lines."""
    glyphs, table = vga_font()
    rows = [[(0, 0, 0)] * 720 for _ in range(400)]
    for y in range(25):
        for x in range(80):
            ch, attr = dump.cell(x + 1, y + 1)
            code = table[ch]  # this font keeps code page 437's order
            fg, bg = TEXT_COLOURS[attr & 15], TEXT_COLOURS[(attr >> 4) & 7]
            for line in range(16):
                bits = glyphs[code][line]
                row = rows[y * 16 + line]
                for col in range(9):
                    lit = bits & (0x80 >> col) if col < 8 else (0xC0 <= code <= 0xDF and bits & 1)
                    row[x * 9 + col] = fg if lit else bg
    c = dump.cursor
    if c["visible"]:
        first, last = c["start"] & 31, c["end"] & 31
        if last <= 7:  # a shape for 8-line cells, widened as the VGA's BIOS does
            first = 2 * first + 1 if first else 0
            last = max(2 * last, first)
        colour = TEXT_COLOURS[dump.cell(c["x"], c["y"])[1] & 15]
        for line in range(first, min(last, 15) + 1):
            for col in range(9):
                rows[(c["y"] - 1) * 16 + line][(c["x"] - 1) * 9 + col] = colour
    return rows


def png_rgb_rows(path):
    width, height, pixels, palette = read_png(path)
    return [[tuple(palette[pixels[y * width + x]]) for x in range(width)] for y in range(height)]


def render(dump):
    """The picture of any dump as RGB rows (the pointer is not in it)."""
    if dump.mode == 19:
        return [[tuple(dump.png_palette[dump.pixels[y * 320 + x]]) for x in range(320)]
                for y in range(200)]
    return render_text(dump)


# The mouse driver's arrow: the screen mask keeps (1) or clears (0) each pixel under it, then
# the cursor mask's pixels have their low four bits toggled; the tip is the hot spot.
ARROW_SCREEN = [0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F,
                0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F]
ARROW_CURSOR = [0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00,
                0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000]


def render_with_pointer(dump):
    """The picture of a mode 13h dump as RGB rows with the pointer over it where it shows."""
    pixels = bytearray(dump.pixels)
    p = dump.pointer
    if p and p["shown"]:
        for row in range(16):
            for col in range(16):
                x, y, bit = p["x"] // 2 + col, p["y"] + row, 0x8000 >> col
                if x < 320 and y < 200:
                    if not ARROW_SCREEN[row] & bit:
                        pixels[y * 320 + x] = 0
                    if ARROW_CURSOR[row] & bit:
                        pixels[y * 320 + x] ^= 0x0F
    return [[tuple(dump.png_palette[pixels[y * 320 + x]]) for x in range(320)] for y in range(200)]


def write_rgb_png(path, rows):
    """Writes RGB rows as a PNG file."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" +
                           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
