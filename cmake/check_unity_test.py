#!/usr/bin/env python3
"""Cases for check_unity.py: which pairs of files may share a unity batch."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_unity  # noqa: E402


class ClashTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = Path(self.dir.name)
        check_unity._header_names.clear()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = self.root / name
        path.write_text(text)
        return path

    def clashes(self, a, b):
        fa, fb = self.write("a.cpp", a), self.write("b.cpp", b)
        return check_unity.clash(check_unity.file_names(fa), check_unity.file_names(fb))

    def test_file_local_names_that_collide(self):
        cases = {
            "anonymous function": ("namespace {\nint Twips(int v) { return v; }\n}",
                                   "namespace {\nint Twips(double v) { return 1; }\n}"),
            "static function": ("static void Fail(const char* m) {}", "namespace quarn {\nstatic void Fail() {}\n}"),
            "namespaces differ, using-directive": ("namespace quarn { namespace {\nstruct Loaded {};\n} }",
                                                   "namespace {\nstruct Loaded { int x; };\n}"),
            "const variable": ("namespace quarn {\nconst int kMaxNesting = 10;\n}",
                               "namespace quarn {\nconstexpr int kMaxNesting = 20;\n}"),
            "variable in anonymous namespace": ("namespace {\nstd::string kDecl = \"x\";\n}",
                                                "namespace {\nconst char* kDecl = \"y\";\n}"),
            "class at namespace scope": ("namespace quarn {\nclass Impl : public Base {\n int a;\n};\n}",
                                         "namespace quarn {\nclass Impl {};\n}"),
            "aliases of different types": ("namespace {\nusing Row = std::vector<int>;\n}",
                                           "namespace {\nusing Row = std::vector<long>;\n}"),
            "macro left defined and used": ("#define CHECK_OK(x) x\nint a;", "void f() { CHECK_OK(1); }"),
            "template function": ("namespace {\ntemplate <class T>\nT Clamp(T v) { return v; }\n}",
                                  "namespace {\nint Clamp(int v) { return v; }\n}"),
            "second declarator": ("namespace {\nconstexpr TColor kMenuHover = 0xC5C5C5, kGrey = 0x666666;\n}",
                                  "namespace {\nconstexpr TColor kBack = 0xF0F0F0,\n kGrey = 0x666666, kHover = f(1, 2);\n}"),
            "initialised table": ("namespace {\nconst std::map<int, int> kNames = {{1, 2}};\n}",
                                  "static constexpr int kNames[] = {1};"),
        }
        for what, (a, b) in cases.items():
            with self.subTest(what):
                self.assertTrue(self.clashes(a, b))
                self.assertTrue(self.clashes(b, a))

    def test_names_that_may_share_a_batch(self):
        cases = {
            "distinct names": ("namespace {\nint A() { return 1; }\n}", "namespace {\nint B() { return 2; }\n}"),
            "member definitions": ("void Foo::Bar() {}\nFoo::Foo() : a(1) {}", "void Foo::Bar(int) {}"),
            "external functions": ("namespace quarn {\nvoid Register(A& a) {}\n}",
                                   "namespace quarn {\nvoid Register(B& b) {}\n}"),
            "the same alias": ("namespace {\nusing Clock = std::chrono::steady_clock;\n}",
                               "namespace {\nusing Clock = std::chrono::steady_clock;\n}"),
            "test macros": ("namespace {\nTEST(Suite, One) { int x = 1; }\n}",
                            "namespace {\nTEST(Suite, Two) { int x = 2; }\n}"),
            "locals inside functions": ("void f() { static int n = 0; const int k = 1; }",
                                        "void g() { static int n = 0; const int k = 1; }"),
            "names in comments and strings": ("// static int Fail() {}\nconst char* s = \"static int Fail() {}\";",
                                              "namespace {\nint Fail() { return 0; }\n}"),
            "macro undefined at the end": ("#define CHECK_OK(x) x\nint a;\n#undef CHECK_OK", "void f() { CHECK_OK(1); }"),
            "forward declarations": ("namespace {\nstruct Node;\nint Walk(Node* n);\n}",
                                     "namespace {\nstruct Node;\nint Walk(Node* n);\n}"),
            "raw string": ('const char* k = R"(namespace { int Fail() {} })";',
                           "namespace {\nint Fail() { return 0; }\n}"),
        }
        for what, (a, b) in cases.items():
            with self.subTest(what):
                self.assertFalse(self.clashes(a, b))

    def test_header_included_by_one_file_only(self):
        self.write("cases.h", "#pragma once\nnamespace quarn::t {\ninline int WithRowsStripped(int v) { return v; }\n}\n")
        a = '#include "cases.h"\nusing namespace quarn::t;\nint x = WithRowsStripped(1);'
        b = "namespace {\nint WithRowsStripped(int v) { return v; }\n}"
        self.assertTrue(self.clashes(a, b))
        # When both include it, the file-local copy already clashes without unity.
        self.assertFalse(self.clashes(a, '#include "cases.h"\nint y;'))

    def test_batches_keep_clashing_files_apart(self):
        files = [self.write(f"f{i}.cpp", f"namespace {{\nint Only{i}() {{ return {i}; }}\n}}") for i in range(5)]
        files.append(self.write("f5.cpp", "namespace {\nint Only0() { return 9; }\n}"))
        batches = check_unity.batches(files, 4)
        self.assertEqual([len(b) for b in batches], [4, 2])
        self.assertNotIn(files[5], batches[0])
        self.assertEqual(sorted(f for b in batches for f in b), sorted(files))


if __name__ == "__main__":
    unittest.main()
