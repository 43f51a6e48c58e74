// The HTML writer: saves ".htm"/".html" files as UTF-8 HTML with an embedded style sheet of
// generated classes, one per distinct set of character, paragraph and cell formatting.
//
// The document is only read: classes are kept by the writer (found again by a hash of their
// properties), never stored in the document, so a save, failed or not, leaves it as it was.
// Headings are written as h1-h6, tracked insertions and deletions as ins and del, notes after the
// body text with links both ways, the header and footer as header and footer elements, text
// boxes as framed blocks and the page set-up as an @page rule. Pictures go into files named after
// the page ("report-1.png" beside "report.html") in the picture folder, never over a file that
// is already there, or, when there is no folder (a stream save), into data: addresses inside the
// page. Attribute values are always quoted and escaped; automatic colours are written as black
// text and as no background.
#pragma once
#include <cstdint>
#include <string>

#include "base/no_copy.h"
#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocEditor;

// What a save writes besides the body text (bits of Options()).
enum TQuarnHTMLWriteOption : uint32_t {
  aweoSimpleCSS = 1u << 0,       // no effect
  aweoSimpleFontTag = 1u << 1,   // no effect
  aweoSaveImages = 1u << 2,      // no effect: pictures are always written
  aweoSaveFootnotes = 1u << 3,   // footnotes and endnotes after the body, marks linked both ways
  aweoSaveTextBoxes = 1u << 4,   // text boxes anchored in paragraphs, before their paragraph
  aweoUsePageWidth = 1u << 5,    // the page size as an @page rule
  aweoUsePageMargins = 1u << 6,  // the page margins in that rule too
  aweoSaveHeader = 1u << 7,      // the first-page (else the default) header before the body
  aweoSaveFooter = 1u << 8,      // the default footer after the body
  aweoColumns = 1u << 9,         // sections with columns in multi-column blocks
};
inline constexpr uint32_t QuarnHTMLWriteDefaultOptions = 508;

class TQuarnWriteHTML {
 public:
  explicit TQuarnWriteHTML(TQuarnLogDocEditor* ADoc) : FDoc(ADoc) {}
  QUARN_NO_COPY(TQuarnWriteHTML);

  // Writes the page into a temporary file beside AFilename with its pictures in the file's
  // folder; the page replaces AFilename only when everything was written, and on failure no page
  // or picture file written by this save is left.
  void SaveToFile(const UString& AFilename);
  void SaveToStream(TStream& AStream);

  const UString& Title() const { return FTitle; }
  void SetTitle(const UString& v) { FTitle = v; }
  // The folder pictures are saved in (empty: data: addresses) and the path written into src.
  const UString& TempPath() const { return FTempPath; }
  void SetTempPath(const UString& v) { FTempPath = v; }
  const UString& ImgPath() const { return FImgPath; }
  void SetImgPath(const UString& v) { FImgPath = v; }
  // Picture files are named BaseName-N.ext; empty: after the saved file, or "Pict" for a stream.
  const UString& BaseName() const { return FBaseName; }
  void SetBaseName(const UString& v) { FBaseName = v; }
  uint32_t Options() const { return FOptions; }
  void SetOptions(uint32_t v) { FOptions = v; }

 private:
  TQuarnLogDocEditor* FDoc;
  UString FTitle;
  UString FTempPath;
  UString FImgPath;
  UString FBaseName;
  uint32_t FOptions = QuarnHTMLWriteDefaultOptions;
};

}  // namespace quarn
