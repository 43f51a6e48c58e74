// The small dialogs: page set-up of a section, insert table, paste special, one-line input,
// spell-check suggestions and the editor-wide options.
#pragma once

#include <vector>

#include "base/string_list.h"
#include "os/print/print_queues.h"
#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnSEP;
class TQuarnSysOptions;
class TQuarnClipboard;
}  // namespace quarn

namespace quarn::ui {

class TfrmQuarnPageSetup : public TQuarnDialogForm {
 public:
  TfrmQuarnPageSetup();
  // Shows the section's orientation, page size and margins in the display unit, and the paper
  // sizes of the usual list or of a print queue chosen under "Paper of"; on OK writes them
  // back (orientation first, then the sizes) and the section clamps its values. Choosing the other
  // orientation swaps the shown width and height, so the sizes written after it keep it. True on OK.
  bool Exceute(TQuarnSysOptions* AOptions, TQuarnSEP* ASEP);
  bool Execute(TQuarnSysOptions* AOptions, TQuarnSEP* ASEP) { return Exceute(AOptions, ASEP); }

 protected:
  bool CanCloseOk() override;

 private:
  TQuarnSysOptDistUnit Unit() const;
  void PaperSizeChange();
  void PrinterChange();
  void OrientationChange(bool ALandscape);
  std::vector<os::TQueueMedia> FQueueMedia;
  TQuarnSysOptions* FOptions = nullptr;
  TQuarnSEP* FSEP = nullptr;
};

class TfrmInsertTable : public TQuarnDialogForm {
 public:
  static constexpr int32_t kMaxCols = 20, kMaxRows = 2000;
  TfrmInsertTable();
  // The counts passed in are proposed (brought into range); on OK they become the chosen ones.
  bool Execute(int32_t& ACols, int32_t& ARows);

 protected:
  bool CanCloseOk() override;
};

class TfrmQuarnPasteSpecial : public TQuarnDialogForm {
 public:
  TfrmQuarnPasteSpecial();
  // The chosen format's value (a TQuarnClipboardFormat), or 0 when cancelled. Without a clipboard
  // given, the program's clipboard is read.
  int32_t Execute(TQuarnClipboard* AClipboard = nullptr);

 private:
  void FillFormats(TQuarnClipboard* AClipboard);
};

class TfrmTextInput : public TQuarnDialogForm {
 public:
  TfrmTextInput();
  bool Execute(const UString& ACaption, const UString& APrompt, const TStringList* AStrings, UString& AValue);
};

class TfrmSpellCheck : public TQuarnDialogForm {
 public:
  TfrmSpellCheck();
  // The modal result: mrOk (change: AReplace is the chosen suggestion), mrIgnore or mrCancel.
  TModalResult Execute(const UString& AWord, UString& AReplace, const TStringList& ASuggestions);
};

class TfrmQuarnOptions : public TQuarnDialogForm {
 public:
  TfrmQuarnOptions();
  bool Execute(TQuarnSysOptions* AOptions);
};

}  // namespace quarn::ui
