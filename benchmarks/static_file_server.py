"""A static HTTP server on 127.0.0.1 for a directory of files, with keep-alive connections as a
local tile server has. Prints its port on the first line and stops by itself after `--lifetime`
seconds (or when killed).

    static_file_server.py DIRECTORY --lifetime SECONDS
"""

import argparse
import functools
import http.server
import sys
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--lifetime", type=float, default=300)
    options = parser.parse_args()

    handler = functools.partial(QuietHandler, directory=options.directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    timer = threading.Timer(options.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    print(server.server_address[1], flush=True)
    server.serve_forever()
    sys.exit(0)


if __name__ == "__main__":
    main()
