"""Runs the fake online service at the origin test builds are pointed at."""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "fake-service" / "fake_service.py"
CERT_DIR = ROOT / "build" / "test-ca"


def _test_service_port():
    for line in (ROOT / "scripts" / "test-service.env").read_text().splitlines():
        if line.startswith("TEST_SERVICE_PORT="):
            return int(line.split("=", 1)[1])
    raise RuntimeError("TEST_SERVICE_PORT is not set in scripts/test-service.env")


PORT = _test_service_port()


class FakeService:
    def __init__(self, mode="healthy", max_seconds=240):
        self._state = tempfile.TemporaryDirectory(prefix="skarvel-fake-service-")
        self.state_dir = pathlib.Path(self._state.name)
        self.process = subprocess.Popen(
            [sys.executable, str(SCRIPT), "serve", "--cert-dir", str(CERT_DIR), "--state-dir", str(self.state_dir),
             "--port", str(PORT), "--mode", mode, "--max-seconds", str(max_seconds)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 10
        while not (self.state_dir / "port").exists():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the fake service did not start: " + (self.process.stderr.read() or ""))
            time.sleep(0.05)

    def set_mode(self, mode):
        scratch = self.state_dir / "mode.new"
        scratch.write_text(mode)
        os.replace(scratch, self.state_dir / "mode")

    def requests(self):
        path = self.state_dir / "requests"
        if not path.exists():
            return []
        return [json.loads(line) for line in path.read_text().splitlines() if line.strip()]

    def paths(self):
        return [request["path"] for request in self.requests()]

    def wait_for_path(self, wanted, count=1, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.paths().count(wanted) >= count:
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stderr.close()
        self._state.cleanup()
