#include "docx/docx_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "base/exception.h"
#include "docx/docx_default_styles.h"
#include "docx/docx_read.h"
#include "editor/builtin_styles.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"
#include "support/docx_package.h"
#include "support/model_compare.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using docxtest::DocumentXml;
using docxtest::DocxPackage;
using docxtest::Para;
using docxtest::WordXml;
using testing_support::ModelDump;

namespace fs = std::filesystem;

struct Doc {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Editor{aldtMain, &Errors, nullptr};

  void Load(const std::string& ABytes) {
    TBytesStream s(ABytes);
    TQuarnReadDOCX reader(Editor);
    reader.LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream out;
    TQuarnWriteDOCX(Editor).SaveToStream(out);
    return out.DataString();
  }
};

std::string Entry(const std::string& AZip, const char16_t* AName) {
  TBytesStream s(AZip);
  TXLSZipArchiveIntfXLS zip;
  zip.LoadFromStream(s);
  if (zip.Find(AName) < 0) return std::string();
  std::unique_ptr<TStream> e = zip.OpenStream(AName);
  std::string out;
  char buf[4096];
  for (int64_t n; (n = e->Read(buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  return out;
}

std::string DocumentPart(const std::string& AZip) { return Entry(AZip, u"word/document.xml"); }

size_t Count(const std::string& AText, const std::string& APattern) {
  size_t n = 0;
  for (size_t at = AText.find(APattern); at != std::string::npos; at = AText.find(APattern, at + 1)) ++n;
  return n;
}

fs::path TempFile(const std::string& AName) {
  // Per process: two runs of the suite at once (a build tree and a fresh clone) must not share files.
  return fs::temp_directory_path() / ("quarn_docx_write_" + std::to_string(::getpid()) + "_" + AName);
}

std::string Package(const std::string& ABody, const std::string& ASectPr = "") {
  return DocxPackage(DocumentXml(ABody, ASectPr)).Build();
}

// --- round trips and independent readers -----------------------------------------------------------

std::vector<fs::path> Fixtures() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(TestDataPath("docx")))
    if (e.path().extension() == ".docx") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string ReadFile(const fs::path& APath) {
  std::ifstream f(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(DocxWriteRoundTrip, EveryFixtureReadsBackAsTheSameModel) {
  auto fixtures = Fixtures();
  ASSERT_FALSE(fixtures.empty());
  for (const fs::path& f : fixtures) {
    SCOPED_TRACE(f.filename().string());
    Doc a;
    a.Load(ReadFile(f));
    const std::string saved = a.Save();
    Doc b;
    b.Load(saved);
    EXPECT_EQ(ModelDump().Of(a.Editor), ModelDump().Of(b.Editor));
    // Body text that names the theme's fonts keeps its face: the theme written carries the source's
    // (a source without a theme gets the template's).
    if (!a.Editor.Styles()->MinorFont().empty()) {
      EXPECT_EQ(a.Editor.Styles()->MinorFont(), b.Editor.Styles()->MinorFont());
    }
    if (!a.Editor.Styles()->MajorFont().empty()) {
      EXPECT_EQ(a.Editor.Styles()->MajorFont(), b.Editor.Styles()->MajorFont());
    }
    // A second save of the read-back model writes the same main part: nothing drifts.
    EXPECT_EQ(DocumentPart(saved), DocumentPart(b.Save()));
  }
}

// The theme's font names pass through the DOM, so any name stays well-formed XML and reads back.
TEST(DocxWriteRoundTrip, ThemeFontsOfTheDocumentAreWritten) {
  Doc a;
  a.Load(Package(Para("text")));
  a.Editor.Styles()->SetMajorFont(u"Heading & \"Co\"");
  a.Editor.Styles()->SetMinorFont(u"Cambria");
  const std::string saved = a.Save();
  const std::string theme = Entry(saved, u"word/theme/theme1.xml");
  const size_t minor = theme.find("<a:minorFont");
  ASSERT_NE(minor, std::string::npos);
  EXPECT_EQ(theme.find("typeface=\"Cambria\"", minor), theme.find("typeface=", minor));
  Doc b;
  b.Load(saved);
  EXPECT_EQ(b.Editor.Styles()->MajorFont(), u"Heading & \"Co\"");
  EXPECT_EQ(b.Editor.Styles()->MinorFont(), u"Cambria");
}

// python-docx reads what we wrote: paragraph texts and styles, run bold/italic/size, table cell
// texts and sections, compared with the same reader's view of the source fixture, which the model
// was loaded from. Every part parses, the archive tests clean and content types cover every part.
TEST(DocxWriteRoundTrip, IndependentReadersAgreeWithTheSource) {
  if (std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python-docx missing";
  const bool haveUnzip = std::system("command -v unzip > /dev/null 2>&1") == 0;
  const std::string script = R"(
import sys, zipfile, docx, xml.dom.minidom as m
# A paragraph holding nothing but a section's properties ends its section with the paragraph before
# (it is read as no line of text), so the saved file writes the section there.
def carrier(p):
    e = p._p
    return len(e) == 1 and e.pPr is not None and len(e.pPr) == 1 and e.pPr.sectPr is not None
def view(path):
    d = docx.Document(path)
    out = []
    for p in d.paragraphs:
        if carrier(p): continue
        out.append(('P', p.text, p.style.name if p.style is not None and p.style.name != 'Normal' else None))
        for r in p.runs:
            if r.text.strip():
                out.append(('R', r.text.strip(), bool(r.bold), bool(r.italic), r.font.size))
    for t in d.tables:
        for row in t.rows:
            out.append(('T', tuple(c.text for c in row.cells)))
    for s in d.sections:
        out.append(('S', s.orientation, s.page_width, s.page_height))
    return out
ours, src = sys.argv[1], sys.argv[2]
z = zipfile.ZipFile(ours)
ct = z.read('[Content_Types].xml').decode()
for n in z.namelist():
    if n.endswith('/'): continue
    if n.endswith('.xml') or n.endswith('.rels'): m.parseString(z.read(n))
    ext = n.rsplit('.', 1)[-1]
    assert ('PartName="/' + n + '"') in ct or ('Extension="' + ext + '"') in ct, 'no content type for ' + n
a = [x for x in view(ours) if x[0] != 'R']
b = [x for x in view(src) if x[0] != 'R']
# Runs: python-docx splits at tabs and field characters, so runs are compared by their
# concatenated text per formatting.
def runs(path):
    d = docx.Document(path)
    return sorted({(bool(r.bold), bool(r.italic), r.font.size) for p in d.paragraphs for r in p.runs if r.text.strip()}, key=str)
# A source section without a page size reads as "none"; ours states the model's page.
if any(x[0] == 'S' and x[2] is None for x in b):
    a = [x for x in a if x[0] != 'S']; b = [x for x in b if x[0] != 'S']
assert a == b, '\n'.join(str(x) + '  <>  ' + str(y) for x, y in zip(a, b) if x != y)[:2000] or (len(a), len(b))
assert runs(ours) == runs(src), (runs(ours), runs(src))
# Inline pictures, with their sizes; a VML picture of the source is written as a DrawingML one,
# which python-docx counts too. Of alternate content the reader takes the first choice it converts,
# else the fallback (a diagram's picture). python-docx lists every drawing in the line, shapes and
# charts too; only pictures are compared (a shape in the line is saved as a shape, not a picture).
from docx.enum.shape import WD_INLINE_SHAPE
PICTURES = (WD_INLINE_SHAPE.PICTURE, WD_INLINE_SHAPE.LINKED_PICTURE)
shapes = lambda path: [(s.width, s.height) for s in docx.Document(path).inline_shapes if s.type in PICTURES]
UNDERSTOOD = {'w', 'r', 'wp', 'a', 'pic', 'v', 'o', 'w10'}
def vml_inline(e):
    if e.tag.endswith('}AlternateContent'):
        for branch in e:
            if branch.tag.endswith('}Fallback') or set(branch.get('Requires', '').split()) <= UNDERSTOOD:
                return sum(vml_inline(c) for c in branch)
        return 0
    own = e.tag == '{urn:schemas-microsoft-com:vml}shape' and 'position:absolute' not in e.get('style', '') \
        and e.find('{urn:schemas-microsoft-com:vml}imagedata') is not None
    return int(own) + sum(vml_inline(c) for c in e)
import xml.etree.ElementTree as ET
vml = vml_inline(ET.fromstring(zipfile.ZipFile(src).read('word/document.xml')))
a, b = shapes(ours), shapes(src)
assert len(a) == len(b) + vml and all(a.count(x) >= b.count(x) for x in b), (a, b)
)";
  const fs::path py = TempFile("check.py");
  std::ofstream(py) << script;
  for (const fs::path& f : Fixtures()) {
    SCOPED_TRACE(f.filename().string());
    Doc a;
    a.Load(ReadFile(f));
    const fs::path out = TempFile(f.filename().string());
    std::ofstream(out, std::ios::binary) << a.Save();
    if (haveUnzip) {
      EXPECT_EQ(std::system(("unzip -tq '" + out.string() + "' > /dev/null").c_str()), 0);
    }
    const std::string cmd =
        "/usr/bin/python3 '" + py.string() + "' '" + out.string() + "' '" + f.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    fs::remove(out);
  }
  fs::remove(py);
}

// --- mended faults -----------------------------------------------------------------------------------

// What the hand-written round-trip fixtures hold comes back from a save, as python-docx and Python's
// XML parser read the saved package (make_xml_roundtrip_fixtures.py says what each holds): the
// line rule of every spacing, the default styles' flag, next, linked and quick styles, theme font
// and colour references and the theme itself, the page numbering of a section, each section's
// header (the document keeps the first section's: the others get none rather than a wrong one),
// lines, ellipses and rounded rectangles, pictures in text boxes and their alternative text, a text
// box kept to the right of the text it wraps; explicit
// "off" values over a style's, East Asian faces without a Latin one, a field's formatted begin
// character, a paragraph of a list style that is no item, bookmarks side by side, and no empty
// w:pPr or w:rPr (a reader drops them, so the next save differed).
TEST(DocxWriteRoundTrip, SavedFilesKeepWhatTheSourceHeld) {
  if (std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python-docx missing";
  const std::string script = R"(
import sys, zipfile, docx, xml.etree.ElementTree as ET
from docx.enum.style import WD_STYLE_TYPE
from docx.enum.text import WD_LINE_SPACING
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
kind, path = sys.argv[1], sys.argv[2]
z = zipfile.ZipFile(path)
d = docx.Document(path)
body = ET.fromstring(z.read('word/document.xml'))
for sp in body.iter(W + 'spacing'):
    assert sp.get(W + 'line') is None or sp.get(W + 'lineRule') is not None, ET.tostring(sp)
if kind == 'styles_sections':
    st = d.styles
    assert st.default(WD_STYLE_TYPE.PARAGRAPH).name == 'Normal'
    assert st.default(WD_STYLE_TYPE.CHARACTER).name == 'Default Paragraph Font'
    assert st.default(WD_STYLE_TYPE.TABLE).name == 'Normal Table'
    h = st['Heading 1']
    assert h.next_paragraph_style.name == 'Normal' and h.quick_style
    assert st['Title'].quick_style and not st['Heading 1 Char'].quick_style
    assert st['Default Paragraph Font'].hidden and st['Default Paragraph Font'].unhide_when_used
    x = {s.get(W + 'styleId'): s for s in ET.fromstring(z.read('word/styles.xml')).iter(W + 'style')}
    assert x['Heading1'].find(W + 'link').get(W + 'val') == 'Heading1Char'
    assert x['Heading1Char'].find(W + 'link').get(W + 'val') == 'Heading1'
    f = x['Heading1'].find(W + 'rPr/' + W + 'rFonts')
    assert f.get(W + 'asciiTheme') == 'majorHAnsi' and f.get(W + 'cstheme') == 'majorBidi', f.attrib
    c = x['Heading1'].find(W + 'rPr/' + W + 'color')
    assert (c.get(W + 'themeColor'), c.get(W + 'themeShade')) == ('accent1', 'BF'), c.attrib
    run_colours = [c.get(W + 'themeColor') for c in body.iter(W + 'color')]
    assert run_colours == ['accent1'], run_colours
    theme = z.read('word/theme/theme1.xml').decode()
    assert 'Georgia' in theme and 'Verdana' in theme and 'C0504D' in theme
    title = d.paragraphs[0].paragraph_format
    assert title.line_spacing_rule == WD_LINE_SPACING.SINGLE or title.line_spacing_rule is None, title.line_spacing_rule
    sp = body.findall('.//' + W + 'p')[0].find('.//' + W + 'spacing')
    assert sp is None or sp.get(W + 'lineRule') != 'exact'
    exact = [p for p in d.paragraphs if p.text.startswith('Exact')][0].paragraph_format
    assert exact.line_spacing_rule == WD_LINE_SPACING.EXACTLY, exact.line_spacing_rule
    assert len(d.sections) == 3
    pg = d.sections[0]._sectPr.find(W + 'pgNumType')
    assert pg is not None and (pg.get(W + 'start'), pg.get(W + 'fmt')) == ('24', 'lowerRoman'), pg
    assert all(s._sectPr.find(W + 'pgNumType') is None for s in d.sections[1:])
    heads = [s.header.paragraphs[0].text if s.header.paragraphs else '' for s in d.sections]
    assert heads == ['Section 1 header', '', ''], heads
    feet = [s.footer.paragraphs[0].text if s.footer.paragraphs else '' for s in d.sections]
    assert feet == ['Shared footer'] * 3, feet
elif kind == 'shapes_pictures':
    names = [e.tag.split('}')[1] for e in body.iter() if e.tag.startswith('{urn:schemas-microsoft-com:vml}')]
    for tag in ('line', 'oval', 'roundrect', 'rect'):
        assert tag in names, (tag, names)
    descr = sorted(e.get('descr') for e in body.iter('{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}docPr'))
    assert descr == ['A blue dot', 'A blue square in a box', 'A green band', 'A red band across the page'], descr
    box = [t for t in body.iter(W + 'txbxContent') if t.find('.//{http://schemas.openxmlformats.org/drawingml/2006/main}blip') is not None]
    assert len(box) == 1, box
    V = '{urn:schemas-microsoft-com:vml}'
    side = [e.get('style').replace(' ', '') for e in body.iter(V + 'shape') if 'Kept to the right' in ''.join(t.text or '' for t in e.iter(W + 't'))]
    assert len(side) == 1 and 'mso-position-horizontal:right' in side[0], side
else:
    sx = ET.fromstring(z.read('word/styles.xml'))
    # An empty w:rPr is written only where it stops a built-in style's properties (the footnote
    # text style, when the built-in styles are installed).
    bare = lambda e: e.tag in (W + 'pPr', W + 'rPr') and not len(e) and not e.attrib
    empty = [e.tag for e in body.iter() if bare(e)]
    empty += [(s.get(W + 'styleId'), e.tag) for s in sx.iter(W + 'style') for e in s if bare(e)
              and (s.get(W + 'styleId'), e.tag) != ('FootnoteText', W + 'rPr')]
    assert not empty, empty
    OFF = ('0', 'false', 'off')
    loose = [s for s in sx.iter(W + 'style') if s.get(W + 'styleId') == 'Loose'][0]
    assert loose.find(W + 'pPr/' + W + 'keepNext').get(W + 'val') in OFF
    assert loose.find(W + 'pPr/' + W + 'contextualSpacing').get(W + 'val') in OFF
    assert loose.find(W + 'rPr/' + W + 'rFonts').get(W + 'eastAsia') == 'MS Mincho'
    paras = {p.text: p for p in d.paragraphs}
    assert paras['Upright in an italic style.'].runs[0].italic is False
    ea = paras['East Asian face only: 日本語'].runs[0]._r.find(W + 'rPr/' + W + 'rFonts')
    assert ea is not None and ea.get(W + 'eastAsia') == 'MS Mincho'
    chars = [(r.find(W + 'fldChar').get(W + 'fldCharType'), r.find(W + 'rPr/' + W + 'b') is not None)
             for r in body.iter(W + 'r') if r.find(W + 'fldChar') is not None]
    assert chars == [('begin', True), ('separate', True), ('end', True)], chars
    no_item = paras["In the list's style but no item."]._p.pPr.find(W + 'numPr')
    assert no_item is not None and no_item.find(W + 'numId').get(W + 'val') == '0'
    item = paras['An item of the list.']._p.pPr.find(W + 'numPr')
    assert item is None or item.find(W + 'numId').get(W + 'val') != '0'
    ids = {e.get(W + 'name'): e.get(W + 'id') for e in body.iter(W + 'bookmarkStart')}
    ends = [e.get(W + 'id') for e in body.iter(W + 'bookmarkEnd')]
    assert sorted(ids) == ['Block', 'Here', 'Spanning', 'There'] and sorted(ends) == sorted(ids.values()), (ids, ends)
)";
  const fs::path py = TempFile("keep.py");
  std::ofstream(py) << script;
  for (const char* kind : {"styles_sections", "shapes_pictures", "overrides_markers"}) {
    SCOPED_TRACE(kind);
    Doc a;
    a.Load(ReadFile(TestDataPath(std::string("docx/xml_roundtrip_") + kind + ".docx")));
    const std::string saved = a.Save();
    // Opened again and saved again, the package is the same: the second save is a fixed point.
    Doc b;
    b.Load(saved);
    const std::string again = b.Save();
    for (const char16_t* part :
         {u"word/document.xml", u"word/styles.xml", u"word/numbering.xml", u"word/theme/theme1.xml"})
      EXPECT_EQ(Entry(saved, part), Entry(again, part)) << Utf16ToUtf8(part);
    const fs::path out = TempFile(std::string(kind) + ".docx");
    std::ofstream(out, std::ios::binary) << saved;
    const std::string cmd = "/usr/bin/python3 '" + py.string() + "' " + kind + " '" + out.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    fs::remove(out);
  }
  fs::remove(py);
}

// A file is read over the built-in styles: a style of a built-in id whose source gave it no
// character properties (an empty w:rPr) keeps none after a save, instead of taking the built-in
// style's smaller size when the saved file is opened.
TEST(DocxWriteRoundTrip, BuiltinStylesDoNotShowThroughAfterASave) {
  QuarnInstallDocxDefaultStyles();
  auto load = [](Doc& ADoc, const std::string& ABytes) {
    ASSERT_TRUE(QuarnLoadBuiltinStyles(ADoc.Editor));
    ADoc.Load(ABytes);
  };
  auto ownSize = [](Doc& ADoc) {
    const TQuarnStyle* s = ADoc.Editor.Styles()->Find(u"FootnoteText");
    double size = 0;
    return s && s->StyleCHPX() && s->StyleCHPX()->GetValue(oqciSize, size) ? size : 0.0;
  };
  Doc a;
  load(a, ReadFile(TestDataPath("docx/xml_roundtrip_overrides_markers.docx")));
  ASSERT_EQ(ownSize(a), 0.0);
  Doc b;
  load(b, a.Save());
  EXPECT_EQ(ownSize(b), 0.0);
  QuarnRemoveDocxDefaultStyles();
}

// Opened and saved as the host does (over the built-in styles), every fixture saves to a fixed point:
// opened again and saved again, every story and styles part is the same. The second-save fixture
// (make_xml_roundtrip_fixtures.py) holds what once differed: bookmark starts side by side at a
// paragraph's end, a grid column only ever spanned, a header of an empty run and a border.
TEST(DocxWriteRoundTrip, EveryFixtureSavesToAFixedPoint) {
  QuarnInstallDocxDefaultStyles();
  auto save = [](const std::string& ABytes) {
    Doc d;
    EXPECT_TRUE(QuarnLoadBuiltinStyles(d.Editor));
    d.Load(ABytes);
    return d.Save();
  };
  std::vector<std::u16string> parts = {u"word/document.xml",  u"word/styles.xml",   u"word/numbering.xml",
                                       u"word/footnotes.xml", u"word/endnotes.xml", u"word/comments.xml"};
  for (int i = 1; i <= 6; ++i)
    for (const char16_t* kind : {u"header", u"footer"})
      parts.push_back(u"word/" + std::u16string(kind) + Utf8ToUtf16(std::to_string(i)) + u".xml");
  for (const fs::path& f : Fixtures()) {
    SCOPED_TRACE(f.filename().string());
    const std::string first = save(ReadFile(f));
    const std::string second = save(first);
    for (const std::u16string& part : parts)
      EXPECT_EQ(Entry(first, part.c_str()), Entry(second, part.c_str())) << Utf16ToUtf8(part);
  }
  QuarnRemoveDocxDefaultStyles();
}

// What a save used to change in the notes, breaks and direction fixture (make_xml_roundtrip_fixtures.py)
// when the file was opened again: a note stored with no paragraph came back as a note of one empty
// line; an empty paragraph ending a section was written as a bare section break, which folds into the
// paragraph before it, so a line went at every save; a left-to-right paragraph naming no style came
// back right to left, the direction of the default paragraph style.
TEST(DocxWriteRoundTrip, NotesSectionEndsAndDirectionReadBackAsTheyWere) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx/xml_roundtrip_notes_breaks_direction.docx")));
  Doc b;
  b.Load(a.Save());
  for (Doc* d : {&a, &b}) {
    SCOPED_TRACE(d == &a ? "source" : "saved");
    TQuarnFootnotesList* notes = d->Editor.FootnotesList();
    ASSERT_TRUE(notes && notes->Count() == 2);
    // The note of no paragraph holds one empty paragraph without a mark, which lays out as no line.
    TQuarnFootnoteItem* bare = notes->GetItems(0);
    ASSERT_TRUE(bare->StartPara() && bare->StartPara() == bare->EndPara());
    EXPECT_TRUE(bare->StartPara()->Empty());
    EXPECT_EQ(bare->StartPara()->Runs()->FindFootnoteEndnote(false), nullptr);
    EXPECT_NE(notes->GetItems(1)->GetPlainText().find(u"The text of the second note."), UString::npos);
    // The body: the notes' paragraph, the left-to-right one, two empty lines (the second ending the
    // first section) and the second section's.
    TQuarnLogParas* paras = d->Editor.Paras();
    ASSERT_EQ(paras->Count(), 5);
    std::vector<bool> rtl, ends;
    for (int32_t i = 0; i < paras->Count(); ++i) {
      TQuarnLogPara* p = paras->Items(i)->AsPara();
      ASSERT_NE(p, nullptr);
      rtl.push_back(p->OwnPAPX() && p->OwnPAPX()->RTL());
      ends.push_back(p->SEP() != nullptr);
    }
    EXPECT_EQ(rtl, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_TRUE(paras->Items(3)->AsPara()->Empty());
  }
}

// A style the file states takes its flags from the file, also where the built-in sheet has a style
// of the same id: a flag it leaves out is off (the built-in one's showed through before, so the
// saved file stated a flag the source did not).
TEST(DocxWriteRoundTrip, StylesOfBuiltinIdsTakeTheFlagsTheFileStates) {
  QuarnInstallDocxDefaultStyles();
  Doc a;
  ASSERT_TRUE(QuarnLoadBuiltinStyles(a.Editor));
  const TQuarnStyle* ref = a.Editor.Styles()->Find(u"FootnoteReference");
  const TQuarnStyle* list = a.Editor.Styles()->Find(u"ListParagraph");
  ASSERT_TRUE(ref && list);
  ASSERT_TRUE(ref->Hidden() && ref->UnhideWhenUsed() && list->QFormat());  // the built-in flags
  a.Load(ReadFile(TestDataPath("docx/xml_roundtrip_second_save.docx")));
  ASSERT_EQ(a.Editor.Styles()->Find(u"FootnoteReference"), ref);
  EXPECT_FALSE(ref->Hidden());
  EXPECT_FALSE(ref->UnhideWhenUsed());
  EXPECT_FALSE(list->QFormat());
  const TQuarnStyle* dpf = a.Editor.Styles()->Find(u"DefaultParagraphFont");
  ASSERT_NE(dpf, nullptr);
  EXPECT_TRUE(dpf->Hidden() && dpf->UnhideWhenUsed());  // flags the file states are read
  const std::string styles = Entry(a.Save(), u"word/styles.xml");
  const size_t at = styles.find(R"(w:styleId="FootnoteReference")");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(styles.substr(at, styles.find("</w:style>", at) - at).find("semiHidden"), std::string::npos);
  QuarnRemoveDocxDefaultStyles();
}

// What the reader keeps of a document and a save wrote nothing of, one line each: the page colour,
// automatic spacing flags of styles and paragraphs, the restart levels of list levels, and each
// graphic of the body with its kind, its name and the text of its text box.
std::string KeptFacts(TQuarnLogDocEditor& ADoc) {
  std::ostringstream out;
  char colour[16];
  std::snprintf(colour, sizeof colour, "%06X", unsigned(ADoc.DOP()->Color() & 0xFFFFFFu));
  out << "background " << colour << "\n";
  auto flags = [](const TQuarnPAPX* APAPX) {
    std::string s;
    for (int32_t id : {oqpiAutoSpaceBefore, oqpiAutoSpaceAfter}) {
      bool on = false;
      s += !APAPX || !APAPX->Has(id) ? "-" : (APAPX->GetValue(id, on), on) ? "1" : "0";
    }
    return s;
  };
  if (TQuarnStyle* web = ADoc.Styles()->FindByName(u"Web Text", astPara))
    out << "style auto " << flags(web->StylePAPX()) << "\n";
  for (TQuarnNumberingsList* list : *ADoc.Numberings())
    for (int32_t i = 0; i < list->Count(); ++i)
      if (list->Items(i)->RestartAfter() >= 0)
        out << "level " << i << " restarts after " << list->Items(i)->RestartAfter() << "\n";
  auto graphic = [&](TQuarnGraphicObj* AObj) {
    out << "graphic " << int(AObj->Type_()) << " '" << S(AObj->Name()) << "'";
    if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AObj);
        rot && rot->TextBox() && rot->TextBox()->Owner()) {
      std::string text = S(rot->TextBox()->Owner()->Paras()->GetPlainText());
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      out << " box '" << text << "' valign " << int(rot->TextBox()->VertAlign());
    }
    out << "\n";
  };
  for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i) {
    TQuarnLogPara* p = ADoc.Paras()->Items(i)->AsPara();
    if (!p) continue;
    if (const std::string f = flags(p->OwnPAPX()); f != "--") out << "para " << i << " auto " << f << "\n";
    if (p->Graphics())
      for (int32_t g = 0; g < p->Graphics()->Count(); ++g) graphic(p->Graphics()->GetItems(g));
    for (int32_t r = 0; r < p->Count(); ++r)
      if (p->GetItems(r)->Type_() == acrtGraphic)
        graphic(static_cast<TQuarnCharRunGraphic*>(p->GetItems(r))->Graphic());
  }
  return out.str();
}

// What the reader keeps and a save used to drop comes back (make_writer_roundtrip_fixtures.py says
// what the python-docx fixture holds): automatic spacing, complex-script and East Asian theme faces
// of runs without a Latin one, the page background with the setting that shows it, list levels' restarts, the
// text boxes of an oval and a rounded rectangle, the authors' picture names (a repeated one gives way to a
// name of its own) and the picture a diagram frame falls back to. python-docx and Python's XML parser read
// the saved package; the reloaded model holds the same, and a second save writes the same parts.
TEST(DocxWriteRoundTrip, WhatTheReaderKeepsIsWrittenBack) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx/pydocx_xml_writer_roundtrip.docx")));
  const std::string read = KeptFacts(a.Editor);
  // The fallback picture is a VML picture frame (a shape showing a picture) when read from the
  // source and a picture once saved as DrawingML; the repeated name gives way to the drawing's own.
  const std::string common =
      "background FFF2CC\n"
      "style auto 11\n"
      "level 1 restarts after 1\n"
      "level 2 restarts after 0\n"
      "para 1 auto 11\n"
      "para 3 auto 00\n"
      "graphic 9 '' box 'Text in an oval' valign 0\n"
      "graphic 8 '' box 'Text in a rounded rectangle' valign 1\n";
  ASSERT_EQ(read, common +
                      "graphic 4 'Company logo'\n"
                      "graphic 4 'Signature'\n"
                      "graphic 4 'Company logo'\n"
                      "graphic 3 ''\n");
  const std::string saved = a.Save();
  const std::string want = common +
                           "graphic 4 'Company logo'\n"
                           "graphic 4 'Signature'\n"
                           "graphic 4 'Picture 3'\n"
                           "graphic 4 'Picture 4'\n";
  Doc b;
  b.Load(saved);
  EXPECT_EQ(KeptFacts(b.Editor), want);
  const std::string again = b.Save();
  for (const char16_t* part :
       {u"word/document.xml", u"word/styles.xml", u"word/numbering.xml", u"word/settings.xml"})
    EXPECT_EQ(Entry(saved, part), Entry(again, part)) << Utf16ToUtf8(part);

  if (std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python-docx missing";
  const std::string script = R"(
import sys, zipfile, docx, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
V = '{urn:schemas-microsoft-com:vml}'
WP = '{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}'
ON = ('1', 'true', 'on', None)
path = sys.argv[1]
z = zipfile.ZipFile(path)
d = docx.Document(path)
doc = ET.fromstring(z.read('word/document.xml'))
settings = ET.fromstring(z.read('word/settings.xml'))
shown = settings.find(W + 'displayBackgroundShape')
assert shown is not None and shown.get(W + 'val') in ON, 'no displayBackgroundShape'
assert doc[0].tag == W + 'background' and doc[0].get(W + 'color') == 'FFF2CC', doc[0].tag
def auto(sp):
    return tuple(None if sp is None or sp.get(W + k) is None else sp.get(W + k) in ON
                 for k in ('beforeAutospacing', 'afterAutospacing'))
paras = {p.text: p for p in d.paragraphs}
pasted = paras['Pasted from a web page, spaced automatically before and after.']._p.pPr.find(W + 'spacing')
assert auto(pasted) == (True, True), pasted.attrib
off = paras['Web text whose own setting turns the automatic spacing off.']._p.pPr.find(W + 'spacing')
assert auto(off) == (False, False), off.attrib
web = d.styles['Web Text'].element.find(W + 'pPr/' + W + 'spacing')
assert auto(web) == (True, True), web.attrib
themed = {r.text: r._r.find(W + 'rPr/' + W + 'rFonts') for p in d.paragraphs for r in p.runs if 'from the theme' in r.text}
faces = {t: None if f is None else (f.get(W + 'cstheme'), f.get(W + 'eastAsiaTheme')) for t, f in themed.items()}
assert faces == {'Complex-script face from the theme, ': ('minorBidi', None),
                 'East Asian face from the theme.': (None, 'minorEastAsia')}, faces
levels = {}
for lvl in ET.fromstring(z.read('word/numbering.xml')).iter(W + 'lvl'):
    r = lvl.find(W + 'lvlRestart')
    if r is not None:
        levels[lvl.get(W + 'ilvl')] = r.get(W + 'val')
assert levels == {'1': '1', '2': '0'}, levels
def box_text(shape):
    return ''.join(t.text or '' for t in shape.iter(W + 't'))
ovals = [(box_text(e), e.find(V + 'textbox') is not None) for e in doc.iter(V + 'oval')]
assert ovals == [('Text in an oval', True)], ovals
rounds = [(box_text(e), 'v-text-anchor:middle' in e.get('style')) for e in doc.iter(V + 'roundrect')]
assert rounds == [('Text in a rounded rectangle', True)], rounds
names = [e.get('name') for e in doc.iter(WP + 'docPr')]
assert names[:2] == ['Company logo', 'Signature'] and len(set(names)) == len(names) == 4, names
sizes = [(s.width.pt, s.height.pt) for s in d.inline_shapes]
assert (200.0, 100.0) in sizes, sizes
)";
  const fs::path py = TempFile("kept.py");
  std::ofstream(py) << script;
  const fs::path out = TempFile("kept.docx");
  std::ofstream(out, std::ios::binary) << saved;
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' '" + out.string() + "'").c_str()), 0);
  fs::remove(out);
  fs::remove(py);
}

// Widow control, the line grid, the East Asian gaps and word wrapping turned off, by a paragraph,
// its style or the document's defaults, and a section's line grid are read back from a saved file.
// Counts padded past two digits ("001", "0001") have no format of the first edition: a save
// writes the custom format later editions read as the choice of alternate content, with decimals
// as the fallback, and the padding comes back; two digits stay decimalZero, and a custom sample
// that pads nothing stays plain decimals.
TEST(DocxWriteRoundTrip, CountsPaddedWithZerosKeepTheirWidth) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx/xml_roundtrip_padded_numbers.docx")));
  const std::string saved = a.Save();
  const std::string numbering = Entry(saved, u"word/numbering.xml");
  // Without the line ends and the blanks the writer puts before a tag's end.
  const std::string flat = std::regex_replace(numbering, std::regex("[\r\n]| (?=/?>)"), "");
  for (const char* sample : {"001, 002, 003, ...", "0001, 0002, 0003, ...", "00001, 00002, 00003, ..."}) {
    SCOPED_TRACE(sample);
    const std::string alternate = std::string("<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:numFmt ") +
                                  "w:val=\"custom\" w:format=\"" + sample +
                                  "\"/></mc:Choice><mc:Fallback><w:numFmt w:val=\"decimal\"/></mc:Fallback>" +
                                  "</mc:AlternateContent>";
    EXPECT_EQ(Count(flat, alternate), 1u) << numbering;
  }
  EXPECT_NE(numbering.find("xmlns:w14="), std::string::npos);
  EXPECT_NE(numbering.find("xmlns:mc="), std::string::npos);
  const auto expectLevels = [](Doc& ADoc) {
    TQuarnNumberingsList* list = nullptr;
    for (TQuarnNumberingsList* l : *ADoc.Editor.Numberings())
      if (l && l->Count() == 5) list = l;
    ASSERT_NE(list, nullptr);
    const struct {
      TQuarnNumberingStyleExType Format;
      int32_t Digits;
    } want[] = {{anstxDecimalZero, 3},
                {anstxDecimalZero, 4},
                {anstxDecimalZero, 5},
                {anstxDecimalZero, 0},
                {anstxNone, 0}};
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(list->Items(i)->Style(), anstDecimal) << i;
      EXPECT_EQ(list->Items(i)->StyleEx(), want[i].Format) << i;
      EXPECT_EQ(list->Items(i)->DigitWidth(), want[i].Digits) << i;
    }
  };
  expectLevels(a);
  Doc b;
  b.Load(saved);
  expectLevels(b);
}

TEST(DocxWriteRoundTrip, WidowControlAndLineGridAreWrittenBack) {
  const std::string styles =
      WordXml("w:styles",
              "<w:docDefaults><w:pPrDefault><w:pPr><w:widowControl w:val=\"0\"/><w:snapToGrid w:val=\"0\"/>"
              "<w:autoSpaceDN w:val=\"0\"/></w:pPr></w:pPrDefault></w:docDefaults>"
              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
              "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Code\"><w:name w:val=\"Source Code\"/>"
              "<w:pPr><w:wordWrap w:val=\"off\"/></w:pPr></w:style>");
  DocxPackage pkg(
      DocumentXml("<w:p><w:pPr><w:widowControl/><w:autoSpaceDE w:val=\"0\"/><w:snapToGrid w:val=\"0\"/>"
                  "</w:pPr><w:r><w:t>Kept</w:t></w:r></w:p>"
                  "<w:p><w:pPr><w:pStyle w:val=\"Code\"/></w:pPr><w:r><w:t>x = 1</w:t></w:r></w:p>"
                  "<w:p><w:pPr><w:pStyle w:val=\"Code\"/><w:wordWrap/></w:pPr><w:r><w:t>y</w:t></w:r></w:p>",
                  "<w:sectPr><w:docGrid w:type=\"lines\" w:linePitch=\"360\"/></w:sectPr>"));
  pkg.Word("styles", "rS", "styles.xml", styles);
  Doc a;
  a.Load(pkg.Build());
  Doc b;
  b.Load(a.Save());
  EXPECT_DOUBLE_EQ(b.Editor.SEP()->LinePitch(), 18);
  EXPECT_FALSE(b.Editor.GetMasterPAP()->WidowControl());
  EXPECT_FALSE(b.Editor.GetMasterPAP()->SnapToGrid());
  const TQuarnPAPX* papx = b.Editor.Paras()->Items(0)->AsPara()->ReadPAPX();
  EXPECT_TRUE(papx->Has(oqpiWidowControl) && papx->GetWidowControl());
  EXPECT_TRUE(papx->Has(oqpiSnapToGrid) && !papx->GetSnapToGrid());
  EXPECT_TRUE(b.Editor.GetMasterPAP()->AutoSpaceDE());
  EXPECT_FALSE(b.Editor.GetMasterPAP()->AutoSpaceDN());
  EXPECT_TRUE(papx->Has(oqpiAutoSpaceDE) && !papx->GetAutoSpaceDE());
  EXPECT_FALSE(papx->Has(oqpiAutoSpaceDN));
  // Word wrapping: off in the style, on again in the third paragraph's own properties.
  EXPECT_TRUE(b.Editor.GetMasterPAP()->WordWrap());
  EXPECT_TRUE(papx->StyledBoolean(oqpiWordWrap, true));
  const TQuarnPAPX* code = b.Editor.Paras()->Items(1)->AsPara()->ReadPAPX();
  ASSERT_NE(code->GetStyle(), nullptr);
  EXPECT_TRUE(code->GetStyle()->PAPX()->Has(oqpiWordWrap) && !code->GetStyle()->PAPX()->GetWordWrap());
  EXPECT_FALSE(code->Has(oqpiWordWrap));
  const TQuarnPAPX* on = b.Editor.Paras()->Items(2)->AsPara()->ReadPAPX();
  EXPECT_TRUE(on->Has(oqpiWordWrap) && on->GetWordWrap());
}

// Every value the document's defaults keep, one line each, to tell two loads apart.
// Every item of a list with its value: owned borders, shading and tab stops by their fields.
std::string ItemsDump(const TQuarnPropList& AList) {
  std::ostringstream out;
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const TQuarnPropItem& it = *AList.GetItems(i);
    out << it.Id << ":";
    switch (it.Kind) {
      case oqcitBoolean:
        out << it.ValBool;
        break;
      case oqcitFloat:
        out << it.ValFloat;
        break;
      case oqcitString:
        out << S(AList.GetString(i));
        break;
      case oqcitOwnedObject:
        if (const auto* b = dynamic_cast<const TQuarnDocPropBorder*>(it.ValOwnedObj))
          out << "border " << int(b->Style()) << " " << b->Width() << " " << std::hex << b->Color()
              << std::dec << " " << b->Space();
        else if (const auto* t = dynamic_cast<const TQuarnTabStops*>(it.ValOwnedObj))
          for (int32_t k = 0; k < t->Count(); ++k)
            out << "tab " << t->GetItems(k)->Position() << " " << int(t->GetItems(k)->Alignment()) << " "
                << int(t->GetItems(k)->Leader()) << ";";
        else if (const auto* h = dynamic_cast<const TQuarnPAPXShade*>(it.ValOwnedObj))
          out << "shade " << h->Pattern() << " " << std::hex << h->Color().Color << " " << h->Fill().Color
              << std::dec;
        break;
      default:
        out << it.ValInt;
        break;
    }
    out << " ";
  }
  return out.str();
}

std::string DefaultsDump(TQuarnLogDocEditor& ADoc) {
  const TQuarnCHP& c = *ADoc.MasterCHP();
  const TQuarnPAP& p = *ADoc.GetMasterPAP();
  // Single spacing is one line whatever the value says.
  const bool single = p.LineSpacingType() == aplstSingle;
  std::ostringstream out;
  out << "flags " << c.Bold() << c.Italic() << c.StrikeTrough() << c.Hidden() << c.Shadow() << c.Outline()
      << c.Emboss() << c.Engrave() << c.SmallCaps() << c.AllCaps() << c.RTL() << "\n"
      << "colours " << std::hex << c.Color() << " " << c.FillColor() << " " << c.UnderlineColor() << std::dec
      << " highlight " << int(c.HighlightColor()) << " underline " << int(c.Underline()) << " vert "
      << int(c.SubSuperscript()) << "\n"
      << "fonts '" << S(c.FontName()) << "' '" << S(c.EastAsia()) << "' '" << S(c.CsFont()) << "' size "
      << c.Size() << " lang '" << S(c.Language()) << "'\n"
      << "para align " << int(p.Alignment()) << " ind " << p.IndentLeft() << " " << p.IndentRight() << " "
      << p.IndentFirstLine() << " " << p.IndentHanging() << " shade " << std::hex << p.Color() << std::dec
      << " outline " << p.OutlineLevel() << " space " << p.SpaceBefore() << " " << p.SpaceAfter() << " "
      << (single ? 1.0 : p.LineSpacing()) << " " << int(single ? aplstMultiple : p.LineSpacingType())
      << " contextual " << p.ContextualSpacing() << "\n"
      << "more para " << ItemsDump(p.DefaultItems()) << "\n"
      << "more run " << ItemsDump(c.DefaultItems()) << "\n";
  return out.str();
}

// A value set in the document's defaults alone (w:docDefaults) is written into the defaults of
// the save, and a load of the save holds the same defaults as the load of the source: a document
// whose defaults are bold, coloured or indented stays so in every paragraph that says nothing.
TEST(DocxWriteRoundTrip, DocumentDefaultsKeepEveryValueTheModelHolds) {
  struct Case {
    const char* RPr;
    const char* PPr;
    const char* Written;  // in the saved w:docDefaults
  };
  const Case cases[] = {
      {"<w:b/>", "", "<w:b/>"},
      {"<w:i/>", "", "<w:i/>"},
      {"<w:strike/>", "", "<w:strike/>"},
      {"<w:vanish/>", "", "<w:vanish/>"},
      {"<w:caps/>", "", "<w:caps/>"},
      {"<w:smallCaps/>", "", "<w:smallCaps/>"},
      {"<w:outline/><w:shadow/><w:emboss/>", "", "<w:shadow/>"},
      {"<w:imprint/>", "", "<w:imprint/>"},
      {"<w:rtl/>", "", "<w:rtl"},
      {"<w:color w:val=\"C00000\"/>", "", "<w:color w:val=\"C00000\"/>"},
      {"<w:color w:val=\"auto\"/>", "", "<w:color w:val=\"auto\"/>"},
      {"<w:highlight w:val=\"yellow\"/>", "", "<w:highlight w:val=\"yellow\"/>"},
      {"<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFF2CC\"/>", "", "w:fill=\"FFF2CC\""},
      {"<w:u w:val=\"double\" w:color=\"0070C0\"/>", "", "<w:u w:val=\"double\" w:color=\"0070C0\"/>"},
      {"<w:u w:val=\"wave\"/>", "", "<w:u w:val=\"wave\""},
      {"<w:vertAlign w:val=\"superscript\"/>", "", "<w:vertAlign w:val=\"superscript\"/>"},
      {"<w:vertAlign w:val=\"subscript\"/>", "", "<w:vertAlign w:val=\"subscript\"/>"},
      {"<w:rFonts w:eastAsia=\"MS Mincho\"/>", "", "w:eastAsia=\"MS Mincho\""},
      {"<w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Georgia\" w:eastAsia=\"SimSun\"/>", "",
       "w:eastAsia=\"SimSun\""},
      {"<w:rFonts w:cs=\"Arial\"/>", "", "w:cs=\"Arial\""},
      {"<w:sz w:val=\"28\"/><w:lang w:val=\"fr-FR\"/>", "", "<w:sz w:val=\"28\"/>"},
      {"", "<w:jc w:val=\"center\"/>", "<w:jc w:val=\"center\"/>"},
      {"", "<w:jc w:val=\"both\"/>", "<w:jc w:val=\"both\"/>"},
      {"", "<w:ind w:left=\"720\" w:right=\"360\"/>", "<w:ind w:left=\"720\" w:right=\"360\"/>"},
      {"", "<w:ind w:firstLine=\"360\"/>", "<w:ind w:firstLine=\"360\"/>"},
      {"", "<w:ind w:left=\"720\" w:hanging=\"360\"/>", "<w:ind w:left=\"720\" w:hanging=\"360\"/>"},
      {"", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"DDEEFF\"/>", "w:fill=\"DDEEFF\""},
      {"", "<w:outlineLvl w:val=\"9\"/>", "<w:outlineLvl w:val=\"9\"/>"},
      {"", "<w:spacing w:before=\"240\" w:after=\"120\" w:line=\"300\" w:lineRule=\"exact\"/>",
       "<w:spacing w:before=\"240\" w:after=\"120\" w:line=\"300\" w:lineRule=\"exact\"/>"},
      // What the master records have no field for.
      {"<w:bCs/><w:iCs/>", "", "<w:bCs/><w:iCs/>"},
      {"<w:cs/>", "", "<w:cs"},
      {"<w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Cambria\"/>", "", "w:ascii=\"Georgia\" w:hAnsi=\"Cambria\""},
      {"<w:rFonts w:hint=\"eastAsia\"/>", "", "w:hint=\"eastAsia\""},
      {"<w:spacing w:val=\"-10\"/>", "", "<w:spacing w:val=\"-10\"/>"},
      {"<w:position w:val=\"-3\"/>", "", "<w:position w:val=\"-3\"/>"},
      {"<w:bdr w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"FF0000\"/>", "",
       "<w:bdr w:val=\"single\""},
      {"", "<w:keepNext/><w:keepLines/>", "<w:keepNext w:val=\"on\"/><w:keepLines w:val=\"on\"/>"},
      {"", "<w:pageBreakBefore/>", "<w:pageBreakBefore w:val=\"on\"/>"},
      {"", "<w:contextualSpacing/>", "<w:contextualSpacing w:val=\"on\"/>"},
      {"", "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"12\" w:space=\"1\" w:color=\"000000\"/></w:pBdr>",
       "<w:bottom w:val=\"single\" w:color=\"000000\" w:sz=\"12\" w:space=\"1\"/>"},
      {"", "<w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"3000\"/></w:tabs>",
       "<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"3000\"/>"},
      {"", "<w:shd w:val=\"pct10\" w:color=\"auto\" w:fill=\"FFFFFF\"/>", "w:val=\"pct10\""},
  };
  // The saved defaults, empty elements closed without the space the writer puts before "/>", and
  // without the line ends between elements.
  auto savedDefaults = [](const std::string& ASaved) {
    std::string styles = Entry(ASaved, u"word/styles.xml");
    styles = std::regex_replace(styles.substr(0, styles.find("</w:docDefaults>")), std::regex(" />"), "/>");
    styles = std::regex_replace(styles, std::regex("\r"), "");
    return styles;
  };
  auto package = [](const std::string& ARPr, const std::string& APPr) {
    DocxPackage pkg(DocumentXml(Para("Text that says nothing of its own.")));
    pkg.Word("styles", "rS", "styles.xml",
             WordXml("w:styles", "<w:docDefaults><w:rPrDefault><w:rPr>" + ARPr +
                                     "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>" + APPr +
                                     "</w:pPr></w:pPrDefault></w:docDefaults>"
                                     "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                                     "<w:name w:val=\"Normal\"/></w:style>"));
    return pkg.Build();
  };
  Doc plain;
  plain.Load(package("", ""));
  const std::string none = DefaultsDump(plain.Editor);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.RPr) + c.PPr);
    Doc a;
    a.Load(package(c.RPr, c.PPr));
    const std::string read = DefaultsDump(a.Editor);
    ASSERT_NE(read, none) << "the reader keeps nothing of it";
    const std::string defaults = savedDefaults(a.Save());
    EXPECT_NE(defaults.find(c.Written), std::string::npos) << defaults;
    Doc b;
    b.Load(a.Save());
    EXPECT_EQ(DefaultsDump(b.Editor), read);
  }
  // Defaults that hold nothing of the kind write none of it either.
  const std::string defaults = savedDefaults(plain.Save());
  for (const char* absent : {"<w:b", "<w:color", "<w:u ", "<w:highlight", "<w:jc", "<w:ind", "<w:shd"})
    EXPECT_EQ(defaults.find(absent), std::string::npos) << absent << " in " << defaults;
}

// A paragraph's direction, from its own w:bidi or its style's, survives a save: set by the style,
// set by the paragraph, and turned off by a paragraph whose style sets it.
TEST(DocxWriteRoundTrip, RightToLeftParagraphsKeepTheirDirection) {
  DocxPackage pkg(
      DocumentXml("<w:p><w:pPr><w:pStyle w:val=\"Rtl\"/></w:pPr><w:r><w:t>by the style</w:t></w:r></w:p>"
                  "<w:p><w:pPr><w:bidi/></w:pPr><w:r><w:t>by the paragraph</w:t></w:r></w:p>"
                  "<w:p><w:pPr><w:pStyle w:val=\"Rtl\"/><w:bidi w:val=\"0\"/></w:pPr><w:r><w:t>turned "
                  "off</w:t></w:r></w:p>"
                  "<w:p><w:r><w:t>plain</w:t></w:r></w:p>"));
  pkg.Word(
      "styles", "rS", "styles.xml",
      WordXml("w:styles",
              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
              "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Rtl\"><w:name w:val=\"Right to Left\"/>"
              "<w:basedOn w:val=\"Normal\"/><w:pPr><w:bidi/></w:pPr></w:style>"));
  auto directions = [](TQuarnLogDocEditor& ADoc) {
    std::string out;
    for (int32_t i = 0; i < ADoc.Paras()->Count(); ++i)
      out += ADoc.Paras()->Items(i)->AsPara()->ReadPAPX()->RTL() ? 'R' : 'L';
    return out;
  };
  Doc a;
  a.Load(pkg.Build());
  ASSERT_EQ(directions(a.Editor), "RRLL");
  const std::string saved = a.Save();
  Doc b;
  b.Load(saved);
  EXPECT_EQ(directions(b.Editor), "RRLL");
  const TQuarnStyle* rtl = b.Editor.Styles()->Find(u"Rtl");
  ASSERT_NE(rtl, nullptr);
  EXPECT_TRUE(rtl->StylePAPX()->RTL());
  // The style's paragraphs need no w:bidi of their own: one in the style, one in the second
  // paragraph, an "off" in the third.
  const std::string body = DocumentPart(saved);
  EXPECT_EQ(Count(body, "<w:bidi"), 2u) << body;
}

// Capitals and small capitals are properties of the run: a save writes the text as it is stored,
// never in the case it is shown in, so the words survive any number of saves.
TEST(DocxWriteRoundTrip, CapitalsAndSmallCapitalsKeepTheStoredText) {
  DocxPackage pkg(
      DocumentXml("<w:p><w:r><w:rPr><w:smallCaps/></w:rPr><w:t>Subtle Reference</w:t></w:r>"
                  "<w:r><w:rPr><w:caps/></w:rPr><w:t>Shown Loud</w:t></w:r></w:p>"));
  Doc a;
  a.Load(pkg.Build());
  Doc b;
  b.Load(a.Save());
  TQuarnCharRuns* runs = b.Editor.Paras()->Items(0)->AsPara()->Runs();
  ASSERT_EQ(runs->Count(), 2);
  EXPECT_EQ(runs->GetItems(0)->RawText(), u"Subtle Reference");
  EXPECT_TRUE(runs->GetItems(0)->CHPX()->GetSmallCaps());
  EXPECT_EQ(runs->GetItems(1)->RawText(), u"Shown Loud");
  EXPECT_TRUE(runs->GetItems(1)->CHPX()->GetAllCaps());
}

TEST(DocxWriteRuns, AutomaticColourIsWrittenAsAuto) {
  Doc d;
  d.Load(Package(R"(<w:p><w:r><w:rPr><w:color w:val="auto"/></w:rPr><w:t>a</w:t></w:r>)"
                 R"(<w:r><w:rPr><w:color w:val="1F3A5C"/></w:rPr><w:t>b</w:t></w:r></w:p>)"));
  const std::string xml = DocumentPart(d.Save());
  EXPECT_NE(xml.find(R"(<w:color w:val="auto")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:color w:val="1F3A5C")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("FF000000"), std::string::npos) << xml;
}

// The runs of the first paragraph: each run's text with, for a link, its target, and "+" with
// the author for an insertion.
std::string LinkRuns(TQuarnLogDocEditor& ADoc) {
  std::string out;
  TQuarnLogPara* p = ADoc.Paras()->Items(0)->AsPara();
  for (int32_t i = 0; i < p->Count(); ++i) {
    TQuarnCharRun* r = p->GetItems(i);
    if (!out.empty()) out += " ";
    out += S(r->RawText());
    if (r->Type_() == acrtHyperlink)
      out += "@" + S(static_cast<TQuarnCharRunHyperlink*>(r)->Hyperlink()->Address());
    if (r->Type_() == acrtSimpleField) out += "=field";
    if (TQuarnRevisionData* rev = r->Revision())
      out += (rev->RevType() == artInsert ? "+" : "~") + S(rev->Author());
  }
  return out;
}

// Adjacent links keep their own targets; a link run inside a tracked change keeps its text, its
// target and its change; so does the tracked result of a simple field. Read from a file, saved
// and read again, the runs are the same.
TEST(DocxWriteRuns, HyperlinksKeepTargetsAndTrackedLinksKeepText) {
  const std::string ins = "<w:ins w:id=\"1\" w:author=\"Ann\"><w:r><w:t>";
  DocxPackage pkg(
      DocumentXml("<w:p><w:hyperlink r:id=\"rA\"><w:r><w:t>first</w:t></w:r></w:hyperlink>"
                  "<w:hyperlink r:id=\"rB\"><w:r><w:t>second</w:t></w:r></w:hyperlink>"
                  "<w:hyperlink w:anchor=\"mark\">" +
                  ins + "tracked</w:t></w:r></w:ins></w:hyperlink><w:fldSimple w:instr=\" PAGE \">" + ins +
                  "7</w:t></w:r></w:ins></w:fldSimple></w:p>"));
  pkg.Rel("word/document.xml", "rA", "hyperlink", "http://a.example/", true)
      .Rel("word/document.xml", "rB", "hyperlink", "http://b.example/", true);
  Doc d;
  d.Load(pkg.Build());
  const std::string want = "first@http://a.example/ second@http://b.example/ tracked@mark+Ann 7=field+Ann";
  ASSERT_EQ(LinkRuns(d.Editor), want);
  const std::string saved = d.Save();
  const std::string xml = DocumentPart(saved);
  EXPECT_EQ(Count(xml, "<w:hyperlink "), 3u) << xml;
  EXPECT_NE(xml.find("first</w:t>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("second</w:t>"), std::string::npos) << xml;
  // The change wrapper stands inside the link and holds the run.
  const size_t anchor = xml.find(R"(w:anchor="mark")");
  ASSERT_NE(anchor, std::string::npos) << xml;
  const size_t insAt = xml.find("<w:ins ", anchor);
  const size_t text = xml.find("tracked</w:t>", anchor);
  const size_t close = xml.find("</w:hyperlink>", anchor);
  EXPECT_TRUE(insAt < text && text < close && xml.find("</w:ins>", text) < close) << xml;
  EXPECT_NE(xml.find(R"(w:author="Ann")"), std::string::npos) << xml;
  Doc back;
  back.Load(saved);
  EXPECT_EQ(LinkRuns(back.Editor), want);
  EXPECT_EQ(ModelDump().Of(d.Editor), ModelDump().Of(back.Editor));
}

// A web address with a place in it is stored as the relationship's address and w:anchor: the
// link goes to the place, and a save keeps it. Links of one address and place share a target;
// a link of the bare address stays apart.
TEST(DocxWriteRuns, WebLinksKeepThePlaceInTheAddress) {
  DocxPackage pkg(DocumentXml(
      R"(<w:p><w:hyperlink r:id="rA" w:anchor="part-2"><w:r><w:t>part</w:t></w:r></w:hyperlink>)"
      R"(<w:hyperlink r:id="rA"><w:r><w:t>page</w:t></w:r></w:hyperlink>)"
      R"(<w:hyperlink r:id="rA" w:anchor="part-2"><w:r><w:t>again</w:t></w:r></w:hyperlink></w:p>)"));
  pkg.Rel("word/document.xml", "rA", "hyperlink", "http://a.example/page", true);
  Doc d;
  d.Load(pkg.Build());
  const std::string want =
      "part@http://a.example/page#part-2 page@http://a.example/page again@http://a.example/page#part-2";
  ASSERT_EQ(LinkRuns(d.Editor), want);
  const std::string saved = d.Save();
  const std::string rels = Entry(saved, u"word/_rels/document.xml.rels");
  EXPECT_EQ(Count(rels, R"(Target="http://a.example/page#part-2")"), 1u) << rels;
  EXPECT_EQ(Count(rels, R"(Target="http://a.example/page")"), 1u) << rels;
  Doc back;
  back.Load(saved);
  EXPECT_EQ(LinkRuns(back.Editor), want);
}

TEST(DocxWriteRuns, LineSpacingByType) {
  struct Case {
    TQuarnPAPLineSpacingType Type;
    double Lines;
    const char* Expected;
  } cases[] = {{aplstSingle, 3.0, R"(<w:spacing w:line="240" w:lineRule="auto" />)"},
               {aplstDouble, 1.0, R"(<w:spacing w:line="480" w:lineRule="auto" />)"},
               {aplstAtLeast, 1.0, R"(<w:spacing w:line="240" w:lineRule="atLeast" />)"},
               {aplstExactly, 0.5, R"(<w:spacing w:line="120" w:lineRule="exact" />)"},
               {aplstMultiple, 1.15, R"(<w:spacing w:line="276" w:lineRule="auto" />)"}};
  for (const Case& c : cases) {
    Doc d;
    d.Load(Package(Para("x")));
    TQuarnLogPara* p = d.Editor.Paras()->Items(0)->AsPara();
    TQuarnPAPX* papx = p->OwnPAPX() ? p->OwnPAPX() : p->AddPAPX();
    papx->SetAsFloat(oqpiLineSpacing, c.Lines);
    papx->SetAsInteger(oqpiLineSpacingType, c.Type);
    const std::string xml = DocumentPart(d.Save());
    EXPECT_NE(xml.find(c.Expected), std::string::npos) << c.Expected << "\n" << xml;
  }
}

// A first-line indent read from w:firstLine comes back: the zero hanging indent the model keeps
// beside it is not written, since a w:hanging wins over w:firstLine (and the reverse).
TEST(DocxWriteRuns, FirstLineAndHangingIndentsKeepEachOther) {
  Doc d;
  d.Load(
      Package(R"(<w:p><w:pPr><w:ind w:left="720" w:firstLine="210"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>)"
              R"(<w:p><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr><w:r><w:t>b</w:t></w:r></w:p>)"));
  const std::string xml = DocumentPart(d.Save());
  EXPECT_NE(xml.find(R"(<w:ind w:left="720" w:firstLine="210" />)"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:ind w:left="720" w:hanging="360" />)"), std::string::npos) << xml;
}

// make_xml_start_end_sides.py: indents, cell margins and table and cell borders whose sides are
// named start and end, as later editions write them. They are read where left and right are kept,
// and a save writes them as left and right, so the reloaded model holds the same values.
TEST(DocxWriteTables, StartAndEndSidesAreReadAndWrittenAsLeftAndRight) {
  auto check = [](TQuarnLogDocEditor& ADoc) {
    const TQuarnLogParas& paras = *ADoc.Paras();
    ASSERT_GE(paras.Count(), 5);
    EXPECT_DOUBLE_EQ(paras.Items(0)->AsPara()->ReadPAPX()->GetAsFloat(oqpiIndentLeft), 60.0);
    EXPECT_DOUBLE_EQ(paras.Items(1)->AsPara()->ReadPAPX()->GetAsFloat(oqpiIndentRight), 60.0);
    auto* sided = dynamic_cast<TQuarnParaStyle*>(ADoc.Styles()->Find(u"Sided"));
    ASSERT_NE(sided, nullptr);
    EXPECT_DOUBLE_EQ(sided->PAPX()->GetAsFloat(oqpiIndentLeft), 100.0);
    EXPECT_DOUBLE_EQ(sided->PAPX()->GetAsFloat(oqpiIndentRight), 20.0);
    TQuarnNumbering* level = paras.Items(3)->AsPara()->PAPX()->GetNumbering();
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(level->PAPX()->GetIndentLeft(), 80.0);
    ASSERT_EQ(paras.Items(4)->Type_(), alptTable);
    const TQuarnTable* table = paras.Items(4)->AsTable();
    const TQuarnTAPX* tapx = table->TAPX();
    EXPECT_DOUBLE_EQ(tapx->GetCellMargLeft(), 50.0);
    EXPECT_DOUBLE_EQ(tapx->GetCellMargRight(), 10.0);
    for (TQuarnDocPropBorder* side : {tapx->GetBorderLeft(), tapx->GetBorderRight()}) {
      ASSERT_NE(side, nullptr);
      EXPECT_DOUBLE_EQ(side->Width(), 3.0);
    }
    const TQuarnTableCellProps* beta = table->GetCells(1, 0)->ReadProps();
    ASSERT_NE(beta, nullptr);
    EXPECT_TRUE(beta->MargLeftSet());
    EXPECT_DOUBLE_EQ(beta->MargLeft(), 30.0);
    ASSERT_NE(beta->Borders()->Left(), nullptr);
    EXPECT_EQ(beta->Borders()->Left()->Style(), stbDouble);
  };
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_start_end_sides.docx")));
  {
    SCOPED_TRACE("read");
    check(a.Editor);
  }
  const std::string saved = a.Save();
  const std::string body =
      DocumentPart(saved) + Entry(saved, u"word/styles.xml") + Entry(saved, u"word/numbering.xml");
  // Attributes, margins and borders of those names; a list level's start value is no side.
  EXPECT_FALSE(
      std::regex_search(body, std::regex(R"( w:(start|end)(Chars)?=|<w:end |<w:start w:(w=|val="[a-z]))")))
      << body;
  Doc b;
  b.Load(saved);
  SCOPED_TRACE("saved and read back");
  check(b.Editor);
}

TEST(DocxWriteTables, GridHasOneColumnPerGridColumnSizedFromTheCells) {
  const std::string tbl =
      R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid/>)"
      R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/><w:vMerge w:val="restart"/></w:tcPr>)" +
      Para("a") + R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>)" + Para("b") +
      R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="1000" w:type="dxa"/></w:tcPr>)" + Para("c") +
      R"(</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/><w:vMerge/></w:tcPr>)" + Para("") +
      R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/><w:gridSpan w:val="2"/></w:tcPr>)" + Para("d") +
      R"(</w:tc></w:tr></w:tbl>)";
  Doc a;
  a.Load(Package(tbl + Para("after")));
  const std::string saved = a.Save();
  const std::string xml = DocumentPart(saved);
  EXPECT_EQ(Count(xml, "<w:gridCol "), 3u) << xml;
  EXPECT_NE(xml.find(R"(<w:gridCol w:w="2000")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:gridCol w:w="3000")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:vMerge w:val="restart")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:vMerge w:val="continue")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:gridSpan w:val="2")"), std::string::npos) << xml;
  Doc b;
  b.Load(saved);
  EXPECT_EQ(ModelDump().Of(a.Editor), ModelDump().Of(b.Editor));
}

// A continuation of a vertical merge shows nothing of its own, but the text a producer left in it
// is the document's: it is saved back in that cell.
TEST(DocxWriteTables, TextLeftInAContinuationIsKept) {
  const std::string tbl =
      R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>)"
      R"(<w:tr><w:tc><w:tcPr><w:vMerge w:val="restart"/></w:tcPr>)" +
      Para("top") + R"(</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr>)" + Para("left") +
      Para("behind") + R"(</w:tc></w:tr></w:tbl>)";
  Doc a;
  a.Load(Package(tbl + Para("after")));
  const std::string saved = a.Save();
  const std::string xml = DocumentPart(saved);
  const size_t cont = xml.find(R"(<w:vMerge w:val="continue")");
  ASSERT_NE(cont, std::string::npos) << xml;
  EXPECT_GT(xml.find(">left<"), cont) << xml;
  EXPECT_GT(xml.find(">behind<"), cont) << xml;
  Doc b;
  b.Load(saved);
  EXPECT_EQ(ModelDump().Of(a.Editor), ModelDump().Of(b.Editor));
}

// Rows that leave grid columns empty before their first cell or after their last keep that room
// through a save: the grid gets columns for it and the row says how many it skips.
TEST(DocxWriteTables, RoomBeforeAndAfterTheCellsIsKept) {
  const std::string tbl =
      R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr>)"
      R"(<w:tblGrid><w:gridCol w:w="1000"/><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/><w:gridCol w:w="500"/></w:tblGrid>)"
      R"(<w:tr><w:tc><w:tcPr><w:tcW w:w="1000" w:type="dxa"/></w:tcPr>)" +
      Para("a") + R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>)" + Para("b") +
      R"(</w:tc><w:tc><w:tcPr><w:tcW w:w="3500" w:type="dxa"/><w:gridSpan w:val="2"/></w:tcPr>)" + Para("c") +
      R"(</w:tc></w:tr><w:tr><w:trPr><w:gridBefore w:val="2"/><w:wBefore w:w="3000" w:type="dxa"/>)"
      R"(<w:gridAfter w:val="1"/><w:wAfter w:w="500" w:type="dxa"/></w:trPr>)"
      R"(<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>)" +
      Para("d") + R"(</w:tc></w:tr></w:tbl>)";
  Doc a;
  a.Load(Package(tbl + Para("after")));
  TQuarnTableRow* skipping = a.Editor.Paras()->Items(0)->AsTable()->GetRows(1);
  ASSERT_EQ(skipping->GridBefore(), 2);
  ASSERT_DOUBLE_EQ(skipping->WidthBefore(), 150);
  ASSERT_DOUBLE_EQ(skipping->WidthAfter(), 25);
  const std::string saved = a.Save();
  const std::string xml = DocumentPart(saved);
  EXPECT_NE(xml.find(R"(<w:gridBefore w:val="2" />)"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:gridAfter w:val="1" />)"), std::string::npos) << xml;
  EXPECT_EQ(Count(xml, "<w:gridCol "), 4u) << xml;
  Doc b;
  b.Load(saved);
  EXPECT_EQ(ModelDump().Of(a.Editor), ModelDump().Of(b.Editor));
  TQuarnTableRow* back = b.Editor.Paras()->Items(0)->AsTable()->GetRows(1);
  EXPECT_EQ(back->GridBefore(), 2);
  EXPECT_DOUBLE_EQ(back->WidthBefore(), 150);
  EXPECT_DOUBLE_EQ(back->WidthAfter(), 25);
  EXPECT_DOUBLE_EQ(back->Items(0)->Props()->Width(), 150);
}

// Rows that put their cells' edges on different lines of an uneven grid, skipping columns before
// and after their cells, get that grid back from a save (tests/data/docx_pdf/
// make_xml_table_grid_lines.py): every line is some row's cell edge, and every cell and skipped
// room reads back as wide as it was.
TEST(DocxWriteTables, TheGridKeepsTheLinesTheRowsPutTheirCellsOn) {
  // Each row's room before, cell widths and room after, in twips.
  auto widths = [](TQuarnLogDocEditor& ADoc) {
    std::vector<std::vector<long>> out;
    for (TQuarnTableRow* row : *ADoc.Paras()->Items(1)->AsTable()->Rows()) {
      out.push_back({std::lround(row->WidthBefore() * 20)});
      for (TQuarnTableCell* cell : *row) out.back().push_back(std::lround(cell->GetWidth() * 20));
      out.back().push_back(std::lround(row->WidthAfter() * 20));
    }
    return out;
  };
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_table_grid_lines.docx")));
  ASSERT_EQ(widths(a.Editor), (std::vector<std::vector<long>>{
                                  {0, 2200, 1700, 2100}, {0, 1800, 3000, 1200, 0}, {500, 1700, 2600, 1200}}));
  const std::string saved = a.Save();
  const std::string xml = DocumentPart(saved);
  std::string grid;
  const std::regex col(R"re(<w:gridCol w:w="(\d+)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), col); it != std::sregex_iterator(); ++it)
    grid += (*it)[1].str() + " ";
  EXPECT_EQ(grid, "500 1300 400 1700 900 1200 ") << xml;
  Doc b;
  b.Load(saved);
  EXPECT_EQ(widths(b.Editor), widths(a.Editor));
  EXPECT_EQ(ModelDump().Of(a.Editor), ModelDump().Of(b.Editor));
}

// A cell's inside lines and diagonals come back from a save with its sides, also in a cell that
// states no side.
TEST(DocxWriteTables, CellInsideLinesAndDiagonalsAreKept) {
  auto rule = [](const char* ASide, const char* AStyle) {
    return std::string("<w:") + ASide + R"( w:val=")" + AStyle +
           R"(" w:sz="8" w:space="0" w:color="C00000"/>)";
  };
  const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/><w:tcBorders>";
  const std::string tbl =
      R"(<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol w:w="2000"/>)"
      R"(<w:gridCol w:w="2000"/></w:tblGrid><w:tr>)" +
      cell + rule("top", "single") + rule("insideH", "dashed") + rule("insideV", "dotted") +
      rule("tl2br", "double") + "</w:tcBorders></w:tcPr>" + Para("a") + "</w:tc>" + cell +
      rule("tr2bl", "single") + "</w:tcBorders></w:tcPr>" + Para("b") + "</w:tc></w:tr></w:tbl>";
  // Each cell's stated sides, inside lines and diagonals by their styles ('-' for none).
  auto sides = [](TQuarnLogDocEditor& ADoc) {
    std::vector<std::string> out;
    const TQuarnTable* table = ADoc.Paras()->Items(0)->AsTable();
    for (int32_t c = 0; c < 2; ++c) {
      const TQuarnTableCellProps* p = table->GetCells(c, 0)->ReadProps();
      std::string s;
      for (const TQuarnDocPropBorder* b : {p->Borders()->Top(), p->BorderInsideHoriz(), p->BorderInsideVert(),
                                           p->BorderTl2br(), p->BorderTr2bl()})
        s += b ? std::to_string(int(b->Style())) + " " : "- ";
      out.push_back(s);
    }
    return out;
  };
  Doc a;
  a.Load(Package(tbl + Para("after")));
  const std::vector<std::string> read = sides(a.Editor);
  ASSERT_NE(read[0].find_first_not_of("- "), std::string::npos);
  ASSERT_EQ(read[1].substr(0, 8), "- - - - ");
  ASSERT_NE(read[1].substr(8), "- ");
  const std::string saved = a.Save();
  const std::string xml = DocumentPart(saved);
  for (const char* side : {"<w:insideH ", "<w:insideV ", "<w:tl2br ", "<w:tr2bl "})
    EXPECT_EQ(Count(xml, side), 1u) << side << xml;
  Doc b;
  b.Load(saved);
  EXPECT_EQ(sides(b.Editor), read);
}

// A document whose styled tables start their text from the defaults' size, not the default
// paragraph style's 12 pt (tests/data/docx_pdf/make_xml_table_text_size.py), saves the defaults'
// own 11 pt, so its tables keep that size when it is opened again.
TEST(DocxWriteTables, StyledTablesKeepTheDefaultsSize) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_table_size_older.docx")));
  ASSERT_DOUBLE_EQ(a.Editor.DOP()->TableTextSize(), 11);
  const std::string saved = a.Save();
  const std::string styles = Entry(saved, u"word/styles.xml");
  const size_t defaults = styles.find("<w:rPrDefault>");
  ASSERT_NE(defaults, std::string::npos) << styles;
  EXPECT_EQ(styles.find(R"(<w:sz w:val="22")", defaults), styles.find("<w:sz ", defaults)) << styles;
  Doc b;
  b.Load(saved);
  EXPECT_DOUBLE_EQ(b.Editor.DOP()->TableTextSize(), 11);
  EXPECT_DOUBLE_EQ(b.Editor.MasterCHP()->Size(), 12);
}

// A right-to-left table (its cells ordered from the right) is read as such and written back so.
TEST(DocxWriteTables, RightToLeftTablesKeepTheirDirection) {
  const std::string cell =
      R"(<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr>)" + Para("a") + "</w:tc>";
  Doc a;
  a.Load(Package(R"(<w:tbl><w:tblPr><w:bidiVisual/></w:tblPr><w:tr>)" + cell + cell + "</w:tr></w:tbl>" +
                 R"(<w:tbl><w:tblPr><w:bidiVisual w:val="0"/></w:tblPr><w:tr>)" + cell + "</w:tr></w:tbl>" +
                 Para("after")));
  const std::string xml = DocumentPart(a.Save());
  EXPECT_EQ(Count(xml, "<w:bidiVisual"), 1u) << xml;
  Doc b;
  b.Load(a.Save());
  std::vector<bool> rtl;
  for (TQuarnLogParaItem* item : *b.Editor.Paras())
    if (item->Type_() == alptTable) rtl.push_back(item->AsTable()->RightToLeft());
  EXPECT_EQ(rtl, (std::vector<bool>{true, false}));
}

// A table of a compatibility mode 15 document stands its border at its indent; one of an older
// mode, or of a file naming none, its first cell's text. A save names no mode, so the table whose
// border stood at its indent is written with the cell margin added to its indent, and reads back
// standing where it stood.
TEST(DocxWriteTables, ATableWhoseBorderStandsAtItsIndentKeepsItsPlace) {
  // Each left-aligned table's edge rule and its indent plus first cell margin, in points.
  auto places = [](TQuarnLogDocEditor& ADoc) {
    std::vector<std::pair<bool, double>> out;
    for (TQuarnLogParaItem* item : *ADoc.Paras())
      if (item->Type_() == alptTable) {
        const TQuarnTable* t = item->AsTable();
        out.emplace_back(t->EdgeAtIndent(), std::round(t->TAPX()->GetIndent() * 10) / 10);
      }
    return out;
  };
  using Places = std::vector<std::pair<bool, double>>;
  for (const char* mode : {"14", "none"}) {
    Doc old;
    old.Load(ReadFile(TestDataPath(std::string("docx_pdf/xml_table_edge_") + mode + ".docx")));
    EXPECT_EQ(places(old.Editor), (Places{{false, 0}, {false, 36}, {false, 0}, {false, 0}, {false, 0}}))
        << mode;
  }
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_table_edge_15.docx")));
  EXPECT_EQ(places(a.Editor), (Places{{true, 0}, {true, 36}, {true, 0}, {true, 0}, {true, 0}}));
  Doc b;
  b.Load(a.Save());
  EXPECT_EQ(places(b.Editor),
            (Places{{false, 5.4}, {false, 41.4}, {false, 14.4}, {false, 5.4}, {false, 5.4}}));
}

// Rows kept whole on one page keep the mark through a save, and no other row gains it.
TEST(DocxWriteTables, RowsKeptWholeKeepTheirMark) {
  auto marks = [](TQuarnLogDocEditor& ADoc) {
    std::string out;
    for (TQuarnLogParaItem* item : *ADoc.Paras())
      if (item->Type_() == alptTable)
        for (TQuarnTableRow* row : *item->AsTable()->Rows()) out += row->CantSplit() ? "K" : "-";
    return out;
  };
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_rows_kept_whole.docx")));
  ASSERT_EQ(marks(a.Editor), "K-K");
  const std::string saved = a.Save();
  EXPECT_NE(Entry(saved, u"word/document.xml").find("w:cantSplit"), std::string::npos);
  Doc b;
  b.Load(saved);
  EXPECT_EQ(marks(b.Editor), "K-K");
}

// Optional hyphens, typed into the text or read from w:softHyphen, come back from a save where they
// stood.
TEST(DocxWriteRuns, OptionalHyphensKeepTheirPlaces) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_soft_hyphens.docx")));
  const UString text = a.Editor.Paras()->GetPlainText();
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\u00AD'), 12 * 2 + 12 * 2 + 12 * 7 * 2);
  EXPECT_NE(text.find(u"Counter\u00ADrevolutionary"), UString::npos);
  Doc b;
  b.Load(a.Save());
  EXPECT_EQ(b.Editor.Paras()->GetPlainText(), text);
}

// Non-breaking and optional hyphens go back as w:noBreakHyphen and w:softHyphen where they stood,
// in plain runs, links and tracked insertions alike, with the run's properties: written as bare
// U+2011 and U+00AD they showed as a missing glyph or as text in other programs. Hyphens typed
// into the text are written the same way, and the saved file reads back to the same text.
TEST(DocxWriteRuns, HyphensAreWrittenAsTheirElements) {
  const std::string nb = "<w:r><w:rPr><w:b/></w:rPr><w:noBreakHyphen/></w:r>";
  DocxPackage pkg(DocumentXml(
      "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Vid</w:t></w:r>" + nb + nb +
      "<w:r><w:rPr><w:b/></w:rPr><w:t>eo</w:t></w:r><w:r><w:t xml:space=\"preserve\"> para</w:t></w:r>"
      "<w:r><w:softHyphen/><w:t>graph</w:t></w:r></w:p>"
      "<w:p><w:hyperlink w:anchor=\"m\"><w:r><w:t>WRC</w:t></w:r><w:r><w:noBreakHyphen/></w:r>"
      "<w:r><w:t>07</w:t></w:r></w:hyperlink><w:ins w:id=\"1\" w:author=\"Ann\"><w:r><w:t>CMR</w:t></w:r>"
      "<w:r><w:noBreakHyphen/><w:t>15</w:t></w:r></w:ins></w:p>"));
  Doc d;
  d.Load(pkg.Build());
  // Typed in: a hyphen at the very start and end of a run's text.
  TQuarnLogPara* typed = d.Editor.Paras()->GetItems(0)->AsPara();
  typed->Runs()->Add()->SetText(u"\u2011x\u00AD");
  const UString text = d.Editor.Paras()->GetPlainText();
  ASSERT_EQ(std::count(text.begin(), text.end(), u'\u2011'), 5) << Utf16ToUtf8(text);

  const std::string saved = d.Save();
  const std::string xml = DocumentPart(saved);
  EXPECT_EQ(xml.find("\xe2\x80\x91"), std::string::npos) << "no bare U+2011: " << xml;
  EXPECT_EQ(xml.find("\xc2\xad"), std::string::npos) << "no bare U+00AD: " << xml;
  EXPECT_EQ(Count(xml, "<w:noBreakHyphen/>"), 5u) << xml;
  EXPECT_EQ(Count(xml, "<w:softHyphen/>"), 2u) << xml;
  // In order, each with the bold of the run it came from.
  const size_t vid = xml.find(">Vid</w:t>"), first = xml.find("<w:noBreakHyphen/>"),
               eo = xml.find(">eo</w:t>");
  EXPECT_TRUE(vid < first && first < eo) << xml;
  EXPECT_NE(xml.rfind("<w:b/>", first), std::string::npos);
  EXPECT_GT(xml.rfind("<w:b/>", first), vid) << "the hyphen's run keeps the bold: " << xml;
  // Inside the link and inside the insertion.
  const size_t link = xml.find("<w:hyperlink "), linkEnd = xml.find("</w:hyperlink>");
  const size_t inLink = xml.find("<w:noBreakHyphen/>", link);
  EXPECT_TRUE(link < inLink && inLink < linkEnd) << xml;
  const size_t ins = xml.find("<w:ins "), insEnd = xml.rfind("</w:ins>");
  const size_t inIns = xml.find("<w:noBreakHyphen/>", ins);
  EXPECT_TRUE(ins < inIns && inIns < insEnd) << xml;

  Doc back;
  back.Load(saved);
  EXPECT_EQ(back.Editor.Paras()->GetPlainText(), text);
  // The hyphen and the text after it come back as runs of their own, so the tracked one takes a
  // wrapper each from the next save on; that save is then a fixed point.
  const std::string again = back.Save();
  Doc third;
  third.Load(again);
  EXPECT_EQ(DocumentPart(third.Save()), DocumentPart(again));
}

// Tabs and breaks keep their run's properties through a save: an underlined tab is the line a
// form leaves to fill in, and a large break gives its line its height.
TEST(DocxWriteRuns, TabsAndBreaksKeepTheirProperties) {
  Doc a;
  a.Load(
      Package("<w:p><w:r><w:t>Name:</w:t></w:r><w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:tab/></w:r>"
              "<w:r><w:rPr><w:sz w:val=\"48\"/></w:rPr><w:br/></w:r>"
              "<w:r><w:rPr><w:b/></w:rPr><w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" "
              "w:leader=\"dot\"/></w:r>"
              "<w:r><w:t>end</w:t></w:r></w:p>"));
  const std::string saved = a.Save();
  std::string xml = DocumentPart(saved);
  std::erase(xml, '\r');
  for (const char* want : {"<w:u w:val=\"single\" w:color=\"auto\" /></w:rPr><w:tab/>",
                           "<w:sz w:val=\"48\" /></w:rPr><w:br ", "<w:b/></w:rPr><w:ptab "})
    EXPECT_NE(xml.find(want), std::string::npos) << want << "\n" << xml;
  Doc b;
  b.Load(saved);
  EXPECT_EQ(ModelDump().Of(b.Editor), ModelDump().Of(a.Editor));
}

// Line breaks that clear floats keep the side they clear through a save.
TEST(DocxWriteRuns, ClearingBreaksKeepTheirSide) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_clearing_breaks.docx")));
  const std::string xml = Entry(a.Save(), u"word/document.xml");
  for (const char* side : {"w:clear=\"all\"", "w:clear=\"left\"", "w:clear=\"right\""})
    EXPECT_NE(xml.find(side), std::string::npos) << side;
}

// A note marked with a symbol of its own keeps the mark after its reference through a save.
TEST(DocxWriteRuns, CustomNoteMarksFollowTheirReference) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_custom_note_marks.docx")));
  const std::string xml = Entry(a.Save(), u"word/document.xml");
  const size_t ref = xml.find("w:customMarkFollows");
  ASSERT_NE(ref, std::string::npos);
  EXPECT_EQ(xml.find("w:customMarkFollows", ref + 1), std::string::npos) << "only the marked note";
  EXPECT_NE(xml.find("\xe2\x80\xa0", ref), std::string::npos) << "the dagger after the reference";
}

// Header rows (the table's first rows, marked to repeat on each page the table continues on) keep
// their mark through a save: python-docx finds it in the saved rows' properties, and the reloaded
// table repeats the same rows. A mark on a row after an unmarked one repeats nothing, so it is not
// written either. The table style's mark on its first-row part is kept, and a first row that
// refuses it keeps refusing it.
TEST(DocxWriteTables, HeaderRowsKeepTheirMark) {
  Doc a;
  a.Load(ReadFile(TestDataPath("docx_pdf/xml_header_rows.docx")));
  auto marks = [](TQuarnLogDocEditor& ADoc) {
    std::string out;
    for (TQuarnLogParaItem* item : *ADoc.Paras())
      if (item->Type_() == alptTable) {
        TQuarnTable* t = item->AsTable();
        for (int32_t r = 0; r < std::min<int32_t>(t->Count(), 3); ++r)
          out += t->GetRows(r)->RepeatHeader() ? "H" : "-";
        out += " ";
      }
    return out;
  };
  ASSERT_EQ(marks(a.Editor), "HH- --- H-- --- --- ");
  const std::string saved = a.Save();
  Doc b;
  b.Load(saved);
  EXPECT_EQ(marks(b.Editor), "HH- --- H-- --- --- ");

  if (std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python-docx missing";
  const std::string script = R"(
import sys, docx
from docx.oxml.ns import qn
ON = ('1', 'true', 'on', None)
def mark(row):
    pr = row._tr.trPr
    h = None if pr is None else pr.find(qn('w:tblHeader'))
    return 'H' if h is not None and h.get(qn('w:val')) in ON else '-'
d = docx.Document(sys.argv[1])
got = [''.join(mark(r) for r in t.rows) for t in d.tables]
assert got == ['HH' + '-' * 30, '-' * 32, 'H' + '-' * 30, '-' * 31, '-' * 31], got
assert d.styles.element.xpath('//w:tblStylePr[@w:type="firstRow"]/w:trPr/w:tblHeader')
)";
  const fs::path py = TempFile("header_rows.py");
  std::ofstream(py) << script;
  const fs::path out = TempFile("header_rows.docx");
  std::ofstream(out, std::ios::binary) << saved;
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' '" + out.string() + "'").c_str()), 0);
  fs::remove(out);
  fs::remove(py);
}

// Editable cells of a protected row: starts at the end of the first cell's first paragraph, ends
// at the end of the last cell's, numbered on across tables; a one-cell row takes both in its one
// cell; a cell that begins with a table takes them in the first paragraph found depth-first.
TEST(DocxWriteTables, RowPermissionsMarkEditableCells) {
  auto cell = [](const std::string& AContent) { return "<w:tc>" + AContent + "</w:tc>"; };
  const std::string inner = "<w:tbl><w:tblGrid><w:gridCol w:w=\"500\"/></w:tblGrid><w:tr>" +
                            cell(Para("inner")) + "</w:tr></w:tbl>";
  const std::string three =
      "<w:tbl><w:tblGrid/><w:tr>" + cell(Para("a")) + cell(Para("b")) + cell(Para("c")) + "</w:tr></w:tbl>";
  const std::string one = "<w:tbl><w:tblGrid/><w:tr>" + cell(inner + Para("after")) + "</w:tr></w:tbl>";
  Doc d;
  d.Load(Package(three + Para("") + one + Para("")));
  TQuarnTable* t1 = d.Editor.Paras()->Items(0)->AsTable();
  TQuarnTable* t2 = d.Editor.Paras()->Items(2)->AsTable();
  t1->GetRows(0)->SetPermission(true);
  t1->GetRows(0)->Items(0)->SetReadOnly(false);
  t1->GetRows(0)->Items(2)->SetReadOnly(false);
  t2->GetRows(0)->SetPermission(true);
  t2->GetRows(0)->Items(0)->SetReadOnly(false);
  const std::string xml = DocumentPart(d.Save());
  // Cells 0 and 2 of the first row are editable: ids 1 and 2 with their columns, both after "a".
  const size_t a = xml.find(">a<"), b = xml.find(">b<"), c = xml.find(">c<");
  const size_t s1 = xml.find(R"(<w:permStart w:id="1" w:colFirst="0" w:colLast="0")");
  const size_t s2 = xml.find(R"(<w:permStart w:id="2" w:colFirst="2" w:colLast="2")");
  EXPECT_TRUE(a < s1 && s1 < b && a < s2 && s2 < b) << xml;
  const size_t e1 = xml.find(R"(<w:permEnd w:id="1")"), e2 = xml.find(R"(<w:permEnd w:id="2")");
  EXPECT_TRUE(c < e1 && c < e2 && e1 != std::string::npos && e2 != std::string::npos) << xml;
  // The one-cell row: id 3 starts and ends in the nested table's paragraph, before "after".
  const size_t in = xml.find(">inner<"), after = xml.find(">after<");
  const size_t s3 = xml.find(R"(<w:permStart w:id="3")"), e3 = xml.find(R"(<w:permEnd w:id="3")");
  EXPECT_TRUE(in < s3 && s3 < e3 && e3 < after) << xml;
}

// --- saving to files ---------------------------------------------------------------------------------

TEST(DocxWriteFile, SaveReplacesTheTargetOnlyOnSuccess) {
  const fs::path target = TempFile("target.docx");
  std::ofstream(target) << "old";
  Doc good;
  good.Load(Package(Para("new")));
  TQuarnWriteDOCX(good.Editor).SaveToFile(Utf8ToUtf16(target.string()));
  Doc back;
  back.Load(ReadFile(target));
  EXPECT_NE(ModelDump().Of(back.Editor).find("'new'"), std::string::npos);

  // A bookmark whose end marker got a follower is a three-marker chain: its middle raises.
  Doc bad;
  bad.Load(Package(R"(<w:p><w:bookmarkStart w:id="1" w:name="m"/><w:r><w:t>x</w:t></w:r>)"
                   R"(<w:bookmarkEnd w:id="1"/><w:r><w:t>y</w:t></w:r></w:p>)"));
  TQuarnLogPara* p = bad.Editor.Paras()->Items(0)->AsPara();
  TQuarnCharRunLinked* first = nullptr;
  for (int32_t i = 0; i < p->Count() && !first; ++i)
    if (p->GetItems(i)->Type_() == acrtLinked) first = static_cast<TQuarnCharRunLinked*>(p->GetItems(i));
  ASSERT_NE(first, nullptr);
  first->AddNext(nullptr, p->Runs());
  const std::string before = ReadFile(target);
  try {
    TQuarnWriteDOCX(bad.Editor).SaveToFile(Utf8ToUtf16(target.string()));
    ADD_FAILURE() << "the save should fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid bookmark");
  }
  EXPECT_EQ(ReadFile(target), before);
  for (const auto& e : fs::directory_iterator(target.parent_path()))
    EXPECT_EQ(e.path().filename().string().find("quarn_docx_write_target.docx."), std::string::npos)
        << "temporary file left: " << e.path();
  fs::remove(target);
}

// --- bad input ---------------------------------------------------------------------------------------

TEST(DocxWriteBadInput, LengthsAreClampedAndNonFiniteValuesWriteZero) {
  struct Case {
    double Value;
    int32_t Expected;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {-2.5, -2},
               {1e12, std::numeric_limits<int32_t>::max()},
               {-1e12, std::numeric_limits<int32_t>::min()},
               {std::nan(""), 0},
               {std::numeric_limits<double>::infinity(), 0}};
  for (const Case& c : cases) EXPECT_EQ(QuarnDocxRoundHalfEven(c.Value), c.Expected) << c.Value;

  Doc d;
  d.Load(Package(Para("x")));
  TQuarnLogPara* p = d.Editor.Paras()->Items(0)->AsPara();
  TQuarnPAPX* papx = p->OwnPAPX() ? p->OwnPAPX() : p->AddPAPX();
  papx->SetAsFloat(oqpiIndentLeft, std::nan(""));
  papx->SetAsFloat(oqpiIndentRight, 1e300);
  const std::string xml = DocumentPart(d.Save());
  EXPECT_NE(xml.find(R"(w:left="0")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(w:right="2147483647")"), std::string::npos) << xml;

  // A padded level of an absurd width is written as wide as any reader pads, not as a sample of
  // billions of zeros.
  TQuarnNumbering* level = d.Editor.Numberings()->Add(5, 0);
  level->SetStyle(anstDecimal);
  level->SetStyleEx(anstxDecimalZero);
  level->SetDigitWidth(std::numeric_limits<int32_t>::max());
  const std::string numbering = Entry(d.Save(), u"word/numbering.xml");
  EXPECT_NE(numbering.find(R"(w:format="0000000001, 0000000002, 0000000003, ...")"), std::string::npos)
      << numbering;
}

TEST(DocxWriteBadInput, ForbiddenCharactersAndLoneSurrogatesLeaveWellFormedXml) {
  Doc d;
  d.Load(Package(Para("x")));
  TQuarnLogPara* p = d.Editor.Paras()->Items(0)->AsPara();
  p->GetItems(0)->SetRawText(UString(u"a\u0001b") + char16_t(0xD800) + u"c\uFFFEd");
  const std::string saved = d.Save();
  Doc b;
  b.Load(saved);  // our reader rejects malformed XML
  const std::string dump = ModelDump().Of(b.Editor);
  EXPECT_NE(dump.find("a"), std::string::npos);
  EXPECT_NE(dump.find("d'"), std::string::npos) << dump;
}

TEST(DocxWriteBadInput, ManyRunsInOneParagraph) {
  std::string body = "<w:p>";
  for (int i = 0; i < 100000; ++i)
    body += i % 2 ? "<w:r><w:rPr><w:b/></w:rPr><w:t>b</w:t></w:r>" : "<w:r><w:t>p</w:t></w:r>";
  body += "</w:p>";
  Doc a;
  a.Load(Package(body));
  const std::string saved = a.Save();
  EXPECT_EQ(Count(DocumentPart(saved), "<w:b/>"), 50000u);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// A drawing the save leaves out (a shape without a shape type: it has no geometry to write) is
// recorded in the warnings and leaves no empty run behind: a reader drops an empty w:r, so the
// second save of the document differed from the first.
TEST(DocxWriteDocument, AGraphicNotWrittenLeavesNoEmptyRun) {
  Doc a;
  a.Load(
      Package("<w:p><w:r><w:t>Beside a floating shape</w:t></w:r></w:p>"
              "<w:p><w:r><w:t>after one in the line</w:t></w:r></w:p>"));
  a.Editor.Paras()->Items(0)->AsPara()->AddGraphic(new TQuarnGraphicShape(nullptr));
  auto* inLine = new TQuarnGraphicShape(nullptr);
  inLine->SetWrap(agowInLine);
  a.Editor.Paras()->Items(1)->AsPara()->Runs()->AddGraphic(inLine);
  TMemoryStream out;
  TQuarnWriteDOCX writer(a.Editor);
  writer.SaveToStream(out);
  const std::string saved = out.DataString();
  int32_t warned = 0;
  for (int32_t i = 0; i < writer.Warnings().Count(); ++i)
    warned += writer.Warnings()[i].find(u"not written") != UString::npos;
  EXPECT_GT(warned, 0);
  EXPECT_EQ(Count(DocumentPart(saved), "<w:r/>"), 0u) << DocumentPart(saved);
  Doc b;
  b.Load(saved);
  EXPECT_EQ(DocumentPart(saved), DocumentPart(b.Save()));
}

// Separators, notes numbered from 1, comments with the document's author when they have none, a
// first-page header with its reference and title page, and no columns for one column.
TEST(DocxWriteDocument, NotesCommentsHeadersAndSections) {
  const fs::path fixture = TestDataPath("docx/lo_notes_comments_bookmarks_fields_tracking.docx");
  Doc a;
  a.Load(ReadFile(fixture));
  const std::string saved = a.Save();
  const std::string notes = Entry(saved, u"word/footnotes.xml");
  ASSERT_FALSE(notes.empty());
  for (const char* id : {R"(w:id="-1")", R"(w:id="0")", R"(w:id="1")"})
    EXPECT_NE(notes.find(id), std::string::npos) << id << notes;
  EXPECT_NE(notes.find("<w:separator"), std::string::npos);
  EXPECT_NE(notes.find("<w:continuationSeparator"), std::string::npos);
  EXPECT_NE(Entry(saved, u"word/comments.xml").find("<w:annotationRef"), std::string::npos);
  EXPECT_EQ(DocumentPart(saved).find("<w:cols"), std::string::npos);

  Doc d;
  d.Load(
      DocxPackage(DocumentXml(R"(<w:p><w:commentRangeStart w:id="4"/><w:r><w:t>c</w:t></w:r>)"
                              R"(<w:commentRangeEnd w:id="4"/></w:p>)"))
          .Word("comments", "rC", "comments.xml",
                docxtest::WordXml("comments", R"(<w:comment w:id="4"><w:p><w:r><w:t>note</w:t></w:r></w:p>)"
                                              R"(</w:comment>)"))
          .Build());
  d.Editor.SetAuthor(u"Doc Author");
  TQuarnHeadersFooters* headers = d.Editor.Headers();
  ASSERT_NE(headers, nullptr);
  headers->AddFirst();
  const std::string out = d.Save();
  const std::string xml = DocumentPart(out);
  EXPECT_FALSE(Entry(out, u"word/header3.xml").empty());
  EXPECT_TRUE(Entry(out, u"word/header2.xml").empty());
  EXPECT_NE(xml.find(R"(<w:headerReference w:type="first")"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:titlePg"), std::string::npos) << xml;
  const std::string comments = Entry(out, u"word/comments.xml");
  EXPECT_NE(comments.find(R"(w:author="Doc Author")"), std::string::npos) << comments;
}

// A comment marked by its reference alone, with no range round any text, is a comment on that
// place: it is read, and a save writes it back beside the comment that has a range.
TEST(DocxWriteDocument, ACommentMarkedByItsReferenceAloneIsKept) {
  Doc d;
  d.Load(
      DocxPackage(
          DocumentXml(R"(<w:p><w:r><w:t>a</w:t></w:r><w:r><w:commentReference w:id="0"/></w:r>)"
                      R"(<w:commentRangeStart w:id="1"/><w:r><w:t>b</w:t></w:r>)"
                      R"(<w:commentRangeEnd w:id="1"/><w:r><w:commentReference w:id="1"/></w:r></w:p>)"))
          .Word("comments", "rC", "comments.xml",
                WordXml("comments", R"(<w:comment w:id="0"><w:p><w:r><w:t>on the place</w:t></w:r></w:p>)"
                                    R"(</w:comment><w:comment w:id="1"><w:p><w:r><w:t>on b</w:t></w:r></w:p>)"
                                    R"(</w:comment>)"))
          .Build());
  auto texts = [](TQuarnLogDocEditor& ADoc) {
    std::vector<std::string> out;
    for (int32_t i = 0; ADoc.Comments() && i < ADoc.Comments()->Count(); ++i)
      out.push_back(S(Trim(ADoc.Comments()->Items(i)->Text().Text())));
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> want{"on b", "on the place"};
  ASSERT_EQ(texts(d.Editor), want);
  const std::string saved = d.Save();
  const std::string comments = Entry(saved, u"word/comments.xml");
  EXPECT_EQ(Count(comments, "on the place</w:t>"), 1u) << comments;
  EXPECT_EQ(Count(DocumentPart(saved), "<w:commentReference "), 2u) << DocumentPart(saved);
  Doc back;
  back.Load(saved);
  EXPECT_EQ(texts(back.Editor), want);
}

// Every field character states its type: a field left open in the source writes no untyped one.
TEST(DocxWriteRuns, FieldCharactersAlwaysHaveAType) {
  Doc d;
  d.Load(Package(
      R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>)"
      R"(<w:r><w:t>open</w:t></w:r></w:p>)" +
      Para("after")));
  const std::string xml = DocumentPart(d.Save());
  EXPECT_EQ(Count(xml, "<w:fldChar"), Count(xml, "<w:fldChar w:fldCharType=")) << xml;
  EXPECT_NE(xml.find("after"), std::string::npos);
}

// Fields a file saved without a result (tests/data/docx_pdf/make_xml_resultless_cross_refs.py)
// go back as fields with their instructions: a cross-reference with the bookmark's text as its
// result, the page of a bookmark without the stand-in the painter draws over, so reading the saved
// file gives the same fields again.
TEST(DocxWriteRuns, FieldsReadWithoutAResultAreWrittenAsFields) {
  // The complex fields of the body's paragraph AIndex: instruction, result, stand-in or not.
  auto fields = [](TQuarnLogDocEditor& ADoc, int32_t AIndex) {
    std::vector<std::string> out;
    TQuarnLogPara* p = ADoc.Paras()->Items(AIndex)->AsPara();
    for (int32_t r = 0; p && r < p->Count(); ++r) {
      auto* run =
          p->GetItems(r)->Type_() == acrtLinked ? static_cast<TQuarnCharRunLinked*>(p->GetItems(r)) : nullptr;
      if (!run || run->LinkedType() != acrltComplexField || run->Position() != acrlpFirst) continue;
      const TQuarnComplexField* f = run->AsComplex();
      out.push_back(S(f->InstrText()) + "=" + S(f->PlainText()) +
                    (f->PlaceholderResult() ? " stand-in" : ""));
    }
    return out;
  };
  Doc d;
  d.Load(ReadFile(TestDataPath("docx_pdf/xml_resultless_cross_refs.docx")));
  const std::vector<std::string> ref = {" REF target \\h =Target heading"};
  const std::vector<std::string> pages = {" PAGEREF target \\h =88 stand-in", "PAGEREF target=88 stand-in"};
  const std::vector<std::string> kept = {" PAGEREF target =9", " REF target =Old"};
  EXPECT_EQ(fields(d.Editor, 0), ref);
  EXPECT_EQ(fields(d.Editor, 2), pages);
  EXPECT_EQ(fields(d.Editor, 3), kept);

  const std::string saved = d.Save();
  const std::string xml = DocumentPart(saved);
  EXPECT_EQ(Count(xml, "PAGEREF target"), 3u) << xml;
  EXPECT_EQ(Count(xml, "<w:fldChar"), 15u) << xml;
  EXPECT_EQ(xml.find(">88<"), std::string::npos) << xml;
  Doc back;
  back.Load(saved);
  EXPECT_EQ(fields(back.Editor, 0), ref);
  EXPECT_EQ(fields(back.Editor, 2), pages);
  EXPECT_EQ(fields(back.Editor, 3), kept);
  EXPECT_EQ(Count(DocumentPart(back.Save()), "<w:fldChar"), 15u);
}

TEST(DocxWriteBadInput, DeeplyNestedTables) {
  std::string body;
  const int depth = 300;
  for (int i = 0; i < depth; ++i)
    body += "<w:tbl><w:tblGrid><w:gridCol w:w=\"100\"/></w:tblGrid><w:tr><w:tc>";
  body += Para("deep");
  for (int i = 0; i < depth; ++i) body += "</w:tc></w:tr></w:tbl><w:p/>";
  Doc a;
  try {
    a.Load(Package(body));
  } catch (const Exception& e) {
    GTEST_SKIP() << "the reader refuses the nesting: " << Utf16ToUtf8(e.Message());
  }
  const std::string xml = DocumentPart(a.Save());
  EXPECT_NE(xml.find("deep"), std::string::npos);
  EXPECT_EQ(Count(xml, "<w:tbl>"), Count(xml, "</w:tbl>"));
}

// The summary properties a file was read with are written back; modified is the time of the save
// (SOURCE_DATE_EPOCH when set), created stays, a new document is created by its first save. The
// statistics are left out rather than written as numbers nobody counted. python-docx reads them.
TEST(DocxWriteProperties, SummaryAndDatesFollowTheDocumentAndTheSave) {
  struct Env {
    const char* Saved = std::getenv("SOURCE_DATE_EPOCH");
    std::string Value = Saved ? Saved : "";
    ~Env() { Saved ? setenv("SOURCE_DATE_EPOCH", Value.c_str(), 1) : unsetenv("SOURCE_DATE_EPOCH"); }
  } env;
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // 2023-11-14T22:13:20Z
  Doc a;
  a.Load(
      DocxPackage(DocumentXml(Para("x")))
          .Add(
              "docProps/core.xml",
              R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
              R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
              R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
              R"(<dc:title>Q &amp; A</dc:title><dc:subject>Sub</dc:subject><dc:creator>Ann</dc:creator>)"
              R"(<cp:keywords>k1 k2</cp:keywords><dc:description>About</dc:description>)"
              R"(<cp:lastModifiedBy>Bob</cp:lastModifiedBy><cp:revision>7</cp:revision>)"
              R"(<dcterms:created xsi:type="dcterms:W3CDTF">2019-05-06T07:08:09Z</dcterms:created>)"
              R"(<dcterms:modified xsi:type="dcterms:W3CDTF">2020-01-02T03:04:05Z</dcterms:modified>)"
              R"(</cp:coreProperties>)",
              "application/vnd.openxmlformats-package.core-properties+xml")
          .Rel("", "rCore", "core-properties", "docProps/core.xml")
          .Build());
  const std::string saved = a.Save();
  const std::string app = Entry(saved, u"docProps/app.xml");
  for (const char* counted : {"<Pages>", "<Words>", "<Characters>", "<Lines>", "<Paragraphs>", "<TotalTime>"})
    EXPECT_EQ(app.find(counted), std::string::npos) << counted << app;

  Doc b;
  b.Load(saved);
  const TQuarnDocumentProperties& p = *b.Editor.DocumentProps();
  EXPECT_EQ(p.Title(), u"Q & A");
  EXPECT_EQ(p.Author(), u"Ann");
  EXPECT_EQ(p.LastModifiedBy(), u"Bob");
  EXPECT_EQ(p.Revision(), u"7");
  EXPECT_DOUBLE_EQ(p.Created(), EncodeDateTime(2019, 5, 6, 7, 8, 9, 0));
  // What a SAVEDATE field prints.
  EXPECT_DOUBLE_EQ(p.LastModified(), EncodeDateTime(2023, 11, 14, 22, 13, 20, 0));

  // A new document: created and modified are both the save.
  Doc fresh;
  const std::string core = Entry(fresh.Save(), u"docProps/core.xml");
  EXPECT_EQ(Count(core, "2023-11-14T22:13:20Z"), 2u) << core;
  EXPECT_EQ(core.find("2014"), std::string::npos) << core;

  if (std::system("/usr/bin/python3 -c 'import docx' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python-docx missing";
  const std::string script = R"(
import sys, docx, datetime as dt
c = docx.Document(sys.argv[1]).core_properties
got = (c.title, c.subject, c.author, c.keywords, c.comments, c.last_modified_by, c.revision,
       c.created, c.modified)
want = ('Q & A', 'Sub', 'Ann', 'k1 k2', 'About', 'Bob', 7,
        dt.datetime(2019, 5, 6, 7, 8, 9), dt.datetime(2023, 11, 14, 22, 13, 20))
assert tuple(x.replace(tzinfo=None) if isinstance(x, dt.datetime) else x for x in got) == want, got
)";
  const fs::path py = TempFile("core.py");
  std::ofstream(py) << script;
  const fs::path out = TempFile("core.docx");
  std::ofstream(out, std::ios::binary) << saved;
  EXPECT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' '" + out.string() + "'").c_str()), 0);
  fs::remove(out);
  fs::remove(py);
}

// A table under a style keeps its look, all-off included: without one, readers turn the style's
// header row and banding on.
TEST(DocxWriteTables, TheLookOfAStyledTableIsAlwaysStated) {
  const std::string styles =
      WordXml("w:styles",
              R"(<w:style w:type="table" w:styleId="Grid"><w:name w:val="Grid"/><w:tblPr><w:tblBorders>)"
              R"(<w:top w:val="single" w:sz="4"/></w:tblBorders></w:tblPr><w:tblStylePr w:type="firstRow">)"
              R"(<w:rPr><w:b/></w:rPr></w:tblStylePr></w:style>)");
  auto table = [](const std::string& APr) {
    return "<w:tbl><w:tblPr>" + APr + R"(</w:tblPr><w:tblGrid><w:gridCol w:w="2000"/></w:tblGrid>)" +
           "<w:tr><w:tc>" + Para("a") + "</w:tc></w:tr></w:tbl>";
  };
  const std::string off = R"(<w:tblLook w:val="0000" w:firstRow="0" w:lastRow="0" w:firstColumn="0" )"
                          R"(w:lastColumn="0" w:noHBand="0" w:noVBand="0"/>)";
  Doc a;
  a.Load(DocxPackage(DocumentXml(table(R"(<w:tblStyle w:val="Grid"/>)" + off)))
             .Word("styles", "rS", "styles.xml", styles)
             .Build());
  const std::string xml = DocumentPart(a.Save());
  const size_t look = xml.find("<w:tblLook");
  ASSERT_NE(look, std::string::npos) << xml;
  const std::string element = xml.substr(look, xml.find("/>", look) - look);
  for (const char* attr : {"w:firstRow=\"0\"", "w:lastRow=\"0\"", "w:firstColumn=\"0\"", "w:noHBand=\"0\""})
    EXPECT_NE(element.find(attr), std::string::npos) << attr << element;
}

// A table style's band sizes are read and written back; a size of none is left unstated.
TEST(DocxWriteTables, ATableStylesBandSizesAreKept) {
  const std::string styles =
      WordXml("w:styles",
              R"(<w:style w:type="table" w:styleId="Pairs"><w:name w:val="Pairs"/><w:tblPr>)"
              R"(<w:tblStyleRowBandSize w:val="2"/><w:tblStyleColBandSize w:val="3"/></w:tblPr></w:style>)"
              R"(<w:style w:type="table" w:styleId="Zero"><w:name w:val="Zero"/><w:tblPr>)"
              R"(<w:tblStyleRowBandSize w:val="0"/></w:tblPr></w:style>)");
  Doc a;
  a.Load(DocxPackage(DocumentXml(Para("a"))).Word("styles", "rS", "styles.xml", styles).Build());
  Doc b;
  b.Load(a.Save());
  for (Doc* d : {&a, &b}) {
    auto* pairs = dynamic_cast<TQuarnTableStyle*>(d->Editor.Styles()->Find(u"Pairs"));
    auto* zero = dynamic_cast<TQuarnTableStyle*>(d->Editor.Styles()->Find(u"Zero"));
    ASSERT_NE(pairs, nullptr);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(pairs->RowBandSize(), 2);
    EXPECT_EQ(pairs->ColBandSize(), 3);
    EXPECT_EQ(zero->RowBandSize(), 0);
  }
}

// Headers and footers that hold nothing are kept where the file has no other of their kind: an
// empty first-page footer is how a title page shows none, an empty default header keeps its place.
TEST(DocxWriteDocument, EmptyHeadersAndFootersAreWrittenBack) {
  auto ref = [](const char* AElement, const char* AKind, const char* AId) {
    return std::string("<w:") + AElement + " w:type=\"" + AKind + "\" r:id=\"" + AId + "\"/>";
  };
  const std::string sect = "<w:sectPr>" + ref("headerReference", "default", "rH") +
                           ref("footerReference", "default", "rF") + ref("footerReference", "first", "rF1") +
                           "<w:titlePg/></w:sectPr>";
  Doc a;
  a.Load(DocxPackage(DocumentXml(Para("body"), sect))
             .Word("header", "rH", "header1.xml", WordXml("w:hdr", "<w:p/>"))
             .Word("footer", "rF", "footer1.xml", WordXml("w:ftr", Para("page footer")))
             .Word("footer", "rF1", "footer2.xml", WordXml("w:ftr", "<w:p/>"))
             .Build());
  const std::string out = a.Save();
  const std::string xml = DocumentPart(out);
  EXPECT_NE(xml.find(R"(<w:headerReference w:type="default")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:footerReference w:type="first")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<w:footerReference w:type="default")"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:titlePg"), std::string::npos) << xml;
  Doc b;
  b.Load(out);
  ASSERT_NE(b.Editor.Footers()->First(), nullptr);
  ASSERT_NE(b.Editor.Footers()->Default_(), nullptr);
  EXPECT_EQ(b.Editor.Footers()->First()->Paras()->Items(0)->AsPara()->GetText(), u"");
}

// A section's vertical alignment is kept by a save, for a section ended by a break as for the last
// one; a section that names none (top) writes none.
TEST(DocxWriteDocument, SectionVerticalAlignmentIsWrittenBack) {
  Doc a;
  a.Load(Package(R"(<w:p><w:pPr><w:sectPr><w:vAlign w:val="center"/></w:sectPr></w:pPr>)"
                 R"(<w:r><w:t>title</w:t></w:r></w:p>)"
                 R"(<w:p><w:pPr><w:sectPr><w:vAlign w:val="top"/></w:sectPr></w:pPr></w:p>)" +
                     Para("body"),
                 R"(<w:sectPr><w:vAlign w:val="both"/></w:sectPr>)"));
  const std::string out = a.Save();
  const std::string xml = DocumentPart(out);
  EXPECT_EQ(Count(xml, R"(<w:vAlign w:val="center" />)"), 1u) << xml;
  EXPECT_EQ(Count(xml, R"(<w:vAlign w:val="both" />)"), 1u) << xml;
  EXPECT_EQ(Count(xml, "<w:vAlign"), 2u) << xml;
  Doc b;
  b.Load(out);
  EXPECT_EQ(b.Editor.SEP()->VertAlign(), asvaBoth);
  EXPECT_EQ(DocumentPart(b.Save()), xml);
}

// The gutter and the margins are written back apart, as read: the layout adds the gutter to the
// left margin, the model does not.
TEST(DocxWriteDocument, SectionGutterAndMarginsAreWrittenBackApart) {
  Doc a;
  a.Load(Package(R"(<w:p><w:pPr><w:sectPr><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" )"
                 R"(w:left="1440" w:header="720" w:footer="720" w:gutter="720"/></w:sectPr></w:pPr></w:p>)" +
                     Para("body"),
                 R"(<w:sectPr><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1800" )"
                 R"(w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>)"));
  const std::string xml = DocumentPart(a.Save());
  EXPECT_EQ(Count(xml, R"(w:left="1440")"), 1u) << xml;
  EXPECT_EQ(Count(xml, R"(w:left="1800")"), 1u) << xml;
  EXPECT_EQ(Count(xml, R"(w:gutter="720")"), 1u) << xml;
  Doc b;
  b.Load(a.Save());
  const TQuarnSEP* first = b.Editor.Paras()->Items(0)->AsPara()->SEP();
  ASSERT_NE(first, nullptr);
  EXPECT_DOUBLE_EQ(first->GetMargLeft(), 72);
  EXPECT_DOUBLE_EQ(first->GetGutter(), 36);
  EXPECT_DOUBLE_EQ(first->GetTextMargLeft(), 108);
  EXPECT_DOUBLE_EQ(b.Editor.SEP()->GetMargLeft(), 90);
  EXPECT_DOUBLE_EQ(b.Editor.SEP()->GetGutter(), 0);
}

// A picture inside a floating text box (make_pydocx_textbox_picture.py) stays in the box with its
// bytes when the document is saved.
TEST(DocxWriteDocument, APictureInsideATextBoxIsKept) {
  const std::string source = ReadFile(TestDataPath("docx/pydocx_textbox_picture.docx"));
  Doc a;
  a.Load(source);
  const std::string out = a.Save();
  const std::string xml = DocumentPart(out);
  const size_t box = xml.find("<w:txbxContent>"), end = xml.find("</w:txbxContent>");
  ASSERT_NE(end, std::string::npos) << xml;
  const std::string inside = xml.substr(box, end - box);
  EXPECT_NE(inside.find("Caption in the box"), std::string::npos) << inside;
  const size_t embed = inside.find("r:embed=\"");
  ASSERT_NE(embed, std::string::npos) << inside;
  const std::string id = inside.substr(embed + 9, inside.find('"', embed + 9) - embed - 9);
  const std::string rels = Entry(out, u"word/_rels/document.xml.rels");
  const size_t rel = rels.find("Id=\"" + id + "\"");
  ASSERT_NE(rel, std::string::npos) << rels;
  const size_t relEnd = rels.find("/>", rel);
  const size_t target = rels.find("Target=\"", rels.rfind("<", rel));
  ASSERT_LT(target, relEnd) << rels;
  const std::string name = rels.substr(target + 8, rels.find('"', target + 8) - target - 8);
  EXPECT_EQ(Entry(out, Utf8ToUtf16("word/" + name).c_str()), Entry(source, u"word/media/image1.png"));
}

}  // namespace
}  // namespace quarn
