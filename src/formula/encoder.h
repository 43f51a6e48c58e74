// The formula encoder: formula text to postfix byte code.
//
// XLSEncodeFormula runs the tokenizer and hands the tokens to a TXLSFormulaEncoder, which turns the
// infix sequence into postfix order with an operator-precedence (shunting-yard) pass, resolves
// function names against the function table and sheet and defined names through the workbook
// facade, and copies the finished tokens into one block. The pass is iterative: nesting depth is
// bounded by the tokenizer, never by the machine stack.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/format_settings.h"
#include "base/no_copy.h"
#include "base/ustring.h"
#include "formula/formula_types.h"
#include "formula/tokenizer.h"
#include "formula/xc12_manager.h"

namespace quarn {

class TXLSFormulaEncoder {
 public:
  explicit TXLSFormulaEncoder(TXc12Manager* AManager);
  QUARN_NO_COPY(TXLSFormulaEncoder);

  // Encodes the tokens into APtgs (replaced) and returns its size; 0 when nothing was produced.
  int32_t Encode(const TXLSTokenList& ATokens, TXLSPtgsBlock& APtgs, int32_t ARow, int32_t ACol,
                 int32_t ASheetId);

  // An unhandled token type (structured references, unscannable characters) ends encoding
  // quietly when true (the default), else raises "Invalid xtt token %d".
  bool StopOnError() const { return FStopOnError; }
  void SetStopOnError(bool AValue) { FStopOnError = AValue; }

  // True when the last Encode produced a sequence that does not leave exactly one value (two
  // operands without an operator, an operator without its operands). XLSEncodeFormula reports
  // it (4006) unless another error already explains it.
  bool Malformed() const { return FMalformed; }

  // Checks the item list of a structured table reference starting at AIndex (errors 4026, 4028,
  // 4030). Encode does not call it.
  bool PrecheckTable(const TXLSTokenList& ATokens, int32_t& AIndex);

 private:
  // Tokens are referred to by the offset of their id byte in the working buffer, so references
  // stay valid while the buffer grows. The two shared markers have negative references.
  using TokenRef = int32_t;
  static constexpr TokenRef kRPar = -1;   // 0xA1
  static constexpr TokenRef kComma = -2;  // 0xF0

  struct TAttributeData {
    uint16_t Attribute = 0;
    uint16_t Count = 0;
  };

  bool InfixToPostfix();
  bool ParseToken(int32_t& AIndex);
  // A constant token (logical, text, number, error, array start) emitted; false for any other.
  bool Constant(int32_t AIndex);
  TokenRef AddCellRef(int32_t& AIndex);
  void AddOperator(TokenRef AToken);
  void AddPostfix(TokenRef AToken);
  TokenRef AllocPtgs(int32_t ASize, uint8_t AId, bool ATakeAttribute = true);
  void CopyBuffer(TXLSPtgsBlock& AResult);
  int32_t Precedence(TokenRef AToken) const;
  void Push(TokenRef AToken);
  TokenRef Pop();
  uint8_t Peek() const;
  uint8_t PPeek() const;
  uint8_t Last(int32_t AN) const;
  TXLSTokenType NextToken(int32_t AIndex, int32_t AN) const;
  uint8_t Id(TokenRef AToken) const;
  uint8_t* Ptr(TokenRef AToken) { return FBuffer.data() + AToken; }
  UString GetString(TokenRef AToken) const;
  void SetString(TokenRef AToken, const UString& AText);
  void Emit(TokenRef AToken) { AddPostfix(AToken); }
  void ListSeparator(TXLSTokenType AType);
  void CountArg(TokenRef AFunc);
  void ArrayEnd();
  void FunctionCall(int32_t AIndex);
  void Error(const UString& AText, int32_t ANumber);
  // True when the postfix sequence leaves exactly one value and no operator or call lacks an
  // operand: two operands without an operator between them ("1..2", "(1)(2)") or an operator
  // without its left operand fail here.
  bool WellFormed();
  bool SheetIndex(const UString& AName, uint8_t& AIndex);

  TXc12Manager* FManager;
  const TXLSTokenList* FTokens = nullptr;
  TXLSTokenType FPrevToken = xttNone;
  std::vector<uint8_t> FBuffer;
  int32_t FBufPtr = 4;
  std::vector<TokenRef> FStack;
  std::vector<TokenRef> FPStack;
  std::vector<TokenRef> FPostfix;
  TAttributeData FAttrData;
  int32_t FAttrCount = 0;
  // Argument counts of variable calls and element/row counts of arrays, kept wide beside the
  // narrow token fields so that overflowing them is reported instead of wrapping.
  std::unordered_map<TokenRef, int64_t> FArgCounts;
  std::unordered_map<TokenRef, std::pair<int64_t, int64_t>> FArrayCounts;
  int32_t FSheetId = 0;
  int32_t FCol = 0;
  int32_t FRow = 0;
  bool FStopOnError = true;
  bool FDone = false;
  bool FMalformed = false;
};

// Compiles AFormula (without its leading "=") into APtgs. AStrict selects "." as decimal and ","
// as list separator; otherwise those of AFS (DefaultFormatSettings() when null). True when a
// non-empty block was produced and no error was reported to AManager's error manager; APtgs holds
// whatever was produced either way.
bool XLSEncodeFormula(TXc12Manager* AManager, const UString& AFormula, TXLSPtgsBlock& APtgs, bool AStrict,
                      const FormatSettings* AFS = nullptr);

}  // namespace quarn
