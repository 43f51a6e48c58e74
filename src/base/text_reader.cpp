#include "base/text_reader.h"

#include "base/code_page.h"

namespace quarn {

TTextEncoding DetectBOM(std::string_view bytes, int& bomLength) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    bomLength = 3;
    return teUTF8;
  }
  if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    bomLength = 2;
    return teUTF16LE;
  }
  if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    bomLength = 2;
    return teUTF16BE;
  }
  bomLength = 0;
  return teAnsi;
}

namespace {

// Decodes without looking for a byte-order mark.
UString DecodeAs(std::string_view bytes, TTextEncoding encoding, int codePage) {
  switch (encoding) {
    case teUTF8:
      return Utf8ToUtf16(bytes);
    case teUTF16LE:
      return CodePageToUtf16(bytes, 1200);
    case teUTF16BE:
      return CodePageToUtf16(bytes, 1201);
    case teAnsi:
    default:
      return CodePageToUtf16(bytes, codePage);
  }
}

}  // namespace

UString DecodeText(std::string_view bytes, TTextEncoding defaultEncoding, int codePage) {
  int bomLength = 0;
  TTextEncoding enc = DetectBOM(bytes, bomLength);
  if (bomLength > 0) return DecodeAs(bytes.substr(static_cast<size_t>(bomLength)), enc, codePage);
  return DecodeAs(bytes, defaultEncoding, codePage);
}

std::string EncodeText(UStringView s, TTextEncoding encoding, bool withBOM, int codePage) {
  switch (encoding) {
    case teUTF8:
      return (withBOM ? std::string("\xEF\xBB\xBF") : std::string()) + Utf16ToUtf8(s);
    case teUTF16LE:
      return (withBOM ? std::string("\xFF\xFE") : std::string()) + Utf16ToCodePage(s, 1200);
    case teUTF16BE:
      return (withBOM ? std::string("\xFE\xFF") : std::string()) + Utf16ToCodePage(s, 1201);
    case teAnsi:
    default:
      return Utf16ToCodePage(s, codePage);  // 8-bit pages have no mark
  }
}

std::vector<UString> SplitLines(UStringView text) {
  std::vector<UString> lines;
  size_t start = 0, i = 0, n = text.size();
  while (i < n) {
    UChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) lines.emplace_back(text.substr(start));
  return lines;
}

TStreamReader::TStreamReader(TStream& stream, TTextEncoding defaultEncoding, int codePage)
    : FEncoding(defaultEncoding) {
  std::string bytes = stream.ReadAll();
  int bomLength = 0;
  TTextEncoding enc = DetectBOM(bytes, bomLength);
  if (bomLength > 0) FEncoding = enc;
  FText = DecodeText(bytes, defaultEncoding, codePage);
}

UString TStreamReader::ReadLine() {
  size_t n = FText.size(), i = FPos;
  while (i < n && FText[i] != u'\r' && FText[i] != u'\n') ++i;
  UString line = FText.substr(FPos, i - FPos);
  if (i < n) i += (FText[i] == u'\r' && i + 1 < n && FText[i + 1] == u'\n') ? 2 : 1;
  FPos = i;
  return line;
}

UString TStreamReader::ReadToEnd() {
  UString rest = FPos < FText.size() ? FText.substr(FPos) : UString();
  FPos = FText.size();
  return rest;
}

}  // namespace quarn
