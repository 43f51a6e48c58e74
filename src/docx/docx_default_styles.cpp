#include "docx/docx_default_styles.h"

#include "base/streams.h"
#include "docx/docx_props.h"
#include "editor/log_editor.h"
#include "editor/format_registry.h"
#include "schema/wordml/part_documents.h"

namespace quarn {

void QuarnReadXmlDefaultStyles(TQuarnLogDocEditor& ADoc, const UString& AXml) {
  if (!ADoc.Styles()) return;
  // The text is handed to the XML reader as UTF-8, so style names in any script arrive whole
  // (an 8-bit code page would turn every character outside it into a substitute).
  TBytesStream stream(Utf16ToUtf8(AXml));
  TDocxStyles part;
  part.LoadFromStream(stream);
  TQuarnDocxPropReader reader(ADoc);
  reader.DoStyles(*ADoc.Styles(), part.GetStyles());
}

void QuarnInstallDocxDefaultStyles() {
  QuarnSetDefaultStylesReader(
      [](TQuarnLogDocEditor& ADoc, const UString& AXml) { QuarnReadXmlDefaultStyles(ADoc, AXml); });
}

void QuarnRemoveDocxDefaultStyles() { QuarnSetDefaultStylesReader(nullptr); }

}  // namespace quarn
