// The ruler's values, setters, unit conversions and pixel placements.
#include "ui/ruler/ruler.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "model/platform/platform_classes.h"
#include "os/toolkit/headless_host.h"

namespace quarn::ui {

namespace {
// Pixel values stay far inside int32 so that the sums and differences of placement never overflow.
constexpr int64_t kPixelLimit = int64_t(1) << 29;

bool Finite(TExtended A) { return std::isfinite(A); }

// The order has to follow TRulerTextItem, because the texts are copied by position and later read
// by item.
constexpr std::array<const char16_t*, kRulerTextCount> kInitialTexts = {
    u"Resize table column",  u"First Indent",        u"Left Indent",      u"Hanging Indent",
    u"Right Indent",         u"Decrease level",      u"Increase level",   u"Bottom margin",
    u"Left margin",          u"Right margin",        u"Top margin",       u"Resize table row",
    u"Center aligned tab",   u"Decimal aligned tab", u"Left aligned tab", u"Right aligned tab",
    u"Word Bar aligned tab", u"Center align",        u"Decimal align",    u"Left align",
    u"Right align",          u"Word Bar align"};
}  // namespace

// Accepts any value: NaN gives 0, an infinity gives plus or minus kPixelLimit, and finite values
// are cut off at four times that limit. In the default mode 2.5 becomes 2 and 3.5 becomes 4.
int64_t RoundEven(TExtended AValue) {
  if (!std::isfinite(AValue)) return AValue > 0 ? kPixelLimit : (AValue < 0 ? -kPixelLimit : 0);
  if (AValue > TExtended(kPixelLimit) * 4) return kPixelLimit * 4;
  if (AValue < -TExtended(kPixelLimit) * 4) return -kPixelLimit * 4;
  // The default rounding mode rounds halves to the even neighbour.
  return int64_t(std::nearbyintl(AValue));
}

// Callers add up in 64 bits first and narrow here, so the sum itself cannot wrap.
int32_t ClampPixel(int64_t AValue) { return int32_t(std::clamp(AValue, -kPixelLimit, kPixelLimit)); }

// --- texts ------------------------------------------------------------------------------------------

TRulerTexts::TRulerTexts() {
  for (int i = 0; i < kRulerTextCount; ++i) FTexts[size_t(i)] = kInitialTexts[size_t(i)];
}

void TRulerTexts::SetText(TRulerTextItem AItem, const UString& AValue) {
  FTexts[AItem] = AValue;
  // Fires even when the text is unchanged. TCustomRulerItemSelector listens here to refresh its
  // hint.
  if (OnRulerTextChanged) OnRulerTextChanged(this, AItem);
}

// --- tabs -------------------------------------------------------------------------------------------

TTab::TTab(TTabs* ACollection) : FCollection(ACollection) {
  // A tab without a ruler keeps the alignment its field starts with.
  if (ACollection && ACollection->Ruler()) FAlign = ACollection->Ruler()->TabSettings().DefaultTabAlign;
}

// Distance in pixels from the glyph's left edge to the point that marks the tab position.
// Placement subtracts it, and SetAlign uses the difference between two of them.
int32_t TCustomRuler::TabOffset(TTabAlign AAlign) const {
  switch (AAlign) {
    case taLeftAlign:
      return 0;
    case taRightAlign:
      return 4;
    default:
      return 3;
  }
}

void TTab::SetAlign(TTabAlign AValue) {
  if (AValue == FAlign) return;
  // Keep the hot spot where it was: the glyph moves by the difference of the offsets.
  TCustomRuler* ruler = FCollection ? FCollection->Ruler() : nullptr;
  // The drawn alignment must be read before FAlign changes. Going from left to right on a
  // left-to-right ruler adds 0 - 4, so the glyph moves 4 pixels to the left.
  const TTabAlign oldDrawn = GetRTLAlign();
  FAlign = AValue;
  if (ruler) FLeft += ruler->TabOffset(oldDrawn) - ruler->TabOffset(GetRTLAlign());
  if (FCollection) FCollection->Changed();
}

void TTab::SetColor(TColor AValue) {
  if (AValue == FColor) return;
  FColor = AValue;
  // Colour affects neither order nor position, so this repaints without reporting a tab change.
  if (FCollection && FCollection->Ruler()) FCollection->Ruler()->Repaint();
}

void TTab::SetPosition(TExtended AValue) {
  // A NaN would break the ordering that SortTabs depends on.
  if (!Finite(AValue)) return;
  FPosition = AValue;
  if (!FCollection) return;
  // Inside a caller's update bracket the sort waits for the bracket to close, so filling a ruler
  // with n tabs sorts once instead of n times; indexes are current again after EndUpdate.
  FCollection->FNeedSort = true;
  // Opening and closing a bracket sends both cases through EndUpdate. With no outer bracket the
  // sort and the notification happen right here, and the tab's index may differ afterwards.
  FCollection->BeginUpdate();
  FCollection->FPending = true;
  FCollection->EndUpdate();
}

TExtended TTab::Pixels() const {
  TCustomRuler* r = FCollection ? FCollection->Ruler() : nullptr;
  // Without a ruler there is no scale, so the value passes through unconverted; the other
  // conversions here do the same.
  return r ? r->UnitsToPixs(FPosition) : FPosition;
}
void TTab::SetPixels(TExtended AValue) {
  TCustomRuler* r = FCollection ? FCollection->Ruler() : nullptr;
  SetPosition(r ? r->PixsToUnits(AValue) : AValue);
}
TExtended TTab::Points() const {
  TCustomRuler* r = FCollection ? FCollection->Ruler() : nullptr;
  return r ? r->UnitsToPoints(FPosition) : FPosition;
}
void TTab::SetPoints(TExtended AValue) {
  TCustomRuler* r = FCollection ? FCollection->Ruler() : nullptr;
  SetPosition(r ? r->PointsToUnits(AValue) : AValue);
}

// Gives the alignment as drawn. Only left and right swap on a right-to-left ruler, and the stored
// alignment stays as it was set.
TTabAlign TTab::GetRTLAlign() const {
  TCustomRuler* r = FCollection ? FCollection->Ruler() : nullptr;
  if (r && r->UseRTL()) {
    if (FAlign == taLeftAlign) return taRightAlign;
    if (FAlign == taRightAlign) return taLeftAlign;
  }
  return FAlign;
}

void TTab::Assign(const TTab& ASource) {
  FAlign = ASource.FAlign;
  FLeft = ASource.FLeft;
  FTop = ASource.FTop;
}

// The tab goes to the end and finds its place once SetPosition asks for a sort. Tabs are held by
// pointer, so the returned one stays valid when sorting moves it.
TTab* TTabs::Add() {
  FItems.push_back(std::make_unique<TTab>(this));
  FItems.back()->FIndex = int32_t(FItems.size()) - 1;
  FPending = true;
  if (FUpdateCount == 0) Changed();
  return FItems.back().get();
}

void TTabs::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
  // Removing a tab keeps the rest in order, so only the indexes behind it need renewing.
  for (size_t i = size_t(AIndex); i < FItems.size(); ++i) FItems[i]->FIndex = int32_t(i);
  Changed();
}

void TTabs::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TTabs::SetItem(int32_t AIndex, const TTab& ASource) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // Assign leaves FPosition alone, so the order still holds and no sort is needed.
  FItems[size_t(AIndex)]->Assign(ASource);
  if (FRuler) FRuler->Repaint();
}

void TTabs::Assign(const TTabs& ASource) {
  // Clearing the items would otherwise empty the source as well.
  if (&ASource == this) return;
  BeginUpdate();
  FItems.clear();
  for (const auto& src : ASource.FItems) {
    auto tab = std::make_unique<TTab>(this);
    // Positions are copied as plain numbers, without converting between the units of two rulers.
    tab->FPosition = src->FPosition;
    tab->FAlign = src->FAlign;
    tab->FColor = src->FColor;
    tab->FTagObject = src->FTagObject;
    FItems.push_back(std::move(tab));
  }
  // Needed even for a sorted source, because the new tabs get their indexes here.
  SortTabs();
  FPending = true;
  EndUpdate();
}

void TTabs::SortTabs() {
  FNeedSort = false;
  // Tabs at the same position keep their relative order, so repeated sorts do not shuffle them.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return a->FPosition < b->FPosition; });
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = int32_t(i);
}

void TTabs::EndUpdate() {
  // A call without an open bracket is ignored, and in nested brackets only the outermost one goes
  // on.
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  // Sorting comes first so that an OnTabChanged handler sees the final order and indexes.
  if (FNeedSort) SortTabs();
  if (FPending) Changed();
}

void TTabs::Changed() {
  if (FUpdateCount > 0) {
    FPending = true;
    return;
  }
  // Cleared before the handler runs, so a change made inside the handler is recorded afresh.
  FPending = false;
  if (FRuler && !FRuler->Loading()) {
    // The block flag silences the event only; the repaint still follows.
    if (!FBlockDoTabChanged) FRuler->DoTabChanged();
    FRuler->Repaint();
  }
}

// --- ruler construction -----------------------------------------------------------------------------

TCustomRuler::TCustomRuler(TComponent* AOwner) : TControl(AOwner), FTableEditor(this), FTabs(this) {
  SetBounds(0, 0, 600, 25);
  // The starting sizes are in centimetres: 27.94 by 21.59 is 11 by 8.5 inches.
  FPageHeight = 27.94L;
  FPageWidth = 21.59L;
  // One-inch margins are given to a ruler without an owner or one newly placed in a designer. A
  // ruler being loaded is left alone.
  if (!AOwner || (AOwner->DesignMode() && !AOwner->Loading()))
    for (auto& m : FMargins) m.Position = 2.54L;
  int32_t res = QuarnScreenPPIX ? QuarnScreenPPIX() : 96;
  FScreenRes = res > 0 ? res : 96;
  // Needs FScreenRes, so it has to follow the resolution lookup.
  RecomputeFactors();
  // An eighth of an inch in pixels: 12 at 96 pixels per inch.
  FItemSeparation = ClampPixel(RoundEven(0.3175L * FScreenRes / 2.54L));
  FIndents[itBoth].Graphic = igRectangle;
  FIndents[itFirst].Graphic = igDown;
  FIndents[itLeft].Graphic = igUp;
  FIndents[itRight].Graphic = igUp;
}

TCustomRuler::~TCustomRuler() = default;

// Sets the vertical defaults itself, since SetRulerType applies them in design mode only.
// Orientation counts tenths of a degree, so 900 is a quarter turn.
TVRuler::TVRuler(TComponent* AOwner) : TCustomRuler(AOwner) {
  SetBounds(Left(), Top(), 21, 600);
  TFont font = Font();
  font.Orientation = 900;
  SetFont(font);
  TIndentSettings indents = IndentSettings();
  indents.Options = {};
  SetIndentSettings(indents);
  TMarginSettings margins = MarginSettings();
  margins.DragCursor = crSizeNS;
  SetMarginSettings(margins);
  SetMaxTabs(0);
  TableEditor().DragCursor = crVSplit;
  SetTabOptions({});
  SetRulerType(rtVertical);
}

void TCustomRuler::Loaded() {
  TControl::Loaded();
  UpdatePageDimensions();
}

// --- setters ----------------------------------------------------------------------------------------

void TCustomRuler::SetBiDiModeRuler(TBiDiModeRuler AValue) {
  if (AValue == FBiDiModeRuler) return;
  FBiDiModeRuler = AValue;
  if (OnBiDiModeChanged) OnBiDiModeChanged(this);
  Repaint();
}

void TCustomRuler::SetControlRightToLeft(bool AValue) {
  if (AValue == FControlRightToLeft) return;
  FControlRightToLeft = AValue;
  Repaint();
}

void TCustomRuler::SetMargin(TMarginType AType, TExtended AValue) {
  if (Finite(AValue) && AValue != FMargins[AType].Position) {
    // While loading, the page size and the opposite margin may not have been read yet, so the
    // value is stored unchecked. Later, on a page 21.59 wide with a right margin of 2.54, a left
    // margin of 20 is cut to 19.05.
    if (!Loading()) {
      const bool vertical = AType == mtTop || AType == mtBottom;
      const TMarginType opposite = AType == mtTop      ? mtBottom
                                   : AType == mtBottom ? mtTop
                                   : AType == mtLeft   ? mtRight
                                                       : mtLeft;
      const TExtended page = vertical ? FPageHeight : FPageWidth;
      if (AValue < 0) AValue = 0;
      if (AValue + FMargins[opposite].Position > page) AValue = page - FMargins[opposite].Position;
      // A page smaller than the opposite margin leaves no room: nothing negative is stored.
      if (AValue < 0) AValue = 0;
    }
    FMargins[AType].Position = AValue;
    Repaint();
  }
  // Hosts rely on hearing of every set, also one that changed nothing.
  if (OnMarginChanged) OnMarginChanged(this);
}

TExtended TCustomRuler::DefaultTabWidth() {
  // The width is filled in on first use as half an inch in program units, 1.27 for centimetres.
  // The negated test also catches NaN.
  if (!(FDefaultTabWidth > 0)) FDefaultTabWidth = UnitsPerInch(FUnitsProgram) * 0.5L;
  return FDefaultTabWidth;
}

void TCustomRuler::SetDefaultTabWidth(TExtended AValue) {
  if (AValue == FDefaultTabWidth) return;
  if (Finite(AValue) && AValue > 0) FDefaultTabWidth = AValue;
  Repaint();
}

void TCustomRuler::SetFirstIndent(TExtended AValue) {
  if (!Finite(AValue) || AValue == FirstIndent()) return;
  if (!Loading()) {
    // Indents count from the start margin, so minus the margin width is the page edge. The option
    // moves that limit up to the margin itself.
    const TExtended low = FIndentSettings.Options.Has(ioKeepWithinMargins) ? 0 : -GetStartMargin();
    const TExtended w = FPageWidth - RightMargin() - LeftMargin();
    // The part of the move the first-line marker cannot make is handed to the left indent.
    if (AValue < low) {
      // The left indent is relative to the first one, so this keeps their sum as requested. With a
      // limit of 0 and a left indent of 2, asking for -1 stores 0 and 1.
      FIndents[itLeft].Position += AValue - low;
      AValue = low;
    } else if (AValue > w) {
      FIndents[itLeft].Position += AValue - w;
      AValue = w;
    }
  }
  FIndents[itFirst].Position = AValue;
  if (OnIndentChanged) OnIndentChanged(this);
  Repaint();
}

// The limits apply to the sum of first and left indent, because the left marker stands at that
// sum. With 16.51 between the margins, a first indent of 1 and a right indent of 2, the largest
// left indent is 13.51; with a lower limit of 0 the smallest is -1.
void TCustomRuler::SetLeftIndent(TExtended AValue) {
  if (!Finite(AValue) || AValue == LeftIndent()) return;
  if (!Loading()) {
    const TExtended low = FIndentSettings.Options.Has(ioKeepWithinMargins) ? 0 : -GetStartMargin();
    const TExtended w = FPageWidth - RightMargin() - LeftMargin();
    if (low > FirstIndent() + AValue)
      AValue = low - FirstIndent();
    else if (FirstIndent() + AValue >= w - RightIndent())
      AValue = w - RightIndent() - FirstIndent();
  }
  FIndents[itLeft].Position = AValue;
  if (OnIndentChanged) OnIndentChanged(this);
  Repaint();
}

// Counts inwards from the end margin and stops at the first-line position. On a page 21.59 wide
// with margins of 2.54 and a first indent of 1, the largest value is 15.51.
void TCustomRuler::SetRightIndent(TExtended AValue) {
  if (!Finite(AValue) || AValue == RightIndent()) return;
  if (!Loading()) {
    const TExtended low = FIndentSettings.Options.Has(ioKeepWithinMargins) ? 0 : -GetEndMargin();
    if (AValue < low)
      AValue = low;
    else if (!(FPageWidth - GetEndMargin() - AValue > GetStartMargin() + FirstIndent()))
      AValue = FPageWidth - GetEndMargin() - GetStartMargin() - FirstIndent();
  }
  FIndents[itRight].Position = AValue;
  if (OnIndentChanged) OnIndentChanged(this);
  Repaint();
}

void TCustomRuler::SetFlat(bool AValue) {
  if (AValue == FFlat) return;
  FFlat = AValue;
  Repaint();
}
void TCustomRuler::SetInset(int32_t AValue) {
  // Clamped before the comparison, so repeating an oversized value counts as no change.
  AValue = ClampPixel(AValue);
  if (AValue == FInset) return;
  FInset = AValue;
  Repaint();
}
void TCustomRuler::SetMarginColor(TColor AValue) {
  if (AValue == FMarginColor) return;
  FMarginColor = AValue;
  Repaint();
}
void TCustomRuler::SetMaxTabs(int32_t AValue) {
  FMaxTabs = std::max(AValue, 0);
  // Tabs are dropped from the end of the list, and the bracket turns all the deletions into one
  // notification.
  FTabs.BeginUpdate();
  while (FTabs.Count() > FMaxTabs) FTabs.Delete(FTabs.Count() - 1);
  FTabs.EndUpdate();
}
void TCustomRuler::SetOptions(TRulerOptions AValue) {
  if (AValue == FOptions) return;
  FOptions = AValue;
  // The timer drives UpdatePageDimensions twice a second, through Timer and TimerProc.
  if (FOptions.Has(roAutoUpdatePrinterWidth))
    SetTimer(kRulerTimerId, 500);
  else
    KillTimer(kRulerTimerId);
  Repaint();
}
void TCustomRuler::SetRulerColor(TColor AValue) {
  if (AValue == FRulerColor) return;
  FRulerColor = AValue;
  Repaint();
}
void TCustomRuler::SetRulerColorPageEnd(TColor AValue) {
  if (AValue == FRulerColorPageEnd) return;
  FRulerColorPageEnd = AValue;
  Repaint();
}
void TCustomRuler::SetRulerType(TRulerType AValue) {
  if (AValue == FRulerType) return;
  FRulerType = AValue;
  Repaint();
  // Only a change made in the designer resets the settings that depend on direction. At run time
  // they stay as the host set them, and while loading they must not overwrite stored values.
  if (DesignMode() && !Loading()) {
    const bool v = AValue == rtVertical;
    TFont font = Font();
    font.Orientation = v ? 900 : 0;
    SetFont(font);
    // A default-constructed settings object supplies the horizontal defaults, so they are defined
    // in one place.
    FIndentSettings.Options = v ? TIndentOptions{} : TIndentSettings{}.Options;
    FMarginSettings.DragCursor = v ? crSizeNS : crSizeWE;
    SetMaxTabs(v ? 0 : 32);
    FTableEditor.DragCursor = v ? crVSplit : crHSplit;
    FTabSettings.Options = v ? TTabOptions{} : TTabSettings{}.Options;
  }
}
void TCustomRuler::SetUnitsDisplay(TRulerUnits AValue) {
  if (AValue == FUnitsDisplay) return;
  FUnitsDisplay = AValue;
  Repaint();
}
void TCustomRuler::SetZoom(int32_t AValue) {
  // A zoom outside the range would divide by zero or overflow the pixel arithmetic.
  if (AValue < 1 || AValue > 10000 || AValue == FZoom) return;
  FZoom = AValue;
  Repaint();
}
void TCustomRuler::SetScreenRes(int32_t AValue) {
  if (AValue <= 0 || AValue == FScreenRes) return;
  FScreenRes = AValue;
  // The unit stays the same, so this skips the conversion and only renews the pixel factors.
  SetUnitsProgram(FUnitsProgram);
  Repaint();
}
void TCustomRuler::SetPageWidth(TExtended AValue) {
  if (!Finite(AValue) || AValue == FPageWidth) return;
  FPageWidth = AValue;
  if (OnPageWidthChanged) OnPageWidthChanged(this);
  Repaint();
}
void TCustomRuler::SetPageHeight(TExtended AValue) {
  if (!Finite(AValue) || AValue == FPageHeight) return;
  FPageHeight = AValue;
  if (OnPageHeightChanged) OnPageHeightChanged(this);
  Repaint();
}

void TCustomRuler::SetIndentSettings(const TIndentSettings& AValue) {
  FIndentSettings.DragCursor = AValue.DragCursor;
  // Goes through the setter so that the rule about the hanging marker is applied and a change
  // repaints.
  SetIndentOptions(AValue.Options);
}
void TCustomRuler::SetIndentOptions(TIndentOptions AValue) {
  // The rectangle marker is only shown together with the hanging marker.
  if (AValue.Has(ioShowLeftIndent)) AValue.Include(ioShowHangingIndent);
  if (AValue == FIndentSettings.Options) return;
  FIndentSettings.Options = AValue;
  Repaint();
}
void TCustomRuler::SetMarginSettings(const TMarginSettings& AValue) {
  FMarginSettings = AValue;
  Repaint();
}
void TCustomRuler::SetTabSettings(const TTabSettings& AValue) {
  // The fields are copied one by one because SetTabOptions has to compare the new options with the
  // old ones. Copying the whole struct would hide the change, and the tabs would keep their
  // advanced alignments.
  FTabSettings.AddTabOnLeftClick = AValue.AddTabOnLeftClick;
  FTabSettings.DefaultTabAlign = AValue.DefaultTabAlign;
  FTabSettings.DeleteCursor = AValue.DeleteCursor;
  FTabSettings.DragCursor = AValue.DragCursor;
  SetTabOptions(AValue.Options);
  Repaint();
}
void TCustomRuler::SetTabOptions(TTabOptions AValue) {
  if (AValue == FTabSettings.Options) return;
  // Must be worked out before the options are overwritten.
  const bool advancedOff = FTabSettings.Options.Has(toAdvancedTabs) && !AValue.Has(toAdvancedTabs);
  FTabSettings.Options = AValue;
  if (advancedOff) {
    FTabs.BeginUpdate();
    // SetAlign does not reorder the tabs, so walking by index reaches each of them.
    for (int32_t i = 0; i < FTabs.Count(); ++i) FTabs.Items(i)->SetAlign(taLeftAlign);
    FTabs.EndUpdate();
  }
  Repaint();
}
void TCustomRuler::SetDefaultTabAlign(TTabAlign AValue) {
  if (AValue == FTabSettings.DefaultTabAlign) return;
  FTabSettings.DefaultTabAlign = AValue;
  Repaint();
}
void TCustomRuler::SetAddTabOnLeftClick(TAddTabOnLeftClick AValue) {
  if (AValue == FTabSettings.AddTabOnLeftClick) return;
  FTabSettings.AddTabOnLeftClick = AValue;
  Repaint();
}
void TCustomRuler::SetListEditor(const TRulerListEditor& AValue) {
  // Either state is enough: a list editor that goes inactive has to disappear from the screen too.
  const bool repaint = FListEditor.Active || AValue.Active;
  FListEditor = AValue;
  if (repaint) Repaint();
}

void TCustomRuler::DoTabChanged() {
  if (OnTabChanged) OnTabChanged(this);
}

// The bracket makes adding, placing and aligning one notification. The index is settled only after
// EndUpdate, or later still inside a caller's bracket, so the pointer is returned. In centimetres
// 72 points become 2.54.
TTab* TCustomRuler::AddRichEdit98Tab(TExtended APoints, TTabAlign AAlign) {
  FTabs.BeginUpdate();
  TTab* tab = FTabs.Add();
  tab->SetPosition(PointsToUnits(APoints));
  tab->SetAlign(AAlign);
  FTabs.EndUpdate();
  return tab;
}

// --- units ------------------------------------------------------------------------------------------

TExtended TCustomRuler::UnitsPerInch(TRulerUnits AUnits) const {
  // Conversions between units go through the inch. The pixel entry depends on FScreenRes, the
  // others are fixed.
  switch (AUnits) {
    case ruInches:
      return 1;
    case ruCentimeters:
      return 2.54L;
    case ruMillimeters:
      return 25.4L;
    case ruPicas:
      return 6;
    case ruPixels:
      return FScreenRes;
    case ruPoints:
      return 72;
  }
  return 2.54L;
}

// Has to run after each change of FScreenRes or FUnitsProgram. For centimetres at 96 pixels per
// inch the factors are about 37.8 pixels and 28.35 points per unit.
void TCustomRuler::RecomputeFactors() {
  FMultiPixels = FScreenRes / UnitsPerInch(FUnitsProgram);
  FMultiPoints = 72 / UnitsPerInch(FUnitsProgram);
}

void TCustomRuler::SetUnitsProgram(TRulerUnits AValue) {
  if (AValue != FUnitsProgram) {
    // Taken while FUnitsProgram still holds the old unit. From centimetres to inches it is 1 /
    // 2.54, so a page width of 21.59 becomes 8.5.
    const TExtended ratio = UnitsPerInch(AValue) / UnitsPerInch(FUnitsProgram);
    const TExtended tabWidth = DefaultTabWidth();  // an unset width becomes half an inch first
    FUnitsProgram = AValue;
    SetPageHeight(ratio * FPageHeight);
    SetPageWidth(ratio * FPageWidth);
    // The page size is converted even while loading; the positions below are then left as they
    // are.
    if (!Loading()) {
      FDefaultTabWidth = tabWidth * ratio;
      for (auto& ind : FIndents) ind.Position *= ratio;
      for (auto& m : FMargins) m.Position *= ratio;
      // Every position is scaled before the one sort: scaling tab by tab while each set re-sorts
      // would move a scaled tab past an unscaled one, skip that one and scale the other twice.
      FTabs.BeginUpdate();
      for (int32_t i = 0; i < FTabs.Count(); ++i) FTabs.Items(i)->FPosition *= ratio;
      FTabs.SortTabs();
      FTabs.FPending = true;
      FTabs.EndUpdate();
      FTableEditor.ScaleLengths(ratio);
      Repaint();
    }
  }
  // Stands outside the test because SetScreenRes calls with an unchanged unit just for this.
  RecomputeFactors();
}

// An explicit mode on the ruler wins over the direction of the control.
bool TCustomRuler::UseRTL() const {
  switch (FBiDiModeRuler) {
    case bmRightToLeft:
      return true;
    case bmLeftToRight:
      return false;
    default:
      return FControlRightToLeft;
  }
}

// Turns a left-to-right position into a screen position and takes off the glyph's offset. At a
// width of 600, position 100 with offset 4 gives 96, or 495 when mirrored. With offset 0 the
// mirroring undoes itself, so the same call also converts back.
int32_t TCustomRuler::RTLAdjust(int64_t AX, int64_t AOffset) const {
  return ClampPixel(UseRTL() ? int64_t(Width()) - AX - AOffset - 1 : AX - AOffset);
}

TRect TCustomRuler::RTLAdjustRect(const TRect& ARect) const {
  if (!UseRTL()) return ARect;
  // The edges trade places so that Left stays below Right: at a width of 600, 10 to 50 becomes 549
  // to 589.
  return {Width() - ARect.Right - 1, ARect.Top, Width() - ARect.Left - 1, ARect.Bottom};
}

int32_t TCustomRuler::GetClosestOnRuler(int32_t AX, bool ARelative) const {
  // Snap steps in display units, indexed by FUnitsDisplay, so their order must match TRulerUnits.
  // The next line converts to program units: a sixteenth of an inch is 0.15875 in centimetres.
  const TExtended steps[] = {1.0L / 16, 0.25L, 2.5L, 0.5L, 5, 6};
  const TExtended step = steps[FUnitsDisplay] * UnitsPerInch(FUnitsProgram) / UnitsPerInch(FUnitsDisplay);
  if (FRulerType == rtVertical) {
    // A vertical ruler counts from the page top and its top margin; it is never mirrored.
    const TExtended u = ZPixsToUnits(TExtended(int64_t(AX) - FInset));
    const TExtended v =
        ARelative ? TopMargin() + step * RoundEven((u - TopMargin()) / step) : step * RoundEven(u / step);
    return ClampPixel(RoundEven(ZUnitsToPixs(v)) + FInset);
  }
  const TExtended u = ZPixsToUnits(RTLAdjust(AX, FInset));
  const TExtended start = GetStartMargin();
  // With a step of 0.25, an absolute 3.1 is 12.4 steps and snaps to 3.0. In relative mode the
  // steps are counted from the start margin instead of the page edge.
  const TExtended v = ARelative ? start + step * RoundEven((u - start) / step) : step * RoundEven(u / step);
  return RTLAdjust(RoundEven(ZUnitsToPixs(v)) + FInset, 0);
}

// --- placement --------------------------------------------------------------------------------------

TRect TCustomRuler::GetMarginRect(TMarginType AType) const {
  if (FRulerType == rtVertical) {
    if (AType == mtTop) return {4, FInset + 1, Width() - 4, FInset + P(TopMargin())};
    return {4, FInset + P(FPageHeight - BottomMargin()), Width() - 4, FInset + P(FPageHeight)};
  }
  const bool rtl = UseRTL();
  const int32_t bottom = Height() - 10;
  // Both rectangles are built as if for left-to-right and mirrored on return. The one-pixel
  // differences make up for the edges trading places.
  const TRect start{rtl ? FInset : FInset + 1, 4, FInset + P(GetStartMargin()), bottom};
  const TRect end{FInset + P(FPageWidth - GetEndMargin()), 4, FInset + P(FPageWidth) - (rtl ? 1 : 0), bottom};
  // On a right-to-left ruler the right margin is the one at the start.
  const bool isStart = (AType == mtLeft) != rtl;
  return RTLAdjustRect(isStart ? start : end);
}

TRect TCustomRuler::GetMarginGripRect(TMarginType AType) const {
  const TRect r = GetMarginRect(AType);
  // The band follows the grip and not the margin edge, because during a drag the two can differ.
  const int32_t g = FMargins[AType].Grip;
  if (FRulerType == rtVertical) return {r.Left, g - 2, r.Right, g + 2};
  return {g - 2, r.Top, g + 2, r.Bottom};
}

TRect TCustomRuler::GetIndentRect(TIndentType AType) const {
  const TIndent& ind = FIndents[AType];
  return {ind.Left, ind.Top, ind.Left + 9, ind.Top + (ind.Graphic == igRectangle ? 7 : 8)};
}

TRect TCustomRuler::GetLevelRect(TLevelType AType) const {
  TRect r = GetIndentRect(itBoth);
  // The level buttons sit 8 pixels to either side of the rectangle marker and move along with it.
  const int32_t dx = AType == ltLevelDec ? -8 : 8;
  return {r.Left + dx, r.Top, r.Right + dx, r.Bottom};
}

TRect TCustomRuler::GetTabRect(int32_t AIndex) const {
  const TTab* tab = FTabs.Items(AIndex);
  const TTabAlign a = tab->GetRTLAlign();
  // The width goes by the drawn alignment, so a mirrored tab is measured as it appears.
  const int32_t w = a == taLeftAlign || a == taRightAlign ? 6 : 8;
  return {tab->FLeft, tab->FTop, tab->FLeft + w, tab->FTop + 6};
}

void TCustomRuler::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Placements depend on width and height. They are only marked here and worked out by
  // UpdatePlacements, which clears the flag.
  FPlacementsDirty = true;
}

// The order matters: margin grips come first, then the table, then the indents and tabs that build
// on them. Whatever is being dragged keeps its horizontal place, or on a vertical ruler its grip,
// so the drag is not overwritten.
void TCustomRuler::UpdatePlacements() {
  FPlacementsDirty = false;
  if (FRulerType == rtVertical) {
    if (!(FDragInfo.Item == diMarginGrip)) {
      FMargins[mtTop].Grip = GetMarginRect(mtTop).Bottom;
      FMargins[mtBottom].Grip = GetMarginRect(mtBottom).Top;
    }
    PlaceTable();
    return;
  }
  if (FDragInfo.Item != diMarginGrip) {
    // The right edge of the left margin is its inner edge in both reading directions.
    FMargins[mtLeft].Grip = GetMarginRect(mtLeft).Right;
    FMargins[mtRight].Grip = GetMarginRect(mtRight).Left;
  }
  PlaceTable();
  const int32_t b = Height() - 7;
  // The grips are screen positions. Mirroring them back here gives left-to-right values, which the
  // calls below mirror again along with the indents.
  const int32_t s = RTLAdjust(GetStartMarginGrip(), 0);
  const int32_t e = RTLAdjust(GetEndMarginGrip(), 0);
  if (FDragInfo.Item != diIndent) {
    // Inside a table the indents are placed by the table editor instead of from the page margins.
    if (FTableEditor.Active()) {
      for (TIndentType t : {itFirst, itLeft, itBoth, itRight})
        FIndents[t].Left = FTableEditor.RTLAdjust(FTableEditor.CalculateCurrentIndentPosition(t), 4);
    } else {
      FIndents[itFirst].Left = RTLAdjust(int64_t(s) + P(FirstIndent()), 4);
      FIndents[itLeft].Left = RTLAdjust(int64_t(s) + P(FirstIndent() + LeftIndent()), 4);
      FIndents[itBoth].Left = FIndents[itLeft].Left;
      FIndents[itRight].Left = RTLAdjust(int64_t(e) - P(RightIndent()), 4);
    }
  }
  FIndents[itFirst].Top = 0;
  // At a height of 25 the base line is 18: the left and right markers start at 11, the rectangle
  // at 18 and the tabs at 10.
  FIndents[itLeft].Top = b - 7;
  FIndents[itRight].Top = b - 7;
  FIndents[itBoth].Top = b;
  const bool inTable = FTableEditor.Active();
  const int32_t cellLeft = inTable ? FTableEditor.GetCellRect(FTableEditor.CellIndex).Left : 0;
  for (int32_t i = 0; i < FTabs.Count(); ++i) {
    TTab* tab = FTabs.Items(i);
    if (FDragInfo.Item != diTab) {
      const int32_t o = TabOffset(tab->GetRTLAlign());
      // Tab positions count from the cell's left edge in a table and from the start margin
      // otherwise.
      tab->FLeft = inTable ? FTableEditor.RTLAdjust(ClampPixel(int64_t(cellLeft) + P(tab->Position())), o)
                           : RTLAdjust(int64_t(s) + P(tab->Position()), o);
    }
    tab->FTop = b - 8;
  }
}

// --- printer page -----------------------------------------------------------------------------------

void TCustomRuler::UpdatePageDimensions() {
  // In inches; used when no printer option is set or the printer gives no usable size.
  TExtended width = 8.5L, height = 11;
  if (FOptions.Has(roUseDefaultPrinterWidth) || FOptions.Has(roAutoUpdatePrinterWidth)) {
    // The platform answers from its settings (or a cached query), so the poll never blocks.
    double w = 0, h = 0;
    if (QuarnPrinterPaperSize && QuarnPrinterPaperSize(w, h) && std::isfinite(w) && std::isfinite(h) &&
        w > 0 && h > 0) {
      // The paper size arrives in millimetres: 210 by 297 becomes about 8.27 by 11.69 inches.
      width = TExtended(w) / 25.4L;
      height = TExtended(h) / 25.4L;
    }
  }
  // Compared with the last printer size and not with the page, so a page width set by the host
  // survives the polling until the paper changes.
  if (width != FPrinterWidth) {
    FPrinterWidth = width;
    SetPageWidth(width * UnitsPerInch(FUnitsProgram));
  }
  if (height != FPrinterHeight) {
    FPrinterHeight = height;
    SetPageHeight(height * UnitsPerInch(FUnitsProgram));
  }
}

void TCustomRuler::TimerProc() { UpdatePageDimensions(); }

void TCustomRuler::Timer(int32_t AId) {
  if (AId == kRulerTimerId) TimerProc();
}

// --- host services ----------------------------------------------------------------------------------

void TCustomRuler::SetScreenCursor(TCursor ACursor) {
  if (THost* host = Host()) host->SetScreenCursor(ACursor);
}

void TCustomRuler::OverrideHint(const UString& AText) {
  // Only the first override saves the control's own hint. A later one would otherwise save the
  // earlier override, and RestoreHint would bring back the wrong text.
  const bool first = !FOvrHint;
  if (first) FOrgHint = Hint();
  SetHint(AText);
  if (first)
    if (THost* host = Host()) host->ActivateHint(AText, this);
  FOvrHint = true;
}

void TCustomRuler::RestoreHint() {
  if (!FOvrHint) return;
  SetHint(FOrgHint);
  FOvrHint = false;
  if (THost* host = Host()) {
    // With no hint of its own to return to, the control has the pop-up taken down instead of shown
    // empty.
    if (FOrgHint.empty())
      host->CancelHint();
    else
      host->ActivateHint(FOrgHint, this);
  }
}

// Calls must come in pairs: the first saves the setting and switches it off, the second switches
// it back on only if it was on. Starting twice would save the switched-off state and lose the
// setting.
void TCustomRuler::ProcessParentBackground(bool AStarting) {
  if (AStarting) {
    FOldParentBackground = FParentBackground;
    FParentBackground = false;
  } else if (FOldParentBackground) {
    FParentBackground = true;
  }
}

}  // namespace quarn::ui
