#!/usr/bin/env python3
"""Makes an installation for the memory benchmark from the example's.

  make-memory-job.py part N TARGET   the part "BGE00001.01" holds N drillings:
                                     copies of its fixing macro along the part
  make-memory-job.py example 0 TARGET  the example's installation as it is
  make-memory-job.py bar N TARGET    the bar "STAB_S00002" has N sections (the
                                     example's three parts in turn) on a bar of
                                     100 m; the other bar is left out

TARGET/krv is the installation, with the example profile database. Prints the
size in bytes of the file that grew (the part's or the bar's; for the example,
the part's file as it is).
"""
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "examples" / "krv"


def make_part(install, n):
    path = install / "Jobs" / "BGE00001.01.xml"
    text = path.read_text(encoding="utf-8")
    macros = [m.start() for m in re.finditer(r"\t\t<Macro ", text)]
    start = macros[-1]
    end = text.index("</Macro>", start) + len("</Macro>\n")
    macro = text[start:end]
    copies = []
    for k in range(n):
        copy = macro.replace('ElementID="BGE00001.1.2', 'ElementID="BGE00001.1.%d' % (k + 2))
        # The macro's own position along the part (its first X value).
        copy = re.sub(r'(<X Axis="0" Formula="" Name="X" Unit="0" Value=")[^"]*"',
                      lambda m: m.group(1) + '%d"' % (100 + (7 * k) % 1200), copy, count=1)
        copies.append(copy)
    path.write_text(text[:start] + "".join(copies) + text[end:], encoding="utf-8")
    return path.stat().st_size


def make_bar(install, n):
    path = install / "Bars" / "STAB_S00002.txt"
    lines = path.read_bytes().decode("latin-1").split("\r\n")
    first = next(i for i, l in enumerate(lines) if l.startswith("Teilabschnitt Bg-Name"))
    last = next(i for i, l in enumerate(lines) if l.startswith("Ende Teilabschnitt"))
    head = []
    for line in lines[:first]:
        key = line.split(":")[0]
        if line.startswith("Stabl"):
            line = key + ": 100000.0"
        elif line.startswith("Anzahl Teilabschnitte"):
            line = key + ": %d" % n
        head.append(line)
    section = lines[first:last + 1]
    body = []
    for k in range(n):
        body += [l.replace("BGE00002.01", "BGE00002.%02d" % (k % 3 + 1)) for l in section]
    path.write_bytes(("\r\n".join(head + body) + "\r\n").encode("latin-1"))
    (install / "Bars" / "STAB_S00001.xml").unlink()
    return path.stat().st_size


def main():
    if (len(sys.argv) != 4 or sys.argv[1] not in ("part", "bar", "example") or not sys.argv[2].isdigit()
            or (int(sys.argv[2]) < 1) != (sys.argv[1] == "example")):
        sys.stderr.write(__doc__)
        return 2
    mode, n, target = sys.argv[1], int(sys.argv[2]), pathlib.Path(sys.argv[3])
    install = target / "krv"
    shutil.rmtree(install, ignore_errors=True)
    target.mkdir(parents=True, exist_ok=True)
    shutil.copytree(SOURCE, install)
    (install / "Database").mkdir(exist_ok=True)
    subprocess.run(["bash", str(ROOT / "examples" / "profiledb" / "make-profiledb.sh"),
                    str(install / "Database" / "profiles.db")], check=True, stdout=subprocess.DEVNULL)
    if mode == "example":
        size = (install / "Jobs" / "BGE00001.01.xml").stat().st_size
    else:
        size = make_part(install, n) if mode == "part" else make_bar(install, n)
    print(size)
    return 0


if __name__ == "__main__":
    sys.exit(main())
