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
  // A new list of nine levels; level 0 is returned.
  TQuarnNumbering* NewList(TQuarnNumberingStyleType AStyle) {
    return doc->Numberings()->AddNewNumbering(AStyle);
  }
  // Level ALevel of AList0's list, set to the style, level text and start value given.
  TQuarnNumbering* Level(TQuarnNumbering* AList0, int32_t ALevel, TQuarnNumberingStyleType AStyle,
                         const UString& AText, int32_t AStart = 0) {
    TQuarnNumbering* num = AList0->NumList()->Items(ALevel);
    num->SetStyle(AStyle);
    num->SetText(AText);
    num->SetStartVal(AStart);
    return num;
  }
  TQuarnLogPara* Item(TQuarnNumbering* ALevel) {
    TQuarnLogPara* p = doc->AppendPara(u"item");
    p->PAPX()->SetNumbering(ALevel);
    return p;
  }
  // A paragraph of a list of its own (one level).
  TQuarnLogPara* ListPara(TQuarnNumberingStyleType AStyle, int32_t ALevel, const UString& ALevelText,
                          int32_t AStart = 0) {
    return Item(Level(NewList(AStyle), ALevel, AStyle, ALevelText, AStart));
  }
};

// Each level's placeholder is written in that level's own style; an outer item starts the inner
// level again.
TEST_F(ListNumbers, SubListsCountFromOneAndTheOuterListGoesOn) {
  TQuarnNumbering* list = NewList(anstDecimal);
  TQuarnNumbering* outer = Level(list, 0, anstDecimal, u"%1.");
  TQuarnNumbering* inner = Level(list, 1, anstUpperRoman, u"%1.%2)");
  TQuarnLogPara* a = Item(outer);
  TQuarnLogPara* b = Item(outer);
  TQuarnLogPara* sub = Item(inner);
  TQuarnLogPara* sub2 = Item(inner);
  TQuarnLogPara* c = Item(outer);
  TQuarnLogPara* sub3 = Item(inner);
  Layout();
  EXPECT_EQ(a->NumbText(), u"1.");
  EXPECT_EQ(b->NumbText(), u"2.");
  EXPECT_EQ(sub->NumbText(), u"2.I)");
  EXPECT_EQ(sub2->NumbText(), u"2.II)");
  EXPECT_EQ(c->NumbText(), u"3.");
  EXPECT_EQ(sub3->NumbText(), u"3.I)");
}

// A counter belongs to its list: another list between two items, or text between them, neither
// restarts it (a document's numbered clauses go on after their explanatory paragraphs), and a
// new list starts from its own start value rather than taking the previous list's count.
TEST_F(ListNumbers, EveryListCountsOnItsOwnAndGoesOnAfterOtherParagraphs) {
  TQuarnNumbering* letters = Level(NewList(anstLowerLetter), 0, anstLowerLetter, u"%1)", 3);
  TQuarnNumbering* digits = Level(NewList(anstDecimal), 0, anstDecimal, u"%1.");
  TQuarnLogPara* c = Item(letters);
  TQuarnLogPara* one = Item(digits);
  TQuarnLogPara* d = Item(letters);
  doc->AppendPara();
  TQuarnLogPara* e = Item(letters);
  doc->AppendPara(u"text");
  TQuarnLogPara* f = Item(letters);
  TQuarnLogPara* two = Item(digits);
  Layout();
  EXPECT_EQ(c->NumbText(), u"c)");
  EXPECT_EQ(one->NumbText(), u"1.");
  EXPECT_EQ(d->NumbText(), u"d)");
  EXPECT_EQ(e->NumbText(), u"e)");
  EXPECT_EQ(f->NumbText(), u"f)");
  EXPECT_EQ(two->NumbText(), u"2.");
}

// A bullet level counts like any level (it starts the levels below it again) but shows its own
// text; a bullet of another list leaves this list alone.
TEST_F(ListNumbers, BulletsShowNoNumberAndLeaveTheNumberedLevelsGoingOn) {
  TQuarnNumbering* list = NewList(anstDecimal);
  TQuarnNumbering* outer = Level(list, 0, anstDecimal, u"%1.");
  TQuarnNumbering* bullet = Level(list, 1, anstBullet, u"-");
  Item(outer);
  Item(outer);
  TQuarnLogPara* dash = Item(bullet);
  TQuarnLogPara* three = Item(outer);
  ListPara(anstBullet, 0, u"-");
  TQuarnLogPara* four = Item(outer);
  Layout();
  EXPECT_EQ(dash->NumbText(), u"");
  EXPECT_EQ(three->NumbText(), u"3.");
  EXPECT_EQ(four->NumbText(), u"4.");
}

// Headings numbered "%1.%2.%3" whose first heading is of the third level: the levels above it
// were never used and show their start values, not 0.
TEST_F(ListNumbers, UnusedOuterLevelsShowTheirStartValues) {
  TQuarnNumbering* list = NewList(anstDecimal);
  Level(list, 0, anstDecimal, u"%1.", 4);
  Level(list, 1, anstLowerLetter, u"%1.%2.");
  TQuarnNumbering* third = Level(list, 2, anstDecimal, u"%1.%2.%3");
  TQuarnLogPara* first = Item(third);
  TQuarnLogPara* second = Item(third);
  Layout();
  EXPECT_EQ(first->NumbText(), u"4.a.1");
  EXPECT_EQ(second->NumbText(), u"4.a.2");
}

// A level may count on through its outer levels (restart "never"), or start again only after
// the outermost level.
TEST_F(ListNumbers, ALevelRestartsOnlyAfterTheLevelsItNames) {
  TQuarnNumbering* list = NewList(anstDecimal);
  TQuarnNumbering* l0 = Level(list, 0, anstUpperLetter, u"%1");
  TQuarnNumbering* l1 = Level(list, 1, anstDecimal, u"%1.%2");
  TQuarnNumbering* l2 = Level(list, 2, anstLowerRoman, u"%3");
  TQuarnNumbering* l3 = Level(list, 3, anstDecimal, u"(%4)");
  l2->SetRestartAfter(0);  // never
  l3->SetRestartAfter(1);  // only after level 1 (the outermost)
  std::vector<std::pair<TQuarnLogPara*, const char16_t*>> items;
  auto add = [&](TQuarnNumbering* ALevel, const char16_t* AExpected) {
    items.emplace_back(Item(ALevel), AExpected);
  };
  add(l0, u"A");
  add(l1, u"A.1");
  add(l2, u"i");
  add(l3, u"(1)");
  add(l1, u"A.2");
  add(l2, u"ii");   // level 1 moved on, but this level never restarts
  add(l3, u"(2)");  // level 2 and 1 moved on; only level 0 restarts it
  add(l0, u"B");
  add(l2, u"iii");
  add(l3, u"(1)");
  Layout();
  for (auto& [para, expected] : items) EXPECT_EQ(para->NumbText(), expected);
}

// Lists go on through table cells in reading order, and a cell laid out more than once does
// not count twice.
TEST_F(ListNumbers, ListsGoOnThroughTables) {
  TQuarnNumbering* level = Level(NewList(anstDecimal), 0, anstDecimal, u"%1.");
  TQuarnLogPara* one = Item(level);
  TQuarnTable* table = doc->AppendTableUI(2, 1);
  TQuarnLogPara* inCell = table->Rows()->Items(0)->Items(1)->Paras()->Last();
  inCell->PAPX()->SetNumbering(level);
  TQuarnLogPara* three = Item(level);
  Layout();
  Layout();
  EXPECT_EQ(one->NumbText(), u"1.");
  EXPECT_EQ(inCell->NumbText(), u"2.");
  EXPECT_EQ(three->NumbText(), u"3.");
}

TEST_F(ListNumbers, CountersPastTheAlphabetAndHugeCountersStayShort) {
  struct Case {
    TQuarnNumberingStyleType style;
    int32_t counter;
    const char16_t* text;
  } cases[] = {
      {anstLowerLetter, 1, u"a"},
      {anstLowerLetter, 26, u"z"},
      {anstLowerLetter, 27, u"aa"},
      {anstUpperLetter, 52, u"zz"},
      {anstLowerLetter, 53, u"aaa"},
      {anstLowerLetter, 6657, u"6657"},
      {anstLowerLetter, INT32_MAX, u"2147483647"},
      {anstLowerRoman, 4, u"IV"},
      {anstUpperRoman, 3999, u"MMMCMXCIX"},
      {anstUpperRoman, 4000, u"4000"},
      {anstLowerLetter, 0, u"0"},
      {anstDecimal, -3, u"-3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuarnListCounterText(c.style, c.counter), c.text) << int(c.style) << " " << c.counter;
  // A list of thousands of items keeps its letters: item 3500 is the 16th letter 135 times, and
  // the longest run the bound allows is 256 letters.
  EXPECT_EQ(QuarnListCounterText(anstLowerLetter, 3500), UString(135, u'p'));
  EXPECT_EQ(QuarnListCounterText(anstLowerLetter, 6656), UString(256, u'z'));
}

TEST_F(ListNumbers, ExtendedFormatsTheEngineWritesItself) {
  struct Case {
    TQuarnNumberingStyleExType style;
    int32_t counter;
    const char16_t* text;  // nullptr: left to decimal
  } cases[] = {
      {anstxOrdinal, 1, u"1st"},
      {anstxOrdinal, 2, u"2nd"},
      {anstxOrdinal, 3, u"3rd"},
      {anstxOrdinal, 4, u"4th"},
      {anstxOrdinal, 11, u"11th"},
      {anstxOrdinal, 12, u"12th"},
      {anstxOrdinal, 113, u"113th"},
      {anstxOrdinal, 121, u"121st"},
      {anstxOrdinal, 0, u"0th"},
      {anstxOrdinal, INT32_MIN, u"-2147483648th"},
      {anstxCardinalText, 1, u"One"},
      {anstxCardinalText, 15, u"Fifteen"},
      {anstxCardinalText, 40, u"Forty"},
      {anstxCardinalText, 123, u"One hundred twenty-three"},
      {anstxCardinalText, 999999, u"Nine hundred ninety-nine thousand nine hundred ninety-nine"},
      {anstxCardinalText, 1000, u"One thousand"},
      {anstxOrdinalText, 1, u"First"},
      {anstxOrdinalText, 12, u"Twelfth"},
      {anstxOrdinalText, 20, u"Twentieth"},
      {anstxOrdinalText, 22, u"Twenty-second"},
      {anstxOrdinalText, 105, u"One hundred fifth"},
      {anstxOrdinalText, 0, nullptr},
      {anstxCardinalText, 1000000, nullptr},
      {anstxDecimalZero, 7, u"07"},
      {anstxDecimalZero, 10, u"10"},
      {anstxDecimalZero, -3, u"-3"},
      {anstxNumberInDash, 4, u"- 4 -"},
      {anstxDecimal, 4, nullptr},
      {anstxHebrew1, 4, nullptr},
      // Counting systems: one zero for any run of skipped places, "ten" opening a number
      // without "one", groups of four digits.
      {anstxChineseCounting, 9, u"\u4E5D"},
      {anstxChineseCounting, 10, u"\u5341"},
      {anstxChineseCounting, 19, u"\u5341\u4E5D"},
      {anstxChineseCounting, 21, u"\u4E8C\u5341\u4E00"},
      {anstxChineseCountingThousand, 101, u"\u4E00\u767E\u96F6\u4E00"},
      {anstxChineseCountingThousand, 110, u"\u4E00\u767E\u4E00\u5341"},
      {anstxChineseCountingThousand, 1001, u"\u4E00\u5343\u96F6\u4E00"},
      {anstxChineseCountingThousand, 2010, u"\u4E8C\u5343\u96F6\u4E00\u5341"},
      {anstxChineseCounting, 10000, u"\u4E00\u4E07"},
      {anstxChineseCounting, 100010, u"\u5341\u4E07\u96F6\u4E00\u5341"},
      {anstxChineseCounting, 100000001, u"\u4E00\u4EBF\u96F6\u4E00"},
      {anstxTaiwaneseCounting, 20000, u"\u4E8C\u842C"},
      {anstxJapaneseCounting, 101, u"\u767E\u4E00"},
      {anstxJapaneseCounting, 1111, u"\u5343\u767E\u5341\u4E00"},
      {anstxJapaneseCounting, 10000, u"\u4E00\u4E07"},
      {anstxChineseCounting, 0, nullptr},
      {anstxIdeographDigital, 105, u"\u4E00\u3007\u4E94"},
      {anstxDecimalFullWidth, 42, u"\uFF14\uFF12"},
      // Enclosed numbers up to 20 (circled ideographs up to 10), then decimal.
      {anstxDecimalEnclosedCircle, 1, u"\u2460"},
      {anstxDecimalEnclosedCircle, 20, u"\u2473"},
      {anstxDecimalEnclosedCircle, 21, nullptr},
      {anstxDecimalEnclosedCircle, 0, nullptr},
      {anstxDecimalEnclosedFullstop, 20, u"\u249B"},
      {anstxDecimalEnclosedParen, 21, nullptr},
      {anstxIdeographEnclosedCircle, 10, u"\u3289"},
  };
  for (const Case& c : cases) {
    UString text;
    EXPECT_EQ(QuarnListCounterTextEx(c.style, c.counter, text), c.text != nullptr)
        << int(c.style) << " " << c.counter;
    if (c.text) {
      EXPECT_EQ(text, c.text) << int(c.style) << " " << c.counter;
    }
  }
}

// Each placeholder takes its own level's format: an ordinal level under a decimal one.
TEST_F(ListNumbers, EachPlaceholderTakesItsLevelsExtendedFormat) {
  TQuarnNumbering* list = NewList(anstDecimal);
  TQuarnNumbering* top = Level(list, 0, anstDecimal, u"%1|");
  TQuarnNumbering* inner = Level(list, 1, anstDecimal, u"%1-%2|");
  inner->SetStyleEx(anstxOrdinal);
  TQuarnLogPara* one = Item(top);
  TQuarnLogPara* first = Item(inner);
  TQuarnLogPara* second = Item(inner);
  Layout();
  EXPECT_EQ(one->NumbText(), u"1|");
  EXPECT_EQ(first->NumbText(), u"1-1st|");
  EXPECT_EQ(second->NumbText(), u"1-2nd|");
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
      // A picture glued to its switch, with literal text between apostrophes and after a backslash.
      {u"DATE \\@\"dddd', 'MMMM\\ d', 'yyyy\"", u"Thursday, December 24, 2026"},
      {u"DATE \\@ \"MMM d 'at' H'h'\"", u"Dec 24 at 8h"},
      {u"DATE \\@ \"h:mm am/pm\"", u"8:30 am"},
      {u"SAVEDATE \\@ \"hh:mm AM/PM\"", u"01:05 PM"},
      {u"SAVEDATE \\@ \"H:mm:ss\"", u"13:05:00"},
      {u"SAVEDATE \\@ \"h\"", u"1"},
      {u"SAVEDATE \\@ \"mm:ss\"", u"05:00"},
      {u"DATE \\@ \"dd.mm.yy\"", u"24.12.26"},  // no time in it: lower-case m is the month
      {u"DATE \\@ \"ddd d MMM yyyy\" \\* Upper", u"THU 24 DEC 2026"},
      {u"DATE \\@\"dddd\"\\*Lower", u"thursday"},
      {u"FILENAME \\* Upper", u"REPORT 7.DOCX"},
      {u"AUTHOR \\* Caps", u"Ann Lee"},
      {u"PAGE", u"88"},
      {u"NUMPAGES", u"88"},
  };
  std::vector<TQuarnCharRunSimpleField*> runs;
  for (const Case& c : cases) runs.push_back(Field(c.instr));
  TQuarnCharRunSimpleField* today = Field(u"DATE");
  TQuarnLogPara* unknown = doc->AppendPara(u"");
  auto* raw =
      unknown->Runs()->AddSimpleField(nullptr, new TQuarnSimpleField(u"WHATEVER x", asftUnknown), true);
  // A field computed elsewhere keeps the result its file gave, not its instruction.
  auto* cached =
      unknown->Runs()->AddSimpleField(nullptr, new TQuarnSimpleField(u"SEQ Figure", asftUnknown), true);
  cached->SetRawText(u"7");
  Layout();
  for (size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(runs[i]->GetText(), cases[i].text) << Utf16ToUtf8(cases[i].instr);
  EXPECT_EQ(today->GetText(), DateToStr(EncodeDate(2026, 12, 24), DefaultFormatSettings()));
  EXPECT_EQ(raw->GetText(), u"WHATEVER x");
  EXPECT_EQ(cached->GetText(), u"7");
}

TEST_F(FieldTexts, AnAuthorFieldKeepsItsSavedNameWhenTheDocumentNamesNoAuthor) {
  TQuarnCharRunSimpleField* author = Field(u"AUTHOR \\* Upper");
  Layout();
  EXPECT_EQ(author->GetText(), u"old");
  doc->DocumentProps()->SetAuthor(u"ann");
  Layout();
  EXPECT_EQ(author->GetText(), u"ANN");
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
