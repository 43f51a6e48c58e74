/*
 * Keeps a run's text in one eight-byte word, either inside it or in a heap block that the word
 * points to, with one or two bytes a unit. assign, append and the copying of a block's text first
 * work out the form, then call Reserve, which chooses the place and sets the length, and then
 * write the units where Reserve made room. Readers go the other way and widen narrow units into
 * the caller's buffer. Reserve may free the old block, so the units being written must not come
 * from the text being changed.
 */
#include "model/text/run_text.h"

#include <algorithm>
#include <new>
#include "base/exception.h"

namespace quarn {

static_assert(sizeof(void*) != 8 || sizeof(TQuarnRunText) == 8);

namespace {

// Whether a unit of AText needs two bytes (the test that the whole text does not, branch-free).
bool NeedsWide(UStringView AText) {
  // A bit above the low eight stays in the union if any unit has it: 0x41 | 0x20AC is 0x20ED, so
  // that text is wide. Empty text leaves 0 and counts as narrow.
  UChar any = 0;
  for (UChar c : AText) any |= c;
  return any > 0xFF;
}

void PutNarrow(unsigned char* ADest, UStringView AText) {
  for (size_t i = 0; i < AText.size(); ++i) ADest[i] = static_cast<unsigned char>(AText[i]);
}

}  // namespace

TQuarnRunText::FarHead* TQuarnRunText::NewBlock(size_t ACapacity, bool AWide) {
  // A length is kept in 31 bits: text longer than that is refused rather than cut.
  if (ACapacity > UINT32_MAX / 2) throw Exception("Run text too long");
  auto* h = static_cast<FarHead*>(::operator new(sizeof(FarHead) + ACapacity * (AWide ? sizeof(UChar) : 1)));
  h->Len = 0;
  h->Cap = static_cast<uint32_t>(ACapacity) | (AWide ? kFarWide : 0);
  return h;
}

void TQuarnRunText::FreeFar() {
  if (!IsLocal()) ::operator delete(Head());
  SetLocal(0, false);
}

TQuarnRunText::TQuarnRunText(const TQuarnRunText& AOther) : TQuarnRunText() { Take(AOther); }

void TQuarnRunText::Take(const TQuarnRunText& AOther) {
  // Text inside the word has no pointer in it, so copying the eight bytes copies it whole, tag
  // included. The old block goes first, since the copy overwrites its address.
  if (AOther.IsLocal()) {
    FreeFar();
    std::memcpy(FRaw, AOther.FRaw, sizeof FRaw);
    return;
  }
  const size_t n = AOther.size();
  const bool wide = AOther.Wide();
  Reserve(n, wide, 0, n);
  if (wide)
    std::copy_n(AOther.WideData(), n, WideData());
  else
    std::copy_n(AOther.NarrowData(), n, NarrowData());
}

void TQuarnRunText::Reserve(size_t ALen, bool AWide, size_t AKeep, size_t ACapacity) {
  const size_t unit = AWide ? sizeof(UChar) : 1;
  if (ALen <= (AWide ? kWideLocal : kNarrowLocal)) {
    // The kept units pass through a buffer on the stack because FreeFar overwrites the word and
    // frees the block they lie in.
    if (!IsLocal()) {
      unsigned char kept[sizeof FRaw];
      std::memcpy(kept, Head() + 1, AKeep * unit);
      FreeFar();
      std::memcpy(FRaw + (AWide ? kWideAt : kNarrowAt), kept, AKeep * unit);
    }
    SetLocal(ALen, AWide);
    return;
  }
  if (!IsLocal() && Wide() == AWide && FarCapacity() >= ALen) {
    Head()->Len = static_cast<uint32_t>(ALen);
    return;
  }
  // The new block is allocated and filled before the old one is freed: the kept units may lie in
  // the old one, and a failed allocation leaves the text as it was.
  FarHead* h = NewBlock(std::max(ACapacity, ALen), AWide);
  if (AKeep) std::memcpy(h + 1, AWide ? static_cast<const void*>(WideData()) : NarrowData(), AKeep * unit);
  FreeFar();
  h->Len = static_cast<uint32_t>(ALen);
  std::memcpy(FRaw, &h, sizeof h);
}

void TQuarnRunText::CopyTo(size_t APos, size_t ACount, UString& ADest) const {
  const size_t n = size();
  if (APos >= n) {
    ADest.clear();
    return;
  }
  const size_t k = std::min(ACount, n - APos);
  if (Wide()) {
    ADest.assign(WideData() + APos, k);
    return;
  }
  ADest.resize(k);
  const unsigned char* s = NarrowData() + APos;
  UChar* d = ADest.data();
  for (size_t i = 0; i < k; ++i) d[i] = s[i];
}

void TQuarnRunText::CopyTo(size_t APos, size_t ACount, UChar* ADest) const {
  if (Wide())
    std::copy_n(WideData() + APos, ACount, ADest);
  else
    std::copy_n(NarrowData() + APos, ACount, ADest);
}

bool TQuarnRunText::operator==(UStringView AText) const {
  const size_t n = size();
  if (n != AText.size()) return false;
  if (Wide()) return std::equal(AText.begin(), AText.end(), WideData());
  const unsigned char* s = NarrowData();
  for (size_t i = 0; i < n; ++i)
    if (AText[i] != s[i]) return false;
  return true;
}

void TQuarnRunText::assign(UStringView AText) {
  const size_t n = AText.size();
  const bool wide = NeedsWide(AText);
  Reserve(n, wide, 0, n);
  if (wide)
    std::copy_n(AText.data(), n, WideData());
  else
    PutNarrow(NarrowData(), AText);
}

void TQuarnRunText::append(UStringView AText) {
  if (AText.empty()) return;
  const size_t old = size();
  const bool wide = Wide() || NeedsWide(AText);
  if (wide && !Wide() && old > 0) {
    // The text's first wide unit: the whole text takes the wide form.
    UString s = Str();
    s.append(AText);
    assign(s);
    return;
  }
  const size_t n = old + AText.size();
  // Growing by doubling, so that text appended piece by piece costs linear time.
  const size_t room = IsLocal() ? (wide ? kWideLocal : kNarrowLocal) : FarCapacity();
  // Seven narrow units inside the word plus one more ask for max(8, 14), so the block has room for
  // 14.
  Reserve(n, wide, old, std::max(n, 2 * room));
  if (wide)
    std::copy_n(AText.data(), AText.size(), WideData() + old);
  else
    PutNarrow(NarrowData() + old, AText);
}

void TQuarnRunText::append(const TQuarnRunText& AText) {
  if (AText.empty()) return;
  append(UStringView(AText.Str()));
}

void TQuarnRunText::Truncate(size_t ALen) {
  if (ALen >= size()) return;
  // A block's text that stays longer than seven units just gets a smaller length; its block and
  // capacity stay.
  if (!IsLocal() && ALen > kNarrowLocal) {
    Head()->Len = static_cast<uint32_t>(ALen);
    return;
  }
  // Short enough to live inside the word again (in the form its units allow): the block goes.
  UChar kept[kNarrowLocal];
  for (size_t i = 0; i < ALen; ++i) kept[i] = (*this)[i];
  assign(UStringView(kept, ALen));
}

}  // namespace quarn
