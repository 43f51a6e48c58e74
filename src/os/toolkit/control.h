// A small headless widget toolkit: controls with a parent, bounds, alignment, visibility, enabled
// state, colour and font taken from the parent, hints, cursors, focus and tab order, a per-control
// caret and window timers, posted messages, and the input events a window delivers. Controls paint
// into the window image of the host they sit in (headless_host.h); nothing here needs a display.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/ustring.h"
#include "os/events/event_loop.h"
#include "os/toolkit/canvas.h"
#include "os/toolkit/component.h"

namespace quarn::os {
class Image32;
}

namespace quarn::os::toolkit {

// Shift state of an input event (the same bits as the editor's shift values).
enum TShiftFlag : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = uint32_t;

enum class TMouseButton { Left, Right, Middle };

// Key codes: the desktop's virtual-key numbers, the numbering of the editor's key table, so a key
// event reaches the editor unchanged. Codes outside this table pass through as they are.
inline constexpr int32_t vkBack = 0x08;
inline constexpr int32_t vkTab = 0x09;
inline constexpr int32_t vkReturn = 0x0D;
inline constexpr int32_t vkShift = 0x10;
inline constexpr int32_t vkControl = 0x11;
inline constexpr int32_t vkMenu = 0x12;
inline constexpr int32_t vkEscape = 0x1B;
inline constexpr int32_t vkSpace = 0x20;
inline constexpr int32_t vkPrior = 0x21;
inline constexpr int32_t vkNext = 0x22;
inline constexpr int32_t vkEnd = 0x23;
inline constexpr int32_t vkHome = 0x24;
inline constexpr int32_t vkLeft = 0x25;
inline constexpr int32_t vkUp = 0x26;
inline constexpr int32_t vkRight = 0x27;
inline constexpr int32_t vkDown = 0x28;
inline constexpr int32_t vkInsert = 0x2D;
inline constexpr int32_t vkDelete = 0x2E;
inline constexpr int32_t vkF1 = 0x70;
inline constexpr int32_t vkF10 = 0x79;
inline constexpr int32_t vkF12 = 0x7B;
inline constexpr int32_t vkApps = 0x5D;
// The largest key code a host may deliver; greater codes are dropped as unknown keys.
inline constexpr int32_t vkMaxKey = 0xFE;

// Cursor shapes (negative numbers are the built-in shapes; 0 means "as the parent or default").
using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A solid pen of a colour and width.
inline TPen SolidPen(TColor AColor, int32_t AWidth = 1) {
  TPen pen;
  pen.Color = AColor;
  pen.Width = AWidth;
  return pen;
}

// Bounds are kept within this range on every side, so sums of coordinates never overflow.
inline constexpr int32_t kMaxCoord = 1 << 20;
int32_t ClampCoord(int64_t AValue);
// Controls nest at most this deep; SetParent refuses a deeper place with a clear error.
inline constexpr int32_t kMaxNesting = 10000;

class THost;
class TControl;
class TPopupMenu;

// A message posted to a control; delivered later, dropped when the control went meanwhile.
struct TMessage {
  uint32_t Msg = 0;
  int64_t WParam = 0;
  int64_t LParam = 0;
};

// The text cursor of one control: where it stands (top-left, in the control's pixels), its size,
// whether it is shown, and its blink time. While shown it blinks on the event loop; the host draws
// it when the control has the focus and the blink phase is on.
class TCaret {
 public:
  explicit TCaret(TEventLoop& ALoop);
  ~TCaret();
  TCaret(const TCaret&) = delete;
  TCaret& operator=(const TCaret&) = delete;

  static constexpr int64_t kDefaultBlinkMs = 500;

  bool Exists() const { return FExists; }
  // Creates the caret of the given size, hidden (as a desktop caret is created).
  void Create(int32_t AWidth, int32_t AHeight);
  void Destroy();
  void SetPos(int32_t AX, int32_t AY);
  void Show();
  void Hide();
  // A new blink time starts the phase anew (visible).
  void SetBlinkTime(int64_t AMs);
  int64_t BlinkTime() const { return FBlinkMs; }

  int32_t X() const { return FX; }
  int32_t Y() const { return FY; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Shown() const { return FExists && FShown; }
  // Shown and in the visible half of its blink.
  bool Visible() const { return Shown() && FPhaseOn; }

 private:
  void Restart();
  void Stop();

  TEventLoop& FLoop;
  TTimerId FTimer = 0;
  bool FExists = false;
  bool FShown = false;
  bool FPhaseOn = true;
  int32_t FX = 0, FY = 0, FWidth = 0, FHeight = 0;
  int64_t FBlinkMs = kDefaultBlinkMs;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TControl* Parent() const { return FParent; }
  // Nesting deeper than kMaxNesting raises "controls nested deeper than 10000 levels"; a parent
  // inside the control itself is ignored.
  virtual void SetParent(TControl* AParent);
  size_t ControlCount() const { return FChildren.size(); }
  TControl* Controls(size_t AIndex) const { return FChildren[AIndex]; }
  // The host of the top-most parent; null while the control is not placed in one.
  THost* Host() const;
  // The top-most parent (the control itself when it has none).
  TControl* TopParent();

  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Widths and heights below 0 count 0; every value is kept within +-kMaxCoord.
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // The control's top-left corner in the window's pixels.
  void WindowOrigin(int64_t& AX, int64_t& AY) const;
  // The area aligned children fill (the whole control here; framed controls take their frame off).
  virtual TRect AlignRect() const { return {0, 0, FWidth, FHeight}; }

  // Aligned children are placed along the parent's edges in the order they were added: top and
  // bottom ones take the full width, left and right ones the height that is left, a client one
  // fills the rest. Placing happens whenever the parent's size or a child's alignment, size or
  // visibility changes.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign AValue);
  void Realign();

  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // Visible together with every parent.
  bool Showing() const;
  // A disabled control (or one inside a disabled parent) takes no input and no focus.
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool AValue);
  bool IsEnabled() const;

  // Colour and font: a control takes its parent's until it is given its own (ParentColor and
  // ParentFont false); the answer walks up to the first control that has its own.
  TColor Color() const;
  void SetColor(TColor AValue);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool AValue);
  const TFont& Font() const;
  void SetFont(const TFont& AValue);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool AValue);

  const UString& Hint() const { return FHint; }
  void SetHint(const UString& AValue) { FHint = AValue; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool AValue) { FShowHint = AValue; }
  // The cursor shown while the pointer is over the control (crDefault: the parent's).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue) { FCursor = AValue; }
  // The menu a right click (or the menu key) opens; not owned, forgotten when it goes.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* AValue);

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool AValue) { FTabStop = AValue; }
  // Position among the parent's children in the Tab key's order.
  int32_t TabOrder() const;
  void SetTabOrder(int32_t AValue);
  // Whether the Tab key, and the arrow and page keys, go to the control instead of moving the focus.
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValue) { FWantTabs = AValue; }
  bool WantArrows() const { return FWantArrows; }
  void SetWantArrows(bool AValue) { FWantArrows = AValue; }
  bool Focused() const;
  // Showing, enabled and in a host.
  bool CanFocus() const;
  // Moves the host's focus here (nothing when the control cannot take it).
  void SetFocus();

  // Mouse capture: every mouse event goes to the capturing control until it is released.
  bool MouseCapture() const;
  void SetMouseCapture(bool AValue);

  // Marks the control for painting; the host paints marked controls on its next paint.
  void Invalidate();
  bool Invalid() const { return FInvalid; }

  TCaret& Caret() { return FCaret; }
  const TCaret& Caret() const { return FCaret; }

  // Window timers of the control by id: setting one again restarts it; Timer(id) fires on each tick.
  void SetTimer(int32_t AId, int64_t AMs);
  void KillTimer(int32_t AId);
  bool HasTimer(int32_t AId) const { return FTimers.count(AId) != 0; }

  // Queues a message for the control (delivered by its host's event processing, or by the event
  // loop when it has no host); a control freed meanwhile never receives it.
  void PostMessage(uint32_t AMsg, int64_t AWParam = 0, int64_t ALParam = 0);
  // Frees the control once the event being handled is done: the way a control goes from inside
  // its own handler.
  void Release();

  // Paints the control itself through a canvas whose origin is the control's top-left corner and
  // whose clip is the control's rectangle (tests pass a recording canvas).
  virtual void PaintCanvas(Canvas& /*ACanvas*/) {}

  // Paints the control and its children, parents first, into the window image without recursion;
  // (AX, AY) is the control's origin there.
  void PaintTo(Image32& AWindow, int64_t AX, int64_t AY);

  // --- events, in the control's own pixels --------------------------------------------------------
  virtual void KeyDown(int32_t /*AKey*/, TShiftState /*AShift*/) {}
  virtual void KeyUp(int32_t /*AKey*/, TShiftState /*AShift*/) {}
  virtual void KeyChar(char16_t /*AChar*/) {}
  virtual void MouseDown(TMouseButton, TShiftState, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void MouseMove(TShiftState, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void MouseUp(TMouseButton, TShiftState, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void MouseWheel(int32_t /*ADelta*/, TShiftState) {}
  virtual void DblClick() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Whether a navigation key (Tab, Esc, page and arrow keys) goes to the control; otherwise the
  // host uses Tab to move the focus and the form its default and cancel buttons. The base answers
  // from WantTabs and WantArrows.
  virtual bool WantsKey(int32_t AKey) const;
  virtual void FocusChanged(bool /*AFocused*/) {}
  virtual void Timer(int32_t /*AId*/) {}
  // A posted message arrives; the base hands it to the OnMessage slot.
  virtual void HandleMessage(const TMessage& AMessage) {
    if (FOnMessage) FOnMessage(AMessage);
  }
  void SetOnMessage(std::function<void(const TMessage&)> AValue) { FOnMessage = std::move(AValue); }
  // Another control (ASender) took the mouse or a menu or modal form opened: drop any mode that
  // waits for a release (a pressed button, an open drop-down).
  virtual void CancelMode(TControl* /*ASender*/) {}
  // A navigation key (Return, Esc, Tab) the focused control did not want, offered to its top-most
  // parent (a form uses Return and Esc for its default and cancel buttons); true when used.
  virtual bool DialogKey(int32_t /*AKey*/, TShiftState /*AShift*/) { return false; }

 protected:
  // Paints into the window image at (AX, AY); the base paints through the host's window canvas
  // (PaintCanvas).
  virtual void Paint(Image32& AWindow, int64_t AX, int64_t AY);
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  TEventLoop& Loop() const { return FLoop; }

 private:
  friend class THost;
  void ParentChanged();
  TEventLoop& FLoop;
  TControl* FParent = nullptr;
  std::vector<TControl*> FChildren;
  std::vector<TControl*> FTabList;
  THost* FHost = nullptr;  // set on top-level controls only
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  bool FTabStop = true;
  bool FWantTabs = false;
  bool FWantArrows = false;
  bool FInvalid = true;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FRealigning = false;
  TColor FColor = clBtnFace;
  TFont FFont;
  UString FHint;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TCaret FCaret;
  std::map<int32_t, TTimerId> FTimers;
  std::function<void(const TMessage&)> FOnMessage;
};

// Copies a block of pixels into the window image, clipped to it. Source rows are ASrcStride bytes.
void CopyPixels(Image32& AWindow, int64_t AX, int64_t AY, const uint32_t* ASource, int32_t ASrcStride,
                int32_t AWidth, int32_t AHeight);
// Fills a rectangle (right and bottom exclusive) of the window image, clipped to it.
void FillPixels(Image32& AWindow, int64_t AX1, int64_t AY1, int64_t AX2, int64_t AY2, uint32_t ARgb);
// Draws a one-pixel frame (right and bottom exclusive), clipped to the window image.
void FramePixels(Image32& AWindow, int64_t AX1, int64_t AY1, int64_t AX2, int64_t AY2, uint32_t ARgb);

}  // namespace quarn::os::toolkit
