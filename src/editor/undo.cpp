#include "editor/undo.h"

#include <algorithm>
#include <vector>

#include "base/exception.h"
#include "base/text_utils.h"
#include "editor/clipboard_commands.h"
#include "editor/format_table.h"
#include "editor/nested_paras.h"
#include "layout/log_phy_position.h"
#include "model/document/revisions.h"
#include "model/props/chp.h"
#include "model/props/numbering.h"
#include "model/props/pap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_pos.h"
#include "model/text/log_selection.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// The property id a paragraph record carries while it holds no value.
constexpr int32_t NoPropId = 255;

// The property the undo saves before ACmd of AFamily; -1 when it saves none.
int32_t SavedId(TQuarnCommand ACmd, TQuarnFormatFamily AFamily) {
  const TQuarnFormatRow* row = QuarnFormatUndoRow(ACmd, AFamily);
  return row ? row->Id : -1;
}

// The paragraph at index AIndex of the document's top-level list; the list raises its own
// error for an index beyond it or an item that is a table.
TQuarnLogPara* ParaAt(TQuarnLogDocEditor& ADoc, int32_t AIndex) { return ADoc.Paras()->GetParas(AIndex); }

// Adds a saved item's value to AList under its id, by the kind the list gives the id; an
// absent object adds nothing.
void PutSavedValue(TQuarnPropList& AList, const TQuarnPropItem& AItem) {
  switch (AList.KindOf(AItem.Id)) {
    case oqcitBoolean:
      AList.AddBoolean(AItem.Id, AItem.ValBool);
      break;
    case oqcitInteger:
      AList.AddInteger(AItem.Id, AItem.ValInt);
      break;
    case oqcitFloat:
      AList.AddFloat(AItem.Id, AItem.ValFloat);
      break;
    case oqcitObject:
      if (AItem.ValObj) AList.AddObject(AItem.Id, AItem.ValObj);
      break;
    default:
      break;
  }
}

// The way from ATop down to AList through table cells (empty for ATop itself); false when AList
// does not lie below ATop.
bool PathTo(const TQuarnLogParas* ATop, const TQuarnLogParas* AList, std::vector<TQuarnUndoCellStep>& APath) {
  APath.clear();
  while (AList != ATop) {
    const TQuarnTableCell* cell = AList ? AList->Cell() : nullptr;
    if (!cell || !cell->Table() || !cell->Row()) return false;
    APath.insert(APath.begin(),
                 TQuarnUndoCellStep{cell->Table()->Index(), cell->Row()->Index(), cell->Index()});
    AList = cell->Table()->Paras();
  }
  return true;
}

// The list APath leads to from ADoc's top-level list; the lists raise their own errors for a
// step that names nothing there.
TQuarnLogParas* ListAt(TQuarnLogDocEditor& ADoc, const std::vector<TQuarnUndoCellStep>& APath) {
  TQuarnLogParas* list = ADoc.Paras();
  for (const TQuarnUndoCellStep& s : APath)
    list = list->GetTables(s.Table)->Rows()->Items(s.Row)->Items(s.Cell)->Paras();
  return list;
}

// Makes ACP a run boundary: a position inside a run splits it; the ends of a paragraph and the
// edges of runs stay as they are.
void SplitRunAt(TQuarnCharRuns& ARuns, int32_t ACP) {
  TQuarnCharRun* r = ARuns.FindAbsolute(ACP, true);
  if (r && ACP > r->StartPos() && ACP < r->EndPos()) ARuns.SplitAndInsert(r, ACP);
}

// A copy of ACHPX that stands on its own; nil for nil.
std::unique_ptr<TQuarnCHPX> CopyCHPX(const TQuarnCHPX* ACHPX, TQuarnStyles* AStyles) {
  if (!ACHPX) return nullptr;
  auto c = std::make_unique<TQuarnCHPX>(ACHPX->CHP());
  c->Assign(ACHPX, AStyles);
  return c;
}

// Raised when a record no longer fits the paragraph it names.
[[noreturn]] void RaiseUndoPos() { throw Exception("Invalid char pos"); }

}  // namespace

UString TQuarnUndoDataFocusDoc::AsString() const { return u"[Focus doc] Grp: " + IntToStr(FGroup); }

TQuarnUndoDataDocProp::~TQuarnUndoDataDocProp() = default;
TQuarnUndoDataParas::TQuarnUndoDataParas() = default;
TQuarnUndoDataParas::~TQuarnUndoDataParas() = default;
TQuarnUndoDataCharRun::TQuarnUndoDataCharRun() = default;
TQuarnUndoDataCharRun::~TQuarnUndoDataCharRun() = default;
TQuarnUndoDataTrackedDelete::TQuarnUndoDataTrackedDelete() = default;
TQuarnUndoDataTrackedDelete::~TQuarnUndoDataTrackedDelete() = default;
TQuarnUndoDataReplace::TQuarnUndoDataReplace() = default;
TQuarnUndoDataReplace::~TQuarnUndoDataReplace() = default;
TQuarnUndoDataRunFormats::TQuarnUndoDataRunFormats() = default;
TQuarnUndoDataRunFormats::~TQuarnUndoDataRunFormats() = default;

TQuarnUndoData* TQuarnUndoDataList::Items(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowListIndexError(AIndex);
  return FItems[size_t(AIndex)].get();
}

std::unique_ptr<TQuarnUndoData> TQuarnUndoDataList::ExtractLast() {
  if (FItems.empty()) return nullptr;
  std::unique_ptr<TQuarnUndoData> r = std::move(FItems.back());
  FItems.pop_back();
  return r;
}

TQuarnUndo::TQuarnUndo() = default;
TQuarnUndo::~TQuarnUndo() = default;

// --- recording -------------------------------------------------------------------------------

void TQuarnUndo::Add(TQuarnCommand ACmd) {
  if (!Recording()) return;
  if (CommandIsCHPX(ACmd))
    SaveCharProps(ACmd);
  else if (CommandIsPAPX(ACmd))
    SaveParaProps(ACmd);
  else
    NewRecord<TQuarnUndoData>(ACmd);
}

void TQuarnUndo::Add(TQuarnCommand ACmd, char16_t AChar) {
  if (!Recording()) return;
  NewRecord<TQuarnUndoDataChar>(ACmd)->FChar = AChar;
}

void TQuarnUndo::Add(TQuarnCommand ACmd, const UString& AText) {
  if (!Recording()) return;
  NewRecord<TQuarnUndoDataText>(ACmd)->FText = AText;
}

void TQuarnUndo::Add(TQuarnCommand ACmd, const UString& AText, const TQuarnCHPX* ACHPX) {
  if (!Recording()) return;
  if (ACHPX) {
    auto run = std::make_unique<TQuarnCharRun>(nullptr, ACHPX);
    run->SetText(AText);
    NewRecord<TQuarnUndoDataCharRun>(ACmd)->FCharRun = std::move(run);
  } else if (AText.size() == 1) {
    Add(ACmd, AText[0]);
  } else {
    Add(ACmd, AText);
  }
}

void TQuarnUndo::Add(TQuarnCommand ACmd, std::unique_ptr<TQuarnCharRun> ACR) {
  if (!Recording() || !ACR) return;
  ACR->ClearParent();
  NewRecord<TQuarnUndoDataCharRun>(ACmd)->FCharRun = std::move(ACR);
}

void TQuarnUndo::Add(TQuarnCommand ACmd, const TQuarnLogPos& ALogPos) {
  if (!Recording() || !ALogPos.Para()) return;
  TQuarnLogPara* p = ALogPos.Para();
  TQuarnTableCell* cell = p->Cell();
  TQuarnUndoData* last = FUndoData.Last();
  if (cell) {
    const int32_t table = cell->Table() ? cell->Table()->Index() : 0;
    const int32_t row = cell->Row() ? cell->Row()->Index() : 0;
    const int32_t col = cell->Index();
    if (last && last->Type_() == audtLogPosTable) {
      auto* l = static_cast<TQuarnUndoDataLogPosTable*>(last);
      if (l->FParaIndex == p->Index() && l->FCharPos == ALogPos.CharPos() && l->FTableIndex == table &&
          l->FRowIndex == row && l->FCellIndex == col)
        return;
    }
    auto* r = NewRecord<TQuarnUndoDataLogPosTable>(ACmd);
    r->FParaIndex = p->Index();
    r->FCharPos = ALogPos.CharPos();
    r->FTableIndex = table;
    r->FRowIndex = row;
    r->FCellIndex = col;
    return;
  }
  if (last && last->Type_() == audtLogPos) {
    auto* l = static_cast<TQuarnUndoDataLogPos*>(last);
    if (l->FParaIndex == p->Index() && l->FCharPos == ALogPos.CharPos()) return;
  }
  auto* r = NewRecord<TQuarnUndoDataLogPos>(ACmd);
  r->FParaIndex = p->Index();
  r->FCharPos = ALogPos.CharPos();
}

void TQuarnUndo::Add(TQuarnCommand ACmd, const TQuarnLogSelection& ASelection) {
  if (!Recording() || !ASelection.First()->Para() || !ASelection.Last()->Para()) return;
  auto* r = NewRecord<TQuarnUndoDataSelection>(ACmd);
  r->FParaIndex1 = ASelection.First()->Para()->Index();
  r->FCharPos1 = ASelection.First()->CharPos();
  r->FParaIndex2 = ASelection.Last()->Para()->Index();
  r->FCharPos2 = ASelection.Last()->CharPos();
}

void TQuarnUndo::Add(TQuarnCommand ACmd, std::unique_ptr<TQuarnLogParas> AParas) {
  if (!Recording() || !AParas) return;
  NewRecord<TQuarnUndoDataParas>(ACmd)->FParas = std::move(AParas);
}

void TQuarnUndo::Add(TQuarnCommand ACmd, TQuarnTableCell* ACell) {
  if (!Recording()) return;
  NewRecord<TQuarnUndoDataCell>(ACmd)->FCell = ACell;
}

void TQuarnUndo::Add(TQuarnLogDocEditor* AFocusDoc) {
  // The document replays act on follows the focus even while nothing is recorded, so a list
  // enabled later never replays on a stale document.
  FFocusDoc = AFocusDoc ? AFocusDoc->Handle() : nullptr;
  if (!Recording()) return;
  NewRecord<TQuarnUndoDataFocusDoc>(oqcNone)->FDoc = FFocusDoc;
}

TQuarnPropItem* TQuarnUndo::AddParaProp(TQuarnCommand ACmd, int32_t AIndex) {
  if (!Recording()) return nullptr;
  auto* r = NewRecord<TQuarnUndoDataDocProp>(ACmd);
  r->FIndex = AIndex;
  r->FProp.Id = NoPropId;
  return &r->FProp;
}

TQuarnPropItem* TQuarnUndo::AddCharProp(TQuarnCommand ACmd, int32_t AIndex, int32_t ACP1, int32_t ACP2) {
  if (!Recording()) return nullptr;
  auto* r = NewRecord<TQuarnUndoDataDocPropSel>(ACmd);
  r->FIndex = AIndex;
  r->FCharPos1 = ACP1;
  r->FCharPos2 = ACP2;
  return &r->FProp;
}

void TQuarnUndo::Add(TQuarnCommand ACmd, std::unique_ptr<TQuarnMoveSource> AMove) {
  if (!Recording() || !AMove) return;
  NewRecord<TQuarnUndoDataMove>(ACmd)->FMove = std::move(AMove);
}

void TQuarnUndo::Add(TQuarnCommand ACmd, const TQuarnLogPos& ALogPos1, const TQuarnLogPos& ALogPos2) {
  if (!Recording() || !ALogPos1.Para() || !ALogPos2.Para()) return;
  auto* r = NewRecord<TQuarnUndoDataDelete>(ACmd);
  r->FParaIndex1 = ALogPos1.Para()->Index();
  r->FCharPos1 = ALogPos1.CharPos();
  r->FParaIndex2 = ALogPos2.Para()->Index();
  r->FCharPos2 = ALogPos2.CharPos();
}

// --- saving properties -----------------------------------------------------------------------

bool TQuarnUndo::FindRange(int32_t& AP1, int32_t& AC1, int32_t& AP2, int32_t& AC2) const {
  AP1 = AP2 = 0;
  AC1 = AC2 = 1;
  for (int32_t i = FUndoData.Count() - 1; i >= 0; --i) {
    TQuarnUndoData* d = FUndoData.Items(i);
    if (d->Type_() == audtLogPos) {
      auto* l = static_cast<TQuarnUndoDataLogPos*>(d);
      AP1 = AP2 = l->FParaIndex;
      AC1 = AC2 = l->FCharPos;
      break;
    }
    if (d->Type_() == audtSelection) {
      auto* s = static_cast<TQuarnUndoDataSelection*>(d);
      AP1 = s->FParaIndex1;
      AC1 = s->FCharPos1;
      AP2 = s->FParaIndex2;
      AC2 = s->FCharPos2;
      break;
    }
  }
  return FocusDoc() && AP1 <= AP2;
}

void TQuarnUndo::SaveCharProps(TQuarnCommand ACmd) {
  int32_t p1, c1, p2, c2;
  if (!FindRange(p1, c1, p2, c2)) return;
  TQuarnLogParas* list = FocusDoc()->Paras();
  // Items that are tables carry no paragraph index of their own: their cells are not saved.
  auto para = [&](int32_t AIndex) -> TQuarnLogPara* {
    if (AIndex < 0 || AIndex >= list->Count()) return nullptr;
    TQuarnLogParaItem* it = list->GetItems(AIndex);
    return it->Type_() == alptPara ? it->AsPara() : nullptr;
  };
  if (p1 == p2 && c1 == c2) {
    // A caret without a selection formats the word around it: that is what must come back.
    int32_t w1 = 0, w2 = 0;
    if (TQuarnLogPara* p = para(p1); p && p->WordAtPos(c1, w1, w2) && w1 < w2)
      SaveCharRange(ACmd, p1, w1, w2);
    return;
  }
  if (p1 == p2) {
    SaveCharRange(ACmd, p1, c1, c2);
    return;
  }
  if (TQuarnLogPara* p = para(p1)) SaveCharRange(ACmd, p1, c1, p->EndOfParaPos());
  for (int32_t i = p1 + 1; i < p2; ++i)
    if (TQuarnLogPara* p = para(i)) SaveCharRange(ACmd, i, 1, p->EndOfParaPos());
  SaveCharRange(ACmd, p2, 1, c2);
}

void TQuarnUndo::SaveCharRange(TQuarnCommand ACmd, int32_t AIndex, int32_t AStart, int32_t AEnd) {
  TQuarnLogDocEditor* doc = FocusDoc();
  TQuarnLogParas* list = doc->Paras();
  if (AIndex < 0 || AIndex >= list->Count() || list->GetItems(AIndex)->Type_() != alptPara) return;
  TQuarnCharRuns* runs = list->GetItems(AIndex)->AsPara()->Runs();
  // The runs that hold the characters themselves: an empty run in front of one stands at the
  // same place and carries properties no character has.
  TQuarnCharRun* r1 = runs->FindAbsolute(AStart, true);
  TQuarnCharRun* r2 = runs->FindAbsolute(AEnd - 1, true);
  if (!r1 || !r2 || AEnd <= AStart) return;
  if (r1 == r2) {
    SaveChpx(ACmd, AIndex, r1->GetValidCHPX(), AStart, AEnd);
    return;
  }
  SaveChpx(ACmd, AIndex, r1->GetValidCHPX(), AStart, r1->EndPos());
  for (int32_t i = r1->Index() + 1; i < r2->Index(); ++i) {
    TQuarnCharRun* r = runs->Items(i);
    if (r->Len() > 0) SaveChpx(ACmd, AIndex, r->GetValidCHPX(), r->StartPos(), r->EndPos());
  }
  SaveChpx(ACmd, AIndex, r2->GetValidCHPX(), r2->StartPos(), AEnd);
}

void TQuarnUndo::SaveChpx(TQuarnCommand ACmd, int32_t AIndex, const TQuarnCHPX* ACHPX, int32_t AStart,
                          int32_t AEnd) {
  if (!ACHPX) return;
  // Font name, highlight and clearing save nothing.
  TQuarnPropItem item;
  if (!ReadPropRow(ChpRow(SavedId(ACmd, affChar)), *ACHPX, item)) return;
  // Neighbouring runs with the same value become one record.
  if (auto* last = dynamic_cast<TQuarnUndoDataDocPropSel*>(FUndoData.Last()))
    if (last->FCmd == ACmd && last->FGroup == FGroupCount && last->FIndex == AIndex &&
        CmpDocPropChpx(last->FProp, item)) {
      last->FCharPos2 = AEnd;
      return;
    }
  if (TQuarnPropItem* slot = AddCharProp(ACmd, AIndex, AStart, AEnd)) *slot = item;
}

void TQuarnUndo::SaveParaProps(TQuarnCommand ACmd) {
  int32_t p1, c1, p2, c2;
  if (!FindRange(p1, c1, p2, c2)) return;
  TQuarnLogParas* list = FocusDoc()->Paras();
  for (int32_t i = p1; i <= p2 && i < list->Count(); ++i) {
    if (i < 0 || list->GetItems(i)->Type_() != alptPara) continue;
    TQuarnLogPara* p = list->GetItems(i)->AsPara();
    const bool own = p->OwnPAPX() != nullptr;
    TQuarnUndoDataDocProp* rec = nullptr;
    {
      TQuarnPropItem* item = AddParaProp(oqcFormatPAPX, i);
      if (!item) return;
      rec = static_cast<TQuarnUndoDataDocProp*>(FUndoData.Last());
    }
    if (!own) {
      // Without properties of its own the paragraph shows what its style and the master give;
      // undo takes away what the change gives it.
      rec->FNoOwnPAPX = true;
      continue;
    }
    // A command that changes no paragraph property of its own saves nothing.
    const TQuarnFormatRow* row = QuarnFormatUndoRow(ACmd, affPara);
    if (!row) {
      DeleteLast();
      continue;
    }
    TQuarnPropItem& item = rec->FProp;
    ReadPropRow(PapRow(row->Id), *p->PAPX(), item);
    // A list level the paragraph does not have is no property to give back, unless the
    // command takes list levels away.
    if (item.Kind == oqcitObject && !item.ValObj && row->Form != affClear) item.Id = NoPropId;
  }
}

// --- the editor's recorders ---------------------------------------------------------------------

void TQuarnUndo::RecordCaretMove(TQuarnLogDocEditor* ADoc) {
  if (!FEnabled || !ADoc || !ADoc->CaretPos() || !ADoc->CaretPos()->Para()) return;
  // A caret that an edit left behind its paragraph's end (text before it replaced by a shorter
  // one) is put back at that end: replay moves it only to places that exist.
  TQuarnLogPos at(*ADoc->CaretPos());
  if (const int32_t end = std::max(1, at.Para()->EndOfParaPos()); at.CharPos() > end)
    at.Assign(at.Para(), end);
  Add(oqcMovePos, at);
}

void TQuarnUndo::RecordDeleteText(TQuarnLogDocEditor* ADoc) {
  if (!Recording() || !ADoc) return;
  RecordCaretMove(ADoc);
  if (ADoc->Revision() && ADoc->Revision()->TrackChanges()) {
    RecordTrackedDelete(ADoc);
    return;
  }
  TQuarnSelections* sels = ADoc->Selections();
  for (int32_t i = 0; i < sels->Count(); ++i) {
    TQuarnLogSelection* sel = sels->GetItems(i);
    auto list = std::make_unique<TQuarnLogParas>(nullptr, ADoc->ParaManager());
    {
      const TQuarnPilcrowScope marks(*sel);
      if (!sel->CopyContent(list.get()) || list->Count() == 0) continue;
    }
    if (sel->HasPara()) {
      // The deletion takes the marks of the paragraphs before the last position's paragraph,
      // never that paragraph's own (also not the document's last mark, which a copy includes):
      // given back with one, the undo would leave a paragraph too many.
      TQuarnLogParaItem* last = list->GetItems(list->Count() - 1);
      if (last->Type_() == alptPara)
        last->AsPara()->SetPilcrow(sel->Last()->CharPos() == 1 &&
                                   sel->Last()->Para() != sel->First()->Para());
      Add(oqcDelSelection, std::move(list));
      continue;
    }
    if (list->GetItems(0)->Type_() != alptPara) continue;
    TQuarnCharRuns* runs = list->GetItems(0)->AsPara()->Runs();
    std::vector<std::unique_ptr<TQuarnCharRun>> taken(size_t(runs->Count()));
    for (int32_t r = runs->Count() - 1; r >= 0; --r) taken[size_t(r)].reset(runs->Detach(r));
    for (auto& run : taken) Add(oqcDelSelection, std::move(run));
  }
}

void TQuarnUndo::RecordTrackedDelete(TQuarnLogDocEditor* ADoc) {
  // One record per list the selections lie in, covering all of them there: the deletion works
  // through the selections back to front, and a paragraph it takes out for real moves the ones
  // behind it.
  struct TRange {
    TQuarnLogParas* List;
    int32_t First, Last;
  };
  std::vector<TRange> ranges;
  TQuarnSelections* sels = ADoc->Selections();
  for (int32_t i = 0; i < sels->Count(); ++i) {
    const TQuarnLogSelection* sel = sels->GetItems(i);
    TQuarnLogPara* p1 = sel->First()->Para();
    TQuarnLogPara* p2 = sel->Last()->Para();
    // Ends in different lists (cells of one table) empty the cells rather than mark text: that
    // is no tracked deletion, and it has no record either way.
    if (!p1 || !p2 || !p1->Paras() || p1->Paras() != p2->Paras()) continue;
    const int32_t a = std::min(p1->Index(), p2->Index()), b = std::max(p1->Index(), p2->Index());
    auto it =
        std::find_if(ranges.begin(), ranges.end(), [&](const TRange& r) { return r.List == p1->Paras(); });
    if (it == ranges.end()) {
      ranges.push_back({p1->Paras(), a, b});
    } else {
      it->First = std::min(it->First, a);
      it->Last = std::max(it->Last, b);
    }
  }
  for (const TRange& r : ranges) {
    std::vector<TQuarnUndoCellStep> path;
    if (!PathTo(ADoc->Paras(), r.List, path)) continue;
    auto paras = std::make_unique<TQuarnLogParas>(nullptr, ADoc->ParaManager());
    for (int32_t i = r.First; i <= r.Last; ++i) r.List->GetItems(i)->Clone(paras.get());
    auto* rec = NewRecord<TQuarnUndoDataTrackedDelete>(oqcDelSelection);
    rec->FPath = std::move(path);
    rec->FIndex = r.First;
    rec->FCount = r.List->Count();
    rec->FParas = std::move(paras);
  }
}

void TQuarnUndo::ReplayTrackedDelete(TQuarnLogDocEditor& ADoc, TQuarnUndoDataTrackedDelete& AData) {
  if (!AData.FParas) return;
  TQuarnLogParas* list = ListAt(ADoc, AData.FPath);
  ADoc.Revision()->BeginUpdate();
  // A paragraph the deletion took out for real (the author's own pending insertion, all of it)
  // can only have been the range's first: it comes back as an empty one, filled below.
  while (list->Count() < AData.FCount) list->Insert(AData.FIndex);
  const int32_t saved = AData.FParas->Count();
  for (int32_t i = 0; i < saved && AData.FIndex + i < list->Count(); ++i) {
    TQuarnLogParaItem* dst = list->GetItems(AData.FIndex + i);
    const TQuarnLogParaItem* src = AData.FParas->GetItems(i);
    // Tables between the ends are never marked: they stand as they were.
    if (dst->Type_() != alptPara || src->Type_() != alptPara) continue;
    TQuarnLogPara* p = dst->AsPara();
    if (!src->AsPara()->OwnPAPX() && p->OwnPAPX()) p->PAPX()->Clear();
    p->Assign(src->AsPara(), true);
    p->MakeDirty();
  }
  // The range the deletion left to be watched for a move is gone with it, and its runs too.
  ADoc.Observers()->Clear();
  ADoc.Revision()->EndUpdate();
  if (ADoc.CaretPos()) ADoc.CaretPos()->InvalidateRow();
  ADoc.SetDirty(true);
  ADoc.SetRepaint(true);
}

void TQuarnUndo::RecordInsertText(TQuarnLogDocEditor* ADoc, const TQuarnLogPos& AStart) {
  if (!FEnabled || !ADoc || !ADoc->CaretPos() || !AStart.Para()) return;
  // Older than the range record, so replayed after it: the pasted text is gone by then.
  Add(oqcClipboardPaste, ADoc->TakePastedMove());
  const TQuarnLogPos& caret = *ADoc->CaretPos();
  if (AStart.Para() == caret.Para() && caret.CharPos() - AStart.CharPos() == 1)
    Add(oqcDelAtCaret);
  else
    Add(oqcDelSelection, AStart, caret);
}

void TQuarnUndo::RecordFormat(TQuarnLogDocEditor* ADoc, TQuarnCommand ACmd) {
  if (!ADoc) return;
  TQuarnSelections* sels = ADoc->Selections();
  if (sels->HasSelection())
    Add(oqcSelectSelection, *sels->GetItems(sels->Count() - 1));
  else if (ADoc->CaretPos())
    Add(oqcSelectSelection, static_cast<const TQuarnLogPos&>(*ADoc->CaretPos()));
  switch (ACmd) {
    case oqcFormatParaBullet:
    case oqcFormatParaNumbering:
    case oqcFormatParaMultilevel:
      Add(oqcFormatRemoveBulletNumbering);
      break;
    case oqcFormatRemoveBulletNumbering:
      Add(oqcFormatParaBulletNumbering);
      break;
    default:
      // A character command whose property has no saved form (a font name sets three; the
      // font dialog a whole list) keeps the characters' properties whole instead.
      if (ACmd == oqcFormatCHPX || (CommandIsCHPX(ACmd) && !QuarnFormatUndoRow(ACmd, affChar)))
        SaveRunFormats(ADoc, ACmd);
      else
        Add(ACmd);
      break;
  }
}

void TQuarnUndo::SaveRunFormats(TQuarnLogDocEditor* ADoc, TQuarnCommand ACmd) {
  if (!Recording() || !ADoc) return;
  // The range the format commands work on: the first selection, or the word around a caret
  // (or an empty selection), else nothing a character shows.
  TQuarnLogPos a, b;
  TQuarnSelections* sels = ADoc->Selections();
  if (sels->Count() > 0) {
    a.Assign(sels->GetItems(0)->First());
    b.Assign(sels->GetItems(0)->Last());
  } else if (ADoc->CaretPos() && ADoc->CaretPos()->Para()) {
    a.Assign(ADoc->CaretPos());
    b.Assign(ADoc->CaretPos());
  }
  if (!a.Para() || !b.Para()) return;
  if (b.Less(&a)) {
    const TQuarnLogPos t(a);
    a.Assign(&b);
    b.Assign(&t);
  }
  if (a.Para() == b.Para() && a.CharPos() == b.CharPos()) {
    int32_t w1 = 0, w2 = 0;
    if (!a.Para()->WordAtPos(a.CharPos(), w1, w2) || w1 >= w2) return;
    a.Assign(a.Para(), w1);
    b.Assign(a.Para(), w2);
  }
  TQuarnStyles* styles = ADoc->Styles();
  for (TQuarnLogPara* p = a.Para(); p; p = p == b.Para() ? nullptr : p->Next()) {
    const int32_t s = p == a.Para() ? a.CharPos() : 1;
    const int32_t e = p == b.Para() ? b.CharPos() : p->EndOfParaPos();
    std::vector<TQuarnUndoCellStep> path;
    if (e <= s || !PathTo(ADoc->Paras(), p->Paras(), path)) continue;
    std::vector<TQuarnUndoDataRunFormats::TPiece> pieces;
    TQuarnCharRuns* runs = p->Runs();
    for (int32_t i = 0; i < runs->Count(); ++i) {
      const TQuarnCharRun* r = runs->Items(i);
      const int32_t from = std::max(s, r->StartPos()), to = std::min(e, r->EndPos());
      if (to <= from) continue;
      pieces.push_back({to - from, CopyCHPX(r->CHPX(), styles)});
    }
    if (pieces.empty()) continue;
    auto* rec = NewRecord<TQuarnUndoDataRunFormats>(ACmd);
    rec->FPath = std::move(path);
    rec->FIndex = p->Index();
    rec->FCharPos1 = s;
    rec->FCharPos2 = e;
    rec->FPieces = std::move(pieces);
  }
}

void TQuarnUndo::ReplayRunFormats(TQuarnLogDocEditor& ADoc, TQuarnUndoDataRunFormats& AData) {
  TQuarnLogPara* p = ListAt(ADoc, AData.FPath)->GetParas(AData.FIndex);
  if (AData.FCharPos1 < 1 || AData.FCharPos2 > p->EndOfParaPos()) RaiseUndoPos();
  TQuarnCharRuns* runs = p->Runs();
  int32_t at = AData.FCharPos1;
  for (const TQuarnUndoDataRunFormats::TPiece& piece : AData.FPieces) {
    const int32_t end = at + piece.Len;
    SplitRunAt(*runs, at);
    SplitRunAt(*runs, end);
    for (int32_t i = 0; i < runs->Count(); ++i) {
      TQuarnCharRun* r = runs->Items(i);
      if (r->Len() > 0 && r->StartPos() >= at && r->EndPos() <= end) r->SetCHPX(piece.CHPX.get());
    }
    at = end;
  }
  p->CombineCharRuns();
  p->MakeDirty();
  ADoc.SetDirty(true);
  ADoc.SetRepaint(true);
}

void TQuarnUndo::RecordReplace(TQuarnLogDocEditor* ADoc, const TQuarnLogSelection& AMatch,
                               const UString& AText) {
  if (!Recording() || !ADoc) return;
  TQuarnLogPara* p = AMatch.First()->Para();
  if (!p || p != AMatch.Last()->Para()) return;
  std::vector<TQuarnUndoCellStep> path;
  if (!PathTo(ADoc->Paras(), p->Paras(), path)) return;
  auto rec = std::make_unique<TQuarnUndoDataReplace>();
  rec->FPath = std::move(path);
  rec->FIndex = p->Index();
  rec->FCharPos = std::min(AMatch.First()->CharPos(), AMatch.Last()->CharPos());
  rec->FLength = static_cast<int32_t>(AText.size());
  TQuarnLogSelection match;
  match.Assign(&AMatch);
  if (!match.IsEmpty()) {
    auto list = std::make_unique<TQuarnLogParas>(nullptr, ADoc->ParaManager());
    {
      const TQuarnPilcrowScope marks(match);
      match.CopyContent(list.get());
    }
    if (list->Count() > 0 && list->GetItems(0)->Type_() == alptPara) {
      TQuarnCharRuns* runs = list->GetItems(0)->AsPara()->Runs();
      while (runs->Count() > 0) {
        std::unique_ptr<TQuarnCharRun> r(runs->Detach(0));
        r->ClearParent();
        rec->FRuns.push_back(std::move(r));
      }
    }
  }
  rec->FCmd = oqcReplaceSelection;
  rec->FGroup = FGroupCount;
  FUndoData.Add(std::move(rec));
}

void TQuarnUndo::ReplayReplace(TQuarnLogDocEditor& ADoc, TQuarnUndoDataReplace& AData) {
  TQuarnLogPara* p = ListAt(ADoc, AData.FPath)->GetParas(AData.FIndex);
  const int32_t at = AData.FCharPos;
  if (at < 1 || AData.FLength < 0 || at + AData.FLength > p->EndOfParaPos()) RaiseUndoPos();
  if (AData.FLength > 0) p->DeleteText(at, at + AData.FLength);
  // Newest first at one place: the first run ends up in front.
  for (auto it = AData.FRuns.rbegin(); it != AData.FRuns.rend(); ++it) p->InsertCharRun(at, it->release());
  AData.FRuns.clear();
  p->CombineCharRuns();
  p->MakeDirty();
  if (ADoc.CaretPos()) ADoc.CaretPos()->InvalidateRow();
  ADoc.SetDirty(true);
  ADoc.SetRepaint(true);
}

void TQuarnUndo::HookDocument(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return;
  Add(ADoc);
  ADoc->CaretPos()->SetBeforeMoveEvent([this, ADoc](void*) { RecordCaretMove(ADoc); });
  ADoc->SetOnDeleteText([this, ADoc](void*) { RecordDeleteText(ADoc); });
  ADoc->SetOnInsertText([this, ADoc](void* AStart) {
    if (AStart) RecordInsertText(ADoc, *static_cast<TQuarnLogPos*>(AStart));
  });
  ADoc->SetOnReplaceText([this, ADoc](const TQuarnLogSelection& AMatch, const UString& AText) {
    RecordReplace(ADoc, AMatch, AText);
  });
}

void TQuarnUndo::UnhookDocument(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return;
  ADoc->CaretPos()->SetBeforeMoveEvent(nullptr);
  ADoc->SetOnDeleteText(nullptr);
  ADoc->SetOnInsertText(nullptr);
  ADoc->SetOnReplaceText(nullptr);
}

// --- state --------------------------------------------------------------------------------------

void TQuarnUndo::Clear() {
  FUndoData.Clear();
  FGroupCount = 0;
  FRecordUndo = 0;
}

void TQuarnUndo::SetRecordUndo(bool AValue) {
  if (AValue)
    ++FRecordUndo;
  else if (FRecordUndo > 0)
    --FRecordUndo;
}

TQuarnUndoDataType TQuarnUndo::PeekUndo() const { return Empty() ? audtNone : FUndoData.Last()->Type_(); }
int32_t TQuarnUndo::PeekGroup() const { return Empty() ? -1 : FUndoData.Last()->FGroup; }
TQuarnCommand TQuarnUndo::PeekCommand() const { return Empty() ? oqcNone : FUndoData.Last()->FCmd; }

void TQuarnUndo::DEBUG_Dump(TStringList& ALines) const {
  for (int32_t i = 0; i < FUndoData.Count(); ++i) ALines.Add(FUndoData.Items(i)->AsString());
}

void TQuarnUndo::GetSelection(TQuarnLogSelection& ASelection) const {
  ASelection.Clear();
  TQuarnLogDocEditor* doc = FocusDoc();
  if (!doc) return;
  for (int32_t i = FUndoData.Count() - 1; i >= 0; --i) {
    TQuarnUndoData* d = FUndoData.Items(i);
    if (d->Type_() == audtLogPos) {
      auto* l = static_cast<TQuarnUndoDataLogPos*>(d);
      TQuarnLogPara* p = ParaAt(*doc, l->FParaIndex);
      ASelection.First()->Assign(p, l->FCharPos);
      ASelection.Last()->Assign(p, l->FCharPos);
      return;
    }
    if (d->Type_() == audtSelection) {
      auto* s = static_cast<TQuarnUndoDataSelection*>(d);
      ASelection.First()->Assign(ParaAt(*doc, s->FParaIndex1), s->FCharPos1);
      ASelection.Last()->Assign(ParaAt(*doc, s->FParaIndex2), s->FCharPos2);
      return;
    }
  }
}

// --- replay ----------------------------------------------------------------------------------

void TQuarnUndo::Undo() {
  if (Empty()) return;
  TQuarnUndoReplayScope scope(*this);
  const int32_t group = PeekGroup();
  do {
    // Out of the list first: a record whose replay raises is gone with it, so the next undo
    // goes on with the older records instead of failing on the same one for ever.
    std::unique_ptr<TQuarnUndoData> rec = FUndoData.ExtractLast();
    if (!Replay(*rec)) break;
  } while (!Empty() && PeekGroup() == group);
}

bool TQuarnUndo::Replay(TQuarnUndoData& AData) {
  if (AData.Type_() == audtFocusDoc) {
    FFocusDoc = static_cast<TQuarnUndoDataFocusDoc&>(AData).FDoc;
    return true;
  }
  TQuarnLogDocEditor* doc = FocusDoc();
  // The focus document has been freed since: its records have nothing to act on.
  if (!doc) return true;
  TQuarnCaretLogPhyPosition* caret = doc->CaretPos();
  switch (AData.Type_()) {
    case audtCommand:
      switch (AData.FCmd) {
        case oqcControlNewPara:
        case oqcDelAtCaret:
          doc->CmdDelete(oqcDelCharLeft);
          break;
        case oqcFormatBold:
        case oqcFormatItalic:
        case oqcFormatUnderline:
          doc->CmdFormat(AData.FCmd);
          break;
        default:
          break;
      }
      break;
    case audtDocProp: {
      auto& d = static_cast<TQuarnUndoDataDocProp&>(AData);
      TQuarnLogPara* p = ParaAt(*doc, d.FIndex);
      if (d.FNoOwnPAPX) {
        p->PAPX()->Clear();
      } else {
        TQuarnPAPX* x = p->PAPX();
        x->Remove(d.FProp.Id);
        if (d.FProp.Id != NoPropId) PutSavedValue(*x, d.FProp);
      }
      p->MakeDirty();
      doc->SetDirty(true);
      break;
    }
    case audtDocPropSel: {
      auto& d = static_cast<TQuarnUndoDataDocPropSel&>(AData);
      TQuarnLogPara* p = ParaAt(*doc, d.FIndex);
      TQuarnLogSelection sel;
      sel.First()->Assign(p, d.FCharPos1);
      sel.Last()->Assign(p, d.FCharPos2);
      if (d.FCharPos1 == d.FCharPos2) sel.SelectWordAtFirstPos(false);
      TQuarnCHPX chpx(doc->MasterCHP());
      PutSavedValue(chpx, d.FProp);
      sel.Format(&chpx);
      doc->SetDirty(true);
      break;
    }
    case audtChar:
      if (caret && caret->Para())
        caret->Para()->InsertText(UString(1, static_cast<TQuarnUndoDataChar&>(AData).FChar),
                                  caret->CharPos());
      break;
    case audtText: {
      const UString& text = static_cast<TQuarnUndoDataText&>(AData).FText;
      if (caret && caret->Para()) {
        caret->Para()->InsertText(text, caret->CharPos());
        doc->CmdMove(oqcMoveRelative, static_cast<int32_t>(text.size()));
      }
      break;
    }
    case audtParas: {
      auto& d = static_cast<TQuarnUndoDataParas&>(AData);
      if (caret && caret->Para() && d.FParas && d.FParas->Count() > 0) {
        TQuarnLogParas* list = caret->Para()->Paras();
        const int32_t at = caret->Para()->Index();
        const TQuarnLogPos pos(*caret);
        list->Insert(&pos, d.FParas.get());
        TQuarnLogParaItem* lastItem = d.FParas->GetItems(d.FParas->Count() - 1);
        if (lastItem->Type_() == alptPara && !lastItem->AsPara()->Pilcrow()) {
          const int32_t target = d.FParas->Count() + at - 1;
          if (target >= 0 && target < list->Count() && list->GetItems(target)->Type_() == alptPara)
            list->GetItems(target)->AsPara()->Assign(lastItem->AsPara(), false);
        }
        doc->SetDirty(true);
        doc->SetRepaint(true);
      }
      // The content is back; the caret follows with the next undo.
      return false;
    }
    case audtCharRun: {
      auto& d = static_cast<TQuarnUndoDataCharRun&>(AData);
      if (caret && caret->Para() && d.FCharRun) {
        TQuarnLogPara* p = caret->Para();
        p->InsertCharRun(caret->CharPos(), d.FCharRun.get());
        d.FCharRun.release();  // the paragraph owns it now
        p->CombineCharRuns();

        doc->SetDirty(true);
      }
      break;
    }
    case audtLogPos: {
      auto& d = static_cast<TQuarnUndoDataLogPos&>(AData);
      doc->CmdMove(oqcMovePos, TQuarnLogPos(ParaAt(*doc, d.FParaIndex), d.FCharPos));
      break;
    }
    case audtLogPosTable: {
      auto& d = static_cast<TQuarnUndoDataLogPosTable&>(AData);
      TQuarnTable* t = doc->Paras()->GetTables(d.FTableIndex);
      TQuarnTableCell* cell = t->Rows()->Items(d.FRowIndex)->Items(d.FCellIndex);
      doc->CmdMove(oqcMovePos, TQuarnLogPos(cell->Paras()->GetParas(d.FParaIndex), d.FCharPos));
      break;
    }
    case audtSelection:
    case audtDelete: {
      auto& d = static_cast<TQuarnUndoDataDelete&>(AData);
      TQuarnLogSelection sel;
      sel.First()->Assign(ParaAt(*doc, d.FParaIndex1), d.FCharPos1);
      sel.Last()->Assign(ParaAt(*doc, d.FParaIndex2), d.FCharPos2);
      if (AData.Type_() == audtSelection)
        doc->CmdSelect(oqcSelectSelection, sel);
      else
        doc->CmdDelete(oqcDelSelection, sel);
      break;
    }
    case audtMove: {
      auto& d = static_cast<TQuarnUndoDataMove&>(AData);
      if (d.FMove) {
        doc->Revision()->BeginUpdate();
        QuarnUndoMove(*doc->Paras(), *d.FMove, doc->Observers());
        doc->Revision()->EndUpdate();
        doc->SetDirty(true);
        doc->SetRepaint(true);
      }
      break;
    }
    case audtTrackedDelete:
      ReplayTrackedDelete(*doc, static_cast<TQuarnUndoDataTrackedDelete&>(AData));
      break;
    case audtReplace:
      ReplayReplace(*doc, static_cast<TQuarnUndoDataReplace&>(AData));
      break;
    case audtRunFormats:
      ReplayRunFormats(*doc, static_cast<TQuarnUndoDataRunFormats&>(AData));
      break;
    case audtCell: {
      auto& d = static_cast<TQuarnUndoDataCell&>(AData);
      if (d.FCmd == oqcTableInsertColsLeft && d.FCell && HasNestedCell(doc->Paras(), d.FCell))
        doc->CmdTable(oqcTableDeleteCol, *d.FCell);
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace quarn
