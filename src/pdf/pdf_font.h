// The base of the document's fonts: a wrapper over the font dictionary with its resource name
// and the bookkeeping the writer and the page's text measuring rely on. The standard and
// TrueType font classes derive from it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/pdf_objects.h"

namespace quarn {

class TPdfFont : public TPdfDictionaryWrapper {
 public:
  TPdfFont(TPdfDocument* doc, std::string name) : FDoc(doc), FName(std::move(name)) {}

  // Width in 1/1000 em of the byte at the 1-based position pos of text; the base knows none.
  virtual int32_t GetAnsiCharWidth(std::string_view /*text*/, int32_t /*pos*/) const { return 0; }

  TPdfDocument* Doc() const { return FDoc; }
  const std::string& Name() const { return FName; }
  const std::string& ShortCut() const { return FShortCut; }
  void SetShortCut(std::string s) { FShortCut = std::move(s); }
  int32_t Ascent() const { return FAscent; }
  int32_t Descent() const { return FDescent; }
  bool Unicode() const { return FUnicode; }
  int32_t TrueTypeFontsIndex() const { return FTrueTypeFontsIndex; }
  // The 8-bit codes written with this font.
  std::bitset<256>& WinAnsiUsed() { return FWinAnsiUsed; }

 protected:
  TPdfDocument* FDoc;
  std::string FName;
  std::string FShortCut;
  int32_t FFirstChar = 0;
  int32_t FLastChar = 0;
  uint16_t FDefaultWidth = 0;
  int32_t FAscent = 0;
  int32_t FDescent = 0;
  bool FUnicode = false;
  int32_t FTrueTypeFontsIndex = 0;
  std::bitset<256> FWinAnsiUsed;
};

}  // namespace quarn
