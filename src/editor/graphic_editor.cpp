/*
 * Lets the mouse resize, crop, rotate, adjust and move one selected graphic. Update reads the
 * graphic into an original frame and copies it to a current one; a press picks a grip or the body,
 * each move recomputes the current frame from the original, and the release commits the difference
 * and calls Update again. CalcGrips places the grips relative to the frame and CalcRealGrips turns
 * them into the positions that hit testing uses, so it has to follow CalcGrips. Frames are in
 * pixels and are converted to points on commit. Changes go out as document commands or, for
 * floating graphics, mostly straight into the graphic.
 */
#include "editor/graphic_editor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/exception.h"
#include "editor/keys.h"
#include "editor/log_editor.h"
#include "layout/gdi.h"
#include "layout/gdi_round.h"
#include "model/core/parameters.h"
#include "model/graphics/graphics.h"
#include "model/graphics/shape_types.h"

namespace quarn {

namespace {

constexpr double kPi = std::numbers::pi;

// Frame coordinates stay within half the 32-bit range, so the frame's own width and height (a
// difference of two of them) can always be taken.
constexpr int64_t kFrameLimit = 1073741823;
// Takes 64 bits so that callers can add or subtract before the clamp without overflow. Two clamped
// values differ by at most 2147483646, one less than the int32_t maximum.
int32_t Sat(int64_t AValue) { return int32_t(std::clamp<int64_t>(AValue, -kFrameLimit, kFrameLimit)); }

// A size in whole pixels: a length that is not a number, or negative, counts as none.
int32_t PixSize(double APixels) { return std::isfinite(APixels) && APixels > 0 ? QuarnRound(APixels) : 0; }

// Adds at most this many adjust values for a handle that names one the shape does not have.
constexpr int32_t kMaxAdjustIndex = 64;

}  // namespace

// The graphic is borrowed, not owned: the destructor still sets its state, so it has to outlive
// the editor. FOrigCoords must exist before FCurrCoords, which is built from a pointer to it.
TQuarnGraphicEditor::TQuarnGraphicEditor(TQuarnLogDocEditor* ALogEditor, TQuarnGDI* AGDI,
                                         TQuarnGraphicObj* AGraphic, bool ACanDrag)
    : TQuarnMouseResponder(ALogEditor, AGDI),
      FGraphic(AGraphic),
      FCanDrag(ACanDrag),
      FOrigCoords(std::make_unique<TQuarnGrEditCoords>()),
      FCurrCoords(std::make_unique<TQuarnGrEditCoords>(FOrigCoords.get())) {
  FYOffset = FGraphic && FGraphic->EditSyle() == agesSmallGrips ? SmallGripOffset : 0;
  // Only shapes of type agtShape whose shape type defines handles get them. FHandles points into
  // the shape type, and null means no handles throughout the class.
  if (auto* shape = dynamic_cast<TQuarnGraphicShape*>(FGraphic); shape && shape->Type_() == agtShape) {
    TQuarnShapeType* type = shape->ShapeType();
    if (type && type->Handles().Count() > 0) FHandles = &type->Handles();
  }
  if (FGraphic) FGraphic->SetState(agosSelected);
  // Comes last because CalcGrips, called from Update, reads FYOffset and FHandles.
  Update();
}

TQuarnGraphicEditor::~TQuarnGraphicEditor() {
  if (FGraphic) FGraphic->SetState(agosNormal);
}

// --- frames and grips -------------------------------------------------------------------------------

void TQuarnGraphicEditor::Update() {
  // Rebuilds everything from the graphic, so it also throws away an unfinished drag held in
  // FCurrCoords.
  if (!FGraphic) return;
  FGraphic->Precalc();
  TQuarnGrEditCoords& s = *FOrigCoords;
  // The angle and crops below are filled in only for graphics of the matching class, so values
  // from an earlier run must be cleared first.
  s = TQuarnGrEditCoords();
  s.FX1 = QuarnRound(FGraphic->PixAbsX());
  s.FY1 = QuarnRound(FGraphic->PixAbsY());
  const int32_t w = PixSize(FGDI->PtToPixXF(FGraphic->Width()));
  const int32_t h = PixSize(FGDI->PtToPixYF(FGraphic->Height()));
  s.FX2 = Sat(int64_t(s.FX1) + w);
  s.FY2 = Sat(int64_t(s.FY1) + h);
  if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(FGraphic)) s.FAngle = QuarnFinite(rot->Angle());
  if (auto* pic = dynamic_cast<TQuarnGraphicPicture*>(FGraphic)) {
    s.FCropLeft = QuarnFinite(pic->CropLeft());
    s.FCropTop = QuarnFinite(pic->CropTop());
    s.FCropRight = QuarnFinite(pic->CropRight());
    s.FCropBottom = QuarnFinite(pic->CropBottom());
  }
  FCurrCoords->Assign(s);
  FCurrCoords->FLinked = FOrigCoords.get();
  // Set on the original frame after the copy, and CalcWidthHeighKeepAspect reads it from there.
  s.FAspect = double(s.GetWidth()) / CheckZero(s.GetHeight());
  // Crops that leave nothing of a side have no uncropped size to recover: the frame stands for it.
  const double visibleW = 1 - s.FCropLeft - s.FCropRight, visibleH = 1 - s.FCropTop - s.FCropBottom;
  // The size the picture would have without crops, which GripDrag measures new crops against. A
  // frame 200 wide with 0.25 cropped left and right shows 0.5 of the picture, so the full width is
  // 200 / 0.5 = 400.
  FUnCroppedW = visibleW > 1 - MaxCrop ? s.GetWidth() / visibleW : s.GetWidth();
  FUnCroppedH = visibleH > 1 - MaxCrop ? s.GetHeight() / visibleH : s.GetHeight();
  CalcGrips(false);
}

// Positions are relative to the frame's top left corner and ignore the angle. A drag updates only
// DragX and DragY, so OrigX and OrigY, which CalcRealGrips reads, keep their values from before
// the drag.
void TQuarnGraphicEditor::CalcGrips(bool AIsDragging) {
  const int32_t n = FGraphic ? FGraphic->EditPointCount() : 0;
  FGrips.resize(size_t(n));
  const TQuarnGrEditCoords& c = *FCurrCoords;
  const int32_t W = c.GetWidth(), H = c.GetHeight();
  const bool small = FGraphic && FGraphic->EditSyle() == agesSmallGrips;
  for (int32_t i = 0; i < n; ++i) {
    TQuarnGraphicGrip& g = FGrips[size_t(i)];
    int32_t x = 0, y = 0;
    TQuarnGrGripStyle style = aggsSquare;
    TQuarnGrGripHit hit = aghNone;
    // FYOffset is nonzero only for small grips and moves the top and bottom rows outside the frame
    // by that much.
    const int32_t top = -FYOffset, bottom = Sat(int64_t(H) + FYOffset);
    switch (FGraphic->GetEditPoint(i)) {
      case agepN:
        x = W / 2, y = top, hit = aghN;
        break;
      case agepS:
        x = W / 2, y = bottom, hit = aghS;
        break;
      case agepE:
        x = W, y = H / 2, hit = aghE;
        break;
      case agepW:
        x = 0, y = H / 2, hit = aghW;
        break;
      case agepNW:
        x = 0, y = top, hit = aghNW, style = aggsRound;
        break;
      case agepSW:
        x = 0, y = bottom, hit = aghSW, style = aggsRound;
        break;
      case agepNE:
        x = W, y = top, hit = aghNE, style = aggsRound;
        break;
      case agepSE:
        x = W, y = bottom, hit = aghSE, style = aggsRound;
        break;
      case agepCropN:
        // Crop grips sit 15 pixels inside the edge. With a reach of 7 each way, an edge grip on an
        // unrotated frame without offset covers -7 to 7 and this one 8 to 22, so the two do not
        // compete for a click.
        x = W / 2, y = 15, hit = aghN, style = aggsCrop;
        break;
      case agepCropS:
        x = W / 2, y = H - 15, hit = aghS, style = aggsCrop;
        break;
      case agepCropW:
        x = 15, y = H / 2, hit = aghW, style = aggsCrop;
        break;
      case agepCropE:
        x = W - 15, y = H / 2, hit = aghE, style = aggsCrop;
        break;
      case agepRotate:
        // Thirty pixels above the frame, clear of the top grip's reach.
        x = W / 2, y = -30, hit = aghRotate, style = aggsRound;
        break;
    }
    // Edge and corner grips shrink in the small style, while rotate and crop grips keep their
    // look, since other code tells a crop drag by its style.
    if (small && (style == aggsSquare || (style == aggsRound && hit != aghRotate))) style = aggsSmallSquare;
    g.DragX = x;
    g.DragY = y;
    g.Style = style;
    g.Hit = hit;
    g.Handle = 0;
    if (!AIsDragging) {
      g.OrigX = x;
      g.OrigY = y;
    }
  }
  if (FHandles) {
    // On failure the pointer is cleared, so later hit tests, drags and recalculations skip the
    // handles instead of failing again.
    try {
      FHandles->Calc(AIsDragging, FGraphic->Adjust(), W, H);
    } catch (const Exception&) {
      // A shape type whose formulas name values it lacks has no handles to offer.
      FHandles = nullptr;
    }
  }
}

// Moves each grip by the current frame's corner and turns it about the centre by the current
// angle, filling the RX and RY that GripHitIndex tests.
void TQuarnGraphicEditor::CalcRealGrips() {
  const TQuarnGrEditCoords& c = *FCurrCoords;
  const double phi = c.FAngle;
  for (TQuarnGraphicGrip& g : FGrips) {
    if (phi == 0) {
      g.RX = Sat(int64_t(g.OrigX) + c.FX1);
      g.RY = Sat(int64_t(g.OrigY) + c.FY1);
      continue;
    }
    const int32_t cx = (c.FX2 - c.FX1) / 2, cy = (c.FY2 - c.FY1) / 2;
    const double dx = double(g.OrigX) - cx, dy = double(g.OrigY) - cy;
    const double r = std::hypot(dx, dy);
    // A grip on the centre stays where it was: it has no direction to turn.
    if (!(r > 0)) continue;
    // theta is measured from the vertical, hence sine for x and cosine for y. For a 200 by 100
    // frame the top grip has dx 0, dy -50 and theta pi; a quarter turn gives sine -1 and cosine 0,
    // so it lands 50 pixels left of the centre.
    const double theta = std::atan2(dx / r, dy / r);
    g.RX = Sat(int64_t(c.FX1) + cx + QuarnRound(r * std::sin(theta + phi)));
    g.RY = Sat(int64_t(c.FY1) + cy + QuarnRound(r * std::cos(theta + phi)));
  }
}

// Grips are remembered by index because FGrips is resized and refilled. kHandleGrip stands for the
// one handle found by the last hit test, and an index that fits neither gives nullptr.
TQuarnGraphicGrip* TQuarnGraphicEditor::GripAt(int32_t AIndex) {
  if (AIndex == kHandleGrip) return &FHandleGrip;
  return AIndex >= 0 && AIndex < int32_t(FGrips.size()) ? &FGrips[size_t(AIndex)] : nullptr;
}

// A grip is hit within 7 pixels each way, a 15 by 15 square. Edit points are tried before handles,
// and the first in order wins where squares overlap.
int32_t TQuarnGraphicEditor::GripHitIndex(int32_t AX, int32_t AY) {
  for (size_t i = 0; i < FGrips.size(); ++i) {
    const TQuarnGraphicGrip& g = FGrips[i];
    if (int64_t(g.RX) - 7 <= AX && AX <= int64_t(g.RX) + 7 && int64_t(g.RY) - 7 <= AY &&
        AY <= int64_t(g.RY) + 7)
      return int32_t(i);
  }
  if (FHandles) {
    for (int32_t i = 0; i < FHandles->Count(); ++i) {
      const TQuarnGraphicHandle* h = FHandles->GetItems(i);
      const int64_t hx = int64_t(h->FOrigX) + FOrigCoords->FX1, hy = int64_t(h->FOrigY) + FOrigCoords->FY1;
      if (std::llabs(AX - hx) <= 7 && std::llabs(AY - hy) <= 7) {
        // There is one slot for handles, so each handle hit overwrites the last; Handle keeps the
        // index that DragAdjust needs.
        FHandleGrip = TQuarnGraphicGrip{};
        FHandleGrip.RX = Sat(hx);
        FHandleGrip.RY = Sat(hy);
        FHandleGrip.Style = aggsAdjust;
        FHandleGrip.Hit = aghAdjust;
        FHandleGrip.Handle = i;
        return kHandleGrip;
      }
    }
  }
  return kNoGrip;
}

// Also lets go of a grip that is being dragged. The pointer leads into FGrips or FHandleGrip, so
// the next recalculation or hit test may change what it shows.
TQuarnGraphicGrip* TQuarnGraphicEditor::GripHit(int32_t AX, int32_t AY) {
  FCurrGrip = kNoGrip;
  return GripAt(GripHitIndex(AX, AY));
}

bool TQuarnGraphicEditor::Cropped() const {
  const TQuarnGrEditCoords& c = *FCurrCoords;
  return c.FCropLeft != 0 || c.FCropTop != 0 || c.FCropRight != 0 || c.FCropBottom != 0;
}

// --- gestures ---------------------------------------------------------------------------------------

bool TQuarnGraphicEditor::MouseDown(uint16_t AShiftState, double AX, double AY) {
  FCurrGrip = kNoGrip;
  FClickX = QuarnPixelToInt(AX);
  FClickY = QuarnPixelToInt(AY);
  if (!FGraphic || !QuarnSanePixel(AX) || !QuarnSanePixel(AY)) return false;
  bool result = false;
  // Grips answer to the left button only; with another button just the body test below can
  // succeed.
  if (AShiftState & QuarnSsLeft) {
    FCurrGrip = GripHitIndex(FClickX, FClickY);
    result = FCurrGrip != kNoGrip;
  }
  if (!result && FCanDrag) {
    result = FGraphic->Hit(AX, AY);
    FGrDrag = result;
  }
  FGraphic->SetState(FCurrGrip != kNoGrip ? agosGripHit : agosDrag);
  return result;
}

bool TQuarnGraphicEditor::MouseMove(uint16_t AShiftState, double AX, double AY) {
  // A position out of range is ignored but still reported as handled, and the frame keeps its last
  // good state.
  if (!FGraphic || !QuarnSanePixel(AX) || !QuarnSanePixel(AY)) return true;
  const int32_t x = QuarnPixelToInt(AX), y = QuarnPixelToInt(AY);
  if (TQuarnGraphicGrip* grip = CurrGrip()) {
    switch (grip->Hit) {
      case aghNone:
        break;
      case aghRotate:
        Rotate(x, y);
        break;
      case aghAdjust:
        DragAdjust(*grip, x, y);
        break;
      default:
        // Holding Ctrl resizes about the centre.
        GripDrag(x, y, AShiftState & QuarnSsCtrl);
        break;
    }
  } else if (FGrDrag) {
    // Starts again from the original frame, because the distance is measured from the click;
    // adding it to the current frame would count earlier moves twice.
    FCurrCoords->Assign(*FOrigCoords);
    FCurrCoords->Move(Sat(int64_t(x) - FClickX), Sat(int64_t(y) - FClickY));
  } else {
    // Hit testing rewrites FHandleGrip, so it runs only while no grip is held.
    FCursorGrip = GripHitIndex(x, y);
  }
  return true;
}

// Turns the mouse position inside the frame into adjust values through the handle's own formulas.
// The list is changed as a copy and given to the graphic on every move, not at the release, and
// CalcGrips(true) then recalculates the handles.
void TQuarnGraphicEditor::DragAdjust(const TQuarnGraphicGrip& AGrip, int32_t AX, int32_t AY) {
  auto* shape = dynamic_cast<TQuarnGraphicShape*>(FGraphic);
  TQuarnShapeType* type = shape ? shape->ShapeType() : nullptr;
  if (!type || !FHandles || AGrip.Handle < 0 || AGrip.Handle >= FHandles->Count()) return;
  const TQuarnGraphicHandle* h = FHandles->GetItems(AGrip.Handle);
  const TQuarnGrEditCoords& c = *FCurrCoords;
  TQuarnIntegerList adjust;
  if (FGraphic->Adjust()) adjust.Assign(*FGraphic->Adjust());
  auto set = [&](int32_t AIndex, int32_t AValue) {
    // A handle may name a value the shape does not have: the shape's list grows to it (from the
    // type's defaults), within reason.
    if (AIndex < 0 || AIndex >= kMaxAdjustIndex) return;
    // If the shape has 1 value and the handle names index 2, the type's defaults for 1 and 2 are
    // added first, then index 2 is set. Places the type does not know get 0.
    for (int32_t i = adjust.Count(); i <= AIndex; ++i)
      adjust.Add(i < type->Adjust().Count() ? type->Adjust().Items(i) : 0);
    adjust.SetItems(AIndex, AValue);
  };
  set(h->GetAdjustX(), h->CalcAdjustX(Sat(int64_t(AX) - c.FX1), c.GetWidth(), type->CoordsWidth()));
  set(h->GetAdjustY(), h->CalcAdjustY(Sat(int64_t(AY) - c.FY1), c.GetHeight(), type->CoordsHeight()));
  FGraphic->AddAdjust(adjust);
  CalcGrips(true);
}

// Works on distances without sign; ResizeFrame puts the direction back.
void TQuarnGraphicEditor::CalcWidthHeighKeepAspect(int32_t ADX, int32_t ADY, int32_t& AW, int32_t& AH) const {
  const double dx = std::fabs(double(ADX)), dy = std::fabs(double(ADY));
  const double a = FOrigCoords->FAspect;
  // Only a picture keeps its aspect, and only one it has: a frame without width or height has none.
  if (FGraphic && FGraphic->Type_() == agtPicture && std::isfinite(a) && a > 0) {
    // The side that is longer for the aspect decides, so the frame reaches the mouse both ways.
    // With aspect 2, 300 by 100 gives 3 > 2, so the width stays 300 and the height becomes 150;
    // 100 by 100 gives 200 by 100. A dy of 0 counts as 1 to avoid dividing by zero.
    if (dx / (dy == 0 ? 1 : dy) > a) {
      AW = Sat(int64_t(dx));
      AH = QuarnRound(dx / a);
    } else {
      AH = Sat(int64_t(dy));
      AW = QuarnRound(dy * a);
    }
    return;
  }
  AW = Sat(int64_t(dx));
  AH = Sat(int64_t(dy));
}

void TQuarnGraphicEditor::GripDrag(int32_t AX, int32_t AY, bool ASizeAtCenter) {
  AX = Sat(AX);
  AY = Sat(AY);
  // The mouse position is kept as it was before snapping changes AX and AY.
  FGripX = AX;
  FGripY = AY;
  const TQuarnGrEditCoords& s = *FOrigCoords;
  FCurrCoords->Assign(s);
  TQuarnGraphicGrip* grip = CurrGrip();
  if (!grip) return;
  // Near an original edge the mouse sticks to it, so a side can be put back exactly.
  if (FGraphic->EditSyle() == agesNormal) {
    Snap(AX, s.FX1);
    Snap(AX, s.FX2);
    Snap(AY, s.FY1);
    Snap(AY, s.FY2);
  }
  if (grip->Style == aggsCrop) {
    TQuarnGrEditCoords& c = *FCurrCoords;
    // Fractions of the uncropped size; each side keeps something of the picture.
    auto crop = [&](double AVisible, double AUncropped, double AOther) {
      // With a full width of 400 and 0.25 cropped on the left, dragging the right edge to 200
      // pixels from the left one gives (400 - 200) / 400 - 0.25 = 0.25.
      const double f = AUncropped > 0 ? (AUncropped - AVisible) / AUncropped - AOther : 0;
      // The two crops of an axis together stay within MaxCrop. The inner max keeps the upper limit
      // from falling below 0, which std::clamp does not allow.
      return std::clamp(QuarnFinite(f), 0.0, std::max(0.0, MaxCrop - AOther));
    };
    switch (grip->Hit) {
      case aghN:
        c.FCropTop = crop(double(s.FY2) - AY, FUnCroppedH, c.FCropBottom);
        break;
      case aghS:
        c.FCropBottom = crop(double(AY) - s.FY1, FUnCroppedH, c.FCropTop);
        break;
      case aghE:
        c.FCropRight = crop(double(AX) - s.FX1, FUnCroppedW, c.FCropLeft);
        break;
      case aghW:
        c.FCropLeft = crop(double(s.FX2) - AX, FUnCroppedW, c.FCropRight);
        break;
      default:
        break;
    }
  }
  // A crop drag moves the edge as well: 200 pixels showing 0.5 of the picture still mean a full
  // width of 400, so the picture is not scaled.
  ResizeFrame(grip->Hit, AX, AY, ASizeAtCenter);
  CalcGrips(true);
}

// Reads the original frame and writes only the sides that the grip moves, so FCurrCoords must have
// been reset from it, as GripDrag does. Sides may cross when dragged past each other; CommitGrip
// deals with that.
void TQuarnGraphicEditor::ResizeFrame(TQuarnGrGripHit AHit, int32_t AX, int32_t AY, bool ASizeAtCenter) {
  const TQuarnGrEditCoords& s = *FOrigCoords;
  TQuarnGrEditCoords& c = *FCurrCoords;
  int32_t w = 0, h = 0;
  if (ASizeAtCenter) {
    const int32_t cx = s.GetCentreX(), cy = s.GetCentreY();
    switch (AHit) {
      case aghN:
        // The opposite edge mirrors the mouse about the centre: from 10 and 110, dragging the top
        // to 0 puts the bottom at 120, and the centre stays at 60.
        c.FY2 = Sat(int64_t(s.FY2) + s.FY1 - AY), c.FY1 = AY;
        break;
      case aghS:
        c.FY1 = Sat(int64_t(s.FY2) + s.FY1 - AY), c.FY2 = AY;
        break;
      case aghE:
        c.FX1 = Sat(int64_t(s.FX1) + s.FX2 - AX), c.FX2 = AX;
        break;
      case aghW:
        c.FX2 = Sat(int64_t(s.FX1) + s.FX2 - AX), c.FX1 = AX;
        break;
      case aghNW:
      case aghSW:
      case aghNE:
      case aghSE:
        // Here w and h are half sizes, measured from the centre and applied to both sides; the
        // aspect holds for halves as well.
        CalcWidthHeighKeepAspect(Sat(int64_t(AX) - cx), Sat(int64_t(AY) - cy), w, h);
        c.FX1 = Sat(int64_t(cx) - w), c.FY1 = Sat(int64_t(cy) - h);
        c.FX2 = Sat(int64_t(cx) + w), c.FY2 = Sat(int64_t(cy) + h);
        break;
      default:
        break;
    }
    return;
  }
  // A corner keeps the opposite corner and goes w, h from it towards the mouse.
  auto place = [](int32_t AFixed, int32_t AMouse, int32_t ASize) {
    // With the fixed edge at 100, the mouse at 40 and a size of 80 the result is 20, which may lie
    // beyond the mouse when the aspect made the side longer.
    return Sat(AMouse > AFixed ? int64_t(AFixed) + ASize : int64_t(AFixed) - ASize);
  };
  switch (AHit) {
    case aghN:
      c.FY1 = AY;
      break;
    case aghS:
      c.FY2 = AY;
      break;
    case aghE:
      c.FX2 = AX;
      break;
    case aghW:
      c.FX1 = AX;
      break;
    case aghNW:
      CalcWidthHeighKeepAspect(Sat(int64_t(s.FX2) - AX), Sat(int64_t(s.FY2) - AY), w, h);
      c.FX1 = place(s.FX2, AX, w), c.FY1 = place(s.FY2, AY, h);
      break;
    case aghSW:
      CalcWidthHeighKeepAspect(Sat(int64_t(s.FX2) - AX), Sat(int64_t(AY) - s.FY1), w, h);
      c.FX1 = place(s.FX2, AX, w), c.FY2 = place(s.FY1, AY, h);
      break;
    case aghNE:
      CalcWidthHeighKeepAspect(Sat(int64_t(AX) - s.FX1), Sat(int64_t(s.FY2) - AY), w, h);
      c.FX2 = place(s.FX1, AX, w), c.FY1 = place(s.FY2, AY, h);
      break;
    case aghSE:
      CalcWidthHeighKeepAspect(Sat(int64_t(AX) - s.FX1), Sat(int64_t(AY) - s.FY1), w, h);
      c.FX2 = place(s.FX1, AX, w), c.FY2 = place(s.FY1, AY, h);
      break;
    default:
      break;
  }
}

void TQuarnGraphicEditor::Rotate(int32_t AX, int32_t AY) {
  const TQuarnGrEditCoords& c = *FCurrCoords;
  const double cx = c.GetCentreX(), cy = c.GetCentreY();
  const double r = std::hypot(cx - AX, cy - AY);
  // On the centre there is no direction to turn to.
  if (!(r > 0)) return;
  // Angle 0 points straight up, where the rotate grip sits, and grows towards the left: a mouse
  // level with the centre on its left gives pi / 2 - 0.
  double angle = kPi / 2 - std::atan2((cy - AY) / r, (cx - AX) / r);
  // The difference lies between -pi / 2 and 3 * pi / 2; adding a full turn before fmod makes it
  // positive.
  angle = std::fmod(angle + 2 * kPi, 2 * kPi);
  // The full turn is in the list so that an angle just below it snaps too: 6.25 becomes 2 * pi,
  // and the next line makes that 0.
  for (double axis : {0.0, kPi / 2, kPi, 3 * kPi / 2, 2 * kPi}) Snap(angle, axis);
  if (angle >= 2 * kPi) angle = 0;
  FCurrCoords->FAngle = angle;
}

// --- committing -------------------------------------------------------------------------------------

bool TQuarnGraphicEditor::Floating() const {
  return FGraphic->Wrap() == agowBehind || FGraphic->Wrap() == agowInFront;
}

void TQuarnGraphicEditor::CommitGrip(const TQuarnGraphicGrip& AGrip) {
  const TQuarnGrEditCoords& s = *FOrigCoords;
  const TQuarnGrEditCoords& c = *FCurrCoords;
  const double kx = FGDI->PixelsPerInchX(), ky = FGDI->PixelsPerInchY();
  // Without a resolution pixels cannot be turned into points, so nothing is committed.
  if (!(kx > 0) || !(ky > 0)) return;
  // The absolute value covers sides that crossed. At 96 pixels per inch, 200 pixels are 200 / 96 *
  // 72 = 150 points.
  const double W = std::fabs(double(c.GetWidth())) / kx * 72, H = std::fabs(double(c.GetHeight())) / ky * 72;
  const TQuarnGrGripHit hit = AGrip.Hit;
  // The document's graphic commands act on its selected graphic, which the editor controller made
  // this one when it opened the editor.
  TQuarnLogDocEditor* doc = FLogEditor;
  if (AGrip.Style == aggsCrop && Cropped()) {
    if (!doc) return;
    // A crop is sent as two commands, the new frame size and then the cropped fraction.
    if (hit == aghN || hit == aghS) {
      doc->CmdGraphic(oqcGraphicHeight, H);
      doc->CmdGraphic(hit == aghN ? oqcGraphicCropTop : oqcGraphicCropBottom,
                      hit == aghN ? c.FCropTop : c.FCropBottom);
    } else if (hit == aghE || hit == aghW) {
      doc->CmdGraphic(oqcGraphicWidth, W);
      doc->CmdGraphic(hit == aghE ? oqcGraphicCropRight : oqcGraphicCropLeft,
                      hit == aghE ? c.FCropRight : c.FCropLeft);
    }
    return;
  }
  if (!Floating()) {
    if (!doc) return;
    switch (hit) {
      case aghN:
      case aghS:
        doc->CmdGraphic(oqcGraphicHeight, H);
        if (GetFlipY()) doc->CmdGraphic(oqcGraphicFlipY);
        break;
      case aghE:
      case aghW:
        doc->CmdGraphic(oqcGraphicWidth, W);
        if (GetFlipX()) doc->CmdGraphic(oqcGraphicFlipX);
        if (GetFlipY()) doc->CmdGraphic(oqcGraphicFlipY);
        break;
      case aghNW:
      case aghSW:
      case aghNE:
      case aghSE:
        doc->CmdGraphic(oqcGraphicHeight, H);
        doc->CmdGraphic(oqcGraphicWidth, W);
        if (GetFlipX()) doc->CmdGraphic(oqcGraphicFlipX);
        // A corner dragged past the opposite edge turns the picture over that way too.
        if (GetFlipY()) doc->CmdGraphic(oqcGraphicFlipY);
        break;
      case aghRotate:
        doc->CmdGraphic(oqcGraphicRotate, c.FAngle);
        break;
      default:
        break;
    }
    return;
  }
  // Floating behind or in front of the text: changed in place. A frame turned over by the drag
  // starts at its other edge.
  if (hit == aghN || hit == aghNW || hit == aghNE) {
    const double top = std::min(c.FY1, c.FY2);
    // Only the change is added, as the graphic's own position may count from another origin than
    // the frame. A top going from 100 to 52 at 96 pixels per inch moves it by -36 points.
    FGraphic->SetPosTop(FGraphic->PosTop() + (top - s.FY1) / ky * 72);
  }
  if (hit == aghW || hit == aghNW || hit == aghSW) {
    const double left = std::min(c.FX1, c.FX2);
    FGraphic->SetPosLeft(FGraphic->PosLeft() + (left - s.FX1) / kx * 72);
  }
  // Null for other graphics, so the flips below reach pictures only.
  auto* pic = FGraphic->Type_() == agtPicture ? static_cast<TQuarnGraphicPicture*>(FGraphic) : nullptr;
  if (hit != aghE && hit != aghW) {
    FGraphic->SetHeight(H);
    if (pic && GetFlipY()) pic->SetFlipY(!pic->FlipY());
  }
  if (hit != aghN && hit != aghS) {
    FGraphic->SetWidth(W);
    if (pic && GetFlipX()) pic->SetFlipX(!pic->FlipX());
  }
  if (hit == aghRotate)
    if (auto* rot = dynamic_cast<TQuarnGraphicRotate*>(FGraphic)) rot->SetAngle(c.FAngle);
  // These changes did not go through a document command, so the repaint is asked for here.
  if (doc) doc->SetRepaint(true);
}

bool TQuarnGraphicEditor::MouseUp(uint16_t /*AShiftState*/, double AX, double AY) {
  if (!FGraphic) return false;
  FGraphic->SetState(agosSelected);
  bool result = false;
  if (TQuarnGraphicGrip* grip = CurrGrip()) {
    // Copied and released before the commit, so that the commit does not depend on a slot in
    // FGrips that CalcGrips may refill.
    const TQuarnGraphicGrip g = *grip;
    FCurrGrip = kNoGrip;
    CommitGrip(g);
    result = true;
  } else if (FGrDrag) {
    FGrDrag = false;
    const double kx = FGDI->PixelsPerInchX(), ky = FGDI->PixelsPerInchY();
    // With a bad position or resolution the move is dropped, yet the drag still ends and counts as
    // handled.
    if (QuarnSanePixel(AX) && QuarnSanePixel(AY) && kx > 0 && ky > 0) {
      const int32_t x = QuarnPixelToInt(AX), y = QuarnPixelToInt(AY);
      const int64_t dx = int64_t(x) - FClickX, dy = int64_t(y) - FClickY;
      if (FLogEditor) FLogEditor->CmdGraphic(oqcGraphicMove, double(dx) / kx * 72, double(dy) / ky * 72);
      FGrDragged = true;
      FNewTopY = Sat(int64_t(QuarnRound(FGraphic->PixAbsY())) + dy);
      FNewLeftX = Sat(int64_t(QuarnRound(FGraphic->PixAbsX())) + dx);
    }
    result = true;
  }
  // Reads the graphic back, so the frame and grips show what it holds now rather than what was
  // dragged.
  Update();
  return result;
}

// Goes by the grip last found under the mouse in MouseMove. No grip gives the arrow; an adjust
// handle falls to the default.
int32_t TQuarnGraphicEditor::Cursor() {
  const TQuarnGraphicGrip* g = GripAt(FCursorGrip);
  if (!g) return QuarnCursorArrow;
  switch (g->Hit) {
    case aghN:
    case aghS:
      return QuarnCursorSizeNS;
    case aghE:
    case aghW:
      return QuarnCursorSizeWE;
    case aghNW:
    case aghSE:
      return QuarnCursorSizeNWSE;
    case aghSW:
    case aghNE:
      return QuarnCursorSizeNESW;
    case aghRotate:
      return QuarnCursorRotate;
    default:
      return QuarnCursorDefault;
  }
}

// --- helpers --------------------------------------------------------------------------------------------

void TQuarnGraphicEditor::Snap(int32_t& AValue, int32_t ATarget) {
  // A distance of 5 snaps and 6 does not; the difference is taken in 64 bits so that it cannot
  // overflow.
  if (std::llabs(int64_t(ATarget) - AValue) < 6) AValue = ATarget;
}

void TQuarnGraphicEditor::Snap(double& AValue, double ATarget) {
  // The same for angles in radians, with a reach of about 0.07.
  if (std::fabs(ATarget - AValue) < 0.069813170079773183) AValue = ATarget;
}

void TQuarnGraphicEditor::Swap(int32_t& A, int32_t& B) { std::swap(A, B); }

}  // namespace quarn
