#include "model/core/quarn_errors.h"

#include "base/format.h"

namespace quarn {

namespace {
UString Quoted(const char16_t* APrefix, const UString& AText) { return APrefix + AText + u"\""; }
}  // namespace

TQuarnErrorManager::TQuarnErrorManager() : FLevels(TQuarnErrorLevels::Range(aelMessage, aelDebug)) {}

void TQuarnErrorManager::Clear() {
  FMsgCount = FHintCount = FWarnCount = FErrorCount = FFatalCount = FDebugCount = 0;
  FText.Clear();
}

void TQuarnErrorManager::Record(TQuarnErrorLevel ALevel, const UString& AText, int32_t ANumber) {
  FText.AddObject(AText, reinterpret_cast<void*>(static_cast<intptr_t>(ANumber)));
  // Listeners hear of every recorded text, also of the one about to be raised.
  Fire(FErrorEvent, static_cast<void*>(this), ALevel, ANumber, AText);
  if (FException.Contains(ALevel)) throw QuarnException(AText);
}

void TQuarnErrorManager::Message(const UString& AText) {
  ++FMsgCount;
  if (FLevels.Contains(aelMessage)) Record(aelMessage, AText, 1000);
}

void TQuarnErrorManager::Hint(const UString& AText, int32_t AErrorNo) {
  ++FHintCount;
  if (FLevels.Contains(aelHint) && !AText.empty()) Record(aelHint, AText, AErrorNo);
}

void TQuarnErrorManager::Fatal(const UString& AText, int32_t AErrorNo) {
  ++FFatalCount;
  if (FLevels.Contains(aelFatal) && !AText.empty()) Record(aelFatal, AText, AErrorNo);
}

void TQuarnErrorManager::Debug(const UString& AText) {
  ++FDebugCount;
  if (FLevels.Contains(aelDebug) && !AText.empty()) Record(aelDebug, AText, 0);
}

void TQuarnErrorManager::Warning(const UString& AText, int32_t AErrorNo) {
  ++FWarnCount;
  if (!FLevels.Contains(aelWarning)) return;
  UString text;
  switch (AErrorNo) {
    case 3500:
      text = Quoted(u"Can not find Data Set \"", AText);
      break;
    case 3502:
      text = Quoted(u"Can not find Data Field \"", AText);
      break;
    case 3504:
      text = Quoted(u"Invalid value for boolean parameter \"", AText);
      break;
    case 3505:
      text = Quoted(u"Invalid value for integer parameter \"", AText);
      break;
    case 3506:
      text = Quoted(u"Invalid value for float parameter \"", AText);
      break;
    case 3507:
      text = Quoted(u"Invalid unit for parameter \"", AText);
      break;
    case 3509:
      text = Quoted(u"Can not find parent band \"", AText);
      break;
    case 3510:
      text = Quoted(u"Invalid field name \"", AText);
      break;
    case 3512:
      text = Quoted(u"Invalid color value \"", AText);
      break;
    case 3513:
      text = Quoted(u"Unknown field parameter \"", AText);
      break;
    case 3514:
      text = Quoted(u"Unknown field parameter value \"", AText);
      break;
    case 3515:
      text = Quoted(u"Missing condition in band \"", AText);
      break;
    case 3517:
      text = Quoted(u"Missing graphic source in \"", AText);
      break;
    case 3520:
      text = Quoted(u"Missing argument in formula \"", AText);
      break;
    case 3501:
    case 3503:
    case 3508:
    case 3511:
    case 3516:
    case 3518:
    case 3519:
    case 3521:
    case 3522:
    case 3523:
    case 3524:
    case 3525:
    case 3526:
      text = AText;
      break;
    default:
      text = u"Warning " + IntToStr(AErrorNo);
      break;
  }
  if (!text.empty()) Record(aelWarning, text, AErrorNo);
}

void TQuarnErrorManager::Warning(const UString& AArg1, const UString& AArg2, int32_t AErrorNo) {
  const char* fmt = nullptr;
  switch (AErrorNo) {
    case 3501:
      fmt = "Unknown Data Set \"%s\" in Field \"%s\"";
      break;
    case 3503:
      fmt = "Can not find Field \"%s\" in Data Set \"%s\"";
      break;
    case 3508:
      fmt = "Unknown parameter \"%s\" in band \"%s\"";
      break;
    case 3511:
      fmt = "Unknown band type \"%s\" in Band \"%s\"";
      break;
    case 3516:
      fmt = "Unknown name \"%s\" in Formula \"%s\"";
      break;
    case 3518:
      fmt = "Invalid parameter \"%s\" in band \"%s\"";
      break;
    case 3519:
      fmt = "Unknown band \"%s\" in formula \"%s\"";
      break;
    case 3521:
      fmt = "Invalid parameter field \"%s\" in band \"%s\"";
      break;
    case 3522:
      fmt = "Unknown barcode type \"%s\" in band \"%s\"";
      break;
    case 3523:
      fmt = "Mask \"%s\" of field \"%s\" shows no number: it has no digit placeholder (0, # or ?)";
      break;
    default:
      return;
  }
  Warning(Utf8ToUtf16(Format(fmt, AArg1, AArg2)), AErrorNo);
}

void TQuarnErrorManager::Error(const UString& AText, int32_t AErrorNo) {
  ++FErrorCount;
  if (!FLevels.Contains(aelError)) return;
  UString text;
  switch (AErrorNo) {
    case 4004:
      text = u"Missing quote in formula: " + AText;
      break;
    case 4006:
      text = u"Error in formula: " + AText;
      break;
    case 4100:
      text = Quoted(u"Duplicate bookmark name \"", AText);
      break;
    case 4500:
      text = AText;
      break;
    case 4501:
      text = u"Invalid report band comment. Start and end must be on the same table row.";
      break;
    case 4502:
      text = u"Band \"" + AText + u"\" is allready defined";
      break;
    case 4503:
      text = u"All bands must be in the same table";
      break;
    case 4504:
      text = u"Invalid range of band \"" + AText + u"\"";
      break;
    case 4505:
      text = u"Band \"" + AText + u"\" is nested too deeply";
      break;
    case 4506:
    case 4507:
      text = AText;
      break;
    default:
      text = u"Error " + IntToStr(AErrorNo);
      break;
  }
  if (!text.empty()) Record(aelError, text, AErrorNo);
}

void TQuarnErrorManager::Error(const UString& AArg1, const UString& AArg2, int32_t AErrorNo) {
  if (AErrorNo != 4500) return;
  Error(Utf8ToUtf16(Format("Parent band \"%s\" can not have child band \"%s\"", AArg1, AArg2)), 4500);
}

void TQuarnErrorManager::Amend(int32_t AIndex, const UString& AText) {
  if (AIndex < 0 || AIndex >= FText.Count()) return;
  FText.SetStrings(AIndex, AText);
}

void TQuarnErrorManager::GetTexts(TStringList& AList, int32_t AMin, int32_t AMax) const {
  for (int32_t i = 0; i < FText.Count(); ++i) {
    intptr_t n = FText.Tag(i);
    if (n >= AMin && n <= AMax) AList.Add(FText[i]);
  }
}

}  // namespace quarn
