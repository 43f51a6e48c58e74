// Evaluates arbitrary input twice: as raw byte code (which must either evaluate or stop with the
// run time's exception, never read past the block or crash) and as formula text through the
// encoder, over a small grid of cells. Seed corpus: tests/data/formula/.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/exception.h"
#include "formula/encoder.h"
#include "formula/evaluator.h"
#include "model/core/quarn_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  for (int r = 0; r < 4; ++r) {
    manager.Cells().SetFloat(0, r, r);
    manager.Cells().SetString(1, r, u"t");
  }
  manager.Cells().SetError(2, 0, errNA);
  // Dates and a text table for the date, lookup and text families.
  for (int r = 0; r < 4; ++r) {
    manager.Cells().SetFloat(3, r, 45000 + 3 * r);
    manager.Cells().SetString(4, r, r % 2 ? u"banana" : u"berry");
  }
  TXLSFormulaEvaluator eval(&manager);
  const std::vector<uint8_t> code(data, data + size);  // an exact-size block, so overreads show
  try {
    eval.Evaluate(0, 1, 1, code.data(), static_cast<int32_t>(code.size()));
  } catch (const Exception&) {}
  TXLSPtgsBlock block;
  const UString text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  try {
    if (XLSEncodeFormula(&manager, text, block, true)) eval.EvaluateStr(0, 1, 1, block);
  } catch (const Exception&) {}
  return 0;
}
