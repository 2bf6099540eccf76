#!/usr/bin/python3
"""Do MIDI files keep their music through the program? Each file is imported into a document
(`vornel-tool midi-import`) and that document written as a Standard MIDI File again
(`vornel-tool midi`); the notes of the written file are compared with the notes of the source,
both read with mido:

  - a note starts at its note-on and lasts to the first note-off (or note-on of velocity 0) of
    its channel and key after it; a note-on that nothing ends has no duration and is compared by
    onset and pitch only;
  - times are in quarter notes (ticks over the file's division);
  - a note's sound is "drum" on the percussion channel (10), else the program in force on its
    channel when it starts (0 when none was given).

Per file: the notes of the source; of those, the ones found at their onset and pitch in the
output (onsets agree within two ticks of 192 to the quarter), the ones found that last their
duration, the ones found that last what a line of tablature can hold of it ("held": a chord
lasts until the next chord of its line, so a note held past that ends there; a track's notes
and its notes on the percussion channel are two lines), and the ones
found that keep their sound (a drum stays a drum, a program stays its
program); the notes the output holds that the source does not; whether the tempo changes (in
beats per minute) and the time-signature changes of the source are found at their times in the
output. A file that the import refuses (no note, not a MIDI file) or that mido cannot read is
named with the reason.

usage: midi_compare.py TOOL CORPUS_DIR WORK_DIR [FILE...] [--list] [--markdown]
  --list      print the notes the output misses, holds otherwise or sounds otherwise, after its row
  --markdown  the table as Markdown
"""

import bisect
import collections
import os
import subprocess
import sys
from fractions import Fraction

import mido

TOLERANCE = Fraction(2, 192)  # two ticks of 192 to the quarter, in quarter notes
PERCUSSION = 9


class Note:
    __slots__ = ("onset", "pitch", "duration", "sound", "line")

    def __init__(self, onset, pitch, duration, sound, line=None):
        self.onset = onset
        self.pitch = pitch
        self.duration = duration
        self.sound = sound
        self.line = line  # the track, and whether on the percussion channel: a line of tablature

    def __repr__(self):
        length = "?" if self.duration is None else str(self.duration)
        return f"{self.pitch}@{self.onset}+{length}[{self.sound}]"


def read_midi(path):
    """The notes of a MIDI file, with its tempo changes and time-signature changes, timed in
    quarter notes."""
    midi = mido.MidiFile(path)
    division = midi.ticks_per_beat or 96
    notes, tempi, meters = [], {}, {}
    # Programs are per channel across tracks: read every track's messages in time order.
    messages = []
    for number, track in enumerate(midi.tracks):
        now = 0
        for order, message in enumerate(track):
            now += message.time
            messages.append((now, number, order, message))
    messages.sort(key=lambda m: (m[0], m[1], m[2]))
    programs = [0] * 16
    sounding = collections.defaultdict(list)
    for now, number, _, message in messages:
        at = Fraction(now, division)
        if message.type == "set_tempo":
            tempi[at] = round(mido.tempo2bpm(message.tempo))
        elif message.type == "time_signature":
            meters[at] = (message.numerator, message.denominator)
        elif message.type == "program_change":
            programs[message.channel] = message.program
        elif message.type == "note_on" and message.velocity > 0:
            sound = "drum" if message.channel == PERCUSSION else f"p{programs[message.channel]}"
            note = Note(at, message.note, None, sound, (number, message.channel == PERCUSSION))
            sounding[(message.channel, message.note)].append(note)
            notes.append(note)
        elif message.type in ("note_off", "note_on"):
            struck = sounding[(message.channel, message.note)]
            if struck:
                note = struck.pop(0)
                note.duration = at - note.onset
    return notes, tempi, meters


def held_lengths(source):
    """What of each source note a line of tablature can hold: a chord lasts until the next chord
    of its line, so a note held past that is cut there. None for a note of no duration."""
    onsets = collections.defaultdict(set)
    for note in source:
        onsets[note.line].add(note.onset)
    ordered = {line: sorted(times) for line, times in onsets.items()}
    held = {}
    for note in source:
        if note.duration is None:
            continue
        times = ordered[note.line]
        later = times[bisect.bisect_right(times, note.onset):][:1]
        held[id(note)] = min([note.onset + note.duration] + later) - note.onset
    return held


def compare(source, output):
    """How the source's notes meet the output's: each source note paired with the nearest
    unpaired output note of its pitch within the tolerance. Returns the pairs (source, output or
    None) and the output notes left unpaired."""
    by_pitch = collections.defaultdict(list)
    for note in output:
        by_pitch[note.pitch].append(note)
    used = set()
    pairs = []
    for note in sorted(source, key=lambda n: (n.onset, n.pitch)):
        best = None
        for candidate in by_pitch.get(note.pitch, []):
            if id(candidate) in used or abs(candidate.onset - note.onset) > TOLERANCE:
                continue
            if best is None or abs(candidate.onset - note.onset) < abs(best.onset - note.onset):
                best = candidate
        if best is not None:
            used.add(id(best))
        pairs.append((note, best))
    extra = [n for n in output if id(n) not in used]
    return pairs, extra


def changes_kept(source, output):
    """The source's changes (after the first, which the section's own values hold) found at
    their times in the output, as "kept/all"."""
    times = sorted(source)
    if not times:
        return "-"
    kept = sum(1 for t in times if any(abs(t - u) <= TOLERANCE and output[u] == source[t] for u in output))
    return f"{kept}/{len(times)}"


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300)


def percent(part, whole):
    return "-" if whole == 0 else f"{100.0 * part / whole:.1f}"


def main():
    arguments = sys.argv[1:]
    listing = "--list" in arguments
    markdown = "--markdown" in arguments
    arguments = [a for a in arguments if not a.startswith("--")]
    if len(arguments) < 3:
        print(__doc__)
        return 2
    tool, corpus, work = arguments[:3]
    names = arguments[3:] or sorted(n for n in os.listdir(corpus) if n.lower().endswith((".mid", ".midi", ".kar")))
    os.makedirs(work, exist_ok=True)
    header = ["file", "notes", "found %", "lasting %", "held %", "sound %", "extra", "tempi", "meters", "note"]
    rows = []
    totals = collections.Counter()
    for name in names:
        path = os.path.join(corpus, name)
        stem = os.path.splitext(name)[0]
        document = os.path.join(work, stem + ".btxml")
        written = os.path.join(work, stem + ".mid")
        for stale in (document, written):
            if os.path.exists(stale):
                os.remove(stale)
        try:
            source, tempi, meters = read_midi(path)
        except Exception as error:  # noqa: BLE001 - any reading fault of mido names the file
            rows.append([name, "-", "-", "-", "-", "-", "-", "-", "-", f"mido: {str(error)[:40]}"])
            continue
        imported = run(tool, "midi-import", path, document)
        if imported.returncode != 0 or not os.path.exists(document):
            reason = (imported.stderr or imported.stdout).strip().splitlines()
            rows.append([name, str(len(source)), "-", "-", "-", "-", "-", "-", "-",
                         "not imported: " + (reason[-1].split(": ")[-1][:50] if reason else "?")])
            continue
        exported = run(tool, "midi", document, written)
        if exported.returncode != 0 or not os.path.exists(written):
            rows.append([name, str(len(source)), "-", "-", "-", "-", "-", "-", "-", "not written"])
            continue
        output, output_tempi, output_meters = read_midi(written)
        pairs, extra = compare(source, output)
        found = [(s, o) for s, o in pairs if o is not None]
        timed = [(s, o) for s, o in found if s.duration is not None]
        lasting = [(s, o) for s, o in timed if o.duration is not None and abs(s.duration - o.duration) <= TOLERANCE]
        held = held_lengths(source)
        holding = [(s, o) for s, o in timed if o.duration is not None and abs(held[id(s)] - o.duration) <= TOLERANCE]
        sounding = [(s, o) for s, o in found if s.sound == o.sound]
        totals.update(notes=len(source), found=len(found), timed=len(timed), lasting=len(lasting),
                      holding=len(holding), sounding=len(sounding), extra=len(extra))
        rows.append([name, str(len(source)), percent(len(found), len(source)), percent(len(lasting), len(timed)),
                     percent(len(holding), len(timed)), percent(len(sounding), len(found)), str(len(extra)),
                     changes_kept(tempi, output_tempi), changes_kept(meters, output_meters), ""])
        if listing:
            lines = []
            for s, o in pairs:
                if o is None:
                    lines.append(f"    missing {s}")
                elif s.duration is not None and (o.duration is None or abs(held[id(s)] - o.duration) > TOLERANCE):
                    lines.append(f"    held    {s} -> {o} (holds {held[id(s)]})")
                elif s.sound != o.sound:
                    lines.append(f"    sound   {s} -> {o}")
            lines += [f"    extra   {o}" for o in extra]
            rows[-1].append(lines)
    rows.append(["total", str(totals["notes"]), percent(totals["found"], totals["notes"]),
                 percent(totals["lasting"], totals["timed"]), percent(totals["holding"], totals["timed"]),
                 percent(totals["sounding"], totals["found"]), str(totals["extra"]), "", "", ""])
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    if markdown:
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("---" for _ in header) + "|")
    for row in [header] + rows:
        if markdown:
            if row is not header:
                print("| " + " | ".join(row[:len(header)]) + " |")
        else:
            print("  ".join(cell.ljust(w) for cell, w in zip(row[:len(header)], widths)).rstrip())
        if len(row) > len(header):
            for line in row[len(header)][:40]:
                print(line)
            if len(row[len(header)]) > 40:
                print(f"    ... {len(row[len(header)]) - 40} more")
    return 0


if __name__ == "__main__":
    sys.exit(main())
