"""Starts the real program for end-to-end tests, each run with a data directory of its own."""

import os
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PROGRAM = ROOT / "build" / "skarvel-desktop"
APPLICATION_ID = "no.skarvel.desktop"


class Program:
    def __init__(self, data_home=None, args=(), extra_env=None):
        self._scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-")
        self.data_home = pathlib.Path(data_home or self._scratch.name)
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = str(self.data_home)
        env["XDG_CONFIG_HOME"] = str(pathlib.Path(self._scratch.name) / "config")
        env["XDG_CACHE_HOME"] = str(pathlib.Path(self._scratch.name) / "cache")
        env.update(extra_env or {})
        self.environment = env
        self.process = subprocess.Popen(
            [str(PROGRAM), *args],
            env=env,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
        )

    @property
    def library_dir(self):
        return self.data_home / APPLICATION_ID / "offline-packs-v1"

    def wait(self, timeout=30.0):
        """Exit status and standard error once the process has ended."""
        try:
            _, stderr = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, stderr = self.process.communicate()
            raise
        return self.process.returncode, stderr

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()
        self._scratch.cleanup()
