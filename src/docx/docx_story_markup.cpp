// Range markup (bookmarks, comment ranges, editing permissions, move ranges) and tracked
// changes of runs in the DOCX story converter. Each range becomes a chain of marker runs bound
// to its markup object; open ranges wait in the story's id maps until their end is met.
#include <algorithm>

#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "model/document/revisions.h"
#include "model/fields/fields.h"
#include "model/props/pap.h"
#include "model/props/revision_data.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "schema/wordml/story.h"

namespace quarn {

namespace {

bool IsLastRunOf(const TQuarnCharRun* ARun, TQuarnLogPara* APara) {
  return ARun->Parent() == APara->Runs() && APara->Runs()->Last() == ARun;
}

TQuarnFieldSelectionImpl* SelectionOf(TQuarnMarkup* AMarkup) {
  return AMarkup ? dynamic_cast<TQuarnFieldSelectionImpl*>(AMarkup->Selection()) : nullptr;
}

// A selection over one marker in APara, handed to the markup object that will own it.
std::unique_ptr<TQuarnFieldSelectionImpl> NewSelection(TQuarnLogPara* APara) {
  auto s = std::make_unique<TQuarnFieldSelectionImpl>();
  s->SetFirstPara(APara);
  s->SetLastPara(APara);
  return s;
}

void BindMarker(TQuarnFieldSelectionImpl* ASel, TQuarnCharRunLinked* AMarker) {
  if (!ASel) return;
  ASel->SetFirstRun(AMarker);
  ASel->SetLastRun(AMarker);
}

}  // namespace

TQuarnCharRunLinked* TQuarnDocxStoryReader::CloseRange(TQuarnCharRunLinked* AFirst, TQuarnLogPara* APara) {
  if (IsLastRunOf(AFirst, APara)) return nullptr;
  return AFirst->AddNext(nullptr, APara->Runs());
}

void TQuarnDocxStoryReader::DoMarkup(TEG_RangeMarkupElements* AGroup, TQuarnLogPara* APara) {
  DoMarkupEnd(AGroup, APara);
  DoMarkupBegin(AGroup, APara);
}

void TQuarnDocxStoryReader::ApplyPendingStarts(TQuarnLogPara* APara) {
  std::vector<TEG_RangeMarkupElements*> groups;
  std::swap(groups, FS.PendingMarkup);
  if (!APara) return;
  for (TEG_RangeMarkupElements* g : groups) {
    if (TCT_Bookmark* b = g->BookmarkStart(); b && b->Name() != u"_GoBack") BeginBookmark(b, APara);
    if (TCT_MarkupRange* c = g->CommentRangeStart()) BeginComment(c->Id(), APara);
    if (TCT_MoveBookmark* m = g->MoveFromRangeStart()) BeginRevisionMove(true, m, APara);
    if (TCT_MoveBookmark* m = g->MoveToRangeStart()) BeginRevisionMove(false, m, APara);
  }
}

void TQuarnDocxStoryReader::DoMarkupBegin(TEG_RangeMarkupElements* AGroup, TQuarnLogPara* APara) {
  // A start takes effect at the next markup step (the next content item, paragraph or cell),
  // so its marker stands after the content read so far. Another start is no such step: starts
  // side by side wait together, so the last ones of a paragraph all begin with the next one
  // (as a lone one does) rather than all but the last staying behind.
  TCT_Bookmark* b = AGroup ? AGroup->BookmarkStart() : nullptr;
  if ((b && b->Name() != u"_GoBack") ||
      (AGroup &&
       (AGroup->CommentRangeStart() || AGroup->MoveFromRangeStart() || AGroup->MoveToRangeStart()))) {
    FS.PendingMarkup.push_back(AGroup);
    return;
  }
  ApplyPendingStarts(APara);
}

void TQuarnDocxStoryReader::DoMarkupEnd(TEG_RangeMarkupElements* AGroup, TQuarnLogPara* APara) {
  if (!AGroup || !APara) return;
  // A start that still waits stands where the reading stands, before this end: markers side by
  // side keep the file's order (a save writes them back alike), and an end whose start still
  // waits makes an empty range (a single marker) instead of one open for good.
  if (!FS.PendingMarkup.empty() && (AGroup->BookmarkEnd() || AGroup->CommentRangeEnd() ||
                                    AGroup->MoveFromRangeEnd() || AGroup->MoveToRangeEnd()))
    ApplyPendingStarts(APara);
  if (TCT_MarkupRange* e = AGroup->BookmarkEnd()) EndBookmark(e->Id(), APara);
  if (TCT_MarkupRange* e = AGroup->CommentRangeEnd()) EndComment(e->Id(), APara);
  if (TCT_MarkupRange* e = AGroup->MoveFromRangeEnd()) EndRevisionMove(e->Id(), APara);
  if (TCT_MarkupRange* e = AGroup->MoveToRangeEnd()) EndRevisionMove(e->Id(), APara);
}

// --- bookmarks --------------------------------------------------------------------------------

void TQuarnDocxStoryReader::BeginBookmark(TCT_Bookmark* AStart, TQuarnLogPara* APara) {
  TQuarnBookmarks* store = FContext.Doc ? FContext.Doc->Bookmarks() : nullptr;
  if (!store) return;
  auto sel = NewSelection(APara);
  TQuarnFieldSelectionImpl* s = sel.get();
  TQuarnBookmark* bm = store->Add(AStart->Name(), std::move(sel));
  bm->SetFirstCol(AStart->ColFirst() == KIV_NOTSET_INT ? -1 : AStart->ColFirst());
  bm->SetLastCol(AStart->ColLast() == KIV_NOTSET_INT ? -1 : AStart->ColLast());
  // The marker owns the bookmark: one left open goes with its paragraph.
  TQuarnCharRunLinked* marker = APara->Runs()->AddLinked(nullptr, bm, acrltBookmark);
  BindMarker(s, marker);
  CheckRevision(marker);
  // An id reused before its end: the earlier bookmark stays a single marker.
  FS.Bookmarks[AStart->Id()] = marker;
}

void TQuarnDocxStoryReader::EndBookmark(int32_t AId, TQuarnLogPara* APara) {
  auto it = FS.Bookmarks.find(AId);
  if (it == FS.Bookmarks.end()) return;
  TQuarnCharRunLinked* first = it->second;
  FS.Bookmarks.erase(it);
  TQuarnFieldSelectionImpl* s = SelectionOf(first->AsBookmark());
  if (TQuarnCharRunLinked* end = CloseRange(first, APara); end && s) {
    s->SetLastPara(APara);
    s->SetLastRun(end);
  }
}

// --- comments -----------------------------------------------------------------------------------

void TQuarnDocxStoryReader::BeginComment(int32_t AId, TQuarnLogPara* APara) {
  auto lines = FContext.CommentLines.find(AId);
  if (lines == FContext.CommentLines.end()) return;
  auto sel = NewSelection(APara);
  TQuarnFieldSelectionImpl* s = sel.get();
  auto* comment = new TQuarnComment(std::move(sel));
  comment->Text().Assign(lines->second);
  FContext.CommentLines.erase(lines);
  TQuarnCharRunLinked* marker = APara->Runs()->AddLinked(nullptr, comment, acrltComment);
  BindMarker(s, marker);
  CheckRevision(marker);
  FS.Comments[AId] = marker;
}

void TQuarnDocxStoryReader::EndComment(int32_t AId, TQuarnLogPara* APara) {
  auto it = FS.Comments.find(AId);
  if (it == FS.Comments.end()) return;
  TQuarnCharRunLinked* first = it->second;
  FS.Comments.erase(it);
  first->InheritNextCHPXIfNil();
  TQuarnComment* comment = first->AsComment();
  if (FContext.Doc && FContext.Doc->Comments()) FContext.Doc->Comments()->Add(comment);
  TQuarnFieldSelectionImpl* s = SelectionOf(comment);
  if (TQuarnCharRunLinked* end = CloseRange(first, APara); end && s) {
    s->SetLastPara(APara);
    s->SetLastRun(end);
  }
}

void TQuarnDocxStoryReader::PointComment(int32_t AId, TQuarnLogPara* APara) {
  // A comment a producer marks with its reference alone, no range round any text: it is a
  // comment on the place of the reference. One with a range began at its start (its lines are
  // taken then), so only a comment whose lines still wait is begun here.
  if (!APara || FS.Comments.count(AId) || !FContext.CommentLines.count(AId)) return;
  for (TEG_RangeMarkupElements* g : FS.PendingMarkup)
    if (TCT_MarkupRange* c = g->CommentRangeStart(); c && c->Id() == AId) return;
  BeginComment(AId, APara);
  EndComment(AId, APara);
}

// --- permissions -------------------------------------------------------------------------------

void TQuarnDocxStoryReader::DoPermissions(TEG_RunLevelElts* ALevel, TQuarnLogPara* APara) {
  if (!ALevel || ALevel->OnlyRangeMarkup()) return;
  TKIVList<TCT_PermStart>& starts = ALevel->PermStartKivList();
  if (APara)
    for (int32_t i = 0; i < starts.Count(); ++i) BeginPermission(starts.Items(i), APara);
  TKIVList<TCT_Perm>& ends = ALevel->PermEndKivList();
  for (int32_t i = 0; i < ends.Count(); ++i) EndPermission(ends.Items(i)->Id(), APara);
}

void TQuarnDocxStoryReader::BeginPermission(TCT_PermStart* AStart, TQuarnLogPara* APara) {
  auto col = [](int32_t v) { return v == KIV_NOTSET_INT || v < 0 ? -1 : v; };
  const int32_t c1 = col(AStart->ColFirst()), c2 = col(AStart->ColLast());
  if (c1 < 0 && c2 < 0) {
    TQuarnPermissions* store = FContext.Doc ? FContext.Doc->Permissions() : nullptr;
    if (!store) return;
    auto sel = NewSelection(APara);
    TQuarnFieldSelectionImpl* s = sel.get();
    TQuarnPermission* perm = store->Add(AStart->Id(), std::move(sel));
    perm->SetEditBy(AStart->Ed());
    if (AStart->EdGrp() <= apegCurrent) perm->SetEditGroup(TQuarnPermEditGrp(AStart->EdGrp()));
    TQuarnCharRunLinked* marker = APara->Runs()->AddLinked(nullptr, perm, acrltPermission);
    BindMarker(s, marker);
    CheckRevision(marker);
    FS.Permissions[AStart->Id()] = PermEntry{marker, {}};
    return;
  }
  TQuarnTableCell* cell = APara->Cell();
  if (!cell || !cell->Row()) return;  // columns mean nothing outside a table
  // Columns given the wrong way round, or only one of them, still name a span of the row.
  int32_t first = c1 < 0 ? c2 : c1, last = c2 < 0 ? c1 : c2;
  if (first > last) std::swap(first, last);
  FS.Permissions[AStart->Id()] = PermEntry{nullptr, CellPerm{cell->Row(), first, last}};
}

void TQuarnDocxStoryReader::EndPermission(const UString& AId, TQuarnLogPara* APara) {
  auto it = FS.Permissions.find(AId);
  if (it == FS.Permissions.end()) return;
  PermEntry entry = it->second;
  if (!entry.Marker) {
    FS.Permissions.erase(it);
    TQuarnTableRow* row = entry.Cells.Row;
    if (!row || row->Count() == 0) return;
    // A column past the row's end means its last cell.
    const int32_t lastCol = row->Count() - 1;
    const int32_t c1 = std::min(entry.Cells.Col1, lastCol), c2 = std::min(entry.Cells.Col2, lastCol);
    for (int32_t c = c1; c <= c2; ++c) {
      TQuarnTableCell* cell = row->Items(c);
      cell->SetReadOnly(false);
      TQuarnLogParasIterator walk;
      walk.FParaEvent = [](TQuarnLogPara* p) {
        for (int32_t i = 0; i < p->Count(); ++i) {
          TQuarnCharRun* r = p->GetItems(i);
          r->SetReadOnly(false);
          if (r->Type_() != acrtText || !r->RawText().empty()) continue;
          // An empty permitted cell gets room to type in.
          r->SetText(u"  ");
          if (!r->CHPX() && p->PAPX() && p->PAPX()->CHPX()) r->SetCHPX(p->PAPX()->CHPX());
        }
      };
      walk.Iterate(cell->Paras());
    }
    row->SetPermission(true);
    return;
  }
  if (!APara) return;  // a range ends in a paragraph; wait for one
  FS.Permissions.erase(it);
  TQuarnCharRunLinked* first = entry.Marker;
  first->SetReadOnly(true);
  if (IsLastRunOf(first, APara)) return;
  if (first->Parent() == APara->Runs())
    if (TQuarnCharRun* next = APara->Runs()->Next(first); next && next->Type_() == acrtText)
      next->SetReadOnly(false);
  TQuarnCharRunLinked* end = first->AddNext(nullptr, APara->Runs());
  end->SetReadOnly(true);
  if (TQuarnFieldSelectionImpl* s = SelectionOf(first->AsPermission())) {
    s->SetLastPara(APara);
    s->SetLastRun(end);
  }
}

// --- moves and tracked changes ------------------------------------------------------------------

void TQuarnDocxStoryReader::BeginRevisionMove(bool AFrom, TCT_MoveBookmark* AStart, TQuarnLogPara* APara) {
  TQuarnRevision* manager = FContext.Doc ? FContext.Doc->Revision() : nullptr;
  if (!manager) return;
  TQuarnRevisionData* rev =
      manager->FileAdd(AStart->Id(), AStart->Date(), AStart->Author(), AFrom ? artMoveFrom : artMoveTo);
  rev->SetName(AStart->Name());
  TQuarnCharRunLinked* marker = APara->Runs()->AddLinked(nullptr, APara);
  marker->AddRevision(rev);
  FS.Revisions[AStart->Id()] = marker;
}

void TQuarnDocxStoryReader::EndRevisionMove(int32_t AId, TQuarnLogPara* APara) {
  auto it = FS.Revisions.find(AId);
  if (it == FS.Revisions.end()) return;
  TQuarnCharRunLinked* first = it->second;
  FS.Revisions.erase(it);
  first->InheritNextCHPXIfNil();
  if (IsLastRunOf(first, APara)) return;
  TQuarnCharRunLinked* end = first->AddNext(nullptr, APara->Runs(), APara);
  if (first->Revision()) end->AddRevision(first->Revision()->Clone());
}

void TQuarnDocxStoryReader::DoRevisionChanges(TEG_RunLevelElts* ALevel, TQuarnLogPara* APara,
                                              TQuarnMonoField* AField, bool& AOwns) {
  if (!ALevel || ALevel->OnlyRangeMarkup()) return;
  for (int kind = 0; kind < 4; ++kind)
    for (TCT_RunTrackChange* change : ALevel->Changes(kind))
      DoRevisionChange(change, kind, APara, AField, AOwns);
}

void TQuarnDocxStoryReader::DoRevisionChange(TCT_RunTrackChange* AChange, int AKind, TQuarnLogPara* APara,
                                             TQuarnMonoField* AField, bool& AOwns) {
  TCT_RunTrackChange* outer = FS.CurrRunTrackChange;
  const int outerKind = FS.CurrChangeKind;
  FS.CurrRunTrackChange = AChange;
  FS.CurrChangeKind = AKind;
  TEG_RunLevelElts* level = AChange->EG_ContentRunContent().RunLevelElts();
  if (level) DoMarkup(&level->EG_RangeMarkupElements(), APara);
  // Runs, nested changes and the change's other content items (smart tags, custom XML, content
  // controls, marks) in document order; only the innermost change marks a run.
  TCT_R* own = nullptr;
  for (TKIVBase* item : AChange->Order()) {
    if (auto* r = dynamic_cast<TCT_R*>(item)) {
      if (!r->AssignCHPX() || !own) own = r;
      FS.CurrRunTrackChange = AChange;
      FS.CurrChangeKind = AKind;
      // A run is a markup step, as a paragraph's run is: a start read before it in the change
      // begins before its text.
      DoMarkupBegin(nullptr, APara);
      DoCharRun(r, own, APara, AField, AOwns);
    } else if (auto* part = dynamic_cast<TEG_PContent*>(item)) {
      FS.CurrRunTrackChange = AChange;
      FS.CurrChangeKind = AKind;
      DoPContent(part, APara, AField, AOwns);
    } else if (auto* nested = dynamic_cast<TCT_RunTrackChange*>(item);
               nested && level && !level->OnlyRangeMarkup()) {
      int kind = -1;
      for (int k = 0; k < 4 && kind < 0; ++k)
        for (TCT_RunTrackChange* c : level->Changes(k))
          if (c == nested) kind = k;
      if (kind >= 0) DoRevisionChange(nested, kind, APara, AField, AOwns);
    }
  }
  // Wrappers a writer put in the change's own slots (a file's are content items above) hold runs
  // of the change too; they are read as in a paragraph, after the change's own runs.
  TEG_ContentRunContent& content = AChange->EG_ContentRunContent();
  FS.CurrRunTrackChange = AChange;
  FS.CurrChangeKind = AKind;
  if (TCT_SdtRun* sdt = content.Sdt())
    if (TCT_SdtContentRun* inner = sdt->SdtContent()) DoPContents(inner->Items(), APara, AField, AOwns);
  if (TCT_SmartTagRun* tag = content.SmartTag()) DoPContents(tag->Content(), APara, AField, AOwns);
  if (TCT_CustomXmlRun* custom = content.CustomXml()) DoPContents(custom->Content(), APara, AField, AOwns);
  FS.CurrRunTrackChange = outer;
  FS.CurrChangeKind = outerKind;
}

void TQuarnDocxStoryReader::CheckRevision(TQuarnCharRun* ARun) {
  if (!ARun || !FS.CurrRunTrackChange || !FContext.Doc || !FContext.Doc->Revision()) return;
  static constexpr TQuarnRevisionType kinds[4] = {artInsert, artDelete, artMoveFrom, artMoveTo};
  if (FS.CurrChangeKind < 0 || FS.CurrChangeKind > 3) return;
  TCT_RunTrackChange* c = FS.CurrRunTrackChange;
  ARun->AddRevision(
      FContext.Doc->Revision()->FileAdd(c->FId, c->FDate, c->FAuthor, kinds[FS.CurrChangeKind]));
}

}  // namespace quarn
