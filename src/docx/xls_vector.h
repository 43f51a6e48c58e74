// The growable byte array of the package encryption methods.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ustring.h"

namespace quarn {

class TXLSVector {
 public:
  TXLSVector() = default;
  explicit TXLSVector(int64_t ASize, uint8_t AFill = 0) { Resize(ASize, AFill); }
  TXLSVector(const TXLSVector&) = default;
  TXLSVector& operator=(const TXLSVector&) = default;

  int64_t Size() const { return static_cast<int64_t>(FData.size()); }
  uint8_t* Data() { return FData.data(); }
  const uint8_t* Data() const { return FData.data(); }
  uint8_t& operator[](int64_t AIndex) { return FData.at(static_cast<size_t>(AIndex)); }
  uint8_t operator[](int64_t AIndex) const { return FData.at(static_cast<size_t>(AIndex)); }
  std::string_view View() const { return {reinterpret_cast<const char*>(FData.data()), FData.size()}; }

  // Every byte becomes AFill; the old contents are lost.
  void Resize(int64_t ASize, uint8_t AFill = 0);
  void Clear() { FData.clear(); }
  // Bytes 0..ALastIndex of the source.
  void Assign(const uint8_t* ABytes, int64_t ALastIndex);
  void Assign(const TXLSVector& AVector) { FData = AVector.FData; }
  void Assign(std::string_view ABytes);
  // Copies into this vector at AOffset; raises "Vector to long" when it does not fit.
  void CopyFrom(const TXLSVector& AVector, int64_t AOffset) {
    CopyFrom(AVector.Data(), AVector.Size(), AOffset);
  }
  void CopyFrom(const TXLSVector& AVector, int64_t ACount, int64_t AOffset);
  void CopyFrom(const uint8_t* ABytes, int64_t ACount, int64_t AOffset);
  // ACompareSize above 0: both hold at least that many bytes and those are equal; otherwise the
  // whole vectors are equal.
  bool Equal(const TXLSVector& AVector, int64_t ACompareSize) const;
  // The 32-bit little-endian integer at byte AIndex * 4.
  uint32_t GetAsInteger(int64_t AIndex) const;
  void SetAsInteger(int64_t AIndex, uint32_t AValue);
  // The bytes in decimal joined by ", ".
  UString GetAsString() const;

 private:
  std::vector<uint8_t> FData;
};

}  // namespace quarn
