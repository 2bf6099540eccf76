#!/usr/bin/python3
"""Do MusicXML files keep their music through the program? Each file is imported, written as a
Standard MIDI File and exported as MusicXML again; the notes the MIDI file plays (read with
mido) and the notes the exported file holds are compared with the notes of the source, each
read by the reader below, which knows nothing of the program:

  - a note starts where MusicXML's own time puts it (durations in divisions, "backup",
    "forward", a chord note at the onset of the note before it) and a measure is as long as
    the furthest point its notes and forwards reach; one that holds neither (and is no
    "implicit" measure) lasts its time signature, as players read it;
  - it sounds at its written pitch moved by the part's "transpose" in force (chromatic steps
    and octave changes);
  - it lasts its own "duration"; a note a tie ends (a "tie" or "tied" of type "stop") lengthens
    the note of its pitch that ends where it starts, so a tied chain is one note;
  - grace notes, cue notes, rests and unpitched notes are not notes here;
  - for the MIDI file, which plays repeats (a section's "MIDI repeats" is on after an import),
    the measures of the first part play in the order its repeats and endings give: a backward
    repeat goes back to the forward repeat before it (or the start, or the measure after the
    last backward repeat played out), as many times as its "times" or its endings' numbers say
    (twice by default), and an ending plays only in the passes its numbers name; a unison
    of one part (two staves, voices or chord notes striking one pitch at once) is one key,
    struck once and held as long as the longer.

Fretted notes (those whose "technical" names a string and a fret, in a part whose staff details
tune its strings) are compared with the imported document as well: each part's fretted notes
in time order against the notes of its instrument (the course and the fret its pitch stops on
the course's tuning), paired in order; "on string and fret" counts the notes that keep both.

Per file, the notes and measures of the source, and for the MIDI file and for the export: the
notes found at their onset and sounding pitch, and of those, the ones of the same duration
(onsets and durations agree within two ticks of 192 to the quarter); the notes the output holds
that the source does not; for the export, the notes written with the source's spelling, the
measures of the first part that start where the source's do with the source's number, and the
measures of the first part that hold nothing beyond the source's (another reader plays a
measure of rest there, and every note after it late) and the ties of the first part that no
note ends beyond the source's (another reader joins them to a later note). The export's further
staff parts of an instrument that repeat its first staff's notes (a tablature and its notation)
are read once.

usage: mx_compare.py TOOL CORPUS_DIR WORK_DIR [FILE...] [--only midi|export|courses] [--list] [--check]
  --list   print the notes each output misses or times otherwise, after its row
  --check  fail (exit status 1) when an output misses a note, times one otherwise, holds one the
           source does not, spells one otherwise, numbers a measure otherwise, writes an empty
           measure or a tie no note ends, or puts a fretted note on another string or fret
"""

import bisect
import collections
import difflib
import os
import subprocess
import sys
from fractions import Fraction

import mido
import xml.etree.ElementTree as ET

# The file and number reading of the tests' reader; the reading of the music is this script's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tool"))
from mxscore import corpus_files, number, root_of  # noqa: E402

SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
TOLERANCE = Fraction(2, 768)  # two ticks of 192 to the quarter, in whole notes


class Note:
    __slots__ = ("onset", "pitch", "duration", "spelling")

    def __init__(self, onset, pitch, duration, spelling=None):
        self.onset = onset
        self.pitch = pitch
        self.duration = duration
        self.spelling = spelling  # written step, alteration and octave; none in a MIDI file

    def __repr__(self):
        return f"{self.pitch}@{self.onset}+{self.duration}"


def written_pitch(note):
    """The MIDI key of a note's written pitch; none for a rest, an unpitched note and a microtone,
    which no key plays."""
    pitch = note.find("pitch")
    if pitch is None:
        return None
    step = (pitch.findtext("step") or "").strip()
    alter = number(pitch.findtext("alter"), float, 0.0)
    if step not in SEMITONES or alter != int(alter):
        return None
    return (number(pitch.findtext("octave")) + 1) * 12 + SEMITONES[step] + int(alter)


def spelling_of(note):
    pitch = note.find("pitch")
    return ((pitch.findtext("step") or "").strip(), int(number(pitch.findtext("alter"), float, 0.0)),
            number(pitch.findtext("octave")))


def tie_types(note):
    types = {t.get("type") for t in note.findall("tie")}
    types |= {t.get("type") for t in note.iter("tied")}
    return types


def ending_numbers(text, place):
    """The passes an ending's "number" names ("1", "1, 2", "1-3"); its place among the endings
    of its passage (counted from 1) when it names none."""
    passes = set()
    for piece in (text or "").replace(" ", "").split(","):
        first, _, last = piece.partition("-")
        if first.isdigit():
            passes.update(range(int(first), int(last if last.isdigit() else first) + 1))
    return passes or {place}


def repeat_marks(part):
    """Per measure of a part: whether it opens a repeat, how many times a repeat closing at its
    end plays (0 for none), the passes of the ending it belongs to (None for none) and the
    measure that ending starts at."""
    marks = []
    ending = None
    place = 0
    begun = 0
    for index, measure in enumerate(part.findall("measure")):
        opens, times, passes = False, 0, ending
        for barline in measure.findall("barline"):
            repeat = barline.find("repeat")
            if repeat is not None and repeat.get("direction") == "forward":
                opens, place = True, 0
            if repeat is not None and repeat.get("direction") == "backward":
                times = number(repeat.get("times"), int, 0) or 2
            mark = barline.find("ending")
            if mark is not None and mark.get("type") == "start":
                place += 1
                ending = passes = ending_numbers(mark.get("number"), place)
                begun = index
            if mark is not None and mark.get("type") in ("stop", "discontinue"):
                ending = None
        marks.append((opens, times, passes, begun))
    return marks


def play_order(marks):
    """The measures in the order a player plays them. Repeats nest: a backward repeat goes back
    to the latest forward repeat not yet played out."""
    order = []
    passages = [[0, 1]]  # the measure each open passage starts at, and its pass
    resumed = None
    i = 0
    while i < len(marks) and len(order) < 64 * len(marks):
        opens, times, passes, begun = marks[i]
        # An ending belongs to the passage open where it begins (not to one opened inside it).
        owner = next((p for p in reversed(passages) if p[0] < begun), passages[0])
        if passes is not None and owner[1] not in passes:
            i += 1
            continue
        passage = passages[-1]
        if opens and i != resumed:
            passages.append([i, 1])
            passage = passages[-1]
        resumed = None
        order.append(i)
        if times:
            # A passage with endings plays as often as they number; they follow it up to the
            # first measure of no ending after this one.
            k = i + 1
            while k < len(marks) and marks[k][2] is not None:
                k += 1
            numbers = [max(m[2]) for m in marks[passage[0]:k] if m[2] is not None]
            if passage[1] < max([times] + numbers):
                passage[1] += 1
                i = resumed = passage[0]
                continue
            if len(passages) > 1:
                passages.pop()
            else:
                passages[0] = [i + 1, 1]
        i += 1
    return order


def played_notes(path):
    """The notes of every part of a file as a player plays them through its repeats."""
    root = root_of(path)
    parts = root.findall("part") if root.tag == "score-partwise" else []
    if not parts:
        return []
    measures = []
    notes = read_score(path, measures=measures, unisons_once=True)
    order = play_order(repeat_marks(parts[0]))
    if order == list(range(len(measures))):
        return notes
    starts = [start for start, *_ in measures]
    ends = starts[1:] + [max([n.onset + n.duration for n in notes] + [starts[-1]])]
    by_measure = collections.defaultdict(list)
    for note in notes:
        by_measure[max(bisect.bisect_right(starts, note.onset) - 1, 0)].append(note)
    played, at = [], Fraction(0)
    for m in order:
        played += [Note(n.onset - starts[m] + at, n.pitch, n.duration, n.spelling) for n in by_measure[m]]
        at += ends[m] - starts[m]
    return played


def read_part(part, measures=None, frets=None):
    """The sounding notes of a "part" element, tied chains joined: a tie's end lengthens the
    latest note of its pitch while a tie of that pitch is open, up to its own end (so a tie that
    skips a note, or ties an arpeggio into a chord, lets the note ring on). Into `frets` the
    onset, string and fret of each struck note whose "technical" names both."""
    notes = []
    open_ties = collections.Counter()  # pitch -> ties started and not yet ended
    latest = {}  # pitch -> the note of that pitch struck last
    divisions = 1
    transpose = 0
    signature = Fraction(0)
    start = Fraction(0)
    for measure in part.findall("measure"):
        if measures is not None:
            empty = measure.find("note") is None and measure.find("forward") is None
            measures.append((start, measure.get("number"), empty))
        position = furthest = onset = Fraction(0)
        for child in measure:
            if child.tag == "attributes":
                divisions = number(child.findtext("divisions"), Fraction, divisions) or divisions
                beats, beat_type = child.findtext("time/beats"), child.findtext("time/beat-type")
                if beats is not None and beat_type is not None and number(beat_type, int) > 0:
                    signature = Fraction(sum(number(b, int) for b in beats.split("+")), number(beat_type, int))
                moved = child.find("transpose")
                if moved is not None:
                    transpose = number(moved.findtext("chromatic")) + 12 * number(moved.findtext("octave-change"))
            elif child.tag in ("backup", "forward"):
                step = Fraction(number(child.findtext("duration"), Fraction), 4 * divisions)
                position += step if child.tag == "forward" else -step
                position = max(position, Fraction(0))
                furthest = max(furthest, position)
            elif child.tag == "note":
                grace = child.find("grace") is not None
                length = Fraction(number(child.findtext("duration"), Fraction), 4 * divisions)
                if child.find("chord") is None:
                    onset = position
                    if not grace:
                        position += length
                        furthest = max(furthest, position)
                pitch = written_pitch(child)
                if pitch is None or grace or child.find("cue") is not None or length <= 0:
                    continue
                pitch += transpose
                at = start + onset
                ties = tie_types(child)
                before = latest.get(pitch)
                if "stop" in ties and open_ties[pitch] > 0 and before is not None and before.onset < at:
                    before.duration = max(before.duration, at + length - before.onset)
                    open_ties[pitch] -= 1
                else:
                    latest[pitch] = Note(at, pitch, length, spelling_of(child))
                    notes.append(latest[pitch])
                    string = child.findtext("notations/technical/string")
                    fret = child.findtext("notations/technical/fret")
                    if frets is not None and string is not None and fret is not None:
                        frets.append((at, number(string), number(fret)))
                if "start" in ties:
                    open_ties[pitch] += 1
        if measure.find("note") is None and measure.find("forward") is None and measure.get("implicit") != "yes":
            furthest = signature
        start += furthest
    return notes


def struck_once(notes):
    """The notes of one part with each unison (one pitch struck twice at one onset) as one
    note, as long as the longer."""
    kept = {}
    for note in notes:
        other = kept.get((note.onset, note.pitch))
        if other is None:
            kept[(note.onset, note.pitch)] = note
        else:
            other.duration = max(other.duration, note.duration)
    return list(kept.values())


def read_score(path, one_part_per_instrument=False, measures=None, unisons_once=False):
    """The notes of every part of a file, and into `measures` the start and number of each
    measure of the first part. With `one_part_per_instrument` the parts of an
    instrument's further staves that hold the same notes as its first ("P1-1" beside "P1-0", as
    the program's export writes a tablature and its notation) are left out."""
    root = root_of(path)
    if root.tag != "score-partwise":
        return []
    notes = []
    firsts = {}
    for index, part in enumerate(root.findall("part")):
        found = read_part(part, measures if index == 0 else None)
        if unisons_once:
            found = struck_once(found)
        instrument, _, staff = (part.get("id") or "").rpartition("-")
        if one_part_per_instrument and instrument and staff.isdigit():
            shape = sorted((n.onset, n.pitch, n.duration) for n in found)
            if firsts.get(instrument) == shape:
                continue
            firsts.setdefault(instrument, shape)
        notes += found
    return notes


def read_frets(path):
    """Per part that its staff details tune, the (string, fret) of its fretted notes in time
    order (a chord's from its highest string down); nothing for the other parts."""
    root = root_of(path)
    if root.tag != "score-partwise":
        return []
    parts = []
    for part in root.findall("part"):
        found = []
        # A fret means nothing without the part's tuning.
        if part.find("measure/attributes/staff-details/staff-tuning") is not None:
            read_part(part, frets=found)
        parts.append([(s, f) for _, s, f in sorted(found)])
    return parts


def document_frets(path):
    """Per instrument of the document's first section, the (course from 1, fret) of its struck
    notes in time order."""
    section = ET.parse(path).getroot().find("sections/section")
    if section is None:
        return []
    tunings = []
    for definition in section.findall("instruments/instrument"):
        strings = definition.findall(".//tuning/strings/string")
        tunings.append({int(s.get("index")): int(s.get("midi-pitch")) + 23 for s in strings})
    notes = [[] for _ in tunings]
    for number_of_system, system in enumerate(section.findall("systems/system")):
        for line, instrument in enumerate(system.findall("instruments/instrument")):
            if line >= len(tunings):
                break
            for voice in instrument.findall("staff"):
                for event in voice.findall("event"):
                    if event.get("type") != "chord":
                        continue
                    for note in event.findall("notes/note"):
                        course = int(note.get("string"))
                        if (int(note.get("slur")) >> 8) & 0x0F == 8 or course not in tunings[line]:
                            continue
                        notes[line].append((number_of_system, int(event.get("delta")), course + 1,
                                            int(note.get("pitch")) - tunings[line][course]))
    return [[(c, f) for _, _, c, f in sorted(found)] for found in notes]


def compare_frets(source, document):
    """The fretted notes of the source and, of them, those on the same string and fret."""
    fretted = kept = 0
    for index, wanted in enumerate(source):
        fretted += len(wanted)
        if index < len(document) and wanted:
            matcher = difflib.SequenceMatcher(None, wanted, document[index], autojunk=False)
            kept += sum(block.size for block in matcher.get_matching_blocks())
    return {"fretted": fretted, "kept": kept}


def read_midi(path):
    """The notes of a MIDI file, timed in whole notes."""
    midi = mido.MidiFile(path)
    whole = 4 * midi.ticks_per_beat
    notes = []
    for track in midi.tracks:
        now = 0
        sounding = collections.defaultdict(list)
        for message in track:
            now += message.time
            if message.type == "note_on" and message.velocity > 0:
                sounding[(message.channel, message.note)].append(now)
            elif message.type in ("note_off", "note_on"):
                struck = sounding[(message.channel, message.note)]
                if struck:
                    begin = struck.pop(0)
                    notes.append(Note(Fraction(begin, whole), message.note, Fraction(now - begin, whole)))
    return notes


def compare(source, output):
    """How the notes of an output meet the notes of the source: "found" at their onset and
    pitch, of those "lasting" their duration and "spelled" with the source's step, alteration
    and octave (where both give one); "extra" output notes the source does not hold; and the
    source notes "missing" or "timed" otherwise (with the duration they have)."""
    by_pitch = collections.defaultdict(list)
    for note in output:
        by_pitch[note.pitch].append(note)
    for notes in by_pitch.values():
        notes.sort(key=lambda n: n.onset)
    onsets = {pitch: [n.onset for n in notes] for pitch, notes in by_pitch.items()}
    used = set()
    # Equal durations are paired first, so that two notes of a pitch at one onset pair rightly.
    pairs = {}
    for exact in (True, False):
        for index, note in enumerate(source):
            if index in pairs:
                continue
            candidates = by_pitch.get(note.pitch, [])
            at = bisect.bisect_left(onsets.get(note.pitch, []), note.onset - TOLERANCE)
            for k in range(at, len(candidates)):
                other = candidates[k]
                if other.onset > note.onset + TOLERANCE:
                    break
                if id(other) in used:
                    continue
                if exact and abs(other.duration - note.duration) > TOLERANCE:
                    continue
                used.add(id(other))
                pairs[index] = other
                break
    result = {"found": 0, "lasting": 0, "spelled": 0, "extra": len(output) - len(used), "missing": [],
              "timed": [], "respelled": []}
    for index, note in enumerate(source):
        other = pairs.get(index)
        if other is None:
            result["missing"].append(note)
            continue
        result["found"] += 1
        if abs(other.duration - note.duration) <= TOLERANCE:
            result["lasting"] += 1
        else:
            result["timed"].append((note, other.duration))
        if other.spelling is not None and other.spelling == note.spelling:
            result["spelled"] += 1
        elif other.spelling is not None:
            result["respelled"].append((note, other.spelling))
    return result


def numbered(source, output):
    """Measures of the source's first part whose start the output's first part numbers alike."""
    numbers = {start: number for start, number, _ in output}
    return sum(1 for start, number, _ in source if numbers.get(start) == number)


def unended_ties(path):
    """Ties of the first part, pitch by pitch, that notes start and no note ends (another reader
    joins them to a later note of the pitch)."""
    root = root_of(path)
    part = root.find("part") if root.tag == "score-partwise" else None
    if part is None:
        return 0
    starts = collections.Counter()
    stops = collections.Counter()
    for note in part.iter("note"):
        pitch = written_pitch(note)
        types = {t.get("type") for t in note.findall("tie")}
        if pitch is not None:
            starts[pitch] += "start" in types
            stops[pitch] += "stop" in types
    return sum(max(0, starts[p] - stops[p]) for p in starts)


def emptied(source, output):
    """Measures of the output's first part that hold nothing (another reader plays a measure of
    rest there), beyond those of the source's first part."""
    return max(0, sum(1 for m in output if m[2]) - sum(1 for m in source if m[2]))


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300)


def percent(part, whole):
    return f"{100.0 * part / whole:.1f} %" if whole else "-"


COLUMNS = {"midi": ("found", "lasting", "extra"),
           "export": ("found", "lasting", "extra", "spelled", "numbered", "empty", "unended"),
           "courses": ("fretted", "kept")}
TITLES = {"found": "at onset and pitch", "lasting": "full length", "extra": "extra", "spelled": "spelled alike",
          "numbered": "measures numbered alike", "empty": "empty measures",
          "unended": "unended ties", "fretted": "fretted notes", "kept": "on string and fret"}


def main():
    arguments = sys.argv[1:]
    listing = "--list" in arguments
    checking = "--check" in arguments
    only = None
    if "--only" in arguments:
        at = arguments.index("--only")
        only = arguments[at + 1] if at + 1 < len(arguments) else None
        del arguments[at:at + 2]
    arguments = [a for a in arguments if a not in ("--list", "--check")]
    files = corpus_files(arguments)
    if files is None:
        print(__doc__)
        return 2
    tool, corpus, work, names = files
    outputs = [o for o in ("midi", "export", "courses") if only in (None, o)]
    columns = [(o, c) for o in outputs for c in COLUMNS[o]]
    print("| file | notes | measures |" + "".join(f" {o}: {TITLES[c]} |" for o, c in columns))
    print("|---|---|---|" + "---|" * len(columns))
    totals = collections.Counter()
    failed = []
    for name in names:
        path = os.path.join(corpus, name)
        measures = []
        source = read_score(path, measures=measures)
        document = os.path.join(work, name + ".btxml")
        played = played_notes(path)
        heard = f" ({len(played)} played)" if "midi" in outputs and len(played) != len(source) else ""
        row = f"| {name} | {len(source)}{heard} | {len(measures)} |"
        if run(tool, "import", path, document).returncode != 0:
            print(row + " not imported |")
            continue
        totals.update(files=1, notes=len(source), played=len(played), measures=len(measures))
        details = []
        for output in outputs:
            if output == "courses":
                result = compare_frets(read_frets(path), document_frets(document))
                for column in COLUMNS[output]:
                    totals[(output, column)] += result[column]
                    row += f" {result[column]} |"
                if result["kept"] != result["fretted"]:
                    failed.append(f"{name} ({output})")
                continue
            target = os.path.join(work, name + (".mid" if output == "midi" else ".out.xml"))
            command = ("midi", document, target) if output == "midi" else ("export", document, target,
                                                                          "--date", "2000-01-01")
            if run(tool, *command).returncode != 0:
                row += " failed |" * len(COLUMNS[output])
                continue
            written = []
            notes = read_midi(target) if output == "midi" else read_score(target, True, written)
            result = compare(played if output == "midi" else source, notes)
            if output == "export":
                result["numbered"] = numbered(measures, written)
                result["empty"] = emptied(measures, written)
                result["unended"] = max(0, unended_ties(target) - unended_ties(path))
            for column in COLUMNS[output]:
                totals[(output, column)] += result[column]
                row += f" {result[column]} |"
            heard = len(played if output == "midi" else source)
            whole = {"found": heard, "lasting": heard, "extra": 0, "spelled": result["found"],
                     "numbered": len(measures), "empty": 0, "unended": 0}
            if any(result[c] != whole[c] for c in COLUMNS[output]):
                failed.append(f"{name} ({output})")
            if listing:
                details += [f"    {output}: missing {n}" for n in result["missing"]]
                details += [f"    {output}: {n} lasts {d}" for n, d in result["timed"]]
                if output == "export":
                    details += [f"    {output}: {n} {n.spelling} written {s}" for n, s in result["respelled"]]
        print(row)
        for line in details:
            print(line)
    heard = f" ({totals['played']} played)" if "midi" in outputs and totals["played"] != totals["notes"] else ""
    row = f"| {totals['files']} files | {totals['notes']}{heard} | {totals['measures']} |"
    for output, column in columns:
        notes = totals["played" if output == "midi" else "notes"]
        whole = {"numbered": totals["measures"], "kept": totals[("courses", "fretted")]}.get(column, notes)
        share = "" if column in ("extra", "fretted", "empty", "unended") else f" ({percent(totals[(output, column)], whole)})"
        row += f" {totals[(output, column)]}{share} |"
    print(row)
    if checking and failed:
        print("\nkept otherwise: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
