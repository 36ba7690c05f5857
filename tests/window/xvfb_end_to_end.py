#!/usr/bin/env python3
"""The window under a real X server (Xvfb) with real key events (xdotool).

Usage: xvfb_end_to_end.py SCENARIO [EMULATOR...] LATTICE_BINARY
(an emulator, such as qemu-user with its options, runs a cross-built binary)

Every picture is checked against the frame pages of a headless run of the
same program (--headless --dump-pages), scaled here as the window scales
them, pixel for pixel. The pictures are checked on each way the window can
draw: the default (X pixmaps under Xvfb, where OpenGL is a software
rasteriser), SDL_RENDER_DRIVER=software (the window's surface) and
SDL_RENDER_DRIVER=opengl (textures, Mesa's llvmpipe here: the code path of a
GPU). The endings: keys, closing the window, the signals (SIGINT, SIGTERM
and SIGHUP end it with status 0, others by the signal), signals ignored as
nohup and trap '' leave them, the X server going away, and the terminal the
program was started from, in tmux, which must show the user's own lines
again at the end. Exits 77 (skipped) only when Xvfb, xdotool, ImageMagick's
import or tmux is not installed.
"""

import ctypes
import ctypes.util
import glob
import hashlib
import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, wait_for  # noqa: E402
from support.xtest import (PALETTE, XClient, Xserver, bars_black, emulated, ended_within, finish, frame_pages,  # noqa: E402
                           page_read, picture_box, run_scenario, screenshot, shown_page)


class Window:
    """One run of lattice in a window."""

    def __init__(self, x, lattice, *options, prefix=()):
        """`prefix` runs the program through another command (nohup, a shell), which execs it."""
        self.x = x
        self.speed = float(options[options.index("--speed") + 1]) if "--speed" in options else 1.0
        self.process = subprocess.Popen([*prefix, *lattice, "--window", *options], env=x.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.id = wait_for(lambda: self.process.poll() is not None or self.find(), 30)
        if self.id is True or self.id is None:
            raise RuntimeError("no window appeared: " + finish(self.process))
        x.run("xdotool", "windowfocus", "--sync", str(self.id))

    def find(self):
        """The id of the program's visible window, or None."""
        found = self.x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^lattice")
        ids = found.stdout.split()
        return int(ids[0]) if ids else None

    def title(self):
        return self.x.run("xdotool", "getwindowname", str(self.id)).stdout.strip()

    def speed_shown(self):
        """The playback's speed in the title ("lattice-cartoon \u2014 playing,
        speed \u00d71/4", or in ASCII as WM_NAME has it), or None before
        playback."""
        found = re.fullmatch("lattice-cartoon (?:\u2014|-) playing, speed (?:\u00d7|x)(1/)?([0-9.]+)", self.title())
        if not found:
            return None
        return 1 / float(found[2]) if found[1] else float(found[2])

    def frame_delay(self):
        """The wait passes of a frame, worked back from the speed shown: a
        frame is a page copy of 69 passes and the wait, 23 passes at the
        normal pace's start."""
        shown = self.speed_shown()
        if shown is None:
            return None
        return round(92 / (shown / self.speed) - 69)

    def wait_for_playback(self, timeout=60):
        return wait_for(lambda: self.frame_delay() is not None, timeout)

    def key(self, *names, delay_ms=12):
        self.x.run("xdotool", "key", "--delay", str(delay_ms), *names)

    def screenshot(self):
        return screenshot(self.x, self.id)

    def resize(self, width, height):
        self.x.run("xdotool", "windowsize", "--sync", str(self.id), str(width), str(height))

    def alive(self):
        return self.process.poll() is None

    def resident_kb(self, field="VmRSS"):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return None

    def frame_seconds(self):
        """About how long a playback frame lasts at the frame delay shown:
        6.5 s at frameDelay 23552, at the pace's speed."""
        return 6.5 * (self.frame_delay() or 23) / 23552 / self.speed

    def slow_down(self, until=23 * 1024, timeout=90):
        """Left arrows until frameDelay is `until` or more (23552: a frame
        lasts 6.5 s, long enough for pictures of a still window), a
        doubling at a time, each seen in the title before the next."""
        deadline = time.monotonic() + timeout
        # The title's speed has three figures: the passes worked back from
        # it are within a per cent.
        while (self.frame_delay() or 0) < until * 0.99 and time.monotonic() < deadline:
            self.key_takes_effect("Left", attempts=1)
        return (self.frame_delay() or 0) >= until * 0.99

    def key_takes_effect(self, key, attempts=20):
        """Presses the key (Left, Right) until the frame delay in the title
        changes, waiting for it about two frames and a second after each
        press. A frame polls the keys twice, and only the first poll acts:
        a press in the frame's wait falls to the second and is lost by
        design. So the key goes twice, and queued presses reach the two
        polls in turn: one of them acts, once."""
        delay = self.frame_delay()
        for _ in range(attempts):
            self.key(key, key)
            if wait_for(lambda: self.frame_delay() != delay, 1 + 2 * self.frame_seconds()):
                return True
        return False

    def window_gone(self):
        return not self.x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                              "^lattice").stdout.split()

    def wait_exit(self, timeout):
        return ended_within(self.process, timeout)

    def end(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


# The window's pictures at two sizes, by frame page: what the sharp scaling
# shows, bars included (the RGB bytes of a screenshot, hashed).
SHA256_OF_PAGES = {
    (960, 720): ["6ca0a597a8a746a9bd2b304447363a954e5bf99a92e47c63eb5026b553c5351d",
                 "a59cf4565c7caa3a6379ff9bc0ee16a8aa6bcfbdeab0157115b9f33bc317aad3",
                 "cc7c733ce77485e2e121518f9b100c6dd1a080a54a3fbfeae903a7ce73e3f58e",
                 "61f482dbcff7b1b43fc127d934419559bfd7c8383cadafdab4a92bf155855110",
                 "56cbc3898a807a8c9142774b60107e1192bc23d29372e15ce4914c938a990e7e",
                 "31ab8f43d10c145d44a26e02004a76e55384edd3b57e8b2e216fd8c4d7c1a859"],
    (1100, 600): ["27a8398f5dcf0854bee260b35e50feb2a0f70e5acc7d4dd93663cf13abcbca6e",
                  "b2262df66f285c41f592d4b84936a773ad4d35883d6a511cfb3f0edbc4b83976",
                  "85eb717962773d3c752a17c8187dd6d709fc388fb29143f83cf34faf6366b507",
                  "3cf551a283a848a10a9bfb61c79cc77e3dcaff6b1e2c1b885cdbfe3fcddf9cab",
                  "1649a12fcd6d68474f68348b552bc97ad15f92cbf473161b700136c0de345306",
                  "f4214d2d94ae8c3270917782b60c2da10442707780ddb4edb92e5de1cfc5eeb7"],
}


def hashed_page(shot):
    """The frame page (1 to 6) whose known picture the screenshot is, or
    None (and None at a size without known pictures)."""
    known = SHA256_OF_PAGES.get(shot[:2])
    digest = hashlib.sha256(shot[2]).hexdigest()
    return known.index(digest) + 1 if known and digest in known else None


def axis_taps(output, source):
    """For each output pixel along an axis: the source pixel its centre
    falls in, the neighbour on the nearer side (the only other one it may be
    blended with), and whether it lies on the edge of its source pixel's
    block (the only place a blend may be)."""
    own = [min(int((o + 0.5) * source / output), source - 1) for o in range(output)]
    taps = []
    for o in range(output):
        centre = (o + 0.5) * source / output
        near = min(max(own[o] + (1 if centre - own[o] >= 0.5 else -1), 0), source - 1)
        edge = (o > 0 and own[o - 1] != own[o]) or (o + 1 < output and own[o + 1] != own[o])
        taps.append((own[o], near, edge))
    return taps


def scaled_into(shot, page, box, blended_rows=True):
    """True when the screenshot shows the page scaled into the box, black
    around it: every pixel within a source pixel's block is its colour, and
    only a pixel on the edge of a block may be a blend, channel by channel
    between its colour and its nearer neighbours'. With `blended_rows`
    false, every source row is whole output rows, none blended."""
    width, height, pixels = shot
    left, top, w, h = box
    if w <= 0 or h <= 0 or left + w > width or top + h > height or not bars_black(shot, box):
        return False
    columns, rows = axis_taps(w, 320), axis_taps(h, 200)
    for y, (row, near_row, row_edge) in enumerate(rows):
        line = 3 * ((top + y) * width + left)
        ys = (row, near_row) if row_edge and blended_rows else (row,)
        for x, (column, near_column, column_edge) in enumerate(columns):
            at = line + 3 * x
            pixel = pixels[at:at + 3]
            colour = PALETTE[page[row * 320 + column]]
            if pixel == bytes(colour):
                continue
            if not column_edge and len(ys) == 1:
                return False
            xs = (column, near_column) if column_edge else (column,)
            around = [PALETTE[page[r * 320 + c]] for r in ys for c in xs]
            if any(not min(a[i] for a in around) <= pixel[i] <= max(a[i] for a in around) for i in range(3)):
                return False
    return True


def integer_box(shot, page):
    """The box of --scaling integer: the 4:3 picture, centred, each source
    row the same whole number of output rows, as many as fit (the picture
    never beyond 3200x2400); None when the screenshot does not show the
    page so."""
    width, height = shot[:2]
    fitting = [m for m in range(1, 13) if 200 * m <= min(height, 2400) and 800 * m // 3 <= min(width, 3200)]
    if not fitting:
        return None
    h = 200 * max(fitting)
    w = h * 4 // 3
    box = ((width - w) // 2, (height - h) // 2, w, h)
    return box if scaled_into(shot, page, box, blended_rows=False) else None


def shows_exactly(shot, page, scaling="sharp"):
    """The screenshot shows the page as the scaling promises: sharp, in the
    largest centred 4:3 box; stretch, over the whole window; integer, in
    whole rows a pixel, centred."""
    width, height = shot[:2]
    if scaling == "integer":
        return integer_box(shot, page) is not None
    box = (0, 0, width, height) if scaling == "stretch" else picture_box(width, height)
    return scaled_into(shot, page, box)


def exact_page(window, pages, scaling="sharp", size=None, timeout=30):
    """The frame page (1 to 6) that a screenshot shows exactly, scaled as
    the window scales it (at the given size), or None. A picture caught
    while the window is being drawn may mix two frames, or come before a
    resize has been drawn: screenshots are taken until one shows a page."""
    def look():
        shot = window.screenshot()
        if shot is None or (size and shot[:2] != size):
            return None
        return next((n for n in range(1, 7) if shows_exactly(shot, pages[n], scaling)), None)
    return wait_for(look, timeout)


def pages_seen(window, pages, distinct, timeout=30):
    """Screenshots until `distinct` different frame pages have been seen
    (a half-drawn frame shows none): the pages seen in turn."""
    seen = []
    wait_for(lambda: seen.append(shown_page(window.screenshot(), pages)) or len(set(seen) - {None}) >= distinct,
             timeout, pause=0.037)
    return seen


def end_with_key(window, key, attempts=20):
    """Presses the key until the program ends: a press that falls to the
    other poll of the frame is lost by design."""
    for _ in range(attempts):
        window.key(key)
        status = window.wait_exit(0.5)
        if status is not None:
            return status
    return None


def no_display(lattice):
    """No display: a one-line error naming the alternatives, status 2.
    Nothing in the environment names a display, and standard output is no
    terminal: no window that runs unseen (SDL's offscreen driver), no
    terminal picture, one line and status 2."""
    with Xserver() as x:
        nowhere = subprocess.run([*lattice, "--window"], env=dict(x.env, DISPLAY=":65000"), capture_output=True,
                                 text=True, timeout=30)
        check(nowhere.returncode == 2, f"no display: status {nowhere.returncode}")
        check("--headless" in nowhere.stderr and "--terminal" in nowhere.stderr and nowhere.stderr.count("\n") == 1,
              f"no display: message {nowhere.stderr!r}")
        bare = {k: v for k, v in x.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        unseen = subprocess.run(lattice, env=bare, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=30)
        check(unseen.returncode == 2 and unseen.stderr.count("\n") == 1 and "--terminal" in unseen.stderr,
              f"no display named: status {unseen.returncode}, message {unseen.stderr!r}")


def playback(lattice):
    """Playback shows the frame pages in turn; Esc ends it, and Enter does
    too."""
    pages = frame_pages(lattice)
    with Xserver() as x:
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        check(window.frame_delay() == 23, f"title {window.title()!r}")
        shown = pages_seen(window, pages, 4)
        print("frame pages on screen:", shown, flush=True)
        check(len(set(shown) - {None}) >= 4, f"the screenshots do not show the pages changing: {shown}")
        check(end_with_key(window, "Escape") == 0, "Esc did not end playback with status 0")
        check(window.window_gone(), "window still there after Esc")
        window.end()

        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        check(end_with_key(window, "Return") == 0, "Enter did not end playback with status 0")
        check(window.window_gone(), "window still there after Enter")
        window.end()


def resized(lattice):
    """A resized window keeps the picture at 4:3, in black bars."""
    pages = frame_pages(lattice)
    with Xserver() as x:
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        window.resize(1100, 600)
        shot = wait_for(lambda: (lambda s: s if s and s[:2] == (1100, 600) and shown_page(s, pages) else None)(
            window.screenshot()), 30)
        check(shot is not None, f"resized window shows no frame page at 4:3 in 1100x600: {window.screenshot()[:2]}")
        window.end()


def broken_opengl(lattice):
    """OpenGL that cannot load its driver (Mesa says so on standard error):
    the window is drawn another way, and shows the playback."""
    pages = frame_pages(lattice)
    with Xserver() as x:
        x.env["LIBGL_DRIVERS_PATH"] = os.path.join(os.sep, "nonexistent")
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "broken OpenGL: playback did not start")
        shown = pages_seen(window, pages, 2)
        check(len(set(shown) - {None}) >= 2, f"broken OpenGL: the window does not show the playback: {shown}")
        check(end_with_key(window, "Escape") == 0, "broken OpenGL: Esc did not end it with status 0")
        window.end()


def close(lattice):
    """Closing the window in the middle of a long wait ends it at once."""
    with Xserver() as x, XClient(x.display) as client:
        window = Window(x, lattice, "--fast", "--speed", "0.1")
        check(window.wait_for_playback(), "playback did not start")
        window.slow_down(until=23 * 64)
        delay = window.frame_delay() or 0
        check(delay >= 23 * 64 * 0.99, f"left arrows did not slow playback: frameDelay {delay}")
        # The title changes as the frame of 1472 passes or more (4 seconds
        # at this speed) begins: the close comes inside its wait.
        closed = time.monotonic()
        client.send_delete_window(window.id)
        status = window.wait_exit(10)
        took = time.monotonic() - closed
        errors = finish(window.process)
        print(f"closed at frameDelay {delay}: ended after {took:.3f} s", flush=True)
        check(status == 0 and took < 1.0 and not errors,
              f"window close: status {status} after {took:.3f} s, standard error {errors!r}")


def flood(lattice):
    """A thousand keys other than Enter and Esc change nothing for good."""
    pages = frame_pages(lattice)
    with Xserver() as x:
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        keys = ["a", "Right", "space", "F1", "ctrl+c", "shift+k", "Home", "9", "Tab", "ctrl+Pause"] * 100
        for start in range(0, len(keys), 100):
            window.key(*keys[start:start + 100], delay_ms=1)
        # The pages go on changing: the program has read the keys sent
        # before the screenshots and goes on.
        shown = pages_seen(window, pages, 3)
        check(window.alive(), "the flood of keys ended the program")
        check(len(set(shown) - {None}) >= 3, f"after the flood the window shows no playback: {shown}")
        delay = window.frame_delay()
        check(delay is not None and delay <= 23, f"after the flood: title {window.title()!r}")
        check(end_with_key(window, "Escape") == 0, "Esc after the flood did not end it with status 0")
        window.end()


def signals(lattice):
    """SIGTERM, SIGINT and SIGHUP end it cleanly, with status 0; every other
    signal that ends a process ends it cleanly too, by that signal. A
    signal ignored when the program starts stays ignored."""
    with Xserver() as x:
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM):
            window = Window(x, lattice, "--fast")
            check(window.wait_for_playback(), "playback did not start")
            window.process.send_signal(number)
            status = window.wait_exit(10)
            expected = 0 if number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP) else -number
            check(status == expected, f"{signal.Signals(number).name}: status {status}, not {expected}")
            check(window.window_gone(), f"window still there after {signal.Signals(number).name}")
            window.end()

        for prefix, number in ((["nohup"], signal.SIGHUP),
                               (["sh", "-c", "trap '' INT; exec \"$@\"", "sh"], signal.SIGINT)):
            window = Window(x, lattice, "--fast", prefix=prefix)
            check(window.wait_for_playback(), "playback did not start")
            window.process.send_signal(number)
            # The signal has been taken once a key sent after it is.
            check(end_with_key(window, "Escape") == 0, f"{' '.join(prefix[:2])}: Esc did not end it with status 0")
            check(window.process.returncode == 0,
                  f"{' '.join(prefix[:2])}: ended by {signal.Signals(number).name}")
            window.end()


USER_LINES = ["the user's own line", "and another one"]


def users_terminal(lattice):
    """The terminal the window was started from, in tmux: the text screen
    ("1", cleared, and blank at the end) is its alternate screen, so the
    user's own lines are there again when the program has ended."""
    with Xserver() as x, tempfile.TemporaryDirectory() as scratch:
        socket, pid_file, status_file = (os.path.join(scratch, name) for name in ("tmux.sock", "pid", "status"))
        env = {k: v for k, v in x.env.items() if k != "TMUX"}

        def tmux(*arguments):
            return subprocess.run(["tmux", "-S", socket, *arguments], env=env, capture_output=True, text=True,
                                  timeout=30).stdout.strip()

        def read(path):
            try:
                with open(path) as f:
                    return f.read().strip() or None
            except OSError:
                return None

        # The pid goes to a file of its own first and is renamed: a file
        # there holds the whole pid.
        inner = "echo $$ > %s.new && mv %s.new %s; exec %s --window --fast" % (
            shlex.quote(pid_file), shlex.quote(pid_file), shlex.quote(pid_file), shlex.join(lattice))
        script = "printf '%%s\\n' %s; { sh -c %s; echo $? > %s.new && mv %s.new %s; } 2>/dev/null; sleep 600" % (
            " ".join(shlex.quote(line) for line in USER_LINES), shlex.quote(inner), shlex.quote(status_file),
            shlex.quote(status_file), shlex.quote(status_file))
        tmux("new-session", "-d", "-s", "window", "-x", "80", "-y", "24", script)
        try:
            pid = wait_for(lambda: read(pid_file), 30)
            found = pid and wait_for(lambda: x.run("xdotool", "search", "--onlyvisible", "--pid", pid, "--name",
                                                   "^lattice").stdout.split(), 30)
            if not check(found, f"tmux: no window appeared (pid {pid})"):
                return
            # The text screen opens as the program starts, once the window is up.
            shown = wait_for(lambda: tmux("display-message", "-p", "-t", "window", "#{alternate_on}") == "1", 30)
            check(shown, "tmux: the text screen is not the alternate screen while the window runs")
            os.kill(int(pid), signal.SIGTERM)
            status = wait_for(lambda: read(status_file), 30)
            check(status == "0", f"tmux: SIGTERM gave status {status}")
            # The shell writes the status once the program has ended and put the screen back.
            shown = tmux("display-message", "-p", "-t", "window", "#{alternate_on},#{cursor_x},#{cursor_y}")
            lines = tmux("capture-pane", "-p", "-t", "window").split("\n")
            check(shown == "0,0,%d" % len(USER_LINES) and lines == USER_LINES,
                  f"tmux: after the window, the terminal shows {lines!r} (alternate screen, cursor: {shown})")
        finally:
            subprocess.run(["tmux", "-S", socket, "kill-server"], env=env, capture_output=True)


def strokes_drawn(window):
    """A screenshot of the build-up with strokes on it, and the page it
    shows: or None."""
    shot = window.screenshot()
    if shot is None:
        return None
    page = page_read(shot)
    return (shot, page) if page and any(page) and set(page) <= {0, 9, 12} else None


def words_shown(window):
    """The page a screenshot shows when it is words alone, in light grey
    (colour 7) on black, or None."""
    shot = window.screenshot()
    page = page_read(shot) if shot else None
    return page if page and set(page) == {0, 7} else None


def notice(lattice):
    """While the picture is still black, words stand in it (what runs, when
    the first marks come, the key that plays); the first marks take their
    place. Enter before the first marks plays empty pages, and other words
    say so. At twice the pace the first marks come after about 6 s."""
    with Xserver() as x:
        window = Window(x, lattice, "--speed", "2")
        start_words = wait_for(lambda: words_shown(window), 10)
        title = window.title()
        check(start_words is not None, "no words in the black picture at the start")
        check(re.fullmatch("lattice-cartoon (?:\u2014|-) drawing [0-9]+ %", title), f"title {title!r}")
        check(not strokes_drawn(window), "marks in the picture before step 644")
        # The first marks: the words go with them.
        marks = wait_for(lambda: strokes_drawn(window), 60)
        check(marks is not None and 7 not in marks[1], "the first marks did not replace the words")
        window.end()

        window = Window(x, lattice, "--speed", "2")
        check(wait_for(lambda: words_shown(window), 10) == start_words, "no start words in a second run")
        window.key("Return")
        check(window.wait_for_playback(), "Enter did not start playback")
        empty_words = wait_for(lambda: (lambda page: page if page and page != start_words else None)(
            words_shown(window)), 10)
        check(empty_words is not None, "playback of the empty pages shows no words of its own")
        check(window.speed_shown() == 2, f"title {window.title()!r}")
        check(end_with_key(window, "Escape") == 0, "Esc did not end the empty playback with status 0")
        window.end()


def wayland(lattice):
    """On Wayland without a GPU (weston nested in the X server, its X11
    backend, which has a seat), where SDL gives the window no surface of
    its own, the window still shows the picture: the start's words."""
    with Xserver() as x, tempfile.TemporaryDirectory(prefix="lattice-wayland-") as runtime:
        os.chmod(runtime, 0o700)
        env = dict(x.env, XDG_RUNTIME_DIR=runtime)
        log = open(os.path.join(runtime, "weston.log"), "w")
        weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--socket=lattice", "--width=1024",
                                   "--height=768", "--idle-time=0"], env=env, stdout=log, stderr=log)
        try:
            if not check(wait_for(lambda: os.path.exists(os.path.join(runtime, "lattice")), 30), "weston did not start"):
                return
            wayland_env = {k: v for k, v in env.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
            wayland_env["WAYLAND_DISPLAY"] = "lattice"
            program = subprocess.Popen([*lattice, "--window"], env=wayland_env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
            try:
                def words_on_screen():
                    shot = screenshot(x, "root")
                    if not shot:
                        return False
                    width, height, pixels = shot
                    # The notice's light grey, many pixels of it.
                    return pixels.count(bytes(PALETTE[7])) > 500
                wait_for(lambda: words_on_screen() or program.poll() is not None, 30)
                running = program.poll() is None
                if not check(running and words_on_screen(), "no picture on Wayland"):
                    print(f"status {program.poll()}, standard error {finish(program)!r}", flush=True)
            finally:
                program.kill()
                program.wait()
        finally:
            weston.terminate()
            weston.wait(10)
            log.close()


def build_up_pictures(x, lattice, pages, name):
    """The build-up: each picture is a page of the drawing so far, scaled.
    The first strokes come after some 600 steps: twenty times the pace."""
    window = Window(x, lattice, "--speed", "20")
    drawn = []

    def look():
        seen = strokes_drawn(window)
        if seen and shows_exactly(*seen) and seen[1] not in drawn:
            drawn.append(seen[1])
        return len(drawn) >= 2
    check(wait_for(look, 60), f"{name}: build-up pictures not exact or not changing")
    window.key("Return")
    check(window.wait_for_playback(), f"{name}: Enter did not start playback")
    window.end()


def playback_pictures(x, lattice, pages, name):
    """Playback, resizes and a still window."""
    window = Window(x, lattice, "--fast")
    check(window.wait_for_playback(), f"{name}: playback did not start")
    shown = []
    wait_for(lambda: shown.append(exact_page(window, pages)) or len(set(shown) - {None}) >= 2, 30, pause=0.037)
    print(f"{name}: frame pages shown exactly: {shown}", flush=True)
    check(len(set(shown) - {None}) >= 2, f"{name}: playback pictures {shown}")
    # The very pixels, at the sizes whose pictures are known.
    check(wait_for(lambda: hashed_page(window.screenshot()), 30), f"{name}: no known picture at 960x720")
    window.resize(1100, 600)
    check(exact_page(window, pages, size=(1100, 600)) is not None,
          f"{name}: no exact frame page after a resize to 1100x600")
    check(wait_for(lambda: hashed_page(window.screenshot()), 30), f"{name}: no known picture at 1100x600")
    # A still window (a frame of half a minute), and resized again.
    check(window.slow_down(), f"{name}: left arrows did not slow playback")
    check(exact_page(window, pages) is not None, f"{name}: the still picture is not a frame page")
    # Portrait, and within the screen (a screenshot shows only what is on it).
    window.resize(600, 860)
    check(exact_page(window, pages, size=(600, 860)) is not None,
          f"{name}: no exact frame page after a resize to 600x860")
    window.end()


def scaling_pictures(x, lattice, pages, name):
    """The other scalings, and resized."""
    for scaling in ("integer", "stretch"):
        window = Window(x, lattice, "--fast", "--scaling", scaling)
        check(window.wait_for_playback(), f"{name}: playback did not start")
        check(exact_page(window, pages, scaling) is not None, f"{name}: --scaling {scaling} shows no frame page")
        window.resize(1100, 600)
        check(exact_page(window, pages, scaling, size=(1100, 600)) is not None,
              f"{name}: --scaling {scaling} shows no frame page at 1100x600")
        window.end()


def pictures(lattice, renderer, part):
    """Pictures drawn one way, pixel for pixel, in parts that run side by side."""
    with Xserver(renderer) as x:
        part(x, lattice, frame_pages(lattice), renderer or "default")


def huge(lattice):
    """A window of any size: the picture stays at 3200x2400, centred in
    black, and the program small."""
    pages = frame_pages(lattice)
    with Xserver() as x:
        # AddressSanitizer's shadow memory and quarantine make any program
        # larger, and so does an emulator, whose own memory is the process's
        # too: there only the growth counts.
        with open(lattice[-1], "rb") as f:
            sanitized = b"__asan_init" in f.read() or emulated(lattice)
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "huge: playback did not start")
        before = window.resident_kb() or 0
        # Xvfb has no direct rendering: OpenGL, never loaded, adds nothing
        # to the peak of the pixmaps' way.
        peak = window.resident_kb("VmHWM") or 0
        print(f"window of 960x720: {peak // 1024} MB at most", flush=True)
        check(sanitized or peak <= 40 * 1024, f"huge: {peak} kB at most at 960x720, more than 40 MB")
        for size in (5000, 32767):
            window.resize(size, size)
            # The program has drawn at the new size once a key pressed after
            # the resize has slowed playback: it handles the window's events
            # in turn, and draws before its next frame begins.
            check(window.key_takes_effect("Left"), f"huge: a {size}x{size} window takes no keys")
            resident = window.resident_kb() or 0
            print(f"window of {size}x{size}: {resident // 1024} MB resident, {before // 1024} MB before", flush=True)
            check(window.alive() and resident - before < 100 * 1024 and (sanitized or resident < 200 * 1024),
                  f"huge: {size}x{size} window, {resident} kB resident, {before} kB before")
        window.resize(960, 720)
        check(exact_page(window, pages, size=(960, 720)) is not None, "huge: no exact frame page once back at 960x720")
        check(end_with_key(window, "Escape") == 0, "huge: Esc did not end it with status 0")
        window.end()


def server_loss(lattice, how):
    """The X server going away ends the program as closing the window
    does: status 0, nothing on standard error. A stopped server is cut off
    soon after SIGTERM, also when the run has already ended and closes its
    window."""
    with Xserver() as x:
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), f"{how}: playback did not start")
        started = time.monotonic()
        if how == "windowkill":
            x.run("xdotool", "windowkill", str(window.id))
        elif how == "destroyed":
            with XClient(x.display) as client:
                client.destroy(window.id)
        elif how == "server_killed":
            x.process.kill()
        else:
            x.process.send_signal(signal.SIGSTOP)
            time.sleep(0.5)  # into a wait on the stopped server: nothing outside can see it
            started = time.monotonic()
            window.process.terminate()
        status = window.wait_exit(10)
        took = time.monotonic() - started
        errors = finish(window.process) if status is not None else "(still running)"
        print(f"{how}: status {status} after {took:.3f} s", flush=True)
        check(status == 0 and not errors, f"{how}: status {status}, standard error {errors!r}")
        if how == "server_stopped":
            check(took < 1.0, f"SIGTERM with the X server stopped took {took:.3f} s")
        window.end()


ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "icons")


def installed_icons():
    """The pixels of each icon file that is installed, by size, as
    0xAARRGGBB."""
    files = sorted(glob.glob(os.path.join(ICONS, "lattice-cartoon-*.png")))
    check(files, f"no icons in {ICONS}")
    expected = {}
    for path in files:
        size = int(path[path.rindex("-") + 1:-len(".png")])
        rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
        check(len(rgba) == size * size * 4, f"{path} is not {size}x{size}")
        expected[size] = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]
                          for i in range(0, len(rgba), 4)]
    return expected


def cardinal_property(display_name, window, name):
    """A window's 32-bit property, read whole with Xlib itself (xprop cuts a
    long one short), or [] where it has none."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        kind, size, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ulong)()
        any_type, whole = 0, 1 << 28
        if x11.XGetWindowProperty(display, window, x11.XInternAtom(display, name.encode(), 0), 0, whole, 0, any_type,
                                  ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count), ctypes.byref(left),
                                  ctypes.byref(data)) != 0 or not data:
            return []
        # Xlib hands 32-bit items over in longs.
        values = [data[i] & 0xFFFFFFFF for i in range(count.value)] if size.value == 32 else []
        x11.XFree(data)
        return values
    finally:
        x11.XCloseDisplay(display)


def window_icon(lattice):
    """The window offers the window manager every size of the desktop icon
    that is installed (_NET_WM_ICON), each with the pixels of its file."""
    expected = installed_icons()
    with Xserver() as x:
        window = Window(x, lattice, "--fast")
        values = cardinal_property(x.env["DISPLAY"], window.id, "_NET_WM_ICON")
        window.end()
    if not check(values, "the window has no _NET_WM_ICON"):
        return
    offered = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        if not check(width == height and len(values) >= 2 + width * height,
                     f"_NET_WM_ICON holds a {width}x{height} icon with {len(values) - 2} values after it"):
            return
        offered[width] = values[2:2 + width * height]
        values = values[2 + width * height:]
    print("icon sizes offered:", sorted(offered), flush=True)
    check(sorted(offered) == sorted(expected), f"sizes offered {sorted(offered)}, installed {sorted(expected)}")
    for size, pixels in expected.items():
        wrong = sum(a != b for a, b in zip(offered.get(size, []), pixels))
        check(wrong == 0, f"the {size}x{size} icon differs from its file in {wrong} pixels")
    # The sizes a title bar, a taskbar and a menu show read as the cartoon:
    # light red and light blue on black, a fifth of the pixels lit at least.
    check({16, 24, 32, 48} <= set(expected), f"small icon sizes installed: {sorted(expected)}")
    light_blue, light_red, black = 0xFF5555FF, 0xFFFF5555, 0xFF000000
    for size in sorted(s for s in expected if s <= 48):
        pixels = expected[size]
        lit = sum(p != black for p in pixels)
        blue, red = pixels.count(light_blue), pixels.count(light_red)
        print(f"icon {size}x{size}: {100 * lit / len(pixels):.0f} % lit ({blue} light blue, {red} light red)",
              flush=True)
        check(lit >= len(pixels) / 5, f"the {size}x{size} icon has only {lit} of {len(pixels)} pixels lit")
        check(blue + red == lit and blue and red, f"the {size}x{size} icon has colours besides the two")


PICTURE_PARTS = {"buildup": build_up_pictures, "playback": playback_pictures, "scalings": scaling_pictures}

SCENARIOS = {
    "no_display": no_display,
    "playback": playback,
    "resize": resized,
    "close": close,
    "broken_opengl": broken_opengl,
    "flood": flood,
    "signals": signals,
    "terminal": users_terminal,
    "icon": window_icon,
    "notice": notice,
    "wayland": wayland,
    # Not under an emulator but for the default way: Mesa's OpenGL
    # rasteriser, emulated too, would take many minutes a picture, and the
    # ways differ in how the picture reaches the screen, not in what the CPU
    # computes.
    **{f"pictures{'_' + renderer if renderer else ''}.{part}":
       (lambda renderer, part: lambda lattice: pictures(lattice, renderer, PICTURE_PARTS[part]))(renderer, part)
       for renderer in (None, "software", "opengl")
       for part in ("buildup", "playback", "scalings")},
    "huge": huge,
    "windowkill": lambda lattice: server_loss(lattice, "windowkill"),
    "destroyed": lambda lattice: server_loss(lattice, "destroyed"),
    "server_killed": lambda lattice: server_loss(lattice, "server_killed"),
    "server_stopped": lambda lattice: server_loss(lattice, "server_stopped"),
}

if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS, "window", tools=("Xvfb", "xdotool", "import", "tmux")))
