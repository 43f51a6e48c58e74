#!/usr/bin/env python3
"""Tests of tools/check_wording.py on a small tree of its own (not a git checkout, so the walk
over the folder is what is read). Run by ./test.sh before the check itself."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_wording  # noqa: E402


# The cited forms are assembled here so that this file does not fail the check itself.
P = b"P" + b"art"


class CheckWording(unittest.TestCase):
    def hits(self, files):
        root = tempfile.mkdtemp(prefix="wording_")
        self.addCleanup(shutil.rmtree, root)
        for path, data in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "wb") as f:
                f.write(data)
        return check_wording.check(root)

    def test_section_numbers_fail_wherever_they_stand(self):
        hits = self.hits({
            "src/a.cpp": b"int a;\n// as " + P + b" 2.104 says\n",
            "docs/b.md": b"the " + P + b"s state it\n",
            "tests/c.py": b"# see " + P + b" 7\n",
            "build/d.cpp": b"// " + P + b" 1 (build output is not read)\n",
        })
        self.assertEqual(sorted(h.split(":")[0] for h in hits), ["docs/b.md", "src/a.cpp", "tests/c.py"])
        self.assertIn("src/a.cpp:2:", " ".join(hits))

    def test_ordinary_words_and_binary_files_pass(self):
        self.assertEqual(self.hits({
            "src/a.cpp": b"// the parts of a package; PartName=\"/word\"; Parts found (1..3)\n",
            "src/b.h": b"struct Parts { int part 1; };\n",
            "tests/data/c.docx": b"PK\0\0" + P + b" 1",
        }), [])


if __name__ == "__main__":
    unittest.main()
