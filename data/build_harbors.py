#!/usr/bin/python3
"""Builds the harbour dataset from an OpenStreetMap extract in PBF form.

    data/build_harbors.py EXTRACT.osm.pbf [--out data/harbors.json]
        [--source TEXT] [--source-url URL] [--coverage norway|sample --area-name TEXT]

Places are marinas, boat fuel stations and explicitly mapped mooring places (points, lines, areas
and multipolygon harbour areas). Each gets a kind, an access class with its fixed note, its
on-site services, and the nearest food place and grocery shop within 400 m. Lines get the point
halfway along them, areas a point inside them. The municipality is the one whose boundary
(administrative level 7) holds the point when the extract has whole boundaries, else the
element's addr:municipality, else none.

The same extract gives the same output; only `generatedAt` follows the clock (or
SOURCE_DATE_EPOCH when set).
"""

import argparse
import json
import math
import os
import re
import sys
from datetime import datetime, timezone
from pathlib import Path

import osmium
from shapely.geometry import LineString, MultiPolygon, Point, Polygon
from shapely.prepared import prep

NEARBY_LIMIT_M = 400
EARTH_RADIUS_M = 6371008.8
POSITION_DECIMALS = 7

GEOFABRIK_SOURCE = "OpenStreetMap / Geofabrik"
GEOFABRIK_URL = "https://download.geofabrik.de/europe/norway.html"
ATTRIBUTION = "© OpenStreetMap contributors, ODbL 1.0"
NORWAY_COVERAGE = (
    "Marinaer, båtfyllesteder og eksplisitt registrerte fortøyningssteder fra OpenStreetMap i hele "
    "Norge. Punkt, linjer, flater og sammensatte havneflater er med. Steder uten registrert navn er "
    "merket som det. Ikke alle havner er kartlagt. Gjesteadgang, drift, ledig plass, dybde og egnet "
    "innseiling er ikke bekreftet. Nærliggende matbutikker og servering er høyst 400 m i luftlinje, "
    "ikke nødvendigvis tilgjengelige fra havna."
)
SAMPLE_COVERAGE = (
    "Utvalg: marinaer, båtfyllesteder og eksplisitt registrerte fortøyningssteder fra OpenStreetMap "
    "i et utdrag som bare dekker {area}, ikke hele Norge. Punkt, linjer, flater og sammensatte "
    "havneflater er med. Steder uten registrert navn er merket som det. Ikke alle havner er "
    "kartlagt. Gjesteadgang, drift, ledig plass, dybde og egnet innseiling er ikke bekreftet. "
    "Nærliggende matbutikker og servering er høyst 400 m i luftlinje, ikke nødvendigvis "
    "tilgjengelige fra havna."
)

UNNAMED_MARINA = "Marina (navn ikke registrert)"
UNNAMED_FUEL_DOCK = "Fyllested for båt (navn ikke registrert)"

ACCESS_NOTES = {
    "guests": "Gjesteplasser er registrert i OSM. Avklar adgang, ledig plass og fortøyning med havna.",
    "permission": (
        "Privat eller avtalt adgang er registrert. Tillatelse og fortøyning må avklares; "
        "gjesteadgang er ikke bekreftet."
    ),
    "customers": "Adgang for kunder er registrert. Vilkår, ledig plass og fortøyning må avklares med havna.",
}
UNKNOWN_ACCESS_NOTES = {
    "fuel_dock": (
        "Fyllested for båt er registrert. Kontroller drivstofftype, åpningstid og tilgang hos "
        "operatøren. Gjesteplass og annen fortøyning er ikke bekreftet."
    ),
    "other": (
        "Marina eller fortøyningssted er registrert. Gjesteadgang, ledig plass, drift og egnethet "
        "for din båt er ikke bekreftet."
    ),
}

ONSITE_ORDER = ["water", "electricity", "toilets", "showers", "fuel", "food"]
ONSITE_LABELS = {
    "water": "Vann",
    "electricity": "Strøm",
    "toilets": "Toalett",
    "showers": "Dusj",
    "fuel": "Drivstoff",
    "food": "Servering",
}
NEARBY_UNNAMED = {"food": "Serveringssted", "groceries": "Dagligvarebutikk"}
FOOD_AMENITIES = {"restaurant", "cafe", "fast_food", "pub", "food_court", "biergarten"}
GROCERY_SHOPS = {"supermarket", "convenience", "greengrocer", "grocery"}

# Values of seamark:small_craft_facility:category (a list separated by ";") per on-site service.
FACILITY_SERVICES = {
    "water_tap": "water",
    "electricity": "electricity",
    "toilets": "toilets",
    "showers": "showers",
    "fuel_station": "fuel",
    "restaurant": "food",
    "public_inn": "food",
}
GUEST_NAME = re.compile(r"gjeste(havn|brygge|plass)", re.IGNORECASE)
NOT_MOORING = {"no", "none"}


def yes(value):
    return value is not None and value not in {"no", "none", "0", "false"}


def facilities(tags):
    return {part.strip() for part in tags.get("seamark:small_craft_facility:category", "").split(";")}


def kind_of(tags):
    """The place kind of an element, or None when it is no harbour place."""
    is_fuel = tags.get("waterway") == "fuel" or (
        tags.get("amenity") == "fuel" and tags.get("boat") in {"yes", "only"}
    )
    if is_fuel:
        return "fuel_dock"
    mooring = tags.get("mooring")
    has_mooring = mooring is not None and mooring not in NOT_MOORING
    is_marina = tags.get("leisure") == "marina" or tags.get("seamark:harbour:category") == "marina"
    guest = (
        mooring == "guest"
        or tags.get("guest") == "yes"
        or "visitors_berth" in facilities(tags)
        or "visitors_mooring" in facilities(tags)
    )
    if (is_marina or has_mooring) and (guest or GUEST_NAME.search(tags.get("name", ""))):
        return "guest_harbor"
    if is_marina:
        return "marina"
    if has_mooring and tags.get("man_made") == "quay":
        return "quay"
    if has_mooring or tags.get("seamark:type") == "mooring":
        return "mooring"
    return None


def access_of(tags, kind):
    access = tags.get("access")
    if kind == "guest_harbor" or tags.get("mooring") == "guest":
        return "guests"
    if access == "customers":
        return "customers"
    if access in {"private", "no", "permit", "members"} or tags.get("mooring") == "private":
        return "permission"
    return "unknown"


def access_note(access, kind):
    if access in ACCESS_NOTES:
        return ACCESS_NOTES[access]
    return UNKNOWN_ACCESS_NOTES["fuel_dock" if kind == "fuel_dock" else "other"]


def onsite_services(tags, kind):
    present = {service for category, service in FACILITY_SERVICES.items() if category in facilities(tags)}
    if yes(tags.get("drinking_water")) or yes(tags.get("water_point")) or tags.get("water") == "yes":
        present.add("water")
    if yes(tags.get("power_supply")) or yes(tags.get("electricity")):
        present.add("electricity")
    if yes(tags.get("toilets")):
        present.add("toilets")
    if yes(tags.get("shower")) or yes(tags.get("showers")):
        present.add("showers")
    if kind == "fuel_dock" or yes(tags.get("fuel")) or any(
        key.startswith("fuel:") and tags[key] == "yes" for key in tags
    ):
        present.add("fuel")
    if yes(tags.get("restaurant")) or tags.get("food") == "yes":
        present.add("food")
    return [service for service in ONSITE_ORDER if service in present]


def nearby_kind(tags):
    if tags.get("amenity") in FOOD_AMENITIES:
        return "food"
    if tags.get("shop") in GROCERY_SHOPS:
        return "groceries"
    return None


def element_url(element_type, number):
    return f"https://www.openstreetmap.org/{element_type}/{number}"


def iso_second(timestamp):
    return timestamp.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def distance_m(lat1, lng1, lat2, lng2):
    """Great-circle distance on the mean Earth sphere."""
    phi1, phi2 = math.radians(lat1), math.radians(lat2)
    dphi = phi2 - phi1
    dlmb = math.radians(lng2 - lng1)
    a = math.sin(dphi / 2) ** 2 + math.cos(phi1) * math.cos(phi2) * math.sin(dlmb / 2) ** 2
    return 2 * EARTH_RADIUS_M * math.asin(min(1.0, math.sqrt(a)))


class Element:
    """What the dataset needs of one element, once its geometry is known."""

    __slots__ = ("element_type", "number", "tags", "lat", "lng", "updated")

    def __init__(self, element_type, number, tags, point, updated):
        self.element_type = element_type
        self.number = number
        self.tags = tags
        self.lng, self.lat = point.x, point.y
        self.updated = updated

    @property
    def key(self):
        return f"{self.element_type}/{self.number}"


def area_geometry(area):
    polygons = []
    for outer in area.outer_rings():
        shell = [(node.lon, node.lat) for node in outer]
        holes = [[(node.lon, node.lat) for node in inner] for inner in area.inner_rings(outer)]
        polygons.append(Polygon(shell, holes))
    return MultiPolygon(polygons) if len(polygons) != 1 else polygons[0]


class ExtractReader(osmium.SimpleHandler):
    """Collects harbour places, nearby food and grocery places and municipality boundaries."""

    def __init__(self):
        super().__init__()
        self.places = []
        self.nearby = []
        self.municipalities = []
        self.newest = None

    def note_time(self, element):
        if self.newest is None or element.timestamp > self.newest:
            self.newest = element.timestamp

    def keep(self, element_type, number, element, tags, point_of):
        interesting = kind_of(tags) is not None or nearby_kind(tags) is not None
        if not interesting:
            return
        try:
            point = point_of()
        except (osmium.InvalidLocationError, ValueError):
            return
        if point is None or point.is_empty:
            return
        kept = Element(element_type, number, tags, point, element.timestamp)
        if kind_of(tags) is not None:
            self.places.append(kept)
        elif nearby_kind(tags) is not None:
            self.nearby.append(kept)

    def node(self, node):
        self.note_time(node)
        if len(node.tags) == 0:
            return
        tags = {tag.k: tag.v for tag in node.tags}
        self.keep("node", node.id, node, tags, lambda: Point(node.location.lon, node.location.lat))

    def way(self, way):
        self.note_time(way)
        tags = {tag.k: tag.v for tag in way.tags}

        def point():
            positions = [(node.lon, node.lat) for node in way.nodes]
            if len(positions) >= 4 and positions[0] == positions[-1] and tags.get("area") != "no":
                return Polygon(positions).representative_point()
            if len(positions) < 2:
                return None
            return LineString(positions).interpolate(0.5, normalized=True)

        self.keep("way", way.id, way, tags, point)

    def relation(self, relation):
        self.note_time(relation)

    def area(self, area):
        if area.from_way():
            return
        tags = {tag.k: tag.v for tag in area.tags}
        if tags.get("boundary") == "administrative" and tags.get("admin_level") == "7" and "name" in tags:
            try:
                self.municipalities.append((tags["name"], area_geometry(area)))
            except (osmium.InvalidLocationError, ValueError):
                pass
            return
        # An area's own id encodes its origin; the relation's number is orig_id().
        self.keep("relation", area.orig_id(), area, tags, lambda: area_geometry(area).representative_point())


class ProximityGrid:
    """Nearby places in cells of 0.01 degree, for the nearest-within-400-m search."""

    CELL = 0.01

    def __init__(self, elements):
        self.cells = {}
        for element in elements:
            self.cells.setdefault(self.cell(element.lat, element.lng), []).append(element)

    def cell(self, lat, lng):
        return (math.floor(lat / self.CELL), math.floor(lng / self.CELL))

    def around(self, lat, lng):
        # 400 m is under one cell of latitude; longitude cells shrink towards the pole.
        reach = max(1, math.ceil(1 / max(math.cos(math.radians(lat)), 0.05)))
        row, column = self.cell(lat, lng)
        for d_row in (-1, 0, 1):
            for d_column in range(-reach, reach + 1):
                yield from self.cells.get((row + d_row, column + d_column), ())


def nearby_services(place, grid, onsite):
    services = []
    for service_type in ("food", "groceries"):
        if service_type in onsite:
            continue
        best = None
        for candidate in grid.around(place.lat, place.lng):
            if nearby_kind(candidate.tags) != service_type or candidate.key == place.key:
                continue
            metres = distance_m(place.lat, place.lng, candidate.lat, candidate.lng)
            if metres > NEARBY_LIMIT_M:
                continue
            rank = (round(metres), candidate.key)
            if best is None or rank < best[0]:
                best = (rank, candidate)
        if best is not None:
            (metres, _), candidate = best
            name = candidate.tags.get("name", "").strip()
            services.append(
                {
                    "type": service_type,
                    "label": name or NEARBY_UNNAMED[service_type],
                    "scope": "nearby",
                    "distanceM": metres,
                    "sourceUrl": element_url(candidate.element_type, candidate.number),
                }
            )
    return services


class MunicipalityIndex:
    def __init__(self, municipalities):
        self.entries = [(name, prep(geometry), geometry.bounds) for name, geometry in municipalities]

    def name_at(self, lat, lng):
        point = Point(lng, lat)
        for name, geometry, (west, south, east, north) in self.entries:
            if west <= lng <= east and south <= lat <= north and geometry.contains(point):
                return name
        return None


def place_record(place, grid, municipalities):
    tags = place.tags
    kind = kind_of(tags)
    access = access_of(tags, kind)
    url = element_url(place.element_type, place.number)
    name = tags.get("name", "").strip() or (UNNAMED_FUEL_DOCK if kind == "fuel_dock" else UNNAMED_MARINA)
    lat = round(place.lat, POSITION_DECIMALS)
    lng = round(place.lng, POSITION_DECIMALS)
    municipality = municipalities.name_at(lat, lng) or tags.get("addr:municipality", "").strip() or None
    onsite = onsite_services(tags, kind)
    services = [
        {"type": service, "label": ONSITE_LABELS[service], "scope": "onsite", "distanceM": None, "sourceUrl": url}
        for service in onsite
    ]
    services += nearby_services(place, grid, onsite)
    website = (tags.get("website") or tags.get("contact:website") or "").strip() or None
    return {
        "id": f"osm:{place.element_type}/{place.number}",
        "name": name,
        "lat": lat,
        "lng": lng,
        "kind": kind,
        "access": access,
        "accessNote": access_note(access, kind),
        "municipality": municipality,
        "services": services,
        "website": website,
        "source": "OpenStreetMap",
        "sourceUrl": url,
        "sourceUpdatedAt": iso_second(place.updated),
    }


def extract_date(path, newest):
    """The replication time of the extract when its header has one, else its newest element."""
    header = osmium.io.Reader(str(path), osmium.osm.osm_entity_bits.NOTHING).header()
    stamp = header.get("osmosis_replication_timestamp") or header.get("timestamp")
    if stamp:
        return stamp if stamp.endswith("Z") else stamp + "Z"
    return iso_second(newest)


def generated_at():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    moment = datetime.fromtimestamp(int(epoch), timezone.utc) if epoch else datetime.now(timezone.utc)
    return moment.isoformat(timespec="milliseconds").replace("+00:00", "Z")


def dataset_text(dataset):
    """The dataset as JSON with one place per line, so that changes show place by place."""
    head = ",\n".join(json.dumps(place, ensure_ascii=False, separators=(",", ":")) for place in dataset["places"])
    rest = json.dumps({key: value for key, value in dataset.items() if key != "places"}, ensure_ascii=False,
                      separators=(",", ":"))
    return '{"places":[\n' + head + "\n]," + rest[1:] + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description="Build the harbour dataset from an OpenStreetMap extract.")
    parser.add_argument("extract", help="OpenStreetMap extract (.osm.pbf)")
    parser.add_argument("--out", default=str(Path(__file__).resolve().parent / "harbors.json"))
    parser.add_argument("--source", default=GEOFABRIK_SOURCE)
    parser.add_argument("--source-url", default=GEOFABRIK_URL)
    parser.add_argument("--coverage", choices=["norway", "sample"], default="norway")
    parser.add_argument("--area-name", help="what a sample extract covers, in Norwegian (with --coverage sample)")
    args = parser.parse_args(argv)
    if args.coverage == "sample" and not args.area_name:
        parser.error("--coverage sample needs --area-name")

    reader = ExtractReader()
    reader.apply_file(args.extract, locations=True)
    grid = ProximityGrid(reader.nearby + reader.places)
    municipalities = MunicipalityIndex(reader.municipalities)
    places = sorted((place_record(place, grid, municipalities) for place in reader.places), key=lambda p: p["id"])

    dataset = {
        "places": places,
        "datasetDate": extract_date(args.extract, reader.newest),
        "generatedAt": generated_at(),
        "source": args.source,
        "sourceUrl": args.source_url,
        "attribution": ATTRIBUTION,
        "coverageNote": NORWAY_COVERAGE if args.coverage == "norway" else SAMPLE_COVERAGE.format(area=args.area_name),
    }
    Path(args.out).write_text(dataset_text(dataset), encoding="utf-8")

    kinds = {}
    for place in places:
        kinds[place["kind"]] = kinds.get(place["kind"], 0) + 1
    print(f"{len(places)} places {kinds}, {len(municipalities.entries)} municipality boundaries")


if __name__ == "__main__":
    main(sys.argv[1:])
