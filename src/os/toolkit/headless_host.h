// The window a toolkit's controls live in, without a display: it keeps a window image the
// controls paint into, routes queued input events (keys to the focused control, mouse events to
// the capturing control, to the one a button went down on until it comes up, or to the control
// under the pointer), tells controls when the pointer enters and leaves them, turns a quick second
// press into a double click, shows hints, keeps the cursor, moves the focus with Tab, delivers
// posted messages and deferred releases in queue order, and draws the focused control's caret over
// the painted image.
//
// Forms, menus, drop-downs and dialogs are top-level controls of the one window, later ones on top
// (there is no window manager). A modal window runs a nested loop over a queue of its own; input
// outside the top modal window (and the overlays opened above it) is dropped. Headless, a test
// installs a modal driver that receives each modal window as it opens and drives it by injecting
// input; when the window's queue runs dry and it is still open, the loop ends (a form then counts
// as cancelled), so nothing waits for input that will never come.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "os/draw/image32.h"
#include "os/toolkit/control.h"

namespace quarn::os::toolkit {

struct TInputEvent {
  enum class TKind { KeyDown, KeyUp, Char, MouseDown, MouseMove, MouseUp, Wheel, Message, Release };
  TInputEvent() = default;
  TInputEvent(TKind AKind, int32_t AKey = 0, TMouseButton AButton = TMouseButton::Left,
              TShiftState AShift = 0, int32_t AX = 0, int32_t AY = 0)
      : Kind(AKind), Key(AKey), Button(AButton), Shift(AShift), X(AX), Y(AY) {}
  TKind Kind = TKind::KeyDown;
  int32_t Key = 0;  // key code, character, or wheel delta
  TMouseButton Button = TMouseButton::Left;
  TShiftState Shift = 0;
  int32_t X = 0, Y = 0;  // window pixels
  // Posted messages and releases: the control, valid while its token lives.
  TControl* Target = nullptr;
  std::weak_ptr<void> TargetAlive;
  TMessage Message;
};

// What a modal driver is handed.
enum class TModalKind { Form, MessageBox, FileDialog, Popup };

// The hint window: shown at the pointer over a control with a hint.
struct THintWindow {
  bool Visible = false;
  UString Text;
  int32_t X = 0, Y = 0;
  TControl* Control = nullptr;
};

class THost {
 public:
  static constexpr uint32_t kBackground = 0xF0F0F0;
  static constexpr uint32_t kCaretColor = 0x000000;
  static constexpr uint32_t kHintColor = 0xE1FFFF;
  static constexpr int64_t kDblClickMs = 500;
  static constexpr int32_t kDblClickDistance = 4;
  static constexpr int64_t kHintPauseMs = 500;
  static constexpr int64_t kHintHidePauseMs = 2500;
  // Modal windows nest at most this deep; a deeper one raises "modal windows nested deeper than 200".
  static constexpr size_t kMaxModalDepth = 200;

  // Raises a clear error for a window size no picture may have. The first host made becomes the
  // current one (where forms and dialogs show) until it goes or another is made current.
  THost(int32_t AWidth, int32_t AHeight);
  ~THost();
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  static THost* Current();
  void MakeCurrent();

  // Same rule as the constructor; the controls are painted anew on the next Paint.
  void SetSize(int32_t AWidth, int32_t AHeight);
  int32_t Width() const { return FImage->Width(); }
  int32_t Height() const { return FImage->Height(); }

  // Places a top-level control in the window (not owned), above the others; it leaves when freed
  // or removed. An overlay (menu, drop-down) gets the cancel-mode notification when a press lands
  // outside it.
  void Add(TControl* AControl, bool AOverlay = false);
  void Remove(TControl* AControl);
  bool Contains(const TControl* AControl) const;
  size_t TopLevelCount() const { return FTopLevel.size(); }
  TControl* TopLevel(size_t AIndex) const { return FTopLevel[AIndex]; }

  TControl* Focus() const { return FFocus; }
  // Only a showing, enabled control of this window can take the focus (and, while a modal window
  // is open, only one inside it); null clears it.
  void SetFocus(TControl* AControl);
  // The control that receives mouse events while a button is down.
  TControl* MouseTarget() const { return FCapture ? FCapture : FMouseTarget; }
  TControl* Capture() const { return FCapture; }
  void SetCapture(TControl* AControl);
  // The control the pointer is over (after the last mouse event).
  TControl* Hover() const { return FHover; }
  // The showing control at a window point, innermost and top-most first; null for none.
  TControl* ControlAt(int64_t AX, int64_t AY) const;

  // --- pointer and cursor -----------------------------------------------------------------------
  int32_t CursorX() const { return FPointerX; }
  int32_t CursorY() const { return FPointerY; }
  // Moves the pointer, as a move of the mouse would (a mouse-move event is queued and delivered).
  void SetCursorPos(int32_t AX, int32_t AY);
  // A screen-wide cursor overrides every control's while it is not crDefault.
  TCursor ScreenCursor() const { return FScreenCursor; }
  void SetScreenCursor(TCursor AValue) { FScreenCursor = AValue; }
  // The cursor shown now: the screen-wide one, else the first set one from the control under the
  // pointer up through its parents, else the arrow.
  TCursor CurrentCursor() const;

  // --- hints ------------------------------------------------------------------------------------
  const THintWindow& HintWindow() const { return FHint; }
  // Shows a hint at once at the pointer (a control overriding its hint while dragging).
  void ActivateHint(const UString& AText, TControl* AControl = nullptr);
  void CancelHint();

  // --- input ------------------------------------------------------------------------------------
  void Post(const TInputEvent& AEvent) { FQueues.back().push_back(AEvent); }
  size_t Pending() const { return FQueues.back().size(); }
  // Delivers the next queued event of the innermost loop; false when there is none.
  bool ProcessOne();
  // Delivers every queued event in order (also those queued while delivering); returns how many.
  size_t ProcessEvents();
  // Post and deliver at once.
  void KeyDown(int32_t AKey, TShiftState AShift = 0);
  void KeyUp(int32_t AKey, TShiftState AShift = 0);
  void Char(char16_t AChar);
  // Typed text from UTF-8: invalid sequences become U+FFFD, characters beyond U+FFFF come as one
  // surrogate pair. Queued only (ProcessEvents delivers).
  void PostText(std::string_view AUtf8);
  void Text(std::string_view AUtf8);
  // Presses a key: down, and up.
  void Press(int32_t AKey, TShiftState AShift = 0);
  void MouseDown(int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left, TShiftState AShift = 0);
  void MouseMove(int32_t AX, int32_t AY, TShiftState AShift = 0);
  void MouseUp(int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left, TShiftState AShift = 0);
  // Down and up at one point (delivered at once).
  void Click(int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left, TShiftState AShift = 0);
  // Queues a click at the centre of a control (for modal drivers).
  void PostClick(const TControl* AControl, TMouseButton AButton = TMouseButton::Left);
  void PostKey(int32_t AKey, TShiftState AShift = 0);
  void Wheel(int32_t ADelta, int32_t AX = 0, int32_t AY = 0, TShiftState AShift = 0);
  // The window stops being the active one: the focused control and the capture get cancel mode.
  void Deactivate();

  // --- messages and deferred release (see TControl) ----------------------------------------------
  void PostMessage(TControl* AControl, const TMessage& AMessage);
  void PostRelease(TControl* AControl);

  // --- modal windows ----------------------------------------------------------------------------
  using TModalDriver = std::function<void(TModalKind, TControl&)>;
  void SetModalDriver(TModalDriver ADriver) { FDriver = std::move(ADriver); }
  // Runs a nested loop for AWindow (a top-level control of this window) until ADone answers true,
  // AWindow goes, or its queue runs dry. Answers whether ADone became true. Events left in the
  // nested queue pass on to the loop outside.
  bool RunModal(TControl& AWindow, TModalKind AKind, const std::function<bool()>& ADone);
  // Asks the innermost running RunModal whether its window is done (its ADone; false outside
  // RunModal). A driver that runs its own event loop must ask this: a popup menu is done once it is
  // marked closed, which neither frees the window nor sets a form result. Once true it stays true,
  // so ADone's side effects (a form's close query) run once.
  bool ModalDone();
  size_t ModalDepth() const { return FModal.size(); }
  TControl* TopModal() const { return FModal.empty() ? nullptr : FModal.back(); }
  // Whether input may reach the control now (no modal window, or the control is in the top modal
  // window or in a top-level control placed above it).
  bool InputAllowed(const TControl* AControl) const;

  // --- painting ---------------------------------------------------------------------------------
  // Whether a control of the window asked to be painted.
  bool NeedsPaint() const;
  // Paints the window anew (background, every control, the caret, the hint) and answers the image.
  Image32& Paint();
  Image32& Image() { return *FImage; }
  // The canvas over the window image the controls paint through (origin and clip set per control).
  Canvas& WindowCanvas();

 private:
  friend class TControl;
  // A control is being freed, hidden, disabled or moved out of the window: drop it (and its
  // children) as focus, capture, hover and mouse target.
  void ControlGone(TControl* AControl);
  void Deliver(const TInputEvent& AEvent);
  void DeliverKey(const TInputEvent& AEvent);
  void DeliverMouse(const TInputEvent& AEvent);
  void UpdateHover(TControl* AControl);
  void MoveFocus(bool ABackward);
  TControl* MouseReceiver(const TInputEvent& AEvent) const;
  void CollectTabStops(TControl* AControl, std::vector<TControl*>& AList) const;
  void HintTimer();
  void KillHintTimers();
  void CancelModes(TControl* ASender);

  std::unique_ptr<Image32> FImage;
  std::unique_ptr<Canvas> FCanvas;
  std::vector<TControl*> FTopLevel;
  std::vector<TControl*> FOverlays;
  std::vector<std::deque<TInputEvent>> FQueues;
  std::vector<TControl*> FModal;
  struct TModalLevel {
    const std::function<bool()>* Done;
    bool Answered;
  };
  std::vector<TModalLevel> FModalLevels;
  // The focus a control key (Return, Esc, Backspace, Tab) went to, for the character that follows.
  TControl* FKeyOwner = nullptr;
  std::weak_ptr<void> FKeyOwnerAlive;
  bool FKeyOwnerSet = false;
  TModalDriver FDriver;
  TControl* FFocus = nullptr;
  TControl* FMouseTarget = nullptr;
  TControl* FCapture = nullptr;
  TControl* FHover = nullptr;
  int32_t FPointerX = 0, FPointerY = 0;
  TCursor FScreenCursor = crDefault;
  THintWindow FHint;
  TTimerId FHintTimer = 0;
  TTimerId FHintHideTimer = 0;
  // The last press, for double clicks.
  TControl* FLastDown = nullptr;
  int64_t FLastDownMs = 0;
  int32_t FLastDownX = 0, FLastDownY = 0;
  TMouseButton FLastDownButton = TMouseButton::Left;
};

}  // namespace quarn::os::toolkit
