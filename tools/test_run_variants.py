#!/usr/bin/env python3
"""Tests of the variant judge's verdict on an error: an error passes only
when it names the element it is about (an entry, or the part as a whole)
and its number has its text; the error record of a place is found by its
number also when the plan lists the places after planning them all."""

import importlib.util
import os
import re
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("run_variants", os.path.join(HERE, "run-variants.py"))
run_variants = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(run_variants)

PLANNED_FIRST = [
    "planning the magazine places",
]
NO_TEXT = "error 11008: (text 11008 is not in the host's string table)"
WITH_REASON = ("error 11008: The clamps cannot hold the part: every clamp range and work group was tried. "
               "(part BGE00001.03 at X 35.0 to 1015.0 cannot be clamped: clamp 2 cannot hold the part's rear end "
               "at X 1015.0: for an overhang of 20.0 to 625.0 mm it must stand between X 290.0 and X 895.0, it can "
               "stand between X 950.0 and X 1750.0)")
NOT_PLANNED = "place 1: part BGE00001.03 not planned (error 11008, kind 38)"


class ErrorNamesElement(unittest.TestCase):
    def judge(self, lines):
        return run_variants.error_names_element("\n".join(lines))

    def test_error_without_text_names_nothing(self):
        # The place's line names the part, but the error says nothing.
        self.assertFalse(self.judge(PLANNED_FIRST + [NO_TEXT, NOT_PLANNED]))

    def test_part_named_with_the_reason_passes(self):
        self.assertTrue(self.judge(PLANNED_FIRST + [WITH_REASON, NOT_PLANNED]))

    def test_reason_on_the_place_line_passes(self):
        line = NOT_PLANNED + ": " + WITH_REASON.split("(", 1)[1].rstrip(")")
        self.assertTrue(self.judge(PLANNED_FIRST + [line]))

    def test_record_of_the_place_is_found_by_its_number_far_above(self):
        lines = PLANNED_FIRST + [NO_TEXT, "error 1070: The base element names a tool that the machine does not "
                                 "have. (B000071; R = 5.0 mm, line 27)",
                                 "place 1: part BGE00002.02 planned",
                                 "  reference position X 35.000 Y 30.000 Z 65.000, part length 1380.000",
                                 "  work group 1: clamps 1:465.50 2:1161.59",
                                 "    entries Stab_S00002.2.BGE00002.2.1.3.1(tool 6, side 2, X 310.0)",
                                 "place 2: part BGE00002.03 not planned (error 11008, kind 38)"]
        self.assertFalse(self.judge(lines))
        lines[1] = WITH_REASON
        self.assertTrue(self.judge(lines))

    def test_entry_named_passes(self):
        self.assertTrue(self.judge(PLANNED_FIRST + [
            "error 11018: A machining entry was not built into the workflow. (entry Stab_S00001.1.BGE00001.1.2.1.1 "
            "on side 2)", "place 1: part BGE00001.01 not planned (error 11018, kind 53)"]))

    def test_error_naming_no_element_fails(self):
        self.assertFalse(self.judge(PLANNED_FIRST + [
            "error 11018: A machining entry was not built into the workflow.",
            "place 1: part BGE00001.01 not planned (error 11018, kind 38)"]))


class Reproducible(unittest.TestCase):
    def test_the_walls_leave_the_seeds_other_draws_as_they_were(self):
        # Seed 2 draws walls: its other changes are those it makes without
        # them, and the same seed makes the same walls again.
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            kinds = list(run_variants.KINDS)
            _, chosen, changes = run_variants.make_variant(2, kinds, tmp)
            _, _, again = run_variants.make_variant(2, kinds, tmp)
            _, _, without = run_variants.make_variant(2, [k for k in kinds if k != "walls"], tmp)
        self.assertIn("walls", chosen)
        walls = [c for c in changes if re.search(r"\((inside|through|beyond) wall \d+ of \d+\)$", c)]
        self.assertTrue(walls)
        self.assertEqual(changes, again)
        self.assertEqual([c for c in changes if c not in walls], without)


class ClampLayouts(unittest.TestCase):
    """The clamp positions the simulated PLC reports for a seed: within each
    clamp's range, spaced as the machine data demand, seeded, and such that
    the plan needs moves to either side."""

    PLAN = ("place 1: part BGE00001.01 planned\n"
            "  work group 1: clamps 1:291.00 2:1223.81\n"
            "  work group 2: clamps 1:60.00 2:1300.00\n"
            "place 2: part BGE00001.02 planned\n"
            "  work group 1: clamps 5:3712.00 6:4668.00\n")

    @classmethod
    def setUpClass(cls):
        import tempfile
        cls.tmp = tempfile.TemporaryDirectory()
        cls.install, _, _ = run_variants.make_variant(0, list(run_variants.KINDS), cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_first_work_group_of_each_place_is_what_the_plan_wants(self):
        self.assertEqual(run_variants.planned_clamps(self.PLAN), {1: 291.0, 2: 1223.81, 5: 3712.0, 6: 4668.0})
        self.assertEqual(run_variants.planned_clamps("place 1: part BGE00001.01 not planned"), {})

    def test_layouts_are_plausible_and_need_moves_both_ways(self):
        rail, offset = run_variants.clamp_rail(self.install)
        planned = run_variants.planned_clamps(self.PLAN)
        layouts, left, right, stay = set(), 0, 0, 0
        for seed in range(0, 60):
            layout, clamps = run_variants.clamp_layout(seed, self.install, self.PLAN)
            self.assertEqual((layout, clamps), run_variants.clamp_layout(seed, self.install, self.PLAN))
            layouts.add(layout)
            self.assertEqual(len(clamps), len(rail))
            for k, (x, (lo, hi, width)) in enumerate(zip(clamps, rail)):
                self.assertTrue(lo - offset <= x <= hi + offset, (seed, k, x))
                if k:
                    self.assertGreaterEqual(x - clamps[k - 1], rail[k - 1][2] + 2 * offset, (seed, clamps))
            if layout == "planned":
                for nr, target in planned.items():
                    x = clamps[nr - 1]
                    left += x > target + 1
                    right += x < target - 1
                    stay += abs(x - target) <= 1
        self.assertEqual(run_variants.clamp_layout(0, self.install)[0], "spread")
        self.assertEqual(run_variants.clamp_layout(0, self.install)[1][:2], [450.0, 1350.0])
        self.assertEqual(layouts, set(run_variants.CLAMP_LAYOUTS))
        self.assertTrue(left and right and stay, (left, right, stay))

    def test_the_port_of_the_plc_is_rewritten(self):
        run_variants.set_plc_port(self.install, 40001)
        with open(os.path.join(self.install, "krv-settings.reg"), encoding="latin-1") as f:
            ports = re.findall(r'^"Port"=dword:([0-9a-f]+)', f.read(), re.M)
        self.assertEqual(ports, ["00009c41"])


class Variants(unittest.TestCase):
    """The variants' changes that the places can take, and mirrored
    elements that stay where they were."""

    def test_sides_are_mostly_those_the_places_take(self):
        import random
        rng = random.Random(5)
        sides = [run_variants.draw_side(rng) for _ in range(2000)]
        other = sum(1 for s in sides if s not in run_variants.PLACE_SIDES)
        self.assertTrue(set(sides) <= {1, 2, 3, 4})
        self.assertTrue(0 < other < 200, other)
        self.assertTrue(sides.count(1) > 700 and sides.count(2) > 700)

    def test_a_macro_moved_to_another_side_lies_on_its_face(self):
        import random
        import xml.etree.ElementTree as ET
        root = ET.parse(os.path.join(run_variants.ROOT, "examples", "krv", "Jobs", "BGE00001.01.xml")).getroot()
        section = run_variants.mpf_reader.read_profile_section(
            os.path.join(run_variants.ROOT, "examples", "krv", "Profiles", "101070.00"))
        for side in run_variants.PLACE_SIDES:
            for seed in range(5):
                with self.subTest(side=side, seed=seed):
                    for macro in root.iter("Macro"):
                        run_variants.onto_face(macro, side, section, random.Random(seed))
                        oy = float(macro.find("Origin_Coordinatesystem/ReferencePosition/Y").get("Value"))
                        for _, el in [(m, e) for m, e in run_variants.macro_elements(root) if m is macro]:
                            y = oy + float(run_variants.zero_point(el).find("Y").get("Value"))
                            walls = run_variants.mpf_reader.walls_across(section, side, y, 0.02)
                            self.assertTrue(walls and walls[0][0] < 0.05, (el.get("ElementID"), y, walls))

    def test_mirrored_elements_stay_where_they_were(self):
        import random
        import tempfile
        import xml.etree.ElementTree as ET
        path = os.path.join(run_variants.ROOT, "examples", "krv", "Jobs", "BGE00001.01.xml")
        before = run_variants.mpf_reader.read_part_machinings(path)[1]
        for seed in range(6):
            with self.subTest(seed=seed), tempfile.TemporaryDirectory() as tmp:
                tree = ET.parse(path)
                changes = run_variants.vary_mirror(tree.getroot(), random.Random(seed))
                out = os.path.join(tmp, "part.xml")
                run_variants.write_xml(tree, out)
                after = run_variants.mpf_reader.read_part_machinings(out)[1]
                for a, b in zip(before, after):
                    self.assertAlmostEqual(a["x"], b["x"], places=6)
                    self.assertAlmostEqual(a["y"], b["y"], places=6)
                with open(out) as f:
                    mirrored = f.read().count('Righthand-System="0"')
                self.assertEqual(mirrored, len(changes))
        self.assertTrue(any(run_variants.vary_mirror(ET.parse(path).getroot(), random.Random(s)) for s in range(6)))


if __name__ == "__main__":
    unittest.main()
