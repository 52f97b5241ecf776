"""The scripts the program injects into the online page, with the real program against the fake
service: the connectivity monitor notices a service whose connectivity resource fails while its
page still loads, the program falls back to the offline workspace, which shows the route the page
announced in its snapshot, and brings the online window back once the resource is healthy again."""

import time
import unittest

from program_case import OFFLINE_TITLE, ONLINE_TITLE, ProgramCase
from screenshots import screenshot, wait_for_colours

PROBE = "/desktop-connectivity.json"
PROBE_INTERVAL = 10
HIDDEN_PROBE_INTERVAL = 30
PROBE_DEADLINE = 4
# The workspace draws the route it shows in this blue, 4 px wide. The program starts with an
# empty library, so a route on the map can only be the one of the page's snapshot.
ROUTE_BLUE = (0x34, 0x78, 0xEF)
# The map opens on the snapshot's view of central Oslo, where the first leg of the fake page's
# route (Aker brygge – Drøbak) crosses some 300 px of the map: about 400 pixels of blue. The
# position marker, the one other thing in this blue, covers about 150.
ROUTE_PIXELS = 250


class PageScriptsTest(ProgramCase):
    def page_probes(self, service, since):
        """Connectivity requests after the `since`-th request: the native probe runs once per
        attempt, when the online window is built, so later ones come from the page."""
        return [request for request in service.requests()[since:] if request["path"] == PROBE]

    def test_monitor_reports_a_lost_connection_and_its_return(self):
        service, _ = self.start("healthy")
        online = self.screen.wait_for_mapped(ONLINE_TITLE)
        self.assertIsNotNone(online, "the online window never appeared")
        # The native probe, then the monitor's first probe 1.5 s after the page started.
        self.assertTrue(service.wait_for_path(PROBE, count=2, timeout=15), "the page never probed")
        page_probe = {name.lower(): value for name, value in self.page_probes(service, 0)[-1]["headers"]}
        self.assertEqual(page_probe.get("sec-fetch-mode"), "same-origin")
        self.assertNotIn("cookie", page_probe)
        self.assertNotIn("referer", page_probe)
        screenshot("page-scripts-online.png")

        before = len(service.requests())
        service.set_mode("connectivity_lost")
        switched = time.monotonic()
        offline = self.screen.wait_for_mapped(OFFLINE_TITLE, timeout=2 * PROBE_INTERVAL + PROBE_DEADLINE + 5)
        self.assertIsNotNone(offline, "the offline workspace did not come to the front")
        took = time.monotonic() - switched
        failed_probes = self.page_probes(service, before)
        self.assertEqual(len(failed_probes), 2, "connection_lost must follow the second failed probe")
        self.assertLess(took, 2 * PROBE_INTERVAL + 3)
        self.assertTrue(self.wait_until(lambda: not self.screen.is_viewable(online), 5),
                        "the online window stayed in front")
        self.assertTrue(self.screen.windows_titled(ONLINE_TITLE), "the hidden online page must keep running")
        # The page itself still loads: the monitor alone noticed the loss.
        self.assertNotIn("/", [request["path"] for request in service.requests()[before:]])
        # The workspace asks the program for the snapshot the page announced and shows its route.
        counts = wait_for_colours("page-scripts-connection-lost.png", {ROUTE_BLUE: ROUTE_PIXELS})
        self.assertGreaterEqual(counts[ROUTE_BLUE], ROUTE_PIXELS, "the snapshot's route is not on the map")

        # The hidden page probes every 30 s; a healthy answer brings the online window back.
        service.set_mode("healthy")
        self.assertTrue(self.wait_until(lambda: self.screen.is_viewable(online), HIDDEN_PROBE_INTERVAL + 10),
                        "the online window did not return")
        self.assertTrue(self.wait_until(lambda: not self.screen.mapped_windows_titled(OFFLINE_TITLE), 5))


if __name__ == "__main__":
    unittest.main()
