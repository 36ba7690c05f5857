#!/usr/bin/env python3
"""The terminal frontend in xterm and kitty under Xvfb, one scenario a run.

  sixel   xterm as a VT340 (sixel graphics): in playback the window shows a
          frame page at the largest whole scale that fits, centred, every
          pixel in its palette colour as exactly as sixel's percentages
          state it (85 is 33 %, which xterm shows as 84), black all round;
          Esc ends it with status 0 and no picture left on the screen.
  cells   plain xterm (TERM=xterm, 16 colours, its default white
          background): the cells show the picture with black around it and
          no white anywhere in the window, the border included; SIGTERM ends
          it with status 0 and xterm's own white background back.
  c-locale  as cells with LANG=C: coloured spaces, each cell one colour,
          every pixel one of xterm's 16 colours.
  kitty   kitty on Mesa's software OpenGL, which answers that it has kitty
          graphics: the frame page at the largest whole scale that fits,
          centred, in exactly the palette's colours; Esc ends it with status
          0 and the picture gone.

Usage: xvfb_terminals_end_to_end.py SCENARIO [EMULATOR...] LATTICE_BINARY
Exits 77 (skipped) where the terminal, Xvfb, xdotool or ImageMagick is
missing, or kitty does not start on this machine's OpenGL.
"""

import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import fail, wait_until  # noqa: E402
from support.pages import HEIGHT, PALETTE, WIDTH, dumped_frame_pages  # noqa: E402
from support.xtest import Xserver, screenshot  # noqa: E402

XTERM_COLOURS = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205),
                 (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255),
                 (255, 0, 255), (0, 255, 255), (255, 255, 255)]
COLUMNS, ROWS = 100, 40
# kitty on Mesa's software OpenGL, without the user's settings.
KITTY = ["env", "LIBGL_ALWAYS_SOFTWARE=1", "kitty", "--config", "NONE", "-o", "initial_window_width=800", "-o",
         "initial_window_height=600", "-o", "remember_window_size=no"]




class Terminal:
    """A terminal (xterm, or kitty) running the program once, after a line
    of the user's own."""

    def __init__(self, x, directory, lattice, command, environment):
        self.x = x
        self.files = {name: os.path.join(directory, name) for name in ("pid", "status", "go")}
        # The program starts once the terminal has shown the user's line: a
        # terminal still starting up (kitty on a software rasteriser, under
        # load) may answer the program's questions later than the program
        # waits, and the program would rightly take it for one without
        # graphics.
        os.mkfifo(self.files["go"])
        inner = "echo $$ > %s; exec env %s %s --terminal --fast" % (
            shlex.quote(self.files["pid"]), " ".join("%s=%s" % item for item in environment), shlex.join(lattice))
        script = "printf 'the user line\\n'; read go < %s; sh -c %s; echo $? > %s; exec sleep 600" % (
            shlex.quote(self.files["go"]), shlex.quote(inner), shlex.quote(self.files["status"]))
        self.process = subprocess.Popen([*command, "sh", "-c", script], env=x.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.id = None

        def mapped():
            found = x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)).stdout.split()
            self.id = int(found[0]) if found else None
            return self.id is not None or self.process.poll() is not None

        wait_until(mapped, 60, lambda: "the terminal's window")
        if self.id is None:
            raise TerminalDidNotStart()
        x.run("xdotool", "windowfocus", "--sync", str(self.id))

        def line_shown():
            shot = screenshot(x, self.id)
            return shot is not None and shot[2] != shot[2][:3] * (len(shot[2]) // 3)

        wait_until(line_shown, 60, lambda: "the user's line in the terminal")
        with open(self.files["go"], "w") as go:
            go.write("go\n")

    def screenshot(self):
        shot = screenshot(self.x, self.id)
        if shot is None:
            raise RuntimeError("no screenshot of the terminal's window")
        width, height, data = shot
        return width, height, [tuple(data[i:i + 3]) for i in range(0, 3 * width * height, 3)]

    def status(self):
        if not os.path.exists(self.files["status"]):
            return None
        with open(self.files["status"]) as f:
            text = f.read().strip()
        return text or None

    def pid(self):
        with open(self.files["pid"]) as f:
            return int(f.read())

    def end(self):
        self.process.kill()
        self.process.wait()


class TerminalDidNotStart(Exception):
    pass


def xterm(*options):
    return ["xterm", *options, "-geometry", "%dx%d" % (COLUMNS, ROWS), "-fa", "DejaVu Sans Mono", "-fs", "10", "-e"]


def sixel_colour(rgb):
    """A palette colour through sixel's percentages, as xterm shows it: any
    of the two 8-bit values nearest to p * 255 / 100."""
    percent = [(c * 100 + 127) // 255 for c in rgb]
    return [{p * 255 // 100, (p * 255 + 99) // 100} for p in percent]


def shown_as(pixel, colours):
    return all(channel in allowed for channel, allowed in zip(pixel, colours))


def frame_attribute(page, x, y, scale):
    """The frame at a whole scale N: each page pixel N wide, output row y
    showing the page row under its centre."""
    return page[(2 * y + 1) * HEIGHT // (480 * scale) * WIDTH + x // scale]


def find_frame(shot, pages, colours):
    """(page index, scale, left, top) of a frame page shown pixel for pixel in
    the screenshot, each attribute in one of its `colours`, or a description
    of why none is."""
    width, height, pixels = shot
    lit = [i for i, p in enumerate(pixels) if p != (0, 0, 0)]
    if not lit:
        return "nothing lit"
    first_x = min(i % width for i in lit)
    first_y = min(i // width for i in lit)
    last_x = max(i % width for i in lit)
    last_y = max(i // width for i in lit)
    for scale in range(1, 6):
        for index, page in enumerate(pages):
            lit_columns = [x for x in range(WIDTH) if any(page[y * WIDTH + x] for y in range(HEIGHT))]
            lit_rows = [y for y in range(240 * scale) if any(frame_attribute(page, x, y, scale)
                                                             for x in range(0, 320 * scale, scale))]
            left = first_x - lit_columns[0] * scale
            top = first_y - lit_rows[0]
            if left < 0 or top < 0 or left + 320 * scale > width or top + 240 * scale > height:
                continue
            if last_x - left >= 320 * scale or last_y - top >= 240 * scale:
                continue
            good = True
            for y in range(0, 240 * scale):
                row = (top + y) * width + left
                for x in range(0, 320 * scale):
                    if not shown_as(pixels[row + x], colours[frame_attribute(page, x, y, scale)]):
                        good = False
                        break
                if not good:
                    break
            if good:
                return index, scale, left, top
    return "no frame page at any scale matches (lit from %d,%d to %d,%d)" % (first_x, first_y, last_x, last_y)


def press_until_it_ends(x, term, key):
    # Esc acts when a frame's first poll reads it: press until it does.
    for press in range(60):
        x.run("xdotool", "key", key)
        if term.status() is not None:
            return
        time.sleep(0.05 + press * 37 % 100 / 1000)


def graphics(x, lattice, pages, directory, kind):
    if kind == "sixel":
        term = Terminal(x, directory, lattice, xterm("-ti", "vt340"), [])
        colours = [sixel_colour(c) for c in PALETTE]
        # xterm keeps a border of 2 pixels around its text area; a sixel
        # image keeps off the last row, lest it scroll the screen.
        border, spared, slack = 2, 1, 1
    else:
        term = Terminal(x, directory, lattice, KITTY, [])
        colours = [[{c} for c in rgb] for rgb in PALETTE]
        # kitty spreads what is left of the window after whole cells about
        # its edges, and uses every row.
        border, spared, slack = 0, 0, 24
    try:
        found = [None]

        def shows_a_frame():
            found[0] = find_frame(term.screenshot(), pages, colours)
            return isinstance(found[0], tuple)

        wait_until(shows_a_frame, 120, lambda: "a frame page in %s: %s" % (kind, found[0]))
        index, scale, left, top = found[0]
        width, height, pixels = term.screenshot()
        area_width, area_height = width - 2 * border, height - 2 * border
        cell_height = area_height // ROWS if spared else 0
        right = area_width - (left - border) - 320 * scale
        bottom = area_height - (top - border) - 240 * scale
        print("%s: frame page %d at scale %d, %d,%d in a %dx%d window" % (kind, index + 1, scale, left, top, width,
                                                                        height))
        if abs(right - (left - border)) > slack:
            fail("not centred across: %d pixels left, %d right" % (left - border, right))
        if abs(bottom - (top - border)) > slack:
            fail("not centred down: %d pixels above, %d below" % (top - border, bottom))
        if 320 * (scale + 1) <= area_width and 240 * (scale + 1) <= area_height - cell_height:
            fail("scale %d is not the largest that fits" % scale)
        outside = sum(1 for i, p in enumerate(pixels) if p != (0, 0, 0) and not (
            left <= i % width < left + 320 * scale and top <= i // width < top + 240 * scale))
        if outside:
            fail("%d pixels outside the picture are not black" % outside)
        press_until_it_ends(x, term, "Escape")
        wait_until(lambda: term.status() is not None, 30, lambda: "the end after Esc")
        if term.status() != "0":
            fail("Esc: exit status %s" % term.status())
        picture_colours = {(255, 84, 84), (84, 84, 255), (255, 85, 85), (85, 85, 255)}
        wait_until(lambda: not any(p in picture_colours for p in term.screenshot()[2]), 10,
                 lambda: "the picture to leave the screen")
        print("%s: Esc gave status 0 and took the picture away" % kind)
    finally:
        term.end()


def cells(x, lattice, pages, directory, environment=()):
    term = Terminal(x, directory, lattice, xterm(), [("TERM", "xterm"), *environment])
    try:
        seen = [0, 0]

        def picture_shown():
            width, height, pixels = term.screenshot()
            white = sum(1 for p in pixels if p == (255, 255, 255))
            lit = sum(1 for p in pixels if p != (0, 0, 0)) - white
            seen[:] = [lit, white]
            return lit > width * height // 50

        wait_until(picture_shown, 120, lambda: "the picture in cells (%d pixels lit, %d white)" % tuple(seen))
        # A few looks across playback, each at a frame the last look did not see.
        last = None
        for look in range(5):
            wait_until(lambda: term.screenshot()[2] != last, 30, lambda: "the next frame")
            width, height, pixels = term.screenshot()
            last = pixels
            strangers = {p for p in pixels if p not in XTERM_COLOURS}
            white = sum(1 for p in pixels if p == (255, 255, 255))
            if white:
                fail("%d white pixels in the window" % white)
            # Braille dots are drawn with smoothed edges; spaces have none.
            if strangers and environment:
                fail("colours that are none of xterm's: %s" % sorted(strangers)[:5])
            if environment:
                # Spaces only: every cell inside the border of 2 pixels is one colour.
                cell_width, cell_height = (width - 4) // COLUMNS, (height - 4) // ROWS
                for row in range(ROWS):
                    for column in range(COLUMNS):
                        block = {pixels[(2 + row * cell_height + dy) * width + 2 + column * cell_width + dx]
                                 for dy in range(cell_height) for dx in range(cell_width)}
                        if len(block) != 1:
                            fail("cell %d,%d shows %d colours: a character, not a space" % (column, row, len(block)))
        print("cells%s: no white%s" % (" (LANG=C)" if environment else "",
                                       ", only xterm's colours, each cell one colour" if environment else ""))
        os.kill(term.pid(), signal.SIGTERM)
        wait_until(lambda: term.status() is not None, 30, lambda: "the end after SIGTERM")
        if term.status() != "0":
            fail("SIGTERM: exit status %s" % term.status())
        # The user's screen, on xterm's own white background again.
        wait_until(lambda: sum(1 for p in term.screenshot()[2] if p == (255, 255, 255)) > 0.9 * width * height, 10,
                 lambda: "xterm's white background after the end")
        print("cells: SIGTERM gave status 0, xterm's background is back")
    finally:
        term.end()


def main():
    scenario = sys.argv[1]
    lattice = [*sys.argv[2:-1], os.path.abspath(sys.argv[-1])]
    for tool in ("kitty" if scenario == "kitty" else "xterm", "Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print("SKIP: %s is not installed" % tool)
            sys.exit(77)
    with tempfile.TemporaryDirectory(prefix="lattice-terminal-") as directory:
        pages = dumped_frame_pages(lattice)
        x = Xserver()
        try:
            if scenario in ("sixel", "kitty"):
                graphics(x, lattice, pages, directory, scenario)
            elif scenario == "cells":
                cells(x, lattice, pages, directory)
            elif scenario == "c-locale":
                cells(x, lattice, pages, directory, [("LANG", "C"), ("LC_ALL", "C")])
            else:
                fail("no scenario " + scenario)
        except TerminalDidNotStart:
            print("SKIP: %s did not start (no OpenGL it can use?)" % scenario)
            sys.exit(77)
        finally:
            x.stop()
    print("PASS")


if __name__ == "__main__":
    main()
