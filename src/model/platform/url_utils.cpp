#include "model/platform/url_utils.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "model/platform/platform_classes.h"

namespace quarn {

bool IsURL(UStringView AText) {
  UString s = LowerCase(AText.substr(0, 8));
  UStringView v(s);
  return v.starts_with(u"http://") || v.starts_with(u"https://") || v.starts_with(u"file:///");
}

bool IsHtmlWhitespace(UChar AChar) { return AChar == 9 || AChar == 12 || AChar == 32 || AChar == 0x200B; }

bool IsHtmlWhitespaceOrCRLF(UChar AChar) { return IsHtmlWhitespace(AChar) || AChar == 10 || AChar == 13; }

bool HtmlIsOnlyWhitespace(UStringView AText) {
  for (UChar c : AText)
    if (!IsHtmlWhitespace(c)) return false;
  return true;
}

bool HtmlIsOnlyWhitespaceOrCRLF(UStringView AText) {
  for (UChar c : AText)
    if (!IsHtmlWhitespaceOrCRLF(c)) return false;
  return true;
}

namespace {

// %XX escapes decoded as UTF-8 bytes; a '%' that starts no escape stays as it is.
std::string DecodeEscapes(std::string_view s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = (s[i] == '%' && i + 2 < s.size()) ? hex(s[i + 1]) : -1;
    int lo = hi >= 0 ? hex(s[i + 2]) : -1;
    if (hi >= 0 && lo >= 0) {
      r.push_back(char(hi * 16 + lo));
      i += 2;
    } else {
      r.push_back(s[i]);
    }
  }
  return r;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

}  // namespace

bool HtmlFindFileOnDisk(const UString& ADocFileName, const UString& ARef, UString& AFileName) {
  AFileName.clear();
  std::string found;
  if (StartsText(u"file:///", ARef)) {
    // A POSIX path keeps its root: "file:///tmp/a%20b.png" is "/tmp/a b.png".
    std::string path = "/" + DecodeEscapes(Utf16ToUtf8(UStringView(ARef).substr(8)));
    if (IsFile(path)) found = path;
  } else {
    std::string doc = Utf16ToUtf8(ADocFileName);
    size_t slash = doc.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : doc.substr(0, slash + 1);
    std::string ref = Utf16ToUtf8(ARef);
    if (IsFile(folder + ref))
      found = folder + ref;
    else if (ref.find('%') != std::string::npos && IsFile(folder + DecodeEscapes(ref)))
      found = folder + DecodeEscapes(ref);  // written escaped by an HTML writer
  }
  if (found.empty()) return false;
  AFileName = Utf8ToUtf16(found);
  return true;
}

int32_t HtmlCssColorToColor(UStringView AText) {
  UString s = LowerCase(AText);
  if (s.empty()) return 0;
  if (s[0] == u'#') {
    if (s.size() == 4) s = UString{u'#', s[1], s[1], s[2], s[2], s[3], s[3]};
    s[0] = u'$';
    return StrToIntDef(s, 0);
  }
  UStringView v(s);
  size_t open;
  if (v.starts_with(u"rgb("))
    open = 4;
  else if (v.starts_with(u"rgba("))
    open = 5;
  else
    return 0;
  UStringView inner = v.substr(open, v.size() - open - 1);  // the closing bracket is dropped
  uint32_t result = 0;
  for (int item = 0; item < 3 && !inner.empty(); ++item) {
    size_t comma = inner.find(u',');
    UString part = Trim(inner.substr(0, comma));
    inner = comma == UStringView::npos ? UStringView() : inner.substr(comma + 1);
    int64_t value;
    if (!part.empty() && part.back() == u'%') {
      std::string num = Utf16ToUtf8(UStringView(part).substr(0, part.size() - 1));
      double d = -1;
      auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), d);
      if (ec != std::errc() || ptr != num.data() + num.size() || num.empty()) d = -1;
      if (d < 0 || d > 100) break;
      value = static_cast<int64_t>(std::nearbyint(d / 100 * 255));  // the default mode rounds halves to even
    } else {
      value = StrToIntDef(part, -1);
      if (value < 0) break;
    }
    result = result * 256 + uint32_t(value);
  }
  return static_cast<int32_t>(result);
}

UString TQuarnURLParts::AsString() const { return FScheme + u"://" + FHostName + FUrlPath; }

void TQuarnURLParts::SetAsString(const UString& AText) {
  FScheme.clear();
  FHostName.clear();
  FUserName.clear();
  FPassword.clear();
  FUrlPath.clear();
  FExtraInfo.clear();
  FValid =
      QuarnDecodeURL && QuarnDecodeURL(AText, FScheme, FHostName, FUserName, FPassword, FUrlPath, FExtraInfo);
  FScheme = LowerCase(FScheme);
  if (FValid) FValid = FScheme == u"http" || FScheme == u"https" || FScheme == u"file";
}

}  // namespace quarn
