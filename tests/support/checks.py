"""What every test script shares: checks that are counted and reported at
the end, a failure that ends the script at once, and waiting for a state
that can be seen rather than for a time."""

import sys
import time

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def report(what):
    """The exit status of a test script: 1 after any failure."""
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print(f"all {what} checks passed")
    return 0


def fail(message):
    """Ends the script at once, for a failure that leaves nothing worth checking after it."""
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def wait_for(look, timeout, pause=0.02):
    """Looks until `look()` gives something true, and returns it; or the
    last thing it gave once `timeout` seconds have gone by. The deadlines
    are generous: under load a look may take long, and only a state that
    never comes ends in a failure."""
    deadline = time.monotonic() + timeout
    while True:
        seen = look()
        if seen or time.monotonic() >= deadline:
            return seen
        time.sleep(pause)


def wait_until(look, timeout, what):
    """As wait_for, but a state that never comes ends the script; `what()`
    then says what was awaited (and what was seen instead)."""
    seen = wait_for(look, timeout, pause=0.05)
    if not seen:
        fail("timed out waiting for " + what())
    return seen
