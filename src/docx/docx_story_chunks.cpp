// Imported external content (w:altChunk): a story may hold, instead of its own paragraphs, a part
// of another format whose content stands at that place. Some producers write a whole document
// this way (its body one chunk of HTML saved as a MIME message). The part is read by the reader
// of its format into the story's paragraph list where the chunk stands: HTML and MIME HTML, RTF
// and plain text. Document assemblers put whole Word documents in this way (a nested package, or
// a bare main document part): such a document is read by a DOCX reader of its own into a
// document of its own, and its body's paragraphs and tables are copied in, with the styles they
// use that this document lacks by name and their pictures. Its sections, headers, footers and
// notes stay behind: the content takes the section it stands in. Anything else, a chunk whose
// part is missing and a part its reader refuses are skipped with a warning; the rest of the
// document loads as it is.
#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/exception.h"
#include "base/format.h"
#include "docx/docx_manager.h"
#include "docx/docx_read.h"
#include "docx/docx_story.h"
#include "editor/format_registry.h"
#include "editor/log_editor.h"
#include "model/document/import_text.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/props/styles.h"
#include "model/text/root_data.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "schema/wordml/story.h"

namespace quarn {

namespace {

// Larger parts are not imported: the readers would hold several copies of them in memory.
constexpr int64_t MaxChunkSize = int64_t(64) << 20;

// Documents imported whole inside documents imported whole: deeper ones are skipped.
constexpr int32_t MaxChunkDepth = 8;

// The parts of all chunks of one load together: one part named by many chunks counts each time.
constexpr int64_t MaxChunkBytes = int64_t(256) << 20;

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

// FNV-1a over the chunk's bytes: enough to know a chunk that holds itself again.
uint64_t Digest(const std::string& ABytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : ABytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool IsZip(const std::string& ABytes) { return ABytes.compare(0, 4, "PK\x03\x04") == 0; }

// The paragraphs of AParas from item AFrom on, those in its tables' cells too.
int64_t CountParagraphs(const TQuarnLogParas& AParas, int32_t AFrom) {
  int64_t n = 0;
  std::vector<const TQuarnLogParas*> stack;
  auto visit = [&](const TQuarnLogParas& AList, int32_t AStart) {
    for (int32_t i = std::max(AStart, 0); i < AList.Count(); ++i) {
      const TQuarnLogParaItem* item = AList.Items(i);
      if (item->Type_() == alptPara) {
        ++n;
        continue;
      }
      for (TQuarnTableRow* row : *item->AsTable()->Rows())
        for (TQuarnTableCell* cell : *row) stack.push_back(cell->Paras());
    }
  };
  visit(AParas, AFrom);
  while (!stack.empty()) {
    const TQuarnLogParas* list = stack.back();
    stack.pop_back();
    visit(*list, 0);
  }
  return n;
}

// Charges the paragraphs a chunk brought into a list (after the items it had) to the load's
// budget once the chunk is read, whichever way its reading ends. What the chunks of a document
// imported whole brought is charged already, inside its load, and is not charged twice.
class ParagraphCharge {
 public:
  ParagraphCharge(TQuarnDocxChunkBudget* ABudget, const TQuarnLogParas& AParas)
      : FBudget(ABudget), FParas(AParas), FFrom(AParas.Count()), FBefore(ABudget ? ABudget->Paragraphs : 0) {}
  ~ParagraphCharge() {
    if (!FBudget) return;
    const int64_t inner = FBudget->Paragraphs - FBefore;
    FBudget->Paragraphs += std::max<int64_t>(0, CountParagraphs(FParas, FFrom) - inner);
  }
  ParagraphCharge(const ParagraphCharge&) = delete;
  ParagraphCharge& operator=(const ParagraphCharge&) = delete;

 private:
  TQuarnDocxChunkBudget* FBudget;
  const TQuarnLogParas& FParas;
  int32_t FFrom;
  int64_t FBefore;
};

}  // namespace

void TQuarnDocxStoryReader::DoAltChunk(TCT_AltChunk* AChunk, TQuarnLogParas& AParas) {
  const UString& id = AChunk->Id();
  if (id.empty()) {
    Warn(u"Imported content (altChunk) without a relationship is skipped");
    return;
  }
  if (!FContext.Manager || !FContext.Doc) return;
  if (FContext.ChunkBudget) ++FContext.ChunkBudget->Chunks;
  if (!ChunkBudgetLeft(id)) return;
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
  if (kind == ChunkKind::Other) {
    Warn(Format(u"Imported content (altChunk) %s of type \"%s\" is skipped: no reader takes that format",
                name, type));
    return;
  }
  const int64_t size = part->Size();
  if (size > MaxChunkSize) {
    Warn(Format(u"Imported content (altChunk) %s is skipped: it is larger than %d MB", name,
                static_cast<int>(MaxChunkSize >> 20)));
    return;
  }
  if (FContext.ChunkBudget) FContext.ChunkBudget->Bytes += size;
  if (!ChunkBudgetLeft(id)) return;
  // The readers take a stream they may seek in: the part in memory.
  std::string data = part->ReadAll();
  part.reset();
  ParagraphCharge charge(FContext.ChunkBudget, AParas);
  if (kind == ChunkKind::Document) {
    std::string package = std::move(data);
    // A bare main document part (rather than a package holding one) is made a package of its own
    // with the parts it relates.
    if (!IsZip(package)) {
      try {
        package = FContext.Manager->PackageOfRelatedPart(id, MaxChunkSize);
      } catch (const Exception& e) {
        Warn(Format(u"Imported content (altChunk) %s is skipped: its document part cannot be read (%s)", name,
                    e.Message()));
        return;
      }
    }
    DoDocumentChunk(package, name, AParas);
    return;
  }
  TBytesStream bytes(data);
  data.clear();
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

void TQuarnDocxStoryReader::DoDocumentChunk(const std::string& ABytes, const UString& AName,
                                            TQuarnLogParas& AParas) {
  if (FContext.ChunkDepth >= MaxChunkDepth) {
    Warn(Format(u"Imported content (altChunk) %s is skipped: documents are nested in it more than %d deep",
                AName, MaxChunkDepth));
    return;
  }
  const uint64_t digest = Digest(ABytes);
  if (std::find(FContext.ChunkDigests.begin(), FContext.ChunkDigests.end(), digest) !=
      FContext.ChunkDigests.end()) {
    Warn(Format(u"Imported content (altChunk) %s is skipped: it holds itself", AName));
    return;
  }
  TQuarnRootData* root = AParas.RootManager();
  TQuarnStyles* styles = root ? root->Styles() : nullptr;
  if (!styles) return;
  TQuarnLogDocEditor nested(aldtMain, FContext.Doc->Errors(), nullptr);
  try {
    TQuarnReadDOCX reader(nested);
    std::vector<uint64_t> digests = FContext.ChunkDigests;
    digests.push_back(digest);
    reader.SetChunkNesting(FContext.ChunkDepth + 1, std::move(digests), FContext.ChunkBudget);
    // The nested package is read within the bounds this load was given.
    reader.Manager().SetLimits(FContext.Manager->Limits());
    TBytesStream stream(ABytes);
    reader.LoadFromStream(stream);
    for (const UString& w : reader.Warnings()) Warn(AName + u": " + w);
  } catch (const Exception& e) {
    Warn(Format(u"Imported content (altChunk) %s is skipped: the document cannot be read (%s)", AName,
                e.Message()));
    return;
  }
  // One copy scope over the styles and the content: styles of a name this document has map to
  // its own (they win over the imported ones), the others are added, and the content's style
  // references follow that mapping.
  TQuarnStyles::CopyScope scope(styles);
  styles->Append(nested.Styles());
  const int32_t from = AParas.Count();
  AParas.Append(nested.Paras());
  for (int32_t i = from; i < AParas.Count(); ++i) {
    TQuarnLogParaItem* item = AParas.Items(i);
    if (item->Type_() != alptPara) continue;
    TQuarnLogPara* para = item->AsPara();
    // The imported document's section breaks are not this document's: its content flows on in
    // the section it stands in.
    if (para->SEP()) para->ClearSEP();
    para->SetPilcrow(true);
  }
  CopyChunkLists(nested, AParas, from);
}

bool TQuarnDocxStoryReader::ChunkBudgetLeft(const UString& AId) {
  TQuarnDocxChunkBudget* budget = FContext.ChunkBudget;
  if (!budget) return true;
  const TDocxReadLimits& limits = FContext.Manager->Limits();
  if (budget->Chunks <= limits.MaxChunks && budget->Paragraphs < limits.MaxParagraphs &&
      budget->Bytes <= MaxChunkBytes)
    return true;
  if (!budget->Warned) {
    budget->Warned = true;
    Warn(Format(
        u"Imported content (altChunk) \"%s\" and the chunks after it are skipped: the document imports "
        u"more than %d chunks, %d paragraphs or %d MB through them",
        AId, limits.MaxChunks,
        static_cast<int>(std::min<int64_t>(limits.MaxParagraphs, std::numeric_limits<int32_t>::max())),
        static_cast<int>(MaxChunkBytes >> 20)));
  }
  return false;
}

namespace {
// The imported document's notes stay behind: a copied note mark refers to none and would print as
// an unknown mark, so it goes. A paragraph keeps at least its one empty run.
void DropOrphanNoteMarks(TQuarnLogPara* APara) {
  TQuarnCharRuns* runs = APara->Runs();
  bool dropped = false;
  for (int32_t i = runs->Count() - 1; i >= 0; --i) {
    TQuarnCharRun* run = runs->Items(i);
    if ((run->Type_() == acrtFootnote || run->Type_() == acrtFootnoteRef) &&
        !static_cast<TQuarnCharRunFootnote*>(run)->Footnote()) {
      runs->Delete(i);
      dropped = true;
    }
  }
  if (dropped && runs->Count() == 0) runs->Add();
}
}  // namespace

// Property lists copied between documents leave out their list levels: those belong to the other
// document's numbering store. The lists the imported content uses are copied into this document's
// store as lists of their own, and each copied paragraph (in tables too) takes its level's copy.
// Note marks that lost their notes are dropped on the way.
void TQuarnDocxStoryReader::CopyChunkLists(TQuarnLogDocEditor& ANested, TQuarnLogParas& AParas,
                                           int32_t AFrom) {
  TQuarnRootData* root = AParas.RootManager();
  TQuarnNumberings* numberings = root ? root->Numberings() : nullptr;
  if (!numberings) return;
  std::unordered_map<const TQuarnNumberingsList*, int32_t> lists;
  auto levelOf = [&](const TQuarnNumbering* ASrc) -> TQuarnNumbering* {
    const TQuarnNumberingsList* src = ASrc->NumList();
    if (!src) return nullptr;
    auto it = lists.find(src);
    if (it == lists.end()) {
      const int32_t id = numberings->NextListId();
      for (const TQuarnNumbering* level : *src) {
        TQuarnNumbering* copy = numberings->Add(id, level->Level());
        if (!copy) copy = numberings->Find(id, level->Level());
        if (copy) copy->Assign(level);
      }
      it = lists.emplace(src, id).first;
    }
    return numberings->Find(it->second, ASrc->Level());
  };
  // The copy has the source's shape: item i of a source list is item AFrom + i of its copy.
  struct Frame {
    const TQuarnLogParas* Src;
    TQuarnLogParas* Dst;
    int32_t Offset;
  };
  std::vector<Frame> stack{{ANested.Paras(), &AParas, AFrom}};
  while (!stack.empty()) {
    const Frame f = stack.back();
    stack.pop_back();
    for (int32_t i = 0; i < f.Src->Count() && f.Offset + i < f.Dst->Count(); ++i) {
      TQuarnLogParaItem* src = f.Src->Items(i);
      TQuarnLogParaItem* dst = f.Dst->Items(f.Offset + i);
      if (src->Type_() != dst->Type_()) return;
      if (src->Type_() == alptPara) {
        const TQuarnPAPX* papx = src->AsPara()->OwnPAPX();
        if (const TQuarnNumbering* level = papx ? papx->GetNumbering() : nullptr)
          if (TQuarnNumbering* copy = levelOf(level)) dst->AsPara()->PAPX()->SetNumbering(copy);
        DropOrphanNoteMarks(dst->AsPara());
        continue;
      }
      TQuarnTableRows* srcRows = src->AsTable()->Rows();
      TQuarnTableRows* dstRows = dst->AsTable()->Rows();
      for (int32_t r = 0; r < srcRows->Count() && r < dstRows->Count(); ++r)
        for (int32_t c = 0; c < srcRows->Items(r)->Count() && c < dstRows->Items(r)->Count(); ++c)
          stack.push_back({srcRows->Items(r)->Items(c)->Paras(), dstRows->Items(r)->Items(c)->Paras(), 0});
    }
  }
}

}  // namespace quarn
