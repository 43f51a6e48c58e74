#include "docx/xls_vector.h"

#include <cstring>

#include "base/exception.h"

namespace quarn {

void TXLSVector::Resize(int64_t ASize, uint8_t AFill) {
  if (ASize < 0) ASize = 0;
  FData.assign(static_cast<size_t>(ASize), AFill);
}

void TXLSVector::Assign(const uint8_t* ABytes, int64_t ALastIndex) {
  FData.assign(ABytes, ABytes + (ALastIndex < 0 ? 0 : ALastIndex + 1));
}

void TXLSVector::Assign(std::string_view ABytes) {
  FData.assign(reinterpret_cast<const uint8_t*>(ABytes.data()),
               reinterpret_cast<const uint8_t*>(ABytes.data()) + ABytes.size());
}

void TXLSVector::CopyFrom(const TXLSVector& AVector, int64_t ACount, int64_t AOffset) {
  if (ACount > AVector.Size()) throw Exception("Vector to long");
  CopyFrom(AVector.Data(), ACount, AOffset);
}

void TXLSVector::CopyFrom(const uint8_t* ABytes, int64_t ACount, int64_t AOffset) {
  if (ACount < 0 || AOffset < 0 || AOffset + ACount > Size()) throw Exception("Vector to long");
  if (ACount > 0) std::memcpy(FData.data() + AOffset, ABytes, static_cast<size_t>(ACount));
}

bool TXLSVector::Equal(const TXLSVector& AVector, int64_t ACompareSize) const {
  if (ACompareSize > 0) {
    if (Size() < ACompareSize || AVector.Size() < ACompareSize) return false;
    return std::memcmp(FData.data(), AVector.Data(), static_cast<size_t>(ACompareSize)) == 0;
  }
  return FData == AVector.FData;
}

uint32_t TXLSVector::GetAsInteger(int64_t AIndex) const {
  int64_t at = AIndex * 4;
  if (AIndex < 0 || at + 4 > Size()) ThrowListIndexError(AIndex);
  return static_cast<uint32_t>(FData[at]) | (static_cast<uint32_t>(FData[at + 1]) << 8) |
         (static_cast<uint32_t>(FData[at + 2]) << 16) | (static_cast<uint32_t>(FData[at + 3]) << 24);
}

void TXLSVector::SetAsInteger(int64_t AIndex, uint32_t AValue) {
  int64_t at = AIndex * 4;
  if (AIndex < 0 || at + 4 > Size()) ThrowListIndexError(AIndex);
  for (int i = 0; i < 4; ++i) FData[at + i] = static_cast<uint8_t>(AValue >> (8 * i));
}

UString TXLSVector::GetAsString() const {
  UString out;
  for (size_t i = 0; i < FData.size(); ++i) {
    if (i) out += u", ";
    out += Utf8ToUtf16(std::to_string(FData[i]));
  }
  return out;
}

}  // namespace quarn
