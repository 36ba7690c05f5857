"""What the screensaver tests need of X beyond xvfb_end_to_end's server: a
window of our own (created through Xlib with ctypes, as a small stand-in for
XScreenSaver), what the server says about a window, screenshots of any
window, and what a screenshot shows."""

import ctypes
import ctypes.util
import subprocess

from xvfb_end_to_end import matching_page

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
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XListProperties.restype = ctypes.POINTER(ctypes.c_ulong)
_x11.XListProperties.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int)]
_x11.XGetAtomName.restype = ctypes.c_void_p
_x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XFree.argtypes = [ctypes.c_void_p]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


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


def screenshot(x, window):
    """(width, height, RGB bytes) of a window by id, or of "root"."""
    shot = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=x.env, capture_output=True,
                          check=True, timeout=20).stdout
    fields = shot.split(maxsplit=4)
    return int(fields[1]), int(fields[2]), fields[4]


def bars_black(shot):
    """True when everything outside the centred 4:3 place is black (every
    third pixel of it looked at)."""
    width, height, pixels = shot
    place_w, place_h = (height * 4 // 3, height) if width * 3 >= height * 4 else (width, width * 3 // 4)
    left, top = (width - place_w) // 2, (height - place_h) // 2
    for y in range(0, height, 3):
        inside_rows = top <= y < top + place_h
        for x in range(0, width, 3):
            if inside_rows and left <= x < left + place_w:
                continue
            if pixels[3 * (y * width + x):3 * (y * width + x) + 3] != b"\0\0\0":
                return False
    return True


def shown_page(shot, pages):
    """The frame page that the screenshot shows in a 4:3 place with black
    bars, or None."""
    return matching_page(shot, pages) if bars_black(shot) else None


def lit_share(shot):
    """The share of the screenshot's pixels that are not black, a measure of
    how far the drawing has got."""
    width, height, pixels = shot
    lit = sum(1 for at in range(0, 3 * width * height, 3 * 7) if pixels[at:at + 3] != b"\0\0\0")
    return lit / len(range(0, width * height, 7))
