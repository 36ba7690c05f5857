#!/usr/bin/env python3
"""The window and the screensaver against X servers and environments that
misbehave.

Usage: hostile_x_end_to_end.py SCENARIO LATTICE_BINARY

- hung: a display that accepts and never answers, one that answers
  garbage, XAUTHORITY=/dev/zero (an endless file) and XAUTHORITY a FIFO that
  is never written: while the program waits there, SIGTERM, SIGINT and
  SIGHUP end it at once with status 0, SIGQUIT by that signal; a signal
  ignored from the start (nohup) stays ignored there too.
- windows: an input-only --window-id and a 100 KB XSCREENSAVER_WINDOW give
  one short line and status 2.
- nproc: under RLIMIT_NPROC 1, as a user of its own, the window and the
  screensaver say in one line that they cannot start a thread, status 2.

Exits 77 (skipped) only when Xvfb is not installed (windows, nproc).
"""

import os
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, report, wait_for  # noqa: E402
from support.xtest import SKIPPED, XClient, Xserver, missing_tool  # noqa: E402

FRONTENDS = (["--window"], ["--root"])
SIGNALS = ((signal.SIGTERM, 0), (signal.SIGINT, 0), (signal.SIGHUP, 0), (signal.SIGQUIT, -signal.SIGQUIT))
# How soon a stop signal must have ended a run that waits on the display;
# generous for a loaded machine, and far below "never".
PROMPT = 10


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class HungDisplay:
    """A TCP display on the loopback, host:N listening at 6000 + N, that
    accepts and then says nothing, or garbage."""

    def __init__(self, garbage):
        self.garbage = garbage
        self.listener = None
        for number in range(700, 900):
            candidate = socket.socket()
            try:
                candidate.bind(("127.0.0.1", 6000 + number))
            except OSError:
                candidate.close()
                continue
            candidate.listen(4)
            self.listener, self.name = candidate, f"127.0.0.1:{number}"
            break
        if self.listener is None:
            raise RuntimeError("no free port for a display")
        self.listener.settimeout(30)
        self.clients = []

    def reached(self):
        """Waits for the program's connection, then sends it garbage or nothing."""
        client, _ = self.listener.accept()
        self.clients.append(client)
        if self.garbage:
            client.sendall(bytes(range(256)) * 4)
        return True

    def close(self):
        for client in self.clients:
            client.close()
        self.listener.close()


def opened(pid, path):
    """True once the process has `path` open."""
    try:
        return any(os.readlink(f"/proc/{pid}/fd/{fd}") == path for fd in os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return False


def fifo_reader(path):
    """Our writing end once the program has opened the FIFO for reading (it
    then waits to read), or None while it has not."""
    try:
        return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    except OSError:
        return None


def hung_run(lattice, frontend, how, number, expected):
    """One run that waits on a display that never lets it in."""
    scratch = tempfile.mkdtemp()
    display = HungDisplay(garbage=how == "garbage")
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW")}
    env.update(DISPLAY=display.name, SDL_VIDEODRIVER="x11", LSAN_OPTIONS="detect_leaks=0")
    fifo = os.path.join(scratch, "authority")
    if how == "zero":
        env["XAUTHORITY"] = "/dev/zero"
    elif how == "fifo":
        os.mkfifo(fifo)
        env["XAUTHORITY"] = fifo
    writer = None
    row = f"{how} {frontend[0]} {signal.Signals(number).name}"
    process = subprocess.Popen([*lattice, *frontend], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=no_core)
    try:
        if how in ("silent", "garbage"):
            waiting = display.reached()
        elif how == "zero":
            waiting = wait_for(lambda: opened(process.pid, "/dev/zero"), 30)
        else:
            writer = wait_for(lambda: fifo_reader(fifo), 30)
            waiting = writer is not None
        if not check(waiting, f"{row}: the program never reached its wait"):
            return
        check(process.poll() is None, f"{row}: ended before the signal, status {process.returncode}")
        process.send_signal(number)
        began = time.monotonic()
        try:
            status = process.wait(PROMPT)
        except subprocess.TimeoutExpired:
            check(False, f"{row}: still waiting {PROMPT} s after the signal")
            return
        check(status == expected, f"{row}: status {status}, not {expected} (after {time.monotonic() - began:.2f} s)")
        error = process.stderr.read().decode(errors="replace")
        check(error == "", f"{row}: said {error[:200]!r}")
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        process.stderr.close()
        if writer is not None:
            os.close(writer)
        display.close()
        shutil.rmtree(scratch)


def hung(lattice):
    for how in ("silent", "garbage", "zero", "fifo"):
        for frontend in FRONTENDS:
            for number, expected in SIGNALS:
                hung_run(lattice, frontend, how, number, expected)
    # A SIGHUP ignored from the start is still ignored while connecting: the
    # run waits on, and SIGTERM then ends it.
    for frontend in FRONTENDS:
        hung_ignored(lattice, frontend)


def hung_ignored(lattice, frontend):
    display = HungDisplay(garbage=False)
    env = dict(os.environ, DISPLAY=display.name, SDL_VIDEODRIVER="x11", LSAN_OPTIONS="detect_leaks=0")
    env.pop("XSCREENSAVER_WINDOW", None)
    process = subprocess.Popen(["nohup", *lattice, *frontend], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=no_core)
    try:
        display.reached()
        process.send_signal(signal.SIGHUP)
        # The SIGHUP has been delivered, ignored, once a SIGTERM after it is
        # what ends the run.
        process.send_signal(signal.SIGTERM)
        status = process.wait(PROMPT)
        check(status == 0, f"nohup {frontend[0]}: status {status} after an ignored SIGHUP and a SIGTERM")
    except subprocess.TimeoutExpired:
        check(False, f"nohup {frontend[0]}: still waiting {PROMPT} s after SIGTERM")
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        display.close()


def one_short_line(result, row, *words):
    check(result.returncode == 2, f"{row}: status {result.returncode}, not 2")
    check(result.stderr.startswith("lattice-cartoon: ") and result.stderr.count("\n") == 1,
          f"{row}: not one line: {result.stderr[:300]!r}")
    check(len(result.stderr) < 300, f"{row}: a line of {len(result.stderr)} characters")
    for word in words:
        check(word in result.stderr, f"{row}: {word!r} not in {result.stderr[:300]!r}")


def hostile_windows(lattice):
    if missing_tool("Xvfb"):
        sys.exit(SKIPPED)
    with Xserver() as x, XClient(x.display) as client:
        invisible = client.create_input_only_window(200, 150)
        result = subprocess.run([*lattice, "--window-id", str(invisible)], env=x.env, capture_output=True, text=True,
                                timeout=60, stdin=subprocess.DEVNULL)
        one_short_line(result, "input-only --window-id", "input-only")
        env = dict(x.env, XSCREENSAVER_WINDOW="0x" + "7" * 100_000)
        result = subprocess.run([*lattice, "--root"], env=env, capture_output=True, text=True, timeout=60,
                                stdin=subprocess.DEVNULL)
        one_short_line(result, "100 KB XSCREENSAVER_WINDOW", "XSCREENSAVER_WINDOW", "100002 bytes")


def copy_for_another_user(binary, scratch):
    """A copy of the program and its parts that any user can run."""
    os.chmod(scratch, 0o755)
    for folder in ("bin", "lib", os.path.join("lib", "lattice-cartoon")):
        os.makedirs(os.path.join(scratch, folder), exist_ok=True)
        os.chmod(os.path.join(scratch, folder), 0o755)
    copy = os.path.join(scratch, "bin", os.path.basename(binary))
    shutil.copy2(binary, copy)
    parts = os.path.join(os.path.dirname(os.path.realpath(binary)), "..", "lib", "lattice-cartoon")
    for part in os.listdir(parts):
        shutil.copy2(os.path.join(parts, part), os.path.join(scratch, "lib", "lattice-cartoon", part))
    return copy


def nproc(lattice):
    if missing_tool("Xvfb", "setpriv", "prlimit"):
        sys.exit(SKIPPED)
    scratch = tempfile.mkdtemp()
    try:
        binary = copy_for_another_user(lattice[-1], scratch)
        # As root a user id that owns no other process, so that the limit of
        # one process is reached by the run itself and nothing else.
        as_user = []
        if os.geteuid() == 0:
            uid = 40000 + os.getpid() % 20000
            as_user = ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", "--"]
        with Xserver() as x, XClient(x.display) as client:
            target = client.create_window(320, 240, "target")
            env = dict(x.env, HOME=scratch)
            for frontend in (["--window"], ["--window-id", str(target)], ["--root"]):
                result = subprocess.run(["prlimit", "--nproc=1", "--", *as_user, binary, *frontend], env=env,
                                        capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL,
                                        preexec_fn=no_core)
                one_short_line(result, f"RLIMIT_NPROC 1 {frontend[0]}", "thread")
    finally:
        shutil.rmtree(scratch)


SCENARIOS = {"hung": hung, "windows": hostile_windows, "nproc": nproc}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} {{{','.join(SCENARIOS)}}} LATTICE_BINARY")
    SCENARIOS[sys.argv[1]]([sys.argv[2]])
    sys.exit(report(f"hostile X {sys.argv[1]}"))
