"""The simplified levels of the basemap: topology kept (shared borders stay shared, nothing new
overlaps) and the coastline within the level's tolerance, on small fixtures and on the committed
levels."""

import json
import sys
import tempfile
import unittest
from pathlib import Path

import numpy
from shapely.geometry import Polygon

DATA = Path(__file__).resolve().parents[2] / "data"
sys.dont_write_bytecode = True  # keep data/ free of caches
sys.path.insert(0, str(DATA))
import build_basemap  # noqa: E402  (the script lives outside any package)


def wiggle(start, end, steps, amplitude):
    """Points from start to end (exclusive of end) along latitude, swinging east and west by amplitude."""
    (lng, lat0), (_, lat1) = start, end
    return [(lng + (amplitude if index % 2 else 0), lat0 + (lat1 - lat0) * index / steps) for index in range(steps)]


def closed(points):
    return [list(point) for point in points] + [list(points[0])]


def pixels(ring):
    return numpy.array([build_basemap.mercator_pixel((round(x * 10_000), round(y * 10_000))) for x, y in ring])


def worst_deviation(original, simplified):
    """Largest distance (zoom-0 pixels) of an original point from the simplified edge that replaced it.

    The simplified ring must keep a subsequence of the original's points; every original point
    between two kept ones lies within the returned distance of their chord, and so (the band
    around a chord being convex) the two outlines are within it of each other both ways.
    """
    positions = {}
    for index, point in enumerate(map(tuple, original[:-1])):
        positions.setdefault(point, index)
    count = len(original) - 1
    start = positions[tuple(simplified[0])]
    kept = [(positions[tuple(point)] - start) % count for point in simplified[:-1]] + [count]
    if kept != sorted(kept) or len(set(kept)) != len(kept):
        raise AssertionError(f"the simplified ring is no subsequence of the original near {simplified[0]}")
    turned = pixels(original[:-1][start:] + original[:-1][:start] + [original[start]])
    segment = numpy.searchsorted(numpy.array(kept), numpy.arange(count + 1), side="right") - 1
    segment = numpy.minimum(segment, len(kept) - 2)
    a, b = turned[numpy.array(kept)[segment]], turned[numpy.array(kept)[segment + 1]]
    direction = b - a
    length = numpy.maximum((direction ** 2).sum(axis=1), 1e-30)
    along = numpy.clip(((turned - a) * direction).sum(axis=1) / length, 0, 1)
    return float(numpy.sqrt(((a + direction * along[:, None] - turned) ** 2).sum(axis=1)).max())


def shapes(layers):
    return [(name, Polygon(polygon[0], polygon[1:])) for name, polygons in layers.items() for polygon in polygons]


def grid_level(layers, max_zoom):
    return build_basemap.degree_layers(build_basemap.level_for_band(build_basemap.grid_layers(layers), max_zoom))


class SimplifiedLevelTest(unittest.TestCase):
    """Two countries sharing a wiggly border, a country across the clip line at 45 E, an island."""

    # At zoom 4 one pixel is about 0.09 degrees of longitude: wiggles of 0.01 go, bays of 2 stay.
    SHARED = wiggle((10, 60), (10, 64), 40, 0.01)
    LAYERS = {
        "land": [
            [closed([(6, 60)] + SHARED + [(10, 64), (6, 64), (6, 62), (4, 61.9)])],
            [closed([(10, 64)] + SHARED[::-1][:-1] + [(10, 60), (14, 60), (14, 61), (12, 62), (14, 63), (14, 64)])],
            [closed([(40, 60), (45, 60), (45, 61), (45, 62.5), (45, 63), (40, 63), (40.005, 61.5)])],
        ],
        "minor-islands": [[closed([(20, 60), (20.01, 60.005), (20.02, 60), (20.02, 60.02), (20, 60.02)])]],
        "world-context": [[closed([(45, 59), (50, 59), (50, 64), (45, 64), (45, 62), (45, 60.5)])]],
    }

    @classmethod
    def setUpClass(cls):
        cls.level = grid_level(cls.LAYERS, 4)

    def test_shared_border_stays_shared_and_wiggles_within_a_pixel_go(self):
        west, east = (Polygon(polygon[0]) for polygon in self.level["land"][:2])
        self.assertEqual(west.intersection(east).area, 0)
        border = west.boundary.intersection(east.boundary)
        west_edge = west.boundary.intersection(Polygon([(10, 59), (10, 65), (11, 65), (11, 59)]))
        self.assertAlmostEqual(border.length, west_edge.length, places=9, msg="the border is not wholly shared")
        self.assertEqual(len(west.union(east).interiors), 0, "a gap opened between the two")
        kept = [point for point in self.level["land"][0][0] if point[0] in (10, 10.01)]
        self.assertLess(len(kept), 10, "the wiggle within a pixel should be simplified away")
        self.assertIn([12, 62], self.level["land"][1][0], "a bay of two degrees is no wiggle")

    def test_points_on_the_clip_line_stay_where_they_are(self):
        inside, outside = self.level["land"][2][0], self.level["world-context"][0][0]
        for point in ([45, 61], [45, 62.5]):
            self.assertIn(point, inside)
        for point in ([45, 62], [45, 60.5]):
            self.assertIn(point, outside)
        self.assertEqual(Polygon(inside).intersection(Polygon(outside)).area, 0)

    def test_rings_stay_closed_oriented_and_valid(self):
        self.assertEqual([len(polygons) for polygons in self.level.values()], [3, 1, 1])
        for name, polygon in shapes(self.level):
            self.assertTrue(polygon.is_valid, name)
            self.assertTrue(polygon.exterior.is_ccw, name)
        self.assertGreaterEqual(len(self.level["minor-islands"][0][0]), 4)

    def test_each_level_writes_its_file_and_record(self):
        with tempfile.TemporaryDirectory() as out_dir:
            records = build_basemap.build_levels(self.LAYERS, Path(out_dir))
            self.assertEqual([record["maxZoom"] for record in records], list(build_basemap.LEVEL_MAX_ZOOMS))
            for record in records:
                written = Path(out_dir) / record["file"]
                collection = json.loads(written.read_bytes())
                self.assertEqual([f["properties"]["layer"] for f in collection["features"]], list(self.LAYERS))
                self.assertEqual(record["bytes"], written.stat().st_size)


class CommittedLevelsTest(unittest.TestCase):
    """The committed levels against the committed basemap they were built from."""

    @classmethod
    def setUpClass(cls):
        def layers(name):
            collection = json.loads((DATA / name).read_text(encoding="utf-8"))
            return {f["properties"]["layer"]: f["geometry"]["coordinates"] for f in collection["features"]}

        cls.full = layers("basemap.json")
        cls.full_contacts = build_basemap.polygon_contacts(cls.full)
        meta = json.loads((DATA / "basemap.meta.json").read_text(encoding="utf-8"))
        cls.levels = [(level["maxZoom"], layers(level["file"])) for level in meta["levels"]]

    def test_levels_keep_every_polygon_and_stay_valid(self):
        for max_zoom, level in self.levels:
            for name in build_basemap.grid_layers(self.full):
                self.assertEqual(len(level[name]), len(self.full[name]), (max_zoom, name))
            for name, polygon in shapes(level):
                self.assertTrue(polygon.is_valid, (max_zoom, name, polygon.exterior.coords[0]))

    def test_borders_stay_shared_and_nothing_new_overlaps(self):
        for max_zoom, level in self.levels:
            with self.subTest(max_zoom=max_zoom):
                found = build_basemap.polygon_contacts(level)
                self.assertEqual(set(found) - set(self.full_contacts), set(), "polygons that did not meet do")
                for pair, (full_area, full_border, full_gaps) in self.full_contacts.items():
                    area, border, gaps = found.get(pair, (0, 0, 0))
                    if full_area == 0:
                        self.assertEqual(area, 0, pair)
                        self.assertEqual(border > 0, full_border > 0, f"{pair}: the shared border is lost")
                        self.assertLessEqual(gaps, full_gaps, f"{pair}: a gap opened between them")
                    else:
                        # Land that overlapped land in the source may come apart: the map shows the same.
                        self.assertLessEqual(area, full_area + 1e-12, pair)

    def test_coastline_is_within_a_pixel_at_the_bands_highest_zoom(self):
        for max_zoom, level in self.levels:
            with self.subTest(max_zoom=max_zoom):
                worst = 0.0
                for name, polygons in self.full.items():
                    for full_polygon, level_polygon in zip(polygons, level[name]):
                        for full_ring, level_ring in zip(full_polygon, level_polygon):
                            worst = max(worst, worst_deviation(full_ring, level_ring))
                self.assertLessEqual(worst * 2 ** max_zoom, 1.0 + 1e-9)
                self.assertGreater(worst * 2 ** max_zoom, 0.5, "the level is no simplification")


if __name__ == "__main__":
    unittest.main()
