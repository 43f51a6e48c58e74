// Parses arbitrary bytes as a number-format code and formats a value with it: the first eight
// bytes are the value (NaN and infinities included), the rest the code as UTF-8. Parsing must
// either succeed or raise the over-long-code exception; formatting never crashes or reads out of
// bounds. Seed corpus: tests/data/number_format/.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/exception.h"
#include "formula/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  double value = 45000.75;
  if (size >= sizeof value) {
    std::memcpy(&value, data, sizeof value);
    data += sizeof value, size -= sizeof value;
  }
  const UString code = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  const FormatSettings de = DeDeFormatSettings();
  for (const FormatSettings* fs : {static_cast<const FormatSettings*>(nullptr), &de}) {
    TExcelMask mask;
    mask.SetSettings(fs);
    try {
      mask.SetMask(code);
    } catch (const Exception&) {
      return 0;
    }
    for (double v : {value, -value, 0.0, 1.5, -0.5, 1e300}) {
      const UString s = mask.FormatNumber(v);
      (void)mask.ValueColor(v);
      if (s.size() > 100000) __builtin_trap();  // bounded by the code and the digits of a double
    }
    (void)mask.IsDateTime();
  }
  return 0;
}
