// The graphic list of a paragraph (and of a page): the floating objects anchored there, with the
// stores into which copied objects register their pictures and shape types.
#pragma once

#include "base/object_list.h"
#include "model/graphics/graphics.h"

namespace quarn {

class TQuarnPictures;
class TQuarnShapeTypes;

// A copy of ASource for a document whose stores are APictures and AShapeTypes: a shape over the
// store's shape type of the same id, a picture over the store's picture of equal data, a barcode
// over a copy of its canvas added to the store (each found or added there). Without a store the
// copy shares the source's picture or shape type; a barcode's canvas copy then goes where the
// source's canvas is. Graphic lists and graphic runs copy their objects with this.
std::unique_ptr<TQuarnGraphicObj> QuarnCopyGraphicObj(const TQuarnGraphicObj& ASource,
                                                      TQuarnPictures* APictures,
                                                      TQuarnShapeTypes* AShapeTypes);

class TQuarnGraphicObjList : public ObjectList<TQuarnGraphicObj> {
 public:
  // Not owning its objects until an owner switches ownership on. Either store may be nullptr
  // (the lists of a page have none).
  TQuarnGraphicObjList(TQuarnPictures* APictures, TQuarnShapeTypes* AShapeTypes);

  TQuarnGraphicObj* GetItems(int32_t AIndex) const { return Items(AIndex); }
  TQuarnPictures* Pictures() const { return FPictures; }
  TQuarnShapeTypes* ShapeTypes() const { return FShapeTypes; }

  // Empties the list and appends a copy of every object of AList not marked DoNotCopy, its
  // pictures, canvases and shape types taken into this list's stores. True when a copied object
  // has a text box, whose content the caller then copies.
  bool Assign(const TQuarnGraphicObjList& AList);
  // The first shape whose ShapeId is AId.
  TQuarnGraphicShape* FindShapeById(UStringView AId) const;
  TQuarnGraphicShape* FindWatermark() const;
  // The first object in list order that the point (pixels) hits; stacking order is not consulted.
  TQuarnGraphicObj* Hit(double AX, double AY) const;
  // As Hit, among the objects placed beside the paragraph's text only.
  TQuarnGraphicObj* HitPara(double AX, double AY) const;
  TQuarnGraphicObj* Selected() const;
  // Takes the object out of the list without freeing it, owned or not; true when it was there.
  bool Snatch(TQuarnGraphicObj* AGrObject);
  // Raises when the list breaks its invariants: no nil or repeated object, every text box pointing
  // back at its object. For tests and debugging.
  void CheckInvariants() const;

 private:
  TQuarnPictures* FPictures;
  TQuarnShapeTypes* FShapeTypes;
};

}  // namespace quarn
