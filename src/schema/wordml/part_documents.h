// The styles, numbering and font-table part documents: each reads its part into a tree under a
// root of its own and writes it back.
#pragma once

#include "schema/wordml/font_table.h"
#include "schema/wordml/numbering.h"
#include "schema/wordml/part_document.h"
#include "schema/wordml/story.h"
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

// word/document.xml, headers, footers, footnotes, endnotes and comments: one root for the six
// kinds of part. Loading never changes the kind; a save writes the kind the root was given
// (SetType), with the filter TCT_Document for every kind.
class TDocxDocument : public TDocxPartDocument<T__ROOT__> {
 public:
  TCT_Document* GetDocument() const { return Root()->Document(); }
  TCT_Footnotes* GetFootnotes() const { return Root()->Footnotes(); }
  TCT_Footnotes* GetEndnotes() const { return Root()->Endnotes(); }
  TCT_Comments* GetComments() const { return Root()->Comments(); }
};

}  // namespace quarn
