"""The map reopens where it was left in the real program: three packs imported through the
program's import, the shown pack moved and zoomed by the user, the program closed and started
again; the same pack is drawn over the same part of the screen. Each pack's tiles have a colour of
their own, so a screenshot tells which pack is drawn and where."""

import json
import pathlib
import subprocess
import tempfile
import time

from chart_pack_fixture import make_pack, solid_png
from fake_service import FakeService
from program import APPLICATION_ID, ROOT, Program
from program_case import OFFLINE_TITLE, ProgramCase
from screenshots import colour_counts, screenshot

PACKTOOL = ROOT / "build" / "skarvel-packtool"
# Overview, coastal chart and harbour chart, imported in this order: the harbour chart is the
# newest and is shown first.
PACKS = [
    ("Oversikt", (0.0, 54.0, 20.0, 66.0), range(5, 8), (200, 40, 40)),
    ("Kyst", (9.5, 58.5, 11.5, 60.0), range(7, 10), (40, 160, 60)),
    ("Havn", (10.6, 59.8, 10.8, 59.95), range(9, 12), (214, 64, 160)),
]
HARBOR_COLOUR = PACKS[2][3]
# A point of the map at 1280×860, well away from its controls, and a drag across it.
MAP_POINT = (640, 500)
DRAG_TO = (420, 420)


class KeptMapTest(ProgramCase):
    def launch(self, data_home):
        program = Program(data_home=data_home)
        self.addCleanup(program.stop)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=30)
        self.assertIsNotNone(window, "the offline window never appeared")
        return program, window

    def pixels(self, name):
        """Pixels of each pack's colour in a screenshot."""
        counts = colour_counts(screenshot(f"kept-map-{name}.png"), [colour for *_, colour in PACKS])
        return {pack_name: counts[colour] for pack_name, *_, colour in PACKS}

    def settled(self, name, condition, timeout=60):
        """Screenshots until two in a row agree and `condition` holds for them; the last counts."""
        deadline = time.monotonic() + timeout
        previous = None
        while True:
            counts = self.pixels(name)
            if (counts == previous and condition(counts)) or time.monotonic() > deadline:
                return counts
            previous = counts
            time.sleep(1.0)

    def test_three_packs_imported_and_after_a_restart_the_same_view_and_pack(self):
        scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-kept-map-")
        self.addCleanup(scratch.cleanup)
        folder = pathlib.Path(scratch.name)
        data_home = folder / "data"
        for name, bounds, zooms, colour in PACKS:
            pack = folder / f"{name.lower()}.mbtiles"
            tile = solid_png(colour)
            make_pack(pack, name=name, bounds=bounds, zooms=zooms, attribution=None, tile_at=lambda zoom, x, y: tile)
            imported = subprocess.run([str(PACKTOOL), "import", str(pack), str(data_home / APPLICATION_ID)],
                                      capture_output=True, text=True)
            self.assertEqual(imported.returncode, 0, imported.stderr)
            self.assertEqual(json.loads(imported.stdout.strip().splitlines()[-1])["name"], name)
        service = FakeService("down")
        self.addCleanup(service.stop)

        program, window = self.launch(data_home)
        first = self.settled("first-start", lambda counts: counts["Havn"] > 20000)
        self.assertGreater(first["Havn"], 20000, "the newest pack was not drawn at the first start")

        # The user moves the map and zooms out one step with the wheel.
        subprocess.run(["xdotool", "mousemove", *map(str, MAP_POINT)], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        for step in range(1, 11):
            x = MAP_POINT[0] + (DRAG_TO[0] - MAP_POINT[0]) * step // 10
            y = MAP_POINT[1] + (DRAG_TO[1] - MAP_POINT[1]) * step // 10
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
            time.sleep(0.05)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        time.sleep(0.5)
        subprocess.run(["xdotool", "click", "5"], check=True)
        before = self.settled("before-restart", lambda counts: counts["Havn"] > 0)
        self.assertNotEqual(before["Havn"], first["Havn"], "the view did not change")
        self.assertEqual(before["Oversikt"] + before["Kyst"], 0, "another pack was drawn")

        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)
        self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

        self.launch(data_home)
        # The same zoom draws the pack's tiles at the same size and the same place draws as much of
        # them: a zoom step would change the area fourfold. The notice about the chart service,
        # shown after the map is made, moves the map's middle by a few pixels, and the pointer's
        # readout covered some tiles before.
        def same_view(counts):
            return abs(counts["Havn"] - before["Havn"]) < 0.1 * before["Havn"]

        after = self.settled("after-restart", same_view, timeout=90)
        self.assertTrue(same_view(after), f"after the restart the map showed another view: {after} against {before}")
        self.assertEqual(after["Oversikt"] + after["Kyst"], 0, "after the restart another pack was drawn")
