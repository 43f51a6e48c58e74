#include "pdf/pdf_write.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/code_page.h"
#include "base/format_settings.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_encryption.h"
#include "pdf/pdf_font.h"

namespace quarn {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// The classic system colours (window text, button face ...) by index, red in the low byte.
constexpr int32_t SystemColors[] = {0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464,
                                    0x000000, 0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800,
                                    0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF,
                                    0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9,
                                    0xF2E4D7, 0xD77800, 0xF0F0F0};

// Formats v with exactly `decimals` decimals into buf; non-finite values count as 0.
size_t FormatFixed(double v, int decimals, char* buf, size_t size) {
  if (!std::isfinite(v)) v = 0;
  // Every coordinate and size of a page goes through here. The usual ones, of up to four
  // decimals and well inside 2^53, are rounded as integers of the last decimal: the result is
  // the exactly rounded one whenever v lies clearly off the midpoint between two candidates,
  // which the fused multiply-add tells exactly; the few near a midpoint take the general way.
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  if (decimals >= 0 && decimals <= 4 && size >= 32) {
    const double a = std::fabs(v), scale = kScale[decimals];
    if (a < 1e12) {
      // Any integer within a half of a * scale will do: the test below takes only one that is
      // clearly the nearest. Truncating after adding a half is a conversion instruction, where
      // the library's rounding call keeps the floating-point flags at a cost.
      auto units = static_cast<uint64_t>(a * scale + 0.5);
      if (std::fabs(std::fma(a, scale, -static_cast<double>(units))) < 0.499) {
        char digits[24];
        size_t count = 0;
        do {
          digits[count++] = char('0' + units % 10);
          units /= 10;
        } while (units > 0 || count <= size_t(decimals));
        size_t at = 0;
        if (std::signbit(v)) buf[at++] = '-';
        while (count > size_t(decimals)) buf[at++] = digits[--count];
        if (decimals > 0) {
          buf[at++] = '.';
          while (count > 0) buf[at++] = digits[--count];
        }
        return at;
      }
    }
  }
  auto r = std::to_chars(buf, buf + size, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    buf[0] = '0';
    return 1;
  }
  return static_cast<size_t>(r.ptr - buf);
}

// Two decimals with the trailing-zero rule: "12.50" -> "12.5", "12.00" -> "12".
size_t FormatTrimmed(double v, char* buf, size_t size) {
  size_t n = FormatFixed(v, 2, buf, size);
  if (n >= 4 && buf[n - 1] == '0') {
    if (buf[n - 2] == '0')
      n -= 3;
    else
      n -= 1;
  }
  // "-0" (a tiny negative value) reads better as "0".
  if (n == 2 && buf[0] == '-' && buf[1] == '0') {
    buf[0] = '0';
    n = 1;
  }
  return n;
}

// "00" to "99", two characters each.
constexpr auto DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// What follows the whole part of a trimmed number, by its hundredths: ".25 ", ".5 " or " ",
// padded to four characters so that it is copied in one piece.
struct TFractionText {
  char Text[4];
  uint8_t Size;
};
constexpr auto FractionTexts = [] {
  std::array<TFractionText, 100> texts{};
  for (size_t i = 0; i < 100; ++i) {
    TFractionText& t = texts[i];
    t.Text[0] = t.Text[1] = t.Text[2] = t.Text[3] = ' ';
    if (i == 0) {
      t.Size = 1;
    } else if (i % 10 == 0) {
      t.Text[0] = '.';
      t.Text[1] = static_cast<char>('0' + i / 10);
      t.Size = 3;
    } else {
      t.Text[0] = '.';
      t.Text[1] = DigitPairs[2 * i];
      t.Text[2] = DigitPairs[2 * i + 1];
      t.Size = 4;
    }
  }
  return texts;
}();

// The decimal digits of v at out; returns the end.
char* PutWhole(char* out, uint64_t v) {
  if (v < 10) {
    *out = static_cast<char>('0' + v);
    return out + 1;
  }
  if (v < 100) {
    std::memcpy(out, &DigitPairs[2 * v], 2);
    return out + 2;
  }
  if (v < 1000) {
    *out = static_cast<char>('0' + v / 100);
    std::memcpy(out + 1, &DigitPairs[2 * (v % 100)], 2);
    return out + 3;
  }
  if (v < 10000) {
    std::memcpy(out, &DigitPairs[2 * (v / 100)], 2);
    std::memcpy(out + 2, &DigitPairs[2 * (v % 100)], 2);
    return out + 4;
  }
  return std::to_chars(out, out + 20, v).ptr;
}

// True when the exact product a * 100 lies less than 0.499 from units, which is then its exactly
// rounded value: the fused multiply-add gives the distance rounded once.
bool NearestHundredths(double a, double units) { return std::fabs(std::fma(a, 100.0, -units)) < 0.499; }

// The room PutSpaced may write into (it writes a little past the text it keeps).
constexpr size_t kSpacedRoom = 24;

// Writes value as AddWithSpace does (two decimals, trailing zeros trimmed, "0" below a hundredth,
// then a blank) at out, into at most kSpacedRoom characters, and returns the end; null when the
// value needs the general way. Every coordinate, size and colour component of a page comes here.
char* PutSpaced(char* out, double value) {
  const double a = std::fabs(value);
  // NaN fails every comparison and joins the infinities.
  if (!(a >= 0.01) || a == std::numeric_limits<double>::infinity()) {
    out[0] = '0';
    out[1] = ' ';
    return out + 2;
  }
  if (!(a < 1e12)) return nullptr;
  if (std::signbit(value)) *out++ = '-';
  // Well inside 2^53, a conversion there and back tells the whole points most values are.
  auto whole = static_cast<int64_t>(a);
  int64_t hundredths = 0;
  if (static_cast<double>(whole) != a) {
    // The others are rounded as integers of hundredths. The product below is off by less than
    // 2^-6 from the true one, so a candidate within 0.48 of it is within a half of the true
    // product: its exactly rounded value. The few nearer a midpoint are told exactly, and those
    // not clearly off it take the general way.
    const double scaled = a * 100;
    const auto units = static_cast<int64_t>(scaled + 0.5);
    const auto unitsReal = static_cast<double>(units);
    if (!(std::fabs(scaled - unitsReal) < 0.48) && !NearestHundredths(a, unitsReal)) return nullptr;
    whole = units / 100;
    hundredths = units % 100;
  }
  out = PutWhole(out, static_cast<uint64_t>(whole));
  const TFractionText& fraction = FractionTexts[static_cast<size_t>(hundredths)];
  std::memcpy(out, fraction.Text, sizeof fraction.Text);
  return out + fraction.Size;
}

// A colour component's text as PutSpaced writes it, padded to eight characters.
struct TComponentText {
  char Text[8];
  uint8_t Size;
};

bool IsLeadByte(uint8_t b, int32_t codePage) {
  switch (codePage) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    default:
      return false;
  }
}

int TwoDigits(std::string_view t, size_t at) {
  char a = t[at], b = t[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

[[noreturn]] void DateError() { throw EConvertError("Invalid argument to date encode"); }

}  // namespace

TPdfWrite::TPdfWrite(TPdfDocument* doc, TStream* dest)
    : FDestStream(dest),
      FDestStreamPosition(dest ? dest->Position() : 0),
      FCodePage(doc ? doc->CodePage() : 1252),
      FDoc(doc) {}

void TPdfWrite::Save() {
  if (FB == 0) return;
  FDestStream->WriteBuffer(FTmp.data(), static_cast<int64_t>(FB));
  FDestStreamPosition += static_cast<int64_t>(FB);
  FB = 0;
  FFlushed = true;
}

std::string TPdfWrite::ToPDFString() {
  if (!FFlushed) return std::string(reinterpret_cast<const char*>(FTmp.data()), FB);
  Save();
  int64_t keep = FDestStream->Position();
  FDestStream->SetPosition(0);
  std::string all = FDestStream->ReadAll();
  FDestStream->SetPosition(keep);
  return all;
}

bool TPdfWrite::Encrypting() const { return FDoc && FDoc->Encryption(); }

void TPdfWrite::Encrypt(uint8_t* data, size_t len) const {
  FDoc->Encryption()->EncodeBuffer(data, data, len);
}

TPdfWrite& TPdfWrite::Add(const void* p, size_t len) {
  if (len == 0) return *this;
  if (len >= BufferSize - FB) {
    Save();
    FDestStream->WriteBuffer(p, static_cast<int64_t>(len));
    FDestStreamPosition += static_cast<int64_t>(len);
    FFlushed = true;
    return *this;
  }
  std::memcpy(FTmp.data() + FB, p, len);
  FB += len;
  return *this;
}

TPdfWrite& TPdfWrite::Add(int64_t value) {
  Room(24);
  auto r = std::to_chars(reinterpret_cast<char*>(FTmp.data() + FB),
                         reinterpret_cast<char*>(FTmp.data() + BufferSize), value);
  FB = static_cast<size_t>(reinterpret_cast<uint8_t*>(r.ptr) - FTmp.data());
  return *this;
}

TPdfWrite& TPdfWrite::AddWithSpace(int64_t value) {
  Add(value);
  return Add(' ');
}

TPdfWrite& TPdfWrite::Add(int64_t value, int digitCount) {
  if (digitCount < 1) digitCount = 1;
  if (digitCount > 19) digitCount = 19;
  char digits[24];
  uint64_t v = value < 0 ? 0 : static_cast<uint64_t>(value);
  for (int i = digitCount - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  digits[digitCount] = ' ';
  return Add(digits, static_cast<size_t>(digitCount) + 1);
}

TPdfWrite& TPdfWrite::Add(double value) {
  char buf[400];
  size_t n = FormatTrimmed(value, buf, sizeof buf);
  return Add(buf, n);
}

TPdfWrite& TPdfWrite::AddWithSpace(double value) {
  Room(kSpacedRoom);
  if (char* end = PutSpaced(reinterpret_cast<char*>(FTmp.data() + FB), value)) {
    FB = static_cast<size_t>(reinterpret_cast<uint8_t*>(end) - FTmp.data());
    return *this;
  }
  char buf[400];
  size_t n = FormatTrimmed(value, buf, sizeof buf - 1);
  buf[n++] = ' ';
  return Add(buf, n);
}

TPdfWrite& TPdfWrite::AddPoint(double x, double y) {
  Room(2 * kSpacedRoom);
  char* out = reinterpret_cast<char*>(FTmp.data() + FB);
  if (char* end = PutSpaced(out, x)) {
    if ((end = PutSpaced(end, y))) {
      FB = static_cast<size_t>(reinterpret_cast<uint8_t*>(end) - FTmp.data());
      return *this;
    }
  }
  return AddWithSpace(x).AddWithSpace(y);
}

TPdfWrite& TPdfWrite::AddWithSpace(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 20) decimals = 20;
  char buf[400];
  size_t n = FormatFixed(value, decimals, buf, sizeof buf - 1);
  buf[n++] = ' ';
  return Add(buf, n);
}

TPdfWrite& TPdfWrite::AddIntegerBin(int64_t value, int byteSize) {
  if (byteSize < 1) return *this;
  if (byteSize > 8) byteSize = 8;
  Room(static_cast<size_t>(byteSize));
  for (int i = byteSize - 1; i >= 0; --i)
    Put(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
  return *this;
}

TPdfWrite& TPdfWrite::AddColorStr(int32_t color) {
  if (color < 0) {
    size_t index = static_cast<size_t>(color & 0xFF);
    color = index < std::size(SystemColors) ? SystemColors[index] : 0;
  }
  // Pages set a colour before nearly every run and border: the three components are copied from
  // their texts, made once, rather than formatted each time.
  static const auto components = [] {
    std::array<TComponentText, 256> texts{};
    for (size_t i = 0; i < texts.size(); ++i) {
      const double value = static_cast<double>(i) / 255.0;
      char buf[kSpacedRoom];
      char* end = PutSpaced(buf, value);
      size_t n = end ? static_cast<size_t>(end - buf) : FormatTrimmed(value, buf, sizeof buf - 1);
      if (!end) buf[n++] = ' ';
      std::memcpy(texts[i].Text, buf, n);
      texts[i].Size = static_cast<uint8_t>(n);
    }
    return texts;
  }();
  Room(3 * sizeof(TComponentText::Text));
  char* out = reinterpret_cast<char*>(FTmp.data() + FB);
  for (int shift : {0, 8, 16}) {
    const TComponentText& c = components[static_cast<size_t>((color >> shift) & 0xFF)];
    std::memcpy(out, c.Text, sizeof c.Text);
    out += c.Size;
  }
  FB = static_cast<size_t>(reinterpret_cast<uint8_t*>(out) - FTmp.data());
  return *this;
}

TPdfWrite& TPdfWrite::AddEscape(const char* text, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    Room(4);
    char c = text[i];
    switch (c) {
      case 0:
        Put('\\'), Put('0'), Put('0'), Put('0');
        break;
      case 8:
        Put('\\'), Put('b');
        break;
      case 9:
        Put('\\'), Put('t');
        break;
      case 10:
        Put('\\'), Put('n');
        break;
      case 12:
        Put('\\'), Put('f');
        break;
      case 13:
        Put('\\'), Put('r');
        break;
      case '(':
      case ')':
      case '\\':
        Put('\\'), Put(c);
        break;
      default:
        Put(c);
    }
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddEscapeContent(std::string_view text) {
  if (text.empty()) return *this;
  if (!Encrypting()) return AddEscape(text);
  std::string copy(text);
  Encrypt(reinterpret_cast<uint8_t*>(copy.data()), copy.size());
  return AddEscape(copy);
}

TPdfWrite& TPdfWrite::AddEscapeName(std::string_view text) {
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c == 0) break;
    Room(3);
    bool escape = c <= 32 || c >= 127;
    switch (c) {
      case '#':
      case '%':
      case '(':
      case ')':
      case '/':
      case '<':
      case '>':
      case '[':
      case ']':
      case '{':
      case '}':
        escape = true;
        break;
      default:
        break;
    }
    if (escape) {
      Put('#');
      Put(HexDigits[c >> 4]);
      Put(HexDigits[c & 15]);
    } else {
      Put(ch);
    }
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddEscapeText(std::string_view text, TPdfFont* font) {
  // Text that fits the buffer in its longest form is written there through a local pointer,
  // without a check of room for every character.
  if (FB + 2 * text.size() > BufferSize) Save();
  if (2 * text.size() <= BufferSize) {
    std::bitset<256>* used = font ? &font->WinAnsiUsed() : nullptr;
    uint8_t* out = FTmp.data() + FB;
    for (char ch : text) {
      const uint8_t c = static_cast<uint8_t>(ch);
      if (c == 0) break;
      if (used) used->set(c);
      if (c == '(' || c == ')' || c == '\\') {
        *out++ = '\\';
        *out++ = c;
      } else {
        *out++ = c == 160 ? uint8_t(' ') : c;
      }
    }
    FB = static_cast<size_t>(out - FTmp.data());
    return *this;
  }
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c == 0) break;
    if (font) font->WinAnsiUsed().set(c);
    Room(2);
    if (c == '(' || c == ')' || c == '\\') {
      Put('\\');
      Put(ch);
    } else if (c == 160) {
      Put(' ');
    } else {
      Put(ch);
    }
  }
  return *this;
}

namespace {

// How AddEscapeLatin1 writes each unit below 256: as it is, behind a backslash, as a space (the
// no-break space) or not at all (controls and the C1 range are no code of their own: the caller
// looks them up).
enum TLatin1Kind : uint8_t { lkCopy, lkEscape, lkSpace, lkStop };

constexpr std::array<TLatin1Kind, 256> kLatin1Kinds = [] {
  std::array<TLatin1Kind, 256> kinds{};
  for (size_t c = 0; c < 256; ++c)
    kinds[c] = c < 0x20 || (c >= 0x80 && c < 0xA0) ? lkStop
               : c == '(' || c == ')' || c == '\\' ? lkEscape
               : c == 0xA0                         ? lkSpace
                                                   : lkCopy;
  return kinds;
}();

}  // namespace

size_t TPdfWrite::AddEscapeLatin1(std::u16string_view text, TPdfFont* font) {
  std::bitset<256> unused;
  std::bitset<256>& used = font ? font->WinAnsiUsed() : unused;
  // The codes of the plain ASCII units, stored as flags without reading them back (a set bit
  // written for every unit makes each wait for the store of the one before), gathered into the
  // font's set at the end.
  uint8_t seen[128];
  bool seenAny = false;
  size_t taken = 0;
  while (taken < text.size()) {
    // As many units as the buffer holds in their longest (escaped) form, without a check of room
    // for each.
    const size_t room = (BufferSize - FB) / 2;
    if (room == 0) {
      Save();
      continue;
    }
    const size_t chunk = std::min(room, text.size() - taken);
    const char16_t* from = text.data() + taken;
    uint8_t* out = FTmp.data() + FB;
    size_t j = 0;
#if defined(__SSE2__)
    // Words and the blanks between them, nearly all of the text, eight units at a time while all
    // eight are printable ASCII other than the three a string escapes: each is its own code.
    const __m128i blank = _mm_set1_epi16(0x20), last = _mm_set1_epi16(0x7F), one = _mm_set1_epi16(1);
    const __m128i paren = _mm_set1_epi16(')'), backslash = _mm_set1_epi16('\\');
    for (; j + 8 <= chunk; j += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + j));
      // Units from U+8000 up compare as negative, so below the blank.
      const __m128i odd = _mm_or_si128(
          _mm_or_si128(_mm_cmplt_epi16(units, blank), _mm_cmpgt_epi16(units, last)),
          _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(units, one), paren), _mm_cmpeq_epi16(units, backslash)));
      if (_mm_movemask_epi8(odd) != 0) break;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
      out += 8;
      if (!seenAny) {
        std::memset(seen, 0, sizeof seen);
        seenAny = true;
      }
      for (size_t k = 0; k < 8; ++k) seen[from[j + k]] = 1;
    }
#endif
    for (; j < chunk; ++j) {
      const char16_t unit = from[j];
      if (unit > 0xFF) break;
      const auto c = static_cast<uint8_t>(unit);
      const TLatin1Kind kind = kLatin1Kinds[c];
      if (kind == lkCopy) {
        *out++ = c;
      } else if (kind == lkEscape) {
        *out++ = '\\';
        *out++ = c;
      } else if (kind == lkSpace) {
        *out++ = ' ';
      } else {
        break;
      }
      // Tested before it is set, for the reason above.
      if (!used[c]) used.set(c);
    }
    FB = static_cast<size_t>(out - FTmp.data());
    taken += j;
    if (j < chunk) break;
  }
  if (seenAny) {
    // Eight flags at a time become eight bits: the product lays each flag's bit in the top byte.
    uint64_t low = 0, high = 0;
    for (size_t c = 0; c < sizeof seen; c += 8) {
      uint64_t eight;
      std::memcpy(&eight, seen + c, sizeof eight);
      (c < 64 ? low : high) |= (eight * 0x0102040810204080) >> 56 << (c % 64);
    }
    used |= std::bitset<256>(low) | std::bitset<256>(high) << 64;
  }
  return taken;
}

TPdfWrite& TPdfWrite::AddHex(std::string_view bin) {
  for (char ch : bin) {
    uint8_t c = static_cast<uint8_t>(ch);
    Room(2);
    Put(HexDigits[c >> 4]);
    Put(HexDigits[c & 15]);
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddHex4(uint16_t value) {
  Room(4);
  Put(HexDigits[(value >> 12) & 15]);
  Put(HexDigits[(value >> 8) & 15]);
  Put(HexDigits[(value >> 4) & 15]);
  Put(HexDigits[value & 15]);
  return *this;
}

bool TPdfWrite::WritesUnicodeMark() const { return Encrypting(); }

TPdfWrite& TPdfWrite::AddUnicodeHex(const char16_t* pw, int count) {
  if (count <= 0 || !pw) return *this;
  if (!Encrypting()) {
    for (int i = 0; i < count; ++i) AddHex4(static_cast<uint16_t>(pw[i]));
    return *this;
  }
  // The string is encrypted as the bytes it stands for: the byte-order mark and the units
  // high byte first.
  std::string bytes;
  bytes.reserve(2 + 2 * static_cast<size_t>(count));
  bytes.push_back(static_cast<char>(0xFE));
  bytes.push_back(static_cast<char>(0xFF));
  for (int i = 0; i < count; ++i) {
    bytes.push_back(static_cast<char>(pw[i] >> 8));
    bytes.push_back(static_cast<char>(pw[i] & 0xFF));
  }
  Encrypt(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return AddHex(bytes);
}

TPdfWrite& TPdfWrite::AddUnicodeString(UStringView s) {
  Add('<');
  if (!WritesUnicodeMark()) {
    Add("FEFF", 4);
    AddUnicodeHex(s);
  } else if (s.empty()) {
    // An empty string still carries its (encrypted) byte-order mark.
    std::string bytes = {static_cast<char>(0xFE), static_cast<char>(0xFF)};
    Encrypt(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    AddHex(bytes);
  } else {
    AddUnicodeHex(s);
  }
  return Add('>');
}

UString TPdfWrite::ToWideChar(std::string_view text) const { return CodePageToUtf16(text, FCodePage); }

TPdfWrite& TPdfWrite::AddToUnicodeHex(std::string_view text) {
  UString w = ToWideChar(text);
  return AddUnicodeHex(w);
}

TPdfWrite& TPdfWrite::AddRGB(const uint8_t* p, int pInc, int count) {
  for (int i = 0; i < count; ++i) {
    Room(3);
    Put(static_cast<char>(p[2]));
    Put(static_cast<char>(p[1]));
    Put(static_cast<char>(p[0]));
    p += pInc;
  }
  return *this;
}

TPdfWrite& TPdfWrite::AddIso8601(TDateTime dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, s, ms);
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
  return Add(buf, static_cast<size_t>(n));
}

// --- conversions -------------------------------------------------------------------------------

TDateTime UtcToLocal(TDateTime utc) {
  // The offset is defined for local times: start from the offset at the UTC instant read as
  // local, then correct once for a change of offset in between (daylight-saving edges).
  int32_t off = LocalUtcOffsetMinutes(utc);
  TDateTime local = utc + off / 1440.0;
  int32_t off2 = LocalUtcOffsetMinutes(local);
  if (off2 != off) local = utc + off2 / 1440.0;
  return local;
}

std::string _DateTimeToPdfDate(TDateTime dt) {
  TDateTime utc = LocalToUtc(dt);
  int y, mo, d, h, mi, s, ms;
  DecodeDate(utc, y, mo, d);
  DecodeTime(utc, h, mi, s, ms);
  if (y < 0) y = 0;
  if (y > 9999) y = 9999;
  char buf[32];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02dZ", y, mo, d, h, mi, s);
  return buf;
}

TDateTime _PdfDateToDateTime(std::string_view text) {
  if (text.size() < 16) DateError();
  int year = 0;
  for (size_t i = 2; i < 6; ++i) {
    if (text[i] < '0' || text[i] > '9') DateError();
    year = year * 10 + (text[i] - '0');
  }
  int month = TwoDigits(text, 6), day = TwoDigits(text, 8), hour = TwoDigits(text, 10),
      minute = TwoDigits(text, 12), second = TwoDigits(text, 14);
  TDateTime date;
  if (month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 ||
      !TryEncodeDate(year, month, day, date) || hour >= 24 || minute >= 60 || second >= 60)
    DateError();
  TDateTime dt = date + (hour * 3600 + minute * 60 + second) / 86400.0;
  if (text.size() > 16) {
    char zone = text[16];
    if (zone == 'Z') return UtcToLocal(dt);
    if ((zone == '+' || zone == '-') && text.size() >= 19) {
      int oh = TwoDigits(text, 17);
      int om = 0;
      if (text.size() >= 22 && text[19] == '\'') om = TwoDigits(text, 20);
      if (oh < 0 || oh >= 24 || om < 0 || om >= 60) DateError();
      int offset = (oh * 60 + om) * (zone == '+' ? 1 : -1);
      return UtcToLocal(dt - offset / 1440.0);
    }
  }
  return dt;
}

bool _HasMultiByteString(std::string_view text) {
  int32_t cp = DefaultFormatSettings().AnsiCodePage;
  for (char c : text)
    if (IsLeadByte(static_cast<uint8_t>(c), cp)) return true;
  return false;
}

std::string RawUTF8ToPDFString(std::string_view value) { return Utf16ToCodePage(Utf8ToUtf16(value), 1252); }

std::string UInt32ToPDFString(uint32_t value) { return std::to_string(value); }

bool IsPdfDocEncodingSafe(UStringView s) {
  for (char16_t c : s) {
    bool ok =
        c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
    if (!ok) return false;
  }
  return true;
}

// --- TPdfBufferedStream ---------------------------------------------------------------------------

int64_t TPdfBufferedStream::Read(void* buffer, int64_t count) {
  Flush();
  return FDest.Read(buffer, count);
}

int64_t TPdfBufferedStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const auto n = static_cast<size_t>(count);
  if (FBlock.size() + n > BlockSize) Flush();
  if (n >= BlockSize) {
    FDest.WriteBuffer(buffer, count);
    return count;
  }
  if (FBlock.capacity() < BlockSize) FBlock.reserve(BlockSize);
  const auto* p = static_cast<const uint8_t*>(buffer);
  FBlock.insert(FBlock.end(), p, p + n);
  return count;
}

int64_t TPdfBufferedStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Asking where the end is, the usual question of a writer, needs no flush.
  if (offset == 0 && origin == soCurrent) return FDest.Position() + static_cast<int64_t>(FBlock.size());
  Flush();
  return FDest.Seek(offset, origin);
}

int64_t TPdfBufferedStream::Size() {
  Flush();
  return FDest.Size();
}

void TPdfBufferedStream::SetSize(int64_t size) {
  Flush();
  FDest.SetSize(size);
}

void TPdfBufferedStream::Flush() {
  if (FBlock.empty()) return;
  FDest.WriteBuffer(FBlock.data(), static_cast<int64_t>(FBlock.size()));
  FBlock.clear();
}

}  // namespace quarn
