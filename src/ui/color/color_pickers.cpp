/*
 * Shows sets of colour squares as a single picker, as a panel with an automatic box and two linked
 * pickers, and as a combo box that drops a similar panel down. A release on a square updates the
 * picker's swatch set, then runs one click handler, which in a panel belongs to the standard
 * picker and stores the colour. In the drop-down this hands the focus to the combo, which copies
 * the colour out, detaches the window and then tells its own listener. Listeners may free the
 * control, so such calls come last or precede a liveness check.
 */
#include "ui/color/color_pickers.h"

#include "os/toolkit/headless_host.h"

namespace quarn::ui {

using namespace os::toolkit;

// --- picker ------------------------------------------------------------------------------------------

TQuarnColorPicker::TQuarnColorPicker(TComponent* AOwner) : TControl(AOwner) {
  TControl::SetColor(0xFFFFFF);
  SetParentColor(false);
  SetTabStop(false);
  // FColorMode starts at ecpmNone, so this call gets past the same-mode test and creates the first
  // swatch set. Painting, selection and the mouse methods use FColorSwatches without a null test
  // and rely on it.
  SetColorMode(ecpmExcel2007Theme);
  SetBounds(Left(), Top(), 100, 100);
}

TQuarnColorPicker::~TQuarnColorPicker() {
  if (FLinkedPicker && FLinkedPicker->FLinkedPicker == this) FLinkedPicker->FLinkedPicker = nullptr;
  if (FLinkedPicker && FLinkedPicker->FParentPicker == this) FLinkedPicker->FParentPicker = nullptr;
  if (FParentPicker && FParentPicker->FLinkedPicker == this) FParentPicker->FLinkedPicker = nullptr;
}

void TQuarnColorPicker::SetColorMode(TExcelColorPickerMode AValue) {
  if (AValue == ecpmNone || AValue == FColorMode || AValue > ecpmExcel97) return;
  FColorMode = AValue;
  // The old set goes together with its selection and hover, so a selection has to be made after
  // the mode is set, as SetExcelColor does.
  switch (AValue) {
    case ecpmExcel2007ThemeCompact:
      FColorSwatches = std::make_unique<TEx2007ThemeSwatches>(true);
      break;
    case ecpmExcel2007Theme:
      FColorSwatches = std::make_unique<TEx2007ThemeSwatches>(false);
      break;
    case ecpmExcel2007Standard:
      FColorSwatches = std::make_unique<TEx2007StandardSwatches>();
      break;
    default:
      FColorSwatches = std::make_unique<TEx97Swatches>();
      break;
  }
  if (Parent()) Parent()->Invalidate();
  // Placed or not, the control takes the new set's size, so it never shows a set cut off.
  SetBounds(Left(), Top(), FColorSwatches->Width(), FColorSwatches->Height());
  Invalidate();
}

void TQuarnColorPicker::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (AWidth > 0 && AHeight > 0 && FColorSwatches) {
    AWidth = FColorSwatches->Width();
    AHeight = FColorSwatches->Height();
  }
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TQuarnColorPicker::Relink(TQuarnColorPicker*& ASlot, TQuarnColorPicker* AValue) {
  ASlot = AValue;
  // The toolkit then calls Notification here when the other picker is freed, which empties the
  // slot and keeps it from dangling.
  if (AValue) FreeNotification(AValue);
}

void TQuarnColorPicker::SetLinkedPicker(TQuarnColorPicker* AValue) {
  if (AValue == this) return;
  if (FLinkedPicker && FLinkedPicker != AValue) {
    if (FLinkedPicker->FLinkedPicker == this) FLinkedPicker->FLinkedPicker = nullptr;
    if (FLinkedPicker->FParentPicker == this) FLinkedPicker->FParentPicker = nullptr;
  }
  Relink(FLinkedPicker, AValue);
  if (!AValue) return;
  AValue->Relink(AValue->FLinkedPicker, this);
  // The parent slot needs no registration of its own: the Relink above already registered this
  // same picker with AValue, and Notification checks both slots.
  AValue->FParentPicker = this;
}

void TQuarnColorPicker::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation != opRemove) return;
  if (AComponent == FLinkedPicker) FLinkedPicker = nullptr;
  if (AComponent == FParentPicker) FParentPicker = nullptr;
}

void TQuarnColorPicker::SetExcelColor(const TXc12Color& AValue) {
  const bool themeSet = FColorMode == ecpmExcel2007Theme || FColorMode == ecpmExcel2007ThemeCompact;
  // The mode is settled before the search because changing it builds a new set without a
  // selection. An indexed colour goes to the Excel 97 set; any other kind keeps either theme set
  // but leaves the standard or Excel 97 set for the full theme set.
  if (AValue.ColorType == exctIndexed) {
    SetColorMode(ecpmExcel97);
  } else if (!themeSet) {
    SetColorMode(ecpmExcel2007Theme);
  }
  if (AValue.ColorType == exctAuto) {
    FColorSwatches->ClearSelected();
    if (FLinkedPicker) {
      FLinkedPicker->FColorSwatches->ClearSelected();
      FLinkedPicker->Invalidate();
    }
  }
  FindAndSelect(AValue);
  Invalidate();
}

bool TQuarnColorPicker::FindAndSelect(const TXc12Color& AColor) {
  Invalidate();
  if (FColorSwatches->SelectColor(AColor)) {
    if (FLinkedPicker) {
      FLinkedPicker->FColorSwatches->ClearSelected();
      FLinkedPicker->Invalidate();
    }
    return true;
  }
  // A failed search has already removed the marks in the grids but leaves the remembered colour,
  // so this call is needed to bring ExcelColor back to unassigned.
  FColorSwatches->ClearSelected();
  if (!FLinkedPicker) return false;
  FLinkedPicker->Invalidate();
  // The partner's swatch set is searched directly; calling its FindAndSelect would come back here
  // through the mutual link and never end when neither has the colour.
  if (FLinkedPicker->FColorSwatches->SelectColor(AColor)) return true;
  FLinkedPicker->FColorSwatches->ClearSelected();
  return false;
}

void TQuarnColorPicker::PaintCanvas(Canvas& ACanvas) {
  ACanvas.Pen() = SolidPen(Color());
  ACanvas.Brush() = TBrush(Color());
  ACanvas.Rectangle({0, 0, Width(), Height()});
  FColorSwatches->Paint(ACanvas);
}

void TQuarnColorPicker::MouseDown(TMouseButton, TShiftState AShift, int32_t AX, int32_t AY) {
  // A press comes where the pointer already is: hit-test as a move there would.
  MouseMove(AShift, AX, AY);
}

void TQuarnColorPicker::MouseMove(TShiftState, int32_t AX, int32_t AY) {
  if (FParentPicker && FParentPicker->FColorSwatches->ClearMouse()) FParentPicker->Invalidate();
  const bool changed =
      FColorSwatches->Contains(AX, AY) ? FColorSwatches->MouseMove(AX, AY) : FColorSwatches->ClearMouse();
  if (changed) Invalidate();
}

void TQuarnColorPicker::MouseLeave() {
  if (FColorSwatches->ClearMouse()) Invalidate();
}

void TQuarnColorPicker::MouseUp(TMouseButton, TShiftState, int32_t AX, int32_t AY) {
  // SwatchHit reads the hit left by the last move or press, so a release in the outer margin,
  // where no square was hit, selects nothing and runs no handler.
  if (!FColorSwatches->Contains(AX, AY) || !FColorSwatches->SwatchHit()) return;
  FColorSwatches->MouseUp(AX, AY);
  Invalidate();
  TNotifyEvent handler = FClickEvent;
  if (FLinkedPicker) {
    // ClearSelected also resets the remembered colour, so the new one is stored after it. Both
    // pickers then report the same ExcelColor, though only the clicked one shows a mark.
    FLinkedPicker->FColorSwatches->ClearSelected();
    FLinkedPicker->FColorSwatches->SetSelectedColor(FColorSwatches->SelectedColor());
    FLinkedPicker->Invalidate();
    // In a linked pair the parent's handler replaces the own one, with the clicked picker still
    // passed as the sender. A click on the panel's theme picker thus runs the standard picker's
    // handler, which reads the theme picker's colour.
    if (FParentPicker && FParentPicker->FClickEvent) handler = FParentPicker->FClickEvent;
  }
  if (handler) handler(this);
}

// --- the panel of the multi-colour picker and the drop-down -------------------------------------------

TQuarnColorPanelBase::TQuarnColorPanelBase(TComponent* AOwner, int32_t AExtra)
    : TControl(AOwner), FExtra(AExtra) {
  SetTabStop(false);
  FCPTheme = new TQuarnColorPicker(this);
  FCPTheme->SetParent(this);
  FCPTheme->SetColorMode(ecpmExcel2007ThemeCompact);
  // Any positive size will do, as SetBounds replaces it with the set's size. The top of 40 leaves
  // 20 for the automatic band and 20 for the first title.
  FCPTheme->SetBounds(1, 2 * kTitleHeight, 1, 1);
  FCPStandard = new TQuarnColorPicker(this);
  FCPStandard->SetParent(this);
  FCPStandard->SetColorMode(ecpmExcel2007Standard);
  FCPStandard->SetBounds(1, FCPTheme->Top() + FCPTheme->Height() + kTitleHeight, 1, 1);
  FCPStandard->SetLinkedPicker(FCPTheme);
  // Clicks of both pickers arrive here: the standard picker is the theme picker's parent picker.
  FCPStandard->SetOnClick([this](TControl* ASender) {
    // The sender may be either picker, so the colour is read from it and not from FCPStandard.
    FSelColor = static_cast<TQuarnColorPicker*>(ASender)->ExcelColor();
    Invalidate();
    Chosen(false);
  });
  SetBounds(0, 0, FCPStandard->Width() + FExtra, FCPStandard->Top() + FCPStandard->Height() + FExtra);
}

void TQuarnColorPanelBase::SetCompact(bool AValue) {
  FCPTheme->SetColorMode(AValue ? ecpmExcel2007ThemeCompact : ecpmExcel2007Theme);
  Invalidate();
}

void TQuarnColorPanelBase::SetColor(const TXc12Color& AValue) { FCPTheme->FindAndSelect(AValue); }

void TQuarnColorPanelBase::ChooseAutomatic() {
  // The colour is stored first because Chosen leads to code that reads SelectedColor, such as the
  // colour combo's BeforeCloseUp.
  FSelColor = Xc12AutoColor();
  Invalidate();
  Chosen(true);
}

void TQuarnColorPanelBase::PaintCanvas(Canvas& ACanvas) {
  PaintBackground(ACanvas);
  const int32_t w = Width(), stdTop = FCPStandard->Top();
  ACanvas.Pen() = SolidPen(kTitleColor);
  ACanvas.Brush() = TBrush(kTitleColor);
  ACanvas.Rectangle({1, kTitleHeight, w - 2, 2 * kTitleHeight});
  ACanvas.Rectangle({1, stdTop - kTitleHeight, w - 2, stdTop - 2});
  ACanvas.Pen() = SolidPen(0x000000);
  ACanvas.Brush() = TBrush(0x000000);
  ACanvas.Rectangle({4, 4, 16, 16});
  if (FSelColor.ColorType == exctAuto) {
    ACanvas.Pen() = SolidPen(kAutoFrame, 2);
    ACanvas.Brush().Style = bsClear;
    ACanvas.Rectangle({3, 3, 18, 18});
  }
  ACanvas.Brush().Style = bsClear;
  TFont font = Font();
  font.Color = kTextColor;
  font.Style = 0;
  ACanvas.Font() = font;
  ACanvas.TextOut(24, 4, u"Automatic");
  font.Style = fsBold;
  ACanvas.Font() = font;
  ACanvas.TextOut(8, 22, u"Theme colors");
  ACanvas.TextOut(8, stdTop - 18, u"Standard colors");
}

TQuarnMultiColorPicker::TQuarnMultiColorPicker(TComponent* AOwner) : TQuarnColorPanelBase(AOwner, 5) {
  FSelColor = Xc12AutoColor();
}

void TQuarnMultiColorPicker::PaintBackground(Canvas& ACanvas) {
  ACanvas.Pen() = SolidPen(0x808080);
  ACanvas.Brush() = TBrush(0xFFFFFF);
  ACanvas.Rectangle({0, 0, Width(), Height()});
}

void TQuarnMultiColorPicker::MouseDown(TMouseButton, TShiftState, int32_t, int32_t AY) {
  // The full width of the top 20 rows counts as the automatic box. Presses lower down on the panel
  // itself, such as on a title, do nothing.
  if (AutomaticAt(AY)) ChooseAutomatic();
}

void TQuarnMultiColorPicker::Chosen(bool AAutomatic) {
  const std::weak_ptr<void> alive = AliveToken();
  if (TNotifyEvent handler = FSelectEvent) handler(this);
  // The handler may have freed the panel.
  if (AAutomatic && !alive.expired()) SetVisible(false);
}

// --- drop-down window --------------------------------------------------------------------------------

TQuarnDropDownWin::TQuarnDropDownWin(TComponent* AOwner, TQuarnWindowComboBox* ACombo)
    : TControl(AOwner), FCombo(ACombo) {
  if (FCombo) FreeNotification(FCombo);
}

TQuarnDropDownWin::~TQuarnDropDownWin() {
  // Marked first, so a focus loss during the teardown is ignored by FocusChanged and cannot start
  // another close.
  MarkDestroying();
  if (FCombo && FCombo->FDropDown == this) FCombo->FDropDown = nullptr;
}

void TQuarnDropDownWin::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FCombo) FCombo = nullptr;
}

void TQuarnDropDownWin::ReturnFocus() {
  TQuarnWindowComboBox* combo = FCombo;
  if (!combo) return;
  // Taking the focus closes the drop-down and may run the combo's OnSelect, which may free it.
  const std::weak_ptr<void> alive = combo->AliveToken();
  combo->SetFocus();
  // A combo that cannot take the focus (disabled, hidden) still closes its drop-down.
  if (!alive.expired() && combo->FDropDown == this) combo->DropDownDone();
}

bool TQuarnDropDownWin::WantsKey(int32_t AKey) const { return AKey == vkEscape || TControl::WantsKey(AKey); }

void TQuarnDropDownWin::KeyDown(int32_t AKey, TShiftState) {
  if (AKey != vkEscape) return;
  // The flag has to be set before the focus moves, because DropDownDone copies it to the combo
  // while the window closes.
  FCancel = true;
  ReturnFocus();
}

void TQuarnDropDownWin::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) { ReturnFocus(); }

void TQuarnDropDownWin::FocusChanged(bool AFocused) {
  // FreeDropDown detaches the window before removing it, so a focus loss caused by that removal
  // fails these tests and the close runs once.
  if (!AFocused && !Destroying() && FCombo && FCombo->FDropDown == this) FCombo->DropDownDone();
}

void TQuarnDropDownWin::CancelMode(TControl* ASender) {
  // A press on the own combo closes the drop-down through the combo's press handler.
  if (ASender == FCombo || (ASender && ASender->TopParent() == this)) return;
  if (FCombo && FCombo->FDropDown == this) FCombo->DropDownDone();
}

namespace {
// The panel inside the colour drop-down: a chosen colour hands the focus back to the combo.
class TDropDownColorPanel : public TQuarnColorPanelBase {
 public:
  TDropDownColorPanel(TQuarnColorPickerDropDown* AOwner, std::function<void()> AChosen)
      : TQuarnColorPanelBase(AOwner, 2), FOnChosen(std::move(AChosen)) {}
  void MouseDown(TMouseButton, TShiftState, int32_t, int32_t AY) override {
    if (AutomaticAt(AY))
      ChooseAutomatic();
    else
      FOnChosen();  // a press on the background closes as a press on the window does
  }

 protected:
  void PaintBackground(Canvas& ACanvas) override {
    ACanvas.Pen() = SolidPen(0x000000);
    ACanvas.Brush() = TBrush(0xFFFFFF);
    ACanvas.Rectangle({0, 0, Width(), Height()});
  }
  void Chosen(bool) override { FOnChosen(); }

 private:
  std::function<void()> FOnChosen;
};
}  // namespace

TQuarnColorPickerDropDown::TQuarnColorPickerDropDown(TComponent* AOwner, TQuarnWindowComboBox* ACombo)
    : TQuarnDropDownWin(AOwner, ACombo) {
  auto* panel = new TDropDownColorPanel(this, [this] { ReturnFocus(); });
  panel->SetParent(this);
  FPanel = panel;
  SetBounds(0, 0, FPanel->Width(), FPanel->Height());
}

// --- combo box ---------------------------------------------------------------------------------------

TQuarnWindowComboBox::TQuarnWindowComboBox(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 110, 21);
}

TQuarnWindowComboBox::~TQuarnWindowComboBox() {
  MarkDestroying();
  // Still open: the combo goes from outside the drop-down's handlers (a choice closes it before
  // OnSelect runs), so it goes at once; a deferred release would outlive a window closing now.
  if (TQuarnDropDownWin* dd = FDropDown) {
    // Both sides forget each other before the delete, so the window's destructor finds no combo
    // and does not reach back into this half-destroyed one.
    FDropDown = nullptr;
    dd->RemoveFreeNotification(this);
    dd->FCombo = nullptr;
    delete dd;
  }
}

void TQuarnWindowComboBox::SetState(TQuarnComboState AValue) {
  if (FState == AValue) return;
  FState = AValue;
  Invalidate();
}

void TQuarnWindowComboBox::SetEnabled(bool AValue) {
  TControl::SetEnabled(AValue);
  SetState(AValue ? sbcsNormal : sbcsDisabled);
  Invalidate();
}

void TQuarnWindowComboBox::MouseEnter() {
  // Hover only replaces normal, so the pointer coming or going changes neither the clicked look of
  // an open drop-down nor the disabled look.
  if (FState == sbcsNormal) SetState(sbcsHoover);
}

void TQuarnWindowComboBox::MouseLeave() {
  if (FState == sbcsHoover) SetState(sbcsNormal);
}

void TQuarnWindowComboBox::FreeDropDown() {
  TQuarnDropDownWin* dd = FDropDown;
  if (!dd) return;
  FDropDown = nullptr;
  // The window may still be handling the event that closes it: it goes after that event, and
  // from now on it knows no combo to call back.
  dd->RemoveFreeNotification(this);
  dd->FCombo = nullptr;
  THost* host = dd->Host();
  if (host) {
    dd->Release();
    host->Remove(dd);
  } else {
    delete dd;
  }
}

void TQuarnWindowComboBox::DropDownDone() {
  // FIsDestroyingDropdown is set while a press on the combo closes the window; such a close runs
  // neither BeforeCloseUp nor CloseUp.
  if (!FDropDown || FIsDestroyingDropdown) return;
  FCanceled = FDropDown->FCancel;
  // The cancel flag and the choice are read while the window is still attached, and CloseUp comes
  // last because its handler may free the combo.
  BeforeCloseUp();
  FreeDropDown();
  Invalidate();
  CloseUp();
}

void TQuarnWindowComboBox::FocusChanged(bool AFocused) {
  if (!AFocused) {
    if (IsEnabled()) SetState(sbcsNormal);
    return;
  }
  const std::weak_ptr<void> alive = AliveToken();
  DropDownDone();
  if (!alive.expired() && IsEnabled()) SetState(sbcsHoover);
}

void TQuarnWindowComboBox::DropDownOpen() {
  THost* host = Host();
  if (FDropDown || !host || !IsEnabled()) return;
  TQuarnDropDownWin* dd = CreateDropDown();
  if (!dd) return;
  FDropDown = dd;
  FCanceled = false;
  int64_t ox = 0, oy = 0;
  WindowOrigin(ox, oy);
  const int32_t w = dd->Width() > 0 ? dd->Width() : 150, h = dd->Height() > 0 ? dd->Height() : 150;
  // For a combo 21 high whose origin is at 100, the window's top is 100 + 21 + 1 = 122. The sum is
  // made in 64 bits and then clamped, so extreme positions do not overflow.
  dd->SetBounds(ClampCoord(ox), ClampCoord(oy + Height() + 1), w, h);
  host->Add(dd, true);
  dd->SetFocus();
  // Set after the focus has moved, since a combo that loses the focus goes back to normal in
  // FocusChanged.
  SetState(sbcsClicked);
}

void TQuarnWindowComboBox::MouseDown(TMouseButton AButton, TShiftState, int32_t, int32_t) {
  if (AButton != TMouseButton::Left) return;
  if (FDropDown) {
    // A press on the open combo only closes it. The flag holds off DropDownDone in case the
    // removal moves the focus, so no choice is taken over and no handler runs.
    FIsDestroyingDropdown = true;
    FreeDropDown();
    FIsDestroyingDropdown = false;
    SetState(sbcsHoover);
  } else {
    DropDownOpen();
  }
  Invalidate();
}

void TQuarnWindowComboBox::PaintCanvas(Canvas& ACanvas) {
  const int32_t w = Width(), h = Height();
  ACanvas.Pen() = SolidPen(0xC0C0C0);
  ACanvas.Brush() = TBrush(0xFFFFFF);
  ACanvas.Rectangle({0, 0, w, h});
  if (Focused()) ACanvas.DrawFocusRect({2, 2, w - 20, h - 2});
  // The button: its face and border say the state, the arrow greys when disabled.
  struct TLook {
    uint32_t Face, Border, Arrow;
  };
  // The rows follow the order of TQuarnComboState, so a new state needs its row at the same
  // position.
  static constexpr TLook looks[] = {
      {0xF4F4F4, 0xD9D9D9, 0xA0A0A0},  // disabled
      {0xE5E5E5, 0xACACAC, 0x404040},  // normal
      {0xE5F1FB, 0x0078D7, 0x202020},  // hover
      {0xCCE4F7, 0x005499, 0x000000},  // clicked
  };
  const TLook& look = looks[FState <= sbcsClicked ? FState : sbcsNormal];
  const TRect button{w - 18, 1, w - 1, h - 1};
  ACanvas.Pen() = SolidPen(look.Border);
  ACanvas.Brush() = TBrush(look.Face);
  ACanvas.Rectangle(button);
  // With a size of 110 by 21 the button spans 92 to 109 and 1 to 20, its centre is (100, 10), and
  // the arrow has the corners (96, 8), (104, 8) and (100, 12).
  const int32_t cx = button.Left + button.Width() / 2, cy = button.Top + button.Height() / 2;
  const TPoint arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  ACanvas.Pen() = SolidPen(look.Arrow);
  ACanvas.Brush() = TBrush(look.Arrow);
  ACanvas.Polygon(arrow);
}

// --- colour combo box --------------------------------------------------------------------------------

TQuarnColorComboBox::TQuarnColorComboBox(TComponent* AOwner) : TQuarnWindowComboBox(AOwner) {}

void TQuarnColorComboBox::SetColor(const TXc12Color& AValue) {
  FColor = AValue;
  Invalidate();
}

TQuarnDropDownWin* TQuarnColorComboBox::CreateDropDown() {
  // The window has no owner, so the combo frees it, through FreeDropDown or its own destructor.
  return new TQuarnColorPickerDropDown(nullptr, this);
}

void TQuarnColorComboBox::BeforeCloseUp() {
  if (auto* dd = dynamic_cast<TQuarnColorPickerDropDown*>(DropDown())) FSelColor = dd->SelectedColor();
}

void TQuarnColorComboBox::CloseUp() {
  // Unassigned means that nothing was chosen, so the colour stays and no handler runs.
  if (FSelColor.ColorType == exctUnassigned) return;
  FColor = FSelColor;
  FSelColor = Xc12Unassigned();
  Invalidate();
  if (TNotifyEvent handler = FSelectEvent) handler(this);
}

void TQuarnColorComboBox::PaintCanvas(Canvas& ACanvas) {
  TQuarnWindowComboBox::PaintCanvas(ACanvas);
  const TRect field{4, 4, Width() - 22, Height() - 4};
  if (FColor.ColorType == exctUnassigned) return;
  if (FColor.ColorType == exctAuto) {
    ACanvas.Brush() = TBrush(0xFFFFFF);
    ACanvas.FillRect(field);
    ACanvas.Brush().Style = bsClear;
    ACanvas.Font() = Font();
    ACanvas.TextOut(8, 4, u"Automatic");
    return;
  }
  const uint32_t rgb = ColorRGB();
  ACanvas.Pen() = SolidPen(rgb);
  ACanvas.Brush() = TBrush(rgb);
  ACanvas.Rectangle(field);
}

}  // namespace quarn::ui
