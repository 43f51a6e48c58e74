// The revision pane: a window (not modal) listing the tracked changes of a document, two rows per
// change (author and kind, then the text or the changed properties), drawn in the change's
// colour; a click selects the change, Accept and Reject decide it. Its size and place persist in
// the ini section "RevWindow".
#pragma once

#include <memory>

#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TCustomIniFile;
class TQuarnLogDocEditor;
class TQuarnRevision;
class TQuarnRevisionRange;
}  // namespace quarn

namespace quarn::ui {

class TfrmQuarnRevisionPane;
// The open pane of the revision-pane action, or null.
extern TfrmQuarnRevisionPane* G_FrmRevisionPane;

class TfrmQuarnRevisionPane : public TQuarnDialogForm {
 public:
  static constexpr int32_t kItemHeight = 20;
  static constexpr int32_t kIniWidth = 446, kIniHeight = 600, kDefaultWidth = 465, kDefaultHeight = 800;
  static constexpr uint32_t kMoveColor = 0x90FF90, kSelectedColor = 0xA6D2FF;
  TfrmQuarnRevisionPane();
  ~TfrmQuarnRevisionPane() override;
  // Places the pane (from the ini file, clamped onto the window), binds it to the document's
  // revision manager, fills it and shows it.
  void Execute(TCustomIniFile* AIni, TQuarnLogDocEditor* ADoc);
  // The range of the selected row (of the row above for a text row), or null.
  TQuarnRevisionRange* FocusedChange() const;
  // Fills the list anew from the manager's ranges.
  void FillList();
  int64_t FillCount() const { return FFillCount; }

  // The manager's callbacks.
  void RevisionDeleted(void* ASender);
  void ReloadRevisions(void* ASender);

 private:
  void Click();
  void AcceptClick();
  void RejectClick();
  void ReloadClick();
  void DrawItem(os::toolkit::TListBox* AList, int32_t AIndex, const os::toolkit::TRect& ARect,
                uint8_t AState);
  void Unbind();
  void SaveBounds();
  // Gives the keys back to the control that had them when the pane was shown, when they are in
  // the pane (or nowhere).
  void GiveFocusBack();
  os::toolkit::TControl* FFocusOwner = nullptr;
  std::weak_ptr<void> FFocusOwnerAlive;
  TCustomIniFile* FIni = nullptr;
  TQuarnLogDocEditor* FDoc = nullptr;
  TQuarnRevision* FRevision = nullptr;
  bool FRejecting = false;
  int64_t FFillCount = 0;
};

}  // namespace quarn::ui
