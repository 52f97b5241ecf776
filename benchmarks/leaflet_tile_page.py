"""The floor of the tile-fill figure: a bare WebKitGTK 6.0 window (1280×860, like the program's)
showing Leaflet's own L.tileLayer, whose tiles come as files from a static loopback HTTP server.
The map sits where the program's map sits on screen and has the program's map options, so that
the same drag and the same wheel step show the same view. Runs until it is killed; a window
nobody ends closes itself after `--lifetime` seconds.

    leaflet_tile_page.py URL --lifetime SECONDS
"""

import argparse

import gi

gi.require_version("Gtk", "4.0")
gi.require_version("WebKit", "6.0")
from gi.repository import GLib, Gtk, WebKit  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("--lifetime", type=int, default=300)
    options = parser.parse_args()

    loop = GLib.MainLoop()
    # Nothing kept between runs: every run fetches its tiles from the server.
    webview = WebKit.WebView(network_session=WebKit.NetworkSession.new_ephemeral())
    window = Gtk.Window(default_width=1280, default_height=860, title="Leaflet tile floor")
    window.set_child(webview)
    window.connect("close-request", lambda _window: loop.quit() or False)
    window.present()
    webview.load_uri(options.url)
    GLib.timeout_add_seconds(options.lifetime, lambda: loop.quit() or False)
    loop.run()


if __name__ == "__main__":
    main()
