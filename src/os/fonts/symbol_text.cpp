#include "os/fonts/symbol_text.h"

#include <array>

namespace quarn::os {

namespace {

// The symbol encoding's printable bytes 0x20..0xFE as Unicode; 0 where the encoding has nothing. The
// bracket pieces and angle brackets the catalog lacks take the box-drawing line and the
// mathematical angle brackets it has, which look the same.
constexpr std::array<char16_t, 0xFF - 0x20> kSymbol = {
    // 0x20
    u' ', u'!', u'\u2200', u'#', u'\u2203', u'%', u'&', u'\u220B', u'(', u')', u'\u2217', u'+', u',',
    u'\u2212', u'.', u'/',
    // 0x30
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393', u'\u0397',
    u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F',
    // 0x50
    u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9', u'\u039E',
    u'\u03A8', u'\u0396', u'[', u'\u2234', u']', u'\u22A5', u'_',
    // 0x60
    u'\u203E', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3', u'\u03B7',
    u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF',
    // 0x70
    u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9', u'\u03BE',
    u'\u03C8', u'\u03B6', u'{', u'|', u'}', u'\u223C', 0,
    // 0x80 .. 0x9F: the encoding has nothing here. Bytes found here are 8-bit text that a converter
    // left in the symbol family (quotation marks, dashes, the ellipsis), so they print as the
    // Western code page reads them, never as an empty box.
    u'\u20AC', 0, u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021', u'\u02C6', u'\u2030',
    u'\u0160', u'\u2039', u'\u0152', 0, u'\u017D', 0,
    // 0x90
    0, u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122',
    u'\u0161', u'\u203A', u'\u0153', 0, u'\u017E', u'\u0178',
    // 0xA0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663', u'\u2666',
    u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022', u'\u00F7',
    u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u2502', u'\u2500', u'\u21B5',
    // 0xC0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229', u'\u222A',
    u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    // 0xD0
    u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5', u'\u00AC',
    u'\u2227', u'\u2228', u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xE0
    u'\u25CA', u'\u27E8', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C', u'\u239D',
    u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
    // 0xF0
    0, u'\u27E9', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F', u'\u23A0', u'\u23A4',
    u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD'};

// The dingbat family's printable bytes 0x20..0xFE as the Unicode character each shows, or the
// nearest one a catalog face draws (a heavy arrow for a three-dimensional one, a plain circle for a
// shadowed one), since a character no face covers would print as an empty box; 0 where nothing
// near enough is drawn by the catalog (hands, clocks, office objects), which keeps the byte.
constexpr std::array<char16_t, 0xFF - 0x20> kWingdings = {
    // 0x20
    u' ', u'\u270F', u'\u2702', u'\u2701', 0, 0, 0, 0, u'\u260E', u'\u2706', u'\u2709', u'\u2709', 0, 0, 0, 0,
    // 0x30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u'\u2707', u'\u270D',
    // 0x40
    0, u'\u270C', 0, 0, 0, u'\u261C', u'\u261E', u'\u261D', u'\u261F', 0, u'\u263A', 0, u'\u2639', 0,
    u'\u2620', u'\u2690',
    // 0x50
    u'\u2691', u'\u2708', u'\u263C', 0, u'\u2744', u'\u271D', u'\u271E', 0, u'\u2720', u'\u2721', u'\u262A',
    u'\u262F', u'\u0950', u'\u2638', u'\u2648', u'\u2649',
    // 0x60
    u'\u264A', u'\u264B', u'\u264C', u'\u264D', u'\u264E', u'\u264F', u'\u2650', u'\u2651', u'\u2652',
    u'\u2653', 0, 0, u'\u25CF', u'\u274D', u'\u25A0', u'\u25A1',
    // 0x70
    u'\u25A1', u'\u2751', u'\u2752', u'\u29EB', u'\u29EB', u'\u25C6', u'\u2756', u'\u25C6', u'\u2327', 0,
    u'\u2318', 0, 0, 0, 0, 0,
    // 0x80
    u'\u24EA', u'\u2460', u'\u2461', u'\u2462', u'\u2463', u'\u2464', u'\u2465', u'\u2466', u'\u2467',
    u'\u2468', u'\u2469', u'\u24FF', u'\u2776', u'\u2777', u'\u2778', u'\u2779',
    // 0x90
    u'\u277A', u'\u277B', u'\u277C', u'\u277D', u'\u277E', u'\u277F', 0, 0, 0, 0, 0, 0, 0, 0, u'\u00B7',
    u'\u2022',
    // 0xA0
    u'\u25AA', u'\u25CB', u'\u25EF', 0, u'\u25C9', u'\u25CE', u'\u274D', u'\u25AA', u'\u25FB', 0, u'\u2726',
    u'\u2605', u'\u2736', u'\u2734', u'\u2739', u'\u2735',
    // 0xB0
    0, 0, u'\u2727', u'\u2311', 0, u'\u272A', u'\u2730', 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xC0
    0, 0, 0, u'\u21B2', u'\u21B3', u'\u21B0', u'\u21B1', 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xD0
    0, 0, 0, 0, 0, u'\u232B', u'\u2326', u'\u25C4', u'\u27A2', u'\u25B2', u'\u25BC', 0, 0, 0, 0, u'\u2190',
    // 0xE0
    u'\u2192', u'\u2191', u'\u2193', u'\u2196', u'\u2197', u'\u2199', u'\u2198', u'\u2B05', u'\u2794',
    u'\u2B06', u'\u2B07', u'\u2B09', u'\u2B08', u'\u2B0B', u'\u2B0A', u'\u21E6',
    // 0xF0
    u'\u21E8', u'\u21E7', u'\u21E9', u'\u2B04', u'\u21F3', u'\u2B00', u'\u2B01', u'\u2B03', u'\u2B02', 0, 0,
    u'\u2717', u'\u2713', u'\u2612', u'\u2611'};

// The second dingbat family (pens, hands, check marks, circled digits, and runs of circles,
// squares, diamonds, crosses and stars in several weights) as the Unicode character each shows, or
// the nearest one a catalog face draws: its many weights of one shape take the catalog's one (a bold
// saltire prints as a heavy multiplication sign, a very heavy white square as a white square). 0
// where nothing near enough is drawn (notes, documents, office machines, clock faces).
constexpr std::array<char16_t, 0xFF - 0x20> kWingdings2 = {
    // 0x20
    u' ', u'\u270E', u'\u2712', 0, 0, u'\u2704', u'\u2702', u'\u260F', u'\u2706', 0, 0, 0, 0, 0, 0, 0,
    // 0x30
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u'\u261C', u'\u261E',
    // 0x40
    u'\u261A', u'\u261B', u'\u261C', u'\u261E', u'\u261A', u'\u261B', u'\u261D', u'\u261F', u'\u261D',
    u'\u261F', u'\u261D', u'\u261F', u'\u261D', u'\u261F', 0, u'\u2717',
    // 0x50
    u'\u2713', u'\u2612', u'\u2611', u'\u2612', u'\u2612', u'\u2297', u'\u2297', u'\u29B8', u'\u29B8', u'&',
    u'&', u'&', u'&', u'\u203D', u'\u203D', u'\u203D',
    // 0x60
    u'\u203D', u'\u2767', u'\u2619', u'\u2619', u'\u2767', u'\u2767', u'\u2619', u'\u2619', u'\u2767',
    u'\u24EA', u'\u2460', u'\u2461', u'\u2462', u'\u2463', u'\u2464', u'\u2465',
    // 0x70
    u'\u2466', u'\u2467', u'\u2468', u'\u2469', u'\u24FF', u'\u2776', u'\u2777', u'\u2778', u'\u2779',
    u'\u277A', u'\u277B', u'\u277C', u'\u277D', u'\u277E', u'\u277F', 0,
    // 0x80
    u'\u2609', u'\u25CB', u'\u263D', u'\u263E', 0, u'\u271D', u'\u271D', 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, u'\u2318', u'\u2318', u'\u22C5', u'\u2022', u'\u2981', u'\u25CF', u'\u25CB', u'\u25CB',
    u'\u25CB', u'\u25CB', u'\u2299', u'\u29BF', u'\u25AA',
    // 0xA0
    u'\u25AA', u'\u25FE', u'\u25A0', u'\u25A1', u'\u25A1', u'\u25A1', u'\u25A1', u'\u25A3', u'\u25A3',
    u'\u25A3', u'\u25A3', u'\u25C6', u'\u25C6', u'\u25C6', u'\u25C6', u'\u25C7',
    // 0xB0
    u'\u25C8', u'\u25C8', u'\u25C8', u'\u25C8', u'\u29EB', u'\u29EB', u'\u29EB', u'\u29EB', u'\u25CA',
    u'\u25CA', u'\u25D6', u'\u25D7', u'\u25D3', u'\u25D2', u'\u25A0', u'\u25C6',
    // 0xC0
    u'\u2B1F', u'\u2B1F', u'\u2B23', u'\u2B22', u'\u2B23', u'\u2B22', u'+', u'+', u'\u271A', u'\u271A',
    u'\u271A', u'\u271A', u'\u271A', u'\u00D7', u'\u00D7', u'\u2715',
    // 0xD0
    u'\u2715', u'\u2716', u'\u2716', u'\u2716', u'\u2217', u'\u2217', u'\u2731', u'\u2731', u'\u2731',
    u'\u2731', u'\u2217', u'\u2217', u'\u2731', u'\u2731', u'\u2731', u'\u2731',
    // 0xE0
    u'\u2733', u'\u2733', u'\u2733', u'\u2733', u'\u2733', 0, 0, u'\u2726', u'\u2726', u'\u2605', u'\u2605',
    u'\u2736', u'\u2736', u'\u2734', u'\u2734', u'\u2739',
    // 0xF0
    u'\u2739', 0, u'\u2726', u'\u272F', u'\u2736', u'\u2739', u'\u2726', u'\u2726', u'\u203B', u'\u2042', 0,
    0, 0, 0, 0};

// The web dingbat family: pictures for the most part (buildings, vehicles, people, office objects),
// which no catalog face draws and which keep their bytes; the media buttons, weather, arrows, signs
// and plain shapes among them print as the catalog's nearest characters.
constexpr std::array<char16_t, 0xFF - 0x20> kWebdings = {
    // 0x20
    u' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u'\u2592', u'/',
    // 0x30
    0, 0, 0, u'\u25C0', u'\u25B6', u'\u25B2', u'\u25BC', 0, 0, 0, 0, u'\u2016', u'\u25A0', u'\u25CF', 0, 0,
    // 0x40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x50
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u'\\', 0, 0, 0,
    // 0x60
    u'\u21BA', u'\u2714', 0, u'\u25A1', 0, 0, 0, u'\u25A0', 0, u'\u24D8', 0, 0, u'\u2726', 0, u'\u2B24', 0,
    // 0x70
    0, u'\u21BB', u'\u2715', u'?', 0, 0, 0, u'\u2691', u'\u29B8', u'\u2296', 0, 0, u'\u23D0', 0, u'\u26A1', 0,
    // 0x80
    u'\u2642', u'\u2640', u'\u2642', u'\u2640', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, u'\u272F', 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xB0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xC0
    0, 0, 0, 0, 0, u'\u260E', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xD0
    0, 0, 0, 0, 0, u'\u263C', u'\u263C', u'\u2601', u'\u2601', u'\u2601', u'\u2601', u'\u2601', u'\u2601', 0,
    0, 0,
    // 0xE0
    u'\u263E', 0, 0, 0, 0, 0, 0, 0, u'\u24C5', u'\u267F', u'\u25B3', 0, 0, 0, 0, 0,
    // 0xF0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The character the family shows for a byte; 0 for none (and for text families).
char16_t FamilyChar(TSymbolFamily AFamily, uint8_t AByte) {
  if (AByte < 0x20 || AByte == 0xFF) return 0;
  switch (AFamily) {
    case TSymbolFamily::Symbol:
      return kSymbol[AByte - 0x20];
    case TSymbolFamily::Wingdings:
      return kWingdings[AByte - 0x20];
    case TSymbolFamily::Wingdings2:
      return kWingdings2[AByte - 0x20];
    case TSymbolFamily::Webdings:
      return kWebdings[AByte - 0x20];
    case TSymbolFamily::None:
      break;
  }
  return 0;
}

bool SameNoCase(UStringView A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = char16_t(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

TSymbolFamily SymbolFamilyOf(UStringView AFamily) {
  if (SameNoCase(AFamily, u"symbol")) return TSymbolFamily::Symbol;
  if (SameNoCase(AFamily, u"wingdings")) return TSymbolFamily::Wingdings;
  if (SameNoCase(AFamily, u"wingdings 2")) return TSymbolFamily::Wingdings2;
  if (SameNoCase(AFamily, u"webdings")) return TSymbolFamily::Webdings;
  return TSymbolFamily::None;
}

UString MapSymbolText(TSymbolFamily AFamily, const UString& AText) {
  UString out;
  return UString(MapSymbolText(AFamily, UStringView(AText), out));
}

UStringView MapSymbolCharacters(TSymbolFamily AFamily, UStringView AText, UString& AStorage) {
  AStorage.assign(AText);
  for (char16_t& c : AStorage) {
    // Plain bytes of the encoding and their private-use form map alike; ASCII digits, letters and
    // punctuation of the symbol family map too (a Symbol "a" is an alpha).
    char16_t byte = c >= 0xF020 && c <= 0xF0FF ? char16_t(c - 0xF000) : c;
    if (byte < 0x20 || byte > 0xFF) continue;
    if (const char16_t mapped = FamilyChar(AFamily, uint8_t(byte))) c = mapped;
  }
  return AStorage;
}

}  // namespace quarn::os
