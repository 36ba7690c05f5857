"""The terminal picture seen from outside: a tmux server of our own, the
pane's cells read back from a capture, and what the frame pages should look
like at a given terminal size in braille cells.

Used by tmux_end_to_end.py."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.pages import HEIGHT, PALETTE, WIDTH, read_pages  # noqa: E402,F401

BLACK = PALETTE[0]
BRAILLE = 0x2800
# Braille's bit for the dot dx across, dy down in its cell.
DOT_BITS = [[0x01, 0x08], [0x02, 0x10], [0x04, 0x20], [0x40, 0x80]]


class Tmux:
    """A tmux server on its own socket, so that nothing else is touched, in
    the UTF-8 locale, which the server's panes inherit: the braille cells
    need it, whatever the caller's locale."""

    def __init__(self, directory, name):
        self.socket = os.path.join(directory, "tmux-%s.sock" % "".join(c for c in name if c.isalnum()))

    def __call__(self, *arguments, check=True):
        environment = {k: v for k, v in os.environ.items() if k not in ("TMUX", "LANG", "LANGUAGE")}
        environment["LC_ALL"] = "C.UTF-8"
        result = subprocess.run(["tmux", "-S", self.socket, *arguments], capture_output=True, text=True,
                                env=environment)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout

    def capture(self, target):
        return self("capture-pane", "-e", "-p", "-t", target)

    def kill(self):
        self("kill-server", check=False)


def layout(columns, rows):
    """(left, top, width, height): the widest 4:3 picture that fits, centred,
    width in cells of 2 x 4 dots (each cell twice as tall as wide), height in
    rows of dots."""
    width = min(columns, 160, min(4 * rows, 240) * 2 // 3)
    height = (12 * width + 4) // 8
    return (columns - width) // 2, (rows - (height + 3) // 4) // 2, width, height


def rendition(page, columns, rows):
    """{(column, row): (colour, dots)}: each cell of the picture as it should
    show, worked out here independently of the program. Each lit pixel
    lights the dot its centre falls in; the cell's colour is the palette
    colour of most of its lit pixels (the higher attribute on a tie); black
    with no dot lit."""
    left, top, width, height = layout(columns, rows)
    counts = {}
    dots = {}
    for y in range(HEIGHT):
        dot_y = (2 * y + 1) * height // (2 * HEIGHT)
        for x in range(WIDTH):
            attribute = page[y * WIDTH + x]
            if attribute == 0:
                continue
            dot_x = (2 * x + 1) * 2 * width // (2 * WIDTH)
            cell = (left + dot_x // 2, top + dot_y // 4)
            dots[cell] = dots.get(cell, 0) | DOT_BITS[dot_y % 4][dot_x % 2]
            tally = counts.setdefault(cell, [0] * 16)
            tally[attribute] += 1
    shown = {}
    for row in range(top, top + (height + 3) // 4):
        for column in range(left, left + width):
            if (column, row) not in dots:
                shown[(column, row)] = (BLACK, 0)
                continue
            tally = counts[(column, row)]
            most = max(range(1, 16), key=lambda a: (tally[a], a))
            shown[(column, row)] = (PALETTE[most], dots[(column, row)])
    return shown


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_capture(text, columns, rows):
    """capture-pane -e output -> {(column, row): (foreground, background,
    dots)}, a colour None for the terminal's default; dots None for a
    character that is neither a space nor a braille pattern."""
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
            code = ord(line[i])
            dots = 0 if line[i] == " " else code - BRAILLE if BRAILLE <= code <= BRAILLE + 0xFF else None
            shown[(column, row)] = (fg, bg, dots)
            column += 1
            i += 1
        # capture-pane trims trailing spaces, but not the colour change before
        # them.
        for rest in range(column, columns):
            shown[(rest, row)] = (fg, bg, 0)
    return shown


def matches(shown, expected):
    """A cell shows as it should: black behind (the default counts, where
    capture-pane trimmed the line), the dots, and their colour."""
    fg, bg, dots = shown
    colour, wanted = expected
    return bg in (None, BLACK) and dots == wanted and (dots == 0 or fg == colour)


def score(shown, expected):
    """Of the picture's cells, the share that show this frame page's
    rendition, and how many of them have dots lit."""
    matched = lit = 0
    for place, cell in expected.items():
        seen = shown.get(place, (None, None, 0))
        matched += matches(seen, cell)
        lit += bool(seen[2])
    return matched / len(expected), lit


def best_frame(shown, renditions):
    """(share matched, cells with dots lit, page) of the frame page the capture shows best."""
    return max(score(shown, expected) + (page,) for page, expected in enumerate(renditions, 1))
