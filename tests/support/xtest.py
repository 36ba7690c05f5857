"""What the tests under X share: an X server of their own
(Xvfb, its display number through -displayfd, so that tests run side by
side), the frame pages of a headless run, screenshots and what they
show, and the little of Xlib the tests need (windows of their own, as stand-ins for
XScreenSaver's and for a window manager's messages)."""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys

from support.checks import report
from support.pages import PAGE_BYTES, PALETTE, dumped_pages

SKIPPED = 77


def missing_tool(*tools):
    """Says which tool is missing (the test is then skipped), or None."""
    for tool in tools:
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return tool
    return None


def frame_pages(lattice):
    """Pages 0 to 7 at the end of the drawing, from a headless run."""
    return dumped_pages(lattice)


def emulated(lattice):
    """True when the program runs under an emulator (a cross build)."""
    return len(lattice) > 1


def arguments():
    """The command line of a test script: SCENARIO [EMULATOR...] LATTICE."""
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} SCENARIO [EMULATOR...] LATTICE")
    return sys.argv[1], sys.argv[2:]


def run_scenario(scenarios, what, tools=("Xvfb", "import")):
    """Runs the scenario named on the command line; the script's status."""
    name, lattice = arguments()
    if name not in scenarios:
        sys.exit(f"no scenario {name!r}: {', '.join(scenarios)}")
    if missing_tool(*tools):
        return SKIPPED
    scenarios[name](lattice)
    return report(f"{what} {name}")


class Xserver:
    def __init__(self, renderer=None, size="1280x1024x24"):
        read_end, write_end = os.pipe()
        # -noreset: an X server resets when its last client leaves, and a
        # window started in that moment may find no display to open.
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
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
        options.setdefault("timeout", 30)
        return subprocess.run(list(arguments), env=self.env, capture_output=True, text=True, **options)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)  # a server a test stopped
            self.process.kill()
        self.process.wait(10)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()


def ended_within(process, timeout):
    """The exit status once the process has ended, or None at the deadline."""
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


def finish(process):
    """Kills what is still running and reads its standard error."""
    if process.poll() is None:
        process.kill()
    process.wait()
    return process.stderr.read().decode() if process.stderr else ""


def screenshot(x, window):
    """(width, height, RGB bytes) of a window by id, or of "root"; None when
    the window has gone."""
    shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=x.env, capture_output=True,
                          timeout=30)
    if shot.returncode != 0 or not shot.stdout.startswith(b"P6"):
        return None
    # P6 header: magic, width, height, maxval, each followed by whitespace
    fields = shot.stdout.split(maxsplit=4)
    return int(fields[1]), int(fields[2]), fields[4]


def picture_box(width, height):
    """The largest centred 4:3 box of a window: (left, top, width, height)."""
    if width * 3 >= height * 4:
        place_w, place_h = height * 4 // 3, height
    else:
        place_w, place_h = width, width * 3 // 4
    return (width - place_w) // 2, (height - place_h) // 2, place_w, place_h


def bars_black(shot, box=None):
    """True when everything outside the picture's box is black (every third
    pixel of it looked at)."""
    width, height, pixels = shot
    left, top, place_w, place_h = box or picture_box(width, height)
    for y in range(0, height, 3):
        inside_rows = top <= y < top + place_h
        for x in range(0, width, 3):
            if inside_rows and left <= x < left + place_w:
                continue
            if pixels[3 * (y * width + x):3 * (y * width + x) + 3] != b"\0\0\0":
                return False
    return True


def page_read(shot, box=None):
    """The page a screenshot shows in the box (the centred 4:3 one by
    default), each picture pixel read at the centre of its place, which no
    scaling blends at two output pixels a pixel or more; None where a colour
    is not the palette's."""
    width, height, pixels = shot
    left, top, place_w, place_h = box or picture_box(width, height)
    colours = {bytes(c): n for n, c in enumerate(PALETTE)}
    page = bytearray(PAGE_BYTES)
    for y in range(200):
        row = 3 * ((top + int((y + 0.5) * place_h / 200)) * width + left)
        for x in range(320):
            at = row + 3 * int((x + 0.5) * place_w / 320)
            colour = colours.get(pixels[at:at + 3])
            if colour is None:
                return None
            page[y * 320 + x] = colour
    return bytes(page)


def shown_page(shot, pages, box=None):
    """The frame page (1 to 6) that the screenshot shows in its box with
    black bars around it, or None."""
    if shot is None or not bars_black(shot, box):
        return None
    page = page_read(shot, box)
    for number in range(1, 7):
        if page == pages[number]:
            return number
    return None


def lit_share(shot):
    """The share of the screenshot's pixels that are not black, a measure of
    how far the drawing has got."""
    width, height, pixels = shot
    lit = sum(1 for at in range(0, 3 * width * height, 3 * 7) if pixels[at:at + 3] != b"\0\0\0")
    return lit / len(range(0, width * height, 7))


_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
for _name in ("XMapWindow", "XDestroyWindow"):
    getattr(_x11, _name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
_x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XListProperties.restype = ctypes.POINTER(ctypes.c_ulong)
_x11.XListProperties.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int)]
_x11.XGetAtomName.restype = ctypes.c_void_p
_x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]

IS_VIEWABLE = 2  # map_state of a mapped window whose ancestors are mapped


class XClient:
    """A connection to the X server, which owns the windows it creates."""

    def __init__(self, display):
        self.connection = _x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError("cannot connect to " + display)
        self.root = _x11.XDefaultRootWindow(self.connection)

    def create_window(self, width, height, name):
        """A mapped top-level window that asks for no events, grey, so that
        what the program draws shows against it."""
        window = _x11.XCreateSimpleWindow(self.connection, self.root, 0, 0, width, height, 0, 0, 0x808080)
        _x11.XStoreName(self.connection, window, name.encode())
        _x11.XMapWindow(self.connection, window)
        _x11.XSync(self.connection, 0)
        return window

    def resize(self, window, width, height):
        _x11.XResizeWindow(self.connection, window, width, height)
        _x11.XSync(self.connection, 0)

    def destroy(self, window):
        _x11.XDestroyWindow(self.connection, window)
        _x11.XSync(self.connection, 0)

    def send_delete_window(self, window):
        """What a window manager sends when the user closes the window."""
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = _x11.XInternAtom(self.connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = _x11.XInternAtom(self.connection, b"WM_DELETE_WINDOW", 0)
        _x11.XSendEvent(self.connection, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(self.connection)

    def attributes(self, window):
        attributes = _WindowAttributes()
        if not _x11.XGetWindowAttributes(self.connection, window, ctypes.byref(attributes)):
            return None
        return attributes

    def properties(self, window):
        """The names of the window's properties."""
        count = ctypes.c_int(0)
        atoms = _x11.XListProperties(self.connection, window, ctypes.byref(count))
        names = set()
        for i in range(count.value):
            name = _x11.XGetAtomName(self.connection, atoms[i])
            names.add(ctypes.string_at(name).decode())
            _x11.XFree(name)
        if atoms:
            _x11.XFree(atoms)
        return names

    def close(self):
        _x11.XCloseDisplay(self.connection)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
