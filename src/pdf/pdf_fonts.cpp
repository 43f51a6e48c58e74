// The document's fonts and font registry: standard Type 1 fonts with their width tables, the
// TrueType WinAnsi/Type0 pair over a face of the font layer, used characters and glyphs, and the
// completion of the dictionaries (widths, descendant CIDFont, ToUnicode, embedded program) at save.
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <cstdio>

#include "base/text_utils.h"
#include "os/fonts/font_catalog.h"
#include "package/deflate_streams.h"
#include "os/fonts/font_face.h"
#include "os/fonts/font_list.h"
#include "pdf/pdf_document.h"

namespace quarn {

namespace {

#include "pdf/pdf_std_font_widths.inc"

// Code page 1252 from 0x80 to 0x9F; 0 marks the five undefined codes.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Read when a font is named and again when its program is embedded. The subset tag in the name
// matches the program only if the value stays the same in between.
std::atomic<bool> GSubsetterEnabled{true};

bool AsciiOnly(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x80; });
}

// Converts font units to 1/1000 em, rounded to the nearest integer: 1491 at 2048 units per em
// gives 728. An em of 0 or less gives 0 instead of a division by zero.
int32_t Scale1000(int32_t v, int32_t upem) {
  return upem > 0 ? int32_t(std::nearbyint(double(v) * 1000.0 / upem)) : 0;
}

void AppendHex4(std::string& out, uint32_t v) {
  // The mask limits the output to four digits, which with the terminator fit the buffer.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", unsigned(v & 0xFFFF));
  out += buf;
}

// UTF-16 hex of a code point sequence (pairs for characters beyond the BMP).
void AppendUtf16Hex(std::string& out, std::u32string_view chars) {
  for (char32_t c : chars) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // U+1F600 becomes 0xF600 here; its upper bits 0x3D give D83D and its lower ten bits 0x200
      // give DE00.
      c -= 0x10000;
      AppendHex4(out, 0xD800 + (c >> 10));
      AppendHex4(out, 0xDC00 + (c & 0x3FF));
    } else {
      AppendHex4(out, c);
    }
  }
}

}  // namespace

// A name that is a prefix of another sorts first, so "Arial" comes before "Arial Black".
// InitTrueTypeFamilies sorts by this order and GetTrueTypeFontIndex does its binary search by it,
// so the two must keep using the same comparison.
int PdfCompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: std::tolower is undefined for negative values, which bytes of 0x80 and
    // more would be where char is signed.
    int x = std::tolower(uint8_t(a[i])), y = std::tolower(uint8_t(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int32_t Cp1252Code(char32_t c) {
  if (c < 0x80) return int32_t(c);
  if (c >= 0xA0 && c <= 0xFF) return int32_t(c);
  // The position in the table gives the code: U+2019 is at index 18 and returns 0x80 + 18 = 0x92.
  // U+0080 to U+009F match no entry and return -1.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

char16_t Cp1252Char(uint8_t code) {
  if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80] ? kCp1252High[code - 0x80] : u'\uFFFD';
  return char16_t(code);
}

void SetPdfSubsetterEnabled(bool enabled) { GSubsetterEnabled = enabled; }
bool PdfSubsetterEnabled() { return GSubsetterEnabled; }

// --- TPdfFont ------------------------------------------------------------------------------------

TPdfFont::TPdfFont(TPdfDocument* doc, std::string name) : FDoc(doc), FName(std::move(name)) {
  // SetData is not called in this case, so constructors that accept a null document must test
  // FData before adding items, as TPdfFontType1 does.
  if (!doc) return;
  auto* d = new TPdfDictionary(doc->Xref());
  doc->Xref()->AddObject(d);
  SetData(d);
}

int32_t TPdfFontWinAnsi::GetAnsiCharWidth(std::string_view text, int32_t pos) const {
  // Positions count from 1, so 0, negative positions and those past the end get the default width.
  // In "AB" position 2 reads 'B', code 66, which is table slot 34.
  if (pos < 1 || size_t(pos) > text.size()) return FDefaultWidth;
  uint8_t c = uint8_t(text[size_t(pos) - 1]);
  if (FWinAnsiWidth && c >= 32) return (*FWinAnsiWidth)[c - 32];
  return FDefaultWidth;
}

uint16_t TPdfFontWinAnsi::WinAnsiWidth(uint8_t code) const {
  return FWinAnsiWidth && code >= 32 ? (*FWinAnsiWidth)[code - 32] : FDefaultWidth;
}

void TPdfFontWinAnsi::MakeLatin1Widths() {
  FLatin1Width = std::make_unique<std::array<uint16_t, 256>>();
  // The new array starts zeroed and the loop leaves U+0080 to U+009F that way. Table code 0x80
  // holds the euro's width, which must not be given to the control character U+0080. FWinAnsiWidth
  // has to be filled before this runs.
  for (size_t c = 0x20; c < 0x100; ++c)
    if (c < 0x80 || c >= 0xA0) (*FLatin1Width)[c] = (*FWinAnsiWidth)[c - 0x20];
}

// --- standard fonts ------------------------------------------------------------------------------

const char* TPdfFontType1::StandardName(int index) {
  static constexpr const char* names[12] = {
      "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
      "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
      "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique"};
  // Index 7 is family 1 (4) + bold (1) + italic (2), "Helvetica-BoldOblique". Indexes outside 0 to
  // 11 give null.
  return index >= 0 && index < 12 ? names[index] : nullptr;
}

const uint16_t* TPdfFontType1::StandardWidths(int index) {
  static constexpr const uint16_t* tables[8] = {
      kTimesRomanWidths, kTimesBoldWidths,     kTimesItalicWidths, kTimesBoldItalicWidths,
      kHelveticaWidths,  kHelveticaBoldWidths, kHelveticaWidths,   kHelveticaBoldWidths};
  // The oblique Helvetica faces share the upright tables. Indexes 8 to 11 return null, which the
  // constructor takes as a request for fixed widths of 600.
  return index >= 0 && index < 8 ? tables[index] : nullptr;
}

TPdfFontType1::TPdfFontType1(TPdfDocument* doc, std::string name, const uint16_t* widths)
    : TPdfFontWinAnsi(doc, std::move(name)) {
  if (FData) {
    FData->AddItem("Type", "Font");
    FData->AddItem("Subtype", "Type1");
    FData->AddItem("Encoding", "WinAnsiEncoding");
    FData->AddItem("FirstChar", 32);
    FData->AddItem("LastChar", 255);
    FData->AddItem("BaseFont", FName);
  }
  FWinAnsiWidth = std::make_unique<std::array<uint16_t, 224>>();
  if (widths) {
    // The family is recognised by the address of the table, not by its contents, so callers must
    // pass the pointer from StandardWidths; a copy of a Times table would get the other ascent and
    // descent.
    bool times = widths == kTimesRomanWidths || widths == kTimesBoldWidths || widths == kTimesItalicWidths ||
                 widths == kTimesBoldItalicWidths;
    FAscent = times ? 891 : 905;
    FDescent = times ? -216 : -212;
    FDefaultWidth = 0;
    std::copy(widths, widths + 224, FWinAnsiWidth->begin());
    if (FData) FData->AddItem("Widths", new TPdfArray(FDoc->Xref(), widths, 224), true);
  } else {
    FDefaultWidth = 600;
    FAscent = 833;
    FDescent = -300;
    FWinAnsiWidth->fill(600);
  }
  MakeLatin1Widths();
}

// --- TrueType fonts ------------------------------------------------------------------------------

TPdfFontTrueType* TPdfFontTrueType::Create(TPdfDocument* doc, int32_t fontIndex, TPdfFontStyles style,
                                           const TPdfLogFont& logFont, TPdfFontTrueType* winAnsi) {
  auto* f = new TPdfFontTrueType(doc, fontIndex, style, logFont, winAnsi);
  // RegisterFont takes ownership, so the pointer returned here is borrowed from the document and
  // must not be deleted by the caller.
  doc->RegisterFont(f);
  return f;
}

TPdfFontTrueType::TPdfFontTrueType(TPdfDocument* doc, int32_t fontIndex, TPdfFontStyles style,
                                   const TPdfLogFont& logFont, TPdfFontTrueType* winAnsi)
    : TPdfFontWinAnsi(doc, std::string()), FFontIndex(fontIndex), FStyle(style), FLogFont(logFont) {
  // The shift by one keeps 0 free for fonts that are not TrueType, which
  // GetRegisteredNotTrueTypeFont relies on.
  FTrueTypeFontsIndex = fontIndex + 1;
  if (winAnsi) {
    FWinAnsiFont = winAnsi;
    FUnicodeFont = this;
    FUnicode = true;
    // Both halves of the pair share one face and one name. These copies must come before
    // InitUnicode, which writes FBaseName to the dictionary and reads its tables from FFace.
    FFace = winAnsi->FFace;
    FName = winAnsi->FName;
    FBaseName = winAnsi->FBaseName;
    InitUnicode();
  } else {
    FWinAnsiFont = this;
    // at() throws for an index outside the family list, before any face is opened.
    const std::string& family = doc->TrueTypeFamilies().at(size_t(fontIndex));
    os::TFontRequest req;
    req.Family = Utf8ToUtf16(family);
    req.Bold = style.Contains(pfsBold);
    req.Italic = style.Contains(pfsItalic);
    req.FixedPitch = (logFont.PitchAndFamily & 3) == kFixedPitch;
    FFace = os::FontFace::Open(os::ResolveFont(req));
    FName = doc->TTFFontPostcriptName(fontIndex, style, FFace.get());
    // An embedded subset is named with a tag of six capitals and "+" before the font's name, so
    // readers and checkers know the program holds only some glyphs; the tag tells the fonts of
    // one file apart (family and style each make one font here). Name() stays the font's own.
    FBaseName = FName;
    if (PdfSubsetterEnabled() && !doc->EmbeddedWholeTTF()) {
      // An FNV-1a hash of the name, the family index and the two style flags: the same inputs give
      // the same tag on every run.
      uint32_t h = 2166136261u;
      auto mix = [&h](uint32_t AByte) { h = (h ^ AByte) * 16777619u; };
      for (char c : FName) mix(uint8_t(c));
      for (int32_t v : {fontIndex, int32_t(style.Contains(pfsBold)), int32_t(style.Contains(pfsItalic))})
        mix(uint32_t(v) & 0xFF);
      // Six of the seven '+' are overwritten by letters and the last one stays as the separator.
      // The letters are the hash's base-26 digits, lowest first, so a hash of 27 would give
      // "BBAAAA+".
      std::string named(7, '+');
      for (int i = 0; i < 6; ++i, h /= 26) named[size_t(i)] = char('A' + h % 26);
      named.append(FName);
      FBaseName = std::move(named);
    }
    // Runs after FBaseName is set, since it writes that name to both the font dictionary and the
    // descriptor.
    InitWinAnsi();
  }
}

void TPdfFontTrueType::InitWinAnsi() {
  const os::TFaceMetrics& m = FFace->Metrics();
  int32_t upem = m.UnitsPerEm;
  FData->AddItem("Type", "Font");
  FData->AddItem("BaseFont", FBaseName);
  FData->AddItem("Subtype", "TrueType");
  FData->AddItem("Encoding", "WinAnsiEncoding");
  FWinAnsiWidth = std::make_unique<std::array<uint16_t, 224>>();
  // The advance of the space. It is needed before the loop below, where a fixed-pitch font takes
  // it for all codes.
  FDefaultWidth = PdfTrueTypeWidth(FFace->CharAdvance(U' '), upem);
  FFixedWidth = m.FixedPitch;
  for (int code = 32; code < 256; ++code) {
    // The undefined codes, such as 0x81, come back as U+FFFD and so get that character's advance.
    char16_t ch = Cp1252Char(uint8_t(code));
    (*FWinAnsiWidth)[code - 32] =
        FFixedWidth ? FDefaultWidth : PdfTrueTypeWidth(FFace->CharAdvance(ch), upem);
  }
  MakeLatin1Widths();
  FAscent = Scale1000(m.HheaAscender, upem);
  FDescent = Scale1000(m.HheaDescender, upem);
  FFontDescriptor = new TPdfDictionary(FDoc->Xref());
  FFontDescriptor->SetSaveAtTheEnd(true);
  FDoc->Xref()->AddObject(FFontDescriptor);
  FFontDescriptor->AddItem("Type", "FontDescriptor");
  FFontDescriptor->AddItem("FontName", FBaseName);
  FFontDescriptor->AddItem("Ascent", FAscent);
  FFontDescriptor->AddItem("CapHeight", 666);
  FFontDescriptor->AddItem("Descent", FDescent);
  FFontDescriptor->AddItem("ItalicAngle", int32_t(std::lround(m.ItalicAngle)));
  FFontDescriptor->AddItem("StemV", 87);
  // 4 marks a symbolic font and 32 a nonsymbolic one. The choice follows the requested character
  // set; FIsSymbolFont is not known until InitUnicode has read the character table.
  FFontDescriptor->AddItem("Flags", FLogFont.CharSet == kSymbolCharSet ? 4 : 32);
  FFontDescriptor->AddItem("FontBBox",
                           new TPdfArray(FDoc->Xref(), {Scale1000(m.XMin, upem), Scale1000(m.YMin, upem),
                                                        Scale1000(m.XMax, upem), Scale1000(m.YMax, upem)}));
  FData->AddItem("FontDescriptor", FFontDescriptor);
}

void TPdfFontTrueType::InitUnicode() {
  FData->AddItem("Type", "Font");
  FData->AddItem("BaseFont", FBaseName);
  FData->AddItem("Subtype", "Type0");
  // With this encoding the two-byte codes in the content are glyph ids, which is why embedding has
  // to keep the original ids.
  FData->AddItem("Encoding", "Identity-H");
  // Metrics are taken over from the WinAnsi font rather than measured again, so text mixing both
  // halves lines up. FFixedWidth must be set before the table is read, as it is passed to the
  // reader.
  FFixedWidth = FWinAnsiFont->FFixedWidth;
  FDefaultWidth = FWinAnsiFont->FDefaultWidth;
  FAscent = FWinAnsiFont->FAscent;
  FDescent = FWinAnsiFont->FDescent;
  using os::FontTableTag;
  FTable = ReadTrueTypeCharTable(FFace->Table(FontTableTag("cmap")), FFace->Table(FontTableTag("head")),
                                 FFace->Table(FontTableTag("hhea")), FFace->Table(FontTableTag("hmtx")),
                                 FFixedWidth);
  FIsSymbolFont = FTable.Symbol;
  FWinAnsiFont->FIsSymbolFont = FTable.Symbol;
}

TPdfFontTrueType* TPdfFontTrueType::CreateAssociatedUnicodeFont() {
  TPdfFontTrueType* w = FWinAnsiFont;
  // Works from either half of the pair. Creating the partner appends to the document's font list,
  // so this must not be called while iterating over that list.
  if (!w->FUnicodeFont) w->FUnicodeFont = Create(FDoc, w->FFontIndex, w->FStyle, w->FLogFont, w);
  return w->FUnicodeFont;
}

// The used characters are kept on the WinAnsi half, sorted, with FUsedWide parallel to them. A
// returned index holds only until the next insertion: adding 'A' after 'C' moves 'C' from 0 to 1.
int32_t TPdfFontTrueType::FindOrAddUsedWideChar(char32_t c) {
  TPdfFontTrueType* w = FWinAnsiFont;
  if (w != this) return w->FindOrAddUsedWideChar(c);
  auto it = std::lower_bound(FUsedWideChar.begin(), FUsedWideChar.end(), c);
  size_t index = size_t(it - FUsedWideChar.begin());
  if (it != FUsedWideChar.end() && *it == c) return int32_t(index);
  TPdfFontTrueType* u = CreateAssociatedUnicodeFont();
  const TPdfTTFEntry* e = u->FTable.Find(c);
  // Symbol fonts may map their glyphs at U+F000 plus the 8-bit code, so 'A' (0x41) is tried again
  // as U+F041.
  if (!e && u->FIsSymbolFont) {
    int32_t code = Cp1252Code(c);
    if (code > 0) e = u->FTable.Find(0xF000 + char32_t(code));
  }
  // Both lists must grow at the same index. The insertion invalidates the iterator, which is why
  // the index was computed beforehand. A character the font lacks still gets a zero entry, so it
  // is not looked up in the font again.
  FUsedWideChar.insert(it, c);
  FUsedWide.insert(FUsedWide.begin() + std::ptrdiff_t(index),
                   e ? TUsedWide{e->Width, e->Glyph} : TUsedWide{});
  return int32_t(index);
}

char32_t TPdfFontTrueType::WrittenChar(char32_t c) {
  const std::u32string_view others = os::GlyphStandIns(c);
  if (others.empty()) return c;
  const TPdfFontTrueType* u = CreateAssociatedUnicodeFont();
  if (u->FTable.Find(c)) return c;
  for (char32_t other : others)
    if (u->FTable.Find(other)) return other;
  return c;
}

uint16_t TPdfFontTrueType::UsedGlyphOfChar(char32_t c) {
  TPdfFontTrueType* w = FWinAnsiFont;
  // The index is used at once, before another insertion can shift it.
  return w->FUsedWide[size_t(w->FindOrAddUsedWideChar(c))].Glyph;
}

uint16_t TPdfFontTrueType::GetAndMarkGlyphAsUsed(uint16_t glyph, std::u32string_view cluster) {
  TPdfFontTrueType* w = FWinAnsiFont;
  if (w != this) return w->GetAndMarkGlyphAsUsed(glyph, cluster);
  // Glyph 0 stands for a missing character and is not recorded.
  if (glyph == 0) return 0;
  for (const TUsedWide& e : FUsedWide)
    if (e.Glyph == glyph) return glyph;
  // A shaped glyph seen again keeps the cluster it was first recorded with.
  if (FShapedGlyphs.count(glyph)) return glyph;
  TPdfFontTrueType* u = CreateAssociatedUnicodeFont();
  // The reverse map is built on first need. Its size is at least 1, so being empty means not yet
  // built. Filling it from the highest character down leaves the lowest: a glyph shared by U+0020
  // and U+00A0 ends up as U+0020.
  if (u->FCharOfGlyph.empty()) {
    u->FCharOfGlyph.assign(size_t(std::max(FFace->GlyphCount(), 1)), 0);
    // The table is sorted by character, so the first character of a glyph is kept.
    for (auto e = u->FTable.Entries.rbegin(); e != u->FTable.Entries.rend(); ++e)
      if (e->Glyph < u->FCharOfGlyph.size()) u->FCharOfGlyph[e->Glyph] = e->Char;
  }
  // If glyph c is U+FB01 and the cluster is "f" and "i", c is not in the cluster, so the glyph
  // goes to FShapedGlyphs with both letters. With an empty cluster, c is the sole text known and
  // is used.
  char32_t c = glyph < u->FCharOfGlyph.size() ? u->FCharOfGlyph[glyph] : 0;
  // A contextual form that the font also maps from a presentation-form character stands for the
  // cluster's letters, which is what text extraction should give back.
  if (c != 0 && (cluster.empty() || cluster.find(c) != std::u32string_view::npos)) {
    FindOrAddUsedWideChar(c);
    return glyph;
  }
  // A glyph of no character of its own: written as it is and mapped back to its cluster.
  if (glyph >= uint32_t(FFace->GlyphCount())) return 0;
  // The cluster is only a view into the caller's text, so it is copied to last until saving.
  FShapedGlyphs[glyph] = std::u32string(cluster);
  return glyph;
}

int32_t TPdfFontTrueType::GetWideCharWidth(char32_t c) {
  TPdfFontTrueType* w = FWinAnsiFont;
  int32_t code = Cp1252Code(c);
  // Characters of code page 1252 are answered from the width table without being recorded. U+0000
  // has code 0 and takes the path below, as do characters outside the code page, which become used
  // characters just by being measured.
  if (code > 0) return code >= 32 ? w->WinAnsiWidth(uint8_t(code)) : w->FDefaultWidth;
  return w->FUsedWide[size_t(w->FindOrAddUsedWideChar(c))].Width;
}

std::vector<TPdfFontTrueType::TGlyphUse> TPdfFontTrueType::GlyphUses() const {
  const TPdfFontTrueType* w = FWinAnsiFont;
  std::map<uint16_t, TGlyphUse> byGlyph;
  for (size_t i = 0; i < w->FUsedWide.size(); ++i) {
    const TUsedWide& e = w->FUsedWide[i];
    if (e.Glyph == 0) continue;
    // emplace keeps the first entry for a glyph. The characters are sorted, so when two share a
    // glyph the lower one becomes its text, and the shaped glyphs added below do not replace it.
    byGlyph.emplace(e.Glyph, TGlyphUse{e.Glyph, e.Width, std::u32string(1, w->FUsedWideChar[i])});
  }
  int32_t upem = FFace->UnitsPerEm();
  for (const auto& [glyph, chars] : w->FShapedGlyphs) {
    uint16_t width = w->FFixedWidth ? w->FDefaultWidth : PdfTrueTypeWidth(FFace->GlyphAdvance(glyph), upem);
    byGlyph.emplace(glyph, TGlyphUse{glyph, width, chars});
  }
  std::vector<TGlyphUse> out;
  out.reserve(byGlyph.size());
  for (auto& [g, use] : byGlyph) out.push_back(std::move(use));
  return out;
}

void TPdfFontTrueType::PrepareForSaving() {
  // The pair shares one font descriptor. The WinAnsi half embeds the program there, and the
  // Unicode half only refers to it, so the program is written once.
  if (FUnicode)
    PrepareUnicode();
  else
    PrepareWinAnsi();
}

void TPdfFontTrueType::PrepareWinAnsi() {
  int32_t first = -1, last = -1;
  for (int c = 32; c < 256; ++c)
    if (FWinAnsiUsed.test(size_t(c))) {
      if (first < 0) first = c;
      last = c;
    }
  // With no 8-bit code in use, the range and the widths are left out. The program is still
  // embedded, because the Unicode half may need it.
  if (first >= 0) {
    FFirstChar = first;
    FLastChar = last;
    FData->AddItem("FirstChar", first);
    FData->AddItem("LastChar", last);
    std::string widths = "[";
    for (int c = first; c <= last; ++c) {
      // Widths are read by position from FirstChar, so gaps must be filled: with 65 and 67 in use,
      // the list has three entries and the one for 66 is 0.
      widths += FWinAnsiUsed.test(size_t(c)) ? std::to_string(WinAnsiWidth(uint8_t(c))) : "0";
      widths += ' ';
    }
    widths += ']';
    FData->AddItem("Widths", new TPdfRawText(widths));
  }
  EmbedFontFile();
}

void TPdfFontTrueType::EmbedFontFile() {
  // Every TrueType font used is embedded: viewers that substitute a font of their own show other
  // glyphs for the glyph ids the content names.
  std::string data;
  // The first try keeps the layout tables (HarfBuzz is quickest so); with ids retained it fails on
  // the layout tables of some large CJK fonts for some character sets, so the second try drops
  // them: a PDF viewer draws the glyph ids it is given and never shapes. Embedded bitmaps are of
  // no use to it either.
  for (int attempt = 0; attempt < 2 && data.empty() && PdfSubsetterEnabled() && !FDoc->EmbeddedWholeTTF();
       ++attempt) {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) break;
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    for (int c = 32; c < 256; ++c)
      if (FWinAnsiUsed.test(size_t(c))) hb_set_add(unicodes, Cp1252Char(uint8_t(c)));
    // Characters and glyph ids are both requested: glyphs reached by shaping may have no character
    // that would bring them into the subset.
    for (char32_t c : FUsedWideChar) hb_set_add(unicodes, c);
    for (const TUsedWide& e : FUsedWide) hb_set_add(glyphs, e.Glyph);
    for (const auto& [g, chars] : FShapedGlyphs) hb_set_add(glyphs, g);
    // The content streams name the original glyph ids (Identity mapping), so they are kept.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    // This set belongs to the input and is freed with it, so it is not destroyed separately.
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"EBDT", "EBLC", "EBSC", "DSIG"}) hb_set_add(drop, hb_tag_from_string(tag, 4));
    if (attempt == 1)
      for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF"})
        hb_set_add(drop, hb_tag_from_string(tag, 4));
    // A failed subset leaves data empty, which is what lets the loop make its second attempt.
    if (hb_face_t* sub = hb_subset_or_fail(hb_font_get_face(FFace->HbFont()), input)) {
      hb_blob_t* blob = hb_face_reference_blob(sub);
      unsigned len = 0;
      const char* bytes = hb_blob_get_data(blob, &len);
      // The bytes belong to the blob and must be copied before it is destroyed.
      if (bytes && len) data.assign(bytes, len);
      hb_blob_destroy(blob);
      hb_face_destroy(sub);
    }
    hb_subset_input_destroy(input);
  }
  // Reached with no data when subsetting is off or both attempts failed; the whole face is
  // embedded then. A collection holds several faces, so the one in use is extracted first.
  if (data.empty()) {
    std::string_view file = FFace->FileBytes();
    data = IsTrueTypeCollection(file) ? ExtractCollectionFace(file, FFace->Index()) : std::string(file);
  }
  if (data.empty()) return;
  FFontFile2 = new TPdfStream(FDoc);
  // Length1 is the size of the unpacked program, so it has to be taken before data is replaced by
  // the compressed bytes.
  FFontFile2->Attributes()->AddItem("Length1", int32_t(data.size()));
  if (FFontFile2->Filter() == "FlateDecode") {
    // Font programs are the bulk of a file with large scripts; zlib's default level packs them
    // within a few percent of its best at a fraction of the time.
    TMemoryStream packed;
    TCompressionStream z(clDefault, packed, false);
    z.Write(data.data(), int64_t(data.size()));
    // The last compressed bytes reach packed here, so its size must not be read earlier.
    z.Finish();
    data.assign(reinterpret_cast<const char*>(packed.Memory()), size_t(packed.Size()));
    // The data is already packed. The stream's own filter is cleared so that it is not applied on
    // top, and the Filter entry is added by hand to tell readers how to unpack.
    FFontFile2->SetFilter("");
    FFontFile2->Attributes()->AddItem("Filter", "FlateDecode");
  }
  FFontFile2->Writer().Add(data.data(), data.size());
  FFontDescriptor->AddItem("FontFile2", FFontFile2);
}

void TPdfFontTrueType::PrepareUnicode() {
  TPdfFontTrueType* w = FWinAnsiFont;
  auto* cid = new TPdfDictionary(FDoc->Xref());
  cid->AddItem("Type", "Font");
  cid->AddItem("Subtype", "CIDFontType2");
  cid->AddItem("BaseFont", FBaseName);
  if (FDoc->PDFA1()) cid->AddItem("CIDToGIDMap", "Identity");
  auto* info = new TPdfDictionary(FDoc->Xref());
  info->AddItem("Supplement", 0);
  info->AddItem("Ordering", new TPdfText("Identity"));
  info->AddItem("Registry", new TPdfText("Adobe"));
  cid->AddItem("CIDSystemInfo", info);
  cid->AddItem("DW", int32_t(w->FDefaultWidth));
  std::vector<TGlyphUse> uses = GlyphUses();
  // A fixed-pitch font needs no list, as DW covers its glyphs; PDF/A-1 output gets the list in
  // either case. Glyph 36 with width 667 is written as 36[667].
  if (FDoc->PDFA1() || !w->FFixedWidth) {
    std::string widths = "[";
    for (const TGlyphUse& u : uses) widths += std::to_string(u.Glyph) + "[" + std::to_string(u.Width) + "]";
    widths += "]";
    cid->AddItem("W", new TPdfRawText(widths));
  }
  cid->AddItem("FontDescriptor", w->FFontDescriptor);
  FDoc->Xref()->AddObject(cid);
  auto* descendants = new TPdfArray(FDoc->Xref());
  descendants->AddItem(cid);
  FData->AddItem("DescendantFonts", descendants);

  // Glyph ids are two bytes, and codespace ranges compare byte by byte, so one range over every
  // two-byte code is the only one that holds all of them.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n/Registry (";
  cmap += FShortCut + "+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /" + FShortCut +
          "+0 def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A bfchar block may hold at most 100 entries, so the list is split: 250 glyphs give blocks of
  // 99, 99 and 52.
  for (size_t i = 0; i < uses.size(); i += 99) {
    size_t n = std::min<size_t>(99, uses.size() - i);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      cmap += '<';
      AppendHex4(cmap, uses[k].Glyph);
      cmap += "> <";
      // A ligature maps to several characters in one entry: glyph 0x01F0 with the letters f and l
      // is written as <01F0> <0066006C>.
      AppendUtf16Hex(cmap, uses[k].Chars);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  auto* toUnicode = new TPdfStream(FDoc);
  toUnicode->Writer().Add(cmap);
  FData->AddItem("ToUnicode", toUnicode);
}

// --- the document's registry ---------------------------------------------------------------------

void TPdfDocument::InitTrueTypeFamilies() {
  FTrueTypeFamilies = os::ListFontFamilies();
  std::stable_sort(FTrueTypeFamilies.begin(), FTrueTypeFamilies.end(),
                   [](const std::string& a, const std::string& b) { return PdfCompareNoCase(a, b) < 0; });
  // The remembered index refers to the old list, so it is cleared before the look-up below can use
  // it.
  FTrueTypeFontLastName.clear();
  FTrueTypeFontLastIndex = -1;
  FFontFallBackIndex = GetTrueTypeFontIndex("Arial Unicode MS");
  // Without that family, the first one with "Unicode" in its name (case matters here) is taken. If
  // there is none, the index stays -1 and FontFallBackName returns an empty string.
  if (FFontFallBackIndex < 0)
    for (size_t i = 0; i < FTrueTypeFamilies.size(); ++i)
      if (FTrueTypeFamilies[i].find("Unicode") != std::string::npos) {
        FFontFallBackIndex = int32_t(i);
        break;
      }
}

int32_t TPdfDocument::GetTrueTypeFontIndex(std::string_view name) {
  // The last name found is remembered, so repeated requests for one family skip the search. Failed
  // look-ups are not remembered.
  if (!FTrueTypeFontLastName.empty() && PdfSameNoCase(name, FTrueTypeFontLastName))
    return FTrueTypeFontLastIndex;
  auto it =
      std::lower_bound(FTrueTypeFamilies.begin(), FTrueTypeFamilies.end(), name,
                       [](const std::string& a, std::string_view b) { return PdfCompareNoCase(a, b) < 0; });
  // The search gives the first family not below the name, which need not be equal: "Arial B" would
  // land on "Arial Black".
  if (it == FTrueTypeFamilies.end() || PdfCompareNoCase(*it, name) != 0) return -1;
  FTrueTypeFontLastName = *it;
  FTrueTypeFontLastIndex = int32_t(it - FTrueTypeFamilies.begin());
  return FTrueTypeFontLastIndex;
}

std::string TPdfDocument::FontFallBackName() const {
  return FFontFallBackIndex >= 0 && size_t(FFontFallBackIndex) < FTrueTypeFamilies.size()
             ? FTrueTypeFamilies[size_t(FFontFallBackIndex)]
             : std::string();
}

void TPdfDocument::RegisterFont(TPdfFont* font) {
  // Owned from the first statement, so the font is freed if anything below throws.
  std::unique_ptr<TPdfFont> owned(font);
  // The number is the list's size before the font is added: F0, F1 and so on. The names stay
  // unique as long as fonts are only appended.
  font->SetShortCut("F" + std::to_string(FFontList.size()));
  if (font->Data()) font->Data()->AddItem("Name", font->ShortCut());
  FFontList.push_back(std::move(owned));
}

TPdfFont* TPdfDocument::GetRegisteredNotTrueTypeFont(std::string_view name) const {
  for (const auto& f : FFontList)
    if (f->TrueTypeFontsIndex() == 0 && f->Name() == name) return f.get();
  return nullptr;
}

TPdfFontTrueType* TPdfDocument::GetRegisteredTrueTypeFont(int32_t fontIndex, TPdfFontStyles style,
                                                          uint8_t charSet) const {
  if (fontIndex < 0) return nullptr;
  for (const auto& f : FFontList) {
    TPdfFontTrueType* t = f->AsTrueType();
    // The value compared is the family's index plus one, as the constructor stores it. Unicode
    // halves are skipped; they are reached through the WinAnsi font found here.
    if (t && !t->Unicode() && t->TrueTypeFontsIndex() == fontIndex && t->Style() == style &&
        t->LogFont().CharSet == charSet)
      return t;
  }
  return nullptr;
}

TPdfFontTrueType* TPdfDocument::GetRegisteredTrueTypeFont(const TPdfLogFont& logFont) const {
  // Every font change of the text asks this, so the names are compared as they are stored, ASCII
  // letters folded as the canvas's name comparisons fold them.
  auto same = [](std::u16string_view a, std::u16string_view b) {
    // Folding ASCII letters leaves the length unchanged, so names of different lengths cannot
    // match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char16_t x = a[i], y = b[i];
      if (x >= u'A' && x <= u'Z') x = char16_t(x - u'A' + u'a');
      if (y >= u'A' && y <= u'Z') y = char16_t(y - u'A' + u'a');
      if (x != y) return false;
    }
    return true;
  };
  for (const auto& f : FFontList) {
    TPdfFontTrueType* t = f->AsTrueType();
    // Underline, strike-out and character set are not compared, so requests that differ in those
    // alone share one font.
    if (t && !t->Unicode() && t->LogFont().Weight == logFont.Weight &&
        t->LogFont().Italic == logFont.Italic && same(t->LogFont().FaceName, logFont.FaceName))
      return t;
  }
  return nullptr;
}

std::string TPdfDocument::TTFFontPostcriptName(int32_t fontIndex, TPdfFontStyles style,
                                               const os::FontFace* face) const {
  std::string name = fontIndex >= 0 && size_t(fontIndex) < FTrueTypeFamilies.size()
                         ? FTrueTypeFamilies[size_t(fontIndex)]
                         : "";
  if (!AsciiOnly(name)) {
    // Name 6 of a font's name table is its PostScript name; it is used only if it is plain ASCII.
    std::string ps = face ? face->NameString(6) : std::string();
    if (!ps.empty() && AsciiOnly(ps)) {
      name = ps;
    } else {
      // No usable PostScript name: a name that stays unique per family.
      std::string hex = "Font";
      // The UTF-8 bytes are spelled in hex, so a family named "é" becomes "FontC3A9".
      for (char c : name) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02X", unsigned(uint8_t(c)));
        hex += buf;
      }
      name = hex;
    }
  }
  std::string out;
  // Spaces and control characters are dropped: "Times New Roman" in bold ends as
  // "TimesNewRoman,Bold". An index outside the list starts from an empty name and ends as "Font"
  // plus the style.
  for (char c : name)
    if (uint8_t(c) >= '!' && uint8_t(c) <= '~') out += c;
  if (out.empty()) out = "Font";
  bool bold = style.Contains(pfsBold), italic = style.Contains(pfsItalic);
  if (bold && italic)
    out += ",BoldItalic";
  else if (italic)
    out += ",Italic";
  else if (bold)
    out += ",Bold";
  return out;
}

}  // namespace quarn
