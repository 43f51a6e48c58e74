// Whole-document pagination on the test surface: page breaks, footnotes, sub-documents, spacing,
// tables, web layout, and the layout invariants over generated documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/unit_bounds.h"
#include "editor/paginate_doc_fixture.h"
#include "model/graphics/graphics.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/text/root_data.h"
#include "model/props/tap.h"

namespace quarn {
namespace {

using testing_support::ExpectLayoutInvariants;
using testing_support::PaginatedDoc;

// Six words of "abcd " fill a row 80 pixels wide (five characters of 6 pixels, less the last space).
UString Words(int32_t ACount) {
  UString s;
  for (int32_t i = 0; i < ACount; ++i) s += i ? u" abc" : u"abc";
  return s;
}

TQuarnLogPara* BreakPara(TQuarnLogDocEditor* ADoc, const UString& AText = UString()) {
  TQuarnLogPara* p = ADoc->AppendPara();
  p->Runs()->Clear();
  p->AppendBreak(acrbtPageBreak);
  if (!AText.empty()) p->AppendPlainText(AText);
  return p;
}

TEST_F(PaginatedDoc, RowsFillPagesAndAPageBreakTakesNoRoom) {
  for (int i = 0; i < 8; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* onlyBreak = BreakPara(doc.get());
  TQuarnLogPara* after = doc->AppendPara(u"after");
  Layout();
  // Six rows fit the 100 pixels of a page without notes (no gap is kept for notes it does not
  // have); the seventh starts page 2.
  ASSERT_EQ(Pages()->Count(), 3);
  EXPECT_EQ(Pages()->GetItems(0)->Rows()->Count(), 6);
  EXPECT_EQ(Pages()->GetItems(1)->Rows()->Count(), 2);
  EXPECT_EQ(PageOf(onlyBreak->Rows()->GetItems(0)), -1);
  EXPECT_EQ(PageOf(after->Rows()->GetItems(0)), 2);
  EXPECT_FLOAT_EQ(after->Rows()->GetItems(0)->Y1(), 0);
  EXPECT_EQ(pag.PaginateCount(), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, TextAfterALeadingPageBreakStartsTheNewPage) {
  doc->AppendPara(u"first");
  TQuarnLogPara* p = BreakPara(doc.get(), u"second");
  Layout();
  ASSERT_EQ(Pages()->Count(), 2);
  ASSERT_EQ(p->Rows()->Count(), 1);
  EXPECT_EQ(PageOf(p->Rows()->GetItems(0)), 1);
  EXPECT_FLOAT_EQ(p->Rows()->GetItems(0)->Y1(), 0);
  EXPECT_EQ(p->Rows()->GetItems(0)->PlainText().find(u"second") != UString::npos, true);
}

TEST_F(PaginatedDoc, ARowTallerThanAPageStandsAloneAndEveryRowIsPlacedOnce) {
  doc->AppendPara(u"a");
  TQuarnLogPara* tall = doc->AppendPara();
  auto big = std::make_unique<TQuarnCHPX>(doc->MasterCHP());
  big->SetSize(200);
  tall->AppendPlainText(big.get(), u"X");
  doc->AppendPara(u"b");
  Layout();
  ASSERT_EQ(Pages()->Count(), 3);
  EXPECT_EQ(Pages()->GetItems(1)->Rows()->Count(), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, MarginsThatLeaveNoRoomStillEnd) {
  doc->SEP()->SetMargTop(70);
  doc->SEP()->SetMargBottom(70);  // the client area is negative
  for (int i = 0; i < 5; ++i) doc->AppendPara(u"x");
  Layout();
  EXPECT_EQ(Pages()->Count(), 5);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, NotesGoWithTheirReferenceRowAndTakeRoomFromThePage) {
  for (int i = 0; i < 3; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* ref = doc->AppendPara(u"ref");
  TQuarnLogPara* note = doc->InsertFootnote(ref, 2);
  note->AppendPlainText(u"note");
  doc->AppendPara(u"row");
  Layout();
  // The note's row and the gap above it take 35 of the page's 100 pixels: the fifth row moves to
  // page 2.
  ASSERT_EQ(Pages()->Count(), 2);
  TQuarnPhyPage* first = Pages()->GetItems(0);
  ASSERT_EQ(first->Footnotes()->Count(), 1);
  EXPECT_EQ(first->Rows()->Count(), 4);
  EXPECT_DOUBLE_EQ(first->FNotesHeight(), 20 + 15);
  EXPECT_FLOAT_EQ(note->Rows()->GetItems(0)->Y1(), 20);  // below the gap, relative to the notes area
  EXPECT_EQ(Pages()->GetItems(1)->Footnotes()->Count(), 0);
  ExpectLayoutInvariants(doc.get(), area);

  // The first note of a page brings its gap: a reference row that would fit beside the note alone
  // (60 + 12 + 15 of 100 pixels) but not with the gap as well goes on with its note.
  Reset();
  for (int i = 0; i < 4; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* late = doc->AppendPara(u"ref");
  doc->InsertFootnote(late, 2)->AppendPlainText(u"note");
  Layout();
  EXPECT_EQ(PageOf(late->Rows()->GetItems(0)), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, NotesThatMissTheRoomMoveToTheNextPageWithTheirReference) {
  for (int i = 0; i < 3; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* ref = doc->AppendPara(u"ref");
  doc->InsertFootnote(ref, 2)->AppendPlainText(Words(18));  // three note rows: 45 pixels
  TQuarnLogPara* ref2 = doc->AppendPara(u"ref");
  doc->InsertFootnote(ref2, 1)->AppendPlainText(u"x");
  doc->InsertFootnote(ref2, 3)->AppendPlainText(Words(60));  // taller than any page
  Layout();
  ASSERT_EQ(doc->FootnotesList()->Count(), 3);
  EXPECT_EQ(PageOf(ref->Rows()->GetItems(0)), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

// Line breaking refills a paragraph's rows in place: laying the document out at another width and
// back, or after an edit is undone by hand, gives the rows of the first layout, nothing of the
// layout in between (row count, footnote marks, first and last flags, places) left over.
TEST_F(PaginatedDoc, LayingOutAgainGivesTheRowsOfAFreshLayout) {
  doc->AppendPara(Words(14));
  TQuarnLogPara* ref = doc->AppendPara(Words(9));
  doc->InsertFootnote(ref, 40)->AppendPlainText(u"note");
  TQuarnLogPara* indented = doc->AppendPara(Words(10));
  indented->PAPX()->SetIndentLeft(6);
  doc->AppendPara(u"");
  doc->AppendPara(Words(3));
  auto rows = [&] {
    std::vector<std::string> all;
    for (TQuarnPhyPage* page : *Pages())
      for (TQuarnPhyRow* r : *page->Rows()) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "p%d i%d %d+%d w%g x%g y%g a%g d%g l%g f%d", page->Index(),
                      r->Para()->Index(), r->LogPos1(), r->Len(), r->Width(), r->XOffset(), r->Y(),
                      r->Ascent(), r->Descent(), r->LineHeight(),
                      int(r->Flags().Contains(aprfFirst)) | int(r->Flags().Contains(aprfLast)) << 1 |
                          int(r->Flags().Contains(aprfHasFootnote)) << 2 |
                          int(r->Flags().Contains(aprfPageBreak)) << 3);
        all.push_back(buf);
      }
    return all;
  };
  Layout();
  const std::vector<std::string> fresh = rows();
  ASSERT_GT(fresh.size(), 8u);
  // Narrower, then back.
  doc->SEP()->SetMargLeft(30);
  Layout();
  EXPECT_NE(rows(), fresh);
  doc->SEP()->SetMargLeft(10);
  Layout();
  EXPECT_EQ(rows(), fresh);
  // Text added before the note (the note's row moves on), then taken away again.
  ref->InsertText(u"abc abc abc abc abc abc ", 1);
  Layout();
  EXPECT_NE(rows(), fresh);
  ref->DeleteText(1, 25);
  Layout();
  EXPECT_EQ(rows(), fresh);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, AnOverflowingHeaderKeepsItsPagesToItselfAndSetsItsRoom) {
  TQuarnLogDocEditor* header = doc->Headers()->AddDefault();
  for (int i = 0; i < 12; ++i) header->AppendPara(u"head");
  doc->SEP()->SetMargHeader(5);
  doc->AppendPara(u"body");
  Layout();
  EXPECT_EQ(Pages()->Count(), 1);
  EXPECT_GT(header->Pages()->Count(), 1);
  // Twelve rows of 15 pixels (the header's first paragraph is empty) less the 5 pixels between
  // the header distance and the top margin.
  EXPECT_DOUBLE_EQ(doc->Headers()->PixHeightDef(), 12 * 15 - 5);
  EXPECT_DOUBLE_EQ(Pages()->GetItems(0)->DefHdrExHeight(), 12 * 15 - 5 + 1);
  EXPECT_DOUBLE_EQ(Pages()->GetItems(0)->FirstHdrExHeight(), -1);
}

TEST_F(PaginatedDoc, NotesAreLaidOutAgainForEverySurface) {
  TQuarnLogPara* ref = doc->AppendPara(u"ref");
  TQuarnLogPara* note = doc->InsertFootnote(ref, 2);
  note->AppendPlainText(u"note");
  Layout();
  const float at72 = note->Rows()->GetItems(0)->Height();
  doc->Footnotes()->SetDirty(false);
  gdi.SetPixelsPerInch(144);
  Layout();
  EXPECT_FLOAT_EQ(note->Rows()->GetItems(0)->Height(), 2 * at72);
  EXPECT_EQ(pag.PaginateCount(), 2);
}

TEST_F(PaginatedDoc, ATableTextBoxTakesItsContentHeightInPoints) {
  TQuarnLogPara* anchor = doc->AppendPara(u"anchor");
  TQuarnGraphicShape* shape = anchor->AddTextBox();
  ASSERT_NE(shape, nullptr);
  TQuarnGrTextBox* tb = shape->TextBox();
  tb->SetType(atbtTable);
  shape->SetWidth(60);
  auto* box = static_cast<TQuarnLogDocEditor*>(tb->Owner());
  ASSERT_NE(box, nullptr);
  box->Paras()->Clear();
  box->AppendPara(u"one");
  box->AppendPara(u"two");
  for (int ppi : {72, 144}) {
    gdi.SetPixelsPerInch(ppi);
    Layout();
    EXPECT_DOUBLE_EQ(shape->Height(), 30) << ppi;  // two rows 15 pt apart, whatever the surface
  }
}

// Spacing as word processors place it: between two paragraphs the larger of the first one's space
// after and the next one's space before stands (they do not add up; identical properties
// included), contextual spacing drops both between paragraphs of one style, and a page that a full
// page opened starts at its top margin, without space before.
TEST_F(PaginatedDoc, TheLargerOfSpaceAfterAndBeforeStandsUnlessContextual) {
  struct Case {
    const char* name;
    double lineSpacing;
    bool nextIsTable, samePAPX, contextual;
    double before;    // the next paragraph's space before
    double expected;  // the space below the second paragraph's rows
  } cases[] = {
      {"the space after over a smaller space before", 1, false, false, false, 4, 8},
      {"a larger space before", 1, false, false, false, 12, 8},
      {"with one and a half lines", 1.5, false, false, false, 4, 8},
      {"before a table", 1.5, true, false, false, 4, 8},
      {"between equal properties", 1, false, true, false, 4, 8},
      {"contextual spacing in one style", 1, false, false, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    doc->SEP()->SetPageHeight(400);
    doc->MasterPAP()->SetSpaceBefore(0);
    doc->AppendPara(u"first");
    TQuarnLogPara* p = doc->AppendPara(u"second");
    p->PAPX()->SetSpaceAfter(8);
    if (c.lineSpacing != 1) p->PAPX()->SetLineSpacing(c.lineSpacing);
    if (c.contextual) p->PAPX()->SetContextualSpacing(true);
    if (c.samePAPX) doc->Paras()->GetParas(0)->PAPX()->SetSpaceAfter(8);
    TQuarnLogPara* next = nullptr;
    if (c.nextIsTable) {
      doc->Paras()->AddTable(1, 1);
    } else {
      next = doc->AppendPara(u"next");  // a new paragraph takes the properties before it
      next->PAPX()->SetSpaceBefore(c.before);
      next->PAPX()->SetSpaceAfter(0);
      next->PAPX()->SetLineSpacing(1);
    }
    doc->AppendPara(u"last");
    Layout();
    const double advance = 15 * c.lineSpacing;
    EXPECT_DOUBLE_EQ(p->PixHeight(), advance + c.expected);
    if (next) {
      const double gap = c.contextual ? 0 : std::max(c.expected, c.before);
      EXPECT_DOUBLE_EQ(next->PixHeight(), 15 + gap - c.expected)
          << "the next one adds what its space is over";
      EXPECT_DOUBLE_EQ(next->Rows()->GetItems(0)->Y1() - p->Rows()->Last()->Y1(), advance + gap);
    }
  }
}

// Exact line spacing gives every row that height and at-least spacing only raises lower rows; the
// model keeps both in lines of 12 points (the file's 240ths of a line). Rows of the fixture are 15
// pixels apart at single spacing, 12 of them text.
TEST_F(PaginatedDoc, ExactAndAtLeastLineSpacingSetTheRowHeight) {
  struct Case {
    const char* name;
    TQuarnPAPLineSpacingType kind;
    double value;    // lines of 12 pt
    double advance;  // pixels from row to row
  } cases[] = {
      {"exactly 24 pt", aplstExactly, 2.0, 24},
      {"exactly 8 pt, lines overlap as printed", aplstExactly, 8.0 / 12, 8},
      {"at least 24 pt", aplstAtLeast, 2.0, 24},
      {"at least 23 twips keeps the natural height", aplstAtLeast, 23.0 / 240, 15},
      {"multiple of two lines", aplstMultiple, 2.0, 30},
      {"an exact height of nothing is natural", aplstExactly, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    doc->SEP()->SetPageHeight(400);
    TQuarnLogPara* p = doc->AppendPara(u"");
    p->AppendBreak(acrbtLineBreak);
    p->AppendPlainText(u"two");
    p->AppendBreak(acrbtLineBreak);
    p->AppendPlainText(u"three");
    p->PAPX()->SetLineSpacingType(c.kind);
    p->PAPX()->SetLineSpacing(c.value);
    doc->AppendPara(u"after");
    Layout();
    ASSERT_EQ(p->Rows()->Count(), 3);
    const TQuarnPhyRows& rows = *p->Rows();
    EXPECT_NEAR(rows.GetItems(1)->Y1() - rows.GetItems(0)->Y1(), c.advance, 0.01);
    EXPECT_NEAR(rows.GetItems(2)->Y1() - rows.GetItems(1)->Y1(), c.advance, 0.01);
    EXPECT_NEAR(p->PixHeight(), 3 * c.advance, 0.01);
    // The baseline stays inside the row: the text sits on the row, not on the one above.
    for (TQuarnPhyRow* r : rows) EXPECT_GT(r->Ascent(), 0);
    ExpectLayoutInvariants(doc.get(), area);
  }
}

// Contextual spacing drops a paragraph's own space next to one of its style; the neighbour that
// does not ask for it keeps its own. A table cell grows by its last paragraph's space after.
TEST_F(PaginatedDoc, ContextualSpacingIsEachParagraphsOwnAndCellsKeepTheLastSpaceAfter) {
  doc->SEP()->SetPageHeight(400);
  doc->MasterPAP()->SetSpaceBefore(0);
  TQuarnLogPara* first = doc->AppendPara(u"first");
  first->PAPX()->SetSpaceAfter(8);
  first->PAPX()->SetContextualSpacing(true);
  TQuarnLogPara* second = doc->AppendPara(u"second");
  second->PAPX()->SetContextualSpacing(false);
  second->PAPX()->SetSpaceBefore(4);
  second->PAPX()->SetSpaceAfter(0);
  TQuarnTable* t = doc->Paras()->AddTable(1, 1);
  TQuarnTableCell* cell = t->GetCells(0, 0);
  cell->Props()->SetMargTop(0);
  cell->Props()->SetMargBottom(0);
  TQuarnLogPara* inCell = cell->Paras()->GetParas(0);
  inCell->AppendPlainText(u"cell");
  inCell->PAPX()->SetSpaceAfter(10);
  doc->AppendPara(u"last");
  Layout();
  EXPECT_FLOAT_EQ(second->Rows()->GetItems(0)->Y1() - first->Rows()->GetItems(0)->Y1(), 15 + 4)
      << "the first's space after goes, the second's space before stays";
  TQuarnTableRow* row = t->GetRows(0);
  const float border = float(row->TopBorderMaxSize(false));
  EXPECT_FLOAT_EQ(row->PixY2() - row->PixY1(), border + 15 + 10);
  ExpectLayoutInvariants(doc.get(), area);
}

// Automatic spacing (web pages' paragraph margins) collapses with the space it meets: the larger
// stands, as it does between figures; it is none between two list items and at the top of a
// table cell, and a list's last item keeps it below the list.
TEST_F(PaginatedDoc, AutomaticSpacingCollapsesWithItsNeighbour) {
  struct Side {
    double space;
    bool automatic, listItem;
  };
  struct Case {
    const char* name;
    Side above, below;
    double gap;  // pixels between the rows beyond the 15 of single spacing
  } cases[] = {
      {"two automatic spaces are one", {14, true, false}, {14, true, false}, 14},
      {"an automatic space before a smaller space after", {10, false, false}, {14, true, false}, 14},
      {"a larger space after an automatic one", {20, false, false}, {14, true, false}, 20},
      {"an automatic space after a space before", {14, true, false}, {6, false, false}, 14},
      {"figures on both sides: the larger stands", {10, false, false}, {4, false, false}, 10},
      {"none between two list items", {14, true, true}, {14, true, true}, 0},
      {"a list's last item keeps its space below the list", {14, true, true}, {0, false, false}, 14},
      {"figures between list items stay", {3, false, true}, {2, false, true}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    doc->SEP()->SetPageHeight(400);
    doc->MasterPAP()->SetSpaceBefore(0);
    TQuarnNumbering* num = doc->Numberings()->AddNewNumbering(anstBullet);
    auto make = [&](const char16_t* AText, const Side& ASide, bool AAbove) {
      TQuarnLogPara* p = doc->AppendPara(AText);
      p->PAPX()->SetSpaceBefore(AAbove ? 0 : ASide.space);
      p->PAPX()->SetSpaceAfter(AAbove ? ASide.space : 0);
      if (ASide.automatic) {
        if (AAbove)
          p->PAPX()->SetAutoSpaceAfter(true);
        else
          p->PAPX()->SetAutoSpaceBefore(true);
      }
      if (ASide.listItem) p->PAPX()->SetNumbering(num);
      return p;
    };
    TQuarnLogPara* above = make(u"above", c.above, true);
    TQuarnLogPara* below = make(u"below", c.below, false);
    Layout();
    EXPECT_FLOAT_EQ(below->Rows()->GetItems(0)->Y1() - above->Rows()->Last()->Y1(), 15 + c.gap);
    ExpectLayoutInvariants(doc.get(), area);
  }

  // The first paragraph of a cell takes no automatic space before.
  Reset();
  doc->SEP()->SetPageHeight(400);
  TQuarnTable* t = doc->Paras()->AddTable(1, 1);
  TQuarnTableCell* cell = t->GetCells(0, 0);
  cell->Props()->SetMargTop(0);
  cell->Props()->SetMargBottom(0);
  TQuarnLogPara* inCell = cell->Paras()->GetParas(0);
  inCell->AppendPlainText(u"cell");
  inCell->PAPX()->SetSpaceBefore(14);
  inCell->PAPX()->SetAutoSpaceBefore(true);
  inCell->PAPX()->SetSpaceAfter(0);
  doc->AppendPara(u"last");
  Layout();
  TQuarnTableRow* row = t->GetRows(0);
  EXPECT_FLOAT_EQ(row->PixY2() - row->PixY1(), float(row->TopBorderMaxSize(false)) + 15);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, SpaceBeforeHoldsAtTheDocumentTopButNotAtTheTopOfALaterPage) {
  doc->MasterPAP()->SetSpaceBefore(6);
  for (int i = 0; i < 6; ++i) doc->AppendPara(u"row");
  Layout();
  ASSERT_EQ(Pages()->Count(), 2);
  TQuarnLogPara* first = doc->Paras()->GetParas(0);
  EXPECT_FLOAT_EQ(first->Rows()->GetItems(0)->Y1(), 6) << "the first page keeps it";
  TQuarnPhyRow* top = Pages()->GetItems(1)->Rows()->GetItems(0);
  EXPECT_FLOAT_EQ(top->Y1(), 0) << "the next page starts at its margin";
  ExpectLayoutInvariants(doc.get(), area);
}

// A page break anywhere in a paragraph (a file stores it inside the text or at the end of the
// paragraph before) ends its row and starts the next page; one in a table cell does not.
TEST_F(PaginatedDoc, PageBreaksInsideAndAtTheEndOfAParagraphStartTheNextPage) {
  TQuarnLogPara* mid = doc->AppendPara(u"before");
  mid->AppendBreak(acrbtPageBreak);
  mid->AppendPlainText(u"after");
  TQuarnLogPara* closing = doc->AppendPara(u"closing");
  closing->AppendBreak(acrbtPageBreak);
  TQuarnLogPara* next = doc->AppendPara(u"next");
  TQuarnLogPara* column = doc->AppendPara(u"column");
  column->AppendBreak(acrbtColumn);
  TQuarnTable* t = doc->Paras()->AddTable(1, 1);
  TQuarnLogPara* cell = t->GetRows(0)->GetCells(0)->Paras()->First();
  cell->AppendPlainText(u"in a cell");
  cell->AppendBreak(acrbtPageBreak);
  cell->AppendPlainText(u"same page");
  TQuarnLogPara* last = doc->AppendPara(u"last");
  Layout();
  ASSERT_EQ(mid->Rows()->Count(), 2);
  EXPECT_EQ(PageOf(mid->Rows()->GetItems(0)), 0);
  EXPECT_EQ(PageOf(mid->Rows()->GetItems(1)), 1);
  EXPECT_FLOAT_EQ(mid->Rows()->GetItems(1)->Y1(), 0);
  ASSERT_EQ(closing->Rows()->Count(), 1) << "a closing break leaves no empty row";
  EXPECT_EQ(PageOf(closing->Rows()->GetItems(0)), 1);
  EXPECT_EQ(PageOf(next->Rows()->GetItems(0)), 2);
  EXPECT_EQ(PageOf(column->Rows()->GetItems(0)), 2);
  ASSERT_EQ(cell->Rows()->Count(), 2);
  EXPECT_EQ(PageOf(cell->Rows()->GetItems(0)), 3) << "the table went to the page after the column break";
  EXPECT_EQ(PageOf(cell->Rows()->GetItems(1)), 3) << "a break in a cell ends its row only";
  EXPECT_EQ(PageOf(last->Rows()->GetItems(0)), 3);
  EXPECT_EQ(Pages()->Count(), 4);
  ExpectLayoutInvariants(doc.get(), area);
}

// A body of several sections: a section that starts on a new page opens one, each page takes its
// section's size, rows break at their section's width, and a continuous section stays on the page.
TEST_F(PaginatedDoc, SectionsStartPagesOfTheirOwnSizeAndWidth) {
  TQuarnLogPara* wide = doc->AppendPara(Words(4));  // 90 pixels: one row at 180, two at 80
  TQuarnSEP* first = wide->AddSEP(doc->SEP(), nullptr, astUndefined);
  first->SetPageWidth(200);
  first->SetPageHeight(100);
  TQuarnLogPara* goesOn = doc->AppendPara(Words(4));
  TQuarnSEP* continuous = goesOn->AddSEP(doc->SEP(), nullptr, astContinous);
  continuous->SetPageWidth(200);
  continuous->SetPageHeight(100);
  TQuarnLogPara* last = doc->AppendPara(Words(4));
  last->ClearSEP();  // a new paragraph copies the one before; the last section is the document's
  doc->SEP()->SetType_(astNextPage);
  Layout();
  ASSERT_EQ(Pages()->Count(), 2);
  EXPECT_EQ(Pages()->GetItems(0)->SEP(), first);
  EXPECT_EQ(Pages()->GetItems(1)->SEP(), doc->SEP());
  EXPECT_EQ(wide->Rows()->Count(), 1);
  EXPECT_EQ(goesOn->Rows()->Count(), 1);
  EXPECT_EQ(PageOf(goesOn->Rows()->GetItems(0)), 0) << "a continuous section stays on the page";
  ASSERT_EQ(last->Rows()->Count(), 2);
  EXPECT_EQ(PageOf(last->Rows()->GetItems(0)), 1);
  EXPECT_FLOAT_EQ(last->Rows()->GetItems(0)->Y1(), 0);
  ExpectLayoutInvariants(doc.get(), area);

  // A page of the short section holds what its own height leaves: 80 pixels, five rows.
  Reset();
  TQuarnLogPara* p = nullptr;
  for (int i = 0; i < 7; ++i) p = doc->AppendPara(u"row");
  p->AddSEP(doc->SEP(), nullptr, astUndefined)->SetPageHeight(100);
  Layout();
  EXPECT_EQ(Pages()->GetItems(0)->Rows()->Count(), 5);
}

// A section that opens on an odd (even) page starts on the next page of that parity: where the
// section before ends on a page of the same parity, a blank page stands between. The blank page
// belongs to the new section, is counted, and holds no position, so a position on either side of
// it is found on the page that shows it.
TEST_F(PaginatedDoc, ASectionOpensOnTheSideItAsksFor) {
  struct Case {
    const char16_t* Name;
    TQuarnSEPType Type;
    int32_t Start;   // the page number the section restarts at, -1 for none
    int32_t Page;    // the page its text opens, counted from 0
    int32_t Number;  // the number that page shows
  };
  const Case cases[] = {
      {u"next", astNextPage, -1, 0, 1},   // page 1
      {u"odd", astOddPage, -1, 2, 3},     // page 1 is odd: page 2 stays blank
      {u"even", astEvenPage, -1, 3, 4},   // page 3 is odd: page 4 is even, no blank page
      {u"even2", astEvenPage, -1, 5, 6},  // page 5 stays blank
      {u"restart", astOddPage, 2, 7, 3},  // the blank page takes the restarted number, 2
      {u"odd2", astOddPage, -1, 9, 5},    // page 4 stays blank
  };
  std::vector<TQuarnLogPara*> paras;
  for (const Case& c : cases) {
    TQuarnLogPara* p = doc->AppendPara(c.Name);
    TQuarnSEP* sep = p->AddSEP(doc->SEP(), nullptr, c.Type);
    sep->SetPageNumberStart(c.Start);
    paras.push_back(p);
  }
  // The document's own section ends the body: an even one after page 5, on page 6.
  TQuarnLogPara* last = doc->AppendPara(u"last");
  last->ClearSEP();
  doc->SEP()->SetType_(astEvenPage);
  Layout();
  for (size_t i = 0; i < paras.size(); ++i) {
    SCOPED_TRACE(i);
    const int32_t page = PageOf(paras[i]->Rows()->GetItems(0));
    EXPECT_EQ(page, cases[i].Page);
    if (page < 0) continue;
    EXPECT_EQ(QuarnPageNumber(Pages()->GetItems(page)), cases[i].Number);
    TQuarnLogPos start(paras[i], 1);
    EXPECT_EQ(Pages()->FindPage(&start), Pages()->GetItems(page));
    TQuarnLogPos end(paras[i], paras[i]->EndOfParaPos());
    EXPECT_EQ(Pages()->FindPage(&end), Pages()->GetItems(page));
  }
  EXPECT_EQ(PageOf(last->Rows()->GetItems(0)), 10);
  ASSERT_EQ(Pages()->Count(), 11);
  for (int32_t blank : {1, 4, 6, 8}) {
    SCOPED_TRACE(blank);
    const TQuarnPhyPage* page = Pages()->GetItems(blank);
    EXPECT_TRUE(page->Rows()->Empty());
    EXPECT_EQ(page->SEP(), Pages()->GetItems(blank + 1)->SEP()) << "the blank page is the new section's";
  }
  ExpectLayoutInvariants(doc.get(), area);
}

// A table row none of whose cells can show a line on the page goes to the next page whole: its
// top is the page's top, and the page before ends with the row above.
TEST_F(PaginatedDoc, ATableRowThatCannotStartOnThePageMovesWhole) {
  for (int i = 0; i < 3; ++i) doc->AppendPara(u"row");
  TQuarnTable* t = doc->Paras()->AddTable(2, 4);
  for (int32_t r = 0; r < t->Count(); ++r)
    for (int32_t c = 0; c < 2; ++c) t->GetRows(r)->GetCells(c)->Paras()->First()->AppendPlainText(u"cell");
  Layout();
  int32_t moved = -1;
  for (int32_t r = 0; r < t->Count() && moved < 0; ++r)
    if (PageOf(t->GetRows(r)->GetCells(0)->Paras()->First()->Rows()->GetItems(0)) == 1) moved = r;
  ASSERT_GT(moved, 0) << "some rows stay on the first page, the rest go on";
  TQuarnTableRow* row = t->GetRows(moved);
  EXPECT_FLOAT_EQ(row->PixY1(), 0);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_EQ(PageOf(row->GetCells(c)->Paras()->First()->Rows()->GetItems(0)), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

// Laying out reads each paragraph's properties and must not make them: a property list made while
// changes are tracked records itself as a formatting change, so a tracked document would come
// out of its first layout with every plain paragraph marked as reformatted.
TEST_F(PaginatedDoc, LayingOutATrackedDocumentMarksNoParagraphAsChanged) {
  for (int i = 0; i < 8; ++i) {
    TQuarnLogPara* p = doc->AppendPara(u"plain text");
    p->AppendTab();
    p->AppendPlainText(u"that wraps onto more rows");
  }
  TQuarnTable* t = doc->Paras()->AddTable(2, 2);
  for (int32_t r = 0; r < t->Count(); ++r)
    for (int32_t c = 0; c < 2; ++c) t->GetRows(r)->GetCells(c)->Paras()->First()->AppendPlainText(u"cell");
  doc->AppendPara(u"after");
  std::vector<TQuarnLogPara*> plain;
  for (TQuarnLogParaItem* item : *doc->Paras())
    if (item->Type_() == alptPara && !item->AsPara()->OwnPAPX()) plain.push_back(item->AsPara());
  for (int32_t r = 0; r < t->Count(); ++r)
    for (int32_t c = 0; c < 2; ++c)
      if (TQuarnLogPara* p = t->GetRows(r)->GetCells(c)->Paras()->First(); !p->OwnPAPX()) plain.push_back(p);
  ASSERT_GE(plain.size(), 9u);
  doc->Revision()->SetTrackChanges(true);
  Layout();
  ASSERT_GE(Pages()->Count(), 2);
  for (TQuarnLogPara* p : plain) {
    EXPECT_EQ(p->OwnPAPX(), nullptr);
    if (p->OwnPAPX()) {
      EXPECT_EQ(p->OwnPAPX()->Revision(), nullptr);
    }
  }
}

// A heading kept with the next paragraph does not end a page: when the two do not fit below,
// they start the next page together; kept paragraphs taller than a page are left to the flow.
TEST_F(PaginatedDoc, KeepWithNextMovesAHeadingToThePageOfItsText) {
  for (int i = 0; i < 5; ++i) doc->AppendPara(u"row");  // five of the six rows of a page
  TQuarnLogPara* heading = doc->AppendPara(u"heading");
  heading->PAPX()->SetKeepNext(true);
  TQuarnLogPara* text = doc->AppendPara(u"text");
  text->PAPX()->SetKeepNext(false);
  Layout();
  EXPECT_EQ(PageOf(heading->Rows()->GetItems(0)), 1);
  EXPECT_EQ(PageOf(text->Rows()->GetItems(0)), 1);
  EXPECT_FLOAT_EQ(heading->Rows()->GetItems(0)->Y1(), 0);
  ExpectLayoutInvariants(doc.get(), area);

  Reset();
  for (int i = 0; i < 3; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* kept = nullptr;
  for (int i = 0; i < 7; ++i) {
    kept = doc->AppendPara(u"kept");
    kept->PAPX()->SetKeepNext(true);
  }
  doc->AppendPara(u"end")->PAPX()->SetKeepNext(false);
  Layout();
  EXPECT_EQ(PageOf(doc->Paras()->GetParas(3)->Rows()->GetItems(0)), 0) << "a chain longer than a page flows";
  ExpectLayoutInvariants(doc.get(), area);
}

// Widow and orphan control: a paragraph's first line never ends a page alone and its last line
// never starts one alone. Pages hold six rows; each case fills some of them with one-row
// paragraphs, then adds a paragraph of several rows (three words a row).
TEST_F(PaginatedDoc, NoParagraphLeavesItsFirstOrLastLineAloneOnAPage) {
  struct Case {
    const char* name;
    int32_t before, lines;
    std::vector<int32_t> pages;  // the page of each row of the paragraph
  } cases[] = {
      {"two lines where one fits move together", 5, 2, {1, 1}},
      {"three lines where two fit move together", 4, 3, {1, 1, 1}},
      {"four lines where three fit break two and two", 3, 4, {0, 0, 1, 1}},
      {"seven lines from the top leave two for the next page", 0, 7, {0, 0, 0, 0, 0, 1, 1}},
      {"a paragraph that fits stays", 2, 4, {0, 0, 0, 0}},
      {"five lines where one fits move whole", 5, 5, {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    for (int32_t i = 0; i < c.before; ++i) doc->AppendPara(u"row");
    TQuarnLogPara* p = doc->AppendPara(Words(3 * c.lines));
    Layout();
    ASSERT_EQ(p->Rows()->Count(), c.lines);
    for (int32_t r = 0; r < c.lines; ++r) EXPECT_EQ(PageOf(p->Rows()->GetItems(r)), c.pages[size_t(r)]) << r;
    ExpectLayoutInvariants(doc.get(), area);
  }

  // A heading kept with its text keeps the two lines the text cannot split, not only its first.
  Reset();
  for (int i = 0; i < 4; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* heading = doc->AppendPara(u"heading");
  heading->PAPX()->SetKeepNext(true);
  TQuarnLogPara* text = doc->AppendPara(Words(12));
  text->PAPX()->SetKeepNext(false);
  doc->AppendPara(u"end");
  Layout();
  EXPECT_EQ(PageOf(heading->Rows()->GetItems(0)), 1) << "the heading does not stay behind alone";
  EXPECT_EQ(PageOf(text->Rows()->GetItems(0)), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

// Endnotes follow the body's last row and run on to pages of their own.
TEST_F(PaginatedDoc, EndnotesFollowTheBodyOntoFurtherPages) {
  for (int i = 0; i < 3; ++i) doc->AppendPara(u"row");
  TQuarnLogPara* ref = doc->AppendPara(u"ref");
  doc->InsertEndnote(ref, 2)->AppendPlainText(Words(18));  // three rows
  Layout();
  int32_t rows = 0;
  for (TQuarnPhyPage* page : *Pages()) rows += page->EndnoteRows()->Count();
  EXPECT_GE(rows, 3);
  ASSERT_EQ(Pages()->Count(), 2) << "four body rows and the first note row fill the first page";
  TQuarnPhyPage* first = Pages()->GetItems(0);
  ASSERT_FALSE(first->EndnoteRows()->Empty());
  EXPECT_GT(first->EndnoteRows()->First()->Y1(), ref->Rows()->Last()->Y1());
  TQuarnPhyPage* second = Pages()->GetItems(1);
  ASSERT_FALSE(second->EndnoteRows()->Empty());
  EXPECT_FLOAT_EQ(second->EndnoteRows()->First()->Y1(), 0);
  EXPECT_TRUE(second->Rows()->Empty());
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, TableRowsKeepTheirFileHeightAndCentreTheirCells) {
  doc->SEP()->SetPageHeight(400);
  TQuarnTable* t = doc->Paras()->AddTable(2, 1);
  TQuarnTableRow* row = t->GetRows(0);
  row->SetAHeight(60);
  TQuarnTableCell* centred = row->GetCells(1);
  centred->SetAlignVert(atcavCenter);
  for (int c = 0; c < 2; ++c) {
    row->GetCells(c)->Props()->SetMargTop(0);
    row->GetCells(c)->Props()->SetMargBottom(0);
  }
  centred->Paras()->GetParas(0)->AppendPlainText(u"mid");
  Layout();
  const float border = float(row->TopBorderMaxSize(false));  // points, and pixels at 72 ppi
  // The file's height is the whole row's, the room for the border over it included.
  EXPECT_FLOAT_EQ(row->PixY2() - row->PixY1(), 60);
  // Below the border, 45 pixels less the border's of free room: the row moves down by half.
  EXPECT_FLOAT_EQ(centred->Paras()->GetParas(0)->Rows()->GetItems(0)->Y1(), border + (45 - border) / 2);
  ASSERT_NE(Pages()->GetItems(0)->HitAreas()->Find(t), nullptr);
}

// Tables as their files give them, on a client 80 pixels (points) wide; cells have no margins.
class TableWidths : public PaginatedDoc {
 protected:
  TQuarnTable* Table(std::initializer_list<std::initializer_list<const char16_t*>> ARows) {
    TQuarnTable* t = doc->Paras()->AddTable();
    t->TAPX()->ZeroMargs();
    for (const auto& texts : ARows) {
      TQuarnTableRow* row = t->AddRow();
      for (const char16_t* text : texts) Cell(row, text);
    }
    return t;
  }
  static TQuarnTableCell* Cell(TQuarnTableRow* ARow, const char16_t* AText) {
    TQuarnTableCell* cell = ARow->Add();
    cell->Props()->SetWidth(0);
    cell->Props()->SetWidthType(atwtAuto);
    cell->Paras()->AppendPara(AText);
    return cell;
  }
  static int32_t Lines(TQuarnTableCell* ACell) { return ACell->Paras()->GetParas(0)->Rows()->Count(); }
  static double RowWidth(TQuarnTableRow* ARow) {
    double w = ARow->WidthBefore() + ARow->WidthAfter();
    for (int32_t c = 0; c < ARow->Count(); ++c) w += ARow->GetCells(c)->LayoutWidth();
    return w;
  }
};

TEST_F(TableWidths, CellsLeftToTheirContentTakeItsWidth) {
  TQuarnTable* t = Table({{u"ab", u"abc de"}, {u"abcd", u"x"}});
  Layout();
  TQuarnTableRow* row = t->GetRows(0);
  // The widest line of the column, and half a point to spare, in both rows.
  for (int32_t r = 0; r < 2; ++r) {
    EXPECT_DOUBLE_EQ(t->GetCells(0, r)->LayoutWidth(), 24.5);
    EXPECT_DOUBLE_EQ(t->GetCells(1, r)->LayoutWidth(), 33.5);
    EXPECT_DOUBLE_EQ(t->GetCells(1, r)->PixX1(), 24.5);
  }
  EXPECT_EQ(Lines(row->GetCells(1)), 1);
  // A table width in a share of the text width is filled, in proportion to the content.
  t->TAPX()->SetWidthType(atwtPercent);
  t->TAPX()->SetWidth(1.0);
  Layout();
  EXPECT_NEAR(RowWidth(row), 80, 1e-9);
  EXPECT_GT(row->GetCells(1)->LayoutWidth(), row->GetCells(0)->LayoutWidth());
  ExpectLayoutInvariants(doc.get(), area);
}

// A cell's own left and right margins stand in for the table's, the cell's alone: a column left
// to its content is as wide as its text and the margins of its cell.
TEST_F(TableWidths, ACellsOwnSideMarginsReplaceTheTables) {
  TQuarnTable* t = Table({{u"ab", u"abc de"}});
  t->TAPX()->SetCellMargLeft(5);
  t->TAPX()->SetCellMargRight(5);
  TQuarnTableCell* own = t->GetCells(1, 0);
  own->Props()->SetMargLeft(1);
  own->Props()->SetMargRight(2);
  Layout();
  EXPECT_DOUBLE_EQ(t->GetCells(0, 0)->LayoutWidth(), 12 + 10 + 0.5);
  EXPECT_DOUBLE_EQ(own->LayoutWidth(), 33 + 3 + 0.5);
  EXPECT_DOUBLE_EQ(own->PixX1(), t->GetCells(0, 0)->PixX2());
  EXPECT_EQ(Lines(own), 1) << "the text width is the cell's less its own margins";
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(TableWidths, AutofitWidensAColumnForAnUnbreakableWordAndFixedKeepsIt) {
  TQuarnTable* t = Table({{u"abcdefgh", u"x y"}, {u"a", u"b"}});
  for (int32_t r = 0; r < 2; ++r) {
    t->GetCells(0, r)->SetWidth(10);
    t->GetCells(1, r)->SetWidth(70);
  }
  Layout();
  // The word is 48 pixels: its column widens by taking room from the other, in every row.
  for (int32_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_NEAR(t->GetCells(0, r)->LayoutWidth(), 48.5, 0.1);
    EXPECT_NEAR(RowWidth(t->GetRows(r)), 80, 1e-6);
    EXPECT_NEAR(t->GetCells(1, r)->PixX1(), t->GetCells(0, r)->PixX2(), 1e-6);
  }
  EXPECT_EQ(Lines(t->GetCells(0, 0)), 1);
  EXPECT_DOUBLE_EQ(t->GetCells(0, 0)->GetWidth(), 10) << "the model keeps the file's width";

  t->SetFixedLayout(true);
  Layout();
  EXPECT_DOUBLE_EQ(t->GetCells(0, 0)->LayoutWidth(), 10);
  EXPECT_GT(Lines(t->GetCells(0, 0)), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(TableWidths, AlignmentSkippedColumnsAndRowHeights) {
  doc->SEP()->SetPageHeight(400);
  TQuarnTable* t = Table({{u"a", u"b"}, {u"c"}});
  for (int32_t c = 0; c < 2; ++c) t->GetCells(c, 0)->SetWidth(20);
  TQuarnTableRow* skipping = t->GetRows(1);
  skipping->GetCells(0)->SetWidth(20);
  skipping->SetWidthBefore(20);
  struct AlignCase {
    TQuarnPapTextAlign align;
    double left;
  } cases[] = {{oqptaLeft, 0}, {oqptaCenter, 20}, {oqptaRight, 40}};
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(int(c.align));
    t->TAPX()->SetAlignment(c.align);
    Layout();
    EXPECT_DOUBLE_EQ(t->GetCells(0, 0)->PixX1(), c.left);
    EXPECT_DOUBLE_EQ(skipping->GetCells(0)->PixX1(), c.left + 20) << "the skipped column stays empty";
  }

  // Six lines of 15 pixels: a least height below that grows, an exact one does not.
  for (int i = 0; i < 5; ++i) t->GetCells(0, 0)->Paras()->AppendPara(u"x");
  TQuarnTableRow* row = t->GetRows(0);
  row->SetAHeight(60);
  Layout();
  const double border = row->TopBorderMaxSize(false);
  EXPECT_GE(row->PixY2() - row->PixY1(), 90 + border);
  EXPECT_DOUBLE_EQ(row->AHeight(), 60) << "the stored height is not the measured one";
  // A stored height holds the room for the border over the row.
  row->SetHeightExact(true);
  Layout();
  EXPECT_DOUBLE_EQ(row->PixY2() - row->PixY1(), 60);
  row->SetHeightExact(false);
  row->SetAHeight(200);
  Layout();
  EXPECT_DOUBLE_EQ(row->PixY2() - row->PixY1(), 200);
}

// Widths no page can hold, negative or not numbers, and rows of thousands of cells come within
// the text width.
TEST_F(TableWidths, BadWidthsAreClampedToTheTextWidth) {
  TQuarnTable* t = Table({{u"a", u"b", u"c", u"d"}});
  const double bad[] = {1e9, -5, std::nan(""), 1e300};
  for (int32_t c = 0; c < 4; ++c) t->GetCells(c, 0)->SetWidth(bad[c]);
  t->TAPX()->SetWidthType(atwtPoints);
  t->TAPX()->SetWidth(1e12);
  TQuarnTableRow* wide = t->AddRow();
  for (int32_t c = 0; c < 5000; ++c) Cell(wide, u"w")->SetWidth(c % 2 ? 1e9 : 0);
  Layout();
  for (int32_t r = 0; r < t->Count(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_LE(RowWidth(t->GetRows(r)), 80 + 1e-6);
    for (int32_t c = 0; c < t->GetRows(r)->Count(); ++c) {
      const double w = t->GetCells(c, r)->LayoutWidth();
      ASSERT_TRUE(std::isfinite(w) && w >= 0) << c;
    }
  }
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, ACellRunningOverThePageEndsTheRowOnTheLaterPage) {
  TQuarnTable* t = doc->Paras()->AddTable(2, 1);
  TQuarnTableCell* longCell = t->GetCells(0, 0);
  for (int i = 0; i < 6; ++i) longCell->Paras()->AppendPara(u"x");
  t->GetCells(1, 0)->Paras()->GetParas(0)->AppendPlainText(u"short");
  TQuarnLogPara* after = doc->AppendPara(u"after");
  Layout();
  ASSERT_GE(Pages()->Count(), 2);
  EXPECT_EQ(PageOf(t->GetCells(1, 0)->Paras()->GetParas(0)->Rows()->GetItems(0)), 0);
  EXPECT_EQ(PageOf(longCell->Paras()->Last()->Rows()->GetItems(0)), 1);
  EXPECT_EQ(PageOf(after->Rows()->GetItems(0)), 1);
  ExpectLayoutInvariants(doc.get(), area);
  // Each page's table area holds the row as far as it is shown there.
  TQuarnHitArea* onFirst = Pages()->GetItems(0)->HitAreas()->Find(t);
  TQuarnHitArea* onSecond = Pages()->GetItems(1)->HitAreas()->Find(t);
  ASSERT_TRUE(onFirst && onSecond);
  EXPECT_EQ(onFirst->Index1(), 0);
  EXPECT_EQ(onSecond->Index2(), 0);
  EXPECT_FLOAT_EQ(onSecond->Y1(), 0);
  EXPECT_LT(onFirst->Y1(), onFirst->Y2());
  EXPECT_LT(onSecond->Y1(), onSecond->Y2());
  EXPECT_GE(onFirst->Y2(), longCell->Paras()->First()->Rows()->GetItems(0)->Y());
}

TEST_F(PaginatedDoc, DeeplyNestedTablesAndDisagreeingMergesLayOut) {
  TQuarnLogParas* paras = doc->Paras();
  for (int depth = 0; depth < 300; ++depth) {
    TQuarnTable* t = paras->AddTable(1, 2);
    t->GetCells(0, 0)->SetMergedLast(true);  // no root above it
    t->GetCells(0, 1)->SetMergedRoot(true);
    paras = t->GetCells(0, 0)->Paras();
  }
  paras->GetParas(0)->AppendPlainText(u"deep");
  // Rows of uneven cell counts, a merge's last cell with its root in a shorter row.
  TQuarnTable* uneven = doc->Paras()->AddTable(3, 1);
  TQuarnTableRow* shortRow = uneven->AddRow(1);
  shortRow->GetCells(0)->SetMergedLast(true);
  uneven->GetCells(2, 0)->SetMergedRoot(true);
  Layout();
  EXPECT_GE(Pages()->Count(), 1);
  ExpectLayoutInvariants(doc.get(), area);
}

TEST_F(PaginatedDoc, WebLayoutIsOnePageAsTallAsItsContent) {
  doc->DOP()->SetWebLayout(true);
  doc->SEP()->SetMargWeb(5);
  for (int i = 0; i < 20; ++i) doc->AppendPara(u"web");
  const double cy2 = doc->SEP()->GetPageHeight() - doc->SEP()->GetMargBottom();
  Layout();
  EXPECT_EQ(Pages()->Count(), 1);
  EXPECT_DOUBLE_EQ(doc->DOP()->WebHeight(), 20 * 15 + 2 * 5);
  EXPECT_DOUBLE_EQ(area.CY2(), cy2);  // restored
}

// Generated documents: paragraphs of words, page breaks alone and before text, notes of every
// size, small tables; each must keep the invariants.
TEST_F(PaginatedDoc, GeneratedDocumentsKeepTheLayoutInvariants) {
  for (uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    Reset();
    for (int i = 0, n = 10 + pick(40); i < n; ++i) {
      switch (pick(20)) {
        case 0:
          BreakPara(doc.get());
          break;
        case 1:
          BreakPara(doc.get(), Words(1 + pick(12)));
          break;
        case 2: {
          TQuarnTable* t = doc->Paras()->AddTable(2, 1 + pick(2));
          for (int r = 0; r < t->Count(); ++r)
            for (int c = 0; c < 2; ++c)
              t->GetCells(c, r)->Paras()->GetParas(0)->AppendPlainText(Words(1 + pick(30)));
          break;
        }
        default: {
          TQuarnLogPara* p = doc->AppendPara(Words(1 + pick(30)));
          for (int k = pick(4) == 0 ? 1 + pick(3) : 0; k > 0; --k)
            doc->InsertFootnote(p, 1 + pick(p->EndOfParaPos()))->AppendPlainText(Words(1 + pick(40)));
        }
      }
    }
    Layout();
    ExpectLayoutInvariants(doc.get(), area);
    if (testing::Test::HasFailure()) break;
  }
}

// A test surface that notes each face (name, weight, slant, strike-out) the first time it is set:
// the order a PDF names its fonts in.
class TFaceNotingGDI : public TQuarnGDITest {
 public:
  TFaceNotingGDI() : TQuarnGDITest(72) {}
  void SetFont(const TQuarnFontData* AData) override {
    TQuarnGDITest::SetFont(AData);
    if (!AData) return;
    const std::string face = Utf16ToUtf8(AData->Name()) + (AData->Bold() ? " bold" : "") +
                             (AData->Italic() ? " italic" : "") + (AData->StrikeOut() ? " struck" : "");
    if (std::find(Faces.begin(), Faces.end(), face) == Faces.end()) Faces.push_back(face);
  }
  // Counts the measuring of the word "once".
  double TextPieceWidthF(const char16_t* AText, int32_t ALength) override {
    if (UStringView(AText, size_t(ALength)) == u"once") ++Once;
    return TQuarnGDITest::TextPieceWidthF(AText, ALength);
  }
  std::vector<std::string> Faces;
  int32_t Once = 0;
};

// A body broken only as it is stacked has its fonts set first, before the headers are laid out,
// in the order its breaking sets them: a list's label (a bullet in its symbol font), runs in fonts
// of their own, a paragraph
// of hidden text measured by its mark's font, a table's cells left to their content before its
// cells of a fixed width (they are measured first), and a paragraph whose text may take a face of
// its own (broken to tell). The header's font comes after all of them, as when the body is
// broken whole first; and the body's paragraphs are broken once.
TEST_F(PaginatedDoc, AStackedBodySetsItsFontsInTheOrderItsBreakingDoes) {
  auto font = [](TQuarnLogPara* APara, int32_t ARun, const char16_t* AName) {
    // A paragraph added goes on in the formatting the one before ended in: each run says its own.
    TQuarnCHPX* chpx = APara->Runs()->Items(ARun)->AddCHPX();
    chpx->SetFontName(AName);
    chpx->SetBold(false);
    chpx->SetItalic(false);
    chpx->SetHidden(false);
    return chpx;
  };
  doc->MasterCHP()->SetFontName(u"Base");
  font(doc->Headers()->AddDefault()->AppendPara(u"head"), 0, u"Header");
  doc->AppendPara(u"first")->PAPX()->SetNumbering(doc->Numberings()->AddNewNumbering(anstBullet));
  TQuarnLogPara* mixed = doc->AppendPara(u"plain ");
  mixed->Runs()->Add()->SetRawText(u"bold");
  mixed->Runs()->Add()->SetRawText(u" slanted");
  font(mixed, 0, u"Alpha");
  TQuarnCHPX* bold = font(mixed, 1, u"Alpha");
  bold->SetBold(true);
  font(mixed, 2, u"Beta")->SetItalic(true);
  TQuarnLogPara* hidden = doc->AppendPara(u"gone");
  font(hidden, 0, u"Alpha")->SetHidden(true);
  hidden->PAPX()->AddCHPX(doc->MasterCHP())->SetFontName(u"Mark");
  TQuarnTable* t = doc->Paras()->AddTable();
  for (const auto& names : {std::pair{u"Fixed", u"Open"}, std::pair{u"Later", u"Open"}}) {
    TQuarnTableRow* row = t->AddRow();
    for (const char16_t* name : {names.first, names.second}) {
      TQuarnTableCell* cell = row->Add();
      const bool fixed = UStringView(name) == u"Fixed";
      cell->Props()->SetWidthType(fixed ? atwtPoints : atwtAuto);
      cell->Props()->SetWidth(fixed ? 30 : 0);
      font(cell->Paras()->AppendPara(u"cell"), 0, name);
    }
  }
  font(doc->AppendPara(u"wide \u4E2D"), 0, u"Wide");
  font(doc->AppendPara(u"once"), 0, u"Omega");
  font(doc->AppendPara(u"last"), 0, u"Omega");
  const std::vector<std::string> expected = {"Base",        "Wingdings", "Alpha", "Alpha bold",
                                             "Beta italic", "Mark",      "Open",  "Later",
                                             "Fixed",       "Wide",      "Omega", "Header"};

  Layout();  // the client area
  TFaceNotingGDI whole;
  TQuarnPaginatorDoc(doc.get(), &whole, &area).Paginate(doc.get(), doc->SEP()->GetClientWidth(), false);
  EXPECT_EQ(whole.Faces, expected);
  const int32_t pages = Pages()->Count();

  TFaceNotingGDI stacked;
  TQuarnPaginatorDoc streaming(doc.get(), &stacked, &area);
  TQuarnPaginatorDoc::TStreamHooks hooks;
  int32_t measured = 0;
  hooks.Measured = [&] { ++measured; };
  hooks.PagesFinal = [](int32_t) {};
  // Text from U+2E80 on may take a fallback face here, as East Asian text in a Latin font does.
  hooks.Faces.MayAddFaces = [](UStringView AText) { return !UnitsBelow(AText, 0x2E80); };
  hooks.Faces.PlainEnd = [] { return char16_t(0x2E80); };
  streaming.SetStreamHooks(std::move(hooks));
  streaming.Paginate(doc.get(), doc->SEP()->GetClientWidth(), false);
  ASSERT_TRUE(streaming.Streamed());
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(stacked.Faces, expected);
  // The body is broken once: a paragraph's words are measured as often as in the whole layout.
  EXPECT_GT(whole.Once, 0);
  EXPECT_EQ(stacked.Once, whole.Once);
  EXPECT_EQ(Pages()->Count(), pages);
}

// Runs without formatting of their own take their fonts from the document's defaults, their
// paragraph's style and the script of their text; a layout keeps those fonts by what decides them.
// What one layout kept holds for no other: the defaults and the style changed in between show in
// the next layout on the same paginator, and a run in another script takes its own font.
TEST_F(PaginatedDoc, FontsKeptForRunsWithoutFormattingHoldForOneLayout) {
  doc->MasterCHP()->SetFontName(u"Base");
  doc->MasterCHP()->SetCsFont(u"Script");
  TQuarnParaStyle* body = doc->Styles()->AddPara(u"Body");
  body->StyleCHPX()->SetFontName(u"Styled");
  for (const char16_t* text : {u"one", u"two", u"\u05D0\u05D1", u"three"}) {
    TQuarnLogPara* p = doc->AppendPara(text);
    p->PAPX()->SetStyle(body);
    ASSERT_EQ(p->Runs()->Items(0)->CHPX(), nullptr);
  }
  Layout();  // the client area
  TFaceNotingGDI noting;
  TQuarnPaginatorDoc paginator(doc.get(), &noting, &area);
  paginator.Paginate(doc.get(), doc->SEP()->GetClientWidth(), false);
  EXPECT_EQ(noting.Faces, (std::vector<std::string>{"Base", "Styled", "Script"}));

  doc->MasterCHP()->SetFontName(u"Plain");
  body->StyleCHPX()->SetFontName(u"Restyled");
  noting.Faces.clear();
  paginator.Paginate(doc.get(), doc->SEP()->GetClientWidth(), false);
  EXPECT_EQ(noting.Faces, (std::vector<std::string>{"Plain", "Restyled", "Script"}));
}

}  // namespace
}  // namespace quarn
