"""The idle program's processor use (benchmarks/run-idle starts the virtual X server).

idle_cpu_vs_core: processor time of the program's whole process tree (the program and every web,
network and helper process it started) over 30 s on the offline workspace of a library as a user
keeps it (five chart packs, the routes of a GPX log) with a pack drawn and a route shown, nothing touched, over 30 s of one core. The screen at the end is kept as
<build>/bench-idle.png."""

import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from chart_pack_fixture import make_pack  # noqa: E402
from process_tree import click, tree_ticks, used_seconds  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
PROGRAM = BUILD / "skarvel-desktop"
PACKTOOL = BUILD / "skarvel-packtool"
GPX = ROOT / "web" / "src" / "gpx" / "fixtures" / "Hvaler 2025-07-12.gpx"
APPLICATION_ID = "no.skarvel.desktop"
MEASURED_SECONDS = 30

# Where a user clicks in the 1280 × 860 offline window at the screen's origin.
HEADER_EMPTY = (700, 64)
RAIL_ROUTES = (44, 305)
ROUTES_MORE_OPTIONS = (152, 503)
ROUTES_IMPORT_GPX = (250, 539)


def main():
    with tempfile.TemporaryDirectory(prefix="skarvel-bench-idle-") as scratch:
        scratch = pathlib.Path(scratch)
        data_home = scratch / "data"
        for number, (west, south) in enumerate([(5.0, 60.0), (7.5, 58.0), (9.5, 58.8), (10.3, 59.3), (10.7, 58.9)]):
            pack = scratch / f"kart-{number}.mbtiles"
            make_pack(pack, name=f"Kart {number + 1}", bounds=(west, south, west + 0.5, south + 0.3), zooms=range(8, 12))
            subprocess.run([str(PACKTOOL), "import", str(pack), str(data_home / APPLICATION_ID)], check=True,
                           stdout=subprocess.DEVNULL)
        answer = scratch / "dialog-answer"
        environment = dict(os.environ, HOME=str(scratch / "home"), XDG_DATA_HOME=str(data_home),
                           XDG_CACHE_HOME=str(scratch / "cache"), XDG_CONFIG_HOME=str(scratch / "config"),
                           SKARVEL_TEST_DIALOG_ANSWER=str(answer))
        process = subprocess.Popen([str(PROGRAM)], env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            time.sleep(8)
            click(HEADER_EMPTY)
            click(RAIL_ROUTES)
            click(ROUTES_MORE_OPTIONS)
            answer.write_text(str(GPX))
            click(ROUTES_IMPORT_GPX, settle=2.0)
            # The pointer leaves the window alone, and the program settles.
            subprocess.run(["xdotool", "mousemove", "1500", "950"], check=True)
            time.sleep(10)
            if process.poll() is not None:
                raise RuntimeError("the program ended")
            before = tree_ticks(process.pid)
            time.sleep(MEASURED_SECONDS)
            after = tree_ticks(process.pid)
            subprocess.run(["import", "-window", "root", "-crop", "1280x860+0+0", str(BUILD / "bench-idle.png")],
                           check=True)
        finally:
            process.kill()
            process.wait()

    total_seconds = used_seconds(before, after, "idle", MEASURED_SECONDS)
    print(f"RATIO idle_cpu_vs_core {total_seconds / MEASURED_SECONDS:.4f}")


if __name__ == "__main__":
    main()
