#!/usr/bin/env python3
"""The terminal frontend in a real terminal emulator (tmux, 100 x 40).

Runs `lattice --terminal --fast`, waits for playback, captures the pane with
its colours and compares every half cell with the finished scene's frame
pages from `lattice --headless --dump-pages`, scaled down the same way.
Then Right and Left, and Esc: exit status 0, `stty -a` the same before and
after, the screen blank with the cursor at the top left. Then the same
ending through SIGTERM.

Usage: tmux_end_to_end.py [EMULATOR...] LATTICE_BINARY
(an emulator, such as qemu-user with its options, runs a cross-built binary)
"""

import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time

COLUMNS, ROWS = 100, 40
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
LIGHT_BLUE, LIGHT_RED, BLACK = PALETTE[9], PALETTE[12], PALETTE[0]
WIDTH, HEIGHT = 320, 200


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


class Tmux:
    """A tmux server of our own, on its own socket, so that nothing else is touched."""

    def __init__(self, directory, name):
        self.socket = os.path.join(directory, "tmux-%s.sock" % name)

    def __call__(self, *arguments, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, *arguments], capture_output=True, text=True,
                                env={k: v for k, v in os.environ.items() if k != "TMUX"})
        if check and result.returncode != 0:
            fail("tmux %s: %s" % (" ".join(arguments), result.stderr.strip()))
        return result.stdout

    def kill(self):
        self("kill-server", check=False)


def expected_half_cells(pages):
    """Half cell (x, y) -> the set of colours the frame pages give it.

    The picture is the widest 4:3 one that fits, two pixel rows per cell,
    centred; a half cell shows the colour most of its lit pixels have (the
    higher attribute on a tie), black when none is lit."""
    width = min(COLUMNS, 2 * ROWS * 4 // 3)
    height = (3 * width + 2) // 4
    left, top = (COLUMNS - width) // 2, (ROWS - (height + 1) // 2) // 2

    def span(i, parts, pixels):
        start = i * pixels // parts
        return start, max(start + 1, (i + 1) * pixels // parts)

    expected = {}
    for y in range(height):
        r0, r1 = span(y, height, HEIGHT)
        for x in range(width):
            c0, c1 = span(x, width, WIDTH)
            colours = set()
            for page in pages:
                counts = [0] * 16
                for row in range(r0, r1):
                    for attribute in page[row * WIDTH + c0:row * WIDTH + c1]:
                        counts[attribute] += 1
                best = 0
                for attribute in range(1, 16):
                    if counts[attribute] and (best == 0 or counts[attribute] >= counts[best]):
                        best = attribute
                colours.add(PALETTE[best])
            expected[(left + x, 2 * top + y)] = colours
    return expected


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_capture(text):
    """capture-pane -e output -> {(column, half row): (r, g, b) or None for the default}."""
    shown = {}
    fg = bg = None
    for row, line in enumerate(text.split("\n")[:ROWS]):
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
        # capture-pane trims trailing spaces, but not the colour change before them.
        for rest in range(column, COLUMNS):
            shown[(rest, 2 * row)] = shown[(rest, 2 * row + 1)] = bg
    return shown


def score(shown, expected):
    """Fraction of the picture's half cells showing a colour of some frame, and the lit counts."""
    matched = blue = red = 0
    for place, colours in expected.items():
        colour = shown.get(place) or BLACK  # trimmed or default cells are black
        matched += colour in colours
        blue += colour == LIGHT_BLUE
        red += colour == LIGHT_RED
    return matched / len(expected), blue, red


def wait_for(predicate, limit, what):
    """Polls until predicate() holds; `what` says, when it never does, what was awaited."""
    end = time.time() + limit
    while time.time() < end:
        if predicate():
            return
        time.sleep(0.2)
    fail("timed out waiting for " + what())


def run_and_end(lattice, directory, expected, ending):
    tmux = Tmux(directory, ending)
    files = {name: os.path.join(directory, name) for name in ("before", "after", "status", "pid")}
    for path in files.values():
        if os.path.exists(path):
            os.remove(path)
    inner = "echo $$ > %s; COLORTERM=truecolor exec %s --terminal --fast" % (shlex.quote(files["pid"]), shlex.join(lattice))
    script = "stty -a > {before}; sh -c {inner}; echo $? > {status}; stty -a > {after}; sleep 600".format(
        before=shlex.quote(files["before"]), after=shlex.quote(files["after"]), status=shlex.quote(files["status"]),
        inner=shlex.quote(inner))
    tmux("new-session", "-d", "-s", "e2e", "-x", str(COLUMNS), "-y", str(ROWS), script)
    try:
        size = tmux("display-message", "-p", "-t", "e2e", "#{pane_width}x#{pane_height}").strip()
        if size != "%dx%d" % (COLUMNS, ROWS):
            fail("pane is %s" % size)

        best = [0.0, 0, 0]

        def playback_shown():
            fraction, blue, red = score(parse_capture(tmux("capture-pane", "-e", "-p", "-t", "e2e")), expected)
            best[:] = max(best, [fraction, blue, red])
            return fraction >= 0.995 and blue > 300 and red > 300

        wait_for(playback_shown, 240,
                 lambda: "the playback picture (best match %.3f, %d light blue, %d light red)" % tuple(best))
        print("%s: picture matches the frame pages in %.1f%% of half cells (%d light blue, %d light red)"
              % (ending, 100 * best[0], best[1], best[2]))

        for key in ("Right", "Right", "Left"):
            tmux("send-keys", "-t", "e2e", key)
            time.sleep(0.3)
        if os.path.exists(files["status"]):
            fail("the arrows ended the program")
        # A capture can fall into the middle of a redraw: give it a few looks.
        best[:] = [0.0, 0, 0]
        wait_for(playback_shown, 20, lambda: "the playback picture after the arrows (best match %.3f)" % best[0])

        if ending == "Esc":
            # Esc acts when a frame's first poll reads it; press until it does,
            # at uneven intervals, lest the presses keep step with the frames.
            for press in range(50):
                tmux("send-keys", "-t", "e2e", "Escape")
                time.sleep(0.06 + press * 37 % 100 / 1000)
                if os.path.exists(files["status"]):
                    break
        else:
            with open(files["pid"]) as f:
                os.kill(int(f.read()), signal.SIGTERM)
        wait_for(lambda: os.path.exists(files["after"]) and os.path.getsize(files["after"]) > 0, 30,
                 lambda: "the end of the program")
        time.sleep(0.2)
        with open(files["status"]) as f:
            status = f.read().strip()
        if status != "0":
            fail("%s: exit status %s" % (ending, status))
        with open(files["before"]) as f, open(files["after"]) as g:
            if f.read() != g.read():
                fail("%s: stty -a differs before and after" % ending)
        # An Esc pressed just as the program ended reaches the restored
        # terminal, which echoes it as ^[ at the top left: that is the
        # terminal's own echo, after our end.
        screen = tmux("capture-pane", "-p", "-t", "e2e")
        first_line = screen.split("\n", 1)[0]
        echoed = len(first_line) // 2 if ending == "Esc" and first_line == "^[" * (len(first_line) // 2) else 0
        if screen.replace("^[", "", echoed).strip():
            fail("%s: the screen is not blank: %r" % (ending, screen[:200]))
        cursor = tmux("display-message", "-p", "-t", "e2e", "#{cursor_x},#{cursor_y}").strip()
        if cursor != "%d,0" % (2 * echoed):
            fail("%s: cursor at %s, not the top left (after %d echoed Esc)" % (ending, cursor, echoed))
        print("%s: exit status 0, terminal settings and screen restored" % ending)
    finally:
        tmux.kill()


def main():
    lattice = [*sys.argv[1:-1], os.path.abspath(sys.argv[-1])]
    with tempfile.TemporaryDirectory(prefix="lattice-tmux-") as directory:
        dump = os.path.join(directory, "pages.bin")
        subprocess.run([*lattice, "--headless", "--dump-pages", dump], check=True)
        with open(dump, "rb") as f:
            data = f.read()
        pages = [data[n * 64000:(n + 1) * 64000] for n in range(1, 7)]
        expected = expected_half_cells(pages)
        run_and_end(lattice, directory, expected, "Esc")
        run_and_end(lattice, directory, expected, "SIGTERM")
    print("PASS")


if __name__ == "__main__":
    main()
