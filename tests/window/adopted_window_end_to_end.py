#!/usr/bin/env python3
"""The screensaver drawing into windows it did not create, under Xvfb.

Usage: adopted_window_end_to_end.py LATTICE_BINARY

A window of the test's own stands in for XScreenSaver's: the picture is the
frame pages of a headless run of the same program, in 4:3 with black bars,
and follows the window when the test resizes it; the program asks for no
events on the window, leaves its properties and its mapping as they were,
and ends within 100 ms of SIGTERM. The root window and XSCREENSAVER_WINDOW
are checked the same way, and the drawing is seen to start over after the
restart time, and the program ends by itself when its window is destroyed.
Exits 77 (skipped) only when Xvfb or ImageMagick's import is
not installed.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from xvfb_end_to_end import PAGE_BYTES, Xserver, check, failures
from x_windows import IS_VIEWABLE, XClient, lit_share, screenshot, shown_page

STOP_WITHIN = 0.1  # seconds from SIGTERM to the end of the process


def start(x, binary, *arguments, env=None):
    return subprocess.Popen([binary, *arguments], env=dict(x.env, **(env or {})), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def wait_for_page(x, window, pages, size=None, timeout=20):
    """Screenshots until one shows a frame page (at the given size), or None."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        shot = screenshot(x, window)
        if (size is None or shot[:2] == size) and shown_page(shot, pages) is not None:
            return shot
        time.sleep(0.1)
    return None


def stop(process, what):
    """SIGTERM: the program must be gone, with status 0 or by the signal,
    within STOP_WITHIN."""
    sent = time.monotonic()
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        status = process.wait()
    took = time.monotonic() - sent
    print(f"{what}: SIGTERM ended it after {took * 1000:.0f} ms, status {status}", flush=True)
    check(status in (0, -signal.SIGTERM), f"{what}: status {status} after SIGTERM: {process.stderr.read()!r}")
    check(took < STOP_WITHIN, f"{what}: SIGTERM took {took * 1000:.0f} ms")


def main():
    binary = sys.argv[1]
    for tool in ("Xvfb", "import"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return 77
    with tempfile.TemporaryDirectory() as scratch:
        dump = os.path.join(scratch, "pages.bin")
        subprocess.run([binary, "--headless", "--dump-pages", dump], check=True)
        with open(dump, "rb") as f:
            data = f.read()
    pages = [data[n * PAGE_BYTES:(n + 1) * PAGE_BYTES] for n in range(8)]

    x = Xserver()
    client = XClient(x.display)
    try:
        # A window of someone else's, by id: the picture in black bars,
        # following the window through sizes of both shapes.
        # (Sizes of twice the picture or more: smaller ones blend the pixels
        # that the comparison reads.)
        window = client.create_window(640, 480, "not lattice")
        before = client.properties(window)
        program = start(x, binary, "--window-id", hex(window), "--fast")
        check(wait_for_page(x, window, pages, (640, 480)) is not None, "no frame page in the adopted window")
        attributes = client.attributes(window)
        check(attributes.all_event_masks == 0, f"events asked for on the window: {attributes.all_event_masks:#x}")
        for width, height in ((800, 1000), (1100, 600), (960, 720)):
            client.resize(window, width, height)
            shot = wait_for_page(x, window, pages, (width, height), timeout=3)
            check(shot is not None, f"no frame page in black bars after the resize to {width} x {height}")
        stop(program, "adopted window")
        attributes = client.attributes(window)
        check(attributes is not None and attributes.map_state == IS_VIEWABLE, "the window was unmapped or destroyed")
        check(client.properties(window) == before, f"window properties {before} became {client.properties(window)}")
        client.destroy(window)

        # The root window, with -root as XScreenSaver's own lines spell it.
        root_before = client.properties(client.root)
        program = start(x, binary, "-root", "--fast")
        check(wait_for_page(x, "root", pages, (1280, 1024)) is not None, "no frame page on the root window")
        stop(program, "root window")
        check(client.properties(client.root) == root_before, "the root window's properties changed")

        # XScreenSaver's way: the window in XSCREENSAVER_WINDOW, with no
        # option at all, and with --root; a window that is not there is a
        # one-line error.
        window = client.create_window(640, 480, "saver")
        program = start(x, binary, "--fast", env={"XSCREENSAVER_WINDOW": str(window)})
        shot = wait_for_page(x, window, pages)
        check(shot is not None, "no frame page in XSCREENSAVER_WINDOW (decimal)")
        stop(program, "XSCREENSAVER_WINDOW")
        # XScreenSaver destroys its window when the screen unblanks, which
        # may come before the program has handled its SIGTERM: the program
        # ends by itself, quietly, with status 0.
        doomed = client.create_window(640, 480, "doomed")
        program = start(x, binary, "--window-id", str(doomed), "--fast")
        check(wait_for_page(x, doomed, pages) is not None, "no frame page in the window to be destroyed")
        client.destroy(doomed)
        try:
            status = program.wait(2)
        except subprocess.TimeoutExpired:
            program.kill()
            status = program.wait()
        errors = program.stderr.read().decode()
        check(status == 0 and errors == "", f"window destroyed: status {status}, {errors!r}")
        gone = subprocess.run([binary, "--root"], env=dict(x.env, XSCREENSAVER_WINDOW="0x3ffffff"),
                              capture_output=True, text=True, timeout=20)
        check(gone.returncode == 2 and gone.stderr.count("\n") == 1, f"no such window: {gone.returncode} {gone.stderr!r}")

        # The drawing starts over after the restart time: at 100 times the
        # pace the drawing takes 2.9 s; 3 s of playback, then it is drawn
        # again. Each look, in a fresh window, is "frame" (a frame page),
        # "drawing" (well short of a frame page's lit pixels) or "?".
        complete = lit_share(shot) if shot else 0.1
        client.destroy(window)
        window = client.create_window(640, 480, "saver")
        program = start(x, binary, "--root", "--speed", "100", "--restart-after", "0.05",
                        env={"XSCREENSAVER_WINDOW": hex(window)})
        seen = []
        deadline = time.monotonic() + 14
        while time.monotonic() < deadline:
            shot = screenshot(x, window)
            state = "frame" if shown_page(shot, pages) else "drawing" if lit_share(shot) < 0.8 * complete else "?"
            if not seen or seen[-1] != state:
                seen.append(state)
            time.sleep(0.2)
        print("restart: states seen in turn:", seen, flush=True)
        text = ",".join(s for s in seen if s != "?")
        check("drawing,frame,drawing" in text, f"the drawing did not start over after playback: {seen}")
        stop(program, "restart")
    finally:
        client.close()
        x.stop()

    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all adopted-window checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
