#!/usr/bin/env python3
"""The cells picture as xterm draws it, at 80 x 24 and 160 x 50, in 24-bit,
256 and 16 colours: does it look like the cartoon, sparse points on black?

A frame page is about 91.5 % black, with light-blue and light-red points.
In playback, screenshots of xterm's window (its font antialiased, as a user
sees it) are measured over the picture, the box its lit pixels span:

  black   the share of black pixels, which must be within 12 points of the
          frame page's own;
  true    of the lit pixels, the share that are the terminal's light blue or
          light red at some brightness (an antialiased edge is a darker
          shade of its colour; a mixture such as purple or maroon is not),
          which must be at least 90 %.

Usage: xterm_cells_measures.py COLUMNSxROWS-DEPTH [EMULATOR...] LATTICE_BINARY
DEPTH: truecolor, 256 or 16. Exits 77 (skipped) where xterm, Xvfb, xdotool
or ImageMagick is missing.
"""

import copy
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, report, wait_until  # noqa: E402
from support.pages import dumped_frame_pages  # noqa: E402
from support.xtest import Xserver  # noqa: E402
from xvfb_terminals_end_to_end import Terminal  # noqa: E402

# How each depth is asked for, as the program reads the environment, and
# what xterm shows for the picture's light blue and light red in it: the
# colours themselves (xterm told to take 24-bit colours as they are), the
# nearest of its 256-colour cube, its own bright blue and bright red.
DEPTHS = {
    "truecolor": ([("TERM", "xterm"), ("COLORTERM", "truecolor")], ["-xrm", "*directColor: true"],
                  [(85, 85, 255), (255, 85, 85)]),
    "256": ([("TERM", "xterm-256color"), ("COLORTERM", "")], [], [(95, 95, 255), (255, 95, 95)]),
    "16": ([("TERM", "xterm"), ("COLORTERM", "")], [], [(92, 92, 255), (255, 0, 0)]),
}
SIZES = {"80x24": (80, 24), "160x50": (160, 50)}
SCREEN = "2000x1200x24"  # room for xterm at 160 x 50
# A channel of an antialiased pixel is the colour's times its coverage,
# rounded: a little slack for the rounding.
SLACK = 6
BLACK_SPAN = 0.12
LEAST_TRUE = 0.90


def shade_of(pixel, colours):
    """True when the pixel is one of the colours at some brightness."""
    for colour in colours:
        k = sum(p * c for p, c in zip(pixel, colour)) / sum(c * c for c in colour)
        if all(abs(p - k * c) <= SLACK for p, c in zip(pixel, colour)):
            return True
    return False


def measures(shot, colours):
    """(black share, true share, lit box) of the picture in a screenshot."""
    width, height, pixels = shot
    lit = [i for i, p in enumerate(pixels) if p != (0, 0, 0)]
    xs, ys = [i % width for i in lit], [i // width for i in lit]
    box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
    area = (box[2] - box[0]) * (box[3] - box[1])
    counts = {}
    for i in lit:
        counts[pixels[i]] = counts.get(pixels[i], 0) + 1
    true = sum(n for pixel, n in counts.items() if shade_of(pixel, colours))
    return 1 - len(lit) / area, true / len(lit), box


def page_black(pages):
    return sum(page.count(0) for page in pages) / sum(len(page) for page in pages)


class XtermPlayback:
    """xterm of `columns` x `rows` cells under the X server, the program in it
    in the colour depth named, in the UTF-8 locale, until playback shows."""

    def __init__(self, x, directory, lattice, columns, rows, depth):
        environment, options, _ = DEPTHS[depth]
        # xterm takes UTF-8 (the braille, the title in words) in a UTF-8
        # locale of its own only, whatever the caller's.
        x = copy.copy(x)
        x.env = dict(x.env, LC_ALL="C.UTF-8")
        command = ["xterm", *options, "-geometry", "%dx%d" % (columns, rows), "-fa", "DejaVu Sans Mono", "-fs", "10",
                   "-e"]
        self.term = Terminal(x, directory, lattice, command,
                             environment + [("LANG", "C.UTF-8"), ("LC_ALL", "C.UTF-8")])

        def title():
            return x.run("xdotool", "getwindowname", str(self.term.id)).stdout

        try:
            wait_until(lambda: "playing" in title(), 240, lambda: "playback (title %r)" % title())
        except BaseException:
            self.term.end()
            raise

    def __enter__(self):
        return self.term

    def __exit__(self, *exception):
        self.term.end()


def main():
    name = sys.argv[1]
    size, depth = name.split("-")
    columns, rows = SIZES[size]
    colours = DEPTHS[depth][2]
    lattice = [*sys.argv[2:-1], os.path.abspath(sys.argv[-1])]
    for tool in ("xterm", "Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    pages = dumped_frame_pages(lattice)
    expected_black = page_black(pages)
    with tempfile.TemporaryDirectory(prefix="lattice-xterm-cells-") as directory, Xserver(size=SCREEN) as x, \
            XtermPlayback(x, directory, lattice, columns, rows, depth) as term:
        # Two looks, each at a frame the last did not show: a look may fall
        # amid a frame's cells.
        last = None
        for look in range(2):
            wait_until(lambda: term.screenshot()[2] != last, 30, lambda: "the next frame")
            shot = term.screenshot()
            last = shot[2]
            black, true, box = measures(shot, colours)
            print("%s: picture %dx%d px: black %.1f %% (frame pages %.1f %%), lit pixels light blue or red %.1f %%"
                  % (name, box[2] - box[0], box[3] - box[1], 100 * black, 100 * expected_black, 100 * true))
            check(abs(black - expected_black) <= BLACK_SPAN, "%s: black %.1f %%, not within %d points of %.1f %%" % (
                name, 100 * black, 100 * BLACK_SPAN, 100 * expected_black))
            check(true >= LEAST_TRUE, "%s: only %.1f %% of the lit pixels light blue or light red" % (name, 100 * true))
    sys.exit(report("xterm cells " + name))


if __name__ == "__main__":
    main()
