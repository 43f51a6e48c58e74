/*
 * Holds graphic objects, copies them between lists and looks them up by id, position or state.
 * Assign passes each source object to CopyOf, which first resolves its shape type or picture
 * against this list's own stores and then creates the copy with those references. The lookups walk
 * the list from the front, pass over null entries and return the first match or null.
 */
#include "model/graphic_list.h"

#include "model/pictures.h"
#include "model/shape_types.h"

namespace quarn {

TQuarnGraphicObjList::TQuarnGraphicObjList(TQuarnPictures* APictures, TQuarnShapeTypes* AShapeTypes)
    : ObjectList(false), FPictures(APictures), FShapeTypes(AShapeTypes) {}

std::unique_ptr<TQuarnGraphicObj> TQuarnGraphicObjList::CopyOf(TQuarnGraphicObj* ASource) const {
  TQuarnShapeType* shapeType = nullptr;
  TQuarnPicture* picture = nullptr;
  switch (ASource->Type_()) {
    case agtShape: {
      TQuarnShapeType* own = static_cast<TQuarnGraphicShape*>(ASource)->ShapeType();
      // The copy must refer to the entry in this list's store, not to the source's. Without a
      // store or a type, shapeType stays null and is passed on as such.
      if (own && FShapeTypes) shapeType = FShapeTypes->AddIfNotHas(*own);
      break;
    }
    case agtPicture: {
      TQuarnPicture* own = static_cast<TQuarnGraphicPicture*>(ASource)->Picture();
      if (own && FPictures) picture = FPictures->AddIfNotHas(own);
      break;
    }
    case agtBarcode: {
      // A barcode gets a canvas of its own in this list's store.
      auto* barcode = static_cast<TQuarnGraphicBarcode*>(ASource);
      TQuarnGraphicBMPCanvas* own = barcode->Canvas();
      if (own && FPictures) {
        TQuarnGraphicBMPCanvas* canvas = FPictures->AddCanvas(u"", own->Width(), own->Height());
        canvas->Assign(own);
        canvas->SetOrigType(canvas->OrigType());
        picture = canvas;
      }
      break;
    }
    default: break;
  }
  std::unique_ptr<TQuarnGraphicObj> copy = ASource->CreateSame(shapeType, picture);
  copy->Assign(ASource);
  return copy;
}

bool TQuarnGraphicObjList::Assign(const TQuarnGraphicObjList& AList) {
  // Emptying the list first would free the objects to be copied.
  if (&AList == this) return false;
  Clear();
  bool hasTextBox = false;
  for (TQuarnGraphicObj* source : AList) {
    // Skipped entries leave no gap, so an index in the source list need not match the one here.
    if (!source || source->DoNotCopy()) continue;
    std::unique_ptr<TQuarnGraphicObj> copy = CopyOf(source);
    // The cast is valid only for types above agtLine, so the type test must come first and the
    // order of the enum values matters.
    if (copy->Type_() > agtLine && static_cast<TQuarnGraphicRotate*>(copy.get())->TextBox()) hasTextBox = true;
    // Released only after Add has returned: if Add throws, the unique_ptr still frees the copy.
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

// Where objects overlap, the one earlier in the list wins.
TQuarnGraphicObj* TQuarnGraphicObjList::Hit(double AX, double AY) const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && obj->Hit(AX, AY)) return obj;
  return nullptr;
}

// Objects with another wrap mode are passed over even when the point lies in them, so one behind
// them can still be found.
TQuarnGraphicObj* TQuarnGraphicObjList::HitPara(double AX, double AY) const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && (obj->Wrap() == agow_ParaLeft || obj->Wrap() == agow_ParaRight) && obj->Hit(AX, AY)) return obj;
  return nullptr;
}

TQuarnGraphicObj* TQuarnGraphicObjList::Selected() const {
  for (TQuarnGraphicObj* obj : *this)
    if (obj && obj->State() == agosSelected) return obj;
  return nullptr;
}

// A null pointer is refused before Extract, so null entries in the list cannot be taken out this
// way.
bool TQuarnGraphicObjList::Snatch(TQuarnGraphicObj* AGrObject) {
  if (!AGrObject) return false;
  return Extract(AGrObject) != nullptr;
}

}  // namespace quarn
