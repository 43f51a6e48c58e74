// "Borders and Shading" sets the borders and fill of the selected paragraphs, cells or table;
// "Select Color" chooses a colour or the automatic one.
#pragma once

#include "ui/dialogs/dialog_form.h"

namespace quarn {
class TQuarnLogDocEditor;
class TQuarnLogPara;
class TQuarnTable;
class TQuarnTableCell;
class TQuarnDocPropBorder;
}  // namespace quarn

namespace quarn::ui {

class TQuarnCellBorderPicker;

class TfrmQuarnBorders : public TQuarnDialogForm {
 public:
  enum TApplyTo : uint8_t { atParagraph, atCell, atTable };
  static constexpr double kMinWidth = 0.25, kMaxWidth = 12;
  TfrmQuarnBorders();
  // True on OK, after saving.
  bool Execute(TQuarnLogDocEditor* ADoc);
  TQuarnCellBorderPicker* Picker() const;

 protected:
  bool CanCloseOk() override;

 private:
  void SetupBorders();
  void ShowParagraphBorders();
  void Save();
  void SaveParagraphs(double AWidth);
  void SaveCells(double AWidth);
  void SaveTable(double AWidth);
  // Writes one side: nothing when untouched; set: single line of the width and the side's colour;
  // else no line.
  void WriteSide(int32_t ASide, TQuarnDocPropBorder* ABorder, double AWidth) const;
  bool Touched(int32_t ASide) const;
  TNumberField WidthField() const;
  TQuarnLogDocEditor* FDoc = nullptr;
  TQuarnTableCell* FCaretCell = nullptr;
  bool FFillColorSelected = false;
};

class TfrmQuarnColorPicker : public TQuarnDialogForm {
 public:
  TfrmQuarnColorPicker();
  // On OK AColor is 0x00RRGGBB, or 0xFF000000 for the automatic colour.
  bool Execute(uint32_t& AColor);
};

}  // namespace quarn::ui
