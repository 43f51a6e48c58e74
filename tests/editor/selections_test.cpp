// Selections: anchor and caret, tagged texts and the bookmarks made from them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/tables.h"
#include "support/subdoc_invariants.h"

namespace quarn {
namespace {

struct Selecting : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnSelections* sel() { return doc.Selections(); }
};

TEST_F(Selecting, AnchorAndCaretMakeOneOrderedSelection) {
  TQuarnLogPara* p = doc.AppendPara(u"0123456789");
  doc.CaretPos()->Assign(p, 6);
  sel()->DropAnchor();
  EXPECT_EQ(sel()->Status(), assUpdating);
  doc.CaretPos()->Assign(p, 4);
  sel()->Update();
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(sel()->GetFirstPos()->CharPos(), 4);
  EXPECT_EQ(sel()->GetLastPos()->CharPos(), 6);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"34");

  // Anchor and caret at one place: the selection goes.
  doc.CaretPos()->Assign(p, 6);
  sel()->Update();
  EXPECT_EQ(sel()->Count(), 0);
  sel()->Clear();
  EXPECT_EQ(sel()->Status(), assNone);
  EXPECT_FALSE(sel()->Anchor()->Assigned());
}

TEST_F(Selecting, AddingAndSelectingAll) {
  doc.AppendPara(u"first");
  doc.AppendPara(u"second");
  TQuarnLogSelection* s = sel()->Add(0, 1);
  EXPECT_EQ(s->PlainText(), u"first\r\nsecond");
  EXPECT_THROW(sel()->Add(0, 5), Exception);
  sel()->Add();
  EXPECT_EQ(sel()->Count(), 2);
  sel()->ClearEmpty();
  EXPECT_EQ(sel()->Count(), 1);
  doc.AppendTableUI(1, 1);
  EXPECT_THROW(sel()->Add(0, 2), Exception);
  sel()->SelectAll();
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(doc.CaretPos()->Para(), doc.Paras()->First());
  EXPECT_EQ(doc.CaretPos()->CharPos(), doc.Paras()->First()->EndOfParaPos());
  // Building resets the selections as the caret is revalidated.
  doc.BeginUpdate();
  doc.AppendPara();
  doc.EndUpdate();
  EXPECT_EQ(sel()->Count(), 0);
}

TEST_F(Selecting, TextsBetweenTags) {
  struct Case {
    const char16_t* text;
    const char16_t* start;
    const char16_t* end;
    std::vector<UString> found;
  } cases[] = {
      {u"a<x>b<y>c", u"<", u">", {u"<x>", u"<y>"}},
      {u"no end <here", u"<", u">", {}},
      // Equal tags: the end tag is found at the start tag's own place; the walk still advances
      // past it, to the next start tag.
      {u"#a# #b#", u"#", u"#", {u"#", u"#", u"#", u"#"}},
      {u"text", u"", u">", {}},
      {u"text", u"<", u"", {}},
  };
  for (const Case& c : cases) {
    doc.Clear();
    doc.AppendPara(c.text);
    sel()->Clear();
    sel()->SelectBetweenTags(c.start, c.end);
    std::vector<UString> got;
    for (int32_t i = 0; i < sel()->Count(); ++i) got.push_back(sel()->GetItems(i)->PlainText());
    EXPECT_EQ(got, c.found) << Utf16ToUtf8(c.text);
  }
}

TEST_F(Selecting, BookmarksFromTagsGetFreeNames) {
  doc.AppendPara(u"one [x] two [y] three [x]");
  doc.AppendPara(u"pre")->InsertBookmark(1, 2, u"Px");
  doc.Paras()->Last()->InsertBookmark(2, 3, u"Px1");
  sel()->MakeBookmarksFromTags(u"[", u"]", u"P");
  EXPECT_EQ(sel()->Count(), 0);
  EXPECT_NE(doc.Bookmarks()->Find(u"Px2"), nullptr);  // Px and Px1 were taken
  EXPECT_NE(doc.Bookmarks()->Find(u"Py"), nullptr);
  EXPECT_NE(doc.Bookmarks()->Find(u"Px3"), nullptr);
  EXPECT_EQ(doc.Bookmarks()->Find(u"Py")->PlainText(), u"[y]");
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

struct TableRows : Selecting {
  TQuarnTable* outer = nullptr;
  TQuarnTable* inner = nullptr;
  // A 1x4 outer table whose row 3 holds a 1x4 nested table; every cell names its table and row.
  void SetUp() override {
    doc.AppendPara(u"before");
    outer = doc.AppendTableUI(1, 4);
    for (int32_t r = 0; r < 4; ++r)
      outer->GetCells(0, r)->Paras()->First()->AppendPlainText(u"o" + IntToStr(r));
    inner = outer->GetCells(0, 3)->Paras()->AddTable(1, 4);
    for (int32_t r = 0; r < 4; ++r)
      inner->GetCells(0, r)->Paras()->First()->AppendPlainText(u"i" + IntToStr(r));
  }
  UString Rows(TQuarnTable* ATable) {
    UString s;
    for (int32_t r = 0; r < ATable->Count(); ++r) s += ATable->GetCells(0, r)->Paras()->First()->GetText();
    return s;
  }
};

TEST_F(TableRows, DeleteRowUsesTheAnchorOnlyInTheCaretsTable) {
  // Anchor in row 0 of the outer table, caret in row 3 of the nested one: only the caret's row.
  doc.CaretPos()->Assign(outer->GetCells(0, 0)->Paras()->First(), 1);
  sel()->DropAnchor();
  doc.CaretPos()->Assign(inner->GetCells(0, 3)->Paras()->First(), 1);
  sel()->TableDeleteRow();
  EXPECT_EQ(Rows(inner), u"i0i1i2");
  EXPECT_EQ(Rows(outer), u"o0o1o2o3");

  // Anchor and caret in the same table: the rows between them.
  doc.CaretPos()->Assign(outer->GetCells(0, 2)->Paras()->First(), 1);
  sel()->DropAnchor();
  doc.CaretPos()->Assign(outer->GetCells(0, 1)->Paras()->First(), 1);
  sel()->TableDeleteRow();
  EXPECT_EQ(Rows(outer), u"o0o3");
  EXPECT_EQ(sel()->Count(), 0);
  EXPECT_EQ(doc.CaretPos()->Para(), outer->GetCells(0, 1)->Paras()->First());

  // Without a caret in a cell nothing happens.
  doc.CaretPos()->Assign(doc.Paras()->First(), 1);
  sel()->TableDeleteRow();
  sel()->TableInsertRow(true);
  EXPECT_EQ(Rows(outer), u"o0o3");
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

TEST_F(TableRows, InsertRowAndHeight) {
  doc.CaretPos()->Assign(outer->GetCells(0, 1)->Paras()->First(), 1);
  sel()->TableInsertRow(true);
  EXPECT_EQ(outer->Count(), 5);
  EXPECT_EQ(Rows(outer).substr(0, 4), u"o0o1");
  sel()->TableRowHeight(0, 20);
  sel()->TableRowHeight(5, 30);
  sel()->TableRowHeight(-1, 30);
  EXPECT_EQ(outer->GetRows(0)->AHeight(), 20);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Which cells of a table are selected, row by row: "xx./..." for a 3-column table whose first
// two cells of row 0 are selected.
std::string Cells(const TQuarnTable* ATable) {
  std::string s;
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    if (r) s += '/';
    for (int32_t c = 0; c < ATable->GetRows(r)->Count(); ++c)
      s += ATable->GetCells(c, r)->GetSelected() ? 'x' : '.';
  }
  return s;
}

// "before", a 3x3 table A whose cell (1, 1) holds a 1x2 table N, "between", a 2x2 table B,
// "after".
struct CellDrag : Selecting {
  TQuarnTable* A = nullptr;
  TQuarnTable* N = nullptr;
  TQuarnTable* B = nullptr;
  TQuarnLogPara* before = nullptr;
  TQuarnLogPara* between = nullptr;
  TQuarnLogPara* after = nullptr;
  void SetUp() override {
    before = doc.AppendPara(u"before");
    A = doc.AppendTableUI(3, 3);
    N = A->GetCells(1, 1)->Paras()->AddTable(1, 2);
    A->GetCells(1, 1)->Paras()->AppendPara(u"under N");
    between = doc.AppendPara(u"between");
    B = doc.AppendTableUI(2, 2);
    after = doc.AppendPara(u"after");
  }
  TQuarnLogPara* In(TQuarnTable* ATable, int32_t ACol, int32_t ARow) {
    return ATable->GetCells(ACol, ARow)->Paras()->First();
  }
  void Drag(TQuarnLogPara* AFrom, TQuarnLogPara* ATo) {
    sel()->Clear();
    doc.CaretPos()->Assign(AFrom, 1);
    sel()->DropAnchor();
    doc.CaretPos()->Assign(ATo, 1);
    sel()->Update();
  }
};

TEST_F(CellDrag, DragsSelectTheCellsTheyCross) {
  struct Case {
    const char* name;
    std::function<void(CellDrag&)> drag;
    std::string a, n, b;
    bool cellMode;  // across two tables the cell mode stays as it was: off after the clearing
  } cases[] = {
      {"paragraph before a table into its second row", [](CellDrag& f) { f.Drag(f.before, f.In(f.A, 2, 1)); },
       "xxx/xxx/...", "./.", "../..", true},
      {"cell (0, 0) to cell (1, 2) of one table",
       [](CellDrag& f) { f.Drag(f.In(f.A, 0, 0), f.In(f.A, 1, 2)); }, "xx./xx./xx.", "./.", "../..", true},
      {"cell upwards to a paragraph before", [](CellDrag& f) { f.Drag(f.In(f.A, 0, 1), f.before); },
       "xxx/xxx/...", "./.", "../..", true},
      {"cell downwards to a paragraph after", [](CellDrag& f) { f.Drag(f.In(f.A, 0, 1), f.between); },
       ".../xxx/xxx", "./.", "../..", true},
      {"over whole tables in one list", [](CellDrag& f) { f.Drag(f.before, f.after); }, "xxx/xxx/xxx", "./.",
       "xx/xx", false},
      {"a table forwards into another", [](CellDrag& f) { f.Drag(f.In(f.A, 0, 1), f.In(f.B, 0, 0)); },
       ".../xxx/xxx", "./.", "xx/..", false},
      {"a table backwards into another", [](CellDrag& f) { f.Drag(f.In(f.B, 0, 1), f.In(f.A, 2, 1)); },
       ".../xxx/xxx", "./.", "xx/xx", false},
      {"a nested cell out to its cell's own paragraph",
       [](CellDrag& f) { f.Drag(f.In(f.N, 0, 1), f.A->GetCells(1, 1)->Paras()->Last()); }, ".../.../...",
       "./x", "../..", false},
      {"a cell's paragraph into a nested cell",
       [](CellDrag& f) { f.Drag(f.A->GetCells(1, 1)->Paras()->Last(), f.In(f.N, 0, 0)); }, ".../.../...",
       "x/.", "../..", true},
  };
  for (auto& c : cases) {
    c.drag(*this);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cells(A), c.a);
    EXPECT_EQ(Cells(N), c.n);
    EXPECT_EQ(Cells(B), c.b);
    EXPECT_EQ(sel()->GetCellMode(), c.cellMode);
  }
  // Clearing ends every cell selection of the document's tables and cell mode.
  sel()->Clear();
  EXPECT_EQ(Cells(A), ".../.../...");
  EXPECT_EQ(Cells(B), "../..");
  EXPECT_FALSE(sel()->GetCellMode());
  EXPECT_EQ(sel()->AnchorCell(), nullptr);
}

TEST_F(CellDrag, DragsThatGoOnFollowTheCaret) {
  // Into the table and on, row by row: the rows follow, and so does the caret's cell.
  Drag(before, In(A, 0, 0));
  EXPECT_EQ(Cells(A), "xxx/.../...");
  doc.CaretPos()->Assign(In(A, 1, 2), 1);
  sel()->Update();
  EXPECT_EQ(Cells(A), "xxx/xxx/xxx");
  EXPECT_EQ(sel()->CaretCell(), A->GetCells(1, 2));
  EXPECT_EQ(sel()->AnchorCell(), A->GetCells(0, 0));
  doc.CaretPos()->Assign(In(A, 1, 1), 1);
  sel()->Update();
  EXPECT_EQ(Cells(A), "xxx/xxx/...");
  // Cell to cell: the rectangle follows the caret from the cell the drag started in.
  Drag(In(A, 2, 0), In(A, 2, 1));
  doc.CaretPos()->Assign(In(A, 0, 2), 1);
  sel()->Update();
  EXPECT_EQ(Cells(A), "xxx/xxx/xxx");
  doc.CaretPos()->Assign(In(A, 1, 0), 1);
  sel()->Update();
  EXPECT_EQ(Cells(A), ".xx/.../...");
  EXPECT_EQ(sel()->CaretCell(), A->GetCells(1, 0));
  EXPECT_EQ(sel()->AnchorCell(), A->GetCells(2, 0));
}

TEST_F(CellDrag, ShrinkingADragLeavesNoTableSelectedBehindIt) {
  Drag(before, after);
  EXPECT_EQ(Cells(B), "xx/xx");
  doc.CaretPos()->Assign(between, 1);
  sel()->Update();
  EXPECT_EQ(Cells(A), "xxx/xxx/xxx");
  EXPECT_EQ(Cells(B), "../..");
}

TEST_F(CellDrag, TableSelectPlacesAnchorAndCaretInCells) {
  sel()->TableSelect(A, 0, 0, TQuarnSelections::LastIndex, TQuarnSelections::LastIndex);
  EXPECT_EQ(Cells(A), "xxx/xxx/xxx");
  EXPECT_EQ(sel()->Anchor()->Para(), In(A, 0, 0));
  EXPECT_EQ(doc.CaretPos()->Para(), In(A, 2, 2));
  // The caret's table; rows beyond the last mean the last.
  sel()->TableSelect(1, 1, 1, 99);
  EXPECT_EQ(Cells(A), ".../.x./.x.");
  // By number among the top-level tables.
  EXPECT_TRUE(sel()->TableSelect(1));
  EXPECT_EQ(doc.CaretPos()->Para(), In(B, 0, 0));
  EXPECT_FALSE(sel()->TableSelect(5));
  EXPECT_FALSE(sel()->TableSelect(-1));
  // Outside a cell the caret's form does nothing; a table without rows raises its index error.
  doc.CaretPos()->Assign(after, 1);
  sel()->TableSelect(0, 0, 1, 1);
  EXPECT_EQ(Cells(B), "../..");
  TQuarnTable* empty = doc.Paras()->AddTable();
  EXPECT_THROW(sel()->TableSelect(empty, 0, 0, 0, 0), Exception);
}

TEST_F(Selecting, UpdateFromRevisionSelectsTheCurrentRange) {
  TQuarnLogPara* p = doc.AppendPara(u"abc def ghi");
  std::unique_ptr<TQuarnRevisionData> rev(doc.MakeRevision(artInsert));
  p->ApplyRevision(rev.get(), 5, 8);
  TQuarnLogPos start(p, 1);
  ASSERT_TRUE(doc.Revision()->BeginIterate(&start, true));
  sel()->Add(0, 0);
  sel()->Add(0, 0);
  for (bool caretLast : {true, false}) {
    sel()->UpdateFromRevision(caretLast);
    ASSERT_EQ(sel()->Count(), 1);
    EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"def");
    EXPECT_EQ(doc.CaretPos()->CharPos(), caretLast ? 8 : 5);
    EXPECT_EQ(sel()->Anchor()->CharPos(), caretLast ? 5 : 8);
  }
}

TEST_F(Selecting, WordAtCaretAndHyperlinks) {
  TQuarnLogPara* p = doc.AppendPara(u"hello world ");
  doc.CaretPos()->Assign(p, 9);
  sel()->Add(0, 0);
  ASSERT_TRUE(sel()->SelectWordAtCaret(false));
  ASSERT_EQ(sel()->Count(), 1);
  EXPECT_EQ(sel()->GetItems(0)->PlainText(), u"world ");
  // Inside a word only: at a word's first character there is nothing to select.
  doc.CaretPos()->Assign(p, 7);
  EXPECT_FALSE(sel()->SelectWordAtCaret(true));
  EXPECT_EQ(sel()->Count(), 1);

  sel()->Clear();
  TQuarnLogPara* q = doc.AppendPara(u"see ");
  TQuarnHyperlink* h = q->AppendHyperlink(u"http://a.example/", u"one");
  q->AppendTab();
  q->AppendHyperlink(u"http://b.example/", u"two");
  q->AppendHyperlink(h, u"three");
  // A link split by formatting is still one stretch.
  TQuarnCHPX bold(doc.MasterCHP());
  bold.SetBold(true);
  q->FormatRange(&bold, 5, 6);
  doc.AppendTableUI(1, 1)->GetCells(0, 0)->Paras()->First()->AppendHyperlink(u"http://a.example/",
                                                                             u"in a cell");
  auto found = [&](const UString& AAddress) {
    sel()->Clear();
    sel()->FindHyperlinks(AAddress);
    std::vector<UString> texts;
    for (int32_t i = 0; i < sel()->Count(); ++i) texts.push_back(sel()->GetItems(i)->PlainText());
    return texts;
  };
  EXPECT_EQ(found(u"http://a.example/"), (std::vector<UString>{u"one", u"three"}));
  EXPECT_EQ(found(u""), (std::vector<UString>{u"one", u"two", u"three"}));
  EXPECT_TRUE(found(u"http://none.example/").empty());
}

TEST_F(Selecting, OperationsReachEverySelection) {
  TQuarnLogPara* p1 = doc.AppendPara(u"first");
  TQuarnLogPara* p2 = doc.AppendPara(u"second");
  TQuarnLogPara* p3 = doc.AppendPara(u"third");
  sel()->Add(0, 0);
  sel()->Add(2, 2);
  TQuarnCHPX bold(doc.MasterCHP());
  bold.SetBold(true);
  sel()->Format(&bold);
  auto isBold = [](TQuarnLogPara* APara) {
    TQuarnCHPX* c = APara->CHPXAtPos(2);
    return c && c->GetBold();
  };
  EXPECT_TRUE(isBold(p1));
  EXPECT_FALSE(isBold(p2));
  EXPECT_TRUE(isBold(p3));
  sel()->MakeNumbering(anstDecimal);
  EXPECT_NE(p1->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(p2->PAPX()->GetNumbering(), nullptr);
  EXPECT_NE(p3->PAPX()->GetNumbering(), nullptr);
  sel()->RemoveBulletNumbering();
  EXPECT_EQ(p3->PAPX()->GetNumbering(), nullptr);
  // Text ranges count as rectangles; without selections there is nothing to merge.
  EXPECT_TRUE(sel()->CanMergeCells());
  sel()->Clear();
  EXPECT_FALSE(sel()->CanMergeCells());
}

TEST_F(CellDrag, CellRectanglesMerge) {
  sel()->TableSelect(B, 0, 0, 1, 0);
  ASSERT_TRUE(sel()->CanMergeCells());
  sel()->MergeCells();
  EXPECT_EQ(B->GetRows(0)->Count(), 1);
  EXPECT_EQ(B->GetCells(0, 0)->GridSpan(), 2);
  // Laid out with the merged cell narrower than the row under it, a range over both rows is no
  // rectangle.
  B->GetCells(0, 0)->SetPixX2(10);
  B->GetCells(1, 1)->SetPixX2(99);
  sel()->Clear();
  sel()->TQuarnLogSelections::Add(In(B, 0, 0), 1, In(B, 1, 1), 1);
  EXPECT_FALSE(sel()->CanMergeCells());
}

TEST_F(Selecting, BookmarksAtTheCaretOrOverTheLastSelection) {
  TQuarnLogPara* p1 = doc.AppendPara(u"alpha beta");
  TQuarnLogPara* p2 = doc.AppendPara(u"gamma delta");
  doc.CaretPos()->Assign(p1, 7);
  TQuarnBookmark* point = sel()->MakeBookmark(u"point");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->PlainText(), u"");
  // Over two paragraphs: the end marker stands in the last one, where the selection ends.
  sel()->Add(0, 0);
  TQuarnLogSelection* s = sel()->TQuarnLogSelections::Add(p1, 7, p2, 6);
  EXPECT_EQ(s->PlainText(), u"beta\r\ngamma");
  TQuarnBookmark* range = sel()->MakeBookmark(u"range");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->PlainText(), u"beta\r\ngamma");
  EXPECT_EQ(p1->GetText(), u"alpha beta");
  EXPECT_EQ(p2->GetText(), u"gamma delta");
  // A taken name adds nothing.
  EXPECT_EQ(sel()->MakeBookmark(u"range"), nullptr);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

TEST_F(Selecting, EqualTabStopsAndSettingThem) {
  TQuarnLogPara* p1 = doc.AppendPara(u"a");
  TQuarnLogPara* p2 = doc.AppendPara(u"b");
  TQuarnTable* t = doc.AppendTableUI(1, 1);
  TQuarnLogPara* p3 = doc.AppendPara(u"c");
  p1->AddTabStops()->Add({36, 72});
  p2->AddTabStops()->Add({72, 108});
  auto positions = [](const TQuarnTabStops& ATabs) {
    std::vector<double> v;
    for (int32_t i = 0; i < ATabs.Count(); ++i) v.push_back(ATabs.GetItems(i)->Position());
    return v;
  };
  TQuarnTabStops tabs;
  sel()->Add(0, 1);
  sel()->GetEqualTabStops(&tabs);
  EXPECT_EQ(positions(tabs), (std::vector<double>{72}));
  // Without selections: the caret paragraph's own stops; a paragraph without stops leaves
  // the list as it was.
  sel()->Clear();
  doc.CaretPos()->Assign(p1, 1);
  sel()->GetEqualTabStops(&tabs);
  EXPECT_EQ(positions(tabs), (std::vector<double>{36, 72}));
  doc.CaretPos()->Assign(p3, 1);
  sel()->GetEqualTabStops(&tabs);
  EXPECT_EQ(positions(tabs), (std::vector<double>{36, 72}));

  // Setting goes to every paragraph of the selection; the table between is skipped.
  TQuarnTabStops set;
  set.Add({50});
  sel()->TQuarnLogSelections::Add(p2, 1, p3, 2);
  sel()->SetTabStops(&set);
  EXPECT_EQ(positions(*p2->GetTabStops()), (std::vector<double>{50}));
  EXPECT_EQ(positions(*p3->GetTabStops()), (std::vector<double>{50}));
  EXPECT_EQ(t->GetCells(0, 0)->Paras()->First()->GetTabStops(), nullptr);
  EXPECT_EQ(positions(*p1->GetTabStops()), (std::vector<double>{36, 72}));
}

TEST_F(Selecting, ColumnsOfTheCaretsSection) {
  TQuarnLogPara* p1 = doc.AppendPara(u"one");
  doc.AppendPara(u"two");
  doc.CaretPos()->Assign(p1, 1);
  EXPECT_EQ(sel()->GetColumns(), 1);
  struct Case {
    int32_t asked, columns;
  } cases[] = {{3, 3}, {50, 45}, {45, 45}, {0, 1}, {-7, 1}, {2, 2}, {1, 1}};
  for (const Case& c : cases) {
    sel()->SetColumns(c.asked);
    EXPECT_EQ(sel()->GetColumns(), c.columns) << c.asked;
  }
  // Equal columns with the standard spacing over the section's client width.
  sel()->SetColumns(2);
  TQuarnSEP* sep = p1->FindPrevSEP();
  ASSERT_NE(sep, nullptr);
  ASSERT_EQ(sep->Cols()->Count(), 2);
  EXPECT_DOUBLE_EQ(sep->Cols()->GetItems(0)->Space(), 35.4);
  // With a selection the count is not one number; with two selections nothing is set.
  sel()->Add(0, 0);
  EXPECT_EQ(sel()->GetColumns(), -1);
  sel()->Add(1, 1);
  sel()->SetColumns(4);
  EXPECT_EQ(sep->Cols()->Count(), 2);
}

TEST_F(Selecting, ColumnsOverPartOfTheTextMakeASectionOfTheirOwn) {
  TQuarnLogPara* p1 = doc.AppendPara(u"keep");
  TQuarnLogPara* p2 = doc.AppendPara(u"left|middle|right");
  doc.AppendPara(u"tail");
  sel()->TQuarnLogSelections::Add(p2, 6, p2, 12);
  sel()->SetColumns(3);
  // The selected text now stands in a paragraph of its own, which starts a continuous
  // section of three columns; the text after it starts another continuous section.
  ASSERT_EQ(doc.Paras()->Count(), 5);
  TQuarnLogPara* mid = doc.Paras()->GetParas(2);
  EXPECT_EQ(mid->GetText(), u"middle");
  ASSERT_NE(mid->SEP(), nullptr);
  EXPECT_EQ(mid->SEP()->Type_(), astContinous);
  EXPECT_EQ(mid->SEP()->Cols()->Count(), 3);
  ASSERT_NE(doc.Paras()->GetParas(3)->SEP(), nullptr);
  EXPECT_EQ(doc.Paras()->GetParas(3)->SEP()->Type_(), astContinous);
  EXPECT_EQ(doc.CaretPos()->Para(), mid);
  EXPECT_EQ(p1->SEP(), nullptr);
  // A section break turns the caret's section continuous.
  mid->SEP()->SetType_(astNextPage);
  sel()->Clear();
  doc.CaretPos()->Assign(mid, 1);
  sel()->InsertSectionBreak();
  EXPECT_EQ(mid->SEP()->Type_(), astContinous);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

TEST_F(Selecting, FormFieldsAreIndexedOnceEach) {
  TQuarnLogPara* p = doc.AppendPara(u"name: ");
  p->AppendFormFieldText(u"name", 20, u"Ann");
  p->AppendFormFieldCheckBox(u"agree", true);
  doc.AppendTableUI(1, 1)->GetCells(0, 0)->Paras()->First()->AppendFormFieldText(u"city", 20, u"Oslo");
  EXPECT_EQ(sel()->CollectFormFields(), 3);
  EXPECT_NE(sel()->FormFields()->Find(u"city"), nullptr);
  // Collecting again starts afresh; clearing the selections forgets them.
  EXPECT_EQ(sel()->CollectFormFields(), 3);
  sel()->Clear();
  EXPECT_EQ(sel()->FormFields()->Count(), 0);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST_F(TableRows, ColumnsAtTheCaret) {
  TQuarnTable* t = doc.AppendTableUI(2, 2);
  doc.CaretPos()->Assign(t->GetCells(1, 0)->Paras()->First(), 1);
  // A column left of the caret cell, selected whole; the caret stands in it.
  sel()->TableInsertCol(true);
  EXPECT_EQ(t->GetRows(0)->Count(), 3);
  EXPECT_EQ(Cells(t), ".x./.x.");
  EXPECT_EQ(doc.CaretPos()->Para()->Cell(), t->GetCells(1, 1));
  sel()->Clear();
  sel()->TableColWidth(0, 40);
  EXPECT_DOUBLE_EQ(t->GetCells(0, 1)->GetWidth(), 40);
  // Deleting the caret's column puts the caret in the cell now at its place.
  doc.CaretPos()->Assign(t->GetCells(1, 1)->Paras()->First(), 1);
  sel()->TableDeleteCol(false);
  EXPECT_EQ(t->GetRows(0)->Count(), 2);
  EXPECT_EQ(doc.CaretPos()->Para(), t->GetCells(1, 1)->Paras()->First());
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

TEST_F(TableRows, DeletingTheLastColumnOrRowRemovesTheTable) {
  doc.AppendPara(u"after");
  const int32_t items = doc.Paras()->Count();
  doc.CaretPos()->Assign(inner->GetCells(0, 2)->Paras()->First(), 1);
  sel()->TableDeleteCol(false);
  // The nested table had one column: it goes, and the caret takes the place it held.
  EXPECT_EQ(outer->GetCells(0, 3)->Paras()->Count(), 1);
  EXPECT_EQ(doc.CaretPos()->Para(), outer->GetCells(0, 3)->Paras()->First());
  // Every row of the outer table, one by one.
  for (int32_t r = 0; r < 4; ++r) {
    doc.CaretPos()->Assign(outer->GetCells(0, 0)->Paras()->First(), 1);
    sel()->TableDeleteRow();
  }
  EXPECT_EQ(doc.Paras()->Count(), items - 1);
  EXPECT_EQ(doc.CaretPos()->Para()->GetText(), u"after");
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

TEST_F(TableRows, CellOperationsLeaveTheCaretWhereItCanStay) {
  // The caret in row 1; row 0 goes by its cell: the caret stays in its paragraph.
  TQuarnLogPara* caretPara = outer->GetCells(0, 1)->Paras()->First();
  doc.CaretPos()->Assign(caretPara, 2);
  sel()->TableDeleteRow(outer->GetCells(0, 0));
  EXPECT_EQ(doc.CaretPos()->Para(), caretPara);
  EXPECT_EQ(doc.CaretPos()->CharPos(), 2);
  EXPECT_EQ(Rows(outer), u"o1o2o3");
  // The caret's own row goes (also with an anchor and a selection in it): caret placed afresh
  // at the same row index, selections dropped.
  sel()->DropAnchor();
  sel()->TQuarnLogSelections::Add(caretPara, 1, caretPara, 2);
  sel()->TableDeleteRow(outer->GetCells(0, 0));
  EXPECT_EQ(Rows(outer), u"o2o3");
  EXPECT_EQ(doc.CaretPos()->Para(), outer->GetCells(0, 0)->Paras()->First());
  EXPECT_EQ(sel()->Count(), 0);
  EXPECT_FALSE(sel()->Anchor()->Assigned());
  // A caret inside a nested table of a deleted column is placed afresh too.
  doc.CaretPos()->Assign(inner->GetCells(0, 1)->Paras()->First(), 1);
  sel()->TableInsertCol(outer->GetCells(0, 0), false);
  EXPECT_EQ(outer->GetRows(0)->Count(), 2);
  sel()->TableDeleteCol(outer->GetCells(1, 0), false);
  EXPECT_EQ(doc.CaretPos()->Para(), inner->GetCells(0, 1)->Paras()->First());
  sel()->TableInsertCol(outer->GetCells(0, 0), false);
  sel()->TableDeleteCol(outer->GetCells(0, 0), false);
  // The caret was in row 1 of the outer table: it stands in the same column of that row.
  ASSERT_NE(doc.CaretPos()->Para(), nullptr);
  EXPECT_EQ(doc.CaretPos()->Para()->Cell(), outer->GetCells(0, 1));
  sel()->TableInsertRow(outer->GetCells(0, 0), true);
  EXPECT_EQ(outer->Count(), 3);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

}  // namespace
}  // namespace quarn
