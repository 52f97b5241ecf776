"""What the program stores, and what it gives the engine's processes, in the real program: routes
imported onto a full disk say that they were not saved, and after a restart every route that was
reported saved is there; the engine's sandboxed processes hold none of the program's descriptors,
the live gpsd connection included.

Test builds answer the page's file chooser from the file named in SKARVEL_TEST_DIALOG_ANSWER; the
test clicks the page where a user would. The full disk is a small tmpfs mounted over the data
folder, so the test needs a root that may mount (it says that it skips otherwise)."""

import json
import os
import pathlib
import subprocess
import tempfile
import time

from fake_service import FakeService
from program import APPLICATION_ID, Program
from program_case import OFFLINE_TITLE, ProgramCase
from replayed_receiver import ReplayedReceiver
from screenshots import colour_counts, screenshot
from workspace_gpx import one_track_log
ERROR_NOTICE = (0x3B, 0x36, 0x38)
PAGE = (10, 32, 46)

# Points of the page at 1280×860, relative to the offline window (its menu bar included).
HEADER_EMPTY = (700, 64)
RAIL_ROUTES = (44, 305)
ROUTES_MORE_OPTIONS = (152, 503)
ROUTES_IMPORT_GPX = (250, 539)
# With one stored route and none selected.
ROUTES_MORE_OPTIONS_ONE_ROUTE = (152, 391)
ROUTES_IMPORT_GPX_ONE_ROUTE = (250, 427)


def fill(folder):
    """Writes a file into `folder` until its file system is full."""
    filler = os.open(folder / "fyll", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    try:
        # Blocks while they fit, then what is left in small pieces.
        for size in (65536, 512, 1):
            try:
                while os.write(filler, b"\0" * size) > 0:
                    pass
            except OSError:
                pass
    finally:
        os.close(filler)


def descendants(pid):
    """Every process below `pid`."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry.name))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def descriptor_targets(pid):
    """What each open descriptor of `pid` names (a path, socket:[inode], pipe:[inode], …)."""
    targets = set()
    folder = pathlib.Path("/proc", str(pid), "fd")
    try:
        for fd in folder.iterdir():
            try:
                targets.add(os.readlink(fd))
            except OSError:
                pass
    except OSError:
        pass
    return targets


def gpsd_socket(pid, port):
    """socket:[inode] of the program's connection to gpsd, read from its network namespace's table."""
    lines = pathlib.Path("/proc", str(pid), "net", "tcp").read_text().splitlines()[1:]
    lines += pathlib.Path("/proc", str(pid), "net", "tcp6").read_text().splitlines()[1:]
    own = descriptor_targets(pid)
    for line in lines:
        fields = line.split()
        remote_port = int(fields[2].rsplit(":", 1)[1], 16)
        socket = f"socket:[{fields[9]}]"
        if remote_port == port and socket in own:
            return socket
    return None


class StoredDataTest(ProgramCase):
    def setUp(self):
        super().setUp()
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="skarvel-e2e-stored-"))
        self.answer = self.scratch / "dialog-answer"
        service = FakeService("down")
        self.addCleanup(service.stop)

    def launch(self, data_home):
        program = Program(data_home=data_home, extra_env={"SKARVEL_TEST_DIALOG_ANSWER": str(self.answer)})
        self.addCleanup(program.stop)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline window never appeared")
        self.assertTrue(self.wait_until(lambda: colour_counts(screenshot("stored-page.png"), [PAGE])[PAGE] > 1000, 20),
                        "the workspace page was not drawn")
        self.click(HEADER_EMPTY)
        return program, window

    def click(self, point, settle=1.0):
        subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1])], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1"], check=True)
        time.sleep(settle)

    def close(self, program, window):
        self.screen.request_close(window)
        status, stderr = program.wait()
        self.assertEqual(status, 0, stderr)
        self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

    def import_gpx(self, more_options, import_button):
        self.click(RAIL_ROUTES)
        self.click(more_options)
        self.answer.write_text(str(one_track_log(self.scratch)))
        self.click(import_button, settle=2.0)

    def stored_routes(self, data_home):
        text = (data_home / APPLICATION_ID / "library-v1.json").read_text(encoding="utf-8")
        return [route["name"] for route in json.loads(text)["routes"]]

    def test_routes_imported_onto_a_full_disk_say_so_and_the_saved_ones_outlast_a_restart(self):
        data_home = self.scratch / "data"
        data_home.mkdir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "skarvel-e2e-full", str(data_home)],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest(f"no tmpfs can be mounted here: {mounted.stderr.decode().strip()}")
        self.addCleanup(subprocess.run, ["umount", "-l", str(data_home)], check=False)

        program, window = self.launch(data_home)
        self.import_gpx(ROUTES_MORE_OPTIONS, ROUTES_IMPORT_GPX)
        self.assertTrue(self.wait_until(lambda: (data_home / APPLICATION_ID / "library-v1.json").exists(), 10),
                        "the first import was not stored")
        saved = self.stored_routes(data_home)
        self.assertEqual(saved, ["Hvaler 2025-07-12"])
        self.assertLess(colour_counts(screenshot("stored-first-import.png"), [ERROR_NOTICE])[ERROR_NOTICE], 2000)
        self.close(program, window)

        fill(data_home)
        program, window = self.launch(data_home)
        self.import_gpx(ROUTES_MORE_OPTIONS_ONE_ROUTE, ROUTES_IMPORT_GPX_ONE_ROUTE)
        counts = colour_counts(screenshot("stored-full-disk-import.png"), [ERROR_NOTICE])
        self.assertGreaterEqual(counts[ERROR_NOTICE], 2000, "the import onto a full disk did not say that it failed")
        self.close(program, window)

        program, window = self.launch(data_home)
        self.click(RAIL_ROUTES, settle=1.5)
        screenshot("stored-after-restart.png")
        self.assertEqual(self.stored_routes(data_home), saved)
        self.assertEqual([p.name for p in (data_home / APPLICATION_ID).iterdir() if p.name.endswith(".pending")], [])
        self.close(program, window)

    def test_the_engines_processes_hold_none_of_the_programs_descriptors(self):
        receiver = ReplayedReceiver()
        self.addCleanup(receiver.close)
        receiver.start()
        data_home = self.scratch / "data"
        program, window = self.launch(data_home)
        receiver.wait_for_fix()
        pid = program.process.pid
        self.assertTrue(self.wait_until(lambda: gpsd_socket(pid, receiver.port) is not None, 20),
                        "the program never connected to gpsd")
        connection = gpsd_socket(pid, receiver.port)

        engine = [child for child in descendants(pid)
                  if pathlib.Path("/proc", str(child), "comm").read_text().startswith("WebKit")]
        self.assertGreaterEqual(len(engine), 2, "no web and network process of the engine were found")
        own_files = {target for target in descriptor_targets(pid) if target.startswith(str(data_home))}
        leaked = {}
        for child in descendants(pid):
            held = descriptor_targets(child)
            shared = sorted(target for target in held if target == connection or target in own_files)
            if shared:
                comm = pathlib.Path("/proc", str(child), "comm").read_text().strip()
                leaked[f"{child} {comm}"] = shared
        self.assertEqual(leaked, {})
        self.close(program, window)
