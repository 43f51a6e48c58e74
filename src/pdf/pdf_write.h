// The buffered writer every byte of a PDF file goes through, with the text forms the engine
// uses for numbers, strings, names, hex and dates, and the small date and string conversions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

// The two failures the PDF engine raises.
QUARN_EXCEPTION_KIND(EPdfInvalidOperation, Exception)
QUARN_EXCEPTION_KIND(EPdfInvalidValue, Exception)

class TPdfDocument;
class TPdfFont;

// The glyph-run state of the text paths.
enum TPdfAddGlyphFont : uint8_t { fNone, fMain, fFallBack };

// Gathers what a file's writer passes on into blocks of BlockSize before they reach the file: a
// page's stream goes out as its dictionary and its compressed bytes, and passed on one by one they
// made two system calls a page, each a costly exit on a virtual machine. Moving or reading the
// position elsewhere than at the end, and Flush, pass the gathered bytes on first. What is still
// gathered when the buffer is destroyed is dropped: a save that did not finish leaves no output.
class TPdfBufferedStream final : public TStream {
 public:
  static constexpr size_t BlockSize = size_t{16} << 10;

  // dest is not owned and outlives this stream.
  explicit TPdfBufferedStream(TStream& dest) : FDest(dest) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;
  // Passes every gathered byte on to the destination.
  void Flush();

 private:
  TStream& FDest;
  std::vector<uint8_t> FBlock;
};

class TPdfWrite {
 public:
  static constexpr size_t BufferSize = 512;

  // doc may be null (a writer that never encrypts and uses code page 1252); dest is not owned.
  TPdfWrite(TPdfDocument* doc, TStream* dest);
  TPdfWrite(const TPdfWrite&) = delete;
  TPdfWrite& operator=(const TPdfWrite&) = delete;
  // Does not flush: callers Save() when they are done (a destructor must not throw).
  ~TPdfWrite() = default;

  // --- bytes ---------------------------------------------------------------------------------
  TPdfWrite& Add(char c) {
    Room(1);
    Put(c);
    return *this;
  }
  // Inline for the operators of a content stream, a few bytes each, which then cost a store or two.
  TPdfWrite& Add(std::string_view text) {
    if (text.empty()) return *this;
    if (text.size() < BufferSize - FB) {
      std::memcpy(FTmp.data() + FB, text.data(), text.size());
      FB += text.size();
      return *this;
    }
    return Add(text.data(), text.size());
  }
  TPdfWrite& Add(const char* text) { return Add(std::string_view(text ? text : "")); }
  TPdfWrite& Add(const void* p, size_t len);

  // --- numbers -------------------------------------------------------------------------------
  TPdfWrite& Add(int32_t value) { return Add(static_cast<int64_t>(value)); }
  TPdfWrite& Add(int64_t value);
  TPdfWrite& AddWithSpace(int32_t value) { return AddWithSpace(static_cast<int64_t>(value)); }
  TPdfWrite& AddWithSpace(int64_t value);
  // Exactly digitCount digits, zero-padded, then a blank; a negative value writes zeros.
  TPdfWrite& Add(int64_t value, int digitCount);
  // Two decimals with trailing zeros trimmed ("12.5", "12", "0.25"); non-finite values write 0.
  TPdfWrite& Add(double value);
  // Like Add(double) followed by a blank; magnitudes below 0.01 write "0 ".
  TPdfWrite& AddWithSpace(double value);
  // AddWithSpace(x) then AddWithSpace(y): the operands of a point.
  TPdfWrite& AddPoint(double x, double y);
  // Exactly `decimals` decimals, untrimmed, then a blank.
  TPdfWrite& AddWithSpace(double value, int decimals);
  // The low byteSize bytes of value, most significant first.
  TPdfWrite& AddIntegerBin(int64_t value, int byteSize);
  // A colour with red in the low byte, as three operands "r g b ".
  TPdfWrite& AddColorStr(int32_t color);

  // --- strings and names -----------------------------------------------------------------------
  // The body of a literal string with the escapes of the PDF syntax.
  TPdfWrite& AddEscape(const char* text, size_t len);
  TPdfWrite& AddEscape(std::string_view text) { return AddEscape(text.data(), text.size()); }
  // A literal string body, encrypted first when the document is encrypted.
  TPdfWrite& AddEscapeContent(std::string_view text);
  // A name (without the slash), up to the first 0 byte, with "#xx" escapes.
  TPdfWrite& AddEscapeName(std::string_view text);
  // Text inside a content stream, up to the first 0 byte; records the bytes used with font.
  TPdfWrite& AddEscapeText(std::string_view text, TPdfFont* font);
  // The same for the leading UTF-16 units of text that are their own code page 1252 code
  // (U+0020-007F, U+00A0-00FF: nearly all Latin text), taken straight from the units; returns how
  // many it wrote.
  size_t AddEscapeLatin1(std::u16string_view text, TPdfFont* font);
  TPdfWrite& AddHex(std::string_view bin);
  TPdfWrite& AddHex4(uint16_t value);
  // Four hex digits per UTF-16 unit. Inside an encrypted document the units are encrypted as
  // the string FE FF + UTF-16BE they stand for, and the hex then spells that whole sequence
  // (byte-order mark included): callers write "<FEFF" only when WritesUnicodeMark() is false.
  TPdfWrite& AddUnicodeHex(const char16_t* pw, int count);
  TPdfWrite& AddUnicodeHex(UStringView s) { return AddUnicodeHex(s.data(), static_cast<int>(s.size())); }
  // True when AddUnicodeHex writes the byte-order mark itself (encrypted documents).
  bool WritesUnicodeMark() const;
  // A whole UTF-16 string object: "<FEFF" hex ">" (or its encrypted form).
  TPdfWrite& AddUnicodeString(UStringView s);
  TPdfWrite& AddToUnicodeHex(std::string_view text);
  // The 8-bit text converted from the writer's code page to UTF-16.
  UString ToWideChar(std::string_view text) const;
  // count pixels of pInc bytes each, written as their three bytes reversed (BGR to RGB).
  TPdfWrite& AddRGB(const uint8_t* p, int pInc, int count);

  // "yyyy-mm-ddThh:nn:ss".
  TPdfWrite& AddIso8601(TDateTime dt);

  // --- buffer --------------------------------------------------------------------------------
  // Writes the buffered bytes to the destination.
  void Save();
  // The absolute position in the destination of the next byte.
  int64_t Position() const { return FDestStreamPosition + static_cast<int64_t>(FB); }
  // Everything written so far (read back from the destination when already flushed).
  std::string ToPDFString();

  TPdfDocument* Doc() const { return FDoc; }
  TStream* DestStream() const { return FDestStream; }
  int32_t CodePage() const { return FCodePage; }
  TPdfAddGlyphFont AddGlyphFont() const { return FAddGlyphFont; }
  void SetAddGlyphFont(TPdfAddGlyphFont v) { FAddGlyphFont = v; }

 private:
  void Room(size_t n) {
    if (FB + n > BufferSize) Save();
  }
  void Put(char c) { FTmp[FB++] = static_cast<uint8_t>(c); }
  bool Encrypting() const;
  void Encrypt(uint8_t* data, size_t len) const;

  std::array<uint8_t, BufferSize> FTmp{};
  size_t FB = 0;
  bool FFlushed = false;  // something reached the destination
  TStream* FDestStream;
  int64_t FDestStreamPosition;
  int32_t FCodePage;
  TPdfAddGlyphFont FAddGlyphFont = fNone;
  TPdfDocument* FDoc;
};

// --- conversions -------------------------------------------------------------------------------
// "D:yyyymmddhhnnssZ" of a local date and time, converted to UTC first.
std::string _DateTimeToPdfDate(TDateTime dt);
// The local date and time of a PDF date: at least "D:yyyymmddhhnnss"; a trailing "Z" or
// "+hh'mm'"/"-hh'mm'" gives the zone (converted to local time), none means local time.
// Raises EConvertError "Invalid argument to date encode" for a short or impossible date.
TDateTime _PdfDateToDateTime(std::string_view text);
// True when a byte of text is a lead byte of a multi-byte system code page.
bool _HasMultiByteString(std::string_view text);
// UTF-8 to code page 1252 (unmappable characters become '?').
std::string RawUTF8ToPDFString(std::string_view value);
std::string UInt32ToPDFString(uint32_t value);
// True when every character of s reads the same in PDFDocEncoding and in code page 1252, so a
// literal string can carry it; anything else needs UTF-16.
bool IsPdfDocEncodingSafe(UStringView s);
// The local date and time of a UTC one.
TDateTime UtcToLocal(TDateTime utc);

}  // namespace quarn
