"""What the program keeps for the user from one run to the next: the service's lasting cookies
(not its session-only ones), in folders and files no other user can read whatever the umask; and
a workspace that still comes up, and still stores its library in the program's own file, when the
folder for website data cannot be written."""

import contextlib
import json
import os
import pathlib
import stat
import subprocess
import tempfile
import time

from fake_service import FakeService
from program import APPLICATION_ID, Program
from program_case import OFFLINE_TITLE, ONLINE_TITLE, ProgramCase
from screenshots import colour_counts, screenshot, wait_for_colours

CALLBACK_LINK = "skarvel://auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1"
CALLBACK_PATH = "/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1"
LAND = (0xE4, 0xE8, 0xD7)
ERROR_NOTICE = (0x3B, 0x36, 0x38)
# Points of the offline window at 1280×860 (its menu bar included).
BOAT_TAB = (44, 445)
BOAT_SAVE_BUTTON = (200, 690)


@contextlib.contextmanager
def umask(mask):
    previous = os.umask(mask)
    try:
        yield
    finally:
        os.umask(previous)


def cookies_of(request):
    return "; ".join(value for name, value in request["headers"] if name.lower() == "cookie")


def open_entries(root):
    """Every folder and file under `root` (links not followed) that group or others may use."""
    found = []
    for directory, folders, files in os.walk(root):
        for name in [""] + folders + files:
            path = pathlib.Path(directory, name)
            mode = path.lstat().st_mode
            if not stat.S_ISLNK(mode) and mode & 0o077:
                found.append(f"{path} {stat.filemode(mode)}")
    return found


class KeptDataTest(ProgramCase):
    def scratch(self):
        folder = tempfile.TemporaryDirectory(prefix="skarvel-e2e-kept-")
        self.addCleanup(folder.cleanup)
        return pathlib.Path(folder.name)

    def run_program(self, data_home, cache_home, args=()):
        program = Program(data_home=data_home, args=args, extra_env={"XDG_CACHE_HOME": str(cache_home)})
        self.addCleanup(program.stop)
        return program

    def close(self, program, title):
        window = self.screen.wait_for_mapped(title, timeout=30)
        self.assertIsNotNone(window, f"no window {title!r} to close")
        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)

    def test_a_lasting_cookie_outlives_a_restart_and_everything_kept_is_private(self):
        scratch = self.scratch()
        data_home, cache_home = scratch / "data", scratch / "cache"
        # What an earlier version left: its folders and files open to everyone.
        with umask(0o022):
            old_library = data_home / APPLICATION_ID / "offline-packs-v1"
            old_library.mkdir(parents=True)
            (old_library / "gammel.json").write_text("{}")
            (data_home / APPLICATION_ID / "webview").mkdir()
        service = FakeService("healthy")
        self.addCleanup(service.stop)

        with umask(0o022):
            # Signing in sets a lasting cookie and a session-only one.
            first = self.run_program(data_home, cache_home, args=[CALLBACK_LINK])
            self.assertTrue(service.wait_for_path(CALLBACK_PATH, timeout=60), f"requests seen: {service.paths()}")
            time.sleep(2)
            self.close(first, ONLINE_TITLE)

            seen = len(service.requests())
            second = self.run_program(data_home, cache_home)
            self.assertTrue(self.wait_until(lambda: any(r["path"] == "/" for r in service.requests()[seen:]), 60),
                            f"requests seen: {service.paths()[seen:]}")
            first_page = next(r for r in service.requests()[seen:] if r["path"] == "/")
            self.assertIn("skarvel_okt=varig", cookies_of(first_page))
            self.assertNotIn("skarvel_fane", cookies_of(first_page))
            self.close(second, ONLINE_TITLE)

        kept = [data_home / APPLICATION_ID, cache_home / APPLICATION_ID]
        self.assertTrue(all(folder.is_dir() for folder in kept))
        self.assertTrue(list((cache_home / APPLICATION_ID).rglob("*")), "the service's answers were not cached")
        self.assertEqual([entry for folder in kept for entry in open_entries(folder)], [])

    def start_offline(self, data_home):
        service = FakeService("down")
        self.addCleanup(service.stop)
        program = self.run_program(data_home, data_home.parent / "cache")
        self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=30), "the offline window never appeared")
        counts = wait_for_colours("kept-data-start.png", {LAND: 50000}, timeout=90)
        self.assertGreaterEqual(counts[LAND], 50000, "the workspace was not drawn")
        return program

    def test_a_file_in_place_of_the_website_data_folder_still_gives_the_workspace(self):
        data_home = self.scratch() / "data"
        (data_home / APPLICATION_ID).mkdir(parents=True)
        (data_home / APPLICATION_ID / "webview").write_text("ikke en mappe")
        program = self.start_offline(data_home)
        time.sleep(5)
        self.assertIsNone(program.process.poll(), "the program ended")
        self.assertTrue(self.screen.mapped_windows_titled(OFFLINE_TITLE), "the workspace did not stay")

    def test_a_library_save_with_read_only_website_data_is_stored_in_the_programs_own_file(self):
        data_home = self.scratch() / "data"
        website_data = data_home / APPLICATION_ID / "webview"
        website_data.mkdir(parents=True)
        self.make_read_only(website_data)
        self.start_offline(data_home)

        # Saving the boat profile commits the library, which the engine's storage no longer holds.
        for point in (BOAT_TAB, BOAT_SAVE_BUTTON):
            subprocess.run(["xdotool", "mousemove", *map(str, point), "click", "1"], check=True)
            time.sleep(1)
        library = data_home / APPLICATION_ID / "library-v1.json"
        self.assertTrue(self.wait_until(library.exists, 10), "the boat profile was not stored")
        self.assertEqual(json.loads(library.read_text(encoding="utf-8"))["boat"]["name"], "Min båt")
        counts = colour_counts(screenshot("kept-data-read-only-save.png"), [ERROR_NOTICE])
        self.assertLess(counts[ERROR_NOTICE], 2000, "the save reported a failure")
        if website_data.is_dir():
            self.assertEqual(list(website_data.iterdir()), [])

    def make_read_only(self, folder):
        """A tmpfs remounted read-only where the test may mount; otherwise a folder the program
        cannot write: read-only permissions, or for a root without mounts a dangling link."""
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "skarvel-e2e", str(folder)],
                                 capture_output=True).returncode == 0
        if mounted:
            self.addCleanup(subprocess.run, ["umount", "-l", str(folder)], check=False)
            subprocess.run(["mount", "-o", "remount,ro", str(folder)], check=True)
        elif os.geteuid() != 0:
            folder.chmod(0o555)
            self.addCleanup(folder.chmod, 0o755)
        else:
            folder.rmdir()
            folder.symlink_to("/proc/self/skarvel-e2e-nowhere")
