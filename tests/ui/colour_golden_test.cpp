// Pictures of the colour pickers for a person to judge, compared with committed goldens
// (tests/data/ui/golden, remade by make_goldens.sh there).
#include <gtest/gtest.h>

#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "support/png_golden.h"
#include "ui/color/color_pickers.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

// Paints top-level controls in a window of their own and answers the picture.
os::TPixelBuffer Picture(int32_t AWidth, int32_t AHeight, std::initializer_list<TControl*> AControls,
                         const std::function<void(THost&)>& AInput = {}) {
  // The controls belong to the caller and are usually locals of the test, so the host only borrows
  // them. They are added first, the input runs next so that hover and selection reach the picture,
  // and only then is the window painted.
  THost host(AWidth, AHeight);
  for (TControl* c : AControls) host.Add(c);
  if (AInput) AInput(host);
  os::TPixelBuffer out = host.Paint().ToPixelBuffer();
  // Removal comes after painting and before the host is destroyed, so the window does not end
  // while it still holds controls that live on in the test.
  for (TControl* c : AControls) host.Remove(c);
  return out;
}

class ColourGolden : public ::testing::Test {
 protected:
  ColourGolden() { os::DefaultEventLoop().SetTime(0); }
  ~ColourGolden() override { os::ResetDefaultEventLoop(); }
};

TEST_F(ColourGolden, PickerSets) {
  TQuarnColorPicker theme(nullptr), compact(nullptr), standard(nullptr), legacy(nullptr);
  compact.SetColorMode(ecpmExcel2007ThemeCompact);
  standard.SetColorMode(ecpmExcel2007Standard);
  legacy.SetColorMode(ecpmExcel97);
  // The 1 x 1 size is a placeholder, because a picker takes the size of its colour set. The theme
  // picker becomes 180 x 115 and ends at y = 119, just above the standard one at 125.
  theme.SetBounds(4, 4, 1, 1);
  compact.SetBounds(190, 4, 1, 1);
  standard.SetBounds(4, 125, 1, 1);
  legacy.SetBounds(380, 4, 1, 1);
  theme.SetExcelColor(Xc12ThemeColor(5, 0.4));
  legacy.SetExcelColor(Xc12IndexedColor(xcGold));
  // The pointer lands at (253, 66), the middle of column 3, row 2 in the compact picker's lower
  // grid. That grid starts 25 pixels down, with columns 18 apart and rows 14 apart because they
  // have no gaps.
  ExpectMatchesGolden(
      Picture(530, 150, {&theme, &compact, &standard, &legacy},
              [&](THost& AHost) { AHost.MouseMove(190 + 2 + 18 * 3 + 7, 4 + 25 + 2 + 14 * 2 + 7); }),
      "ui/golden/picker_sets.png");
}

TEST_F(ColourGolden, MultiColourPanelWithHoverAndSelection) {
  TQuarnMultiColorPicker panel(nullptr);
  panel.SetBounds(2, 2, panel.Width(), panel.Height());
  ExpectMatchesGolden(
      Picture(190, 186, {&panel},
              [&](THost& AHost) {
                // Select a standard colour, then hover a tint.
                const TColorSwatch* s = panel.StandardPicker().Swatches().Grid(0).Swatch(5, 0);
                // The added 2 is the panel's place in the window, 1 the picker's left inset, and 7
                // the middle of a 14-pixel swatch.
                const int32_t x = 2 + 1 + s->X + 7, y = 2 + panel.StandardPicker().Top() + s->Y + 7;
                AHost.MouseMove(x, y);
                AHost.Click(x, y);
                // This is (120, 118), column 6, row 3 of the tints, with the theme picker 40
                // pixels down the panel. Moving after the click puts selection and hover on
                // different swatches in one picture.
                AHost.MouseMove(2 + 1 + 2 + 18 * 6 + 7, 2 + 40 + 25 + 2 + 14 * 3 + 7);
              }),
      "ui/golden/multi_colour_panel.png");
}

// A combo whose state the picture sets directly.
class TStateCombo : public TQuarnColorComboBox {
 public:
  using TQuarnColorComboBox::SetState;
  using TQuarnColorComboBox::TQuarnColorComboBox;
};

TEST_F(ColourGolden, ComboStatesAndAutomatic) {
  TStateCombo disabled(nullptr), normal(nullptr), hover(nullptr), clicked(nullptr), automatic(nullptr);
  disabled.SetEnabled(false);
  // One pointer cannot hover over one combo and press another at once, so these states are set by
  // hand.
  hover.SetState(sbcsHoover);
  clicked.SetState(sbcsClicked);
  normal.SetColor(Xc12ThemeColor(4, 0));
  hover.SetColor(RGBColorToXc12(0xC00000));
  clicked.SetColor(Xc12ThemeColor(9, -0.25));
  disabled.SetColor(RGBColorToXc12(0x7030A0));
  automatic.SetColor(Xc12AutoColor());
  int32_t y = 4;
  for (TStateCombo* c : {&disabled, &normal, &hover, &clicked, &automatic}) {
    c->SetBounds(4, y, 110, 21);
    y += 25;
  }
  ExpectMatchesGolden(Picture(118, 130, {&disabled, &normal, &hover, &clicked, &automatic}),
                      "ui/golden/colour_combo_states.png");
}

}  // namespace
}  // namespace quarn::ui
