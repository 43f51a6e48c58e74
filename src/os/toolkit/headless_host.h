// The window a toolkit's controls live in, without a display: it keeps a window image the
// controls paint into, routes queued input events (keys to the focused control, mouse events to
// the control under the pointer, or to the one a button went down on until it comes up), moves the
// focus with Tab, and draws the focused control's caret over the painted image. Tests inject
// events and read the image; a host on a real window would feed the same queue.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "os/draw/image32.h"
#include "os/toolkit/control.h"

namespace quarn::os::toolkit {

struct TInputEvent {
  enum class TKind { KeyDown, KeyUp, Char, MouseDown, MouseMove, MouseUp, Wheel };
  TKind Kind = TKind::KeyDown;
  int32_t Key = 0;  // key code, character, or wheel delta
  TMouseButton Button = TMouseButton::Left;
  TShiftState Shift = 0;
  int32_t X = 0, Y = 0;  // window pixels
};

class THost {
 public:
  static constexpr uint32_t kBackground = 0xF0F0F0;
  static constexpr uint32_t kCaretColor = 0x000000;

  // Raises a clear error for a window size no picture may have.
  THost(int32_t AWidth, int32_t AHeight);
  ~THost();
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  // Same rule as the constructor; the controls are painted anew on the next Paint.
  void SetSize(int32_t AWidth, int32_t AHeight);
  int32_t Width() const { return FImage->Width(); }
  int32_t Height() const { return FImage->Height(); }

  // Places a top-level control in the window (not owned); it leaves when freed or removed.
  void Add(TControl* AControl);
  void Remove(TControl* AControl);

  TControl* Focus() const { return FFocus; }
  // Only a showing control of this window can take the focus; null clears it.
  void SetFocus(TControl* AControl);
  // The control that receives mouse events while a button is down.
  TControl* MouseTarget() const { return FMouseTarget; }
  // The showing control at a window point, innermost and top-most first; null for none.
  TControl* ControlAt(int64_t AX, int64_t AY) const;

  // --- input ------------------------------------------------------------------------------------
  void Post(const TInputEvent& AEvent) { FQueue.push_back(AEvent); }
  size_t Pending() const { return FQueue.size(); }
  // Delivers every queued event in order (also those queued while delivering); returns how many.
  size_t ProcessEvents();
  // Post and deliver at once.
  void KeyDown(int32_t AKey, TShiftState AShift = 0);
  void KeyUp(int32_t AKey, TShiftState AShift = 0);
  void Char(char16_t AChar);
  void MouseDown(int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left, TShiftState AShift = 0);
  void MouseMove(int32_t AX, int32_t AY, TShiftState AShift = 0);
  void MouseUp(int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left, TShiftState AShift = 0);
  void Wheel(int32_t ADelta, int32_t AX = 0, int32_t AY = 0, TShiftState AShift = 0);

  // --- painting ---------------------------------------------------------------------------------
  // Whether a control of the window asked to be painted.
  bool NeedsPaint() const;
  // Paints the window anew (background, every control, the caret) and answers the image.
  Image32& Paint();
  Image32& Image() { return *FImage; }

 private:
  friend class TControl;
  // A control is being freed, hidden or moved out of the window: drop it (and its children) as
  // focus and mouse target.
  void ControlGone(TControl* AControl);
  void Deliver(const TInputEvent& AEvent);
  void DeliverKey(const TInputEvent& AEvent);
  void MoveFocus(bool ABackward);
  TControl* MouseReceiver(const TInputEvent& AEvent) const;
  void CollectTabStops(TControl* AControl, std::vector<TControl*>& AList) const;

  std::unique_ptr<Image32> FImage;
  std::vector<TControl*> FTopLevel;
  std::deque<TInputEvent> FQueue;
  TControl* FFocus = nullptr;
  TControl* FMouseTarget = nullptr;
};

}  // namespace quarn::os::toolkit
