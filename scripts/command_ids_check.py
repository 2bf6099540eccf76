#!/usr/bin/env python3
"""Finds command numbers written outside the command catalogue: ./scripts/command_ids_check.py [REPO [DIR...]]

Every command id has its name in src/platform/commands/Commands.def, and code names commands by
those names (cmd::kZipDocument), so that a button, its icon, its key and its handler can be
found from one another. This reads the catalogue under REPO (default: the repository this script
lies in) and looks through DIR... (default: src, tests and bench). It prints, as FILE:LINE: NUMBER,
each decimal number that stands in code (comments and texts are skipped) outside the catalogue and
is either in the ranges the command ids use (32000-34999 and 57344-59999) or, in a file that names
`cmd::`, the id of one of the catalogue's commands outside those ranges (103 "Zoom", 810 "Add new
page" ...). It fails when there is one, and when it finds no source. Numbers that are not command ids, and the few tests whose
point is the number itself, are listed below with why; an entry that no longer matches fails too.
"""

import os
import re
import sys

# (file under the repository, number): what the number is there.
NOT_COMMANDS = {
    ("src/platform/draw/DeviceBitmap.h", 32768): "the largest bitmap side",
    ("src/image/bitmap/PLFilterQuantize.cpp", 32768): "the histogram's size (15-bit colours)",
    ("src/shell/commands/Metronome.h", 34303): "the metronome's timer",
    ("src/view/core/ViewIds.h", 33162): "the echo timer",
    ("src/view/core/ViewIds.h", 33163): "the tip timer",
    ("src/shell/palettes/PaletteTable.h", 32823): "the ornament glyph offset (command - 32823 = glyph code)",
    ("src/shell/panes/PaneActions.h", 59432): "the sections list control",
    ("src/shell/panes/PaneActions.h", 59433): "the facsimiles list control",
    ("src/shell/panes/PaneActions.h", 59434): "the templates list control",
    ("src/shell/panes/PaneActions.h", 59435): "the instruments list control",
    ("src/view/ui/facsimile/ImageView.cpp", 32000): "the first id of the viewer's own commands",
    ("src/view/ui/facsimile/ImageView.cpp", 34000): "the end of the viewer's own commands",
    ("src/shell/bars/CommandIcons.cpp", 103): "a glyph code",
    ("src/shell/bars/CommandIcons.cpp", 151): "a glyph code, and the line-thickness menu (-151)",
    ("src/shell/bars/CommandIcons.cpp", 154): "a glyph code",
    ("src/shell/bars/RibbonTable.cpp", 151): "the line-thickness menu",
    ("src/shell/palettes/PaletteTable.cpp", 103): "a glyph code",
    ("src/shell/ui/panes/DatabaseBar.cpp", 215): "a colour's green",
    ("src/shell/ui/panes/PropertiesPane.cpp", 216): "a colour's blue",
    ("tests/midi/WaveTest.cpp", 32767): "the largest 16-bit sample",
    ("tests/midi/WaveTest.cpp", 32768): "the smallest 16-bit sample (-32768)",
    ("tests/shell/CommandCatalogueTest.cpp", 57600): "pins the stored id of cmd::kNew",
    ("tests/shell/CommandCatalogueTest.cpp", 33707): "pins the stored id of cmd::kZipDocument and finds it by number",
    ("tests/shell/CommandCatalogueTest.cpp", 32784): "pins the stored id of cmd::kFormatSystem",
    ("tests/shell/CommandCatalogueTest.cpp", 810): "pins the stored id of cmd::kAddNewPage",
    ("tests/shell/CommandCatalogueTest.cpp", 33162): "an id the catalogue must not name (the echo timer)",
    ("tests/shell/CommandsTest.cpp", 34356): "the help menu's id without a page or a name",
    ("tests/shell/PalettesTest.cpp", 33825): "an id between the palettes that no palette has",
    ("tests/shell/PalettesTest.cpp", 134): "a menu item's width",
    ("tests/view/ChordChartTest.cpp", 151): "a window's width",
}

CATALOGUE = "src/platform/commands/"
ENTRY = re.compile(r"^X\((\w+),\s*(\d+),", re.M)
TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/|(?<![\w.])(\d+)(?![\w.])', re.S)
NAMES_A_COMMAND = re.compile(r"\bcmd::")


def in_command_range(number):
    return 32000 <= number <= 34999 or 57344 <= number <= 59999


def catalogue_ids_outside_ranges(repo):
    with open(os.path.join(repo, CATALOGUE, "Commands.def"), encoding="utf-8") as f:
        ids = {int(m.group(2)) for m in ENTRY.finditer(f.read())}
    if not ids:
        sys.exit(f"no commands read from {CATALOGUE}Commands.def")
    return {number for number in ids if not in_command_range(number)}


def code_numbers(text):
    for m in TOKENS.finditer(text):
        if m.group(1) is not None:
            yield int(m.group(1)), text.count("\n", 0, m.start()) + 1


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    dirs = sys.argv[2:] or ["src", "tests", "bench"]
    outside = catalogue_ids_outside_ranges(repo)
    found = []
    used = set()
    scanned = 0
    for top in dirs:
        for folder, _, names in os.walk(os.path.join(repo, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".def")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, repo).replace(os.sep, "/")
                if rel.startswith(CATALOGUE):
                    continue
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                scanned += 1
                names_commands = NAMES_A_COMMAND.search(text) is not None
                for number, line in code_numbers(text):
                    if not (in_command_range(number) or (names_commands and number in outside)):
                        continue
                    if (rel, number) in NOT_COMMANDS:
                        used.add((rel, number))
                        continue
                    found.append(f"{rel}:{line}: {number}")
    if scanned == 0:
        # Folders without sources are misspelled or moved ones: a check of nothing fails.
        print(f"no sources in {' '.join(dirs)} under {repo}", file=sys.stderr)
        return 1
    for line in sorted(found):
        print(line)
    stale = [f"{rel}: {number}" for rel, number in NOT_COMMANDS
             if (rel, number) not in used and any(rel.startswith(top.rstrip("/") + "/") for top in dirs)]
    for line in sorted(stale):
        print(f"{line} is listed as no command but no longer stands there")
    if found:
        print(f"{len(found)} command number(s) outside {CATALOGUE}: name them from Commands.def", file=sys.stderr)
    if stale:
        print(f"{len(stale)} entry(ies) of NOT_COMMANDS match nothing: remove them", file=sys.stderr)
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main())
