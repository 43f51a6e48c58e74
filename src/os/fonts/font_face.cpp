#include "os/fonts/font_face.h"

#include "os/draw/cairo_internal.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/shaper.h"

namespace quarn::os {

namespace {

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// One FreeType library for the process; faces hold on to it until the process ends, so it is never
// freed.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw Exception("FreeType cannot be initialised");
    return lib;
  }();
  return library;
}

// What cairo keeps alive of a face after the face itself has gone: the FreeType face and the file
// bytes it reads from.
struct TCairoHold {
  FT_Face Face;
  hb_blob_t* Blob;
};
const cairo_user_data_key_t kHoldKey{};

void ReleaseHold(void* data) {
  auto* hold = static_cast<TCairoHold*>(data);
  {
    std::lock_guard<std::mutex> lock(LibraryMutex());
    FT_Done_Face(hold->Face);
  }
  hb_blob_destroy(hold->Blob);
  delete hold;
}

// Faces live for the process: a document asks for the same few faces again and again. A face
// with a complex-script fallback is a face of its own (the fallback is part of the key), as the
// fallbacks it finds differ from the plain face's.
std::shared_ptr<FontFace> OpenShared(const std::string& file, int32_t index, uint8_t flags,
                                     const std::shared_ptr<FontFace>& complex,
                                     const std::function<FontFace*()>& make) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int32_t, uint8_t, const FontFace*>, std::shared_ptr<FontFace>>
      faces;
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_tuple(file, index, flags, complex.get());
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  std::shared_ptr<FontFace> face(make());
  faces.emplace(std::move(key), face);
  return face;
}

std::atomic<TFontWarningHandler> GFontWarningHandler{nullptr};

void WarnFont(const std::string& text) {
  if (TFontWarningHandler handler = GFontWarningHandler.load())
    handler(text);
  else
    std::fprintf(stderr, "quarn: warning: %s\n", text.c_str());
}

// Characters that print nothing of their own, left out when a face is tried.
bool Blank(hb_codepoint_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF ||
         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFFF0 && c <= 0xFFFF);
}

}  // namespace

TFontWarningHandler SetFontWarningHandler(TFontWarningHandler handler) {
  return GFontWarningHandler.exchange(handler);
}

std::shared_ptr<FontFace> FontFace::Open(const std::string& file, int32_t index, uint8_t flags) {
  std::shared_ptr<FontFace> face =
      OpenShared(file, index, flags, nullptr, [&] { return new FontFace(file, index, flags); });
  if (face->FDamage.empty()) return face;
  std::shared_ptr<FontFace> next = face->Replacement();
  return next ? next : face;
}

std::shared_ptr<FontFace> FontFace::Replacement() {
  std::call_once(FReplacementOnce, [this] {
    const FontCatalog& catalog = FontCatalog::Default();
    bool bold = FFlags & ffSyntheticBold, italic = FFlags & ffSyntheticItalic;
    TFontClass cls = fcSans;
    for (const TCatalogFace& face : catalog.Faces())
      if (face.File == FFile && face.Index == FIndex) {
        bold = bold || face.Bold;
        italic = italic || face.Italic;
        cls = FontCatalog::FamilyClass(face.Family);
        break;
      }
    // The stand-in of the face's class and style, then the default family, then the catalog in
    // its order: the first sound one. Candidates are opened as they are (never replaced in turn),
    // so two damaged faces cannot send the search round in a circle.
    static constexpr const char16_t* kClassNames[] = {u"Sans", u"Sans", u"Serif", u"Mono"};
    std::vector<TResolvedFont> candidates{
        ResolveFont(TFontRequest{kClassNames[cls], bold, italic, cls == fcMono}),
        ResolveFont(TFontRequest{UString(), bold, italic, false})};
    for (const TCatalogFace& face : catalog.Faces()) {
      TResolvedFont r;
      r.File = face.File;
      r.Index = face.Index;
      r.SyntheticBold = bold && !face.Bold;
      r.SyntheticItalic = italic && !face.Italic;
      candidates.push_back(std::move(r));
    }
    for (const TResolvedFont& r : candidates) {
      if (r.File == FFile && r.Index == FIndex) continue;
      uint8_t flags = FFlags & ffNoOutlineMetrics;
      if (r.SyntheticBold) flags |= ffSyntheticBold;
      if (r.SyntheticItalic) flags |= ffSyntheticItalic;
      try {
        std::shared_ptr<FontFace> face =
            OpenShared(r.File, r.Index, flags, nullptr, [&] { return new FontFace(r.File, r.Index, flags); });
        if (face->FDamage.empty()) {
          FReplacement = std::move(face);
          break;
        }
      } catch (const Exception&) {
        // a catalog file that went away is passed over like a damaged one
      }
    }
    WarnFont(FReplacement
                 ? Format("Font file \"%s\" %s; \"%s\" prints its text", FFile, FDamage, FReplacement->File())
                 : Format("Font file \"%s\" %s, and no other font can print its text", FFile, FDamage));
  });
  return FReplacement;
}

std::shared_ptr<FontFace> FontFace::Open(const TResolvedFont& font, uint8_t flags,
                                         std::shared_ptr<FontFace> complexFallback) {
  if (font.SyntheticBold) flags |= ffSyntheticBold;
  if (font.SyntheticItalic) flags |= ffSyntheticItalic;
  // The plain face first: a damaged one gives way to its replacement here.
  std::shared_ptr<FontFace> plain = Open(font.File, font.Index, flags);
  // A fallback that is this very face adds nothing.
  if (complexFallback && complexFallback->File() == plain->File() &&
      complexFallback->Index() == plain->Index() && complexFallback->Flags() == plain->Flags())
    complexFallback.reset();
  if (!complexFallback) return plain;
  return OpenShared(plain->File(), plain->Index(), plain->Flags(), complexFallback, [&] {
    auto* face = new FontFace(plain->File(), plain->Index(), plain->Flags());
    face->FComplexFallback = complexFallback;
    return face;
  });
}

const FontFace* FontFace::FaceFor(char32_t cp) const {
  if (GlyphIndex(cp) != 0) return this;
  std::lock_guard<std::mutex> lock(FFallbackLock);
  auto it = FFallbacks.find(cp);
  if (it != FFallbacks.end()) return it->second;
  if (FComplexFallback && Shaper::IsComplexScriptChar(cp)) {
    // The document's complex-script font, else the catalog face of its class and style.
    const FontFace* result = FComplexFallback->FaceFor(cp);
    if (FFallbacks.size() > 65536) FFallbacks.clear();
    FFallbacks.emplace(cp, result);
    return result;
  }
  const FontCatalog& catalog = FontCatalog::Default();
  bool bold = FFlags & ffSyntheticBold, italic = FFlags & ffSyntheticItalic;
  if (FClass < 0) {
    FClass = fcSans;
    for (const TCatalogFace& face : catalog.Faces())
      if (face.File == FFile && face.Index == FIndex) FClass = FontCatalog::FamilyClass(face.Family);
  }
  for (const TCatalogFace& face : catalog.Faces())
    if (face.File == FFile && face.Index == FIndex) {
      bold = bold || face.Bold;
      italic = italic || face.Italic;
      break;
    }
  const FontFace* result = nullptr;
  if (const TCatalogFace* face = catalog.FallbackFace(cp, bold, italic, TFontClass(FClass))) {
    uint8_t flags = FFlags & ffNoOutlineMetrics;
    if (bold && !face->Bold) flags |= ffSyntheticBold;
    if (italic && !face->Italic) flags |= ffSyntheticItalic;
    try {
      result = Open(face->File, face->Index, flags).get();
    } catch (const Exception&) {
      result = nullptr;  // a catalog file that went away prints nothing rather than failing
    }
  }
  // Bounded: a text of every code point must not grow the table without end.
  if (FFallbacks.size() > 65536) FFallbacks.clear();
  FFallbacks.emplace(cp, result);
  return result;
}

std::shared_ptr<FontFace> FontFace::Open(const TResolvedFont& font, uint8_t flags) {
  if (font.SyntheticBold) flags |= ffSyntheticBold;
  if (font.SyntheticItalic) flags |= ffSyntheticItalic;
  return Open(font.File, font.Index, flags);
}

FontFace::FontFace(std::string file, int32_t index, uint8_t flags)
    : FFile(std::move(file)), FIndex(index), FFlags(flags) {
  FBlob = hb_blob_create_from_file_or_fail(FFile.c_str());
  if (!FBlob) throw EFOpenError(Format(u"Cannot open font file \"%s\"", FFile));
  unsigned length = 0;
  const char* data = hb_blob_get_data(FBlob, &length);
  FT_Error error;
  {
    std::lock_guard<std::mutex> lock(LibraryMutex());
    error = index < 0 ? FT_Err_Invalid_Argument
                      : FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(data), FT_Long(length),
                                           FT_Long(index), &FFtFace);
  }
  if (error != 0 || !FFtFace || !FT_IS_SCALABLE(FFtFace) || FFtFace->units_per_EM == 0) {
    if (FFtFace) FT_Done_Face(FFtFace);
    hb_blob_destroy(FBlob);
    throw EFOpenError(Format(u"Font file \"%s\" holds no scalable face %d", FFile, index));
  }
  FHbFace = hb_face_create(FBlob, unsigned(index));
  FHbFont = hb_font_create(FHbFace);
  // Positions come back in design units: the callers scale them.
  hb_font_set_scale(FHbFont, FFtFace->units_per_EM, FFtFace->units_per_EM);
  FAdvances.assign(size_t(std::max<FT_Long>(FFtFace->num_glyphs, 0)), 0);
  std::vector<FT_Fixed> advances(FAdvances.size());
  if (!advances.empty() &&
      FT_Get_Advances(FFtFace, 0, FT_UInt(advances.size()), FT_LOAD_NO_SCALE, advances.data()) == 0)
    for (size_t i = 0; i < advances.size(); ++i) FAdvances[i] = int32_t(advances[i]);
  ReadMetrics();
  CheckDamage();
}

void FontFace::CheckDamage() {
  // The characters the face maps, blanks left out: a sound face draws nearly all of the first
  // ones and gives some of them a width (the first may all be combining marks, which have none,
  // so widths are looked for further on).
  constexpr int kDrawProbes = 64, kWidthProbes = 4096;
  hb_set_t* mapped = hb_set_create();
  hb_face_collect_unicodes(FHbFace, mapped);
  int probed = 0, drawn = 0;
  bool wide = false;
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(mapped, &c) && probed < kWidthProbes;) {
    if (Blank(c)) continue;
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(FHbFont, c, &glyph) || glyph == 0) continue;
    ++probed;
    wide = wide || GlyphAdvance(glyph) > 0;
    if (probed <= kDrawProbes &&
        FT_Load_Glyph(FFtFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        FFtFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FFtFace->glyph->outline.n_points > 0)
      ++drawn;
    if (wide && probed >= kDrawProbes) break;
  }
  hb_set_destroy(mapped);
  if (probed == 0)
    FDamage = "maps no character";
  else if (drawn * 2 < std::min(probed, kDrawProbes))
    FDamage = "cannot draw its glyphs";
  else if (!wide)
    FDamage = "gives its glyphs no width";
}

FontFace::~FontFace() {
  if (FCairoFace) cairo_font_face_destroy(FCairoFace);
  hb_font_destroy(FHbFont);
  hb_face_destroy(FHbFace);
  {
    std::lock_guard<std::mutex> lock(LibraryMutex());
    FT_Done_Face(FFtFace);
  }
  hb_blob_destroy(FBlob);
}

void FontFace::ReadMetrics() {
  TFaceMetrics& m = FMetrics;
  FT_Face f = FFtFace;
  m.UnitsPerEm = f->units_per_EM;
  m.XMin = f->bbox.xMin;
  m.YMin = f->bbox.yMin;
  m.XMax = f->bbox.xMax;
  m.YMax = f->bbox.yMax;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA))) {
    m.HheaAscender = hhea->Ascender;
    m.HheaDescender = hhea->Descender;
    m.HheaLineGap = hhea->Line_Gap;
    m.CaretSlopeRise = hhea->caret_Slope_Rise;
    m.CaretSlopeRun = hhea->caret_Slope_Run;
  }
  m.WinAscent = m.HheaAscender;
  m.WinDescent = -m.HheaDescender;
  m.TypoAscender = m.HheaAscender;
  m.TypoDescender = m.HheaDescender;
  m.TypoLineGap = m.HheaLineGap;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF) {
    m.WinAscent = os2->usWinAscent;
    m.WinDescent = os2->usWinDescent;
    m.TypoAscender = os2->sTypoAscender;
    m.TypoDescender = os2->sTypoDescender;
    m.TypoLineGap = os2->sTypoLineGap;
    m.SubscriptXSize = os2->ySubscriptXSize;
    m.SubscriptYSize = os2->ySubscriptYSize;
    m.SubscriptXOffset = os2->ySubscriptXOffset;
    m.SubscriptYOffset = os2->ySubscriptYOffset;
    m.SuperscriptXSize = os2->ySuperscriptXSize;
    m.SuperscriptYSize = os2->ySuperscriptYSize;
    m.SuperscriptXOffset = os2->ySuperscriptXOffset;
    m.SuperscriptYOffset = os2->ySuperscriptYOffset;
    m.StrikeoutSize = os2->yStrikeoutSize;
    m.StrikeoutPosition = os2->yStrikeoutPosition;
    m.WeightClass = os2->usWeightClass;
    if (os2->version >= 2) {
      m.CapHeight = os2->sCapHeight;
      m.XHeight = os2->sxHeight;
      m.BreakChar = os2->usBreakChar;
      m.DefaultChar = os2->usDefaultChar;
    }
  }
  // A face that asks for its typographic metrics (USE_TYPO_METRICS) sets its lines by them. Of the
  // faces we lay out with that is Caladea, the face documents in Cambria get: its win ascent covers
  // its tallest glyphs (lines of 1.30 em against Cambria's 1.17), its typographic metrics give
  // Cambria's lines (1.15 em), so pages break where the document's author saw them break.
  if (os2 && os2->version != 0xFFFF && (os2->fsSelection & 0x80) && os2->sTypoAscender > 0 &&
      os2->sTypoDescender <= 0) {
    m.WinAscent = os2->sTypoAscender;
    m.WinDescent = -os2->sTypoDescender;
  }
  m.Height = m.WinAscent + m.WinDescent;
  // Leading beyond the win metrics: what hhea's line spacing asks for over what the win ascent and
  // descent already cover.
  int32_t hheaSpan = m.HheaAscender - m.HheaDescender;
  m.ExternalLeading = std::max(0, m.HheaLineGap - (m.Height - hheaSpan));
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST))) {
    m.UnderlinePosition = post->underlinePosition;
    m.UnderlineThickness = post->underlineThickness;
    m.ItalicAngle = double(post->italicAngle) / 65536.0;
    m.FixedPitch = post->isFixedPitch != 0;
  }
  for (int i = 0; i < f->num_charmaps; ++i)
    if (f->charmaps[i]->platform_id == TT_PLATFORM_MICROSOFT &&
        f->charmaps[i]->encoding_id == TT_MS_ID_SYMBOL_CS)
      m.SymbolCmap = true;
}

bool FontFace::GlyphInk(uint32_t glyph, TInk& ink) const {
  hb_glyph_extents_t e{};
  if (glyph == 0 || glyph >= FAdvances.size() || !hb_font_get_glyph_extents(FHbFont, glyph, &e)) return false;
  if (e.width == 0 && e.height == 0) return false;
  // HarfBuzz counts the height downwards from the top bearing.
  ink = {std::min(e.x_bearing, e.x_bearing + e.width), std::max(e.y_bearing, e.y_bearing + e.height),
         std::max(e.x_bearing, e.x_bearing + e.width), std::min(e.y_bearing, e.y_bearing + e.height)};
  return true;
}

uint32_t FontFace::GlyphIndex(char32_t cp) const {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  hb_codepoint_t glyph = 0;
  if (hb_font_get_nominal_glyph(FHbFont, cp, &glyph)) return glyph;
  // Symbol fonts map their characters into the private-use page U+F000.
  if (FMetrics.SymbolCmap && cp < 0x100 && hb_font_get_nominal_glyph(FHbFont, 0xF000 + cp, &glyph))
    return glyph;
  for (char32_t other : GlyphStandIns(cp))
    if (hb_font_get_nominal_glyph(FHbFont, other, &glyph)) return glyph;
  return 0;
}

std::string FontFace::Table(uint32_t tag) const {
  hb_blob_t* blob = hb_face_reference_table(FHbFace, tag);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::string bytes(data ? data : "", data ? length : 0);
  hb_blob_destroy(blob);
  return bytes;
}

std::string_view FontFace::FileBytes() const {
  unsigned length = 0;
  const char* data = hb_blob_get_data(FBlob, &length);
  return std::string_view(data, length);
}

std::string FontFace::NameString(uint16_t nameId) const {
  FT_UInt count = FT_Get_Sfnt_Name_Count(FFtFace);
  int bestRank = 0;
  std::string best;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(FFtFace, i, &name) != 0 || name.name_id != nameId) continue;
    int rank = 0;
    bool utf16 = false;
    if (name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4)) {
      rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 4 : 3;
      utf16 = true;
    } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      rank = 2;
      utf16 = true;
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
      rank = 1;
    }
    if (rank <= bestRank) continue;
    UString text;
    if (utf16) {
      for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
        text.push_back(char16_t((name.string[k] << 8) | name.string[k + 1]));
    } else {
      for (FT_UInt k = 0; k < name.string_len; ++k) text.push_back(char16_t(name.string[k]));
    }
    best = Utf16ToUtf8(text);
    bestRank = rank;
  }
  return best;
}

cairo_font_face_t* FontFace::CairoFace() const {
  if (FCairoFace) return FCairoFace;
  // Unhinted outlines: glyphs keep the shapes and advances layout measured with.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(FFtFace, FT_LOAD_NO_HINTING);
  unsigned synth = 0;
  if (FFlags & ffSyntheticBold) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (FFlags & ffSyntheticItalic) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (synth) cairo_ft_font_face_set_synthesize(face, synth);
  // cairo may keep the face in its caches after this object is gone.
  {
    std::lock_guard<std::mutex> lock(LibraryMutex());
    FT_Reference_Face(FFtFace);
  }
  auto* hold = new TCairoHold{FFtFace, hb_blob_reference(FBlob)};
  if (cairo_font_face_set_user_data(face, &kHoldKey, hold, ReleaseHold) != CAIRO_STATUS_SUCCESS)
    ReleaseHold(hold);
  FCairoFace = face;
  return face;
}

}  // namespace quarn::os
