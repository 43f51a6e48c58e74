// The cell border picker and the border style picker, driven through the headless window's input
// events.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "os/events/event_loop.h"
#include "os/toolkit/canvas_record.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "ui/borders/border_pickers.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

class BorderTest : public ::testing::Test {
 protected:
  BorderTest() {
    os::DefaultEventLoop().SetTime(0);
    form.SetBounds(0, 0, 600, 500);
    form.Show();
    picker = new TQuarnCellBorderPicker(&form);
    picker->SetParent(&form);
    picker->SetBounds(20, 30, 150, 100);
    picker->SetOnSelect([this](TControl*) { ++selects; });
  }
  ~BorderTest() override { os::ResetDefaultEventLoop(); }
  void ClickAt(TControl* AControl, int32_t AX, int32_t AY) {
    int64_t ox = 0, oy = 0;
    AControl->WindowOrigin(ox, oy);
    host.Click(int32_t(ox + AX), int32_t(oy + AY));
  }
  std::vector<TXc12CellBorderStyle> Styles() const {
    std::vector<TXc12CellBorderStyle> out;
    for (size_t i = 0; i < picker->LineCount(); ++i) out.push_back(picker->GetLineStyle(int32_t(i)));
    return out;
  }
  THost host{600, 500};
  TForm form{nullptr};
  TQuarnCellBorderPicker* picker = nullptr;
  int selects = 0;
};

TEST_F(BorderTest, NewPickerShowsFourSamplesAndNoLines) {
  EXPECT_EQ(picker->Style(), scbpsArea);
  EXPECT_EQ(picker->LineCount(), 12u);
  EXPECT_EQ(Styles(), std::vector<TXc12CellBorderStyle>(12, cbsNone));
  EXPECT_EQ(picker->GetSides(0).Pt1, (TPoint{9, 10}));
  EXPECT_EQ(picker->GetSides(0).Pt2, (TPoint{9, 90}));
  EXPECT_EQ(picker->GetSides(5).Pt1, (TPoint{75, 10}));
  RecordingCanvas canvas;
  picker->PaintCanvas(canvas);
  int samples = 0;
  for (const TDrawItem& it : canvas.Items()) samples += it.Op == TDrawOp::Text && it.Text == u"Text";
  EXPECT_EQ(samples, 4);
}

TEST_F(BorderTest, ClicksToggleOrReplaceLines) {
  ClickAt(picker, 9, 50);  // on the left border
  EXPECT_EQ(picker->GetLineStyle(scbpsLeft), cbsMedium);
  EXPECT_EQ(picker->GetLineColor(scbpsLeft), 0x000000u);
  EXPECT_TRUE(picker->GetSides(scbpsLeft).Changed);
  EXPECT_TRUE(picker->IsChanged());
  EXPECT_EQ(selects, 1);
  RecordingCanvas canvas;
  picker->PaintCanvas(canvas);
  bool drawn = false;
  for (const TDrawItem& it : canvas.Items())
    drawn |=
        it.Op == TDrawOp::Line && it.Pen.Width == 2 && it.Points == std::vector<TPoint>{{9, 10}, {9, 90}};
  EXPECT_TRUE(drawn);

  ClickAt(picker, 9, 50);
  EXPECT_EQ(picker->GetLineStyle(scbpsLeft), cbsNone);

  ClickAt(picker, 9, 50);
  picker->SetBorderStyle(cbsDotted);
  ClickAt(picker, 9, 50);  // a different style replaces the line
  EXPECT_EQ(picker->GetLineStyle(scbpsLeft), cbsDotted);
  picker->SetBorderColor(RGBColorToXc12(0xFF0000));
  ClickAt(picker, 9, 50);  // and so does a different colour
  EXPECT_EQ(picker->GetLineStyle(scbpsLeft), cbsDotted);
  EXPECT_EQ(picker->GetLineColor(scbpsLeft), 0xFF0000u);

  // The top-left corner lies in the left and the top line's areas: the left one is toggled.
  const int32_t before = selects;
  ClickAt(picker, 9, 10);
  EXPECT_EQ(picker->GetLineStyle(scbpsLeft), cbsNone);
  EXPECT_EQ(picker->GetLineStyle(scbpsTop), cbsNone);
  // A point in no area does nothing.
  ClickAt(picker, 40, 30);
  EXPECT_EQ(selects, before + 1);
  EXPECT_EQ(Styles(), std::vector<TXc12CellBorderStyle>(12, cbsNone));
}

TEST_F(BorderTest, ButtonsAndPresetsPerStyle) {
  std::vector<TButton*> sides, presets;
  for (int32_t i = 0; i < 8; ++i) {
    sides.push_back(new TButton(&form));
    sides.back()->SetParent(&form);
    sides.back()->SetBounds(200 + 30 * i, 300, 25, 25);
    picker->SetSideButton(i, sides.back());
    EXPECT_EQ(sides.back()->Tag(), i);
  }
  for (int32_t i = 0; i < 3; ++i) {
    presets.push_back(new TButton(&form));
    presets.back()->SetParent(&form);
    presets.back()->SetBounds(200 + 30 * i, 350, 25, 25);
    picker->SetPresetButton(i, presets.back());
  }
  // Area style: the diagonal buttons cover the diagonals of all four cells.
  ClickAt(sides[6], 5, 5);
  ClickAt(sides[7], 5, 5);
  EXPECT_EQ(Styles(), (std::vector<TXc12CellBorderStyle>{cbsNone, cbsNone, cbsNone, cbsNone, cbsNone, cbsNone,
                                                         cbsMedium, cbsMedium, cbsMedium, cbsMedium,
                                                         cbsMedium, cbsMedium}));
  ClickAt(presets[1], 5, 5);
  ClickAt(presets[1], 5, 5);  // the outline preset sets, never toggles
  ClickAt(presets[2], 5, 5);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(picker->GetLineStyle(i), cbsMedium) << i;
  EXPECT_EQ(selects, 5);

  // A new style keeps the diagonals it shares and clears the outer and inside lines.
  picker->SetStyle(scbpsCell);
  EXPECT_EQ(picker->LineCount(), 8u);
  EXPECT_EQ(Styles(), (std::vector<TXc12CellBorderStyle>{cbsNone, cbsNone, cbsNone, cbsNone, cbsNone, cbsNone,
                                                         cbsMedium, cbsMedium}));
  EXPECT_FALSE(sides[4]->Enabled());
  EXPECT_FALSE(sides[5]->Enabled());
  EXPECT_FALSE(presets[2]->Enabled());
  picker->PresetClicked(2);  // the inside preset does nothing for one cell
  EXPECT_EQ(picker->GetLineStyle(4), cbsNone);
  EXPECT_THROW(
      {
        try {
          picker->GetLineStyle(8);
        } catch (const EListError& e) {
          EXPECT_STREQ(e.what(), "Index out of range");
          throw;
        }
      },
      EListError);
  EXPECT_THROW(picker->GetLineColor(-1), EListError);
  EXPECT_THROW(picker->SetStyle(4), EListError);
  EXPECT_EQ(picker->Style(), scbpsCell);

  // Buttons are never enabled again; the column style uses lines t and t + 2 for a diagonal.
  picker->SetStyle(scbpsColumn);
  EXPECT_FALSE(sides[4]->Enabled());
  picker->SideClicked(6);
  EXPECT_EQ(picker->GetLineStyle(6), cbsNone);  // it had the style: removed
  EXPECT_EQ(picker->GetLineStyle(8), cbsMedium);
  picker->SetStyle(scbpsRow);
  picker->PresetClicked(2);
  EXPECT_EQ(picker->GetLineStyle(5), cbsMedium);
  EXPECT_EQ(picker->GetLineStyle(4), cbsNone);
  picker->PresetClicked(0);
  EXPECT_EQ(Styles(), std::vector<TXc12CellBorderStyle>(10, cbsNone));

  // A button freed before the picker is forgotten; a picker freed first leaves buttons harmless.
  delete sides[0];
  EXPECT_EQ(picker->SideButton(0), nullptr);
  delete picker;
  ClickAt(sides[1], 5, 5);
}

TEST_F(BorderTest, ExtremeSizesPaintWithoutOverflow) {
  for (int32_t w : {0, 1, 30000}) {
    picker->SetBounds(0, 0, w, w == 30000 ? 30000 : 0);
    RecordingCanvas canvas;
    picker->SetBorderStyle(cbsSlantedDashDot);
    picker->PresetClicked(1);
    picker->PaintCanvas(canvas);
    EXPECT_EQ(picker->GetSides(3).Pt1.X, w - 10);
  }
}

TEST_F(BorderTest, StylePickerSelectsByClickAndKeys) {
  auto* styles = new TQuarnCellBorderStylePicker(&form);
  styles->SetParent(&form);
  styles->SetBounds(300, 30, 300, 300);  // laid out once: a later size does not move the cells
  EXPECT_EQ(styles->Entry(7).Click, (TXYRect{60, 5, 105, 21}));
  EXPECT_EQ(styles->Entry(13).Style, cbsDouble);
  int fired = 0;
  styles->SetOnSelect([&](TControl*) { ++fired; });

  ClickAt(styles, 80, 5 + 4 * 16 + 8);  // medium, right column
  EXPECT_EQ(styles->LineStyle(), cbsMedium);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(styles->Focused());
  ClickAt(styles, 80, 5 + 4 * 16 + 8);  // the same again fires nothing
  EXPECT_EQ(fired, 1);
  ClickAt(styles, 20, 10);  // the "None" cell
  EXPECT_EQ(styles->LineStyle(), cbsNone);
  EXPECT_EQ(fired, 2);

  host.Press(vkLeft);
  EXPECT_EQ(styles->Selected(), 13);
  EXPECT_EQ(styles->LineStyle(), cbsDouble);
  host.Press(vkDown);
  EXPECT_EQ(styles->Selected(), 0);
  host.Press(vkUp);
  host.Press(vkUp);
  EXPECT_EQ(styles->Selected(), 12);
  EXPECT_EQ(fired, 2);

  RecordingCanvas canvas;
  styles->PaintCanvas(canvas);
  bool none = false;
  int lines = 0;
  for (const TDrawItem& it : canvas.Items()) {
    none |= it.Op == TDrawOp::Text && it.Text == u"None";
    lines += it.Op == TDrawOp::Line;
  }
  EXPECT_TRUE(none);
  EXPECT_GE(lines, 13 + 2);  // every style but none, double and slanted twice

  styles->SetOnSelect([](TControl* ASender) { delete ASender; });
  ClickAt(styles, 80, 10);
  EXPECT_EQ(form.ControlCount(), 1u);
}

}  // namespace
}  // namespace quarn::ui
