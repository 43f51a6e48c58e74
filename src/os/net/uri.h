// URLs: an RFC 3986 splitter with percent-decoding, and the "file://" form of a local path.
#pragma once

#include <string>
#include <string_view>

namespace quarn::os {

// The parts of a URL, percent-decoded (UTF-8). ExtraInfo is the query and fragment with their
// leading "?" and "#", as written.
struct TUriParts {
  std::string Scheme;
  std::string UserName;
  std::string Password;
  std::string HostName;
  int Port = -1;  // -1 when the URL names none
  std::string UrlPath;
  std::string ExtraInfo;
};

// Splits url (UTF-8). False when it is not an absolute URL: no scheme, a scheme with characters RFC
// 3986 does not allow, a control character or space anywhere, a malformed escape, a port that is not
// a number up to 65535, or an unterminated IPv6 literal.
bool SplitUri(std::string_view url, TUriParts& parts);

// Percent-decodes s; false for a '%' not followed by two hexadecimal digits.
bool PercentDecode(std::string_view s, std::string& out);
// Percent-encodes every byte outside the unreserved characters and keep (for example "/").
std::string PercentEncode(std::string_view s, std::string_view keep = "");

// The "file://" URL of a local path (made absolute against the current folder), every byte outside
// the unreserved characters and '/' percent-encoded: "/tmp/a b.png" gives "file:///tmp/a%20b.png".
std::string FilePathToUrl(std::string_view path);

}  // namespace quarn::os
