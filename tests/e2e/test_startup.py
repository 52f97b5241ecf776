"""The program starts on the offline workspace, ends with 0 on a close request, refuses to start
with an unusable library directory with an alert that says why and no workspace window, and
answers --help and --version (as the pack tool does) without starting."""

import os
import pathlib
import subprocess
import tempfile
import time
import unittest

from program import APPLICATION_ID, PROGRAM, ROOT, Program
from program_case import OFFLINE_TITLE
from screenshots import screenshot
from x11_windows import Screen

ALERT_TITLE = "Skarvel"
PACKTOOL = ROOT / "build" / "skarvel-packtool"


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

    def test_unusable_library_directory_fails_start_with_an_alert_and_no_workspace(self):
        scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-data-")
        self.addCleanup(scratch.cleanup)
        data_home = pathlib.Path(scratch.name)

        file_as_data_folder = data_home / "file-as-data-folder"
        file_as_data_folder.mkdir()
        (file_as_data_folder / APPLICATION_ID).write_text("not a directory")

        file_in_the_way = data_home / "file"
        (file_in_the_way / APPLICATION_ID).mkdir(parents=True)
        (file_in_the_way / APPLICATION_ID / "offline-packs-v1").write_text("not a directory")

        linked = data_home / "linked"
        (linked / APPLICATION_ID).mkdir(parents=True)
        (linked / "elsewhere").mkdir()
        os.symlink(linked / "elsewhere", linked / APPLICATION_ID / "offline-packs-v1")

        cases = [
            (file_as_data_folder, "Kunne ikke åpne det lokale kartbiblioteket."),
            (file_in_the_way, "Kunne ikke åpne det lokale kartbiblioteket."),
            # Even root may not create directories here.
            (pathlib.Path("/proc/skarvel-e2e"), "Kunne ikke åpne det lokale kartbiblioteket."),
            (linked, "Ugyldig kartbibliotek."),
        ]
        for number, (data_dir, message) in enumerate(cases):
            with self.subTest(data_dir=str(data_dir)):
                program = self.start(data_home=data_dir)
                alert = self.screen.wait_for_mapped(ALERT_TITLE)
                self.assertIsNotNone(alert, "no alert told the user why the start failed")
                # The alert waits for the user: the program has not ended behind it.
                time.sleep(0.5)
                self.assertIsNone(program.process.poll())
                picture = screenshot(f"start-failure-alert-{number}.png")
                self.assertGreater(self.distinct_colours(picture), 20, "the alert is blank")
                self.assertEqual(self.screen.windows_titled(OFFLINE_TITLE), [])

                self.screen.request_close(alert)
                status, stderr = program.wait()
                self.assertNotEqual(status, 0)
                self.assertIn("Skarvel desktop could not start", stderr)
                self.assertIn(message, stderr)
                # The text the alert shows names the folder and what to do.
                self.assertIn(f"«{data_dir / APPLICATION_ID / 'offline-packs-v1'}»", stderr)
                self.assertIn("start Skarvel på nytt", stderr)
                self.assertEqual(self.screen.windows_titled(OFFLINE_TITLE), [])

    def distinct_colours(self, picture):
        counted = subprocess.run(["convert", str(picture), "-format", "%k", "info:"],
                                 check=True, capture_output=True, text=True)
        return int(counted.stdout.strip())

    def test_help_and_version_print_and_end_without_starting_on_both_programs(self):
        for program, first_line in [(PROGRAM, "Bruk: skarvel-desktop [VALG] [LENKE]"),
                                    (PACKTOOL, "Bruk: skarvel-packtool KOMMANDO")]:
            for option, begins in [("--help", first_line), ("-h", first_line),
                                   ("--version", f"{program.name} (Skarvel) 0.1.0-beta.5\nCopyright 2026 Skarvel.")]:
                with self.subTest(program=program.name, option=option):
                    run = subprocess.run([str(program), option], capture_output=True, text=True, timeout=30)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertTrue(run.stdout.startswith(begins), run.stdout)
                    self.assertEqual(run.stderr, "")
        self.assertEqual(self.screen.windows_titled(OFFLINE_TITLE), [])

        # Help that cannot be written is a failure, as in GNU programs.
        with open("/dev/full", "w") as full:
            run = subprocess.run([str(PROGRAM), "--help"], stdout=full, stderr=subprocess.PIPE, timeout=30)
        self.assertNotEqual(run.returncode, 0)

        run = subprocess.run([str(PROGRAM), "--hjelp"], capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, "skarvel-desktop: ukjent valg «--hjelp»\nMer hjelp: skarvel-desktop --help\n")


if __name__ == "__main__":
    unittest.main()
