/*
 * Keeps lengths in points and uses FUnits only at the edges, when a length is shown or typed in.
 * The conversions hand the work to the helpers of units.h with the current unit, so a unit set by
 * Load, Assign or SetUnits takes effect on the next call. Load and Save go through the ini file
 * pointer, so it has to be set before either is called.
 */
#include "model/core/sys_options.h"
#include "model/core/units.h"

namespace quarn {

// Copy assignment is deleted, so a new option is carried over only if it gets its own line here.
void TQuarnSysOptions::Assign(const TQuarnSysOptions& AOpts) {
  FUndoEnabled = AOpts.FUndoEnabled;
  FShowParaMarks = AOpts.FShowParaMarks;
  FGraphicShowSizeLabels = AOpts.FGraphicShowSizeLabels;
  FGraphicShowRotateBox = AOpts.FGraphicShowRotateBox;
  FGraphicCanCrop = AOpts.FGraphicCanCrop;
  FGraphicLiveUpdate = AOpts.FGraphicLiveUpdate;
  FGraphicEmoticons = AOpts.FGraphicEmoticons;
  FGraphicShowMargins = AOpts.FGraphicShowMargins;
  FUnits = AOpts.FUnits;
  FTextHighlightFootnotes = AOpts.FTextHighlightFootnotes;
  FTextHighlightFNotesCl = AOpts.FTextHighlightFNotesCl;
  FDefaultFilename = AOpts.FDefaultFilename;
}

void TQuarnSysOptions::Load(UStringView ASectionName) {
  if (!FIniFile) return;
  FSpellCheckerDLLPath = FIniFile->ReadString(ASectionName, u"SpellCheckerDLLPath", UString());
  FSpellCheckerDictPath = FIniFile->ReadString(ASectionName, u"SpellCheckerDictPath", UString());
  FSpellSelectedLanguage = FIniFile->ReadString(ASectionName, u"SpellSelectedLanguage", UString());
  int32_t units = FIniFile->ReadInteger(ASectionName, u"Units", asoduCentimeters);
  // An ordinal outside the enumeration (a hand-edited or foreign file) falls back to the default
  // rather than leaving an invalid unit behind.
  FUnits = (units >= asoduPoints && units <= asoduPicas) ? static_cast<TQuarnSysOptDistUnit>(units)
                                                         : asoduCentimeters;
}

void TQuarnSysOptions::Save(UStringView ASectionName) {
  if (!FIniFile) return;
  FIniFile->WriteString(ASectionName, u"SpellCheckerDLLPath", FSpellCheckerDLLPath);
  FIniFile->WriteString(ASectionName, u"SpellCheckerDictPath", FSpellCheckerDictPath);
  FIniFile->WriteString(ASectionName, u"SpellSelectedLanguage", FSpellSelectedLanguage);
  // The unit is stored as its ordinal, so reordering the enumerators would change the meaning of
  // files already saved.
  FIniFile->WriteInteger(ASectionName, u"Units", static_cast<int32_t>(FUnits));
}

double TQuarnSysOptions::ValToUnit(double APtValue) const { return PtToUnit(APtValue, FUnits); }

double TQuarnSysOptions::UnitToVal(double AVal) const { return UnitToPt(AVal, FUnits); }

UString TQuarnSysOptions::ValToUnitStr(double APtValue, bool AIncludeUnit) const {
  return PtToUnitStr(APtValue, FUnits, AIncludeUnit);
}

UString TQuarnSysOptions::ValToUnitStr(double APtValue, bool AIncludeUnit,
                                       const FormatSettings& AFormat) const {
  return PtToUnitStr(APtValue, FUnits, AIncludeUnit, AFormat);
}

double TQuarnSysOptions::UnitStrToVal(UStringView AVal) const {
  return UnitStrToVal(AVal, DefaultFormatSettings());
}

// Text after the number is ignored, a unit suffix included: with centimetres selected, "2.54 cm"
// scans "2.54" and gives 72 points.
double TQuarnSysOptions::UnitStrToVal(UStringView AVal, const FormatSettings& AFormat) const {
  UString t = Trim(AVal);
  size_t n = 0;
  while (n < t.size() && ((t[n] >= u'0' && t[n] <= u'9') || t[n] == AFormat.DecimalSeparator)) ++n;
  double v = 0;
  // The scan accepts repeated separators, so a run such as "1.2.3" can still fail to parse; v is
  // then set back to 0.
  if (n == 0 || !TryStrToFloat(UStringView(t).substr(0, n), v, AFormat)) v = 0;
  return UnitToPt(v, FUnits);
}

// Multiply points by this factor: 72 points give 72 * 2.54 / 72 = 2.54 centimetres, or 72 / 6 = 12
// picas.
double TQuarnSysOptions::GetUnitScaleValue() const {
  // The same factors as PtToUnit: a pica is 6 points here too.
  switch (FUnits) {
    case asoduPoints:
      return 1;
    case asoduCentimeters:
      return 2.54 / 72;
    case asoduMillimeters:
      return 25.4 / 72;
    case asoduInches:
      return 1.0 / 72;
    case asoduPicas:
      return 1.0 / 6;
  }
  // Reached only when FUnits holds none of the listed units; points then pass through unscaled.
  return 1;
}

UString TQuarnSysOptions::UnitsShortStr() const {
  switch (FUnits) {
    case asoduPoints:
      return u"pt";
    case asoduCentimeters:
      return u"cm";
    case asoduMillimeters:
      return u"mm";
    case asoduInches:
      return u"ln";
    case asoduPicas:
      return u"pc";
  }
  return UString();
}

}  // namespace quarn
