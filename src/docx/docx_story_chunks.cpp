// Imported external content (w:altChunk): a story may hold, instead of its own paragraphs, a part
// of another format whose content stands at that place. Some producers write a whole document
// this way (its body one chunk of HTML saved as a MIME message). The part is read by the reader
// of its format into the story's paragraph list where the chunk stands: HTML and MIME HTML, RTF
// and plain text. Anything else, a chunk whose part is missing and a part its reader refuses are
// skipped with a warning; the rest of the document loads as it is.
#include <algorithm>

#include "base/exception.h"
#include "base/format.h"
#include "docx/docx_manager.h"
#include "docx/docx_story.h"
#include "editor/format_registry.h"
#include "editor/log_editor.h"
#include "model/document/import_text.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "schema/wordml/story.h"

namespace quarn {

namespace {

// Larger parts are not imported: the readers would hold several copies of them in memory.
constexpr int64_t MaxChunkSize = int64_t(64) << 20;

enum class ChunkKind { Html, Rtf, Text, Document, Other };

bool EndsWith(const UString& AName, UStringView ASuffix) {
  return AName.size() >= ASuffix.size() &&
         LowerCase(UStringView(AName).substr(AName.size() - ASuffix.size())) == ASuffix;
}

// The format of a chunk's part: its declared content type first, its name's extension when the
// package declares none (or only a generic one).
ChunkKind KindOf(const UString& AType, const UString& AName) {
  if (AType == u"text/html" || AType == u"application/xhtml+xml" || AType == u"message/rfc822" ||
      AType == u"multipart/related" || AType == u"application/x-mimearchive")
    return ChunkKind::Html;
  if (AType == u"application/rtf" || AType == u"text/rtf") return ChunkKind::Rtf;
  if (AType == u"text/plain") return ChunkKind::Text;
  if (AType.rfind(u"application/vnd.openxmlformats-officedocument.wordprocessingml.", 0) == 0 ||
      AType.rfind(u"application/vnd.ms-word.", 0) == 0)
    return ChunkKind::Document;
  if (!AType.empty() && AType != u"application/octet-stream" && AType != u"application/xml")
    return ChunkKind::Other;
  for (UStringView ext : {u".htm", u".html", u".xhtml", u".mht", u".mhtml"})
    if (EndsWith(AName, ext)) return ChunkKind::Html;
  if (EndsWith(AName, u".rtf")) return ChunkKind::Rtf;
  if (EndsWith(AName, u".txt")) return ChunkKind::Text;
  if (EndsWith(AName, u".docx") || EndsWith(AName, u".docm") || EndsWith(AName, u".dotx"))
    return ChunkKind::Document;
  return ChunkKind::Other;
}

}  // namespace

void TQuarnDocxStoryReader::DoAltChunk(TCT_AltChunk* AChunk, TQuarnLogParas& AParas) {
  const UString& id = AChunk->Id();
  if (id.empty()) {
    Warn(u"Imported content (altChunk) without a relationship is skipped");
    return;
  }
  if (!FContext.Manager || !FContext.Doc) return;
  UString type, name;
  std::unique_ptr<TStream> part;
  try {
    part = FContext.Manager->OpenRelatedPart(id, type, name);
  } catch (const Exception& e) {
    Warn(Format(u"Imported content (altChunk) \"%s\" is skipped: its part %s cannot be read (%s)", id, name,
                e.Message()));
    return;
  }
  if (!part) {
    Warn(Format(
        u"Imported content (altChunk) \"%s\" is skipped: the relationship names no part of the package", id));
    return;
  }
  const ChunkKind kind = KindOf(type, name);
  if (kind == ChunkKind::Document || kind == ChunkKind::Other) {
    Warn(Format(u"Imported content (altChunk) %s of type \"%s\" is skipped: %s", name, type,
                kind == ChunkKind::Document ? u"documents inside a document are not imported"
                                            : u"no reader takes that format"));
    return;
  }
  const int64_t size = part->Size();
  if (size > MaxChunkSize) {
    Warn(Format(u"Imported content (altChunk) %s is skipped: it is larger than %d MB", name,
                static_cast<int>(MaxChunkSize >> 20)));
    return;
  }
  // The readers take a stream they may seek in: the part in memory.
  TBytesStream bytes(part->ReadAll());
  part.reset();
  try {
    if (kind == ChunkKind::Text) {
      TQuarnImportText text(CurrDoc());
      text.LoadFromStream(bytes, &AParas, true);
      return;
    }
    std::unique_ptr<TQuarnDocumentReader> reader =
        QuarnCreateReader(kind == ChunkKind::Html ? aftHTML : aftRTF, *FContext.Doc);
    if (!reader) {
      Warn(Format(u"Imported content (altChunk) %s is skipped: no reader for its format is installed", name));
      return;
    }
    reader->SetTargetParas(&AParas);
    reader->SetModifyLayout(false);
    reader->LoadFromStream(bytes, true);
    // A paste may leave its last paragraph open to join the paragraph at the caret; here the
    // story goes on after it with paragraphs of its own.
    if (!AParas.Empty() && AParas.Items(AParas.Count() - 1)->Type_() == alptPara)
      AParas.Items(AParas.Count() - 1)->AsPara()->SetPilcrow(true);
  } catch (const Exception& e) {
    Warn(Format(u"Imported content (altChunk) %s could not be read completely: %s", name, e.Message()));
  }
}

}  // namespace quarn
