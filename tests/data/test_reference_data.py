"""Checks the committed reference data (data/) against its format rules."""

import hashlib
import json
import re
import unittest
from pathlib import Path

DATA = Path(__file__).resolve().parents[2] / "data"
MERCATOR_LIMIT = 85.0511
DETAIL = (-30, 52, 45, 84)
LAYERS = ["land", "minor-islands", "world-context"]

PLACE_KEYS = [
    "id", "name", "lat", "lng", "kind", "access", "accessNote", "municipality", "services",
    "website", "source", "sourceUrl", "sourceUpdatedAt",
]
DATASET_KEYS = ["places", "datasetDate", "generatedAt", "source", "sourceUrl", "attribution", "coverageNote"]
SERVICE_KEYS = ["type", "label", "scope", "distanceM", "sourceUrl"]
KINDS = {"marina", "fuel_dock", "quay", "guest_harbor", "mooring"}
ONSITE_ORDER = ["water", "electricity", "toilets", "showers", "fuel", "food"]
ONSITE_LABELS = {"water": "Vann", "electricity": "Strøm", "toilets": "Toalett", "showers": "Dusj",
                 "fuel": "Drivstoff", "food": "Servering"}
ACCESS_NOTES = {
    "guests": "Gjesteplasser er registrert i OSM. Avklar adgang, ledig plass og fortøyning med havna.",
    "permission": "Privat eller avtalt adgang er registrert. Tillatelse og fortøyning må avklares; "
                  "gjesteadgang er ikke bekreftet.",
    "customers": "Adgang for kunder er registrert. Vilkår, ledig plass og fortøyning må avklares med havna.",
}
UNKNOWN_FUEL_NOTE = ("Fyllested for båt er registrert. Kontroller drivstofftype, åpningstid og tilgang hos "
                     "operatøren. Gjesteplass og annen fortøyning er ikke bekreftet.")
UNKNOWN_OTHER_NOTE = ("Marina eller fortøyningssted er registrert. Gjesteadgang, ledig plass, drift og "
                      "egnethet for din båt er ikke bekreftet.")
NORWAY_WIDE = "i hele Norge"


def signed_area(ring):
    return sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:])) / 2


def decimals(value):
    text = repr(float(value))
    return 0 if "e" in text else len(text.split(".")[1].rstrip("0"))


class BasemapFormat:
    """The format rules that the basemap and each of its simplified levels keep (FILE names which)."""

    FILE = "basemap.json"

    @classmethod
    def setUpClass(cls):
        cls.raw = (DATA / cls.FILE).read_bytes()
        cls.basemap = json.loads(cls.raw)
        cls.meta = json.loads((DATA / "basemap.meta.json").read_text(encoding="utf-8"))

    def polygons(self, layer):
        feature = self.basemap["features"][LAYERS.index(layer)]
        return feature["geometry"]["coordinates"]

    def test_collection_has_the_three_layers_in_order(self):
        self.assertEqual(self.basemap["type"], "FeatureCollection")
        self.assertEqual(self.basemap["bbox"], [-180, -MERCATOR_LIMIT, 180, MERCATOR_LIMIT])
        self.assertEqual([f["properties"] for f in self.basemap["features"]], [{"layer": name} for name in LAYERS])
        for feature in self.basemap["features"]:
            self.assertEqual(set(feature), {"type", "properties", "geometry"})
            self.assertEqual(feature["type"], "Feature")
            self.assertEqual(feature["geometry"]["type"], "MultiPolygon")
            self.assertGreater(len(feature["geometry"]["coordinates"]), 0)

    def test_rings_are_closed_oriented_and_on_the_grid(self):
        for layer in LAYERS:
            for polygon in self.polygons(layer):
                for index, ring in enumerate(polygon):
                    with self.subTest(layer=layer, first=ring[0]):
                        self.assertGreaterEqual(len(ring), 4)
                        self.assertEqual(ring[0], ring[-1])
                        self.assertTrue(all(len(position) == 2 for position in ring))
                        self.assertTrue(all(a != b for a, b in zip(ring, ring[1:])), "repeated position")
                        area = signed_area(ring)
                        if index == 0:
                            self.assertGreater(area, 0, "outer ring must run counter-clockwise")
                        else:
                            self.assertLess(area, 0, "hole must run clockwise")
                        for lng, lat in ring:
                            self.assertLessEqual(decimals(lng), 4)
                            self.assertLessEqual(decimals(lat), 4)
                            self.assertLessEqual(abs(lng), 180)
                            self.assertLessEqual(abs(lat), MERCATOR_LIMIT)

    def test_layers_keep_to_their_bounds(self):
        west, south, east, north = DETAIL
        for layer in ["land", "minor-islands"]:
            for polygon in self.polygons(layer):
                for lng, lat in polygon[0]:
                    self.assertTrue(west <= lng <= east and south <= lat <= north, (layer, lng, lat))
        for polygon in self.polygons("world-context"):
            for lng, lat in polygon[0]:
                self.assertFalse(west < lng < east and south < lat < north, ("world-context", lng, lat))



class BasemapTest(BasemapFormat, unittest.TestCase):
    def test_metadata_record_describes_the_committed_file(self):
        meta = self.meta
        self.assertEqual(meta["outputSha256"], hashlib.sha256(self.raw).hexdigest())
        self.assertEqual(meta["bytes"], len(self.raw))
        totals = {"polygonCount": 0, "pointCount": 0, "holeCount": 0}
        for layer in LAYERS:
            polygons = self.polygons(layer)
            counts = {
                "polygonCount": len(polygons),
                "pointCount": sum(len(ring) for polygon in polygons for ring in polygon),
                "holeCount": sum(len(polygon) - 1 for polygon in polygons),
            }
            self.assertEqual(meta["layers"][layer], counts, layer)
            for key in totals:
                totals[key] += counts[key]
        self.assertEqual({key: meta[key] for key in totals}, totals)
        self.assertEqual(meta["name"], "Natural Earth")
        self.assertEqual(meta["attribution"], "Made with Natural Earth")
        self.assertEqual(meta["scale"], "1:10,000,000 (Norden); 1:110,000,000 (verden)")
        self.assertEqual(meta["license"], "Public domain")
        self.assertEqual((meta["overviewOnly"], meta["nauticalChart"]), (True, False))
        self.assertEqual(meta["bbox"], [-180, -MERCATOR_LIMIT, 180, MERCATOR_LIMIT])
        self.assertEqual(meta["detailBounds"], list(DETAIL))
        self.assertEqual(meta["coordinateDecimals"], 4)
        self.assertEqual(len(meta["sources"]), 3)
        for source in meta["sources"]:
            self.assertEqual(set(source), {"name", "url", "sha256"})
            self.assertRegex(source["sha256"], r"^[0-9a-f]{64}$")
            self.assertTrue(source["url"].startswith("https://"))
        self.assertRegex(meta["generatedAt"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")

    def test_metadata_record_describes_the_levels(self):
        levels = self.meta["levels"]
        self.assertEqual([level["maxZoom"] for level in levels], sorted(level["maxZoom"] for level in levels))
        for level in levels:
            raw = (DATA / level["file"]).read_bytes()
            self.assertEqual(level["file"], f"basemap-zoom{level['maxZoom']:g}.json")
            self.assertEqual(level["outputSha256"], hashlib.sha256(raw).hexdigest(), level["file"])
            self.assertEqual(level["bytes"], len(raw))
            self.assertEqual(level["tolerancePixels"], 1)
            polygons = {f["properties"]["layer"]: f["geometry"]["coordinates"] for f in json.loads(raw)["features"]}
            self.assertEqual(level["pointCount"], sum(len(r) for p in polygons.values() for q in p for r in q))
            self.assertEqual(level["layers"][LAYERS[0]]["polygonCount"], len(polygons[LAYERS[0]]))


LEVEL_FILES = [level["file"] for level in json.loads((DATA / "basemap.meta.json").read_text(encoding="utf-8"))["levels"]]
for level_file in LEVEL_FILES:
    name = "LevelFormatTest_" + re.sub(r"\W", "_", level_file)
    globals()[name] = type(name, (BasemapFormat, unittest.TestCase), {"FILE": level_file})


class HarborDatasetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = (DATA / "harbors.json").read_text(encoding="utf-8")
        cls.dataset = json.loads(cls.text)
        cls.places = cls.dataset["places"]

    def test_dataset_fields_and_provenance(self):
        dataset = self.dataset
        self.assertEqual(list(dataset), DATASET_KEYS)
        self.assertRegex(dataset["datasetDate"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$")
        self.assertRegex(dataset["generatedAt"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+Z$")
        self.assertIn("OpenStreetMap", dataset["attribution"])
        self.assertIn("ODbL 1.0", dataset["attribution"])
        self.assertTrue(dataset["source"].startswith("OpenStreetMap"))
        self.assertTrue(dataset["sourceUrl"].startswith("https://"))
        # Only a Norway-wide extract may claim to cover all of Norway.
        norway_wide = dataset["source"] == "OpenStreetMap / Geofabrik" and "norway" in dataset["sourceUrl"]
        self.assertEqual(NORWAY_WIDE in dataset["coverageNote"], norway_wide)

    def test_places_are_sorted_unique_and_complete(self):
        ids = [place["id"] for place in self.places]
        self.assertGreater(len(ids), 0)
        self.assertEqual(ids, sorted(ids))
        self.assertEqual(len(ids), len(set(ids)))
        for place in self.places:
            with self.subTest(place=place["id"]):
                self.assertEqual(list(place), PLACE_KEYS)
                match = re.fullmatch(r"osm:(node|way|relation)/([1-9][0-9]*)", place["id"])
                self.assertIsNotNone(match)
                self.assertEqual(place["sourceUrl"], f"https://www.openstreetmap.org/{match[1]}/{match[2]}")
                self.assertEqual(place["source"], "OpenStreetMap")
                self.assertTrue(place["name"].strip())
                self.assertIn(place["kind"], KINDS)
                for axis, limit in (("lat", 90), ("lng", 180)):
                    self.assertIsInstance(place[axis], float)
                    self.assertLessEqual(abs(place[axis]), limit)
                    self.assertLessEqual(decimals(place[axis]), 7)
                self.assertTrue(place["municipality"] is None or place["municipality"].strip())
                self.assertTrue(place["website"] is None or place["website"].strip())
                self.assertRegex(place["sourceUpdatedAt"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

    def test_access_notes_follow_access_and_kind(self):
        for place in self.places:
            access, kind = place["access"], place["kind"]
            if access == "unknown":
                expected = UNKNOWN_FUEL_NOTE if kind == "fuel_dock" else UNKNOWN_OTHER_NOTE
            else:
                expected = ACCESS_NOTES[access]
            self.assertEqual(place["accessNote"], expected, place["id"])

    def test_services_come_in_the_fixed_order(self):
        for place in self.places:
            with self.subTest(place=place["id"]):
                services = place["services"]
                onsite = [s for s in services if s["scope"] == "onsite"]
                nearby = [s for s in services if s["scope"] == "nearby"]
                self.assertEqual(services, onsite + nearby)
                for service in services:
                    self.assertEqual(list(service), SERVICE_KEYS)
                onsite_types = [s["type"] for s in onsite]
                self.assertEqual(onsite_types, [t for t in ONSITE_ORDER if t in onsite_types])
                for service in onsite:
                    self.assertEqual(service["label"], ONSITE_LABELS[service["type"]])
                    self.assertIsNone(service["distanceM"])
                    self.assertEqual(service["sourceUrl"], place["sourceUrl"])
                nearby_types = [s["type"] for s in nearby]
                self.assertIn(nearby_types, [[], ["food"], ["groceries"], ["food", "groceries"]])
                for service in nearby:
                    self.assertIsInstance(service["distanceM"], int)
                    self.assertTrue(0 <= service["distanceM"] <= 400)
                    self.assertTrue(service["label"].strip())
                    self.assertRegex(service["sourceUrl"], r"^https://www\.openstreetmap\.org/(node|way|relation)/\d+$")
                    self.assertNotEqual(service["sourceUrl"], place["sourceUrl"])
                if place["kind"] == "fuel_dock":
                    self.assertIn("fuel", onsite_types)


if __name__ == "__main__":
    unittest.main()
