// The bases of the document controls and drawing components. TQuarnControlVCL is a toolkit control
// that owns an off-screen drawing surface from the class factory, places a vertical and a
// horizontal scroll bar, leaves room for a top and a left ruler gutter, turns the window's key,
// character, mouse and wheel events into a few virtual operations the writer control and the
// preview override, and copies the surface to the window when painted. TQuarnControlEditVCL adds
// the caret and mouse capture of editing controls; TQuarnCaretVCL wraps the control's caret.
// TQuarnComponentVCL is a non-visual component owning a surface (the print component's base).
//
// In design mode the controls build nothing of their own: no surface, scroll bars, area or caret.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ustring.h"
#include "layout/gdi.h"
#include "model/core/quarn_area.h"
#include "os/toolkit/control.h"
#include "os/toolkit/scroll_bar.h"

namespace quarn {

using os::toolkit::TComponent;
using os::toolkit::TControl;
using os::toolkit::TMouseButton;
using os::toolkit::TScrollBar;
using os::toolkit::TShiftState;

class TQuarnControlVCL : public TControl {
 public:
  // The window timer that brings the caret's blink back to normal after typing.
  static constexpr int32_t kTypingTimerId = 1001;
  static constexpr int64_t kTypingBlinkMs = 100;
  static constexpr int64_t kTypingPauseMs = 300;
  static constexpr int64_t kNormalBlinkMs = 500;

  explicit TQuarnControlVCL(TComponent* AOwner);
  ~TQuarnControlVCL() override;

  TScrollBar* GetVertScroll() const { return FVertScroll; }
  TScrollBar* GetHorizScroll() const { return FHorizScroll; }
  TQuarnGDI* GDI() const { return FGDI.get(); }
  TQuarnArea* ScrArea() const { return FScrArea.get(); }
  int32_t TopGutterSz() const { return FTopGutterSz; }
  int32_t LeftGutterSz() const { return FLeftGutterSz; }
  void SetGutters(int32_t ALeft, int32_t ATop);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValue) { FWantTabs = AValue; }
  TShiftState LastShift() const { return FLastShift; }
  // Whether the control sits in a window: it has a parent, or is a top-level control of a host.
  bool HasParent() const { return Parent() || Host(); }

  void DoBeginPrint(void* ADC);
  void DoEndPrint();
  // Recomputes the screen area and places the scroll bars.
  void CalcAreas();
  void SetupGDIPlus() {}

  // The toolkit's bounds, then BoundsChanged, then (in a window, with a surface) CalcAreas and the
  // surface's size: the bar sizes are taken off whether or not the bars show, and the surface
  // keeps a size of at least 1 x 1. A size no picture may have raises a clear error.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // --- the operations controls override -----------------------------------------------------------
  virtual void _MouseMove(TShiftState /*AShift*/, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void _MouseDown(TMouseButton /*AButton*/, TShiftState /*AShift*/, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual void _MouseUp(TMouseButton /*AButton*/, TShiftState /*AShift*/, int32_t /*AX*/, int32_t /*AY*/) {}
  virtual bool DoKeyDown(int32_t /*AKey*/, TShiftState /*AShift*/) { return false; }
  virtual bool DoKeyUp(int32_t /*AKey*/, TShiftState /*AShift*/) { return false; }
  virtual void DoKeyPress(char16_t /*AChar*/) {}
  virtual void BoundsChanged(int32_t /*AX*/, int32_t /*AY*/, int32_t /*AW*/, int32_t /*AH*/) {}
  virtual void DoTheMouseWheel(int32_t /*ALines*/) {}
  virtual void BeforeGDIPaint() {}
  // Copies the surface to the window below the gutters (when called while the window paints).
  virtual void DoGDIPaint(bool AFlag);

  // --- toolkit events -------------------------------------------------------------------------------
  void KeyDown(int32_t AKey, TShiftState AShift) override;
  void KeyUp(int32_t AKey, TShiftState AShift) override;
  void KeyChar(char16_t AChar) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseMove(TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t AX, int32_t AY) override;
  void MouseWheel(int32_t ADelta, TShiftState AShift) override;
  bool WantsKey(int32_t AKey) const override;
  void Timer(int32_t AId) override;

 protected:
  void Paint(os::Image32& AWindow, int64_t AX, int64_t AY) override;
  // The window image and the control's origin in it while the window paints; null otherwise.
  os::Image32* PaintWindow() const { return FPaintWindow; }
  void PaintOrigin(int64_t& AX, int64_t& AY) const {
    AX = FPaintX;
    AY = FPaintY;
  }
  // The blink time of this control's caret (each control has its own).
  void SetCaretBlinkTime(int64_t AMs) { Caret().SetBlinkTime(AMs); }

  std::unique_ptr<TQuarnGDI> FGDI;
  TShiftState FLastShift = 0;
  int32_t FTopGutterSz = 0;
  int32_t FLeftGutterSz = 0;
  TScrollBar* FVertScroll = nullptr;
  TScrollBar* FHorizScroll = nullptr;
  std::unique_ptr<TQuarnArea> FScrArea;
  bool FWantTabs = true;

 private:
  TScrollBar* MakeBar(os::toolkit::TScrollBarKind AKind);

  int32_t FVertNotify = 0, FHorizNotify = 0;
  os::Image32* FPaintWindow = nullptr;
  int64_t FPaintX = 0, FPaintY = 0;
};

// The caret of an editing control: position in pixels with FY the caret's bottom, width and height.
class TQuarnCaretVCL {
 public:
  TQuarnCaretVCL() = default;

  TControl* Handle() const { return FHandle; }
  void SetHandle(TControl* AValue);
  double X() const { return FX; }
  double Y() const { return FY; }
  int32_t Width() const { return FWidth; }
  double Height() const { return FHeight; }
  bool Valid() const { return FValid; }
  void SetX(double AValue);
  void SetY(double AValue);
  void SetWidth(int32_t AValue);
  void SetHeight(double AValue);
  // Sets the three values, re-creates the caret when its size changed, moves it to
  // (round x, round(y - height)) and shows it.
  void SetPos(double AX, double AY, double AHeight);
  void CreateCaret();
  void DestroyCaret();
  void ShowCaret();
  void HideCaret();
  void ShowCaret(bool AFlag) { AFlag ? ShowCaret() : HideCaret(); }

 private:
  TControl* FHandle = nullptr;
  double FX = 0, FY = 0;
  int32_t FWidth = 2;
  double FHeight = 12.0;
  bool FValid = false;
};

class TQuarnControlEditVCL : public TQuarnControlVCL {
 public:
  explicit TQuarnControlEditVCL(TComponent* AOwner);
  ~TQuarnControlEditVCL() override;

  TQuarnControlEditVCL* Capture(bool AFlag) {
    FCaptured = AFlag;
    return this;
  }
  bool MouseCaptured() const { return FCaptured; }
  void SetCaretPos(double AX, double AY, double AHeight);
  TQuarnCaretVCL* GetCaret() const { return FCaret.get(); }
  TControl* GetParent() const { return Parent(); }

  void SetParent(TControl* AParent) override;
  // The caret exists while the control has the focus. The host draws it over the painted
  // window, so painting never has to hide it.
  void FocusChanged(bool AFocused) override;

 protected:
  std::unique_ptr<TQuarnCaretVCL> FCaret;
  bool FCaptured = false;
};

class TQuarnComponentVCL : public TComponent {
 public:
  explicit TQuarnComponentVCL(TComponent* AOwner);
  ~TQuarnComponentVCL() override;
  TQuarnGDI* GDI() const { return FGDI.get(); }

 protected:
  std::unique_ptr<TQuarnGDI> FGDI;
};

}  // namespace quarn
