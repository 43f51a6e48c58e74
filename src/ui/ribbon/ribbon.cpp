#include "ui/ribbon/ribbon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "base/exception.h"
#include "ui/actions/actions.h"
#include "os/toolkit/headless_host.h"
#include "ui/ribbon/ribbon_dropdowns.h"

namespace quarn {

using namespace os::toolkit;

namespace {

// The ribbon's colours (red, green, blue).
constexpr TColor kBack = 0xF1F1F1, kBand = 0x2A579A, kBandHover = 0x3E6DB6, kLine = 0xD5D5D5,
                 kGrey = 0x666666, kHover = 0xC5C5C5, kDown = 0xAEAEAE, kFrame = 0x808080,
                 kDisabled = 0xB5B3B5, kLaunchHover = 0xD1D1D1, kLaunchDown = 0xA9A9A9;

int32_t RoundEven(double AValue) { return int32_t(std::nearbyint(AValue)); }

// A large caption is split at its last space when its first space is not its first character.
bool SplitCaption(const UString& ACaption, UString& AFirst, UString& ASecond) {
  const size_t first = ACaption.find(u' ');
  if (first == UString::npos || first == 0) return false;
  const size_t last = ACaption.rfind(u' ');
  AFirst = ACaption.substr(0, last);
  ASecond = ACaption.substr(last + 1);
  return true;
}

void FillRect(Canvas& ACanvas, const TRect& ARect, TColor AColor) {
  ACanvas.Brush().Color = AColor;
  ACanvas.Brush().Style = bsSolid;
  ACanvas.FillRect(ARect);
}

void Line(Canvas& ACanvas, int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, TColor AColor) {
  ACanvas.Pen() = TPen(AColor);
  ACanvas.MoveTo(AX1, AY1);
  ACanvas.LineTo(AX2, AY2);
}

// A filled downward triangle: a 6-pixel top edge centred at AX, apex 3 pixels lower.
void Arrow(Canvas& ACanvas, int32_t AX, int32_t AY) {
  ACanvas.Pen() = TPen(kGrey);
  ACanvas.Brush().Color = kGrey;
  ACanvas.Brush().Style = bsSolid;
  const TPoint pts[] = {{AX - 3, AY}, {AX + 3, AY}, {AX, AY + 3}};
  ACanvas.Polygon(pts);
}

void Text(Canvas& ACanvas, const TRect& ARect, const UString& AText, TColor AColor, uint32_t AFormat) {
  if (AText.empty()) return;
  ACanvas.Brush().Style = bsClear;
  ACanvas.Font().Color = AColor;
  ACanvas.DrawText(ARect, AText, AFormat | tfSingleLine | tfVCenter);
}

}  // namespace

void QuarnRibbonPaintButtonFace(Canvas* ACanvas, const TRect& ARect, TQuarnRMouseState AState,
                                bool AChecked) {
  if (!ACanvas) throw Exception("Canvas is Nil");
  const bool hover = AState == amsHoover || AState == amsSplitHoover;
  if (AChecked && hover) {
    ACanvas->Pen() = TPen(kFrame);
    ACanvas->Brush().Color = kDown;
    ACanvas->Brush().Style = bsSolid;
    ACanvas->Rectangle(ARect);
    return;
  }
  TColor c = kBack;
  if (AChecked || AState == amsDown || AState == amsHooverDown)
    c = kDown;
  else if (hover)
    c = kHover;
  FillRect(*ACanvas, ARect, c);
}

// --- action binding ----------------------------------------------------------------------------------

void TQuarnRActionBinding::Set(TAction* AAction) {
  if (FAction) {
    FAction->ClearOnChange(FSlot);
    FAction->RemoveFreeNotification(FNotify);
  }
  FAction = AAction;
  if (!AAction) return;
  FNotify = AAction->AddFreeNotification([this] { FAction = nullptr; });
  if (FOnChange) {
    FSlot = AAction->SetOnChange(FOnChange);
    FOnChange();
  }
}

// --- items and collections --------------------------------------------------------------------------------

TQuarnRCollectionItem::TQuarnRCollectionItem(TCollection* ACollection, TQuarnRibbon* ARibbon)
    : TCollectionItem(ACollection), FRibbon(ARibbon) {
  if (!FRibbon)
    if (auto* c = dynamic_cast<TQuarnRCollection*>(ACollection)) FRibbon = c->Ribbon();
}

TQuarnRCollectionItem* TQuarnRCollectionItem::Hit(int32_t AX, int32_t AY) {
  return FEnabled && AX >= FRect.Left && AX <= FRect.Right && AY >= FRect.Top && AY <= FRect.Bottom ? this
                                                                                                    : nullptr;
}

void TQuarnRCollectionItem::MouseEnter() {
  if (FEnabled) FState = amsHoover;
}
void TQuarnRCollectionItem::MouseLeave() {
  if (FEnabled) FState = amsNormal;
}
void TQuarnRCollectionItem::Calc(Canvas&, int32_t&, int32_t&) {}
void TQuarnRCollectionItem::Paint(Canvas&) {}
void TQuarnRCollectionItem::MouseDown(int32_t, int32_t) { FState = amsDown; }
void TQuarnRCollectionItem::MouseUp(int32_t AX, int32_t AY) { FState = Hit(AX, AY) ? amsHoover : amsNormal; }

TQuarnRCollectionItem* TQuarnRCollection::Hit(int32_t AX, int32_t AY) {
  for (int32_t i = 0; i < Count(); ++i)
    if (TQuarnRCollectionItem* hit = RItems(i)->Hit(AX, AY)) return hit;
  return nullptr;
}

// --- sub-buttons and tabs --------------------------------------------------------------------------------

TQuarnRibbonSubButton::TQuarnRibbonSubButton(TQuarnRibbon* ARibbon, TQuarnRibbonButton* AButton)
    : TQuarnRCollectionItem(nullptr, ARibbon), FButton(AButton) {}

void TQuarnRibbonSubButton::Paint(Canvas& ACanvas) {
  if (FPaintEvent) {
    FPaintEvent(ACanvas);
    return;
  }
  // A group's launcher.
  FillRect(ACanvas, FRect, FState == amsDown ? kLaunchDown : FState == amsHoover ? kLaunchHover : kBack);
  const int32_t d = (FRibbon->GrpCapSize() - 7) / 2;
  const int32_t x = FRect.Right - d - 7, y = FRect.Bottom - d - 7;
  ACanvas.Pen() = TPen(kGrey);
  auto poly = [&](std::initializer_list<TPoint> APts) {
    std::vector<TPoint> pts;
    for (TPoint p : APts) pts.push_back({x + p.X, y + p.Y});
    ACanvas.Polyline(pts);
    ACanvas.MoveTo(pts.back().X, pts.back().Y);
    ACanvas.LineTo(pts.back().X + 1, pts.back().Y);  // the end point too
  };
  poly({{0, 5}, {0, 0}, {6, 0}});
  poly({{3, 6}, {6, 6}, {6, 2}});
  poly({{4, 5}, {5, 5}, {5, 3}});
  poly({{4, 4}, {2, 2}});
}

void TQuarnRibbonSubButton::MouseDown(int32_t AX, int32_t AY) {
  TQuarnRCollectionItem::MouseDown(AX, AY);
  if (FButton) FButton->SplitDown();
  if (FMouseDownEvent) {
    // The event may open a menu that waits in a nested loop.
    const std::function<void()> event = FMouseDownEvent;
    event();
  }
}

void TQuarnRibbonSubButton::MouseUp(int32_t AX, int32_t AY) {
  TQuarnRCollectionItem::MouseUp(AX, AY);
  if (TAction* a = Action()) FRibbon->Guard([a] { a->Execute(); });
}

TQuarnRibbonTab::TQuarnRibbonTab(TCollection* ACollection) : TQuarnRCollectionItem(ACollection) {
  if (auto* tabs = dynamic_cast<TQuarnRibbonTabs*>(ACollection)) tabs->FSelected = this;
}

void TQuarnRibbonTab::Calc(Canvas& ACanvas, int32_t& AX, int32_t&) {
  FRect = {AX, 0, AX + ACanvas.TextWidth(FCaption) + 2 * FRibbon->TabMargin(), FRibbon->TabHeight()};
  AX = FRect.Right;
}

void TQuarnRibbonTab::Paint(Canvas& ACanvas) {
  const bool selected = static_cast<TQuarnRibbonTabs*>(Collection())->FSelected == this;
  FillRect(ACanvas, FRect, selected ? kBack : FState == amsHoover ? kBandHover : kBand);
  Text(ACanvas, FRect, FCaption, selected ? kBand : 0xFFFFFF, tfCenter);
}

void TQuarnRibbonTab::MouseDown(int32_t AX, int32_t AY) {
  TQuarnRCollectionItem::MouseDown(AX, AY);
  if (FClickEvent) FClickEvent();
  FRibbon->Invalidate();
}

// --- buttons
// ---------------------------------------------------------------------------------------------------

TQuarnRibbonButton::TQuarnRibbonButton(TCollection* ACollection) : TQuarnRCollectionItem(ACollection) {}

TQuarnRibbonButton::~TQuarnRibbonButton() {
  if (FRibbon && FRibbon->FCurrItem && (FRibbon->FCurrItem == this || FRibbon->FCurrItem == FSplitBtn.get()))
    FRibbon->FCurrItem = nullptr;
  if (FRibbon && FRibbon->FListBox && FRibbon->FListBox->Button() == this) FRibbon->FListBox->Close();
  if (FRibbon && FRibbon->FColorPicker && FRibbon->FColorPicker->Button() == this)
    FRibbon->FColorPicker->SetButton(nullptr);
}

TQuarnRibbonButtons* TQuarnRibbonButton::Buttons() const {
  return static_cast<TQuarnRibbonButtons*>(Collection());
}
bool TQuarnRibbonButton::Large() const { return Buttons() && Buttons()->Large(); }

void TQuarnRibbonButton::SetCaption(const UString& AValue) {
  FCaption = AValue;
  if (FRibbon) FRibbon->Invalidate();
}
void TQuarnRibbonButton::SetShowCaption(bool AValue) {
  FShowCaption = AValue;
  if (FRibbon) FRibbon->Invalidate();
}
void TQuarnRibbonButton::SetComboWidth(int32_t AValue) {
  FComboWidth = std::clamp(AValue, 0, 1000);
  if (FRibbon) FRibbon->Invalidate();
}
void TQuarnRibbonButton::SetImageIndex(int32_t AValue) {
  FImageIndex = AValue;
  if (FRibbon) FRibbon->RepaintItem(this);
}
void TQuarnRibbonButton::SetEnabled(bool AValue) {
  FEnabled = AValue;
  if (FRibbon) FRibbon->RepaintItem(this);
}
void TQuarnRibbonButton::SetChecked(bool AValue) {
  FChecked = AValue;
  if (FRibbon) FRibbon->RepaintItem(this);
}
void TQuarnRibbonButton::SetGroupIndex(int32_t AValue) {
  FGroupIndex = AValue;
  if (FRibbon) FRibbon->RepaintItem(this);
}
void TQuarnRibbonButton::SetComboItems(const TStringList& AValue) { FComboItems.Assign(AValue); }

void TQuarnRibbonButton::SetStyle(TQuarnRibbonButtonStyle AValue) {
  FStyle = AValue;
  if (AValue >= arbsSplit && AValue <= arbsFontComboBox) {
    if (!FSplitBtn) {
      FSplitBtn = std::make_unique<TQuarnRibbonSubButton>(FRibbon, this);
      // The split part's face is painted with the whole button.
      FSplitBtn->FPaintEvent = [this](Canvas& ACanvas) { Paint(ACanvas); };
    }
  } else {
    if (FRibbon && FRibbon->FCurrItem == FSplitBtn.get() && FSplitBtn) FRibbon->FCurrItem = nullptr;
    FSplitBtn.reset();
  }
  if (AValue == arbsCheckBox) {
    FShowCaption = true;
    FAutoCheck = true;
  }
  FCapture = AValue == arbsComboBox || AValue == arbsFontComboBox;
  if (FRibbon) FRibbon->Invalidate();
}

void TQuarnRibbonButton::ActionChanged() {
  TAction* a = Action();
  if (!a) return;
  FCaption = a->Caption();
  FAutoCheck = a->AutoCheck();
  FChecked = a->Checked();
  if (!Large()) FImageIndex = a->ImageIndex();
  if (a->GroupIndex() > 0) FGroupIndex = a->GroupIndex();
  if (FRibbon) FRibbon->Invalidate();
}

TQuarnRCollectionItem* TQuarnRibbonButton::Hit(int32_t AX, int32_t AY) {
  if (FStyle == arbsBreak ||
      (Large() && (FStyle == arbsCheckBox || FStyle == arbsComboBox || FStyle == arbsFontComboBox)))
    return nullptr;
  if (!TQuarnRCollectionItem::Hit(AX, AY)) return nullptr;
  if (FSplitBtn && FSplitBtn->Hit(AX, AY)) return FSplitBtn.get();
  return this;
}

void TQuarnRibbonButton::Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) {
  TQuarnRibbon& r = *FRibbon;
  const bool showText = FShowCaption && !FCaption.empty();
  if (Large()) {
    switch (FStyle) {
      case arbsNormal:
      case arbsDropDown:
      case arbsSplit:
      case arbsSplitThemeColors: {
        int32_t w = 0;
        if (!FCaption.empty()) {
          UString a, b;
          if (SplitCaption(FCaption, a, b)) {
            const int32_t extra = FStyle == arbsNormal ? 0 : 10;
            w = std::max(ACanvas.TextWidth(a), ACanvas.TextWidth(b) + extra);
          } else {
            w = ACanvas.TextWidth(FCaption);
          }
          w += 2 * r.TextMargin();
        }
        FRect.Left = AX + 2;
        FRect.Top = AY + 2;
        FRect.Right = FRect.Left - 2 + std::max(r.LargeWidth(), w);
        FRect.Bottom = FRect.Top + 3 * r.RowHeight() - 2;
        AX = FRect.Right + 1;
        if (FSplitBtn)
          FSplitBtn->FRect = {FRect.Left, FRect.Bottom - 2 * r.TextHeight(), FRect.Right, FRect.Bottom};
        break;
      }
      case arbsSeparator:
        FRect = {AX + 2, AY + 2, AX + r.CharWidth(), AY + 3 * r.RowHeight()};
        AX = FRect.Right + 1;
        break;
      default:
        FRect = {AX, AY, AX, AY};
        break;
    }
    return;
  }
  if (FStyle == arbsBreak) {
    FRect = {AX, AY, AX, AY};
    return;
  }
  FRect.Left = AX + 1;
  FRect.Top = AY + 1;
  FRect.Bottom = AY + r.RowHeight();
  int32_t right = AX - 1;
  if (FImageIndex >= 0) right += r.RowHeight() + 2;
  const int32_t textW = showText ? ACanvas.TextWidth(FCaption) : 0;
  switch (FStyle) {
    case arbsNormal:
      right += textW + 2 * r.TextMargin();
      break;
    case arbsDropDown:
      right += textW + 2 * r.TextMargin() + r.CharWidth();
      break;
    case arbsCheckBox:
      right += ACanvas.TextWidth(FCaption) + r.SmallImgSz() + 2 * r.TextMargin();
      break;
    case arbsSplit:
    case arbsSplitThemeColors:
      // A margin on each side of the caption, as the other styles: with one the split part covered
      // the caption's last letters.
      right += textW + 2 * r.TextMargin() + r.SmallSplitSz();
      break;
    case arbsComboBox:
    case arbsFontComboBox:
      right += r.CharWidth() * FComboWidth + 2 * r.TextMargin() + r.SmallSplitSz() + 2;
      break;
    case arbsSeparator:
      right = FRect.Left + r.SmallImgSz() / 4;
      break;
    default:
      break;
  }
  if (FStyle != arbsSeparator) right = std::max(right, FRect.Left + r.RowHeight());
  FRect.Right = right;
  if (FSplitBtn) {
    const int32_t part =
        FStyle == arbsComboBox || FStyle == arbsFontComboBox ? r.SmallSplitSz() + 2 : r.SmallSplitSz();
    FSplitBtn->FRect = {FRect.Right - part, FRect.Top, FRect.Right, FRect.Bottom};
  }
  AX = FRect.Right + 1;
}

void TQuarnRibbonButton::PaintFace(Canvas& ACanvas, const TRect& ARect, TQuarnRMouseState AState,
                                   bool AChecked) const {
  QuarnRibbonPaintButtonFace(&ACanvas, ARect, AState, AChecked);
}

void TQuarnRibbonButton::Paint(Canvas& ACanvas) {
  if (FStyle == arbsBreak) return;
  if (Large())
    PaintLarge(ACanvas);
  else
    PaintSmall(ACanvas);
}

void TQuarnRibbonButton::PaintLarge(Canvas& ACanvas) {
  TQuarnRibbon& r = *FRibbon;
  if (FStyle == arbsSeparator) {
    const int32_t x = (FRect.Left + FRect.Right) / 2;
    Line(ACanvas, x, FRect.Top, x, FRect.Bottom, kLine);
    return;
  }
  if (FStyle == arbsCheckBox || FStyle == arbsComboBox || FStyle == arbsFontComboBox) return;
  const bool split = FSplitBtn != nullptr;
  if (split) {
    const TRect main{FRect.Left, FRect.Top, FRect.Right, FSplitBtn->FRect.Top};
    PaintFace(ACanvas, main, FSplitBtn->State() != amsNormal ? amsNormal : FState, FChecked);
    PaintFace(ACanvas, FSplitBtn->FRect, FState != amsNormal ? amsNormal : FSplitBtn->State(), FChecked);
    if (FState != amsNormal || FSplitBtn->State() != amsNormal) {
      ACanvas.Brush().Color = kHover;
      ACanvas.FrameRect(FRect);
    }
  } else {
    PaintFace(ACanvas, FRect, FState, FChecked);
  }
  if (TImageList* images = r.LargeImages(); images && FImageIndex >= 0 && FImageIndex < images->Count())
    images->Draw(ACanvas, (FRect.Left + FRect.Right - images->Width()) / 2, FRect.Top + 2, FImageIndex,
                 FEnabled);
  const TColor color = FEnabled ? 0x000000 : kDisabled;
  const TRect band{FRect.Left, FRect.Bottom - 2 * r.TextHeight(), FRect.Right, FRect.Bottom};
  UString a, b;
  const bool arrow = FStyle != arbsNormal;
  if (!FCaption.empty() && FShowCaption && SplitCaption(FCaption, a, b)) {
    const TRect l1{band.Left, band.Top, band.Right, band.Top + r.TextHeight()};
    TRect l2{band.Left, band.Top + r.TextHeight(), band.Right - (arrow ? 10 : 0), band.Bottom};
    Text(ACanvas, l1, a, color, tfCenter);
    Text(ACanvas, l2, b, color, tfCenter);
    if (arrow) Arrow(ACanvas, l2.Left + (l2.Width() + ACanvas.TextWidth(b)) / 2 + 5, l2.Top + 5);
  } else {
    if (FShowCaption)
      Text(ACanvas, {band.Left, band.Top, band.Right, band.Top + r.TextHeight()}, FCaption, color, tfCenter);
    if (arrow) Arrow(ACanvas, (band.Left + band.Right) / 2, band.Top + r.TextHeight() + 5);
  }
}

void TQuarnRibbonButton::PaintSmall(Canvas& ACanvas) {
  TQuarnRibbon& r = *FRibbon;
  const TColor color = FEnabled ? 0x000000 : kDisabled;
  const int32_t h = FRect.Height();
  auto image = [&](int32_t& ATextLeft) {
    ATextLeft = FRect.Left;
    TImageList* images = r.SmallImages();
    if (FImageIndex < 0) return;
    ATextLeft = FRect.Left + r.RowHeight() + 2;
    if (images && FImageIndex < images->Count())
      images->Draw(ACanvas, FRect.Left + 1 + (h - 16) / 2, FRect.Top + (h - 16) / 2, FImageIndex);
  };
  switch (FStyle) {
    case arbsSeparator: {
      const int32_t x = (FRect.Left + FRect.Right) / 2;
      Line(ACanvas, x, FRect.Top, x, FRect.Bottom, kLine);
      return;
    }
    case arbsCheckBox: {
      FillRect(ACanvas, FRect, kBack);
      const int32_t sz = r.CheckBoxSz();
      const TRect box{FRect.Left + r.TextMargin() / 2, FRect.Top + (h - sz) / 2,
                      FRect.Left + r.TextMargin() / 2 + sz, FRect.Top + (h - sz) / 2 + sz};
      ACanvas.Pen() = TPen(0x000000);
      ACanvas.Brush().Color = FState == amsDown ? kDown : FState == amsHoover ? kHover : 0xFFFFFF;
      ACanvas.Brush().Style = bsSolid;
      ACanvas.Rectangle(box);
      if (FChecked) {
        ACanvas.Pen() = TPen(0x000000, 2);
        ACanvas.MoveTo(box.Left + 3, box.Top + 3);
        ACanvas.LineTo(box.Right - 3, box.Bottom - 3);
        ACanvas.MoveTo(box.Right - 3, box.Top + 3);
        ACanvas.LineTo(box.Left + 3, box.Bottom - 3);
      }
      Text(ACanvas, {FRect.Left + r.SmallImgSz(), FRect.Top, FRect.Right, FRect.Bottom}, FCaption, color,
           tfCenter);
      return;
    }
    case arbsComboBox:
    case arbsFontComboBox: {
      ACanvas.Pen() = TPen(FState == amsHoover ? kDown : kHover);
      ACanvas.Brush().Color = 0xFFFFFF;
      ACanvas.Brush().Style = bsSolid;
      ACanvas.Rectangle(FRect);
      const TRect part = InflateRect(FSplitBtn->FRect, -1, -1);
      const TQuarnRMouseState s = FSplitBtn->State();
      FillRect(ACanvas, part, FChecked ? kDown : s == amsDown ? kDown : s == amsHoover ? kHover : 0xFFFFFF);
      Arrow(ACanvas, (part.Left + part.Right) / 2, (part.Top + part.Bottom) / 2 - 1);
      Text(ACanvas, {FRect.Left + r.TextMargin() / 2, FRect.Top + 1, part.Left - 1, FRect.Bottom - 1},
           FCaption, color, tfLeft);
      return;
    }
    case arbsSplit:
    case arbsSplitThemeColors: {
      const TRect main{FRect.Left, FRect.Top, FSplitBtn->FRect.Left, FRect.Bottom};
      PaintFace(ACanvas, main, FSplitBtn->State() != amsNormal ? amsNormal : FState, FChecked);
      PaintFace(ACanvas, FSplitBtn->FRect, FState != amsNormal ? amsNormal : FSplitBtn->State(), FChecked);
      if (FState != amsNormal || FSplitBtn->State() != amsNormal) {
        ACanvas.Brush().Color = kHover;
        ACanvas.FrameRect(FRect);
      }
      int32_t left = 0;
      image(left);
      if (FShowCaption)
        Text(ACanvas, {left + r.TextMargin(), FRect.Top, FRect.Right - r.SmallSplitSz(), FRect.Bottom},
             FCaption, color, tfLeft);
      Arrow(ACanvas, FRect.Right - r.SmallSplitSz() / 2, FRect.Top + r.RowHeight() / 2);
      return;
    }
    default: {
      PaintFace(ACanvas, FRect, FState, FChecked);
      int32_t left = 0;
      image(left);
      TRect text{left, FRect.Top, FRect.Right, FRect.Bottom};
      if (FStyle == arbsDropDown) {
        text.Right -= r.CharWidth() / 2;
        Arrow(ACanvas, FRect.Right - r.CharWidth() / 2 - r.CharWidth() / 2, FRect.Top + h / 2 - 1);
      }
      if (FShowCaption) Text(ACanvas, text, FCaption, color, tfCenter);
      return;
    }
  }
}

void TQuarnRibbonButton::MouseDown(int32_t AX, int32_t AY) {
  if (!FEnabled) return;
  TQuarnRCollectionItem::MouseDown(AX, AY);
  if (FStyle == arbsDropDown) {
    DoDropDown();
  } else if (FStyle == arbsComboBox || FStyle == arbsFontComboBox) {
    SetChecked(true);
    const TPoint p = FRibbon->ToForm(FRect.Left, FRect.Bottom + 1);
    FRibbon->ShowListBox(this, p.X, p.Y, FStyle == arbsFontComboBox);
  }
}

void TQuarnRibbonButton::MouseUp(int32_t AX, int32_t AY) {
  if (!FEnabled) return;
  TQuarnRCollectionItem::MouseUp(AX, AY);
  if (FGroupIndex > 0 && Buttons()) Buttons()->DoGroup(this);
  if (FAutoCheck) SetChecked(!FChecked);
  if (FStyle == arbsComboBox || FStyle == arbsFontComboBox) return;
  if (FStyle == arbsSplitThemeColors && !FColorValue.empty()) {
    FRibbon->ExecuteColor(this, FColorValue);
    return;
  }
  if (TAction* a = Action()) FRibbon->Guard([a] { a->Execute(); });
}

bool TQuarnRibbonButton::DoDropDown() {
  // The action fills the menu before every drop-down: popup actions share one menu, which the last
  // one prepared holds.
  if (auto* a = dynamic_cast<TQuarnActionBase*>(Action())) {
    a->Prepare();
    if (auto* menu = static_cast<TPopupMenu*>(a->HasObject(typeid(TPopupMenu)))) FDropDownMenu = menu;
  }
  if (!FDropDownMenu) return false;
  TPopupMenu* menu = FDropDownMenu;
  const int32_t notify = menu->AddFreeNotification([this] { FDropDownMenu = nullptr; });
  std::weak_ptr<void> ribbonAlive = FRibbon->AliveToken();
  std::weak_ptr<void> menuAlive = menu->AliveToken();
  SetChecked(true);
  const TPoint p = FRibbon->ToWindow(FRect.Left, FRect.Bottom + 1);
  // The menu waits in a nested loop; the ribbon, the button or the menu may be gone after it.
  TQuarnRibbon* ribbon = FRibbon;
  const int32_t pageIndex = Index();
  TCollection* collection = Collection();
  // The chosen entry's click runs inside Popup.
  FRibbon->Guard([&] { menu->Popup(p.X, p.Y, ribbon->Host()); });
  if (!menuAlive.expired()) menu->RemoveFreeNotification(notify);
  if (ribbonAlive.expired()) return true;
  if (pageIndex >= 0 && pageIndex < collection->Count() && collection->Items(pageIndex) == this) {
    SetChecked(false);
    ribbon->RepaintItem(this);
  }
  return true;
}

void TQuarnRibbonButton::SplitDown() {
  if (FStyle == arbsSplit) {
    if (DoDropDown()) return;
    if (FRibbon->FShowListBoxEv) FRibbon->FShowListBoxEv(FRibbon, this);
    if (FComboItems.Count() > 0) {
      SetChecked(true);
      const TPoint p = FRibbon->ToForm(FRect.Left, FRect.Bottom + 1);
      FRibbon->ShowListBox(this, p.X, p.Y, false);
    }
  } else if (FStyle == arbsSplitThemeColors) {
    const TPoint p = FRibbon->ToForm(FRect.Left, FRect.Bottom + 1);
    FRibbon->ShowColorPicker(this, p.X, p.Y);
  } else if (FStyle == arbsComboBox || FStyle == arbsFontComboBox) {
    MouseDown(FRect.Left, FRect.Top);
  }
}

TQuarnRibbonButton* TQuarnRibbonButtons::Add() {
  TQuarnRibbonButton* b = TQuarnRCollectionOf::Add();
  if (FRibbon) FRibbon->Invalidate();
  return b;
}

TQuarnRibbonButton* TQuarnRibbonButtons::Add(const UString& ACaption, int32_t AImageIndex, TAction* AAction) {
  TQuarnRibbonButton* b = Add();
  b->SetCaption(ACaption);
  b->SetImageIndex(AImageIndex);
  b->SetAction(AAction);
  return b;
}

void TQuarnRibbonButtons::DoGroup(TQuarnRibbonButton* AButton) {
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnRibbonButton* b = Items(i);
    if (b != AButton && b->GroupIndex() == AButton->GroupIndex()) b->FChecked = false;
  }
  AButton->FChecked = true;
  if (FRibbon) FRibbon->Invalidate();
}

void TQuarnRibbonButtons::Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) {
  const int32_t x0 = AX;
  if (FLarge) {
    for (int32_t i = 0; i < Count(); ++i) Items(i)->Calc(ACanvas, AX, AY);
    FRect = {x0, AY, AX, AY + FRibbon->PageHeight()};
    return;
  }
  FBreakCount = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Style() == arbsBreak) ++FBreakCount;
  const int32_t rh = FRibbon->RowHeight();
  const int32_t gap = FBreakCount == 0 ? rh : FBreakCount == 1 ? rh / 3 : 0;
  int32_t x = x0, y = AY + gap, widest = x0;
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnRibbonButton* b = Items(i);
    if (b->Style() == arbsBreak) {
      widest = std::max(widest, x);
      x = x0;
      y += rh + gap;
      b->FRect = {x, y, x, y};
      continue;
    }
    b->Calc(ACanvas, x, y);
  }
  widest = std::max(widest, x);
  FRect = {x0, AY, widest, AY + FRibbon->PageHeight()};
  AX = widest;
}

// --- groups and pages
// ----------------------------------------------------------------------------------------

TQuarnRibbonGroup::TQuarnRibbonGroup(TCollection* ACollection) : TQuarnRCollectionItem(ACollection) {
  FLarge = std::make_unique<TQuarnRibbonButtons>(FRibbon, this, true);
  FSmall = std::make_unique<TQuarnRibbonButtons>(FRibbon, this, false);
}

void TQuarnRibbonGroup::SetCaption(const UString& AValue) {
  FCaption = AValue;
  if (FRibbon) FRibbon->Invalidate();
}

void TQuarnRibbonGroup::SetContentButton(bool AValue) {
  if (AValue && !FContent) FContent = std::make_unique<TQuarnRibbonSubButton>(FRibbon, nullptr);
  if (!AValue && FContent) {
    if (FRibbon && FRibbon->CurrItem() == FContent.get()) FRibbon->MouseLeave();
    FContent.reset();
  }
  if (FRibbon) FRibbon->Invalidate();
}

TQuarnRCollectionItem* TQuarnRibbonGroup::Hit(int32_t AX, int32_t AY) {
  if (FCollapsed) return FFold ? FFold->Hit(AX, AY) : nullptr;
  if (FContent)
    if (TQuarnRCollectionItem* h = FContent->Hit(AX, AY)) return h;
  if (TQuarnRCollectionItem* h = FLarge->Hit(AX, AY)) return h;
  return FSmall->Hit(AX, AY);
}

void TQuarnRibbonGroup::Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) {
  TQuarnRibbon& r = *FRibbon;
  const int32_t x0 = AX;
  if (FCollapsed) {
    if (!FFold) {
      FFold = std::make_unique<TQuarnRibbonSubButton>(FRibbon, nullptr);
      FFold->FPaintEvent = [this](Canvas& ACanvas) {
        const TRect b = FFold->FRect;
        QuarnRibbonPaintButtonFace(&ACanvas, b, FFold->State(), false);
        ACanvas.Font() = FRibbon->Font();
        Text(ACanvas, {b.Left, b.Top + FRibbon->RowHeight(), b.Right, b.Bottom - FRibbon->TextHeight()},
             FCaption, clBlack, tfCenter);
        Arrow(ACanvas, (b.Left + b.Right) / 2, b.Bottom - FRibbon->TextHeight() + 2);
      };
      FFold->FMouseDownEvent = [this] { ShowFoldMenu(); };
    }
    // Its buttons take no place: the mouse finds none of them.
    for (TQuarnRibbonButtons* list : {FLarge.get(), FSmall.get()})
      for (int32_t i = 0; i < list->Count(); ++i) list->Items(i)->FRect = {x0, AY, x0, AY};
    const int32_t capW = FCaption.empty() ? 0 : ACanvas.TextWidth(FCaption) + 2 * r.TextMargin();
    const int32_t width = std::max(capW, r.LargeWidth()) + 4;
    FRect = {x0, AY, x0 + width, AY + r.PageHeight()};
    FFold->FRect = {x0 + 2, AY + 2, x0 + width - 2, AY + 3 * r.RowHeight()};
    if (FContent) FContent->FRect = {x0, AY, x0, AY};
    AX = FRect.Right + r.LineWidth();
    return;
  }
  int32_t x = x0, y = AY;
  FLarge->Calc(ACanvas, x, y);
  FSmall->Calc(ACanvas, x, y);
  const int32_t capW = FCaption.empty() ? 0 : ACanvas.TextWidth(FCaption) + 2 * r.TextMargin();
  const int32_t width = std::max(x - x0, capW + r.ContentSize());
  FRect = {x0, AY, x0 + width, AY + r.PageHeight()};
  if (FContent)
    FContent->FRect = {FRect.Right - r.ContentSize(), FRect.Bottom - r.ContentSize(), FRect.Right,
                       FRect.Bottom};
  AX = FRect.Right + r.LineWidth();
}

void TQuarnRibbonGroup::ShowFoldMenu() {
  TQuarnRibbon* ribbon = FRibbon;
  if (!ribbon || !FFold || !ribbon->Host()) return;
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  for (TQuarnRibbonButtons* list : {FLarge.get(), FSmall.get()})
    for (int32_t i = 0; i < list->Count(); ++i) {
      TQuarnRibbonButton* b = list->Items(i);
      TAction* a = b->Action();
      // Combo boxes need their list; breaks and separators are no entries.
      if (!a || b->Style() == arbsBreak || b->Style() == arbsSeparator || b->Style() == arbsComboBox ||
          b->Style() == arbsFontComboBox)
        continue;
      auto* item = new TMenuItem(menu.get());
      item->SetCaption(b->Caption().empty() ? a->Caption() : b->Caption());
      item->SetEnabled(a->Enabled());
      item->SetChecked(a->Checked());
      item->SetOnClick([ribbon, a](TControl*) { ribbon->Guard([a] { a->Execute(); }); });
      menu->Items()->Add(item);
    }
  const TPoint p = ribbon->ToWindow(FFold->FRect.Left, FFold->FRect.Bottom + 1);
  std::weak_ptr<void> alive = ribbon->AliveToken();
  menu->Popup(p.X, p.Y, ribbon->Host());
  if (!alive.expired()) {
    FFold->SetState(amsNormal);
    ribbon->Invalidate();
  }
}

void TQuarnRibbonGroup::Paint(Canvas& ACanvas) {
  TQuarnRibbon& r = *FRibbon;
  FillRect(ACanvas, {FRect.Left, FRect.Top, FRect.Right, FRect.Bottom - r.RowHeight()}, kBack);
  Line(ACanvas, FRect.Right, FRect.Top, FRect.Right, FRect.Bottom, kLine);
  if (FCollapsed) {
    if (FFold) FFold->Paint(ACanvas);
    const TRect band{FRect.Left, FRect.Bottom - r.GrpCapSize(), FRect.Right, FRect.Bottom};
    FillRect(ACanvas, band, kBack);
    return;
  }
  for (int32_t i = 0; i < FLarge->Count(); ++i) FLarge->Items(i)->Paint(ACanvas);
  for (int32_t i = 0; i < FSmall->Count(); ++i) FSmall->Items(i)->Paint(ACanvas);
  TRect band{FRect.Left, FRect.Bottom - r.GrpCapSize(), FRect.Right, FRect.Bottom};
  if (FContent) band.Right -= r.ContentSize();
  FillRect(ACanvas, band, kBack);
  Text(ACanvas, band, FCaption, kGrey, tfCenter);
  if (FContent) FContent->Paint(ACanvas);
}

TQuarnRibbonPage::TQuarnRibbonPage(TCollection* ACollection) : TQuarnRCollectionItem(ACollection) {
  FGroups = std::make_unique<TQuarnRibbonGroups>(FRibbon);
  auto* pages = dynamic_cast<TQuarnRibbonPages*>(ACollection);
  if (!pages) return;
  FTab = pages->Tabs()->Add();
  FTab->FClickEvent = [this, pages] { pages->Select(this); };
  pages->FSelected = this;
}

TQuarnRibbonPage::~TQuarnRibbonPage() {
  auto* pages = dynamic_cast<TQuarnRibbonPages*>(Collection());
  if (!pages) return;
  if (pages->FSelected == this) pages->FSelected = nullptr;
  if (FRibbon && FRibbon->FCurrItem) {
    // The part under the mouse may be one of this page's.
    FRibbon->FCurrItem = nullptr;
  }
  if (FTab && pages->Tabs()) {
    const int32_t i = pages->Tabs()->IndexOf(FTab);
    if (pages->Tabs()->FSelected == FTab) pages->Tabs()->FSelected = nullptr;
    if (i >= 0) pages->Tabs()->TCollection::Delete(i);
  }
}

UString TQuarnRibbonPage::Caption() const { return FTab ? FTab->Caption() : UString(); }

void TQuarnRibbonPage::SetCaption(const UString& AValue) {
  if (FTab) FTab->SetCaption(AValue);
  if (FRibbon) FRibbon->Invalidate();
}

TQuarnRCollectionItem* TQuarnRibbonPage::Hit(int32_t AX, int32_t AY) { return FGroups->Hit(AX, AY); }

void TQuarnRibbonPage::Calc(Canvas& ACanvas, int32_t& AX, int32_t& AY) {
  const int32_t x0 = AX;
  auto layout = [&] {
    int32_t x = x0;
    for (int32_t i = 0; i < FGroups->Count(); ++i) {
      int32_t y = AY;
      FGroups->Items(i)->Calc(ACanvas, x, y);
    }
    return FGroups->Count() ? FGroups->Items(FGroups->Count() - 1)->FRect.Right : x0;
  };
  for (int32_t i = 0; i < FGroups->Count(); ++i) FGroups->Items(i)->SetCollapsed(false);
  int32_t right = layout();
  // Too wide for the ribbon: groups fold from the right, the first one never.
  const int32_t room = FRibbon ? FRibbon->Width() : 0;
  for (int32_t i = FGroups->Count() - 1; i > 0 && room > 0 && right > room; --i) {
    FGroups->Items(i)->SetCollapsed(true);
    right = layout();
  }
  FRect = {x0, AY, right, AY + FRibbon->PageHeight()};
}

void TQuarnRibbonPage::Paint(Canvas& ACanvas) {
  for (int32_t i = 0; i < FGroups->Count(); ++i) FGroups->Items(i)->Paint(ACanvas);
}

TQuarnRibbonPages::TQuarnRibbonPages(TQuarnRibbon* ARibbon)
    : TQuarnRCollectionOf(ARibbon), FTabs(std::make_unique<TQuarnRibbonTabs>(ARibbon)) {}

void TQuarnRibbonPages::Select(TQuarnRibbonPage* APage) {
  FSelected = APage;
  if (APage && APage->Tab()) FTabs->FSelected = APage->Tab();
  if (FRibbon) FRibbon->Invalidate();
}

void TQuarnRibbonPages::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TQuarnRibbonPage* gone = Items(AIndex);
  if (gone == FSelected) {
    int32_t pick = Count() >= 3 ? 1 : Count() == 2 ? 0 : -1;
    // The second page (the first of two) is what programs built on the ribbon rely on. It may be
    // the page that goes: the nearest remaining one serves instead, the next
    // page before the previous.
    if (pick == AIndex) pick = AIndex + 1 < Count() ? AIndex + 1 : AIndex - 1;
    Select(pick >= 0 ? Items(pick) : nullptr);
    if (!FSelected) FTabs->FSelected = nullptr;
  }
  TCollection::Delete(AIndex);
  if (FRibbon) FRibbon->Invalidate();
}

// --- application menu entries
// ------------------------------------------------------------------------------------

TQuarnRibbonAppSubMenuItem::TQuarnRibbonAppSubMenuItem(TCollection* ACollection)
    : TCollectionItem(ACollection) {}

void TQuarnRibbonAppSubMenuItem::ActionChanged() {
  TAction* a = Action();
  if (!a) return;
  Caption = a->Caption();
  auto* qa = dynamic_cast<TQuarnAction*>(a);
  ImageIndex = qa ? qa->LargeImageIndex() : a->ImageIndex();
}

TQuarnRibbonAppMenuItem::TQuarnRibbonAppMenuItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TQuarnRibbonAppMenuItem::ActionChanged() {
  TAction* a = Action();
  if (!a) return;
  Caption = a->Caption();
  if (ImageIndex < 0) ImageIndex = a->ImageIndex();
}

// --- the control
// ------------------------------------------------------------------------------------------------------

TQuarnRibbon::TQuarnRibbon(TComponent* AOwner) : TControl(AOwner) {
  TFont f = Font();
  f.Name = u"Calibri";
  f.Size = 10;
  SetFont(f);
  SetBounds(0, 0, 100, 100);
  SetAlign(alTop);
  FPages = std::make_unique<TQuarnRibbonPages>(this);
  FAppMenuItems = std::make_unique<TQuarnRibbonAppMenuItems>();
}

TQuarnRibbon::~TQuarnRibbon() {
  MarkDestroying();
  SetQuarnActions(nullptr);
  FCurrItem = nullptr;
  // The drop-downs belong to the owner form; they must not call back into a ribbon that is gone.
  if (FListBox) {
    FListBox->Close();
    delete FListBox;
  }
  delete FColorPicker;
  if (FAppMenu) {
    delete FAppMenu;
    FAppMenu = nullptr;
  }
  FPages.reset();
}

void TQuarnRibbon::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation != opRemove) return;
  if (AComponent == FQuarnActions) {
    FQuarnActions = nullptr;
    FSmallImages = nullptr;
    FLargeImages = nullptr;
  }
  if (AComponent == FListBox) FListBox = nullptr;
  if (AComponent == FColorPicker) FColorPicker = nullptr;
  if (AComponent == FAppMenu) FAppMenu = nullptr;
  if (AComponent == FMRUAction) FMRUAction = nullptr;
}

void TQuarnRibbon::SetQuarnActions(TQuarnActionList* AValue) {
  if (AValue == FQuarnActions) return;
  if (FQuarnActions) RemoveFreeNotification(FQuarnActions);
  FQuarnActions = AValue;
  if (!AValue) {
    FSmallImages = nullptr;
    FLargeImages = nullptr;
    return;
  }
  if (!FSmallImages) FSmallImages = AValue->Images();
  if (!FLargeImages) FLargeImages = AValue->LargeImages();
  FreeNotification(AValue);
}

TImageList* TQuarnRibbon::SmallImages() const {
  return FQuarnActions && FQuarnActions->Images() ? FQuarnActions->Images() : FSmallImages;
}
TImageList* TQuarnRibbon::LargeImages() const {
  return FQuarnActions && FQuarnActions->LargeImages() ? FQuarnActions->LargeImages() : FLargeImages;
}

int32_t TQuarnRibbon::SelectedPageIndex() const {
  return FPages->SelectedPage() ? FPages->IndexOf(FPages->SelectedPage()) : 0;
}

void TQuarnRibbon::SetSelectedPageIndex(int32_t AValue) {
  if (AValue < 0 || AValue >= FPages->Count()) return;
  FPages->Select(FPages->Items(AValue));
}

UString TQuarnRibbon::MRUString() const {
  if (!FAppMenu) return {};
  const int32_t i = FAppMenu->MRUIndex();
  TStringList& mru = FAppMenuItems->MRU();
  return i >= 0 && i < mru.Count() ? mru[i] : UString();
}

void TQuarnRibbon::AddMRU(const UString& AText) {
  TStringList& mru = FAppMenuItems->MRU();
  const int32_t i = mru.IndexOf(AText);
  if (i >= 0) {
    mru.Exchange(0, i);
    return;
  }
  mru.Insert(0, AText);
  while (mru.Count() > FAppMenuItems->MRUCount()) mru.Delete(mru.Count() - 1);
}

void TQuarnRibbon::Setup(Canvas& ACanvas) {
  if (FSetupDone) return;
  ACanvas.Font() = Font();
  FTextHeight = ACanvas.TextHeight(u"Wg");
  const UString sample = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  FCharWidth = std::max(1, (ACanvas.TextWidth(sample) / 26 + 1) / 2);
  FTextMargin = FCharWidth;
  FRowHeight = RoundEven(FTextHeight * 1.6);
  FTabHeight = 2 * FTextHeight;
  FTabMargin = 2 * FCharWidth;
  FGrpCapSize = RoundEven(FTextHeight * 1.2);
  FContentSize = FTextHeight;
  FCheckBoxSz = FTextHeight;
  FPageHeight = 3 * FRowHeight + FGrpCapSize;
  FLineWidth = 1;
  FLargeWidth = 44;
  FSmallImgSz = 16;
  FLargeImgSz = 32;
  FSmallSplitSz = 2 * FCharWidth;
  FSetupDone = true;
  // Top alignment keeps the width of the parent.
  SetBounds(Left(), Top(), Align() == alTop ? Width() : 200, FTabHeight + FPageHeight + 1);
}

void TQuarnRibbon::Calc(Canvas& ACanvas) {
  ACanvas.Font() = Font();
  int32_t x = 0, y = 0;
  TQuarnRibbonTabs* tabs = FPages->Tabs();
  for (int32_t i = 0; i < tabs->Count(); ++i) tabs->Items(i)->Calc(ACanvas, x, y);
  for (int32_t i = 0; i < FPages->Count(); ++i) {
    int32_t px = 0, py = FTabHeight;
    FPages->Items(i)->Calc(ACanvas, px, py);
  }
}

void TQuarnRibbon::PaintCanvas(Canvas& ACanvas) {
  if (!FSetupDone) Setup(ACanvas);
  Calc(ACanvas);
  FillRect(ACanvas, {0, 0, Width(), Height()}, kBack);
  FillRect(ACanvas, {0, 0, Width(), FTabHeight}, kBand);
  Line(ACanvas, 0, Height() - 1, Width(), Height() - 1, kLine);
  TQuarnRibbonTabs* tabs = FPages->Tabs();
  for (int32_t i = 0; i < tabs->Count(); ++i) tabs->Items(i)->Paint(ACanvas);
  if (TQuarnRibbonPage* page = FPages->SelectedPage()) page->Paint(ACanvas);
}

TQuarnRCollectionItem* TQuarnRibbon::HitTest(int32_t AX, int32_t AY) {
  if (TQuarnRibbonPage* page = FPages->SelectedPage())
    if (TQuarnRCollectionItem* h = page->Hit(AX, AY)) return h;
  return FPages->Tabs()->Hit(AX, AY);
}

void TQuarnRibbon::MouseMove(TShiftState, int32_t AX, int32_t AY) {
  TQuarnRCollectionItem* hit = HitTest(AX, AY);
  if (hit == FCurrItem) return;
  if (FCurrItem) {
    FCurrItem->MouseLeave();
    RepaintItem(FCurrItem);
  }
  FCurrItem = hit;
  if (hit) {
    hit->MouseEnter();
    RepaintItem(hit);
  }
}

void TQuarnRibbon::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left) return;
  FMouseIsDown = true;
  FToDestroy.clear();
  if (!FCurrItem) MouseMove(0, AX, AY);
  if (!FCurrItem) return;
  auto* tab = dynamic_cast<TQuarnRibbonTab*>(FCurrItem);
  if (tab && FPages->Tabs()->IndexOf(tab) == 0) {
    ShowAppMenu(tab);
    return;
  }
  HideAppMenu();
  TQuarnRCollectionItem* item = FCurrItem;
  std::weak_ptr<void> alive = AliveToken();
  item->MouseDown(AX, AY);
  if (!alive.expired()) Invalidate();
}

void TQuarnRibbon::MouseUp(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left || !FMouseIsDown) return;
  FMouseIsDown = false;
  if (!FCurrItem) return;
  std::weak_ptr<void> alive = AliveToken();
  FCurrItem->MouseUp(AX, AY);
  if (!alive.expired()) Invalidate();
}

void TQuarnRibbon::MouseLeave() {
  if (!FCurrItem) return;
  FCurrItem->SetState(amsNormal);
  FCurrItem = nullptr;
  Invalidate();
}

void TQuarnRibbon::Guard(const std::function<void()>& AWork) {
  if (!FOnActionError) {
    AWork();
    return;
  }
  // The handler is copied: the work may free the ribbon.
  TErrorEvent handler = FOnActionError;
  try {
    AWork();
  } catch (const std::exception& e) {
    handler(e);
  }
}

void TQuarnRibbon::HandleMessage(const TMessage& AMessage) {
  if (AMessage.Msg == kCloseMenuMessage) {
    // A list of the menu that lost the focus to the other list keeps the menu open.
    if (AMessage.WParam == 1 && FAppMenu && Host() &&
        (Host()->Focus() == FAppMenu->LbMenu() || Host()->Focus() == FAppMenu->LbPage()))
      return;
    // The pointer left the tab over the menu, which the ribbon never saw: the tab is drawn normal
    // again, not left highlighted.
    if (FCurrItem) FCurrItem->SetState(amsNormal);
    FCurrItem = nullptr;
    HideAppMenu();
    return;
  }
  TControl::HandleMessage(AMessage);
}

TControl* TQuarnRibbon::OwnerForm() const {
  if (auto* form = dynamic_cast<TControl*>(Owner())) return form;
  return const_cast<TQuarnRibbon*>(this)->TopParent();
}

TPoint TQuarnRibbon::ToWindow(int32_t AX, int32_t AY) const {
  int64_t x = 0, y = 0;
  WindowOrigin(x, y);
  return {int32_t(x + AX), int32_t(y + AY)};
}

TPoint TQuarnRibbon::ToForm(int32_t AX, int32_t AY) const {
  TControl* form = OwnerForm();
  int64_t fx = 0, fy = 0;
  if (form) form->WindowOrigin(fx, fy);
  const TPoint w = ToWindow(AX, AY);
  return {int32_t(w.X - fx), int32_t(w.Y - fy)};
}

void TQuarnRibbon::FontNames(const std::vector<UString>& AFamilies, TStringList& AList) {
  std::vector<std::pair<UString, UString>> names;  // lower-cased key, name
  std::unordered_set<UString> seen;
  for (const UString& f : AFamilies) {
    // Vertical-writing faces start with an at sign; the list offers the upright ones.
    if (f.empty() || f[0] == u'@') continue;
    UString key = LowerCase(f);
    if (!seen.insert(key).second) continue;
    names.emplace_back(std::move(key), f);
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  AList.Clear();
  for (const auto& n : names) AList.Add(n.second);
}

}  // namespace quarn
