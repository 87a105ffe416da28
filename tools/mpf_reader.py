#!/usr/bin/env python3
"""Reads a main program "MPF0001" of the KRV as its controller would and
checks it against the job it should machine.

The reader knows the block forms the module writes (header, tail, clamp,
stop, table, tool change, head swivel, approach, spindle and machining
blocks) and nothing of the module's code. It follows the blocks with the
controller's state (frame, tool, head angle, spindle, clamps, position) and
checks what an operator demands of the program:

- every block has the form of its kind, numbered N2, N4, ... without gaps;
- every machining of the parts on the machine appears once, with a tool
  that fits it, at its X along the bar, on its side, with its tool axis
  crossing the side's face where the machining lies on it (Y on the top
  and bottom, Z on the right and left side), at its depth, and its
  sub-program gets every NC parameter in its own R-parameter; a machining
  whose depth comes from the profile's walls (wall detection on) has one
  entry for each wall of the section that its width meets within its
  depth, which together cut every such wall through from where it
  enters the material, pass none by more than a tool's overrun and reach
  no material beyond the depth;
- every position lies within the axis limits;
- tools are changed at the safe Z;
- no rapid move runs into the profile or a clamp (it may pass the walls
  that the machinings so far cut through on its axis);
- the program ends parked;
- each clamp is fetched where it stands, none is moved that stands within
  a millimetre of its target, and none passes or comes closer than the
  machine data allow to another clamp where that one stands at the time.

Usage as a program: mpf_reader.py --install DIR --mpf FILE --expect FILE
[--clamps X1,X2,...] [--clamp-checks warn|fail] (the expectation is JSON,
see load_expectation). Exit 0 when the program is accepted, 1 with one
line per finding otherwise; with --clamp-checks warn the clamp findings
are printed as warnings and do not reject it.
"""

import argparse
import ast
import json
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

UNSET = -9999999.0


class Finding(Exception):
    pass


# ---------------------------------------------------------------------------
# Installation: machine data, base-element scripts, tools


def _data_values(element):
    out = {}
    for d in element.findall("Data"):
        out[d.get("Name")] = d.get("Value")
    return out


class Machine:
    """What the reader takes from the installation's machine data."""

    def __init__(self, install):
        cfg = os.path.join(install, "Machines", "KRV_Default", "Configuration")
        root = ET.parse(os.path.join(cfg, "MachineData_2.xml")).getroot()
        values = {}
        for d in root.iter("Data"):
            values.setdefault(d.get("Name"), d.get("Value"))
        self.values = values
        self.z_safe = float(values["m_Z_SicherheitAbsolut"])
        self.offset_safe_plane = float(values["m_OffsetSicherheitsebene"])
        # The machine data's hold-down limit is set from the machine variable
        # when the machine is set up.
        self.hold_down_limit = float(values["m_dAufspannung_1_MaxKoll_Z"])
        variables = read_variables(os.path.join(cfg, "SYSTEM_DATA.TXT"))
        if "Aufspannung_1_Z_Max" in variables:
            self.hold_down_limit = variables["Aufspannung_1_Z_Max"]
        self.park_min = float(values["m_Freifahren_min_X_Position"])
        self.park_max = float(values["m_Freifahren_max_X_Position"])
        self.dorn_x = float(values.get("m_Dornversatz_X", "0"))
        axes = root.find(".//AxisBoundariesArray/AxisBoundaries")
        a = _data_values(axes)
        self.limits = [
            (float(a["m_X_Min_Pos"]), float(a["m_X_Max_Pos"])),
            (float(a["m_Y_Min_Pos"]), float(a["m_Y_Max_Pos"])),
            (float(a["m_Z_Min_Pos"]), float(a["m_Z_Max_Pos"])),
        ]
        self.scripts = load_scripts(os.path.join(install, "Machines", "KRV_Default", "System"))
        self.walls_detected = not read_switch(os.path.join(install, "Configuration", "MainKonfiguration.txt"),
                                              "WANDERKENNUNG_DEAKTIVIEREN")
        # The table positions' Y: the table carries the parts and clamps from
        # the first position to the second ("$M93 ") and back ("$M92 ").
        self.table_y = [float(_data_values(t).get("Y", "0"))
                        for t in root.findall(".//VektorTischpositionen/Tischposition")]
        # The clamps on their rail: each one's collision width in X, and the
        # X offset that widens every clamp on both sides.
        self.clamp_offset = float(values.get("m_Spannbock_X_Versatz", "0"))
        self.clamp_widths = [float(_data_values(c).get("m_X_Kollision", "0"))
                             for c in root.findall(".//ClampDataArray/ClampData")]

    def clamp_gap(self, left):
        """The least distance between the positions of clamp left (1..)
        and any clamp to its right: its collision width and the offset on
        both sides."""
        return self.clamp_widths[left - 1] + 2.0 * self.clamp_offset

    def table_shift(self, table):
        """How far the table in force has taken the parts in Y from where
        they lie at its first position."""
        if table != 1 or len(self.table_y) < 2:
            return 0.0
        return self.table_y[1] - self.table_y[0]


def read_switch(path, key):
    """A switch (KEY:1) of a configuration file; off when the file or the key is missing."""
    if not os.path.exists(path):
        return False
    with open(path, encoding="latin-1") as f:
        for line in f:
            name, _, value = line.strip().partition(":")
            if name == key:
                return value.strip() not in ("", "0")
    return False


def read_variables(path):
    """The numeric machine variables of a variables file (name = value)."""
    out = {}
    if not os.path.exists(path):
        return out
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"\s*([A-Za-z_]\w*)\s*=\s*(-?\d+(?:\.\d*)?)\s*$", line)
            if m:
                out[m.group(1)] = float(m.group(2))
    return out


def load_scripts(folder):
    """Base-element scripts by sub-program: their name, NC parameters (name,
    R target) and tool requirements."""
    scripts = {}
    for name in sorted(os.listdir(folder)):
        if not re.fullmatch(r"B\d{6}", name):
            continue
        with open(os.path.join(folder, name), encoding="latin-1") as f:
            lines = [l.rstrip("\r\n") for l in f]
        sub = None
        nc = []
        in_nc = False
        source_of = {}  # NC parameter name -> base-element parameter it takes (B<k>)
        tool = {}       # "Radius 1 Min"/"Radius 1 Max" -> (k, operator, number)
        start_z = None  # the start above the machining's point, when the script gives a number
        for l in lines:
            if l.startswith("NC-Unterprogramm:"):
                sub = l.split(":", 1)[1].strip()
            elif l.startswith("Anzahl NC-Parameter"):
                in_nc = True
            elif in_nc and l.startswith("Parameter Zuweisung:"):
                m = re.search(r"U\? = B(\d+)\s*$", l)
                if m:
                    source_of[l.split(":")[1]] = int(m.group(1))
            elif in_nc and l.startswith("Parameter Definition:"):
                fields = l.split(":")
                source = ":".join(fields[7:]) if len(fields) > 7 else ""
                target = None
                m = re.match(r"R[AV](\d+)", source)
                if m:
                    target = int(m.group(1))
                nc.append((fields[1], target))
            elif l.startswith("Parameter Zuweisung:Start Z:"):
                m = re.search(r"U\? = (-?\d+(?:\.\d*)?)\s*$", l)
                start_z = float(m.group(1)) if m else None
            elif l.startswith("Parameter Zuweisung:Radius 1 M"):
                m = re.search(r"V0 = B(\d+)\s*([*/])\s*([\d.]+)\s*$", l)
                if m:
                    tool[l.split(":")[1]] = (int(m.group(1)), m.group(2), float(m.group(3)))
        if sub:
            scripts[sub] = {"element": name, "nc": nc, "source_of": source_of, "tool": tool, "start_z": start_z}
    return scripts


# ---------------------------------------------------------------------------
# The job: machinings of the parts on the machine


def parse_number(text):
    m = re.match(r"\s*(-?\d+(?:\.\d*)?)", text or "")
    return float(m.group(1)) if m else 0.0


def evaluate(text, variables):
    """A value of the CAM file, "number" or "number[formula]": the formula's
    result when it uses only numbers, + - * / ^, brackets and the variables
    given (names without regard to case), else the number before it."""
    value = parse_number(text)
    m = re.fullmatch(r"[^\[]*\[(.*)\]\s*", text or "")
    if not m:
        return value
    names = {k.lower(): v for k, v in variables.items()}

    def run(node):
        if isinstance(node, ast.Expression):
            return run(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return float(node.value)
        if isinstance(node, ast.Name) and node.id.lower() in names:
            return names[node.id.lower()]
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, (ast.UAdd, ast.USub)):
            v = run(node.operand)
            return -v if isinstance(node.op, ast.USub) else v
        if isinstance(node, ast.BinOp) and isinstance(node.op, (ast.Add, ast.Sub, ast.Mult, ast.Div, ast.Pow)):
            a, b = run(node.left), run(node.right)
            if isinstance(node.op, ast.Add):
                return a + b
            if isinstance(node.op, ast.Sub):
                return a - b
            if isinstance(node.op, ast.Mult):
                return a * b
            if isinstance(node.op, ast.Div):
                return a / b
            return a ** b
        raise ValueError(node)

    try:
        return run(ast.parse(m.group(1).replace("^", "**"), mode="eval"))
    except (SyntaxError, ValueError, ZeroDivisionError, OverflowError):
        return value


SIDES = {"oben": 1, "rechts": 2, "unten": 3, "links": 4, "anfang": 5, "ende": 6}


def _position(cs):
    rp = cs.find("ReferencePosition")
    return tuple(parse_number(rp.find(a).get("Value")) for a in ("X", "Y", "Z"))


def _vector(cs, tag, default):
    v = cs.find(tag)
    if v is None:
        return default
    out = tuple(parse_number((v.find(a).get("Value") if v.find(a) is not None else "0")) for a in ("X", "Y", "Z"))
    return out if math.hypot(*out) > 1e-9 else default


def read_system(cs):
    """A coordinate system of the CAM file: (position, direction, reference
    vector, right-handed), in its parent system."""
    if cs is None:
        return (0.0, 0.0, 0.0), (0.0, 0.0, -1.0), (1.0, 0.0, 0.0), True
    position = _position(cs) if cs.find("ReferencePosition") is not None else (0.0, 0.0, 0.0)
    return (position, _vector(cs, "DirectionVector", (0.0, 0.0, -1.0)), _vector(cs, "ReferenceVector", (1.0, 0.0, 0.0)),
            cs.get("Righthand-System", "1") != "0")


def _unit(v):
    n = math.hypot(*v)
    return tuple(c / n for c in v)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def to_parent(v, system, parent_right):
    """A point of the system in its parent's coordinates. The system's X
    runs along its reference vector and its Z against its direction (the
    top side's (0, 0, -1) and (1, 0, 0) are the parent's own axes); a
    system of the other handedness than its parent's is mirrored: its X
    is negated and its reference vector turned round, which leaves X and
    turns Y round."""
    position, direction, reference, right = system
    x, y, z = v
    if right != parent_right:
        x, reference = -x, tuple(-c for c in reference)
    ez = _unit(tuple(-c for c in direction))
    ex = _unit(reference)
    if abs(sum(a * b for a, b in zip(ex, ez))) > 1e-6:
        ex, ez = (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)  # no proper system: taken as the parent's axes
    ey = _cross(ez, ex)
    return tuple(position[i] + x * ex[i] + y * ey[i] + z * ez[i] for i in range(3))


def point_on_side(chain):
    """The origin of the innermost of a chain of systems (outermost first,
    each in the one before it, the first in its side's plane) in the
    side's plane coordinates."""
    v = (0.0, 0.0, 0.0)
    for k in range(len(chain) - 1, -1, -1):
        v = to_parent(v, chain[k], chain[k - 1][3] if k > 0 else True)
    return v


def read_part_machinings(xml_path):
    """The drillings and slots of a part's CAM XML, in part coordinates."""
    root = ET.parse(xml_path).getroot()
    out = []
    length = parse_number(root.get("Length"))
    # The bar's wall detection switch holds for all its elements.
    bar_walls = root.get("WallDetection", "1") != "0"
    for macro in root.iter("Macro"):
        if macro.get("Macro_Disabeld") == "1":
            continue
        origin = macro.find("Origin_Coordinatesystem")
        # An element's point: its zero-point system in its own origin
        # system, in the macro's zero-point system, in the macro's origin
        # system on the side's plane.
        macro_chain = [read_system(origin), read_system(macro.find("Zero_Point_Coordinatesystem"))]
        side_el = origin.find("Reference_Identifer_Data")
        side = SIDES.get((side_el.get("Name") if side_el is not None else "oben").lower(), 0)
        for el in macro:
            if el.tag not in ("Circle", "Slot") or el.get("Basicelement_Disabeld") == "1":
                continue
            x, y, _ = point_on_side(macro_chain + [read_system(el.find("Origin_Coordinatesystem")),
                                                   read_system(el.find("Zero_Point_Coordinatesystem"))])
            # The element's own values are its formulas' variables ("b" and the name).
            own = {"b" + k: parse_number(v) for k, v in el.attrib.items()}
            m = {
                "id": el.get("ElementID"),
                "kind": "drill" if el.tag == "Circle" else "slot",
                "side": side,
                "x": x,
                "y": y,
                "depth": evaluate(el.get("Depth"), own),
                "wall": bar_walls and el.get("WallDetection") == "1",
            }
            if el.tag == "Circle":
                m["diameter"] = parse_number(el.get("Diameter"))
            else:
                m["length"] = parse_number(el.get("Length"))
                m["width"] = parse_number(el.get("Width"))
            out.append(m)
    return length, out


def read_profile_polygon(path):
    """The enveloping polygon of a profile file: (y, z) points."""
    pts = []
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    on = False
    for l in lines:
        if l.startswith("umh") and "Polygon" in l:
            on = True
            continue
        if on:
            m = re.match(r"\s*Y:\s*(-?[\d.]+)\s+Z:\s*(-?[\d.]+)", l)
            if not m:
                break
            pts.append((float(m.group(1)), float(m.group(2))))
    return pts


def inside_polygon(y, z, poly, margin):
    """(y, z) lies inside the polygon, farther than the margin from its edges."""
    n = len(poly)
    inside = False
    for i in range(n):
        (y1, z1), (y2, z2) = poly[i], poly[(i + 1) % n]
        if (z1 > z) != (z2 > z):
            yc = y1 + (z - z1) * (y2 - y1) / (z2 - z1)
            if y < yc:
                inside = not inside
    if not inside:
        return False
    for i in range(n):
        (y1, z1), (y2, z2) = poly[i], poly[(i + 1) % n]
        dy, dz = y2 - y1, z2 - z1
        l2 = dy * dy + dz * dz
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((y - y1) * dy + (z - z1) * dz) / l2))
        if math.hypot(y - (y1 + t * dy), z - (z1 + t * dz)) < margin:
            return False
    return True


def read_profile_section(path):
    """The cross-section of a profile file: its outer and inner contours
    ((y, z) points each), the material lying inside an outer contour and
    outside the inner ones. A file without contours gives its enveloping
    polygon as the one outer contour."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    outer, inner = [], []
    current = None
    for l in lines:
        head = re.match(r"(au\S*enkontur|innenkontur) Polygon", l)
        if head:
            current = []
            (inner if head.group(1) == "innenkontur" else outer).append(current)
            continue
        m = re.match(r"\s*Y:\s*(-?[\d.]+)\s+Z:\s*(-?[\d.]+)", l)
        if m and current is not None:
            current.append((float(m.group(1)), float(m.group(2))))
        else:
            current = None
    outer = [c for c in outer if len(c) >= 3]
    inner = [c for c in inner if len(c) >= 3]
    if not outer:
        outer = [read_profile_polygon(path)]
    return {"outer": outer, "inner": inner}


def material_on_line(section, across, along_y):
    """The stretches of material on one line through the section: the line
    z = across (along_y, the line runs in y) or y = across; (from, to) in the
    line's own coordinate, by the crossings of every contour (even-odd: an
    inner contour lies inside an outer one)."""
    hits = []
    for contour in section["outer"] + section["inner"]:
        n = len(contour)
        for i in range(n):
            (y1, z1), (y2, z2) = contour[i], contour[(i + 1) % n]
            a1, a2, b1, b2 = (z1, z2, y1, y2) if along_y else (y1, y2, z1, z2)
            if (a1 > across) != (a2 > across):
                hits.append(b1 + (across - a1) * (b2 - b1) / (a2 - a1))
    hits.sort()
    return [(hits[i], hits[i + 1]) for i in range(0, len(hits) - 1, 2) if hits[i + 1] - hits[i] > 1e-9]


def merge_stretches(stretches, gap=0.0):
    out = []
    for a, b in sorted(stretches):
        if out and a <= out[-1][1] + gap:
            out[-1] = (out[-1][0], max(out[-1][1], b))
        else:
            out.append((a, b))
    return out


def walls_across(section, side, place, half_width):
    """The walls that a machining of the given half width meets on a long
    side, as (from, to) distances from the side's face along its tool axis,
    everything the band of the machining's width crosses, to any depth.

    The programming planes lie on the profile's box (the extent of its
    contours). Across the width the section's y runs against the bar's Y:
    the right side's face lies at the greatest y, the left side's at the
    least; the top side's Y is measured from the greatest y, the bottom
    side's from the least. Over the height the bar's Z is the section's z:
    the right side's Y is measured from the least z, the left side's from
    the greatest. place is the machining's Y on its side."""
    pts = [q for c in section["outer"] for q in c]
    ymin, ymax = min(q[0] for q in pts), max(q[0] for q in pts)
    zmin, zmax = min(q[1] for q in pts), max(q[1] for q in pts)
    if side == 1:
        centre, along_y, face, sign = ymax - place, False, zmax, -1.0
    elif side == 3:
        centre, along_y, face, sign = ymin + place, False, zmin, 1.0
    elif side == 2:
        centre, along_y, face, sign = zmin + place, True, ymax, -1.0
    elif side == 4:
        centre, along_y, face, sign = zmax - place, True, ymin, 1.0
    else:
        return None
    lo, hi = centre - half_width, centre + half_width
    # Lines across the band: its inside, every 0.25 mm and just beside each
    # corner of the section that lies in it.
    n = max(8, int(math.ceil((hi - lo) / 0.25)))
    lines = [lo + (hi - lo) * (k + 0.5) / n for k in range(n)]
    for c in section["outer"] + section["inner"]:
        for y, z in c:
            u = z if along_y else y
            lines += [v for v in (u - 0.01, u + 0.01) if lo < v < hi]
    stretches = []
    for u in lines:
        for a, b in material_on_line(section, u, along_y):
            ta, tb = sorted(((a - face) * sign + 0.0, (b - face) * sign + 0.0))
            stretches.append((ta, tb))
    return merge_stretches(stretches)


def clip_stretches(stretches, depth):
    """The stretches within the depth; what is left thinner than 0.1 mm is
    no wall."""
    return [(a, min(b, depth)) for a, b in stretches if min(b, depth) - a >= 0.1]


def load_expectation(path, install):
    """The expectation file: {"parts": [{"file": "Jobs/X.xml", "place_x":
    number, "mirrored": bool, "profile": {"file": ...}}], "profile":
    {"file": ...}}. place_x is the machine X of the part's X 0 on its
    magazine place; a part's own profile file wins over the common one
    (parts on two places may have different profiles). "clamps", when
    given, lists where the clamps stand before the program, from clamp 1."""
    with open(path) as f:
        e = json.load(f)
    parts = []
    for p in e["parts"]:
        length, ms = read_part_machinings(os.path.join(install, p["file"]))
        own = (p.get("profile") or {}).get("file")
        parts.append({"file": p["file"], "length": length, "place_x": p["place_x"],
                      "machinings": ms, "place_y": p.get("place_y"), "place_z": p.get("place_z"),
                      "polygon": read_profile_polygon(os.path.join(install, own)) if own else None,
                      "section": read_profile_section(os.path.join(install, own)) if own else None})
    e["parts"] = parts
    prof = e.get("profile") or {}
    if prof.get("file"):
        prof["polygon"] = read_profile_polygon(os.path.join(install, prof["file"]))
        prof["section"] = read_profile_section(os.path.join(install, prof["file"]))
    e["profile"] = prof
    return e


# ---------------------------------------------------------------------------
# Blocks


class Block:
    def __init__(self, number, text, line):
        self.number = number
        self.text = text
        self.extra = []  # continuation lines of a block that spans several
        self.line = line

    def __repr__(self):
        return f"N{self.number} {self.text}"


def read_blocks(path):
    """The numbered blocks of the file; checks the line forms of the file
    frame: "%" first, every line ending TAB CR LF, numbers 2, 4, 6, ..."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"%\r\n"):
        raise Finding('the first line is not "%"')
    body = data[3:]
    if not body.endswith(b"\r\n"):
        raise Finding("the last line has no line end")
    lines = body.split(b"\r\n")[:-1]
    blocks = []
    expected = 2
    for i, raw in enumerate(lines, start=2):
        if b"\n" in raw or b"\r" in raw:
            raise Finding(f"line {i}: a bare line feed or carriage return")
        if not raw.endswith(b"\t"):
            raise Finding(f"line {i}: does not end with TAB CR LF")
        text = raw[:-1].decode("latin-1")
        m = re.match(r"N(\d+) (.*)$", text, re.S)
        if m is None:
            m2 = re.match(r"N(\d+)( .*)?$", text)
            if m2 is not None and text.startswith("N") and text[1:2].isdigit():
                m = m2
        if m is not None and text.startswith("N") and text[1:2].isdigit():
            number = int(m.group(1))
            if number != expected:
                raise Finding(f"line {i}: block N{number}, expected N{expected}")
            expected += 2
            rest = text[len("N") + len(m.group(1)):]
            blocks.append(Block(number, rest[1:] if rest.startswith(" ") else rest, i))
        elif blocks:
            blocks[-1].extra.append(text)
        else:
            raise Finding(f"line {i}: text before the first block: {text!r}")
    return blocks


NUM = r"(-?\d+\.\d{3})"


def fnum(text):
    return float(text)


# ---------------------------------------------------------------------------
# The controller


# Kinds of the findings about the clamp moves.
CLAMP_FETCH = "fetched elsewhere"
CLAMP_NEEDLESS = "needless move"
CLAMP_PASSES = "passes a clamp"
CLAMP_TOO_CLOSE = "too close"
CLAMP_KINDS = (CLAMP_FETCH, CLAMP_NEEDLESS, CLAMP_PASSES, CLAMP_TOO_CLOSE)

# A clamp move's fetch X matches where the clamp stands within the
# precision of the positions (three decimals written, a float reported);
# a clamp within a millimetre of its target need not move; neighbours may
# overlap their collision widths by this much.
FETCH_TOLERANCE = 0.01
MOVE_TOLERANCE = 1.0
GAP_TOLERANCE = 2.1


class Reader:
    def __init__(self, machine, expectation, clamps=None):
        self.m = machine
        self.e = expectation
        self.findings = []
        # Where each clamp stands before the program, as the PLC reported it
        # (clamp number 1.. -> X); without it, where the program first
        # fetches each clamp.
        self.clamps_given = clamps is not None
        self.start_clamps = {k + 1: float(x) for k, x in enumerate(clamps or [])}
        self.clamp_findings = []  # (kind, text) of the clamp moves
        self.moved = set()        # clamps the program has moved so far
        self.frame = "none"       # "none", "tool" (R392..), "zero" (G59 X=0)
        self.register = None      # zero-point register added to X, R66n
        self.registers = {}       # R66n set by probes
        self.tool = None          # (place, length, radius)
        self.tool_vec = (0.0, 0.0, 0.0)
        self.a = None             # head angle A as the machine takes it
        self.pos = [None, None, None]
        self.spindle = None
        self.clamps = {}          # clamp number (1..) -> X
        self.found = []           # machinings read from the program
        self.table = None
        self.holes = []           # (machining, X from, X to) of the machinings so far

    def note(self, block, text):
        self.findings.append(f"N{block.number if block else '?'}: {text}")

    # -- positions ----------------------------------------------------------

    def check_limits(self, block, p):
        for axis, (lo, hi), v in zip("XYZ", self.m.limits, p):
            if v is None:
                continue
            if v < lo - 1e-3 or v > hi + 1e-3:
                self.note(block, f"{axis}={v:.3f} outside the axis limits {lo:g} to {hi:g}")

    def rapid(self, block, target):
        start = list(self.pos)
        end = [t if t is not None else s for t, s in zip(target, start)]
        self.check_limits(block, end)
        if None not in start and None not in end:
            self.check_clear(block, start, end)
        self.pos = end

    def check_clear(self, block, a, b):
        """The tool point of a rapid move stays out of every part's profile
        (its enveloping polygon over the part's length) and out of the clamp
        jaws beside the profile (the clamp's collision width from its X, up
        to the profile's top)."""
        common = (self.e.get("profile") or {}).get("polygon")
        length = math.dist(a, b)
        steps = max(1, int(length / 0.5))
        jaw = self.e.get("clamp_width", 100.0)
        for part in self.e["parts"]:
            x0, y0, z0 = part.get("place_x"), self.place_y(part, self.table), part.get("place_z")
            poly = part.get("polygon") or common
            if x0 is None or y0 is None or z0 is None or not poly:
                continue
            ys = [p[0] for p in poly]
            zs = [p[1] for p in poly]
            ymin, ymax, zmin, zmax = min(ys), max(ys), min(zs), max(zs)
            for k in range(steps + 1):
                t = k / steps
                p = [a[i] + (b[i] - a[i]) * t for i in range(3)]
                # The section's y runs against the machine's Y, its greatest
                # y at the place's Y (see walls_across).
                py, pz = ymax - (p[1] - y0), p[2] - z0 + zmin
                if (x0 + 0.5 < p[0] < x0 + part["length"] - 0.5 and inside_polygon(py, pz, poly, 0.5)
                        and not self.in_hole(p, part)):
                    self.note(block, f"rapid move from {fmt(a)} to {fmt(b)} runs into the profile of "
                                     f"{part['file']} at {fmt(p)}")
                    return
                if pz < zmax - 0.5 and (py < ymin - 0.5 or py > ymax + 0.5) and abs(py - (ymin + ymax) / 2) < (ymax - ymin) / 2 + 40.0:
                    for nr, cx in self.clamps.items():
                        if cx + 0.5 < p[0] < cx + jaw - 0.5:
                            self.note(block, f"rapid move from {fmt(a)} to {fmt(b)} runs into clamp {nr} at {fmt(p)}")
                            return

    def place_y(self, part, table):
        """The Y of the part's place with the table at the given position."""
        y = part.get("place_y")
        return None if y is None else y + self.m.table_shift(table)

    def in_hole(self, p, part):
        """p lies in the bore that the machinings so far cut on one axis:
        on their tool axis (for a slot anywhere along its X), no deeper than
        the deepest of them, and every wall of the profile's section that
        the axis meets between the face and p is cut there (the rooms
        between the walls are free)."""
        section = self.section_of(part)
        cuts, side = [], None
        for f, x_lo, x_hi in self.holes if section else []:
            if not (x_lo - 0.05 <= p[0] <= x_hi + 0.05):
                continue
            d = self.direction(f)
            rel = [p[i] - f["pos"][i] for i in range(3)]
            along = sum(rel[i] * d[i] for i in range(3))
            if math.hypot(rel[1] - along * d[1], rel[2] - along * d[2]) > 0.05:
                continue
            cut = self.cut_of(part, f)
            if cut is not None:
                cuts.append(cut)
                side = self.side_of(f)
        if not cuts:
            return False
        t, place = self.on_side(part, side, p, self.table)
        if t > max(e for _, e in cuts) + 0.15:
            return False
        bore = merge_stretches(cuts, 0.05)
        for a, b in walls_across(section, side, place, 0.02) or []:
            hi = min(b, t)
            if hi > a + 0.05 and not any(s <= a + 0.05 and e >= hi - 0.05 for s, e in bore):
                return False
        return True

    # -- the blocks ---------------------------------------------------------

    def run(self, blocks):
        header = [
            r"\{ Hauptprogramm .* - V\d+\.\d+\.\d+\.\d+ - .* \}|\{ Hauptprogramm .* - V - .* \}",
            r"\{ \d\d\.\d\d\.\d\d \d\d:\d\d:\d\d \}",
            r"L RIFAUTO\.CSH",
            r"G54\.02",
            r"<ORG:X;\(R645-R760\)",
            r"<ORG:Y;\(R646-R761\)",
            r"<ORG:Z;\(R647-R762\)",
            r"R310=" + NUM,
            r"R312=" + NUM,
            r"R500=20",
            r"R392=0 R393=0 R394=0",
            r"G59 X=0 Y=0 Z=0",
            r"G53 G0 D0 Z=R310",
            r"R501=" + NUM,
        ]
        if len(blocks) < len(header) + 5:
            raise Finding("the program is shorter than its header and tail")
        for pattern, b in zip(header, blocks):
            if not re.fullmatch(pattern, b.text):
                raise Finding(f"N{b.number}: header block {b.text!r} does not have its form")
        if blocks[13].extra != [""]:
            self.note(blocks[13], "the header does not end with its blank line")
        r310 = fnum(blocks[7].text[5:])
        if abs(r310 - self.m.z_safe) > 1e-3:
            self.note(blocks[7], f"R310 is {r310:.3f}, the safe Z is {self.m.z_safe:.3f}")
        r312 = fnum(blocks[8].text[5:])
        if abs(r312 - self.m.offset_safe_plane) > 1e-3:
            self.note(blocks[8], f"R312 is {r312:.3f}, the safe-plane offset is {self.m.offset_safe_plane:.3f}")
        r501 = fnum(blocks[13].text[5:])
        highest = self.m.offset_safe_plane + self.m.hold_down_limit + 35.0
        if r501 > highest + 1e-3:
            self.note(blocks[13], f"R501 is {r501:.3f}, above the hold-down limit's {highest:.3f}")
        self.pos = [None, None, self.m.z_safe]
        # The clamps stand where they were reported, else where the program
        # fetches them first; the collision check sees them from the start.
        self.clamps = dict(self.start_clamps) if self.clamps_given else self.first_fetches(blocks)

        tail = ["$M05", None, "$M93", "$M69", "L ENDALL.CSH"]
        body = blocks[14:-5]
        ends = blocks[-5:]
        for want, b in zip(tail, ends):
            if want is not None and b.text != want:
                self.note(b, f"tail block {b.text!r}, expected {want!r}")
        c = Cursor(body)
        while c.peek() is not None:
            self.element(c)
        park = re.fullmatch(r"G53 G0 X=" + NUM, ends[1].text)
        if park is None:
            self.note(ends[1], f"tail block {ends[1].text!r} is not the park move")
        else:
            x = fnum(park.group(1))
            if not (self.m.park_min - 1e-3 <= x <= self.m.park_max + 1e-3):
                self.note(ends[1], f"park X {x:.3f} outside {self.m.park_min:g} to {self.m.park_max:g}")
            if self.pos[2] is None or self.pos[2] < self.m.z_safe - 1e-3:
                self.note(ends[1], "the program parks below the safe Z")
            for part in self.e["parts"]:
                x0 = part["place_x"]
                if x0 - 1e-3 < x < x0 + part["length"] + 1e-3:
                    self.note(ends[1], f"park X {x:.3f} stands over the part {part['file']}")
        self.match()
        return self.findings

    def element(self, c):
        """Reads the blocks of one element at the cursor."""
        b = c.peek()
        t = b.text
        take = c.take
        # Comments
        if t.startswith("{") and t.endswith("}"):
            c.next()
            return
        # Table
        if t in ("$M92 ", "$M93 "):
            self.table = 0 if t == "$M92 " else 1
            c.next()
            return
        # Clamps
        m = re.fullmatch(r"G53 G0 D0 X=" + NUM, t)
        if m:
            c.next()
            nr = int(take(r"R521=(\d+)").group(1))
            x = fnum(take(r"R520=" + NUM).group(1))
            take(r"L POSVICE\.CSH")
            self.clamp_move(b, nr, fnum(m.group(1)) - self.m.dorn_x, x - self.m.dorn_x)
            return
        if t == "$M78":
            c.next()
            take(r"\$M68")
            take(r"\$M\d+")
            take(r"\$M79")
            return
        m = re.fullmatch(r"\$M(\d+)", t)
        if m and 21 <= int(m.group(1)) <= 30:
            c.next()
            return
        if t in ("$M68", "$M69", "L CLOSEALL.CSH"):
            c.next()
            return
        # Stops: probe
        if t == "G59 X=0.0 Y=0.0 Z=0.0" and c.peek(1) is not None and c.peek(1).text.startswith("R530="):
            c.next()
            take(r"R530=" + NUM)
            take(r"R531=" + NUM)
            take(r"R532=" + NUM)
            mode = int(take(r"R533=(-?\d+)").group(1))
            blk = c.peek()
            reg = int(take(r"R534=(-?\d+)").group(1))
            if not 660 <= reg <= 699:
                self.note(blk, f"the probe names register R{reg}, not a zero-point register")
            take(r"R535=" + NUM)
            take(r"R526=1")
            take(r"R474=-?\d+")
            take(r"R560=-?\d+")
            take(r"L PROBE\.CSH")
            if mode == 2:
                take(rf"R{reg}=R{reg}-R530")
            else:
                take(rf"R{reg}=0\.0")
            if 660 <= reg <= 699:
                self.registers[reg] = True
            self.g59(take(r"G59 X=R392 Y=R393 Z=R394").string)
            return
        # Stops: clamp groups
        if re.fullmatch(r"R522=\d+ \{clamp-group 1\}", t):
            c.next()
            take(r"R523=\d+ \{clamp-group 2\}")
            take(r"R524=\d+ \{clamp-group 3\}")
            take(r"R525=\d+ \{clamp-group 4\}")
            return
        # Spindle
        m = re.fullmatch(r"S(\d+) \$M03", t)
        if m:
            self.spindle = int(m.group(1))
            c.next()
            return
        # Tool change
        m = re.fullmatch(r"R611=(\d+)", t)
        if m:
            c.next()
            place = int(m.group(1))
            length = fnum(take(r"R507=" + NUM).group(1))
            radius = fnum(take(r"R508=" + NUM).group(1))
            take(r"L CAMBIOUT\.CSH")
            if self.pos[2] is None or abs(self.pos[2] - self.m.z_safe) > 1e-3:
                z = "unknown" if self.pos[2] is None else f"{self.pos[2]:.3f}"
                self.note(b, f"tool change to place {place} at Z {z}, not at the safe Z {self.m.z_safe:.3f}")
            self.tool = (place, length, radius)
            self.spindle = None
            take(r"G304 CNC")
            self.frame_change(c)
            self.g59(take(r"G59 .*").string)
            take(r"G304 CNC")
            return
        # Head swivel: frame off, frame back
        if t == "G304 CNC":
            c.next()
            self.g59(take(r"G59 .*").string)
            take(r"G304 CNC")
            return
        # Head swivel
        if t.startswith("R392="):
            self.swivel(c)
            return
        # Approach, or a frame of its own
        if t.startswith("G59 "):
            self.g59(t, b)
            c.next()
            return
        m = re.fullmatch(r"(G53 )?G00((?: [XYZ]=-?\d+\.\d{3})*)", t)
        if m:
            c.next()
            self.rapid(b, axes_of(m.group(2)))
            return
        # Machining entry
        if re.fullmatch(r"R500=(\d+)", t):
            self.machining(c)
            return
        raise Finding(f"N{b.number}: a block of no known kind: {t!r}")

    # -- clamp moves --------------------------------------------------------

    def first_fetches(self, blocks):
        """Where the program fetches each clamp first (clamp number ->
        X): where it takes the clamps to stand."""
        out = {}
        for k, b in enumerate(blocks[:-1]):
            m = re.fullmatch(r"G53 G0 D0 X=" + NUM, b.text)
            n = re.fullmatch(r"R521=(\d+)", blocks[k + 1].text)
            if m and n:
                out.setdefault(int(n.group(1)), fnum(m.group(1)) - self.m.dorn_x)
        return out

    def clamp_note(self, kind, block, text):
        self.clamp_findings.append((kind, f"N{block.number}: {text}"))

    def clamp_move(self, block, nr, fetch, target):
        """One clamp move: the carriage fetches clamp nr at fetch and puts
        it at target. The clamp must be fetched where it stands and must
        need the move; on its way and where it ends it keeps the least
        distance to every other clamp where that one stands now (not moved
        yet, or where the program has put it)."""
        count = len(self.m.clamp_widths)
        if not 1 <= nr <= count:
            self.note(block, f"R521={nr} names no clamp (the machine has {count})")
            return
        here = self.clamps.get(nr, fetch)
        if abs(fetch - here) > FETCH_TOLERANCE:
            self.clamp_note(CLAMP_FETCH, block, f"clamp {nr} is fetched at X {fetch:.3f}, it stands at X {here:.3f}")
        if abs(target - here) <= MOVE_TOLERANCE:
            self.clamp_note(CLAMP_NEEDLESS, block, f"clamp {nr} is moved to X {target:.3f}, where it stands already "
                                                   f"(X {here:.3f})")
        lo, hi = min(here, target), max(here, target)
        for other, x in sorted(self.clamps.items()):
            if other == nr:
                continue
            state = "moved before" if other in self.moved else "not moved yet"
            # Clamps keep their order on the rail: a clamp of a higher number
            # stands to the right.
            if other > nr:
                gap, least, near = x - hi, self.m.clamp_gap(nr), hi
            else:
                gap, least, near = lo - x, self.m.clamp_gap(other), lo
            if gap >= least - GAP_TOLERANCE - 1e-6:
                continue
            passes = lo < x < hi or gap < 0
            if not passes and near == here and near != target:
                # Closest where it stands, and moving away: the two stood
                # that close before the move (a fault found then, or the
                # clamps' reported positions).
                continue
            if passes:
                self.clamp_note(CLAMP_PASSES, block,
                                f"clamp {nr} going from X {here:.3f} to X {target:.3f} passes clamp {other} at "
                                f"X {x:.3f} ({state})")
            else:
                where = "ends" if near == target else "comes"
                self.clamp_note(CLAMP_TOO_CLOSE, block,
                                f"clamp {nr} going from X {here:.3f} to X {target:.3f} {where} {gap:.3f} from "
                                f"clamp {other} at X {x:.3f} ({state}), closer than the {least:g} the machine "
                                "data allow")
        self.clamps[nr] = target
        self.moved.add(nr)

    def g59(self, t, b=None):
        if t in ("G59 X=0.0 Y=0.0 Z=0.0", "G59 X=0 Y=0 Z=0"):
            self.frame, self.register = "zero", None
            return
        if t == "G59 X=R392 Y=R393 Z=R394":
            self.frame, self.register = "tool", None
            return
        m = re.fullmatch(r"G59 X=R392\+R(\d+) Y=R393 Z=R394", t)
        if m:
            reg = int(m.group(1))
            if not 660 <= reg <= 699:
                self.note(b, f"the frame adds R{reg}, not a zero-point register")
            self.frame, self.register = "tool", reg
            return
        self.note(b, f"a frame of no known form: {t!r}")

    def frame_change(self, c):
        """R392..R394 with the negated tool vector, then the frame."""
        v = [fnum(c.take(rf"R{r}=" + NUM).group(1)) for r in (392, 393, 394)]
        self.tool_vec = tuple(-x for x in v)
        return v

    def swivel(self, c):
        self.frame_change(c)
        c.take(r"G304 CNC")
        self.g59(c.take(r"G59 .*").string)
        c.take(r"G304 CNC")
        ablk = c.peek()
        a = fnum(c.take(r"D0 A=(-?\d+\.\d{2})").group(1))
        # The block holds (360 - A) mod 360.
        self.a = (360.0 - a) % 360.0
        if ablk.extra == [""]:
            pass  # no move with the swivel
        else:
            blk = c.peek()
            m = re.fullmatch(r"(G53 )?G00 ((?:[XYZ]=-?\d+\.\d{3} )*)", blk.text) if blk else None
            if m is None:
                raise Finding(f"N{ablk.number}: the swivel's A block is followed by neither its move nor an empty line")
            c.next()
            self.rapid(blk, axes_of(m.group(2)))
        c.take(r"G304 CNC")

    def machining(self, c):
        start = c.peek()
        c.next()
        params = []
        motions = []
        while c.peek() is not None:
            blk = c.peek()
            t = blk.text
            if t in ("$M07", "$M08") or re.fullmatch(r"G(17|18|19)", t):
                c.next()
                continue
            m = re.fullmatch(r"R(\d+)=(-?\d+\.\d{3})", t)
            if m and int(m.group(1)) not in (395, 396, 397):
                params.append((int(m.group(1)), fnum(m.group(2)), blk))
                c.next()
                continue
            if re.fullmatch(r"F-?\d+\.\d|G0[123]( [IJKXYZ]-?\d+\.\d{3})*", t):
                motions.append(t)
                c.next()
                continue
            break
        sub = None
        if c.peek() is not None and c.peek().text.startswith("R395="):
            c.take(r"R395=-?\d+\.\d{2}")
            c.take(r"R396=-?\d+\.\d{2}")
            c.take(r"R397=-?\d+\.\d{2}")
            c.take(r"R621=1")
            c.take(r"<ANR=R395>")
            c.take(r"<AN2=R396>")
            c.take(r"<AN3=R397>")
            c.take(r"L DRTXYZ")
            sub = c.take(r"L (\S+)").group(1)
            c.take(r"<DTC:OFF>")
            c.take(r"R621=0")
        last = c.peek()
        c.take(r"\$M09")
        if c.peek() is not None and c.peek().text == "G17":
            last = c.peek()
            c.next()
        if last.extra != [""]:
            self.note(last, "the machining entry does not end with its empty line")
        if self.spindle is None:
            self.note(start, "machining without the spindle turning")
        if self.tool is None:
            self.note(start, "machining without a tool")
        if self.frame != "tool":
            self.note(start, "machining outside the tool's frame")
        elif self.register is None and self.registers:
            regs = ", ".join(f"R{r}" for r in sorted(self.registers))
            self.note(start, f"machining without the part's zero point ({regs} set by the probe)")
        elif self.register is not None and self.register not in self.registers:
            self.note(start, f"machining in a frame with R{self.register}, which no probe set")
        f = {"block": start, "sub": sub, "params": params, "motions": motions,
             "pos": list(self.pos), "a": self.a, "tool": self.tool, "register": self.register,
             "table": self.table}
        self.found.append(f)
        if self.direction(f) is not None and None not in self.pos:
            x_lo = x_hi = self.pos[0]
            length, width = self.param(f, "Laenge"), self.param(f, "Breite")
            if length is not None and width is not None:
                x_lo, x_hi = self.pos[0] - max(0.0, length - width), self.pos[0] + max(0.0, length - width)
            self.holes.append((f, x_lo, x_hi))

    # -- matching the machinings --------------------------------------------

    def match(self):
        for f in self.found:
            self.check_parameters(f)
        used = set()
        for part in self.e["parts"]:
            if part.get("place_x") is None:
                part["place_x"] = self.fit_place(part, used)
            for m in part["machinings"]:
                hits = [k for k, f in enumerate(self.found) if k not in used and self.fits(part, m, f)]
                if not hits:
                    self.findings.append(f"{m['id']}: {m['kind']} at part X {m['x']:g} Y {m['y']:g} on side "
                                         f"{m['side']} is not machined (" + self.why_not(part, m) + ")")
                    continue
                if not self.by_walls(m):
                    used.add(hits[0])
                    continue
                # One entry for each wall that the machining passes: entries
                # that cut apart from each other (another element at the same
                # place cuts the same again).
                group, cuts = [], []
                for k in hits:
                    cut = self.cut_of(part, self.found[k])
                    if cut is None or not any(cut[0] < e - 0.05 and cut[1] > s + 0.05 for s, e in cuts):
                        group.append(k)
                        cuts += [cut] if cut else []
                used.update(group)
                fault = self.wall_depth_fault(part, m, [self.found[k] for k in group])
                if fault:
                    self.findings.append(f"{m['id']}: {m['kind']} at part X {m['x']:g} Y {m['y']:g} on side "
                                         f"{m['side']}: {fault}")
        for k, f in enumerate(self.found):
            if k not in used:
                self.note(f["block"], f"a machining ({f['sub']} at {fmt(f['pos'])}, side {self.side_of(f)}) "
                                      "that the job does not ask for")

    def fit_place(self, part, used):
        """The machine X of the part's X 0: the one under which most of the
        part's machinings are found where the part asks for them."""
        best, best_n = None, -1
        for m in part["machinings"]:
            for k, f in enumerate(self.found):
                if k in used or f["pos"][0] is None or f["sub"] != self.expected_sub(m):
                    continue
                for x in self.x_candidates(m, f):
                    trial = dict(part, place_x=f["pos"][0] - x)
                    n = sum(1 for mm in part["machinings"] if any(
                        self.fits(trial, mm, ff) for kk, ff in enumerate(self.found) if kk not in used))
                    if n > best_n:
                        best, best_n = trial["place_x"], n
        return best if best is not None else 0.0

    def x_candidates(self, m, f):
        if m["kind"] == "slot":
            length = self.param(f, "Laenge") or m["length"]
            width = self.param(f, "Breite") or m["width"]
            return [m["x"] - length / 2 + width / 2, m["x"] + length / 2 - width / 2]
        return [m["x"]]

    def expected_sub(self, m):
        return "L_ZIRKULAR" if m["kind"] == "drill" else "L_TASCHE"

    def param(self, f, name):
        script = self.m.scripts.get(f["sub"])
        if script is None:
            return None
        for pname, target in script["nc"]:
            if pname == name and target is not None:
                for r, v, _ in f["params"]:
                    if r == target:
                        return v
        return None

    def check_parameters(self, f):
        script = self.m.scripts.get(f["sub"])
        if script is None:
            self.note(f["block"], f"sub-program {f['sub']} of no base element")
            return
        targets = [t for _, t in script["nc"]]
        written = [r for r, _, _ in f["params"]]
        for name, t in script["nc"]:
            if t is None:
                self.note(f["block"], f"{f['sub']}: the NC parameter {name!r} has no R target in its base element")
        for r in set(written):
            if written.count(r) > 1:
                self.note(f["block"], f"{f['sub']}: R{r} is written {written.count(r)} times before the call")
        for t in targets:
            if t is not None and t not in written:
                self.note(f["block"], f"{f['sub']}: R{t} is not written before the call")

    def direction(self, f):
        """The tool direction from the head angle A: (0, 0, -1) turned about X
        by A."""
        if f["a"] is None:
            return None
        a = math.radians(f["a"])
        return (0.0, math.sin(a), -math.cos(a))

    def side_of(self, f):
        """The side the tool works on, from its direction."""
        d = self.direction(f)
        if d is None:
            return None
        if d[2] < -0.99:
            return 1
        if d[1] > 0.99:
            return 2
        if d[2] > 0.99:
            return 3
        if d[1] < -0.99:
            return 4
        return 0

    def fits(self, part, m, f):
        return not self.mismatch(part, m, f)

    def mismatch(self, part, m, f):
        if f["sub"] != self.expected_sub(m):
            return "sub-program"
        side = self.side_of(f)
        if m["side"] in (1, 2, 3, 4) and side != m["side"]:
            return f"side {side}"
        x = f["pos"][0]
        if x is None:
            return "no X"
        want_x = part["place_x"] + m["x"]
        # A slot starts at one of its ends (half a width in from it).
        want = [part["place_x"] + c for c in self.x_candidates(m, f)]
        if min(abs(x - w) for w in want) > 0.05:
            return f"X {x:.3f}, wanted {want_x:.3f}"
        across = self.across_face(part, m, f)
        if across:
            return across
        if m["kind"] == "drill":
            d = self.param(f, "Durchmesser")
            if d is None or abs(d - m["diameter"]) > 1e-3:
                return f"diameter {d}"
        else:
            for name, key in (("Laenge", "length"), ("Breite", "width")):
                v = self.param(f, name)
                if v is None or abs(v - m[key]) > 1e-3:
                    return f"{name} {v}"
        depth = self.param(f, "Tiefe")
        if depth is None or depth <= 0:
            return f"depth {depth}"
        # A machining by its walls is judged with all its entries together
        # (wall_depth_fault); any other one has the depth the input gives.
        if not self.by_walls(m) and abs(depth - m["depth"]) > 1e-3:
            return f"depth {depth:.3f}, wanted {m['depth']:.3f}"
        if f["tool"] is not None:
            lo, hi = self.radius_range(f)
            radius = f["tool"][2]
            if (lo is not None and radius < lo - 1e-3) or (hi is not None and radius > hi + 1e-3):
                return f"tool radius {radius:.3f} outside {lo} to {hi}"
        return None

    # -- depth by the walls -------------------------------------------------

    # How far a cut may pass the far face of the last wall it machines: the
    # overrun of the tool's point.
    OVERRUN = 3.0

    def by_walls(self, m):
        """The machining takes its depth from the walls it passes: wall
        detection on for the element and the machine, on a long side."""
        return m["wall"] and self.m.walls_detected and m["side"] in (1, 2, 3, 4)

    def section_of(self, part):
        return part.get("section") or (self.e.get("profile") or {}).get("section")

    def box_of(self, part):
        """(width, height) of the profile's box: the extent of its contours."""
        pts = [q for c in self.section_of(part)["outer"] for q in c]
        return (max(q[0] for q in pts) - min(q[0] for q in pts), max(q[1] for q in pts) - min(q[1] for q in pts))

    def on_side(self, part, side, p, table):
        """A machine point as seen from a long side: its distance from the
        side's face along the side's tool axis, and the side's Y of the axis
        through it. The top's face lies at the place's Z plus the height,
        the bottom's at its Z, the right side's at its Y, the left side's
        beyond the width; the top's Y runs with the machine's Y from the
        place's Y, the bottom's against it from beyond the width, the right
        side's with the machine's Z from the place's Z, the left side's
        against it from the height. The place's Y is the one with the
        table at the given position."""
        y0, z0 = self.place_y(part, table), part["place_z"]
        width, height = self.box_of(part)
        return {1: (z0 + height - p[2], p[1] - y0), 3: (p[2] - z0, width - (p[1] - y0)),
                2: (p[1] - y0, p[2] - z0), 4: (y0 + width - p[1], height - (p[2] - z0))}[side]

    def cut_of(self, part, f):
        """(from, to) of what a machining cuts, as distances from its side's
        face along its tool axis: its point lies the script's start below
        the approach point, and it cuts its depth from there."""
        script = self.m.scripts.get(f["sub"]) or {}
        start, depth, d = script.get("start_z"), self.param(f, "Tiefe"), self.direction(f)
        side = self.side_of(f)
        if (None in (start, depth, d, part.get("place_y"), part.get("place_z")) or not self.section_of(part)
                or None in f["pos"] or side not in (1, 2, 3, 4)):
            return None
        point = [f["pos"][i] + start * d[i] for i in range(3)]
        s = self.on_side(part, side, point, f.get("table"))[0]
        return s, s + depth

    def wall_depth_fault(self, part, m, group):
        """The entries of a machining by walls machine, together, every wall
        that its width meets within its depth, each from where it enters the
        material; none passes the far face of its last wall by more than a
        tool's overrun, and none reaches material beyond the element's depth
        (the rest of a wall it ends in, or the next wall)."""
        section = self.section_of(part)
        half = (m["diameter"] if m["kind"] == "drill" else m["width"]) / 2.0
        walls = walls_across(section, m["side"], m["y"], half) if section else None
        cuts = [self.cut_of(part, f) for f in group]
        if walls is None or None in cuts:
            return None
        tol = 0.05
        asked = clip_stretches(walls, m["depth"])
        # A wall that the machining's width only touches at its edge (the
        # tool tangent to its face) may have an entry of its own, but need
        # not.
        touched = clip_stretches(walls_across(section, m["side"], m["y"], half + tol), m["depth"])
        cuts.sort()

        def show(a, b):
            return f"{b - a:.3f} thick from {a:.3f}"

        if not asked:
            s, e = cuts[0]
            return f"depth {e - s:.3f} from {s:.3f}, but no wall lies within its depth {m['depth']:g} there"
        for s, e in cuts:
            met = [(a, b) for a, b in touched if a < e - tol and b > s + tol]
            if not met:
                return f"depth {e - s:.3f} from {s:.3f} meets no wall (the walls there: " + \
                    ", ".join(show(a, b) for a, b in asked) + ")"
            for a, b in walls:
                lo = max(a, m["depth"])
                if b > lo + tol and e > lo + tol and s < b - tol:
                    what = "the next wall" if a >= m["depth"] - tol else "the rest of its wall"
                    return (f"depth {e - s:.3f} from {s:.3f}, the wall there is {show(*met[-1])}: it reaches "
                            f"{e - lo:.3f} into {what} ({show(a, b)}) beyond the depth {m['depth']:g}")
            a, b = met[-1]
            if e > b + self.OVERRUN + tol:
                return (f"depth {e - s:.3f} from {s:.3f}, the wall there is {show(a, b)}: {e - b:.3f} "
                        f"beyond it, more than a tool's overrun of {self.OVERRUN:g}")
        for a, b in asked:
            reached = a
            for s, e in cuts:
                if s <= reached + tol and e > reached:
                    reached = e
            if reached < b - tol:
                near = [c for c in cuts if c[0] < b and c[1] > a] or cuts
                s, e = near[0]
                return f"depth {e - s:.3f} from {s:.3f}, the wall there is {show(a, b)}: too shallow"
        return None

    def across_face(self, part, m, f):
        """The tool axis crosses the side's face where the machining lies
        on it. The programming plane of each long side lies on the profile's box, X along the bar and its local Z
        against the tool direction: "oben" at the top (its Y is the profile's
        Y), "rechts" at the least Y (its Y is the profile's Z), "unten" at
        the bottom (its Y runs from the greatest profile Y down) and "links"
        at the greatest Y (its Y runs from the top down). The axis runs
        across the face, so its Y (top, bottom) or Z (right, left) is fixed
        wherever along the axis the machining starts."""
        prof = self.e.get("profile") or {}
        poly = prof.get("polygon")
        y0, z0 = self.place_y(part, f.get("table")), part.get("place_z")
        p = f["pos"]
        if not poly or y0 is None or z0 is None or m["side"] not in (1, 2, 3, 4) or None in p:
            return None
        ymin, ymax = min(q[0] for q in poly), max(q[0] for q in poly)
        zmin, zmax = min(q[1] for q in poly), max(q[1] for q in poly)
        # Profile coordinates of the machine's Y and Z, as for the rapid moves.
        to_y, to_z = y0 - ymin, z0 - zmin
        if m["side"] in (1, 3):
            want = to_y + (ymin + m["y"] if m["side"] == 1 else ymax - m["y"])
            if abs(p[1] - want) > 0.05:
                return f"Y {p[1]:.3f}, wanted {want:.3f}"
        else:
            want = to_z + (zmin + m["y"] if m["side"] == 2 else zmax - m["y"])
            if abs(p[2] - want) > 0.05:
                return f"Z {p[2]:.3f}, wanted {want:.3f}"
        return None

    def radius_range(self, f):
        """The tool radius the base element asks for (its "Radius 1 Min" and
        "Radius 1 Max"), from the values its NC parameters were given."""
        script = self.m.scripts.get(f["sub"]) or {}
        values = {}
        for name, k in script.get("source_of", {}).items():
            v = self.param(f, name)
            if v is not None:
                values[k] = v
        out = []
        for key in ("Radius 1 Min", "Radius 1 Max"):
            rule = script.get("tool", {}).get(key)
            if rule is None or rule[0] not in values:
                out.append(None)
                continue
            k, op, n = rule
            out.append(values[k] / n if op == "/" else values[k] * n)
        return out[0], out[1]

    def why_not(self, part, m):
        reasons = [self.mismatch(part, m, f) for f in self.found]
        near = [r for r in reasons if r and r != "sub-program"]
        return "; ".join(sorted(set(near))[:3]) if near else "no machining of its kind"


class Cursor:
    def __init__(self, blocks):
        self.blocks = blocks
        self.i = 0

    def peek(self, ahead=0):
        k = self.i + ahead
        return self.blocks[k] if k < len(self.blocks) else None

    def next(self):
        self.i += 1

    def take(self, pattern):
        b = self.peek()
        if b is None:
            raise Finding(f"the program ends inside an element, expected {pattern}")
        m = re.fullmatch(pattern, b.text)
        if m is None:
            raise Finding(f"N{b.number}: {b.text!r}, expected the form {pattern}")
        self.i += 1
        return m


def axes_of(text):
    p = [None, None, None]
    for axis, v in re.findall(r"([XYZ])=(-?\d+\.\d{3})", text):
        p["XYZ".index(axis)] = float(v)
    return p


def fmt(p):
    return "(" + ", ".join("-" if v is None else f"{v:.3f}" for v in p) + ")"


def read_program(install, mpf, expectation, clamps=None):
    """(findings, clamp findings) of the program: the clamp findings as
    (kind, text), kept apart so that a caller can take them as warnings.
    clamps: where the clamps stand before the program (X by clamp, from
    clamp 1), else the expectation's "clamps", else unknown."""
    machine = Machine(install)
    if clamps is None:
        clamps = expectation.get("clamps")
    reader = Reader(machine, expectation, clamps)
    try:
        blocks = read_blocks(mpf)
        return reader.run(blocks), reader.clamp_findings
    except Finding as f:
        return reader.findings + [str(f)], reader.clamp_findings


def check_program(install, mpf, expectation, clamps=None, clamp_checks="fail"):
    """The findings of the program; with clamp_checks "warn" without those
    of the clamp moves."""
    findings, clamp_findings = read_program(install, mpf, expectation, clamps)
    return findings + ([t for _, t in clamp_findings] if clamp_checks == "fail" else [])


def parse_clamps(text):
    """--clamps X1,X2,...: where the clamps stand, from clamp 1."""
    try:
        values = [float(v) for v in text.split(",")]
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a list of numbers: {text!r}")
    if not values or not all(math.isfinite(v) for v in values):
        raise argparse.ArgumentTypeError(f"not a list of numbers: {text!r}")
    return values


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--install", required=True)
    ap.add_argument("--mpf", required=True)
    ap.add_argument("--expect", required=True)
    ap.add_argument("--clamps", type=parse_clamps, default=None,
                    help="where the clamps stand before the program, X1,X2,... from clamp 1 (default: the "
                         "expectation's \"clamps\", else where the program fetches them first)")
    ap.add_argument("--clamp-checks", choices=("warn", "fail"), default="fail",
                    help="whether faults of the clamp moves reject the program (fail) or are only reported (warn)")
    args = ap.parse_args(argv)
    expectation = load_expectation(args.expect, args.install)
    findings, clamp_findings = read_program(args.install, args.mpf, expectation, args.clamps)
    if args.clamp_checks == "fail":
        findings += [t for _, t in clamp_findings]
    else:
        for kind, text in clamp_findings:
            print(f"warning ({kind}): {text}")
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
