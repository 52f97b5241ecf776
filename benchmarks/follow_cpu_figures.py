"""Following the boat in the real program (benchmarks/run-follow-cpu starts the virtual X server).

follow_cpu_vs_core: processor time of the program's whole process tree over 60 s with "Følg
båten" on, fixes coming once a second from gpsfake on a loopback port and the hour's trail
behind the boat on the map, over 60 s of one core. The hour is replayed first, as fast as gpsfake
goes for a minute (at most seventy fixes a second), so that the trail holds up to 3,600 fixes
when the measured minute begins. The screen at the end is kept as <build>/bench-follow.png."""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from process_tree import click, tree_ticks, used_seconds  # noqa: E402
from replayed_receiver import ReplayedReceiver  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
PROGRAM = BUILD / "skarvel-desktop"
MEASURED_SECONDS = 60
HOUR = 3600
# One set of sentences every 15 ms while the hour is replayed.
FAST_INTERVAL = 0.015

# Where a user clicks in the 1280 × 860 offline window at the screen's origin.
HEADER_EMPTY = (700, 64)
FOLLOW_BUTTON = (1010, 140)
POSITION_BUTTON = (1160, 140)


def gpsd_port():
    """The gpsd port the build reads (its CMake cache's SKARVEL_GPSD_PORT)."""
    cache = (BUILD / "CMakeCache.txt").read_text()
    return int(re.search(r"^SKARVEL_GPSD_PORT:\w+=(\d+)$", cache, re.MULTILINE).group(1))


def main():
    port = gpsd_port()
    with tempfile.TemporaryDirectory(prefix="skarvel-bench-follow-") as scratch:
        scratch = pathlib.Path(scratch)
        environment = dict(os.environ, HOME=str(scratch / "home"), XDG_DATA_HOME=str(scratch / "data"),
                           XDG_CACHE_HOME=str(scratch / "cache"), XDG_CONFIG_HOME=str(scratch / "config"))
        hour = ReplayedReceiver(seconds=HOUR, port=port, interval=FAST_INTERVAL)
        minute = ReplayedReceiver(seconds=MEASURED_SECONDS * 3, port=port, first=HOUR)
        process = subprocess.Popen([str(PROGRAM)], env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            hour.start()
            hour.wait_for_fix()
            time.sleep(20)
            click(HEADER_EMPTY)
            # The boat at the zoom a skipper follows it at (the position button's), then followed.
            click(POSITION_BUTTON, settle=3.0)
            click(FOLLOW_BUTTON)
            time.sleep(HOUR * FAST_INTERVAL)
            hour.close()
            minute.start()
            minute.wait_for_fix()
            # The pointer leaves the window alone, and the program settles on one fix a second.
            subprocess.run(["xdotool", "mousemove", "1500", "950"], check=True)
            time.sleep(10)
            if process.poll() is not None:
                raise RuntimeError("the program ended")
            before = tree_ticks(process.pid)
            time.sleep(MEASURED_SECONDS)
            after = tree_ticks(process.pid)
            subprocess.run(["import", "-window", "root", "-crop", "1280x860+0+0", str(BUILD / "bench-follow.png")],
                           check=True)
        finally:
            process.kill()
            process.wait()
            minute.close()
            hour.close()

    total_seconds = used_seconds(before, after, "following", MEASURED_SECONDS)
    print(f"RATIO follow_cpu_vs_core {total_seconds / MEASURED_SECONDS:.4f}")


if __name__ == "__main__":
    main()
