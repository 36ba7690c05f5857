#!/usr/bin/env python3
"""The window under a real X server (Xvfb) with real key events (xdotool).

Usage: xvfb_end_to_end.py [EMULATOR...] LATTICE_BINARY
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
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PAGE_BYTES = 320 * 200
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
           (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
           (255, 85, 255), (255, 255, 85), (255, 255, 255)]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


class Xserver:
    def __init__(self, renderer=None):
        read_end, write_end = os.pipe()
        # -noreset: an X server resets when its last client leaves, and a
        # window started in that moment may find no display to open.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        # Under the sanitizers, LeakSanitizer would report at exit what the
        # system's libraries (D-Bus, a Mesa driver SDL tried) keep allocated
        # for the life of the process; that is not ours to fix, and the
        # address and undefined-behaviour checks stay on.
        self.env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", LSAN_OPTIONS="detect_leaks=0")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_RENDER_DRIVER", None)
        if renderer:
            self.env["SDL_RENDER_DRIVER"] = renderer

    def run(self, *arguments, **options):
        # Nothing here may hang the suite: a tool that waits for the user (as
        # `import` does for a window that has gone) is stopped.
        options.setdefault("timeout", 20)
        return subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, **options)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def xlib():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def destroy_window(display, window):
    """Another client destroys the window."""
    x11 = xlib()
    connection = x11.XOpenDisplay(display.encode())
    x11.XDestroyWindow(connection, window)
    x11.XSync(connection, 0)
    x11.XCloseDisplay(connection)


def send_delete_window(display, window):
    """What a window manager sends when the user closes the window."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


class Window:
    """One run of lattice in a window."""

    def __init__(self, x, lattice, *options, prefix=()):
        """`prefix` runs the program through another command (nohup, a shell), which execs it."""
        self.x = x
        self.process = subprocess.Popen([*prefix, *lattice, "--window", *options], env=x.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.id = None
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and self.process.poll() is None:
            found = x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^lattice")
            ids = found.stdout.split()
            if ids:
                self.id = int(ids[0])
                break
            time.sleep(0.05)
        if self.id is None:
            raise RuntimeError("no window appeared: " + self.process.stderr.read().decode())
        x.run("xdotool", "windowfocus", "--sync", str(self.id))

    def title(self):
        return self.x.run("xdotool", "getwindowname", str(self.id)).stdout.strip()

    def frame_delay(self):
        title = self.title()
        prefix = "lattice - frameDelay "
        return float(title[len(prefix):]) if title.startswith(prefix) else None

    def wait_for_playback(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.frame_delay() is not None:
                return True
            time.sleep(0.05)
        return False

    def key(self, *names, delay_ms=12):
        self.x.run("xdotool", "key", "--delay", str(delay_ms), *names)

    def screenshot(self):
        shot = subprocess.run(["import", "-window", str(self.id), "-depth", "8", "ppm:-"], env=self.x.env,
                              capture_output=True, check=True, timeout=20).stdout
        # P6 header: magic, width, height, maxval, each followed by whitespace
        fields = shot.split(maxsplit=4)
        width, height = int(fields[1]), int(fields[2])
        return width, height, fields[4]

    def alive(self):
        return self.process.poll() is None

    def resident_kb(self, field="VmRSS"):
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return None

    def slow_down(self):
        """Left arrows until a frame lasts 6.5 s (frameDelay 23552), long
        enough for pictures of a still window. Queued presses reach the
        frames' two polls in turn, and only the first acts: two presses a
        doubling, in batches the 15-key buffer holds."""
        for batch in (14, 6):
            wanted = (self.frame_delay() or 0) * 2 ** (batch // 2)
            self.key(*["Left"] * batch)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and (self.frame_delay() or 0) < wanted:
                time.sleep(0.05)
        time.sleep(0.2)
        return (self.frame_delay() or 0) >= 23 * 1024

    def window_gone(self):
        return not self.x.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                              "^lattice").stdout.split()

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


def taps(output, picture, enlarge, exact):
    """The window's scale along one axis: for each output pixel the two
    picture pixels it draws from and the weight of the second (of 256), as
    a linear scale of the picture enlarged by whole factors samples it."""
    result = []
    texels = picture * enlarge
    scale = texels / output
    for o in range(output):
        if exact:
            p = o * picture // output
            result.append((p, p, 0))
            continue
        at = min(max((o + 0.5) * scale - 0.5, 0.0), texels - 1.0)
        texel = int(at)
        nxt = min(texel + 1, texels - 1)
        first, second = texel // enlarge, nxt // enlarge
        fraction = (at - texel) * 256.0
        weight = 0 if first == second else int(fraction) + (1 if fraction - int(fraction) >= 0.5 else 0)
        if weight == 0:
            second = first
        if weight == 256:
            first, weight = second, 0
        result.append((first, second, weight))
    return result


def placement(width, height, scaling):
    """Where the picture goes in a window of this size, and how it is
    scaled: (left, top, width, height, exact, enlarge_x, enlarge_y)."""
    room_w, room_h = min(width, 3200), min(height, 2400)

    def centred(w, h, exact):
        return ((width - w) // 2, (height - h) // 2, w, h, exact, -(-w // 320), -(-h // 200))

    if scaling == "stretch":
        return centred(room_w, room_h, False)
    if scaling == "integer":
        for rows in range(room_h // 200, 0, -1):
            if rows * 200 * 4 // 3 <= room_w:
                return centred(rows * 200 * 4 // 3, rows * 200, rows * 200 * 4 // 3 % 320 == 0)
    multiple = min(room_w // 1600, room_h // 1200)
    if multiple >= 1:
        return centred(multiple * 1600, multiple * 1200, True)
    if room_w * 3 >= room_h * 4:
        return centred(room_h * 4 // 3, room_h, False)
    return centred(room_w, room_w * 3 // 4, False)


def blend(a, b, weight):
    return tuple((x * (256 - weight) + y * weight + 128) >> 8 for x, y in zip(a, b))


def expected_rows(page, width, height, scaling):
    """The window's picture of a page, row by row as RGB bytes, black bars
    included; each row is worked out when it is asked for."""
    left, top, w, h, exact, enlarge_x, enlarge_y = placement(width, height, scaling)
    columns = taps(w, 320, enlarge_x, exact)
    rows = taps(h, 200, enlarge_y, exact)
    bar_left, bar_right = b"\0\0\0" * left, b"\0\0\0" * (width - left - w)
    black_row = b"\0\0\0" * width
    made = {}
    for y in range(height):
        if y < top or y >= top + h:
            yield black_row
            continue
        row_tap = rows[y - top]
        if row_tap not in made:
            first, second, weight = row_tap
            mixed = [blend(PALETTE[page[first * 320 + c]], PALETTE[page[second * 320 + c]], weight) for c in range(320)]
            made[row_tap] = bar_left + b"".join(
                bytes(mixed[a] if wc == 0 else blend(mixed[a], mixed[b], wc)) for a, b, wc in columns) + bar_right
        yield made[row_tap]


def shows_exactly(shot, page, scaling="sharp"):
    width, height, pixels = shot
    stride = 3 * width
    return all(pixels[y * stride:(y + 1) * stride] == row
               for y, row in enumerate(expected_rows(page, width, height, scaling)))


def shown_page(shot, scaling="sharp"):
    """The page the screenshot shows, read at the centre of each picture
    pixel's place (which the scaling never blends at 3 or more output
    pixels a pixel)."""
    width, height, pixels = shot
    left, top, w, h = placement(width, height, scaling)[:4]
    page = bytearray(PAGE_BYTES)
    colours = {bytes(c): n for n, c in enumerate(PALETTE)}
    for y in range(200):
        out_y = top + int((y + 0.5) * h / 200)
        for x in range(320):
            at = 3 * (out_y * width + left + int((x + 0.5) * w / 320))
            page[y * 320 + x] = colours.get(pixels[at:at + 3], 0)
    return bytes(page)


def exact_page(window, pages, scaling="sharp", tries=3):
    """The frame page (1 to 6) that a screenshot shows exactly, scaled as
    the window scales it, or None. A picture caught while the window is
    being drawn may mix two frames, so up to `tries` are taken."""
    for _ in range(tries):
        shot = window.screenshot()
        for number in range(1, 7):
            if shows_exactly(shot, pages[number], scaling):
                return number
    return None


def matching_page(shot, pages):
    """The frame page (1 to 6) that the screenshot shows, scaled to a 4:3
    place in the window, or None. Each picture pixel is read at the centre
    of its place, which the scaling never blends."""
    width, height, pixels = shot
    if width * 3 >= height * 4:
        place_h, place_w = height, height * 4 // 3
    else:
        place_w, place_h = width, width * 3 // 4
    left, top = (width - place_w) // 2, (height - place_h) // 2
    bars_black = all(pixels[3 * (y * width + x):3 * (y * width + x) + 3] == b"\0\0\0"
                     for y in (0, height - 1) for x in range(0, left)) if left else True
    colours = []
    for y in range(200):
        out_y = top + int((y + 0.5) * place_h / 200)
        for x in range(320):
            out_x = left + int((x + 0.5) * place_w / 320)
            at = 3 * (out_y * width + out_x)
            colours.append(pixels[at:at + 3])
    palette = [bytes(c) for c in PALETTE]
    for number in range(1, 7):
        page = pages[number]
        if all(colours[i] == palette[page[i]] for i in range(PAGE_BYTES)):
            return number if bars_black else None
    return None


def end_with_key(window, key, attempts=20):
    """Presses the key until the program ends: a press that falls to the
    other poll of the frame is lost by design."""
    for _ in range(attempts):
        window.key(key)
        status = window.wait_exit(0.5)
        if status is not None:
            return status
    return None


USER_LINES = ["the user's own line", "and another one"]


def users_terminal_comes_back(x, lattice):
    """The terminal the window was started from, in tmux: the text screen
    ("1", cleared, and blank at the end) is its alternate screen, so the
    user's own lines are there again when the program has ended."""
    with tempfile.TemporaryDirectory() as scratch:
        socket, pid_file, status_file = (os.path.join(scratch, name) for name in ("tmux.sock", "pid", "status"))
        env = {k: v for k, v in x.env.items() if k != "TMUX"}

        def tmux(*arguments):
            return subprocess.run(["tmux", "-S", socket, *arguments], env=env, capture_output=True, text=True,
                                  timeout=20).stdout.strip()

        inner = "echo $$ > %s; exec %s --window --fast" % (shlex.quote(pid_file), shlex.join(lattice))
        script = "printf '%%s\\n' %s; { sh -c %s; echo $? > %s; } 2>/dev/null; sleep 600" % (
            " ".join(shlex.quote(line) for line in USER_LINES), shlex.quote(inner), shlex.quote(status_file))
        tmux("new-session", "-d", "-s", "window", "-x", "80", "-y", "24", script)
        try:
            deadline = time.monotonic() + 20
            pid = None
            while pid is None and time.monotonic() < deadline:
                found = x.run("xdotool", "search", "--onlyvisible", "--pid",
                              open(pid_file).read().strip() if os.path.exists(pid_file) else "0", "--name", "^lattice")
                if found.stdout.split():
                    with open(pid_file) as f:
                        pid = int(f.read())
                time.sleep(0.05)
            if not check(pid is not None, "tmux: no window appeared"):
                return
            # The text screen opens as the program starts, once the window is up.
            shown_by = time.monotonic() + 10
            while tmux("display-message", "-p", "-t", "window", "#{alternate_on}") != "1" and time.monotonic() < shown_by:
                time.sleep(0.05)
            shown = tmux("display-message", "-p", "-t", "window", "#{alternate_on}")
            check(shown == "1", f"tmux: the text screen is not the alternate screen while the window runs ({shown})")
            os.kill(pid, signal.SIGTERM)
            while not os.path.exists(status_file) and time.monotonic() < deadline + 10:
                time.sleep(0.05)
            time.sleep(0.2)
            status = open(status_file).read().strip() if os.path.exists(status_file) else None
            check(status == "0", f"tmux: SIGTERM gave status {status}")
            shown = tmux("display-message", "-p", "-t", "window", "#{alternate_on},#{cursor_x},#{cursor_y}")
            lines = tmux("capture-pane", "-p", "-t", "window").split("\n")
            check(shown == "0,0,%d" % len(USER_LINES) and lines == USER_LINES,
                  f"tmux: after the window, the terminal shows {lines!r} (alternate screen, cursor: {shown})")
        finally:
            subprocess.run(["tmux", "-S", socket, "kill-server"], env=env, capture_output=True)


def check_pictures(lattice, pages, renderer):
    """Build-up, playback, resizes and the other scalings, pixel for pixel."""
    name = renderer or "default"
    x = Xserver(renderer)
    try:
        # The build-up: each picture is a page of the drawing so far, scaled.
        # The first strokes come after some 600 steps: twenty times the pace.
        window = Window(x, lattice, "--speed", "20")
        time.sleep(2.5)
        drawn = []
        for _ in range(4):
            shot = window.screenshot()
            page = shown_page(shot)
            if any(page) and set(page) <= {0, 9, 12} and shows_exactly(shot, page):
                drawn.append(page)
            time.sleep(0.2)
        check(len(drawn) >= 2 and len(set(drawn)) >= 2, f"{name}: build-up pictures not exact or not changing")
        window.key("Return")
        check(window.wait_for_playback(), f"{name}: Enter did not start playback")
        window.end()

        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), f"{name}: playback did not start")
        shown = []
        for pause in (0.0, 0.31, 0.47, 0.36, 0.52):
            time.sleep(pause)
            shown.append(exact_page(window, pages))
        print(f"{name}: frame pages shown exactly: {shown}", flush=True)
        # Five random throws of six pages: two or more differ but for one
        # time in 1,300.
        check(None not in shown and len(set(shown)) >= 2, f"{name}: playback pictures {shown}")
        x.run("xdotool", "windowsize", "--sync", str(window.id), "1100", "600")
        time.sleep(0.3)
        check(exact_page(window, pages) is not None, f"{name}: no exact frame page after a resize to 1100x600")
        # A still window (a frame of half a minute), and resized again.
        check(window.slow_down(), f"{name}: left arrows did not slow playback")
        check(exact_page(window, pages, tries=1) is not None, f"{name}: the still picture is not a frame page")
        # Portrait, and within the screen (a screenshot shows only what is on it).
        x.run("xdotool", "windowsize", "--sync", str(window.id), "600", "860")
        time.sleep(0.3)
        check(exact_page(window, pages, tries=1) is not None, f"{name}: no exact frame page after a resize to 600x860")
        window.end()

        for scaling in ("integer", "stretch"):
            window = Window(x, lattice, "--fast", "--scaling", scaling)
            check(window.wait_for_playback(), f"{name}: playback did not start")
            check(exact_page(window, pages, scaling) is not None, f"{name}: --scaling {scaling} shows no frame page")
            x.run("xdotool", "windowsize", "--sync", str(window.id), "1100", "600")
            time.sleep(0.3)
            check(exact_page(window, pages, scaling) is not None,
                  f"{name}: --scaling {scaling} shows no frame page at 1100x600")
            window.end()
    finally:
        x.stop()


def check_huge_window(lattice, pages):
    """A window of any size: the picture stays at 3200x2400, centred in
    black, and the program small."""
    x = Xserver()
    try:
        # AddressSanitizer's shadow memory and quarantine make any program
        # larger, and so does an emulator, whose own memory is the process's
        # too: there only the growth counts.
        with open(lattice[-1], "rb") as f:
            sanitized = b"__asan_init" in f.read() or len(lattice) > 1
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "huge: playback did not start")
        before = window.resident_kb() or 0
        # Xvfb has no direct rendering: OpenGL, never loaded, adds nothing
        # to the peak of the pixmaps' way.
        peak = window.resident_kb("VmHWM") or 0
        print(f"window of 960x720: {peak // 1024} MB at most", flush=True)
        check(sanitized or peak <= 40 * 1024, f"huge: {peak} kB at most at 960x720, more than 40 MB")
        for size in ("5000", "32767"):
            x.run("xdotool", "windowsize", "--sync", str(window.id), size, size)
            time.sleep(2)
            resident = window.resident_kb() or 0
            print(f"window of {size}x{size}: {resident // 1024} MB resident, {before // 1024} MB before", flush=True)
            check(window.alive() and resident - before < 100 * 1024 and (sanitized or resident < 200 * 1024),
                  f"huge: {size}x{size} window, {resident} kB resident, {before} kB before")
        x.run("xdotool", "windowsize", "--sync", str(window.id), "960", "720")
        time.sleep(0.3)
        check(exact_page(window, pages) is not None, "huge: no exact frame page once back at 960x720")
        check(end_with_key(window, "Escape") == 0, "huge: Esc did not end it with status 0")
        window.end()
    finally:
        x.stop()


def check_server_loss(lattice):
    """The X server going away ends the program as closing the window
    does: status 0, nothing on standard error. A stopped server is cut off
    soon after SIGTERM, also when the run has already ended and closes its
    window."""
    for how in ("windowkill", "destroyed", "server killed", "server stopped"):
        x = Xserver()
        try:
            window = Window(x, lattice, "--fast")
            check(window.wait_for_playback(), f"{how}: playback did not start")
            started = time.monotonic()
            if how == "windowkill":
                x.run("xdotool", "windowkill", str(window.id))
            elif how == "destroyed":
                destroy_window(x.display, window.id)
            elif how == "server killed":
                x.process.kill()
            else:
                x.process.send_signal(signal.SIGSTOP)
                time.sleep(0.5)
                started = time.monotonic()
                window.process.terminate()
            status = window.wait_exit(5)
            took = time.monotonic() - started
            errors = window.process.stderr.read().decode() if status is not None else "(still running)"
            print(f"{how}: status {status} after {took:.3f} s", flush=True)
            check(status == 0 and not errors, f"{how}: status {status}, standard error {errors!r}")
            if how == "server stopped":
                check(took < 1.0, f"SIGTERM with the X server stopped took {took:.3f} s")
            window.end()
        finally:
            x.process.send_signal(signal.SIGCONT)
            x.process.kill()
            x.process.wait(10)


def main():
    lattice = sys.argv[1:]
    for tool in ("Xvfb", "xdotool", "import", "tmux"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return 77

    with tempfile.TemporaryDirectory() as scratch:
        dump = os.path.join(scratch, "pages.bin")
        subprocess.run([*lattice, "--headless", "--dump-pages", dump], check=True)
        with open(dump, "rb") as f:
            data = f.read()
        pages = [data[n * PAGE_BYTES:(n + 1) * PAGE_BYTES] for n in range(8)]

    x = Xserver()
    try:
        # No display: a one-line error naming the alternatives, status 2.
        nowhere = subprocess.run([*lattice, "--window"], env=dict(x.env, DISPLAY=":65000"), capture_output=True,
                                 text=True, timeout=20)
        check(nowhere.returncode == 2, f"no display: status {nowhere.returncode}")
        check("--headless" in nowhere.stderr and "--terminal" in nowhere.stderr and nowhere.stderr.count("\n") == 1,
              f"no display: message {nowhere.stderr!r}")
        # Nothing in the environment names a display, and standard output is
        # no terminal: no window that runs unseen (SDL's offscreen driver), no
        # terminal picture, one line and status 2.
        bare = {k: v for k, v in x.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        unseen = subprocess.run(lattice, env=bare, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=20)
        check(unseen.returncode == 2 and unseen.stderr.count("\n") == 1 and "--terminal" in unseen.stderr,
              f"no display named: status {unseen.returncode}, message {unseen.stderr!r}")

        # Playback shows the frame pages in turn; Esc ends it.
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        check(window.frame_delay() == 23, f"title {window.title()!r}")
        # A screenshot holds the X server for a while (and so the program's
        # next present), so the pages caught depend on timing: each pause
        # spans a dozen frames or more, uneven, never a whole number of
        # cycles, which makes the page after it close to a throw of a die.
        shown = []
        for pause in (0.0, 0.31, 0.47, 0.36, 0.52, 0.29, 0.43, 0.38, 0.55, 0.33):
            time.sleep(pause)
            shown.append(matching_page(window.screenshot(), pages))
        print("frame pages on screen:", shown, flush=True)
        check(all(s is not None for s in shown), f"screenshots that show no frame page: {shown}")
        changes = sum(1 for a, b in zip(shown, shown[1:]) if a != b)
        check(changes >= 4 and len(set(shown)) >= 3, f"the screenshots do not show the pages changing: {shown}")
        check(end_with_key(window, "Escape") == 0, "Esc did not end playback with status 0")
        check(window.window_gone(), "window still there after Esc")
        window.end()

        # Enter in playback ends it too.
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        check(end_with_key(window, "Return") == 0, "Enter did not end playback with status 0")
        check(window.window_gone(), "window still there after Enter")
        window.end()

        # A resized window keeps the picture at 4:3, in black bars.
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        x.run("xdotool", "windowsize", "--sync", str(window.id), "1100", "600")
        time.sleep(0.3)
        shot = window.screenshot()
        check(shot[:2] == (1100, 600), f"window size after resize: {shot[:2]}")
        check(matching_page(shot, pages) is not None, "resized window shows no frame page at 4:3")
        window.end()

        # Closing the window in the middle of a long wait ends it at once.
        window = Window(x, lattice, "--fast", "--speed", "0.1")
        check(window.wait_for_playback(), "playback did not start")
        # Queued presses reach the frames' two polls in turn: every frame
        # doubles frameDelay once while they last.
        window.key(*["Left"] * 12)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and (window.frame_delay() or 0) < 23 * 64:
            time.sleep(0.05)
        delay = window.frame_delay() or 0
        check(delay >= 23 * 64, f"left arrows did not slow playback: frameDelay {delay}")
        time.sleep(0.3)  # into the wait of 1472 passes or more: 4 seconds at this speed
        closed = time.monotonic()
        send_delete_window(x.display, window.id)
        status = window.wait_exit(5)
        took = time.monotonic() - closed
        errors = window.process.stderr.read().decode() if status is not None else "(still running)"
        print(f"closed at frameDelay {delay}: ended after {took:.3f} s", flush=True)
        check(status == 0 and took < 1.0 and not errors,
              f"window close: status {status} after {took:.3f} s, standard error {errors!r}")
        window.end()

        # A thousand keys other than Enter and Esc change nothing for good.
        window = Window(x, lattice, "--fast")
        check(window.wait_for_playback(), "playback did not start")
        flood = ["a", "Right", "space", "F1", "ctrl+c", "shift+k", "Home", "9", "Tab", "ctrl+Pause"] * 100
        for start in range(0, len(flood), 100):
            window.key(*flood[start:start + 100], delay_ms=1)
        time.sleep(0.5)
        check(window.alive(), "the flood of keys ended the program")
        delay = window.frame_delay()
        check(delay is not None and delay <= 23, f"after the flood: title {window.title()!r}")
        check(matching_page(window.screenshot(), pages) is not None, "after the flood the window shows no frame page")
        check(end_with_key(window, "Escape") == 0, "Esc after the flood did not end it with status 0")
        window.end()

        # SIGTERM, SIGINT and SIGHUP end it cleanly, with status 0; every other
        # signal that ends a process ends it cleanly too, by that signal.
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM):
            window = Window(x, lattice, "--fast")
            check(window.wait_for_playback(), "playback did not start")
            window.process.send_signal(number)
            status = window.wait_exit(2)
            expected = 0 if number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP) else -number
            check(status == expected, f"{signal.Signals(number).name}: status {status}, not {expected}")
            check(window.window_gone(), f"window still there after {signal.Signals(number).name}")
            window.end()

        # A signal ignored when the program starts stays ignored.
        for prefix, number in ((["nohup"], signal.SIGHUP),
                               (["sh", "-c", "trap '' INT; exec \"$@\"", "sh"], signal.SIGINT)):
            window = Window(x, lattice, "--fast", prefix=prefix)
            check(window.wait_for_playback(), "playback did not start")
            window.process.send_signal(number)
            check(window.wait_exit(0.5) is None, f"{' '.join(prefix[:2])}: ended by {signal.Signals(number).name}")
            check(end_with_key(window, "Escape") == 0, f"{' '.join(prefix[:2])}: Esc did not end it with status 0")
            window.end()

        users_terminal_comes_back(x, lattice)
    finally:
        x.stop()

    # Under an emulator (a cross-built program) only the default way: Mesa's
    # OpenGL rasteriser, emulated too, would take many minutes a picture, and
    # the ways differ in how the picture reaches the screen, not in what the
    # CPU computes.
    emulated = len(lattice) > 1
    for renderer in (None,) if emulated else (None, "software", "opengl"):
        check_pictures(lattice, pages, renderer)
    check_huge_window(lattice, pages)
    check_server_loss(lattice)

    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all window checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
