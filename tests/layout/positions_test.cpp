// Row-aware positions and the caret over laid-out paragraphs: row look-ups, row moves across
// paragraphs and tables, cell moves, move events and restoring the caret.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/exception.h"
#include "layout/log_phy_position.h"
#include "layout/pages_fixture.h"

namespace quarn {
namespace {

using testing_support::PagesDoc;

// "aaaa bbbb cccc" at 40 px wraps after each word: rows start at 1, 6 and 11; the end is 15.
struct ThreeRows : ::testing::Test {
  // Members are built in declaration order, so the document has to stand before p, whose
  // initialiser lays a paragraph out in it.
  PagesDoc d;
  TQuarnLogPara* p = d.LaidPara(u"aaaa bbbb cccc");
};

TEST_F(ThreeRows, RowLookUpsAtEveryBoundary) {
  ASSERT_EQ(p->Rows()->Count(), 3);
  TQuarnLogPhyPosition pos(p, 1);
  struct Case {
    int32_t charPos, row, bol, eol, eolPlus;
  } cases[] = {
      {1, 0, 1, 5, 6},     {5, 0, 1, 5, 6},     {6, 1, 6, 10, 11}, {10, 1, 6, 10, 11},
      {11, 2, 11, 14, 15}, {15, 2, 11, 14, 15},  // the end position belongs to the last row
  };
  for (const Case& c : cases) {
    pos.SetCharPos(c.charPos);
    // This has to be read before GetRowIndex, which looks the row up; RowIndexIfKnown only reports
    // what is held, and -1 stands for no row.
    EXPECT_EQ(pos.RowIndexIfKnown(), -1) << "a new character position forgets the row";
    EXPECT_EQ(pos.GetRowIndex(), c.row) << c.charPos;
    EXPECT_EQ(pos.BOLPos(), c.bol) << c.charPos;
    EXPECT_EQ(pos.EOLPos(), c.eol) << c.charPos;
    // EOLPlusPos is one past EOLPos, so in a wrapped row it equals the next row's BOLPos: 6 is
    // both the position after row 0 and the start of row 1. In the last row it is the paragraph's
    // end, 15.
    EXPECT_EQ(pos.EOLPlusPos(), c.eolPlus) << c.charPos;
    // Columns count from 1: position 10 in the row that starts at 6 has column 10 - 6 + 1 = 5.
    EXPECT_EQ(pos.RelativePos(), c.charPos - c.bol + 1) << c.charPos;
  }
  // Valid positions are 1 to 15, so 0 and 16 are the nearest misses on either side; the int32_t
  // limits must give the same plain -1.
  for (int32_t bad :
       {0, -5, 16, 1000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
    EXPECT_EQ(pos.FindRow(bad), -1) << bad;
}

TEST_F(ThreeRows, PositionsOutsideTheirRowRaiseThePartMessages) {
  TQuarnLogPhyPosition pos(p, 1);
  // AssignRow takes the row as claimed; the mismatch only shows in RelativePos, which throws
  // because position 12 is not within row 0, the row of positions 1 to 5.
  pos.AssignRow(p, 0, 12);  // row 0 claimed for a position of row 2
  try {
    pos.RelativePos();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid char position");
  }
  TQuarnLogPhyPosition beyond(p, 1);
  // The qualified name picks the base class's setter, which lets 16, one past the end position,
  // stand in the object for the calls below.
  beyond.TQuarnLogPos::SetCharPos(16);
  try {
    beyond.GetRowIndex();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can not find row. Pos=16");
  }
  // With no row to be found, these two answer 0 where GetRowIndex throws. Positions and columns
  // count from 1, so 0 cannot be mistaken for a real one.
  EXPECT_EQ(beyond.BOLPos(), 0);
  EXPECT_EQ(beyond.RelativePos(), 0);
  beyond.MakeValid();
  EXPECT_EQ(beyond.CharPos(), 15);
  EXPECT_EQ(beyond.GetRowIndex(), 2);
}

TEST_F(ThreeRows, LineEndsAndColumnsKeptAcrossRowMoves) {
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(p, 7);
  // Position 7 is in the row 6 to 10. Its EOLPlusPos, 11, already belongs to the next row, so the
  // caret stops at 10 to stay on its own row.
  caret.MoveEOLPlus();
  EXPECT_EQ(caret.CharPos(), 10) << "a wrapped row ends before the space that ended it";
  caret.Assign(p, 12);
  caret.MoveEOLPlus();
  EXPECT_EQ(caret.CharPos(), 15) << "the last row ends after the last character";
  caret.MoveBOL();
  EXPECT_EQ(caret.CharPos(), 11);

  // The row editor keeps the column: read before the move, apply after it.
  caret.Assign(p, 3);
  // The column must be read first because MoveRowNext puts the caret at the new row's start. Here
  // column 3 of row 0 becomes 6 + 3 - 1 = 8 in row 1.
  const int32_t rel = caret.RelativePos();
  ASSERT_TRUE(caret.MoveRowNext());
  caret.UpdatePosRelative(rel);
  EXPECT_EQ(caret.CharPos(), 8);
  // Column 50 would be position 55. The limit is EOLPlusPos, 11, one further than MoveEOLPlus goes
  // on the same wrapped row.
  caret.UpdatePosRelative(50);
  EXPECT_EQ(caret.CharPos(), 11) << "limited to the position after the row";
}

TEST(Positions, UpdatePosRelativeStopsAfterAShortRow) {
  PagesDoc d;
  TQuarnLogPara* p = d.LaidPara(u"abc");
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(p, 1);
  // Column 5 would be position 5, but "abc" ends at 4.
  caret.UpdatePosRelative(5);
  EXPECT_EQ(caret.CharPos(), 4);
}

TEST(Positions, MoveRowNextWalksEveryRowThenStopsAtTheEnd) {
  PagesDoc d;
  TQuarnLogPara* a = d.LaidPara(u"aaaa bbbb");
  TQuarnLogPara* b = d.LaidPara(u"cccc dddd eeee");
  TQuarnLogPhyPosition pos(a, 1);
  std::vector<std::pair<TQuarnLogPara*, int32_t>> seen;
  while (pos.MoveRowNext()) seen.emplace_back(pos.Para(), pos.CharPos());
  // Each step lands on a row's start, except the last: from the final row the move goes to the end
  // position, 15, and still answers true. Only the call after that answers false.
  const std::vector<std::pair<TQuarnLogPara*, int32_t>> expected{{a, 6}, {b, 1}, {b, 6}, {b, 11}, {b, 15}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(pos.MoveRowNext()) << "a second call at the end answers false";

  std::vector<std::pair<TQuarnLogPara*, int32_t>> back;
  while (pos.MoveRowPrev()) back.emplace_back(pos.Para(), pos.CharPos());
  // The walk back starts at 15, inside the last row, so its first stop is the row above at 6, and
  // 11 does not appear.
  const std::vector<std::pair<TQuarnLogPara*, int32_t>> up{{b, 6}, {b, 1}, {a, 6}, {a, 1}};
  EXPECT_EQ(back, up);
  EXPECT_TRUE(pos.RowIsAtBeginningOfDoc());
}

TEST(Positions, RowMovesEnterAndLeaveTables) {
  PagesDoc d;
  TQuarnLogPara* before = d.LaidPara(u"before");
  TQuarnTable* t = d.LaidTable(2, 1, {{u"x"}, {u"y"}});
  TQuarnLogPara* after = d.LaidPara(u"after");
  TQuarnLogPhyPosition pos(before, 3);
  ASSERT_TRUE(pos.MoveRowNext());
  EXPECT_EQ(pos.Para(), t->GetCells(0, 0)->FirstPara());
  EXPECT_TRUE(pos.ParaChanged());
  // The second condition ends the loop if the document runs out before the paragraph is reached,
  // so a wrong walk fails the check below instead of looping on.
  while (pos.Para() != after && pos.MoveRowNext()) {}
  EXPECT_EQ(pos.Para(), after);
  // Going back from the paragraph after the table enters the table at its last cell, column 1 of
  // row 0, and does not skip to the paragraph before it.
  EXPECT_TRUE(pos.IteratePrev());
  EXPECT_EQ(pos.Para()->Cell(), t->GetCells(1, 0));
}

TEST(Positions, RowOrderAgainstDocumentOrder) {
  PagesDoc d;
  TQuarnLogPara* p = d.LaidPara(u"aaaa bbbb cccc");
  TQuarnLogPara* q = d.LaidPara(u"dd");
  TQuarnLogPhyPosition upper(p, 2), lower(p, 7), sameRow(p, 4), next(q, 1);
  EXPECT_FALSE(upper.GreaterEqualRow(&lower));
  EXPECT_TRUE(upper.LessRow(&lower));
  EXPECT_TRUE(lower.GreaterRow(&upper));
  EXPECT_TRUE(upper.EqualRow(&sameRow));
  EXPECT_TRUE(upper.LessEqualRow(&sameRow) && upper.GreaterEqualRow(&sameRow));
  EXPECT_TRUE(next.GreaterRow(&lower));
  // The cell's paragraph is the first in its own list and is on row 0, so indexes alone would put
  // it level with the document's start. It must still come after q, which precedes the table.
  TQuarnTable* t = d.LaidTable(1, 1, {{u"z"}});
  TQuarnLogPhyPosition inCell(t->GetCells(0, 0)->FirstPara(), 1);
  EXPECT_TRUE(inCell.GreaterRow(&next)) << "across lists the document order decides";
  EXPECT_TRUE(upper.LessRow(&inCell));
}

TEST(Positions, MoveRelativeStaysInTheDocument) {
  PagesDoc d;
  // The end of a paragraph and the start of the next are separate stops, one step apart. From a at
  // 3, two steps reach its end at 5, the third b at 1, the fifth b's end at 3 and the sixth c at
  // 1. Forward moves cross paragraphs and stop at the document's end; the last case shows a
  // backward move stopping at the start of its own paragraph, though a and b lie before c.
  TQuarnLogPara* a = d.Para(u"abcd");  // end 5
  TQuarnLogPara* b = d.Para(u"ef");    // end 3
  TQuarnLogPara* c = d.Para(u"ghij");  // end 5
  struct Case {
    TQuarnLogPara* from;
    int32_t pos, delta;
    TQuarnLogPara* to;
    int32_t result;
  } cases[] = {
      {a, 3, -100, a, 1},
      {a, 3, 2, a, 5},
      {a, 3, 3, b, 1},
      {a, 3, 6, c, 1},
      {a, 3, 1000, c, 5},
      {a, 3, std::numeric_limits<int32_t>::max(), c, 5},
      {c, 3, std::numeric_limits<int32_t>::min(), c, 1},
  };
  for (const Case& k : cases) {
    TQuarnLogPhyPosition pos(k.from, k.pos);
    pos.MoveRelative(k.delta);
    EXPECT_EQ(pos.Para(), k.to) << k.delta;
    EXPECT_EQ(pos.CharPos(), k.result) << k.delta;
  }
}

TEST(Positions, CellMoves) {
  PagesDoc d;
  TQuarnTable* t = d.LaidTable(2, 1, {{u"a"}, {u"b"}});
  TQuarnLogPara* after = d.LaidPara(u"after");
  TQuarnLogPhyPosition pos(t->GetCells(1, 0)->FirstPara(), 1);
  ASSERT_TRUE(pos.MoveCellNext());
  // GetCells takes the column first, then the row, so the new row's first cell is (0, 1). The
  // moves back below start from this added row and pass through (1, 0) to (0, 0).
  ASSERT_EQ(t->Rows()->Count(), 2) << "Tab in the last cell appends a row";
  EXPECT_EQ(pos.Para(), t->GetCells(0, 1)->FirstPara());
  ASSERT_TRUE(pos.MoveCellPrev());
  EXPECT_EQ(pos.Para(), t->GetCells(1, 0)->FirstPara());
  ASSERT_TRUE(pos.MoveCellPrev());
  EXPECT_EQ(pos.Para(), t->GetCells(0, 0)->FirstPara());
  // The table begins the document: nothing precedes its first cell, the position stays.
  EXPECT_FALSE(pos.MoveCellPrev());
  EXPECT_EQ(pos.Para(), t->GetCells(0, 0)->FirstPara());
  EXPECT_EQ(pos.CharPos(), 1);
  // Column 9 is limited to 1 and row -4 to 0, which gives the cell (1, 0).
  ASSERT_TRUE(pos.MoveCell(t, 9, -4));  // clamped into the table
  EXPECT_EQ(pos.Para(), t->GetCells(1, 0)->FirstPara());
  TQuarnLogPhyPosition outside(after, 2);
  EXPECT_FALSE(outside.MoveCellNext());
  EXPECT_FALSE(outside.MoveCellPrev());
  EXPECT_EQ(outside.Para(), after);
}

TEST(Positions, ParagraphMovesKeepAParagraph) {
  PagesDoc d;
  TQuarnLogPara* a = d.LaidPara(u"aaaa bbbb");
  TQuarnLogPara* b = d.LaidPara(u"cc");
  TQuarnLogPhyPosition pos(a, 7);
  // The result tells whether the paragraph changed, not whether the position moved: it goes from 7
  // to 1 and the answer is still false.
  EXPECT_FALSE(pos.MoveParaPrev()) << "from the second row: the start of the same paragraph";
  EXPECT_EQ(pos.CharPos(), 1);
  ASSERT_TRUE(pos.MoveParaNext());
  EXPECT_EQ(pos.Para(), b);
  EXPECT_FALSE(pos.MoveParaNext());
  EXPECT_EQ(pos.Para(), b) << "no next paragraph: the position keeps its own";
  EXPECT_TRUE(pos.MoveParaPrev());
  EXPECT_EQ(pos.Para(), a);
  pos.MoveEndOfDoc();
  // The row is known without a look-up, so MoveEndOfDoc sets it along with the position; "cc" has
  // a single row, 0, and ends at 3.
  EXPECT_EQ(pos.RowIndexIfKnown(), 0);
  EXPECT_EQ(pos.CharPos(), 3);
  pos.MoveBeginningOfDoc();
  EXPECT_EQ(pos.Para(), a);
  EXPECT_EQ(pos.GetRowIndex(), 0);
}

// --- the caret ------------------------------------------------------------------------------------------

struct CaretEvents {
  std::vector<std::string> log;
  // The handlers hold this struct and the caret by reference, so both must stay in place for as
  // long as the caret moves. Each entry records the position at the time of the call, which shows
  // that "before" still sees the old place and "after" the new one.
  void Attach(TQuarnCaretLogPhyPosition& c) {
    c.SetBeforeMoveEvent([this, &c](void* s) {
      EXPECT_EQ(s, &c);
      log.push_back("before@" + std::to_string(c.CharPos()));
    });
    c.SetAfterMoveEvent([this, &c](void*) { log.push_back("after@" + std::to_string(c.CharPos())); });
  }
};

TEST(Caret, EveryMoveFiresBothEventsOnceAndRemembersWhereItWas) {
  PagesDoc d;
  TQuarnLogPara* a = d.LaidPara(u"aaaa bbbb");
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(a, 2);
  caret.MoveRowNext();  // unset events are no error
  // The caret goes back to 2 before the handlers are attached, so the log starts with the move
  // under test.
  caret.Assign(a, 2);
  CaretEvents ev;
  ev.Attach(caret);
  caret.MoveRowNext();
  EXPECT_EQ(ev.log, (std::vector<std::string>{"before@2", "after@6"}));
  EXPECT_EQ(caret.OldPara(), a);
  EXPECT_EQ(caret.OldCharPos(), 2);
  EXPECT_EQ(caret.OldRowIndex(), 0);
  EXPECT_TRUE(caret.RowChanged());
  ev.log.clear();
  caret.MoveEndOfPara();
  caret.MovePosPrev();
  caret.MoveBOL();
  caret.MoveRelative(-3);
  // The stops are the paragraph's end at 10, one back to 9, the row's start at 6, then three back
  // to 3, across the row boundary. Each move's "before" repeats the previous move's "after".
  EXPECT_EQ(ev.log, (std::vector<std::string>{"before@6", "after@10", "before@10", "after@9", "before@9",
                                              "after@6", "before@6", "after@3"}));
  EXPECT_EQ(caret.CharRun(), a->Runs()->Items(0));
  EXPECT_FALSE(caret.EnterField());
}

TEST(Caret, TargetInAnotherDocumentIsRefusedWithoutEvents) {
  PagesDoc d, other;
  TQuarnLogPara* a = d.LaidPara(u"abc");
  TQuarnLogPara* b = other.LaidPara(u"xyz");
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(a, 2);
  CaretEvents ev;
  ev.Attach(caret);
  TQuarnLogPhyPosition there(b, 1);
  try {
    // The document is checked before anything happens: the exception leaves the caret in its
    // place, and the log, checked after both refused targets, is still empty.
    caret.MoveToPos(&there);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Target position is in another document.");
  }
  EXPECT_EQ(caret.Para(), a);
  TQuarnLogPhyPosition nowhere;
  caret.MoveToPos(&nowhere);
  EXPECT_EQ(caret.Para(), a) << "an unset position is no target";
  EXPECT_TRUE(ev.log.empty());
  TQuarnLogPhyPosition here(a, 3);
  caret.MoveToPos(&here);
  EXPECT_EQ(caret.CharPos(), 3);
  EXPECT_EQ(ev.log.size(), 2u);
}

TEST(Caret, RestoringAfterTheListWasRebuiltIsNoMove) {
  PagesDoc d;
  d.Para(u"abc");
  TQuarnLogPara* b = d.Para(u"defgh");
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(b, 6);
  caret.SavePos(&caret);
  CaretEvents ev;
  ev.Attach(caret);
  b->Runs()->Items(0)->SetRawText(u"de");  // shorter now
  // The saved place is a paragraph index and a character position, looked up in the list passed
  // in. Index 1 still exists, but the saved 6 is now past the end of "de", which is 3.
  caret.RestorePos(d.Paras.get());
  EXPECT_EQ(caret.Para(), b);
  EXPECT_EQ(caret.CharPos(), 3) << "limited to the paragraph's end";
  d.Paras->Delete(1);
  // The same saved place is used again. Index 1 is gone, so the caret goes to the end of "abc", 4,
  // and not to the saved character position.
  caret.RestorePos(d.Paras.get());
  EXPECT_EQ(caret.Para(), d.Paras->Last());
  EXPECT_EQ(caret.CharPos(), 4) << "beyond the list: the last paragraph's end";
  EXPECT_TRUE(ev.log.empty());
}

TEST(Caret, CellDownAndUpKeepAValidCharacterPosition) {
  PagesDoc d;
  TQuarnTable* t = d.LaidTable(1, 2, {{u"a long first cell"}, {u"ab"}});
  TQuarnLogPara* after = d.LaidPara(u"x");
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(t->GetCells(0, 0)->FirstPara(), 15);
  // The caret's cell is set by hand after Assign, here and further down, so that it agrees with
  // the paragraph before a cell move.
  caret.SetCell(t->GetCells(0, 0));
  CaretEvents ev;
  ev.Attach(caret);
  ASSERT_TRUE(caret.MoveCellDown());
  EXPECT_EQ(caret.Para(), t->GetCells(0, 1)->FirstPara());
  EXPECT_EQ(caret.Cell(), t->GetCells(0, 1));
  EXPECT_EQ(caret.CharPos(), 3) << "past the short paragraph's end the caret stops at it";
  EXPECT_EQ(caret.GetRowIndex(), 0) << "and its row is found";
  // Down from the table's last row leaves the table: the cell becomes null, and position 3 is cut
  // to 2, the end of "x".
  ASSERT_TRUE(caret.MoveCellDown());
  EXPECT_EQ(caret.Para(), after);
  EXPECT_EQ(caret.Cell(), nullptr);
  EXPECT_EQ(caret.CharPos(), 2);
  EXPECT_EQ(ev.log.size(), 4u);
  caret.Assign(t->GetCells(0, 1)->FirstPara(), 3);
  caret.SetCell(t->GetCells(0, 1));
  ASSERT_TRUE(caret.MoveCellUp());
  EXPECT_EQ(caret.Para(), t->GetCells(0, 0)->FirstPara());
  EXPECT_EQ(caret.CharPos(), 3) << "a position the paragraph has is kept";
  EXPECT_FALSE(caret.MoveCellUp()) << "nothing before the table";
  EXPECT_EQ(caret.Para(), t->GetCells(0, 0)->FirstPara());
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(Caret, EnteringSimpleFieldsIsNoticedOncePerField) {
  testing_support::PagesDoc d;
  TQuarnLogPara* p = d.Paras->AppendPara();
  // Both fields have the same code and type, so only the object itself tells the caret that it has
  // passed from one to the other.
  auto* f1 = new TQuarnSimpleField(u"PAGE", asftPage);
  auto* f2 = new TQuarnSimpleField(u"PAGE", asftPage);
  p->Runs()->Add()->SetRawText(u"ab");                              // 1-2
  p->Runs()->AddSimpleField(nullptr, f1, true)->SetRawText(u"12");  // 3-4
  p->Runs()->Add()->SetRawText(u"cd");                              // 5-6
  p->Runs()->AddSimpleField(nullptr, f2, true)->SetRawText(u"34");  // 7-8
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(p, 1);
  struct Step {
    int32_t delta;
    TQuarnSimpleField* field;
    bool entered;
  } steps[] = {{3, f1, true}, {0, f1, false}, {2, nullptr, false}, {2, f2, true}, {-4, f1, true}};
  // The stops are 4, 4, 6, 8 and 4. Staying inside a field is no new entry, but coming back to f1
  // after leaving it counts as one again.
  for (const Step& s : steps) {
    caret.MoveRelative(s.delta);
    EXPECT_EQ(caret.Field(), s.field) << caret.CharPos();
    EXPECT_EQ(caret.EnterField(), s.entered) << caret.CharPos();
    EXPECT_NE(caret.CharRun(), nullptr);
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(Caret, RestoringIntoTheCellChainWhileItsTablesStand) {
  testing_support::PagesDoc d;
  d.Para(u"before");
  TQuarnTable* t = d.Paras->AddTable(2, 1);
  TQuarnLogParas* cell = t->GetCells(1, 0)->Paras();
  cell->GetParas(0)->Runs()->Add()->SetRawText(u"first");
  cell->AppendPara(u"second");
  TQuarnCaretLogPhyPosition caret;
  caret.Assign(cell->GetParas(1), 4);
  caret.SavePos();
  ASSERT_EQ(caret.CellList()->Count(), 1);
  // The caret is moved away first, so that only the restore can bring it back into the cell.
  caret.Assign(d.Paras->First(), 1);
  // The outer list is passed, though the paragraph is in a cell's list; the saved chain of cells
  // leads from one to the other.
  caret.RestorePos(d.Paras.get());
  EXPECT_EQ(caret.Para(), cell->GetParas(1)) << "back into the cell, at the saved index";
  EXPECT_EQ(caret.CharPos(), 4);
  // The table is gone: the saved index applies to the outer list.
  caret.SavePos();
  // The outer list now holds only "before". The saved index 1, which counted within the cell, lies
  // beyond it, so the caret goes to the end of "before", 7.
  d.Paras->Delete(1);
  caret.RestorePos(d.Paras.get());
  EXPECT_EQ(caret.Para(), d.Paras->Last());
  EXPECT_EQ(caret.CharPos(), 7) << "beyond the list: the end of its last paragraph";
}

TEST(Positions, MovingIntoATableWithoutCellsRemovesIt) {
  testing_support::PagesDoc d;
  TQuarnTable* empty = d.Paras->AddTable();
  TQuarnLogPhyPosition pos;
  // The position is still unset; the table passed in is enough to find the list. Removing the
  // table would leave that list empty, so a paragraph takes its place.
  ASSERT_TRUE(pos.MoveCell(empty, 0, 0));
  ASSERT_EQ(d.Paras->Count(), 1) << "the empty list got a paragraph";
  EXPECT_EQ(pos.Para(), d.Paras->First());
  TQuarnLogPara* after = d.Para(u"after");
  TQuarnTable* again = d.Paras->InsertTable(0);
  // Here the list has other paragraphs, so none has to be added: once the table at index 0 is
  // removed, the paragraph behind it moves up to that index.
  ASSERT_TRUE(pos.MoveCell(again, 3, 3));
  EXPECT_EQ(pos.Para(), d.Paras->GetParas(0)) << "the paragraph now at the table's index";
  EXPECT_NE(after, nullptr);
  EXPECT_TRUE(testing_support::ModelInvariants(d.Paras.get()));
}

}  // namespace
}  // namespace quarn
