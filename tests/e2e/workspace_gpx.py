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
    """The fixture's first track alone, under the fixture's name: a file of one track is stored as
    one route named after the file (a file of several tracks gives a route for each)."""
    text = GPX_FIXTURE.read_text(encoding="utf-8")
    second_track = text.index("<trk>", text.index("</trk>"))
    log = directory / GPX_FIXTURE.name
    log.write_text(text[:second_track] + text[text.index("</trk>", second_track) + len("</trk>"):], encoding="utf-8")
    return log
