#!/usr/bin/env python3
"""Damages each input file of the example installation in many ways and runs
the damaged installation through "krvhost generate" (set-up, job, planning and
the main program), each run bounded in time.

Every case must end in one of two ways:
  - an error that names the damaged file: exit status 1 and the file's name
    in the output; or
  - exit status 0 with the same program "MPF0001" as the undamaged
    installation, byte for byte (the damage did not touch what the program
    is made of, e.g. a comment or a line end).
A bar file that is missing takes its bar out of the job: that case may also
end in exit status 0 with a warning that names the file.
A crash (a signal or an exit status other than 0 and 1), a run that does not
end within the time bound, an error that does not name the file, or a program
that differs from the undamaged one fails the case; so does a message of the
run with error number 0, a number without words in the host's string table,
an empty message, or a file failure that names no file (tools/message_check.py).

The file kinds and damages are the tables below; the cases listed in
expected-to-fail.txt (beside this script) are reported but do not fail the
run, and a listed case that passes is reported so that the list can shrink.

  tests/damage/run-damage.py [--build build/release] [--only GLOB] [-j N]
                             [--timeout S] [--keep DIR] [--list]
  tests/damage/run-damage.py --seeds-out DIR   # damaged files as fuzz seeds
"""

import argparse
import concurrent.futures
import fnmatch
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import message_check  # noqa: E402

STRINGS = message_check.load_strings()
CONF = "Machines/KRV_Default/Configuration/"
SYSTEM = "Machines/KRV_Default/System/"

# Kind of file: its path in the installation, whether it is text, the number
# the number damages replace (a regular expression whose group 1 is the
# number; default the first number after "=", ":" or '="'), and the fuzz
# target whose seeds its damaged forms are. A kind with a fixture puts that
# file (beside this script) in the installation in place of the file it
# replaces; its cases are judged against the program of the installation so
# made.
KINDS = {
    "system-data": dict(path=CONF + "SYSTEM_DATA.TXT", text=True,
                        number=r"OffsetFestanschlagAnfang\s*=\s*([-+.0-9]+)"),
    "clamp-boxes": dict(path=CONF + "SPANNBOCK_QUADER.TXT", text=True, fuzz="BoxFileFuzz"),
    "spindle-boxes": dict(path=CONF + "SPINDEL_QUADER.TXT", text=True, fuzz="BoxFileFuzz"),
    "machine-data": dict(path=CONF + "MachineData_2.xml", text=True,
                         number=r'Name="m_AnschlagPos_X" Value="([-+.0-9]+)"'),
    "thread-presets": dict(path=CONF + "Gewindevorgaben.xml", text=True),
    "tool-stock": dict(path=CONF + "ToolStockManager_11", text=False, fuzz="ToolStockArchiveFuzz"),
    "main-configuration": dict(path="Configuration/MainKonfiguration.txt", text=True, number=r"^([0-9.]+)\s*$"),
    "settings": dict(path="Configuration/Settings.xml", text=True),
    "status-file": dict(path="State/ST_Beispielauftrag", text=True),
    "bar-xml": dict(path="Bars/STAB_S00001.xml", text=True, number=r'OffsetStart="([-+.0-9]+)"'),
    "bar-text": dict(path="Bars/STAB_S00002.txt", text=True, fuzz="BarFileFuzz",
                     number=r"Staboffset Anfang\s*:\s*([-+.0-9]+)"),
    "part-xml": dict(path="Jobs/BGE00001.01.xml", text=True, fuzz="CamXmlBarFuzz",
                     number=r'<Bar [^>]*Length="([-+.0-9]+)"'),
    "part-text": dict(path="Jobs/BGE00001.01", text=True, fuzz="BgTextFuzz", number=r"U0 = ([-+.0-9]+)",
                      fixture="part-text-BGE00001.01", replaces="Jobs/BGE00001.01.xml"),
    "profile": dict(path="Profiles/101070.00", text=True),
    "article-dxf": dict(path="Articles/101070.dxf", text=True, fuzz="DxfReaderFuzz"),
    "tool-dxf": dict(path=CONF.replace("Configuration/", "Tools/") + "HSK63F.dxf", text=True,
                     fuzz="DxfReaderFuzz"),
    "base-element": dict(path=SYSTEM + "B000071", text=True, fuzz="BasisSkriptFuzz"),
    "graphic-element": dict(path=SYSTEM + "G000071", text=True, fuzz="BasisSkriptFuzz"),
    "macro": dict(path=SYSTEM + "M000101", text=True, fuzz="MakroDateiFuzz"),
    "macro-table": dict(path=SYSTEM + "T000101.01", text=True),
    "help-texts": dict(path="Help/KRV_Default/Fehlerhilfstexte.txt", text=True),
}

# Values put in place of a number: none is a value the machine can take.
BAD_NUMBERS = {
    "number-nan": "nan",
    "number-inf": "inf",
    "number-huge": "1e308",
    "number-overflow": "1e400",
    "number-negative": "-1e6",
    "number-word": "abc",
    "number-with-text": None,  # the number with "x50" after it ("14x50")
}


def number_span(data, kind):
    """Where the number the number damages replace lies in data, or None."""
    text = data.decode("latin-1")
    pattern = KINDS[kind].get("number")
    if pattern:
        m = re.search(pattern, text, re.M)
        return m.span(1) if m else None
    m = re.search(r'(?:=\s*"?|:\s*)(-?[0-9]+(?:\.[0-9]+)?)', text)
    return m.span(1) if m else None


def replace_number(data, kind, value):
    span = number_span(data, kind)
    if span is None:
        return None
    a, b = span
    old = data[a:b]
    new = old + b"x50" if value is None else value.encode()
    return data[:a] + new + data[b:]


def key_line(data):
    """The index of the first line that holds a key ("=" or ":" or an
    attribute) and is no comment."""
    lines = data.split(b"\n")
    for i, line in enumerate(lines):
        s = line.strip()
        if not s or s.startswith(b"/*") or s.startswith(b";") or s.startswith(b"<?"):
            continue
        if b"=" in s or b":" in s:
            return lines, i
    return lines, None


def reencode_utf8(data):
    try:
        return data.decode("cp1252").encode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1").encode("utf-8")


def flip(data, count, seed):
    rng = random.Random(seed)
    b = bytearray(data)
    for _ in range(count):
        if b:
            i = rng.randrange(len(b))
            b[i] ^= 1 << rng.randrange(8)
    return bytes(b)


# A damage turns the file's bytes into new bytes (None: not applicable), or
# is a special file put in the file's place ("folder", "fifo", ...).
def content_damages():
    d = {
        "empty": lambda data, k: b"",
        "cut-head": lambda data, k: data[:16],
        "cut-half": lambda data, k: data[: len(data) // 2],
        "cut-last-byte": lambda data, k: data[:-1],
        "flip-1": lambda data, k: flip(data, 1, 1),
        "flip-10": lambda data, k: flip(data, 10, 10),
        "nul-inside": lambda data, k: data[: len(data) // 3] + b"\0" + data[len(data) // 3:],
        "huge-line": lambda data, k: data[: len(data) // 2] + b"x" * (4 << 20) + data[len(data) // 2:],
        "utf8": lambda data, k: reencode_utf8(data) if KINDS[k]["text"] else None,
        "utf8-bom": lambda data, k: b"\xef\xbb\xbf" + reencode_utf8(data) if KINDS[k]["text"] else None,
        "crlf-to-lf": lambda data, k: data.replace(b"\r\n", b"\n") if b"\r\n" in data else None,
        "lf-to-crlf": lambda data, k: (data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
                                       if KINDS[k]["text"] else None),
        "garbage": lambda data, k: bytes(random.Random(7).randrange(256) for _ in range(len(data))),
        "doubled": lambda data, k: data + data,
        "missing-key": lambda data, k: drop_key_line(data),
        "duplicated-key": lambda data, k: duplicate_key_line(data),
    }
    for name, value in BAD_NUMBERS.items():
        d[name] = (lambda v: lambda data, k: replace_number(data, k, v) if KINDS[k]["text"] else None)(value)
    return d


def drop_key_line(data):
    lines, i = key_line(data)
    if i is None:
        return None
    return b"\n".join(lines[:i] + lines[i + 1:])


def duplicate_key_line(data):
    lines, i = key_line(data)
    if i is None:
        return None
    return b"\n".join(lines[: i + 1] + lines[i:])


def sub(pattern, repl, count=1):
    """A damage that replaces pattern (bytes regex) with repl; None when the
    pattern is not in the file."""
    def damage(data, kind):
        new, n = re.subn(pattern, repl, data, count=count)
        return new if n else None
    return damage


def every_number(change):
    """A damage that changes every number after "=" of a variables file."""
    def damage(data, kind):
        return re.sub(rb"(=\s*)(-?[0-9]+(?:\.[0-9]+)?)(?=\s*(?:;|\r?\n))",
                      lambda m: m.group(1) + change(m.group(2)), data)
    return damage


def segments(count):
    def damage(data, kind):
        return re.sub(rb"(<Segment Bar=\"[^\"]*\" />\s*)+",
                      lambda m: b"".join(b'<Segment Bar="BGE00001.01" />\n  ' for _ in range(count)), data, count=1)
    return damage


# Damages of one kind of file: the values a careful look at the file shows
# to be impossible (a machining beyond the part's end, more sections than the
# bar holds, cut angles no saw makes, every number of the machine variables
# huge or negated, a version that no file has).
KIND_DAMAGES = {
    "part-xml": {
        "machining-beyond-end": sub(rb'(<Origin_Coordinatesystem[^>]*>\s*<Identifer_Data[^>]*/>\s*'
                                    rb'<Reference_Identifer_Data[^>]*/>\s*<ReferencePosition>\s*<X [^>]*Value=")150"',
                                    rb'\g<1>1600"'),
        "machining-before-start": sub(rb'(<Origin_Coordinatesystem[^>]*>\s*<Identifer_Data[^>]*/>\s*'
                                      rb'<Reference_Identifer_Data[^>]*/>\s*<ReferencePosition>\s*<X [^>]*Value=")150"',
                                      rb'\g<1>-20"'),
        "length-with-text": sub(rb'( Length=")1450"', rb'\g<1>14x50"'),
        "cut-angle-nan": sub(rb'XYPlaneStart="90"', b'XYPlaneStart="nan"'),
        "cut-angle-999": sub(rb'XYPlaneStart="90"', b'XYPlaneStart="999"'),
    },
    "bar-xml": {
        "sections-5": segments(5),
        "sections-8": segments(8),
        "sections-103": segments(103),
        "offset-start-negative": sub(rb'OffsetStart="10"', b'OffsetStart="-5000"'),
    },
    "bar-text": {
        "length-with-text": sub(rb"(Stabl\xe4nge\s*:\s*)6000\.0", rb"\g<1>14x50"),
    },
    "part-text": {
        "version-negative": sub(rb"(Bg-Datei-Version: )11\.0", rb"\g<1>-2.00999"),
        "length-with-text": sub(rb"(Profill\xe4nge: )1450\.0", rb"\g<1>14x50"),
        "length-overflow": sub(rb"(Profill\xe4nge: )1450\.0", rb"\g<1>1e400"),
        "cut-angle-nan": sub(rb"(Winkel Ende-Ansicht: )45", rb"\g<1>nan"),
        "cut-angle-999": sub(rb"(Winkel Ende-Ansicht: )45", rb"\g<1>999"),
        "count-word": sub(rb"(Soll-Anzahl: )1", rb"\g<1>eins"),
        "side-angle-with-text": sub(rb"(Bearbeitungsseite:oben:)0", rb"\g<1>0x"),
        "parameter-count-with-text": sub(rb"(Anzahl Macro-Parameter: )1", rb"\g<1>1x"),
        "value-beyond-any-part": sub(rb"(U0 = )150", rb"\g<1>150 * 1000"),
    },
    "system-data": {
        "all-numbers-huge": every_number(lambda n: b"1e308"),
        "all-numbers-negated": every_number(lambda n: n[1:] if n.startswith(b"-") else b"-" + n),
        "version-negative": sub(rb"(Version Variablen-Datei\s*=\s*)2\.00", rb"\g<1>-2.00999"),
        "offset-nan": sub(rb"(OffsetFestanschlagAnfang\s*=\s*)35\.00", rb"\g<1>nan"),
    },
}

# Cases in which the file leaves the job by design: a bar file that has gone
# from the bar directory takes its bar out of the job, said in a warning.
LEAVES_JOB = {"bar-xml/missing", "bar-text/missing"}

SPECIAL_DAMAGES = ["missing", "folder", "fifo", "link-dev-zero", "link-dangling", "link-loop"]
CONTENT = content_damages()
DAMAGES = list(CONTENT) + SPECIAL_DAMAGES


def apply(install, kind, damage):
    """Damages the kind's file in install; False when the damage does not
    apply to this file."""
    path = os.path.join(install, KINDS[kind]["path"])
    make = CONTENT.get(damage) or KIND_DAMAGES.get(kind, {}).get(damage)
    if make is not None:
        with open(path, "rb") as f:
            data = f.read()
        new = make(data, kind)
        if new is None or new == data:
            return False
        with open(path, "wb") as f:
            f.write(new)
        return True
    os.remove(path)
    if damage == "folder":
        os.mkdir(path)
    elif damage == "fifo":
        os.mkfifo(path)
    elif damage == "link-dev-zero":
        os.symlink("/dev/zero", path)
    elif damage == "link-dangling":
        os.symlink(path + ".nowhere", path)
    elif damage == "link-loop":
        os.symlink(os.path.basename(path), path)
    return True


TIME_STAMP = re.compile(rb"[0-9]{2}[.:][0-9]{2}[.:][0-9]{2,4}( [0-9]{2}:[0-9]{2}(:[0-9]{2})?)?")


def program(install):
    path = os.path.join(install, "Machines/KRV_Default/NCFiles/MPF0001")
    try:
        with open(path, "rb") as f:
            return TIME_STAMP.sub(b"<time>", f.read())
    except OSError:
        return None


# No run may take more memory than this: a reader that swallows /dev/zero
# fails with its own error instead of taking the machine's memory.
MEMORY_LIMIT = 3 << 30


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run_host(krvhost, install, timeout):
    """(exit status or None on a time-out, output)."""
    p = subprocess.Popen([krvhost, "generate", "--install", install], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True,
                         preexec_fn=limit_memory)
    try:
        out, _ = p.communicate(timeout=timeout)
        return p.returncode, out.decode("latin-1")
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        out, _ = p.communicate()
        return None, out.decode("latin-1")


def make_base(workdir):
    base = os.path.join(workdir, "base")
    shutil.copytree(os.path.join(ROOT, "examples", "krv"), base, symlinks=True)
    os.makedirs(os.path.join(base, "Database"), exist_ok=True)
    subprocess.run(["bash", os.path.join(ROOT, "examples", "profiledb", "make-profiledb.sh"),
                    os.path.join(base, "Database", "profiles.db")], check=True, stdout=subprocess.DEVNULL)
    return base


def original(kind):
    """The undamaged file of the kind."""
    file_kind = KINDS[kind]
    if file_kind.get("fixture"):
        return os.path.join(HERE, file_kind["fixture"])
    return os.path.join(ROOT, "examples", "krv", file_kind["path"])


def make_fixture_base(krvhost, base, kind, workdir, timeout):
    """(installation, program) of a kind with a fixture: the base with the
    fixture in place of the file it replaces, and the program it makes."""
    file_kind = KINDS[kind]
    kind_base = os.path.join(workdir, "base--" + kind)
    shutil.copytree(base, kind_base, symlinks=True)
    os.remove(os.path.join(kind_base, file_kind["replaces"]))
    shutil.copyfile(original(kind), os.path.join(kind_base, file_kind["path"]))
    # Generating converts the file: the reference runs on a copy.
    reference = kind_base + "--reference"
    shutil.copytree(kind_base, reference, symlinks=True)
    status, out = run_host(krvhost, reference, timeout)
    program_made = program(reference)
    shutil.rmtree(reference, ignore_errors=True)
    if status != 0 or program_made is None:
        raise RuntimeError(f"the installation with {file_kind['fixture']} does not generate its program:\n{out}")
    return kind_base, program_made


def judge(krvhost, base, reference, kind, damage, workdir, timeout, keep):
    """(case, verdict, detail): verdict "pass", "fail" or "n/a"."""
    case = f"{kind}/{damage}"
    install = os.path.join(workdir, case.replace("/", "--"))
    shutil.copytree(base, install, symlinks=True)
    try:
        if not apply(install, kind, damage):
            return case, "n/a", "the damage does not apply to this file"
        status, out = run_host(krvhost, install, timeout)
        name = os.path.basename(KINDS[kind]["path"])
        verdict, detail = outcome(case, status, out, name, program(install) == reference, timeout)
        if verdict == "pass":
            # Every message of the run says what it is about in words.
            found = message_check.problems(out, STRINGS, name)
            if found:
                return case, "fail", "message: " + message_check.describe(found, 3)
        return case, verdict, detail
    finally:
        if keep is None:
            shutil.rmtree(install, ignore_errors=True)


def outcome(case, status, out, name, same_program, timeout):
    """(verdict, detail) of a run on the damaged installation."""
    if status is None:
        return "fail", f"no end within {timeout:g} s"
    if status not in (0, 1):
        return "fail", f"crash: exit status {status}: {last_line(out)}"
    if status == 1:
        if name.lower() in out.lower():
            return "pass", "error names the file"
        return "fail", f"error does not name {name}: {last_line(out)}"
    if same_program:
        return "pass", "same program"
    if case in LEAVES_JOB and any("warning" in l.lower() and name.lower() in l.lower() for l in out.splitlines()):
        return "pass", "warning names the file"
    return "fail", "exit 0 with another program: the damage was taken as data"


def last_line(text):
    lines = [l for l in text.splitlines() if l.strip()]
    errors = [l for l in lines if re.search(r"error|krvhost:|warning|terminate|failed", l, re.I)]
    return (errors or lines or [""])[-1][:200]


def read_expected_failures():
    path = os.path.join(HERE, "expected-to-fail.txt")
    cases = set()
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                cases.add(line)
    return cases


def write_seeds(out_dir):
    """The damaged forms of every kind with a fuzz target, as seeds."""
    for kind, file_kind in KINDS.items():
        target = file_kind.get("fuzz")
        if not target:
            continue
        with open(original(kind), "rb") as f:
            data = f.read()
        os.makedirs(os.path.join(out_dir, target), exist_ok=True)
        for damage, make in CONTENT.items():
            if damage == "huge-line":
                continue  # seeds stay small
            new = make(data, kind)
            if new is None:
                continue
            with open(os.path.join(out_dir, target, f"{kind}--{damage}"), "wb") as f:
                f.write(new)
    return 0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--only", default="*", help="cases KIND/DAMAGE matching this pattern")
    ap.add_argument("-j", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("--timeout", type=float, default=30.0, help="seconds per run")
    ap.add_argument("--keep", default=None, help="keep the damaged installations in this folder")
    ap.add_argument("--list", action="store_true", help="list the cases and stop")
    ap.add_argument("--seeds-out", default=None, help="write damaged files as fuzz seeds and stop")
    args = ap.parse_args(argv)

    if args.seeds_out:
        return write_seeds(args.seeds_out)
    cases = [(k, d) for k in KINDS for d in DAMAGES + list(KIND_DAMAGES.get(k, {}))
             if fnmatch.fnmatch(f"{k}/{d}", args.only)]
    if args.list:
        for k, d in cases:
            print(f"{k}/{d}")
        return 0
    krvhost = os.path.join(args.build, "host", "krvhost")
    if not os.access(krvhost, os.X_OK):
        print(f"run-damage: {krvhost} is not built", file=sys.stderr)
        return 2
    expected = read_expected_failures()
    workdir = args.keep or tempfile.mkdtemp(prefix="krv-damage-")
    os.makedirs(workdir, exist_ok=True)
    try:
        base = make_base(workdir)
        status, out = run_host(krvhost, base, args.timeout)
        reference = program(base)
        if status != 0 or reference is None:
            print("run-damage: the undamaged installation does not generate its program:\n" + out, file=sys.stderr)
            return 1
        shutil.rmtree(os.path.join(base, "Machines/KRV_Default/NCFiles"))
        shutil.copytree(os.path.join(ROOT, "examples", "krv", "Machines/KRV_Default/NCFiles"),
                        os.path.join(base, "Machines/KRV_Default/NCFiles"))
        bases = {}
        for kind in {k for k, _ in cases if KINDS[k].get("fixture")}:
            try:
                bases[kind] = make_fixture_base(krvhost, base, kind, workdir, args.timeout)
            except RuntimeError as e:
                print(f"run-damage: {e}", file=sys.stderr)
                return 1
        results = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
            futures = [pool.submit(judge, krvhost, *bases.get(k, (base, reference)), k, d, workdir, args.timeout,
                                   args.keep)
                       for k, d in cases]
            for fut in futures:
                results.append(fut.result())
    finally:
        if args.keep is None:
            shutil.rmtree(workdir, ignore_errors=True)

    failed, xfailed, fixed, passed, na = [], [], [], 0, 0
    for case, verdict, detail in results:
        if verdict == "n/a":
            na += 1
            continue
        if verdict == "pass":
            passed += 1
            if case in expected:
                fixed.append(case)
            continue
        (xfailed if case in expected else failed).append((case, detail))
    for case, detail in failed:
        print(f"FAIL  {case}: {detail}")
    for case, detail in xfailed:
        print(f"xfail {case}: {detail}")
    for case in fixed:
        print(f"fixed {case}: passes now; remove it from tests/damage/expected-to-fail.txt")
    print(f"damage corpus: {passed} pass, {len(failed)} fail, {len(xfailed)} expected to fail, "
          f"{na} not applicable, of {len(results)} cases")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
