// The cell border pickers: a sample of one cell, a column or row of two cells or an area of four,
// whose border lines a click (or a side or preset button the host supplies) sets or removes with
// the current line style and colour; and the list of the fourteen line styles.
#pragma once

#include <array>
#include <vector>

#include "os/toolkit/std_controls.h"
#include "ui/borders/border_line.h"
#include "ui/color/xc12_color.h"

namespace quarn::ui {

using os::toolkit::TButton;

struct TXYRect {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool Contains(int32_t AX, int32_t AY) const { return AX >= X1 && AX <= X2 && AY >= Y1 && AY <= Y2; }
  bool operator==(const TXYRect&) const = default;
};

enum TSorbekCellBorderPickerStyle : uint8_t { scbpsCell, scbpsColumn, scbpsRow, scbpsArea };

enum TSorbekCellBorderPickerSide : uint8_t {
  scbpsLeft,
  scbpsTop,
  scbpsBottom,
  scbpsRight,
  scbpsInsideHoriz,
  scbpsInsideVert,
  scbpsDiagonalUp,
  scbpsDiagonalDown
};

struct TQuarnCellBorderLine {
  os::toolkit::TPoint Pt1, Pt2;
  TXYRect Click;
  bool CanClick = false;
  TXc12CellBorderStyle Style = cbsNone;
  TXc12Color Color = RGBColorToXc12(0);
  bool Changed = false;
};

class TQuarnCellBorderPicker : public os::toolkit::TControl {
 public:
  static constexpr int32_t kSideButtons = 8, kPresetButtons = 3;

  explicit TQuarnCellBorderPicker(os::toolkit::TComponent* AOwner);
  ~TQuarnCellBorderPicker() override;

  TSorbekCellBorderPickerStyle Style() const { return FStyle; }
  // Values beyond the area style are refused with "Index out of range".
  void SetStyle(int32_t AValue);

  // Side buttons 0..7 and preset buttons 0..2 (none, outline, inside); not owned, forgotten when
  // freed. The button's tag becomes its index and its click this picker's handler.
  TButton* SideButton(int32_t AIndex) const;
  void SetSideButton(int32_t AIndex, TButton* AButton);
  TButton* PresetButton(int32_t AIndex) const;
  void SetPresetButton(int32_t AIndex, TButton* AButton);

  TXc12CellBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TXc12CellBorderStyle AValue) { FBorderStyle = AValue; }
  const TXc12Color& BorderColor() const { return FBorderColor; }
  void SetBorderColor(const TXc12Color& AValue) { FBorderColor = AValue; }
  bool IsChanged() const { return FChanged; }
  void SetOnSelect(os::toolkit::TNotifyEvent AValue) { FSelectEvent = std::move(AValue); }

  size_t LineCount() const { return FLines.size(); }
  // "Index out of range" for an index beyond the current lines.
  uint32_t GetLineColor(int32_t ASide) const;
  TXc12CellBorderStyle GetLineStyle(int32_t ASide) const;
  TQuarnCellBorderLine GetSides(int32_t ASide) const;

  // The line takes the current style and colour.
  void SetLine(int32_t AIndex);
  // A line that already has the current style and colour is removed, else set.
  void UpdateLine(int32_t AIndex);
  // What the side and preset buttons do (also callable without buttons).
  void SideClicked(int32_t ATag);
  void PresetClicked(int32_t ATag);

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void PaintCanvas(os::toolkit::Canvas& ACanvas) override;
  void MouseDown(os::toolkit::TMouseButton AButton, os::toolkit::TShiftState AShift, int32_t AX,
                 int32_t AY) override;

 protected:
  void Notification(os::toolkit::TComponent* AComponent, os::toolkit::TOperation AOperation) override;

 private:
  const TQuarnCellBorderLine& Line(int32_t ASide) const;
  // Sizes the line array for the style, places every line, disables the buttons the style has no
  // use for and resets the outer and inside lines (diagonals keep their style and colour).
  void CalcLines();
  // Places the lines for the current size only.
  void PlaceLines();
  void Changed();

  int32_t FMargin1 = 5, FMargin2 = 10;
  TSorbekCellBorderPickerStyle FStyle = scbpsArea;
  std::vector<TQuarnCellBorderLine> FLines;
  std::array<TButton*, kSideButtons> FButtons{};
  std::array<TButton*, kPresetButtons> FBtnPreset{};
  TXc12CellBorderStyle FBorderStyle = cbsMedium;
  TXc12Color FBorderColor = RGBColorToXc12(0);
  std::u16string FSampleText = u"Text";
  bool FChanged = false;
  os::toolkit::TNotifyEvent FSelectEvent;
};

struct TSorbekCellBorderStyle {
  TXc12CellBorderStyle Style = cbsNone;
  TXYRect Click;
};

class TQuarnCellBorderStylePicker : public os::toolkit::TControl {
 public:
  static constexpr int32_t kCount = 14;
  explicit TQuarnCellBorderStylePicker(os::toolkit::TComponent* AOwner);

  TXc12CellBorderStyle LineStyle() const { return FStyles[size_t(FSelected)].Style; }
  // Selects the entry of that style and fires OnSelect when it was not the selected one.
  void SetLineStyle(TXc12CellBorderStyle AValue);
  int32_t Selected() const { return FSelected; }
  const TSorbekCellBorderStyle& Entry(int32_t AIndex) const { return FStyles[size_t(AIndex)]; }
  const TXc12Color& LineColor() const { return FLineColor; }
  void SetLineColor(const TXc12Color& AValue);
  void SetOnSelect(os::toolkit::TNotifyEvent AValue) { FSelectEvent = std::move(AValue); }

  void PaintCanvas(os::toolkit::Canvas& ACanvas) override;
  void MouseDown(os::toolkit::TMouseButton AButton, os::toolkit::TShiftState AShift, int32_t AX,
                 int32_t AY) override;
  void KeyDown(int32_t AKey, os::toolkit::TShiftState AShift) override;

 private:
  std::array<TSorbekCellBorderStyle, kCount> FStyles;
  int32_t FSelected = 0;
  TXc12Color FLineColor = RGBColorToXc12(0);
  int32_t FMargin = 5;
  int32_t FLineCellHeight = 16;
  os::toolkit::TNotifyEvent FSelectEvent;
};

}  // namespace quarn::ui
