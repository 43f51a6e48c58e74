// The graphic editor: the mouse responder while a graphic is selected. It keeps two frames of the
// graphic in surface pixels, the frame at the start of a gesture and the frame being dragged, and
// the grips of the graphic's edit points; it moves, resizes (keeping a picture's aspect, or about
// the centre with Ctrl), crops, rotates (snapping to the axes) and drags the adjust handles of
// shapes. On release it commits the gesture: through the document's graphic commands for a graphic
// in line with the text or wrapped to its paragraph, directly for one floating behind or in front.
//
// Coordinates are device pixels of the editor's surface; lengths handed to the document are
// points. A coordinate that is not a number or lies beyond the 32-bit range moves nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/mouse_responder.h"
#include "model/graphics/graphic_types.h"

namespace quarn {

class TQuarnGraphicObj;
class TQuarnGraphicHandles;

class TQuarnGraphicEditor : public TQuarnMouseResponder {
 public:
  // Marks the graphic selected and reads its frames.
  TQuarnGraphicEditor(TQuarnLogDocEditor* ALogEditor, TQuarnGDI* AGDI, TQuarnGraphicObj* AGraphic,
                      bool ACanDrag);
  // The graphic goes back to its normal state.
  ~TQuarnGraphicEditor() override;

  // Re-reads the graphic: both frames, the size it would have uncropped, and the grips.
  void Update() override;
  bool MouseDown(uint16_t AShiftState, double AX, double AY) override;
  bool MouseMove(uint16_t AShiftState, double AX, double AY) override;
  bool MouseUp(uint16_t AShiftState, double AX, double AY) override;
  bool MouseCaptured() override { return FCurrGrip != kNoGrip || FGrDrag; }
  int32_t Cursor() override;
  TQuarnGraphicEditor* AsGrEditor() override { return this; }

  // The grip under a point (the grips first, then the shape's adjust handles), or nil.
  TQuarnGraphicGrip* GripHit(int32_t AX, int32_t AY);
  void GripDrag(int32_t AX, int32_t AY, bool ASizeAtCenter);
  // The current frame's angle towards the point, snapped to the axes within 4 degrees; a point on
  // the centre keeps the angle.
  void Rotate(int32_t AX, int32_t AY);
  void CalcGrips(bool AIsDragging);
  // The grips' screen positions, turned with the current frame.
  void CalcRealGrips();
  // The size for a corner drag of (DX, DY): a picture keeps its start aspect.
  void CalcWidthHeighKeepAspect(int32_t ADX, int32_t ADY, int32_t& AW, int32_t& AH) const;

  std::vector<TQuarnGraphicGrip>& Get_Grips() { return FGrips; }
  const std::vector<TQuarnGraphicGrip>& Grips() const { return FGrips; }
  bool Cropped() const;
  bool GetFlipX() const { return FCurrCoords->FX2 < FCurrCoords->FX1; }
  bool GetFlipY() const { return FCurrCoords->FY2 < FCurrCoords->FY1; }
  bool FlipX() const { return GetFlipX(); }
  bool FlipY() const { return GetFlipY(); }

  TQuarnGraphicObj* Graphic() const { return FGraphic; }
  bool CanDrag() const { return FCanDrag; }
  void SetCanDrag(bool AValue) { FCanDrag = AValue; }
  int32_t GripX() const { return FGripX; }
  int32_t GripY() const { return FGripY; }
  int32_t YOffset() const { return FYOffset; }
  TQuarnGraphicGrip* CurrGrip() { return GripAt(FCurrGrip); }
  TQuarnGraphicGrip* CursorGrip() { return GripAt(FCursorGrip); }
  const TQuarnGrEditCoords* Coords() const { return FCurrCoords.get(); }
  const TQuarnGrEditCoords* OrigCoords() const { return FOrigCoords.get(); }
  TQuarnGraphicHandles* Handles() const { return FHandles; }
  double UnCroppedW() const { return FUnCroppedW; }
  double UnCroppedH() const { return FUnCroppedH; }
  bool GrDragged() const { return FGrDragged; }
  void SetGrDragged(bool AValue) { FGrDragged = AValue; }
  int32_t NewTopY() const { return FNewTopY; }
  void SetNewTopY(int32_t AValue) { FNewTopY = AValue; }
  int32_t NewLeftX() const { return FNewLeftX; }
  void SetNewLeftX(int32_t AValue) { FNewLeftX = AValue; }

  // AValue becomes ATarget within 5 pixels, or within 4 degrees (radians).
  static void Snap(int32_t& AValue, int32_t ATarget);
  static void Snap(double& AValue, double ATarget);
  // 1 for 0, so a size can divide.
  static double CheckZero(double AValue) { return AValue == 0 ? 1 : AValue; }
  static void Swap(int32_t& A, int32_t& B);

  // The distance of the top and bottom grips from the frame with small grips.
  static constexpr int32_t SmallGripOffset = 8;
  // A crop never hides a whole side: each fraction and each pair stays below this.
  static constexpr double MaxCrop = 0.999;

 private:
  static constexpr int32_t kNoGrip = -1;
  static constexpr int32_t kHandleGrip = -2;
  TQuarnGraphicGrip* GripAt(int32_t AIndex);
  int32_t GripHitIndex(int32_t AX, int32_t AY);
  void DragAdjust(const TQuarnGraphicGrip& AGrip, int32_t AX, int32_t AY);
  void ResizeFrame(TQuarnGrGripHit AHit, int32_t AX, int32_t AY, bool ASizeAtCenter);
  void CommitGrip(const TQuarnGraphicGrip& AGrip);
  bool Floating() const;

  TQuarnGraphicObj* FGraphic;
  bool FCanDrag;
  std::vector<TQuarnGraphicGrip> FGrips;
  int32_t FGripX = 0, FGripY = 0;
  bool FGrDrag = false;
  int32_t FClickX = 0, FClickY = 0;
  bool FGrDragged = false;
  int32_t FNewTopY = 0, FNewLeftX = 0;
  TQuarnGraphicHandles* FHandles = nullptr;
  int32_t FYOffset = 0;
  double FUnCroppedW = 0, FUnCroppedH = 0;
  std::unique_ptr<TQuarnGrEditCoords> FOrigCoords;
  std::unique_ptr<TQuarnGrEditCoords> FCurrCoords;
  // Grips are referred to by index: the array is rebuilt while dragging.
  int32_t FCursorGrip = kNoGrip;
  int32_t FCurrGrip = kNoGrip;
  TQuarnGraphicGrip FHandleGrip;
};

}  // namespace quarn
