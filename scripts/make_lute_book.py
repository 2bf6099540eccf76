#!/usr/bin/env python3
"""Writes a lute book as TAB text: a collection of pieces of the lengths, meters and bourdons
of printed lute books (pavans and galliards in strains, almains, corants, jigs, fantasias), to
try the page layout of long collections on.

    scripts/make_lute_book.py OUT.tab [--pieces 70] [--seed 1] [--meter-changes]

The same seed writes the same file. With --meter-changes some pieces change their meter inside
(a strain in triple time, a proportion of a few bars and back): the meter line stands after a
bar line, before the bar line that closes the bar before it, or between two chords.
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


def bar(rng, meter, previous_flag):
    lines = []
    for k, flag in enumerate(rng.choice(RHYTHMS[meter])):
        # A flag repeated is written "x"; a dot belongs to its own chord and is written again.
        mark = flag if flag != previous_flag or "." in flag else "x"
        previous_flag = flag
        lines.append(mark + chord(rng, k == 0))
    return lines, previous_flag


# The meter a change turns to from each meter, with the line that writes it.
CHANGES = {"C": [("S3-2", "S3"), ("S3-2", "S3-2"), ("S3-4", "S3")], "S3-2": [("C", "C")], "S3-4": [("C", "c")],
           "S6-8": [("C", "C")]}


def meter_line(rng, meter):
    """The line that writes a meter: the piece's own form, or a plain sign for it."""
    return {"C": rng.choice(["C", "c", "Sc"]), "S3-2": "S3", "S3-4": "S3-4", "S6-8": "S6-8"}[meter]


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


def piece(rng, number, changes=False):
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
            to, line = rng.choice(CHANGES[home])
            first = rng.randint(1, max(bars - 4, 1)) if strains == 1 else 0
            turns[first] = (to, line)
            if strains == 1 or rng.random() < 0.5:
                turns[min(first + rng.randint(2, 6), bars - 1)] = (home, meter_line(rng, home))
        pending = None
        for k in range(bars):
            if k in turns and turns[k][0] != meter:
                meter = turns[k][0]
                pending = change_at(rng, out, turns[k][1])
            lines, flag = bar(rng, meter, flag)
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
    out[-1] = "B"
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--pieces", type=int, default=70)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--meter-changes", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = ["-b", "-f"]
    for number in range(1, args.pieces + 1):
        lines.extend(piece(rng, number, args.meter_changes))
    lines.append("e")
    with open(args.out, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
