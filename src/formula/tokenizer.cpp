/*
 * Turns the text of a spreadsheet formula into a flat list of typed tokens, each with its place in
 * the formula. Parse cuts the outer blanks off a working copy and then runs DoToken until the text
 * is used up; DoToken hands over to TryExpression, which tries constants, operators, references
 * and table parts in a fixed order. The Try methods share the working text, the read position FPos
 * and the list being filled, so one that gives up has to leave position and list fit for the next
 * rule. Errors go to the sink and scanning carries on behind them, so a faulty formula still
 * yields tokens. A last pass over the finished list decides which blanks are intersection
 * operators. The formula has to be set before Parse, and the separators follow from the strict or
 * locale mode in force at that moment.
 */
#include "formula/tokenizer.h"

#include <algorithm>
#include <string>

#include "base/exception.h"
#include "base/format.h"
#include "formula/cell_refs.h"
#include "formula/formula_types.h"

namespace quarn {
namespace {

bool IsDigit(UChar c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(UChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Besides the ASCII letters this takes Ä, Å and Ö in both cases. It serves names only; columns and
// function names go by IsAsciiLetter.
bool IsNameLetter(UChar c) {
  return IsAsciiLetter(c) || c == 0xC4 || c == 0xC5 || c == 0xD6 || c == 0xE4 || c == 0xE5 || c == 0xF6;
}
// Line breaks count as blanks at the ends of a formula and between top-level expressions, whereas
// SkipBlanks passes over spaces only.
bool IsBlank(UChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }
// Characters that a workbook name between "[" and "]" cannot hold; with "(", ")" and "\\" they
// also end a plain sheet prefix without a "!".
constexpr std::u16string_view kWorkbookStops = u" &*+,-/<=>^'?[]";
bool IsPrefixStop(UChar c) {
  return kWorkbookStops.find(c) != std::u16string_view::npos || c == u'(' || c == u')' || c == u'\\';
}
bool IsWorkbookChar(UChar c) { return kWorkbookStops.find(c) == std::u16string_view::npos; }
// A text that may name a function: a letter, then letters, digits, "." or "_".
bool IsFunctionName(UStringView s) {
  // The test on the first character comes after the one for an empty text, so s[0] is never read
  // from an empty view.
  if (s.empty() || !IsAsciiLetter(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [](UChar c) { return IsAsciiLetter(c) || IsDigit(c) || c == u'.' || c == u'_'; });
}

// The plain and quoted prefixes look at most this far for their "!": sheet and workbook names
// are short, and an unbounded look-ahead would make scanning quadratic on long formulas.
constexpr size_t kMaxPrefixLength = 256;

}  // namespace

// --- TXLSTokenList ------------------------------------------------------------------------------

TXLSToken& TXLSTokenList::Items(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

const TXLSToken& TXLSTokenList::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

namespace {

// A token that carries a whole number (a column, a row, a count of spaces).
TXLSToken& WithInteger(TXLSToken& AToken, int32_t AValue) {
  AToken.ValueType = xtvtInteger;
  AToken.vInteger = AValue;
  return AToken;
}

}  // namespace

// Every other Add method ends up here. Finish with the returned reference before adding another
// token, since a growing list may move its items.
TXLSToken& TXLSTokenList::Add(TXLSTokenType AType, int32_t AP1, int32_t AP2) {
  TXLSToken& t = FItems.emplace_back();
  t.TokenType = AType;
  t.Pos = {AP1, AP2};
  return t;
}

TXLSToken& TXLSTokenList::AddCol(int32_t AIndex, bool AAbsolute, int32_t AP1, int32_t AP2) {
  return WithInteger(Add(AAbsolute ? xttAbsCol : xttRelCol, AP1, AP2), AIndex);
}

TXLSToken& TXLSTokenList::AddRow(int32_t AIndex, bool AAbsolute, int32_t AP1, int32_t AP2) {
  return WithInteger(Add(AAbsolute ? xttAbsRow : xttRelRow, AP1, AP2), AIndex);
}

// The value is carried by the token type alone; no value field is set.
TXLSToken& TXLSTokenList::AddConstLogical(bool AValue, int32_t AP1, int32_t AP2) {
  return Add(AValue ? xttConstLogicalTrue : xttConstLogicalFalse, AP1, AP2);
}

TXLSToken& TXLSTokenList::AddConstNumber(double AValue, int32_t AP1, int32_t AP2) {
  TXLSToken& t = Add(xttConstNumber, AP1, AP2);
  t.ValueType = xtvtFloat;
  t.vFloat = AValue;
  return t;
}

TXLSToken& TXLSTokenList::AddStringVal(TXLSTokenType AType, const UString& AValue, int32_t AP1, int32_t AP2) {
  TXLSToken& t = Add(AType, AP1, AP2);
  t.ValueType = xtvtString;
  t.vPStr = AValue;
  return t;
}

TXLSToken& TXLSTokenList::AddConstString(const UString& AValue, int32_t AP1, int32_t AP2) {
  return AddStringVal(xttConstString, AValue, AP1, AP2);
}
TXLSToken& TXLSTokenList::AddName(const UString& AValue, int32_t AP1, int32_t AP2) {
  return AddStringVal(xttName, AValue, AP1, AP2);
}
TXLSToken& TXLSTokenList::AddSheetName(const UString& AValue, int32_t AP1, int32_t AP2) {
  return AddStringVal(xttSheetName, AValue, AP1, AP2);
}
TXLSToken& TXLSTokenList::AddWorkbookName(const UString& AValue, int32_t AP1, int32_t AP2) {
  return AddStringVal(xttWorkbookName, AValue, AP1, AP2);
}
TXLSToken& TXLSTokenList::AddTableCol(const UString& AValue, int32_t AP1, int32_t AP2) {
  return AddStringVal(xttTableCol, AValue, AP1, AP2);
}
TXLSToken& TXLSTokenList::AddTableSpecial(const UString& AValue, int32_t AP1, int32_t AP2) {
  return AddStringVal(xttTableSpecial, AValue, AP1, AP2);
}

// The end mark of a table reference gets 0, 0 as its position, while the tokens scanned from the
// text get real ones.
TXLSToken& TXLSTokenList::AddTableEnd() { return Add(xttRSqBracket, 0, 0); }

// An unknown character keeps the type xttNone and is told apart by its xtvtChar value.
// LastTokenType therefore answers xttNone both for an empty list and after such a character.
TXLSToken& TXLSTokenList::AddUnknown(UChar AChar, int32_t AP) {
  TXLSToken& t = Add(xttNone, AP, AP);
  t.ValueType = xtvtChar;
  t.vChar = AChar;
  return t;
}

TXLSToken& TXLSTokenList::AddR1C1Col(int32_t AValue, bool AAbsolute, int32_t AP1, int32_t AP2) {
  return WithInteger(Add(AAbsolute ? xttR1C1AbsCol : xttR1C1RelCol, AP1, AP2), AValue);
}

TXLSToken& TXLSTokenList::AddR1C1Row(int32_t AValue, bool AAbsolute, int32_t AP1, int32_t AP2) {
  return WithInteger(Add(AAbsolute ? xttR1C1AbsRow : xttR1C1RelRow, AP1, AP2), AValue);
}

// The two kinds differ in later treatment: PostCheck looks at xttSpace tokens only, and
// LastTokenType and NextTokenType skip those but stop at an xttWhitespace.
TXLSToken& TXLSTokenList::AddSpace(int32_t ACount, bool AAsWhitespace, int32_t AP1, int32_t AP2) {
  return WithInteger(Add(AAsWhitespace ? xttWhitespace : xttSpace, AP1, AP2), ACount);
}

// This undoes a failed attempt: a method notes Count() first and cuts back to it later. An index
// equal to the count, beyond it or negative leaves the list as it is, so undoing an attempt that
// added nothing does no harm.
void TXLSTokenList::Truncate(int32_t AIndex) {
  if (AIndex >= 0 && AIndex < Count()) FItems.resize(static_cast<size_t>(AIndex));
}

// Spaces are skipped so that the sign rule sees the real neighbour: in "(1 -2)" the last type
// before "-" is the number, which makes the minus an infix one.
TXLSTokenType TXLSTokenList::LastTokenType() const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (it->TokenType != xttSpace) return it->TokenType;
  return xttNone;
}

// The search starts behind AIndex, and any negative index starts it at the first token. The answer
// is xttNone when only spaces follow.
TXLSTokenType TXLSTokenList::NextTokenType(int32_t AIndex) const {
  for (int32_t i = std::max(AIndex + 1, 0); i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].TokenType != xttSpace) return FItems[static_cast<size_t>(i)].TokenType;
  return xttNone;
}

namespace {

// How a token shows in a dump: fixed text, a prefix before its string, or a format of its integer.
enum class DumpForm : uint8_t { Text, StrPrefix, IntFormat };

struct DumpRow {
  TXLSTokenType Type;
  DumpForm Form;
  const char16_t* Text;
  int32_t IntOffset;  // added to the integer before formatting (rows count from 0 inside)
};

// Rows are matched by type and not by position, so their order is free. Tokens whose text has to
// be computed, such as columns, numbers and the plain operators, are handled in DumpToken instead.
constexpr DumpRow kDumpRows[] = {
    {xttWhitespace, DumpForm::IntFormat, u"[WS] \"%d\"", 0},
    {xttComma, DumpForm::Text, u"[arg sep]", 0},
    {xttColon, DumpForm::Text, u":", 0},
    {xttSemicolon, DumpForm::Text, u";", 0},
    {xttExclamation, DumpForm::Text, u"!", 0},
    {xttLPar, DumpForm::Text, u"(", 0},
    {xttRPar, DumpForm::Text, u")", 0},
    {xttLSqBracket, DumpForm::Text, u"[", 0},
    {xttRSqBracket, DumpForm::Text, u"]", 0},
    {xttAphostrophe, DumpForm::Text, u"'", 0},
    {xttSpace, DumpForm::IntFormat, u"[space * %d]", 0},
    {xttConstLogicalTrue, DumpForm::Text, u"[bool] TRUE", 0},
    {xttConstLogicalFalse, DumpForm::Text, u"[bool] FALSE", 0},
    {xttConstString, DumpForm::StrPrefix, u"[const] ", 0},
    {xttConstArrayBegin, DumpForm::Text, u"[array] {", 0},
    {xttConstArrayEnd, DumpForm::Text, u"[array] }", 0},
    {xttOpISect, DumpForm::Text, u"[op] {Intersect}", 0},
    {xttRelRow, DumpForm::IntFormat, u"[row] %d", 1},
    {xttAbsRow, DumpForm::IntFormat, u"[row] $%d", 1},
    {xttR1C1RelCol, DumpForm::IntFormat, u"[col] C[%d]", 0},
    {xttR1C1AbsCol, DumpForm::IntFormat, u"[col] C%d", 0},
    {xttR1C1RelRow, DumpForm::IntFormat, u"[row] R[%d]", 0},
    {xttR1C1AbsRow, DumpForm::IntFormat, u"[row] R%d", 0},
    {xttName, DumpForm::StrPrefix, u"[name] ", 0},
    {xttSheetName, DumpForm::StrPrefix, u"[sheet name] ", 0},
    {xttWorkbookName, DumpForm::StrPrefix, u"[workbook name] ", 0},
    {xttTable, DumpForm::StrPrefix, u"[table] ", 0},
    {xttTableCol, DumpForm::StrPrefix, u"[table col] ", 0},
    {xttTableSpecial, DumpForm::StrPrefix, u"[table special] ", 0},
};

// The table is searched first, then the error constants, then the switch. The operator texts are
// indexed by distance from xttOpHat, so their order has to match the token enumeration from
// xttOpHat to xttOpRange; a type inserted there needs its text at the same place.
UString DumpToken(const TXLSToken& t) {
  static const char* const ops[] = {"^", "*",  "/", "+",  "-", "u-", "u+", "&",
                                    "=", "<>", "<", "<=", ">", ">=", "%",  ":"};
  for (const DumpRow& row : kDumpRows) {
    if (row.Type != t.TokenType) continue;
    switch (row.Form) {
      case DumpForm::Text:
        return row.Text;
      case DumpForm::StrPrefix:
        return row.Text + t.vPStr;
      case DumpForm::IntFormat:
        return Format(row.Text, t.vInteger + row.IntOffset);
    }
  }
  if (IsErrorConstToken(t.TokenType)) return UString(Xc12CellErrorNames[ErrorConstCode(t.TokenType)]);
  switch (t.TokenType) {
    case xttConstNumber:
      // Fixed en-US settings keep the dump the same whatever locale the tokenizer works with.
      return u"[const num] " + FloatToStr(t.vFloat, EnUsFormatSettings());
    case xttRelCol:
    case xttAbsCol:
      return u"[col] " + ColToRefStr(t.vInteger, t.TokenType == xttAbsCol);
    case xttFuncName:
      return u"[function] " + t.vPStr + u"(";
    default:
      if (t.TokenType >= xttOpHat && t.TokenType <= xttOpRange)
        return u"[op] " + U(ops[t.TokenType - xttOpHat]);
      return u"_DUMP_ERROR_";
  }
}

}  // namespace

void TXLSTokenList::Dump(TStringList& AList) const {
  for (const TXLSToken& t : FItems) AList.Add(DumpToken(t));
}

// --- TXLSTokenizer ------------------------------------------------------------------------------

TXLSTokenizer::TXLSTokenizer(TQuarnErrorSink* AErrors)
    : FErrors(AErrors), FFormatSettings(DefaultFormatSettings()) {
  SetStrictMode(true);
}

// Typographic double quotes become plain ones here, because TryString knows only the plain quote
// as a delimiter. The replacement is one character for one, so positions do not shift.
void TXLSTokenizer::SetFormula(const UString& AValue) {
  FFormula = AValue;
  for (UChar& c : FFormula)
    if (c == 0x201C || c == 0x201D) c = u'"';
  FPos = 0;
}

// Strict mode fixes the separators to "." and ","; otherwise they come from the format settings.
// Both are copied into fields, so a change of settings has no effect until this runs again.
void TXLSTokenizer::SetStrictMode(bool AValue) {
  FStrictMode = AValue;
  FDecimalSep = AValue ? u'.' : FFormatSettings.DecimalSeparator;
  FListSep = AValue ? u',' : FFormatSettings.ListSeparator;
}

void TXLSTokenizer::SetFormatSettings(const FormatSettings& AValue) {
  FFormatSettings = AValue;
  // Setting the same mode again refreshes the two copied separators from the new settings.
  SetStrictMode(FStrictMode);
}

// Without a sink errors are dropped silently. The text passed on is the whole formula with its
// leading blanks, not the trimmed working copy.
void TXLSTokenizer::Error(int32_t ANumber) {
  // Every message carries the formula: on long hostile formulas with an error at every few
  // characters that would copy megabytes per error, so the text is cut and the number of
  // reports per formula is capped (the first ones say all there is to say).
  if (!FErrors || FErrorReports >= MaxErrorReports) return;
  ++FErrorReports;
  if (FFormula.size() <= MaxErrorTextLength)
    FErrors->Error(FFormula, ANumber);
  else
    FErrors->Error(FFormula.substr(0, MaxErrorTextLength) + u"...", ANumber);
}

std::unique_ptr<TXLSTokenList> TXLSTokenizer::Parse() {
  // A formula of nothing but blanks gives a null pointer rather than an empty list, so callers
  // have to test the result.
  if (Trim(FFormula).empty()) return nullptr;
  auto list = std::make_unique<TXLSTokenList>();
  // The scanning methods write through this plain pointer while the local unique_ptr keeps
  // ownership. It is set back to null before the list is handed out.
  FTokenList = list.get();
  FText = FFormula;
  FOffset = 0;
  FDepth = 0;
  FAborted = false;
  FErrorReports = 0;

  // Leading blanks become one xttWhitespace token and are then erased from the working text.
  // FOffset remembers how many went, so that positions can still refer to the formula as given:
  // for "  A1" the blanks take positions 1 to 2.
  size_t lead = 0;
  while (lead < FText.size() && IsBlank(FText[lead])) ++lead;
  if (lead > 0) {
    FTokenList->AddSpace(static_cast<int32_t>(lead), true, 1, static_cast<int32_t>(lead));
    FText.erase(0, lead);
    FOffset = lead;
  }
  // Trailing blanks are cut off before scanning starts, so no rule meets them as a possible
  // intersection operator.
  size_t trail = 0;
  while (trail < FText.size() && IsBlank(FText[FText.size() - 1 - trail])) ++trail;
  FText.resize(FText.size() - trail);

  FPos = 0;
  while (!AtEnd()) DoToken();
  PostCheck();
  if (trail > 0 && trail < FText.size())
    FTokenList->AddSpace(static_cast<int32_t>(trail), false, P(FText.size()), P(FText.size() + trail - 1));
  FTokenList = nullptr;
  return list;
}

// Reads one stretch of text at the top level. Each call either moves FPos forward or ends the
// scan, which is what lets the loop in Parse finish on any input.
void TXLSTokenizer::DoToken() {
  // A whole run of blanks becomes a single xttSpace holding its length. PostCheck later decides
  // whether it separates or intersects.
  if (IsBlank(Cur())) {
    size_t start = FPos;
    while (!AtEnd() && IsBlank(Cur())) ++FPos;
    FTokenList->AddSpace(static_cast<int32_t>(FPos - start), false, P(start), P(FPos - 1));
    return;
  }
  size_t start = FPos;
  // After an abort the nesting error has already been reported, so no second one is added.
  if (!TryExpression() && !FAborted) Error(XLS_ERR_FORMULA);
  // Nothing was consumed, so the character is stored as unknown and stepped over; without this
  // step Parse would try the same position forever.
  if (FPos == start && !AtEnd()) {
    FTokenList->AddUnknown(Cur(), P(FPos));
    ++FPos;
  }
}

// Reads one element together with what has to follow it, such as the operand after an operator.
// False does not prove that nothing was consumed: in "(1 )" the space is stored, the search for an
// operand behind it fails at ")" and false comes back. Callers therefore look at Cur() or compare
// FPos afterwards.
bool TXLSTokenizer::TryExpression() {
  if (FAborted || AtEnd()) return false;
  // The guard lowers the depth again on every return path, of which there are many below.
  struct DepthGuard {
    int32_t& D;
    explicit DepthGuard(int32_t& d) : D(d) { ++D; }
    ~DepthGuard() { --D; }
  } guard(FDepth);
  // The limit keeps recursion from exhausting the stack. Parentheses, prefix operators, separators
  // and infix operators each go down one level. Moving FPos to the end and setting FAborted makes
  // all the callers above unwind without reading or reporting more.
  if (FDepth > MaxNesting) {
    Error(XLS_ERR_NESTING);
    FAborted = true;
    FPos = FText.size();
    return false;
  }

  const UChar c = Cur();
  // 1. Parentheses; a name directly before "(" becomes a function name.
  if (c == u'(') {
    size_t open = FPos++;
    // Only a name directly before the parenthesis counts: in "SUM (1)" the last token is a space,
    // so the name stays a name and an ordinary xttLPar follows.
    TXLSToken* last = FTokenList->Last();
    if (last && last->TokenType == xttName && IsFunctionName(last->vPStr)) {
      last->TokenType = xttFuncName;
      // The function token is stretched over the "(" and no xttLPar is added, so for "SUM(1)" the
      // list holds the function, the number and an xttRPar. Code that pairs parentheses has to
      // count a function name as an opening one.
      last->Pos.P2 = P(open);
    } else {
      FTokenList->Add(xttLPar, P(open));
    }
    // Runs until an element fails, which is the normal end at ")" because no rule accepts that
    // character.
    while (TryExpression()) {}
    if (FAborted) return true;
    if (Cur() == u')')
      FTokenList->Add(xttRPar, P(FPos));
    else
      Error(XLS_ERR_RPAR);
    // Steps over the ")" or, when it is missing, over the character found in its place, so
    // scanning resumes behind the trouble spot.
    if (!AtEnd()) ++FPos;
    return true;
  }
  // 2. Constants.
  if (TryConstant()) return true;
  // 3. Prefix operators.
  if (c == u'-' || c == u'+') {
    // A sign is a prefix only where no operand has just ended. After "5%" or ")" it falls through
    // to the infix operators, as percent lies outside the tested range. xttWhitespace is in the
    // test because leading blanks may stand before the sign, as in "  -1".
    TXLSTokenType lt = FTokenList->LastTokenType();
    if (lt == xttNone || lt == xttWhitespace || lt == xttComma || lt == xttLPar ||
        (lt >= xttOpHat && lt <= xttOpGreaterEqual) || lt == xttFuncName) {
      FTokenList->Add(c == u'-' ? xttOpUMinus : xttOpUPlus, P(FPos));
      ++FPos;
      if (!TryExpression() && !FAborted) Error(XLS_ERR_OPERAND);
      return true;
    }
  }
  // 4. List separator.
  if (c == FListSep) {
    FTokenList->Add(xttComma, P(FPos));
    ++FPos;
    // The result is ignored on purpose, since an argument may be empty: "F(1,,2)" gives two
    // xttComma tokens in a row and no error.
    TryExpression();
    return true;
  }
  // 5. Infix operators (a single space counts as one), then the operand after them.
  {
    struct OpText {
      UStringView Text;
      TXLSTokenType Type;
    };
    // The first match wins, so "<>", "<=" and ">=" have to stand before "<" and ">"; otherwise
    // "<=" would be read as "<" followed by "=".
    static constexpr OpText ops[] = {
        {u"^", xttOpHat},        {u"*", xttOpMult},          {u"/", xttOpDiv},   {u"+", xttOpPlus},
        {u"-", xttOpMinus},      {u"&", xttOpAmp},           {u"=", xttOpEqual}, {u"<>", xttOpNotEqual},
        {u"<=", xttOpLessEqual}, {u">=", xttOpGreaterEqual}, {u"<", xttOpLess},  {u">", xttOpGreater},
        {u":", xttOpRange}};
    bool matched = false;
    for (const OpText& o : ops) {
      if (UStringView(FText).substr(FPos, o.Text.size()) == o.Text) {
        FTokenList->Add(o.Type, P(FPos), P(FPos + o.Text.size() - 1));
        FPos += o.Text.size();
        matched = true;
        break;
      }
    }
    if (!matched && c == u' ') {
      // Inside parentheses spaces arrive one by one, each through its own recursive call. Counting
      // them up in the last token leaves a single xttSpace per run, just as DoToken produces at
      // the top level.
      TXLSToken* last = FTokenList->Last();
      if (last && last->TokenType == xttSpace) {
        ++last->vInteger;
        last->Pos.P2 = P(FPos);
      } else {
        FTokenList->AddSpace(1, false, P(FPos), P(FPos));
      }
      ++FPos;
      matched = true;
    }
    if (matched && TryExpression()) return true;
    if (FAborted) return true;
  }
  // 6. Percent.
  if (Cur() == u'%') {
    FTokenList->Add(xttOpPercent, P(FPos));
    ++FPos;
    return true;
  }
  // 7. References and names.
  if (TryCellReference()) return true;
  // 8. Structured table parts.
  return TryTableParts();
}

// --- constants ---------------------------------------------------------------------------------

bool TXLSTokenizer::TryConstant() {
  // The order matters: row ranges come before numbers, or the "1" of "1:3" would be taken as a
  // number and the colon as a range operator.
  return TryLogical() || TryErrorConstant() || TryRowRange() || TryNumber() || TryString() || TryArray();
}

bool TXLSTokenizer::TryErrorConstant() {
  if (Cur() != u'#') return false;
  UStringView rest = UStringView(FText).substr(FPos);
  // Entry 0 of the name table is skipped. The token type is found by counting from
  // xttConstErrNull, so entry 1 gives xttConstErrNull itself and entry 2 the type after it; the
  // names and the token types have to stay in the same order.
  for (size_t i = 1; i < Xc12CellErrorNames.size(); ++i) {
    UStringView name = Xc12CellErrorNames[i];
    if (rest.size() < name.size() || !SameText(rest.substr(0, name.size()), name)) continue;
    const auto type = static_cast<TXLSTokenType>(xttConstErrNull + (i - 1));
    FTokenList->Add(type, P(FPos), P(FPos + name.size() - 1));
    FPos += name.size();
    return true;
  }
  return false;
}

bool TXLSTokenizer::TryLogical() {
  UStringView rest = UStringView(FText).substr(FPos);
  if (rest.substr(0, 4) == u"TRUE") {
    FTokenList->AddConstLogical(true, P(FPos), P(FPos + 3));
    FPos += 4;
    return true;
  }
  if (rest.substr(0, 5) == u"FALSE") {
    FTokenList->AddConstLogical(false, P(FPos), P(FPos + 4));
    FPos += 5;
    return true;
  }
  return false;
}

// Reads an optional "$" and a row number at APos without moving FPos or adding tokens. The row is
// returned counted from 0, so "1" gives 0 and "0" gives -1; the range check is left to the caller.
// AEnd and ARow are set only on success.
bool TXLSTokenizer::ScanRow(size_t APos, size_t& AEnd, bool& AAbs, int32_t& ARow) const {
  size_t p = APos;
  AAbs = At(p) == u'$';
  if (AAbs) ++p;
  size_t d = p;
  int64_t v = 0;
  while (IsDigit(At(p))) {
    // Further digits are consumed but no longer counted once the value exceeds 100000000, so it
    // cannot overflow. Such a value stays far above XLS_MAXROW and is still recognised as out of
    // range.
    if (v <= 100000000) v = v * 10 + (At(p) - u'0');
    ++p;
  }
  if (p == d) return false;
  AEnd = p;
  ARow = static_cast<int32_t>(std::min<int64_t>(v, 1000000001)) - 1;
  return true;
}

bool TXLSTokenizer::TryRowRange() {
  size_t e1, e2;
  bool a1, a2;
  int32_t r1, r2;
  // Without a colon this is no row range, and the text goes to the number rule without an error.
  if (!ScanRow(FPos, e1, a1, r1) || At(e1) != u':') return false;
  const size_t start = FPos;
  if (!ScanRow(e1 + 1, e2, a2, r2)) {
    // "1:" followed by no row: report it and leave the text to the other rules.
    Error(XLS_ERR_RANGE);
    return false;
  }
  // Rows outside 1..1048576 would not fit the 20 bits of a row field: report them and keep the
  // index in range so the tokens stay well-formed.
  if (r1 < 0 || r1 > XLS_MAXROW || r2 < 0 || r2 > XLS_MAXROW) Error(XLS_ERR_RANGE);
  // For "$1:3" this adds an absolute row 0, an xttColon and a relative row 2. The colon inside a
  // reference is xttColon, while one between other operands becomes xttOpRange.
  FTokenList->AddRow(std::clamp(r1, 0, XLS_MAXROW), a1, P(start), P(e1 - 1));
  FTokenList->Add(xttColon, P(e1));
  FTokenList->AddRow(std::clamp(r2, 0, XLS_MAXROW), a2, P(e1 + 1), P(e2 - 1));
  FPos = e2;
  return true;
}

// Collects the digits into a plain text that always uses "." as its decimal point, whichever
// separator the formula has, and converts that once at the end. ".5" and "12." are both accepted.
bool TXLSTokenizer::TryNumber() {
  size_t p = FPos;
  std::string text;
  while (IsDigit(At(p))) text.push_back(static_cast<char>(At(p++)));
  const bool intDigits = !text.empty();
  if (At(p) == FDecimalSep) {
    if (!intDigits && !IsDigit(At(p + 1))) {
      // A lone separator: report it and let the other rules look at it.
      Error(XLS_ERR_DECIMAL);
      return false;
    }
    // In the locale mode the separator may also be the list separator of "1,,2"; a trailing
    // separator without digits is still part of the number ("12.").
    ++p;
    text.push_back('.');
    while (IsDigit(At(p))) text.push_back(static_cast<char>(At(p++)));
  }
  if (text.empty()) return false;
  if (At(p) == u'E' || At(p) == u'e') {
    size_t e = p + 1;
    std::string exp = "e";
    if (At(e) == u'+' || At(e) == u'-') exp.push_back(static_cast<char>(At(e++)));
    // An exponent without digits is reported and dropped but still consumed: "1E+" gives the
    // number 1 and scanning goes on after the sign.
    if (!IsDigit(At(e))) {
      Error(XLS_ERR_EXPONENT);
      p = e;
    } else {
      while (IsDigit(At(e))) exp.push_back(static_cast<char>(At(e++)));
      text += exp;
      p = e;
    }
  }
  double v = 0;
  if (!TryParseDouble(std::string_view(text), v)) {
    // Only a value beyond the double range gets here: it must not silently become 0.
    Error(XLS_ERR_NUMBER);
    v = 0;
  }
  FTokenList->AddConstNumber(v, P(FPos), P(p - 1));
  FPos = p;
  return true;
}

// Two quotes in a row inside the text stand for one, so the formula text "a""b" yields a"b. The
// token's position includes the outer quotes.
bool TXLSTokenizer::TryString() {
  if (Cur() != u'"') return false;
  const size_t start = FPos;
  size_t p = FPos + 1;
  UString s;
  bool closed = false;
  while (p < FText.size()) {
    if (FText[p] == u'"') {
      if (At(p + 1) == u'"') {
        s.push_back(u'"');
        p += 2;
        continue;
      }
      closed = true;
      ++p;
      break;
    }
    s.push_back(FText[p++]);
  }
  // With no closing quote the rest of the formula becomes the text; the error is reported and the
  // token is added all the same.
  if (!closed) Error(XLS_ERR_QUOTE);
  FTokenList->AddConstString(s, P(start), P(p - 1));
  FPos = p;
  return true;
}

// An array element is a single constant with an optional sign, so references and nested arrays are
// refused. The sign becomes a prefix operator token of its own and is stored before it is known
// whether a constant follows.
bool TXLSTokenizer::TryArrayElement() {
  SkipBlanks();
  if (Cur() == u'-' || Cur() == u'+') {
    FTokenList->Add(Cur() == u'-' ? xttOpUMinus : xttOpUPlus, P(FPos));
    ++FPos;
  }
  // Row ranges are left out here, unlike in TryConstant.
  const bool ok = TryLogical() || TryErrorConstant() || TryNumber() || TryString();
  SkipBlanks();
  return ok;
}

// Once "{" has been seen the answer is true even for a malformed array. The error is reported
// here, and a false would make the callers try other rules or report it again.
bool TXLSTokenizer::TryArray() {
  if (Cur() != u'{') return false;
  FTokenList->Add(xttConstArrayBegin, P(FPos));
  ++FPos;
  for (;;) {
    if (!TryArrayElement()) break;
    if (Cur() == FListSep) {
      FTokenList->Add(xttComma, P(FPos));
      ++FPos;
      continue;
    }
    if (Cur() == u';') {
      FTokenList->Add(xttSemicolon, P(FPos));
      ++FPos;
      continue;
    }
    if (Cur() == u'}') {
      FTokenList->Add(xttConstArrayEnd, P(FPos));
      ++FPos;
      return true;
    }
    break;
  }
  Error(XLS_ERR_ARRAY);
  // Recover at the closing brace when it is where the failure happened ("{}", "{1,}").
  if (Cur() == u'}') {
    FTokenList->Add(xttConstArrayEnd, P(FPos));
    ++FPos;
  }
  return true;
}

void TXLSTokenizer::SkipBlanks() {
  while (Cur() == u' ') ++FPos;
}

// --- references and names -----------------------------------------------------------------------

bool TXLSTokenizer::ScanColumn(size_t APos, size_t& AEnd, bool& AAbs, int32_t& ACol) const {
  size_t p = APos;
  AAbs = At(p) == u'$';
  if (AAbs) ++p;
  size_t s = p;
  int32_t v = 0;
  // Reading stops at a fourth letter, which is enough to refuse the text as a column and keeps the
  // value small.
  while (IsAsciiLetter(At(p)) && p - s < 4) {
    v = v * 26 + (UpCase(At(p)) - u'A' + 1);
    ++p;
  }
  const size_t n = p - s;
  if (n == 0 || n > 3 || IsAsciiLetter(At(p)) || v - 1 > XLS_MAXCOL) return false;
  AEnd = p;
  ACol = v - 1;
  return true;
}

// Tries a reference with or without a sheet prefix, then a name behind the prefix, as in
// "Sheet1!Total". If neither fits, the prefix is undone in both position and list, and the text is
// read again from the start as a plain name. Names come last because texts such as "A1" would also
// pass as names.
bool TXLSTokenizer::TryCellReference() {
  const size_t start = FPos;
  const int32_t mark = FTokenList->Count();
  const bool prefix = TryPrefix();
  if (FR1C1Mode ? TryR1C1Reference() : TryA1Reference()) return true;
  if (prefix && TryName()) return true;
  FPos = start;
  FTokenList->Truncate(mark);
  return TryName();
}

// On failure FPos and the list are as before, so the caller can go on without a prefix.
bool TXLSTokenizer::TryPrefix() {
  if (Cur() == u'\'') return TryQuotedPrefix();
  if (Cur() == u'[') {
    // Workbook: "[", workbook characters, "]", then a plain sheet prefix.
    size_t p = FPos + 1;
    while (p < FText.size() && p - FPos < kMaxPrefixLength && IsWorkbookChar(FText[p])) ++p;
    // No error is reported here, because a "[" may also open a structured table part, which is
    // tried later.
    if (At(p) != u']' || p == FPos + 1) return false;
    const int32_t mark = FTokenList->Count();
    FTokenList->AddWorkbookName(FText.substr(FPos + 1, p - FPos - 1), P(FPos), P(p));
    if (TryPlainPrefix(p + 1)) return true;
    FTokenList->Truncate(mark);
    return false;
  }
  return TryPlainPrefix(FPos);
}

// Accepts one sheet or a span of two: "Jan:Mar!" gives sheet name, xttColon, sheet name,
// xttExclamation. Nearly every name and cell passes through here first, so a missing "!" is an
// ordinary refusal without an error. Tokens are added only after the whole prefix has been
// checked.
bool TXLSTokenizer::TryPlainPrefix(size_t AStart) {
  constexpr size_t kNoColon = UString::npos;
  size_t p = AStart;
  size_t colon = kNoColon;
  while (p < FText.size() && p - AStart < kMaxPrefixLength && FText[p] != u'!') {
    if (FText[p] == u':') {
      // A second colon rules out a sheet span, which has just two ends.
      if (colon != kNoColon) return false;
      colon = p;
    } else if (IsPrefixStop(FText[p])) {
      return false;
    }
    ++p;
  }
  if (At(p) != u'!' || p == AStart || colon == AStart || (colon != kNoColon && colon + 1 == p)) return false;
  if (colon != kNoColon) {
    FTokenList->AddSheetName(FText.substr(AStart, colon - AStart), P(AStart), P(colon - 1));
    FTokenList->Add(xttColon, P(colon));
    FTokenList->AddSheetName(FText.substr(colon + 1, p - colon - 1), P(colon + 1), P(p - 1));
  } else {
    FTokenList->AddSheetName(FText.substr(AStart, p - AStart), P(AStart), P(p - 1));
  }
  FTokenList->Add(xttExclamation, P(p));
  FPos = p + 1;
  return true;
}

// Unlike the plain prefix this one reports its failures, because no other rule can start with an
// apostrophe. The name is collected without its quotes first and then split into workbook, first
// sheet and last sheet.
bool TXLSTokenizer::TryQuotedPrefix() {
  const size_t start = FPos;
  // A doubled apostrophe inside the quotes stands for one ('O''Brien'!A1).
  UString name;
  size_t close = UString::npos;
  for (size_t p = start + 1; p < FText.size() && p - start <= kMaxPrefixLength; ++p) {
    if (FText[p] == u'\'') {
      if (At(p + 1) != u'\'') {
        close = p;
        break;
      }
      ++p;
    }
    name.push_back(FText[p]);
  }
  if (close == UString::npos || At(close + 1) != u'!') {
    Error(XLS_ERR_QUOTED_PREFIX);
    return false;
  }
  if (name.empty()) {
    Error(XLS_ERR_SHEET);
    return false;
  }
  // The mark is needed because the workbook token is added before the sheet part has been checked;
  // a bad sheet span then takes it out again.
  const int32_t mark = FTokenList->Count();
  size_t offs = start + 1;  // text position of name[0]
  if (name[0] == u'[') {
    // In "[Book]Data" the bracket is found at index 5: the workbook name is the 4 characters from
    // index 1, and erasing 6 characters leaves "Data".
    const size_t rb = name.find(u']');
    // The "]" must close a non-empty workbook part and leave a sheet part after it.
    if (rb == UString::npos || rb < 2 || rb + 1 >= name.size()) {
      Error(XLS_ERR_WORKBOOK);
      return false;
    }
    FTokenList->AddWorkbookName(name.substr(1, rb - 1), P(offs), P(offs + rb));
    name.erase(0, rb + 1);
    offs += rb + 1;
  }
  const size_t colon = name.find(u':');
  if (colon != UString::npos) {
    if (colon == 0 || colon + 1 >= name.size()) {
      Error(XLS_ERR_SHEET);
      FTokenList->Truncate(mark);
      return false;
    }
    FTokenList->AddSheetName(name.substr(0, colon), P(offs), P(offs + colon - 1));
    FTokenList->Add(xttColon, P(offs + colon));
    FTokenList->AddSheetName(name.substr(colon + 1), P(offs + colon + 1), P(close - 1));
  } else {
    FTokenList->AddSheetName(name, P(offs), P(close - 1));
  }
  FTokenList->Add(xttExclamation, P(close + 1));
  FPos = close + 2;
  return true;
}

// Reads a column directly followed by a row, and with AAllowColon a second cell after a colon.
// Nothing is added before the first cell has passed all its checks.
bool TXLSTokenizer::TryA1Cell(bool AAllowColon) {
  size_t ce, re;
  bool ca, ra;
  int32_t col, row;
  if (!ScanColumn(FPos, ce, ca, col) || !ScanRow(ce, re, ra, row)) return false;
  // A row outside the sheet is refused without an error, so "A0" can still be read as a name.
  if (re - ce - (ra ? 1 : 0) > 9 || row < 0 || row > XLS_MAXROW) return false;
  // A cell must end here: "A1B", "A1.x", "A1_" are names, and "LOG10(" is a function call.
  const UChar n = At(re);
  if (IsAsciiLetter(n) || IsDigit(n) || n == u'.' || n == u'_' || n > 127 || n == u'(') return false;
  FTokenList->AddCol(col, ca, P(FPos), P(ce - 1));
  FTokenList->AddRow(row, ra, P(ce), P(re - 1));
  FPos = re;
  if (AAllowColon && Cur() == u':') {
    FTokenList->Add(xttColon, P(FPos));
    ++FPos;
    // The second cell may not take a colon itself, so in "A1:B2:C3" the last colon becomes a range
    // operator. Its result is not needed: in "A1:INDEX(" the colon token stays and the next
    // expression reads the function.
    TryA1Cell(false);
  }
  return true;
}

bool TXLSTokenizer::TryA1Reference() {
  size_t ce;
  bool ca;
  int32_t col;
  if (ScanColumn(FPos, ce, ca, col)) {
    // A colon straight after the letters suggests whole columns: "A:C" gives column 0, xttColon
    // and column 2. The characters tested after the second column rule out texts where the letters
    // only begin a cell, a name or a function call.
    if (At(ce) == u':') {
      size_t ce2;
      bool ca2;
      int32_t col2;
      if (ScanColumn(ce + 1, ce2, ca2, col2) && !IsDigit(At(ce2)) && At(ce2) != u'$' && At(ce2) != u'_' &&
          At(ce2) != u'.' && At(ce2) != u'(') {
        FTokenList->AddCol(col, ca, P(FPos), P(ce - 1));
        FTokenList->Add(xttColon, P(ce));
        FTokenList->AddCol(col2, ca2, P(ce + 1), P(ce2 - 1));
        FPos = ce2;
        return true;
      }
      if (!IsDigit(At(ce + 1)) && !(At(ce + 1) == u'$' && IsDigit(At(ce + 2)))) {
        Error(XLS_ERR_RANGE);
        return false;
      }
    }
    if (TryA1Cell(true)) return true;
  }
  size_t re;
  bool ra;
  int32_t row;
  // Row ranges without a prefix were already taken by TryRowRange, so this part serves those
  // behind one, as in "Sheet1!1:3". A row without a partner, such as "$5", is reported as a
  // malformed range.
  if (ScanRow(FPos, re, ra, row)) {
    size_t re2;
    bool ra2;
    int32_t row2;
    if (At(re) == u':' && ScanRow(re + 1, re2, ra2, row2)) {
      if (row < 0 || row > XLS_MAXROW || row2 < 0 || row2 > XLS_MAXROW) Error(XLS_ERR_RANGE);
      FTokenList->AddRow(std::clamp(row, 0, XLS_MAXROW), ra, P(FPos), P(re - 1));
      FTokenList->Add(xttColon, P(re));
      FTokenList->AddRow(std::clamp(row2, 0, XLS_MAXROW), ra2, P(re + 1), P(re2 - 1));
      FPos = re2;
      return true;
    }
    Error(XLS_ERR_RANGE);
  }
  return false;
}

// Reads a row part, a column part or both, in that order; a missing part adds no token. Numbers
// are kept as written and not shifted to count from 0: "R[-2]C3" gives a relative row of -2 and an
// absolute column of 3. A range's colon is left to the infix operators.
bool TXLSTokenizer::TryR1C1Reference() {
  const size_t start = FPos;
  const int32_t mark = FTokenList->Count();
  bool any = false;
  for (UChar part : {u'R', u'C'}) {
    if (UpCase(Cur()) != part) continue;
    size_t p = FPos + 1;
    const size_t ps = FPos;
    int64_t v = 0;
    bool rel = false;
    if (At(p) == u'[') {
      rel = true;
      ++p;
      bool neg = false;
      if (At(p) == u'-' || At(p) == u'+') neg = At(p++) == u'-';
      const size_t d = p;
      while (IsDigit(At(p)) && p - d < 9) v = v * 10 + (At(p++) - u'0');
      if (p == d || At(p) != u']') {
        Error(XLS_ERR_R1C1);
        FPos = start;
        FTokenList->Truncate(mark);
        return false;
      }
      ++p;
      if (neg) v = -v;
    } else {
      const size_t d = p;
      while (IsDigit(At(p)) && p - d < 9) v = v * 10 + (At(p++) - u'0');
    }
    if (part == u'R')
      FTokenList->AddR1C1Row(static_cast<int32_t>(v), !rel, P(ps), P(p - 1));
    else
      FTokenList->AddR1C1Col(static_cast<int32_t>(v), !rel, P(ps), P(p - 1));
    FPos = p;
    any = true;
  }
  // Words such as "Rate" or "ROW(" begin like a reference. If the text goes on as a name or a
  // call, the parts already added are removed and TryName gets the word.
  const UChar n = Cur();
  if (!any || IsNameLetter(n) || IsDigit(n) || n == u'_' || n == u'.' || n == u'(') {
    FPos = start;
    FTokenList->Truncate(mark);
    return false;
  }
  return true;
}

// Takes the longest run of name characters. A leading digit is accepted, though it matters only
// behind a prefix, since elsewhere TryConstant has already read the digits as a number.
bool TXLSTokenizer::TryName() {
  const UChar c = Cur();
  if (!(IsNameLetter(c) || IsDigit(c) || c == u'_' || c == u'\\')) return false;
  const size_t start = FPos;
  size_t p = FPos + 1;
  while (IsNameLetter(At(p)) || IsDigit(At(p)) || At(p) == u'_' || At(p) == u'|' || At(p) == u'.') ++p;
  FTokenList->AddName(FText.substr(start, p - start), P(start), P(p - 1));
  FPos = p;
  // A "[" directly after the name makes it a table, and the same token is retyped before the
  // bracket's content is scanned.
  if (Cur() == u'[') {
    FTokenList->Last()->TokenType = xttTable;
    ScanStructuredRef();
  }
  return true;
}

// Reads the inside of one bracket up to its "]", which is left for the caller. An item such as
// "#Totals" is stored without its "#", though its position includes it. An empty bracket adds no
// token.
void TXLSTokenizer::ScanTableColumn() {
  const size_t start = FPos;
  if (Cur() == u'#') {
    ++FPos;
    while (!AtEnd() && Cur() != u']') ++FPos;
    FTokenList->AddTableSpecial(FText.substr(start + 1, FPos - start - 1), P(start), P(FPos - 1));
    return;
  }
  UString name;
  while (!AtEnd()) {
    UChar c = Cur();
    if (c == u'\'' && FPos + 1 < FText.size()) {
      UChar n = FText[FPos + 1];
      // An apostrophe before one of these four characters is an escape and is dropped, so "No'#"
      // becomes "No#". Before anything else it is kept as part of the name.
      if (n == u'#' || n == u'\'' || n == u'[' || n == u']') {
        name.push_back(n);
        FPos += 2;
        continue;
      }
    }
    if (c <= 32 || c == u'#' || c == u'[' || c == u']') break;
    if (name.empty() && (c == u'+' || c == u'-')) break;
    name.push_back(c);
    ++FPos;
  }
  if (FPos > start) FTokenList->AddTableCol(name, P(start), P(FPos - 1));
}

// Reads what follows a table name. "Sales[[#All],[Qty]]" gives, after the table, the special item
// All, an xttComma, the column Qty and the end token. Only the outer closing bracket yields a
// token, and none is added when it is missing.
void TXLSTokenizer::ScanStructuredRef() {
  ++FPos;  // "["
  SkipBlanks();
  if (Cur() == u'[')
    TryTableParts();
  else
    ScanTableColumn();
  if (Cur() == u']') {
    FTokenList->AddTableEnd();
    ++FPos;
  }
}

// Reads a chain of bracketed parts with their separators, either inside a table's outer brackets
// or on its own as the last rule of TryExpression. One complete part is enough for success; the
// tokens are undone only when there is none.
bool TXLSTokenizer::TryTableParts() {
  const size_t start = FPos;
  SkipBlanks();
  if (Cur() != u'[') {
    FPos = start;
    return false;
  }
  const int32_t mark = FTokenList->Count();
  bool any = false;
  while (Cur() == u'[') {
    ++FPos;
    ScanTableColumn();
    if (Cur() != u']') break;
    ++FPos;
    any = true;
    // The position before the blanks is kept because blanks between two parts act as an operator
    // themselves: "[a] [b]" gets an xttSpaceOp, whereas "[a][b]" gets nothing in between.
    const size_t blanks = FPos;
    SkipBlanks();
    const UChar c = Cur();
    if (c == u':') {
      FTokenList->Add(xttColon, P(FPos++));
      SkipBlanks();
    } else if (c == FListSep) {
      FTokenList->Add(xttComma, P(FPos++));
      SkipBlanks();
    } else if (c == u';') {
      FTokenList->Add(xttSemicolon, P(FPos++));
      SkipBlanks();
    } else if (c == u'[' && FPos > blanks) {
      FTokenList->Add(xttSpaceOp, P(blanks));
    }
  }
  if (!any) {
    // Not one complete "[...]" part: leave the text to be reported as unscannable.
    FPos = start;
    FTokenList->Truncate(mark);
    return false;
  }
  return true;
}

// --- post-check ---------------------------------------------------------------------------------

void TXLSTokenizer::PostCheck() {
  const int32_t n = FTokenList->Count();
  auto isOp = [](TXLSTokenType t) { return t >= xttOpHat && t <= xttOpRange; };
  // The first and last tokens are left out, as each lacks a neighbour on one side.
  for (int32_t i = 1; i < n - 1; ++i) {
    TXLSToken& t = FTokenList->Items(i);
    if (t.TokenType != xttSpace) continue;
    const TXLSTokenType prev = FTokenList->Items(i - 1).TokenType;
    const TXLSTokenType next = FTokenList->Items(i + 1).TokenType;
    if (prev == xttComma || prev == xttLPar || isOp(prev) || prev == xttFuncName || next == xttComma ||
        next == xttRPar || isOp(next))
      t.TokenType = xttWhitespace;
    else
      t.TokenType = xttOpISect;
  }
}

// Covers more codes than the tokenizer itself reports. A code it does not know gives an empty text
// instead of an exception, so a caller that shows the text has to allow for that.
UString XLSFormulaErrorDescription(int32_t AErrorNo) {
  switch (AErrorNo) {
    case XLS_ERR_EXPONENT:
      return u"an exponent has no digits";
    case XLS_ERR_DECIMAL:
      return u"a number has no digits after its decimal separator";
    case XLS_ERR_QUOTE:
      return u"a text has no closing quote";
    case XLS_ERR_ARRAY:
      return u"an array constant is malformed";
    case XLS_ERR_FORMULA:
      return u"an expression cannot start here";
    case XLS_ERR_RPAR:
      return u"a closing parenthesis \")\" is missing";
    case XLS_ERR_OPERAND:
      return u"an operator has no operand";
    case XLS_ERR_NESTING:
      return u"the formula is nested too deeply";
    case XLS_ERR_RANGE:
      return u"a range is malformed";
    case XLS_ERR_SHEET:
      return u"a sheet name is empty";
    case XLS_ERR_WORKBOOK:
      return u"a workbook name is malformed";
    case XLS_ERR_QUOTED_PREFIX:
      return u"a quoted sheet name has no closing quote or no \"!\"";
    case XLS_ERR_R1C1:
      return u"an R1C1 reference is malformed";
    case XLS_ERR_TOO_LONG:
      return u"a text, name or array is too long";
    case XLS_ERR_UNKNOWN_NAME:
      return u"a sheet or name is unknown";
    case XLS_ERR_NUMBER:
      return u"a number is out of range";
    case XLS_ERR_UNION:
      return u"a list separator stands where no function takes a list (operands that are no references)";
    case XLS_ERR_ARG_COUNT:
      return u"a function call has more than 255 arguments";
    case 4020:
      return u"a function has too few arguments";
    case 4021:
      return u"a function has too many arguments";
    case XLS_ERR_ARRAY_ROWS:
      return u"the rows of an array constant differ in length";
    case XLS_ERR_TABLE_ITEM:
    case XLS_ERR_TABLE_SEP:
    case XLS_ERR_TABLE_FIRST:
      return u"a table reference is malformed";
    default:
      return UString();
  }
}

}  // namespace quarn
