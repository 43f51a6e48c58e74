#include "model/text/run_text.h"

#include <algorithm>
#include <new>
#include "base/exception.h"

namespace quarn {

static_assert(sizeof(void*) != 8 || sizeof(TQuarnRunText) == TQuarnRunText::kSize);

unsigned char* TQuarnRunText::NewBlock(size_t ACapacity) {
  // A length is kept in 32 bits: text longer than that is refused rather than cut.
  if (ACapacity > UINT32_MAX / 2) throw Exception("Run text too long");
  auto* b = static_cast<unsigned char*>(::operator new(4 + ACapacity * sizeof(UChar)));
  const uint32_t c = static_cast<uint32_t>(ACapacity);
  std::memcpy(b, &c, sizeof c);
  return b;
}

void TQuarnRunText::SetFar(unsigned char* ABlock, size_t ALen) {
  std::memcpy(FRaw, &ABlock, sizeof ABlock);
  SetFarLen(ALen);
  FRaw[kFarByte] = 1;
}

void TQuarnRunText::FreeFar() {
  if (IsFar()) ::operator delete(Block());
  SetLocalLen(0);
}

void TQuarnRunText::assign(UStringView AText) {
  const size_t n = AText.size();
  if (IsFar() && FarCapacity() >= n && n > kLocal) {
    // memmove: the text may be a part of this one.
    std::memmove(FarData(), AText.data(), n * sizeof(UChar));
    SetFarLen(n);
    return;
  }
  if (n <= kLocal) {
    UChar tmp[kLocal];
    std::copy_n(AText.data(), n, tmp);
    FreeFar();
    std::copy_n(tmp, n, LocalData());
    SetLocalLen(n);
    return;
  }
  unsigned char* b = NewBlock(n);
  std::copy_n(AText.data(), n, reinterpret_cast<UChar*>(b + 4));
  FreeFar();
  SetFar(b, n);
}

void TQuarnRunText::append(UStringView AText) {
  if (AText.empty()) return;
  const size_t old = size();
  const size_t n = old + AText.size();
  if (n <= kLocal) {
    std::memmove(LocalData() + old, AText.data(), AText.size() * sizeof(UChar));
    SetLocalLen(n);
    return;
  }
  if (IsFar() && FarCapacity() >= n) {
    std::memmove(FarData() + old, AText.data(), AText.size() * sizeof(UChar));
    SetFarLen(n);
    return;
  }
  // Growing by doubling, so that text appended piece by piece costs linear time.
  const size_t capacity = std::max(n, 2 * (IsFar() ? FarCapacity() : kLocal));
  unsigned char* b = NewBlock(capacity);
  auto* d = reinterpret_cast<UChar*>(b + 4);
  std::copy_n(data(), old, d);
  std::copy_n(AText.data(), AText.size(), d + old);
  FreeFar();
  SetFar(b, n);
}

void TQuarnRunText::Truncate(size_t ALen) {
  if (ALen >= size()) return;
  if (IsFar() && ALen > kLocal) {
    SetFarLen(ALen);
    return;
  }
  // Short enough to live inside the object again: the block goes.
  UChar tmp[kLocal];
  std::copy_n(data(), ALen, tmp);
  FreeFar();
  std::copy_n(tmp, ALen, LocalData());
  SetLocalLen(ALen);
}

}  // namespace quarn
