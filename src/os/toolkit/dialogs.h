// Message boxes and the file-open dialog, both modal forms of the one window (a modal driver
// receives them as TModalKind::MessageBox and TModalKind::FileDialog).
#pragma once

#include <string>
#include <vector>

#include "os/toolkit/forms.h"

namespace quarn::os::toolkit {

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : uint8_t { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// Shows the text with the buttons in the order given (each named after its caption: "Yes", "No",
// "OK", "Cancel", "Abort", "Retry", "Ignore") and answers the modal result of the one pressed.
// The first button is the default, the Cancel (or No, else the only) button the cancel one.
// Without buttons an OK button is shown.
TModalResult MessageDlg(const UString& AText, TMsgDlgType AType, const TMsgDlgButtons& AButtons);
// The caption a message box of that type shows ("Warning", "Error", "Information", "Confirm").
UString MessageDlgCaption(TMsgDlgType AType);

// The file-open dialog: a folder list (sub-folders first, in brackets, then the files the filter
// lets through), a name edit and a filter combo box. A double click (or Return) on a folder opens
// it; OK with a name that is a folder opens that folder, with a file name ends the dialog.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
  // "Text files (*.txt)|*.txt|All files (*.*)|*.*": description and pattern pairs; a pattern may
  // hold several masks separated by ';'.
  const UString& Filter() const { return FFilter; }
  void SetFilter(const UString& AValue) { FFilter = AValue; }
  // 1-based, as the pairs of the filter are counted.
  int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t AValue) { FFilterIndex = AValue; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& AValue) { FInitialDir = AValue; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& AValue) { FFileName = AValue; }
  const UString& Title() const { return FTitle; }
  void SetTitle(const UString& AValue) { FTitle = AValue; }
  // When set, OK with a name that does not exist shows "File not found." and keeps the dialog.
  bool FileMustExist() const { return FFileMustExist; }
  void SetFileMustExist(bool AValue) { FFileMustExist = AValue; }
  // Runs the dialog; true when it was closed with OK (FileName then holds the full path).
  bool Execute();

  // The filter's pairs, and whether a file name passes a pattern (case-insensitive '*' and '?').
  static std::vector<std::pair<UString, UString>> ParseFilter(const UString& AFilter);
  static bool MatchesPattern(const UString& AName, const UString& APattern);

 private:
  UString FFilter;
  int32_t FFilterIndex = 1;
  std::string FInitialDir;
  std::string FFileName;
  UString FTitle = u"Open";
  bool FFileMustExist = true;
};

}  // namespace quarn::os::toolkit
