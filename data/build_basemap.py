#!/usr/bin/python3
"""Builds the overview basemap and its metadata record from Natural Earth land polygons.

    data/build_basemap.py NE_10M_LAND NE_10M_MINOR_ISLANDS NE_110M_LAND [--out-dir data]

The basemap is a GeoJSON FeatureCollection of three MultiPolygon features:
  "land"          1:10m land, clipped to the detail bounds (the Nordic countries);
  "minor-islands" 1:10m minor islands, clipped to the detail bounds;
  "world-context" 1:110m land outside the detail bounds, clipped to the Web Mercator latitudes.
Coordinates are rounded to a grid of 0.0001 degrees; polygons that rounding makes invalid are
repaired with GEOS and rounded again, and rings that collapse on the grid are dropped. Outer rings
run counter-clockwise, holes clockwise, and every ring is closed with at least four positions.
The same inputs give byte-identical output; only `generatedAt` in the metadata record follows the
clock (or SOURCE_DATE_EPOCH when set).
"""

import argparse
import hashlib
import json
import os
import sys
from datetime import datetime, timezone
from pathlib import Path

from shapely.geometry import MultiPolygon, Polygon, box, shape
from shapely.geometry.polygon import orient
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


def main(argv):
    parser = argparse.ArgumentParser(description="Build the overview basemap from Natural Earth.")
    parser.add_argument("land", help="Natural Earth 1:10m land (GeoJSON)")
    parser.add_argument("minor_islands", help="Natural Earth 1:10m minor islands (GeoJSON)")
    parser.add_argument("world", help="Natural Earth 1:110m land (GeoJSON)")
    parser.add_argument("--out-dir", default=str(Path(__file__).resolve().parent))
    parser.add_argument("--source-date", default=DEFAULT_SOURCE_DATE)
    parser.add_argument("--source-revision", default=DEFAULT_SOURCE_REVISION)
    args = parser.parse_args(argv)

    layers = build_layers(args.land, args.minor_islands, args.world)
    output = feature_collection_text(layers).encode("utf-8")
    inputs = {"land": args.land, "minor_islands": args.minor_islands, "world": args.world}
    record = metadata_record(layers, output, inputs, args.source_date, args.source_revision)

    out_dir = Path(args.out_dir)
    (out_dir / "basemap.json").write_bytes(output)
    (out_dir / "basemap.meta.json").write_text(
        json.dumps(record, ensure_ascii=False, indent=2) + "\n", encoding="utf-8"
    )
    for name, counts in record["layers"].items():
        print(f"{name}: {counts['polygonCount']} polygons, {counts['pointCount']} points, "
              f"{counts['holeCount']} holes")
    print(f"basemap.json: {record['bytes']} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
