#include "model/document/seams.h"

#include "base/format_settings.h"
#include "model/core/file_types.h"

namespace quarn {

namespace {

TQuarnFormulaService* g_FormulaService = nullptr;
TQuarnPackageCrypto* g_PackageCrypto = nullptr;

}  // namespace

// --- formula engine -----------------------------------------------------------------------------

UString QuarnFormulaResultText(const TQuarnFormulaResult& AValue) {
  switch (AValue.Type) {
    case afrtFloat:
      return FloatToStr(AValue.Number);
    case afrtBoolean:
      return AValue.Boolean ? u"TRUE" : u"FALSE";
    case afrtError:
    case afrtString:
      return AValue.Text;
    case afrtEmpty:
      break;
  }
  return UString();
}

UString TQuarnFormulaContext::FormatResult(const TQuarnFormulaResult& AValue,
                                           const UString& /*AMask*/) const {
  return QuarnFormulaResultText(AValue);
}

TQuarnFormulaService* QuarnFormulaService() { return g_FormulaService; }
void QuarnSetFormulaService(TQuarnFormulaService* AService) { g_FormulaService = AService; }

// --- file types ----------------------------------------------------------------------------------

UString QuarnUpperExtension(const UString& AFilename) {
  const size_t dot = AFilename.find_last_of(u'.');
  const size_t slash = AFilename.find_last_of(u"/\\");
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  return UpperCase(UStringView(AFilename).substr(dot));
}

TQuarnFileType QuarnFileTypeOfName(const UString& AFilename) {
  const UString ext = QuarnUpperExtension(AFilename);
  if (ext == u".DOCX" || ext == u".DOCM") return aftDOCX;
  if (ext == u".DOC") return aftDOC;
  if (ext == u".RTF") return aftRTF;
  if (ext == u".HTM" || ext == u".HTML") return aftHTML;
  if (ext == u".PDF") return aftPDF;
  if (ext == u".ODT") return aftODT;
  if (ext == u".TXT") return aftTXT;
  return aftUnknown;
}

// --- package encryption ----------------------------------------------------------------------------

TQuarnPackageCrypto* QuarnPackageCrypto() { return g_PackageCrypto; }
void QuarnSetPackageCrypto(TQuarnPackageCrypto* ACrypto) { g_PackageCrypto = ACrypto; }

}  // namespace quarn
