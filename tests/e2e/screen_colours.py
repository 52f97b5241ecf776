"""Counts colours in screenshots of the program's window, which sits at the screen's top left."""

import subprocess
import time

WINDOW_AREA = "1280x860+0+0"


def screenshot(picture):
    """The window's area of the screen, written to `picture`."""
    subprocess.run(["import", "-window", "root", "-crop", WINDOW_AREA, str(picture)], check=True)


def colour_counts(picture, colours):
    """How many pixels of the window's area have each colour (RGB tuples)."""
    histogram = subprocess.run(
        ["convert", str(picture), "-crop", WINDOW_AREA, "+repage", "-format", "%c", "histogram:info:"],
        check=True, capture_output=True, text=True).stdout
    counts = dict.fromkeys(colours, 0)
    for line in histogram.splitlines():
        count, _, rest = line.strip().partition(":")
        rgb = rest.split("(", 1)[1].split(")", 1)[0].split(",")[:3]
        key = tuple(int(float(part)) for part in rgb)
        if key in counts:
            counts[key] += int(count)
    return counts


def wait_for_colours(picture, wanted, timeout=30.0):
    """Screenshots until every wanted colour covers at least its pixel count; the last counts."""
    deadline = time.monotonic() + timeout
    while True:
        screenshot(picture)
        counts = colour_counts(picture, wanted.keys())
        if all(counts[colour] >= least for colour, least in wanted.items()) or time.monotonic() > deadline:
            return counts
        time.sleep(0.5)
