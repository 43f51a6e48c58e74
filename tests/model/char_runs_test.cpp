// Char runs: creation, protection, the position model, splitting, merging, copying and marker
// chains.
#include <gtest/gtest.h>

#include <memory>

#include "base/exception.h"
#include "model/props/revision_data.h"
#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

TQuarnRevisionData* Typed(int32_t AId) {
  auto* r = new TQuarnRevisionData();
  r->SetId(AId);
  r->SetRevType(artInsert);
  r->SetAuthor(u"me");
  return r;
}

TEST(RunsTest, PropertiesAreCopiedOnlyWhenTheyHaveItems) {
  TestDoc doc;
  TQuarnCharRuns* runs = doc.Para(u"x")->Runs();
  TQuarnCHPX empty(doc.Styles->MasterCHP());
  EXPECT_EQ(runs->Add(&empty)->CHPX(), nullptr);
  TQuarnCHPX* bold = doc.Bold();
  TQuarnCharRun* r = runs->Add(bold);
  ASSERT_NE(r->CHPX(), nullptr);
  EXPECT_NE(r->CHPX(), bold);
  bold->SetBold(false);
  EXPECT_TRUE(r->CHPX()->GetBold());
  EXPECT_TRUE(r->ReadOnly());
  EXPECT_EQ(r->GetValidCHPX(), r->CHPX());
  EXPECT_EQ(runs->First()->GetValidCHPX(), doc.Styles->MasterCHP()->CHPX());
}

TEST(RunsTest, ProtectionRefusesEditsOfReadOnlyRunsSilently) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnCharRun* r = p->CRFirst();
  r->SetText(u"abcd");
  EXPECT_EQ(r->RawText(), u"abcd");
  doc.Protect(true);
  EXPECT_TRUE(r->ReadOnlyActive());
  r->SetText(u"zz");
  EXPECT_EQ(r->DeleteChars(1, 2), 0);
  p->Runs()->Delete(0);
  EXPECT_EQ(p->Runs()->Count(), 1);
  EXPECT_EQ(r->RawText(), u"abcd");
  r->SetReadOnly(false);
  EXPECT_EQ(r->DeleteChars(2, 2), 3);
  EXPECT_EQ(r->RawText(), u"ad");
}

// The flags share a word with the change number: neither may leak into the other, and a copy
// carries the flags but gets a number of its own.
TEST(RunsTest, FlagsAndChangeNumbersStayApart) {
  TestDoc doc;
  TQuarnCharRun* r = doc.Para(u"abc")->CRFirst();
  struct Case {
    bool ReadOnly, DoNotCopy;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    r->SetReadOnly(c.ReadOnly);
    r->SetDoNotCopy(c.DoNotCopy);
    const uint64_t before = r->Change();
    r->SetText(u"abcd");
    EXPECT_GT(r->Change(), before);
    EXPECT_EQ(r->ReadOnly(), c.ReadOnly);
    EXPECT_EQ(r->DoNotCopy(), c.DoNotCopy);
    EXPECT_EQ(r->Flags().Contains(acrfReadOnly), c.ReadOnly);
    std::unique_ptr<TQuarnCharRun> copy(r->Clone());
    EXPECT_EQ(copy->Flags().Mask(), r->Flags().Mask());
    EXPECT_NE(copy->Change(), r->Change());
  }
  r->SetFlags(TQuarnCharRunFlags{acrfDoNotCopy});
  EXPECT_FALSE(r->ReadOnly());
  EXPECT_TRUE(r->DoNotCopy());
}

TEST(RunsTest, ZeroLengthRunsShareTheFollowingStart) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"ab");
  TQuarnCharRuns* runs = p->Runs();
  runs->AddLinked(nullptr, nullptr, acrltComplexField);
  TQuarnCharRun* cd = runs->Add();
  cd->SetRawText(u"cd");
  EXPECT_EQ(runs->Items(1)->StartPos(), 3);
  EXPECT_EQ(cd->StartPos(), 3);
  EXPECT_EQ(runs->FindAbsolute(3, false), cd);
  TQuarnCharRun* empty = runs->Insert(2);
  EXPECT_EQ(runs->FindAbsolute(3, false), empty);
  EXPECT_EQ(runs->FindAbsolute(3, true), cd);
  EXPECT_EQ(runs->FindAbsolute(5, true), cd);
  EXPECT_EQ(runs->FindAbsolute(99, true), cd);
  EXPECT_EQ(runs->EndOfParaPos(), 5);
  TQuarnCharRuns none(doc.Root.get());
  EXPECT_EQ(none.FindAbsolute(1, true), nullptr);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(RunsTest, APositionInsideARunAfterAnEmptyRunIsThatRunsOwn) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"");
  TQuarnCharRuns* runs = p->Runs();
  TQuarnCharRun* abc = runs->Add();
  abc->SetRawText(u"abc");
  runs->Reindex();
  ASSERT_EQ(runs->Items(0)->Len(), 0);
  // At the run's first character the empty run in front stands at the same place.
  EXPECT_EQ(runs->FindAbsolute(1, false), runs->Items(0));
  EXPECT_EQ(runs->FindAbsolute(2, false), abc);
  // An insertion inside the run goes between its characters, not in front of the empty run.
  auto* x = new TQuarnCharRun(nullptr);
  x->SetRawText(u"x");
  p->InsertCharRun(3, x);
  EXPECT_EQ(p->GetPlainText(), u"abxc");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(RunsTest, SplitBoundsAndAtoms) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnCharRuns* runs = p->Runs();
  TQuarnCharRun* r = runs->Items(0);
  try {
    runs->Split(r, 4);
    FAIL() << "no error at the end position";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid pos in Split");
  }
  TQuarnCharRun* tab = runs->AddTab();
  try {
    runs->Split(tab, tab->StartPos());
    FAIL() << "an atom was split";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Char run is atom");
  }
  std::unique_ptr<TQuarnCharRun> all(runs->Split(r, 1));
  EXPECT_EQ(r->RawText(), u"");
  EXPECT_EQ(all->RawText(), u"abc");
  r->SetRawText(u"abc");
  TQuarnCharRun* tail = runs->SplitAndInsert(r, 4);
  EXPECT_EQ(tail->RawText(), u"");
  EXPECT_EQ(tail->Index(), 1);
  EXPECT_EQ(RunsOf(p), u"abc||<tab>");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// Capitals are shown from the stored text; splitting and merging keep the stored case.
TEST(RunsTest, SplitAndMergeKeepTheStoredTextOfCapitals) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"hello");
  TQuarnCharRun* r = p->CRFirst();
  r->AddCHPX()->SetAllCaps(true);
  EXPECT_EQ(r->GetText(), u"HELLO");
  TQuarnCharRun* right = p->Runs()->SplitAndInsert(r, 3);
  EXPECT_EQ(r->RawText(), u"he");
  EXPECT_EQ(right->RawText(), u"llo");
  p->Runs()->Combine2();
  ASSERT_EQ(p->Runs()->Count(), 1);
  EXPECT_EQ(p->CRFirst()->RawText(), u"hello");
  p->InsertText(u"x", 3);
  EXPECT_EQ(p->CRFirst()->RawText(), u"hexllo");
  EXPECT_EQ(p->GetText(), u"HEXLLO");
}

// A run keeps short text inside itself and text of units below 256 a byte a unit: splitting at
// every position, joining back, deleting, inserting and copying part of a run must give the same
// text whatever form each piece ends up in, wide units and surrogate pairs included.
TEST(RunsTest, EditsKeepTheTextOfEveryFormAcrossTheInlineEdges) {
  const UString texts[] = {u"",
                           u"abcdefg",
                           u"abcdefgh",
                           u"caf\u00e9 cr\u00e8me br\u00fbl\u00e9e",
                           u"\u20ac12",
                           u"\u20ac123",
                           u"ab\U0001F600cdefghij",
                           u"x\u2013y"};
  for (const UString& text : texts) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    const int32_t n = int32_t(text.size());
    for (int32_t cut = 2; cut <= n; ++cut) {
      TestDoc doc;
      TQuarnLogPara* p = doc.Para(text);
      TQuarnCharRun* left = p->CRFirst();
      TQuarnCharRun* right = p->Runs()->SplitAndInsert(left, cut);
      EXPECT_EQ(left->RawText(), text.substr(0, size_t(cut - 1)));
      EXPECT_EQ(right->RawText(), text.substr(size_t(cut - 1)));
      EXPECT_EQ(right->StartPos(), cut);
      EXPECT_EQ(right->FirstChar(), cut <= n ? text[size_t(cut - 1)] : UChar(0));
      EXPECT_EQ(left->LastChar(), text[size_t(cut - 2)]);
      std::unique_ptr<TQuarnCharRun> part(left->Clone(1, cut));
      EXPECT_EQ(part->RawText(), text.substr(0, size_t(cut - 1)));
      p->Runs()->Combine2();
      ASSERT_EQ(p->Runs()->Count(), 1);
      EXPECT_EQ(p->CRFirst()->RawText(), text);
      EXPECT_EQ(p->CRFirst()->CopyText(2, cut + 1), text.substr(1, size_t(cut - 1)));
      p->CRFirst()->SetReadOnly(false);
      EXPECT_EQ(p->CRFirst()->DeleteChars(cut - 1, 1), n - cut + 2);
      EXPECT_EQ(p->CRFirst()->RawText(), text.substr(0, size_t(cut - 2)) + text.substr(size_t(cut - 1)));
      p->InsertText(u"\u00e9\u0416", cut - 1);
      EXPECT_EQ(p->GetText(),
                text.substr(0, size_t(cut - 2)) + u"\u00e9\u0416" + text.substr(size_t(cut - 1)));
      EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
    }
  }
}

TEST(RunsTest, MergingRules) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"a");
  TQuarnCharRuns* runs = p->Runs();
  runs->Add();
  runs->Add()->SetRawText(u"b");
  runs->Combine2();
  EXPECT_EQ(RunsOf(p), u"ab");

  runs->Add()->SetRawText(u"c");
  runs->Items(0)->AddRevision(Typed(-1));
  runs->Items(1)->AddRevision(Typed(-1));
  runs->Combine(0, 1);
  EXPECT_EQ(RunsOf(p), u"ab|c");
  runs->Combine2(0, 1);
  EXPECT_EQ(RunsOf(p), u"abc");

  TQuarnHyperlink* h = doc.Hyperlinks.Add(u"http://x", ahtURL);
  runs->Clear();
  runs->Add()->SetRawText(u"t");
  runs->AddHyperlink(nullptr, h)->SetRawText(u"h1");
  runs->AddHyperlink(nullptr, h)->SetRawText(u"h2");
  runs->Combine2();
  EXPECT_EQ(RunsOf(p), u"t|h1h2");
  EXPECT_EQ(h->RefCount(), 1);
  auto* f = new TQuarnSimpleField(u"PAGE", asftPage);
  runs->AddSimpleField(nullptr, f, true)->SetRawText(u"1");
  runs->AddSimpleField(nullptr, f, false)->SetRawText(u"2");
  runs->Combine2();
  EXPECT_EQ(RunsOf(p), u"t|h1h2|1|2");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(RunsTest, CompactingDropsAListHoldingOnlyARevision) {
  TestDoc doc;
  TQuarnCharRun* r = doc.Para(u"a")->CRFirst();
  r->AddCHPX()->AddRevision(new TQuarnRevisionDataCHPX());
  r->DeleteCHPXIfEmpty();
  EXPECT_EQ(r->CHPX(), nullptr);
  r->AddCHPX()->SetItalic(true);
  r->DeleteCHPXIfEmpty();
  EXPECT_NE(r->CHPX(), nullptr);
}

TEST(RunsTest, TableOfContentsEntriesAndFlattenedFields) {
  TestDoc doc;
  QuarnResetTOCCounter();
  TQuarnLogPara* p = doc.Para(u"");
  p->Runs()->Clear();
  p->Runs()->AddTOCItem(u"Intro");
  TQuarnCharRunInstrText* in = p->Runs()->FindInstrText(u" PAGEREF");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->InstrId(), u"_Toc00000001");
  EXPECT_EQ(in->InstrText(), u" PAGEREF _Toc00000001 \\h ");

  TQuarnLogPara* q = doc.Para(u"");
  q->Runs()->Clear();
  q->AppendComplexField(u"result", u"DATE");
  TQuarnLogPara* copy = doc.Paras->AppendPara();
  copy->Runs()->Append(q->Runs());
  for (TQuarnCharRun* r : *copy->Runs()) EXPECT_EQ(r->Type_(), acrtText);
  EXPECT_EQ(copy->GetText(), u"result");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get(), false));
}

TEST(RunsTest, HyperlinkFirstAndLastTags) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"a");
  TQuarnHyperlink* h = doc.Hyperlinks.Add(u"x", ahtBookmark);
  auto* h1 = p->Runs()->AddHyperlink(nullptr, h);
  auto* h2 = p->Runs()->AddHyperlink(nullptr, h);
  h2->TagFirstLast();
  EXPECT_TRUE(h2->HLinkFirst());
  EXPECT_TRUE(h2->HLinkLast());
  h1->TagFirstLast();
  EXPECT_FALSE(h2->HLinkFirst() && h1->HLinkLast());
  EXPECT_TRUE(h2->HLinkLast());
}

// A note shows its number but occupies one position, so no position between runs is lost.
TEST(RunsTest, NoteMarksOccupyOnePosition) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"ab");
  TQuarnCharRunFootnote* fn = p->Runs()->AddFootnoteRef();
  TQuarnFootnoteItem item;
  item.SetIndex(11);
  fn->SetFootnote(&item);
  TQuarnCharRun* cd = p->Runs()->Add();
  cd->SetRawText(u"cd");
  EXPECT_EQ(fn->GetText(), u"12");
  EXPECT_EQ(cd->StartPos(), 4);
  for (int32_t cp = 1; cp < p->EndOfParaPos(); ++cp)
    EXPECT_NE(p->Runs()->FindAbsolute(cp, true), nullptr) << cp;
  EXPECT_EQ(p->Runs()->FindAbsolute(4, true), cd);
  fn->SetFootnote(nullptr);
  EXPECT_EQ(fn->GetText(), u"?");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// The first marker of a chain hands its bookmark to the next one, which then owns it.
TEST(RunsTest, FirstMarkerHandsItsFieldOn) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"");
  TQuarnBookmark* bm = p->AppendBookmark(u"Mark", u"text");
  ASSERT_NE(bm, nullptr);
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  TQuarnCharRunLinked* first = sel->FirstRun();
  TQuarnCharRunLinked* last = sel->LastRun();
  EXPECT_EQ(first->LinkSpan(), 2);
  p->Runs()->Delete(first->Index());
  EXPECT_EQ(doc.Bookmarks.Find(u"mark"), bm);
  EXPECT_TRUE(last->OwnsField());
  EXPECT_EQ(last->AsBookmark(), bm);
  EXPECT_EQ(sel->FirstRun(), last);
  p->Runs()->Delete(last->Index());
  EXPECT_EQ(doc.Bookmarks.Find(u"mark"), nullptr);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// A chain that spans paragraphs is deleted only within this run list.
TEST(RunsTest, DeletingAChainAcrossParagraphsStaysInItsList) {
  TestDoc doc;
  TQuarnLogPara* p1 = doc.Para(u"one");
  TQuarnLogPara* p2 = doc.Para(u"x");
  p2->Runs()->Add()->SetRawText(u"y");
  p2->Runs()->Add()->SetRawText(u"z");
  TQuarnBookmark* bm = p1->AppendBookmark(u"Span");
  p2->EndBookmark(bm);
  p2->Runs()->Add()->SetRawText(u"after");
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(bm->Selection());
  int32_t endIndex = sel->LastRun()->Index();
  EXPECT_EQ(endIndex, 3);
  p2->Runs()->DeleteLinkedAndContent(endIndex);
  EXPECT_EQ(RunsOf(p2), u"after");
  EXPECT_EQ(RunsOf(p1), u"one|<m>");
  EXPECT_THROW(p2->Runs()->DeleteLinkedAndContent(0), Exception);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(RunsTest, IteratorStopsAtAParagraphWithoutRuns) {
  TestDoc doc;
  doc.Para(u"a");
  doc.Paras->AppendPara();
  doc.Para(u"c");
  TQuarnCharRunIterator it(doc.Paras.get());
  ASSERT_NE(it.CharRun(), nullptr);
  EXPECT_TRUE(it.ParaChanged());
  EXPECT_FALSE(it.IterateNext());
  EXPECT_TRUE(it.ParaChanged());
}

TEST(RunsTest, WordBoundsAndSplitWords) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"one tw");
  p->Runs()->Add()->SetRawText(u"o.x");
  TQuarnCharRuns* runs = p->Runs();
  int32_t b = 6, e = 6;
  TQuarnCharRun* r = runs->FindAbsolute(6, true);
  EXPECT_EQ(runs->FindBeginningOfWord(b, r), runs->Items(0));
  EXPECT_EQ(b, 5);
  EXPECT_NE(runs->FindEndOfWord(e, r), nullptr);
  EXPECT_EQ(e, 8);
  EXPECT_TRUE(runs->IsSplitWordNext(runs->Items(0)));
  int32_t s = 4;
  runs->SkipSpaces(s, runs->Items(0));
  EXPECT_EQ(s, 4);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::TestDoc;

// Every hyperlink run holds one use of its target; a copy in the same document keeps the same
// target even when another one has the same address.
TEST(RunsTest, HyperlinkUsesFollowTheRuns) {
  TestDoc doc;
  TQuarnHyperlink* first = doc.Hyperlinks.Add(u"http://a", ahtURL);
  TQuarnHyperlink* second = doc.Hyperlinks.Add(u"http://a", ahtURL);
  TQuarnLogPara* p = doc.Para(u"x");
  TQuarnCharRunHyperlink* h = p->Runs()->AddHyperlink(nullptr, second);
  h->SetRawText(u"link");
  {
    std::unique_ptr<TQuarnCharRun> c(h->Clone());
    EXPECT_EQ(static_cast<TQuarnCharRunHyperlink*>(c.get())->Hyperlink(), second);
    EXPECT_EQ(second->RefCount(), 2);
  }
  EXPECT_EQ(second->RefCount(), 1);
  EXPECT_EQ(first->RefCount(), 0);
  p->Runs()->SplitAndInsert(h, 3);
  EXPECT_EQ(second->RefCount(), 2);
  p->Runs()->Combine2();
  EXPECT_EQ(second->RefCount(), 1);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::RunsOf;
using testing_support::TestDoc;

// The caller counts the use; the run releases it when it goes.
TEST(RunsTest, MakingAHyperlinkKeepsTextAndProperties) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"see");
  p->CRFirst()->AddCHPX()->SetItalic(true);
  TQuarnHyperlink* h = doc.Hyperlinks.Add(u"http://x", ahtURL);
  h->Use();
  TQuarnCharRunHyperlink* r = p->Runs()->MakeHyperlink(h, 0);
  EXPECT_EQ(r->RawText(), u"see");
  EXPECT_TRUE(r->CHPX()->GetItalic());
  EXPECT_EQ(h->RefCount(), 1);
  p->Runs()->Clear();
  EXPECT_EQ(h->RefCount(), 0);
}

// Events set on a paragraph's run list share a word with the paragraph it belongs to: the
// owner must survive their making, a change of owner while they are set, and their clearing;
// while set they are the ones told (ASan checks that their record goes with the list).
TEST(RunsTest, EventsSetOnARunListKeepItsParagraph) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnLogPara* q = doc.Para(u"def");
  TQuarnCharRuns* runs = p->Runs();
  ASSERT_EQ(runs->OwnerPara(), p);
  EXPECT_FALSE(runs->OnDirtyCR());
  int dirty = 0, deleted = 0;
  runs->SetOnDirtyCR([&](void* ASender) {
    EXPECT_EQ(ASender, runs);
    ++dirty;
  });
  EXPECT_EQ(runs->OwnerPara(), p);
  p->CRFirst()->SetText(u"abcd");
  EXPECT_GT(dirty, 0);
  runs->SetOwnerPara(q, true);
  EXPECT_EQ(runs->OwnerPara(), q);
  runs->SetOwnerPara(p, true);
  runs->SetOnDeleteCR([&](void*) { ++deleted; });
  EXPECT_TRUE(runs->OnDirtyCR());
  runs->ClearEvents();
  EXPECT_EQ(runs->OwnerPara(), p);
  EXPECT_FALSE(runs->OnDirtyCR());
  EXPECT_FALSE(runs->OnDeleteCR());
  const int before = dirty;
  p->CRFirst()->SetText(u"ab");
  EXPECT_EQ(dirty, before);
  runs->SetOwnerPara(p, true);
  runs->SetOnChange([](TQuarnCharRun*, TQuarnCharRunChange) {});
  EXPECT_EQ(q->Runs()->OwnerPara(), q);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
  EXPECT_EQ(deleted, 0);
}

// A paragraph's run list finds its paragraph without keeping its address, and shares one word
// between its root data and its events: the root data must stand through the events' making and
// clearing, and an owner set on a list that is no paragraph's own must stand through both.
TEST(RunsTest, ARunListKeepsItsRootDataAndOwnerThroughItsEvents) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnCharRuns* runs = p->Runs();
  EXPECT_EQ(runs->OwnerPara(), p);
  EXPECT_EQ(runs->RootData(), doc.Root.get());
  runs->SetOnChange([](TQuarnCharRun*, TQuarnCharRunChange) {});
  EXPECT_EQ(runs->RootData(), doc.Root.get());
  runs->ClearEvents();
  EXPECT_EQ(runs->RootData(), doc.Root.get());
  EXPECT_EQ(runs->OwnerPara(), p);

  TQuarnCharRuns apart(doc.Root.get());
  EXPECT_EQ(apart.OwnerPara(), nullptr);
  apart.SetOwnerPara(p);
  EXPECT_EQ(apart.OwnerPara(), p);
  EXPECT_EQ(apart.RootData(), doc.Root.get());
  int dirty = 0;
  apart.SetOnDirtyCR([&](void*) { ++dirty; });
  apart.Add()->SetRawText(u"x");
  EXPECT_GT(dirty, 0);
  apart.ClearEvents();
  EXPECT_FALSE(apart.OnDirtyCR());
  EXPECT_EQ(apart.OwnerPara(), p);
  EXPECT_EQ(apart.RootData(), doc.Root.get());
  apart.SetOwnerPara(nullptr);
  EXPECT_EQ(apart.OwnerPara(), nullptr);
}

// A run's tracked change shares a word with its own properties: setting, replacing or dropping
// either leaves the other as it was, and a copy takes both (ASan checks that nothing is lost).
TEST(RunsTest, ARunsChangeAndPropertiesStandApart) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnCharRun* r = p->CRFirst();
  TQuarnCHPX* own = r->AddCHPX();
  own->SetBold(true);
  auto* change = new TQuarnRevisionData();
  change->SetAuthor(u"A");
  r->AddRevision(change);
  EXPECT_EQ(r->CHPX(), own);
  EXPECT_EQ(r->Revision(), change);
  r->SetCHPX(doc.Bold());
  ASSERT_NE(r->CHPX(), nullptr);
  EXPECT_TRUE(r->CHPX()->GetBold());
  EXPECT_EQ(r->Revision(), change);
  r->DeleteCHPX();
  EXPECT_EQ(r->CHPX(), nullptr);
  EXPECT_EQ(r->Revision(), change);
  r->AddCHPX()->SetBold(true);
  TQuarnCharRun* copy = r->Clone();
  ASSERT_NE(copy->Revision(), nullptr);
  EXPECT_NE(copy->Revision(), change);
  EXPECT_EQ(copy->Revision()->Author(), u"A");
  ASSERT_NE(copy->CHPX(), nullptr);
  EXPECT_TRUE(copy->CHPX()->GetBold());
  copy->ClearParent();
  delete copy;
  own = r->CHPX();
  r->RemoveRevision();
  EXPECT_EQ(r->Revision(), nullptr);
  EXPECT_EQ(r->CHPX(), own);
  r->AddRevision(nullptr);
  EXPECT_NE(r->Revision(), nullptr);
  EXPECT_EQ(r->CHPX(), own);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

}  // namespace
}  // namespace quarn
