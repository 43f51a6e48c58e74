/*
 * Prints UTF-16 text to a stream as quoted UTF-8, with escapes or code numbers for units that
 * would be unreadable or cannot be encoded.
 */
#include "support/ustring_printer.h"

#include <cstdio>

#include "base/ustring.h"

namespace quarn::testing_support {

void PrintUtf16(std::u16string_view s, std::ostream* os) {
  *os << "u\"";
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    char buf[16];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    // The size test comes first, so a high surrogate at the very end is not read past and counts
    // as unpaired.
    bool pair = high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    if (pair) {
      *os << Utf16ToUtf8(s.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      *os << buf;
    } else if (c == u'"' || c == u'\\') {
      *os << '\\' << static_cast<char>(c);
    } else if (c == u'\n') {
      *os << "\\n";
    } else if (c == u'\r') {
      *os << "\\r";
    } else if (c == u'\t') {
      *os << "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
      *os << buf;
    } else {
      *os << Utf16ToUtf8(s.substr(i, 1));
    }
  }
  *os << '"';
}

// Surrogates and control characters show as '?', and the number tells them apart: a line feed
// prints u'?' (U+000A).
void PrintUtf16Char(char16_t c, std::ostream* os) {
  char buf[16];
  std::snprintf(buf, sizeof buf, " (U+%04X)", static_cast<unsigned>(c));
  if (c >= 0x20 && c != 0x7F && (c < 0xD800 || c > 0xDFFF))
    *os << "u'" << Utf16ToUtf8(std::u16string_view(&c, 1)) << "'";
  else
    *os << "u'?'";
  *os << buf;
}

}  // namespace quarn::testing_support
