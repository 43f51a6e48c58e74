/*
 * Keeps an ordered list that owns items built by a factory, and reports edits through Changed.
 * Changed calls Update at once or, while an update is open, only sets FPending and leaves the
 * report to the last EndUpdate. Items reach back through FCollection to find their index and
 * announce their own changes.
 */
#include "os/toolkit/collection.h"

#include <algorithm>

#include "base/exception.h"

namespace quarn::os::toolkit {

int32_t TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TCollectionItem::SetIndex(int32_t AValue) {
  if (FCollection) FCollection->Move(Index(), AValue);
}

void TCollectionItem::Changed(bool AAllItems) {
  if (FCollection) FCollection->Changed(AAllItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory AFactory) : FFactory(std::move(AFactory)) {}

TCollection::~TCollection() {
  // Items are told nothing more once the collection goes.
  FOnUpdate = nullptr;
  // FItems frees the items after this body, so an item destructor that asks for Index gets -1 and
  // one that calls Changed does nothing.
  for (auto& item : FItems) item->FCollection = nullptr;
}

TCollectionItem* TCollection::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[size_t(AIndex)].get();
}

TCollectionItem* TCollection::Add() { return Insert(Count()); }

TCollectionItem* TCollection::Insert(int32_t AIndex) {
  if (AIndex < 0 || AIndex > Count()) ThrowListIndexError(AIndex);
  // The factory runs before the list is touched, so if it throws, the list stays as it was.
  auto item = FFactory(this);
  TCollectionItem* result = item.get();
  FItems.insert(FItems.begin() + AIndex, std::move(item));
  Changed(nullptr);
  return result;
}

void TCollection::Delete(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
  Changed(nullptr);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed(nullptr);
}

void TCollection::Move(int32_t AFrom, int32_t ATo) {
  if (AFrom < 0 || AFrom >= Count()) ThrowListIndexError(AFrom);
  ATo = std::clamp(ATo, 0, Count() - 1);
  if (AFrom == ATo) return;
  auto item = std::move(FItems[size_t(AFrom)]);
  // ATo counts in the finished list: moving A in A B C D from 0 to 2 leaves B C D, then gives B C
  // A D.
  FItems.erase(FItems.begin() + AFrom);
  FItems.insert(FItems.begin() + ATo, std::move(item));
  Changed(nullptr);
}

int32_t TCollection::IndexOf(const TCollectionItem* AItem) const {
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].get() == AItem) return int32_t(i);
  }
  return -1;
}

void TCollection::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FPending) {
    // Cleared before the report, so a batch opened by the handler starts without an old pending
    // mark.
    FPending = false;
    Update(nullptr);
  }
}

void TCollection::Assign(const TCollection& ASource) {
  if (&ASource == this) return;
  BeginUpdate();
  try {
    FItems.clear();
    // Set by hand because the edits below bypass Changed; an empty source or a failed copy is
    // reported too.
    FPending = true;
    for (const auto& from : ASource.FItems) {
      auto item = FFactory(this);
      item->Assign(*from);
      FItems.push_back(std::move(item));
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::Update(TCollectionItem* AItem) {
  if (FOnUpdate) FOnUpdate(AItem);
}

void TCollection::Changed(TCollectionItem* AItem) {
  if (FUpdateCount > 0) {
    FPending = true;
    return;
  }
  Update(AItem);
}

}  // namespace quarn::os::toolkit
