// A set of an enumeration's values over a 64-bit mask.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace quarn {

template <class E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr EnumSet FromMask(uint64_t mask) {
    EnumSet s;
    s.FMask = mask;
    return s;
  }
  // Every value from lo to hi inclusive.
  static constexpr EnumSet Range(E lo, E hi) {
    EnumSet s;
    for (int i = static_cast<int>(lo); i <= static_cast<int>(hi); ++i) s.Include(static_cast<E>(i));
    return s;
  }
  constexpr EnumSet& Include(E v) {
    FMask |= Bit(v);
    return *this;
  }
  constexpr EnumSet& Exclude(E v) {
    FMask &= ~Bit(v);
    return *this;
  }
  constexpr bool Contains(E v) const { return (FMask & Bit(v)) != 0; }
  constexpr bool Empty() const { return FMask == 0; }
  constexpr uint64_t Mask() const { return FMask; }
  constexpr int Count() const { return std::popcount(FMask); }
  constexpr void Clear() { FMask = 0; }
  constexpr EnumSet operator|(EnumSet o) const { return FromMask(FMask | o.FMask); }
  constexpr EnumSet operator&(EnumSet o) const { return FromMask(FMask & o.FMask); }
  constexpr EnumSet operator-(EnumSet o) const { return FromMask(FMask & ~o.FMask); }
  constexpr EnumSet operator|(E v) const { return FromMask(FMask | Bit(v)); }
  constexpr EnumSet operator-(E v) const { return FromMask(FMask & ~Bit(v)); }
  constexpr EnumSet& operator|=(EnumSet o) {
    FMask |= o.FMask;
    return *this;
  }
  constexpr EnumSet& operator&=(EnumSet o) {
    FMask &= o.FMask;
    return *this;
  }
  constexpr EnumSet& operator-=(EnumSet o) {
    FMask &= ~o.FMask;
    return *this;
  }
  constexpr bool operator==(const EnumSet&) const = default;
  // true when every member of this set is in o.
  constexpr bool SubsetOf(EnumSet o) const { return (FMask & ~o.FMask) == 0; }

 private:
  static constexpr uint64_t Bit(E v) { return uint64_t(1) << static_cast<unsigned>(v); }
  uint64_t FMask = 0;
};

}  // namespace quarn
