#!/usr/bin/env python3
"""Finds names that would collide when a target's sources are compiled as one unity batch.

The build compiles the .cpp files of a library or test suite in batches, one translation unit per
batch (cmake/QuarnHelpers.cmake, quarn_unity). A name that a file keeps to itself - in an anonymous
namespace, `static`, or a namespace-scope `const`/`constexpr` variable - is then seen by the files
after it in the same batch. Two files defining the same such name fail to compile together; worse,
two file-local functions of one name with different parameters silently overload, and a call in
one file may pick the other file's function. Two files clash when
  - both define a file-local name, or a class at namespace scope, of the same name (namespaces
    are not compared: a using-directive in one file makes them meet);
  - one defines a file-local name that a header of the tree included only by the other declares;
  - one leaves a macro defined that the other uses as a word.
At configure time (--batches) the build puts files that clash into different batches, so such
names never break the build; the other modes list the clashing pairs for a reader.

Usage: check_unity.py --batches <size> <build>/unity_targets.txt   (CMake, at configure time)
       check_unity.py <build>/unity_targets.txt                    (the clashing pairs)
       check_unity.py --files a.cpp b.cpp ...                      (the same for given files)
It reads the sources only and takes a few seconds for the whole tree.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

IDENT = re.compile(r"[A-Za-z_]\w*")
KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "class", "const",
    "consteval", "constexpr", "constinit", "decltype", "double", "enum", "explicit", "extern", "float",
    "friend", "inline", "int", "long", "mutable", "noexcept", "operator", "override", "final",
    "register", "short", "signed", "sizeof", "static", "static_assert", "struct", "template",
    "thread_local", "typedef", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "wchar_t", "requires", "concept", "return", "new", "delete", "this", "true", "false",
    "nullptr",
}


def strip_code(text):
    """Returns the text with comments, string and character literals blanked (lines kept) and the
    preprocessor lines removed, and the list of (macro, defined) events of the file in order."""
    out = []
    macros = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            j = i
            line = []
            while j < n:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                line.append(text[j:k])
                if k > j and text[k - 1] == "\\":
                    j = k + 1
                    out.append("\n")
                    continue
                j = k
                break
            directive = " ".join(line)
            m = re.match(r"#\s*(define|undef)\s+([A-Za-z_]\w*)", directive)
            if m:
                macros.append((m.group(2), m.group(1) == "define"))
            i = j
            continue
        at_line_start = False
        if c == "\n":
            at_line_start = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            k = text.find("\n", i)
            i = n if k < 0 else k
        elif text.startswith("/*", i):
            k = text.find("*/", i + 2)
            k = n if k < 0 else k + 2
            out.append("\n" * text.count("\n", i, k))
            i = k
        elif c == "R" and re.match(r'R"([^(\s]*)\(', text[i:i + 20]) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_")) or \
                (c in "uUL" or text.startswith("u8", i)) and re.match(r'(u8|u|U|L)R"([^(\s]*)\(', text[i:i + 22]):
            m = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c == '"' or (c == "'" and not (i and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), macros


def decl_name(stmt):
    """The name a namespace-scope statement declares, its kind and whether it is file-local by
    itself (static, const or constexpr variable); None for what declares nothing to check."""
    s = " ".join(stmt.split())
    s = re.sub(r"^(\[\[[^\]]*\]\]\s*)+", "", s)
    if not s or s.startswith(("using namespace", "namespace ", "static_assert", "extern \"", "friend ")):
        return None
    # Leading template headers.
    while s.startswith("template"):
        depth, j = 0, s.find("<")
        if j < 0:
            return None
        for j in range(j, len(s)):
            if s[j] == "<":
                depth += 1
            elif s[j] == ">":
                depth -= 1
                if depth == 0:
                    break
        s = s[j + 1:].strip()
    m = re.match(r"using\s+([A-Za-z_]\w*)\s*=\s*(.*)$", s)
    if m:
        # Declaring an alias again is allowed when it names the same type.
        return m.group(1), "alias " + m.group(2).replace(" ", ""), False
    if s.startswith("using ") or s.startswith("typedef "):
        return None
    m = re.match(r"(?:(?:inline|static|constexpr)\s+)*(class|struct|union|enum(?:\s+class|\s+struct)?)\s+"
                 r"(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)(\s*(?:final\s*)?(?::[^;]*)?)$", s)
    if m:
        return m.group(2), "type", False
    words = set(IDENT.findall(s.split("=")[0].split("(")[0]))
    if "extern" in words or "operator" in s:
        return None
    # The declarator: the name before the first top-level '(' or '='.
    depth = 0
    cut = len(s)
    for j, ch in enumerate(s):
        if ch in "<[":
            depth += 1
        elif ch in ">]":
            depth -= 1
        elif depth <= 0 and ch in "(=":
            cut = j
            break
    head = s[:cut].rstrip()
    head = re.sub(r"\[[^\]]*\]$", "", head).rstrip()
    m = re.search(r"([A-Za-z_~][\w:]*)$", head)
    if not m or "::" in m.group(1) or m.group(1) in KEYWORDS:
        return None
    name = m.group(1)
    is_function = cut < len(s) and s[cut] == "(" and not re.match(r"\(\s*\d", s[cut:])
    prefix_words = set(IDENT.findall(head[: m.start()]))
    if is_function:
        if re.fullmatch(r"[A-Z][A-Z0-9_]*", name):
            return None  # a macro's use: TEST(...), MATCHER_P(...)
        return name, "function", "static" in prefix_words
    local = bool(prefix_words & {"static", "constexpr"}) or ("const" in prefix_words and "inline" not in prefix_words)
    # `constexpr TColor kGrey = 0x666666, kHover = 0xC5C5C5;` declares every name after a
    # top-level comma too.
    names = [name]
    depth = 0
    start = None
    for j, ch in enumerate(s):
        if ch in "<([{":
            depth += 1
        elif ch in ">)]}":
            depth -= 1
        elif ch == "," and depth <= 0:
            start = j + 1
            m2 = re.match(r"\s*[*&\s]*([A-Za-z_]\w*)", s[start:])
            if m2:
                names.append(m2.group(1))
    return [(n, "variable", local) for n in names]


def scan(path, every_name=False):
    """The file-local definitions of a file as {(namespace, name): (kind, line)}, and its macros.
    With every_name, every name the file declares at namespace scope, whatever its linkage."""
    text = path.read_text(encoding="utf-8", errors="replace")
    code, macro_events = strip_code(text)
    found = {}
    # The scope stack: ("ns", name) for namespaces ("" for an anonymous one), ("extern",) for an
    # extern "C" block, ("other",) for every other brace.
    stack = []
    stmt_start = 0
    i = 0
    n = len(code)

    def at_namespace_scope():
        return all(s[0] in ("ns", "extern") for s in stack)

    def namespace_path():
        return "::".join(s[1] or "(anonymous)" for s in stack if s[0] == "ns")

    def anonymous():
        return any(s[0] == "ns" and s[1] == "" for s in stack)

    def record(stmt, pos, has_body):
        if not at_namespace_scope():
            return
        got = decl_name(stmt)
        if not got:
            return
        if isinstance(got, list):
            for one in got:
                record_one(one, pos, has_body)
            return
        record_one(got, pos, has_body)

    def record_one(got, pos, has_body):
        name, kind, local = got
        if every_name:
            found.setdefault((namespace_path(), name), (kind, 0))
            return
        if kind == "type":
            if not has_body:
                return
        elif kind == "function":
            if not has_body and not anonymous():
                return
            if not (anonymous() or local):
                return
        elif not (anonymous() or local):
            return
        if kind == "function" and not has_body:
            return  # a declaration of a function defined further down
        line = code.count("\n", 0, pos) + 1
        found.setdefault((namespace_path(), name), (kind, line))

    while i < n:
        c = code[i]
        if c == "{":
            stmt = code[stmt_start:i]
            flat = " ".join(stmt.split())
            m = re.fullmatch(r"(?:inline\s+)?namespace(?:\s+([\w:]+))?", flat)
            if at_namespace_scope() and m:
                for part in (m.group(1) or "").split("::"):
                    stack.append(("ns", part))
                stack[-1] = stack[-1] + ((m.group(1) or "").count("::") + 1,)
            elif at_namespace_scope() and re.fullmatch(r'extern\s*""', flat):
                stack.append(("extern",))
            else:
                record(stmt, stmt_start, True)
                stack.append(("other",))
            i += 1
            stmt_start = i
        elif c == "}":
            if stack:
                top = stack.pop()
                if top[0] == "ns" and len(top) > 2:
                    for _ in range(top[2] - 1):
                        if stack:
                            stack.pop()
            i += 1
            # A class or an initializer ends at the ';' after its brace; skip to it so the
            # declarator (`struct A {...} a;`) is not read as a new statement.
            stmt_start = i
        elif c == ";":
            if at_namespace_scope():
                record(code[stmt_start:i], stmt_start, False)
            i += 1
            stmt_start = i
        else:
            i += 1
        # Statements inside a brace are read when the brace closes, never here.
    defined = {}
    for name, is_define in macro_events:
        if is_define:
            defined[name] = True
        else:
            defined.pop(name, None)
    return found, set(defined), code


_header_names = {}


def header_names(path):
    """The bare names a header declares at namespace scope."""
    if path not in _header_names:
        try:
            found, _, _ = scan(path, every_name=True)
        except OSError:
            found = {}
        _header_names[path] = {name for _, name in found}
    return _header_names[path]


def local_headers(path, text):
    """The headers of the tree a file includes by a quoted name, found beside the file, under
    src/ or under tests/."""
    root = Path(__file__).resolve().parent.parent
    out = set()
    for inc in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M):
        for base in (path.parent, root / "src", root / "tests"):
            candidate = (base / inc).resolve()
            if candidate.is_file():
                out.add(candidate)
                break
    return out


def file_names(path):
    """What a file brings into the files after it in a batch: its file-local names as
    {(namespace, name): kind}, the macros it leaves defined, its identifiers, and the headers it
    includes with the names they declare."""
    found, macros, code = scan(path)
    headers = local_headers(path, path.read_text(encoding="utf-8", errors="replace"))
    return ({key: kind for key, (kind, _) in found.items()}, macros, set(IDENT.findall(code)),
            {h: header_names(h) for h in headers})


def clash(a, b):
    """Whether two files' names collide (see the module's comment). Besides the names both define,
    a file-local name of one file also clashes with a name declared by a header that only the
    other file includes: with a using-directive for the header's namespace, calls become ambiguous
    in whichever file comes second."""
    names_a, macros_a, idents_a, headers_a = a
    names_b, macros_b, idents_b, headers_b = b
    # Names are compared without their namespace: `using namespace quarn;` in one file makes its
    # quarn::(anonymous)::X meet the other file's ::(anonymous)::X.
    bare_a, bare_b = defaultdict(set), defaultdict(set)
    for (_, name), kind in names_a.items():
        bare_a[name].add(kind)
    for (_, name), kind in names_b.items():
        bare_b[name].add(kind)
    for name in bare_a.keys() & bare_b.keys():
        kinds = bare_a[name] | bare_b[name]
        if not (len(kinds) == 1 and next(iter(kinds)).startswith("alias")):
            return True
    for names, own, other in ((names_a, headers_a, headers_b), (names_b, headers_b, headers_a)):
        bare = {name for _, name in names}
        for h in other.keys() - own.keys():
            if bare & other[h]:
                return True
    return bool(macros_a & idents_b) or bool(macros_b & idents_a)


def check_group(target, files):
    problems = []
    info = {f: file_names(f) for f in files}
    for i, f in enumerate(files):
        for g in files[i + 1:]:
            if not clash(info[f], info[g]):
                continue
            bare_f = {name for _, name in info[f][0]}
            bare_g = {name for _, name in info[g][0]}
            what = ", ".join(sorted(bare_f & bare_g)) or "a name one of them includes a declaration of"
            macros = (info[f][1] & info[g][2]) | (info[g][1] & info[f][2])
            if macros:
                what = ", ".join(filter(None, [what, "macro " + ", ".join(sorted(macros))]))
            problems.append(f"{target}: {f} and {g} both define {what}")
    return problems


def batches(files, size):
    """Splits a target's files into batches of at most `size` files in which no two files clash:
    each file, in order, joins the first batch with room and no clash."""
    info = {f: file_names(f) for f in files}
    out = []
    for f in files:
        for batch in out:
            if len(batch) < size and not any(clash(info[f], info[g]) for g in batch):
                batch.append(f)
                break
        else:
            out.append([f])
    return out


def read_manifest(path):
    groups = []
    for line in Path(path).read_text().splitlines():
        target, _, rest = line.partition(": ")
        files = sorted(Path(f) for f in rest.split(";") if f and Path(f).exists())
        groups.append((target, files))
    return groups


def main(argv):
    if len(argv) == 4 and argv[1] == "--batches":
        # Configure time: "<target> <batch> <file>" lines for CMake's UNITY_GROUP.
        size = int(argv[2])
        for target, files in read_manifest(argv[3]):
            for i, batch in enumerate(batches(files, size)):
                for f in batch:
                    print(f"{target}\t{i}\t{f}")
        return 0
    if len(argv) >= 2 and argv[1] == "--files":
        groups = [("files", sorted(Path(a) for a in argv[2:]))]
    elif len(argv) == 2:
        groups = read_manifest(argv[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    problems = []
    for target, files in groups:
        problems += check_group(target, files)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
