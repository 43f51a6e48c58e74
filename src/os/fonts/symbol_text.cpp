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

// The dingbat families' tables hold code points: most of their pictures (hands, clocks, office
// objects, buildings, vehicles, ornaments) are characters beyond the Basic Multilingual Plane, which
// the catalog's symbol face draws. A byte whose own character no face drew when the table was
// first made kept the nearest one a text face draws (a heavy arrow for a three-dimensional one, a
// plain circle for a shadowed one); those stay, so that text which printed keeps its face.

// The dingbat family's printable bytes 0x20..0xFE as the Unicode character each shows, or the
// nearest one a catalog face draws; 0 where the family has nothing (0x7F), which keeps the byte.
constexpr std::array<char32_t, 0xFF - 0x20> kWingdings = {
    // 0x20
    U' ', U'\u270F', U'\u2702', U'\u2701', U'\U0001F453', U'\U0001F56D', U'\U0001F56E', U'\U0001F56F',
    U'\u260E', U'\u2706', U'\u2709', U'\u2709', U'\U0001F4EA', U'\U0001F4EB', U'\U0001F4EC', U'\U0001F4ED',
    // 0x30
    U'\U0001F4C1', U'\U0001F4C2', U'\U0001F4C4', U'\U0001F5CF', U'\U0001F5D0', U'\U0001F5C4', U'\u231B',
    U'\U0001F5AE', U'\U0001F5B0', U'\U0001F5B2', U'\U0001F5B3', U'\U0001F5B4', U'\U0001F5AB', U'\U0001F5AC',
    U'\u2707', U'\u270D',
    // 0x40
    U'\U0001F58E', U'\u270C', U'\U0001F44C', U'\U0001F44D', U'\U0001F44E', U'\u261C', U'\u261E', U'\u261D',
    U'\u261F', U'\U0001F590', U'\u263A', U'\U0001F610', U'\u2639', U'\U0001F4A3', U'\u2620', U'\u2690',
    // 0x50
    U'\u2691', U'\u2708', U'\u263C', U'\U0001F4A7', U'\u2744', U'\u271D', U'\u271E', U'\U0001F548', U'\u2720',
    U'\u2721', U'\u262A', U'\u262F', U'\u0950', U'\u2638', U'\u2648', U'\u2649',
    // 0x60
    U'\u264A', U'\u264B', U'\u264C', U'\u264D', U'\u264E', U'\u264F', U'\u2650', U'\u2651', U'\u2652',
    U'\u2653', U'\U0001F670', U'\U0001F675', U'\u25CF', U'\u274D', U'\u25A0', U'\u25A1',
    // 0x70
    U'\u25A1', U'\u2751', U'\u2752', U'\u29EB', U'\u29EB', U'\u25C6', U'\u2756', U'\u25C6', U'\u2327',
    U'\u2BB9', U'\u2318', U'\U0001F3F5', U'\U0001F3F6', U'\U0001F676', U'\U0001F677', 0,
    // 0x80
    U'\u24EA', U'\u2460', U'\u2461', U'\u2462', U'\u2463', U'\u2464', U'\u2465', U'\u2466', U'\u2467',
    U'\u2468', U'\u2469', U'\u24FF', U'\u2776', U'\u2777', U'\u2778', U'\u2779',
    // 0x90
    U'\u277A', U'\u277B', U'\u277C', U'\u277D', U'\u277E', U'\u277F', U'\U0001F662', U'\U0001F660',
    U'\U0001F661', U'\U0001F663', U'\U0001F65E', U'\U0001F65C', U'\U0001F65D', U'\U0001F65F', U'\u00B7',
    U'\u2022',
    // 0xA0
    U'\u25AA', U'\u25CB', U'\u25EF', U'\U0001F788', U'\u25C9', U'\u25CE', U'\u274D', U'\u25AA', U'\u25FB',
    U'\U0001F7C2', U'\u2726', U'\u2605', U'\u2736', U'\u2734', U'\u2739', U'\u2735',
    // 0xB0
    U'\u2BD0', U'\u2316', U'\u2727', U'\u2311', U'\u2BD1', U'\u272A', U'\u2730', U'\U0001F550', U'\U0001F551',
    U'\U0001F552', U'\U0001F553', U'\U0001F554', U'\U0001F555', U'\U0001F556', U'\U0001F557', U'\U0001F558',
    // 0xC0
    U'\U0001F559', U'\U0001F55A', U'\U0001F55B', U'\u21B2', U'\u21B3', U'\u21B0', U'\u21B1', U'\u2BB4',
    U'\u2BB5', U'\u2BB6', U'\u2BB7', U'\U0001F66A', U'\U0001F66B', U'\U0001F655', U'\U0001F654',
    U'\U0001F657',
    // 0xD0
    U'\U0001F656', U'\U0001F650', U'\U0001F651', U'\U0001F652', U'\U0001F653', U'\u232B', U'\u2326',
    U'\u25C4', U'\u27A2', U'\u25B2', U'\u25BC', U'\u2B88', U'\u2B8A', U'\u2B89', U'\u2B8B', U'\u2190',
    // 0xE0
    U'\u2192', U'\u2191', U'\u2193', U'\u2196', U'\u2197', U'\u2199', U'\u2198', U'\u2B05', U'\u2794',
    U'\u2B06', U'\u2B07', U'\u2B09', U'\u2B08', U'\u2B0B', U'\u2B0A', U'\u21E6',
    // 0xF0
    U'\u21E8', U'\u21E7', U'\u21E9', U'\u2B04', U'\u21F3', U'\u2B00', U'\u2B01', U'\u2B03', U'\u2B02',
    U'\U0001F8AC', U'\U0001F8AD', U'\u2717', U'\u2713', U'\u2612', U'\u2611'};

// The second dingbat family (pens, documents, office machines, hands, check marks, clock faces,
// circled digits, and runs of circles, squares, diamonds, crosses and stars in several weights) as
// the Unicode character each shows, or the nearest one a catalog face draws: its many weights of
// one shape take the catalog's one (a bold saltire prints as a heavy multiplication sign, a very
// heavy white square as a white square). 0 where the family has no character of its own.
constexpr std::array<char32_t, 0xFF - 0x20> kWingdings2 = {
    // 0x20
    U' ', U'\u270E', U'\u2712', U'\U0001F58C', U'\U0001F58D', U'\u2704', U'\u2702', U'\u260F', U'\u2706',
    U'\U0001F5C5', U'\U0001F5C6', U'\U0001F5C7', U'\U0001F5C8', U'\U0001F5C9', U'\U0001F5CA', U'\U0001F5CB',
    // 0x30
    U'\U0001F5CC', U'\U0001F5CD', U'\U0001F4CB', U'\U0001F5D1', U'\U0001F5D4', U'\U0001F5B5', U'\U0001F5B6',
    U'\U0001F5B7', U'\U0001F5B8', U'\U0001F5AD', U'\U0001F5AF', U'\U0001F5B1', U'\U0001F592', U'\U0001F593',
    U'\u261C', U'\u261E',
    // 0x40
    U'\u261A', U'\u261B', U'\u261C', U'\u261E', U'\u261A', U'\u261B', U'\u261D', U'\u261F', U'\u261D',
    U'\u261F', U'\u261D', U'\u261F', U'\u261D', U'\u261F', U'\U0001F591', U'\u2717',
    // 0x50
    U'\u2713', U'\u2612', U'\u2611', U'\u2612', U'\u2612', U'\u2297', U'\u2297', U'\u29B8', U'\u29B8', U'&',
    U'&', U'&', U'&', U'\u203D', U'\u203D', U'\u203D',
    // 0x60
    U'\u203D', U'\u2767', U'\u2619', U'\u2619', U'\u2767', U'\u2767', U'\u2619', U'\u2619', U'\u2767',
    U'\u24EA', U'\u2460', U'\u2461', U'\u2462', U'\u2463', U'\u2464', U'\u2465',
    // 0x70
    U'\u2466', U'\u2467', U'\u2468', U'\u2469', U'\u24FF', U'\u2776', U'\u2777', U'\u2778', U'\u2779',
    U'\u277A', U'\u277B', U'\u277C', U'\u277D', U'\u277E', U'\u277F', 0,
    // 0x80
    U'\u2609', U'\u25CB', U'\u263D', U'\u263E', U'\u2E3F', U'\u271D', U'\u271D', U'\U0001F55C', U'\U0001F55D',
    U'\U0001F55E', U'\U0001F55F', U'\U0001F560', U'\U0001F561', U'\U0001F562', U'\U0001F563', U'\U0001F564',
    // 0x90
    U'\U0001F565', U'\U0001F566', U'\U0001F567', U'\u2318', U'\u2318', U'\u22C5', U'\u2022', U'\u2981',
    U'\u25CF', U'\u25CB', U'\u25CB', U'\u25CB', U'\u25CB', U'\u2299', U'\u29BF', U'\u25AA',
    // 0xA0
    U'\u25AA', U'\u25FE', U'\u25A0', U'\u25A1', U'\u25A1', U'\u25A1', U'\u25A1', U'\u25A3', U'\u25A3',
    U'\u25A3', U'\u25A3', U'\u25C6', U'\u25C6', U'\u25C6', U'\u25C6', U'\u25C7',
    // 0xB0
    U'\u25C8', U'\u25C8', U'\u25C8', U'\u25C8', U'\u29EB', U'\u29EB', U'\u29EB', U'\u29EB', U'\u25CA',
    U'\u25CA', U'\u25D6', U'\u25D7', U'\u25D3', U'\u25D2', U'\u25A0', U'\u25C6',
    // 0xC0
    U'\u2B1F', U'\u2B1F', U'\u2B23', U'\u2B22', U'\u2B23', U'\u2B22', U'+', U'+', U'\u271A', U'\u271A',
    U'\u271A', U'\u271A', U'\u271A', U'\u00D7', U'\u00D7', U'\u2715',
    // 0xD0
    U'\u2715', U'\u2716', U'\u2716', U'\u2716', U'\u2217', U'\u2217', U'\u2731', U'\u2731', U'\u2731',
    U'\u2731', U'\u2217', U'\u2217', U'\u2731', U'\u2731', U'\u2731', U'\u2731',
    // 0xE0
    U'\u2733', U'\u2733', U'\u2733', U'\u2733', U'\u2733', U'\U0001F7C0', U'\U0001F7C2', U'\u2726', U'\u2726',
    U'\u2605', U'\u2605', U'\u2736', U'\u2736', U'\u2734', U'\u2734', U'\u2739',
    // 0xF0
    U'\u2739', U'\U0001F7C3', U'\u2726', U'\u272F', U'\u2736', U'\u2739', U'\u2726', U'\u2726', U'\u203B',
    U'\u2042', 0, 0, 0, 0, 0};

// The web dingbat family: pictures for the most part (buildings, vehicles, people, office objects),
// each the character it shows; some media buttons, weather, arrows, signs and plain shapes print as
// a text face's nearest characters.
constexpr std::array<char32_t, 0xFF - 0x20> kWebdings = {
    // 0x20
    U' ', U'\U0001F577', U'\U0001F578', U'\U0001F572', U'\U0001F576', U'\U0001F3C6', U'\U0001F396',
    U'\U0001F587', U'\U0001F5E8', U'\U0001F5E9', U'\U0001F5F0', U'\U0001F5F1', U'\U0001F336', U'\U0001F397',
    U'\u2592', U'/',
    // 0x30
    U'\U0001F5D5', U'\U0001F5D6', U'\U0001F5D7', U'\u25C0', U'\u25B6', U'\u25B2', U'\u25BC', U'\u23EA',
    U'\u23E9', U'\u23EE', U'\u23ED', U'\u2016', U'\u25A0', U'\u25CF', U'\U0001F5DA', U'\U0001F5F3',
    // 0x40
    U'\U0001F6E0', U'\U0001F3D7', U'\U0001F3D8', U'\U0001F3D9', U'\U0001F3DA', U'\U0001F3DC', U'\U0001F3ED',
    U'\U0001F3DB', U'\U0001F3E0', U'\U0001F3D6', U'\U0001F3DD', U'\U0001F6E3', U'\U0001F50D', U'\U0001F3D4',
    U'\U0001F441', U'\U0001F442',
    // 0x50
    U'\U0001F3DE', U'\U0001F3D5', U'\U0001F6E4', U'\U0001F3DF', U'\U0001F6F3', U'\U0001F56C', U'\U0001F56B',
    U'\U0001F568', U'\U0001F508', U'\U0001F394', U'\U0001F395', U'\U0001F5EC', U'\\', U'\U0001F5ED',
    U'\U0001F5EA', U'\U0001F5EB',
    // 0x60
    U'\u21BA', U'\u2714', U'\U0001F6B2', U'\u25A1', U'\U0001F6E1', U'\U0001F4E6', U'\U0001F6F1', U'\u25A0',
    U'\U0001F691', U'\u24D8', U'\U0001F6E9', U'\U0001F6F0', U'\u2726', U'\U0001F574', U'\u2B24',
    U'\U0001F6E5',
    // 0x70
    U'\U0001F694', U'\u21BB', U'\u2715', U'?', U'\U0001F6F2', U'\U0001F687', U'\U0001F68D', U'\u2691',
    U'\u29B8', U'\u2296', U'\U0001F6AD', U'\U0001F5EE', U'\u23D0', U'\U0001F5EF', U'\u26A1', 0,
    // 0x80
    U'\u2642', U'\u2640', U'\u2642', U'\u2640', U'\U0001F6BC', U'\U0001F47D', U'\U0001F3CB', U'\u26F7',
    U'\U0001F3C2', U'\U0001F3CC', U'\U0001F3CA', U'\U0001F3C4', U'\U0001F3CD', U'\U0001F3CE', U'\U0001F698',
    U'\U0001F5E0',
    // 0x90
    U'\U0001F6E2', U'\U0001F4B0', U'\U0001F3F7', U'\U0001F4B3', U'\U0001F46A', U'\U0001F5E1', U'\U0001F5E2',
    U'\U0001F5E3', U'\u272F', U'\U0001F584', U'\U0001F585', U'\U0001F583', U'\U0001F586', U'\U0001F5B9',
    U'\U0001F5BA', U'\U0001F5BB',
    // 0xA0
    U'\U0001F575', U'\U0001F570', U'\U0001F5BD', U'\U0001F5BE', U'\U0001F4CB', U'\U0001F5D2', U'\U0001F5D3',
    U'\U0001F4D6', U'\U0001F4DA', U'\U0001F5DE', U'\U0001F5DF', U'\U0001F5C3', U'\U0001F5C2', U'\U0001F5BC',
    U'\U0001F3AD', U'\U0001F39C',
    // 0xB0
    U'\U0001F398', U'\U0001F399', U'\U0001F3A7', U'\U0001F4BF', U'\U0001F39E', U'\U0001F4F7', U'\U0001F39F',
    U'\U0001F3AC', U'\U0001F4FD', U'\U0001F4F9', U'\U0001F4FE', U'\U0001F4FB', U'\U0001F39A', U'\U0001F39B',
    U'\U0001F4FA', U'\U0001F4BB',
    // 0xC0
    U'\U0001F5A5', U'\U0001F5A6', U'\U0001F5A7', U'\U0001F579', U'\U0001F3AE', U'\u260E', U'\U0001F57C',
    U'\U0001F4DF', U'\U0001F581', U'\U0001F580', U'\U0001F5A8', U'\U0001F5A9', U'\U0001F5BF', U'\U0001F5AA',
    U'\U0001F5DC', U'\U0001F512',
    // 0xD0
    U'\U0001F513', U'\U0001F5DD', U'\U0001F4E5', U'\U0001F4E4', U'\U0001F573', U'\u263C', U'\u263C',
    U'\u2601', U'\u2601', U'\u2601', U'\u2601', U'\u2601', U'\u2601', U'\U0001F32A', U'\U0001F32C',
    U'\U0001F32B',
    // 0xE0
    U'\u263E', U'\U0001F321', U'\U0001F6CB', U'\U0001F6CF', U'\U0001F37D', U'\U0001F378', U'\U0001F6CE',
    U'\U0001F6CD', U'\u24C5', U'\u267F', U'\u25B3', U'\U0001F588', U'\U0001F393', U'\U0001F5E4',
    U'\U0001F5E5', U'\U0001F5E6',
    // 0xF0
    U'\U0001F5E7', U'\U0001F6EA', U'\U0001F43F', U'\U0001F426', U'\U0001F41F', U'\U0001F415', U'\U0001F408',
    U'\U0001F66C', U'\U0001F66E', U'\U0001F66D', U'\U0001F66F', U'\U0001F5FA', U'\U0001F30D', U'\U0001F30F',
    U'\U0001F30E'};

// The character the family shows for a byte; 0 for none (and for text families).
char32_t FamilyChar(TSymbolFamily AFamily, uint8_t AByte) {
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
  AStorage.clear();
  AStorage.reserve(AText.size());
  for (const char16_t c : AText) {
    // Plain bytes of the encoding and their private-use form map alike; ASCII digits, letters and
    // punctuation of the symbol family map too (a Symbol "a" is an alpha).
    const char16_t byte = c >= 0xF020 && c <= 0xF0FF ? char16_t(c - 0xF000) : c;
    const char32_t mapped = byte >= 0x20 && byte <= 0xFF ? FamilyChar(AFamily, uint8_t(byte)) : 0;
    if (mapped == 0) {
      AStorage.push_back(c);
    } else if (mapped <= 0xFFFF) {
      AStorage.push_back(char16_t(mapped));
    } else {
      // A picture beyond the Basic Multilingual Plane takes two units: the mapped text can be
      // longer than the run, which matters nowhere, as it is only measured and drawn whole.
      AStorage.push_back(char16_t(0xD800 + ((mapped - 0x10000) >> 10)));
      AStorage.push_back(char16_t(0xDC00 + ((mapped - 0x10000) & 0x3FF)));
    }
  }
  return AStorage;
}

}  // namespace quarn::os
