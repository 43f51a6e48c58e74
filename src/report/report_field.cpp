#include "report/report_field.h"

#include <cmath>

#include "base/format_settings.h"
#include "formula/formula_types.h"
#include "formula/number_format.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "report/data/data_set.h"
#include "report/report.h"
#include "report/report_band.h"

namespace quarn {

// --- aggregates ----------------------------------------------------------------------------------

void TQuarnReportAggregate::Clear() {
  FCount = 0;
  FSum = FMin = FMax = 0;
}

void TQuarnReportAggregate::Update(double AValue) {
  if (FCount == 0) {
    FMin = FMax = AValue;
  } else {
    FMin = std::min(FMin, AValue);
    FMax = std::max(FMax, AValue);
  }
  ++FCount;
  FSum += AValue;
}

void TQuarnReportAggregate::Update() { ++FCount; }

void TQuarnReportAggregate::Used() {
  if (!FField) return;
  if (TQuarnReport* r = FField->Report()) r->UsedAggs().push_back(this);
}

double TQuarnReportAggregate::GetSum() {
  Used();
  return FSum;
}
double TQuarnReportAggregate::GetMin() {
  Used();
  return FMin;
}
double TQuarnReportAggregate::GetMax() {
  Used();
  return FMax;
}
int32_t TQuarnReportAggregate::GetCount() {
  Used();
  return FCount;
}
double TQuarnReportAggregate::GetAverage() {
  Used();
  return Average();
}

bool TQuarnReportAggregate::Find(UStringView AName, double& AValue) {
  int64_t sum = 0;
  for (UChar c : AName) sum += LoCase(c);
  switch (sum) {
    case 341:
      AValue = GetSum();
      return true;
    case 324:
      AValue = GetMin();
      return true;
    case 326:
      AValue = GetMax();
      return true;
    case 553:
      AValue = GetCount();
      return true;
    case 731:
      AValue = GetAverage();
      return true;
    default:
      return false;
  }
}

// --- fields --------------------------------------------------------------------------------------

TQuarnReportField::TQuarnReportField(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun)
    : FBand(ABand), FCharRun(ACharRun), FAgg(this) {}

TQuarnReportField::~TQuarnReportField() = default;

TQuarnReport* TQuarnReportField::Report() const { return FBand ? FBand->Report() : nullptr; }

UString TQuarnReportField::Mask() const { return FMask ? FMask->Mask() : UString(); }

void TQuarnReportField::SetMask(const UString& AValue) {
  if (AValue.empty()) {
    FMask.reset();
    return;
  }
  auto mask = std::make_unique<TExcelMask>();
  try {
    mask->SetMask(AValue);
  } catch (const Exception&) {
    return;  // a mask the engine refuses (over-long) leaves the field unmasked
  }
  FMask = std::move(mask);
}

// A mask prints a number only through its digit placeholders (0, # and ?), "General" or the
// parts of a date and time; a mask of literal text alone ("EUR", "x") prints that text instead
// of every value, which a template author never means when the section is the positive one
// (hiding values is written ";;;", whose first section is empty). A mask the engine refused
// (over-long) shows nothing either.
bool TQuarnReportField::MaskShowsValue() const {
  if (!FMask) return false;
  const TFormatData& first = FMask->Section(0);
  if (!first.Present || first.Data.empty()) return true;
  if (first.Flags & (mfGeneral | mfIsDateTime)) return true;
  for (const TMaskData& d : first.Data)
    if (d.Entity != meNone && d.Entity != meLitteral && d.Entity != meString) return true;
  return false;
}

UString TQuarnReportField::DisplayName() const {
  if (!FName.empty()) return FName;
  if (const auto* f = dynamic_cast<const TQuarnReportFieldFormula*>(this); f && f->Formula())
    return u"=" + f->Formula()->Formula();
  return UString();
}

UString TQuarnReportField::FormatMasked(double AValue) {
  if (!FMask) return FloatToStr(AValue, DefaultFormatSettings());
  return FMask->FormatNumber(AValue);
}

bool TQuarnReportField::AssignParam(const UString& AName, const UString& AValue) {
  TQuarnReport* report = Report();
  const TQuarnReportParameterId id = QuarnFieldSymbol(AName);
  TQuarnChpId chp = oqciNone;
  switch (id) {
    case arpiName:
      FName = AValue;
      return true;
    case arpiType:
    case arpiFieldType:
    case arpiFieldSize:
    case arpiWidth:
    case arpiHeight:
      return true;
    case arpiMask:
      SetMask(AValue);
      if (report && !AValue.empty() && !MaskShowsValue())
        report->Errors()->Warning(AValue, DisplayName(), 3523);
      return true;
    case arpiHyperlink:
      FHyperlink = AValue;
      return true;
    case arpiOnBefore:
      if (FBefore)
        FBefore->SetFormula(AValue);
      else
        FBefore = std::make_unique<TQuarnReportFormula>(&report->FmlaManager(), AValue);
      return true;
    case arpiBold:
      chp = oqciBold;
      break;
    case arpiItalic:
      chp = oqciItalic;
      break;
    case arpiStrikeTrough:
      chp = oqciStrikeThrough;
      break;
    case arpiHidden:
      chp = oqciHidden;
      break;
    case arpiColor:
      chp = oqciColor;
      break;
    case arpiFillColor:
      chp = oqciFillColor;
      break;
    case arpiUnderline:
      chp = oqciUnderline;
      break;
    case arpiUnderlineColor:
      chp = oqciUnderlineColor;
      break;
    case arpiSubSuperscript:
      chp = oqciSubSuperscript;
      break;
    case arpiSize:
      chp = oqciSize;
      break;
    case arpiStyle:
      chp = oqciStyle;
      break;
    case arpiFontname:
      chp = oqciFontName;
      break;
    default:
      return false;
  }
  if (!FCHPX) FCHPX = std::make_unique<TQuarnReportCHPX>(report->Errors(), &report->FmlaManager());
  FCHPX->SetFormula(chp, AValue);
  return true;
}

// --- database fields -----------------------------------------------------------------------------

TQuarnReportFieldDb::TQuarnReportFieldDb(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun,
                                         TQuarnDataSet* ADataSet, const UString& AFieldName)
    : TQuarnReportField(ABand, ACharRun), FDataSet(ADataSet), FFieldName(AFieldName) {
  FName = AFieldName;
}

void TQuarnReportFieldDb::Initiate() {
  if (!FDataSet) return;
  FDataField = FDataSet->FindField(FFieldName);
  if (!FDataField) {
    if (TQuarnReport* r = Report()) r->Errors()->Warning(FFieldName, FDataSet->Name(), 3503);
  }
}

UString TQuarnReportFieldDb::AsString() {
  if (!FDataField) return u"[Null]";
  if (FMask && IsNumericFieldType(FDataField->DataType())) return FormatMasked(FDataField->AsFloat());
  return FDataField->AsString();
}

int32_t TQuarnReportFieldDb::AsInteger() { return FDataField ? FDataField->AsInteger() : 0; }

void TQuarnReportFieldDb::UpdateAggregate() {
  if (!FDataField) return;
  if (IsNumericFieldType(FDataField->DataType()))
    FAgg.Update(FDataField->AsFloat());
  else
    FAgg.Update();
}

// --- picture fields ------------------------------------------------------------------------------

TQuarnReportFieldGraphic::TQuarnReportFieldGraphic(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun,
                                                   TQuarnDataSet* ADataSet, const UString& AFieldName,
                                                   TQuarnGraphicObj* AGraphic)
    : TQuarnReportFieldDbAnchored(ABand, ACharRun, ADataSet, AFieldName), FSrcGraphic(AGraphic) {}

bool TQuarnReportFieldGraphic::AssignParam(const UString& AName, const UString& AValue) {
  if (SameText(AName, u"align")) {
    FWrap = SameText(AValue, u"right") ? agow_ParaRight : agow_ParaLeft;
    return true;
  }
  if (SameText(AName, u"type")) return true;
  return TQuarnReportFieldDb::AssignParam(AName, AValue);
}

// --- barcode fields ------------------------------------------------------------------------------

TQuarnReportFieldBarcode::TQuarnReportFieldBarcode(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun,
                                                   TQuarnDataSet* ADataSet, const UString& AFieldName,
                                                   TQuarnGraphicBMPCanvas* ACanvas, TQuarnBarcodeType AType)
    : TQuarnReportFieldDbAnchored(ABand, ACharRun, ADataSet, AFieldName),
      FCanvas(ACanvas),
      FBarcodeType(AType) {}

// --- formula fields ------------------------------------------------------------------------------

TQuarnReportFieldFormula::TQuarnReportFieldFormula(TQuarnReportBandContainer* ABand, TQuarnCharRun* ACharRun,
                                                   const UString& AFormula)
    : TQuarnReportField(ABand, ACharRun),
      FFormula(std::make_unique<TQuarnReportFormula>(&ABand->Report()->FmlaManager(), AFormula)) {}

UString TQuarnReportFieldFormula::AsString() {
  const TXLSFormulaValue& v = FFormula->Evaluate();
  switch (v.ValType) {
    case xfvtFloat:
      if (FMask) return FormatMasked(v.vFloat);
      return FloatToStrF(v.vFloat, 2, DefaultFormatSettings());
    case xfvtBoolean:
      return v.vBool() ? u"TRUE" : u"FALSE";
    case xfvtString:
      return v.vStr;
    default:
      if (TQuarnReport* r = Report()) {
        const UString value = v.ValType == xfvtError && v.vBoolErr < Xc12CellErrorNames.size()
                                  ? UString(Xc12CellErrorNames[v.vBoolErr])
                                  : UString(u"no value");
        r->FormulaGaveNoValue(this, FFormula->Formula(), value);
      }
      return u"[???]";
  }
}

int32_t TQuarnReportFieldFormula::AsInteger() {
  const TXLSFormulaValue& v = FFormula->Evaluate();
  switch (v.ValType) {
    case xfvtFloat: {
      const double r = std::nearbyint(v.vFloat);
      if (!(r >= INT32_MIN && r <= INT32_MAX)) return 0;
      return static_cast<int32_t>(r);
    }
    case xfvtBoolean:
      return v.vBool() ? 1 : 0;
    case xfvtString:
      return StrToIntDef(Trim(v.vStr), 0);
    default:
      return 0;
  }
}

void TQuarnReportFieldFormula::UpdateAggregate() {
  const TXLSFormulaValue& v = FFormula->EvalRes();
  if (v.ValType == xfvtFloat) FAgg.Update(v.vFloat);
}

// --- band-argument fields ------------------------------------------------------------------------

TQuarnReportFieldParameter::TQuarnReportFieldParameter(TQuarnReportBandContainer* ABand,
                                                       TQuarnCharRun* ACharRun, int32_t AParameter)
    : TQuarnReportField(ABand, ACharRun), FParameter(AParameter) {}

UString TQuarnReportFieldParameter::AsString() {
  TXLSUserFuncData& args = FBand->Parameters();
  if (FParameter < 0 || FParameter >= args.ArgCount()) return UString();
  return args.GetAsString(FParameter);
}

int32_t TQuarnReportFieldParameter::AsInteger() {
  TXLSUserFuncData& args = FBand->Parameters();
  if (FParameter < 0 || FParameter >= args.ArgCount()) return 0;
  return args.GetAsInteger(FParameter);
}

}  // namespace quarn
