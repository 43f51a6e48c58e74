// The standard controls driven by keyboard and mouse, the popup menu and the file-open dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "os/events/event_loop.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/canvas_record.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {
namespace {

// Synthetic keyboard and mouse input goes through a headless host to real controls on a 640 by 480
// form, and the tests check the resulting state, the handler calls and the recorded drawing. The
// fixture shows the form, places controls on it and turns positions within a control into window
// positions. Direct calls such as Click and KeyDown take effect before the next check, while
// posted events wait in a queue until they are processed or a modal loop takes them. The menu
// tests extend the fixture and use a modal driver to post input once a menu is open. The dialog
// tests stand apart and set up their own host and event loop where they need one.
class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    DefaultEventLoop().SetTime(0);
    form.SetBounds(0, 0, 640, 480);
    form.Show();
  }
  // The body runs before the members are destroyed, so the form and the host are torn down after
  // the loop has been reset.
  ~ControlsTest() override { ResetDefaultEventLoop(); }
  template <class T>
  T* Make(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // The form is both owner and parent: as owner it frees the control, so tests may hold plain
    // pointers, and as parent it shows the control in its window.
    auto* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(ALeft, ATop, AWidth, AHeight);
    return c;
  }
  // Centre of a control in window pixels.
  void ClickAt(TControl* AControl, int32_t AX, int32_t AY, TMouseButton AButton = TMouseButton::Left) {
    // AX and AY count from the control's own top-left corner. The sum is made in 64 bits and
    // narrowed afterwards.
    int64_t ox = 0, oy = 0;
    AControl->WindowOrigin(ox, oy);
    host.Click(int32_t(ox + AX), int32_t(oy + AY), AButton);
  }

  // Declared before the form, so the host is built first and destroyed last, and exists for the
  // form's whole life.
  THost host{640, 480};
  TForm form{nullptr};
};

TEST_F(ControlsTest, ButtonsClickOnReleaseInsideOnSpaceAndOnReturn) {
  auto* button = Make<TButton>(10, 30, 75, 25);
  int clicks = 0;
  button->SetOnClick([&](TControl*) { ++clicks; });
  ClickAt(button, 5, 5);
  EXPECT_EQ(clicks, 1);
  // The button starts at 10, 30, so this is the same inner point as the click above. Moving away
  // with the mouse held leaves the button pressed, and the place of release decides whether it
  // clicks.
  host.MouseDown(15, 35);
  host.MouseMove(300, 300);
  EXPECT_TRUE(button->Pressed());
  host.MouseUp(300, 300);
  EXPECT_EQ(clicks, 1) << "released outside: no click";
  button->SetFocus();
  host.KeyDown(vkSpace);
  EXPECT_EQ(clicks, 1) << "space clicks when it comes up";
  host.KeyUp(vkSpace);
  host.Press(vkReturn);
  // One click each from the mouse, the space key and Return.
  EXPECT_EQ(clicks, 3);
  RecordingCanvas canvas;
  button->SetCaption(u"Go");
  button->PaintCanvas(canvas);
  const auto text = std::find_if(canvas.Items().begin(), canvas.Items().end(),
                                 [](const TDrawItem& i) { return i.Op == TDrawOp::Text; });
  ASSERT_NE(text, canvas.Items().end());
  EXPECT_EQ(text->Text, u"Go");
}

TEST_F(ControlsTest, CheckBoxesCycleAndRadioButtonsExcludeEachOther) {
  auto* check = Make<TCheckBox>(10, 30, 100, 17);
  std::vector<TCheckBoxState> seen;
  // The handler reads the state itself, so the test also proves that the new state is in place
  // before OnClick runs.
  check->SetOnClick([&](TControl*) { seen.push_back(check->State()); });
  ClickAt(check, 5, 5);
  // Without the gray state a click just checks the box. Once it is allowed, the next steps go from
  // checked to grayed to unchecked.
  check->SetAllowGrayed(true);
  ClickAt(check, 5, 5);
  check->SetFocus();
  host.Press(vkSpace);
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked}));

  auto* group = Make<TRadioGroup>(10, 60, 200, 100);
  group->SetItems({u"Left", u"Center", u"Right"});
  int groupClicks = 0;
  group->SetOnClick([&](TControl*) { ++groupClicks; });
  ClickAt(group->Buttons(1), 3, 3);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Buttons(1)->Focused());
  host.KeyDown(vkDown);
  EXPECT_EQ(group->ItemIndex(), 2);
  host.KeyDown(vkDown);  // wraps to the first
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_FALSE(group->Buttons(2)->Checked());
  // The mouse click and the two arrow keys count, since moving by arrow chooses a button as a
  // click does.
  EXPECT_EQ(groupClicks, 3);
  group->SetItemIndex(2);
  EXPECT_EQ(groupClicks, 3) << "setting the index is no click";
  EXPECT_TRUE(group->Buttons(2)->Checked());
  // The group has three items, so index 7 names none of them and clears the choice.
  group->SetItemIndex(7);
  EXPECT_EQ(group->ItemIndex(), -1);
}

TEST_F(ControlsTest, EditTypesSelectsAndDeletesWholeCharacters) {
  auto* edit = Make<TEdit>(10, 30, 200, 21);
  int changes = 0;
  edit->SetOnChange([&](TControl*) { ++changes; });
  edit->SetFocus();
  // The literal is split because a c right after \x80 would be read as another hex digit of the
  // escape. The input is five characters, the emoji counting as one and the broken byte turning
  // into U+FFFD, which gives five changes.
  host.Text(
      "ab\xF0\x9F\x98\x80"
      "c\xFF");  // a character beyond U+FFFF and a broken byte
  EXPECT_EQ(edit->Text(), u"ab\U0001F600c\uFFFD");
  EXPECT_EQ(changes, 5) << "the pair goes in as one change";
  // Two steps left pass the replacement character and the c, so the caret stands right behind the
  // surrogate pair.
  host.KeyDown(vkLeft);
  host.KeyDown(vkLeft);
  host.KeyDown(vkBack);  // the pair goes at once
  EXPECT_EQ(edit->Text(), u"abc\uFFFD");
  host.KeyDown(vkHome);
  host.KeyDown(vkRight, ssShift);
  host.KeyDown(vkRight, ssShift);
  EXPECT_EQ(edit->SelText(), u"ab");
  // Typing replaces the selected ab, which leaves X in front of the c.
  host.Text("X");
  EXPECT_EQ(edit->Text(), u"Xc\uFFFD");
  host.KeyDown('A', ssCtrl);
  host.KeyDown(vkDelete);
  EXPECT_EQ(edit->Text(), u"");
  // The limit counts UTF-16 units. After 12 one unit is left, the emoji needs two and is dropped,
  // the 4 fits and the 5 is over the limit.
  edit->SetMaxLength(3);
  host.Text(
      "12\xF0\x9F\x98\x80"
      "45");
  EXPECT_EQ(edit->Text(), u"124") << "a pair that does not fit is not split";
  edit->SetReadOnly(true);
  host.Text("9");
  host.KeyDown(vkBack);
  EXPECT_EQ(edit->Text(), u"124");
  edit->SetReadOnly(false);
  // Zero lifts the limit; with 3 still in force the text 124 would already be full. Return and a
  // carriage return add nothing to a one-line edit, while the lone surrogate goes in as U+FFFD.
  edit->SetMaxLength(0);
  host.Press(vkReturn);
  host.Char(u'\r');
  host.Char(0xDC00);  // half a pair: not a character
  EXPECT_EQ(edit->Text(), u"124\uFFFD");
}

TEST_F(ControlsTest, AMegabyteInAnEditIsTypedIntoAndPaintedCheaply) {
  auto* edit = Make<TEdit>(10, 30, 200, 21);
  const UString big(1 << 20, u'x');
  edit->SetText(big);
  edit->SetFocus();
  // The typed letter lands at the end, which shows that the caret stands behind the text that was
  // set.
  host.Text("y");
  EXPECT_EQ(edit->Text().size(), big.size() + 1);
  EXPECT_EQ(edit->Text().back(), u'y');
  RecordingCanvas canvas;
  edit->PaintCanvas(canvas);
  for (const TDrawItem& item : canvas.Items()) {
    if (item.Op == TDrawOp::Text) {
      EXPECT_LE(item.Text.size(), 4096u) << "only what can show is drawn";
    }
  }
}

TEST_F(ControlsTest, MemoBreaksLinesAndMovesBetweenThem) {
  auto* memo = Make<TMemo>(10, 30, 200, 100);
  // A second control gives Tab somewhere to take the focus.
  Make<TEdit>(10, 140, 200, 21);
  memo->SetFocus();
  host.Text("first");
  host.Press(vkReturn);
  host.Text("2nd");
  EXPECT_EQ(memo->LineCount(), 2);
  EXPECT_EQ(memo->Lines(1), u"2nd");
  // The caret stands behind 2nd at column 3, and moving up keeps that column inside the longer
  // line first.
  host.KeyDown(vkUp);
  EXPECT_EQ(memo->CaretLine(), 0);
  EXPECT_EQ(memo->CaretColumn(), 3);
  host.KeyDown(vkEnd);
  host.KeyDown(vkDown);
  EXPECT_EQ(memo->CaretColumn(), 3) << "a shorter line takes the caret to its end";
  host.KeyDown(vkTab);
  EXPECT_NE(host.Focus(), memo) << "Tab moves on unless the memo wants tabs";
  // The caret is still at the end of the second line when the focus returns, so the tab character
  // is appended there.
  memo->SetFocus();
  memo->SetWantTabs(true);
  host.KeyDown(vkTab);
  EXPECT_EQ(memo->Lines(1), u"2nd\t");
  EXPECT_THROW(memo->Lines(2), EListError);
}

TEST_F(ControlsTest, AListOfAMillionItemsPaintsOnlyTheRowsInView) {
  auto* list = Make<TListBox>(10, 30, 200, 164);  // 10 rows of 16
  list->Items().Clear();
  for (int i = 0; i < 1000000; ++i) list->Items().Add(u"item");
  // Owner drawing hands each painted row to the handler, so the recorded indexes show how many
  // rows the list really visits.
  list->SetStyle(lbOwnerDrawFixed);
  std::vector<int32_t> drawn;
  list->SetOnDrawItem([&](TListBox*, int32_t AIndex, const TRect&, uint8_t) { drawn.push_back(AIndex); });
  RecordingCanvas canvas;
  list->PaintCanvas(canvas);
  EXPECT_EQ(drawn.front(), 0);
  // Ten whole rows fit, and the limit allows one more that is partly visible.
  EXPECT_LE(drawn.size(), 11u);
  list->SetFocus();
  host.KeyDown(vkEnd);
  EXPECT_EQ(list->ItemIndex(), 999999);
  // The last item goes to the bottom row, so the top row is 1000000 - 10 = 999990.
  EXPECT_EQ(list->TopIndex(), 1000000 - 10);
  drawn.clear();
  list->PaintCanvas(canvas);
  EXPECT_EQ(drawn.back(), 999999);
  EXPECT_LE(drawn.size(), 11u);
  // A page up moves by nine rows, one less than the page, to 999990. That row is already at the
  // top, so the list does not scroll and the wheel step below starts from the same place.
  host.KeyDown(vkPrior);
  EXPECT_EQ(list->ItemIndex(), 999999 - 9);
  // A thousand notches of 120 at three rows each scroll up by 3000 rows.
  host.Wheel(120 * 1000, 50, 50);
  EXPECT_EQ(list->TopIndex(), 1000000 - 10 - 3000);
  int doubles = 0;
  list->SetOnDblClick([&](TControl*) { ++doubles; });
  // The offset is a 2-pixel border, three rows of 16 and 5 pixels into the next, which is the
  // fourth visible row. The second click on the same spot makes the double click.
  ClickAt(list, 20, 2 + 16 * 3 + 5);
  ClickAt(list, 20, 2 + 16 * 3 + 5);
  EXPECT_EQ(list->ItemIndex(), list->TopIndex() + 3);
  EXPECT_EQ(doubles, 1);
  list->Items().Clear();
  EXPECT_EQ(list->ItemIndex(), -1) << "an index past the items reads -1";
}

TEST_F(ControlsTest, ComboBoxDropsDownChoosesAndKeepsItemObjects) {
  auto* combo = Make<TComboBox>(10, 30, 150, 21);
  combo->SetStyle(csDropDownList);
  int objects[3] = {10, 20, 30};
  // The items are Arial, Brial and Crial, so their first letters differ. The attached pointers
  // refer to the local array, which must outlive their use.
  for (int i = 0; i < 3; ++i)
    combo->Items().AddObject(std::u16string(1, char16_t(u'A' + i)) + u"rial", &objects[i]);
  std::vector<std::string> log;
  combo->SetOnChange([&](TControl*) { log.push_back("change " + Utf16ToUtf8(combo->Text())); });
  combo->SetOnSelect([&](TControl*) { log.push_back("select"); });
  ClickAt(combo, 10, 10);
  ASSERT_TRUE(combo->DroppedDown());
  TListBox* drop = combo->DropList();
  EXPECT_EQ(drop->Top(), 30 + 21) << "below the box";
  ClickAt(drop, 10, 2 + 16 + 4);  // the second item
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(*static_cast<int*>(combo->SelectedObject()), 20);
  host.ProcessEvents();  // the list frees itself after its handler
  combo->SetFocus();
  host.KeyDown(vkDown, ssAlt);
  EXPECT_TRUE(combo->DroppedDown());
  // Down in the open list moves the highlight to the third item without choosing it, so Esc can
  // still drop the move and no handler runs.
  host.KeyDown(vkDown);
  host.KeyDown(vkEscape);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1) << "Esc keeps the old choice";
  // With the list closed, Down chooses the next item directly, from Brial to Crial. The log shows
  // the select handler running before the change handler for every choice.
  host.KeyDown(vkDown);
  host.Char(u'a');
  EXPECT_EQ(combo->ItemIndex(), 0) << "typing picks by the first letter";
  EXPECT_EQ(log, (std::vector<std::string>{"select", "change Brial", "select", "change Crial", "select",
                                           "change Arial"}));
  ClickAt(combo, 10, 10);
  EXPECT_TRUE(combo->DroppedDown());
  host.Click(600, 400);  // elsewhere: closes without a choice
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);

  // A box freed while its closed list still waits for its release.
  combo->SetFocus();
  host.Post({TInputEvent::TKind::KeyDown, vkDown, TMouseButton::Left, ssAlt});
  host.Post({TInputEvent::TKind::KeyDown, vkEscape});
  // Each ProcessOne handles a single event: the first opens the list and the second closes it,
  // leaving its deferred release queued. Running the whole queue here would free the list before
  // the box is deleted.
  host.ProcessOne();
  host.ProcessOne();
  delete combo;
  host.ProcessEvents();

  auto* editable = Make<TComboBox>(200, 30, 150, 21);
  editable->Items().Add(u"Arial");
  editable->SetFocus();
  // Ari is just the start of an item, so nothing is selected until the whole text matches.
  host.Text("Ari");
  EXPECT_EQ(editable->ItemIndex(), -1);
  host.Text("al");
  EXPECT_EQ(editable->ItemIndex(), 0) << "typing an item's text selects it";
}

TEST_F(ControlsTest, TreeViewExpandsCollapsesAndNavigatesByKeys) {
  auto* tree = Make<TTreeView>(10, 30, 200, 184);  // 10 rows of 18
  TTreeNode* doc = tree->AddChild(nullptr, u"Document");
  TTreeNode* h1 = tree->AddChild(doc, u"Heading 1");
  tree->AddChild(h1, u"Heading 1.1");
  tree->AddChild(doc, u"Heading 2");
  tree->AddChild(nullptr, u"Appendix");
  // New nodes start collapsed, so the two roots are the visible rows.
  EXPECT_EQ(tree->VisibleCount(), 2);
  tree->FullExpand();
  EXPECT_EQ(tree->VisibleCount(), 5);
  EXPECT_EQ(tree->VisibleNode(2)->Text(), u"Heading 1.1");
  tree->SetFocus();
  host.KeyDown(vkHome);
  host.KeyDown(vkDown);
  EXPECT_EQ(tree->Selected(), h1);
  // Left collapses an expanded node first, and on a collapsed one moves to its parent. Right on
  // the expanded parent then steps to its first child.
  host.KeyDown(vkLeft);
  EXPECT_FALSE(h1->Expanded());
  host.KeyDown(vkLeft);
  EXPECT_EQ(tree->Selected(), doc);
  host.KeyDown(vkRight);
  EXPECT_EQ(tree->Selected(), h1);
  // The node lies one level deep on the second row, hence one indent across and one 18-pixel row
  // down, both past the 2-pixel border.
  ClickAt(tree, 2 + TTreeView::kIndent + 5, 2 + 18 + 5);  // h1's expander box
  EXPECT_TRUE(h1->Expanded());
  // Deleting the selected node takes its child along, so 5 nodes become 3, and the selection
  // becomes empty instead of moving to a neighbour.
  tree->Delete(h1);
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->NodeCount(), 3);
  EXPECT_EQ(tree->VisibleCount(), 3);
}

TEST_F(ControlsTest, TreeViewOfManyNodesPaintsOnlyVisibleRowsAndFreesDeepChains) {
  auto* tree = Make<TTreeView>(10, 30, 200, 184);
  TTreeNode* parent = nullptr;
  for (int i = 0; i < 100000; ++i) parent = tree->AddChild(parent, u"n");
  tree->FullExpand();
  EXPECT_EQ(tree->VisibleCount(), 100000);
  // This shows the last ten of the 100000 rows. The lower bound on painted rows below keeps an
  // empty paint from passing.
  tree->SetTopRow(99990);
  RecordingCanvas canvas;
  tree->PaintCanvas(canvas);
  EXPECT_LE(tree->LastPaintedRows(), 11);
  EXPECT_GT(tree->LastPaintedRows(), 0);
  tree->Clear();  // a 100000-deep chain goes without deep recursion
  EXPECT_EQ(tree->NodeCount(), 0);
}

TEST_F(ControlsTest, PageControlTurnsPagesByTabClickAndCtrlTab) {
  auto* pages = Make<TPageControl>(10, 30, 300, 200);
  std::vector<TTabSheet*> sheets;
  for (const char16_t* caption : {u"Font", u"Spacing", u"Tabs"}) {
    // The form owns the sheet, while SetPageControl adds it to the tabs. The first sheet added
    // becomes the active one and the others stay hidden.
    auto* sheet = new TTabSheet(&form);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_TRUE(sheets[0]->Visible());
  EXPECT_FALSE(sheets[1]->Visible());
  const TRect tab = pages->TabRect(2);
  ClickAt(pages, tab.Left + 3, 5);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  host.KeyDown(vkTab, ssCtrl);
  EXPECT_EQ(pages->ActivePageIndex(), 0) << "wraps";
  host.KeyDown(vkTab, ssCtrl | ssShift);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  // The active sheet is also the last, so the page before it takes over and is shown.
  delete sheets[2];
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_TRUE(sheets[1]->Visible());
}

TEST_F(ControlsTest, UpDownStepsItsEditsNumberWithinItsRange) {
  auto* edit = Make<TEdit>(10, 30, 60, 21);
  auto* updown = new TUpDown(&form);
  updown->SetMin(1);
  updown->SetMax(10);
  // The test gives the control no bounds of its own: associating it places it at the edit's right
  // side, 10 + 60 = 70, and writes its position into the edit.
  updown->SetAssociate(edit);
  EXPECT_EQ(updown->Left(), 70);
  EXPECT_EQ(edit->Text(), u"1");
  // A click near the top steps up, and one near the bottom, at 19, steps down.
  ClickAt(updown, 5, 2);
  ClickAt(updown, 5, 2);
  EXPECT_EQ(edit->Text(), u"3");
  // The next step starts from the number in the edit, not from the last position: 9 goes to 10,
  // and the second click stays at 10.
  edit->SetText(u"9");  // typed by the user
  ClickAt(updown, 5, 2);
  ClickAt(updown, 5, 2);
  EXPECT_EQ(updown->Position(), 10) << "stops at the maximum";
  ClickAt(updown, 5, 19);
  EXPECT_EQ(edit->Text(), u"9");
  updown->SetWrap(true);
  updown->SetPosition(10);
  // With wrapping on, one step past the maximum of 10 lands on the minimum of 1.
  updown->Step(1);
  EXPECT_EQ(updown->Position(), 1);
  // Freeing the edit clears the link, and the control goes on counting by itself.
  delete edit;
  EXPECT_EQ(updown->Associate(), nullptr);
  updown->Step(1);
  EXPECT_EQ(updown->Position(), 2);
}

TEST_F(ControlsTest, PanelBevelsAreDrawnAsFramesOfTheirWidth) {
  auto* panel = Make<TPanel>(0, 0, 20, 10);
  panel->SetBevelWidth(2);
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(1);
  // The frame is the outer bevel of 2, the border of 1 and the inner bevel of 2.
  EXPECT_EQ(panel->FrameWidth(), 5);
  RecordingCanvas canvas;
  panel->PaintCanvas(canvas);
  std::vector<TRect> highlight, shadow;
  for (const TDrawItem& item : canvas.Items()) {
    if (item.Op != TDrawOp::FillRect) continue;
    if (item.Rgb == ColorToRgb(clBtnHighlight)) highlight.push_back(item.Rect);
    if (item.Rgb == ColorToRgb(clBtnShadow)) shadow.push_back(item.Rect);
  }
  // Raised outer bevel: highlight top and left first, each 1 pixel, twice; lowered inner bevel
  // after a 1-pixel border starts with shadow on the top.
  ASSERT_GE(highlight.size(), 4u);
  EXPECT_EQ(highlight[0], (TRect{0, 0, 20, 1}));
  EXPECT_EQ(highlight[2], (TRect{1, 1, 19, 2}));
  ASSERT_GE(shadow.size(), 6u);
  // The outer bevel's bottom and right edges give the first four shadow pieces, two for each of
  // its two rings, so index 4 is the top of the inner bevel. It lies 2 + 1 = 3 pixels in, from 3
  // to 20 - 3 = 17.
  EXPECT_EQ(shadow[4], (TRect{3, 3, 17, 4}));
}

// --- popup menus ---------------------------------------------------------------------------------

class MenuTest : public ControlsTest {
 protected:
  MenuTest() {
    target = Make<TPanel>(10, 30, 200, 100);
    menu = new TPopupMenu(&form);
    target->SetPopupMenu(menu);
    for (const char16_t* caption : {u"Cut", u"-", u"Copy", u"Ruler"}) {
      auto* item = new TMenuItem(menu->Items());
      item->SetCaption(caption);
      // The caption is captured by value since the loop variable changes; it points to a literal
      // that stays valid.
      item->SetOnClick([this, caption](TControl*) { log.push_back(Utf16ToUtf8(caption)); });
      menu->Items()->Add(item);
    }
    ruler()->SetAutoCheck(true);
  }
  // The index follows the order of creation and counts the separator, so adding or moving an entry
  // in the constructor changes what this returns.
  TMenuItem* ruler() { return menu->Items()->Items(3); }
  TPanel* target;
  TPopupMenu* menu;
  std::vector<std::string> log;
};

TEST_F(MenuTest, ARightClickOpensTheMenuAndTheChosenItemRunsAfterItCloses) {
  std::vector<TModalKind> kinds;
  // The driver runs once the menu window is open and posts the keys that the menu's own loop then
  // handles. Click therefore returns after the menu has closed, and the log can be checked right
  // away. Three steps down go over Cut and Copy to Ruler.
  host.SetModalDriver([&](TModalKind AKind, TControl& AWindow) {
    kinds.push_back(AKind);
    EXPECT_EQ(AWindow.Left(), 50);
    EXPECT_TRUE(menu->Window() != nullptr);
    host.PostKey(vkDown);
    host.PostKey(vkDown);  // over the separator
    host.PostKey(vkDown);
    host.PostKey(vkReturn);
  });
  host.Click(50, 60, TMouseButton::Right);
  EXPECT_EQ(kinds, (std::vector<TModalKind>{TModalKind::Popup}));
  EXPECT_EQ(log, (std::vector<std::string>{"Ruler"}));
  EXPECT_TRUE(ruler()->Checked());
  EXPECT_EQ(menu->Window(), nullptr);
  EXPECT_EQ(host.TopLevelCount(), 1u) << "the menu window is gone";

  // By mouse: a separator keeps the menu open, a press outside closes it without a choice.
  host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    // The row rectangles are relative to the menu window, so its Left and Top are added to get
    // host positions. The cast holds because the window that opens here is the popup's.
    const TRect sep = static_cast<TMenuWindow&>(AWindow).RowRect(1);
    const TRect copy = static_cast<TMenuWindow&>(AWindow).RowRect(2);
    host.Post({TInputEvent::TKind::MouseUp, 0, TMouseButton::Left, 0, AWindow.Left() + 10,
               AWindow.Top() + sep.Top + 2});
    host.Post({TInputEvent::TKind::MouseUp, 0, TMouseButton::Left, 0, AWindow.Left() + 10,
               AWindow.Top() + copy.Top + 2});
  });
  host.Click(50, 60, TMouseButton::Right);
  host.SetModalDriver([&](TModalKind, TControl&) {
    host.Post({TInputEvent::TKind::MouseDown, 0, TMouseButton::Left, 0, 600, 400});
  });
  host.Click(50, 60, TMouseButton::Right);
  host.SetModalDriver(nullptr);
  target->SetFocus();
  host.KeyDown(vkApps);  // the menu key opens it too; nothing comes: it closes
  EXPECT_EQ(log, (std::vector<std::string>{"Ruler", "Copy"}));
}

TEST_F(MenuTest, TheMenuSurvivesItsOwnerClosingWhileItIsOpen) {
  // A second form owns the menu; a message handled while the menu waits frees that form.
  auto* other = new TForm(nullptr);
  auto* menu2 = new TPopupMenu(other);
  auto* item = new TMenuItem(menu2->Items());
  item->SetCaption(u"Accept");
  menu2->Items()->Add(item);
  auto* killer = new TPanel(&form);
  killer->SetParent(&form);
  // The panel belongs to the fixture's form, so it survives while its handler frees the other form
  // along with the menu and its item.
  killer->SetOnMessage([&](const TMessage&) { delete other; });
  host.SetModalDriver([&](TModalKind, TControl&) {
    // The order matters: the item is highlighted, then its owner is freed, and Return arrives
    // last. Popup must return null rather than a pointer to the freed item.
    host.PostKey(vkDown);
    killer->PostMessage(1);
    host.PostKey(vkReturn);
  });
  EXPECT_EQ(menu2->Popup(20, 20), nullptr);
  EXPECT_EQ(host.TopLevelCount(), 1u);
  EXPECT_EQ(host.ModalDepth(), 0u);
}

TEST_F(MenuTest, AnItemBoundToAnActionShowsAndExecutesIt) {
  TAction action(nullptr);
  action.SetCaption(u"Show ruler");
  action.SetAutoCheck(true);
  int runs = 0;
  action.SetOnExecute([&](TBasicAction*) { ++runs; });
  ruler()->SetAction(&action);
  EXPECT_EQ(ruler()->Caption(), u"Show ruler");
  ruler()->Click();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(action.Checked());
  EXPECT_TRUE(ruler()->Checked()) << "told through the action's change slot";
  action.SetEnabled(false);
  ruler()->Click();
  EXPECT_EQ(runs, 1);
  // The action is a local and is destroyed before the fixture's menu, so the item lets go of it
  // while both still exist.
  ruler()->SetAction(nullptr);
}

// --- file-open dialog ----------------------------------------------------------------------------

TEST(OpenDialog, FilterPatternsMatchNamesCaseInsensitively) {
  // The pattern *.* also matches README, which has no dot. The last case is a near miss with many
  // stars, where naive backtracking would try a great many splits before failing.
  struct Case {
    const char16_t* Name;
    const char16_t* Pattern;
    bool Match;
  } cases[] = {
      {u"report.DOCX", u"*.docx", true},
      {u"report.docx", u"*.doc", false},
      {u"a.rtf", u"*.docx;*.rtf", true},
      {u"README", u"*.*", true},
      {u"x1.txt", u"x?.txt", true},
      {u"x12.txt", u"x?.txt", false},
      {u"aaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TOpenDialog::MatchesPattern(c.Name, c.Pattern), c.Match)
        << Utf16ToUtf8(c.Name) << " ~ " << Utf16ToUtf8(c.Pattern);
  }
  // Captions and patterns alternate between the bars. The last caption has no pattern after it and
  // gets *, so it still forms a third pair.
  const auto pairs = TOpenDialog::ParseFilter(u"Word (*.docx)|*.docx|All|*.*|Broken");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[1], (std::pair<UString, UString>{u"All", u"*.*"}));
  EXPECT_EQ(pairs[2].second, u"*");
}

TEST(OpenDialog, ListsTheFolderThroughTheFilterAndOpensSubFolders) {
  namespace fs = std::filesystem;
  // The process id keeps the folders of parallel runs apart, and clearing the folder first removes
  // what an earlier run may have left.
  const fs::path dir = fs::temp_directory_path() / ("quarn_open_dialog_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "letters");
  for (const char* name : {"a.docx", "b.txt", "letters/c.docx"}) std::ofstream(dir / name) << "x";
  DefaultEventLoop().SetTime(0);
  THost host(640, 480);
  TOpenDialog dialog(nullptr);
  dialog.SetFilter(u"Word|*.docx|All|*.*");
  dialog.SetInitialDir(dir.string());
  std::vector<std::vector<UString>> listings;
  // The list box is looked up by its component name, and its rows are copied because the window
  // does not outlast the dialog.
  auto listing = [&](TControl& AWindow) {
    auto* files = static_cast<TListBox*>(AWindow.FindComponent(u"Files"));
    std::vector<UString> rows;
    for (int32_t i = 0; i < files->Items().Count(); ++i) rows.push_back(files->Items().Strings(i));
    listings.push_back(rows);
  };
  host.SetModalDriver([&](TModalKind AKind, TControl& AWindow) {
    // The message about the missing file is a modal window too, so it calls this same driver
    // again, and Return is posted to dismiss it.
    if (AKind == TModalKind::MessageBox) {
      host.PostKey(vkReturn);
      return;
    }
    ASSERT_EQ(AKind, TModalKind::FileDialog);
    listing(AWindow);
    host.PostText("letters");  // a folder name opens the folder
    host.PostKey(vkReturn);
    host.PostText("missing.docx");  // not there: a message, the dialog stays
    host.PostKey(vkReturn);
    auto* name = static_cast<TEdit*>(AWindow.FindComponent(u"FileName"));
    host.PostKey('A', ssCtrl);
    host.PostText("c.docx");
    host.PostKey(vkReturn);
    (void)name;
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(fs::path(dialog.FileName()), (dir / "letters" / "c.docx").lexically_normal());
  // The listing is taken once, as the dialog opens, and not again when the sub-folder is entered.
  // The filter drops b.txt but does not apply to folders, which come first and in brackets.
  ASSERT_EQ(listings.size(), 1u);
  EXPECT_EQ(listings[0], (std::vector<UString>{u"[..]", u"[letters]", u"a.docx"}));
  host.SetModalDriver([&](TModalKind, TControl&) { host.PostKey(vkEscape); });
  EXPECT_FALSE(dialog.Execute());
  fs::remove_all(dir);
  // A plain test has no fixture to do this, so the shared loop is reset by hand for the tests that
  // follow.
  ResetDefaultEventLoop();
}

}  // namespace
}  // namespace quarn::os::toolkit
