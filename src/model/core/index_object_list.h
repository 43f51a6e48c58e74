// Owning object lists whose items carry their own index, renumbered after every change.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/object_list.h"

namespace quarn {

// An item that knows its position in its owning list; -1 until a list numbers it.
class TQuarnIndexObject {
 public:
  TQuarnIndexObject() = default;
  virtual ~TQuarnIndexObject() = default;
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AIndex) { FIndex = AIndex; }

 protected:
  int32_t FIndex = -1;
};

// T derives from TQuarnIndexObject. A list that does not own its objects never renumbers
// them (the items belong to, and are numbered by, another list).
//
// Every change renumbers through the virtual Reindex. Items in front of the change keep their
// numbers, so the base renumbering starts where the change happened: appending a long list
// costs linear time, not quadratic. Moves, exchanges and sorts renumber too.
//
// AKeepsMark = false leaves out the mark of where renumbering starts, for a list that replaces
// both Notify and Reindex with its own numbering and needs none (the run list every paragraph
// holds); the base numbering then renumbers the whole list.
template <class T, bool AKeepsMark = true>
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
    int32_t from = 0;
    if constexpr (AKeepsMark) {
      from = FReindexFrom;
      FReindexFrom = 0;
    }
    if (!this->OwnsObjects()) return;
    const auto& items = this->Raw();
    if (from < 0 || from > this->Count()) from = 0;
    for (int32_t i = from; i < this->Count(); ++i)
      if (T* p = items[size_t(i)]) p->SetIndex(i);
  }

  void Move(int32_t ACur, int32_t ANew) {
    ObjectList<T>::Move(ACur, ANew);
    Changed();
  }
  void Exchange(int32_t A, int32_t B) {
    ObjectList<T>::Exchange(A, B);
    Changed();
  }
  template <class Less>
  void Sort(Less ALess) {
    ObjectList<T>::Sort(ALess);
    Changed();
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
    if (FUpdating) return;
    if constexpr (AKeepsMark) {
      // Where the change happened: an append touches only the new last item, a removal only the
      // items behind the removed one (whose own number still tells where it stood).
      // The hint is trusted only when the neighbour in front of it is numbered right.
      FReindexFrom = 0;
      int32_t from = -1;
      if (AAction == lnAdded) {
        if (!this->Empty() && this->Raw().back() == AItem) from = this->Count() - 1;
      } else if (AItem) {
        from = AItem->Index();
      }
      if (from > 0 && from <= this->Count()) {
        T* before = this->Raw()[size_t(from - 1)];
        if (before && before->Index() == from - 1) FReindexFrom = from;
      }
    }
    Reindex();
  }

  // One flag for the derived list's own use, in the room beside the list's own flag that would
  // otherwise pad it: a document holds a list of runs for every paragraph.
  bool FSubclassFlag = false;
  // A second one, in the last byte of that room.
  bool FSubclassFlag2 = false;

 private:
  void Changed() {
    if (!FUpdating) Reindex();
  }
  bool FUpdating = false;

 protected:
  // The first position the next Reindex must renumber. A derived list that replaces both
  // Notify and Reindex with its own numbering (the paragraph list numbers lazily) may keep its
  // own mark here instead, so that a list held inside every table cell carries one field, not two.
  struct NoMark {};
  [[no_unique_address]] mutable std::conditional_t<AKeepsMark, int32_t, NoMark> FReindexFrom{};
};

using TQuarnIndexObjectList = IndexObjectList<TQuarnIndexObject>;

}  // namespace quarn
