// The document's fonts: the base over the font dictionary with its resource name and the
// bookkeeping the writer and the page's text measuring rely on, the standard Type 1 fonts, and
// the TrueType pair of a family (a WinAnsi simple font for code page 1252 and its Type0 partner
// addressed by glyph index) over the font layer's faces.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/enum_set.h"
#include "base/ustring.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_ttf.h"

namespace quarn {

namespace os {
class FontFace;
}

enum TPdfFontStyle : uint8_t { pfsBold, pfsItalic, pfsUnderline, pfsStrikeOut };
using TPdfFontStyles = EnumSet<TPdfFontStyle>;

// The platform font description the canvas selects fonts by.
struct TPdfLogFont {
  int32_t Height = -1000;
  int32_t Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = 0;
  uint8_t PitchAndFamily = 0;  // low two bits 1: fixed pitch
  UString FaceName;
};
inline constexpr uint8_t kFixedPitch = 1;
inline constexpr uint8_t kSymbolCharSet = 2;

// Family names (UTF-8) compared with ASCII letters' case ignored, as the registry looks them up.
int PdfCompareNoCase(std::string_view a, std::string_view b);
inline bool PdfSameNoCase(std::string_view a, std::string_view b) { return PdfCompareNoCase(a, b) == 0; }

// The code of a character in code page 1252, -1 when it has none (0 for U+0000).
int32_t Cp1252Code(char32_t c);
// The character of a code of code page 1252 (undefined codes give U+FFFD).
char16_t Cp1252Char(uint8_t code);

class TPdfFontTrueType;

class TPdfFont : public TPdfDictionaryWrapper {
 public:
  // Without a document no dictionary is made (the tests' measuring fonts).
  TPdfFont(TPdfDocument* doc, std::string name);

  // Width in 1/1000 em of the byte at the 1-based position pos of text; the base knows none.
  virtual int32_t GetAnsiCharWidth(std::string_view /*text*/, int32_t /*pos*/) const { return 0; }
  // Completes the dictionaries when saving begins; only TrueType fonts have anything to do.
  virtual void PrepareForSaving() {}
  // This font as a TrueType font, else null: the text path asks it of the current font for every
  // piece of text it measures or writes, more cheaply than a dynamic_cast can answer.
  virtual TPdfFontTrueType* AsTrueType() { return nullptr; }

  TPdfDocument* Doc() const { return FDoc; }
  const std::string& Name() const { return FName; }
  const std::string& ShortCut() const { return FShortCut; }
  void SetShortCut(std::string s) { FShortCut = std::move(s); }
  int32_t Ascent() const { return FAscent; }
  int32_t Descent() const { return FDescent; }
  bool Unicode() const { return FUnicode; }
  int32_t TrueTypeFontsIndex() const { return FTrueTypeFontsIndex; }
  uint16_t DefaultWidth() const { return FDefaultWidth; }
  // The 8-bit codes written with this font.
  std::bitset<256>& WinAnsiUsed() { return FWinAnsiUsed; }
  void AddUsedWinAnsiChar(uint8_t c) { FWinAnsiUsed.set(c); }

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

class TPdfFontWinAnsi : public TPdfFont {
 public:
  using TPdfFont::TPdfFont;
  int32_t GetAnsiCharWidth(std::string_view text, int32_t pos) const override;
  // The width of a code of 32 or more, the default width below.
  uint16_t WinAnsiWidth(uint8_t code) const;
  // The widths of codes 32 to 255 (null for a font without a table), for loops over many characters.
  const uint16_t* WinAnsiWidths() const { return FWinAnsiWidth ? FWinAnsiWidth->data() : nullptr; }
  // The widths of the UTF-16 units U+0000 to U+00FF that are their own code page 1252 code, zero
  // for the others (controls and U+0080 to U+009F) and for codes without a width: one look-up
  // tells whether a unit can be summed (null for a font without a table).
  const uint16_t* Latin1Widths() const { return FLatin1Width ? FLatin1Width->data() : nullptr; }

 protected:
  // Sets Latin1Widths from the filled WinAnsiWidths.
  void MakeLatin1Widths();

  std::unique_ptr<std::array<uint16_t, 224>> FWinAnsiWidth;
  std::unique_ptr<std::array<uint16_t, 256>> FLatin1Width;
};

// One of the 12 standard fonts (index = family x 4 + bold + 2 x italic: Times, Helvetica, Courier).
class TPdfFontType1 : public TPdfFontWinAnsi {
 public:
  // widths: 224 widths of codes 32 to 255, or null (Courier: every width 600).
  TPdfFontType1(TPdfDocument* doc, std::string name, const uint16_t* widths);
  static const char* StandardName(int index);
  // The width table of a standard font index (null for Courier).
  static const uint16_t* StandardWidths(int index);
};

struct TUsedWide {
  uint16_t Width = 0;
  uint16_t Glyph = 0;
};

class TPdfFontTrueType : public TPdfFontWinAnsi {
 public:
  // A WinAnsi font (winAnsi null) or the Unicode partner of winAnsi; registered with the document,
  // which owns it. fontIndex is the family's index among the document's TrueType families.
  static TPdfFontTrueType* Create(TPdfDocument* doc, int32_t fontIndex, TPdfFontStyles style,
                                  const TPdfLogFont& logFont, TPdfFontTrueType* winAnsi = nullptr);

  TPdfFontTrueType* AsTrueType() override { return this; }
  TPdfFontStyles Style() const { return FStyle; }
  const TPdfLogFont& LogFont() const { return FLogFont; }
  bool FixedWidth() const { return FFixedWidth; }
  bool IsSymbolFont() const { return FIsSymbolFont; }
  TPdfFontTrueType* WinAnsiFont() const { return FWinAnsiFont; }
  TPdfFontTrueType* UnicodeFont() const { return FUnicodeFont; }
  const std::shared_ptr<os::FontFace>& Face() const { return FFace; }
  TPdfDictionary* FontDescriptor() const { return FFontDescriptor; }
  TPdfStream* FontFile2() const { return FFontFile2; }

  // The Unicode partner, created when missing.
  TPdfFontTrueType* CreateAssociatedUnicodeFont();
  // Index of the character in the used list (on the WinAnsi font), adding it with its glyph and
  // width from the Unicode font's table (glyph and width 0 when the font lacks it).
  int32_t FindOrAddUsedWideChar(char32_t c);
  // The glyph of a character, recording it as used (0 when the font lacks it).
  uint16_t UsedGlyphOfChar(char32_t c);
  // The character written for c: c itself, or the character whose glyph the face draws c with when
  // it has none of its own (os::GlyphStandIns), so that the page's text reads as it looks.
  char32_t WrittenChar(char32_t c);
  // A glyph written from shaping: kept as used; a glyph no character maps to (a ligature, a
  // contextual form) is kept with the characters of its cluster so that text extraction finds them.
  uint16_t GetAndMarkGlyphAsUsed(uint16_t glyph, std::u32string_view cluster = {});
  // Width in 1/1000 em: the WinAnsi table for characters of code page 1252, else the used entry's.
  int32_t GetWideCharWidth(char32_t c);
  bool WideCharUsed() const { return !FUsedWideChar.empty(); }
  const std::vector<char32_t>& UsedWideChars() const { return FUsedWideChar; }
  const std::vector<TUsedWide>& UsedWide() const { return FUsedWide; }
  // The Unicode font's character table (read from the face's tables).
  const TPdfTTFTable& CharTable() const { return FTable; }

  void PrepareForSaving() override;

 private:
  TPdfFontTrueType(TPdfDocument* doc, int32_t fontIndex, TPdfFontStyles style, const TPdfLogFont& logFont,
                   TPdfFontTrueType* winAnsi);
  void InitWinAnsi();
  void InitUnicode();
  void PrepareWinAnsi();
  void PrepareUnicode();
  void EmbedFontFile();
  // Glyph, width in 1/1000 em and characters of every glyph the text uses, sorted by glyph.
  struct TGlyphUse {
    uint16_t Glyph;
    uint16_t Width;
    std::u32string Chars;
  };
  std::vector<TGlyphUse> GlyphUses() const;

  int32_t FFontIndex;
  TPdfFontStyles FStyle;
  TPdfLogFont FLogFont;
  std::shared_ptr<os::FontFace> FFace;
  TPdfFontTrueType* FWinAnsiFont = nullptr;
  TPdfFontTrueType* FUnicodeFont = nullptr;
  // The name the file gives the font: Name() with the subset tag when the program is a subset.
  std::string FBaseName;
  bool FFixedWidth = false;
  bool FIsSymbolFont = false;
  TPdfDictionary* FFontDescriptor = nullptr;
  TPdfStream* FFontFile2 = nullptr;
  // WinAnsi font: the characters written through glyphs or measured, sorted, and their entries.
  std::vector<char32_t> FUsedWideChar;
  std::vector<TUsedWide> FUsedWide;
  // WinAnsi font: glyphs from shaping that no character maps to, with their cluster's characters.
  std::map<uint16_t, std::u32string> FShapedGlyphs;
  // Unicode font: the character table, and the first character of each glyph (built on demand).
  TPdfTTFTable FTable;
  std::vector<char32_t> FCharOfGlyph;
};

// Subsetting the embedded TrueType programs can be switched off (the whole face is embedded then),
// so the path without a subsetter stays tested.
void SetPdfSubsetterEnabled(bool enabled);
bool PdfSubsetterEnabled();

}  // namespace quarn
