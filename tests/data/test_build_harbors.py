"""The harbour build on a small hand-made extract: kinds, access, services, positions, sorting."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "data" / "build_harbors.py"
sys.dont_write_bytecode = True  # keep data/ free of caches
sys.path.insert(0, str(SCRIPT.parent))
import build_harbors  # noqa: E402  (the script lives outside any package)

# Around 63.0 N, 0.001 degree of latitude is about 111 m.
EXTRACT = """<?xml version='1.0' encoding='UTF-8'?>
<osm version="0.6" generator="test">
  <node id="10" version="1" timestamp="2024-05-01T10:00:00Z" lat="63.0" lon="10.0">
    <tag k="leisure" v="marina"/><tag k="name" v="Testhavn"/><tag k="toilets" v="yes"/>
    <tag k="power_supply" v="yes"/><tag k="drinking_water" v="yes"/>
    <tag k="website" v="https://example.org/havn"/>
  </node>
  <node id="11" version="1" timestamp="2024-05-01T10:00:00Z" lat="63.001" lon="10.0">
    <tag k="amenity" v="restaurant"/><tag k="name" v="Bryggekroa"/>
  </node>
  <node id="12" version="1" timestamp="2024-05-01T10:00:00Z" lat="63.0005" lon="10.0">
    <tag k="amenity" v="cafe"/>
  </node>
  <node id="13" version="1" timestamp="2024-05-01T10:00:00Z" lat="63.005" lon="10.0">
    <tag k="shop" v="supermarket"/><tag k="name" v="For langt unna"/>
  </node>
  <node id="2" version="1" timestamp="2024-06-02T08:30:00Z" lat="64.0" lon="11.0">
    <tag k="waterway" v="fuel"/>
  </node>
  <node id="21" version="1" timestamp="2024-05-01T10:00:00Z" lat="64.003" lon="11.0">
    <tag k="shop" v="convenience"/><tag k="name" v="Nærbutikken"/>
  </node>
  <node id="100" version="1" timestamp="2024-01-01T00:00:00Z" lat="65.0" lon="12.0"/>
  <node id="101" version="1" timestamp="2024-01-01T00:00:00Z" lat="65.0" lon="12.002"/>
  <node id="102" version="1" timestamp="2024-01-01T00:00:00Z" lat="65.001" lon="12.002"/>
  <node id="103" version="1" timestamp="2024-01-01T00:00:00Z" lat="65.001" lon="12.0"/>
  <way id="300" version="2" timestamp="2024-07-01T12:00:00Z">
    <nd ref="100"/><nd ref="101"/><nd ref="102"/><nd ref="103"/><nd ref="100"/>
    <tag k="man_made" v="pier"/><tag k="mooring" v="private"/><tag k="area" v="yes"/>
  </way>
  <way id="301" version="1" timestamp="2024-07-01T12:00:00Z">
    <nd ref="100"/><nd ref="101"/>
    <tag k="man_made" v="quay"/><tag k="mooring" v="guest"/><tag k="name" v="Gjestekaia"/>
  </way>
  <way id="302" version="1" timestamp="2024-07-01T12:00:00Z">
    <nd ref="102"/><nd ref="103"/>
    <tag k="man_made" v="quay"/><tag k="mooring" v="no"/>
  </way>
  <way id="303" version="1" timestamp="2024-07-01T12:00:00Z">
    <nd ref="100"/><nd ref="101"/><nd ref="102"/><nd ref="103"/><nd ref="100"/>
  </way>
  <relation id="77" version="3" timestamp="2024-08-01T09:00:00Z">
    <member type="way" ref="303" role="outer"/>
    <tag k="type" v="multipolygon"/><tag k="leisure" v="marina"/><tag k="name" v="Havneflaten"/>
  </relation>
</osm>
"""


class KindAndAccessTest(unittest.TestCase):
    def test_tags_decide_kind_and_access(self):
        cases = [
            ({"waterway": "fuel"}, "fuel_dock", "unknown"),
            ({"amenity": "fuel", "boat": "yes", "access": "customers"}, "fuel_dock", "customers"),
            ({"amenity": "fuel"}, None, None),
            ({"leisure": "marina", "name": "Gjestehavna i Vik"}, "guest_harbor", "guests"),
            ({"leisure": "marina", "guest": "yes"}, "guest_harbor", "guests"),
            ({"leisure": "marina", "access": "private"}, "marina", "permission"),
            ({"seamark:type": "harbour", "seamark:harbour:category": "marina"}, "marina", "unknown"),
            ({"man_made": "quay", "mooring": "yes"}, "quay", "unknown"),
            ({"man_made": "quay"}, None, None),
            ({"man_made": "pier", "mooring": "private"}, "mooring", "permission"),
            ({"man_made": "pier", "mooring": "no"}, None, None),
            ({"seamark:type": "mooring"}, "mooring", "unknown"),
        ]
        for tags, kind, access in cases:
            with self.subTest(tags=tags):
                self.assertEqual(build_harbors.kind_of(tags), kind)
                if kind:
                    self.assertEqual(build_harbors.access_of(tags, kind), access)

    def test_onsite_services_in_fixed_order(self):
        tags = {"restaurant": "yes", "shower": "yes", "power_supply": "yes",
                "seamark:small_craft_facility:category": "toilets;water_tap"}
        self.assertEqual(build_harbors.onsite_services(tags, "marina"),
                         ["water", "electricity", "toilets", "showers", "food"])
        self.assertEqual(build_harbors.onsite_services({"power_supply": "no"}, "fuel_dock"), ["fuel"])


class ExtractBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            extract = Path(folder) / "extract.osm"
            extract.write_text(EXTRACT, encoding="utf-8")
            out = Path(folder) / "harbors.json"
            environment = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
            subprocess.run(["/usr/bin/python3", str(SCRIPT), str(extract), "--out", str(out)],
                           check=True, env=environment, capture_output=True)
            cls.dataset = json.loads(out.read_text(encoding="utf-8"))
        cls.by_id = {place["id"]: place for place in cls.dataset["places"]}

    def test_places_and_order(self):
        self.assertEqual([p["id"] for p in self.dataset["places"]],
                         ["osm:node/10", "osm:node/2", "osm:relation/77", "osm:way/300", "osm:way/301"])
        self.assertEqual(self.dataset["generatedAt"], "2023-11-14T22:13:20.000Z")
        self.assertEqual(self.dataset["datasetDate"], "2024-08-01T09:00:00Z")
        self.assertEqual(self.dataset["source"], "OpenStreetMap / Geofabrik")

    def test_marina_with_onsite_and_nearest_nearby_food(self):
        marina = self.by_id["osm:node/10"]
        self.assertEqual((marina["name"], marina["lat"], marina["lng"]), ("Testhavn", 63.0, 10.0))
        self.assertEqual(marina["website"], "https://example.org/havn")
        self.assertEqual(
            [(s["type"], s["label"], s["scope"], s["distanceM"]) for s in marina["services"]],
            [("water", "Vann", "onsite", None), ("electricity", "Strøm", "onsite", None),
             ("toilets", "Toalett", "onsite", None), ("food", "Serveringssted", "nearby", 56)])
        self.assertEqual(marina["services"][3]["sourceUrl"], "https://www.openstreetmap.org/node/12")

    def test_unnamed_fuel_dock_with_grocery_nearby(self):
        fuel = self.by_id["osm:node/2"]
        self.assertEqual(fuel["name"], "Fyllested for båt (navn ikke registrert)")
        self.assertEqual(fuel["sourceUpdatedAt"], "2024-06-02T08:30:00Z")
        self.assertEqual([(s["type"], s["scope"]) for s in fuel["services"]],
                         [("fuel", "onsite"), ("groceries", "nearby")])
        self.assertEqual(fuel["services"][1]["label"], "Nærbutikken")
        self.assertEqual(fuel["services"][1]["distanceM"], 334)

    def test_areas_and_lines_get_points_on_them(self):
        pier = self.by_id["osm:way/300"]
        self.assertEqual((pier["kind"], pier["access"]), ("mooring", "permission"))
        self.assertEqual(pier["name"], "Marina (navn ikke registrert)")
        self.assertTrue(65.0 < pier["lat"] < 65.001 and 12.0 < pier["lng"] < 12.002)
        area = self.by_id["osm:relation/77"]
        self.assertEqual((area["name"], area["kind"], area["sourceUpdatedAt"]),
                         ("Havneflaten", "marina", "2024-08-01T09:00:00Z"))
        self.assertEqual(area["sourceUrl"], "https://www.openstreetmap.org/relation/77")
        self.assertTrue(65.0 < area["lat"] < 65.001 and 12.0 < area["lng"] < 12.002)
        quay = self.by_id["osm:way/301"]
        self.assertEqual((quay["kind"], quay["access"]), ("guest_harbor", "guests"))
        self.assertEqual((quay["lat"], quay["lng"]), (65.0, 12.001))


if __name__ == "__main__":
    unittest.main()
