// The Word 97-2003 reader on files from the test builder: pieces, runs and paragraphs, control
// characters, the character and paragraph modifiers, refused files and every checked size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/streams.h"
#include "editor/log_editor.h"
#include "formats/doc/doc_reader.h"
#include "formats/doc/doc_types.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "support/alloc_budget.h"
#include "support/doc_builder.h"
#include "support/docx_package.h"
#include "support/model_invariants.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using testing_support::ModelInvariants;
using testing_support::Sprm;
using testing_support::Sprm16;
using testing_support::TDocLayout;
using testing_support::TTestDocBuilder;

// Members are built in the order they are declared, and each takes a pointer to the one before:
// the document needs the error manager, the reader needs the document. Keep that order. Each test
// gets a new set, but loads within one test share it, so the loops that compare whole texts also
// rely on a load replacing what the previous one left.
struct DocTest : ::testing::Test {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Doc{aldtMain, &Errors, nullptr};
  TQuarnReadDOC Reader{&Doc};

  void Load(const TTestDocBuilder& ABuilder) { Reader.LoadFromBytes(ABuilder.Build(), u"test.doc"); }
  // With QUARN_DOC_SEEDS set, also writes the file there as ANAME.doc: the committed seeds of the
  // reader's fuzz target (tests/data/doc/seeds) are made this way.
  static void Seed(const std::string& AName, const TTestDocBuilder& ABuilder) {
    // Without the variable nothing is written, so an ordinary run leaves no files behind.
    const char* dir = std::getenv("QUARN_DOC_SEEDS");
    if (!dir) return;
    std::string name = AName;
    // Characters other than letters and digits become dashes, so a case name can serve as a file
    // name: "capital names 1table" gives capital-names-1table.doc. The cast keeps a negative char
    // away from isalnum, which is undefined for it.
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    WriteFileBytes(std::string(dir) + "/" + name + ".doc", ABuilder.Build());
  }
  // Turns the outcome of a load into a string, either the exception's text or "loaded", so that a
  // table of cases can hold successes and refusals in one column. An exception not derived from
  // std::exception still escapes and fails the test.
  std::string LoadError(const TTestDocBuilder& ABuilder) {
    try {
      Load(ABuilder);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "loaded";
  }
  // Paragraphs are given without their closing mark, but a line or page break inside one shows up
  // as "\r\n".
  std::vector<UString> Texts() {
    std::vector<UString> v;
    for (int32_t i = 0; i < Doc.Paras()->Count(); ++i) v.push_back(Para(i)->GetFileText());
    return v;
  }
  // The index is passed on unchecked; callers compare the texts or the count first, or know how
  // many paragraphs they built.
  TQuarnLogPara* Para(int32_t AIndex) { return Doc.Paras()->Items(AIndex)->AsPara(); }
  // The run holding the text, searched through the first paragraph.
  TQuarnCharRun* RunWith(const UString& AText, int32_t APara = 0) {
    // Only a run whose whole text equals AText matches, so a lookup also tests where the runs were
    // split: "tw" is not found if the reader joined it to "o". Most callers use the result without
    // a null check, and a wrong split then crashes the test.
    TQuarnLogPara* p = Para(APara);
    for (int32_t i = 0; i < p->Count(); ++i)
      if (p->GetItems(i)->GetText() == AText) return p->GetItems(i);
    return nullptr;
  }
};

TTestDocBuilder OnePiece(std::u16string AText, bool ACompressed = true) {
  TTestDocBuilder b;
  b.Pieces.push_back({std::move(AText), ACompressed});
  return b;
}

TEST_F(DocTest, PiecesBecomeParagraphsWhateverTheirEncodingOrRuns) {
  struct Case {
    const char* Name;
    TTestDocBuilder Builder;
    std::vector<UString> Expected;
  };
  TTestDocBuilder mixed;
  // The pieces hold 3, 9 and 9 characters. "Hello" starts in a one-byte piece and ends in a
  // two-byte one, so its paragraph crosses a change of encoding, and the run's end at 100 lies
  // past the 21 characters there are.
  mixed.Pieces = {{u"Hel", true}, {u"lo\r\u03A9mega\r", false}, {u"caf\u00E9 \u201Cq\u201D\r", true}};
  // One run over all three pieces and four paragraphs: it is split, nothing is swallowed.
  mixed.Runs = {{0, 100, {}}};
  // Both the piece boundary and the run boundary fall at character 6, inside "two", so the second
  // paragraph must come out as two runs, "tw" plain and "o" bold, while the bold run goes on over
  // the mark into "three".
  TTestDocBuilder split;
  split.Pieces = {{u"one\rtw", true}, {u"o\rthree\r", true}};
  split.Runs = {{0, 6, {}}, {6, 14, Sprm(0x0835, {1})}};
  Case cases[] = {
      {"compressed", OnePiece(u"Hello\rWorld\r"), {u"Hello", u"World"}},
      {"uncompressed", OnePiece(u"Hello\r\u0416\u4E2D\r", false), {u"Hello", u"\u0416\u4E2D"}},
      {"mixed pieces, one run", mixed, {u"Hello", u"\u03A9mega", u"caf\u00E9 \u201Cq\u201D"}},
      {"paragraph across pieces", split, {u"one", u"two", u"three"}},
      {"no final mark", OnePiece(u"a\rtail"), {u"a", u"tail"}},
      {"empty paragraphs", OnePiece(u"\r\rx\r"), {u"", u"", u"x"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(c.Builder);
    EXPECT_EQ(Texts(), c.Expected);
    EXPECT_TRUE(ModelInvariants(Doc.Paras()));
  }
  // A compressed piece takes a byte per character, an uncompressed one two.
  Load(mixed);
  // Three pieces give four entries. The differences below equal the pieces' byte lengths because
  // the builder lays them end to end: 3 characters at one byte, then 9 at two bytes, which makes
  // 18.
  ASSERT_EQ(Reader.TextChunks().size(), 4u);
  EXPECT_EQ(Reader.TextChunks()[1].Offs - Reader.TextChunks()[0].Offs, 3u);
  EXPECT_EQ(Reader.TextChunks()[2].Offs - Reader.TextChunks()[1].Offs, 2u * 9);
  // A run that starts in one piece and ends in the next keeps its properties in both paragraphs.
  Load(split);
  // A run without modifiers has no property object at all, hence the comparison with null.
  EXPECT_EQ(RunWith(u"tw", 1)->CHPX(), nullptr);
  EXPECT_TRUE(RunWith(u"o", 1)->CHPX()->GetBold());
  EXPECT_TRUE(RunWith(u"three", 2)->CHPX()->GetBold());
}

TEST_F(DocTest, ControlCharactersBecomeRunsOrAreDropped) {
  // \x13, \x14 and \x15 begin, divide and end a field. What stands before \x14 is dropped and the
  // result after it stays; PAGE has no \x14 and leaves nothing. The inner field's " 1" belongs to
  // the outer field's instruction, so only "yes" survives. The literal is cut after \x07 because a
  // hex escape takes every hex digit that follows, and would swallow the "c" of "c2" and the "a"
  // of "after".
  TTestDocBuilder b = OnePiece(
      u"a\tb\vc\fd\r"
      u"see \x13 HYPERLINK \"x\" \x14result\x15 and \x13PAGE\x15.\r"
      u"\x13 IF \x13 PAGE \x14 1\x15 = 1 \x14yes\x15!\r"
      u"pic\x01 note\x02 x\x1Ey\x1Fz\r"
      u"c1\x07"
      u"c2\x07\x07"
      u"after\r");
  // Index 6 counts paragraphs from 0, with \x07 ending one just as \r does: c1 is 4, c2 is 5, and
  // 6 is the empty one closed by the second \x07. It has no entry in the expected texts.
  b.ParaGrpprl[6] = Sprm(0x2417, {1});  // the row's end mark
  Load(b);
  // The line and page breaks are break runs, which end lines of the file text.
  EXPECT_EQ(Texts(), (std::vector<UString>{u"a\tb\r\nc\r\nd", u"see result and .", u"yes!",
                                           u"pic note x\u2011y\u00ADz", u"c1", u"c2", u"after"}));
  TQuarnLogPara* p = Para(0);
  // The seven runs are "a", tab, "b", line break, "c", page break and "d". This must stop the test
  // when it fails, as the lines below index up to 5.
  ASSERT_EQ(p->Count(), 7);
  EXPECT_EQ(p->GetItems(1)->Type_(), acrtTab);
  EXPECT_TRUE(p->GetItems(3)->IsLineBreak());
  EXPECT_TRUE(p->GetItems(5)->IsPageBreak());
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

TEST_F(DocTest, CharacterModifiersSetRunProperties) {
  // Each modifier list is applied to the second run of a two-run paragraph. For on/off modifiers,
  // operand 0x80 means the value of the style and 0x81 its opposite; the style here is not bold,
  // so 0x80 clears an earlier 1 and 0x81 sets bold. Within one list the later modifier wins.
  struct Case {
    const char* Name;
    std::string Grpprl;
    // Gets null when the modifier set nothing, which is what the cases with an unknown underline
    // or an index past its table expect. Sizes are in half points, so 25 is 12.5, and the COLORREF
    // bytes come red first, so 0x12, 0x34, 0x56 read as 0x123456.
    std::function<void(const TQuarnCHPX*)> Check;
  } cases[] = {
      {"bold on", Sprm(0x0835, {1}), [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetBold()); }},
      {"bold off", Sprm(0x0835, {1}) + Sprm(0x0835, {0}),
       [](const TQuarnCHPX* c) { EXPECT_FALSE(c->GetBold()); }},
      {"bold as style", Sprm(0x0835, {1}) + Sprm(0x0835, {0x80}),
       [](const TQuarnCHPX* c) { EXPECT_FALSE(c->GetBold()); }},
      {"bold against style", Sprm(0x0835, {0x81}), [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetBold()); }},
      {"double underline", Sprm(0x2A3E, {3}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetUnderline(), oqcuDouble); }},
      {"dash-long heavy", Sprm(0x2A3E, {55}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetUnderline(), oqcuDashLongHeavy); }},
      {"unknown underline", Sprm(0x2A3E, {5}), [](const TQuarnCHPX* c) { EXPECT_EQ(c, nullptr); }},
      {"dark red", Sprm(0x2A42, {13}), [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetColor(), 0x800000u); }},
      {"colour index past the table", Sprm(0x2A42, {17}), [](const TQuarnCHPX* c) { EXPECT_EQ(c, nullptr); }},
      {"size", Sprm16(0x4A43, 25), [](const TQuarnCHPX* c) { EXPECT_DOUBLE_EQ(c->GetSize(), 12.5); }},
      {"font", Sprm16(0x4A4F, 1),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetFontName(), u"Liberation Serif"); }},
      {"font past the table", Sprm16(0x4A4F, 9), [](const TQuarnCHPX* c) { EXPECT_EQ(c, nullptr); }},
      {"picture without a data stream", Sprm(0x6A03, {0, 1, 0, 0}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c, nullptr); }},
      {"italic", Sprm(0x0836, {1}), [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetItalic()); }},
      {"italic against style", Sprm(0x0836, {0x81}),
       [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetItalic()); }},
      {"strike and small caps", Sprm(0x0837, {1}) + Sprm(0x083A, {1}),
       [](const TQuarnCHPX* c) {
         EXPECT_TRUE(c->GetStrikeThrough());
         EXPECT_TRUE(c->GetSmallCaps());
       }},
      {"caps", Sprm(0x083B, {1}), [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetAllCaps()); }},
      {"hidden", Sprm(0x083C, {1}), [](const TQuarnCHPX* c) { EXPECT_TRUE(c->GetHidden()); }},
      {"superscript", Sprm(0x2A48, {1}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetSubSuperscript(), oqcssSuperscript); }},
      {"subscript", Sprm(0x2A48, {2}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetSubSuperscript(), oqcssSubscript); }},
      {"COLORREF", Sprm(0x6870, {0x12, 0x34, 0x56, 0}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetColor(), 0x123456u); }},
      {"highlight", Sprm(0x2A0C, {7}),
       [](const TQuarnCHPX* c) { EXPECT_EQ(c->GetHighlightColor(), ahcYellow); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new builder for each case keeps runs and modifiers of the previous one out of the file.
    TTestDocBuilder b = OnePiece(u"plain styled\r");
    // Font modifiers name a font by its place in this list, counted from 0: 1 is Liberation Serif,
    // and 9 has no entry.
    b.Fonts = {{u"Liberation Sans", {}}, {u"Liberation Serif", u"Times New Roman"}};
    // "plain " takes characters 0 to 5, and "styled" with its paragraph mark 6 to 12; the ends are
    // exclusive.
    b.Runs = {{0, 6, {}}, {6, 13, c.Grpprl}};
    Load(b);
    // The second run by its place: a capitalised run gives its text in capitals.
    ASSERT_EQ(Para(0)->Count(), 2);
    EXPECT_EQ(RunWith(u"plain ")->CHPX(), nullptr);
    TQuarnCHPX* chpx = Para(0)->GetItems(1)->CHPX();
    // A missing property object and an empty one both mean that nothing was set, so they are
    // folded into null before the check.
    c.Check(chpx && chpx->Count() > 0 ? chpx : nullptr);
  }
  // Every case loaded the same two fonts into one reader, so a size of two also shows that the
  // font list starts afresh with each load.
  ASSERT_EQ(Reader.Fonts().size(), 2u);
  EXPECT_EQ(Reader.Fonts()[1].FxszAlt, u"Times New Roman");
}

TEST_F(DocTest, ParagraphModifiersSetParagraphProperties) {
  // After the size byte 8 come four colour bytes (red, green, blue, and 0xFF for automatic), then
  // width, type and spacing. Widths count eighths of a point, so 12 is 1.5, but an art border such
  // as type 64 counts whole points, so its 20 stays 20. Spacing uses the low five bits: 0x25 gives
  // 5.
  std::string brc = Sprm(0xC64E, {8, 0x11, 0x22, 0x33, 0x00, 12, 3, 0x04, 0}) +  // top: double, 1.5 pt
                    Sprm(0xC64F, {8, 0, 0, 0, 0xFF, 1, 1, 0, 0}) +               // left: single, auto
                    Sprm(0xC650, {8, 0, 0, 0, 0, 20, 64, 0x25, 0}) +             // bottom: art border
                    Sprm(0xC651, {8, 0, 0, 0, 0, 4, 6, 0, 0});                   // right: dotted
  TTestDocBuilder b = OnePiece(u"one\rtwo\rthree\rfour\rfive\r");
  // Distances are twips, 20 to the point. Indents are signed, so 0xFE98 is -360 twips or -18
  // points.
  b.ParaGrpprl[0] = Sprm(0x2403, {1}) + Sprm16(0x840F, 0xFE98) + Sprm16(0x840E, 720) + Sprm16(0xA413, 240) +
                    Sprm16(0xA414, 0xFFFF);
  // Tab stops at 0.5 inch (right, dots), 1 inch (a bar, left out) and 1.5 inches (decimal); the
  // second paragraph takes the first away again.
  std::string tabs = Sprm(0xC60D, {11, 0, 3, 0xD0, 0x02, 0xA0, 0x05, 0x70, 0x08, 2 | 1 << 3, 4, 3});
  // The older shading modifier keeps its background as a colour index from bit 5 up, so 6 << 5
  // picks index 6, red. The second tab change removes one stop, at 720 twips, and adds none.
  b.ParaGrpprl[1] =
      Sprm(0x2403, {4}) + Sprm16(0x442D, 6 << 5) + brc + tabs + Sprm(0xC60D, {4, 1, 0xD0, 0x02, 0});
  // Shading with an explicit background, then the automatic one; a custom tab change that gives
  // its size as 255 (counted from its tabs) must not swallow the alignment after it.
  b.ParaGrpprl[2] = Sprm(0xC64D, {10, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0, 0, 0}) +
                    Sprm(0xC615, {255, 1, 0x10, 0x00, 0x20, 0x00, 2, 0xD0, 0x02, 0xA0, 0x05, 1, 2}) +
                    Sprm(0x2403, {2}) + tabs;
  // Alignment 9 is not a known value, and the paragraph is expected to stay left aligned. Modifier
  // 0x2470 is one the reader does not handle; it has to step over it and report it.
  b.ParaGrpprl[3] = Sprm(0xC64D, {10, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0}) + Sprm(0x2403, {9}) +
                    Sprm(0x2407, {1}) + Sprm(0x6412, {0, 0, 0, 0}) + Sprm(0x2470, {1});
  // The later editions of the indents, as current writers store them; a hanging first line; a
  // line spacing of 1.5 lines.
  b.ParaGrpprl[4] = Sprm16(0x845E, 1440) + Sprm16(0x845D, 0xFFB0) + Sprm16(0x8460, 0xFD30) +
                    Sprm(0x6412, {0x68, 0x01, 1, 0}) + Sprm(0x2406, {1});
  // These are appended to the first paragraph's list. The bytes 0x10, 0xFF are the signed height
  // -240.
  b.ParaGrpprl[0] += Sprm16(0x8411, 360) + Sprm(0x6412, {0x10, 0xFF, 0, 0});
  Load(b);
  // 1440 twips make 72 points, and 0xFFB0 is -80 twips or -4 points. The first-line indent 0xFD30
  // is -720 twips: a negative one is reported as a hanging indent of 36, with the first-line
  // indent itself left at 0. The spacing 0x0168 is 360 in units of 240 to the line, hence 1.5.
  EXPECT_DOUBLE_EQ(Para(4)->PAPX()->GetIndentLeft(), 72.0);
  EXPECT_DOUBLE_EQ(Para(4)->PAPX()->GetIndentRight(), -4.0);
  EXPECT_DOUBLE_EQ(Para(4)->PAPX()->GetIndentHanging(), 36.0);
  EXPECT_DOUBLE_EQ(Para(4)->PAPX()->GetIndentFirstLine(), 0.0);
  EXPECT_EQ(Para(4)->PAPX()->GetLineSpacingType(), aplstMultiple);
  EXPECT_DOUBLE_EQ(Para(4)->PAPX()->GetLineSpacing(), 1.5);
  EXPECT_TRUE(Para(4)->PAPX()->GetKeepNext());
  EXPECT_TRUE(Para(3)->PAPX()->GetPageBreakBefore());
  TQuarnPAPX* p0 = Para(0)->PAPX();
  ASSERT_NE(p0, nullptr);
  EXPECT_EQ(p0->GetAlignment(), oqptaCenter);
  EXPECT_DOUBLE_EQ(p0->GetIndentLeft(), -18.0);
  EXPECT_DOUBLE_EQ(p0->GetIndentRight(), 36.0);
  EXPECT_DOUBLE_EQ(p0->GetSpaceBefore(), 12.0);
  // Space after is read as unsigned, unlike the indents: 0xFFFF is 65535 twips here, not -1.
  EXPECT_DOUBLE_EQ(p0->GetSpaceAfter(), 65535 / 20.0);
  EXPECT_DOUBLE_EQ(p0->GetIndentFirstLine(), 18.0);
  // A negative height is exact: 240 twips (12 points) in lines of 12 points.
  EXPECT_EQ(p0->GetLineSpacingType(), aplstExactly);
  EXPECT_DOUBLE_EQ(p0->GetLineSpacing(), 1.0);
  TQuarnPAPX* p1 = Para(1)->PAPX();
  EXPECT_EQ(p1->GetAlignment(), oqptaJustify);
  EXPECT_EQ(p1->GetColor(), 0xFF0000u);
  // Expected values for the four sides of the border list above. The left border is stored as one
  // eighth of a point but comes out at 0.25, the smallest width given. Colour 0xFF000000 stands
  // for automatic, while 0 is plain black.
  struct Side {
    TQuarnDocPropBorder* Border;
    double Width;
    uint32_t Color;
    TST_Border Style;
    double Space;
  } sides[] = {{p1->GetBorderTop(), 1.5, 0x112233, stbDouble, 4},
               {p1->GetBorderLeft(), 0.25, 0xFF000000, stbSingle, 0},
               {p1->GetBorderBottom(), 20, 0, stbSingle, 5},
               {p1->GetBorderRight(), 0.5, 0, stbDotted, 0}};
  for (const Side& s : sides) {
    ASSERT_NE(s.Border, nullptr);
    EXPECT_DOUBLE_EQ(s.Border->Width(), s.Width);
    EXPECT_EQ(s.Border->Color(), s.Color);
    EXPECT_EQ(s.Border->Style(), s.Style);
    EXPECT_DOUBLE_EQ(s.Border->Space(), s.Space);
  }
  // A paragraph without tab stops gives an empty list, so a missing object shows up as a plain
  // mismatch instead of a crash.
  auto tabList = [&](int32_t APara) {
    std::vector<std::tuple<double, TQuarnTabStopAlignment, TQuarnTabStopLeader>> v;
    if (TQuarnTabStops* t = Para(APara)->PAPX()->GetTabStops())
      for (int32_t i = 0; i < t->Count(); ++i)
        v.emplace_back(t->GetItems(i)->Position(), t->GetItems(i)->Alignment(), t->GetItems(i)->Leader());
    return v;
  };
  using Tab = std::tuple<double, TQuarnTabStopAlignment, TQuarnTabStopLeader>;
  // Three stops were stored, but the bar at 72 points has no entry. The positions of the custom
  // tab change in the same paragraph must not appear either.
  EXPECT_EQ(tabList(2), (std::vector<Tab>{{36, atsaRight, atslDot}, {108, atsaDecimal, atslNone}}));
  // This paragraph first adds the same stops and then removes the one at 36, so the changes have
  // to be applied in the order they are stored.
  EXPECT_EQ(tabList(1), (std::vector<Tab>{{108, atsaDecimal, atslNone}}));
  EXPECT_EQ(Para(2)->PAPX()->GetColor(), 0x123456u);
  EXPECT_EQ(Para(2)->PAPX()->GetAlignment(), oqptaRight);
  EXPECT_EQ(Para(3)->PAPX()->GetColor(), 0xFF000000u);
  EXPECT_EQ(Para(3)->PAPX()->GetAlignment(), oqptaLeft);
  // Modifiers not handled are listed once each, by name or by code.
  std::vector<UString> unknown;
  for (int32_t i = 0; i < Reader.UnknownSprms().Count(); ++i) unknown.push_back(Reader.UnknownSprms()[i]);
  // The first name is the tab change whose size byte is 255. Its length follows from its counts: 1
  // + 4 bytes for one removed stop, then 1 + 3 × 2 for two added ones, 12 in all. A wrong length
  // would misread the modifiers behind it.
  EXPECT_EQ(unknown, (std::vector<UString>{u"sprmPChgTabs", u"2470"}));
}

// A paragraph record counted in words whose modifiers (with the style index) take an odd number
// of bytes carries a padding byte after them: the file is valid and its paragraphs keep their
// properties. A modifier that runs past its record is still refused.
TEST_F(DocTest, ParagraphRecordsPaddedToWholeWordsLoad) {
  TTestDocBuilder b = OnePiece(u"one\rtwo\r");
  b.PadOddParaRecords = true;
  // Three bytes of modifier and two of style index make 5, an odd number, so a padding byte
  // follows. The second paragraph has 3 + 4 + 2 = 9 and is padded as well.
  b.ParaGrpprl[0] = Sprm(0x2403, {1});
  b.ParaGrpprl[1] = Sprm(0x2403, {2}) + Sprm16(0x840F, 720);
  Load(b);
  EXPECT_EQ(Para(0)->PAPX()->GetAlignment(), oqptaCenter);
  EXPECT_EQ(Para(1)->PAPX()->GetAlignment(), oqptaRight);
  EXPECT_DOUBLE_EQ(Para(1)->PAPX()->GetIndentLeft(), 36.0);

  TTestDocBuilder bad = OnePiece(u"one\r");
  bad.PadOddParaRecords = true;
  // The two bytes left are a whole modifier code, not padding, so the operand it calls for is
  // missing and the load fails.
  bad.ParaGrpprl[0] = Sprm(0x2403, {1}).substr(0, 2);  // a code without its operand, then padding
  EXPECT_EQ(LoadError(bad), "Invalid DOC file: a formatting property list runs past its end");
}

TEST(DocBorders, WordBorderTypesMapToModelStyles) {
  // Types without a counterpart in the model, such as 5 and 40, fall back to a single line, and so
  // do the art borders, tried here with 64 and 227. 0 and 255 stay distinct as none and nil.
  struct Case {
    uint8_t Type;
    TST_Border Style;
  } cases[] = {{0, stbNone},   {1, stbSingle},  {2, stbThick},   {3, stbDouble},   {5, stbSingle},
               {6, stbDotted}, {7, stbDashed},  {10, stbTriple}, {20, stbWave},    {22, stbDashSmallGap},
               {27, stbInset}, {40, stbSingle}, {64, stbSingle}, {227, stbSingle}, {255, stbNil}};
  // The cast makes a failure print the type as a number; a uint8_t would be streamed as a
  // character.
  for (const Case& c : cases) EXPECT_EQ(QuarnDocBorderStyle(c.Type), c.Style) << int(c.Type);
}

TEST_F(DocTest, FlagsAndIdentityDecideWhetherAFileLoads) {
  // WIdent is the file's leading identifier, and Flags1 the flag bits of its header. Of the bits
  // tried here only 0x0100 stops the load; 0x0004 and 0x2000 must not.
  struct Case {
    const char* Name;
    uint16_t WIdent;
    uint16_t Flags1;
    const char* Result;
  } cases[] = {
      {"not word", 0x1234, 0, "File is not a MS Word file"},
      {"Word 6.0/95", 0xA5DC, 0, "Word 6.0/95 documents are not supported"},
      {"Word 6.0/95 of the far east", 0xA699, 0, "Word 6.0/95 documents are not supported"},
      {"encrypted", 0xA5EC, 0x0100, "encrypted Word 97-2003 documents are not supported"},
      {"fast saved", 0xA5EC, 0x0004, "loaded"},
      {"load override only", 0xA5EC, 0x2000, "loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocBuilder b = OnePiece(u"x\r");
    b.WIdent = c.WIdent;
    b.Flags1 = c.Flags1;
    EXPECT_EQ(LoadError(b), c.Result);
  }
  // The table stream is the one the flag names; property runs before the piece table are skipped.
  TTestDocBuilder b = OnePiece(u"in one table\r");
  // The table stream is chosen by a flag in the header, so looking in the other one would find no
  // piece table.
  b.Use1Table = true;
  // These runs stand before the piece table and have different lengths, so the reader must step
  // over each by its stored size to reach the pieces.
  b.Prcs = {Sprm(0x0835, {1}), Sprm16(0x4A43, 20) + Sprm(0x2A42, {6})};
  EXPECT_EQ(LoadError(b), "loaded");
  EXPECT_EQ(Texts(), std::vector<UString>{u"in one table"});
}

TEST_F(DocTest, EveryCheckedSizeRefusesTheFileAndLeavesTheDocument) {
  using Spoil = std::function<void(std::string&, std::string&, const TDocLayout&)>;
  // Values are stored low byte first, so 0x1234 is written as 0x34, 0x12. put32 does the same with
  // two halves.
  auto put16 = [](std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
  };
  auto put32 = [&](std::string& s, size_t at, uint32_t v) {
    put16(s, at, static_cast<uint16_t>(v));
    put16(s, at + 2, static_cast<uint16_t>(v >> 16));
  };
  // From byte 154 on, the header holds pairs of a four-byte position and a four-byte size, one
  // pair for each part of the table stream. The extra 4 selects the size: index 33, the piece
  // table, gives 154 + 264 + 4 = 422.
  auto lcb = [&](size_t AIndex) { return 154 + 8 * AIndex + 4; };
  // A piece table with n pieces takes 4 × (n + 1) + 8 × n bytes, so one piece needs 16. A size of
  // 17 fits no n, while 40 fits three pieces but runs past the data. A bin table takes 4 × (n + 1)
  // + 4 × n, so 12 is right for one page and 13 is not.
  struct Case {
    const char* Name;
    // Receives the document stream, the table stream and the positions at which the builder placed
    // things, and changes the bytes in place.
    Spoil Tamper;
    // The full text is compared, so each case also shows which check refused the file. Rewording a
    // message in the reader means changing it here.
    const char* Message;
  } cases[] = {
      {"csw", [&](std::string& d, std::string&, const TDocLayout&) { put16(d, 32, 13); },
       "Invalid DOC file: the file information block has counts of another Word version"},
      {"cslw", [&](std::string& d, std::string&, const TDocLayout&) { put16(d, 62, 23); },
       "Invalid DOC file: the file information block has counts of another Word version"},
      {"cbRgFcLcb below 93", [&](std::string& d, std::string&, const TDocLayout&) { put16(d, 152, 92); },
       "Invalid DOC file: the file information block's table of parts lies outside the stream"},
      {"cbRgFcLcb past the stream",
       [&](std::string& d, std::string&, const TDocLayout&) { put16(d, 152, 0xFFFF); },
       "Invalid DOC file: the file information block's table of parts lies outside the stream"},
      {"lcbClx past the table",
       [&](std::string& d, std::string&, const TDocLayout&) { put32(d, lcb(33), 1u << 30); },
       "Invalid DOC file: the text's piece table is missing or lies outside the table stream"},
      {"lcbClx of 0", [&](std::string& d, std::string&, const TDocLayout&) { put32(d, lcb(33), 0); },
       "Invalid DOC file: the text's piece table is missing or lies outside the table stream"},
      {"piece table type", [&](std::string&, std::string& t, const TDocLayout& l) { t[l.Clx] = 3; },
       "Invalid Pcdt"},
      {"PlcPcd size", [&](std::string&, std::string& t, const TDocLayout& l) { put32(t, l.Clx + 1, 17); },
       "Invalid DOC file: the piece table has a size that holds no whole pieces"},
      {"PlcPcd past the CLX",
       [&](std::string&, std::string& t, const TDocLayout& l) { put32(t, l.Clx + 1, 40); },
       "Invalid DOC file: the piece table has a size that holds no whole pieces"},
      {"CP order", [&](std::string&, std::string& t, const TDocLayout& l) { put32(t, l.Clx + 5, 100); },
       "Invalid DOC file: the piece table's text positions go backwards"},
      {"piece past the stream",
       [&](std::string&, std::string& t, const TDocLayout& l) { put32(t, l.Clx + 5 + 8 + 2, 0x3FFFFF00); },
       "Invalid DOC file: a piece of the text lies outside the document stream"},
      {"cbFfn below 39", [&](std::string&, std::string& t, const TDocLayout& l) { t[l.Fonts + 4] = 38; },
       "Invalid DOC file: a font record is cut short"},
      {"font table past the stream",
       [&](std::string& d, std::string&, const TDocLayout&) { put32(d, lcb(15), 1u << 20); },
       "Invalid DOC file: the font table lies outside the table stream"},
      {"crun above 101",
       [&](std::string& d, std::string&, const TDocLayout& l) { d[l.ChpxPages[0] + 511] = 102; },
       "Invalid DOC file: a formatting page counts more runs than it holds"},
      {"crun above 29",
       [&](std::string& d, std::string&, const TDocLayout& l) { d[l.PapxPages[0] + 511] = 30; },
       "Invalid DOC file: a formatting page counts more runs than it holds"},
      {"page past the stream",
       [&](std::string&, std::string& t, const TDocLayout& l) { put32(t, l.PlcBteChpx + 8, 0x3FFFFF); },
       "Invalid DOC file: a formatting page lies outside the document stream"},
      {"bin table size", [&](std::string& d, std::string&, const TDocLayout&) { put32(d, lcb(12), 13); },
       "Invalid DOC file: a formatting table lies outside the table stream or has a size that holds no whole "
       "entries"},
      {"grpprl past its size",
       [&](std::string& d, std::string&, const TDocLayout& l) {
         // The bold run's record: its size byte says 2, so the modifier's operand is cut off.
         size_t page = l.ChpxPages[0];
         // Two runs have three four-byte boundaries, 12 bytes, followed by an offset byte for each
         // run; the + 1 takes the second run's. Offsets count two-byte words from the start of the
         // page, hence the doubling below. The cast stops an offset above 127 from turning
         // negative.
         uint8_t off = static_cast<uint8_t>(d[page + 4 * 3 + 1]);
         d[page + 2 * off] = 2;
       },
       "Invalid DOC file: a formatting property list runs past its end"},
      {"Word 95's nFib", [&](std::string& d, std::string&, const TDocLayout&) { put16(d, 2, 104); },
       "Word 6.0/95 documents are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The file needs a font, two character runs and a paragraph, so that each structure the cases
    // damage is there.
    TTestDocBuilder b = OnePiece(u"kept? no\r");
    b.Fonts = {{u"Liberation Sans", {}}};
    b.Runs = {{0, 6, {}}, {6, 9, Sprm(0x0835, {1})}};
    b.Tamper = c.Tamper;
    // The document gets known content before each load. A refused file must neither add to it nor
    // clear it, which the last line of the loop checks.
    Doc.Clear();
    Doc.AppendPara(u"before");
    EXPECT_EQ(LoadError(b), c.Message);
    EXPECT_EQ(Doc.GetFileText(), u"before\r\n");
  }
}

TEST_F(DocTest, RunsThatMissOverlapOrDisorderTheTextStillGiveAllOfIt) {
  using Spoil = std::function<void(std::string&, std::string&, const TDocLayout&)>;
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
  };
  // "plain bold\r": the runs as written are [0, 6) plain and [6, 11) bold.
  struct Case {
    // In the case of runs out of order, the boundary between the two runs is set to 0, far before
    // the text. The plain run then ends before it starts, and the bold one covers everything, so
    // all of "plain bold" is bold.
    const char* Name;
    Spoil Tamper;
    UString Bold;  // the text of the bold run afterwards; empty: no run is bold
  } cases[] = {
      {"first run starts before the text",
       [&](std::string& d, std::string&, const TDocLayout& l) {
         // Run boundaries are byte positions in the document stream. The text is one compressed
         // piece, so TextStart + n is character n.
         put32(d, l.ChpxPages[0], static_cast<uint32_t>(l.TextStart) - 100);
       },
       u"bold"},
      {"the last paragraph mark has no run",
       [&](std::string& d, std::string&, const TDocLayout& l) {
         // The third boundary is the end of the bold run. Moved from 11 to 10, it leaves the
         // paragraph mark in no run, yet the paragraph must still be closed.
         put32(d, l.ChpxPages[0] + 8, static_cast<uint32_t>(l.TextStart) + 10);
       },
       u"bold"},
      {"a boundary moved",
       [&](std::string& d, std::string&, const TDocLayout& l) {
         // The shared boundary moves from 6 to 3, so "pla" stays plain and "in bold" turns bold.
         put32(d, l.ChpxPages[0] + 4, static_cast<uint32_t>(l.TextStart) + 3);
       },
       u"in bold"},
      {"runs out of order",
       [&](std::string& d, std::string&, const TDocLayout& l) { put32(d, l.ChpxPages[0] + 4, 0); },
       u"plain bold"},
      {"no character runs at all",
       [&](std::string& d, std::string&, const TDocLayout&) { put32(d, 154 + 8 * 12 + 4, 0); }, u""},
      // Writers leave a page that counts no runs at all for a story without text of its own.
      {"a page of no runs",
       [&](std::string& d, std::string&, const TDocLayout& l) { d[l.ChpxPages[0] + 511] = 0; }, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocBuilder b = OnePiece(u"plain bold\r");
    b.Runs = {{0, 6, {}}, {6, 11, Sprm(0x0835, {1})}};
    b.Tamper = c.Tamper;
    Seed(c.Name, b);
    ASSERT_EQ(LoadError(b), "loaded");
    EXPECT_EQ(Texts(), std::vector<UString>{u"plain bold"});
    // Bold text is collected over all runs, so the comparison does not depend on how many runs the
    // reader made of it.
    UString bold;
    for (int32_t i = 0; i < Para(0)->Count(); ++i)
      if (Para(0)->GetItems(i)->CHPX() && Para(0)->GetItems(i)->CHPX()->GetBold())
        bold += Para(0)->GetItems(i)->GetText();
    EXPECT_EQ(bold, c.Bold);
    EXPECT_TRUE(ModelInvariants(Doc.Paras()));
  }
}

TEST_F(DocTest, PagesOfRunsOutOfOrderOrOverlappingKeepTheText) {
  // 150 one-letter runs, every other one bold, fill two character property pages.
  std::u16string text;
  TTestDocBuilder b;
  // A character page holds at most 101 runs, so 150 of them need a second page. Alternating bold
  // keeps neighbours different and makes a shift by one character visible.
  for (uint32_t i = 0; i < 150; ++i) {
    text += static_cast<char16_t>(u'a' + i % 26);
    b.Runs.push_back({i, i + 1, i % 2 ? Sprm(0x0835, {1}) : std::string()});
  }
  // The paragraph mark has a plain run of its own, [150, 151), and is not part of the mask.
  b.Runs.push_back({150, 151, {}});
  b.Pieces = {{text + u"\r", true}};
  // Draws the paragraph as one letter per character, B for bold and - for the rest. Neighbouring
  // runs may be joined or split without changing the mask.
  auto boldMask = [&] {
    std::u16string m;
    for (int32_t i = 0; i < Para(0)->Count(); ++i) {
      TQuarnCharRun* r = Para(0)->GetItems(i);
      m += std::u16string(r->GetText().size(), r->CHPX() && r->CHPX()->GetBold() ? u'B' : u'-');
    }
    return m;
  };
  std::u16string mask;
  for (int i = 0; i < 150; ++i) mask += i % 2 ? u'B' : u'-';
  struct Case {
    const char* Name;
    std::function<void(std::string&, std::string&, const TDocLayout&)> Tamper;
    std::u16string Mask;
  } cases[] = {
      {"pages listed in reverse",
       [](std::string&, std::string& t, const TDocLayout& l) {
         // The bin table: n + 1 FCs, then the n page numbers, the first and last swapped here.
         size_t n = l.ChpxPages.size(), pns = l.PlcBteChpx + 4 * (n + 1);
         // Only the page numbers change places, not the position ranges before them. Each range
         // then names the other page, and the right result has to come from the boundaries stored
         // in the pages themselves.
         std::swap_ranges(t.begin() + pns, t.begin() + pns + 4, t.begin() + pns + 4 * (n - 1));
       },
       mask},
      {"the second page starts inside the first",
       [](std::string& d, std::string&, const TDocLayout& l) {
         // Its first run now reaches back over 10 characters of the first page, which keep theirs.
         char* at = d.data() + l.ChpxPages[1];
         // Takes the low two bytes of the page's first boundary, low byte first, and moves it back
         // by 10. The upper two bytes are left alone, which holds as long as the subtraction needs
         // no borrow from them.
         uint32_t fc = (static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8) - 10u;
         at[0] = static_cast<char>(fc);
         at[1] = static_cast<char>(fc >> 8);
       },
       mask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The tampering is set on a copy, so the shared builder stays unspoiled for the next case.
    TTestDocBuilder t = b;
    t.Tamper = c.Tamper;
    Seed(c.Name, t);
    ASSERT_EQ(LoadError(t), "loaded");
    EXPECT_EQ(Texts()[0], text);
    EXPECT_EQ(boldMask(), c.Mask);
  }
}

TEST_F(DocTest, OlderWordFilesAreNamedInTheirRefusal) {
  // Word 2.0 and Word for DOS wrote no compound file, only their own header.
  for (std::string head : {std::string("\xDB\xA5\x2D\x00", 4), std::string("\x31\xBE\x00\x00", 4)}) {
    try {
      // The zeros make the input longer than a bare signature, so it is the leading bytes and not
      // a lack of data that the message answers to.
      Reader.LoadFromBytes(head + std::string(200, '\0'), u"old.doc");
      ADD_FAILURE();
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Word 2.0 and earlier documents are not supported");
    }
  }
}

TEST_F(DocTest, StreamNamesAreFoundWhateverTheirCase) {
  // A file uses only one of the two table streams, so both settings are needed to look up each of
  // their names in capitals.
  for (bool oneTable : {false, true}) {
    TTestDocBuilder b = OnePiece(u"capitals\r");
    b.UpperCaseNames = true;
    b.Use1Table = oneTable;
    Seed(oneTable ? "capital names 1table" : "capital names", b);
    ASSERT_EQ(LoadError(b), "loaded");
    EXPECT_EQ(Texts(), std::vector<UString>{u"capitals"});
  }
}

TEST_F(DocTest, FastSavedFilesReadThroughThePieceTable) {
  TTestDocBuilder b;
  b.Flags1 = 0x0004;
  // "first " has no paragraph mark, so its paragraph goes on into the next piece, which is stored
  // in the other encoding.
  b.Pieces = {{u"first ", true}, {u"\u03A9 second\r", false}, {u"third\r", true}};
  Seed("fast saved", b);
  ASSERT_EQ(LoadError(b), "loaded");
  EXPECT_EQ(Texts(), (std::vector<UString>{u"first \u03A9 second", u"third"}));
}

TEST_F(DocTest, TheFirstSectionSetsThePage) {
  // Expected values are in points, stored ones in twips: 11906 / 20 is 595.3 and 8391 / 20 is
  // 419.55.
  struct Case {
    const char* Name;
    std::string Grpprl;
    // The top and bottom margins may be stored negative, and then count by their size: -1080 twips
    // gives 54 points. In the last case the section is marked landscape but its width is below its
    // height, 612 by 792, so the two are exchanged.
    double Width, Height, Left, Right, Top, Bottom;
  } cases[] = {
      // A section without modifiers is the format's default: letter, 90 and 72 point margins.
      {"default", "", 612, 792, 90, 90, 72, 72},
      {"A5 landscape, narrow margins",
       Sprm16(0xB01F, 11906) + Sprm16(0xB020, 8391) + Sprm(0x301D, {2}) + Sprm16(0xB021, 720) +
           Sprm16(0xB022, 1440) + Sprm16(0x9023, 360) + Sprm16(0x9024, static_cast<uint16_t>(-1080)),
       595.3, 419.55, 36, 72, 18, 54},
      {"landscape given as portrait sizes", Sprm16(0xB01F, 12240) + Sprm16(0xB020, 15840) + Sprm(0x301D, {2}),
       792, 612, 90, 90, 72, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestDocBuilder b = OnePiece(u"page\r");
    b.WithSection = true;
    b.SectionGrpprl = c.Grpprl;
    Seed(std::string("section ") + c.Name, b);
    ASSERT_EQ(LoadError(b), "loaded");
    TQuarnSEP* sep = Doc.SEP();
    EXPECT_NEAR(sep->GetPageWidth(), c.Width, 0.01);
    EXPECT_NEAR(sep->GetPageHeight(), c.Height, 0.01);
    EXPECT_NEAR(sep->GetMargLeft(), c.Left, 0.01);
    EXPECT_NEAR(sep->GetMargRight(), c.Right, 0.01);
    EXPECT_NEAR(sep->GetMargTop(), c.Top, 0.01);
    EXPECT_NEAR(sep->GetMargBottom(), c.Bottom, 0.01);
  }
}

TEST_F(DocTest, TrackedChangesCarryTheirRevision) {
  TTestDocBuilder b = OnePiece(u"kept gone new\r");
  // The runs are "kept ", "gone" and " new" with the paragraph mark. The space before "new"
  // belongs to the inserted run, which is why it is looked up with it below.
  b.Runs = {{0, 5, {}}, {5, 9, Sprm(0x0800, {1})}, {9, 14, Sprm(0x0801, {1})}};
  Seed("tracked changes", b);
  ASSERT_EQ(LoadError(b), "loaded");
  // Returns -2 when no run has that text and -1 when the run has no revision, so a wrong split is
  // told apart from a lost revision.
  auto type = [&](const UString& AText) -> int {
    TQuarnCharRun* r = RunWith(AText);
    if (!r) return -2;
    return r->Revision() ? static_cast<int>(r->Revision()->RevType()) : -1;
  };
  EXPECT_EQ(type(u"kept "), -1);
  EXPECT_EQ(type(u"gone"), static_cast<int>(artDelete));
  EXPECT_EQ(type(u" new"), static_cast<int>(artInsert));
}

// An inline picture's header in the "Data" stream: 68 bytes giving the shown size, 2 inches by 1,
// then a picture record (PNG: one identifier, a tag byte, the file).
std::string PngPictureHeader() {
  const std::string png = docxtest::TinyPng();
  // The record starts with four bytes of type and four of length; the 17 bytes after them are the
  // 16-byte identifier and the tag.
  std::string blip = std::string("\xE0\x06\x1E\xF0", 4) + std::string(4, '\0') + std::string(17, '\0') + png;
  // The record's length leaves out its own first eight bytes, so it covers the 17 bytes and the
  // PNG.
  SetLE32(reinterpret_cast<uint8_t*>(blip.data()) + 4, static_cast<uint32_t>(17 + png.size()));
  std::string header(68, '\0');
  auto* h = reinterpret_cast<uint8_t*>(header.data());
  // Unlike the record's length, this one covers everything, the 68 header bytes included.
  SetLE32(h, static_cast<uint32_t>(68 + blip.size()));
  SetLE16(h + 4, 68);
  SetLE16(h + 6, 0x64);
  // The size is in twips, 2880 by 1440, or 144 by 72 points. The two values of 1000 that follow
  // are the scale in tenths of a percent, so the picture is shown at full size.
  SetLE16(h + 28, 2880);
  SetLE16(h + 30, 1440);
  SetLE16(h + 32, 1000);
  SetLE16(h + 34, 1000);
  return header + blip;
}

// The pictures a paragraph shows, in order.
std::vector<const TQuarnPicture*> ShownPictures(TQuarnLogPara* APara) {
  // Raw pointers are returned so that callers can tell one shared picture from two with equal
  // content.
  std::vector<const TQuarnPicture*> shown;
  for (int32_t i = 0; i < APara->Count(); ++i)
    if (APara->GetItems(i)->Type_() == acrtGraphic) {
      auto* g = dynamic_cast<TQuarnGraphicPicture*>(
          static_cast<TQuarnCharRunGraphic*>(APara->GetItems(i))->Graphic());
      // ASSERT_NE cannot be used here, as it returns without a value and this function has one.
      // The check is therefore recorded and the run skipped.
      EXPECT_NE(g, nullptr);
      if (!g) continue;
      EXPECT_NEAR(g->Width(), 144, 0.1);
      EXPECT_NEAR(g->Height(), 72, 0.1);
      shown.push_back(g->Picture());
    }
  return shown;
}

// Picture characters that all name one picture header of the "Data" stream show one picture:
// it is read and decoded once, however many characters there are.
TEST_F(DocTest, PictureCharactersNamingOneHeaderShareItsPicture) {
  // The four \x01 characters take positions 1 to 4. One run covers them, so all four carry the
  // same position in the "Data" stream.
  TTestDocBuilder b = OnePiece(u"A\x01\x01\x01\x01 z\r");
  b.WithData = true;
  b.Data = PngPictureHeader();
  // 0x0855 marks the characters as special, and 0x6A03 gives the header's position as four bytes,
  // here 0.
  b.Runs = {{0, 1, ""}, {1, 5, Sprm(0x0855, {1}) + Sprm(0x6A03, {0, 0, 0, 0})}, {5, 8, ""}};
  Load(b);
  std::vector<const TQuarnPicture*> shown = ShownPictures(Para(0));
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[0], nullptr);
  for (const TQuarnPicture* picture : shown) EXPECT_EQ(picture, shown[0]);
  // The document stores a single picture, so the sharing reaches its picture list and not only the
  // runs.
  EXPECT_EQ(Doc.Pictures()->Count(), 1);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

// The pictures of a file come to a bounded number of bytes: those past the bound are left out,
// the text around them stays.
TEST_F(DocTest, PicturesPastTheBoundAreLeftOut) {
  const std::string one = PngPictureHeader();
  TTestDocBuilder b = OnePiece(u"A\x01\x01\x01\x01 z\r");
  b.WithData = true;
  b.Runs = {{0, 1, ""}};
  for (uint8_t i = 0; i < 4; ++i) {
    b.Data += one;
    // Each character points to its own copy of the header, copy i starting at i times its length.
    // The position is written low byte first with the top byte 0, which is enough below 16 MB.
    const uint32_t fc = i * static_cast<uint32_t>(one.size());
    b.Runs.push_back(
        {1u + i, 2u + i,
         Sprm(0x0855, {1}) + Sprm(0x6A03, {uint8_t(fc), uint8_t(fc >> 8), uint8_t(fc >> 16), 0})});
  }
  b.Runs.push_back({5, 8, ""});
  // Room for two of the four.
  Reader.SetMaxPictureBytes(2 * docxtest::TinyPng().size() + 10);
  Load(b);
  std::vector<const TQuarnPicture*> shown = ShownPictures(Para(0));
  ASSERT_EQ(shown.size(), 2u);
  // The copies have equal bytes but different positions, and they stay separate pictures: sharing
  // goes by the position, not by the content.
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_EQ(Para(0)->GetFileText().substr(0, 1), u"A");
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

TEST_F(DocTest, OnlyTheMainTextIsTheDocument) {
  // Text after ccpText belongs to notes and headers.
  TTestDocBuilder b = OnePiece(u"body\rfootnote text\r\r");
  // Five characters are "body" and its mark. The rest sits in the same piece, so the reader has to
  // stop in the middle of a piece.
  b.CcpText = 5;
  Load(b);
  EXPECT_EQ(Texts(), std::vector<UString>{u"body"});
}

TEST_F(DocTest, ManyPagesOfPropertiesAndStreamLoads) {
  // A paragraph page holds at most 29 entries, so 500 paragraphs need at least 18 pages, and the
  // bin table has many entries instead of one.
  TTestDocBuilder b = testing_support::MakeDocOfParagraphs(500);
  std::string bytes = b.Build();
  TBytesStream s(bytes);
  // A second reader on the fixture's document, which goes through the stream entry point instead
  // of the one that takes bytes.
  TQuarnReadDOC reader(&Doc);
  reader.LoadFromStream(s);
  ASSERT_EQ(Doc.Paras()->Count(), 500);
  // The last paragraph is the one to look at: an error in stepping from page to page would show in
  // its text, its bold run or its indent.
  EXPECT_EQ(Para(499)->GetFileText(), u"Paragraph 9 with bold words, a tab\tand some more plain text.");
  EXPECT_TRUE(RunWith(u"bold", 499)->CHPX()->GetBold());
  EXPECT_DOUBLE_EQ(Para(499)->PAPX()->GetIndentLeft(), 18.0);
  EXPECT_TRUE(ModelInvariants(Doc.Paras()));
}

TEST_F(DocTest, RegisteredForDocAndReadOnly) {
  // Installing makes the format known to the factory functions. Reading is offered for it, but
  // asking for a writer gives null.
  QuarnInstallDocReader();
  std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftDOC, Doc);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(QuarnCreateWriter(aftDOC, Doc), nullptr);
  TBytesStream s(OnePiece(u"via the seam\r").Build());
  reader->LoadFromStream(s, false);
  EXPECT_EQ(Doc.GetFileText(), u"via the seam\r\n");
  // The registration outlives this test's objects, so it is taken back here, and the next line
  // shows that the factory no longer knows the format.
  QuarnRemoveDocReader();
  EXPECT_EQ(QuarnCreateReader(aftDOC, Doc), nullptr);
}

// --- the stream layer ---

TEST(DocStreams, OpeningChecksTheNameAndTheKindOfFile) {
  // One object goes through all the openings below, so a failed attempt must leave it usable and a
  // new opening must replace the streams of the last.
  TOqMSWordStreams s;
  try {
    s.OpenRead(u"");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Filename is missing");
  }
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  std::string path =
      (std::filesystem::temp_directory_path() / ("quarn_doc_" + std::to_string(getpid()) + ".doc")).string();
  WriteFileBytes(path, "plain text, named .doc");
  try {
    s.OpenRead(Utf8ToUtf16(path));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Can not open file: " + path);
  }
  // A file without a "Data" stream opens without one.
  WriteFileBytes(path, OnePiece(u"x\r").Build());
  s.OpenRead(Utf8ToUtf16(path));
  EXPECT_NE(s.DocStream(), nullptr);
  EXPECT_EQ(s.DataStream(), nullptr);
  std::remove(path.c_str());
  TTestDocBuilder withData = OnePiece(u"x\r");
  withData.WithData = true;
  // The same object had no "Data" stream a moment ago; opening from memory has to bring in the one
  // of the new file.
  s.OpenMemory(withData.Build(), u"mem");
  EXPECT_NE(s.DataStream(), nullptr);
}

TEST(DocStreams, ReadsTypedValuesAndText) {
  auto stream = [](std::string ABytes) { return TOqMSWordStream(std::make_unique<TBytesStream>(ABytes)); };
  TOqMSWordStream a = stream("\x93\x94\x80x");
  // One-byte text is Windows-1252, not Latin-1: 0x93 and 0x94 are the curly quotes and 0x80 is the
  // euro sign.
  EXPECT_EQ(a.ReadStr(true, 4), u"\u201C\u201D\u20ACx");
  // Ten bytes: the length 2, "hi" in two-byte characters, a closing zero and "z". With -1 the
  // length is read from the stream, and the closing zero must be consumed too, or the next read
  // would return it instead of "z".
  TOqMSWordStream b = stream(std::string("\x02\x00h\x00i\x00\x00\x00z\x00", 10));
  EXPECT_EQ(b.ReadStr(-1), u"hi");
  EXPECT_EQ(b.ReadChar(false), u'z');
  EXPECT_EQ(b.Size(), 10);
  TOqMSWordStream c = stream("abcdef");
  // Here the two numbers are a start and an exclusive end: characters 2, 3 and 4 of "abcdef".
  EXPECT_EQ(c.ReadStr(true, 2, 5), u"cde");
  TOqMSWordStream w(std::make_unique<TMemoryStream>());
  w.DropAnchor();
  w.WriteLw(1);
  w.WriteWord(2);
  w.WriteChar(u'x');
  w.Pad(3);
  EXPECT_EQ(w.WrittenBytes(), 6u);  // text and padding are not counted
  // The anchor measures all bytes since it was dropped, 4 + 2 + 2 + 3 = 11, while the counter
  // above takes only the 4 and the 2.
  EXPECT_EQ(w.AnchorSize(), 11);
}

TEST(DocStreams, AnIndependentReaderListsTheBuiltStreams) {
  // The command's exit status tells whether Python and the module are present; without them the
  // test is skipped, not failed.
  if (std::system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-olefile missing";
  // A mistake made alike in the builder and the reader could pass the tests above, so the
  // container is listed here by a separate implementation.
  TTestDocBuilder b = OnePiece(u"x\r");
  b.WithData = true;
  std::string path =
      (std::filesystem::temp_directory_path() / ("quarn_ole_" + std::to_string(getpid()) + ".doc")).string();
  WriteFileBytes(path, b.Build());
  std::string cmd =
      "/usr/bin/python3 -c \"import olefile,sys; print(sorted('/'.join(e) for e in "
      "olefile.OleFileIO(sys.argv[1]).listdir()))\" '" +
      path + "'";
  FILE* f = popen(cmd.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[256] = {};
  // One byte less than the buffer is read. The output is then compared by its length n, not up to
  // a zero.
  size_t n = fread(buf, 1, sizeof(buf) - 1, f);
  pclose(f);
  std::remove(path.c_str());
  // The names come sorted. The table stream is 0Table because Use1Table was left unset.
  EXPECT_EQ(std::string(buf, n), "['0Table', 'Data', 'WordDocument']\n");
}

// Out of memory part way through building the document (many empty paragraphs, each validated at
// the end) ends in std::bad_alloc for the host to report, never in a second error out of the
// build's clean-up.
TEST_F(DocTest, OutOfMemoryPartWayRaisesBadAlloc) {
  // The file is built ahead of time, so that the builder's own allocations are neither counted nor
  // limited.
  const std::string bytes = OnePiece(std::u16string(2000, u'\r')).Build();
  auto load = [&] { Reader.LoadFromBytes(bytes, u"test.doc"); };
  // A complete load sets the scale, and the budgets are shares of it: with 1000 allocations the
  // loop would allow 300, 600 and 900, so that memory runs out at different stages.
  const int64_t total = testing_support::CountAllocations(load);
  for (int64_t percent : {30, 60, 90}) {
    SCOPED_TRACE(percent);
    bool raised = false;
    // The exception is caught inside the budgeted call. Only std::bad_alloc is accepted; another
    // exception would escape and fail the test, and a second one thrown during unwinding would end
    // the process.
    testing_support::WithAllocationBudget(total * percent / 100, [&] {
      try {
        load();
      } catch (const std::bad_alloc&) {
        raised = true;
      }
    });
    EXPECT_TRUE(raised);
  }
}

}  // namespace
}  // namespace quarn
