#!/usr/bin/env python3
"""Writes the package's machine-readable copyright file (Debian copyright format 1.0).

The npm packages listed are exactly those the lock file installs for running the page (every
package not marked as a development dependency): the ones the page bundle is built from. Each
one's licence name comes from the lock file and its copyright lines and licence text from the
licence file the package itself ships, so the file follows every update of the lock file, and
a package without a readable licence stops the build.
"""

import argparse
import json
import pathlib
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# Licences whose full text Debian keeps in /usr/share/common-licenses, by their SPDX name.
COMMON_LICENCES = {"Apache-2.0": "Apache License, Version 2.0"}
LICENCE_FILE_NAMES = ("LICENSE", "LICENSE.md", "LICENSE.txt", "LICENCE", "LICENSE-MIT", "license")
COPYRIGHT_LINE = re.compile(r"^\s*Copyright\s+(?:\([cC]\)|©)?\s*(.+?)\s*$")


class CopyrightError(Exception):
    pass


def formatted_text(text):
    """A multi-line field value: each line indented by one space, empty lines as " ."."""
    lines = text.strip("\n").splitlines()
    return "\n".join(" " + line.rstrip() if line.strip() else " ." for line in lines)


def paragraph(fields):
    out = []
    for name, value in fields:
        first, _, rest = value.partition("\n")
        out.append(f"{name}: {first}".rstrip())
        if rest:
            out.append(formatted_text(rest))
    return "\n".join(out)


def runtime_packages(lock_file):
    lock = json.loads(lock_file.read_text(encoding="utf-8"))
    packages = []
    for path, entry in sorted(lock.get("packages", {}).items()):
        if not path or entry.get("dev") or entry.get("link"):
            continue
        name = path.rsplit("node_modules/", 1)[-1]
        licence = entry.get("license")
        if not isinstance(licence, str) or not licence:
            raise CopyrightError(f"{name}: the lock file names no licence")
        packages.append((path, name, entry.get("version", ""), licence))
    return packages


def read_licence_file(package_dir, name):
    for file_name in LICENCE_FILE_NAMES:
        candidate = package_dir / file_name
        if candidate.is_file():
            return candidate.read_text(encoding="utf-8")
    raise CopyrightError(f"{name}: no licence file in {package_dir}")


def readme_holders(package_dir):
    """Copyright lines of a package's README, for a licence file (Apache-2.0) that has none: markdown
    links become their text and "&copy;" the sign, as the line reads on the package's page."""
    readme = package_dir / "README.md"
    if not readme.is_file():
        return []
    holders = []
    for line in readme.read_text(encoding="utf-8").splitlines():
        plain = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", line.replace("&copy;", "©"))
        match = COPYRIGHT_LINE.match(plain)
        if match:
            holders.append(match.group(1))
    return holders


def split_licence(text, name, package_dir):
    """The copyright lines of a licence file (else of the README) and the licence text without them."""
    holders, body = [], []
    for line in text.splitlines():
        match = COPYRIGHT_LINE.match(line)
        if match and not body_started(body):
            holders.append(match.group(1))
        else:
            body.append(line)
    if not holders:
        holders = readme_holders(package_dir)
    if not holders:
        raise CopyrightError(f"{name}: its licence file has no copyright line")
    return holders, re.sub(r"\n{3,}", "\n\n", "\n".join(body)).strip("\n")


def body_started(body):
    """Copyright lines count only before the licence's own text begins (its title aside)."""
    return sum(1 for line in body if line.strip()) > 1


def npm_paragraphs(packages, node_modules):
    files, licences = [], {}
    for path, name, version, licence in packages:
        package_dir = node_modules.parent / path
        holders, text = split_licence(read_licence_file(package_dir, name), name, package_dir)
        # One standalone paragraph per licence text; a name used with two different texts (two
        # wordings of "MIT") gets the package's name added so that each stays unique.
        key = licence
        if licence in COMMON_LICENCES:
            # Debian ships these texts; policy wants a pointer to them, not a copy.
            text = (f"On Debian systems the full text of the {COMMON_LICENCES[licence]} is in\n"
                    f"/usr/share/common-licenses/{licence}.")
        if key in licences and licences[key] != text:
            key = f"{licence}~{name}"
        licences.setdefault(key, text)
        files.append(paragraph([
            ("Files", f"web/{path}/*"),
            ("Comment", f"{name} {version}, bundled into the offline workspace page"),
            ("Copyright", "\n".join(holders)),
            ("License", key),
        ]))
    standalone = [paragraph([("License", f"{key}\n{text}")]) for key, text in licences.items()]
    return files, standalone


def data_paragraphs(data_licences):
    natural_earth = (data_licences / "NaturalEarth-public-domain.txt").read_text(encoding="utf-8")
    osm = (data_licences / "OpenStreetMap-ODbL.txt").read_text(encoding="utf-8")
    files = [
        paragraph([
            ("Files", "data/basemap.json data/basemap-zoom*.json"),
            ("Comment", "The overview basemap and its simplified levels, made with Natural Earth: free\n"
                        "vector and raster map data at naturalearthdata.com, version 4.0.0, converted to\n"
                        "GeoJSON by martynafford/natural-earth-geojson (dedicated to the public domain\n"
                        "under CC0 1.0)."),
            ("Copyright", "Natural Earth (public domain)"),
            ("License", "public-domain and CC0-1.0"),
        ]),
        paragraph([
            ("Files", "data/harbors.json"),
            ("Comment", "The harbour catalogue, a database derived from OpenStreetMap data.\n"
                        "Any use that shows the data must credit \"© OpenStreetMap contributors\"."),
            ("Copyright", "OpenStreetMap contributors"),
            ("License", "ODbL-1.0"),
        ]),
    ]
    standalone = [
        paragraph([("License", "public-domain\n" + natural_earth)]),
        paragraph([("License", "CC0-1.0\nOn Debian systems the full text of the CC0 1.0 Universal licence is in\n"
                                "/usr/share/common-licenses/CC0-1.0.")]),
        paragraph([("License", "ODbL-1.0\n" + osm + "\nThe full text of the Open Database License 1.0 is at\n"
                                "https://opendatacommons.org/licenses/odbl/1-0/ .")]),
    ]
    return files, standalone


def copyright_file(lock_file, node_modules, project_licence, data_licences):
    header = paragraph([
        ("Format", FORMAT),
        ("Upstream-Name", "Skarvel desktop"),
        ("Upstream-Contact", "Skarvel <desktop@skarvel.no>"),
    ])
    project_text = project_licence.read_text(encoding="utf-8")
    project = paragraph([
        ("Files", "*"),
        ("Copyright", "2026 Skarvel"),
        ("License", "LicenseRef-proprietary"),
    ])
    data_files, data_licence_texts = data_paragraphs(data_licences)
    npm_files, npm_licence_texts = npm_paragraphs(runtime_packages(lock_file), node_modules)
    project_licence_text = paragraph([("License", "LicenseRef-proprietary\n" + project_text)])
    paragraphs = [header, project, *data_files, *npm_files, project_licence_text,
                  *data_licence_texts, *npm_licence_texts]
    return "\n\n".join(paragraphs) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lock-file", type=pathlib.Path, required=True)
    parser.add_argument("--node-modules", type=pathlib.Path, required=True)
    parser.add_argument("--project-licence", type=pathlib.Path, required=True)
    parser.add_argument("--data-licences", type=pathlib.Path, required=True)
    parser.add_argument("--output", type=pathlib.Path, required=True)
    args = parser.parse_args()
    try:
        text = copyright_file(args.lock_file, args.node_modules, args.project_licence, args.data_licences)
    except (CopyrightError, OSError, ValueError) as error:
        print(f"make_copyright: {error}", file=sys.stderr)
        return 1
    args.output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
