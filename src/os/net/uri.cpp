/*
 * Splits an absolute URL into decoded parts, and escapes or unescapes single strings. SplitUri
 * works in a fixed order: it screens the raw text, takes the scheme, cuts off query and fragment,
 * separates authority from path, and runs PercentDecode only on pieces already cut out. That order
 * matters, because an escaped delimiter such as %2F or %40 must not be mistaken for a separator.
 * FilePathToUrl goes the other way, through PercentEncode.
 */
#include "os/net/uri.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace quarn::os {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The result is built aside and swapped in at the end, so out keeps its old value when an escape
// is malformed. "%41" gives 4 * 16 + 1 = 65, the letter A; "%4" fails because the missing digit
// counts as -1.
bool PercentDecode(std::string_view s, std::string& out) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      r.push_back(s[i]);
      continue;
    }
    int hi = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
    int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    r.push_back(char(hi * 16 + lo));
    i += 2;
  }
  out.swap(r);
  return true;
}

std::string PercentEncode(std::string_view s, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (IsUnreserved(c) || keep.find(c) != std::string_view::npos) {
      r.push_back(c);
    } else {
      // The unsigned byte keeps both table indexes within 0 to 15: 0xC3 becomes "%C3". A signed
      // char could shift to a negative index.
      auto b = static_cast<unsigned char>(c);
      r.push_back('%');
      r.push_back(kHex[b >> 4]);
      r.push_back(kHex[b & 15]);
    }
  }
  return r;
}

// The parts are gathered in a local, so a false return leaves the caller's parts unchanged.
bool SplitUri(std::string_view url, TUriParts& parts) {
  TUriParts p;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  // scheme ":"
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = url[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (size_t i = 0; i < colon; ++i)
    p.Scheme.push_back(char(std::tolower(static_cast<unsigned char>(url[i]))));
  std::string_view rest = url.substr(colon + 1);

  // query and fragment
  size_t extra = rest.find_first_of("?#");
  std::string_view extraRaw = extra == std::string_view::npos ? std::string_view() : rest.substr(extra);
  std::string_view hier = rest.substr(0, extra);

  std::string_view pathRaw = hier;
  if (hier.substr(0, 2) == "//") {
    std::string_view after = hier.substr(2);
    size_t slash = after.find('/');
    std::string_view authority = after.substr(0, slash);
    pathRaw = slash == std::string_view::npos ? std::string_view() : after.substr(slash);
    std::string_view hostPort = authority;
    // The last '@' ends the user information; within it the first ':' starts the password, which
    // may hold further colons.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view userInfo = authority.substr(0, at);
      hostPort = authority.substr(at + 1);
      size_t sep = userInfo.find(':');
      if (!PercentDecode(userInfo.substr(0, sep), p.UserName)) return false;
      if (sep != std::string_view::npos && !PercentDecode(userInfo.substr(sep + 1), p.Password)) return false;
    }
    std::string_view host = hostPort, port;
    // An IPv6 literal has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:80" gives host "[::1]", brackets kept, and port 80.
    if (!hostPort.empty() && hostPort[0] == '[') {
      size_t close = hostPort.find(']');
      if (close == std::string_view::npos) return false;
      host = hostPort.substr(0, close + 1);
      std::string_view tail = hostPort.substr(close + 1);
      if (!tail.empty()) {
        if (tail[0] != ':') return false;
        port = tail.substr(1);
      }
    } else {
      size_t c = hostPort.rfind(':');
      if (c != std::string_view::npos) {
        host = hostPort.substr(0, c);
        port = hostPort.substr(c + 1);
      }
    }
    // An empty port, as in "host:", is accepted and leaves Port at -1. The number must use up the
    // whole text, so "80x" is refused.
    if (!port.empty()) {
      int value = 0;
      auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
      if (ec != std::errc() || ptr != port.data() + port.size() || value < 0 || value > 65535) return false;
      p.Port = value;
    }
    if (!PercentDecode(host, p.HostName)) return false;
  }
  if (!PercentDecode(pathRaw, p.UrlPath)) return false;
  if (!PercentDecode(extraRaw, p.ExtraInfo)) return false;
  parts = std::move(p);
  return true;
}

std::string FilePathToUrl(std::string_view path) {
  std::filesystem::path fsPath{std::string(path)};
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(fsPath, ec);
  // Normalising works on the text alone, so the file need not exist. If no absolute path can be
  // formed, the path is used as given.
  std::string text = ec ? std::string(path) : absolute.lexically_normal().string();
  if (text.empty() || text[0] != '/') text.insert(text.begin(), '/');
  return "file://" + PercentEncode(text, "/");
}

}  // namespace quarn::os
