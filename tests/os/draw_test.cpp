/*
 * Draws small figures, text and pictures through a device context onto an in-memory picture, then
 * reads single pixels back and compares them with values worked out by hand. Later tests write
 * such pictures to disk, as a PNG or through the page writer, and read the files back. A context
 * draws straight into the picture it was built on, so a test keeps both alive and checks the
 * picture after each call. Pen, brush, raster operation and clip stay set in the context until
 * changed, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "support/cpu_clock.h"
#include "support/scratch_dir.h"
#include "base/exception.h"
#include "os/draw/dc.h"
#include "os/draw/page_file.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/image/codecs.h"

using namespace quarn;
using namespace quarn::os;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kBlue = 0x0000FF;

// Rows of the picture as characters: '.' white, '#' the given colour, '?' anything else.
std::string Map(const Image32& img, uint32_t ink, int32_t w, int32_t h) {
  std::string out;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = img.Rgb(x, y);
      out += p == kWhite ? '.' : p == ink ? '#' : '?';
    }
    // A row takes w + 1 characters with its line break, so row y of the result starts at (w + 1) *
    // y; the ellipse test cuts rows out that way, 13 characters each for a width of 12.
    out += '\n';
  }
  return out;
}

TDcFont Font(const char16_t* family, double pixels) {
  return {FontFace::Open(ResolveFont({family})), pixels, false, false};
}

}  // namespace

TEST(Image32, LayoutIsBgraWithAStrideOfFourTimesTheWidth) {
  Image32 img(3, 2, kRed);
  EXPECT_EQ(img.Stride(), 12);
  EXPECT_EQ(img.Bytes()[0], 0x00);  // B
  EXPECT_EQ(img.Bytes()[1], 0x00);  // G
  EXPECT_EQ(img.Bytes()[2], 0xFF);  // R
  EXPECT_EQ(img.Bytes()[3], 0xFF);  // A
  // The bytes 00 00 FF FF, read as one little-endian word, are 0xFFFF0000: alpha on top, then red,
  // green and blue.
  EXPECT_EQ(img.Pixel(2, 1), 0xFFFF0000u);
  TPixelBuffer buffer = img.ToPixelBuffer();
  EXPECT_EQ(buffer.Pixel(1, 1), 0xFFFF0000u);
  EXPECT_TRUE(buffer.IsOpaque());
  // Columns run from 0 to 2 here, so 3 is the first one refused.
  EXPECT_THROW(img.Pixel(3, 0), EListError);

  // A straight-alpha picture comes in composed over white, so the image stays opaque.
  TPixelBuffer half(1, 1, MakeArgb(128, 0, 0, 0));
  // Black at alpha 128 leaves 255 - 128 = 127 of the white, which is 0x7F in each channel, and the
  // alpha becomes 0xFF.
  Image32 fromHalf(half);
  EXPECT_EQ(fromHalf.Pixel(0, 0), 0xFF7F7F7Fu);
}

TEST(Image32, RefusesSizesWithAClearError) {
  struct Case {
    int32_t W, H;
    const char* Message;
  } cases[] = {{0, 5, "Invalid picture size 0 x 5"},
               {5, -1, "Invalid picture size 5 x -1"},
               {70000, 1, "Picture size 70000 x 1 is too large"},
               {20000, 20000, "Picture size 20000 x 20000 is too large"}};
  // 70000 x 1 is a mere 70000 pixels, so a side has a limit of its own; 20000 x 20000 is 400
  // million pixels, 1.6 billion bytes at four bytes each.
  for (const Case& c : cases) {
    try {
      Image32 img(c.W, c.H);
      // Reached when the constructor returns; without this line a size that is wrongly accepted
      // would pass unnoticed.
      ADD_FAILURE() << c.W << "x" << c.H;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(Dc, FiguresCoverPixelsEndExclusive) {
  Image32 img(8, 7);
  Dc dc(img);
  dc.SetPen({dpsSolid, 1, kBlack});
  dc.MoveTo(1, 1);
  dc.LineTo(5, 1);  // the end point stays white...
  EXPECT_EQ(img.Rgb(5, 1), kWhite);
  // The second line starts at the current point (5, 1) and paints rows 1 to 4, so the corner turns
  // black here and (5, 5) stays white.
  dc.LineTo(5, 5);  // ...until the next line starts there
  EXPECT_EQ(dc.CurrentPoint().X, 5);
  EXPECT_EQ(Map(img, kBlack, 8, 7),
            "........\n"
            ".#####..\n"
            ".....#..\n"
            ".....#..\n"
            ".....#..\n"
            "........\n"
            "........\n");

  Image32 rect(8, 7);
  Dc rc(rect);
  rc.SetPen({dpsSolid, 1, kBlack});
  rc.SetBrush(kRed);
  // Right and bottom are exclusive: the figure covers columns 1 to 5 and rows 1 to 4. The outline
  // lies inside that area, which leaves columns 2 to 4 of rows 2 and 3 for the brush; Map shows
  // them as '?' because its ink is black.
  rc.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Map(rect, kBlack, 8, 7),
            "........\n"
            ".#####..\n"
            ".#???#..\n"
            ".#???#..\n"
            ".#####..\n"
            "........\n"
            "........\n");
  EXPECT_EQ(rect.Rgb(2, 2), kRed);
  // The fill takes its own colour and has no outline: its corner pixel is blue although a black
  // pen is set. It covers columns 6 and 7 of rows 5 and 6 and so leaves the rectangle's last pixel
  // (5, 4) alone.
  rc.FillRect({6, 5, 8, 7}, kBlue);
  EXPECT_EQ(rect.Rgb(6, 5), kBlue);
  EXPECT_EQ(rect.Rgb(7, 6), kBlue);
  EXPECT_EQ(rect.Rgb(5, 4), kBlack);

  // An ellipse lies within left .. right - 1 and touches all four sides.
  Image32 ell(12, 12);
  Dc ec(ell);
  ec.SetPen({dpsSolid, 1, kBlack});
  ec.SetNullBrush();
  ec.Ellipse(1, 1, 10, 10);
  std::string map = Map(ell, kBlack, 12, 12);
  // The box 1 to 10 covers rows and columns 1 to 9. Rows 0 and 10 must be empty, while rows 1 and
  // 9 must hold some ink.
  EXPECT_EQ(map.substr(0, 13), "............\n");
  EXPECT_EQ(map.substr(13 * 10, 13), "............\n");
  EXPECT_NE(map.substr(13 * 1, 13).find('#'), std::string::npos);
  EXPECT_NE(map.substr(13 * 9, 13).find('#'), std::string::npos);
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(ell.Rgb(0, y), kWhite);
    EXPECT_EQ(ell.Rgb(10, y), kWhite);
  }
  EXPECT_EQ(ell.Rgb(1, 5), kBlack);
  EXPECT_EQ(ell.Rgb(9, 5), kBlack);
  EXPECT_EQ(ell.Rgb(5, 5), kWhite);             // null brush
  EXPECT_EQ(map.find('?'), std::string::npos);  // aliased: no grey
}

TEST(Dc, LinesLeaveOutTheirEndPointInEveryDirection) {
  struct Case {
    TDcPoint From, To;
    std::vector<TDcPoint> Set, Unset;
  } cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {4, 1}}, {{5, 1}, {0, 1}}},
      {{5, 1}, {1, 1}, {{5, 1}, {2, 1}}, {{1, 1}, {6, 1}}},
      {{3, 6}, {3, 2}, {{3, 6}, {3, 3}}, {{3, 2}, {3, 7}}},
      {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {4, 4}}, {{5, 5}, {2, 1}}},
      {{6, 6}, {2, 2}, {{6, 6}, {3, 3}}, {{2, 2}}},
      {{1, 6}, {5, 2}, {{1, 6}, {4, 3}}, {{5, 2}}},
      {{-100, 3}, {100, 3}, {{0, 3}, {7, 3}}, {{0, 2}}},
  };
  // Which end is left out depends on the direction: from 5 to 1 the pixels 5, 4, 3 and 2 are set,
  // from 1 to 5 the pixels 1 to 4. The last case starts and ends far outside the picture, so its
  // open end is out of sight and columns 0 and 7 are both drawn.
  for (const Case& c : cases) {
    Image32 img(8, 8);
    Dc dc(img);
    dc.SetPen({dpsSolid, 1, kBlack});
    dc.MoveTo(c.From.X, c.From.Y);
    dc.LineTo(c.To.X, c.To.Y);
    for (TDcPoint p : c.Set)
      EXPECT_EQ(img.Rgb(p.X, p.Y), kBlack) << c.From.X << "," << c.From.Y << " set " << p.X << "," << p.Y;
    for (TDcPoint p : c.Unset)
      EXPECT_EQ(img.Rgb(p.X, p.Y), kWhite) << c.From.X << "," << c.From.Y << " unset " << p.X << "," << p.Y;
  }
}

TEST(Dc, NotXorInvertsThroughTheFigureAndUndoesItself) {
  Image32 img(10, 10);
  Dc dc(img);
  // The lower half turns black while the default operation is still in force, so that the line
  // below crosses both a white and a black ground.
  dc.FillRect({0, 5, 10, 10}, kBlack);
  dc.SetRop2(dr2NotXorPen);
  dc.SetPen({dpsSolid, 1, kRed});
  dc.MoveTo(2, 0);
  dc.LineTo(2, 10);
  EXPECT_EQ(img.Rgb(2, 1), kRed);       // ~(red ^ white)
  EXPECT_EQ(img.Rgb(2, 7), 0x00FFFFu);  // ~(red ^ black)
  EXPECT_EQ(img.Rgb(3, 7), kBlack);
  // A second pass restores the ground, since ~(p ^ ~(p ^ d)) is d: on white the first pass left
  // red, and ~(red ^ red) is white again.
  dc.MoveTo(2, 0);
  dc.LineTo(2, 10);
  EXPECT_EQ(img.Rgb(2, 1), kWhite);
  EXPECT_EQ(img.Rgb(2, 7), kBlack);
  // The operation may change the colour but must leave the pixel opaque.
  EXPECT_EQ(img.Pixel(2, 7) >> 24, 0xFFu);
  // The brush goes through the same operation.
  dc.SetBrush(kBlack);
  // With a null pen just the brush touches the picture, so the result at (6, 1) comes from the
  // brush alone.
  dc.SetPen({dpsNull, 1, 0});
  dc.Rectangle(5, 0, 8, 3);
  EXPECT_EQ(img.Rgb(6, 1), kBlack);  // ~(black ^ white)
  dc.Rectangle(5, 0, 8, 3);
  EXPECT_EQ(img.Rgb(6, 1), kWhite);
}

TEST(Dc, ClipRectangleLimitsEveryOperation) {
  Image32 img(10, 10);
  Dc dc(img);
  dc.SetClipRect(TDcRect{2, 2, 5, 5});
  dc.FillRect({0, 0, 10, 10}, kBlue);
  dc.SetRop2(dr2NotXorPen);
  dc.SetPen({dpsSolid, 1, kBlack});
  // Row 8 lies below the clip, which covers rows and columns 2 to 4, so this line must leave no
  // trace.
  dc.MoveTo(0, 8);
  dc.LineTo(10, 8);
  EXPECT_EQ(img.Rgb(1, 1), kWhite);
  EXPECT_EQ(img.Rgb(2, 2), kBlue);
  EXPECT_EQ(img.Rgb(4, 4), kBlue);
  EXPECT_EQ(img.Rgb(5, 5), kWhite);
  EXPECT_EQ(img.Rgb(3, 8), kWhite);
  dc.SetClipRect(std::nullopt);
  dc.FillRect({9, 9, 10, 10}, kBlue);
  EXPECT_EQ(img.Rgb(9, 9), kBlue);
}

TEST(Dc, TextSitsAtTheGivenIntegerAdvancesInGrey) {
  Image32 img(60, 30);
  Dc dc(img);
  dc.SelectFont(Font(u"DejaVu Sans", 20));
  dc.SetBkMode(dbkTransparent);
  // The three origins are 3, 20 and 37, and the last cell ends at column 53, inside the width of
  // 60.
  const std::vector<int32_t> advances = {17, 17, 17};
  ASSERT_TRUE(dc.ExtTextOut(3, 2, 0, nullptr, u"OOO", advances));
  // The glyph is unhinted and placed at whole pixels, so each copy is the same pixels shifted by 17.
  bool grey = false;
  int ink = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 17; ++x) {
      uint32_t p = img.Rgb(3 + x, y);
      EXPECT_EQ(p, img.Rgb(20 + x, y)) << x << "," << y;
      EXPECT_EQ(p, img.Rgb(37 + x, y)) << x << "," << y;
      // The narrowing to 8 bits keeps the lowest byte of each shifted value, which is the wanted
      // channel. Equal channels mean plain grey smoothing without coloured edges.
      uint8_t r = p >> 16, g = p >> 8, b = p;
      EXPECT_TRUE(r == g && g == b) << "colour fringe at " << x << "," << y;
      if (p != kWhite) ++ink;
      if (r != 0 && r != 255) grey = true;
    }
  // Three blank cells would also be equal to one another, so the test asks for some ink as well.
  EXPECT_GT(ink, 20);
  EXPECT_TRUE(grey);
  for (int32_t y = 0; y < 30; ++y) EXPECT_EQ(img.Rgb(0, y), kWhite);
  // Fewer advances than characters are refused.
  EXPECT_FALSE(dc.ExtTextOut(0, 0, 0, nullptr, u"OOOO", advances));
}

TEST(Dc, TextAlignmentAndOpaqueBackground) {
  auto face = FontFace::Open(ResolveFont({u"Liberation Sans"}));
  const double size = 24;
  // The ascent is scaled from font units to pixels and rounded, so a baseline at 3 + ascent puts
  // the top of the text at row 3, as in the top-aligned case.
  int32_t ascent = int32_t(std::lround(face->Metrics().WinAscent * size / face->UnitsPerEm()));
  Image32 top(50, 40), base(50, 40), right(50, 40);
  // The right-aligned text is anchored at 5 + 2 * 15 = 35, the end of its two advances, and so
  // starts at column 5 like the others.
  for (auto [img, align, x, y] :
       {std::tuple{&top, uint32_t(dtaTop), 5, 3}, std::tuple{&base, uint32_t(dtaBaseline), 5, 3 + ascent},
        std::tuple{&right, uint32_t(dtaRight), 5 + 2 * 15, 3}}) {
    Dc dc(*img);
    dc.SelectFont({face, size});
    dc.SetBkMode(dbkTransparent);
    dc.SetTextAlign(align);
    std::vector<int32_t> adv = {15, 15};
    dc.ExtTextOut(x, y, 0, nullptr, u"Hx", adv);
  }
  EXPECT_EQ(top.ToPixelBuffer(), base.ToPixelBuffer());
  EXPECT_EQ(top.ToPixelBuffer(), right.ToPixelBuffer());

  Image32 img(50, 40);
  Dc dc(img);
  dc.SelectFont({face, size});
  dc.SetBkMode(dbkOpaque);
  dc.SetBkColor(kBlue);
  std::vector<int32_t> adv = {15, 15};
  // Spaces have no ink, so what shows is the background alone: two advances of 15 from column 5
  // cover columns 5 to 34.
  dc.ExtTextOut(5, 3, 0, nullptr, u"  ", adv);
  EXPECT_EQ(img.Rgb(5, 3), kBlue);
  EXPECT_EQ(img.Rgb(34, 3), kBlue);
  EXPECT_EQ(img.Rgb(35, 3), kWhite);
  EXPECT_EQ(img.Rgb(4, 3), kWhite);
  EXPECT_EQ(img.Rgb(5, 2), kWhite);
}

TEST(Dc, HostileTextDrawsWithoutHarm) {
  Image32 img(40, 20);
  Dc dc(img);
  dc.SetBkMode(dbkTransparent);
  // No font selected: the default face draws.
  const std::u16string odd = {u'a', 0xD800, u'b', 0xDC00, 0, 0xD83D, 0xDE00, 0xDBFF};
  EXPECT_TRUE(dc.ExtTextOut(0, 0, 0, nullptr, odd));
  std::u16string huge(1 << 20, u'W');
  auto start = quarn::test::CpuClock::now();
  EXPECT_TRUE(dc.ExtTextOut(0, 0, 0, nullptr, huge));
  std::vector<int32_t> adv(huge.size(), 3);
  // With an advance of 3 the text starts a million pixels to the left and runs about 2.1 million
  // to the right, so the few visible characters lie near index 333,333. Both long calls share one
  // limit of 20 seconds.
  EXPECT_TRUE(dc.ExtTextOut(-1000000, 0, 0, nullptr, huge, adv));
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(20));
  for (double size : {0.0, -5.0, std::nan(""), 1e9}) {
    dc.SelectFont({FontFace::Open(ResolveFont({u"Arial"})), size});
    EXPECT_TRUE(dc.ExtTextOut(0, 0, 0, nullptr, u"Size"));
    EXPECT_GE(dc.TextWidth(u"Size"), 0);
  }
  dc.SelectFont({FontFace::Open(ResolveFont({u"Arial"})), 10});
  TDcRect clip{0, 0, 5, 5};
  EXPECT_TRUE(dc.ExtTextOut(INT_MAX, INT_MIN, dtoClipped | dtoOpaque, &clip, u"x"));
  dc.MoveTo(INT_MIN, INT_MIN);
  dc.LineTo(INT_MAX, INT_MAX);
  // The width of this box is 2^32 - 1, which does not fit a 32-bit integer.
  dc.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  dc.PolyBezier({{0, 0}, {1, 1}});  // not 1 + 3n points: nothing
  dc.Polygon({});
}

TEST(Dc, StretchBltAndAlphaBlend) {
  Image32 src(2, 2);
  {
    Dc s(src);
    s.FillRect({0, 0, 1, 1}, kRed);
    s.FillRect({1, 0, 2, 1}, kBlue);
    s.FillRect({0, 1, 1, 2}, kBlack);
  }
  Image32 dst(4, 4);
  Dc dc(dst);
  // Doubling without filtering turns each source pixel into a 2 x 2 block: (2, 1) comes from
  // source (1, 0), and (3, 3) from (1, 1), which was never filled.
  dc.StretchBlt({0, 0, 4, 4}, src, {0, 0, 2, 2}, false);
  EXPECT_EQ(dst.Rgb(0, 0), kRed);
  EXPECT_EQ(dst.Rgb(1, 1), kRed);
  EXPECT_EQ(dst.Rgb(2, 1), kBlue);
  EXPECT_EQ(dst.Rgb(1, 2), kBlack);
  EXPECT_EQ(dst.Rgb(3, 3), kWhite);
  // Halftone filters: a pixel between red and blue mixes them.
  Image32 smooth(8, 1);
  Dc sc(smooth);
  sc.StretchBlt({0, 0, 8, 1}, src, {0, 0, 2, 1}, true);
  uint32_t mid = smooth.Rgb(4, 0);
  EXPECT_TRUE((mid >> 16) > 0 && (mid & 0xFF) > 0) << std::hex << mid;
  // Copying within one picture reads the picture as it was.
  dc.StretchBlt({1, 0, 4, 4}, dst, {0, 0, 3, 4}, false);
  EXPECT_EQ(dst.Rgb(1, 0), kRed);
  EXPECT_EQ(dst.Rgb(3, 0), kBlue);

  Image32 blend(2, 1);
  Dc bc(blend);
  TPixelBuffer red(2, 1, MakeArgb(255, 255, 0, 0));
  red.SetPixel(1, 0, MakeArgb(0, 255, 0, 0));
  // Red at a constant alpha of 128 over white keeps 255 in the red channel and lets 127 of the
  // white through in blue. The second source pixel has alpha 0 and must change nothing.
  bc.AlphaBlend({0, 0, 2, 1}, red, {0, 0, 2, 1}, 128);
  uint32_t p = blend.Pixel(0, 0);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_EQ((p >> 16) & 0xFF, 0xFFu);
  EXPECT_NEAR(int(p & 0xFF), 127, 1);
  EXPECT_EQ(blend.Rgb(1, 0), kWhite);  // transparent source pixel
}

TEST(Dc, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t A, B, C, Result;
  } cases[] = {
      {10, 3, 2, 15},           {5, 3, 2, 8},
      {-5, 3, 2, -8},           {7, 1, -2, -4},
      {-7, -1, 2, 4},           {1, 1, 0, -1},
      {INT_MAX, 2, 1, -1},      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, -1, 1, -1},
      {96, 72, 96, 72},         {100, 96, 72, 133},
  };
  // 5 * 3 / 2 is 7.5 and gives 8; -7.5 gives -8. A zero divisor or a result beyond 32 bits gives
  // -1, which can also be a true quotient. INT_MAX * INT_MAX / INT_MAX comes out right only if the
  // product is held in more than 32 bits.
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << "*" << c.B << "/" << c.C;
}

TEST(Dc, ArcsCurvesPolygonsAndRoundedCorners) {
  // A counter-clockwise arc from three o'clock to twelve o'clock stays in the upper-right quarter.
  Image32 arc(24, 24);
  Dc ac(arc);
  ac.SetPen({dpsSolid, 1, kBlack});
  // The box spans 0 to 20 both ways. The last four numbers are two points that give directions
  // from the centre: (20, 10) for the start and (10, 0) for the end.
  ac.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(arc.Rgb(20, 9), kBlack);  // the start, at three o'clock
  EXPECT_EQ(arc.Rgb(10, 0), kBlack);  // the end, at twelve o'clock
  EXPECT_EQ(arc.Rgb(17, 3), kBlack);  // near 45 degrees (radius 10 around 10.5, 10.5)
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (x < 10 || y > 10) {
        EXPECT_EQ(arc.Rgb(x, y), kWhite) << x << "," << y;
      }
  // ArcTo joins the current point to the arc's start and ends where the arc ends.
  Image32 to(24, 24);
  Dc tc(to);
  tc.SetPen({dpsSolid, 1, kBlack});
  tc.MoveTo(20, 23);
  // The joining line runs up column 20 from (20, 23) to the arc's start, which is why rows 11 to
  // 23 of that column must be black.
  tc.ArcTo(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(tc.CurrentPoint().X, 10);
  EXPECT_EQ(tc.CurrentPoint().Y, 0);
  for (int y = 11; y < 24; ++y) EXPECT_EQ(to.Rgb(20, y), kBlack) << y;  // the start point is drawn
  EXPECT_EQ(to.Rgb(10, 0), kBlack);

  // A Bezier with control points on its chord is that straight line.
  Image32 bez(12, 4);
  Dc bc(bez);
  bc.SetPen({dpsSolid, 1, kBlue});
  bc.PolyBezier({{1, 1}, {4, 1}, {7, 1}, {10, 1}});
  EXPECT_EQ(Map(bez, kBlue, 12, 4), "............\n.#########..\n............\n............\n");

  // A polygon fills its inside with the brush and outlines it with the pen.
  Image32 poly(12, 12);
  Dc pc(poly);
  pc.SetPen({dpsSolid, 1, kBlack});
  pc.SetBrush(kRed);
  // The closing edge is not listed: the polygon joins (10, 10) back to (1, 1) itself. Inside means
  // x greater than y, so (8, 3) is filled and (3, 8) is not.
  pc.Polygon({{1, 1}, {10, 1}, {10, 10}});
  EXPECT_EQ(poly.Rgb(8, 3), kRed);    // inside, above the diagonal
  EXPECT_EQ(poly.Rgb(3, 8), kWhite);  // below the diagonal
  EXPECT_EQ(poly.Rgb(5, 1), kBlack);
  EXPECT_EQ(poly.Rgb(10, 5), kBlack);

  // Rounded corners leave the corner pixel out but keep the edges' middles.
  Image32 rr(20, 20);
  Dc rc(rr);
  rc.SetPen({dpsSolid, 1, kBlack});
  rc.SetNullBrush();
  rc.RoundRect(0, 0, 20, 20, 8, 8);
  EXPECT_EQ(rr.Rgb(0, 0), kWhite);
  EXPECT_EQ(rr.Rgb(10, 0), kBlack);
  EXPECT_EQ(rr.Rgb(0, 10), kBlack);
  EXPECT_EQ(rr.Rgb(19, 10), kBlack);
  EXPECT_EQ(rr.Rgb(10, 19), kBlack);
  EXPECT_EQ(rr.Rgb(10, 10), kWhite);
}

TEST(PagePng, PagesWithoutColourAreWrittenGreyAndReadBackTheSame) {
  // A page of black, white and grey text is written as 8-bit grey (a third of the bytes to
  // compress); a single coloured pixel keeps the page RGB. Both read back pixel for pixel.
  struct Case {
    const char* name;
    uint32_t spot;
    uint8_t colourType;  // PNG: 0 grey, 2 RGB
  } cases[] = {{"grey", 0x808080, 0}, {"black", kBlack, 0}, {"red", kRed, 2}, {"nearly-grey", 0x808081, 2}};
  for (const Case& c : cases) {
    Image32 img(40, 30);
    for (int32_t y = 5; y < 25; ++y)
      for (int32_t x = 3; x < 20; ++x) reinterpret_cast<uint32_t*>(img.Bytes())[y * 40 + x] = 0xFF404040;
    // The spot is the very last pixel, so the choice of grey or RGB has to look at the whole page.
    // 0x808081 is off by one in blue, and that is enough for RGB.
    reinterpret_cast<uint32_t*>(img.Bytes())[29 * 40 + 39] = 0xFF000000 | c.spot;
    const std::string path =
        ::testing::TempDir() + "quarn_page_" + std::to_string(::getpid()) + "_" + c.name + ".png";
    WritePngFile(img, path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The PNG signature takes 8 bytes, the header chunk's length and type 8, width and height 8;
    // so the sample depth is byte 24 and the colour type byte 25.
    ASSERT_GT(bytes.size(), 26u) << c.name;
    EXPECT_EQ(uint8_t(bytes[24]), 8) << c.name;  // bits per sample
    EXPECT_EQ(uint8_t(bytes[25]), c.colourType) << c.name;
    TPixelBuffer back;
    std::string error;
    ASSERT_TRUE(DecodeImage(ifPNG, bytes, back, error)) << c.name << ": " << error;
    ASSERT_EQ(back.Width(), 40);
    ASSERT_EQ(back.Height(), 30);
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(back.Row(y)[x] & 0xFFFFFF, img.Rgb(x, y)) << c.name << " at " << x << "," << y;
    std::remove(path.c_str());
  }
}

TEST(PageFiles, AFullDiskNamesTheReasonAndLeavesTheEarlierPagesAsTheyWere) {
  // Pages of noise do not compress below the limit, in a PNG page or a PDF of pictures.
  Image32 img(160, 160);
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 160 * 160; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The shift drops the generator's weak low bits and leaves 24 bits of colour, clear of the
    // alpha byte.
    reinterpret_cast<uint32_t*>(img.Bytes())[i] = 0xFF000000u | (seed >> 8);
  }
  for (const char* target : {"job.pdf", "job.png"}) {
    test::TScratchDir dir("quarn_page_files");
    const std::string file = dir.File(target),
                      kept = PageFileKindOf(file) == pfkPdf ? file : PngPageName(file, 1);
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the size limit applies.
    std::ofstream(kept, std::ios::binary) << "previous";
    {
      // The writer is declared after the limit and so is destroyed before it: its clean-up still
      // runs under the limit, while the checks below the block run without it.
      test::TFileSizeLimit limit(4096);
      PageFileWriter writer(file, 96);
      try {
        writer.AddPage(img);
        writer.AddPage(img);
        writer.Finish();
        // The throw may come from either page or from Finish; the test accepts all three but not a
        // run to the end.
        ADD_FAILURE() << target << ": a write past the limit succeeded";
      } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + kept + "\": " + std::strerror(EFBIG))
            << target;
      }
    }
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous") << target;
    // The old file must be the sole entry, so no temporary file and no half-written page may stay
    // behind.
    EXPECT_EQ(dir.Listing(), std::vector<std::string>{std::filesystem::path(kept).filename().string()})
        << target;
  }
}
