/*
 * Lays out, paints and hit-tests grids of colour squares and joins several grids into one set.
 * Each concrete set adds its grids and adjusts them in its constructor, then calls Setup, which
 * rebuilds the squares, has Initiate colour them and measures their common box. The order matters
 * because a layout setter rebuilds its grid and discards colours and marks. Pointer events then
 * reach the set, which passes them to the grid under the pointer and clears the others; index -1
 * stands for no hovered, hit or selected square.
 */
#include "ui/color/swatches.h"

#include <algorithm>
#include <climits>

#include "os/toolkit/control.h"

namespace quarn::ui {

using os::toolkit::bsClear;
using os::toolkit::TRect;

namespace {
int32_t Axis(int32_t AValue) { return std::clamp(AValue, 0, TColorSwatches::kMaxAxis); }
// Sizes and spacings stay small enough that a whole grid's extent fits any coordinate sum.
int32_t Extent(int32_t AValue) { return std::clamp(AValue, 0, 1024); }
}  // namespace

TColorSwatches::TColorSwatches(int32_t ACols, int32_t ARows) : FCols(Axis(ACols)), FRows(Axis(ARows)) {
  FHorizMarg = FVertMarg = std::max(FSwatchXSpacing / 2, 2);
  InitSwatches();
}

void TColorSwatches::SetX1(int32_t AValue) {
  FX1 = std::clamp(AValue, -(1 << 20), 1 << 20);
  InitSwatches();
}
void TColorSwatches::SetY1(int32_t AValue) {
  FY1 = std::clamp(AValue, -(1 << 20), 1 << 20);
  InitSwatches();
}
void TColorSwatches::SetCols(int32_t AValue) {
  FCols = Axis(AValue);
  InitSwatches();
}
void TColorSwatches::SetRows(int32_t AValue) {
  FRows = Axis(AValue);
  InitSwatches();
}
void TColorSwatches::SetSwatchSize(int32_t AValue) {
  FSwatchSize = Extent(AValue);
  InitSwatches();
}
void TColorSwatches::SetSwatchXSpacing(int32_t AValue) {
  FSwatchXSpacing = Extent(AValue);
  InitSwatches();
}
void TColorSwatches::SetSwatchYSpacing(int32_t AValue) {
  FSwatchYSpacing = Extent(AValue);
  InitSwatches();
}

void TColorSwatches::InitSwatches() {
  FSwatches.clear();
  // The marks are indexes into the list being rebuilt, so they are dropped with it. Pointers
  // obtained from Swatch before this call are no longer valid either.
  FCurrSwatch = FSelectedSwatch = FTempSwatch = -1;
  FSwatches.reserve(size_t(FCols) * size_t(FRows));
  // Columns run in the outer loop, so the square at column c and row r lands at index c * FRows +
  // r, which Swatch and HitTest count on.
  for (int32_t c = 0; c < FCols; ++c)
    for (int32_t r = 0; r < FRows; ++r) {
      TColorSwatch s;
      s.Col = c;
      s.Row = r;
      s.Color.ColorType = exctAuto;
      s.Color.ARGB = 0x808080;
      // Ten squares of size 12 with spacing 4 and margin 2 from 0 start at 2, 18 and so on up to
      // 146. The right edge is then 146 + 12 + 2 = 160, as no spacing follows the last one.
      s.X = FX1 + FHorizMarg + c * (FSwatchSize + FSwatchXSpacing);
      s.Y = FY1 + FVertMarg + r * (FSwatchSize + FSwatchYSpacing);
      FSwatches.push_back(s);
    }
  // An empty grid keeps just its margins.
  FX2 = FCols > 0
            ? FX1 + FHorizMarg + (FCols - 1) * (FSwatchSize + FSwatchXSpacing) + FSwatchSize + FHorizMarg
            : FX1 + 2 * FHorizMarg;
  FY2 = FRows > 0 ? FY1 + FVertMarg + (FRows - 1) * (FSwatchSize + FSwatchYSpacing) + FSwatchSize + FVertMarg
                  : FY1 + 2 * FVertMarg;
}

TColorSwatch* TColorSwatches::Swatch(int32_t ACol, int32_t ARow) {
  if (ACol < 0 || ACol >= FCols || ARow < 0 || ARow >= FRows) return nullptr;
  // In a grid of 10 columns and 5 rows, column 3, row 2 is at 3 * 5 + 2 = 17.
  return &FSwatches[size_t(ACol) * size_t(FRows) + size_t(ARow)];
}
const TColorSwatch* TColorSwatches::Swatch(int32_t ACol, int32_t ARow) const {
  return const_cast<TColorSwatches*>(this)->Swatch(ACol, ARow);
}

bool TColorSwatches::HitTest(int32_t AX, int32_t AY) {
  // Half the gap on each side counts as part of a square, so gaps have no dead strip. With size
  // 12, spacing 4 and a first square at 2, it takes 0 to 16 and the next takes 16 to 32; at 16 the
  // earlier one in the scan wins.
  const int32_t hx = FSwatchXSpacing > 0 ? FSwatchXSpacing / 2 : 0;
  const int32_t hy = FSwatchYSpacing > 0 ? FSwatchYSpacing / 2 : 0;
  for (int32_t r = 0; r < FRows; ++r)
    for (int32_t c = 0; c < FCols; ++c) {
      const TColorSwatch& s = *Swatch(c, r);
      if (AX >= s.X - hx && AX <= s.X + FSwatchSize + hx && AY >= s.Y - hy && AY <= s.Y + FSwatchSize + hy) {
        FTempSwatch = c * FRows + r;
        return true;
      }
    }
  FTempSwatch = -1;
  return false;
}

bool TColorSwatches::MouseMove(int32_t AX, int32_t AY) {
  if (!HitTest(AX, AY) || FTempSwatch == FCurrSwatch) return false;
  FCurrSwatch = FTempSwatch;
  return true;
}

bool TColorSwatches::MouseUp(int32_t AX, int32_t AY) {
  if (!HitTest(AX, AY) || FTempSwatch == FSelectedSwatch) return false;
  FSelectedSwatch = FTempSwatch;
  return true;
}

bool TColorSwatches::ClearMouse() {
  FTempSwatch = -1;
  const bool had = FCurrSwatch >= 0;
  FCurrSwatch = -1;
  return had;
}

bool TColorSwatches::ClearSelected() {
  FTempSwatch = -1;
  const bool had = FSelectedSwatch >= 0;
  FSelectedSwatch = -1;
  return had;
}

bool TColorSwatches::SelectColor(const TXc12Color& AColor) {
  // Without a match the old mark stays, which is why the container clears each grid before it
  // asks.
  for (int32_t r = 0; r < FRows; ++r)
    for (int32_t c = 0; c < FCols; ++c)
      if (SameXc12Color(Swatch(c, r)->Color, AColor)) {
        FSelectedSwatch = c * FRows + r;
        return true;
      }
  return false;
}

void TColorSwatches::PaintSwatch(Canvas& ACanvas, const TColorSwatch& ASwatch, TSwatchLook ALook) const {
  const TRect box{ASwatch.X, ASwatch.Y, ASwatch.X + FSwatchSize, ASwatch.Y + FSwatchSize};
  const uint32_t colour = ASwatch.Color.ARGB & 0xFFFFFF;
  ACanvas.Brush().Style = os::toolkit::bsSolid;
  ACanvas.Brush().Color = colour;
  ACanvas.FillRect(box);
  switch (ALook) {
    case TSwatchLook::Normal:
      ACanvas.Brush().Color = kFrame;
      ACanvas.FrameRect(box);
      // Without vertical gaps a column reads as one strip: the inner frame lines take the colour.
      if (FSwatchYSpacing == 0) {
        ACanvas.Pen() = os::toolkit::SolidPen(colour);
        // In a column of five the first square keeps its top line and the last its bottom line,
        // while the side lines stay everywhere because the strokes begin one pixel in.
        if (ASwatch.Row > 0) {
          ACanvas.MoveTo(box.Left + 1, box.Top);
          ACanvas.LineTo(box.Right - 1, box.Top);
        }
        if (ASwatch.Row < FRows - 1) {
          ACanvas.MoveTo(box.Left + 1, box.Bottom - 1);
          ACanvas.LineTo(box.Right - 1, box.Bottom - 1);
        }
      }
      break;
    case TSwatchLook::Selected:
      ACanvas.Brush().Color = kSelectedFrame;
      ACanvas.FrameRect(box);
      ACanvas.Brush().Color = kInnerFrame;
      ACanvas.FrameRect(os::toolkit::InflateRect(box, 1, 1));
      break;
    case TSwatchLook::Hovered: {
      ACanvas.Brush().Color = kHoverFrame;
      ACanvas.FrameRect(box);
      const TRect inner = os::toolkit::InflateRect(box, 1, 1);
      ACanvas.Brush().Color = colour;
      ACanvas.FillRect(inner);
      ACanvas.Brush().Color = kInnerFrame;
      ACanvas.FrameRect(inner);
      break;
    }
  }
}

void TColorSwatches::Paint(Canvas& ACanvas) const {
  const TRect bounds{FX1, FY1, FX2, FY2};
  ACanvas.Brush().Style = os::toolkit::bsSolid;
  ACanvas.Brush().Color = 0xFFFFFF;
  ACanvas.FillRect(bounds);
  for (size_t i = 0; i < FSwatches.size(); ++i) {
    const int32_t n = int32_t(i);
    // The selection outranks the hover, so a hovered selected square still shows it is chosen.
    const TSwatchLook look = n == FSelectedSwatch ? TSwatchLook::Selected
                             : n == FCurrSwatch   ? TSwatchLook::Hovered
                                                  : TSwatchLook::Normal;
    PaintSwatch(ACanvas, FSwatches[i], look);
  }
}

// --- container ---------------------------------------------------------------------------------------

TColorSwatches& TSwatchContainer::AddGrid(int32_t ACols, int32_t ARows) {
  // Each grid has its own allocation, so a returned reference stays valid when a later AddGrid
  // makes the list grow.
  FSwatchList.push_back(std::make_unique<TColorSwatches>(ACols, ARows));
  return *FSwatchList.back();
}

void TSwatchContainer::Setup() {
  for (auto& g : FSwatchList) g->InitSwatches();
  // Setup runs inside constructors, so this virtual call reaches the version of the class whose
  // constructor is running; that class must have added its grids by then.
  Initiate();
  if (FSwatchList.empty()) return;
  // These extremes give way to the first grid's edges, so the box ends up as the union of all
  // grids.
  FX1 = FY1 = INT32_MAX;
  FX2 = FY2 = INT32_MIN;
  for (auto& g : FSwatchList) {
    FX1 = std::min(FX1, g->X1());
    FY1 = std::min(FY1, g->Y1());
    FX2 = std::max(FX2, g->X2());
    FY2 = std::max(FY2, g->Y2());
  }
}

bool TSwatchContainer::MouseMove(int32_t AX, int32_t AY) {
  bool changed = false;
  for (auto& g : FSwatchList) changed |= g->Contains(AX, AY) ? g->MouseMove(AX, AY) : g->ClearMouse();
  return changed;
}

bool TSwatchContainer::MouseUp(int32_t AX, int32_t AY) {
  bool changed = false, delivered = false;
  for (auto& g : FSwatchList) {
    if (!delivered && g->Contains(AX, AY)) {
      delivered = true;
      changed |= g->MouseUp(AX, AY);
      // Read even when the grid reports no change, since a click on the square already selected
      // must still yield its colour.
      if (const TColorSwatch* s = g->SelectedSwatch()) FSelectedColor = s->Color;
    } else {
      changed |= g->ClearSelected();
    }
  }
  return changed;
}

bool TSwatchContainer::ClearMouse() {
  bool changed = false;
  for (auto& g : FSwatchList) changed |= g->ClearMouse();
  return changed;
}

bool TSwatchContainer::ClearSelected() {
  bool changed = false;
  for (auto& g : FSwatchList) changed |= g->ClearSelected();
  FSelectedColor = Xc12Unassigned();
  return changed;
}

bool TSwatchContainer::SelectColor(const TXc12Color& AColor) {
  for (size_t i = 0; i < FSwatchList.size(); ++i) {
    // Grids are cleared one by one up to the match, and the later ones after it. If none matches,
    // FSelectedColor keeps its old value until the caller runs ClearSelected.
    FSwatchList[i]->ClearSelected();
    if (!FSwatchList[i]->SelectColor(AColor)) continue;
    for (size_t j = i + 1; j < FSwatchList.size(); ++j) FSwatchList[j]->ClearSelected();
    FSelectedColor = AColor;
    return true;
  }
  return false;
}

bool TSwatchContainer::SwatchHit() const {
  for (auto& g : FSwatchList)
    if (g->TempSwatch()) return true;
  return false;
}

void TSwatchContainer::Paint(Canvas& ACanvas) const {
  for (auto& g : FSwatchList) g->Paint(ACanvas);
}

// --- the three sets ----------------------------------------------------------------------------------

const double TEx2007ThemeSwatches::FAdjust[10][5] = {
    {-0.05, -0.15, -0.25, -0.35, -0.5}, {0.5, 0.35, 0.25, 0.15, 0.05}, {-0.1, -0.25, -0.5, -0.75, -0.9},
    {0.8, 0.6, 0.4, -0.25, -0.5},       {0.8, 0.6, 0.4, -0.25, -0.5},  {0.8, 0.6, 0.4, -0.25, -0.5},
    {0.8, 0.6, 0.4, -0.25, -0.5},       {0.8, 0.6, 0.4, -0.25, -0.5},  {0.8, 0.6, 0.4, -0.25, -0.5},
    {0.8, 0.6, 0.4, -0.25, -0.5}};

TEx2007ThemeSwatches::TEx2007ThemeSwatches(bool ACompact) : FCompact(ACompact) {
  // Initiate addresses the grids by position, 0 for the single row and 1 for the tints, so the
  // order of these calls is fixed.
  AddGrid(10, 1);
  TColorSwatches& tints = AddGrid(10, 5);
  tints.SetY1(25);
  if (ACompact) tints.SetSwatchYSpacing(0);
  Setup();
}

void TEx2007ThemeSwatches::Initiate() {
  for (int32_t c = 0; c < 10; ++c) {
    const uint8_t slot = Xc12ThemeColumnOrder[size_t(c)];
    FSwatchList[0]->Swatch(c, 0)->Color = Xc12ThemeColor(slot, 0);
    // Each column has its own five adjustments: column 3 goes from 0.8 in the top row to -0.5 in
    // the bottom one, while the separate row above uses 0.
    for (int32_t r = 0; r < 5; ++r) FSwatchList[1]->Swatch(c, r)->Color = Xc12ThemeColor(slot, FAdjust[c][r]);
  }
}

TEx2007StandardSwatches::TEx2007StandardSwatches() {
  AddGrid(10, 1);
  Setup();
}

void TEx2007StandardSwatches::Initiate() {
  for (int32_t c = 0; c < 10; ++c)
    FSwatchList[0]->Swatch(c, 0)->Color = RGBColorToXc12(Xc12StandardColorsRGB[size_t(c)]);
}

TEx97Swatches::TEx97Swatches() {
  AddGrid(8, 7);
  Setup();
}

void TEx97Swatches::Initiate() {
  // The indexes run row by row from 8 to 63: row 1, column 0 gives 16, and row 6, column 7 gives 8
  // + 48 + 7 = 63.
  for (int32_t r = 0; r < 7; ++r)
    for (int32_t c = 0; c < 8; ++c)
      FSwatchList[0]->Swatch(c, r)->Color = Xc12IndexedColor(uint8_t(8 + 8 * r + c));
}

}  // namespace quarn::ui
