// The document-to-source export: writes a document as the source text of a unit with one
// procedure that rebuilds it through the document model's building interface (styles,
// paragraphs, runs, tables with their properties and cell borders, pictures, bookmarks,
// hyperlinks, fields, comments, notes, text boxes, headers and footers). Nothing here compiles
// the text.
//
// Literals are always valid source: apostrophes are doubled and control characters are written
// as "#N" outside the quotes. Numbers are locale-free. Every picture gets one deterministic
// symbol, used by its constant and by every use, and is saved (when not in the code) under a safe
// base name inside the pictures folder, never under a path taken from the document. Nested
// tables go into their cell with a set of variables per depth; style statements are bound to the
// style they follow.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/no_copy.h"
#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;

class TQuarnFileToCode {
 public:
  explicit TQuarnFileToCode(TQuarnLogDocEditor* ADoc) : FDoc(ADoc) {}
  QUARN_NO_COPY(TQuarnFileToCode);

  // Replaces ALines with the unit's lines.
  void Execute(TStringList& ALines);

  UString UnitName = u"FileToCodeDoc";
  UString ProcedureName = u"FTCCreateDocument";
  bool Comments = true;
  bool PicturesInCode = true;
  UString PicturesDir;

  // A literal of the generated language: 'text' pieces of at most 255 characters joined by " +"
  // and a line break, apostrophes doubled, control characters as #N.
  static UString WText(UStringView AText);
  // A symbol from a name: letters and digits kept, everything else "_", a leading non-letter "_".
  static UString MakeSymbolName(UStringView AName);

 private:
  TQuarnLogDocEditor* FDoc;
};

}  // namespace quarn
