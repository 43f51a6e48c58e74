// The styles, numbering and font-table part documents: each reads its part into a tree under a
// root of its own and writes it back.
#pragma once

#include "schema/wordml/font_table.h"
#include "schema/wordml/numbering.h"
#include "schema/wordml/part_document.h"
#include "schema/wordml/styles.h"

namespace quarn {

// word/styles.xml. Callers save with the filter TCT_Styles.
class TDocxStyles : public TDocxPartDocument<T__ROOT_Styles_> {
 public:
  // The styles element, nullptr until a part was read or the element was created.
  TCT_Styles* GetStyles() const { return Root()->Styles(); }
};

// word/numbering.xml. Callers save with the filter TCT_Numbering.
class TDocxNumbering : public TDocxPartDocument<T__ROOT_Numbering_> {
 public:
  TCT_Numbering* GetNumbering() const { return Root()->Numbering(); }
};

// word/fontTable.xml.
class TDocxFontTable : public TDocxPartDocument<T__ROOT_FontTable_> {
 public:
  TCT_FontsList* GetFonts() const { return Root()->Fonts(); }
};

}  // namespace quarn
