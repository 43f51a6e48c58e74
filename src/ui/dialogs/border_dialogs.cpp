/*
 * Runs two modal dialogs: one edits borders and fill of paragraphs, table cells or a whole table,
 * the other picks a single colour. In the first, Execute notes the document and the caret's cell,
 * chooses a target, shapes the border picker for it and, after OK, lets Save write the picker's
 * lines to that target. The picker holds the edited lines until then, so a cancelled run writes
 * nothing to the document. The second reads its answer from a check box and two linked pickers.
 */
#include "ui/dialogs/border_dialogs.h"

#include <set>

#include "editor/log_editor.h"
#include "editor/selections.h"
#include "layout/log_phy_position.h"
#include "model/props/pap.h"
#include "model/props/tap.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/log_selection.h"
#include "model/text/tables.h"
#include "ui/borders/border_pickers.h"
#include "ui/color/color_pickers.h"

namespace quarn::ui {

using namespace os::toolkit;

namespace {

// The names are the keys the Get calls below look up, so a renamed control must be renamed there
// too. The lines of cbApplyTo must keep the order of atParagraph, atCell and atTable, since its
// item index is compared with them.
constexpr TDlgControl kBorderControls[] = {
    {u"Label21", TDlgKind::BoldLabel, u"Presets", 12, 6, 120, 16, -1},
    {u"btnPresetNone", TDlgKind::Button, u"None", 12, 24, 42, 42, 0},
    {u"btnPresetOutline", TDlgKind::Button, u"Box", 60, 24, 42, 42, 1},
    {u"btnPresetInside", TDlgKind::Button, u"Grid", 108, 24, 42, 42, 2},
    {u"Label20", TDlgKind::BoldLabel, u"Border", 12, 76, 120, 16, -1},
    {u"btnBorderTop", TDlgKind::Button, u"T", 12, 96, 25, 25, 3},
    {u"btnBorderInsideHoriz", TDlgKind::Button, u"H", 12, 148, 25, 25, 4},
    {u"btnBorderBottom", TDlgKind::Button, u"B", 12, 200, 25, 25, 5},
    {u"scbpBorder", TDlgKind::BorderPicker, nullptr, 46, 96, 170, 130, -1},
    {u"btnBorderLeft", TDlgKind::Button, u"L", 46, 234, 25, 25, 6},
    {u"btnBorderInsideVert", TDlgKind::Button, u"V", 118, 234, 25, 25, 7},
    {u"btnBorderRight", TDlgKind::Button, u"R", 191, 234, 25, 25, 8},
    {u"btnBorderDiagUp", TDlgKind::Button, u"/", 12, 234, 25, 25, 9},
    {u"btnBorderDiagDown", TDlgKind::Button, u"\\", 222, 234, 25, 25, 10},
    {u"Label18", TDlgKind::BoldLabel, u"Color", 258, 6, 130, 16, -1},
    {u"sbccbBorder", TDlgKind::ColorCombo, nullptr, 258, 24, 130, 22, 11},
    {u"Label1", TDlgKind::BoldLabel, u"Width", 258, 58, 130, 16, -1},
    {u"Edit1", TDlgKind::Edit, u"1", 258, 76, 80, 22, 12},
    {u"udWidth", TDlgKind::UpDown, nullptr, 338, 76, 17, 22, -1},
    {u"Label3", TDlgKind::BoldLabel, u"Fill Color", 258, 110, 130, 16, -1},
    {u"accbFillColor", TDlgKind::ColorCombo, nullptr, 258, 128, 130, 22, 13},
    {u"Label2", TDlgKind::BoldLabel, u"Apply to:", 258, 162, 130, 16, -1},
    {u"cbApplyTo", TDlgKind::ComboList, u"Paragraph\nCell\nTable", 258, 180, 130, 22, 14},
    {u"Button2", TDlgKind::OkButton, u"OK", 228, 308, 75, 26, 15},
    {u"Button1", TDlgKind::CancelButton, u"Cancel", 313, 308, 75, 26, 16},
};

// Picker sides by index, as the picker numbers them.
constexpr int32_t kLeft = 0, kTop = 1, kBottom = 2, kRight = 3, kInsideH = 4, kInsideV = 5;
// The position in the array is the side number handed to the picker: the first six follow kLeft to
// kInsideV, and the diagonals come after. SetupBorders indexes the same array, so the order must
// not change.
constexpr const char16_t* kSideButtons[] = {
    u"btnBorderLeft",        u"btnBorderTop",        u"btnBorderBottom", u"btnBorderRight",
    u"btnBorderInsideHoriz", u"btnBorderInsideVert", u"btnBorderDiagUp", u"btnBorderDiagDown"};
constexpr const char16_t* kPresetButtons[] = {u"btnPresetNone", u"btnPresetOutline", u"btnPresetInside"};

// Goes from the paragraph to its list, the list's iterator and the cell, and answers null as soon
// as a link is missing, so callers test just the result.
TQuarnTableCell* CellOfPara(TQuarnLogPara* APara) {
  TQuarnLogParas* list = APara ? APara->Paras() : nullptr;
  return list && list->Iterator() ? list->Iterator()->GetTableCell() : nullptr;
}

}  // namespace

TfrmQuarnBorders::TfrmQuarnBorders() : TQuarnDialogForm(u"Borders and Shading", 399, 342, kBorderControls) {
  SetPosition(poMainFormCenter);
  TQuarnCellBorderPicker* picker = Picker();
  for (int32_t i = 0; i < TQuarnCellBorderPicker::kSideButtons; ++i)
    picker->SetSideButton(i, Get<TButton>(kSideButtons[i]));
  for (int32_t i = 0; i < TQuarnCellBorderPicker::kPresetButtons; ++i)
    picker->SetPresetButton(i, Get<TButton>(kPresetButtons[i]));
  picker->SetBorderStyle(cbsThin);
  auto* lineColor = Get<TQuarnColorComboBox>(u"sbccbBorder");
  // The combo gets an explicit black and the picker copies it, so both agree before the user first
  // picks a line colour; the handler below keeps them in step afterwards.
  lineColor->SetColor(RGBColorToXc12(0));
  picker->SetBorderColor(lineColor->Color());
  lineColor->SetOnSelect(
      [this](TControl*) { Picker()->SetBorderColor(Get<TQuarnColorComboBox>(u"sbccbBorder")->Color()); });
  // The fill combo shows a colour even if the user never touched it. The flag records a real
  // choice, and the paragraph and cell saves leave existing fills alone without it.
  Get<TQuarnColorComboBox>(u"accbFillColor")->SetOnSelect([this](TControl*) { FFillColorSelected = true; });
  auto* ud = Get<TUpDown>(u"udWidth");
  ud->SetMin(0);
  ud->SetMax(12);
  ud->SetAssociate(Get<TEdit>(u"Edit1"));
  ud->SetPosition(1);
  // Another target may need another picker shape, so the style is worked out again on each change.
  Get<TComboBox>(u"cbApplyTo")->SetOnChange([this](TControl*) { SetupBorders(); });
}

TQuarnCellBorderPicker* TfrmQuarnBorders::Picker() const {
  return Get<TQuarnCellBorderPicker>(u"scbpBorder");
}

TNumberField TfrmQuarnBorders::WidthField() const {
  return {u"Width", Get<TEdit>(u"Edit1"), kMinWidth, kMaxWidth};
}

// Checks the width with the same field description and unit that Save later reads it with, so both
// apply the same limits.
bool TfrmQuarnBorders::CanCloseOk() { return CheckNumberFields({WidthField()}, asoduPoints); }

// Fits the picker and its buttons to the chosen target. Paragraphs keep the single-cell style,
// which has no inside lines; for cells the style follows the shape of the selection, and a table
// counts as an area.
void TfrmQuarnBorders::SetupBorders() {
  const int32_t applyTo = Get<TComboBox>(u"cbApplyTo")->ItemIndex();
  TSorbekCellBorderPickerStyle style = scbpsCell;
  if (applyTo != atParagraph && FCaretCell && FCaretCell->Table()) {
    // The selected cells' shape: one cell, a row of cells side by side, a column of cells one
    // above the other, or an area.
    TQuarnTable* t = FCaretCell->Table();
    // The sets hold distinct row and column numbers, and their sizes alone decide the shape. Cells
    // (1,2) and (1,3) give one row and two columns, so a row; (0,0) and (1,1) give two of each, so
    // an area.
    std::set<int32_t> rows, cols;
    for (int32_t r = 0; r < t->Count(); ++r) {
      TQuarnTableRow* row = t->GetRows(r);
      for (int32_t c = 0; c < row->Count(); ++c)
        if (row->Items(c)->GetSelected()) {
          rows.insert(r);
          cols.insert(c);
        }
    }
    if (rows.empty())
      style = scbpsArea;
    else if (rows.size() == 1 && cols.size() == 1)
      style = scbpsCell;
    else if (rows.size() == 1)
      style = scbpsRow;
    else if (cols.size() == 1)
      style = scbpsColumn;
    else
      style = scbpsArea;
    // Overrides the shape found above, because the whole table is the target whatever part of it
    // is selected.
    if (applyTo == atTable) style = scbpsArea;
  }
  Picker()->SetStyle(style);
  // The picker disables the buttons its style has no use for; the others are enabled here.
  for (int32_t i = 0; i < 6; ++i) {
    // The four outer sides are usable in every style. A horizontal inside line needs cells above
    // one another, a vertical one needs cells side by side, and an area has both.
    const bool usable = i < 4 || (i == kInsideH && (style == scbpsColumn || style == scbpsArea)) ||
                        (i == kInsideV && (style == scbpsRow || style == scbpsArea));
    Get<TButton>(kSideButtons[i])->SetEnabled(usable);
  }
  Get<TButton>(u"btnPresetInside")->SetEnabled(style != scbpsCell);
  const bool diagonals = applyTo == atCell || applyTo == atTable;
  Get<TButton>(u"btnBorderDiagUp")->SetVisible(diagonals);
  Get<TButton>(u"btnBorderDiagDown")->SetVisible(diagonals);
}

// The first paragraph's borders show in the picker, so OK without a change keeps them (the
// paragraph save writes all four sides).
void TfrmQuarnBorders::ShowParagraphBorders() {
  TQuarnLogPara* p1 = nullptr;
  TQuarnLogPara* p2 = nullptr;
  // Without a paragraph range the picker and the fields keep what they show.
  if (!SelectedParaRange(FDoc, p1, p2)) return;
  TQuarnPAPX* x = p1->PAPX();
  TQuarnCellBorderPicker* picker = Picker();
  // Starts from the present line colour, which therefore stays in force if no side has a border to
  // show.
  TXc12Color color = picker->BorderColor();
  const std::pair<int32_t, TQuarnDocPropBorder*> sides[] = {{kLeft, x->GetBorderLeft()},
                                                            {kTop, x->GetBorderTop()},
                                                            {kRight, x->GetBorderRight()},
                                                            {kBottom, x->GetBorderBottom()}};
  for (const auto& [side, border] : sides) {
    if (!border || border->Style() == stbNone || border->Style() == stbNil) continue;
    // The line colour becomes the current one, so a click on a side shown removes it.
    picker->SetBorderColor(RGBColorToXc12(border->Color() & 0xFFFFFF));
    picker->SetLine(side);
    color = picker->BorderColor();
    // One width field serves four sides, so the last one shown, in the order left, top, right,
    // bottom, leaves its width here.
    Get<TEdit>(u"Edit1")->SetText(FormatDialogLength(border->Width(), asoduPoints));
  }
  // Picker and combo end on the same colour, so the next line drawn matches the colour on display.
  picker->SetBorderColor(color);
  Get<TQuarnColorComboBox>(u"sbccbBorder")->SetColor(color);
}

// A side beyond the lines the picker holds counts as untouched, and so does a negative one, which
// the cast turns into a huge number. The check must come before GetSides.
bool TfrmQuarnBorders::Touched(int32_t ASide) const {
  return size_t(ASide) < Picker()->LineCount() && Picker()->GetSides(ASide).Changed;
}

// Copies one picker line into a border of a cell or table. An untouched side is left as it was,
// which lets the user change one edge without disturbing the others.
void TfrmQuarnBorders::WriteSide(int32_t ASide, TQuarnDocPropBorder* ABorder, double AWidth) const {
  if (!ABorder || !Touched(ASide)) return;
  if (Picker()->GetLineStyle(ASide) != cbsNone) {
    ABorder->SetStyle(stbSingle);
    ABorder->SetWidth(AWidth);
    ABorder->SetColor(Picker()->GetLineColor(ASide));
  } else {
    // Switching a side off changes the style alone; width and colour stay as stored.
    ABorder->SetStyle(stbNone);
  }
}

// Writes the four outer sides to each paragraph of the selected range. There is no Touched test
// here: a side with a line gets the width and colour, a side without one is deleted.
void TfrmQuarnBorders::SaveParagraphs(double AWidth) {
  TQuarnLogPara* p1 = nullptr;
  TQuarnLogPara* p2 = nullptr;
  if (!SelectedParaRange(FDoc, p1, p2)) return;
  // An automatic fill colour turns into white, the default passed here.
  const uint32_t fill = Xc12ColorToRGB(Get<TQuarnColorComboBox>(u"accbFillColor")->Color(), 0xFFFFFF);
  TQuarnCellBorderPicker* picker = Picker();
  ForEachParaInRange(p1, p2, [&](TQuarnLogPara* p) {
    TQuarnPAPX* x = p->PAPX();
    // Has to precede the getters below, whose pointers are collected once per paragraph.
    x->AddBorders();
    // Pairs each picker side with its border and its delete method, so one loop can treat the four
    // alike.
    struct Side {
      int32_t Picker;
      TQuarnDocPropBorder* Border;
      void (TQuarnPAPX::*Delete)();
    } sides[] = {{kLeft, x->GetBorderLeft(), &TQuarnPAPX::DeleteBorderLeft},
                 {kTop, x->GetBorderTop(), &TQuarnPAPX::DeleteBorderTop},
                 {kRight, x->GetBorderRight(), &TQuarnPAPX::DeleteBorderRight},
                 {kBottom, x->GetBorderBottom(), &TQuarnPAPX::DeleteBorderBottom}};
    for (const Side& s : sides) {
      if (picker->GetLineStyle(s.Picker) != cbsNone && s.Border) {
        s.Border->SetWidth(AWidth);
        s.Border->SetColor(picker->GetLineColor(s.Picker));
      } else {
        (x->*s.Delete)();
      }
    }
    if (FFillColorSelected) x->SetColor(fill);
    p->MakeDirty();
  });
}

// Writes the touched sides and the fill to the selected cells of one table. That table is found
// from the start of the first selection, not from the caret's cell.
void TfrmQuarnBorders::SaveCells(double AWidth) {
  TQuarnSelections* sels = FDoc->Selections();
  // GetItems(0) below needs at least one selection.
  if (sels->Count() == 0) return;
  TQuarnTableCell* first = CellOfPara(sels->GetItems(0)->First()->Para());
  TQuarnTable* t = first ? first->Table() : nullptr;
  if (!t) return;
  const uint32_t fill = Xc12ColorToRGB(Get<TQuarnColorComboBox>(u"accbFillColor")->Color(), 0xFFFFFF);
  // Answers null outside the table and past the end of a shorter row, so cells at the edge simply
  // have no neighbour to update.
  auto cellAt = [&](int32_t ARow, int32_t ACol) -> TQuarnTableCell* {
    if (ARow < 0 || ARow >= t->Count()) return nullptr;
    TQuarnTableRow* row = t->GetRows(ARow);
    return ACol >= 0 && ACol < row->Count() ? row->Items(ACol) : nullptr;
  };
  for (int32_t r = 0; r < t->Count(); ++r) {
    TQuarnTableRow* row = t->GetRows(r);
    for (int32_t c = 0; c < row->Count(); ++c) {
      TQuarnTableCell* cell = row->Items(c);
      if (!cell->GetSelected()) continue;
      TQuarnTableCellProps* props = cell->Props();
      // Each touched side, and the same edge of an unselected neighbour from the same settings,
      // so the two cells of a shared edge agree.
      struct Side {
        // Dr and Dc lead to the neighbour across the side. For kLeft they are 0 and -1: the left
        // edge of cell (2,3) is the right edge of cell (2,2), which AddOpposite reaches.
        int32_t Picker;
        TQuarnDocPropBorder* (TQuarnTableBorderProps::*Add)();
        int32_t Dr, Dc;
        TQuarnDocPropBorder* (TQuarnTableBorderProps::*AddOpposite)();
      } sides[] = {
          {kLeft, &TQuarnTableBorderProps::AddBorderLeft, 0, -1, &TQuarnTableBorderProps::AddBorderRight},
          {kTop, &TQuarnTableBorderProps::AddBorderTop, -1, 0, &TQuarnTableBorderProps::AddBorderBottom},
          {kRight, &TQuarnTableBorderProps::AddBorderRight, 0, 1, &TQuarnTableBorderProps::AddBorderLeft},
          {kBottom, &TQuarnTableBorderProps::AddBorderBottom, 1, 0, &TQuarnTableBorderProps::AddBorderTop},
      };
      for (const Side& s : sides) {
        // Tested before the Add call, so an untouched side is not added to the cell's properties.
        if (!Touched(s.Picker)) continue;
        WriteSide(s.Picker, (props->*s.Add)(), AWidth);
        TQuarnTableCell* n = cellAt(r + s.Dr, c + s.Dc);
        // A selected neighbour is left out because the loops visit it in its own right.
        if (n && !n->GetSelected()) WriteSide(s.Picker, (n->Props()->*s.AddOpposite)(), AWidth);
      }
      if (FFillColorSelected) props->SetFillColor(fill);
    }
  }
}

// Writes to the table's own properties rather than to its cells, and does nothing if the caret was
// outside a table or the table has no such properties.
void TfrmQuarnBorders::SaveTable(double AWidth) {
  TQuarnTable* t = FCaretCell ? FCaretCell->Table() : nullptr;
  if (!t || !t->TAPX()) return;
  TQuarnTAPX* x = t->TAPX();
  // The Add call runs before WriteSide can test the side, so the outer four are requested even
  // when untouched, though nothing is then written to them. The inside two are tested first.
  WriteSide(kLeft, x->AddBorderLeft(), AWidth);
  WriteSide(kTop, x->AddBorderTop(), AWidth);
  WriteSide(kRight, x->AddBorderRight(), AWidth);
  WriteSide(kBottom, x->AddBorderBottom(), AWidth);
  // A touched inside side is created when the table has none.
  if (Touched(kInsideH)) WriteSide(kInsideH, x->AddBorderInsideHoriz(), AWidth);
  if (Touched(kInsideV)) WriteSide(kInsideV, x->AddBorderInsideVert(), AWidth);
}

void TfrmQuarnBorders::Save() {
  double width = 1;
  ReadNumberField(WidthField(), asoduPoints, width);
  // Paragraphs are the default branch, which also takes an index that matches neither cells nor
  // table.
  switch (Get<TComboBox>(u"cbApplyTo")->ItemIndex()) {
    case atCell:
      SaveCells(width);
      break;
    case atTable:
      SaveTable(width);
      break;
    default:
      SaveParagraphs(width);
      break;
  }
}

// Returns true only after OK, once the settings have been saved. The document and cell pointers
// are borrowed and renewed on each run, and the fill flag is cleared so that a choice from an
// earlier run does not count.
bool TfrmQuarnBorders::Execute(TQuarnLogDocEditor* ADoc) {
  if (!ADoc) return false;
  FDoc = ADoc;
  FFillColorSelected = false;
  TQuarnCaretLogPhyPosition* caret = ADoc->CaretPos();
  FCaretCell = caret ? CellOfPara(caret->Para()) : nullptr;
  auto* applyTo = Get<TComboBox>(u"cbApplyTo");
  // Outside a table the target is fixed to the paragraph; inside one the whole table is
  // preselected and the user may change it.
  applyTo->SetEnabled(FCaretCell != nullptr);
  applyTo->SetItemIndex(FCaretCell ? atTable : atParagraph);
  // The style comes first, so that the paragraph's lines are then set in a picker already shaped
  // for them.
  SetupBorders();
  if (!FCaretCell) ShowParagraphBorders();
  if (Run() != mrOk) return false;
  Save();
  return true;
}

// --- Select Color ----------------------------------------------------------------------------------

namespace {

constexpr TDlgControl kColorControls[] = {
    {u"cbAutoColor", TDlgKind::CheckBox, u"Automatic color", 6, 4, 180, 20, 0},
    {u"pickerTheme", TDlgKind::ColorPicker, nullptr, 4, 28, 0, 0, 1},
    {u"pickerStandard", TDlgKind::ColorPicker, nullptr, 4, 150, 0, 0, 2},
    {u"Button2", TDlgKind::OkButton, u"OK", 30, 188, 75, 26, 3},
    {u"Button1", TDlgKind::CancelButton, u"Cancel", 111, 188, 75, 26, 4},
};

}  // namespace

TfrmQuarnColorPicker::TfrmQuarnColorPicker() : TQuarnDialogForm(u"Select Color", 191, 219, kColorControls) {
  SetPosition(poOwnerFormCenter);
  auto* theme = Get<TQuarnColorPicker>(u"pickerTheme");
  auto* standard = Get<TQuarnColorPicker>(u"pickerStandard");
  theme->SetColorMode(ecpmExcel2007ThemeCompact);
  standard->SetColorMode(ecpmExcel2007Standard);
  // Linked, a choice in one clears the other: the colour is read from the picker holding one.
  theme->SetLinkedPicker(standard);
  theme->SetOnClick([this](TControl*) { Get<TCheckBox>(u"cbAutoColor")->SetChecked(false); });
  // Automatic is the starting state, so OK without any other choice answers the automatic value.
  Get<TCheckBox>(u"cbAutoColor")->SetChecked(true);
}

// AColor is written only on OK; after a cancel the caller's value stands.
bool TfrmQuarnColorPicker::Execute(uint32_t& AColor) {
  if (Run() != mrOk) return false;
  if (Get<TCheckBox>(u"cbAutoColor")->Checked()) {
    // A picked colour has a zero top byte after conversion, so this value cannot be mistaken for
    // one: picked black is 0x00000000.
    AColor = 0xFF000000u;
    return true;
  }
  const TXc12Color standard = Get<TQuarnColorPicker>(u"pickerStandard")->ExcelColor();
  const TXc12Color theme = Get<TQuarnColorPicker>(u"pickerTheme")->ExcelColor();
  // The standard picker wins if it holds a colour, otherwise the theme picker is read. If neither
  // does, the unassigned colour converts to 0.
  AColor = Xc12ColorToRGB(standard.ColorType != exctUnassigned ? standard : theme, 0);
  return true;
}

}  // namespace quarn::ui
