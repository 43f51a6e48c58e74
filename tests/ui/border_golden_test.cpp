// Pictures of the border pickers for a person to judge, compared with committed goldens
// (tests/data/ui/golden, remade by make_goldens.sh there).
#include <gtest/gtest.h>

#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "support/png_golden.h"
#include "ui/borders/border_pickers.h"

namespace quarn::ui {
namespace {

using namespace os::toolkit;

class BorderGolden : public ::testing::Test {
 protected:
  BorderGolden() { os::DefaultEventLoop().SetTime(0); }
  ~BorderGolden() override { os::ResetDefaultEventLoop(); }
};

TEST_F(BorderGolden, FourSamplesWithEveryLineStyle) {
  THost host(620, 108);
  std::vector<std::unique_ptr<TQuarnCellBorderPicker>> pickers;
  const uint32_t colours[] = {0x000000, 0xC00000, 0x0070C0, 0x00B050};
  for (int32_t style = scbpsCell; style <= scbpsArea; ++style) {
    auto p = std::make_unique<TQuarnCellBorderPicker>(nullptr);
    p->SetStyle(style);
    p->SetBounds(4 + 154 * style, 4, 150, 100);
    // Each line in another style, so every style shows somewhere.
    for (int32_t i = 0; i < int32_t(p->LineCount()); ++i) {
      // Only the inside lines the sample has.
      if ((i == 4 && (style == scbpsCell || style == scbpsRow)) || (i == 5 && style < scbpsRow)) continue;
      p->SetBorderStyle(TXc12CellBorderStyle(1 + (i + 3 * style) % 13));
      p->SetBorderColor(RGBColorToXc12(colours[style]));
      p->SetLine(i);
    }
    host.Add(p.get());
    pickers.push_back(std::move(p));
  }
  ExpectMatchesGolden(host.Paint().ToPixelBuffer(), "ui/golden/border_pickers.png");
  for (auto& p : pickers) host.Remove(p.get());
}

TEST_F(BorderGolden, StylePickerWithSelection) {
  THost host(118, 130);
  TQuarnCellBorderStylePicker styles(nullptr);
  styles.SetBounds(4, 4, styles.Width(), styles.Height());
  styles.SetLineColor(RGBColorToXc12(0x1F4E79));
  styles.SetLineStyle(cbsMediumDashDot);
  host.Add(&styles);
  ExpectMatchesGolden(host.Paint().ToPixelBuffer(), "ui/golden/border_style_picker.png");
  host.Remove(&styles);
}

}  // namespace
}  // namespace quarn::ui
