/*
 * Maps a file type to the factory that makes its reader or writer, all held in one process-wide
 * registry. Registration fills a slot and creation calls the factory found there with the caller's
 * document, so a format must be registered before it is asked for. Plain-text reading and PDF
 * writing have fallbacks when their slots are empty. Default styles and PDF export with options
 * use two separate slots outside the per-type tables.
 */
#include "editor/format_registry.h"

#include <array>

#include "base/output_file.h"
#include "editor/log_editor.h"
#include "model/document/import_text.h"

namespace quarn {

namespace {

// Function objects are built on first use, never by a static constructor.
struct FormatRegistry {
  std::array<TQuarnReaderFactory, aftTXT + 1> Readers;
  std::array<TQuarnWriterFactory, aftTXT + 1> Writers;
  TQuarnDefaultStylesReader StylesReader;
  TQuarnPdfWriterFactory PdfWriter;
};

FormatRegistry& Registry() {
  // Initialised on the first call, so code that registers during static construction finds it
  // ready whatever the link order.
  static FormatRegistry r;
  return r;
}

// The tables have aftTXT + 1 slots, so aftTXT is the last index; higher types are ignored on
// registration and give nil on creation.
bool ValidType(TQuarnFileType AType) { return AType <= aftTXT; }

// The plain-text importer behind the reader interface.
class TextReader : public TQuarnDocumentReader {
 public:
  explicit TextReader(TQuarnLogDocEditor& ADoc) : FImport(&ADoc) {}
  void LoadFromStream(TStream& AStream, bool AAppend) override { FImport.LoadFromStream(AStream, AAppend); }

 private:
  TQuarnImportText FImport;
};

}  // namespace

// --- readers and writers --------------------------------------------------------------------------

void TQuarnDocumentReader::LoadFromFileStream(TStream& AStream, const UString& /*AFilename*/) {
  LoadFromStream(AStream, false);
}

void TQuarnDocumentReader::LoadFromFile(const UString& AFilename) {
  TFileStream s(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromFileStream(s, AFilename);
}

void TQuarnDocumentWriter::SaveToFile(const UString& AFilename) {
  TQuarnOutputFile out(Utf16ToUtf8(AFilename));
  // If this throws, Commit is never reached and the target file is not replaced.
  SaveToStream(out.Stream());
  out.Commit();
}

void QuarnRegisterReader(TQuarnFileType AType, TQuarnReaderFactory AFactory) {
  if (ValidType(AType)) Registry().Readers[AType] = std::move(AFactory);
}

void QuarnRegisterWriter(TQuarnFileType AType, TQuarnWriterFactory AFactory) {
  if (ValidType(AType)) Registry().Writers[AType] = std::move(AFactory);
}

void QuarnRemoveFormat(TQuarnFileType AType) {
  // A null factory empties the slot. After removing aftTXT the built-in text reader still answers,
  // and removing aftPDF leaves the separate PdfWriter slot in place.
  QuarnRegisterReader(AType, nullptr);
  QuarnRegisterWriter(AType, nullptr);
}

std::unique_ptr<TQuarnDocumentReader> QuarnCreateReader(TQuarnFileType AType, TQuarnLogDocEditor& ADoc) {
  if (!ValidType(AType)) return nullptr;
  // A registered factory wins, even over the built-in text reader below.
  if (const auto& f = Registry().Readers[AType]) return f(ADoc);
  if (AType == aftTXT) return std::make_unique<TextReader>(ADoc);
  return nullptr;
}

std::unique_ptr<TQuarnDocumentWriter> QuarnCreateWriter(TQuarnFileType AType, TQuarnLogDocEditor& ADoc) {
  if (!ValidType(AType)) return nullptr;
  if (const auto& f = Registry().Writers[AType]) return f(ADoc);
  if (AType == aftPDF) return QuarnCreatePdfWriter(ADoc, TQuarnPdfExportOptions());
  return nullptr;
}

bool QuarnFormatsRegistered() {
  // Writers, the PDF slot and the built-in text reader do not count here.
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

// --- default styles, PDF ---------------------------------------------------------------------------

void QuarnSetDefaultStylesReader(TQuarnDefaultStylesReader AReader) {
  Registry().StylesReader = std::move(AReader);
}

bool QuarnApplyDefaultStyles(TQuarnLogDocEditor& ADoc, const UString& AXml) {
  const auto& f = Registry().StylesReader;
  // Calling an empty std::function throws, so an unset reader is reported as false instead.
  if (!f) return false;
  f(ADoc, AXml);
  return true;
}

void QuarnSetPdfWriterFactory(TQuarnPdfWriterFactory AFactory) { Registry().PdfWriter = std::move(AFactory); }

std::unique_ptr<TQuarnDocumentWriter> QuarnCreatePdfWriter(TQuarnLogDocEditor& ADoc,
                                                           const TQuarnPdfExportOptions& AOptions) {
  const auto& f = Registry().PdfWriter;
  return f ? f(ADoc, AOptions) : nullptr;
}

}  // namespace quarn
