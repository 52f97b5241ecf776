"""Raster MBTiles files for end-to-end tests and the page benchmarks. By default every tile is one
solid colour, so the tiles are easy to find in a screenshot."""

import math
import random
import sqlite3
import struct
import zlib

TILE_COLOUR = (214, 64, 160)


def png(size, rows, level=9):
    """An RGB PNG of size × size pixels; `rows` is the raw image data, a filter byte before each row;
    `level` is zlib's compression level."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, level)) + chunk(b"IEND", b""))


def solid_png(colour, size=256):
    return png(size, (b"\x00" + bytes(colour) * size) * size)


def _tile_range(west, south, east, north, zoom):
    count = 2 ** zoom

    def column(lng):
        return min(count - 1, max(0, int((lng + 180) / 360 * count)))

    def row_from_north(lat):
        y = (1 - math.log(math.tan(math.radians(lat)) + 1 / math.cos(math.radians(lat))) / math.pi) / 2
        return min(count - 1, max(0, int(y * count)))

    return range(column(west), column(east) + 1), range(row_from_north(north), row_from_north(south) + 1)


def make_pack(path, name="Testkyst", bounds=(4.0, 58.0, 12.0, 64.0), zooms=range(3, 9), attribution="Testdata",
              tile_at=None):
    """Writes the pack: metadata, a unique coordinate index and one tile per address (TMS rows).
    `tile_at(zoom, x, y)` gives each tile's bytes (y counted from the north); by default every tile
    is the same solid square."""
    if tile_at is None:
        solid = solid_png(TILE_COLOUR)

        def tile_at(zoom, x, y):
            return solid

    metadata = [("name", name), ("format", "png"), ("scheme", "tms"),
                ("bounds", ",".join(str(value) for value in bounds))]
    if attribution is not None:
        metadata.append(("attribution", attribution))
    connection = sqlite3.connect(path)
    with connection:
        connection.execute("CREATE TABLE metadata (name TEXT, value TEXT)")
        connection.execute("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)")
        connection.execute("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)")
        connection.executemany("INSERT INTO metadata VALUES (?, ?)", metadata)
        for zoom in zooms:
            columns, rows = _tile_range(*bounds, zoom)
            connection.executemany(
                "INSERT INTO tiles VALUES (?, ?, ?, ?)",
                [(zoom, x, 2 ** zoom - 1 - y, tile_at(zoom, x, y)) for x in columns for y in rows])
    connection.close()


def make_view_pack(path, name="Testkyst", bounds=(4.0, 58.0, 12.0, 64.0), zooms=range(3, 9)):
    """Writes the pack in the layout the commonest tile tools write: `tiles` a view over `map`
    (addresses and an image key) and `images` (each distinct image once), no "format" row and
    zooms stored as numbers. The program converts such a pack when it imports it."""
    solid = solid_png(TILE_COLOUR)
    connection = sqlite3.connect(path)
    with connection:
        connection.execute("CREATE TABLE metadata (name, value)")
        connection.execute("CREATE TABLE map (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_id TEXT)")
        connection.execute("CREATE TABLE images (tile_data BLOB, tile_id TEXT)")
        connection.execute("CREATE UNIQUE INDEX map_index ON map (zoom_level, tile_column, tile_row)")
        connection.execute("CREATE UNIQUE INDEX images_id ON images (tile_id)")
        connection.execute(
            "CREATE VIEW tiles AS SELECT map.zoom_level AS zoom_level, map.tile_column AS tile_column, "
            "map.tile_row AS tile_row, images.tile_data AS tile_data FROM map JOIN images ON images.tile_id = map.tile_id")
        connection.executemany("INSERT INTO metadata VALUES (?, ?)",
                               [("name", name), ("minzoom", min(zooms)), ("maxzoom", max(zooms))])
        connection.execute("INSERT INTO images VALUES (?, 'solid')", (solid,))
        for zoom in zooms:
            columns, rows = _tile_range(*bounds, zoom)
            connection.executemany("INSERT INTO map VALUES (?, ?, ?, 'solid')",
                                   [(zoom, x, 2 ** zoom - 1 - y) for x in columns for y in rows])
    connection.close()


def zoom_code(zoom):
    """The green value that marks every pixel of a coded tile of `zoom` (see `coded_png`)."""
    return 0x10 + 9 * zoom


def coded_colour(zoom, x, y):
    """The colour of the coded tile at an address: red tells neighbouring tiles apart (x and y,
    each modulo 16), green tells the zoom. Neither the basemap nor the map's background has such
    a green."""
    return ((x % 16) << 4) | (y % 16), zoom_code(zoom), 0x40


def coded_png(zoom, x, y, noise_rows=0):
    """A tile of its address's coded colour. With `noise_rows`, that many rows at the top carry
    random blue values (the same for the same address), so the file is about as large as a real
    chart tile (48 rows: about 19 KB) while red and green stay exact."""
    red, green, blue = coded_colour(zoom, x, y)
    noise = random.Random(f"{zoom}/{x}/{y}").randbytes(noise_rows * 256)
    plain = b"\x00" + bytes((red, green, blue)) * 256
    rows = bytearray()
    for line in range(256):
        if line < noise_rows:
            row = bytearray(plain)
            row[3::3] = noise[line * 256:(line + 1) * 256]
            rows += row
        else:
            rows += plain
    return png(256, bytes(rows), level=1)
