// Graphic objects: lines, rectangles, rounded rectangles, ellipses, horizontal rules, shapes,
// pictures and barcodes, with their text boxes and arrow heads.
//
// An object sits inline in a paragraph as a graphic run or floats in a paragraph's graphic list;
// either way the run or paragraph is its Owner and the list or run frees it. Lengths are points;
// fields named Pix... are screen pixels written by layout and drawing.
//
// Creation is two-step in effect: constructors only set fields, and the rotated bounding box is
// computed at the end of construction from the object's final size, so a new 150 x 100 object
// reads a 150 x 100 rotated box and a new picture object the box of its picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/streams.h"
#include "base/ustring.h"
#include "model/graphics/barcode.h"
#include "model/graphics/gradient_fill.h"
#include "model/graphics/graphic_types.h"
#include "model/core/parameters.h"

namespace quarn {

class TQuarnPicture;
class TQuarnGraphicBMPCanvas;
class TQuarnShapeType;
class TQuarnLogDocument;
class TQuarnGraphicRotate;

// --- process-wide id counter -----------------------------------------------------------------

// The next id a graphic object takes. One counter for the whole process, so ids are unique across
// documents; it wraps at the end of the 32-bit range instead of overflowing.
int32_t QuarnGraphicObjCounter();
// Tests start from a known value.
void QuarnResetGraphicObjCounter(int32_t AValue = 0);

// --- edit-point sets ---------------------------------------------------------------------------

// The grips an object offers while edited. Objects hold shared references to these constant sets,
// so copying an object copies the reference.
using TQuarnGrEditPoints = std::span<const TQuarnGrEditPoint>;
TQuarnGrEditPoints QuarnPictureGrips();  // 13: rotate, the eight sizes, the four crops
TQuarnGrEditPoints QuarnShapeGrips();    // 9: rotate and the eight sizes
TQuarnGrEditPoints QuarnSizeGrips();     // 8: the eight sizes

// --- pictures shared by graphic objects --------------------------------------------------------

// Takes one use of APicture (nothing for nullptr).
void QuarnUsePicture(TQuarnPicture* APicture);
// Gives back one use. A picture that is not held by a store is freed with its last use: its users
// own it together, so a clone and its original can both let go of it safely. A store must outlive
// the objects that use its pictures (a document frees its paragraphs before its stores).
void QuarnReleasePicture(TQuarnPicture* APicture);

// --- text box ----------------------------------------------------------------------------------

class TQuarnGrTextBox {
 public:
  // Margins 7.2 / 3.6 / 7.2 / 3.6 pt, the whole object as text rectangle, kind atbtNormal, top aligned.
  explicit TQuarnGrTextBox(TQuarnGraphicRotate* AGrObj);
  TQuarnGrTextBox(const TQuarnGrTextBox&) = delete;
  TQuarnGrTextBox& operator=(const TQuarnGrTextBox&) = delete;

  // Margins, vertical alignment and the text rectangle; not the kind, the owner or the pixels.
  void Assign(const TQuarnGrTextBox* ATextBox);
  void SetAdjDimension(double AX1, double AY1, double AX2, double AY2);
  // Pixels: inside the text rectangle shrunk by HitMarg on every side.
  bool Hit(double AX, double AY) const;

  // The document holding the box's paragraphs; set by whoever fills the box, not owned.
  TQuarnLogDocument* Owner() const { return FOwner; }
  void SetOwner(TQuarnLogDocument* AValue) { FOwner = AValue; }
  TQuarnGrTextBoxType Type_() const { return FType; }
  // A table box has no inner margins.
  void SetType(TQuarnGrTextBoxType AValue);
  double MargLeft() const { return FMargLeft; }
  void SetMargLeft(double AValue) { FMargLeft = AValue; }
  double MargTop() const { return FMargTop; }
  void SetMargTop(double AValue) { FMargTop = AValue; }
  double MargRight() const { return FMargRight; }
  void SetMargRight(double AValue) { FMargRight = AValue; }
  double MargBottom() const { return FMargBottom; }
  void SetMargBottom(double AValue) { FMargBottom = AValue; }
  TQuarnTextBoxVertAlign VertAlign() const { return FVertAlign; }
  void SetVertAlign(TQuarnTextBoxVertAlign AValue) { FVertAlign = AValue; }
  // The object takes the height of the box's text and margins at each layout, growing or
  // shrinking, instead of keeping its own height (and any percentage of a page height).
  bool FitToText() const { return FFitToText; }
  void SetFitToText(bool AValue) { FFitToText = AValue; }
  double AdjX1() const { return FAdjX1; }
  double AdjY1() const { return FAdjY1; }
  double AdjX2() const { return FAdjX2; }
  double AdjY2() const { return FAdjY2; }
  double PixX1() const { return FPixX1; }
  void SetPixX1(double AValue) { FPixX1 = AValue; }
  double PixY1() const { return FPixY1; }
  void SetPixY1(double AValue) { FPixY1 = AValue; }
  double PixX2() const { return FPixX2; }
  void SetPixX2(double AValue) { FPixX2 = AValue; }
  double PixY2() const { return FPixY2; }
  void SetPixY2(double AValue) { FPixY2 = AValue; }
  double HitMarg() const { return FHitMarg; }
  void SetHitMarg(double AValue) { FHitMarg = AValue; }
  TQuarnGraphicRotate* GrObj() const { return FGrObj; }

  // Distance from the object's edge to the text, including half the object's outline.
  double RealMargLeft() const;
  double RealMargTop() const;
  double RealMargRight() const;
  double RealMargBottom() const;
  double TextWidth() const;

  // "7.2pt,3.6pt,7.2pt,3.6pt": left, top, right, bottom.
  UString MargsAsString() const;
  // Up to four comma-separated lengths (left, top, right, bottom), each a number with '.' as the
  // decimal point and a unit: cm, mm, in, pc, pt; no or another unit means EMU. Items are trimmed;
  // an item without a readable number takes the side's default in points (7.2 or 3.6). Sides
  // without an item keep their margins.
  void SetMargsAsString(UStringView AValue);

 private:
  double HalfStroke() const;
  double ObjWidth() const;
  double ObjHeight() const;

  TQuarnLogDocument* FOwner = nullptr;
  TQuarnGrTextBoxType FType = atbtNormal;
  double FMargLeft = 7.2, FMargTop = 3.6, FMargRight = 7.2, FMargBottom = 3.6;
  TQuarnTextBoxVertAlign FVertAlign = atbvaTop;
  bool FFitToText = false;
  double FAdjX1 = 0, FAdjY1 = 0, FAdjX2 = 1, FAdjY2 = 1;
  double FPixX1 = 0, FPixY1 = 0, FPixX2 = 0, FPixY2 = 0;
  double FHitMarg = 0;
  TQuarnGraphicRotate* FGrObj;
};

// --- arrow head --------------------------------------------------------------------------------

class TQuarnGraphicArrow {
 public:
  void Assign(const TQuarnGraphicArrow* AArrow);
  TQuarnGraphicArrowHead Head() const { return FHead; }
  void SetHead(TQuarnGraphicArrowHead AValue) { FHead = AValue; }
  TQuarnGraphicArrowLength Length() const { return FLength; }
  void SetLength(TQuarnGraphicArrowLength AValue) { FLength = AValue; }
  TQuarnGraphicArrowWidth Width() const { return FWidth; }
  void SetWidth(TQuarnGraphicArrowWidth AValue) { FWidth = AValue; }

 private:
  TQuarnGraphicArrowHead FHead = agahNone;
  TQuarnGraphicArrowLength FLength = agalShort;
  TQuarnGraphicArrowWidth FWidth = agawNarrow;
};

// --- graphic objects ---------------------------------------------------------------------------

class TQuarnGraphicObj {
 public:
  TQuarnGraphicObj();
  virtual ~TQuarnGraphicObj();
  TQuarnGraphicObj(const TQuarnGraphicObj&) = delete;
  TQuarnGraphicObj& operator=(const TQuarnGraphicObj&) = delete;

  // Copies what the source's kind shares with this object's kind; see each class. Assigning an
  // object to itself or from nullptr does nothing.
  virtual void Assign(const TQuarnGraphicObj* AGraphicObj);
  virtual void BeforeSave() {}
  virtual TQuarnGraphicType Type_() const { return agtUnknown; }
  virtual void SaveToStream(TStream& /*AStream*/) {}
  virtual void LoadFromStream(TStream& /*AStream*/) {}
  // Pixels: within 5 pixels of the rotated box on screen.
  virtual bool Hit(double AX, double AY) const;
  virtual void Precalc() {}

  // A new object of the same class with default values, to be filled by Assign. A shape is made
  // over AShapeType (its own shape type when nullptr), a picture over APicture (its own picture
  // when nullptr); a barcode over APicture when that is a canvas, else over a copy of its canvas.
  virtual std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                                       TQuarnPicture* APicture = nullptr) const;

  void SetWidth(double AValue);
  void SetHeight(double AValue);
  double TotWidth() const { return FOMargLeft + FWidth + FOMargRight; }
  double TotHeight() const { return FOMargTop + FHeight + FOMargBottom; }
  bool Valid() const { return FWidth > 0 && FHeight > 0; }
  // The adjust list becomes a copy of AAdj.
  void AddAdjust(const TQuarnIntegerList& AAdj);
  // Parsed values overwrite the adjust values at their index or are appended; later values stay.
  void UpdateAdjust(UStringView AAdj);
  int32_t EditPointCount() const { return static_cast<int32_t>(FEditPoints.size()); }
  // Raises EListError for an index outside the edit points.
  TQuarnGrEditPoint GetEditPoint(int32_t AIndex) const;
  TQuarnGrEditPoints EditPoints() const { return FEditPoints; }

  // The run or paragraph holding the object (compared by identity only; not owned).
  void* Owner() const { return FOwner; }
  void SetOwner(void* AValue) { FOwner = AValue; }
  int32_t Id() const { return FId; }
  TQuarnGrObjState State() const { return FState; }
  void SetState(TQuarnGrObjState AValue) { FState = AValue; }
  double RotXOffs() const { return FRotXOffs; }
  double RotYOffs() const { return FRotYOffs; }
  double GetRotXOffs() const { return FRotXOffs; }
  double GetRotYOffs() const { return FRotYOffs; }
  double RotWidth() const { return FRotWidth; }
  double RotHeight() const { return FRotHeight; }
  // The room a file keeps beyond the object's size on each side for what is drawn outside it (a
  // shadow, a glow, an outline, the corners of a turned object), in points as read: 0 for a side
  // it names no room for, negative where a turned object's box is narrower than the object.
  double EffectLeft() const { return FEffectLeft; }
  double EffectTop() const { return FEffectTop; }
  double EffectRight() const { return FEffectRight; }
  double EffectBottom() const { return FEffectBottom; }
  void SetEffectExtent(double ALeft, double ATop, double ARight, double ABottom);
  // How much further than the rotated box that room reaches on each side (never below 0): a side
  // with room of its own reaches at least as far as the rotated box, a side without keeps to it.
  double EffectBeyondLeft() const;
  double EffectBeyondTop() const;
  double EffectBeyondRight() const;
  double EffectBeyondBottom() const;
  // The box the object takes in its line: the rotated box and the effects' room beyond it.
  double RoomWidth() const { return FRotWidth + EffectBeyondLeft() + EffectBeyondRight(); }
  double RoomHeight() const { return FRotHeight + EffectBeyondTop() + EffectBeyondBottom(); }
  // How far that box reaches beyond the object's own size on each side (negative where a turned
  // box is narrower): what a float keeps the text from besides its distances.
  double ReachLeft() const { return FRotXOffs + EffectBeyondLeft(); }
  double ReachTop() const { return FRotYOffs + EffectBeyondTop(); }
  double ReachRight() const { return FRotXOffs + EffectBeyondRight(); }
  double ReachBottom() const { return FRotYOffs + EffectBeyondBottom(); }
  double PosLeft() const { return FPosLeft; }
  void SetPosLeft(double AValue) { FPosLeft = AValue; }
  double PosTop() const { return FPosTop; }
  void SetPosTop(double AValue) { FPosTop = AValue; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  double RawWidth() const { return FWidth; }
  void SetRawWidth(double AValue) { FWidth = AValue; }
  double RawHeight() const { return FHeight; }
  void SetRawHeight(double AValue) { FHeight = AValue; }
  double PercentLeft() const { return FPercentLeft; }
  void SetPercentLeft(double AValue) { FPercentLeft = AValue; }
  double PercentTop() const { return FPercentTop; }
  void SetPercentTop(double AValue) { FPercentTop = AValue; }
  double PercentWidth() const { return FPercentWidth; }
  void SetPercentWidth(double AValue) { FPercentWidth = AValue; }
  double PercentHeight() const { return FPercentHeight; }
  void SetPercentHeight(double AValue) { FPercentHeight = AValue; }
  double CalcPosLeft() const { return FCalcPosLeft; }
  void SetCalcPosLeft(double AValue) { FCalcPosLeft = AValue; }
  double CalcPosTop() const { return FCalcPosTop; }
  void SetCalcPosTop(double AValue) { FCalcPosTop = AValue; }
  double OMargLeft() const { return FOMargLeft; }
  void SetOMargLeft(double AValue) { FOMargLeft = AValue; }
  double OMargTop() const { return FOMargTop; }
  void SetOMargTop(double AValue) { FOMargTop = AValue; }
  double OMargRight() const { return FOMargRight; }
  void SetOMargRight(double AValue) { FOMargRight = AValue; }
  double OMargBottom() const { return FOMargBottom; }
  void SetOMargBottom(double AValue) { FOMargBottom = AValue; }
  TQuarnGrObjWrap Wrap() const { return FWrap; }
  // A new wrap forgets the sides a file named for the text: they belonged to the old one.
  void SetWrap(TQuarnGrObjWrap AValue) {
    if (AValue != FWrap) FWrapText = agowtAuto;
    FWrap = AValue;
  }
  TQuarnGrObjPositionType HorizPosType() const { return FHorizPosType; }
  void SetHorizPosType(TQuarnGrObjPositionType AValue) { FHorizPosType = AValue; }
  TQuarnGrObjPositionType VertPosType() const { return FVertPosType; }
  void SetVertPosType(TQuarnGrObjPositionType AValue) { FVertPosType = AValue; }
  TQuarnGrObjHorizPos HorizPos() const { return FHorizPos; }
  void SetHorizPos(TQuarnGrObjHorizPos AValue) { FHorizPos = AValue; }
  TQuarnGrObjHorizPosRelative HorizPosRel() const { return FHorizPosRel; }
  void SetHorizPosRel(TQuarnGrObjHorizPosRelative AValue) { FHorizPosRel = AValue; }
  TQuarnGrObjVertPosRelative VertPosRel() const { return FVertPosRel; }
  void SetVertPosRel(TQuarnGrObjVertPosRelative AValue) { FVertPosRel = AValue; }
  TQuarnGrObjVertPos VertPos() const { return FVertPos; }
  void SetVertPos(TQuarnGrObjVertPos AValue) { FVertPos = AValue; }
  TQuarnGrObjWidthRelative WidthRel() const { return FWidthRel; }
  void SetWidthRel(TQuarnGrObjWidthRelative AValue) { FWidthRel = AValue; }
  TQuarnGrObjHeightRelative HeightRel() const { return FHeightRel; }
  void SetHeightRel(TQuarnGrObjHeightRelative AValue) { FHeightRel = AValue; }
  bool LockAnchor() const { return FLockAnchor; }
  void SetLockAnchor(bool AValue) { FLockAnchor = AValue; }
  int32_t ZIndex() const { return FZIndex; }
  void SetZIndex(int32_t AValue) { FZIndex = AValue; }
  TQuarnGrObjWrapText WrapText() const { return FWrapText; }
  void SetWrapText(TQuarnGrObjWrapText AValue) { FWrapText = AValue; }
  TQuarnGrObjectAlign Align() const { return FAlign; }
  void SetAlign(TQuarnGrObjectAlign AValue) { FAlign = AValue; }
  // nullptr until AddAdjust or UpdateAdjust creates it.
  const TQuarnIntegerList* Adjust() const { return FAdjust.get(); }
  TQuarnGrEdityStyle EditSyle() const { return FEditSyle; }
  const UString& URL() const { return FURL; }
  void SetURL(const UString& AValue) { FURL = AValue; }
  const UString& Title() const { return FTitle; }
  void SetTitle(const UString& AValue) { FTitle = AValue; }
  // The name the author gave the object (a drawing's "Picture 3", "Company logo"); empty when it
  // has none. A save keeps it where no other object of the document has it.
  const UString& Name() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  double PixAbsX() const { return FPixAbsX; }
  void SetPixAbsX(double AValue) { FPixAbsX = AValue; }
  double PixAbsY() const { return FPixAbsY; }
  void SetPixAbsY(double AValue) { FPixAbsY = AValue; }
  double PixRotWidth() const { return FPixRotWidth; }
  void SetPixRotWidth(double AValue) { FPixRotWidth = AValue; }
  double PixRotHeight() const { return FPixRotHeight; }
  void SetPixRotHeight(double AValue) { FPixRotHeight = AValue; }
  bool DoNotCopy() const { return FDoNotCopy; }
  void SetDoNotCopy(bool AValue) { FDoNotCopy = AValue; }

 protected:
  void* FOwner = nullptr;
  int32_t FId;
  TQuarnGrObjState FState = agosNormal;
  double FRotXOffs = 0, FRotYOffs = 0, FRotWidth = 0, FRotHeight = 0;
  double FEffectLeft = 0, FEffectTop = 0, FEffectRight = 0, FEffectBottom = 0;
  double FPosLeft = 0, FPosTop = 0;
  double FWidth = 150, FHeight = 100;
  double FPercentLeft = 0, FPercentTop = 0, FPercentWidth = 0, FPercentHeight = 0;
  double FCalcPosLeft = 0, FCalcPosTop = 0;
  double FOMargLeft = 9.0, FOMargTop = 0, FOMargRight = 9.0, FOMargBottom = 0;
  TQuarnGrObjWrap FWrap = agowInFront;
  TQuarnGrObjPositionType FHorizPosType = agoptAbsolute;
  TQuarnGrObjPositionType FVertPosType = agoptAbsolute;
  TQuarnGrObjHorizPos FHorizPos = agohpAbsolute;
  TQuarnGrObjHorizPosRelative FHorizPosRel = agohprColumn;
  TQuarnGrObjVertPosRelative FVertPosRel = agovprParagraph;
  TQuarnGrObjVertPos FVertPos = agovpAbsolute;
  TQuarnGrObjWidthRelative FWidthRel = agowrPage;
  TQuarnGrObjHeightRelative FHeightRel = agohrPage;
  bool FLockAnchor = false;
  int32_t FZIndex = 0;
  TQuarnGrObjWrapText FWrapText = agowtAuto;
  TQuarnGrObjectAlign FAlign = agoaLeft;
  std::unique_ptr<TQuarnIntegerList> FAdjust;
  TQuarnGrEditPoints FEditPoints;
  TQuarnGrEdityStyle FEditSyle = agesNormal;
  UString FURL;
  UString FTitle;
  UString FName;
  double FPixAbsX = 0, FPixAbsY = 0, FPixRotWidth = 0, FPixRotHeight = 0;
  bool FDoNotCopy = false;
};

// --- floats beside the text ----------------------------------------------------------------------

// The frame a float's horizontal position refers to, in points: the column its anchor stands in
// (its width), the page's side margins and width. Without a page (a surface that knows only the
// column) the margins are 0 and the page is the column.
struct TQuarnFloatFrame {
  double Column = 0, MargLeft = 0, MargRight = 0, PageWidth = 0;
  // The column is a table cell's text: an object laid out in the cell stays in it, so one aligned
  // there that is wider than the cell starts at the cell's left edge and reaches out on the right.
  bool Cell = false;
};

// The left edge of a floating object, in points from its column's left edge, as its position
// gives it: aligned in its reference area or offset from that area's left edge (inside means
// left and outside right, as on a first page).
double QuarnFloatLeftInColumn(const TQuarnGraphicObj& AGr, const TQuarnFloatFrame& AFrame);
// The same for a float that text wraps beside: its position holds where it keeps the object on
// the side of the column its wrap names (the text runs on the other); a position on the other
// side gives way to that side's edge, unless the file named the text's sides (WrapText): then the
// position holds wherever it is.
double QuarnSideFloatLeft(const TQuarnGraphicObj& AGr, const TQuarnFloatFrame& AFrame);
// The top of a float that text wraps beside, in points from the top of its anchoring paragraph:
// its offset when it is placed from that paragraph or its line, else 0 (the paragraph's place on
// its page is not known while its lines are broken).
double QuarnSideFloatTop(const TQuarnGraphicObj& AGr);

class TQuarnGraphicLine : public TQuarnGraphicObj {
 public:
  TQuarnGraphicLine() = default;
  // Line fields from any source of a known kind.
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  TQuarnGraphicType Type_() const override { return agtLine; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  bool Stroked() const { return FStroked; }
  void SetStroked(bool AValue) { FStroked = AValue; }
  double StrokeWeight() const { return FStrokeWeight; }
  void SetStrokeWeight(double AValue) { FStrokeWeight = AValue; }
  uint32_t StrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(uint32_t AValue) { FStrokeColor = AValue; }
  // The stroke colour with red and blue exchanged (the platform's byte order), both ways.
  uint32_t StrokeTColor() const;
  void SetStrokeTColor(uint32_t AValue);
  TQuarnGrCompoundLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TQuarnGrCompoundLineStyle AValue) { FLineStyle = AValue; }
  TQuarnGrLineDashStyle LineDashStyle() const { return FLineDashStyle; }
  void SetLineDashStyle(TQuarnGrLineDashStyle AValue) { FLineDashStyle = AValue; }

 protected:
  bool FStroked = true;
  double FStrokeWeight = 0.75;
  uint32_t FStrokeColor = 0;
  TQuarnGrCompoundLineStyle FLineStyle = agclsSingle;
  TQuarnGrLineDashStyle FLineDashStyle = agldsSolid;
};

class TQuarnGraphicRotate : public TQuarnGraphicLine {
 public:
  TQuarnGraphicRotate();
  ~TQuarnGraphicRotate() override;
  // Rotation, fill and a copy of the source's text box, from any rotatable source.
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  TQuarnGraphicType Type_() const override { return agtRotate; }
  // The base hit, but not on the text: a click on the text goes to the text box.
  bool Hit(double AX, double AY) const override;
  // The rotated bounding box.
  void Precalc() override;
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  // Replaces the text box by a new one and offers the size grips; answers the new box.
  TQuarnGrTextBox* AddTextBox();
  TQuarnGrTextBox* TextBox() const { return FTextBox.get(); }

  double Angle() const { return FAngle; }
  void SetAngle(double AValue);
  uint32_t FillColor() const { return FFillColor; }
  void SetFillColor(uint32_t AValue) { FFillColor = AValue; }
  uint32_t FillTColor() const;
  void SetFillTColor(uint32_t AValue);
  double FillAlpha() const { return FFillAlpha; }
  void SetFillAlpha(double AValue) { FFillAlpha = AValue; }
  bool Filled() const { return FFilled; }
  void SetFilled(bool AValue) { FFilled = AValue; }
  // The fill colour with the opacity (0..255, nearest, halves to even) in the top byte.
  uint32_t FillARGB() const;
  // A blend that fills the inside in place of the fill colour where a surface can draw one (the
  // fill colour stands in for it elsewhere); none by default.
  const TQuarnGrGradient& Gradient() const { return FGradient; }
  void SetGradient(const TQuarnGrGradient& AValue) { FGradient = AValue; }

 protected:
  double FAngle = 0;
  uint32_t FFillColor = 0xFFFFFF;
  double FFillAlpha = 1.0;
  bool FFilled = true;
  TQuarnGrGradient FGradient;
  std::unique_ptr<TQuarnGrTextBox> FTextBox;
};

class TQuarnGraphicRectangle : public TQuarnGraphicRotate {
 public:
  TQuarnGraphicType Type_() const override { return agtRectangle; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;
};

class TQuarnGraphicHorizLine : public TQuarnGraphicRectangle {
 public:
  // Full width, alignment and percentage from another horizontal rule (not IsFullWidth).
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  TQuarnGraphicType Type_() const override { return agtHorizLine; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  int32_t FullWidth() const { return FFullWidth; }
  void SetFullWidth(int32_t AValue) { FFullWidth = AValue; }
  bool IsFullWidth() const { return FIsFullWidth; }
  void SetIsFullWidth(bool AValue) { FIsFullWidth = AValue; }
  // Hides the object's alignment: a shorter rule's alignment within the available width.
  TQuarnGrObjHorizAlignmentType Align() const { return FHorizAlign; }
  void SetAlign(TQuarnGrObjHorizAlignmentType AValue) { FHorizAlign = AValue; }
  double Percent() const { return FPercent; }
  // Clamped to 0..1; not a number gives 0.
  void SetPercent(double AValue);

 private:
  int32_t FFullWidth = 0;
  bool FIsFullWidth = false;
  TQuarnGrObjHorizAlignmentType FHorizAlign = agohatLeft;
  double FPercent = 0;
};

class TQuarnGraphicRoundRect : public TQuarnGraphicRotate {
 public:
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  TQuarnGraphicType Type_() const override { return agtRoundRect; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  double ArcSize() const { return FArcSize; }
  // Clamped to 0..1; not a number gives 0.
  void SetArcSize(double AValue);
  // "50%" for 0.5.
  UString StrArcSize() const;
  // "n%" gives n / 100, "nf" n / 65536 (a number that cannot be read counts as 0); any other
  // text leaves the arc size.
  void SetStrArcSize(UStringView AValue);

 private:
  double FArcSize = 0;
};

class TQuarnGraphicEllipse : public TQuarnGraphicRotate {
 public:
  TQuarnGraphicType Type_() const override { return agtEllipse; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;
};

class TQuarnGraphicShape : public TQuarnGraphicRotate {
 public:
  // Holds one use of AShapeType (may be nullptr). ShapeId "Shape <n>" from the id counter.
  explicit TQuarnGraphicShape(TQuarnShapeType* AShapeType);
  ~TQuarnGraphicShape() override;
  // Id, own title, description and arrows from another shape; the shape type stays the one given
  // at creation, and the picture, watermark flag and text path are not copied.
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  TQuarnGraphicType Type_() const override { return agtShape; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  TQuarnGraphicArrow* AddStartArrow();
  TQuarnGraphicArrow* AddEndArrow();
  // "Title: <title> - Description: <description>": either part may be missing.
  void SetAlt(UStringView AAlt);

  TQuarnShapeType* ShapeType() const { return FShapeType; }
  const UString& ShapeId() const { return FShapeId; }
  void SetShapeId(const UString& AValue) { FShapeId = AValue; }
  TQuarnGraphicArrow* StartArrow() const { return FStartArrow.get(); }
  TQuarnGraphicArrow* EndArrow() const { return FEndArrow.get(); }
  // The shape's own title, separate from the object's (TQuarnGraphicObj::Title).
  const UString& Title() const { return FShapeTitle; }
  void SetTitle(const UString& AValue) { FShapeTitle = AValue; }
  const UString& Description() const { return FDescription; }
  void SetDescription(const UString& AValue) { FDescription = AValue; }
  // The picture the shape shows or is filled with; the shape holds one use of it.
  TQuarnPicture* Picture() const { return FPicture; }
  void SetPicture(TQuarnPicture* AValue);
  bool IsWatermark() const { return FIsWatermark; }
  void SetIsWatermark(bool AValue) { FIsWatermark = AValue; }
  const UString& TextPath() const { return FTextPath; }
  void SetTextPath(const UString& AValue) { FTextPath = AValue; }
  // The face of the text path (empty: the default face), and its weight and slant.
  const UString& TextPathFont() const { return FTextPathFont; }
  bool TextPathBold() const { return FTextPathBold; }
  bool TextPathItalic() const { return FTextPathItalic; }
  void SetTextPathFont(const UString& AFamily, bool ABold, bool AItalic) {
    FTextPathFont = AFamily;
    FTextPathBold = ABold;
    FTextPathItalic = AItalic;
  }

 private:
  TQuarnShapeType* FShapeType;
  UString FShapeId;
  std::unique_ptr<TQuarnGraphicArrow> FStartArrow, FEndArrow;
  UString FShapeTitle;
  UString FDescription;
  TQuarnPicture* FPicture = nullptr;
  bool FIsWatermark = false;
  UString FTextPath;
  UString FTextPathFont;
  bool FTextPathBold = false, FTextPathItalic = false;
};

class TQuarnGraphicPicture : public TQuarnGraphicRotate {
 public:
  // Holds one use of APicture; the object takes the picture's pixel size as its size in points.
  explicit TQuarnGraphicPicture(TQuarnPicture* APicture);
  ~TQuarnGraphicPicture() override;
  // State, flips and crops from another picture or barcode; the picture stays the one given at
  // creation, colour adjustments are not copied.
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  TQuarnGraphicType Type_() const override { return agtPicture; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  // A new picture object over the same picture, copying this one.
  std::unique_ptr<TQuarnGraphicPicture> Clone() const;
  void ResetAdjustments();
  void ClearCrop() { FCropLeft = FCropRight = FCropTop = FCropBottom = 0; }
  bool HasCrop() const { return FCropLeft + FCropRight + FCropTop + FCropBottom != 0; }
  // The picture's pixel size times AScale, to the nearest whole point; no Precalc.
  void Scale(double AScale);
  // Sets the width and the height that keeps the picture's aspect ratio; nothing for a picture
  // without pixels.
  void SetWidthAutoHeight(float AValue);
  void SetHeightAutoWidth(float AValue);

  TQuarnPicture* Picture() const { return FPicture; }
  bool FlipX() const { return FFlipX; }
  void SetFlipX(bool AValue) { FFlipX = AValue; }
  bool FlipY() const { return FFlipY; }
  void SetFlipY(bool AValue) { FFlipY = AValue; }
  double CropLeft() const { return FCropLeft; }
  void SetCropLeft(double AValue) { FCropLeft = AValue; }
  double CropRight() const { return FCropRight; }
  void SetCropRight(double AValue) { FCropRight = AValue; }
  double CropTop() const { return FCropTop; }
  void SetCropTop(double AValue) { FCropTop = AValue; }
  double CropBottom() const { return FCropBottom; }
  void SetCropBottom(double AValue) { FCropBottom = AValue; }
  // Alpha and Saturation clamp to 0..1, the others to -1..1; not a number gives 0.
  float Alpha() const { return FAlpha; }
  void SetAlpha(float AValue);
  float Contrast() const { return FContrast; }
  void SetContrast(float AValue);
  float Brightness() const { return FBrightness; }
  void SetBrightness(float AValue);
  float Saturation() const { return FSaturation; }
  void SetSaturation(float AValue);
  float Red() const { return FRed; }
  void SetRed(float AValue);
  float Green() const { return FGreen; }
  void SetGreen(float AValue);
  float Blue() const { return FBlue; }
  void SetBlue(float AValue);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool AValue) { FGrayscale = AValue; }

 protected:
  bool FFlipX = false, FFlipY = false;
  double FCropLeft = 0, FCropRight = 0, FCropTop = 0, FCropBottom = 0;
  float FAlpha = 1, FContrast = 0, FBrightness = 0, FSaturation = 0.25f, FRed = 0, FGreen = 0, FBlue = 0;
  bool FGrayscale = false;
  TQuarnPicture* FPicture;
};

class TQuarnGraphicBarcode : public TQuarnGraphicPicture {
 public:
  // Over ACanvas (one use held); abctUnknown becomes abctEAN13; the text "12345678".
  TQuarnGraphicBarcode(TQuarnGraphicBMPCanvas* ACanvas, TQuarnBarcodeType AType);
  // Symbology, text and font size from another barcode.
  void Assign(const TQuarnGraphicObj* AGraphicObj) override;
  // The canvas bitmap replaces the canvas's stored data in the platform bitmap format, rewound.
  void BeforeSave() override;
  TQuarnGraphicType Type_() const override { return agtBarcode; }
  std::unique_ptr<TQuarnGraphicObj> CreateSame(TQuarnShapeType* AShapeType = nullptr,
                                               TQuarnPicture* APicture = nullptr) const override;

  // A copy of this barcode's canvas in the same store when the canvas is held by one (added to
  // it), else a canvas of no store; nullptr without a canvas.
  TQuarnGraphicBMPCanvas* CopyCanvas() const;

  TQuarnGraphicBMPCanvas* Canvas() const;
  TQuarnBarcodeType BarcodeType() const { return FBarcodeType; }
  void SetBarcodeType(TQuarnBarcodeType AValue) { FBarcodeType = AValue; }
  const UString& Text() const { return FText; }
  // An empty text is ignored.
  void SetText(const UString& AText);
  double Fontsize() const { return FFontsize; }
  void SetFontsize(double AValue) { FFontsize = AValue; }

 private:
  TQuarnBarcodeType FBarcodeType;
  UString FText = u"12345678";
  double FFontsize = 0;
};

}  // namespace quarn
