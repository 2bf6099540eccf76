#!/usr/bin/env python3
"""Compiles every source of the fuzz build with clang for its warnings only.

The fuzz preset is the one build made with clang: every area but the window system, the tools
and the fuzz targets, warnings as errors; the check adds the benchmarks' sources (but those of a
window), which CI builds no more. Building it whole takes about as long again as the
sanitizer build. This checks the same sources with the fuzz preset's own flags, for warnings
only (-fsyntax-only: clang gives them all before it generates code) over precompiled headers
(VORNEL_PCH), so that the headers most sources include are read once a library: the same
warnings in a fraction of that time, so that a warning only clang gives fails CI as GCC's do.

    scripts/clang_warnings.py [-j JOBS]

Configures build/clang-check from the fuzz preset when it is new or the presets changed,
precompiles the headers and generates the MusicXML reader's scanner and parser there, then
checks each source once; prints the diagnostics of every source that fails and exits 1 when
one does, and when it finds no source to check (a check of nothing proves nothing).
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "clang-check"
GENERATED = ["src/musicxml/generated/libmxmlparser.cpp", "src/musicxml/generated/libmxmlscanner.cpp"]


def configure():
    ninja = BUILD / "build.ninja"
    presets = ROOT / "CMakePresets.json"
    if not ninja.exists() or ninja.stat().st_mtime <= presets.stat().st_mtime:
        subprocess.run(["cmake", "--preset", "fuzz", "-B", str(BUILD), "-DVORNEL_PCH=ON", "-DVORNEL_WITH_BENCH=ON"], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)
    targets = subprocess.run(["ninja", "-C", str(BUILD), "-t", "targets", "all"], check=True, capture_output=True,
                             text=True).stdout
    headers = [line.split(":")[0] for line in targets.splitlines() if line.split(":")[0].endswith(".pch")]
    subprocess.run(["ninja", "-C", str(BUILD), *GENERATED, *headers], check=True, stdout=subprocess.DEVNULL)


def syntax_only(command):
    """The compile command without its output, for warnings only."""
    args = shlex.split(command)
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c":
            kept.append(arg)
    return kept + ["-fsyntax-only"]


def check(entry):
    done = subprocess.run(syntax_only(entry["command"]), cwd=entry["directory"], capture_output=True, text=True,
                          errors="replace")
    return entry["file"], done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    jobs = parser.parse_args().jobs
    configure()
    entries = {}
    for entry in json.loads((BUILD / "compile_commands.json").read_text()):
        # The fuzz targets share their entry helpers: each source is checked once.
        entries.setdefault(entry["file"], entry)
    if not entries:
        print(f"clang warnings: no source to check in {BUILD / 'compile_commands.json'}", file=sys.stderr)
        return 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, diagnostics in pool.map(check, entries.values()):
            if code != 0:
                failed += 1
                sys.stderr.write(f"{source}:\n{diagnostics}\n")
    print(f"clang warnings: {len(entries)} sources checked, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
