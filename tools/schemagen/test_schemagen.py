"""Unit tests of the schema generator: the hashes against the C++ golden values, the name
rule, and every table check failing on a table that breaks it."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schemagen as g  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRAWING = os.path.join(ROOT, "src", "schema", "drawing", "tables")
WORDML = os.path.join(ROOT, "src", "schema", "wordml", "tables")


class Hashes(unittest.TestCase):
    # The same values as tests/xml/xml_utils_test.cpp: the keys are shared with C++ code.
    GOLDEN = [
        ("w:p", 289, 0x2CDD90CB),
        ("extent", 664, 0x2B8C7090),
        ("Id", 173, 0xC7F0274B),
        ("a:extLst", 799, 0x98BEC47B),
        ("isLgl", 507, 0xDC796B05),
        ("lvlJc", 507, 0xF64A32E7),
    ]

    def test_golden_values(self):
        for name, a, b in self.GOLDEN:
            self.assertEqual(g.hash_a(name), a, name)
            self.assertEqual(g.hash_b(name), b, name)

    def test_keys_quoted_by_the_parts(self):
        for name, key in [("a:hlinkClick", 1175), ("a:spLocks", 890), ("a:schemeClr", 1073), ("a:scrgbClr", 973),
                          ("xdr:cNvPr", 881), ("noChangeArrowheads", 1843), ("lastClr", 725)]:
            self.assertEqual(g.hash_a(name), key, name)


# The word-processing drawing family's files in the DrawingML folder.
WP_TABLES = ("wp_family.toml", "drawing_frame.toml")


class NameRule(unittest.TestCase):
    def test_initials_and_capitalised_value(self):
        self.assertEqual(g.enum_initials("ST_SchemeColorVal"), "scv")
        self.assertEqual(g.enum_initials("ST_DLblPos"), "dlp")
        self.assertEqual(g.registered_name("stscv", "3dDkShadow"), "stscv3dDkShadow")
        self.assertEqual(g.registered_name("stea", "twoCell", capitalise=False), "steatwoCell")

    def test_drawing_tables_register_the_stated_names(self):
        fam = g.Family(os.path.join(DRAWING, "family.toml"))
        tables = sorted(os.path.join(DRAWING, t) for t in os.listdir(DRAWING)
                        if t.endswith(".toml") and t != "family.toml" and not t.startswith("vml_")
                        and t not in WP_TABLES)
        model = g.Model(fam, tables)  # the VML and word-processing drawing families share the folder
        self.assertEqual(len(model.names), 930)
        names = dict(model.names)
        self.assertEqual(names["sttatCtr1"], 1)
        self.assertEqual(names["sttatDist"], 5)
        self.assertEqual(len(model.enums), 41)

    def test_word_drawing_tables_register_their_32_names(self):
        fam = g.Family(os.path.join(DRAWING, "wp_family.toml"))
        model = g.Model(fam, [os.path.join(DRAWING, "drawing_frame.toml")])
        names = dict(model.names)
        self.assertEqual(len(model.names), 32)
        for name, ordinal in [("stwtBothSides", 0), ("strfhLeftMargin", 4), ("strfvParagraph", 2), ("stahLeft", 1),
                              ("stavBottom", 2), ("stahUnasigned", 0), ("stavUnassigned", 0)]:
            self.assertEqual(names[name], ordinal, name)


FAMILY = """
[family]
name = "t"
include = "schema/t"
dispatch = "{dispatch}"
key_prefix = "a:"
name_table = "G_T"
{total}
{extra}
"""

ENUMS = """
[[enum]]
name = "TST_Pos"
type = "ST_Pos"
prefix = "stp"
count = 2
values = ["top", "bottom"]
"""

GOOD = """
[[class]]
name = "TCT_Leaf"
xml = ["a:leaf"]
counts = [0, 2]
attrs = [{ name = "val", kind = "int", key = 323 }, { name = "pos", kind = "enum", enum = "TST_Pos", default = "top" }]

[[class]]
name = "TEG_Pick"
kind = "group"
counts = [2, 0]
children = [
  { name = "a:one", class = "TCT_Leaf", access = "choice" },
  { name = "a:two", class = "TCT_Leaf", access = "choice" },
]

[[class]]
name = "TCT_Box"
xml = ["a:box"]
counts = [4, 1]
unmodelled = { elements = ["a:later"] }
attrs = [{ name = "id", kind = "string" }]
children = [
  { group = "TEG_Pick" },
  { name = "a:leaf", class = "TCT_Leaf", key = 563 },
  { name = "a:leaves", class = "TCT_Leaf", form = "list" },
]
"""


def generate_into(d, family_text, tables):
    """Writes the family and the (name, text) tables into d, generates and writes the output
    below d/out; returns the outputs."""
    fam = os.path.join(d, "family.toml")
    with open(fam, "w") as f:
        f.write(family_text)
    paths = []
    for name, text in tables:
        p = os.path.join(d, name + ".toml")
        with open(p, "w") as f:
            f.write(textwrap.dedent(text))
        paths.append(p)
    _, outputs = g.generate(fam, paths, os.path.join(d, "out"))
    for path, text in outputs.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return outputs


class Checks(unittest.TestCase):
    def assertCompiles(self, cxx, d, sources):
        for src in sources:
            r = subprocess.run([cxx, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
                                "-I", os.path.join(ROOT, "src"), "-I", os.path.join(d, "out"), src],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])

    def run_tables(self, classes, enums=ENUMS, dispatch="local", total="names_total = 2", extra=""):
        with tempfile.TemporaryDirectory() as d:
            fam = os.path.join(d, "family.toml")
            with open(fam, "w") as f:
                f.write(FAMILY.format(dispatch=dispatch, total=total, extra=extra))
            paths = []
            for name, text in (("enums", enums), ("things", classes)):
                p = os.path.join(d, name + ".toml")
                with open(p, "w") as f:
                    f.write(textwrap.dedent(text))
                paths.append(p)
            _, outputs = g.generate(fam, paths, os.path.join(d, "out"))
            return outputs

    def assertFails(self, pattern, classes=GOOD, **kw):
        with self.assertRaises(g.TableError) as cm:
            self.run_tables(classes, **kw)
        self.assertRegex(str(cm.exception), pattern)

    def test_good_tables_generate(self):
        out = self.run_tables(GOOD)
        cpp = next(v for k, v in out.items() if k.endswith("things.cpp"))
        # Switch on the key, then the name: a key alone never accepts a name.
        self.assertIn('case 563u:  // a:leaf', cpp)
        self.assertIn('if (name != "leaf") break;', cpp)
        self.assertIn("reader.NameHashA(u\"a:\")", cpp)
        h = next(v for k, v in out.items() if k.endswith("things.h"))
        self.assertIn("TCT_Leaf* Create_A_One();", h)

    def test_qualified_family_compares_qualified_names(self):
        out = self.run_tables(GOOD, dispatch="qualified")
        cpp = next(v for k, v in out.items() if k.endswith("things.cpp"))
        self.assertIn("reader.QNameView()", cpp)
        self.assertIn('if (name != "a:leaf") break;', cpp)

    def test_qualified_members_keep_their_prefix_and_strings_can_start_with_a_value(self):
        classes = GOOD.replace('attrs = [{ name = "id", kind = "string" }]',
                               'attrs = [{ name = "id", kind = "string" }, '
                               '{ name = "o:mode", kind = "string", default = "Solid" }]').replace(
            "counts = [4, 1]", "counts = [4, 2]")
        out = self.run_tables(classes, dispatch="qualified", extra='member_names = "qualified"')
        h = next(v for k, v in out.items() if k.endswith("things.h"))
        cpp = next(v for k, v in out.items() if k.endswith("things.cpp"))
        self.assertIn("FA_Leaf;", h)  # a:leaf keeps its prefix: FA_ + Leaf
        self.assertIn("UString FO_Mode;", h)
        self.assertIn('FO_Mode(u"Solid")', cpp)  # constructor
        self.assertIn('  FO_Mode = u"Solid";', cpp)  # Clear
        self.assertIn("kueReport, true};", cpp)  # qualified families report bad booleans

    def test_name_table_own_or_shared(self):
        out = self.run_tables(GOOD)
        cpp = next(v for k, v in out.items() if k.endswith("enums.cpp"))
        self.assertIn("new TKivEnumTable()", cpp)
        self.assertIn('{u"stpTop", 0},', cpp)
        out = self.run_tables(GOOD, extra='name_table_mode = "shared"')
        cpp = next(v for k, v in out.items() if k.endswith("enums.cpp"))
        self.assertIn("&G_KIV_Enums()", cpp)

    def test_quoted_key_recomputed(self):
        self.assertFails(r"TCT_Box, child a:leaf: quoted key 564", GOOD.replace("key = 563", "key = 564"))
        self.assertFails(r"attribute val: quoted key 322", GOOD.replace("key = 323", "key = 322"))

    def test_two_names_with_one_key_need_hash_b(self):
        # "a:owt" has the byte sum of "a:two".
        bad = GOOD.replace('{ name = "a:two", class = "TCT_Leaf", access = "choice" },',
                           '{ name = "a:two", class = "TCT_Leaf", access = "choice" },\n'
                           '  { name = "a:owt", class = "TCT_Leaf", access = "choice" },').replace(
            "counts = [2, 0]", "counts = [3, 0]")
        self.assertFails(r"same key .* \(set child_hash = \"B\"\)", bad)
        ok = bad.replace('kind = "group"\n', 'kind = "group"\nchild_hash = "B"\n')
        self.run_tables(ok)

    def test_two_members_with_one_local_name(self):
        self.assertFails(r"two children with the local name 'leaf'",
                         GOOD.replace('name = "a:leaves"', 'name = "b:leaf"'))
        self.assertFails(r"two attributes with the local name 'id'",
                         GOOD.replace('attrs = [{ name = "id", kind = "string" }]',
                                      'attrs = [{ name = "id", kind = "string" }, { name = "r:id", kind = "string" }]')
                         .replace("counts = [4, 1]", "counts = [4, 2]"))

    def test_aliases_are_read_into_the_member_and_never_written(self):
        classes = GOOD.replace('{ name = "a:leaf", class = "TCT_Leaf", key = 563 }',
                               '{ name = "a:leaf", class = "TCT_Leaf", key = 563, aliases = ["a:start"] }').replace(
            '{ name = "val", kind = "int", key = 323 }', '{ name = "val", kind = "int", key = 323, aliases = ["end"] }')
        cpp = next(v for k, v in self.run_tables(classes).items() if k.endswith("things.cpp"))
        # The alias has a case of its own, taking the same member; the writer knows one name.
        start = cpp[cpp.index("// a:start"):]
        self.assertIn('if (name != "start") break;', start.splitlines()[1])
        self.assertIn("KivFirstUse(FA_Leaf, FOwner)", start.split("case")[0])
        self.assertEqual(cpp.count('u"a:leaf"'), 1)
        self.assertNotIn('u"a:start"', cpp)
        self.assertIn('{"end", 0},', cpp)
        self.assertIn("kueReport, false, false, kAliases};", cpp)
        # An alias is checked as a name of its own: no second member with it, no shared key.
        self.assertFails(r"two children with the local name 'leaves'",
                         classes.replace('aliases = ["a:start"]', 'aliases = ["a:leaves"]'))
        self.assertFails(r"two attributes with the local name 'pos'",
                         classes.replace('aliases = ["end"]', 'aliases = ["pos"]'))
        self.assertFails(r"child a:eafl: same key 563 as a:leaf",
                         classes.replace('aliases = ["a:start"]', 'aliases = ["a:eafl"]'))
        self.assertFails(r"attribute lav: same key 323 as val",
                         classes.replace('aliases = ["end"]', 'aliases = ["lav"]'))
        self.assertFails(r"aliases is a list of names", classes.replace('aliases = ["end"]', 'aliases = "end"'))

    def test_stated_counts(self):
        self.assertFails(r"TCT_Box: 4 element members .*, 5 stated", GOOD.replace("counts = [4, 1]", "counts = [5, 1]"))
        self.assertFails(r"TCT_Box: 1 attribute members .*, 2 stated", GOOD.replace("counts = [4, 1]", "counts = [4, 2]"))
        self.assertFails(r"3 element members", GOOD.replace('unmodelled = { elements = ["a:later"] }', ""))

    def test_unknown_names(self):
        self.assertFails(r"unknown class 'TCT_Nope'", GOOD.replace('class = "TCT_Leaf", form = "list"',
                                                                   'class = "TCT_Nope", form = "list"'))
        self.assertFails(r"unknown group 'TEG_Nope'", GOOD.replace('{ group = "TEG_Pick" }', '{ group = "TEG_Nope" }'))
        self.assertFails(r"unknown enumeration 'TST_Nope'", GOOD.replace('enum = "TST_Pos"', 'enum = "TST_Nope"'))
        self.assertFails(r"default 'middle' is no value", GOOD.replace('default = "top"', 'default = "middle"'))

    def test_value_counts_and_name_totals(self):
        self.assertFails(r"enumeration TST_Pos: 2 values transcribed, 3 stated", enums=ENUMS.replace("count = 2", "count = 3"))
        self.assertFails(r"2 enumeration names registered, 3 stated", total="names_total = 3")
        self.assertFails(r"prefix 'stx' does not follow the name rule", enums=ENUMS.replace('prefix = "stp"', 'prefix = "stx"'))

    def test_every_form_compiles(self):
        """Markers, text content, hash B, mixed lists, kept elements, unions and both dispatch
        kinds, compiled against the real runtime headers."""
        cxx = shutil.which(os.environ.get("CXX", "c++")) or shutil.which("g++") or shutil.which("clang++")
        if not cxx:
            self.skipTest("no C++ compiler")
        classes = GOOD + """
        [[class]]
        name = "TCT_Flag"
        kind = "marker"
        counts = [0, 0]

        [[class]]
        name = "TCT_Text"
        xml = ["a:text"]
        counts = [0, 1]
        flags = ["content"]
        attrs = [{ name = "lang", kind = "string" }]

        [[class]]
        name = "TCT_Every"
        xml = ["a:every"]
        child_hash = "B"
        counts = [6, 4]
        flags = ["always_assigned"]
        attrs = [
          { name = "x", kind = "union", type = "TST_AdjCoordinate", always = true },
          { name = "on", kind = "bool", default = true },
          { name = "f", kind = "float", aliases = ["g"] },
          { name = "t", kind = "bool" },
        ]
        children = [
          { name = "a:flag", class = "TCT_Flag", form = "marker", free = true, aliases = ["a:mark"] },
          { name = "a:text", class = "TCT_Text", form = "text", write = "always", access = "new" },
          { form = "mixed", field = "FA_Items", choices = [
            { name = "a:box", class = "TCT_Box" }, { name = "a:leaf", class = "TCT_Leaf" } ] },
          { form = "any" },
          { name = "a:root", class = "TCT_Leaf", access = "none" },
          { group = "TEG_Pick" },
        ]

        [[class]]
        name = "T__ROOT_Every_"
        kind = "root"
        counts = [1, 0]
        children = [{ name = "a:every", class = "TCT_Every", write = "always" }]
        """
        codec = """
        [[codec]]
        name = "TST_AdjCoordinate"
        kind = "union"
        codec = "KivCodec_AdjCoordinate"
        header = "schema/drawing/frame.h"
        """
        for dispatch in ("local", "qualified"):
            with self.subTest(dispatch=dispatch), tempfile.TemporaryDirectory() as d:
                family = FAMILY.format(dispatch=dispatch, total="names_total = 2",
                                       extra='headers = ["schema/drawing/frame.h"]')
                outputs = generate_into(d, family, (("enums", ENUMS + codec), ("things", classes)))
                self.assertCompiles(cxx, d, [p for p in outputs if p.endswith(".cpp")])

    def test_tables_holding_each_other_through_pointers_compile(self):
        """Two tables whose classes hold each other (single children, lists): each header
        declares the other's classes ahead and includes it after its own, so either header may
        come first; a hand-written field and a named Free_ accessor are declared."""
        cxx = shutil.which(os.environ.get("CXX", "c++")) or shutil.which("g++") or shutil.which("clang++")
        if not cxx:
            self.skipTest("no C++ compiler")
        ping = """
        [[class]]
        name = "TCT_Ping"
        xml = ["a:ping"]
        counts = [2, 0]
        children = [
          { name = "a:pong", class = "TCT_Pong", free = "Free_Pong" },
          { name = "a:pongs", class = "TCT_Pong", form = "list" },
        ]
        fields = ["void* FTag = nullptr"]
        """
        pong = """
        [[class]]
        name = "TCT_Pong"
        xml = ["a:pong"]
        counts = [1, 0]
        children = [{ name = "a:ping", class = "TCT_Ping", form = "list" }]
        """
        with tempfile.TemporaryDirectory() as d:
            family = FAMILY.format(dispatch="local", total="names_total = 2", extra="")
            outputs = generate_into(d, family, (("enums", ENUMS), ("ping", ping), ("pong", pong)))
            ping_h = next(v for k, v in outputs.items() if k.endswith("ping.h"))
            self.assertIn("void Free_Pong();", ping_h)
            self.assertIn("void* FTag = nullptr;", ping_h)
            user = os.path.join(d, "user.cpp")
            inc = next(k for k in outputs if k.endswith("pong.h")).split("/out/")[1]
            with open(user, "w") as f:
                f.write(f'#include "{inc}"\nint main() {{ quarn::TCT_Pong p(nullptr); '
                        'p.Create_A_Ping()->Create_A_Pongs()->Create_A_Ping(); return 0; }\n')
            self.assertCompiles(cxx, d, [user] + [p for p in outputs if p.endswith(".cpp")])

    def test_choice_accessors_belong_to_groups(self):
        self.assertFails(r"choice accessors belong to groups",
                         GOOD.replace('{ name = "a:leaf", class = "TCT_Leaf", key = 563 }',
                                      '{ name = "a:leaf", class = "TCT_Leaf", key = 563, access = "choice" }'))

    def test_required_children_silent_attributes_and_checked_text(self):
        """A class with required children is written whenever it exists and writes a missing
        required child as a new one writes itself; a class may skip unknown attribute names
        silently; a "text" attribute is read and written by its codec. Compiled against the
        real runtime headers."""
        classes = GOOD + """
        [[class]]
        name = "TCT_Holder"
        xml = ["a:holder"]
        counts = [2, 2]
        flags = ["required_children"]
        unknown_attrs = "skip"
        attrs = [
          { name = "code", kind = "text", type = "TST_Panose" },
          { name = "n", kind = "int" },
        ]
        children = [
          { name = "a:leaf", class = "TCT_Leaf", write = "always" },
          { name = "a:box", class = "TCT_Box" },
        ]
        """
        codec = """
        [[codec]]
        name = "TST_Panose"
        kind = "text"
        codec = "KivCodec_HexText"
        header = "schema/drawing/frame.h"
        """
        with tempfile.TemporaryDirectory() as d:
            family = FAMILY.format(dispatch="local", total="names_total = 2", extra='headers = ["schema/drawing/frame.h"]')
            outputs = generate_into(d, family, (("enums", ENUMS + codec), ("things", classes)))
            cpp = next(v for k, v in outputs.items() if k.endswith("things.cpp"))
            holder = cpp[cpp.index("TCT_Holder::TCT_Holder"):]
            self.assertIn("kcrRequiredAsOne, kueReport, false, true};", holder)
            self.assertIn("&KivCodec_HexText", holder)
            self.assertIn("FAssigneds.Include(xaElements);\n  return n > 0 ? n : 1;", holder)
            self.assertIn("TCT_Leaf blank(FOwner);", holder)
            self.assertIn('KivWriteChild(writer, FA_Box.get(), u"a:box");', holder)  # optional stays optional
            cxx = shutil.which(os.environ.get("CXX", "c++")) or shutil.which("g++") or shutil.which("clang++")
            if cxx:
                self.assertCompiles(cxx, d, [p for p in outputs if p.endswith(".cpp")])
        self.assertFails(r"required_children needs a child written always",
                         classes.replace(', write = "always" }', ' }'), extra='headers = ["schema/drawing/frame.h"]',
                         enums=ENUMS + codec)
        self.assertFails(r"unknown_attrs is report or skip", classes.replace('"skip"', '"quiet"'),
                         enums=ENUMS + codec)
        self.assertFails(r"unknown text type 'TST_Nope'", classes.replace('type = "TST_Panose"', 'type = "TST_Nope"'),
                         enums=ENUMS + codec)


class WordprocessingMode(unittest.TestCase):
    """The options the WordprocessingML family uses: plain member names, list creators, order
    lists, Clear that keeps enumerations, start values, enumerations of other modules, root
    class filters."""

    PLAIN = 'member_names = "plain"\nclear = "keep_enums"\nroot_filter = true'

    def run_tables(self, classes=GOOD, enums=ENUMS, extra=PLAIN, total="names_total = 2", files=()):
        with tempfile.TemporaryDirectory() as d:
            fam = os.path.join(d, "family.toml")
            with open(fam, "w") as f:
                f.write(FAMILY.format(dispatch="local", total=total, extra=extra))
            for name, text in files:
                os.makedirs(os.path.dirname(os.path.join(d, name)), exist_ok=True)
                with open(os.path.join(d, name), "w") as f:
                    f.write(textwrap.dedent(text))
            paths = []
            for name, text in (("enums", enums), ("things", classes)):
                p = os.path.join(d, name + ".toml")
                with open(p, "w") as f:
                    f.write(textwrap.dedent(text))
                paths.append(p)
            _, outputs = g.generate(fam, paths, os.path.join(d, "out"))
            return {os.path.basename(k): v for k, v in outputs.items()}

    def test_plain_names_and_list_creators(self):
        out = self.run_tables()
        h = out["things.h"]
        self.assertIn("TCT_Leaf* Create_Leaf();", h)
        self.assertIn("TCT_Leaf* Leaf() const { return FLeaf.get(); }", h)
        self.assertIn("TKIVList<TCT_Leaf> FLeavesKivList;", h)
        # Always-new list creators start a new list; the items before are retired, not freed.
        self.assertIn("Create_LeavesKivList() { FLeavesKivList.RetireItems(); return &FLeavesKivList; }", h)
        self.assertIn("TEG_Pick FEG_Pick;", h)
        first = self.run_tables(GOOD.replace('form = "list" }', 'form = "list", access = "first" }'))["things.h"]
        self.assertIn("Create_LeavesKivList() { return &FLeavesKivList; }", first)

    def test_clear_keeps_enumerations_unless_the_class_says_otherwise(self):
        cpp = self.run_tables()["things.cpp"]
        leaf_clear = cpp[cpp.index("void TCT_Leaf::Clear()"):]
        self.assertIn("ResetAttributes(true);", leaf_clear[:200])
        cpp = self.run_tables(GOOD.replace('name = "TCT_Leaf"', 'name = "TCT_Leaf"\nflags = ["clear_enums"]'))["things.cpp"]
        leaf_clear = cpp[cpp.index("void TCT_Leaf::Clear()"):]
        self.assertIn("TKIVBase::Clear();", leaf_clear[:200])

    def test_order_list_records_every_child_taken(self):
        cpp = self.run_tables(GOOD.replace('name = "TCT_Box"', 'name = "TCT_Box"\norder_list = true'))["things.cpp"]
        self.assertIn("return Ordered(Took(FLeavesKivList.Add()));", cpp)
        self.assertIn("if (TKIVBase* taken = FEG_Pick.HandleElement(reader)) return Ordered(taken);", cpp)
        self.assertIn("FOrderList.clear();", cpp)

    def test_start_values(self):
        cpp = self.run_tables(GOOD.replace('default = "top"', 'start = "bottom"'))["things.cpp"]
        self.assertIn("FPos(1  /* bottom */)", cpp)
        with self.assertRaisesRegex(g.TableError, "start 'middle' is no value"):
            self.run_tables(GOOD.replace('default = "top"', 'start = "middle"'))
        with self.assertRaisesRegex(g.TableError, "start is for enumerations and integers"):
            self.run_tables(GOOD.replace('{ name = "id", kind = "string" }', '{ name = "id", kind = "string", start = "x" }'))

    def test_root_writes_only_what_the_filter_admits(self):
        classes = GOOD + """
        [[class]]
        name = "T__ROOT_T_"
        kind = "root"
        counts = [1, 0]
        children = [{ name = "a:box", class = "TCT_Box", write = "always" }]
        """
        cpp = self.run_tables(classes)["things.cpp"]
        self.assertIn("KivCheckChild(AdmitsWrite(FBox.get()) ? FBox.get() : nullptr)", cpp)
        self.assertIn("if (AdmitsWrite(FBox.get()))", cpp)

    def test_enumerations_of_other_modules(self):
        declared = ENUMS.replace('values = ["top", "bottom"]',
                                 'values = ["top", "bottom"]\ndeclared_in = "x/pos.h"\ncount_constant = "PosCount"')
        out = self.run_tables(enums=declared)
        self.assertNotIn("enum TST_Pos", out["enums.h"])
        self.assertIn('#include "x/pos.h"', out["enums.h"])
        self.assertIn("static_assert(PosCount == 2", out["enums.cpp"])
        self.assertIn("static_assert(static_cast<int>(stpBottom) == 1);", out["enums.cpp"])
        self.assertIn("StrTST_Pos[2] = {", out["enums.cpp"])
        defined = ENUMS.replace('values = ["top", "bottom"]', 'values = ["top", "bottom"]\ndefined_in = "x/pos.h"')
        out = self.run_tables(enums=defined)
        self.assertNotIn("StrTST_Pos[2] = {", out["enums.cpp"])
        self.assertIn('{u"stpTop", 0},', out["enums.cpp"])  # still registered
        # Names another module registers are not registered again.
        unregistered = ENUMS.replace('values = ["top", "bottom"]',
                                     'values = ["top", "bottom"]\nregister = false') + ENUMS.replace(
            "TST_Pos", "TST_Side").replace("ST_Pos", "ST_Side").replace('"stp"', '"sts"')
        cpp = self.run_tables(enums=unregistered)["enums.cpp"]
        self.assertNotIn('{u"stpTop", 0},', cpp)
        self.assertIn('{u"stsTop", 0},', cpp)
        lower = ENUMS.replace('values = ["top", "bottom"]', 'values = ["top", "bottom"]\ncapitalise = false')
        self.assertIn('{u"stptop", 0},', self.run_tables(enums=lower)["enums.cpp"])

    def test_identifiers_another_family_uses_get_a_trailing_1(self):
        other = ("other/tables/e.toml", """
        [[enum]]
        name = "TST_Place"
        type = "ST_Place"
        prefix = "stp"
        count = 1
        values = ["top"]
        """)
        out = self.run_tables(extra=self.PLAIN + '\nsee_also = ["other/tables"]', files=[other])
        self.assertIn("stpTop1 = 0,", out["enums.h"])
        self.assertIn('{u"stpTop", 0},', out["enums.cpp"])  # the registered name is unchanged

    def test_two_members_with_one_name(self):
        bad = GOOD.replace('attrs = [{ name = "id", kind = "string" }]',
                           'attrs = [{ name = "id", kind = "string", field = "FLeaf" }]')
        with self.assertRaisesRegex(g.TableError, "two members named FLeaf"):
            self.run_tables(bad)

    def test_toggle_and_nonempty_children(self):
        toggled = GOOD.replace('{ name = "a:leaf", class = "TCT_Leaf", key = 563 }',
                               '{ name = "a:leaf", class = "TCT_Leaf", key = 563, write = "toggle" }')
        cpp = self.run_tables(toggled, extra=self.PLAIN + '\ntoggle_writer = "WriteToggle"')["things.cpp"]
        self.assertIn('WriteToggle(writer, FLeaf.get(), u"a:leaf");', cpp)
        with self.assertRaisesRegex(g.TableError, "needs the family's toggle_writer"):
            self.run_tables(toggled)
        kept = GOOD.replace('{ name = "a:leaf", class = "TCT_Leaf", key = 563 }',
                            '{ name = "a:leaf", class = "TCT_Leaf", key = 563, nonempty = "Id" }')
        cpp = self.run_tables(kept)["things.cpp"]
        self.assertIn("(FLeaf && !FLeaf->Id().empty() ? KivCheckChild(FLeaf.get()) : 0)", cpp)
        self.assertIn("if (FLeaf && !FLeaf->Id().empty())", cpp)
        with self.assertRaisesRegex(g.TableError, "nonempty is for single children"):
            self.run_tables(GOOD.replace('form = "list" }', 'form = "list", nonempty = "Id" }'))

    def test_attribute_fields_of_a_class_of_its_own_and_elements_held_as_groups(self):
        custom = GOOD.replace('name = "TCT_Box"\n', 'name = "TCT_Box"\nflags = ["attr_fields_custom"]\n'
                              'custom = ["void* AttrField(int32_t index) override"]\n'
                              'fields = ["UString FKept"]\n')
        out = self.run_tables(custom)
        box = out["things.h"][out["things.h"].index("class TCT_Box :"):]
        box = box[:box.index("\n};")]
        self.assertNotIn("UString FId;", box)
        self.assertIn("UString FKept;", box)
        self.assertEqual(box.count("AttrField"), 1)  # the custom declaration only
        self.assertIn("TCT_Box::AttrTable()", out["things.cpp"])
        held = GOOD + """
        [[class]]
        name = "TCT_Holder"
        counts = [1, 0]
        children = [{ group = "TCT_Box", field = "FBoxBase", prop = "BoxBase" }]
        """
        out = self.run_tables(held)
        self.assertIn("TCT_Box FBoxBase;", out["things.h"])
        self.assertIn("if (TKIVBase* taken = FBoxBase.HandleElement(reader)) return taken;", out["things.cpp"])
        self.assertIn("FBoxBase.Write(writer);", out["things.cpp"])

    def test_codec_values(self):
        codec = ENUMS + """
        [[codec]]
        name = "THex2"
        kind = "codec"
        codec = "KivCodec_Hex2"
        header = "x/hex.h"
        init = "KIV_NOTSET_HEX"
        """
        out = self.run_tables(GOOD.replace('{ name = "id", kind = "string" }',
                                           '{ name = "id", kind = "codec", type = "THex2" }'), enums=codec)
        self.assertIn("THex2 Id() const { return FId; }", out["things.h"])
        self.assertIn('#include "x/hex.h"', out["things.h"])
        self.assertIn("FId(KIV_NOTSET_HEX)", out["things.cpp"])
        self.assertIn("&KivCodec_Hex2}", out["things.cpp"])

    def test_wordml_tables_register_the_stated_names(self):
        fam = g.Family(os.path.join(WORDML, "family.toml"))
        tables = sorted(os.path.join(WORDML, t) for t in os.listdir(WORDML)
                        if t.endswith(".toml") and t != "family.toml")
        model = g.Model(fam, tables)
        self.assertEqual(len(model.enums), 69)
        # 590 names, the four types that were left out (23 names) included; level suffixes are
        # the runtime's.
        self.assertEqual(len(model.names), 613)
        names = dict(model.names)
        self.assertEqual(names["stffSwiss"], 4)
        self.assertEqual(names["ststparagraph"], 0)
        self.assertNotIn("stlsTab", names)
        self.assertEqual(model.enums["TST_BrClear"]["idents"][0], "stbcNone1")


if __name__ == "__main__":
    unittest.main()
