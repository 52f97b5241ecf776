"""tile_fill_vs_http_tiles: from a view change to every visible chart tile drawn, in the program's
offline workspace with the real chart-pack layer (the pack imported into a temporary data home
and selected, as a user's first pack is), over a bare WebKitGTK window running Leaflet's own
L.tileLayer against a static loopback HTTP server that serves the same tiles as files
(leaflet_tile_page.py, static_file_server.py). Both run alternately in one virtual X server
(benchmarks/run-tile-fill starts it), in the same window size, with the map at the same place on
screen and the same map options, and are driven alike: the same zoom steps ("+" on the keyboard) and
drags, sent as X input with xdotool.

The pack holds 3,054 distinct tiles of about 20 KB (zooms 9 to 11). Every tile is coded: its green
value tells its zoom, its red value its address (see chart_pack_fixture.coded_png), so a screen
poll tells drawn tiles of the new zoom from gaps, from tiles still fading in and from the old
zoom's tiles that Leaflet shows enlarged until the new ones are there. One view change counts
from the X input to the first screen poll after which the drawn part of the map no longer
changed (for 1.5 s). The first pan west comes back to the zoom step's view: both windows may take
those tiles from the engine's memory cache (the program's tile route lets the engine keep the tiles
it sent). Each run measures a zoom step in, three pans by nearly the map's width and a zoom step out.

Beside it: the page's main-thread time per tile, the CPU time of the main threads of the web
processes under each window (the page's thread; /proc schedstat) during a view change, divided by
the tiles it drew.

    tile_fill_figures.py BUILD_DIRECTORY"""

import hashlib
import os
import pathlib
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from chart_pack_fixture import coded_png, make_pack, zoom_code  # noqa: E402

BUILD = pathlib.Path(sys.argv[1]).resolve()
PROGRAM = BUILD / "skarvel-desktop"
PACKTOOL = BUILD / "skarvel-packtool"
LEAFLET = ROOT / "web" / "node_modules" / "leaflet" / "dist"
APPLICATION_ID = "no.skarvel.desktop"

RUNS = 3
PACK_BOUNDS = (3.0, 57.5, 13.0, 61.0)
PACK_ZOOMS = range(9, 12)
NOISE_ROWS = 48
WINDOW = (1280, 860)
GRID = 16
# Pixels kept clear of the map's edges by the drags and the samples.
EDGE = 40
SETTLED_SECONDS = 1.5
CHANGE_TIMEOUT = 30
# The steps of one run, from the pack's own view at zoom 9: a zoom step is half a zoom (the
# program's map options), and 9.5 draws tiles of zoom 10 (a half rounds up) at 0.71 of their size.
# Every step needs tiles that are not on the page yet. (what, tile zoom afterwards, "+"/"-" key)
STEPS = (
    ("zoom in", 10, "KP_Add"),
    ("pan east", 10, None),
    ("pan west", 10, None),
    ("pan west", 10, None),
    ("zoom out", 9, "KP_Subtract"),
)


def pack_file(cache):
    """The benchmark pack, written once per version of its recipe and kept in the build folder."""
    recipe = hashlib.sha256(
        (ROOT / "tests" / "e2e" / "chart_pack_fixture.py").read_bytes()
        + repr((PACK_BOUNDS, list(PACK_ZOOMS), NOISE_ROWS)).encode()).hexdigest()[:16]
    pack = cache / f"fill-{recipe}.mbtiles"
    if not pack.exists():
        print("# writing the tile-fill pack (once)", file=sys.stderr)
        cache.mkdir(parents=True, exist_ok=True)
        partial = pack.with_suffix(".partial")
        partial.unlink(missing_ok=True)
        make_pack(partial, name="Fyllkyst", bounds=PACK_BOUNDS, zooms=PACK_ZOOMS, attribution=None,
                  tile_at=lambda zoom, x, y: coded_png(zoom, x, y, noise_rows=NOISE_ROWS))
        partial.rename(pack)
    return pack


def write_site(pack, site, rect):
    """The pack's tiles as files (tiles/z/x/y.png, rows from the north), Leaflet and the page."""
    connection = sqlite3.connect(f"file:{pack}?mode=ro", uri=True)
    count = 0
    for zoom, column, row, data in connection.execute("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles"):
        folder = site / "tiles" / str(zoom) / str(column)
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{2 ** zoom - 1 - row}.png").write_bytes(data)
        count += 1
    connection.close()
    for name in ("leaflet.js", "leaflet.css"):
        shutil.copy(LEAFLET / name, site / name)
    west, south, east, north = PACK_BOUNDS
    left, top, width, height = rect
    (site / "index.html").write_text(f"""<!doctype html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="leaflet.css">
<style>html, body {{ margin: 0; height: 100%; background: #0b202c; }}
#map {{ position: absolute; left: {left}px; top: {top}px; width: {width}px; height: {height}px; }}</style>
</head><body><div id="map"></div><script src="leaflet.js"></script><script>
const bounds = L.latLngBounds([{south}, {west}], [{north}, {east}]);
const map = L.map('map', {{ attributionControl: false, zoomControl: false, minZoom: 3, maxZoom: 22,
  zoomSnap: 0.5, zoomDelta: 0.5, worldCopyJump: false, preferCanvas: true }});
const fit = map.getBoundsZoom(bounds, false, L.point(120, 120));
map.setView(bounds.getCenter(), Math.min(Math.max(fit, {min(PACK_ZOOMS)}), {max(PACK_ZOOMS) + 3}), {{ animate: false }});
L.tileLayer('tiles/{{z}}/{{x}}/{{y}}.png', {{ tileSize: 256, minZoom: {min(PACK_ZOOMS)}, maxNativeZoom: {max(PACK_ZOOMS)},
  maxZoom: {max(PACK_ZOOMS) + 3}, noWrap: true, bounds }}).addTo(map);
</script></body></html>
""")
    return count


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def pixels(self, rect):
        left, top, width, height = rect
        return self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF).data

    def coded_bounds(self, zoom):
        """The rectangle of the window's rows and columns that are mostly tiles of `zoom`, or None.
        (Stray pixels of that green, in text for one, are left out.)"""
        width, height = WINDOW
        data = self.pixels((0, 0, width, height))
        green = zoom_code(zoom)
        rows, columns = [0] * height, [0] * width
        for y in range(height):
            row = data[y * width * 4:(y + 1) * width * 4]
            for x in range(0, width):
                if row[x * 4 + 1] == green:
                    rows[y] += 1
                    columns[x] += 1
        full_rows = [y for y, count in enumerate(rows) if count > 200]
        full_columns = [x for x, count in enumerate(columns) if count > 200]
        if not full_rows or not full_columns:
            return None
        return (full_columns[0], full_rows[0], full_columns[-1] - full_columns[0] + 1,
                full_rows[-1] - full_rows[0] + 1)

    def tiles_drawn(self, rect, zoom):
        """Sample points of the map that show a tile of `zoom`, and how many tiles they fall in.
        Only the sampled rows are read: a whole map's image costs the X server and this process
        more than the pages being measured."""
        left, top, width, height = rect
        green = zoom_code(zoom)
        matched = 0
        tiles = set()
        for y in range(EDGE, height - EDGE, GRID):
            data = self.root.get_image(left, top + y, width, 1, X.ZPixmap, 0xFFFFFFFF).data
            for x in range(EDGE, width - EDGE, GRID):
                if data[x * 4 + 1] == green:
                    matched += 1
                    tiles.add(data[x * 4 + 2])
        return matched, len(tiles)

    def close(self):
        self.display.close()


def web_processes(root_pid):
    """The WebKit web processes under a process."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            fields = pathlib.Path(f"/proc/{entry}/stat").read_text().rsplit(")", 1)[1].split()
            name = pathlib.Path(f"/proc/{entry}/comm").read_text().strip()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(entry), name))
    found, waiting = [], [root_pid]
    while waiting:
        for pid, name in children.get(waiting.pop(), []):
            waiting.append(pid)
            if name.startswith("WebKitWebProces"):
                found.append(pid)
    return found


def main_thread_ns(pids):
    total = 0
    for pid in pids:
        try:
            total += int(pathlib.Path(f"/proc/{pid}/task/{pid}/schedstat").read_text().split()[0])
        except OSError:
            pass
    return total


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def screenshot(picture):
    subprocess.run(["import", "-window", "root", "-crop", "{}x{}+0+0".format(*WINDOW), str(picture)], check=False)
    return picture


class Change:
    def __init__(self, kind, fill_s, main_thread_s, tiles):
        self.kind, self.fill_s, self.main_thread_s, self.tiles = kind, fill_s, main_thread_s, tiles


def settle(screen, rect, zoom, started, pids):
    """Polls until the drawn part of the map has not changed for SETTLED_SECONDS; answers the time
    of the first poll of that last state after `started`, the main-thread time until then, and the
    tiles drawn."""
    begun = main_thread_ns(pids)
    state, state_since, state_thread, tiles = None, None, begun, 0
    while True:
        now = time.monotonic()
        drawn, tiles_now = screen.tiles_drawn(rect, zoom)
        if drawn != state:
            state, state_since, state_thread, tiles = drawn, now, main_thread_ns(pids), tiles_now
        elif state > 0 and now - state_since >= SETTLED_SECONDS:
            return state_since - started, (state_thread - begun) / 1e9, state, tiles
        if now - started > CHANGE_TIMEOUT:
            raise RuntimeError(f"the map never settled at zoom {zoom}")
        time.sleep(0.004)


def run_steps(screen, rect, pids):
    left, top, width, height = rect
    centre = (left + width // 2, top + height // 2)
    east_end, west_end = left + width - EDGE, left + EDGE
    samples = len(range(EDGE, height - EDGE, GRID)) * len(range(EDGE, width - EDGE, GRID))
    changes = []
    for kind, zoom, key in STEPS:
        if key:
            # "+" and "-" zoom by one step about the map's centre. A press on the map's centre
            # first gives the map the keyboard again: a page that moved the focus while it started
            # (a banner coming in, for one) would otherwise let the key go elsewhere.
            xdotool("mousemove", *centre, "click", 1)
            time.sleep(0.3)
            started = time.monotonic()
            xdotool("key", key)
        else:
            start, end = (east_end, west_end) if kind == "pan east" else (west_end, east_end)
            xdotool("mousemove", start, centre[1], "mousedown", 1)
            time.sleep(0.2)
            started = time.monotonic()
            # One move, and the release once the pointer has rested for more than Leaflet's 50 ms:
            # the map follows at once and stops without inertia.
            xdotool("mousemove", end, centre[1], "sleep", 0.06, "mouseup", 1)
        fill, thread, drawn, tiles = settle(screen, rect, zoom, started, pids)
        if drawn < samples * 0.8:
            picture = screenshot(BUILD / "bench-tile-fill" / "unfilled.png")
            raise RuntimeError(f"(screen in {picture}) "
                               f"after {kind} only {drawn} of {samples} map points show tiles of zoom {zoom}")
        changes.append(Change(kind, fill, thread, tiles))
    return changes


def wait_for_start_view(screen, rect, pids):
    started = time.monotonic()
    _, _, drawn, _ = settle(screen, rect, min(PACK_ZOOMS), started, pids)
    return drawn


class ProgramRun:
    def __init__(self, data_home):
        self.scratch = tempfile.TemporaryDirectory(prefix="skarvel-bench-fill-")
        environment = dict(os.environ, XDG_DATA_HOME=str(data_home), XDG_CACHE_HOME=f"{self.scratch.name}/cache",
                           XDG_CONFIG_HOME=f"{self.scratch.name}/config")
        self.process = subprocess.Popen([str(PROGRAM)], env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.scratch.cleanup()


class FloorRun:
    def __init__(self, url):
        self.process = subprocess.Popen([sys.executable, str(HERE / "leaflet_tile_page.py"), url, "--lifetime", "300"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        self.process.kill()
        self.process.wait()


def wait_for_tiles(screen, zoom, timeout=60, steady=1):
    """Where tiles of `zoom` show, once that has stayed the same for `steady` seconds."""
    deadline = time.monotonic() + timeout
    seen, since = None, None
    while time.monotonic() < deadline:
        rect = screen.coded_bounds(zoom)
        if rect != seen:
            seen, since = rect, time.monotonic()
        elif rect is not None and rect[2] > 400 and rect[3] > 300 and time.monotonic() - since > steady:
            return rect
        time.sleep(0.2)
    raise RuntimeError("no chart tiles appeared")


def wait_for_map_at(screen, zoom, rect, timeout=30):
    """Waits until the tiles of `zoom` fill `rect`: the program's workspace shows its banner about the
    online chart once that attempt has ended, which moves the map down, and a view change measured
    while that happens is measured on a map that moves."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        seen = screen.coded_bounds(zoom)
        if seen is not None and all(abs(a - b) <= 2 for a, b in zip(seen, rect)):
            return
        time.sleep(0.2)
    raise RuntimeError(f"the map never came to {rect}")


def measure(run, screen, rect):
    try:
        pids = web_processes(run.process.pid)
        wait_for_start_view(screen, rect, pids)
        wait_for_map_at(screen, min(PACK_ZOOMS), rect)
        # The first press on a new window only gives it the pointer; it also gives the map the
        # keyboard.
        xdotool("mousemove", rect[0] + rect[2] // 2, rect[1] + rect[3] // 2, "click", 1)
        time.sleep(0.3)
        return run_steps(screen, rect, web_processes(run.process.pid))
    finally:
        run.stop()


def summary(changes):
    total = sum(change.fill_s for change in changes)
    tiles = sum(change.tiles for change in changes)
    thread = sum(change.main_thread_s for change in changes)
    return total, thread / tiles, tiles


def main():
    cache = BUILD / "bench-tile-fill"
    pack = pack_file(cache)
    screen = Screen()
    with tempfile.TemporaryDirectory(prefix="skarvel-bench-fill-") as scratch:
        scratch = pathlib.Path(scratch)
        data_home = scratch / "data"
        subprocess.run([str(PACKTOOL), "import", str(pack), str(data_home / APPLICATION_ID)], check=True,
                       stdout=subprocess.DEVNULL)
        with sqlite3.connect(f"file:{pack}?mode=ro", uri=True) as connection:
            distinct = connection.execute("SELECT count(DISTINCT tile_data) FROM tiles").fetchone()[0]

        # Where the program's map is: the floor's map goes there too.
        run = ProgramRun(data_home)
        try:
            # Long enough for the banner about the online chart to come in.
            rect = wait_for_tiles(screen, min(PACK_ZOOMS), steady=8)
            screenshot(BUILD / "bench-tile-fill" / "program-start.png")
        finally:
            run.stop()
        site = scratch / "site"
        tile_files = write_site(pack, site, rect)
        server = subprocess.Popen([sys.executable, str(HERE / "static_file_server.py"), str(site), "--lifetime", "900"],
                                  stdout=subprocess.PIPE, text=True)
        try:
            url = f"http://127.0.0.1:{server.stdout.readline().strip()}/index.html"
            floor_probe = FloorRun(url)
            try:
                floor_rect = wait_for_tiles(screen, min(PACK_ZOOMS))
            finally:
                floor_probe.stop()
            if any(abs(a - b) > 2 for a, b in zip(rect, floor_rect)):
                raise RuntimeError(f"the floor's map is at {floor_rect}, the program's at {rect}")

            program_runs, floor_runs = [], []
            for _ in range(RUNS):
                floor_runs.append(measure(FloorRun(url), screen, rect))
                program_runs.append(measure(ProgramRun(data_home), screen, rect))
        finally:
            server.kill()
            server.wait()
    screen.close()

    program = [summary(changes) for changes in program_runs]
    floor = [summary(changes) for changes in floor_runs]
    program_fill = statistics.median(total for total, _, _ in program)
    floor_fill = statistics.median(total for total, _, _ in floor)
    kinds = [change.kind for change in program_runs[0]]

    def per_change(runs):
        return ", ".join(
            f"{change_kind} {statistics.median(changes[index].fill_s for changes in runs) * 1000:.0f}"
            for index, change_kind in enumerate(kinds))

    print(f"# tile fill: {len(kinds)} view changes on a {rect[2]}x{rect[3]} map, a pack of {distinct} distinct tiles "
          f"({tile_files} files), medians of {RUNS} alternating runs")
    print(f"#   program (chart-pack layer): {program_fill * 1000:.0f} ms in all; ms per change: {per_change(program_runs)}")
    print(f"#   bare WebKitGTK + L.tileLayer over loopback HTTP: {floor_fill * 1000:.0f} ms in all; "
          f"ms per change: {per_change(floor_runs)}")
    print(f"#   runs, program: {', '.join(f'{total * 1000:.0f}' for total, _, _ in program)}; "
          f"bare: {', '.join(f'{total * 1000:.0f}' for total, _, _ in floor)}")
    print(f"# page main-thread time per tile drawn: program "
          f"{statistics.median(per_tile for _, per_tile, _ in program) * 1000:.2f} ms, bare "
          f"{statistics.median(per_tile for _, per_tile, _ in floor) * 1000:.2f} ms "
          f"({program[0][2]} and {floor[0][2]} tiles seen per run)")
    print(f"RATIO tile_fill_vs_http_tiles {program_fill / floor_fill:.2f}")


main()
