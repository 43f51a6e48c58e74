// The "Find and Replace" dialog: every command button performs one step of search or replacement
// on the focus document's find and replace state and the dialog stays open for the next one (Cancel
// closes it). Searching "All" goes on from the document's start past its end, "Down" stops there;
// a text found nowhere and the count of "Replace all" are told in a message box.
#pragma once

#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnEditor;
}

namespace quarn::ui {

class TfrmFindReplace : public TQuarnDialogForm {
 public:
  enum TClicked : uint8_t { cbNone, cbFind, cbFindAll, cbReplace, cbReplaceAll };

  TfrmFindReplace();
  // Runs the dialog with the replace page (AReplace) or the find page until it is closed; true
  // when a command button performed a step meanwhile.
  bool Execute(TQuarnEditor* AEditor, bool AReplace);
  TClicked ClickedButton() const { return FClickedButton; }

 private:
  void FindTextChange();
  void ReplaceTextChange();
  void Apply();
  TQuarnEditor* FEditor = nullptr;
  bool FStepped = false;
  TClicked FClickedButton = cbNone;
  bool FMirroring = false;
};

// The next match of the focus document's search text after its last one, going on from the
// document's start past the end unless AWrap is false; the match is selected. False when none is
// found (the caller tells the user).
bool FindNextWrapping(TQuarnEditor* AEditor, bool AWrap = true);
// The message of a search text found nowhere.
UString NotFoundMessage(const UString& AText);

}  // namespace quarn::ui
