#!/usr/bin/env python3
"""Finds command numbers written outside the command catalogue: ./scripts/command_ids_check.py [SRC_DIR]

Every command id has its name in src/platform/commands/Commands.def, and code names commands by
those names (cmd::kZipDocument), so that a button, its icon, its key and its handler can be
found from one another. This prints each decimal number in the ranges the command ids use
(32000-34999 and 57344-59999) that stands in code (comments and texts are skipped) outside the
catalogue, as FILE:LINE: NUMBER, and fails when there is one. Numbers of those ranges that are
not command ids are listed below with what they are.
"""

import os
import re
import sys

# (file under src, number): what the number is there.
NOT_COMMANDS = {
    ("platform/draw/DeviceBitmap.h", 32768): "the largest bitmap side",
    ("image/bitmap/PLFilterQuantize.cpp", 32768): "the histogram's size (15-bit colours)",
    ("platform/rtf/RtfReader.cpp", 31680): "the largest indent in twips",
    ("shell/commands/Metronome.h", 34303): "the metronome's timer",
    ("view/core/ViewIds.h", 33162): "the echo timer",
    ("view/core/ViewIds.h", 33163): "the tip timer",
    ("shell/palettes/PaletteTable.h", 32823): "the ornament glyph offset (command - 32823 = glyph code)",
    ("shell/panes/PaneActions.h", 59432): "the sections list control",
    ("shell/panes/PaneActions.h", 59433): "the facsimiles list control",
    ("shell/panes/PaneActions.h", 59434): "the templates list control",
    ("shell/panes/PaneActions.h", 59435): "the instruments list control",
    ("view/ui/facsimile/ImageView.cpp", 32000): "the first id of the viewer's own commands",
    ("view/ui/facsimile/ImageView.cpp", 34000): "the end of the viewer's own commands",
}

TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/|(?<![\w.])(\d+)(?![\w.])', re.S)
CATALOGUE = "platform/commands/"


def in_command_range(number):
    return 32000 <= number <= 34999 or 57344 <= number <= 59999


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    found = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".def")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel.startswith(CATALOGUE):
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in TOKENS.finditer(text):
                if m.group(1) is None:
                    continue
                number = int(m.group(1))
                if in_command_range(number) and (rel, number) not in NOT_COMMANDS:
                    found.append(f"{rel}:{text.count(chr(10), 0, m.start()) + 1}: {number}")
    for line in sorted(found):
        print(line)
    if found:
        print(f"{len(found)} command number(s) outside src/{CATALOGUE}: name them from Commands.def", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
