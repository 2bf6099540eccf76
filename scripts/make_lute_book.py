#!/usr/bin/env python3
"""Writes a lute book as TAB text: a collection of pieces of the lengths, meters and bourdons
of printed lute books (pavans and galliards in strains, almains, corants, jigs, fantasias), to
try the page layout of long collections on.

    scripts/make_lute_book.py OUT.tab [--pieces 70] [--seed 1] [--meter-changes] [--source-forms]
                              [--filler N] [--filler-kinds e,B,bb,blank,heading]

The same seed writes the same file. With --meter-changes some pieces change their meter inside
(a strain in triple time, a proportion of a few bars and back): the meter line stands after a
bar line, before the bar line that closes the bar before it, or between two chords.

--source-forms writes the lines as collections written by other programs have them around a
meter change: a bar line carrying a letter ("bb", "bX", "bQ"), the next chord's flag marked
"#" or dotted, that chord on the meter line itself after the sign ("S3c1 cd", "Sc2ha g a"), and
proportions of C with a figure ("Sc3", "SC3-2"). --filler N ends the book's "e" line with N
bare "x" lines, the filler such programs leave after the music.

--filler-kinds writes that filler where collections have it (a comma-separated list; "e" alone
is the default): "e" after the book's "e" line; "B" after a piece's closing "B", the book's
last piece then ending there without an "e"; "bb" after a piece that closes with "bb"; "blank"
after a blank line that follows a piece's last chord, the piece written without its closing
bar line; "heading" under a heading of its own with no music, before the next piece. Each kind
but "e" stands after every tenth piece, the kinds in turn (and "B" after the last), N lines
each time, with a bar line after every fourth (after "e" the lines are bare flags alone). The
pieces themselves are the ones the seed writes without the filler.
"""

import argparse
import random

# A bar's rhythm as the flags of its chords (whole note 64), for each meter.
RHYTHMS = {
    "C": [  # common time, 64 a bar
        ["1", "1"], ["1", "2", "2"], ["2", "2", "2", "2"], ["2", "3", "3", "2", "2"],
        ["3"] * 8, ["1.", "2"], ["2", "3", "3", "3", "3", "2"], ["3", "3", "4", "4", "4", "4", "2", "2"],
        ["2", "4", "4", "4", "4", "3", "3", "2"], ["0"],
    ],
    "S3-2": [  # triple time of minims, 96 a bar
        ["0", "1"], ["1", "1", "1"], ["1.", "2", "1"], ["1", "2", "2", "1"], ["0."],
        ["2", "2", "2", "2", "1"],
    ],
    "S3-4": [  # triple time of crotchets, 48 a bar
        ["1", "2"], ["2", "2", "2"], ["2.", "3", "2"], ["3", "3", "2", "2"], ["1."],
    ],
    "S6-8": [  # jigs, 48 a bar
        ["2", "3", "2", "3"], ["2.", "2."], ["3", "3", "3", "2", "3"], ["3"] * 6,
    ],
    "S3-1": [  # a triple proportion of three halves (flag "0") under a lone "3", 192 a bar
        ["0", "0", "0"], ["0.", "1", "0"], ["0", "1", "1", "0"], ["0", "0", "1", "2", "2"],
    ],
}

KINDS = [
    # name, meter, strains of bars (lower, upper), strains
    ("Pavan", "C", (8, 16), 3),
    ("Galliard", "S3-2", (8, 12), 3),
    ("Almain", "C", (8, 12), 2),
    ("Corant", "S3-4", (12, 20), 2),
    ("Jig", "S6-8", (8, 12), 2),
    ("Fantasia", "C", (40, 110), 1),
    ("Toy", "S3-4", (8, 12), 2),
    ("Prelude", "C", (10, 24), 1),
]
COMPOSERS = ["J. Dowland", "A. Holborne", "D. Bacheler", "F. Cutting", "J. Johnson", "R. Allison", "Anon.",
             "P. Rosseter", "T. Robinson", "J. Danyel"]
LETTERS = "abcdefgh"


def chord(rng, first_of_bar):
    """A chord's letters in the columns of its courses, a bass or bourdon on the bar's first."""
    columns = [" "] * 6
    for course in rng.sample(range(0, 4), rng.choice([1, 1, 2, 2, 3])):
        columns[course] = rng.choice(LETTERS[:5])
    text = "".join(columns)
    if first_of_bar:
        bass = rng.random()
        if bass < 0.25:
            # A bourdon below the staff: the 7th course alone, the 8th to 10th after slashes.
            text += rng.choice(["a", "/a", "//a", "///a", "c", "/c"])
        elif bass < 0.8:
            columns[rng.choice([4, 5])] = rng.choice("acd")
            text = "".join(columns)
    return text.rstrip() or " a"


def bar(rng, meter, previous_flag, rhythm=None):
    lines = []
    for k, flag in enumerate(rhythm or rng.choice(RHYTHMS[meter])):
        # A flag repeated is written "x"; a dot belongs to its own chord and is written again.
        mark = flag if flag != previous_flag or "." in flag else "x"
        previous_flag = flag
        lines.append(mark + chord(rng, k == 0))
    return lines, previous_flag


# The meter a change turns to from each meter, with the line that writes it.
CHANGES = {"C": [("S3-2", "S3"), ("S3-2", "S3-2"), ("S3-4", "S3")], "S3-2": [("C", "C")], "S3-4": [("C", "c")],
           "S6-8": [("C", "C")], "S3-1": [("C", "C")]}
# With --source-forms common time also turns to a proportion of three halves under a lone "3",
# whose bars hold more than the figure counts.
SOURCE_CHANGES = {"C": [("S3-1", "S3")]}


def meter_line(rng, meter):
    """The line that writes a meter: the piece's own form, or a plain sign for it."""
    return {"C": rng.choice(["C", "c", "Sc"]), "S3-2": "S3", "S3-4": "S3-4", "S6-8": "S6-8", "S3-1": "S3"}[meter]


# Triple proportions written as C with its figure, as some sources write them.
C_FIGURES = {"S3-2": "SC3-2", "S3-4": "Sc3"}
# Bar lines that carry a letter after the "b".
MARKED_BARS = ["bb", "bX", "bQ"]


def first_chord_form(rng, first):
    """The first chord after a change as sources write it: a "#" after the flag, or letters on
    the top courses right after the flag ("1aabc")."""
    flag, letters = first[0], first[1:]
    if letters.startswith(".") or flag == "x":
        return first
    if rng.random() < 0.5:
        return flag + "#" + letters
    return flag + "".join(rng.choice("abcd") for _ in range(rng.randint(3, 4)))


def dotted_rhythm(rng, meter):
    """A bar of the meter that opens with a dotted flag, where the meter has one."""
    dotted = [r for r in RHYTHMS[meter] if "." in r[0]]
    return rng.choice(dotted) if dotted else None


def change_at(rng, out, line):
    """Puts a meter line where sources write it: after the bar line just written (most often),
    before it, or (seldom) after the first chord of the next bar, where it still counts for that
    bar's chords."""
    where = rng.random()
    if where < 0.7:
        out.append(line)
    elif where < 0.9:
        out.insert(len(out) - 1, line)
    else:
        return line
    return None


def piece(rng, number, changes=False, forms=False):
    name, meter, (lower, upper), strains = rng.choice(KINDS)
    out = ["", "{%s %d/%s}" % (name, number, rng.choice(COMPOSERS)), "", meter, "b"]
    flag = None
    home = meter
    # A piece that changes: a strain in another meter, or a few bars of a proportion and back.
    changing = changes and rng.random() < 0.5
    for strain in range(strains):
        bars = rng.randint(lower, upper)
        turns = {}
        if changing and (strains == 1 or strain > 0):
            to, line = rng.choice(CHANGES[home] + (SOURCE_CHANGES.get(home, []) if forms else []))
            if forms and to in C_FIGURES and rng.random() < 0.3:
                line = C_FIGURES[to]
            first = rng.randint(1, max(bars - 4, 1)) if strains == 1 else 0
            turns[first] = (to, line)
            if strains == 1 or rng.random() < 0.5:
                turns[min(first + rng.randint(2, 6), bars - 1)] = (home, meter_line(rng, home))
        pending = None
        for k in range(bars):
            changed = None
            if k in turns and turns[k][0] != meter:
                meter = turns[k][0]
                if forms and out[-1] == "b" and rng.random() < 0.5:
                    out[-1] = rng.choice(MARKED_BARS)
                pending = change_at(rng, out, turns[k][1])
                changed = turns[k][1] if pending is None and out[-1] == turns[k][1] else None
            rhythm = dotted_rhythm(rng, meter) if forms and changed and rng.random() < 0.3 else None
            lines, flag = bar(rng, meter, flag, rhythm)
            if changed is not None:
                lines[0] = first_chord_form(rng, lines[0])
                # The chord on the meter line itself, after the sign (and a letter of a variant).
                if rng.random() < 0.3 and lines[0][0] != "x":
                    joint = "c" if changed[-1].isdigit() else ""
                    out[-1] = changed + joint + lines.pop(0)
            if pending is not None:
                lines.insert(1, pending)
                pending = None
            out.extend(lines)
            out.append("b")
        if strain + 1 < strains:
            out[-1] = "bb"
            if meter != home:
                meter = home
                out.append(meter_line(rng, home))
            elif forms and rng.random() < 0.5:
                # Sources restate the sign at a strain's start.
                out.append(meter_line(rng, home))
    out[-1] = "B"
    return out


FILLER_KINDS = ["e", "B", "bb", "blank", "heading"]


def filler_lines(n):
    """N bare flags, a bar line after every fourth."""
    out = []
    for k in range(n):
        out.append("x")
        if k % 4 == 3:
            out.append("b")
    return out


def with_filler(out, kind, n, number):
    """A piece's lines (ending with its closing "B") followed by filler of the kind."""
    if kind == "bb":
        return out[:-1] + ["bb"] + filler_lines(n)
    if kind == "blank":
        return out[:-1] + [""] + filler_lines(n)
    if kind == "heading":
        return out + ["", "{Blank staves %d}" % number, "b"] + filler_lines(n)
    return out + filler_lines(n)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--pieces", type=int, default=70)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--meter-changes", action="store_true")
    parser.add_argument("--source-forms", action="store_true")
    parser.add_argument("--filler", type=int, default=0)
    parser.add_argument("--filler-kinds", default="e")
    args = parser.parse_args()
    kinds = [k for k in args.filler_kinds.split(",") if k]
    unknown = set(kinds) - set(FILLER_KINDS)
    if unknown:
        parser.error("unknown filler kinds: " + ", ".join(sorted(unknown)))
    rng = random.Random(args.seed)
    lines = ["-b", "-f"]
    placed = 0
    for number in range(1, args.pieces + 1):
        out = piece(rng, number, args.meter_changes, args.source_forms)
        inside = [k for k in kinds if k != "e"]
        last = number == args.pieces
        if args.filler > 0 and inside and (number % 10 == 0 or (last and "B" in kinds)):
            # The kinds in turn.
            kind = "B" if last and "B" in kinds else inside[placed % len(inside)]
            placed += 1
            out = with_filler(out, kind, args.filler, number)
        lines.extend(out)
    if "e" in kinds or "B" not in kinds:
        lines.append("e")
        if "e" in kinds:
            lines.extend(["x"] * args.filler)
    with open(args.out, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
