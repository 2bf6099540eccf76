#!/usr/bin/env python3
"""The collision listing of `vornel-tool render --collisions` over folders of files that
`vornel-tool import` reads, counted by kind.

usage: corpus_collisions.py TOOL FOLDER... [--per-file] [--kind TEXT] [--jobs N]

A kind is the pair of ink kinds of a line ("tab-letter / slur"), with the crossing the listing
names ("(through the letter)"), or what a lone item does ("runs off the paper", "stands ... from
its chord", "meets no note head"). Each file is imported into a temporary document and its
pages checked at the tool's default resolution. --per-file adds each file's count; --kind
prints the lines of the kinds whose name holds TEXT, under their file.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

EXTENSIONS = (".gp3", ".gp4", ".gp5", ".xml", ".musicxml", ".mxl", ".abc", ".tab")

ITEM = re.compile(r'^([a-z][a-z -]*?)(?: "(?:[^"\\]|\\.)*")? \[[-0-9,]+\]')


def kind_of(line):
    """The kind of one listed line."""
    first = ITEM.match(line)
    if not first:
        return line
    a = first.group(1)
    rest = line[first.end():]
    if rest.startswith(" runs off the paper"):
        return a + " runs off the paper"
    if rest.startswith(" stands outside"):
        return a + " outside the lines of its staff"
    if rest.startswith(" meets no note head"):
        return a + " meets no note head"
    if rest.startswith(" stands "):
        return a + " far from its chord"
    if not rest.startswith(" / "):
        return line
    second = ITEM.match(rest[3:])
    if not second:
        return line
    b = second.group(1)
    tail = rest[3 + second.end():].strip()
    pair = " / ".join(sorted((a, b)))
    return pair + (" " + tail if tail else "")


def check(tool, path):
    with tempfile.TemporaryDirectory() as folder:
        doc = os.path.join(folder, "imported.btxml")
        imported = subprocess.run([tool, "import", path, doc], capture_output=True, text=True)
        if imported.returncode != 0 or not os.path.exists(doc):
            return path, None, imported.stderr.strip()
        rendered = subprocess.run([tool, "render", doc, "--collisions"], capture_output=True, text=True)
        if rendered.returncode != 0:
            return path, None, rendered.stderr.strip()
        lines = [l.strip() for l in rendered.stdout.splitlines() if l.startswith("  ")]
        return path, lines, ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--per-file", action="store_true")
    parser.add_argument("--kind", default=None)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    files = []
    for folder in args.folders:
        for root, _, names in os.walk(folder):
            files += [os.path.join(root, n) for n in sorted(names) if n.lower().endswith(EXTENSIONS)]
    kinds = collections.Counter()
    total = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for path, lines, error in pool.map(lambda p: check(args.tool, p), files):
            if lines is None:
                print(f"{path}: not checked: {error}", file=sys.stderr)
                continue
            total += len(lines)
            if args.per_file:
                print(f"{len(lines):5d}  {os.path.basename(path)}")
            shown = False
            for line in lines:
                kind = kind_of(line)
                kinds[kind] += 1
                if args.kind is not None and args.kind in kind:
                    if not shown:
                        print(path)
                        shown = True
                    print("   ", line)
    for kind, count in sorted(kinds.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f"{count:5d}  {kind}")
    print(f"{total:5d}  in all over {len(files)} files")


if __name__ == "__main__":
    main()
