// Text decoding with byte-order-mark detection, and a line reader over a stream.
#pragma once

#include <string>
#include <vector>

#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

enum TTextEncoding : uint8_t { teAnsi, teUTF8, teUTF16LE, teUTF16BE };

// The encoding announced by a byte-order mark at the start of bytes, with the mark's length;
// teAnsi and 0 when there is none.
TTextEncoding DetectBOM(std::string_view bytes, int& bomLength);
// Decodes bytes: a byte-order mark wins; otherwise defaultEncoding (teAnsi uses codePage,
// 0 meaning the default record's page). Truncated or invalid sequences become U+FFFD; an odd
// trailing byte of UTF-16 becomes U+FFFD.
UString DecodeText(std::string_view bytes, TTextEncoding defaultEncoding = teAnsi, int codePage = 0);
std::string EncodeText(UStringView s, TTextEncoding encoding, bool withBOM, int codePage = 0);
// Splits text into lines at CR LF, lone CR and lone LF. A final line break adds no empty line.
std::vector<UString> SplitLines(UStringView text);

// Reads a stream's text from its current position.
class TStreamReader {
 public:
  explicit TStreamReader(TStream& stream, TTextEncoding defaultEncoding = teAnsi, int codePage = 0);
  bool EndOfStream() const { return FPos >= FText.size(); }
  // The next line without its break (CR LF, CR or LF).
  UString ReadLine();
  UString ReadToEnd();
  TTextEncoding CurrentEncoding() const { return FEncoding; }

 private:
  UString FText;
  size_t FPos = 0;
  TTextEncoding FEncoding;
};

}  // namespace quarn
