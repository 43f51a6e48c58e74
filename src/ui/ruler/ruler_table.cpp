// The table editor: column and row geometry in program units, its pixel placement, hit rectangles,
// drag limits and the indents inside the current cell.
#include <algorithm>
#include <cmath>

#include "ui/ruler/ruler.h"

namespace quarn::ui {

// Holds a table's geometry in program units and answers in pixels where its cells lie, which grip
// is under a point and how far a drag may go. Setters change the unit values and ask for a
// repaint; the pixel fields are derived from them by placement, and cell rectangles, hit tests and
// drag limits read those fields, so their answers are as current as the last placement. A negative
// width or height marks a cell or row that takes no room. Indents exist both here and in the
// ruler, and the methods that change them keep the two in step.
void TRulerTableEditor::Store(TExtended& AField, TExtended AValue) {
  if (!std::isfinite(AValue) || AField == AValue) return;
  AField = AValue;
  if (FActive) FRuler->Repaint();
}

// Does nothing while the ruler is loading. Otherwise the event comes before the repaint, so
// whatever its handler changes is already in place when painting is requested.
void TRulerTableEditor::Changed(bool ARows) {
  if (FRuler->Loading()) return;
  if (ARows) {
    if (FRuler->OnTableRowChanged) FRuler->OnTableRowChanged(FRuler);
  } else if (FRuler->OnTableColumnChanged) {
    FRuler->OnTableColumnChanged(FRuler);
  }
  FRuler->Repaint();
}

void TRulerTableEditor::SetActive(bool AValue) {
  // tevNever blocks switching on but not off, so an active editor can still be closed.
  if (AValue == FActive || (AValue && FVisible == tevNever)) return;
  if (!FRuler->DesignMode()) {
    // The page-level indents come back when the caret leaves the table.
    if (AValue) {
      // While the table is active the ruler's indents describe the current cell. This copy keeps
      // the page's own, which GetOffset also needs to place a table relative to a page indent.
      FRulerIndents = FRuler->FIndents;
    } else {
      FRuler->FIndents = FRulerIndents;
    }
  }
  FActive = AValue;
  FRuler->Repaint();
}

void TRulerTableEditor::SetVisible(TTableEditorVisible AValue) {
  // Goes through SetActive so that the page's indents are restored as well.
  if (AValue == tevNever) SetActive(false);
  FVisible = AValue;
}

void TRulerTableEditor::SetCells(const std::vector<TExtended>& AWidths) {
  FCells.clear();
  // A width that is not finite becomes -1, a cell without room, so the indexes of the others still
  // match the caller's list. The pixel 0 lasts until placement, and GetColumnIndexAt ignores it.
  for (TExtended w : AWidths) FCells.push_back({std::isfinite(w) ? w : -1, 0});
  Changed(false);
}

void TRulerTableEditor::SetRows(const std::vector<TExtended>& AHeights) {
  FRows.clear();
  // Follows the rule for cells: a bad height keeps its place in the list as a row without room.
  for (TExtended h : AHeights) FRows.push_back({std::isfinite(h) ? h : -1, 0});
  Changed(true);
}

void TRulerTableEditor::SetCellWidth(int32_t AIndex, TExtended AValue) {
  // An unchanged width returns early too, so no event is raised for it.
  if (AIndex < 0 || AIndex >= CellCount() || !std::isfinite(AValue) ||
      FCells[size_t(AIndex)].CellWidth == AValue)
    return;
  FCells[size_t(AIndex)].CellWidth = AValue;
  Changed(false);
}

void TRulerTableEditor::SetRowHeight(int32_t AIndex, TExtended AValue) {
  if (AIndex < 0 || AIndex >= RowCount() || !std::isfinite(AValue) ||
      FRows[size_t(AIndex)].RowHeight == AValue)
    return;
  FRows[size_t(AIndex)].RowHeight = AValue;
  Changed(true);
}

// The index is not checked here; GetCellRect answers an invalid one with an empty rectangle.
void TRulerTableEditor::SetCellIndex(int32_t A) {
  if (A == CellIndex) return;
  CellIndex = A;
  if (FActive) FRuler->Repaint();
}

// Distance from the table's left edge to the boundary after cell AIndex, in the middle of the gap.
// With border spacing 2, cell borders of 1, widths 30 and 40 and spacing 4, the boundaries are at
// 36 and 82. An index past the end counts all cells.
TExtended TRulerTableEditor::CellPosition(int32_t AIndex) const {
  TExtended sum = BorderHSpacing;
  for (int32_t j = 0; j <= AIndex && j < CellCount(); ++j)
    if (FCells[size_t(j)].CellWidth >= 0)
      sum += 2 * CellBorderWidth + FCells[size_t(j)].CellWidth + CellHSpacing;
  return sum - CellHSpacing / 2;
}

// The vertical counterpart of CellPosition; PlaceTable repeats this sum, so a change here belongs
// there too.
TExtended TRulerTableEditor::RowPosition(int32_t AIndex) const {
  TExtended sum = BorderVSpacing;
  for (int32_t j = 0; j <= AIndex && j < RowCount(); ++j)
    if (FRows[size_t(j)].RowHeight >= 0)
      sum += 2 * CellBorderWidth + FRows[size_t(j)].RowHeight + CellVSpacing;
  return sum - CellVSpacing / 2;
}

// Moves the boundary after a cell by widening that cell and taking the same amount from the next
// one, so the boundaries further right stay put. Moving 36 to 41 turns widths 30 and 40 into 35
// and 35.
void TRulerTableEditor::SetCellPosition(int32_t AIndex, TExtended AValue) {
  if (AIndex < 0 || AIndex >= CellCount() || !std::isfinite(AValue)) return;
  const TExtended delta = AValue - CellPosition(AIndex);
  FCells[size_t(AIndex)].CellWidth += delta;
  const int32_t next = GetNextValidCell(AIndex);
  // The last cell has no next one and changes alone.
  if (next >= 0 && next < CellCount() && next != AIndex) FCells[size_t(next)].CellWidth -= delta;
  FDraggedDelta = delta;
  // Cells without room share the boundary of the cell before them, so the dragged column is the
  // last of such a group.
  int32_t i = AIndex;
  while (i + 1 < CellCount() && FCells[size_t(i + 1)].CellWidth < 0) ++i;
  FDraggedColumn = i;
  Changed(false);
}

// Changes this row alone, unlike SetCellPosition: the rows below move by delta and keep their
// heights.
void TRulerTableEditor::SetRowPosition(int32_t AIndex, TExtended AValue) {
  if (AIndex < 0 || AIndex >= RowCount() || !std::isfinite(AValue)) return;
  const TExtended delta = AValue - RowPosition(AIndex);
  FRows[size_t(AIndex)].RowHeight += delta;
  FDraggedDelta = delta;
  FDraggedRow = AIndex;
  Changed(true);
}

void TRulerTableEditor::SetTableLeft(TExtended AValue) {
  if (!std::isfinite(AValue)) return;
  // Read before the left border changes, because the width depends on both borders; the table then
  // moves without being resized.
  const TExtended width = TableWidth();
  FBorders[btLeft].Position = AValue;
  FBorders[btRight].Position = AValue + width;
  if (FActive) FRuler->Repaint();
}
void TRulerTableEditor::SetTableTop(TExtended AValue) {
  if (!std::isfinite(AValue)) return;
  // Read first for the same reason as the width in SetTableLeft.
  const TExtended height = TableHeight();
  FBorders[btTop].Position = AValue;
  FBorders[btBottom].Position = AValue + height;
  if (FActive) FRuler->Repaint();
}
void TRulerTableEditor::SetTableWidth(TExtended AValue) {
  if (!std::isfinite(AValue)) return;
  // The left border is the fixed one, so a new width moves only the right side.
  FBorders[btRight].Position = FBorders[btLeft].Position + AValue;
  if (FActive) FRuler->Repaint();
}
void TRulerTableEditor::SetTableHeight(TExtended AValue) {
  if (!std::isfinite(AValue)) return;
  FBorders[btBottom].Position = FBorders[btTop].Position + AValue;
  if (FActive) FRuler->Repaint();
}

void TRulerTableEditor::SetFirstIndent(TExtended AValue) {
  // Both copies are needed: KeepColumnsSeparated asks the ruler, CalculateCurrentIndentPosition
  // reads the field here.
  FRuler->SetFirstIndent(AValue);
  Store(FFirstIndent, AValue);
}
void TRulerTableEditor::SetLeftIndent(TExtended AValue) {
  FRuler->SetLeftIndent(AValue);
  Store(FLeftIndent, AValue);
}
void TRulerTableEditor::SetRightIndent(TExtended AValue) {
  FRuler->SetRightIndent(AValue);
  Store(FRightIndent, AValue);
}

// Converts the stored lengths when the program unit changes. It raises no event and does not
// repaint; that is left to the caller.
void TRulerTableEditor::ScaleLengths(TExtended ARatio) {
  for (TExtended* v :
       {&BorderHSpacing, &BorderVSpacing, &BorderWidth, &CellBorderWidth, &CellHSpacing, &CellVSpacing,
        &CellHPadding, &CellVPadding, &FFirstIndent, &FLeftIndent, &FRightIndent})
    *v *= ARatio;
  // All four borders: a vertical ruler's table would otherwise keep its top in the old unit.
  for (auto& b : FBorders) b.Position *= ARatio;
  // Negative widths are markers, not lengths, and stay as they are.
  for (auto& c : FCells)
    if (c.CellWidth >= 0) c.CellWidth *= ARatio;
  for (auto& r : FRows)
    if (r.RowHeight >= 0) r.RowHeight *= ARatio;
}

// --- searches ---------------------------------------------------------------------------------------

int32_t TRulerTableEditor::LastValidCellIndex() const {
  // The loop stops above 0, so index 0 is returned without looking at its width; -1 means that
  // there are no cells at all.
  for (int32_t i = CellCount() - 1; i > 0; --i)
    if (FCells[size_t(i)].CellWidth >= 0) return i;
  return CellCount() > 0 ? 0 : -1;
}
int32_t TRulerTableEditor::LastValidRowIndex() const {
  for (int32_t i = RowCount() - 1; i > 0; --i)
    if (FRows[size_t(i)].RowHeight >= 0) return i;
  return RowCount() > 0 ? 0 : -1;
}
// Returns -1 when no cell follows. The last cell is the fallback and its width is not checked, so
// a result is not proof of a cell with room.
int32_t TRulerTableEditor::GetNextValidCell(int32_t AIndex) const {
  if (AIndex + 1 >= CellCount()) return -1;
  for (int32_t i = std::max(AIndex + 1, 0); i < CellCount() - 1; ++i)
    if (FCells[size_t(i)].CellWidth >= 0) return i;
  return CellCount() - 1;
}
// Mirrors GetNextValidCell: -1 for the first cell or below, and cell 0 as the unchecked fallback.
// An index past the end is cut to the count first.
int32_t TRulerTableEditor::GetPrevValidCell(int32_t AIndex) const {
  if (AIndex <= 0) return -1;
  for (int32_t i = std::min(AIndex, CellCount()) - 1; i > 0; --i)
    if (FCells[size_t(i)].CellWidth >= 0) return i;
  return 0;
}
// Same contract as GetNextValidCell, including the unchecked last row.
int32_t TRulerTableEditor::GetNextValidRow(int32_t AIndex) const {
  if (AIndex + 1 >= RowCount()) return -1;
  for (int32_t i = std::max(AIndex + 1, 0); i < RowCount() - 1; ++i)
    if (FRows[size_t(i)].RowHeight >= 0) return i;
  return RowCount() - 1;
}
int32_t TRulerTableEditor::GetPrevValidRow(int32_t AIndex) const {
  if (AIndex <= 0) return -1;
  for (int32_t i = std::min(AIndex, RowCount()) - 1; i > 0; --i)
    if (FRows[size_t(i)].RowHeight >= 0) return i;
  return 0;
}

// --- pixels -----------------------------------------------------------------------------------------

int32_t TRulerTableEditor::GetTotalCellSpacing(bool ABorder, bool AFirst) const {
  // Pixels from a boundary to the text area beside it: the outer spacing plus cell border and
  // padding. Half spacings are rounded differently on the two sides, so 5 pixels split into 3
  // after the boundary and 2 before it, where plain rounding of 2.5 would give equal halves.
  int64_t outer;
  if (ABorder)
    outer = RoundEven(FRuler->ZUnitsToPixs(BorderHSpacing));
  else if (AFirst)
    outer = int64_t(std::truncl(FRuler->ZUnitsToPixs(CellHSpacing / 2) + 0.5L));
  else
    outer = int64_t(std::truncl(FRuler->ZUnitsToPixs(CellHSpacing / 2) - 0.5L));
  return ClampPixel(outer + RoundEven(FRuler->ZUnitsToPixs(CellBorderWidth + CellHPadding)));
}

int32_t TRulerTableEditor::GetTotalRowSpacing(bool ABorder, bool AFirst) const {
  // Works like GetTotalCellSpacing, with the vertical spacing and padding.
  int64_t outer;
  if (ABorder)
    outer = RoundEven(FRuler->ZUnitsToPixs(BorderVSpacing));
  else if (AFirst)
    outer = int64_t(std::truncl(FRuler->ZUnitsToPixs(CellVSpacing / 2) + 0.5L));
  else
    outer = int64_t(std::truncl(FRuler->ZUnitsToPixs(CellVSpacing / 2) - 0.5L));
  return ClampPixel(outer + RoundEven(FRuler->ZUnitsToPixs(CellBorderWidth + CellVPadding)));
}

// The pixel from which table positions are counted, which PlaceTable adds to both borders.
int32_t TRulerTableEditor::GetOffset() const {
  const TCustomRuler& r = *FRuler;
  int64_t base;
  if (r.RulerType() == rtVertical) {
    base = TablePosition == tpFromMargin ? r.Margin(mtTop).Grip : r.Inset();
  } else {
    switch (TablePosition) {
      case tpAbsolute:
        base = r.Inset();
        break;
      case tpFromFirstIndent:
        // Adds 4 to get from the marker's left edge to its tip. The saved page indents are used,
        // since the ruler's current ones belong to the cell.
        base = int64_t(FRulerIndents[itFirst].Left) + 4;
        break;
      case tpFromLeftIndent:
        base = int64_t(FRulerIndents[itLeft].Left) + 4;
        break;
      default:
        base = r.Margin(mtLeft).Grip;
        break;
    }
  }
  return ClampPixel(base + TableOffset);
}

// The text area of a cell, without spacing, border and padding. The 4 leads from a grip's edge to
// its centre: FLeft 116 means a boundary at 120, and with a spacing of 6 the text ends at 114.
TRect TRulerTableEditor::GetCellRect(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= CellCount()) return {};
  const int32_t bottom = FRuler->Height() - 6;
  int64_t right;
  // The last valid cell is bounded by the table's border, whose pixel and spacing are used in
  // place of a column's.
  if (AIndex == LastValidCellIndex())
    right = int64_t(FBorders[btRight].Left) + 4 - GetTotalCellSpacing(true, false);
  else
    right = int64_t(FCells[size_t(AIndex)].FLeft) + 4 - GetTotalCellSpacing(false, false);
  int64_t left;
  const int32_t prev = GetPrevValidCell(AIndex);
  // Cells without room are skipped, so the left edge comes from the nearest earlier boundary.
  if (AIndex > 0 && prev >= 0)
    left = int64_t(FCells[size_t(prev)].FLeft) + 4 + GetTotalCellSpacing(false, true);
  else
    left = int64_t(FBorders[btLeft].Left) + 4 + GetTotalCellSpacing(true, true);
  return {ClampPixel(left), 0, ClampPixel(right), bottom};
}

// The grip rectangle, 9 pixels along the ruler.
TRect TRulerTableEditor::GetBorderRect(TBorderType ABorder) const {
  if (ABorder == btTop || ABorder == btBottom) {
    const int32_t t = FBorders[ABorder].Top;
    return {0, t, FRuler->Width() - 1, t + 9};
  }
  const int32_t l = FBorders[ABorder].Left;
  return {l, 0, l + 9, FRuler->Height() - 6};
}

// Finds the column grip under a point. The search runs backwards because later grips are painted
// over earlier ones, so where two overlap the visible one is found. The last valid column is left
// out, as its edge is the table's border.
int32_t TRulerTableEditor::GetColumnIndexAt(int32_t AX, int32_t AY) const {
  if (!FActive || AY <= 0 || AY >= FRuler->Height() - 7) return -1;
  const int32_t last = LastValidCellIndex();
  for (int32_t i = last - 1; i >= 0; --i) {
    const TRulerCell& c = FCells[size_t(i)];
    // The addition is done in 64 bits, since FLeft can be a clamped extreme value.
    if (c.CellWidth >= 0 && c.FLeft > 0 && c.FLeft <= AX && int64_t(AX) < int64_t(c.FLeft) + 9) return i;
  }
  return -1;
}

int32_t TRulerTableEditor::GetRowIndexAt(int32_t AX, int32_t AY) const {
  if (!FActive || AX <= 0 || AX >= FRuler->Width() - 1) return -1;
  const int32_t last = LastValidRowIndex();
  // Backwards as for columns, and again without the last valid row.
  for (int32_t i = last - 1; i >= 0; --i) {
    const TRulerRow& r = FRows[size_t(i)];
    if (r.RowHeight >= 0 && r.FTop > 0 && r.FTop <= AY && int64_t(AY) < int64_t(r.FTop) + 9) return i;
  }
  return -1;
}

// On a right-to-left ruler mirrors a pixel within the current cell: in a cell from 50 to 150, 60
// becomes 140.
int32_t TRulerTableEditor::RTLAdjust(int32_t AX, int32_t AOffset) const {
  if (!FRuler->UseRTL()) return ClampPixel(int64_t(AX) - AOffset);
  const TRect cell = GetCellRect(CellIndex);
  return ClampPixel(int64_t(cell.Left) + cell.Right - AX - AOffset);
}

// Limits the pixel at which a dragged boundary may lie. AIndex below 0 is the left border and
// AIndex from the last valid cell on is the right one. First the neighbouring boundaries narrow x,
// then the indent markers of the current cell do; if the limits contradict each other, the one
// applied later wins.
int32_t TRulerTableEditor::KeepColumnsSeparated(int32_t AIndex, int32_t AX) const {
  const int32_t sep = FRuler->ItemSeparation();
  const int32_t last = LastValidCellIndex();
  int64_t x = AX;
  auto boundary = [&](int32_t i) -> int64_t {
    return i == last ? FBorders[btRight].Left : FCells[size_t(i)].FLeft;
  };
  auto upper = [&](int32_t i) {  // limit from the next valid boundary after boundary i
    // From the left border the next boundary is that of the first cell with room, which may be
    // cell 0 itself.
    const int32_t next = i < 0 ? (CellCount() > 0 ? (FCells[0].CellWidth >= 0 ? 0 : GetNextValidCell(0)) : -1)
                               : GetNextValidCell(i);
    if (next < 0) return;
    const bool toBorder = next == last;
    x = std::min<int64_t>(
        x, boundary(next) - GetTotalCellSpacing(i < 0, true) - sep - GetTotalCellSpacing(toBorder, false));
  };
  auto lower = [&](int32_t i) {  // limit from the valid boundary before boundary i
    // The first cell has no boundary before it, so the left border limits it, with the border's
    // spacing.
    const int32_t prev = GetPrevValidCell(i);
    if (i > 0 && prev >= 0)
      x = std::max<int64_t>(x, int64_t(FCells[size_t(prev)].FLeft) + GetTotalCellSpacing(false, true) + sep +
                                   GetTotalCellSpacing(i == last, false));
    else
      x = std::max<int64_t>(x, int64_t(FBorders[btLeft].Left) + GetTotalCellSpacing(true, true) + sep +
                                   GetTotalCellSpacing(i == last, false));
  };
  if (AIndex < 0) {
    upper(-1);
  } else if (AIndex >= last) {
    lower(last);
  } else {
    lower(AIndex);
    upper(AIndex);
  }
  // The indent markers of the current cell keep their room inside it.
  const TCustomRuler& r = *FRuler;
  const auto& ind = r.Indents();
  const int32_t nextCol = AIndex < 0 ? 0 : GetNextValidCell(AIndex);
  // Here the current cell lies right of the dragged boundary, and its leading indents move along
  // with it.
  if (nextCol == CellIndex && AIndex < last) {
    const bool rtl = r.UseRTL();
    // Distance from the grip's edge to the indent that moves with it. With spacing 6 and a first
    // indent of 20 it is 30; a right marker at 200 and a separation of 8 then limit x to 166.
    int64_t p = 4 + GetTotalCellSpacing(CellIndex == 0, true) +
                RoundEven(r.ZUnitsToPixs(rtl ? r.RightIndent() : r.FirstIndent()));
    if (!rtl) {
      // When the left indent lies further in than the first one, it is the one that would meet the
      // right marker.
      if (ind[itFirst].Left < ind[itLeft].Left) p += ind[itLeft].Left - ind[itFirst].Left;
      x = std::min<int64_t>(x, int64_t(ind[itRight].Left) + 4 - p - sep);
    } else {
      x = std::min<int64_t>(x, int64_t(ind[itFirst].Left) + 4 - p - sep);
      x = std::min<int64_t>(x, int64_t(ind[itLeft].Left) + 4 - p - sep);
    }
  }
  // The mirrored case: the dragged boundary closes the current cell, so the trailing indent moves
  // and the others set a lower limit. The minimum lets the right border count as the last cell's
  // boundary.
  if (AIndex >= 0 && std::min(AIndex, last) == CellIndex) {
    const bool rtl = r.UseRTL();
    int64_t p = GetTotalCellSpacing(CellIndex == last, false) - 4 +
                RoundEven(r.ZUnitsToPixs(rtl ? r.FirstIndent() : r.RightIndent()));
    if (!rtl) {
      x = std::max<int64_t>(x, int64_t(ind[itFirst].Left) + 4 + p + sep);
      x = std::max<int64_t>(x, int64_t(ind[itLeft].Left) + 4 + p + sep);
    } else {
      if (ind[itLeft].Left < ind[itFirst].Left) p += ind[itFirst].Left - ind[itLeft].Left;
      x = std::max<int64_t>(x, int64_t(ind[itRight].Left) + 4 + p + sep);
    }
  }
  return ClampPixel(x);
}

// There is only a lower limit, as the rows below move along with the dragged boundary. The top
// border is passed through unchanged.
int32_t TRulerTableEditor::KeepRowsSeparated(int32_t AIndex, int32_t AY) const {
  if (AIndex < 0) return AY;
  const int32_t sep = FRuler->ItemSeparation();
  const int32_t prev = GetPrevValidRow(AIndex);
  int64_t y = AY;
  if (AIndex > 0 && prev >= 0)
    y = std::max<int64_t>(y, int64_t(FRows[size_t(prev)].FTop) + GetTotalRowSpacing(false, true) + sep +
                                 GetTotalRowSpacing(false, false));
  else
    y = std::max<int64_t>(y, int64_t(FBorders[btTop].Top) + GetTotalRowSpacing(true, true) + sep +
                                 GetTotalRowSpacing(false, false));
  return ClampPixel(y);
}

int32_t TRulerTableEditor::KeepWithinCurrentCell(TIndentType AIndent, int32_t AX) const {
  const TRect cell = GetCellRect(CellIndex);
  // Each indent is held only at its own side: left and first at the cell's left edge, right at its
  // right edge, exchanged for right-to-left. The 4 is taken off because AX is the marker's edge,
  // not its tip.
  if (FRuler->UseRTL() == (AIndent == itRight)) return std::max(AX, ClampPixel(int64_t(cell.Left) - 4));
  return std::min(AX, ClampPixel(int64_t(cell.Right) - 4));
}

// Turns the stored indents into pixels. The left indent counts from the first one, hence their
// sum: with the cell at 100, first 20 and left -10, the left indent is at 110.
int32_t TRulerTableEditor::CalculateCurrentIndentPosition(TIndentType AIndent) const {
  const TRect cell = GetCellRect(CellIndex);
  switch (AIndent) {
    case itRight:
      return ClampPixel(int64_t(cell.Right) - RoundEven(FRuler->ZUnitsToPixs(FRightIndent)));
    case itFirst:
      return ClampPixel(int64_t(cell.Left) + RoundEven(FRuler->ZUnitsToPixs(FFirstIndent)));
    default:
      return ClampPixel(int64_t(cell.Left) + RoundEven(FRuler->ZUnitsToPixs(FFirstIndent + FLeftIndent)));
  }
}

// Reverses that calculation for a dragged marker: the pixel becomes a distance from the cell's
// edge in units, and the ruler's indents are changed to match.
void TRulerTableEditor::UpdateIndentPosition(TIndentType AIndent, int32_t APixel) {
  const TRect cell = GetCellRect(CellIndex);
  const int32_t c = AIndent == itRight ? cell.Right : cell.Left;
  const TExtended u = FRuler->ZPixsToUnits(TExtended(int64_t(APixel) - c));
  TCustomRuler& r = *FRuler;
  switch (AIndent) {
    case itFirst:
      // Moving the first indent must leave the left marker in place, so their sum is kept: first
      // 20 and left 10 with u 5 give left 25. This has to come before SetFirstIndent, as it needs
      // the old first indent.
      r.FIndents[itLeft].Position = r.LeftIndent() + r.FirstIndent() - u;
      r.SetFirstIndent(u);
      break;
    case itLeft:
      r.SetLeftIndent(u - r.FirstIndent());
      break;
    case itBoth:
      // Only the first indent changes; the left one is relative to it, so both markers move
      // together.
      r.SetFirstIndent(u - r.LeftIndent());
      break;
    case itRight:
      // The right indent grows inwards from the right edge, so the difference is taken the other
      // way round.
      r.SetRightIndent(FRuler->ZPixsToUnits(TExtended(int64_t(c) - APixel)));
      break;
  }
  // Read back from the ruler instead of being set from u, so the copies hold what the ruler really
  // has.
  FFirstIndent = r.FirstIndent();
  FLeftIndent = r.LeftIndent();
  FRightIndent = r.RightIndent();
}

// Sets the pixel alone, without clamping it or touching the unit Position. Outside a border drag
// PlaceTable overwrites it from Position.
void TRulerTableEditor::SetBorderPixel(TBorderType A, int32_t APixel) {
  if (A == btTop || A == btBottom)
    FBorders[A].Top = APixel;
  else
    FBorders[A].Left = APixel;
}

}  // namespace quarn::ui
