"""The Debian package as a user gets it: Debian's own checks of the package and its files, then
installed with apt-get, started from PATH, handed a sign-in link by a second start, and removed
again without a trace of its own and without touching what the user stored.

Needs root (it installs into the system) and the package named by SKARVEL_PACKAGE; runs under a
virtual X server with a session bus (scripts/test)."""

import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from chart_pack_fixture import make_pack  # noqa: E402
from program_case import OFFLINE_TITLE  # noqa: E402
from screenshots import screenshot, wait_for_colours  # noqa: E402
from x11_windows import Screen  # noqa: E402

PACKAGE = pathlib.Path(os.environ.get("SKARVEL_PACKAGE", "")).resolve()
PACKAGE_NAME = "skarvel-desktop"
APPLICATION_ID = "no.skarvel.desktop"
CALLBACK_LINK = "skarvel://auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1"
LAND = (0xE4, 0xE8, 0xD7)  # the overview map's land colour
APT = ["apt-get", "-o", "DPkg::Lock::Timeout=300", "-y", "-q"]


def run(*command, timeout=300, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)


def tree_digest(directory):
    """Every file below `directory` with a digest of its bytes."""
    return {
        str(path.relative_to(directory)): hashlib.sha256(path.read_bytes()).hexdigest()
        for path in sorted(directory.rglob("*")) if path.is_file() and not path.is_symlink()
    }


@unittest.skipUnless(PACKAGE.is_file(), "SKARVEL_PACKAGE names no package file")
class PackageContentsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._unpacked = tempfile.TemporaryDirectory(prefix="skarvel-deb-")
        cls.unpacked = pathlib.Path(cls._unpacked.name)
        subprocess.run(["dpkg-deb", "-x", str(PACKAGE), str(cls.unpacked)], check=True)

    @classmethod
    def tearDownClass(cls):
        cls._unpacked.cleanup()

    def test_lintian_finds_no_error(self):
        finished = run("lintian", "--fail-on", "error", "--display-info", str(PACKAGE))
        print(finished.stdout, end="", file=sys.stderr)
        self.assertEqual(finished.returncode, 0, finished.stdout + finished.stderr)
        self.assertNotRegex(finished.stdout, re.compile(r"^E: ", re.MULTILINE))

    def test_desktop_entry_and_metainfo_validate(self):
        desktop = self.unpacked / f"usr/share/applications/{APPLICATION_ID}.desktop"
        metainfo = self.unpacked / f"usr/share/metainfo/{APPLICATION_ID}.metainfo.xml"
        checked = run("desktop-file-validate", str(desktop))
        self.assertEqual((checked.returncode, checked.stdout), (0, ""), checked.stdout + checked.stderr)
        entry = desktop.read_text(encoding="utf-8").splitlines()
        self.assertIn("Exec=skarvel-desktop %u", entry)
        self.assertIn("MimeType=x-scheme-handler/skarvel;", entry)

        checked = run("appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        text = metainfo.read_text(encoding="utf-8")
        for element in ('<summary xml:lang="nb">', '<p xml:lang="nb">', "<launchable", "<content_rating",
                        "<release ", "<caption", "ODbL-1.0"):
            self.assertIn(element, text)

    def test_both_programs_carry_every_protection(self):
        for program in ("skarvel-desktop", "skarvel-packtool"):
            with self.subTest(program=program):
                checked = run("hardening-check", str(self.unpacked / "usr/bin" / program))
                print(checked.stdout, end="", file=sys.stderr)
                for protection in ("Position Independent Executable", "Stack protected",
                                   "Fortify Source functions", "Read-only relocations",
                                   "Immediate binding"):
                    self.assertRegex(checked.stdout, rf"{protection}: yes")
                # "unknown" where no function has a frame large enough to need probes. Control-flow
                # protection is left out: Debian 12's own start-up objects lack the CET marking,
                # so the linker drops it from every program built there.
                self.assertRegex(checked.stdout, r"Stack clash protection: (yes|unknown)")

    def test_icons_manual_pages_and_copyright_are_installed(self):
        share = self.unpacked / "usr/share"
        for size in (16, 22, 24, 32, 48, 64, 128, 256, 512):
            icon = share / f"icons/hicolor/{size}x{size}/apps/{APPLICATION_ID}.png"
            identified = run("identify", "-format", "%wx%h", str(icon))
            self.assertEqual(identified.stdout, f"{size}x{size}", icon)
        self.assertTrue((share / f"icons/hicolor/scalable/apps/{APPLICATION_ID}.svg").is_file())
        for page in ("skarvel-desktop", "skarvel-packtool"):
            self.assertTrue((share / f"man/man1/{page}.1.gz").is_file(), page)

        # Every npm package the page is built from, as the lock file has it, with its licence.
        copyright_text = (share / f"doc/{PACKAGE_NAME}/copyright").read_text(encoding="utf-8")
        lock = json.loads((ROOT / "web/package-lock.json").read_text(encoding="utf-8"))
        bundled = {path: entry for path, entry in lock["packages"].items() if path and not entry.get("dev")}
        self.assertIn("node_modules/react", bundled)
        for path, entry in bundled.items():
            paragraph = re.search(rf"^Files: web/{re.escape(path)}/\*\n(?:[ A-Za-z].*\n)*?License: (\S+)$",
                                  copyright_text, re.MULTILINE)
            self.assertIsNotNone(paragraph, path)
            self.assertTrue(paragraph.group(1).startswith(entry["license"]), path)
        for licence in ("ODbL-1.0", "public-domain", "CC0-1.0"):
            self.assertRegex(copyright_text, rf"(?m)^License: {licence}$")
        self.assertIn("© OpenStreetMap contributors", copyright_text)

    def test_the_program_holds_no_path_of_its_build(self):
        for program in ("skarvel-desktop", "skarvel-packtool"):
            with self.subTest(program=program):
                binary = (self.unpacked / "usr/bin" / program).read_bytes()
                found = binary.find(str(ROOT).encode())
                self.assertEqual(found, -1, f"{program} holds {binary[found:found + 120]!r}")


@unittest.skipUnless(PACKAGE.is_file(), "SKARVEL_PACKAGE names no package file")
@unittest.skipUnless(os.geteuid() == 0, "installing a package needs root")
class InstalledPackageTest(unittest.TestCase):
    def setUp(self):
        self.assertFalse(self.installed(), f"{PACKAGE_NAME} is installed already; remove it first")
        self.screen = Screen()
        self.addCleanup(self.screen.close)
        self._scratch = tempfile.TemporaryDirectory(prefix="skarvel-package-")
        self.addCleanup(self._scratch.cleanup)
        scratch = pathlib.Path(self._scratch.name)
        self.data_home = scratch / "data"
        self.environment = dict(os.environ)
        self.environment.update(HOME=str(scratch / "home"), XDG_DATA_HOME=str(self.data_home),
                                XDG_CONFIG_HOME=str(scratch / "config"), XDG_CACHE_HOME=str(scratch / "cache"))
        for name in ("home", "config"):
            (scratch / name).mkdir()
        self.pack = scratch / "Testkyst.mbtiles"
        make_pack(self.pack)

    def installed(self):
        status = run("dpkg-query", "-W", "-f=${db:Status-Abbrev}", PACKAGE_NAME).stdout
        return status.startswith("ii")

    def remove(self):
        if self.installed():
            run(*APT, "remove", PACKAGE_NAME)

    @staticmethod
    def end(program):
        if program.poll() is None:
            program.kill()
        program.communicate()

    def in_session(self, *command, **kwargs):
        return run(*command, env=self.environment, **kwargs)

    def test_install_start_hand_over_a_link_and_remove(self):
        installed = run(*APT, "install", str(PACKAGE))
        self.addCleanup(self.remove)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        files = run("dpkg", "-L", PACKAGE_NAME).stdout.splitlines()
        self.assertIn("/usr/bin/skarvel-desktop", files)

        self.assertEqual(shutil.which("skarvel-desktop"), "/usr/bin/skarvel-desktop")
        self.assertEqual(self.in_session("xdg-mime", "query", "default", "x-scheme-handler/skarvel").stdout.strip(),
                         f"{APPLICATION_ID}.desktop")
        self.assertEqual(run("man", "-w", "skarvel-packtool").stdout.strip(),
                         "/usr/share/man/man1/skarvel-packtool.1.gz")

        # The user's data: a chart pack imported with the installed tool, and what the program
        # itself stores while it runs.
        library = self.data_home / APPLICATION_ID / "offline-packs-v1"
        imported = self.in_session("skarvel-packtool", "import", str(self.pack), str(library))
        self.assertEqual(imported.returncode, 0, imported.stdout + imported.stderr)

        program = subprocess.Popen(["skarvel-desktop"], env=self.environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.end, program)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline workspace never appeared")
        # Run from the installed package, the icon can only have come from the installed theme.
        self.assertTrue(self.screen.has_icon(window), "the window has no icon")
        counts = wait_for_colours("package-offline-workspace.png", {LAND: 50000}, timeout=60)
        self.assertGreaterEqual(counts[LAND], 50000, "the workspace's map was not drawn")

        started = time.monotonic()
        second = self.in_session("skarvel-desktop", CALLBACK_LINK, timeout=15)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertLess(time.monotonic() - started, 5)
        # Handed over: the first instance runs on, and no second workspace window came up.
        time.sleep(1)
        self.assertIsNone(program.poll(), "the running instance ended")
        self.assertEqual(len(self.screen.windows_titled(OFFLINE_TITLE)), 1)
        screenshot("package-after-second-start.png")

        self.screen.request_close(window)
        _, stderr = program.communicate(timeout=30)
        self.assertEqual(program.returncode, 0, stderr)

        stored = tree_digest(self.data_home)
        self.assertTrue(any(name.endswith(".mbtiles") for name in stored), stored)

        removed = run(*APT, "remove", PACKAGE_NAME)
        self.assertEqual(removed.returncode, 0, removed.stdout + removed.stderr)
        left = [path for path in files if os.path.lexists(path) and not os.path.isdir(path)]
        self.assertEqual(left, [])
        self.assertFalse(os.path.exists(f"/usr/share/doc/{PACKAGE_NAME}"))
        self.assertEqual(self.in_session("xdg-mime", "query", "default", "x-scheme-handler/skarvel").stdout.strip(), "")
        self.assertEqual(tree_digest(self.data_home), stored)


if __name__ == "__main__":
    unittest.main()
