// Owning object lists: a vector of pointers with an ownership flag that can be switched and a
// virtual notification hook, the shape the engine's lists are designed around.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/exception.h"

namespace quarn {

enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

// The pointers of an object list: 12 bytes where a std::vector takes 24, and a list with room for
// one item keeps it in place of the array's address, with no block of its own. A document holds
// a list for every paragraph's runs and every table cell's paragraphs, and most hold one item.
// The count and the capacity share one word (the capacity is a power of two, kept as its
// exponent), and the four bytes it leaves of its eight-byte alignment hold the owning list's
// flags (the list declares it [[no_unique_address]]). It grows as std::vector does (doubling,
// never shrinking) and, like it, moves its items when it grows, so addresses of items taken
// before an insertion do not stand after it.
template <class T>
class ObjectPointers {
 public:
  // The most items a list holds: the count keeps to the bits the exponent leaves.
  static constexpr size_t kMaxCapacity = size_t{1} << 26;

  ObjectPointers() = default;
  ObjectPointers(const ObjectPointers&) = delete;
  ObjectPointers& operator=(const ObjectPointers&) = delete;
  ~ObjectPointers() {
    if (FCapacityLog > 0) ::operator delete(FArray);
  }

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T** data() { return FCapacityLog > 0 ? FArray : &FOne; }
  T* const* data() const { return FCapacityLog > 0 ? FArray : &FOne; }
  T** begin() { return data(); }
  T** end() { return data() + FSize; }
  T* const* begin() const { return data(); }
  T* const* end() const { return data() + FSize; }
  T*& operator[](size_t i) { return data()[i]; }
  T* const& operator[](size_t i) const { return data()[i]; }
  T* back() const { return data()[FSize - 1]; }

  void push_back(T* p) {
    if (FSize == Capacity()) Grow();
    data()[FSize] = p;
    FSize = FSize + 1;
  }
  // Puts p before the item at pos (end() appends); answers where it stands.
  T** insert(T* const* pos, T* p) {
    const size_t i = size_t(pos - data());
    if (FSize == Capacity()) Grow();
    T** d = data();
    std::memmove(d + i + 1, d + i, (FSize - i) * sizeof(T*));
    d[i] = p;
    FSize = FSize + 1;
    return d + i;
  }
  // Gives the array back once the list is empty; the next item starts it again.
  void release() {
    if (FSize != 0 || FCapacityLog == 0) return;
    ::operator delete(FArray);
    FOne = nullptr;
    FCapacityLog = 0;
  }
  // Takes out the item at pos; the items after it move up.
  T** erase(T* const* pos) {
    const size_t i = size_t(pos - data());
    T** d = data();
    std::memmove(d + i, d + i + 1, (FSize - i - 1) * sizeof(T*));
    FSize = FSize - 1;
    return d + i;
  }

 private:
  // The first item takes the place of the array's address (a capacity of one, exponent 0).
  size_t Capacity() const { return size_t{1} << FCapacityLog; }
  void Grow() {
    const size_t n = 2 * Capacity();
    if (n > kMaxCapacity) throw std::length_error("object list too long");
    T** a = static_cast<T**>(::operator new(n * sizeof(T*)));
    std::memcpy(a, data(), FSize * sizeof(T*));
    if (FCapacityLog > 0) ::operator delete(FArray);
    FArray = a;
    FCapacityLog = FCapacityLog + 1;
  }
  union {
    T** FArray;         // FCapacityLog > 0
    T* FOne = nullptr;  // FCapacityLog == 0
  };
  uint32_t FSize : 27 = 0;
  uint32_t FCapacityLog : 5 = 0;
};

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
  // Clear, and the list's array freed too: for a list that is done with, not refilled.
  void ClearAndRelease() {
    Clear();
    FItems.release();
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
  const ObjectPointers<T>& Raw() const { return FItems; }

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
  // The list's flag, and those of the lists derived from it, take the room the pointers leave.
  [[no_unique_address]] ObjectPointers<T> FItems;
  bool FOwnsObjects;
};

}  // namespace quarn
