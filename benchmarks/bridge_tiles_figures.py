"""bridge_tiles_vs_bare_channel: tiles per second that the workspace's chart-pack layer gets through
the program's command channel (skarvel_bridge_tiles), over a bare WebKitGTK script-message round
trip with a reply of the same size (skarvel_bare_webview channel), measured alternately in one
virtual X server (benchmarks/run-bridge-tiles starts it). A tile counts once the layer has put its
checked data URL on its image; the reads alone, without the layer's images, are printed beside.

    bridge_tiles_figures.py BUILD_DIRECTORY PAGE_DIRECTORY"""

import json
import os
import random
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from chart_pack_fixture import make_pack, png  # noqa: E402

BUILD, PAGE = sys.argv[1], sys.argv[2]
BRIDGE = os.path.join(BUILD, "benchmarks", "skarvel_bridge_tiles")
BARE = os.path.join(BUILD, "benchmarks", "skarvel_bare_webview")
PACKTOOL = os.path.join(BUILD, "skarvel-packtool")
RUNS = 3
# Random bytes that do not compress: a PNG of about 23 KB, whose base64 answer is about the bare
# channel's 30 KB reply.
NOISE_BYTES = 22_400


def noise_png(zoom, x, y):
    noise = random.Random(f"{zoom}/{x}/{y}").randbytes(NOISE_BYTES)
    rows = bytearray()
    for line in range(256):
        row = noise[line * 768:(line + 1) * 768]
        rows += b"\x00" + row + bytes(768 - len(row))
    return png(256, bytes(rows))


def bridge_rate(data_directory):
    run = subprocess.run([BRIDGE, data_directory, PAGE], capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise RuntimeError(f"skarvel_bridge_tiles failed: {run.stdout.strip()} {run.stderr.strip()[-2000:]}")
    return json.loads(run.stdout)


def bare_rate():
    words = subprocess.run([BARE, "channel"], capture_output=True, text=True, timeout=60).stdout.split()
    return float(words[-1])


def main():
    with tempfile.TemporaryDirectory(prefix="skarvel-bench-tiles-") as scratch:
        pack = os.path.join(scratch, "benkekyst.mbtiles")
        data_directory = os.path.join(scratch, "data")
        make_pack(pack, name="Benkekyst", zooms=range(3, 10), attribution=None, tile_at=noise_png)
        subprocess.run([PACKTOOL, "import", pack, data_directory], check=True, stdout=subprocess.DEVNULL)
        bridge, reads, bare = [], [], []
        for _ in range(RUNS):
            bare.append(bare_rate())
            report = bridge_rate(data_directory)
            bridge.append(report["tiles_per_second"])
            reads.append(report["reads_per_second"])
    tiles, read, channel = statistics.median(bridge), statistics.median(reads), statistics.median(bare)
    print(f"# pack layer through the command channel: {tiles:.0f} tiles per second "
          f"({report['tiles']} tiles over {report['addresses']} addresses, base64 answers of {report['tile_base64_length']} characters)")
    print(f"# the same reads, checks and data URLs without the layer's images: {read:.0f} per second, "
          f"{read / channel:.2f} of the bare channel (the rest of the layer's cost is WebKit loading each data URL into its image)")
    print(f"# bare script-message channel: {channel:.0f} round trips per second with a 30 KB reply, six in flight")
    print(f"# medians of {RUNS} alternating runs: layer {', '.join(f'{v:.0f}' for v in bridge)}; bare {', '.join(f'{v:.0f}' for v in bare)}")
    print(f"RATIO bridge_tiles_vs_bare_channel {tiles / channel:.2f}")


main()
