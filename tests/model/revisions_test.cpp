// The tracked-changes manager: records, collecting ranges, authors, stepping, sorting, and
// accepting and rejecting each kind of change, moves with their partners included.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "model/props/chp.h"
#include "model/text/log_selection.h"
#include "model/props/pap.h"
#include "model/document/revisions.h"
#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::TestDoc;

struct RevisionsTest : ::testing::Test {
  TestDoc Doc;
  TQuarnRevision Rev{Doc.Paras.get()};

  // A paragraph of runs, each "text" or "text/author/type" with a record made by the manager.
  struct Spec {
    const char16_t* Text;
    const char16_t* Author = nullptr;
    TQuarnRevisionType Type = artUnknown;
  };
  TQuarnLogPara* Para(std::initializer_list<Spec> ARuns) {
    TQuarnLogPara* p = Doc.Paras->AppendPara();
    for (const Spec& s : ARuns) {
      TQuarnCharRun* r = p->Runs()->Add();
      r->SetRawText(s.Text);
      if (s.Author) r->AddRevision(Rev.Add(s.Author, s.Type));
    }
    return p;
  }
  UString Ranges() {
    UString s;
    for (int32_t i = 0; i < Rev.Ranges()->Count(); ++i) {
      if (i) s += u'|';
      s += Rev.Ranges()->Items(i)->PlainText();
    }
    return s;
  }
  UString Text() const {
    UString s;
    for (int32_t i = 0; i < Doc.Paras->Count(); ++i) {
      if (i) s += u'/';
      s += Doc.Paras->GetParas(i)->GetText();
    }
    return s;
  }
};

TEST_F(RevisionsTest, RecordsGetNamesColoursAndAnEditingId) {
  TQuarnRevisionData* a = Rev.Add(u"A", artInsert);
  TQuarnRevisionData* b = Rev.Add(u"A", artDelete);
  EXPECT_EQ(a->Name(), u"name10001");
  EXPECT_EQ(b->Name(), u"name10002");
  EXPECT_EQ(a->Id(), -1);
  EXPECT_EQ(a->Color(), 0xFF0000u);
  std::unique_ptr<TQuarnRevisionData> c13, c14;
  for (int i = 2; i <= 14; ++i) {
    std::unique_ptr<TQuarnRevisionData> r(Rev.Add(u"author" + IntToStr(i), artInsert));
    if (i == 13) c13 = std::move(r);
    if (i == 14) c14 = std::move(r);
  }
  EXPECT_EQ(c13->Color(), 0x8C8901u);
  EXPECT_EQ(c14->Color(), 0xFF0000u);
  std::unique_ptr<TQuarnRevisionData> f(Rev.FileAdd(7, 45000.5, u"B", artFormatCHPX));
  EXPECT_EQ(f->Id(), 7);
  EXPECT_DOUBLE_EQ(f->Date(), 45000.5);
  EXPECT_NE(dynamic_cast<TQuarnRevisionDataCHPX*>(f.get()), nullptr);
  delete a;
  delete b;
}

TEST_F(RevisionsTest, CollectJoinsEqualNeighboursAndCountsAuthors) {
  Para({{u"plain "},
        {u"one", u"A", artInsert},
        {u"two", u"A", artInsert},
        {u" mid "},
        {u"x", u"A", artInsert},
        {u"y", u"bob", artInsert},
        {u"z", u"A", artInsert}});
  Rev.Collect();
  EXPECT_EQ(Ranges(), u"onetwo|x|y|z");
  ASSERT_EQ(Rev.Authors()->Count(), 2);
  EXPECT_EQ(Rev.Authors()->Items(0)->Name(), u"A");
  EXPECT_EQ(Rev.Authors()->Items(0)->Usage(), 3);
  EXPECT_FALSE(Rev.Invalid());

  // A disabled change ends a range and is not collected; hiding an author drops it entirely.
  Rev.EnableAuthor(u"bob", false);
  EXPECT_EQ(Ranges(), u"onetwo|x|z");
  EXPECT_EQ(Rev.Authors()->IndexOf(u"BOB"), -1);
  Rev.EnableAuthors(true);
  EXPECT_EQ(Ranges(), u"onetwo|x|y|z");
}

TEST_F(RevisionsTest, SteppingWalksTheRangesAndEndsAtTheLast) {
  TQuarnLogPara* p =
      Para({{u"a", u"A", artInsert}, {u" "}, {u"b", u"A", artDelete}, {u" "}, {u"c", u"A", artInsert}});
  TQuarnLogPos start(p, 1);
  ASSERT_TRUE(Rev.BeginIterate(&start, true));
  EXPECT_EQ(Rev.IterRange()->PlainText(), u"a");
  EXPECT_TRUE(Rev.IterateNext());
  EXPECT_TRUE(Rev.IterateNext());
  EXPECT_EQ(Rev.IterRange()->PlainText(), u"c");
  EXPECT_FALSE(Rev.IterateNext());
  EXPECT_EQ(Rev.IterRange(), nullptr);
  EXPECT_FALSE(Rev.IterateNext());
  TQuarnLogPos end(p, 4);
  ASSERT_TRUE(Rev.BeginIterate(&end, false));
  EXPECT_EQ(Rev.IterRange()->PlainText(), u"b");
  EXPECT_TRUE(Rev.IteratePrev());
  EXPECT_FALSE(Rev.IteratePrev());
  TQuarnLogPos mid(p, 3);
  EXPECT_EQ(Rev.Ranges()->Find(&mid)->PlainText(), u"b");
}

TEST_F(RevisionsTest, AcceptAndRejectInsertionsAndDeletions) {
  struct Case {
    TQuarnRevisionType Type;
    bool Accept;
    const char16_t* Text;
  } cases[] = {{artInsert, true, u"a-new-b"},
               {artInsert, false, u"a--b"},
               {artDelete, true, u"a--b"},
               {artDelete, false, u"a-new-b"}};
  for (const Case& c : cases) {
    TestDoc doc;
    TQuarnRevision rev(doc.Paras.get());
    TQuarnLogPara* p = doc.Paras->AppendPara();
    p->Runs()->Add()->SetRawText(u"a-");
    TQuarnCharRun* r = p->Runs()->Add();
    r->SetRawText(u"new");
    r->AddRevision(rev.Add(u"A", c.Type));
    p->Runs()->Add()->SetRawText(u"-b");
    rev.Collect();
    ASSERT_EQ(rev.Ranges()->Count(), 1);
    if (c.Accept)
      rev.Accept(rev.Ranges()->Items(0));
    else
      rev.Reject(rev.Ranges()->Items(0));
    EXPECT_EQ(p->GetText(), c.Text) << int(c.Type) << c.Accept;
    EXPECT_EQ(rev.Ranges()->Count(), 0);
    for (int32_t i = 0; i < p->Count(); ++i) EXPECT_EQ(p->GetItems(i)->Revision(), nullptr);
    EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras.get()));
  }
}

TEST_F(RevisionsTest, AcceptingADeletionOfAWholeParagraphRemovesItButNeverTheLast) {
  Para({{u"keep "}, {u"ins", u"A", artInsert}});
  Para({{u"gone", u"A", artDelete}});
  Para({{u"tail "}, {u"ins2", u"B", artInsert}});
  Rev.Collect();
  ASSERT_EQ(Ranges(), u"ins|gone|ins2");
  TQuarnLogPos start(Doc.Paras->GetParas(0), 1);
  Rev.BeginIterate(&start, true);
  ASSERT_TRUE(Rev.IterateNext());
  Rev.Accept(nullptr);
  EXPECT_EQ(Text(), u"keep ins/tail ins2");
  // The other ranges were collected again and stepping went on with the range after it.
  EXPECT_EQ(Ranges(), u"ins|ins2");
  ASSERT_NE(Rev.IterRange(), nullptr);
  EXPECT_EQ(Rev.IterRange()->PlainText(), u"ins2");

  TestDoc single;
  TQuarnRevision rev(single.Paras.get());
  TQuarnCharRun* r = single.Paras->AppendPara()->Runs()->Add();
  r->SetRawText(u"all");
  r->AddRevision(rev.Add(u"A", artDelete));
  rev.AcceptAll();
  ASSERT_EQ(single.Paras->Count(), 1);
  EXPECT_EQ(single.Paras->GetParas(0)->GetText(), u"");
  EXPECT_TRUE(testing_support::ModelInvariants(single.Paras.get()));
}

TEST_F(RevisionsTest, AcceptAllAndRejectAll) {
  Para({{u"old", u"A", artDelete}, {u"new", u"B", artInsert}, {u"!"}});
  Rev.AcceptAll();
  EXPECT_EQ(Text(), u"new!");
  EXPECT_EQ(Rev.Ranges()->Count(), 0);
  Rev.Collect();
  EXPECT_EQ(Rev.Ranges()->Count(), 0);

  TestDoc doc;
  TQuarnRevision rev(doc.Paras.get());
  TQuarnLogPara* p = doc.Paras->AppendPara();
  for (auto [text, type] : {std::pair{u"old", artDelete}, std::pair{u"new", artInsert}}) {
    TQuarnCharRun* r = p->Runs()->Add();
    r->SetRawText(text);
    r->AddRevision(rev.Add(u"A", type));
  }
  rev.RejectAll();
  EXPECT_EQ(p->GetText(), u"old");
  EXPECT_EQ(rev.Ranges()->Count(), 0);
}

// Deciding the range being stepped through goes on with the change that followed it, whether
// or not the decision took text out in front of that change.
TEST_F(RevisionsTest, SteppingContinuesWithTheNextChangeAfterADecision) {
  struct Case {
    TQuarnRevisionType Type;
    bool Accept;
  } cases[] = {{artInsert, false}, {artDelete, true}, {artInsert, true}, {artDelete, false}};
  for (const Case& c : cases) {
    TestDoc doc;
    TQuarnRevision rev(doc.Paras.get());
    TQuarnLogPara* p = doc.Paras->AppendPara();
    auto add = [&](const char16_t* AText, const char16_t* AAuthor, TQuarnRevisionType AType) {
      TQuarnCharRun* r = p->Runs()->Add();
      r->SetRawText(AText);
      if (AAuthor) r->AddRevision(rev.Add(AAuthor, AType));
    };
    add(u"one ", nullptr, artUnknown);
    add(u"aaaa", u"A", c.Type);
    add(u" two ", nullptr, artUnknown);
    add(u"bb", u"B", artInsert);
    add(u" three ", nullptr, artUnknown);
    add(u"c", u"C", artDelete);
    TQuarnLogPos start(p, 1);
    ASSERT_TRUE(rev.BeginIterate(&start, true));
    ASSERT_EQ(rev.IterRange()->PlainText(), u"aaaa");
    if (c.Accept)
      rev.Accept(nullptr);
    else
      rev.Reject(nullptr);
    const auto label = ::testing::Message() << "type " << int(c.Type) << " accept " << c.Accept;
    ASSERT_NE(rev.IterRange(), nullptr) << label;
    EXPECT_EQ(rev.IterRange()->PlainText(), u"bb") << label;
    ASSERT_TRUE(rev.IterateNext()) << label;
    EXPECT_EQ(rev.IterRange()->PlainText(), u"c") << label;
    EXPECT_FALSE(rev.IterateNext()) << label;
  }
}

// Stepping stays on a change that was not decided, even when text in front of it went.
TEST_F(RevisionsTest, SteppingStaysOnItsChangeWhenAnEarlierOneIsDecided) {
  TQuarnLogPara* p = Para({{u"x "}, {u"gone", u"A", artInsert}, {u" y "}, {u"here", u"B", artInsert}});
  TQuarnLogPos at(p, 8);
  ASSERT_TRUE(Rev.BeginIterate(&at, true));
  ASSERT_EQ(Rev.IterRange()->PlainText(), u"here");
  Rev.Reject(Rev.Ranges()->Items(0));
  EXPECT_EQ(p->GetText(), u"x  y here");
  ASSERT_NE(Rev.IterRange(), nullptr);
  EXPECT_EQ(Rev.IterRange()->PlainText(), u"here");
}

// Deleting text again that is already marked deleted keeps it a deletion: rejecting brings
// all of it back, accepting removes it, however the two deletions overlap.
TEST_F(RevisionsTest, ADeletionOverPendingDeletedTextStaysADeletion) {
  struct Case {
    int32_t From1, To1, From2, To2;  // the two deletions, [from, to)
    const char16_t* Accepted;
  } cases[] = {
      {5, 8, 5, 8, u"one  three"},  // the same word twice
      {5, 8, 3, 10, u"onhree"},     // the second covers more
      {3, 10, 5, 8, u"onhree"},     // the second lies inside
      {5, 8, 7, 11, u"one ree"},    // overlapping
  };
  for (const Case& c : cases) {
    for (bool accept : {false, true}) {
      TestDoc doc;
      TQuarnRevision rev(doc.Paras.get());
      TQuarnLogPara* p = doc.Paras->AppendPara();
      p->Runs()->Add()->SetRawText(u"one two three");
      std::unique_ptr<TQuarnRevisionData> del1(rev.Add(u"A", artDelete));
      p->DeleteText(c.From1, c.To1, del1.get());
      std::unique_ptr<TQuarnRevisionData> del2(rev.Add(u"A", artDelete));
      p->DeleteText(c.From2, c.To2, del2.get());
      const auto label = ::testing::Message() << c.From1 << "-" << c.To1 << " then " << c.From2 << "-"
                                              << c.To2 << (accept ? " accepted" : " rejected");
      EXPECT_EQ(p->GetText(), u"one two three") << label;  // all of it still shown, marked
      if (accept)
        rev.AcceptAll();
      else
        rev.RejectAll();
      EXPECT_EQ(p->GetText(), accept ? c.Accepted : u"one two three") << label;
      EXPECT_EQ(rev.Ranges()->Count(), 0) << label;
      EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras.get())) << label;
    }
  }
}

// A moved word: the source run carries "move from", the destination run "move to", and the
// two records share their name.
struct MoveDoc : RevisionsTest {
  TQuarnLogPara* P = nullptr;
  void SetUp() override {
    P = Para({{u"moved", u"A", artMoveFrom}, {u" stays "}, {u"moved", u"A", artMoveTo}});
    P->GetItems(0)->Revision()->SetName(u"move1");
    P->GetItems(2)->Revision()->SetName(u"move1");
    Rev.Collect();
  }
};

TEST_F(MoveDoc, AcceptingOneHalfAcceptsTheOther) {
  ASSERT_EQ(Rev.Ranges()->Count(), 2);
  EXPECT_EQ(Rev.Ranges()->FindMove(Rev.Ranges()->Items(0)), Rev.Ranges()->Items(1));
  Rev.Accept(Rev.Ranges()->Items(1));
  EXPECT_EQ(P->GetText(), u" stays moved");
  EXPECT_EQ(Rev.Ranges()->Count(), 0);
}

TEST_F(MoveDoc, RejectingOneHalfRejectsTheOtherSoNoTextIsLost) {
  int fired = 0;
  Rev.SetOnRevDeleted([&](void* ASender) { fired += ASender != nullptr; });
  Rev.Reject(Rev.Ranges()->Items(1));
  EXPECT_EQ(P->GetText(), u"moved stays ");
  EXPECT_EQ(Rev.Ranges()->Count(), 0);
  EXPECT_GE(fired, 1);
}

TEST_F(RevisionsTest, MoveBracketsMakeOneRangeToTheirPartner) {
  TQuarnLogPara* p = Para({{u"before "}});
  TQuarnCharRunLinked* open = p->Runs()->AddLinked(nullptr, static_cast<TQuarnLogPara*>(nullptr));
  open->AddRevision(Rev.Add(u"A", artMoveTo));
  p->Runs()->Add()->SetRawText(u"inside");
  TQuarnLogPara* q = Para({{u"more"}});
  TQuarnCharRunLinked* close = open->AddNext(nullptr, q->Runs(), q);
  q->Runs()->Add()->SetRawText(u" after");
  Rev.Collect();
  ASSERT_EQ(Rev.Ranges()->Count(), 1);
  EXPECT_EQ(Rev.Ranges()->Items(0)->CR2(), close);
  EXPECT_EQ(Rev.Ranges()->Items(0)->Para2(), q);
  EXPECT_EQ(Rev.Ranges()->Items(0)->PlainText(), u"inside\r\nmore");
}

TEST_F(RevisionsTest, FormatChangesAcceptKeepsAndRejectRestoresTheFormerFormatting) {
  for (bool accept : {true, false}) {
    TestDoc doc;
    TQuarnRevision rev(doc.Paras.get());
    TQuarnLogPara* p = doc.Paras->AppendPara();
    TQuarnCharRun* r = p->Runs()->Add();
    r->SetRawText(u"bold now");
    r->AddCHPX()->SetBold(true);
    auto* fr = static_cast<TQuarnRevisionDataCHPX*>(rev.Add(u"A", artFormatCHPX));
    fr->AddCHPX(doc.Styles->MasterCHP())->SetItalic(true);
    r->CHPX()->AddRevision(fr);

    p->PAPX()->SetSpaceAfter(20);
    auto* pr = static_cast<TQuarnRevisionDataPAPX*>(rev.Add(u"B", artFormatPAPX));
    pr->AddPAPX(doc.Styles->MasterPAP())->SetSpaceAfter(5);
    p->PAPX()->AddRevision(pr);

    rev.Collect();
    ASSERT_EQ(rev.Ranges()->Count(), 2);
    EXPECT_EQ(rev.Ranges()->Items(0)->Revision()->RevType(), artFormatPAPX);
    EXPECT_EQ(rev.Ranges()->Items(0)->Revision()->Object_(), p->PAPX());
    if (accept)
      rev.AcceptAll();
    else
      rev.RejectAll();
    EXPECT_EQ(rev.Ranges()->Count(), 0);
    TQuarnCharRun* now = p->GetItems(0);
    EXPECT_EQ(now->GetRevisionCHPX(), nullptr);
    EXPECT_EQ(p->PAPX()->GetRevision(), nullptr);
    ASSERT_NE(now->CHPX(), nullptr);
    EXPECT_EQ(now->CHPX()->GetBold(), accept);
    EXPECT_EQ(now->CHPX()->GetItalic(), !accept);
    EXPECT_DOUBLE_EQ(p->PAPX()->GetSpaceAfter(), accept ? 20 : 5);
  }
}

TEST_F(RevisionsTest, SortingByAuthorAndBackToDocumentOrder) {
  Para({{u"1", u"Carol", artInsert},
        {u" "},
        {u"2", u"bob", artInsert},
        {u" "},
        {u"3", u"Carol", artDelete},
        {u" "},
        {u"4", u"alice", artInsert}});
  Rev.Collect();
  Rev.Ranges()->Sort(arrsoAuthor);
  EXPECT_EQ(Ranges(), u"4|2|1|3");
  EXPECT_EQ(Rev.Ranges()->SortOrder(), arrsoAuthor);
  Rev.Ranges()->Sort(arrsoType);
  EXPECT_EQ(Ranges(), u"1|2|4|3");
  Rev.Ranges()->Sort(arrsoDocument);
  EXPECT_EQ(Ranges(), u"1|2|3|4");
  for (int32_t i = 0; i < Rev.Ranges()->Count(); ++i) EXPECT_EQ(Rev.Ranges()->Items(i)->Index(), i);
}

TEST_F(RevisionsTest, ARecordDeletedOutsideTheManagerInvalidatesTheRanges) {
  TQuarnLogPara* p = Para({{u"a", u"A", artInsert}, {u"b"}, {u"c", u"A", artInsert}});
  Rev.Collect();
  int fired = 0;
  Rev.SetOnRevDeleted([&](void* ASender) { fired += ASender == nullptr; });
  p->Runs()->Delete(0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Rev.Ranges()->Count(), 0);
  EXPECT_TRUE(Rev.Invalid());
  TQuarnLogPos start(p, 1);
  EXPECT_TRUE(Rev.BeginIterate(&start, true));
  EXPECT_EQ(Rev.IterRange()->PlainText(), u"c");
  // Inside an update bracket deletions are ignored until the bracket ends.
  Rev.BeginUpdate();
  p->Runs()->Delete(p->Count() - 1);
  EXPECT_EQ(fired, 1);
  Rev.EndUpdate();
  EXPECT_EQ(Rev.Ranges()->Count(), 0);
}

TEST_F(RevisionsTest, RecordsMayOutliveTheirManager) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  {
    TQuarnRevision rev(doc.Paras.get());
    TQuarnCharRun* r = p->Runs()->Add();
    r->SetRawText(u"x");
    r->AddRevision(rev.Add(u"A", artInsert));
    rev.Collect();
  }
  p->Runs()->Delete(0);
  EXPECT_EQ(p->Count(), 0);
}

// A decision collects again only around the decided range; the list it leaves must be the one a
// whole collection makes: the same ranges over the same runs in the same order, numbered alike,
// and the same authors with the same counts, over runs that join across paragraph ends.
struct DecisionsTest : RevisionsTest, ::testing::WithParamInterface<uint32_t> {};

TEST_P(DecisionsTest, ADecisionLeavesTheRangesAWholeCollectionMakes) {
  uint32_t seed = GetParam();
  auto next = [&seed](uint32_t AMod) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % AMod;
  };
  const Spec kinds[] = {{u"p"},
                        {u"a", u"Ann", artInsert},
                        {u"b", u"Bob", artInsert},
                        {u"c", u"Ann", artDelete},
                        {u"d", u"Cy", artDelete}};
  for (int i = 0; i < 60; ++i) {
    TQuarnLogPara* p = Doc.Paras->AppendPara();
    for (uint32_t n = next(6) == 0 ? 0 : 1 + next(4); n > 0; --n) {  // some paragraphs stay empty
      const Spec& k = kinds[next(5)];
      TQuarnCharRun* r = p->Runs()->Add();
      r->SetRawText(k.Text);
      if (k.Author) r->AddRevision(Rev.Add(k.Author, k.Type));
    }
  }
  struct Shot {
    std::vector<std::tuple<TQuarnLogPara*, TQuarnCharRun*, TQuarnLogPara*, TQuarnCharRun*,
                           TQuarnRevisionData*, int32_t, int64_t>>
        Ranges;
    std::vector<std::pair<UString, int32_t>> Authors;
    bool operator==(const Shot&) const = default;
  };
  auto shot = [&] {
    Shot s;
    for (int32_t i = 0; i < Rev.Ranges()->Count(); ++i) {
      TQuarnRevisionRange* r = Rev.Ranges()->Items(i);
      s.Ranges.emplace_back(r->Para1(), r->CR1(), r->Para2(), r->CR2(), r->Revision(), r->Index(),
                            r->Sequence());
    }
    for (int32_t i = 0; i < Rev.Authors()->Count(); ++i)
      s.Authors.emplace_back(Rev.Authors()->Items(i)->Name(), Rev.Authors()->Items(i)->Usage());
    return s;
  };
  Rev.Collect();
  int changed = 0;
  for (int step = 0; step < 400 && Rev.Ranges()->Count() > 0; ++step) {
    TQuarnRevisionRange* r = Rev.Ranges()->Items(int32_t(next(uint32_t(Rev.Ranges()->Count()))));
    if (next(2))
      Rev.Accept(r);
    else
      Rev.Reject(r);
    if (step % 3 == 2) continue;  // some decisions follow each other without a check between
    const Shot after = shot();
    Rev.Collect();
    EXPECT_TRUE(after == shot()) << "seed " << GetParam() << " step " << step;
    ++changed;
  }
  EXPECT_EQ(Rev.Ranges()->Count(), 0);
  EXPECT_GT(changed, 20);
}
TEST_F(RevisionsTest, AChangeRecordedSinceTheLastCollectionIsListedAfterADecision) {
  Para({{u"a", u"Ann", artInsert}, {u" plain"}});
  Para({{u"plain "}, {u"b", u"Bob", artInsert}});
  Para({{u"plain"}});
  Para({{u"plain"}});
  Rev.Collect();
  TQuarnLogPara* last = Para({{u"plain "}});
  TQuarnCharRun* r = last->Runs()->Add();
  r->SetRawText(u"c");
  r->AddRevision(Rev.Add(u"Cy", artInsert));
  Rev.Reject(Rev.Ranges()->Items(0));
  EXPECT_EQ(Ranges(), u"b|c");
  ASSERT_EQ(Rev.Authors()->Count(), 2);
  EXPECT_EQ(Rev.Authors()->Items(0)->Name(), u"Bob");
  EXPECT_EQ(Rev.Authors()->Items(1)->Usage(), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DecisionsTest, ::testing::Values(12345u, 777u, 4242u, 99u));

TEST(RevisionAuthorsTest, UsageCountsIgnoringCase) {
  TQuarnRevisionAuthors a;
  EXPECT_EQ(a.AddAuthor(u"Ann"), 0);
  EXPECT_EQ(a.AddAuthor(u"ANN"), 0);
  EXPECT_EQ(a.AddAuthor(u"Ben"), 1);
  EXPECT_EQ(a.Items(0)->Usage(), 2);
  EXPECT_TRUE(a.Items(0)->Visible());
  a.DeleteAuthor(u"ann");
  EXPECT_EQ(a.Count(), 2);
  a.DeleteAuthor(u"Ann");
  EXPECT_EQ(a.Count(), 1);
  a.DeleteAuthor(u"nobody");
  EXPECT_EQ(a.IndexOf(u"ben"), 0);
}

}  // namespace
}  // namespace quarn
