#!/usr/bin/python3
"""Circles in the include graph of a source folder, between its components.

  include_cycles.py [FOLDER] [--root SRC] [--graph] [--allow FILE]

A component is a header and the source of the same name beside it (StaffRenderer.h and
StaffRenderer.cpp), or either alone; a source without a header of its own that defines members
of a class the folder's headers declare (StaffNotes.cpp) belongs to that class's component. Component A depends on component B when A's header or
source includes B's header (by its path from SRC, as the sources write it). A circle is a set
of two or more components that depend on each other, however far round: each is printed with
the includes that close it, and the script fails when there is one. FOLDER defaults to
src/view/render, SRC to src, both under the project root. --graph prints every component's
dependencies inside the folder as well.

--allow names a file of circles accepted for now (include_cycles.allow beside this script by
default): one circle a line, its components separated by spaces, "#" starting a comment. A
circle all of whose components one line names is printed as allowed and does not fail the
check; a line that names no circle any more is printed, so that it is taken out.
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
DECLARED = re.compile(r'^\s*(?:class|struct)\s+(\w+)\b[^;]*$', re.MULTILINE)
MEMBER_DEFINED = re.compile(r'^[A-Za-z_][\w:<>,*&\s]*?\b(\w+)::~?\w+\s*\(', re.MULTILINE)


def components(folder, root):
    """{component name: [its files]}, the name being the path from root without extension."""
    found = {}
    for path in sorted(folder.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        name = str(path.relative_to(root).with_suffix(""))
        found.setdefault(name, []).append(path)
    # The headers declaring each class, for the sources that define its members in files of their own.
    declaring = {}
    for name, files in found.items():
        for path in files:
            if path.suffix == ".h":
                for declared in DECLARED.findall(path.read_text(errors="replace")):
                    declaring.setdefault(declared, name)
    for name in list(found):
        files = found[name]
        if len(files) != 1 or files[0].suffix != ".cpp":
            continue
        owners = [declaring[c] for c in MEMBER_DEFINED.findall(files[0].read_text(errors="replace")) if c in declaring]
        if owners and owners[0] != name:
            found[owners[0]].extend(found.pop(name))
    return found


def dependencies(found, root):
    """{component: {component it includes: [(file, included path)]}} within the components."""
    graph = {}
    for name, files in found.items():
        edges = graph.setdefault(name, {})
        for path in files:
            for included in INCLUDE.findall(path.read_text(errors="replace")):
                target = str(pathlib.PurePosixPath(included).with_suffix(""))
                if target in found and target != name:
                    edges.setdefault(target, []).append((str(path.relative_to(root)), included))
    return graph


def strongly_connected(graph):
    """The components of the graph that reach each other (Tarjan), largest first."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    groups = []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in graph.get(node, {}):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted((g for g in groups if len(g) > 1), key=len, reverse=True)


def allowances(path):
    """The accepted circles: one set of component names a line."""
    if path is None or not path.is_file():
        return []
    found = []
    for line in path.read_text().splitlines():
        names = line.split("#", 1)[0].split()
        if names:
            found.append(set(names))
    return found


def main():
    project = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", nargs="?", default=str(project / "src" / "view" / "render"))
    parser.add_argument("--root", default=str(project / "src"))
    parser.add_argument("--graph", action="store_true")
    parser.add_argument("--allow", default=str(project / "scripts" / "include_cycles.allow"))
    args = parser.parse_args()
    root = pathlib.Path(args.root).resolve()
    folder = pathlib.Path(args.folder).resolve()
    found = components(folder, root)
    if not found:
        # A folder without sources is a misspelled or moved one: a check of nothing fails.
        print(f"no sources in {folder}", file=sys.stderr)
        return 1
    graph = dependencies(found, root)
    if args.graph:
        for name in sorted(graph):
            print(f"{name}: {' '.join(sorted(graph[name])) or '-'}")
    circles = strongly_connected(graph)
    allowed = allowances(pathlib.Path(args.allow))
    failing = []
    for circle in circles:
        members = set(circle)
        accepted = any(members <= names for names in allowed)
        if not accepted:
            failing.append(circle)
        print(f"{'allowed ' if accepted else ''}circle of {len(circle)} components:")
        for name in circle:
            for target, where in sorted(graph[name].items()):
                if target in members:
                    print(f"  {where[0][0]} includes {where[0][1]}")
    # An allowance whose components are all in this folder and in no circle any more is stale.
    for names in allowed:
        if names <= set(found) and not any(names & set(circle) for circle in circles):
            print(f"allowance without a circle: {' '.join(sorted(names))}")
    where = folder.relative_to(root.parent) if folder.is_relative_to(root.parent) else folder
    print(f"{len(found)} components in {where}, {len(failing)} circle{'' if len(failing) == 1 else 's'}"
          + (f" ({len(circles) - len(failing)} allowed)" if len(circles) > len(failing) else ""))
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
