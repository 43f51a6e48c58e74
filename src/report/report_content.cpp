// One record of a band: its template paragraphs copied into the output with every report field
// replaced by its value (text, hyperlink, picture, image-list picture or barcode).
#include <cmath>

#include "editor/log_editor.h"
#include "formula/number_format.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/props/chp.h"
#include "model/props/pap.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/tables.h"
#include "os/image/pixel_buffer.h"
#include "report/data/data_set.h"
#include "report/data/image_list.h"
#include "report/report.h"
#include "report/report_params.h"

namespace quarn {

bool TQuarnReport::CopyBandRecord(TQuarnReportBand* ABand, bool AWithHeaderParas) {
  TQuarnFieldSelectionImpl* sel = ABand->CommentSel();
  if (!ABand->Paras() || ABand->Mode() == arbmTableRow || !sel || !sel->FirstPara() || !sel->LastPara())
    return false;
  TQuarnLogParas* src = sel->FirstPara()->Paras();
  if (!src || src != sel->LastPara()->Paras()) return false;
  const int32_t first = sel->FirstPara()->Index();
  const int32_t last = sel->LastPara()->Index();
  int32_t from = first;
  if (ABand->HeaderParas() > 0) {
    const int32_t hdrLast = std::min(last, first + ABand->HeaderParas() - 1);
    if (AWithHeaderParas && ABand->LoopCount() == 0) CopyStatic(ABand, src, ABand->Paras(), first, hdrLast);
    from = hdrLast + 1;
  }
  CreateReportParas(ABand, src, ABand->Paras(), from, last);
  return true;
}

void TQuarnReport::CopyStatic(TQuarnReportBand* ABand, TQuarnLogParas* ASrc, TQuarnLogParas* ADest,
                              int32_t AFirst, int32_t ALast) {
  const bool outer = FStaticCopy;
  FStaticCopy = true;
  try {
    CreateReportParas(ABand, ASrc, ADest, AFirst, ALast < 0 ? ASrc->Count() - 1 : ALast, false);
  } catch (...) {
    FStaticCopy = outer;
    throw;
  }
  FStaticCopy = outer;
}

void TQuarnReport::CreateReportParas(TQuarnReportBand* ABand, TQuarnLogParas* ASrc, TQuarnLogParas* ADest,
                                     int32_t AFirst, int32_t ALast, bool ARotate) {
  FCurrBandDS = ABand->DataSet();
  const bool inCell = ASrc->Cell() != nullptr;
  for (int32_t i = std::max(0, AFirst); i <= ALast && i < ASrc->Count(); ++i) {
    // A detail band inside the range runs its loop here, for the band's current record.
    int32_t innerLast = 0;
    if (TQuarnReportBand* inner = ABand->InlineChildAt(ASrc, i, innerLast)) {
      if (!FStaticCopy && inner->Enabled()) {
        inner->CreateReportLoop();
        FCurrBand = ABand;
        FCurrBandDS = ABand->DataSet();
      }
      i = innerLast;
      continue;
    }
    TQuarnLogParaItem* item = ASrc->Items(i);
    if (item->Type_() == alptTable) {
      // A table inside the range: a copy whose cells are filled for the record.
      const TQuarnTable* srcTable = item->AsTable();
      srcTable->Clone(ADest);
      TQuarnTable* dest = ADest->_Last()->AsTable();
      for (int32_t r = 0; r < srcTable->Count() && r < dest->Count(); ++r) {
        TQuarnTableRow* srow = srcTable->GetRows(r);
        TQuarnTableRow* drow = dest->GetRows(r);
        for (int32_t c = 0; c < srow->Count() && c < drow->Count(); ++c) {
          TQuarnLogParas* sp = srow->Items(c)->Paras();
          TQuarnLogParas* dp = drow->Items(c)->Paras();
          dp->Clear();
          CreateReportParas(ABand, sp, dp, 0, sp->Count() - 1);
          if (dp->Count() == 0) dp->AppendPara();
        }
      }
      FCurrBandDS = ABand->DataSet();
      continue;
    }
    CopyPara(ABand, item->AsPara(), ADest, inCell);
  }
  if (!inCell && ARotate) ABand->RotateColors();
}

void TQuarnReport::CopyPara(TQuarnReportBand* ABand, TQuarnLogPara* ASrc, TQuarnLogParas* ADest,
                            bool AInCell) {
  CountParagraph();
  TQuarnLogPara* para = ADest->AppendPara();
  // A new paragraph takes on the properties of the one before it (typing's rule); a copy has
  // exactly the template paragraph's.
  if (!ASrc->OwnPAPX()) para->SetPAPX(nullptr);
  para->Assign(ASrc, false);
  FCurrPara = para;
  if (!AInCell && ABand->CurrColor() != QuarnReportNoColor) para->PAPX()->SetColor(ABand->CurrColor());
  std::vector<TQuarnReportFieldDbAnchored*> anchored;
  if (!FStaticCopy) ABand->FindAnchored(ASrc, anchored);
  for (TQuarnReportFieldDbAnchored* f : anchored) {
    if (f->Type_() == arftBarcode)
      CreateReportBarcode(static_cast<TQuarnReportFieldBarcode*>(f), para);
    else
      CreateReportGraphic(f, para, true, static_cast<TQuarnReportFieldGraphic*>(f)->Wrap() == agow_ParaRight);
  }
  TQuarnCharRun* run = ASrc->CRFirst();
  while (run) {
    if (run->DoNotCopy()) {
      run = run->Next();
      continue;
    }
    TQuarnReportField* field = FStaticCopy ? nullptr : ABand->Find(run);
    if (field && field->BeforeFormula()) field->BeforeFormula()->Evaluate();
    const TQuarnCharRunType type = run->Type_();
    if (field && (type == acrtSimpleField || type == acrtLinked)) {
      run = OutputField(ABand, field, run, para);
      continue;
    }
    if (field && type == acrtGraphic) {
      if (field->Type_() == arftBarcode)
        CreateReportBarcode(static_cast<TQuarnReportFieldBarcode*>(field), para);
      else if (field->Type_() == arftGraphic || field->Type_() == arftDatabase)
        CreateReportGraphic(static_cast<TQuarnReportFieldDb*>(field), para, false, false);
      run = run->Next();
      continue;
    }
    bool copy = true;
    if (type == acrtLinked || type == acrtFldChar || type == acrtInstrText) copy = false;
    if (type == acrtGraphic) {
      TQuarnGraphicObj* g = static_cast<TQuarnCharRunGraphic*>(run)->Graphic();
      if (g && g->DoNotCopy()) copy = false;
    }
    if (copy) {
      TQuarnCharRun* out = para->Runs()->CreateSame(run);
      out->Assign(run);
      para->Runs()->Add(out);
    }
    run = run->Next();
  }
}

TQuarnCharRun* TQuarnReport::NextCharRun(TQuarnCharRun* ARun, TQuarnCharRun* AOutRun) {
  if (ARun->Type_() == acrtSimpleField) return static_cast<TQuarnCharRunSimpleField*>(ARun)->NextNotField();
  if (ARun->Type_() != acrtLinked) return ARun->Next();
  TQuarnCharRunLinked* last = static_cast<TQuarnCharRunLinked*>(ARun)->GetLast();
  // A chain that ends in another paragraph ends this paragraph's walk.
  if (!last || last->Parent() != ARun->Parent()) return nullptr;
  for (TQuarnCharRun* r = ARun->Next(); r && r != last; r = r->Next())
    if (r->Type_() == acrtText && r->CHPX()) {
      if (AOutRun) AOutRun->SetCHPX(r->CHPX());
      break;
    }
  return last->Next();
}

TQuarnCharRun* TQuarnReport::OutputField(TQuarnReportBand* ABand, TQuarnReportField* AField,
                                         TQuarnCharRun* ARun, TQuarnLogPara*& APara) {
  if (AField->Type_() == arftDatabase || AField->Type_() == arftGraphic) {
    auto* db = static_cast<TQuarnReportFieldDb*>(AField);
    if (db->DataField() && db->DataField()->DataType() == ftBlob) {
      CreateReportGraphic(db, APara, false, false);
      return NextCharRun(ARun, nullptr);
    }
  }
  if (AField->ImageIndex()) {
    CreateImageFromList(AField, ARun, APara);
    return NextCharRun(ARun, nullptr);
  }
  TQuarnCharRun* out = nullptr;
  const UString& link = AField->Hyperlink();
  if (!link.empty() && link.front() == u'#') {
    int32_t n = -1;
    if (!TryStrToInt(UStringView(link).substr(1), n)) n = -1;
    TXLSUserFuncData& args = ABand->Parameters();
    if (n >= 0 && n < args.ArgCount()) {
      APara->AppendHyperlink(ARun->CHPX(), args.GetAsString(n), UString());
      out = APara->CRLast();
    }
  }
  if (!out) out = APara->Runs()->Add(ARun->CHPX());
  // The character properties a complex field's result shows replace the marker's, before the
  // field's own formulas apply theirs.
  TQuarnCharRun* next = NextCharRun(ARun, out);
  std::unique_ptr<TQuarnCHPX> lines;  // the properties the lines of a multi-line text take
  if (out->CHPX()) {
    lines = std::make_unique<TQuarnCHPX>(out->CHPX()->CHP());
    lines->Assign(out->CHPX(), nullptr);
  }
  if (TQuarnReportCHPX* chpx = AField->CHPX()) {
    chpx->Calculate(out->AddCHPX());
    out->DeleteCHPXIfEmpty();
  }
  // Messages raised while the value is worked out name this field's place.
  FCurrField = AField;
  UString text;
  try {
    text = AField->AsString();
  } catch (...) {
    FCurrField = nullptr;
    throw;
  }
  FCurrField = nullptr;
  TXLSFormulaEvaluator* eval = FFmlaManager->Evaluator();
  if (AField->Type_() == arftFormula && eval->PostProcess()) {
    FFmlaManager->PostProcess().push_back(out);
    eval->SetPostProcess(false);
  }
  if (text.find_first_of(u"\r\n") == UString::npos)
    out->SetText(text);
  else
    CreateReportTextCRLF(APara, lines.get(), text);
  if (TExcelMask* mask = AField->MaskObj(); mask && mask->Color() != kMaskNoColor)
    out->AddCHPX()->SetColor(mask->Color());
  AField->UpdateAggregate();
  return next;
}

void TQuarnReport::CreateReportTextCRLF(TQuarnLogPara*& APara, const TQuarnCHPX* ACHPX, UStringView AText) {
  size_t i = 0;
  const size_t n = AText.size();
  while (i < n) {
    size_t j = i;
    while (j < n && AText[j] != u'\r' && AText[j] != u'\n') ++j;
    if (j > i) {
      TQuarnCharRun* r = APara->Runs()->Add(ACHPX);
      r->SetText(UString(AText.substr(i, j - i)));
    }
    if (j >= n) break;
    i = j + 1;
    if (i < n && (AText[i] == u'\r' || AText[i] == u'\n')) ++i;
    if (i >= n) break;
    CountParagraph();
    TQuarnLogParas* list = APara->Paras();
    // While the result is in bulk mode its items are not renumbered: the position is looked up.
    TQuarnLogPara* next =
        list->_Last() == APara ? list->AppendPara() : list->Insert(list->IndexOf(APara) + 1);
    next->Assign(APara, false);
    if (next->Graphics()) {
      // Anchored pictures belong to the first line's paragraph only.
      while (next->Graphics() && next->Graphics()->Count() > 0) {
        TQuarnGraphicObj* g = next->Graphics()->Items(0);
        next->SnatchGraphic(g);
        delete g;
      }
    }
    APara->PAPX()->Remove(oqpiBorderBottom);
    next->PAPX()->Remove(oqpiBorderTop);
    APara = next;
    FCurrPara = next;
  }
}

namespace {

// Points for a picture: both sizes when given, one of them and the other by the aspect ratio,
// else the pixel size at the surface's density.
void PictureSize(TQuarnPicture* APicture, double AWidth, double AHeight, double APPI, double& AW,
                 double& AH) {
  const double pw = APicture->Width(), ph = APicture->Height();
  if (AWidth > 0 && AHeight > 0) {
    AW = AWidth;
    AH = AHeight;
  } else if (AWidth > 0) {
    AW = AWidth;
    AH = std::nearbyint(AWidth * ph / pw);
  } else if (AHeight > 0) {
    AH = AHeight;
    AW = std::nearbyint(AHeight * pw / ph);
  } else {
    AW = pw / APPI * 72;
    AH = ph / APPI * 72;
  }
}

}  // namespace

void TQuarnReport::CreateReportGraphic(TQuarnReportFieldDb* AField, TQuarnLogPara* APara, bool AAnchored,
                                       bool ARight) {
  TQuarnField* df = AField->DataField();
  if (!df || df->IsNull()) return;
  TMemoryStream ms;
  df->SaveToStream(ms);
  if (ms.Size() == 0) return;
  ms.SetPosition(0);
  TQuarnPictures* store = Doc()->Pictures();
  std::unique_ptr<TQuarnPicture> probe;
  try {
    probe = store->CreateFromMagicNumber(ms);
    if (!probe) return;  // not a picture: nothing is added
    ms.SetPosition(0);
    probe->LoadFromStream(ms);
    const int64_t w = probe->Width(), h = probe->Height();
    // Pictures beyond what the codecs decode are refused, as the store refuses them on load.
    if (w <= 0 || h <= 0 || w > os::kMaxImageDimension || h > os::kMaxImageDimension ||
        w * h > os::kMaxImagePixels)
      return;
  } catch (const Exception&) {
    return;  // a damaged picture adds nothing
  }
  TQuarnPicture* pic = store->AddIfNotHas(probe.get());
  double width = 0, height = 0;
  if (AField->Type_() == arftGraphic) {
    auto* g = static_cast<TQuarnReportFieldGraphic*>(AField);
    width = g->Width();
    height = g->Height();
  }
  double w = 0, h = 0;
  PictureSize(pic, width, height, FPixelsPerInchX, w, h);
  TQuarnGraphicPicture* gp = nullptr;
  if (AAnchored) {
    gp = APara->AddPicture(pic, !ARight);
    if (ARight) gp->SetAlign(agoaRight);
  } else {
    gp = APara->AppendPicture(pic);
  }
  if (!gp) return;
  if (AField->Type_() == arftGraphic)
    if (TQuarnGraphicObj* src = static_cast<TQuarnReportFieldGraphic*>(AField)->SrcGraphic()) gp->Assign(src);
  gp->SetWidth(w);
  gp->SetHeight(h);
}

void TQuarnReport::CreateReportBarcode(TQuarnReportFieldBarcode* AField, TQuarnLogPara* APara) {
  if (!AField->Canvas()) return;
  auto* bc = new TQuarnGraphicBarcode(AField->Canvas(), AField->BarcodeType());
  bc->SetFontsize(AField->Fontsize());
  if (TQuarnField* df = AField->DataField()) bc->SetText(df->AsString());
  APara->AppendGraphic(bc);
}

void TQuarnReport::CreateImageFromList(TQuarnReportField* AField, TQuarnCharRun* ARun, TQuarnLogPara* APara) {
  const int32_t index = AField->AsInteger();
  if (FImageList && index >= 0 && index < FImageList->Count()) {
    const UString name = u"ReportImage" + IntToStr(index);
    TQuarnPictures* store = Doc()->Pictures();
    TQuarnPicture* pic = store->FindByIdName(name);
    int32_t pw = 0, ph = 0;
    if (!pic) {
      TMemoryStream ms;
      if (FImageList->GetBitmap(index, ms, pw, ph)) {
        ms.SetPosition(0);
        pic = store->AddPicture(ms, u"bmp", name);
      }
    }
    if (pic && pic->Width() > 0 && pic->Height() > 0) {
      TQuarnGraphicPicture* gp = APara->AppendPicture(pic);
      gp->SetWidth(pic->Width() / FPixelsPerInchX * 72);
      gp->SetHeight(pic->Height() / FPixelsPerInchX * 72);
      return;
    }
  }
  TQuarnCharRun* r = APara->Runs()->Add(ARun->CHPX());
  r->SetText(u"<<Image>>");
}

}  // namespace quarn
