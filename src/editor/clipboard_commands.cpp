#include "editor/clipboard_commands.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/no_copy.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/document/import_text.h"
#include "model/document/revisions.h"
#include "editor/format_registry.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/platform/platform_classes.h"
#include "model/props/page_view.h"
#include "model/props/revision_data.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "os/clipboard/system_clipboard.h"

namespace quarn {

namespace {

// Closes the clipboard and asks for a repaint on every way out of a paste, also when nothing
// was pasted or a reader raised.
class TPasteClose {
 public:
  TPasteClose(TQuarnClipboard& AClip, TQuarnLogDocEditor& ADoc) : FClip(AClip), FDoc(ADoc) {}
  ~TPasteClose() {
    FClip.Close();
    FDoc.SetRepaint(true);
  }
  QUARN_NO_COPY(TPasteClose);

 private:
  TQuarnClipboard& FClip;
  TQuarnLogDocEditor& FDoc;
};

// Writes the clipboard between OpenWrite and a Close that runs also when a setter raises.
template <class F>
void WriteClipboard(TQuarnClipboard& AClip, F AWrite) {
  AClip.OpenWrite();
  try {
    AWrite();
  } catch (...) {
    AClip.Close();
    throw;
  }
  AClip.Close();
}

// A selected picture goes on the clipboard as a bitmap file: its pixels decoded through the
// platform's bitmap and saved as BMP, whatever the picture's own encoding. A picture that does
// not decode (or a graphic without one) puts nothing.
void CopyGraphic(TQuarnGraphicObj& AGraphic, TQuarnClipboard& AClip) {
  auto* graphic = dynamic_cast<TQuarnGraphicPicture*>(&AGraphic);
  TQuarnPicture* picture = graphic ? graphic->Picture() : nullptr;
  if (!picture || picture->OrigData().Size() == 0 || !G_QuarnClassFactory) return;
  std::unique_ptr<TQuarnBitmap> bitmap = G_QuarnClassFactory.Create<TQuarnBitmap>();
  picture->OrigData().SetPosition(0);
  bitmap->LoadFromStream(picture->OrigData(), picture->OrigType());
  picture->OrigData().SetPosition(0);
  if (bitmap->PixWidth() <= 0 || bitmap->PixHeight() <= 0) return;
  TMemoryStream bmp;
  bitmap->SaveToStream(bmp, aptBMP);
  bmp.SetPosition(0);
  WriteClipboard(AClip, [&] { AClip.SetAsStreamBMP(bmp); });
}

// The copied content as HTML for other programs, made from its RTF: the HTML writer saves whole
// documents only, so the RTF is read into a document of its own first. Empty when either format
// is not installed or the conversion fails; the copy then goes without HTML.
UString HtmlOfRtf(TMemoryStream& ARtf, TQuarnErrorManager* AErrors) {
  try {
    TQuarnLogDocEditor doc(aldtMain, AErrors, nullptr);
    std::unique_ptr<TQuarnDocumentReader> reader = QuarnCreateReader(aftRTF, doc);
    std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(aftHTML, doc);
    if (!reader || !writer) return UString();
    ARtf.SetPosition(0);
    reader->LoadFromStream(ARtf, false);
    ARtf.SetPosition(0);
    TMemoryStream html;
    writer->SaveToStream(html);
    html.SetPosition(0);
    return Utf8ToUtf16(html.ReadAll());
  } catch (const std::exception&) {
    ARtf.SetPosition(0);
    return UString();
  }
}

// The text importer decodes by byte-order mark and takes anything else for the 8-bit code
// page; the clipboard hands its text over as UTF-8, which must not be read as 8-bit text.
std::unique_ptr<TStream> WithUtf8Mark(std::unique_ptr<TStream> AStream, bool& AEndsWithBreak) {
  std::string bytes = AStream->ReadAll();
  AStream.reset();
  AEndsWithBreak = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) bytes.insert(0, "\xEF\xBB\xBF");
  return std::make_unique<TBytesStream>(bytes);
}

// The document's selections while a reader loads: its update bracket clears them, and the
// paste must still replace them (or, when the reader fails, leave them as they were). The
// reader fills a list of its own, so the selected paragraphs stay as they are.
class TSavedSelections {
 public:
  explicit TSavedSelections(TQuarnSelections& ASelections) : FSelections(ASelections) {
    for (int32_t i = 0; i < ASelections.Count(); ++i)
      FSaved.push_back({*ASelections.GetItems(i)->First(), *ASelections.GetItems(i)->Last()});
  }
  ~TSavedSelections() { Restore(); }
  QUARN_NO_COPY(TSavedSelections);
  void Restore() {
    if (FSaved.empty() || FSelections.HasSelection()) {
      FSaved.clear();
      return;
    }
    for (const auto& [first, last] : FSaved) {
      TQuarnLogSelection* s = FSelections.Add();
      s->First()->Assign(&first);
      s->Last()->Assign(&last);
    }
    FSaved.clear();
  }

 private:
  TQuarnSelections& FSelections;
  std::vector<std::pair<TQuarnLogPos, TQuarnLogPos>> FSaved;
};

TQuarnClipboardFormat ChooseFormat(const TQuarnHasClipboardFormat& AHas, TQuarnClipboardFormat ARequested) {
  if (ARequested != acfNone) return ARequested;
  for (TQuarnClipboardFormat f : QuarnPasteFormatOrder)
    if (AHas.Fmts[f]) return f;
  return acfNone;
}

// Removes the paste marker runs from AParas (and its tables) from item AFrom on.
void RemovePasteMarkers(TQuarnLogParas& AParas, int32_t AFrom) {
  for (int32_t id : {QuarnPasteMarkerStart, QuarnPasteMarkerEnd}) {
    TQuarnLogPara* p = nullptr;
    TQuarnCharRunBreak* r = nullptr;
    while (AParas.FindMarker(AFrom, id, p, r)) p->Runs()->Delete(r->Index());
  }
}

}  // namespace

void TQuarnLogDocEditor::CmdClipboard(TQuarnCommand ACmd, TQuarnClipboardFormat AFormat) {
  TQuarnClipboard* clip = G_QuarnClipboard;
  switch (ACmd) {
    case oqcClipboardCopy: {
      if (!clip || !FSelections->HasSelection()) return;
      if (TQuarnGraphicObj* g = FSelections->IsGraphic()) {
        CopyGraphic(*g, *clip);
        return;
      }
      TQuarnLogSelection* first = FSelections->GetItems(0);
      if (first->IsEmpty()) return;
      TMemoryStream rtf;
      bool haveRtf = false;
      const TQuarnPilcrowScope marks(*first);
      // Another program gets the document's pages, not the view the screen shows.
      const TQuarnPageViewScope pages(DOP());
      if (std::unique_ptr<TQuarnDocumentWriter> writer = QuarnCreateWriter(aftRTF, *this))
        haveRtf = writer->SaveSelectionToStream(rtf, *first);
      rtf.SetPosition(0);
      const UString text = first->GetPlainText();
      // HTML only where other programs may paste it: the in-process clipboard reads RTF first.
      const UString html = haveRtf && clip->OkCopyFormats().Contains(acfHTML) && os::SystemClipboard()
                               ? HtmlOfRtf(rtf, Errors())
                               : UString();
      WriteClipboard(*clip, [&] {
        if (haveRtf) clip->SetAsStreamRTF(rtf);
        if (!html.empty()) clip->SetAsHTML(html);
        clip->SetAsText(text);
      });
      return;
    }
    case oqcClipboardCut:
      if (!FSelections->HasSelection()) return;
      CmdClipboard(oqcClipboardCopy, acfNone);
      CmdDelete(oqcDelSelection);
      SetRepaint(true);
      return;
    case oqcClipboardPaste:
      DoClipboardPaste(AFormat);
      return;
    case oqcClipboardPastePlain: {
      if (!clip) return;
      const UString text = clip->GetAsText();
      if (text.empty()) return;
      InsertTextUI(text, false);
      SetRepaint(true);
      return;
    }
    default:
      return;
  }
}

void TQuarnLogDocEditor::DoClipboardPaste(TQuarnClipboardFormat AFormat) {
  TQuarnClipboard* clip = G_QuarnClipboard;
  if (!clip || !FCaretPos) return;
  const TQuarnHasClipboardFormat has = clip->Formats();
  clip->OpenRead();
  TPasteClose closer(*clip, *this);
  const TQuarnClipboardFormat format = ChooseFormat(has, AFormat);

  if (format == acfBitmap || format == acfMetafile) {
    std::unique_ptr<TStream> s = format == acfBitmap ? clip->GetAsStreamBMP() : clip->GetAsStreamWMF();
    if (!s || !FCaretPos->Para()) return;
    if (CmdInsert(oqcInsertImageAtCaret, *s)) CmdMove(oqcMoveRelative, 1);
    return;
  }

  // The content is read into a list of its own before anything of the document changes, so a
  // reader that fails leaves the document (selection included) as it was.
  TQuarnLogParas pasted(nullptr, ParaManager());
  TSavedSelections saved(*FSelections);
  switch (format) {
    case acfRTF:
    case acfHTML: {
      std::unique_ptr<TStream> s = format == acfRTF ? clip->GetAsStreamRTF() : clip->GetAsStreamHTML();
      std::unique_ptr<TQuarnDocumentReader> reader =
          QuarnCreateReader(format == acfRTF ? aftRTF : aftHTML, *this);
      if (!s || !reader) return;
      reader->SetTargetParas(&pasted);
      reader->SetModifyLayout(false);
      reader->LoadFromStream(*s, false);
      break;
    }
    case acfText:
    case acfAnsiText: {
      std::unique_ptr<TStream> s = clip->GetAsStreamText();
      if (!s) return;
      bool endsWithBreak = false;
      s = WithUtf8Mark(std::move(s), endsWithBreak);
      TQuarnImportText reader(this);
      reader.SetModifyLayout(false);
      reader.LoadFromStream(*s, &pasted, false);
      // A file's last line end makes no empty line, but a pasted line keeps its break: it was
      // copied with it.
      if (endsWithBreak && pasted.Count() > 0 && pasted.GetItems(pasted.Count() - 1)->Type_() == alptPara)
        pasted.GetItems(pasted.Count() - 1)->AsPara()->SetPilcrow(true);
      break;
    }
    default:
      return;
  }
  saved.Restore();
  if (pasted.Empty()) return;

  if (FSelections->HasSelection()) CmdDelete(oqcDelSelection);
  if (!FCaretPos->Para()) return;
  TQuarnLogParas* list = FCaretPos->Para()->Paras();
  const int32_t from = FCaretPos->Para()->Index();
  TQuarnLogPos start(*FCaretPos);
  // Where the pasted content begins, by place rather than by paragraph: content inserted at
  // the start of a paragraph goes in front of it, and the caret's paragraph then follows it.
  auto beginning = [&] {
    TQuarnLogPos at;
    at.Assign(list->GetItems(from), start.CharPos());
    return at;
  };

  // What a move changes at the cut's place, handed to the insertion event for undo.
  std::unique_ptr<TQuarnMoveSource> moveSource;
  if (clip->IsInternal() && FRevision->TrackChanges()) {
    TQuarnObserver* observer = FObservers->Last();
    const bool move =
        observer && observer->IsRevision(artDelete) && observer->GetPlainText() == pasted.GetPlainText();
    std::unique_ptr<TQuarnRevisionData> rev;
    if (move) {
      rev.reset(MakeRevision(artMoveFrom));
      moveSource = std::make_unique<TQuarnMoveSource>();
      observer->ChangeRevision(rev.get(), moveSource.get());
      observer->MakeMoveRevision();
      rev->SetRevType(artMoveTo);
    } else {
      rev.reset(MakeRevision(artInsert));
    }
    pasted.ApplyRevision(rev.get());
    if (move) {
      if (TQuarnLogPara* first = pasted.First()) first->Runs()->InsertMarker(QuarnPasteMarkerStart, 0);
      if (TQuarnLogPara* last = pasted.Last()) last->Runs()->AddMarker(QuarnPasteMarkerEnd);
    }
    list->Insert(&start, &pasted);
    start = beginning();
    if (move) {
      TQuarnLogPara *startPara = nullptr, *endPara = nullptr;
      TQuarnCharRunBreak *startMark = nullptr, *endMark = nullptr;
      const bool found = list->FindMarker(from, QuarnPasteMarkerStart, startPara, startMark) &&
                         list->FindMarker(from, QuarnPasteMarkerEnd, endPara, endMark);
      if (!found) {
        // The content stays pasted; a marker left behind would show as a stray mark.
        RemovePasteMarkers(*list, from);
        throw Exception(QuarnErrorApplyingRevision);
      }
      TQuarnCharRunLinked* open = startPara->Runs()->InsertLinked(startPara, startMark->Index());
      open->AddRevision(rev->Clone());
      TQuarnCharRunLinked* close = open->InsertNext(endPara->Runs(), endMark->Index() + 1, endPara);
      close->AddRevision(rev->Clone());
      startPara->Runs()->Delete(startMark->Index());
      endPara->Runs()->Delete(endMark->Index());
      startPara->Runs()->Reindex();
      if (endPara != startPara) endPara->Runs()->Reindex();
      // The caret stands where the end marker stood: after the moved text, before the range's
      // closing mark.
      const TQuarnLogPos after(endPara, close->StartPos());
      FCaretPos->BeforeMove();
      FCaretPos->TQuarnLogPhyPosition::Assign(after.Para(), after.CharPos());
      FCaretPos->AfterMove();
    } else {
      // Kept as it always was: a tracked paste that is not a move leaves the caret in front of
      // the pasted content.
      FCaretPos->TQuarnLogPhyPosition::Assign(start.Para(), start.CharPos());
    }
    start.Para()->CombineCharRuns();
  } else {
    if (FRevision->TrackChanges()) {
      std::unique_ptr<TQuarnRevisionData> rev(MakeRevision(artInsert));
      pasted.ApplyRevision(rev.get());
    }
    // Past every pasted character and paragraph mark: a last paragraph with its mark ends the
    // paste at the start of the paragraph that follows.
    const TQuarnLogParaItem* lastItem = pasted.GetItems(pasted.Count() - 1);
    const bool lastMark = lastItem->Type_() == alptPara && lastItem->AsPara()->Pilcrow();
    const int32_t advance = pasted.TextLength() + pasted.Count() - (lastMark ? 0 : 1);
    list->Insert(&start, &pasted);
    start = beginning();
    FCaretPos->TQuarnLogPhyPosition::Assign(start.Para(), start.CharPos());
    CmdMove(oqcMoveRelative, advance);
  }
  SetDirty(true);
  if (FInsTextEvent) {
    TQuarnLogPos copy(start);
    FPastedMove = std::move(moveSource);
    try {
      FInsTextEvent(&copy);
    } catch (...) {
      FPastedMove.reset();
      throw;
    }
    FPastedMove.reset();
  }
}

}  // namespace quarn
