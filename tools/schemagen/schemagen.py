#!/usr/bin/env python3
"""Generates the schema classes of one schema family from hand-written TOML tables.

Usage: schemagen.py --family FAMILY.toml --out DIR TABLE.toml...

Every table becomes one header and one source file (DIR/<include>/<table>.h and .cpp). The
tables are checked before anything is written; a table that fails a check fails the build with
a message naming the table, the class and the member. The input format is described in
docs/ARCHITECTURE.md ("Schema generator").
"""

import argparse
import os
import re
import sys
import tomllib

# --- hashes (the C++ forms are in src/xml/xml_hash.h; the values are a contract) -----------


def hash_a(name):
    return sum(name.encode("utf-8")) & 0xFFFFFFFF


def hash_b(name):
    h, m = 0, 63689
    for b in name.encode("utf-8"):
        h = (h * m + b) & 0xFFFFFFFF
        m = (m * 378551) & 0xFFFFFFFF
    return h


class TableError(Exception):
    pass


def fail(where, message):
    raise TableError(f"{where}: {message}")


# --- enumeration names -------------------------------------------------------------------------


def enum_initials(simple_type):
    """ST_SchemeColorVal -> "scv": the initial of each capitalised word after ST_, lower case."""
    body = simple_type[3:] if simple_type.startswith("ST_") else simple_type
    return "".join(c.lower() for c in body if c.isupper())


def registered_name(prefix, value, capitalise=True):
    return prefix + (value[:1].upper() + value[1:] if capitalise else value)


ATTR_KINDS = {"int", "hex", "bool", "float", "string", "enum", "union", "date", "codec"}
CLASS_KINDS = {"element", "group", "marker", "root", "hand"}
CHILD_FORMS = {"single", "marker", "list", "group", "text", "any", "mixed"}
WRITE_FORMS = {"optional", "always", "toggle"}
ACCESS_KINDS = {"first", "new", "choice", "none"}
# Members the generator writes unless a custom declaration takes them over.
GENERATED_MEMBERS = ("CheckAssigned", "HandleElement", "Write", "WriteAttributes", "Clear", "AssignAttributes")
# Attribute kinds whose field a codec reads and writes: unions, dates, and text kept as read
# after a check of its own (a font's PANOSE hex digits).
CODEC_KINDS = ("union", "date", "text", "codec")
# The unit an integer attribute also reads from a universal measure ("2in", "36pt").
MEASURES = {"twips": "kmsTwips", "hps": "kmsHalfPoints", "emu": "kmsEmu"}
ATTR_KINDS.add("text")


class Family:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = tomllib.load(f)
        fam = data.get("family")
        if not fam:
            fail(path, "no [family] table")
        self.path = path
        self.name = fam["name"]
        self.include = fam["include"]  # "schema/drawing"
        self.dispatch = fam.get("dispatch", "local")  # local | qualified
        if self.dispatch not in ("local", "qualified"):
            fail(path, f"dispatch must be local or qualified, not {self.dispatch!r}")
        self.key_prefix = fam.get("key_prefix", "")
        self.name_table = fam.get("name_table", "")
        # "own": the family has a table of its own (DrawingML); "shared": its names go into the
        # shared G_KIV_Enums (WordprocessingML) when the function is first called.
        self.name_table_mode = fam.get("name_table_mode", "own")
        if self.name_table_mode not in ("own", "shared"):
            fail(path, f"name_table_mode must be own or shared, not {self.name_table_mode!r}")
        self.names_total = fam.get("names_total")
        self.headers = fam.get("headers", [])
        # Member names: "prefixed" (FA_x fields, A_x() properties, Create_A_x(); DrawingML),
        # "plain" (Fx, x(), Create_x(); lists FxKivList with Create_xKivList(), which starts a new
        # list; groups FEG_x; WordprocessingML) or "qualified" (a prefixed name keeps its XML
        # prefix: o:href -> FO_Href, v:path -> FV_Path; VML, where v: and o: share local names).
        self.member_names = fam.get("member_names", "prefixed")
        if self.member_names not in ("prefixed", "plain", "qualified"):
            fail(path, f"member_names must be prefixed, plain or qualified, not {self.member_names!r}")
        # What Clear resets: "all" attributes, or every kind but enumerations and unions
        # ("keep_enums"; a class with the flag "clear_enums" resets those too).
        self.clear = fam.get("clear", "all")
        if self.clear not in ("all", "keep_enums"):
            fail(path, f"clear must be all or keep_enums, not {self.clear!r}")
        # Folders (relative to the family file) of other families whose enumerators share the C++
        # namespace: an identifier of this family that one of them already uses gets a trailing 1.
        base = os.path.dirname(os.path.abspath(path))
        self.see_also = [os.path.normpath(os.path.join(base, d)) for d in fam.get("see_also", [])]
        # Roots write a single child only when the save's class filter admits it.
        self.root_filter = bool(fam.get("root_filter", False))
        # The function that writes a child marked write = "toggle" (writer, child, name); its
        # header is one of the family's headers.
        self.toggle_writer = fam.get("toggle_writer", "")

    def attr_field(self, name):
        if self.member_names == "qualified" and ":" in name:
            prefix, local = name.split(":", 1)
            return "F" + cap(prefix) + "_" + cap(local)
        return "F" + cap(name.split(":")[-1])

    def child_field(self, name, form):
        if self.member_names == "qualified" and ":" in name:
            prefix, local = name.split(":", 1)
            return "F" + cap(prefix) + "_" + cap(local)
        if self.member_names == "plain":
            return "F" + cap(local_of(name)) + ("KivList" if form == "list" else "")
        return "FA_" + cap(local_of(name))


class Model:
    """Every table of a family, loaded and cross-checked."""

    def __init__(self, family, table_paths):
        self.family = family
        self.tables = []
        self.classes = {}  # name -> (table, class dict)
        self.enums = {}  # name -> enum dict
        self.codecs = {}  # name -> codec dict
        self.names = []  # registered names in order: (name, ordinal)
        for p in table_paths:
            self.load(p)
        self.check()

    def load(self, path):
        with open(path, "rb") as f:
            data = tomllib.load(f)
        stem = os.path.splitext(os.path.basename(path))[0]
        table = {"path": path, "stem": stem, "data": data, "classes": [], "enums": [], "names": [], "codecs": []}
        for e in data.get("enum", []):
            where = f"{path}: enumeration {e.get('name', '?')}"
            for key in ("name", "type", "prefix", "count", "values"):
                if key not in e:
                    fail(where, f"missing {key}")
            if e["name"] in self.enums:
                fail(where, "declared twice")
            e["table"] = table
            self.enums[e["name"]] = e
            table["enums"].append(e)
        for n in data.get("names", []):
            for key in ("type", "prefix", "values"):
                if key not in n:
                    fail(f"{path}: names {n.get('type', '?')}", f"missing {key}")
            table["names"].append(n)
        for c in data.get("codec", []):
            where = f"{path}: codec {c.get('name', '?')}"
            for key in ("name", "kind", "codec", "header"):
                if key not in c:
                    fail(where, f"missing {key}")
            self.codecs[c["name"]] = c
            table["codecs"].append(c)
        for c in data.get("class", []):
            where = f"{path}: class {c.get('name', '?')}"
            if "name" not in c:
                fail(where, "missing name")
            if c["name"] in self.classes:
                fail(where, "declared twice")
            c.setdefault("kind", "element")
            if c["kind"] not in CLASS_KINDS:
                fail(where, f"unknown kind {c['kind']!r}")
            if "counts" not in c or len(c["counts"]) != 2:
                fail(where, "counts = [elements, attributes] as the schema states them is required")
            c.setdefault("attrs", [])
            c.setdefault("children", [])
            c.setdefault("flags", [])
            c.setdefault("custom", [])
            c["table"] = table
            self.classes[c["name"]] = (table, c)
            table["classes"].append(c)
        self.tables.append(table)

    # --- checks ---

    def check(self):
        fam = self.family
        # Enumerations: value counts, then the registered names in table order.
        registered = {}  # lower-case name -> name
        taken = self.other_family_idents()
        for t in self.tables:
            for e in t["enums"]:
                where = f"{t['path']}: enumeration {e['name']}"
                if len(e["values"]) != e["count"]:
                    fail(where, f"{len(e['values'])} values transcribed, {e['count']} stated")
                if len(set(e["values"])) != len(e["values"]):
                    fail(where, "a value is listed twice")
                if e["prefix"] != "st" + enum_initials(e["type"]) and not e.get("prefix_as_stated"):
                    fail(where, f"prefix {e['prefix']!r} does not follow the name rule "
                         f"(st{enum_initials(e['type'])}); set prefix_as_stated = true if the registered prefix differs on purpose")
                # declared_in: the C++ enumeration is another module's (its identifiers follow the
                # name rule and are checked); defined_in: the value array and look-up too.
                if "declared_in" in e and "defined_in" in e:
                    fail(where, "declared_in and defined_in exclude each other")
                idents = []
                for ordinal, v in enumerate(e["values"]):
                    n = registered_name(e["prefix"], v, e.get("capitalise", True))
                    if n.lower() in registered:
                        n += "1"  # the later enumeration's identifier carries a trailing 1
                    if n.lower() in registered:
                        fail(where, f"name {n} is registered twice")
                    registered[n.lower()] = n
                    if e.get("register", True):
                        self.names.append((n, ordinal))
                    ident = n
                    if "defined_in" not in e and "declared_in" not in e and ident.lower() in taken:
                        ident += "1"  # another family's enumerator of the same namespace has it
                    idents.append(ident)
                e["idents"] = idents
                lowers = [v.lower() for v in e["values"]]
                if len(set(lowers)) != len(lowers):
                    fail(where, "two values differ only in letter case")
                for alias, target in e.get("aliases", {}).items():
                    if target not in e["values"]:
                        fail(where, f"alias {alias} names {target}, which is no value")
                    if alias.lower() in lowers:
                        fail(where, f"alias {alias} is a value itself")
            for nm in t["names"]:
                where = f"{t['path']}: names {nm['type']}"
                if "count" in nm and len(nm["values"]) != nm["count"]:
                    fail(where, f"{len(nm['values'])} values transcribed, {nm['count']} stated")
                for ordinal, v in enumerate(nm["values"]):
                    n = registered_name(nm["prefix"], v, nm.get("capitalise", True))
                    if n.lower() in registered:
                        n += "1"
                    if n.lower() in registered:
                        fail(where, f"name {n} is registered twice")
                    registered[n.lower()] = n
                    self.names.append((n, ordinal))
        if fam.names_total is not None and self.names and len(self.names) != fam.names_total:
            fail(fam.path, f"{len(self.names)} enumeration names registered, {fam.names_total} stated")

        for t in self.tables:
            for c in t["classes"]:
                self.check_class(t, c)

    def other_family_idents(self):
        """Lower-case enumerator identifiers of the families named by see_also."""
        taken = set()
        for folder in self.family.see_also:
            if not os.path.isdir(folder):
                fail(self.family.path, f"see_also folder {folder} does not exist")
            for fn in sorted(os.listdir(folder)):
                if not fn.endswith(".toml") or fn == "family.toml":
                    continue
                with open(os.path.join(folder, fn), "rb") as f:
                    data = tomllib.load(f)
                seen = set()
                for e in data.get("enum", []):
                    for v in e.get("values", []):
                        n = registered_name(e["prefix"], v, e.get("capitalise", True))
                        if n.lower() in seen:
                            n += "1"
                        seen.add(n.lower())
                        taken.add(n.lower())
        return taken

    def check_class(self, t, c):
        where = f"{t['path']}: class {c['name']}"
        if c["kind"] == "hand":
            if "header" not in c:
                fail(where, "a hand-written class names its header")
            return
        fam = self.family
        locals_seen = {}
        # Attributes.
        for a in c["attrs"]:
            aw = f"{where}, attribute {a.get('name', '?')}"
            for key in ("name", "kind"):
                if key not in a:
                    fail(aw, f"missing {key}")
            if a["kind"] not in ATTR_KINDS:
                fail(aw, f"unknown kind {a['kind']!r}")
            for n in [a["name"]] + self.aliases(aw, a):
                local = n.split(":")[-1] if fam.dispatch == "local" else n
                if ("attr", local) in locals_seen:
                    fail(aw, f"two attributes with the local name {local!r}")
                locals_seen[("attr", local)] = a
            a.setdefault("field", fam.attr_field(a["name"]))
            a.setdefault("prop", a["field"][1:])
            if a["kind"] == "enum":
                if a.get("enum") not in self.enums:
                    fail(aw, f"unknown enumeration {a.get('enum')!r}")
                if "default" in a and a["default"] not in self.enums[a["enum"]]["values"]:
                    fail(aw, f"default {a['default']!r} is no value of {a['enum']}")
                if "start" in a and a["start"] not in self.enums[a["enum"]]["values"]:
                    fail(aw, f"start {a['start']!r} is no value of {a['enum']}")
            if "measure" in a and (a["kind"] != "int" or a["measure"] not in MEASURES):
                fail(aw, f"measure is one of {sorted(MEASURES)} on an integer")
            if "start" in a and ("default" in a or a["kind"] not in ("enum", "int")):
                fail(aw, "start is for enumerations and integers without a default")
            if a["kind"] in CODEC_KINDS:
                codec = self.codecs.get(a.get("type"))
                if not codec or codec["kind"] != a["kind"]:
                    fail(aw, f"unknown {a['kind']} type {a.get('type')!r}")
        if "required_children" in c["flags"] and not any(
                ch.get("write") == "always" for ch in c["children"] if "name" in ch):
            fail(where, "required_children needs a child written always")
        if c.get("unknown_attrs", "report") not in ("report", "skip"):
            fail(where, "unknown_attrs is report or skip")
        if c.get("unknown_attrs") == "skip" and not c["attrs"]:
            fail(where, "unknown_attrs = \"skip\" needs an attribute table")
        # Children.
        for ch in c["children"]:
            cw = f"{where}, child {ch.get('name', ch.get('group', '?'))}"
            form = ch.setdefault("form", "group" if "group" in ch else "single")
            if form not in CHILD_FORMS:
                fail(cw, f"unknown form {form!r}")
            if form == "group":
                g = self.classes.get(ch.get("group"))
                if not g:
                    fail(cw, f"unknown group {ch.get('group')!r}")
                # An element class may stand as a group too: held by value, its children
                # written inline without a tag of its own (the paragraph properties' base).
                if g[1]["kind"] not in ("group", "hand", "element"):
                    fail(cw, f"{ch['group']} is no group")
                eg = "FEG_" if fam.member_names == "plain" else "FA_EG_"
                ch.setdefault("field", eg + ch["group"][4:] if ch["group"].startswith("TEG_") else "F" + ch["group"])
                ch.setdefault("prop", ch["field"][1:])
                continue
            if form == "any":
                ch.setdefault("field", "FAnyElements")
                ch.setdefault("prop", "AnyElements")
                continue
            if form == "mixed":
                if not ch.get("choices"):
                    fail(cw, "a mixed list lists its choices")
                for x in ch["choices"]:
                    self.check_child_name(cw, c, x, locals_seen)
                ch.setdefault("prop", ch["field"][1:])
                continue
            self.check_child_name(cw, c, ch, locals_seen)
            if form == "marker" and self.classes[ch["class"]][1]["kind"] not in ("marker", "hand"):
                fail(cw, f"{ch['class']} is no marker")
            if form == "text" and "content" not in self.classes[ch["class"]][1]["flags"]:
                fail(cw, f"{ch['class']} has no text content (flags = [\"content\"])")
            ch.setdefault("write", "optional")
            if ch["write"] not in WRITE_FORMS:
                fail(cw, f"unknown write form {ch['write']!r}")
            if ch["write"] == "toggle" and not fam.toggle_writer:
                fail(cw, "a toggle child needs the family's toggle_writer")
            if ch.get("nonempty") and form != "single":
                fail(cw, "nonempty is for single children")
            ch.setdefault("access", "new" if form == "list" else "first")
            if ch["access"] not in ACCESS_KINDS:
                fail(cw, f"unknown accessor kind {ch['access']!r}")
            if ch["access"] == "choice" and c["kind"] != "group":
                fail(cw, "choice accessors belong to groups")
            ch.setdefault("field", fam.child_field(ch["name"], form))
            ch.setdefault("prop", ch["field"][1:])
            ch.setdefault("accessor", "Create_" + ch["prop"])
        # Two members with one field or property name would not compile (or would shadow).
        members = {}
        for m in c["attrs"] + c["children"]:
            for k in ("field", "prop"):
                v = m.get(k)
                if v is None:
                    continue
                if v in members and members[v] is not m:
                    fail(where, f"two members named {v}")
                members[v] = m
        if c.get("order_list") and c["kind"] not in ("element", "group", "root"):
            fail(where, "an order list belongs to an element, group or root class")
        # Keys: each quoted key recomputed; two names of one class with one key need hash B.
        hk = c.get("child_hash", "A")
        if hk not in ("A", "B"):
            fail(where, "child_hash is A or B")
        prefix = c.get("key_prefix", fam.key_prefix)
        keyed = {}
        for ch in self.element_children(c):
            for n in [ch["name"]] + ch.get("aliases", []):
                key = self.child_key(c, ch, n)
                quoted = ch.get("key")
                if n == ch["name"] and quoted is not None and quoted != key:
                    fail(f"{where}, child {ch['name']}", f"quoted key {quoted} but hash {hk} of "
                         f"{self.key_text(c, ch)!r} is {key}")
                if key in keyed:
                    fail(f"{where}, child {n}", f"same key {key} as {keyed[key]}"
                         + (" (set child_hash = \"B\")" if hk == "A" else ""))
                keyed[key] = n
        ak = c.get("attr_hash", "A")
        if ak not in ("A", "B"):
            fail(where, "attr_hash is A or B")
        akeys = {}
        for a in c["attrs"]:
            for n in [a["name"]] + a.get("aliases", []):
                local = n.split(":")[-1] if fam.dispatch == "local" else n
                key = hash_a(local) if ak == "A" else hash_b(local)
                if n == a["name"] and a.get("key") is not None and a["key"] != key:
                    fail(f"{where}, attribute {a['name']}", f"quoted key {a['key']} but hash {ak} of {local!r} is {key}")
                if key in akeys:
                    fail(f"{where}, attribute {n}", f"same key {key} as {akeys[key]}"
                         + (" (set attr_hash = \"B\")" if ak == "A" else ""))
                akeys[key] = n
        # The transcription self-check: stated counts = members + listed unmodelled members.
        unmodelled = c.get("unmodelled", {})
        n_el = len(c["children"]) + len(unmodelled.get("elements", []))
        if c["kind"] == "marker":
            n_el = len(unmodelled.get("elements", []))
        n_at = len(c["attrs"]) + len(unmodelled.get("attributes", []))
        if n_el != c["counts"][0]:
            fail(where, f"{n_el} element members transcribed (with unmodelled ones), {c['counts'][0]} stated")
        if n_at != c["counts"][1]:
            fail(where, f"{n_at} attribute members transcribed (with unmodelled ones), {c['counts'][1]} stated")
        if c["kind"] == "marker" and (c["attrs"] or c["children"]):
            fail(where, "a marker has no attributes and no children")

    def check_child_name(self, cw, c, ch, seen):
        if "name" not in ch or "class" not in ch:
            fail(cw, "a child has a name and a class")
        if ch["class"] not in self.classes:
            fail(cw, f"unknown class {ch['class']!r}")
        for n in [ch["name"]] + self.aliases(cw, ch):
            local = local_of(n) if self.family.dispatch == "local" else n
            if ("el", local) in seen:
                fail(cw, f"two children with the local name {local!r}")
            seen[("el", local)] = ch

    @staticmethod
    def aliases(where, member):
        """Other names a member is read under (never written): a list of names."""
        al = member.get("aliases", [])
        if not isinstance(al, list) or not all(isinstance(n, str) and n for n in al):
            fail(where, "aliases is a list of names")
        return al

    def element_children(self, c):
        for ch in c["children"]:
            if ch["form"] in ("group", "any"):
                continue
            if ch["form"] == "mixed":
                yield from ch["choices"]
            else:
                yield ch

    def key_text(self, c, ch, name=None):
        name = name or ch["name"]
        if self.family.dispatch == "qualified":
            return name
        return c.get("key_prefix", self.family.key_prefix) + local_of(name)

    def child_key(self, c, ch, name=None):
        text = self.key_text(c, ch, name)
        return hash_a(text) if c.get("child_hash", "A") == "A" else hash_b(text)


def free_name(ch):
    """Free_ + the property, or the name a table gives (free = "Free_TileRect")."""
    return ch["free"] if isinstance(ch["free"], str) else "Free_" + ch["prop"]


def cap(s):
    return s[:1].upper() + s[1:]


def local_of(name):
    return name.split(":")[-1]


def cstr8(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cstr16(s):
    return 'u' + cstr8(s)


# --- emitting ----------------------------------------------------------------------------------

FIELD_TYPES = {"int": "int32_t", "hex": "uint32_t", "float": "double", "string": "UString"}


def attr_type(model, a):
    k = a["kind"]
    if k == "bool":
        return "bool" if "default" in a else "uint8_t"
    if k == "enum":
        return "uint16_t"  # an ordinal of the enumeration, or KIV_NOTSET_ENUM
    if k in CODEC_KINDS:
        return a["type"]
    return FIELD_TYPES[k]


def attr_def(model, a):
    """The TKivAttrDef initialiser of one attribute."""
    k = a["kind"]
    req = "true" if a.get("always") else "false"
    name = cstr8(a["name"])
    if k == "int":
        kind, d = ("kakIntDef", int(a["default"])) if "default" in a else ("kakInt", 0)
        if "measure" in a:
            return f"{{{name}, {kind}, {req}, {d}, {{}}, {{}}, nullptr, nullptr, {MEASURES[a['measure']]}}}"
        if "default" in a:
            return f"{{{name}, kakIntDef, {req}, {d}}}"
        return f"{{{name}, kakInt, {req}}}"
    if k == "hex":
        return f"{{{name}, kakHex, {req}}}"
    if k == "bool":
        if "default" in a:
            return f"{{{name}, kakBoolDef, {req}, {1 if a['default'] else 0}}}"
        return f"{{{name}, kakBool, {req}}}"
    if k == "float":
        return f"{{{name}, kakFloat, {req}}}"
    if k in ("string",):
        return f"{{{name}, kakString, {req}}}"
    if k == "enum":
        e = model.enums[a["enum"]]
        if "default" in a:
            kind, d = "kakEnumDef", e["values"].index(a["default"])
        else:
            kind, d = "kakEnum", 0
        return (f"{{{name}, {kind}, {req}, {d}, {cstr16(e['prefix'])}, StrTST_{e['name'][4:]}, "
                f"&KivEnumType_{e['name'][4:]}}}")
    codec = model.codecs[a["type"]]
    return f"{{{name}, kakCodec, {req}, 0, {{}}, {{}}, nullptr, &{codec['codec']}}}"


def attr_init(model, a):
    k = a["kind"]
    # start: the value a new object holds, while the absent value stays the field's sentinel
    # (what Clear restores and what is not written).
    if "start" in a and k == "enum":
        e = model.enums[a["enum"]]
        return f"{e['values'].index(a['start'])}  /* {a['start']} */"
    if "start" in a and k == "int":
        return str(int(a["start"]))
    if k == "int":
        return str(int(a["default"])) if "default" in a else "KIV_NOTSET_INT"
    if k == "hex":
        return "KIV_NOTSET_HEX"
    if k == "bool":
        return ("true" if a["default"] else "false") if "default" in a else "KIV_NOTSET_BOOL"
    if k == "float":
        return "KIV_NOTSET_FLOAT"
    if k == "string" and "default" in a:
        # A string that starts with a value (and returns to it on Clear): written whenever it
        # is not empty, so always unless a caller empties it.
        return cstr16(a["default"])
    if k == "enum":
        e = model.enums[a["enum"]]
        if "default" in a:
            return f"{e['values'].index(a['default'])}  /* {a['default']} */"
        return "KIV_NOTSET_ENUM"
    if k == "date":
        return "0"  # a plain number: not set until read or given
    if k == "codec":
        # A plain value read and written by a codec (hexadecimal numbers of a fixed width):
        # the codec table names the value it starts at.
        return model.codecs[a["type"]].get("init")
    return None


class Emitter:
    def __init__(self, model, table):
        self.m = model
        self.t = table
        self.fam = model.family
        self.h = []
        self.cpp = []

    def class_table(self, name):
        return self.m.classes[name][0]

    def references(self):
        """Tables and hand-written headers this table's classes need.

        Returns (tables, headers, later): the tables whose classes are held by value (groups,
        mixed lists) or whose enumerations are used are included first; tables whose classes
        are only held through pointers (single children, lists) go to `later`: their classes
        are declared ahead and their header is included after this one's classes, so tables
        may refer to one another (a blip holds a fill overlay whose fill holds a blip)."""
        tables, headers, later = set(), set(), set()
        for c in self.t["classes"]:
            if c["kind"] == "hand":
                headers.add(c["header"])
                continue
            for a in c["attrs"]:
                if a["kind"] == "enum":
                    tables.add(self.m.enums[a["enum"]]["table"]["stem"])
                if a["kind"] in CODEC_KINDS:
                    headers.add(self.m.codecs[a["type"]]["header"])
            for ch in c["children"]:
                by_value = ch["form"] in ("group", "mixed")
                names = [x["class"] for x in ch.get("choices", [])] + [ch.get("class"), ch.get("group")]
                for n in names:
                    if not n:
                        continue
                    tt, cc = self.m.classes[n]
                    if cc["kind"] == "hand":
                        headers.add(cc["header"])
                    elif tt is not self.t:
                        (tables if by_value else later).add(tt["stem"])
        tables.discard(self.t["stem"])
        later -= tables
        later.discard(self.t["stem"])
        return sorted(tables), sorted(headers), sorted(later)

    def foreign_pointer_classes(self):
        """Classes of other tables this table holds through pointers only, in first-use order."""
        _, _, later = self.references()
        out = []
        for c in self.t["classes"]:
            for ch in c["children"]:
                n = ch.get("class")
                if ch["form"] not in ("group", "mixed") and n and self.m.classes[n][0]["stem"] in later:
                    if n not in out:
                        out.append(n)
        return out

    def ordered_classes(self):
        """Groups and hand classes first in the order their users need them."""
        own = [c for c in self.t["classes"] if c["kind"] != "hand"]
        by_name = {c["name"]: c for c in own}
        done, out = set(), []

        def visit(c, stack):
            if c["name"] in done:
                return
            if c["name"] in stack:
                fail(self.t["path"], f"groups embed each other: {' -> '.join(stack + [c['name']])}")
            for ch in c["children"]:
                if ch["form"] == "group" and ch["group"] in by_name:
                    visit(by_name[ch["group"]], stack + [c["name"]])
            done.add(c["name"])
            out.append(c)

        for c in own:
            visit(c, [])
        return out

    # --- header ---

    def emit_header(self):
        tables, headers, later = self.references()
        h = self.h
        h.append(f"// Generated by tools/schemagen from {os.path.basename(self.t['path'])}; do not edit.")
        h.append("#pragma once\n")
        h.append("#include <cstdint>\n#include <memory>\n")
        if any(c.get("order_list") for c in self.t["classes"]):
            h.append("#include <vector>\n")
        h.append('#include "xml/kiv_runtime.h"')
        for hd in self.fam.headers:
            h.append(f'#include "{hd}"')
        for e in self.t["enums"]:
            hd = e.get("declared_in") or e.get("defined_in")
            if hd and hd not in self.fam.headers:
                h.append(f'#include "{hd}"')
        for tt in tables:
            h.append(f'#include "{self.fam.include}/{tt}.h"')
        for hd in headers:
            h.append(f'#include "{hd}"')
        h.append("\nnamespace quarn {\n")
        self.emit_enum_decls()
        own = self.ordered_classes()
        for c in own:
            h.append(f"class {c['name']};")
        for n in self.foreign_pointer_classes():
            h.append(f"class {n};")
        if own:
            h.append("")
        self.defined = set()
        for c in own:
            self.emit_class_decl(c)
            self.defined.add(c["name"])
        h.append("}  // namespace quarn")
        if later:
            h.append("\n// Tables whose classes the classes above hold through pointers.")
            for tt in later:
                h.append(f'#include "{self.fam.include}/{tt}.h"')

    def emit_enum_decls(self):
        h = self.h
        for e in self.t["enums"]:
            short = e["name"][4:]
            if "defined_in" in e:
                h.append(f"// {e['type']}: {e['name']} with its values and look-up from {e['defined_in']}.\n")
                continue
            if "declared_in" in e:
                h.append(f"// {e['type']}: {e['name']} is declared in {e['declared_in']}; its {e['count']} values,")
                h.append(f"// names under the prefix \"{e['prefix']}\".")
                h.append(f"extern const char16_t* const StrTST_{short}[{e['count']}];")
                h.append(f"extern const TKivEnumType KivEnumType_{short};\n")
                continue
            h.append(f"// {e['type']}: {e['count']} values, names under the prefix \"{e['prefix']}\".")
            h.append(f"enum {e['name']} : uint16_t {{")
            for i, ident in enumerate(e["idents"]):
                h.append(f"  {ident} = {i},")
            h.append("};")
            h.append(f"extern const char16_t* const StrTST_{short}[{e['count']}];")
            h.append(f"extern const TKivEnumType KivEnumType_{short};\n")
        if self.t["enums"] or self.t["names"]:
            if self.fam.name_table:
                h.append(f"// The family's name table (prefix + value to ordinal), created on first use.")
                h.append(f"TKivEnumTable& {self.fam.name_table}();")
                h.append(f"// Every registered name with its ordinal, in registration order.")
                h.append(f"std::span<const TKivEnumName> {self.fam.name_table}Names();\n")

    @staticmethod
    def child_type(ch):
        """The C++ type of a child's field; single children are held by unique_ptr."""
        f = ch["form"]
        if f == "group":
            return ch["group"]
        if f == "any":
            return "TKIVAnyElements"
        if f == "list":
            return f"TKIVList<{ch['class']}>"
        if f == "mixed":
            return "TKivMixedList"
        return f"std::unique_ptr<{ch['class']}>"

    def field_decls(self, c):
        out = [] if "attr_fields_custom" in c["flags"] else [
            f"  {attr_type(self.m, a)} {a['field']};" for a in c["attrs"]]
        if "content" in c["flags"]:
            out.append("  UString FContent;")
        out += [f"  {self.child_type(ch)} {ch['field']};" for ch in c["children"]]
        # Fields of hand-written members (declarations with their initialiser).
        out += [f"  {decl.rstrip(';')};" for decl in c.get("fields", [])]
        return out

    def custom_names(self, c):
        names = set()
        for decl in c["custom"]:
            m = re.search(r"(\w+)\s*\(", decl)
            if m:
                names.add(m.group(1))
        return names

    def emit_class_decl(self, c):
        h = self.h
        name = c["name"]
        kind = c["kind"]
        custom = self.custom_names(c)
        base = {"marker": "TKIVMarker", "root": "TKIVRootBase"}.get(kind, "TKIVBase")
        xml = ", ".join(c.get("xml", [])) or ("group" if kind == "group" else "by its parent")
        h.append(f"// {xml}")
        h.append(f"class {name} : public {base} {{")
        h.append(" public:")
        h.append(f"  explicit {name}(TKIVDocBase* owner);")
        if kind == "marker":
            h.append("};\n")
            return
        h.append(f"  ~{name}() override;")
        for a in ([] if "attr_fields_custom" in c["flags"] else c["attrs"]):
            t = attr_type(self.m, a)
            if a["kind"] in ("string", "union", "date"):
                h.append(f"  const {t}& {a['prop']}() const {{ return {a['field']}; }}")
                h.append(f"  void Set{a['prop']}(const {t}& value) {{ {a['field']} = value; }}")
            else:
                h.append(f"  {t} {a['prop']}() const {{ return {a['field']}; }}")
                h.append(f"  void Set{a['prop']}({t} value) {{ {a['field']} = value; }}")
        if "content" in c["flags"]:
            h.append("  const UString& Content() const { return FContent; }")
            h.append("  void SetContent(const UString& value) { FContent = value; }")
            h.append("  UString ContentText() const override { return FContent; }")
        for ch in c["children"]:
            f = ch["form"]
            if f in ("group", "any", "list", "mixed"):
                h.append(f"  {self.child_type(ch)}* {ch['prop']}() {{ return &{ch['field']}; }}")
            if f == "list" and ch["access"] != "none" and self.fam.member_names == "plain":
                # The list creator: always-new starts a new list (the items read or added before
                # leave the tree, kept alive by the document); first-use returns the list.
                retire = f"{ch['field']}.RetireItems(); " if ch["access"] == "new" else ""
                h.append(f"  {self.child_type(ch)}* {ch['accessor']}() {{ {retire}return &{ch['field']}; }}")
            elif f == "list" and ch["access"] != "none":
                if self.is_complete(ch["class"]):
                    h.append(f"  {ch['class']}* {ch['accessor']}() {{ return {ch['field']}.Add(); }}")
                else:  # the item class is only declared here: the accessor is defined with the source
                    ch["out_of_line"] = True
                    h.append(f"  {ch['class']}* {ch['accessor']}();")
            elif f == "mixed":
                for i, x in enumerate(ch["choices"]):
                    acc = x.get("accessor", "Add_" + cap(local_of(x["name"])))
                    h.append(f"  {x['class']}* {acc}() {{ return {ch['field']}.Add<{x['class']}>({i}); }}")
            elif f not in ("group", "any", "list"):
                h.append(f"  {ch['class']}* {ch['prop']}() const {{ return {ch['field']}.get(); }}")
                if ch["access"] != "none":
                    h.append(f"  {ch['class']}* {ch['accessor']}();")
                if ch.get("free"):
                    h.append(f"  void {free_name(ch)}();")
        for m, sig in (("CheckAssigned", "int32_t CheckAssigned() override;"),
                       ("HandleElement", "TKIVBase* HandleElement(TKivReadXML& reader) override;"),
                       ("Write", "void Write(TKivWriteXML& writer) override;"),
                       ("Clear", "void Clear() override;")):
            if m not in custom:
                h.append(f"  {sig}")
        if c["attrs"]:
            h.append("  const TKivAttrTable* AttrTable() const override;")
            if "AttrField" not in custom:
                h.append("  void* AttrField(int32_t index) override;")
        for decl in c["custom"]:
            h.append(f"  {decl.rstrip(';')};")
        if c.get("order_list"):
            h.append("  // The children read, in document order (not owned; emptied by Clear).")
            h.append("  const std::vector<TKIVBase*>& OrderList() const { return FOrderList; }")
        h.append("\n private:")
        if c.get("order_list"):
            h.append("  TKIVBase* Ordered(TKIVBase* child) {")
            h.append("    FOrderList.push_back(child);")
            h.append("    return child;")
            h.append("  }")
        h.extend(self.field_decls(c))
        if c.get("order_list"):
            h.append("  std::vector<TKIVBase*> FOrderList;")
        h.append("};")
        if kind == "element":
            h.append(f"using {name}KivList = TKIVList<{name}>;")
        h.append("")

    # --- source ---

    def emit_source(self):
        cpp = self.cpp
        stem = self.t["stem"]
        cpp.append(f"// Generated by tools/schemagen from {os.path.basename(self.t['path'])}; do not edit.")
        cpp.append(f'#include "{self.fam.include}/{stem}.h"\n')
        cpp.append("#include <string_view>\n")
        cpp.append('#include "xml/xml_hash.h"\n')
        cpp.append("namespace quarn {\n")
        self.emit_enum_defs()
        for c in self.ordered_classes():
            self.emit_class_def(c)
        cpp.append("}  // namespace quarn")

    def emit_enum_defs(self):
        cpp = self.cpp
        for e in self.t["enums"]:
            short = e["name"][4:]
            if "defined_in" in e:
                continue
            if "declared_in" in e:
                # The other module's enumeration must be this list, ordinal for ordinal.
                if "count_constant" in e:
                    cpp.append(f"static_assert({e['count_constant']} == {e['count']}, "
                               f"\"{e['name']} has {e['count']} values\");")
                for i, ident in enumerate(e["idents"]):
                    cpp.append(f"static_assert(static_cast<int>({ident}) == {i});")
            vals = ", ".join(cstr16(v) for v in e["values"])
            cpp.append(f"const char16_t* const StrTST_{short}[{e['count']}] = {{{vals}}};")
            entries = [(v.lower(), i) for i, v in enumerate(e["values"])]
            entries += [(al.lower(), e["values"].index(tg)) for al, tg in e.get("aliases", {}).items()]
            entries.sort(key=lambda x: [ord(ch) for ch in x[0]])
            cpp.append(f"static constexpr TKivEnumLookup kLookup_{short}[] = {{")
            for low, i in entries:
                cpp.append(f"    {{{cstr16(low)}, {i}}},")
            cpp.append("};")
            cpp.append(f"const TKivEnumType KivEnumType_{short}{{StrTST_{short}, kLookup_{short}}};\n")
        if (self.t["enums"] or self.t["names"]) and self.fam.name_table:
            nt = self.fam.name_table
            cpp.append(f"static constexpr TKivEnumName kNames[] = {{")
            for n, o in self.m.names:
                cpp.append(f"    {{{cstr16(n)}, {o}}},")
            cpp.append("};\n")
            cpp.append(f"std::span<const TKivEnumName> {nt}Names() {{ return kNames; }}\n")
            cpp.append(f"TKivEnumTable& {nt}() {{")
            cpp.append("  static TKivEnumTable* table = [] {")
            if self.fam.name_table_mode == "shared":
                cpp.append("    TKivEnumTable* t = &G_KIV_Enums();  // the family's names join the shared table once")
            else:
                cpp.append("    auto* t = new TKivEnumTable();  // lives for the process, read-only once filled")
            cpp.append("    t->AddEnums(kNames);")
            cpp.append("    return t;")
            cpp.append("  }();")
            cpp.append("  return *table;")
            cpp.append("}\n")

    def write_name(self, ch):
        return cstr16(ch["name"])

    def is_complete(self, class_name):
        """True when the class is defined before the class now being declared in the header."""
        tt, cc = self.m.classes[class_name]
        if cc["kind"] == "hand":
            return True
        if tt is self.t:
            return class_name in getattr(self, "defined", set())
        _, _, later = self.references()
        return tt["stem"] not in later

    def emit_class_def(self, c):
        cpp = self.cpp
        name = c["name"]
        kind = c["kind"]
        custom = self.custom_names(c)
        e_count, a_count = c["counts"]
        base = {"marker": "TKIVMarker", "root": "TKIVRootBase"}.get(kind, "TKIVBase")
        inits = [f"{base}(owner, {e_count}, {a_count})"]
        for a in ([] if "attr_fields_custom" in c["flags"] else c["attrs"]):
            v = attr_init(self.m, a)
            if v is not None:
                inits.append(f"{a['field']}({v})")
        for ch in c["children"]:
            if ch["form"] in ("group", "any", "list", "mixed"):
                inits.append(f"{ch['field']}(owner)")
        cpp.append(f"{name}::{name}(TKIVDocBase* owner)\n    : " + ",\n      ".join(inits) + " {}")
        if kind == "marker":
            cpp.append("")
            return
        cpp.append(f"{name}::~{name}() = default;\n")
        # Attribute table.
        if c["attrs"]:
            keykind = "kkkLocalName" if self.fam.dispatch == "local" else "kkkName"
            first = "true" if c.get("attr_read") == "first" else "false"
            cpp.append(f"const TKivAttrTable* {name}::AttrTable() const {{")
            cpp.append("  static constexpr TKivAttrDef kDefs[] = {")
            for a in c["attrs"]:
                cpp.append(f"      {attr_def(self.m, a)},")
            cpp.append("  };")
            # Enumerations are looked up through each attribute's own type, not a name table.
            # Qualified families (VML) report a defaulted boolean whose text is no boolean.
            bad_bool = "true" if self.fam.dispatch == "qualified" else "false"
            aliases = [(n, i) for i, a in enumerate(c["attrs"]) for n in a.get("aliases", [])]
            if aliases:
                # Other names read into an attribute's field (the writer uses the names above).
                cpp.append("  static constexpr TKivAttrAlias kAliases[] = {")
                for n, i in aliases:
                    cpp.append(f"      {{{cstr8(n)}, {i}}},")
                cpp.append("  };")
                skip = "true" if c.get("unknown_attrs") == "skip" else "false"
                cpp.append(f"  static constexpr TKivAttrTable kTable{{kDefs, {keykind}, nullptr, {first}, "
                           f"kcrRequiredAsOne, kueReport, {bad_bool}, {skip}, kAliases}};")
            elif c.get("unknown_attrs") == "skip":
                cpp.append(f"  static constexpr TKivAttrTable kTable{{kDefs, {keykind}, nullptr, {first}, "
                           f"kcrRequiredAsOne, kueReport, {bad_bool}, true}};")
            elif self.fam.dispatch == "qualified":
                cpp.append(f"  static constexpr TKivAttrTable kTable{{kDefs, {keykind}, nullptr, {first}, "
                           "kcrRequiredAsOne, kueReport, true};")
            else:
                cpp.append(f"  static constexpr TKivAttrTable kTable{{kDefs, {keykind}, nullptr, {first}}};")
            cpp.append("  return &kTable;")
            cpp.append("}\n")
        if c["attrs"] and "AttrField" not in custom:
            cpp.append(f"void* {name}::AttrField(int32_t index) {{")
            cpp.append("  switch (index) {")
            for i, a in enumerate(c["attrs"]):
                cpp.append(f"    case {i}:")
                cpp.append(f"      return &{a['field']};")
            cpp.append("  }")
            cpp.append("  return nullptr;")
            cpp.append("}\n")
        # Accessors.
        for ch in c["children"]:
            if ch["form"] == "list" and ch["access"] != "none" and ch.get("out_of_line"):
                cpp.append(f"{ch['class']}* {name}::{ch['accessor']}() {{ return {ch['field']}.Add(); }}\n")
            if ch["form"] not in ("single", "text", "marker"):
                continue
            if ch["access"] != "none":
                cpp.append(f"{ch['class']}* {name}::{ch['accessor']}() {{")
                if ch["access"] == "first":
                    cpp.append(f"  return KivFirstUse({ch['field']}, FOwner);")
                elif ch["access"] == "new":
                    cpp.append(f"  return KivAlwaysNew({ch['field']}, FOwner);")
                else:  # choice: the other alternatives of the group go first
                    cpp.append(f"  if ({ch['field']}) return {ch['field']}.get();")
                    for other in c["children"]:
                        if other is not ch and other.get("access") == "choice":
                            cpp.append(f"  {other['field']}.reset();")
                    cpp.append(f"  return KivFirstUse({ch['field']}, FOwner);")
                cpp.append("}\n")
            if ch.get("free"):
                cpp.append(f"void {name}::{free_name(ch)}() {{ {ch['field']}.reset(); }}\n")
        if "HandleElement" not in custom:
            self.emit_handle(c)
        if "CheckAssigned" not in custom:
            self.emit_check(c)
        if "Write" not in custom:
            self.emit_write(c)
        if "Clear" not in custom:
            self.emit_clear(c)

    def emit_handle(self, c):
        cpp = self.cpp
        name = c["name"]
        cpp.append(f"TKIVBase* {name}::HandleElement(TKivReadXML& reader) {{")
        singles = list(self.m.element_children(c))
        # A class with an order list records every child it takes, its groups' included.
        o, oc = ("Ordered(", ")") if c.get("order_list") else ("", "")
        if singles:
            hk = c.get("child_hash", "A")
            if self.fam.dispatch == "qualified":
                keyexpr = "reader.QNameHashA()" if hk == "A" else "reader.QNameHashB()"
                namexpr = "reader.QNameView()"
            else:
                prefix = c.get("key_prefix", self.fam.key_prefix)
                keyexpr = (f"reader.NameHashA({cstr16(prefix)})" if hk == "A"
                           else f"KivHashBWith({cstr8(prefix)}, reader.TagView())")
                namexpr = "reader.TagView()"
            cpp.append(f"  const std::string_view name = {namexpr};")
            cpp.append(f"  switch ({keyexpr}) {{")
            for ch in c["children"]:
                if ch["form"] in ("group", "any"):
                    continue
                choices = ch["choices"] if ch["form"] == "mixed" else [ch]
                for i, x in enumerate(choices):
                    # An alias (another edition's name) is read into the same member.
                    for n in [x["name"]] + x.get("aliases", []):
                        key = self.m.child_key(c, x, n)
                        literal = n if self.fam.dispatch == "qualified" else local_of(n)
                        cpp.append(f"    case {key}u:  // {self.m.key_text(c, x, n)}")
                        cpp.append(f"      if (name != {cstr8(literal)}) break;")
                        self.emit_take(c, ch, x, i, o, oc)
            cpp.append("  }")
        for ch in c["children"]:
            if ch["form"] == "group":
                cpp.append(f"  if (TKIVBase* taken = {ch['field']}.HandleElement(reader)) return {o}taken{oc};")
            elif ch["form"] == "any":
                cpp.append(f"  return {ch['field']}.Keep(reader);")
                cpp.append("}\n")
                return
        if c["kind"] == "group":
            cpp.append("  return nullptr;  // the owner reports it")
        else:
            cpp.append("  return SkipUnknownElement(reader);")
        cpp.append("}\n")

    def emit_take(self, c, ch, x, i, o, oc):
        """The body of one case of HandleElement: the child x of the member ch taken."""
        cpp = self.cpp
        if ch["form"] == "mixed":
            cpp.append(f"      return {o}Took({ch['field']}.Add<{x['class']}>({i})){oc};")
        elif ch["form"] == "list":
            cpp.append(f"      return {o}Took({ch['field']}.Add()){oc};")
        else:
            cpp.append("      {")
            cpp.append(f"        {x['class']}* child = KivFirstUse({ch['field']}, FOwner);")
            if ch["form"] == "text":
                cpp.append("        if (reader.HasText()) child->SetContent(reader.Text());")
            if c["kind"] == "root":
                cpp.append("        KeepRootAttributes(reader);")
            cpp.append(f"        return {o}Took(child){oc};")
            cpp.append("      }")

    def emit_check(self, c):
        cpp = self.cpp
        name = c["name"]
        parts = []
        for ch in c["children"]:
            f = ch["form"]
            if f in ("group", "list", "any", "mixed"):
                parts.append(f"{ch['field']}.CheckAssigned()")
            elif c["kind"] == "root" and self.fam.root_filter:
                parts.append(f"KivCheckChild(AdmitsWrite({ch['field']}.get()) ? {ch['field']}.get() : nullptr)")
            elif ch.get("nonempty"):
                # Counted (and written) only while the named property holds text.
                parts.append(f"({ch['field']} && !{ch['field']}->{ch['nonempty']}().empty() ? "
                             f"KivCheckChild({ch['field']}.get()) : 0)")
            else:
                parts.append(f"KivCheckChild({ch['field']}.get())")
        cpp.append(f"int32_t {name}::CheckAssigned() {{")
        cpp.append(f"  int32_t children = {' + '.join(parts) if parts else '0'};")
        if "required_children" in c["flags"]:
            cpp.append("  int32_t n = FinishCheckAssigned(children);")
            cpp.append("  // Written whenever it exists, with its required children (empty when missing).")
            cpp.append("  FAssigneds.Include(xaElements);")
            cpp.append("  return n > 0 ? n : 1;")
        elif "always_assigned" in c["flags"]:
            cpp.append("  int32_t n = FinishCheckAssigned(children);")
            cpp.append("  // Written whenever it exists, attributes or not.")
            cpp.append("  if (!FAssigneds.Contains(xaAttributes)) {")
            cpp.append("    FAssigneds.Include(xaAttributes);")
            cpp.append("    ++n;")
            cpp.append("  }")
            cpp.append("  return n;")
        elif c["kind"] == "group":
            cpp.append("  FAssigneds.Clear();")
            cpp.append("  if (children > 0) FAssigneds.Include(xaElements);")
            cpp.append("  return children;")
        else:
            cpp.append("  return FinishCheckAssigned(children);")
        cpp.append("}\n")

    def emit_write(self, c):
        cpp = self.cpp
        name = c["name"]
        cpp.append(f"void {name}::Write(TKivWriteXML& writer) {{")
        if c["kind"] == "root":
            cpp.append("  WriteRootAttributes(writer);")
        for ch in c["children"]:
            f = ch["form"]
            if f == "group":
                cpp.append(f"  {ch['field']}.Write(writer);")
            elif f == "any":
                cpp.append(f"  {ch['field']}.Write(writer);")
            elif f == "list":
                cpp.append(f"  {ch['field']}.Write(writer, {self.write_name(ch)});")
            elif f == "mixed":
                names = ", ".join(cstr16(x["name"]) for x in ch["choices"])
                cpp.append(f"  {{")
                cpp.append(f"    static constexpr UStringView kNames[] = {{{names}}};")
                cpp.append(f"    {ch['field']}.Write(writer, kNames);")
                cpp.append(f"  }}")
            elif c["kind"] == "root" and self.fam.root_filter:
                how = "KivWriteAlways" if ch["write"] == "always" else "KivWriteChild"
                cpp.append(f"  if (AdmitsWrite({ch['field']}.get()))")
                cpp.append(f"    {how}(writer, {ch['field']}.get(), {self.write_name(ch)});")
            elif ch["write"] == "always" and "required_children" in c["flags"] and f == "single":
                # A missing required child is written as a new one writes itself, so what is
                # written reads back to the same bytes.
                cpp.append(f"  if ({ch['field']}) {{")
                cpp.append(f"    KivWriteAlways(writer, {ch['field']}.get(), {self.write_name(ch)});")
                cpp.append("  } else {")
                cpp.append(f"    {ch['class']} blank(FOwner);")
                cpp.append("    blank.CheckAssigned();")
                cpp.append(f"    KivWriteAlways(writer, &blank, {self.write_name(ch)});")
                cpp.append("  }")
            elif ch["write"] == "always":
                cpp.append(f"  KivWriteAlways(writer, {ch['field']}.get(), {self.write_name(ch)});")
            elif ch["write"] == "toggle":
                cpp.append(f"  {self.fam.toggle_writer}(writer, {ch['field']}.get(), {self.write_name(ch)});")
            elif ch.get("nonempty"):
                cpp.append(f"  if ({ch['field']} && !{ch['field']}->{ch['nonempty']}().empty())")
                cpp.append(f"    KivWriteChild(writer, {ch['field']}.get(), {self.write_name(ch)});")
            else:
                cpp.append(f"  KivWriteChild(writer, {ch['field']}.get(), {self.write_name(ch)});")
        if not c["children"]:
            cpp.append("  (void)writer;")
        cpp.append("}\n")

    def emit_clear(self, c):
        cpp = self.cpp
        name = c["name"]
        cpp.append(f"void {name}::Clear() {{")
        base = "TKIVRootBase" if c["kind"] == "root" else "TKIVBase"
        if (self.fam.clear == "keep_enums" and c["kind"] != "root" and c["attrs"]
                and "clear_enums" not in c["flags"]):
            cpp.append("  // Enumerations and unions keep their values.")
            cpp.append("  FAssigneds.Clear();")
            cpp.append("  ResetAttributes(true);")
        else:
            cpp.append(f"  {base}::Clear();")
        if c.get("order_list"):
            cpp.append("  FOrderList.clear();")
        for a in c["attrs"]:
            if a["kind"] == "string" and "default" in a:
                cpp.append(f"  {a['field']} = {cstr16(a['default'])};")
        if "content" in c["flags"]:
            cpp.append("  FContent.clear();")
        for ch in c["children"]:
            f = ch["form"]
            if f in ("group", "list", "any", "mixed"):
                cpp.append(f"  {ch['field']}.Clear();")
            else:
                cpp.append(f"  {ch['field']}.reset();")
        cpp.append("}\n")


def generate(family_path, table_paths, out_dir):
    family = Family(family_path)
    model = Model(family, table_paths)
    outputs = {}
    for t in model.tables:
        em = Emitter(model, t)
        em.emit_header()
        em.emit_source()
        base = os.path.join(out_dir, family.include, t["stem"])
        outputs[base + ".h"] = "\n".join(em.h) + "\n"
        outputs[base + ".cpp"] = "\n".join(em.cpp) + "\n"
    return model, outputs


def write_output(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--family", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--stamp", help="file touched after a successful run")
    ap.add_argument("tables", nargs="+")
    args = ap.parse_args(argv)
    try:
        _, outputs = generate(args.family, args.tables, args.out)
    except TableError as e:
        print(f"schemagen: error: {e}", file=sys.stderr)
        return 1
    for path, text in outputs.items():
        write_output(path, text)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
