// Collections: an ordered list of items of one kind that tells its user when it changed. Changes
// made between BeginUpdate and EndUpdate are reported once, as a change of the whole collection,
// when the outermost EndUpdate runs; a change of one item outside an update reports that item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ustring.h"

namespace quarn::os::toolkit {

class TCollection;

class TCollectionItem {
 public:
  explicit TCollectionItem(TCollection* ACollection) : FCollection(ACollection) {}
  virtual ~TCollectionItem() = default;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;

  TCollection* Collection() const { return FCollection; }
  // Position in the collection (0-based).
  int32_t Index() const;
  // Moves the item within its collection; the index is clamped into the list.
  void SetIndex(int32_t AValue);
  // Copies the values of another item of the same kind; the base copies nothing.
  virtual void Assign(const TCollectionItem& /*ASource*/) {}

 protected:
  // Reports a change of this item (or of every item when AAllItems).
  void Changed(bool AAllItems);

 private:
  friend class TCollection;
  TCollection* FCollection;
};

class TCollection {
 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;
  explicit TCollection(TItemFactory AFactory);
  virtual ~TCollection();
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int32_t Count() const { return int32_t(FItems.size()); }
  // Raises the list-index error for an index outside the list.
  TCollectionItem* Items(int32_t AIndex) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int32_t AIndex);
  void Delete(int32_t AIndex);
  void Clear();
  void Move(int32_t AFrom, int32_t ATo);
  int32_t IndexOf(const TCollectionItem* AItem) const;

  void BeginUpdate() { ++FUpdateCount; }
  // An EndUpdate without a BeginUpdate is ignored.
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }
  // Replaces the items by copies of the source's items (each through the item's Assign); reported
  // as one change.
  void Assign(const TCollection& ASource);

  // Runs for each reported change: the item that changed, or null for the whole collection. The
  // base calls the OnUpdate slot.
  virtual void Update(TCollectionItem* AItem);
  void SetOnUpdate(std::function<void(TCollectionItem*)> AValue) { FOnUpdate = std::move(AValue); }

 protected:
  // A change of one item (null: of the whole list), reported now or at the end of the update.
  void Changed(TCollectionItem* AItem);

 private:
  friend class TCollectionItem;
  TItemFactory FFactory;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  std::function<void(TCollectionItem*)> FOnUpdate;
  int32_t FUpdateCount = 0;
  bool FPending = false;
};

// A collection of items of type T, made with T(ACollection).
template <class T>
class TCollectionOf : public TCollection {
 public:
  TCollectionOf() : TCollection([](TCollection* C) { return std::make_unique<T>(C); }) {}
  T* Items(int32_t AIndex) const { return static_cast<T*>(TCollection::Items(AIndex)); }
  T* Add() { return static_cast<T*>(TCollection::Add()); }
  T* Insert(int32_t AIndex) { return static_cast<T*>(TCollection::Insert(AIndex)); }
};

}  // namespace quarn::os::toolkit
