#!/usr/bin/env python3
"""The screensaver drawing into windows it did not create, under Xvfb.

Usage: screensaver_end_to_end.py SCENARIO LATTICE_BINARY

A window of the test's own stands in for XScreenSaver's: the picture is the
frame pages of a headless run of the same program, in 4:3 with black bars,
and follows the window when the test resizes it; the program asks for no
events on the window and leaves its properties and its mapping as they
were. The root window and XSCREENSAVER_WINDOW are checked the same way, the
drawing is seen to start over after the restart time, and every way the
window or the server can go (the window destroyed, the server killed, the
server stopped and then SIGTERM) ends the program quietly with status 0,
tried at random moments. Exits 77 (skipped) only when Xvfb or
ImageMagick's import is not installed.
"""

import os
import random
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, wait_for  # noqa: E402
from support.xtest import (IS_VIEWABLE, XClient, Xserver, ended_within, finish, frame_pages, lit_share,  # noqa: E402
                           run_scenario, screenshot, shown_page)

# Seconds from SIGTERM to the end of the process. A run that holds the signal
# until its next event or timer shows it by seconds; the end itself takes tens
# of milliseconds, and a few times that on a loaded machine.
SIGTERM_WITHIN = 0.5
GONE_WITHIN = 1.0  # seconds from the loss of the window or the server to the end
STOPPED_WITHIN = 0.5  # seconds from SIGTERM to the end, with the server stopped
# Each run of the trials at random moments shows its seed, to be tried again.
SEED = int(os.environ.get("LATTICE_TEST_SEED", str(time.time_ns() % 1000000)))


def start(x, lattice, *arguments, env=None):
    return subprocess.Popen([*lattice, *arguments], env=dict(x.env, **(env or {})), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def wait_for_page(x, window, pages, size=None, timeout=30):
    """Screenshots until one shows a frame page (at the given size): the
    screenshot, or None."""
    def look():
        shot = screenshot(x, window)
        return shot if shot and (size is None or shot[:2] == size) and shown_page(shot, pages) else None
    return wait_for(look, timeout)


def stop(process, what, within=10):
    """SIGTERM: the program must be gone, with status 0, within `within`
    seconds, having said nothing."""
    sent = time.monotonic()
    process.send_signal(signal.SIGTERM)
    status = ended_within(process, within)
    took = time.monotonic() - sent
    errors = finish(process)
    print(f"{what}: SIGTERM ended it after {took * 1000:.0f} ms, status {status}", flush=True)
    check(status == 0 and errors == "", f"{what}: status {status} after SIGTERM, standard error {errors!r}")
    return took


def adopted_window(lattice):
    """A window of someone else's, by id: the picture in black bars,
    following the window through sizes of both shapes (of twice the picture
    or more: smaller ones blend the pixels that the comparison reads)."""
    pages = frame_pages(lattice)
    with Xserver() as x, XClient(x.display) as client:
        window = client.create_window(640, 480, "not lattice")
        before = client.properties(window)
        program = start(x, lattice, "--window-id", hex(window), "--fast")
        check(wait_for_page(x, window, pages, (640, 480)) is not None, "no frame page in the adopted window")
        attributes = client.attributes(window)
        check(attributes.all_event_masks == 0, f"events asked for on the window: {attributes.all_event_masks:#x}")
        for width, height in ((800, 1000), (1100, 600), (960, 720)):
            client.resize(window, width, height)
            shot = wait_for_page(x, window, pages, (width, height))
            check(shot is not None, f"no frame page in black bars after the resize to {width} x {height}")
        stop(program, "adopted window")
        attributes = client.attributes(window)
        check(attributes is not None and attributes.map_state == IS_VIEWABLE, "the window was unmapped or destroyed")
        check(client.properties(window) == before, f"window properties {before} became {client.properties(window)}")


def root_window(lattice):
    """The root window, with -root as XScreenSaver's own lines spell it."""
    pages = frame_pages(lattice)
    with Xserver() as x, XClient(x.display) as client:
        root_before = client.properties(client.root)
        program = start(x, lattice, "-root", "--fast")
        check(wait_for_page(x, "root", pages, (1280, 1024)) is not None, "no frame page on the root window")
        stop(program, "root window")
        check(client.properties(client.root) == root_before, "the root window's properties changed")


def environment_window(lattice):
    """XScreenSaver's way: the window in XSCREENSAVER_WINDOW, with no option
    at all, and with --root; a window that is not there is a one-line
    error."""
    pages = frame_pages(lattice)
    with Xserver() as x, XClient(x.display) as client:
        window = client.create_window(640, 480, "saver")
        program = start(x, lattice, "--fast", env={"XSCREENSAVER_WINDOW": str(window)})
        check(wait_for_page(x, window, pages) is not None, "no frame page in XSCREENSAVER_WINDOW (decimal)")
        stop(program, "XSCREENSAVER_WINDOW")
        # A fresh window: the last one still shows the last program's picture.
        window = client.create_window(640, 480, "saver")
        program = start(x, lattice, "--root", "--fast", env={"XSCREENSAVER_WINDOW": hex(window)})
        check(wait_for_page(x, window, pages) is not None, "no frame page in XSCREENSAVER_WINDOW with --root")
        stop(program, "XSCREENSAVER_WINDOW with --root")
        gone = subprocess.run([*lattice, "--root"], env=dict(x.env, XSCREENSAVER_WINDOW="0x3ffffff"),
                              capture_output=True, text=True, timeout=30)
        check(gone.returncode == 2 and gone.stderr.count("\n") == 1, f"no such window: {gone.returncode} {gone.stderr!r}")


def sigterm(lattice):
    """SIGTERM ends a playback within SIGTERM_WITHIN, in several trials at
    random moments (timed: run alone)."""
    pages = frame_pages(lattice)
    rng = random.Random(SEED)
    print(f"seed {SEED}", flush=True)
    with Xserver() as x, XClient(x.display) as client:
        for trial in range(5):
            # A fresh window each time, which shows nothing until the program draws.
            window = client.create_window(640, 480, "saver")
            program = start(x, lattice, "--window-id", str(window), "--fast")
            check(wait_for_page(x, window, pages) is not None, f"trial {trial}: no frame page")
            time.sleep(rng.uniform(0, 0.3))  # a random moment of playback, not a wait for anything
            took = stop(program, f"trial {trial}")
            check(took < SIGTERM_WITHIN, f"trial {trial}: SIGTERM took {took * 1000:.0f} ms")


def restart(lattice):
    """The drawing starts over after the restart time: at 100 times the pace
    the drawing takes 2.9 s; 3 s of playback, then it is drawn again. Each
    look is "frame" (a frame page), "drawing" (well short of a frame page's
    lit pixels) or "?"."""
    pages = frame_pages(lattice)
    with Xserver() as x, XClient(x.display) as client:
        window = client.create_window(640, 480, "saver")
        program = start(x, lattice, "--window-id", hex(window), "--fast")
        shot = wait_for_page(x, window, pages)
        check(shot is not None, "no frame page in the window")
        complete = lit_share(shot) if shot else 0.1
        stop(program, "playback")
        window = client.create_window(640, 480, "saver")
        program = start(x, lattice, "--root", "--speed", "100", "--restart-after", "0.05",
                        env={"XSCREENSAVER_WINDOW": hex(window)})
        seen = []

        def look():
            shot = screenshot(x, window)
            state = "?" if shot is None else "frame" if shown_page(shot, pages) else \
                "drawing" if lit_share(shot) < 0.8 * complete else "?"
            if not seen or seen[-1] != state:
                seen.append(state)
            return "drawing,frame,drawing" in ",".join(s for s in seen if s != "?")
        started_over = wait_for(look, 40)
        print("restart: states seen in turn:", seen, flush=True)
        check(started_over, f"the drawing did not start over after playback: {seen}")
        stop(program, "restart")


def ending_after(program, started, what):
    """The program must end by itself within GONE_WITHIN of `started`,
    with status 0 and nothing on standard error."""
    status = ended_within(program, GONE_WITHIN * 10)
    took = time.monotonic() - started
    errors = finish(program)
    check(status == 0 and errors == "", f"{what}: status {status}, standard error {errors!r}")
    check(took < GONE_WITHIN, f"{what}: ended {took:.3f} s after")
    return status, took


def window_destroyed(lattice):
    """XScreenSaver destroys its window when the screen unblanks, which may
    come before the program has handled its SIGTERM: the program ends by
    itself, quietly, with status 0, whenever in its first seconds the
    window goes. Before the window is adopted, the program may instead find
    no window, and says so in a line."""
    rng = random.Random(SEED)
    print(f"seed {SEED}", flush=True)
    with Xserver() as x, XClient(x.display) as client:
        after = []
        for trial in range(16):
            window = client.create_window(640, 480, "doomed")
            program = start(x, lattice, "--window-id", str(window), "--fast")
            moment = rng.uniform(0, 1.2)
            time.sleep(moment)  # the random moment of the trial, not a wait for anything
            destroyed = time.monotonic()
            client.destroy(window)
            status = ended_within(program, GONE_WITHIN * 10)
            took = time.monotonic() - destroyed
            errors = finish(program)
            if status == 2 and errors.count("\n") == 1 and "window" in errors:
                print(f"trial {trial}: destroyed at {moment:.2f} s, before it was adopted: {errors.strip()}")
                continue
            after.append(moment)
            print(f"trial {trial}: destroyed at {moment:.2f} s: status {status} after {took:.3f} s", flush=True)
            check(status == 0 and errors == "", f"trial {trial} (at {moment:.2f} s): status {status}, {errors!r}")
            check(took < GONE_WITHIN, f"trial {trial} (at {moment:.2f} s): ended {took:.3f} s after")
        check(len(after) >= 8, f"only {len(after)} trials destroyed an adopted window")


def root_server_gone(lattice, how):
    """The X server killed, or stopped and then the program sent SIGTERM, at
    a random moment of playback on the root window."""
    pages = frame_pages(lattice)
    rng = random.Random(SEED)
    print(f"seed {SEED}", flush=True)
    for trial in range(6):
        with Xserver() as x:
            program = start(x, lattice, "--root", "--fast")
            check(wait_for_page(x, "root", pages) is not None, f"trial {trial}: no frame page on the root window")
            moment = rng.uniform(0, 0.5)
            time.sleep(moment)  # the random moment of the trial, not a wait for anything
            if how == "killed":
                started = time.monotonic()
                x.process.kill()
                x.process.wait()
                status, took = ending_after(program, started, f"trial {trial}, server killed")
            else:
                x.process.send_signal(signal.SIGSTOP)
                # The program, drawing, soon waits on the stopped server.
                time.sleep(0.2)
                started = time.monotonic()
                program.send_signal(signal.SIGTERM)
                status = ended_within(program, STOPPED_WITHIN * 10)
                took = time.monotonic() - started
                errors = finish(program)
                check(status == 0 and errors == "", f"trial {trial}, server stopped: status {status}, {errors!r}")
                check(took < STOPPED_WITHIN, f"trial {trial}, server stopped: SIGTERM took {took:.3f} s")
            print(f"trial {trial}: server {how} {moment:.2f} s into playback: status {status} after {took:.3f} s",
                  flush=True)


SCENARIOS = {
    "window": adopted_window,
    "root": root_window,
    "environment": environment_window,
    "sigterm": sigterm,
    "restart": restart,
    "destroyed": window_destroyed,
    "server_killed": lambda lattice: root_server_gone(lattice, "killed"),
    "server_stopped": lambda lattice: root_server_gone(lattice, "stopped"),
}

if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS, "screensaver"))
