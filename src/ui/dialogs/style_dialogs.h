// The styles dialog (lists the paragraph and character styles, applies one to the selection, and
// opens the style editor) and the Edit Style dialog (name, paragraph and character properties).
#pragma once

#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnStyle;
class TQuarnStyles;
class TQuarnLogDocEditor;
class TQuarnLogPara;
}  // namespace quarn

namespace quarn::ui {

class TfrmQuarnStyleProps : public TQuarnDialogForm {
 public:
  TfrmQuarnStyleProps();
  // AEdit: an existing style (its name stays fixed); a new one's name may be typed. True on OK.
  bool Execute(TQuarnStyle* AStyle, bool AEdit);
  // The properties text of a style, as the memo shows it.
  static void PropsText(const TQuarnStyle* AStyle, TStringList& ALines);

 protected:
  bool CanCloseOk() override;

 private:
  void FillProps();
  void CharClick();
  void ParaClick();
  TQuarnStyle* FStyle = nullptr;
};

class TfrmQuarnStyles : public TQuarnDialogForm {
 public:
  static constexpr int32_t kItemHeight = 18;
  TfrmQuarnStyles();
  // True when closed with "Use" (the chosen style is then applied).
  bool Execute(TQuarnStyles* AStyles, TQuarnLogDocEditor* ADoc);
  // The marker drawn at an item's right: "¶", "¶a" or "a".
  static UString Marker(const TQuarnStyle* AStyle);

 private:
  void FillStyles();
  void DrawItem(os::toolkit::TListBox* AList, int32_t AIndex, const os::toolkit::TRect& ARect,
                uint8_t AState);
  void EditClick();
  void NewClick();
  void Apply();
  TQuarnStyle* Selected() const;
  TQuarnStyles* FStyles = nullptr;
  TQuarnLogDocEditor* FDoc = nullptr;
  TQuarnLogPara* FPara1 = nullptr;
  TQuarnLogPara* FPara2 = nullptr;
};

}  // namespace quarn::ui
