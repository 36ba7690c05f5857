"""The terminal picture seen from outside: a tmux server of our own, the
pane's cells read back from a capture, and what the frame pages should look
like at a given terminal size, box-filtered in linear light.

Shared by tmux_end_to_end.py and tools/make-terminal-screenshots."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.pages import HEIGHT, PALETTE, WIDTH, read_pages  # noqa: E402,F401

BLACK = PALETTE[0]
# The program rounds each channel of a half cell's average to the nearest of
# 0, 85, 170 and 255, so a channel shows at most half a step from it.
TOLERANCE = 43


class Tmux:
    """A tmux server on its own socket, so that nothing else is touched."""

    def __init__(self, directory, name):
        self.socket = os.path.join(directory, "tmux-%s.sock" % "".join(c for c in name if c.isalnum()))

    def __call__(self, *arguments, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, *arguments], capture_output=True, text=True,
                                env={k: v for k, v in os.environ.items() if k != "TMUX"})
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout

    def capture(self, target):
        return self("capture-pane", "-e", "-p", "-t", target)

    def kill(self):
        self("kill-server", check=False)


def layout(columns, rows):
    """(left, top, width, height): the widest 4:3 picture that fits, in half
    cells (two pixel rows per cell), centred."""
    width = min(columns, 2 * rows * 4 // 3)
    height = (3 * width + 2) // 4
    return (columns - width) // 2, (rows - (height + 1) // 2) // 2, width, height


def to_linear(channel):
    c = channel / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(linear):
    c = 12.92 * linear if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return 255 * c


def box_filtered(page, columns, rows):
    """{(column, half row): (r, g, b) in sRGB, unrounded}: each half cell the
    average of the page over the rectangle it covers, every pixel weighted by
    its area inside it, in linear light. For a picture smaller than the page."""
    left, top, width, height = layout(columns, rows)
    linear = [tuple(to_linear(c) for c in colour) for colour in PALETTE]
    sums = [[[0.0, 0.0, 0.0] for _ in range(width)] for _ in range(height)]

    def overlaps(pixel, parts, pixels):
        """(part, share of the pixel in it) for the parts a pixel falls in."""
        begin, end = pixel * parts / pixels, (pixel + 1) * parts / pixels
        part = int(begin)
        while part < end:
            yield part, min(end, part + 1) - max(begin, part)
            part += 1

    for row in range(HEIGHT):
        row_parts = list(overlaps(row, height, HEIGHT))
        for column in range(WIDTH):
            attribute = page[row * WIDTH + column]
            if attribute == 0:
                continue
            for x, wx in overlaps(column, width, WIDTH):
                for y, wy in row_parts:
                    cell = sums[y][x]
                    for c in range(3):
                        cell[c] += wx * wy * linear[attribute][c]
    # Each half cell has the area of WIDTH * HEIGHT / (width * height) pixels,
    # and a pixel's shares above are in units of half cells.
    return {(left + x, 2 * top + y): tuple(to_srgb(min(c, 1.0)) for c in sums[y][x])
            for y in range(height) for x in range(width)}


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_capture(text, columns, rows):
    """capture-pane -e output -> {(column, half row): (r, g, b) or None for the default}."""
    left, _, width, _ = layout(columns, rows)
    shown = {}
    fg = bg = None
    for row, line in enumerate(text.split("\n")[:rows]):
        column, i = 0, 0
        while i < len(line):
            match = SGR.match(line, i)
            if match:
                values = [int(v) if v else 0 for v in re.split("[;:]", match.group(1))]
                j = 0
                while j < len(values):
                    v = values[j]
                    if v == 0:
                        fg = bg = None
                    elif v in (38, 48) and j + 4 < len(values) and values[j + 1] == 2:
                        colour = tuple(values[j + 2:j + 5])
                        if v == 38:
                            fg = colour
                        else:
                            bg = colour
                        j += 4
                    elif v == 39:
                        fg = None
                    elif v == 49:
                        bg = None
                    j += 1
                i = match.end()
                continue
            char = line[i]
            upper, lower = {" ": (bg, bg), "\u2580": (fg, bg), "\u2584": (bg, fg), "\u2588": (fg, fg)}.get(char, ("?", "?"))
            shown[(column, 2 * row)] = upper
            shown[(column, 2 * row + 1)] = lower
            column += 1
            i += 1
        # capture-pane trims trailing spaces, but not the colour change before
        # them; right of the picture, nothing was written.
        for rest in range(column, columns):
            shown[(rest, 2 * row)] = shown[(rest, 2 * row + 1)] = bg if rest < left + width else None
    return shown


def close(shown, expected):
    # A character that is no half block ("?") is never the picture: the
    # user's own lines before the program starts, say.
    return shown != "?" and all(abs(s - e) <= TOLERANCE for s, e in zip(shown, expected))


def score(shown, expected):
    """Of the picture's half cells, the share within the tolerance of this
    frame page's rendition, and how many are lit."""
    matched = lit = 0
    for place, colour in expected.items():
        colour_shown = shown.get(place) or BLACK  # trimmed or default cells are black
        matched += close(colour_shown, colour)
        lit += colour_shown != BLACK
    return matched / len(expected), lit


def best_frame(shown, renditions):
    """(share matched, lit half cells, page) of the frame page the capture shows best."""
    return max(score(shown, rendition) + (page,) for page, rendition in enumerate(renditions, 1))
