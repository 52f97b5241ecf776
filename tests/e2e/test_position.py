"""The boat's position in the real program: gpsfake replays a log of a boat leaving Aker Brygge
into a gpsd on the loopback port test builds read, and the workspace's position button shows
the receiver's fix; without any gpsd the button behaves as it always did."""

import subprocess
import time

from fake_service import FakeService
from program import Program
from program_case import OFFLINE_TITLE, ProgramCase
from replayed_receiver import ReplayedReceiver
from screenshots import colour_counts, screenshot

# Points of the page at 1280×860, relative to the offline window (its menu bar included), once
# the banner saying the online chart could not be opened has pushed the map down.
HEADER_EMPTY = (700, 64)
POSITION_BUTTON = (1160, 180)
# The banner's background.
FAILURE_BANNER = (22, 56, 74)
# The position dot's fill.
POSITION_DOT = (0x34, 0x78, 0xEF)


class PositionTest(ProgramCase):
    def launch(self):
        """The service is down, so the program stays on the offline workspace."""
        service = FakeService("down")
        self.addCleanup(service.stop)
        program = Program()
        self.addCleanup(program.stop)
        window = self.screen.wait_for_mapped(OFFLINE_TITLE)
        self.assertIsNotNone(window, "the offline window never appeared")
        self.assertTrue(self.wait_until(lambda: self.coloured(screenshot("position-start.png"), FAILURE_BANNER) > 20000, 40),
                        "the workspace never said that the online chart could not be opened")
        self.click(HEADER_EMPTY)
        return program

    def click(self, point, settle=1.0):
        """A press and release where a user would click (the window sits at the screen's origin)."""
        subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1])], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1"], check=True)
        time.sleep(settle)

    @staticmethod
    def coloured(picture, colour):
        return colour_counts(picture, [colour])[colour]

    def position_dot_pixels(self, name, timeout):
        """Pixels of the position dot once it shows, or after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            pixels = self.coloured(screenshot(name), POSITION_DOT)
            if pixels > 50 or time.monotonic() > deadline:
                return pixels
            time.sleep(0.5)

    def test_the_position_button_shows_the_receivers_fix(self):
        receiver = ReplayedReceiver()
        self.addCleanup(receiver.close)
        receiver.start()
        self.launch()
        receiver.wait_for_fix()
        self.click(POSITION_BUTTON)
        self.assertGreater(self.position_dot_pixels("position-receiver.png", 20), 50,
                           "the receiver's fix was not drawn on the map")

    def test_without_gpsd_the_button_shows_no_position(self):
        self.launch()
        self.click(POSITION_BUTTON)
        # The desktop's location service is not running here: WebKit's own source fails, the page
        # says the position is unavailable and draws none.
        self.assertEqual(self.position_dot_pixels("position-without-gpsd.png", 8), 0)
