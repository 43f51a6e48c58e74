// The DOCX story converter: WordprocessingML fragments loaded by the schema model and converted
// into an editable document; paragraphs, runs, fields, markup, revisions and tables are checked
// through a compact description of each paragraph's runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/streams.h"
#include "docx/docx_props.h"
#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/props/chp.h"
#include "model/props/tap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "package/zip_archive.h"
#include "schema/wordml/part_documents.h"
#include "support/model_invariants.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Pasted right after the root tag's name by Load, hence the leading blank. A prefix used in a test
// fragment has to be declared here, or the XML is not well-formed with namespaces. The declaration
// alone does not make a prefix understood: wps is declared, yet
// AlternateContentTakesTheFallbackOfShapes expects its choice to be passed over.
const char* kNs =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// One run in a few characters: its text, or a code for a special run. Markers show their kind
// and place in their chain: [b b] bookmark, [c c] comment, [p p] permission, [F F| F] complex
// field, [m m] move range.
std::string DescribeRun(const TQuarnCharRun* r) {
  // The static_casts below depend on Type_() naming the run's real class, so a new case must cast
  // to the class that belongs to its code. Hyperlink, simple field and plain text runs print
  // RawText(); the first two add a prefix in braces so that they can't be mistaken for plain text.
  switch (r->Type_()) {
    case acrtText:
      return S(r->RawText());
    case acrtTab:
      return "<tab>";
    case acrtBreak: {
      // A break that is neither a page nor a column break prints as <br>, so a w:cr, a plain w:br
      // and a textWrapping break look alike in the expected strings.
      auto b = static_cast<const TQuarnCharRunBreak*>(r)->BreakType();
      return b == acrbtPageBreak ? "<page>" : b == acrbtColumn ? "<col>" : "<br>";
    }
    case acrtHyperlink:
      return "{h:" + S(r->RawText()) + "}";
    case acrtSimpleField:
      return "{f:" + S(r->RawText()) + "}";
    case acrtFootnoteRef:
      return "<ref>";
    case acrtFootnote:
      return "<mark>";
    case acrtLinked: {
      auto* l = static_cast<const TQuarnCharRunLinked*>(r);
      // LinkedType() is the index into this string, so the letters must stand in the order of the
      // enum's values: value 0 prints b, value 3 prints F. A kind added to the enum needs its
      // letter at the same place here.
      const char* k = "bpcFm";
      char c = k[l->LinkedType()];
      // The bracket tells whether the chain is open, so a complex field with a separator reads [F,
      // then F|, then F] around its parts. A marker without partners has both brackets: a bookmark
      // that starts and ends at one spot is [b], and a field begin without an end is [F].
      switch (l->Position()) {
        case acrlpSingle:
          return std::string("[") + c + "]";
        case acrlpFirst:
          return std::string("[") + c;
        case acrlpMiddle:
          return std::string(1, c) + "|";
        case acrlpLast:
          return std::string(1, c) + "]";
      }
      return "?";
    }
    // A run of another kind shows as a question mark instead of vanishing, so it makes a
    // comparison fail.
    default:
      return "?";
  }
}

std::string Describe(const TQuarnLogPara* p) {
  std::string s;
  // One blank separates runs, and it adds to blanks inside the text: the runs "p " and {f:7} print
  // with two blanks between them. An expected "abcd" therefore says one run, and "ab cd" two. A
  // run with empty text prints nothing, so an empty paragraph gives "".
  for (int32_t i = 0; i < p->Count(); ++i) s += (i ? " " : "") + DescribeRun(p->GetItems(i));
  return s;
}

// Paragraphs of a list, one line each; a table shows as "T(" its cells' paragraphs ")".
std::string Describe(const TQuarnLogParas* ps) {
  std::string s;
  for (int32_t i = 0; i < ps->Count(); ++i) {
    const TQuarnLogParaItem* it = ps->GetItems(i);
    // The line break goes before an item, not after it, so there is none at the end. Inside a cell
    // it shows where one paragraph or table stops: the nested table case prints a, then T(x), then
    // an empty last line for the empty paragraph.
    if (i) s += "\n";
    if (it->Type_() == alptPara) {
      s += Describe(it->AsPara());
      continue;
    }
    s += "T(";
    const TQuarnTable* t = it->AsTable();
    for (int32_t r = 0; r < t->Rows()->Count(); ++r) {
      if (r) s += "/";
      const TQuarnTableRow* row = t->Rows()->Items(r);
      // Recursion through the cell's own paragraph list prints tables nested to whatever depth,
      // with a comma between cells and a slash between rows.
      for (int32_t c = 0; c < row->Count(); ++c) s += (c ? "," : "") + Describe(row->Items(c)->Paras());
    }
    s += ")";
  }
  return s;
}

// One document with what is needed to convert into it. The order of the fields matters: doc takes
// the address of errors and props is built on doc, so each is constructed after what it uses and
// destroyed before it. ctx holds pointers to its neighbours, so a Story has to stay where it was
// constructed.
struct Story {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnDocxPropReader props{doc};
  // Tests fill this before calling Load, for example with CommentLines or the DoSEP callback,
  // because the story reader is constructed from it during the load.
  TQuarnDocxStoryContext ctx;
  TStringList warnings;
  // Kept as a member so that the parsed tree outlives the load: DocumentsOfIndependentProducers
  // walks it next to the converted document.
  TDocxDocument part;

  Story() {
    ctx.Doc = &doc;
    ctx.Props = &props;
    ctx.Warnings = &warnings;
  }
  // Converts a body into the document (cleared first) and checks the model's invariants.
  void Load(const std::string& body) {
    // The fragment becomes a complete document part and takes the same way through LoadPart as a
    // part from a real package. The body is pasted as it is, so it has to be well-formed XML.
    TBytesStream s(std::string("<w:document") + kNs + "><w:body>" + body + "</w:body></w:document>");
    LoadPart(s);
  }
  // Parses the part, then converts its body's blocks into doc. The understood prefixes are set on
  // the part's reader before parsing, as they decide which branch of an mc:AlternateContent is
  // taken.
  void LoadPart(TStream& AStream) {
    QuarnDocxSetUnderstoodPrefixes(part.Reader());
    part.LoadFromStream(AStream);
    // Only the paragraphs go, so that item indexes start at 0. Hyperlinks, notes, section
    // properties and comment lines that a test set up beforehand remain, and warnings of an
    // earlier load would remain too.
    doc.Paras()->Clear();
    TQuarnDocxStoryReader reader(ctx);
    {
      // The inner block makes the update scope end before the invariants are checked, so the check
      // sees the document after its update has closed. The reader is declared outside the block
      // and outlives the scope.
      TQuarnEditorUpdateScope update(&doc);
      reader.DoParas(part.GetDocument()->Body()->BlockContents(), *doc.Paras());
      // Runs after the whole body has been read, since its work spans what DoParas produced:
      // joining neighbouring runs needs both of them to be there.
      reader.Cleanup();
    }
    // EXPECT and not ASSERT, so a broken invariant is reported and the test's own comparisons
    // still run.
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
  }
  std::string Text() const { return Describe(doc.Paras()); }
  // The index counts paragraphs and tables together, so after a leading table the first paragraph
  // is item 1. The caller has to know that the item is a paragraph; Table below asks the same for
  // tables.
  TQuarnLogPara* Para(int32_t i) const { return doc.Paras()->GetItems(i)->AsPara(); }
  TQuarnTable* Table(int32_t i) const { return doc.Paras()->GetItems(i)->AsTable(); }
  // Looks for a piece of a message, so tests name just the part that matters, such as a
  // relationship id. The parameter hides the member of the same name, which is not needed here.
  bool Warned(const std::string& part) const {
    for (int32_t i = 0; i < warnings.Count(); ++i)
      if (S(warnings[i]).find(part) != std::string::npos) return true;
    return false;
  }
};

// Builds a w:p. The properties go before the content because the schema wants w:pPr as the first
// child, and with none given the element is left out altogether instead of written empty.
std::string P(const std::string& content, const std::string& ppr = "") {
  return "<w:p>" + (ppr.empty() ? "" : "<w:pPr>" + ppr + "</w:pPr>") + content + "</w:p>";
}
// Builds a w:r from inner elements, with the same rule for its properties. Several elements in one
// call stay in one w:r, which is what the cases about splitting runs depend on; a call for each
// element gives separate runs.
std::string R(const std::string& content, const std::string& rpr = "") {
  return "<w:r>" + (rpr.empty() ? "" : "<w:rPr>" + rpr + "</w:rPr>") + content + "</w:r>";
}
// The preserve attribute keeps blanks at the ends, so T(" note") arrives with its leading blank.
// The text is not escaped: an ampersand or an angle bracket would be read as XML.
std::string T(const std::string& t) { return R("<w:t xml:space=\"preserve\">" + t + "</w:t>"); }
// One field character in a run of its own; type is begin, separate or end. Tests that need form
// data, or a field character beside a tab, write the element by hand.
std::string Fld(const char* type) { return R(std::string("<w:fldChar w:fldCharType=\"") + type + "\"/>"); }
// A piece of a field's instruction. Blanks count here: "PAGE" can fold into a simple field while "
// PAGE " keeps its markers, so the preserve attribute is part of what is tested.
std::string Instr(const std::string& t) {
  return R("<w:instrText xml:space=\"preserve\">" + t + "</w:instrText>");
}
// Builds a w:tc. The content has to be whole paragraphs or tables, not runs; Tc("") makes the cell
// without paragraphs that TableStructure expects to be given one.
std::string Tc(const std::string& content, const std::string& tcpr = "") {
  return "<w:tc>" + (tcpr.empty() ? "" : "<w:tcPr>" + tcpr + "</w:tcPr>") + content + "</w:tc>";
}
std::string Tr(const std::string& cells) { return "<w:tr>" + cells + "</w:tr>"; }
// With gridCols at 0 no w:tblGrid is written, a state the reader has to cope with. Otherwise the
// columns are all 1000 twips wide, that is 50 points, which suits tests that care about column
// positions and not widths.
std::string Tbl(const std::string& rows, int gridCols = 0) {
  std::string grid;
  if (gridCols) {
    grid = "<w:tblGrid>";
    for (int i = 0; i < gridCols; ++i) grid += "<w:gridCol w:w=\"1000\"/>";
    grid += "</w:tblGrid>";
  }
  return "<w:tbl>" + grid + rows + "</w:tbl>";
}

// The id pairs a start with its BmE; the name stands only on the start. An id may be used again
// once its end has been written.
std::string BmS(int id, const std::string& name) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
}
std::string BmE(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }

// One row of a table-driven test: a name for the failure trace, the body to load and the expected
// Describe output.
struct Case {
  const char* name;
  std::string body;
  std::string expected;
};

// A fresh Story for each case keeps bookmarks, ids and warnings of one case out of the next. The
// comparison doesn't stop the loop, so one run reports all failing cases with their names.
void CheckCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Story s;
    s.Load(c.body);
    EXPECT_EQ(s.Text(), c.expected);
  }
}

// --- paragraphs and runs ------------------------------------------------------------------------

TEST(DocxStory, ParagraphsAndRunsInDocumentOrder) {
  // The non-ASCII results are UTF-8 bytes: c2 ad is the optional hyphen, e2 80 91 the non-breaking
  // one, ef 82 b7 the character F0B7. Literals are split after such a byte when the next letter is
  // a hex digit, as \x91 followed by b or c would be read as one longer escape. The page break
  // cases set the limits of the move: with "one" before it the break ends that paragraph, but at
  // the document's start, alone in its paragraph or after a table it stays.
  CheckCases({
      {"an empty paragraph keeps one empty run", P(""), ""},
      {"texts of equal runs combine", P(T("ab") + T("cd")), "abcd"},
      {"tab and breaks by kind",
       P(R("<w:t>a</w:t>") + R("<w:tab/><w:t>b</w:t>") + R("<w:br/>") + R("<w:br w:type=\"column\"/>")),
       "a <tab> b <br> <col>"},
      {"a tab and a field character in one run both count",
       P(R("<w:tab/><w:fldChar w:fldCharType=\"begin\"/>") + Instr(" PAGE ") + Fld("separate") + T("1") +
         Fld("end")),
       "<tab> [F F| 1 F]"},
      {"carriage return, positional tab and non-breaking hyphen",
       P(R("<w:t>a</w:t>") + R("<w:cr/>") +
         R("<w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/>") +
         R("<w:noBreakHyphen/>") + T("b")),
       "a <br> <tab> \xe2\x80\x91"
       "b"},
      {"optional hyphens stand where they were written, before or after the text",
       P(R("<w:t>Ex</w:t><w:softHyphen/><w:t>tra</w:t><w:softHyphen/><w:softHyphen/>") +
         R("<w:softHyphen/><w:noBreakHyphen/><w:t>x</w:t>")),
       "Ex\xc2\xadtra\xc2\xad\xc2\xad\xc2\xad\xe2\x80\x91"
       "x"},
      {"two tabs in one run are two tabs", P(R("<w:tab/><w:tab/><w:t>x</w:t>")), "<tab> <tab> x"},
      {"breaks, tabs and text written straight into the paragraph are runs of their own",
       P(T("a") + "<w:br w:type=\"textWrapping\"/>" + T("b") + "<w:tab/><w:cr/><w:t>c</w:t>"),
       "a <br> b <tab> <br> c"},
      {"every break, symbol and hyphen of one run is read in order",
       P(R("<w:t>a</w:t>") + R("<w:cr/><w:br/><w:br w:type=\"column\"/><w:sym w:char=\"0041\"/>"
                               "<w:sym w:char=\"0042\"/><w:noBreakHyphen/><w:t>c</w:t>")),
       "a <br> <br> <col> AB\xe2\x80\x91"
       "c"},
      {"a symbol is its character", P(R("<w:sym w:font=\"Symbol\" w:char=\"F0B7\"/>")), "\xef\x82\xb7"},
      {"deleted text is read",
       P("<w:del w:id=\"1\" w:author=\"A\">" + R("<w:delText>gone</w:delText>") + "</w:del>"), "gone"},
      {"a page break at the start moves to the previous paragraph",
       P(T("one")) + P(R("<w:br w:type=\"page\"/>") + T("two")), "one <page>\ntwo"},
      {"the first paragraph keeps its page break", P(R("<w:br w:type=\"page\"/>") + T("two")), "<page> two"},
      {"a paragraph holding only a page break keeps it", P(T("one")) + P(R("<w:br w:type=\"page\"/>")),
       "one\n<page>"},
      // A break in a cell breaks no page: moved into the table it would be lost.
      {"a page break after a table stays out of it",
       Tbl(Tr(Tc(P(T("x"))))) + P(R("<w:br w:type=\"page\"/>") + T("two")), "T(x)\n<page> two"},
      {"tables and nested controls of a block control are read in order",
       "<w:sdt><w:sdtContent>" + P(T("a")) + Tbl(Tr(Tc(P(T("x"))))) + "<w:sdt><w:sdtContent>" + P(T("b")) +
           "</w:sdtContent></w:sdt></w:sdtContent></w:sdt>" + P(T("c")),
       "a\nT(x)\nb\nc"},
      {"smart tags and custom XML keep their runs",
       P(T("a") +
         "<w:smartTag w:uri=\"u\" w:element=\"City\"><w:smartTagPr><w:attr w:name=\"n\" w:val=\"v\"/>"
         "</w:smartTagPr>" +
         T("b") + "<w:customXml w:element=\"x\">" + T("c") + "</w:customXml></w:smartTag>" + T("d")),
       "abcd"},
      {"a place tag keeps the text between the city's and the state's tags in order",
       P(T("a") + "<w:smartTag w:element=\"place\"><w:smartTag w:element=\"City\">" + T("b") +
         "</w:smartTag>" + T(",") + "<w:smartTag w:element=\"State\">" + T("c") +
         "</w:smartTag></w:smartTag>"),
       "ab,c"},
      {"block-level custom XML keeps its paragraphs and tables",
       P(T("a")) + "<w:customXml w:element=\"blk\">" + P(T("b")) + Tbl(Tr(Tc(P(T("x"))))) + "</w:customXml>" +
           P(T("c")),
       "a\nb\nT(x)\nc"},
      {"inline content controls keep their runs",
       P(T("a") + "<w:sdt><w:sdtContent>" + T("b") + "</w:sdtContent></w:sdt>"), "ab"},
  });
}

TEST(DocxStory, SplitRunTakesItsOwnProperties) {
  // The second w:r has no properties: the piece split off it after its text must not turn
  // bold from the first w:r.
  Story s;
  // The second w:r holds two texts with equal properties, which join to "bc". The third is cut at
  // its tab into d, tab and e. That makes five runs out of three, and the pieces that were split
  // off are the ones whose properties could come from the wrong w:r.
  s.Load(P(R("<w:t>A</w:t>", "<w:b/>") + R("<w:t>b</w:t><w:t>c</w:t>") +
           R("<w:t>d</w:t><w:tab/><w:t>e</w:t>", "<w:i/>")));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(Describe(p), "A bc d <tab> e");
  EXPECT_TRUE(p->GetItems(0)->CHPX() && p->GetItems(0)->CHPX()->Bold());
  // A null CHPX means the run has no properties of its own; an empty object here would already be
  // a difference.
  EXPECT_EQ(p->GetItems(1)->CHPX(), nullptr);
  // Items 2 to 4 are d, the tab and e. All three need the italic of their own w:r, the tab
  // included, and none may have the bold of the first.
  for (int i = 2; i <= 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(p->GetItems(i)->CHPX(), nullptr);
    EXPECT_TRUE(p->GetItems(i)->CHPX()->Italic());
    EXPECT_FALSE(p->GetItems(i)->CHPX()->Bold());
  }
}

TEST(DocxStory, SmartTagRunsKeepTheirProperties) {
  Story s;
  // The bold keeps B apart from a, so the smart tag's run stays visible as item 1. With equal
  // properties the two would have joined to "aB".
  s.Load(P(T("a") + "<w:smartTag w:element=\"City\">" + R("<w:t>B</w:t>", "<w:b/>") + "</w:smartTag>"));
  ASSERT_EQ(Describe(s.Para(0)), "a B");
  ASSERT_NE(s.Para(0)->GetItems(1)->CHPX(), nullptr);
  EXPECT_TRUE(s.Para(0)->GetItems(1)->CHPX()->Bold());
}

TEST(DocxStory, FormatChangeOfARunIsKept) {
  Story s;
  // The run has no properties besides the change record, yet it needs a CHPX to carry the
  // revision. The w:rPr inside the change holds the formatting from before, so the bold is
  // expected on the revision's CHPX.
  s.Load(
      P(R("<w:t>x</w:t>", "<w:rPrChange w:id=\"3\" w:author=\"Ann\"><w:rPr><w:b/></w:rPr></w:rPrChange>")));
  TQuarnCharRun* r = s.Para(0)->GetItems(0);
  ASSERT_NE(r->CHPX(), nullptr);
  ASSERT_NE(r->CHPX()->Revision(), nullptr);
  EXPECT_EQ(r->CHPX()->Revision()->RevType(), artFormatCHPX);
  EXPECT_EQ(r->CHPX()->Revision()->Author(), u"Ann");
  ASSERT_NE(r->CHPX()->Revision()->CHPX(), nullptr);
  EXPECT_TRUE(r->CHPX()->Revision()->CHPX()->Bold());
}

// --- fields ----------------------------------------------------------------------------------

TEST(DocxStory, ComplexFields) {
  // A field folds into one run only if it lies in one paragraph, its instruction has no leading
  // blank and no bookmark stands inside, because the single run has no place for markers. So
  // "PAGE" with result 7 gives {f:7}, and " PAGE " gives [F F| 7 F]. Unpaired separate and end
  // characters leave nothing behind, which lets a and b join to "ab". PAGE and NUMPAGES fields
  // that stay complex receive the text 1 when they have no result; DATE shows that others don't.
  CheckCases({
      {"a field within one paragraph becomes a simple field with its result",
       P(Fld("begin") + Instr("PAGE") + Fld("separate") + T("7") + Fld("end")), "{f:7}"},
      {"an instruction with a leading blank stays complex",
       P(Fld("begin") + Instr(" PAGE ") + Fld("separate") + T("7") + Fld("end")), "[F F| 7 F]"},
      {"a hyperlink field becomes a hyperlink run",
       P(Fld("begin") + Instr("HYPERLINK \"http://x.org\"") + Fld("separate") + T("site") + Fld("end")),
       "{h:site}"},
      {"a field over two paragraphs stays complex",
       P(Fld("begin") + Instr("PAGE") + Fld("separate") + T("1")) + P(T("2") + Fld("end")), "[F F| 1\n2 F]"},
      {"a field holding a bookmark stays complex, so the bookmark lives",
       P(Fld("begin") + Instr("PAGE") + Fld("separate") + "<w:bookmarkStart w:id=\"1\" w:name=\"m\"/>" +
         T("7") + "<w:bookmarkEnd w:id=\"1\"/>" + Fld("end")),
       "[F F| [b 7 b] F]"},
      {"a begin without end stays its marker", P(Fld("begin") + Instr(" REF x ") + T("r")), "[F] r"},
      {"separate and end without begin are ignored", P(T("a") + Fld("separate") + Fld("end") + T("b")), "ab"},
      {"a field without separator has no result", P(Fld("begin") + Instr("PAGE") + Fld("end")), "{f:}"},
      // A complex page field gets a result for the painter to draw the page's number over.
      {"a complex page field without separator gets a result", P(Fld("begin") + Instr(" PAGE ") + Fld("end")),
       "[F F| 1 F]"},
      {"a complex page count with an empty result gets one",
       P(Fld("begin") + Instr(" NUMPAGES ") + Fld("separate") + Fld("end")), "[F F| 1 F]"},
      {"another complex field keeps its empty result",
       P(Fld("begin") + Instr(" DATE ") + Fld("separate") + Fld("end")), "[F F| F]"},
      // Citation managers write pages of data into ADDIN instructions: with no result given,
      // nothing of the instruction is shown.
      {"an ADDIN field without result shows nothing",
       P(T("see ") + Fld("begin") + Instr("ADDIN ZOTERO_ITEM CSL_CITATION {\"id\":1}") + Fld("end")),
       "see  {f:}"},
      {"an ADDIN field with an empty result shows nothing",
       P(Fld("begin") + Instr("ADDIN EN.CITE <EndNote/>") + Fld("separate") + Fld("end")), "{f:}"},
      {"an ADDIN field shows its result",
       P(Fld("begin") + Instr("ADDIN EN.CITE") + Fld("separate") + T("[1]") + Fld("end")), "{f:[1]}"},
  });
}

// A macro button shows the text after its macro's name; files often cache no result for it.
TEST(DocxStory, MacroButtonsShowTheirDisplayText) {
  // The shown text begins after the macro's name, with blanks at both ends cut: " macrobutton  Go
  // Type the name  " gives "Type the name", and its leading blank keeps the field complex. In the
  // bookmark case the instruction is put together from three pieces, " MACROBUTTON NN [", "Text"
  // and "]". The square brackets around Text are the instruction's own and no marker, and the
  // bookmark shrinks to a single [b] between begin and separator.
  CheckCases({
      {"without a result", P(Fld("begin") + Instr("MACROBUTTON NoMacro [Click here]") + Fld("end")),
       "{f:[Click here]}"},
      {"any case, blanks around", P(Fld("begin") + Instr(" macrobutton  Go   Type the name  ") + Fld("end")),
       "[F F| Type the name F]"},
      {"a bookmark inside the instruction keeps the field complex",
       P(Fld("begin") + Instr(" MACROBUTTON NN [") + BmS(1, "t") + Instr("Text") + BmE(1) + Instr("]") +
         Fld("end")),
       "[F [b] F| [Text] F]"},
      {"a cached result wins",
       P(Fld("begin") + Instr("MACROBUTTON Go Shown") + Fld("separate") + T("Cached") + Fld("end")),
       "{f:Cached}"},
      {"no display text shows nothing", P(Fld("begin") + Instr("MACROBUTTON Go") + Fld("end")), "{f:}"},
      {"an empty simple field", P(T("a") + "<w:fldSimple w:instr=\" MACROBUTTON Go [Name] \"/>" + T("b")),
       "a {f:[Name]} b"},
      {"another empty simple field is a field without text, for layout to fill",
       P(T("a") + "<w:fldSimple w:instr=\" PAGE \"/>" + T("b")), "a {f:} b"},
      {"an empty page count is a field run", P(T("a") + "<w:fldSimple w:instr=\"NUMPAGES \\* Arabic\"/>"),
       "a {f:}"},
  });
}

TEST(DocxStory, ComplexFieldKeepsInstructionAndSelection) {
  Story s;
  // The first field has its instruction in two pieces, which have to be joined without losing a
  // blank. The second has its begin in one paragraph and its separator and end in the next.
  s.Load(P(Fld("begin") + Instr(" REF ") + Instr("x ") + Fld("separate") + T("r") + Fld("end")) +
         P(Fld("begin") + Instr(" PAGE ") + T("q")) + P(Fld("separate") + T("3") + Fld("end")));
  auto* begin = static_cast<TQuarnCharRunLinked*>(s.Para(0)->GetItems(0));
  ASSERT_EQ(begin->Type_(), acrtLinked);
  // " REF " and "x " give " REF x " with the blanks kept as written.
  EXPECT_EQ(begin->AsComplex()->InstrText(), u" REF x ");
  EXPECT_EQ(begin->AsComplex()->PlainText(), u"r");
  // The result of a field whose separator stands in a later paragraph is read from there.
  auto* begin2 = static_cast<TQuarnCharRunLinked*>(s.Para(1)->GetItems(0));
  // The q stands after the instruction but before the separator, so it is not part of the result;
  // only the 3 is.
  EXPECT_EQ(begin2->AsComplex()->PlainText(), u"3");
}

TEST(DocxStory, FormTextFieldResultIsEditable) {
  Story s;
  // The form data sits inside the begin character, so the field's name and length limit have to be
  // read from there and not from the instruction. The items come out as text, begin, separator,
  // "Bob", end, full stop, numbered 0 to 5.
  s.Load(P(T("Name: ") +
           R("<w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Who\"/><w:textInput>"
             "<w:maxLength w:val=\"20\"/></w:textInput></w:ffData></w:fldChar>") +
           Instr(" FORMTEXT ") + Fld("separate") + T("Bob") + Fld("end") + T(".")));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(Describe(p), "Name:  [F F| Bob F] .");
  auto* f = static_cast<TQuarnCharRunLinked*>(p->GetItems(1))->AsComplex();
  EXPECT_EQ(f->Type_(), acftFormText);
  EXPECT_EQ(f->Name(), u"Who");
  EXPECT_EQ(f->AsText()->MaxLength(), 20);
  EXPECT_EQ(f->InstrText(), u" FORMTEXT ");
  // Item 3 is the result, the one place where the user may type.
  EXPECT_FALSE(p->GetItems(3)->ReadOnly());
  // The text before the field, its begin marker and the full stop after it stay locked. If the
  // result's permission leaked to a neighbour, one of these would fail.
  for (int i : {0, 1, 5}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(p->GetItems(i)->ReadOnly());
  }
}

// A check box shows its own state; without one, its default.
TEST(DocxStory, CheckBoxStateFallsBackToItsDefault) {
  // box is put after w:sizeAuto inside the w:checkBox. An element without a w:val counts as on, so
  // <w:checked/> means checked. The last two rows set the state and the default against each
  // other, and the state wins both ways.
  const struct {
    const char* box;
    bool checked;
  } cases[] = {
      {"<w:default w:val=\"1\"/>", true},
      {"<w:default w:val=\"0\"/>", false},
      {"", false},
      {"<w:default w:val=\"1\"/><w:checked w:val=\"0\"/>", false},
      {"<w:default w:val=\"0\"/><w:checked/>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Story s;
    // The field has no separator and no result, so the state can only come from the form data.
    s.Load(P(R(std::string("<w:fldChar w:fldCharType=\"begin\"><w:ffData><w:checkBox><w:sizeAuto/>") + c.box +
               "</w:checkBox></w:ffData></w:fldChar>") +
             Instr(" FORMCHECKBOX ") + Fld("end")));
    auto* begin = static_cast<TQuarnCharRunLinked*>(s.Para(0)->GetItems(0));
    // An assertion, because the calls below treat the run as a linked marker.
    ASSERT_EQ(begin->Type_(), acrtLinked);
    ASSERT_EQ(begin->AsComplex()->Type_(), acftFormCheckBox);
    EXPECT_EQ(begin->AsComplex()->AsCheckBox()->Checked(), c.checked);
  }
}

TEST(DocxStory, SimpleFieldsAndHyperlinks) {
  Story s;
  // Stands for a link read from the part's relationships. It is added before Load, which clears
  // just the paragraphs, so r:id="rId5" finds it by its id.
  s.doc.Hyperlinks()->Add(u"http://known.org", ahtURL)->SetId(u"rId5");
  s.Load(P("<w:fldSimple w:instr=\" DATE \" w:fldLock=\"1\">" + T("today") + "</w:fldSimple>") +
         P("<w:hyperlink r:id=\"rId5\">" + T("known") + "</w:hyperlink>") +
         P("<w:hyperlink r:id=\"rId9\">" + T("lost") + "</w:hyperlink>") +
         P("<w:hyperlink w:anchor=\"here\">" + T("there") + "</w:hyperlink>"));
  // The link with the unknown rId9 keeps its text as a plain run instead of losing it, and the
  // problem is reported as a warning. An anchor needs no relationship at all.
  EXPECT_EQ(s.Text(), "{f:today}\n{h:known}\nlost\n{h:there}");
  auto* f = static_cast<TQuarnCharRunSimpleField*>(s.Para(0)->GetItems(0));
  // A simple field's run owns its field object, whereas the hyperlink runs refer to entries that
  // can be shared, such as the one added above.
  EXPECT_TRUE(f->OwnsField());
  EXPECT_TRUE(f->SimpField()->Locked());
  EXPECT_EQ(f->SimpField()->Type_(), asftDate);
  EXPECT_EQ(static_cast<TQuarnCharRunHyperlink*>(s.Para(1)->GetItems(0))->Hyperlink()->Address(),
            u"http://known.org");
  // Only w:anchor was given, so the link is of the bookmark kind and its address is the bare
  // bookmark name.
  auto* anchor = static_cast<TQuarnCharRunHyperlink*>(s.Para(3)->GetItems(0))->Hyperlink();
  EXPECT_EQ(anchor->Type_(), ahtBookmark);
  EXPECT_EQ(anchor->Address(), u"here");
  EXPECT_TRUE(s.Warned("rId9"));
}

TEST(DocxStory, HyperlinkAndFieldContentBeyondRuns) {
  // The letters a and b stay two link runs although they share a target, because b carries the
  // insertion's revision and a doesn't. The bookmark's markers stand outside the link runs. A
  // w:proofErr is content but no run, so the last two cases have to produce an empty field or link
  // run on their own.
  CheckCases({
      {"markup and a tracked insertion inside a hyperlink",
       P("<w:hyperlink w:anchor=\"x\">" + BmS(1, "in") + T("a") + "<w:ins w:id=\"2\" w:author=\"A\">" +
         T("b") + "</w:ins>" + BmE(1) + "</w:hyperlink>"),
       "[b {h:a} {h:b} b]"},
      {"a simple field without runs still shows",
       P("<w:fldSimple w:instr=\"PAGE\"><w:proofErr/></w:fldSimple>"), "{f:}"},
      {"a hyperlink without runs still shows", P("<w:hyperlink w:anchor=\"x\"><w:proofErr/></w:hyperlink>"),
       "{h:}"},
  });
}

// Clean-up joins neighbouring runs of one kind; two links side by side keep their own targets
// and only the pieces of one link become one run.
TEST(DocxStory, NeighbouringLinksJoinOnlyWithTheSameTarget) {
  Story s;
  // Three links with one text each: x to a, y to b and z to b. The last two are separate elements
  // with equal targets and become one run "yz"; x must not be drawn in, or it would lead to the
  // wrong place.
  s.Load(P("<w:hyperlink w:anchor=\"a\">" + T("x") + "</w:hyperlink><w:hyperlink w:anchor=\"b\">" + T("y") +
           "</w:hyperlink><w:hyperlink w:anchor=\"b\">" + T("z") + "</w:hyperlink>"));
  ASSERT_EQ(s.Text(), "{h:x} {h:yz}");
  // Reads the address through the run, which proves that the joined run still refers to a link and
  // not just to its text.
  auto target = [&](int i) {
    return static_cast<TQuarnCharRunHyperlink*>(s.Para(0)->GetItems(i))->Hyperlink()->Address();
  };
  EXPECT_EQ(target(0), u"a");
  EXPECT_EQ(target(1), u"b");
}

// A simple field whose result was inserted with tracking keeps its text and the insertion.
TEST(DocxStory, TrackedResultOfASimpleField) {
  // The leading blank of " PAGE " does no harm here: w:fldSimple gives a simple field run whatever
  // its instruction looks like, unlike the field characters in ComplexFields.
  Story s;
  s.Load(P(T("p ") + "<w:fldSimple w:instr=\" PAGE \"><w:ins w:id=\"4\" w:author=\"Ann\">" + T("7") +
           "</w:ins></w:fldSimple>"));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(Describe(p), "p  {f:7}");
  // The insertion wraps the run inside the field, yet it has to end up on the field's run itself,
  // as that is the only run left to carry it.
  TQuarnRevisionData* r = p->GetItems(1)->Revision();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->RevType(), artInsert);
  EXPECT_EQ(r->Author(), u"Ann");
  EXPECT_EQ(static_cast<TQuarnCharRunSimpleField*>(p->GetItems(1))->SimpField()->Type_(), asftPage);
}

TEST(DocxStory, HyperlinkFieldTargets) {
  const struct {
    const char* instr;
    TQuarnHyperlinkType type;
    const char16_t* address;
  } cases[] = {
      {"HYPERLINK \"http://x.org/a b\"", ahtURL, u"http://x.org/a b"},
      {"HYPERLINK http://y.org \\o \"tip\"", ahtURL, u"http://y.org"},
      {"HYPERLINK \\l \"_Toc12\"", ahtBookmark, u"_Toc12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instr);
    Story s;
    s.Load(P(Fld("begin") + Instr(c.instr) + Fld("separate") + T("go") + Fld("end")));
    // The instructions have no leading blank, so the field folds into a hyperlink run; the
    // assertion guards the cast below.
    ASSERT_EQ(s.Text(), "{h:go}");
    TQuarnHyperlink* h = static_cast<TQuarnCharRunHyperlink*>(s.Para(0)->GetItems(0))->Hyperlink();
    EXPECT_EQ(h->Type_(), c.type);
    EXPECT_EQ(h->Address(), c.address);
  }
}

TEST(DocxStory, NotesBindToTheirItems) {
  Story s;
  // The note exists before the story is read, with the id that w:footnoteReference will ask for.
  // The story reader only binds to notes and doesn't create one for the unknown id 9.
  TQuarnFootnoteItem* note = s.doc.FootnotesList()->Add();
  note->SetFileId(2);
  s.Load(P(T("see") + R("<w:footnoteReference w:id=\"2\"/>") + R("<w:footnoteReference w:id=\"9\"/>")) +
         P(R("<w:footnoteRef/>") + T(" note")));
  EXPECT_EQ(s.Text(), "see <ref> <ref>\n<mark>  note");
  // The binding goes both ways: the run knows its note and the note knows its run. A change that
  // sets one side must set the other.
  auto* ref = static_cast<TQuarnCharRunFootnote*>(s.Para(0)->GetItems(1));
  EXPECT_EQ(ref->Footnote(), note);
  EXPECT_EQ(note->CharRun(), ref);
  // The reference to id 9 keeps its run, with a null note, so code that walks the runs has to
  // allow for null here.
  EXPECT_EQ(static_cast<TQuarnCharRunFootnote*>(s.Para(0)->GetItems(2))->Footnote(), nullptr);
  // w:footnoteRef has no id of its own, yet the mark is bound to the note as well.
  EXPECT_EQ(static_cast<TQuarnCharRunFootnote*>(s.Para(1)->GetItems(0))->Footnote(), note);
}

TEST(DocxStory, SectionBreakFrameAndRightToLeft) {
  Story s;
  int sections = 0;
  // Called by the reader for a section's properties. It has to be set before Load, and the counter
  // shows that it runs once for the one w:sectPr in the body.
  s.ctx.DoSEP = [&](TCT_SectPr*, TQuarnSEP* sep) {
    ++sections;
    EXPECT_NE(sep, nullptr);
  };
  // The frame and the section sit in the same w:pPr, so both have to be read from paragraph 0,
  // while paragraph 1 must get neither.
  s.Load(P(T("a"), "<w:framePr w:w=\"2000\" w:hAnchor=\"page\"/><w:sectPr/>") + P(T("b")));
  EXPECT_EQ(sections, 1);
  EXPECT_NE(s.Para(0)->SEP(), nullptr);
  EXPECT_EQ(s.Para(1)->SEP(), nullptr);
  ASSERT_NE(s.Para(0)->Frame(), nullptr);
  EXPECT_EQ(s.Para(0)->Frame()->W, 2000);
  // The height was not given. It has to stay NotSet, which differs from a height of zero.
  EXPECT_EQ(s.Para(0)->Frame()->H, TQuarnParaFrame::NotSet);

  // A right-to-left section (its columns run from the right) keeps its paragraphs' content in
  // reading order, left-to-right runs included, and tidies the runs as any other.
  Story rtl;
  // Set on the document before loading, since the runs are converted under the direction of the
  // section they belong to.
  rtl.doc.SEP()->SetBiDi(true);
  rtl.Load(P(T("a") + T("b") + "<w:hyperlink w:anchor=\"x\">" + T("c") + "</w:hyperlink>"));
  EXPECT_EQ(rtl.Text(), "ab {h:c}");
  // The section's direction orders its columns; the paragraph itself has not asked for
  // right-to-left text and must not receive it from the section.
  EXPECT_FALSE(rtl.Para(0)->PAPX()->RTL());
}

TEST(DocxStory, DrawingWithoutPictureIsSkippedAndVmlShapeFloats) {
  Story s;
  // The two graphics stand between a and b. Neither leaves a run in the text, so the neighbours
  // join to "ab"; the rectangle is found in the paragraph's graphics list instead.
  s.Load(P(T("a") + R("<w:drawing/>") + R("<w:pict><v:rect/></w:pict>") + T("b")));
  // A rectangle without a style floats in front of the text; the empty drawing leaves nothing.
  EXPECT_EQ(s.Text(), "ab");
  ASSERT_NE(s.Para(0)->Graphics(), nullptr);
  EXPECT_EQ(s.Para(0)->Graphics()->Count(), 1);
  EXPECT_TRUE(s.Warned("Drawing skipped"));
}

// --- markup ------------------------------------------------------------------------------------

TEST(DocxStory, Bookmarks) {
  // In these results the middle letter may be text: in "[b b b]" the outer two are the markers and
  // the inner one is the letter b. A start between two paragraphs has no run to stand in and waits
  // for the next paragraph, whereas an end whose id is unknown is dropped. In the last case id 1
  // is free again after its end, so two separate ranges come out.
  CheckCases({
      {"adjacent start and end give a single marker", P(T("a") + BmS(1, "m") + BmE(1) + T("b")), "a [b] b"},
      {"a range in one paragraph", P(BmS(1, "m") + T("x") + BmE(1)), "[b x b]"},
      {"_GoBack gives no bookmark", P(T("a") + BmS(1, "_GoBack") + BmE(1)), "a"},
      {"a range over paragraphs", P(BmS(1, "m") + T("a")) + P(T("b") + BmE(1)), "[b a\nb b]"},
      {"a start between paragraphs lands on the next one", P(T("a")) + BmS(1, "m") + P(T("b") + BmE(1)),
       "a\n[b b b]"},
      {"an end without start is ignored", P(T("a") + BmE(7)), "a"},
      {"an id reused after its end starts a new range",
       P(BmS(1, "m") + T("a") + BmE(1) + BmS(1, "n") + T("b") + BmE(1)), "[b a b] [b b b]"},
  });
  Story s;
  s.Load(P(BmS(1, "first") + T("a") + BmE(1)));
  ASSERT_NE(s.doc.Bookmarks()->Find(u"first"), nullptr);
  // The bookmark's text is what lies between its two markers, so finding just "a" shows that both
  // are in the right place.
  EXPECT_EQ(s.doc.Bookmarks()->Find(u"first")->PlainText(), u"a");
}

TEST(DocxStory, ManyUnclosedBookmarksStaySingleMarkers) {
  std::string runs;
  // All the starts have different ids and no end ever comes, so the reader holds 100000 open
  // ranges at once. Work per marker that grew with that number would add up to some ten thousand
  // million steps and make the test crawl.
  for (int i = 0; i < 100000; ++i) runs += BmS(i, "b" + std::to_string(i));
  Story s;
  s.Load(P(T("x") + runs + T("y")));
  EXPECT_EQ(s.doc.Bookmarks()->Count(), 100000);
  // The texts x and y plus one marker for each bookmark: 100000 + 2. The markers in between also
  // keep x and y from joining.
  EXPECT_EQ(s.Para(0)->Count(), 100002);
}

TEST(DocxStory, CommentsTakeTheirLinesWhenTheirRangeEnds) {
  // The lines are filed by comment id before the story is read, and the reader fetches them when
  // it meets the range. Id 5 has lines but no range, id 9 an end without a start, and id 8 a range
  // without lines.
  Story s;
  s.ctx.CommentLines[4].Add(u"line one");
  s.ctx.CommentLines[4].Add(u"line two");
  s.ctx.CommentLines[5].Add(u"never anchored");
  s.Load(P("<w:commentRangeStart w:id=\"4\"/>" + T("seen") + "<w:commentRangeEnd w:id=\"4\"/>") +
         P("<w:commentRangeEnd w:id=\"9\"/>" + T("x")) + P("<w:commentRangeStart w:id=\"8\"/>" + T("y")));
  // Only id 4 has both lines and a range, so only it gives markers and a comment. The start with
  // id 8 vanishes because there is nothing to show for it.
  EXPECT_EQ(s.Text(), "[c seen c]\nx\ny");
  ASSERT_EQ(s.doc.Comments()->Count(), 1);
  EXPECT_EQ(s.doc.Comments()->Items(0)->Text().Count(), 2);
  EXPECT_EQ(s.doc.Comments()->Items(0)->Text()[1], u"line two");
  // The comment's PlainText is the commented passage in the document; its own words are in Text().
  EXPECT_EQ(s.doc.Comments()->Items(0)->PlainText(), u"seen");

  // A range that never ends still leaves its comment in the document, on a single marker.
  Story open;
  open.ctx.CommentLines[1].Add(u"text");
  open.Load(P("<w:commentRangeStart w:id=\"1\"/>" + T("a")));
  // Here the lines exist but the end doesn't, which makes the difference from id 8 above: the
  // comment is kept on the marker at its start.
  EXPECT_EQ(open.Text(), "[c] a");
  ASSERT_EQ(open.doc.Comments()->Count(), 1);
  EXPECT_EQ(open.doc.Comments()->Items(0)->Text()[0], u"text");
}

TEST(DocxStory, RangePermission) {
  Story s;
  // The id is a word and not a number, so permission ids have to be compared as text. The range
  // covers only the second text.
  s.Load(P(T("locked") + "<w:permStart w:id=\"p1\" w:edGrp=\"everyone\"/>" + T("free") +
           "<w:permEnd w:id=\"p1\"/>"));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(Describe(p), "locked [p free p]");
  // One permission in the document locks what lies outside it, so the text before the range is
  // read-only although nothing was said about it.
  EXPECT_TRUE(p->GetItems(0)->ReadOnly());
  EXPECT_FALSE(p->GetItems(2)->ReadOnly());
  ASSERT_EQ(s.doc.Permissions()->Count(), 1);
  EXPECT_EQ(s.doc.Permissions()->Items(0)->EditGroup(), apegEveryone);
}

TEST(DocxStory, CellPermissions) {
  // Column limits turn a range permission into one for cells. The indexes start at 0 and both ends
  // count, so 1 to 2 means the second and third cell.
  struct PermCase {
    const char* name;
    const char* cols;
    std::vector<bool> editable;  // per cell of the first row
  };
  // A reversed pair is put in order, and a limit past the row is cut to its last cell: 2 to 9 in a
  // row of three leaves only cell 2.
  const std::vector<PermCase> cases = {
      {"columns in order", "w:colFirst=\"1\" w:colLast=\"2\"", {false, true, true}},
      {"columns reversed", "w:colFirst=\"2\" w:colLast=\"1\"", {false, true, true}},
      {"a column past the row means its last cell", "w:colFirst=\"2\" w:colLast=\"9\"", {false, false, true}},
  };
  for (const PermCase& c : cases) {
    SCOPED_TRACE(c.name);
    Story s;
    // The start stands in the first cell and the end between the two rows, so the permission
    // covers the first row alone. The middle cell is an empty paragraph, which the check on the
    // two blanks needs.
    s.Load(Tbl(Tr(Tc(P(std::string("<w:permStart w:id=\"7\" ") + c.cols + "/>" + T("a"))) + Tc(P("")) +
                  Tc(P(T("c")))) +
               "<w:permEnd w:id=\"7\"/>" + Tr(Tc(P(T("d"))) + Tc(P("")) + Tc(P("")))));
    TQuarnTableRow* row = s.Table(0)->Rows()->Items(0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(!row->Items(i)->ReadOnly(), c.editable[size_t(i)]) << i;
    EXPECT_TRUE(row->Permission());
    // The middle cell of the second row lies in the permitted columns but below the range, so it
    // has to stay locked.
    EXPECT_TRUE(s.Table(0)->Rows()->Items(1)->Items(1)->ReadOnly());
    // An empty permitted cell gets room to type in.
    if (c.editable[1]) {
      EXPECT_EQ(row->Items(1)->Paras()->GetParas(0)->PlainText(), u"  ");
    }
  }
  Story outside;
  // The same attributes outside a table name no cells. The permission is dropped, and no markers
  // are left around the text.
  outside.Load(
      P("<w:permStart w:id=\"7\" w:colFirst=\"0\" w:colLast=\"1\"/>" + T("a") + "<w:permEnd w:id=\"7\"/>"));
  EXPECT_EQ(outside.Text(), "a");
}

// --- tracked changes ----------------------------------------------------------------------------

TEST(DocxStory, TrackedChangesOfRuns) {
  Story s;
  // Bob's deletion holds c, then Cy's insertion with d, then e. The inner change takes its own
  // run, and the outer one has to be in force again after it.
  s.Load(P(T("a") + "<w:ins w:id=\"1\" w:author=\"Ann\">" + R("<w:t>b</w:t>") + "</w:ins>" +
           "<w:del w:id=\"2\" w:author=\"Bob\">" + R("<w:delText>c</w:delText>") +
           "<w:ins w:id=\"3\" w:author=\"Cy\">" + R("<w:delText>d</w:delText>") + "</w:ins>" +
           R("<w:delText>e</w:delText>") + "</w:del>"));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(Describe(p), "a b c d e");
  struct Want {
    TQuarnRevisionType type;
    const char16_t* author;
  };
  // One entry for each of the runs b, c, d and e. The last one is the telling one: e must be Bob's
  // deletion and not Cy's insertion.
  const Want want[] = {{artInsert, u"Ann"}, {artDelete, u"Bob"}, {artInsert, u"Cy"}, {artDelete, u"Bob"}};
  EXPECT_EQ(p->GetItems(0)->Revision(), nullptr);
  // Item 0 is the untracked a, so entry i belongs to run i + 1.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TQuarnRevisionData* r = p->GetItems(i + 1)->Revision();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RevType(), want[i].type);
    EXPECT_EQ(r->Author(), want[i].author);
  }
}

// Runs inside a content control, smart tag or custom XML element of a tracked change belong to
// the change.
TEST(DocxStory, WrappersInsideATrackedChangeKeepTheirRuns) {
  // The same opening tag is used with three wrappers. The reader has to hand the open change down
  // into each of them, or w would come out as plain text and the change would be lost.
  const std::string ins = "<w:ins w:id=\"5\" w:author=\"Bo\">";
  const std::vector<std::string> wrapped = {
      "<w:sdt><w:sdtContent>" + T("w") + "</w:sdtContent></w:sdt>",
      "<w:smartTag w:uri=\"u\" w:element=\"e\">" + T("w") + "</w:smartTag>",
      "<w:customXml w:uri=\"u\" w:element=\"e\">" + T("w") + "</w:customXml>",
  };
  for (const std::string& w : wrapped) {
    SCOPED_TRACE(w);
    Story s;
    s.Load(P(T("a ") + ins + w + "</w:ins>"));
    TQuarnLogPara* p = s.Para(0);
    // The blank at the end of "a " and the separator of Describe make two blanks. The revision
    // keeps w apart from the text before it.
    ASSERT_EQ(Describe(p), "a  w");
    TQuarnRevisionData* r = p->GetItems(1)->Revision();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RevType(), artInsert);
    EXPECT_EQ(r->Author(), u"Bo");
  }
}

// A tracked change holds a sequence: its runs, wrappers and marks are read in document order, and
// two wrappers of one kind stay two (each run of a change is a run of its own here).
TEST(DocxStory, WrappersAndMarksInsideATrackedChangeKeepTheirOrder) {
  const std::string ins = "<w:ins w:id=\"5\" w:author=\"Bo\">";
  // tag, custom and sdt wrap ready-made content, so they can be nested: a City tag inside a place
  // tag is tag("place", tag("City", ...)).
  auto tag = [](const char* element, const std::string& content) {
    return std::string("<w:smartTag w:element=\"") + element + "\">" + content + "</w:smartTag>";
  };
  auto custom = [](const char* element, const std::string& content) {
    return std::string("<w:customXml w:element=\"") + element + "\">" + content + "</w:customXml>";
  };
  auto sdt = [](const std::string& content) {
    return "<w:sdt><w:sdtContent>" + content + "</w:sdtContent></w:sdt>";
  };
  // Runs of a change don't join, so a lost, doubled or misplaced piece shows at once: "1 2 3 4 5"
  // has five runs in source order. Reading wrappers by kind and runs separately would give another
  // order, for example the two custom XML texts after the plain 3. In the bookmark case the outer
  // letters of "[b b b]" are markers, and n, which starts and ends at one spot, gives a single
  // [b].
  CheckCases({
      {"smart tags between runs",
       P(T("x") + ins + T("a") + tag("City", T("b")) + T("c") + tag("State", T("d")) + "</w:ins>"),
       "x a b c d"},
      {"custom XML and content controls, two of each",
       P(ins + custom("a", T("1")) + custom("b", T("2")) + T("3") + sdt(T("4")) + sdt(T("5")) + "</w:ins>"),
       "1 2 3 4 5"},
      {"a moved-to place tag keeps the text between its inner tags",
       P("<w:moveTo w:id=\"6\" w:author=\"Bo\">" +
         tag("place", tag("City", T("a")) + T(",") + tag("State", T("b"))) + T(";") + tag("x", T("c")) +
         "</w:moveTo>"),
       "a , b ; c"},
      {"a deletion inside an insertion among smart tags",
       P(ins + tag("a", T("1")) + "<w:del w:id=\"7\" w:author=\"Cy\">" +
         tag("b", R("<w:delText>2</w:delText>")) + R("<w:delText>3</w:delText>") +
         tag("c", R("<w:delText>4</w:delText>")) + "</w:del>" + tag("d", T("5")) + "</w:ins>"),
       "1 2 3 4 5"},
      {"a hyperlink's insertion keeps both its tags and the run between them",
       P("<w:hyperlink w:anchor=\"m\">" + ins + tag("a", T("1")) + T("2") + tag("b", T("3")) +
         "</w:ins></w:hyperlink>"),
       "{h:1} {h:2} {h:3}"},
      {"bookmarks inside a change stand where they were read",
       P(ins + T("a") + BmS(1, "m") + T("b") + BmE(1) + T("c") + BmS(2, "n") + BmE(2) + "</w:ins>"),
       "a [b b b] c [b]"},
  });
  // Every run of the wrappers is the insertion's, the deleted ones the deletion's.
  Story s;
  s.Load(P(ins + tag("a", T("1")) + T("2") + tag("b", T("3")) + custom("c", T("4")) + custom("d", T("5")) +
           "</w:ins>"));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(s.Text(), "1 2 3 4 5");
  // Goes over all runs of the paragraph, so a wrapper that kept its place in the order but lost
  // the revision is found too.
  for (int32_t i = 0; i < p->Count(); ++i) {
    SCOPED_TRACE(i);
    TQuarnRevisionData* r = p->GetItems(i)->Revision();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RevType(), artInsert);
    EXPECT_EQ(r->Author(), u"Bo");
  }
}

TEST(DocxStory, MoveRangesBecomeMarkerPairs) {
  Story s;
  // The range marks and the moved run are separate elements with separate ids: 5 pairs the marks
  // and 6 belongs to the run. In the result the middle m is the moved text.
  s.Load(P("<w:moveFromRangeStart w:id=\"5\" w:name=\"move1\" w:author=\"A\"/>" +
           std::string("<w:moveFrom w:id=\"6\" w:author=\"A\">") + R("<w:t>m</w:t>") + "</w:moveFrom>" +
           "<w:moveFromRangeEnd w:id=\"5\"/>"));
  TQuarnLogPara* p = s.Para(0);
  ASSERT_EQ(Describe(p), "[m m m]");
  EXPECT_EQ(p->GetItems(0)->Revision()->RevType(), artMoveFrom);
  EXPECT_EQ(p->GetItems(1)->Revision()->RevType(), artMoveFrom);
  // The end element has only an id, so the name on the last marker has to come from the start that
  // it closes.
  EXPECT_EQ(p->GetItems(2)->Revision()->Name(), u"move1");
}

// --- tables --------------------------------------------------------------------------------------

TEST(DocxStory, TableStructure) {
  const std::string vm = "<w:vMerge/>", vmr = "<w:vMerge w:val=\"restart\"/>";
  // "T()" is one cell with one empty paragraph: the model never leaves a cell without a paragraph,
  // and the reader adds it. Empty rows and tables go the other way and are removed. Controls and
  // custom XML around cells or rows leave no trace, but their content must stay between its
  // neighbours. A bookmark between two rows has no paragraph there, so it starts in the first cell
  // of the next row.
  CheckCases({
      {"rows and cells", Tbl(Tr(Tc(P(T("a"))) + Tc(P(T("b")))) + Tr(Tc(P(T("c"))) + Tc(P(T("d"))))),
       "T(a,b/c,d)"},
      {"a cell without paragraphs keeps one", Tbl(Tr(Tc(""))), "T()"},
      {"a row without cells is dropped", Tbl(Tr("") + Tr(Tc(P(T("a"))))), "T(a)"},
      {"a table without rows is dropped", P(T("a")) + Tbl("") + P(T("b")), "a\nb"},
      {"plain cells beside cell controls stay in order",
       Tbl(Tr(Tc(P(T("a"))) + "<w:sdt><w:sdtContent>" + Tc(P(T("b"))) + "</w:sdtContent></w:sdt>" +
              Tc(P(T("c"))))),
       "T(a,b,c)"},
      {"cells and rows inside custom XML",
       Tbl("<w:customXml w:element=\"r\">" +
           Tr(Tc(P(T("a"))) + "<w:customXml w:element=\"c\">" + Tc(P(T("b"))) + "</w:customXml>") +
           "</w:customXml>"),
       "T(a,b)"},
      {"rows of a row control are rows",
       Tbl("<w:sdt><w:sdtContent>" + Tr(Tc(P(T("a")))) + "</w:sdtContent></w:sdt>" + Tr(Tc(P(T("b"))))),
       "T(a/b)"},
      {"a nested table", Tbl(Tr(Tc(P(T("a")) + Tbl(Tr(Tc(P(T("x"))))) + P("")))), "T(a\nT(x)\n)"},
      {"a bookmark between rows starts in the next cell",
       Tbl(Tr(Tc(P(T("a")))) + BmS(1, "r") + Tr(Tc(P(T("b") + BmE(1))))), "T(a/[b b b])"},
  });
  Story s;
  // Row 0 has a restart and, in column 1, a continuation with nothing above. Rows 1 and 2 continue
  // column 0, and row 2 has only that cell. So the continuation in column 1 of row 3 finds no cell
  // above it, although row 1 has one there.
  s.Load(Tbl(Tr(Tc(P(T("a")), vmr) + Tc(P(""), vm)) + Tr(Tc(P(""), vm) + Tc(P(""))) + Tr(Tc(P(""), vm)) +
             Tr(Tc(P("")) + Tc(P(""), vm))));
  TQuarnTable* t = s.Table(0);
  auto cell = [&](int r, int c) { return t->Rows()->Items(r)->Items(c); };
  // The column merge: root, then continuations, only the lowest last.
  EXPECT_TRUE(cell(0, 0)->GetMergedRoot());
  // Row 1 continues the merge but isn't the last, since row 2 follows; row 2 is, because the first
  // cell of row 3 is plain.
  EXPECT_TRUE(cell(1, 0)->GetMerged() && !cell(1, 0)->GetMergedLast());
  EXPECT_TRUE(cell(2, 0)->GetMerged() && cell(2, 0)->GetMergedLast());
  // Continuations with nothing to continue: in the first row, and below a shorter row.
  EXPECT_FALSE(cell(0, 1)->GetMerged());
  EXPECT_FALSE(cell(3, 1)->GetMerged());
  // Both stray continuations become plain cells, and a warning is left rather than a merge without
  // a root.
  EXPECT_TRUE(s.Warned("Vertical merge"));
}

// A continuation joins the cell above that starts at its grid column, wherever the rows' spans
// and skipped columns put that cell in its row.
TEST(DocxStory, VerticalMergesJoinCellsByGridColumn) {
  const std::string vm = "<w:vMerge/>", vmr = "<w:vMerge w:val=\"restart\"/>",
                    span2 = "<w:gridSpan w:val=\"2\"/>";
  Story s;
  // On the four-column grid the merge runs down column 2. Its cell is the second in row 0 (after a
  // span of two), the third in row 1, the first in row 2 (after two skipped columns) and the
  // second in row 3. Matching by position in the row would join the wrong cells.
  s.Load(Tbl(Tr(Tc(P(T("a")), span2) + Tc(P(T("b")), vmr) + Tc(P(T("c")))) +
                 Tr(Tc(P(T("d"))) + Tc(P(T("e"))) + Tc(P(""), vm) + Tc(P(T("g")))) +
                 "<w:tr><w:trPr><w:gridBefore w:val=\"2\"/></w:trPr>" + Tc(P(""), vm) + Tc(P(T("h"))) +
                 "</w:tr>" + Tr(Tc(P(T("i")), span2) + Tc(P(""), vm) + Tc(P(T("j")))),
             4));
  TQuarnTable* t = s.Table(0);
  auto cell = [&](int r, int c) { return t->Rows()->Items(r)->Items(c); };
  EXPECT_TRUE(cell(0, 1)->GetMergedRoot());
  EXPECT_TRUE(cell(1, 2)->GetMerged() && !cell(1, 2)->GetMergedLast()) << "three cells in, one column along";
  EXPECT_EQ(t->Rows()->Items(2)->GridBefore(), 2);
  EXPECT_TRUE(cell(2, 0)->GetMerged() && !cell(2, 0)->GetMergedLast()) << "after two skipped columns";
  EXPECT_TRUE(cell(3, 1)->GetMerged() && cell(3, 1)->GetMergedLast());
  EXPECT_FALSE(cell(1, 0)->GetMerged() || cell(3, 0)->GetMerged()) << "the first cells stay plain";
  // Four rows from the root down, counted through cells whose indexes in their rows are 1, 2, 0
  // and 1.
  EXPECT_EQ(cell(0, 1)->CalcRowSpan(), 4);
  // The cell above is found by column as well: the first cell of row 2 lies under the third cell
  // of row 1.
  EXPECT_EQ(cell(2, 0)->CellAbove(), cell(1, 2));
  EXPECT_FALSE(s.Warned("Vertical merge"));
  EXPECT_TRUE(testing_support::ModelInvariants(s.doc.Paras()));
}

TEST(DocxStory, GridSpanIsKeptWithinTheGrid) {
  struct SpanCase {
    const char* val;
    int gridCols;
    int32_t span;  // as the cell reports it
  };
  // The first cell takes one column, so in a grid of three the second can have two at most: 9
  // becomes 2. Zero and negative values report 0, as for a cell without a span. Without a grid
  // there is no such limit, and 1000 is the cap that keeps a huge value from growing the table.
  const SpanCase cases[] = {
      {"2", 3, 2}, {"0", 3, 0}, {"-5", 3, 0}, {"9", 3, 2}, {"2000000000", 0, 1000},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.val);
    Story s;
    s.Load(Tbl(Tr(Tc(P(T("a"))) + Tc(P(T("b")), std::string("<w:gridSpan w:val=\"") + c.val + "\"/>")),
               c.gridCols));
    EXPECT_EQ(s.Table(0)->Rows()->Items(0)->Items(1)->GridSpan(), c.span);
  }
}

TEST(DocxStory, TablesNestedToTheXmlDepthLimit) {
  // Each level costs three elements (table, row, cell) plus a paragraph at the bottom; the
  // reader's depth limit is 1000 open elements, so this nests as deep as a part can.
  const int levels = 330;
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<w:tbl><w:tr><w:tc>";
    close = "</w:tc></w:tr></w:tbl>" + close;
  }
  Story s;
  s.Load(open + P(T("deep")) + close);
  const TQuarnLogParas* ps = s.doc.Paras();
  int depth = 0;
  // Goes down through the first cell of the first row each time and stops at the paragraph. A
  // loop, so the test itself needs no deep recursion to count the levels.
  while (ps->Count() > 0 && ps->GetItems(0)->Type_() == alptTable) {
    ps = ps->GetItems(0)->AsTable()->Rows()->Items(0)->Items(0)->Paras();
    ++depth;
  }
  EXPECT_EQ(depth, levels);
  EXPECT_EQ(ps->GetParas(0)->PlainText(), u"deep");
}

// Cell widths come from the grid when it holds the cell's columns (unless a row shows the grid is
// stale, or the cells of an autofit table prefer other widths: twips, or a share of the grid's
// width); without it a width in twips stands, a percentage ("NN%" or fiftieths) is a share of the
// table and anything else is left for the layout. Rows keep their height rule and the grid columns they skip.
TEST(DocxStory, TableWidthsHeightsAndSkippedColumns) {
  // Column widths are given in twips, twenty to a point, and come back from the model in points.
  auto grid = [](std::initializer_list<int> cols) {
    std::string g = "<w:tblGrid>";
    for (int w : cols) g += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    return g + "</w:tblGrid>";
  };
  auto tcw = [](const std::string& w, const std::string& type) {
    return "<w:tcW w:w=\"" + w + "\" w:type=\"" + type + "\"/>";
  };
  struct WidthCase {
    const char* name;
    std::string grid, tcPr;
    TQuarnTAPWidthType type;
    double width;
  };
  // Worked values: a grid column of 2880 twips is 144 points, and a share of 2500 fiftieths is 50
  // percent of that, 72. The 1455 twips are 72.75 points, less than one point from the grid's 72,
  // so the grid stays. Without a grid a share isn't turned into points but kept as a fraction:
  // 2500 gives 0.5 and "25%" gives 0.25. Zero, negative and nil widths become automatic. A table
  // counts as autofit unless its layout says fixed.
  const WidthCase cases[] = {
      {"auto zero with a grid", grid({2880}), tcw("0", "auto"), atwtPoints, 144},
      {"no tcW with a grid", grid({1440}), "", atwtPoints, 72},
      {"the grid wins over twips in a fixed layout",
       "<w:tblPr><w:tblLayout w:type=\"fixed\"/></w:tblPr>" + grid({1440}), tcw("4000", "dxa"), atwtPoints,
       72},
      {"twips win over the grid of an autofit table", grid({1440}), tcw("4000", "dxa"), atwtPoints, 200},
      {"a share wins over the grid of an autofit table", grid({2880}), tcw("2500", "pct"), atwtPoints, 72},
      {"twips within a point of the grid leave it", grid({1440}), tcw("1455", "dxa"), atwtPoints, 72},
      {"a grid of zero widths", grid({0}), tcw("2000", "dxa"), atwtPoints, 100},
      {"twips without a grid", "", tcw("2000", "dxa"), atwtPoints, 100},
      {"fiftieths of a percent", "", tcw("2500", "pct"), atwtPercent, 0.5},
      {"a percent sign", "", tcw("25%", "pct"), atwtPercent, 0.25},
      {"auto zero without a grid", "", tcw("0", "auto"), atwtAuto, 0},
      {"nil", "", tcw("300", "nil"), atwtAuto, 0},
      {"zero twips", "", tcw("0", "dxa"), atwtAuto, 0},
      {"negative twips", "", tcw("-500", "dxa"), atwtAuto, 0},
      {"no tcW, no grid", "", "", atwtAuto, 0},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.name);
    Story s;
    s.Load("<w:tbl>" + c.grid + Tr(Tc(P(T("a")), c.tcPr)) + "</w:tbl>");
    const TQuarnTableCellProps* p = s.Table(0)->Rows()->Items(0)->Items(0)->Props();
    EXPECT_EQ(p->WidthType(), c.type);
    EXPECT_DOUBLE_EQ(p->Width(), c.width);
  }

  // A grid some row does not fill (left behind by inserted or deleted cells) gives way to the
  // cells' own widths; cells without one keep what the grid gave them.
  {
    Story stale;
    // The grid has four columns, but the rows have two and three cells without spans, so no row
    // fills it.
    stale.Load("<w:tbl>" + grid({3005, 3005, 20, 3005}) +
               Tr(Tc(P(T("a")), tcw("4000", "dxa")) + Tc(P(T("b")))) +
               Tr(Tc(P(T("c")), tcw("2000", "dxa")) + Tc(P(T("d")), tcw("2000", "dxa")) +
                  Tc(P(T("e")), tcw("2000", "dxa"))) +
               "</w:tbl>");
    TQuarnTable* t = stale.Table(0);
    EXPECT_DOUBLE_EQ(t->Rows()->Items(0)->Items(0)->Props()->Width(), 200);
    // The cell has no width of its own and keeps its grid column: 3005 twips are 150.25 points.
    EXPECT_DOUBLE_EQ(t->Rows()->Items(0)->Items(1)->Props()->Width(), 150.25);
    for (int32_t c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(t->Rows()->Items(1)->Items(c)->Props()->Width(), 100);
  }

  // Spans sum their grid columns; skipped columns become room before and after the cells.
  Story s;
  // The grid is 50, 100, 150 and 200 points wide. The fixed layout makes it binding, and the rows
  // take it apart in three ways: skipped columns on both sides, one cell over everything, and one
  // cell in the first column only.
  s.Load("<w:tbl><w:tblPr><w:tblW w:w=\"50%\" w:type=\"pct\"/><w:tblLayout w:type=\"fixed\"/></w:tblPr>" +
         grid({1000, 2000, 3000, 4000}) +
         "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/><w:gridAfter w:val=\"1\"/>"
         "<w:trHeight w:val=\"1440\"/></w:trPr>" +
         Tc(P(T("a")), "<w:gridSpan w:val=\"2\"/>") +
         "</w:tr><w:tr><w:trPr><w:trHeight w:val=\"600\" w:hRule=\"exact\"/></w:trPr>" +
         Tc(P(T("b")), "<w:gridSpan w:val=\"4\"/>") +
         "</w:tr><w:tr><w:trPr><w:trHeight w:val=\"900\" w:hRule=\"auto\"/></w:trPr>" + Tc(P(T("c"))) +
         "</w:tr></w:tbl>");
  TQuarnTable* t = s.Table(0);
  EXPECT_TRUE(t->FixedLayout());
  EXPECT_EQ(t->TAPX()->GetWidthType(), atwtPercent);
  EXPECT_DOUBLE_EQ(t->TAPX()->GetWidth(), 0.5);
  TQuarnTableRow* r0 = t->Rows()->Items(0);
  // The first column is skipped before the cell and the last one after it. The cell spans the two
  // between, 100 + 150, and the three parts add up to the grid's 500 points.
  EXPECT_DOUBLE_EQ(r0->WidthBefore(), 50);
  EXPECT_DOUBLE_EQ(r0->WidthAfter(), 200);
  EXPECT_DOUBLE_EQ(r0->Items(0)->Props()->Width(), 250);
  // 1440 twips without a rule are a least height of 72 points, so the row may still grow; only
  // w:hRule="exact" fixes it, as in the next row with 600 twips and 30 points.
  EXPECT_DOUBLE_EQ(r0->AHeight(), 72);
  EXPECT_FALSE(r0->HeightExact());
  TQuarnTableRow* r1 = t->Rows()->Items(1);
  EXPECT_DOUBLE_EQ(r1->Items(0)->Props()->Width(), 500);
  EXPECT_DOUBLE_EQ(r1->AHeight(), 30);
  EXPECT_TRUE(r1->HeightExact());
  EXPECT_DOUBLE_EQ(t->Rows()->Items(2)->AHeight(), 0) << "an auto rule leaves the row to its content";
  EXPECT_DOUBLE_EQ(t->Rows()->Items(2)->Items(0)->Props()->Width(), 50);
}

// A phonetic guide keeps its base text and prints its guide in brackets after it, in the guide's
// own (smaller) size; a guide without text adds nothing.
TEST(DocxStory, RubyKeepsItsBaseAndItsGuide) {
  // Puts guide and base in their schema order, the guide first. The reader has to turn them round,
  // as the base is expected before the guide in the text.
  auto ruby = [](const std::string& rt, const std::string& base) {
    return R("<w:ruby><w:rubyPr><w:hps w:val=\"11\"/></w:rubyPr><w:rt>" + rt + "</w:rt><w:rubyBase>" + base +
             "</w:rubyBase></w:ruby>");
  };
  Story s;
  // The guide is in two runs, of which only the first has a size. The brackets have to enclose
  // both together: the opening one joins the first run as "(tou", the closing one ends the second.
  s.Load(P(T("Ruby ") + ruby(R("<w:t>tou</w:t>", "<w:sz w:val=\"11\"/>") + R("<w:t>kyou</w:t>"), T("Tokyo")) +
           T(" guide")) +
         P(ruby("", T("Bare"))));
  EXPECT_EQ(s.Para(0)->PlainText(), u"Ruby Tokyo(toukyou) guide");
  // An empty guide must not leave an empty pair of brackets behind.
  EXPECT_EQ(s.Para(1)->PlainText(), u"Bare");
  TQuarnCharRuns* runs = s.Para(0)->Runs();
  for (int32_t i = 0; i < runs->Count(); ++i)
    if (runs->Items(i)->GetText() == u"(tou") {
      ASSERT_NE(runs->Items(i)->CHPX(), nullptr);
      // w:sz counts half points, so 11 is 5.5. The bracket shares the run and with it the small
      // size.
      EXPECT_DOUBLE_EQ(runs->Items(i)->CHPX()->GetSize(), 5.5);
    }
}

// A guide in capitals or small capitals gets its brackets around the text it holds, not around
// the text in its shown case: that would change the guide's words for good.
TEST(DocxStory, RubyGuideInCapitalsKeepsItsTypedCase) {
  for (const char* caps : {"<w:smallCaps/>", "<w:caps/>"}) {
    SCOPED_TRACE(caps);
    Story s;
    // Both guide runs have the same capitals property, so they may join. The expected text keeps
    // the typed "TouKyou": the capitals are only a way of showing it, and adding the brackets must
    // not write the shown letters back into the run.
    s.Load(P(R("<w:ruby><w:rubyPr><w:hps w:val=\"11\"/></w:rubyPr><w:rt>" + R("<w:t>Tou</w:t>", caps) +
               R("<w:t>Kyou</w:t>", caps) + "</w:rt><w:rubyBase>" + T("Tokyo") + "</w:rubyBase></w:ruby>")));
    EXPECT_EQ(s.Para(0)->PlainText(), u"Tokyo(TouKyou)");
  }
}

TEST(DocxStory, TableLookInBothForms) {
  // The look comes as one hexadecimal mask or as single attributes, and both have to give the same
  // flags. In the third row they meet: 0060 stands for first and last row, then lastRow="false"
  // takes one away and lastColumn="on" adds another. An attribute therefore overrides its bit and
  // leaves the others alone. Without the element no flag is set.
  const struct {
    const char* look;
    uint16_t flags;
  } cases[] = {
      {"<w:tblLook w:val=\"04A0\"/>", QuarnLookFirstRow | QuarnLookFirstCol | QuarnLookNoVBand},
      {"<w:tblLook w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\""
       " w:noVBand=\"1\"/>",
       QuarnLookFirstRow | QuarnLookFirstCol | QuarnLookNoVBand},
      {"<w:tblLook w:val=\"0060\" w:lastRow=\"false\" w:lastColumn=\"on\"/>",
       QuarnLookFirstRow | QuarnLookLastCol},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.look);
    Story s;
    s.Load("<w:tbl><w:tblPr>" + std::string(c.look) + "</w:tblPr>" + Tr(Tc(P(T("a")))) + "</w:tbl>");
    EXPECT_EQ(s.Table(0)->Look(), c.flags);
  }
}

// --- alternate content and small readers ------------------------------------------------------

TEST(DocxStory, AlternateContentTakesTheFallbackOfShapes) {
  Story s;
  // LoadPart declares which prefixes are understood. wps isn't taken, so its choice is skipped
  // with the text in it, and the fallback "vml" joins the a before it. v is taken, and then the
  // fallback must not be read as well.
  s.Load(P(T("a") + "<mc:AlternateContent><mc:Choice Requires=\"wps\"><wps:wsp/>" + T("shape") +
           "</mc:Choice><mc:Fallback>" + T("vml") + "</mc:Fallback></mc:AlternateContent>") +
         P("<mc:AlternateContent><mc:Choice Requires=\"v\">" + T("chosen") + "</mc:Choice><mc:Fallback>" +
           T("fallback") + "</mc:Fallback></mc:AlternateContent>"));
  EXPECT_EQ(s.Text(), "avml\nchosen");
}

TEST(DocxStory, VmlColours) {
  // Names are matched without regard to case, and an index in brackets after them is ignored.
  // Three digits are doubled, so #f00 is FF0000, while two digits are read as a plain number, 12
  // hex. Unknown names, bad digits and more than six digits give 0, which a caller can't tell from
  // black.
  const struct {
    const char16_t* text;
    uint32_t value;
  } cases[] = {{u"red", 0xFF0000},  {u"Navy [3]", 0x000080},
               {u"#f00", 0xFF0000}, {u"#0a0B0c", 0x0A0B0C},
               {u"#12", 0x12},      {u"#xyz", 0},
               {u"bogus", 0},       {u"", 0},
               {u"#1234567", 0}};
  for (const auto& c : cases) EXPECT_EQ(QuarnDocxVmlColor(c.text), c.value) << S(UString(c.text));
}

TEST(DocxStory, BarcodeFontSizeIgnoresTheLocale) {
  // Point and comma both separate decimals, whatever the locale of the process. Text that is no
  // number gives 0, and so does 1e400, which is beyond the range of a double.
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {{u"8.00", 8.0}, {u"10,5", 10.5}, {u"12", 12.0}, {u"abc", 0.0}, {u"", 0.0}, {u"1e400", 0.0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(QuarnDocxBarcodeFontSize(c.text), c.value) << S(UString(c.text));
}

// --- documents of independent producers ------------------------------------------------------

// A paragraph's text as python-docx 0.8 reads it from the runs standing directly in the
// paragraph: texts, tabs as "\t", breaks as "\n"; markers and note marks add nothing.
std::string PlainTextOf(const TQuarnLogPara* p) {
  std::string s;
  for (int32_t i = 0; i < p->Count(); ++i) {
    const TQuarnCharRun* r = p->GetItems(i);
    if (r->IsTextKind())
      s += S(r->RawText());
    else if (r->Type_() == acrtTab)
      s += "\t";
    else if (r->Type_() == acrtBreak)
      s += "\n";
  }
  return s;
}

std::string CellText(const TQuarnTableCell* c) {
  std::string s;
  for (int32_t i = 0; i < c->Paras()->Count(); ++i) {
    const TQuarnLogParaItem* it = c->Paras()->GetItems(i);
    // The line break is added for an item of either kind, so a nested table shows as an empty line
    // and its text is left out.
    if (i) s += "\n";
    if (it->Type_() == alptPara) s += PlainTextOf(it->AsPara());
  }
  return s;
}

// Whether python-docx sees the whole text of a paragraph: it reads only the runs standing
// directly in it, not those of hyperlinks, simple fields, content controls or tracked changes.
bool OnlyDirectRuns(TCT_P* AP) {
  // Works on the parsed tree and not on the converted document, because conversion has already
  // merged wrappers into plain runs there and the difference can't be seen any more.
  TEG_PContentList& items = AP->EG_PContents();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TEG_PContent* it = items.GetItems(i);
    if (it->Hyperlink() || it->FldSimple() || it->EG_ContentRunContent().Sdt() ||
        it->EG_ContentRunContent().SmartTag() || it->EG_ContentRunContent().CustomXml())
      return false;
    // The element has four lists of changes, and one entry in one of them is enough to leave the
    // paragraph out of the comparison.
    if (TEG_RunLevelElts* l = it->EG_ContentRunContent().RunLevelElts())
      for (int k = 0; k < 4; ++k)
        if (l->Changes(k).Count() > 0) return false;
    TCT_RKivList& runs = it->EG_ContentRunContent().Runs();
    for (int32_t j = 0; j < runs.Count(); ++j)
      if (TEG_RunInnerContent* inner = runs.GetItems(j)->RunInnerContent())
        if (inner->Br() && inner->Br()->Type() == stbtPage) return false;  // moves to the paragraph before
  }
  return true;
}

// Turns the two-character forms \n and \t into line feed and tab; written plainly, they would
// break up the rows of the expected file. Another backslash stands as it is, also at the very end
// of the text, where the length check stops the look at a next character.
std::string Unescape(const std::string& AText) {
  std::string s;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\\' && i + 1 < AText.size() && (AText[i + 1] == 'n' || AText[i + 1] == 't')) {
      // Moving i here skips the letter of the escape, which would otherwise be added as text in
      // the next round.
      s += AText[++i] == 'n' ? '\n' : '\t';
      continue;
    }
    s += AText[i];
  }
  return s;
}

// Compares each .docx file in the test data with the text python-docx gave for it. The parsed tree
// is walked beside the converted document, since only the tree tells which paragraphs can be
// compared and which ones the conversion folded away.
TEST(DocxStory, DocumentsOfIndependentProducers) {
  const std::filesystem::path dir = TestDataPath("docx");
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".docx") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::map<int, std::string> paragraphs;
    std::map<std::string, std::string> cells;  // "table/row/col"
    for (const auto& row : ReadTsvRows("docx/" + name + ".expected.tsv")) {
      // A paragraph row has its index in the second column and its text in the fourth. A cell row
      // has table, row and column before its text, and these become the key, so "0/1/2" is the
      // third column of the second row in the first table.
      if (row.size() >= 4 && row[0] == "paragraph") paragraphs[std::stoi(row[1])] = Unescape(row[3]);
      if (row.size() >= 5 && row[0] == "cell") cells[row[1] + "/" + row[2] + "/" + row[3]] = Unescape(row[4]);
    }
    // Without this an empty or unreadable expected file would let its document pass with nothing
    // compared.
    ASSERT_FALSE(paragraphs.empty());
    TXLSZipArchive zip;
    zip.OpenRead(entry.path().string());
    const int32_t at = zip.Find(u"word/document.xml");
    ASSERT_GE(at, 0);
    TXLSZipFile* file = zip.Items(at);
    file->OpenRead();
    Story s;
    // The entry is itself a stream and is handed over directly. Only the main part is read, so
    // links into the relationships stay unresolved; paragraphs with hyperlinks are left out of the
    // comparison in any case.
    s.LoadPart(*file);

    // The body's direct paragraphs (python-docx's) and tables against the model's items.
    TCT_BlockContents& blocks = s.part.GetDocument()->Body()->BlockContents();
    // Three positions that drift apart: item counts the model's paragraphs and tables together,
    // para the body's paragraphs as python-docx numbers them, and table the tables. After
    // paragraph, table, paragraph they are 3, 2 and 1.
    int32_t item = 0, para = 0, table = 0;
    bool afterPara = false;  // the block before was a paragraph not ending a section
    for (int32_t i = 0; i < blocks.Count(); ++i) {
      TCT_BlockContent* b = blocks.GetItems(i);
      if (TCT_P* p = b->P()) {
        const bool sect = p->PPr() && p->PPr()->SectPr();
        // A paragraph holding only a section's properties ends the section with the paragraph
        // before it: the model has no item for it.
        if (sect && afterPara && p->EG_PContents().Count() == 0 && !p->PPr()->RPr() &&
            p->PPr()->PPrBase()->CheckAssigned() <= 1) {
          // para moves on because python-docx counts this paragraph; item stays because the model
          // has none for it. Were both moved, the comparisons after it would be off by one.
          ++para;
          afterPara = false;
          continue;
        }
        // Only a paragraph that doesn't end a section itself can take over the section of the next
        // one. Two section ends in a row therefore keep the second as an item.
        afterPara = !sect;
        // Paragraphs without an expected text, or with content python-docx leaves out, are passed
        // over but still counted below, so the positions stay in step.
        if (paragraphs.count(para) && OnlyDirectRuns(p)) {
          EXPECT_EQ(PlainTextOf(s.doc.Paras()->GetItems(item)->AsPara()), paragraphs[para])
              << "paragraph " << para;
          ++checked;
        }
        ++para;
        ++item;
      } else if (b->Tbl()) {
        afterPara = false;
        // The table takes one item in the model but no paragraph number, as python-docx lists the
        // body's paragraphs without those in tables.
        const TQuarnTable* t = s.doc.Paras()->GetItems(item++)->AsTable();
        for (int32_t r = 0; r < t->Rows()->Count(); ++r) {
          const TQuarnTableRow* row = t->Rows()->Items(r);
          // Counts grid columns, while c counts cells. The expected file has an entry for each
          // grid column, so the two differ after the first spanning cell.
          int32_t col = 0;
          for (int32_t c = 0; c < row->Count(); ++c) {
            const TQuarnTableCell* cell = row->Items(c);
            // A covered cell shows the text of the merge above it, as python-docx's grid does.
            const TQuarnTableCell* shown = cell;
            while (shown->GetMerged() && shown->CellAbove()) shown = shown->CellAbove();
            // A plain cell reports a span of 0 but still covers one column, hence the lower bound
            // of 1. A cell with a span of 2 at column 1 is checked against the keys for columns 1
            // and 2, both with the same text.
            for (int32_t k = 0; k < std::max(1, cell->GridSpan()); ++k, ++col) {
              const std::string key =
                  std::to_string(table) + "/" + std::to_string(r) + "/" + std::to_string(col);
              // Grid positions that the expected file doesn't list are not compared and not
              // counted.
              if (!cells.count(key)) continue;
              EXPECT_EQ(CellText(shown), cells[key]) << key;
              ++checked;
            }
          }
        }
        ++table;
      } else if (b->Sdt()) {
        item = -1;  // paragraphs of a content control are not python-docx's; stop matching
        break;
      }
    }
    if (item < 0) continue;
  }
  // Much of the content can be passed over above, so the count guards against a test that succeeds
  // because it compared next to nothing.
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace quarn
