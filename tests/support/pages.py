"""The pages of a run as the test scripts read them: their size, the
palette the program starts with, which pages are the frame pages, and the
eight pages of a headless run's --dump-pages."""

import os
import subprocess
import tempfile

WIDTH, HEIGHT = 320, 200
PAGE_BYTES = WIDTH * HEIGHT
PAGE_COUNT = 8
# The frame pages, which the drawing cycles through and playback shows.
FRAME_PAGES = range(1, 7)
PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
           (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
           (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def split_pages(data):
    """The eight pages of a dump's bytes."""
    return [data[n * PAGE_BYTES:(n + 1) * PAGE_BYTES] for n in range(PAGE_COUNT)]


def read_pages(dump):
    """The frame pages of a --dump-pages file."""
    with open(dump, "rb") as f:
        pages = split_pages(f.read())
    return [pages[n] for n in FRAME_PAGES]


def dump_bytes(lattice, keys=None):
    """The bytes that `lattice --headless --dump-pages` writes, with the key
    script if given; `lattice` is the command as a list."""
    with tempfile.TemporaryDirectory() as scratch:
        dump = os.path.join(scratch, "pages.bin")
        subprocess.run([*lattice, "--headless", "--dump-pages", dump] + (["--keys", keys] if keys else []),
                       check=True)
        with open(dump, "rb") as f:
            return f.read()


def dumped_pages(lattice):
    """Pages 0 to 7 at the end of the drawing, from a headless run."""
    return split_pages(dump_bytes(lattice))


def dumped_frame_pages(lattice):
    """The frame pages at the end of the drawing, from a headless run."""
    pages = dumped_pages(lattice)
    return [pages[n] for n in FRAME_PAGES]
