/*
 * Measures byte code tokens and prints byte code as readable text. Two size sources exist side by
 * side: a 256-entry table handed out to callers, and the switch that the token walker relies on.
 * XLSPtgsTokenSize adds the variable-length tokens to the switch and checks the result against the
 * bytes left, and XLSPtgsToText steps through a block by those sizes. Sizes include the id byte,
 * and -1 means unknown.
 */
#include "formula/formula_types.h"

#include <string>

#include "base/bytes.h"
#include "base/format.h"
#include "base/format_settings.h"

namespace quarn {
namespace {

std::array<int32_t, 256> BuildPtgsSize() {
  std::array<int32_t, 256> t;
  // Ids not set below stay -1. Later lines override earlier ones: 0x0F first gets 1 from the loop
  // and then 2.
  t.fill(-1);
  for (int id = 0x03; id <= 0x16; ++id) t[id] = 1;
  t[0x0F] = 2;
  t[0xF0] = t[0xF1] = t[0xFE] = t[0xFF] = 1;
  t[0x18] = t[0x1C] = t[0x1D] = t[0xA0] = 2;
  t[0x1E] = 3;
  t[0x1F] = 9;
  // Operand tokens of the classic format in their three classes (base, +0x20, +0x40).
  const std::pair<int, int> classic[] = {{0x20, 8}, {0x21, 3}, {0x22, 4},  {0x23, 5}, {0x24, 5},
                                         {0x25, 9}, {0x2A, 5}, {0x2B, 9},  {0x2C, 5}, {0x2D, 9},
                                         {0x39, 7}, {0x3A, 7}, {0x3B, 11}, {0x3C, 7}, {0x3D, 11}};
  // One entry fills three ids: 0x24 with size 5 also sets 0x44 and 0x64.
  for (auto [id, size] : classic) t[id] = t[id + 0x20] = t[id + 0x40] = size;
  const std::pair<int, int> own[] = {{0x80, 7},  {0x81, 3},  {0x82, 4},  {0x83, 3},  {0x84, 7},  {0x86, 13},
                                     {0x89, 5},  {0xA0, 2},  {0xA2, 8},  {0xA3, 9},  {0xA4, 10}, {0xA5, 11},
                                     {0xA6, 14}, {0xA7, 15}, {0xA8, 16}, {0xA9, 17}, {0xB0, 8},  {0xB1, 9},
                                     {0xB2, 14}, {0xB3, 15}, {0xB8, 7},  {0xBA, 14}, {0xBB, 7},  {0xBC, 19},
                                     {0xBD, 18}, {0xBE, 16}};
  for (auto [id, size] : own) t[id] = size;
  return t;
}

// Sizes of the tokens as the engine itself reads them (the published table leaves 0x87 and 0x88
// unset and knows classic ids the engine never writes).
int32_t FixedSize(uint8_t id) {
  // Kept apart from the table above, so a change to one does not reach the other: 0x87 is 7 here
  // and -1 there, while 0x16 is -1 here and 1 there.
  switch (id) {
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0xF0:
    case 0xF1:
      return 1;
    case 0x0F:
    case 0x1C:
    case 0x1D:
    case 0xA0:
      return 2;
    case 0x1F:
      return 9;
    case 0x81:
    case 0x83:
      return 3;
    case 0x82:
      return 4;
    case 0x80:
    case 0x84:
    case 0x87:
    case 0xB8:
    case 0xBB:
      return 7;
    case 0x86:
    case 0x88:
      return 13;
    case 0x89:
      return 5;
    case 0xA2:
    case 0xB0:
      return 8;
    case 0xA3:
    case 0xB1:
      return 9;
    case 0xA4:
      return 10;
    case 0xA5:
      return 11;
    case 0xA6:
    case 0xB2:
      return 14;
    case 0xA7:
    case 0xB3:
      return 15;
    case 0xA8:
    case 0xBE:
      return 16;
    case 0xA9:
      return 17;
    case 0xBA:
      return 14;
    case 0xBC:
      return 19;
    case 0xBD:
      return 18;
    default:
      return -1;
  }
}

std::string RowText(uint32_t row) {
  // The top-level flag bit for an absolute row is shown as "$" and masked out of the number, which
  // is printed as stored: a flagged 4 gives "$R4".
  return Format("%sR%u", (row & XLS_ROW_ABS) ? "$" : "", row & XLS_ROW_MASK);
}
std::string ColText(uint16_t col) {
  return Format("%sC%u", (col & XLS_COL_ABS) ? "$" : "", static_cast<unsigned>(col & XLS_COL_MASK));
}
std::string Utf16At(const uint8_t* p, int32_t len) {
  // len counts 16-bit units, not bytes, and the caller must have made sure that 2 * len bytes are
  // there.
  UString s;
  for (int32_t i = 0; i < len; ++i) s.push_back(static_cast<UChar>(GetLE16(p + 2 * i)));
  return Utf16ToUtf8(s);
}
std::string AreaText(const uint8_t* p) {
  // Both rows come first (offsets 0 and 4), then both columns (8 and 10), so the fields are read
  // out of order to print corner by corner.
  return RowText(GetLE32(p)) + ColText(GetLE16(p + 8)) + ":" + RowText(GetLE32(p + 4)) +
         ColText(GetLE16(p + 10));
}

}  // namespace

const std::array<int32_t, 256>& G_XLSPtgsSize() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::array<int32_t, 256> table = BuildPtgsSize();
  return table;
}

int32_t XLSPtgsTokenSize(const uint8_t* p, int32_t avail) {
  if (avail < 1) return -1;
  int32_t size = FixedSize(p[0]);
  // The length field has to be inside the buffer before it is read. It counts UTF-16 units: a text
  // of 3 takes 3 + 2 * 3 = 9 bytes.
  if (p[0] == xptgStr) {
    if (avail < 3) return -1;
    size = 3 + 2 * GetLE16(p + 1);
  } else if (p[0] == xptgUserFunc || p[0] == xptgUserName) {
    // User functions and names carry one more byte ahead of the length, hence a 4-byte head with
    // the length at offset 2.
    if (avail < 4) return -1;
    size = 4 + 2 * GetLE16(p + 2);
  }
  // A token cut off by the end of the buffer gives the same -1 as an unknown id, so after a valid
  // size callers may read the whole token.
  return size < 0 || size > avail ? -1 : size;
}

std::string XLSPtgsToText(const uint8_t* ptgs, int32_t size) {
  std::string out;
  int32_t pos = 0;
  while (pos < size) {
    const uint8_t* p = ptgs + pos;
    int32_t n = XLSPtgsTokenSize(p, size - pos);
    if (!out.empty()) out += ' ';
    // Without a size the start of the next token cannot be found, so the dump ends with "?"
    // instead of guessing.
    if (n < 0) {
      out += '?';
      break;
    }
    out += Format("%.2X", p[0]);
    switch (p[0]) {
      case xptgISect:
      case xptgWS:
      case xptgErr:
      case xptgBool:
        out += Format(":%u", p[1]);
        break;
      case xptgNum:
        out += Format(":%.15g", GetLEDouble(p + 1));
        break;
      case xptgInt:
        out += Format(":%d", static_cast<int32_t>(GetLE32(p + 1)));
        break;
      case xptgStr:
        out += ":\"" + Utf16At(p + 3, GetLE16(p + 1)) + "\"";
        break;
      case xptgUserFunc:
      case xptgUserName:
        out += Format(":%u,\"%s\"", p[1], Utf16At(p + 4, GetLE16(p + 2)));
        break;
      case xptgArray:
        out += Format(":%ux%u", GetLE16(p + 1), GetLE32(p + 3));
        break;
      case xptgFunc:
        out += Format(":%u", GetLE16(p + 1));
        break;
      case xptgFuncVar:
        out += Format(":%u,%u", p[1], GetLE16(p + 2));
        break;
      case xptgName:
        // The stored 16 bits are read as signed, so 0xFFFF prints as -1.
        out += Format(":%d", static_cast<int16_t>(GetLE16(p + 1)));
        break;
      case xptgRef:
      case xptgRefErr:
        out += ":" + RowText(GetLE32(p + 1)) + ColText(GetLE16(p + 5));
        break;
      case xptgRef1d:
      case xptgRef1dError:
        out += ":" + RowText(GetLE32(p + 1)) + ColText(GetLE16(p + 5)) + Format(",%u", p[7]);
        break;
      case xptgRef3d:
        out += ":" + RowText(GetLE32(p + 1)) + ColText(GetLE16(p + 5)) + Format(",%u,%u", p[7], p[8]);
        break;
      case xptgArea:
      case xptgAreaErr:
        out += ":" + AreaText(p + 1);
        break;
      case xptgArea1d:
        out += ":" + AreaText(p + 1) + Format(",%u", p[13]);
        break;
      case xptgArea3d:
        out += ":" + AreaText(p + 1) + Format(",%u,%u", p[13], p[14]);
        break;
      default:
        // Tokens without a case, such as the operators, show just their hex id.
        break;
    }
    // Advances by the full token size, however little of the token was printed; n is at least 1
    // here, so the loop ends.
    pos += n;
  }
  return out;
}

}  // namespace quarn
