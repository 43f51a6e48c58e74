#!/usr/bin/env python3
"""Tests of tools/check_layering.py on small trees of its own: each rule of cmake/layering.txt is
broken once and the breach must be reported with its file and line; a tree that keeps the rules
passes. Run by ./test.sh before the checker itself."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

TABLE = """\
base:
model/core:     base
model/text:     model/core base
formula:        model/text/seams.h base
pdf:            base
startup:        pdf formula model base
"""


class CheckLayering(unittest.TestCase):
    def tree(self, files, table=TABLE):
        root = tempfile.mkdtemp(prefix="layering_")
        self.addCleanup(lambda: __import__("shutil").rmtree(root))
        files = dict(files)
        files["cmake/layering.txt"] = table
        files.setdefault("docs/ARCHITECTURE.md", "".join(
            "`src/%s/`\n" % f for f in sorted({p.split("/")[1] for p in files if p.startswith("src/")})))
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return check_layering.check(root)

    def test_a_tree_that_keeps_the_rules_passes(self):
        problems = self.tree({
            "src/base/a.h": "#pragma once\n",
            "src/model/core/b.h": '#include "base/a.h"\n',
            "src/model/text/seams.h": '#include "model/core/b.h"\n#include "model/text/seams.h"\n',
            "src/formula/f.cpp": '#include "model/text/seams.h"\n#include <vector>\n#include "base/a.h"\n',
            "src/startup/s.cpp": '#include "formula/f.cpp"\n#include "model/core/b.h"\n',
            "tests/formula/t.cpp": '#include "startup/s.cpp"\n#include "util.h"\n',
            "tests/formula/util.h": "",
        })
        self.assertEqual(problems, [])

    def test_the_map_names_every_folder(self):
        files = {"src/base/a.h": "", "src/model/text/seams.h": "", "src/pdf/p.cpp": '#include "base/a.h"\n',
                 "docs/ARCHITECTURE.md": "| `src/base/` | `src/model/` |\n"}
        self.assertEqual(self.tree(files), ["docs/ARCHITECTURE.md:1: folder 'src/pdf/' is missing from the map"])
        files["docs/ARCHITECTURE.md"] = "`src/base/` `src/model/` `src/pdf/`"
        self.assertEqual(self.tree(files), [])

    def test_the_map_names_only_paths_that_exist(self):
        files = {"src/base/a.h": "", "src/model/text/seams.h": "", "src/pdf/p.cpp": '#include "base/a.h"\n',
                 "bench/docx_read.cpp": "", "tools/check.py": "",
                 "docs/architecture/model.md": "`text/seams.*` `w:styles/x` `application/zip`\n"}
        kept = ("`src/base/` `src/model/` `src/pdf/`\n"
                "`src/base/a.h`, `model/text/seams.h` (as includes name it), `src/pdf/*.cpp`, "
                "`./tools/check.py`, `bench/docx_read` (the program), `build/release` (made by the build)\n")
        files["docs/ARCHITECTURE.md"] = kept
        self.assertEqual(self.tree(files), [])
        files["docs/ARCHITECTURE.md"] = kept + "`src/base/gone.h` and `src/pdf/*.py`\n"
        files["docs/architecture/model.md"] += "`text/lost.h`\n"
        self.assertEqual(self.tree(files), [
            "docs/ARCHITECTURE.md:3: `src/base/gone.h` names nothing in the tree",
            "docs/ARCHITECTURE.md:3: `src/pdf/*.py` names nothing in the tree",
            "docs/architecture/model.md:2: `text/lost.h` names nothing in the tree"])

    def test_each_breach_names_file_line_and_rule(self):
        problems = self.tree({
            "src/base/a.h": '\n#include "model/core/b.h"\n',                    # upward
            "src/model/core/b.h": '#include "model/text/c.h"\n',              # later sub-folder
            "src/model/text/c.h": "",
            "src/model/text/seams.h": "",
            "src/formula/f.cpp": '#include "model/text/c.h"\n',               # header not named
            "src/pdf/p.cpp": '#  include "startup/s.h"\n',                    # start-up from below
            "src/startup/s.h": "",
            "src/lost/x.cpp": '#include "base/a.h"\n',                        # folder without a row
            "src/model/text/d.cpp": '#include "model/text/gone.h"\n',         # missing target
            "bench/b.cpp": '#include "nowhere.h"\n',                          # missing in a host
        })
        expected = [
            ("src/base/a.h:2:", "but base may include only: nothing of the engine"),
            ("src/model/core/b.h:1:", "(model/text), but model/core may include only: base"),
            ("src/formula/f.cpp:1:", "but formula may include only: model/text/seams.h base"),
            ("src/pdf/p.cpp:1:", '"startup/s.h" (startup), but pdf may include only: base'),
            ("src/lost/x.cpp:1:", "folder 'lost' has no row"),
            ("src/model/text/d.cpp:1:", "which is no file under src/"),
            ("bench/b.cpp:1:", "which exists neither beside it"),
        ]
        for where, what in expected:
            self.assertTrue(any(p.startswith(where) and what in p for p in problems),
                            f"{where} {what} not in {problems}")
        self.assertEqual(len(problems), len(expected), problems)

    def test_the_table_itself_is_checked(self):
        problems = self.tree({"src/base/a.h": ""}, table="""\
base:           model
model/core:     base
formula:        model/core/none.h base
formula:        base
""")
        self.assertTrue(any("'base' names 'model', which is no folder of a row above it" in p for p in problems))
        self.assertTrue(any("names the header 'model/core/none.h', which is no file" in p for p in problems))
        self.assertTrue(any("folder 'formula' has a second row" in p for p in problems))


if __name__ == "__main__":
    unittest.main()
