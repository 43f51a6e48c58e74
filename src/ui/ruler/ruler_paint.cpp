// Painting: background, page outline, margins, scale, default tab marks, tabs, indent markers and
// the table editor's glyphs. Painting also refreshes the placements that hit testing reads.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ui/ruler/ruler.h"

namespace quarn::ui {

namespace {

// Paints the ruler from back to front and turns the table's unit positions into grip pixels.
// PaintCanvas settles the background, refreshes the stored placements and only then calls the
// horizontal or vertical painter, because these read the placed pixel fields instead of working
// them out. Both painters fill the page first, then the margins, and put the scale and table grips
// on top; the horizontal one ends with tabs and indent markers. Glyphs are small tables of offsets
// from a top-left corner, and the shared margin and scale routines swap the axes for a vertical
// ruler.
struct TScaleStep {
  // Distance between two labels in display units, before the zoom multiplier in PaintScale.
  TExtended Label;
  // Distance between neighbouring ticks, counted outwards from the half mark between two labels.
  TExtended Tick;
  // Number of ticks on each side of the half mark. Tick * 2 * (Ticks + 1) must equal Label, or the
  // marks leave uneven gaps next to the labels: 0.125 * 2 * 4 = 1.
  int32_t Ticks;
  bool LongHalf;
};
// Indexed by FUnitsDisplay, so the rows must stay in the order of that enumeration. The first row
// puts a long mark at 0.5 and ticks 0.125, 0.25 and 0.375 away on both sides, which divides the
// unit into eighths.
constexpr TScaleStep kScale[] = {{1, 0.125L, 3, true}, {1, 0.25L, 1, true}, {20, 2.5L, 3, true},
                                 {6, 1, 2, false},     {100, 10, 4, true},  {36, 6, 2, false}};

// trunc(v) in 64 bits, bounded like RoundEven.
int64_t RoundTrunc(TExtended AValue) {
  // Converting a NaN, an infinity or an oversized value to int64_t is undefined, so the first two
  // become 0 and the clamp below takes care of the third.
  if (!std::isfinite(AValue)) return 0;
  return int64_t(std::truncl(std::clamp<TExtended>(AValue, -1e12L, 1e12L)));
}

UString NumberText(int64_t AValue) {
  // to_string yields plain ASCII digits and perhaps a minus sign, so widening it character by
  // character gives a correct UString.
  const std::string s = std::to_string(AValue);
  return UString(s.begin(), s.end());
}

void Line(Canvas& C, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

void Poly(Canvas& C, std::initializer_list<TPoint> APoints) {
  // The span points into the caller's temporary list, which lives only until the calling statement
  // ends. It may be read during the call but not kept.
  C.Polyline(std::span<const TPoint>(APoints.begin(), APoints.size()));
}

// An indent marker: its outline and the two edges drawn over it, a light one when highlighted and
// a shadow one on request, as offsets from the marker's top-left corner. The rectangle serves
// every graphic without a shape of its own (the two-level markers add their arrow to it).
struct TIndentGlyph {
  // Drawn as a polygon of exactly five points; a shape with four corners repeats its first point
  // to fill the array.
  TPoint Outline[5];
  TPoint Light[3];
  TPoint Shadow[3];
};
// The tip is at x 4, the column that stands for the indent's position. Code that needs the
// position adds 4 to the marker's Left, as GetOffset of the table editor does.
constexpr TIndentGlyph kUpGlyph{
    {{4, 0}, {8, 4}, {8, 7}, {0, 7}, {0, 4}}, {{4, 1}, {1, 4}, {1, 6}}, {{1, 6}, {7, 6}, {7, 4}}};
// The tip points down but keeps column 4, so up and down markers for the same position line up.
constexpr TIndentGlyph kDownGlyph{
    {{0, 0}, {8, 0}, {8, 3}, {4, 7}, {0, 3}}, {{1, 3}, {1, 1}, {7, 1}}, {{7, 1}, {7, 3}, {4, 6}}};
constexpr TIndentGlyph kLevelDecGlyph{
    {{8, 0}, {5, 0}, {2, 3}, {5, 6}, {8, 6}}, {{7, 1}, {5, 1}, {3, 3}}, {{3, 3}, {5, 5}, {7, 5}}};
// This outline is the one of kLevelDecGlyph mirrored by x -> 8 - x; a change to one needs the same
// change to the other.
constexpr TIndentGlyph kLevelIncGlyph{
    {{0, 0}, {3, 0}, {6, 3}, {3, 6}, {0, 6}}, {{1, 5}, {1, 1}, {3, 1}}, {{1, 5}, {3, 5}, {5, 3}}};
constexpr TIndentGlyph kRectangleGlyph{
    {{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}}, {{1, 5}, {1, 1}, {7, 1}}, {{1, 5}, {7, 5}, {7, 0}}};
// By TIndentGraphic.
constexpr const TIndentGlyph* kIndentGlyphs[] = {&kRectangleGlyph, &kUpGlyph,       &kDownGlyph,
                                                 &kRectangleGlyph, &kLevelDecGlyph, &kRectangleGlyph,
                                                 &kLevelIncGlyph,  &kRectangleGlyph};

// A glyph's points moved to (L, T).
template <size_t N>
std::array<TPoint, N> PlacedAt(const TPoint (&APoints)[N], int32_t L, int32_t T) {
  // N comes from the array's bound, so outlines and edges share this function and no length can
  // disagree with its points.
  std::array<TPoint, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = {L + APoints[i].X, T + APoints[i].Y};
  return out;
}

}  // namespace

// Computes the pixel Left or Top of both table borders and of each boundary between them. A grip
// is 9 pixels wide and is stored 4 pixels before the position it marks; the boundaries inherit
// that shift from the first border. An item under the pointer keeps its current pixel, so
// placement does not fight the drag.
void TCustomRuler::PlaceTable() {
  TRulerTableEditor& te = FTableEditor;
  if (!te.Active() || (FRulerType == rtVertical ? te.RowCount() : te.CellCount()) == 0) return;
  const bool vertical = FRulerType == rtVertical;
  const int64_t offset = te.GetOffset();
  // A dragged row carries everything after it along, as SetRowPosition changes just that row's
  // height. A dragged column does so only with shift held.
  const bool shiftDrag =
      (FDragInfo.Item == (vertical ? diRow : diColumn)) && (vertical || te.FDraggedWithShift);
  // Pixels moved since the drag began, widened before the subtraction so it cannot overflow. It is
  // 0 in other cases, which lets the sums below add it without a test.
  const int64_t delta = shiftDrag ? int64_t(te.FDragLast) - te.FDragStart : 0;
  const TBorderType first = vertical ? btTop : btLeft, second = vertical ? btBottom : btRight;
  // Returns a reference, so the same statements read and write Top on a vertical ruler and Left on
  // a horizontal one.
  auto pixel = [&](TBorderType b) -> int32_t& { return vertical ? te.FBorders[b].Top : te.FBorders[b].Left; };
  // While a border is dragged its unit Position is stale, so neither border is derived from it
  // here. Dragging the first border takes the second along at the table's size; dragging the
  // second leaves both pixels as they are.
  if (FDragInfo.Item != diBorder) {
    // A position 100 pixels into a table whose offset is 20 gives 116, so the grip covers 116 to
    // 124 with its centre on 120.
    pixel(first) = ClampPixel(RoundEven(ZUnitsToPixs(te.FBorders[first].Position)) + offset - 4);
    // The far border takes delta too, since the table's end moves with the rows or columns that
    // are being pushed.
    pixel(second) = ClampPixel(RoundEven(ZUnitsToPixs(te.FBorders[second].Position)) + offset - 4 + delta);
  } else if (FDragInfo.Index == first) {
    // No 4 is subtracted here, because the first border's pixel already contains it.
    pixel(second) = ClampPixel(int64_t(pixel(first)) +
                               RoundEven(ZUnitsToPixs(vertical ? te.TableHeight() : te.TableWidth())));
  }
  const int32_t dragged = FDragInfo.Index;
  const TDragItem dragItem = vertical ? diRow : diColumn;
  if (vertical) {
    // Positions accumulate as in RowPosition, kept as a running sum so a long table places in
    // linear time.
    const int32_t last = te.LastValidRowIndex();
    TExtended sum = te.BorderVSpacing;
    for (int32_t i = 0; i < last; ++i) {
      // A negative height marks a row that takes no room: it adds neither borders nor spacing, and
      // its FTop stays unchanged.
      if (te.FRows[size_t(i)].RowHeight < 0) continue;
      sum += 2 * te.CellBorderWidth + te.FRows[size_t(i)].RowHeight + te.CellVSpacing;
      // The test comes after the sum, so the rows below still count the dragged row's height.
      if (FDragInfo.Item == dragItem && i == dragged) continue;
      const int64_t move = FDragInfo.Item == dragItem && i > dragged ? delta : 0;
      // Half of the spacing is taken back so that the boundary falls in the middle of the gap.
      // With border spacing 2, cell borders of 1, a height of 20 and spacing 4 the sum is 28 and
      // the boundary 26.
      te.FRows[size_t(i)].FTop =
          ClampPixel(RoundTrunc(ZUnitsToPixs(sum - te.CellVSpacing / 2)) + pixel(first) + move);
    }
  } else {
    // The last valid cell ends at the table's right border, so the loop stops before it and no
    // separate boundary is placed for it.
    const int32_t last = te.LastValidCellIndex();
    TExtended sum = te.BorderHSpacing;
    for (int32_t i = 0; i < last; ++i) {
      if (te.FCells[size_t(i)].CellWidth < 0) continue;
      sum += 2 * te.CellBorderWidth + te.FCells[size_t(i)].CellWidth + te.CellHSpacing;
      if (FDragInfo.Item == dragItem && i == dragged) continue;
      // For columns delta differs from 0 only in a shift drag; otherwise the boundaries to the
      // right stay where they are.
      const int64_t move = FDragInfo.Item == dragItem && i > dragged ? delta : 0;
      te.FCells[size_t(i)].FLeft =
          ClampPixel(RoundTrunc(ZUnitsToPixs(sum - te.CellHSpacing / 2)) + pixel(first) + move);
    }
  }
}

void TCustomRuler::PaintCanvas(Canvas& ACanvas) {
  const TRect client{0, 0, Width(), Height()};
  bool defaultDraw = true;
  // A handler can clear defaultDraw to paint its own background. That skips the fill only; page,
  // scale and markers are still drawn over it.
  if (OnBeforeDrawBackground) OnBeforeDrawBackground(this, ACanvas, client, defaultDraw);
  // During a drag the saved setting counts as well, so the parent's background is respected even
  // if FParentBackground is off at that time.
  const bool parentBackground = FParentBackground || (FDragInfo.Item != diNone && FOldParentBackground);
  // A ruler on its parent's background leaves the parent's painting (made before it) in place.
  if (defaultDraw && !parentBackground) {
    ACanvas.Brush() = TBrush(Color());
    ACanvas.FillRect(client);
  }
  // Must come before the painters, which read Grip, FLeft, FTop and the marker positions as
  // stored.
  UpdatePlacements();
  if (FRulerType == rtVertical)
    PaintVertical(ACanvas);
  else
    PaintHorizontal(ACanvas);
}

// --- horizontal ---------------------------------------------------------------------------------------

void TCustomRuler::PaintHorizontal(Canvas& ACanvas) {
  // The lowest 7 pixels stay outside the band; PaintHDefaultTabs places its marks against this
  // same edge.
  const TRect band{0, 0, Width(), Height() - 7};
  const bool rtl = UseRTL();
  const int32_t w = Width();
  const bool parentBackground = FParentBackground || (FDragInfo.Item != diNone && FOldParentBackground);
  // Mirrors a left-to-right rectangle if needed, then bounds it to the ruler's width. On a ruler
  // 200 wide, 10 to 150 becomes 50 to 190.
  auto mirrorClamp = [&](TRect r) {
    if (rtl) r = {w - r.Right, r.Top, w - r.Left, r.Bottom};
    if (r.Left < 1) r.Left = 0;
    r.Right = std::min(r.Right, w);
    return r;
  };
  // The sum is made in 64 bits and clamped afterwards, so a very wide page cannot wrap around to a
  // negative end.
  const int32_t pageEnd = ClampPixel(int64_t(FInset) + P(FPageWidth) + 1);
  // Outline.
  TRect page = mirrorClamp({FInset, 2, pageEnd, band.Bottom - 1});
  if (!page.Empty()) {
    ACanvas.Brush() = TBrush(FRulerColor);
    ACanvas.FillRect(page);
    // page has been mirrored already and mirrorClamp would mirror it again, so the right-to-left
    // branch first undoes it. Either branch ends up with the page grown by one pixel on each side.
    TRect edge = mirrorClamp(rtl ? TRect{w - page.Right - 1, page.Top - 1, w - page.Left + 1, page.Bottom + 1}
                                 : TRect{page.Left - 1, page.Top - 1, page.Right + 1, page.Bottom + 1});
    if (!FFlat) ACanvas.DrawEdge(edge, ekSunkenOuter);
  }
  // The stretch of ruler beyond the page. It is empty when the page reaches past the ruler's end,
  // and then neither fill nor frame is drawn.
  TRect end = mirrorClamp({pageEnd, 2, band.Right, band.Bottom - 1});
  if (!end.Empty()) {
    if (!parentBackground) {
      ACanvas.Brush() = TBrush(FRulerColorPageEnd);
      ACanvas.FillRect(end);
    }
    // The etched frame is wider than the fill on the side that faces the page, which is the right
    // side once mirrored.
    if (rtl)
      end.Right += 2;
    else
      end.Left -= 1;
    if (!FFlat) ACanvas.DrawEdge(end, ekEtched);
  }
  // Margins.
  PaintMargin(ACanvas, mtLeft, w);
  PaintMargin(ACanvas, mtRight, w);
  // The scale follows the margins because their fill would cover its labels, and the markers come
  // last so that they stay visible on top of it.
  PaintScale(ACanvas, false, band);
  PaintTableGraphics(ACanvas, false);
  PaintHDefaultTabs(ACanvas);
  PaintHTabs(ACanvas);
  PaintHIndents(ACanvas);
}

// Walks through the label numbers k and draws for each the label, the half mark half a step before
// it and the ticks around that mark. Every position is computed from k instead of being added up,
// so rounding errors do not grow along the ruler.
void TCustomRuler::PaintScale(Canvas& ACanvas, bool AVertical, const TRect& ABand) {
  ACanvas.Font() = Font();
  const int32_t h = ACanvas.TextHeight(u"0123456789");
  const int32_t b = AVertical ? ABand.Right : ABand.Bottom;
  const TScaleStep& step = kScale[FUnitsDisplay];
  // Widens the label step when zoomed out so that labels keep their distance: at 50 % labels come
  // every 2 steps. At 400 % the quotient 0.25 rounds to 0, and the lower bound of 1 keeps the step
  // from vanishing.
  const int64_t z = std::max<int64_t>(1, RoundEven(TExtended(100) / FZoom));
  const TExtended l = step.Label * z, t = step.Tick * z;
  const TExtended upiDisplay = UnitsPerInch(FUnitsDisplay);
  const int32_t shortLen = h / 5, longLen = h / 3;
  // Centres the marks across the band. With b 20 and a text height of 15 the short mark is 3 long
  // and starts at 9, the long one is 5 long and starts at 8.
  const int32_t shortTop = (b - 2 - shortLen) / 2 + 2, longTop = (b - 2 - longLen) / 2 + 2;
  const int32_t halfGrip = FMarginSettings.GripSize / 2 + 1;
  // The zones around the two margin grips where a label can be left out. They are consulted only
  // with roSuppressScaleAtMarginGrips.
  std::array<TRect, 2> exclusion;
  if (AVertical) {
    exclusion[0] = {ABand.Left, FMargins[mtTop].Grip - halfGrip, ABand.Right,
                    FMargins[mtTop].Grip + halfGrip};
    exclusion[1] = {ABand.Left, FMargins[mtBottom].Grip - halfGrip, ABand.Right,
                    FMargins[mtBottom].Grip + halfGrip};
  } else {
    exclusion[0] = {FMargins[mtLeft].Grip - halfGrip, ABand.Top, FMargins[mtLeft].Grip + halfGrip,
                    ABand.Bottom};
    exclusion[1] = {FMargins[mtRight].Grip - halfGrip, ABand.Top, FMargins[mtRight].Grip + halfGrip,
                    ABand.Bottom};
  }
  // o is the pixel distance from FInset to the scale's zero, k0 the number before the first label.
  // A vertical scale counts from the top margin; a horizontal one does so from its start margin
  // only on request, and otherwise begins at FInset with label 1.
  int64_t o = 0, k0 = 0;
  if (AVertical) {
    o = int64_t(FMargins[mtTop].Grip) - FInset;
  } else if (FOptions.Has(roScaleRelativeToMargin)) {
    o = RTLAdjust(GetStartMarginGrip(), FInset);
  }
  if (AVertical || FOptions.Has(roScaleRelativeToMargin)) {
    // Display units between zero and FInset, negative for a margin inside the page. Three units
    // give -3 and k0 -4, so the loop starts at -3. For label steps of several units this is
    // earlier than needed, which the visibility test below makes up for.
    const TExtended units = ZPixsToUnits(TExtended(-o)) * upiDisplay / UnitsPerInch(FUnitsProgram);
    k0 = int64_t(std::truncl(std::clamp<TExtended>(units, -1e12L, 1e12L))) - 1;
  }
  // Clip.
  TRect clip;
  if (AVertical) {
    clip = {0, FInset, Width(), Height()};
    // When cut at the page's end, the clip gets just 1 pixel of slack along the scale, and 3
    // across it.
    if (FOptions.Has(roClipScaleAtPageSize)) {
      clip.Bottom = ClampPixel(int64_t(FInset) + P(FPageHeight) + 1);
      clip = InflateRect(clip, 3, 1);
    } else {
      clip = InflateRect(clip, 3, 3);
    }
  } else {
    clip = {FInset, 0, Width(), Height()};
    if (FOptions.Has(roClipScaleAtPageSize)) {
      clip.Right = ClampPixel(int64_t(FInset) + P(FPageWidth) + 1);
      clip = InflateRect(RTLAdjustRect(clip), 1, 3);
    } else {
      clip = InflateRect(RTLAdjustRect(clip), 3, 3);
    }
  }
  // Matched by PopClip after the loop. The loop is left only by its break, so keep any new early
  // exit from skipping that call.
  ACanvas.PushClip(clip);
  ACanvas.Pen() = TPen(0x000000);
  ACanvas.Brush() = TBrush(0xFFFFFF, bsClear);
  const int32_t extent = AVertical ? Height() : Width();
  // Pixels per label step; the loop starts at the first label that can show, so a margin far
  // off the ruler costs nothing.
  const TExtended labelPixels = l * FScreenRes / upiDisplay * FZoom / 100;
  // Starting at k0 + 1 skips label 0 on a scale that begins at FInset.
  int64_t kStart = k0 + 1;
  if (labelPixels > 0) {
    // Solves the label position for a point one step before the ruler's start and goes one step
    // further back for safety margin. With FInset 10, o -1010 and 50 pixels per label this gives
    // 18, whose label lies at -100; label 20 is the one at pixel 0.
    const TExtended firstVisible = (TExtended(-FInset - o) - labelPixels) / labelPixels - 1;
    if (firstVisible > TExtended(kStart))
      kStart = int64_t(std::floor(std::min<TExtended>(firstVisible, 1e15L)));
  }
  const TExtended screenRes = FScreenRes;
  const int64_t halfRes = FScreenRes / 2;
  for (int64_t k = kStart;; ++k) {
    // At 100 % zoom, 96 pixels per inch and one label per inch, label 1 lies 96 pixels from zero
    // and its half mark at 48. The marks drawn for k thus fill the gap before label k.
    const int64_t xu = int64_t(FInset) + o + ZoomAndRound(l * screenRes * TExtended(k) / upiDisplay);
    const int64_t halfU =
        int64_t(FInset) + o + ZoomAndRound(l * (screenRes * TExtended(k) - TExtended(halfRes)) / upiDisplay);
    // xu stays unmirrored for the exit test below; x is the pixel to draw at.
    const int32_t x = AVertical ? ClampPixel(xu) : RTLAdjust(xu, 0);
    const int32_t half = AVertical ? ClampPixel(halfU) : RTLAdjust(halfU, 0);
    // The absolute value makes numbers count upwards in both directions from zero. The step is
    // rounded before the multiplication, so a zoom multiplier of 2 on steps of 20 gives 40, 80,
    // 120.
    const UString text = NumberText(int64_t(std::llabs(int64_t(std::llround(l)) * k)));
    const int32_t tw = ACanvas.TextWidth(text);
    const int32_t orientation = ACanvas.Font().Orientation;
    TRect labelRect;
    TPoint at;
    // Text turned by 90 degrees runs upwards, so it starts half its width below the mark and its
    // rectangle extends up from there.
    if (AVertical && orientation == 900) {
      const int32_t x0 = (b - 2 - h) / 2 + 2;
      at = {x0, x + tw / 2};
      labelRect = {x0, x + tw / 2 - tw, x0 + h, x + tw / 2};
    } else if (orientation == 0 && !AVertical) {
      at = {x - tw / 2, (b - 2 - h) / 2 + 2};
      labelRect = {at.X, at.Y, at.X + tw, at.Y + h};
    } else {
      // The font's orientation counts tenths of a degree, so 450 is 45 degrees, converted to
      // radians for the sine and cosine.
      const long double theta = orientation / 10.0L * 3.14159265358979323846L / 180;
      const int32_t bandTop = AVertical ? ABand.Left : ABand.Top;
      const int32_t across =
          ClampPixel(RoundEven((tw * std::sin(theta) + (b - bandTop) - h * std::cos(theta)) / 2) + 1);
      const int32_t along =
          ClampPixel(int64_t(x) - RoundEven((tw * std::cos(theta) + h * std::sin(theta)) / 2));
      at = AVertical ? TPoint{across, along} : TPoint{along, across};
      labelRect = {at.X, at.Y, at.X + tw, at.Y + h};
    }
    // Only the label is left out near a grip; the marks around it are still drawn.
    const bool suppressed =
        FOptions.Has(roSuppressScaleAtMarginGrips) &&
        (!IntersectRect(labelRect, exclusion[0]).Empty() || !IntersectRect(labelRect, exclusion[1]).Empty());
    if (!suppressed) ACanvas.TextOut(at.X, at.Y, text);
    auto tick = [&](int32_t APos, bool ALong) {
      const int32_t top = ALong ? longTop : shortTop, len = ALong ? longLen : shortLen;
      if (AVertical)
        Line(ACanvas, top, APos, top + len, APos);
      else
        Line(ACanvas, APos, top, APos, top + len);
    };
    tick(half, step.LongHalf);
    for (int32_t j = 1; j <= step.Ticks; ++j) {
      // The distance is rounded once and used on both sides, which keeps the ticks symmetrical
      // about the half mark.
      const int32_t d = ZoomAndRound(t * j * screenRes / upiDisplay);
      if (AVertical) {
        tick(ClampPixel(int64_t(half) + d), false);
        tick(ClampPixel(int64_t(half) - d), false);
      } else {
        // Ticks follow the scale's direction, mirrored like the labels.
        tick(RTLAdjust(halfU + d, 0), false);
        // halfU is passed because half has been mirrored already and a second pass would turn it
        // back.
        tick(RTLAdjust(halfU - d, 0), false);
      }
    }
    // Half the text width is allowed for, so a label centred just past the end still shows its
    // visible part. The limit of 2^22 steps ends the loop when the scale is so small that xu
    // hardly advances.
    if (xu - tw / 2 > extent || k > kStart + (int64_t(1) << 22)) break;
  }
  ACanvas.PopClip();
}

// Marks the multiples of the default tab width that lie after the last tab and before the end
// margin, or within the current cell when the table editor is active. All distances run in reading
// direction, and mark mirrors them at the very end.
void TCustomRuler::PaintHDefaultTabs(Canvas& ACanvas) {
  if (!FTabSettings.Options.Has(toShowDefaultTabs)) return;
  const bool inTable = FTableEditor.Active();
  int64_t s, e;
  if (inTable) {
    // An invalid CellIndex yields an empty rectangle, so s and e are both 0 and no mark fits
    // between them.
    const TRect cell = FTableEditor.GetCellRect(FTableEditor.CellIndex);
    s = cell.Left;
    e = cell.Right;
  } else {
    s = RTLAdjust(GetStartMarginGrip(), 0);
    e = RTLAdjust(GetEndMarginGrip(), 0);
  }
  int64_t c = s;
  // Takes the last tab in the list as the furthest one, so it relies on the tabs being kept in
  // order of position.
  if (FTabs.Count() > 0) c = s + P(FTabs.Items(FTabs.Count() - 1)->Position());
  if (FTabSettings.Options.Has(toDontShowDefaultTabsBeforeLeftIndent)) {
    const int64_t edge =
        inTable ? FTableEditor.CalculateCurrentIndentPosition(itLeft) : s + P(FirstIndent() + LeftIndent());
    c = std::max(c, edge);
  }
  const int32_t b = Height() - 7;
  const int32_t top = FFlat ? b : b - 2;
  ACanvas.Pen() = TPen(clBtnShadow);
  auto mark = [&](int64_t d) {
    // Inside a table the mirror axis is the middle of the cell, elsewhere that of the ruler.
    const int32_t x = inTable ? FTableEditor.RTLAdjust(ClampPixel(d), 0) : RTLAdjust(d, 0);
    Line(ACanvas, x, top, x, top + 2);
  };
  const TExtended stepPixels = UnitsToPixs(DefaultTabWidth()) * FZoom / 100;
  // Only the marks that can show are visited: the part of (C, E) on the ruler.
  const int64_t low = std::max<int64_t>(c, -1), high = std::min<int64_t>(e, int64_t(Width()) + 1);
  // Written as a negation so that a NaN step is refused too; a zero step would otherwise be
  // divided by below.
  if (!(stepPixels > 0) || low >= high) return;
  if (stepPixels <= 1) {
    // Marks closer than a pixel fall on every pixel; each is drawn once.
    for (int64_t d = std::max(low + 1, s + 1); d < high; ++d) mark(d);
    return;
  }
  // May start at or before c; the test d > c drops those marks. With s 10, c 110 and a step of 30
  // it starts at k 3, skips 100 and draws 130 first.
  int64_t k = std::max<int64_t>(1, int64_t(std::floor(TExtended(low - s) / stepPixels)));
  for (;; ++k) {
    const int64_t d = s + ZoomAndRound(UnitsToPixs(DefaultTabWidth()) * TExtended(k));
    // The end is exclusive, so no mark is drawn on the margin or cell edge itself.
    if (d >= e || d >= high) break;
    if (d > c) mark(d);
  }
}

void TCustomRuler::PaintHTabs(Canvas& ACanvas) {
  // The trace of the last position goes first, so that the live tabs cover it where they overlap.
  if (FOptions.Has(roItemsShowLastPos) && FTabTrace) {
    ACanvas.Pen() = TPen(clBtnShadow);
    PaintHTab(ACanvas, FTabTrace->Align(), FTabTrace->FLeft, FTabTrace->FTop);
  }
  for (int32_t i = 0; i < FTabs.Count(); ++i) {
    TTab* tab = FTabs.Items(i);
    // A tab marked for deletion takes the button face colour in place of its own.
    ACanvas.Pen() = TPen(tab->FDeleting ? clBtnFace : tab->Color());
    PaintHTab(ACanvas, tab->GetRTLAlign(), tab->FLeft, tab->FTop);
  }
}

// Draws with the pen the caller has set. Strokes are two pixels thick, made of two parallel lines,
// and a right-to-left ruler shifts the whole shape one pixel to the left.
void TCustomRuler::PaintHTab(Canvas& C, TTabAlign AAlign, int32_t ALeft, int32_t ATop) const {
  const int32_t x = UseRTL() ? ALeft - 1 : ALeft, y = ATop;
  switch (AAlign) {
    case taLeftAlign:
      Poly(C, {{x, y}, {x, y + 5}, {x + 6, y + 5}});
      Poly(C, {{x + 1, y}, {x + 1, y + 4}, {x + 6, y + 4}});
      break;
    case taCenterAlign:
    case taDecimalAlign:
      Line(C, x, y + 5, x + 8, y + 5);
      Line(C, x, y + 4, x + 8, y + 4);
      Line(C, x + 3, y, x + 3, y + 4);
      Line(C, x + 4, y, x + 4, y + 4);
      // A decimal tab is the centred shape plus a small dot to the right of the stem.
      if (AAlign == taDecimalAlign) {
        Line(C, x + 6, y + 1, x + 8, y + 1);
        Line(C, x + 6, y + 2, x + 8, y + 2);
      }
      break;
    case taRightAlign:
      // The left tab mirrored by x -> 5 - x, with the same two strokes.
      Poly(C, {{x + 5, y}, {x + 5, y + 5}, {x - 1, y + 5}});
      Poly(C, {{x + 4, y}, {x + 4, y + 4}, {x - 1, y + 4}});
      break;
    case taWordBarAlign:
      Line(C, x + 3, y, x + 3, y + 6);
      Line(C, x + 4, y, x + 4, y + 6);
      break;
  }
}

// Draws the dimmed traces of earlier positions first and the live markers over them. Both passes
// go right, left, first, both, so where markers overlap the later one in that order is on top.
void TCustomRuler::PaintHIndents(Canvas& ACanvas) {
  const bool levels = FListEditor.Active && FListEditor.Options.Has(leoLevelAdjustable);
  const bool type2 = FListEditor.LevelGraphic == lgType2;
  if (FOptions.Has(roItemsShowLastPos)) {
    for (TIndentType t : {itRight, itLeft, itFirst, itBoth}) {
      const TIndent& tr = FIndentTraces[t];
      // igNone means that no trace is recorded for this indent.
      if (tr.Graphic == igNone) continue;
      PaintHIndent(ACanvas, tr.Graphic, tr.Left, tr.Top, false, false, true);
      // The level markers sit 8 pixels to either side of the itBoth marker; as glyphs span offsets
      // 0 to 8, they share one pixel column with it.
      if (t == itBoth && levels) {
        PaintHIndent(ACanvas, type2 ? igLevelDec2 : igLevelDec1, tr.Left - 8, tr.Top, false, false, true);
        PaintHIndent(ACanvas, type2 ? igLevelInc2 : igLevelInc1, tr.Left + 8, tr.Top, false, false, true);
      }
    }
  }
  const bool shadow = FIndentSettings.Options.Has(ioExtraShadow);
  static constexpr std::pair<TIndentType, TIndentOption> kShow[] = {{itRight, ioShowRightIndent},
                                                                    {itLeft, ioShowHangingIndent},
                                                                    {itFirst, ioShowFirstIndent},
                                                                    {itBoth, ioShowLeftIndent}};
  for (const auto& [t, option] : kShow) {
    const TIndent& ind = FIndents[t];
    if (FIndentSettings.Options.Has(option))
      PaintHIndent(ACanvas, ind.Graphic, ind.Left, ind.Top, true, shadow, false);
    // The level markers depend on the graphic and the list editor's options, not on
    // ioShowLeftIndent, so they can appear without the marker between them.
    if (t == itBoth && ind.Graphic != igNone && levels) {
      PaintHIndent(ACanvas, type2 ? igLevelDec2 : igLevelDec1, ind.Left - 8, ind.Top, true, shadow, false);
      PaintHIndent(ACanvas, type2 ? igLevelInc2 : igLevelInc1, ind.Left + 8, ind.Top, true, shadow, false);
    }
  }
}

void TCustomRuler::PaintHIndent(Canvas& C, TIndentGraphic AGraphic, int32_t L, int32_t T, bool AHighlight,
                                bool AExtraShadow, bool ADimmed) const {
  if (AGraphic == igNone) return;
  // A value beyond the table falls back to the rectangle instead of reading past the array's end.
  const TIndentGlyph& glyph = *kIndentGlyphs[AGraphic < std::size(kIndentGlyphs) ? AGraphic : igRectangle];
  C.Brush() = TBrush(clBtnFace);
  C.Pen() = TPen(ADimmed ? clBtnShadow : TColor(0x000000));
  C.Polygon(PlacedAt(glyph.Outline, L, T));
  // A trace consists of the filled outline alone, without edges or arrow.
  if (ADimmed) return;
  if (AHighlight) {
    C.Pen() = TPen(0xFFFFFF);
    C.Polyline(PlacedAt(glyph.Light, L, T));
  }
  if (AExtraShadow) {
    C.Pen() = TPen(clBtnShadow);
    C.Polyline(PlacedAt(glyph.Shadow, L, T));
  }
  if (AGraphic == igLevelDec2 || AGraphic == igLevelInc2) {
    C.Pen() = TPen(0x000000);
    const bool dec = AGraphic == igLevelDec2;
    if (dec)
      Line(C, L + 6, T + 3, L + 2, T + 3);
    else
      Line(C, L + 2, T + 3, L + 6, T + 3);
    // The arrow head is made of two bars: a short one next to the tip, at x 3 or 5 by direction,
    // and a taller one at x 4 shared by both.
    const int32_t head3 = dec ? L + 3 : L + 5;
    Line(C, head3, T + 2, head3, T + 5);
    Line(C, L + 4, T + 1, L + 4, T + 6);
  }
}

// --- margins --------------------------------------------------------------------------------------

// One margin band with its grip. The vertical ruler's top and bottom margins are the horizontal
// ruler's left and right ones transposed, so both are painted along the ruler's own axis.
void TCustomRuler::PaintMargin(Canvas& ACanvas, TMarginType AMargin, int32_t ALength) {
  const bool vertical = AMargin == mtTop || AMargin == mtBottom;
  const bool atEnd = AMargin == mtRight || AMargin == mtBottom;
  // Swaps x and y, and a second call swaps them back. It therefore serves both to enter the common
  // orientation and to return to real coordinates before each fill.
  auto along = [vertical](TRect r) { return vertical ? TRect{r.Top, r.Left, r.Bottom, r.Right} : r; };
  TRect r = along(GetMarginRect(AMargin));
  if (atEnd)
    r.Left = FMargins[AMargin].Grip + 1;
  else
    r.Right = FMargins[AMargin].Grip;
  // Leaves 2 pixels free at each end of the ruler. After these bounds a margin scrolled out of
  // view can turn inside out, and the next test drops it.
  r.Left = std::max(r.Left, 2);
  r.Right = std::min(r.Right, ALength - 2);
  if (r.Right < r.Left) return;
  // Without the sunken edges of the raised style, the fill extends over the pixels they would
  // occupy.
  if (FFlat) {
    r.Top -= 2;
    r.Bottom += 2;
    if (atEnd)
      r.Right += 1;
    else
      r.Left -= 1;
  }
  ACanvas.Brush() = TBrush(FMarginColor);
  ACanvas.FillRect(along(r));
  const TColor grip = FMarginSettings.GripColor;
  // A grip in the margin's or the ruler's own colour would only shift the visible edge, so it is
  // not drawn.
  if (grip == FMarginColor || grip == FRulerColor) return;
  const int32_t size = FMarginSettings.GripSize;
  TRect g = r;
  if (atEnd) {
    // Centres the grip on the margin's Grip pixel. For Grip 100 and size 5 the band starts at 101,
    // Right becomes 103 and Left 98, covering 98 to 102. Right has to be set first, since Left is
    // limited by it.
    g.Right = std::min(g.Right, g.Left + size / 2);
    g.Left = std::max(g.Right - size, g.Left - size / 2 - 1);
  } else {
    // The same for a margin at the start, with Left set first. Here the band ends at 100, and size
    // 5 again gives 98 to 102.
    g.Left = std::max(g.Left, g.Right - size / 2);
    g.Right = std::min(g.Left + size, g.Right + size / 2 + 1);
  }
  if (g.Empty()) return;
  ACanvas.Brush() = TBrush(grip);
  ACanvas.FillRect(along(g));
}

// --- vertical ---------------------------------------------------------------------------------------

void TCustomRuler::PaintVertical(Canvas& ACanvas) {
  const TRect band{0, 0, Width() - 1, Height()};
  const int32_t w = Width(), hgt = Height();
  // The page's height takes the place of its width; a vertical ruler is not mirrored.
  const int32_t pageEnd = ClampPixel(int64_t(FInset) + P(FPageHeight) + 1);
  TRect page{2, FInset, w - 2, pageEnd};
  if (!page.Empty()) {
    ACanvas.Brush() = TBrush(FRulerColor);
    ACanvas.FillRect(page);
    // The frame lies one pixel inside the page, whereas the horizontal ruler draws it one pixel
    // outside.
    if (!FFlat) ACanvas.DrawEdge(InflateRect(page, -1, -1), ekSunkenOuter);
  }
  TRect end{2, pageEnd, w - 2, band.Bottom - 1};
  if (!end.Empty()) {
    if (!FParentBackground) {
      ACanvas.Brush() = TBrush(FRulerColorPageEnd);
      ACanvas.FillRect(end);
    }
    // Moves the frame one pixel up into the page, after the fill so that the page keeps its colour
    // there.
    end.Top -= 1;
    if (!FFlat) ACanvas.DrawEdge(end, ekEtched);
  }
  PaintMargin(ACanvas, mtTop, hgt);
  PaintMargin(ACanvas, mtBottom, hgt);
  PaintScale(ACanvas, true, band);
  PaintTableGraphics(ACanvas, true);
}

// --- table glyphs -----------------------------------------------------------------------------------

void TCustomRuler::PaintHTableGraphic(Canvas& C, TTableGraphic AKind, const TRect& R) const {
  const TRulerTableEditor& te = FTableEditor;
  // The flat style has neither black outline nor highlight, and the grip is 2 pixels shorter at
  // top and bottom.
  if (FFlat) {
    C.Pen() = TPen(te.BackGroundColor);
    C.Brush() = TBrush(te.BackGroundColor);
    C.Rectangle({R.Left, R.Top + 2, R.Right, R.Bottom - 2});
  } else {
    C.Pen() = TPen(0x000000);
    C.Brush() = TBrush(te.BackGroundColor);
    C.Rectangle(R);
    C.Pen() = TPen(0xFFFFFF);
    Poly(C, {{R.Left + 7, R.Top + 1}, {R.Left + 1, R.Top + 1}, {R.Left + 1, R.Bottom - 2}});
  }
  C.Pen() = TPen(te.ForeGroundColor);
  if (AKind == tgBorder) {
    // A border grip shows a grid of dots on every second pixel, three across, which tells it apart
    // from a column grip.
    for (int32_t y = R.Top + 3; y < R.Bottom - 3; y += 2)
      for (int32_t x : {R.Left + 2, R.Left + 4, R.Left + 6}) Line(C, x, y, x + 1, y);
  } else if (AKind == tgColumn || AKind == tgRow) {
    // Two bars at x 3 and 5 with feet turned outwards; column 4 between them is the boundary's
    // position.
    Poly(C, {{R.Left + 2, R.Top + 5},
             {R.Left + 3, R.Top + 5},
             {R.Left + 3, R.Bottom - 6},
             {R.Left + 1, R.Bottom - 6}});
    Poly(C, {{R.Left + 6, R.Top + 5},
             {R.Left + 5, R.Top + 5},
             {R.Left + 5, R.Bottom - 6},
             {R.Left + 7, R.Bottom - 6}});
  }
}

void TCustomRuler::PaintVTableGraphic(Canvas& C, TTableGraphic AKind, const TRect& R) const {
  // The horizontal glyph turned by a quarter turn: x and y exchange their roles.
  const TRulerTableEditor& te = FTableEditor;
  if (FFlat) {
    C.Pen() = TPen(te.BackGroundColor);
    C.Brush() = TBrush(te.BackGroundColor);
    // The flat inset moves to the left and right sides, the ends of a horizontal bar.
    C.Rectangle({R.Left + 2, R.Top, R.Right - 2, R.Bottom});
  } else {
    C.Pen() = TPen(0x000000);
    C.Brush() = TBrush(te.BackGroundColor);
    C.Rectangle(R);
    C.Pen() = TPen(0xFFFFFF);
    Poly(C, {{R.Left + 1, R.Top + 7}, {R.Left + 1, R.Top + 1}, {R.Right - 2, R.Top + 1}});
  }
  C.Pen() = TPen(te.ForeGroundColor);
  if (AKind == tgBorder) {
    // Only the grid is transposed; each dot is still drawn as a single step in x.
    for (int32_t x = R.Left + 3; x < R.Right - 3; x += 2)
      for (int32_t y : {R.Top + 2, R.Top + 4, R.Top + 6}) Line(C, x, y, x + 1, y);
  } else if (AKind == tgColumn || AKind == tgRow) {
    Poly(C, {{R.Left + 5, R.Top + 2},
             {R.Left + 5, R.Top + 3},
             {R.Right - 6, R.Top + 3},
             {R.Right - 6, R.Top + 1}});
    Poly(C, {{R.Left + 5, R.Top + 6},
             {R.Left + 5, R.Top + 5},
             {R.Right - 6, R.Top + 5},
             {R.Right - 6, R.Top + 7}});
  }
}

// Draws the border grips and then the inner ones from the pixels that PlaceTable stored. A grip is
// drawn whole or not at all, so none is cut off at the page or paint limits.
void TCustomRuler::PaintTableGraphics(Canvas& ACanvas, bool AVertical) {
  const TRulerTableEditor& te = FTableEditor;
  if (!te.Active() || (AVertical ? te.RowCount() : te.CellCount()) == 0) return;
  TRect visible;
  // visible is captured by reference, so the test uses the limits that are filled in further down.
  auto inside = [&](const TRect& r) {
    return AVertical ? r.Top >= visible.Top && r.Bottom <= visible.Bottom
                     : r.Left >= visible.Left && r.Right <= visible.Right;
  };
  if (AVertical) {
    visible = {0, FInset, Width(), Height()};
    if (FOptions.Has(roClipTableAtPageSize))
      visible.Bottom = ClampPixel(int64_t(FInset) + P(FPageHeight) + 1);
    visible = InflateRect(visible, 0, -4);
    // A paint limit of 0 means that there is none.
    if (te.PaintLimitTop != 0) visible.Top = std::max(visible.Top, te.PaintLimitTop);
    if (te.PaintLimitBottom != 0) visible.Bottom = std::min(visible.Bottom, te.PaintLimitBottom);
    for (TBorderType bt : {btTop, btBottom}) {
      const TRect r{0, te.FBorders[bt].Top, Width(), te.FBorders[bt].Top + 9};
      if (inside(r)) PaintVTableGraphic(ACanvas, tgBorder, r);
    }
    // The last valid row ends at the bottom border, which has been drawn above.
    for (int32_t i = 0; i < te.LastValidRowIndex(); ++i) {
      if (te.FRows[size_t(i)].RowHeight < 0) continue;
      const TRect r{0, te.FRows[size_t(i)].FTop, Width(), te.FRows[size_t(i)].FTop + 9};
      if (inside(r)) PaintVTableGraphic(ACanvas, tgRow, r);
    }
    return;
  }
  visible = {FInset, 0, Width(), Height()};
  if (FOptions.Has(roClipTableAtPageSize)) visible.Right = ClampPixel(int64_t(FInset) + P(FPageWidth) + 1);
  // The range is built in left-to-right terms and then mirrored, because the stored Left values
  // are final pixels.
  visible = RTLAdjustRect(InflateRect(visible, -4, 0));
  for (TBorderType bt : {btLeft, btRight}) {
    // The same rectangle as in GetBorderRect, so the area that reacts to the mouse matches the
    // grip on screen. Change both together.
    const TRect r{te.FBorders[bt].Left, 0, te.FBorders[bt].Left + 9, Height() - 6};
    if (inside(r)) PaintHTableGraphic(ACanvas, tgBorder, r);
  }
  for (int32_t i = 0; i < te.LastValidCellIndex(); ++i) {
    if (te.FCells[size_t(i)].CellWidth < 0) continue;
    const TRect r{te.FCells[size_t(i)].FLeft, 0, te.FCells[size_t(i)].FLeft + 9, Height() - 6};
    if (inside(r)) PaintHTableGraphic(ACanvas, tgColumn, r);
  }
}

}  // namespace quarn::ui
