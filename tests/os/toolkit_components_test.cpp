// Components, collections, actions, image lists and the component registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "os/toolkit/actions.h"
#include "os/toolkit/canvas_record.h"
#include "os/toolkit/collection.h"
#include "os/toolkit/registry.h"
#include "os/toolkit/std_controls.h"

namespace quarn::os::toolkit {
namespace {

// Logs the notifications and the Loaded call it receives into a shared list.
class Watcher : public TComponent {
 public:
  // The base is built with the owner first, and the name is taken from Tag because ATag has
  // already been moved from. Other watchers print that name when this one goes. Log is a
  // reference, so the vector must outlive the watcher.
  Watcher(TComponent* AOwner, std::string ATag, std::vector<std::string>& ALog)
      : TComponent(AOwner), Tag(std::move(ATag)), Log(ALog) {
    SetName(Utf8ToUtf16(Tag));
  }
  // The entry is written before the base call, so its suffix shows whether the component was still
  // loading when Loaded was entered.
  void Loaded() override {
    Log.push_back("loaded " + Tag + (Loading() ? " (loading)" : ""));
    TComponent::Loaded();
  }
  std::string Tag;
  std::vector<std::string>& Log;

 protected:
  // Operations other than opRemove leave no entry, so building a tree of watchers keeps the log
  // empty.
  void Notification(TComponent* AComponent, TOperation AOperation) override {
    // The component that goes is past its own destructor's body: only its base parts are left.
    if (AOperation == opRemove) Log.push_back(Tag + " saw " + Utf16ToUtf8(AComponent->Name()) + " go");
  }
};

TEST(Component, NamesAreUniqueAmongTheOwnersComponentsAndFoundIgnoringCase) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(u"Button1");
  EXPECT_EQ(owner.FindComponent(u"BUTTON1"), a);
  // The second component is still unnamed here, so a plain comparison of names would find it; an
  // empty name has to match nothing.
  EXPECT_EQ(owner.FindComponent(u""), nullptr);
  try {
    b->SetName(u"button1");
    FAIL() << "a clash must raise";
  } catch (const Exception& e) {
    // The message carries the spelling that was asked for, button1, not the Button1 that is
    // already held.
    EXPECT_STREQ(e.what(), "A component named button1 already exists");
  }
  EXPECT_EQ(b->Name(), u"") << "a refused name keeps the old one";
  a->SetName(u"BUTTON1");  // renaming itself is no clash
  EXPECT_EQ(a->Name(), u"BUTTON1");
  EXPECT_THROW(owner.Components(2), EListError);
}

TEST(Component, LoadedRunsOwnedComponentsFirstAndFreeNotificationsAreMutual) {
  std::vector<std::string> log;
  // The form owns the panel and the panel owns the edit, while the fourth watcher has no owner and
  // must be deleted by hand.
  auto* form = new Watcher(nullptr, "form", log);
  auto* panel = new Watcher(form, "panel", log);
  auto* edit = new Watcher(panel, "edit", log);
  auto* other = new Watcher(nullptr, "other", log);
  form->BeginLoading();
  EXPECT_TRUE(panel->Loading());
  form->EndLoading();
  // Loading ends for the whole tree after the last Loaded call: the edit, two levels down, runs
  // first and the form last, and all three still read as loading.
  EXPECT_EQ(log, (std::vector<std::string>{"loaded edit (loading)", "loaded panel (loading)",
                                           "loaded form (loading)"}));
  EXPECT_FALSE(form->Loading());
  log.clear();
  // The link is asked for on one side, yet the deletion of that side is reported to the panel. The
  // form logs nothing when the edit goes, since the edit belongs to the panel.
  other->FreeNotification(panel);
  delete other;  // the panel hears of it, and the link is gone both ways
  delete edit;   // the owner hears of an owned component going early
  delete form;   // an owner being freed is told nothing more
  EXPECT_EQ(log, (std::vector<std::string>{"panel saw other go", "panel saw edit go"}));
}

TEST(Component, AVeryLongChainOfOwnersIsFreedWithoutDeepRecursion) {
  auto* root = new TComponent(nullptr);
  TComponent* last = root;
  // Each component owns the next, 200000 levels deep. A destructor that called itself once per
  // level could exhaust the stack.
  for (int i = 0; i < 200000; ++i) last = new TComponent(last);
  bool gone = false;
  // The callback sits on the deepest component, so it proves that freeing the root reached the far
  // end of the chain.
  last->AddFreeNotification([&] { gone = true; });
  EXPECT_TRUE(last->Owner()->Owner() != nullptr);
  delete root;
  EXPECT_TRUE(gone);
}

// --- collections ---------------------------------------------------------------------------------

class Tab : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  // The value is stored before Changed is called, so a handler reads the new one. Passing false
  // reports this item alone, not the whole collection.
  void SetPosition(int AValue) {
    Position = AValue;
    Changed(false);
  }
  // Position is written directly, so copying an item raises no report of its own. The cast relies
  // on the source being a Tab.
  void Assign(const TCollectionItem& ASource) override {
    Position = static_cast<const Tab&>(ASource).Position;
  }
  int Position = 0;
};

TEST(Collection, ChangesInsideAnUpdateAreReportedOnceAsAWholeAndItemChangesOtherwise) {
  TCollectionOf<Tab> tabs;
  std::vector<int> reports;  // -1: the whole collection
  tabs.SetOnUpdate([&](TCollectionItem* AItem) { reports.push_back(AItem ? AItem->Index() : -1); });
  tabs.BeginUpdate();
  tabs.BeginUpdate();
  // Three additions and three position changes happen inside two nested updates, leaving positions
  // 0, 10 and 20 and a single pending report.
  for (int i = 0; i < 3; ++i) tabs.Add()->SetPosition(i * 10);
  tabs.EndUpdate();
  EXPECT_TRUE(reports.empty()) << "only the outermost EndUpdate reports";
  tabs.EndUpdate();
  tabs.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(reports, (std::vector<int>{-1}));
  tabs.Items(1)->SetPosition(99);
  // Before the move the positions are 0, 99, 20; taking index 2 to the front gives 20, 0, 99.
  // Several indexes shift, so the report is -1 for the whole collection.
  tabs.Items(2)->SetIndex(0);
  EXPECT_EQ(reports, (std::vector<int>{-1, 1, -1}));
  EXPECT_EQ(tabs.Items(0)->Position, 20);
  EXPECT_THROW(tabs.Items(3), EListError);
  EXPECT_THROW(tabs.Delete(-1), EListError);

  TCollectionOf<Tab> copy;
  int copyReports = 0;
  // This item is added before the handler is set, so it is not counted, and Assign replaces it:
  // the count ends at 3, not 4.
  copy.Add();
  copy.SetOnUpdate([&](TCollectionItem*) { ++copyReports; });
  copy.Assign(tabs);
  EXPECT_EQ(copyReports, 1);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Items(0)->Position, 20);
  EXPECT_EQ(copy.Items(2)->Position, 99);
  EXPECT_EQ(copy.Items(2)->Collection(), &copy);
}

// --- actions -------------------------------------------------------------------------------------

TEST(Action, TheControlBoundLastIsTheOneToldOfChanges) {
  TComponent owner(nullptr);
  auto* action = new TAction(&owner);
  action->SetCaption(u"Bold");
  auto* first = new TButton(&owner);
  auto* second = new TButton(&owner);
  // Binding copies the caption at once. The second binding then takes over the action's change
  // slot, and the first button keeps the values it had.
  first->SetAction(action);
  second->SetAction(action);
  EXPECT_EQ(first->Caption(), u"Bold");
  action->SetCaption(u"Heavy");
  action->SetEnabled(false);
  EXPECT_EQ(second->Caption(), u"Heavy");
  EXPECT_FALSE(second->Enabled());
  EXPECT_EQ(first->Caption(), u"Bold") << "one change slot: the first binding was replaced";
  EXPECT_TRUE(first->Enabled());
  first->SetAction(nullptr);  // unbinding the replaced part leaves the slot to the one holding it
  action->SetCaption(u"Black");
  EXPECT_EQ(second->Caption(), u"Black");
  delete action;
  EXPECT_EQ(second->Action(), nullptr);
  second->Click();  // no action any more: nothing happens
}

TEST(Action, ExecuteHonoursEnabledAutoCheckGroupsAndTheListsHandler) {
  TComponent owner(nullptr);
  auto* list = new TActionList(&owner);
  std::vector<std::string> log;
  // AName is captured by value because the parameter is gone when the handler runs later; the
  // literal it points to stays valid. The log is captured by reference and gets an entry when an
  // action's own handler runs.
  auto make = [&](const char* AName, int32_t AGroup) {
    auto* a = new TAction(list);
    a->SetActionList(list);
    a->SetAutoCheck(true);
    a->SetGroupIndex(AGroup);
    a->SetOnExecute([&log, AName](TBasicAction*) { log.push_back(AName); });
    return a;
  };
  TAction* left = make("left", 1);
  TAction* center = make("center", 1);
  TAction* bold = make("bold", 0);
  EXPECT_TRUE(left->Execute());
  EXPECT_TRUE(center->Execute());
  EXPECT_TRUE(center->Execute());
  EXPECT_FALSE(left->Checked()) << "checking one of a group unchecks the others";
  EXPECT_TRUE(center->Checked()) << "a grouped action only turns on";
  // Group 0 means no group, so auto-check toggles freely: on at the first call, off at the second.
  bold->Execute();
  bold->Execute();
  EXPECT_FALSE(bold->Checked());
  bold->SetEnabled(false);
  EXPECT_FALSE(bold->Execute());
  // The list's handler runs before the action's own. It claims left, whose handler is then
  // skipped, and lets center through, so the log ends with list, list, center.
  list->SetOnExecute([&](TBasicAction* AAction, bool& AHandled) {
    log.push_back("list");
    AHandled = AAction == left;
  });
  left->Execute();
  center->Execute();
  EXPECT_EQ(log,
            (std::vector<std::string>{"left", "center", "center", "bold", "bold", "list", "list", "center"}));
  int updates = 0;
  center->SetOnUpdate([&](TBasicAction*) { ++updates; });
  // With no handler on the list, UpdateActions falls through to the action's own update handler.
  list->SetOnUpdate(nullptr);
  list->UpdateActions();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(list->ActionCount(), 3);
  EXPECT_EQ(center->Index(), 1);
}

TEST(ImageList, AddsImagesOfItsSizeAndDrawsDisabledOnesGreyed) {
  TImageList images(nullptr, 16, 16);
  EXPECT_EQ(images.Add(TPixelBuffer(16, 16, 0xFF112233)), 0);
  try {
    images.Add(TPixelBuffer(8, 16));
    FAIL();
  } catch (const EArgumentError& e) {
    EXPECT_STREQ(e.what(), "Image size 8 x 16 does not match the list's 16 x 16");
  }
  RecordingCanvas canvas;
  // The last argument is the enabled flag, so false records a greyed image. Its rectangle is the
  // position plus the list's size: 3 + 16 = 19 and 4 + 16 = 20.
  images.Draw(canvas, 3, 4, 0, false);
  images.Draw(canvas, 3, 4, 7);  // no such image: nothing
  ASSERT_EQ(canvas.Items().size(), 1u);
  EXPECT_EQ(canvas.Items()[0].Op, TDrawOp::Image);
  EXPECT_TRUE(canvas.Items()[0].Greyed);
  EXPECT_EQ(canvas.Items()[0].Rect, (TRect{3, 4, 19, 20}));
}

// --- registry ------------------------------------------------------------------------------------

TEST(Registry, ClassesAreListedByPageAndCategoryAndEachIsCreatable) {
  TComponentRegistry registry;
  RegisterStandardClasses(registry);
  registry.RegisterComponents(u"Quarn", {ComponentClass<TPanel>(u"TQuarnPanel")});
  registry.RegisterActions(u"Quarn Actions", {ComponentClass<TAction>(u"TQuarnActionBold")});
  EXPECT_EQ(registry.Pages(), (std::vector<UString>{u"Standard", u"Quarn"}));
  EXPECT_EQ(registry.Categories(), (std::vector<UString>{u"Standard", u"Quarn Actions"}));
  EXPECT_EQ(registry.ActionsIn(u"Quarn Actions"), (std::vector<UString>{u"TQuarnActionBold"}));
  EXPECT_TRUE(registry.ComponentsOn(u"Nowhere").empty());
  TComponent owner(nullptr);
  for (const UString& page : registry.Pages()) {
    for (const UString& name : registry.ComponentsOn(page)) {
      // The owner frees whatever is created here, so the loop keeps no pointers.
      TComponent* c = registry.Create(name, &owner);
      EXPECT_EQ(c->Owner(), &owner) << Utf16ToUtf8(name);
    }
  }
  EXPECT_NE(dynamic_cast<TAction*>(registry.Create(u"TQuarnActionBold", &owner)), nullptr);
  // A lower bound leaves room for more standard classes to be registered.
  EXPECT_GE(owner.ComponentCount(), 22u);

  // The cases are a clash with a registered class, a clash inside one batch, and an empty name
  // with no factory. In the second the first TNew is valid by itself, so the batch must be refused
  // as a whole.
  struct Case {
    std::vector<TComponentClass> Classes;
    const char* Message;
  } cases[] = {
      {{ComponentClass<TPanel>(u"TButton")}, "Class TButton is already registered"},
      {{ComponentClass<TPanel>(u"TNew"), ComponentClass<TPanel>(u"TNew")},
       "Class TNew is already registered"},
      {{TComponentClass{u"", nullptr}}, "Invalid class registration"},
  };
  for (const Case& c : cases) {
    try {
      registry.RegisterComponents(u"Extra", c.Classes);
      // ADD_FAILURE records the problem and lets the loop go on to the next case, where FAIL would
      // return from the test.
      ADD_FAILURE() << c.Message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  EXPECT_TRUE(registry.ComponentsOn(u"Extra").empty()) << "a refused registration adds nothing";
  try {
    registry.Create(u"TMissing", nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Class TMissing not found");
  }
}

}  // namespace
}  // namespace quarn::os::toolkit
