#!/usr/bin/python3
"""Key, clef and time changes of MusicXML files counted three ways: in the score, on the page the
program typesets from its import (the drawing log of `vornel-tool render`) and in the MusicXML
the program exports again. Key and clef changes are counted per staff (a piano part's key change
counts on both staves), a change being a key or clef that differs from the one in force on its
staff; time changes per staff of notation (a tablature draws its signature in its letters):

  source   each part's later "key" elements (for every staff of the part, or the one their
           "number" names), later "clef" elements of each staff and later "time" elements that
           differ from the one in force, read with ElementTree
  page     in the log: a clef glyph drawn in the smaller size of a change inside a line, a run
           of key accidentals that follows no clef, and a system's opening clef or key that
           differs from the one that opened the same stave in the system before; the time
           signatures drawn in the music face (two figures one over the other, or the common or
           cut time sign) beyond the one each notation stave opens with
  export   the same as the source, over the parts of the exported file (one part a staff)

The last column gives the pages the log holds.

usage: mx_changes.py TOOL CORPUS_DIR WORK_DIR [FILE...]
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tool"))
from mxscore import corpus_files, number, root_of  # noqa: E402

CLEF_GLYPHS = {chr(c) for c in range(0x21, 0x2A)}
KEY_GLYPHS = {"\u0096", "\u0097", "\u0098"}
LEDGER = "c"


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300)


def time_changes(path):
    """Later "time" elements of each part that differ from the one in force, per staff of
    notation (a tablature's signature is drawn in its letters, not counted on the page)."""
    changes = 0
    root = root_of(path)
    if root is None:
        return 0
    for part in root.iter("part"):
        staves = max([number(a.findtext("staves"), int, 1) for a in part.iter("attributes")] or [1])
        tablature = {number(c.get("number"), int, 1) for c in part.iter("clef") if (c.findtext("sign") or "").strip() == "TAB"}
        notation = max(staves - len(tablature), 0)
        in_force = None
        for time in part.iter("time"):
            shape = (tuple((b.text or "").strip() for b in time.findall("beats")),
                     tuple((b.text or "").strip() for b in time.findall("beat-type")), time.get("symbol"))
            if in_force is not None and shape != in_force:
                changes += notation
            in_force = shape
    return changes


def score_changes(path):
    """(key changes, clef changes) of a MusicXML file, per staff."""
    keys = clefs = 0
    root = root_of(path)
    if root is None:
        return 0, 0
    for part in root.iter("part"):
        staves = 1
        key_in_force = {}
        clef_in_force = {}
        for attributes in part.iter("attributes"):
            staves = max(staves, number(attributes.findtext("staves"), int, 1))
            for key in attributes.findall("key"):
                fifths = number(key.findtext("fifths"), int, 0)
                named = key.get("number")
                for staff in ([int(named)] if named and named.isdigit() else range(1, staves + 1)):
                    if staff in key_in_force and key_in_force[staff] != fifths:
                        keys += 1
                    key_in_force[staff] = fifths
            for clef in attributes.findall("clef"):
                staff = number(clef.get("number"), int, 1)
                shape = ((clef.findtext("sign") or "").strip(), (clef.findtext("line") or "").strip(),
                         (clef.findtext("clef-octave-change") or "0").strip())
                if staff in clef_in_force and clef_in_force[staff] != shape:
                    clefs += 1
                clef_in_force[staff] = shape
    return keys, clefs


TEXT_OUT = re.compile(r'^TextOut (-?\d+) (-?\d+) "(.*)"$')


def decoded(text):
    return re.sub(r"\\u\{([0-9A-Fa-f]+)\}", lambda m: chr(int(m.group(1), 16)), text).replace('\\"', '"')


class DrawnStave:
    """What a drawn stave opens with and the changes drawn inside it, in order."""

    def __init__(self, y, clef):
        self.y = y
        self.clef = clef
        self.key = ""
        self.changes = []  # ("clef", glyph) or ("key", accidentals)

    def closing(self):
        clef, key = self.clef, self.key
        for kind, value in self.changes:
            if kind == "clef":
                clef = value
            else:
                key = value
        return clef, key.replace("\u0098", "")


def clef_size(log):
    """The music font the staves' opening clefs are drawn in: the largest of those clef glyphs
    are drawn in (a change is drawn smaller)."""
    counts = {}
    size = None
    for line in open(log, encoding="utf-8", errors="replace"):
        if line.startswith("SelectFont"):
            height = re.search(r"height=(-?\d+)", line)
            size = (line.split('"')[1], int(height.group(1)) if height else 0)
            continue
        match = TEXT_OUT.match(line.rstrip("\n"))
        if match and size is not None and size[0] == "VornelNotation" and decoded(match.group(3)) in CLEF_GLYPHS:
            counts[size] = counts.get(size, 0) + 1
    return max(counts, key=lambda size: abs(size[1])) if counts else None


def drawn_staves(log):
    """The staves of a render log in drawing order, each with its opening and changes."""
    staves = []
    size = None        # the font selected last: (face, height)
    staff_size = clef_size(log)  # the music font as staves draw their opening clefs
    line_x = None      # x of the opening clefs
    mode = None        # "opening" or "change" while accidentals may follow a clef
    run = None         # the key run being read inside a line
    previous = None    # x of the glyph drawn last, accidentals and ledger lines left out
    for line in open(log, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith("SelectFont"):
            face = line.split('"')[1]
            height = re.search(r"height=(-?\d+)", line)
            size = (face, int(height.group(1)) if height else 0)
            continue
        match = TEXT_OUT.match(line)
        if not match:
            continue
        if size is None or size[0] != "VornelNotation":
            mode = run = None
            continue
        x, y, text = int(match.group(1)), int(match.group(2)), decoded(match.group(3))
        if text in CLEF_GLYPHS:
            previous = x
            run = None
            if size != staff_size:
                if staves:
                    staves[-1].changes.append(("clef", text))
                mode = "change"
                continue
            if line_x is None or x < line_x - 2:
                line_x = x
            mode = "opening" if abs(x - line_x) <= 2 else None
            if mode == "opening":
                # A stave drawn again for its other voice is the same stave.
                if not (staves and staves[-1].y == y and not staves[-1].changes):
                    staves.append(DrawnStave(y, text))
                else:
                    staves[-1].key = ""
            continue
        if text in KEY_GLYPHS and run is None and mode is None and previous is not None and abs(previous - x) <= 2:
            # A note's accidental follows its head (and its ledger lines), drawn right-aligned
            # where the head stands.
            continue
        if text not in KEY_GLYPHS and text != LEDGER:
            previous = x
        if text in KEY_GLYPHS:
            if mode == "opening" and staves:
                staves[-1].key += text
            elif staves:
                if run is None:
                    run = ["key", ""]
                    staves[-1].changes.append(run)
                if text != "\u0098":
                    run[1] += text
            continue
        mode = run = None
    for stave in staves:
        stave.changes = [tuple(c) for c in stave.changes]
    return staves


def page_changes(log, per_system):
    """(key changes, clef changes) drawn: those inside lines, and a system's opening clef or key
    that is not what the same stave of the system before ended with."""
    staves = drawn_staves(log)
    keys = sum(1 for s in staves for kind, _ in s.changes if kind == "key")
    clefs = sum(1 for s in staves for kind, _ in s.changes if kind == "clef")
    if per_system > 0:
        for i in range(per_system, len(staves)):
            clef, key = staves[i - per_system].closing()
            keys += staves[i].key.replace("\u0098", "") != key
            clefs += staves[i].clef != clef
    return keys, clefs


TIME_GLYPHS = {"L", "M"}


def page_times(log, per_system):
    """Time signatures drawn beyond the one each notation stave opens with, and the pages."""
    signatures = 0
    pages = 0
    face = None
    figures = None  # x of the figures drawn last in the music face
    for line in open(log, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith("page "):
            pages += 1
            continue
        if line.startswith("SelectFont"):
            face = line.split('"')[1]
            figures = None
            continue
        match = TEXT_OUT.match(line)
        if not match:
            continue
        text = decoded(match.group(3))
        if face != "VornelNotation":
            figures = None
            continue
        x = int(match.group(1))
        if text in TIME_GLYPHS:
            signatures += 1
            figures = None
        elif text and all(c in "0123456789" for c in text):
            if figures is not None and abs(figures - x) <= 2:
                signatures += 1
                figures = None
            else:
                figures = x
        else:
            figures = None
    return max(signatures - per_system, 0), pages


def staves_of(document):
    root = root_of(document)
    count = 0
    if root is None:
        return 0
    for section in root.iter("section"):
        for instruments in section.iter("instruments"):
            for definition in list(instruments):
                clefs = definition.find("clefs")
                if clefs is not None:
                    count += sum(1 for c in clefs if number(c.get("type"), int, 1) == 0)
            return count
    return count


def main():
    arguments = sys.argv[1:]
    files = corpus_files(arguments)
    if files is None:
        print(__doc__)
        return 2
    tool, corpus, work, names = files
    print("| file | keys: source | page | export | clefs: source | page | export | times: source | page | export | pages |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    totals = [0] * 10
    for name in names:
        path = os.path.join(corpus, name)
        document = os.path.join(work, name + ".btxml")
        log = os.path.join(work, name + ".log")
        exported = os.path.join(work, name + ".out.xml")
        source = score_changes(path)
        source_times = time_changes(path)
        if run(tool, "import", path, document).returncode != 0:
            continue
        page = (0, 0)
        page_time = (0, 0)
        if run(tool, "render", document, log).returncode == 0:
            staves = staves_of(document)
            page = page_changes(log, staves)
            page_time = page_times(log, staves)
        export = (0, 0)
        export_times = 0
        if run(tool, "export", document, exported, "--date", "2000-01-01").returncode == 0:
            export = score_changes(exported)
            export_times = time_changes(exported)
        row = (source[0], page[0], export[0], source[1], page[1], export[1], source_times, page_time[0], export_times,
               page_time[1])
        totals = [t + r for t, r in zip(totals, row)]
        print(f"| {name} | " + " | ".join(str(r) for r in row) + " |")
    print(f"| {len(names)} files | " + " | ".join(str(t) for t in totals) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
