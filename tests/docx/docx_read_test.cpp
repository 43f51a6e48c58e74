#include "docx/docx_read.h"

#include <gtest/gtest.h>

#include <string>

#include "base/exception.h"
#include "docx/docx_install.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "support/docx_package.h"
#include "support/model_invariants.h"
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
  DocxPackage pkg(DocumentXml(breakSect + Para("Second"), finalSect));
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

  // The final section's headers are read first, then the break's: the later default wins.
  EXPECT_EQ(Text(doc.Headers()->Default_()), u"Break header|");
  EXPECT_EQ(Text(doc.Headers()->Even()), u"Even header|");
  EXPECT_EQ(doc.Headers()->First(), nullptr);  // only an empty paragraph
  EXPECT_EQ(Text(doc.Footers()->Default_()), u"Footer|");
  EXPECT_TRUE(ModelInvariants(doc.Paras()));
  EXPECT_TRUE(ModelInvariants(doc.Headers()->Default_()->Paras()));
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
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"7\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"7\"/></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"8\"/></w:num>"
      "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"9\"/></w:num>"
      "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"404\"/></w:num>";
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
  EXPECT_EQ(n.Find(9, 1)->StyleEx(), anstxNone);  // "ordinal" keeps the style it had
  EXPECT_EQ(n.FindList(404), nullptr);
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
            WordXml("w:comments", "<w:comment w:id=\"3\" w:author=\"A\"><w:p/>" + Para("line one") +
                                      Para("line two") + "</w:comment>"));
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
  ASSERT_EQ(lines->Count(), 2);
  EXPECT_EQ(lines->Strings(0), u"line one");
  EXPECT_EQ(lines->Strings(1), u"line two");
  EXPECT_EQ(reader.CommentLines(4), nullptr);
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
  // Without a styles part the masters keep their cleared values.
  EXPECT_EQ(d.Editor.GetMasterCHP()->FontName(), u"Arial");
  EXPECT_DOUBLE_EQ(d.Editor.GetMasterCHP()->Size(), 10);
}

// --- failures ------------------------------------------------------------------------------------

TEST(DocxReadFailures, UpdateEndsAndModelHoldsOnEveryPath) {
  // A header reference naming a footer part fails inside the conversion; a broken package
  // fails before it.
  std::string sect = "<w:sectPr>" + HdrRef("default", "rF") + "</w:sectPr>";
  DocxPackage wrongRef(DocumentXml(Para("x"), sect));
  wrongRef.Word("footer", "rF", "footer1.xml", WordXml("w:ftr", Para("f")));
  const std::string wrongRefBytes = wrongRef.Build(), broken = "not a package";
  for (const std::string* b : {&wrongRefBytes, &broken}) {
    const std::string& bytes = *b;
    Doc d;
    d.Editor.Paras()->_Add()->Runs()->Add();  // the editor's one empty paragraph
    d.Editor.SetDirty(false);
    EXPECT_THROW(d.Load(bytes), Exception);
    EXPECT_FALSE(d.Editor.Paras()->Updating());
    EXPECT_EQ(d.Editor.Dirty(), &bytes == &wrongRefBytes);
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

// --- registration --------------------------------------------------------------------------------

TEST(DocxReadSeam, RegisteredReaderLoadsEditableDocuments) {
  // The suite runs under the start-up, which installs the reader.
  std::string sect = "<w:sectPr>" + HdrRef("default", "rMissing") + "</w:sectPr>";
  std::string bytes = DocxPackage(DocumentXml(Para("Seam"), sect)).Build();
  Doc d;
  std::unique_ptr<TQuarnDocumentReader> r = QuarnCreateReader(aftDOCX, &d.Editor);
  ASSERT_NE(r, nullptr);
  TBytesStream s(bytes);
  r->LoadFromStream(s, false);
  EXPECT_EQ(Text(&d.Editor), u"Seam|");
  auto* seam = dynamic_cast<TQuarnDocxReaderSeam*>(r.get());
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(seam->Warnings().Count(), 1);

  TQuarnErrorManager errors;
  TQuarnLogDocument plain(&errors, nullptr);
  std::unique_ptr<TQuarnDocumentReader> r2 = QuarnCreateReader(aftDOCX, &plain);
  TBytesStream s2(bytes);
  EXPECT_THROW(r2->LoadFromStream(s2, false), Exception);
}

}  // namespace
}  // namespace quarn
