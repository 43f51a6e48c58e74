// Importers: the base every document reader derives from, and the plain-text importer, which
// reads a text stream (UTF-8 or UTF-16 by byte-order mark, else the ANSI code page) as one
// paragraph per line, taking every character literally.
#pragma once
#include <cstdint>

#include "base/streams.h"
#include "base/ustring.h"
#include "model/core/model_fwd.h"

namespace quarn {

class TQuarnLogDocument;

class TQuarnImportDoc {
 public:
  explicit TQuarnImportDoc(TQuarnLogDocument* AEditor) : FDoc(AEditor) {}
  virtual ~TQuarnImportDoc() = default;
  TQuarnImportDoc(const TQuarnImportDoc&) = delete;
  TQuarnImportDoc& operator=(const TQuarnImportDoc&) = delete;

  virtual void LoadFromFile(const UString& AFilename) = 0;
  virtual void LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) = 0;
  virtual void LoadFromStream(TStream& AStream, bool AAppend) = 0;
  virtual void LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool AAppend) = 0;

  TQuarnLogDocument* Doc() const { return FDoc; }
  // When true a reader may set the document's page margins from the file.
  bool ModifyLayout() const { return FModifyLayout; }
  void SetModifyLayout(bool v) { FModifyLayout = v; }

 protected:
  TQuarnLogDocument* FDoc;
  bool FModifyLayout = true;
};

class TQuarnImportText : public TQuarnImportDoc {
 public:
  explicit TQuarnImportText(TQuarnLogDocument* AEditor) : TQuarnImportDoc(AEditor) {}

  void LoadFromFile(const UString& AFilename) override;
  void LoadFromFile(const UString& AFilename, TQuarnLogParas* AParas) override;
  // Unless AAppend the document is cleared first; the body is validated afterwards and the
  // caret goes to the start.
  void LoadFromStream(TStream& AStream, bool AAppend) override;
  // Appends the lines as paragraphs of AParas only: nothing is cleared, validated or moved.
  void LoadFromStream(TStream& AStream, TQuarnLogParas* AParas, bool AAppend) override;

  // Streams larger than this are refused with "Text file is too large" instead of being read,
  // and texts of more lines than MaxLines with "Text file has too many lines". Each line becomes
  // a paragraph: both bound the memory of a load (a 10,000-page text is about 30 MB in about
  // 500,000 lines).
  static constexpr int64_t MaxSize = int64_t(64) << 20;
  static constexpr int64_t MaxLines = 4'000'000;
  // Raises "Text file has too many lines (limit N)" when AText ends more than MaxLines lines.
  static void CheckLineCount(UStringView AText);

 private:
  // The stream's text, decoded and checked against both limits before anything is changed.
  static UString ReadChecked(TStream& AStream);
  static void AppendLines(const UString& AText, TQuarnLogParas* AParas);
};

}  // namespace quarn
