// The editor-wide options: undo, paragraph marks, graphic editing, display unit, footnote
// highlighting, spell-checker paths and language and the default file name, with conversions
// between points and the display unit and load/save to a section of a host-supplied ini file.
#pragma once

#include <cstdint>

#include "base/format_settings.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "base/ustring.h"
#include "model/core/units.h"

namespace quarn {

class TQuarnSysOptions {
 public:
  TQuarnSysOptions() = default;
  virtual ~TQuarnSysOptions() = default;
  TQuarnSysOptions(const TQuarnSysOptions&) = delete;
  TQuarnSysOptions& operator=(const TQuarnSysOptions&) = delete;

  // Copies the switches, the unit, the footnote highlighting and the default file name; the ini
  // file, spell-checker paths, selected language and language list stay as they are.
  void Assign(const TQuarnSysOptions& AOpts);
  // Read and write "SpellCheckerDLLPath", "SpellCheckerDictPath", "SpellSelectedLanguage" and
  // "Units" of the section; nothing happens without an ini file.
  void Load(UStringView ASectionName);
  void Save(UStringView ASectionName);

  double ValToUnit(double APtValue) const;
  double UnitToVal(double AVal) const;
  UString ValToUnitStr(double APtValue, bool AIncludeUnit) const;
  UString ValToUnitStr(double APtValue, bool AIncludeUnit, const FormatSettings& AFormat) const;
  // The leading run of digits and decimal separators of the trimmed text, in the display unit,
  // as points; 0 when there is no number (a leading sign ends the run at once).
  double UnitStrToVal(UStringView AVal) const;
  double UnitStrToVal(UStringView AVal, const FormatSettings& AFormat) const;
  // The factor from points to the display unit (the same factors as ValToUnit).
  double GetUnitScaleValue() const;
  UString UnitsShortStr() const;

  TCustomIniFile* IniFile() const { return FIniFile; }
  void SetIniFile(TCustomIniFile* AValue) { FIniFile = AValue; }
  const UString& SpellCheckerDLLPath() const { return FSpellCheckerDLLPath; }
  void SetSpellCheckerDLLPath(const UString& AValue) { FSpellCheckerDLLPath = AValue; }
  const UString& SpellCheckerDictPath() const { return FSpellCheckerDictPath; }
  void SetSpellCheckerDictPath(const UString& AValue) { FSpellCheckerDictPath = AValue; }
  TStringList& SpellLanguages() { return FSpellLanguages; }
  const TStringList& SpellLanguages() const { return FSpellLanguages; }
  const UString& SpellSelectedLanguage() const { return FSpellSelectedLanguage; }
  void SetSpellSelectedLanguage(const UString& AValue) { FSpellSelectedLanguage = AValue; }
  bool UndoEnabled() const { return FUndoEnabled; }
  void SetUndoEnabled(bool AValue) { FUndoEnabled = AValue; }
  bool ShowParagraphMarks() const { return FShowParaMarks; }
  void SetShowParagraphMarks(bool AValue) { FShowParaMarks = AValue; }
  bool GraphicShowSizeLabels() const { return FGraphicShowSizeLabels; }
  void SetGraphicShowSizeLabels(bool AValue) { FGraphicShowSizeLabels = AValue; }
  bool GraphicShowRotateBox() const { return FGraphicShowRotateBox; }
  void SetGraphicShowRotateBox(bool AValue) { FGraphicShowRotateBox = AValue; }
  bool GraphicCanCrop() const { return FGraphicCanCrop; }
  void SetGraphicCanCrop(bool AValue) { FGraphicCanCrop = AValue; }
  bool GraphicLiveUpdate() const { return FGraphicLiveUpdate; }
  void SetGraphicLiveUpdate(bool AValue) { FGraphicLiveUpdate = AValue; }
  bool GraphicEmoticons() const { return FGraphicEmoticons; }
  void SetGraphicEmoticons(bool AValue) { FGraphicEmoticons = AValue; }
  bool GraphicShowMargins() const { return FGraphicShowMargins; }
  void SetGraphicShowMargins(bool AValue) { FGraphicShowMargins = AValue; }
  TQuarnSysOptDistUnit Units() const { return FUnits; }
  void SetUnits(TQuarnSysOptDistUnit AValue) { FUnits = AValue; }
  bool TextHighlightFootnotes() const { return FTextHighlightFootnotes; }
  void SetTextHighlightFootnotes(bool AValue) { FTextHighlightFootnotes = AValue; }
  uint32_t TextHighlightFootnotesColor() const { return FTextHighlightFNotesCl; }
  void SetTextHighlightFootnotesColor(uint32_t AValue) { FTextHighlightFNotesCl = AValue; }
  const UString& DefaultFilename() const { return FDefaultFilename; }
  void SetDefaultFilename(const UString& AValue) { FDefaultFilename = AValue; }

 private:
  TCustomIniFile* FIniFile = nullptr;  // not owned
  UString FSpellCheckerDLLPath;
  UString FSpellCheckerDictPath;
  TStringList FSpellLanguages;
  UString FSpellSelectedLanguage;
  bool FUndoEnabled = true;
  bool FShowParaMarks = false;
  bool FGraphicShowSizeLabels = true;
  bool FGraphicShowRotateBox = true;
  bool FGraphicCanCrop = true;
  bool FGraphicLiveUpdate = true;
  bool FGraphicEmoticons = true;
  bool FGraphicShowMargins = true;
  TQuarnSysOptDistUnit FUnits = asoduCentimeters;
  bool FTextHighlightFootnotes = true;
  uint32_t FTextHighlightFNotesCl = 0xFF0000;
  UString FDefaultFilename = u"Document1.docx";
};

}  // namespace quarn
