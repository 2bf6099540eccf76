#!/usr/bin/python3
"""Do ABC tunes play as an independent ABC player plays them? Each tune of each file (the file's
header with the tune, as a file of its own) is played by abc2midi (Debian's abcmidi, with chord
symbols, grace notes, fermatas and drum patterns left out, which the import does not play either) and imported
by the program (`vornel-tool import`), whose section is written as a MIDI file (`vornel-tool
midi`). The notes of both are compared as midi_compare.py compares them, by onset (in quarter
notes) and pitch, within a thirty-second of a quarter: the player strikes the notes of a chord a
few ticks apart. Tunes written in tablature (a tablature clef in a "K:"
or "V:" field) are left out: the player cannot read them.

Per tune: the player's notes, those the program plays at their onset and pitch, the notes the
program plays that the player does not, and "all" when every note is found and none is extra.

usage: abc_compare.py TOOL CORPUS_DIR WORK_DIR [FILE...] [--list]
  --list  print the notes the program misses or adds, after the tune's row
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import midi_compare  # noqa: E402
from midi_compare import compare, read_midi, run  # noqa: E402
from fractions import Fraction  # noqa: E402

midi_compare.TOLERANCE = Fraction(1, 32)

TAB_CLEF = re.compile(r"^(K:|V:|\[K:|\[V:).*tab\b", re.IGNORECASE | re.MULTILINE)


def tunes_of(text):
    """The file's header and each tune's text (from its "X:" line to the next)."""
    lines = text.splitlines()
    starts = [i for i, line in enumerate(lines) if line.startswith("X:")]
    if not starts:
        return "", []
    header = "\n".join(lines[:starts[0]])
    tunes = []
    for k, start in enumerate(starts):
        end = starts[k + 1] if k + 1 < len(starts) else len(lines)
        tunes.append("\n".join(lines[start:end]))
    return header, tunes


def main():
    arguments = sys.argv[1:]
    listing = "--list" in arguments
    arguments = [a for a in arguments if not a.startswith("--")]
    if len(arguments) < 3:
        print(__doc__)
        return 2
    tool, corpus, work = arguments[:3]
    names = arguments[3:] or sorted(n for n in os.listdir(corpus) if n.lower().endswith(".abc"))
    os.makedirs(work, exist_ok=True)
    rows = []
    whole = tunes = 0
    for name in names:
        with open(os.path.join(corpus, name), encoding="latin-1") as f:
            header, texts = tunes_of(f.read())
        for number, tune in enumerate(texts, 1):
            if TAB_CLEF.search(header + "\n" + tune):
                continue
            stem = f"{os.path.splitext(name)[0]}-{number}"
            abc = os.path.join(work, stem + ".abc")
            played = os.path.join(work, stem + ".player.mid")
            document = os.path.join(work, stem + ".btxml")
            written = os.path.join(work, stem + ".mid")
            for stale in (played, document, written):
                if os.path.exists(stale):
                    os.remove(stale)
            # The player's drum patterns ("%%MIDI drum ...") are no notes of the tune: their lines
            # are left out of the file both read (the import takes them as comments).
            text = "\n".join(line for line in (header + "\n" + tune).splitlines()
                             if not line.startswith("%%MIDI drum"))
            with open(abc, "w", encoding="latin-1") as f:
                f.write(text + "\n")
            run("abc2midi", abc, "-NGUI", "-NGRA", "-NFER", "-quiet", "-o", played)
            if not os.path.exists(played):
                continue
            source = read_midi(played)[0]
            if not source:
                continue
            tunes += 1
            if run(tool, "import", abc, document).returncode != 0 or run(tool, "midi", document, written).returncode != 0:
                rows.append((stem, len(source), 0, 0, "not imported", []))
                continue
            output = read_midi(written)[0]
            pairs, extra = compare(source, output)
            found = sum(1 for _, o in pairs if o is not None)
            ok = found == len(source) and not extra
            whole += ok
            lines = [f"    missing {s}" for s, o in pairs if o is None] + [f"    extra   {o}" for o in extra]
            rows.append((stem, len(source), found, len(extra), "all" if ok else "", lines))
    print(f"{'tune':30} {'notes':>6} {'found':>6} {'extra':>6}")
    for stem, notes, found, extra, note, lines in rows:
        print(f"{stem:30} {notes:6} {found:6} {extra:6}  {note}")
        if listing:
            for line in lines[:20]:
                print(line)
            if len(lines) > 20:
                print(f"    ... {len(lines) - 20} more")
    print(f"tunes played whole: {whole} of {tunes}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
