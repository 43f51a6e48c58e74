// Selections: anchor and caret, tagged texts and the bookmarks made from them.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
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
