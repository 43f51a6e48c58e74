// Text into content-stream operators: characters of code page 1252 as literal strings with the
// font's WinAnsi variant, all others as glyph ids with its Type0 variant, characters the font
// lacks from the catalog face that covers them, and (with UseUniscribe) complex and right-to-left
// scripts shaped and ordered by the font layer's shaper before their glyphs are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_write.h"

namespace quarn {

class TPdfCanvas;
class TPdfFont;
class TPdfFontTrueType;

// The code points of UTF-16 text up to its first 0 unit; a lone surrogate stays a code point of
// its own (no font maps it, so it is written as glyph 0 and measured as missing).
std::u32string PdfCodePoints(std::u16string_view text);

// UTF-16 text (up to a 0 unit) with the canvas page's font; nextLine closes the first string
// with " '" in place of " Tj".
void PdfAddUnicodeHexText(TPdfWrite& w, std::u16string_view text, bool nextLine, TPdfCanvas& canvas);
// 8-bit text of the writer's code page, converted to UTF-16 first.
void PdfAddToUnicodeHexText(TPdfWrite& w, std::string_view text, bool nextLine, TPdfCanvas& canvas);
// The plain path (ttf: the WinAnsi variant, or null when the page font is no TrueType font).
void PdfAddUnicodeHexTextNoUniScribe(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf,
                                     bool& nextLine, TPdfCanvas& canvas);
// The shaping path; false when it wrote nothing (no complex or right-to-left item).
bool PdfAddUnicodeHexTextUniScribe(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf,
                                   bool& nextLine, TPdfCanvas& canvas);
// The WinAnsi variant of the font that prints a character ttf lacks: the catalog face covering it
// (of ttf's class and style where there is a choice); null when none does or fallback is off.
TPdfFontTrueType* PdfFallbackFont(TPdfCanvas& canvas, char32_t c, TPdfFontTrueType* ttf);
// Width in thousandths of the font size as the plain path draws the text (fallback faces and the
// replacement character included).
double PdfPlainTextWidth(std::u16string_view text, TPdfFontTrueType* ttf, TPdfCanvas& canvas);
// The same for text of characters that are their own code page 1252 code (letters, digits and
// punctuation of Latin text) and that the font has, in one pass: false for any other text, which
// goes the whole way.
bool PdfSimpleTextWidth(std::u16string_view text, const TPdfFontTrueType* ttf, double& width);
// The table that one pass reads for a page font: its WinAnsi variant's Latin1Widths when it is a
// TrueType font, else null. A font's table never changes, so a caller may keep it per font.
const uint16_t* PdfSimpleWidths(TPdfFont* font);
// The one pass over such a table: false at the first unit without a width there. Summed as an
// integer (exact, as the widths are whole thousandths), so no floating-point addition waits for
// the one before it. Inline, as line breaking sums every word.
inline bool PdfSumSimpleWidths(std::u16string_view text, const uint16_t* table, int64_t& sum) {
  int64_t s = 0;
  for (char16_t c : text) {
    const int32_t w = c <= 0xFF ? table[c] : 0;
    if (w == 0) return false;
    s += w;
  }
  sum = s;
  return true;
}
// Width in thousandths of the font size as the shaping path draws the text; false (width not
// set) when the text needs no shaping.
bool PdfShapedTextWidth(std::u16string_view text, TPdfFontTrueType* ttf, TPdfCanvas& canvas, double& width);

// A piece of text whose characters all print in faces that agree on the italic: Slanted when they
// make up the italic asked for, as a face without one of its own does.
struct TPdfSlantPiece {
  size_t Length = 0;  // UTF-16 units
  bool Slanted = false;
};
// The pieces of text the plain path prints with ttf (its WinAnsi variant or itself), split where a
// character's face (ttf, or the fallback face of a character ttf lacks) changes whether it makes
// up its italic. False, pieces empty, when every character prints in ttf's own face or the text is
// shaped (its glyphs are not placed one after the other).
bool PdfSlantPieces(std::u16string_view text, TPdfFontTrueType* ttf, TPdfCanvas& canvas,
                    std::vector<TPdfSlantPiece>& pieces);

}  // namespace quarn
