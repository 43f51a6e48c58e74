// Owning object lists whose items carry their own index, renumbered after every change.
#pragma once

#include <cstdint>

#include "base/object_list.h"

namespace quarn {

// An item that knows its position in its owning list.
class TQuarnIndexObject {
 public:
  TQuarnIndexObject() = default;
  virtual ~TQuarnIndexObject() = default;
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AIndex) { FIndex = AIndex; }

 protected:
  int32_t FIndex = 0;
};

// T derives from TQuarnIndexObject. A list that does not own its objects never renumbers
// them (the items belong to, and are numbered by, another list).
template <class T>
class IndexObjectList : public ObjectList<T> {
 public:
  explicit IndexObjectList(bool AOwnsObjects = true) : ObjectList<T>(AOwnsObjects) {}
  // Freeing the items renumbers nothing.
  ~IndexObjectList() override { FUpdating = true; }

  // Appends; an owning list stores the new index in the object. Returns the index.
  int32_t Add(T* AObject) {
    int32_t i = ObjectList<T>::Add(AObject);
    if (this->OwnsObjects() && AObject) AObject->SetIndex(i);
    return i;
  }

  bool Updating() const { return FUpdating; }
  // Switching updating off renumbers once.
  void SetUpdating(bool AValue) {
    FUpdating = AValue;
    if (!AValue) Reindex();
  }

  // Writes each item's position into it (owning lists only).
  virtual void Reindex() {
    if (!this->OwnsObjects()) return;
    int32_t i = 0;
    for (T* p : this->Raw()) {
      if (p) p->SetIndex(i);
      ++i;
    }
  }

 protected:
  // For the destructor of a derived list that must empty itself while its hooks still exist:
  // frees the items without renumbering them.
  void DestroyItems() {
    FUpdating = true;
    this->Clear();
  }
  void Notify(T* AItem, TListNotification AAction) override {
    ObjectList<T>::Notify(AItem, AAction);
    if (!FUpdating) Reindex();
  }

 private:
  bool FUpdating = false;
};

using TQuarnIndexObjectList = IndexObjectList<TQuarnIndexObject>;

}  // namespace quarn
