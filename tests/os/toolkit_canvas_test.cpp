// The toolkit's canvas: the recording canvas's exact geometry (origin, clip stack, text placement
// with its test font) and the raster canvas's pixels (line patterns and caps, edges in the system
// colours, the focus frame, rotated text, greyed pictures).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "os/draw/image32.h"
#include "os/image/pixel_buffer.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/canvas_record.h"
#include "os/toolkit/system_colors.h"

namespace quarn::os::toolkit {
namespace {

// --- recording ---------------------------------------------------------------------------------------

TEST(RecordingCanvas, OriginAndNestedClipsGiveDevicePixels) {
  RecordingCanvas c({300, 200});
  c.SetOrigin({10, 20});
  c.PushClip({0, 0, 100, 50});
  c.MoveOrigin(5, 5);
  c.PushClip({-50, 10, 200, 200});  // wider than the outer clip: narrowed to it
  EXPECT_EQ(c.ClipRect(), (TRect{-5, 10, 95, 45}));
  c.MoveTo(1, 2);
  c.LineTo(30, 2);
  EXPECT_EQ(c.PenPos(), (TPoint{30, 2}));
  c.PopClip();
  c.Brush().Color = clBtnFace;
  c.FillRect({0, 0, 4, 4});
  c.PopClip();
  c.PopClip();  // nothing left to pop
  c.FillRect({0, 0, 1, 1});
  ASSERT_EQ(c.Items().size(), 3u);
  EXPECT_EQ(c.Items()[0].Points, (std::vector<TPoint>{{16, 27}, {45, 27}}));
  EXPECT_EQ(c.Items()[0].Clip, (TRect{10, 35, 110, 70}));
  EXPECT_EQ(c.Items()[1].Rect, (TRect{15, 25, 19, 29}));
  EXPECT_EQ(c.Items()[1].Clip, (TRect{10, 20, 110, 70}));
  EXPECT_EQ(c.Items()[1].Rgb, GetSystemColor(scBtnFace));
  EXPECT_EQ(c.Items()[2].Clip, (TRect{0, 0, 300, 200}));
  EXPECT_EQ(c.ClipDepth(), 0u);
}

TEST(RecordingCanvas, ClearPenAndBrushDrawNothingOfTheirOwn) {
  RecordingCanvas c;
  c.Pen().Style = psClear;
  c.Rectangle({0, 0, 10, 10});
  c.LineTo(5, 5);
  c.Brush().Style = bsClear;
  c.Pen().Style = psSolid;
  c.Rectangle({0, 0, 10, 10});
  const TPoint tri[] = {{0, 0}, {10, 0}, {5, 8}};
  c.Polygon(tri);
  ASSERT_EQ(c.Items().size(), 3u);
  EXPECT_EQ(c.Items()[0].Op, TDrawOp::FillRect);
  EXPECT_EQ(c.Items()[1].Op, TDrawOp::Line);
  EXPECT_TRUE(c.Items()[1].Closed);
  // The outline of a rectangle lies on its last row and column, which it covers.
  EXPECT_EQ(c.Items()[1].Points, (std::vector<TPoint>{{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
  EXPECT_EQ(c.Items()[2].Op, TDrawOp::Line);
}

TEST(RecordingCanvas, TestFontMeasuresExactly) {
  RecordingCanvas c;
  c.Font().Size = 15;  // 20 pixels: characters 10 wide, wide characters 20
  EXPECT_EQ(c.TextExtent(u"abc"), (TSize{30, 20}));
  EXPECT_EQ(c.TextExtent(u"\u4e2d\U0001F600x"), (TSize{50, 20})) << "a surrogate pair is one character";
  EXPECT_EQ(c.TextExtent(u"\xD800x"), (TSize{30, 20})) << "a lone surrogate stands for U+FFFD";
  c.Font().Size = 0;
  EXPECT_EQ(c.Font().PixelHeight(), 1);
  c.Font().Size = INT32_MAX;
  EXPECT_EQ(c.Font().PixelHeight(), 1333);
}

TEST(RecordingCanvas, DrawTextPlacesLinesByTheFormat) {
  struct TCase {
    uint32_t Format;
    std::u16string Text;
    std::vector<TRect> Boxes;
  };
  // Rectangle (10, 20, 110, 80); the 9-point test font is 12 high with characters 6 wide.
  const TCase cases[] = {
      {tfLeft | tfTop, u"ab", {{10, 20, 22, 32}}},
      {tfCenter | tfVCenter | tfSingleLine, u"ab", {{54, 44, 66, 56}}},
      {tfRight | tfBottom | tfSingleLine, u"ab", {{98, 68, 110, 80}}},
      {tfRight, u"ab\r\nc\nd", {{98, 20, 110, 32}, {104, 32, 110, 44}, {104, 44, 110, 56}}},
      {tfVCenter, u"a\nb", {{10, 38, 16, 50}, {10, 50, 16, 62}}},
      {tfEndEllipsis, std::u16string(20, u'w'), {{10, 20, 106, 32}}},  // 13 w and "..." fit 100
  };
  for (const TCase& t : cases) {
    RecordingCanvas c;
    c.Brush().Style = bsClear;
    const int32_t height = c.DrawText({10, 20, 110, 80}, t.Text, t.Format);
    ASSERT_EQ(c.Items().size(), t.Boxes.size()) << t.Format;
    EXPECT_EQ(height, int32_t(12 * t.Boxes.size()));
    for (size_t i = 0; i < t.Boxes.size(); ++i) {
      EXPECT_EQ(c.Items()[i].Rect, t.Boxes[i]) << "format " << t.Format << " line " << i;
      EXPECT_EQ(c.Items()[i].Clip, (TRect{10, 20, 110, 80}));
      EXPECT_FALSE(c.Items()[i].Opaque);
    }
    if (t.Format & tfEndEllipsis) {
      EXPECT_EQ(c.Items()[0].Text, std::u16string(13, u'w') + u"...");
    }
  }
}

TEST(RecordingCanvas, TextRectFillsItsRectangleAndClipsTheText) {
  RecordingCanvas c;
  c.Brush().Color = 0x123456;
  c.Font().Color = clHighlightText;
  c.TextRect({5, 5, 20, 15}, 2, 3, u"long text");
  ASSERT_EQ(c.Items().size(), 2u);
  EXPECT_EQ(c.Items()[0].Rect, (TRect{5, 5, 20, 15}));
  EXPECT_EQ(c.Items()[0].Rgb, 0x123456u);
  EXPECT_EQ(c.Items()[1].Clip, (TRect{5, 5, 20, 15}));
  EXPECT_EQ(c.Items()[1].Rect.Left, 2);
  EXPECT_EQ(c.Items()[1].Rgb, GetSystemColor(scHighlightText));
}

// --- raster --------------------------------------------------------------------------------------

class RasterCanvasTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetSystemColors(); }
  uint32_t Px(int32_t AX, int32_t AY) const { return image.Rgb(AX, AY); }
  // The pixels of a row from x1 to x2 - 1 as '#' (not white) and '.' (white).
  std::string Row(int32_t AY, int32_t AX1, int32_t AX2) const {
    std::string s;
    for (int32_t x = AX1; x < AX2; ++x) s += Px(x, AY) == 0xFFFFFF ? '.' : '#';
    return s;
  }
  std::string Column(int32_t AX, int32_t AY1, int32_t AY2) const {
    std::string s;
    for (int32_t y = AY1; y < AY2; ++y) s += Px(AX, y) == 0xFFFFFF ? '.' : '#';
    return s;
  }
  Image32 image{64, 48};
  RasterCanvas canvas{image};
};

TEST_F(RasterCanvasTest, OnePixelPatternsLeaveOutTheEndPointAndRunOnAcrossSegments) {
  struct TCase {
    TPenStyle Style;
    std::vector<int32_t> Dashes;
    std::string Expected;  // x 0 .. 23 of a line from 0 to 20 then down (the corner is drawn)
  };
  const TCase cases[] = {
      {psSolid, {}, "#####################..."},      {psDot, {}, "###...###...###...###..."},
      {psAlternate, {}, "#.#.#.#.#.#.#.#.#.#.#..."},  {psUserStyle, {2, 1}, "##.##.##.##.##.##.##...."},
      {psUserStyle, {3}, "###...###...###...###..."},  // an odd count repeats to on, off
      {psDashDot, {}, "#########......###......"},
  };
  for (const TCase& t : cases) {
    image.Clear(0xFFFFFF);
    canvas.Pen() = {0x000000, 1, t.Style, pcRound, t.Dashes};
    const TPoint points[] = {{0, 5}, {20, 5}, {20, 9}};
    canvas.Polyline(points);
    EXPECT_EQ(Row(5, 0, 24), t.Expected) << int(t.Style);
    if (t.Style == psDot) {
      EXPECT_EQ(Column(20, 5, 10), "#....") << "the pattern goes on round the corner";
    }
  }
}

TEST_F(RasterCanvasTest, WidePenCapsAndAlternateStaysOnePixel) {
  canvas.Pen() = {0x0000FF, 4, psSolid, pcFlat, {}};
  canvas.MoveTo(10, 10);
  canvas.LineTo(30, 10);
  EXPECT_EQ(Row(10, 6, 34), "....####################....");
  EXPECT_EQ(Column(20, 6, 14), "..####..");
  canvas.Pen().Cap = pcSquare;
  canvas.MoveTo(10, 30);
  canvas.LineTo(30, 30);
  EXPECT_EQ(Row(30, 6, 34), "..########################..");
  canvas.Pen() = {0x0000FF, 5, psAlternate, pcFlat, {}};
  canvas.MoveTo(0, 40);
  canvas.LineTo(6, 40);
  EXPECT_EQ(Row(40, 0, 8), "#.#.#...");
  EXPECT_EQ(Column(0, 38, 43), "..#..");
}

TEST_F(RasterCanvasTest, FiguresStayInsideTheClipAndHugeCoordinatesAreHarmless) {
  canvas.PushClip({10, 10, 20, 20});
  canvas.Brush().Color = 0x00FF00;
  canvas.Rectangle({0, 0, 64, 48});
  canvas.Pen().Width = 3;
  canvas.MoveTo(INT32_MIN, 15);
  canvas.LineTo(INT32_MAX, 15);
  canvas.Pen().Width = 1;
  canvas.MoveTo(15, INT32_MIN);
  canvas.LineTo(15, INT32_MAX);
  canvas.MoveTo(-3'000'000, -3'000'000);
  canvas.LineTo(3'000'000, 3'000'001);
  canvas.PopClip();
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      if (x < 10 || x >= 20 || y < 10 || y >= 20) {
        ASSERT_EQ(Px(x, y), 0xFFFFFFu) << x << "," << y;
      }
    }
  int32_t diagonal = 0;  // black pixels off the horizontal and vertical lines
  for (int32_t y = 10; y < 20; ++y)
    for (int32_t x = 10; x < 20; ++x) diagonal += x != 15 && (y < 14 || y > 16) && Px(x, y) == 0;
  EXPECT_GE(diagonal, 5) << "the diagonal crossed the clip";
  EXPECT_EQ(Px(11, 18), 0x00FF00u);
}

TEST(RasterCanvasLines, ALongLineSeenThroughASmallWindowHasTheWholeLinesPixels) {
  // The same lines drawn whole on a big picture and through a small one that sees only a part:
  // the small one skips the steps before its edge and must land on the same pixels.
  const std::pair<TPoint, TPoint> lines[] = {{{-1000, -500}, {1000, 540}},
                                             {{900, -450}, {-1000, 560}},
                                             {{13, -999}, {40, 1000}},
                                             {{-999, 40}, {999, 3}}};
  for (const auto& [from, to] : lines) {
    Image32 whole(2100, 2100), part(64, 48);
    RasterCanvas big(whole), small(part);
    big.SetOrigin({1050, 1050});
    for (RasterCanvas* c : {&big, &small}) {
      c->Pen().Style = psDashDot;
      c->MoveTo(from.X, from.Y);
      c->LineTo(to.X, to.Y);
    }
    int32_t inked = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        ASSERT_EQ(part.Rgb(x, y), whole.Rgb(x + 1050, y + 1050))
            << from.X << "," << from.Y << " at " << x << "," << y;
        inked += part.Rgb(x, y) == 0;
      }
    EXPECT_GT(inked, 0) << from.X << "," << from.Y;
  }
}

TEST_F(RasterCanvasTest, EdgesTakeTheTableColoursAndAnswerTheInside) {
  SetSystemColor(scBtnShadow, 0x000011);
  SetSystemColor(scBtnHighlight, 0x000022);
  SetSystemColor(sc3DDkShadow, 0x000033);
  SetSystemColor(sc3DLight, 0x000044);
  struct TCase {
    TEdgeKind Kind;
    uint32_t OuterTopLeft, OuterBottomRight, InnerTopLeft, InnerBottomRight;
  };
  const TCase cases[] = {
      {ekSunken, 0x11, 0x22, 0x33, 0x44},
      {ekRaised, 0x44, 0x33, 0x22, 0x11},
      {ekEtched, 0x11, 0x22, 0x22, 0x11},
      {ekBump, 0x44, 0x33, 0x33, 0x44},
  };
  for (const TCase& t : cases) {
    image.Clear(0xFFFFFF);
    const TRect inside = canvas.DrawEdge({4, 4, 20, 14}, t.Kind);
    EXPECT_EQ(inside, (TRect{6, 6, 18, 12}));
    EXPECT_EQ(Px(10, 4), t.OuterTopLeft) << int(t.Kind);
    EXPECT_EQ(Px(4, 10), t.OuterTopLeft);
    EXPECT_EQ(Px(19, 4), t.OuterBottomRight) << "the far corners belong to the bottom and right lines";
    EXPECT_EQ(Px(10, 13), t.OuterBottomRight);
    EXPECT_EQ(Px(5, 8), t.InnerTopLeft);
    EXPECT_EQ(Px(18, 8), t.InnerBottomRight);
    EXPECT_EQ(Px(10, 8), 0xFFFFFFu);
  }
  image.Clear(0xFFFFFF);
  EXPECT_EQ(canvas.DrawEdge({4, 4, 20, 14}, ekSunkenOuter, esTop | esBottom), (TRect{4, 5, 20, 13}));
  EXPECT_EQ(Px(4, 8), 0xFFFFFFu);
  EXPECT_TRUE(canvas.DrawEdge({0, 0, 3, 3}, ekSunken).Empty());
}

TEST_F(RasterCanvasTest, FocusFrameDrawnTwiceIsGone) {
  canvas.Brush().Color = 0x336699;
  canvas.FillRect({0, 0, 64, 48});
  canvas.Brush().Color = 0x000000;
  canvas.FrameRect({30, 30, 40, 40});
  canvas.DrawFocusRect({2, 2, 12, 9});
  EXPECT_EQ(Px(2, 2), 0xCC9966u);
  EXPECT_EQ(Px(3, 2), 0x336699u);
  EXPECT_EQ(Px(4, 2), 0xCC9966u);
  EXPECT_EQ(Px(5, 5), 0x336699u) << "inside stays";
  canvas.DrawFocusRect({2, 2, 12, 9});
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(Px(x, y), 0x336699u) << x << "," << y;
  EXPECT_EQ(Px(30, 35), 0u);
  EXPECT_EQ(Px(39, 35), 0u);
  EXPECT_EQ(Px(35, 35), 0x336699u);
}

TEST_F(RasterCanvasTest, PolygonFillsWithTheBrushAndOutlinesWithThePen) {
  canvas.Brush().Color = 0xFF0000;
  canvas.Pen().Color = 0x0000FF;
  const TPoint square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  canvas.Polygon(square);
  EXPECT_EQ(Px(20, 20), 0xFF0000u);
  EXPECT_EQ(Px(10, 20), 0x0000FFu);
  EXPECT_EQ(Px(30, 20), 0x0000FFu) << "a closed outline reaches every corner";
  EXPECT_EQ(Px(20, 30), 0x0000FFu);
  EXPECT_EQ(Px(31, 20), 0xFFFFFFu);
}

// The box of the pixels that are not white.
TRect Ink(const Image32& AImage) {
  TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x)
      if (AImage.Rgb(x, y) != 0xFFFFFF) {
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
      }
  return r;
}

TEST(RasterCanvasText, TextLiesInItsExtentAndTurnsWithTheOrientation) {
  Image32 image(200, 200);
  RasterCanvas canvas(image);
  canvas.Font().Size = 12;
  canvas.Brush().Style = bsClear;
  const TSize extent = canvas.TextExtent(u"Hamburg");
  EXPECT_EQ(extent.Cy, canvas.TextExtent(u"").Cy);
  EXPECT_GT(extent.Cx, canvas.TextExtent(u"Ham").Cx);
  EXPECT_GT(extent.Cy, canvas.Font().PixelHeight()) << "the line holds ascent and descent";
  canvas.TextOut(50, 100, u"Hamburg");
  TRect ink = Ink(image);
  EXPECT_GE(ink.Left, 50);
  EXPECT_LE(ink.Right, 50 + extent.Cx + 1);
  EXPECT_GE(ink.Top, 100);
  EXPECT_LE(ink.Bottom, 100 + extent.Cy);
  EXPECT_GT(ink.Width(), extent.Cx * 3 / 4);

  image.Clear(0xFFFFFF);
  canvas.Font().Orientation = 900;  // upwards, the tops of the letters to the left
  canvas.TextOut(50, 100, u"Hamburg");
  ink = Ink(image);
  EXPECT_GE(ink.Left, 50);
  EXPECT_LE(ink.Right, 50 + extent.Cy);
  EXPECT_LE(ink.Bottom, 101);
  EXPECT_GE(ink.Top, 100 - extent.Cx - 1);
  EXPECT_GT(ink.Height(), extent.Cx * 3 / 4);

  image.Clear(0xFFFFFF);
  canvas.TextRect({60, 60, 80, 75}, 55, 74, u"Hamburg");  // turned text, clipped to the rectangle
  ink = Ink(image);
  ASSERT_NE(ink.Left, INT32_MAX) << "some of the text shows";
  EXPECT_GE(ink.Left, 60);
  EXPECT_GE(ink.Top, 60);
  EXPECT_LE(ink.Right, 80);
  EXPECT_LE(ink.Bottom, 75);

  image.Clear(0xFFFFFF);
  canvas.Font().Orientation = 0;
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = 0x00FF00;
  canvas.TextOut(10, 10, u"ab");
  const TSize ab = canvas.TextExtent(u"ab");
  EXPECT_EQ(image.Rgb(10, 10), 0x00FF00u) << "a solid brush fills the line box";
  EXPECT_EQ(image.Rgb(10 + ab.Cx - 1, 10 + ab.Cy - 1), 0x00FF00u);
  EXPECT_EQ(image.Rgb(10 + ab.Cx, 10), 0xFFFFFFu);
}

TEST(RasterCanvasText, AMegabyteLineIsClippedCheaply) {
  Image32 image(100, 30);
  RasterCanvas canvas(image);
  const std::u16string text(1 << 20, u'x');
  canvas.Brush().Style = bsClear;
  canvas.TextRect({0, 0, 100, 30}, -5000, 0, text);
  canvas.DrawText({0, 0, 100, 30}, text, tfSingleLine | tfEndEllipsis);
  EXPECT_NE(Ink(image).Left, INT32_MAX);
}

TEST(RasterCanvasImage, GreyedPicturesAreGreyAndLighter) {
  Image32 image(20, 10);
  RasterCanvas canvas(image);
  TPixelBuffer picture(4, 4, 0xFFCC0000);  // opaque dark red
  picture.SetPixel(3, 3, 0x00000000);      // transparent corner
  canvas.DrawImage(0, 0, picture);
  canvas.DrawImage(10, 0, picture, nullptr, true);
  const TRect part{2, 2, 6, 6};  // reaches past the picture: only its 2 x 2 corner, in place
  canvas.DrawImage(0, 5, picture, &part);
  EXPECT_EQ(image.Rgb(1, 1), 0xCC0000u);
  const uint32_t g = image.Rgb(11, 1);
  EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF);
  EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
  EXPECT_GT(g & 0xFF, 0x3Du) << "lighter than the red's luminance";
  EXPECT_EQ(image.Rgb(13, 3), 0xFFFFFFu) << "transparent stays transparent";
  EXPECT_EQ(image.Rgb(0, 5), 0xCC0000u);
  EXPECT_EQ(image.Rgb(1, 6), 0xFFFFFFu);
  EXPECT_EQ(image.Rgb(2, 5), 0xFFFFFFu);
}

}  // namespace
}  // namespace quarn::os::toolkit
