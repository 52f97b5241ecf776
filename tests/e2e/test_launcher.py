"""Which face is in front, with the real program against the fake online service. Window states
are read from the X server only."""

import time
import unittest

from program_case import OFFLINE_TITLE, ONLINE_TITLE, ProgramCase
from x11_windows import press_keys

USER_AGENT = "SkarvelDesktop/0.1.0-beta.5"


class LauncherTest(ProgramCase):
    def offline_only(self):
        return bool(self.screen.mapped_windows_titled(OFFLINE_TITLE)) and not self.screen.windows_titled(ONLINE_TITLE)

    def test_healthy_service_brings_the_online_window_to_the_front(self):
        service, _ = self.start("healthy")
        self.assertIsNotNone(self.screen.wait_for_mapped(ONLINE_TITLE), "the online window never appeared")
        self.assertTrue(self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10),
                        "the offline window was not destroyed")

        self.assertTrue(service.wait_for_path("/desktop-connectivity.json"), "the native probe never ran")
        pages = [r for r in service.requests() if r["path"] == "/"]
        self.assertTrue(pages)
        self.assertIn(USER_AGENT, dict((name.lower(), value) for name, value in pages[0]["headers"])["user-agent"])

    def test_page_reporting_a_lost_connection_shows_the_workspace_until_it_is_back(self):
        service, _ = self.start("healthy")
        online = self.screen.wait_for_mapped(ONLINE_TITLE)
        self.assertIsNotNone(online, "the online window never appeared")
        self.assertTrue(service.wait_for_path("/page-verdict"))

        service.set_mode("page_offline")
        self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=10),
                            "the offline workspace did not come to the front")
        self.assertTrue(self.wait_until(lambda: not self.screen.is_viewable(online), 5),
                        "the online window stayed in front")
        self.assertTrue(self.screen.windows_titled(ONLINE_TITLE), "the online page must keep running")

        service.set_mode("healthy")
        self.assertTrue(self.wait_until(lambda: self.screen.is_viewable(online), 10), "the online window did not return")
        self.assertTrue(self.wait_until(lambda: not self.screen.mapped_windows_titled(OFFLINE_TITLE), 5))

    def test_unreachable_or_failing_service_leaves_the_offline_workspace_in_front(self):
        for mode in ("down", "http_503"):
            with self.subTest(mode=mode):
                service, program = self.start(mode)
                self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE))
                # The failed attempt's online window is destroyed and never shown.
                self.assertTrue(self.wait_until(self.offline_only, 10), "the failed online window stayed")
                time.sleep(2)
                self.assertTrue(self.offline_only())
                if mode == "http_503":
                    # The window is offline-only from the start; the page request may come late
                    # on a busy machine.
                    self.assertTrue(service.wait_for_path("/", timeout=15), f"requests seen: {service.paths()}")
                    self.assertTrue(self.offline_only())
                program.stop()
                service.stop()
                self.wait_until(lambda: not self.screen.windows_titled(OFFLINE_TITLE), 10)

    def test_page_that_never_finishes_is_abandoned_by_the_watchdog(self):
        service, _ = self.start("slow_page")
        self.assertIsNotNone(self.screen.wait_for_mapped(OFFLINE_TITLE))
        self.assertTrue(service.wait_for_path("/"), "the online window never asked for the page")
        started = time.monotonic()

        # While loading, "Kart" (Ctrl+1) is refused as busy: no second request for the page.
        press_keys("ctrl+1")
        time.sleep(3)
        self.assertEqual(service.paths().count("/"), 1)
        self.assertFalse(self.screen.mapped_windows_titled(ONLINE_TITLE))

        # After the 15 s watchdog the attempt is over and the same key starts a new one.
        time.sleep(max(0.0, 16 - (time.monotonic() - started)))
        press_keys("ctrl+1")
        self.assertTrue(service.wait_for_path("/", count=2, timeout=10), "no new attempt after the watchdog")
        self.assertTrue(self.screen.mapped_windows_titled(OFFLINE_TITLE))
        self.assertFalse(self.screen.mapped_windows_titled(ONLINE_TITLE))


if __name__ == "__main__":
    unittest.main()
