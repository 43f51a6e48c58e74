#include "report/report_formula.h"

#include <cmath>

#include "base/exception.h"
#include "formats/css/css_types.h"
#include "formula/criteria.h"
#include "formula/encoder.h"
#include "formula/tokenizer.h"
#include "model/core/quarn_errors.h"
#include "model/props/chp.h"

namespace quarn {

void QuarnStraightenFormulaQuotes(UString& AText) {
  for (UChar& c : AText)
    if (c == u'\u201C' || c == u'\u201D') c = u'"';
}

// --- manager -------------------------------------------------------------------------------------

TQuarnReportFmlaManager::TQuarnReportFmlaManager(TQuarnErrorManager* AErrors)
    : FErrors(AErrors),
      FXc12Manager(std::make_unique<TXc12Manager>(AErrors)),
      FEvaluator(std::make_unique<TXLSFormulaEvaluator>(FXc12Manager.get())) {}

void TQuarnReportFmlaManager::NoteProblems(int32_t AFromIndex, const UString& AFormula) {
  const TStringList& texts = FErrors->Text();
  const UString band = FBandName ? FBandName() : UString();
  for (int32_t i = AFromIndex; i < texts.Count(); ++i) {
    // The recorded text says what is wrong, often only by number ("Error 4007"): a reader of the
    // list learns also what that number means, in which formula and in which band.
    const int32_t number = static_cast<int32_t>(texts.Tag(i));
    UString text = texts[i];
    if (number >= 4000 && number <= 4999) {
      const UString description = XLSFormulaErrorDescription(number);
      if (!description.empty() && text == u"Error " + IntToStr(number)) text += u": " + description;
      if (text.find(AFormula) == UString::npos) text += u" in formula \"" + AFormula + u"\"";
      if (!band.empty()) text += u" (band \"" + band + u"\")";
      FErrors->Amend(i, text);
    }
    FProblems.push_back({i, text, AFormula, band});
  }
}

// --- formula -------------------------------------------------------------------------------------

TQuarnReportFormula::TQuarnReportFormula(TQuarnReportFmlaManager* AManager, const UString& AFormula)
    : FManager(AManager) {
  SetFormula(AFormula);
}

bool TQuarnReportFormula::SetFormula(const UString& AText) {
  UString text = Trim(AText);
  if (!text.empty() && text.front() == u'=') text.erase(0, 1);
  QuarnStraightenFormulaQuotes(text);
  FFormula = text;
  FPtgs.clear();
  const int32_t recorded = FManager->Errors()->Text().Count();
  if (!XLSEncodeFormula(FManager->Xc12Manager(), FFormula, FPtgs, true)) {
    FManager->NoteProblems(recorded, FFormula);
    // A block that did not compile cleanly is never run.
    FPtgs.clear();
    return false;
  }
  return true;
}

const TXLSFormulaValue& TQuarnReportFormula::Evaluate() {
  FManager->SetCurrFormula(FFormula);
  FPrevRes = FEvalRes;
  if (FPtgs.empty()) {
    FEvalRes = TXLSFormulaValue::Error(errValue);
    return FEvalRes;
  }
  TXLSFormulaEvaluator* e = FManager->Evaluator();
  TXLSFormulaValue v;
  const int32_t recorded = FManager->Errors()->Text().Count();
  try {
    v = e->Evaluate(0, 0, 0, FPtgs);
    // Argument-count errors are found while the byte code runs.
    if (FManager->Errors()->Text().Count() > recorded) FManager->NoteProblems(recorded, FFormula);
  } catch (const Exception&) {
    if (FManager->HostException()) {
      FManager->SetHostException(false);
      throw;
    }
    FEvalRes = TXLSFormulaValue::Error(errValue);
    return FEvalRes;
  }
  // A reference reads its cell's value (the facade holds no cells); an area has no single value.
  TXLSFormulaValue cell;
  const TXc12CellError err = e->Stack().Resolve(v, cell);
  FEvalRes = TXLSFormulaValue();
  if (err != errUnknown) {
    FEvalRes = TXLSFormulaValue::Error(err);
  } else {
    FEvalRes.ValType = cell.ValType;
    FEvalRes.vBoolErr = cell.vBoolErr;
    FEvalRes.vFloat = cell.vFloat;
    FEvalRes.vStr = std::move(cell.vStr);
  }
  return FEvalRes;
}

bool TQuarnReportFormula::ResChanged() const {
  if (FEvalRes.ValType != FPrevRes.ValType) return true;
  if (FEvalRes.ValType == xfvtUnknown) return false;
  return CompareFVValue(FEvalRes, FPrevRes, xdcoNE);
}

// --- lists ---------------------------------------------------------------------------------------

TQuarnReportFormula* TQuarnReportFormulaList::Add(const UString& AFormula) {
  FItems.push_back(std::make_unique<TQuarnReportFormula>(FManager, AFormula));
  return FItems.back().get();
}

// --- character-property formulas ------------------------------------------------------------------

TQuarnReportCHPX::TQuarnReportCHPX(TQuarnErrorManager* AErrors, TQuarnReportFmlaManager* AManager)
    : FErrors(AErrors), FManager(AManager), FFormulas(AManager) {
  for (int32_t i = oqciNone; i <= oqcihAnsi; ++i) FFormulas.AddNil();
}

void TQuarnReportCHPX::SetFormula(TQuarnChpId AId, const UString& AFormula) {
  if (TQuarnReportFormula* f = FFormulas.Items(AId))
    f->SetFormula(AFormula);
  else
    FFormulas.SetItems(AId, std::make_unique<TQuarnReportFormula>(FManager, AFormula));
}

namespace {

uint32_t ColorOf(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  const double r = std::nearbyint(AValue);
  if (r < 0 || r > 0xFFFFFF) return r < 0 ? 0 : 0xFFFFFF;
  return static_cast<uint32_t>(r);
}

}  // namespace

void TQuarnReportCHPX::Calculate(TQuarnCHPX* ACHPX) {
  for (int32_t id = oqciNone; id <= oqcihAnsi; ++id) {
    TQuarnReportFormula* f = FFormulas.Items(id);
    if (!f) continue;
    const TXLSFormulaValue& v = f->Evaluate();
    switch (id) {
      case oqciBold:
      case oqciItalic:
      case oqciStrikeThrough:
      case oqciHidden:
        if (v.ValType == xfvtBoolean) ACHPX->SetChpxAsBoolean(id, v.vBool());
        break;
      case oqciColor:
      case oqciFillColor: {
        uint32_t c = 0;
        if (v.ValType == xfvtFloat)
          c = ColorOf(v.vFloat);
        else if (v.ValType == xfvtString)
          c = static_cast<uint32_t>(std::max<int32_t>(0, GetHtmlColor(v.vStr, 0)));
        else
          break;
        if (id == oqciColor)
          ACHPX->SetColor(c);
        else
          ACHPX->SetFillColor(c);
        break;
      }
      case oqciUnderline:
        if (v.ValType == xfvtBoolean) {
          ACHPX->SetUnderline(v.vBool() ? oqcuSingle : oqcuNone);
        } else if (v.ValType == xfvtString) {
          bool found = false;
          for (size_t i = 0; i < QuarnChpUnderlineName.size(); ++i)
            if (SameText(v.vStr, QuarnChpUnderlineName[i])) {
              ACHPX->SetUnderline(static_cast<TQuarnChpUnderline>(i));
              found = true;
              break;
            }
          if (!found && FErrors) FErrors->Warning(u"Underline/" + v.vStr, 3514);
        }
        break;
      case oqciUnderlineColor:
        if (v.ValType == xfvtFloat) ACHPX->SetUnderlineColor(ColorOf(v.vFloat));
        break;
      case oqciSubSuperscript:
        if (v.ValType == xfvtString) {
          if (SameText(v.vStr, u"sub"))
            ACHPX->SetSubSuperscript(oqcssSubscript);
          else if (SameText(v.vStr, u"super"))
            ACHPX->SetSubSuperscript(oqcssSuperscript);
          else if (FErrors)
            FErrors->Warning(u"SubSuperscript/" + v.vStr, 3514);
        }
        break;
      case oqciSize:
        if (v.ValType == xfvtFloat && v.vFloat > 0 && v.vFloat <= 200) ACHPX->SetSize(v.vFloat);
        break;
      case oqciFontName:
        if (v.ValType == xfvtString) ACHPX->SetFontName(v.vStr);
        break;
      default:
        break;  // the style and every other slot are evaluated only
    }
  }
}

}  // namespace quarn
