"""The workspace panels inside the real program: a chart pack imported through the native open
dialog is drawn and, after a restart, listed first and shown again; a pack in the layout tile tools
write is converted on import, kept once when imported again, and gone after its removal and a
restart; a route imported from a GPX file is exported through the native save dialog, byte for
byte as the page wrote it; a library backup taken through the save dialog and restored into an
empty library stores the same library.

Test builds answer the native dialogs (and the page's file chooser) from the file named in
SKARVEL_TEST_DIALOG_ANSWER; the test clicks the page where a user would."""

import json
import pathlib
import re
import subprocess
import tempfile
import time

from chart_pack_fixture import TILE_COLOUR, make_pack, make_view_pack
from fake_service import FakeService
from program import APPLICATION_ID, Program
from program_case import OFFLINE_TITLE, ProgramCase
from screenshots import colour_counts, screenshot
from workspace_gpx import one_track_log, workspace_gpx

PACK_NAME = "Testkart Oslo"

# Points of the page at 1280×860, relative to the offline window (its menu bar included).
# The first press only gives the webview the pointer, so each start presses an empty strip first.
HEADER_EMPTY = (700, 64)
RAIL_PACKS = (44, 228)
RAIL_ROUTES = (44, 305)
PACKS_MORE_OPTIONS = (152, 492)
PACKS_IMPORT = (250, 528)
ROUTES_MORE_OPTIONS = (152, 503)
ROUTES_IMPORT_GPX = (250, 539)
ROUTE_CARD_MORE_OPTIONS = (160, 345)
ROUTE_CARD_EXPORT = (200, 384)
BACKUP_RESTORE_EMPTY = (250, 722)
# With one stored route and none selected.
ROUTES_MORE_OPTIONS_ONE_ROUTE = (152, 391)
BACKUP_TAKE_ONE_ROUTE = (250, 565)
# With one pack listed and the panel's own fold-out open.
PACKS_IMPORT_BELOW_ONE_PACK = (250, 696)
PACK_CARD_MORE_OPTIONS = (152, 609)
PACK_CARD_REMOVE = (388, 665)
PACK_REMOVAL_CONFIRM = (297, 791)


class PanelsTest(ProgramCase):
    def setUp(self):
        super().setUp()
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="skarvel-e2e-panels-"))
        self.answer = self.scratch / "dialog-answer"

    def without_service(self):
        """The service is down: the program stays on the offline workspace."""
        service = FakeService("down")
        self.addCleanup(service.stop)

    def launch(self, data_home=None):
        program = Program(data_home=data_home, extra_env={"SKARVEL_TEST_DIALOG_ANSWER": str(self.answer)})
        self.addCleanup(program.stop)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline window never appeared")
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("page", (10, 32, 46)) > 1000, 20),
                        "the workspace page was not drawn")
        self.click(window, HEADER_EMPTY)
        return program, window

    def screenshot(self, name):
        return screenshot(f"panels-{name}.png")

    def coloured_pixels(self, name, rgb):
        """How many pixels of the window have exactly this colour."""
        return colour_counts(self.screenshot(name), [rgb])[rgb]

    def click(self, window, point, settle=1.0):
        """A press and release where a user would click (the window sits at the screen's origin)."""
        subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1])], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1"], check=True)
        time.sleep(settle)

    def answer_next_dialog(self, path):
        self.answer.write_text(str(path))

    def test_pack_imported_through_the_dialog_is_drawn_and_listed_first_after_a_restart(self):
        self.without_service()
        pack_file = self.scratch / "oslo.mbtiles"
        make_pack(pack_file, name=PACK_NAME, bounds=(10.4, 59.6, 11.0, 60.0), zooms=range(8, 11))
        program, window = self.launch()

        self.click(window, RAIL_PACKS)
        self.click(window, PACKS_MORE_OPTIONS)
        self.answer_next_dialog(pack_file)
        self.click(window, PACKS_IMPORT, settle=2.0)
        self.screenshot("pack-import")
        self.assertTrue(self.wait_until(lambda: any(program.library_dir.glob("*.json")), 15), "the pack was not imported")
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("pack-imported", TILE_COLOUR) > 20000, 20),
                        "the pack's tiles were not drawn")

        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)
        self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

        restarted, window = self.launch(data_home=program.data_home)
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("pack-after-restart", TILE_COLOUR) > 20000, 20),
                        "after a restart the first listed pack was not shown")
        self.click(window, RAIL_PACKS)
        self.screenshot("packs-panel")

    def test_view_layout_pack_is_converted_kept_once_and_gone_after_removal_and_restart(self):
        self.without_service()
        pack_file = self.scratch / "visning.mbtiles"
        make_view_pack(pack_file, name=PACK_NAME, bounds=(10.4, 59.6, 11.0, 60.0), zooms=range(8, 11))
        program, window = self.launch()

        self.click(window, RAIL_PACKS)
        self.click(window, PACKS_MORE_OPTIONS)
        self.answer_next_dialog(pack_file)
        self.click(window, PACKS_IMPORT, settle=2.0)
        self.assertTrue(self.wait_until(lambda: len(list(program.library_dir.glob("*.json"))) == 1, 15),
                        "the pack was not imported")
        self.assertTrue(self.wait_until(lambda: self.coloured_pixels("view-pack-imported", TILE_COLOUR) > 20000, 20),
                        "the converted pack's tiles were not drawn")
        stored = sorted(path.name for path in program.library_dir.iterdir())

        self.answer_next_dialog(pack_file)
        self.click(window, PACKS_IMPORT_BELOW_ONE_PACK, settle=3.0)
        self.assertTrue(self.wait_until(lambda: not self.answer.exists(), 10), "the second import showed no dialog")
        time.sleep(2)
        self.screenshot("view-pack-already-there")
        self.assertEqual(sorted(path.name for path in program.library_dir.iterdir()), stored,
                         "importing the same file again stored something")

        self.click(window, PACK_CARD_MORE_OPTIONS)
        self.click(window, PACK_CARD_REMOVE)
        self.screenshot("view-pack-removal")
        self.click(window, PACK_REMOVAL_CONFIRM, settle=2.0)
        self.assertTrue(self.wait_until(lambda: not any(program.library_dir.iterdir()), 10),
                        "the removed pack's files stayed in the library")
        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)
        self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

        restarted, window = self.launch(data_home=program.data_home)
        time.sleep(3)
        self.assertEqual(self.coloured_pixels("view-pack-after-restart", TILE_COLOUR), 0,
                         "the removed pack was shown after a restart")

    def test_route_exported_through_the_save_dialog_is_the_page_s_document(self):
        self.without_service()
        program, window = self.launch()

        self.click(window, RAIL_ROUTES)
        self.click(window, ROUTES_MORE_OPTIONS)
        log = one_track_log(self.scratch)
        self.answer_next_dialog(log)
        self.click(window, ROUTES_IMPORT_GPX, settle=1.5)
        self.screenshot("route-imported")

        target = self.scratch / "eksport.gpx"
        self.click(window, ROUTE_CARD_MORE_OPTIONS)
        self.answer_next_dialog(target)
        self.click(window, ROUTE_CARD_EXPORT)
        self.assertTrue(self.wait_until(target.exists, 10), "the save dialog's file was not written")
        self.screenshot("route-exported")

        points = expected_points(log)
        self.assertEqual(target.read_bytes(), workspace_gpx("Hvaler 2025-07-12", points))
        self.assertEqual([p.name for p in self.scratch.iterdir() if p.name.endswith(".pending")], [])

    def close(self, program, window):
        """Ends the program as a user would."""
        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)
        self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

    def test_library_backup_restored_into_an_empty_library_is_the_library_it_was_taken_from(self):
        self.without_service()
        program, window = self.launch()
        self.click(window, RAIL_ROUTES)
        self.click(window, ROUTES_MORE_OPTIONS)
        self.answer_next_dialog(one_track_log(self.scratch))
        self.click(window, ROUTES_IMPORT_GPX, settle=1.5)
        self.close(program, window)
        stored = stored_library_text(program.data_home)
        self.assertEqual(len(json.loads(stored)["routes"]), 1)

        program, window = self.launch(data_home=program.data_home)
        self.click(window, RAIL_ROUTES)
        self.click(window, ROUTES_MORE_OPTIONS_ONE_ROUTE)
        self.screenshot("backup-actions")
        backup = self.scratch / "kopi.json"
        self.answer_next_dialog(backup)
        self.click(window, BACKUP_TAKE_ONE_ROUTE)
        self.assertTrue(self.wait_until(backup.exists, 10), "the save dialog's file was not written")
        self.assertEqual(backup.read_text(encoding="utf-8"),
                         '{"type":"skarvel.desktop.library-backup.v1","library":' + stored + "}\n")
        self.assertEqual([p.name for p in self.scratch.iterdir() if p.name.endswith(".pending")], [])
        self.close(program, window)

        program, window = self.launch()
        self.click(window, RAIL_ROUTES)
        self.click(window, ROUTES_MORE_OPTIONS)
        self.answer_next_dialog(backup)
        self.click(window, BACKUP_RESTORE_EMPTY, settle=1.5)
        self.screenshot("backup-restored")
        self.close(program, window)
        self.assertEqual(stored_library_text(program.data_home), stored)


def stored_library_text(data_home):
    """The library document as the program stores it in its data folder."""
    return (data_home / APPLICATION_ID / "library-v1.json").read_text(encoding="utf-8")


def expected_points(log):
    """The log's track points in order: what the page's reader keeps of the file."""
    text = log.read_text(encoding="utf-8")
    return [(float(lat), float(lon)) for lat, lon in re.findall(r'<trkpt lat="([^"]+)" lon="([^"]+)"', text)]
