/*
 * Copies floating graphic objects into a list and looks them up there. QuarnCopyGraphicObj first
 * finds or adds the shape type, picture or canvas in the target stores, then creates an object
 * over it and assigns the source to that object. The list's Assign does this for the source
 * objects it keeps, passing its own two stores. The lookups walk the list from its start, skip
 * null items and return the first match or nullptr.
 */
#include "model/graphics/graphic_list.h"

#include <unordered_set>

#include "base/exception.h"
#include "base/format.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"

namespace quarn {

std::unique_ptr<TQuarnGraphicObj> QuarnCopyGraphicObj(const TQuarnGraphicObj& ASource,
                                                      TQuarnPictures* APictures,
                                                      TQuarnShapeTypes* AShapeTypes) {
  // Both stay null for other kinds of object, for a source without a shape type or picture, and
  // when the target store is null.
  TQuarnShapeType* shapeType = nullptr;
  TQuarnPicture* picture = nullptr;
  // The type tag alone decides the static casts below, so an object must report the tag of its
  // real class.
  switch (ASource.Type_()) {
    case agtShape: {
      TQuarnShapeType* own = static_cast<const TQuarnGraphicShape&>(ASource).ShapeType();
      if (own && AShapeTypes) shapeType = AShapeTypes->AddIfNotHas(*own);
      break;
    }
    case agtPicture: {
      TQuarnPicture* own = static_cast<const TQuarnGraphicPicture&>(ASource).Picture();
      if (own && APictures) picture = APictures->AddIfNotHas(own);
      break;
    }
    case agtBarcode: {
      // A barcode draws into its canvas, so a copy gets a canvas of its own in the target store.
      TQuarnGraphicBMPCanvas* own = static_cast<const TQuarnGraphicBarcode&>(ASource).Canvas();
      if (own && APictures) {
        TQuarnGraphicBMPCanvas* canvas = APictures->AddCanvas(u"", own->Width(), own->Height());
        canvas->Assign(own);
        canvas->SetOrigType(canvas->OrigType());  // a file name of its own
        picture = canvas;
      }
      break;
    }
    default:
      break;
  }
  std::unique_ptr<TQuarnGraphicObj> copy = ASource.CreateSame(shapeType, picture);
  copy->Assign(&ASource);
  return copy;
}

TQuarnGraphicObjList::TQuarnGraphicObjList(TQuarnPictures* APictures, TQuarnShapeTypes* AShapeTypes)
    : ObjectList(false), FPictures(APictures), FShapeTypes(AShapeTypes) {}

// Assigning the list to itself gives false even when its objects have text boxes, as nothing was
// copied.
bool TQuarnGraphicObjList::Assign(const TQuarnGraphicObjList& AList) {
  // Emptying the list first would free the objects to be copied.
  if (&AList == this) return false;
  Clear();
  bool hasTextBox = false;
  for (TQuarnGraphicObj* source : AList) {
    if (!source || source->DoNotCopy()) continue;
    std::unique_ptr<TQuarnGraphicObj> copy = QuarnCopyGraphicObj(*source, FPictures, FShapeTypes);
    if (const auto* rotate = dynamic_cast<const TQuarnGraphicRotate*>(copy.get()))
      if (rotate->TextBox()) hasTextBox = true;
    // The copy is released only once Add has returned: if Add throws, the unique_ptr still frees
    // it.
    Add(copy.get());
    copy.release();
  }
  return hasTextBox;
}

TQuarnGraphicShape* TQuarnGraphicObjList::FindShapeById(UStringView AId) const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && obj->Type_() == agtShape) {
      auto* shape = static_cast<TQuarnGraphicShape*>(obj);
      if (shape->ShapeId() == AId) return shape;
    }
  return nullptr;
}

TQuarnGraphicShape* TQuarnGraphicObjList::FindWatermark() const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && obj->Type_() == agtShape) {
      auto* shape = static_cast<TQuarnGraphicShape*>(obj);
      if (shape->IsWatermark()) return shape;
    }
  return nullptr;
}

TQuarnGraphicObj* TQuarnGraphicObjList::Hit(double AX, double AY) const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && obj->Hit(AX, AY)) return obj;
  return nullptr;
}

// The wrap is tested before the point, so objects with another wrap are passed over even when they
// lie under it.
TQuarnGraphicObj* TQuarnGraphicObjList::HitPara(double AX, double AY) const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && (obj->Wrap() == agow_ParaLeft || obj->Wrap() == agow_ParaRight) && obj->Hit(AX, AY))
      return obj;
  return nullptr;
}

TQuarnGraphicObj* TQuarnGraphicObjList::Selected() const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && obj->State() == agosSelected) return obj;
  return nullptr;
}

bool TQuarnGraphicObjList::Snatch(TQuarnGraphicObj* AGrObject) {
  if (!AGrObject) return false;
  return Extract(AGrObject) != nullptr;
}

// Stops at the first breach. The set holds the pointers met so far, so an object listed as items 0
// and 2 is reported for item 2.
void TQuarnGraphicObjList::CheckInvariants() const {
  std::unordered_set<const TQuarnGraphicObj*> seen;
  for (int32_t i = 0; i < Count(); ++i) {
    const TQuarnGraphicObj* obj = Items(i);
    if (!obj) throw Exception(Format("Graphic list item %d is nil", i));
    if (!seen.insert(obj).second) throw Exception(Format("Graphic list item %d is listed twice", i));
    // Only objects derived from TQuarnGraphicRotate are asked for a text box; other kinds pass.
    if (const auto* rotate = dynamic_cast<const TQuarnGraphicRotate*>(obj))
      if (rotate->TextBox() && rotate->TextBox()->GrObj() != rotate)
        throw Exception(Format("Graphic list item %d has a foreign text box", i));
  }
}

}  // namespace quarn
