"""Reads captures back with Pillow (Debian's python3-pil): every frame as RGB, with its delay."""

from PIL import Image


def frames(path):
    """[(rgb bytes, width, height, duration in ms)] for every frame of an animated GIF or PNG."""
    out = []
    with Image.open(path) as im:
        for i in range(getattr(im, "n_frames", 1)):
            im.seek(i)
            rgb = im.convert("RGB")
            out.append((rgb.tobytes(), rgb.width, rgb.height, im.info.get("duration")))
    return out


def dump_rgb(dump):
    """The RGB picture of a mode-13h dump: its pixels through its palette, widened to 8 bits."""
    colours = [bytes((v * 255 + 31) // 63 for v in c)
               for c in dump.palette]
    return b"".join(colours[p] for p in dump.pixels)
