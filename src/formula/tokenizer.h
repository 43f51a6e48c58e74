// The formula tokenizer: formula text (without its leading "=") to a list of typed tokens.
//
// Scanning is a set of small "try" rules that either consume characters and append tokens or
// leave the position unchanged. Malformed text is reported to the error manager by number and
// scanning goes on, so any non-blank text gives a list. Nesting is bounded: text nested deeper
// than MaxNesting is reported (4009) and the rest of the formula is not scanned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/format_settings.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "base/error_sink.h"

namespace quarn {

enum TXLSTokenType : uint8_t {
  xttNone,
  xttWhitespace,
  xttComma,
  xttColon,
  xttSemicolon,
  xttSpaceOp,
  xttExclamation,
  xttLPar,
  xttRPar,
  xttLSqBracket,
  xttRSqBracket,
  xttAphostrophe,
  xttSpace,
  xttConstErrNull,
  xttConstErrDiv0,
  xttConstErrValue,
  xttConstErrRef,
  xttConstErrName,
  xttConstErrNum,
  xttConstErrNA,
  xttConstErrGettingData,
  xttConstLogicalTrue,
  xttConstLogicalFalse,
  xttConstString,
  xttConstArrayBegin,
  xttConstArrayEnd,
  xttConstNumber,
  xttOpHat,
  xttOpMult,
  xttOpDiv,
  xttOpPlus,
  xttOpMinus,
  xttOpUMinus,
  xttOpUPlus,
  xttOpAmp,
  xttOpEqual,
  xttOpNotEqual,
  xttOpLess,
  xttOpLessEqual,
  xttOpGreater,
  xttOpGreaterEqual,
  xttOpPercent,
  xttOpRange,
  xttOpISect,
  xttRelCol,
  xttAbsCol,
  xttRelRow,
  xttAbsRow,
  xttR1C1RelCol,
  xttR1C1AbsCol,
  xttR1C1RelRow,
  xttR1C1AbsRow,
  xttName,
  xttFuncName,
  xttSheetName,
  xttWorkbookName,
  xttTable,
  xttTableCol,
  xttTableSpecial
};

// The error constants (#NULL! .. #GETTING_DATA) stand together; the offset from xttConstErrNull plus one
// is the error's code.
constexpr bool IsErrorConstToken(TXLSTokenType t) {
  return t >= xttConstErrNull && t <= xttConstErrGettingData;
}
constexpr uint8_t ErrorConstCode(TXLSTokenType t) { return static_cast<uint8_t>(t - xttConstErrNull + 1); }

enum TXLSTokenValType : uint8_t {
  xtvtNone,
  xtvtInteger,
  xtvtFloat,
  xtvtChar,
  xtvtString,
  xtvtIdetifier,
  xtvtTokenList
};

// Error numbers of the tokenizer and the encoder.
enum : int32_t {
  XLS_ERR_EXPONENT = 4002,       // exponent without digits
  XLS_ERR_DECIMAL = 4003,        // number starting with the separator, no digits after it
  XLS_ERR_QUOTE = 4004,          // text constant without closing quote
  XLS_ERR_ARRAY = 4005,          // malformed array constant
  XLS_ERR_FORMULA = 4006,        // a character where no expression can start
  XLS_ERR_RPAR = 4007,           // missing ")"
  XLS_ERR_OPERAND = 4008,        // prefix operator without operand
  XLS_ERR_NESTING = 4009,        // nested deeper than the scanner allows
  XLS_ERR_RANGE = 4010,          // malformed second part of a range, a row alone, a row out of range
  XLS_ERR_SHEET = 4011,          // empty quoted sheet name or empty sheet part
  XLS_ERR_WORKBOOK = 4012,       // malformed workbook part
  XLS_ERR_QUOTED_PREFIX = 4013,  // quoted prefix without closing quote or "!"
  XLS_ERR_R1C1 = 4014,           // malformed R1C1 bracket
  XLS_ERR_TOO_LONG = 4015,       // text, name or array too long for its token
  XLS_ERR_UNKNOWN_NAME = 4016,   // unknown sheet or name
  XLS_ERR_NUMBER = 4017,         // number constant out of the double range
  XLS_ERR_UNION = 4018,          // union or intersection operand that is not a reference
  XLS_ERR_ARG_COUNT = 4019,      // more arguments than a call token can hold (255)
  XLS_ERR_ARRAY_ROWS = 4022,     // array rows of different lengths
  XLS_ERR_TABLE_ITEM = 4026,
  XLS_ERR_TABLE_SEP = 4028,
  XLS_ERR_TABLE_FIRST = 4030
};

// What a formula error number means, in words a template author can act on ("a closing
// parenthesis is missing"); empty for a number the formula engine does not report. The error
// manager records most of these numbers as bare "Error N", so hosts add this text when they show
// them.
UString XLSFormulaErrorDescription(int32_t AErrorNo);

struct TXLSTokenPos {
  int32_t P1 = 0;  // first and last character, 1-based
  int32_t P2 = 0;
};

struct TXLSToken {
  TXLSTokenPos Pos;
  TXLSTokenType TokenType = xttNone;
  TXLSTokenValType ValueType = xtvtNone;
  UChar vChar = 0;
  int32_t vInteger = 0;
  UString vPStr;
  double vFloat = 0;
};

class TXLSTokenList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Checked; raises EListError.
  TXLSToken& Items(int32_t AIndex);
  const TXLSToken& Items(int32_t AIndex) const;
  TXLSToken& Add(TXLSTokenType AType, int32_t AP1, int32_t AP2);
  TXLSToken& Add(TXLSTokenType AType, int32_t AP) { return Add(AType, AP, AP); }
  TXLSToken& AddCol(int32_t AIndex, bool AAbsolute, int32_t AP1, int32_t AP2);
  TXLSToken& AddRow(int32_t AIndex, bool AAbsolute, int32_t AP1, int32_t AP2);
  TXLSToken& AddConstLogical(bool AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddConstNumber(double AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddConstString(const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddName(const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddSheetName(const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddWorkbookName(const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddTableCol(const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddTableSpecial(const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddStringVal(TXLSTokenType AType, const UString& AValue, int32_t AP1, int32_t AP2);
  TXLSToken& AddTableEnd();
  TXLSToken& AddUnknown(UChar AChar, int32_t AP);
  TXLSToken& AddR1C1Col(int32_t AValue, bool AAbsolute, int32_t AP1, int32_t AP2);
  TXLSToken& AddR1C1Row(int32_t AValue, bool AAbsolute, int32_t AP1, int32_t AP2);
  TXLSToken& AddSpace(int32_t ACount, bool AAsWhitespace, int32_t AP1, int32_t AP2);
  // Removes the tokens from AIndex on.
  void Truncate(int32_t AIndex);
  void Clear() { FItems.clear(); }

  UChar GetAsChar(int32_t AIndex) const { return Items(AIndex).vChar; }
  double GetAsFloat(int32_t AIndex) const { return Items(AIndex).vFloat; }
  int32_t GetAsInteger(int32_t AIndex) const { return Items(AIndex).vInteger; }
  const UString& GetAsString(int32_t AIndex) const { return Items(AIndex).vPStr; }
  // nullptr when empty.
  TXLSToken* Last() { return FItems.empty() ? nullptr : &FItems.back(); }
  // The type of the last token that is not xttSpace; xttNone when there is none.
  TXLSTokenType LastTokenType() const;
  // The type of the first token after AIndex that is not xttSpace; xttNone when there is none.
  TXLSTokenType NextTokenType(int32_t AIndex) const;

  // One readable line per token.
  void Dump(TStringList& AList) const;

 private:
  std::vector<TXLSToken> FItems;
};

class TXLSTokenizer {
 public:
  static constexpr int32_t MaxNesting = 255;
  // Reports per formula, and the length of the formula quoted in a report.
  static constexpr int32_t MaxErrorReports = 100;
  static constexpr size_t MaxErrorTextLength = 1000;

  explicit TXLSTokenizer(TQuarnErrorSink* AErrors);

  const UString& Formula() const { return FFormula; }
  // Typographic double quotes become plain ones.
  void SetFormula(const UString& AValue);
  bool StrictMode() const { return FStrictMode; }
  // Strict: "." decimal and "," list separator; otherwise those of FormatSettingsRecord().
  void SetStrictMode(bool AValue);
  bool R1C1Mode() const { return FR1C1Mode; }
  void SetR1C1Mode(bool AValue) { FR1C1Mode = AValue; }
  // The locale record of the non-strict mode (DefaultFormatSettings() unless set).
  const FormatSettings& FormatSettingsRecord() const { return FFormatSettings; }
  void SetFormatSettings(const FormatSettings& AValue);

  // A new list owned by the caller, or nullptr when the formula is empty or blank.
  std::unique_ptr<TXLSTokenList> Parse();
  static const UString& TokenAsString(const TXLSToken& AToken) { return AToken.vPStr; }

 private:
  // scanning state helpers
  bool AtEnd() const { return FPos >= FText.size(); }
  UChar Cur() const { return AtEnd() ? 0 : FText[FPos]; }
  UChar At(size_t APos) const { return APos < FText.size() ? FText[APos] : 0; }
  int32_t P(size_t APos) const { return static_cast<int32_t>(APos + FOffset + 1); }
  void Error(int32_t ANumber);

  void DoToken();
  bool TryExpression();
  bool TryConstant();
  bool TryLogical();
  // Error constants ("#DIV/0!", "#N/A", ...), matched ignoring case.
  bool TryErrorConstant();
  bool TryRowRange();
  bool TryNumber();
  bool TryString();
  bool TryArray();
  bool TryArrayElement();
  bool TryCellReference();
  bool TryPrefix();
  bool TryQuotedPrefix();
  bool TryPlainPrefix(size_t AStart);
  bool TryA1Reference();
  bool TryA1Cell(bool AAllowColon);
  bool TryR1C1Reference();
  bool TryName();
  void ScanStructuredRef();
  bool TryTableParts();
  void ScanTableColumn();
  bool ScanColumn(size_t APos, size_t& AEnd, bool& AAbs, int32_t& ACol) const;
  bool ScanRow(size_t APos, size_t& AEnd, bool& AAbs, int32_t& ARow) const;
  void SkipBlanks();
  void PostCheck();

  TQuarnErrorSink* FErrors;
  bool FR1C1Mode = false;
  bool FStrictMode = true;
  UChar FDecimalSep = u'.';
  UChar FListSep = u',';
  FormatSettings FFormatSettings;
  UString FFormula;
  UString FText;       // the formula without leading and trailing blanks being scanned
  size_t FPos = 0;     // 0-based position in FText
  size_t FOffset = 0;  // characters cut from the front of the formula
  int32_t FDepth = 0;
  bool FAborted = false;
  int32_t FErrorReports = 0;
  TXLSTokenList* FTokenList = nullptr;
};

}  // namespace quarn
