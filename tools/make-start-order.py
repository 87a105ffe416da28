#!/usr/bin/env python3
"""Writes cmake/start-order.ld, the linker script that lays the functions a
start runs side by side at the front of the code of krvbase, krvmachine,
the module and krvhost.

A start runs nearly a thousand functions spread over megabytes of code, and
every page it touches is mapped with its neighbours (the kernel maps around
each fault): side by side they take a handful of faults instead of dozens.
The functions come from a callgrind run of "krvhost start" on a copy of the
example installation, with valgrind's demangling off so that the names are
those of the sections (the build compiles each function into a section of
its own). Functions gone or renamed since only leave lines that match
nothing; run this again after larger changes to the start.

    tools/make-start-order.py [--build build/release]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def executed_functions(profile):
    """The functions with cost in the callgrind profile, whatever object it
    puts them in: it names the functions of a build laid out by this
    script, but not always their object."""
    functions = {}
    found = set()
    line_re = re.compile(r"^(c?)fn=\((\d+)\)(?: (.*))?$")
    with open(profile, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = line_re.match(line.rstrip("\n"))
            if not m:
                continue
            called, number, name = m.groups()
            if name:
                functions[number] = name
            if not called:
                found.add(functions[number])
    return found


def defined_functions(path):
    """Address of each function the object defines."""
    out = subprocess.run(["nm", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    addresses = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tTwW":
            addresses.setdefault(parts[2], int(parts[0], 16))
    return addresses


def section_names(function):
    """The input sections that hold a function's code (-ffunction-sections).
    Constructors and destructors are emitted once as the base-object
    variant, which the complete-object name aliases."""
    if function.startswith("_GLOBAL__sub_I_"):
        return [".text.startup." + function]
    if function.endswith(".cold"):
        return []  # the cold parts stay apart
    names = [".text." + function]
    for complete, base in (("C1E", "C2E"), ("C1I", "C2I"), ("D1E", "D2E")):
        if complete in function:
            names.append(".text." + function.replace(complete, base, 1))
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    host = os.path.join(build, "host", "krvhost")
    objects = [os.path.join(build, "libkrvbase.so"), os.path.join(build, "libkrvmachine.so"),
               os.path.join(build, "module", "libkrv.so"), host]
    with tempfile.TemporaryDirectory() as scratch:
        install = os.path.join(scratch, "krv")
        shutil.copytree(os.path.join(ROOT, "examples", "krv"), install)
        profile = os.path.join(scratch, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + profile,
                        host, "start", "--install", install],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        found = executed_functions(profile)
    sections, seen = [], set()
    for obj in objects:
        addresses = defined_functions(obj)
        ran = sorted((f for f in found if f in addresses), key=lambda f: addresses[f])
        if not ran:
            sys.exit("make-start-order: the profile names no function of " + os.path.basename(obj))
        for function in ran:
            for name in section_names(function):
                if name not in seen:
                    seen.add(name)
                    sections.append(name)
    target = os.path.join(ROOT, "cmake", "start-order.ld")
    with open(target + ".tmp", "w", encoding="utf-8") as f:
        f.write("/* The functions that \"krvhost start\" runs, side by side before the rest\n"
                "   of the code (written by tools/make-start-order.py). */\n")
        f.write("SECTIONS\n{\n  .text.start_path : {\n")
        for name in sections:
            f.write("    *(%s)\n" % name)
        f.write("  }\n}\nINSERT BEFORE .text;\n")
    os.replace(target + ".tmp", target)
    print("make-start-order: %d sections in %s" % (len(sections), os.path.relpath(target, ROOT)))


if __name__ == "__main__":
    main()
