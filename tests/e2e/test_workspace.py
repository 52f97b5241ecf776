"""The offline workspace in the real program with no online service: the offline face with the
basemap drawn, and a chart pack imported before start listed and drawn on the map."""

import datetime
import json
import pathlib
import subprocess
import tempfile
import time
import unittest

from chart_pack_fixture import TILE_COLOUR, make_pack
from program import APPLICATION_ID, ROOT, Program
from program_case import OFFLINE_TITLE
from screenshots import wait_for_colours
from x11_windows import Screen

PACKTOOL = ROOT / "build" / "skarvel-packtool"
LAND = (0xE4, 0xE8, 0xD7)
# Screen points of the offline window (at the top left, below its menu bar) at 1280×860.
BOAT_TAB = (44, 445)
BOAT_SAVE_BUTTON = (200, 690)
STORED_DEFAULT_LIBRARY = (
    '{"version":1,"boat":{"name":"Min båt","speed":6,"draughtM":null,"airDraftM":null,"beamM":null,'
    '"underKeelMarginM":0.5,"overheadMarginM":1},"routes":[],"marks":[],"favorites":[]}')
SEA = (0xAF, 0xCF, 0xDB)
HEADER_EMPTY = (700, 64)
FOOTER_ABOUT = (310, 840)
COPY_DIAGNOSTICS = (640, 692)


class WorkspaceTest(unittest.TestCase):
    def setUp(self):
        self.screen = Screen()
        self.addCleanup(self.screen.close)

    def start(self, data_home=None):
        program = Program(data_home=data_home)
        self.addCleanup(program.stop)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline window never appeared")
        return program

    def test_offline_face_draws_the_basemap_without_a_service(self):
        self.start()
        counts = wait_for_colours("workspace-offline.png", {LAND: 50000, SEA: 50000})
        self.assertGreaterEqual(counts[LAND], 50000, "land of the basemap")
        self.assertGreaterEqual(counts[SEA], 50000, "sea around it")

    def test_a_pack_imported_before_start_is_listed_and_its_tiles_drawn(self):
        with tempfile.TemporaryDirectory(prefix="skarvel-e2e-pack-") as scratch:
            data_home = pathlib.Path(scratch) / "data"
            pack = pathlib.Path(scratch) / "testkyst.mbtiles"
            make_pack(pack)
            imported = subprocess.run(
                [str(PACKTOOL), "import", str(pack), str(data_home / APPLICATION_ID)],
                capture_output=True, text=True)
            self.assertEqual(imported.returncode, 0, imported.stderr)

            self.start(data_home=data_home)
            counts = wait_for_colours("workspace-pack.png", {TILE_COLOUR: 100000, LAND: 1})
            self.assertGreaterEqual(counts[TILE_COLOUR], 100000, "the pack's tiles on the map")

    def test_the_library_is_stored_under_the_programs_data_directory_and_kept_after_exit(self):
        """The program writes the page's library into its own data directory, on disk by the time
        the program has ended."""
        with tempfile.TemporaryDirectory(prefix="skarvel-e2e-storage-") as scratch:
            data_home = pathlib.Path(scratch) / "data"
            program = self.start(data_home=data_home)
            wait_for_colours("workspace-storage.png", {LAND: 50000})
            # Saving the boat profile commits the library document.
            for point in (BOAT_TAB, BOAT_SAVE_BUTTON):
                subprocess.run(["xdotool", "mousemove", *map(str, point), "click", "1"], check=True)
                time.sleep(0.7)
            window = self.screen.wait_for_mapped(OFFLINE_TITLE)
            self.screen.request_close(window)
            status, stderr = program.wait()
            self.assertEqual(status, 0, stderr)

            stored = data_home / APPLICATION_ID / "library-v1.json"
            self.assertEqual(stored.read_text(encoding="utf-8"), STORED_DEFAULT_LIBRARY)
            self.assertEqual(stored.stat().st_mode & 0o777, 0o600)

    def test_copying_the_diagnostics_puts_them_on_the_clipboard(self):
        """The page writes the clipboard after fetching the diagnostics, no longer inside the
        click; the program's own page may, so no "copy it yourself" fallback appears."""
        self.start()
        wait_for_colours("workspace-diagnostics.png", {LAND: 50000})
        # The first press only gives the webview the pointer.
        for point in (HEADER_EMPTY, FOOTER_ABOUT, COPY_DIAGNOSTICS):
            subprocess.run(["xdotool", "mousemove", *map(str, point), "click", "1"], check=True)
            time.sleep(1.5)
        deadline = time.monotonic() + 10
        text = None
        while text is None and time.monotonic() < deadline:
            text = self.screen.read_clipboard()
            time.sleep(0.5)
        self.assertIsNotNone(text, "nothing on the clipboard")
        copied = json.loads(text)
        self.assertEqual((copied["version"], copied["platform"]), ("0.1.0-beta.5", "linux"))
        self.assertEqual(copied["events"][0]["phase"], "boot")
        # What a support person needs: the build, the system and its toolkits, counts only, and
        # every event's time in UTC (this start's, so within the last minutes).
        self.assertIn("test service", copied["build"])
        self.assertTrue(copied["os"]["name"])
        self.assertRegex(copied["gtk"], r"^4\.\d+\.\d+$")
        self.assertRegex(copied["webkitgtk"], r"^2\.\d+\.\d+$")
        self.assertEqual(copied["library"]["packs"], 0)
        self.assertIsInstance(copied["library"]["routes"], int)
        booted = datetime.datetime.strptime(copied["events"][0]["at"], "%Y-%m-%dT%H:%M:%S.%fZ")
        age = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None) - booted
        self.assertLess(abs(age.total_seconds()), 300, copied["events"][0]["at"])
