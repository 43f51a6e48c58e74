// Shape types: a path in an integer coordinate space, formulas over adjust values and size,
// adjust handles, a text-box rectangle and connection points; and the store of a document.
#pragma once

#include <memory>
#include <vector>

#include "base/object_list.h"
#include "base/string_list.h"
#include "model/graphics/graphic_types.h"
#include "model/core/parameters.h"

namespace quarn {

class TQuarnShapeTypes;
class TQuarnShapeType;

// The value that marks a result not computed yet; reaching it stops an evaluation.
inline constexpr int32_t QuarnShapeSentinel = 2147483647;

class TQuarnGraphicHandle {
 public:
  explicit TQuarnGraphicHandle(TQuarnShapeType* AOwner) : FOwner(AOwner) {}

  // Pixel position of the handle for a graphic of AWidth x AHeight pixels (after the owner's
  // Calc). Not dragging also sets the original position.
  void CalcPixCoords(bool AIsDragging, int32_t AWidth, int32_t AHeight);
  // The adjust value for a drag of ADeltaX pixels over a graphic APixWidth pixels wide whose
  // coordinate space is AAdjustWidth wide, clamped to the x range.
  int32_t CalcAdjustX(int32_t ADeltaX, int32_t APixWidth, int32_t AAdjustWidth) const;
  int32_t CalcAdjustY(int32_t ADeltaY, int32_t APixHeight, int32_t AAdjustHeight) const;
  // The adjust number the handle moves in x (y), or -1.
  int32_t GetAdjustX() const;
  int32_t GetAdjustY() const;

  UString StrPosition() const;
  void SetStrPosition(UStringView AText);
  UString StrRadRange() const;
  void SetStrRadRange(UStringView AText);
  UString StrXRange() const;
  void SetStrXRange(UStringView AText);
  UString StrYRange() const;
  void SetStrYRange(UStringView AText);
  UString StrMap() const;
  void SetStrMap(UStringView AText);
  UString StrPolar() const;
  void SetStrPolar(UStringView AText);

  TQuarnShapeType* FOwner;
  bool FInvX = false, FInvY = false;
  double FMapX = 0, FMapY = 1000;
  bool FPolar = false;
  double FPolarX = 0, FPolarY = 0;
  TQuarnShapeTypeVal FPosX, FPosY, FRadRangeMin, FRadRangeMax;
  bool FSwitchXY = false;
  TQuarnShapeTypeVal FXRangeMin, FXRangeMax, FYRangeMin, FYRangeMax;
  int32_t FOrigX = 0, FOrigY = 0, FDragX = 0, FDragY = 0;

 private:
  int32_t RangeBound(const TQuarnShapeTypeVal& AVal, int32_t ADefault) const;
};

class TQuarnGraphicHandles : public ObjectList<TQuarnGraphicHandle> {
 public:
  explicit TQuarnGraphicHandles(TQuarnShapeType* AOwner) : ObjectList(true), FOwner(AOwner) {}
  TQuarnGraphicHandle* Add();
  TQuarnGraphicHandle* GetItems(int32_t AIndex) const { return Items(AIndex); }
  // Evaluates the owner with a shape's adjust values (nullptr: the defaults), then places every
  // handle for a graphic of AWidth x AHeight pixels.
  void Calc(bool AIsDragging, const TQuarnIntegerList* AAdjust, int32_t AWidth, int32_t AHeight);

  TQuarnShapeType* FOwner;
};

class TQuarnShapeType {
 public:
  explicit TQuarnShapeType(TQuarnShapeTypes* AOwner);
  virtual ~TQuarnShapeType() = default;

  // Evaluates every formula in order with the given adjust values (nullptr: half the width for
  // every adjust reference). Raises when a formula uses a value or operator it cannot evaluate.
  void Calc(const TQuarnIntegerList* AAdjust);
  // The text-box rectangle as fractions of the coordinate space; false with fewer than four entries.
  bool CalcTextBox(const TQuarnIntegerList* AAdjust, double& AX1, double& AY1, double& AX2, double& AY2);
  TQuarnShapeTypeFormula GetFormula(int32_t AIndex) const;  // "Index out of range"
  int32_t FormulaCount() const { return static_cast<int32_t>(FFormulas.size()); }
  int32_t GetFormulaParam(const TQuarnShapeTypeVal& AVal) const;
  void AddFormula(const TQuarnShapeTypeFormula& AFormula) { FFormulas.push_back(AFormula); }

  UString GetCoordSize() const;
  void SetCoordSize(UStringView AText);
  const UString& Id() const { return FId; }
  void SetId(const UString& AId) { FId = AId; }
  int32_t RefCount() const { return FRefCount; }
  TQuarnGrShapePath& Path() { return FPath; }
  int32_t CoordsWidth() const { return FCoordsWidth; }
  void SetCoordsWidth(int32_t v) { FCoordsWidth = v; }
  int32_t CoordsHeight() const { return FCoordsHeight; }
  void SetCoordsHeight(int32_t v) { FCoordsHeight = v; }
  bool Filled() const { return FFilled; }
  void SetFilled(bool v) { FFilled = v; }
  bool ArrowsOk() const { return FArrowsOk; }
  void SetArrowsOk(bool v) { FArrowsOk = v; }
  TQuarnIntegerList& Adjust() { return FAdjust; }
  TQuarnShapeTypeValList& ConnectLocs() { return FConnectLocs; }
  TQuarnShapeTypeValList& TextBoxRect() { return FTextBoxRect; }
  TQuarnGraphicHandles& Handles() { return FHandles; }
  TQuarnShapeTypes* Owner() const { return FOwner; }

  // Path, formulas, coordinate size, adjust values, flags and both value lists; not the id,
  // the handles or the count.
  void Assign(const TQuarnShapeType& AShape);
  void Use() { ++FRefCount; }
  TQuarnShapeType* _Use() {
    ++FRefCount;
    return this;
  }
  void _Release() { --FRefCount; }

 private:
  int32_t AdjustValue(int32_t AIndex) const;
  int32_t FormulaResult(int32_t AIndex) const;
  int32_t Evaluate(const TQuarnShapeTypeFormula& F) const;

  int32_t FRefCount = 0;
  TQuarnShapeTypes* FOwner;
  UString FId;
  TQuarnGrShapePath FPath;
  std::vector<TQuarnShapeTypeFormula> FFormulas;
  int32_t FCoordsWidth = 21600;
  int32_t FCoordsHeight = 21600;
  TQuarnIntegerList FAdjust;
  bool FFilled = true;
  bool FArrowsOk = false;
  TQuarnShapeTypeValList FConnectLocs;
  TQuarnShapeTypeValList FTextBoxRect;
  TQuarnGraphicHandles FHandles{this};
  const TQuarnIntegerList* FCalcAdjust = nullptr;
  friend class TQuarnShapeTypes;
};

class TQuarnShapeTypes : public ObjectList<TQuarnShapeType> {
 public:
  TQuarnShapeTypes() : ObjectList(true) {}
  // Builds a shape type from one formula per line, adds it and answers it.
  TQuarnShapeType* Add(const TStringList& AFormulas);
  TQuarnShapeType* Find(UStringView AId) const;
  // The store's shape type with AShape's id, or a copy of AShape added to the store.
  TQuarnShapeType* AddIfNotHas(const TQuarnShapeType& AShape);
  // The rectangle shape type text boxes use, created when missing; its count is raised.
  TQuarnShapeType* AddIfNotHasTextBox();
  TQuarnShapeFmlaOp GetOperator(UStringView AName) const;
  TQuarnShapeTypeVal GetValue(UStringView AText) const;
  TQuarnShapeTypeFormula ParseFormula(UStringView AText) const;
  TQuarnShapeType* GetItems(int32_t AIndex) const { return Items(AIndex); }
  TQuarnShapeType* CurrShape() const { return FCurrShape; }

 private:
  TQuarnShapeType* FCurrShape = nullptr;
};

inline constexpr const char16_t* QuarnTextBoxShapeId = u"QUARN_TEXTBOX_ID_DCBA";

}  // namespace quarn
