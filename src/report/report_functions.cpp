// The report's answers to the formula evaluator: bare names (data-set fields, user data-set
// fields, band aggregates) and the report functions, with the host's event for anything else.
#include <cmath>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/fields/fields.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "report/data/data_set.h"
#include "report/report.h"

namespace quarn {

namespace {

// A colour part: taken to the nearest integer and clamped to 0..255.
int32_t ColorPart(const TXLSUserFuncData& AData, int32_t AIndex) {
  const double v = AData.GetAsFloat(AIndex);
  if (!std::isfinite(v)) return v > 0 ? 255 : 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

}  // namespace

void TQuarnReport::FmlaUserFunction(const UString& AName, TXLSUserFuncData& AData) {
  try {
    DoFmlaUserFunction(AName, AData);
  } catch (...) {
    // Whatever the host or a data set raised goes on out of the evaluation unchanged.
    FFmlaManager->SetHostException(true);
    throw;
  }
}

void TQuarnReport::DoFmlaUserFunction(const UString& AName, TXLSUserFuncData& AData) {
  AData.PresetResult(TXLSFormulaValue::Float(0));
  if (AData.IsName()) {
    const int32_t parts = FFldSplitter.Split(AName, nullptr);
    TQuarnDataSet* ds = nullptr;
    if (parts == 1)
      ds = FCurrBandDS ? FCurrBandDS : FDataSet;
    else if (parts > 1)
      ds = FFldSplitter.ResDS();
    const UString& dsName = FFldSplitter.DsName();
    const UString& fldName = FFldSplitter.FldName();
    const UString& aggName = FFldSplitter.AggName();
    // A name that asks for an aggregate ("Orders.Amount|sum") reads the band's aggregate even
    // when a data set bears the band's name, as the band over data set Orders usually does;
    // otherwise the total would silently be the current record's value.
    if (parts > 1 && !aggName.empty())
      if (TQuarnReportBand* band = FindBand(dsName))
        if (TQuarnReportField* f = band->Find(fldName)) {
          double v = 0;
          if (f->Agg().Find(aggName, v)) {
            AData.SetResultAsFloat(v);
            return;
          }
        }
    TQuarnField* field = nullptr;
    if (ds) {
      field = ds->FindField(fldName);
      if (!field) UnknownName(fldName);
    } else if (!dsName.empty()) {
      if (TQuarnMemDataSet* user = FUserDataSets.Find(dsName)) field = user->FindField(fldName);
    }
    if (field) {
      const TFieldType t = field->DataType();
      if (IsNumericFieldType(t))
        AData.SetResultAsFloat(field->AsFloat());
      else if (IsTextFieldType(t))
        AData.SetResultAsString(field->AsString());
      else if (t == ftBoolean)
        AData.SetResultAsBoolean(field->AsBoolean());
    } else if (parts > 1) {
      if (TQuarnReportBand* band = FindBand(dsName)) {
        if (TQuarnReportField* f = band->Find(fldName)) {
          double v = 0;
          if (f->Agg().Find(aggName, v)) AData.SetResultAsFloat(v);
        }
      } else {
        UnknownName(dsName);
      }
    }
  } else {
    switch (QuarnFunctionSymbol(AName)) {
      case arpiLine:
        AData.SetResultAsFloat(FCurrBand ? FCurrBand->CurrLine() : 0);
        break;
      case arpiPage:
        AData.SetResultAsFloat(FDataStack.TOS() ? FDataStack.TOS()->CurrPage() : FData.CurrPage());
        break;
      case arpiPages:
        AData.SetResultAsString(u"%%pages%%");
        FFmlaManager->Evaluator()->SetPostProcess(true);
        break;
      case arpiMakeBookmark:
        FuncMakeBookmark(AData);
        break;
      case arpiRGB: {
        const int32_t n = AData.ArgCount();
        // Arguments are stored last first: index 0 is the call's last argument.
        int32_t r = 0, g = 0, b = 0;
        if (n == 1) {
          r = ColorPart(AData, 0);
        } else if (n == 2) {
          r = ColorPart(AData, 1);
          g = ColorPart(AData, 0);
        } else if (n >= 3) {
          r = ColorPart(AData, 2);
          g = ColorPart(AData, 1);
          b = ColorPart(AData, 0);
        }
        AData.SetResultAsFloat(r * 65536.0 + g * 256.0 + b);
        break;
      }
      case arpiExecuteBand:
        FuncExecuteBand(AName, AData, false);
        break;
      case arpiExecuteBandLoop:
        FuncExecuteBand(AName, AData, true);
        break;
      default:
        Fire(FFuncEvent, AName, AData);
        break;
    }
  }
  if (!AData.HasResult()) UnknownName(AName);
}

void TQuarnReport::FuncMakeBookmark(TXLSUserFuncData& AData) {
  TQuarnBookmarks* bookmarks = Doc()->Bookmarks();
  UString name;
  do {
    ++FBookmarkId;
    name = u"Bmk" + IntToStr(FBookmarkId);
  } while (bookmarks && bookmarks->Find(name));
  // Before the first output paragraph (a band expression, an onbefore formula of the first
  // field) there is nowhere to put the bookmark: the name alone is the result.
  if (FCurrPara) FCurrPara->AppendBookmark(name);
  AData.SetResultAsString(name);
}

void TQuarnReport::FuncExecuteBand(const UString& AName, TXLSUserFuncData& AData, bool ALoop) {
  if (AData.ArgCount() == 0) {
    Errors()->Warning(AName, 3520);
    return;
  }
  const UString bandName = AData.GetAsString(AData.ArgCount() - 1);
  TQuarnReportBand* band = FBands.Find(bandName, true);
  AData.SetResultAsBoolean(true);
  if (!band) {
    Errors()->Warning(bandName, FFmlaManager->CurrFormula(), 3519);
    return;
  }
  ExecuteBand(band, AData, ALoop);
}

void TQuarnReport::DoPostProcess() {
  const UString page = IntToStr(FDataStack.TOS() ? FDataStack.TOS()->CurrPage() : FData.CurrPage());
  std::vector<TQuarnCharRun*>& runs = FFmlaManager->PostProcess();
  while (!runs.empty()) {
    TQuarnCharRun* run = runs.back();
    runs.pop_back();
    run->SetText(StringReplace(run->RawText(), u"%%pages%%", page));
  }
}

void TQuarnReport::ResetUsedAggregates() {
  for (TQuarnReportAggregate* a : FUsedAggs) a->Clear();
  FUsedAggs.clear();
}

}  // namespace quarn
