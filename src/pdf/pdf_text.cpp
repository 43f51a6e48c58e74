#include "pdf/pdf_text.h"

#include <algorithm>

#include "os/fonts/font_face.h"
#include "os/fonts/shaper.h"
#include "pdf/pdf_document.h"

namespace quarn {

namespace {

constexpr const char* kPdfA1FallbackMessage =
    "PDFA/1 expects font fallback to be enabled, and the required font is not available on this system";

}  // namespace

std::u32string PdfCodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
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

void AddGlyphFromChar(TPdfWrite& w, char32_t c, TPdfCanvas& canvas, TPdfFontTrueType* ttf, bool& nextLine) {
  TPdfDocument* doc = canvas.GetDoc();
  bool opening = w.AddGlyphFont() == fNone;
  uint16_t g = ttf->UsedGlyphOfChar(c);
  int32_t fallback = doc->FontFallBackIndex();
  if (doc->PDFA1() && g == 0 && fallback < 0) throw Exception(kPdfA1FallbackMessage);
  TPdfFontTrueType* use = ttf;
  double size = canvas.GetPage()->FontSize();
  if (g != 0 || !doc->UseFontFallBack() || fallback < 0) {
    if (w.AddGlyphFont() == fFallBack) {
      AddGlyphFlush(w, nextLine);
      opening = true;
    }
    w.SetAddGlyphFont(fMain);
  } else {
    if (w.AddGlyphFont() == fMain) {
      AddGlyphFlush(w, nextLine);
      opening = true;
    }
    w.SetAddGlyphFont(fFallBack);
    auto* fb = dynamic_cast<TPdfFontTrueType*>(
        canvas.SetFont(doc->TrueTypeFamilies()[size_t(fallback)], size, ttf->Style(), -1, fallback));
    if (fb) {
      use = fb->WinAnsiFont();
      g = use->UsedGlyphOfChar(c);
    }
  }
  canvas.SetPDFFont(use->CreateAssociatedUnicodeFont(), size);
  if (opening) w.Add('<');
  w.AddHex4(g);
}

// Shaped glyphs of one item, written with the Type0 variant; each glyph is kept with the characters
// of its cluster.
void AddGlyphs(TPdfWrite& w, const os::TShapedGlyphs& shaped, std::u16string_view text,
               const os::TScriptItem& item, TPdfCanvas& canvas, TPdfFontTrueType* ttf) {
  if (shaped.Glyphs.empty()) return;
  canvas.SetPDFFont(ttf->CreateAssociatedUnicodeFont(), canvas.GetPage()->FontSize());
  int32_t itemEnd = item.Start + item.Length;
  bool any = false;
  for (size_t k = 0; k < shaped.Glyphs.size(); ++k) {
    int32_t start = shaped.Clusters[k], end = itemEnd;
    for (int32_t c : shaped.Clusters)
      if (c > start && c < end) end = c;
    std::u32string chars = PdfCodePoints(
        text.substr(size_t(std::clamp(start, 0, int32_t(text.size()))), size_t(std::max(end - start, 0))));
    uint32_t glyph = shaped.Glyphs[k];
    uint16_t g = glyph <= 0xFFFF ? ttf->GetAndMarkGlyphAsUsed(uint16_t(glyph), chars) : 0;
    if (!any) w.Add('<');
    any = true;
    w.AddHex4(g);
  }
  if (any) w.Add("> Tj\n");
}

}  // namespace

void PdfAddUnicodeHexTextNoUniScribe(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf,
                                     bool& nextLine, TPdfCanvas& canvas) {
  std::u32string cps = PdfCodePoints(text);
  TPdfFontTrueType* winAnsi = ttf ? ttf->WinAnsiFont() : nullptr;
  bool symbolic = false;
  if (winAnsi) {
    TPdfFontTrueType* u = winAnsi->UnicodeFont();
    symbolic = u ? u->IsSymbolFont() : winAnsi->IsSymbolFont();
  }
  auto code = [&](char32_t c) {
    int32_t k = Cp1252Code(c);
    return !winAnsi && k < 0 ? int32_t('?') : k;
  };
  size_t i = 0, n = cps.size();
  while (i < n) {
    if (code(cps[i]) > 0 && !symbolic) {
      TPdfFont* font = winAnsi;
      if (winAnsi && canvas.GetPage()->Font() != winAnsi)
        canvas.SetPDFFont(winAnsi, canvas.GetPage()->FontSize());
      if (!font) font = canvas.GetPage()->Font();
      w.Add('(');
      for (; i < n && code(cps[i]) > 0; ++i) {
        char ch = char(uint8_t(code(cps[i])));
        w.AddEscapeText(std::string_view(&ch, 1), font);
      }
      w.Add(')');
      ShowOperator(w, nextLine);
      continue;
    }
    AddGlyphFromChar(w, cps[i++], canvas, winAnsi, nextLine);
    while (i < n && Cp1252Code(cps[i]) <= 0) AddGlyphFromChar(w, cps[i++], canvas, winAnsi, nextLine);
    AddGlyphFlush(w, nextLine);
  }
}

bool PdfAddUnicodeHexTextUniScribe(TPdfWrite& w, std::u16string_view text, TPdfFontTrueType* ttf,
                                   bool& nextLine, TPdfCanvas& canvas) {
  size_t zero = text.find(u'\0');
  if (zero != std::u16string_view::npos) text = text.substr(0, zero);
  if (text.empty() || !ttf) return false;
  std::vector<os::TScriptItem> items =
      os::Shaper::Itemize(text, canvas.RightToLeftText() ? os::bdRightToLeft : os::bdLeftToRight);
  bool shape = std::any_of(items.begin(), items.end(),
                           [](const os::TScriptItem& it) { return it.Complex || (it.Level & 1); });
  if (!shape) return false;
  std::vector<uint8_t> levels;
  for (const os::TScriptItem& it : items) levels.push_back(it.Level);
  std::vector<int32_t> order = os::Shaper::VisualOrder(levels);
  if (nextLine) {
    w.Add("T*\n");
    nextLine = false;
  }
  TPdfFontTrueType* winAnsi = ttf->WinAnsiFont();
  os::Shaper shaper;
  os::TShapedGlyphs shaped;
  for (int32_t index : order) {
    const os::TScriptItem& item = items[size_t(index)];
    if (item.Length <= 0) continue;
    shaper.Shape(*winAnsi->Face(), text, item, shaped);
    if (shaped.Status == os::ssMissingGlyphs) {
      // The family lacks the script: its characters take the plain path, which reaches the
      // fallback family.
      bool none = false;
      PdfAddUnicodeHexTextNoUniScribe(w, text.substr(size_t(item.Start), size_t(item.Length)), winAnsi, none,
                                      canvas);
    } else {
      AddGlyphs(w, shaped, text, item, canvas, winAnsi);
    }
  }
  return true;
}

void PdfAddUnicodeHexText(TPdfWrite& w, std::u16string_view text, bool nextLine, TPdfCanvas& canvas) {
  if (text.empty()) return;
  TPdfDocument* doc = canvas.GetDoc();
  TPdfFont* pageFont = canvas.GetPage()->Font();
  auto* ttf =
      pageFont && pageFont->TrueTypeFontsIndex() != 0 ? dynamic_cast<TPdfFontTrueType*>(pageFont) : nullptr;
  if (!(doc->UseUniscribe() && ttf &&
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
