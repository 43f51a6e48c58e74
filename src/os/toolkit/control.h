// A small headless widget toolkit: components with an owner that frees them, controls with a
// parent, bounds, visibility, focus, a design-mode flag and a per-control caret, and the input
// events a window delivers. Controls paint into the window image of the host they sit in
// (headless_host.h); nothing here needs a display.
//
// Ownership follows the component model the engine was written for: a component made with an
// owner is freed by that owner (newest first), unless it is freed earlier, in which case it leaves
// its owner's list. Others may ask to be told when a component goes (free notifications).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "os/events/event_loop.h"

namespace quarn::os {
class Image32;
}

namespace quarn::os::toolkit {

// Shift state of an input event.
enum TShiftFlag : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};
using TShiftState = uint32_t;

enum class TMouseButton { Left, Right, Middle };

// Key codes the toolkit itself interprets (the desktop's virtual-key numbers).
inline constexpr int32_t vkBack = 8;
inline constexpr int32_t vkTab = 9;
inline constexpr int32_t vkEscape = 27;
inline constexpr int32_t vkPrior = 33;
inline constexpr int32_t vkNext = 34;
inline constexpr int32_t vkEnd = 35;
inline constexpr int32_t vkHome = 36;
inline constexpr int32_t vkLeft = 37;
inline constexpr int32_t vkUp = 38;
inline constexpr int32_t vkRight = 39;
inline constexpr int32_t vkDown = 40;

// Bounds are kept within this range on every side, so sums of coordinates never overflow.
inline constexpr int32_t kMaxCoord = 1 << 20;
int32_t ClampCoord(int64_t AValue);

class THost;

class TComponent {
 public:
  explicit TComponent(TComponent* AOwner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  size_t ComponentCount() const { return FComponents.size(); }
  TComponent* Components(size_t AIndex) const { return FComponents[AIndex]; }

  // Design mode is given at creation: a component takes its owner's flag, or sets its own before
  // any other work (the components of the engine decide in their constructors what to build).
  bool DesignMode() const { return FDesignMode; }
  void SetDesignMode(bool AValue) { FDesignMode = AValue; }
  // True while the component is being read from a stored form (no painting then).
  bool Loading() const { return FLoading; }
  void SetLoading(bool AValue) { FLoading = AValue; }

  // AOnFree runs when this component is destroyed; the id removes the request again.
  int32_t AddFreeNotification(std::function<void()> AOnFree);
  void RemoveFreeNotification(int32_t AId);

 private:
  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::map<int32_t, std::function<void()>> FFreeNotifications;
  int32_t FNextNotification = 1;
  bool FDesignMode = false;
  bool FLoading = false;
};

class TControl;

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
  virtual void SetParent(TControl* AParent);
  size_t ControlCount() const { return FChildren.size(); }
  TControl* Controls(size_t AIndex) const { return FChildren[AIndex]; }
  // The host of the top-most parent; null while the control is not placed in one.
  THost* Host() const;

  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Widths and heights below 0 count 0; every value is kept within +-kMaxCoord.
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // The control's top-left corner in the window's pixels.
  void WindowOrigin(int64_t& AX, int64_t& AY) const;

  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  // Visible together with every parent.
  bool Showing() const;

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool AValue) { FTabStop = AValue; }
  bool Focused() const;
  // Moves the host's focus here (nothing when the control is not in a host).
  void SetFocus();

  // Marks the control for painting; the host paints marked controls on its next paint.
  void Invalidate();
  bool Invalid() const { return FInvalid; }

  TCaret& Caret() { return FCaret; }
  const TCaret& Caret() const { return FCaret; }

  // Window timers of the control by id: setting one again restarts it; Timer(id) fires on each tick.
  void SetTimer(int32_t AId, int64_t AMs);
  void KillTimer(int32_t AId);
  bool HasTimer(int32_t AId) const { return FTimers.count(AId) != 0; }

  // Paints the control (and then its children) into the window image; (AX, AY) is the control's
  // origin there. The base paints nothing of its own.
  void PaintTo(Image32& AWindow, int64_t AX, int64_t AY);

  // --- events, in the control's own pixels --------------------------------------------------------
  virtual void KeyDown(int32_t /*AKey*/, TShiftState /*AShift*/) {}
  virtual void KeyUp(int32_t /*AKey*/, TShiftState /*AShift*/) {}
  virtual void KeyChar(char16_t /*AChar*/) {}
  virtual void MouseDown(TMouseButton, TShiftState, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void MouseMove(TShiftState, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void MouseUp(TMouseButton, TShiftState, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void MouseWheel(int32_t /*ADelta*/, TShiftState) {}
  // Whether a navigation key (Tab, Esc, page and arrow keys) goes to the control; otherwise the
  // host uses Tab to move the focus and drops the others.
  virtual bool WantsKey(int32_t /*AKey*/) const { return false; }
  virtual void FocusChanged(bool /*AFocused*/) {}
  virtual void Timer(int32_t /*AId*/) {}

 protected:
  virtual void Paint(Image32& /*AWindow*/, int64_t /*AX*/, int64_t /*AY*/) {}
  TEventLoop& Loop() const { return FLoop; }

 private:
  friend class THost;
  TEventLoop& FLoop;
  TControl* FParent = nullptr;
  std::vector<TControl*> FChildren;
  THost* FHost = nullptr;  // set on top-level controls only
  int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FTabStop = true;
  bool FInvalid = true;
  TCaret FCaret;
  std::map<int32_t, TTimerId> FTimers;
};

// Copies a block of pixels into the window image, clipped to it. Source rows are ASrcStride bytes.
void CopyPixels(Image32& AWindow, int64_t AX, int64_t AY, const uint32_t* ASource, int32_t ASrcStride,
                int32_t AWidth, int32_t AHeight);
// Fills a rectangle (right and bottom exclusive) of the window image, clipped to it.
void FillPixels(Image32& AWindow, int64_t AX1, int64_t AY1, int64_t AX2, int64_t AY2, uint32_t ARgb);

}  // namespace quarn::os::toolkit
