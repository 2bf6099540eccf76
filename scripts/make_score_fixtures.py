#!/usr/bin/env python3
"""Writes two MusicXML scores of the kinds whose pages are easy to waste, to compare page
counts with another notation program:

    scripts/make_score_fixtures.py OUT_DIR [--seed 1]

  part.xml     a long part of one staff in short bars (a cello part of a concerto: 2/4 and
               3/4 bars of quarters, eighths and sixteenths, runs of whole-bar rests, a
               few dynamics)
  quartet.xml  four staves of a few lines (a string quartet excerpt: treble, treble, alto and
               bass clefs, 24 bars of 4/4)

The same seed writes the same files.
"""

import argparse
import os
import random

STEPS = ["C", "D", "E", "F", "G", "A", "B"]
TYPES = {1: "16th", 2: "eighth", 4: "quarter", 8: "half", 12: "half", 16: "whole"}


def pitch(index):
    """The note of a diatonic index counted from C0."""
    return STEPS[index % 7], index // 7


def note(rng, duration, low, high, rest=False, whole_bar=False):
    if rest:
        value = "<rest measure=\"yes\"/>" if whole_bar else "<rest/>"
        kind = "" if whole_bar else "<type>%s</type>" % TYPES[duration]
        return "<note>%s<duration>%d</duration><voice>1</voice>%s</note>" % (value, duration, kind)
    step, octave = pitch(rng.randint(low, high))
    dot = "<dot/>" if duration in (3, 6, 12) else ""
    return ("<note><pitch><step>%s</step><octave>%d</octave></pitch><duration>%d</duration><voice>1</voice>"
            "<type>%s</type>%s</note>" % (step, octave, duration, TYPES.get(duration, "quarter"), dot))


def bar_durations(rng, length):
    """Durations in sixteenths that fill a bar of `length` sixteenths."""
    left = length
    out = []
    while left > 0:
        choices = [d for d in (1, 2, 4, 8) if d <= left]
        d = rng.choice(choices)
        if d == 1:
            out.extend([1, 1])  # sixteenths come in pairs
            left -= 2
        else:
            out.append(d)
            left -= d
    return out


def attributes(beats, beat_type, clef, line, key=0, first=True):
    divisions = "<divisions>4</divisions>" if first else ""
    return ("<attributes>%s<key><fifths>%d</fifths></key><time><beats>%d</beats><beat-type>%d</beat-type></time>"
            "<clef><sign>%s</sign><line>%d</line></clef></attributes>" % (divisions, key, beats, beat_type, clef, line))


def header(title, parts):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<score-partwise version="3.1"><work><work-title>%s</work-title></work><part-list>' % title]
    for k, name in enumerate(parts):
        lines.append('<score-part id="P%d"><part-name>%s</part-name></score-part>' % (k + 1, name))
    lines.append("</part-list>")
    return lines


def cello_part(rng, bars):
    lines = header("Concerto, violoncello", ["Violoncello"])
    lines.append('<part id="P1">')
    meter = (2, 4)
    rest_run = 0
    for m in range(1, bars + 1):
        out = ['<measure number="%d">' % m]
        if m == 1 or (m % 32 == 1):
            meter = (3, 4) if meter == (2, 4) and m > 1 else (2, 4)
            out.append(attributes(meter[0], meter[1], "F", 4, key=-1, first=m == 1))
        length = meter[0] * 16 // meter[1]
        if rest_run == 0 and rng.random() < 0.06:
            rest_run = rng.randint(2, 6)
        if rest_run > 0:
            rest_run -= 1
            out.append(note(rng, length, 0, 0, rest=True, whole_bar=True))
        else:
            if rng.random() < 0.08:
                out.append('<direction placement="below"><direction-type><dynamics><%s/></dynamics>'
                           '</direction-type></direction>' % rng.choice(["p", "f", "mf", "pp"]))
            for d in bar_durations(rng, length):
                out.append(note(rng, d, 12, 26))
        out.append("</measure>")
        lines.append("".join(out))
    lines.append("</part></score-partwise>")
    return "\n".join(lines) + "\n"


def quartet(rng, bars):
    parts = [("Violin I", "G", 2, 28, 40), ("Violin II", "G", 2, 25, 35), ("Viola", "C", 3, 21, 30),
             ("Violoncello", "F", 4, 12, 24)]
    lines = header("Quartet, excerpt", [p[0] for p in parts])
    for k, (_, clef, line, low, high) in enumerate(parts):
        lines.append('<part id="P%d">' % (k + 1))
        for m in range(1, bars + 1):
            out = ['<measure number="%d">' % m]
            if m == 1:
                out.append(attributes(4, 4, clef, line, key=2))
            for d in bar_durations(rng, 16):
                out.append(note(rng, d, low, high))
            out.append("</measure>")
            lines.append("".join(out))
        lines.append("</part>")
    lines.append("</score-partwise>")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    with open(os.path.join(args.out, "part.xml"), "w", encoding="utf-8") as out:
        out.write(cello_part(rng, 160))
    with open(os.path.join(args.out, "quartet.xml"), "w", encoding="utf-8") as out:
        out.write(quartet(rng, 24))


if __name__ == "__main__":
    main()
