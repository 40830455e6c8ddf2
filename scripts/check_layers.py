#!/usr/bin/env python3
"""Fails when a source file includes from a room above its own.

The program's folders are rooms in the order of ROOMS, lowest first; a file
includes only from its own room and the rooms below it. Rooms on one line
are peers: neither includes the other. A room holds its folder's files and
those of every sub-folder that is no room of its own; a file of a folder
split into rooms (frame/, platform/) that lies in none of them is reported,
so that a new sub-folder gets its place in the order.

Each include is resolved as the compiler resolves it: "..." against the
including file's folder first, then the include roots that the CMake files
give; <...> against the include roots only. An include that resolves to no
file of the tree (a system or generated header) is not checked.

It also fails when program files include each other in a circle, or units
do (a unit is a header and its source, by their one name: a.cpp including
b.h while b.h includes a.h ties the two units together), and when
a program folder holds more than MAX_FILES files (a heap a reader cannot
find their way in; split it into rooms).

Usage: check_layers.py [ROOT]   (ROOT defaults to the project's root)
Exit status: 0 clean, 1 an include breaks the layering.
"""

import graphlib
import os
import pathlib
import re
import sys

# Lowest first.
ROOMS = [
    ["platform/sys"],
    ["platform/db/sql"],
    ["platform/db/datasets"],
    ["platform/db/database"],
    ["platform/db/salvage"],
    ["platform/ui"],
    ["platform/print"],
    ["core"],
    ["grid/base"],
    ["grid/data"],
    ["grid/paint"],
    ["grid/buttons"],
    ["grid/dropdowns"],
    ["grid/controls"],
    ["grid/dbgrid/base"],
    ["grid/dbgrid/columns"],
    ["grid/dbgrid/state"],
    ["grid/dbgrid/bands"],
    ["grid/dbgrid/layout", "grid/dbgrid/selection"],
    ["grid/dbgrid/celledit", "grid/dbgrid/filterrow"],
    ["grid/dbgrid/input"],
    ["grid/dbgrid/drawing"],
    ["grid/dbgrid"],
    ["grid/lookup"],
    ["grid/editing"],
    ["grid/exchange"],
    ["grid/find"],
    ["grid"],
    ["frame/controls/panels"],
    ["frame/controls/input"],
    ["frame/controls/dataaware"],
    ["frame/controls/grids"],
    ["frame/controls"],
    ["frame/data"],
    ["frame/dialogs/busy"],
    ["frame/dialogs/pickers"],
    ["frame/dialogs/pictures"],
    ["frame/dialogs/finders"],
    ["frame/slots"],
    ["frame/forms"],
    ["frame/admin/users", "frame/admin/repair"],
    ["frame/admin/backup"],
    ["frame/admin/deletion"],
    ["frame/admin/menu"],
    ["frame/app"],
    ["bandreport/expressions"],
    ["bandreport/pages"],
    ["bandreport/engine"],
    ["bandreport/editors"],
    ["tablereport/model"],
    ["tablereport/export"],
    ["tablereport/preview"],
    ["tablereport/lists"],
    ["tablereport/runtime"],
    ["tablereport/catalogue"],
    ["tablereport/designer"],
    ["tablereport/chooser"],
    ["cashbook/base"],
    ["cashbook/subjects"],
    ["cashbook/records"],
    ["cashbook/slots"],
    ["cashbook/ledgers"],
    ["cashbook/statistics"],
    ["cashbook/recordlist"],
    ["cashbook"],
    ["staff/departments"],
    ["staff/attachments"],
    ["staff/slots"],
    ["staff/employees"],
    ["staff"],
    ["app"],
]

# Includes that may run against the order, as (including file, included
# file); one that no longer occurs is reported.
KNOWN_EXCEPTIONS = set()

# Units that include each other in a circle, each group as it stands: the
# class families of one room that grew together. A new circle, or a known
# one that gains or loses a unit, is reported.
KNOWN_UNIT_CIRCLES = [
    ["bandreport/editors/brenvironmenteditor", "bandreport/editors/brexpressionbuilder"],
    ["bandreport/engine/bandrep", "bandreport/engine/brband", "bandreport/engine/brcontroller",
     "bandreport/engine/brpreview", "bandreport/engine/brprintable", "bandreport/engine/brprinter",
     "bandreport/engine/brprogressform", "bandreport/engine/brstandardpreview"],
    ["bandreport/expressions/brevaggregates", "bandreport/expressions/brevaluator",
     "bandreport/expressions/brevelement", "bandreport/expressions/brevembeddedfunction",
     "bandreport/expressions/brevfunctions", "bandreport/expressions/brfifo",
     "bandreport/expressions/brfunctionlibrary"],
    ["grid/base/customgridx", "grid/base/gridaxis", "grid/base/gridlinecolorsx", "grid/base/inplaceedit"],
    ["grid/dbgrid/columns/columndefvaluesx", "grid/dbgrid/columns/columnfilterx",
     "grid/dbgrid/columns/columnfooterx", "grid/dbgrid/columns/columntitlex", "grid/dbgrid/columns/columnx"],
    ["grid/dbgrid/datasetfeaturesx", "grid/dbgrid/dbgriddataservice", "grid/dbgrid/dbgridface",
     "grid/dbgrid/dbgridparts"],
    ["grid/dbgrid/layout/dbgridlayouter", "grid/dbgrid/layout/dbgridxscrollbar"],
    ["grid/exchange/dbgridxexport", "grid/exchange/dbgridxexportasrtf", "grid/exchange/dbgridxexportasvcldbif"],
    ["grid/exchange/dbgridximport", "grid/exchange/dbgridximportastext", "grid/exchange/dbgridximportasvcldbif"],
    ["grid/lookup/dblookupgridcolumnx", "grid/lookup/dblookupgridx", "grid/lookup/gridcolumnextracellx"],
    ["grid/paint/cellbuttonfaces", "grid/paint/cellbuttons"],
    ["platform/db/database/database", "platform/db/database/query", "platform/db/database/session"],
    ["platform/db/datasets/datalink", "platform/db/datasets/dataset", "platform/db/datasets/datasource",
     "platform/db/datasets/field", "platform/db/datasets/fields", "platform/db/datasets/fieldtypes",
     "platform/db/datasets/params", "platform/db/datasets/updatesql"],
    ["tablereport/designer/marginkform", "tablereport/designer/reportdesignform"],
    ["tablereport/model/reportcell", "tablereport/model/reportcontrol", "tablereport/model/reportline"],
]

# Folders whose rooms sit side by side though ROOMS lists them one above the
# other (a line of ROOMS cannot hold a folder split into rooms of its own):
# neither includes the other.
APART = [("platform/db", "platform/ui"), ("cashbook", "staff")]

# Test, tool, benchmark and fuzz code may use any room; program code may
# include none of them.
NOT_PROGRAM = ("tests/", "tools/", "bench/", "fuzz/")

# The most files one program folder holds.
MAX_FILES = 40

INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
CMAKE_CALL = re.compile(r"\b(add_subdirectory|include|target_include_directories|"
                        r"include_directories)\s*\(([^)]*)\)", re.IGNORECASE)
CMAKE_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE", "AFTER"}


def rank_of_room():
    ranks = {}
    for rank, peers in enumerate(ROOMS):
        for room in peers:
            ranks[room] = rank
    return ranks


RANKS = rank_of_room()
TOP_FOLDERS = sorted({room.split("/", 1)[0] for room in RANKS})


def room_of(path):
    """The room of a path relative to the root; None outside every room."""
    folder = path.rsplit("/", 1)[0] if "/" in path else ""
    best = None
    for room in RANKS:
        if (folder == room or folder.startswith(room + "/")) and (best is None or len(room) > len(best)):
            best = room
    return best


def expand(token, root, current):
    token = token.strip('"')
    for name, value in (("${PROJECT_SOURCE_DIR}", root), ("${CMAKE_SOURCE_DIR}", root),
                        ("${CMAKE_CURRENT_SOURCE_DIR}", current), ("${CMAKE_CURRENT_LIST_DIR}", current)):
        token = token.replace(name, str(value))
    if "${" in token or "$<" in token:
        return None
    path = pathlib.Path(token)
    return path if path.is_absolute() else current / path


def include_roots(root):
    """The include folders that the CMake files give their targets, found by
    following add_subdirectory and include from the root's CMakeLists.txt;
    folders outside the tree (the build's own) do not matter here."""
    roots = []
    seen = set()

    def read(cmake_file, current):
        if cmake_file in seen or not cmake_file.is_file():
            return
        seen.add(cmake_file)
        text = re.sub(r"#[^\n]*", "", cmake_file.read_text(encoding="utf-8"))
        for command, arguments in CMAKE_CALL.findall(text):
            tokens = arguments.split()
            command = command.lower()
            if command == "add_subdirectory" and tokens:
                folder = expand(tokens[0], root, current)
                if folder is not None:
                    read(folder / "CMakeLists.txt", folder)
            elif command == "include" and tokens:
                module = expand(tokens[0], root, root)
                if module is not None and module.suffix == ".cmake":
                    read(module, current)
            elif command.endswith("include_directories"):
                if command.startswith("target_"):
                    tokens = tokens[1:]
                for token in tokens:
                    if token in CMAKE_KEYWORDS:
                        continue
                    folder = expand(token, root, current)
                    if folder is not None and folder.resolve() not in roots:
                        roots.append(folder.resolve())

    read(root / "CMakeLists.txt", root)
    return roots


def resolve(root, roots, source, quote, written):
    """The file an include names, relative to the root; None when it is no
    file of the tree."""
    candidates = [source.parent / written] if quote == '"' else []
    candidates += [folder / written for folder in roots]
    for candidate in candidates:
        if candidate.is_file():
            path = pathlib.Path(os.path.normpath(candidate))
            try:
                return path.relative_to(root).as_posix()
            except ValueError:
                return None
    return None


def apart(room, other):
    def within(path, folder):
        return path == folder or path.startswith(folder + "/")

    return any((within(room, a) and within(other, b)) or (within(room, b) and within(other, a))
               for a, b in APART)


def check_file(root, roots, source, found_exceptions, includes):
    rel = source.relative_to(root).as_posix()
    room = room_of(rel)
    if room is None:
        return [f"{rel}: lies in no room of the layering"]
    problems = []
    includes.setdefault(rel, [])
    for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quote, written = match.groups()
        target = resolve(root, roots, source, quote, written)
        if target is None:
            continue
        closing = '"' if quote == '"' else ">"
        shown = target if (quote, written) == ('"', target) else f"{target} (written {quote}{written}{closing})"
        if target.startswith(NOT_PROGRAM):
            problems.append(f"{rel}:{number}: program code includes {shown}")
            continue
        includes.setdefault(rel, []).append(target)
        target_room = room_of(target)
        if target_room is None or target_room == room:
            continue
        if RANKS[target_room] < RANKS[room] and not apart(room, target_room):
            continue
        if (rel, target) in KNOWN_EXCEPTIONS:
            found_exceptions.add((rel, target))
            continue
        problems.append(f"{rel}:{number}: {room}/ may not include {shown}")
    return problems


def circles(includes):
    """A circle of files that include each other, as one problem; the next
    one shows once it is broken."""
    try:
        graphlib.TopologicalSorter(includes).prepare()
    except graphlib.CycleError as error:
        members = sorted(set(error.args[1]))
        return [f"{' ; '.join(members)}: these files include each other in a circle"]
    return []


def strongly_tied(graph):
    """The groups of nodes each reaching every other of its group, of two
    or more (Tarjan's walk, without recursion)."""
    order, low, stack, on_stack, groups = {}, {}, [], set(), []
    for start in graph:
        if start in order:
            continue
        walk = [(start, iter(sorted(graph.get(start, ()))))]
        order[start] = low[start] = len(order)
        stack.append(start)
        on_stack.add(start)
        while walk:
            node, edges = walk[-1]
            child = next(edges, None)
            if child is not None:
                if child not in order:
                    order[child] = low[child] = len(order)
                    stack.append(child)
                    on_stack.add(child)
                    walk.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], order[child])
                continue
            walk.pop()
            if walk:
                low[walk[-1][0]] = min(low[walk[-1][0]], low[node])
            if low[node] == order[node]:
                group = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.add(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(frozenset(group))
    return groups


def unit_circles(includes):
    """Units, each a header and its source under one name, that include
    each other in a circle though no file includes itself again: each
    group that KNOWN_UNIT_CIRCLES does not hold as it stands, and each of
    those no longer found."""
    def unit(path):
        return path.rsplit(".", 1)[0]

    graph = {}
    for source, targets in includes.items():
        edges = graph.setdefault(unit(source), set())
        edges.update(unit(target) for target in targets if unit(target) != unit(source))
    found = set(strongly_tied(graph))
    known = {frozenset(group) for group in KNOWN_UNIT_CIRCLES}
    problems = [f"{' ; '.join(sorted(group))}: these units (a header and its source) include each other in a circle"
                for group in sorted(found - known, key=sorted)]
    problems += [f"{' ; '.join(sorted(group))}: no longer a circle as listed; update KNOWN_UNIT_CIRCLES"
                 for group in sorted(known - found, key=sorted)
                 if all(unit in graph for unit in group)]
    return problems


def crowded_folders(root):
    problems = []
    for folder in TOP_FOLDERS:
        for path in sorted([root / folder, *(root / folder).rglob("*")]):
            if not path.is_dir():
                continue
            count = sum(1 for entry in path.iterdir() if entry.is_file())
            if count > MAX_FILES:
                problems.append(f"{path.relative_to(root).as_posix()}/: holds {count} files, "
                                f"more than {MAX_FILES}; split it into rooms")
    return problems


def stale_exceptions(root, found):
    """Exceptions whose file is in the tree but no longer includes the file."""
    return [f"{source}: no longer includes {target}; remove it from KNOWN_EXCEPTIONS"
            for source, target in sorted(KNOWN_EXCEPTIONS - found)
            if (root / source).is_file()]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    roots = include_roots(root)
    problems = []
    found_exceptions = set()
    includes = {}
    for folder in TOP_FOLDERS:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix in (".h", ".cpp"):
                problems += check_file(root, roots, source, found_exceptions, includes)
    # A circle of files is one of units too: the units' is shown once the
    # files' is broken.
    problems += circles(includes) or unit_circles(includes)
    problems += crowded_folders(root)
    problems += stale_exceptions(root, found_exceptions)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
