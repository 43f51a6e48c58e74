// The control bases on the headless host: design mode, event translation, the typing blink,
// navigation keys, gutters, bars and the surface's size, and the scroll adapter.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "components/control_vcl.h"
#include "components/scroll_bar_vcl.h"
#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "platform/gdi_win.h"

namespace quarn {
namespace {

using os::toolkit::THost;

// Checks how an edit control and its scroll bars turn host events into calls, positions and
// pixels. A subclass of the control records the mouse, key, character and wheel calls it receives,
// and the fixture places it on a form inside a headless host, so a test feeds input through the
// host and reads the record back. Painting tests look at single pixels of the picture the host
// returns. Time comes from the default event loop, which the fixture sets to zero first and resets
// last, so timer tests advance it by exact amounts. The scroll adapter tests use neither host nor
// form.
class Probe : public TQuarnControlEditVCL {
 public:
  using TQuarnControlEditVCL::TQuarnControlEditVCL;
  void _MouseDown(TMouseButton, TShiftState, int32_t AX, int32_t AY) override {
    Log.push_back("down " + std::to_string(AX) + "," + std::to_string(AY));
  }
  // Replaces the base handling without calling it and returns true whatever the key, so the tests
  // see only which codes arrive and in what order.
  bool DoKeyDown(int32_t AKey, TShiftState) override {
    Log.push_back("key " + std::to_string(AKey));
    return true;
  }
  void DoKeyPress(char16_t AChar) override { Log.push_back("press " + std::to_string(int(AChar))); }
  void DoTheMouseWheel(int32_t ALines) override { Lines.push_back(ALines); }
  std::vector<std::string> Log;
  std::vector<int32_t> Lines;
};

class ControlTest : public ::testing::Test {
 protected:
  // The member initialisers run before this body, so the probe already exists with the form as its
  // owner; the body only gives it a parent and a size.
  ControlTest() {
    os::DefaultEventLoop().SetTime(0);
    form.SetBounds(0, 0, 800, 600);
    host.Add(&form);
    probe->SetParent(&form);
    probe->SetBounds(0, 0, 500, 400);
  }
  ~ControlTest() override { os::ResetDefaultEventLoop(); }
  const os::Image32& Surface(TQuarnControlVCL* AControl) {
    return *dynamic_cast<TQuarnGDIWin*>(AControl->GDI())->Image();
  }

  // The order of these members matters: the form is built after the host and destroyed before it.
  THost host{800, 600};
  TControl form{nullptr};
  Probe* probe = new Probe(&form);
};

TEST_F(ControlTest, DesignModeBuildsNothingAndIgnoresInput) {
  TControl designer(nullptr);
  // The mode is set on the owner before the probe is constructed; the probe itself is never told
  // about it.
  designer.SetDesignMode(true);
  auto* p = new Probe(&designer);
  p->SetParent(&form);
  p->SetBounds(0, 0, 100, 100);
  EXPECT_EQ(p->GDI(), nullptr);
  EXPECT_EQ(p->GetVertScroll(), nullptr);
  EXPECT_EQ(p->GetHorizScroll(), nullptr);
  EXPECT_EQ(p->GetCaret(), nullptr);
  EXPECT_EQ(p->ControlCount(), 0u);
  // The point lies inside the 100 by 100 probe, so an empty log means the input was ignored and
  // not that it missed.
  host.MouseDown(5, 5);
  p->SetFocus();
  host.KeyDown('A');
  host.Char(u'a');
  host.Wheel(120);
  EXPECT_TRUE(p->Log.empty());
  EXPECT_TRUE(p->Lines.empty());
  host.Paint();  // paints nothing of its own, and does not fail
  // The designer is a local and goes away at the end of the test while the form lives on in the
  // fixture, so the probe leaves the form first.
  p->SetParent(nullptr);
}

TEST_F(ControlTest, WheelDeltasBecomeLinesTowardsZero) {
  probe->SetFocus();
  // Each 120 of delta is one line, with the sign turned round: -239 / 120 is cut to -1 and gives
  // 1, and 60 gives 0. INT32_MIN has no positive counterpart in 32 bits, so the division has to
  // come before the change of sign.
  for (int32_t delta : {120, 60, -120, -239, 360, INT32_MIN, INT32_MAX}) host.Wheel(delta);
  EXPECT_EQ(probe->Lines, (std::vector<int32_t>{-1, 0, 1, 1, -3, 17895697, -17895697}));
}

TEST_F(ControlTest, MouseCountsFromBelowTheGuttersAndTakesTheFocus) {
  probe->SetGutters(30, 20);
  // The host point (5, 5) less the gutters of 30 and 20 gives (-25, -15): points in a gutter are
  // passed on with negative coordinates, not dropped.
  host.MouseDown(5, 5);
  EXPECT_EQ(probe->Log, (std::vector<std::string>{"down -25,-15"}));
  EXPECT_TRUE(probe->Focused());
  EXPECT_TRUE(probe->GetCaret()->Valid()) << "the focus makes the caret";
}

TEST_F(ControlTest, BackspaceAndDeleteArriveOnlyAsKeyDowns) {
  probe->SetFocus();
  for (char16_t c : {u'\b', char16_t(127), u'x'}) {
    // The letter is sent as the key 'X' (88) and the character 'x' (120), so the log tells the two
    // events apart. The two control codes use the same number for both, and only their key half
    // may show up.
    host.KeyDown(c == u'x' ? 'X' : c);
    host.Char(c);
  }
  EXPECT_EQ(probe->Log, (std::vector<std::string>{"key 8", "key 127", "key 88", "press 120"}));
}

TEST_F(ControlTest, TypingBlinksFastUntilAPause) {
  auto* other = new Probe(&form);
  probe->SetFocus();
  host.KeyDown('A');
  EXPECT_EQ(probe->Caret().BlinkTime(), 100);
  EXPECT_TRUE(probe->HasTimer(TQuarnControlVCL::kTypingTimerId));
  // The pause lasts 300 ms. Without a restart by the second key it would end 100 ms into the next
  // advance; with it, the fast blink still holds after 299 ms and ends on the 300th.
  os::DefaultEventLoop().Advance(200);
  host.KeyDown('B');  // restarts the pause
  os::DefaultEventLoop().Advance(299);
  EXPECT_EQ(probe->Caret().BlinkTime(), 100);
  os::DefaultEventLoop().Advance(1);
  EXPECT_EQ(probe->Caret().BlinkTime(), 500);
  EXPECT_FALSE(probe->HasTimer(TQuarnControlVCL::kTypingTimerId));
  EXPECT_EQ(other->Caret().BlinkTime(), 500) << "the blink time is the control's own";
}

TEST_F(ControlTest, NavigationKeysReachTheControlAsTheTabSettingSays) {
  using namespace os::toolkit;
  struct Case {
    int32_t Key;
    // In the usual virtual key numbering Page Up is 33 and Down is 40, so 32 and 41 test the codes
    // just outside both ends of that range. Tab is the one key whose answer depends on the
    // setting.
    bool WithTabs, WithoutTabs;
  } cases[] = {{vkTab, true, false}, {vkEscape, true, true}, {vkPrior, true, true}, {vkDown, true, true},
               {32, false, false},   {41, false, false},     {'A', false, false}};
  for (const Case& c : cases) {
    probe->SetWantTabs(true);
    EXPECT_EQ(probe->WantsKey(c.Key), c.WithTabs) << c.Key;
    probe->SetWantTabs(false);
    EXPECT_EQ(probe->WantsKey(c.Key), c.WithoutTabs) << c.Key;
  }
}

TEST_F(ControlTest, BoundsPlaceTheBarsAndSizeTheSurface) {
  TScrollBar* v = probe->GetVertScroll();
  TScrollBar* h = probe->GetHorizScroll();
  // Both bars are 17 pixels thick here: 500 - 17 = 483 and 400 - 17 = 383.
  EXPECT_EQ(Surface(probe).Width(), 483);
  EXPECT_EQ(Surface(probe).Height(), 383);
  EXPECT_EQ(probe->ScrArea()->X2(), 483);
  EXPECT_EQ(probe->ScrArea()->Y2(), 383);
  EXPECT_EQ(v->Left(), 483);
  EXPECT_EQ(v->Top(), 0);
  EXPECT_EQ(v->Height(), 383);
  EXPECT_EQ(h->Top(), 383);
  EXPECT_EQ(h->Width(), 483);

  probe->SetGutters(30, 20);
  // The vertical bar starts one pixel below the 20-pixel gutter, yet its height is 383 - 20 = 363.
  EXPECT_EQ(v->Top(), 21);
  EXPECT_EQ(v->Height(), 363);
  EXPECT_EQ(h->Left(), 30);
  EXPECT_EQ(h->Width(), 453);
  EXPECT_EQ(probe->ScrArea()->X2(), 453);
  EXPECT_EQ(probe->ScrArea()->Y2(), 363);

  v->SetVisible(false);
  h->SetVisible(false);
  // The areas are worked out again by this call after the bars are hidden. They then reach the
  // control's edge: 500 - 30 = 470 and 400 - 20 = 380.
  probe->CalcAreas();
  EXPECT_EQ(probe->ScrArea()->X2(), 470);
  EXPECT_EQ(probe->ScrArea()->Y2(), 380);
  probe->SetBounds(0, 0, 500, 400);
  EXPECT_EQ(Surface(probe).Width(), 483) << "hidden bars still take their room from the surface";

  probe->SetBounds(0, 0, 10, 10);  // smaller than the bars: the surface keeps one pixel
  EXPECT_EQ(Surface(probe).Width(), 1);
  EXPECT_EQ(Surface(probe).Height(), 1);
  probe->SetBounds(0, 0, -50, INT32_MIN);
  EXPECT_EQ(Surface(probe).Width(), 1);
  host.Paint();
  EXPECT_ANY_THROW(probe->SetBounds(0, 0, INT32_MAX, INT32_MAX)) << "no picture may be that large";
}

TEST_F(ControlTest, PaintCopiesTheSurfaceBelowTheGutters) {
  probe->SetGutters(30, 20);
  // The three bytes of the colour differ, so swapped channels would show in the pixel checks.
  probe->GDI()->SetPaintColor(0x123456);
  probe->GDI()->RectangleF(0, 0, 500, 400);
  os::Image32& image = host.Paint();
  EXPECT_EQ(image.Rgb(30, 20), 0x123456u);
  EXPECT_EQ(image.Rgb(29, 20), THost::kBackground) << "the gutter is left to the rulers";
  // The last pixel before the bars, which begin at 483 and 383. The filled rectangle is larger
  // than the view, so this also shows that the copy reaches the corner.
  EXPECT_EQ(image.Rgb(482, 382), 0x123456u);
}

TEST(ScrollAdapter, WithoutALinkTheGettersAnswerStoredValues) {
  TQuarnScrollBarVcl a;
  a.SetMax(50);
  a.SetPageSize(7);
  a.SetSmallChange(3);
  a.SetLargeChange(9);
  EXPECT_EQ(a.GetMin(), 0);
  EXPECT_EQ(a.GetMax(), 50);
  EXPECT_EQ(a.GetPageSize(), 7);
  EXPECT_EQ(a.GetSmallChange(), 3);
  EXPECT_EQ(a.GetLargeChange(), 9);
  EXPECT_EQ(a.GetWidth(), 0);
  // From 0, the large step of 9 and the small step of 3 lead to 12.
  a.ClickLarge();
  a.ClickSmall();
  EXPECT_EQ(a.GetPosition(), 12);
  a.SetPosition(INT32_MAX);
  a.ClickSmall();  // no overflow past the maximum
  EXPECT_EQ(a.GetPosition(), 50);
}

TEST(ScrollAdapter, MirrorsTheLinkedBarWithoutEchoAndSurvivesItsFree) {
  TQuarnScrollBarVcl a;
  int fired = 0;
  a.SetOnChange([&](TQuarnScrollBarVcl*) { ++fired; });
  auto* bar = new TScrollBar(nullptr, os::toolkit::TScrollBarKind::Vertical);
  bar->SetMax(200);
  bar->SetPosition(20);
  a.SetLinked(bar);
  EXPECT_EQ(a.GetMax(), 200);
  EXPECT_EQ(a.GetPosition(), 20);
  a.SetPosition(500);
  EXPECT_EQ(bar->Position(), 200);
  // One call in all after linking and moving: 500 was cut to the bar's maximum of 200, and the
  // bar's own notice of that move added no second call.
  EXPECT_EQ(fired, 1) << "our own move does not come back as a user change";
  a.SetPosition(300);  // clamps to the same position
  EXPECT_EQ(fired, 1);
  bar->SetPosition(40);  // the user moves the bar
  EXPECT_EQ(a.GetPosition(), 40);
  EXPECT_EQ(fired, 2);
  // The bar is deleted while still linked. The adapter must drop its pointer and go on answering
  // with the last values it mirrored.
  delete bar;
  EXPECT_EQ(a.Linked(), nullptr);
  EXPECT_EQ(a.GetPosition(), 40);
  EXPECT_EQ(a.GetMax(), 200);
  a.SetMax(-10);
  a.SetPosition(5);  // a maximum below the minimum leaves the minimum
  EXPECT_EQ(a.GetPosition(), 0);
}

}  // namespace
}  // namespace quarn
