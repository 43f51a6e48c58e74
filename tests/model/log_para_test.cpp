// The logical paragraph: insertion points, typing, deleting, formatting, inheritance, tabs,
// find, numbering and sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "base/number_utils.h"
#include "model/core/text_chars.h"
#include "model/props/revision_data.h"
#include "model/text/log_selection.h"
#include "model/text/phy_rows.h"
#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

TEST(ParaEditTest, InsertionPointAtTheStartIsMergedAwayAgain) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnCharRun* r = p->MakeInsertionPoint(1, false);
  EXPECT_EQ(r->Index(), 0);
  EXPECT_EQ(RunsOf(p), u"|abc");
  p->CombineCharRuns();
  EXPECT_EQ(RunsOf(p), u"abc");
  r = p->MakeInsertionPoint(2, true);
  EXPECT_EQ(r->RawText(), u"a");
  EXPECT_EQ(RunsOf(p), u"a|bc");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaEditTest, TypingAtRunBoundaries) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"ab");
  p->Runs()->Add(doc.Bold())->SetRawText(u"CD");
  p->InsertText(u"x", 3);
  EXPECT_EQ(RunsOf(p), u"abx|CD");

  TQuarnLogPara* q = doc.Paras->AppendPara();
  q->Runs()->AddTab();
  q->Runs()->Add()->SetRawText(u"t");
  q->InsertText(u"y", 1);
  EXPECT_EQ(RunsOf(q), u"y|<tab>|t");

  TQuarnLogPara* s = doc.Paras->AppendPara();
  s->Runs()->Add(doc.Bold())->SetRawText(u"B");
  s->AppendTab();
  s->InsertText(u"z", s->EndOfParaPos());
  EXPECT_EQ(RunsOf(s), u"B|<tab>|z");
  ASSERT_NE(s->CRLast()->CHPX(), nullptr);
  EXPECT_TRUE(s->CRLast()->CHPX()->GetBold());
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaEditTest, TrackedDeletionRemovesTypedTextAndMarksTheRest) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"read");
  TQuarnCharRun* typed = p->Runs()->Add();
  typed->SetRawText(u"typed");
  auto* ins = new TQuarnRevisionData();
  ins->SetId(-1);
  ins->SetRevType(artInsert);
  typed->AddRevision(ins);
  TQuarnRevisionData del;
  del.SetRevType(artDelete);
  del.SetId(7);
  p->DeleteText(1, p->EndOfParaPos(), &del);
  EXPECT_EQ(RunsOf(p), u"read");
  ASSERT_NE(p->CRFirst()->Revision(), nullptr);
  EXPECT_EQ(p->CRFirst()->Revision()->RevType(), artDelete);

  TQuarnLogPara* q = doc.Para(u"gone");
  q->DeleteText(1, q->EndOfParaPos());
  EXPECT_EQ(q->GetText(), u"");
}

TEST(ParaEditTest, ProtectionLeavesTheParagraphWhenARunIsReadOnly) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"free");
  p->CRFirst()->SetReadOnly(false);
  p->Runs()->Add()->SetRawText(u"locked");
  doc.Protect(true);
  p->DeleteText(2, 7);
  EXPECT_EQ(p->GetText(), u"freelocked");
  p->DeleteText(2, 4);
  EXPECT_EQ(p->GetText(), u"felocked");
}

TEST(ParaEditTest, FormattingACaretAndAWord) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"one two");
  p->FormatRange(doc.Bold(), 3, 3);
  EXPECT_EQ(p->GetText(), u"one two");
  ASSERT_EQ(p->Runs()->Count(), 3);
  EXPECT_EQ(p->Runs()->Items(1)->RawText(), u"");
  EXPECT_TRUE(p->Runs()->Items(1)->CHPX()->GetBold());

  TQuarnLogPara* q = doc.Para(u"one two");
  EXPECT_FALSE(q->FormatWord(doc.Bold(), 5));
  EXPECT_EQ(q->Runs()->Count(), 1);
  EXPECT_TRUE(q->FormatWord(doc.Bold(), 2));
  EXPECT_EQ(RunsOf(q), u"|one| two");
  EXPECT_TRUE(q->Runs()->Items(1)->CHPX()->GetBold());
  EXPECT_EQ(q->CRLast()->CHPX(), nullptr);

  TQuarnLogPara* s = doc.Para(u"one  two");
  EXPECT_TRUE(s->FormatWord(doc.Bold(), 2));
  EXPECT_EQ(RunsOf(s), u"|one | two");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// The walk back for inherited properties crosses paragraphs of nothing but note marks and
// ends at the start of the list.
TEST(ParaEditTest, InheritanceCrossesNoteOnlyParagraphsAndEnds) {
  TestDoc doc;
  TQuarnLogPara* first = doc.Paras->AppendPara();
  first->Runs()->Add(doc.Bold())->SetRawText(u"bold");
  TQuarnLogPara* notes = doc.Paras->AppendPara();
  notes->Runs()->AddFootnote();
  notes->Runs()->AddFootnoteRef();
  TQuarnLogPara* p = doc.Paras->AppendPara();
  TQuarnCharRun* r = p->Runs()->Add();
  p->DoInheritCHPX(r);
  ASSERT_NE(r->CHPX(), nullptr);
  EXPECT_TRUE(r->CHPX()->GetBold());

  TestDoc other;
  TQuarnLogPara* only = other.Paras->AppendPara();
  only->Runs()->AddFootnote();
  TQuarnCharRun* n = only->Runs()->Add();
  only->DoInheritCHPX(n);
  EXPECT_EQ(n->CHPX(), nullptr);
}

TEST(ParaEditTest, TabStopsFromTheDefaultWidth) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"a");
  double pos = 0;
  TQuarnTabStop* stop = p->MapTab(0, pos, false);
  EXPECT_EQ(stop, doc.DOP.DefTab());
  EXPECT_NEAR(pos, 86.93333, 1e-4);
  pos = 0;
  p->MapTab(90, pos, false);
  EXPECT_NEAR(pos, 173.86667, 1e-4);
  p->AddTabStops()->Add(100.0);
  pos = 0;
  stop = p->MapTab(10, pos, false);
  EXPECT_EQ(stop->Position(), 100.0);
  EXPECT_NEAR(pos, 133.33333, 1e-4);
  // Past the paragraph's own stop the default ones go on where they stand from the margin, not a
  // default width past that stop (220.27).
  pos = 0;
  p->MapTab(140, pos, false);
  EXPECT_NEAR(pos, 173.86667, 1e-4);
  TDynDoubleArray tabs;
  p->GetTabs(1000, tabs);
  EXPECT_EQ(tabs, TDynDoubleArray{100.0});
}

// A default tab width that does not advance ends the walk instead of looping.
TEST(ParaEditTest, TabWalksEndWithoutAStep) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"a");
  doc.Root->SetPPIX(0);
  double pos = 0;
  EXPECT_NE(p->MapTab(50, pos, false), nullptr);
  EXPECT_EQ(pos, 0);
  TDynDoubleArray tabs;
  p->GetTabs(1e12, tabs);
  EXPECT_LE(tabs.size(), 4096u);
  doc.Root->SetPPIX(96);
  p->RemoveTabStops();
  TDynDoubleArray some;
  p->GetTabs(200, some);
  ASSERT_EQ(some.size(), 4u);
  EXPECT_NEAR(some[3], 195.6, 1e-9);
}

TEST(ParaEditTest, FindTextMovesPastEachMatch) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abab");
  p->BeginFindText(u"ab", 1, {aftoMatchCase});
  int32_t at = -1;
  EXPECT_TRUE(p->FindTextNext(at));
  EXPECT_EQ(at, 1);
  EXPECT_TRUE(p->FindTextNext(at));
  EXPECT_EQ(at, 3);
  EXPECT_FALSE(p->FindTextNext(at));
  EXPECT_EQ(at, 0);
  TQuarnLogPara* q = doc.Para(u"xabc");
  q->BeginFindText(u"ABC", 1, {});
  EXPECT_TRUE(q->FindTextNext(at));
  EXPECT_EQ(at, 2);
  q->EndFindText();
  at = 5;
  EXPECT_FALSE(q->FindTextNext(at));
  EXPECT_EQ(at, 5);
}

// Capitals and small capitals change how text is shown, not the text: a selection's text (what a
// copy puts on the clipboard) and a match-case search take it in the case it was typed.
TEST(ParaEditTest, CopiesAndSearchesTakeTextShownInCapitalsAsTyped) {
  for (const TQuarnChpId caps : {oqciSmallCaps, oqciAllCaps}) {
    SCOPED_TRACE(caps == oqciSmallCaps ? "small capitals" : "all capitals");
    TestDoc doc;
    TQuarnCHPX shown(doc.Styles->MasterCHP());
    shown.SetChpxAsBoolean(caps, true);
    TQuarnLogPara* p = doc.Paras->AppendPara();
    p->Runs()->Add(&shown)->SetRawText(u"Mixed Case");
    TQuarnLogPara* q = doc.Paras->AppendPara();
    q->Runs()->Add(&shown)->SetRawText(u"Next Line");
    ASSERT_EQ(p->GetText(), caps == oqciSmallCaps ? u"mixed case" : u"MIXED CASE");
    TQuarnLogSelection sel;
    sel.First()->Assign(p, 3);
    sel.Last()->Assign(p, 8);
    EXPECT_EQ(sel.GetPlainText(), u"xed C");
    sel.Last()->Assign(q, 5);
    EXPECT_EQ(sel.GetPlainText(), u"xed Case\r\nNext");
    p->BeginFindText(u"Case", 1, {aftoMatchCase});
    int32_t at = -1;
    EXPECT_TRUE(p->FindTextNext(at));
    EXPECT_EQ(at, 7);
    p->BeginFindText(u"CASE", 1, {aftoMatchCase});
    EXPECT_FALSE(p->FindTextNext(at));
  }
}

TEST(ParaEditTest, BulletsAndListParagraphStyle) {
  TestDoc doc;
  TQuarnParaStyle* lp = doc.Styles->AddPara(u"ListParagraph");
  TQuarnParaStyle* heading = doc.Styles->AddPara(u"Heading1");
  doc.Paras->SetBulletStyle(ablsNone);
  TQuarnLogPara* p = doc.Para(u"item");
  p->BeginBullet();
  ASSERT_NE(p->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(p->PAPX()->GetNumbering()->Text(), u"");
  EXPECT_EQ(doc.Paras->AutoNumbering(), anstBullet);
  p->BeginNumbering(anstDecimal);
  p->PAPX()->SetStyle(lp);
  p->EndBulletNumbering();
  EXPECT_EQ(p->PAPX()->GetStyle(), nullptr);
  EXPECT_EQ(p->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(doc.Paras->AutoNumbering(), anstNone);
  p->PAPX()->SetStyle(heading);
  p->EndBulletNumbering();
  EXPECT_EQ(p->PAPX()->GetStyle(), heading);
}

TEST(ParaEditTest, CheckNumberingNeedsAPreviousParagraph) {
  TestDoc doc;
  TQuarnLogPara* first = doc.Para(u"a");
  TQuarnLogPara* second = doc.Para(u"b");
  second->BeginBullet();
  first->CheckNumbering();
  EXPECT_EQ(first->PAPX()->GetNumbering(), nullptr);
  TQuarnLogPara* third = doc.Para(u"c");
  third->PAPX()->SetNumbering(nullptr);
  third->CheckNumbering();
  EXPECT_EQ(third->PAPX()->GetNumbering(), second->PAPX()->GetNumbering());
}

TEST(ParaEditTest, ASectionMovesToAPlainFollower) {
  TestDoc doc;
  TQuarnLogPara* a = doc.Para(u"a");
  TQuarnLogPara* b = doc.Para(u"b");
  doc.Para(u"c");
  a->AddSEP(doc.MasterSEP.get(), nullptr, astNextPage);
  doc.Paras->Delete(0);
  ASSERT_NE(b->SEP(), nullptr);
  EXPECT_EQ(b->SEP()->Type_(), astNextPage);
  // The follower is now the last item: the section goes with the paragraph.
  b->SEP();
  doc.Paras->Delete(0);
  EXPECT_EQ(doc.Paras->GetParas(0)->SEP(), nullptr);
  TQuarnLogPara* d = doc.Para(u"d");
  doc.Paras->AddTable(1, 1);
  doc.Para(u"e");
  d->AddSEP(doc.MasterSEP.get(), nullptr, astContinous);
  doc.Paras->Delete(d->Index());
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaEditTest, CharacterQueriesAtTheEnd) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"a b");
  EXPECT_EQ(p->CharAtPos(p->EndOfParaPos()), 13);
  EXPECT_EQ(p->CharTypeAtPos(2), actWhitespace);
  EXPECT_EQ(p->CharTypeAtPos(4), actInvalid);
  TQuarnLogPara* br = doc.Paras->AppendPara();
  br->Runs()->AddBreak(acrbtPageBreak);
  EXPECT_TRUE(br->IsZeroLength());
  EXPECT_TRUE(br->HasPageBreak());
  EXPECT_EQ(br->GetPlainText(), u"\r\n");
  int32_t cp = 1;
  EXPECT_TRUE(p->FindNextWord(cp));
  EXPECT_EQ(cp, 3);
  EXPECT_TRUE(p->FindPrevWord(cp));
  EXPECT_EQ(cp, 1);
  EXPECT_EQ(p->AsPlainText(1, 3), u"a b");
  EXPECT_EQ(p->AsPlainTextLeft(3), u"a ");
  EXPECT_EQ(p->AsPlainTextRight(2), u" b");
}

TEST(ParaEditTest, CopyingARangeOfAParagraph) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"hello ");
  p->Runs()->Add(doc.Bold())->SetRawText(u"world");
  TestDoc other;
  TQuarnLogPos a(p, 3), b(p, 9);
  p->Clone(other.Paras.get(), &a, &b);
  TQuarnLogPara* c = other.Paras->GetParas(0);
  EXPECT_EQ(RunsOf(c), u"llo |wo");
  EXPECT_TRUE(c->CRLast()->CHPX()->GetBold());
  EXPECT_EQ(c->CRLast()->CHPX()->CHP(), other.Styles->MasterCHP());
  EXPECT_TRUE(ModelInvariants(other.Paras.get()));
}

// A paragraph mark left out (a copied range that ends inside the paragraph) stays left out when
// the paragraph is emptied and goes along with a copy; the mark is there by default.
TEST(ParaEditTest, AMarkLeftOutStaysOutThroughClearAndCopy) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"text");
  EXPECT_TRUE(p->Pilcrow());
  p->SetPilcrow(false);
  p->Clear();
  EXPECT_FALSE(p->Pilcrow());
  TQuarnLogPos a(p, 1), b(p, 1);
  p->Clone(doc.Paras.get(), &a, &b);
  EXPECT_FALSE(doc.Paras->GetParas(1)->Pilcrow());
  p->SetPilcrow(true);
  EXPECT_TRUE(p->Pilcrow());
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

TEST(ParaEditTest, CopyingAndDeletingThroughASelection) {
  TestDoc doc;
  TQuarnLogPara* src = doc.Para(u"hello");
  TQuarnLogPara* dst = doc.Para(u"[]");
  TQuarnLogSelection sel;
  sel.First()->Assign(src, 2);
  sel.Last()->Assign(src, 5);
  dst->Insert(2, &sel);
  EXPECT_EQ(dst->GetText(), u"[ell]");
  doc.Paras->DeleteText(&sel);
  EXPECT_EQ(src->GetText(), u"ho");
  TQuarnLogPara* other = doc.Para(u"x");
  sel.Last()->Assign(other, 1);
  dst->Insert(1, &sel);
  EXPECT_EQ(dst->GetText(), u"[ell]");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// A paragraph's laid-out rows and its rare record (name, number text, life token) share one
// word, the record taking the rows along while it exists: the rows must keep their address and
// content as the record comes and goes, and release and remaking must work in either state
// (ASan checks that no list or record is lost).
TEST(ParaEditTest, RowsStandWhileTheRareRecordComesAndGoes) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnPhyRows* rows = p->Rows();
  rows->Add();
  p->SetName(u"first");
  EXPECT_EQ(p->Rows(), rows);
  EXPECT_EQ(p->Rows()->Count(), 1);
  EXPECT_EQ(p->Name(), u"first");
  p->Rows()->Add();
  p->Clear();  // the record, holding nothing that outlives a clear, goes
  EXPECT_EQ(p->Rows(), rows);
  EXPECT_EQ(p->Name(), u"");
  p->ReleaseRows();
  p->SetNumbText(u"1.");
  TQuarnPhyRows* again = p->Rows();
  again->Add();
  EXPECT_EQ(p->NumbText(), u"1.");
  const auto life = p->LifeToken();
  p->SetPilcrow(false);
  p->Clear();  // a record with a life token stays, and its rows with it
  EXPECT_EQ(p->Rows(), again);
  EXPECT_FALSE(p->Pilcrow());
  EXPECT_FALSE(life.expired());
  p->ReleaseRows();
  EXPECT_EQ(p->Rows()->Count(), 0);
  EXPECT_FALSE(p->Pilcrow());
  p->Rows()->Add();
  p->AppendPlainText(u"d");
  EXPECT_EQ(p->GetText(), u"d");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// The paragraph's own properties share that word too, with the rows and the rare record, in a
// pair record while it has both and no rare one: whichever of the three comes first, the others
// must find the properties and the rows where they were, through the rows' release and remaking
// and the rare record's going (ASan checks that no record is lost or freed twice).
TEST(ParaEditTest, PropertiesRowsAndRareRecordSurviveEachOther) {
  enum Step { kProps, kRows, kRare };
  std::array<Step, 3> order{kProps, kRows, kRare};
  do {
    SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
    TestDoc doc;
    TQuarnLogPara* p = doc.Para(u"abc");
    ASSERT_EQ(p->OwnPAPX(), nullptr);
    TQuarnPAPX* props = nullptr;
    TQuarnPhyRows* rows = nullptr;
    // Every record made so far is still the paragraph's (ASan keeps a freed address from being
    // handed out again at once, so the same address is the same record).
    auto check = [&] {
      EXPECT_EQ(p->OwnPAPX(), props);
      if (rows) {
        EXPECT_EQ(p->Rows(), rows);
      }
    };
    for (Step s : order) {
      if (s == kProps) props = p->PAPX();
      if (s == kRows) rows = p->Rows();
      if (s == kRare) p->SetName(u"n");
      check();
    }
    p->ReleaseRows();
    EXPECT_EQ(p->OwnPAPX(), props);
    rows = p->Rows();
    check();
    p->Clear();  // the rare record goes, the properties (emptied) and the rows stay
    EXPECT_EQ(p->Name(), u"");
    check();
    p->ReleaseRows();
    EXPECT_EQ(p->OwnPAPX(), props);
    EXPECT_EQ(p->ReadPAPX(), props);
    rows = p->Rows();
    check();
    p->SetNumbText(u"1.");  // a rare record again, over the pair
    check();
    p->AppendPlainText(u"d");
    EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
  } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace quarn
