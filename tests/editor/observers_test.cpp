// Edit observers: the watched range of a tracked deletion, its revision checks and its
// wrapping as a move.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/text/char_runs.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/tables.h"
#include "support/subdoc_invariants.h"

namespace quarn {
namespace {

struct Observed : ::testing::Test {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnLogPara* p1 = nullptr;
  TQuarnLogPara* p2 = nullptr;

  // Two paragraphs of three runs each (text, tab, text); every run of the first paragraph and
  // the first two of the second carry one deletion, as a tracked deletion leaves them.
  void SetUp() override {
    p1 = doc.AppendPara(u"one");
    p1->AppendTab();
    p1->AppendPlainText(u"two");
    p2 = doc.AppendPara(u"three");
    p2->AppendTab();
    p2->AppendPlainText(u"four");
    ASSERT_EQ(p1->Runs()->Count(), 3);
    ASSERT_EQ(p2->Runs()->Count(), 3);
  }
  void MarkDeleted(int32_t AParaRuns2) {
    TQuarnRevisionData* rev = doc.MakeRevision(artDelete);
    for (int32_t i = 0; i < 3; ++i) p1->Runs()->Items(i)->AddRevision(rev->Clone());
    for (int32_t i = 0; i < AParaRuns2; ++i) p2->Runs()->Items(i)->AddRevision(rev->Clone());
    delete rev;
  }
};

TEST_F(Observed, ChangeOfABoundingRunEndsTheObservation) {
  TQuarnObservers* obs = doc.Observers();
  TQuarnObserver* o = obs->Add(p1, p1, p1->Runs()->Items(0), p1->Runs()->Items(2));
  EXPECT_EQ(obs->Last(), o);
  EXPECT_EQ(o->PlainText(), u"one\ttwo");
  // A change inside the range keeps it.
  p1->Runs()->Delete(1);
  EXPECT_EQ(obs->Count(), 1);
  p1->Runs()->Delete(0);
  EXPECT_EQ(obs->Count(), 0);
  EXPECT_EQ(obs->Last(), nullptr);

  obs->Add(p2, p2, p2->Runs()->Items(0), p2->Runs()->Items(2));
  doc.Clear();
  EXPECT_EQ(obs->Count(), 0);
}

TEST_F(Observed, IsRevisionNeedsEveryRunBeforeTheLast) {
  MarkDeleted(2);
  TQuarnObserver* o = doc.Observers()->Add(p1, p2, p1->Runs()->Items(0), p2->Runs()->Items(1));
  EXPECT_TRUE(o->IsRevision(artDelete));
  EXPECT_FALSE(o->IsRevision(artInsert));
  p1->Runs()->Items(1)->RemoveRevision();
  EXPECT_FALSE(o->IsRevision(artDelete));
}

TEST_F(Observed, ChangeRevisionRetypesTheRange) {
  MarkDeleted(1);
  TQuarnObserver* o = doc.Observers()->Add(p1, p2, p1->Runs()->Items(0), p2->Runs()->Items(0));
  std::unique_ptr<TQuarnRevisionData> move(doc.MakeRevision(artMoveFrom));
  o->ChangeRevision(move.get());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p1->Runs()->Items(i)->Revision()->RevType(), artMoveFrom);
  EXPECT_EQ(p2->Runs()->Items(0)->Revision()->RevType(), artMoveFrom);
  EXPECT_EQ(p2->Runs()->Items(1)->Revision(), nullptr);
}

TEST_F(Observed, MoveMarkersWrapTheRange) {
  // Without a record on the first run nothing changes.
  TQuarnObserver* bare = doc.Observers()->Add(p1, p2, p1->Runs()->Items(0), p2->Runs()->Items(1));
  bare->MakeMoveRevision();
  EXPECT_EQ(p1->Runs()->Count(), 3);
  EXPECT_EQ(p2->Runs()->Count(), 3);
  doc.Observers()->Clear();

  MarkDeleted(2);
  TQuarnObserver* o = doc.Observers()->Add(p1, p2, p1->Runs()->Items(0), p2->Runs()->Items(1));
  o->MakeMoveRevision();
  ASSERT_EQ(p1->Runs()->Count(), 4);
  ASSERT_EQ(p2->Runs()->Count(), 4);
  auto* start = dynamic_cast<TQuarnCharRunLinked*>(p1->Runs()->Items(0));
  auto* end = dynamic_cast<TQuarnCharRunLinked*>(p2->Runs()->Items(2));
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(start->LinkedNext(), end);
  EXPECT_EQ(o->CharRun1(), start);
  EXPECT_EQ(o->CharRun2(), end);
  EXPECT_EQ(start->Revision()->Name(), end->Revision()->Name());
  EXPECT_EQ(o->Last()->Para(), p2);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

TEST_F(Observed, MoveEndsBeforeALastRunOfAnotherRevision) {
  MarkDeleted(0);
  TQuarnObserver* o = doc.Observers()->Add(p1, p2, p1->Runs()->Items(0), p2->Runs()->Items(0));
  o->MakeMoveRevision();
  // The second paragraph's run is not part of the move: the end marker closes the first one.
  ASSERT_EQ(p1->Runs()->Count(), 5);
  EXPECT_EQ(p2->Runs()->Count(), 3);
  EXPECT_EQ(o->CharRun2(), p1->Runs()->Items(4));
  EXPECT_EQ(o->Last()->Para(), p1);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

// Taking a move back gives each run of the source the record it had, drops both sides' marks
// and observes the source again, wherever it stands (a table cell too).
TEST_F(Observed, UndoingAMoveGivesEachRunItsRecordBack) {
  TQuarnTable* table = doc.Paras()->AddTable(1, 1);
  TQuarnLogPara* cell = table->GetCells(0, 0)->Paras()->First();
  cell->AppendPlainText(u"five");
  cell->AppendTab();
  cell->AppendPlainText(u"six");
  struct Case {
    const char* name;
    TQuarnLogPara *first, *last;
    int32_t lastRun;
  };
  for (const Case& c : {Case{"two paragraphs", p1, p2, 1}, Case{"a table cell", cell, cell, 2}}) {
    SCOPED_TRACE(c.name);
    doc.Observers()->Clear();
    // Two deletions by two authors: the first paragraph's runs have one, the rest the other.
    std::unique_ptr<TQuarnRevisionData> a(doc.MakeRevision(artDelete)), b(doc.MakeRevision(artDelete));
    a->SetAuthor(u"Ann");
    b->SetAuthor(u"Bob");
    std::vector<TQuarnCharRun*> runs;
    for (TQuarnLogPara* p = c.first;; p = p2) {
      for (int32_t i = 0; i < p->Runs()->Count() && (p != c.last || i <= c.lastRun); ++i) {
        p->Runs()->Items(i)->AddRevision((p == c.first ? a : b)->Clone());
        runs.push_back(p->Runs()->Items(i));
      }
      if (p == c.last) break;
    }
    const UString text = c.first->GetPlainText() + c.last->GetPlainText();
    TQuarnObserver* o = doc.Observers()->Add(c.first, c.last, runs.front(), runs.back());
    std::unique_ptr<TQuarnRevisionData> move(doc.MakeRevision(artMoveFrom));
    TQuarnMoveSource saved;
    o->ChangeRevision(move.get(), &saved);
    o->MakeMoveRevision();
    EXPECT_EQ(saved.Name, move->Name());
    ASSERT_EQ(saved.Pieces.size(), runs.size());
    ASSERT_NE(c.first->Runs()->Items(0)->Type_(), acrtText);

    EXPECT_TRUE(QuarnUndoMove(*doc.Paras(), saved, doc.Observers()));
    for (TQuarnLogPara* p : {c.first, c.last})
      for (int32_t i = 0; i < p->Runs()->Count(); ++i) {
        const TQuarnCharRun* r = p->Runs()->Items(i);
        EXPECT_NE(r->Type_(), acrtLinked) << i;
        if (!r->Revision()) continue;
        EXPECT_EQ(r->Revision()->RevType(), artDelete);
        EXPECT_EQ(r->Revision()->Name(), (p == c.first ? a : b)->Name());
        EXPECT_EQ(r->Revision()->Author(), (p == c.first ? a : b)->Author());
        EXPECT_EQ(r->Revision()->Date(), (p == c.first ? a : b)->Date());
      }
    EXPECT_EQ(c.first->GetPlainText() + c.last->GetPlainText(), text);
    // Observed again as a deletion: a paste of its text would be a move once more.
    ASSERT_EQ(doc.Observers()->Count(), 1);
    EXPECT_TRUE(doc.Observers()->Last()->IsRevision(artDelete));
    EXPECT_EQ(doc.Observers()->Last()->First()->Para(), c.first);
    EXPECT_EQ(doc.Observers()->Last()->Last()->Para(), c.last);
    // Nothing of the move is left to take back.
    EXPECT_FALSE(QuarnUndoMove(*doc.Paras(), saved, nullptr));
    EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
  }
}

}  // namespace
}  // namespace quarn
