// Helpers shared by the formula tests.
#pragma once

#include <string>
#include <vector>

#include "base/string_list.h"
#include "formula/encoder.h"
#include "formula/tokenizer.h"
#include "formula/xc12_manager.h"
#include "model/core/quarn_errors.h"

namespace quarn::test {

// The numbers of every recorded error, in order.
inline std::vector<int> ErrorNumbers(const TQuarnErrorManager& AErrors) {
  std::vector<int> out;
  for (int32_t i = 0; i < AErrors.Text().Count(); ++i) out.push_back(static_cast<int>(AErrors.Text().Tag(i)));
  return out;
}

// Token dump lines joined by " | ".
inline std::string DumpTokens(const TXLSTokenList& AList) {
  TStringList lines;
  AList.Dump(lines);
  std::string out;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (i) out += " | ";
    out += S(lines[i]);
  }
  return out;
}

struct Compiled {
  bool Ok = false;
  std::string Code;  // XLSPtgsToText of the block
  TXLSPtgsBlock Block;
  std::vector<int> Errors;
};

inline Compiled Compile(const std::string& AFormula, bool AStrict = true,
                        const FormatSettings* AFS = nullptr) {
  TXLSErrorManager errors;
  TXc12Manager manager(&errors);
  Compiled c;
  c.Ok = XLSEncodeFormula(&manager, U(AFormula), c.Block, AStrict, AFS);
  c.Code = XLSPtgsToText(c.Block);
  c.Errors = ErrorNumbers(errors);
  return c;
}

}  // namespace quarn::test
