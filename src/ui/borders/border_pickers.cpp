/*
 * Runs two controls for choosing cell borders and turns mouse, key and button input into changes
 * of line state. In the sample control the style fixes how many lines exist, and a line's index
 * ties together placement, hit testing, buttons and painting, so these must change together.
 * Clicks and buttons toggle or set entries of the line array, then repaint and call the host's
 * handler last. The list control lays out its entries once in the constructor, and its selection
 * is an index into that table, shared by drawing and input.
 */
#include "ui/borders/border_pickers.h"

#include "base/exception.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {
[[noreturn]] void OutOfRange() { throw EListError("Index out of range"); }
}  // namespace

// --- cell border picker ------------------------------------------------------------------------------

TQuarnCellBorderPicker::TQuarnCellBorderPicker(TComponent* AOwner) : TControl(AOwner) {
  // The size comes before the style, because SetStyle places the lines from the current width and
  // height.
  TControl::SetBounds(0, 0, 150, 100);
  SetStyle(scbpsArea);
}

TQuarnCellBorderPicker::~TQuarnCellBorderPicker() {
  MarkDestroying();
  // Buttons outlive the picker: their clicks must not reach it any more.
  for (TButton* b : FButtons)
    if (b) b->SetOnClick(nullptr);
  for (TButton* b : FBtnPreset)
    if (b) b->SetOnClick(nullptr);
}

// The range is checked on the full integer, before the cast narrows it to a byte. Setting the
// style already in use still runs CalcLines and so clears the outer and inside lines.
void TQuarnCellBorderPicker::SetStyle(int32_t AValue) {
  if (AValue < scbpsCell || AValue > scbpsArea) OutOfRange();
  FStyle = TSorbekCellBorderPickerStyle(AValue);
  CalcLines();
  Invalidate();
}

// A bad index gives null here, while the setter throws.
TButton* TQuarnCellBorderPicker::SideButton(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < kSideButtons ? FButtons[size_t(AIndex)] : nullptr;
}
TButton* TQuarnCellBorderPicker::PresetButton(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < kPresetButtons ? FBtnPreset[size_t(AIndex)] : nullptr;
}

void TQuarnCellBorderPicker::SetSideButton(int32_t AIndex, TButton* AButton) {
  if (AIndex < 0 || AIndex >= kSideButtons) OutOfRange();
  FButtons[size_t(AIndex)] = AButton;
  if (!AButton) return;
  FreeNotification(AButton);
  // The handler reads the tag at the moment of the click, so the tag must stay equal to the index
  // for the button to reach its own side.
  AButton->SetTag(AIndex);
  AButton->SetOnClick([this](TControl* ASender) { SideClicked(int32_t(ASender->Tag())); });
}

void TQuarnCellBorderPicker::SetPresetButton(int32_t AIndex, TButton* AButton) {
  if (AIndex < 0 || AIndex >= kPresetButtons) OutOfRange();
  FBtnPreset[size_t(AIndex)] = AButton;
  if (!AButton) return;
  FreeNotification(AButton);
  AButton->SetTag(AIndex);
  AButton->SetOnClick([this](TControl* ASender) { PresetClicked(int32_t(ASender->Tag())); });
}

void TQuarnCellBorderPicker::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation != opRemove) return;
  // Both arrays are searched to the end, as one button may sit in several slots.
  for (TButton*& b : FButtons)
    if (b == AComponent) b = nullptr;
  for (TButton*& b : FBtnPreset)
    if (b == AComponent) b = nullptr;
}

const TQuarnCellBorderLine& TQuarnCellBorderPicker::Line(int32_t ASide) const {
  if (ASide < 0 || size_t(ASide) >= FLines.size()) OutOfRange();
  return FLines[size_t(ASide)];
}
uint32_t TQuarnCellBorderPicker::GetLineColor(int32_t ASide) const {
  return Xc12ColorToRGB(Line(ASide).Color, 0);
}
TXc12CellBorderStyle TQuarnCellBorderPicker::GetLineStyle(int32_t ASide) const { return Line(ASide).Style; }
TQuarnCellBorderLine TQuarnCellBorderPicker::GetSides(int32_t ASide) const { return Line(ASide); }

void TQuarnCellBorderPicker::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A new size moves the lines with the sample; what the user set stays.
  PlaceLines();
}

void TQuarnCellBorderPicker::PlaceLines() {
  if (FLines.empty()) return;
  const int32_t m = FMargin2, w = Width(), h = Height();
  // At 150 by 100 with a margin of 10 this gives l 9, t 10, r 140, b 90, cx 75 and cy 50.
  const int32_t l = m - 1, t = m, r = w - m, b = h - m, cx = w / 2, cy = h / 2;
  auto place = [&](size_t i, TPoint a, TPoint z) {
    if (i >= FLines.size()) return;
    FLines[i].Pt1 = a;
    FLines[i].Pt2 = z;
    // The click area is the line's box widened by the margin: the left line from (9, 10) to (9,
    // 90) reacts from (-1, 0) to (19, 100). This needs the first point to be the upper left one. A
    // rising diagonal breaks that, but CalcLines leaves the diagonals unclickable.
    FLines[i].Click = {a.X - m, a.Y - m, z.X + m, z.Y + m};
  };
  place(0, {l, t}, {l, b});
  place(1, {l, t}, {r, t});
  place(2, {l, b}, {r, b});
  place(3, {r, t}, {r, b});
  place(4, {l, cy}, {r, cy});
  place(5, {cx, t}, {cx, b});
  // SideClicked depends on the order of the diagonals. For a column or row, rising and falling
  // ones alternate from 6 on; for an area, 6 to 8 rise and 9 to 11 fall.
  switch (FStyle) {
    case scbpsCell:
      place(6, {l, b}, {r, t});
      place(7, {l, t}, {r, b});
      break;
    case scbpsColumn:
      place(6, {l, cy}, {r, t});
      place(7, {l, t}, {r, cy});
      place(8, {l, b}, {r, cy});
      place(9, {l, cy}, {r, b});
      break;
    case scbpsRow:
      place(6, {l, b}, {cx, t});
      place(7, {l, t}, {cx, b});
      place(8, {cx, b}, {r, t});
      place(9, {cx, t}, {r, b});
      break;
    case scbpsArea:
      place(6, {l, cy}, {cx, t});
      place(7, {l, b}, {r, t});
      place(8, {cx, b}, {r, cy});
      place(9, {l, cy}, {cx, b});
      place(10, {l, t}, {r, b});
      place(11, {cx, t}, {r, cy});
      break;
  }
}

void TQuarnCellBorderPicker::CalcLines() {
  static constexpr size_t counts[] = {8, 10, 10, 12};
  FLines.resize(counts[FStyle]);
  PlaceLines();
  // The four outer lines take clicks in every style, the inside ones only where the sample is
  // split that way. Diagonals are reached through SideClicked alone.
  for (size_t i = 0; i < FLines.size(); ++i) FLines[i].CanClick = i < 4;
  FLines[4].CanClick = FStyle == scbpsColumn || FStyle == scbpsArea;
  FLines[5].CanClick = FStyle == scbpsRow || FStyle == scbpsArea;
  // Buttons a style has no use for are disabled; none is enabled again (the host decides that).
  auto disable = [](TButton* AButton) {
    if (AButton) AButton->SetEnabled(false);
  };
  if (FStyle == scbpsCell) {
    disable(FButtons[4]);
    disable(FButtons[5]);
    disable(FBtnPreset[2]);
  } else if (FStyle == scbpsColumn) {
    disable(FButtons[5]);
  } else if (FStyle == scbpsRow) {
    disable(FButtons[4]);
  }
  for (size_t i = 0; i < 6; ++i) {
    FLines[i].Color = RGBColorToXc12(0);
    FLines[i].Style = cbsNone;
  }
}

// Neither repaints nor notifies; the click handlers call Changed once after all their lines are
// done.
void TQuarnCellBorderPicker::SetLine(int32_t AIndex) {
  if (AIndex < 0 || size_t(AIndex) >= FLines.size()) OutOfRange();
  TQuarnCellBorderLine& line = FLines[size_t(AIndex)];
  line.Style = FBorderStyle;
  line.Color = FBorderColor;
  line.Changed = true;
  FChanged = true;
}

void TQuarnCellBorderPicker::UpdateLine(int32_t AIndex) {
  if (AIndex < 0 || size_t(AIndex) >= FLines.size()) OutOfRange();
  TQuarnCellBorderLine& line = FLines[size_t(AIndex)];
  // Both style and colour must match for a removal. With medium red current, a medium black line
  // first turns red and the next click removes it. Removal leaves the colour in place, and a third
  // click sets the line again because its style no longer matches.
  if (line.Style == FBorderStyle && SameXc12Color(line.Color, FBorderColor)) {
    line.Style = cbsNone;
    line.Changed = true;
    FChanged = true;
  } else {
    SetLine(AIndex);
  }
}

void TQuarnCellBorderPicker::Changed() {
  Invalidate();
  // The local copy keeps the function alive while it runs, even if the handler replaces the event
  // or frees the picker. For the same reason the call comes last here and in the methods that call
  // Changed.
  if (os::toolkit::TNotifyEvent handler = FSelectEvent) handler(this);
}

void TQuarnCellBorderPicker::SideClicked(int32_t ATag) {
  if (ATag < 0 || ATag >= kSideButtons) return;
  auto update = [&](int32_t i) {
    // An index beyond the current lines is skipped here, where UpdateLine would throw.
    if (size_t(i) < FLines.size()) UpdateLine(i);
  };
  if (ATag <= 5 || FStyle == scbpsCell) {
    update(ATag);
  } else if (FStyle == scbpsColumn || FStyle == scbpsRow) {
    update(ATag);
    update(ATag + 2);
  } else {
    const int32_t first = ATag == 6 ? 6 : 9;
    for (int32_t i = first; i < first + 3; ++i) update(i);
  }
  Changed();
}

void TQuarnCellBorderPicker::PresetClicked(int32_t ATag) {
  switch (ATag) {
    case 0:
      for (TQuarnCellBorderLine& line : FLines) {
        line.Style = cbsNone;
        line.Changed = true;
      }
      FChanged = true;
      break;
    case 1:
      // Presets set lines outright instead of toggling, so a second press leaves the outline
      // standing. Inside lines and diagonals are not touched.
      for (int32_t i = 0; i < 4; ++i) SetLine(i);
      break;
    case 2:
      // A single cell has no inside lines, so nothing is set, yet the repaint and the handler
      // still follow.
      if (FStyle == scbpsColumn || FStyle == scbpsArea) SetLine(4);
      if (FStyle == scbpsRow || FStyle == scbpsArea) SetLine(5);
      break;
    default:
      return;
  }
  Changed();
}

void TQuarnCellBorderPicker::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left) return;
  // The first match wins where click areas overlap near the corners: at the default size (5, 5)
  // lies in both the left and the top area, and the left line, index 0, is taken.
  for (size_t i = 0; i < FLines.size(); ++i)
    if (FLines[i].CanClick && FLines[i].Click.Contains(AX, AY)) {
      UpdateLine(int32_t(i));
      Changed();
      return;
    }
}

void TQuarnCellBorderPicker::PaintCanvas(Canvas& ACanvas) {
  const int32_t w = Width(), h = Height(), m = FMargin2, m1 = FMargin1, m2 = FMargin2;
  ACanvas.Pen() = SolidPen(0x000000);
  ACanvas.Brush() = TBrush(0xFFFFFF);
  ACanvas.Rectangle({0, 0, w, h});

  ACanvas.Font() = Font();
  // th is half the text height but tw the full width, which is halved later in the text lambda.
  const int32_t th = ACanvas.TextHeight(FSampleText) / 2, tw = ACanvas.TextWidth(FSampleText);
  const int32_t a = w - 2 * m, b = h - 2 * m;
  const int32_t cx = m + a / 2, cy = m + b / 2 - th;
  // The texts are centred at one and three quarters of the area inside the margins. At 150 by 100,
  // a is 130, so x1 is 10 + 32 = 42 and x3 is 10 + 96 = 106.
  const int32_t x1 = m + a / 4, x3 = m + 3 * (a / 4), y1 = m + b / 4 - th, y3 = m + 3 * (b / 4) - th;
  auto text = [&](int32_t AX, int32_t AY) { ACanvas.TextOut(AX - tw / 2, AY, FSampleText); };
  switch (FStyle) {
    case scbpsCell:
      text(cx, cy);
      break;
    case scbpsColumn:
      text(cx, y1);
      text(cx, y3);
      break;
    case scbpsRow:
      text(x1, cy);
      text(x3, cy);
      break;
    case scbpsArea:
      text(x1, y1);
      text(x3, y1);
      text(x1, y3);
      text(x3, y3);
      break;
  }

  auto stroke = [&](std::initializer_list<TPoint> APoints) {
    ACanvas.Polyline(std::span<const TPoint>(APoints.begin(), APoints.size()));
  };
  ACanvas.Pen() = SolidPen(0x000000);
  // Each corner mark has its elbow on a corner of the outer lines: at the default size this one
  // runs (4, 10), (9, 10), (9, 5), and the left and top lines both start at (9, 10).
  stroke({{m1 - 1, m2}, {m2 - 1, m2}, {m2 - 1, m1}});
  stroke({{w - m1, m2}, {w - m2, m2}, {w - m2, m1}});
  stroke({{m1 - 1, h - m2}, {m2 - 1, h - m2}, {m2 - 1, h - m1}});
  stroke({{w - m1, h - m2}, {w - m2, h - m2}, {w - m2, h - m1}});
  const int32_t mx = w / 2, my = h / 2;
  // Marks shaped like a T show where the inside vertical line meets the top and bottom edges.
  if (FStyle == scbpsRow || FStyle == scbpsArea) {
    stroke({{mx, m1}, {mx, m2}});
    stroke({{mx - m1, m2}, {mx + m1, m2}});
    stroke({{mx, h - m1}, {mx, h - m2}});
    stroke({{mx - m1, h - m2}, {mx + m1, h - m2}});
  }
  if (FStyle == scbpsColumn || FStyle == scbpsArea) {
    stroke({{m1, my}, {m2, my}});
    stroke({{m2 - 1, my - m1}, {m2 - 1, my + m1}});
    stroke({{w - m1, my}, {w - m2, my}});
    stroke({{w - m2, my - m1}, {w - m2, my + m1}});
  }
  // Border lines go on last, so they cover the text and the marks; among themselves the higher
  // index lies on top.
  for (const TQuarnCellBorderLine& line : FLines)
    if (line.Style != cbsNone)
      DrawCellBorderLine(ACanvas, line.Style, line.Color.ARGB, line.Pt1.X, line.Pt1.Y, line.Pt2.X,
                         line.Pt2.Y);
}

// --- border style picker -----------------------------------------------------------------------------

TQuarnCellBorderStylePicker::TQuarnCellBorderStylePicker(TComponent* AOwner) : TControl(AOwner) {
  // The height fits seven rows: 2 * 5 + 7 * 16 = 122.
  SetBounds(0, 0, 110, 2 * FMargin + 7 * FLineCellHeight);
  SetTabStop(true);
  SetWantArrows(true);
  // Each style appears once across both tables, which lets SetLineStyle stop at its first match.
  // Indexes run down the left column, then down the right, and the arrow keys follow that order.
  static constexpr TXc12CellBorderStyle left[] = {cbsNone,    cbsHair,   cbsDotted, cbsDashDotDot,
                                                  cbsDashDot, cbsDashed, cbsThin};
  static constexpr TXc12CellBorderStyle right[] = {
      cbsMediumDashDotDot, cbsSlantedDashDot, cbsMediumDashDot, cbsMediumDashed,
      cbsMedium,           cbsThick,          cbsDouble};
  // Laid out once, for the size at creation.
  const int32_t m = FMargin, w = Width(), half = w / 2 - 2 * m;
  for (int32_t k = 0; k < 7; ++k) {
    const int32_t top = m + k * FLineCellHeight, bottom = m + (k + 1) * FLineCellHeight;
    FStyles[size_t(k)] = {left[k], {m, top, m + half, bottom}};
    FStyles[size_t(k + 7)] = {right[k], {w - m - half, top, w - m, bottom}};
  }
}

// A value found in no entry changes nothing. The handler runs from a local copy and no member is
// used afterwards, since it may free the picker.
void TQuarnCellBorderStylePicker::SetLineStyle(TXc12CellBorderStyle AValue) {
  for (int32_t i = 0; i < kCount; ++i) {
    if (FStyles[size_t(i)].Style != AValue) continue;
    if (i == FSelected) return;
    FSelected = i;
    Invalidate();
    if (os::toolkit::TNotifyEvent handler = FSelectEvent) handler(this);
    return;
  }
}

void TQuarnCellBorderStylePicker::SetLineColor(const TXc12Color& AValue) {
  FLineColor = AValue;
  Invalidate();
}

void TQuarnCellBorderStylePicker::PaintCanvas(Canvas& ACanvas) {
  ACanvas.Pen() = SolidPen(0x000000);
  ACanvas.Brush() = TBrush(0xFFFFFF);
  ACanvas.Rectangle({0, 0, Width(), Height()});
  ACanvas.Font() = Font();
  const uint32_t colour = Xc12ColorToRGB(FLineColor, 0);
  for (int32_t i = 0; i < kCount; ++i) {
    const TSorbekCellBorderStyle& e = FStyles[size_t(i)];
    const int32_t y = e.Click.Y1 + (e.Click.Y2 - e.Click.Y1) / 2;
    if (e.Style == cbsNone) {
      // With a clear brush the text is drawn without filling its background.
      ACanvas.Brush().Style = bsClear;
      ACanvas.TextOut(e.Click.X1 + 4, y - ACanvas.TextHeight(u"None") / 2, u"None");
    } else {
      DrawCellBorderLine(ACanvas, e.Style, colour, e.Click.X1, y, e.Click.X2, y);
    }
    if (i == FSelected) ACanvas.DrawFocusRect({e.Click.X1 - 2, e.Click.Y1, e.Click.X2 + 2, e.Click.Y2});
  }
}

void TQuarnCellBorderStylePicker::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left) return;
  // Taken before any handler can run; once it has expired, no member may be touched.
  const std::weak_ptr<void> alive = AliveToken();
  SetFocus();
  // Neighbouring rows share an edge that belongs to both, so y 21 picks the upper row, which comes
  // first.
  for (const TSorbekCellBorderStyle& e : FStyles)
    if (e.Click.Contains(AX, AY)) {
      SetLineStyle(e.Style);  // OnSelect may free the picker
      if (!alive.expired()) Invalidate();
      return;
    }
}

// Steps wrap around at both ends. Adding kCount - 1 moves back by one without a negative
// remainder: from 0 it gives 13, and from 13 a forward step gives 0.
void TQuarnCellBorderStylePicker::KeyDown(int32_t AKey, TShiftState) {
  if (AKey == vkRight || AKey == vkDown)
    FSelected = (FSelected + 1) % kCount;
  else if (AKey == vkLeft || AKey == vkUp)
    FSelected = (FSelected + kCount - 1) % kCount;
  else
    return;
  Invalidate();
}

}  // namespace quarn::ui
