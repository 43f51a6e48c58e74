// Feeds arbitrary text to the formula encoder in strict, locale and R1C1 modes and checks that
// whatever byte code comes out is well-formed: every token has a known size that fits the block,
// and the encoder's private markers never leak into it.
// Seed corpus: tests/data/formula/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/exception.h"
#include "base/format_settings.h"
#include "formula/encoder.h"
#include "formula/tokenizer.h"
#include "model/core/quarn_errors.h"

namespace {

void CheckByteCode(const quarn::TXLSPtgsBlock& b) {
  int32_t pos = 0;
  const int32_t size = static_cast<int32_t>(b.size());
  while (pos < size) {
    const int32_t n = quarn::XLSPtgsTokenSize(b.data() + pos, size - pos);
    if (n <= 0 || b[pos] == quarn::xptgRPar || b[pos] == quarn::xptgComma) std::abort();
    pos += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  const UString formula = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const FormatSettings de = DeDeFormatSettings();
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  for (int mode = 0; mode < 2; ++mode) {
    TXLSPtgsBlock block;
    try {
      XLSEncodeFormula(&manager, formula, block, mode == 0, &de);
    } catch (const Exception&) {
      // Qualified names the facade cannot resolve raise by design.
    }
    CheckByteCode(block);
    errors.Clear();
  }
  TXLSTokenizer tokenizer(&errors);
  tokenizer.SetR1C1Mode(true);
  tokenizer.SetFormula(formula);
  if (auto list = tokenizer.Parse()) {
    TStringList lines;
    list->Dump(lines);
  }
  return 0;
}
