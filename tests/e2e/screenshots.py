"""Screenshots of the program's window, which sits at the screen's top left, kept in the build's
e2e-artifacts folder for a person to look at, and the colours counted in them."""

import pathlib
import subprocess
import time

ARTIFACTS = pathlib.Path(__file__).resolve().parents[2] / "build" / "e2e-artifacts"
WINDOW_AREA = "1280x860+0+0"


def screenshot(name):
    """The window's area of the screen, written to ARTIFACTS/`name`; returns the file's path."""
    ARTIFACTS.mkdir(parents=True, exist_ok=True)
    picture = ARTIFACTS / name
    subprocess.run(["import", "-window", "root", "-crop", WINDOW_AREA, str(picture)], check=True, timeout=30)
    return picture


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


def wait_for_colours(name, wanted, timeout=30.0):
    """Screenshots (ARTIFACTS/`name`) until every wanted colour covers at least its pixel count;
    the last counts."""
    deadline = time.monotonic() + timeout
    while True:
        picture = screenshot(name)
        counts = colour_counts(picture, wanted.keys())
        if all(counts[colour] >= least for colour, least in wanted.items()) or time.monotonic() > deadline:
            return counts
        time.sleep(0.5)
