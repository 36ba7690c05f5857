#!/usr/bin/env python3
"""The screensaver under the real XScreenSaver daemon, under Xvfb.

Usage: xscreensaver_end_to_end.py LATTICE_BINARY

A scratch HOME holds a ~/.xscreensaver whose only program is ours, as the
README tells users to add it (with the fast drawing, so that playback comes
at once). After `xscreensaver-command -activate`, screenshots of the window
that the daemon gave our hack show the frame pages of a headless run of the
same program, scaled to the window in 4:3. After `-deactivate` the daemon's
display process, which started our hack, kills it and goes; our process
ends within a second of that, with status 0 or by SIGTERM, and none is
left. (The display process itself may take seconds to act on the daemon's
word under load: XScreenSaver's own time, which only a generous deadline
bounds.)

XScreenSaver runs no hacks as root: as root (CI) the daemon runs as nobody.
Exits 77 (skipped) only when Xvfb, ImageMagick's import or XScreenSaver is
not installed.
"""

import ctypes
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, failures, wait_for  # noqa: E402
from support.xtest import Xserver, frame_pages, missing_tool, screenshot, shown_page  # noqa: E402

ENDS_WITHIN = 1.0  # seconds from the display process's end to ours
DISPLAY_PROCESS_WITHIN = 20.0  # seconds from deactivation to the display process's end
PR_SET_CHILD_SUBREAPER = 36


def settings(binary):
    """~/.xscreensaver: our hack alone, no fading, locking or splash, and no
    blanking of its own accord."""
    return f"""mode:		one
selected:	0
timeout:	8:00:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages:	False
programs:							      \\
  "Lattice cartoon"  {binary} --root --fast  \\n\\

"""


def state_of(pid):
    """The process's state letter (Z for a zombie), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def processes_of(binary):
    """Live processes (not zombies) running the binary."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.readlink(f"/proc/{entry}/exe") == binary and state_of(entry) not in (None, "Z"):
                found.append(int(entry))
        except OSError:
            continue
    return found


def window_of(pid):
    """The window XScreenSaver gave the hack, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            environment = dict(item.split(b"=", 1) for item in f.read().split(b"\0") if b"=" in item)
        return int(environment[b"XSCREENSAVER_WINDOW"], 0)
    except (OSError, KeyError, ValueError):
        return None


def ended(pid):
    """(True, status) once the process has ended: its wait status when it
    was ours to reap (it is, once XScreenSaver's process that started it has
    gone), else None."""
    try:
        reaped, status = os.waitpid(pid, os.WNOHANG)
        return (True, status) if reaped else (False, None)
    except ChildProcessError:
        return (state_of(pid) in (None, "Z"), None)


def main():
    binary = os.path.realpath(sys.argv[1])
    if missing_tool("Xvfb", "import", "xscreensaver", "xscreensaver-command"):
        return 77
    # Our hack is orphaned when the daemon's display process exits on
    # deactivation: it then comes to us, and we see how it ended.
    ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

    scratch = tempfile.mkdtemp()
    x = Xserver()
    daemon = None
    log = open(os.path.join(scratch, "xscreensaver.log"), "w")
    try:
        pages = frame_pages([binary])

        home = os.path.join(scratch, "home")
        os.mkdir(home)
        nobody = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
        if nobody:
            os.chmod(scratch, 0o755)
            # The build tree may lie where nobody may not go (a clone in
            # /root): the daemon runs a copy of the program in the scratch
            # folder, with a copy of its part folder beside it.
            os.mkdir(os.path.join(scratch, "bin"))
            copy = os.path.join(scratch, "bin", os.path.basename(binary))
            shutil.copy2(binary, copy)
            os.chmod(copy, 0o755)
            parts = os.path.join(os.path.dirname(os.path.realpath(binary)), "..", "lib", "lattice-cartoon")
            shutil.copytree(parts, os.path.join(scratch, "lib", "lattice-cartoon"))
            for folder in ("bin", "lib", os.path.join("lib", "lattice-cartoon")):
                os.chmod(os.path.join(scratch, folder), 0o755)
            binary = copy
        with open(os.path.join(home, ".xscreensaver"), "w") as f:
            f.write(settings(binary))
        as_user = []
        if nobody:
            for path in (home, os.path.join(home, ".xscreensaver")):
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
            as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups", "--"]
        env = dict(x.env, HOME=home)

        def command(*arguments):
            return subprocess.run([*as_user, "xscreensaver-command", *arguments], env=env, capture_output=True,
                                  text=True, timeout=20)

        daemon = subprocess.Popen([*as_user, "xscreensaver", "-no-splash", "-verbose"], env=env,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        check(wait_for(lambda: command("-time").returncode == 0, 30, pause=0.1), "the daemon does not answer")
        activated = command("-activate")
        check(activated.returncode == 0, f"xscreensaver-command -activate: {activated.stderr!r}")

        # The hack that draws: XScreenSaver may start one and replace it
        # while it sets the screen up, so the one that counts is the one
        # whose window shows a frame page.
        seen = {}

        def drawing_hack():
            for hack in processes_of(binary):
                seen.setdefault(hack, window_of(hack))
                if seen[hack] is not None and shown_page(screenshot(x, seen[hack]), pages) is not None:
                    return hack
            return None
        pid = wait_for(drawing_hack, 30)
        print("processes of our hack seen, with their windows:", seen, flush=True)
        if not check(pid is not None, f"no hack of ours shows a frame page: {seen}"):
            return 1
        window = seen[pid]
        check(processes_of(binary) == [pid], f"processes of our hack in playback: {processes_of(binary)}")

        # Playback: the window shows frame pages, and they change. A
        # screenshot may catch a frame half copied (the server takes a
        # frame's areas as several requests), so the looks go on until
        # three pages have been seen.
        shown = []
        wait_for(lambda: shown.append(shown_page(screenshot(x, window), pages)) or len(set(shown) - {None}) >= 3, 30,
                 pause=0.037)
        print("frame pages in the saver window:", shown, flush=True)
        check(len(set(shown) - {None}) >= 3, f"the saver window does not show the playback: {shown}")

        # The display process (xscreensaver-gfx) is the hack's parent.
        with open(f"/proc/{pid}/stat") as f:
            display_process = int(f.read().rsplit(")", 1)[1].split()[1])
        deactivated_at = time.monotonic()
        deactivated = command("-deactivate")
        check(deactivated.returncode == 0, f"xscreensaver-command -deactivate: {deactivated.stderr!r}")
        display_gone_at = ours_gone_at = status = None
        while time.monotonic() < deactivated_at + DISPLAY_PROCESS_WITHIN + ENDS_WITHIN:
            now = time.monotonic()
            if display_gone_at is None and state_of(display_process) in (None, "Z"):
                display_gone_at = now
            if ours_gone_at is None:
                done, status = ended(pid)
                if done:
                    ours_gone_at = now
            if ours_gone_at is not None and display_gone_at is not None:
                break
            time.sleep(0.005)

        def since(moment):
            return f"{moment - deactivated_at:.3f} s" if moment is not None else "not within the deadline"
        print(f"deactivated: the display process went after {since(display_gone_at)}, our hack after "
              f"{since(ours_gone_at)}, wait status {status}", flush=True)
        check(display_gone_at is not None, f"XScreenSaver's display process still there {DISPLAY_PROCESS_WITHIN} s "
              "after deactivation")
        check(ours_gone_at is not None and (display_gone_at is None or ours_gone_at - display_gone_at < ENDS_WITHIN),
              f"our hack was still running {ENDS_WITHIN} s after XScreenSaver's display process had gone")
        check(status is None or (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0) or
              (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM), f"wait status {status}")
        left = wait_for(lambda: not processes_of(binary), 10)
        check(left, f"processes of ours left: {processes_of(binary)}")
    finally:
        if daemon:
            daemon.terminate()
            daemon.wait(10)
        # What the daemon started and left to us (its display process).
        for child in [int(p) for p in os.listdir("/proc") if p.isdigit()]:
            try:
                with open(f"/proc/{child}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            if parent == os.getpid() and child != x.process.pid:
                os.kill(child, signal.SIGTERM)
        x.stop()
        log.close()
        try:
            while os.waitpid(-1, os.WNOHANG)[0]:
                pass
        except ChildProcessError:
            pass
        with open(os.path.join(scratch, "xscreensaver.log")) as f:
            daemon_log = f.read()
        shutil.rmtree(scratch)
    if failures:
        print("the daemon's log:\n" + daemon_log)
        print(f"{len(failures)} failure(s)")
        return 1
    print("all XScreenSaver checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
