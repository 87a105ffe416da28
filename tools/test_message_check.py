#!/usr/bin/env python3
"""Tests of the message check: which lines of a run fail it and why."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import message_check  # noqa: E402

STRINGS = {7042: "The NC program could not be generated.", 1070: "The base element names a tool that the machine does not have.", 3001: "A file could not be read.",
           7002: "7002", 20090: "An operation failed without saying why."}

# (line, reason it fails or None, file that caused the run's failure)
CASES = [
    ("error 1070: The base element names a tool that the machine does not have. (B000071; line 27)", None, None),
    ("error 0: (text 0 is not in the host's string table)", "error number 0", None),
    ("MPF0001 not generated: generation failed (error 0, kind 0)", "error number 0", None),
    ("place 1: part BGE00001.01 not planned (error 0, kind 0): The clamp positions could not be checked.",
     "error number 0", None),
    ("bar file not loaded: (error 0, kind 0)", "error number 0", None),
    ("error 1063: (text 1063 is not in the host's string table)",
     "number 1063 has no text in the host's string table", None),
    ("error 1063: (text 1063 is not in the host's string table)", "text 1063 is not in the host's string table",
     None),
    ("not machinable: (error 7002, kind 14) at BGE00001.01", "the text of number 7002 has no words", None),
    ("error 33: lost (error 1070/44 B000071)", "number 33 has no text in the host's string table", None),
    ("warning: ", "a message without text", None),
    ("krvhost: error:", "a message without text", None),
    ("warning:  1 2 1", "a message without words", None),
    ("warning: Clamp 1 (work group 2, pass 1) is not ready.", None, None),
    ("generation failed (error 20090, kind 0, in generating the main program)",
     "a failure without its own number (reported as 20090)", None),
    ("generation failed (error 7042, kind 0): The NC program could not be generated.", None, None),
    ("error 3001: A file could not be read.", "says a file failed but names no file", "B000071"),
    ("error 3001: A file could not be read. (B000071, line 3)", None, "B000071"),
    ("error 3001: A file could not be read. (/x/Jobs/BGE00001.01.xml)", None, "BGE00001.01.xml"),
    ("error 3001: A file could not be read.", None, None),
    ("bar Stab_S00001: profile 101070.00, length 6000.0, 3 section(s), status 0", None, "STAB_S00001.xml"),
]


class Problems(unittest.TestCase):
    def test_cases(self):
        for line, reason, file_name in CASES:
            with self.subTest(line=line, file=file_name):
                found = [r for _, r in message_check.problems(line, STRINGS, file_name)]
                if reason is None:
                    self.assertEqual(found, [])
                else:
                    self.assertIn(reason, found)

    def test_a_line_is_reported_once_per_reason(self):
        found = message_check.problems("place 1: part X not planned (error 0, kind 0): (error 0, kind 0)", STRINGS)
        self.assertEqual(found, [("place 1: part X not planned (error 0, kind 0): (error 0, kind 0)",
                                  "error number 0")])

    def test_every_shipped_text_is_read(self):
        strings = message_check.load_strings()
        self.assertIn(20090, strings)
        self.assertTrue(all(isinstance(k, int) for k in strings))


if __name__ == "__main__":
    unittest.main()
