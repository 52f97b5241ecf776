"""Sign-in callback links, second starts and the menu's keys, with the real program against the
fake online service."""

import subprocess
import time
import unittest

from program import PROGRAM
from program_case import OFFLINE_TITLE, ONLINE_TITLE, ProgramCase
from x11_windows import press_keys

CALLBACK_LINK = "skarvel://auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1"
CALLBACK_PATH = "/auth/callback?code=abc&next=%2Fkart%3F__skarvel_desktop%3D1"


class LinksTest(ProgramCase):
    def second_start(self, program, *args):
        """Another start of the program in the same session; it must hand over and end with 0."""
        started = time.monotonic()
        finished = subprocess.run([str(PROGRAM), *args], env=program.environment, timeout=10,
                                  capture_output=True, text=True)
        self.assertEqual(finished.returncode, 0, finished.stderr)
        self.assertLess(time.monotonic() - started, 5)

    def test_callback_link_opens_the_sign_in_page_once(self):
        service, program = self.start(args=[CALLBACK_LINK])
        self.assertTrue(service.wait_for_path(CALLBACK_PATH), f"requests seen: {service.paths()}")
        self.assertIsNotNone(self.screen.wait_for_mapped(ONLINE_TITLE))

        # The same link again reveals the window but is not handled twice; without arguments a
        # second start only reveals.
        self.second_start(program, CALLBACK_LINK)
        self.second_start(program)
        time.sleep(3)
        self.assertEqual(service.paths().count(CALLBACK_PATH), 1)
        self.assertTrue(self.screen.mapped_windows_titled(ONLINE_TITLE))

    def test_refused_link_changes_nothing(self):
        service, program = self.start(mode="healthy")
        self.assertIsNotNone(self.screen.wait_for_mapped(ONLINE_TITLE))
        pages = service.paths().count("/")
        self.second_start(program, "skarvel://auth/callback?code=abc&next=%2F%2Fevil.example&state=1")
        time.sleep(3)
        self.assertFalse([path for path in service.paths() if path.startswith("/auth/callback")])
        self.assertEqual(service.paths().count("/"), pages)

    def test_menu_keys_switch_faces(self):
        service, _ = self.start(mode="healthy")
        self.assertIsNotNone(self.screen.wait_for_mapped(ONLINE_TITLE))
        self.assertTrue(self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10))

        # Ctrl+2: the offline workspace at once, the online window gone.
        press_keys("ctrl+2")
        self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=10))
        self.assertTrue(self.wait_until(lambda: not self.screen.windows_titled(ONLINE_TITLE), 10))

        # Ctrl+R while a page is still loading starts a new attempt at once.
        service.set_mode("slow_page")
        press_keys("ctrl+1")
        self.assertTrue(service.wait_for_path("/", count=2, timeout=10))
        press_keys("ctrl+r")
        self.assertTrue(service.wait_for_path("/", count=3, timeout=10), f"requests seen: {service.paths()}")


if __name__ == "__main__":
    unittest.main()
