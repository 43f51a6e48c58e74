// The text a character run holds, in one word: a document has a run for every stretch of text
// (every table cell has one), so the run's text and its record are most of what a document
// costs. Text whose units all lie below 256 (most text of Western documents) is kept a byte a
// unit; other text two bytes a unit. Up to seven such bytes, or three wider units, stay inside
// the word (a short word or number of a table cell); longer text lies in a block of its own
// whose eight-byte head holds its length, its capacity and which of the two forms it is in.
//
// No view of the stored units is handed out, since they need not be UTF-16: readers take a
// copy (Str, Sub, CopyTo) or single units. So no text given to a change can be a part of the
// text changed, but for a run's text appended to itself, which append copies first.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include "base/ustring.h"

namespace quarn {

class TQuarnRunText {
 public:
  // The units kept inside the word: bytes of text below 256, and wider units.
  static constexpr size_t kNarrowLocal = 7;
  static constexpr size_t kWideLocal = 3;

  TQuarnRunText() noexcept { SetLocal(0, false); }
  TQuarnRunText(const TQuarnRunText& AOther);
  TQuarnRunText& operator=(const TQuarnRunText& AOther) {
    if (this != &AOther) Take(AOther);
    return *this;
  }
  TQuarnRunText& operator=(UStringView AText) {
    assign(AText);
    return *this;
  }
  TQuarnRunText& operator+=(UStringView AText) {
    append(AText);
    return *this;
  }
  TQuarnRunText& operator+=(const TQuarnRunText& AText) {
    append(AText);
    return *this;
  }
  ~TQuarnRunText() { FreeFar(); }

  size_t size() const { return IsLocal() ? size_t(FRaw[kTag] >> 2) : Head()->Len; }
  bool empty() const { return size() == 0; }
  // Whether the units are kept two bytes each (some unit is 256 or above, or was).
  bool Wide() const { return IsLocal() ? (FRaw[kTag] & kWideBit) != 0 : (Head()->Cap & kFarWide) != 0; }
  // The unit at AIndex (below size()).
  UChar operator[](size_t AIndex) const { return Wide() ? WideData()[AIndex] : UChar(NarrowData()[AIndex]); }
  UChar front() const { return (*this)[0]; }
  UChar back() const { return (*this)[size() - 1]; }

  UString Str() const {
    UString s;
    CopyTo(s);
    return s;
  }
  // The units from APos on (none when APos is past the end), at most ACount of them.
  UString Sub(size_t APos, size_t ACount = SIZE_MAX) const {
    UString s;
    CopyTo(APos, ACount, s);
    return s;
  }
  // Into ADest, replacing what it held: a buffer kept between calls is filled without a new
  // allocation once it is large enough.
  void CopyTo(UString& ADest) const { CopyTo(0, SIZE_MAX, ADest); }
  void CopyTo(size_t APos, size_t ACount, UString& ADest) const;
  // ACount units from APos on (both within the text) into ADest's first ACount.
  void CopyTo(size_t APos, size_t ACount, UChar* ADest) const;
  bool operator==(UStringView AText) const;
  // The index of the first unit APred accepts, size() when none does.
  template <class Pred>
  size_t FindIf(Pred APred) const {
    const size_t n = size();
    size_t i = 0;
    if (Wide()) {
      for (const UChar* p = WideData(); i < n && !APred(p[i]); ++i) {}
    } else {
      for (const unsigned char* p = NarrowData(); i < n && !APred(UChar(p[i])); ++i) {}
    }
    return i;
  }

  void assign(UStringView AText);
  void append(UStringView AText);
  void append(const TQuarnRunText& AText);
  // Keeps the first ALen units (a longer ALen changes nothing).
  void Truncate(size_t ALen);
  void clear() { Truncate(0); }

 private:
  // The byte holding the tag is the pointer's lowest, which is zero in any block's address: its
  // lowest bit set marks text kept inside, the next bit the wide form, the bits above the length.
  static constexpr bool kLittle = std::endian::native == std::endian::little;
  static constexpr size_t kTag = kLittle ? 0 : 7;
  static constexpr size_t kNarrowAt = kLittle ? 1 : 0;
  static constexpr size_t kWideAt = kLittle ? 2 : 0;
  static constexpr unsigned char kLocalBit = 1;
  static constexpr unsigned char kWideBit = 2;
  // A block's head; its units follow it. The capacity's top bit marks the wide form.
  struct FarHead {
    uint32_t Len;
    uint32_t Cap;
  };
  static constexpr uint32_t kFarWide = 0x80000000u;

  bool IsLocal() const { return (FRaw[kTag] & kLocalBit) != 0; }
  void SetLocal(size_t ALen, bool AWide) {
    FRaw[kTag] = static_cast<unsigned char>(kLocalBit | (AWide ? kWideBit : 0) | (ALen << 2));
  }
  FarHead* Head() const {
    FarHead* h;
    std::memcpy(&h, FRaw, sizeof h);
    return h;
  }
  size_t FarCapacity() const { return Head()->Cap & ~kFarWide; }
  const unsigned char* NarrowData() const {
    return IsLocal() ? FRaw + kNarrowAt : reinterpret_cast<const unsigned char*>(Head() + 1);
  }
  const UChar* WideData() const {
    return IsLocal() ? reinterpret_cast<const UChar*>(FRaw + kWideAt)
                     : reinterpret_cast<const UChar*>(Head() + 1);
  }
  unsigned char* NarrowData() { return const_cast<unsigned char*>(std::as_const(*this).NarrowData()); }
  UChar* WideData() { return const_cast<UChar*>(std::as_const(*this).WideData()); }
  // Makes room for ALen units of the given form, the text kept up to AKeep units (only when the
  // form stays); ACapacity is the block's size should a new one be needed.
  void Reserve(size_t ALen, bool AWide, size_t AKeep, size_t ACapacity);
  void Take(const TQuarnRunText& AOther);
  void FreeFar();
  static FarHead* NewBlock(size_t ACapacity, bool AWide);

  alignas(8) unsigned char FRaw[8];
};

}  // namespace quarn
