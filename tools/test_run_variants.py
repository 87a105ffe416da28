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


if __name__ == "__main__":
    unittest.main()
