#!/usr/bin/python3
"""Does every name the architecture guide shows in backticks still exist? A name resolves when
each identifier in it (four characters or more) stands in a source, test, tool, benchmark,
script or data file of the tree, or names one of its files or folders (in a name with "*",
each identifier stands inside one). Prints the names that do
not resolve and exits 1 when there is any.

usage: guide_names.py ROOT
"""

import os
import re
import sys

TREES = ("src", "tests", "tools", "bench", "scripts", "fuzz", "app", "data", "cmake", ".ci")
TOP_FILES = ("CMakeLists.txt", "CMakePresets.json", "run.sh", "test.sh")
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]{3,}")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = sys.argv[1]
    words = set()
    for tree in TREES:
        for folder, subfolders, files in os.walk(os.path.join(root, tree)):
            words.update(IDENTIFIER.findall(os.path.basename(folder)))
            for name in files:
                words.update(IDENTIFIER.findall(name))
                try:
                    with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as text:
                        words.update(IDENTIFIER.findall(text.read()))
                except OSError:
                    pass
    for name in TOP_FILES:
        try:
            with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as text:
                words.update(IDENTIFIER.findall(text.read()))
        except OSError:
            pass
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as guide:
        shown = set(re.findall(r"`([^`\n]+)`", guide.read()))
    # A pattern ("Scoped*", "view/commands/*ToolCommands.cpp") resolves by a part of a word.
    joined = "\n".join(sorted(words))

    def resolves(name):
        if "*" in name:
            return all(part in joined for part in IDENTIFIER.findall(name))
        return all(part in words for part in IDENTIFIER.findall(name))

    missing = sorted(name for name in shown if not resolves(name))
    for name in missing:
        print(f"docs/architecture.md names `{name}`, which the tree does not hold")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
