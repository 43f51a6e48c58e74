// Random edits of one paragraph checked against a plain string: text, tabs, deletions,
// formatting and merging must keep the text and the position model intact.
#include <gtest/gtest.h>

#include <random>

#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::TestDoc;

TEST(RunsRandomTest, EditsAgreeWithAPlainString) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  p->Runs()->Add();
  UString ref;
  std::mt19937 rng(20240229);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  const UString words[] = {u"a", u"bc", u"d e", u" ", u"fgh"};
  for (int step = 0; step < 600; ++step) {
    int32_t end = static_cast<int32_t>(ref.size()) + 1;
    int32_t a = pick(1, end), b = pick(1, end);
    if (a > b) std::swap(a, b);
    const UString& w = words[pick(0, 4)];
    switch (pick(0, 6)) {
      case 0:
        p->InsertText(w, a);
        ref.insert(size_t(a - 1), w);
        break;
      case 1:
        p->DeleteText(a, b);
        ref.erase(size_t(a - 1), size_t(b - a));
        break;
      case 2:
        p->InsertTab(a);
        ref.insert(size_t(a - 1), u"\t");
        break;
      case 3:
        p->FormatRange(doc.Bold(), a, b);
        break;
      case 4:
        p->CombineCharRuns();
        break;
      case 5:
        p->InsertPlainText(a, w);
        ref.insert(size_t(a - 1), w);
        break;
      case 6:
        p->AppendPlainText(w);
        ref += w;
        break;
    }
    ASSERT_EQ(p->GetText(), ref) << "step " << step;
    ASSERT_TRUE(ModelInvariants(doc.Paras.get(), false)) << "step " << step;
    if (!p->Runs()->Empty()) {
      ASSERT_EQ(p->EndOfParaPos(), static_cast<int32_t>(ref.size()) + 1) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::TestDoc;

// The list's text with paragraph ends as line feeds.
UString Joined(const TQuarnLogParas* AParas) {
  UString s;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    if (i) s += u'\n';
    s += AParas->GetParas(i)->GetText();
  }
  return s;
}

// A 0-based offset in the joined text as a paragraph and a 1-based position.
TQuarnLogPos PosAt(TQuarnLogParas* AParas, int32_t AOffset) {
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    TQuarnLogPara* p = AParas->GetParas(i);
    int32_t len = static_cast<int32_t>(p->GetText().size());
    if (AOffset <= len) return TQuarnLogPos(p, AOffset + 1);
    AOffset -= len + 1;
  }
  return TQuarnLogPos(AParas->GetParas(AParas->Count() - 1), 1);
}

TEST(RunsRandomTest, ListEditsAgreeWithAPlainString) {
  TestDoc doc;
  doc.Paras->SetFileText(u"one\rtwo words\rthree");
  UString ref = u"one\ntwo words\nthree";
  std::mt19937 rng(7);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  for (int step = 0; step < 400; ++step) {
    int32_t n = static_cast<int32_t>(ref.size());
    int32_t a = pick(0, n), b = pick(0, n);
    if (a > b) std::swap(a, b);
    TQuarnLogPos pa = PosAt(doc.Paras.get(), a);
    TQuarnLogPos pb = PosAt(doc.Paras.get(), b);
    switch (pick(0, 3)) {
      case 0:
        doc.Paras->SplitAtPos(&pa);
        ref.insert(size_t(a), u"\n");
        break;
      case 1:
        doc.Paras->DeleteText(&pa, &pb);
        ref.erase(size_t(a), size_t(b - a));
        break;
      case 2:
        pa.Para()->InsertFileText(pa.CharPos(), u"x\ry z");
        ref.insert(size_t(a), u"x\ny z");
        break;
      case 3:
        if (pa.Para()->Index() < doc.Paras->Count() - 1)
          ref.erase(size_t(a - (pa.CharPos() - 1) + static_cast<int32_t>(pa.Para()->GetText().size())), 1);
        doc.Paras->MergeNext(pa.Para()->Index());
        break;
    }
    ASSERT_EQ(Joined(doc.Paras.get()), ref) << "step " << step;
    ASSERT_TRUE(ModelInvariants(doc.Paras.get())) << "step " << step;
  }
}

}  // namespace
}  // namespace quarn
