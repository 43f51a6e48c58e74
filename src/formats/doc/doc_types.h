// Shared tables of the Word 97-2003 reader: the Word colour indexes, the names of the property
// modifiers (sprms), the sizes of their operands, and the mapping of Word's border and underline
// codes to the document model's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "model/core/border_styles.h"
#include "model/props/chp.h"

namespace quarn {

// Colours 0x00RRGGBB by Word colour index 0 to 16; index 0 is automatic (0xFF000000).
inline constexpr uint32_t Doc_COLORREFs[17] = {0xFF000000, 0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF,
                                               0xFF0000,   0xFFFF00, 0xFFFFFF, 0x000080, 0x008080, 0x008000,
                                               0x800080,   0x800000, 0x808000, 0x808080, 0xC0C0C0};

struct TQuarnSprmName {
  uint16_t Code;
  std::string_view Name;
};

// The named property modifiers of Word 97 by code, in the format's order.
std::span<const TQuarnSprmName> QuarnSprmList();
// The name of a modifier code, empty when the list has none.
std::string_view QuarnSprmName(uint16_t ACode);

// The bytes of the operand that starts at AOperand (just after the modifier's 2-byte code), with
// AAvailable bytes left, or -1 when the operand's own size field runs past them. Variable
// operands count their size field in.
int32_t QuarnSprmOperandSize(uint16_t ACode, const uint8_t* AOperand, size_t AAvailable);

// A COLORREF (red, green, blue, flag bytes) as 0x00RRGGBB; the automatic value 0xFF000000 stays.
uint32_t QuarnDocColorRef(uint32_t ACv);

// The model's border style for a Word border type: 0 none, 255 nil, the line styles by their
// kind, art borders (64 and above) and codes without a line of their own as single lines.
TST_Border QuarnDocBorderStyle(uint8_t ABrcType);

// The model's underline for a Word underline code; false for codes that change nothing.
bool QuarnDocUnderline(uint8_t AKul, TQuarnChpUnderline& AUnderline);

}  // namespace quarn
