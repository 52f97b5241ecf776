"""Loads a benchmark page into a bare WebKitGTK 6.0 webview and prints the JSON report that the
page posts through the "bench" script-message channel. The page is served from its directory by
a loopback HTTP server that lives as long as this process.

    webkit_page_bench.py DIRECTORY [--timeout SECONDS]
"""

import argparse
import functools
import http.server
import sys
import threading

import gi

gi.require_version("Gtk", "4.0")
gi.require_version("WebKit", "6.0")
from gi.repository import GLib, Gtk, WebKit  # noqa: E402


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--timeout", type=float, default=300)
    options = parser.parse_args()

    server = serve(options.directory)
    outcome = {"report": None}
    loop = GLib.MainLoop()

    manager = WebKit.UserContentManager()
    manager.register_script_message_handler("bench", None)

    def on_message(_manager, value):
        outcome["report"] = value.to_string()
        loop.quit()

    manager.connect("script-message-received::bench", on_message)
    webview = WebKit.WebView(user_content_manager=manager)
    window = Gtk.Window(default_width=1280, default_height=860)
    window.set_child(webview)
    window.present()
    webview.load_uri(f"http://127.0.0.1:{server.server_address[1]}/index.html")

    def give_up():
        loop.quit()
        return False

    GLib.timeout_add_seconds(int(options.timeout), give_up)
    loop.run()
    server.shutdown()
    if outcome["report"] is None:
        print("webkit_page_bench: the page sent no report in time", file=sys.stderr)
        return 1
    print(outcome["report"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
