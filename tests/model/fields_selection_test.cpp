// Field selections: the text between a markup's two markers, read and replaced, within one
// paragraph and across several.
#include <gtest/gtest.h>

#include "model/fields/fields.h"
#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::TestDoc;

UString Texts(const TQuarnLogParas* AParas) {
  UString s;
  for (int32_t i = 0; i < AParas->Count(); ++i) {
    if (i) s += u'|';
    s += AParas->GetParas(i)->GetText();
  }
  return s;
}

TEST(FieldSelectionTest, ReplacingAResultThatSpansParagraphsLeavesNoOldText) {
  TestDoc doc;
  TQuarnLogPara* p1 = doc.Para(u"x");
  TQuarnBookmark* bm = p1->AppendBookmark(u"bm");
  p1->AppendPlainText(u"one");
  doc.Para(u"two");
  TQuarnLogPara* p3 = doc.Para(u"three");
  p3->EndBookmark(bm);
  p3->Runs()->Add()->SetRawText(u"y");
  doc.Para(u"after");
  EXPECT_EQ(bm->PlainText(), u"one\r\ntwo\r\nthree");
  EXPECT_TRUE(bm->IsRange());
  EXPECT_FALSE(bm->Selection()->SamePara());

  bm->SetPlainText(u"new");
  EXPECT_EQ(Texts(doc.Paras.get()), u"xnewy|after");
  EXPECT_EQ(bm->PlainText(), u"new");
  EXPECT_TRUE(bm->Selection()->SamePara());
  EXPECT_TRUE(testing_support::ModelInvariants(doc.Paras.get()));

  // Within one paragraph the new result keeps the formatting of the old result's first run.
  TQuarnLogPara* q = doc.Para(u"a");
  TQuarnBookmark* b2 = q->AppendBookmark(u"b2");
  q->AppendPlainText(doc.Bold(), u"bold");
  q->EndBookmark(b2);
  q->Runs()->Add()->SetRawText(u"z");
  b2->SetPlainText(u"B");
  EXPECT_EQ(q->GetText(), u"aBz");
  EXPECT_EQ(b2->PlainText(), u"B");
  ASSERT_NE(q->CHPXAtPos(2), nullptr);
  EXPECT_TRUE(q->CHPXAtPos(2)->GetBold());
}

TEST(FieldSelectionTest, AnOpenSelectionGetsItsTextAfterTheStartMarker) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"x");
  TQuarnBookmark* bm = p->AppendBookmark(u"open");
  EXPECT_EQ(bm->PlainText(), u"");
  EXPECT_FALSE(bm->IsRange());
  bm->SetPlainText(u"text");
  EXPECT_EQ(p->GetText(), u"xtext");
}

}  // namespace
}  // namespace quarn
