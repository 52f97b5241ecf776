"""A GPS receiver for the program: gpsfake replays an NMEA log written by the test into a gpsd of
its own on the loopback port that test builds read (TEST_GPSD_PORT in scripts/test-service.env)."""

import json
import os
import pathlib
import signal
import socket
import subprocess
import tempfile
import time

import nmea_log
from program import ROOT


def test_gpsd_port():
    for line in (ROOT / "scripts" / "test-service.env").read_text().splitlines():
        if line.startswith("TEST_GPSD_PORT="):
            return int(line.split("=", 1)[1])
    raise RuntimeError("scripts/test-service.env names no TEST_GPSD_PORT")


class ReplayedReceiver:
    """gpsfake feeding one sentence set a second; `start` writes a fresh log stamped from now on,
    so that every fix the program gets is as new as a real receiver's."""

    def __init__(self, seconds=600, port=None, interval=1.0, first=0):
        """`seconds` sets of the boat's way from its second `first` on, replayed one every
        `interval` seconds."""
        self.port = port or test_gpsd_port()
        self.seconds = seconds
        self.interval = interval
        self.first = first
        self._scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-gps-")
        self.log = pathlib.Path(self._scratch.name) / "boat.nmea"
        self.errors = pathlib.Path(self._scratch.name) / "gpsfake.log"
        self.process = None
        self._error_file = None
        self.started_at = None

    def start(self, timeout=20.0):
        self.started_at = nmea_log.now_utc()
        nmea_log.write_log(self.log, self.started_at, self.seconds, self.interval, self.first)
        env = dict(os.environ)
        env["PATH"] = env.get("PATH", "") + ":/usr/sbin:/sbin"
        # Three sentences a set, each a third of the interval. A session of its own, so that
        # stopping it also stops the gpsd it started.
        self._error_file = open(self.errors, "w", encoding="utf-8")
        self.process = subprocess.Popen(
            ["gpsfake", "-q", "-1", "-c", f"{self.interval * 0.33:.4f}", "-P", str(self.port), str(self.log)],
            env=env, stdout=subprocess.DEVNULL, stderr=self._error_file, start_new_session=True)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.5).close()
                return
            except OSError:
                time.sleep(0.2)
        raise RuntimeError(f"gpsd did not start listening on port {self.port}: {self.errors.read_text()}")

    def wait_for_fix(self, timeout=30.0):
        """Watches gpsd as the program does, at "localhost", until it reports a fix with a time;
        raises with gpsfake's messages otherwise."""
        deadline = time.monotonic() + timeout
        with socket.create_connection(("localhost", self.port), timeout=timeout) as connection:
            connection.sendall(b'?WATCH={"enable":true,"json":true};\n')
            lines = connection.makefile("r", encoding="utf-8")
            while time.monotonic() < deadline:
                report = json.loads(lines.readline() or "{}")
                if report.get("class") == "TPV" and report.get("mode", 0) >= 2 and "time" in report:
                    return report
        raise RuntimeError(f"gpsd gave no fix within {timeout} s: {self.errors.read_text()}")

    def stop(self):
        if self.process is None:
            return
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        except ProcessLookupError:
            pass
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.process = None
        self._error_file.close()

    def close(self):
        self.stop()
        self._scratch.cleanup()
