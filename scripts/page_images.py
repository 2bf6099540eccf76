#!/usr/bin/python3
"""Page images of every document of the corpus, to compare two builds of the drawing.

  page_images.py render TOOL OUT [--docs DIR] [--jobs N]
      Every file of the shared corpus (TAB, ABC, Guitar Pro and MusicXML, imported into a
      document once, into --docs, by TOOL's import) and every document of the project (its
      test documents, its TAB files imported, and shipped templates) typeset by TOOL's render command: each page as a
      printed PNG at 150 dpi and as the screen draws it at zoom 200, under OUT/<document>/.
  page_images.py compare A B
      The pages of two renderings side by side: lists every page that differs, or is missing
      from one of them, and fails when there is one.

Run it with a tool built before a change and one built after, sharing --docs, so that both
draw the same imported documents:

  scripts/page_images.py render /tmp/before/build/release/tools/vornel-tool /tmp/pages-before --docs /tmp/docs
  scripts/page_images.py render build/release/tools/vornel-tool /tmp/pages-after --docs /tmp/docs
  scripts/page_images.py compare /tmp/pages-before /tmp/pages-after

A build draws with the fonts it copied at configure time: a checkout made for the build before
needs the project's .cache/bravura (scripts/install-deps.sh, or a copy of the working tree's)
before it is configured, or every glyph it draws differs. With --docs of its own, each build
imports the corpus itself, and the comparison covers what the imports keep as well.
"""

import argparse
import concurrent.futures
import filecmp
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT.parent / "shared" / "corpus"
if not CORPUS.is_dir():
    CORPUS = pathlib.Path("/work/shared/corpus")

IMPORTED = {"tab": ["*.tab"], "abc": ["*.abc"], "guitarpro": ["*.gp3", "*.gp4", "*.gp5"],
            "musicxml": ["*.xml", "*.musicxml", "*.mxl"]}
DOCUMENTS = ["tests/**/*.btxml", "tests/**/*.btb", "tests/**/*.btz", "data/Templates/*.bttx"]
# The pages of one document, each way it is drawn.
RENDERINGS = {"print": ["--dpi", "150"], "screen": ["--screen", "--zoom", "200"]}


def sources(docs):
    """(name, document path, the file it is imported from or None)."""
    found = []
    for folder, patterns in IMPORTED.items():
        for pattern in patterns:
            for path in sorted((CORPUS / folder).glob(pattern)):
                found.append((f"{folder}-{path.name}", docs / f"{folder}-{path.name}.btz", path))
    for path in sorted(ROOT.glob("tests/**/*.tab")):
        name = "project-" + str(path.relative_to(ROOT)).replace("/", "-")
        found.append((name, docs / f"{name}.btz", path))
    for pattern in DOCUMENTS:
        for path in sorted(ROOT.glob(pattern)):
            name = "project-" + str(path.relative_to(ROOT)).replace("/", "-")
            found.append((name, path, None))
    return found


def render_one(tool, out, name, document, imported_from):
    if imported_from is not None and not document.exists():
        done = subprocess.run([tool, "import", str(imported_from), str(document)], capture_output=True)
        if done.returncode != 0 or not document.exists():
            return f"{name}: not imported"
    failures = []
    for way, options in RENDERINGS.items():
        folder = out / name / way
        folder.mkdir(parents=True, exist_ok=True)
        done = subprocess.run([tool, "render", str(document), str(folder / "page.png")] + options,
                              capture_output=True, timeout=600)
        if done.returncode != 0:
            failures.append(f"{name} ({way}): render failed: {done.stderr.decode(errors='replace')[:200]}")
    return "\n".join(failures)


def render(args):
    tool = os.path.abspath(args.tool)
    out = pathlib.Path(args.out)
    docs = pathlib.Path(args.docs)
    docs.mkdir(parents=True, exist_ok=True)
    found = sources(docs)
    problems = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for problem in pool.map(lambda s: render_one(tool, out, *s), found):
            if problem:
                problems.append(problem)
    pages = sum(1 for _ in out.rglob("*.png"))
    print(f"{len(found)} documents, {pages} page images in {out}")
    for problem in problems:
        print(problem)
    return 0


def image_names(a, b):
    """The page images of either run, by their path under it."""
    return sorted({p.relative_to(a) for p in a.rglob("*.png")} | {p.relative_to(b) for p in b.rglob("*.png")})


def compare(args):
    a = pathlib.Path(args.a)
    b = pathlib.Path(args.b)
    names = image_names(a, b)
    differing = []
    for name in names:
        left, right = a / name, b / name
        if not left.exists() or not right.exists():
            differing.append(f"{name}: only in {'the second' if not left.exists() else 'the first'}")
        elif not filecmp.cmp(left, right, shallow=False):
            differing.append(f"{name}: differs")
    for line in differing:
        print(line)
    print(f"{len(names)} page images compared, {len(differing)} differ")
    return 1 if differing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    r = commands.add_parser("render")
    r.add_argument("tool")
    r.add_argument("out")
    r.add_argument("--docs", default="/tmp/page-images-docs")
    r.add_argument("--jobs", type=int, default=4)
    c = commands.add_parser("compare")
    c.add_argument("a")
    c.add_argument("b")
    args = parser.parse_args()
    return render(args) if args.command == "render" else compare(args)


if __name__ == "__main__":
    sys.exit(main())
