#!/usr/bin/env python3
"""Runs variants of the example job through job, plan and generation and
judges every "MPF0001" with the independent reader (mpf_reader.py).

Each seed makes one variant of the example installation: the machinings of
the parts moved along the bar, put on another side, given another diameter
or depth, moved across their side onto the profile's walls with a depth
that ends inside a wall, at its far face or beyond it, and one, two (the
example's) or three parts of the job on the machine. A variant
passes when it gives a program the reader accepts, or a clear error that
names the element and why; it fails when it gives a program the reader
rejects, or an error that names no element.

  run-variants.py [--seeds N | --seed S ...] [--kinds k1,k2] [--keep]

Exit 0 when every variant passes.
"""

import argparse
import copy
import json
import os
import random
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import mpf_reader  # noqa: E402

KINDS = ("position", "side", "diameter", "depth", "places", "walls")
SIDE_NAMES = {1: "oben", 2: "rechts", 3: "unten", 4: "links"}


def krvhost(build):
    return os.path.join(ROOT, "build", build, "host", "krvhost")


def run(cmd, cwd=None):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       errors="replace", timeout=600)
    return p.returncode, p.stdout


# ---------------------------------------------------------------------------
# Variants of the job


def macro_elements(root):
    for macro in root.iter("Macro"):
        for el in macro:
            if el.tag in ("Circle", "Slot"):
                yield macro, el


def zero_point(el):
    return el.find("Zero_Point_Coordinatesystem/ReferencePosition")


def set_value(pos, axis, value):
    pos.find(axis).set("Value", f"{value:g}")


def vary_part(root, rng, kinds):
    """Changes the part's machinings in place; returns what was changed."""
    changes = []
    length = float(root.get("Length"))
    for macro, el in macro_elements(root):
        origin = macro.find("Origin_Coordinatesystem/ReferencePosition")
        ox = float(origin.find("X").get("Value"))
        zp = zero_point(el)
        if "position" in kinds:
            # A new X on the part, clear of the cut ends.
            margin = 40.0
            x = rng.uniform(margin, length - margin)
            set_value(zp, "X", round(x - ox))
            changes.append(f"{el.get('ElementID')} X {round(x)}")
        if "diameter" in kinds and el.tag == "Circle":
            d = rng.choice([5.0, 6.0, 8.0, 10.0, 12.0])
            el.set("Diameter", f"{d:.3f}")
            changes.append(f"{el.get('ElementID')} diameter {d:g}")
        if "depth" in kinds:
            d = rng.choice([1.0, 2.0, 3.0, 4.0, 6.0])
            # The new depth as a plain value (no formula that overrides it).
            el.set("Depth", f"{d:.3f}")
            # Without wall detection the element's own depth counts.
            wall = rng.random() < 0.5
            el.set("WallDetection", "1" if wall else "0")
            changes.append(f"{el.get('ElementID')} depth {d:g}" + ("" if wall else " without wall detection"))
    if "side" in kinds:
        for macro in root.iter("Macro"):
            ref = macro.find("Origin_Coordinatesystem/Reference_Identifer_Data")
            if ref is None:
                continue
            side = rng.choice(sorted(SIDE_NAMES))
            ref.set("Name", SIDE_NAMES[side])
            ref.set("Identifer", str(side))
            changes.append(f"{macro.get('ElementID')} side {SIDE_NAMES[side]}")
    return changes


WALL_ENDS = ("inside", "through", "beyond")


def vary_walls(root, rng, section):
    """Moves machinings across their side to a place over the profile's
    walls (anywhere between the side's edges, so over thin and thick walls,
    steps and webs) and gives them, with wall detection, a depth that ends
    inside one of the walls there, just through it or in the room behind
    it; returns what was changed."""
    changes = []
    pts = [q for c in section["outer"] for q in c]
    width = max(q[0] for q in pts) - min(q[0] for q in pts)
    height = max(q[1] for q in pts) - min(q[1] for q in pts)
    for macro, el in macro_elements(root):
        if rng.random() < 0.3:
            continue
        origin = macro.find("Origin_Coordinatesystem")
        side = mpf_reader.SIDES.get(origin.find("Reference_Identifer_Data").get("Name", "").lower(), 0)
        if side not in SIDE_NAMES:
            continue
        oy = float(origin.find("ReferencePosition/Y").get("Value"))
        half = mpf_reader.parse_number(el.get("Diameter" if el.tag == "Circle" else "Width")) / 2.0
        extent = width if side in (1, 3) else height
        # Half-millimetre places with the machining's whole width on the side.
        places = [k / 2.0 for k in range(int(2 * (half + 1.0)), int(2 * (extent - half - 1.0)) + 1)]
        if not places:
            continue
        y = rng.choice(places)
        walls = mpf_reader.walls_across(section, side, y, half)
        if not walls:
            continue
        k = rng.randrange(len(walls))
        end = rng.choice(WALL_ENDS)
        a, b = walls[k]
        if end == "inside":
            depth = (a + b) / 2.0
        elif end == "through":
            depth = b + 0.5
        else:
            depth = (b + walls[k + 1][0]) / 2.0 if k + 1 < len(walls) else b + 5.0
        depth = round(depth, 1)
        set_value(zero_point(el), "Y", y - oy)
        el.set("Depth", f"{depth:.3f}")
        el.set("WallDetection", "1")
        changes.append(f"{el.get('ElementID')} Y {y:g} depth {depth:g} ({end} wall {k + 1} of {len(walls)})")
    return changes


# Other magazine places than the example's two (place 1 at X 35 with the
# clamps 1 to 4, place 2 at X 3600 with 5 to 8): one place with every clamp,
# or three, each with the clamps of its third of the bed. Each place's stop
# (X) with the clamps (0-based) that hold its part.
PLACE_LAYOUTS = {
    1: ((35.0, range(0, 8)),),
    3: ((35.0, range(0, 2)), (2435.0, range(2, 5)), (4835.0, range(5, 8))),
}


def set_places(path, count):
    """The machine data with count magazine places like the first."""
    layout = PLACE_LAYOUTS[count]
    tree = ET.parse(path)
    root = tree.getroot()
    for d in root.iter("Data"):
        if d.get("Name") == "m_nMagazinPlaceCount":
            d.set("Value", str(count))
    array = root.find(".//MagazinePlaceMainDataArray")
    places = array.findall("MagazinePlaceMainData")
    first = places[0]
    at = list(array).index(first)
    for place in places:
        array.remove(place)
    for n, (stop, clamps) in enumerate(layout):
        place = copy.deepcopy(first)
        place.set("Name", str(n))
        for d in place.findall("Data"):
            if d.get("Name") == "m_AnschlagPos_X":
                d.set("Value", f"{stop:g}")
        arr = place.find("ArrayZugehoerigeSpannboecke")
        for child in list(arr):
            if child.tag == "ZugehoerigeSpannboecke":
                arr.remove(child)
        for i, k in enumerate(clamps):
            z = ET.SubElement(arr, "ZugehoerigeSpannboecke", Name=str(i))
            ET.SubElement(z, "Data", Name="Spannbock", Value=str(k))
        for d in arr.findall("Data"):
            if d.get("Name") == "Size":
                d.set("Value", str(len(clamps)))
        array.insert(at + n, place)
    for d in array.findall("Data"):
        if d.get("Name") == "Size":
            d.set("Value", str(count))
    write_xml(tree, path)


def write_xml(tree, path):
    tree.write(path, encoding="UTF-8", xml_declaration=True)


def make_variant(seed, kinds, workdir):
    """A copy of the example installation with the seed's variant of the
    job; returns (install folder, description)."""
    rng = random.Random(seed)
    install = os.path.join(workdir, f"seed-{seed}")
    shutil.rmtree(install, ignore_errors=True)
    shutil.copytree(os.path.join(ROOT, "examples", "krv"), install)
    os.makedirs(os.path.join(install, "Database"), exist_ok=True)
    subprocess.run(["bash", os.path.join(ROOT, "examples", "profiledb", "make-profiledb.sh"),
                    os.path.join(install, "Database", "profiles.db")], check=True,
                   stdout=subprocess.DEVNULL)
    part_kinds = [k for k in kinds if k not in ("places", "walls")]
    if seed == 0:
        return install, ["example"], []  # seed 0: the example as it is
    chosen = [k for k in part_kinds if rng.random() < 0.6]
    if part_kinds and not chosen:
        chosen = [rng.choice(part_kinds)]
    changes = []
    if "places" in kinds and rng.random() < 0.5:
        # One place or three; drawn apart from the seed's other draws, so
        # that the parts' variants stay those of the seed.
        count = random.Random(f"places-{seed}").choice(sorted(PLACE_LAYOUTS))
        chosen.append("places")
        set_places(os.path.join(install, "Machines", "KRV_Default", "Configuration", "MachineData_2.xml"), count)
        changes.append(f"{count} magazine place(s)")
    # The walls are drawn apart as well, after the seed's other changes.
    walls_rng = random.Random(f"walls-{seed}")
    walls = "walls" in kinds and walls_rng.random() < 0.5
    if walls:
        chosen.append("walls")
    jobs = os.path.join(install, "Jobs")
    for name in sorted(os.listdir(jobs)):
        if not name.endswith(".xml"):
            continue
        path = os.path.join(jobs, name)
        tree = ET.parse(path)
        changes += vary_part(tree.getroot(), rng, chosen)
        if walls:
            article = tree.getroot().find("Article").get("Name")
            section = mpf_reader.read_profile_section(os.path.join(install, "Profiles", article + ".00"))
            changes += vary_walls(tree.getroot(), walls_rng, section)
        write_xml(tree, path)
    return install, chosen, changes


# ---------------------------------------------------------------------------
# Judging


# An element of a part: its CAM element id (part, macro, element) or a
# machine entry made of it.
ELEMENT = re.compile(r"BGE\d{5}\.\d+\.\d+\.\d+")
# A part (its machining data's name): an error about the part as a whole, such
# as a part the clamps cannot hold, names the part and says why.
PART = re.compile(r"BGE\d{5}\.\d{2}\b")
ERROR_LINE = re.compile(r"error|krvhost:|not planned|failed|cannot|not put on", re.I)
# An error whose number has no text says nothing to the operator.
NO_TEXT = "is not in the host's string table"


def error_names_element(output):
    """The errors that failed the run name the element they are about: the
    error of every place not planned (its record and message, not the
    place's line, which names the part anyway), and the failed generation's
    line; otherwise (no place holds a part) some error line names it. An
    error whose number has no text in the host's string table names
    nothing."""
    lines = output.splitlines()
    decisive = []
    for i, l in enumerate(lines):
        if " not planned (" in l:
            # The last error record of the place's error number posted before
            # the place's line (the plan lists the places after planning them
            # all), and what the line adds after the number.
            said = l.split(" not planned (", 1)[1]
            number = re.match(r"error (\d+)", said)
            errors = [e for e in lines[:i] if number and e.startswith(f"error {number.group(1)}:")]
            decisive.append((errors[-1] + " " if errors else "") + said)
        elif "not generated" in l:
            decisive.append(l)
    if decisive:
        return all(NO_TEXT not in l and (ELEMENT.search(l) or PART.search(l)) for l in decisive)
    return any(ELEMENT.search(l) for l in lines if ERROR_LINE.search(l))


def placed_parts(plan_output):
    """(part file, magazine place) of every part that the plan lays on a
    place, from the plan's listing."""
    out = []
    for line in plan_output.splitlines():
        m = re.search(r"place (\d+)\D.*?(BGE\d{5}\.\d{2})", line) or re.search(r"(BGE\d{5}\.\d{2}).*?place (\d+)", line)
        if m:
            if m.group(1).startswith("BGE"):
                out.append((m.group(1), int(m.group(2))))
            else:
                out.append((m.group(2), int(m.group(1))))
    return out


def judge(seed, kinds, workdir, build, keep):
    install, chosen, changes = make_variant(seed, kinds, workdir)
    result = {"seed": seed, "kinds": chosen, "changes": changes}
    host = krvhost(build)
    rc, out = run([host, "plan", "--install", install])
    result["plan"] = out
    if rc != 0:
        result["verdict"] = "error" if error_names_element(out) else "unnamed error"
        result["detail"] = last_lines(out)
    else:
        rc, gen = run([host, "generate", "--install", install])
        result["generate"] = gen
        if rc != 0:
            result["verdict"] = "error" if error_names_element(gen) else "unnamed error"
            result["detail"] = last_lines(gen)
        else:
            mpf = find_mpf(install)
            expectation = expectation_of(install, out)
            findings = mpf_reader.check_program(install, mpf, expectation) if mpf else ["no MPF0001 written"]
            result["verdict"] = "accepted" if not findings else "rejected"
            result["detail"] = "\n".join(findings)
    if not keep and result["verdict"] in ("accepted", "error"):
        shutil.rmtree(install, ignore_errors=True)
    result["passed"] = result["verdict"] in ("accepted", "error")
    return result


def last_lines(text, n=6):
    return "\n".join(text.strip().splitlines()[-n:])


def find_mpf(install):
    for dirpath, _, files in os.walk(install):
        if "MPF0001" in files:
            return os.path.join(dirpath, "MPF0001")
    return None


PLACE = re.compile(r"^place (\d+): part (\S+) planned\s*$")
WHERE = re.compile(r"^\s*reference position X (-?[\d.]+) Y (-?[\d.]+) Z (-?[\d.]+), part length (-?[\d.]+)")


def expectation_of(install, plan_output):
    """The parts on the machine, each with where its place lies, as the
    plan lists them; the reader takes the machinings from the parts' files."""
    parts = []
    profile = None
    current = None
    for line in plan_output.splitlines():
        m = PLACE.match(line)
        if m:
            current = {"file": os.path.join("Jobs", m.group(2) + ".xml"), "place": int(m.group(1))}
            parts.append(current)
            continue
        m = WHERE.match(line)
        if m and current is not None:
            x, y, z, _ = (float(v) for v in m.groups())
            current.update(place_x=x, place_y=y, place_z=z)
            article = ET.parse(os.path.join(install, current["file"])).getroot().find("Article").get("Name")
            profile = {"file": os.path.join("Profiles", article + ".00")}
            current["profile"] = profile
    e = {"parts": parts, "profile": profile or {}, "clamp_width": clamp_width(install)}
    path = os.path.join(install, "expectation.json")
    with open(path, "w") as f:
        json.dump(e, f, indent=1)
    return mpf_reader.load_expectation(path, install)


def clamp_width(install):
    path = os.path.join(install, "Machines", "KRV_Default", "Configuration", "MachineData_2.xml")
    for d in ET.parse(path).getroot().iter("Data"):
        if d.get("Name") == "m_X_Kollision":
            return float(d.get("Value"))
    return 100.0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seeds", type=int, default=20, help="run seeds 1..N")
    ap.add_argument("--seed", type=int, action="append", help="run this seed (repeatable)")
    ap.add_argument("--kinds", default=",".join(KINDS), help="variant kinds: " + ",".join(KINDS))
    ap.add_argument("--build", default="release", help="the build preset whose krvhost runs")
    ap.add_argument("--keep", action="store_true", help="keep the installations of every variant")
    ap.add_argument("--workdir", default=None)
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--must-pass", default=None,
                    help="a file of seeds (one a line, # comments) that must pass; with it only those make "
                         "the run fail, the others are reported")
    args = ap.parse_args(argv)
    kinds = [k for k in args.kinds.split(",") if k]
    bad = [k for k in kinds if k not in KINDS]
    if bad:
        ap.error("unknown kinds: " + ",".join(bad))
    seeds = args.seed or list(range(1, args.seeds + 1))
    workdir = args.workdir or os.path.join(ROOT, "build", args.build, "variants")
    os.makedirs(workdir, exist_ok=True)
    must = None
    if args.must_pass:
        with open(args.must_pass) as f:
            must = {int(l.split("#")[0]) for l in f if l.split("#")[0].strip()}
        seeds = sorted(set(seeds) | must)
    failed = []
    for seed in seeds:
        r = judge(seed, kinds, workdir, args.build, args.keep)
        mark = "ok  " if r["passed"] else "FAIL"
        print(f"{mark} seed {seed} [{','.join(r['kinds'])}] {r['verdict']}")
        if not r["passed"] or args.verbose:
            if not r["passed"]:
                failed.append(seed)
            print("     changes: " + "; ".join(r["changes"]))
            for line in r["detail"].splitlines()[:12]:
                print("     " + line)
    print(f"{len(seeds) - len(failed)} of {len(seeds)} variants pass")
    if must is not None:
        broken = sorted(set(failed) & must)
        if broken:
            print("seeds that must pass and fail: " + " ".join(map(str, broken)))
        return 1 if broken else 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
