// Generation: the passes over the band lists, one band loop, one band record with its group
// headers and engine page breaks, bands printed by formulas, and the layout of template and
// result on the report's surface.
#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "editor/log_editor.h"
#include "formula/evaluator.h"
#include "layout/gdi.h"
#include "layout/paginate_doc.h"
#include "layout/test_gdi.h"
#include "model/core/class_factory.h"
#include "model/core/quarn_area.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/props/pap.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "report/data/data_set.h"
#include "report/report.h"

namespace quarn {

namespace {

// The paragraphs of a shape's text box; nullptr for a graphic without one.
TQuarnLogParas* GenTextBoxParas(TQuarnGraphicObj* AGraphic) {
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  if (!rot || !rot->TextBox() || !rot->TextBox()->Owner()) return nullptr;
  return rot->TextBox()->Owner()->Paras();
}

// Appends a page or column break at the end of AParas: into its last paragraph, or into a new
// paragraph when the list ends with a table. Nothing when the list is empty: a break at the top of
// a page would only make a blank page.
void GenAppendBreak(TQuarnLogParas* AParas, TQuarnCharRunBreakType AType, TQuarnReport* AReport) {
  if (!AParas || AParas->Count() == 0) return;
  TQuarnLogParaItem* last = AParas->_Last();
  TQuarnLogPara* para = nullptr;
  if (last->Type_() == alptPara) {
    para = last->AsPara();
  } else {
    para = AParas->AppendPara();
    AReport->CountParagraph();
  }
  para->AppendBreak(AType);
}

// Moves every item of ASrc into ADest from position AIndex on, tables included, keeping the
// items themselves (runs remembered for the page count stay valid).
void GenMoveItems(TQuarnLogParas* ASrc, TQuarnLogParas* ADest, int32_t AIndex) {
  int32_t pos = AIndex;
  while (ASrc->Count() > 0) {
    TQuarnLogParaItem* it = ASrc->ExtractAt(0);
    if (it->Type_() == alptTable) {
      it->AsTable()->SetParent(ADest);
    } else {
      it->SetParas(ADest);
    }
    ADest->ObjectList<TQuarnLogParaItem>::Insert(pos++, it);
  }
}

}  // namespace

// --- pagination ----------------------------------------------------------------------------------

TQuarnReportPaginate::TQuarnReportPaginate(TQuarnGDI* AGDI, TQuarnLogDocEditor* ADoc)
    : FGDI(AGDI), FArea(std::make_unique<TQuarnClientArea>()), FDoc(ADoc) {
  FPaginator = std::make_unique<TQuarnPaginatorDoc>(FDoc, FGDI, FArea.get());
}

TQuarnReportPaginate::~TQuarnReportPaginate() = default;

void TQuarnReportPaginate::CalcArea() {
  TQuarnSEP* sep = FDoc->SEP();
  if (!sep) return;
  const double px = FGDI->PixelsPerInchX() / 72.0, py = FGDI->PixelsPerInchY() / 72.0;
  FArea->SetX1(0);
  FArea->SetY1(0);
  FArea->SetX2(std::nearbyint(sep->GetPageWidth() * px));
  FArea->SetY2(std::nearbyint(sep->GetPageHeight() * py));
  FArea->SetCX1(std::nearbyint(sep->GetTextMargLeft() * px));
  FArea->SetCY1(std::nearbyint(sep->GetTextMargTop() * py));
  FArea->SetCX2(std::nearbyint((sep->GetPageWidth() - sep->GetTextMargRight()) * px));
  FArea->SetCY2(std::nearbyint((sep->GetPageHeight() - sep->GetMargBottom()) * py));
}

void TQuarnReportPaginate::Paginate() {
  CalcArea();
  const double width = FDoc->SEP() ? FDoc->SEP()->GetClientWidth() : 0;
  FPaginator->Paginate(FDoc, width, false);
}

// --- the component -------------------------------------------------------------------------------

void TQuarnReport::SetGDI(std::unique_ptr<TQuarnGDI> AValue) {
  if (!AValue) return;
  FPaginate.reset();
  FGDI = std::move(AValue);
  FGDI->SetSize(200, 200);
  if (FGDI->PixelsPerInchX() > 0) FPixelsPerInchX = FGDI->PixelsPerInchX();
  FPaginate = std::make_unique<TQuarnReportPaginate>(FGDI.get(), Template());
}

void TQuarnReport::PaginateTemplate() {
  if (FPaginate) FPaginate->Paginate();
}

void TQuarnReport::CountParagraph() {
  if (++FParaCount > FMaxParagraphs) throw Exception("Report too large");
}

double TQuarnReport::ClientHeight() {
  TQuarnSEP* sep = Doc()->SEP();
  double h = sep ? sep->GetClientHeight() : 0;
  if (FPgFtrBands.Count() > 0) {
    for (int32_t i = 0; i < FPgFtrBands.Count(); ++i) h -= FPgFtrBands.Items(i)->Height();
    // The last footer's first paragraph may end in space the page does not need to hold.
    TQuarnReportBand* last = FPgFtrBands.Last();
    if (last->CommentSel() && last->CommentSel()->FirstPara())
      h += last->CommentSel()->FirstPara()->PAPX()->GetSpaceAfter();
  }
  return h;
}

void TQuarnReport::PrintBandList(TQuarnReportBandList& AList) {
  for (int32_t i = 0; i < AList.Count(); ++i) {
    TQuarnReportBand* band = AList.Items(i);
    // A text-box band prints only through executeband, into the box it finds then.
    if (!band->Enabled() || band->Mode() == arbmTextBox) continue;
    band->CreateReportLoop();
  }
}

void TQuarnReport::PrintPendingFooters() {
  for (int32_t i = 0; i < FMainBands.Count(); ++i) {
    TQuarnReportBandList& headers = FMainBands.Items(i)->Headers();
    for (int32_t h = headers.Count() - 1; h >= 0; --h) {
      TQuarnReportBand* header = headers.Items(h);
      if (TQuarnReportBand* footer = header->Pending()) {
        header->SetPending(nullptr);
        footer->CreateReport();
      }
    }
  }
}

void TQuarnReport::PlaceSubPages() {
  TQuarnLogParas* result = Doc()->Paras();
  for (int32_t i = 0; i < FSubPages.Count(); ++i) {
    TQuarnLogParas* own = FSubPages.Items(i)->Paras();
    // An empty sub page adds nothing, not even a blank page.
    if (!own || own->Count() == 0) continue;
    GenAppendBreak(own, acrbtPageBreak, this);
    GenMoveItems(own, result, 0);
  }
}

void TQuarnReport::GeneratePass() {
  FPassRecords = 0;
  PrintBandList(FSubPages);
  PrintBandList(FRptHdrBands);
  PrintBandList(FPgHdrBands);
  PrintBandList(FMainBands);
  PrintPendingFooters();
  // Report footers close the report: once, after the last pass's group footers.
  if (!FRestart) PrintBandList(FRptFtrBands);
  PrintBandList(FPgFtrBands);
  PlaceSubPages();
}

void TQuarnReport::CreateReport() {
  if (Errors()->ErrorCount() > 0) throw Exception("Can not create report, there are errors");
  TQuarnLogDocEditor* doc = Doc();
  if (FDataStack.TOS()) FDataStack.TOS()->SetCurrPage(1);
  if (FDataSet) FDataSet->Open();
  // A new rendition starts its groups, tables and page state afresh.
  for (int32_t i = 0; i < FBands.Count(); ++i) {
    FBands.Items(i)->ResetGroup();
    FBands.Items(i)->SetRestartFlag(false);  // a failed run may have left one
    // A text-box band finds its box again in this rendition's output.
    if (FBands.Items(i)->Mode() == arbmTextBox) FBands.Items(i)->SetParas(nullptr);
  }
  for (auto& t : FRptTables) t->ClearOutput();
  FData.SetCurrHeight(0);
  FData.SetCurrCol(0);
  doc->BeginUpdate();
  bool updating = true;
  try {
    doc->AssignProps(Template());
    FRestart = true;
    while (FRestart) {
      FRestart = false;
      GeneratePass();
      // A pass that printed no record would restart the same way for ever.
      if (FRestart && FPassRecords == 0)
        throw Exception("Report restarts without printing a record: a filled table has no free row");
    }
    doc->Headers()->Assign(Template()->Headers());
    doc->Footers()->Assign(Template()->Footers());
    DoPostProcess();
    doc->Paras()->Validate();
    updating = false;
    doc->EndUpdate();
  } catch (...) {
    FCurrBand = nullptr;
    FCurrBandDS = nullptr;
    // What a failed pass left in the sub pages never reaches the result, and no run waits for
    // the page count any more.
    for (int32_t i = 0; i < FSubPages.Count(); ++i)
      if (FSubPages.Items(i)->OwnsParas()) FSubPages.Items(i)->Paras()->Clear();
    FFmlaManager->Clear();
    if (updating) doc->EndUpdate();
    throw;
  }
  FCurrBand = nullptr;
  FCurrBandDS = nullptr;
  // The result is laid out on the report's surface (the pages a host shows or prints).
  if (FGDI && FPaginateResult) {
    TQuarnReportPaginate result(FGDI.get(), doc);
    result.Paginate();
  }
}

// --- bands printed by formulas -------------------------------------------------------------------

void TQuarnReport::ExecuteBand(TQuarnReportBand* ABand, const TXLSUserFuncData& AFuncData, bool ALoop) {
  // Each band printed from a formula evaluates its own formulas one level deeper: a band that
  // prints itself ends at the evaluator's limit, as an error of the whole generation.
  if (FFmlaManager->Evaluator()->Depth() + 1 >= TXLSFormulaEvaluator::MaxNesting)
    throw Exception("Formula evaluation nested too deeply");
  // The printing band's state comes back afterwards, however the band ends: the formula that
  // called executeband goes on with its own band, record, paragraph and text.
  struct Restore {
    TQuarnReport& R;
    TQuarnReportBand* Band;
    TQuarnDataSet* DS;
    TQuarnLogPara* Para;
    UString Formula;
    ~Restore() {
      R.FCurrBand = Band;
      R.FCurrBandDS = DS;
      R.FCurrPara = Para;
      R.FFmlaManager->SetCurrFormula(Formula);
      --R.FExecDepth;
    }
  } restore{*this, FCurrBand, FCurrBandDS, FCurrPara, FFmlaManager->CurrFormula()};
  ++FExecDepth;
  if (ABand->Mode() == arbmTextBox) {
    // The box is the copy of the band's shape that the calling band has put out in its current
    // record; the band prints into it, replacing the template text the copy brought along.
    TQuarnReportBand* caller = FCurrBand;
    TQuarnLogParas* out = caller ? caller->Paras() : nullptr;
    TQuarnLogParas* box = nullptr;
    if (out) {
      const int32_t stop = std::max(0, std::min(caller->RecordFirstItem(), out->Count()));
      for (int32_t i = out->Count() - 1; i >= stop && !box; --i) {
        TQuarnLogParaItem* item = out->Items(i);
        if (item->Type_() != alptPara || !item->AsPara()->Graphics()) continue;
        TQuarnGraphicObjList* graphics = item->AsPara()->Graphics();
        for (int32_t g = 0; g < graphics->Count() && !box; ++g) {
          auto* shape = dynamic_cast<TQuarnGraphicShape*>(graphics->Items(g));
          if (shape && shape->ShapeId() == ABand->TextboxId()) box = GenTextBoxParas(shape);
        }
      }
    }
    if (!box) return;
    if (box != ABand->Paras()) {
      box->Clear();
      ABand->SetParas(box);
    }
  }
  ABand->ExecuteBand(AFuncData, ALoop);
  if (ABand->Mode() == arbmTextBox && ABand->Paras() && ABand->Paras()->Count() == 0)
    ABand->Paras()->AppendPara();
}

// --- bands ---------------------------------------------------------------------------------------

void TQuarnReportBand::ExecuteBand(const TXLSUserFuncData& AFuncData, bool ALoop) {
  FParameters.Assign(AFuncData);
  TQuarnReportData* own = RootBand()->Data();
  if (own) FReport->DataStack().Push(own);
  struct Restore {
    TQuarnReportBand& B;
    TQuarnReportData* Own;
    ~Restore() {
      if (Own) B.FReport->DataStack().Pop();
      B.FParameters.Clear();
    }
  } restore{*this, own};
  if (ALoop)
    CreateReportLoop();
  else
    CreateReportSingle();
}

void TQuarnReportBand::CreateReportSingle() {
  // A table band printed on its own needs an output table first.
  if ((FMode == arbmTableRow || FMode == arbmTableCell) && FRptTable && !FRptTable->DestTable()) BeginBand();
  if (FMode == arbmTableCell) TakeOutputCell();
  CreateReport();
  if (FMode == arbmTableRow) CreateReportTableCells();
}

void TQuarnReportBand::BeginBand() {
  FSrcRow = nullptr;
  FLoopLines = 0;
  FReport->SetCurrBand(this);
  if (FMode == arbmTableRow && FRptTable) {
    TQuarnLogPara* first = FCommentSel ? FCommentSel->FirstPara() : nullptr;
    if (first && first->Cell()) {
      FSrcRow = first->Cell()->Row();
      TQuarnTable* src = FRptTable->SrcTable();
      TQuarnTable* dest = FParas->AddTable();
      dest->Assign(src, false);
      if (!FFillTable && FSrcRow->Index() < dest->Count()) dest->Rows()->Delete(FSrcRow->Index());
      FRptTable->SetDestTable(dest);
      FRptTable->SetDestRow(nullptr);
      FDestRowIndex = -1;
      // The other rows show their text now; their fields are filled at the end of the loop.
      const int32_t skipped = FFillTable ? 0 : 1;
      for (int32_t r = 0; r < src->Count(); ++r) {
        TQuarnTableRow* srow = src->GetRows(r);
        if (srow == FSrcRow || FRptTable->IsBandRow(srow)) continue;
        const int32_t d = r > FSrcRow->Index() ? r - skipped : r;
        if (d >= dest->Count()) continue;
        TQuarnTableRow* drow = dest->GetRows(d);
        for (int32_t c = 0; c < srow->Count() && c < drow->Count(); ++c) {
          TQuarnLogParas* sp = srow->Items(c)->Paras();
          TQuarnLogParas* dp = drow->Items(c)->Paras();
          dp->Clear();
          FReport->CopyStatic(this, sp, dp);
          if (dp->Count() == 0) dp->AppendPara();
        }
      }
    }
  } else if (FMode == arbmTableCell && FRptTable && !FRptTable->DestTable() && FHomeParas) {
    FRptTable->InitTable(FReport, this, FHomeParas);
  }
  // A child table read with no band over its parent lists all its records.
  if (FDataSet && FDataSet->Master()) FDataSet->SetLinked(!FUnlinked);
  if (FDataSet && !FRestart) FDataSet->First();
  FDone = false;
  FHeaderDone = false;
}

void TQuarnReportBand::CreateReportLoop() {
  BeginBand();
  FRestart = false;
  FLoopCount = 0;
  FPageloops = 0;
  while (!BandDone() && !FRestart) {
    if (FMode == arbmTableCell) TakeOutputCell();
    CreateReport();
    ++FLoopCount;
    ++FPageloops;
  }
  if (FMode == arbmTableRow) CreateReportTableCells();
}

bool TQuarnReportBand::BandDone() {
  if (!FDone && FMaxRows > 0) {
    FDone = FLoopLines >= FMaxRows;
    // A filled table has only the rows it has (an inserting one grows by a row per record).
    if (!FDone && FMode == arbmTableRow && FFillTable && FRptTable && FRptTable->DestTable())
      FDone = FLoopLines > FRptTable->DestTable()->Count() - 1;
  }
  if (FDone) return true;
  return FDataSet && FDataSet->Eof();
}

bool TQuarnReportBand::PrintThis() {
  if (!FExpression) return true;
  const TXLSFormulaValue& v = FExpression->Evaluate();
  return v.ValType == xfvtBoolean && v.vBoolErr != 0;
}

void TQuarnReportBand::CreateReport() {
  TQuarnReport* r = FReport;
  bool print = false;
  // The expression reads the band's own record (for a detail band, not the master's).
  r->SetCurrBandDS(FDataSet);
  if (PrintThis()) {
    r->SetCurrBandDS(FDataSet);
    print = true;
    Fire(r->OnBeforePrintBand(), r, this, print);
    if (print) {
      ++FLoopLines;
      ++FTotalLines;
      if (!FDataSet && FUserDataSets.Count() > 0) {
        if (r->OnUserDataSet()) {
          for (int32_t i = 0; i < FUserDataSets.Count(); ++i) {
            TQuarnMemDataSet* ds = FUserDataSets.Items(i);
            ds->Edit();
            Fire(r->OnUserDataSet(), r, this, ds);
            ds->Post();
          }
        }
        FDataSet = FUserDataSets.Items(0);
        FDataSet->First();
      }
      CreateReportHeaders();
      if (FMode == arbmNormal && r->PageBreaks()) CheckPageBreak();
      // The band whose record prints is current for line() (a child's loop made itself current).
      r->SetCurrBand(this);
      if (FMode == arbmTableRow) {
        CreateReportTableRow();
      } else {
        PrintContent();
        if (r->PageBreaks() && r->DataStack().TOS())
          r->DataStack().TOS()->SetCurrHeight(r->DataStack().TOS()->CurrHeight() + Height());
      }
      r->ResetUsedAggregates();
      // The after-print formulas read the band's own record as well.
      for (int32_t i = 0; i < FAfterPrint->Count(); ++i) {
        r->SetCurrBand(this);
        r->SetCurrBandDS(FDataSet);
        if (TQuarnReportFormula* f = FAfterPrint->Items(i)) f->Evaluate();
      }
      r->SetCurrBandDS(nullptr);
      // A filled table ran out of rows: this record did not print.
      if (FDone) return;
      if (FDataSet) ++r->FPassRecords;
      // Detail bands inside the range printed where they stand.
      for (int32_t i = 0; i < FChilds.Count(); ++i) {
        TQuarnReportBand* child = FChilds.Items(i);
        if (child->RangeParent() == this || !child->Enabled() || child->Mode() == arbmTextBox) continue;
        child->CreateReportLoop();
      }
    }
  }
  if (!FDataSet) FDone = true;
  if (print) Fire(r->OnAfterPrintBand(), r, this);
  if (FDataSet && !FRestart) FDataSet->Next();
}

void TQuarnReportBand::PrintContent() {
  TQuarnFieldSelectionImpl* sel = FCommentSel;
  if (!FParas || !sel || !sel->FirstPara() || !sel->LastPara()) return;
  TQuarnLogParas* src = sel->FirstPara()->Paras();
  if (!src || src != sel->LastPara()->Paras()) return;
  FRecordFirstItem = FParas->Count();
  const int32_t first = sel->FirstPara()->Index();
  const int32_t last = sel->LastPara()->Index();
  int32_t from = first;
  if (FHeaderParas > 0) {
    const int32_t hdrLast = std::min(last, first + FHeaderParas - 1);
    // Once per loop, before its first printed record (records the expression passed over count
    // in the loop but print nothing).
    if (!FHeaderDone) FReport->CopyStatic(this, src, FParas, first, hdrLast);
    FHeaderDone = true;
    from = hdrLast + 1;
  }
  FReport->CreateReportParas(this, src, FParas, from, last);
}

void TQuarnReportBand::CreateReportHeaders() {
  // A new outer group starts every group inside it again, whether or not their values changed:
  // their footers were printed when the outer group ended.
  bool outerChanged = false;
  for (int32_t i = 0; i < FHeaders.Count(); ++i) {
    TQuarnReportBand* header = FHeaders.Items(i);
    TQuarnReportFormula* cond = header->FCondition.get();
    if (!cond) continue;
    cond->Evaluate();
    const bool changed = outerChanged || !header->FGroupStarted || cond->ResChanged();
    outerChanged = outerChanged || changed;
    header->FGroupStarted = true;
    if (!changed) continue;
    if (header->FPending) {
      // The inner groups end first, then this one.
      for (int32_t j = i + 1; j < FHeaders.Count(); ++j) {
        TQuarnReportBand* inner = FHeaders.Items(j);
        if (TQuarnReportBand* footer = inner->FPending) {
          inner->FPending = nullptr;
          footer->CreateReport();
        }
      }
      TQuarnReportBand* footer = header->FPending;
      header->FPending = nullptr;
      footer->CreateReport();
    }
    if (i < FFooters.Count()) header->FPending = FFooters.Items(FFooters.Count() - 1 - i);
    header->CreateReport();
  }
}

void TQuarnReportBand::CheckPageBreak() {
  TQuarnReport* r = FReport;
  TQuarnReportData* data = r->DataStack().TOS();
  if (!data) return;
  // Nothing printed on this page yet: a break would only make a blank page (a band taller than
  // the page prints on the page it starts).
  if (data->CurrHeight() <= 0) return;
  const bool loopsLeft = FMaxPageloops == 0 || FPageloops < FMaxPageloops;
  if (loopsLeft && Height() + data->CurrHeight() <= r->ClientHeight()) return;
  data->SetCurrHeight(0);
  if (r->PgFtrBands().Count() > 0) r->PrintBandList(r->PgFtrBands());
  data->SetCurrHeight(0);
  TQuarnSEP* sep = r->Doc()->SEP();
  const int32_t cols = sep && sep->Cols() ? sep->Cols()->Count() : 0;
  if (cols > 1 && data->CurrCol() < cols - 1) {
    GenAppendBreak(FParas, acrbtColumn, r);
    data->SetCurrCol(data->CurrCol() + 1);
  } else {
    data->SetCurrCol(0);
    GenAppendBreak(FParas, acrbtPageBreak, r);
    data->SetCurrPage(data->CurrPage() + 1);
  }
  if (r->PgHdrBands().Count() > 0) r->PrintBandList(r->PgHdrBands());
  FPageloops = 0;
}

double TQuarnReportBand::Height() {
  if (FHeight >= 0) return FHeight;
  FHeight = 0;
  TQuarnFieldSelectionImpl* sel = FCommentSel;
  TQuarnGDI* gdi = FReport->GDI();
  if (!sel || !sel->FirstPara() || !sel->LastPara() || !gdi || gdi->PixelsPerInchY() <= 0) return FHeight;
  TQuarnLogParas* src = sel->FirstPara()->Paras();
  if (!src || src != sel->LastPara()->Paras()) return FHeight;
  double pixels = 0;
  for (int32_t i = sel->FirstPara()->Index(); i <= sel->LastPara()->Index() && i < src->Count(); ++i)
    pixels += src->Items(i)->PixHeight();
  FHeight = pixels / gdi->PixelsPerInchY() * 72;
  return FHeight;
}

}  // namespace quarn
