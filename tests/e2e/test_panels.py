"""The workspace panels inside the real program: a chart pack imported through the native open
dialog is drawn and, after a restart, listed first and shown again; a route imported from a GPX
file is exported through the native save dialog, byte for byte as the page wrote it.

Test builds answer the native dialogs (and the page's file chooser) from the file named in
SKARVEL_TEST_DIALOG_ANSWER; the test clicks the page where a user would."""

import pathlib
import subprocess
import tempfile
import time

from panel_fixtures import TILE_RGB, workspace_gpx, write_mbtiles
from program import ROOT, Program
from program_case import OFFLINE_TITLE, ProgramCase

ARTIFACTS = ROOT / "build" / "e2e-artifacts"
GPX_FIXTURE = ROOT / "web" / "src" / "gpx" / "fixtures" / "Hvaler 2025-07-12.gpx"
PACK_NAME = "Testkart Oslo"

# Points of the page at 1280×860, relative to the offline window (its menu bar included).
RAIL_PACKS = (45, 250)
RAIL_ROUTES = (45, 330)
PANEL_MORE_OPTIONS_PACKS = (200, 560)
PANEL_IMPORT_PACK = (200, 600)
PANEL_MORE_OPTIONS_ROUTES = (200, 600)
PANEL_IMPORT_GPX = (200, 640)
ROUTE_CARD_MORE_OPTIONS = (200, 400)
ROUTE_CARD_EXPORT = (200, 440)


class PanelsTest(ProgramCase):
    def setUp(self):
        super().setUp()
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="skarvel-e2e-panels-"))
        self.answer = self.scratch / "dialog-answer"
        ARTIFACTS.mkdir(parents=True, exist_ok=True)

    def launch(self, data_home=None):
        program = Program(data_home=data_home, extra_env={"SKARVEL_TEST_DIALOG_ANSWER": str(self.answer)})
        self.addCleanup(program.stop)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline window never appeared")
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("page", (10, 32, 46)) > 1000, 20),
                        "the workspace page was not drawn")
        return program, window

    def screenshot(self, name):
        picture = ARTIFACTS / f"panels-{name}.png"
        subprocess.run(["import", "-window", "root", "-crop", "1280x900+0+0", str(picture)], check=True)
        return picture

    def coloured_pixels(self, name, rgb):
        """How many pixels of the screen have exactly this colour."""
        picture = self.screenshot(name)
        colour = "#%02x%02x%02x" % rgb
        counted = subprocess.run(
            ["convert", str(picture), "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour,
             "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
            check=True, capture_output=True, text=True)
        return int(counted.stdout.strip())

    def click(self, window, point, settle=0.6):
        subprocess.run(["xdotool", "mousemove", "--window", str(window.id), str(point[0]), str(point[1]), "click", "1"],
                       check=True)
        time.sleep(settle)

    def answer_next_dialog(self, path):
        self.answer.write_text(str(path))

    def test_pack_imported_through_the_dialog_is_drawn_and_listed_first_after_a_restart(self):
        self.start("down")
        pack_file = self.scratch / "oslo.mbtiles"
        write_mbtiles(pack_file, PACK_NAME)
        program, window = self.launch()

        self.click(window, RAIL_PACKS)
        self.click(window, PANEL_MORE_OPTIONS_PACKS)
        self.answer_next_dialog(pack_file)
        self.click(window, PANEL_IMPORT_PACK)
        self.assertTrue(self.wait_until(lambda: any(program.library_dir.glob("*.json")), 15), "the pack was not imported")
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("pack-imported", TILE_RGB) > 20000, 20),
                        "the pack's tiles were not drawn")

        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)
        self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

        restarted, window = self.launch(data_home=program.data_home)
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("pack-after-restart", TILE_RGB) > 20000, 20),
                        "after a restart the first listed pack was not shown")
        self.click(window, RAIL_PACKS)
        self.screenshot("packs-panel")

    def test_route_exported_through_the_save_dialog_is_the_page_s_document(self):
        self.start("down")
        program, window = self.launch()

        self.click(window, RAIL_ROUTES)
        self.click(window, PANEL_MORE_OPTIONS_ROUTES)
        self.answer_next_dialog(GPX_FIXTURE)
        self.click(window, PANEL_IMPORT_GPX, settle=1.5)
        self.screenshot("route-imported")

        target = self.scratch / "eksport.gpx"
        self.click(window, ROUTE_CARD_MORE_OPTIONS)
        self.answer_next_dialog(target)
        self.click(window, ROUTE_CARD_EXPORT)
        self.assertTrue(self.wait_until(target.exists, 10), "the save dialog's file was not written")
        self.screenshot("route-exported")

        points = expected_points()
        self.assertEqual(target.read_bytes(), workspace_gpx("Hvaler 2025-07-12", points))
        self.assertEqual([p.name for p in self.scratch.iterdir() if p.name.endswith(".pending")], [])


def expected_points():
    """The fixture's track points in order: what the page's reader keeps of the file."""
    import re

    text = GPX_FIXTURE.read_text(encoding="utf-8")
    return [(float(lat), float(lon)) for lat, lon in re.findall(r'<trkpt lat="([^"]+)" lon="([^"]+)"', text)]
