// Swatch grids, colour pickers, the multi-colour panel and the colour combo box, driven through
// the headless window's input events.
#include <gtest/gtest.h>

#include "os/events/event_loop.h"
#include "os/toolkit/canvas_record.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "ui/color/color_pickers.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

// The form is shown before a test makes its controls, and the clock starts at 0 for each test. On
// the way out the loop is reset first, in the destructor body; the form and then the host follow
// as members.
class PickerTest : public ::testing::Test {
 protected:
  PickerTest() {
    os::DefaultEventLoop().SetTime(0);
    form.SetBounds(0, 0, 600, 500);
    form.Show();
  }
  ~PickerTest() override { os::ResetDefaultEventLoop(); }

  // The form is both owner and parent, so tests hold plain pointers and delete a control only when
  // that is what they check. The control keeps the size its constructor gave it; only the position
  // is set.
  template <class T>
  T* Make(int32_t ALeft, int32_t ATop) {
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(ALeft, ATop, c->Width(), c->Height());
    return c;
  }
  // Window origins are 64-bit, while the host's input calls take 32-bit window coordinates, hence
  // the narrowing.
  static TPoint At(TControl* AControl, int32_t AX, int32_t AY) {
    int64_t ox = 0, oy = 0;
    AControl->WindowOrigin(ox, oy);
    return {int32_t(ox + AX), int32_t(oy + AY)};
  }
  // The pointer comes to the point, then presses and releases there.
  void ClickAt(TControl* AControl, int32_t AX, int32_t AY) {
    const TPoint p = At(AControl, AX, AY);
    host.MouseMove(p.X, p.Y);
    host.Click(p.X, p.Y);
  }
  // The centre of swatch (c, r) of a picker's grid, in the picker's pixels.
  static TPoint SwatchCentre(TQuarnColorPicker& APicker, size_t AGrid, int32_t ACol, int32_t ARow) {
    // Swatch answers null for a position outside the grid and the result is used unchecked, so
    // callers must name a swatch that exists in the picker's current mode. Adding 7 reaches the
    // middle of a 14-pixel square.
    const TColorSwatch* s = APicker.Swatches().Grid(AGrid).Swatch(ACol, ARow);
    return {s->X + 7, s->Y + 7};
  }
  void ClickSwatch(TQuarnColorPicker& APicker, size_t AGrid, int32_t ACol, int32_t ARow) {
    const TPoint p = SwatchCentre(APicker, AGrid, ACol, ARow);
    ClickAt(&APicker, p.X, p.Y);
  }

  // The host is declared before the form, so it is built first and destroyed last; swapping the
  // two would leave the form without its window during teardown.
  THost host{600, 500};
  TForm form{nullptr};
};

TEST(SwatchGrid, LayoutHitTestAndBadSizes) {
  TColorSwatches grid(2, 2);
  // Two columns take a border of 2, one pitch of 18 (a 14-pixel swatch and a gap of 4), the last
  // swatch of 14 and a border of 2, which is 36.
  EXPECT_EQ(grid.X2(), 2 + 18 + 14 + 2);
  EXPECT_EQ(grid.Y2(), 36);
  // Half-gaps belong to the swatches; the shared border at x = 18 to the left one.
  const struct {
    // The first swatch covers x = 2 to 15 and the second starts at 20, so the gap is split in its
    // middle: 18 still gives column 0 and 19 gives column 1. The outer border counts too, as (0,
    // 0) shows.
    int32_t X, Y;
    bool Hit;
    int32_t Col, Row;
  } cases[] = {{9, 9, true, 0, 0},  {18, 9, true, 0, 0}, {19, 9, true, 1, 0},  {9, 18, true, 0, 0},
               {9, 19, true, 0, 1}, {0, 0, true, 0, 0},  {37, 9, false, 0, 0}, {-1, 9, false, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(grid.HitTest(c.X, c.Y), c.Hit) << c.X << "," << c.Y;
    if (c.Hit) {
      EXPECT_EQ(grid.TempSwatch()->Col, c.Col) << c.X << "," << c.Y;
      EXPECT_EQ(grid.TempSwatch()->Row, c.Row) << c.X << "," << c.Y;
    } else {
      // The misses stand last in the table, so a null here also proves that a miss drops the
      // swatch remembered from the hit before it.
      EXPECT_EQ(grid.TempSwatch(), nullptr);
    }
  }
  // Empty, negative and huge grids: bounded, never an index beyond the swatches.
  for (int32_t n : {0, -5}) {
    TColorSwatches empty(n, 3);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_FALSE(empty.HitTest(2, 2));
    EXPECT_FALSE(empty.SelectColor(Xc12AutoColor()));
    EXPECT_EQ(empty.Swatch(0, 0), nullptr);
  }
  // Both axes are cut to kMaxAxis, which makes kMaxAxis itself the first column index out of
  // range.
  TColorSwatches huge(10000, 10000);
  EXPECT_EQ(huge.Cols(), TColorSwatches::kMaxAxis);
  EXPECT_EQ(huge.Count(), size_t(TColorSwatches::kMaxAxis) * TColorSwatches::kMaxAxis);
  EXPECT_EQ(huge.Swatch(TColorSwatches::kMaxAxis, 0), nullptr);
  // X2 and Y2 include the border of 2, so 3 pixels back is the last pixel of the last swatch.
  EXPECT_TRUE(huge.HitTest(huge.X2() - 3, huge.Y2() - 3));
}

TEST(SwatchGrid, ColumnWithoutGapsPaintsAsOneStrip) {
  TColorSwatches grid(1, 3);
  // With no spacing the rows start at y = 2, 16 and 30, so the bottom line of one square touches
  // the top line of the next.
  grid.SetSwatchYSpacing(0);
  for (int32_t r = 0; r < 3; ++r) grid.Swatch(0, r)->Color = RGBColorToXc12(0x102030);
  for (int32_t r = 0; r < 3; ++r) grid.Swatch(0, r)->Color.ARGB = 0x102030;
  ASSERT_TRUE(grid.MouseMove(9, 2 + 14 + 7));  // hover the middle one
  RecordingCanvas canvas;
  grid.Paint(canvas);
  // Frame lines inside the strip are redrawn in the swatch colour (the bottom of row 0, the top of
  // row 2); the outer top and bottom stay, and the hovered square keeps its own frame.
  std::vector<int32_t> stripRows;
  for (const TDrawItem& it : canvas.Items())
    if (it.Op == TDrawOp::Line && it.Rgb == 0x102030) stripRows.push_back(it.Points[0].Y);
  EXPECT_EQ(stripRows, (std::vector<int32_t>{2 + 13, 2 + 28}));
  // The hovered square keeps its own frame.
  bool hoverFrame = false;
  for (const TDrawItem& it : canvas.Items())
    hoverFrame |= it.Op == TDrawOp::FillRect && it.Rgb == TColorSwatches::kHoverFrame && it.Rect.Top == 16;
  EXPECT_TRUE(hoverFrame);
}

TEST_F(PickerTest, PickersTakeTheirSetsSize) {
  auto* picker = Make<TQuarnColorPicker>(10, 30);
  // The size asked for is ignored. The width is 2 + 9 * 18 + 14 + 2 = 180 for ten columns, and the
  // height is 25 down to the tints plus 2 + 4 * 18 + 14 + 2 = 90 for their five rows.
  picker->SetBounds(10, 30, 400, 20);
  EXPECT_EQ(TSize(picker->Width(), picker->Height()), TSize(180, 115));
  const struct {
    // One picker goes through the modes in turn, so its size must follow each change. The legacy
    // set is 8 columns by 7 rows: 2 + 7 * 18 + 14 + 2 = 144 and 2 + 6 * 18 + 14 + 2 = 126. No
    // mode, and a value outside the enumeration, both give the size of a single row.
    TExcelColorPickerMode Mode;
    TSize Size;
  } modes[] = {{ecpmExcel97, {144, 126}},
               {ecpmExcel2007ThemeCompact, {180, 99}},
               {ecpmExcel2007Standard, {180, 18}},
               {ecpmNone, {180, 18}},
               {TExcelColorPickerMode(9), {180, 18}}};
  for (const auto& m : modes) {
    picker->SetColorMode(m.Mode);
    EXPECT_EQ(TSize(picker->Width(), picker->Height()), m.Size) << int(m.Mode);
  }
  auto* panel = Make<TQuarnMultiColorPicker>(200, 30);
  EXPECT_EQ(TSize(panel->Width(), panel->Height()), TSize(185, 182));
  EXPECT_TRUE(panel->Compact());
  TQuarnColorPickerDropDown dropDown(nullptr, nullptr);
  EXPECT_EQ(TSize(dropDown.Width(), dropDown.Height()), TSize(182, 179));
}

TEST_F(PickerTest, PanelSwatchClicksClearTheOtherPickerAndFireOnce) {
  auto* panel = Make<TQuarnMultiColorPicker>(10, 30);
  std::vector<TXc12Color> fired;
  // The colour is read inside the handler, so the panel must have stored the new choice before it
  // fires.
  panel->SetOnSelect([&](TControl*) { fired.push_back(panel->SelectedColor()); });
  TQuarnColorPicker& theme = panel->ThemePicker();
  TQuarnColorPicker& standard = panel->StandardPicker();

  ClickSwatch(standard, 0, 2, 0);  // FFC000
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].ColorType, exctRgb);
  EXPECT_EQ(fired[0].OrigRGB, 0xFFC000u);

  ClickSwatch(theme, 1, 4, 1);  // column 4 is slot 4, row 1 tint 0.6
  // Two calls for two clicks: clearing the standard picker's selection as a side effect must not
  // fire the handler again.
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[1].ColorType, exctTheme);
  EXPECT_EQ(fired[1].Theme(), cscAccent1);
  EXPECT_DOUBLE_EQ(fired[1].Tint, 0.6);
  EXPECT_EQ(Xc12ColorToRGB(fired[1], 0), 0xB4C6E8u);
  EXPECT_EQ(standard.Swatches().Grid(0).SelectedSwatch(), nullptr);
  ASSERT_NE(theme.Swatches().Grid(1).SelectedSwatch(), nullptr);

  // A click between the sets (no swatch under the pointer) selects nothing.
  ClickAt(panel, 100, 150);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(PickerTest, ExcelColorFindsSwitchesOrLeavesBothEmpty) {
  auto* panel = Make<TQuarnMultiColorPicker>(10, 30);
  TQuarnColorPicker& theme = panel->ThemePicker();
  TQuarnColorPicker& standard = panel->StandardPicker();

  theme.SetExcelColor(RGBColorToXc12(0x00B050));  // a standard colour: found in the linked picker
  EXPECT_EQ(theme.ExcelColor().ColorType, exctUnassigned);
  EXPECT_EQ(standard.ExcelColor().OrigRGB, 0x00B050u);

  // Setting a theme colour moves the selection back, so the linked picker must give up both its
  // colour and its marked swatch.
  theme.SetExcelColor(Xc12ThemeColor(5, -0.25));
  EXPECT_TRUE(SameXc12Color(theme.ExcelColor(), Xc12ThemeColor(5, -0.25)));
  EXPECT_EQ(standard.ExcelColor().ColorType, exctUnassigned);
  EXPECT_EQ(standard.Swatches().Grid(0).SelectedSwatch(), nullptr);

  // FindAndSelect only reports that the colour is absent. SetExcelColor with the same colour goes
  // further and clears the theme colour selected above, so neither picker keeps an old choice.
  EXPECT_FALSE(theme.FindAndSelect(RGBColorToXc12(0x123456)));
  theme.SetExcelColor(RGBColorToXc12(0x123456));
  EXPECT_EQ(theme.ExcelColor().ColorType, exctUnassigned);
  EXPECT_EQ(standard.ExcelColor().ColorType, exctUnassigned);

  // An indexed colour switches a picker to the legacy set.
  auto* picker = Make<TQuarnColorPicker>(300, 30);
  picker->SetExcelColor(Xc12IndexedColor(xcRed));
  EXPECT_EQ(picker->ColorMode(), ecpmExcel97);
  EXPECT_EQ(picker->ExcelColor().Indexed(), xcRed);
  EXPECT_EQ(picker->Swatches().Grid(0).SelectedSwatch()->Col, 2);
  // Automatic has no swatch, so it takes the picker back from the legacy set to the theme set with
  // nothing selected.
  picker->SetExcelColor(Xc12AutoColor());
  EXPECT_EQ(picker->ColorMode(), ecpmExcel2007Theme);
  EXPECT_EQ(picker->ExcelColor().ColorType, exctUnassigned);
}

TEST_F(PickerTest, AutomaticBandSelectsHidesAndSurvivesAFreeingHandler) {
  auto* panel = Make<TQuarnMultiColorPicker>(10, 30);
  // A standard colour is chosen first so that Automatic has something to replace, and the handler
  // is attached afterwards so that this click is not counted.
  ClickSwatch(panel->StandardPicker(), 0, 0, 0);
  int fired = 0;
  panel->SetOnSelect([&](TControl*) { ++fired; });
  ClickAt(panel, 30, 8);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(panel->SelectedColor().ColorType, exctAuto);
  EXPECT_TRUE(panel->SelectedColor().Auto());
  EXPECT_FALSE(panel->Visible());

  auto* doomed = Make<TQuarnMultiColorPicker>(250, 30);
  // The handler frees the panel in the middle of its own click, so the panel must not touch its
  // members once the handler has returned.
  doomed->SetOnSelect([&](TControl* ASender) { delete ASender; });
  ClickAt(doomed, 30, 8);
  // The one control left is the first panel, which is hidden but still a child of the form.
  EXPECT_EQ(form.ControlCount(), 1u);
}

class ComboTest : public PickerTest {
 protected:
  ComboTest() {
    combo = Make<TQuarnColorComboBox>(20, 40);
    // The starting green is set before the handler is attached, so selects counts only what
    // happens after the setup.
    combo->SetColor(RGBColorToXc12(0x00FF00));
    combo->SetOnSelect([this](TControl*) { ++selects; });
  }
  TQuarnColorPickerDropDown* Open() {
    ClickAt(combo, 50, 10);
    // The cast gives null when there is no drop-down, which is how the disabled combo's test sees
    // that nothing opened.
    return dynamic_cast<TQuarnColorPickerDropDown*>(combo->DropDown());
  }
  TQuarnColorComboBox* combo = nullptr;
  int selects = 0;
};

TEST_F(ComboTest, DropDownOpensBelowAndEscapeKeepsTheColour) {
  EXPECT_EQ(TSize(combo->Width(), combo->Height()), TSize(110, 21));
  TQuarnColorPickerDropDown* dd = Open();
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(combo->State(), sbcsClicked);
  // The drop-down is a window of its own, so its position is compared in window coordinates: the
  // combo's left edge, one pixel below its bottom.
  const TPoint below = At(combo, 0, combo->Height() + 1);
  EXPECT_EQ(TPoint(dd->Left(), dd->Top()), below);
  EXPECT_TRUE(dd->Focused());
  EXPECT_EQ(dd->SelectedColor().ColorType, exctUnassigned);

  host.Press(vkEscape);
  // Pending events are run before the checks because closing may finish through the queue; the
  // pointer dd must not be used after this.
  host.ProcessEvents();
  EXPECT_EQ(combo->DropDown(), nullptr);
  EXPECT_TRUE(combo->Canceled());
  EXPECT_EQ(combo->ColorRGB(), 0x00FF00u);
  EXPECT_EQ(selects, 0);
  EXPECT_TRUE(combo->Focused());
  // The pointer still rests on the combo from the opening click, so the state falls back to hover
  // and not to normal.
  EXPECT_EQ(combo->State(), sbcsHoover);
}

TEST_F(ComboTest, ChoosingASwatchOrAutomaticSetsTheColour) {
  TQuarnColorPickerDropDown* dd = Open();
  ASSERT_NE(dd, nullptr);
  ClickSwatch(dd->Panel().ThemePicker(), 0, 4, 0);
  host.ProcessEvents();
  EXPECT_EQ(combo->DropDown(), nullptr);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(combo->Color().ColorType, exctTheme);
  EXPECT_EQ(combo->ColorRGB(), 0x4472C4u);

  // The first drop-down has gone with the choice, so the pointer has to be fetched again.
  dd = Open();
  ASSERT_NE(dd, nullptr);
  ClickAt(dd, 30, 8);
  host.ProcessEvents();
  EXPECT_EQ(selects, 2);
  EXPECT_EQ(combo->Color().ColorType, exctAuto);
  RecordingCanvas canvas;
  combo->PaintCanvas(canvas);
  // The combo is painted into a recording canvas, and the two flags collect whether the word and
  // the white field appear anywhere among the recorded items.
  bool word = false, whiteField = false;
  for (const TDrawItem& it : canvas.Items()) {
    word |= it.Op == TDrawOp::Text && it.Text == u"Automatic";
    whiteField |= it.Op == TDrawOp::FillRect && it.Rgb == 0xFFFFFF && it.Rect == TRect{4, 4, 88, 17};
  }
  EXPECT_TRUE(word);
  EXPECT_TRUE(whiteField);
}

TEST_F(ComboTest, PressesOutsideOrOnTheComboCloseWithoutChoosing) {
  // The button lies clear of the drop-down, which covers about (20, 62) to (202, 241), so the
  // press on it is truly outside.
  auto* other = Make<TButton>(400, 400);
  ASSERT_NE(Open(), nullptr);
  ClickAt(other, 3, 3);
  host.ProcessEvents();
  EXPECT_EQ(combo->DropDown(), nullptr);
  ASSERT_NE(Open(), nullptr);
  ClickAt(combo, 50, 10);  // a second press on the combo closes it
  host.ProcessEvents();
  EXPECT_EQ(combo->DropDown(), nullptr);
  EXPECT_EQ(combo->State(), sbcsHoover);
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(combo->ColorRGB(), 0x00FF00u);
  // Only the form remains as a top-level window, so neither way of closing leaves a drop-down
  // behind.
  EXPECT_EQ(host.TopLevelCount(), 1u);
}

TEST_F(ComboTest, DisabledThenEnabledIsNormal) {
  combo->SetEnabled(false);
  EXPECT_EQ(combo->State(), sbcsDisabled);
  EXPECT_EQ(Open(), nullptr);
  // The attempt to open left the pointer over the combo, yet enabling gives the normal state and
  // not hover.
  combo->SetEnabled(true);
  EXPECT_EQ(combo->State(), sbcsNormal);
}

TEST_F(ComboTest, FreedWhileOpenOrFromItsOwnHandler) {
  TQuarnColorPickerDropDown* dd = Open();
  ASSERT_NE(dd, nullptr);
  // The combo goes while its drop-down is still on screen; after the queue has run, the drop-down
  // must be gone too and the form the only top-level window.
  delete combo;
  host.ProcessEvents();
  EXPECT_EQ(host.TopLevelCount(), 1u);

  combo = Make<TQuarnColorComboBox>(20, 40);
  // The handler frees the combo during the selection, so both the combo and the closing drop-down
  // must finish without using it. The fixture's pointer dangles from then on, which is harmless
  // only because nothing reads it again.
  combo->SetOnSelect([](TControl* ASender) { delete ASender; });
  dd = Open();
  ASSERT_NE(dd, nullptr);
  ClickSwatch(dd->Panel().StandardPicker(), 0, 1, 0);
  host.ProcessEvents();
  EXPECT_EQ(form.ControlCount(), 0u);
  EXPECT_EQ(host.TopLevelCount(), 1u);
}

TEST_F(ComboTest, LeftOpenWhenTheWindowCloses) {
  // The form, the combo and the open drop-down go with the test: nothing may leak or dangle.
  ASSERT_NE(Open(), nullptr);
  // The pointer leaves the combo while the drop-down stays open; the rest of the check is the
  // teardown itself.
  host.MouseMove(0, 0);
}

}  // namespace
}  // namespace quarn::ui
