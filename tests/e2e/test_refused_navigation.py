"""Navigations the online window refuses send nothing: a service page that submits a form by POST
to another site, assigns its location there and clicks a link there leaves that site's listener
without a single request, while a frame of other content still loads; a link the user really
clicks sends nothing either (it goes to the system's URL opener)."""

import http.server
import pathlib
import subprocess
import tempfile
import threading
import time

from fake_service import PORT, FakeService
from program import Program
from program_case import ONLINE_TITLE, ProgramCase

SITE = pathlib.Path(__file__).resolve().parent / "refusing_site"


class RecordingListener:
    """Plain HTTP on 127.0.0.1 that notes every request line and answers a small page."""

    def __init__(self):
        self.requests = []
        listener = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *arguments):
                pass

            def do_GET(self):
                listener.requests.append(f"{self.command} {self.path}")
                body = b"<!doctype html><p>ramme</p>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_POST = do_GET

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class RefusedNavigationTest(ProgramCase):
    def system_browser(self, data_home, config_home):
        """A recording browser as the default handler of web links; the file it writes to."""
        data_home.mkdir(parents=True)
        opened = data_home / "opened-urls"
        recorder = data_home / "record-url"
        recorder.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
        recorder.chmod(0o755)
        applications = data_home / "applications"
        applications.mkdir()
        (applications / "skarvel-e2e-browser.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Opptaker\n"
            f"Exec={recorder} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        config_home.mkdir(parents=True)
        (config_home / "mimeapps.list").write_text(
            "[Default Applications]\nx-scheme-handler/http=skarvel-e2e-browser.desktop\n"
            "x-scheme-handler/https=skarvel-e2e-browser.desktop\n")
        return opened

    def test_refused_navigations_send_nothing_and_a_real_click_opens_the_browser(self):
        refused = RecordingListener()
        self.addCleanup(refused.stop)
        service = FakeService("healthy")
        self.addCleanup(service.stop)
        site = service.state_dir / "site"
        site.mkdir()
        page = (SITE / "index.html").read_text(encoding="utf-8")
        page = page.replace("REFUSED_PORT", str(refused.port)).replace("SERVICE_PORT", str(PORT))
        (site / "index.html").write_text(page, encoding="utf-8")

        scratch = tempfile.TemporaryDirectory(prefix="skarvel-e2e-refused-")
        self.addCleanup(scratch.cleanup)
        data_home, config_home = pathlib.Path(scratch.name) / "data", pathlib.Path(scratch.name) / "config"
        opened = self.system_browser(data_home, config_home)
        program = Program(data_home=data_home, extra_env={"XDG_CONFIG_HOME": str(config_home)})
        self.addCleanup(program.stop)

        self.assertIsNotNone(self.screen.wait_for_mapped(ONLINE_TITLE, timeout=60), "the online window never appeared")
        for step in ("frame-loaded", "form-submitted", "location-assigned", "link-clicked"):
            self.assertTrue(service.wait_for_path("/beacon?" + step, timeout=30), f"requests seen: {service.paths()}")
        self.assertEqual(refused.requests, [])
        self.assertFalse(opened.exists(), "a page opened the browser by itself")

        # The user clicks the page's big link (after a first press that only gives the webview
        # the pointer).
        subprocess.run(["xdotool", "mousemove", "900", "600", "click", "1"], check=True)
        time.sleep(1.5)
        subprocess.run(["xdotool", "mousemove", "300", "200"], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "mousedown", "1", "sleep", "0.1", "mouseup", "1"], check=True)
        # The program hands the clicked link to the system's URL opener, not to the listener.
        time.sleep(3)
        self.assertEqual(refused.requests, [])
        self.assertIsNone(program.process.poll())
        self.assertTrue(self.screen.mapped_windows_titled(ONLINE_TITLE), "the online window did not stay")
        clicked = f"http://127.0.0.1:{refused.port}/klikket-av-bruker"
        self.assertTrue(self.wait_until(opened.exists, 10), "the clicked link never reached the system browser")
        self.assertEqual(opened.read_text().splitlines(), [clicked])
