// The text a character run holds, in 24 bytes where a UString takes 32: a document has a run for
// every stretch of text (every table cell has one), and the bytes saved keep a run in the
// allocator's 64-byte class. Up to eleven UTF-16 units stay inside the object (most numbers,
// amounts and words of a table cell); longer text lies in a block of its own whose first four
// bytes hold its capacity.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "base/ustring.h"

namespace quarn {

class TQuarnRunText {
 public:
  // The object's size, and the units kept inside it: all its bytes but the last two.
  static constexpr size_t kSize = 24;
  static constexpr size_t kLocal = (kSize - 2) / sizeof(UChar);

  TQuarnRunText() noexcept { SetLocalLen(0); }
  TQuarnRunText(const TQuarnRunText& AOther) : TQuarnRunText() { assign(AOther.View()); }
  TQuarnRunText& operator=(const TQuarnRunText& AOther) {
    if (this != &AOther) assign(AOther.View());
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
  ~TQuarnRunText() { FreeFar(); }

  size_t size() const { return IsFar() ? FarLen() : size_t(FRaw[kLenByte]); }
  bool empty() const { return size() == 0; }
  const UChar* data() const { return IsFar() ? FarData() : LocalData(); }
  UStringView View() const { return UStringView(data(), size()); }
  operator UStringView() const { return View(); }
  UString Str() const { return UString(View()); }
  UChar front() const { return data()[0]; }
  UChar back() const { return data()[size() - 1]; }

  void assign(UStringView AText);
  void append(UStringView AText);
  // Keeps the first ALen units (a longer ALen changes nothing).
  void Truncate(size_t ALen);
  void clear() { Truncate(0); }

 private:
  // The last byte tells the two forms apart; a local text keeps its length in the byte before and
  // its units in the bytes before that, a far one the block's address in bytes 0-7 and its
  // length in bytes 8-11.
  static constexpr size_t kLenByte = kSize - 2;
  static constexpr size_t kFarByte = kSize - 1;
  bool IsFar() const { return FRaw[kFarByte] != 0; }
  UChar* LocalData() { return reinterpret_cast<UChar*>(FRaw); }
  const UChar* LocalData() const { return reinterpret_cast<const UChar*>(FRaw); }
  void SetLocalLen(size_t ALen) {
    FRaw[kLenByte] = static_cast<unsigned char>(ALen);
    FRaw[kFarByte] = 0;
  }
  unsigned char* Block() const {
    unsigned char* b;
    std::memcpy(&b, FRaw, sizeof b);
    return b;
  }
  size_t FarLen() const {
    uint32_t n;
    std::memcpy(&n, FRaw + 8, sizeof n);
    return n;
  }
  size_t FarCapacity() const {
    uint32_t n;
    std::memcpy(&n, Block(), sizeof n);
    return n;
  }
  UChar* FarData() const { return reinterpret_cast<UChar*>(Block() + 4); }
  void SetFar(unsigned char* ABlock, size_t ALen);
  void SetFarLen(size_t ALen) {
    const uint32_t n = static_cast<uint32_t>(ALen);
    std::memcpy(FRaw + 8, &n, sizeof n);
  }
  void FreeFar();
  // An empty block for ACapacity units, its capacity written in.
  static unsigned char* NewBlock(size_t ACapacity);

  alignas(8) unsigned char FRaw[kSize];
};

}  // namespace quarn
