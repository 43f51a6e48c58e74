// Physical rows: content and positions, justification extra, and the three searches.
#include <gtest/gtest.h>

#include <vector>

#include "layout/layout_fixture.h"

namespace quarn {
namespace {

using testing_support::TestDoc;

TQuarnPhyRow* AddRow(TQuarnPhyRows& ARows, int32_t ALogPos1, float AY, float AAscent, float ADescent,
                     float AColX = 0, float AWidth = 100) {
  TQuarnPhyRow* r = ARows.Add();
  r->SetLogPos1(ALogPos1);
  r->SetY(AY);
  r->SetAscent(AAscent);
  r->SetDescent(ADescent);
  r->SetColX(AColX);
  r->SetWidth(AWidth);
  return r;
}

TEST(PhyRow, ANewRowIsDirtyOutsideAnyColumn) {
  TQuarnPhyRow r;
  EXPECT_EQ(r.Flags(), TQuarnPhyRowFlags{aprfDirty});
  EXPECT_EQ(r.Col(), -1);
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(r.Len(), 0);
  EXPECT_EQ(r.LastPos(), 0);
  EXPECT_EQ(r.PlainText(), u"");
}

TEST(PhyRow, ContentWithinOneRunAndAcrossRuns) {
  TestDoc d;
  TQuarnLogPara* p = d.Paras->AppendPara();
  for (const char16_t* s : {u"xy", u"abcdef", u"gh", u"ijk"}) p->Runs()->Add()->SetRawText(s);
  TQuarnCharRun* run = p->Runs()->Items(1);
  TQuarnPhyRow r;
  r.SetCR1(run), r.SetCRPos1(2), r.SetCR2(run), r.SetCRPos2(4);
  EXPECT_TRUE(r.SameCR());
  EXPECT_EQ(r.Len(), 3);
  EXPECT_EQ(r.PlainText(), u"bcd");
  EXPECT_EQ(r.FirstPos(), run->StartPos() + 1);
  EXPECT_EQ(r.LastPos(), run->StartPos() + 4);
  r.SetCR2(p->Runs()->Items(3)), r.SetCRPos2(2);
  EXPECT_EQ(r.Len(), 5 + 2 + 2);
  EXPECT_EQ(r.PlainText(), u"bcdefghij");
  EXPECT_EQ(r.LastPos(), p->EndOfParaPos() - 1);
}

TEST(PhyRow, JustificationExtraPerSpace) {
  struct Case {
    const char16_t* text;
    float width, line, extra;
  } cases[] = {
      {u"a b c d e", 90, 100, 2.5f},
      {u"a b c d e   ", 90, 100, 2.5f},  // spaces at the row's end do not count
      {u"a b c d e", 80, 100, 0},        // under 85 % of the line: ragged
      {u"abcdefghi", 90, 100, 0},        // no spaces
      {u"a b", 90, 0, 0},                // no line: no division
      {u"a b", 120, 100, 0},             // overflowing: never squeezed
  };
  TestDoc d;
  for (const Case& c : cases) {
    TQuarnLogPara* p = d.Para(c.text);
    TQuarnPhyRow r;
    TQuarnCharRun* run = p->Runs()->First();
    r.SetCR1(run), r.SetCRPos1(1), r.SetCR2(run), r.SetCRPos2(run->Len());
    r.SetWidth(c.width);
    r.CollectBreakChars(c.line);
    EXPECT_FLOAT_EQ(r.BreakCharExtra(), c.extra) << testing::PrintToString(UString(c.text));
  }
}

TEST(PhyRow, AssignCopiesContentButNotPlacement) {
  TQuarnPhyRows rows;
  TQuarnPhyRow* a = AddRow(rows, 7, 50, 9, 3, 20, 77);
  a->SetXOffset(11), a->SetCol(2), a->SetLineHeight(15), a->SetIsPageBreak(true);
  TQuarnPhyRow b;
  b.Assign(a);
  EXPECT_EQ(b.LogPos1(), 7);
  EXPECT_FLOAT_EQ(b.Width(), 77);
  EXPECT_FLOAT_EQ(b.Height(), 12);
  EXPECT_FLOAT_EQ(b.LineHeight(), 15);
  EXPECT_TRUE(b.IsPageBreak());
  EXPECT_FLOAT_EQ(b.Y(), 0);
  EXPECT_FLOAT_EQ(b.ColX(), 0);
  EXPECT_FLOAT_EQ(b.XOffset(), 0);
  EXPECT_EQ(b.Col(), -1);
  EXPECT_FLOAT_EQ(a->Y1(), 41);
  EXPECT_FLOAT_EQ(a->Y2(), 54);
  EXPECT_FLOAT_EQ(a->X(), 31);
}

TEST(PhyRows, ListKeepsWidthFlagsAndOffsets) {
  TQuarnPhyRows rows;
  EXPECT_EQ(rows.Y1(), 0);
  rows.ClearFirstLast();  // nothing to do without rows
  AddRow(rows, 1, 10, 8, 2, 0, 30);
  rows.UpdateArea();
  AddRow(rows, 5, 30, 8, 2, 5, 20);
  rows.UpdateArea();
  EXPECT_EQ(rows.Width(), 30);
  rows.SetFirstLast();
  EXPECT_TRUE(rows.First()->IsFirst());
  EXPECT_TRUE(rows.Last()->Flags().Contains(aprfLast));
  rows.ClearFirstLast();
  EXPECT_FALSE(rows.First()->IsFirst());
  rows.OffsetRows(100);
  EXPECT_FLOAT_EQ(rows.Last()->Y(), 130);
  EXPECT_DOUBLE_EQ(rows.Y1(), 102);
  rows.ClearColX(1);
  EXPECT_FLOAT_EQ(rows.Last()->ColX(), 0);
  // A replacement takes the row's place: the first row's content is copied into the list's own
  // row, a later one is the replacement itself.
  auto* first = new TQuarnPhyRow();
  first->SetY(7);
  rows.Replace(0, first);
  EXPECT_FLOAT_EQ(rows.First()->Y(), 7);
  auto* last = new TQuarnPhyRow();
  rows.Replace(rows.Count() - 1, last);
  EXPECT_EQ(rows.Last(), last);
  rows.SetHeight(40);
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(rows.Width(), 0);
  EXPECT_EQ(rows.Height(), 0);
}

TEST(PhyRows, RowsKeepTheirAddressesAsTheListGrowsAndShrinks) {
  TQuarnPhyRows rows;
  EXPECT_THROW(rows.Items(0), Exception);
  std::vector<TQuarnPhyRow*> added;
  for (int32_t i = 0; i < 5; ++i) added.push_back(AddRow(rows, 1 + 10 * i, 10.0f * float(i + 1), 8, 2));
  ASSERT_EQ(rows.Count(), 5);
  std::vector<TQuarnPhyRow*> walked(rows.begin(), rows.end());
  EXPECT_EQ(walked, added);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rows.Items(i), added[size_t(i)]);
    EXPECT_EQ(rows.IndexOf(added[size_t(i)]), i);
    EXPECT_FLOAT_EQ(rows[i]->Y(), 10.0f * float(i + 1));
  }
  TQuarnPhyRow stranger;
  EXPECT_EQ(rows.IndexOf(&stranger), -1);
  EXPECT_THROW(rows.Items(5), Exception);

  rows.Delete(4);  // the last, as pagination trims a paragraph's rows
  rows.Delete(2);  // one between: the rows after it move up and keep their addresses
  ASSERT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows.Items(2), added[3]);
  EXPECT_EQ(rows.IndexOf(added[3]), 2);
  rows.Delete(0);  // the first: the second's content takes its place
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_FLOAT_EQ(rows.First()->Y(), 20);
  EXPECT_EQ(rows.First()->LogPos1(), 11);
  EXPECT_EQ(rows.Last(), added[3]);
  EXPECT_THROW(rows.Delete(2), Exception);

  // Rows added after a clear are new rows, not the old ones' leftovers.
  rows.Clear();
  EXPECT_TRUE(rows.Empty());
  TQuarnPhyRow* again = rows.Add();
  EXPECT_EQ(again->Flags(), TQuarnPhyRowFlags{aprfDirty});
  EXPECT_FLOAT_EQ(again->Y(), 0);
  EXPECT_EQ(again->LogPos1(), 0);
  rows.Delete(0);
  EXPECT_EQ(rows.Count(), 0);
}

// The record of how the rows were broken stays with the list whatever its number of rows: made
// before the first row or after the last, kept while rows come and go, and emptied only with the
// rows by Clear.
TEST(PhyRows, TheBreakRecordStaysWhileRowsComeAndGo) {
  for (const bool keyFirst : {true, false})
    for (int32_t n = 0; n <= 3; ++n) {
      SCOPED_TRACE(testing::Message() << "record first " << keyFirst << ", rows " << n);
      TQuarnPhyRows rows;
      if (keyFirst) rows.BreakKey().assign({7, 8});
      std::vector<TQuarnPhyRow*> added;
      for (int32_t i = 0; i < n; ++i) added.push_back(AddRow(rows, 1 + i, float(i), 1, 1));
      if (!keyFirst) rows.BreakKey().assign({7, 8});
      EXPECT_EQ(rows.Count(), n);
      EXPECT_EQ(std::vector<TQuarnPhyRow*>(rows.begin(), rows.end()), added);
      EXPECT_EQ(rows.BreakKey(), (std::vector<uint64_t>{7, 8}));
      for (int32_t i = n; i > 0; --i) {
        rows.Delete(i - 1);
        EXPECT_EQ(rows.Count(), i - 1);
        EXPECT_EQ(rows.Empty(), i == 1);
      }
      EXPECT_EQ(rows.BreakKey(), (std::vector<uint64_t>{7, 8}));
      // Rows come back after the last went, and the record still stands.
      TQuarnPhyRow* again = AddRow(rows, 5, 1, 1, 1);
      AddRow(rows, 6, 2, 1, 1);
      EXPECT_EQ(rows.First(), again);
      EXPECT_EQ(rows.Count(), 2);
      rows.ClearBreakKey();
      EXPECT_TRUE(rows.BreakKey().empty());
      EXPECT_EQ(rows.Count(), 2);
      rows.BreakKey().push_back(9);
      rows.Clear();
      EXPECT_EQ(rows.Count(), 0);
      EXPECT_TRUE(rows.BreakKey().empty());
    }
}

TEST(PhyRows, FindRowByPosition) {
  TestDoc d;
  TQuarnLogPara* p = d.Para(u"abcdefghijk");  // 11 characters: rows at 1, 5 and 9
  TQuarnCharRun* run = p->Runs()->First();
  TQuarnPhyRows& rows = *p->Rows();
  EXPECT_EQ(rows.FindRow(1), -1);  // no rows
  for (int32_t start : {1, 5, 9}) {
    TQuarnPhyRow* r = rows.Add();
    r->SetLogPos1(start), r->SetCR1(run), r->SetCRPos1(start), r->SetCR2(run),
        r->SetCRPos2(std::min(start + 3, 11));
  }
  struct Case {
    int32_t pos, row;
  } cases[] = {{0, -1}, {1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {11, 2}, {12, 2}, {13, -1}};
  for (const Case& c : cases) EXPECT_EQ(rows.FindRow(c.pos), c.row) << c.pos;
}

TEST(PhyRows, FindByPointTracksTheNearestProbedRow) {
  TQuarnPhyRows rows;
  AddRow(rows, 1, 10, 8, 2, 0, 100);
  AddRow(rows, 5, 30, 8, 2, 0, 100);
  AddRow(rows, 9, 50, 8, 2, 0, 100);
  double best = 2147483647.0;
  int32_t bestRow = -1;
  EXPECT_EQ(rows.Find(50, 25, best, bestRow), 1);
  EXPECT_EQ(rows.Find(50, 33, best, bestRow), 1);  // down to y + descent + 1
  EXPECT_EQ(bestRow, -1);
  EXPECT_EQ(rows.Find(150, 45, best, bestRow), -1);  // right of every row
  EXPECT_EQ(bestRow, 2);
  EXPECT_DOUBLE_EQ(best, 8);
  EXPECT_EQ(rows.Find(150, 45, best, bestRow), -1);
  EXPECT_EQ(bestRow, 2);  // not closer: unchanged
}

TEST(PhyRowsList, EveryYMapsToARowOfThePage) {
  TQuarnPhyRowsList page;
  EXPECT_EQ(page.Find(10), -1);
  EXPECT_EQ(page.Height(), 0);
  TQuarnPhyRows a, b;
  AddRow(a, 1, 10, 8, 2);  // 2..13
  AddRow(a, 5, 30, 8, 2);  // 22..33
  AddRow(b, 1, 50, 8, 2);  // 42..53
  page.Add(&a);
  EXPECT_FLOAT_EQ(page.Height(), 40 - 20 + 10);
  page.Add(&b);
  struct Case {
    double y;
    int32_t row;
  } cases[] = {{-5, 0}, {2, 0}, {15, 0}, {22, 1}, {41, 1}, {42, 1}, {43, 2}, {53, 2}, {54, 2}, {1000, 2}};
  for (const Case& c : cases) EXPECT_EQ(page.Find(c.y), c.row) << c.y;
  EXPECT_FLOAT_EQ(page.Height(), 50);
  EXPECT_FALSE(page.OwnsObjects());
}

}  // namespace
}  // namespace quarn
