// Value types of graphic objects: enumerations, formula values of shape geometry, path items
// and the edit rectangle used while a graphic is moved, sized, rotated or cropped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/object_list.h"
#include "base/ustring.h"

namespace quarn {

enum TQuarnGraphicType : uint8_t {
  agtUnknown,
  agtLine,
  agtRotate,
  agtShape,
  agtPicture,
  agtBarcode,
  agtRectangle,
  agtHorizLine,
  agtRoundRect,
  agtEllipse
};
enum TQuarnGrObjState : uint8_t { agosNormal, agosSelected, agosGripHit, agosDrag };
enum TQuarnGrObjWrap : uint8_t { agowInLine, agow_ParaLeft, agow_ParaRight, agowBehind, agowInFront };
// The sides of a float beside the text that a file names for the text: agowtAuto when it names
// none (the float then stands on the side its wrap keeps it to); otherwise the float stays where
// its position puts it, and the wrap names the side the text runs on.
enum TQuarnGrObjWrapText : uint8_t { agowtAuto, agowtBothSides, agowtLeft, agowtRight, agowtLargest };
enum TQuarnGrObjPositionType : uint8_t { agoptAlignment, agoptAbsolute, agoptPercent };
enum TQuarnGrObjHorizPos : uint8_t {
  agohpAbsolute,
  agohpLeft,
  agohpCenter,
  agohpRight,
  agohpInside,
  agohpOutside
};
enum TQuarnGrObjHorizPosRelative : uint8_t {
  agohprMargin,
  agohprPage,
  agohprColumn,
  agohprCharacter,
  agohprLeftMargin,
  agohprRightMargin,
  agohprInsideMargin,
  agohprOutsideMargin
};
enum TQuarnGrObjVertPos : uint8_t {
  agovpAbsolute,
  agovpTop,
  agovpCenter,
  agovpBottom,
  agovpInside,
  agovpOutside
};
enum TQuarnGrObjVertPosRelative : uint8_t {
  agovprMargin,
  agovprPage,
  agovprParagraph,
  agovprLine,
  agovprTopMargin,
  agovprBottomMargin,
  agovprInsideMargin,
  agovprOutsideMargin
};
enum TQuarnGrObjWidthRelative : uint8_t {
  agowrMargin,
  agowrPage,
  agowrLeftMargin,
  agowrRightMargin,
  agowrInsideMargin,
  agowrOutsideMargin
};
enum TQuarnGrObjHeightRelative : uint8_t {
  agohrMargin,
  agohrPage,
  agohrTopMargin,
  agohrBottomMargin,
  agohrInsideMargin,
  agohrOutsideMargin
};
enum TQuarnGrObjectAlign : uint8_t { agoaLeft, agoaRight };
enum TQuarnGrCompoundLineStyle : uint8_t {
  agclsSingle,
  agclsDouble,
  agclsThickThin,
  agclsThinThick,
  agclsTri
};
enum TQuarnGrLineDashStyle : uint8_t {
  agldsSolid,
  agldsRoundDot,
  agldsSquareDot,
  agldsDash,
  agldsDashDot,
  agldsLongDash,
  agldsLongDashDot,
  agldsLongDashDotDot
};
enum TQuarnGrObjHorizAlignmentType : uint8_t { agohatLeft, agohatCentered, agohatRight };
enum TQuarnGrTextBoxType : uint8_t { atbtNormal, atbtFrame, atbtTable };
enum TQuarnTextBoxVertAlign : uint8_t { atbvaTop, atbvaCenter, atbvaBottom };
enum TQuarnGraphicArrowHead : uint8_t { agahNone, agahBlock, agahClassic, agahDiamond, agahOval, agahOpen };
enum TQuarnGraphicArrowLength : uint8_t { agalShort, agalMedium, agalLong };
enum TQuarnGraphicArrowWidth : uint8_t { agawNarrow, agawMedium, agawWide };
enum TQuarnGraphicBMPCanvasUpdate : uint8_t { agbcuNever, agbcuOnce, agbcuPaginate };

// The position of a graphic in points from each possible reference.
using TQuarnGrObjHorizPositionsVals = std::array<double, 8>;
using TQuarnGrObjVertPositionsVals = std::array<double, 8>;

extern const std::array<const char16_t*, 5> TQuarnGrCompoundLineStyleNames;
extern const std::array<const char16_t*, 8> TQuarnGrLineDashStyleNames;
extern const std::array<const char16_t*, 3> TQuarnGrObjHorizAlignmentTypeNames;
extern const std::array<const char16_t*, 5> TQuarnGrObjWrapNames;

// --- formula values ---------------------------------------------------------------------------

enum TQuarnShapeFmlaVal : uint8_t {
  asfvUnknown,
  asfvSeparator,
  asfvConstant,
  asfvFormula,
  asfvAdjustment,
  asfvWidth,
  asfvHeight,
  asfvXCenter,
  asfvYCenter,
  asfvXLimo,
  asfvYLimo,
  asfvHasStroke,
  asfvHasFill,
  asfvPixelLineWidth,
  asfvPixelWidth,
  asfvPixelHeight,
  asfvEmuWidth,
  asfvEmuHeight,
  asfvEmuWidth2,
  asfvEmuHeight2,
  asfvCenter,
  asfvTopLeft,
  asfvBottomRight
};

enum TQuarnShapeFmlaOp : uint8_t {
  asfoUnknown,
  asfoVal,
  asfoSum,
  asfoProd,
  asfoMid,
  asfoAbs,
  asfoMin,
  asfoMax,
  asfoIf,
  asfoMod,
  asfoAtan2,
  asfoSin,
  asfoCos,
  asfoCosAtan2,
  asfoSinAtan2,
  asfoSqrt,
  asfoSumAngle,
  asfoEllipse,
  asfoTan
};

struct TQuarnShapeTypeVal {
  TQuarnShapeFmlaVal Type_ = asfvUnknown;
  int32_t Val = 0;
};

struct TQuarnShapeTypeFormula {
  TQuarnShapeFmlaOp Op = asfoUnknown;
  TQuarnShapeTypeVal V, P1, P2;
  int32_t Res = 0;
};

// Decodes one value of a handle or value-list text; ADefault where a number is unreadable.
TQuarnShapeFmlaVal DecodeShapeFmlaVal(UStringView AText, int32_t ADefault, int32_t& AVal);
UString EncodeShapeFmlaVal(const TQuarnShapeTypeVal& AVal);

// A list of values: connection locations and the text-box rectangle.
class TQuarnShapeTypeValList {
 public:
  // Groups split at ';', values at ','; a separator entry between groups.
  void SetAsString(UStringView AText);
  // The text form is not kept; reading it raises.
  UString AsString() const;
  const TQuarnShapeTypeVal& GetItems(int32_t AIndex) const;  // "Index out of range"
  void AddValue(int32_t AIndex, const TQuarnShapeTypeVal& AVal);
  void AddValue(int32_t AIndex, int32_t AValue, TQuarnShapeFmlaVal AKind);
  int32_t Count() const { return FCount; }
  void Assign(const TQuarnShapeTypeValList& AList);

 private:
  std::vector<TQuarnShapeTypeVal> FValues;
  int32_t FCount = 0;
};

// --- paths ------------------------------------------------------------------------------------

enum TQuarnGrShapePathCommand : uint8_t {
  agspcUnknown,
  agspcMoveTo,
  agspcLineTo,
  agspcCurveTo,
  agspcClose,
  agspcEnd,
  agspcRelMoveTo,
  agspcRelLineTo,
  agspcRelCurveTo,
  agspcNoFill,
  agspcNoStroke,
  agspcAngleEllipseTo,
  agspcAngleEllipse,
  agspcArcTo,
  agspcArc,
  agspcClockWiseArcTo,
  agspcClockWiseArc,
  agspcEllipticalQudrantX,
  agspcEllipticalQudrantY,
  agspcQuadraticBezier
};

struct TQuarnGrShapePathCoordItem {
  int32_t Val = 0;
  bool IsFmla = false;  // Val is a formula number
};

class TQuarnGrShapePathCoord {
 public:
  TQuarnGrShapePathCoordItem FX, FY;
};

class TQuarnGrShapePathCoords : public ObjectList<TQuarnGrShapePathCoord> {
 public:
  TQuarnGrShapePathCoords() : ObjectList(true) {}
};

class TQuarnGrShapePathItem {
 public:
  explicit TQuarnGrShapePathItem(TQuarnGrShapePathCommand ACommand = agspcUnknown) : FCommand(ACommand) {}
  TQuarnGrShapePathCommand Command() const { return FCommand; }
  TQuarnGrShapePathCoords& Coords() { return FCoords; }
  const TQuarnGrShapePathCoords& Coords() const { return FCoords; }

  TQuarnGrShapePathCommand FCommand;
  TQuarnGrShapePathCoords FCoords;
};

class TQuarnGrShapePath : public ObjectList<TQuarnGrShapePathItem> {
 public:
  TQuarnGrShapePath() : ObjectList(true) {}
  TQuarnGrShapePathItem* Add(TQuarnGrShapePathCommand ACommand);
  TQuarnGrShapePathItem* GetItems(int32_t AIndex) const { return Items(AIndex); }
  void Assign(const TQuarnGrShapePath& APath);  // deep copy
  void SetAsString(UStringView AText);          // Clear + ParsePath
  UString AsString() const;                     // not kept; raises
  void ParsePath(UStringView AText);
};

// --- edit rectangle and grips -----------------------------------------------------------------

enum TQuarnGrGripStyle : uint8_t { aggsSquare, aggsSmallSquare, aggsRound, aggsCrop, aggsAdjust };
enum TQuarnGrGripHit : uint8_t {
  aghNone,
  aghN,
  aghS,
  aghE,
  aghW,
  aghNW,
  aghSW,
  aghNE,
  aghSE,
  aghRotate,
  aghAdjust
};
enum TQuarnGrEditPoint : uint8_t {
  agepN,
  agepS,
  agepE,
  agepW,
  agepNW,
  agepSW,
  agepNE,
  agepSE,
  agepCropN,
  agepCropS,
  agepCropW,
  agepCropE,
  agepRotate
};
enum TQuarnGrEdityStyle : uint8_t { agesNormal, agesSmallGrips };

struct TQuarnGraphicGrip {
  int32_t OrigX = 0, OrigY = 0, DragX = 0, DragY = 0, RX = 0, RY = 0;
  TQuarnGrGripStyle Style = aggsSquare;
  TQuarnGrGripHit Hit = aghNone;
  int32_t Handle = 0;
};

class TQuarnGrEditCoords {
 public:
  explicit TQuarnGrEditCoords(TQuarnGrEditCoords* ALinked = nullptr) : FLinked(ALinked) {}
  // Copies the rectangle, crops, aspect and angle; not the link.
  void Assign(const TQuarnGrEditCoords& ACoords);
  int32_t GetWidth() const { return FX2 - FX1; }
  int32_t GetHeight() const { return FY2 - FY1; }
  int32_t GetCentreX() const { return FX1 + (FX2 - FX1) / 2; }
  int32_t GetCentreY() const { return FY1 + (FY2 - FY1) / 2; }
  bool Hit(int32_t AX, int32_t AY) const { return AX >= FX1 && AX <= FX2 && AY >= FY1 && AY <= FY2; }
  void Move(int32_t ADeltaX, int32_t ADeltaY);
  void SetX1(int32_t AValue) { FX1 = AValue; }
  // Linked size over own size; 1 without a link or with an own size that is not positive.
  double XScale() const;
  double YScale() const;

  int32_t FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  double FCropLeft = 0, FCropTop = 0, FCropRight = 0, FCropBottom = 0, FAspect = 0, FAngle = 0;
  TQuarnGrEditCoords* FLinked;
};

}  // namespace quarn
