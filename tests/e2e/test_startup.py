"""The program starts on the offline workspace, ends with 0 on a close request, and refuses to
start with an unusable library directory without ever showing a window."""

import os
import pathlib
import subprocess
import tempfile
import time
import unittest

from program import APPLICATION_ID, Program
from program_case import OFFLINE_TITLE
from screenshots import screenshot
from x11_windows import Screen



class StartupTest(unittest.TestCase):
    def setUp(self):
        self.screen = Screen()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.stop()
        self.screen.close()

    def start(self, **kwargs):
        program = Program(**kwargs)
        self.programs.append(program)
        return program

    def wait_for_drawn_header(self, timeout=20.0):
        """Distinct colours in the window's header strip: a blank webview has one."""
        colours = 0
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and colours <= 20:
            time.sleep(0.5)
            picture = screenshot("offline-window.png")
            counted = subprocess.run(
                ["convert", str(picture), "-crop", "1280x80+0+0", "-format", "%k", "info:"],
                check=True, capture_output=True, text=True)
            colours = int(counted.stdout.strip())
        return colours

    def test_offline_window_opens_at_its_size_and_a_close_request_ends_with_zero(self):
        program = self.start()
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline window never appeared")
        self.assertEqual(self.screen.size(window), (1280, 860))
        self.assertTrue(program.library_dir.is_dir())
        # Run from the build tree, with no icon installed: the build tree's copy is found.
        self.assertTrue(self.screen.has_icon(window), "the window has no icon")

        self.assertGreater(self.wait_for_drawn_header(), 20, "the workspace page was not drawn")

        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)

    def test_unusable_library_directory_fails_start_without_a_window(self):
        scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-data-")
        self.addCleanup(scratch.cleanup)
        data_home = pathlib.Path(scratch.name)

        file_in_the_way = data_home / "file"
        (file_in_the_way / APPLICATION_ID).mkdir(parents=True)
        (file_in_the_way / APPLICATION_ID / "offline-packs-v1").write_text("not a directory")

        linked = data_home / "linked"
        (linked / APPLICATION_ID).mkdir(parents=True)
        (linked / "elsewhere").mkdir()
        os.symlink(linked / "elsewhere", linked / APPLICATION_ID / "offline-packs-v1")

        cases = [
            (file_in_the_way, "Kunne ikke åpne det lokale kartbiblioteket."),
            # Even root may not create directories here.
            (pathlib.Path("/proc/skarvel-e2e"), "Kunne ikke åpne det lokale kartbiblioteket."),
            (linked, "Ugyldig kartbibliotek."),
        ]
        for data_dir, message in cases:
            with self.subTest(data_dir=str(data_dir)):
                program = self.start(data_home=data_dir)
                status, stderr = program.wait()
                self.assertNotEqual(status, 0)
                self.assertIn("Skarvel desktop could not start", stderr)
                self.assertIn(message, stderr)
                self.assertEqual(self.screen.windows_titled(OFFLINE_TITLE), [])


if __name__ == "__main__":
    unittest.main()
