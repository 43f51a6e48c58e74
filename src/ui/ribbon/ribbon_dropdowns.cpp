// The ribbon's drop-downs: the combo list (the font list among them), the colour picker and the
// application menu. Each is owned by and placed on the ribbon's owner form, at the button's
// position mapped into the form's pixels.
#include "ui/ribbon/ribbon_dropdowns.h"

#include <algorithm>
#include <cmath>

#include "base/format_settings.h"
#include "os/fonts/font_catalog.h"
#include "os/toolkit/headless_host.h"
#include "ui/actions/actions.h"
#include "ui/color/xc12_color.h"

namespace quarn {

using namespace os::toolkit;

namespace {

// Each value is a grey with three equal bytes, so it reads the same whichever order TColor keeps
// its channels in.
constexpr TColor kMenuHover = 0xC5C5C5, kSelected = 0xAEAEAE, kSepLine = 0xD5D5D5, kGrey = 0x666666,
                 kSplitZone = 0xF1F1F1;

// Puts a drop-down above the form's other children: the last child is painted last.
void BringToFront(TControl* AControl, TControl* AForm) {
  if (!AForm) return;
  // The control is detached first so that the second call adds it anew, behind the children
  // already there in the list and so painted over them.
  AControl->SetParent(nullptr);
  AControl->SetParent(AForm);
}

// A typed value applied: the button and its action show AText, and the action runs with it.
void ApplyText(TQuarnRibbon& ARibbon, TQuarnRibbonButton* AButton, const UString& AText) {
  // The button takes the text even when it has no action. FValString is filled before Execute,
  // since the action may read it while running. FValInteger is left alone because a typed value
  // has no row, unlike a pick in DoClick.
  AButton->SetCaption(AText);
  if (TAction* a = AButton->Action()) {
    a->SetCaption(AText);
    if (auto* qa = dynamic_cast<TQuarnActionBase*>(a)) qa->FValString = AText;
    ARibbon.Guard([a] { a->Execute(); });
  }
}

}  // namespace

// --- the hover list -------------------------------------------------------------------------------------

TQuarnRHooverListBox::TQuarnRHooverListBox(TComponent* AOwner, TQuarnRibbon* ARibbon)
    : TListBox(AOwner), FRibbon(ARibbon) {
  SetStyle(lbOwnerDrawFixed);
  // The handler captures this, which holds because the list owns the handler. All row painting
  // goes through DrawRow, so a new style needs a case there.
  SetOnDrawItem([this](TListBox*, int32_t AIndex, const TRect& ARect, uint8_t AState) {
    DrawRow(AIndex, ARect, AState);
  });
}

// Tracks the row under the mouse and whether the mouse is in the row's right-hand zone, RowHeight
// wide. With a right edge of 200 and a RowHeight of 20 the zone is x from 180 to 200. DrawRow
// tints a zone of the same width, so the two must change together.
void TQuarnRHooverListBox::MouseMove(TShiftState AShift, int32_t AX, int32_t AY) {
  TListBox::MouseMove(AShift, AX, AY);
  const int32_t row = ItemAtPos(AX, AY);
  if (row >= 0) {
    const TRect r = ItemRect(row);
    const bool split = AX >= r.Right - FRibbon->RowHeight() && AX <= r.Right;
    // The timer restarts only when the row changes, so the delay counts from entering a row and
    // small moves within it don't put it off. Only the ahlbsMenu style starts it, as only there
    // does resting on a row fill the page.
    if (row != FHooverItem) {
      KillTimer(kTimerId);
      FHooverSplit = split;
      FHooverItem = row;
      Invalidate();
      if (FQuarnStyle == ahlbsMenu) SetTimer(kTimerId, kHoverMs);
    } else if (split != FHooverSplit) {
      FHooverSplit = split;
      Invalidate();
    }
  } else if (Items().Count() > 0 && AY >= 0 && AX >= 0 && AX < Width()) {
    // Below the last row.
    KillTimer(kTimerId);
    // Reached only inside the list's width and at or below its top. A move reported from outside
    // those bounds leaves the hovered row as it was.
    FHooverItem = -1;
    Invalidate();
  }
}

// A pending timer is not stopped here. If it fires, HandleSelectPage finds no hovered row and
// returns before it clears the page, so the page keeps its rows.
void TQuarnRHooverListBox::MouseLeave() {
  FHooverItem = -1;
  Invalidate();
}

void TQuarnRHooverListBox::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) {
  // The base handler can run code that ends this list, so the token is taken first and checked
  // before any member is touched again.
  std::weak_ptr<void> alive = AliveToken();
  TListBox::MouseDown(AButton, AShift, AX, AY);
  if (alive.expired()) return;
  // A press may come with no move before it. The menu's click handlers read the hovered row, not
  // the selected one, so it is filled in here.
  if (FHooverItem < 0) FHooverItem = ItemAtPos(AX, AY);
  if (OnClick) OnClick();
}

void TQuarnRHooverListBox::Timer(int32_t AId) {
  if (AId != kTimerId) return;
  // Stopping the timer before the callback makes it fire once for each row entered.
  KillTimer(kTimerId);
  if (OnHoverTimer) OnHoverTimer();
}

void TQuarnRHooverListBox::FocusChanged(bool AFocused) {
  if (AFocused) return;
  // Without this a hover timer could still change the page after the focus had gone.
  KillTimer(kTimerId);
  if (OnFocusLost) OnFocusLost();
}

bool TQuarnRHooverListBox::WantsKey(int32_t AKey) const {
  // The menu styles claim Escape here so that KeyDown can close the menu with it. Other styles
  // leave the answer to the base list.
  return (AKey == vkEscape && (FQuarnStyle == ahlbsMenu || FQuarnStyle == ahlbsMenuPage)) ||
         TListBox::WantsKey(AKey);
}

void TQuarnRHooverListBox::KeyDown(int32_t AKey, TShiftState AShift) {
  // Escape ends the application menu, as it ends every other drop-down.
  if (AKey == vkEscape && (FQuarnStyle == ahlbsMenu || FQuarnStyle == ahlbsMenuPage)) {
    // Posted rather than called, so the menu is not taken down while its own list is still
    // handling the key.
    FRibbon->PostMessage(TQuarnRibbon::kCloseMenuMessage);
    return;
  }
  TListBox::KeyDown(AKey, AShift);
}

// Paints one row in the look of the current style. What the row's object points to depends on that
// style: a menu entry for ahlbsMenu, a sub-entry or null for ahlbsMenuPage, while the other styles
// use the text alone.
void TQuarnRHooverListBox::DrawRow(int32_t AIndex, const TRect& ARect, uint8_t AState) {
  THost* host = Host();
  if (!host) return;
  Canvas& c = host->WindowCanvas();
  const bool hovered = AIndex == FHooverItem;
  const UString text = Items()[AIndex];
  // The canvas font is set afresh for each row, because the font style changes its face and size
  // and the page style makes it bold. Otherwise one row's look would carry over to the next.
  c.Font() = Font();
  c.Font().Color = 0x000000;
  auto fill = [&](TColor AColor) {
    c.Brush().Color = AColor;
    c.Brush().Style = bsSolid;
    c.FillRect(ARect);
  };
  const int32_t rh = FRibbon->RowHeight();
  switch (FQuarnStyle) {
    case ahlbsNormal:
    case ahlbsFonts: {
      // Selection wins over hovering, and hovering over the list's own colour.
      fill((AState & (odSelected | odFocused)) ? kSelected : hovered ? kMenuHover : Color());
      if (FQuarnStyle == ahlbsFonts) {
        c.Font().Name = text;
        c.Font().Size = 12;
      }
      c.Brush().Style = bsClear;
      c.DrawText({ARect.Left + 2, ARect.Top, ARect.Right, ARect.Bottom}, text, tfSingleLine | tfVCenter);
      break;
    }
    case ahlbsMenu: {
      fill(hovered ? kMenuHover : Color());
      auto* entry = static_cast<TQuarnRibbonAppMenuItem*>(Items().Objects(AIndex));
      // The text starts one row height in, which leaves a square at the left for the entry's
      // image.
      const int32_t textLeft = ARect.Left + ItemHeight();
      // A separator is not a row of its own: it is a line along the bottom of this entry's row,
      // starting where the text does.
      if (entry && entry->Separator) {
        c.Pen() = TPen(kSepLine);
        c.MoveTo(textLeft, ARect.Bottom - 1);
        c.LineTo(ARect.Right, ARect.Bottom - 1);
      }
      // The arrow promises sub-entries: an entry without them has none, and its text the room.
      const bool arrow = entry && !entry->ShowMRU && entry->SubMenu().Count() > 0;
      c.Brush().Style = bsClear;
      c.DrawText({textLeft, ARect.Top, ARect.Right - (arrow ? rh : 2), ARect.Bottom}, text,
                 tfSingleLine | tfVCenter);
      if (arrow) {
        const TRect zone{ARect.Right - rh, ARect.Top, ARect.Right, ARect.Bottom};
        // The tint shows only for a split entry with the mouse in its zone. It is painted before
        // the triangle, which would otherwise be covered.
        if (entry->IsSplit && hovered && FHooverSplit) {
          c.Brush().Color = kSplitZone;
          c.Brush().Style = bsSolid;
          c.FillRect(zone);
        }
        const int32_t cx = (zone.Left + zone.Right) / 2, cy = (zone.Top + zone.Bottom) / 2;
        c.Pen() = TPen(kGrey);
        c.Brush().Color = kGrey;
        c.Brush().Style = bsSolid;
        // A small triangle pointing right, centred in the zone. For a zone from 180 to 200 across
        // and 0 to 40 down, its corners are (188,16), (192,20) and (188,24).
        const TPoint pts[] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
        c.Polygon(pts);
      }
      // The image is centred in the square at the left: a 32-pixel image in a 40-pixel row starts
      // 4 pixels in. A negative index means no image.
      if (TImageList* images = FRibbon->LargeImages(); entry && images && entry->ImageIndex >= 0)
        images->Draw(c, ARect.Left + (ItemHeight() - images->Width()) / 2,
                     ARect.Top + (ItemHeight() - images->Height()) / 2, entry->ImageIndex);
      break;
    }
    case ahlbsMenuPage: {
      fill(hovered ? kMenuHover : Color());
      auto* sub = static_cast<TQuarnRibbonAppSubMenuItem*>(Items().Objects(AIndex));
      c.Brush().Style = bsClear;
      // Rows from the recent list are added without an object, so null marks them and they show as
      // one plain line.
      if (!sub) {
        c.DrawText({ARect.Left + 2, ARect.Top, ARect.Right, ARect.Bottom}, text, tfSingleLine | tfVCenter);
        break;
      }
      const int32_t th = FRibbon->TextHeight();
      const int32_t left = ARect.Left + ItemHeight();
      c.Font().Style = fsBold;
      // The caption begins half a text height down and the description follows directly below.
      // With a text height of 16 the caption takes 8 to 24 and the description starts at 24, which
      // is why these rows are two RowHeights high.
      c.DrawText({left, ARect.Top + th / 2, ARect.Right, ARect.Top + th / 2 + th}, sub->Caption,
                 tfSingleLine);
      c.Font().Style = 0;
      c.DrawText({left, ARect.Top + th / 2 + th, ARect.Right - FRibbon->TextMargin(), ARect.Bottom},
                 sub->Description, 0);
      if (TImageList* images = FRibbon->LargeImages(); images && sub->ImageIndex >= 0)
        images->Draw(c, ARect.Left + (ItemHeight() - images->Width()) / 2,
                     ARect.Top + (ItemHeight() - images->Height()) / 2, sub->ImageIndex);
      break;
    }
  }
}

// --- the combo list --------------------------------------------------------------------------------------

TQuarnRListBox::TQuarnRListBox(TComponent* AOwner, TQuarnRibbon* ARibbon)
    : TQuarnRHooverListBox(AOwner, ARibbon) {
  OnClick = [this] { DoClick(); };
  // Close can be reached more than once for one opening, by focus loss, Escape or CancelMode. It
  // clears FButton the first time, so the button is reset only once.
  OnFocusLost = [this] { Close(); };
}

// Sets the shared list up for one button and shows it. The caller must call RememberFocus first,
// because the SetFocus at the end replaces the focus that Close later gives back.
void TQuarnRListBox::Open(TQuarnRibbonButton* AButton, int32_t AX, int32_t AY, bool AFonts) {
  FButton = AButton;
  FFonts = AFonts;
  FTyped.clear();
  SetVisible(false);
  SetQuarnStyle(AFonts ? ahlbsFonts : ahlbsNormal);
  const int32_t th = FRibbon->TextHeight();
  TFont f = Font();
  f.Size = AFonts ? 12 : 8;
  SetFont(f);
  const int32_t height = (AFonts ? 24 : 10) * th;
  // Font rows are as high as the 12-point face they show, a fifth more.
  SetItemHeight(AFonts ? int32_t(std::nearbyint(TFont{u"DejaVu Sans", 12}.PixelHeight() * 1.2 * 1.2))
                       : th + 2);
  // The width is three times the button's combo width in characters, so 10 characters of 7 pixels
  // give 210. The clamp keeps a zero or huge combo width between 8 and 4096.
  const int32_t width = std::clamp(FRibbon->CharWidth() * AButton->ComboWidth() * 3, 8, 4096);
  SetBounds(AX, AY, width, height);
  if (AFonts) {
    std::vector<UString> families;
    // The font names are gathered again at each opening and stored in the button's own items, from
    // which the list is then filled like any other combo.
    for (const std::string& f : os::FontCatalog::Default().Families()) families.push_back(U(f));
    for (const std::string& a : os::FontAliasNames()) families.push_back(U(a));
    TStringList names;
    TQuarnRibbon::FontNames(families, names);
    AButton->SetComboItems(names);
  }
  Items().Assign(AButton->ComboItems());
  int32_t selected = -1;
  const UString caption = LowerCase(AButton->Caption());
  // The first row equal to the button's caption, ignoring case, is selected. With no match the
  // index stays -1 and Enter then only closes the list.
  for (int32_t i = 0; i < Items().Count() && selected < 0; ++i)
    if (LowerCase(Items()[i]) == caption) selected = i;
  SetItemIndex(selected);
  FHooverItem = -1;
  BringToFront(this, FRibbon->OwnerForm());
  SetVisible(true);
  SetFocus();
}

// Applies the selected row, for a click and for Enter with nothing typed. With no button or no
// valid row it just closes.
void TQuarnRListBox::DoClick() {
  TQuarnRibbonButton* button = FButton;
  const int32_t row = ItemIndex();
  std::weak_ptr<void> alive = AliveToken();
  if (button && row >= 0 && row < Items().Count()) {
    // A copy, because the action may change the list's items while it runs.
    const UString text = Items()[row];
    button->SetCaption(text);
    if (TAction* a = button->Action()) {
      a->SetCaption(text);
      if (auto* qa = dynamic_cast<TQuarnActionBase*>(a)) {
        // The action gets both the row number and the text, and both must be set before Execute.
        qa->FValInteger = row;
        qa->FValString = text;
      }
      FRibbon->Guard([a] { a->Execute(); });
    }
  }
  // The action may have destroyed the list, so Close runs only while the token still holds.
  if (!alive.expired()) Close();
}

void TQuarnRListBox::Close() {
  KillTimer(kTimerId);
  // Read before hiding, since a hidden control may no longer hold the focus. Focus is given back
  // only if the list had it, so a click on another control keeps the focus there.
  const bool focused = Focused();
  SetVisible(false);
  if (FButton) {
    // A typed size left unapplied gives way to the action's caption again.
    if (!FTyped.empty() && FButton->Action()) FButton->SetCaption(FButton->Action()->Caption());
    FButton->SetChecked(false);
    FButton = nullptr;
  }
  FTyped.clear();
  if (focused) FRibbon->GiveFocusBack();
}

bool TQuarnRListBox::WantsKey(int32_t AKey) const {
  return AKey == vkEscape || AKey == vkReturn || TListBox::WantsKey(AKey);
}

void TQuarnRListBox::KeyDown(int32_t AKey, TShiftState AShift) {
  if (AKey == vkEscape) {
    Close();
    return;
  }
  if (AKey == vkReturn) {
    // Typed text goes before the selected row, even when typing has moved the selection.
    if (!FTyped.empty())
      ApplyTyped();
    else
      DoClick();
    return;
  }
  TListBox::KeyDown(AKey, AShift);
}

// Gathers typed text in FTyped and shows it on the button. The action's caption stays untouched
// until the text is applied, so the old value can still be put back from it.
void TQuarnRListBox::KeyChar(char16_t AChar) {
  if (!FButton) {
    TQuarnRHooverListBox::KeyChar(AChar);
    return;
  }
  const bool digit = AChar >= u'0' && AChar <= u'9';
  if (AChar == char16_t(vkBack)) {
    // Backspace on empty text removes nothing but still refreshes the caption and the list.
    if (!FTyped.empty()) FTyped.pop_back();
  } else if (FFonts ? AChar >= 0x20 && AChar != 0x7F : digit || AChar == u'.' || AChar == u',') {
    // A face name is any text (a face missing here is still stored and shown in a fallback);
    // a name longer than any face's is not taken further.
    if (FTyped.size() < (FFonts ? 64u : 8u)) FTyped += AChar;
  } else {
    return;
  }
  // Only the button changes here; the action is not run until Enter.
  FButton->SetCaption(FTyped);
  // The list follows: the typed size's row, or the first face whose name starts with the text.
  int32_t row = -1;
  if (FFonts) {
    const UString typed = LowerCase(FTyped);
    // Typing "dej" selects the first name that begins so, whatever its case. Empty text matches
    // nothing, as it would otherwise be a prefix of the first row.
    for (int32_t i = 0; i < Items().Count() && row < 0 && !typed.empty(); ++i)
      if (LowerCase(Items()[i]).starts_with(typed)) row = i;
  } else {
    // A size must match a whole row: "1" does not find "10". With no match the earlier selection
    // stays.
    row = Items().IndexOf(FTyped);
  }
  if (row >= 0) {
    SetItemIndex(row);
    // Scrolls only when the row is out of view. With TopIndex 5 and 8 visible rows, rows 5 to 12
    // stay where they are.
    if (row < TopIndex() || row >= TopIndex() + VisibleRows()) SetTopIndex(row);
  }
  // The button is painted by the ribbon, so the ribbon must repaint to show the new caption.
  FRibbon->Invalidate();
}

void TQuarnRListBox::ApplyTyped() {
  if (FFonts) {
    ApplyTypedFace();
    return;
  }
  TQuarnRibbonButton* button = FButton;
  UString text = FTyped;
  // Cleared before the action runs, so a Close during or after it doesn't take the text for an
  // unapplied one and reset the caption.
  FTyped.clear();
  std::replace(text.begin(), text.end(), u',', u'.');
  double size = 0;
  std::weak_ptr<void> alive = AliveToken();
  // The old caption goes back first, so a refused size leaves the button as it was.
  if (button && button->Action()) button->SetCaption(button->Action()->Caption());
  // The size is checked as a number but handed on as text. "10,5" has become "10.5" and is
  // applied, while "0" and "2000" fall outside 1 to 1638 and are dropped.
  if (button && TryStrToFloat(text, size, DefaultFormatSettings()) && size >= 1 && size <= 1638) {
    ApplyText(*FRibbon, button, text);
  }
  if (!alive.expired()) Close();
}

// A typed face name applies as typed, in the list's spelling where the list has it; blanks
// around it are dropped, and a name of blanks only applies nothing.
void TQuarnRListBox::ApplyTypedFace() {
  TQuarnRibbonButton* button = FButton;
  UString text = Trim(FTyped);
  FTyped.clear();
  std::weak_ptr<void> alive = AliveToken();
  if (button && button->Action()) button->SetCaption(button->Action()->Caption());
  if (button && !text.empty()) {
    // The whole name must match here, not just its start as in KeyChar. Typing "dej" may highlight
    // a longer name, yet "dej" itself is what Enter applies.
    const UString key = LowerCase(text);
    for (int32_t i = 0; i < Items().Count(); ++i)
      if (LowerCase(Items()[i]) == key) {
        text = Items()[i];
        break;
      }
    ApplyText(*FRibbon, button, text);
  }
  if (!alive.expired()) Close();
}

void TQuarnRListBox::CancelMode(TControl* ASender) {
  // Any other sender closes the list, and so does a null one.
  if (ASender != this) Close();
}

// --- the colour picker
// --------------------------------------------------------------------------------------

TQuarnRMultiColorPicker::TQuarnRMultiColorPicker(TComponent* AOwner, TQuarnRibbon* ARibbon)
    : ui::TQuarnMultiColorPicker(AOwner), FRibbon(ARibbon) {}

void TQuarnRMultiColorPicker::SetButton(TQuarnRibbonButton* AValue) {
  // A picker moved to another button releases the first one's pressed look. Passing the same
  // button again changes nothing, and passing null is how Close lets go.
  if (FButton && FButton != AValue) FButton->SetChecked(false);
  FButton = AValue;
}

void TQuarnRMultiColorPicker::Close() {
  // The focus may sit on one of the picker's direct children, which counts as the picker's own. It
  // is tested before hiding, as in the list.
  const bool focused = Focused() || (Host() && Host()->Focus() && Host()->Focus()->Parent() == this);
  SetVisible(false);
  SetButton(nullptr);
  if (focused) FRibbon->GiveFocusBack();
}

void TQuarnRMultiColorPicker::FocusChanged(bool AFocused) {
  if (!AFocused) Close();
}

void TQuarnRMultiColorPicker::CancelMode(TControl* ASender) {
  // The picker stays open only for itself or a direct child of its own. A null sender closes it.
  if (ASender != this && (!ASender || ASender->TopParent() != TopParent() || ASender->Parent() != this))
    Close();
}

void TQuarnRMultiColorPicker::KeyDown(int32_t AKey, TShiftState) {
  if (AKey == vkEscape) Close();
}

void TQuarnRibbon::ShowColorPicker(TQuarnRibbonButton* AButton, int32_t AX, int32_t AY) {
  // Made on first use and kept for later openings. The form owns it and not the ribbon, so the
  // ribbon asks to be told when it is freed.
  if (!FColorPicker) {
    TControl* form = OwnerForm();
    FColorPicker = new TQuarnRMultiColorPicker(form, this);
    FColorPicker->SetVisible(false);
    FColorPicker->SetParent(form);
    FreeNotification(FColorPicker);
    FColorPicker->SetOnSelect([this](TControl*) { ColorSelected(); });
  }
  FColorPicker->SetButton(AButton);
  // One picker serves every colour button: it opens on this button's own last colour (none yet:
  // nothing selected), never on the one another button chose.
  int64_t last = 0;
  // The test also does the conversion: last is filled by TryStrToInt64 and read only if that
  // succeeded. Text that is no number counts as no colour.
  FColorPicker->SetColor(AButton->FColorValue.empty() || !TryStrToInt64(AButton->FColorValue, last)
                             ? ui::TXc12Color()
                             : ui::RGBColorToXc12(uint32_t(last)));
  FColorPicker->SetBounds(AX, AY, FColorPicker->Width(), FColorPicker->Height());
  BringToFront(FColorPicker, OwnerForm());
  // Must come before SetFocus, or the picker itself would be the control with the focus.
  RememberFocus();
  FColorPicker->SetVisible(true);
  FColorPicker->SetFocus();
}

void TQuarnRibbon::ColorSelected() {
  // Kept in a local because closing the picker clears its button before the colour is sent.
  TQuarnRibbonButton* button = FColorPicker ? FColorPicker->Button() : nullptr;
  if (!button || !button->Action()) return;
  // The automatic choice reads as colour 0.
  const uint32_t rgb = Xc12ColorToRGB(FColorPicker->SelectedColor(), 0);
  // Stored as a decimal number, so 0xFF becomes "255", the form ShowColorPicker reads back.
  button->FColorValue = IntToStr(int64_t(rgb));
  // A choice ends the picker, as it ends a menu: the keys go back to where they were.
  FColorPicker->Close();
  ExecuteColor(button, button->FColorValue);
}

void TQuarnRibbon::ExecuteColor(TQuarnRibbonButton* AButton, const UString& AValue) {
  TAction* a = AButton->Action();
  if (!a) return;
  // The action reads its colour from its caption; the button shows that caption, so the name is
  // put back once the colour was sent (a number on the face, and a narrower button, otherwise).
  const UString caption = a->Caption();
  // Running the action may free it, so its caption is restored only if it still exists.
  std::weak_ptr<void> alive = a->AliveToken();
  a->SetCaption(AValue);
  Guard([a] { a->Execute(); });
  if (!alive.expired()) a->SetCaption(caption);
}

void TQuarnRibbon::ShowListBox(TQuarnRibbonButton* AButton, int32_t AX, int32_t AY, bool AFonts) {
  if (!FListBox) {
    TControl* form = OwnerForm();
    FListBox = new TQuarnRListBox(form, this);
    FListBox->SetVisible(false);
    FListBox->SetParent(form);
    FreeNotification(FListBox);
  }
  RememberFocus();
  FListBox->Open(AButton, AX, AY, AFonts);
}

void TQuarnRibbon::RememberFocus() {
  // A ribbon without a host of its own falls back on the current host, if there is one.
  TControl* focus = Host() ? Host()->Focus() : THost::Current() ? THost::Current()->Focus() : nullptr;
  // A drop-down opened from another keeps the first owner.
  if (focus == FListBox || focus == FColorPicker ||
      (focus && FColorPicker && focus->Parent() == FColorPicker))
    return;
  FFocusOwner = focus;
  // The token is kept with the pointer, as the control may be freed while the drop-down is open.
  // The pointer must not be used without checking it.
  FFocusOwnerAlive = focus ? focus->AliveToken() : std::weak_ptr<void>();
}

void TQuarnRibbon::GiveFocusBack() {
  TControl* owner = FFocusOwner;
  // Cleared at once, so each remembered focus is given back at most once.
  FFocusOwner = nullptr;
  if (!owner || FFocusOwnerAlive.expired()) return;
  THost* host = owner->Host();
  if (!host) return;
  // Focus moves only if nothing or a drop-down holds it. A control that has taken it meanwhile
  // keeps it, and a hidden or disabled owner doesn't get it.
  if (host->Focus() == nullptr || host->Focus() == FListBox || host->Focus() == FColorPicker)
    if (owner->Showing() && owner->IsEnabled()) owner->SetFocus();
}

// --- the application menu
// ------------------------------------------------------------------------------------

TQuarnRibbonAppMenu::TQuarnRibbonAppMenu(TComponent* AOwner, TQuarnRibbon* ARibbon)
    : TPanel(AOwner), FRibbon(ARibbon) {
  SetBevelOuter(bvNone);
  SetColor(0xFFFFFF);
  FLbMenu = new TQuarnRHooverListBox(this, ARibbon);
  FLbMenu->SetParent(this);
  FLbMenu->SetName(u"Menu");
  FLbMenu->SetQuarnStyle(ahlbsMenu);
  FLbMenu->SetBounds(0, 0, 150, 500);
  FLbMenu->SetAlign(alLeft);
  FLbMenu->SetItemHeight(2 * ARibbon->RowHeight());
  FLbMenu->OnHoverTimer = [this] { HandleSelectPage(); };
  FLbMenu->OnClick = [this] { HandleMenuClick(); };
  FLbPage = new TQuarnRHooverListBox(this, ARibbon);
  FLbPage->SetParent(this);
  FLbPage->SetName(u"Page");
  FLbPage->SetQuarnStyle(ahlbsMenuPage);
  FLbPage->SetAlign(alClient);
  // Keeps the row height at 1 or more even if RowHeight is 0.
  FLbPage->SetItemHeight(std::max(1, ARibbon->RowHeight()));
  FLbPage->OnClick = [this] { HandlePageClick(); };
  auto lost = [this] {
    // A running entry may open a window that takes the focus, and the menu must not close for
    // that. The extra 1 sets this message apart from the closes posted by Escape or a click.
    if (!FRunning) FRibbon->PostMessage(TQuarnRibbon::kCloseMenuMessage, 1);
  };
  FLbMenu->OnFocusLost = lost;
  FLbPage->OnFocusLost = lost;
}

// Fills the page for the hovered entry with its sub-entries, or with the recent list if it has
// none. It runs from the hover timer and directly from ShowAppMenu, so it stops any pending timer
// itself.
void TQuarnRibbonAppMenu::HandleSelectPage() {
  FLbMenu->KillTimer(TQuarnRHooverListBox::kTimerId);
  FMRUIndex = -1;
  const int32_t i = FLbMenu->HooverItem();
  // With no hovered entry the page keeps what it shows.
  if (i < 0 || i >= FLbMenu->Items().Count()) return;
  auto* entry = static_cast<TQuarnRibbonAppMenuItem*>(FLbMenu->Items().Objects(i));
  FLbPage->Items().Clear();
  if (entry && entry->SubMenu().Count() > 0) {
    for (int32_t s = 0; s < entry->SubMenu().Count(); ++s) {
      TQuarnRibbonAppSubMenuItem* sub = entry->SubMenu().Items(s);
      // The sub-entry travels as the row's object, which both DrawRow and HandlePageClick use to
      // tell it from a recent item.
      FLbPage->Items().AddObject(sub->Caption, sub);
    }
    FLbPage->SetItemHeight(2 * FRibbon->RowHeight());
  } else {
    TStringList& mru = FRibbon->ApplicationMenu()->MRU();
    for (int32_t m = 0; m < mru.Count(); ++m) FLbPage->Items().Add(mru[m]);
    FLbPage->SetItemHeight(std::max(1, FRibbon->RowHeight()));
  }
  FLbPage->Invalidate();
}

void TQuarnRibbonAppMenu::HandleMenuClick() {
  const int32_t i = FLbMenu->HooverItem();
  auto* entry = i >= 0 && i < FLbMenu->Items().Count()
                    ? static_cast<TQuarnRibbonAppMenuItem*>(FLbMenu->Items().Objects(i))
                    : nullptr;
  // The action may destroy the menu, so the ribbon is held in a local and its own token guards the
  // message. An entry without an action simply closes the menu.
  TQuarnRibbon* ribbon = FRibbon;
  std::weak_ptr<void> alive = ribbon->AliveToken();
  if (entry && entry->Action()) {
    TAction* a = entry->Action();
    RunEntry([ribbon, a] { ribbon->Guard([a] { a->Execute(); }); });
  }
  if (!alive.expired()) ribbon->PostMessage(TQuarnRibbon::kCloseMenuMessage);
}

void TQuarnRibbonAppMenu::RunEntry(const std::function<void()>& AWork) {
  // FRunning must be reset however the work ends, but only if the menu outlived it. An exception
  // is passed on after the reset.
  std::weak_ptr<void> self = AliveToken();
  FRunning = true;
  try {
    AWork();
  } catch (...) {
    if (!self.expired()) FRunning = false;
    throw;
  }
  if (!self.expired()) FRunning = false;
}

void TQuarnRibbonAppMenu::HandlePageClick() {
  FMRUIndex = -1;
  const int32_t row = FLbPage->HooverItem();
  TQuarnRibbon* ribbon = FRibbon;
  std::weak_ptr<void> alive = ribbon->AliveToken();
  if (row >= 0 && row < FLbPage->Items().Count()) {
    if (auto* sub = static_cast<TQuarnRibbonAppSubMenuItem*>(FLbPage->Items().Objects(row))) {
      if (TAction* a = sub->Action()) RunEntry([ribbon, a] { ribbon->Guard([a] { a->Execute(); }); });
    } else {
      TStringList& mru = ribbon->ApplicationMenu()->MRU();
      if (mru.Count() > 0 && row < mru.Count()) {
        // Set before the action runs, so that it can find out which recent item was chosen.
        FMRUIndex = row;
        if (TAction* a = ribbon->MRUAction()) RunEntry([ribbon, a] { ribbon->Guard([a] { a->Execute(); }); });
        // The chosen item changes places with the first and the others stay put: A, B, C with C
        // chosen becomes C, B, A. The row is tested again because the action may have shortened
        // the list.
        if (!alive.expired() && row < mru.Count()) mru.Exchange(row, 0);
      }
    }
  }
  if (!alive.expired()) ribbon->PostMessage(TQuarnRibbon::kCloseMenuMessage);
}

void TQuarnRibbon::ShowAppMenu(TQuarnRibbonTab* ATab) {
  if (FAppMenu) return;
  if (!FSetupDone) return;
  TControl* form = OwnerForm();
  FAppMenu = new TQuarnRibbonAppMenu(form, this);
  FreeNotification(FAppMenu);
  FAppMenu->SetVisible(false);
  FAppMenu->SetBounds(0, 0, 500, 500);
  // The selected tab is kept here, because the first tab is selected while the menu is open.
  // HideAppMenu puts it back.
  FAppMenu->FCurrTab = FPages->Tabs()->FSelected;
  for (int32_t i = 0; i < FAppMenuItems->Count(); ++i) {
    TQuarnRibbonAppMenuItem* entry = FAppMenuItems->Items(i);
    FAppMenu->FLbMenu->Items().AddObject(entry->Caption, entry);
  }
  // The entries' column is as wide as its longest caption with the image before it and the
  // sub-entries' arrow after it, so no caption is cut.
  int32_t menuWidth = 150;
  if (THost* host = Host()) {
    Canvas& c = host->WindowCanvas();
    c.Font() = FAppMenu->FLbMenu->Font();
    // A caption of 200 pixels with rows 40 high and FRowHeight 20 needs 40 + 200 + 20 + 8 = 268.
    // Without a host nothing can be measured and the width stays 150.
    for (int32_t i = 0; i < FAppMenuItems->Count(); ++i)
      menuWidth = std::max(menuWidth, FAppMenu->FLbMenu->ItemHeight() +
                                          c.TextWidth(FAppMenuItems->Items(i)->Caption) + FRowHeight + 8);
  }
  menuWidth = std::min(menuWidth, 1000);
  TQuarnRHooverListBox* entries = FAppMenu->FLbMenu;
  entries->SetBounds(entries->Left(), entries->Top(), menuWidth, entries->Height());
  // The first entry is hovered just long enough for HandleSelectPage to fill the page, then the
  // hover is taken off so no entry opens highlighted.
  FAppMenu->FLbMenu->FHooverItem = FAppMenuItems->Count() > 0 ? 0 : -1;
  FAppMenu->HandleSelectPage();
  FAppMenu->FLbMenu->FHooverItem = -1;
  // With FRowHeight 20 the minimum is 168; four entries need 164 and get 168, five need 205. The
  // sum is done in 64 bits and capped at kMaxCoord before it is narrowed.
  const int64_t height =
      std::max<int64_t>(8 * int64_t(FRowHeight) + 8, int64_t(FAppMenuItems->Count()) * (2 * FRowHeight + 1));
  FPages->Tabs()->FSelected = FPages->Tabs()->Count() > 0 ? FPages->Tabs()->Items(0) : nullptr;
  const TPoint at = ToForm(0, ATab ? ATab->FRect.Bottom : FTabHeight);
  // The page gets the 350 pixels beyond the entries' column.
  FAppMenu->SetBounds(at.X, at.Y, menuWidth + 350, int32_t(std::min<int64_t>(height, kMaxCoord)));
  FAppMenu->SetParent(form);
  FAppMenu->SetVisible(true);
  RememberFocus();
  FAppMenu->FLbMenu->SetFocus();
  Invalidate();
}

void TQuarnRibbon::HideAppMenu() {
  if (!FAppMenu) return;
  TQuarnRibbonAppMenu* menu = FAppMenu;
  // Cleared first, so a second call made while the menu is going down returns at once.
  FAppMenu = nullptr;
  RemoveFreeNotification(menu);
  FPages->Tabs()->FSelected = menu->FCurrTab;
  // Hiding the menu takes the focus from its lists, which would otherwise post another close
  // message.
  menu->FLbMenu->OnFocusLost = nullptr;
  menu->FLbPage->OnFocusLost = nullptr;
  // Closed by Escape or after an entry ran, the menu holds the keys: they go back to where they
  // were (the document). Closed because a click took the focus elsewhere, they stay there.
  TControl* focus = Host() ? Host()->Focus() : nullptr;
  // Worked out before the menu is hidden, while the focus still shows where the keys were.
  // GiveFocusBack can't be used here, as it knows only the list and the colour picker.
  const bool menuHadKeys = !focus || focus == menu || focus == menu->FLbMenu || focus == menu->FLbPage;
  TControl* owner = FFocusOwner;
  const bool ownerAlive = owner && !FFocusOwnerAlive.expired();
  FFocusOwner = nullptr;
  menu->SetVisible(false);
  if (menuHadKeys && ownerAlive && owner->Showing() && owner->IsEnabled()) owner->SetFocus();
  // Freed once the event being handled is done: one of its lists may be the one handling it.
  menu->Release();
  Invalidate();
}

}  // namespace quarn
