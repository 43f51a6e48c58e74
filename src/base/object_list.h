// Owning object lists: a vector of pointers with an ownership flag that can be switched and a
// virtual notification hook, the shape the engine's lists are designed around.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/exception.h"

namespace quarn {

enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

template <class T>
class ObjectList {
 public:
  explicit ObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;
  // Frees owned items without notifying: a derived class that needs its hook called while
  // emptying must Clear() in its own destructor.
  virtual ~ObjectList() {
    if (FOwnsObjects)
      for (T* p : FItems) delete p;
  }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool v) { FOwnsObjects = v; }

  T* Items(int32_t i) const {
    Check(i);
    return FItems[static_cast<size_t>(i)];
  }
  T* operator[](int32_t i) const { return Items(i); }
  // Replaces the item at i; an owned former item is freed.
  void SetItem(int32_t i, T* p) {
    Check(i);
    T* old = FItems[static_cast<size_t>(i)];
    if (old == p) return;
    FItems[static_cast<size_t>(i)] = p;
    if (p) Notify(p, lnAdded);
    if (old) Release(old, lnDeleted);
  }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  int32_t Add(T* p) {
    FItems.push_back(p);
    int32_t idx = Count() - 1;
    if (p) Notify(p, lnAdded);
    return idx;
  }
  void Insert(int32_t i, T* p) {
    if (i < 0 || i > Count()) ThrowListIndexError(i);
    FItems.insert(FItems.begin() + i, p);
    if (p) Notify(p, lnAdded);
  }
  // Removes the item at i; frees it when the list owns its objects.
  void Delete(int32_t i) {
    Check(i);
    T* p = FItems[static_cast<size_t>(i)];
    FItems.erase(FItems.begin() + i);
    if (p) Release(p, lnDeleted);
  }
  // Removes p (first occurrence) and frees it when owned; returns its former index or -1.
  int32_t Remove(T* p) {
    int32_t i = IndexOf(p);
    if (i >= 0) Delete(i);
    return i;
  }
  // Removes p without freeing it; returns p, or nullptr when it is not in the list.
  T* Extract(T* p) {
    int32_t i = IndexOf(p);
    if (i < 0) return nullptr;
    FItems.erase(FItems.begin() + i);
    if (p) Notify(p, lnExtracted);
    return p;
  }
  T* ExtractAt(int32_t i) {
    Check(i);
    T* p = FItems[static_cast<size_t>(i)];
    FItems.erase(FItems.begin() + i);
    if (p) Notify(p, lnExtracted);
    return p;
  }
  // Deletes from the last item to the first.
  void Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
  }
  int32_t IndexOf(const T* p) const {
    auto it = std::find(FItems.begin(), FItems.end(), p);
    return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
  }
  bool Contains(const T* p) const { return IndexOf(p) >= 0; }
  void Move(int32_t cur, int32_t to) {
    Check(cur);
    Check(to);
    if (cur == to) return;
    T* p = FItems[static_cast<size_t>(cur)];
    FItems.erase(FItems.begin() + cur);
    FItems.insert(FItems.begin() + to, p);
  }
  void Exchange(int32_t a, int32_t b) {
    Check(a);
    Check(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
  }
  template <class Less>
  void Sort(Less less) {
    std::stable_sort(FItems.begin(), FItems.end(), less);
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  const std::vector<T*>& Raw() const { return FItems; }

 protected:
  // Called after an item was added, and before an extracted or deleted item is released.
  virtual void Notify(T* /*item*/, TListNotification /*action*/) {}
  void Check(int32_t i) const {
    if (i < 0 || i >= Count()) ThrowListIndexError(i);
  }

 private:
  void Release(T* p, TListNotification action) {
    Notify(p, action);
    if (FOwnsObjects) delete p;
  }
  std::vector<T*> FItems;
  bool FOwnsObjects;
};

}  // namespace quarn
