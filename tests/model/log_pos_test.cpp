// Logical positions: validity, document order across nested tables, and the moves at list
// ends, in cells and out of tables.
#include <gtest/gtest.h>

#include <vector>

#include "base/exception.h"
#include "model/core/text_chars.h"
#include "model/props/revision_data.h"
#include "model/text/log_pos.h"
#include "tables_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::TableDoc;
using testing_support::TestDoc;

// Builds small documents in memory, puts a logical position into one, runs moves or comparisons
// and checks the paragraph, character position and often the paragraph-changed flag. Character
// positions count from 1: a paragraph of n characters has its end position at n + 1, which is
// still valid, and its pilcrow position at n + 2, which is not. At sets the paragraph first and
// then shifts from character 1 with no upper limit, so tests can also make positions past the end.
// A false result from a move does not prove that the position stood still: some moves reach a new
// place and still return false.
TQuarnLogPos At(TQuarnLogPara* APara, int32_t ACP) {
  TQuarnLogPos p;
  p.SetPara(APara);
  p.MoveRelative(ACP - 1);
  return p;
}

// Compare returns a distance such as 3 or -2, not just a direction, so order checks reduce it to
// -1, 0 or 1 first.
int Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

TEST(LogPosTest, ValidityAndEndPredicates) {
  TestDoc d;
  TQuarnLogPara* p = d.Para(u"abc");
  TQuarnLogPos pos;
  EXPECT_EQ(pos.CharPos(), 1);
  EXPECT_EQ(pos.Para(), nullptr);
  EXPECT_FALSE(pos.Valid());
  EXPECT_TRUE(pos.ParaChanged());
  // For "abc" the characters are 1 to 3, 4 is the end position and 5 the pilcrow position, so each
  // predicate below is true for its own stretch of the range 1 to 5.
  for (int32_t cp = 1; cp <= 5; ++cp) {
    pos.Assign(p, cp);
    // Assign accepts 5 although the result is invalid; callers that take a position from outside
    // have to ask Valid themselves.
    EXPECT_EQ(pos.Valid(), cp <= 4) << cp;
    EXPECT_EQ(pos.CPIsAtEOP(), cp == 4) << cp;
    EXPECT_EQ(pos.CPIsAtPilcrow(), cp == 5) << cp;
    EXPECT_EQ(pos.CPIsAtLastChar(), cp == 3) << cp;
    EXPECT_EQ(pos.CPIsAtBOP(), cp == 1) << cp;
  }
  // The loop leaves the position at 5, so 4 is the value after lowering, not before.
  EXPECT_EQ(pos.CharPosDec(), 4);
  pos.Clear();
  EXPECT_FALSE(pos.Assigned());
  EXPECT_EQ(pos.CharPos(), 1);
  // Zero is refused at once with an exception, unlike a value past the end, which is stored and
  // merely reported as invalid.
  try {
    pos.Assign(p, 0);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(Utf16ToUtf8(e.Message()), "Invalid char pos");
  }
  // Comparisons of invalid positions are false both ways.
  TQuarnLogPos a = At(p, 9), b = At(p, 2);
  // Position 9 lies past the end position 4, so it does not even equal itself. Code that sorts or
  // searches with these predicates must check validity first.
  EXPECT_FALSE(a.Equal(&a));
  EXPECT_FALSE(a.Less(&b));
  EXPECT_FALSE(b.Greater(&a));
  // Clamping goes to the end position 4, not to the last character 3.
  a.SetWithinLimits();
  EXPECT_EQ(a.CharPos(), 4);
  a.MoveRelative(-10);
  // The lower limit: ten back from 4 would be below the paragraph, and the clamp brings it to 1.
  a.SetWithinLimits();
  EXPECT_EQ(a.CharPos(), 1);
}

TEST(LogPosTest, AssignTablesCellsAndRuns) {
  TableDoc d(2, 1);
  TQuarnLogPos pos;
  // The cast selects the overload for a general list item. For a table the given character
  // position 3 is dropped, and the position lands on character 1 of the first cell.
  pos.Assign(static_cast<TQuarnLogParaItem*>(d.T), 3);
  EXPECT_EQ(pos.Para(), d.Cell(0, 0)->FirstPara());
  EXPECT_EQ(pos.CharPos(), 1);
  d.Cell(0, 0)->Paras()->InsertTable(0)->SetDimension(1, 1);  // the first cell now begins with a table
  // Assigning a table takes the first item of its first cell and needs that to be a paragraph. It
  // does not search deeper into the nested table but raises.
  try {
    pos.Assign(static_cast<TQuarnLogParaItem*>(d.T), 1);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(Utf16ToUtf8(e.Message()), "Para item is not para");
  }
  pos.Assign(d.Cell(1, 0));
  EXPECT_EQ(pos.Para(), d.Cell(1, 0)->FirstPara());
  // Items are counted with tables included: "before" is 0, the table is 1 and "after" is 2.
  TQuarnLogPara* before = d.Paras->GetParas(0);
  // "before" has six characters, so its end position is 7.
  pos.AssignEnd(before);
  EXPECT_EQ(pos.CharPos(), 7);
  pos.Assign(before, before->CRFirst());
  EXPECT_EQ(pos.CharPos(), 1);
  // The paragraph's text lies in one run, so the end of that run and the end of the paragraph are
  // the same position, 7.
  pos.AssignEnd(before, before->CRFirst());
  EXPECT_EQ(pos.CharPos(), 7);
  EXPECT_EQ(pos.GetPAPX(), before->PAPX());
  EXPECT_NE(pos.Get_CHPX(), nullptr);
  pos.Assign(before, 2);
  EXPECT_EQ(pos.GetCharAtPos(), u'e');
  EXPECT_EQ(pos.CharType(), actAny);
  pos.MoveEndOfPara();
  EXPECT_EQ(pos.CharType(), actEndOfPara);
  // The position is on the end of the paragraph, where no character follows, so the text is
  // appended.
  pos.InsertText(u"!");
  EXPECT_EQ(before->GetText(), u"before!");
}

// A body of: "before", table T (2x2) whose cell (0,0) holds "r0c0" and a nested table N (1x2)
// and whose cell (1,1) holds "r1c1" and two nested tables X and Y, then "after", then a second
// top-level table T2 (1x1).
struct CompareDoc : TableDoc {
  TQuarnTable* N;
  TQuarnTable* X;
  TQuarnTable* Y;
  TQuarnTable* T2;
  // The order of these calls fixes the reading order that the tests rely on: X comes before Y in
  // their cell, and T2 follows "after" in the body.
  CompareDoc() : TableDoc(2, 2) {
    N = Nest(Cell(0, 0), 1, 2);
    X = Nest(Cell(1, 1), 1, 1);
    Y = Nest(Cell(1, 1), 1, 1);
    T2 = Paras->AddTable(1, 1);
  }
  // Takes column before row, as Cell does, although the lookup itself goes through the row first.
  static TQuarnLogPara* In(TQuarnTable* ATable, int32_t c, int32_t r) {
    return ATable->GetRows(r)->Items(c)->FirstPara();
  }
};

TEST(LogPosTest, CompareFollowsReadingOrderEverywhere) {
  CompareDoc d;
  ASSERT_TRUE(ModelInvariants(d.Paras.get()));
  std::vector<TQuarnLogPara*> order;
  // First and Next walk into cells and nested tables. The limit of 100 ends the loop if the chain
  // ever ran in a circle, and the count check then fails instead of the test hanging.
  for (TQuarnLogPara* p = d.Paras->First(); p && order.size() < 100; p = p->Next()) order.push_back(p);
  // One for "before", three in cell (0,0), one in each of the two plain cells, three in cell
  // (1,1), one for "after" and one in T2: 11.
  ASSERT_EQ(order.size(), 11u);
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = 0; j < order.size(); ++j) {
      // Both positions are on character 1, so the order can come only from where the paragraphs
      // lie.
      TQuarnLogPos s = At(order[i], 1), a = At(order[j], 1);
      TQuarnPosCompareData data;
      // The sign is seen from the argument: positive means that the argument comes later than this
      // position, the reverse of the common compare convention.
      EXPECT_EQ(Sign(s.Compare(&a, data)), i < j ? 1 : (i > j ? -1 : 0)) << i << " vs " << j;
      EXPECT_EQ(s.Less(&a), i < j);
      EXPECT_EQ(s.GreaterEqual(&a), i >= j);
    }
}

TEST(LogPosTest, CompareReportsTheStructuralOutcome) {
  CompareDoc d;
  TQuarnLogPara* before = d.Paras->GetParas(0);
  TQuarnLogPara* after = d.Paras->GetParas(2);
  TQuarnLogPara* r0c0 = d.Cell(0, 0)->Paras()->GetParas(0);
  // Row 1 of N, its second row, which makes nCell below the cell that holds this paragraph.
  TQuarnLogPara* inN = CompareDoc::In(d.N, 0, 1);
  TQuarnLogPara* inX = CompareDoc::In(d.X, 0, 0);
  TQuarnLogPara* inY = CompareDoc::In(d.Y, 0, 0);
  TQuarnLogPara* r1c1 = d.Cell(1, 1)->Paras()->GetParas(0);
  TQuarnLogPara* inT2 = CompareDoc::In(d.T2, 0, 0);
  TQuarnTableCell* nCell = d.N->GetRows(1)->Items(0);
  TQuarnTableCell* marker = d.Cell(1, 0);  // written into untouched fields to see them kept
  struct Case {
    const char* Name;
    TQuarnLogPara* S;
    int32_t SCP;
    TQuarnLogPara* A;
    int32_t ACP;
    // The distance depends on the outcome. In one paragraph it is in characters, 5 - 2 = 3. In one
    // list it is in items and ignores the characters: "before" is item 0 and "after" item 2, so
    // -2. T is item 1 and T2 item 3, which gives 2.
    int32_t Result;
    TQuarnPosCompareResult Res;
    // With different cells or tables, Cell1 belongs to the argument and Cell2 to this position.
    // When one side lies deeper inside a shared cell, Cell1 is the shared cell and Cell2 the
    // nested one. Against a paragraph of the root list just Cell1 is written, with the top-level
    // cell even if the position is in a nested table.
    TQuarnTableCell* Cell1;
    TQuarnTableCell* Cell2;
    // Item1 is on the argument's side and Item2 on this position's side; null means that the case
    // makes no claim about the field.
    TQuarnLogParaItem* Item1;
    TQuarnLogParaItem* Item2;
  };
  const Case cases[] = {
      {"same paragraph", before, 2, before, 5, 3, apcrParaInSameParas, marker, marker, nullptr, nullptr},
      {"same list", after, 1, before, 3, -2, apcrParaInSameParas, marker, marker, nullptr, nullptr},
      {"paragraph then table", before, 1, r1c1, 1, 1, apcrRootParasAndTable, d.Cell(1, 1), marker, nullptr,
       nullptr},
      {"table then paragraph", inN, 1, after, 1, 1, apcrTableAndRootPara, d.Cell(0, 0), marker, nullptr,
       nullptr},
      {"two cells", r0c0, 1, r1c1, 1, 1, apcrDifferentCells, d.Cell(1, 1), d.Cell(0, 0), nullptr, nullptr},
      {"cells in one row", d.Cell(1, 0)->FirstPara(), 1, r0c0, 1, -1, apcrDifferentCells, d.Cell(0, 0),
       d.Cell(1, 0), nullptr, nullptr},
      {"nested deeper than this", r0c0, 1, inN, 1, 1, apcrParaAndCellInSameCell, d.Cell(0, 0), nCell, d.N,
       r0c0},
      {"this nested deeper", inN, 1, r0c0, 1, -1, apcrCellAndParaInSameCell, d.Cell(0, 0), nCell, r0c0, d.N},
      {"nested against another cell", inN, 1, r1c1, 1, 1, apcrDifferentCells, d.Cell(1, 1), d.Cell(0, 0),
       nullptr, nullptr},
      {"two top-level tables", r0c0, 1, inT2, 1, 2, apcrDifferentTables, d.T2->FirstCell(), d.Cell(0, 0),
       d.T2, d.T},
      {"two tables in one cell", inX, 1, inY, 1, 1, apcrDifferentTables, d.Y->FirstCell(), d.X->FirstCell(),
       d.Y, d.X},
  };
  for (const Case& c : cases) {
    TQuarnLogPos s = At(c.S, c.SCP), a = At(c.A, c.ACP);
    TQuarnPosCompareData data;
    data.Cell1 = data.Cell2 = marker;
    EXPECT_EQ(s.Compare(&a, data), c.Result) << c.Name;
    EXPECT_EQ(data.CompareRes, c.Res) << c.Name;
    EXPECT_EQ(data.Cell1, c.Cell1) << c.Name;
    EXPECT_EQ(data.Cell2, c.Cell2) << c.Name;
    if (c.Item1) {
      EXPECT_EQ(data.ParaItem1, c.Item1) << c.Name;
    }
    if (c.Item2) {
      EXPECT_EQ(data.ParaItem2, c.Item2) << c.Name;
    }
  }
  TQuarnLogPos s = At(inN, 1), a = At(r0c0, 1);
  TQuarnPosCompareData data;
  s.Compare(&a, data);
  // Levels use the same sides: Level1 is the argument's depth, 1 for a cell of T, and Level2 this
  // position's depth, 2 for a cell of N.
  EXPECT_EQ(data.Level1, 1);
  EXPECT_EQ(data.Level2, 2);
  EXPECT_FALSE(At(inX, 1).SameTable(&s));
  TQuarnLogPos x2 = At(inX, 1);
  EXPECT_TRUE(x2.SameCell(&x2));
}

// Tables are one-way for these steps: from the body a step does not go into a table, but from a
// cell it goes on to the next cell and out of the table.
TEST(LogPosTest, StepsForwardAtListEndsAndInCells) {
  TableDoc d(2, 1);
  TQuarnLogPara* before = d.Paras->GetParas(0);
  TQuarnLogPara* after = d.Paras->GetParas(2);
  TQuarnLogPos pos = At(before, 3);
  EXPECT_TRUE(pos.MovePosNext());
  EXPECT_EQ(pos.CharPos(), 4);
  EXPECT_FALSE(pos.ParaChanged());
  // Before a table the end position is kept: the table is not entered.
  pos = At(before, 7);
  EXPECT_FALSE(pos.MovePosNext());
  EXPECT_EQ(pos.Para(), before);
  EXPECT_EQ(pos.CharPos(), 7);
  EXPECT_FALSE(pos.ParaChanged());
  // The end of a paragraph in a cell goes on in reading order, also out of the table.
  pos = At(d.Cell(0, 0)->FirstPara(), 5);
  EXPECT_TRUE(pos.MovePosNext());
  EXPECT_EQ(pos.Para(), d.Cell(1, 0)->FirstPara());
  EXPECT_EQ(pos.CharPos(), 1);
  EXPECT_TRUE(pos.ParaChanged());
  pos = At(d.Cell(1, 0)->FirstPara(), 5);
  EXPECT_TRUE(pos.MovePosNext());
  EXPECT_EQ(pos.Para(), after);
  // The end of the body stays.
  pos = At(after, 6);
  EXPECT_FALSE(pos.MovePosNext());
  EXPECT_EQ(pos.CharPos(), 6);
  EXPECT_FALSE(pos.ParaChanged());
}

TEST(LogPosTest, StepsBackAtListStartsAndInCells) {
  TableDoc d(2, 1);
  TQuarnLogPara* before = d.Paras->GetParas(0);
  TQuarnLogPos pos = At(before, 1);
  EXPECT_FALSE(pos.MovePosPrev());
  EXPECT_EQ(pos.Para(), before);
  EXPECT_EQ(pos.CharPos(), 1);
  EXPECT_FALSE(pos.ParaChanged());
  pos = At(d.Cell(0, 0)->FirstPara(), 1);
  // Stepping back into another paragraph lands on its end position, 7 for "before", not on its
  // last character.
  EXPECT_TRUE(pos.MovePosPrev());
  EXPECT_EQ(pos.Para(), before);
  EXPECT_EQ(pos.CharPos(), 7);
  EXPECT_TRUE(pos.ParaChanged());
  pos = At(d.Cell(1, 0)->FirstPara(), 1);
  EXPECT_TRUE(pos.MovePosPrev());
  EXPECT_EQ(pos.Para(), d.Cell(0, 0)->FirstPara());
  EXPECT_EQ(pos.CharPos(), 5);
  // After a table a step back does not enter it.
  pos = At(d.Paras->GetParas(2), 1);
  EXPECT_FALSE(pos.MovePosPrev());
  EXPECT_EQ(pos.Para(), d.Paras->GetParas(2));
}

TEST(LogPosTest, CharacterStepsStopAtThePilcrow) {
  TestDoc d;
  TQuarnLogPara* p = d.Para(u"ab");
  TQuarnLogPara* empty = d.Paras->AppendPara();  // no runs
  TQuarnLogPara* last = d.Para(u"z");
  TQuarnLogPos pos = At(p, 1);
  // From 1 the three steps reach 2, the end position 3 and the pilcrow position 4. MovePosNext
  // would stop or change paragraph at the end position, so the two kinds of step are not
  // interchangeable.
  EXPECT_TRUE(pos.MoveCharNext());
  EXPECT_TRUE(pos.MoveCharNext());
  EXPECT_TRUE(pos.MoveCharNext());
  EXPECT_EQ(pos.CharPos(), 4);
  EXPECT_FALSE(pos.MoveCharNext());
  EXPECT_EQ(pos.CharPos(), 4);
  pos = At(empty, 1);
  // An empty paragraph has no character to step over: the result is false, yet the position has
  // gone on to the next paragraph. A loop that stops on false must not assume that the paragraph
  // is unchanged.
  EXPECT_FALSE(pos.MoveCharNext());
  EXPECT_EQ(pos.Para(), last);
  pos = At(last, 1);
  EXPECT_TRUE(pos.MoveCharPrev());
  EXPECT_EQ(pos.Para(), empty);
  pos = At(p, 1);
  EXPECT_FALSE(pos.MoveCharPrev());
  EXPECT_EQ(pos.CharPos(), 1);
}

TEST(LogPosTest, WordMoves) {
  TestDoc d;
  TQuarnLogPara* p1 = d.Para(u"abc def");
  TQuarnLogPara* p2 = d.Para(u"ghi jkl");
  TQuarnLogPos pos = At(p1, 2);
  // The words of "abc def" start at 1 and 5.
  EXPECT_TRUE(pos.MoveWordNext());
  EXPECT_EQ(pos.CharPos(), 5);
  EXPECT_FALSE(pos.MoveWordNext());  // from the last word: the pilcrow position
  EXPECT_EQ(pos.Para(), p1);
  EXPECT_EQ(pos.CharPos(), 9);
  pos = At(p1, 6);
  EXPECT_TRUE(pos.MoveWordPrev());
  EXPECT_EQ(pos.CharPos(), 5);
  EXPECT_TRUE(pos.MoveWordPrev());
  EXPECT_EQ(pos.CharPos(), 1);
  EXPECT_FALSE(pos.MoveWordPrev());  // beginning of the document
  // Inside the first word of a paragraph: its first character, not the previous paragraph.
  pos = At(p2, 3);
  EXPECT_TRUE(pos.MoveWordPrev());
  EXPECT_EQ(pos.Para(), p2);
  EXPECT_EQ(pos.CharPos(), 1);
  // From the first character the move does cross the paragraph border, to the start of the last
  // word there, "def" at 5.
  EXPECT_TRUE(pos.MoveWordPrev());
  EXPECT_EQ(pos.Para(), p1);
  EXPECT_EQ(pos.CharPos(), 5);
  pos = At(p1, 1);
  // The end of a word is the position just after it: 4, the space behind "abc".
  EXPECT_TRUE(pos.MoveWordEnd());
  EXPECT_EQ(pos.CharPos(), 4);
  EXPECT_FALSE(pos.MoveWordEnd());  // on a space
  pos = At(p2, 8);
  EXPECT_FALSE(pos.MoveWordNext());  // end of the document
  // A cell at the very start of the document beginning with a space: the move ends.
  TableDoc t(1, 1, false, false);
  t.Text(0, 0, u" x");
  pos = At(t.Cell(0, 0)->FirstPara(), 2);
  // From "x" the search back finds just the space and then no earlier paragraph. The point is that
  // the call returns and leaves the position at 2.
  pos.MoveWordPrev();
  EXPECT_EQ(pos.Para(), t.Cell(0, 0)->FirstPara());
  EXPECT_EQ(pos.CharPos(), 2);
}

TEST(LogPosTest, CellMovesAndLeavingTables) {
  TableDoc d(2, 2);
  TQuarnLogPara* before = d.Paras->GetParas(0);
  TQuarnLogPara* after = d.Paras->GetParas(2);
  struct Case {
    const char* Name;
    // A pointer to member lets one loop run moves in all directions.
    bool (TQuarnLogPos::*Move)();
    TQuarnTableCell* From;
    TQuarnLogPara* To;
  } cases[] = {
      {"right at the row end", &TQuarnLogPos::MoveCellRight, d.Cell(1, 0), d.Cell(0, 1)->FirstPara()},
      {"right", &TQuarnLogPos::MoveCellRight, d.Cell(0, 0), d.Cell(1, 0)->FirstPara()},
      {"left at the row start", &TQuarnLogPos::MoveCellLeft, d.Cell(0, 1), d.Cell(1, 0)->FirstPara()},
      {"left out of the table", &TQuarnLogPos::MoveCellLeft, d.Cell(0, 0), before},
      {"down", &TQuarnLogPos::MoveCellDown, d.Cell(1, 0), d.Cell(1, 1)->FirstPara()},
      {"down out of the table", &TQuarnLogPos::MoveCellDown, d.Cell(1, 1), after},
      {"up", &TQuarnLogPos::MoveCellUp, d.Cell(0, 1), d.Cell(0, 0)->FirstPara()},
      {"up out of the table", &TQuarnLogPos::MoveCellUp, d.Cell(1, 0), before},
      {"next cell", &TQuarnLogPos::MoveCellNext, d.Cell(1, 0), d.Cell(0, 1)->FirstPara()},
      {"previous cell", &TQuarnLogPos::MoveCellPrev, d.Cell(0, 1), d.Cell(1, 0)->FirstPara()},
  };
  // Left and right wrap between rows, while up and down stay in the column or leave the table.
  // Each move starts at character 3 and must end at character 1, also when it leaves backwards to
  // "before", where MovePosPrev would choose the end.
  for (const Case& c : cases) {
    TQuarnLogPos pos = At(c.From->FirstPara(), 3);
    // The inner brackets are required, because a call binds more tightly than the member pointer
    // operator.
    EXPECT_TRUE((pos.*c.Move)()) << c.Name;
    EXPECT_EQ(pos.Para(), c.To) << c.Name;
    EXPECT_EQ(pos.CharPos(), 1) << c.Name;
  }
  // Outside tables cell moves do nothing.
  TQuarnLogPos pos = At(before, 2);
  EXPECT_FALSE(pos.MoveCellDown());
  EXPECT_EQ(pos.Para(), before);
  EXPECT_EQ(pos.CharPos(), 2);
}

TEST(LogPosTest, MoveCellDownClimbsOutOfNestedTables) {
  TableDoc d(1, 2, true, false);
  TQuarnTable* inner = TableDoc::Nest(d.Cell(0, 0), 1, 2);
  // The start is the last row of the inner table, so there is no cell below it there. The move has
  // to go up to outer cell (0,0) and take the cell below that one.
  TQuarnLogPos pos = At(inner->GetRows(1)->Items(0)->FirstPara(), 2);
  EXPECT_TRUE(pos.MoveCellDown());
  EXPECT_EQ(pos.Para(), d.Cell(0, 1)->FirstPara());
  // The last row of a table that ends the document: the position stays in its cell.
  EXPECT_FALSE(pos.MoveCellDown());
  EXPECT_EQ(pos.Para(), d.Cell(0, 1)->FirstPara());
  // A merged cell below is passed over.
  TableDoc m(1, 3, false, true);
  // Joins rows 0 and 1 of the single column, so the next cell down from row 0 is in row 2.
  m.T->MergeCells(0, 0, 0, 1);
  pos = At(m.Cell(0, 0)->FirstPara(), 1);
  EXPECT_TRUE(pos.MoveCellDown());
  EXPECT_EQ(pos.Para(), m.Cell(0, 2)->FirstPara());
}

TEST(LogPosTest, DocumentAndParagraphMoves) {
  TableDoc d(1, 1);
  TQuarnLogPara* before = d.Paras->GetParas(0);
  TQuarnLogPara* after = d.Paras->GetParas(2);
  TQuarnLogPos pos = At(before, 3);
  pos.MoveEndOfDoc();
  EXPECT_EQ(pos.Para(), after);
  EXPECT_EQ(pos.CharPos(), 6);
  EXPECT_TRUE(pos.ParaChanged());
  EXPECT_TRUE(pos.IsAtEndOfDoc());
  pos.MoveBeginningOfDoc();
  EXPECT_EQ(pos.Para(), before);
  EXPECT_TRUE(pos.IsAtBeginningOfDoc());
  // In a cell "the document" is the cell, and a cell's list is never the document's end.
  TQuarnLogPara* cellPara = d.Cell(0, 0)->FirstPara();
  pos = At(cellPara, 1);
  pos.MoveEndOfDoc();
  EXPECT_EQ(pos.Para(), cellPara);
  EXPECT_EQ(pos.CharPos(), 5);
  EXPECT_TRUE(pos.IsAtEndOfParas());
  EXPECT_FALSE(pos.IsAtEndOfDoc());
  // Unlike MoveEndOfDoc, a paragraph move is not held inside the cell. The way back enters the
  // table again and lands on the end position 5.
  EXPECT_TRUE(pos.MoveParaNext());
  EXPECT_EQ(pos.Para(), after);
  EXPECT_TRUE(pos.MoveParaPrev());
  EXPECT_EQ(pos.Para(), cellPara);
  EXPECT_EQ(pos.CharPos(), 5);
  pos = At(after, 1);
  // Running out of paragraphs leaves the position without one, so the old paragraph must be saved
  // beforehand if it is still needed.
  EXPECT_FALSE(pos.MoveParaNext());
  EXPECT_EQ(pos.Para(), nullptr);
}

TEST(LogPosTest, RevisionMoves) {
  TestDoc d;
  TQuarnLogPara* p = d.Para(u"aa");
  // Appends a run of its own for the text, so that the revision covers exactly these characters.
  auto addRev = [&](TQuarnLogPara* APara, const UString& AText, int32_t AId) {
    TQuarnCharRun* r = APara->Runs()->Add();
    r->SetRawText(AText);
    auto* rev = new TQuarnRevisionData();
    rev->SetId(AId);
    r->AddRevision(rev);
  };
  // The two runs share id 3 and touch, so the moves treat them as one revision. The layout of p is
  // "aa" at 1-2, the revision at 3-6 and "dd" at 7-8.
  addRev(p, u"bb", 3);
  addRev(p, u"cc", 3);
  p->Runs()->Add()->SetRawText(u"dd");
  TQuarnLogPara* q = d.Para(u"ee");
  addRev(q, u"ff", 4);
  TQuarnLogPos pos = At(p, 1);
  EXPECT_TRUE(pos.MoveRevisionNext());
  EXPECT_EQ(pos.CharPos(), 3);
  EXPECT_EQ(pos.IsInRevision(), p->Runs()->Items(1));
  // The end is the first position after the last run of the revision, 7, not the border between
  // "bb" and "cc" at 5.
  EXPECT_TRUE(pos.MoveRevisionEnd());
  EXPECT_EQ(pos.CharPos(), 7);
  pos = At(p, 6);
  EXPECT_TRUE(pos.MoveRevisionBeginning());
  EXPECT_EQ(pos.CharPos(), 3);
  pos = At(p, 8);
  EXPECT_TRUE(pos.MoveRevisionNext());
  EXPECT_EQ(pos.Para(), q);
  EXPECT_EQ(pos.CharPos(), 3);
  // Going back stops just behind the previous revision, at 7, not at its beginning 3.
  EXPECT_TRUE(pos.MoveRevisionPrev());
  EXPECT_EQ(pos.Para(), p);
  EXPECT_EQ(pos.CharPos(), 7);
  EXPECT_EQ(At(p, 1).IsInRevision(), nullptr);
  // Nothing further: back to where it started.
  pos = At(q, 3);
  EXPECT_FALSE(pos.MoveRevisionNext());
  EXPECT_EQ(pos.Para(), q);
  EXPECT_EQ(pos.CharPos(), 3);
  // Position 1 is in plain text, so there is no revision whose beginning could be found.
  EXPECT_FALSE(At(p, 1).MoveRevisionBeginning());
}

TEST(LogPosTest, EditMovesFindWritableText) {
  TestDoc d;
  TQuarnLogPara* p = d.Para(u"locked");
  TQuarnLogPara* q = d.Para(u"also");
  TQuarnCharRun* open = q->Runs()->Add();
  open->SetRawText(u"open");
  // The other runs are left as created, and the edit moves pass over them; this call is what makes
  // "open" a target.
  open->SetReadOnly(false);
  TQuarnLogPos pos = At(p, 2);
  // The search crosses into the next paragraph: "also" takes 1 to 4, so the writable text begins
  // at 5.
  EXPECT_TRUE(pos.MoveEditNext());
  EXPECT_EQ(pos.Para(), q);
  EXPECT_EQ(pos.CharPos(), 5);
  EXPECT_FALSE(pos.MoveEditNext());
  EXPECT_EQ(pos.Para(), q);
  EXPECT_EQ(pos.CharPos(), 5);
  pos = At(q, 2);
  EXPECT_FALSE(pos.MoveEditPrev());
  EXPECT_EQ(pos.Para(), q);
}

TEST(LogPosTest, BookmarksAndCharacterTypes) {
  TestDoc d;
  TQuarnLogPara* p1 = d.Para(u"abc");
  TQuarnBookmark* bm = p1->AppendBookmark(u"mark", u"xy");
  ASSERT_NE(bm, nullptr);
  TQuarnLogPos pos;
  // A bookmark is assigned by its start: "xy" was appended after the three characters of "abc", so
  // it starts at 4.
  pos.Assign(bm);
  EXPECT_EQ(pos.Para(), p1);
  EXPECT_EQ(pos.CharPos(), 4);
  TQuarnLogPara* p2 = d.Para(u"x y");
  pos = At(p1, 1);
  // There is no space in "abcxy", so the search goes on through the next paragraph and finds the
  // one at 2 in "x y".
  EXPECT_TRUE(pos.MoveStartOfCharType(actWhitespace));
  EXPECT_EQ(pos.Para(), p2);
  EXPECT_EQ(pos.CharPos(), 2);
  EXPECT_TRUE(pos.ParaChanged());
  pos = At(p2, 3);
  EXPECT_FALSE(pos.MoveStartOfCharType(actWhitespace));  // none after it: runs out of paragraphs
  EXPECT_EQ(pos.Para(), nullptr);
  // The failed search above left no paragraph, and a further call in that state just returns
  // false.
  EXPECT_FALSE(pos.MoveStartOfCharType(actWhitespace));  // without paragraph
}

}  // namespace
}  // namespace quarn
