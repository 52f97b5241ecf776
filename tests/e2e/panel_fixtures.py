"""Files the panel end-to-end tests make for themselves: a small raster MBTiles pack of solid
tiles, and the GPX document the workspace writes for a route (the page's writer, restated)."""

import math
import sqlite3
import struct
import zlib

# The pack's tiles are one colour that nothing else on the workspace uses, so that a screenshot
# tells whether they were drawn.
TILE_RGB = (255, 0, 255)


def solid_png(rgb, size=256):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    row = b"\x00" + bytes(rgb) * size
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * size, 9)) + chunk(b"IEND", b"")


def tile_of(lat, lng, zoom):
    n = 2**zoom
    x = int((lng + 180) / 360 * n)
    y = int((1 - math.asinh(math.tan(math.radians(lat))) / math.pi) / 2 * n)
    return x, y


def tile_bounds(x, y, zoom):
    n = 2**zoom

    def lat(row):
        return math.degrees(math.atan(math.sinh(math.pi * (1 - 2 * row / n))))

    return x / n * 360 - 180, lat(y + 1), (x + 1) / n * 360 - 180, lat(y)


def write_mbtiles(path, name, centre=(59.9, 10.7), zooms=(8, 9, 10)):
    """A pack covering one zoom-8 tile around `centre`, with every tile inside it at `zooms`."""
    x8, y8 = tile_of(*centre, 8)
    west, south, east, north = tile_bounds(x8, y8, 8)
    tile = solid_png(TILE_RGB)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE metadata (name text, value text)")
    db.execute("CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob)")
    db.execute("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)")
    metadata = {
        "name": name,
        "format": "png",
        "bounds": f"{west:.6f},{south:.6f},{east:.6f},{north:.6f}",
        "minzoom": str(min(zooms)),
        "maxzoom": str(max(zooms)),
        "attribution": "Testkart laget av testen",
    }
    db.executemany("INSERT INTO metadata VALUES (?, ?)", metadata.items())
    for zoom in zooms:
        scale = 2 ** (zoom - 8)
        for x in range(x8 * scale, (x8 + 1) * scale):
            for y in range(y8 * scale, (y8 + 1) * scale):
                tms_row = 2**zoom - 1 - y
                db.execute("INSERT INTO tiles VALUES (?, ?, ?, ?)", (zoom, x, tms_row, tile))
    db.commit()
    db.close()


def gpx_number(value):
    """Shortest round-trip decimal text without exponent for the magnitudes routes have."""
    text = repr(float(value))
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def workspace_gpx(name, points):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1">',
        "  <trk>",
        f"    <name>{name}</name>",
        "    <trkseg>",
        *(f'      <trkpt lat="{gpx_number(lat)}" lon="{gpx_number(lon)}" />' for lat, lon in points),
        "    </trkseg>",
        "  </trk>",
        "</gpx>",
    ]
    return ("\n".join(lines) + "\n").encode("utf-8")
