#include "os/toolkit/std_controls.h"

#include <algorithm>
#include <string>

#include "base/exception.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"

namespace quarn::os::toolkit {

namespace {
bool IsHigh(UChar C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLow(UChar C) { return C >= 0xDC00 && C <= 0xDFFF; }

void PrepareText(Canvas& ACanvas, const TControl& AControl, TColor ATextColor) {
  ACanvas.Font() = AControl.Font();
  ACanvas.Font().Color = ATextColor;
  ACanvas.Brush().Style = bsClear;
}

TRect ClientRect(const TControl& AControl) { return {0, 0, AControl.Width(), AControl.Height()}; }
}  // namespace

TForm* GetParentForm(TControl* AControl) {
  return AControl ? dynamic_cast<TForm*>(AControl->TopParent()) : nullptr;
}

// --- edit buffer ---------------------------------------------------------------------------------

void TEditBuffer::SetText(UStringView AValue) {
  FText.assign(AValue);
  FCaret = FAnchor = FSelStart = int32_t(std::min<size_t>(FText.size(), INT32_MAX));
  FSelLength = 0;
}

int32_t TEditBuffer::Step(int32_t APos, int32_t ADelta) const {
  const int32_t n = int32_t(FText.size());
  if (ADelta > 0) {
    if (APos >= n) return n;
    int32_t p = APos + 1;
    if (p < n && IsHigh(FText[size_t(APos)]) && IsLow(FText[size_t(p)])) ++p;
    return p;
  }
  if (APos <= 0) return 0;
  int32_t p = APos - 1;
  if (p > 0 && IsLow(FText[size_t(p)]) && IsHigh(FText[size_t(p - 1)])) --p;
  return p;
}

void TEditBuffer::SetSelection(int32_t AStart, int32_t ALength) {
  const int32_t n = int32_t(FText.size());
  AStart = std::clamp(AStart, 0, n);
  // Never inside a surrogate pair.
  if (AStart > 0 && AStart < n && IsLow(FText[size_t(AStart)]) && IsHigh(FText[size_t(AStart - 1)])) --AStart;
  int32_t end = int32_t(std::clamp<int64_t>(int64_t(AStart) + std::max(ALength, 0), AStart, n));
  if (end > 0 && end < n && IsLow(FText[size_t(end)]) && IsHigh(FText[size_t(end - 1)])) ++end;
  FSelStart = AStart;
  FSelLength = end - AStart;
  FAnchor = AStart;
  FCaret = end;
}

UString TEditBuffer::SelText() const { return FText.substr(size_t(FSelStart), size_t(FSelLength)); }

void TEditBuffer::SelectAll() { SetSelection(0, int32_t(FText.size())); }

void TEditBuffer::MoveCaret(int32_t APos, bool AExtend) {
  FCaret = std::clamp(APos, 0, int32_t(FText.size()));
  if (!AExtend) FAnchor = FCaret;
  FSelStart = std::min(FAnchor, FCaret);
  FSelLength = std::abs(FCaret - FAnchor);
}

bool TEditBuffer::DeleteRange(int32_t AFrom, int32_t ATo) {
  if (ATo <= AFrom) return false;
  FText.erase(size_t(AFrom), size_t(ATo - AFrom));
  FCaret = FAnchor = FSelStart = AFrom;
  FSelLength = 0;
  return true;
}

void TEditBuffer::Insert(UStringView AText, int32_t AMaxLength) {
  UString text(AText);
  if (AMaxLength > 0) {
    const int64_t room = int64_t(AMaxLength) - (int64_t(FText.size()) - FSelLength);
    if (room <= 0) return;
    if (int64_t(text.size()) > room) {
      text.resize(size_t(room));
      // Do not keep half of a pair.
      if (!text.empty() && IsHigh(text.back())) text.pop_back();
    }
  }
  // The text is kept below 2^31 units: positions are 32-bit.
  const int64_t room = int64_t(INT32_MAX) - (int64_t(FText.size()) - FSelLength);
  if (int64_t(text.size()) > room) throw EOutOfResources("text too long for an edit");
  FText.replace(size_t(FSelStart), size_t(FSelLength), text);
  FCaret = FAnchor = FSelStart = FSelStart + int32_t(text.size());
  FSelLength = 0;
}

void TEditBuffer::LineBounds(int32_t APos, int32_t& AStart, int32_t& AEnd) const {
  const size_t pos = size_t(std::clamp(APos, 0, int32_t(FText.size())));
  const size_t before = pos == 0 ? UString::npos : FText.rfind(u'\n', pos - 1);
  AStart = before == UString::npos ? 0 : int32_t(before + 1);
  const size_t after = FText.find(u'\n', pos);
  AEnd = after == UString::npos ? int32_t(FText.size()) : int32_t(after);
}

bool TEditBuffer::Key(int32_t AKey, TShiftState AShift, bool AMultiLine, bool& AHandled) {
  const bool extend = (AShift & ssShift) != 0;
  const bool ctrl = (AShift & ssCtrl) != 0;
  AHandled = true;
  int32_t lineStart = 0, lineEnd = 0;
  LineBounds(FCaret, lineStart, lineEnd);
  switch (AKey) {
    case vkLeft:
      if (FSelLength > 0 && !extend) {
        MoveCaret(FSelStart, false);
      } else {
        MoveCaret(Step(FCaret, -1), extend);
      }
      return false;
    case vkRight:
      if (FSelLength > 0 && !extend) {
        MoveCaret(FSelStart + FSelLength, false);
      } else {
        MoveCaret(Step(FCaret, 1), extend);
      }
      return false;
    case vkHome:
      MoveCaret(ctrl || !AMultiLine ? 0 : lineStart, extend);
      return false;
    case vkEnd:
      MoveCaret(ctrl || !AMultiLine ? int32_t(FText.size()) : lineEnd, extend);
      return false;
    case vkUp:
    case vkDown: {
      if (!AMultiLine) {
        AHandled = false;
        return false;
      }
      const int32_t column = FCaret - lineStart;
      int32_t target = FCaret;
      if (AKey == vkUp && lineStart > 0) {
        int32_t s = 0, e = 0;
        LineBounds(lineStart - 1, s, e);
        target = std::min(s + column, e);
      } else if (AKey == vkDown && lineEnd < int32_t(FText.size())) {
        int32_t s = 0, e = 0;
        LineBounds(lineEnd + 1, s, e);
        target = std::min(s + column, e);
      }
      // Land on a character boundary.
      if (target > 0 && target < int32_t(FText.size()) && IsLow(FText[size_t(target)]) &&
          IsHigh(FText[size_t(target - 1)])) {
        --target;
      }
      MoveCaret(target, extend);
      return false;
    }
    case vkBack:
      if (FSelLength > 0) return DeleteRange(FSelStart, FSelStart + FSelLength);
      return DeleteRange(Step(FCaret, -1), FCaret);
    case vkDelete:
      if (FSelLength > 0) return DeleteRange(FSelStart, FSelStart + FSelLength);
      return DeleteRange(FCaret, Step(FCaret, 1));
    case 'A':
      if (ctrl) {
        SelectAll();
        return false;
      }
      break;
    default:
      break;
  }
  AHandled = false;
  return false;
}

// --- label ---------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const UString& AValue) {
  FCaption = AValue;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment AValue) {
  FAlignment = AValue;
  Invalidate();
}

void TLabel::SetFocusControl(TControl* AValue) {
  if (FFocusControl) RemoveFreeNotification(FFocusControl);
  FFocusControl = AValue;
  if (FFocusControl) FreeNotification(FFocusControl);
}

void TLabel::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::MouseUp(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left || !ClientRect(*this).Contains(AX, AY)) return;
  if (FFocusControl) FFocusControl->SetFocus();
  if (FOnClick) FOnClick(this);
}

void TLabel::PaintCanvas(Canvas& ACanvas) {
  PrepareText(ACanvas, *this, IsEnabled() ? Font().Color : clGrayText);
  const uint32_t align = FAlignment == taCenter ? tfCenter : FAlignment == taRightJustify ? tfRight : tfLeft;
  ACanvas.DrawText(ClientRect(*this), FCaption, align);
}

// --- button control ------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TControl(AOwner) {}

TButtonControl::~TButtonControl() { MarkDestroying(); }

void TButtonControl::SetCaption(const UString& AValue) {
  FCaption = AValue;
  Invalidate();
}

void TButtonControl::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove) FLink.Forget(AComponent);
}

void TButtonControl::ActionChanged() {
  TAction* action = FLink.Action();
  if (!action) return;
  FCaption = action->Caption();
  SetEnabled(action->Enabled());
  SetVisible(action->Visible());
  SetHint(action->Hint());
  Invalidate();
}

void TButtonControl::Click() {
  if (FOnClick) {
    FOnClick(this);
  } else if (TAction* action = FLink.Action()) {
    action->Execute();
  }
}

void TButtonControl::MouseDown(TMouseButton AButton, TShiftState, int32_t, int32_t) {
  if (AButton != TMouseButton::Left) return;
  if (TabStop()) SetFocus();
  FPressed = true;
  FMouseInside = true;
  Invalidate();
}

void TButtonControl::MouseMove(TShiftState, int32_t AX, int32_t AY) {
  if (!FPressed) return;
  const bool inside = ClientRect(*this).Contains(AX, AY);
  if (inside != FMouseInside) {
    FMouseInside = inside;
    Invalidate();
  }
}

void TButtonControl::MouseUp(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left || !FPressed) return;
  FPressed = false;
  Invalidate();
  // Only a release over the button clicks it.
  if (ClientRect(*this).Contains(AX, AY)) Click();
}

void TButtonControl::KeyDown(int32_t AKey, TShiftState) {
  if (AKey == vkSpace) {
    FSpaceDown = true;
    FPressed = true;
    Invalidate();
  } else if (AKey == vkReturn) {
    Click();
  }
}

void TButtonControl::KeyUp(int32_t AKey, TShiftState) {
  if (AKey != vkSpace || !FSpaceDown) return;
  FSpaceDown = false;
  FPressed = false;
  Invalidate();
  Click();
}

void TButtonControl::CancelMode(TControl*) {
  if (!FPressed && !FSpaceDown) return;
  FPressed = false;
  FSpaceDown = false;
  Invalidate();
}

void TButtonControl::FocusChanged(bool AFocused) {
  if (!AFocused) CancelMode(nullptr);
  Invalidate();
}

void TButtonControl::PaintCaption(Canvas& ACanvas, const TRect& ARect, uint32_t AFormat) {
  PrepareText(ACanvas, *this, IsEnabled() ? Font().Color : clGrayText);
  ACanvas.DrawText(ARect, FCaption, AFormat | tfSingleLine | tfVCenter);
}

// --- button --------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  std::weak_ptr<void> alive = AliveToken();
  TForm* form = GetParentForm(this);
  std::weak_ptr<void> formAlive = form ? form->AliveToken() : std::weak_ptr<void>();
  TButtonControl::Click();
  if (FModalResult != mrNone && !alive.expired() && form && !formAlive.expired())
    form->SetModalResult(FModalResult);
}

void TButton::PaintCanvas(Canvas& ACanvas) {
  const TRect r = ClientRect(*this);
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(r);
  const bool down = Pressed();
  TRect inner = r;
  if (FDefault || Focused()) {
    ACanvas.Brush().Color = cl3DDkShadow;
    ACanvas.FrameRect(r);
    inner = InflateRect(r, 1, 1);
  }
  inner = ACanvas.DrawEdge(inner, down ? ekSunken : ekRaised);
  TRect text = inner;
  if (down) text = {text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
  PaintCaption(ACanvas, text, tfCenter);
  if (Focused()) ACanvas.DrawFocusRect(InflateRect(inner, 2, 2));
}

// --- check box -----------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState AValue) {
  if (FState == AValue) return;
  FState = AValue;
  Invalidate();
  if (FInSetState) return;
  FInSetState = true;
  std::weak_ptr<void> alive = AliveToken();
  if (Action() && Action()->AutoCheck()) Action()->SetChecked(FState == cbChecked);
  if (!alive.expired()) TButtonControl::Click();
  if (!alive.expired()) FInSetState = false;
}

void TCheckBox::Click() {
  switch (FState) {
    case cbUnchecked:
      SetState(cbChecked);
      break;
    case cbChecked:
      SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbUnchecked);
      break;
  }
}

void TCheckBox::ActionChanged() {
  TButtonControl::ActionChanged();
  if (Action()) {
    FState = Action()->Checked() ? cbChecked : cbUnchecked;
    Invalidate();
  }
}

void TCheckBox::PaintCanvas(Canvas& ACanvas) {
  const int32_t box = 13, top = std::max((Height() - box) / 2, 0);
  const TRect r{0, top, box, top + box};
  ACanvas.Brush().Color = IsEnabled() ? clWindow : clBtnFace;
  ACanvas.FillRect(r);
  ACanvas.DrawEdge(r, ekSunken);
  ACanvas.Pen() = SolidPen(IsEnabled() ? clWindowText : clGrayText, 2);
  if (FState == cbChecked) {
    const TPoint tick[] = {{3, top + 6}, {5, top + 9}, {10, top + 3}};
    ACanvas.Polyline(tick);
  } else if (FState == cbGrayed) {
    ACanvas.Brush().Color = clGrayText;
    ACanvas.FillRect({3, top + 3, box - 3, top + box - 3});
  }
  PaintCaption(ACanvas, {box + 4, 0, Width(), Height()}, tfLeft);
  if (Focused()) ACanvas.DrawFocusRect({box + 2, 0, Width(), Height()});
}

// --- radio button and group ----------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool AValue) {
  if (FChecked == AValue) return;
  FChecked = AValue;
  Invalidate();
  if (!AValue || !Parent()) return;
  for (size_t i = 0; i < Parent()->ControlCount(); ++i) {
    if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this) {
      other->SetChecked(false);
    }
  }
}

void TRadioButton::Click() {
  std::weak_ptr<void> alive = AliveToken();
  const bool was = FChecked;
  SetChecked(true);
  if (!was && !alive.expired()) TButtonControl::Click();
}

void TRadioButton::KeyDown(int32_t AKey, TShiftState AShift) {
  if (AKey < vkLeft || AKey > vkDown || !Parent()) {
    TButtonControl::KeyDown(AKey, AShift);
    return;
  }
  std::vector<TRadioButton*> group;
  for (size_t i = 0; i < Parent()->ControlCount(); ++i) {
    if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r->Showing() && r->IsEnabled()) {
      group.push_back(r);
    }
  }
  auto it = std::find(group.begin(), group.end(), this);
  if (it == group.end() || group.size() < 2) return;
  const size_t at = size_t(it - group.begin());
  const bool back = AKey == vkLeft || AKey == vkUp;
  TRadioButton* next = group[back ? (at + group.size() - 1) % group.size() : (at + 1) % group.size()];
  next->SetFocus();
  next->Click();
}

void TRadioButton::PaintCanvas(Canvas& ACanvas) {
  const int32_t box = 12, top = std::max((Height() - box) / 2, 0);
  ACanvas.Brush().Color = IsEnabled() ? clWindow : clBtnFace;
  ACanvas.Pen() = SolidPen(clBtnShadow);
  const TPoint circle[] = {{4, top},      {8, top},      {12, top + 4}, {12, top + 8},
                           {8, top + 12}, {4, top + 12}, {0, top + 8},  {0, top + 4}};
  ACanvas.Polygon(circle);
  if (FChecked) {
    ACanvas.Brush().Color = IsEnabled() ? clWindowText : clGrayText;
    ACanvas.FillRect({4, top + 4, 8, top + 8});
  }
  PaintCaption(ACanvas, {box + 4, 0, Width(), Height()}, tfLeft);
  if (Focused()) ACanvas.DrawFocusRect({box + 2, 0, Width(), Height()});
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 105);
}

void TRadioGroup::SetCaption(const UString& AValue) {
  FCaption = AValue;
  Invalidate();
}

void TRadioGroup::SetItems(const std::vector<UString>& AItems) {
  for (TRadioButton* b : FButtons) delete b;
  FButtons.clear();
  for (size_t i = 0; i < AItems.size(); ++i) {
    auto* b = new TRadioButton(this);
    b->SetCaption(AItems[i]);
    b->SetParent(this);
    const int32_t index = int32_t(i);
    b->SetOnClick([this, index](TControl*) { ButtonClicked(index); });
    FButtons.push_back(b);
  }
  FItemIndex = -1;
  ArrangeButtons();
}

TRadioButton* TRadioGroup::Buttons(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ItemCount()) ThrowListIndexError(AIndex);
  return FButtons[size_t(AIndex)];
}

void TRadioGroup::SetItemIndex(int32_t AValue) {
  if (AValue < -1 || AValue >= ItemCount()) AValue = -1;
  if (AValue == FItemIndex) return;
  FUpdating = true;
  FItemIndex = AValue;
  if (AValue >= 0) {
    FButtons[size_t(AValue)]->SetChecked(true);
  } else {
    for (TRadioButton* b : FButtons) b->SetChecked(false);
  }
  FUpdating = false;
}

void TRadioGroup::ButtonClicked(int32_t AIndex) {
  if (FUpdating) return;
  FItemIndex = AIndex;
  if (FOnClick) FOnClick(this);
}

void TRadioGroup::SetColumns(int32_t AValue) {
  FColumns = std::clamp(AValue, 1, 16);
  ArrangeButtons();
}

void TRadioGroup::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  const int32_t rows = (ItemCount() + FColumns - 1) / FColumns;
  const int32_t top = 16, avail = std::max(Height() - top - 4, 0);
  const int32_t rowH = std::max(avail / std::max(rows, 1), 1);
  const int32_t colW = std::max((Width() - 16) / FColumns, 1);
  for (int32_t i = 0; i < ItemCount(); ++i) {
    FButtons[size_t(i)]->SetBounds(8 + (i / rows) * colW, top + (i % rows) * rowH, colW, std::min(rowH, 17));
  }
}

void TRadioGroup::PaintCanvas(Canvas& ACanvas) {
  ACanvas.DrawEdge({0, 6, Width(), Height()}, ekEtched);
  PrepareText(ACanvas, *this, IsEnabled() ? Font().Color : clGrayText);
  ACanvas.Brush().Style = bsSolid;
  ACanvas.Brush().Color = Color();
  ACanvas.TextOut(8, 0, FCaption);
}

// --- edits ---------------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner, bool AMultiLine) : TControl(AOwner), FMultiLine(AMultiLine) {
  SetBounds(0, 0, 121, AMultiLine ? 89 : 21);
  SetColor(clWindow);
  SetCursor(crIBeam);
}

void TCustomEdit::SetText(UStringView AValue) {
  FBuffer.SetText(FMaxLength > 0 && int64_t(AValue.size()) > FMaxLength ? AValue.substr(0, size_t(FMaxLength))
                                                                        : AValue);
  Changed();
}

void TCustomEdit::Changed() {
  Invalidate();
  UpdateCaret();
  if (FOnChange) FOnChange(this);
}

bool TCustomEdit::WantsKey(int32_t AKey) const {
  if (AKey == vkTab) return FMultiLine && WantTabs();
  if (AKey == vkReturn) return FMultiLine;
  return AKey == vkLeft || AKey == vkRight || AKey == vkHome || AKey == vkEnd ||
         (FMultiLine && AKey >= vkPrior && AKey <= vkDown);
}

void TCustomEdit::KeyDown(int32_t AKey, TShiftState AShift) {
  if (FReadOnly && (AKey == vkBack || AKey == vkDelete || AKey == vkReturn || AKey == vkTab)) return;
  // Return and Tab come as keys only (a keyboard types no character for them).
  if (FMultiLine && (AKey == vkReturn || (AKey == vkTab && WantTabs())) && !(AShift & (ssCtrl | ssAlt))) {
    InsertText(AKey == vkReturn ? u"\n" : u"\t");
    return;
  }
  bool handled = false;
  const bool changed = FBuffer.Key(AKey, AShift, FMultiLine, handled);
  if (changed) {
    Changed();
  } else if (handled) {
    Invalidate();
    UpdateCaret();
  }
}

void TCustomEdit::InsertText(UStringView AText) {
  FBuffer.Insert(AText, FMaxLength);
  Changed();
}

void TCustomEdit::KeyChar(char16_t AChar) {
  if (FReadOnly) return;
  // A character beyond U+FFFF comes as two units: the pair goes in at once. A unit of a pair
  // without its other half is not a character: it becomes U+FFFD.
  if (AChar >= 0xD800 && AChar <= 0xDBFF) {
    if (FPendingHigh) InsertText(u"\uFFFD");
    FPendingHigh = AChar;
    return;
  }
  if (AChar >= 0xDC00 && AChar <= 0xDFFF) {
    if (!FPendingHigh) {
      InsertText(u"\uFFFD");
      return;
    }
    const char16_t pair[2] = {FPendingHigh, AChar};
    FPendingHigh = 0;
    InsertText(UStringView(pair, 2));
    return;
  }
  if (FPendingHigh) {
    FPendingHigh = 0;
    InsertText(u"\uFFFD");
  }
  // Back space, Return, Tab and other control characters are handled as keys.
  if (AChar < 0x20 || AChar == 0x7F) return;
  const char16_t text[1] = {AChar};
  InsertText(UStringView(text, 1));
}

void TCustomEdit::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t, int32_t) {
  if (AButton != TMouseButton::Left) return;
  SetFocus();
  if (AShift & ssDouble) FBuffer.SelectAll();
}

void TCustomEdit::FocusChanged(bool AFocused) {
  if (AFocused) {
    Caret().Create(1, std::max(Font().PixelHeight(), 1));
    UpdateCaret();
    Caret().Show();
  } else {
    Caret().Destroy();
  }
  Invalidate();
}

void TCustomEdit::UpdateCaret() {
  if (!Caret().Exists()) return;
  // Without measuring text here: a caret after N characters of an average width. Painting
  // measures the real position.
  int32_t start = 0, end = 0;
  FBuffer.LineBounds(FBuffer.CaretPos(), start, end);
  const int32_t line =
      FMultiLine ? int32_t(std::count(FBuffer.Text().begin(), FBuffer.Text().begin() + start, u'\n')) : 0;
  const int32_t h = std::max(Font().PixelHeight(), 1);
  Caret().SetPos(ClampCoord(2 + int64_t(FBuffer.CaretPos() - start) * (h / 2)),
                 ClampCoord(2 + int64_t(line) * h));
}

void TCustomEdit::PaintCanvas(Canvas& ACanvas) {
  const TRect r = ClientRect(*this);
  ACanvas.Brush().Color = IsEnabled() ? Color() : clBtnFace;
  ACanvas.FillRect(r);
  const TRect inner = ACanvas.DrawEdge(r, ekSunken);
  PrepareText(ACanvas, *this, IsEnabled() ? Font().Color : clGrayText);
  ACanvas.PushClip(inner);
  const UString& text = FBuffer.Text();
  const int32_t lineH = std::max(ACanvas.TextHeight(u"Xg"), 1);
  // Only the lines that fit are measured and drawn, so a megabyte of text costs no more to paint
  // than a screenful.
  const int32_t rows = inner.Height() / lineH + 1;
  size_t pos = 0;
  for (int32_t row = 0; row < rows && pos <= text.size(); ++row) {
    size_t end = FMultiLine ? text.find(u'\n', pos) : UString::npos;
    if (end == UString::npos) end = text.size();
    const size_t shown = std::min<size_t>(end - pos, 4096);
    UStringView line(text.data() + pos, shown);
    const int32_t y = inner.Top + 1 + row * lineH;
    const int32_t selFrom = std::max<int64_t>(FBuffer.SelStart(), int64_t(pos)) - int64_t(pos);
    const int64_t selTo =
        std::min<int64_t>(int64_t(FBuffer.SelStart()) + FBuffer.SelLength(), int64_t(pos + shown)) -
        int64_t(pos);
    if (Focused() && selTo > selFrom) {
      const int32_t x1 = inner.Left + 1 + ACanvas.TextWidth(line.substr(0, size_t(selFrom)));
      const int32_t x2 = inner.Left + 1 + ACanvas.TextWidth(line.substr(0, size_t(selTo)));
      ACanvas.Brush().Color = clHighlight;
      ACanvas.FillRect({x1, y, x2, y + lineH});
      ACanvas.Brush().Style = bsClear;
    }
    ACanvas.TextOut(inner.Left + 1, y, line);
    if (end >= text.size()) break;
    pos = end + 1;
  }
  ACanvas.PopClip();
}

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner, true) {}

int32_t TMemo::LineCount() const {
  const UString& t = Buffer().Text();
  return int32_t(std::count(t.begin(), t.end(), u'\n')) + 1;
}

UString TMemo::Lines(int32_t AIndex) const {
  const UString& t = Buffer().Text();
  size_t pos = 0;
  for (int32_t i = 0; i < AIndex; ++i) {
    pos = t.find(u'\n', pos);
    if (pos == UString::npos) ThrowListIndexError(AIndex);
    ++pos;
  }
  if (AIndex < 0) ThrowListIndexError(AIndex);
  const size_t end = t.find(u'\n', pos);
  return t.substr(pos, end == UString::npos ? UString::npos : end - pos);
}

int32_t TMemo::CaretLine() const {
  const UString& t = Buffer().Text();
  return int32_t(std::count(t.begin(), t.begin() + Buffer().CaretPos(), u'\n'));
}

int32_t TMemo::CaretColumn() const {
  int32_t start = 0, end = 0;
  Buffer().LineBounds(Buffer().CaretPos(), start, end);
  return Buffer().CaretPos() - start;
}

// --- page control --------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TControl(AOwner) { SetTabStop(false); }

TTabSheet::~TTabSheet() {
  MarkDestroying();
  if (FPageControl) FPageControl->Remove(this);
}

void TTabSheet::SetCaption(const UString& AValue) {
  FCaption = AValue;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetPageControl(TPageControl* AValue) {
  if (FPageControl == AValue) return;
  if (FPageControl) FPageControl->Remove(this);
  if (AValue) AValue->Insert(this);
}

TPageControl::TPageControl(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 289, 193); }

TPageControl::~TPageControl() {
  MarkDestroying();
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= PageCount()) ThrowListIndexError(AIndex);
  return FPages[size_t(AIndex)];
}

TTabSheet* TPageControl::ActivePage() const { return FActive >= 0 ? FPages[size_t(FActive)] : nullptr; }

void TPageControl::Insert(TTabSheet* APage) {
  APage->FPageControl = this;
  FPages.push_back(APage);
  APage->SetParent(this);
  APage->SetVisible(false);
  if (FActive < 0) {
    SetActivePageIndex(0);
  } else {
    PlacePages();
  }
}

void TPageControl::Remove(TTabSheet* APage) {
  auto it = std::find(FPages.begin(), FPages.end(), APage);
  if (it == FPages.end()) return;
  const int32_t index = int32_t(it - FPages.begin());
  FPages.erase(it);
  APage->FPageControl = nullptr;
  if (!Destroying() && !APage->Destroying() && APage->Parent() == this) APage->SetParent(nullptr);
  if (index < FActive || FActive >= PageCount()) --FActive;
  if (FActive < 0 && !FPages.empty()) FActive = 0;
  PlacePages();
  Invalidate();
}

void TPageControl::SetActivePageIndex(int32_t AValue) {
  if (AValue < -1 || AValue >= PageCount()) return;
  if (AValue == FActive) {
    PlacePages();
    return;
  }
  FActive = AValue;
  PlacePages();
  Invalidate();
  if (FOnChange) FOnChange(this);
}

void TPageControl::SetActivePage(TTabSheet* AValue) {
  auto it = std::find(FPages.begin(), FPages.end(), AValue);
  if (it != FPages.end()) SetActivePageIndex(int32_t(it - FPages.begin()));
}

void TPageControl::PlacePages() {
  for (int32_t i = 0; i < PageCount(); ++i) {
    TTabSheet* p = FPages[size_t(i)];
    p->SetBounds(2, kTabHeight + 2, std::max(Width() - 4, 0), std::max(Height() - kTabHeight - 4, 0));
    p->SetVisible(i == FActive);
  }
}

void TPageControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlacePages();
}

TRect TPageControl::TabRect(int32_t AIndex) const {
  // Tabs are laid out by caption length with an average character width, so hit testing needs no
  // canvas.
  int32_t x = 2;
  const int32_t charW = std::max(Font().PixelHeight() / 2, 1);
  for (int32_t i = 0; i < PageCount(); ++i) {
    const int32_t w = 12 + int32_t(std::min<size_t>(FPages[size_t(i)]->Caption().size(), 200)) * charW;
    if (i == AIndex) return {x, 2, x + w, kTabHeight};
    x += w;
  }
  return {};
}

void TPageControl::MouseDown(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton != TMouseButton::Left || AY >= kTabHeight) return;
  for (int32_t i = 0; i < PageCount(); ++i) {
    if (TabRect(i).Contains(AX, AY)) {
      SetActivePageIndex(i);
      SetFocus();
      return;
    }
  }
}

void TPageControl::KeyDown(int32_t AKey, TShiftState) {
  if (PageCount() == 0) return;
  if (AKey == vkLeft && FActive > 0) SetActivePageIndex(FActive - 1);
  if (AKey == vkRight && FActive + 1 < PageCount()) SetActivePageIndex(FActive + 1);
}

bool TPageControl::DialogKey(int32_t AKey, TShiftState AShift) {
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages (offered when the page control holds the focus).
  if (AKey != vkTab || !(AShift & ssCtrl) || PageCount() == 0) return false;
  const int32_t n = PageCount();
  SetActivePageIndex((AShift & ssShift) ? (FActive + n - 1) % n : (FActive + 1) % n);
  return true;
}

void TPageControl::PaintCanvas(Canvas& ACanvas) {
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(ClientRect(*this));
  ACanvas.DrawEdge({0, kTabHeight, Width(), Height()}, ekRaised);
  PrepareText(ACanvas, *this, Font().Color);
  for (int32_t i = 0; i < PageCount(); ++i) {
    TRect r = TabRect(i);
    if (i == FActive) r = {r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1};
    ACanvas.DrawEdge(r, ekRaised, esLeft | esTop | esRight);
    ACanvas.DrawText(r, FPages[size_t(i)]->Caption(), tfCenter | tfVCenter | tfSingleLine);
  }
}

// --- up-down -------------------------------------------------------------------------------------

TUpDown::TUpDown(TComponent* AOwner) : TControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 17, 21);
}

TUpDown::~TUpDown() { SetAssociate(nullptr); }

int32_t TUpDown::Position() const { return FPosition; }

void TUpDown::SetMin(int32_t AValue) {
  FMin = AValue;
  FMax = std::max(FMax, FMin);
  SetPosition(FPosition);
}

void TUpDown::SetMax(int32_t AValue) {
  FMax = std::max(AValue, FMin);
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int32_t AValue) {
  const int32_t v = std::clamp(AValue, FMin, FMax);
  const bool changed = v != FPosition;
  FPosition = v;
  ShowPosition();
  if (changed && FOnChange) FOnChange(this);
}

void TUpDown::Step(int32_t ASteps) {
  // Read back what the user typed in the edit first.
  if (FAssociate) {
    const std::string typed = Utf16ToUtf8(FAssociate->Text());
    char* end = nullptr;
    const long long v = std::strtoll(typed.c_str(), &end, 10);
    if (end && end != typed.c_str()) FPosition = int32_t(std::clamp<long long>(v, FMin, FMax));
  }
  const int64_t next = int64_t(FPosition) + int64_t(ASteps) * FIncrement;
  if (FWrap && next > FMax) {
    SetPosition(FMin);
  } else if (FWrap && next < FMin) {
    SetPosition(FMax);
  } else {
    SetPosition(int32_t(std::clamp<int64_t>(next, FMin, FMax)));
  }
}

void TUpDown::SetAssociate(TCustomEdit* AValue) {
  if (FAssociate == AValue) return;
  if (FAssociate) RemoveFreeNotification(FAssociate);
  FAssociate = AValue;
  if (FAssociate) {
    FreeNotification(FAssociate);
    // Sits at the edit's right edge.
    if (FAssociate->Parent() && !Parent()) SetParent(FAssociate->Parent());
    SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), Width(), FAssociate->Height());
    ShowPosition();
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation AOperation) {
  TControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::ShowPosition() {
  if (FAssociate) FAssociate->SetText(Utf8ToUtf16(std::to_string(FPosition)));
  Invalidate();
}

void TUpDown::MouseDown(TMouseButton AButton, TShiftState, int32_t, int32_t AY) {
  if (AButton != TMouseButton::Left || !IsEnabled()) return;
  Step(AY < Height() / 2 ? 1 : -1);
}

void TUpDown::KeyDown(int32_t AKey, TShiftState) {
  if (AKey == vkUp) Step(1);
  if (AKey == vkDown) Step(-1);
}

void TUpDown::PaintCanvas(Canvas& ACanvas) {
  const int32_t half = Height() / 2;
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(ClientRect(*this));
  ACanvas.DrawEdge({0, 0, Width(), half}, ekRaised);
  ACanvas.DrawEdge({0, half, Width(), Height()}, ekRaised);
  ACanvas.Brush().Color = IsEnabled() ? clBtnText : clGrayText;
  ACanvas.Pen() = SolidPen(ACanvas.Brush().Color);
  const int32_t cx = Width() / 2;
  const TPoint up[] = {{cx - 3, half - 4}, {cx + 3, half - 4}, {cx, half - 7}};
  const TPoint down[] = {{cx - 3, half + 4}, {cx + 3, half + 4}, {cx, half + 7}};
  ACanvas.Polygon(up);
  ACanvas.Polygon(down);
}

// --- panel ---------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const UString& AValue) {
  FCaption = AValue;
  Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut AValue) {
  FBevelOuter = AValue;
  FrameChanged();
}

void TPanel::SetBevelInner(TBevelCut AValue) {
  FBevelInner = AValue;
  FrameChanged();
}

void TPanel::SetBevelWidth(int32_t AValue) {
  FBevelWidth = std::clamp(AValue, 1, 1000);
  FrameChanged();
}

void TPanel::SetBorderWidth(int32_t AValue) {
  FBorderWidth = std::clamp(AValue, 0, 1000);
  FrameChanged();
}

void TPanel::FrameChanged() {
  Invalidate();
  Realign();
}

int32_t TPanel::FrameWidth() const {
  return (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth + (FBevelInner != bvNone ? FBevelWidth : 0);
}

TRect TPanel::AlignRect() const {
  const int32_t f = FrameWidth();
  return {f, f, std::max(Width() - f, f), std::max(Height() - f, f)};
}

void TPanel::MouseUp(TMouseButton AButton, TShiftState, int32_t AX, int32_t AY) {
  if (AButton == TMouseButton::Left && ClientRect(*this).Contains(AX, AY) && FOnClick) FOnClick(this);
}

void TPanel::PaintCanvas(Canvas& ACanvas) {
  TRect r = ClientRect(*this);
  ACanvas.Brush().Color = Color();
  ACanvas.FillRect(r);
  // A bevel is a frame of its width: highlight on the upper left and shadow on the lower right,
  // swapped when lowered.
  auto bevel = [&](TBevelCut ACut) {
    if (ACut == bvNone) return;
    const TColor topLeft = ACut == bvLowered ? clBtnShadow : ACut == bvRaised ? clBtnHighlight : Color();
    const TColor bottomRight = ACut == bvLowered ? clBtnHighlight : ACut == bvRaised ? clBtnShadow : Color();
    for (int32_t i = 0; i < FBevelWidth && !r.Empty(); ++i) {
      ACanvas.Brush().Color = topLeft;
      ACanvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
      ACanvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
      ACanvas.Brush().Color = bottomRight;
      ACanvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
      ACanvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
      r = InflateRect(r, 1, 1);
    }
  };
  bevel(FBevelOuter);
  r = InflateRect(r, FBorderWidth, FBorderWidth);
  bevel(FBevelInner);
  if (!FCaption.empty()) {
    PrepareText(ACanvas, *this, IsEnabled() ? Font().Color : clGrayText);
    ACanvas.DrawText(r, FCaption, tfCenter | tfVCenter | tfSingleLine);
  }
}

}  // namespace quarn::os::toolkit
