#include "docx/docx_read.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/exception.h"
#include "docx/docx_install.h"
#include "docx/docx_manager.h"
#include "docx/docx_write.h"
#include "editor/paginate_doc_fixture.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "package/zip_archive_intf.h"
#include "schema/wordml/part_documents.h"
#include "schema/wordml/frame.h"
#include "support/docx_package.h"
#include "support/model_invariants.h"
#include "support/subdoc_invariants.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using docxtest::DocumentXml;
using docxtest::DocxPackage;
using docxtest::Para;
using docxtest::WordXml;
using testing_support::ModelInvariants;

struct Doc {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Editor{aldtMain, &Errors, nullptr};

  void Load(const std::string& ABytes) {
    TBytesStream s(ABytes);
    TQuarnReadDOCX reader(Editor);
    reader.LoadFromStream(s);
  }
};

UString Text(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return u"<none>";
  TStringList lines;
  ADoc->Paras()->GetStrings(lines);
  UString s;
  for (const UString& l : lines) s += l + u"|";
  return s;
}

std::string HdrRef(const char* AKind, const char* AId, bool AHeader = true) {
  return std::string("<w:") + (AHeader ? "headerReference" : "footerReference") + " w:type=\"" + AKind +
         "\" r:id=\"" + AId + "\"/>";
}

TEST(DocxReadSections, PageLayoutHeadersAndFooters) {
  // The final section sets every size; the break before it leaves its height and left margin
  // out, which then come from the final (master) section.
  std::string breakSect = "<w:p><w:pPr><w:sectPr>" + HdrRef("default", "rH2") + HdrRef("first", "rEmpty") +
                          "<w:type w:val=\"continuous\"/><w:pgSz w:w=\"16838\"/>"
                          "<w:pgMar w:top=\"-1440\" w:right=\"720\" w:bottom=\"1440\" w:header=\"300\" "
                          "w:footer=\"300\" w:gutter=\"0\"/><w:cols w:num=\"2\" w:space=\"720\"/>"
                          "</w:sectPr></w:pPr><w:r><w:t>First</w:t></w:r></w:p>";
  std::string finalSect =
      "<w:sectPr>" + HdrRef("default", "rH1") + HdrRef("even", "rH3") + HdrRef("default", "rF1", false) +
      "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1000\" w:right=\"1100\" "
      "w:bottom=\"1200\" w:left=\"1300\" w:header=\"700\" w:footer=\"720\" w:gutter=\"20\"/>"
      "<w:titlePg/></w:sectPr>";
  DocxPackage pkg(DocumentXml(breakSect + Para("2nd"), finalSect));
  pkg.Word("header", "rH1", "header1.xml", WordXml("w:hdr", Para("Final header")))
      .Word("header", "rH2", "header2.xml", WordXml("w:hdr", Para("Break header")))
      .Word("header", "rH3", "header3.xml", WordXml("w:hdr", Para("Even header")))
      .Word("header", "rEmpty", "header4.xml", WordXml("w:hdr", "<w:p/>"))
      .Word("footer", "rF1", "footer1.xml", WordXml("w:ftr", Para("Footer")));
  Doc d;
  d.Load(pkg.Build());
  TQuarnLogDocEditor& doc = d.Editor;
  TQuarnSEP* master = doc.SEP();
  EXPECT_DOUBLE_EQ(master->PageWidth(), 612);
  EXPECT_DOUBLE_EQ(master->PageHeight(), 792);
  EXPECT_DOUBLE_EQ(master->MargTop(), 50);
  EXPECT_DOUBLE_EQ(master->MargLeft(), 65);
  EXPECT_DOUBLE_EQ(master->MargHeader(), 35);
  EXPECT_DOUBLE_EQ(master->Gutter(), 1);
  EXPECT_TRUE(master->TitlePg());
  EXPECT_EQ(master->Cols()->Count(), 0);

  ASSERT_EQ(doc.Paras()->Count(), 2);
  TQuarnSEP* brk = doc.Paras()->Items(0)->AsPara()->SEP();
  ASSERT_NE(brk, nullptr);
  EXPECT_EQ(brk->Type_(), astContinous);
  EXPECT_DOUBLE_EQ(brk->PageWidth(), 841.9);
  EXPECT_DOUBLE_EQ(brk->PageHeight(), 792);  // the master's: no absurd page from a missing attribute
  EXPECT_DOUBLE_EQ(brk->MargLeft(), 65);
  EXPECT_DOUBLE_EQ(brk->MargTop(), 72);  // a negative top margin is the same distance
  EXPECT_EQ(brk->Cols()->Count(), 2);
  EXPECT_DOUBLE_EQ(brk->MargHeader(), 15);

  // The break's section holds more of the body than the final one: its default header is the set's.
  EXPECT_EQ(Text(doc.Headers()->Default_()), u"Break header|");
  EXPECT_EQ(Text(doc.Headers()->Even()), u"Even header|");
  // Only an empty paragraph, and the only first-page header there is: kept, so the title page
  // goes on showing none.
  ASSERT_NE(doc.Headers()->First(), nullptr);
  EXPECT_EQ(Text(doc.Headers()->First()), u"|");
  EXPECT_EQ(Text(doc.Footers()->Default_()), u"Footer|");
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
  EXPECT_TRUE(ModelInvariants(doc.Headers()->Default_()->Paras()));
}

// A document whose last section states no margins, as converters write it (a bare w:sectPr, or a
// page size alone), has an inch on every side and its header and footer half an inch from the
// edge; a break that states none takes the document's.
TEST(DocxReadSections, ADocumentStatingNoMarginsHasAnInchOnEverySide) {
  const std::string breakSect =
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:pPr>"
      "<w:r><w:t>First</w:t></w:r></w:p>";
  for (const char* finalSect :
       {"<w:sectPr/>", "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>"}) {
    SCOPED_TRACE(finalSect);
    Doc d;
    d.Load(DocxPackage(DocumentXml(breakSect + Para("Last"), finalSect)).Build());
    const TQuarnSEP* master = d.Editor.SEP();
    const double margins[] = {master->MargLeft(), master->MargTop(), master->MargRight(),
                              master->MargBottom()};
    for (double m : margins) EXPECT_DOUBLE_EQ(m, 72);
    EXPECT_DOUBLE_EQ(master->MargHeader(), 36);
    EXPECT_DOUBLE_EQ(master->MargFooter(), 36);
    ASSERT_GE(d.Editor.Paras()->Count(), 1);
    const TQuarnSEP* brk = d.Editor.Paras()->Items(0)->AsPara()->SEP();
    ASSERT_NE(brk, nullptr);
    EXPECT_DOUBLE_EQ(brk->MargLeft(), 72);
  }
}

// A break whose margins leave out the header and footer distances keeps the document's, so its
// pages' header does not stand on the paper's edge.
TEST(DocxReadSections, ABreakWithoutHeaderDistancesKeepsTheDocuments) {
  std::string breakSect =
      "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/>"
      "<w:pgMar w:top=\"2155\" w:left=\"1152\" w:right=\"1152\" w:bottom=\"2155\"/>"
      "</w:sectPr></w:pPr><w:r><w:t>First</w:t></w:r></w:p>";
  std::string finalSect =
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"2155\" "
      "w:left=\"1152\" w:right=\"1152\" w:bottom=\"2155\" w:header=\"600\" "
      "w:footer=\"500\"/></w:sectPr>";
  Doc d;
  d.Load(DocxPackage(DocumentXml(breakSect + Para("Second"), finalSect)).Build());
  TQuarnSEP* brk = d.Editor.Paras()->Items(0)->AsPara()->SEP();
  ASSERT_NE(brk, nullptr);
  EXPECT_DOUBLE_EQ(brk->MargHeader(), 30);
  EXPECT_DOUBLE_EQ(brk->MargFooter(), 25);
  EXPECT_DOUBLE_EQ(brk->MargTop(), 107.75);
}

// The only first-page header, kept though empty, may be a part without any paragraph: an empty
// root, a root of another kind or no XML at all. Each is read as an empty header.
TEST(DocxReadSections, AFirstPageHeaderPartWithoutBodyIsAnEmptyHeader) {
  const std::string sect = "<w:sectPr>" + HdrRef("first", "rH") + "<w:titlePg/></w:sectPr>";
  for (const std::string& part :
       {WordXml("w:hdr", ""), std::string("<?xml version=\"1.0\"?><x/>"), std::string()}) {
    Doc d;
    d.Load(DocxPackage(DocumentXml(Para("Body"), sect)).Word("header", "rH", "header1.xml", part).Build());
    ASSERT_NE(d.Editor.Headers()->First(), nullptr) << part;
    EXPECT_EQ(Text(d.Editor.Headers()->First()), u"|") << part;
    EXPECT_TRUE(ModelInvariants(d.Editor.Headers()->First()->Paras())) << part;
  }
}

// A line grid's pitch belongs to its section; a grid of characters alone, a grid without a pitch
// and a section without a grid have none.
TEST(DocxReadSections, LineGridPitch) {
  struct Case {
    const char* Grid;
    double Pitch;
  } cases[] = {{"<w:docGrid w:type=\"lines\" w:linePitch=\"360\"/>", 18},
               {"<w:docGrid w:type=\"linesAndChars\" w:linePitch=\"312\" w:charSpace=\"0\"/>", 15.6},
               {"<w:docGrid w:type=\"snapToChars\" w:linePitch=\"360\"/>", 0},
               {"<w:docGrid w:linePitch=\"360\"/>", 0},
               {"<w:docGrid w:type=\"lines\"/>", 0},
               {"<w:docGrid w:type=\"lines\" w:linePitch=\"-20\"/>", 0},
               {"", 0}};
  for (const Case& c : cases) {
    const std::string brk = std::string("<w:p><w:pPr><w:sectPr>") + c.Grid + "</w:sectPr></w:pPr></w:p>";
    Doc d;
    d.Load(DocxPackage(DocumentXml(brk + Para("Last"), std::string("<w:sectPr>") + c.Grid + "</w:sectPr>"))
               .Build());
    ASSERT_NE(d.Editor.Paras()->Items(0)->AsPara()->SEP(), nullptr) << c.Grid;
    EXPECT_DOUBLE_EQ(d.Editor.Paras()->Items(0)->AsPara()->SEP()->LinePitch(), c.Pitch) << c.Grid;
    EXPECT_DOUBLE_EQ(d.Editor.SEP()->LinePitch(), c.Pitch) << c.Grid;
  }
}

// The one header set takes, kind by kind, the header with text that stands over most of the body
// (a table row counting as a line); ties go to the header the document starts with, and a
// first-page header, shown once per section, is always the first section's.
TEST(DocxReadSections, TheHeaderSetIsTheOneOverMostOfTheBody) {
  const std::string longText(300, 'x');
  std::string rows;
  for (int i = 0; i < 3; ++i) rows += "<w:tr><w:tc>" + Para("cell") + "</w:tc></w:tr>";
  const std::string threeRows = "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid>" + rows + "</w:tbl>";
  struct Case {
    const char* Name;
    std::string First, Final;  // the two sections' bodies (the first ends with the break)
    const char* Default;
    const char* Title;
  } cases[] = {
      {"a cover page before a long body", "Cover", longText, "Body header|", "Cover title|"},
      {"a long body before a short appendix", longText, "Appendix", "Cover header|", "Cover title|"},
      {"a tie", "Same", "Same", "Cover header|", "Cover title|"},
      {"table rows count as lines", threeRows, std::string(200, 'y'), "Cover header|", "Cover title|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string brk = "<w:p><w:pPr><w:sectPr>" + HdrRef("default", "rC") + HdrRef("first", "rCT") +
                            "<w:titlePg/></w:sectPr></w:pPr></w:p>";
    const std::string body =
        (c.First.rfind("<w:tbl>", 0) == 0 ? c.First : Para(c.First)) + brk + Para(c.Final);
    const std::string sect =
        "<w:sectPr>" + HdrRef("default", "rB") + HdrRef("first", "rBT") + "<w:titlePg/></w:sectPr>";
    DocxPackage pkg(DocumentXml(body, sect));
    pkg.Word("header", "rC", "header1.xml", WordXml("w:hdr", Para("Cover header")))
        .Word("header", "rCT", "header2.xml", WordXml("w:hdr", Para("Cover title")))
        .Word("header", "rB", "header3.xml", WordXml("w:hdr", Para("Body header")))
        .Word("header", "rBT", "header4.xml", WordXml("w:hdr", Para("Body title")));
    Doc d;
    d.Load(pkg.Build());
    EXPECT_EQ(Text(d.Editor.Headers()->Default_()), UString(Utf8ToUtf16(c.Default)));
    EXPECT_EQ(Text(d.Editor.Headers()->First()), UString(Utf8ToUtf16(c.Title)));
  }
  // A long body whose header is empty: the cover's header is the only one with text; the body's
  // pages go without it.
  const std::string brk = "<w:p><w:pPr><w:sectPr>" + HdrRef("default", "rC") + "</w:sectPr></w:pPr></w:p>";
  DocxPackage pkg(DocumentXml(Para("Cover") + brk + Para(longText),
                              "<w:sectPr>" + HdrRef("default", "rB") + "</w:sectPr>"));
  pkg.Word("header", "rC", "header1.xml", WordXml("w:hdr", Para("Cover header")))
      .Word("header", "rB", "header2.xml", WordXml("w:hdr", "<w:p/>"));
  Doc d;
  d.Load(pkg.Build());
  EXPECT_EQ(Text(d.Editor.Headers()->Default_()), u"Cover header|");
  EXPECT_NE(d.Editor.SEP()->NoHdrFtr() & QuarnHdrFtrBit(true, 1), 0);
}

// The same from another producer: a cover section with a header of its own, then the report.
TEST(DocxReadSections, ACoverSectionDoesNotLendItsHeaderToTheBody) {
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  reader.LoadFromFile(Utf8ToUtf16(::TestDataPath("docx/pydocx_cover_section.docx")));
  EXPECT_EQ(Text(d.Editor.Headers()->Default_()), u"Body header|");
  // The cover showed a header of its own: a save does not give it the body's.
  TQuarnSEP* cover = d.Editor.Paras()->Items(0)->AsPara()->SEP();
  ASSERT_NE(cover, nullptr);
  EXPECT_NE(cover->OtherHdrFtr() & QuarnHdrFtrBit(true, 1), 0);
  EXPECT_EQ(d.Editor.SEP()->OtherHdrFtr() & QuarnHdrFtrBit(true, 1), 0);
}

TEST(DocxReadSections, AlwaysDefaultHeadersTakeEveryKind) {
  std::string sect = "<w:sectPr>" + HdrRef("first", "rH1") + "</w:sectPr>";
  DocxPackage pkg(DocumentXml(Para("x"), sect));
  pkg.Word("header", "rH1", "header1.xml", WordXml("w:hdr", Para("Title page")));
  Doc d;
  d.Editor.DOP()->SetDefaultHdrsFtrs(true);
  d.Load(pkg.Build());
  EXPECT_EQ(d.Editor.Headers()->First(), nullptr);
  EXPECT_EQ(Text(d.Editor.Headers()->Default_()), u"Title page|");
}

TEST(DocxReadSections, AbsurdSizesStayInRange) {
  std::string sect =
      "<w:sectPr><w:pgSz w:w=\"2147483000\" w:h=\"-5\"/>"
      "<w:pgMar w:left=\"2147483000\" w:top=\"0\"/><w:cols w:num=\"100000\" w:space=\"-99\"/></w:sectPr>";
  Doc d;
  d.Load(DocxPackage(DocumentXml(Para("x"), sect)).Build());
  TQuarnSEP* s = d.Editor.SEP();
  EXPECT_GT(s->PageWidth(), 0);
  EXPECT_LT(s->PageWidth(), 100000);
  EXPECT_GT(s->PageHeight(), 0);
  EXPECT_LT(s->MargLeft(), 100000);
  EXPECT_LE(s->Cols()->Count(), 100);
}

// --- list definitions ----------------------------------------------------------------------------

std::string Lvl(int AIlvl, const char* AFmt, const char* AText = "%1.", const char* AExtra = "") {
  return "<w:lvl w:ilvl=\"" + std::to_string(AIlvl) + "\"><w:start w:val=\"3\"/><w:numFmt w:val=\"" + AFmt +
         "\"/><w:lvlText w:val=\"" + AText + "\"/>" + AExtra + "</w:lvl>";
}

TEST(DocxReadNumbering, LevelsFormatsAndSharedDefinitions) {
  std::string xml =
      // Out of order: level 2 first creates levels 0 to 2, the later level 0 is ignored.
      "<w:abstractNum w:abstractNumId=\"7\">" + Lvl(2, "decimalZero") + Lvl(0, "upperRoman") +
      "</w:abstractNum>" + "<w:abstractNum w:abstractNumId=\"8\">" +
      Lvl(0, "bullet", "o", "<w:lvlJc w:val=\"center\"/><w:suff w:val=\"space\"/>") +
      Lvl(2000000000, "lowerLetter") + Lvl(-1, "lowerLetter") + "</w:abstractNum>" +
      "<w:abstractNum w:abstractNumId=\"9\">" + Lvl(0, "none") + Lvl(1, "ordinal") + "</w:abstractNum>" +
      // A second definition under a taken id adds nothing to the levels the first defined.
      "<w:abstractNum w:abstractNumId=\"7\">" + Lvl(2, "bullet") + "</w:abstractNum>" +
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"7\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"7\"/></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"8\"/></w:num>"
      "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"9\"/></w:num>"
      "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"404\"/></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"9\"/></w:num>";
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", xml));
  Doc d;
  d.Load(pkg.Build());
  TQuarnNumberings& n = *d.Editor.Numberings();
  // Two w:num on one definition share one model list.
  ASSERT_NE(n.FindList(7), nullptr);
  EXPECT_EQ(n.FindList(7)->Count(), 3);
  TQuarnNumbering* zero = n.Find(7, 2);
  EXPECT_EQ(zero->Style(), anstDecimal);
  EXPECT_EQ(zero->StyleEx(), anstxDecimalZero);
  EXPECT_EQ(zero->StartVal(), 3);
  EXPECT_NE(n.Find(7, 0)->Style(), anstUpperRoman);

  TQuarnNumbering* bullet = n.Find(8, 0);
  EXPECT_EQ(bullet->Style(), anstBullet);
  EXPECT_EQ(bullet->Text(), u"o");
  EXPECT_EQ(bullet->Align(), oqptaCenter);
  EXPECT_EQ(bullet->Suffix(), 1);
  // A level far outside 0..8 (or negative) defines nothing; the model does not clamp it to 8.
  EXPECT_EQ(n.FindList(8)->Count(), 1);

  EXPECT_EQ(n.Find(9, 0)->StyleEx(), anstxNone);
  // An ordinal level is a decimal one with its extended format (it used to stay a bullet).
  EXPECT_EQ(n.Find(9, 1)->Style(), anstDecimal);
  EXPECT_EQ(n.Find(9, 1)->StyleEx(), anstxOrdinal);
  EXPECT_EQ(n.FindList(404), nullptr);
}

// Later editions write a custom format in alternate content whose choice needs their namespace
// and whose fallback is plain decimal: the sample's first number sets the padding ("001" three
// digits), a sample that is no padded number counts in decimals. A save writes two digits as
// decimalZero and more as a custom format again (with its decimal fallback), and the languages
// of the defaults, a style and a paragraph mark go out and come back as read.
TEST(DocxReadNumbering, CustomPaddedFormatsAndLanguagesRoundTrip) {
  const auto custom = [](int AIlvl, const char* AFormat) {
    return "<w:lvl w:ilvl=\"" + std::to_string(AIlvl) +
           "\"><w:start w:val=\"1\"/><mc:AlternateContent "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><mc:Choice "
           "Requires=\"w14\"><w:numFmt w:val=\"custom\" w:format=\"" +
           AFormat +
           "\"/></mc:Choice><mc:Fallback><w:numFmt w:val=\"decimal\"/></mc:Fallback></mc:AlternateContent>"
           "<w:lvlText w:val=\"%1.\"/></w:lvl>";
  };
  const std::string numbering = "<w:abstractNum w:abstractNumId=\"3\">" + custom(0, "001, 002, 003, ...") +
                                custom(1, "0001, 0002, 0003, ...") + custom(2, "01, 02, 03, ...") +
                                custom(3, "a, b, c, ...") + Lvl(4, "decimalZero") +
                                "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"3\"/></w:num>";
  const std::string styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"de-DE\"/></w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Fr\"><w:name w:val=\"Fr\"/><w:rPr><w:lang "
      "w:val=\"fr-FR\"/></w:rPr></w:style>";
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"Fr\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
      "<w:rPr><w:lang w:val=\"040C\"/></w:rPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
  DocxPackage pkg(DocumentXml(body));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", numbering));
  pkg.Word("styles", "rS", "styles.xml", WordXml("w:styles", styles));
  Doc d;
  d.Load(pkg.Build());
  const auto expectLevels = [](TQuarnNumberings& n, const int32_t(&AWidths)[5],
                               const TQuarnNumberingStyleExType(&AFormats)[5]) {
    ASSERT_NE(n.FindList(3), nullptr);
    for (int32_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(n.Find(3, i), nullptr);
      EXPECT_EQ(n.Find(3, i)->Style(), anstDecimal);
      EXPECT_EQ(n.Find(3, i)->StyleEx(), AFormats[i]);
      EXPECT_EQ(n.Find(3, i)->DigitWidth(), AWidths[i]);
    }
  };
  expectLevels(*d.Editor.Numberings(), {3, 4, 2, 0, 0},
               {anstxDecimalZero, anstxDecimalZero, anstxDecimalZero, anstxNone, anstxDecimalZero});
  const auto expectLanguages = [](Doc& ADoc) {
    EXPECT_EQ(ADoc.Editor.Styles()->MasterCHP()->Language(), u"de-DE");
    UString lang;
    TQuarnStyle* fr = ADoc.Editor.Styles()->Find(u"Fr");
    ASSERT_NE(fr, nullptr);
    EXPECT_TRUE(fr->StyleCHPX() && fr->StyleCHPX()->GetValue(oqciLanguage, lang));
    EXPECT_EQ(lang, u"fr-FR");
    const TQuarnPAPX* papx = ADoc.Editor.Paras()->Items(0)->AsPara()->ReadPAPX();
    ASSERT_TRUE(papx && papx->CHPX());
    EXPECT_TRUE(papx->CHPX()->GetValue(oqciLanguage, lang));
    EXPECT_EQ(lang, u"040C");
  };
  expectLanguages(d);

  TBytesStream saved;
  TQuarnWriteDOCX(d.Editor).SaveToStream(saved);
  const std::string bytes(saved.Bytes().begin(), saved.Bytes().end());
  Doc again;
  again.Load(bytes);
  // The saved definition has an id of the writer's choosing: the list of five levels.
  TQuarnNumberingsList* list = nullptr;
  for (TQuarnNumberingsList* l : *again.Editor.Numberings())
    if (l && l->Count() == 5) list = l;
  ASSERT_NE(list, nullptr);
  const TQuarnNumberingStyleExType written[] = {anstxDecimalZero, anstxDecimalZero, anstxDecimalZero,
                                                anstxNone, anstxDecimalZero};
  const int32_t widths[] = {3, 4, 0, 0, 0};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(list->Items(i)->Style(), anstDecimal) << i;
    EXPECT_EQ(list->Items(i)->StyleEx(), written[i]) << i;
    EXPECT_EQ(list->Items(i)->DigitWidth(), widths[i]) << i;
  }
  expectLanguages(again);
}

// A start written as 0 (w:start, w:startOverride) is told from a level that names none, and a
// save writes it back as 0 rather than as the 1 an unnamed start is written as.
TEST(DocxReadNumbering, ZeroStartsAreKeptApartFromUnnamedOnesThroughASave) {
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"0\"/><w:numFmt "
      "w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt "
      "w:val=\"decimal\"/><w:lvlText w:val=\"%1.%2\"/></w:lvl></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"2\">" +
      Lvl(0, "decimal") +
      "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/><w:lvlOverride w:ilvl=\"0\">"
      "<w:startOverride w:val=\"0\"/></w:lvlOverride></w:num>";
  const auto item = [](int ANum, int ALevel) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(ALevel) + "\"/><w:numId w:val=\"" +
           std::to_string(ANum) + "\"/></w:numPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
  };
  DocxPackage pkg(DocumentXml(item(1, 0) + item(1, 1) + item(2, 0)));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", numbering));
  const auto expectStarts = [](Doc& ADoc) {
    TQuarnLogParas& paras = *ADoc.Editor.Paras();
    const bool zero[] = {true, false, true};
    for (int32_t i = 0; i < 3; ++i) {
      const TQuarnNumbering* level = paras.Items(i)->AsPara()->ReadPAPX()->GetNumbering();
      ASSERT_NE(level, nullptr) << i;
      EXPECT_EQ(level->StartsAtZero(), zero[i]) << i;
      if (zero[i]) {
        EXPECT_EQ(level->StartVal(), 0) << i;
      }
    }
  };
  Doc d;
  d.Load(pkg.Build());
  expectStarts(d);
  TBytesStream saved;
  TQuarnWriteDOCX(d.Editor).SaveToStream(saved);
  Doc again;
  again.Load(std::string(saved.Bytes().begin(), saved.Bytes().end()));
  expectStarts(again);
}

// A w:num with level overrides is a list of its own (its items count apart, from the override's
// start); a definition that only links a numbering style takes the levels of the style's list;
// w:lvlRestart is kept for the counters and "none" shows no number.
TEST(DocxReadNumbering, OverridesStyleLinksAndRestarts) {
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"1\">" + Lvl(0, "decimal") +
      Lvl(1, "lowerLetter", "%2)", "<w:lvlRestart w:val=\"0\"/>") + Lvl(2, "none", "%3") +
      "</w:abstractNum>" +
      "<w:abstractNum w:abstractNumId=\"2\"><w:numStyleLink w:val=\"Outline\"/></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\">"
      "<w:startOverride w:val=\"10\"/></w:lvlOverride></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>";
  const std::string styles =
      "<w:style w:type=\"numbering\" w:styleId=\"Outline\"><w:name w:val=\"Outline\"/>"
      "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>";
  auto item = [](int ANum, const char* AText) {
    return std::string("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"") + std::to_string(ANum) +
           "\"/></w:numPr></w:pPr><w:r><w:t>" + AText + "</w:t></w:r></w:p>";
  };
  DocxPackage pkg(DocumentXml(item(1, "a") + item(2, "b") + item(3, "c")));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", numbering));
  pkg.Word("styles", "rS", "styles.xml", WordXml("w:styles", styles));
  Doc d;
  d.Load(pkg.Build());
  TQuarnLogParas& paras = *d.Editor.Paras();
  ASSERT_GE(paras.Count(), 3);
  TQuarnNumbering* a = paras.Items(0)->AsPara()->PAPX()->GetNumbering();
  TQuarnNumbering* b = paras.Items(1)->AsPara()->PAPX()->GetNumbering();
  TQuarnNumbering* c = paras.Items(2)->AsPara()->PAPX()->GetNumbering();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(a->NumList(), b->NumList()) << "the overriding w:num restarts the count";
  EXPECT_EQ(b->StartVal(), 10);
  EXPECT_EQ(a->StartVal(), 3);
  EXPECT_EQ(b->Text(), a->Text());
  // The style link leads to the style's definition, whose items count on from the restart.
  EXPECT_EQ(c->NumList(), b->NumList());
  EXPECT_EQ(a->NumList()->Items(1)->RestartAfter(), 0);
  EXPECT_EQ(a->NumList()->Items(0)->RestartAfter(), -1);
  EXPECT_EQ(a->NumList()->Items(2)->Style(), anstNone);
}

// The w:num of one definition share its counters: one that overrides start values restarts
// those levels where it is first used, and every item of the definition after that counts on from
// there; used again, it restarts nothing. A w:num with levels of its own counts apart.
struct DocxListLabels : testing_support::PaginatedDoc {};

TEST_F(DocxListLabels, StartOverridesRestartTheSharedCountOnce) {
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"0\">" + Lvl(0, "decimal", "%1)") + Lvl(1, "upperLetter", "%2.") +
      "</w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"1\">" +
      Lvl(0, "decimal", "%1]") +
      "</w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
      "<w:startOverride w:val=\"10\"/></w:lvlOverride></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/>"
      "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/></w:lvlOverride>"
      "<w:lvlOverride w:ilvl=\"1\"><w:startOverride w:val=\"2\"/></w:lvlOverride></w:num>"
      "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"1\"/></w:num>"
      "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\">"
      "<w:startOverride w:val=\"7\"/>" +
      Lvl(0, "lowerRoman", "%1.") + "</w:lvlOverride></w:num>";
  const std::pair<int, int> items[] = {{1, 0}, {1, 1}, {1, 1}, {2, 0}, {1, 0}, {2, 0}, {3, 0},
                                       {3, 1}, {3, 1}, {1, 0}, {4, 0}, {5, 0}, {4, 0}};
  std::string body;
  for (auto [num, ilvl] : items)
    body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(ilvl) + "\"/><w:numId w:val=\"" +
            std::to_string(num) + "\"/></w:numPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
  DocxPackage pkg(DocumentXml(body));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", numbering));
  TBytesStream s(pkg.Build());
  TQuarnReadDOCX(*doc).LoadFromStream(s);
  Layout();
  UString labels;
  for (int32_t i = 0; i < doc->Paras()->Count(); ++i)
    labels += doc->Paras()->Items(i)->AsPara()->NumbText() + u" ";
  // Levels start at 3 unless overridden.
  EXPECT_EQ(labels, u"3) C. D. 10) 11) 12) 1) B. C. 2) 3] vii. 4] ");
}

// Definitions that only link styles which lead back to them, a w:num of a missing definition,
// overrides of levels outside 0..8 and paragraphs of levels a list does not have: the document
// loads whole, the looping lists are left out and the override of a level that exists is kept.
TEST(DocxReadNumbering, LoopingLinksAndMissingLevelsLoadWhole) {
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"1\"><w:numStyleLink w:val=\"LoopA\"/></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"2\"><w:numStyleLink w:val=\"LoopB\"/></w:abstractNum>"
      "<w:abstractNum w:abstractNumId=\"3\">" +
      Lvl(0, "ordinal", "%1.%5.%9|") +
      "</w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"404\"/></w:num>"
      "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"3\"/><w:lvlOverride w:ilvl=\"12\"><w:startOverride "
      "w:val=\"5\"/></w:lvlOverride><w:lvlOverride w:ilvl=\"-3\"><w:lvl w:ilvl=\"-3\"/></w:lvlOverride>"
      "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"7\"/></w:lvlOverride></w:num>";
  const std::string styles =
      "<w:style w:type=\"numbering\" w:styleId=\"LoopA\"><w:name w:val=\"LoopA\"/>"
      "<w:pPr><w:numPr><w:numId w:val=\"2\"/></w:numPr></w:pPr></w:style>"
      "<w:style w:type=\"numbering\" w:styleId=\"LoopB\"><w:name w:val=\"LoopB\"/>"
      "<w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>";
  auto item = [](int ANum, int ALevel, const char* AText) {
    return std::string("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"") + std::to_string(ALevel) +
           "\"/><w:numId w:val=\"" + std::to_string(ANum) + "\"/></w:numPr></w:pPr><w:r><w:t>" + AText +
           "</w:t></w:r></w:p>";
  };
  DocxPackage pkg(DocumentXml(item(1, 0, "a") + item(2, 0, "b") + item(3, 0, "c") + item(4, 8, "d") +
                              item(4, 99, "e") + item(4, -1, "f") + item(4, 0, "g")));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", numbering));
  pkg.Word("styles", "rS", "styles.xml", WordXml("w:styles", styles));
  Doc d;
  d.Load(pkg.Build());
  EXPECT_EQ(Text(&d.Editor), u"a|b|c|d|e|f|g|");
  TQuarnLogParas& paras = *d.Editor.Paras();
  EXPECT_TRUE(ModelInvariants(&paras));
  EXPECT_EQ(paras.Items(0)->AsPara()->PAPX()->GetNumbering(), nullptr) << "a loop of style links";
  EXPECT_EQ(paras.Items(2)->AsPara()->PAPX()->GetNumbering(), nullptr) << "a missing definition";
  TQuarnNumbering* top = paras.Items(6)->AsPara()->PAPX()->GetNumbering();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->StartVal(), 7);
  EXPECT_EQ(top->StyleEx(), anstxOrdinal);
}

TEST(DocxReadNumbering, PictureBulletsByTheirIds) {
  std::string xml =
      "<w:numPicBullet w:numPicBulletId=\"4\"><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\">"
      "<v:imagedata r:id=\"rPic\"/></v:shape></w:pict></w:numPicBullet>"
      "<w:abstractNum w:abstractNumId=\"1\">" +
      Lvl(0, "bullet", "o", "<w:lvlPicBulletId w:val=\"4\"/>") +
      Lvl(1, "bullet", "o", "<w:lvlPicBulletId w:val=\"5\"/>") +
      "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>";
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Word("numbering", "rN", "numbering.xml", WordXml("w:numbering", xml))
      .Add("word/media/bullet.png", docxtest::TinyPng())
      .Rel("word/numbering.xml", "rPic", "image", "media/bullet.png");
  Doc d;
  d.Load(pkg.Build());
  TQuarnNumbering* withPicture = d.Editor.Numberings()->Find(1, 0);
  ASSERT_NE(withPicture, nullptr);
  EXPECT_NE(withPicture->Picture(), nullptr);
  EXPECT_EQ(withPicture->Picture(), d.Editor.Numberings()->PictBullets()->FindByRId(u"rPic"));
  EXPECT_EQ(d.Editor.Numberings()->Find(1, 1)->Picture(), nullptr);  // no bullet of that id
}

// --- notes and comments --------------------------------------------------------------------------

std::string Note(const char* ATag, int AId, const char* AType, const std::string& AText) {
  return std::string("<w:") + ATag + " w:id=\"" + std::to_string(AId) + "\"" +
         (AType ? std::string(" w:type=\"") + AType + "\"" : "") + ">" + Para(AText) + "</w:" + ATag + ">";
}

TEST(DocxReadNotes, NormalNotesOnlyAndCommentLines) {
  std::string separators =
      Note("w:footnote", -1, "separator", "") + Note("w:footnote", 0, "continuationSeparator", "");
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Word("footnotes", "rF", "footnotes.xml",
           WordXml("w:footnotes", separators + Note("w:footnote", 1, nullptr, "one") +
                                      Note("w:footnote", 5, "normal", "five")))
      .Word("endnotes", "rE", "endnotes.xml", WordXml("w:endnotes", Note("w:endnote", -1, "separator", "")))
      .Word("comments", "rC", "comments.xml",
            WordXml(
                "w:comments",
                "<w:comment w:id=\"3\" w:author=\"A\"><w:p/>" + Para("line one") + Para("line two") +
                    "<w:p><w:r><w:t xml:space=\"preserve\">in </w:t></w:r><w:smartTag "
                    "w:element=\"City\"><w:r><w:t>Paris</w:t></w:r></w:smartTag><w:customXml "
                    "w:element=\"x\"><w:r><w:t xml:space=\"preserve\"> soon</w:t></w:r>"
                    "</w:customXml></w:p>"
                    "<w:p><w:r><w:t xml:space=\"preserve\">now </w:t></w:r><w:ins w:id=\"7\" w:author=\"B\">"
                    "<w:r><w:t xml:space=\"preserve\">added </w:t></w:r><w:smartTag w:element=\"City\"><w:r>"
                    "<w:t>Rome</w:t></w:r></w:smartTag></w:ins><w:del w:id=\"8\" w:author=\"B\"><w:r>"
                    "<w:delText>gone</w:delText></w:r></w:del><w:moveTo w:id=\"9\" w:author=\"B\"><w:r>"
                    "<w:t xml:space=\"preserve\"> moved</w:t></w:r></w:moveTo></w:p></w:comment>"));
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  TBytesStream s(pkg.Build());
  reader.LoadFromStream(s);
  TQuarnFootnotesList& notes = *d.Editor.FootnotesList();
  ASSERT_EQ(notes.Count(), 2);
  EXPECT_EQ(notes[0]->FileId(), 1);
  EXPECT_EQ(notes[1]->FileId(), 5);
  EXPECT_EQ(d.Editor.EndnotesList()->Count(), 0);
  EXPECT_EQ(Text(d.Editor.Footnotes()), u"one|five|");
  const TStringList* lines = reader.CommentLines(3);
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->Count(), 4);
  EXPECT_EQ(lines->Strings(0), u"line one");
  EXPECT_EQ(lines->Strings(1), u"line two");
  // The text of smart tags and custom XML is the comment's too.
  EXPECT_EQ(lines->Strings(2), u"in Paris soon");
  // Tracked insertions and moves are what the comment says now; deleted text is not.
  EXPECT_EQ(lines->Strings(3), u"now added Rome moved");
  EXPECT_EQ(reader.CommentLines(4), nullptr);
}

// Producers write notes without a mark: such a note starts at its first paragraph, and a note
// without any paragraph keeps its place and number over an empty one, so the reference in the
// text still has its note and every item of a list points into its note document.
TEST(DocxReadNotes, NotesWithoutMarkOrParagraph) {
  const std::string mark = "<w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>marked</w:t></w:r></w:p>";
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Word("footnotes", "rF", "footnotes.xml",
           WordXml("w:footnotes", "<w:footnote w:id=\"1\">" + Para("plain") + Para("second") +
                                      "</w:footnote><w:footnote w:id=\"2\"/><w:footnote w:id=\"3\">" +
                                      Para("lead") + mark + "</w:footnote>"))
      .Word("endnotes", "rE", "endnotes.xml",
            WordXml("w:endnotes", "<w:endnote w:id=\"1\">" + Para("end") + "</w:endnote>"));
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  TBytesStream s(pkg.Build());
  reader.LoadFromStream(s);
  EXPECT_TRUE(testing_support::SubDocInvariants(&d.Editor));
  TQuarnFootnotesList& notes = *d.Editor.FootnotesList();
  ASSERT_EQ(notes.Count(), 3);
  EXPECT_EQ(notes[0]->FileId(), 1);
  ASSERT_NE(notes[0]->FNotePara(), nullptr);
  EXPECT_EQ(notes[0]->FNotePara()->GetPlainText(), u"plain");
  EXPECT_EQ(notes[1]->FileId(), 2);
  ASSERT_NE(notes[1]->FNotePara(), nullptr);
  EXPECT_EQ(notes[1]->FNotePara()->GetPlainText(), u"");
  EXPECT_EQ(notes[2]->FileId(), 3);
  ASSERT_NE(notes[2]->FNotePara(), nullptr);
  EXPECT_NE(notes[2]->FNotePara()->GetPlainText().find(u"marked"), UString::npos);
  ASSERT_EQ(d.Editor.EndnotesList()->Count(), 1);
  ASSERT_NE((*d.Editor.EndnotesList())[0]->FNotePara(), nullptr);
  EXPECT_EQ((*d.Editor.EndnotesList())[0]->FNotePara()->GetPlainText(), u"end");
}

// --- document-wide values ------------------------------------------------------------------------

TEST(DocxReadDocument, ThemePropertiesTrackingAndMasters) {
  DocxPackage pkg(DocumentXml(Para("x")));
  pkg.Add("word/theme/theme1.xml",
          "<a:theme xmlns:a=\"urn:a\"><a:themeElements><a:fontScheme><a:majorFont><a:latin "
          "typeface=\"Major\"/>"
          "</a:majorFont><a:minorFont><a:latin "
          "typeface=\"Minor\"/></a:minorFont></a:fontScheme></a:themeElements>"
          "</a:theme>",
          "application/vnd.openxmlformats-officedocument.theme+xml")
      .Rel("word/document.xml", "rT", "theme", "theme/theme1.xml")
      .Word("settings", "rS", "settings.xml", WordXml("w:settings", "<w:trackRevisions/>"))
      .Add("docProps/core.xml",
           "<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"urn:dc\" xmlns:dcterms=\"urn:t\">"
           "<dc:title>T\u00edtulo</dc:title><dc:creator>Ann</dc:creator><cp:keywords>k</cp:keywords>"
           "<dcterms:created>2021-03-04T05:06:07Z</dcterms:created><dcterms:modified>yesterday</"
           "dcterms:modified>"
           "</cp:coreProperties>")
      .Rel("", "rCore", "core-properties", "docProps/core.xml")
      .Add("docProps/app.xml",
           "<Properties xmlns=\"urn:app\"><Company>Acme</Company><AppVersion>1.0</AppVersion></Properties>")
      .Rel("", "rApp", "extended-properties", "docProps/app.xml");
  Doc d;
  d.Load(pkg.Build());
  EXPECT_EQ(d.Editor.Styles()->MajorFont(), u"Major");
  EXPECT_EQ(d.Editor.Styles()->MinorFont(), u"Minor");
  EXPECT_TRUE(d.Editor.Revision()->TrackChanges());
  TQuarnDocumentProperties& p = *d.Editor.DocumentProps();
  EXPECT_EQ(p.Title(), u"T\u00edtulo");
  EXPECT_EQ(p.Author(), u"Ann");
  EXPECT_EQ(p.Tags(), u"k");
  EXPECT_EQ(p.Company(), u"Acme");
  EXPECT_EQ(p.AppVersion(), u"1.0");
  // ISO text is read as ISO whatever the locale; text that is no date is no date of 1899.
  EXPECT_DOUBLE_EQ(p.Created(), EncodeDateTime(2021, 3, 4, 5, 6, 7, 0));
  EXPECT_NE(p.LastModified(), 0);
  // Without a styles part no level names a font: text takes the serif fallback, at 10 points.
  EXPECT_EQ(d.Editor.GetMasterCHP()->FontName(), u"Times New Roman");
  EXPECT_DOUBLE_EQ(d.Editor.GetMasterCHP()->Size(), 10);
}

// The page background colours the pages only where the settings display it.
// A file that states no paragraph defaults (no w:pPrDefault, or no styles part at all) means
// single spacing and no space after; stated defaults stand.
TEST(DocxReadDocument, ParagraphDefaultsOnlyFromTheFile) {
  const std::string stated =
      "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" "
      "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>";
  const std::string runsOnly =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>";
  struct Case {
    const char* Name;
    std::string Styles;  // empty: no styles part
    double After, Spacing;
    TQuarnPAPLineSpacingType Type;
  } cases[] = {{"no styles part", "", 0, 1, aplstSingle},
               {"run defaults only", runsOnly, 0, 1, aplstSingle},
               {"stated", stated, 8, 259 / 240.0, aplstMultiple}};
  for (const Case& c : cases) {
    DocxPackage pkg(DocumentXml(Para("Text")));
    if (!c.Styles.empty()) pkg.Word("styles", "rS", "styles.xml", WordXml("w:styles", c.Styles));
    Doc d;
    d.Load(pkg.Build());
    const TQuarnPAP* pap = d.Editor.GetMasterPAP();
    EXPECT_DOUBLE_EQ(pap->SpaceAfter(), c.After) << c.Name;
    EXPECT_NEAR(pap->LineSpacing(), c.Spacing, 1e-9) << c.Name;
    EXPECT_EQ(pap->LineSpacingType(), c.Type) << c.Name;
  }
}

// Widow control and the line grid turned off by a paragraph, its style or the document's
// defaults; a frame a paragraph takes from its style (or the one its style is based on), its
// own frame replacing the style's.
TEST(DocxReadDocument, FlagsAndFramesFromStyles) {
  const std::string frame =
      "<w:framePr w:wrap=\"around\" w:hAnchor=\"margin\" w:xAlign=\"right\" w:y=\"1\" w:w=\"2000\"/>";
  const std::string styles =
      "<w:docDefaults><w:pPrDefault><w:pPr><w:snapToGrid w:val=\"0\"/></w:pPr></w:pPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Boxed\"><w:name w:val=\"Boxed\"/><w:pPr>" +
      frame +
      "<w:widowControl w:val=\"0\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"BoxedToo\"><w:name w:val=\"BoxedToo\"/>"
      "<w:basedOn w:val=\"Boxed\"/></w:style>";
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"Boxed\"/></w:pPr><w:r><w:t>A</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"BoxedToo\"/></w:pPr><w:r><w:t>B</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Boxed\"/><w:framePr w:wrap=\"around\" w:xAlign=\"center\"/></w:pPr>"
      "<w:r><w:t>C</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:widowControl/><w:snapToGrid/></w:pPr><w:r><w:t>D</w:t></w:r></w:p>" +
      Para("E");
  DocxPackage pkg(DocumentXml(body));
  pkg.Word("styles", "rS", "styles.xml", WordXml("w:styles", styles));
  Doc d;
  d.Load(pkg.Build());
  TQuarnLogParas* paras = d.Editor.Paras();
  ASSERT_EQ(paras->Count(), 5);
  auto para = [&](int32_t i) { return paras->Items(i)->AsPara(); };
  EXPECT_FALSE(d.Editor.GetMasterPAP()->SnapToGrid()) << "from the defaults";
  EXPECT_TRUE(d.Editor.GetMasterPAP()->WidowControl());
  const TQuarnStyle* boxed = para(0)->ReadPAPX()->GetStyle();
  ASSERT_NE(boxed, nullptr);
  ASSERT_NE(boxed->StylePAPX(), nullptr);
  EXPECT_FALSE(boxed->StylePAPX()->GetWidowControl());
  EXPECT_TRUE(para(3)->ReadPAPX()->GetWidowControl());
  EXPECT_TRUE(para(3)->ReadPAPX()->GetSnapToGrid());
  for (int32_t i : {0, 1}) {
    ASSERT_NE(para(i)->Frame(), nullptr) << i;
    EXPECT_EQ(para(i)->Frame()->XAlign, stxaRight) << i;
    EXPECT_EQ(para(i)->Frame()->W, 2000) << i;
  }
  ASSERT_NE(para(2)->Frame(), nullptr);
  EXPECT_EQ(para(2)->Frame()->XAlign, stxaCenter);
  EXPECT_EQ(para(2)->Frame()->W, TQuarnParaFrame::NotSet) << "its own frame, whole";
  EXPECT_EQ(para(3)->Frame(), nullptr);
  EXPECT_EQ(para(4)->Frame(), nullptr);
  EXPECT_TRUE(ModelInvariants(paras));
}

TEST(DocxReadDocument, PageBackgroundWhereTheSettingsShowIt) {
  const struct {
    const char* name;
    const char* settings;
    uint32_t colour;
  } cases[] = {
      {"displayed", "<w:displayBackgroundShape/>", 0xFFF2CC},
      {"switched off", "<w:displayBackgroundShape w:val=\"0\"/>", 0xFFFFFF},
      {"not displayed", "<w:trackRevisions/>", 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = DocumentXml(Para("x"));
    xml.replace(xml.find("<w:body>"), 8,
                "<w:background w:color=\"FFF2CC\" w:themeColor=\"accent4\"/><w:body>");
    DocxPackage pkg(xml);
    pkg.Word("settings", "rS", "settings.xml", WordXml("w:settings", c.settings));
    Doc d;
    d.Load(pkg.Build());
    EXPECT_EQ(d.Editor.DOP()->Color(), c.colour);
    EXPECT_EQ(Text(&d.Editor), u"x|") << "the background is no paragraph";
  }
}

// --- the body read block by block ----------------------------------------------------------------

std::string BookmarkStart(int AId, const char* AName) {
  return "<w:bookmarkStart w:id=\"" + std::to_string(AId) + "\" w:name=\"" + AName + "\"/>";
}
std::string BookmarkEnd(int AId) { return "<w:bookmarkEnd w:id=\"" + std::to_string(AId) + "\"/>"; }
std::string Table(int ARows) {
  std::string t = "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>";
  for (int r = 0; r < ARows; ++r)
    t += "<w:tr><w:tc>" + Para("r" + std::to_string(r)) + "</w:tc><w:tc>" + Para("c") + "</w:tc></w:tr>";
  return t + "</w:tbl>";
}
std::string Filler(int ABlocks) {
  std::string b;
  for (int i = 0; i < ABlocks; ++i) b += i % 10 == 9 ? Table(20) : Para("Paragraph " + std::to_string(i));
  return b;
}

TEST(DocxReadBody, TheBodyTreeIsNeverWhole) {
  // Blocks are dropped as they are converted: the main part's memory stays the size of its
  // largest block, whether the body holds 100 blocks or 20 times as many.
  const std::string sect = "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
  auto read = [&](int ABlocks, size_t& AReserved) {
    Doc d;
    TBytesStream s(DocxPackage(DocumentXml(Filler(ABlocks), sect)).Build());
    TQuarnReadDOCX reader(d.Editor);
    reader.LoadFromStream(s);
    AReserved = reader.Manager().DocxDocument()->Arena()->Reserved();
    EXPECT_TRUE(ModelInvariants(d.Editor.Paras()));
    EXPECT_DOUBLE_EQ(d.Editor.SEP()->GetPageWidth(), 612);
    return d.Editor.Paras()->Count();
  };
  size_t small = 0, large = 0;
  EXPECT_EQ(read(100, small), 100);
  EXPECT_EQ(read(2000, large), 2000);
  EXPECT_LE(large, small);
  // The same part read whole takes many times more.
  TDocxDocument whole;
  TBytesStream part(DocumentXml(Filler(2000), sect));
  whole.LoadFromStream(part);
  EXPECT_GT(whole.Arena()->Reserved(), 10 * large);
}

TEST(DocxReadBody, StateBetweenBlocksSurvivesTheDroppedBlocks) {
  // Starts met between blocks wait in the tree for the next paragraph, which may come after
  // many dropped blocks' worth of memory; the body's own properties may stand anywhere in it
  // (then nothing after them is dropped); block-level alternate content is a block too.
  const std::string sect = "<w:sectPr><w:pgSz w:w=\"10000\" w:h=\"14000\"/></w:sectPr>";
  const std::string alternate =
      "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<mc:Choice Requires=\"w\">" +
      Para("chosen") + "</mc:Choice><mc:Fallback>" + Para("fallback") +
      "</mc:Fallback></mc:AlternateContent>";
  struct Case {
    const char* name;
    std::string body, finalSect;
    const char16_t* bookmark;
    int32_t paras;
  };
  // A paragraph of ABefore, a run of text and AAfter.
  auto p = [](const std::string& ABefore, const std::string& AText, const std::string& AAfter = "") {
    return "<w:p>" + ABefore + "<w:r><w:t>" + AText + "</w:t></w:r>" + AAfter + "</w:p>";
  };
  const Case cases[] = {
      {"a start before a table waits for the paragraph after it",
       Filler(30) + BookmarkStart(1, "m") + Table(3) + p("", "end", BookmarkEnd(1)) + Filler(30), sect,
       u"end", 62},
      {"a start between paragraphs waits for the next one",
       Filler(30) + p("", "a") + BookmarkStart(1, "m") + p("", "b", BookmarkEnd(1)) + Filler(30), sect, u"b",
       62},
      {"the body's properties before its last blocks",
       Filler(20) + sect + p(BookmarkStart(1, "m"), "after") + Filler(20) + p("", "last", BookmarkEnd(1)), "",
       nullptr, 42},
      {"alternate content between blocks", Filler(20) + alternate + Filler(20), sect, nullptr, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Doc d;
    d.Load(DocxPackage(DocumentXml(c.body, c.finalSect)).Build());
    EXPECT_TRUE(ModelInvariants(d.Editor.Paras()));
    EXPECT_EQ(d.Editor.Paras()->Count(), c.paras);
    EXPECT_DOUBLE_EQ(d.Editor.SEP()->GetPageWidth(), 500);
    if (c.bookmark) {
      ASSERT_NE(d.Editor.Bookmarks()->Find(u"m"), nullptr);
      EXPECT_EQ(d.Editor.Bookmarks()->Find(u"m")->PlainText(), c.bookmark);
    }
  }
  Doc alt;
  alt.Load(DocxPackage(DocumentXml(alternate, sect)).Build());
  EXPECT_EQ(Text(&alt.Editor), u"chosen|");
}

TEST(DocxReadBody, TheBodysOwnPropertiesStandBeforeItsFirstBlock) {
  // They come last in the part, yet a floating picture of the first paragraph is placed by the
  // text width they give: 300 pt from the left and 100 pt wide, it keeps the text on its right
  // on a page 1,000 pt wide (856 pt of text), on its left on a narrower one.
  const std::string anchor =
      "<w:r><w:drawing><wp:anchor xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "wordprocessingDrawing\" behindDoc=\"0\"><wp:simplePos x=\"0\" y=\"0\"/>"
      "<wp:positionH relativeFrom=\"column\"><wp:posOffset>3810000</wp:posOffset></wp:positionH>"
      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
      "<wp:extent cx=\"1270000\" cy=\"635000\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
      "<wp:docPr id=\"2\" name=\"a\"/><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
      "main\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr "
      "id=\"1\" "
      "name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
      "r:embed=\"rImg\"/><a:stretch><a:fillRect/>"
      "</a:stretch></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></"
      "w:r>";
  for (const int width : {20000, 12240}) {
    SCOPED_TRACE(width);
    const std::string sect = "<w:sectPr><w:pgSz w:w=\"" + std::to_string(width) +
                             "\" w:h=\"24000\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
                             "w:left=\"1440\"/></w:sectPr>";
    DocxPackage pkg(DocumentXml("<w:p>" + anchor + "<w:r><w:t>x</w:t></w:r></w:p>" + Filler(20), sect));
    pkg.Add("word/media/image1.png", docxtest::TinyPng())
        .Rel("word/document.xml", "rImg", "image", "media/image1.png");
    Doc d;
    d.Load(pkg.Build());
    TQuarnGraphicObjList* list = d.Editor.Paras()->GetItems(0)->AsPara()->Graphics();
    ASSERT_TRUE(list && list->Count() == 1);
    EXPECT_EQ(list->Items(0)->Wrap(), width == 20000 ? agow_ParaLeft : agow_ParaRight);
  }
}

// --- failures ------------------------------------------------------------------------------------

TEST(DocxReadFailures, UpdateEndsAndModelHoldsOnEveryPath) {
  // A header reference naming a footer part is left out and the rest is read; a broken package
  // fails before the conversion and leaves the document as it was.
  std::string sect = "<w:sectPr>" + HdrRef("default", "rF") + "</w:sectPr>";
  DocxPackage wrongRef(DocumentXml(Para("x"), sect));
  wrongRef.Word("footer", "rF", "footer1.xml", WordXml("w:ftr", Para("f")));
  const std::string wrongRefBytes = wrongRef.Build(), broken = "not a package";
  for (const std::string* b : {&wrongRefBytes, &broken}) {
    const std::string& bytes = *b;
    Doc d;
    d.Editor.Paras()->_Add()->Runs()->Add();  // the editor's one empty paragraph
    d.Editor.SetDirty(false);
    if (&bytes == &wrongRefBytes) {
      EXPECT_NO_THROW(d.Load(bytes));
      const TQuarnLogParas* paras = d.Editor.Paras();
      EXPECT_EQ(paras->GetItems(paras->Count() - 1)->AsPara()->GetPlainText(), u"x");
    } else {
      EXPECT_THROW(d.Load(bytes), Exception);
      EXPECT_FALSE(d.Editor.Dirty());
    }
    EXPECT_FALSE(d.Editor.Paras()->Updating());
    EXPECT_TRUE(ModelInvariants(d.Editor.Paras()));
  }
}

TEST(DocxReadFailures, DanglingReferencesAreSkippedWithWarnings) {
  std::string sect =
      "<w:sectPr>" + HdrRef("default", "rNone") + HdrRef("default", "rGone", false) + "</w:sectPr>";
  DocxPackage pkg(
      DocumentXml("<w:p><w:pPr><w:pStyle w:val=\"Nope\"/><w:numPr><w:numId w:val=\"9\"/></w:numPr></w:pPr>"
                  "<w:r><w:t>x</w:t></w:r></w:p>",
                  sect));
  pkg.Rel("word/document.xml", "rGone", "footer", "gone.xml");
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  TBytesStream s(pkg.Build());
  reader.LoadFromStream(s);
  EXPECT_EQ(d.Editor.Headers()->Default_(), nullptr);
  EXPECT_EQ(d.Editor.Footers()->Default_(), nullptr);
  EXPECT_GE(reader.Warnings().Count(), 2);
  EXPECT_EQ(Text(&d.Editor), u"x|");
}

// Sets the stored CRC of the entry AName wrong in both its local header and the central directory,
// as a damaged copy of a file would have it.
std::string WithBadCrc(std::string AZip, const std::string& AName) {
  auto patch = [&](const std::string& ASig, size_t ACrcAt, size_t ANameAt) {
    for (size_t at = AZip.find(ASig); at != std::string::npos; at = AZip.find(ASig, at + 4))
      if (AZip.compare(at + ANameAt, AName.size(), AName) == 0) AZip[at + ACrcAt] ^= 0x5A;
  };
  patch(std::string("PK\x03\x04", 4), 14, 30);
  patch(std::string("PK\x01\x02", 4), 16, 46);
  return AZip;
}

// An optional part that cannot be read (the theme, settings, styles, numbering or the document
// properties with a CRC error) is left out with a warning; the body and every intact part load.
TEST(DocxReadFailures, ADamagedOptionalPartIsLeftOutWithAWarning) {
  for (const char* damaged : {"word/theme/theme1.xml", "word/styles.xml", "word/settings.xml"}) {
    DocxPackage pkg(DocumentXml(Para("Body text survives")));
    pkg.Add("word/theme/theme1.xml",
            "<a:theme xmlns:a=\"urn:a\"><a:themeElements><a:fontScheme><a:majorFont><a:latin "
            "typeface=\"Major\"/></a:majorFont><a:minorFont><a:latin typeface=\"Minor\"/></a:minorFont>"
            "</a:fontScheme></a:themeElements></a:theme>",
            "application/vnd.openxmlformats-officedocument.theme+xml")
        .Rel("word/document.xml", "rT", "theme", "theme/theme1.xml")
        .Word("styles", "rSt", "styles.xml",
              WordXml("w:styles",
                      "<w:style w:type=\"paragraph\" w:styleId=\"Big\"><w:name w:val=\"Big\"/></w:style>"))
        .Word("settings", "rS", "settings.xml", WordXml("w:settings", "<w:trackRevisions/>"));
    Doc d;
    TQuarnReadDOCX reader(d.Editor);
    TBytesStream s(WithBadCrc(pkg.Build(), damaged));
    ASSERT_NO_THROW(reader.LoadFromStream(s)) << damaged;
    EXPECT_EQ(Text(&d.Editor), u"Body text survives|") << damaged;
    ASSERT_GE(reader.Warnings().Count(), 1) << damaged;
    const std::string damagedName(damaged);
    // The intact parts are there, the damaged one is not.
    EXPECT_EQ(d.Editor.Styles()->MajorFont() == u"Major", damagedName.find("theme") == std::string::npos);
    EXPECT_EQ(d.Editor.Revision()->TrackChanges(), damagedName.find("settings") == std::string::npos);
  }
}

// --- whole loads of files from independent producers ----------------------------------------------

// Our default header or footer for these fixtures, whose first section holds most of the body:
// the last break's reference of the kind, else the final section's.
std::string ExpectedHeaderText(const std::vector<std::vector<std::string>>& ASections, size_t AColumn) {
  std::string text;
  for (size_t i = 0; i + 1 < ASections.size(); ++i)
    if (ASections[i].size() > AColumn && !ASections[i][AColumn].empty()) text = ASections[i][AColumn];
  if (text.empty() && !ASections.empty() && ASections.back().size() > AColumn)
    text = ASections.back()[AColumn];
  return text;
}

std::string StoryText(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return std::string();
  TStringList lines;
  ADoc->Paras()->GetStrings(lines);
  std::string s;
  for (const UString& l : lines) s += (s.empty() ? "" : "\\n") + Utf16ToUtf8(l);
  return s;
}

double Num(const std::string& AText) { return std::stod(AText); }

TEST(DocxReadFixtures, WholeLoadAgreesWithIndependentReaders) {
  const char* kFixtures[] = {"lo_lists_columns_landscape_tabs", "lo_notes_comments_bookmarks_fields_tracking",
                             "pandoc_headings_lists_notes_links_table", "pydocx_sections_headers_table",
                             "pydocx_styles_runs_hyperlink"};
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    Doc d;
    TQuarnReadDOCX reader(d.Editor);
    reader.LoadFromFile(Utf8ToUtf16(::TestDataPath(std::string("docx/") + name + ".docx")));
    TQuarnLogDocEditor& doc = d.Editor;
    EXPECT_TRUE(ModelInvariants(doc.Paras()));
    // The sections in document order: the breaks, then the document's own.
    std::vector<TQuarnSEP*> seps;
    int32_t tables = 0;
    for (int32_t i = 0; i < doc.Paras()->Count(); ++i) {
      TQuarnLogParaItem* it = doc.Paras()->Items(i);
      if (it->Type_() != alptPara) {
        ++tables;
        continue;
      }
      if (it->AsPara()->SEP()) seps.push_back(it->AsPara()->SEP());
    }
    seps.push_back(doc.SEP());
    std::vector<std::vector<std::string>> sections;
    std::map<std::string, std::string> core;
    std::set<int32_t> usedAbstracts;
    const auto rows = ::ReadTsvRows(std::string("docx/") + name + ".expected.tsv");
    for (const auto& r : rows)
      if (r[0] == "num") usedAbstracts.insert(std::stoi(r[2]));
    for (const auto& r : rows) {
      const std::string& kind = r[0];
      auto col = [&r](size_t i) { return i < r.size() ? r[i] : std::string(); };
      if (kind == "section") {
        SCOPED_TRACE("section " + r[1]);
        sections.push_back(std::vector<std::string>(r.begin() + 2, r.end()));
        size_t i = static_cast<size_t>(std::stoi(r[1]));
        ASSERT_LT(i, seps.size());
        TQuarnSEP* sep = seps[i];
        const double values[] = {sep->PageWidth(), sep->PageHeight(), sep->MargLeft(),
                                 sep->MargRight(), sep->MargTop(),    sep->MargBottom()};
        for (size_t k = 0; k < 6; ++k) {
          if (!col(3 + k).empty()) {
            EXPECT_NEAR(values[k], Num(col(3 + k)), 0.01) << "column " << 3 + k;
          }
        }
        if (!col(3).empty()) {
          EXPECT_EQ(sep->Landscape(), col(2) == "landscape");
        }
      } else if (kind == "setting" && col(1) == "defaultTabStop") {
        EXPECT_DOUBLE_EQ(doc.DOP()->TabWidth(), Num(col(2)) / 20);
      } else if (kind == "setting" && col(1) == "trackRevisions") {
        EXPECT_EQ(doc.Revision()->TrackChanges(), col(2) == "1");
      } else if (kind == "setting" && col(1) == "documentProtection") {
        EXPECT_EQ(doc.DOP()->Protection()->Editing(), col(2) == "forms" ? adpeForms : adpeReadOnly);
      } else if (kind == "core") {
        core[col(1)] = col(2);
      } else if (kind == "numbering" && usedAbstracts.count(std::stoi(col(1)))) {
        SCOPED_TRACE("list " + col(1) + " level " + col(2));
        TQuarnNumbering* level = doc.Numberings()->Find(std::stoi(col(1)), std::stoi(col(2)));
        ASSERT_NE(level, nullptr);
        const std::string& format = col(3);
        if (format == "bullet") {
          EXPECT_EQ(level->Style(), anstBullet);
        } else if (format == "lowerLetter") {
          EXPECT_EQ(level->Style(), anstLowerLetter);
        } else if (format == "decimal") {
          EXPECT_EQ(level->Style(), anstDecimal);
          EXPECT_EQ(level->StyleEx(), anstxNone);
        } else if (format == "none") {
          EXPECT_EQ(level->StyleEx(), anstxNone);
        }
        if (format != "bullet" && format != "none") {
          EXPECT_EQ(Utf16ToUtf8(level->Text()), col(4));
        }
        if (!col(5).empty()) {
          EXPECT_EQ(level->StartVal(), std::stoi(col(5)));
        }
      } else if (kind == "count") {
        const std::string& what = col(1);
        const int32_t n = std::stoi(col(2));
        if (what == "sections") {
          EXPECT_EQ(static_cast<int32_t>(seps.size()), n);
        }
        if (what == "footnotes") {
          EXPECT_EQ(doc.FootnotesList()->Count(), n);
        }
        if (what == "endnotes") {
          EXPECT_EQ(doc.EndnotesList()->Count(), n);
        }
        if (what == "tables") {
          EXPECT_EQ(tables, n);
        }
      }
    }
    EXPECT_EQ(StoryText(doc.Headers()->Default_()), ExpectedHeaderText(sections, 7));
    EXPECT_EQ(StoryText(doc.Footers()->Default_()), ExpectedHeaderText(sections, 8));
    TQuarnDocumentProperties& props = *doc.DocumentProps();
    if (core.count("title")) {
      EXPECT_EQ(Utf16ToUtf8(props.Title()), core["title"]);
    }
    if (core.count("author")) {
      EXPECT_EQ(Utf16ToUtf8(props.Author()), core["author"]);
    }
    for (auto [key, value] : {std::pair{"created", props.Created()}, {"modified", props.LastModified()}}) {
      if (!core.count(key)) continue;
      TDateTime expected = 0;
      ASSERT_TRUE(ReadWordDateTime(Utf8ToUtf16(core[key]), expected));
      EXPECT_NEAR(value, expected, 1e-6) << key;
    }
  }
}

// --- registration --------------------------------------------------------------------------------

// --- what other producers write (tests/data/docx_read, made by make_xml_reading_fixtures.py) ----

struct FixtureDoc : Doc {
  explicit FixtureDoc(const char* AName) {
    TQuarnReadDOCX reader(Editor);
    reader.LoadFromFile(Utf8ToUtf16(::TestDataPath(std::string("docx_read/") + AName + ".docx")));
    EXPECT_TRUE(ModelInvariants(Editor.Paras()));
  }
};

// The story as text: each paragraph's text, each table as its cells' stories in brackets.
UString Story(TQuarnLogParas* AParas) {
  UString s;
  for (TQuarnLogParaItem* it : *AParas) {
    if (it->Type_() == alptPara) {
      s += it->AsPara()->GetPlainText() + u"|";
      continue;
    }
    s += u"[";
    for (TQuarnTableRow* r : *it->AsTable()->Rows())
      for (TQuarnTableCell* c : *r) s += u"(" + Story(c->Paras()) + u")";
    s += u"]|";
  }
  return s;
}

// The reader warned AWarnings times of a chunk it skipped, and the document saved and read again
// tells the same story.
void ExpectChunkWarningsAndSavedStory(TQuarnReadDOCX& AReader, Doc& ADoc, int32_t AWarnings,
                                      const UString& AStory) {
  int32_t chunkWarnings = 0;
  for (const UString& w : AReader.Warnings())
    if (w.find(u"altChunk") != UString::npos) ++chunkWarnings;
  EXPECT_EQ(chunkWarnings, AWarnings) << Utf16ToUtf8(AReader.Warnings().Text());
  TBytesStream saved;
  TQuarnWriteDOCX(ADoc.Editor).SaveToStream(saved);
  const std::string bytes(saved.Bytes().begin(), saved.Bytes().end());
  Doc again;
  again.Load(bytes);
  EXPECT_EQ(Story(again.Editor.Paras()), AStory);
}

// Imported content (w:altChunk) stands where its chunk stands: a MIME HTML page (with its table,
// list and picture) in the body, a plain HTML page in a cell, plain text; a chunk whose part is
// missing and one without a relationship are skipped with a warning each. A save writes what was
// imported as the document's own paragraphs, and they read back the same.
TEST(DocxReadOtherProducers, ImportedChunksStandWhereTheyStand) {
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  reader.LoadFromFile(Utf8ToUtf16(::TestDataPath("docx_read/xml_alt_chunks.docx")));
  EXPECT_TRUE(ModelInvariants(d.Editor.Paras()));
  const UString story = Story(d.Editor.Paras());
  // The picture's paragraph has no text of its own.
  EXPECT_EQ(story,
            u"Before|Chunk heading|Caf\u00e9 text joined||[(North|)(South|)]|First item|Second item|Between|"
            u"[(Cell own|Cell html text|Second cell para|Cell end|)(Other cell|)]|Text one|Text two|After|");
  int32_t listed = 0;
  for (TQuarnLogParaItem* it : *d.Editor.Paras())
    if (it->Type_() == alptPara && it->AsPara()->PAPX() && it->AsPara()->PAPX()->GetNumbering()) ++listed;
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(d.Editor.Pictures()->Count(), 1);
  ExpectChunkWarningsAndSavedStory(reader, d, 2, story);
}

// Word documents imported whole (w:altChunk of a nested package, and of a bare main document
// part with its own styles and picture) stand where their chunks stand, in the outer document's
// one section: "heading 1" keeps the outer document's style, the nested-only styles come along
// by name, direct formatting and pictures too. A broken package and a chunk naming the main part
// itself are skipped with a warning each. A save keeps the imported content.
TEST(DocxReadOtherProducers, NestedWordDocumentsStandWhereTheirChunksStand) {
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  reader.LoadFromFile(Utf8ToUtf16(::TestDataPath("docx_read/xml_docx_chunks.docx")));
  EXPECT_TRUE(ModelInvariants(d.Editor.Paras()));
  const UString story = Story(d.Editor.Paras());
  EXPECT_EQ(story,
            u"Before|Nested heading|Accent para|Bold words plain|Listed item|[(Cell A|)(Cell B|)]||Nested "
            u"section end|"
            u"Nested last|Between|Quoted text||After|");
  auto para = [&](UStringView AText) -> TQuarnLogPara* {
    for (TQuarnLogParaItem* it : *d.Editor.Paras())
      if (it->Type_() == alptPara && it->AsPara()->GetPlainText() == AText) return it->AsPara();
    return nullptr;
  };
  auto styleName = [&](UStringView AText) -> UString {
    TQuarnLogPara* p = para(AText);
    TQuarnParaStyle* st = p && p->OwnPAPX() ? p->OwnPAPX()->Style() : nullptr;
    return st ? st->Name() : UString(u"none");
  };
  TQuarnStyles* styles = d.Editor.Styles();
  TQuarnStyle* heading = styles->FindByName(u"heading 1", astPara);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(para(u"Nested heading")->OwnPAPX()->Style(), heading);
  EXPECT_EQ(heading->StyleCHPX()->GetColor(), 0xFF0000u);
  int32_t headings = 0;
  for (int32_t i = 0; i < styles->Count(); ++i)
    if (styles->GetStyle(i)->Name() == u"heading 1") ++headings;
  EXPECT_EQ(headings, 1);
  EXPECT_EQ(styleName(u"Accent para"), u"Accent");
  EXPECT_EQ(styleName(u"Quoted text"), u"Quote");
  ASSERT_NE(styles->FindByName(u"Quote", astPara), nullptr);
  EXPECT_TRUE(styles->FindByName(u"Quote", astPara)->StyleCHPX()->GetItalic());
  EXPECT_EQ(styles->FindByName(u"Accent", astPara)->StyleCHPX()->GetColor(), 0x00FF00u);
  TQuarnLogPara* bold = para(u"Bold words plain");
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->Runs()->Items(0)->GetValidCHPX()->GetBold());
  EXPECT_FALSE(bold->Runs()->Items(bold->Runs()->Count() - 1)->GetValidCHPX()->GetBold());
  // The list comes along into this document's numbering store.
  const TQuarnPAPX* listed = para(u"Listed item")->OwnPAPX();
  ASSERT_NE(listed, nullptr);
  ASSERT_NE(listed->GetNumbering(), nullptr);
  EXPECT_EQ(listed->GetNumbering()->Owner(), d.Editor.Numberings());
  // The nested document's notes stay behind, and so does the mark of its note.
  TQuarnLogPara* last = para(u"Nested last");
  ASSERT_NE(last, nullptr);
  for (int32_t i = 0; i < last->Runs()->Count(); ++i) {
    const TQuarnCharRunType type = last->Runs()->Items(i)->Type_();
    EXPECT_TRUE(type != acrtFootnote && type != acrtFootnoteRef) << i;
  }
  // One section, the outer document's portrait page: the nested section break is not taken.
  for (TQuarnLogParaItem* it : *d.Editor.Paras())
    if (it->Type_() == alptPara) {
      EXPECT_EQ(it->AsPara()->SEP(), nullptr) << Utf16ToUtf8(it->AsPara()->GetPlainText());
    }
  EXPECT_LT(d.Editor.SEP()->GetPageWidth(), d.Editor.SEP()->GetPageHeight());
  EXPECT_EQ(d.Editor.Pictures()->Count(), 2);
  ExpectChunkWarningsAndSavedStory(reader, d, 2, story);
}

// Chunks nested in chunks are read down to a fixed depth; deeper ones are skipped with a warning.
TEST(DocxReadOtherProducers, NestedDocumentChunksStopAtAFixedDepth) {
  Doc d;
  TQuarnReadDOCX reader(d.Editor);
  reader.LoadFromFile(Utf8ToUtf16(::TestDataPath("docx_read/xml_docx_chunk_depth.docx")));
  EXPECT_EQ(Story(d.Editor.Paras()),
            u"Level 0|Level 1|Level 2|Level 3|Level 4|Level 5|Level 6|Level 7|Level 8|");
  int32_t deep = 0;
  for (const UString& w : reader.Warnings())
    if (w.find(u"deep") != UString::npos) ++deep;
  EXPECT_EQ(deep, 1) << Utf16ToUtf8(reader.Warnings().Text());
}

// Each document nested in the fixture names the next one's package as a chunk eight times: read
// whole, the deepest would be read eight to the eighth times, a hang and a document of millions of
// paragraphs from a file of 10 KB. The chunks of one load, at every depth, are read while the
// load's bounds on chunks and paragraphs hold; the rest are skipped with one warning, and the
// nested readers keep to the bounds the outer load was given.
TEST(DocxReadOtherProducers, ChunksNamedOverAndOverAreReadWithinTheLoadsBounds) {
  struct Case {
    int32_t MaxChunks;
    int64_t MaxParagraphs;
    int32_t AtLeast, AtMost;  // paragraphs of the document
  };
  const TDocxReadLimits defaults;
  // Chunks: each brings one paragraph. Paragraphs: a nested document's own paragraph is charged
  // once its chunks are read, so up to one per level of nesting more comes in.
  for (const Case& c : {Case{40, defaults.MaxParagraphs, 41, 41}, Case{defaults.MaxChunks, 30, 31, 31 + 8}}) {
    Doc d;
    TQuarnReadDOCX reader(d.Editor);
    TDocxReadLimits limits;
    limits.MaxChunks = c.MaxChunks;
    limits.MaxParagraphs = c.MaxParagraphs;
    reader.Manager().SetLimits(limits);
    reader.LoadFromFile(Utf8ToUtf16(::TestDataPath("docx_read/xml_docx_chunk_fanout.docx")));
    const UString story = Story(d.Editor.Paras());
    EXPECT_EQ(
        story.rfind(u"Level 0|Level 1|Level 2|Level 3|Level 4|Level 5|Level 6|Level 7|Level 8|Level 8|", 0),
        0u);
    EXPECT_GE(d.Editor.Paras()->Count(), c.AtLeast) << c.MaxChunks;
    EXPECT_LE(d.Editor.Paras()->Count(), c.AtMost) << c.MaxChunks;
    int32_t skipped = 0;
    for (const UString& w : reader.Warnings())
      if (w.find(u"chunks after it are skipped") != UString::npos) ++skipped;
    EXPECT_EQ(skipped, 1) << Utf16ToUtf8(reader.Warnings().Text());
  }
}

TEST(DocxReadOtherProducers, MacroButtonsWithoutResultShowTheirText) {
  FixtureDoc d("xml_macro_button");
  EXPECT_EQ(Text(&d.Editor), u"Dear CUSTOMER|[Text]|[Sign here]|");
}

TEST(DocxReadOtherProducers, DrawingsTakeTheThemesSchemeColours) {
  FixtureDoc d("pydocx_theme_scheme_colours");
  const TQuarnGraphicObj* shape = nullptr;
  for (int32_t i = 0; i < d.Editor.Paras()->Count() && !shape; ++i)
    if (TQuarnLogParaItem* it = d.Editor.Paras()->Items(i);
        it->Type_() == alptPara && it->AsPara()->Graphics())
      shape = it->AsPara()->Graphics()->GetItems(0);
  auto* box = dynamic_cast<const TQuarnGraphicRotate*>(shape);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->FillColor(), 0x5B9BD5u);
  EXPECT_EQ(box->StrokeColor(), 0x44546Au);
}

// A table's own shading lies under its cells: each cell shows its own shading (one of no colour
// too), else a conditional format's, else the table's (its properties' over its style's); a theme fill
// resolves. A save writes what each cell shows, which reads back the same.
TEST(DocxReadOtherProducers, TableShadingFillsTheCellsWithoutAFillOfTheirOwn) {
  const struct {
    const char* name;
    uint32_t fills[4];  // row by row
  } cases[] = {
      {"Direct", {0xFFFF00, 0x00FF00, 0xFFFF00, 0xFF000000}},
      {"Styled", {0xFF0000, 0xFF0000, 0xDDEEFF, 0xDDEEFF}},
      {"Both", {0xFF0000, 0xFF0000, 0xABCDEF, 0xABCDEF}},
      {"Themed", {0xED7D31, 0xED7D31, 0xED7D31, 0xED7D31}},
  };
  auto check = [&](TQuarnLogDocEditor& ADoc) {
    TQuarnLogParas* paras = ADoc.Paras();
    ASSERT_EQ(paras->Count(), 9);
    for (int32_t t = 0; t < 4; ++t) {
      SCOPED_TRACE(cases[t].name);
      EXPECT_EQ(paras->Items(2 * t)->AsPara()->GetText(), Utf8ToUtf16(cases[t].name));
      ASSERT_EQ(paras->Items(2 * t + 1)->Type_(), alptTable);
      TQuarnTable* table = paras->Items(2 * t + 1)->AsTable();
      for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(table->Rows()->Items(i / 2)->Items(i % 2)->ShownFillColor(), cases[t].fills[i])
            << "cell " << i;
    }
  };
  FixtureDoc d("xml_table_shading");
  check(d.Editor);
  TBytesStream saved;
  TQuarnWriteDOCX(d.Editor).SaveToStream(saved);
  Doc again;
  again.Load(std::string(saved.Bytes().begin(), saved.Bytes().end()));
  SCOPED_TRACE("saved");
  check(again.Editor);
}

// Drawings' scheme colours name the theme's slots through the settings' colour mapping, as run
// colours do: with text light on dark, bg1 is the dark colour and tx1, tx2 the light ones.
TEST(DocxReadOtherProducers, DrawingSchemeColoursFollowTheColourMapping) {
  FixtureDoc d("xml_scheme_mapping");
  TQuarnLogPara* para = d.Editor.Paras()->Items(0)->AsPara();
  ASSERT_NE(para->Graphics(), nullptr);
  ASSERT_EQ(para->Graphics()->Count(), 2);
  const uint32_t expected[2][2] = {{0x101010, 0xF0F0F0}, {0xF0F0F0, 0xE0E0C0}};  // fill, line
  for (int32_t i = 0; i < 2; ++i) {
    auto* box = dynamic_cast<const TQuarnGraphicRotate*>(para->Graphics()->GetItems(i));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FillColor(), expected[i][0]) << i;
    EXPECT_EQ(box->StrokeColor(), expected[i][1]) << i;
  }
}

// A cross-reference saved without a result shows its bookmark's text also where the bookmark is
// read after it: later in the body, in the body for a note, around a text box.
TEST(DocxReadOtherProducers, CrossReferencesFindBookmarksReadAfterThem) {
  FixtureDoc d("xml_late_refs");
  EXPECT_EQ(Text(&d.Editor).substr(0, 17), u"Early later text|");
  EXPECT_EQ(Text(d.Editor.Footnotes()), u"Note body target|");
  EXPECT_EQ(Text(d.Editor.Headers()->Default_()), u"Head body target|");
  ASSERT_EQ(d.Editor.TextBoxes()->Count(), 1);
  EXPECT_EQ(Text(d.Editor.TextBoxes()->GetItems(0)), u"Box later text|");
}

// A paragraph naming no style is of the default paragraph style, and so an item of that style's
// list, as one naming it is; its own w:numId 0 ends that, as does a style outside the chain.
TEST(DocxReadOtherProducers, ParagraphsOfTheDefaultStyleAreItemsOfItsList) {
  FixtureDoc d("xml_default_style_list");
  TQuarnLogParas* paras = d.Editor.Paras();
  ASSERT_EQ(paras->Count(), 5);
  const TQuarnNumbering* list = nullptr;
  const struct {
    const char16_t* Text;
    bool Listed;
  } cases[] = {{u"Bare", true}, {u"Centred", true}, {u"Named", true}, {u"Ended", false}, {u"Apart", false}};
  for (int32_t i = 0; i < 5; ++i) {
    TQuarnLogPara* para = paras->Items(i)->AsPara();
    SCOPED_TRACE(Utf16ToUtf8(cases[i].Text));
    EXPECT_EQ(para->GetText(), cases[i].Text);
    const TQuarnNumbering* level = para->ReadPAPX()->GetNumbering();
    EXPECT_EQ(level != nullptr, cases[i].Listed);
    if (!cases[i].Listed || !level) continue;
    if (!list) list = level;
    EXPECT_EQ(level, list) << "one list for all of them";
  }
}

// Positional tabs keep their alignment, base and leader through a save, written back as such.
TEST(DocxReadOtherProducers, PositionalTabsKeepTheirPlaceThroughASave) {
  auto check = [](TQuarnLogDocEditor& ADoc) {
    // "Bodyl<centre>Bodyc<right>Bodyr" to the margins, "Indl<centre>Indc<right>Indr" to the
    // indents, "Dotsl<right, dotted> Dotsr".
    const struct {
      int32_t Para, Run;
      TQuarnTabStopAlignment Alignment;
      TQuarnTabStopLeader Leader;
      bool Indent;
    } cases[] = {{0, 1, atsaCenter, atslNone, false},
                 {0, 3, atsaRight, atslNone, false},
                 {2, 3, atsaRight, atslNone, true},
                 {3, 1, atsaRight, atslDot, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Para * 10 + c.Run);
      TQuarnLogPara* para = ADoc.Paras()->Items(c.Para)->AsPara();
      ASSERT_LT(c.Run, para->Runs()->Count());
      ASSERT_EQ(para->GetItems(c.Run)->Type_(), acrtTab);
      auto* tab = static_cast<const TQuarnCharRunTab*>(para->GetItems(c.Run));
      ASSERT_NE(tab->PositionalStop(), nullptr);
      EXPECT_EQ(tab->PositionalStop()->Alignment(), c.Alignment);
      EXPECT_EQ(tab->PositionalStop()->Leader(), c.Leader);
      EXPECT_EQ(tab->RelativeToIndent(), c.Indent);
    }
  };
  Doc d;
  TQuarnReadDOCX(d.Editor).LoadFromFile(Utf8ToUtf16(::TestDataPath("docx_pdf/xml_positional_tabs.docx")));
  check(d.Editor);
  TBytesStream saved;
  TQuarnWriteDOCX(d.Editor).SaveToStream(saved);
  Doc again;
  again.Load(std::string(saved.Bytes().begin(), saved.Bytes().end()));
  SCOPED_TRACE("saved");
  check(again.Editor);
}

TEST(DocxReadOtherProducers, PatternShadingShowsItsMixedColour) {
  FixtureDoc d("xml_pattern_shading");
  TQuarnLogParas* paras = d.Editor.Paras();
  ASSERT_EQ(paras->Count(), 4);
  auto para = [&](int32_t i) { return paras->Items(i)->AsPara(); };
  ASSERT_NE(para(0)->PAPX(), nullptr);
  EXPECT_EQ(para(0)->PAPX()->GetColor(), 0xF2F2F2u);
  const TQuarnStyle* boxed = para(1)->PAPX() ? para(1)->PAPX()->GetStyle() : nullptr;
  ASSERT_NE(boxed, nullptr);
  ASSERT_NE(boxed->StylePAPX(), nullptr);
  EXPECT_EQ(boxed->StylePAPX()->GetColor(), 0xBFBFBFu);
  const TQuarnCharRun* navy = para(2)->GetItems(0);
  ASSERT_NE(navy->CHPX(), nullptr);
  EXPECT_EQ(navy->CHPX()->GetFillColor(), 0x000080u);
  EXPECT_EQ(para(3)->PAPX()->GetColor(), 0xFFFF00u);
}

// Text struck through twice (tests/data/docx_read/make_xml_reading_fixtures.py) shows struck, as
// the run's own mark and through its character style; turned off it leaves the text plain, and it
// does not undo a single strike given beside it.
TEST(DocxReadOtherProducers, DoubleStrikeShowsStruck) {
  FixtureDoc d("xml_double_strike");
  TQuarnLogParas* paras = d.Editor.Paras();
  ASSERT_EQ(paras->Count(), 5);
  const std::pair<const char16_t*, bool> shown[] = {
      {u"Twice", true}, {u"Styled", true}, {u"Undone", false}, {u"SingleKept", true}, {u"Plain", false}};
  for (int32_t i = 0; i < 5; ++i) {
    TQuarnLogPara* para = paras->Items(i)->AsPara();
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(para->GetText(), shown[i].first);
    TQuarnFontDataDoc font;
    font.Apply(d.Editor.Styles()->MasterCHP());
    para->GetItems(0)->SetupFontData(&font, para->PAPX());
    EXPECT_EQ(font.StrikeOut(), shown[i].second) << i;
  }
}

// A document saved in the Strict conformance class (tests/data/docx_pdf/make_xml_strict_package.py):
// its relationship types and namespaces live under another root, and its measures are given with
// units. Every part is found and read, the measures land in points, and saving it writes the
// transitional names, which read back the same.
struct DocxStrictPackage : testing_support::PaginatedDoc {
  void Check(TQuarnLogDocEditor& ADoc) {
    TQuarnLogParas* paras = ADoc.Paras();
    ASSERT_EQ(paras->Count(), 8);
    auto para = [&](int32_t i) { return paras->Items(i)->AsPara(); };
    EXPECT_EQ(para(0)->GetText(), u"Strict Heading");
    EXPECT_EQ(para(1)->NumbText() + para(1)->GetText(), u"1.Alpha");
    EXPECT_EQ(para(2)->NumbText() + para(2)->GetText(), u"2.Beta");
    EXPECT_EQ(paras->Items(3)->Type_(), alptTable);
    EXPECT_EQ(para(4)->GetText().substr(0, 8), u"Picture:");
    EXPECT_EQ(ADoc.Pictures()->Count(), 1);
    // w:ind w:left="2in"; the heading's style says w:sz="16pt"; runs say "36pt" and "8pt".
    EXPECT_DOUBLE_EQ(para(5)->PAPX()->GetIndentLeft(), 144);
    const TQuarnParaStyle* heading = para(0)->PAPX() ? para(0)->PAPX()->GetStyle() : nullptr;
    ASSERT_TRUE(heading && heading->StyleCHPX() && heading->StylePAPX());
    EXPECT_DOUBLE_EQ(heading->StyleCHPX()->GetSize(), 16);
    EXPECT_DOUBLE_EQ(heading->StylePAPX()->GetSpaceAfter(), 6);
    EXPECT_DOUBLE_EQ(para(6)->GetItems(0)->CHPX()->GetSize(), 36);
    EXPECT_DOUBLE_EQ(para(6)->GetItems(1)->CHPX()->GetSize(), 8);
    // The list level's "0.5in" and "0.25in".
    ASSERT_EQ(ADoc.Numberings()->Count(), 1);
    const TQuarnPAPX* level = (*ADoc.Numberings()->begin())->Items(0)->PAPX();
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(level->GetIndentLeft(), 36);
    EXPECT_DOUBLE_EQ(level->GetIndentHanging(), 18);
    // The page: "8.5in" x "11in", margins "1in", header "0.5in".
    TQuarnSEP* sep = ADoc.SEP();
    EXPECT_DOUBLE_EQ(sep->PageWidth(), 612);
    EXPECT_DOUBLE_EQ(sep->PageHeight(), 792);
    EXPECT_DOUBLE_EQ(sep->MargLeft(), 72);
    EXPECT_DOUBLE_EQ(sep->MargTop(), 72);
    EXPECT_DOUBLE_EQ(sep->MargHeader(), 36);
    ASSERT_NE(ADoc.Headers()->Default_(), nullptr);
    EXPECT_EQ(ADoc.Headers()->Default_()->Paras()->Items(0)->AsPara()->GetText().substr(0, 5), u"Page ");
    ASSERT_EQ(ADoc.FootnotesList()->Count(), 1);
    EXPECT_NE(Text(ADoc.Footnotes()).find(u"Footnote text"), UString::npos);
    EXPECT_EQ(ADoc.DocumentProps()->Title(), u"Strict Title");
    EXPECT_EQ(ADoc.DocumentProps()->Author(), u"Strict Author");
    EXPECT_EQ(ADoc.DocumentProps()->Company(), u"Strict Company");
  }
};

// Measures with units, in a transitional file too: each lands in points; a plain number reads as
// before, and text that is neither stays what a bad number always was (0, a size of 0 the
// smallest size).
TEST(DocxReadMeasures, UnitsLandInPointsAndBadTextStaysNothing) {
  struct Case {
    const char* PPr;
    const char* RPr;
    double Left, FirstLine, Before, Size;
  } cases[] = {
      {"<w:ind w:left=\"2in\"/>", "", 144, 0, 0, 10},
      {"<w:ind w:left=\"-0.5in\" w:firstLine=\"1cm\"/>", "", -36, 1440 / 2.54 / 20, 0, 10},
      {"<w:ind w:left=\"720\"/><w:spacing w:before=\"3pc\"/>", "", 36, 0, 36, 10},
      {"<w:ind w:left=\"2px\"/><w:spacing w:before=\"12 mm\"/>", "<w:sz w:val=\"big\"/>", 0, 0, 0, 1},
      {"", "<w:sz w:val=\"10.5pt\"/>", 0, 0, 0, 10.5},
      {"", "<w:sz w:val=\"0.25in\"/>", 0, 0, 0, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.PPr) + c.RPr);
    Doc d;
    d.Load(DocxPackage(DocumentXml(std::string("<w:p><w:pPr>") + c.PPr + "</w:pPr><w:r><w:rPr>" + c.RPr +
                                   "</w:rPr><w:t>x</w:t></w:r></w:p>"))
               .Build());
    TQuarnLogPara* p = d.Editor.Paras()->Items(0)->AsPara();
    const TQuarnPAPX* papx = p->PAPX();
    EXPECT_NEAR(papx ? papx->GetIndentLeft() : 0, c.Left, 1e-9);
    EXPECT_NEAR(papx ? papx->GetIndentFirstLine() : 0, c.FirstLine, 0.05);
    EXPECT_NEAR(papx ? papx->GetSpaceBefore() : 0, c.Before, 1e-9);
    const TQuarnCHPX* chpx = p->GetItems(0)->CHPX();
    EXPECT_DOUBLE_EQ(chpx ? chpx->GetSize() : d.Editor.GetMasterCHP()->Size(), c.Size);
  }
}

TEST_F(DocxStrictPackage, ReadsWholeAndSavesTransitional) {
  TFileStream in(::TestDataPath("docx_pdf/xml_strict_package.docx"), fmOpenRead);
  TQuarnReadDOCX(*doc).LoadFromStream(in);
  Layout();
  Check(*doc);

  TBytesStream saved;
  TQuarnWriteDOCX(*doc).SaveToStream(saved);
  const std::string bytes(saved.Bytes().begin(), saved.Bytes().end());
  TBytesStream zipped(bytes);
  TXLSZipArchiveIntfXLS zip;
  zip.LoadFromStream(zipped);
  for (const char16_t* name : {u"_rels/.rels", u"word/_rels/document.xml.rels", u"word/document.xml"}) {
    ASSERT_GE(zip.Find(name), 0);
    const std::string part = zip.OpenStream(name)->ReadAll();
    EXPECT_EQ(part.find("purl.oclc.org"), std::string::npos) << S(name);
    EXPECT_NE(part.find("http://schemas.openxmlformats.org/"), std::string::npos) << S(name);
  }
  Reset();
  TBytesStream again(bytes);
  TQuarnReadDOCX(*doc).LoadFromStream(again);
  Layout();
  Check(*doc);
}

TEST(DocxReadSeam, RegisteredReaderLoadsEditableDocuments) {
  // The suite runs under the start-up, which installs the reader.
  std::string sect = "<w:sectPr>" + HdrRef("default", "rMissing") + "</w:sectPr>";
  std::string bytes = DocxPackage(DocumentXml(Para("Seam"), sect)).Build();
  Doc d;
  std::unique_ptr<TQuarnDocumentReader> r = QuarnCreateReader(aftDOCX, d.Editor);
  ASSERT_NE(r, nullptr);
  TBytesStream s(bytes);
  r->LoadFromStream(s, false);
  EXPECT_EQ(Text(&d.Editor), u"Seam|");
  auto* seam = dynamic_cast<TQuarnDocxReaderSeam*>(r.get());
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(seam->Warnings().Count(), 1);
}

}  // namespace
}  // namespace quarn
