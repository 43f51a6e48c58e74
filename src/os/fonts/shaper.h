// Text shaping: splitting UTF-16 text into items of one script and one bidirectional level,
// ordering items for display, and shaping an item into positioned glyphs of a face.
//
// The bidirectional levels come from FriBidi, scripts and shaping from HarfBuzz. Offsets are UTF-16
// code-unit offsets into the text given to Itemize, so items and clusters index the caller's text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct hb_buffer_t;

namespace quarn::os {

class FontFace;

struct TScriptItem {
  int32_t Start = 0;     // first code unit
  int32_t Length = 0;    // code units
  uint32_t Script = 0;   // ISO 15924 tag as a 32-bit value ('Latn', 'Arab', ...)
  uint8_t Level = 0;     // bidirectional embedding level; odd runs right to left
  bool Complex = false;  // the script needs shaping beyond one glyph per character
};

enum TShapeStatus : uint8_t {
  ssOk,
  ssEmpty,          // nothing to shape
  ssMissingGlyphs,  // the face lacks glyphs for some of the item's characters (they show glyph 0)
};

// An item's glyphs in visual order (left to right, as HarfBuzz gives them for either direction).
struct TShapedGlyphs {
  std::vector<uint32_t> Glyphs;
  std::vector<int32_t> Clusters;  // code-unit offset in the text of each glyph's first character
  std::vector<int32_t> Advances;  // design units
  std::vector<int32_t> XOffsets;
  std::vector<int32_t> YOffsets;
  std::vector<uint8_t> Marks;  // 1 where the glyph is a combining mark of no advance
  TShapeStatus Status = ssEmpty;
};

// The bidirectional base level: left to right, right to left, or taken from the first strong
// character.
enum TBaseDirection : uint8_t { bdLeftToRight, bdRightToLeft, bdAuto };

class Shaper {
 public:
  Shaper();
  ~Shaper();
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // Items covering the whole text in logical order. Characters of no script of their own (spaces,
  // digits, punctuation, combining marks) join the item around them.
  static std::vector<TScriptItem> Itemize(std::u16string_view text, TBaseDirection base = bdLeftToRight);
  // The bidirectional embedding level of every UTF-16 code unit of the text (both units of a
  // surrogate pair carry their character's), computed over the whole text as one paragraph.
  // bdAuto takes the base from the first strong character, left to right when there is none.
  // False (levels all 0) when a left-to-right text holds nothing that could need reordering.
  static bool BidiLevels(std::u16string_view text, TBaseDirection base, std::vector<uint8_t>& levels);
  // True when the text holds a right-to-left character or a direction control.
  static bool MayNeedBidi(std::u16string_view text);
  // The script of the text's first letter: 0 when it has none (only digits, blanks, punctuation,
  // symbols), 3 for an East Asian script (Han, kana, Hangul, Bopomofo, Yi), 2 for a complex
  // script (every script but Latin, Greek, Cyrillic, Armenian, Georgian, the East Asian ones and
  // their like), 1 otherwise.
  static int FirstLetterScriptKind(std::u16string_view text);
  // True for a character of a complex script (FirstLetterScriptKind 2): the characters a
  // document's complex-script font serves.
  static bool IsComplexScriptChar(char32_t c);
  // True when the first strong character of the text is a right-to-left one (false when there is
  // no strong character).
  static bool FirstStrongIsRTL(std::u16string_view text);
  // The logical index shown at each visual position, for items (or characters) of these levels.
  static std::vector<int32_t> VisualOrder(const std::vector<uint8_t>& levels);
  // Shapes one item of text with the face (its context around the item taken into account).
  TShapedGlyphs Shape(const FontFace& face, std::u16string_view text, const TScriptItem& item);
  // The same into out, whose storage is reused: callers shaping item after item allocate once.
  void Shape(const FontFace& face, std::u16string_view text, const TScriptItem& item, TShapedGlyphs& out);

  // One face's part of a text shaped with fallback.
  struct TFaceRun {
    const FontFace* Face = nullptr;
    TScriptItem Item;  // the characters (one script, one level) this face shaped
    TShapedGlyphs Glyphs;
  };
  // The whole text itemized, put in display order and shaped, each item split into runs of one
  // face: face where it has the characters, else the catalog face that covers them
  // (FontFace::FaceFor); marks, joiners and characters of no script of their own stay with the
  // run before them when its face has them. Runs come in display order.
  void ShapeWithFallback(const FontFace& face, std::u16string_view text, TBaseDirection base,
                         std::vector<TFaceRun>& out);
  // True when the text holds characters that may need shaping or bidirectional ordering (the
  // right-to-left and complex scripts, their presentation forms, direction controls, characters
  // beyond the BMP); any other text can go character by character.
  static bool MayNeedShaping(std::u16string_view text);
  // Characters that take no room and show nothing where the text is not shaped (direction
  // controls, joiners, zero-width spaces, variation selectors, the byte-order mark), as the
  // shaper treats them.
  static bool IsDefaultIgnorable(char32_t c) {
    return c == 0x034F || c == 0x061C || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
  }

 private:
  hb_buffer_t* FBuffer;
};

}  // namespace quarn::os
