#include "editor/selections.h"

#include <algorithm>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "layout/log_phy_position.h"
#include "model/fields/fields.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"

namespace quarn {

TQuarnSelections::TQuarnSelections(TQuarnLogDocEditor* ADoc, TQuarnCaretLogPhyPosition* ACaret)
    : FDoc(ADoc),
      FAnchor(std::make_unique<TQuarnLogPos>()),
      FCaretPos(ACaret),
      FTempPos1(std::make_unique<TQuarnLogPos>()),
      FTempPos2(std::make_unique<TQuarnLogPos>()),
      FRevision(ADoc ? ADoc->Revision() : nullptr) {}

TQuarnSelections::~TQuarnSelections() { TQuarnLogSelections::Clear(); }

TQuarnLogSelection* TQuarnSelections::Add() {
  TQuarnLogSelection* s = TQuarnLogSelections::Add();
  if (FDoc && FDoc->Paras()->Count() > 0) {
    TQuarnLogPara* p = FDoc->Paras()->First();
    s->First()->Assign(p, 1);
    s->Last()->Assign(p, 1);
  }
  return s;
}

TQuarnLogSelection* TQuarnSelections::Add(int32_t AParaIndex1, int32_t AParaIndex2) {
  TQuarnLogParas* paras = FDoc->Paras();
  // Both items are checked before anything is added.
  TQuarnLogParaItem* i1 = paras->GetItems(AParaIndex1);
  TQuarnLogParaItem* i2 = paras->GetItems(AParaIndex2);
  if (i1->Type_() != alptPara || i2->Type_() != alptPara) throw Exception("Para item is not para");
  TQuarnLogPara* p2 = i2->AsPara();
  return TQuarnLogSelections::Add(i1->AsPara(), 1, p2, p2->EndOfParaPos());
}

TQuarnLogSelection* TQuarnSelections::AddCaret() {
  TQuarnLogSelection* s = TQuarnLogSelections::Add();
  if (FDoc && FDoc->Paras()->Count() > 0 && FCaretPos) {
    s->First()->Assign(FCaretPos);
    s->Last()->Assign(FCaretPos);
  }
  return s;
}

void TQuarnSelections::Clear() {
  TQuarnLogSelections::Clear();
  FAnchor->Clear();
  FStatus = assNone;
  FAnchorCell = nullptr;
  if (FCaretPos) FCaretPos->SetCell(nullptr);
}

void TQuarnSelections::ClearEmpty() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (GetItems(i)->IsEmpty()) Delete(i);
}

bool TQuarnSelections::IsEmpty() const { return Count() > 0 && GetItems(0)->IsEmpty(); }

bool TQuarnSelections::GetCellMode() const { return FCaretPos && FCaretPos->Cell(); }

void TQuarnSelections::DropAnchor() {
  if (FCaretPos) FAnchor->Assign(FCaretPos);
  FStatus = assUpdating;
}

void TQuarnSelections::SetToCaret() {
  if (Count() == 0) TQuarnLogSelections::Add();
  if (FCaretPos) {
    GetItems(0)->First()->Assign(FCaretPos);
    GetItems(0)->Last()->Assign(FCaretPos);
  }
  FStatus = assUpdating;
}

void TQuarnSelections::CopyToTemp() {
  if (Count() == 0) return;
  FTempPos1->Assign(GetItems(0)->First());
  FTempPos2->Assign(GetItems(0)->Last());
}

void TQuarnSelections::Normalize() {
  if (Count() == 0) TQuarnLogSelections::Add();
  if (!FCaretPos) return;
  TQuarnLogSelection* s = GetItems(0);
  if (FAnchor->Compare(FCaretPos) >= 0) {
    s->First()->Assign(FAnchor.get());
    s->Last()->Assign(FCaretPos);
  } else {
    s->First()->Assign(FCaretPos);
    s->Last()->Assign(FAnchor.get());
  }
}

void TQuarnSelections::Update() {
  Normalize();
  if (Count() > 0 && GetItems(Count() - 1)->IsEmpty()) Delete(Count() - 1);
}

void TQuarnSelections::SelectAll() {
  Clear();
  TQuarnLogParas* paras = FDoc->Paras();
  TQuarnLogPara* first = paras->First();
  TQuarnLogPara* last = paras->Last();
  if (!first || !last) return;
  TQuarnLogSelections::Add(first, 1, last, last->EndOfParaPos());
  if (FCaretPos) {
    FCaretPos->Assign(first, 1);
    FCaretPos->MoveEndOfPara();
  }
}

void TQuarnSelections::SelectBetweenTags(const UString& AStartTag, const UString& AEndTag) {
  // An empty tag would match everywhere without advancing.
  if (AStartTag.empty() || AEndTag.empty()) return;
  for (TQuarnLogPara* p = FDoc->FirstPara(); p; p = FDoc->NextPara(p)) {
    UString text = p->GetText();
    size_t from = 0;
    for (;;) {
      size_t s = text.find(AStartTag, from);
      if (s == UString::npos) break;
      size_t e = text.find(AEndTag, s);
      if (e == UString::npos) {
        from = s + AStartTag.size();
        continue;
      }
      TQuarnLogSelections::Add(p, static_cast<int32_t>(s) + 1, p,
                               static_cast<int32_t>(e + AEndTag.size()) + 1);
      // An end tag found at the start tag's own place would not advance: go on after the start.
      from = e > s ? e : s + AStartTag.size();
    }
  }
}

void TQuarnSelections::MakeBookmarksFromTags(const UString& AStartTag, const UString& AEndTag,
                                             const UString& APrefix) {
  Clear();
  SelectBetweenTags(AStartTag, AEndTag);
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnLogSelection* s = GetItems(i);
    UString t = s->GetPlainText();
    size_t cut = AStartTag.size() + AEndTag.size();
    UString inner = t.size() >= cut ? t.substr(AStartTag.size(), t.size() - cut) : UString();
    UString name = APrefix + inner;
    if (FDoc->Bookmarks()->Find(name)) {
      // A taken numbered name counts on until a free one is found.
      int64_t n = i + 1;
      while (FDoc->Bookmarks()->Find(name + IntToStr(n))) ++n;
      name += IntToStr(n);
    }
    s->First()->Para()->InsertBookmark(s->First()->CharPos(), s->Last()->CharPos(), name);
  }
  Clear();
}

TQuarnTableCell* TQuarnSelections::CaretCell() const {
  if (!FCaretPos || !FCaretPos->Para()) return nullptr;
  return FCaretPos->Cell() ? FCaretPos->Cell() : FCaretPos->Para()->Cell();
}

void TQuarnSelections::TableDeleteRow() {
  TQuarnTableCell* cell = CaretCell();
  if (!cell) return;
  TQuarnTable* table = cell->Table();
  int32_t col = cell->Index();
  int32_t row = cell->Row()->Index();
  TQuarnTableCell* anchorCell = FAnchor->Para() ? FAnchor->Para()->Cell() : nullptr;
  // The anchor's row index means something only in the caret's own table: a cell of a nested
  // or an outer table would name rows of another table.
  if (anchorCell && anchorCell->Table() == table) {
    int32_t r1 = std::min(anchorCell->Row()->Index(), row);
    int32_t r2 = std::max(anchorCell->Row()->Index(), row);
    for (int32_t r = r2; r >= r1; --r) table->DeleteRow(r);
  } else {
    table->DeleteRow(row);
  }
  Clear();
  // The caret's paragraph may have gone with its row: it is placed afresh, never moved from
  // where it was.
  FCaretPos->Clear();
  if (table->Count() > 0) {
    TQuarnTableCell* target = table->GetCells(col, std::min(row, table->Count() - 1));
    if (target && target->Paras()->First()) FCaretPos->Assign(target->Paras()->First(), 1);
  }
}

void TQuarnSelections::TableInsertRow(bool AAbove) {
  if (TQuarnTableCell* cell = CaretCell()) cell->Table()->InsertRow(cell, AAbove);
}

void TQuarnSelections::TableRowHeight(int32_t ARow, double AHeight) {
  TQuarnTableCell* cell = CaretCell();
  if (!cell) return;
  TQuarnTable* table = cell->Table();
  if (ARow >= 0 && ARow < table->Count()) table->GetRows(ARow)->SetAHeight(AHeight);
}

}  // namespace quarn
