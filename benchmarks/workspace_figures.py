"""The start-up figure of the offline workspace against a bare WebKitGTK window, run in one
virtual X server (benchmarks/run-workspace starts it).

workspace_start_vs_bare_webview: exec of the program with no service until the basemap's land
colour covers part of the offline window, over exec of a bare WebKitGTK window until its page,
which is all land colour, does the same. Both are read from the X server every few milliseconds,
so both are timed to pixels on the screen."""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

BUILD = sys.argv[1]
PROGRAM = os.path.join(BUILD, "skarvel-desktop")
BARE = os.path.join(BUILD, "benchmarks", "skarvel_bare_webview")
LAND = (0xE4, 0xE8, 0xD7)
RUNS = 5


def land_pixels(root):
    """Land-coloured pixels on a 16-pixel grid of the window's area (1280×860 at the top left)."""
    image = root.get_image(0, 0, 1280, 860, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    stride = 1280 * 4
    found = 0
    for y in range(0, 860, 16):
        row = y * stride
        for x in range(0, 1280, 16):
            offset = row + x * 4
            if (data[offset + 2], data[offset + 1], data[offset]) == LAND:
                found += 1
    return found


def time_to_land(root, command, environment=None):
    """Seconds from exec of the command until land colour covers part of its window.

    The command runs in a process group of its own, ended whole afterwards: WebKit's web and
    network processes would otherwise outlive it and load the machine during the next start."""
    started = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        while land_pixels(root) < 200:
            if time.monotonic() - started > 60:
                raise RuntimeError(f"{command[0]} never showed the land colour")
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} ended with status {process.returncode} before it showed the land colour")
            time.sleep(0.005)
        return time.monotonic() - started
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def program_start(root):
    # WebKit's processes may still be going when the folder is removed.
    with tempfile.TemporaryDirectory(prefix="skarvel-bench-", ignore_cleanup_errors=True) as scratch:
        environment = dict(os.environ, XDG_DATA_HOME=f"{scratch}/data", XDG_CACHE_HOME=f"{scratch}/cache",
                           XDG_CONFIG_HOME=f"{scratch}/config")
        return time_to_land(root, [PROGRAM], environment)


def bare_start(root):
    return time_to_land(root, [BARE])


def main():
    root = display.Display().screen().root
    program_times, bare_times = [], []
    for _ in range(RUNS):
        bare_times.append(bare_start(root))
        time.sleep(0.5)
        program_times.append(program_start(root))
        time.sleep(0.5)
    program, bare = statistics.median(program_times), statistics.median(bare_times)
    print(f"workspace start {program * 1000:.0f} ms, bare webview {bare * 1000:.0f} ms "
          f"(medians of {RUNS}, each from exec to land colour on the screen)")
    print(f"RATIO workspace_start_vs_bare_webview {program / bare:.2f}")


main()
