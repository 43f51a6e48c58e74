// The headless toolkit: ownership, event routing, focus, the caret's blink on the manual clock,
// scroll bars and what a host paints.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "os/events/event_loop.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/scroll_bar.h"

namespace quarn::os::toolkit {
namespace {

// Records what reaches it and paints itself in one colour.
class Probe : public TControl {
 public:
  explicit Probe(TComponent* AOwner, uint32_t AColor = 0x3366CC) : TControl(AOwner), Color(AColor) {}
  void KeyDown(int32_t AKey, TShiftState AShift) override {
    Log.push_back("down " + std::to_string(AKey) + "/" + std::to_string(AShift));
  }
  void KeyUp(int32_t AKey, TShiftState) override { Log.push_back("up " + std::to_string(AKey)); }
  void KeyChar(char16_t AChar) override { Log.push_back("char " + std::to_string(int(AChar))); }
  void MouseDown(TMouseButton, TShiftState, int32_t AX, int32_t AY) override {
    Log.push_back("mdown " + Pt(AX, AY));
  }
  void MouseMove(TShiftState, int32_t AX, int32_t AY) override { Log.push_back("move " + Pt(AX, AY)); }
  void MouseUp(TMouseButton, TShiftState, int32_t AX, int32_t AY) override {
    Log.push_back("mup " + Pt(AX, AY));
  }
  void MouseWheel(int32_t ADelta, TShiftState) override { Log.push_back("wheel " + std::to_string(ADelta)); }
  bool WantsKey(int32_t AKey) const override { return AKey == vkDown; }
  void FocusChanged(bool AFocused) override { Log.push_back(AFocused ? "focus" : "blur"); }
  static std::string Pt(int32_t AX, int32_t AY) { return std::to_string(AX) + "," + std::to_string(AY); }

  uint32_t Color;
  std::vector<std::string> Log;

 protected:
  void Paint(Image32& AWindow, int64_t AX, int64_t AY) override {
    FillPixels(AWindow, AX, AY, AX + Width(), AY + Height(), Color);
  }
};

class ToolkitTest : public ::testing::Test {
 protected:
  ToolkitTest() {
    DefaultEventLoop().SetTime(0);
    form.SetBounds(0, 0, 200, 100);
    host.Add(&form);
    left->SetParent(&form);
    left->SetBounds(10, 10, 50, 50);
    right->SetParent(&form);
    right->SetBounds(100, 10, 50, 50);
  }
  ~ToolkitTest() override { ResetDefaultEventLoop(); }

  THost host{200, 100};
  TControl form{nullptr};
  Probe* left = new Probe(&form, 0xCC0000);
  Probe* right = new Probe(&form, 0x00CC00);
};

TEST_F(ToolkitTest, OwnerFreesItsComponentsAndAnEarlyFreeLeavesTheOwner) {
  bool rightGone = false;
  right->AddFreeNotification([&] { rightGone = true; });
  auto* extra = new Probe(&form);
  EXPECT_EQ(form.ComponentCount(), 3u);
  delete extra;
  EXPECT_EQ(form.ComponentCount(), 2u);
  EXPECT_EQ(form.ControlCount(), 2u);
  {
    TControl owner(nullptr);
    owner.SetDesignMode(true);
    auto* child = new Probe(&owner);
    EXPECT_TRUE(child->DesignMode()) << "design mode comes from the owner";
    child->AddFreeNotification([&] { rightGone = false; });
  }
  EXPECT_FALSE(rightGone);
  delete right;
  right = nullptr;
  EXPECT_TRUE(rightGone);
  EXPECT_EQ(form.ControlCount(), 1u);
}

TEST_F(ToolkitTest, MouseGoesToTheControlUnderThePointerUntilTheButtonComesUp) {
  host.MouseDown(15, 20);
  host.MouseMove(150, 90);  // dragged out of the control: still its events
  host.MouseUp(INT32_MIN, INT32_MAX);
  host.MouseMove(110, 15);
  EXPECT_EQ(left->Log, (std::vector<std::string>{"mdown 5,10", "move 140,80", "mup -1048576,1048576"}));
  EXPECT_EQ(right->Log, (std::vector<std::string>{"move 10,5"}));
  EXPECT_EQ(host.ControlAt(70, 50), &form);
  EXPECT_EQ(host.ControlAt(-5, 5), nullptr);
  right->SetVisible(false);
  EXPECT_EQ(host.ControlAt(110, 15), &form);
}

TEST_F(ToolkitTest, KeysGoToTheFocusAndNavigationKeysOnlyWhenWanted) {
  form.SetTabStop(false);
  host.KeyDown('A');  // no focus: dropped
  left->SetFocus();
  host.KeyDown('A', ssShift | ssCtrl);
  host.Char(u'a');
  host.KeyDown(vkDown);
  host.KeyDown(vkUp);  // not wanted
  host.KeyUp('A');
  host.Wheel(INT32_MIN);
  EXPECT_EQ(left->Log, (std::vector<std::string>{"focus", "down 65/5", "char 97", "down 40/0", "up 65",
                                                 "wheel -2147483648"}));
  host.KeyDown(vkTab);  // not wanted: moves the focus
  EXPECT_EQ(host.Focus(), right);
  host.KeyDown(vkTab, ssShift);
  EXPECT_EQ(host.Focus(), left);
  left->SetVisible(false);
  EXPECT_EQ(host.Focus(), nullptr) << "a hidden control keeps no focus";
  left->SetVisible(true);
  right->SetFocus();
  delete right;
  right = nullptr;
  EXPECT_EQ(host.Focus(), nullptr);
}

TEST_F(ToolkitTest, QueuedEventsAreDeliveredInOrder) {
  left->SetFocus();
  for (int i = 0; i < 10000; ++i) host.Post({TInputEvent::TKind::Char, 'a' + i % 26});
  host.Post({TInputEvent::TKind::KeyDown, 12345678});  // no key of any keyboard: dropped
  host.Post({TInputEvent::TKind::KeyUp, -1});
  host.Post({TInputEvent::TKind::KeyDown, 'Z'});
  EXPECT_EQ(host.ProcessEvents(), 10003u);
  ASSERT_EQ(left->Log.size(), 10002u);
  EXPECT_EQ(left->Log[1], "char 97");
  EXPECT_EQ(left->Log[10000], "char " + std::to_string('a' + 9999 % 26));
  EXPECT_EQ(left->Log.back(), "down 90/0");
}

TEST_F(ToolkitTest, BoundsAreClampedAndAWindowSizeNoPictureMayHaveIsRefused) {
  left->SetBounds(INT32_MIN, INT32_MAX, -5, INT32_MAX);
  EXPECT_EQ(left->Left(), -kMaxCoord);
  EXPECT_EQ(left->Top(), kMaxCoord);
  EXPECT_EQ(left->Width(), 0);
  EXPECT_EQ(left->Height(), kMaxCoord);
  host.Paint();  // a control far outside the window paints nothing and breaks nothing
  EXPECT_ANY_THROW(THost(100000, 100000));
  EXPECT_ANY_THROW(host.SetSize(0, 10));
  EXPECT_EQ(host.Width(), 200) << "a refused size keeps the window as it was";
}

TEST_F(ToolkitTest, CaretBlinksOnTheLoopAndTheHostDrawsIt) {
  left->SetFocus();
  TCaret& caret = left->Caret();
  caret.Create(2, 10);
  caret.SetPos(4, 6);
  EXPECT_FALSE(caret.Shown()) << "a new caret is hidden";
  caret.Show();
  const auto caretPixel = [&] { return host.Paint().Rgb(10 + 4, 10 + 6); };
  EXPECT_EQ(caretPixel(), THost::kCaretColor);
  EXPECT_EQ(host.Image().Rgb(10 + 6, 10 + 6), 0xCC0000u) << "two pixels wide";
  DefaultEventLoop().Advance(499);
  EXPECT_TRUE(caret.Visible());
  DefaultEventLoop().Advance(1);
  EXPECT_FALSE(caret.Visible());
  EXPECT_EQ(caretPixel(), 0xCC0000u);
  caret.SetBlinkTime(100);
  EXPECT_TRUE(caret.Visible()) << "a new blink time starts visible";
  DefaultEventLoop().Advance(100);
  EXPECT_FALSE(caret.Visible());
  EXPECT_EQ(right->Caret().BlinkTime(), TCaret::kDefaultBlinkMs) << "each control blinks on its own";
  right->SetFocus();
  EXPECT_NE(caretPixel(), THost::kCaretColor) << "only the focused control's caret is drawn";
}

TEST(ScrollBar, RangeClampsAndChangeFiresOnlyOnAMove) {
  TScrollBar bar(nullptr, TScrollBarKind::Vertical);
  bar.SetBounds(0, 0, TScrollBar::kThickness, 200);
  bar.SetLargeChange(10);
  std::vector<int32_t> changes;
  bar.SetOnChange([&](TScrollBar* ASender) { changes.push_back(ASender->Position()); });
  struct Case {
    int32_t Set, Expected;
  } cases[] = {{50, 50}, {500, 100}, {100, 100}, {-3, 0}, {INT32_MIN, 0}};
  for (const Case& c : cases) {
    bar.SetPosition(c.Set);
    EXPECT_EQ(bar.Position(), c.Expected) << c.Set;
  }
  EXPECT_EQ(changes, (std::vector<int32_t>{50, 100, 0}));
  bar.MouseDown(TMouseButton::Left, 0, 5, 195);  // bottom arrow
  EXPECT_EQ(bar.Position(), 1);
  bar.MouseDown(TMouseButton::Left, 0, 5, 150);  // track below the thumb
  EXPECT_EQ(bar.Position(), 11);
  bar.MouseDown(TMouseButton::Left, 0, 5, 3);  // top arrow
  EXPECT_EQ(bar.Position(), 10);
  bar.MouseWheel(INT32_MIN, 0);
  EXPECT_EQ(bar.Position(), 100);
  bar.MouseWheel(INT32_MAX, 0);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetMax(-20);
  EXPECT_EQ(bar.Max(), 0) << "a maximum below the minimum is raised to it";
}

TEST(ScrollBar, PaintsTrackThumbAndArrows) {
  THost host(40, 120);
  TScrollBar bar(nullptr, TScrollBarKind::Vertical);
  bar.SetBounds(0, 0, TScrollBar::kThickness, 120);
  host.Add(&bar);
  bar.SetPageSize(50);
  bar.SetPosition(100);
  Image32& image = host.Paint();
  EXPECT_EQ(image.Rgb(8, 5), 0xCDCDCDu);         // arrow box
  EXPECT_EQ(image.Rgb(8, 120 - 18), 0xA0A0A0u);  // thumb at the end of the track
  EXPECT_EQ(image.Rgb(8, 20), 0xE6E6E6u);        // track
  EXPECT_EQ(image.Rgb(30, 5), THost::kBackground);
}

}  // namespace
}  // namespace quarn::os::toolkit
