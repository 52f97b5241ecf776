#!/usr/bin/python3
"""Builds the overview basemap and its metadata record from Natural Earth land polygons.

    data/build_basemap.py NE_10M_LAND NE_10M_MINOR_ISLANDS NE_110M_LAND [--out-dir data]
    data/build_basemap.py --levels-from data/basemap.json [--out-dir data]

The basemap is a GeoJSON FeatureCollection of three MultiPolygon features:
  "land"          1:10m land, clipped to the detail bounds (the Nordic countries);
  "minor-islands" 1:10m minor islands, clipped to the detail bounds;
  "world-context" 1:110m land outside the detail bounds, clipped to the Web Mercator latitudes.
Coordinates are rounded to a grid of 0.0001 degrees; polygons that rounding makes invalid are
repaired with GEOS and rounded again, and rings that collapse on the grid are dropped. Outer rings
run counter-clockwise, holes clockwise, and every ring is closed with at least four positions.
The same inputs give byte-identical output; only `generatedAt` in the metadata record follows the
clock (or SOURCE_DATE_EPOCH when set).

Beside it go simplified levels, one for each zoom band of the overview map (`basemap-zoom4.json`
and so on, in the same format): the map draws the level of its zoom instead of every point. A
level keeps the topology of the full basemap: rings are cut into arcs at the points where they
meet other rings and at the clip lines, each arc is simplified once (GEOS's topology-preserving
Douglas-Peucker, in Web Mercator pixels, so that no arc crosses another), and the rings are put
together again from the simplified arcs. A border two polygons share therefore stays shared, with
no gap or overlap, and the coastline moves by at most one pixel at the band's highest zoom. With
--levels-from only the levels are built, from a committed basemap, and recorded under "levels" in
its metadata record, which otherwise stays as it is.
"""

import argparse
import hashlib
import json
import math
import os
import sys
from datetime import datetime, timezone
from pathlib import Path

import numpy
from shapely.geometry import MultiLineString, MultiPolygon, Polygon, box, shape
from shapely.geometry.polygon import orient
from shapely.prepared import prep
from shapely.validation import make_valid

MERCATOR_LIMIT = 85.0511
WORLD_BBOX = [-180, -MERCATOR_LIMIT, 180, MERCATOR_LIMIT]
DETAIL_BOUNDS = [-30, 52, 45, 84]
DECIMALS = 4
GRID = 10.0 ** -DECIMALS

# The Natural Earth files at hand: version 4.0.0 as converted to GeoJSON by a public repository.
DEFAULT_SOURCE_DATE = "2017-11-09"
DEFAULT_SOURCE_REVISION = (
    "Natural Earth 4.0.0; GeoJSON conversion martynafford/natural-earth-geojson "
    "at commit 0b9a6ceb0a7032713abd9460ac1e995a9c60cd1e"
)
SOURCE_BASE_URL = (
    "https://github.com/martynafford/natural-earth-geojson/blob/0b9a6ceb0a7032713abd9460ac1e995a9c60cd1e/"
)
SOURCE_PATHS = {
    "land": "10m/physical/ne_10m_land.7z",
    "minor_islands": "10m/physical/ne_10m_minor_islands.json",
    "world": "110m/physical/ne_110m_land.json",
}


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def source_polygons(path):
    """Every polygon of a GeoJSON FeatureCollection of Polygon and MultiPolygon features."""
    with open(path, encoding="utf-8") as file:
        collection = json.load(file)
    polygons = []
    for feature in collection["features"]:
        geometry = shape(feature["geometry"])
        if not geometry.is_valid:
            geometry = make_valid(geometry)
        polygons.extend(only_polygons(geometry))
    return polygons


def only_polygons(geometry):
    """The polygons of a geometry; clipping can leave lines and points that are dropped here."""
    if geometry.is_empty:
        return []
    if isinstance(geometry, Polygon):
        return [geometry]
    if isinstance(geometry, MultiPolygon):
        return list(geometry.geoms)
    if hasattr(geometry, "geoms"):
        return [part for member in geometry.geoms for part in only_polygons(member)]
    return []


def quantised_ring(coordinates):
    """A ring on the output grid with consecutive repeats removed, or None once it collapses."""
    ring = []
    for x, y in coordinates:
        position = [round(x, DECIMALS), round(y, DECIMALS)]
        if not ring or ring[-1] != position:
            ring.append(position)
    if len(ring) > 1 and ring[0] == ring[-1]:
        ring.pop()
    if len(ring) < 3 or Polygon(ring).area == 0:
        return None
    return ring + [list(ring[0])]


REPAIR_ROUNDS = 4


def snapped(polygon):
    """The polygon with its rings on the output grid, or None when its outer ring collapses."""
    outer = quantised_ring(polygon.exterior.coords)
    if outer is None:
        return None
    holes = [ring for ring in (quantised_ring(hole.coords) for hole in polygon.interiors) if ring]
    return Polygon(outer, holes)


def snapped_parts(polygon):
    """The polygon on the output grid, as valid polygons where GEOS can make them so.

    Rounding can make a ring touch or cross itself; such a polygon is repaired with GEOS and
    snapped again (a repair adds crossing points off the grid). A polygon still invalid after
    the last round is kept as snapped: a map fills it alike.
    """
    done, pending = [], [polygon]
    for repair_round in range(REPAIR_ROUNDS):
        still_invalid = []
        for candidate in pending:
            part = snapped(candidate)
            if part is None:
                continue
            if part.is_valid or repair_round == REPAIR_ROUNDS - 1:
                done.append(part)
            else:
                still_invalid.extend(only_polygons(make_valid(part)))
        pending = still_invalid
        if not pending:
            break
    return done


def output_polygons(polygons):
    """Snapped, oriented polygons as GeoJSON coordinate arrays, with collapsed rings removed."""
    result = []
    for polygon in polygons:
        for part in snapped_parts(polygon):
            part = orient(part, sign=1.0)
            outer = quantised_ring(part.exterior.coords)
            holes = [ring for ring in (quantised_ring(hole.coords) for hole in part.interiors) if ring]
            if outer is not None:
                result.append([outer] + holes)
    return result


def clipped(polygons, clip):
    return [part for polygon in polygons for part in only_polygons(polygon.intersection(clip))]


def build_layers(land_path, islands_path, world_path):
    detail = box(*DETAIL_BOUNDS)
    mercator = box(*WORLD_BBOX)
    land = clipped(source_polygons(land_path), detail)
    islands = clipped(source_polygons(islands_path), detail)
    world = [
        part
        for polygon in source_polygons(world_path)
        for outside in only_polygons(polygon.difference(detail))
        for part in only_polygons(outside.intersection(mercator))
    ]
    return {
        "land": output_polygons(land),
        "minor-islands": output_polygons(islands),
        "world-context": output_polygons(world),
    }


def number_text(value):
    """Shortest text of a grid value: 10.0 becomes "10", 10.50 becomes "10.5"."""
    if value == int(value):
        return str(int(value))
    return repr(value)


def coordinates_text(polygons):
    return (
        "["
        + ",".join(
            "["
            + ",".join(
                "[" + ",".join("[" + number_text(x) + "," + number_text(y) + "]" for x, y in ring) + "]"
                for ring in polygon
            )
            + "]"
            for polygon in polygons
        )
        + "]"
    )


def feature_collection_text(layers):
    features = ",".join(
        '{"type":"Feature","properties":{"layer":' + json.dumps(name) + '},'
        '"geometry":{"type":"MultiPolygon","coordinates":' + coordinates_text(polygons) + "}}"
        for name, polygons in layers.items()
    )
    bbox = ",".join(number_text(float(value)) for value in WORLD_BBOX)
    return '{"type":"FeatureCollection","bbox":[' + bbox + '],"features":[' + features + "]}\n"


# The overview map's zoom bands: each level serves the zooms up to its own, the full basemap those
# above the last. The map starts at zoom 5.5 and zooms in half steps from 3.
LEVEL_MAX_ZOOMS = (4, 5.5, 7)
TOLERANCE_PIXELS = 1.0
GRID_UNITS = 10 ** DECIMALS
CLIP_LONGITUDES = {round(value * GRID_UNITS) for value in (DETAIL_BOUNDS[0], DETAIL_BOUNDS[2], -180, 180)}
CLIP_LATITUDES = {round(value * GRID_UNITS) for value in (DETAIL_BOUNDS[1], DETAIL_BOUNDS[3], MERCATOR_LIMIT, -MERCATOR_LIMIT)}


def level_file_name(max_zoom):
    return f"basemap-zoom{number_text(float(max_zoom))}.json"


def mercator_pixel(point):
    """A grid point as Web Mercator pixels at zoom 0 (the world is 256 pixels wide)."""
    lng, lat = point[0] / GRID_UNITS, point[1] / GRID_UNITS
    y = math.log(math.tan(math.pi / 4 + math.radians(lat) / 2))
    return ((lng + 180) / 360 * 256, (1 - y / math.pi) / 2 * 256)


def grid_layers(layers):
    """Layers of GeoJSON polygons with their positions as integer grid points (exact to compare)."""
    return {
        name: [[[(round(x * GRID_UNITS), round(y * GRID_UNITS)) for x, y in ring] for ring in polygon] for polygon in polygons]
        for name, polygons in layers.items()
    }


def junctions(rings):
    """Points where rings meet or part (their neighbours differ between visits), and points on a clip line.

    Polygons on either side of a clip line come from different sources and share the line without
    sharing its points, so every point on it stays where it is.
    """
    neighbours = {}
    for ring in rings:
        count = len(ring)
        for index, point in enumerate(ring):
            neighbours.setdefault(point, set()).add(frozenset((ring[index - 1], ring[(index + 1) % count])))
    return {
        point
        for point, seen in neighbours.items()
        if len(seen) > 1 or point[0] in CLIP_LONGITUDES or point[1] in CLIP_LATITUDES
    }


def arc_key(arc):
    """One key for an arc and its reverse, and whether the arc runs against the key."""
    reverse = arc[::-1]
    return (reverse, True) if reverse < arc else (arc, False)


def ring_arcs(ring, fixed, arcs):
    """The ring (open, without its closing point) as arcs between fixed points, each registered in arcs."""
    cuts = [index for index, point in enumerate(ring) if point in fixed]
    if not cuts:
        key, reversed_ = arc_key(tuple(ring + [ring[0]]))
        arcs.setdefault(key, len(arcs))
        return [(key, reversed_)]
    start = cuts[0]
    turned = ring[start:] + ring[:start] + [ring[start]]
    cuts = [index - start for index in cuts] + [len(ring)]
    pieces = []
    for first, last in zip(cuts, cuts[1:]):
        key, reversed_ = arc_key(tuple(turned[first:last + 1]))
        arcs.setdefault(key, len(arcs))
        pieces.append((key, reversed_))
    return pieces


def simplified_arcs(arcs, tolerance):
    """Each arc simplified, as grid points: the kept points are a subset of the arc's own."""
    projected = [[mercator_pixel(point) for point in arc] for arc in arcs]
    result = MultiLineString(projected).simplify(tolerance, preserve_topology=True)
    if len(result.geoms) != len(arcs):
        raise RuntimeError("the simplification lost an arc")
    simplified = []
    for arc, pixels, line in zip(arcs, projected, result.geoms):
        kept, index = [], 0
        for coordinate in line.coords:
            while pixels[index] != coordinate:
                index += 1
            kept.append(arc[index])
        simplified.append(kept)
    return simplified


def ring_area(ring):
    return sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(ring, ring[1:])) / 2


def simplified_level(layers, max_zoom, pinned=frozenset()):
    """The layers (as grid points) simplified for a band whose highest zoom is max_zoom.

    Pinned points stay, as junctions do. A ring that collapses (its arcs simplified to a line) is
    dropped; a polygon goes with its outer ring.
    """
    rings = [ring[:-1] for polygons in layers.values() for polygon in polygons for ring in polygon]
    fixed = junctions(rings) | pinned
    arcs = {}
    pieces = {
        name: [[ring_arcs(ring[:-1], fixed, arcs) for ring in polygon] for polygon in polygons]
        for name, polygons in layers.items()
    }
    ordered = sorted(arcs, key=arcs.get)
    simplified = dict(zip(ordered, simplified_arcs(ordered, TOLERANCE_PIXELS / 2 ** max_zoom)))

    def ring_of(ring_pieces):
        ring = []
        for key, reversed_ in ring_pieces:
            points = simplified[key][::-1] if reversed_ else simplified[key]
            ring.extend(points if not ring else points[1:])
        return ring if len(ring) >= 4 and ring_area(ring) != 0 else None

    level = {}
    for name, polygons in pieces.items():
        level[name] = []
        for polygon in polygons:
            outer = ring_of(polygon[0])
            if outer is None:
                continue
            holes = [ring for ring in map(ring_of, polygon[1:]) if ring is not None]
            if not Polygon(outer, holes).is_valid:
                raise RuntimeError(f"a simplified polygon of {name} is invalid near {outer[0]}")
            level[name].append([outer] + holes)
    return level


def layer_shapes(layers):
    return [Polygon(polygon[0], polygon[1:]) for polygons in layers.values() for polygon in polygons]


def enclosed_gaps(first, second):
    """How many holes the union of two polygons has: a border simplified two ways opens one."""
    union = first.union(second)
    return sum(len(part.interiors) for part in only_polygons(union))


def polygon_contacts(layers):
    """Every pair of polygons that meet, by their indices in layer order: (overlap area, shared
    border length, holes in their union)."""
    polygons = layer_shapes(layers)
    bounds = numpy.array([polygon.bounds for polygon in polygons])
    found = {}
    for first, polygon in enumerate(polygons):
        prepared = prep(polygon)
        west, south, east, north = polygon.bounds
        near = numpy.nonzero(
            (bounds[:, 0] <= east) & (bounds[:, 2] >= west) & (bounds[:, 1] <= north) & (bounds[:, 3] >= south)
        )[0]
        for second in (int(index) for index in near if index > first):
            other = polygons[second]
            if prepared.intersects(other):
                found[(first, second)] = (
                    polygon.intersection(other).area,
                    polygon.boundary.intersection(other.boundary).length,
                    enclosed_gaps(polygon, other),
                )
    return found


def changed_contacts(before, after):
    """Pairs whose meeting the simplification changed: a new contact, an overlap where they only
    touched, a shared border lost, or a gap opened between them.

    Polygons that overlapped in the source may come apart: both are land, and the map shows the same.
    """
    changed = set(after) - set(before)
    for pair, (area, border, gaps) in before.items():
        if area != 0:
            continue
        now = after.get(pair)
        if now is None or now[0] != 0 or (now[1] > 0) != (border > 0) or now[2] > gaps:
            changed.add(pair)
    return changed


def level_for_band(layers, max_zoom):
    """The simplified level whose polygons meet exactly as the source's do.

    Topology-preserving simplification keeps arcs from crossing, but a small island can still end
    up on the far side of a coast that moved past it. Where a pair of polygons meets differently,
    the points of each within the other's reach are pinned, and the level is simplified again.
    """
    before = polygon_contacts(layers)
    shapes = layer_shapes(layers)
    points = [[point for ring in polygon for point in ring] for polygons in layers.values() for polygon in polygons]
    reach = TOLERANCE_PIXELS / 2 ** max_zoom * 360 / 256 * GRID_UNITS
    pinned = set()
    while True:
        level = simplified_level(layers, max_zoom, frozenset(pinned))
        changed = changed_contacts(before, polygon_contacts(level))
        if not changed:
            return level
        for pair in changed:
            for own, other in (pair, pair[::-1]):
                west, south, east, north = shapes[other].bounds
                pinned.update(
                    point for point in points[own]
                    if west - reach <= point[0] <= east + reach and south - reach <= point[1] <= north + reach
                )


def degree_layers(level):
    return {
        name: [[[[x / GRID_UNITS, y / GRID_UNITS] for x, y in ring] for ring in polygon] for polygon in polygons]
        for name, polygons in level.items()
    }


def build_levels(layers, out_dir):
    """Writes the level files beside the basemap and returns their metadata records."""
    on_grid = grid_layers(layers)
    records = []
    for max_zoom in LEVEL_MAX_ZOOMS:
        level = degree_layers(level_for_band(on_grid, max_zoom))
        output = feature_collection_text(level).encode("utf-8")
        name = level_file_name(max_zoom)
        (out_dir / name).write_bytes(output)
        counts = {layer: layer_counts(polygons) for layer, polygons in level.items()}
        records.append({
            "file": name,
            "maxZoom": max_zoom,
            "tolerancePixels": TOLERANCE_PIXELS,
            "outputSha256": hashlib.sha256(output).hexdigest(),
            "bytes": len(output),
            "pointCount": sum(layer["pointCount"] for layer in counts.values()),
            "layers": counts,
        })
    return records


def layer_counts(polygons):
    return {
        "polygonCount": len(polygons),
        "pointCount": sum(len(ring) for polygon in polygons for ring in polygon),
        "holeCount": sum(len(polygon) - 1 for polygon in polygons),
    }


def generated_at():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    moment = datetime.fromtimestamp(int(epoch), timezone.utc) if epoch else datetime.now(timezone.utc)
    return moment.isoformat(timespec="milliseconds").replace("+00:00", "Z")


def metadata_record(layers, output_bytes, inputs, source_date, source_revision):
    counts = {name: layer_counts(polygons) for name, polygons in layers.items()}
    return {
        "name": "Natural Earth",
        "attribution": "Made with Natural Earth",
        "scale": "1:10,000,000 (Norden); 1:110,000,000 (verden)",
        "license": "Public domain",
        "termsUrl": "https://www.naturalearthdata.com/about/terms-of-use/",
        "overviewOnly": True,
        "nauticalChart": False,
        "bbox": WORLD_BBOX,
        "detailBounds": DETAIL_BOUNDS,
        "generatedAt": generated_at(),
        "sourceDate": source_date,
        "sourceRevision": source_revision,
        "coordinateDecimals": DECIMALS,
        "processing": (
            "Natural Earth 1:10m land and minor islands clipped to the detail bounds "
            "(west -30, south 52, east 45, north 84); Natural Earth 1:110m land outside the detail "
            "bounds clipped to latitudes -85.0511 to 85.0511 (polygon intersection and difference "
            "with GEOS); holes kept; coordinates rounded to 0.0001 degrees, polygons that rounding "
            "made invalid repaired with GEOS; collapsed rings removed; outer rings "
            "counter-clockwise, holes clockwise."
        ),
        "sources": [
            {
                "name": "Natural Earth 1:10m land",
                "url": SOURCE_BASE_URL + SOURCE_PATHS["land"],
                "sha256": sha256_of(inputs["land"]),
            },
            {
                "name": "Natural Earth 1:10m minor islands",
                "url": SOURCE_BASE_URL + SOURCE_PATHS["minor_islands"],
                "sha256": sha256_of(inputs["minor_islands"]),
            },
            {
                "name": "Natural Earth 1:110m land",
                "url": SOURCE_BASE_URL + SOURCE_PATHS["world"],
                "sha256": sha256_of(inputs["world"]),
            },
        ],
        "outputSha256": hashlib.sha256(output_bytes).hexdigest(),
        "bytes": len(output_bytes),
        "polygonCount": sum(layer["polygonCount"] for layer in counts.values()),
        "pointCount": sum(layer["pointCount"] for layer in counts.values()),
        "holeCount": sum(layer["holeCount"] for layer in counts.values()),
        "layers": counts,
    }


def print_counts(name, layers):
    for layer, counts in layers.items():
        print(f"{name} {layer}: {counts['polygonCount']} polygons, {counts['pointCount']} points, "
              f"{counts['holeCount']} holes")


def main(argv):
    parser = argparse.ArgumentParser(description="Build the overview basemap from Natural Earth.")
    parser.add_argument("land", nargs="?", help="Natural Earth 1:10m land (GeoJSON)")
    parser.add_argument("minor_islands", nargs="?", help="Natural Earth 1:10m minor islands (GeoJSON)")
    parser.add_argument("world", nargs="?", help="Natural Earth 1:110m land (GeoJSON)")
    parser.add_argument("--levels-from", metavar="BASEMAP",
                        help="build only the simplified levels, from this basemap (its metadata record beside it)")
    parser.add_argument("--out-dir", default=str(Path(__file__).resolve().parent))
    parser.add_argument("--source-date", default=DEFAULT_SOURCE_DATE)
    parser.add_argument("--source-revision", default=DEFAULT_SOURCE_REVISION)
    args = parser.parse_args(argv)
    sources = [args.land, args.minor_islands, args.world]
    if (args.levels_from is None) == (None in sources):
        parser.error("give either the three Natural Earth files or --levels-from")
    out_dir = Path(args.out_dir)

    if args.levels_from is not None:
        basemap_path = Path(args.levels_from)
        with open(basemap_path, encoding="utf-8") as file:
            collection = json.load(file)
        layers = {feature["properties"]["layer"]: feature["geometry"]["coordinates"] for feature in collection["features"]}
        meta_path = basemap_path.with_name("basemap.meta.json")
        record = json.loads(meta_path.read_text(encoding="utf-8"))
    else:
        layers = build_layers(args.land, args.minor_islands, args.world)
        output = feature_collection_text(layers).encode("utf-8")
        inputs = {"land": args.land, "minor_islands": args.minor_islands, "world": args.world}
        record = metadata_record(layers, output, inputs, args.source_date, args.source_revision)
        (out_dir / "basemap.json").write_bytes(output)
        print_counts("basemap.json", record["layers"])
        print(f"basemap.json: {record['bytes']} bytes")
        meta_path = out_dir / "basemap.meta.json"

    record["levels"] = build_levels(layers, out_dir)
    meta_path = out_dir / meta_path.name
    meta_path.write_text(json.dumps(record, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    for level in record["levels"]:
        print_counts(level["file"], level["layers"])
        print(f"{level['file']}: {level['bytes']} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
