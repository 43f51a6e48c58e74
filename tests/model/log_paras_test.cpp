// Paragraph lists: plain-text import, splitting, deleting and inserting ranges, tables in the
// list, reading order, dirty propagation, numbering of new paragraphs and note ranges.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

#include "base/exception.h"
#include "model/props/revision_data.h"
#include "runs_fixture.h"
#include "support/cpu_clock.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

// Joins the items with '/' and lets RunsOf put '|' between the runs of a paragraph, so one string
// shows both levels of structure. An empty last paragraph appears as a trailing slash: "x/" is two
// paragraphs, "x" only one. Tables are reduced to a fixed word, so a difference inside a table
// does not show here.
UString Texts(const TQuarnLogParas* AParas) {
  UString s;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    if (i) s += u'/';
    s += AParas->Items(i)->Type_() == alptPara ? testing_support::RunsOf(AParas->GetParas(i))
                                               : UString(u"<table>");
  }
  return s;
}

TEST(ParaListsTest, FileTextEndsParagraphsAtLfCrAndCrLf) {
  // In the control-character case the literal is broken after \x01 because a hex escape takes all
  // the hex digits that follow; written in one piece, \x01b would be a single character. Both
  // control characters are expected to vanish, while the tab becomes a run of its own.
  struct Case {
    UString In;
    UString Out;
  } cases[] = {
      {u"", u""},
      {u"x\r\n", u"x/"},
      {u"a\tb", u"a|<tab>|b"},
      {u"a\x01"
       u"b\x1f",
       u"ab"},
      {u"a\tb\r\r", u"a|<tab>|b//"},
      {u"one\ntwo\rthree\r\nfour", u"one/two/three/four"},
      {u"\n\n", u"//"},
  };
  // A line end closes a paragraph and opens another, so "x\r\n" leaves an empty paragraph at the
  // end. CR LF counts as one end, CR CR as two: "a\tb\r\r" gives three paragraphs, the last two
  // empty.
  for (const Case& c : cases) {
    TestDoc doc;
    doc.Paras->SetFileText(c.In);
    EXPECT_EQ(Texts(doc.Paras.get()), c.Out) << S(c.In);
    EXPECT_TRUE(ModelInvariants(doc.Paras.get(), false));
  }
}

TEST(ParaListsTest, SplittingAtTheEdgesAndInside) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"hello");
  // Positions count from 1 and name the place in front of a character, so in "hello" position 1 is
  // before the h and EndOfParaPos() is 6, behind the o.
  TQuarnLogPos at1(p, 1);
  // At the start the new paragraph goes in front and is the one returned; p keeps its text and
  // moves to index 1. At the end and inside, the new paragraph comes behind p.
  TQuarnLogPara* before = doc.Paras->SplitAtPos(&at1);
  EXPECT_EQ(before->Index(), 0);
  EXPECT_EQ(before->GetText(), u"");
  TQuarnLogPos end(p, p->EndOfParaPos());
  TQuarnLogPara* after = doc.Paras->SplitAtPos(&end);
  EXPECT_EQ(after->Index(), 2);
  TQuarnLogPos mid(p, 3);
  TQuarnLogPara* tail = doc.Paras->SplitAtPos(&mid);
  EXPECT_EQ(p->GetText(), u"he");
  EXPECT_EQ(tail->GetText(), u"llo");
  // p stands at 1 since the first split, so its tail lands at 2 and pushes the empty paragraph
  // made by the second split to 3.
  EXPECT_EQ(tail->Index(), 2);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaListsTest, DeletingAcrossParagraphs) {
  TestDoc doc;
  TQuarnLogPara* a = doc.Para(u"first");
  doc.Para(u"middle");
  doc.Paras->AddTable(2, 1);
  TQuarnLogPara* c = doc.Para(u"last");
  // The cut leaves "fi" of "first" and "st" of "last", which must end up in one paragraph; the
  // paragraph and the table between them go entirely, hence the single item "fist".
  TQuarnLogPos p1(a, 3), p2(c, 3);
  doc.Paras->DeleteText(&p1, &p2);
  EXPECT_EQ(Texts(doc.Paras.get()), u"fist");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));

  TestDoc tracked;
  TQuarnLogPara* x = tracked.Para(u"xx");
  tracked.Para(u"yy");
  TQuarnLogPara* z = tracked.Para(u"zz");
  TQuarnRevisionData del;
  // With a deletion revision passed in, the range is marked instead of removed: the three
  // paragraphs stay, and the one in the middle carries the revision on its first run.
  del.SetRevType(artDelete);
  TQuarnLogPos q1(x, 2), q2(z, 2);
  tracked.Paras->DeleteText(&q1, &q2, &del);
  EXPECT_EQ(tracked.Paras->Count(), 3);
  EXPECT_NE(tracked.Paras->GetParas(1)->CRFirst()->Revision(), nullptr);

  TestDoc all;
  TQuarnLogPara* f = all.Para(u"one");
  TQuarnLogPara* l = all.Para(u"two");
  // The range covers both paragraphs from their first position to their last, yet one paragraph
  // must remain, because the list is not to be emptied by deleting its text.
  TQuarnLogPos b(f, 1), e(l, l->EndOfParaPos());
  all.Paras->DeleteText(&b, &e);
  EXPECT_EQ(all.Paras->Count(), 1);
  EXPECT_TRUE(ModelInvariants(all.Paras.get()));
}

TEST(ParaListsTest, MergeAndTablesAtTheEdges) {
  TestDoc doc;
  doc.Para(u"a");
  doc.Paras->AddTable(1, 1);
  doc.Para(u"b");
  // Neither call may change anything: the item after index 0 is a table, which cannot join a
  // paragraph, and index 2 is the last item, with nothing behind it.
  doc.Paras->MergeNext(0);
  doc.Paras->MergeNext(2);
  EXPECT_EQ(doc.Paras->Count(), 3);
  // The arguments are columns, then rows. A request for 64 columns or for no rows is refused with
  // a null result and adds no item, as the unchanged count shows.
  EXPECT_EQ(doc.Paras->AddTable(64, 1), nullptr);
  EXPECT_EQ(doc.Paras->AddTable(1, 0), nullptr);
  EXPECT_EQ(doc.Paras->Count(), 3);
  // The typed accessors throw when the item is of the other kind, so code that walks a mixed list
  // has to look at Type_() first, as Texts does.
  EXPECT_THROW(doc.Paras->GetParas(1), Exception);
  EXPECT_THROW(doc.Paras->GetTables(0), Exception);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaListsTest, PastingTwoParagraphsIntoTheMiddle) {
  TestDoc doc;
  TQuarnLogPara* target = doc.Para(u"HEADTAIL");
  TestDoc src;
  TQuarnLogPara* s1 = src.Para(u"one");
  s1->PAPX()->SetIndentLeft(12);
  TQuarnLogPara* s2 = src.Para(u"two");
  // Without its paragraph mark the last pasted paragraph does not end there, so the text behind
  // the insertion point continues it: "two" and "TAIL" become one paragraph.
  s2->SetPilcrow(false);
  // Position 5 lies between the D and the T, splitting the target into "HEAD" and "TAIL".
  TQuarnLogPos at(target, 5);
  doc.Paras->Insert(&at, src.Paras.get());
  EXPECT_EQ(Texts(doc.Paras.get()), u"HEADone/twoTAIL");
  // The paragraph that starts with the target's own "HEAD" takes the left indent of the first
  // pasted paragraph, whose mark came along with the paste.
  EXPECT_EQ(doc.Paras->GetParas(0)->PAPX()->GetIndentLeft(), 12);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// A table is read cell by cell, each paragraph a line of its own.
TEST(ParaListsTest, PlainTextReadsIntoTables) {
  TestDoc doc;
  doc.Para(u"before");
  TQuarnTable* t = doc.Paras->AddTable(2, 2);
  // The counter runs on across cells and rows, so the letters a to d record the order of filling,
  // row by row, and the expected text shows that reading follows the same order.
  int n = 0;
  for (TQuarnTableRow* r : *t->Rows())
    for (TQuarnTableCell* c : *r) c->Paras()->GetParas(0)->SetPlainText(UString(1, UChar(u'a' + n++)));
  doc.Para(u"after");
  EXPECT_EQ(doc.Paras->GetPlainText(), u"before\r\na\r\nb\r\nc\r\nd\r\nafter\r\n");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaListsTest, ReadingOrderAndDirtyReportsCrossNestedTables) {
  TestDoc doc;
  doc.Para(u"top");
  TQuarnTable* t = doc.Paras->AddTable(2, 1);
  // The outer table has two columns and one row, so this is its second cell. The cell already
  // holds a paragraph, and the inner table and the tail are added behind it.
  TQuarnTableCell* cell = t->Rows()->Items(0)->GetCells(1);
  TQuarnTable* inner = cell->Paras()->AddTable(1, 2);
  cell->Paras()->AppendPara(u"cell tail");
  EXPECT_EQ(inner->Level(), 2);
  EXPECT_EQ(t->NestedCount(), 1);
  doc.Para(u"bottom");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
  TQuarnLogPara* deep = inner->Rows()->Items(1)->GetCells(0)->Paras()->GetParas(0);
  // The root index of a nested paragraph is that of the outermost table in the top list, here 1
  // behind "top", not its place in its own cell.
  EXPECT_EQ(deep->RootIndex(), 1);
  EXPECT_EQ(deep->Paras()->Level(), 2);
  EXPECT_EQ(deep->Paras()->RootParas(), doc.Paras.get());
  // Reset here because building the document may have raised the count already; only the insertion
  // below is to be measured.
  doc.DirtyCount = 0;
  deep->InsertText(u"x", 1);
  EXPECT_GE(doc.DirtyCount, 1);
  EXPECT_EQ(doc.LastDirty, deep);
  TQuarnLogPara* last = doc.Paras->Last();
  int steps = 0;
  for (TQuarnLogPara* p = doc.Paras->First(); p; p = p->Next()) ++steps;
  // top, the first cell, the second cell's own paragraph, two inner cells, its tail, bottom
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(last->GetText(), u"bottom");
  TQuarnLogPara* found = nullptr;
  TQuarnCharRunBreak* mark = nullptr;
  deep->Runs()->AddMarker(42);
  // The search has to go down through both tables to reach the marker, and it hands back the
  // paragraph that directly holds it, not the top-level item. Starting from 9, in a list of three
  // items, finds nothing.
  EXPECT_TRUE(doc.Paras->FindMarker(0, 42, found, mark));
  EXPECT_EQ(found, deep);
  EXPECT_FALSE(doc.Paras->FindMarker(9, 42, found, mark));
}

TEST(ParaListsTest, AutomaticBulletsOfNewParagraphs) {
  TestDoc doc;
  doc.Styles->AddPara(u"ListParagraph");
  TQuarnLogPara* a = doc.Para(u"a");
  a->BeginBullet();
  doc.Paras->SetAutoNumbering(anstBullet);
  TQuarnLogPara* b = doc.Paras->AppendPara();
  // The new paragraph continues the numbering of the one before it: it shares the list object
  // itself, not merely the same kind of bullet.
  EXPECT_EQ(b->PAPX()->GetNumbering()->NumList(), a->PAPX()->GetNumbering()->NumList());
  doc.Paras->SetAutoNumbering(anstNone);
  // The indent is there to be left behind: with automatic numbering off, the next paragraph may
  // take neither the bullet nor the indent of b.
  b->PAPX()->SetIndentLeft(20);
  TQuarnLogPara* c = doc.Paras->AppendPara();
  EXPECT_EQ(c->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(c->PAPX()->GetIndentLeft(), 0);
  doc.Paras->SetAutoNumbering(anstBullet);
  TQuarnLogPara* d = doc.Paras->AppendPara();
  ASSERT_NE(d->PAPX()->GetNumbering(), nullptr);
  // The paragraph before d has no numbering to continue, so a list of its own is started; the
  // earlier list of a and b is not taken up again across the gap.
  EXPECT_NE(d->PAPX()->GetNumbering()->NumList(), a->PAPX()->GetNumbering()->NumList());
}

// Endnote ranges follow endnote marks, footnote ranges footnote marks.
TEST(ParaListsTest, NoteRangesFollowTheMarksOfTheirKind) {
  // Both kinds run through the same layout, with the last constructor argument of the mark telling
  // endnote from footnote. The paragraph "other kind" carries a mark of the opposite kind.
  for (bool endnotes : {false, true}) {
    TestDoc doc;
    doc.Para(u"lead");
    TQuarnLogPara* m1 = doc.Para(u"first");
    m1->Runs()->Insert(
        0, endnotes ? static_cast<TQuarnCharRun*>(new TQuarnCharRunFootnote(m1->Runs(), false, true))
                    : new TQuarnCharRunFootnote(m1->Runs(), false, false));
    doc.Para(u"more");
    TQuarnLogPara* other = doc.Para(u"other kind");
    other->Runs()->Insert(0, new TQuarnCharRunFootnote(other->Runs(), false, !endnotes));
    TQuarnLogPara* m2 = doc.Para(u"second");
    m2->Runs()->Insert(0, new TQuarnCharRunFootnote(m2->Runs(), false, endnotes));
    doc.Para(u"tail");
    TQuarnFootnotesList list(endnotes);
    TQuarnFootnoteItem* n1 = list.Add();
    // The paragraph with the mark is set before CalcLimits, because the range is sought outward
    // from it.
    n1->SetFNotePara(m1);
    n1->CalcLimits();
    TQuarnFootnoteItem* n2 = list.Add();
    n2->SetFNotePara(m2);
    n2->CalcLimits();
    // The first note also takes the paragraphs in front of its mark, so that "lead" belongs to a
    // note rather than to none.
    EXPECT_EQ(n1->StartPara()->GetText(), u"lead");
    // The range runs up to the paragraph before the next mark of the same kind. The opposite mark
    // in between does not end it; if it did, the end would be "more".
    EXPECT_EQ(n1->EndPara(), other) << "endnotes " << endnotes;
    EXPECT_EQ(n2->StartPara(), m2);
    EXPECT_EQ(n2->EndPara()->GetText(), u"tail");
    list.Reindex();
    EXPECT_EQ(n2->Index(), 1);
    EXPECT_EQ(list.FirstPara()->GetText(), u"lead");
    // The note's text joins its paragraphs without a separator and leaves the mark itself out.
    EXPECT_EQ(n2->PlainText(), u"secondtail");
  }
}

// Notes are numbered by their place, but one with a mark of its own takes no number: the numbered
// notes after it count on without it, also after a note is inserted and only the tail renumbered.
TEST(ParaListsTest, MarkedNotesTakeNoNumber) {
  TQuarnFootnotesList list;
  for (int i = 0; i < 4; ++i) list.Add();
  // Items 1 and 2 get marks, so of the four notes only items 0 and 3 are numbered, as 1 and 2.
  list.GetItems(1)->SetCustomMark(u"*");
  list.GetItems(2)->SetCustomMark(u"");  // a mark the file left empty still takes no number
  list.Reindex();
  const auto numbers = [&] {
    std::vector<int32_t> n;
    for (TQuarnFootnoteItem* item : list)
      if (!item->HasCustomMark()) n.push_back(item->Number());
    return n;
  };
  EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2}));
  list.Insert(3);
  // Renumbering from 3 must pick up the count from the items before it: item 0 holds number 1 and
  // the two marked ones add nothing, so the inserted note becomes 2 and the one behind it 3.
  // Counting by position would give 4 and 5.
  list.Reindex(3);
  EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.GetItems(4)->Index(), 4);
  // The reference shows the number, or the mark.
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"text");
  auto* ref = new TQuarnCharRunFootnote(p->Runs(), true, false);
  p->Runs()->Insert(0, ref);
  // Item 4 is the note that stood at 3 before the insertion, so its index is 4 while its number is
  // 3; the reference must show the number.
  ref->SetFootnote(list.GetItems(4));
  EXPECT_EQ(ref->GetStoredText(), u"3");
  ref->SetFootnote(list.GetItems(1));
  EXPECT_EQ(ref->GetStoredText(), u"*");
}

TEST(ParaListsTest, ValidateFillsEveryListAndParagraph) {
  TestDoc doc;
  doc.Paras->AppendPara();
  TQuarnTable* t = doc.Paras->AddTable();
  // The row and cell are added bare, and the paragraph too. The check has to fail first, or its
  // success after Validate would prove nothing.
  t->AddRow()->AddCell();
  EXPECT_FALSE(ModelInvariants(doc.Paras.get()));
  doc.Paras->Validate();
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
  TestDoc empty;
  empty.Paras->Validate();
  // An empty list is not valid either: Validate gives it one paragraph.
  EXPECT_EQ(empty.Paras->Count(), 1);
  EXPECT_TRUE(ModelInvariants(empty.Paras.get()));
}

TEST(ParaListsTest, ToggleAndRangeFormatting) {
  TestDoc doc;
  TQuarnLogPara* a = doc.Para(u"alpha");
  TQuarnLogPara* b = doc.Para(u"beta");
  TQuarnLogPos p1(a, 3), p2(b, 3);
  doc.Paras->ToggleFormat(oqciBold, &p1, &p2);
  // The range goes on past the end of the first paragraph, so the formatting also covers an empty
  // run at its end, seen as the closing bar. The part in front, "al", is split off and stays as it
  // was.
  EXPECT_EQ(RunsOf(a), u"al|pha|");
  EXPECT_TRUE(a->CRLast()->CHPX()->GetBold());
  EXPECT_TRUE(b->CRFirst()->CHPX()->GetBold());
  // Both positions are the same, at the end: formatting an empty range leaves an empty run with
  // the new properties, ready for text typed there.
  TQuarnLogPos e1(a, a->EndOfParaPos()), e2(a, a->EndOfParaPos());
  doc.Paras->FormatRange(doc.Bold(), &e1, &e2);
  EXPECT_EQ(a->CRLast()->RawText(), u"");
  EXPECT_TRUE(a->CRLast()->CHPX()->GetBold());
  doc.Paras->CombineCharRuns();
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

TEST(ParaListsTest, CopyingMovingAndResettingLists) {
  TestDoc doc;
  TStringList lines;
  lines.Add(u"alpha");
  // The control character is dropped on the way in, so the line reads back as "beta" and not as it
  // was given.
  lines.Add(u"be\x07ta");
  lines.Add(u"gamma");
  doc.Paras->SetStrings(lines);
  TStringList back;
  doc.Paras->GetStrings(back);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[1], u"beta");

  TestDoc other;
  // The copy starts inside the first paragraph and ends inside the third: from position 3 "alpha"
  // gives "pha", and up to position 3 "gamma" gives "ga".
  TQuarnLogPos a(doc.Paras->GetParas(0), 3), b(doc.Paras->GetParas(2), 3);
  doc.Paras->Clone(other.Paras.get(), &a, &b);
  EXPECT_EQ(Texts(other.Paras.get()), u"pha/beta/ga");
  EXPECT_TRUE(ModelInvariants(other.Paras.get()));

  TestDoc moved;
  moved.Paras->SnatchParas(other.Paras.get());
  EXPECT_EQ(moved.Paras->Count(), 3);
  // The list that gave its paragraphs away is left with one paragraph rather than none, and the
  // moved ones must answer to the document that now holds them.
  EXPECT_EQ(other.Paras->Count(), 1);
  EXPECT_EQ(moved.Paras->GetParas(1)->Iterator(), &moved);
  EXPECT_TRUE(ModelInvariants(moved.Paras.get(), false));

  doc.Paras->GetParas(0)->CRFirst()->AddCHPX()->SetItalic(true);
  // What survives the emptying is the formatting of the first run, which is why italic is set
  // there beforehand.
  doc.Paras->SetEmptyKeepStyles();
  ASSERT_EQ(doc.Paras->Count(), 1);
  EXPECT_EQ(doc.Paras->GetParas(0)->GetText(), u"");
  EXPECT_TRUE(doc.Paras->GetParas(0)->CRFirst()->CHPX()->GetItalic());

  TestDoc copy;
  copy.Paras->Assign(moved.Paras.get(), true);
  EXPECT_EQ(Texts(copy.Paras.get()), u"pha/beta/ga");
}

TEST(ParaListsTest, PageBreaksAndTablesAtPositions) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abcd");
  TQuarnLogPos mid(p, 3);
  doc.Paras->InsertPageBreak(&mid);
  // The break stays at the end of the first part, in a run of its own, and the text behind it
  // starts a new paragraph.
  EXPECT_EQ(Texts(doc.Paras.get()), u"ab|<br>/cd");
  EXPECT_TRUE(p->HasPageBreak());
  // Position 2 is between c and d. A table is refused there with a null result, whereas at
  // position 1 it goes in front of the paragraph and takes its index.
  TQuarnLogPos inside(doc.Paras->GetParas(1), 2);
  EXPECT_EQ(doc.Paras->InsertTableAtPos(&inside), nullptr);
  TQuarnLogPos start(doc.Paras->GetParas(1), 1);
  ASSERT_NE(doc.Paras->InsertTableAtPos(&start), nullptr);
  EXPECT_EQ(doc.Paras->Items(1)->Type_(), alptTable);
  doc.Paras->Validate();
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaListsTest, FieldResultsAndProtectedTyping) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  TQuarnComplexField* f = p->AppendFormFieldText(u"name", 20, u"old");
  f->SetPlainText(u"new");
  EXPECT_EQ(p->GetText(), u"new");
  // One field object is shared by two runs, so a step over the field or a deletion of it has to
  // deal with both of them.
  auto* owner = new TQuarnSimpleField(u"PAGE", asftPage);
  TQuarnLogPara* q = doc.Paras->AppendPara();
  TQuarnCharRunSimpleField* s1 = q->Runs()->AddSimpleField(nullptr, owner, true);
  q->Runs()->AddSimpleField(nullptr, owner, false)->SetRawText(u"more");
  TQuarnCharRun* after = q->Runs()->Add();
  after->SetRawText(u"after");
  // The next run after s1 belongs to the same field and is skipped, so the search ends at the
  // plain text.
  EXPECT_EQ(s1->NextNotField(), after);
  // Called on the first run, this also takes "more" in the second; an empty run is left in front
  // of "after".
  s1->DeleteText();
  EXPECT_EQ(RunsOf(q), u"|after");

  doc.Protect(true);
  int dirty = doc.DirtyCount;
  // The protected paragraph refuses the text but still reports itself dirty, so a refused edit can
  // be told only by comparing the text.
  q->InsertText(u"zz", 2);
  EXPECT_EQ(q->GetText(), u"after");
  EXPECT_GT(doc.DirtyCount, dirty);
  TQuarnLogPos at(q, 2);
  // A refused split returns the paragraph it was given, not null, so callers can go on with the
  // result but must not take it for a new paragraph.
  EXPECT_EQ(doc.Paras->SplitAtPos(&at), q);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::RunsOf;
using testing_support::TestDoc;

// The end of an unconditional range is exclusive, and its last character is formatted.
TEST(ParaListsTest, UnconditionalFormattingCoversTheWholeRange) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abcdef");
  // Protection is switched on to show that this call formats regardless of it. Positions 2 to 4
  // cover b and c, and the run from d on must stay without properties.
  doc.Protect(true);
  TQuarnLogPos a(p, 2), b(p, 4);
  doc.Paras->FormatRangeUncond(doc.Bold(), &a, &b);
  EXPECT_EQ(RunsOf(p), u"a|bc|def");
  EXPECT_TRUE(p->Runs()->Items(1)->CHPX()->GetBold());
  EXPECT_EQ(p->Runs()->Items(2)->CHPX(), nullptr);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::TestDoc;

// Markers that move to another paragraph take their bookmark's selection along, so the
// bookmark never refers to a paragraph that is gone.
TEST(ParaListsTest, BookmarksFollowTheirMarkersAcrossMergesAndSplits) {
  TestDoc doc;
  doc.Para(u"one");
  TQuarnLogPara* second = doc.Para(u"two ");
  TQuarnBookmark* bm = second->AppendBookmark(u"B", u"mark");
  doc.Paras->MergeNext(0);
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  TQuarnLogPara* merged = doc.Paras->GetParas(0);
  EXPECT_EQ(sel->FirstPara(), merged);
  EXPECT_EQ(sel->LastPara(), merged);
  EXPECT_EQ(bm->PlainText(), u"mark");
  // The merged text begins "onetwo ", so position 4 is right behind "one". The markers lie further
  // on and move to the new paragraph, and the selection has to follow them.
  TQuarnLogPos at(merged, 4);
  TQuarnLogPara* tail = doc.Paras->SplitAtPos(&at);
  EXPECT_EQ(sel->FirstPara(), tail);
  EXPECT_EQ(bm->PlainText(), u"mark");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// Every item answers its position, read in an order that starts behind the last change.
void ExpectNumbered(const TQuarnLogParas* AParas) {
  // ASSERT_EQ leaves only this function on a failure, so a caller goes on running after the first
  // wrong number is reported.
  for (int32_t i = AParas->Count() - 1; i >= 0; --i) ASSERT_EQ(AParas->Items(i)->Index(), i);
}

// Insertions leave the numbers behind them to be brought up to date when one is read; bursts
// of every kind of change, read only afterwards, must still end with every item numbered.
TEST(ParaListsTest, NumbersStayRightThroughBurstsOfChanges) {
  TestDoc doc;
  // The fixed seed makes the run repeatable: a failing burst, named by the trace, comes back with
  // the same operations.
  std::mt19937 rng(7);
  // Zero is returned for an empty range, avoiding a division by zero. This happens in the merge
  // case when a single item is left: Count() - 1 is 0, and MergeNext(0) then finds no follower.
  auto pick = [&](int32_t n) { return n > 0 ? int32_t(rng() % uint32_t(n)) : 0; };
  for (int i = 0; i < 20; ++i) doc.Para(u"p");
  for (int burst = 0; burst < 60; ++burst) {
    SCOPED_TRACE(burst);
    for (int op = 0, n = 1 + pick(12); op < n; ++op) {
      TQuarnLogParas* ps = doc.Paras.get();
      // Reading one number in the middle of a burst must not go wrong either.
      if (pick(3) == 0) {
        const int32_t i = pick(ps->Count());
        ASSERT_EQ(ps->Items(i)->Index(), i);
      }
      switch (pick(7)) {
        case 0: {
          // The extra one allows an insertion behind the last item as well as in front of any
          // other.
          const int32_t at = pick(ps->Count() + 1);
          TQuarnLogPara* p = ps->Insert(at);
          ASSERT_EQ(p->Index(), at);
          p->AppendPlainText(u"new");
          break;
        }
        case 1:
          ps->AppendPara(u"end");
          break;
        case 2:
          // Removing only from more than two items keeps the list from running empty, which the
          // picks of an existing item rely on.
          if (ps->Count() > 2) ps->Delete(pick(ps->Count()));
          break;
        case 3:
          ps->MergeNext(pick(ps->Count() - 1));
          break;
        case 4:
          if (TQuarnLogParaItem* it = ps->Items(pick(ps->Count())); it->Type_() == alptPara) {
            TQuarnLogPara* p = it->AsPara();
            TQuarnLogPos pos;
            // Yields 1 up to and including EndOfParaPos(), so splits fall at both edges as well as
            // inside.
            pos.Assign(p, 1 + pick(p->EndOfParaPos()));
            ps->SplitAtPos(&pos);
          }
          break;
        case 5:
          ps->InsertTable(pick(ps->Count() + 1));
          break;
        case 6:
          // ExtractAt takes the item out of the list and hands it to the caller, who has to delete
          // it.
          if (ps->Count() > 2) delete ps->ExtractAt(pick(ps->Count()));
          break;
      }
    }
    ExpectNumbered(doc.Paras.get());
  }
}

// A paragraph removed behind insertions not yet numbered still hands its section to the
// paragraph that takes its place.
TEST(ParaListsTest, ARemovalBehindFreshInsertionsKnowsWhereItStood) {
  TestDoc doc;
  doc.Para(u"a");
  TQuarnLogPara* b = doc.Para(u"b");
  TQuarnLogPara* c = doc.Para(u"c");
  doc.Para(u"d");
  b->AddSEP(doc.MasterSEP.get(), nullptr, astNextPage);
  // The three insertions move b from 1 to 4 and c to 5, and no index is read before the removal.
  // Trusting the old number 1 would pick one of the new paragraphs and lose the section meant for
  // c.
  for (int i = 0; i < 3; ++i) doc.Paras->Insert(0);
  doc.Paras->Remove(b);
  ASSERT_NE(c->SEP(), nullptr);
  EXPECT_EQ(c->SEP()->Type_(), astNextPage);
  ExpectNumbered(doc.Paras.get());
}

// Pasting many paragraphs between two others renumbers what follows the insertion point, not the
// whole growing list once per paragraph.
TEST(ParaListsTest, PastingManyParagraphsTakesLinearTime) {
  TestDoc doc;
  for (int i = 0; i < 10; ++i) doc.Para(u"p");
  TestDoc src;
  for (int i = 0; i < 40000; ++i) src.Para(u"y");
  TQuarnLogPos mid;
  mid.Assign(doc.Paras->GetParas(5), 1);
  auto start = quarn::test::CpuClock::now();
  doc.Paras->Insert(&mid, src.Paras.get());
  // Renumbering the growing list for each pasted paragraph would take about 40000 * 40000 / 2, or
  // 800 million, steps; the limit is meant to tell that apart from a single pass.
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(4));
  // The last pasted paragraph keeps its mark and the insertion is at the start of a paragraph, so
  // nothing is joined and the counts simply add up: 10 + 40000.
  EXPECT_EQ(doc.Paras->Count(), 40010);
  ExpectNumbered(doc.Paras.get());
  // One by one at the front, every paragraph is read back in order afterwards.
  for (int i = 0; i < 3000; ++i) doc.Paras->Insert(0)->AppendPlainText(u"x");
  ExpectNumbered(doc.Paras.get());
}

// Paragraphs and tables pasted into the middle keep their order, and what stood behind the
// insertion point (a table among it) follows them unchanged.
TEST(ParaListsTest, PastingParagraphsAndATableKeepsEverythingInOrder) {
  TestDoc doc;
  TQuarnLogPara* target = doc.Para(u"HEADTAIL");
  doc.Para(u"after");
  doc.Paras->AddTable(1, 1);
  doc.Para(u"end");
  TestDoc src;
  src.Para(u"one");
  src.Paras->AddTable(1, 1);
  src.Para(u"two");
  src.Para(u"three");
  src.Para(u"four")->SetPilcrow(false);
  TQuarnLogPos at(target, 5);
  doc.Paras->Insert(&at, src.Paras.get());
  // Splitting the target makes five items of four, five more are pasted, and the joins at "HEAD"
  // and "TAIL" take away two, which leaves the eight seen here.
  EXPECT_EQ(Texts(doc.Paras.get()), u"HEADone/<table>/two/three/fourTAIL/after/<table>/end");
  ExpectNumbered(doc.Paras.get());
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

}  // namespace
}  // namespace quarn
