"""The boat's position in the real program: gpsfake replays a log of a boat leaving Aker Brygge
into a gpsd on the loopback port test builds read. The boat is drawn as soon as gpsd has a fix,
before any button; the workspace's position button shows the receiver's fix; "Følg båten" keeps
the zoom the user chose and the trail when it is switched off and on, greys the boat when gpsd
goes away, and brings it back when it returns. Without any
gpsd the position button behaves as it always did."""

import subprocess
import time

from fake_service import FakeService
from program import Program
from program_case import OFFLINE_TITLE, ProgramCase
from replayed_receiver import ReplayedReceiver
from screenshots import colour_counts, screenshot

# Points of the page at 1280×860, relative to the offline window (its menu bar included); the
# banner saying the online chart could not be opened lies over the map's top and moves nothing.
HEADER_EMPTY = (700, 64)
POSITION_BUTTON = (1160, 140)
FOLLOW_BUTTON = (996, 140)
ZOOM_OUT_BUTTON = (1228, 291)
# The map's area below the banner, and a part of it clear of the follow box, tools and notices.
MAP_AREA = "1090x550+112+250"
OPEN_MAP_AREA = "600x350+430+300"
# The banner's background.
FAILURE_BANNER = (22, 56, 74)
# The position dot's fill; the followed boat's marker and trail, and its marker without a fix.
POSITION_DOT = (0x34, 0x78, 0xEF)
BOAT = (0xD9, 0x48, 0x0F)
BOAT_WITHOUT_FIX = (0x8A, 0x94, 0x9B)
LAND = (0xE4, 0xE8, 0xD7)


def map_pixels(picture, colour, area=MAP_AREA):
    """How many pixels of the map's `area` have one colour (the top bar's follow button wears the
    boat's colour too)."""
    hex_colour = "#%02X%02X%02X" % colour
    return int(float(subprocess.run(
        ["convert", str(picture), "-crop", area, "+repage", "-fill", "black", "+opaque", hex_colour,
         "-fill", "white", "-opaque", hex_colour, "-format", "%[fx:mean*w*h]", "info:"],
        check=True, capture_output=True, text=True).stdout))


def colour_box(picture, colour):
    """The bounding box (left, top, right, bottom) of the map's pixels of one colour, relative to
    the map's top left corner."""
    hex_colour = "#%02X%02X%02X" % colour
    geometry = subprocess.run(
        ["convert", str(picture), "-crop", MAP_AREA, "+repage", "-fill", "black", "+opaque", hex_colour,
         "-trim", "-format", "%w %h %X %Y", "info:"],
        check=True, capture_output=True, text=True).stdout.split()
    width, height, left, top = (int(part) for part in geometry)
    return left, top, left + width, top + height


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

    def launch_with_receiver(self, **replay):
        """The program started with gpsfake replaying the boat's log (`replay` as ReplayedReceiver
        takes it), once gpsd has a fix."""
        receiver = ReplayedReceiver(**replay)
        self.addCleanup(receiver.close)
        receiver.start()
        self.launch()
        receiver.wait_for_fix()
        return receiver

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
        self.launch_with_receiver()
        self.click(POSITION_BUTTON)
        self.assertGreater(self.position_dot_pixels("position-receiver.png", 20), 50,
                           "the receiver's fix was not drawn on the map")

    def wait_for_colour(self, name, colour, least, timeout):
        """Screenshots until `colour` covers at least `least` pixels; the last count."""
        deadline = time.monotonic() + timeout
        while True:
            pixels = self.coloured(screenshot(name), colour)
            if pixels >= least or time.monotonic() > deadline:
                return pixels
            time.sleep(0.5)

    def test_the_boat_is_drawn_before_any_button(self):
        self.launch_with_receiver()
        self.assertGreater(self.wait_for_colour("boat-before-any-button.png", BOAT, 40, 20), 40,
                           "the boat was not drawn without following it")

    def test_following_keeps_the_zoom_the_user_chose(self):
        self.launch_with_receiver()
        # The position button centres the boat at zoom 15; twelve half steps out make zoom 9.
        self.click(POSITION_BUTTON, settle=2.0)
        for _ in range(12):
            self.click(ZOOM_OUT_BUTTON, settle=0.4)
        time.sleep(2)
        land_before = map_pixels(screenshot("follow-zoom-9-before.png"), LAND, OPEN_MAP_AREA)
        self.click(FOLLOW_BUTTON)
        time.sleep(8)
        land_after = map_pixels(screenshot("follow-zoom-9-after.png"), LAND, OPEN_MAP_AREA)
        self.assertGreater(land_before, 10000)
        self.assertLess(abs(land_after - land_before), land_before * 0.05,
                        "the map's view changed when following began at zoom 9")

    def test_following_the_boat_through_a_lost_and_returning_receiver(self):
        receiver = self.launch_with_receiver()

        self.click(POSITION_BUTTON, settle=2.0)
        self.click(FOLLOW_BUTTON)
        self.assertGreater(self.wait_for_colour("follow-boat.png", BOAT, 150, 20), 150, "the boat was not drawn")
        start = colour_box(screenshot("follow-boat.png"), BOAT)
        # Southward at about 6 knots: about 1.3 pixels a second at the map's zoom 15 (2.4 m a
        # pixel at 60° north), the marker's tip moving down the screen with the trail behind it.
        moved = lambda: colour_box(screenshot("follow-boat-later.png"), BOAT)[3] >= start[3] + 12
        self.assertTrue(self.wait_until(moved, 30), f"the boat did not move south from {start}")

        # Following off and on again keeps the trail behind the boat.
        drawn = map_pixels(screenshot("follow-trail.png"), BOAT)
        self.click(FOLLOW_BUTTON)
        self.assertGreaterEqual(map_pixels(screenshot("follow-off-trail.png"), BOAT), drawn * 0.9)
        self.click(FOLLOW_BUTTON)
        self.assertGreaterEqual(map_pixels(screenshot("follow-again-trail.png"), BOAT), drawn * 0.9)

        receiver.stop()
        stopped = time.monotonic()
        self.assertGreater(self.wait_for_colour("follow-receiver-gone.png", BOAT_WITHOUT_FIX, 30, 15), 30,
                           "the boat did not grey out")
        self.assertLess(time.monotonic() - stopped, 15.5)

        receiver.start()
        self.assertTrue(self.wait_until(lambda: self.coloured(screenshot("follow-receiver-back.png"), BOAT_WITHOUT_FIX) < 20, 30),
                        "the boat did not come back when the receiver did")

    def test_without_gpsd_the_button_shows_no_position(self):
        self.launch()
        self.click(POSITION_BUTTON)
        # The desktop's location service is not running here: WebKit's own source fails, the page
        # says the position is unavailable and draws none.
        self.assertEqual(self.position_dot_pixels("position-without-gpsd.png", 8), 0)
