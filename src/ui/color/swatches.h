// Swatch grids and the three swatch sets of the colour pickers. A grid lays out squares, hit-tests
// them and keeps which one is hovered and which selected; a container combines grids into a set and
// keeps the selected colour. Neither paints on its own: events answer whether the look changed, and
// the control that holds them repaints through Paint.
#pragma once

#include <memory>
#include <vector>

#include "os/toolkit/canvas.h"
#include "ui/color/xc12_color.h"

namespace quarn::ui {

using os::toolkit::Canvas;

struct TColorSwatch {
  int32_t Col = 0;
  int32_t Row = 0;
  TXc12Color Color;
  int32_t X = 0;
  int32_t Y = 0;
};

enum class TSwatchLook { Normal, Selected, Hovered };

class TColorSwatches {
 public:
  // Columns and rows are kept within 0 .. kMaxAxis: a grid never holds more than that squared.
  static constexpr int32_t kMaxAxis = 256;
  static constexpr uint32_t kFrame = 0xC5C5C5, kSelectedFrame = 0xEF4810, kHoverFrame = 0xF29436,
                            kInnerFrame = 0xFFE294;

  TColorSwatches(int32_t ACols, int32_t ARows);
  virtual ~TColorSwatches() = default;

  int32_t X1() const { return FX1; }
  int32_t Y1() const { return FY1; }
  int32_t X2() const { return FX2; }
  int32_t Y2() const { return FY2; }
  int32_t Cols() const { return FCols; }
  int32_t Rows() const { return FRows; }
  int32_t SwatchSize() const { return FSwatchSize; }
  int32_t SwatchXSpacing() const { return FSwatchXSpacing; }
  int32_t SwatchYSpacing() const { return FSwatchYSpacing; }
  // Each setter rebuilds the grid with grey swatches.
  void SetX1(int32_t AValue);
  void SetY1(int32_t AValue);
  void SetCols(int32_t AValue);
  void SetRows(int32_t AValue);
  void SetSwatchSize(int32_t AValue);
  void SetSwatchXSpacing(int32_t AValue);
  void SetSwatchYSpacing(int32_t AValue);

  virtual void InitSwatches();

  size_t Count() const { return FSwatches.size(); }
  // By column, then row; null outside the grid.
  TColorSwatch* Swatch(int32_t ACol, int32_t ARow);
  const TColorSwatch* Swatch(int32_t ACol, int32_t ARow) const;
  const TColorSwatch* CurrSwatch() const { return At(FCurrSwatch); }
  const TColorSwatch* SelectedSwatch() const { return At(FSelectedSwatch); }
  const TColorSwatch* TempSwatch() const { return At(FTempSwatch); }
  bool Contains(int32_t AX, int32_t AY) const { return AX >= FX1 && AX <= FX2 && AY >= FY1 && AY <= FY2; }

  // Finds the swatch under the point (its half-gaps included; a shared border belongs to the upper
  // or left swatch) and keeps it as the temporary swatch.
  bool HitTest(int32_t AX, int32_t AY);
  // The events answer whether the look changed.
  bool MouseMove(int32_t AX, int32_t AY);
  bool MouseUp(int32_t AX, int32_t AY);
  bool ClearMouse();
  bool ClearSelected();
  // Selects the first swatch (rows from the top) whose colour equals AColor.
  bool SelectColor(const TXc12Color& AColor);

  void Paint(Canvas& ACanvas) const;
  void PaintSwatch(Canvas& ACanvas, const TColorSwatch& ASwatch, TSwatchLook ALook) const;

 protected:
  int32_t FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  int32_t FHorizMarg = 2, FVertMarg = 2;
  int32_t FCols = 0, FRows = 0;
  int32_t FSwatchSize = 14;
  int32_t FSwatchXSpacing = 4, FSwatchYSpacing = 4;
  std::vector<TColorSwatch> FSwatches;
  int32_t FCurrSwatch = -1, FSelectedSwatch = -1, FTempSwatch = -1;

 private:
  const TColorSwatch* At(int32_t AIndex) const { return AIndex >= 0 ? &FSwatches[size_t(AIndex)] : nullptr; }
};

class TSwatchContainer {
 public:
  virtual ~TSwatchContainer() = default;
  int32_t X1() const { return FX1; }
  int32_t Y1() const { return FY1; }
  int32_t X2() const { return FX2; }
  int32_t Y2() const { return FY2; }
  int32_t Width() const { return FX2 - FX1; }
  int32_t Height() const { return FY2 - FY1; }
  // Moves the bounds only; the grids stay where they are.
  void SetX1(int32_t AValue) { FX1 = AValue; }
  void SetY1(int32_t AValue) { FY1 = AValue; }

  size_t GridCount() const { return FSwatchList.size(); }
  TColorSwatches& Grid(size_t AIndex) { return *FSwatchList[AIndex]; }
  const TColorSwatches& Grid(size_t AIndex) const { return *FSwatchList[AIndex]; }
  const TXc12Color& SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(const TXc12Color& AValue) { FSelectedColor = AValue; }
  bool Contains(int32_t AX, int32_t AY) const { return AX >= FX1 && AX <= FX2 && AY >= FY1 && AY <= FY2; }

  bool MouseMove(int32_t AX, int32_t AY);
  bool MouseUp(int32_t AX, int32_t AY);
  bool ClearMouse();
  // Forgets the selection (the selected colour becomes unassigned).
  bool ClearSelected();
  bool SelectColor(const TXc12Color& AColor);
  // Whether the last move hit a swatch of any grid.
  bool SwatchHit() const;
  void Paint(Canvas& ACanvas) const;

 protected:
  // Runs the grids' InitSwatches, the subclass's colours, then takes the bounds of all grids.
  void Setup();
  virtual void Initiate() = 0;
  TColorSwatches& AddGrid(int32_t ACols, int32_t ARows);

  int32_t FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  std::vector<std::unique_ptr<TColorSwatches>> FSwatchList;
  TXc12Color FSelectedColor;
};

// Theme colours: a row of the ten slots, and five rows of tints below (no gaps between the tint
// rows when compact).
class TEx2007ThemeSwatches : public TSwatchContainer {
 public:
  explicit TEx2007ThemeSwatches(bool ACompact);
  bool Compact() const { return FCompact; }
  static const double FAdjust[10][5];

 protected:
  void Initiate() override;

 private:
  bool FCompact;
};

class TEx2007StandardSwatches : public TSwatchContainer {
 public:
  TEx2007StandardSwatches();

 protected:
  void Initiate() override;
};

// The legacy 8 x 7 palette (indexes 8 to 63).
class TEx97Swatches : public TSwatchContainer {
 public:
  TEx97Swatches();

 protected:
  void Initiate() override;
};

}  // namespace quarn::ui
