// Feeds arbitrary bytes to the base layer's parsers of outside text: byte-order-mark decoding,
// multi-byte code pages, line splitting, ini files, delimited text, numbers, dates and date pictures.
// Seed corpus: tests/data/base/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/code_page.h"
#include "base/date_time.h"
#include "base/exception.h"
#include "base/format_settings.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "base/text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    for (TTextEncoding e : {teAnsi, teUTF8, teUTF16LE, teUTF16BE}) {
      UString text = DecodeText(bytes, e);
      EncodeText(text, e, true);
    }
    for (int page : {932, 936, 949, 950, 50220, 54936, 1258})
      Utf16ToCodePage(CodePageToUtf16(bytes, page), page);

    UString text = DecodeText(bytes, teUTF8);
    TBytesStream in{std::string(bytes)};
    TStreamReader reader(in, teUTF8);
    while (!reader.EndOfStream()) reader.ReadLine();

    TStringList list;
    list.SetCommaText(text);
    list.SetDelimitedText(text, u';', u'\'', true);
    list.SetText(text);
    list.SetSorted(true);

    TMemIniFile ini;
    TBytesStream iniIn{std::string(bytes)};
    ini.LoadFromStream(iniIn);
    TMemoryStream iniOut;
    ini.SaveToStream(iniOut);

    double d;
    TryParseDouble(bytes, d);
    TryStrToFloat(text, d, DeDeFormatSettings());
    TDateTime dt;
    bool zone;
    TryISO8601ToDate(bytes, dt, zone);
    TryStrToDateTime(text, dt, EnUsFormatSettings());
    FormatDateTime(text.substr(0, 256), 45000.5, EnUsFormatSettings());
  } catch (const Exception&) {
    // Clear errors are fine; crashes, hangs and leaks are not.
  }
  return 0;
}
