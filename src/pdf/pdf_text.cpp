#include "pdf/pdf_text.h"

#include <algorithm>
#include <unordered_map>

#include <hb.h>

#include "base/unit_bounds.h"
#include "os/fonts/font_catalog.h"
#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"
#include "pdf/pdf_ttf.h"
#include "pdf/pdf_document.h"

namespace quarn {

namespace {

constexpr const char* kPdfA1FallbackMessage =
    "PDFA/1 expects font fallback to be enabled, and the required font is not available on this system";

}  // namespace

namespace {

// Calls AEach with the code points of text up to its first NUL, surrogate pairs joined and lone
// surrogates passed on as they are. Measuring goes through every word of the document several
// times, so the characters are not copied into an array of their own first.
template <class F>
void ForEachCodePoint(std::u16string_view text, F&& AEach) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AEach(c);
  }
}

// The code page 1252 code of c (as Cp1252Code), answered inline for the characters that are their
// own code, nearly all of Latin text.
int32_t CodeOf(char32_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? int32_t(c) : Cp1252Code(c); }

// The code point at text[i] and the code units it takes (a lone surrogate is one of its own).
char32_t CodePointAt(std::u16string_view text, size_t i, size_t& units) {
  char32_t c = text[i];
  units = 1;
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    units = 2;
  }
  return c;
}

}  // namespace

std::u32string PdfCodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&out](char32_t c) { out += c; });
  return out;
}

namespace {

void ShowOperator(TPdfWrite& w, bool& nextLine) {
  w.Add(nextLine ? " '\n" : " Tj\n");
  nextLine = false;
}

void AddGlyphFlush(TPdfWrite& w, bool& nextLine) {
  if (w.AddGlyphFont() == fNone) return;
  w.SetAddGlyphFont(fNone);
  w.Add('>');
  ShowOperator(w, nextLine);
}

// Glyphs of a face that stands in for a bold it lacks are outlined; a text's fallback face may
// lack the bold its own face has, or have the one its face makes up.
void StrokeAsItsFace(TPdfCanvas& canvas, const TPdfFontTrueType* font) {
  const os::FontFace* face = font ? font->Face().get() : nullptr;
  canvas.StrokeTextAsBold(face && (face->Flags() & os::ffSyntheticBold));
}

// The catalog family of a PDF font (its document family may be an alias such as "Arial"), and the
// design class the text's fallback faces should match; the last answer is kept, as consecutive
// characters ask for the same font. It is kept by the family's name and the document's font
// declarations, which decide the class of a family the catalog lacks: a font object of the next
// document may take the address of one of this document's.
os::TFontClass ClassOfFont(TPdfDocument* doc, TPdfFontTrueType* ttf) {
  const int32_t index = ttf->TrueTypeFontsIndex() - 1;
  if (index < 0 || size_t(index) >= doc->TrueTypeFamilies().size()) return os::fcSans;
  const std::string& family = doc->TrueTypeFamilies()[size_t(index)];
  thread_local std::string lastFamily;
  thread_local uint64_t lastVersion = 0;
  thread_local os::TFontClass lastClass = os::fcSans;
  const uint64_t version = os::DeclaredFontClassesVersion();
  if (family == lastFamily && version == lastVersion && !lastFamily.empty()) return lastClass;
  lastClass = os::FontCatalog::FamilyClass(os::ResolveFont(os::TFontRequest{Utf8ToUtf16(family)}).Family);
  lastFamily = family;
  lastVersion = version;
  return lastClass;
}

}  // namespace

TPdfFontTrueType* PdfFallbackFont(TPdfCanvas& canvas, char32_t c, TPdfFontTrueType* ttf) {
  TPdfDocument* doc = canvas.GetDoc();
  if (!doc->UseFontFallBack() || !ttf || doc->TrueTypeFamilies().empty()) return nullptr;
  const bool bold = ttf->Style().Contains(pfsBold), italic = ttf->Style().Contains(pfsItalic);
  const os::FontCatalog& catalog = os::FontCatalog::Default();
  const os::TCatalogFace* face = nullptr;
  if (!canvas.ComplexFallback().empty() && os::Shaper::IsComplexScriptChar(c)) {
    // The text's complex-script font where it has the character, else the catalog face of that
    // font's class; a name the catalog knows nothing of leaves the choice to the text's class.
    // The resolution is kept while the name and the declarations it depends on stay the same.
    thread_local std::string lastName;
    thread_local uint64_t lastVersion = 0;
    thread_local os::TResolvedFont last;
    const uint64_t version = os::DeclaredFontClassesVersion();
    if (lastName != canvas.ComplexFallback() || lastVersion != version) {
      last = os::ResolveFont(os::TFontRequest{Utf8ToUtf16(canvas.ComplexFallback())});
      lastName = canvas.ComplexFallback();
      lastVersion = version;
    }
    if (last.Route != os::frDefault) {
      face = catalog.FindFace(last.Family, bold, italic);
      if (face && !face->Covers(c))
        face = catalog.FallbackFace(c, bold, italic, catalog.FamilyClass(last.Family));
    }
  }
  if (!face) face = catalog.FallbackFace(c, bold, italic, ClassOfFont(doc, ttf->WinAnsiFont()));
  if (!face) return nullptr;
  int32_t index = doc->GetTrueTypeFontIndex(face->Family);
  if (index < 0 || index + 1 == ttf->TrueTypeFontsIndex()) return nullptr;
  auto* font = dynamic_cast<TPdfFontTrueType*>(
      canvas.SetFont(face->Family, canvas.GetPage()->FontSize(), ttf->Style(), -1, index));
  return font ? font->WinAnsiFont() : nullptr;
}

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AddGlyphFromChar(TPdfWrite& w, char32_t c, TPdfCanvas& canvas, TPdfFontTrueType* ttf, bool& nextLine) {
  TPdfDocument* doc = canvas.GetDoc();
  // A lone surrogate is no character: it prints as the replacement character.
  if (IsSurrogate(c)) c = 0xFFFD;
  c = ttf->WrittenChar(c);
  uint16_t g = ttf->UsedGlyphOfChar(c);
  int32_t fallback = doc->FontFallBackIndex();
  if (doc->PDFA1() && g == 0 && fallback < 0) throw Exception(kPdfA1FallbackMessage);
  TPdfFontTrueType* use = ttf;
  double size = canvas.GetPage()->FontSize();
  if (g == 0 && doc->UseFontFallBack()) {
    // The catalog face that covers the character, of the text's class and style where there is a
    // choice; a character no face covers prints as the replacement character.
    TPdfFontTrueType* fb = PdfFallbackFont(canvas, c, ttf);
    if (!fb && c != 0xFFFD) {
      c = 0xFFFD;
      g = ttf->UsedGlyphOfChar(c);
      if (g == 0) fb = PdfFallbackFont(canvas, c, ttf);
    }
    if (!fb && g == 0 && fallback >= 0) {
      fb = dynamic_cast<TPdfFontTrueType*>(
          canvas.SetFont(doc->TrueTypeFamilies()[size_t(fallback)], size, ttf->Style(), -1, fallback));
      if (fb) fb = fb->WinAnsiFont();
    }
    if (fb) {
      use = fb;
      g = use->UsedGlyphOfChar(c);
    }
  }
  TPdfFont* target = use->CreateAssociatedUnicodeFont();
  // A font change closes the open string: Tf may not stand inside it.
  if (w.AddGlyphFont() != fNone && canvas.GetPage()->Font() != target) AddGlyphFlush(w, nextLine);
  bool opening = w.AddGlyphFont() == fNone;
  canvas.SetPDFFont(target, size);
  w.SetAddGlyphFont(use == ttf ? fMain : fFallBack);
  if (opening) {
    StrokeAsItsFace(canvas, use);
    w.Add('<');
  }
  w.AddHex4(g);
}

// One face's part of a script item.
struct TFaceRun {
  int32_t Start = 0;
  int32_t Length = 0;
  TPdfFontTrueType* Font = nullptr;  // WinAnsi variant
};

// Splits an item into runs of one face: the text's own face where it has the character, else the
// catalog face that covers it. Marks, joiners and characters of no script of their own stay with
// the run before them when its face has them, so a cluster is never split between faces.
void SplitByFace(std::u16string_view text, const os::TScriptItem& item, TPdfFontTrueType* ttf,
                 TPdfCanvas& canvas, std::vector<TFaceRun>& runs) {
  runs.clear();
  hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
  const os::FontFace& own = *ttf->Face();
  const int32_t end = item.Start + item.Length;
  for (int32_t i = item.Start; i < end;) {
    int32_t at = i;
    char32_t c = text[size_t(i++)];
    if (c >= 0xD800 && c <= 0xDBFF && i < end && text[size_t(i)] >= 0xDC00 && text[size_t(i)] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[size_t(i++)] - 0xDC00);
    TPdfFontTrueType* font = nullptr;
    if (!runs.empty()) {
      hb_script_t script = hb_unicode_script(ufuncs, c);
      bool joins = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || c == 0x200C || c == 0x200D;
      if (joins &&
          (runs.back().Font == ttf ? own.GlyphIndex(c) != 0 : runs.back().Font->Face()->GlyphIndex(c) != 0))
        font = runs.back().Font;
      else if (script == HB_SCRIPT_INHERITED)
        font = runs.back().Font;  // a mark no face of the run has still belongs to its base
    }
    if (!font) font = own.GlyphIndex(c) != 0 ? ttf : PdfFallbackFont(canvas, c, ttf);
    if (!font) font = ttf;
    if (!runs.empty() && runs.back().Font == font)
      runs.back().Length = i - runs.back().Start;
    else
      runs.push_back({at, i - at, font});
  }
}

// Shaped glyphs of one run, written with the Type0 variant of its font; each glyph is kept with
// the characters of its cluster. The shaper's advances and offsets are kept through TJ
// adjustments and text rise, so marks sit where the font's positioning puts them.
void AddGlyphs(TPdfWrite& w, const os::TShapedGlyphs& shaped, std::u16string_view text, int32_t itemEnd,
               TPdfCanvas& canvas, TPdfFontTrueType* ttf) {
  if (shaped.Glyphs.empty()) return;
  const double size = canvas.GetPage()->FontSize();
  canvas.SetPDFFont(ttf->CreateAssociatedUnicodeFont(), size);
  StrokeAsItsFace(canvas, ttf);
  // Word spacing widens single-byte spaces only; a justified row's shaped spaces take it here.
  const double wordSpace = size > 0 ? canvas.GetPage()->WordSpace() * 1000.0 / size : 0;
  const os::FontFace& face = *ttf->Face();
  const double scale = face.UnitsPerEm() > 0 ? 1000.0 / face.UnitsPerEm() : 0;
  // Cluster ends: the next larger cluster start of the item (glyph order is visual).
  std::vector<int32_t> starts(shaped.Clusters);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  bool open = false;
  double pending = 0;  // TJ adjustment owed before the next glyph
  auto number = [&](double n) {
    if (std::abs(n) < 0.005) return;
    if (!open) {
      w.Add('[');
      open = true;
    }
    w.AddWithSpace(n, 2);
  };
  for (size_t k = 0; k < shaped.Glyphs.size(); ++k) {
    int32_t start = shaped.Clusters[k];
    auto next = std::upper_bound(starts.begin(), starts.end(), start);
    int32_t end = next == starts.end() ? itemEnd : *next;
    std::u32string chars = PdfCodePoints(
        text.substr(size_t(std::clamp(start, 0, int32_t(text.size()))), size_t(std::max(end - start, 0))));
    uint32_t glyph = shaped.Glyphs[k];
    // A glyph of no character of its own in a cluster of several glyphs (a vowel sign's
    // contextual form beside its consonant) stands for the characters no other glyph of the
    // cluster shows, so the text extracts once, not the whole cluster again.
    if (chars.size() > 1 && face.GlyphIndex(chars.front()) != glyph) {
      std::u32string rest;
      for (char32_t c : chars) {
        uint32_t own = face.GlyphIndex(c);
        bool shown = false;
        for (size_t j = 0; j < shaped.Glyphs.size() && !shown; ++j)
          shown = shaped.Clusters[j] == start && j != k && shaped.Glyphs[j] == own && own != 0;
        if (!shown) rest += c;
      }
      if (!rest.empty()) chars = std::move(rest);
    }
    uint16_t g = glyph <= 0xFFFF ? ttf->GetAndMarkGlyphAsUsed(uint16_t(glyph), chars) : 0;
    const double xoff = shaped.XOffsets[k] * scale, yoff = shaped.YOffsets[k] * scale;
    const double drawn = PdfTrueTypeWidth(face.GlyphAdvance(g), face.UnitsPerEm());
    const double advance = shaped.Advances[k] * scale;
    if (yoff != 0) {
      // A raised or lowered glyph (a mark above or below its base) is shown on its own with the
      // text rise; the rise goes back to 0 after it.
      number(pending - xoff);
      if (open) w.Add("] TJ\n");
      open = false;
      w.AddWithSpace(yoff * size / 1000.0, 3).Add("Ts <").AddHex4(g).Add("> Tj 0 Ts\n");
      pending = xoff + drawn - advance;
      continue;
    }
    number(pending - xoff);
    if (!open) {
      w.Add('[');
      open = true;
    }
    w.Add('<').AddHex4(g).Add('>');
    pending = xoff + drawn - advance;
    if (wordSpace > 0 && chars.size() == 1 && chars.front() == u' ') pending -= wordSpace;
  }
  number(pending);
  if (open) w.Add("] TJ\n");
}

// The runs of text in visual order, each with its font and shaped glyphs; false when the text
// needs no shaping (no complex or right-to-left item).
struct TShapedRun {
  TFaceRun Run;
  int32_t ItemEnd = 0;
  uint8_t Level = 0;
  os::TShapedGlyphs Shaped;
};

bool ShapeText(std::u16string_view text, TPdfFontTrueType* winAnsi, TPdfCanvas& canvas,
               std::vector<TShapedRun>& out) {
  out.clear();
  // A right-to-left piece is always shaped: its order and its mirrored brackets come from the
  // shaper, whatever its characters.
  const bool rtl = canvas.RightToLeftText();
  if (!rtl && !os::Shaper::MayNeedShaping(text)) return false;
  std::vector<os::TScriptItem> items = os::Shaper::Itemize(text, rtl ? os::bdRightToLeft : os::bdAuto);
  bool shape = std::any_of(items.begin(), items.end(),
                           [](const os::TScriptItem& it) { return it.Complex || (it.Level & 1); });
  if (!shape) return false;
  std::vector<uint8_t> levels;
  for (const os::TScriptItem& it : items) levels.push_back(it.Level);
  std::vector<int32_t> order = os::Shaper::VisualOrder(levels);
  os::Shaper shaper;
  std::vector<TFaceRun> runs;
  for (int32_t index : order) {
    const os::TScriptItem& item = items[size_t(index)];
    if (item.Length <= 0) continue;
    SplitByFace(text, item, winAnsi, canvas, runs);
    if (item.Level & 1) std::reverse(runs.begin(), runs.end());
    for (const TFaceRun& run : runs) {
      os::TScriptItem part = item;
      part.Start = run.Start;
      part.Length = run.Length;
      TShapedRun& shaped = out.emplace_back();
      shaped.Run = run;
      shaped.ItemEnd = run.Start + run.Length;
      shaped.Level = item.Level;
      shaper.Shape(*run.Font->Face(), text, part, shaped.Shaped);
    }
  }
  return true;
}

// Whether a face makes up the italic asked for, having none of its own.
bool MakesUpItalic(const TPdfFontTrueType* font) {
  const os::FontFace* face = font ? font->Face().get() : nullptr;
  return face && (face->Flags() & os::ffSyntheticItalic);
}

}  // namespace

bool PdfSlantPieces(std::u16string_view text, TPdfFontTrueType* ttf, TPdfCanvas& canvas,
                    std::vector<TPdfSlantPiece>& pieces) {
  pieces.clear();
  // Plain ASCII, as nearly every row of a Western document is, prints in the text's own face: told
  // in one quick pass, as every piece of text drawn asks.
  if (const TUnitBounds range = UnitBounds(text); range.Low > 0 && range.High < 0x80) return false;
  if (size_t zero = text.find(u'\0'); zero != std::u16string_view::npos) text = text.substr(0, zero);
  TPdfFontTrueType* own = ttf ? ttf->WinAnsiFont() : nullptr;
  if (!own || !own->Face() || !canvas.GetDoc()->UseFontFallBack() || canvas.RightToLeftText()) return false;
  // Characters that are their own code page 1252 code print in the text's own face.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return CodeOf(c) > 0; })) return false;
  if (os::Shaper::MayNeedShaping(text)) {
    const std::vector<os::TScriptItem> items = os::Shaper::Itemize(text, os::bdAuto);
    if (std::any_of(items.begin(), items.end(),
                    [](const os::TScriptItem& it) { return it.Complex || (it.Level & 1); }))
      return false;
  }
  const bool ownSlant = MakesUpItalic(own);
  const os::FontFace& face = *own->Face();
  // Finding a fallback face selects it on the canvas: nothing of that may reach the page.
  struct TMeasure {
    TPdfCanvas& Canvas;
    explicit TMeasure(TPdfCanvas& c) : Canvas(c) { Canvas.BeginMeasure(); }
    ~TMeasure() { Canvas.EndMeasure(); }
  } measure(canvas);
  size_t units = 0;
  for (size_t i = 0; i < text.size(); i += units) {
    const char32_t c = CodePointAt(text, i, units);
    bool slant = ownSlant;
    if (CodeOf(c) <= 0 && !IsSurrogate(c) && !os::Shaper::IsDefaultIgnorable(c) && face.GlyphIndex(c) == 0)
      if (TPdfFontTrueType* fb = PdfFallbackFont(canvas, c, own)) slant = MakesUpItalic(fb);
    if (!pieces.empty() && pieces.back().Slanted == slant)
      pieces.back().Length += units;
    else
      pieces.push_back({units, slant});
  }
  return true;
}

namespace {

// Text of printable Latin-1 characters only (U+0020 to U+00FF), as nearly every text of a
// Western document is: it holds no NUL to end it early and nothing the shaper would change, which
// one pass (of minimum and maximum, done many units at once) tells instead of the three scans of
// the general path.
bool PrintableLatin1(std::u16string_view text) {
  const TUnitBounds range = UnitBounds(text);
  return range.Low >= 0x20 && range.High <= 0xFF;
}

// The plain path for text that holds no NUL.
void AddPlainText(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf, bool& nextLine,
                  TPdfCanvas& canvas) {
  TPdfFontTrueType* winAnsi = ttf ? ttf->WinAnsiFont() : nullptr;
  bool symbolic = false;
  if (winAnsi) {
    TPdfFontTrueType* u = winAnsi->UnicodeFont();
    symbolic = u ? u->IsSymbolFont() : winAnsi->IsSymbolFont();
  }
  auto code = [&](char32_t c) {
    int32_t k = CodeOf(c);
    return !winAnsi && k < 0 ? int32_t('?') : k;
  };
  size_t i = 0, units = 0;
  const size_t n = text.size();
  while (i < n) {
    char32_t c = CodePointAt(text, i, units);
    if (code(c) > 0 && !symbolic) {
      TPdfFont* font = winAnsi;
      if (winAnsi && canvas.GetPage()->Font() != winAnsi)
        canvas.SetPDFFont(winAnsi, canvas.GetPage()->FontSize());
      if (!font) font = canvas.GetPage()->Font();
      StrokeAsItsFace(canvas, winAnsi);
      w.Add('(');
      while (i < n) {
        // Letters, digits and punctuation are their own code and go from the text straight into
        // the writer's buffer; the others are looked up one by one.
        i += w.AddEscapeLatin1(text.substr(i), font);
        if (i >= n) break;
        const int32_t k = code(c = CodePointAt(text, i, units));
        if (k <= 0) break;
        const char byte = char(uint8_t(k));
        w.AddEscapeText(std::string_view(&byte, 1), font);
        i += units;
      }
      w.Add(')');
      ShowOperator(w, nextLine);
      continue;
    }
    // Direction controls, joiners and their like show nothing (and were measured as nothing).
    for (bool first = true; i < n && (first || CodeOf(c = CodePointAt(text, i, units)) <= 0);
         first = false, i += units)
      if (!os::Shaper::IsDefaultIgnorable(c)) AddGlyphFromChar(w, c, canvas, winAnsi, nextLine);
    AddGlyphFlush(w, nextLine);
  }
}

}  // namespace

void PdfAddUnicodeHexTextNoUniScribe(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf,
                                     bool& nextLine, TPdfCanvas& canvas) {
  // The text ends at its first NUL. Every piece of text the pages show comes through here, so
  // the characters are read where they stand.
  if (size_t zero = text.find(u'\0'); zero != std::u16string_view::npos) text = text.substr(0, zero);
  AddPlainText(w, text, ttf, nextLine, canvas);
}

bool PdfAddUnicodeHexTextUniScribe(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf,
                                   bool& nextLine, TPdfCanvas& canvas) {
  size_t zero = text.find(u'\0');
  if (zero != std::u16string_view::npos) text = text.substr(0, zero);
  if (text.empty() || !ttf) return false;
  TPdfFontTrueType* winAnsi = ttf->WinAnsiFont();
  std::vector<TShapedRun> runs;
  if (!ShapeText(text, winAnsi, canvas, runs)) return false;
  if (nextLine) {
    w.Add("T*\n");
    nextLine = false;
  }
  for (const TShapedRun& run : runs) {
    if (run.Shaped.Status == os::ssMissingGlyphs) {
      // No face has some of the run's characters: the plain path prints them as the
      // replacement character.
      bool none = false;
      PdfAddUnicodeHexTextNoUniScribe(w, text.substr(size_t(run.Run.Start), size_t(run.Run.Length)),
                                      run.Run.Font, none, canvas);
    } else {
      // Glyphs of a left-to-right shaped run may be reordered, split or joined within a cluster
      // (a vowel sign drawn before its consonant): the run carries its text in logical order,
      // which is what readers extract. Readers put right-to-left glyphs in logical order
      // themselves (and would reverse such a text again), so those go by their ToUnicode.
      const bool actual = !(run.Level & 1);
      if (actual) {
        w.Add("/Span <</ActualText <FEFF");
        for (int32_t i = run.Run.Start; i < run.Run.Start + run.Run.Length; ++i) w.AddHex4(text[size_t(i)]);
        w.Add(">>> BDC\n");
      }
      AddGlyphs(w, run.Shaped, text, run.ItemEnd, canvas, run.Run.Font);
      if (actual) w.Add("EMC\n");
    }
  }
  return true;
}

double PdfPlainTextWidth(std::u16string_view text, TPdfFontTrueType* ttf, TPdfCanvas& canvas) {
  TPdfDocument* doc = canvas.GetDoc();
  TPdfFontTrueType* w = ttf->WinAnsiFont();
  // Characters that are their own code page 1252 code take their width from the font's table
  // straight away; the rest, and a character the font lacks, go the whole way.
  const uint16_t* table = w->WinAnsiWidths();
  double sum = 0;
  ForEachCodePoint(text, [&](char32_t c) {
    if (table && c >= 0x20 && c <= 0xFF && (c < 0x80 || c >= 0xA0)) {
      if (const int32_t width = table[c - 0x20]; width != 0) {
        sum += width;
        return;
      }
    }
    if (IsSurrogate(c)) c = 0xFFFD;
    if (os::Shaper::IsDefaultIgnorable(c)) return;
    int32_t width = w->GetWideCharWidth(c);
    // A glyph of no advance (a combining mark, which sits on the character before it) is drawn
    // with none: only a character the font has no glyph for looks further.
    if (width == 0 && Cp1252Code(c) <= 0 && w->UsedGlyphOfChar(c) != 0) return;
    if (width == 0 && doc->UseFontFallBack()) {
      // As drawn: the covering catalog face, else the replacement character.
      TPdfFontTrueType* fb = PdfFallbackFont(canvas, c, w);
      if (!fb && c != 0xFFFD) {
        width = w->GetWideCharWidth(0xFFFD);
        if (width == 0) fb = PdfFallbackFont(canvas, 0xFFFD, w);
        c = 0xFFFD;
      }
      if (!fb && width == 0 && doc->FontFallBackIndex() >= 0) {
        int32_t index = doc->FontFallBackIndex();
        fb = dynamic_cast<TPdfFontTrueType*>(canvas.SetFont(
            doc->TrueTypeFamilies()[size_t(index)], canvas.GetPage()->FontSize(), w->Style(), -1, index));
      }
      if (fb) {
        width = fb->GetWideCharWidth(c);
        if (width == 0 && Cp1252Code(c) <= 0 && fb->UsedGlyphOfChar(c) != 0) return;
      }
    }
    sum += width == 0 ? 600 : width;
  });
  return sum;
}

bool PdfSimpleTextWidth(std::u16string_view text, const TPdfFontTrueType* ttf, double& width) {
  const uint16_t* table = ttf->WinAnsiFont()->Latin1Widths();
  int64_t sum = 0;
  if (!table || !PdfSumSimpleWidths(text, table, sum)) return false;
  width = double(sum);
  return true;
}

const uint16_t* PdfSimpleWidths(TPdfFont* font) {
  TPdfFontTrueType* ttf = font && font->TrueTypeFontsIndex() != 0 ? font->AsTrueType() : nullptr;
  return ttf ? ttf->WinAnsiFont()->Latin1Widths() : nullptr;
}

bool PdfShapedTextWidth(std::u16string_view text, TPdfFontTrueType* ttf, TPdfCanvas& canvas, double& width) {
  size_t zero = text.find(u'\0');
  if (zero != std::u16string_view::npos) text = text.substr(0, zero);
  if (text.empty() || !ttf) return false;
  if (!canvas.RightToLeftText() && !os::Shaper::MayNeedShaping(text)) return false;
  // Line breaking measures the same words again and again: short texts keep their shaped width
  // (per face, which lives for the process, direction and fallback setting; -1 for text that needs
  // no shaping), in a table that is emptied when it grows large.
  constexpr size_t kCachedLength = 64, kCacheSize = 1 << 14;
  thread_local std::unordered_map<std::u16string, double> cache;
  thread_local const void* cacheFace = nullptr;
  std::u16string key;
  if (text.size() <= kCachedLength) {
    const void* face = ttf->WinAnsiFont()->Face().get();
    if (cacheFace != face || cache.size() >= kCacheSize) {
      cache.clear();
      cacheFace = face;
    }
    key.assign(text);
    key += canvas.RightToLeftText() ? u'R' : u'L';
    key += canvas.GetDoc()->UseFontFallBack() ? u'F' : u'-';
    if (auto it = cache.find(key); it != cache.end()) {
      if (it->second < 0) return false;
      width = it->second;
      return true;
    }
  }
  std::vector<TShapedRun> runs;
  if (!ShapeText(text, ttf->WinAnsiFont(), canvas, runs)) {
    if (!key.empty()) cache.emplace(std::move(key), -1.0);
    return false;
  }
  width = 0;
  for (const TShapedRun& run : runs) {
    if (run.Shaped.Status == os::ssMissingGlyphs) {
      width +=
          PdfPlainTextWidth(text.substr(size_t(run.Run.Start), size_t(run.Run.Length)), run.Run.Font, canvas);
      continue;
    }
    const int32_t upem = run.Run.Font->Face()->UnitsPerEm();
    if (upem <= 0) continue;
    for (int32_t a : run.Shaped.Advances) width += a * 1000.0 / upem;
  }
  if (!key.empty()) cache.emplace(std::move(key), width);
  return true;
}

void PdfAddUnicodeHexText(TPdfWrite& w, std::u16string_view text, bool nextLine, TPdfCanvas& canvas) {
  if (text.empty()) return;
  TPdfDocument* doc = canvas.GetDoc();
  TPdfFont* pageFont = canvas.GetPage()->Font();
  auto* ttf = pageFont && pageFont->TrueTypeFontsIndex() != 0 ? pageFont->AsTrueType() : nullptr;
  if (!canvas.RightToLeftText() && PrintableLatin1(text))
    AddPlainText(w, text, ttf, nextLine, canvas);
  else if (!(doc->UseUniscribe() && ttf &&
             PdfAddUnicodeHexTextUniScribe(w, text, ttf->WinAnsiFont(), nextLine, canvas)))
    PdfAddUnicodeHexTextNoUniScribe(w, text, ttf, nextLine, canvas);
  // A run of the fallback family leaves its font selected; the text's own family is selected
  // again so that the next text does not take the fallback as its font.
  TPdfFont* now = canvas.GetPage()->Font();
  if (ttf && now != ttf->WinAnsiFont() && now != ttf->WinAnsiFont()->UnicodeFont())
    canvas.SetPDFFont(pageFont, canvas.GetPage()->FontSize());
}

void PdfAddToUnicodeHexText(TPdfWrite& w, std::string_view text, bool nextLine, TPdfCanvas& canvas) {
  UString wide = w.ToWideChar(text);
  PdfAddUnicodeHexText(w, wide, nextLine, canvas);
}

}  // namespace quarn
