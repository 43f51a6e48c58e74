#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/ustring.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"
#include "os/font_golden.h"

using namespace quarn::os;

TEST(Shaper, MatchesHbShapeGlyphsAndClusters) {
  TGolden golden = LoadGolden();
  ASSERT_GE(golden.Shapes.size(), 5u);
  Shaper shaper;
  for (const TGoldenShape& g : golden.Shapes) {
    auto face = FontFace::Open(g.File, g.Index);
    // hb-shape shapes the whole string as one run in the direction of its first strong character.
    std::vector<TScriptItem> items = Shaper::Itemize(g.Text, bdAuto);
    ASSERT_FALSE(items.empty());
    TScriptItem whole = items.front();
    whole.Start = 0;
    whole.Length = int32_t(g.Text.size());
    TShapedGlyphs out = shaper.Shape(*face, g.Text, whole);
    ASSERT_EQ(out.Glyphs.size(), g.GlyphClusters.size()) << g.File;
    for (size_t i = 0; i < out.Glyphs.size(); ++i) {
      EXPECT_EQ(out.Glyphs[i], g.GlyphClusters[i].first) << i;
      EXPECT_EQ(out.Clusters[i], g.GlyphClusters[i].second) << i;
    }
    bool missing =
        std::any_of(g.GlyphClusters.begin(), g.GlyphClusters.end(), [](auto p) { return p.first == 0; });
    EXPECT_EQ(out.Status, missing ? ssMissingGlyphs : ssOk);
  }
}

TEST(Shaper, MarksAdvancesAndContext) {
  auto face = FontFace::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  Shaper shaper;
  std::u16string hebrew = u"\u05E9\u05B8\u05DC";  // shin, qamats, lamed
  TShapedGlyphs out = shaper.Shape(*face, hebrew, Shaper::Itemize(hebrew).front());
  ASSERT_EQ(out.Glyphs.size(), 3u);
  int marks = 0;
  for (size_t i = 0; i < 3; ++i)
    if (out.Marks[i]) {
      ++marks;
      EXPECT_EQ(out.Clusters[i], 0);
      EXPECT_EQ(out.Advances[i], 0);
    }
  EXPECT_EQ(marks, 1);
  // Advances are design units: the Latin "A" shaped alone is its unhinted advance.
  std::u16string a = u"A";
  EXPECT_EQ(shaper.Shape(*face, a, Shaper::Itemize(a).front()).Advances.at(0), face->CharAdvance(U'A'));
  // Shaping into a result that held a longer item leaves nothing of it behind.
  TShapedGlyphs reused = shaper.Shape(*face, hebrew, Shaper::Itemize(hebrew).front());
  shaper.Shape(*face, a, Shaper::Itemize(a).front(), reused);
  TShapedGlyphs fresh = shaper.Shape(*face, a, Shaper::Itemize(a).front());
  EXPECT_EQ(reused.Glyphs, fresh.Glyphs);
  EXPECT_EQ(reused.Marks, fresh.Marks);
  EXPECT_EQ(reused.Clusters, fresh.Clusters);
  shaper.Shape(*face, a, TScriptItem{0, 5}, reused);
  EXPECT_TRUE(reused.Glyphs.empty());
  // Out-of-range items give nothing.
  EXPECT_EQ(shaper.Shape(*face, a, TScriptItem{0, 5}).Status, ssEmpty);
  EXPECT_EQ(shaper.Shape(*face, a, TScriptItem{-1, 1}).Status, ssEmpty);
}

TEST(Shaper, ItemizesByScriptAndLevel) {
  struct Item {
    int32_t Start, Length;
    hb_script_t Script;
    uint8_t Level;
    bool Complex;
  };
  struct Case {
    std::u16string Text;
    TBaseDirection Base;
    std::vector<Item> Items;
  } cases[] = {
      {u"Hello, world", bdLeftToRight, {{0, 12, HB_SCRIPT_LATIN, 0, false}}},
      {u"abc \u05D0\u05D1\u05D2 def",
       bdLeftToRight,
       {{0, 4, HB_SCRIPT_LATIN, 0, false},
        {4, 3, HB_SCRIPT_HEBREW, 1, true},
        {7, 1, HB_SCRIPT_HEBREW, 0, true},
        {8, 3, HB_SCRIPT_LATIN, 0, false}}},
      {u"\u0627\u0628 12", bdAuto, {{0, 3, HB_SCRIPT_ARABIC, 1, true}, {3, 2, HB_SCRIPT_ARABIC, 2, true}}},
      {u"\u4E2D\u6587abc",
       bdLeftToRight,
       {{0, 2, HB_SCRIPT_HAN, 0, false}, {2, 3, HB_SCRIPT_LATIN, 0, false}}},
      {u"\u0928\u092E\u0938\u094D", bdLeftToRight, {{0, 4, HB_SCRIPT_DEVANAGARI, 0, true}}},
      {u"123", bdRightToLeft, {{0, 3, HB_SCRIPT_COMMON, 2, false}}},
      {u"a\U0001D400b", bdLeftToRight, {{0, 4, HB_SCRIPT_LATIN, 0, false}}},
      {u"\xD800x", bdLeftToRight, {{0, 2, HB_SCRIPT_LATIN, 0, false}}},
      {u"", bdLeftToRight, {}},
  };
  for (const Case& c : cases) {
    std::vector<TScriptItem> items = Shaper::Itemize(c.Text, c.Base);
    // The items' spans must tile the text; compare only the fields of the expected items.
    std::vector<Item> got;
    for (const TScriptItem& i : items)
      got.push_back({i.Start, i.Length, hb_script_t(i.Script), i.Level, i.Complex});
    ASSERT_EQ(got.size(), c.Items.size()) << quarn::S(c.Text);
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].Start, c.Items[k].Start) << quarn::S(c.Text) << " item " << k;
      EXPECT_EQ(got[k].Length, c.Items[k].Length) << quarn::S(c.Text) << " item " << k;
      EXPECT_EQ(got[k].Script, c.Items[k].Script) << quarn::S(c.Text) << " item " << k;
      EXPECT_EQ(got[k].Level, c.Items[k].Level) << quarn::S(c.Text) << " item " << k;
      EXPECT_EQ(got[k].Complex, c.Items[k].Complex) << quarn::S(c.Text) << " item " << k;
    }
  }
}

TEST(Shaper, VisualOrderReversesRunsByLevel) {
  struct Case {
    std::vector<uint8_t> Levels;
    std::vector<int32_t> Order;
  } cases[] = {
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 1, 1}, {2, 1, 0}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},
      {{1, 2, 2, 1}, {3, 1, 2, 0}},
      {{0, 1, 2, 2, 1, 0}, {0, 4, 2, 3, 1, 5}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shaper::VisualOrder(c.Levels), c.Order);
}

TEST(Shaper, LongItemsShapeLikeOneBuffer) {
  // A long item is shaped in pieces; the result must be what shaping it whole gives.
  auto face = FontFace::Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  for (std::u16string word :
       {std::u16string(u"\u0645\u0631\u062D\u0628\u0627 "), std::u16string(u"AVATAR fi Wo. "),
        std::u16string(u"\u0627\u0644\u0644\u0647")}) {
    std::u16string text;
    while (text.size() < 20000) text += word;
    std::vector<TScriptItem> items = Shaper::Itemize(text, bdAuto);
    TScriptItem whole = items.front();
    whole.Start = 0;
    whole.Length = int32_t(text.size());
    Shaper shaper;
    TShapedGlyphs ours = shaper.Shape(*face, text, whole);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(buffer, (whole.Level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face->HbFont(), buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    ASSERT_EQ(ours.Glyphs.size(), count);
    size_t differences = 0;
    for (unsigned i = 0; i < count; ++i)
      if (ours.Glyphs[i] != info[i].codepoint || ours.Clusters[i] != int32_t(info[i].cluster) ||
          ours.Advances[i] != pos[i].x_advance)
        ++differences;
    EXPECT_EQ(differences, 0u);
    hb_buffer_destroy(buffer);
  }
}

TEST(Shaper, FallbackSplitsByFaceInDisplayOrder) {
  // Liberation Sans has Latin and Hebrew but neither Arabic nor Devanagari: those parts take the
  // catalog faces made for them, and a right-to-left item comes out last word first.
  auto face = FontFace::Open("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  const std::u16string text =
      u"ab \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u0928\u092E\u0938\u094D\u0924\u0947";
  Shaper shaper;
  std::vector<Shaper::TFaceRun> runs;
  shaper.ShapeWithFallback(*face, text, bdLeftToRight, runs);
  std::vector<std::string> files;
  for (const Shaper::TFaceRun& run : runs) {
    EXPECT_EQ(run.Glyphs.Status, ssOk) << run.Face->File();
    files.push_back(run.Face->File().substr(run.Face->File().rfind('/') + 1));
  }
  // Display order: the Latin, then the right-to-left words (Arabic first, Hebrew second), the blank
  // before the Devanagari word (an item of its own at the paragraph's level), then that word.
  std::vector<std::string> expected = {"LiberationSans-Regular.ttf", "NotoSansArabic-Regular.ttf",
                                       "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf",
                                       "NotoSansDevanagari-Regular.ttf"};
  EXPECT_EQ(files, expected);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[1].Item.Level & 1, 1);
  EXPECT_EQ(text[size_t(runs[2].Item.Start)], u'\u05E9');
}

TEST(Shaper, BadTextShapesWithoutFailingInLinearTime) {
  auto face = FontFace::Open("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  Shaper shaper;
  std::vector<Shaper::TFaceRun> runs;
  // Unpaired surrogates and bidirectional controls nested 200 deep (past FriBidi's limit).
  std::u16string controls;
  for (int i = 0; i < 200; ++i) controls += (i % 2) ? u'\u202B' : u'\u202A';
  controls += u"\u05D0x\xD800y\xDC00\u0627";
  for (int i = 0; i < 200; ++i) controls += u'\u202C';
  shaper.ShapeWithFallback(*face, controls, bdAuto, runs);
  size_t glyphs = 0;
  for (const Shaper::TFaceRun& run : runs) glyphs += run.Glyphs.Glyphs.size();
  EXPECT_GE(glyphs, 6u);
  // Ten times the text of one script takes about ten times as long, not more (the command line
  // shapes ten megabytes the same way; sizes here suit the sanitizer build).
  auto time = [&](size_t units) {
    std::u16string arabic;
    while (arabic.size() < units) arabic += u"\u0645\u0631\u062D\u0628\u0627 ";
    auto start = std::chrono::steady_clock::now();
    shaper.ShapeWithFallback(*face, arabic, bdAuto, runs);
    EXPECT_FALSE(runs.empty());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The best of three runs each: a loaded machine slows single runs, rarely all three.
  auto best = [&](size_t units) { return std::min({time(units), time(units), time(units)}); };
  const double small = best(50'000), large = best(500'000);
  EXPECT_LT(large, small * 10 * 3) << small << " s for 50,000 units, " << large << " s for 500,000";
}

TEST(Shaper, LineLevelsDirectionAndScriptKind) {
  // A row of a right-to-left paragraph: Hebrew at 1, the English word and the number between
  // them at 2, a surrogate pair's two units alike; a left-to-right text of no right-to-left
  // character needs no levels at all.
  std::u16string text = u"אבג English 2024 דה \U0001F600";
  std::vector<uint8_t> levels;
  ASSERT_TRUE(Shaper::BidiLevels(text, bdRightToLeft, levels));
  ASSERT_EQ(levels.size(), text.size());
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[text.find(u'E')], 2);
  EXPECT_EQ(levels[text.find(u'2')], 2);
  EXPECT_EQ(levels[text.find(u'ד')], 1);
  EXPECT_EQ(levels[text.size() - 2], levels[text.size() - 1]);
  EXPECT_FALSE(Shaper::BidiLevels(u"plain text", bdLeftToRight, levels));
  EXPECT_EQ(levels, std::vector<uint8_t>(10, 0));
  // The first strong character decides a paragraph without a direction of its own.
  EXPECT_TRUE(Shaper::FirstStrongIsRTL(u"123 (שלום) abc"));
  EXPECT_FALSE(Shaper::FirstStrongIsRTL(u"123 abc שלום"));
  EXPECT_FALSE(Shaper::FirstStrongIsRTL(u"123 ..."));
  // Which of a run's fonts its first letter asks for: none, the complex-script one, the East
  // Asian one, the others.
  EXPECT_EQ(Shaper::FirstLetterScriptKind(u"12, (.)"), 0);
  for (const char16_t* complex : {u"1 שלום", u"مرحبا", u"नमस्ते", u"สวัสดี"})
    EXPECT_EQ(Shaper::FirstLetterScriptKind(complex), 2);
  for (const char16_t* eastAsian : {u"中文 text", u"「ひらがな」", u"カタカナ", u"한국어", u"ㄅㄆ"})
    EXPECT_EQ(Shaper::FirstLetterScriptKind(eastAsian), 3);
  for (const char16_t* other : {u"Latin 中文", u"Ελληνικά", u"Кириллица"})
    EXPECT_EQ(Shaper::FirstLetterScriptKind(other), 1);
}

// The quick answer for text below U+0590 and the exact ranges above it agree at their edges, in
// short text and at the end of long text.
TEST(Shaper, TellsWhichTextMayNeedShapingOrBidi) {
  const std::u16string latin(40, u'a');
  struct Case {
    std::u16string Text;
    bool Shaping, Bidi;
  } cases[] = {
      {u"plain \u03b5\u03bb \u043a\u0438", false, false},  // Latin, Greek, Cyrillic
      {u"\u058f", false, false},                           // the last code point before Hebrew
      {u"\u0590", true, true},
      {latin + u"\u05d0", true, true},
      {latin + u"\u0e01", true, false},  // Thai: shaped, left to right
      {u"\u200e", true, false},
      {u"\u200f", true, true},
      {latin + u"\U0001F600", true, false},               // a pair outside the right-to-left blocks
      {std::u16string(1, char16_t(0xD83A)), true, true},  // a lone high surrogate of plane 1's Adlam
      {latin + u"\ufffd", false, false},                  // above U+0590 but in no range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shaper::MayNeedShaping(c.Text), c.Shaping) << c.Text.size();
    EXPECT_EQ(Shaper::MayNeedBidi(c.Text), c.Bidi) << c.Text.size();
  }
}
