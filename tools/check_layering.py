#!/usr/bin/env python3
"""Checks the dependency rule of the tree: every #include "..." under src/ points only to the
folders its own folder's row of cmake/layering.txt names, and every quoted include anywhere
(src/, apps/, tests/, bench/, fuzz/) names a file that exists; and that the map of the tree
(docs/ARCHITECTURE.md, docs/architecture/*.md) names every folder of src/ and only paths that exist.

Prints one line per breach, "file:line: message", and exits 1 when there is any.
Usage: tools/check_layering.py [repository root]
"""

import glob
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
# Folders whose includes are checked for existence only (they may include anything).
HOST_FOLDERS = ("apps", "tests", "bench", "fuzz")


class Table:
    """The rows of cmake/layering.txt in their order: folder -> names it may include."""

    def __init__(self, root):
        path = os.path.join(root, "cmake", "layering.txt")
        self.path = "cmake/layering.txt"
        self.rows = []  # (folder, [names], line)
        self.errors = []
        with open(path, encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                text = text.split("#", 1)[0].strip()
                if not text:
                    continue
                folder, colon, names = text.partition(":")
                folder = folder.strip().strip("/")
                if not colon or not folder:
                    self.errors.append(f"{path}:{number}: expected 'folder: names', got '{text}'")
                    continue
                self.rows.append((folder, names.split(), number))
        self._check_order()

    def folders(self):
        return [row[0] for row in self.rows]

    def _check_order(self):
        seen = []
        for folder, names, number in self.rows:
            if folder in seen:
                self.errors.append(f"{self.path}:{number}: folder '{folder}' has a second row")
            for name in names:
                if name.endswith(".h"):
                    known = any(under(name, earlier) for earlier in seen)
                else:
                    known = any(under(earlier, name) for earlier in seen)
                if not known:
                    self.errors.append(
                        f"{self.path}:{number}: '{folder}' names '{name}', which is no folder of a row "
                        f"above it (rows name only rows above them)")
            seen.append(folder)

    def folder_of(self, path):
        """The longest folder of the table holding a path relative to src/, or None."""
        best = None
        for folder in self.folders():
            if under(path, folder) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def names_of(self, folder):
        for row_folder, names, _ in self.rows:
            if row_folder == folder:
                return names
        return []


def under(path, folder):
    """True when a path (relative to src/) is the folder or lies in it."""
    return path == folder or path.startswith(folder + "/")


def allowed(table, source_folder, target, target_folder):
    if target_folder == source_folder:
        return True
    for name in table.names_of(source_folder):
        if name.endswith(".h"):
            if target == name:
                return True
        elif under(target_folder, name):
            return True
    return False


def source_files(root, folder):
    for directory, subdirs, files in os.walk(os.path.join(root, folder)):
        subdirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, text in enumerate(f, 1):
            match = INCLUDE.match(text)
            if match:
                yield number, match.group(1)


def file_below(base, target):
    """True when target names a file below base, or a header the schema generator makes at build
    time from the table of the same name in the folder's tables/ (schema/drawing/colours.h from
    schema/drawing/tables/colours.toml)."""
    if os.path.isfile(os.path.join(base, target)):
        return True
    folder, name = os.path.split(target)
    stem, ext = os.path.splitext(name)
    return ext in (".h", ".cpp") and os.path.isfile(os.path.join(base, folder, "tables", stem + ".toml"))


def check(root):
    table = Table(root)
    problems = list(table.errors)
    src = os.path.join(root, "src")
    tests = os.path.join(root, "tests")

    for folder, names, number in table.rows:
        for name in names:
            if name.endswith(".h") and not os.path.isfile(os.path.join(src, name)):
                problems.append(f"cmake/layering.txt:{number}: '{folder}' names the header '{name}', "
                                f"which is no file under src/")

    # Every folder under src/ that holds sources belongs to a row.
    for path in source_files(root, "src"):
        rel = os.path.relpath(path, src)
        if "/" in rel and table.folder_of(os.path.dirname(rel)) is None:
            problems.append(f"{os.path.relpath(path, root)}:1: folder '{os.path.dirname(rel)}' "
                            f"has no row in cmake/layering.txt")

    for path in source_files(root, "src"):
        rel = os.path.relpath(path, src)
        source_folder = table.folder_of(os.path.dirname(rel))
        for number, target in includes(path):
            where = f"{os.path.relpath(path, root)}:{number}"
            if not file_below(src, target):
                problems.append(f'{where}: includes "{target}", which is no file under src/ '
                                f"(includes name their folder from src/)")
                continue
            if source_folder is None:
                continue  # reported above
            target_folder = table.folder_of(os.path.dirname(target))
            if target_folder is None:
                problems.append(f'{where}: includes "{target}" from a folder with no row in cmake/layering.txt')
            elif not allowed(table, source_folder, target, target_folder):
                names = " ".join(table.names_of(source_folder)) or "nothing of the engine"
                problems.append(f'{where}: includes "{target}" ({target_folder}), but {source_folder} '
                                f"may include only: {names}")

    # The map of the tree names every folder under src/ that holds sources, as `src/FOLDER/`.
    map_path = os.path.join(root, "docs", "ARCHITECTURE.md")
    try:
        with open(map_path, encoding="utf-8") as f:
            tree_map = f.read()
    except OSError:
        tree_map = None
        problems.append("docs/ARCHITECTURE.md:1: the map of the tree is missing")
    if tree_map is not None:
        top = sorted({os.path.relpath(p, src).split(os.sep)[0] for p in source_files(root, "src")
                      if os.sep in os.path.relpath(p, src)})
        for folder in top:
            if f"`src/{folder}/`" not in tree_map:
                problems.append(f"docs/ARCHITECTURE.md:1: folder 'src/{folder}/' is missing from the map")

    problems += map_paths(root)

    for folder in HOST_FOLDERS:
        for path in source_files(root, folder):
            here = os.path.dirname(path)
            for number, target in includes(path):
                if not any(file_below(base, target) for base in (here, src, tests)):
                    problems.append(f'{os.path.relpath(path, root)}:{number}: includes "{target}", '
                                    f"which exists neither beside it nor under src/ or tests/")
    return problems


# A path in backticks: no spaces, at least one folder separator, nothing but path characters (a
# `*` stands for any file names, `{a,b}` is not used).
MAP_PATH = re.compile(r"`(\.?/?[A-Za-z0-9_.*+-]+(?:/[A-Za-z0-9_.*+-]*)+)`")


def map_documents(root):
    yield os.path.join(root, "docs", "ARCHITECTURE.md")
    folder = os.path.join(root, "docs", "architecture")
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def path_exists(base, path):
    """True when the path, or a program built from it (bench/docx_read from bench/docx_read.cpp),
    is there."""
    pattern = os.path.join(base, path.rstrip("/"))
    if "*" in path:
        return bool(glob.glob(pattern))
    return any(os.path.exists(pattern + suffix) for suffix in ("", ".cpp", ".py", ".sh"))


def map_paths(root):
    """Every path the map writes in backticks names something that exists. A path is read from the
    repository root, from src/ (as includes name files), or, in a folder's own decisions file
    (docs/architecture/editor.md), from that folder; one whose first folder is found under none of
    them is taken for no path of this tree (an XML name, a MIME type)."""
    problems = []
    src = os.path.join(root, "src")
    for document in map_documents(root):
        if not os.path.isfile(document):
            continue
        own = os.path.join(src, os.path.splitext(os.path.basename(document))[0])
        bases = [root, src] + ([own] if os.path.isdir(own) else [])
        with open(document, encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                for match in MAP_PATH.finditer(text):
                    path = match.group(1)
                    path = path[2:] if path.startswith("./") else path
                    first = path.split("/", 1)[0]
                    if "*" in first or first in (".", "..", "build"):
                        continue  # build/ is made by the build, not kept in the tree
                    candidates = [b for b in bases if os.path.isdir(os.path.join(b, first))]
                    if candidates and not any(path_exists(b, path) for b in candidates):
                        problems.append(f"{os.path.relpath(document, root)}:{number}: `{path}` names "
                                        f"nothing in the tree")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layering: {len(problems)} breach(es) of cmake/layering.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
