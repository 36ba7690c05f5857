#!/usr/bin/env python3
"""The Win32 window and lattice-cartoon.scr under Wine, on an Xvfb of the
test's own, against the frame pages of the Linux build's headless run.

Usage: window_end_to_end.py WINDOWS_TREE LINUX_LATTICE

WINDOWS_TREE is the Windows build tree (src/lattice-cartoon.exe,
src/lattice-cartoon.scr, tests/lattice_preview_parent.exe); WINEPREFIX names
a prefix of the caller's, in which no Wine program runs yet. The screen is
1600 x 1200, where full screen shows every picture pixel as 5 x 6 pixels,
so that a screenshot is compared pixel for pixel with the page:

- the window (960 x 720, sharp, pixel for pixel the Linux window's of the
  same frame page; and integer scaling, 800 x 600 in black bars) shows a
  frame page; F11 makes it full screen, where every pixel is the page's; Esc ends it with status 0, and so does closing it (the window
  manager's WM_DELETE_WINDOW, which Wine makes a WM_CLOSE);
- the screensaver's settings dialog (/c) keeps the speed typed into it in
  %APPDATA%; /s then draws at that speed over the whole screen, every pixel
  a frame page's, and a key ends it with status 0; a move of the pointer by
  a few pixels does not, one further does, and so does a click; after
  the restart time of the settings file it draws from black again;
- the preview (/p) opens in the window named, follows its size, and ends
  with status 0 when that window goes (Wine shows nothing of a window of
  another process inside one's own: the picture is not looked at);
- the CPU that the window's playback takes, beside the Linux window's, over
  the same seconds of playback: printed, and held to a bound far above both.
"""

import glob
import os
import select
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, fail, report, wait_for, wait_until  # noqa: E402
from support.pages import PALETTE  # noqa: E402
from support.xtest import (XClient, Xserver, ended_within, frame_pages, lit_share, missing_tool,  # noqa: E402
                           screenshot, shown_page)

SCREEN = (1600, 1200)
ENDED_WITHIN = 20  # seconds from the key or the close to the end of the process, under Wine
SHOWN_WITHIN = 120  # seconds until a window shows what it should, Wine's start included
SAVER_SPEED = "50"  # the drawing in 6 s instead of 4 min 47 s
CPU_SECONDS = 5  # of playback, measured
# CPU of one core that playback may take, under Wine or natively: measured
# at a few per cent for both; a window that spun would take all of a core.
CPU_BOUND = 0.5


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def find_window(x, name):
    """The X window that Wine made for a window titled `name` (the start of
    it), or None."""
    found = x.run("xdotool", "search", "--onlyvisible", "--name", "^" + name).stdout.split()
    return int(found[0]) if found else None


def window_of(x, process, name):
    """The window once it is there; the script ends if the process ends first."""
    window = wait_for(lambda: find_window(x, name) or process.poll() is not None, SHOWN_WITHIN)
    if window is True or not window:
        fail(f"no window {name!r}: {finish(process)}")
    return window


_full_screen = {}


def full_screen(page):
    """The screen's RGB bytes showing `page`, each pixel 5 x 6."""
    if page not in _full_screen:
        rows = (b"".join(bytes(PALETTE[colour]) * 5 for colour in page[y * 320:(y + 1) * 320]) * 6
                for y in range(200))
        _full_screen[page] = b"".join(rows)
    return _full_screen[page]


def exact_page(shot, pages):
    """The frame page (1 to 6) that a full-screen screenshot shows with every
    pixel its own: each picture pixel 5 x 6 screen pixels. None otherwise."""
    if shot is None or (shot[0], shot[1]) != SCREEN:
        return None
    number = shown_page(shot, pages, (0, 0) + SCREEN)
    return number if number is not None and full_screen(pages[number]) == shot[2] else None


def start(x, *command, program="wine", stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL):
    """Starts a program (a Windows one under Wine), its standard error to a
    file: the wineserver that the first program starts would hold a pipe
    open for as long as it runs."""
    errors = tempfile.TemporaryFile()
    process = subprocess.Popen([program, *command] if program else list(command), env=x.env, stdin=stdin,
                               stdout=stdout, stderr=errors)
    process.errors = errors
    return process


def finish(process):
    """Kills what is still running and reads its standard error."""
    if process.poll() is None:
        process.kill()
    process.wait()
    process.errors.seek(0)
    return process.errors.read().decode(errors="replace")


def read_line(pipe, timeout):
    """A line of a program's output, or "" when none comes in time."""
    line = b""
    deadline = time.monotonic() + timeout
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([pipe], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            return ""
        byte = os.read(pipe.fileno(), 1)
        if not byte:
            break
        line += byte
    return line.decode().strip()


def key(x, name):
    x.run("xdotool", "key", name)


def focus(x, window):
    """Gives the window the keyboard: without a window manager the keys
    would go to whatever is under the pointer."""
    x.run("xdotool", "windowfocus", str(window))
    wait_until(lambda: x.run("xdotool", "getwindowfocus").stdout.strip() == str(window), SHOWN_WITHIN,
               lambda: f"the keyboard's focus on window {window}")


def end_with_key(x, process, name, what, attempts=20):
    """Presses the key until the program ends: a press that falls to the
    other poll of a playback frame is lost by design."""
    for _ in range(attempts):
        key(x, name)
        if ended_within(process, 0.5) is not None:
            break
    check_ended(process, what)


def check_ended(process, what):
    status = ended_within(process, ENDED_WITHIN)
    check(status == 0, f"{what}: status {status}, expected 0; {finish(process)}")


def page_shot(x, window, pages, box):
    """(frame page, screenshot) once the window shows a frame page, or None."""
    shot = screenshot(x, window)
    number = shown_page(shot, pages, box)
    return (number, shot) if number else None


def window_scenarios(x, exe, linux, pages):
    # Sharp: 960 x 720 fills the window, its pixels the Linux window's, the
    # blended edges of the sharp scale included.
    window_run = start(x, exe, "--window", "--fast")
    window = window_of(x, window_run, "lattice-cartoon")
    seen = wait_for(lambda: page_shot(x, window, pages, (0, 0, 960, 720)), SHOWN_WITHIN)
    check(seen, "the 960 x 720 window never showed a frame page")
    if seen:
        linux_run = start(x, linux, "--window", "--fast", program=None)
        # Told from the Wine window by its process.
        linux_window = wait_for(lambda: (x.run("xdotool", "search", "--onlyvisible", "--pid", str(linux_run.pid))
                                         .stdout.split() or [None])[0], SHOWN_WITHIN)
        if not linux_window:
            fail("no Linux window: " + finish(linux_run))
        same = wait_for(lambda: (lambda shown: shown if shown and shown[0] == seen[0] else None)(
            page_shot(x, linux_window, pages, (0, 0, 960, 720))), SHOWN_WITHIN)
        differing = sum(1 for at in range(0, len(seen[1][2]), 3) if same and
                        seen[1][2][at:at + 3] != same[1][2][at:at + 3]) if same else None
        check(differing == 0, f"frame page {seen[0]} at 960 x 720: {differing} pixels unlike the Linux window's")
        linux_run.kill()
        linux_run.wait()
    focus(x, window)
    key(x, "F11")
    seen = wait_for(lambda: exact_page(screenshot(x, "root"), pages), SHOWN_WITHIN)
    check(seen, "full screen (F11) never showed a frame page, pixel for pixel at 5 x 6")
    end_with_key(x, window_run, "Escape", "Esc in the window")

    # Integer: 3 rows a pixel, 800 x 600 in black bars; closed as a window
    # manager closes it.
    window_run = start(x, exe, "--window", "--fast", "--scaling", "integer")
    window = window_of(x, window_run, "lattice-cartoon")
    seen = wait_for(lambda: shown_page(screenshot(x, window), pages, (80, 60, 800, 600)), SHOWN_WITHIN)
    check(seen, "the window at integer scaling never showed a frame page in 800 x 600 with black bars")
    with XClient(x.display) as client:
        client.send_delete_window(window)
    check_ended(window_run, "closing the window")
    print("the window: a frame page at 960 x 720 as the Linux window shows it, at 800 x 600 in bars, and pixel"
          " for pixel full screen;"
          " Esc and closing end it with status 0", flush=True)


def kept_settings():
    """The screensaver's settings files in the prefix's %APPDATA%."""
    return glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c/users/*/AppData/Roaming/lattice-cartoon/"
                                  "screensaver.ini"))


def settings_dialog(x, scr):
    for old in kept_settings():
        os.remove(old)
    dialog_run = start(x, scr, "/c")
    focus(x, window_of(x, dialog_run, "lattice-cartoon screensaver"))
    # The speed field has the focus, its text selected: typing replaces it.
    x.run("xdotool", "type", SAVER_SPEED)
    key(x, "Return")
    check_ended(dialog_run, "the settings dialog's OK")
    kept = kept_settings()
    text = open(kept[0], encoding="ascii", newline="").read() if kept else ""
    check(f"speed={SAVER_SPEED}\r\n" in text, f"the settings file holds {text!r}, not speed={SAVER_SPEED}")
    print(f"/c: the speed typed kept in %APPDATA%: {text.splitlines()}", flush=True)


def screensaver_scenarios(x, scr, pages):
    saver = start(x, scr, "/s")
    # At the kept speed the drawing is complete within seconds.
    seen = wait_for(lambda: exact_page(screenshot(x, "root"), pages), SHOWN_WITHIN)
    check(seen, "/s never showed a frame page over the whole screen, pixel for pixel")
    key(x, "x")
    check_ended(saver, "a key in /s")

    # The pointer: a few pixels are no user, more are.
    x.run("xdotool", "mousemove", "800", "600")
    saver = start(x, scr, "/s")
    window_of(x, saver, "lattice-cartoon")
    x.run("xdotool", "mousemove", "801", "600")
    x.run("xdotool", "mousemove", "803", "602")
    # The drawing goes on after the small moves, to its end.
    seen = wait_for(lambda: exact_page(screenshot(x, "root"), pages), SHOWN_WITHIN)
    check(seen and saver.poll() is None, "a move of 3 pixels ended /s")
    x.run("xdotool", "mousemove", "900", "650")
    check_ended(saver, "a move of 100 pixels in /s")

    saver = start(x, scr, "/s")
    window_of(x, saver, "lattice-cartoon")
    x.run("xdotool", "click", "1")
    check_ended(saver, "a click in /s")

    # After 3 s of playback the drawing starts over, from black, and comes
    # to its frame pages again.
    with open(kept_settings()[0], "w", encoding="ascii", newline="") as settings:
        settings.write(f"speed={SAVER_SPEED}\r\nrestart-minutes=0.05\r\n")
    saver = start(x, scr, "/s")
    wait_until(lambda: exact_page(screenshot(x, "root"), pages), SHOWN_WITHIN, lambda: "/s showing a frame page")
    full = lit_share(screenshot(x, "root"))
    drawing = wait_for(lambda: (lambda shot: shot and 0 < lit_share(shot) < full / 2)(screenshot(x, "root")),
                       SHOWN_WITHIN)
    check(drawing, "/s never started the drawing over after its restart time")
    seen = wait_for(lambda: exact_page(screenshot(x, "root"), pages), SHOWN_WITHIN)
    check(seen, "/s drew no frame page again after starting over")
    key(x, "x")
    check_ended(saver, "a key in /s after a restart")
    print("/s: a frame page over the whole screen, pixel for pixel; a key, a move beyond a few pixels and a click"
          " end it with status 0; it starts over after its restart time", flush=True)


def preview_scenario(x, tree):
    parent = start(x, os.path.join(tree, "tests/lattice_preview_parent.exe"),
                   windows_path(os.path.join(tree, "src/lattice-cartoon.scr")), stdin=subprocess.PIPE,
                   stdout=subprocess.PIPE)
    said = []
    for _ in range(3):
        said.append(read_line(parent.stdout, SHOWN_WITHIN))
        try:
            parent.stdin.write(b"next\n")
            parent.stdin.flush()
        except BrokenPipeError:
            break
    check(said == ["child 320x240", "resized 400x300", "ended 0"],
          f"the preview: {said}, expected the child at 320x240, then at 400x300, then status 0")
    check_ended(parent, "the preview's parent")
    print(f"/p: {', '.join(said)}", flush=True)


def cpu_seconds(pid):
    """User and system CPU of a process so far, in seconds."""
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid():
    """The prefix's wineserver: the one that works in the prefix's own
    folder (under /tmp), named for the prefix's device and inode."""
    prefix = os.stat(os.environ["WINEPREFIX"])
    folder = f"/server-{prefix.st_dev:x}-{prefix.st_ino:x}"
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "wineserver"], capture_output=True, text=True)
    for pid in found.stdout.split():
        try:
            if os.readlink(f"/proc/{pid}/cwd").endswith(folder):
                return int(pid)
        except OSError:
            pass
    return None


def playback_cpu(x, command):
    """The share of a core that the window's playback takes (and the
    wineserver's, under Wine), over CPU_SECONDS."""
    run = start(x, *command, program=None)
    # The title's dash is beyond what a search in the C locale matches.
    focus(x, window_of(x, run, "lattice-cartoon.*playing"))
    # `wine` becomes the Windows program's process: its pid is the program's.
    pid = run.pid
    server = wineserver_pid() if command[0] == "wine" else None
    if command[0] == "wine" and not server:
        fail("the prefix's wineserver is not to be found")
    before = (cpu_seconds(pid), cpu_seconds(server) if server else 0.0, time.monotonic())
    time.sleep(CPU_SECONDS)  # the measurement's span itself, not a wait for a state
    after = (cpu_seconds(pid), cpu_seconds(server) if server else 0.0, time.monotonic())
    span = after[2] - before[2]
    end_with_key(x, run, "Escape", "Esc after the measurement")
    return (after[0] - before[0]) / span, (after[1] - before[1]) / span


def cpu_scenario(x, exe, linux):
    windows_share, server_share = playback_cpu(x, ["wine", exe, "--window", "--fast"])
    linux_share, _ = playback_cpu(x, [linux, "--window", "--fast"])
    print(f"playback CPU over {CPU_SECONDS} s, 960 x 720: Win32 window under Wine {windows_share:.1%} of a core"
          f" (and the wineserver {server_share:.1%}), the Linux window {linux_share:.1%}", flush=True)
    check(windows_share < CPU_BOUND, f"the Win32 window's playback takes {windows_share:.0%} of a core")


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} WINDOWS_TREE LINUX_LATTICE")
    tree, linux = sys.argv[1:]
    if missing_tool("Xvfb", "import", "xdotool", "wine"):
        return 1  # the Windows tests need them all: never skipped
    exe = os.path.join(tree, "src/lattice-cartoon.exe")
    scr = os.path.join(tree, "src/lattice-cartoon.scr")
    pages = frame_pages([linux])
    with Xserver(size=f"{SCREEN[0]}x{SCREEN[1]}x24") as x:
        for part in (lambda: window_scenarios(x, exe, linux, pages), lambda: settings_dialog(x, scr),
                     lambda: screensaver_scenarios(x, scr, pages), lambda: preview_scenario(x, tree),
                     lambda: cpu_scenario(x, exe, linux)):
            began = time.monotonic()
            part()
            print(f"  ({time.monotonic() - began:.1f} s)", flush=True)
    return report("Win32 window and screensaver")


if __name__ == "__main__":
    sys.exit(main())
