// The reader of a TrueType font's character table and glyph widths for the PDF fonts: the 'cmap',
// 'head', 'hhea' and 'hmtx' tables as raw bytes in, the characters with their glyphs and widths in
// 1/1000 em out.
//
// The tables are outside data: every count, offset and range is checked against the table's size,
// and a malformed table gives an empty character table, never a read outside the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

struct TPdfTTFEntry {
  char32_t Char = 0;  // a Unicode code point (a symbol font's codes as they stand in its table)
  uint16_t Glyph = 0;
  uint16_t Width = 0;  // 1/1000 em
};

struct TPdfTTFTable {
  std::vector<TPdfTTFEntry> Entries;  // sorted by Char, one entry per character
  bool Symbol = false;                // the characters come from a symbol (3, 0) subtable
  uint16_t DefaultWidth = 0;          // the first horizontal metric's advance, 1/1000 em
  // The entry of a character, null when the font has none.
  const TPdfTTFEntry* Find(char32_t c) const;
};

// An advance in design units as 1/1000 em: round(advance x 1000 / unitsPerEm), halves to even;
// 0 for a unit count outside 16..16384.
uint16_t PdfTrueTypeWidth(int32_t advance, int32_t unitsPerEm);

// Reads the character table: the Unicode subtable of format 12 (3,10 or 0,4/0,6) when there is one,
// else of format 4 (3,1 or 0,3), else a symbol subtable (3,0) of format 4. Widths follow TrueType's
// rule: glyphs beyond the horizontal metrics' count take the last advance. With fixedWidth every
// entry gets the default width.
TPdfTTFTable ReadTrueTypeCharTable(std::string_view cmap, std::string_view head, std::string_view hhea,
                                   std::string_view hmtx, bool fixedWidth);

// True when the bytes are a TrueType collection ("ttcf").
bool IsTrueTypeCollection(std::string_view file);
// One face of a collection as a font file of its own (its tables copied, offsets rewritten); empty
// when the collection or the face's table directory is malformed.
std::string ExtractCollectionFace(std::string_view file, int32_t index);

}  // namespace quarn
