/*
 * Turns the scanner's tokens into postfix byte code with an operator-precedence stack. Each
 * byte-code token is built in FBuffer and named by its offset there; operands go to FPostfix at
 * once, while operators, calls and brackets wait on FStack until precedence or a closing marker
 * releases them, with FPStack tracking the open ones. Encode resets this state, runs
 * InfixToPostfix, has WellFormed count the operands and lets CopyBuffer write the result in
 * FPostfix order. XLSEncodeFormula joins scanner and encoder and judges success by the errors
 * reported meanwhile. PrecheckTable stands apart: it checks the items of a structured reference
 * and touches none of the stacks.
 */
#include "formula/encoder.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "base/exception.h"
#include "base/format.h"

namespace quarn {
namespace {

// Tokens that stay on FStack until a closing marker arrives. Push and Pop use the same test, which
// keeps FPStack in step with FStack.
bool IsOpenId(uint8_t id) {
  return id == xptgParen || id == xptgArray || id == xptgFunc || id == xptgFuncVar || id == xptgUserFunc;
}

// The ids AddPostfix accepts as operands of a union or an intersection. The test sees the id of
// the last token of an operand, not the value it will have.
bool IsRefKind(uint8_t id) {
  switch (id) {
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x15:
    case 0x84:
    case 0x86:
    case 0x87:
    case 0x88:
      return true;
    default:
      return (id >= 0xA2 && id <= 0xA9) || (id >= 0xB0 && id <= 0xB3);
  }
}

bool IsCol(TXLSTokenType t) { return t == xttRelCol || t == xttAbsCol; }
bool IsRow(TXLSTokenType t) { return t == xttRelRow || t == xttAbsRow; }

// Size of a finished token in the working buffer, from its id (texts from their length field).
int32_t BufferTokenSize(const uint8_t* p) {
  // Lengths count 16-bit characters, so an xptgStr of "abc" takes 3 + 2 * 3 = 9 bytes. The user
  // tokens have one more byte before the length, hence 4.
  switch (p[0]) {
    case xptgStr:
      return 3 + 2 * GetLE16(p + 1);
    case xptgUserFunc:
    case xptgUserName:
      return 4 + 2 * GetLE16(p + 2);
    default:
      return XLSPtgsTokenSize(p, INT32_MAX);
  }
}

// The largest length the 16-bit length field of a text token can hold.
constexpr int32_t kMaxTextLength = 0xFFFF;

// The one-byte token of an operator or parenthesis token; 0 for any other token.
uint8_t OperatorId(TXLSTokenType t) {
  static constexpr std::pair<TXLSTokenType, uint8_t> kOperators[] = {
      {xttColon, xptgRange},       {xttLPar, xptgParen},        {xttOpHat, xptgPower},
      {xttOpMult, xptgMul},        {xttOpDiv, xptgDiv},         {xttOpPlus, xptgAdd},
      {xttOpMinus, xptgSub},       {xttOpUMinus, xptgUMinus},   {xttOpUPlus, xptgUPlus},
      {xttOpAmp, xptgConcat},      {xttOpEqual, xptgEQ},        {xttOpNotEqual, xptgNE},
      {xttOpLess, xptgLT},         {xttOpLessEqual, xptgLE},    {xttOpGreater, xptgGT},
      {xttOpGreaterEqual, xptgGE}, {xttOpPercent, xptgPercent}, {xttOpRange, xptgRange}};
  for (const auto& [token, id] : kOperators)
    if (token == t) return id;
  return 0;
}

}  // namespace

TXLSFormulaEncoder::TXLSFormulaEncoder(TXc12Manager* AManager) : FManager(AManager) { FBuffer.reserve(8191); }

// Without a manager or an error sink the message is dropped. Encoding goes on after the call in
// any case, so the caller must leave its data in a usable state.
void TXLSFormulaEncoder::Error(const UString& AText, int32_t ANumber) {
  if (FManager && FManager->Errors()) FManager->Errors()->Error(AText, ANumber);
}

// kRPar and kComma are markers without a slot in FBuffer, so they must be answered before the
// indexing.
uint8_t TXLSFormulaEncoder::Id(TokenRef AToken) const {
  if (AToken == kRPar) return xptgRPar;
  if (AToken == kComma) return xptgComma;
  return FBuffer[static_cast<size_t>(AToken)];
}

// Reserves a 4-byte head for an attribute plus ASize zeroed bytes, and returns the offset just
// past the head. With FBufPtr at 4 and a size of 3, the token is at 8 and the next head at 11. The
// buffer may move when it grows, so keep the offset and fetch Ptr again after a further AllocPtgs.
TXLSFormulaEncoder::TokenRef TXLSFormulaEncoder::AllocPtgs(int32_t ASize, uint8_t AId, bool ATakeAttribute) {
  const size_t need = static_cast<size_t>(FBufPtr) + static_cast<size_t>(ASize) + 4;
  if (FBuffer.size() < need) FBuffer.resize(std::max(need, FBuffer.size() * 2));
  uint8_t* slot = FBuffer.data() + FBufPtr;
  std::fill(slot, slot + 4 + ASize, 0);
  // White space seen earlier goes into the head of the first token that takes it, and clearing
  // FAttrData keeps it from being written twice. The union made in AddPostfix passes false,
  // because it is created late and would take space that belongs to a later token.
  if (ATakeAttribute && FAttrData.Attribute != 0) {
    SetLE16(slot, FAttrData.Attribute);
    SetLE16(slot + 2, FAttrData.Count);
    FAttrData = TAttributeData();
    ++FAttrCount;
  }
  const TokenRef ref = FBufPtr + 4;
  FBuffer[static_cast<size_t>(ref)] = AId;
  FBufPtr += ASize + 4;
  return ref;
}

// A higher number binds tighter. AddOperator also asks for the level of opening tokens that lie on
// FStack, so these need a case as well as the operators; an id without one throws.
int32_t TXLSFormulaEncoder::Precedence(TokenRef AToken) const {
  const uint8_t id = Id(AToken);
  switch (id) {
    case 0x0F:
    case 0x10:
    case 0x11:
      return 38;
    case 0x12:
    case 0x13:
      return 37;
    case 0x14:
      return 36;
    case 0x07:
      return 35;
    case 0x05:
    case 0x06:
      return 34;
    case 0x03:
    case 0x04:
      return 33;
    case 0x08:
      return 32;
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
      return 31;
    case 0x0B:
    case 0x0E:
      return 30;
    case 0xF0:
      return 6;
    case 0xBC:
      return 5;
    case 0x82:
      return 4;
    case 0x81:
    case 0xF2:
      return 3;
    case 0x15:
      return 2;
    case 0x80:
      return 1;
    default:
      throw Exception(Format("Unknown operator %.2X", id));
  }
}

void TXLSFormulaEncoder::Push(TokenRef AToken) {
  FStack.push_back(AToken);
  // FPStack lists the open tokens alone, so PPeek finds the innermost call or bracket even when
  // operators lie above it on FStack.
  if (IsOpenId(Id(AToken))) FPStack.push_back(AToken);
}

TXLSFormulaEncoder::TokenRef TXLSFormulaEncoder::Pop() {
  const TokenRef t = FStack.back();
  FStack.pop_back();
  if (IsOpenId(Id(t)) && !FPStack.empty()) FPStack.pop_back();
  return t;
}

uint8_t TXLSFormulaEncoder::Peek() const { return FStack.empty() ? 0 : Id(FStack.back()); }
uint8_t TXLSFormulaEncoder::PPeek() const { return FPStack.empty() ? 0 : Id(FPStack.back()); }

// AN counts back from the newest token, which is 0. With too few tokens the result is 0, which
// IsRefKind rejects.
uint8_t TXLSFormulaEncoder::Last(int32_t AN) const {
  // White space kept in the byte code is no operand, so it is passed over.
  for (auto it = FPostfix.rbegin(); it != FPostfix.rend(); ++it) {
    const uint8_t id = Id(*it);
    if (id == xptgWS) continue;
    if (AN-- == 0) return id;
  }
  return 0;
}

// An index outside the list gives xttNone, so AddCellRef can look several tokens ahead without
// checking the end.
TXLSTokenType TXLSFormulaEncoder::NextToken(int32_t AIndex, int32_t AN) const {
  const int32_t i = AIndex + AN;
  return i >= 0 && i < FTokens->Count() ? FTokens->Items(i).TokenType : xttNone;
}

UString TXLSFormulaEncoder::GetString(TokenRef AToken) const {
  const uint8_t* p = FBuffer.data() + AToken;
  int32_t len, offs;
  if (p[0] == xptgStr) {
    len = GetLE16(p + 1);
    offs = 3;
  } else if (p[0] == xptgUserFunc) {
    len = GetLE16(p + 2);
    offs = 4;
  } else {
    throw Exception(Format("Unknown ptg: %d", p[0]));
  }
  UString s;
  for (int32_t i = 0; i < len; ++i) s.push_back(static_cast<UChar>(GetLE16(p + offs + 2 * i)));
  return s;
}

// The slot must already have room for two bytes per character after the length field, as nothing
// is checked here. Longer texts are cut to the same limit the callers use for the slot size.
void TXLSFormulaEncoder::SetString(TokenRef AToken, const UString& AText) {
  uint8_t* p = Ptr(AToken);
  int32_t offs;
  switch (p[0]) {
    case xptgName:
    case xptgStr:
      offs = 1;
      break;
    case xptgUserFunc:
    case xptgUserName:
      offs = 2;
      break;
    default:
      throw Exception(Format("Unknown ptgs %d", p[0]));
  }
  const int32_t len = static_cast<int32_t>(std::min<size_t>(AText.size(), kMaxTextLength));
  SetLE16(p + offs, static_cast<uint16_t>(len));
  for (int32_t i = 0; i < len; ++i)
    SetLE16(p + offs + 2 + 2 * i, static_cast<uint16_t>(AText[static_cast<size_t>(i)]));
}

// For 1+2*3 the "+" waits, "*" binds tighter and is stacked above it, and the final flush emits
// "*" before "+", giving 1 2 3 * +. Since equal levels are popped, 5-2-1 groups from the left.
void TXLSFormulaEncoder::AddOperator(TokenRef AToken) {
  const uint8_t id = Id(AToken);
  // Closing first emits the operators of the last argument, then the opening token itself, so a
  // call follows its arguments in the postfix order.
  if (id == xptgRPar) {
    while (!FStack.empty() && !IsOpenId(Peek())) AddPostfix(Pop());
    if (!FStack.empty()) {
      const TokenRef open = FStack.back();
      // ArrayEnd reads its array from the top of FStack, so it has to run before the Pop.
      if (Id(open) == xptgArray) ArrayEnd();
      AddPostfix(Pop());
    }
    return;
  }
  // A sign in front of an operand must not release what waits: in 2^-1 the power would be emitted
  // before its right operand. It is stacked above instead, giving 2 1, the minus, then the power.
  if (!FStack.empty() && id != xptgUPlus && id != xptgUMinus) {
    // 100 is above every level Precedence returns, so an opening token releases nothing: in
    // 2*(3+4) the "*" waits for the whole bracket.
    const int32_t prec = IsOpenId(id) ? 100 : Precedence(AToken);
    while (!FStack.empty() && Precedence(FStack.back()) >= prec) AddPostfix(Pop());
  }
  Push(AToken);
}

void TXLSFormulaEncoder::AddPostfix(TokenRef AToken) {
  // A comma inside a call or an array has done its work as separator and is dropped. At the top
  // level or in plain parentheses it is the union operator. PPeek must still show the enclosing
  // token, which holds because AddOperator pops the pending commas before the opening token.
  if (Id(AToken) == xptgComma) {
    const uint8_t pp = PPeek();
    if (pp != 0 && pp != xptgParen) return;
    if (!IsRefKind(Last(0)) || !IsRefKind(Last(1))) {
      Error(UString(), XLS_ERR_UNION);
      return;
    }
    AToken = AllocPtgs(1, xptgUnion, false);
  }
  // Spaces between two operands are read as the intersection operator, so a name followed by a
  // number ("Heading 1") would reach the evaluator as an intersection of values, which it cannot
  // run. Like a union, an intersection stands only between references; anything else is refused
  // here, where the writer of the formula can be told, instead of failing at every evaluation.
  if (Id(AToken) == xptgISect && (!IsRefKind(Last(0)) || !IsRefKind(Last(1)))) {
    Error(UString(), XLS_ERR_UNION);
    return;
  }
  if (AToken < 0) return;  // a closing marker never reaches the byte code
  // Fetched after the AllocPtgs above, which may have moved the buffer.
  uint8_t* p = Ptr(AToken);
  // A fixed-count call written with another number of arguments is emitted as a counted call,
  // so the evaluator reports it (4020/4021) and gives #VALUE! instead of silently taking the
  // top values. Its slot was allocated with room for the counted form.
  if (p[0] == xptgFunc) {
    auto it = FArgCounts.find(AToken);
    // The id moves up one byte, from offset 1 to offset 2, to make room for the count. It is read
    // before p[1] is overwritten for that reason.
    const uint16_t id = GetLE16(p + 1);
    if (it != FArgCounts.end() && it->second != G_XLSExcelFuncNames().ArgCount(id)) {
      p[0] = xptgFuncVar;
      SetLE16(p + 2, id);
      p[1] = static_cast<uint8_t>(std::min<int64_t>(it->second, 255));
    }
  }
  // Finish the counts of variable calls as they are emitted.
  if (p[0] == xptgFuncVar || p[0] == xptgUserFunc) {
    auto it = FArgCounts.find(AToken);
    // The count in the token is a single byte already held at 255, so only FArgCounts can show
    // that a call has more arguments.
    if (it != FArgCounts.end() && it->second > 255) {
      Error(UString(), XLS_ERR_ARG_COUNT);
      p[1] = 255;
    }
  }
  FPostfix.push_back(AToken);
}

// FunctionCall starts a non-empty call at 1, so each comma adds the argument that follows it: two
// commas give 3.
void TXLSFormulaEncoder::CountArg(TokenRef AFunc) {
  int64_t& n = FArgCounts[AFunc];
  ++n;
  Ptr(AFunc)[1] = static_cast<uint8_t>(std::min<int64_t>(n, 255));
}

void TXLSFormulaEncoder::ListSeparator(TXLSTokenType AType) {
  const uint8_t pp = PPeek();
  if (pp == xptgArray || pp == xptgFunc || pp == xptgFuncVar || pp == xptgUserFunc) {
    const TokenRef open = FPStack.back();
    if (pp == xptgArray) {
      // first counts the elements of all rows, second the rows. {1,2;3,4} starts at 1 and 1, and
      // its three separators bring it to 4 and 2, from which ArrayEnd derives two columns.
      auto& counts = FArrayCounts[open];
      ++counts.first;
      if (AType == xttSemicolon) ++counts.second;
    } else if (AType == xttComma && pp != xptgFunc) {
      CountArg(open);
    } else if (AType == xttComma) {
      ++FArgCounts[open];  // the fixed call's count lives only here until it is emitted
    }
    if (AType == xttSemicolon && pp != xptgArray) {
      // A semicolon inside a call separates arguments but counts nothing.
    }
    // Releases the operators of the argument just ended, so in a call with 1+2,3 the "+" is
    // emitted before the 3.
    AddOperator(kComma);
    // An empty place: two separators in a row, or a separator right after the opening of a call.
    if (FPrevToken == AType || FPrevToken == xttFuncName) Emit(AllocPtgs(1, xptgMissArg));
    return;
  }
  AddOperator(AType == xttComma ? kComma : AllocPtgs(1, xptgComma));
}

void TXLSFormulaEncoder::ArrayEnd() {
  const TokenRef arr = FStack.back();
  auto it = FArrayCounts.find(arr);
  int64_t cols = it == FArrayCounts.end() ? 0 : it->second.first;
  const int64_t rows = it == FArrayCounts.end() ? 0 : it->second.second;
  if (rows > 0) {
    // Rows must have equal length: {1,2;3} has 3 elements in 2 rows, which leaves a remainder, and
    // is reported.
    if (cols % rows != 0)
      Error(UString(), XLS_ERR_ARRAY_ROWS);
    else
      cols /= rows;
  }
  if (cols > 0xFFFF || rows > 0xFFFFFF) {
    Error(UString(), XLS_ERR_TOO_LONG);
    cols = std::min<int64_t>(cols, 0xFFFF);
  }
  SetLE16(Ptr(arr) + 1, static_cast<uint16_t>(cols));
  SetLE32(Ptr(arr) + 3, static_cast<uint32_t>(rows));
}

// Chooses the token by what the table knows: a name kept as text when it is unknown, a bare id for
// a fixed argument count, an id with a count otherwise. The token goes on FStack as an opening
// token and is emitted at its closing parenthesis.
void TXLSFormulaEncoder::FunctionCall(int32_t AIndex) {
  const TXLSToken& t = FTokens->Items(AIndex);
  const TXLSExcelFuncNames& table = G_XLSExcelFuncNames();
  const int32_t id = table.FindId(t.vPStr);
  TokenRef tok;
  if (id < 0) {
    if (t.vPStr.size() > static_cast<size_t>(kMaxTextLength)) Error(t.vPStr, XLS_ERR_TOO_LONG);
    const int32_t len = static_cast<int32_t>(std::min<size_t>(t.vPStr.size(), kMaxTextLength));
    tok = AllocPtgs(4 + 2 * len, xptgUserFunc);
    SetString(tok, t.vPStr);
    // The scanner's function-name token also stands for the opening parenthesis, so the next token
    // is already the first argument, or the closing parenthesis of an empty call.
    FArgCounts[tok] = NextToken(AIndex, 1) == xttRPar ? 0 : 1;
  } else if (table.FixedArgs(id)) {
    // Room for the counted form, should the call turn out to have another number of arguments.
    tok = AllocPtgs(xptgsize::FuncVar, xptgFunc);
    SetLE16(Ptr(tok) + 1, static_cast<uint16_t>(id));
    FArgCounts[tok] = FTokens->NextTokenType(AIndex) == xttRPar ? 0 : 1;
  } else {
    tok = AllocPtgs(xptgsize::FuncVar, xptgFuncVar);
    SetLE16(Ptr(tok) + 2, static_cast<uint16_t>(id));
    FArgCounts[tok] = FTokens->NextTokenType(AIndex) == xttRPar ? 0 : 1;
  }
  // In an xptgFunc token byte 1 belongs to the id, so writing the count there would change which
  // function is called.
  if (Id(tok) != xptgFunc) Ptr(tok)[1] = static_cast<uint8_t>(FArgCounts[tok]);
  AddOperator(tok);
}

bool TXLSFormulaEncoder::SheetIndex(const UString& AName, uint8_t& AIndex) {
  const int32_t n = FManager ? FManager->FindBookmark(AName) : 0;
  // The token has one byte for the index, so a larger one is refused rather than cut. Without a
  // manager, the index is 0.
  if (n < 0 || n > 255) {
    Error(AName, XLS_ERR_UNKNOWN_NAME);
    return false;
  }
  AIndex = static_cast<uint8_t>(n);
  return true;
}

// Reads an optional workbook or sheet prefix, then recognises the shape that follows, then builds
// one token for both. AIndex is left on the last token used, not past it. The result is -1 when
// there is nothing to emit.
TXLSFormulaEncoder::TokenRef TXLSFormulaEncoder::AddCellRef(int32_t& AIndex) {
  enum { pkNone, pkWorkbook, pkSheet, pkRange } kind = pkNone;
  UString wb, sheet1, sheet2;
  int32_t i = AIndex;
  const TXLSTokenType first = NextToken(i, 0);
  if (first == xttWorkbookName) {
    wb = FTokens->Items(i).vPStr;
    i += NextToken(i, 2) == xttColon ? 5 : 3;
    kind = pkWorkbook;
  } else if (first == xttSheetName) {
    sheet1 = FTokens->Items(i).vPStr;
    if (NextToken(i, 1) == xttColon) {
      sheet2 = NextToken(i, 2) == xttSheetName ? FTokens->Items(i + 2).vPStr : UString();
      // Sheet1:Sheet2!A1 has four tokens before the cell (name, colon, name, exclamation mark),
      // and Sheet1!A1 has two.
      i += 4;
      kind = pkRange;
    } else {
      i += 2;
      kind = pkSheet;
    }
  }

  enum { shNone, shCell, shArea, shCols, shRows, shError, shName } shape = shNone;
  const TXLSTokenType cur = NextToken(i, 0);
  int32_t last = i;
  if (IsCol(cur) && NextToken(i, 1) == xttColon && IsCol(NextToken(i, 2))) {
    shape = shCols;
    last = i + 2;
  } else if (IsCol(cur) && IsRow(NextToken(i, 1))) {
    // The longer shape is tried first, so A1:B2 becomes one area token. When no complete cell
    // follows the colon, the cell ends here and ParseToken handles the colon as a range operator.
    if (NextToken(i, 2) == xttColon && IsCol(NextToken(i, 3)) && IsRow(NextToken(i, 4))) {
      shape = shArea;
      last = i + 4;
    } else {
      shape = shCell;
      last = i + 1;
    }
  } else if (IsRow(cur) && NextToken(i, 1) == xttColon && IsRow(NextToken(i, 2))) {
    shape = shRows;
    last = i + 2;
  } else if (IsErrorConstToken(cur) && kind != pkNone) {
    shape = shError;
  } else if (cur == xttName && kind != pkNone) {
    shape = shName;
  } else if (IsCol(cur) || IsRow(cur) || (cur >= xttR1C1RelCol && cur <= xttR1C1AbsRow)) {
    shape = shNone;
  } else {
    throw Exception(Format("Unknown sheet reference type: \"%.2X\"", static_cast<int>(cur)));
  }
  // Set before the returns below, so a reference that is given up is passed over as a whole and
  // its column and row tokens are not read again.
  AIndex = std::min(last, FTokens->Count() - 1);
  if (shape == shNone) return -1;

  uint8_t s1 = 0, s2 = 0;
  if (kind == pkSheet || kind == pkRange) {
    if (shape == shName && kind == pkRange) throw Exception("Unknown name reference");
    if (!SheetIndex(sheet1, s1)) return -1;
    if (kind == pkRange && !SheetIndex(sheet2, s2)) return -1;
  }
  if (shape == shName) {
    if (kind == pkWorkbook && wb != u"0") throw Exception(Format(u"Unknown workbook \"%s\" name", wb));
    const TokenRef tok = AllocPtgs(xptgsize::Name, xptgName);
    const int32_t n = FManager ? FManager->FindBookmark(FTokens->Items(i).vPStr) : 0;
    // A name that is not found is stored as 0xFFFF.
    SetLE16(Ptr(tok) + 1, static_cast<uint16_t>(n < 0 ? -1 : n));
    return tok;
  }
  if (shape == shError) {
    if (kind != pkSheet) return -1;
    const TokenRef tok = AllocPtgs(xptgsize::Ref1dError, xptgRef1dError);
    Ptr(tok)[7] = ErrorConstCode(cur);
    return tok;
  }

  // The absolute flag shares the field with the number: the mask limits the number to its own bits
  // before the flag is added. rowVal does the same in 32 bits.
  auto colVal = [&](int32_t k) {
    const TXLSToken& t = FTokens->Items(k);
    return static_cast<uint16_t>((t.vInteger & XLS_COL_MASK) | (t.TokenType == xttAbsCol ? XLS_COL_ABS : 0));
  };
  auto rowVal = [&](int32_t k) {
    const TXLSToken& t = FTokens->Items(k);
    return static_cast<uint32_t>((static_cast<uint32_t>(t.vInteger) & XLS_ROW_MASK) |
                                 (t.TokenType == xttAbsRow ? XLS_ROW_ABS : 0));
  };
  const bool sheeted = kind == pkSheet || kind == pkRange;
  if (shape == shCell) {
    const uint8_t id = kind == pkSheet ? xptgRef1d : kind == pkRange ? xptgRef3d : xptgRef;
    // The size is the id, 4 bytes of row and 2 of column, 7 in all, plus one byte for each sheet
    // index: 8 with one sheet, 9 with a sheet range.
    const TokenRef tok = AllocPtgs(kind == pkSheet ? 8 : kind == pkRange ? 9 : 7, id);
    SetLE32(Ptr(tok) + 1, rowVal(i + 1));
    SetLE16(Ptr(tok) + 5, colVal(i));
    if (sheeted) Ptr(tok)[7] = s1;
    if (kind == pkRange) Ptr(tok)[8] = s2;
    return tok;
  }
  uint32_t r1, r2;
  uint16_t c1, c2;
  if (shape == shArea) {
    c1 = colVal(i), r1 = rowVal(i + 1), c2 = colVal(i + 3), r2 = rowVal(i + 4);
  } else if (shape == shCols) {
    // Whole columns have no row tokens, so the full row span is filled in without absolute flags.
    // Nothing in the token tells A:C from an area written out over those rows.
    c1 = colVal(i), c2 = colVal(i + 2), r1 = 0, r2 = XLS_MAXROW;
  } else {
    r1 = rowVal(i), r2 = rowVal(i + 2), c1 = 0, c2 = XLS_MAXCOL;
  }
  const uint8_t id = kind == pkSheet ? xptgArea1d : kind == pkRange ? xptgArea3d : xptgArea;
  // An area holds two rows and two columns, 1 + 2 * 4 + 2 * 2 = 13 bytes, plus one for each sheet
  // index. Both rows come before both columns.
  const TokenRef tok = AllocPtgs(kind == pkSheet ? 14 : kind == pkRange ? 15 : 13, id);
  SetLE32(Ptr(tok) + 1, r1);
  SetLE32(Ptr(tok) + 5, r2);
  SetLE16(Ptr(tok) + 9, c1);
  SetLE16(Ptr(tok) + 11, c2);
  if (sheeted) Ptr(tok)[13] = s1;
  if (kind == pkRange) Ptr(tok)[14] = s2;
  return tok;
}

// Tries operators first, then constants, then the remaining kinds. Each path must move AIndex on,
// or InfixToPostfix would not end.
bool TXLSFormulaEncoder::ParseToken(int32_t& AIndex) {
  const TXLSToken& t = FTokens->Items(AIndex);
  const TXLSTokenType type = t.TokenType;
  if (const uint8_t op = OperatorId(type)) {
    AddOperator(AllocPtgs(1, op));
  } else if (!Constant(AIndex)) {
    switch (type) {
      case xttWhitespace: {
        const TokenRef tok = AllocPtgs(xptgsize::WS, xptgWS);
        // This white space becomes a token of its own in the byte code. An xttSpace instead waits
        // in FAttrData for the token that follows it.
        Ptr(tok)[1] = static_cast<uint8_t>(std::clamp(t.vInteger, 0, 255));
        AddPostfix(tok);
        break;
      }
      case xttComma:
      case xttSemicolon:
        ListSeparator(type);
        break;
      case xttExclamation:
      case xttLSqBracket:
      case xttRSqBracket:
      case xttAphostrophe:
        break;
      case xttRPar:
        // The last place of a call such as F(1,) is empty. The comma has already counted it, so
        // the missing argument must be emitted before the closing marker ends the call.
        if (FPrevToken == xttComma) Emit(AllocPtgs(1, xptgMissArg));
        AddOperator(kRPar);
        break;
      case xttSpace:
        FAttrData.Attribute = xptgWS;
        FAttrData.Count = static_cast<uint16_t>(std::clamp(t.vInteger, 0, 0xFFFF));
        break;
      case xttConstArrayEnd:
        // Arrays share the closing marker with parentheses; AddOperator tells them apart by the id
        // of the opening token.
        AddOperator(kRPar);
        break;
      case xttOpISect: {
        const TokenRef tok = AllocPtgs(xptgsize::ISect, xptgISect);
        Ptr(tok)[1] = static_cast<uint8_t>(std::clamp(t.vInteger, 0, 255));
        AddOperator(tok);
        break;
      }
      case xttRelCol:
      case xttAbsCol:
      case xttRelRow:
      case xttAbsRow:
      case xttR1C1RelCol:
      case xttR1C1AbsCol:
      case xttR1C1RelRow:
      case xttR1C1AbsRow:
      case xttSheetName:
      case xttWorkbookName: {
        // AddCellRef may use up several tokens, so FPrevToken comes from the last of them and this
        // case returns without reaching the common step below.
        const TokenRef tok = AddCellRef(AIndex);
        if (tok >= 0) AddPostfix(tok);
        FPrevToken = FTokens->Items(AIndex).TokenType;
        ++AIndex;
        return true;
      }
      case xttName: {
        const int32_t len = static_cast<int32_t>(std::min<size_t>(t.vPStr.size(), kMaxTextLength));
        if (t.vPStr.size() > static_cast<size_t>(kMaxTextLength)) Error(t.vPStr, XLS_ERR_TOO_LONG);
        // The argument byte stays 0 from AllocPtgs, so WellFormed counts a bare name as taking
        // nothing and leaving one value.
        const TokenRef tok = AllocPtgs(4 + 2 * len, xptgUserName);
        SetString(tok, t.vPStr);
        Emit(tok);
        break;
      }
      case xttFuncName:
        FunctionCall(AIndex);
        break;
      default:
        // The encoding ends here with what has been emitted so far; InfixToPostfix then skips the
        // flush of FStack, and Encode skips WellFormed.
        if (FStopOnError) {
          FDone = true;
          return true;
        }
        throw Exception(Format("Invalid xtt token %d", static_cast<int>(type)));
    }
  }
  FPrevToken = type;
  ++AIndex;
  return true;
}

bool TXLSFormulaEncoder::Constant(int32_t AIndex) {
  const TXLSToken& t = FTokens->Items(AIndex);
  const TXLSTokenType type = t.TokenType;
  switch (type) {
    case xttConstLogicalTrue:
    case xttConstLogicalFalse: {
      const TokenRef tok = AllocPtgs(xptgsize::Bool, xptgBool);
      Ptr(tok)[1] = type == xttConstLogicalTrue ? 1 : 0;
      Emit(tok);
      return true;
    }
    case xttConstString: {
      if (t.vPStr.size() > static_cast<size_t>(kMaxTextLength)) Error(UString(), XLS_ERR_TOO_LONG);
      const int32_t len = static_cast<int32_t>(std::min<size_t>(t.vPStr.size(), kMaxTextLength));
      const TokenRef tok = AllocPtgs(3 + 2 * len, xptgStr);
      SetString(tok, t.vPStr);
      Emit(tok);
      return true;
    }
    case xttConstNumber: {
      const double v = t.vFloat;
      // Whole numbers within range take the short integer form: 3 becomes xptgInt, while 3.5 and
      // 3000000000 become xptgNum.
      if (v == std::trunc(v) && v >= -2147483646.0 && v <= 2147483647.0) {
        const TokenRef tok = AllocPtgs(xptgsize::Int, xptgInt);
        SetLE32(Ptr(tok) + 1, static_cast<uint32_t>(static_cast<int32_t>(v)));
        Emit(tok);
      } else {
        const TokenRef tok = AllocPtgs(xptgsize::Num, xptgNum);
        SetLEDouble(Ptr(tok) + 1, v);
        Emit(tok);
      }
      return true;
    }
    case xttConstArrayBegin: {
      const TokenRef tok = AllocPtgs(xptgsize::Array, xptgArray);
      // Separators are one fewer than elements and one fewer than rows, so a filled array starts
      // both counts at 1, and {} at 0.
      const bool empty = FTokens->NextTokenType(AIndex) == xttConstArrayEnd;
      FArrayCounts[tok] = empty ? std::pair<int64_t, int64_t>{0, 0} : std::pair<int64_t, int64_t>{1, 1};
      SetLE16(Ptr(tok) + 1, empty ? 0 : 1);
      SetLE32(Ptr(tok) + 3, empty ? 0 : 1);
      AddOperator(tok);
      return true;
    }
    default:
      if (!IsErrorConstToken(type)) return false;
      const TokenRef tok = AllocPtgs(xptgsize::Err, xptgErr);
      Ptr(tok)[1] = ErrorConstCode(type);
      Emit(tok);
      return true;
  }
}

bool TXLSFormulaEncoder::InfixToPostfix() {
  int32_t i = 0;
  while (i < FTokens->Count()) {
    if (!ParseToken(i)) return false;
    if (FDone) return true;
  }
  while (!FStack.empty()) AddPostfix(Pop());
  return true;
}

// Runs the postfix code on a depth counter in place of values. For 1 2 3 * + the depth goes 1, 2,
// 3, 2, 1, which is well formed; for 1 + the operator finds one operand where it needs two.
bool TXLSFormulaEncoder::WellFormed() {
  const TXLSExcelFuncNames& table = G_XLSExcelFuncNames();
  int64_t depth = 0;
  // Removes ANeed operands and puts back one result. With ANeed 0, as for a call without
  // arguments, the depth rises by 1.
  auto take = [&](int64_t ANeed) {
    if (depth < ANeed) return false;
    depth -= ANeed - 1;
    return true;
  };
  for (TokenRef t : FPostfix) {
    const uint8_t* p = FBuffer.data() + t;
    bool ok = true;
    switch (p[0]) {
      case xptgAdd:
      case xptgSub:
      case xptgMul:
      case xptgDiv:
      case xptgPower:
      case xptgConcat:
      case xptgLT:
      case xptgLE:
      case xptgEQ:
      case xptgGE:
      case xptgGT:
      case xptgNE:
      case xptgISect:
      case xptgUnion:
      case xptgRange:
        ok = take(2);
        break;
      case xptgUPlus:
      case xptgUMinus:
      case xptgPercent:
      case xptgParen:
        ok = take(1);
        break;
      case xptgWS:
        break;
      case xptgFunc:
        // The table's count can be trusted to match here, because AddPostfix has turned fixed
        // calls with another count into xptgFuncVar.
        ok = take(table.ArgCount(GetLE16(p + 1)));
        break;
      case xptgFuncVar:
      case xptgUserFunc:
      case xptgUserName:
        ok = take(p[1]);
        break;
      case xptgArray: {
        const int64_t cols = GetLE16(p + 1), rows = GetLE32(p + 3);
        ok = take(rows > 0 ? cols * rows : cols);
        break;
      }
      default:
        ++depth;  // constants, references and names
    }
    if (!ok) return false;
  }
  // Exactly one value must remain. An empty formula ends at 0 and two unconnected operands at 2,
  // and both fail.
  return depth == 1;
}

// FBuffer holds the tokens in the order they were allocated, FPostfix in the order of evaluation,
// so the copy follows FPostfix.
void TXLSFormulaEncoder::CopyBuffer(TXLSPtgsBlock& AResult) {
  AResult.clear();
  for (TokenRef t : FPostfix) {
    const uint8_t* p = FBuffer.data() + t;
    const uint8_t id = p[0];
    if (id == xptgComma || id == xptgMissArg) {
      // fixed size 1; the comma never gets here, the missing argument does
    }
    const int32_t size = id == xptgComma ? 1 : BufferTokenSize(p);
    if (size < 0) throw Exception(Format("Unknown ptgs \"%.2X\"", id));
    // The head written by AllocPtgs lies in the 4 bytes before the token. It is emitted as two
    // bytes in front of the token, and only when an attribute is set.
    const uint16_t attr = GetLE16(p - 4);
    if (attr != 0) {
      AResult.push_back(static_cast<uint8_t>(attr));
      AResult.push_back(static_cast<uint8_t>(GetLE16(p - 2)));
    }
    // size comes from the token's id, not from its slot, so the spare byte behind an xptgFunc is
    // left out.
    AResult.insert(AResult.end(), p, p + size);
  }
  AResult.shrink_to_fit();
}

int32_t TXLSFormulaEncoder::Encode(const TXLSTokenList& ATokens, TXLSPtgsBlock& APtgs, int32_t ARow,
                                   int32_t ACol, int32_t ASheetId) {
  FTokens = &ATokens;
  FRow = ARow;
  FCol = ACol;
  FSheetId = ASheetId;
  FStack.clear();
  FPStack.clear();
  FPostfix.clear();
  FStack.reserve(static_cast<size_t>(ATokens.Count()));
  FPostfix.reserve(static_cast<size_t>(ATokens.Count()) + 1);
  // These maps are keyed by buffer offsets, which start again with each run; an old entry would
  // give its count to a new token.
  FArgCounts.clear();
  FArrayCounts.clear();
  FAttrData = TAttributeData();
  FAttrCount = 0;
  FDone = false;
  FPrevToken = xttNone;
  FBuffer.assign(4, 0);
  FBufPtr = 4;
  FMalformed = false;
  APtgs.clear();
  if (!InfixToPostfix()) return 0;
  // An encoding that stopped early (a structured reference) is incomplete by design.
  FMalformed = !FDone && !WellFormed();
  // Malformed code is copied too, so a caller has to ask Malformed() and not rely on the returned
  // size.
  CopyBuffer(APtgs);
  return static_cast<int32_t>(APtgs.size());
}

// Collects the items from AIndex on, then checks their order and combination. AIndex itself is not
// moved.
bool TXLSFormulaEncoder::PrecheckTable(const TXLSTokenList& ATokens, int32_t& AIndex) {
  struct Item {
    int32_t Number;
    TXLSTokenType Type;
    UString Text;
  };
  std::vector<Item> items;
  int32_t i = AIndex;
  while (i < ATokens.Count()) {
    const TXLSToken& t = ATokens.Items(i);
    if (t.TokenType != xttTableCol && t.TokenType != xttTableSpecial) break;
    const TXLSTokenType next = i + 1 < ATokens.Count() ? ATokens.Items(i + 1).TokenType : xttNone;
    if (t.TokenType == xttTableSpecial) {
      if (next != xttComma && next != xttNone && next != xttRSqBracket) {
        Error(t.vPStr, XLS_ERR_TABLE_SEP);
        return false;
      }
      // The position in this list plus 1 is compared with the xtss constants below, so the two
      // orders must agree.
      static constexpr UStringView names[] = {u"ALL", u"DATA", u"HEADERS", u"TOTALS", u"THIS ROW"};
      const UString up = UpperCase(t.vPStr);
      int32_t n = 0;
      for (int32_t k = 0; k < 5; ++k)
        if (up == names[k]) n = k + 1;
      if (n == 0) {
        Error(t.vPStr, XLS_ERR_TABLE_ITEM);
        return false;
      }
      items.push_back({n, t.TokenType, t.vPStr});
    } else {
      // 0xFFFF is above the special numbers 1 to 5, so the sort puts columns behind special items.
      items.push_back({0xFFFF, t.TokenType, t.vPStr});
    }
    if (next != xttComma && next != xttColon && next != xttSpace) break;
    i += 2;
  }
  if (items.size() < 2) return true;
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.Number < b.Number; });
  // If the sort brought another type to the front, a column was written before a special item: a
  // column (0xFFFF) followed by DATA (2) sorts DATA first, and the types differ.
  if (ATokens.Items(AIndex).TokenType != items[0].Type) {
    Error(UString(), XLS_ERR_TABLE_FIRST);
    return false;
  }
  if (items[0].Type == xttTableSpecial) {
    const int32_t a = items[0].Number;
    const Item& second = items[1];
    bool fits = true;
    if (second.Type == xttTableSpecial) {
      const int32_t b = second.Number;
      // What passes is the data item with either the headers or the totals. ALL and THIS ROW
      // combine with no other special item, and a third special item is refused below.
      if (a == xtssAll || a == xtssThisRow || b == xtssAll || b == xtssThisRow)
        fits = false;
      else if (a == xtssData && b == xtssData)
        fits = false;
      else if ((a == xtssHeaders || a == xtssTotals) && (b == xtssHeaders || b == xtssTotals))
        fits = false;
      if (items.size() > 2 && items[2].Type == xttTableSpecial) fits = false;
    }
    if (!fits) {
      const Item* lastSpecial = &items[0];
      for (const Item& it : items)
        if (it.Type == xttTableSpecial) lastSpecial = &it;
      Error(lastSpecial->Text, XLS_ERR_TABLE_ITEM);
      return false;
    }
  }
  return true;
}

bool XLSEncodeFormula(TXc12Manager* AManager, const UString& AFormula, TXLSPtgsBlock& APtgs, bool AStrict,
                      const FormatSettings* AFS) {
  APtgs.clear();
  TQuarnErrorSink* errors = AManager ? AManager->Errors() : nullptr;
  // The sink may already hold errors from earlier work, so success is judged by the growth of its
  // count, not by the count being 0.
  const int32_t before = errors ? errors->ErrorCount() : 0;
  TXLSTokenizer tokenizer(errors);
  if (AFS) tokenizer.SetFormatSettings(*AFS);
  tokenizer.SetStrictMode(AStrict);
  tokenizer.SetR1C1Mode(false);
  tokenizer.SetFormula(AFormula);
  std::unique_ptr<TXLSTokenList> tokens = tokenizer.Parse();
  if (!tokens) return false;
  TXLSFormulaEncoder encoder(AManager);
  const int32_t size = encoder.Encode(*tokens, APtgs, 0, 0, 0);
  // A malformed shape is reported only when nothing else was: the scanner's own errors (a
  // dangling operator, a missing parenthesis) already explain it.
  if (encoder.Malformed() && errors && errors->ErrorCount() == before)
    errors->Error(AFormula, XLS_ERR_FORMULA);
  // APtgs may hold bytes even when the result is false, since Encode fills it despite reported
  // errors. Without a sink, just the size and the shape decide.
  return size > 0 && !encoder.Malformed() && (errors ? errors->ErrorCount() : 0) == before;
}

}  // namespace quarn
