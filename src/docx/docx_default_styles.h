// Loading a WordprocessingML styles document given as text into a document's style store,
// without a package: the editor gives every new or cleared document its built-in styles this
// way, before a file is read.
#pragma once

#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;

// Parses AXml (a w:styles element, read as UTF-8 whatever its characters) and converts it into
// ADoc's style store as a DOCX load converts its styles part: document defaults merge into the
// master records, each style is found by id or added, then based-on, next and link references
// are resolved. Calling it again updates the styles of the same ids in place. No theme and no
// numbering part exist here: theme-font references take the store's current major and minor
// font names, numbering references find no list. Text the XML reader refuses (no markup, an
// encoding other than UTF-8 declared, cut inside a tag) raises its error with the store
// unchanged, since the whole text is parsed before anything is converted.
void QuarnReadXmlDefaultStyles(TQuarnLogDocEditor& ADoc, const UString& AXml);

// Installs the converter above as the model's default-styles reader (for main documents that
// are editable documents; any other document is left unchanged), and removes it again.
void QuarnInstallDocxDefaultStyles();
void QuarnRemoveDocxDefaultStyles();

}  // namespace quarn
