// Building paragraph content: plain and formatted text, file text, tabs and breaks around
// atoms, whole runs, bookmarks, comments, fields, form fields, hyperlinks, pictures, lines and
// text boxes.
#include <gtest/gtest.h>

#include <chrono>

#include "support/cpu_clock.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "runs_fixture.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

TEST(ParaContentTest, PlainAppendsExtendTheLastRunWhilePropertiesAgree) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  p->AppendPlainText(u"ab");
  p->AppendPlainText(u"cd");
  EXPECT_EQ(RunsOf(p), u"abcd");
  p->AppendPlainText(doc.Bold(), u"B");
  EXPECT_EQ(RunsOf(p), u"abcd|B");
  EXPECT_TRUE(p->CRLast()->CHPX()->GetBold());
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaContentTest, FormattingCodesHoldAcrossSegmentsAndParagraphs) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  p->AppendFormattedText(u"\\Bone\\btwo");
  ASSERT_EQ(RunsOf(p), u"one|two");
  EXPECT_TRUE(p->CRFirst()->CHPX()->GetBold());
  EXPECT_FALSE(p->CRLast()->CHPX()->GetBold());
  TQuarnLogPara* q = doc.Paras->AppendPara();
  q->AppendFormattedText(u"plain");
  ASSERT_NE(q->CRLast()->CHPX(), nullptr);
  EXPECT_FALSE(q->CRLast()->CHPX()->GetBold());
  EXPECT_TRUE(q->CRLast()->CHPX()->Assigned(oqciBold));

  TestDoc fresh;
  TQuarnLogPara* r = fresh.Paras->AppendPara();
  r->AppendFormattedText(u"no codes");
  EXPECT_EQ(RunsOf(r), u"no codes");
  EXPECT_EQ(r->CRFirst()->CHPX(), nullptr);
  r->InsertFormattedText(4, u"\\I!");
  EXPECT_EQ(r->GetText(), u"no !codes");
  EXPECT_TRUE(ModelInvariants(fresh.Paras.get()));
}

// A long line full of backslashes (Windows paths) is read in one pass: every backslash starts
// a segment, the codes it does not know vanish with it, and the time grows with the length.
TEST(ParaContentTest, FormattedTextOfALongLineIsReadInOnePass) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  p->AppendFormattedText(u"C:\\Users\\bob\\new\\table.txt");
  EXPECT_EQ(p->GetText(), u"C:sersobewable.txt");  // \U underlines, \b and \n and \t vanish

  UString line;
  const int paths = 25000;
  for (int i = 0; i < paths; ++i) line += u"C:\\Users\\bob\\new\\table.txt ";
  TQuarnLogPara* q = doc.Paras->AppendPara();
  auto start = quarn::test::CpuClock::now();
  q->AppendFormattedText(line);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(q->TextLength(), paths * int32_t(UString(u"C:sersobewable.txt ").size()));
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

// The paragraph is split at the insertion point first: the text that followed the point comes
// after the last inserted line.
TEST(ParaContentTest, FileTextInsertsLinesAsParagraphs) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  p->InsertFileText(1, u"a\tb");
  EXPECT_EQ(RunsOf(p), u"a|<tab>|b");

  TestDoc two;
  TQuarnLogPara* q = two.Para(u"HEADTAIL");
  q->InsertFileText(5, u"one\r\ntwo\rthree\x01");
  ASSERT_EQ(two.Paras->Count(), 3);
  EXPECT_EQ(two.Paras->GetParas(0)->GetText(), u"HEADone");
  EXPECT_EQ(two.Paras->GetParas(1)->GetText(), u"two");
  EXPECT_EQ(two.Paras->GetParas(2)->GetText(), u"threeTAIL");
  EXPECT_TRUE(ModelInvariants(two.Paras.get()));

  TestDoc end;
  TQuarnLogPara* e = end.Para(u"x");
  e->InsertFileText(2, u"\r");
  EXPECT_EQ(end.Paras->Count(), 2);
  EXPECT_TRUE(ModelInvariants(end.Paras.get()));
}

TEST(ParaContentTest, TabsAndBreaksAroundAtoms) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abcd");
  p->InsertTab(3);
  EXPECT_EQ(RunsOf(p), u"ab|<tab>|cd");
  TQuarnLogPara* g = doc.Paras->AppendPara();
  TQuarnCharRunGraphic* gr =
      g->Runs()->AddGraphic(static_cast<TQuarnGraphicObj*>(new TQuarnGraphicRectangle()));
  gr->AddCHPX()->SetItalic(true);
  g->InsertTab(1);
  EXPECT_EQ(RunsOf(g), u"<gr>|<tab>");
  EXPECT_TRUE(g->CRLast()->CHPX()->GetItalic());

  TQuarnLogPara* b = doc.Para(u"text");
  b->AppendBreak(acrbtPageBreak);
  EXPECT_EQ(RunsOf(b), u"text|<br>|");
  EXPECT_TRUE(b->Runs()->Items(1)->IsPageBreak());
  TQuarnLogPara* t = doc.Para(u"x");
  t->AppendTab();
  t->AppendBreak(acrbtLineBreak);
  EXPECT_EQ(RunsOf(t), u"x|<br>|<tab>");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaContentTest, WholeRunsAndTheOneCharacterSpecialCase) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"x");
  TQuarnCharRuns extra(doc.Root.get());
  extra.Add()->SetRawText(u"ab");
  extra.AddTab();
  p->InsertCharRuns(2, &extra);
  EXPECT_EQ(RunsOf(p), u"ab|<tab>|x");
  EXPECT_TRUE(extra.Empty());
  TQuarnLogPara* q = doc.Para(u"one");
  auto* two = new TQuarnCharRun(q->Runs());
  two->SetRawText(u"two");
  q->AppendCharRun(two);
  EXPECT_EQ(RunsOf(q), u"onetwo");
  TQuarnLogPara* c = doc.Paras->AppendPara();
  c->Append(q);
  EXPECT_EQ(c->GetText(), u"onetwo");
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaContentTest, BookmarksAndDuplicateNames) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"abc");
  TQuarnBookmark* bm = p->AppendBookmark(u"Here", u"text");
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(RunsOf(p), u"abc|<m>|text|<m>");
  EXPECT_EQ(bm->PlainText(), u"text");
  EXPECT_EQ(p->AppendBookmark(u"here"), nullptr);
  TStringList errors;
  doc.Errors.GetErrors(errors);
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors[0], u"Duplicate bookmark name \"here\"");
  EXPECT_EQ(p->InsertBookmark(p->EndOfParaPos(), 1, u"Late"), nullptr);
  TQuarnBookmark* range = p->InsertBookmark(2, 3, u"Range");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(RunsOf(p), u"a|<m>|b|<m>|c|<m>|text|<m>");
  EXPECT_EQ(range->PlainText(), u"b");
  TQuarnBookmark* open = p->InsertBookmark(1, u"Open");
  TQuarnLogPara* q = doc.Para(u"next");
  q->EndBookmark(open);
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(open->Selection());
  EXPECT_EQ(sel->LastPara(), q);
  EXPECT_EQ(sel->FirstRun()->GetLast(), sel->LastRun());
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaContentTest, CommentsCoverOneMarker) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"a");
  TStringList lines;
  lines.Add(u"first");
  lines.Add(u"second");
  TQuarnComment* c = p->AppendComment(u"Ann", lines);
  EXPECT_EQ(c->Author(), u"Ann");
  EXPECT_EQ(c->Text().Count(), 2);
  auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(c->Selection());
  EXPECT_EQ(sel->FirstRun(), sel->LastRun());
  EXPECT_EQ(sel->FirstRun()->AsComment(), c);
}

TEST(ParaContentTest, SimpleAndFormFields) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"ab");
  p->Runs()->Add()->SetRawText(u"cd");
  TQuarnCharRunSimpleField* f = p->InsertField(nullptr, 2, u"<<Name>>", u"MERGEFIELD Name");
  // After the whole run found at the position, not inside it.
  EXPECT_EQ(RunsOf(p), u"ab|<<Name>>|cd");
  p->Runs()->Combine2();
  EXPECT_EQ(f->SimpField()->Type_(), asftMergeField);
  EXPECT_EQ(p->AppendField(u"x", u"Name")->SimpField()->Type_(), asftMergeField);
  EXPECT_EQ(p->AppendField(u"1", u"PAGE")->SimpField()->Type_(), asftPage);
  EXPECT_NE(dynamic_cast<TQuarnFormulaField*>(p->AppendField(u"0", u"=1+1")->SimpField()), nullptr);

  TQuarnLogPara* q = doc.Paras->AppendPara();
  TQuarnComplexField* box = q->AppendFormFieldComboBox(u"pick", u"a,b,c", 1);
  EXPECT_EQ(q->GetText(), u"b");
  EXPECT_EQ(box->Type_(), acftFormList);
  EXPECT_EQ(box->PlainText(), u"b");
  TQuarnLogPara* r = doc.Paras->AppendPara();
  r->AppendFormFieldComboBox(u"none", u"a,b,c", -1);
  EXPECT_EQ(r->GetText(), u"    ");
  TQuarnLogPara* s = doc.Paras->AppendPara();
  s->AppendFormFieldCheckBox(u"check", true);
  EXPECT_EQ(s->GetText(), u"    ");
  EXPECT_EQ(RunsOf(s), u"<m>|<m>|    |<m>");
  TQuarnLogPara* t = doc.Para(u"xy");
  TQuarnComplexField* cb = t->InsertFormFieldCheckBox(2, u"c2", false);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(t->GetText(), u"xy");
  EXPECT_EQ(RunsOf(t), u"x|<m>|<m>||<m>|y");
  TQuarnComplexField* txt = t->InsertFormFieldText(1, u"t", 10, u"");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(t->GetText(), u"    xy");
  TQuarnLogPara* empty = doc.Paras->AppendPara();
  EXPECT_EQ(empty->InsertFormFieldText(1, u"none", 5, u"d"), nullptr);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get(), false));
}

TEST(ParaContentTest, HyperlinkTargetsAndUses) {
  TestDoc doc;
  TQuarnCharStyle* hs = doc.Styles->AddChar(u"Hyperlink");
  TQuarnLogPara* p = doc.Paras->AppendPara();
  TQuarnHyperlink* bm = p->AppendHyperlink(u"Chapter1", u"see");
  EXPECT_EQ(bm->Type_(), ahtBookmark);
  EXPECT_EQ(p->CRLast()->CHPX()->GetStyle(), hs);
  TQuarnHyperlink* web = p->AppendHyperlink(u"http://example.com", u"site");
  EXPECT_EQ(web->Type_(), ahtURL);
  EXPECT_EQ(web->RefCount(), 1);
  TQuarnLogPara* q = doc.Para(u"abc");
  EXPECT_EQ(q->InsertHyperlink(u"http://example.com", u"again", 2), web);
  EXPECT_EQ(web->RefCount(), 2);
  EXPECT_EQ(RunsOf(q), u"a|again|bc");
  TQuarnHyperlink* fresh = q->InsertHyperlink(u"Chapter2", u"x", 1);
  EXPECT_EQ(fresh->Type_(), ahtURL);
  TestDoc other;
  TQuarnLogPara* copy = other.Paras->AppendPara();
  copy->Append(q);
  TQuarnHyperlink* mapped = other.Hyperlinks.FindByAddress(u"http://example.com");
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->RefCount(), 1);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaContentTest, HorizontalLinesPicturesAndTextBoxes) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Paras->AppendPara();
  TQuarnCharRunGraphic* line = p->AppendHorizontalLine(agohatCentered, 2);
  EXPECT_TRUE(line->FullWidth());
  auto* hl = dynamic_cast<TQuarnGraphicHorizLine*>(line->Graphic());
  ASSERT_NE(hl, nullptr);
  EXPECT_EQ(hl->Width(), 150);
  EXPECT_EQ(hl->Percent(), 1);
  EXPECT_EQ(hl->Owner(), line);
  TQuarnGraphicShape* box = p->AppendTextBox();
  EXPECT_NE(box->TextBox(), nullptr);
  EXPECT_EQ(doc.TextBoxes, 1);
  EXPECT_EQ(RunsOf(p), u"<gr>|<gr>");
  TQuarnLogPos pos;
  EXPECT_TRUE(doc.Paras->FindGraphic(box, &pos));
  EXPECT_EQ(pos.CharPos(), 2);
  EXPECT_EQ(p->Runs()->SnatchGraphic(box), box);
  delete box;
  EXPECT_EQ(RunsOf(p), u"<gr>");
  TestDoc other;
  TQuarnLogPara* copy = other.Paras->AppendPara();
  copy->Append(p);
  auto* g = static_cast<TQuarnCharRunGraphic*>(copy->CRFirst());
  ASSERT_NE(g->Graphic(), nullptr);
  EXPECT_NE(g->Graphic(), hl);
  EXPECT_EQ(g->Graphic()->Owner(), g);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

TEST(ParaContentTest, TableOfContentsReference) {
  TestDoc doc;
  QuarnResetTOCCounter();
  TQuarnParaStyle* toc = doc.Styles->AddPara(u"TOC1");
  doc.Styles->AddPara(u"Normal");
  TQuarnLogPara* entry = doc.Paras->AddTOCItem(toc, u"Intro");
  EXPECT_EQ(doc.Paras->AddTOCReference(doc.Paras->AppendPara(), toc, u"x"), nullptr);
  TQuarnLogPara* last = doc.Paras->AddTOCReference(entry, toc, u"Intro");
  ASSERT_NE(last, nullptr);
  EXPECT_NE(doc.Bookmarks.Find(u"_Toc00000001"), nullptr);
  doc.Paras->Validate();
  EXPECT_TRUE(ModelInvariants(doc.Paras.get()));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::TestDoc;

TEST(ParaContentTest, FloatingGraphicsAndWatermark) {
  TestDoc doc;
  TQuarnLogPara* p = doc.Para(u"anchor");
  TQuarnGraphicShape* box = p->AddTextBox();
  EXPECT_EQ(doc.TextBoxes, 1);
  EXPECT_EQ(box->Owner(), p);
  auto* mark = new TQuarnGraphicShape(nullptr);
  mark->SetIsWatermark(true);
  p->AddGraphic(mark);
  EXPECT_EQ(doc.Paras->FindWatermark(), mark);
  TQuarnLogPara* copy = doc.Paras->AppendPara();
  copy->Assign(p, true);
  ASSERT_NE(copy->Graphics(), nullptr);
  EXPECT_EQ(copy->Graphics()->Count(), 2);
  EXPECT_EQ(copy->Graphics()->Items(0)->Owner(), copy);
  EXPECT_EQ(doc.TextBoxes, 2);
  p->SnatchGraphic(mark);
  p->SnatchGraphic(box);
  EXPECT_EQ(p->Graphics(), nullptr);
  delete mark;
  delete box;
  // A copied shape does not carry the watermark flag.
  EXPECT_EQ(doc.Paras->FindWatermark(), nullptr);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::RunsOf;
using testing_support::TestDoc;

// A picture of fixed size, without pixels to decode.
class FixedPicture : public TQuarnPicture {
 public:
  using TQuarnPicture::TQuarnPicture;
  int32_t GetHeight() override { return 10; }
  int32_t GetWidth() override { return 20; }
};

TEST(ParaContentTest, InlinePicturesHoldAUseOfTheirPicture) {
  TestDoc doc;
  // Released to a count of 0 the picture is freed, so the runs hold its only uses.
  auto* pic = new FixedPicture(&doc.Pictures);
  TQuarnLogPara* p = doc.Para(u"ab");
  TQuarnGraphicPicture* g = p->InsertPicture(pic, 2);
  EXPECT_EQ(g->Picture(), pic);
  EXPECT_EQ(pic->RefCount(), 1);
  EXPECT_EQ(RunsOf(p), u"a|<gr>|b");
  TQuarnLogPara* q = doc.Paras->AppendPara();
  q->AppendPicture(pic);
  EXPECT_EQ(pic->RefCount(), 2);
  EXPECT_TRUE(ModelInvariants(doc.Paras.get(), false));
  doc.Paras->Delete(q->Index());
  EXPECT_EQ(pic->RefCount(), 1);
}

}  // namespace
}  // namespace quarn
