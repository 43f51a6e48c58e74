#include "report/report.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "base/files.h"
#include "editor/log_editor.h"
#include "model/core/file_types.h"
#include "model/core/parameters.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "model/document/seams.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "report/data/data_set.h"
#include "report/data/mem_data_set.h"
#include "report/report_params.h"
#include "layout/gdi.h"
#include "layout/test_gdi.h"
#include "model/core/class_factory.h"

namespace quarn {

namespace {

// The lines of a shape's description: CR, LF and CR LF each end a line.
void SplitLines(UStringView AText, TStringList& ALines) {
  size_t start = 0;
  for (size_t i = 0; i <= AText.size(); ++i) {
    if (i < AText.size() && AText[i] != u'\r' && AText[i] != u'\n') continue;
    ALines.Add(UString(AText.substr(start, i - start)));
    if (i + 1 < AText.size() && AText[i] == u'\r' && AText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
}

bool IsTextBoxShape(TQuarnGraphicObj* AGraphic) {
  if (!AGraphic || AGraphic->Type_() < agtShape) return false;
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  return rot && rot->TextBox() && rot->TextBox()->Owner();
}

TQuarnLogParas* TextBoxParas(TQuarnGraphicObj* AGraphic) {
  auto* rot = dynamic_cast<TQuarnGraphicRotate*>(AGraphic);
  if (!rot || !rot->TextBox() || !rot->TextBox()->Owner()) return nullptr;
  return rot->TextBox()->Owner()->Paras();
}

}  // namespace

// --- field-name splitter -------------------------------------------------------------------------

int32_t TQuarnFieldNameSplitter::Split(UStringView AText, TQuarnDataSet* ADataSet) {
  // Formulas split a name for every record: the parts are cut as views and assigned into the
  // splitter's own texts, whose buffers are reused.
  FResDS = nullptr;
  FCount = 0;
  UStringView parts[3];
  int32_t n = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = AText.find(u'.', start);
    if (n == 3) return 0;  // text left over after the third part
    parts[n++] = AText.substr(start, dot == UStringView::npos ? UStringView::npos : dot - start);
    if (dot == UStringView::npos) break;
    start = dot + 1;
  }
  FDbName.assign(n == 3 ? parts[0] : UStringView());
  FDsName.assign(n >= 2 ? parts[n - 2] : UStringView());
  UStringView field = parts[n - 1];
  const size_t agg = field.find(FAggChar);
  if (agg != UStringView::npos && agg >= 1) {
    FAggName.assign(field.substr(agg + 1));
    field = field.substr(0, agg);
  } else {
    FAggName.clear();
  }
  FFldName.assign(field);
  FResDS = n == 1 ? (ADataSet ? ADataSet : FDataSet) : FindDataSet(FDsName);
  FCount = n;
  return n;
}

namespace {

// Depth first in the details' order. Data sets form a tree (a data set cannot become its own
// ancestor); the depth bound keeps a host's absurd nesting from exhausting the stack.
TQuarnDataSet* FindInDetails(TQuarnDataSet* ADataSet, UStringView AName, int32_t ADepth) {
  if (ADepth > 256) return nullptr;
  for (int32_t i = 0; i < ADataSet->DetailCount(); ++i) {
    TQuarnDataSet* d = ADataSet->Details(i);
    if (SameText(d->Name(), AName)) return d;
    if (TQuarnDataSet* found = FindInDetails(d, AName, ADepth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

TQuarnDataSet* TQuarnFieldNameSplitter::FindDataSet(UStringView AName) const {
  if (!FDataSet) return nullptr;
  if (SameText(FDataSet->Name(), AName)) return FDataSet;
  TQuarnDataSet* found = FindInDetails(FDataSet, AName, 0);
  if (!found) return nullptr;
  // A detail reads its master's current record when it opens: the masters open first, top down.
  std::vector<TQuarnDataSet*> chain;
  for (TQuarnDataSet* d = found; d && chain.size() <= 256; d = d->Master()) chain.push_back(d);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Open();
  return found;
}

// --- construction --------------------------------------------------------------------------------

TQuarnReport::TQuarnReport(os::toolkit::TComponent* AOwner)
    : TComponent(AOwner),
      FDOCX(std::make_unique<TPelmira>(nullptr)),
      FTemplateConv(std::make_unique<TPelmira>(nullptr)),
      FFmlaManager(std::make_unique<TQuarnReportFmlaManager>(FDOCX->Errors())) {
  FFmlaManager->Evaluator()->SetOnUserFunction(
      [this](const UString& AName, TXLSUserFuncData& AData) { FmlaUserFunction(AName, AData); });
  FFmlaManager->SetBandNameSource([this] { return FCurrBand ? FCurrBand->Name() : UString(); });
  FDataStack.Push(&FData);
  // Both documents start empty: a template built in code and the result grow from nothing.
  Doc()->Paras()->Clear();
  Template()->Paras()->Clear();
  // The platform's surface measures as the pages will print; without a platform binding the
  // engine measures with synthetic metrics (hosts and tests may hand it another with SetGDI).
  std::unique_ptr<TQuarnGDI> gdi;
  if (G_QuarnClassFactory.Installed()) {
    try {
      gdi = G_QuarnClassFactory.Create<TQuarnGDI>();
    } catch (const Exception&) {
      gdi.reset();  // a binding without a surface: the synthetic one measures
    }
  }
  if (!gdi) gdi = std::make_unique<TQuarnGDITest>(96);
  SetGDI(std::move(gdi));
}

TQuarnReport::~TQuarnReport() {
  // Bands hold formulas compiled on the manager and fields pointing into the documents: they go
  // first.
  ClearBands();
  FPaginate.reset();
}

void TQuarnReport::SetDataSet(TQuarnDataSet* AValue) {
  FDataSet = AValue;
  FFldSplitter.SetDataSet(AValue);
}

void TQuarnReport::ClearBands() {
  FMainBands.Clear();
  FSubPages.Clear();
  FSubReports.Clear();
  FRptHdrBands.Clear();
  FPgHdrBands.Clear();
  FPgFtrBands.Clear();
  FRptFtrBands.Clear();
  FBands.Clear();
}

void TQuarnReport::Clear() {
  ClearBands();
  FBandNames.clear();
  FRptTables.clear();
  FUsedAggs.clear();
  FUnknownSymbols.clear();
  FNoValueWarned.clear();
  FMessagePlaces.clear();
  FUserDataSets.Clear();
  FGarbage.clear();
  FDOCX->Clear();
  FTemplateConv->Clear();
  Doc()->Paras()->Clear();
  Template()->Paras()->Clear();
  FParaCount = 0;
  FBookmarkId = 0;
  FCurrBandDS = nullptr;
  FCurrBand = nullptr;
  FCurrPara = nullptr;
  FData.Reset();
  FDataStack.Clear();
  FDataStack.Push(&FData);
  FFmlaManager->Clear();
}

void TQuarnReport::LoadFromStream(TStream& AStream) {
  Clear();
  // A template is read as DOCX whatever its content: another format fails in the DOCX reader.
  FTemplateConv->LoadFromStream(AStream, aftDOCX);
  PaginateTemplate();
  CreateTemplate();
}

void TQuarnReport::LoadFromFile(const UString& AFilename) {
  TFileStream s(S(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(s);
}

TQuarnReportBand* TQuarnReport::FindBand(UStringView AName) const {
  auto it = FBandNames.find(LowerCase(AName));
  return it == FBandNames.end() ? nullptr : it->second;
}

void TQuarnReport::UnknownName(const UString& AName) {
  if (!FUnknownSymbols.insert(LowerCase(AName)).second) return;
  const int32_t index = Errors()->Text().Count();
  Errors()->Warning(AName, FFmlaManager->CurrFormula(), 3516);
  if (Errors()->Text().Count() == index) return;  // not recorded
  if (FCurrField)
    FMessagePlaces[index] = FieldPlace(FCurrField);
  else if (FCurrBand)
    FMessagePlaces[index] = u"band \"" + FCurrBand->Name() + u"\"";
}

UString TQuarnReport::MessagePlace(int32_t AIndex) const {
  auto it = FMessagePlaces.find(AIndex);
  return it == FMessagePlaces.end() ? UString() : it->second;
}

// --- analysis ------------------------------------------------------------------------------------

void TQuarnReport::CreateTemplate() {
  FMainBands.Clear();
  if (!Doc()) throw Exception(u"No document assigned");
  TQuarnComments* comments = Template()->Comments();
  // The parameters of every band first: a band's range may hold another band's, and the inner
  // band's items are not the outer band's.
  std::vector<TQuarnReportBand*> commentBands;
  for (int32_t i = 0; comments && i < comments->Count(); ++i) {
    TQuarnComment* comment = comments->Items(i);
    const TStringList& lines = comment->Text();
    if (lines.Count() < 1) continue;
    if (!StartsText(u"-band", lines[0])) {
      // "-bnad" or "-bands": meant as a band, read as a plain comment.
      const UString head = Trim(lines[0]);
      const UString word = head.substr(0, head.find_first_of(u" \t:"));
      UString letters = LowerCase(word.size() > 1 ? word.substr(1) : UString());
      std::sort(letters.begin(), letters.end());
      if (word.size() > 1 && word.front() == u'-' &&
          (letters == u"abdn" || !QuarnNearestName(word, {u"-band"}).empty()))
        Errors()->Warning(
            u"Comment \"" + head + u"\" is no band: the first line of a band's comment is \"-band\"", 3524);
      continue;
    }
    auto* sel = dynamic_cast<TQuarnFieldSelectionImpl*>(comment->Selection());
    auto* band = new TQuarnReportBand(this, sel, Doc()->Paras());
    FBands.Add(band);
    FCurrBand = band;
    const bool whole = DoTemplateBandParams(lines, band);
    if (whole) commentBands.push_back(band);
    // The analysis stops at the first band that leaves an error; the ranges of the bands read
    // so far are still analysed (a band's range tells more of what is wrong with it).
    if (!whole || Errors()->ErrorCount() > 0) break;
  }
  const int32_t paramErrors = Errors()->ErrorCount();
  DoRangeNesting();
  for (TQuarnReportBand* band : commentBands) {
    FCurrBand = band;
    DoTemplateBandRange(band->CommentSel(), band);
    if (Errors()->ErrorCount() > paramErrors) return;
  }
  if (paramErrors > 0) return;
  DoBandHierarchy();
  DoDataSetLinks();
  // Generation recurses once per level of child bands: a deeper chain is refused, not run.
  for (int32_t i = 0; i < FBands.Count(); ++i) {
    int32_t depth = 0;
    for (TQuarnReportBand* p = FBands.Items(i)->Parent(); p && depth <= MaxBandDepth; p = p->Parent())
      ++depth;
    if (depth > MaxBandDepth) {
      Errors()->Error(FBands.Items(i)->Name(), 4505);
      break;
    }
  }
  if (Errors()->ErrorCount() == 0) PointSubPageDescendants();
  for (auto& t : FRptTables)
    if (!t->BandCells().empty()) t->DoCells();
  DoRowBandCells();
  for (TQuarnMemDataSet* ds : FUserDataSets) ds->CreateDataSet();
  for (int32_t i = 0; i < FBands.Count(); ++i) FBands.Items(i)->InitiateFields();
  FCurrBand = nullptr;
}

bool TQuarnReport::ApplyBandParam(TQuarnReportBand* ABand, const UString& AName, const UString& AValue) {
  bool b = false;
  int32_t n = 0;
  switch (QuarnBandSymbol(AName)) {
    case arpiPageBreaks:
      if (QuarnCheckParameterBool(Errors(), AName, AValue, b)) FOptPageBreaks = b;
      break;
    case arpiName: {
      const UString key = LowerCase(AValue);
      auto it = FBandNames.find(key);
      if (it != FBandNames.end() && it->second != ABand) {
        Errors()->Error(AValue, 4502);
        return false;
      }
      if (!ABand->Name().empty()) {
        auto own = FBandNames.find(LowerCase(ABand->Name()));
        if (own != FBandNames.end() && own->second == ABand) FBandNames.erase(own);
      }
      ABand->SetName(AValue);
      FBandNames[key] = ABand;
      break;
    }
    case arpiParentBand:
      ABand->SetParentName(AValue);
      break;
    case arpiType: {
      const TQuarnReportBandType t = QuarnBandTypeByName(AValue);
      if (t == arbtUnknown) Errors()->Warning(AValue, ABand->Name(), 3511);
      ABand->SetType(t);
      break;
    }
    case arpiDataSet: {
      TQuarnDataSet* ds = FFldSplitter.FindDataSet(AValue);
      if (ds) {
        ABand->SetDataSet(ds);
      } else {
        Errors()->Warning(AValue, 3500);
        ABand->SetDataSetMissing(true);
      }
      break;
    }
    case arpiUserDataset:
      if (!FUserDataSets.Find(AValue)) ABand->UserDataSets().Add(FUserDataSets.Add(AValue));
      break;
    case arpiEnabled:
      if (QuarnCheckParameterBool(Errors(), AName, AValue, b)) ABand->SetEnabled(b);
      break;
    case arpiFilltable:
      if (QuarnCheckParameterBool(Errors(), AName, AValue, b)) ABand->SetFillTable(b);
      break;
    case arpiMultipage:
      if (QuarnCheckParameterBool(Errors(), AName, AValue, b)) ABand->SetMultipage(b);
      break;
    case arpiTreeItem:
      if (QuarnCheckParameterBool(Errors(), AName, AValue, b)) ABand->SetTreeItem(b);
      break;
    case arpiRowMode:
      if (QuarnCheckParameterBool(Errors(), AName, AValue, b) && b) ABand->SetMode(arbmTableRow);
      break;
    case arpiMaxrows:
      // A negative limit is no limit.
      if (QuarnCheckParameterInt(Errors(), AName, AValue, n)) ABand->SetMaxRows(std::max(0, n));
      break;
    case arpiExpression:
      ABand->SetExpression(AValue);
      break;
    case arpiCondition:
      ABand->SetCondition(AValue);
      break;
    case arpiColors:
      ABand->SetColorsStr(AValue);
      break;
    case arpiHeaderParagraphs:
      ABand->SetHeaderParas(QuarnParameterCount(AValue));
      break;
    case arpiMaxPageLoops:
      ABand->SetMaxPageLoops(QuarnParameterCount(AValue));
      break;
    case arpiOnAfterPrint:
      ABand->AfterPrint().Add(AValue);
      break;
    default:  // unknown names and the parameters only text boxes take
      Errors()->Warning(AName, ABand->Name(), 3508);
      // A misspelt "dataset" leaves the band without its data set, which the warning says.
      if (QuarnNearestBandSymbol(AName) == u"dataset") ABand->SetDataSetMissing(true);
      break;
  }
  return true;
}

bool TQuarnReport::CheckRange(TQuarnFieldSelectionImpl* ASelection, TQuarnReportBand* ABand) {
  auto invalid = [&] {
    Errors()->Error(ABand->Name(), 4504);
    return false;
  };
  auto noEnd = [&] {
    Errors()->Error(u"Band \"" + ABand->Name() +
                        u"\" has no end: no end of its comment's range follows its start, so it covers no "
                        u"text; select the band's whole text and comment on the selection",
                    4507);
    return false;
  };
  if (!ASelection) return invalid();
  TQuarnLogPara* p1 = ASelection->FirstPara();
  TQuarnLogPara* p2 = ASelection->LastPara();
  TQuarnCharRun* r1 = ASelection->FirstRun();
  TQuarnCharRun* r2 = ASelection->LastRun();
  // A text-box band's range has no marker runs: it covers its paragraphs whole.
  const bool markers = ABand->Mode() != arbmTextBox;
  if (markers && p1 && r1 && (!p2 || !r2)) return noEnd();
  if (!p1 || !p2 || (markers && (!r1 || !r2))) return invalid();
  if (markers && (r1->Parent() != p1->Runs() || r2->Parent() != p2->Runs())) return invalid();
  // One marker for both ends: the range never ended (a reader keeps such a comment as a point).
  if (markers && r1 == r2) return noEnd();
  TQuarnTableCell* c1 = p1->Cell();
  TQuarnTableCell* c2 = p2->Cell();
  if (c1 && c2 && c1->Table() == c2->Table() && c1->Row() == c2->Row() && c1 != c2)
    return c1->Index() < c2->Index() ? true : invalid();
  if ((c1 == nullptr) != (c2 == nullptr) || (c1 && c1 != c2))
    return true;  // a placement error, not an order one
  if (p1->Paras() != p2->Paras()) return invalid();
  if (p1->Index() > p2->Index()) return invalid();
  if (p1 == p2 && markers && r1->Index() > r2->Index()) return invalid();
  return true;
}

void TQuarnReport::DoTemplateBand(TQuarnFieldSelectionImpl* ASelection, const TStringList& ALines,
                                  TQuarnReportBand* ABand) {
  if (DoTemplateBandParams(ALines, ABand)) DoTemplateBandRange(ASelection, ABand);
}

bool TQuarnReport::DoTemplateBandParams(const TStringList& ALines, TQuarnReportBand* ABand) {
  for (int32_t i = 0; i < ALines.Count(); ++i) {
    UString name, value;
    if (QuarnReportGetParam(Errors(), ALines[i], ABand->Name(), name, value))
      if (!ApplyBandParam(ABand, name, value)) return false;
    if (!ABand->ParentName().empty() && SameText(ABand->ParentName(), ABand->Name())) {
      Errors()->Error(ABand->ParentName(), ABand->Name(), 4500);
      return false;
    }
  }
  return true;
}

void TQuarnReport::DoTemplateBandRange(TQuarnFieldSelectionImpl* ASelection, TQuarnReportBand* ABand) {
  if (!CheckRange(ASelection, ABand)) return;
  TQuarnLogPara* p1 = ASelection->FirstPara();
  TQuarnLogPara* p2 = ASelection->LastPara();
  TQuarnTableCell* c1 = p1->Cell();
  TQuarnTableCell* c2 = p2->Cell();
  if (!c1 && !c2) {
    // A row mode without a table has no row to fill: the band prints as text.
    if (ABand->Mode() == arbmTableRow) ABand->SetMode(arbmNormal);
    DoTemplateParas(p1->Paras(), p1->Index(), p2->Index() - 1, nullptr, ABand);
    int32_t innerLast = 0;
    if (ABand->InlineChildAt(p2->Paras(), p2->Index(), innerLast)) return;  // the detail band's
    // The last paragraph is copied whole, its anchored boxes with it: they are analysed as well,
    // or a picture box anchored there would be copied as its bare text.
    DoTemplateGraphics(p2, ABand);
    const int32_t last = ASelection->LastRun() ? ASelection->LastRun()->Index() : p2->Count() - 1;
    DoTemplateCharRuns(p2, 0, last, nullptr, ABand);
    return;
  }
  if (c1 && c2 && c1->Table() == c2->Table() && c1->Row() == c2->Row()) {
    TQuarnReportTable* rec = TableRecord(c1->Table());
    if (ABand->Mode() == arbmNormal) ABand->SetMode(c1 == c2 ? arbmTableCell : arbmTableRow);
    ABand->SetRptTable(rec);
    if (ABand->Mode() == arbmTableRow) {
      if (!rec->IsBandRow(c1->Row())) rec->BandRows().push_back(c1->Row());
      for (int32_t c = c1->Index(); c <= c2->Index(); ++c) {
        TQuarnLogParas* paras = c1->Row()->Items(c)->Paras();
        DoTemplateParas(paras, 0, paras->Count() - 1, nullptr, ABand);
      }
    } else {
      rec->BandCells().push_back(c1);
      DoTemplateParas(c1->Paras(), p1->Index(), p2->Index(), c1, ABand);
    }
    return;
  }
  Errors()->Error(UString(), 4501);
}

TQuarnReportTable* TQuarnReport::TableRecord(TQuarnTable* ATable) {
  if (auto* rec = static_cast<TQuarnReportTable*>(ATable->ReportData())) return rec;
  FRptTables.push_back(std::make_unique<TQuarnReportTable>(Errors(), ATable));
  ATable->SetReportData(FRptTables.back().get());
  return FRptTables.back().get();
}

void TQuarnReport::DoTemplateParas(TQuarnLogParas* AParas, int32_t AFirst, int32_t ALast,
                                   TQuarnTableCell* ACell, TQuarnReportBand* ABand) {
  for (int32_t i = std::max(0, AFirst); i <= ALast && i < AParas->Count(); ++i) {
    // A detail band inside the range analyses its own items.
    int32_t innerLast = 0;
    if (ABand->InlineChildAt(AParas, i, innerLast)) {
      i = innerLast;
      continue;
    }
    TQuarnLogParaItem* item = AParas->Items(i);
    if (item->Type_() == alptTable) {
      DoTemplateTable(item->AsTable(), ABand);
      continue;
    }
    TQuarnLogPara* para = item->AsPara();
    DoTemplateGraphics(para, ABand);
    DoTemplateCharRuns(para, 0, para->Count() - 1, ACell, ABand);
  }
}

void TQuarnReport::DoTemplateGraphics(TQuarnLogPara* APara, TQuarnReportBand* ABand) {
  TQuarnGraphicObjList* graphics = APara->Graphics();
  if (!graphics) return;
  // Analysing a band may add pictures to the list; walk a copy of what is there now.
  std::vector<TQuarnGraphicObj*> objs;
  for (int32_t g = 0; g < graphics->Count(); ++g) objs.push_back(graphics->Items(g));
  for (TQuarnGraphicObj* g : objs) {
    if (!IsTextBoxShape(g)) continue;
    auto* shape = dynamic_cast<TQuarnGraphicShape*>(g);
    if (shape && shape->Title() == u"-Band")
      DoTextBoxBand(APara, shape, ABand);
    else if (shape)
      DoTemplateTextBox(APara, nullptr, ABand, shape);
  }
}

void TQuarnReport::DoTextBoxBand(TQuarnLogPara* /*APara*/, TQuarnGraphicShape* AShape,
                                 TQuarnReportBand* ABand) {
  TQuarnLogParas* paras = TextBoxParas(AShape);
  if (!paras || paras->Count() == 0 || FTextBoxDepth >= MaxTextBoxDepth) return;
  auto sel = std::make_unique<TQuarnFieldSelectionImpl>();
  TQuarnLogParaItem* first = paras->Items(0);
  TQuarnLogParaItem* last = paras->Items(paras->Count() - 1);
  if (first->Type_() != alptPara || last->Type_() != alptPara) return;
  sel->SetFirstPara(first->AsPara());
  sel->SetLastPara(last->AsPara());
  auto* band = new TQuarnReportBand(this, sel.get(), nullptr);
  band->SetMode(arbmTextBox);
  band->SetTextboxId(AShape->ShapeId());
  FGarbage.push_back(std::move(sel));
  FBands.Add(band);
  TQuarnReportBand* outer = FCurrBand;
  FCurrBand = band;
  TStringList lines;
  SplitLines(AShape->Description(), lines);
  ++FTextBoxDepth;
  DoTemplateBand(band->CommentSel(), lines, band);
  --FTextBoxDepth;
  FCurrBand = outer ? outer : band;
  (void)ABand;
}

void TQuarnReport::DoTemplateTable(TQuarnTable* ATable, TQuarnReportBand* ABand) {
  auto* rec = static_cast<TQuarnReportTable*>(ATable->ReportData());
  for (int32_t r = 0; r < ATable->Count(); ++r) {
    TQuarnTableRow* row = ATable->GetRows(r);
    if (rec && rec->IsBandRow(row)) continue;
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->Items(c);
      DoTemplateParas(cell->Paras(), 0, cell->Paras()->Count() - 1, cell, ABand);
    }
  }
}

void TQuarnReport::DoTemplateCharRuns(TQuarnLogPara* APara, int32_t AFirst, int32_t ALast,
                                      TQuarnTableCell* ACell, TQuarnReportBand* ABand) {
  for (int32_t i = std::max(0, AFirst); i <= ALast && i < APara->Count(); ++i) {
    TQuarnCharRun* run = APara->GetItems(i);
    switch (run->Type_()) {
      case acrtSimpleField: {
        auto* sf = static_cast<TQuarnCharRunSimpleField*>(run);
        if (sf->OwnsField() && sf->SimpField())
          DoTemplateField(APara, run, sf->SimpField()->Name(), sf->SimpField()->InstrText(), ACell, ABand);
        break;
      }
      case acrtLinked: {
        auto* lk = static_cast<TQuarnCharRunLinked*>(run);
        if (lk->LinkedType() != acrltComplexField || !lk->Field()) break;
        if (lk->Position() != acrlpFirst && lk->Position() != acrlpSingle) break;
        TQuarnComplexField* cf = lk->AsComplex();
        // A hyperlink's "name" is its address, never a data-set field.
        if (cf && cf->Type_() != acftHyperlink)
          DoTemplateField(APara, run, cf->Name(), cf->InstrText(), ACell, ABand);
        break;
      }
      case acrtGraphic: {
        auto* gr = static_cast<TQuarnCharRunGraphic*>(run);
        if (gr->Graphic() && gr->Graphic()->Type_() == agtShape && IsTextBoxShape(gr->Graphic()))
          DoTemplateTextBox(nullptr, run, ABand, static_cast<TQuarnGraphicShape*>(gr->Graphic()));
        break;
      }
      default:
        break;
    }
  }
}

void TQuarnReport::DefineUserField(TQuarnMemDataSet* ADataSet, const UString& AName,
                                   const UString& AFieldType, int32_t ASize) {
  if (ADataSet->FieldDefs().Find(AName)) return;
  TFieldType type = ftString;
  if (AFieldType == u"integer" || AFieldType == u"imageindex")
    type = ftInteger;
  else if (AFieldType == u"float")
    type = ftFloat;
  else if (AFieldType == u"boolean")
    type = ftBoolean;
  else if (AFieldType == u"date")
    type = ftDate;
  else if (AFieldType == u"time")
    type = ftTime;
  ADataSet->FieldDefs().Add(AName, type, type == ftString ? ASize : 0);
}

void TQuarnReport::DoTemplateField(TQuarnLogPara* APara, TQuarnCharRun* ARun, const UString& AName,
                                   const UString& AInstr, TQuarnTableCell* ACell, TQuarnReportBand* ABand) {
  const UString name = Trim(AName);
  // Fields without a name (page numbers, dates, ...) are no report fields: they are copied.
  if (name.empty()) return;
  TQuarnParameterList params;
  params.SetParamStart1(u"\\*");
  params.SetParamStart2(u"\\\\*");
  params.Assign(AInstr);
  UString fieldType, fieldSize;
  params.Find(u"fieldtype", fieldType);
  params.Find(u"fieldsize", fieldSize);
  CheckSwitchColons(AInstr, name);

  TQuarnReportField* field = nullptr;
  if (name.front() == u'=') {
    field = ABand->AddFieldFormula(ARun, name);
  } else if (name.front() == u'#') {
    int64_t n = 0;
    const UString rest = name.substr(1);
    bool ok = !rest.empty() && rest.size() <= 3;
    for (UChar c : rest) ok = ok && c >= u'0' && c <= u'9';
    if (ok) n = StrToIntDef(rest, 0);
    if (ok && n >= 1 && n <= 99)
      field = ABand->AddFieldParameter(ARun, static_cast<int32_t>(n - 1));
    else
      Errors()->Warning(name, ABand->Name(), 3521);
  } else {
    const int32_t parts = FFldSplitter.Split(name, ABand->DataSet());
    // The band's data set was not found (warned already): its one-part names are not looked up
    // in the master data set, where they would only draw warnings about the wrong data set.
    if (parts == 1 && !ABand->DataSet() && ABand->DataSetMissing()) return;
    TQuarnDataSet* ds = FFldSplitter.ResDS();
    if (parts == 0) {
      Errors()->Warning(name, 3510);
      ds = FDataSet;
      // The field part is what stands after the last dot.
      const size_t dot = name.rfind(u'.');
      FFldSplitter.Split(name.substr(dot + 1), FDataSet);
    }
    const UString fld = FFldSplitter.FldName();
    const UString dsName = FFldSplitter.DsName();
    if (ds) {
      if (TQuarnField* f = ds->FindField(fld)) {
        (void)f;
        if (fieldType == u"parapicture" && APara) {
          auto* g = ABand->AddFieldGraphic(ARun, ds, fld, nullptr);
          g->SetSrcPara(APara);
          UString v;
          double size = 0;
          if (params.Find(u"width", v) && QuarnCheckParameterSize(Errors(), u"width", v, size))
            g->SetWidth(size);
          if (params.Find(u"height", v) && QuarnCheckParameterSize(Errors(), u"height", v, size))
            g->SetHeight(size);
          ARun->SetDoNotCopy(true);
          field = g;
        } else {
          field = ABand->AddFieldDb(ARun, ds, fld);
        }
      } else {
        Errors()->Warning(fld, ds->Name(), 3503);
      }
    } else if (!dsName.empty()) {
      TQuarnMemDataSet* user = FUserDataSets.Find(dsName);
      if (user) {
        int32_t size = 40;
        if (!fieldSize.empty()) size = std::max(0, StrToIntDef(fieldSize, 40));
        DefineUserField(user, fld, fieldType, size);
      } else {
        Errors()->Warning(dsName, fld, 3501);
      }
      field = ABand->AddFieldDb(ARun, user, fld);
      if (fieldType == u"imageindex") field->SetImageIndex(true);
    } else {
      Errors()->Warning(dsName, fld, 3501);
    }
  }
  if (!field) return;
  field->SetCell(ACell);
  for (int32_t i = 0; i < params.Count(); ++i) {
    TQuarnParameter* p = params.Items(i);
    if (!field->AssignParam(p->Param(), p->Value())) Errors()->Warning(p->Param(), 3513);
  }
}

void TQuarnReport::DoTemplateTextBox(TQuarnLogPara* APara, TQuarnCharRun* ARun, TQuarnReportBand* ABand,
                                     TQuarnGraphicShape* AShape) {
  TQuarnLogParas* paras = TextBoxParas(AShape);
  if (!paras || paras->Count() == 0 || paras->Items(0)->Type_() != alptPara) return;
  const UString head = paras->Items(0)->GetPlainText();
  const bool picture = StartsText(u"-picture", head);
  const bool barcode = !picture && StartsText(u"-barcode", head);
  if (!picture && !barcode) return;
  AShape->SetDoNotCopy(true);
  UString typeName, fieldName;
  double width = 0, height = 0, fontSize = 0;
  const UString bandName = ABand->Name();
  for (int32_t i = 1; i < paras->Count(); ++i) {
    if (paras->Items(i)->Type_() != alptPara) continue;
    UString name, value;
    if (!QuarnReportGetParam(Errors(), paras->Items(i)->GetPlainText(), bandName, name, value)) continue;
    if (name == u"type")
      typeName = value;
    else if (name == u"field")
      fieldName = value;
    else if (name == u"width")
      QuarnCheckParameterSize(Errors(), name, value, width);
    else if (name == u"height")
      QuarnCheckParameterSize(Errors(), name, value, height);
    else if (name == u"fontsize")
      QuarnCheckParameterSize(Errors(), name, value, fontSize);
    else
      Errors()->Warning(name, bandName + u"/TextBox", 3508);
  }
  if (fieldName.empty()) {
    Errors()->Warning(u"Band: " + bandName + u"/Text box", 3517);
    return;
  }
  if (FFldSplitter.Split(fieldName, ABand->DataSet()) == 0) {
    Errors()->Warning(fieldName, 3510);
    return;
  }
  TQuarnDataSet* ds = FFldSplitter.ResDS();
  const UString fld = FFldSplitter.FldName();
  const UString dsName = FFldSplitter.DsName();
  if (!ds && !dsName.empty()) {
    if (TQuarnMemDataSet* user = FUserDataSets.Find(dsName)) {
      DefineUserField(user, fld, u"string", 2048);
      ds = user;
    }
  }
  if (!ds) Errors()->Warning(dsName, fld, 3501);
  if (picture) {
    auto* g = ABand->AddFieldGraphic(ARun, ds, fld, nullptr);
    g->SetSrcPara(APara);
    g->SetWidth(width);
    g->SetHeight(height);
    if (AShape->Wrap() == agow_ParaRight || AShape->Wrap() == agow_ParaLeft) g->SetWrap(AShape->Wrap());
    return;
  }
  TQuarnBarcodeType type = QuarnBarcodeTypeByName(typeName);
  if (type == abctUnknown) {
    Errors()->Warning(typeName, bandName + u"/Text box", 3522);
    type = abctEAN13;
  }
  // The canvas is sized by the shape, in whole points, and never beyond the largest size a
  // template may give: a shape of absurd size must not make a canvas of gigabytes.
  const double w = AShape->Width(), h = AShape->Height();
  auto canvasSide = [](double AValue) {
    return std::isfinite(AValue)
               ? static_cast<int32_t>(std::clamp(std::nearbyint(AValue), 0.0, QuarnReportMaxSize))
               : 0;
  };
  const int32_t pw = canvasSide(w), ph = canvasSide(h);
  TQuarnGraphicBMPCanvas* canvas = nullptr;
  try {
    canvas = Doc()->Pictures()->AddIfNotHas(u"Barcode" + IntToStr(pw) + u"x" + IntToStr(ph), pw, ph);
  } catch (const Exception&) {
    canvas = nullptr;  // a name taken by a picture of another kind: the box prints nothing
  }
  auto* f = ABand->AddFieldBarcode(ARun, ds, fld, canvas, type);
  f->SetWidth(w);
  f->SetHeight(h);
  f->SetFontsize(fontSize);
  // An anchored box has no run to stand in for: its barcode goes where its paragraph is copied.
  f->SetSrcPara(APara);
}

void TQuarnReport::DoRowBandCells() {
  for (int32_t i = 0; i < FBands.Count(); ++i) {
    TQuarnReportBand* band = FBands.Items(i);
    if (band->Mode() != arbmTableRow || !band->RptTable()) continue;
    TQuarnTable* table = band->RptTable()->SrcTable();
    for (int32_t r = 0; r < table->Count(); ++r) {
      TQuarnTableRow* row = table->GetRows(r);
      if (band->RptTable()->IsBandRow(row)) continue;
      for (int32_t c = 0; c < row->Count(); ++c) {
        TQuarnTableCell* cell = row->Items(c);
        DoTemplateParas(cell->Paras(), 0, cell->Paras()->Count() - 1, cell, band);
      }
    }
  }
}

// --- hierarchy -----------------------------------------------------------------------------------

void TQuarnReport::DoBandHierarchy() {
  // Sub pages get their own output list first, so that their children find it wherever in the
  // template they stand.
  for (int32_t i = 0; i < FBands.Count(); ++i)
    if (FBands.Items(i)->Type_() == arbtSubPages && !FBands.Items(i)->OwnsParas())
      FBands.Items(i)->CreateOwnParas();
  std::vector<TQuarnReportBand*> headers;
  for (int32_t i = 0; i < FBands.Count(); ++i) {
    TQuarnReportBand* band = FBands.Items(i);
    switch (band->Type_()) {
      case arbtDataSet:
        if (TQuarnReportBand* outer = band->RangeParent()) {
          band->SetLevel(outer->Level() + 1);
          outer->Childs().SetParent(outer);
          outer->Childs().Add(band);
        } else if (!band->ParentName().empty())
          DoBandParent(band);
        else
          FMainBands.AddMain(band);
        band->Headers().Clear();
        for (TQuarnReportBand* h : headers) band->Headers().Add(h);
        headers.clear();
        break;
      case arbtReportHeader:
        FRptHdrBands.Add(band);
        break;
      case arbtPageHeader:
        FPgHdrBands.Add(band);
        break;
      case arbtPageFooter:
        FPgFtrBands.Add(band);
        break;
      case arbtReportFooter:
        FRptFtrBands.Add(band);
        break;
      case arbtGroupHeader:
        if (!band->ConditionFormula()) Errors()->Warning(band->Name(), 3515);
        headers.push_back(band);
        break;
      case arbtGroupFooter:
        if (FMainBands.Count() > 0) FMainBands.Items(0)->Footers().Add(band);
        break;
      case arbtSubReport:
        band->Childs().SetParent(band);
        FSubReports.Add(band);
        break;
      case arbtSubPages:
        band->Childs().SetParent(band);
        FSubPages.Add(band);
        break;
      default:
        break;
    }
  }
}

void TQuarnReport::PointSubPageDescendants() {
  // Every band below a sub page prints into the sub page's own list, not only its children: a
  // grandchild would otherwise print into the report body.
  for (int32_t i = 0; i < FSubPages.Count(); ++i) {
    TQuarnReportBand* page = FSubPages.Items(i);
    std::vector<TQuarnReportBand*> work{page};
    while (!work.empty()) {
      TQuarnReportBand* b = work.back();
      work.pop_back();
      for (int32_t c = 0; c < b->Childs().Count(); ++c) {
        TQuarnReportBand* child = b->Childs().Items(c);
        if (child->Mode() != arbmTextBox) child->SetParas(page->Paras());
        work.push_back(child);
      }
    }
  }
}

void TQuarnReport::DoBandParent(TQuarnReportBand* ABand) {
  TQuarnReportBand* parent = FBands.Find(ABand->ParentName(), false);
  if (!parent) {
    Errors()->Warning(ABand->ParentName(), 3509);
    return;
  }
  // A band may not become its own ancestor: the link that would close a circle is refused like a
  // band naming itself.
  for (TQuarnReportBand* p = parent; p; p = p->Parent())
    if (p == ABand) {
      Errors()->Error(ABand->ParentName(), ABand->Name(), 4500);
      return;
    }
  if (!ABand->Name().empty() && parent->Childs().Find(ABand->Name(), false)) return;
  ABand->SetLevel(parent->Level() + 1);
  parent->Childs().SetParent(parent);
  parent->Childs().Add(ABand);
}

}  // namespace quarn

namespace quarn {

TQuarnReportBand* TQuarnReportBand::InlineChildAt(const TQuarnLogParas* AList, int32_t AIndex,
                                                  int32_t& ALast) const {
  for (const TInlineChild& c : FInlineChilds) {
    TQuarnLogParas* list = nullptr;
    int32_t first = 0, last = 0;
    if (!c.Band->RangeItems(list, first, last) || list != AList) continue;
    if (AIndex >= c.First && AIndex <= c.Last) {
      ALast = c.Last;
      return c.Band;
    }
  }
  return nullptr;
}

bool TQuarnReportBand::RangeItems(TQuarnLogParas*& AList, int32_t& AFirst, int32_t& ALast) const {
  TQuarnFieldSelectionImpl* sel = CommentSel();
  if (!sel || !sel->FirstPara() || !sel->LastPara()) return false;
  TQuarnLogPara* p1 = sel->FirstPara();
  TQuarnLogPara* p2 = sel->LastPara();
  TQuarnTableCell* c1 = p1->Cell();
  TQuarnTableCell* c2 = p2->Cell();
  if (!c1 && !c2) {
    if (p1->Paras() != p2->Paras() || p1->Index() > p2->Index()) return false;
    AList = p1->Paras();
    AFirst = p1->Index();
    ALast = p2->Index();
    return true;
  }
  // A table band: the table is its item.
  if (!c1 || !c2 || c1->Table() != c2->Table() || c1->Row() != c2->Row()) return false;
  TQuarnTable* table = c1->Table();
  AList = table->Paras();
  AFirst = ALast = table->Index();
  return AList != nullptr;
}

void TQuarnReport::DoRangeNesting() {
  struct TRange {
    TQuarnReportBand* Band;
    TQuarnLogParas* List;
    int32_t First, Last;
  };
  std::vector<TRange> ranges;
  for (int32_t i = 0; i < FBands.Count(); ++i) {
    TQuarnReportBand* band = FBands.Items(i);
    TRange r{band, nullptr, 0, 0};
    if (band->Mode() != arbmTextBox && band->RangeItems(r.List, r.First, r.Last)) ranges.push_back(r);
  }
  for (const TRange& inner : ranges) {
    if (inner.Band->Type_() != arbtDataSet) continue;
    const TRange* best = nullptr;
    for (const TRange& outer : ranges) {
      if (outer.Band == inner.Band || outer.List != inner.List) continue;
      // Only a band of paragraphs holds others; one that covers the same items holds nothing.
      TQuarnLogPara* first = outer.Band->CommentSel()->FirstPara();
      if (first->Cell() || outer.Band->Type_() == arbtGroupFooter) continue;
      if (outer.First > inner.First || inner.Last > outer.Last) continue;
      if (outer.First == inner.First && outer.Last == inner.Last) continue;
      if (!best || outer.Last - outer.First < best->Last - best->First) best = &outer;
    }
    if (!best) continue;
    // A parent band named elsewhere keeps its say; the range then only hides nothing.
    if (!inner.Band->ParentName().empty() && !SameText(inner.Band->ParentName(), best->Band->Name()))
      continue;
    inner.Band->SetRangeParent(best->Band);
    best->Band->AddInlineChild(inner.Band, inner.First, inner.Last);
  }
}

void TQuarnReport::DoDataSetLinks() {
  for (int32_t i = 0; i < FBands.Count(); ++i) {
    TQuarnReportBand* band = FBands.Items(i);
    TQuarnDataSet* ds = band->DataSet();
    TQuarnDataSet* master = ds ? ds->Master() : nullptr;
    if (!master || master == FDataSet) continue;
    // Bands printed from the report's passes only: sub pages, sub reports and text boxes print
    // where their callers are, whose records their data sets may follow.
    TQuarnReportBand* root = band;
    while (root->Parent()) root = root->Parent();
    if (!root->IsMainBand() || band->Mode() == arbmTextBox) continue;
    bool inside = false;
    for (TQuarnReportBand* p = band->Parent(); p && !inside; p = p->Parent()) inside = p->DataSet() == master;
    if (inside) continue;
    if (ds->CanUnlink()) {
      band->SetUnlinked(true);
    } else if (ds->FollowsMaster()) {
      Errors()->Error(u"Band \"" + band->Name() + u"\" reads the data set \"" + ds->Name() +
                          u"\", whose records follow the current record of \"" + master->Name() +
                          u"\", but no band around it loops over \"" + master->Name() +
                          u"\": put the band's range inside a band with \"dataset: " + master->Name() +
                          u"\", or name such a band with \"parentband:\"",
                      4506);
    }
  }
}

void TQuarnReport::CheckSwitchColons(const UString& AInstr, const UString& AField) {
  // The switches follow "\\*" when the text has it anywhere, else "\*" (as the parameter list
  // reads them).
  const UString marker = AInstr.find(u"\\\\*") != UString::npos ? u"\\\\*" : u"\\*";
  size_t at = AInstr.find(marker);
  while (at != UString::npos) {
    const size_t start = at + marker.size();
    const size_t next = AInstr.find(marker, start);
    const UString stretch = Trim(AInstr.substr(start, next == UString::npos ? UString::npos : next - start));
    at = next;
    if (stretch.find(u':') != UString::npos) continue;
    const UString word = stretch.substr(0, stretch.find_first_of(u" \t"));
    if (word.size() == stretch.size() || QuarnFieldSymbol(word) == arpiUnknown) continue;
    const UString rest = Trim(stretch.substr(word.size()));
    Errors()->Warning(u"Switch \"" + marker + u" " + stretch + u"\" of field \"" + AField +
                          u"\" has no colon and is ignored: write \"" + marker + u" " + word + u": " + rest +
                          u"\"",
                      3526);
  }
}

UString TQuarnReport::FieldPlace(const TQuarnReportField* AField) const {
  UString place = u"band \"" + (AField->Band() ? AField->Band()->Name() : UString()) + u"\"";
  TQuarnTableCell* cell = AField->Cell();
  if (!cell && AField->CharRun() && AField->CharRun()->Parent() && AField->CharRun()->Parent()->OwnerPara())
    cell = AField->CharRun()->Parent()->OwnerPara()->Cell();
  if (cell && cell->Row())
    place += u", table cell (row " + IntToStr(cell->Row()->Index() + 1) + u", column " +
             IntToStr(cell->Index() + 1) + u")";
  return place;
}

void TQuarnReport::FormulaGaveNoValue(const TQuarnReportField* AField, const UString& AFormula,
                                      const UString& AValue) {
  if (!FNoValueWarned.insert(AField).second) return;
  Errors()->Warning(
      u"Formula \"" + AFormula + u"\" gives " + AValue + u" in " + FieldPlace(AField) + u": it prints [???]",
      3525);
}

}  // namespace quarn
