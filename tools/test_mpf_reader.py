#!/usr/bin/env python3
"""Tests of the program reader: a small sound program on the example
installation is accepted, and each fault an operator must not get is found."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mpf_reader  # noqa: E402

INSTALL = os.path.join(os.path.dirname(HERE), "examples", "krv")

HEADER = [
    "{ Hauptprogramm krvhost - V0.1.0.0 - KRV }",
    "{ 28.12.26 18:18:31 }",
    "L RIFAUTO.CSH",
    "G54.02",
    "<ORG:X;(R645-R760)",
    "<ORG:Y;(R646-R761)",
    "<ORG:Z;(R647-R762)",
    "R310=900.000",
    "R312=50.000",
    "R500=20",
    "R392=0 R393=0 R394=0",
    "G59 X=0 Y=0 Z=0",
    "G53 G0 D0 Z=R310",
    "R501=305.000",
    "",
]

CLAMPS = ["G53 G0 D0 X=450.000", "R521=1", "R520=159.500", "L POSVICE.CSH", "$M21", "$M69", "{ clamps done }", ""]

PROBE = ["G59 X=0.0 Y=0.0 Z=0.0", "R530=70.000", "R531=-340.000", "R532=0.000", "R533=1", "R534=660",
         "R535=0.000", "R526=1", "R474=0", "R560=1", "L PROBE.CSH", "R660=0.0", "G59 X=R392 Y=R393 Z=R394"]

TOOL = ["G00 Z=900.000", "R611=7", "R507=170.000", "R508=4.000", "L CAMBIOUT.CSH", "G304 CNC",
        "R392=-0.000", "R393=-0.500", "R394=390.000", "G59 X=R392+R660 Y=R393 Z=R394", "G304 CNC"]

SWIVEL = ["S18000 $M03", "G00 X=245.000 Y=96.000 Z=900.000", "R392=-0.000", "R393=-0.500", "R394=390.000",
          "G304 CNC", "G59 X=R392+R660 Y=R393 Z=R394", "G304 CNC", "D0 A=0.00", "G00 X=245.000 Y=96.000 ",
          "G304 CNC"]


def drilling(x, diameter=8.0, depth=4.0, extra=()):
    return ([f"G00 X={x:.3f}", "G00 Z=179.000", "R500=10", "$M07", f"R101={diameter:.3f}", f"R102={depth:.3f}",
             "R103=0.000"] + list(extra) +
            ["R395=0.00", "R396=0.00", "R397=0.00", "R621=1", "<ANR=R395>", "<AN2=R396>", "<AN3=R397>",
             "L DRTXYZ", "L L_ZIRKULAR", "<DTC:OFF>", "R621=0", "$M09", "", f"G00 Z={125.0 + 4.0 - depth:.3f}",
             "G00 Z=900.000"])


TAIL = ["$M05", "G53 G0 X=1985.000", "$M93", "$M69", "L ENDALL.CSH"]


def write_program(path, blocks):
    """Numbered blocks as the module writes them; "" is the empty line
    that ends the block before it."""
    out = [b"%\r\n"]
    n = 0
    for b in blocks:
        if b == "":
            out.append(b"\t\r\n")
            continue
        n += 2
        out.append(f"N{n} {b}\t\r\n".encode("latin-1"))
    with open(path, "wb") as f:
        f.write(b"".join(out))


def system_xml(tag, x=0.0, y=0.0, right=True, reference=(1, 0, 0)):
    return (f'<{tag} Righthand-System="{1 if right else 0}"><ReferencePosition><X Value="{x}"/><Y Value="{y}"/>'
            '<Z Value="0"/></ReferencePosition><DirectionVector><X Value="0"/><Y Value="0"/><Z Value="-1"/>'
            f'</DirectionVector><ReferenceVector><X Value="{reference[0]}"/><Y Value="{reference[1]}"/>'
            f'<Z Value="{reference[2]}"/></ReferenceVector></{tag}>')


def part_xml(path, holes, y=58, depth="4.000", wall=0, origins=None):
    """A part of the example's profile with drillings (x, diameter) on the
    top side at Y 58 (or a hole's own, (x, diameter, y)), without wall
    detection, depth 4. origins: per hole
    the XML of its own origin system, or None; a hole with one has its
    zero point (x, y) in that system."""
    origins = origins or [None] * len(holes)
    circles = "".join(
        f'<Circle ElementID="BGE09999.1.1.{k + 1}" Depth="{depth}" Diameter="{d:.3f}" WallDetection="{wall}">'
        + (origins[k] or "") +
        '<Zero_Point_Coordinatesystem><ReferencePosition>'
        f'<X Value="{h[0]}"/><Y Value="{h[2] if len(h) > 2 else y}"/><Z Value="0"/></ReferencePosition>'
        '</Zero_Point_Coordinatesystem></Circle>' for k, h in enumerate(holes) for d in [h[1]])
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?><Bar Length="1450"><ProcessingList>'
                '<Macro ElementID="BGE09999.1.1"><Origin_Coordinatesystem>'
                '<Reference_Identifer_Data Identifer="1" Name="oben" Type="4"/>'
                '<ReferencePosition><X Value="0"/><Y Value="0"/><Z Value="0"/></ReferencePosition>'
                f'</Origin_Coordinatesystem>{circles}</Macro></ProcessingList></Bar>')


class ReaderTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.part = os.path.join(self.tmp.name, "part.xml")
        part_xml(self.part, [(210, 8.0), (310, 8.0)])
        self.mpf = os.path.join(self.tmp.name, "MPF0001")

    def tearDown(self):
        self.tmp.cleanup()

    def findings(self, body, common="101070.00", own=None):
        write_program(self.mpf, HEADER + body + TAIL)
        part = {"file": self.part, "place_x": 35.0, "place_y": 38.0, "place_z": 65.0}
        if own:
            part["profile"] = {"file": os.path.join("Profiles", own)}
        e = {"parts": [part], "profile": {"file": os.path.join("Profiles", common)}, "clamp_width": 100.0}
        ex = os.path.join(self.tmp.name, "e.json")
        with open(ex, "w") as f:
            json.dump(e, f)
        return mpf_reader.check_program(INSTALL, self.mpf, mpf_reader.load_expectation(ex, INSTALL))

    def sound(self):
        return CLAMPS + PROBE + TOOL + SWIVEL + drilling(245.0) + ["S18000 $M03"] + drilling(345.0)

    def test_a_sound_program_is_accepted(self):
        self.assertEqual(self.findings(self.sound()), [])

    def test_each_part_is_checked_against_its_own_profile(self):
        # Holes at the top's Y 20 (the machine's Y 58): the retract to their
        # bottom lies above the low middle of the part's profile 101070 (64
        # high, its section's y 50); in the 77 high profile 201078 it would
        # run into the thick wall there (its section's y 58).
        part_xml(self.part, [(210, 8.0), (310, 8.0)], y=20)
        body = [b.replace("Y=96.000", "Y=58.000") for b in self.sound()]
        self.assertEqual(self.findings(body, common="201078.00", own="101070.00"), [])
        found = self.findings(body, common="101070.00", own="201078.00")
        self.assertTrue(any("runs into the profile" in f for f in found), found)

    def test_faults_are_found(self):
        body = self.sound()
        second = len(body) - len(drilling(345.0))
        cases = [
            ("a parameter written twice", body[:second] + drilling(345.0, extra=["R101=8.000"]), "written 2 times"),
            ("a machining at the wrong X", body[:second] + drilling(355.0), "is not machined"),
            ("a machining missing", body[:second], "is not machined"),
            ("a machining twice", body + ["S18000 $M03"] + drilling(345.0), "does not ask for"),
            ("the wrong diameter", body[:second] + drilling(345.0, diameter=10.0), "is not machined"),
            ("the wrong depth", body[:second] + drilling(345.0, depth=6.0), "is not machined"),
            # The top side's Y 58 lies at the machine's Y 96 (place Y 38, the
            # profile's least Y 0); one millimetre beside it is another hole.
            ("a machining beside its Y", body[:second] + ["G00 Y=97.000"] + drilling(345.0), "Y 97.000, wanted 96.000"),
            ("a tool too thick for the hole", [b.replace("R508=4.000", "R508=5.000") for b in body],
             "tool radius 5.000"),
            ("a tool change below the safe Z", CLAMPS + PROBE + ["G00 Z=179.000"] + TOOL[1:] + SWIVEL + drilling(245.0),
             "not at the safe Z"),
            ("a rapid move through the profile", body + ["G00 Y=80.000 Z=75.000"], "runs into the profile"),
            ("a position beyond the axis limits", body + ["G00 X=7300.000"], "outside the axis limits"),
            ("a machining without the part's zero point",
             [b.replace("G59 X=R392+R660 Y=R393 Z=R394", "G59 X=R392 Y=R393 Z=R394") for b in body],
             "without the part's zero point"),
            ("a probe into no zero-point register", [b.replace("R534=660", "R534=659").replace("R660=0.0", "R659=0.0")
                                                     for b in body], "not a zero-point register"),
        ]
        for name, case, text in cases:
            with self.subTest(name):
                found = self.findings(case)
                self.assertTrue(any(text in f for f in found), f"{name}: {found}")

    def test_the_axis_crosses_each_long_side_where_its_machining_lies(self):
        # The example's profile box: Y 0 to 70, Z 0 to 64; the part's place
        # puts the profile's Y 0 at the machine's Y 38 and Z 0 at Z 65.
        e = {"profile": {"polygon": [(0.0, 0.0), (0.0, 64.0), (70.0, 64.0), (70.0, 0.0)]}}
        reader = mpf_reader.Reader(mpf_reader.Machine(INSTALL), e)
        part = {"place_y": 38.0, "place_z": 65.0}
        for side, y, pos, text in (
                (1, 58.0, (0.0, 96.0, 179.0), "Y"),    # top: the profile's Y
                (2, 32.0, (0.0, -12.0, 97.0), "Z"),    # right (least Y): the profile's Z
                (3, 10.0, (0.0, 98.0, 10.0), "Y"),     # bottom: from the greatest Y down
                (4, 10.0, (0.0, 150.0, 119.0), "Z")):  # left (greatest Y): from the top down
            with self.subTest(side=side):
                m = {"side": side, "y": y}
                self.assertIsNone(reader.across_face(part, m, {"pos": list(pos)}))
                moved = list(pos)
                moved[1 if text == "Y" else 2] += 1.0
                found = reader.across_face(part, m, {"pos": moved})
                self.assertTrue(found and found.startswith(text + " "), found)

    def test_a_machining_by_walls_is_machined_through_the_wall_there(self):
        # The example's holes at the top's Y 58 with wall detection, 20 deep
        # as their formula gives (diameter 8 x 2.5): the top wall over the
        # chamber there is 4 thick, the next wall lies 40 below the face.
        part_xml(self.part, [(210, 8.0), (310, 8.0)], depth="12.500[bDiameter*2.5]", wall=1)
        body = self.sound()
        second = len(body) - len(drilling(345.0))
        self.assertEqual(self.findings(body), [])
        for depth, text in ((3.0, "the wall there is 4.000 thick from 0.000: too shallow"),
                            (20.0, "16.000 beyond it, more than a tool's overrun")):
            with self.subTest(depth=depth):
                found = self.findings(body[:second] + drilling(345.0, depth=depth))
                self.assertTrue(any("BGE09999.1.1.2" in f and text in f for f in found), found)
        # 44 deep: the top wall and, 40 below the face, 4 of the next wall,
        # each by its own entry; the second is reached through the first's
        # bore and the chamber behind it.
        part_xml(self.part, [(210, 8.0), (310, 8.0)], depth="44.000", wall=1)
        def deeper(x):
            return [b.replace("G00 Z=179.000", "G00 Z=139.000").replace("G00 Z=125.000", "G00 Z=85.000")
                    for b in drilling(x)]

        spindle = ["S18000 $M03"]
        start = CLAMPS + PROBE + TOOL + SWIVEL
        both = start + drilling(245.0) + spindle + deeper(245.0) + spindle + drilling(345.0) + spindle + deeper(345.0)
        self.assertEqual(self.findings(both), [])
        found = self.findings(body[:second] + deeper(345.0))
        self.assertTrue(any("runs into the profile" in f for f in found), found)
        self.assertTrue(any("BGE09999.1.1.2" in f and "4.000 thick from 0.000: too shallow" in f for f in found), found)
        # Two elements at one place: each takes one of the two same entries.
        part_xml(self.part, [(210, 8.0), (210, 8.0)], depth="20.000", wall=1)
        twice = body[:second] + ["S18000 $M03"] + drilling(245.0)
        self.assertEqual(self.findings(twice), [])
        found = self.findings(body[:second])
        self.assertTrue(len(found) == 1 and "BGE09999.1.1.2" in found[0] and "is not machined" in found[0], found)

    def test_depth_by_walls(self):
        # The example's profile 101070 (70 wide, 64 high, four chambers) on
        # a place at Y 38, Z 65. A drilling 8 across, its entries (from, to)
        # measured from the face. Where the walls lie, from the face:
        #   top Y 58 (the section's y 12): 0..4, 40..48, 60..64
        #   right side Y 32 (z 32, face at y 70): 0..3, 9..12, 48..52, 66..70
        #   left side Y 32 (z 32, face at y 0): 0..4, 18..22, 58..61, 67..70
        #   bottom Y 10 (y 10): 0..4, 16..24, 60..64
        cases = [
            ("through the top wall", 1, 58, 20, [(0, 4)], None),
            ("through it with the tool's overrun", 1, 58, 20, [(0, 6)], None),
            ("two walls, one entry each", 1, 58, 44, [(0, 4), (40, 44)], None),
            ("ends in the next wall as asked", 2, 32, 10, [(0, 3), (9, 10)], None),
            ("the thin side wall", 2, 32, 3, [(0, 3)], None),
            ("the thick side wall", 4, 32, 4, [(0, 4)], None),
            ("from below", 3, 10, 30, [(0, 4), (16, 24)], None),
            ("too shallow", 1, 58, 20, [(0, 3)], "too shallow"),
            ("the second wall left out", 1, 58, 44, [(0, 4)], "the wall there is 4.000 thick from 40.000: too shallow"),
            ("too deep behind the wall", 1, 58, 20, [(0, 8)], "more than a tool's overrun"),
            ("into the next wall", 1, 58, 30, [(0, 42)], "into the next wall (8.000 thick from 40.000)"),
            ("deeper than asked inside the wall", 1, 58, 44, [(0, 4), (40, 46)], "into the rest of its wall"),
            ("the thick wall's depth on the thin side", 2, 32, 4, [(0, 4)], None),
            ("through the thin side wall into the web", 2, 32, 4, [(0, 10)], "into the next wall"),
            ("a cut in the room between walls", 3, 10, 30, [(0, 4), (5, 12), (16, 24)], "meets no wall"),
            ("no wall within the depth", 1, 30, 20, [(0, 20)], "no wall lies within its depth"),
            # On the right side at z 52 the drilling's width (48..56) only
            # touches the top of the block below z 48 (from the face 0..12).
            ("a wall only touched at the width's edge, machined", 2, 52, 75, [(0, 12), (48, 52), (66, 70)], None),
            ("a wall only touched at the width's edge, left", 2, 52, 75, [(48, 52), (66, 70)], None),
        ]
        machine = mpf_reader.Machine(INSTALL)
        section = mpf_reader.read_profile_section(os.path.join(INSTALL, "Profiles", "101070.00"))
        part = {"place_y": 38.0, "place_z": 65.0, "section": section}
        reader = mpf_reader.Reader(machine, {"profile": {}})
        angle = {1: 0.0, 2: 90.0, 3: 180.0, 4: 270.0}
        for name, side, y, depth, cuts, text in cases:
            with self.subTest(name):
                m = {"side": side, "y": float(y), "depth": float(depth), "kind": "drill", "diameter": 8.0}
                group = []
                for s, e in cuts:
                    # The approach point 50 before the point where the entry starts.
                    start = s - 50.0
                    pos = {1: (0.0, 38.0 + y, 129.0 - start), 3: (0.0, 108.0 - y, 65.0 + start),
                           2: (0.0, 38.0 + start, 65.0 + y), 4: (0.0, 108.0 - start, 129.0 - y)}[side]
                    group.append({"sub": "L_ZIRKULAR", "a": angle[side], "pos": list(pos),
                                  "params": [(101, 8.0, None), (102, float(e - s), None), (103, 0.0, None)]})
                fault = reader.wall_depth_fault(part, m, group)
                if text is None:
                    self.assertIsNone(fault)
                else:
                    self.assertTrue(fault and text in fault, fault)

    def test_an_element_in_its_own_origin_system(self):
        # The sound program drills at the part's X 210 and 310, the top's
        # Y 58. An element's zero point lies in its own origin system: a
        # system of the other handedness turns its Y round (its X runs along
        # its reference vector, here the bar's X), one turned round in X as
        # well mirrors its X.
        origin = system_xml
        cases = [
            ("moved", [(10, 8.0), (310, 8.0)], [origin("Origin_Coordinatesystem", x=200), None], True),
            ("mirrored in Y", [(210, 8.0, 12), (310, 8.0)],
             [origin("Origin_Coordinatesystem", y=70, right=False), None], True),
            ("mirrored in X", [(15, 8.0), (310, 8.0)],
             [origin("Origin_Coordinatesystem", x=225, right=False, reference=(-1, 0, 0)), None], True),
            ("both mirrored", [(210, 8.0, 4.5), (20, 8.0)],
             [origin("Origin_Coordinatesystem", y=62.5, right=False),
              origin("Origin_Coordinatesystem", x=330, right=False, reference=(-1, 0, 0))], True),
            # Mirrored about another Y: the hole lies at Y 46, not at 58.
            ("mirrored elsewhere", [(210, 8.0, 12), (310, 8.0)],
             [origin("Origin_Coordinatesystem", y=58, right=False), None], False),
        ]
        for name, holes, origins, accepted in cases:
            with self.subTest(name):
                part_xml(self.part, holes, origins=origins)
                found = self.findings(self.sound())
                if accepted:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any("BGE09999.1.1.1" in f and "is not machined" in f for f in found), found)

    def test_a_broken_frame_of_the_file_is_found(self):
        write_program(self.mpf, HEADER + self.sound() + TAIL)
        with open(self.mpf, "rb") as f:
            data = f.read()
        for name, broken in (("bare line feeds", data.replace(b"\r\n", b"\n")),
                             ("a gap in the numbers", data.replace(b"N4 ", b"N6 ", 1)),
                             ("no tail", data[: data.rfind(b"N")])):
            with self.subTest(name):
                with open(self.mpf, "wb") as f:
                    f.write(broken)
                machine = mpf_reader.Machine(INSTALL)
                with self.assertRaises(mpf_reader.Finding):
                    mpf_reader.Reader(machine, {"parts": []}).run(mpf_reader.read_blocks(self.mpf))


SPREAD = [450.0, 1350.0, 2250.0, 3150.0, 4050.0, 4950.0, 5850.0, 6750.0]
FIXTURES = os.path.join(HERE, "fixtures")


def clamp_move(nr, fetch, target, first=True):
    """The blocks that move clamp nr, fetched at fetch, to target (in the
    first step: position, then open)."""
    return [f"G53 G0 D0 X={fetch:.3f}", f"R521={nr}", f"R520={target:.3f}", "L POSVICE.CSH", f"$M{20 + nr}"]


class ClampMovesTest(unittest.TestCase):
    """The clamp moves before machining: each clamp fetched where it
    stands, none moved that stands where it must, and none passing or
    coming closer than the machine data allow to another clamp where that
    one stands at the time (the example machine: clamps 100 wide, offset 5,
    so 110 between positions, less the spacing tolerance of 2.1)."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.mpf = os.path.join(self.tmp.name, "MPF0001")

    def tearDown(self):
        self.tmp.cleanup()

    def clamp_findings(self, moves, clamps=SPREAD):
        blocks = ["$M69", "G00 Z=900.000"] + [b for m in moves for b in clamp_move(*m)] + ["$M69", "{ clamps done }", ""]
        write_program(self.mpf, HEADER + blocks + TAIL)
        found, clamp_found = mpf_reader.read_program(INSTALL, self.mpf, {"parts": [], "profile": {}}, clamps)
        self.assertEqual(found, [])
        return clamp_found

    def test_clamp_moves(self):
        F, N, P, C = (mpf_reader.CLAMP_FETCH, mpf_reader.CLAMP_NEEDLESS, mpf_reader.CLAMP_PASSES,
                      mpf_reader.CLAMP_TOO_CLOSE)
        # (name, moves (clamp, fetch X, target), clamps where they stand or
        # None (where the program fetches them first), findings as (kind,
        # block, words the text holds))
        cases = [
            ("each fetched where it stands, both ways", [(1, 450, 300), (2, 1350, 1500), (3, 2250, 2100)], SPREAD, []),
            ("fetched at the wrong X", [(2, 1350, 1223.808)], [119.5, 1223.808] + SPREAD[2:],
             [(F, 34, "clamp 2 is fetched at X 1350.000, it stands at X 1223.808"),
              (N, 34, "clamp 2 is moved to X 1223.808, where it stands already")]),
            ("a needless move", [(3, 2250, 2250.6)], SPREAD, [(N, 34, "clamp 3")]),
            ("a move of more than a millimetre is needed", [(3, 2250, 2251.2)], SPREAD, []),
            # Clamp 2 driven left past clamp 1, which moves only afterwards.
            ("passing a clamp not moved yet", [(2, 1350, 300), (1, 450, 150)], SPREAD,
             [(P, 34, "clamp 2 going from X 1350.000 to X 300.000 passes clamp 1 at X 450.000 (not moved yet)"),
              (P, 44, "clamp 1 going from X 450.000 to X 150.000 passes clamp 2 at X 300.000 (moved before)")]),
            ("the mended order", [(1, 450, 150), (2, 1350, 300)], SPREAD, []),
            # Clamp 2 ends 41 from clamp 1, which still stands at 450.
            ("too close to a clamp not moved yet", [(2, 1350, 491), (1, 450, 291)], SPREAD,
             [(C, 34, "clamp 2 going from X 1350.000 to X 491.000 ends 41.000 from clamp 1 at X 450.000 "
                      "(not moved yet)")]),
            ("the same moves, clamp 1 first", [(1, 450, 291), (2, 1350, 491)], SPREAD, []),
            ("moving right onto the neighbour", [(1, 450, 1300), (2, 1350, 1500)], SPREAD,
             [(C, 34, "clamp 1 going from X 450.000 to X 1300.000 ends 50.000 from clamp 2")]),
            ("the neighbour first", [(2, 1350, 1500), (1, 450, 1300)], SPREAD, []),
            ("passing a clamp moved before", [(2, 1350, 1000), (3, 2250, 900)], SPREAD,
             [(P, 44, "clamp 3 going from X 2250.000 to X 900.000 passes clamp 2 at X 1000.000 (moved before)")]),
            # 110 between positions, less the tolerance of 2.1.
            ("just far enough", [(2, 1350, 557.9)], SPREAD, []),
            ("just too close", [(2, 1350, 557.8)], SPREAD, [(C, 34, "ends 107.800 from clamp 1")]),
            # Without the positions the clamps stand where the program fetches
            # them first; the order is still judged.
            ("positions from the first fetches", [(2, 1350, 491), (1, 450, 291)], None, [(C, 34, "clamp 2")]),
            ("clamps from elsewhere, a clamp moved twice", [(1, 600, 300), (1, 300, 200)], SPREAD,
             [(F, 34, "clamp 1 is fetched at X 600.000, it stands at X 450.000")]),
        ]
        for name, moves, clamps, want in cases:
            with self.subTest(name):
                found = self.clamp_findings(moves, clamps)
                self.assertEqual(len(found), len(want), found)
                for (kind, text), (want_kind, block, words) in zip(found, want):
                    self.assertEqual(kind, want_kind, text)
                    self.assertTrue(text.startswith(f"N{block}: ") and words in text, text)

    def test_a_clamp_number_the_machine_does_not_have(self):
        write_program(self.mpf, HEADER + clamp_move(9, 7000, 7100) + TAIL)
        found, _ = mpf_reader.read_program(INSTALL, self.mpf, {"parts": [], "profile": {}}, SPREAD)
        self.assertTrue(any("R521=9 names no clamp" in f for f in found), found)

    def run_reader(self, mpf, *extra):
        return subprocess.run([sys.executable, os.path.join(HERE, "mpf_reader.py"), "--install", INSTALL,
                               "--mpf", os.path.join(FIXTURES, mpf), "--expect",
                               os.path.join(FIXTURES, "clamp-moves.json"), *extra],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def test_a_program_as_generated_is_rejected_and_its_mended_form_accepted(self):
        # The clamp moves of a program as the module wrote it, with the
        # positions the PLC reported: it fetches every clamp at its spread
        # position, moves clamps 3 and 8 that stand where they must, and
        # drives clamp 5 to 107.7 from clamp 4 before clamp 4 moves. Mended
        # by hand: fetched where they stand, 3 and 8 left, moved left from
        # left to right.
        p = self.run_reader("clamp-moves-as-generated.mpf")
        self.assertEqual(p.returncode, 1, p.stdout)
        lines = p.stdout.splitlines()
        fetched = sorted(int(re.search(r"clamp (\d)", l).group(1)) for l in lines if "is fetched at" in l)
        needless = sorted(int(re.search(r"clamp (\d)", l).group(1)) for l in lines if "stands already" in l)
        self.assertEqual(fetched, [1, 2, 4, 5, 6, 7])
        self.assertEqual(needless, [3, 8])
        self.assertIn("N64: clamp 5 going from X 4426.441 to X 3654.500 ends 107.725 from clamp 4 at X 3546.775 "
                      "(not moved yet)", p.stdout)
        self.assertEqual(len(lines), 9, p.stdout)
        p = self.run_reader("clamp-moves-mended.mpf")
        self.assertEqual((p.returncode, p.stdout), (0, ""))

    def test_the_clamp_checks_can_only_warn(self):
        p = self.run_reader("clamp-moves-as-generated.mpf", "--clamp-checks", "warn")
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertTrue(p.stdout and all(l.startswith("warning (") for l in p.stdout.splitlines()), p.stdout)
        p = self.run_reader("clamp-moves-mended.mpf", "--clamps", "811.656,1719.06,2250,3546.775,4000,5346.704,"
                                                                  "6241.223,6750")
        self.assertEqual(p.returncode, 1)
        self.assertIn("clamp 5 is fetched at X 4426.441, it stands at X 4000.000", p.stdout)
        for bad in ("450,x", "", "nan"):
            with self.subTest(clamps=bad):
                p = self.run_reader("clamp-moves-mended.mpf", "--clamps", bad)
                self.assertEqual(p.returncode, 2)
                self.assertIn("not a list of numbers", p.stdout)


if __name__ == "__main__":
    unittest.main()
