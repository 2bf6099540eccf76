#!/usr/bin/python3
"""The PDFs of every document of the corpus, checked by four readers, to compare two builds.

  pdf_checks.py render TOOL OUT [--docs DIR] [--jobs N] [--document DOC ...]
      Every document page_images.py draws (the shared corpus imported into --docs once, the
      project's documents) and each --document, written by TOOL's render command as
      OUT/<document>.pdf (SOURCE_DATE_EPOCH fixed, so that two runs date their files alike),
      then checked: qpdf --check, mutool drawing every page, Ghostscript interpreting every
      page, pdffonts (every font embedded); each page rasterised at 150 dpi by pdftoppm into
      OUT/<document>/. Lists every file a reader warns about, and the pages written a second.
  pdf_checks.py compare A B
      The page images of two runs pixel by pixel over the part both have (a page box changed
      by a fraction of a point can change an image by a row): lists the pages whose pixels
      differ, with the share that differs, the pages missing from one run, and the PDFs' sizes.

Needs qpdf, mupdf-tools, ghostscript and poppler-utils (Debian), and Pillow for "compare".
"""

import argparse
import concurrent.futures
import os
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_images  # noqa: E402

DATE = "1767268800"


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, timeout=900, **kwargs)


def warnings_of(pdf):
    """What each reader says of the file beyond success."""
    said = []
    qpdf = run(["qpdf", "--check", str(pdf)])
    if qpdf.returncode != 0 or b"WARNING" in qpdf.stdout + qpdf.stderr:
        said.append("qpdf: " + (qpdf.stdout + qpdf.stderr).decode(errors="replace")[-300:])
    mutool = run(["mutool", "draw", "-q", "-r", "36", "-F", "pnm", "-o", "/dev/null", str(pdf)])
    # Debian's build says this of itself, whatever the file.
    words = mutool.stderr.decode(errors="replace").replace("warning: ICC support is not available", "").strip()
    if mutool.returncode != 0 or words:
        said.append("mutool: " + words[:300])
    gs = run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", str(pdf)])
    if gs.returncode != 0 or gs.stdout.strip() or gs.stderr.strip():
        said.append("gs: " + (gs.stdout + gs.stderr).decode(errors="replace")[:300])
    fonts = run(["pdffonts", str(pdf)])
    lines = fonts.stdout.decode(errors="replace").splitlines()
    if fonts.returncode != 0 or fonts.stderr.strip():
        said.append("pdffonts: " + fonts.stderr.decode(errors="replace")[:300])
    for line in lines[2:]:
        columns = line.split()
        # name, type, encoding, then emb, sub, uni, object, generation
        if len(columns) < 5 or columns[-5] != "yes":
            said.append("pdffonts: not embedded: " + line)
    return said


def render_one(tool, out, name, document, imported_from):
    if imported_from is not None and not document.exists():
        done = run([tool, "import", str(imported_from), str(document)])
        if done.returncode != 0 or not document.exists():
            return name, 0, 0.0, [f"not imported: {done.stderr.decode(errors='replace')[:200]}"]
    pdf = out / f"{name}.pdf"
    environment = dict(os.environ, SOURCE_DATE_EPOCH=DATE)
    start = time.monotonic()
    done = run([tool, "render", str(document), str(pdf)], env=environment)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        return name, 0, seconds, [f"render failed: {done.stderr.decode(errors='replace')[:200]}"]
    said = warnings_of(pdf)
    folder = out / name
    folder.mkdir(parents=True, exist_ok=True)
    raster = run(["pdftoppm", "-r", "150", "-png", str(pdf), str(folder / "page")])
    if raster.returncode != 0 or raster.stderr.strip():
        said.append("pdftoppm: " + raster.stderr.decode(errors="replace")[:300])
    pages = sum(1 for _ in folder.glob("page*.png"))
    return name, pages, seconds, said


def render(args):
    tool = os.path.abspath(args.tool)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    docs = pathlib.Path(args.docs)
    docs.mkdir(parents=True, exist_ok=True)
    found = page_images.sources(docs)
    for document in args.document or []:
        path = pathlib.Path(document).resolve()
        found.append((f"extra-{path.stem}", path, None))
    total_pages = 0
    total_seconds = 0.0
    warned = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, pages, seconds, said in pool.map(lambda s: render_one(tool, out, *s), found):
            total_pages += pages
            total_seconds += seconds
            if said:
                warned += 1
                print(f"{name}:")
                for line in said:
                    print("  " + line.strip().replace("\n", "\n  "))
    print(f"{len(found)} documents, {total_pages} pages, {warned} with a reader's word; "
          f"render {total_seconds:.1f} s of tool time")
    return 1 if warned else 0


def compare(args):
    from PIL import Image, ImageChops

    a = pathlib.Path(args.a)
    b = pathlib.Path(args.b)
    names = page_images.image_names(a, b)
    differing = []
    resized = 0
    for name in names:
        left, right = a / name, b / name
        if not left.exists() or not right.exists():
            differing.append(f"{name}: only in {'the second' if not left.exists() else 'the first'}")
            continue
        one = Image.open(left).convert("RGB")
        two = Image.open(right).convert("RGB")
        if one.size != two.size:
            resized += 1
            width, height = min(one.width, two.width), min(one.height, two.height)
            one, two = one.crop((0, 0, width, height)), two.crop((0, 0, width, height))
        difference = ImageChops.difference(one, two).convert("L")
        if difference.getbbox() is None:
            continue
        changed = sum(difference.histogram()[1:])
        differing.append(f"{name}: {changed} pixels differ ({100.0 * changed / (one.width * one.height):.4f} %)")
    for line in differing:
        print(line)
    size = lambda folder: sum(p.stat().st_size for p in folder.glob("*.pdf"))  # noqa: E731
    print(f"{len(names)} page images compared, {len(differing)} differ, {resized} of another size; "
          f"PDFs {size(a)} -> {size(b)} bytes")
    return 1 if differing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    r = commands.add_parser("render")
    r.add_argument("tool")
    r.add_argument("out")
    r.add_argument("--docs", default="/tmp/page-images-docs")
    r.add_argument("--jobs", type=int, default=4)
    r.add_argument("--document", action="append")
    c = commands.add_parser("compare")
    c.add_argument("a")
    c.add_argument("b")
    args = parser.parse_args()
    return render(args) if args.command == "render" else compare(args)


if __name__ == "__main__":
    sys.exit(main())
