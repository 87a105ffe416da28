#!/usr/bin/env python3
"""Checks the messages of a krvhost run as an operator reads them. A message
fails when
  - its error number is 0 ("error 0: ...", "(error 0, kind 5)"), or 20090,
    which a report gives a record that arrived without a number;
  - its number has no words: the host's string table has no text for it, or
    one without a word ("(text N is not in the host's string table)", an
    "(error N, kind K)" whose N has no text);
  - it says nothing: an "error: " or "warning: " with no text after it, or
    with nothing but numbers (a box whose host text is missing);
  - it says that a file failed but names no file (the damage runs also give
    the file that was damaged: a message must then name some file).

  problems(output[, strings]) -> [(line, reason), ...]
  tools/message_check.py [FILE ...]      # checks files (or stdin), exit 1 on a problem
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STRINGS = os.path.join(ROOT, "examples", "host", "strings.txt")

# "error N: text" as the host prints a posted record, and "(error N, kind K"
# (also "(error N)" and "error N/K") as the module's lines carry a record.
POSTED = re.compile(r"^(?:krvhost: )?error (\d+): ?(.*)$")
CARRIED = re.compile(r"\(error (\d+)(?:, kind -?\d+[^)]*)?\)|\berror (\d+)/-?\d+\b")
NO_TEXT = re.compile(r"\(text (\d+) is not in the host's string table\)")
# A message box as the host prints it: "error: text", "warning: text".
BOX = re.compile(r"^(?:krvhost: )?(?:\S+: )?(error|warning|information|message):(.*)$", re.I)
WORD = re.compile(r"[A-Za-z]{2,}")
# A message that says a file failed to be read, written or found.
FILE_FAILED = re.compile(r"\bfile\b[^.;]*\b(could not|cannot|can't|is not|not be|failed|missing|not loaded)\b"
                         r"|\b(could not|cannot|can't) (open|read|write|remove|rename)\b", re.I)
# What names a file: a path, a name with an extension, or one of the
# installation's names (BGE00001.01, MPF0001, B000071, ToolStockManager_11).
FILE_NAME = re.compile(r"[/\\]|\b[\w-]+\.[A-Za-z0-9]{1,4}\b|\b[A-Za-z][A-Za-z_]*_?\d{2,}\b")


def load_strings(path=STRINGS):
    """{number: text} of the host's string table."""
    texts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or "\t" not in line:
                continue
            number, text = line.split("\t", 1)
            if number.strip().isdigit():
                texts[int(number)] = text
    return texts


# The number a report gives a record that arrived without one: the failure
# still has no number of its own.
UNNAMED = 20090


def _number_problem(number, strings):
    if number == 0:
        return "error number 0"
    if number == UNNAMED:
        return "a failure without its own number (reported as 20090)"
    text = strings.get(number)
    if text is None:
        return f"number {number} has no text in the host's string table"
    if not WORD.search(text):
        return f"the text of number {number} has no words"
    return None


def problems(output, strings=None, file_name=None):
    """The messages of output that fail, each as (line, reason). file_name,
    when given, is the file that caused the run's failure: a message that
    says a file failed must then name some file."""
    if strings is None:
        strings = load_strings()
    found = []
    for line in output.splitlines():
        reasons = []
        m = POSTED.match(line.strip())
        if m:
            reasons.append(_number_problem(int(m.group(1)), strings))
        for c in CARRIED.finditer(line):
            reasons.append(_number_problem(int(c.group(1) or c.group(2)), strings))
        for t in NO_TEXT.finditer(line):
            reasons.append(f"text {t.group(1)} is not in the host's string table")
        b = BOX.match(line.strip())
        if b and not b.group(2).strip():
            reasons.append("a message without text")
        elif b and not WORD.search(b.group(2)):
            reasons.append("a message without words")
        if file_name is not None and FILE_FAILED.search(line) and not FILE_NAME.search(line):
            reasons.append("says a file failed but names no file")
        seen = []
        for r in reasons:
            if r and r not in seen:
                seen.append(r)
        found.extend((line, r) for r in seen)
    return found


def describe(found, limit=5):
    """The first problems as one text for a failure's detail."""
    return "; ".join(f"{reason}: {line.strip()[:160]}" for line, reason in found[:limit])


def main(argv):
    strings = load_strings()
    outputs = []
    if argv:
        for path in argv:
            with open(path, encoding="utf-8", errors="replace") as f:
                outputs.append((path, f.read()))
    else:
        outputs.append(("<stdin>", sys.stdin.read()))
    bad = 0
    for name, text in outputs:
        for line, reason in problems(text, strings):
            print(f"{name}: {reason}: {line.strip()}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
