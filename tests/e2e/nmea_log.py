"""NMEA 0183 logs for gpsfake: a boat leaving Aker Brygge southward at about 6 knots, one set of
RMC, GGA and VTG sentences a second, stamped from a given moment on."""

import datetime
import math

AKER_BRYGGE = (59.9093, 10.7255)
SPEED_KNOTS = 5.8
COURSE_DEG = 193.0
METRES_PER_KNOT_SECOND = 1852.0 / 3600.0


def checksum(body):
    value = 0
    for character in body.encode("ascii"):
        value ^= character
    return f"{value:02X}"


def sentence(body):
    return f"${body}*{checksum(body)}\r\n"


def position_after(seconds):
    """Latitude and longitude of the boat `seconds` after leaving the quay, on a straight course."""
    distance = SPEED_KNOTS * METRES_PER_KNOT_SECOND * seconds
    north = distance * math.cos(math.radians(COURSE_DEG))
    east = distance * math.sin(math.radians(COURSE_DEG))
    latitude = AKER_BRYGGE[0] + north / 111_320.0
    longitude = AKER_BRYGGE[1] + east / (111_320.0 * math.cos(math.radians(AKER_BRYGGE[0])))
    return latitude, longitude


def degrees_minutes(value, degree_digits):
    value = abs(value)
    degrees = int(value)
    minutes = (value - degrees) * 60
    return f"{degrees:0{degree_digits}d}{minutes:07.4f}"


def sentence_set(moment, latitude, longitude):
    clock = moment.strftime("%H%M%S") + f".{moment.microsecond // 10000:02d}"
    date = moment.strftime("%d%m%y")
    lat = f"{degrees_minutes(latitude, 2)},{'N' if latitude >= 0 else 'S'}"
    lon = f"{degrees_minutes(longitude, 3)},{'E' if longitude >= 0 else 'W'}"
    speed_kmh = SPEED_KNOTS * 1.852
    return (
        sentence(f"GPRMC,{clock},A,{lat},{lon},{SPEED_KNOTS:.1f},{COURSE_DEG:.1f},{date},,,A")
        + sentence(f"GPGGA,{clock},{lat},{lon},1,09,0.9,2.0,M,39.4,M,,")
        + sentence(f"GPVTG,{COURSE_DEG:.1f},T,,M,{SPEED_KNOTS:.1f},N,{speed_kmh:.1f},K,A")
    )


def write_log(path, start, seconds, interval=1.0, first=0):
    """Writes the sentence sets of the boat's seconds `first` to `first + seconds`, the first
    stamped `start` (UTC) and each next one `interval` seconds later (a log replayed faster than
    the boat sails has an interval below one)."""
    with open(path, "w", encoding="ascii", newline="") as log:
        for number in range(seconds):
            latitude, longitude = position_after(first + number)
            log.write(sentence_set(start + datetime.timedelta(seconds=number * interval), latitude, longitude))


def now_utc():
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
