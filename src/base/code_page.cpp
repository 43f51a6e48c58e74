#include "base/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "base/bytes.h"
#include "base/format_settings.h"

namespace quarn {

namespace {

constexpr int kUtf8 = 65001;
constexpr int kUtf16LE = 1200;
constexpr int kUtf16BE = 1201;
constexpr int kLatin1 = 28591;

// The ICU converter name for a Windows-style code page number; empty when there is no rule.
std::string ConverterName(int codePage) {
  switch (codePage) {
    case 10000:
      return "macintosh";
    case 10006:
      return "x-mac-greek";
    case 10007:
      return "x-mac-cyrillic";
    case 10029:
      return "x-mac-ce";
    case 10081:
      return "x-mac-turkish";
    case 20127:
      return "US-ASCII";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 20932:
    case 51932:
      return "EUC-JP";
    case 51949:
      return "EUC-KR";
    case 50220:
    case 50221:
    case 50222:
      return "ISO-2022-JP";
    case 52936:
      return "HZ-GB-2312";
    case 54936:
      return "GB18030";
    case 28603:
      return "ISO-8859-13";
    case 28605:
      return "ISO-8859-15";
    default:
      break;
  }
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
      (codePage >= 1250 && codePage <= 1258))
    return "windows-" + std::to_string(codePage);
  if (codePage >= 437 && codePage <= 869) return "ibm-" + std::to_string(codePage);
  return std::string();
}

// Bytes that are illegal or unassigned in the page all become U+FFFD, whatever the converter's
// own substitution character is.
void ToUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static const UChar kReplacement = 0xFFFD;
  *err = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, err);
}

struct ConverterClose {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterClose>;

// Converters are not thread-safe, so each thread keeps its own; pages that ICU does not know are
// remembered as null so they are not looked up again.
UConverter* CachedConverter(int codePage) {
  thread_local std::unordered_map<int, ConverterPtr> cache;
  auto it = cache.find(codePage);
  if (it != cache.end()) return it->second.get();
  ConverterPtr conv;
  std::string name = ConverterName(codePage);
  if (!name.empty()) {
    UErrorCode err = U_ZERO_ERROR;
    conv.reset(ucnv_open(name.c_str(), &err));
    if (U_FAILURE(err)) conv.reset();
    if (conv) {
      err = U_ZERO_ERROR;
      ucnv_setToUCallBack(conv.get(), ToUnicodeReplacement, nullptr, nullptr, nullptr, &err);
      err = U_ZERO_ERROR;
      ucnv_setSubstChars(conv.get(), "?", 1, &err);
      ucnv_setFallback(conv.get(), false);
    }
  }
  UConverter* raw = conv.get();
  cache.emplace(codePage, std::move(conv));
  return raw;
}

bool IsBuiltIn(int codePage) {
  return codePage == kUtf8 || codePage == kUtf16LE || codePage == kUtf16BE || codePage == kLatin1;
}

// The page actually used: 0 means the default record's page; a page that cannot be served falls
// back to the default page, then to Windows-1252, then to Latin-1, so text is never refused.
int ResolveCodePage(int codePage) {
  if (codePage == 0) codePage = DefaultFormatSettings().AnsiCodePage;
  if (IsCodePageSupported(codePage)) return codePage;
  int def = DefaultFormatSettings().AnsiCodePage;
  if (def != 0 && IsCodePageSupported(def)) return def;
  if (IsCodePageSupported(1252)) return 1252;
  return kLatin1;
}

UString DecodeUtf16(std::string_view bytes, bool bigEndian) {
  UString out;
  out.reserve(bytes.size() / 2 + 1);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<UChar>(bigEndian ? GetBE16(p + i) : GetLE16(p + i)));
  if (bytes.size() % 2) out.push_back(0xFFFD);
  // Lone surrogates are not text.
  for (size_t i = 0; i < out.size(); ++i) {
    UChar c = out[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

std::string EncodeUtf16(UStringView s, bool bigEndian) {
  std::string out;
  out.reserve(s.size() * 2);
  for (UChar c : s) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

}  // namespace

bool IsCodePageSupported(int codePage) {
  if (codePage == 0) codePage = DefaultFormatSettings().AnsiCodePage;
  if (IsBuiltIn(codePage)) return true;
  return CachedConverter(codePage) != nullptr;
}

UString CodePageToUtf16(std::string_view bytes, int codePage) {
  codePage = ResolveCodePage(codePage);
  switch (codePage) {
    case kUtf8:
      return Utf8ToUtf16(bytes);
    case kUtf16LE:
      return DecodeUtf16(bytes, false);
    case kUtf16BE:
      return DecodeUtf16(bytes, true);
    case kLatin1:
      return Latin1ToUtf16(bytes);
    default:
      break;
  }
  UConverter* conv = CachedConverter(codePage);
  ucnv_resetToUnicode(conv);
  UString out;
  out.reserve(bytes.size());
  const char* src = bytes.data();
  const char* srcEnd = src + bytes.size();
  UChar buf[4096];
  // Converts in chunks so inputs of any size work with ICU's 32-bit lengths.
  while (true) {
    UChar* target = buf;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_toUnicode(conv, &target, buf + std::size(buf), &src, srcEnd, nullptr, true, &err);
    out.append(buf, static_cast<size_t>(target - buf));
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    break;
  }
  return out;
}

std::string Utf16ToCodePage(UStringView s, int codePage) {
  codePage = ResolveCodePage(codePage);
  switch (codePage) {
    case kUtf8:
      return Utf16ToUtf8(s);
    case kUtf16LE:
      return EncodeUtf16(s, false);
    case kUtf16BE:
      return EncodeUtf16(s, true);
    default:
      break;
  }
  if (codePage == kLatin1) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      UChar c = s[i];
      if (c < 0x100) {
        out.push_back(static_cast<char>(c));
        continue;
      }
      // A surrogate pair is one character and gets one '?'.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ++i;
      out.push_back('?');
    }
    return out;
  }
  UConverter* conv = CachedConverter(codePage);
  ucnv_resetFromUnicode(conv);
  std::string out;
  out.reserve(s.size());
  const UChar* src = s.data();
  const UChar* srcEnd = src + s.size();
  char buf[8192];
  while (true) {
    char* target = buf;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(conv, &target, buf + sizeof buf, &src, srcEnd, nullptr, true, &err);
    out.append(buf, static_cast<size_t>(target - buf));
    if (err == U_BUFFER_OVERFLOW_ERROR) continue;
    break;
  }
  return out;
}

}  // namespace quarn
