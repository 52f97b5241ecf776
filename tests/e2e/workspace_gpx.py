"""The GPX document the workspace writes for a route: the page's writer, restated so that an
end-to-end test can tell whether the file on disk is byte for byte what the page built; and the
GPX log the tests import."""

from program import ROOT

GPX_FIXTURE = ROOT / "web" / "src" / "gpx" / "fixtures" / "Hvaler 2025-07-12.gpx"


def gpx_number(value):
    """Shortest round-trip decimal text without exponent for the magnitudes routes have."""
    text = repr(float(value))
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def workspace_gpx(name, points):
    """A route as `<rte>` with its name; points without names, as a recorded track's are."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1">',
        "  <rte>",
        f"    <name>{name}</name>",
        *(f'    <rtept lat="{gpx_number(lat)}" lon="{gpx_number(lon)}" />' for lat, lon in points),
        "  </rte>",
        "</gpx>",
    ]
    return ("\n".join(lines) + "\n").encode("utf-8")


def one_track_log(directory):
    """The fixture's first track segment alone, in a track without a name, under the fixture's
    name: a file of one unnamed segment is stored as one route named after the file (each route
    and segment of a file becomes a route of its own, named by its own name where it has one)."""
    text = GPX_FIXTURE.read_text(encoding="utf-8")
    start = text.index("<trkseg>")
    segment = text[start:text.index("</trkseg>", start) + len("</trkseg>")]
    log = directory / GPX_FIXTURE.name
    root = text[:text.index(">", text.index("<gpx")) + 1]
    log.write_text(f"{root}\n<trk>{segment}</trk>\n</gpx>\n", encoding="utf-8")
    return log
