// Hit testing, hover, and the press, move and release of a drag on the ruler.
#include <algorithm>

#include "os/toolkit/headless_host.h"
#include "ui/ruler/ruler.h"

namespace quarn::ui {

namespace {
constexpr THitItems kIndentHits =
    HitBit(hiOnBothIndent) | HitBit(hiOnFirstIndent) | HitBit(hiOnLeftIndent) | HitBit(hiOnRightIndent);
constexpr THitItems kMarginHits =
    HitBit(hiOnTopMargin) | HitBit(hiOnBottomMargin) | HitBit(hiOnLeftMargin) | HitBit(hiOnRightMargin);
constexpr THitItems kGripHits = HitBit(hiOnTopMarginGrip) | HitBit(hiOnBottomMarginGrip) |
                                HitBit(hiOnLeftMarginGrip) | HitBit(hiOnRightMarginGrip);
constexpr THitItems kBorderHits =
    HitBit(hiOnTopBorder) | HitBit(hiOnBottomBorder) | HitBit(hiOnLeftBorder) | HitBit(hiOnRightBorder);
constexpr THitItems kLevelHits = HitBit(hiOnLevelDec) | HitBit(hiOnLevelInc);

int32_t Clamp64(int64_t AValue, int64_t ALow, int64_t AHigh) {
  return ClampPixel(std::clamp(AValue, std::min(ALow, AHigh), std::max(ALow, AHigh)));
}
}  // namespace

int32_t TCustomRuler::HitItemsToIndex(THitItems AItems) {
  static constexpr std::pair<THitItem, int32_t> kOrder[] = {
      {hiOnBothIndent, 0},    {hiOnFirstIndent, 1},      {hiOnLeftIndent, 2},     {hiOnRightIndent, 3},
      {hiOnTopBorder, 0},     {hiOnBottomBorder, 1},     {hiOnLeftBorder, 2},     {hiOnRightBorder, 3},
      {hiOnTopMargin, 0},     {hiOnBottomMargin, 1},     {hiOnLeftMargin, 2},     {hiOnRightMargin, 3},
      {hiOnTopMarginGrip, 0}, {hiOnBottomMarginGrip, 1}, {hiOnLeftMarginGrip, 2}, {hiOnRightMarginGrip, 3}};
  for (const auto& [item, index] : kOrder)
    if (AItems & HitBit(item)) return index;
  return -1;
}

int32_t TCustomRuler::GetTabIndexAt(int32_t AX, int32_t AY) const {
  for (int32_t i = FTabs.Count() - 1; i >= 0; --i)
    if (GetTabRect(i).Contains(AX, AY)) return i;
  return -1;
}

THitInfo TCustomRuler::GetHitTestInfoAt(int32_t AX, int32_t AY) {
  UpdatePlacements();
  return HitTest(AX, AY);
}

THitInfo TCustomRuler::HitTest(int32_t AX, int32_t AY) {
  THitInfo info;
  THitItems& hits = info.HitItems;
  if (FRulerType == rtVertical) {
    if (FTableEditor.Active() && FTableEditor.Options.Has(teoAdjustable)) {
      info.Index = FTableEditor.GetRowIndexAt(AX, AY);
      if (info.Index != -1) {
        hits |= HitBit(hiOnRow);
        return info;
      }
      // The top border is never grabbed: the table's top follows the document, not the ruler.
      if (FTableEditor.GetBorderRect(btBottom).Contains(AX, AY)) hits |= HitBit(hiOnBottomBorder);
      if (hits) return info;
    }
    if (FMarginSettings.Options.Has(moAdjustable)) {
      if (GetMarginGripRect(mtTop).Contains(AX, AY)) hits |= HitBit(hiOnTopMarginGrip);
      if (GetMarginGripRect(mtBottom).Contains(AX, AY)) hits |= HitBit(hiOnBottomMarginGrip);
      if (hits) return info;
    }
    if (GetMarginRect(mtTop).Contains(AX, AY)) hits |= HitBit(hiOnTopMargin);
    if (GetMarginRect(mtBottom).Contains(AX, AY)) hits |= HitBit(hiOnBottomMargin);
    return info;
  }
  static constexpr std::pair<TIndentType, THitItem> kIndents[] = {{itBoth, hiOnBothIndent},
                                                                  {itFirst, hiOnFirstIndent},
                                                                  {itLeft, hiOnLeftIndent},
                                                                  {itRight, hiOnRightIndent}};
  for (const auto& [type, item] : kIndents)
    if (GetIndentRect(type).Contains(AX, AY)) hits |= HitBit(item);
  if (FListEditor.Active && FListEditor.Options.Has(leoLevelAdjustable)) {
    const bool rtl = UseRTL();
    if (GetLevelRect(ltLevelDec).Contains(AX, AY)) hits |= HitBit(rtl ? hiOnLevelInc : hiOnLevelDec);
    if (GetLevelRect(ltLevelInc).Contains(AX, AY)) hits |= HitBit(rtl ? hiOnLevelDec : hiOnLevelInc);
  }
  if (hits) return info;
  info.Index = GetTabIndexAt(AX, AY);
  if (info.Index != -1) {
    hits |= HitBit(hiOnTab);
    return info;
  }
  if (FTableEditor.Active() && FTableEditor.Options.Has(teoAdjustable)) {
    info.Index = FTableEditor.GetColumnIndexAt(AX, AY);
    if (info.Index != -1) {
      hits |= HitBit(hiOnColumn);
      return info;
    }
    if (FTableEditor.GetBorderRect(btRight).Contains(AX, AY)) hits |= HitBit(hiOnRightBorder);
    if (hits) return info;
  }
  if (FMarginSettings.Options.Has(moAdjustable)) {
    if (GetMarginGripRect(mtLeft).Contains(AX, AY)) hits |= HitBit(hiOnLeftMarginGrip);
    if (GetMarginGripRect(mtRight).Contains(AX, AY)) hits |= HitBit(hiOnRightMarginGrip);
    if (hits) return info;
  }
  if (GetMarginRect(mtLeft).Contains(AX, AY)) hits |= HitBit(hiOnLeftMargin);
  if (GetMarginRect(mtRight).Contains(AX, AY)) hits |= HitBit(hiOnRightMargin);
  return info;
}

int32_t TCustomRuler::HorizontalRangeWidth() const {
  return P(FRulerType == rtVertical ? FPageHeight : FPageWidth);
}

int32_t TCustomRuler::RangeClamp(int64_t AValue, int32_t AOffset) const {
  const int64_t w = HorizontalRangeWidth();
  if (FRulerType == rtHorizontal && UseRTL())
    return Clamp64(AValue, RTLAdjust(int64_t(FInset) + w, AOffset), RTLAdjust(FInset, AOffset));
  return Clamp64(AValue, int64_t(FInset) - AOffset, int64_t(FInset) + w - AOffset);
}

TExtended TCustomRuler::TabPositionFromPixel(int32_t AHotSpot) const {
  if (FTableEditor.Active())
    return ZPixsToUnits(TExtended(int64_t(FTableEditor.RTLAdjust(AHotSpot, 0)) -
                                  FTableEditor.GetCellRect(FTableEditor.CellIndex).Left));
  return ZPixsToUnits(RTLAdjust(AHotSpot, FInset)) - GetStartMargin();
}

// --- hover and press --------------------------------------------------------------------------------

void TCustomRuler::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  FOldShowHint = ShowHint();
  SetShowHint(false);
  // The hit test refreshes the placements, whichever button is pressed.
  const THitInfo hit = GetHitTestInfoAt(AX, AY);
  if (AButton == TMouseButton::Left && !(AShift & ssDouble)) {
    PressItem(hit, AShift, AX, AY);
    FDragInfo.DblItem = FDragInfo.Item;
  } else if (AButton == TMouseButton::Left) {
    DoubleClickItem();
  }
  TControl::MouseDown(AButton, AShift, AX, AY);
}

// Whether a plain click on AHits adds a tab there, as the tab settings say (horizontal rulers only).
bool TCustomRuler::ClickAddsTab(THitItems AHits) const {
  if (FRulerType != rtHorizontal) return false;
  switch (FTabSettings.AddTabOnLeftClick) {
    case taEnabled:
      return (AHits & ~kMarginHits) == 0;
    case taOnlyBetweenMargins:
      return AHits == 0;
    default:
      return false;
  }
}

// A press starts dragging what it hit (or adds a tab and drags that).
void TCustomRuler::PressItem(const THitInfo& AHit, TShiftState AShift, int32_t AX, int32_t AY) {
  const THitItems hits = AHit.HitItems;
  FDragInfo.Item = diNone;
  if (ClickAddsTab(hits)) {
    if (FTabs.Count() < FMaxTabs) PressNewTab(AX);
  } else if (hits & kIndentHits) {
    PressIndent(AHit, AX, AY);
  } else if (hits & kLevelHits) {
    if (AHit.Has(hiOnLevelDec)) DoLevelButtonDown(-1);
    if (AHit.Has(hiOnLevelInc)) DoLevelButtonDown(1);
  } else if (AHit.Has(hiOnTab)) {
    PressTab(AHit.Index, AX);
  } else if (AHit.Has(hiOnColumn)) {
    PressColumn(AHit.Index, AShift, AX);
  } else if (AHit.Has(hiOnRow)) {
    PressRow(AHit.Index, AY);
  } else if (hits & kBorderHits) {
    PressBorder(HitItemsToIndex(hits), AX, AY);
  } else if (hits & kGripHits) {
    PressMarginGrip(HitItemsToIndex(hits), AX, AY);
  } else if (hits & kMarginHits) {
    FDragInfo.Item = diMargin;
    FDragInfo.Index = HitItemsToIndex(hits);
  }
}

void TCustomRuler::PressNewTab(int32_t AX) {
  FTabs.BeginUpdate();
  TTab* tab = FTabs.Add();
  const int32_t offset = TabOffset(tab->GetRTLAlign());
  // The hot spot is the point the position is read from, snapped or not.
  const int32_t hot = FTabSettings.Options.Has(toSnapToRuler) ? GetClosestOnRuler(AX, true) : AX;
  tab->SetPosition(TabPositionFromPixel(hot));
  FTabs.FBlockDoTabChanged = true;
  FTabs.EndUpdate();
  FTabs.FBlockDoTabChanged = false;
  FDragInfo.Item = diTab;
  FDragInfo.Index = tab->Index();
  FDragInfo.Offset = offset;
  FDragInfo.Position = tab->Position();
  ProcessParentBackground(true);
  tab->FLeft = ClampPixel(int64_t(hot) - offset);
  tab->FTop = Height() - 15;
  FDragInfo.Added = true;
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, hot);
  FDragInfo.Added = false;
}

void TCustomRuler::PressIndent(const THitInfo& AHit, int32_t AX, int32_t AY) {
  SetScreenCursor(FIndentSettings.DragCursor);
  const auto d = TIndentType(HitItemsToIndex(AHit.HitItems));
  FDragInfo.Item = diIndent;
  FDragInfo.Index = d;
  if (FOptions.Has(roItemsShowLastPos)) FIndentTraces = FIndents;
  FDiff = AHit.Has(hiOnBothIndent) ? FIndents[itFirst].Left - FIndents[itLeft].Left : 0;
  const int32_t left = FIndents[d].Left;
  const bool split = FIndentSettings.DragCursor == crHSplit;
  FDragInfo.Offset = split ? 4 : AX - left;
  const int32_t x = left + 4;
  if (split)
    if (THost* host = Host()) {
      int64_t ox = 0, oy = 0;
      WindowOrigin(ox, oy);
      host->SetCursorPos(ClampPixel(ox + x), ClampPixel(oy + AY));
    }
  FDragInfo.FirstIndent = ZPixsToUnits(FIndents[itFirst].Left);
  FDragInfo.LeftIndent = ZPixsToUnits(FIndents[itLeft].Left);
  ProcessParentBackground(true);
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, x);
}

void TCustomRuler::PressTab(int32_t AIndex, int32_t AX) {
  SetScreenCursor(FTabSettings.DragCursor);
  TTab* tab = FTabs.Items(AIndex);
  FDragInfo.Item = diTab;
  FDragInfo.Index = AIndex;
  FDragInfo.Offset = AX - tab->FLeft;
  FDragInfo.Position = tab->Position();
  if (FOptions.Has(roItemsShowLastPos)) {
    FTabTrace = std::make_unique<TTab>(nullptr);
    FTabTrace->Assign(*tab);
    FTabTrace->FAlign = tab->GetRTLAlign();
  }
  ProcessParentBackground(true);
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, tab->FLeft + TabOffset(tab->GetRTLAlign()));
}

void TCustomRuler::PressColumn(int32_t AIndex, TShiftState AShift, int32_t AX) {
  const int32_t left = FTableEditor.CellLeft(AIndex);
  FTableEditor.FDraggedWithShift = (AShift & ssShift) != 0;
  // The drag is measured between hot spots, so a press off the glyph's centre moves nothing.
  FTableEditor.FDragStart = FTableEditor.FDragLast = left + 4;
  SetScreenCursor(FTableEditor.DragCursor);
  FDragInfo.Item = diColumn;
  FDragInfo.Index = AIndex;
  FDragInfo.Offset = FTableEditor.DragCursor == crHSplit ? 4 : AX - left;
  ProcessParentBackground(true);
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, left + 4);
}

void TCustomRuler::PressRow(int32_t AIndex, int32_t AY) {
  const int32_t top = FTableEditor.RowTop(AIndex);
  FTableEditor.FDraggedWithShift = true;
  FTableEditor.FDragStart = FTableEditor.FDragLast = top + 4;
  SetScreenCursor(FTableEditor.DragCursor);
  FDragInfo.Item = diRow;
  FDragInfo.Index = AIndex;
  FDragInfo.Offset = FTableEditor.DragCursor == crVSplit ? 4 : AY - top;
  ProcessParentBackground(true);
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, top + 4);
}

void TCustomRuler::PressBorder(int32_t AIndex, int32_t AX, int32_t AY) {
  FTableEditor.FDraggedWithShift = false;
  SetScreenCursor(FTableEditor.DragCursor);
  FDragInfo.Item = diBorder;
  FDragInfo.Index = AIndex;
  const TTableBorder& b = FTableEditor.Border(TBorderType(AIndex));
  int32_t at;
  if (FRulerType == rtHorizontal) {
    FDragInfo.Offset = FTableEditor.DragCursor == crHSplit ? 4 : AX - b.Left;
    at = b.Left + 4;
  } else {
    FDragInfo.Offset = FTableEditor.DragCursor == crVSplit ? 4 : AY - b.Top;
    at = b.Top + 4;
  }
  ProcessParentBackground(true);
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, at);
}

void TCustomRuler::PressMarginGrip(int32_t AIndex, int32_t AX, int32_t AY) {
  SetScreenCursor(FMarginSettings.DragCursor);
  FDragInfo.Item = diMarginGrip;
  FDragInfo.Index = AIndex;
  const int32_t grip = FMargins[AIndex].Grip;
  FDragInfo.Offset = (FRulerType == rtVertical ? AY : AX) - grip;
  FDragInfo.Position =
      FRulerType == rtVertical ? ZPixsToUnits(int64_t(grip) - FInset) : ZPixsToUnits(RTLAdjust(grip, FInset));
  ProcessParentBackground(true);
  if (OnRulerItemSelect) OnRulerItemSelect(FDragInfo, grip);
}

// A double click reports the item the first click of it pressed.
void TCustomRuler::DoubleClickItem() {
  const int32_t index = FDragInfo.Index;
  switch (FDragInfo.DblItem) {
    case diIndent:
      if (OnIndentDblClick) OnIndentDblClick(this, TIndentType(index));
      break;
    case diTab:
      if (OnTabDblClick) OnTabDblClick(this, index);
      break;
    case diColumn:
      if (OnTableColumnDblClick) OnTableColumnDblClick(this, index);
      break;
    case diRow:
      if (OnTableRowDblClick) OnTableRowDblClick(this, index);
      break;
    case diBorder:
      if (OnTableBorderDblClick) OnTableBorderDblClick(this, TBorderType(index));
      break;
    case diMargin:
    case diMarginGrip:
      if (OnMarginDblClick) OnMarginDblClick(this, TMarginType(index));
      break;
    default:
      break;
  }
  FDragInfo.DblItem = diNone;
}

// --- move -------------------------------------------------------------------------------------------

void TCustomRuler::DragIndent(int32_t AX) {
  // Worked out in left-to-right terms; a right-to-left ruler mirrors the marker lefts in and out.
  const bool rtl = UseRTL();
  auto mirror = [&](int64_t ALeft) { return rtl ? int64_t(Width()) - 9 - ALeft : ALeft; };
  const auto d = TIndentType(FDragInfo.Index);
  const int64_t sep = FItemSeparation;
  const int64_t diff = rtl ? -FDiff : FDiff;
  int64_t left = FIndentSettings.Options.Has(ioSnapToRuler) ? mirror(int64_t(GetClosestOnRuler(AX, true)) - 4)
                                                            : mirror(int64_t(AX) - FDragInfo.Offset);
  const int64_t w = HorizontalRangeWidth();
  auto range = [&](int64_t v) {
    return std::clamp<int64_t>(v, int64_t(FInset) - 4, int64_t(FInset) + w - 4);
  };
  left = diff < 0 ? range(left + diff) - diff : range(left);
  const int64_t rightL = mirror(FIndents[itRight].Left), firstL = mirror(FIndents[itFirst].Left),
                hangL = mirror(FIndents[itLeft].Left);
  const bool keep = FIndentSettings.Options.Has(ioKeepWithinMargins);
  const int64_t startLimit = int64_t(RTLAdjust(GetStartMarginGrip(), 0)) - 4;
  const int64_t endLimit = int64_t(RTLAdjust(GetEndMarginGrip(), 0)) - 4;
  const bool inTable = FTableEditor.Active();
  auto cell = [&](TIndentType t, int64_t v) {
    return mirror(FTableEditor.KeepWithinCurrentCell(t, ClampPixel(mirror(v))));
  };
  if (d == itFirst || d == itLeft) {
    left = std::min(left, rightL - sep);
    if (keep) left = std::max(left, startLimit);
    if (inTable) left = cell(d, left);
  } else if (d == itBoth) {
    left = diff > 0 ? std::min(left + diff, rightL - sep) - diff : std::min(left, rightL - sep);
    const int64_t shift = diff < 0 ? diff : 0;
    if (keep) left = std::max(left + shift, startLimit) - shift;
    if (inTable) left = cell(itBoth, left + shift) - shift;
  } else {
    left = std::max(left, firstL + sep);
    left = std::max(left, hangL + sep);
    if (keep) left = std::min(left, endLimit);
    if (inTable) left = cell(itRight, left);
  }
  switch (d) {
    case itFirst:
      FIndents[itFirst].Left = ClampPixel(mirror(left));
      break;
    case itLeft:
      FIndents[itLeft].Left = FIndents[itBoth].Left = ClampPixel(mirror(left));
      break;
    case itBoth:
      FIndents[itLeft].Left = FIndents[itBoth].Left = ClampPixel(mirror(left));
      FIndents[itFirst].Left = ClampPixel(mirror(left + diff));
      break;
    case itRight:
      FIndents[itRight].Left = ClampPixel(mirror(left));
      break;
  }
  FDragInfo.FirstIndent = ZPixsToUnits(FIndents[itFirst].Left);
  FDragInfo.LeftIndent = ZPixsToUnits(FIndents[itLeft].Left);
  if (OnRulerItemMove) OnRulerItemMove(FDragInfo, FIndents[d].Left + 4, false);
}

void TCustomRuler::DragMarginGrip(int32_t AX, int32_t AY) {
  const int64_t sep = FItemSeparation;
  const bool snap = FMarginSettings.Options.Has(moSnapToRuler);
  const auto index = TMarginType(FDragInfo.Index);
  if (FRulerType == rtVertical) {
    int64_t g = snap ? GetClosestOnRuler(AY, false) : int64_t(AY) - FDragInfo.Offset;
    g = std::clamp<int64_t>(g, FInset, int64_t(FInset) + P(FPageHeight));
    if (index == mtTop)
      g = std::min<int64_t>(g, int64_t(FMargins[mtBottom].Grip) - sep);
    else
      g = std::max<int64_t>(g, int64_t(FMargins[mtTop].Grip) + sep);
    FMargins[index].Grip = ClampPixel(g);
    FDragInfo.Position = ZPixsToUnits(g - FInset);
    if (OnRulerItemMove) OnRulerItemMove(FDragInfo, FMargins[index].Grip, false);
    return;
  }
  const bool rtl = UseRTL();
  auto mg = [&](int64_t G) { return rtl ? int64_t(Width()) - 1 - G : G; };
  auto mm = [&](int64_t L) { return rtl ? int64_t(Width()) - 9 - L : L; };
  int64_t g = mg(snap ? int64_t(GetClosestOnRuler(AX, false)) : int64_t(AX) - FDragInfo.Offset);
  g = std::clamp<int64_t>(g, FInset, int64_t(FInset) + HorizontalRangeWidth());
  const bool isStart = (index == mtLeft) != rtl;
  const int64_t firstL = mm(FIndents[itFirst].Left), hangL = mm(FIndents[itLeft].Left),
                rightL = mm(FIndents[itRight].Left);
  if (isStart) {
    g = std::min(g, mg(GetEndMarginGrip()) - sep);
    int64_t f = P(FirstIndent());
    if (firstL < hangL) f += hangL - firstL;
    g = std::min(g, rightL + 4 - f - sep);
  } else {
    g = std::max(g, mg(GetStartMarginGrip()) + sep);
    const int64_t r = P(RightIndent());
    g = std::max(g, firstL + 4 + r + sep);
    g = std::max(g, hangL + 4 + r + sep);
  }
  FMargins[index].Grip = ClampPixel(mg(g));
  FDragInfo.Position = ZPixsToUnits(RTLAdjust(FMargins[index].Grip, FInset));
  if (OnRulerItemMove) OnRulerItemMove(FDragInfo, FMargins[index].Grip, false);
}

void TCustomRuler::MouseMove(TShiftState AShift, int32_t AX, int32_t AY) {
  if (FDragInfo.Item == diNone) {
    // Hovering reuses the placements until a value changes: a mouse move over a ruler with
    // thousands of tabs then costs one walk over their rectangles.
    if (FPlacementsDirty) UpdatePlacements();
    const THitInfo hit = HitTest(AX, AY);
    const bool sizing = (hit.HitItems & (kGripHits | HitBit(hiOnColumn) | HitBit(hiOnRow) |
                                         HitBit(hiOnBottomBorder) | HitBit(hiOnRightBorder))) != 0;
    SetCursor(sizing ? FMarginSettings.DragCursor : crDefault);
    int text = -1;
    if (hit.Has(hiOnTab)) {
      static constexpr TRulerTextItem kTabTexts[] = {rtiHintTabLeft, rtiHintTabCenter, rtiHintTabRight,
                                                     rtiHintTabDecimal, rtiHintTabWordBar};
      text = kTabTexts[FTabs.Items(hit.Index)->Align()];
    } else {
      static constexpr std::pair<THitItem, TRulerTextItem> kTexts[] = {
          {hiOnBothIndent, rtiHintIndentLeft},
          {hiOnFirstIndent, rtiHintIndentFirst},
          {hiOnLeftIndent, rtiHintIndentHanging},
          {hiOnRightIndent, rtiHintIndentRight},
          {hiOnLevelDec, rtiHintLevelDec},
          {hiOnLevelInc, rtiHintLevelInc},
          {hiOnBottomMarginGrip, rtiHintMarginBottom},
          {hiOnLeftMarginGrip, rtiHintMarginLeft},
          {hiOnRightMarginGrip, rtiHintMarginRight},
          {hiOnTopMarginGrip, rtiHintMarginTop},
          {hiOnColumn, rtiHintColumnMove},
          {hiOnLeftBorder, rtiHintColumnMove},
          {hiOnRightBorder, rtiHintColumnMove},
          {hiOnTopBorder, rtiHintRowMove},
          {hiOnBottomBorder, rtiHintRowMove},
          {hiOnRow, rtiHintRowMove}};
      for (const auto& [item, t] : kTexts)
        if (hit.Has(item)) {
          text = t;
          break;
        }
    }
    if (text >= 0)
      OverrideHint(FRulerTexts.Text(TRulerTextItem(text)));
    else
      RestoreHint();
  } else {
    switch (FDragInfo.Item) {
      case diTab: {
        if (FDragInfo.Index < 0 || FDragInfo.Index >= FTabs.Count()) break;
        TTab* tab = FTabs.Items(FDragInfo.Index);
        const int32_t offset = TabOffset(tab->GetRTLAlign());
        tab->FDeleting = AY < 0 || AY > Height();
        int64_t left = FTabSettings.Options.Has(toSnapToRuler) ? int64_t(GetClosestOnRuler(AX, true)) - offset
                                                               : int64_t(AX) - FDragInfo.Offset;
        tab->FLeft = RangeClamp(left, offset);
        SetScreenCursor(tab->FDeleting ? FTabSettings.DeleteCursor : FTabSettings.DragCursor);
        FDragInfo.Position = TabPositionFromPixel(tab->FLeft + offset);
        if (OnRulerItemMove) OnRulerItemMove(FDragInfo, tab->FLeft + offset, false);
        break;
      }
      case diIndent:
        DragIndent(AX);
        break;
      case diMarginGrip:
        DragMarginGrip(AX, AY);
        break;
      case diColumn:
      case diRow: {
        const bool row = FDragInfo.Item == diRow;
        const int32_t at = row ? AY : AX;
        int64_t v = FTableEditor.Options.Has(teoSnapToRuler) ? int64_t(GetClosestOnRuler(at, true)) - 4
                                                             : int64_t(at) - FDragInfo.Offset;
        int32_t p = RangeClamp(v, 4);
        if (row) {
          p = FTableEditor.KeepRowsSeparated(FDragInfo.Index, p);
          FTableEditor.FRows[size_t(FDragInfo.Index)].FTop = p;
        } else {
          p = FTableEditor.KeepColumnsSeparated(FDragInfo.Index, p);
          FTableEditor.FCells[size_t(FDragInfo.Index)].FLeft = p;
        }
        FTableEditor.FDragLast = p + 4;
        if (OnRulerItemMove) OnRulerItemMove(FDragInfo, p + 4, false);
        break;
      }
      case diBorder: {
        const bool vertical = FRulerType == rtVertical;
        const int32_t at = vertical ? AY : AX;
        int64_t v = FTableEditor.Options.Has(teoSnapToRuler) ? int64_t(GetClosestOnRuler(at, true)) - 4
                                                             : int64_t(at) - FDragInfo.Offset;
        int32_t p = RangeClamp(v, 4);
        const auto border = TBorderType(FDragInfo.Index);
        if (vertical)
          p = FTableEditor.KeepRowsSeparated(border == btTop ? -1 : FTableEditor.LastValidRowIndex(), p);
        else
          p = FTableEditor.KeepColumnsSeparated(border == btLeft ? -1 : FTableEditor.LastValidCellIndex(), p);
        FTableEditor.SetBorderPixel(border, p);
        if (OnRulerItemMove) OnRulerItemMove(FDragInfo, p + 4, false);
        break;
      }
      default:
        break;
    }
    if (FDragInfo.Item != diMargin) Repaint();
  }
  TControl::MouseMove(AShift, AX, AY);
}

// --- release ----------------------------------------------------------------------------------------

void TCustomRuler::ReleaseItem(TMouseButton /*AButton*/, int32_t AX, int32_t AY) {
  const TDragItem item = FDragInfo.Item;
  if (item == diMargin) {
    FDragInfo.Item = diNone;
    if (GetMarginRect(TMarginType(FDragInfo.Index)).Contains(AX, AY) && OnMarginClick)
      OnMarginClick(this, TMarginType(FDragInfo.Index));
    return;
  }
  std::function<void()> click;
  {
    // The gesture ends even when a handler raises: nothing stays in drag mode.
    struct TEnd {
      TCustomRuler* R;
      ~TEnd() {
        R->FDragInfo.Item = diNone;
        R->SetScreenCursor(crDefault);
      }
    } end{this};
    TTab* deleting = nullptr;
    click = PlaceReleasedItem(item, FDragInfo.Index, AX, AY, deleting);
    if (item != diNone) {
      if (OnRulerItemRelease) OnRulerItemRelease(FDragInfo);
      if (deleting) FTabs.Delete(deleting->Index());
      ProcessParentBackground(false);
    }
  }
  if (item != diNone) Repaint();
  if (click) click();
}

// Takes the released item's new value from where it was dragged; answers its click event when
// the pointer is still over it (called after the release is reported), else nothing. A tab
// dragged off the ruler is handed back in ADeleting, to go once the release is reported.
std::function<void()> TCustomRuler::PlaceReleasedItem(TDragItem AItem, int32_t AIndex, int32_t AX, int32_t AY,
                                                      TTab*& ADeleting) {
  switch (AItem) {
    case diIndent:
      return ReleaseIndent(TIndentType(AIndex), AX, AY);
    case diTab:
      return ReleaseTab(AIndex, AX, AY, ADeleting);
    case diColumn:
      return ReleaseColumn(AIndex, AX, AY);
    case diRow:
      return ReleaseRow(AIndex, AX, AY);
    case diBorder:
      return ReleaseBorder(TBorderType(AIndex), AX, AY);
    case diMarginGrip:
      return ReleaseMarginGrip(TMarginType(AIndex), AX, AY);
    default:
      return nullptr;
  }
}

std::function<void()> TCustomRuler::ReleaseIndent(TIndentType AIndent, int32_t AX, int32_t AY) {
  for (auto& t : FIndentTraces) t.Graphic = igNone;
  const int32_t left = FIndents[AIndent].Left;
  if (FTableEditor.Active()) {
    FTableEditor.UpdateIndentPosition(AIndent, FTableEditor.RTLAdjust(left + 4, 0));
  } else {
    const TExtended u = ZPixsToUnits(RTLAdjust(int64_t(left) + 4, FInset));
    const TExtended start = GetStartMargin();
    switch (AIndent) {
      case itFirst:
        FIndents[itLeft].Position = start + FirstIndent() + LeftIndent() - u;
        SetFirstIndent(u - start);
        break;
      case itLeft:
        SetLeftIndent(u - FirstIndent() - start);
        break;
      case itBoth:
        SetFirstIndent(u - LeftIndent() - start);
        break;
      case itRight:
        SetRightIndent(FPageWidth - GetEndMargin() - u);
        break;
    }
  }
  if (GetIndentRect(AIndent).Contains(AX, AY) && OnIndentClick)
    return [this, AIndent] { OnIndentClick(this, AIndent); };
  return nullptr;
}

std::function<void()> TCustomRuler::ReleaseTab(int32_t AIndex, int32_t AX, int32_t AY, TTab*& ADeleting) {
  FTabTrace.reset();
  if (AIndex < 0 || AIndex >= FTabs.Count()) return nullptr;
  TTab* tab = FTabs.Items(AIndex);
  if (tab->FDeleting) {
    ADeleting = tab;
    return nullptr;
  }
  const int32_t offset = TabOffset(tab->GetRTLAlign());
  const int32_t left = tab->FLeft;
  tab->SetPosition(TabPositionFromPixel(left + offset));
  tab->FLeft = left;
  // The sort may have moved the tab; the events name it by its new index.
  FDragInfo.Index = tab->Index();
  FDragInfo.Position = tab->Position();
  if (GetTabIndexAt(AX, AY) == tab->Index() && OnTabClick) {
    const int32_t at = tab->Index();
    return [this, at] { OnTabClick(this, at); };
  }
  return nullptr;
}

std::function<void()> TCustomRuler::ReleaseColumn(int32_t AIndex, int32_t AX, int32_t AY) {
  FTableEditor.FDragLast = FTableEditor.FDragStart;
  const int32_t offset = FTableEditor.GetOffset();
  if (FTableEditor.FDraggedWithShift)
    FTableEditor.SetTableWidth(
        ZPixsToUnits(int64_t(FTableEditor.Border(btRight).Left) - FTableEditor.Border(btLeft).Left));
  FTableEditor.SetCellPosition(
      AIndex, ZPixsToUnits(int64_t(FTableEditor.CellLeft(AIndex)) + 4 - offset) - FTableEditor.TableLeft());
  if (FTableEditor.GetColumnIndexAt(AX, AY) == AIndex && OnTableColumnClick)
    return [this, AIndex] { OnTableColumnClick(this, AIndex); };
  return nullptr;
}

std::function<void()> TCustomRuler::ReleaseRow(int32_t AIndex, int32_t AX, int32_t AY) {
  FTableEditor.FDragLast = FTableEditor.FDragStart;
  const int32_t offset = FTableEditor.GetOffset();
  FTableEditor.SetTableHeight(
      ZPixsToUnits(int64_t(FTableEditor.Border(btBottom).Top) - FTableEditor.Border(btTop).Top));
  FTableEditor.SetRowPosition(
      AIndex, ZPixsToUnits(int64_t(FTableEditor.RowTop(AIndex)) + 4 - offset) - FTableEditor.TableTop());
  if (FTableEditor.GetRowIndexAt(AX, AY) == AIndex && OnTableRowClick)
    return [this, AIndex] { OnTableRowClick(this, AIndex); };
  return nullptr;
}

std::function<void()> TCustomRuler::ReleaseBorder(TBorderType ABorder, int32_t AX, int32_t AY) {
  const int32_t offset = FTableEditor.GetOffset();
  const bool vertical = ABorder == btTop || ABorder == btBottom;
  const int64_t pixel = vertical ? FTableEditor.Border(ABorder).Top : FTableEditor.Border(ABorder).Left;
  const TExtended u = ZPixsToUnits(pixel + 4 - offset);
  if (ABorder == btLeft) {
    FTableEditor.SetTableLeft(u);
  } else if (ABorder == btTop) {
    FTableEditor.SetTableTop(u);
  } else if (ABorder == btRight) {
    const TExtended oldWidth = FTableEditor.TableWidth();
    const TExtended newWidth = u - FTableEditor.TableLeft();
    const int32_t last = FTableEditor.LastValidCellIndex();
    if (last >= 0) FTableEditor.SetCellWidth(last, FTableEditor.CellWidth(last) + newWidth - oldWidth);
    FTableEditor.SetTableWidth(newWidth);
  } else {
    const TExtended oldHeight = FTableEditor.TableHeight();
    const TExtended newHeight = u - FTableEditor.TableTop();
    const int32_t last = FTableEditor.LastValidRowIndex();
    if (last >= 0) FTableEditor.SetRowHeight(last, FTableEditor.RowHeight(last) + newHeight - oldHeight);
    FTableEditor.SetTableHeight(newHeight);
  }
  if (FTableEditor.GetBorderRect(ABorder).Contains(AX, AY) && OnTableBorderClick)
    return [this, ABorder] { OnTableBorderClick(this, ABorder); };
  return nullptr;
}

std::function<void()> TCustomRuler::ReleaseMarginGrip(TMarginType AMargin, int32_t AX, int32_t AY) {
  if (FRulerType == rtVertical) {
    const TExtended v = ZPixsToUnits(int64_t(FMargins[AMargin].Grip) - FInset);
    if (AMargin == mtTop)
      SetTopMargin(v);
    else
      SetBottomMargin(FPageHeight - v);
  } else {
    const TExtended u = ZPixsToUnits(RTLAdjust(FMargins[AMargin].Grip, FInset));
    const bool rtl = UseRTL();
    if (AMargin == mtLeft)
      SetLeftMargin(rtl ? FPageWidth - u : u);
    else
      SetRightMargin(rtl ? u : FPageWidth - u);
  }
  if (GetMarginGripRect(AMargin).Contains(AX, AY) && OnMarginClick)
    return [this, AMargin] { OnMarginClick(this, AMargin); };
  return nullptr;
}

void TCustomRuler::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  ReleaseItem(AButton, AX, AY);
  const THitInfo hit = GetHitTestInfoAt(AX, AY);
  if (hit.Has(hiOnLevelDec)) DoLevelButtonUp(-1);
  if (hit.Has(hiOnLevelInc)) DoLevelButtonUp(1);
  if (FTabSettings.Options.Has(toAdvancedTabs) && AButton == TMouseButton::Right && hit.Has(hiOnTab) &&
      hit.Index >= 0) {
    TPopupMenu* menu = EnsurePopupMenu();
    menu->SetTag(hit.Index);
    if (THost* host = Host()) {
      int64_t ox = 0, oy = 0;
      WindowOrigin(ox, oy);
      menu->Popup(ClampPixel(ox + AX), ClampPixel(oy + AY), host);
    }
  }
  SetShowHint(FOldShowHint);
  TControl::MouseUp(AButton, AShift, AX, AY);
}

TPopupMenu* TCustomRuler::EnsurePopupMenu() {
  if (FPopupMenu) return FPopupMenu;
  FPopupMenu = new TPopupMenu(this);
  static constexpr std::pair<TRulerTextItem, int32_t> kItems[] = {{rtiMenuTabLeft, 0},
                                                                  {rtiMenuTabCenter, 1},
                                                                  {rtiMenuTabRight, 2},
                                                                  {rtiMenuTabDecimal, 3},
                                                                  {rtiMenuTabWordBar, 4}};
  for (const auto& [text, tag] : kItems) {
    auto* item = new TMenuItem(FPopupMenu->Items());
    item->SetCaption(FRulerTexts.Text(text));
    item->SetTag(tag);
    item->SetOnClick([this, item](TControl*) { PopupClick(item); });
    FPopupMenu->Items()->Add(item);
  }
  return FPopupMenu;
}

void TCustomRuler::PopupClick(TMenuItem* AItem) {
  if (!FPopupMenu || !AItem) return;
  const int64_t index = FPopupMenu->Tag();
  if (index < 0 || index >= FTabs.Count() || AItem->Tag() < 0 || AItem->Tag() > taWordBarAlign) return;
  FTabs.Items(int32_t(index))->SetAlign(TTabAlign(AItem->Tag()));
}

}  // namespace quarn::ui
