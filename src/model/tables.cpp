// The table tree and its reading-order walk.
#include "model/tables.h"

#include "base/exception.h"
#include "model/log_paras.h"
#include "model/root_data.h"
#include "model/sep.h"
#include "model/tap.h"

namespace quarn {

// --- TQuarnTableCell ---------------------------------------------------------------------------

TQuarnTableCell::TQuarnTableCell(TQuarnTableRow* ARow) : FRow(ARow) {
  TQuarnLogParas* outer = ARow->Table()->Paras();
  FParas = std::make_unique<TQuarnLogParas>(this, outer ? outer->RootManager() : nullptr, this);
  FParas->SetOnDirtyPara([this](TQuarnLogPara* APara) { DirtyPara(APara); });
}

TQuarnTableCell::~TQuarnTableCell() {
  FParas->SetOnDirtyPara(nullptr);
  FParas.reset();
}

TQuarnTable* TQuarnTableCell::Table() const { return FRow->Table(); }

void TQuarnTableCell::DirtyPara(TQuarnLogPara* APara) {
  TQuarnLogParas* outer = Table()->Paras();
  if (outer) outer->FireDirtyPara(APara);
}

TQuarnLogPara* TQuarnTableCell::FirstPara() { return FParas->Empty() ? nullptr : FParas->First(); }
TQuarnLogPara* TQuarnTableCell::LastPara() { return FParas->Empty() ? nullptr : FParas->Last(); }

TQuarnTableCell* TQuarnTableCell::NextCell() {
  if (FIndex + 1 < FRow->Count()) return FRow->GetCells(FIndex + 1);
  TQuarnTableRows* rows = Table()->Rows();
  for (int32_t r = FRow->Index() + 1; r < rows->Count(); ++r)
    if (rows->Items(r)->Count() > 0) return rows->Items(r)->GetCells(0);
  return nullptr;
}

TQuarnTableCell* TQuarnTableCell::PrevCell() {
  if (FIndex > 0) return FRow->GetCells(FIndex - 1);
  TQuarnTableRows* rows = Table()->Rows();
  for (int32_t r = FRow->Index() - 1; r >= 0; --r)
    if (rows->Items(r)->Count() > 0) return rows->Items(r)->GetCells(rows->Items(r)->Count() - 1);
  return nullptr;
}

// After the last paragraph of a cell the walk goes on in the next cell that has one; after the
// table's last cell it leaves the table through the list that holds it.
TQuarnLogPara* TQuarnTableCell::NextPara(TQuarnLogParaItem* AItem) {
  if (TQuarnLogPara* p = FParas->Next(AItem)) return p;
  for (TQuarnTableCell* c = NextCell(); c; c = c->NextCell())
    if (TQuarnLogPara* p = c->FirstPara()) return p;
  TQuarnTable* t = Table();
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  if (TQuarnLogPara* p = outer->Next(t)) return p;
  return outer->Iterator() ? outer->Iterator()->NextPara(t) : nullptr;
}

TQuarnLogPara* TQuarnTableCell::PrevPara(TQuarnLogParaItem* AItem) {
  if (TQuarnLogPara* p = FParas->Prev(AItem)) return p;
  for (TQuarnTableCell* c = PrevCell(); c; c = c->PrevCell())
    if (TQuarnLogPara* p = c->LastPara()) return p;
  TQuarnTable* t = Table();
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  if (TQuarnLogPara* p = outer->Prev(t)) return p;
  return outer->Iterator() ? outer->Iterator()->PrevPara(t) : nullptr;
}

TQuarnTableCell* TQuarnTableCell::NextCellDown() {
  TQuarnTableRows* rows = Table()->Rows();
  int32_t r = FRow->Index() + 1;
  if (r < rows->Count() && FIndex < rows->Items(r)->Count()) return rows->Items(r)->GetCells(FIndex);
  return nullptr;
}

TQuarnTableCell* TQuarnTableCell::NextCellUp() {
  TQuarnTableRows* rows = Table()->Rows();
  int32_t r = FRow->Index() - 1;
  if (r >= 0 && FIndex < rows->Items(r)->Count()) return rows->Items(r)->GetCells(FIndex);
  return nullptr;
}

TQuarnTableCell* TQuarnTableCell::NextCellLeft() { return FIndex > 0 ? FRow->GetCells(FIndex - 1) : nullptr; }

TQuarnTableCell* TQuarnTableCell::NextCellRight() {
  return FIndex + 1 < FRow->Count() ? FRow->GetCells(FIndex + 1) : nullptr;
}

TQuarnLogPara* TQuarnTableCell::NextRow(TQuarnLogParaItem* AItem) {
  if (TQuarnLogPara* p = FParas->Next(AItem)) return p;
  if (TQuarnTableCell* c = NextCellDown()) return c->FirstPara();
  TQuarnTable* t = Table();
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  if (TQuarnLogPara* p = outer->Next(t)) return p;
  return outer->Iterator() ? outer->Iterator()->NextRow(t) : nullptr;
}

TQuarnLogPara* TQuarnTableCell::PrevRow(TQuarnLogParaItem* AItem) {
  if (TQuarnLogPara* p = FParas->Prev(AItem)) return p;
  if (TQuarnTableCell* c = NextCellUp()) return c->LastPara();
  TQuarnTable* t = Table();
  TQuarnLogParas* outer = t->Paras();
  if (!outer) return nullptr;
  if (TQuarnLogPara* p = outer->Prev(t)) return p;
  return outer->Iterator() ? outer->Iterator()->PrevRow(t) : nullptr;
}

void TQuarnTableCell::Assign(const TQuarnTableCell* ACell, bool AAssignText) {
  FFlags = ACell->FFlags;
  FAlignVert = ACell->FAlignVert;
  FGridSpan = ACell->FGridSpan;
  FReadOnly = ACell->FReadOnly;
  FParas->Assign(ACell->FParas.get(), AAssignText);
}

// --- rows --------------------------------------------------------------------------------------

TQuarnTableRow::TQuarnTableRow(TQuarnTable* ATable) : ObjectList(true), FTable(ATable) {}
TQuarnTableRow::~TQuarnTableRow() { Clear(); }

TQuarnTableCell* TQuarnTableRow::AddCell() {
  auto* c = new TQuarnTableCell(this);
  Add(c);
  return c;
}

void TQuarnTableRow::Notify(TQuarnTableCell*, TListNotification) {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetIndex(i);
}

void TQuarnTableRows::Notify(TQuarnTableRow*, TListNotification) {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetIndex(i);
}

// --- TQuarnTable ---------------------------------------------------------------------------------

TQuarnTable::TQuarnTable(TQuarnLogParas* AParent)
    : TQuarnLogParaItem(AParent), FRows(std::make_unique<TQuarnTableRows>(this)) {
  TQuarnRootData* rd = AParent ? AParent->RootManager() : nullptr;
  FTAPX = std::make_unique<TQuarnTAPX>(rd ? rd->MasterTAP() : nullptr);
  CountNested(1);
}

TQuarnTable::~TQuarnTable() {
  FRows.reset();
  CountNested(-1);
}

TQuarnTableCell* TQuarnTable::ParentCell() const { return FParas ? FParas->Cell() : nullptr; }

void TQuarnTable::CountNested(int32_t ADelta) {
  int32_t depth = 0;
  for (TQuarnTableCell* c = ParentCell(); c && depth < 100000; c = c->Table()->ParentCell(), ++depth)
    c->Table()->FNestedCount += ADelta;
}

int32_t TQuarnTable::Level() const { return FParas ? FParas->Level() + 1 : 1; }

TQuarnTableRow* TQuarnTable::AddRow() {
  auto* r = new TQuarnTableRow(this);
  FRows->Add(r);
  return r;
}

void TQuarnTable::AddRows(int32_t ACols, int32_t ARows) {
  for (int32_t r = 0; r < ARows; ++r) {
    TQuarnTableRow* row = AddRow();
    for (int32_t c = 0; c < ACols; ++c) row->AddCell()->Paras()->Validate();
  }
}

TQuarnLogPara* TQuarnTable::FirstPara() const {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r)
      if (TQuarnLogPara* p = c->FirstPara()) return p;
  return nullptr;
}

TQuarnLogPara* TQuarnTable::LastPara() const {
  for (int32_t r = FRows->Count() - 1; r >= 0; --r) {
    TQuarnTableRow* row = FRows->Items(r);
    for (int32_t c = row->Count() - 1; c >= 0; --c)
      if (TQuarnLogPara* p = row->GetCells(c)->LastPara()) return p;
  }
  return nullptr;
}

UString TQuarnTable::GetPlainText() const { throw Exception("Error Message"); }

UString TQuarnTable::GetFileText() const {
  UString s;
  for (TQuarnTableRow* r : *FRows) {
    for (int32_t c = 0; c < r->Count(); ++c) {
      if (c > 0) s += u'\t';
      TQuarnLogParas* ps = r->GetCells(c)->Paras();
      for (int32_t i = 0; i < ps->Count(); ++i) {
        if (i > 0) s += u' ';
        s += ps->Items(i)->GetFileText();
      }
    }
    s += u"\r\n";
  }
  return s;
}

void TQuarnTable::Clone(TQuarnLogParas* AParas) const { AParas->AddTable()->Assign(this, true); }

void TQuarnTable::Clone(TQuarnLogParas*, const TQuarnLogPos*, const TQuarnLogPos*) const {
  throw Exception("Not implemented");
}

void TQuarnTable::Assign(const TQuarnTable* ATable, bool AAssignText) {
  if (!ATable || ATable == this) return;
  FRows->Clear();
  FTAPX->Assign(ATable->FTAPX.get(), FParas && FParas->RootManager() ? FParas->RootManager()->Styles() : nullptr);
  FName = ATable->FName;
  for (TQuarnTableRow* src : *ATable->FRows) {
    TQuarnTableRow* row = AddRow();
    row->SetAHeight(src->AHeight());
    for (TQuarnTableCell* c : *src) row->AddCell()->Assign(c, AAssignText);
  }
}

void TQuarnTable::FormatAll(const TQuarnCHPX* ACHPX) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) c->Paras()->FormatAll(ACHPX);
}

void TQuarnTable::FormatRange(const TQuarnCHPX*, int32_t, int32_t) {
  throw Exception("Can not do this with a table");
}

void TQuarnTable::FormatAllUncond(const TQuarnCHPX* ACHPX) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r)
      for (int32_t i = 0; i < c->Paras()->Count(); ++i) c->Paras()->Items(i)->FormatAllUncond(ACHPX);
}

int32_t TQuarnTable::EndOfParaPos() const { throw Exception("Error Message"); }

void TQuarnTable::CombineCharRuns() {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) c->Paras()->CombineCharRuns();
}

double TQuarnTable::PixHeight() const {
  double h = 0;
  for (TQuarnTableRow* r : *FRows) h += r->Height();
  return h;
}

double TQuarnTable::PixWidth() const {
  if (FRows->Empty()) {
    TQuarnRootData* rd = FParas ? FParas->RootManager() : nullptr;
    return rd && rd->MasterSEP() ? rd->MasterSEP()->GetClientWidth() : 0.0;
  }
  double w = 0;
  for (TQuarnTableRow* r : *FRows) {
    double rw = 0;
    for (TQuarnTableCell* c : *r) rw += c->Paras()->PixWidth();
    if (rw > w) w = rw;
  }
  return w;
}

void TQuarnTable::Select(bool ASelected) {
  FAnySelected = ASelected;
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) {
      TQuarnTableCellFlags f = c->Flags();
      if (ASelected) f.Include(atcfSelected); else f.Exclude(atcfSelected);
      c->SetFlags(f);
    }
}

void TQuarnTable::ApplyRevision(const TQuarnRevisionData* ARevision) {
  for (TQuarnTableRow* r : *FRows)
    for (TQuarnTableCell* c : *r) c->Paras()->ApplyRevision(ARevision);
}

}  // namespace quarn
