// The HTML writer: saves ".htm"/".html" files as UTF-8 HTML with an embedded style sheet of
// generated classes, one per distinct set of character, paragraph and cell formatting.
//
// The document is only read: classes are kept by the writer (found again by a hash of their
// properties), never stored in the document, so a save, failed or not, leaves it as it was.
// Pictures go into files "PictN.ext" in the picture folder, or, when there is no folder (a
// stream save), into data: addresses inside the page. Attribute values are always quoted and
// escaped; automatic colours are written as black text and as no background.
#pragma once
#include <cstdint>
#include <string>

#include "base/streams.h"
#include "base/ustring.h"

namespace quarn {

class TQuarnLogDocument;

class TQuarnWriteHTML {
 public:
  explicit TQuarnWriteHTML(TQuarnLogDocument* ADoc) : FDoc(ADoc) {}
  TQuarnWriteHTML(const TQuarnWriteHTML&) = delete;
  TQuarnWriteHTML& operator=(const TQuarnWriteHTML&) = delete;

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

 private:
  TQuarnLogDocument* FDoc;
  UString FTitle;
  UString FTempPath;
  UString FImgPath;
};

}  // namespace quarn
