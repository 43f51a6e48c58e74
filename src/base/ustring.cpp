/*
 * Converts text between UTF-8, UTF-16 and Latin-1, supplies 1-based copy, search, edit, trim, case
 * and replace helpers for 8-bit and 16-bit strings, and parses and prints integers. The functions
 * share no mutable state, so they can be called in any order. Decoding widens the leading ASCII
 * first and goes sequence by sequence from the first other byte. The 1-based helpers are thin
 * overloads over templates that turn positions into 0-based offsets. Caseless comparison and
 * replacement rest on a mapping that keeps one unit per unit, and the integer parsers all end in
 * TryStrToInt64.
 */
#include "base/ustring.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/exception.h"
#include "base/format.h"

namespace quarn {

// --- encoding ---------------------------------------------------------------------------------

namespace {
// Widens the ASCII that s starts with into out, sixteen bytes at a time where the machine can, and
// answers how many bytes that was. Most text (a document's runs, names, attributes) is ASCII
// throughout, so this is usually the whole conversion.
size_t WidenAsciiPrefix(std::string_view s, UString& out) {
  // One unit per byte is the most that can be needed; the resize at the end drops the units that
  // were never written.
  out.resize(s.size());
  const auto* from = reinterpret_cast<const unsigned char*>(s.data());
  UChar* to = out.data();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    // The mask gathers the top bit of each byte, so nonzero means a non-ASCII byte in this block.
    // The block is then left to the scalar loop, which still widens the ASCII bytes ahead of it.
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < s.size() && from[i] < 0x80; ++i) to[i] = from[i];
  out.resize(i);
  return i;
}
}  // namespace

UString Utf8ToUtf16(std::string_view s) {
  UString out;
  size_t i = WidenAsciiPrefix(s, out);
  if (i == s.size()) return out;
  // The output never has more units than the input has bytes: sequences of one to three bytes give
  // one unit, four bytes give two, and a replacement uses up at least one byte.
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  while (i < n) {
    unsigned c = p[i];
    if (c < 0x80) {
      // A run of ASCII, most of any document's text, is widened in one loop.
      size_t end = i + 1;
      while (end < n && p[end] < 0x80) ++end;
      const size_t at = out.size();
      out.resize(at + (end - i));
      for (size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<UChar>(p[k]);
      i = end;
      continue;
    }
    int len;
    uint32_t cp, min;
    // The lead byte sets the length, and min is the smallest code point that needs that length. C0
    // 80 decodes to 0, below 0x80, and so is refused as overlong.
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      // A stray continuation byte or a lead of F8 and above is replaced on its own, one U+FFFD per
      // byte.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Consume the continuation bytes that are there; a short or broken sequence is one U+FFFD.
    int k = 1;
    bool ok = true;
    for (; k < len; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // A complete but invalid sequence is skipped whole. A broken one is skipped only up to the
      // byte that broke it, which is then read afresh: E2 82 41 stops at k = 2 and gives U+FFFD
      // followed by 'A'.
      i += ok ? len : k;
      continue;
    }
    i += len;
    if (cp >= 0x10000) {
      // Splits the 20 bits above 0x10000 into two halves of ten: U+1F600 leaves 0xF600, giving
      // 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<UChar>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<UChar>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<UChar>(cp));
    }
  }
  return out;
}

// Applies the same lead-byte, minimum and range tests as Utf8ToUtf16, so it accepts exactly what
// that function decodes without a substitution. Keep the two in step. Empty input is valid.
bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    uint32_t cp, min;
    if ((c & 0xE0) == 0xC0)
      len = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
      len = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
      len = 4, cp = c & 0x07, min = 0x10000;
    else
      return false;
    // Checked before the continuation bytes are read, so the loop below needs no bounds test.
    if (i + static_cast<size_t>(len) > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + static_cast<size_t>(k)] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + static_cast<size_t>(k)] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

// Picks the shortest form by range, then emits six bits per trailing byte: U+20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(UStringView s) {
  std::string out;
  out.reserve(s.size());
  size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = s[i];
    // A high surrogate counts only with a low one right after it. The pair is consumed together,
    // hence the extra increment; any other surrogate falls to the replacement branch.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

UString Latin1ToUtf16(std::string_view s) {
  UString out(s.size(), u'\0');
  // The cast matters where char is signed: byte 0xE9 would otherwise widen to 0xFFE9.
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

// --- classic helpers --------------------------------------------------------------------------

namespace {
template <class Str, class View>
Str CopyImpl(View s, int32_t index, int32_t count) {
  // Raising the index does not shorten the count, so Copy("abc", 0, 2) gives "ab".
  if (index < 1) index = 1;
  int64_t len = static_cast<int64_t>(s.size());
  if (count <= 0 || index > len) return Str();
  // What is left from index on, in 64 bits: for "hello" and index 4 it is 2, so a count of 10
  // yields "lo".
  int64_t avail = len - (index - 1);
  return Str(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min<int64_t>(count, avail))));
}

template <class View>
int32_t PosExImpl(View sub, View s, int32_t offset) {
  if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  // The search runs over the whole view from a 0-based start, so the result is already relative to
  // s and needs only the 1 added back.
  size_t p = s.find(sub, static_cast<size_t>(offset - 1));
  return p == View::npos ? 0 : static_cast<int32_t>(p + 1);
}

template <class Str>
void DeleteImpl(Str& s, int32_t index, int32_t count) {
  int64_t len = static_cast<int64_t>(s.size());
  // Unlike Copy, an index below 1 is not raised to 1: nothing is removed.
  if (index < 1 || index > len || count <= 0) return;
  int64_t n = std::min<int64_t>(count, len - (index - 1));
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(n));
}

template <class Str, class View>
void InsertImpl(View sub, Str& s, int32_t index) {
  if (index < 1) index = 1;
  size_t at = std::min(static_cast<size_t>(index - 1), s.size());
  s.insert(at, sub.data(), sub.size());
}

// Units are compared as unsigned, since a signed char of 0x80 or more would be negative and pass
// as a blank, cutting into UTF-8 text. The b < e tests make an all-blank string come out empty.
template <class Str, class View>
Str TrimImpl(View s, bool left, bool right) {
  size_t b = 0, e = s.size();
  if (left)
    while (b < e &&
           static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename View::value_type>>(s[b])) <= 32)
      ++b;
  if (right)
    while (e > b && static_cast<uint32_t>(
                        static_cast<std::make_unsigned_t<typename View::value_type>>(s[e - 1])) <= 32)
      --e;
  return Str(s.substr(b, e - b));
}
}  // namespace

UString Copy(UStringView s, int32_t index, int32_t count) { return CopyImpl<UString>(s, index, count); }
std::string Copy(std::string_view s, int32_t index, int32_t count) {
  return CopyImpl<std::string>(s, index, count);
}
int32_t Pos(UStringView sub, UStringView s) { return PosExImpl(sub, s, 1); }
int32_t Pos(std::string_view sub, std::string_view s) { return PosExImpl(sub, s, 1); }
int32_t PosEx(UStringView sub, UStringView s, int32_t offset) { return PosExImpl(sub, s, offset); }
int32_t PosEx(std::string_view sub, std::string_view s, int32_t offset) { return PosExImpl(sub, s, offset); }
void Delete(UString& s, int32_t index, int32_t count) { DeleteImpl(s, index, count); }
void Delete(std::string& s, int32_t index, int32_t count) { DeleteImpl(s, index, count); }
void Insert(UStringView sub, UString& s, int32_t index) { InsertImpl(sub, s, index); }
void Insert(std::string_view sub, std::string& s, int32_t index) { InsertImpl(sub, s, index); }
UString Trim(UStringView s) { return TrimImpl<UString>(s, true, true); }
UString TrimLeft(UStringView s) { return TrimImpl<UString>(s, true, false); }
UString TrimRight(UStringView s) { return TrimImpl<UString>(s, false, true); }
std::string Trim(std::string_view s) { return TrimImpl<std::string>(s, true, true); }
std::string TrimLeft(std::string_view s) { return TrimImpl<std::string>(s, true, false); }
std::string TrimRight(std::string_view s) { return TrimImpl<std::string>(s, false, true); }

UChar UpCase(UChar c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<UChar>(c - 32) : c;
  UChar32 r = u_toupper(c);
  // A mapping that does not fit one unit is dropped and c is kept. Surrogate halves map to
  // themselves, so characters beyond U+FFFF keep their case.
  return r > 0xFFFF ? c : static_cast<UChar>(r);
}

UChar LoCase(UChar c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<UChar>(c + 32) : c;
  UChar32 r = u_tolower(c);
  return r > 0xFFFF ? c : static_cast<UChar>(r);
}

UString UpperCase(UStringView s) {
  UString r(s);
  for (auto& c : r) c = UpCase(c);
  return r;
}

UString LowerCase(UStringView s) {
  UString r(s);
  for (auto& c : r) c = LoCase(c);
  return r;
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Folds to lower case, which decides the order of the signs between 'Z' and 'a': '_' (0x5F) sorts
// before any letter. When one text is a prefix of the other, the shorter comes first.
int CompareText(UStringView a, UStringView b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    UChar x = LoCase(a[i]), y = LoCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(UStringView a, UStringView b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int CompareStr(UStringView a, UStringView b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool StartsText(UStringView prefix, UStringView s) {
  return prefix.size() <= s.size() && SameText(prefix, s.substr(0, prefix.size()));
}

bool EndsText(UStringView suffix, UStringView s) {
  // The size test must come first, or the subtraction would wrap around.
  return suffix.size() <= s.size() && SameText(suffix, s.substr(s.size() - suffix.size()));
}

UString StringReplace(UStringView s, UStringView from, UStringView to, bool all, bool ignoreCase) {
  // An empty needle matches without advancing i, so the loop below would never end.
  if (from.empty()) return UString(s);
  // Matches are sought in the folded copy but the kept text is taken from s, so its case survives.
  // This needs LowerCase to preserve length, or the positions would not agree.
  UString hay = ignoreCase ? LowerCase(s) : UString(s);
  UString needle = ignoreCase ? LowerCase(from) : UString(from);
  UString out;
  size_t i = 0;
  while (true) {
    size_t p = hay.find(needle, i);
    if (p == UString::npos) break;
    out.append(s.substr(i, p - i));
    out.append(to);
    // Resuming after the match keeps matches from overlapping, and inserted text is not searched:
    // "aaa" with "aa" replaced by "b" gives "ba".
    i = p + from.size();
    if (!all) break;
  }
  out.append(s.substr(i));
  return out;
}

UString StringOfChar(UChar c, int32_t count) {
  return count > 0 ? UString(static_cast<size_t>(count), c) : UString();
}

// --- numbers ----------------------------------------------------------------------------------

bool TryStrToInt64(UStringView s, int64_t& value) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == u' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  int base = 10;
  if (i < n && s[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Rejects input with no digits, such as "", "-" or "$". Trailing blanks fail in the loop, and
  // value is written only on success.
  if (i >= n) return false;
  uint64_t acc = 0;
  // The negative side reaches one further, so that -9223372036854775808 parses.
  const uint64_t limit =
      neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
  for (; i < n; ++i) {
    UChar c = s[i];
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    // Tests before multiplying, so acc cannot overflow. With acc at 922337203685477580, a next
    // digit 7 passes and 8 is refused unless the number is negative.
    if (acc > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  // Negating while unsigned avoids signed overflow at 2^63.
  value = neg ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
  return true;
}

bool TryStrToInt(UStringView s, int32_t& value) {
  int64_t v;
  if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(UStringView s) {
  int32_t v;
  if (!TryStrToInt(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", Utf16ToUtf8(s)));
  return v;
}

int32_t StrToIntDef(UStringView s, int32_t def) {
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(UStringView s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

std::string IntToStr8(int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
  // No terminator is written; r.ptr marks the end.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

UString IntToStr(int64_t v) { return Latin1ToUtf16(IntToStr8(v)); }

UString IntToHex(uint64_t v, int digits) {
  static const char* hex = "0123456789ABCDEF";
  UString r;
  // Digits come lowest first, and the loop runs once even for 0. Padding is added before the
  // reversal and so ends up in front: 0x1A with 4 digits goes "A1", "A100", "001A". Longer values
  // are not cut.
  do {
    r.push_back(static_cast<UChar>(hex[v & 15]));
    v >>= 4;
  } while (v);
  if (static_cast<int>(r.size()) < digits) r.append(static_cast<size_t>(digits) - r.size(), u'0');
  std::reverse(r.begin(), r.end());
  return r;
}

}  // namespace quarn
