"""The real program against a service page that attacks it through everything the online window
lets a page reach: malformed and oversized messages to every message handler, deeply nested
JSON, a stolen-token attempt, silent downloads and a flood of valid messages."""

import pathlib
import subprocess
import time
import unittest

from fake_service import PORT, FakeService
from program import Program
from program_case import OFFLINE_TITLE, ONLINE_TITLE, ProgramCase
from screenshots import screenshot
from x11_windows import press_keys

SITE = pathlib.Path(__file__).resolve().parent / "hostile_site"
SAVE_DIALOG_TITLE = "Lagre nedlasting"


class HostilePageTest(ProgramCase):
    def start_with_hostile_page(self):
        service = FakeService("healthy")
        self.addCleanup(service.stop)
        site = service.state_dir / "site"
        site.mkdir()
        page = (SITE / "index.html").read_text(encoding="utf-8").replace("18443", str(PORT))
        (site / "index.html").write_text(page, encoding="utf-8")
        for name in ("kart.bin", "rapport.bin"):
            (site / name).write_bytes(b"SKARVEL-NEDLASTING " + name.encode() * 100)
        program = Program()
        self.addCleanup(program.stop)
        return service, program, site

    def beacon(self, service, step, timeout=60):
        return service.wait_for_path("/beacon?" + step, timeout=timeout)

    def files_written_without_asking(self, program):
        found = [path for path in program.home.rglob("*") if path.is_file() and path.suffix in (".bin", ".download")]
        found += list(program.download_dir.iterdir())
        return found

    def cancel_save_dialog(self):
        """Waits for the save dialog and cancels it as a user would; false if none came."""
        if self.screen.wait_for_mapped(SAVE_DIALOG_TITLE, timeout=20) is None:
            return False
        # Let the chooser finish reading its folder: closing it mid-way makes GTK show a modal
        # "could not be displayed" message of its own.
        time.sleep(2)
        # Escape, typed into the dialog under the pointer, is its cancel key.
        subprocess.run(["xdotool", "mousemove", "200", "150", "key", "Escape"], check=True)
        return self.wait_until(lambda: not self.screen.mapped_windows_titled(SAVE_DIALOG_TITLE), 10)

    def test_hostile_page_changes_nothing_and_the_program_stays_usable(self):
        service, program, site = self.start_with_hostile_page()
        online = self.screen.wait_for_mapped(ONLINE_TITLE, timeout=60)
        self.assertIsNotNone(online, "the online window never appeared")

        self.assertTrue(self.beacon(service, "malformed"), f"requests seen: {service.paths()}")
        self.assertTrue(self.beacon(service, "oversized"), "the page never got past its 50 MB posts")
        self.assertIsNone(program.process.poll(), "the program ended on malformed or oversized messages")
        self.assertTrue(self.beacon(service, "token-kept"), f"requests seen: {service.paths()}")
        self.assertFalse("/beacon?token-leaked" in service.paths(), "the page learned the message token")
        self.assertTrue(self.beacon(service, "frame-loaded", timeout=20), "a frame of the page was blocked")

        # A script's click on a download link, then a frame answered as an attachment: no user
        # asked for either, so neither puts up the save dialog, and nothing is written.
        for step, next_file in (("download-link", "attachment-now.txt"), ("download-attachment", None)):
            self.assertTrue(self.beacon(service, step), f"requests seen: {service.paths()}")
            self.assertIsNone(self.screen.wait_for_mapped(SAVE_DIALOG_TITLE, timeout=5), f"{step}: a save dialog")
            if next_file:
                (site / next_file).write_text("ja")
        time.sleep(2)
        self.assertEqual(self.files_written_without_asking(program), [])

        # The user clicks the download link: that one waits for the save dialog, and cancelling
        # it writes nothing. (A first press only gives the webview the pointer.)
        subprocess.run(["xdotool", "mousemove", "700", "600", "click", "1"], check=True)
        time.sleep(1.5)
        subprocess.run(["xdotool", "mousemove", "1100", "150", "click", "1"], check=True)
        self.assertTrue(self.cancel_save_dialog(), "a download the user clicked got no save dialog")
        time.sleep(2)
        self.assertEqual(self.files_written_without_asking(program), [])

        # 20,000 valid messages, then the menu key at once.
        (site / "flood-now.txt").write_text("ja")
        self.assertTrue(self.beacon(service, "flooded", timeout=120), "the flood never finished")
        screenshot("hostile-page-after-flood.png")
        self.assertIsNone(program.process.poll(), "the program ended during the flood")
        self.assertTrue(self.screen.is_viewable(online), "the online window did not stay")
        press_keys("ctrl+2")
        self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=10),
                             "Ctrl+2 after the flood did not bring the offline workspace")
        self.assertTrue(self.wait_until(lambda: not self.screen.windows_titled(ONLINE_TITLE), 10))
        self.assertIsNone(program.process.poll())
        self.assertEqual(self.files_written_without_asking(program), [])


if __name__ == "__main__":
    unittest.main()
