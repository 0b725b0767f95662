"""Pixels of the viewer's drawing rules, worked from their definitions: the line walk that
draws outlines (clipped to 1..319 x 1..199) and the row-by-row quadrilateral fill."""


def _div(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def line(x1, y1, x2, y2):
    """The pixels a clipped line from (x1, y1) to (x2, y2) writes."""
    dx, dy = x2 - x1, y2 - y1
    sx, sy = (dx > 0) - (dx < 0), (dy > 0) - (dy < 0)
    if abs(dx) > abs(dy):
        straight, long, short = (sx, 0), abs(dx), abs(dy)
    else:
        straight, long, short = (0, sy), abs(dy), abs(dx)
    acc, x, y, out = long // 2, x1, y1, set()
    for _ in range(long + 1):
        if 1 <= x <= 319 and 1 <= y <= 199:
            out.add((x, y))
        acc += short
        if acc >= long:
            acc -= long
            x, y = x + sx, y + sy
        else:
            x, y = x + straight[0], y + straight[1]
    return out


def outline(corners):
    """The four edges 1-2, 2-3, 3-4, 4-1 of a quad given as four (x, y) screen corners."""
    pixels = set()
    for j in range(4):
        pixels |= line(*corners[j], *corners[(j + 1) % 4])
    return pixels


def fill(corners):
    """The pixels a quadrilateral fill covers: per row, from the least to (not including) the
    greatest edge crossing, edges taken 4-1, 1-2, 2-3, 3-4, clamped to the screen."""
    ys = [y for _, y in corners]
    pixels = set()
    for y in range(max(min(ys), 0), min(max(ys), 199) + 1):
        left, right = 320, -1
        for a, b in ((3, 0), (0, 1), (1, 2), (2, 3)):
            (xa, ya), (xb, yb) = corners[a], corners[b]
            if ya != yb and min(ya, yb) <= y <= max(ya, yb):
                xc = xa + _div((y - ya) * (xb - xa), yb - ya)
                left, right = min(left, xc), max(right, xc)
        left, right = max(left, 0), min(right, 319)
        pixels |= {(x, y) for x in range(left, right)}
    return pixels


def lit(dump):
    """The set of (x, y) pixels of a mode-13h dump that are not colour 0."""
    return {(i % 320, i // 320) for i, v in enumerate(dump.pixels) if v}
