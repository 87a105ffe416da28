#!/usr/bin/env python3
"""Tests of the program reader: a small sound program on the example
installation is accepted, and each fault an operator must not get is found."""

import json
import os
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


def part_xml(path, holes, y=58, depth="4.000", wall=0):
    """A part of the example's profile with drillings (x, diameter) on the
    top side at Y 58, without wall detection, depth 4."""
    circles = "".join(
        f'<Circle ElementID="BGE09999.1.1.{k + 1}" Depth="{depth}" Diameter="{d:.3f}" WallDetection="{wall}">'
        '<Zero_Point_Coordinatesystem><ReferencePosition>'
        f'<X Value="{x}"/><Y Value="{y}"/><Z Value="0"/></ReferencePosition></Zero_Point_Coordinatesystem>'
        '</Circle>' for k, (x, d) in enumerate(holes))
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


if __name__ == "__main__":
    unittest.main()
