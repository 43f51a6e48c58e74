// The hyperlink dialog (insert a link or edit the one at the caret) and the bookmark dialog (add,
// delete and go to bookmarks), both on the focus document.
#pragma once

#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnHyperlink;
class TQuarnLogDocEditor;
}  // namespace quarn

namespace quarn::ui {

class TfrmQuarnHyperlink : public TQuarnDialogForm {
 public:
  enum TLinkTo : uint8_t { ltFile, ltWebPage, ltBookmark };
  TfrmQuarnHyperlink();
  // True when closed with OK and the change applied.
  bool Execute(TQuarnLogDocEditor* ADoc);
  TQuarnHyperlink* Hyperlink() const { return FHyperlink; }

 protected:
  bool CanCloseOk() override;

 private:
  void ShowKind();
  void SaveChanges();
  UString Address() const;
  TQuarnLogDocEditor* FDoc = nullptr;
  TQuarnHyperlink* FHyperlink = nullptr;
  bool FTextChanged = false;
  bool FLoading = false;
};

// Removes the bookmark of that name with its markers; false when there is none.
bool DeleteBookmark(TQuarnLogDocEditor* ADoc, const UString& AName);

class TfrmQuarnBookmarks : public TQuarnDialogForm {
 public:
  TfrmQuarnBookmarks();
  // True when closed with Go To (the caret then stands on that bookmark).
  bool Execute(TQuarnLogDocEditor* ADoc);
  // Whether a name may be given to a bookmark: not empty once trimmed, no control characters.
  static bool ValidName(const UString& AName);

 private:
  void UpdateButtons();
  void AddClick();
  void DeleteClick();
  TQuarnLogDocEditor* FDoc = nullptr;
};

}  // namespace quarn::ui
