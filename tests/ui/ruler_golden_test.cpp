// Pictures of rulers for a person to look at, kept as PNGs beside these tests and compared with
// the tolerance of the golden helper. tests/ui/goldens/make_goldens.sh writes them anew.
#include <gtest/gtest.h>

#include <functional>

#include "os/draw/image32.h"
#include "os/toolkit/canvas_raster.h"
#include "support/png_golden.h"
#include "ui/ruler/item_selector.h"

using namespace quarn::ui;
using quarn::os::Image32;

namespace {

// Paints each control below (or beside) the one before on one white picture.
struct Sheet {
  // Declared before Canvas because members are initialised in declaration order and Canvas binds
  // to this image.
  Image32 Image;
  RasterCanvas Canvas{Image};
  Sheet(int32_t AW, int32_t AH) : Image(AW, AH, 0xFFFFFF) {}
  void Paint(TControl& AControl, int32_t AX, int32_t AY) {
    Canvas.SetOrigin({AX, AY});
    // The rectangle starts at 0, 0 although the control sits at AX, AY, so it counts on the origin
    // set just before.
    Canvas.PushClip({0, 0, AControl.Width(), AControl.Height()});
    AControl.PaintCanvas(Canvas);
    Canvas.PopClip();
  }
  void Check(const char* AName) {
    ExpectMatchesGolden(Image.ToPixelBuffer(), std::string("../ui/goldens/") + AName);
  }
};

void Prepare(TCustomRuler& R) {
  R.SetScreenRes(96);
  R.SetFirstIndent(1);
  R.SetLeftIndent(0.5L);
  R.SetRightIndent(1);
}

TEST(RulerGoldenTest, UnitsAndZooms) {
  // Three units times three zooms, one 25 pixel strip for each.
  Sheet sheet(600, 9 * 25);
  int32_t y = 0;
  for (TRulerUnits u : {ruCentimeters, ruInches, ruPoints})
    for (int32_t zoom : {50, 100, 200}) {
      // A new ruler per pass keeps one combination's settings out of the next strip.
      TRuler r(nullptr);
      Prepare(r);
      r.SetUnitsDisplay(u);
      r.SetZoom(zoom);
      r.Tabs().Add()->SetPosition(3);
      sheet.Paint(r, 0, y);
      y += 25;
    }
  sheet.Check("ruler_units.png");
}

TEST(RulerGoldenTest, RightToLeftAndDraggedOffTab) {
  Sheet sheet(600, 50);
  TRuler rtl(nullptr);
  Prepare(rtl);
  rtl.SetBiDiModeRuler(bmRightToLeft);
  rtl.SetTabOptions({toAdvancedTabs, toShowDefaultTabs});
  rtl.AddRichEdit98Tab(100, taLeftAlign);
  rtl.AddRichEdit98Tab(200, taDecimalAlign);
  sheet.Paint(rtl, 0, 0);
  TRuler drag(nullptr);
  Prepare(drag);
  drag.SetOptions({roItemsShowLastPos});
  drag.Tabs().Add()->SetPosition(4);
  // FLeft and FTop are pixel values, so placements are computed before the press is aimed with
  // them.
  drag.UpdatePlacements();
  const TTab* tab = drag.Tabs().Items(0);
  drag.MouseDown(TMouseButton::Left, 0, tab->FLeft + 1, tab->FTop + 2);
  // Y -5 lies above the ruler. No MouseUp follows, so the picture catches the tab in the middle of
  // the drag.
  drag.MouseMove(0, tab->FLeft + 60, -5);
  sheet.Paint(drag, 0, 25);
  sheet.Check("ruler_rtl_dragged_tab.png");
}

TEST(RulerGoldenTest, TableOnBothRulers) {
  Sheet sheet(640, 600);
  TRuler h(nullptr);
  Prepare(h);
  // The widths add up to the table width below: 3 + 2.5 + 4 = 9.5.
  h.TableEditor().SetCells({3, 2.5L, 4});
  h.TableEditor().SetTableWidth(9.5L);
  h.TableEditor().SetActive(true);
  // Starting at x 30 leaves the left strip free for the vertical ruler.
  sheet.Paint(h, 30, 0);
  TVRuler v(nullptr);
  v.SetScreenRes(96);
  v.TableEditor().SetRows({1, 2, 1.5L});
  v.TableEditor().SetTableHeight(4.5L);
  v.TableEditor().SetActive(true);
  sheet.Paint(v, 0, 0);
  sheet.Check("ruler_table.png");
}

TEST(RulerGoldenTest, SelectorGlyphs) {
  Sheet sheet(5 * 17, 17);
  // Declared outside the loop so that it outlives every selector pointing at it.
  TRuler ruler(nullptr);
  int32_t x = 0;
  for (TRulerItem item :
       {riTabLeftAlign, riTabCenterAlign, riTabRightAlign, riTabDecimalAlign, riTabWordBarAlign}) {
    TRulerItemSelector s(nullptr);
    s.SetRuler(&ruler);
    s.SetActiveItem(item);
    sheet.Paint(s, x, 0);
    x += 17;
  }
  sheet.Check("ruler_selector.png");
}

}  // namespace
