// The built-in styles every new or cleared document starts with: one fixed WordprocessingML
// styles document, converted into the document's style store by the DOCX subsystem through
// the editor's default-styles seam (editor/format_registry.h).
#pragma once

#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;

// The styles document (a w:styles element): the default paragraph, character and table styles,
// the table grid, note text and references, hyperlink, balloon text, list paragraph, three
// headings with their character styles, the contents heading and the first contents level.
const UString& QuarnBuiltinStylesXml();

// Loads the built-in styles into ADoc's style store through the installed default-styles
// reader. False (the document unchanged) when no reader is installed.
bool QuarnLoadBuiltinStyles(TQuarnLogDocEditor& ADoc);

}  // namespace quarn
