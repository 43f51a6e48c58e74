// The "Find and Replace" dialog: every command button closes it and performs one step of search
// or replacement on the focus document's find and replace state.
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
  // Runs the dialog with the replace page (AReplace) or the find page; true when a command button
  // closed it (its step is then done).
  bool Execute(TQuarnEditor* AEditor, bool AReplace);
  TClicked ClickedButton() const { return FClickedButton; }

 private:
  void FindTextChange();
  void ReplaceTextChange();
  void Apply();
  TQuarnEditor* FEditor = nullptr;
  TClicked FClickedButton = cbNone;
  bool FMirroring = false;
};

}  // namespace quarn::ui
