#!/usr/bin/env python3
"""Runs variants of the example job through plan and krvhost run against
the simulated PLC, and judges every "MPF0001" with the independent reader
(mpf_reader.py).

Each seed makes one variant of the example installation: the machinings of
the parts moved along the bar, put on another side (mostly one the
magazine places take, onto material there), given another diameter or
depth, moved across their side onto the profile's walls with a depth that
ends inside a wall, at its far face or beyond it, given mirrored origin
systems of their own, and one, two (the example's) or three parts of the
job on the machine. The PLC reports the clamps where the seed puts them
(spread, anywhere in their ranges, near their ends, or near where the plan
wants them), and the reader checks the clamp moves against those
positions. A variant passes when it gives a program the reader accepts,
or a clear error that names the element and why; it fails when it gives a
program the reader rejects, an error that names no element, or a message
with error number 0 or a number without words (tools/message_check.py).

  run-variants.py [--seeds N | --seed S ...] [--kinds k1,k2] [--keep]
                  [--clamp-checks warn|fail] [--jobs N]

Exit 0 when every variant passes.
"""

import argparse
import concurrent.futures
import copy
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import message_check  # noqa: E402
import mpf_reader  # noqa: E402

KINDS = ("position", "side", "diameter", "depth", "places", "walls", "mirror")
SIDE_NAMES = {1: "oben", 2: "rechts", 3: "unten", 4: "links"}


def krvhost(build):
    return os.path.join(ROOT, "build", build, "host", "krvhost")


def run(cmd, cwd=None, timeout=600):
    """(exit status, output) of a command; a command that outlasts the
    time-out is stopped and answers 124."""
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           errors="replace", timeout=timeout)
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        return 124, out + f"\n{os.path.basename(cmd[0])} {cmd[1]}: stopped after {timeout} s"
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


# The magazine places of this machine take machining from the top and the
# right side; a part with an entry on another side stays off the places. A
# few macros go there all the same, so that the refusal, which must name the
# entry and its side, stays tried.
PLACE_SIDES = (1, 2)
OTHER_SIDE_SHARE = 0.05


def draw_side(rng):
    if rng.random() < OTHER_SIDE_SHARE:
        return rng.choice([s for s in sorted(SIDE_NAMES) if s not in PLACE_SIDES])
    return rng.choice(PLACE_SIDES)


def onto_face(macro, side, section, rng):
    """Puts the machinings of a macro moved to another side at a Y on that
    side where the profile has material at the face under their whole
    width: the Y they had belongs to the other side, and may lie over no
    wall there. Returns what was changed."""
    changes = []
    pts = [q for c in section["outer"] for q in c]
    extent = (max(q[0] for q in pts) - min(q[0] for q in pts) if side in (1, 3)
              else max(q[1] for q in pts) - min(q[1] for q in pts))
    oy = float(macro.find("Origin_Coordinatesystem/ReferencePosition/Y").get("Value"))
    for el in macro:
        if el.tag not in ("Circle", "Slot"):
            continue
        half = mpf_reader.parse_number(el.get("Diameter" if el.tag == "Circle" else "Width")) / 2.0
        places = [k / 2.0 for k in range(int(2 * (half + 1.0)), int(2 * (extent - half - 1.0)) + 1)]
        # Material at the face across the whole width: every line across
        # the band meets the section from the face on.
        faced = [y for y in places
                 if all(w and w[0][0] < 0.05 for w in (mpf_reader.walls_across(section, side, y + d, 0.02)
                                                       for d in (-half, 0.0, half)))]
        if not faced:
            continue
        y = rng.choice(faced)
        set_value(zero_point(el), "Y", y - oy)
        changes.append(f"{el.get('ElementID')} Y {y:g} on the new side")
    return changes


def vary_part(root, rng, kinds, side_rng=None, section=None):
    """Changes the part's machinings in place; returns what was changed.
    The sides are drawn by side_rng (default rng); with the profile's
    section, a macro moved to another side gets places on its face."""
    side_rng = side_rng or rng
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
            side = draw_side(side_rng)
            before = mpf_reader.SIDES.get(ref.get("Name", "").lower(), 0)
            ref.set("Name", SIDE_NAMES[side])
            ref.set("Identifer", str(side))
            changes.append(f"{macro.get('ElementID')} side {SIDE_NAMES[side]}")
            if section is not None and side != before and side in PLACE_SIDES:
                changes += onto_face(macro, side, section, side_rng)
    return changes


def vary_mirror(root, rng):
    """Gives machinings an origin system of their own that is mirrored
    (left-handed) in X or in Y, with the zero point placed so that the
    machining stays where it was: the program must not change, and a
    reader that does not follow the element's own system finds the
    machining elsewhere. Returns what was changed."""
    changes = []
    for _, el in macro_elements(root):
        origin = el.find("Origin_Coordinatesystem")
        zero = el.find("Zero_Point_Coordinatesystem")
        if origin is None or zero is None or rng.random() < 0.6:
            continue
        if mpf_reader.read_system(origin) != mpf_reader.read_system(None):
            continue  # an origin system of its own already
        axis = rng.choice(("X", "Y"))
        shift = rng.randrange(10, 81) / 2.0
        at = float(zero_point(el).find(axis).get("Value"))
        origin.set("Righthand-System", "0")
        set_value(origin.find("ReferencePosition"), axis, at + shift)
        set_value(zero_point(el), axis, shift)
        if axis == "X":
            # Turned round in X as well: the system's X runs along the bar
            # again, mirrored in X.
            set_value(origin.find("ReferenceVector"), "X", -1.0)
        changes.append(f"{el.get('ElementID')} mirrored in {axis} about {at + shift:g}")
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
    part_kinds = [k for k in kinds if k not in ("places", "walls", "mirror")]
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
    # The sides are drawn apart, so that the parts' other changes stay
    # those of the seed.
    side_rng = random.Random(f"sides-{seed}")
    mirror_rng = random.Random(f"mirror-{seed}")
    mirror = "mirror" in kinds and mirror_rng.random() < 0.3
    if mirror:
        chosen.append("mirror")
    jobs = os.path.join(install, "Jobs")
    for name in sorted(os.listdir(jobs)):
        if not name.endswith(".xml"):
            continue
        path = os.path.join(jobs, name)
        tree = ET.parse(path)
        article = tree.getroot().find("Article").get("Name")
        section = mpf_reader.read_profile_section(os.path.join(install, "Profiles", article + ".00"))
        changes += vary_part(tree.getroot(), rng, chosen, side_rng, section)
        if walls:
            changes += vary_walls(tree.getroot(), walls_rng, section)
        if mirror:
            changes += vary_mirror(tree.getroot(), mirror_rng)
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


# ---------------------------------------------------------------------------
# Where the simulated PLC reports the clamps


def clamp_rail(install):
    """The clamps of the variant's machine data: (least, greatest
    position, collision width) of each, and the X offset of all."""
    root = ET.parse(machine_data_path(install)).getroot()
    offset = 0.0
    for d in root.iter("Data"):
        if d.get("Name") == "m_Spannbock_X_Versatz":
            offset = float(d.get("Value"))
            break
    clamps = []
    for c in root.findall(".//ClampDataArray/ClampData"):
        v = mpf_reader._data_values(c)
        clamps.append((float(v["m_Verschiebposition_Min"]), float(v["m_Verschiebposition_Max"]),
                       float(v["m_X_Kollision"])))
    return clamps, offset


CLAMP_LAYOUTS = ("spread", "random", "ends", "planned", "planned")
PLANNED = re.compile(r"^\s*work group 1: clamps ((?:\d+:-?[\d.]+\s*)+)$", re.M)


def planned_clamps(plan_output):
    """Where the plan puts the clamps in the first work group of each
    place (clamp number -> X)."""
    out = {}
    for m in PLANNED.finditer(plan_output):
        for item in m.group(1).split():
            nr, x = item.split(":")
            out.setdefault(int(nr), float(x))
    return out


def clamp_layout(seed, install, plan_output=""):
    """Where the PLC reports the clamps for the seed: (layout, positions).
    Each clamp stands within its range and keeps the least distance to its
    left neighbour; "spread" puts each in the middle of its range (seed 0,
    the example's run), "random" anywhere in it, "ends" near one end or
    the other, so that the plan needs moves to the left and to the right;
    "planned" puts some of the clamps that the plan places where it wants
    them and the others up to 400 mm to either side of it. Drawn apart
    from the seed's other draws."""
    rail, offset = clamp_rail(install)
    rng = random.Random(f"clamps-{seed}")
    layout = "spread" if seed == 0 else rng.choice(CLAMP_LAYOUTS)
    planned = planned_clamps(plan_output)
    if layout == "planned" and not planned:
        layout = "random"
    out = []
    for i, (lo, hi, _) in enumerate(rail):
        if layout == "spread":
            x = (lo + hi) / 2.0
        elif layout == "random" or (layout == "planned" and i + 1 not in planned):
            x = rng.uniform(lo, hi)
        elif layout == "planned":
            x = planned[i + 1] if rng.random() < 0.3 else planned[i + 1] + rng.uniform(-400.0, 400.0)
            x = min(max(x, lo), hi)
        else:
            x = lo + rng.uniform(0.0, 40.0) if rng.random() < 0.5 else hi - rng.uniform(0.0, 40.0)
        if out:
            x = max(x, out[-1] + rail[i - 1][2] + 2.0 * offset + 1.0)
        out.append(round(x, 3))
    return layout, out


def machine_data_path(install):
    return os.path.join(install, "Machines", "KRV_Default", "Configuration", "MachineData_2.xml")


def krvplc(build):
    return os.path.join(ROOT, "build", build, "tools", "krvplc")


def set_plc_port(install, port):
    """The installation's settings name the PLC's port."""
    path = os.path.join(install, "krv-settings.reg")
    with open(path, encoding="latin-1") as f:
        text = f.read()
    text, n = re.subn(r'^"Port"=dword:[0-9a-fA-F]*', f'"Port"=dword:{port:08x}', text, flags=re.M)
    if n != 1:
        raise RuntimeError(f"{path}: no \"Port\" setting to rewrite")
    with open(path + ".new", "w", encoding="latin-1") as f:
        f.write(text)
    os.replace(path + ".new", path)


def run_with_plc(install, clamps, build):
    """krvhost run on the installation against a simulated PLC on a free
    loopback port that reports the clamps at the given positions; (exit
    status, output). The PLC is stopped however the run ends."""
    log = os.path.join(install, "krvplc.log")
    with open(log, "w") as out:
        plc = subprocess.Popen([krvplc(build), "--address", "127.0.0.1", "--port", "0", "--part-ms", "100",
                                "--clamps", ",".join(f"{x:.3f}" for x in clamps)],
                               stdout=out, stderr=subprocess.STDOUT)
    try:
        port = None
        deadline = time.monotonic() + 10.0
        while port is None and time.monotonic() < deadline and plc.poll() is None:
            with open(log, errors="replace") as f:
                m = re.search(r"^krvplc: listening on 127\.0\.0\.1:(\d+)", f.read(), re.M)
            port = int(m.group(1)) if m else None
            if port is None:
                time.sleep(0.05)
        if port is None:
            with open(log, errors="replace") as f:
                return 1, "krvplc did not start:\n" + f.read()
        set_plc_port(install, port)
        return run([krvhost(build), "run", "--install", install])
    finally:
        plc.terminate()
        try:
            plc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            plc.kill()
            plc.wait()


def judge(seed, kinds, workdir, build, keep, clamp_checks="fail"):
    """The verdict on one variant. The plan (without a PLC) refuses what
    cannot be planned, with the error that says why; a variant that plans
    runs through krvhost run against the simulated PLC with the seed's
    clamp positions, and the reader judges the "MPF0001" that run wrote,
    knowing where the clamps stood."""
    install, chosen, changes = make_variant(seed, kinds, workdir)
    result = {"seed": seed, "kinds": chosen, "changes": changes, "clamp_findings": []}
    host = krvhost(build)
    rc, out = run([host, "plan", "--install", install])
    result["plan"] = out
    if rc != 0:
        result["verdict"] = "error" if error_names_element(out) else "unnamed error"
        result["detail"] = last_lines(out)
    else:
        layout, clamps = clamp_layout(seed, install, out)
        result["clamps"] = f"{layout} " + ",".join(f"{x:g}" for x in clamps)
        mpf = find_mpf(install)
        before = os.path.getmtime(mpf) if mpf else None
        rc, ran = run_with_plc(install, clamps, build)
        result["run"] = ran
        mpf = find_mpf(install)
        generated = mpf is not None and "\"MPF0001\" generated" in ran and os.path.getmtime(mpf) != before
        if not generated:
            result["verdict"] = "error" if rc != 0 and error_names_element(ran) else "unnamed error"
            result["detail"] = last_lines(ran)
        else:
            result["program"] = True
            # The places as the run planned them (the plan's listing), else
            # as the plan without a PLC did.
            expectation = expectation_of(install, ran if PLACE_LINE.search(ran) else out, clamps)
            findings, clamp_findings = mpf_reader.read_program(install, mpf, expectation, clamps)
            result["clamp_findings"] = clamp_findings
            if clamp_checks == "fail":
                findings = findings + [t for _, t in clamp_findings]
            result["verdict"] = "accepted" if not findings else "rejected"
            # The run's exit status also counts the job's errors about
            # single parts; the run itself failed when it booked nothing.
            if rc != 0 and not findings and not re.search(r"^run: booking: [1-9]\d* part\(s\) booked", ran, re.M):
                result["verdict"] = "run failed"
                findings = [last_lines(ran)]
            result["detail"] = "\n".join(findings)
    # Every message of the plan and the run says what it is about in words.
    found = message_check.problems(result["plan"] + "\n" + result.get("run", ""))
    if found and result["verdict"] in ("accepted", "error"):
        result["verdict"] = "message without words"
        result["detail"] = "\n".join(f"{reason}: {line.strip()[:200]}" for line, reason in found[:12])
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
PLACE_LINE = re.compile(r"^place (\d+): part (\S+) planned\s*$", re.M)
WHERE = re.compile(r"^\s*reference position X (-?[\d.]+) Y (-?[\d.]+) Z (-?[\d.]+), part length (-?[\d.]+)")


def expectation_of(install, plan_output, clamps=None):
    """The parts on the machine, each with where its place lies, as the
    plan lists them, and where the clamps stand before the program; the
    reader takes the machinings from the parts' files."""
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
    if clamps is not None:
        e["clamps"] = list(clamps)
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
    # Most of a variant's time is the run waiting on the simulated PLC.
    ap.add_argument("--jobs", type=int, default=8, help="variants run at once (each with its own PLC)")
    ap.add_argument("--clamp-checks", choices=("warn", "fail"), default="fail",
                    help="whether faults of the clamp moves fail a variant (fail) or are only reported (warn)")
    ap.add_argument("--must-pass", default=None,
                    help="a file of seeds (one a line, # comments) that must pass; with it only those make "
                         "the run fail, the others are reported")
    args = ap.parse_args(argv)
    kinds = [k for k in args.kinds.split(",") if k]
    bad = [k for k in kinds if k not in KINDS]
    if bad:
        ap.error("unknown kinds: " + ",".join(bad))
    if args.jobs < 1:
        ap.error("--jobs takes a number from 1")
    seeds = args.seed or list(range(1, args.seeds + 1))
    workdir = args.workdir or os.path.join(ROOT, "build", args.build, "variants")
    os.makedirs(workdir, exist_ok=True)
    must = None
    if args.must_pass:
        with open(args.must_pass) as f:
            must = {int(l.split("#")[0]) for l in f if l.split("#")[0].strip()}
        seeds = sorted(set(seeds) | must)
    failed = []
    programs = 0
    kinds_found = {k: 0 for k in mpf_reader.CLAMP_KINDS}
    with_clamp_findings = 0

    def one(seed):
        # A variant that breaks the judge fails alone; the others go on.
        try:
            return judge(seed, kinds, workdir, args.build, args.keep, args.clamp_checks)
        except Exception as e:  # noqa: BLE001
            return {"seed": seed, "kinds": [], "changes": [], "clamp_findings": [], "passed": False,
                    "verdict": "judge failed", "detail": f"{type(e).__name__}: {e}"}

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for r in pool.map(one, seeds):
            seed = r["seed"]
            programs += 1 if r.get("program") else 0
            for kind, _ in r["clamp_findings"]:
                kinds_found[kind] += 1
            with_clamp_findings += 1 if r["clamp_findings"] else 0
            mark = "ok  " if r["passed"] else "FAIL"
            clamp_note = f", {len(r['clamp_findings'])} clamp finding(s)" if r["clamp_findings"] else ""
            print(f"{mark} seed {seed} [{','.join(r['kinds'])}] {r['verdict']}{clamp_note}", flush=True)
            if not r["passed"] or args.verbose:
                if not r["passed"]:
                    failed.append(seed)
                print("     changes: " + "; ".join(r["changes"]))
                if r.get("clamps"):
                    print("     clamps: " + r["clamps"])
                for line in r["detail"].splitlines()[:12]:
                    print("     " + line)
                if args.clamp_checks == "warn":
                    for kind, text in r["clamp_findings"][:12]:
                        print(f"     clamp warning ({kind}): {text}")
    print(f"{len(seeds) - len(failed)} of {len(seeds)} variants pass; {programs} of {len(seeds)} reach a program")
    print(f"clamp findings ({args.clamp_checks}): {with_clamp_findings} program(s) with any; " +
          ", ".join(f"{k} {n}" for k, n in kinds_found.items()))
    if must is not None:
        broken = sorted(set(failed) & must)
        if broken:
            print("seeds that must pass and fail: " + " ".join(map(str, broken)))
        return 1 if broken else 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
