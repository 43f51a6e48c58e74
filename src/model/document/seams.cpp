#include "model/document/seams.h"

#include <array>

#include "base/format_settings.h"
#include "base/output_file.h"
#include "model/core/file_types.h"
#include "model/document/import_text.h"

namespace quarn {

namespace {

TQuarnFormulaService* g_FormulaService = nullptr;
TQuarnPackageCrypto* g_PackageCrypto = nullptr;

// Function objects are built on first use, never by a static constructor.
struct FormatRegistry {
  std::array<TQuarnReaderFactory, aftTXT + 1> Readers;
  std::array<TQuarnWriterFactory, aftTXT + 1> Writers;
  TQuarnDefaultStylesReader StylesReader;
  TQuarnPdfWriterFactory PdfWriter;
};

FormatRegistry& Registry() {
  static FormatRegistry r;
  return r;
}

bool ValidType(TQuarnFileType AType) { return AType <= aftTXT; }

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

// --- readers and writers --------------------------------------------------------------------------

void TQuarnDocumentReader::LoadFromFile(const UString& AFilename) {
  TFileStream s(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(s, false);
}

void TQuarnDocumentWriter::SaveToFile(const UString& AFilename) {
  TQuarnOutputFile out(Utf16ToUtf8(AFilename));
  SaveToStream(out.Stream());
  out.Commit();
}

void QuarnRegisterReader(TQuarnFileType AType, TQuarnReaderFactory AFactory) {
  if (ValidType(AType)) Registry().Readers[AType] = std::move(AFactory);
}

void QuarnRegisterWriter(TQuarnFileType AType, TQuarnWriterFactory AFactory) {
  if (ValidType(AType)) Registry().Writers[AType] = std::move(AFactory);
}

namespace {

// The plain-text importer behind the reader interface.
class TextReader : public TQuarnDocumentReader {
 public:
  explicit TextReader(TQuarnLogDocument* ADoc) : FImport(ADoc) {}
  void LoadFromFile(const UString& AFilename) override { FImport.LoadFromFile(AFilename); }
  void LoadFromStream(TStream& AStream, bool AAppend) override { FImport.LoadFromStream(AStream, AAppend); }

 private:
  TQuarnImportText FImport;
};

}  // namespace

std::unique_ptr<TQuarnDocumentReader> QuarnCreateReader(TQuarnFileType AType, TQuarnLogDocument* ADoc) {
  if (!ValidType(AType)) return nullptr;
  if (const auto& f = Registry().Readers[AType]) return f(ADoc);
  if (AType == aftTXT) return std::make_unique<TextReader>(ADoc);
  return nullptr;
}

std::unique_ptr<TQuarnDocumentWriter> QuarnCreateWriter(TQuarnFileType AType, TQuarnLogDocument* ADoc) {
  if (!ValidType(AType)) return nullptr;
  if (const auto& f = Registry().Writers[AType]) return f(ADoc);
  if (AType == aftPDF) return QuarnCreatePdfWriter(ADoc, TQuarnPdfExportOptions());
  return nullptr;
}

bool QuarnFormatsRegistered() {
  for (const auto& f : Registry().Readers)
    if (f) return true;
  return false;
}

void QuarnResetFormatRegistry() {
  FormatRegistry& r = Registry();
  for (auto& f : r.Readers) f = nullptr;
  for (auto& f : r.Writers) f = nullptr;
  r.StylesReader = nullptr;
  r.PdfWriter = nullptr;
}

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

// --- default styles, encryption, PDF ---------------------------------------------------------------

void QuarnSetDefaultStylesReader(TQuarnDefaultStylesReader AReader) {
  Registry().StylesReader = std::move(AReader);
}

bool QuarnReadXmlDefaultStyles(TQuarnLogDocument* ADoc, const UString& AXml) {
  const auto& f = Registry().StylesReader;
  if (!f) return false;
  f(ADoc, AXml);
  return true;
}

TQuarnPackageCrypto* QuarnPackageCrypto() { return g_PackageCrypto; }
void QuarnSetPackageCrypto(TQuarnPackageCrypto* ACrypto) { g_PackageCrypto = ACrypto; }

void QuarnSetPdfWriterFactory(TQuarnPdfWriterFactory AFactory) { Registry().PdfWriter = std::move(AFactory); }

std::unique_ptr<TQuarnDocumentWriter> QuarnCreatePdfWriter(TQuarnLogDocument* ADoc,
                                                           const TQuarnPdfExportOptions& AOptions) {
  const auto& f = Registry().PdfWriter;
  return f ? f(ADoc, AOptions) : nullptr;
}

}  // namespace quarn
