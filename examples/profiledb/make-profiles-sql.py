#!/usr/bin/env python3
"""Writes profiles.sql, the example rows of the profile database, from the
readable profile definitions below.

The Polygon column holds the point list the module reads: the number of
points as a 16-bit little-endian count (0xFFFF and a 32-bit count from 65535
points on), then x, y, z of every point as little-endian 8-byte doubles. Each
blob is written as an X'..' literal with its points in a comment above it.

Usage: make-profiles-sql.py [output]   (default: profiles.sql next to this file)
"""

import os
import struct
import sys

# Cross-sections in the neutral orientation: y across the profile, z up (mm).
# Every contour is closed (its last point repeats the first). Outer contours
# (and the envelope) run clockwise, inner contours counter-clockwise, as the
# module's sections are built: where a machining's swept area overlaps the
# material is then where the windings add up to two.

def closed(points):
    pts = list(points)
    if pts[0] != pts[-1]:
        pts.append(pts[0])
    return pts


def clockwise(points):
    pts = closed(points)
    area = sum(y0 * z1 - y1 * z0 for (y0, z0), (y1, z1) in zip(pts, pts[1:]))
    return [pts[0]] + pts[-2:0:-1] + [pts[0]] if area > 0 else pts


def rect(y0, z0, y1, z1):
    return closed([(y0, z0), (y1, z0), (y1, z1), (y0, z1)])


# Window frame, 70 mm deep and 64 mm high, with the centre stop for the sash
# and a rounded outer edge on the room side.
FRAME_OUTER = clockwise([
    (0.0, 0.0), (70.0, 0.0), (70.0, 48.0), (58.0, 48.0), (58.0, 20.0),
    (22.0, 20.0), (22.0, 64.0), (3.0, 64.0), (0.88, 63.12), (0.0, 61.0),
])
FRAME = {
    "article": "101070",
    "description": "Blendrahmen 70 mm",
    "series": 70,
    "width": 70.0,
    "height": 64.0,
    "main": 0,
    "fixpos": [0, 1, 2, 5],
    "multi": 1,
    "clampdown": -1,
    "polygons": [
        (0, 1, FRAME_OUTER),                      # envelope
        (1, 1, FRAME_OUTER),                      # outer contour
        (2, 2, rect(4.0, 4.0, 30.0, 16.0)),       # main chamber, outside
        (3, 2, rect(34.0, 4.0, 66.0, 16.0)),      # main chamber, inside (steel)
        (4, 2, rect(4.0, 24.0, 18.0, 60.0)),      # chamber of the stop
        (5, 2, rect(61.0, 24.0, 67.0, 44.0)),     # chamber of the inner lip
    ],
}

# Sash, 78 mm deep and 77 mm high, with the glazing rebate on top and the
# overlap that closes against the frame.
SASH_OUTER = clockwise([
    (0.0, 0.0), (78.0, 0.0), (78.0, 58.0), (60.0, 58.0), (60.0, 77.0),
    (52.0, 77.0), (52.0, 30.0), (8.0, 30.0), (8.0, 20.0), (0.0, 20.0),
])
SASH = {
    "article": "201078",
    "description": "Fl\u00fcgel 78 mm",
    "series": 70,
    "width": 78.0,
    "height": 77.0,
    "main": 0,
    "fixpos": [0, 2, 3, 7],
    "multi": 0,
    "clampdown": 0,
    "polygons": [
        (0, 1, SASH_OUTER),
        (1, 1, SASH_OUTER),
        (2, 2, rect(4.0, 4.0, 36.0, 16.0)),
        (3, 2, rect(40.0, 4.0, 74.0, 16.0)),
        (4, 2, rect(56.0, 20.0, 74.0, 54.0)),
    ],
}

# Mullion, one row for all fix positions (FixPos -1).
MULLION_OUTER = clockwise([
    (0.0, 0.0), (80.0, 0.0), (80.0, 60.0), (64.0, 60.0), (64.0, 20.0),
    (16.0, 20.0), (16.0, 60.0), (0.0, 60.0),
])
MULLION = {
    "article": "301080",
    "description": "Pfosten 80 mm",
    "series": 70,
    "width": 80.0,
    "height": 60.0,
    "main": 0,
    "fixpos": [-1],
    "multi": 0,
    "clampdown": -1,
    "polygons": [
        (0, 1, MULLION_OUTER),
        (1, 1, MULLION_OUTER),
        (2, 2, rect(4.0, 4.0, 76.0, 16.0)),
    ],
}

PROFILES = [FRAME, SASH, MULLION]


def point_list_bytes(points):
    """The archived point list: count, then x, y, z (x = 0) per point."""
    n = len(points)
    if n < 0xFFFF:
        out = struct.pack("<H", n)
    else:
        out = struct.pack("<HI", 0xFFFF, n)
    for y, z in points:
        out += struct.pack("<ddd", 0.0, y, z)
    return out


def num(v):
    return repr(float(v))


def orientation(fixpos):
    """Rotation in degrees and mirror flag of a fix position (-1: neutral)."""
    if fixpos < 0:
        return 0, False
    return (fixpos % 5) * 90, fixpos > 4


def sql_text(s):
    return "'" + s.replace("'", "''") + "'"


def write(out):
    w = out.write
    w("-- Example profiles of the profile database. Written by make-profiles-sql.py;\n")
    w("-- edit the definitions there and run it again.\n\n")
    w("INSERT INTO Series (Series, Description) VALUES (70, 'System 70');\n\n")
    for p in PROFILES:
        art = p["article"]
        w("-- %s: %s\n" % (art, p["description"]))
        w("INSERT INTO ProfileYRK (ArticleNr, MainFixPos) VALUES (%s, %d);\n" % (sql_text(art), p["main"]))
        for fp in p["fixpos"]:
            rot, mirror = orientation(fp)
            wd, ht = (p["width"], p["height"]) if rot in (0, 180) else (p["height"], p["width"])
            box = (0.0, wd, 0.0, ht)  # min y, max y, min z, max z
            w("INSERT INTO ProfileFixPos (ArticleNr, FixPos, Description, Series, DxfMirror, DxfRotation,"
              " DxfWidth, DxfHeight, FallDirection, CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ,"
              " WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ)\n")
            w("    VALUES (%s, %d, %s, %d, %d, %d, %s, %s, %d, %s, %s, %s, %s, %s, %s, %s, %s);\n" % (
                sql_text(art), fp, sql_text(p["description"]), p["series"], -1 if mirror else 0, rot,
                num(wd), num(ht), 3, *map(num, box), *map(num, box)))
            w("INSERT INTO ProfileFixPosYRK (ArticleNr, FixPos, Version, SaveMachineDependent,"
              " CollisionMinY, CollisionMaxY, CollisionMinZ, CollisionMaxZ,"
              " WorkingMinY, WorkingMaxY, WorkingMinZ, WorkingMaxZ,"
              " MultiOccupancyEnable, FeedMotionFactor, MinClampDistance, MaxClampDistance, MaxProfileJut,"
              " MaxWorkingJut, Profil_ZeroPointY, Profil_ZeroPointZ, LayOn_ZeroPointY, LayOn_ZeroPointZ,"
              " LayOn_Article, LayOn_FixPos, LayOn_Color, VerticalClampDown, LayOn_As_ProfileExtension,"
              " ContactSensorOffsetY, ContactSensorOffsetZ, Disabled)\n")
            w("    VALUES (%s, %d, 12.0, 0, %s, %s, %s, %s, %s, %s, %s, %s,"
              " %d, 1.0, 0.0, 2500.0, 625.0, 300.0, 0.0, 0.0, 0.0, 0.0,"
              " '0', 0, 0, %d, 0, -30.0, 0.0, 0);\n" % (
                sql_text(art), fp, *map(num, box), *map(num, box), p["multi"], p["clampdown"]))
        for index, winding, points in p["polygons"]:
            blob = point_list_bytes(points)
            w("-- polygon %d (%s): %s\n" % (
                index, "envelope" if index == 0 else ("outer" if winding == 1 else "inner"),
                " ".join("(%g %g)" % pt for pt in points)))
            w("INSERT INTO ContourPolygons (ArticleNr, FixPos, Polygon_Index, Polygon_Winding, Polygon_Length,"
              " Polygon)\n    VALUES (%s, -1, %d, %d, %d, X'%s');\n" % (
                sql_text(art), index, winding, len(blob), blob.hex().upper()))
        w("\n")


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                "profiles.sql")
    tmp = target + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as out:
        write(out)
    os.replace(tmp, target)


if __name__ == "__main__":
    main()
