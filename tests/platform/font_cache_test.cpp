#include <gtest/gtest.h>

#include <cmath>

#include "os/draw/dc.h"
#include "os/font_golden.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "platform/font_cache.h"

using namespace quarn;

namespace {

const std::string kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const std::string kCaladeaItalic = "/usr/share/fonts/truetype/crosextra/Caladea-Italic.ttf";

const TGoldenFace& GoldenFace(const TGolden& golden, const std::string& file) {
  for (const TGoldenFace& f : golden.Faces)
    if (f.File == file && f.Index == 0) return f;
  throw std::runtime_error("no golden face " + file);
}

// The leftmost column with ink of the picture, -1 when blank.
int LeftmostInk(const os::Image32& img, int fromX = 0) {
  for (int x = fromX; x < img.Width(); ++x)
    for (int y = 0; y < img.Height(); ++y)
      if (img.Rgb(x, y) != 0xFFFFFF) return x;
  return -1;
}

}  // namespace

TEST(FontCache, OneEntryPerKeyServesEverySize) {
  TQuarnFontCache cache;
  TQuarnFontCacheData* a = cache.UpdateFont(96, u"Arial", {u"Arial"});
  TQuarnFontCacheData* b = cache.UpdateFont(300, u"ARIAL", {u"Arial"});
  EXPECT_EQ(a, b);
  EXPECT_EQ(cache.Count(), 1);
  TQuarnFontCacheData* bold = cache.UpdateFont(96, u"ArialBold", {u"Arial", true});
  EXPECT_NE(a, bold);
  EXPECT_EQ(cache.Count(), 2);
  // Widths scale with the pixel size: "W" of Liberation Sans is 1933 of 2048 units.
  EXPECT_DOUBLE_EQ(a->CharWidth(U'W', 20.48), 19.33);
  EXPECT_DOUBLE_EQ(a->CharWidth(U'W', 40.96), 2 * a->CharWidth(U'W', 20.48));
  EXPECT_GT(bold->CharWidth(U'W', 20.48), 0);
  EXPECT_NEAR(a->TextWidth(u"WWW", 20.48), 3 * 19.33, 1e-4);
  // Document names fall back and still measure: an unknown family measures as DejaVu Sans.
  TQuarnFontCacheData* unknown = cache.UpdateFont(96, u"No Such Font", {u"No Such Font"});
  auto dejavu = os::FontFace::Open(os::ResolveFont({u"DejaVu Sans"}));
  EXPECT_EQ(unknown->Face(), dejavu);
}

TEST(FontCache, MetricsAreTheFaceTablesOverTheEm) {
  TGolden golden = LoadGolden();
  struct Case {
    std::string File;
    TQuarnFontHandle Handle;
  } cases[] = {{kLiberationSans, {u"Arial"}}, {kCaladeaItalic, {u"Cambria", false, true}}};
  for (const Case& c : cases) {
    const TGoldenFace& g = GoldenFace(golden, c.File);
    auto M = [&](const char* name) { return g.Metrics.at(name); };
    TQuarnFontCacheData data;
    data.AddFont(96, c.Handle);
    const double em = M("UnitsPerEm");
    const TQuarnTextmetrics& tm = data.GetTM();
    EXPECT_EQ(data.EmSquare(), em);
    EXPECT_TRUE(tm.Valid);
    EXPECT_DOUBLE_EQ(tm.UnderscoreSize, M("UnderlineThickness") / em);
    EXPECT_DOUBLE_EQ(tm.UnderscorePosition, M("UnderlinePosition") / em);
    EXPECT_DOUBLE_EQ(tm.SubscriptSize, M("SubscriptYSize") / em);
    EXPECT_DOUBLE_EQ(tm.SubscriptOffset, M("SubscriptYOffset") / em);
    EXPECT_DOUBLE_EQ(tm.SuperscriptSize, M("SuperscriptYSize") / em);
    EXPECT_DOUBLE_EQ(tm.SuperscriptOffset, M("SuperscriptYOffset") / em);
    EXPECT_DOUBLE_EQ(tm.Height, (M("WinAscent") + M("WinDescent")) / em);
    EXPECT_DOUBLE_EQ(tm.LineHeight, (M("WinAscent") + M("WinDescent") + M("ExternalLeading")) / em);
    EXPECT_DOUBLE_EQ(tm.Ascent, M("WinAscent") / em * 1.05);
    EXPECT_DOUBLE_EQ(tm.Descent, M("WinDescent") / em);
    EXPECT_EQ(tm.BreakChar, M("BreakChar"));
    EXPECT_DOUBLE_EQ(tm.ItalicCursorAngle,
                     M("CaretSlopeRise") ? M("CaretSlopeRun") / M("CaretSlopeRise") : 0);
    EXPECT_FLOAT_EQ(data.CharWidth(U'A', 1), float(g.Advances.at(U'A') / em));
  }
  // The italic face leans: its caret slope is not upright.
  TQuarnFontCacheData italic;
  italic.AddFont(96, {u"Cambria", false, true});
  EXPECT_GT(italic.GetTM().ItalicCursorAngle, 0.1);
}

TEST(FontCache, FontWithoutOutlineMetricsUsesTheFixedEmAndUnderscore) {
  // The collection face has 1024 units per em, so its widths are rescaled to the 2048 em in whole
  // units, as they would be read from a font made 2048 pixels high.
  TQuarnFontCacheData data;
  data.AddFont(96, {u"WenQuanYi Zen Hei", false, false, false, os::ffNoOutlineMetrics});
  const TQuarnTextmetrics& tm = data.GetTM();
  EXPECT_EQ(data.EmSquare(), 2048);
  EXPECT_EQ(tm.UnderscoreSize, 0.0732421875);
  EXPECT_EQ(tm.UnderscorePosition, -0.10595703125);
  EXPECT_EQ(tm.SubscriptSize, 0);
  EXPECT_EQ(tm.SuperscriptOffset, 0);
  EXPECT_EQ(tm.ItalicCursorAngle, 0);
  EXPECT_DOUBLE_EQ(tm.Ascent, 1972.0 / 2048 * 1.05);  // win ascent 986 of 1024
  EXPECT_DOUBLE_EQ(tm.Height, (1972.0 + 608) / 2048);
  auto face = data.Face();
  EXPECT_DOUBLE_EQ(data.CharWidth(U'a', 2048), std::nearbyint(face->CharAdvance(U'a') * 2.0));
  EXPECT_DOUBLE_EQ(data.CharWidth(U'\u4E2D', 2048), 2048);  // a full-width ideograph
}

TEST(FontCache, SpacesCarryTheJustificationExtra) {
  TQuarnFontCache cache;
  TQuarnFontCacheData* data = cache.UpdateFont(96, u"Arial", {u"Arial"});
  const std::u16string text = u"          X";  // ten spaces
  int inkWith = -1, inkWithout = -1;
  for (double brk : {0.0, 2.5}) {
    os::Image32 img(200, 30);
    os::Dc dc(img);
    dc.SelectFont({data->Face(), 20});
    dc.SetBkMode(os::dbkTransparent);
    data->SetBrkCharExtra(brk);
    double extra = -1;
    EXPECT_TRUE(data->TextOut(dc, 10, 2, text, 20, extra));
    EXPECT_EQ(extra, brk * 10);
    (brk > 0 ? inkWith : inkWithout) = LeftmostInk(img);
  }
  ASSERT_GT(inkWithout, 10);
  EXPECT_EQ(inkWith - inkWithout, 25);
  // The extra stays in force until set again.
  double extra = 0;
  data->Advances(u" ", 20, extra);
  EXPECT_EQ(extra, 2.5);
}

TEST(FontCache, RunningRoundingKeepsEveryPositionWithinHalfAPixel) {
  TQuarnFontCacheData data;
  data.AddFont(96, {u"Times New Roman"});
  std::u16string text;
  for (int i = 0; i < 1000; ++i)
    text.push_back(char16_t(u"The quick brown fox jumps over a lazy dog, 0123456789."[i % 53]));
  const double size = 13.7;
  double extra = 0;
  std::span<const int32_t> advances = data.Advances(text, size, extra);
  ASSERT_EQ(advances.size(), 1000u);  // far beyond the 260 a fixed array would hold
  double exact = 0;
  int64_t placed = 0;
  double worst = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    exact += data.CharWidth(text[i], size);
    placed += advances[i];
    worst = std::max(worst, std::abs(placed - exact));
  }
  EXPECT_LE(worst, 0.5 + 1e-6);
  EXPECT_GT(placed, 5000);
  EXPECT_NEAR(data.MeasureText(text, size), exact, 1e-6 * exact);
  EXPECT_LE(std::abs(placed - data.MeasureText(text, size)), 0.5 + 1e-6);
  // Text beyond the table measures too, surrogate pairs once.
  const std::u16string wide = u"A\u0100\u4E2D\U0001F600\xD800";
  EXPECT_NEAR(data.MeasureText(wide, size),
              data.CharWidth(U'A', size) + data.UCCharWidth(0x100, size) + data.UCCharWidth(0x4E2D, size) +
                  data.UCCharWidth(0x1F600, size) + data.UCCharWidth(0xFFFD, size),
              1e-9);
}

TEST(FontCache, CharactersAboveTheTableComeFromTheFaceAtAnyTime) {
  TQuarnFontCache cache;
  TQuarnFontCacheData* data;
  {
    // The context the entry was made with goes away, as a surface's does when it is resized.
    os::Image32 img(10, 10);
    os::Dc dc(img);
    data = cache.UpdateFont(96, u"Arial", {u"Arial"});
  }
  auto face = data->Face();
  struct Case {
    char32_t Ch;
  } cases[] = {{0x100}, {0x3A9}, {0x20AC}, {0x4E2D}, {0x1F600}};
  for (const Case& c : cases) {
    // A character the face lacks measures in the catalog face that prints it (the CJK face for
    // U+4E2D), one no face has as the replacement character.
    char32_t ch = c.Ch;
    const os::FontFace* use = face->FaceFor(ch);
    if (!use) use = face->FaceFor(ch = 0xFFFD);
    ASSERT_NE(use, nullptr);
    double expected = use->CharAdvance(ch) / double(use->UnitsPerEm()) * 20;
    EXPECT_FLOAT_EQ(data->UCCharWidth(c.Ch, 20), expected) << std::hex << uint32_t(c.Ch);
    EXPECT_FLOAT_EQ(data->CharWidth(c.Ch, 20), expected);
  }
  EXPECT_NE(data->UCCharWidth(0x100, 20), 10.0);
  EXPECT_FLOAT_EQ(data->UCCharWidth(0x4E2D, 20), 20);
  // The table covers 0..255 only: text with U+0100 is left to the caller's measuring.
  EXPECT_EQ(data->TextWidth(u"A\u0100", 20), -1);
  // Placing goes through the same widths; a surrogate pair advances once, on its first unit.
  double extra = 0;
  std::u16string text = u"\u0100A\U0001F600";
  std::span<const int32_t> adv = data->Advances(text, 20, extra);
  ASSERT_EQ(adv.size(), 4u);
  EXPECT_EQ(adv[0], int32_t(std::nearbyint(data->UCCharWidth(0x100, 20))));
  EXPECT_EQ(adv[3], 0);
  EXPECT_EQ(adv[0] + adv[1] + adv[2],
            int32_t(std::nearbyint(data->UCCharWidth(0x100, 20) + data->CharWidth(U'A', 20) +
                                   data->UCCharWidth(0x1F600, 20))));
}

TEST(FontCache, NonsenseSizesAndLongTextsAreHandled) {
  TQuarnFontCacheData data;
  data.AddFont(96, {u"Arial"});
  for (double size : {0.0, -12.0, std::nan(""), -double(INFINITY)}) {
    EXPECT_EQ(data.CharWidth(U'W', size), 0);
    EXPECT_EQ(data.UCCharWidth(0x4E2D, size), 0);
    EXPECT_EQ(data.TextWidth(u"WW", size), 0);
  }
  EXPECT_DOUBLE_EQ(data.CharWidth(U'W', 1e9), data.CharWidth(U'W', 100000));
  EXPECT_TRUE(std::isfinite(data.TextWidth(u"WW", double(INFINITY))));
  // A megabyte of text in one call, lone surrogates and U+0000 among it.
  std::u16string text(1 << 20, u'a');
  text[5] = 0xD800;
  text[9] = 0xDC00;
  text[11] = 0;
  os::Image32 img(64, 16);
  os::Dc dc(img);
  dc.SelectFont({data.Face(), 12});
  double extra = 0;
  EXPECT_TRUE(data.TextOut(dc, 0, 0, text, 12, extra));
  EXPECT_TRUE(data.TextOut(dc, 0, 0, text, 1e9, extra));
}
