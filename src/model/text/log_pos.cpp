// Logical positions: assignment, document order across nested tables, and the moves.
#include "model/text/log_pos.h"

#include <algorithm>

#include "base/exception.h"
#include "model/core/text_chars.h"
#include "model/fields/fields.h"
#include "model/props/chp.h"
#include "model/props/revision_data.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/root_data.h"
#include "model/text/tables.h"

namespace quarn {

namespace {

// Walks stop after this many steps; a real document ends long before.
constexpr int32_t kMaxSteps = 100000000;

int32_t LevelOf(const TQuarnLogPara* APara) { return APara->Paras() ? APara->Paras()->Level() : 0; }

// The revision data a run carries, its own or its character properties'.
const TQuarnRevisionData* RevisionOf(const TQuarnCharRun* ACR) {
  if (!ACR) return nullptr;
  if (ACR->Revision()) return ACR->Revision();
  return ACR->GetRevisionCHPX();
}

bool IsMarkerStart(const TQuarnCharRun* ACR) {
  if (!ACR || ACR->Type_() != acrtLinked) return false;
  auto* l = static_cast<const TQuarnCharRunLinked*>(ACR);
  return l->Position() == acrlpFirst &&
         (l->LinkedType() == acrltPermission || l->LinkedType() == acrltComplexField);
}

}  // namespace

// --- assignment ------------------------------------------------------------------------------------

void TQuarnLogPos::SetCharPos(int32_t AValue) {
  if (AValue <= 0) throw Exception("Invalid char pos");
  FCharPos = AValue;
}

int32_t TQuarnLogPos::EndOfParaPos() const { return FPara ? FPara->EndOfParaPos() : 0; }

bool TQuarnLogPos::Valid() const { return FPara && FCharPos >= 1 && FCharPos <= FPara->EndOfParaPos(); }

void TQuarnLogPos::Assign(TQuarnLogPara* APara, int32_t ACP) {
  if (APara && APara->Type_() != alptPara) throw Exception("Invalid para type");
  FPara = APara;
  SetCharPos(ACP);
}

void TQuarnLogPos::Assign(TQuarnLogParaItem* AItem, int32_t ACP) {
  if (AItem && AItem->Type_() == alptTable) {
    auto* t = AItem->AsTable();
    TQuarnTableCell* c = t->FirstCell();
    FPara = c && !c->Paras()->Empty() ? c->Paras()->GetParas(0) : nullptr;
    SetCharPos(1);
    return;
  }
  FPara = AItem ? AItem->AsPara() : nullptr;
  SetCharPos(ACP);
}

void TQuarnLogPos::Assign(TQuarnLogPara* APara, const TQuarnCharRun* ACR) {
  FPara = APara;
  FCharPos = ACR ? ACR->StartPos() : 1;
}

void TQuarnLogPos::AssignEnd(TQuarnLogPara* APara) {
  FPara = APara;
  FCharPos = std::max(APara ? APara->EndOfParaPos() : 1, 1);
}

void TQuarnLogPos::AssignEnd(TQuarnLogPara* APara, const TQuarnCharRun* ACR) {
  FPara = APara;
  FCharPos = ACR ? ACR->EndPos() : 1;
}

void TQuarnLogPos::Assign(TQuarnTableCell* ACell) {
  FPara = ACell ? ACell->FirstPara() : nullptr;
  FCharPos = 1;
}

void TQuarnLogPos::Assign(const TQuarnBookmark* ABookmark) {
  auto* sel = ABookmark ? dynamic_cast<const TQuarnFieldSelectionImpl*>(ABookmark->Selection()) : nullptr;
  if (!sel || !sel->FirstPara()) {
    Clear();
    return;
  }
  Assign(sel->FirstPara(), static_cast<const TQuarnCharRun*>(sel->FirstRun()));
}

void TQuarnLogPos::GoTo(TQuarnLogPara* APara, bool AAtEnd) {
  FParaChanged = APara != FPara;
  FPara = APara;
  FCharPos = AAtEnd && APara ? std::max(APara->EndOfParaPos(), 1) : 1;
}

// --- document order ----------------------------------------------------------------------------------

int32_t TQuarnLogPos::Compare(const TQuarnLogPos* ALP) const {
  TQuarnPosCompareData d;
  return Compare(ALP, d);
}

// Climbs from the two positions' cells to where their paths meet: one list, a cell holding
// the other's table, two cells of one table, or two tables of one list.
int32_t TQuarnLogPos::Compare(const TQuarnLogPos* ALP, TQuarnPosCompareData& AData) const {
  TQuarnLogPara* s = FPara;
  TQuarnLogPara* a = ALP ? ALP->FPara : nullptr;
  if (!s || !a) return 0;
  if (s->Paras() == a->Paras()) {
    AData.CompareRes = apcrParaInSameParas;
    return s == a ? ALP->FCharPos - FCharPos : a->Index() - s->Index();
  }
  if (!SameStory(ALP)) return 0;
  const int32_t level1 = LevelOf(a);
  const int32_t level2 = LevelOf(s);
  AData.Level1 = level1;
  AData.Level2 = level2;
  if (level1 == 0) {
    TQuarnTableCell* c = s->Cell()->ParentCell(1);
    AData.Cell1 = c;
    AData.CompareRes = apcrTableAndRootPara;
    return a->Index() - (c ? c->Table()->Index() : 0);
  }
  if (level2 == 0) {
    TQuarnTableCell* c = a->Cell()->ParentCell(1);
    AData.Cell1 = c;
    AData.CompareRes = apcrRootParasAndTable;
    return (c ? c->Table()->Index() : 0) - s->Index();
  }

  TQuarnTableCell* cell1;
  TQuarnTableCell* cell2;
  TQuarnLogParaItem* item1 = a;
  TQuarnLogParaItem* item2 = s;
  TQuarnTableCell* kept = nullptr;
  TQuarnPosCompareResult res = apcrDifferentTables;
  if (level2 < level1) {
    TQuarnTable* t = nullptr;
    cell1 = a->Cell()->ParentCell(level2, t);
    item1 = t;
    cell2 = s->Cell();
    kept = a->Cell()->ParentCell(level2 + 1);
    res = apcrParaAndCellInSameCell;
  } else if (level1 < level2) {
    TQuarnTable* t = nullptr;
    cell1 = a->Cell();
    cell2 = s->Cell()->ParentCell(level1, t);
    item2 = t;
    kept = s->Cell()->ParentCell(level1 + 1);
    res = apcrCellAndParaInSameCell;
  } else {
    cell1 = a->Cell();
    cell2 = s->Cell();
  }
  TQuarnTableCell* const start1 = cell1;
  TQuarnTableCell* const start2 = cell2;
  bool climbed = false;
  for (int32_t guard = 0; cell1 && cell2 && guard < kMaxSteps; ++guard) {
    if (cell1 == cell2) {
      const int32_t result = item1->Index() - item2->Index();
      AData.ParaItem1 = item1;
      AData.ParaItem2 = item2;
      if (!climbed) {
        // One side's paragraph and the table holding the other side share this cell.
        AData.Cell1 = cell1;
        AData.Cell2 = kept;
        AData.CompareRes = res;
      } else {
        // Two tables inside one common cell: reported like two tables of the top-level list,
        // with the cells of the two tables on the paths; the common cell is the cell that
        // holds ParaItem1 and ParaItem2.
        const int32_t inner = cell1->Table()->Level() + 1;
        AData.Cell1 = start1 ? start1->ParentCell(inner) : nullptr;
        AData.Cell2 = start2 ? start2->ParentCell(inner) : nullptr;
        AData.CompareRes = apcrDifferentTables;
      }
      return result;
    }
    if (cell1->Table() == cell2->Table()) {
      AData.Cell1 = cell1;
      AData.Cell2 = cell2;
      AData.CompareRes = apcrDifferentCells;
      return cell2->Compare(cell1);
    }
    item1 = cell1->Table();
    item2 = cell2->Table();
    cell1 = cell1->ParentCell();
    cell2 = cell2->ParentCell();
    climbed = true;
  }
  AData.ParaItem1 = item1;
  AData.ParaItem2 = item2;
  AData.Cell1 = start1 ? start1->ParentCell(1) : nullptr;
  AData.Cell2 = start2 ? start2->ParentCell(1) : nullptr;
  AData.CompareRes = apcrDifferentTables;
  return item1->Index() - item2->Index();
}

bool TQuarnLogPos::Equal(const TQuarnLogPos* ALP) const {
  return Valid() && ALP->Valid() && Compare(ALP) == 0;
}
bool TQuarnLogPos::Greater(const TQuarnLogPos* ALP) const {
  return Valid() && ALP->Valid() && Compare(ALP) < 0;
}
bool TQuarnLogPos::GreaterEqual(const TQuarnLogPos* ALP) const {
  return Valid() && ALP->Valid() && Compare(ALP) <= 0;
}
bool TQuarnLogPos::Less(const TQuarnLogPos* ALP) const { return Valid() && ALP->Valid() && Compare(ALP) > 0; }
bool TQuarnLogPos::LessEqual(const TQuarnLogPos* ALP) const {
  return Valid() && ALP->Valid() && Compare(ALP) >= 0;
}

bool TQuarnLogPos::SameStory(const TQuarnLogPos* ALP) const {
  TQuarnLogParas* l1 = FPara ? FPara->Paras() : nullptr;
  TQuarnLogParas* l2 = ALP && ALP->FPara ? ALP->FPara->Paras() : nullptr;
  if (!l1 || !l2) return false;
  return l1 == l2 || l1->RootParas() == l2->RootParas();
}

bool TQuarnLogPos::SameCell(const TQuarnLogPos* ALP) const {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  return c && ALP && ALP->FPara && ALP->FPara->Cell() == c;
}

bool TQuarnLogPos::SameTable(const TQuarnLogPos* ALP) const {
  TQuarnTableCell* c1 = FPara ? FPara->Cell() : nullptr;
  TQuarnTableCell* c2 = ALP && ALP->FPara ? ALP->FPara->Cell() : nullptr;
  return c1 && c2 && c1->Table() == c2->Table();
}

// --- predicates ------------------------------------------------------------------------------------------

bool TQuarnLogPos::IsAtBeginningOfParas() const {
  if (!FPara || !FPara->Paras() || FPara->Paras()->Empty()) return false;
  return FCharPos == 1 && FPara->Paras()->_First() == FPara;
}

bool TQuarnLogPos::IsAtEndOfParas() const {
  if (!FPara || !FPara->Paras() || FPara->Paras()->Empty()) return false;
  return FPara->Paras()->_Last() == FPara && FCharPos == FPara->EndOfParaPos();
}

bool TQuarnLogPos::IsAtBeginningOfDoc() const { return FPara && !FPara->Cell() && IsAtBeginningOfParas(); }
bool TQuarnLogPos::IsAtEndOfDoc() const { return FPara && !FPara->Cell() && IsAtEndOfParas(); }

void TQuarnLogPos::SetWithinLimits() {
  if (!FPara) return;
  TQuarnLogParaIterator* it = FPara->Iterator();
  if (FPara->Index() < 0 && it && it->FirstPara()) FPara = it->FirstPara();
  if (FCharPos < 1) FCharPos = 1;
  TQuarnLogPara* last = it ? it->LastPara() : nullptr;
  if (last && last->Paras() == FPara->Paras() && FPara->Index() > last->Index()) {
    FPara = last;
    FCharPos = std::max(last->EndOfParaPos(), 1);
  } else if (FCharPos > FPara->EndOfParaPos()) {
    FCharPos = std::max(FPara->EndOfParaPos(), 1);
  }
}

// --- queries --------------------------------------------------------------------------------------------

TQuarnCharType TQuarnLogPos::CharType() const {
  if (!Valid()) return actInvalid;
  if (FCharPos >= FPara->EndOfParaPos()) return actEndOfPara;
  return CharacterType(GetCharAtPos());
}

UChar TQuarnLogPos::GetCharAtPos() const { return FPara ? FPara->GetChar(FCharPos) : UChar(0); }

TQuarnCharRun* TQuarnLogPos::GetCharRun() const {
  return FPara ? FPara->Runs()->FindAbsolute(FCharPos, true) : nullptr;
}

TQuarnCHPX* TQuarnLogPos::GetCHPX() const {
  if (!FPara) return nullptr;
  TQuarnCharRun* r = GetCharRun();
  if (r && r->CHPX()) return r->CHPX();
  TQuarnRootData* rd = FPara->RootData();
  return rd && rd->MasterCHP() ? rd->MasterCHP()->CHPX() : nullptr;
}

TQuarnCHPX* TQuarnLogPos::Get_CHPX() const {
  if (!FPara) return nullptr;
  if (TQuarnCharRun* r = GetCharRun()) return r->GetValidCHPX();
  TQuarnRootData* rd = FPara->RootData();
  return rd && rd->MasterCHP() ? rd->MasterCHP()->CHPX() : nullptr;
}

TQuarnPAPX* TQuarnLogPos::GetPAPX() const { return FPara ? FPara->PAPX() : nullptr; }

TQuarnHyperlink* TQuarnLogPos::GetHyperlink() const {
  if (!Valid()) return nullptr;
  TQuarnCharRun* r = GetCharRun();
  return r && r->Type_() == acrtHyperlink ? static_cast<TQuarnCharRunHyperlink*>(r)->Hyperlink() : nullptr;
}

TQuarnCharRun* TQuarnLogPos::IsInRevision() const {
  if (!Valid()) return nullptr;
  TQuarnCharRun* r = GetCharRun();
  return RevisionOf(r) ? r : nullptr;
}

void TQuarnLogPos::InsertText(const UString& AText) {
  if (Valid()) FPara->InsertText(AText, FCharPos);
}

void TQuarnLogPos::InsertGraphic(TQuarnGraphicObj* AGraphic) {
  if (Valid() && AGraphic) FPara->InsertGraphic(AGraphic, FCharPos, false);
}

// --- one-step moves ----------------------------------------------------------------------------------

// At the end of a paragraph followed by a table the position keeps its end position: a table
// is entered by cell and row moves, not by stepping over a paragraph mark.
bool TQuarnLogPos::MovePosNext() {
  FParaChanged = false;
  if (!FPara) return false;
  const int32_t e = FPara->EndOfParaPos();
  if (FCharPos < e) {
    if (FCharPos < 1) FCharPos = 1;
    FCharPos = std::min(FCharPos + 1, e);
    return true;
  }
  TQuarnLogPara* next = nullptr;
  if (FCharPos == e && FPara->Cell())
    next = FPara->Iterator() ? FPara->Iterator()->NextPara(FPara) : nullptr;
  else
    next = FPara->NextInParas();
  if (!next) return false;
  FPara = next;
  FCharPos = 1;
  FParaChanged = true;
  return true;
}

bool TQuarnLogPos::MovePosPrev() {
  FParaChanged = false;
  if (!FPara) return false;
  if (FCharPos >= 2) {
    --FCharPos;
    return true;
  }
  TQuarnLogPara* prev;
  if (FPara->Cell())
    prev = FPara->Iterator() ? FPara->Iterator()->PrevPara(FPara) : nullptr;
  else
    prev = FPara->PrevInParas();
  if (!prev) return false;
  FPara = prev;
  FCharPos = std::max(prev->EndOfParaPos(), 1);
  FParaChanged = true;
  return true;
}

void TQuarnLogPos::MoveEndOfPara() {
  FParaChanged = false;
  if (FPara) FCharPos = std::max(FPara->EndOfParaPos(), 1);
}

void TQuarnLogPos::MoveBeginningOfPara() {
  FParaChanged = false;
  FCharPos = 1;
}

void TQuarnLogPos::MoveEndOfDoc() {
  if (!FPara || !FPara->Iterator()) return;
  TQuarnLogPara* last = FPara->Iterator()->LastPara();
  if (!last) return;
  FParaChanged = last != FPara;
  FPara = last;
  FCharPos = last->Len() + 1;
}

void TQuarnLogPos::MoveBeginningOfDoc() {
  if (!FPara || !FPara->Iterator()) return;
  TQuarnLogPara* first = FPara->Iterator()->FirstPara();
  if (first) GoTo(first, false);
}

bool TQuarnLogPos::MoveParaNext() {
  if (!Valid()) {
    FPara = nullptr;
    return false;
  }
  TQuarnLogPara* next = FPara->Next();
  GoTo(next, false);
  return next != nullptr;
}

bool TQuarnLogPos::MoveParaPrev() {
  if (!Valid()) return false;
  TQuarnLogPara* prev = FPara->Prev();
  if (!prev) return false;
  GoTo(prev, true);
  return true;
}

// --- cell moves ------------------------------------------------------------------------------------------

bool TQuarnLogPos::MoveCellNext() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c || c->Paras()->Empty()) return false;
  TQuarnLogPara* p = c->NextPara(c->Paras()->_Last());
  if (!p) return false;
  GoTo(p, false);
  return true;
}

bool TQuarnLogPos::MoveCellPrev() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c || c->Paras()->Empty()) return false;
  TQuarnLogPara* p = c->PrevPara(c->Paras()->_First());
  if (!p) return false;
  GoTo(p, false);
  return true;
}

// Without a cell below the position leaves the table downwards: to the paragraph after the
// table, or, for a table that ends its cell, on down through the enclosing table. At the end
// of the document it stays in its cell.
bool TQuarnLogPos::MoveCellDown() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  FCharPos = 1;
  TQuarnLogPara* p = nullptr;
  if (TQuarnTableCell* below = c->NextCellDown()) p = below->FirstPara();
  if (!p && !c->Paras()->Empty()) {
    // Past every cell below: NextRow from the cell's last item climbs out of the table.
    TQuarnTable* t = c->Table();
    TQuarnLogParas* outer = t->Paras();
    if (outer && outer->Iterator())
      p = outer->Iterator()->NextRow(t);
    else if (outer)
      p = outer->Next(t);
  }
  if (!p) {
    FParaChanged = false;
    return false;
  }
  GoTo(p, false);
  return true;
}

bool TQuarnLogPos::MoveCellUp() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  TQuarnLogPara* p = nullptr;
  if (TQuarnTableCell* above = c->NextCellUp())
    p = above->FirstPara();
  else if (!c->Paras()->Empty())
    p = c->PrevRow(c->Paras()->_First());
  if (!p) return false;
  GoTo(p, false);
  return true;
}

bool TQuarnLogPos::MoveCellLeft() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  TQuarnLogPara* p = nullptr;
  if (TQuarnTableCell* left = c->NextCellLeft())
    p = left->LastPara();
  else if (!c->Paras()->Empty())
    p = c->PrevPara(c->Paras()->_First());
  if (!p) return false;
  GoTo(p, false);
  return true;
}

bool TQuarnLogPos::MoveCellRight() {
  TQuarnTableCell* c = FPara ? FPara->Cell() : nullptr;
  if (!c) return false;
  TQuarnLogPara* p = nullptr;
  if (TQuarnTableCell* right = c->NextCellRight())
    p = right->FirstPara();
  else if (!c->Paras()->Empty())
    p = c->NextPara(c->Paras()->_Last());
  if (!p) return false;
  GoTo(p, false);
  return true;
}

// --- character and run steps --------------------------------------------------------------------------

// Within a paragraph with runs a step goes at most to the pilcrow position (one beyond the end
// position) and then reports false, so loops over it always end.
bool TQuarnLogPos::MoveCharNext() {
  if (!FPara) return false;
  if (!FPara->Runs()->Empty()) {
    if (FCharPos > FPara->EndOfParaPos()) return false;
    ++FCharPos;
    return true;
  }
  TQuarnLogPara* next = FPara->Next();
  FPara = next;
  FCharPos = 1;
  FParaChanged = true;
  return false;
}

bool TQuarnLogPos::MoveCharPrev() {
  if (!FPara) return false;
  --FCharPos;
  if (FCharPos > 0) return true;
  TQuarnLogPara* prev = FPara->Prev();
  if (!prev) {
    FCharPos = 1;
    return false;
  }
  FPara = prev;
  FCharPos = std::max(prev->EndOfParaPos(), 1);
  FParaChanged = true;
  return true;
}

bool TQuarnLogPos::MoveCharRunNext(TQuarnCharRun*& ACR) {
  if (!FPara) return false;
  if (ACR && ACR->Parent() == FPara->Runs())
    if (TQuarnCharRun* n = FPara->Runs()->Next(ACR)) {
      ACR = n;
      return true;
    }
  for (TQuarnLogPara* p = FPara->Next(); p; p = p->Next()) {
    FPara = p;
    if (!p->Runs()->Empty()) {
      ACR = p->CRFirst();
      return true;
    }
  }
  FPara = nullptr;
  ACR = nullptr;
  return false;
}

bool TQuarnLogPos::MoveCharRunPrev(TQuarnCharRun*& ACR) {
  if (!FPara) return false;
  if (ACR && ACR->Parent() == FPara->Runs())
    if (TQuarnCharRun* n = FPara->Runs()->Prev(ACR)) {
      ACR = n;
      return true;
    }
  for (TQuarnLogPara* p = FPara->Prev(); p; p = p->Prev()) {
    FPara = p;
    if (!p->Runs()->Empty()) {
      ACR = p->CRLast();
      return true;
    }
  }
  FPara = nullptr;
  ACR = nullptr;
  return false;
}

bool TQuarnLogPos::MoveStartOfCharType(TQuarnCharType ACharType) {
  if (!Valid()) return false;
  int32_t cp = FCharPos;
  for (int32_t guard = 0; FPara && guard < kMaxSteps; ++guard) {
    if (FPara->FindFirstCharOfCharType(ACharType, cp)) {
      FCharPos = std::max(cp, 1);
      return true;
    }
    FPara = FPara->Next();
    FParaChanged = true;
    cp = 1;
    FCharPos = 1;
  }
  return false;
}

bool TQuarnLogPos::MoveEndOfCharType(TQuarnCharType ACharType) {
  if (!Valid()) return false;
  int32_t cp = FCharPos;
  for (int32_t guard = 0; FPara && guard < kMaxSteps; ++guard) {
    if (FPara->FindLastCharOfCharType(ACharType, cp)) {
      FCharPos = std::max(cp, 1);
      return true;
    }
    FPara = FPara->Prev();
    FParaChanged = true;
    cp = FPara ? std::max(FPara->EndOfParaPos(), 1) : 1;
    FCharPos = cp;
  }
  return false;
}

// --- word moves ------------------------------------------------------------------------------------------

bool TQuarnLogPos::MoveWordNext() {
  if (!Valid() || IsAtEndOfDoc()) return false;
  MoveCharNext();
  if (IsWordChar())
    while (Valid() && IsWordChar()) MoveCharNext();
  while (Valid() && !IsWordChar()) MoveCharNext();
  return Valid();
}

// Stepping back over a word stops at the paragraph's first character, so the first word of a
// paragraph is found without crossing into the previous paragraph's mark.
bool TQuarnLogPos::MoveWordPrev() {
  if (!Valid() || IsAtBeginningOfDoc()) return false;
  MoveCharPrev();
  auto backWhile = [this](bool AWord) {
    while (Valid() && !IsAtBeginningOfDoc() && IsWordChar() == AWord) {
      if (AWord && FCharPos <= 1) break;
      // No paragraph before (a cell at the very start of the document): nothing to skip.
      if (!MoveCharPrev()) break;
    }
  };
  if (IsWordChar()) {
    backWhile(true);
  } else {
    backWhile(false);
    backWhile(true);
  }
  if (!IsWordChar()) MoveCharNext();
  return Valid();
}

bool TQuarnLogPos::MoveWordEnd() {
  if (!Valid() || IsAtEndOfDoc() || !IsWordChar()) return false;
  const int32_t start = FCharPos;
  while (Valid() && IsWordChar()) MoveCharNext();
  return FCharPos != start;
}

// --- revision and editable-place moves --------------------------------------------------------------------

bool TQuarnLogPos::MoveRevisionNext() {
  if (!Valid()) return false;
  TQuarnLogPos start(*this);
  TQuarnCharRun* r = GetCharRun();
  for (int32_t guard = 0; guard < kMaxSteps && MoveCharRunNext(r); ++guard)
    if (r->HasEnabledRevision()) {
      FCharPos = r->StartPos();
      FParaChanged = FPara != start.FPara;
      return true;
    }
  Assign(&start);
  return false;
}

bool TQuarnLogPos::MoveRevisionPrev() {
  if (!Valid()) return false;
  TQuarnLogPos start(*this);
  TQuarnCharRun* r = GetCharRun();
  for (int32_t guard = 0; guard < kMaxSteps && MoveCharRunPrev(r); ++guard)
    if (r->HasEnabledRevision()) {
      FCharPos = r->EndPos();
      FParaChanged = FPara != start.FPara;
      return true;
    }
  Assign(&start);
  return false;
}

bool TQuarnLogPos::MoveRevisionBeginning() {
  if (!Valid()) return false;
  TQuarnCharRun* r = GetCharRun();
  const TQuarnRevisionData* rev = RevisionOf(r);
  if (!rev) return false;
  TQuarnCharRun* first = r;
  for (TQuarnCharRun* p = FPara->Runs()->Prev(r); p; p = FPara->Runs()->Prev(p)) {
    const TQuarnRevisionData* pr = RevisionOf(p);
    if (!pr || pr->Id() != rev->Id()) break;
    first = p;
  }
  FCharPos = first->StartPos();
  return true;
}

bool TQuarnLogPos::MoveRevisionEnd() {
  if (!Valid()) return false;
  TQuarnCharRun* r = GetCharRun();
  const TQuarnRevisionData* rev = RevisionOf(r);
  if (!rev) return false;
  TQuarnCharRun* last = r;
  for (TQuarnCharRun* n = FPara->Runs()->Next(r); n; n = FPara->Runs()->Next(n)) {
    const TQuarnRevisionData* nr = RevisionOf(n);
    if (!nr || nr->Id() != rev->Id()) break;
    last = n;
  }
  FCharPos = last->EndPos();
  return true;
}

bool TQuarnLogPos::MoveEditNext() {
  if (!Valid()) return false;
  TQuarnLogPos start(*this);
  TQuarnCharRun* r = GetCharRun();
  for (int32_t guard = 0; guard < kMaxSteps && MoveCharRunNext(r); ++guard)
    if (IsMarkerStart(r) || (r->Type_() == acrtText && !r->GetReadOnly())) {
      FCharPos = r->StartPos();
      FParaChanged = FPara != start.FPara;
      return true;
    }
  Assign(&start);
  return false;
}

bool TQuarnLogPos::MoveEditPrev() {
  if (!Valid()) return false;
  TQuarnLogPos start(*this);
  TQuarnCharRun* r = GetCharRun();
  int32_t guard = 0;
  bool ok = r != nullptr;
  while (ok && r->Type_() == acrtText && guard++ < kMaxSteps) ok = MoveCharRunPrev(r);
  while (ok && r->Type_() == acrtLinked && guard++ < kMaxSteps) ok = MoveCharRunPrev(r);
  while (ok && !IsMarkerStart(r) && guard++ < kMaxSteps) ok = MoveCharRunPrev(r);
  if (ok && IsMarkerStart(r)) {
    FCharPos = r->StartPos();
    FParaChanged = FPara != start.FPara;
    return true;
  }
  Assign(&start);
  return false;
}

}  // namespace quarn
