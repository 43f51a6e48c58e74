// A font face of the catalog: one file (and face index in a collection) with a FreeType face for
// outlines and raw tables and a HarfBuzz font for glyph lookup and shaping.
//
// Widths are the unhinted advances in design units, so text measures as advance x size / em on every
// machine, whatever the rasteriser's hinting. Metrics are the font's own table values in design
// units; the drawing layers scale them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;
struct hb_face_t;
struct hb_blob_t;
struct _cairo_font_face;

namespace quarn::os {

struct TResolvedFont;

// Style flags of a face beside its file: how it is drawn, and the no-outline-metrics flag under which
// the face answers as a font without outline metrics (as bitmap and vector fonts do), so callers'
// fallbacks for such fonts can be reached with the catalog's outline fonts.
enum TFaceFlag : uint8_t { ffSyntheticBold = 1, ffSyntheticItalic = 2, ffNoOutlineMetrics = 4 };

// Metrics in design units. Descents are positive distances below the baseline.
struct TFaceMetrics {
  int32_t UnitsPerEm = 0;
  // The metrics line layout uses: OS/2 usWinAscent and usWinDescent (the typographic ascender and
  // descender for a face that sets USE_TYPO_METRICS), their sum, and the external leading hhea asks
  // for beyond them (never negative).
  int32_t WinAscent = 0;
  int32_t WinDescent = 0;
  int32_t Height = 0;
  int32_t ExternalLeading = 0;
  int32_t HheaAscender = 0;
  int32_t HheaDescender = 0;  // as stored: negative below the baseline
  int32_t HheaLineGap = 0;
  int32_t TypoAscender = 0;
  int32_t TypoDescender = 0;  // as stored
  int32_t TypoLineGap = 0;
  int32_t CapHeight = 0;
  int32_t XHeight = 0;
  int32_t SubscriptXSize = 0, SubscriptYSize = 0, SubscriptXOffset = 0, SubscriptYOffset = 0;
  int32_t SuperscriptXSize = 0, SuperscriptYSize = 0, SuperscriptXOffset = 0, SuperscriptYOffset = 0;
  int32_t StrikeoutSize = 0, StrikeoutPosition = 0;
  int32_t UnderlinePosition = 0;  // post: negative below the baseline
  int32_t UnderlineThickness = 0;
  double ItalicAngle = 0;  // post, degrees, negative for a right-leaning slope
  int32_t CaretSlopeRise = 1, CaretSlopeRun = 0;
  int32_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // head bounding box
  int32_t WeightClass = 400;
  bool FixedPitch = false;  // post isFixedPitch
  bool SymbolCmap = false;  // the font maps characters through a symbol (3, 0) cmap
  char16_t BreakChar = u' ';
  char16_t DefaultChar = 0;
};

// Characters that some text faces draw with the glyph of another: the non-breaking hyphen has no
// glyph of its own in most of them and is drawn as the face's hyphen, since a hyphen taken from
// another face would stand out in its word; the no-break space, which some faces lack (Carlito),
// is the face's space, as the page writes it. Empty for every other character.
inline std::u32string_view GlyphStandIns(char32_t cp) {
  return cp == 0x2011   ? std::u32string_view(U"-\u2010")
         : cp == 0x00A0 ? std::u32string_view(U" ")
                        : std::u32string_view();
}

class FontFace {
 public:
  // The shared face of file, index and style flags, opened on first use. Raises EFOpenError naming
  // the file when it is missing or holds no such face. A damaged face (Damage()) is not used: the
  // next face takes its place (the catalog's stand-in of its class and style, else any sound face
  // of the catalog), and a warning naming the file goes to the font warning handler once.
  static std::shared_ptr<FontFace> Open(const std::string& file, int32_t index = 0, uint8_t flags = 0);
  // The face of a resolved font with its synthetic styles, plus the flags given.
  static std::shared_ptr<FontFace> Open(const TResolvedFont& font, uint8_t flags = 0);
  // The same face whose complex-script characters it lacks (Hebrew, Arabic, the Indic scripts,
  // Thai, ...) go to complexFallback before the catalog: a document names the font its
  // complex-script text is set in, and characters of those scripts amid other text take it too.
  // A null complexFallback gives the plain face.
  static std::shared_ptr<FontFace> Open(const TResolvedFont& font, uint8_t flags,
                                        std::shared_ptr<FontFace> complexFallback);

  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  const std::string& File() const { return FFile; }
  int32_t Index() const { return FIndex; }  // the collection index
  uint8_t Flags() const { return FFlags; }
  bool HasOutlineMetrics() const { return !(FFlags & ffNoOutlineMetrics); }
  int32_t UnitsPerEm() const { return FMetrics.UnitsPerEm; }
  int32_t GlyphCount() const { return int32_t(FAdvances.size()); }
  const TFaceMetrics& Metrics() const { return FMetrics; }

  // The glyph of a code point, 0 when the font has none (surrogates and values past U+10FFFF too).
  uint32_t GlyphIndex(char32_t cp) const;
  // Unhinted advance in design units; 0 for a glyph index the font does not have.
  int32_t GlyphAdvance(uint32_t glyph) const { return glyph < FAdvances.size() ? FAdvances[glyph] : 0; }
  // The advance of the code point's glyph (of the missing-glyph box when it has none).
  int32_t CharAdvance(char32_t cp) const { return GlyphAdvance(GlyphIndex(cp)); }
  // The box a glyph's outline covers, in design units from its origin (y up, so Bottom is
  // negative below the baseline). False for a glyph that draws nothing (a space) or that the
  // font does not have.
  struct TInk {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  bool GlyphInk(uint32_t glyph, TInk& ink) const;
  // The face that prints a code point this face lacks: the catalog face covering it, of this
  // face's class (serif, sans, mono) and style (FontCatalog::FallbackFace), with this face's
  // synthetic styles; a complex-script character goes to the face's complex-script fallback
  // first (and the catalog face of that fallback's class and style when it lacks it too). This
  // face itself when it has the code point, null when no face covers it. Faces live for the
  // process, so the pointer stays valid.
  const FontFace* FaceFor(char32_t cp) const;
  const FontFace* ComplexFallback() const { return FComplexFallback.get(); }

  // A table's raw bytes, empty when the face has none.
  std::string Table(uint32_t tag) const;
  // The whole file (a collection file whole, with Index() naming the face in it).
  std::string_view FileBytes() const;
  // A name-table string as UTF-8 (Windows English first, then any Unicode or Macintosh Roman entry);
  // empty when absent.
  std::string NameString(uint16_t nameId) const;

  // Why the face cannot print text, empty for a sound face: it maps no character, draws none of
  // the glyphs it maps, or gives none of them a width (a cut or damaged file).
  const std::string& Damage() const { return FDamage; }

  FT_FaceRec_* FtFace() const { return FFtFace; }
  hb_font_t* HbFont() const { return FHbFont; }
  // The face for cairo, with the synthetic styles applied; created on first use.
  _cairo_font_face* CairoFace() const;

 private:
  FontFace(std::string file, int32_t index, uint8_t flags);
  void ReadMetrics();
  void CheckDamage();
  // The face used in place of this damaged one, found (and the warning given) on first use.
  std::shared_ptr<FontFace> Replacement();

  std::string FFile;
  int32_t FIndex;
  uint8_t FFlags;
  hb_blob_t* FBlob = nullptr;
  hb_face_t* FHbFace = nullptr;
  hb_font_t* FHbFont = nullptr;
  FT_FaceRec_* FFtFace = nullptr;
  mutable _cairo_font_face* FCairoFace = nullptr;
  mutable std::mutex FFallbackLock;
  mutable std::unordered_map<char32_t, const FontFace*> FFallbacks;
  mutable int FClass = -1;  // the catalog class of this face, found on first use
  std::shared_ptr<FontFace> FComplexFallback;
  std::vector<int32_t> FAdvances;
  TFaceMetrics FMetrics;
  std::string FDamage;
  std::once_flag FReplacementOnce;
  std::shared_ptr<FontFace> FReplacement;
};

// Where the warnings about damaged faces go: one line each, naming the file. Without a handler
// (the default) they are written to standard error as "quarn: warning: TEXT". Returns the
// handler it replaces.
using TFontWarningHandler = void (*)(const std::string& text);
TFontWarningHandler SetFontWarningHandler(TFontWarningHandler handler);

// Makes a 32-bit table tag from its four letters.
constexpr uint32_t FontTableTag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

}  // namespace quarn::os
