// Linear barcode symbologies: a barcode text becomes a string of pattern characters and then one
// entry per module unit, which the drawing surface turns into bars.
//
// Pattern characters: '0'-'3' a white element of width index 0-3, '5'-'8' a black element,
// 'A'-'D' a half-height black element. QR codes are not encoded here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/ustring.h"

namespace quarn {

enum TQuarnBarcodeType : uint8_t {
  abctUnknown,
  abct2_5_interleaved,
  abct2_5_industrial,
  abct2_5_matrix,
  abct39,
  abct39Extended,
  abct128A,
  abct128B,
  abct128C,
  abct93,
  abct93Extended,
  abctMSI,
  abctPostNet,
  abctCodabar,
  abctEAN8,
  abctEAN13,
  abctUPC_A,
  abctUPC_E0,
  abctUPC_E1,
  abctUPC_Supp2,
  abctUPC_Supp5,
  abctEAN128A,
  abctEAN128B,
  abctEAN128C,
  abctQR,
};

enum TQuarnBarLineType : uint8_t { white, black, black_half };
enum TQuarnCheckSumMethod : uint8_t { csmNone, csmModulo10 };

struct TBCdata {
  const char16_t* Name;
  bool num;  // the text must consist of digits only
};

extern const std::array<TBCdata, 25> QuarnBarcodeNames;

// The first type whose name equals AName ignoring case; abctUnknown when none does.
TQuarnBarcodeType QuarnBarcodeTypeByName(UStringView AName);

class TQuarnBarcode {
 public:
  TQuarnBarcode() = default;
  virtual ~TQuarnBarcode() = default;

  void Assign(const TQuarnBarcode& Source);

  const UString& Text() const { return FText; }
  void SetText(const UString& AText);
  const UString& TextCS() const { return FTextCS; }
  int32_t Modul() const { return FModul; }
  void SetModul(int32_t v) { FModul = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  TQuarnBarcodeType Type_() const { return FType; }
  void SetType_(TQuarnBarcodeType v) { FType = v; }
  bool Checksum() const { return FCheckSum; }
  void SetChecksum(bool v) { FCheckSum = v; }
  TQuarnCheckSumMethod CheckSumMethod() const { return FCheckSumMethod; }
  void SetCheckSumMethod(TQuarnCheckSumMethod v) { FCheckSumMethod = v; }
  bool Valid() const { return FValid; }
  // Total width in module units of the current pattern.
  int32_t Width() { return GetWidth(); }
  int32_t GetWidth();
  // Element width in units for width index 0-3 (valid after MakeData).
  int32_t Module(int i) const { return FModules[static_cast<size_t>(i)]; }

  // The pattern string of the current text and type; sets Valid.
  UString MakeData();
  // One entry per module unit (0 white, 255 black, 127 half black) plus one trailing white entry.
  void DoLines(UStringView AData, std::vector<int32_t>& ALines);
  void OneBarProps(UChar ACode, int32_t& AWidth, TQuarnBarLineType& ALineType) const;

 protected:
  void MakeModules();
  UString DoCheckSumming(UStringView AText) const;
  void DoChecksum(int32_t ALength);

 private:
  UString Code_2_5_interleaved();
  UString Code_2_5_industrial();
  UString Code_2_5_matrix();
  UString Code_39();
  UString Code_39Extended();
  UString Code_128();
  UString Code_93();
  UString Code_93Extended();
  UString Code_MSI();
  UString Code_PostNet();
  UString Code_Codabar();
  UString Code_EAN8();
  UString Code_EAN13();
  UString Code_UPC_A();
  UString Code_UPC_E(bool AE1);
  UString Code_Supp2();
  UString Code_Supp5();
  UString Encode39(UStringView AText) const;
  UString Encode93(UStringView AText);

  bool FCheckSum = true;
  TQuarnCheckSumMethod FCheckSumMethod = csmModulo10;
  int32_t FModul = 1;
  double FRatio = 2.0;
  UString FText;
  UString FTextCS;
  TQuarnBarcodeType FType = abctEAN13;
  std::array<int32_t, 4> FModules{1, 2, 3, 4};
  bool FValid = false;
};

}  // namespace quarn
