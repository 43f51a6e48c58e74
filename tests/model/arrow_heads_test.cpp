#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/graphics/graphics.h"
#include "model/graphics/shape_path.h"

using namespace quarn;

namespace {

TQuarnGraphicArrow Arrow(TQuarnGraphicArrowHead AHead) {
  TQuarnGraphicArrow a;
  a.SetHead(AHead);
  a.SetLength(agalLong);  // 5 line widths
  a.SetWidth(agawWide);
  return a;
}

std::vector<TQuarnShapeFigure> One(const TQuarnPath& APath) {
  std::vector<TQuarnShapeFigure> figures(1);
  figures[0].Path = APath;
  return figures;
}

struct TBox {
  double MinX = 1e9, MinY = 1e9, MaxX = -1e9, MaxY = -1e9;
};

// The box of a head's points (an oval's control points included).
TBox Extent(const TQuarnPath& APath) {
  TBox b;
  auto add = [&](double x, double y) {
    b.MinX = std::min(b.MinX, x), b.MaxX = std::max(b.MaxX, x);
    b.MinY = std::min(b.MinY, y), b.MaxY = std::max(b.MaxY, y);
  };
  APath.Play(
      add, add,
      [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        add(x1, y1), add(x2, y2), add(x3, y3);
      },
      [] {});
  return b;
}

}  // namespace

// A head follows the outline's direction at its end (a curve's last control point, not its chord),
// the line under a pointed head stops inside it, and a closed outline has no ends to carry heads.
TEST(ArrowHeads, FollowTheOutlineAndShortenTheLine) {
  const TQuarnGraphicArrow block = Arrow(agahBlock);
  std::vector<TQuarnArrowHead> heads;

  // A curve from (0, 0) arriving at (100, 100) straight down; a 2-unit line: a 10 x 10 head.
  TQuarnPath curve;
  curve.MoveTo(0, 0);
  curve.CurveTo(100, 0, 100, 0, 100, 100);
  std::vector<TQuarnShapeFigure> figures = One(curve);
  QuarnArrowHeads(nullptr, &block, 2, 0.5, figures, heads);
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_TRUE(heads[0].Filled);
  TBox b = Extent(heads[0].Path);
  EXPECT_NEAR(b.MaxY, 100, 1e-9) << "the tip on the end";
  EXPECT_NEAR(b.MinY, 90, 1e-9) << "the back a head's length above it";
  EXPECT_NEAR(b.MinX, 95, 1e-9);
  EXPECT_NEAR(b.MaxX, 105, 1e-9);
  const TQuarnPathElement& end = figures[0].Path.Elements().back();
  EXPECT_NEAR(end.P[2].Y, 92, 1e-9) << "the line stops inside the head";
  EXPECT_NEAR(end.P[2].X, 100, 1e-9);

  // A line shorter than its heads is shortened from both ends, never turned round.
  TQuarnPath shortLine;
  shortLine.MoveTo(0, 0);
  shortLine.LineTo(4, 0);
  figures = One(shortLine);
  QuarnArrowHeads(&block, &block, 2, 0.5, figures, heads);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_LE(figures[0].Path.Elements()[0].P[0].X, figures[0].Path.Elements()[1].P[0].X);

  // A hairline takes heads of the narrowest width given.
  figures = One(shortLine);
  QuarnArrowHeads(nullptr, &block, 0, 1.5, figures, heads);
  ASSERT_EQ(heads.size(), 1u);
  b = Extent(heads[0].Path);
  EXPECT_NEAR(b.MaxX, 4, 1e-9) << "the tip";
  EXPECT_NEAR(b.MaxX - b.MinX, 7.5, 1e-9) << "5 widths of 1.5";

  // Closed outlines and figures that are not stroked take none.
  TQuarnPath box;
  box.MoveTo(0, 0);
  box.LineTo(10, 0);
  box.LineTo(10, 10);
  box.Close();
  figures = One(box);
  QuarnArrowHeads(&block, &block, 2, 0.5, figures, heads);
  EXPECT_TRUE(heads.empty());
  figures = One(shortLine);
  figures[0].Stroke = false;
  QuarnArrowHeads(&block, &block, 2, 0.5, figures, heads);
  EXPECT_TRUE(heads.empty());
}
