"""Chart-pack tiles in the real program, with one start against the fake online service: the
online window's page asks for a tile of an imported pack at the local origin's tile address, as
an image and with fetch, and gets nothing; then the service's page reports the connection lost,
the offline workspace comes to the front with the pack selected, and after a pan and a zoom step
the new view's tiles are drawn. Every tile of the pack has a colour of its own that tells its zoom
and address (chart_pack_fixture.coded_colour), so the screen shows which tiles are drawn."""

import collections
import json
import math
import pathlib
import subprocess
import tempfile
import time

from chart_pack_fixture import coded_colour, coded_png, make_pack, zoom_code
from fake_service import FakeService
from program import APPLICATION_ID, ROOT, Program
from program_case import OFFLINE_TITLE, ONLINE_TITLE, ProgramCase
from screenshots import screenshot

PACKTOOL = ROOT / "build" / "skarvel-packtool"
PACK_BOUNDS = (4.0, 58.5, 12.0, 60.5)
PACK_ZOOMS = range(9, 11)
# The offline window's map at 1280×860 (x, y, width, height), inside its rounded border.
MAP_AREA = (120, 225, 1130, 550)
# Pixels of the map that tiles of one zoom cover once the view is drawn (its overlays aside).
MAP_COVERED = 400_000
# Pixels of the pack's tiles when the map opens on the pack's whole area, inside its border.
PACK_SHOWN_WHOLE = 200_000
# A drag across most of the map, well away from its controls.
DRAG_FROM, DRAG_TO = (1150, 500), (250, 500)
# The service's page, told the tile address to try; it reports each outcome as a request for
# /beacon?<what>=<outcome> and then posts nothing else.
PROBE_PAGE = """<!doctype html><html lang="nb"><head><meta charset="utf-8"><title>Skarvel</title></head>
<body><h1>Skarvel</h1><script>
const address = 'TILE_ADDRESS';
const beacon = (what) => fetch('/beacon?' + what, { cache: 'no-store' }).catch(() => {});
const image = new Image();
image.onload = () => beacon('image=load-' + image.naturalWidth);
image.onerror = () => beacon('image=error');
image.src = address;
fetch(address).then(
  async (response) => beacon('fetch=status-' + response.status + '-bytes-' + (await response.arrayBuffer()).byteLength),
  (failure) => beacon('fetch=rejected-' + encodeURIComponent(failure.name)));
let reported = 'online';
async function check() {
  try {
    const verdict = await (await fetch('/page-verdict', { cache: 'no-store' })).text();
    if (verdict !== reported && window.chrome && window.chrome.webview) {
      reported = verdict;
      window.chrome.webview.postMessage(JSON.stringify({ type: 'skarvel.runtime.v1', connected: verdict === 'online', snapshot: null }));
    }
  } catch (error) {}
  setTimeout(check, 500);
}
check();
</script></body></html>
"""


def map_colours(picture):
    """Pixel counts of the map area's colours (RGB tuples)."""
    x, y, width, height = MAP_AREA
    histogram = subprocess.run(
        ["convert", str(picture), "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-format", "%c", "histogram:info:"],
        check=True, capture_output=True, text=True).stdout
    counts = collections.Counter()
    for line in histogram.splitlines():
        count, _, rest = line.strip().partition(":")
        rgb = rest.split("(", 1)[1].split(")", 1)[0].split(",")[:3]
        counts[tuple(int(float(part)) for part in rgb)] += int(count)
    return counts


def tiles_of_zoom(counts, zoom):
    """The coded tile colours of `zoom` in the counts, each with its pixels."""
    return {colour: count for colour, count in counts.items()
            if colour[1] == zoom_code(zoom) and colour[2] == coded_colour(zoom, 0, 0)[2]}


class ChartTilesTest(ProgramCase):
    def wait_for_map(self, name, zoom, condition, timeout=30):
        """Screenshots until `condition` holds for the map's tiles of `zoom` (colour: pixels) and
        those of every zoom, or the time is up; the last screenshot's tiles of `zoom` and of
        each zoom."""
        deadline = time.monotonic() + timeout
        while True:
            counts = map_colours(screenshot(name))
            tiles = tiles_of_zoom(counts, zoom)
            shown = {each: tiles_of_zoom(counts, each) for each in PACK_ZOOMS}
            if condition(tiles, shown) or time.monotonic() > deadline:
                return tiles, shown
            time.sleep(0.3)

    def zoom_in_until(self, name, zoom, condition, presses=5):
        """Zoom steps in ("+", half a zoom each) until `condition` holds as in `wait_for_map`, or
        the presses are used up; the last screenshot's tiles of `zoom` and of each zoom."""
        for _ in range(presses):
            subprocess.run(["xdotool", "key", "KP_Add"], check=True)
            tiles, shown = self.wait_for_map(name, zoom, condition, timeout=6)
            if condition(tiles, shown):
                break
        return tiles, shown

    def beacons(self, service):
        found = {}
        for path in service.paths():
            if path.startswith("/beacon?") and "=" in path:
                what, _, outcome = path[len("/beacon?"):].partition("=")
                found[what] = outcome
        return found

    def test_online_page_gets_no_tile_and_the_workspace_draws_tiles_after_a_pan_and_a_zoom(self):
        scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-tiles-")
        self.addCleanup(scratch.cleanup)
        data_home = pathlib.Path(scratch.name) / "data"
        pack = pathlib.Path(scratch.name) / "fargekyst.mbtiles"
        make_pack(pack, name="Fargekyst", bounds=PACK_BOUNDS, zooms=PACK_ZOOMS, attribution=None, tile_at=coded_png)
        imported = subprocess.run([str(PACKTOOL), "import", str(pack), str(data_home / APPLICATION_ID)],
                                  capture_output=True, text=True)
        self.assertEqual(imported.returncode, 0, imported.stderr)
        pack_id = json.loads(imported.stdout.strip().splitlines()[-1])["id"]

        service = FakeService("healthy")
        self.addCleanup(service.stop)
        site = service.state_dir / "site"
        site.mkdir()
        # A tile that the pack holds: zoom 9 at the pack's north-west corner.
        west, _, _, north = PACK_BOUNDS
        column = int((west + 180) / 360 * 2 ** 9)
        row = int((1 - math.log(math.tan(math.radians(north)) + 1 / math.cos(math.radians(north))) / math.pi) / 2 * 2 ** 9)
        address = f"skarvel-app://localhost/tiles/{pack_id}/9/{column}/{row}"
        (site / "index.html").write_text(PROBE_PAGE.replace("TILE_ADDRESS", address), encoding="utf-8")
        program = Program(data_home=data_home)
        self.addCleanup(program.stop)

        self.assertIsNotNone(self.screen.wait_for_mapped(ONLINE_TITLE, timeout=60), "the online window never appeared")
        self.assertTrue(self.wait_until(lambda: {"image", "fetch"} <= self.beacons(service).keys(), 30),
                        f"the page never reported both requests: {service.paths()}")
        outcomes = self.beacons(service)
        self.assertEqual(outcomes["image"], "error", "the online page's image got the tile")
        self.assertTrue(outcomes["fetch"].startswith("rejected-") or not outcomes["fetch"].startswith("status-200-"),
                        f"the online page's fetch got an answer: {outcomes['fetch']}")
        self.assertNotRegex(outcomes["fetch"], r"bytes-[1-9]", "the online page's fetch got bytes")

        service.set_mode("page_offline")
        self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=20),
                             "the offline workspace did not come to the front")
        # The pack is selected as the library's only one, and the map opens on its whole area,
        # drawn from its lowest zoom scaled down.
        def covered(tiles, _shown=None):
            return sum(tiles.values()) >= MAP_COVERED

        def whole_pack(tiles, _shown=None):
            return sum(tiles.values()) >= PACK_SHOWN_WHOLE

        start, _ = self.wait_for_map("chart-tiles-start.png", 9, whole_pack)
        self.assertTrue(whole_pack(start), f"the start view's tiles: {start}")

        # The first press only gives the webview the pointer; it also gives the map the keyboard.
        subprocess.run(["xdotool", "mousemove", "640", "500", "click", "1"], check=True)
        time.sleep(1)
        # Zoomed in, the pack's lowest zoom fills the map.
        lowest, _ = self.zoom_in_until("chart-tiles-lowest.png", 9, covered)
        self.assertTrue(covered(lowest), f"the lowest zoom's tiles: {lowest}")
        # Further in, the next zoom's tiles take over, and the enlarged tiles of the zoom before
        # leave once the new ones have faded in.
        zoomed, shown = self.zoom_in_until("chart-tiles-zoomed.png", 10, lambda tiles, shown: (
            covered(tiles) and len(tiles) >= 12 and sum(shown[9].values()) < 5_000))
        self.assertTrue(covered(zoomed), f"tiles after the zoom: {shown}")
        self.assertLess(sum(shown[9].values()), 5_000, "the previous zoom's tiles are still shown")

        # 900 pixels east: five columns of the zoom's tiles further, so tiles not shown before.
        subprocess.run(["xdotool", "mousemove", *map(str, DRAG_FROM), "mousedown", "1"], check=True)
        time.sleep(0.2)
        subprocess.run(["xdotool", "mousemove", *map(str, DRAG_TO), "sleep", "0.3", "mouseup", "1"], check=True)

        def new_view(tiles, _shown=None):
            return covered(tiles) and len([colour for colour in tiles if colour not in zoomed]) >= 6

        panned, shown = self.wait_for_map("chart-tiles-panned.png", 10, new_view)
        self.assertTrue(new_view(panned), f"before the pan: {sorted(zoomed)}, after: {shown}")
