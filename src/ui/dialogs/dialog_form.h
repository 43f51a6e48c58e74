// What every dialog shares: a modal form built from one table of controls (name, kind, caption,
// bounds, tab order, parent), found again by name; the one rule for typed numbers and the check
// that keeps a dialog open on a field that breaks it; the walk over a selection's paragraphs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "base/ustring.h"
#include "model/core/units.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/std_controls.h"

namespace quarn {
class TQuarnLogPara;
class TQuarnLogDocEditor;
}  // namespace quarn

namespace quarn::ui {

using os::toolkit::TControl;
using os::toolkit::TForm;
using os::toolkit::TModalResult;

enum class TDlgKind : uint8_t {
  Label,
  BoldLabel,
  Button,
  OkButton,      // default button, closes with OK
  CancelButton,  // cancel button, closes with Cancel
  CheckBox,
  RadioButton,
  RadioGroup,
  Edit,
  Memo,
  ListBox,
  ComboBox,   // editable
  ComboList,  // drop-down list
  PageControl,
  TabSheet,
  UpDown,
  Panel,
  TreeView,
  ColorCombo,    // TQuarnColorComboBox
  ColorPicker,   // TQuarnColorPicker
  BorderPicker,  // TQuarnCellBorderPicker
};

// One control of a dialog. Items of list and radio controls are separated by '\n' in Caption;
// a tab order of -1 leaves the control out of the Tab walk.
struct TDlgControl {
  const char16_t* Name;
  TDlgKind Kind;
  const char16_t* Caption;
  int32_t Left, Top, Width, Height;
  int32_t TabOrder;
  const char16_t* Parent = nullptr;  // a panel, page or group of this table; null: the form
};

// A modal form built from a table. Controls are owned by the form and named as in the table.
class TQuarnDialogForm : public TForm {
 public:
  TQuarnDialogForm(const UString& ACaption, int32_t AClientWidth, int32_t AClientHeight,
                   std::span<const TDlgControl> AControls);

  TControl* Control(UStringView AName) const;
  template <typename T>
  T* Get(UStringView AName) const {
    return dynamic_cast<T*>(Control(AName));
  }
  // The control's text: caption of labels and buttons, text of edits and combo boxes.
  static UString ControlText(const TControl* AControl);
  // Shows the form modally in the current window (a window of the form's size is made when there
  // is none, so a dialog runs headless from any caller) and answers the modal result.
  TModalResult Run();

 protected:
  // Called when the user closes with OK; false keeps the dialog open (after telling the user).
  virtual bool CanCloseOk() { return true; }
};

// --- the one rule for typed numbers ------------------------------------------------------------------

// [sign] number [unit]: an optional '+' or '-', digits with at most one decimal separator of the
// format settings (at least one digit), then optionally a unit ("pt", "cm", "mm", "in", "ln", "pc";
// spaces allowed before it). Without a unit the number is in ADefaultUnit. Answers false for any
// other text; APoints is the value in points.
bool ParseDialogNumber(UStringView AText, TQuarnSysOptDistUnit ADefaultUnit, double& APoints,
                       const FormatSettings& AFormat = DefaultFormatSettings());
// A plain number (a factor, a count): [sign] digits [separator digits], nothing else.
bool ParseDialogPlainNumber(UStringView AText, double& AValue,
                            const FormatSettings& AFormat = DefaultFormatSettings());

// A field of a dialog checked at OK: its label (as the user reads it), the edit, the range in
// points (or plain for factors) and whether each end is included.
struct TNumberField {
  UString Label;
  os::toolkit::TCustomEdit* Edit = nullptr;
  double Min = 0, Max = 0;
  bool MinIncluded = true, MaxIncluded = true;
  bool Plain = false;        // a factor without unit
  bool EmptyIsZero = false;  // an empty field reads as 0
};

// The message of a field that breaks the rule: "Left: enter a number from -300000 to 300000 pt."
UString NumberFieldMessage(const TNumberField& AField);
// Reads the field: false (AValue untouched) when the text breaks the rule or the range.
bool ReadNumberField(const TNumberField& AField, TQuarnSysOptDistUnit AUnit, double& AValue);
// Checks the fields in order; the first that fails gets its message in an error box and the
// focus, and the answer is false.
bool CheckNumberFields(const std::vector<TNumberField>& AFields, TQuarnSysOptDistUnit AUnit);
// A length as the dialogs show it: "%.2f" and the unit's short name ("12.50 pt").
UString FormatDialogLength(double APoints, TQuarnSysOptDistUnit AUnit);

// Lower case for comparisons without regard to case (ASCII and Latin-1 letters).
UString LowerText(UStringView AText);

// --- paragraphs of a range -----------------------------------------------------------------------------

// Calls AFunc for every paragraph from AFirst to ALast in reading order (into and out of tables);
// a last paragraph never reached ends the walk at the end of the document.
void ForEachParaInRange(TQuarnLogPara* AFirst, TQuarnLogPara* ALast,
                        const std::function<void(TQuarnLogPara*)>& AFunc);
// The first selection's first and last paragraph in reading order, or the caret's paragraph twice.
bool SelectedParaRange(TQuarnLogDocEditor* ADoc, TQuarnLogPara*& AFirst, TQuarnLogPara*& ALast);

}  // namespace quarn::ui
