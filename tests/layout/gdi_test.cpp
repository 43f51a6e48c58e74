// The drawing surface's shared operations, measured on the headless test surface: metrics,
// wrappers, styled and wavy lines, circles, rules, the rotate box, edit feedback, justification and
// font fitting, and the do-nothing surface.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/cpu_clock.h"
#include "base/exception.h"
#include "layout/test_gdi.h"
#include "model/core/sys_options.h"
#include "model/graphics/graphics.h"
#include "model/text/root_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Exercises the drawing surface by calling its operations on a headless test surface and checking
// two kinds of evidence: the pixels, read back as rows of # and ., and the recorded operations
// with their arguments and the drawing state at that moment. Canvas supplies a small surface
// painting in black for the pixel tests, while tests of text and graphics mostly create a surface
// directly and look at the recorded operations. Font, zoom, resolution and alignment have to be
// set before the call that measures or draws. Dash phase and justification shift carry over from
// one call to the next until Reset or BeginRow clears them. The last test runs the same interface
// on a surface that measures and draws nothing.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

TQuarnFontData Font(double ASize, bool ABold = false, bool AItalic = false) {
  TQuarnFontData f;
  f.SetName(u"Arial");
  f.SetSize(ASize);
  f.SetBold(ABold);
  f.SetItalic(AItalic);
  return f;
}

// A surface of 40 x 40 pixels that paints in black.
struct Canvas {
  // At the default 72 ppi one point is one pixel, so point sizes can be read directly as pixels.
  explicit Canvas(int32_t APPI = 72, int32_t AW = 40, int32_t AH = 40) : G(APPI) {
    G.SetSize(AW, AH);
    G.SetPaintColor(kBlack);
  }
  // Both ends are included, so columns 8 to 22 give 15 characters. Render ends each row with a
  // line break, which is dropped here because one row is wanted.
  std::string Row(int32_t AY, int32_t AX1, int32_t AX2) const {
    std::string s = G.Render(kBlack, AX1, AY, AX2, AY);
    s.pop_back();
    return s;
  }
  TQuarnGDITest G;
};

TEST(TestSurfaceMetrics, AreWholePixelsAtTwelvePointsAndScaleWithResolutionAndZoom) {
  struct Case {
    int32_t ppi;
    double zoom, size;
    bool bold, italic;
    double ch, space, ascent, descent, height, lineHeight;
  } cases[] = {
      {72, 1, 12, false, false, 6, 3, 9, 3, 12, 15},
      {72, 1, 12, true, true, 6, 3, 9, 3, 12, 15},  // bold and italic keep the widths
      {96, 1, 12, false, false, 8, 4, 12, 4, 16, 20},
      {72, 2, 12, false, false, 12, 6, 18, 6, 24, 30},
      {96, 1, 9, false, false, 6, 3, 9, 3, 12, 15},
  };
  // Metrics follow from the font's height in pixels: a character is half of it, a space a quarter,
  // the ascent three quarters and the line height five quarters. Nine points at 96 ppi are 12
  // pixels, so that case repeats the numbers of 12 points at 72 ppi.
  for (const Case& c : cases) {
    TQuarnGDITest g(c.ppi);
    g.SetZoom(c.zoom);
    TQuarnFontData f = Font(c.size, c.bold, c.italic);
    g.SetFont(&f);
    g.GetTextMetric();
    SCOPED_TRACE(testing::Message() << c.ppi << " ppi, zoom " << c.zoom << ", " << c.size << " pt");
    // Zoom is part of the reported resolution, which is how it reaches font sizes and conversions.
    EXPECT_EQ(g.PixelsPerInchX(), c.ppi * c.zoom);
    EXPECT_DOUBLE_EQ(g.TextWidthF(u"abc"), 3 * c.ch);
    // Trailing spaces count towards the width.
    EXPECT_DOUBLE_EQ(g.TextWidthF(u"a b "), 2 * c.ch + 2 * c.space);
    // The vertical tab adds no width.
    EXPECT_DOUBLE_EQ(g.TextWidthF(u"ab\x0B"), 2 * c.ch);
    EXPECT_DOUBLE_EQ(g.TextWidthF(u""), 0);
    EXPECT_DOUBLE_EQ(g.TM().Ascent, c.ascent);
    EXPECT_DOUBLE_EQ(g.TM().Descent, c.descent);
    EXPECT_DOUBLE_EQ(g.TM().Height, c.height);
    EXPECT_DOUBLE_EQ(g.TM().LineHeight, c.lineHeight);
    EXPECT_EQ(g.TM().BreakChar, u' ');
    EXPECT_TRUE(g.TM().Valid);
  }
}

TEST(SurfaceConversion, PointsAndPixelsFollowTheResolutionAndNeverDivideByZero) {
  TQuarnGDITest g(96);
  EXPECT_DOUBLE_EQ(g.PtToPixXF(36), 48);
  EXPECT_EQ(g.PtToPixX(0.375), 0);  // 0.5 px: halves go to even
  EXPECT_EQ(g.PtToPixX(1.125), 2);  // 1.5 px
  EXPECT_DOUBLE_EQ(g.PixToPtY(48), 36);
  // Converting pixels to points divides by the resolution; at zero the answer is 0, not infinity
  // or NaN.
  g.SetPixelsPerInch(0);
  EXPECT_DOUBLE_EQ(g.PixToPtX(48), 0);
  EXPECT_DOUBLE_EQ(g.PixToPtY(48), 0);
  TQuarnGDIDummy d;
  EXPECT_DOUBLE_EQ(d.PixToPtX(10), 0);
  // The dummy surface has no resolution, so even a huge value becomes 0 and does not overflow the
  // integer result.
  EXPECT_EQ(d.PtToPixX(1e300), 0);
}

TEST(SurfaceLines, HorizontalAndVerticalWrappersCoverTheirPixelBands) {
  Canvas c;
  c.G.LineHoriz(10, 20, 2, 1);  // a 1-pixel line includes both ends
  EXPECT_EQ(c.Row(2, 8, 22), "..###########..");
  c.G.LineHoriz(10, 20, 5, 3);  // a band from y to y + 3 below the given y
  for (int32_t y : {5, 6, 7, 8}) EXPECT_EQ(c.G.Pixel(15, y), kBlack) << y;
  EXPECT_EQ(c.G.Pixel(15, 4), kWhite);
  EXPECT_EQ(c.G.Pixel(15, 9), kWhite);
  // The band is 3 wide but covers the four columns 27 to 30, because a rectangle includes both of
  // its edges.
  c.G.LineVert(12, 20, 30, 3);  // a band left of x
  EXPECT_EQ(c.Row(15, 25, 32), "..####..");
  // Rows 30 to 34 are painted and 35 is not, unlike the one-pixel horizontal line above, which
  // includes its end.
  c.G.LineVert(30, 35, 5, 1);  // a line leaves out its end pixel
  EXPECT_EQ(c.G.Render(kBlack, 5, 29, 5, 36), ".\n#\n#\n#\n#\n#\n.\n.\n");
  c.G.LineHorizCenter(0, 3, 20, 4);  // half = 2 each side
  EXPECT_EQ(c.G.Render(kBlack, 1, 17, 1, 23), ".\n#\n#\n#\n#\n#\n.\n");
}

TEST(SurfaceLines, StyledDashesKeepTheirPhaseAcrossCallsUntilReset) {
  Canvas c;
  const int32_t dash[] = {3, 2};
  // The entries are dash and gap lengths between coordinates. With both edges painted, a dash of 3
  // covers four pixels and a gap of 2 leaves one blank. The third dash would run from 10 to 13 and
  // is cut at the line's end, 12.
  c.G.LineHorizStyled(0, 12, 5, 2, dash);
  EXPECT_EQ(c.Row(6, 0, 13), "####.####.###.");
  std::vector<std::vector<double>> rects;
  for (auto* op : c.G.OpsNamed("RectangleF")) rects.push_back(op->Args);
  EXPECT_EQ(rects, (std::vector<std::vector<double>>{{0, 5, 3, 7}, {5, 5, 8, 7}, {10, 5, 12, 7}}));
  // The pattern stopped inside a gap entry: the next segment starts with that gap.
  c.G.LineHorizStyled(12, 20, 10, 2, dash);
  // The gap runs from 12 to 14, the next dash paints 14 to 17, and the dash after it starts at 19
  // and is cut at 20. The rest of the dash cut in the previous call is not made up.
  EXPECT_EQ(c.Row(10, 12, 21), "..####.##.");
  // The line before ended in a cut dash, so without the reset this one would open with a gap.
  c.G.Reset();
  c.G.LineHorizStyled(0, 4, 15, 2, dash);
  EXPECT_EQ(c.Row(15, 0, 5), "####..");
  c.G.Reset();
  c.G.LineVertStyled(0, 5, 30, 1, dash);
  EXPECT_EQ(c.G.Render(kBlack, 30, 0, 30, 6), "#\n#\n#\n#\n.\n.\n.\n");
}

TEST(SurfaceLines, ADashOfOneIsATickAcrossTheBand) {
  Canvas c;
  const int32_t ticks[] = {1, 2};
  // Ticks stand at 0 and 3; the next would fall on the end, 6, and is left out. Each is a vertical
  // line over rows 0 to 2, so row 3 stays white.
  c.G.LineHorizStyled(0, 6, 0, 3, ticks);
  EXPECT_EQ(c.G.Render(kBlack, 0, 0, 6, 3), "#..#...\n#..#...\n#..#...\n.......\n");
  EXPECT_EQ(c.G.CountOps("LineF"), 2);
}

TEST(SurfaceLines, APatternThatCannotAdvanceIsRefusedBeforeDrawing) {
  // A pattern needs dash and gap in pairs, each greater than zero. The list covers an empty
  // pattern, odd counts, and a zero or negative length in either place, with which the walk along
  // the line might not move forward.
  const std::vector<std::vector<int32_t>> bad = {{}, {3}, {3, 2, 1}, {3, 0}, {0, 2}, {3, -2}};
  for (const auto& style : bad) {
    Canvas c;
    EXPECT_THROW(
        {
          try {
            c.G.LineHorizStyled(0, 30, 0, 2, style);
          } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Invalid line style");
            // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its
            // message was checked.
            throw;
          }
        },
        Exception);
    EXPECT_THROW(c.G.LineVertStyled(0, 30, 0, 2, style), Exception);
    // No operation was recorded, so the pattern is checked before the first dash is drawn and a
    // refused line leaves nothing half painted.
    EXPECT_TRUE(c.G.Ops().empty());
  }
}

TEST(SurfaceLines, EndlessOrDegenerateLinesFinishQuickly) {
  Canvas c;
  const int32_t dots[] = {1, 1};
  const auto start = quarn::test::CpuClock::now();
  // The span of 4,000,000,000 does not fit a signed 32-bit integer, so neither its length nor a
  // walk over each dash is practical. The start is even and the pattern repeats after two pixels,
  // so dots have to fall on the even columns.
  c.G.LineHorizStyled(-2000000000, 2000000000, 1, 1, dots);
  c.G.LineVertStyled(-2000000000, 2000000000, 1, 1, dots);
  c.G.LineHorizWave(-2000000000, 2000000000, 10, 4);
  c.G.LineHorizWave(0, 20, 10, 1);  // half of 1 is 0: the step is still one pixel
  c.G.LineHorizWaveSmall(0, 20, 10, 0);
  c.G.LineHorizWaveSmall(0, 20, 10, -3);
  c.G.LineF(-2e9, 30, 2e9, 30);
  EXPECT_LT(quarn::test::CpuClock::now() - start, std::chrono::seconds(2));
  // The surface is 40 pixels wide; this bound shows that the stretches outside it are not drawn
  // piece by piece.
  EXPECT_LT(c.G.Ops().size(), 1000u);
  // A pattern whose phase was skipped over the invisible stretch still lines up on the surface.
  EXPECT_EQ(c.Row(1, 0, 5), "#.#.#.");
}

TEST(SurfaceLines, WaveStepsByHalfItsWidth) {
  Canvas c;
  // A width of 4 gives strokes of 2 pixels across and 4 down. Each step records two lines, one
  // back up to the base line and one down from it.
  c.G.LineHorizWave(0, 20, 10, 4);
  const auto lines = c.G.OpsNamed("LineToF");
  ASSERT_EQ(lines.size(), 12u);  // x = 0, 4, 8, 12, 16, 20
  EXPECT_EQ(lines[0]->Args, (std::vector<double>{0, 10, 0, 10}));
  EXPECT_EQ(lines[1]->Args, (std::vector<double>{0, 10, 2, 14}));
  // The last downward stroke starts at the end, 20, and so reaches two pixels past it.
  EXPECT_EQ(lines[11]->Args, (std::vector<double>{20, 10, 22, 14}));
}

TEST(SurfaceShapes, CircleAlphaFillsTheDiscInItsSquareBlended) {
  Canvas c;
  // The first two arguments are the top left corner of the square and the third its side, so the
  // centre is 14, 24 and the radius 4. The points tested next are the four extremes and the
  // centre, then two corners and the pixels just outside.
  c.G.CircleAlpha(10, 20, 8, 0.4, 0xFF0000);
  // Green and blue keep 60 % of white's 255, which is 153 or 0x99; red is 255 in both colours.
  const uint32_t blended = 0xFF9999;  // 40 % red over white
  for (auto [x, y] : {std::pair{14, 20}, {10, 24}, {18, 24}, {14, 28}, {14, 24}})
    EXPECT_EQ(c.G.Pixel(x, y), blended) << x << "," << y;
  for (auto [x, y] : {std::pair{10, 20}, {18, 28}, {9, 24}, {19, 24}, {14, 19}, {14, 29}})
    EXPECT_EQ(c.G.Pixel(x, y), kWhite) << x << "," << y;
  c.G.CircleAlpha(30, 30, 4, 7, 0x0000FF);  // opacity clamps to 1
  EXPECT_EQ(c.G.Pixel(32, 32), 0x0000FFu);
}

TEST(SurfaceShapes, DotIsARadiusFourCircleInItsColour) {
  Canvas c;
  c.G.Dot(20, 20, 0x00FF00);
  EXPECT_EQ(c.G.OpsNamed("CircleF")[0]->Args, (std::vector<double>{20, 20, 4}));
  EXPECT_EQ(c.G.Pixel(20, 20), 0x00FF00u);
  // Five pixels below the centre is just past the radius.
  EXPECT_EQ(c.G.Pixel(20, 25), kWhite);
}

TEST(SurfaceShapes, RectanglesIncludeBothCornersAndRespectTheClip) {
  Canvas c;
  c.G.SetBrushColor(0x0000FF);
  c.G.SetPenColor(kBlack);
  // The clip includes column 4, so of the rectangle's columns 2 to 6 three remain and its right
  // edge is not drawn.
  c.G.BeginClip(0, 0, 4, 39);
  c.G.Rectangle(2, 2, 6, 6);
  c.G.EndClip();
  EXPECT_EQ(c.G.Render(kBlack, 1, 1, 7, 7),
            ".......\n.###...\n.#.....\n.#.....\n.#.....\n.###...\n.......\n");
  EXPECT_EQ(c.G.Pixel(3, 3), 0x0000FFu);
  // The clip has ended by now, but the operation keeps the state it was drawn with.
  EXPECT_TRUE(c.G.OpsNamed("RectangleF")[0]->State.Clipped);
}

TEST(SurfaceShapes, DottedPenAndInvertingDrawing) {
  Canvas c;
  c.G.SetPenDotted(true);
  c.G.LineF(0, 0, 8, 0);
  // Dots start on the first pixel and take alternate ones; column 8 is the line's end and is left
  // out.
  EXPECT_EQ(c.Row(0, 0, 8), "#.#.#.#..");
  c.G.SetPenDotted(false);
  c.G.SetXorMode(true);
  c.G.LineF(0, 0, 4, 0);  // black turns white, white turns black
  // Columns 0 to 3 are inverted, and the dots from column 4 on are unchanged.
  EXPECT_EQ(c.Row(0, 0, 8), ".#.##.#..");
  c.G.SetXorMode(false);
}

TEST(SurfaceGraphics, HorizontalRuleTakesItsWidthAlignmentAndThickness) {
  struct Case {
    bool full;
    double percent, widthPt;
    TQuarnGrObjHorizAlignmentType align;
    std::vector<double> rect;
  } cases[] = {
      {true, 0, 0, agohatLeft, {10, 5, 110, 8}},
      {false, 0.5, 0, agohatCentered, {35, 5, 85, 8}},
      {false, 0, 40, agohatRight, {70, 5, 110, 8}},
  };
  // The rule is placed within a full width of 100 from x = 10. Half of that, centred, leaves 25 on
  // each side and spans 35 to 85; 40 points aligned right start at 110 - 40 = 70.
  for (const Case& k : cases) {
    TQuarnGDITest g(72);
    TQuarnGraphicHorizLine rule;
    rule.SetStroked(false);
    rule.SetFillColor(0x808080);
    rule.SetHeight(3);
    rule.SetWidth(k.widthPt);
    rule.SetFullWidth(100);
    rule.SetIsFullWidth(k.full);
    rule.SetPercent(k.percent);
    rule.SetAlign(k.align);
    g.DrawHorizLine(10, 5, &rule);
    // A band of the rule's thickness, with no outline widening it.
    auto rects = g.OpsNamed("FillRectF");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->Args, k.rect);
    EXPECT_EQ(rects[0]->State.BrushColor, 0x808080u);
  }
  // A rule thinner than a pixel still shows as one pixel row, wherever it stands; one of a point
  // and a half is as thick as that, not rounded to whole pixels.
  for (const auto& [height, bottom] : {std::pair{0.0, -9.0}, std::pair{1.5, -8.5}}) {
    TQuarnGDITest g(72);
    TQuarnGraphicHorizLine rule;
    rule.SetStroked(false);
    rule.SetHeight(height);
    rule.SetIsFullWidth(true);
    rule.SetFullWidth(50);
    g.DrawHorizLine(0, -10, &rule);
    ASSERT_EQ(g.OpsNamed("FillRectF").size(), 1u);
    EXPECT_EQ(g.OpsNamed("FillRectF")[0]->Args, (std::vector<double>{0, -10, 50, bottom})) << height;
  }
}

TEST(SurfaceGraphics, RotateBoxBoundsTheTurnedRectangle) {
  struct Case {
    double angle;
    std::vector<double> firstSide;
  } cases[] = {{0, {0, 0, 100, 0}}, {std::numbers::pi / 2, {25, -25, 75, -25}}};
  for (const Case& k : cases) {
    TQuarnGDITest g;
    TQuarnGrEditCoords coords;
    coords.FX2 = 100;
    coords.FY2 = 50;
    coords.FAngle = k.angle;
    // A quarter turn about the centre 50, 25 makes the 100 x 50 rectangle 50 wide and 100 high, so
    // its top side runs from 25 to 75 at y = -25.
    g.DrawRotateBox(coords);
    auto sides = g.OpsNamed("LineF");
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_EQ(sides[0]->Args, k.firstSide);
  }
}

TEST(SurfaceGraphics, SelectedPictureFeedbackDrawsBoxPictureLabelsAndGripsInOrder) {
  TQuarnGDITest g(96);
  TQuarnSysOptions options;
  g.SetSysOptions(&options);
  TQuarnGraphicPicture picture(nullptr);
  picture.SetWrap(agowInLine);
  picture.SetPixAbsX(10.4);
  picture.SetPixAbsY(20.6);
  TQuarnGrEditCoords coords;
  coords.FX1 = 0, coords.FY1 = 0, coords.FX2 = 96, coords.FY2 = 48;
  coords.FAngle = -std::numbers::pi / 6;
  TQuarnGraphicGrip grips[2];
  grips[1].OrigX = 96;
  g.DrawSelected(&picture, coords, grips);
  std::vector<std::string> names;
  for (const auto& op : g.Ops()) names.push_back(op.Name);
  // The four box lines come before RotateMatrix because they already bound the turned picture;
  // drawn after it, they would be turned a second time. The picture, labels and grips follow under
  // the rotation.
  EXPECT_EQ(names, (std::vector<std::string>{"BeginMatrix", "LineF", "LineF", "LineF", "LineF",
                                             "RotateMatrix", "DrawSelectedBitmap", "TextLabel", "TextLabel",
                                             "TextLabel", "DrawGrip", "DrawGrip", "EndMatrix"}));
  auto labels = g.OpsNamed("TextLabel");
  // At 96 ppi the 96 x 48 pixels are 72 x 36 points, and the options turn those into the displayed
  // unit.
  EXPECT_EQ(labels[0]->Text, options.ValToUnitStr(72, true));
  EXPECT_EQ(labels[0]->Args, (std::vector<double>{48, 48, atlsHorizBottom}));
  EXPECT_EQ(labels[1]->Text, options.ValToUnitStr(36, true));
  // The angle was set to minus 30 degrees, but the label shows it without the minus sign.
  EXPECT_EQ(labels[2]->Text, u"30 \u00B0");
  EXPECT_EQ(g.OpsNamed("DrawGrip")[1]->Args[0], 10);  // the origin is the rounded absolute position
  EXPECT_EQ(g.OpsNamed("DrawGrip")[1]->Args[1], 21);

  // Dragging: no labels; options off: no rotate box.
  g.ClearOps();
  options.SetGraphicShowRotateBox(false);
  picture.SetState(agosDrag);
  g.DrawSelected(&picture, coords, {});
  EXPECT_EQ(g.CountOps("LineF"), 0);
  EXPECT_EQ(g.CountOps("TextLabel"), 0);
}

TEST(SurfaceGraphics, AShapeBeingResizedIsOutlinedThroughTheEditScales) {
  TQuarnGDITest g(96);
  TQuarnGraphicShape shape(nullptr);
  shape.SetState(agosGripHit);
  TQuarnGrEditCoords linked;
  linked.FX2 = 200, linked.FY2 = 100;
  TQuarnGrEditCoords coords(&linked);
  coords.FX1 = 5, coords.FY1 = 6, coords.FX2 = 105, coords.FY2 = 56;
  g.DrawSelected(&shape, coords, {});
  auto shapes = g.OpsNamed("DrawShape");
  ASSERT_EQ(shapes.size(), 1u);
  // The scales are taken from coords itself, so this checks that they are passed on, not how they
  // are calculated.
  EXPECT_EQ(shapes[0]->Args, (std::vector<double>{5, 6, coords.XScale(), coords.YScale(), 1}));
  EXPECT_EQ(g.CountOps("RotateMatrix"), 0);  // no angle
  shape.SetState(agosNormal);
  g.ClearOps();
  g.DrawSelected(&shape, coords, {});
  EXPECT_EQ(g.CountOps("DrawShape"), 0);
}

TEST(SurfaceText, JustificationShiftsLaterTextOfTheRowUntilTheNextRow) {
  TQuarnGDITest g(72);
  TQuarnFontData f = Font(12);
  g.SetFont(&f);
  g.GetTextMetric();
  // Each space is widened by 2 pixels. The surface counts the spaces it has drawn in the row and
  // moves later text by their total, so callers go on passing unjustified x positions.
  EXPECT_DOUBLE_EQ(g.SetTextJustificationF(2, 3), 2);
  g.TextOutF(0, 10, u"a b");
  g.TextOutF(30, 10, u"c d e");
  g.TextOutF(60, 10, u"f");
  g.BeginRow();
  g.TextOutF(0, 30, u"g h");
  auto texts = g.OpsNamed("TextOutF");
  EXPECT_DOUBLE_EQ(texts[0]->X, 0);
  EXPECT_DOUBLE_EQ(texts[1]->X, 32);  // one widened space before it
  // One space in the first text and two in the second make three, and 60 + 3 * 2 = 66.
  EXPECT_DOUBLE_EQ(texts[2]->X, 66);  // three
  // BeginRow cleared the shift; without it this text would start at 6.
  EXPECT_DOUBLE_EQ(texts[3]->X, 0);
  EXPECT_DOUBLE_EQ(texts[1]->State.JustifyExtra, 2);
  EXPECT_EQ(g.SetTextJustification(3, 1), 3);
  // NaN is taken as no justification, since it would otherwise spread into the x of the text that
  // follows.
  EXPECT_DOUBLE_EQ(g.SetTextJustificationF(std::nan(""), 1), 0);
}

TEST(SurfaceText, AlignmentAndScriptOffsetPlaceTheReferencePoint) {
  TQuarnGDITest g(72);
  TQuarnFontData f = Font(12);
  g.SetFont(&f);
  g.SetTextAlign(xhtaCenter, xvtaTop);
  g.TextOutF(50, 10, u"abcd");  // 24 wide, ascent 9
  g.SetTextAlign(xhtaRight, xvtaBottom);
  g.TextOutF(50, 10, u"abcd");
  g.SetTextAlign(xhtaDefault, xvtaBaseline);
  f.SetSubsSuperOffs(2);
  g.SetFont(&f);
  g.TextOutF(50, 10, u"x");
  auto texts = g.OpsNamed("TextOutF");
  // Four characters of 6 pixels are 24 wide, so centring moves the start from 50 to 38 and right
  // alignment moves it to 26.
  EXPECT_DOUBLE_EQ(texts[0]->X, 38);
  // The recorded y is the baseline: top alignment adds the ascent, 10 + 9, bottom alignment
  // subtracts the descent, 10 - 3, and a script offset of 2 moves it down to 12.
  EXPECT_DOUBLE_EQ(texts[0]->Y, 19);
  EXPECT_DOUBLE_EQ(texts[1]->X, 26);
  EXPECT_DOUBLE_EQ(texts[1]->Y, 7);
  EXPECT_DOUBLE_EQ(texts[2]->Y, 12);
  EXPECT_EQ(texts[2]->State.FontName, u"Arial");
}

TEST(SurfaceText, FitFontSizeBisectsBetweenFourAndSeventyTwoPoints) {
  TQuarnGDITest g(72);
  TQuarnFontData f = Font(10);
  // The accepted size is one whose text fills most of the width without exceeding it: at 18.59375
  // points six digits take about 55.8 of the 60 pixels.
  g.SetFont(&f);
  // "123456" is 3 x size pixels wide: 51..60 pixels needs 17..20 points.
  EXPECT_DOUBLE_EQ(g.FitFontSize(u"123456", 60), 18.59375);
  EXPECT_DOUBLE_EQ(g.State().FontSize, 10);       // the surface's font is selected again
  EXPECT_DOUBLE_EQ(g.FitFontSize(u"abc", 1), 8);  // nothing fits
  // 8 is a fallback and not a fit: even at 4 points "abc" is 6 pixels wide. Empty text, which has
  // no width at any size, gets the same answer.
  EXPECT_DOUBLE_EQ(g.FitFontSize(u"abc", 0), 8);
  EXPECT_DOUBLE_EQ(g.FitFontSize(u"", 100), 8);
}

TEST(DummySurface, MeasuresNothingAndDrawsNothing) {
  TQuarnGDIDummy d;
  TQuarnFontData f = Font(12);
  d.SetFont(&f);
  d.GetTextMetric();
  EXPECT_DOUBLE_EQ(d.TextWidthF(u"abc"), 0);
  EXPECT_EQ(d.TextWidth(u"abc"), 0);
  EXPECT_EQ(d.PixelsPerInchX(), 0);
  EXPECT_EQ(d.PixelsPerInchY(), 0);
  // Without measurements the answer is 0, not the fallback of 8 that the test surface gives.
  EXPECT_DOUBLE_EQ(d.FitFontSize(u"abc", 100), 0);
  EXPECT_DOUBLE_EQ(d.SetTextJustificationF(3, 2), 0);
  EXPECT_EQ(d.GetBitmap(), nullptr);
  EXPECT_FALSE(d.TM().Valid);
  // The surface reports itself ready although its metrics are not valid, so Ready says nothing
  // about TM.
  EXPECT_TRUE(d.Ready());
  EXPECT_EQ(d.Handle(), 0);
  d.BeginPrint(nullptr);
  EXPECT_TRUE(d.Printing());
  d.EndPrint();
  EXPECT_FALSE(d.Printing());
  const int32_t dash[] = {2, 2};
  d.LineHorizStyled(0, 10, 0, 1, dash);  // composite drawing still walks, drawing nothing
  // The walk from 0 to 10 in steps of 2 uses five entries, ending on a dash, so the next entry is
  // index 1, the gap.
  EXPECT_EQ(d.LSCounter(), 1);
  d.Reset();
  EXPECT_EQ(d.LSCounter(), 0);
}

}  // namespace
}  // namespace quarn
