// Find and replace: the walk over paragraphs and tables, search ranges, and replacing one by one
// or all at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/core/quarn_errors.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {
namespace {

struct Finding : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnFindReplaceText* fr() { return doc.FindReplace(); }

  // "para:first-last" for every selection, paragraphs named by their text.
  static std::string Describe(const TQuarnLogSelections* ASels) {
    std::string s;
    for (int32_t i = 0; i < ASels->Count(); ++i) {
      const TQuarnLogSelection* x = ASels->GetItems(i);
      if (!s.empty()) s += ' ';
      s += Utf16ToUtf8(x->First()->Para()->GetText()) + ':' + std::to_string(x->First()->CharPos()) + '-' +
           std::to_string(x->Last()->CharPos());
    }
    return s;
  }
};

TEST_F(Finding, FindAllWalksParagraphsAndNestedTablesInReadingOrder) {
  doc.AppendPara(u"cat and ca");
  doc.AppendPara(u"t cat");
  TQuarnTable* t = doc.AppendTableUI(1, 2);
  t->GetCells(0, 0)->Paras()->First()->AppendPlainText(u"a cat");
  TQuarnTable* inner = t->GetCells(0, 1)->Paras()->AddTable(1, 1);
  inner->GetCells(0, 0)->Paras()->First()->AppendPlainText(u"cat!");
  doc.AppendPara(u"last cat");

  TQuarnLogSelections found;
  // The "ca" + "t" across the paragraph end is no match.
  EXPECT_TRUE(fr()->FindAll(u"cat", &found));
  EXPECT_EQ(Describe(&found), "cat and ca:1-4 t cat:3-6 a cat:3-6 cat!:1-4 last cat:6-9");
  EXPECT_EQ(doc.Selections()->Count(), 0);

  TQuarnLogSelections none;
  EXPECT_FALSE(fr()->FindAll(u"dog", &none));
  EXPECT_FALSE(fr()->LastFound());

  // Without a target list the matches become the document's selections.
  EXPECT_TRUE(fr()->FindAll(u"CAT", nullptr));
  EXPECT_EQ(doc.Selections()->Count(), 5);
  doc.Selections()->Clear();
  fr()->SetOptMatchCase(true);
  EXPECT_FALSE(fr()->FindAll(u"CAT", nullptr));
}

TEST_F(Finding, SearchRangeKeepsMatchesWhollyInside) {
  doc.AppendPara(u"x one x");
  TQuarnLogPara* p2 = doc.AppendPara(u"x two x xx");
  doc.AppendPara(u"x three x");
  // The range covers "x two x x": the last "xx" starts inside but ends outside it.
  fr()->SearchRange()->First()->Assign(p2, 1);
  fr()->SearchRange()->Last()->Assign(p2, 10);
  fr()->BeginFind(u"x");
  std::vector<int32_t> at;
  while (fr()->FindNext()) {
    EXPECT_EQ(fr()->CurrSelection()->First()->Para(), p2);
    at.push_back(fr()->CurrSelection()->First()->CharPos());
  }
  EXPECT_EQ(at, (std::vector<int32_t>{1, 7, 9}));
  EXPECT_FALSE(fr()->CurrPos()->Assigned());

  fr()->BeginFind(u"xx");
  EXPECT_FALSE(fr()->FindNext());
}

TEST_F(Finding, UiSearchStartsAtTheSelectionNotBeforeIt) {
  TQuarnLogPara* p = doc.AppendPara(u"abab ab");
  // A selection starting at the "b" of the first "ab": the match before it is not reported.
  doc.Selections()->TQuarnLogSelections::Add(p, 2, p, 4);
  fr()->BeginFindUI(u"ab");
  ASSERT_TRUE(fr()->FindNext());
  EXPECT_EQ(fr()->CurrSelection()->First()->CharPos(), 3);

  // With no selection the caret is the start.
  doc.Selections()->Clear();
  doc.CaretPos()->Assign(p, 5);
  fr()->BeginFindUI(u"ab");
  ASSERT_TRUE(fr()->FindNextAndSelect());
  EXPECT_EQ(fr()->CurrSelection()->First()->CharPos(), 6);
  ASSERT_EQ(doc.Selections()->Count(), 1);
  EXPECT_EQ(doc.Selections()->GetItems(0)->PlainText(), u"ab");
  EXPECT_FALSE(fr()->FindNext());
}

TEST_F(Finding, RestartWithoutTextAndEmptyDocumentsFindNothing) {
  doc.AppendPara(u"abc");
  fr()->Restart(doc.Paras()->GetFirstPos());
  EXPECT_FALSE(fr()->CurrPos()->Assigned());
  EXPECT_FALSE(fr()->FindNext());

  TQuarnLogDocEditor empty{aldtMain, &errors, nullptr};
  empty.FindReplace()->BeginFind(u"a");
  EXPECT_FALSE(empty.FindReplace()->FindNext());
  EXPECT_EQ(empty.FindReplace()->ReplaceAll(), 0);
}

TEST_F(Finding, ReplaceAllCountsAndKeepsEarlierMatchesValid) {
  struct Case {
    const char16_t* text;
    const char16_t* find;
    const char16_t* repl;
    int32_t count;
    const char16_t* result;
  };
  for (const Case& c :
       {Case{u"a a", u"a", u"ab", 2, u"ab ab"}, Case{u"aXaXa", u"a", u"aaa", 3, u"aaaXaaaXaaa"},
        Case{u"one two one", u"one", u"", 2, u" two "}, Case{u"abc", u"z", u"y", 0, u"abc"}}) {
    TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
    TQuarnLogPara* p = d.AppendPara(c.text);
    TQuarnLogPara* q = d.AppendPara(c.text);
    d.FindReplace()->BeginFind(c.find);
    d.FindReplace()->SetCurrReplace(c.repl);
    EXPECT_EQ(d.FindReplace()->ReplaceAll(), 2 * c.count) << Utf16ToUtf8(c.text);
    EXPECT_EQ(d.FindReplace()->LastReplaceCount(), 2 * c.count);
    EXPECT_EQ(p->GetText(), c.result);
    EXPECT_EQ(q->GetText(), c.result);
    EXPECT_EQ(d.Selections()->Count(), 0);
  }
}

TEST_F(Finding, ReplaceOneByOneMovesTheCaretAndGoesOn) {
  TQuarnLogPara* p = doc.AppendPara(u"cat-cat");
  TQuarnLogPara* q = doc.AppendPara(u"a cat");
  fr()->BeginReplaceUI(u"cat", u"dog!");
  int32_t n = 0;
  while (fr()->FindNext() && n < 10) {
    fr()->Replace();
    ++n;
    EXPECT_EQ(doc.CaretPos()->CharPos(), fr()->CurrPos()->CharPos() + 4);
    EXPECT_EQ(doc.Selections()->Count(), 0);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(p->GetText(), u"dog!-dog!");
  EXPECT_EQ(q->GetText(), u"a dog!");
  EXPECT_EQ(doc.CaretPos()->Para(), q);
  EXPECT_EQ(doc.CaretPos()->CharPos(), 7);
}

// A host may edit the document between two calls: when the paragraph the walk stands in (and its
// match) is deleted, the next call starts afresh from the caret instead of reading the freed
// paragraph.
TEST_F(Finding, DeletingTheSearchedParagraphBetweenCallsRestartsTheWalk) {
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "find");
    TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
    TQuarnLogPara* first = d.AppendPara(u"a cat");
    d.AppendPara(u"cat cat");
    d.AppendPara(u"last cat");
    TQuarnFindReplaceText* f = d.FindReplace();
    f->BeginFind(u"cat");
    f->SetCurrReplace(u"dog");
    ASSERT_TRUE(f->FindNext());
    ASSERT_TRUE(f->FindNext());
    ASSERT_EQ(f->CurrPos()->Para()->GetText(), u"cat cat");
    d.Paras()->Delete(f->CurrPos()->Para()->Index());
    if (replace) {
      f->Replace();  // the match went with its paragraph: nothing is replaced
      EXPECT_FALSE(f->CurrPos()->Assigned());
    }
    const TQuarnLogPos at(first, 1);
    d.CaretPos()->MoveToPos(&at);
    ASSERT_TRUE(f->FindNext());
    EXPECT_EQ(f->CurrPos()->Para(), first);
    EXPECT_EQ(f->CurrPos()->CharPos(), 3);
    f->EndFind();
    EXPECT_EQ(d.GetFileText(), u"a cat\r\nlast cat\r\n");
  }
}

// The search range is the host's too: when an edit deletes a paragraph it begins or ends in, the
// range bounds nothing any more. The call after finds and replaces nothing (never a match the user
// did not choose) and reads no freed paragraph; the range is dropped, so the next search goes over
// the whole document.
TEST_F(Finding, DeletingAParagraphOfTheSearchRangeBetweenCallsDropsTheRange) {
  struct Case {
    const char* name;
    int32_t gone;  // the paragraph deleted: 0 holds the range's start, 1 its end
    bool replaceAll;
  };
  for (const Case& c :
       {Case{"start, find", 0, false}, Case{"end, find", 1, false}, Case{"end, replace all", 1, true}}) {
    SCOPED_TRACE(c.name);
    TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
    TQuarnLogPara* a = d.AppendPara(u"a cat");
    TQuarnLogPara* b = d.AppendPara(u"cat cat");
    d.AppendPara(u"last cat");
    TQuarnFindReplaceText* f = d.FindReplace();
    f->SearchRange()->First()->Assign(a, 1);
    f->SearchRange()->Last()->Assign(b, 4);
    f->BeginFind(u"cat");
    f->SetCurrReplace(u"dog");
    ASSERT_TRUE(f->FindNext());
    ASSERT_EQ(f->CurrPos()->Para(), a);
    d.Paras()->Delete(c.gone);
    if (c.replaceAll)
      EXPECT_EQ(f->ReplaceAll(), 0);
    else
      EXPECT_FALSE(f->FindNext());
    EXPECT_FALSE(f->SearchRange()->Assigned());
    EXPECT_EQ(d.GetFileText(), c.gone == 0 ? u"cat cat\r\nlast cat\r\n" : u"a cat\r\nlast cat\r\n");
    // Without a range the whole document is searched again.
    f->BeginFind(u"cat");
    EXPECT_TRUE(f->FindNext());
    f->EndFind();
  }
  // A range with one end set was searched as none, and still is after its paragraph went.
  TQuarnLogDocEditor d{aldtMain, &errors, nullptr};
  d.AppendPara(u"a cat");
  TQuarnLogPara* b = d.AppendPara(u"cat cat");
  TQuarnFindReplaceText* f = d.FindReplace();
  f->SearchRange()->First()->Assign(b, 1);
  d.Paras()->Delete(1);
  TQuarnLogSelections found;
  EXPECT_TRUE(f->FindAll(u"cat", &found));
  EXPECT_EQ(found.Count(), 1);
}

}  // namespace
}  // namespace quarn
