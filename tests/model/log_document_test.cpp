// The document root: creation with the page fallback, shared stores of sub-documents, dirty
// propagation, clearing, field update and text box look-up.
#include <gtest/gtest.h>

#include <memory>

#include "base/code_page.h"
#include "base/date_time.h"
#include "base/exception.h"
#include "base/format_settings.h"
#include "model/core/file_types.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/document/seams.h"
#include "model/fields/fields.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"
#include "model/platform/platform_classes.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/props/styles.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"
#include "support/model_invariants.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Drives the document root through its public calls and checks the resulting page setup, stores,
// dirty flags, exported text and field values. Each test builds its own main document on the stack
// over the fixture's error manager. Where a second document is needed, it is constructed with a
// pointer to the first and declared after it, so it is destroyed first and its parent outlives it.
// The paper size hook and the formula service are global, so the fixture resets both after every
// test.
struct DocRootTest : ::testing::Test {
  TQuarnErrorManager Errors;
  void TearDown() override {
    QuarnPrinterPaperSize = nullptr;
    QuarnSetFormulaService(nullptr);
  }
};

TEST_F(DocRootTest, NewMainDocumentHasA4AndDefaultMargins) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnSEP* sep = doc.SEP();
  // The sizes are points converted from millimetres at 72 / 25.4: 210 mm gives 595.2755..., 297 mm
  // gives 841.8897..., the 25 mm margins give 70.866... and the 12.5 mm header and footer
  // distances give 35.433....
  EXPECT_DOUBLE_EQ(sep->PageWidth(), 595.2755905511812);
  EXPECT_DOUBLE_EQ(sep->PageHeight(), 841.8897637795276);
  EXPECT_FALSE(sep->Landscape());
  EXPECT_DOUBLE_EQ(sep->MargLeft(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(sep->MargTop(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(sep->MargRight(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(sep->MargBottom(), 70.86614173228347);
  EXPECT_DOUBLE_EQ(sep->MargHeader(), 35.43307086614173);
  EXPECT_DOUBLE_EQ(sep->MargFooter(), 35.43307086614173);
  // The body starts empty and the root data hands out the document's own options and stores.
  EXPECT_EQ(doc.Paras()->Count(), 0);
  EXPECT_EQ(doc.ParaManager()->DOP(), doc.DOP());
  EXPECT_EQ(doc.ParaManager()->MasterSEP(), doc.SEP());
  EXPECT_EQ(doc.ParaManager()->Styles(), doc.Styles());
  EXPECT_EQ(doc.MasterPAP(), doc.Styles()->MasterPAP());
  EXPECT_DOUBLE_EQ(doc.MasterPAP()->SpaceAfter(), 8.0);
  EXPECT_EQ(doc.ParentDoc(), nullptr);
  EXPECT_EQ(doc.Errors(), &Errors);
  // The paragraph list asks the document for its width: the section's client width.
  ASSERT_TRUE(doc.Paras()->OnWidth());
  // The callback is invoked here, so the assertion before it has to stop the test when none is
  // set.
  EXPECT_DOUBLE_EQ(doc.Paras()->OnWidth()(), sep->ClientWidth());
}

TEST_F(DocRootTest, PaperSizeHookSetsThePageUnlessAnAnswerIsNotPositive) {
  // W and H are the hook's answer in millimetres, PageW and PageH the expected points: 215.9 /
  // 25.4 * 72 = 612. One bad dimension rejects the whole answer, so 0 x 279.4 gives full A4 rather
  // than A4 width with the hook's height. In the last row 297 x 210 stays wider than tall; the two
  // sides are not swapped.
  struct Case {
    double W, H;
    double PageW, PageH;
  } cases[] = {
      {215.9, 279.4, 612, 792},
      {0, 279.4, 595.2755905511812, 841.8897637795276},
      {215.9, -1, 595.2755905511812, 841.8897637795276},
      {297, 210, 841.8897637795276, 595.2755905511812},
  };
  // Static storage lets the lambda read the current case without capturing anything. Both values
  // are filled in before the document is constructed.
  static double w, h;
  QuarnPrinterPaperSize = [](double& AW, double& AH) {
    AW = w;
    AH = h;
    return true;
  };
  for (const Case& c : cases) {
    w = c.W;
    h = c.H;
    TQuarnLogDocument doc(&Errors, nullptr);
    // A tolerance is used because the conversion from millimetres to points may leave rounding in
    // the last digits.
    EXPECT_NEAR(doc.SEP()->PageWidth(), c.PageW, 1e-9) << c.W << "x" << c.H;
    EXPECT_NEAR(doc.SEP()->PageHeight(), c.PageH, 1e-9) << c.W << "x" << c.H;
  }
}

TEST_F(DocRootTest, SubDocumentSharesTheStoresAndFreesOnlyItsBody) {
  TQuarnLogDocument doc(&Errors, nullptr);
  doc.Paras()->AppendPara(u"main");
  doc.Styles()->AddPara(u"Heading");
  {
    // The inner scope ends this document while the main one lives on, which is what lets the later
    // checks see what its destruction removes.
    TQuarnLogDocument sub(&Errors, &doc);
    EXPECT_EQ(sub.Styles(), doc.Styles());
    EXPECT_EQ(sub.Numberings(), doc.Numberings());
    EXPECT_EQ(sub.Hyperlinks(), doc.Hyperlinks());
    EXPECT_EQ(sub.Bookmarks(), doc.Bookmarks());
    EXPECT_EQ(sub.Permissions(), doc.Permissions());
    EXPECT_EQ(sub.Comments(), doc.Comments());
    EXPECT_EQ(sub.Pictures(), doc.Pictures());
    EXPECT_EQ(sub.ShapeTypes(), doc.ShapeTypes());
    EXPECT_EQ(sub.SEP(), doc.SEP());
    EXPECT_EQ(sub.DOP(), doc.DOP());
    EXPECT_EQ(sub.ParaManager(), doc.ParaManager());
    // The body is the one thing compared here that must differ; the pointers above are identical
    // in both documents.
    EXPECT_NE(sub.Paras(), doc.Paras());
    TQuarnLogPara* p = sub.Paras()->AppendPara(u"header");
    p->AppendBookmark(u"inHeader", u"x");
    sub.Paras()->AppendPara()->AppendHyperlink(u"http://example.com/", u"link");
    EXPECT_NE(doc.Bookmarks()->Find(u"inHeader"), nullptr);
  }
  // The header's bookmark went with its marker run; everything of the main document stays.
  EXPECT_EQ(doc.Bookmarks()->Find(u"inHeader"), nullptr);
  EXPECT_NE(doc.Styles()->Find(u"Heading"), nullptr);
  // Unlike the bookmark, the hyperlink added through the header stays in the shared store after
  // the header's paragraphs are gone.
  EXPECT_EQ(doc.Hyperlinks()->Count(), 1);
  // In the plain text the last paragraph is closed with CR LF too, and nothing of the header
  // appears.
  EXPECT_EQ(doc.GetPlainText(), u"main\r\n");
  doc.Paras()->AppendPara(u"more");
  EXPECT_EQ(doc.Paras()->Count(), 2);
}

TEST_F(DocRootTest, ParagraphChangesMakeTheDocumentAndItsMainDocumentDirty) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara(u"abc");
  // Building the content may already have set the flag, so it is cleared just before the edit;
  // otherwise the check could pass without the edit doing anything.
  doc.SetDirty(false);
  p->InsertText(u"x", 2);
  EXPECT_TRUE(doc.Dirty());

  // A change in a table cell travels through the cell, row and table to the document.
  TQuarnTable* t = doc.Paras()->AddTable(2, 2);
  doc.SetDirty(false);
  t->GetCells(1, 1)->Paras()->First()->InsertText(u"cell", 1);
  EXPECT_TRUE(doc.Dirty());

  TQuarnLogDocument sub(&Errors, &doc);
  TQuarnLogPara* sp = sub.Paras()->AppendPara(u"footer");
  // Both flags are cleared, since a leftover one on either document would hide a break in the
  // chain from paragraph to sub-document to main document.
  doc.SetDirty(false);
  sub.SetDirty(false);
  sp->InsertText(u"!", 1);
  EXPECT_TRUE(sub.Dirty());
  EXPECT_TRUE(doc.Dirty());
}

TEST_F(DocRootTest, NavigationFollowsTheBodyAndADocumentIsNoCell) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* a = doc.Paras()->AppendPara(u"a");
  TQuarnTable* t = doc.Paras()->AddTable(1, 1);
  TQuarnLogPara* b = doc.Paras()->AppendPara(u"b");
  EXPECT_EQ(doc.FirstPara(), a);
  EXPECT_EQ(doc.LastPara(), b);
  // The order walked is a, the paragraph in the table's only cell, then b. From a body paragraph,
  // moving by row enters the table at the same place as moving by paragraph, in both directions.
  EXPECT_EQ(doc.NextPara(a), t->FirstPara());
  EXPECT_EQ(doc.NextRow(a), t->FirstPara());
  EXPECT_EQ(doc.PrevPara(b), t->LastPara());
  EXPECT_EQ(doc.PrevRow(b), t->LastPara());
  EXPECT_EQ(doc.NextCell(), nullptr);
  EXPECT_EQ(doc.PrevCell(), nullptr);
  EXPECT_EQ(doc.NextCellDown(), nullptr);
  EXPECT_EQ(doc.NextCellRight(), nullptr);
  EXPECT_EQ(doc.GetTableCell(), nullptr);
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras()));
}

TEST_F(DocRootTest, ClearEmptiesBodyAndStoresButKeepsPageSetupAndShapeTypes) {
  TQuarnLogDocument doc(&Errors, nullptr);
  // 400 and 10 differ from the defaults of about 595.28 and 70.87, so a Clear that reset the page
  // would be noticed.
  doc.SEP()->SetPageWidth(400);
  doc.SEP()->SetMargLeft(10);
  TQuarnLogPara* p = doc.Paras()->AppendPara(u"text");
  p->AppendBookmark(u"bm", u"b");
  p->AppendHyperlink(u"http://example.com/", u"x");
  doc.Styles()->AddPara(u"Mine");
  doc.Numberings()->AddNewBullet(u"");
  doc.DOP()->SetWebLayout(true);
  doc.DOP()->Protection()->SetEnforcement(true);
  // The count is taken before clearing and compared afterwards, so the test does not depend on how
  // many shape types a new document has.
  int32_t shapeTypes = doc.ShapeTypes()->Count();

  doc.Clear();
  EXPECT_EQ(doc.Paras()->Count(), 0);
  EXPECT_EQ(doc.Styles()->Count(), 0);
  EXPECT_EQ(doc.Numberings()->Count(), 0);
  EXPECT_EQ(doc.Bookmarks()->Count(), 0);
  EXPECT_EQ(doc.Hyperlinks()->Count(), 0);
  EXPECT_FALSE(doc.DOP()->WebLayout());
  EXPECT_FALSE(doc.DOP()->Protection()->Enforcement());
  EXPECT_DOUBLE_EQ(doc.SEP()->PageWidth(), 400);
  EXPECT_DOUBLE_EQ(doc.SEP()->MargLeft(), 10);
  EXPECT_EQ(doc.ShapeTypes()->Count(), shapeTypes);
  // Paragraph defaults are those of a new document.
  EXPECT_DOUBLE_EQ(doc.MasterPAP()->SpaceAfter(), 8.0);
  // The cleared document takes content again.
  doc.Paras()->AppendPara(u"again")->AppendBookmark(u"bm", u"b");
  // The name bm was in use before Clear, so finding it now shows that the emptied store accepts
  // the same name again.
  EXPECT_NE(doc.Bookmarks()->Find(u"bm"), nullptr);
}

TEST_F(DocRootTest, ClearingASubDocumentLeavesTheMainDocumentsStores) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara(u"body");
  p->AppendBookmark(u"keep", u"k");
  p->AppendHyperlink(u"http://example.com/", u"x");
  doc.Styles()->AddPara(u"Mine");
  doc.DOP()->SetWebLayout(true);
  TQuarnLogDocument sub(&Errors, &doc);
  sub.Paras()->AppendPara(u"header");

  // The stores belong to the main document and are only shared here, so clearing must stop at the
  // sub-document's own body. Emptying them would take styles, bookmarks and options away from text
  // that still uses them.
  sub.Clear();
  EXPECT_EQ(sub.Paras()->Count(), 0);
  EXPECT_NE(doc.Bookmarks()->Find(u"keep"), nullptr);
  EXPECT_EQ(doc.Hyperlinks()->Count(), 1);
  EXPECT_NE(doc.Styles()->Find(u"Mine"), nullptr);
  EXPECT_TRUE(doc.DOP()->WebLayout());
  EXPECT_EQ(doc.Paras()->Count(), 1);
}

TEST_F(DocRootTest, FileTextInTheAnsiCodePage) {
  TQuarnLogDocument doc(&Errors, nullptr);
  // Byte E9 becomes U+00E9, the tab stays inside its paragraph and CR LF starts the second one.
  doc.SetFileTextAnsi("caf\xE9\tx\r\nline");
  EXPECT_EQ(doc.Paras()->Count(), 2);
  EXPECT_EQ(doc.Paras()->GetParas(0)->GetFileText(), u"caf\u00E9\tx");
  // The input had no line end after "line", but the output closes the last paragraph with one, so
  // this round trip adds a final CR LF.
  EXPECT_EQ(doc.GetFileTextAnsi(), "caf\xE9\tx\r\nline\r\n");
}

// A line or page break inside a paragraph ends a line of the text file; column breaks and other
// marks leave nothing, and the words either side of a break stay apart.
TEST_F(DocRootTest, BreaksInsideAParagraphEndLinesOfTheFileText) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  p->AppendPlainText(u"words");
  p->AppendBreak(acrbtLineBreak);
  p->AppendPlainText(u"after");
  p->AppendBreak(acrbtPageBreak);
  p->AppendPlainText(u"page");
  // One paragraph yields three lines. Its own text has no closing line end; that is added when the
  // whole document is written.
  EXPECT_EQ(p->GetFileText(), u"words\r\nafter\r\npage");
}

// A simple field's result is text of the page and goes into the text file, as the result of a
// field written with begin and end marks does; a page number, which a file of no pages cannot
// hold, does not.
TEST_F(DocRootTest, SimpleFieldResultsGoIntoTheFileTextButPageNumbersDoNot) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara(u"Dated ");
  p->AppendField(u"May 1, 2020", u"DATE \\@ \"MMMM d, yyyy\"");
  p->AppendTextUncond(nullptr, u" by ");
  p->AppendField(u"Ann", u"DOCVARIABLE Writer");
  p->AppendTextUncond(nullptr, u", page ");
  p->AppendField(u"3", u"PAGE");
  p->AppendTextUncond(nullptr, u" of ");
  p->AppendField(u"9", u"NUMPAGES");
  // Two spaces stand between "page" and "of" because the result 3 drops out while the text on both
  // sides stays; the 9 after "of" vanishes the same way.
  EXPECT_EQ(p->GetFileText(), u"Dated May 1, 2020 by Ann, page  of ");
}

// Capitals are written as printed whether the run or its style asks for them; small capitals
// keep the letters as typed, and a line between them in lower case would lose its capitals.
TEST_F(DocRootTest, TheFileTextWritesCapitalsAsPrintedWhereverTheyAreAskedFor) {
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnCharStyle* capsStyle = doc.Styles()->AddChar(u"Shout");
  // Only the style carries the capitals here. The run using it sets none itself, so the writer has
  // to look through the style to find them.
  capsStyle->CHPX()->SetAllCaps(true);
  TQuarnCHPX styled(doc.Styles()->MasterCHP());
  styled.SetStyle(capsStyle);
  TQuarnCHPX direct(doc.Styles()->MasterCHP());
  direct.SetAllCaps(true);
  TQuarnCHPX small(doc.Styles()->MasterCHP());
  small.SetSmallCaps(true);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  p->AppendTextUncond(&styled, u"Styled ");
  p->AppendTextUncond(&direct, u"Direct ");
  p->AppendTextUncond(&small, u"Small Caps");
  EXPECT_EQ(p->GetFileText(), u"STYLED DIRECT Small Caps");
}

// A formula engine stand-in: the value is the byte count of the code, and the mask is shown
// so the test sees that the field's mask reaches the formatter.
class FakeFormulaContext : public TQuarnFormulaContext {
 public:
  // A leading FF byte stands for a failed evaluation. Otherwise three bytes give 3.5, the half
  // showing that a fraction survives. The first byte is read unconditionally, so the code must not
  // be empty.
  bool Evaluate(const std::vector<uint8_t>& APtgs, TQuarnFormulaResult& AResult) override {
    if (APtgs.front() == 0xFF) return false;
    AResult.Type = afrtFloat;
    AResult.Number = static_cast<double>(APtgs.size()) + 0.5;
    return true;
  }
  UString FormatResult(const TQuarnFormulaResult& AValue, const UString& AMask) const override {
    return QuarnFormulaResultText(AValue) + u"|" + AMask;
  }
};

class FakeFormulaService : public TQuarnFormulaService {
 public:
  // The caller owns the returned context. The service keeps the error manager it was given and
  // counts the calls, so the test can check both.
  std::unique_ptr<TQuarnFormulaContext> CreateContext(TQuarnErrorManager* AErrors) override {
    LastErrors = AErrors;
    ++Contexts;
    return std::make_unique<FakeFormulaContext>();
  }
  TQuarnErrorManager* LastErrors = nullptr;
  int Contexts = 0;
};

TEST_F(DocRootTest, UpdateFieldsShowsDatesReferencesInstructionsAndFormulaValues) {
  TDateTime day = EncodeDate(2024, 2, 29);
  // The clock is fixed at noon on the leap day. A DATE field must show the day alone, so the half
  // day has to disappear from its text.
  SetClock([day]() { return day + 0.5; });
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogPara* p = doc.Paras()->AppendPara();
  TQuarnCharRunSimpleField* date = p->AppendField(u"old", u"DATE");
  TQuarnCharRunSimpleField* ref = p->AppendField(u"old", u"REF bm");
  // Appending names an unknown instruction a merge field; a run made over CreateSimpleField
  // keeps the unknown kind.
  TQuarnCharRunSimpleField* toc =
      p->Runs()->AddSimpleField(nullptr, CreateSimpleField(u" TOC \\o ").release(), true);
  TQuarnCharRunSimpleField* merge = p->AppendField(u"\u00ABName\u00BB", u"MERGEFIELD Name");
  TQuarnCharRunSimpleField* page = p->AppendField(u"7", u"PAGE");
  TQuarnCharRunSimpleField* locked = p->AppendField(u"kept", u"DATE");
  // A locked field keeps its old result, unlike the other DATE field, which is refreshed in the
  // same pass.
  locked->SimpField()->SetLocked(true);
  TQuarnTable* t = doc.Paras()->AddTable(1, 1);
  TQuarnLogPara* cp = t->GetCells(0, 0)->Paras()->First();
  TQuarnCharRunSimpleField* formula = cp->AppendField(u"old", u"=SUM(A1:A3) \\# \"0.00\"");
  // The cast relies on an instruction that starts with an equals sign having produced a formula
  // field.
  static_cast<TQuarnFormulaField*>(formula->SimpField())->SetPtgs({1, 2, 3});
  TQuarnCharRunSimpleField* failing = cp->AppendField(u"old", u"=1/0");
  static_cast<TQuarnFormulaField*>(failing->SimpField())->SetPtgs({0xFF});
  TQuarnCharRunSimpleField* uncompiled = cp->AppendField(u"old", u"=A1");

  // Without a formula engine a formula field shows what AsText gives it.
  doc.UpdateFields();
  EXPECT_EQ(date->GetText(), DateToStr(day, DefaultFormatSettings()));
  EXPECT_EQ(ref->GetText(), u"<<REF>>");
  // The instruction is shown without the spaces around it.
  EXPECT_EQ(toc->GetText(), u"TOC \\o");
  EXPECT_EQ(page->GetText(), u"");
  EXPECT_EQ(merge->GetText(), u"");
  EXPECT_EQ(locked->GetText(), u"kept");
  EXPECT_EQ(formula->GetText(), u"");

  FakeFormulaService svc;
  QuarnSetFormulaService(&svc);
  doc.UpdateFields();
  // One context serves the entire update, although several formula fields are visited.
  EXPECT_EQ(svc.Contexts, 1);
  EXPECT_EQ(svc.LastErrors, &Errors);
  // Three code bytes plus 0.5 give 3.5, and the mask arrives without its quotes.
  EXPECT_EQ(formula->GetText(), u"3.5|0.00");
  EXPECT_EQ(failing->GetText(), u"");
  EXPECT_EQ(uncompiled->GetText(), u"");
  // The fixture's teardown does not touch the clock, so it is put back here for the tests that
  // follow.
  SetClock(nullptr);
}

TEST_F(DocRootTest, TextboxEditorNeedsAShapeWithATextBox) {
  TQuarnGraphicLine line;
  try {
    // The kind of graphic is checked before the text box, so a line gets the first message and a
    // shape with no box the second.
    GetTextboxEditor(&line);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Graphic is not Shape");
  }
  TQuarnGraphicShape shape(nullptr);
  try {
    GetTextboxEditor(&shape);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Shape has no Text Box");
  }
  TQuarnLogDocument doc(&Errors, nullptr);
  TQuarnLogDocument box(&Errors, &doc);
  // The editor is found through the text box's owner, so the look-up returns this very document.
  shape.AddTextBox()->SetOwner(&box);
  EXPECT_EQ(GetTextboxEditor(&shape), &box);
}

TEST_F(DocRootTest, FileTypesByExtension) {
  // Matching ignores case, and only a dot in the last part of the path counts: "dir.txt/file" has
  // its dot in the folder name and is therefore unknown.
  struct Case {
    const char16_t* Name;
    TQuarnFileType Type;
  } cases[] = {{u"a.docx", aftDOCX},
               {u"a.DOCM", aftDOCX},
               {u"a.doc", aftDOC},
               {u"b.Rtf", aftRTF},
               {u"c.htm", aftHTML},
               {u"c.html", aftHTML},
               {u"d.pdf", aftPDF},
               {u"e.odt", aftODT},
               {u"f.txt", aftTXT},
               {u"noext", aftUnknown},
               {u"dir.txt/file", aftUnknown},
               {u"x.xls", aftUnknown}};
  for (const Case& c : cases) EXPECT_EQ(QuarnFileTypeOfName(c.Name), c.Type) << Utf16ToUtf8(c.Name);
}

}  // namespace
}  // namespace quarn
