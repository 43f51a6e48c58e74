// Formula byte code: token ids and layouts, the fixed token sizes, the spreadsheet error values
// and the table of built-in worksheet functions.
//
// A compiled formula is a contiguous block of tokens in postfix order. Every token is an id byte
// followed directly by its operands: no padding, multi-byte numbers little-endian, text as UTF-16LE
// code units without a terminator. The block's size travels beside it; there is no header.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "base/no_copy.h"
#include "base/ustring.h"

namespace quarn {

// --- error values --------------------------------------------------------------------------------
enum TXc12CellError : uint8_t {
  errUnknown,
  errNull,
  errDiv0,
  errValue,
  errRef,
  errName,
  errNum,
  errNA,
  errGettingData
};

inline constexpr std::array<UStringView, 9> Xc12CellErrorNames{u"_ERROR_ERROR_", u"#NULL!", u"#DIV/0!",
                                                               u"#VALUE!",       u"#REF!",  u"#NAME?",
                                                               u"#NUM!",         u"#N/A",   u"#GETTING_DATA"};

// --- token ids -----------------------------------------------------------------------------------
// 0x03..0x1F keep the numbering of the classic binary formula format; 0x80 and up are our own.
enum TXLSPtgId : uint8_t {
  xptgAdd = 0x03,
  xptgSub = 0x04,
  xptgMul = 0x05,
  xptgDiv = 0x06,
  xptgPower = 0x07,
  xptgConcat = 0x08,
  xptgLT = 0x09,
  xptgLE = 0x0A,
  xptgEQ = 0x0B,
  xptgGE = 0x0C,
  xptgGT = 0x0D,
  xptgNE = 0x0E,
  xptgISect = 0x0F,
  xptgUnion = 0x10,
  xptgRange = 0x11,
  xptgUPlus = 0x12,
  xptgUMinus = 0x13,
  xptgPercent = 0x14,
  xptgParen = 0x15,
  xptgErr = 0x1C,
  xptgBool = 0x1D,
  xptgNum = 0x1F,
  xptgArray = 0x80,
  xptgFunc = 0x81,
  xptgFuncVar = 0x82,
  xptgName = 0x83,
  xptgRef = 0x84,
  xptgArea = 0x86,
  xptgRefErr = 0x87,
  xptgAreaErr = 0x88,
  xptgInt = 0x89,
  xptgStr = 0x8A,
  xptgWS = 0xA0,
  xptgRPar = 0xA1,  // encoder's private closing marker, never in byte code
  xptgRef1d = 0xA2,
  xptgRef3d = 0xA3,
  xptgXRef1d = 0xA4,
  xptgXRef3d = 0xA5,
  xptgArea1d = 0xA6,
  xptgArea3d = 0xA7,
  xptgXArea1d = 0xA8,
  xptgXArea3d = 0xA9,
  xptgRef1dError = 0xB0,
  xptgRef3dError = 0xB1,
  xptgArea1dError = 0xB2,
  xptgArea3dError = 0xB3,
  xptgArrayChildFmla = 0xB8,
  xptgDataTableFmla = 0xBA,
  xptgDataTableChildFmla = 0xBB,
  xptgTable = 0xBC,
  xptgTableCol = 0xBD,
  xptgTableSpecial = 0xBE,
  xptgComma = 0xF0,  // list separator while encoding, never in finished byte code
  xptgMissArg = 0xF1,
  xptgUserFunc = 0xF2,
  xptgUserName = 0xF3
};

enum TXLSTableSpecialSpecifier : uint8_t {
  xtssNone,
  xtssAll,
  xtssData,
  xtssHeaders,
  xtssTotals,
  xtssThisRow
};

// Bits of the coordinate fields inside tokens.
inline constexpr uint32_t XLS_ROW_ABS = 0x80000000u;
inline constexpr uint32_t XLS_ROW_MASK = 0x7FFFFFFFu;
inline constexpr uint16_t XLS_COL_ABS = 0x8000u;
inline constexpr uint16_t XLS_COL_MASK = 0x7FFFu;
inline constexpr int32_t XLS_MAXROW = 1048575;  // 0-based, 0xFFFFF
inline constexpr int32_t XLS_MAXCOL = 16383;    // 0-based, 0x3FFF

// Byte code as the engine hands it around; the size is the vector's.
using TXLSPtgsBlock = std::vector<uint8_t>;
using PXLSPtgs = const uint8_t*;

// Fixed sizes (id byte included) of the tokens the engine writes.
namespace xptgsize {
inline constexpr int32_t Operator = 1;
inline constexpr int32_t ISect = 2;
inline constexpr int32_t Err = 2;
inline constexpr int32_t Bool = 2;
inline constexpr int32_t Num = 9;
inline constexpr int32_t Array = 7;    // Cols (16), Rows (32)
inline constexpr int32_t Func = 3;     // FuncId (16)
inline constexpr int32_t FuncVar = 4;  // ArgCount (8), FuncId (16)
inline constexpr int32_t Name = 3;     // NameId (16)
inline constexpr int32_t Ref = 7;      // Row (32), Col (16)
inline constexpr int32_t Area = 13;    // Row1, Row2 (32), Col1, Col2 (16)
inline constexpr int32_t Int = 5;
inline constexpr int32_t StrHeader = 3;  // + 2 * Len
inline constexpr int32_t WS = 2;
inline constexpr int32_t Ref1d = 8;
inline constexpr int32_t Ref3d = 9;
inline constexpr int32_t Area1d = 14;
inline constexpr int32_t Area3d = 15;
inline constexpr int32_t Ref1dError = 8;
inline constexpr int32_t UserFuncHeader = 4;  // ArgCount (8), Len (16) + 2 * Len
}  // namespace xptgsize

// Token operands are little-endian: read and written with base/bytes.h. Offsets count from
// the token's id byte.

// The size of the token at p (id byte included) when at most avail bytes remain: the fixed size
// of every id the engine knows, the text length for 0x8A, 0xF2 and 0xF3; -1 for an unknown id or
// a token that would run past avail.
int32_t XLSPtgsTokenSize(const uint8_t* p, int32_t avail);

// A readable listing of byte code, one token per item separated by blanks, for diagnostics and
// tests: "89:1 89:2 05", "84:R0C0", "84:R$2C$1", "8A:\"ab\"", "82:3,4" (argument count, function id),
// "A0:1". Malformed byte code ends the listing with "?".
std::string XLSPtgsToText(const uint8_t* ptgs, int32_t size);
inline std::string XLSPtgsToText(const TXLSPtgsBlock& b) {
  return XLSPtgsToText(b.data(), static_cast<int32_t>(b.size()));
}

// Fixed token sizes by id: -1 where an id has no fixed size (unknown or variable length).
const std::array<int32_t, 256>& G_XLSPtgsSize();

// --- function table ------------------------------------------------------------------------------
enum TXLSExcelFuncType : uint8_t { xeftNormal, xeftArray };
enum TXLSExcelFuncArgType : uint8_t { xefatNone, xefatRef, xefatArea, xefatRange, xefatValue };

// The argument classes of a function. They describe; no operation of the engine consults them.
struct TXLSExcelFuncArgs {
  int32_t FuncId;
  int32_t ArgCount;  // 255 for open-ended functions, else the number of classes listed
  TXLSExcelFuncArgType Result;
  std::array<TXLSExcelFuncArgType, 11> Args;
};

inline constexpr int32_t XLS_FUNC_OPEN_ENDED = 254;

struct TXc12FuncData {
  TXLSExcelFuncType Type_ = xeftNormal;
  const TXLSExcelFuncArgs* Args = nullptr;
  int32_t Id = 0;
  int32_t Min = 0;
  int32_t Max = 0;  // 254: open-ended
  UStringView Name;
};

// The built-in functions by id. Slots of unused ids have an empty name and no record. The highest
// id is EDATE (873): the date functions call it by that number, so it has a slot of its own.
class TXLSExcelFuncNames {
 public:
  static constexpr int32_t MaxId = 873;
  TXLSExcelFuncNames();
  QUARN_NO_COPY(TXLSExcelFuncNames);

  // Case-insensitive; -1 when unknown.
  int32_t FindId(UStringView AName) const;
  // Empty for an unused or out-of-range id.
  UString FindName(int32_t AId) const;
  // Raise Exception "Unknown function id "%d"" for an id without a record.
  bool ArgCount(int32_t AId, int32_t& AMin, int32_t& AMax) const;
  int32_t ArgCount(int32_t AId) const;
  bool FixedArgs(int32_t AId) const;
  // Number of slots (MaxId + 1), not the number of functions.
  int32_t Count() const { return static_cast<int32_t>(FSlots.size()); }
  // The record of an id, nullptr for an unused or out-of-range id.
  const TXc12FuncData* GetItems(int32_t AId) const;
  const TXc12FuncData* Items(int32_t AId) const { return GetItems(AId); }
  // Number of functions in the table.
  int32_t FunctionCount() const { return static_cast<int32_t>(FRecords.size()); }

 private:
  const TXc12FuncData& Checked(int32_t AId) const;
  std::vector<TXc12FuncData> FRecords;
  std::vector<const TXc12FuncData*> FSlots;
  std::unordered_map<std::u16string, int32_t> FByName;  // upper-case name -> id
};

// The one table, created on first use.
const TXLSExcelFuncNames& G_XLSExcelFuncNames();

}  // namespace quarn
