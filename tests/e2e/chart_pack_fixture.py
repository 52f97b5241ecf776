"""A small raster MBTiles file for end-to-end tests: every tile one solid colour, so the tiles are
easy to find in a screenshot."""

import math
import sqlite3
import struct
import zlib

TILE_COLOUR = (214, 64, 160)


def solid_png(colour, size=256):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + bytes(colour) * size
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(row * size, 9)) + chunk(b"IEND", b""))


def _tile_range(west, south, east, north, zoom):
    count = 2 ** zoom

    def column(lng):
        return min(count - 1, max(0, int((lng + 180) / 360 * count)))

    def row_from_north(lat):
        y = (1 - math.log(math.tan(math.radians(lat)) + 1 / math.cos(math.radians(lat))) / math.pi) / 2
        return min(count - 1, max(0, int(y * count)))

    return range(column(west), column(east) + 1), range(row_from_north(north), row_from_north(south) + 1)


def make_pack(path, name="Testkyst", bounds=(4.0, 58.0, 12.0, 64.0), zooms=range(3, 9)):
    """Writes the pack: metadata, a unique coordinate index and one tile per address (TMS rows)."""
    tile = solid_png(TILE_COLOUR)
    connection = sqlite3.connect(path)
    with connection:
        connection.execute("CREATE TABLE metadata (name TEXT, value TEXT)")
        connection.execute("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)")
        connection.execute("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)")
        connection.executemany("INSERT INTO metadata VALUES (?, ?)", [
            ("name", name), ("format", "png"), ("scheme", "tms"),
            ("bounds", ",".join(str(value) for value in bounds)), ("attribution", "Testdata"),
        ])
        for zoom in zooms:
            columns, rows = _tile_range(*bounds, zoom)
            connection.executemany(
                "INSERT INTO tiles VALUES (?, ?, ?, ?)",
                [(zoom, x, 2 ** zoom - 1 - y, tile) for x in columns for y in rows])
    connection.close()
