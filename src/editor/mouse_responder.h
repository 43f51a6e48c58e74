// Mouse responders: the objects mouse input reaches the document through. The default responder
// handles everything that is not text selection itself: table row and column size lines, sizing a
// whole table, selecting a column or a table, the table handles (shown on hover, hidden by a
// timer), hyperlinks and the graphic-insertion gesture. A size line is the rubber-band line of a
// sizing gesture, which the editor controller draws. While a graphic is selected a graphic editor
// answers instead (graphic_editor.h).
//
// Coordinates are device pixels of the editor's surface (page-absolute, as the painter placed the
// pages); document lengths are points. A coordinate that is not a number or lies beyond the 32-bit
// pixel range is no point at all: it hits nothing and moves nothing.
#pragma once
#include <cstdint>
#include <memory>

#include "base/event.h"
#include "base/no_copy.h"
#include "model/core/model_fwd.h"
#include "model/fields/fields.h"

namespace quarn {

class TQuarnGDI;
class TQuarnLogDocEditor;
class TQuarnClientArea;
class TQuarnPhyPages;
class TQuarnPhyPage;
class TQuarnHitArea;
class TQuarnTable;
class TQuarnTimer;
class TQuarnGraphicEditor;
class TQuarnDefaultMouseResponder;
class TQuarnGrSizeLine;

// What a mouse gesture is doing.
enum TQuarnMouseSelState : uint8_t {
  amssNone,
  amssSizeRow,
  amssSizeColLeft,
  amssSizeColRight,
  amssSelectCol,
  amssSelectTable,
  amssSizeTable,
  amssHyperlink,
  amssInsertGraphic,
  amssCtrlClick
};

// The cursors a responder asks for, by the host's numbers.
inline constexpr int32_t QuarnCursorDefault = 0;
inline constexpr int32_t QuarnCursorArrow = 2;
inline constexpr int32_t QuarnCursorCross = 3;
inline constexpr int32_t QuarnCursorIBeam = 4;
inline constexpr int32_t QuarnCursorSizeNESW = 6;
inline constexpr int32_t QuarnCursorSizeNS = 7;
inline constexpr int32_t QuarnCursorSizeNWSE = 8;
inline constexpr int32_t QuarnCursorSizeWE = 9;
inline constexpr int32_t QuarnCursorHSplit = 14;
inline constexpr int32_t QuarnCursorVSplit = 15;
inline constexpr int32_t QuarnCursorHand = 21;
inline constexpr int32_t QuarnCursorSizeAll = 22;
inline constexpr int32_t QuarnCursorRotate = 1000;
inline constexpr int32_t QuarnCursorSelectCol = 1001;

// A pixel coordinate worth acting on: a number within the 32-bit pixel range.
inline bool QuarnSanePixel(double AValue) { return AValue > -2147483647.0 && AValue < 2147483647.0; }
// A pixel coordinate as a whole number: nearest, saturating at the 32-bit range, not a number as 0.
int32_t QuarnPixelToInt(double AValue);

// Shift states are the QuarnSs* flags of editor/keys.h.
class TQuarnMouseResponder {
 public:
  TQuarnMouseResponder(TQuarnLogDocEditor* ALogEditor, TQuarnGDI* AGDI)
      : FLogEditor(ALogEditor), FGDI(AGDI) {}
  virtual ~TQuarnMouseResponder() = default;
  QUARN_NO_COPY(TQuarnMouseResponder);

  // Each answers whether the responder handled the event.
  virtual bool MouseDown(uint16_t /*AShiftState*/, double /*AX*/, double /*AY*/) { return false; }
  virtual bool MouseMove(uint16_t /*AShiftState*/, double /*AX*/, double /*AY*/) { return false; }
  virtual bool MouseUp(uint16_t /*AShiftState*/, double /*AX*/, double /*AY*/) { return false; }
  // A gesture holds the mouse.
  virtual bool MouseCaptured() { return false; }
  virtual void Update() {}
  virtual int32_t Cursor() { return QuarnCursorDefault; }
  virtual TQuarnDefaultMouseResponder* AsDefault() { return nullptr; }
  virtual TQuarnGraphicEditor* AsGrEditor() { return nullptr; }
  virtual TQuarnGrSizeLine* AsGrSizeLine() { return nullptr; }

  TQuarnLogDocEditor* LogEditor() const { return FLogEditor; }
  TQuarnGDI* GDI() const { return FGDI; }

 protected:
  TQuarnLogDocEditor* FLogEditor;
  TQuarnGDI* FGDI;
};

// The rubber-band line of a sizing gesture. The moving coordinate is clamped to its limits and,
// with a grid step, snaps back to where it started within 3.543 pixels or else down to the grid.
class TQuarnGrSizeLine {
 public:
  // Both coordinates are limited to AMin .. AMax until SetLimitsX / SetLimitsY say otherwise.
  TQuarnGrSizeLine(double AOrigX, double AOrigY, double AMin, double AMax);

  void SetX(double AValue);
  void SetY(double AValue);
  void SetLimitsX(double AMin, double AMax);
  void SetLimitsY(double AMin, double AMax);
  double Width() const { return FX - FOrigX; }
  double Height() const { return FY - FOrigY; }

  double OrigX() const { return FOrigX; }
  double OrigY() const { return FOrigY; }
  double X() const { return FX; }
  double Y() const { return FY; }
  double Min() const { return FMinY; }
  double Max() const { return FMaxY; }
  double MinX() const { return FMinX; }
  double MaxX() const { return FMaxX; }
  double Snap() const { return FSnap; }
  void SetSnap(double AValue) { FSnap = AValue > 0 && AValue < 1e9 ? AValue : 0; }
  uint32_t Color() const { return FColor; }
  void SetColor(uint32_t AValue) { FColor = AValue; }
  bool SnapEnabled() const { return FSnapEnabled; }
  void SetSnapEnabled(bool AValue) { FSnapEnabled = AValue; }

  // Within this distance of the start the line returns to it (a click that was no drag).
  static constexpr double SnapBack = 3.543307086614173;

 private:
  double Place(double AValue, double AOrig, double AMin, double AMax) const;

  double FOrigX, FOrigY;
  double FX, FY;
  double FMinX, FMaxX, FMinY, FMaxY;
  double FSnap = 0;
  uint32_t FColor = 0xFF0000;
  bool FSnapEnabled = true;
};

class TQuarnDefaultMouseResponder : public TQuarnMouseResponder {
 public:
  // None of the four is owned; APages are the main document's pages and AArea the editor's screen
  // area.
  TQuarnDefaultMouseResponder(TQuarnClientArea* AArea, TQuarnPhyPages* APages, TQuarnLogDocEditor* ALogEditor,
                              TQuarnGDI* AGDI);
  ~TQuarnDefaultMouseResponder() override;

  // The state under a point; also records the page, hit area and object under it.
  TQuarnMouseSelState MouseHitTest(uint16_t AShiftState, double AX, double AY);
  bool MouseDown(uint16_t AShiftState, double AX, double AY) override;
  bool MouseMove(uint16_t AShiftState, double AX, double AY) override;
  bool MouseUp(uint16_t AShiftState, double AX, double AY) override;
  bool MouseCaptured() override { return FSelState != amssNone; }
  int32_t Cursor() override;
  TQuarnDefaultMouseResponder* AsDefault() override { return this; }
  TQuarnGrSizeLine* AsGrSizeLine() override { return FGrSizeLine.get(); }

  // The next release is consumed (after a click the editor controller handled itself).
  void Capture() { FSelState = amssCtrlClick; }
  // The next press and release place a new graphic (OnMouseUp does the placing).
  void InsertGraphic() { FSelState = amssInsertGraphic; }

  // The table handles: a select handle left above the table and a size handle right below it,
  // added to the page under the mouse, and a timer that hides them once the mouse has left.
  void SetupTableTimer(TQuarnTable* ATable);
  void RemoveTableTimer();
  void TableTimer(TQuarnTimer* ASender);

  int32_t ClickX() const { return FClickX; }
  int32_t ClickY() const { return FClickY; }
  TQuarnMouseSelState SelState() const { return FSelState; }
  TQuarnMouseSelState CursorState() const { return FCursorState; }
  TQuarnPhyPage* CurrPage() const { return FCurrPage; }
  TQuarnPhyPage* TimerPage() const { return FTimerPage; }
  void* Object() const { return FObject; }
  bool IsOverText() const { return FIsOverText; }
  const TQuarnNotifyEvent& OnMouseUp() const { return FMouseUpEvent; }
  void SetOnMouseUp(TQuarnNotifyEvent AValue) { FMouseUpEvent = std::move(AValue); }
  const TQuarnHyperlinkEvent& OnHyperlink() const { return FHLinkEvent; }
  void SetOnHyperlink(TQuarnHyperlinkEvent AValue) { FHLinkEvent = std::move(AValue); }

  // The grid of row and column lines: 0.25 cm.
  static constexpr double SnapPoints = 7.086614173228346;
  // How far above a row's top its bottom edge may be dragged, and how small a whole table may be
  // made, in pixels: a row or table is never sized to nothing or less.
  static constexpr double MinRowPixels = 4;
  static constexpr double MinTablePixels = 8;
  // Hover handles go after this long away from the table.
  static constexpr int32_t HandleTimeout = 800;

 private:
  void StartLine(double AX, double AY, double AMin, double AMax);

  int32_t FClickX = 0, FClickY = 0;
  TQuarnClientArea* FArea;
  TQuarnMouseSelState FCursorState = amssNone;
  TQuarnMouseSelState FSelState = amssNone;
  TQuarnPhyPages* FPages;
  TQuarnPhyPage* FCurrPage = nullptr;
  TQuarnPhyPage* FTimerPage = nullptr;
  TQuarnHitArea* FCurrHitArea = nullptr;
  // The kind of area last under the mouse, kept by value: the timer asks for it after pages may
  // have been rebuilt.
  int32_t FCurrHitType = -1;
  bool FIsOverText = false;
  std::unique_ptr<TQuarnGrSizeLine> FGrSizeLine;
  void* FObject = nullptr;
  // The table's top-left corner (page-absolute pixels) and its laid-out size when a whole-table
  // sizing began.
  double FTableX = 0, FTableY = 0, FTableW = 0, FTableH = 0;
  TQuarnHyperlinkEvent FHLinkEvent;
  TQuarnNotifyEvent FMouseUpEvent;
};

}  // namespace quarn
