// The canvas's font selection and text operators.
#include <algorithm>
#include <cctype>
#include <vector>

#include "base/code_page.h"
#include "os/fonts/font_catalog.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_text.h"

namespace quarn {

namespace {

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && PdfSameNoCase(s.substr(0, prefix.size()), prefix);
}

TPdfFontTrueType* AsTrueType(TPdfFont* f) {
  return f && f->TrueTypeFontsIndex() != 0 ? f->AsTrueType() : nullptr;
}

}  // namespace

void TPdfCanvas::SetPDFFont(TPdfFont* font, double size) {
  if (!font || !FPage) return;
  if (FPage->Font() == font && FPage->FontSize() == size) return;
  if (!(size >= 0 && size <= 2000)) throw EPdfInvalidValue("SetFontSize");
  if (FPageFontList && font->Data() && !FPageFontList->ValueByName(font->ShortCut()))
    FPageFontList->AddItem(font->ShortCut(), font->Data());
  if (FContents) FContents->Writer().Add('/').Add(font->ShortCut()).Add(' ').AddWithSpace(size).Add("Tf\n");
  FPage->SetFont(font);
  FPage->SetFontSize(size);
}

TPdfFont* TPdfCanvas::SetFont(std::string_view name, double size, TPdfFontStyles style, int32_t charSet,
                              int32_t forceTTF, bool isFixedWidth) {
  if (!FDoc) return nullptr;
  TPdfDocument* doc = FDoc;
  int32_t index = forceTTF;
  if (forceTTF < 0) {
    // PDF/A-1 needs every font embedded, so the standard fonts are not used there.
    if (doc->CharSet() == 0 && doc->StandardFontsReplace() && !doc->PDFA1()) {
      static constexpr const char* shortNames[3] = {"Times", "Helvetica", "Courier"};
      static constexpr const char* longNames[3] = {"Times New Roman", "Arial", "Courier New"};
      for (int family = 0; family < 3; ++family) {
        if (!PdfSameNoCase(name, shortNames[family]) && !PdfSameNoCase(name, longNames[family])) continue;
        int std = family * 4 + (style.Contains(pfsBold) ? 1 : 0) + (style.Contains(pfsItalic) ? 2 : 0);
        const char* stdName = TPdfFontType1::StandardName(std);
        TPdfFont* font = doc->GetRegisteredNotTrueTypeFont(stdName);
        if (!font) {
          font = new TPdfFontType1(doc, stdName, TPdfFontType1::StandardWidths(std));
          doc->RegisterFont(font);
        }
        SetPDFFont(font, size);
        return font;
      }
    }
    bool heavy = false;
    if (!FPreviousRasterFontName.empty() && name == FPreviousRasterFontName) {
      index = FPreviousRasterFontIndex;
      heavy = FPreviousRasterBold;
    } else {
      index = doc->GetTrueTypeFontIndex(name);
      if (index < 0) {
        if (isFixedWidth) index = doc->GetTrueTypeFontIndex("Courier New");
        if (index < 0 && StartsNoCase(name, "TIMES")) index = doc->GetTrueTypeFontIndex("Times New Roman");
        if (index < 0 && StartsNoCase(name, "HELVETICA")) index = doc->GetTrueTypeFontIndex("Arial");
        if (index < 0 && StartsNoCase(name, "COURIER")) index = doc->GetTrueTypeFontIndex("Courier New");
        // Any other name goes where the screen and raster output take it (the resolver's aliases,
        // else the stand-in of its class, else its default family), so a symbol font name or a
        // family nobody installed is drawn in the face it was measured with. A heavy family
        // (Arial Black) keeps its weight in the stand-in's bold face.
        if (index < 0 && !doc->TrueTypeFamilies().empty()) {
          os::TResolvedFont r = os::ResolveFont(os::TFontRequest{Utf8ToUtf16(name)});
          index = doc->GetTrueTypeFontIndex(r.Family);
          heavy = index >= 0 && (r.Bold || r.SyntheticBold);
        }
        if (index < 0) index = doc->FontFallBackIndex();
        if (index < 0) index = doc->GetTrueTypeFontIndex("Arial");
        if (index < 0) return nullptr;
        FPreviousRasterFontName = std::string(name);
        FPreviousRasterFontIndex = index;
        FPreviousRasterBold = heavy;
      }
    }
    if (heavy) style.Include(pfsBold);
  }
  if (index < 0 || size_t(index) >= doc->TrueTypeFamilies().size()) return nullptr;
  uint8_t cs = charSet < 0 ? doc->CharSet() : uint8_t(charSet);
  TPdfFontTrueType* font = doc->GetRegisteredTrueTypeFont(index + 1, style, cs);
  if (!font) {
    TPdfLogFont lf;
    lf.Height = -1000;
    lf.Weight = style.Contains(pfsBold) ? 700 : 400;
    lf.Italic = style.Contains(pfsItalic);
    lf.Underline = style.Contains(pfsUnderline);
    lf.StrikeOut = style.Contains(pfsStrikeOut);
    lf.CharSet = cs;
    lf.PitchAndFamily = isFixedWidth ? kFixedPitch : 0;
    lf.FaceName = Utf8ToUtf16(doc->TrueTypeFamilies()[size_t(index)]);
    font = TPdfFontTrueType::Create(doc, index, style, lf);
  }
  if (forceTTF < 0) SetPDFFont(font, size);
  return font;
}

TPdfFont* TPdfCanvas::SetFont(const TPdfLogFont& logFont, double size) {
  if (!FDoc) return nullptr;
  if (TPdfFontTrueType* f = FDoc->GetRegisteredTrueTypeFont(logFont)) {
    SetPDFFont(f, size);
    return f;
  }
  TPdfFontStyles style;
  if (logFont.Italic) style.Include(pfsItalic);
  if (logFont.Underline) style.Include(pfsUnderline);
  if (logFont.StrikeOut) style.Include(pfsStrikeOut);
  if (logFont.Weight > 599) style.Include(pfsBold);
  return SetFont(Utf16ToUtf8(logFont.FaceName), size, style, logFont.CharSet, -1,
                 (logFont.PitchAndFamily & 3) == kFixedPitch);
}

void TPdfCanvas::ShowText(std::string_view text, bool nextLine) {
  if (!FContents || text.empty() || !FPage) return;
  TPdfWrite& w = FContents->Writer();
  bool high = false;
  for (char c : text) high = high || uint8_t(c) >= 128;
  if (FDoc->CharSet() != 0 && high) {
    if (AsTrueType(FPage->Font())) {
      PdfAddToUnicodeHexText(w, text, nextLine, *this);
    } else {
      w.Add('<').AddHex(text).Add('>').Add(nextLine ? " '\n" : " Tj\n");
    }
    return;
  }
  if (TPdfFontTrueType* t = AsTrueType(FPage->Font()); t && t->Unicode())
    SetPDFFont(t->WinAnsiFont(), FPage->FontSize());
  w.Add('(').AddEscapeText(text, FPage->Font()).Add(')').Add(nextLine ? " '\n" : " Tj\n");
}

void TPdfCanvas::ShowText(std::u16string_view text, bool nextLine) {
  if (!FContents || text.empty() || !FPage) return;
  // The faces of the text may outline some of its glyphs; what follows in the text object is drawn
  // as it was before.
  const bool stroked = FTextStroked;
  PdfAddUnicodeHexText(FContents->Writer(), text, nextLine, *this);
  StrokeTextAsBold(stroked);
}

void TPdfCanvas::StrokeTextAsBold(bool on) {
  if (!FContents || !FPage || on == FTextStroked) return;
  if (on) {
    // Outlined in the fill's colour; a fill whose colour is not known here (CMYK) is left as it is.
    const TGraphicsState& g = Graphics();
    if (!g.HasFill) return;
    SetRGBStrokeColor(g.Fill);
    SetLineWidth(FPage->FontSize() / 33.0);
  }
  FContents->Writer().Add(on ? "2 Tr\n" : "0 Tr\n");
  FTextStroked = on;
}

void TPdfCanvas::TextOut(double x, double y, std::string_view text) {
  if (!FContents) return;
  FContents->Writer().Add("BT\n").AddPoint(x, y).Add("Td\n");
  ShowText(text);
  FContents->Writer().Add("ET\n");
}

void TPdfCanvas::TextOutW(double x, double y, std::u16string_view text) {
  if (!FContents) return;
  FContents->Writer().Add("BT\n").AddPoint(x, y).Add("Td\n");
  ShowText(text);
  FContents->Writer().Add("ET\n");
}

void TPdfCanvas::TextOutSynthetic(double x, double y, std::u16string_view text, bool oblique,
                                  double strokeWidth, int32_t strokeColor) {
  if (!FContents) return;
  // The characters the text's face lacks print in fallback faces, which may lack the italic the
  // text's face has, or have the one it makes up: each piece leans as its faces make it, in a text
  // object of its own, as the slant is the text matrix's.
  std::vector<TPdfSlantPiece> pieces;
  TPdfFontTrueType* ttf = FPage ? AsTrueType(FPage->Font()) : nullptr;
  const bool stroke = strokeWidth > 0;
  if (!ttf || !PdfSlantPieces(text, ttf, *this, pieces)) {
    // One piece in the text's own face, as nearly every text is: upright and unstroked it is one
    // text object, with no list of pieces made for it.
    if (!stroke && !oblique) return TextOutW(x, y, text);
    pieces.assign(1, TPdfSlantPiece{text.size(), oblique});
  }
  if (!stroke && pieces.size() == 1 && !pieces[0].Slanted) return TextOutW(x, y, text);
  // Where each piece starts, measured before any is written, with the text's own font; word
  // spacing widens the blanks before it. Measuring may select fallback faces: not on the page.
  std::vector<double> starts(pieces.size(), x);
  BeginMeasure();
  for (size_t i = 1, at = pieces[0].Length; i < pieces.size(); at += pieces[i++].Length) {
    const std::u16string_view before = text.substr(0, at);
    const double blanks = double(std::count(before.begin(), before.end(), u' '));
    // Character spacing follows every character before it (a surrogate pair is one).
    const double chars = double(
        std::count_if(before.begin(), before.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
    starts[i] = x + (UnicodeTextWidth(before) + blanks * FPage->WordSpace() + chars * FPage->CharSpace()) *
                        FPage->HorizontalScaling() / 100.0;
  }
  EndMeasure();
  TPdfWrite& w = FContents->Writer();
  // The stroke's colour and width live in a saved state of their own, so the canvas's remembered
  // pen and font stay true after it.
  if (stroke) {
    GSave();
    SetRGBStrokeColor(strokeColor);
    SetLineWidth(strokeWidth);
  }
  size_t at = 0;
  for (size_t i = 0; i < pieces.size(); at += pieces[i++].Length) {
    w.Add("BT\n");
    // A slant of about 12 degrees, as the usual obliques have.
    if (pieces[i].Slanted)
      w.Add("1 0 0.2126 1 ").AddPoint(starts[i], y).Add("Tm\n");
    else
      w.AddPoint(starts[i], y).Add("Td\n");
    // The rendering mode is the graphics state's: it holds from one text object to the next.
    if (stroke && i == 0) {
      w.Add("2 Tr\n");
      FTextStroked = true;
    }
    ShowText(text.substr(at, pieces[i].Length));
    if (FTextStroked && i + 1 == pieces.size()) {
      w.Add("0 Tr\n");
      FTextStroked = false;
    }
    w.Add("ET\n");
  }
  if (stroke) GRestore();
}

double TPdfCanvas::UnicodeTextWidth(std::u16string_view text) {
  if (text.empty() || !FPage) return 0;
  // Left-to-right Latin text in a TrueType font, nearly all text measured, is summed in one pass.
  // Line breaking comes here for every word, so the other kinds are measured out of its way.
  TPdfFontTrueType* t = AsTrueType(FPage->Font());
  double sum = 0;
  if (!t || FRightToLeftText || !PdfSimpleTextWidth(text, t, sum)) sum = OtherTextWidth(text, t);
  return sum * FPage->FontSize() / 1000.0;
}

double TPdfCanvas::OtherTextWidth(std::u16string_view text, TPdfFontTrueType* ttf) {
  double sum = 0;
  if (ttf) {
    // Shaped when it needs it, else character by character.
    if (!(FDoc->UseUniscribe() && PdfShapedTextWidth(text, ttf, *this, sum)))
      sum = PdfPlainTextWidth(text, ttf, *this);
  } else if (TPdfFont* font = FPage->Font()) {
    std::string bytes = Utf16ToCodePage(text, FDoc->CodePage());
    for (size_t i = 0; i < bytes.size(); ++i) sum += font->GetAnsiCharWidth(bytes, int32_t(i) + 1);
  }
  return sum;
}

}  // namespace quarn
