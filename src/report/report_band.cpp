/*
 * Keeps the fields, nesting and table geometry of template bands. A container takes ownership of
 * each new field and indexes it by its character run, so a run leads to its field without a scan.
 * Band lists either own their bands or only refer to them; a referring list also fixes a band's
 * parent and, where the parent has its own paragraph list, its output. The parent chain built that
 * way is what the root search and the restart signal walk. Report tables work out the block of
 * rows and columns spanned by their band cells, which must be known before rows are counted.
 */
#include "report/report_band.h"

#include <algorithm>

#include "base/exception.h"
#include "model/core/quarn_errors.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "report/report.h"
#include "editor/log_editor.h"
#include "report/report_params.h"

namespace quarn {

// --- data stack ----------------------------------------------------------------------------------

void TQuarnReportDataStack::Pop() {
  // An unmatched Pop raises here, because pop_back on an empty container is undefined behaviour.
  if (FItems.empty()) throw Exception(u"Empty stack");
  FItems.pop_back();
}

// --- container -----------------------------------------------------------------------------------

TQuarnReportBandContainer::~TQuarnReportBandContainer() = default;

// The raw pointer is taken before the move, since AField is empty afterwards. A field without a
// run is stored but not indexed, and emplace keeps the first field if a run is added twice. The
// returned pointer stays owned by the container.
template <class T>
T* TQuarnReportBandContainer::AddField(std::unique_ptr<T> AField) {
  T* f = AField.get();
  if (TQuarnCharRun* run = f->CharRun()) FByRun.emplace(run, f);
  if (f->Type_() == arftGraphic || f->Type_() == arftBarcode) FHasAnchored = true;
  FFields.push_back(std::move(AField));
  return f;
}

TQuarnReportFieldDb* TQuarnReportBandContainer::AddFieldDb(TQuarnCharRun* ACharRun, TQuarnDataSet* ADataSet,
                                                           const UString& AFieldName) {
  return AddField(std::make_unique<TQuarnReportFieldDb>(this, ACharRun, ADataSet, AFieldName));
}

TQuarnReportFieldGraphic* TQuarnReportBandContainer::AddFieldGraphic(TQuarnCharRun* ACharRun,
                                                                     TQuarnDataSet* ADataSet,
                                                                     const UString& AFieldName,
                                                                     TQuarnGraphicObj* AGraphic) {
  return AddField(std::make_unique<TQuarnReportFieldGraphic>(this, ACharRun, ADataSet, AFieldName, AGraphic));
}

TQuarnReportFieldBarcode* TQuarnReportBandContainer::AddFieldBarcode(TQuarnCharRun* ACharRun,
                                                                     TQuarnDataSet* ADataSet,
                                                                     const UString& AFieldName,
                                                                     TQuarnGraphicBMPCanvas* ACanvas,
                                                                     TQuarnBarcodeType AType) {
  return AddField(
      std::make_unique<TQuarnReportFieldBarcode>(this, ACharRun, ADataSet, AFieldName, ACanvas, AType));
}

TQuarnReportFieldFormula* TQuarnReportBandContainer::AddFieldFormula(TQuarnCharRun* ACharRun,
                                                                     const UString& AFormula) {
  return AddField(std::make_unique<TQuarnReportFieldFormula>(this, ACharRun, AFormula));
}

TQuarnReportFieldParameter* TQuarnReportBandContainer::AddFieldParameter(TQuarnCharRun* ACharRun,
                                                                         int32_t AParameter) {
  return AddField(std::make_unique<TQuarnReportFieldParameter>(this, ACharRun, AParameter));
}

TQuarnReportField* TQuarnReportBandContainer::Find(const TQuarnCharRun* ACharRun) const {
  auto it = FByRun.find(ACharRun);
  return it == FByRun.end() ? nullptr : it->second;
}

TQuarnReportField* TQuarnReportBandContainer::Find(UStringView AName) const {
  for (const auto& f : FFields)
    if (SameText(f->Name(), AName)) return f.get();
  return nullptr;
}

// The result is cleared before the early return, so a reused vector never carries fields of
// another paragraph. The cast relies on the type tag: a field class reporting arftGraphic or
// arftBarcode must derive from TQuarnReportFieldDbAnchored.
void TQuarnReportBandContainer::FindAnchored(const TQuarnLogPara* APara,
                                             std::vector<TQuarnReportFieldDbAnchored*>& AFields) const {
  AFields.clear();
  if (!APara || !FHasAnchored) return;
  for (const auto& f : FFields)
    if (f->Type_() == arftGraphic || f->Type_() == arftBarcode) {
      auto* a = static_cast<TQuarnReportFieldDbAnchored*>(f.get());
      if (a->SrcPara() == APara) AFields.push_back(a);
    }
}

// --- band lists ----------------------------------------------------------------------------------

TQuarnReportBandList::~TQuarnReportBandList() { Clear(); }

// Only an owning list deletes. A referring list just forgets its pointers without touching the
// bands, so it may be cleared after the owner, but not read.
void TQuarnReportBandList::Clear() {
  if (FOwnsBands)
    for (TQuarnReportBand* b : FItems) delete b;
  FItems.clear();
}

void TQuarnReportBandList::Add(TQuarnReportBand* ABand) {
  // The parent's paragraph list is handed over only at this moment; a band added before the parent
  // got its own list keeps the earlier one until something repoints it.
  if (FParent && FParent->OwnsParas()) ABand->SetParas(FParent->Paras());
  // Joining the owning list leaves the parent alone. Of several referring lists, the last one
  // joined decides the parent.
  if (!FOwnsBands) ABand->SetParent(FParent);
  FItems.push_back(ABand);
}

void TQuarnReportBandList::AddMain(TQuarnReportBand* ABand) {
  ABand->SetIsMainBand(true);
  Add(ABand);
}

// Searches depth first: with A holding a child X, followed by a sibling X, a search with
// ASearchChilds returns A's child. Header and footer lists are not entered.
TQuarnReportBand* TQuarnReportBandList::Find(UStringView AName, bool ASearchChilds) const {
  for (TQuarnReportBand* b : FItems) {
    if (SameText(b->Name(), AName)) return b;
    if (ASearchChilds)
      if (TQuarnReportBand* c = b->Childs().Find(AName, true)) return c;
  }
  return nullptr;
}

// --- bands ---------------------------------------------------------------------------------------

TQuarnReportBand::TQuarnReportBand(TQuarnReport* AReport, TQuarnFieldSelectionImpl* ACommentSel,
                                   TQuarnLogParas* AParas)
    : TQuarnReportBandContainer(AReport),
      FParas(AParas),
      FHomeParas(AParas),
      FCommentSel(ACommentSel),
      FChilds(AReport),
      FHeaders(AReport),
      FFooters(AReport),
      FAfterPrint(std::make_unique<TQuarnReportFormulaList>(&AReport->FmlaManager())) {}

TQuarnReportBand::~TQuarnReportBand() = default;

void TQuarnReportBand::SetType(TQuarnReportBandType AType) {
  TQuarnReportBandContainer::SetType(AType);
  // Existing data survives a repeated call, and changing to another type does not release it.
  if (AType == arbtSubPages && !FData) FData = std::make_unique<TQuarnReportData>();
}

// The list is built on the result document's paragraph manager, not the template's. A second call
// destroys the previous list, so nothing may still point to it.
void TQuarnReportBand::CreateOwnParas() {
  TQuarnLogDocument* doc = FReport->Doc();
  FOwnParas = std::make_unique<TQuarnLogParas>(doc, doc->ParaManager());
  FParas = FHomeParas = FOwnParas.get();
}

void TQuarnReportBand::SetColorsStr(UStringView AValue) {
  QuarnParseColorList(FReport->Errors(), AValue, FColors);
  // Keeps the position when the new list still reaches it, as CurrColor indexes unchecked:
  // position 2 stays with four colours but returns to 0 with two or none.
  if (FCurrColor >= static_cast<int32_t>(FColors.size())) FCurrColor = 0;
}

UString TQuarnReportBand::ColorsStr() const { return QuarnColorListText(FColors); }

uint32_t TQuarnReportBand::CurrColor() const {
  if (FColors.empty()) return QuarnReportNoColor;
  return FColors[static_cast<size_t>(FCurrColor)];
}

void TQuarnReportBand::RotateColors() {
  if (FColors.empty()) return;
  // With three colours the position runs 0, 1, 2, 0.
  if (++FCurrColor >= static_cast<int32_t>(FColors.size())) FCurrColor = 0;
}

void TQuarnReportBand::ClearAggregate() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Agg().Clear();
}

void TQuarnReportBand::InitiateFields() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->Initiate();
}

TQuarnReportBand* TQuarnReportBand::RootBand() {
  TQuarnReportBand* b = this;
  // Parents are set by the hierarchy, which never makes a cycle; the bound guards a hand-made one.
  for (int32_t guard = 0; b->FParent && guard < 100000; ++guard) b = b->FParent;
  return b;
}

// Marks this band, its ancestors and the report, so a test at any of those levels sees the
// restart; siblings are not marked.
void TQuarnReportBand::SetRestart() {
  for (TQuarnReportBand* b = this; b; b = b->FParent) b->FRestart = true;
  FReport->SetRestartFlag(true);
}

// An existing formula object is reused, so pointers to it stay valid. It is tied to the report's
// formula manager, which must outlive the band.
void TQuarnReportBand::SetExpression(const UString& AValue) {
  if (FExpression)
    FExpression->SetFormula(AValue);
  else
    FExpression = std::make_unique<TQuarnReportFormula>(&FReport->FmlaManager(), AValue);
}

void TQuarnReportBand::SetCondition(const UString& AValue) {
  if (FCondition)
    FCondition->SetFormula(AValue);
  else
    FCondition = std::make_unique<TQuarnReportFormula>(&FReport->FmlaManager(), AValue);
}

// --- report tables -------------------------------------------------------------------------------

int32_t TQuarnReportTable::RowCount() const {
  if (!FSrcRow1 || !FSrcRow2) return 0;
  // Both ends count: rows 2 to 4 give 3.
  return FSrcRow2->Index() - FSrcRow1->Index() + 1;
}

bool TQuarnReportTable::IsBandRow(const TQuarnTableRow* ARow) const {
  return std::find(FBandRows.begin(), FBandRows.end(), ARow) != FBandRows.end();
}

// Finds the smallest block around the band cells and collects the other cells in it that hold
// text. Band cells at row 2, column 1 and row 3, column 3 give rows 2 to 3 and columns 1 to 3; the
// remaining four cells are candidates for FTextCells.
void TQuarnReportTable::DoCells() {
  FSrcRow1 = FSrcRow2 = nullptr;
  FSrcCol1 = FSrcCol2 = -1;
  FTextCells.clear();
  if (FBandCells.empty()) return;
  TQuarnTable* table = FBandCells.front()->Table();
  int32_t r1 = INT32_MAX, r2 = -1;
  for (TQuarnTableCell* c : FBandCells) {
    if (c->Table() != table) {
      // Cells from two tables have no common block; the source rows stay null, so RowCount gives
      // 0.
      if (FErrors) FErrors->Error(UString(), 4503);
      return;
    }
    r1 = std::min(r1, c->Row()->Index());
    r2 = std::max(r2, c->Row()->Index());
    // -1 means no column yet; a plain minimum would never leave it.
    FSrcCol1 = FSrcCol1 < 0 ? c->Index() : std::min(FSrcCol1, c->Index());
    FSrcCol2 = std::max(FSrcCol2, c->Index());
  }
  FSrcTable = table;
  FSrcRow1 = table->GetRows(r1);
  FSrcRow2 = table->GetRows(r2);
  for (int32_t r = r1; r <= r2; ++r) {
    TQuarnTableRow* row = table->GetRows(r);
    // Rows may have fewer cells than the block is wide, so the row's own count also bounds the
    // loop.
    for (int32_t c = FSrcCol1; c <= FSrcCol2 && c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->Items(c);
      if (std::find(FBandCells.begin(), FBandCells.end(), cell) != FBandCells.end()) continue;
      // A nested table has no plain text of its own; the list's own test looks into it.
      if (cell->Paras()->HasText()) FTextCells.push_back(cell);
    }
  }
}

}  // namespace quarn
