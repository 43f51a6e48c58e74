// Texts made while a document is laid out: list numbers from the running counters and the
// results of simple fields.
#include <gtest/gtest.h>

#include <climits>

#include "base/date_time.h"
#include "editor/paginate_doc_fixture.h"
#include "model/fields/fields.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"

namespace quarn {
namespace {

using testing_support::PaginatedDoc;

struct ListNumbers : PaginatedDoc {
  TQuarnLogPara* ListPara(TQuarnNumberingStyleType AStyle, int32_t ALevel, const UString& ALevelText,
                          int32_t AStart = 0) {
    TQuarnLogPara* p = doc->AppendPara(u"item");
    TQuarnNumbering* num = doc->Numberings()->AddNewNumbering(AStyle);
    num->SetLevel(ALevel);
    num->SetText(ALevelText);
    num->SetStartVal(AStart);
    p->PAPX()->SetNumbering(num);
    return p;
  }
};

TEST_F(ListNumbers, SubListsCountFromOneAndTheOuterListGoesOn) {
  TQuarnLogPara* a = ListPara(anstDecimal, 0, u"%1.");
  TQuarnLogPara* b = ListPara(anstDecimal, 0, u"%1.");
  TQuarnLogPara* sub = ListPara(anstDecimal, 1, u"%1.%2.");
  TQuarnLogPara* subRoman = ListPara(anstUpperRoman, 1, u"%1.%2)");
  TQuarnLogPara* c = ListPara(anstDecimal, 0, u"%1.");
  Layout();
  EXPECT_EQ(a->NumbText(), u"1.");
  EXPECT_EQ(b->NumbText(), u"2.");
  EXPECT_EQ(sub->NumbText(), u"2.1.");
  EXPECT_EQ(subRoman->NumbText(), u"II.II)");
  EXPECT_EQ(c->NumbText(), u"3.");
}

TEST_F(ListNumbers, RestartsOnStyleChangeAndAfterTextButNotAfterAnEmptyParagraph) {
  ListPara(anstDecimal, 0, u"%1.");
  TQuarnLogPara* letter = ListPara(anstLowerLetter, 0, u"%1)", 3);  // restarts at its start value
  TQuarnLogPara* next = ListPara(anstLowerLetter, 0, u"%1)", 3);
  doc->AppendPara();  // empty: the list goes on
  TQuarnLogPara* goesOn = ListPara(anstLowerLetter, 0, u"%1)", 3);
  doc->AppendPara(u"text");  // content: the list starts again from its start value
  TQuarnLogPara* again = ListPara(anstLowerLetter, 0, u"%1)", 3);
  Layout();
  EXPECT_EQ(letter->NumbText(), u"c)");
  EXPECT_EQ(next->NumbText(), u"d)");
  EXPECT_EQ(goesOn->NumbText(), u"e)");
  EXPECT_EQ(again->NumbText(), u"c)");
}

TEST_F(ListNumbers, NestedBulletsDoNotEndTheOuterListButAnOuterBulletDoes) {
  ListPara(anstDecimal, 0, u"%1.");
  ListPara(anstDecimal, 0, u"%1.");
  ListPara(anstBullet, 1, u"-");
  TQuarnLogPara* three = ListPara(anstDecimal, 0, u"%1.");
  ListPara(anstBullet, 0, u"-");
  TQuarnLogPara* again = ListPara(anstDecimal, 0, u"%1.");
  Layout();
  EXPECT_EQ(three->NumbText(), u"3.");
  EXPECT_EQ(again->NumbText(), u"1.");
}

TEST_F(ListNumbers, CountersPastTheAlphabetAndHugeCountersStayShort) {
  struct Case {
    TQuarnNumberingStyleType style;
    int32_t counter;
    const char16_t* text;
  } cases[] = {
      {anstLowerLetter, 1, u"a"},      {anstLowerLetter, 26, u"z"},
      {anstLowerLetter, 27, u"aa"},    {anstUpperLetter, 52, u"zz"},
      {anstLowerLetter, 53, u"aaa"},   {anstLowerLetter, 208, u"zzzzzzzz"},
      {anstLowerLetter, 209, u"209"},  {anstLowerLetter, INT32_MAX, u"2147483647"},
      {anstLowerRoman, 4, u"IV"},      {anstUpperRoman, 3999, u"MMMCMXCIX"},
      {anstUpperRoman, 4000, u"4000"}, {anstLowerLetter, 0, u"0"},
      {anstDecimal, -3, u"-3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuarnListCounterText(c.style, c.counter), c.text) << int(c.style) << " " << c.counter;
}

TEST_F(ListNumbers, AStartValueAtTheTopOfTheRangeNeitherWrapsNorGrows) {
  TQuarnLogPara* first = ListPara(anstLowerLetter, 0, u"%1", INT32_MAX);
  TQuarnLogPara* second = ListPara(anstLowerLetter, 0, u"%1", INT32_MAX);
  Layout();
  EXPECT_EQ(first->NumbText(), u"2147483647");
  EXPECT_EQ(second->NumbText(), u"2147483647");
}

TEST_F(ListNumbers, TheHostWritesExtendedStylesWhenItHasAHandler) {
  TQuarnLogPara* p = ListPara(anstDecimal, 0, u"%1.");
  p->PAPX()->GetNumbering()->SetStyleEx(anstxOrdinalText);
  void* sender = nullptr;
  doc->SetOnNumbering([&](void* ASender, TQuarnNumberingStyleExType AStyle, int32_t ALevel, UString& AText) {
    sender = ASender;
    AText = AStyle == anstxOrdinalText && ALevel == 1 ? u"First" : u"?";
  });
  Layout();
  EXPECT_EQ(p->NumbText(), u"First");
  EXPECT_EQ(sender, &pag);
}

struct FieldTexts : PaginatedDoc {
  TQuarnCharRunSimpleField* Field(const UString& AInstr, TQuarnLogPara* APara = nullptr) {
    if (!APara) APara = doc->AppendPara(u"");
    return APara->AppendField(u"old", AInstr);
  }
  void TearDown() override { SetClock(nullptr); }
};

TEST_F(FieldTexts, DocumentFieldsTakeTheirCurrentValues) {
  TQuarnDocumentProperties* props = doc->DocumentProps();
  props->SetAuthor(u"ann LEE");
  props->SetFilename(u"/home/ann/letters/Report 7.docx");
  props->SetLastModified(EncodeDateTime(2024, 2, 29, 13, 5, 0, 0));
  SetClock([] { return EncodeDateTime(2026, 12, 24, 8, 30, 0, 0); });
  struct Case {
    const char16_t* instr;
    const char16_t* text;
  } cases[] = {
      {u"AUTHOR", u"ann LEE"},
      {u"AUTHOR \\* Upper", u"ANN LEE"},
      {u"AUTHOR \\* Lower", u"ann lee"},
      {u"AUTHOR \\* FirstCap", u"Ann Lee"},
      {u"FILENAME", u"Report 7.docx"},
      {u"DATE \\@ \"yyyy-MM-dd HH:mm\"", u"2026-12-24 08:30"},
      {u"SAVEDATE \\@ \"d MMMM yyyy\"", u"29 February 2024"},
      {u"PAGE", u"88"},
      {u"NUMPAGES", u"88"},
  };
  std::vector<TQuarnCharRunSimpleField*> runs;
  for (const Case& c : cases) runs.push_back(Field(c.instr));
  TQuarnCharRunSimpleField* today = Field(u"DATE");
  TQuarnLogPara* unknown = doc->AppendPara(u"");
  auto* raw =
      unknown->Runs()->AddSimpleField(nullptr, new TQuarnSimpleField(u"WHATEVER x", asftUnknown), true);
  Layout();
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(runs[i]->GetText(), cases[i].text) << Utf16ToUtf8(cases[i].instr);
  EXPECT_EQ(today->GetText(), DateToStr(EncodeDate(2026, 12, 24), DefaultFormatSettings()));
  EXPECT_EQ(raw->GetText(), u"WHATEVER x");
}

TEST_F(FieldTexts, LegalNumbersFollowTheOutlineLevels) {
  struct Step {
    int32_t level;
    const char16_t* text;
  } steps[] = {{0, u"1."},
               {1, u"1.1."},
               {1, u"1.2."},
               {0, u"2."},
               {2, u"2.0.1."},
               {1, u"2.1."},
               {40, u"2.1.0.0.0.0.0.0.0.0.0.0.0.0.0.1."}};
  std::vector<TQuarnCharRunSimpleField*> runs;
  for (const Step& s : steps) {
    TQuarnLogPara* p = doc->AppendPara(u"");
    p->PAPX()->SetOutlineLevel(s.level);
    runs.push_back(Field(u"AUTONUMLGL", p));
  }
  Layout();
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i]->GetText(), steps[i].text) << i;
  // Every pagination counts from the start again.
  Layout();
  EXPECT_EQ(runs[0]->GetText(), u"1.");
}

TEST_F(FieldTexts, ReferencesCopyTheirBookmarkAndStayBounded) {
  doc->AppendBookmark(u"Target", u"the target text");
  TQuarnCharRunSimpleField* ref = Field(u"REF Target");
  TQuarnCharRunSimpleField* missing = Field(u"REF Nowhere");
  Layout();
  EXPECT_EQ(ref->GetText(), u"the target text");
  EXPECT_EQ(missing->GetText(), u"old");

  // A reference inside the bookmark it shows would double its text with every pagination.
  Reset();
  TQuarnLogPara* p = doc->AppendPara(u"");
  TQuarnBookmark* mark = p->InsertBookmark(1, u"Self", u"seed");
  ASSERT_NE(mark, nullptr);
  TQuarnCharRunSimpleField* self = p->InsertField(nullptr, 2, u"x", u"REF Self");
  for (int i = 0; i < 20; ++i) Layout();
  EXPECT_LE(self->GetText().size(), TQuarnPaginatorImpl::MaxRefLength);
}

}  // namespace
}  // namespace quarn
