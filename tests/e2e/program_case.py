"""A test case that runs the real program against the fake online service and reads its windows
from the X server."""

import time
import unittest

from fake_service import FakeService
from program import Program
from x11_windows import Screen

OFFLINE_TITLE = "Skarvel · Kart uten nett"
ONLINE_TITLE = "Skarvel"


class ProgramCase(unittest.TestCase):
    def setUp(self):
        self.screen = Screen()
        self.addCleanup(self.screen.close)

    def start(self, mode="healthy", args=()):
        service = FakeService(mode)
        self.addCleanup(service.stop)
        program = Program(args=args)
        self.addCleanup(program.stop)
        return service, program

    def wait_until(self, condition, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.1)
        return False
