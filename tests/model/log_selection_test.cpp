// Logical selections: text across paragraphs and tables, replacing text with sibling
// selections, deleting, splitting, words, hyperlinks, lists, bookmarks, cells and hit tests.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "model/text/log_selection.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "tables_fixture.h"

namespace quarn {
namespace {

using testing_support::TableDoc;
using testing_support::TestDoc;

// Checks what selections read and change: each test sets a first and a last position, runs an
// operation and compares the text, the positions or the list and cell state. The last position is
// exclusive, so 2 to 5 selects three characters. Selections kept in one set are moved along when a
// sibling changes the text. Texts turns a paragraph list into one string, with a bar between items
// and a placeholder for a table, so that one comparison shows both the wording and the paragraph
// borders.
UString Texts(const TQuarnLogParas* AParas) {
  UString s;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    if (i) s += u'|';
    TQuarnLogParaItem* it = AParas->Items(i);
    s += it->Type_() == alptPara ? it->AsPara()->GetText() : UString(u"<table>");
  }
  return s;
}

TEST(SelectionTest, PlainTextAcrossParagraphsAndATable) {
  TableDoc doc(2, 1);
  TQuarnLogPara* before = doc.Paras->GetParas(0);
  TQuarnLogPara* after = doc.Paras->GetParas(2);
  TQuarnLogSelections sels;
  struct Case {
    TQuarnLogPara *P1, *P2;
    int32_t CP1, CP2;
    // Each paragraph border gives a line break, and so does each cell. If the last position is
    // character 1 of "after", the text still ends with the break before it.
    const char16_t* Text;
  } cases[] = {
      {before, before, 2, 5, u"efo"},
      {before, after, 5, 3, u"re\r\nr0c0\r\nr0c1\r\naf"},
      {before, after, 1, 1, u"before\r\nr0c0\r\nr0c1\r\n"},
      {before, after, 1, 6, u"before\r\nr0c0\r\nr0c1\r\nafter"},
      {after, before, 1, 1, u""},  // first after last: not valid
  };
  for (const Case& c : cases) {
    // The selections stay in the set, which is why the reversed fifth case can be looked up at
    // index 4 afterwards.
    TQuarnLogSelection* s = sels.Add(c.P1, c.CP1, c.P2, c.CP2);
    // A selection whose first position comes after its last yields an empty text instead of
    // raising.
    EXPECT_EQ(s->GetPlainText(), c.Text);
  }
  EXPECT_TRUE(sels.HasText());
  EXPECT_FALSE(sels.Items(4)->Valid());
}

TEST(SelectionTest, SetPlainTextKeepsFormattingAndMovesSiblingSelections) {
  TestDoc doc;
  TQuarnLogPara* p1 = doc.Para(u"hello world");
  TQuarnLogPara* p2 = doc.Para(u"second line");
  p1->FormatRange(doc.Bold(), 1, 6);
  TQuarnLogSelections sels;
  TQuarnLogSelection* s = sels.Add(p1, 1, p1, 6);
  // "world" is at 7 to 12. Replacing five characters by two moves it back by three, to 4 to 9, and
  // the selection must follow to keep its text.
  TQuarnLogSelection* later = sels.Add(p1, 7, p1, 12);
  s->SetPlainText(u"hi");
  EXPECT_EQ(p1->GetText(), u"hi world");
  EXPECT_EQ(s->Last()->CharPos(), 3);
  EXPECT_EQ(later->GetPlainText(), u"world");
  // The new text takes over the formatting of the text it replaces.
  EXPECT_TRUE(p1->CHPXAtPos(1)->GetBold());

  // Across paragraphs the last paragraph joins the first, and a selection in it moves along.
  TQuarnLogSelection* span = sels.Add(p1, 4, p2, 8);
  TQuarnLogSelection* inSecond = sels.Add(p2, 8, p2, 12);
  // "hi " remains from the first paragraph and "line" from the second, so "X" is at 4 and "line"
  // starts at 5. The second paragraph is gone from the list, and p2 must not be used after this
  // call.
  span->SetPlainText(u"X");
  EXPECT_EQ(Texts(doc.Paras.get()), u"hi Xline");
  EXPECT_EQ(inSecond->First()->Para(), p1);
  EXPECT_EQ(inSecond->GetPlainText(), u"line");
  EXPECT_EQ(span->GetPlainText(), u"X");
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras.get()));
}

TEST(SelectionTest, DeleteWithinAndAcrossCellsAndUnderProtection) {
  {
    TableDoc doc(2, 2);
    TQuarnLogSelection s;
    TQuarnLogPara* c00 = doc.Cell(0, 0)->Paras()->First();
    s.First()->Assign(c00, 2);
    // Characters 2 and 3 of "r0c0" are removed. The "r0" that remains is characters 1 and 4, not
    // the first two.
    s.Last()->Assign(c00, 4);
    s.Delete();
    EXPECT_EQ(c00->GetText(), u"r0");
    // After a deletion the selection has no positions left, so it has to be assigned again before
    // further use.
    EXPECT_FALSE(s.Assigned());
  }
  {
    TableDoc doc(2, 2);
    TQuarnLogSelection s;
    s.First()->Assign(doc.Cell(0, 0)->Paras()->First(), 1);
    // With the ends in different cells the character positions do not limit the deletion: all four
    // cells are emptied, but the cells themselves stay.
    s.Last()->Assign(doc.Cell(1, 1)->Paras()->First(), 2);
    s.Delete();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) EXPECT_EQ(TableDoc::CellText(doc.Cell(c, r)), u"") << c << r;
  }
  {
    TableDoc doc(2, 2);
    doc.Protect(true);
    TQuarnLogSelection s;
    s.First()->Assign(doc.Cell(0, 0)->Paras()->First(), 1);
    s.Last()->Assign(doc.Cell(1, 1)->Paras()->First(), 2);
    s.Delete();
    EXPECT_EQ(TableDoc::CellText(doc.Cell(0, 0)), u"r0c0");
    // Protection keeps the selection as well as the text.
    EXPECT_TRUE(s.Assigned());
  }
}

TEST(SelectionTest, DeletingAParagraphWithItsMarkNeedsBothEndsInIt) {
  TestDoc doc;
  TQuarnLogPara* a = doc.Para(u"aa");
  TQuarnLogPara* b = doc.Para(u"bb");
  TQuarnLogSelection s;
  // Last on another paragraph's mark: nothing is removed.
  s.First()->Assign(a, 1);
  s.Last()->SetPara(b);
  // One past the end position is the paragraph's own mark: 4 for "bb".
  s.Last()->SetCharPos(b->EndOfParaPos() + 1);
  s.Delete();
  EXPECT_EQ(Texts(doc.Paras.get()), u"aa|bb");
  // The selection is cleared although nothing was removed, so an unassigned selection does not
  // prove that text was deleted.
  EXPECT_FALSE(s.Assigned());
  // Not from character 1: nothing either.
  s.First()->Assign(b, 2);
  s.Last()->SetPara(b);
  s.Last()->SetCharPos(b->EndOfParaPos() + 1);
  s.Delete();
  EXPECT_EQ(Texts(doc.Paras.get()), u"aa|bb");
  EXPECT_FALSE(s.Assigned());
  // From character 1 to the paragraph's own mark: now the whole paragraph leaves the list, and b
  // must not be used afterwards.
  s.First()->Assign(b, 1);
  s.Last()->SetPara(b);
  s.Last()->SetCharPos(b->EndOfParaPos() + 1);
  s.Delete();
  EXPECT_EQ(Texts(doc.Paras.get()), u"aa");
  // The last paragraph of a list stays.
  s.First()->Assign(a, 1);
  s.Last()->SetPara(a);
  s.Last()->SetCharPos(a->EndOfParaPos() + 1);
  s.Delete();
  // The text stays too; the paragraph is not emptied in place of being removed.
  EXPECT_EQ(Texts(doc.Paras.get()), u"aa");
}

TEST(SelectionTest, SplitParasMakesWholeParagraphs) {
  struct Case {
    // P1 and P2 are indexes into the paragraph list as it is before the split.
    int32_t P1, CP1, P2, CP2;
    const char16_t* Texts;
    const char16_t* Selected;
  } cases[] = {
      {0, 1, 0, 3, u"ab|cdef|ghij", u"ab"},
      {0, 3, 0, 7, u"ab|cdef|ghij", u"cdef"},
      {0, 3, 0, 5, u"ab|cd|ef|ghij", u"cd"},
      {0, 3, 1, 3, u"ab|cdef|gh|ij", u"cdef\r\ngh"},
  };
  // A split changes the paragraphs, so each case needs a new document. From 3 to 5, "abcdef" is
  // cut at both ends into "ab", "cd" and "ef". An end that is already at a paragraph border, such
  // as 1 or 7, is not cut, so no empty paragraphs appear.
  for (const Case& c : cases) {
    TestDoc doc;
    doc.Para(u"abcdef");
    doc.Para(u"ghij");
    TQuarnLogSelection s;
    s.First()->Assign(doc.Paras->GetParas(c.P1), c.CP1);
    s.Last()->Assign(doc.Paras->GetParas(c.P2), c.CP2);
    s.SplitParas();
    EXPECT_EQ(Texts(doc.Paras.get()), c.Texts) << c.CP1 << "-" << c.CP2;
    EXPECT_EQ(s.GetPlainText(), c.Selected) << c.CP1 << "-" << c.CP2;
    EXPECT_EQ(s.First()->CharPos(), 1);
    // After the cut the last position has to stay at the end of the selected part, not at the
    // start of the paragraph that follows.
    EXPECT_TRUE(s.Last()->CPIsAtEOP());
  }
}

TEST(SelectionTest, WordAndHyperlinkSelection) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"one two");
  TQuarnLogSelection s;
  s.First()->Assign(p, 2);
  s.Last()->Assign(p, 2);
  // With false the space after the word belongs to the selection; with true it is left out.
  EXPECT_TRUE(s.SelectWordAtFirstPos(false));
  EXPECT_EQ(s.GetPlainText(), u"one ");
  // Setting the first position is enough, as the call works out the last one itself.
  s.First()->Assign(p, 2);
  EXPECT_TRUE(s.SelectWordAtFirstPos(true));
  EXPECT_EQ(s.GetPlainText(), u"one");
  s.First()->Assign(p, 5);
  s.Last()->Assign(p, 5);
  // With true, a position on the first character of "two" selects nothing, and both ends stay
  // where they were.
  EXPECT_FALSE(s.SelectWordAtFirstPos(true));
  EXPECT_EQ(s.First()->CharPos(), 5);
  EXPECT_EQ(s.Last()->CharPos(), 5);

  TQuarnLogPara* q = doc.Para(u"see ");
  TQuarnHyperlink* h = q->AppendHyperlink(u"http://example.com/", u"the site");
  q->Runs()->Add()->SetRawText(u" now");
  // The link text takes characters 5 to 12, so 7 is inside it, and the selection grows in both
  // directions to the whole link.
  s.First()->Assign(q, 7);
  s.Last()->Assign(q, 7);
  s.SelectHyperlinkAtFirstPos();
  EXPECT_EQ(s.GetPlainText(), u"the site");
  EXPECT_EQ(s.First()->GetHyperlink(), h);
}

TEST(SelectionTest, MakeHyperlinkAndBookmark) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"go to page");
  TQuarnLogPara* q = doc.Para(u"next");
  TQuarnLogSelection s;
  s.First()->Assign(p, 1);
  s.Last()->Assign(q, 2);
  // A hyperlink has to lie within one paragraph; a selection over two gives null.
  EXPECT_EQ(s.MakeHyperlink(u"http://example.com/"), nullptr);
  s.Last()->Assign(p, 6);
  TQuarnHyperlink* h = s.MakeHyperlink(u"http://example.com/");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Type_(), ahtURL);
  int32_t linkRuns = 0;
  for (int32_t i = 0; i < p->Count(); ++i) linkRuns += p->GetItems(i)->Type_() == acrtHyperlink;
  EXPECT_GE(linkRuns, 1);
  // Each run of the link holds one reference to the shared hyperlink object, so the count must
  // match the runs.
  EXPECT_EQ(h->RefCount(), linkRuns);
  s.First()->Assign(p, 2);
  s.SelectHyperlinkAtFirstPos();
  EXPECT_EQ(s.GetPlainText(), u"go to");
  EXPECT_EQ(p->GetText(), u"go to page");
  s.First()->Assign(p, 7);
  s.Last()->Assign(p, 11);
  TQuarnHyperlink* b = s.MakeHyperlink(u"chapter2");
  ASSERT_NE(b, nullptr);
  // The kind of link follows from the target: a web address gives a URL link, a plain word a link
  // to a bookmark.
  EXPECT_EQ(b->Type_(), ahtBookmark);

  s.First()->Assign(q, 1);
  s.Last()->Assign(q, 5);
  TQuarnBookmark* bm = s.MakeBookmark(u"mark");
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->PlainText(), u"next");
  // Names are compared without regard to case, so "MARK" collides with "mark" and no bookmark is
  // made.
  EXPECT_EQ(s.MakeBookmark(u"MARK"), nullptr);  // duplicate name
  s.Last()->Assign(q, 1);
  // A selection with both ends at the same place gives a bookmark for a point instead of a range.
  TQuarnBookmark* point = s.MakeBookmark(u"point");
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(point->IsRange());
  TQuarnLogSelections sels;
  // Two bookmarks exist by now, but the point has no text to select, so just the range becomes a
  // selection.
  sels.Assign(&doc.Bookmarks);
  ASSERT_EQ(sels.Count(), 1);
  EXPECT_EQ(sels.Items(0)->GetPlainText(), u"next");
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras.get()));
}

TEST(SelectionTest, ListsFromTheSelectionAndLevels) {
  TestDoc doc;
  for (const char16_t* t : {u"a", u"b", u"c", u"d"}) doc.Para(t);
  TQuarnLogSelection s;
  s.First()->Assign(doc.Paras->GetParas(1), 1);
  // The last position is before the first character of "c", yet that paragraph gets the bullet
  // too: list operations work on whole paragraphs.
  s.Last()->Assign(doc.Paras->GetParas(2), 1);
  s.MakeBullet(ablsSquare);
  TQuarnNumbering* n = doc.Paras->GetParas(1)->PAPX()->GetNumbering();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Style(), anstBullet);
  EXPECT_EQ(n->Text(), u"\uF070");
  // The same object, not an equal one: paragraphs at the same level of a list share their
  // numbering.
  EXPECT_EQ(doc.Paras->GetParas(2)->PAPX()->GetNumbering(), n);
  EXPECT_EQ(doc.Paras->GetParas(0)->PAPX()->GetNumbering(), nullptr);

  // Numbering after a bullet paragraph starts a list of its own.
  s.First()->Assign(doc.Paras->GetParas(3), 1);
  s.Last()->Assign(doc.Paras->GetParas(3), 1);
  s.MakeNumbering(anstDecimal);
  TQuarnNumbering* d = doc.Paras->GetParas(3)->PAPX()->GetNumbering();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Style(), anstDecimal);
  EXPECT_NE(d->NumList(), n->NumList());

  // A multilevel list climbs to its last level and no further.
  s.MakeMultilevelList(amls_1_1_1, 0);
  TQuarnNumbering* m = doc.Paras->GetParas(3)->PAPX()->GetNumbering();
  ASSERT_NE(m, nullptr);
  const int32_t levels = m->NumList()->Count();
  // Two steps more than there are levels, to show that the level stops at the last index, levels -
  // 1, instead of running past it.
  for (int32_t i = 0; i < levels + 2; ++i) s.IncMultilevelListLevel();
  EXPECT_EQ(doc.Paras->GetParas(3)->PAPX()->GetNumbering()->Level(), levels - 1);
  s.ChangeMultilevelListLevel(1);
  EXPECT_EQ(doc.Paras->GetParas(3)->PAPX()->GetNumbering()->Level(), 1);
  // One step brings the level from 1 to 0; the other two must leave it there.
  for (int32_t i = 0; i < 3; ++i) s.DecMultilevelListLevel();
  EXPECT_EQ(doc.Paras->GetParas(3)->PAPX()->GetNumbering()->Level(), 0);
  s.RemoveBulletNumbering();
  EXPECT_EQ(doc.Paras->GetParas(3)->PAPX()->GetNumbering(), nullptr);
}

TEST(SelectionTest, ListAndFormatOperationsOverATableRaiseBeforeChangingAnything) {
  TableDoc doc(1, 1);
  TQuarnLogPara* before = doc.Paras->GetParas(0);
  TQuarnLogPara* after = doc.Paras->GetParas(2);
  TQuarnLogSelection s;
  s.First()->Assign(before, 1);
  s.Last()->Assign(after, 3);
  EXPECT_THROW(s.MakeBullet(ablsDefault), Exception);
  // The paragraph before the table is still without a list, so the table is detected before the
  // first paragraph is changed. Keep that order, or a failed call would leave the range half done.
  EXPECT_EQ(before->PAPX()->GetNumbering(), nullptr);
  EXPECT_THROW(s.Format(doc.Bold()), Exception);
  EXPECT_EQ(before->CHPXAtPos(1), nullptr);
  EXPECT_THROW(s.RemoveBulletNumbering(), Exception);
  try {
    s.MakeNumbering(anstDecimal);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Para item is not para");
  }
  // The calls that raised must not leave an unused numbering behind in the document either.
  EXPECT_EQ(doc.Numberings.Count(), 0);
  // Without a table between them the paragraphs are formatted.
  TestDoc plain;
  TQuarnLogPara* a = plain.Para(u"abc");
  TQuarnLogPara* b = plain.Para(u"def");
  s.First()->Assign(a, 2);
  s.Last()->Assign(b, 2);
  // Unlike the list operations, character formatting keeps to the exact range: "bc" in the first
  // paragraph and "d" in the second.
  s.Format(plain.Bold());
  // A character without formatting of its own has no property object, so null counts as not bold.
  auto bold = [](TQuarnLogPara* p, int32_t cp) { return p->CHPXAtPos(cp) && p->CHPXAtPos(cp)->GetBold(); };
  EXPECT_FALSE(bold(a, 1));
  EXPECT_TRUE(bold(a, 2));
  EXPECT_TRUE(bold(a, 3));
  EXPECT_TRUE(bold(b, 1));
  EXPECT_FALSE(bold(b, 2));
  EXPECT_EQ(Texts(plain.Paras.get()), u"abc|def");
}

TEST(SelectionTest, RectangularCellsAndMergingWithEitherCornerFirst) {
  TableDoc doc(3, 3, false, false);
  // Gives each column a width of 100. The shift moves just the left edge of the middle cell, from
  // 100 to 105 when it is 5.
  auto setEdges = [&](int32_t shift) {
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) {
        TQuarnTableCell* cell = doc.Cell(c, r);
        double x = c * 100 + (r == 1 && c == 1 ? shift : 0);
        cell->SetPixX1(x);
        cell->SetPixX2(c * 100 + 100);
      }
  };
  setEdges(0);
  TQuarnLogSelection s;
  // The corners are top right and bottom left, so the first position has the higher column. The
  // rectangle must be put in order first: columns 1 to 2, rows 0 to 2.
  s.First()->Assign(doc.Cell(2, 0)->Paras()->First(), 1);
  s.Last()->Assign(doc.Cell(1, 2)->Paras()->First(), 1);
  EXPECT_TRUE(s.IsRectCells());
  EXPECT_EQ(s.SelectionMode(), oqsmText);
  setEdges(5);
  // The middle cell lies inside the range, and its left edge no longer matches the column, so the
  // cells form no rectangle and the merge below changes nothing.
  EXPECT_FALSE(s.IsRectCells());
  s.MergeCells();
  EXPECT_FALSE(doc.Cell(1, 0)->GetMerged() || doc.Cell(1, 0)->GetMergedRoot());
  setEdges(0);
  s.MergeCells();
  // The merged cell belongs to the upper left corner (1,0), which is neither end of the selection.
  // Either sign of a merge is accepted: a root mark or fewer cells in the row.
  EXPECT_TRUE(doc.Cell(1, 0)->GetMergedRoot() || doc.T->GetRows(0)->Count() < 3);
  s.Last()->Assign(s.First());
  EXPECT_EQ(s.SelectionMode(), oqsmCells);
}

TEST(SelectionTest, TheSixHitOutcomes) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"0123456789");
  TQuarnLogSelections sels;
  TQuarnLogSelection* s = sels.Add(p, 4, p, 7);
  struct Case {
    int32_t CP1, CP2;
    // The outcome says where the ends of the other selection lie relative to this one at 4 to 7.
    // For 5-9 just the first end is inside; 2-9 encloses the selection without having an end in
    // it.
    TQuarnLogSelectionHit Hit;
  } cases[] = {{1, 3, alshBothLess}, {8, 10, alshBothGreater}, {5, 6, alshFirstAndLast},
               {5, 9, alshFirst},    {2, 5, alshLast},         {2, 9, alshFirstLessLastGreater}};
  for (const Case& c : cases) {
    TQuarnLogSelection* o = sels.Add(p, c.CP1, p, c.CP2);
    EXPECT_EQ(s->Hit(o), c.Hit) << c.CP1 << "-" << c.CP2;
  }
  // Position 4 is exactly the first position, and the flag decides whether that border counts as a
  // hit.
  EXPECT_TRUE(s->Hit(p, 4, true));
  EXPECT_FALSE(s->Hit(p, 4, false));
}

TEST(SelectionTest, CopyContentAndPositionsOutsideTheSelections) {
  TestDoc doc;
  TQuarnLogPara* a = doc.Para(u"abc");
  TQuarnLogPara* b = doc.Para(u"def");
  TQuarnLogSelections sels;
  TQuarnLogPos pos(a, 2);
  // Even with no selections in the set the position moves: it goes to the end of the last
  // paragraph.
  EXPECT_TRUE(sels.SetPosToOutside(&pos));
  EXPECT_EQ(pos.Para(), b);
  EXPECT_TRUE(pos.CPIsAtEOP());

  TQuarnLogSelection* s = sels.Add(a, 2, b, 1);
  // The last position is on character 1 of the second paragraph, so the last thing selected is the
  // mark of the first.
  EXPECT_TRUE(s->LastPosIsPilcrow());
  TestDoc target;
  ASSERT_TRUE(s->CopyContent(target.Paras.get()));
  // The selected mark does not add an empty second paragraph to the target.
  EXPECT_EQ(Texts(target.Paras.get()), u"bc");
  // The source paragraph must still have its mark after copying.
  EXPECT_TRUE(a->Pilcrow());
  TQuarnLogSelection empty;
  EXPECT_FALSE(empty.CopyContent(target.Paras.get()));
}

}  // namespace
}  // namespace quarn
