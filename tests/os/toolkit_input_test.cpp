// Control behaviour the window provides: alignment, enabled state, inherited colour and font,
// hints, cursors, capture, enter and leave, double clicks, tab order, posted messages, deferred
// release, cancel mode, nesting limits and modal loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "editor/keys.h"
#include "os/events/event_loop.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {
namespace {

// The toolkit's key and shift numbers are the editor's key table's, so a key event reaches the
// editor's look-up unchanged.
static_assert(vkBack == QuarnVkBack && vkTab == QuarnVkTab && vkReturn == QuarnVkReturn &&
              vkEscape == QuarnVkEscape && vkSpace == QuarnVkSpace && vkPrior == QuarnVkPrior &&
              vkNext == QuarnVkNext && vkEnd == QuarnVkEnd && vkHome == QuarnVkHome &&
              vkLeft == QuarnVkLeft && vkUp == QuarnVkUp && vkRight == QuarnVkRight &&
              vkDown == QuarnVkDown && vkDelete == QuarnVkDelete && vkF10 == QuarnVkF10);
static_assert(ssShift == QuarnSsShift && ssAlt == QuarnSsAlt && ssCtrl == QuarnSsCtrl &&
              ssLeft == QuarnSsLeft && ssRight == QuarnSsRight && ssMiddle == QuarnSsMiddle &&
              ssDouble == QuarnSsDouble);

// Logs what reaches it.
class Spy : public TControl {
 public:
  explicit Spy(TComponent* AOwner, std::string AName = "spy") : TControl(AOwner), Tag(std::move(AName)) {}
  void MouseDown(TMouseButton, TShiftState AShift, int32_t AX, int32_t AY) override {
    Log.push_back(Tag + " down " + std::to_string(AX) + "," + std::to_string(AY) +
                  ((AShift & ssDouble) ? " double" : ""));
  }
  void MouseMove(TShiftState, int32_t AX, int32_t AY) override {
    Log.push_back(Tag + " move " + std::to_string(AX) + "," + std::to_string(AY));
  }
  void MouseUp(TMouseButton, TShiftState, int32_t, int32_t) override { Log.push_back(Tag + " up"); }
  void DblClick() override { Log.push_back(Tag + " dblclick"); }
  void MouseEnter() override { Log.push_back(Tag + " enter"); }
  void MouseLeave() override { Log.push_back(Tag + " leave"); }
  void KeyDown(int32_t AKey, TShiftState) override { Log.push_back(Tag + " key " + std::to_string(AKey)); }
  void HandleMessage(const TMessage& AMessage) override {
    Log.push_back(Tag + " msg " + std::to_string(AMessage.Msg));
  }
  void CancelMode(TControl*) override { Log.push_back(Tag + " cancel"); }
  std::string Tag;
  std::vector<std::string> Log;
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    DefaultEventLoop().SetTime(1000);
    form.SetBounds(0, 0, 300, 200);
    host.Add(&form);
    a->SetParent(&form);
    a->SetBounds(10, 10, 50, 50);
    b->SetParent(&form);
    b->SetBounds(100, 10, 50, 50);
  }
  ~InputTest() override { ResetDefaultEventLoop(); }

  THost host{300, 200};
  TControl form{nullptr};
  Spy* a = new Spy(&form, "a");
  Spy* b = new Spy(&form, "b");
};

TEST_F(InputTest, AlignedChildrenFillTheirParentInOrderAndFollowItsSize) {
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelWidth(2);
  panel->SetBounds(0, 0, 200, 100);
  auto* top = new TPanel(panel);
  auto* left = new TPanel(panel);
  auto* client = new TPanel(panel);
  auto* bottom = new TPanel(panel);
  for (TPanel* p : {top, left, client, bottom}) {
    p->SetParent(panel);
    p->SetBounds(0, 0, 30, 20);
  }
  client->SetAlign(alClient);
  left->SetAlign(alLeft);
  top->SetAlign(alTop);
  bottom->SetAlign(alBottom);
  auto bounds = [](TControl* c) {
    return TRect{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
  };
  // Inside the 2-pixel bevel: top and bottom span the width, left takes what is between.
  EXPECT_EQ(bounds(top), (TRect{2, 2, 198, 22}));
  EXPECT_EQ(bounds(bottom), (TRect{2, 78, 198, 98}));
  EXPECT_EQ(bounds(left), (TRect{2, 22, 32, 78}));
  EXPECT_EQ(bounds(client), (TRect{32, 22, 198, 78}));
  panel->SetBounds(0, 0, 100, 60);
  EXPECT_EQ(bounds(client), (TRect{32, 22, 98, 38}));
  top->SetVisible(false);
  EXPECT_EQ(bounds(left), (TRect{2, 2, 32, 38}));
  panel->SetBounds(0, 0, 10, 10);  // too small: sizes stop at 0
  EXPECT_EQ(client->Width(), 0);
  EXPECT_EQ(client->Height(), 0);
}

TEST_F(InputTest, ColourAndFontComeFromTheParentUntilTheControlHasItsOwn) {
  form.SetColor(0x123456);
  TFont big;
  big.Size = 20;
  form.SetFont(big);
  EXPECT_EQ(a->Color(), 0x123456u);
  EXPECT_EQ(a->Font().Size, 20);
  a->SetColor(0xFF0000);
  form.SetColor(0x00FF00);
  EXPECT_EQ(a->Color(), 0xFF0000u);
  EXPECT_EQ(b->Color(), 0x00FF00u);
  a->SetParentColor(true);
  EXPECT_EQ(a->Color(), 0x00FF00u);
  auto* inner = new Spy(&form);
  inner->SetParent(b);
  EXPECT_EQ(inner->Font().Size, 20) << "taken through every level";
}

TEST_F(InputTest, DisabledControlsTakeNeitherInputNorFocus) {
  a->SetFocus();
  form.SetEnabled(false);
  EXPECT_EQ(host.Focus(), nullptr) << "disabling a parent drops the focus inside it";
  EXPECT_FALSE(a->IsEnabled());
  a->SetFocus();
  EXPECT_EQ(host.Focus(), nullptr);
  host.Click(20, 20);
  EXPECT_TRUE(a->Log.empty());
  form.SetEnabled(true);
  b->SetEnabled(false);
  host.Click(120, 20);
  host.Click(20, 20);
  EXPECT_TRUE(b->Log.empty());
  EXPECT_EQ(a->Log, (std::vector<std::string>{"a enter", "a move 10,10", "a down 10,10", "a up"}));
}

TEST_F(InputTest, EnterLeaveCaptureAndTheCursorFollowThePointer) {
  a->SetCursor(crIBeam);
  form.SetCursor(crHandPoint);
  host.MouseMove(20, 20);
  EXPECT_EQ(host.CurrentCursor(), crIBeam);
  host.MouseMove(120, 20);
  EXPECT_EQ(host.CurrentCursor(), crHandPoint) << "b has none: the parent's";
  host.SetScreenCursor(crHourGlass);
  EXPECT_EQ(host.CurrentCursor(), crHourGlass) << "a screen-wide cursor wins";
  host.SetScreenCursor(crDefault);
  a->SetMouseCapture(true);
  host.MouseMove(250, 150);
  host.MouseDown(120, 20);
  host.MouseUp(120, 20);
  a->SetMouseCapture(false);
  host.SetCursorPos(20, 30);
  EXPECT_EQ(host.CursorX(), 20);
  EXPECT_EQ(host.CursorY(), 30);
  EXPECT_EQ(a->Log, (std::vector<std::string>{"a enter", "a move 10,10", "a leave", "a move 240,140",
                                              "a down 110,10", "a up", "a enter", "a move 10,20"}));
  EXPECT_EQ(b->Log, (std::vector<std::string>{"b enter", "b move 20,10", "b leave"}));
}

TEST_F(InputTest, ASecondQuickPressNearTheFirstIsADoubleClick) {
  struct Case {
    int64_t DelayMs;
    int32_t Dx;
    bool Double;
  } cases[] = {{100, 0, true}, {500, 4, true}, {501, 0, false}, {100, 5, false}};
  for (const Case& c : cases) {
    a->Log.clear();
    DefaultEventLoop().Advance(2000);
    host.Click(20, 20);
    DefaultEventLoop().Advance(c.DelayMs);
    host.Click(20 + c.Dx, 20);
    const bool dbl = std::find(a->Log.begin(), a->Log.end(), "a dblclick") != a->Log.end();
    EXPECT_EQ(dbl, c.Double) << c.DelayMs << " ms, " << c.Dx << " px";
  }
  a->Log.clear();
  DefaultEventLoop().Advance(2000);
  host.Click(20, 20);
  host.Click(20, 20);
  host.Click(20, 20);
  EXPECT_EQ(std::count(a->Log.begin(), a->Log.end(), "a dblclick"), 1) << "a third press starts anew";
}

TEST_F(InputTest, HintsShowAtThePointerAfterAPauseAndGoWhenItMoves) {
  a->SetHint(u"Bold text");
  a->SetShowHint(true);
  host.MouseMove(20, 30);
  EXPECT_FALSE(host.HintWindow().Visible);
  DefaultEventLoop().Advance(THost::kHintPauseMs);
  ASSERT_TRUE(host.HintWindow().Visible);
  EXPECT_EQ(host.HintWindow().Text, u"Bold text");
  EXPECT_EQ(host.HintWindow().X, 20);
  EXPECT_EQ(host.HintWindow().Y, 50);
  host.Paint();  // the hint window paints over the controls
  DefaultEventLoop().Advance(THost::kHintHidePauseMs);
  EXPECT_FALSE(host.HintWindow().Visible) << "hidden after a while";
  host.MouseMove(120, 20);
  DefaultEventLoop().Advance(1000);
  EXPECT_FALSE(host.HintWindow().Visible) << "b has no hint";
  host.ActivateHint(u"12.5 cm", b);
  EXPECT_TRUE(host.HintWindow().Visible) << "shown at once";
  delete b;
  b = nullptr;
  EXPECT_FALSE(host.HintWindow().Visible) << "goes with its control";
}

TEST_F(InputTest, TabFollowsTabOrderSkippingHiddenAndDisabledControls) {
  form.SetTabStop(false);
  auto* c = new Spy(&form, "c");
  c->SetParent(&form);
  b->SetTabOrder(0);
  EXPECT_EQ(a->TabOrder(), 1);
  host.KeyDown(vkTab);
  EXPECT_EQ(host.Focus(), b);
  host.KeyDown(vkTab);
  EXPECT_EQ(host.Focus(), a);
  c->SetEnabled(false);
  host.KeyDown(vkTab);
  EXPECT_EQ(host.Focus(), b) << "the disabled c is skipped";
  b->SetWantTabs(true);
  host.KeyDown(vkTab);
  EXPECT_EQ(host.Focus(), b);
  EXPECT_EQ(b->Log.back(), "b key 9") << "a control wanting tabs gets them";
  b->SetWantArrows(true);
  host.KeyDown(vkLeft);
  EXPECT_EQ(b->Log.back(), "b key 37");
  host.KeyDown(0x3FF);  // beyond the key table: ignored
  EXPECT_EQ(b->Log.back(), "b key 37");
}

TEST_F(InputTest, PostedMessagesAndReleasesRunInQueueOrderAndSkipFreedControls) {
  a->PostMessage(7);
  b->PostMessage(8);
  b->Release();
  b->PostMessage(9);  // after the release: dropped
  auto* gone = new Spy(&form, "gone");
  gone->SetParent(&form);
  gone->PostMessage(10);
  delete gone;
  bool bFreed = false;
  b->AddFreeNotification([&] { bFreed = true; });
  EXPECT_FALSE(bFreed) << "release waits for the queue";
  host.ProcessEvents();
  EXPECT_TRUE(bFreed);
  b = nullptr;
  EXPECT_EQ(a->Log, (std::vector<std::string>{"a msg 7"}));
  // A control without a host gets its messages through the event loop.
  Spy loose(nullptr);
  loose.PostMessage(3);
  DefaultEventLoop().ProcessPending();
  EXPECT_EQ(loose.Log, (std::vector<std::string>{"spy msg 3"}));
}

// Frees itself from inside its own mouse handler, as a drop-down list does when an item is chosen.
class SelfReleasing : public Spy {
 public:
  using Spy::Spy;
  void MouseUp(TMouseButton, TShiftState, int32_t, int32_t) override {
    Release();
    Log.push_back("still here");  // the object lives until the handler is done
  }
};

TEST_F(InputTest, AControlReleasedInItsOwnHandlerGoesAfterTheHandler) {
  auto* list = new SelfReleasing(nullptr, "list");
  list->SetParent(&form);
  list->SetBounds(200, 100, 50, 50);
  bool freed = false;
  list->AddFreeNotification([&] { freed = true; });
  host.Post({TInputEvent::TKind::MouseDown, 0, TMouseButton::Left, 0, 210, 110});
  host.Post({TInputEvent::TKind::MouseUp, 0, TMouseButton::Left, 0, 210, 110});
  host.Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, 0, 211, 111});  // after the release
  host.ProcessEvents();
  EXPECT_TRUE(freed);
  EXPECT_EQ(host.ControlAt(210, 110), &form);
}

TEST_F(InputTest, APressElsewhereOrLosingTheWindowCancelsModes) {
  a->SetFocus();
  host.Click(120, 20);
  EXPECT_EQ(a->Log.back(), "a cancel") << "the focused control hears of a press on another";
  host.Deactivate();
  EXPECT_EQ(a->Log.back(), "a cancel");
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(0, 100, 75, 25);
  host.MouseDown(10, 110);
  EXPECT_TRUE(button->Pressed());
  host.Deactivate();
  EXPECT_FALSE(button->Pressed());
  int clicks = 0;
  button->SetOnClick([&](TControl*) { ++clicks; });
  host.MouseUp(10, 110);
  EXPECT_EQ(clicks, 0) << "a cancelled press does not click";
}

TEST_F(InputTest, TenThousandNestedControlsWorkAndDeeperIsRefused) {
  TControl* last = &form;  // the form is level 0
  std::vector<TControl*> chain;
  for (int i = 1; i < kMaxNesting; ++i) {
    auto* c = new TControl(last);
    c->SetParent(last);
    c->SetBounds(0, 0, 300, 200);
    chain.push_back(c);
    last = c;
  }
  EXPECT_EQ(host.ControlAt(5, 5), last);
  last->SetFocus();
  host.KeyDown(vkTab);
  host.Paint();
  EXPECT_FALSE(host.NeedsPaint());
  auto* deeper = new TControl(&form);
  try {
    deeper->SetParent(last);
    FAIL();
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "controls nested deeper than 10000 levels");
  }
  EXPECT_EQ(deeper->Parent(), nullptr);
  // Moving a deep subtree under another deep one is refused the same way.
  auto* branch = new TControl(&form);
  branch->SetParent(&form);
  EXPECT_THROW(chain[0]->SetParent(branch), EOutOfResources);
  delete chain[0];  // the whole owned chain goes
  EXPECT_EQ(form.ControlCount(), 3u);
}

TEST_F(InputTest, AHundredThousandQueuedEventsAreDelivered) {
  for (int i = 0; i < 100000; ++i) {
    host.Post({TInputEvent::TKind::MouseMove, 0, TMouseButton::Left, 0, i % 300, (i / 300) % 200});
  }
  EXPECT_EQ(host.Pending(), 100000u);
  EXPECT_EQ(host.ProcessEvents(), 100000u);
  EXPECT_FALSE(a->Log.empty());
}

// --- modal loops -----------------------------------------------------------------------------------

class ModalTest : public ::testing::Test {
 protected:
  ModalTest() { DefaultEventLoop().SetTime(0); }
  ~ModalTest() override { ResetDefaultEventLoop(); }
  // A form with an OK and a Cancel button.
  static TForm* MakeDialog(TComponent* AOwner) {
    auto* f = new TForm(AOwner);
    f->SetPosition(poScreenCenter);
    f->SetBounds(0, 0, 200, 100);
    for (auto [name, result] : {std::pair{u"OK", mrOk}, std::pair{u"Cancel", mrCancel}}) {
      auto* b = new TButton(f);
      b->SetName(name);
      b->SetParent(f);
      b->SetModalResult(result);
      b->SetBounds(result == mrOk ? 20 : 110, 60, 75, 25);
      b->SetDefault(result == mrOk);
      b->SetCancel(result == mrCancel);
    }
    return f;
  }
  THost host{640, 480};
};

TEST_F(ModalTest, TheDriverGetsEachModalFormAndItsInputDecidesTheResult) {
  std::unique_ptr<TForm> dialog(MakeDialog(nullptr));
  struct Case {
    std::function<void(TForm&)> Drive;
    TModalResult Expected;
  } cases[] = {
      {[&](TForm& f) { host.PostClick(static_cast<TControl*>(f.FindComponent(u"OK"))); }, mrOk},
      {[&](TForm& f) { host.PostClick(static_cast<TControl*>(f.FindComponent(u"Cancel"))); }, mrCancel},
      {[&](TForm&) { host.PostKey(vkReturn); }, mrOk},
      {[&](TForm&) { host.PostKey(vkEscape); }, mrCancel},
      {[&](TForm&) {}, mrCancel},  // nothing comes: cancelled, no hang
  };
  for (const Case& c : cases) {
    std::vector<TModalKind> kinds;
    host.SetModalDriver([&](TModalKind AKind, TControl& AWindow) {
      kinds.push_back(AKind);
      EXPECT_EQ(&AWindow, dialog.get());
      c.Drive(static_cast<TForm&>(AWindow));
    });
    EXPECT_EQ(dialog->ShowModal(), c.Expected);
    EXPECT_EQ(kinds, (std::vector<TModalKind>{TModalKind::Form}));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(host.ModalDepth(), 0u);
  }
  EXPECT_EQ(dialog->Left(), 220) << "centred in the window";
  EXPECT_EQ(dialog->Top(), 190);
}

TEST_F(ModalTest, InputOutsideTheModalFormIsDroppedAndLeftoverEventsPassOn) {
  TForm main(nullptr);
  main.SetBounds(0, 0, 640, 480);
  main.Show();
  auto* behind = new Spy(&main, "behind");
  behind->SetParent(&main);
  behind->SetBounds(0, 400, 50, 50);
  std::unique_ptr<TForm> dialog(MakeDialog(nullptr));
  host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    host.Post({TInputEvent::TKind::MouseDown, 0, TMouseButton::Left, 0, 10, 410});  // behind the dialog
    host.PostClick(static_cast<TControl*>(AWindow.FindComponent(u"OK")));
    host.Post({TInputEvent::TKind::MouseDown, 0, TMouseButton::Left, 0, 10, 420});  // after it closed
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(behind->Log.empty());
  host.ProcessEvents();
  EXPECT_EQ(behind->Log, (std::vector<std::string>{"behind down 10,20"}));
}

TEST_F(ModalTest, OnCloseDecidesWhetherTheFormStaysHidesOrIsFreed) {
  auto* dialog = MakeDialog(nullptr);
  int queries = 0;
  dialog->SetOnCloseQuery([&](TForm*, bool& ACanClose) { ACanClose = ++queries > 1; });
  dialog->SetOnClose([](TForm*, TCloseAction& AAction) { AAction = caFree; });
  bool freed = false;
  dialog->AddFreeNotification([&] { freed = true; });
  host.SetModalDriver([&](TModalKind, TControl&) {
    host.PostKey(vkEscape);  // refused by OnCloseQuery: stays open
    host.PostKey(vkReturn);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(freed) << "freed after the current event";
  host.ProcessEvents();
  EXPECT_TRUE(freed);

  // Modeless: Close with caHide hides, caNone keeps it.
  TForm modeless(nullptr);
  modeless.Show();
  TCloseAction action = caNone;
  modeless.SetOnClose([&](TForm*, TCloseAction& AAction) { AAction = action; });
  modeless.Close();
  EXPECT_TRUE(modeless.Visible());
  action = caHide;
  modeless.Close();
  EXPECT_FALSE(modeless.Visible());
}

TEST_F(ModalTest, ModalFormsNestAHundredDeepAndTooDeepIsRefused) {
  std::vector<std::unique_ptr<TForm>> forms;
  size_t deepest = 0;
  std::function<void(size_t)> open = [&](size_t ADepth) {
    auto* f = MakeDialog(nullptr);
    forms.emplace_back(f);
    auto* next = static_cast<TButton*>(f->FindComponent(u"OK"));
    next->SetOnClick([&, ADepth](TControl*) {
      deepest = std::max(deepest, host.ModalDepth());
      if (ADepth < 100) open(ADepth + 1);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
  };
  host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    host.PostClick(static_cast<TControl*>(AWindow.FindComponent(u"OK")));
  });
  open(1);
  EXPECT_EQ(deepest, 100u);
  EXPECT_EQ(host.ModalDepth(), 0u);

  // Past the limit a clear error instead of an exhausted stack.
  std::string error;
  std::function<void()> dive = [&] {
    auto* f = MakeDialog(nullptr);
    forms.emplace_back(f);
    try {
      f->ShowModal();
    } catch (const EOutOfResources& e) {
      error = e.what();
    }
  };
  host.SetModalDriver([&](TModalKind, TControl&) {
    if (error.empty()) dive();
  });
  dive();
  EXPECT_EQ(error, "modal windows nested deeper than 200");
  EXPECT_EQ(host.ModalDepth(), 0u);
}

TEST_F(ModalTest, MessageBoxesAnswerThePressedButton) {
  struct Case {
    TMsgDlgButtons Buttons;
    std::function<void(TControl&)> Drive;
    TModalResult Expected;
  } cases[] = {
      {{mbYes, mbNo},
       [&](TControl& w) { host.PostClick(static_cast<TControl*>(w.FindComponent(u"No"))); },
       mrNo},
      {{mbYes, mbNo}, [&](TControl&) { host.PostKey(vkReturn); }, mrYes},
      {{mbYes, mbNo}, [&](TControl&) { host.PostKey(vkEscape); }, mrNo},
      {{mbAbort, mbRetry, mbIgnore},
       [&](TControl& w) { host.PostClick(static_cast<TControl*>(w.FindComponent(u"Ignore"))); },
       mrIgnore},
      {{mbOK, mbCancel},
       [&](TControl&) {
         host.PostKey(vkTab);
         host.PostKey(vkSpace);
       },
       mrCancel},
      {{}, [&](TControl&) { host.PostKey(vkReturn); }, mrOk},
  };
  for (const Case& c : cases) {
    UString caption;
    host.SetModalDriver([&](TModalKind AKind, TControl& AWindow) {
      EXPECT_EQ(AKind, TModalKind::MessageBox);
      caption = static_cast<TForm&>(AWindow).Caption();
      c.Drive(AWindow);
    });
    EXPECT_EQ(MessageDlg(u"Save changes?", mtConfirmation, c.Buttons), c.Expected);
    EXPECT_EQ(caption, u"Confirm");
  }
}

}  // namespace
}  // namespace quarn::os::toolkit
