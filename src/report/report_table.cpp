// Table bands: a table-row band puts out one row per record (inserted, or filling the empty rows
// below it), a cell band one copy of its block of rows per record of its main band.
#include <algorithm>
#include <unordered_set>

#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "report/report.h"

namespace quarn {

namespace {

// Fills every cell of ADest from ASrc's cell of the same index, as the template shows it.
void TableStaticRow(TQuarnReport* AReport, TQuarnReportBand* ABand, TQuarnTableRow* ASrc,
                    TQuarnTableRow* ADest, const std::vector<TQuarnTableCell*>* AEmpty) {
  for (int32_t c = 0; c < ASrc->Count() && c < ADest->Count(); ++c) {
    TQuarnTableCell* scell = ASrc->Items(c);
    TQuarnLogParas* dp = ADest->Items(c)->Paras();
    dp->Clear();
    // A band cell stays empty for the bands' records (generation ends by giving every empty
    // cell its paragraph).
    if (AEmpty && std::find(AEmpty->begin(), AEmpty->end(), scell) != AEmpty->end()) continue;
    AReport->CopyStatic(ABand, scell->Paras(), dp);
    if (dp->Count() == 0) dp->AppendPara();
  }
}

}  // namespace

// --- cell bands ----------------------------------------------------------------------------------

void TQuarnReportTable::InitTable(TQuarnReport* AReport, TQuarnReportBand* ABand, TQuarnLogParas* ADest) {
  if (!FSrcTable || !FSrcRow1) return;
  TQuarnTable* dest = ADest->AddTable();
  const int32_t above = FSrcRow1->Index();
  dest->Assign(FSrcTable, 0, above - 1, false);
  for (int32_t r = 0; r < above && r < dest->Count(); ++r)
    TableStaticRow(AReport, ABand, FSrcTable->GetRows(r), dest->GetRows(r), nullptr);
  FDestTable = dest;
  FLoopInit = false;
}

TQuarnLogParas* TQuarnReportTable::CopyCells(TQuarnReport* AReport, TQuarnReportBand* ABand,
                                             TQuarnTableCell* ASrcCell) {
  if (!FDestTable || !FSrcRow1 || !FSrcRow2 || !ASrcCell) return nullptr;
  if (!FLoopInit) {
    for (int32_t r = FSrcRow1->Index(); r <= FSrcRow2->Index(); ++r) {
      TQuarnTableRow* srow = FSrcTable->GetRows(r);
      TQuarnTableRow* drow = FDestTable->Rows()->Add();
      drow->Assign(srow, false);
      // The band cells of the new rows stay empty for the bands' records.
      TableStaticRow(AReport, ABand, srow, drow, &FBandCells);
    }
    FLoopInit = true;
  }
  const int32_t row = FDestTable->Count() + ASrcCell->Row()->Index() - FSrcRow1->Index() - RowCount();
  if (row < 0 || row >= FDestTable->Count()) return nullptr;
  TQuarnTableRow* drow = FDestTable->GetRows(row);
  if (ASrcCell->Index() >= drow->Count()) return nullptr;
  return drow->Items(ASrcCell->Index())->Paras();
}

void TQuarnReportBand::TakeOutputCell() {
  if (!FRptTable || !FCommentSel || !FCommentSel->FirstPara()) return;
  // Each record of a main band starts a new block; its children write into that block.
  if (FIsMainBand) FRptTable->SetLoopInit(false);
  TQuarnLogParas* cell = FRptTable->CopyCells(FReport, this, FCommentSel->FirstPara()->Cell());
  // Without a block (the table's cell bands were refused) the band has nowhere to print.
  FParas = cell;
}

// --- table-row bands -----------------------------------------------------------------------------

void TQuarnReportBand::CreateReportTableRow() {
  TQuarnTable* dest = FRptTable ? FRptTable->DestTable() : nullptr;
  if (!dest || !FSrcRow) {
    FDone = true;
    return;
  }
  const int32_t srcIndex = FSrcRow->Index();
  const int32_t index = FDestRowIndex < 0 ? srcIndex : FDestRowIndex + 1;
  TQuarnTableRow* row = nullptr;
  if (FFillTable) {
    if (index >= dest->Count()) {
      FDone = true;  // no further row: the band stops here
      return;
    }
    row = dest->GetRows(index);
    // A row that already holds text (the template's, or one a previous loop filled) is not
    // overwritten: the rest of the records go into a new pass of the report.
    TQuarnTable* src = FRptTable->SrcTable();
    const bool srcText = index < src->Count() && index != srcIndex && src->GetRows(index)->HasText();
    if (index != srcIndex && (row->HasText() || srcText)) {
      FDone = true;
      SetRestart();
      return;
    }
    row->AssignWidthHeight(FSrcRow);
  } else {
    row = dest->Rows()->Insert(std::min(index, dest->Count()));
    row->Assign(FSrcRow, false);
  }
  FDestRowIndex = row->Index();
  FRptTable->SetDestRow(row);
  TQuarnLogPara* p1 = FCommentSel->FirstPara();
  TQuarnLogPara* p2 = FCommentSel->LastPara();
  const int32_t c1 = p1 && p1->Cell() ? p1->Cell()->Index() : 0;
  const int32_t c2 = p2 && p2->Cell() ? p2->Cell()->Index() : FSrcRow->Count() - 1;
  for (int32_t c = c1; c <= c2 && c < row->Count() && c < FSrcRow->Count(); ++c) {
    TQuarnTableCell* dcell = row->Items(c);
    TQuarnTableCell* scell = FSrcRow->Items(c);
    dcell->Paras()->Clear();
    if (!FColors.empty()) dcell->SetFillColor(CurrColor());
    FReport->CreateReportParas(this, scell->Paras(), dcell->Paras(), 0, scell->Paras()->Count() - 1);
    if (dcell->Paras()->Count() == 0) dcell->Paras()->AppendPara();
  }
  RotateColors();
}

void TQuarnReportBand::CreateReportTableCells() {
  TQuarnTable* dest = FRptTable ? FRptTable->DestTable() : nullptr;
  if (!dest || !FSrcRow) return;
  TQuarnTable* src = FRptTable->SrcTable();
  const int32_t extra = dest->Count() - src->Count();
  std::unordered_set<TQuarnTableCell*> done;
  for (int32_t i = 0; i < Count(); ++i) {
    TQuarnTableCell* scell = Items(i)->Cell();
    if (!scell || scell->Table() != src || !done.insert(scell).second) continue;
    int32_t r = scell->Row()->Index();
    if (r > FSrcRow->Index()) r += extra;
    if (r < 0 || r >= dest->Count()) continue;
    TQuarnTableRow* drow = dest->GetRows(r);
    if (scell->Index() >= drow->Count()) continue;
    TQuarnLogParas* dp = drow->Items(scell->Index())->Paras();
    dp->Clear();
    FReport->CreateReportParas(this, scell->Paras(), dp, 0, scell->Paras()->Count() - 1);
    if (dp->Count() == 0) dp->AppendPara();
  }
}

}  // namespace quarn
