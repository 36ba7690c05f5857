#!/usr/bin/env python3
"""The terminal frontend in a real terminal emulator (tmux, 100 x 40 and 80 x 24).

One scenario a run, so that the test runner can run them side by side,
each with a tmux server of its own. Runs `lattice --terminal --fast` after
two lines of the user's own, waits
for playback, captures the pane with its colours and compares it, cell by
cell, with the finished scene's frame pages from `lattice --headless
--dump-pages`, worked out here in braille cells: each lit pixel a dot, each
cell in the colour of most of its lit pixels. Then
Right and Left, and Esc: exit status 0, `stty -a` the same before and after,
the main screen back with the user's two lines on it, the cursor visible
below them. The other scenarios end the same way through SIGTERM (at 80 x 24), through
SIGQUIT (which ends the program by that signal, once the terminal is back)
and through SIGTERM while the tmux server is stopped, so that nothing reads
the program's output: it must end within 100 ms, and the terminal be back
once tmux reads again. tmux answers the program's questions itself and has
no sixel, so the picture is in cells.

Every wait is for something seen: a picture in the pane, a file written, the
program's writes stopped, the screen put back.

Usage: tmux_end_to_end.py SCENARIO [EMULATOR...] LATTICE_BINARY
SCENARIO: esc, sigterm, sigquit, sigterm-stopped or notice
(an emulator, such as qemu-user with its options, runs a cross-built binary)
"""

import os
import shlex
import signal
import subprocess
import sys
import tempfile
import time

from terminal_picture import Tmux, best_frame, parse_capture, read_pages, rendition

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import fail, wait_until  # noqa: E402


USER_LINES = ["the user's own line", "and another one"]



def bytes_written(pid):
    """What the process has written so far, as the kernel counts it."""
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    return None


def wait_until_writes_stop(pid, limit):
    """Until the process has written nothing for a good many frames: its
    writes wait for a reader."""
    quiet_for = 1.0
    end = time.monotonic() + limit
    last, since = bytes_written(pid), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.05)
        now = bytes_written(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_for:
            return
    fail("the program kept writing to a terminal that nobody reads")


def run_and_end(lattice, directory, pages, ending, columns, rows):
    renditions = [rendition(page, columns, rows) for page in pages]
    # Enough lit cells that a blank or half-drawn pane cannot pass.
    least_lit = min(sum(dots != 0 for _, dots in expected.values()) for expected in renditions) // 2
    tmux = Tmux(directory, ending)
    files = {name: os.path.join(directory, name) for name in ("before", "after", "status", "pid")}
    for path in files.values():
        if os.path.exists(path):
            os.remove(path)
    inner = "echo $$ > %s; COLORTERM=truecolor exec %s --terminal --fast" % (shlex.quote(files["pid"]), shlex.join(lattice))
    # The group's stderr keeps the shell's own word on how the program ended
    # ("Quit") off the screen.
    script = ("stty -a > {before}; printf '%s\\n' {lines}; {{ sh -c {inner}; echo $? > {status}; }} 2>/dev/null; "
              "stty -a > {after}; sleep 600").format(lines=" ".join(shlex.quote(line) for line in USER_LINES),
        before=shlex.quote(files["before"]), after=shlex.quote(files["after"]), status=shlex.quote(files["status"]),
        inner=shlex.quote(inner))
    tmux("new-session", "-d", "-s", "e2e", "-x", str(columns), "-y", str(rows), script)
    try:
        size = tmux("display-message", "-p", "-t", "e2e", "#{pane_width}x#{pane_height}").strip()
        if size != "%dx%d" % (columns, rows):
            fail("pane is %s" % size)

        best = [0.0, 0, 0]

        def playback_shown():
            # A capture can fall into the middle of a redraw: it has to show
            # one frame page in 99.5 % of its cells.
            found = best_frame(parse_capture(tmux.capture("e2e"), columns, rows), renditions)
            best[:] = max(best, list(found))
            return found[0] >= 0.995 and found[1] >= least_lit

        wait_until(playback_shown, 240, lambda: "the playback picture (best match %.3f, %d lit cells, page %d)"
                 % tuple(best))
        print("%s, %dx%d: frame page %d as its rendition in braille in %.1f%% of the cells, %d of them lit"
              % (ending, columns, rows, best[2], 100 * best[0], best[1]))

        tmux("send-keys", "-t", "e2e", "Right", "Right", "Left")
        # A capture can fall into the middle of a redraw: give it a few looks.
        best[:] = [0.0, 0, 0]
        wait_until(playback_shown, 20, lambda: "the playback picture after the arrows (best match %.3f)" % best[0])
        if os.path.exists(files["status"]):
            fail("the arrows ended the program")

        expected_status = "0"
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
                pid = int(f.read())
            number = signal.SIGQUIT if ending == "SIGQUIT" else signal.SIGTERM
            if ending == "SIGQUIT":
                expected_status = str(128 + signal.SIGQUIT)
            server = int(tmux("display-message", "-p", "#{pid}").strip())
            if ending == "SIGTERM, tmux stopped":
                # Nothing reads the pane any more: within a few frames the
                # program's writes have to wait.
                os.kill(server, signal.SIGSTOP)
                wait_until_writes_stop(pid, 30)
            sent = time.monotonic()
            os.kill(pid, number)
            if ending == "SIGTERM, tmux stopped":
                while not os.path.exists(files["status"]) and time.monotonic() < sent + 5:
                    time.sleep(0.002)
                took = time.monotonic() - sent
                os.kill(server, signal.SIGCONT)
                print("%s: ended %.0f ms after the signal" % (ending, 1000 * took))
                if took >= 0.1:
                    fail("%s: took %.0f ms to end" % (ending, 1000 * took))
        wait_until(lambda: os.path.exists(files["after"]) and os.path.getsize(files["after"]) > 0, 30,
                 lambda: "the end of the program")
        # tmux reads what the program wrote last in its own time: the main screen, the cursor shown.
        wait_until(lambda: tmux("display-message", "-p", "-t", "e2e", "#{alternate_on},#{cursor_flag}").strip() == "0,1",
                 10, lambda: "the main screen and the cursor back")
        with open(files["status"]) as f:
            status = f.read().strip()
        if status != expected_status:
            fail("%s: exit status %s" % (ending, status))
        with open(files["before"]) as f, open(files["after"]) as g:
            if f.read() != g.read():
                fail("%s: stty -a differs before and after" % ending)
        # The main screen is back as the user left it: their two lines, the
        # cursor visible on the line below. An Esc pressed just as the
        # program ended reaches the restored terminal, which echoes it as ^[
        # there: that is the terminal's own echo, after our end.
        shown = tmux("display-message", "-p", "-t", "e2e", "#{alternate_on},#{cursor_flag}").strip()
        if shown != "0,1":
            fail("%s: alternate screen, cursor shown: %s, not 0,1" % (ending, shown))
        lines = tmux("capture-pane", "-p", "-t", "e2e").split("\n")
        below = lines[len(USER_LINES)]
        echoed = len(below) // 2 if ending == "Esc" and below == "^[" * (len(below) // 2) else 0
        if lines[:len(USER_LINES)] != USER_LINES or "".join(lines[len(USER_LINES) + (echoed > 0):]).strip():
            fail("%s: the screen is not the user's: %r" % (ending, lines[:4]))
        cursor = tmux("display-message", "-p", "-t", "e2e", "#{cursor_x},#{cursor_y}").strip()
        if cursor != "%d,%d" % (2 * echoed, len(USER_LINES)):
            fail("%s: cursor at %s, not below the user's lines (after %d echoed Esc)" % (ending, cursor, echoed))
        print("%s: exit status %s, terminal settings and the user's screen restored" % (ending, status))
    finally:
        tmux.kill()


def notice(lattice, directory):
    """The start in words, in tmux: until the first mark, words over the
    black picture say what runs, when the marks come and which key plays;
    they go with the first marks. The pane's title is the user's all along
    and after the run (no APC query, no title of ours), and Enter before the
    first marks plays empty pages, which the words then say. At four times
    the pace, the first marks come after about 3 s."""
    tmux = Tmux(directory, "notice")
    status = os.path.join(directory, "notice-status")
    script = "COLORTERM=truecolor %s --terminal --speed 4; echo $? > %s; sleep 600" % (shlex.join(lattice), shlex.quote(status))
    tmux("new-session", "-d", "-s", "notice", "-x", "80", "-y", "24", "sleep 600")
    try:
        tmux("select-pane", "-t", "notice", "-T", "the user's title")
        tmux("respawn-pane", "-k", "-t", "notice", script)

        def pane():
            return tmux("capture-pane", "-p", "-t", "notice")

        def title():
            return tmux("display-message", "-p", "-t", "notice", "#{pane_title}").strip()

        wait_until(lambda: "Drawing the lattice, point by point." in pane(), 20, lambda: "the words at the start")
        shown = pane()
        for words in ("The first marks appear after about 3 s,", "the whole drawing takes about 1 min 12 s.",
                      "Enter plays what is drawn so far."):
            if words not in shown:
                fail("the start's words lack %r: %r" % (words, shown))
        if title() != "the user's title":
            fail("the pane's title during the run: %r" % title())
        # The first marks: lit cells, and the words gone.
        wait_until(lambda: "Drawing" not in pane() and any(
            dots for _, _, dots in parse_capture(tmux.capture("notice"), 80, 24).values()), 30,
                   lambda: "the first marks in place of the words")
        def press_until_ended(key):
            # A frame's poll acts on its key or drops it: press again, at
            # uneven intervals, lest the presses keep step with the frames.
            for press in range(50):
                if os.path.exists(status):
                    break
                tmux("send-keys", "-t", "notice", key)
                time.sleep(0.06 + press * 37 % 100 / 1000)

        # Enter plays what is drawn; Esc ends the playback.
        tmux("send-keys", "-t", "notice", "Enter")
        press_until_ended("Escape")
        wait_until(lambda: os.path.exists(status), 20, lambda: "the end of the first run")

        os.remove(status)
        tmux("respawn-pane", "-k", "-t", "notice", script)
        wait_until(lambda: "Drawing the lattice" in pane(), 20, lambda: "the words at the second start")
        tmux("send-keys", "-t", "notice", "Enter")
        wait_until(lambda: "the six pages are empty, so it stays black." in pane(), 20,
                   lambda: "the words of the empty playback: %r" % pane())
        press_until_ended("Escape")
        wait_until(lambda: os.path.exists(status), 20, lambda: "the end of the empty playback")
        if title() != "the user's title":
            fail("the pane's title after the run: %r" % title())
        print("notice: words at the start and in the empty playback, gone with the first marks; pane title %r "
              "kept" % title())
    finally:
        tmux.kill()


SCENARIOS = {  # ending, columns, rows; None: the start's words
    "esc": ("Esc", 100, 40),
    "sigterm": ("SIGTERM", 80, 24),
    "sigquit": ("SIGQUIT", 100, 40),
    "sigterm-stopped": ("SIGTERM, tmux stopped", 100, 40),
    "notice": None,
}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in SCENARIOS:
        fail("usage: tmux_end_to_end.py {%s} [EMULATOR...] LATTICE_BINARY" % ",".join(SCENARIOS))
    lattice = [*sys.argv[2:-1], os.path.abspath(sys.argv[-1])]
    if SCENARIOS[sys.argv[1]] is None:
        with tempfile.TemporaryDirectory(prefix="lattice-tmux-") as directory:
            notice(lattice, directory)
        print("PASS")
        return
    ending, columns, rows = SCENARIOS[sys.argv[1]]
    with tempfile.TemporaryDirectory(prefix="lattice-tmux-") as directory:
        dump = os.path.join(directory, "pages.bin")
        subprocess.run([*lattice, "--headless", "--dump-pages", dump], check=True)
        pages = read_pages(dump)
        run_and_end(lattice, directory, pages, ending, columns, rows)
    print("PASS")


if __name__ == "__main__":
    main()
