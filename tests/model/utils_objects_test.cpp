// Areas, self-indexing lists, the indexed stack, the class factory slot and the debug sink.
#include <gtest/gtest.h>

#include <random>

#include "base/list_stack.h"
#include "model/core/class_factory.h"
#include "model/core/index_object_list.h"
#include "model/core/quarn_area.h"
#include "model/core/quarn_debug.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

// Checks area geometry, lists that number their own items, an indexed stack, and two global
// objects: a class factory and a debug sink. Item counts its deletions and CountingList counts
// Reindex calls, both through pointers to counters in the test, so the numbers can be read after
// the objects are gone. CheckIndexes compares the number each item carries with its place in the
// list and is run after the changes under test. The factory and the sink are shared by the whole
// process, so their tests first clear whatever was left in them.
TEST(UtilsArea, SizesAndHits) {
  TQuarnArea a(0, 10, 10, 20);
  // The plain area counts both edges, 10 - 0 + 1 = 11, while the client area below reports 10 with
  // its right edge at 10.
  EXPECT_EQ(a.Width(), 11);
  EXPECT_EQ(a.Height(), 11);
  TQuarnClientArea c;
  c.SetX2(10);
  c.SetY2(20);
  EXPECT_EQ(c.Width(), 10);
  EXPECT_EQ(c.Height(), 20);
  EXPECT_TRUE(a.Hit(0, 10));
  EXPECT_TRUE(a.Hit(10, 20));
  // The far edge itself is a hit, but a fraction beyond it is not: 10.5 misses although Width() is
  // 11.
  EXPECT_FALSE(a.Hit(10.5, 15));
  EXPECT_EQ(a.HitY(5, 15), aahrAbove);
  EXPECT_EQ(a.HitY(12, 25), aahrBelow);
  EXPECT_EQ(a.HitY(12, 18), aahrInside);
  EXPECT_EQ(a.HitY(5, 25), aahrAbove);  // above is tested first
  struct Span {
    double y1, y2;
    bool hit;
  };
  // Touching an edge counts as overlap, so 5..10 and 20..30 both hit the area's 10..20. The span
  // 5..25 has both ends outside yet covers the area, which a test of the end points alone would
  // miss.
  for (const Span& s : {Span{5, 25, true}, Span{5, 10, true}, Span{20, 30, true}, Span{12, 14, true},
                        Span{0, 9.9, false}, Span{20.1, 30, false}})
    EXPECT_EQ(a.HitAreaY(s.y1, s.y2), s.hit) << s.y1 << ".." << s.y2;
}

TEST(UtilsArea, SaveAndRestore) {
  TQuarnArea a(1, 2, 3, 4);
  a.Restore();  // nothing saved yet: unchanged
  EXPECT_EQ(a.X1(), 1);
  EXPECT_EQ(a.Y2(), 4);
  a.Save();
  a.SetX1(100);
  a.SetY2(200);
  a.Restore();
  EXPECT_EQ(a.X1(), 1);
  EXPECT_EQ(a.Y2(), 4);

  TQuarnClientArea c;
  // Restoring with nothing saved must not disturb the edges that are set next.
  c.Restore();
  c.SetX2(50);
  c.SetY2(60);
  c.SetCX1(5);
  c.SetCX2(45);
  c.Save();
  c.SetCX1(20);
  c.SetX2(30);  // drags CX2 in
  EXPECT_EQ(c.CX2(), 30);
  TQuarnArea& base = c;
  base.Restore();  // virtual: the client copy comes back too
  EXPECT_EQ(c.X2(), 50);
  EXPECT_EQ(c.CX1(), 5);
  EXPECT_EQ(c.CX2(), 45);
  // The page width comes from the client edges, 45 - 5 = 40, not from the outer edge at 50.
  EXPECT_EQ(c.PageWidth(), 40);
}

TEST(UtilsArea, OuterEdgesDragClientEdgesInwardOnly) {
  TQuarnClientArea c;
  c.SetCX1(3);
  // The client edge at 3 would now lie outside, so it moves to 5. Setting X1 back to 0 leaves it
  // there, because a client edge within the outer one is not touched.
  c.SetX1(5);
  EXPECT_EQ(c.CX1(), 5);
  c.SetX1(0);
  EXPECT_EQ(c.CX1(), 5);
  c.SetCY1(3);
  TQuarnArea& base = c;
  base.SetY1(4);  // the setters are virtual, so a base reference drags too
  EXPECT_EQ(c.CY1(), 4);
  c.SetCX2(100);
  c.SetCY2(100);
  // The right and bottom edges mirror this: CX2 drops from 100 to 90, and widening X2 to 120 later
  // does not bring the 100 back.
  c.SetX2(90);
  c.SetY2(95);
  EXPECT_EQ(c.CX2(), 90);
  EXPECT_EQ(c.CY2(), 95);
  c.SetX2(120);
  EXPECT_EQ(c.CX2(), 90);

  TQuarnClientArea d;
  // Assign has to carry the client edges as well as the outer ones, so one of each is checked.
  d.Assign(c);
  EXPECT_EQ(d.CX1(), 5);
  EXPECT_EQ(d.X2(), 120);
}

struct Item : TQuarnIndexObject {
  explicit Item(int* ADeleted = nullptr) : FDeleted(ADeleted) {}
  ~Item() override {
    if (FDeleted) ++*FDeleted;
  }
  // May be null when a test does not count deletions. The counter is not owned and must outlive
  // the item.
  int* FDeleted;
};

class CountingList : public IndexObjectList<Item> {
 public:
  explicit CountingList(int* AReindexCount) : FReindexCount(AReindexCount) {}
  // Once this destructor has finished, virtual calls no longer reach the Reindex override.
  // Destroying the items here keeps the counter live while the list empties, so a stray
  // renumbering would be noticed.
  ~CountingList() override { DestroyItems(); }  // empties through the hook, as derived lists do
  void Reindex() override {
    ++*FReindexCount;
    IndexObjectList<Item>::Reindex();
  }
  int* FReindexCount;
};

void CheckIndexes(const IndexObjectList<Item>& AList) {
  for (int32_t i = 0; i < AList.Count(); ++i) EXPECT_EQ(AList.Items(i)->Index(), i);
}

TEST(UtilsIndexList, RenumbersAfterEveryChange) {
  IndexObjectList<Item> list;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Add(new Item), i);
  CheckIndexes(list);
  Item* second = list.Items(1);
  list.Delete(0);
  EXPECT_EQ(second->Index(), 0);
  CheckIndexes(list);
  list.Insert(1, new Item);
  CheckIndexes(list);
  // ExtractAt hands the item over without freeing it, so the test has to delete it.
  Item* extracted = list.ExtractAt(0);
  CheckIndexes(list);
  delete extracted;

  list.SetUpdating(true);
  list.Insert(0, new Item);
  // The former front item now stands at position 1 but still carries 0. Switching the flag off is
  // what brings the numbers up to date.
  EXPECT_EQ(list.Items(1)->Index(), 0);  // stale while updating
  list.SetUpdating(false);
  CheckIndexes(list);
}

TEST(UtilsIndexList, RandomChangesKeepIndexesRight) {
  IndexObjectList<Item> list;
  Item loose;
  EXPECT_EQ(loose.Index(), -1);  // not numbered until added
  // The fixed seed repeats the same draws on each run, so a failing step can be reproduced.
  std::mt19937 rng(7);
  for (int step = 0; step < 2000; ++step) {
    int32_t n = list.Count();
    switch (rng() % 6) {
      case 0:
        list.Add(new Item);
        break;
      case 1:
        // The range is n + 1 so that inserting at the end is covered, and it stays valid for an
        // empty list. The cases below guard on n because they would otherwise take a remainder by
        // zero.
        list.Insert(int32_t(rng() % uint32_t(n + 1)), new Item);
        break;
      case 2:
        if (n) list.Delete(int32_t(rng() % uint32_t(n)));
        break;
      case 3:
        if (n) delete list.ExtractAt(int32_t(rng() % uint32_t(n)));
        break;
      case 4:
        if (n) list.Move(int32_t(rng() % uint32_t(n)), int32_t(rng() % uint32_t(n)));
        break;
      case 5:
        if (n) list.Exchange(int32_t(rng() % uint32_t(n)), int32_t(rng() % uint32_t(n)));
        break;
    }
    CheckIndexes(list);
    // CheckIndexes uses non-fatal checks, so the loop itself has to stop at the first bad step
    // instead of reporting it again for the remaining ones.
    if (::testing::Test::HasFailure()) break;
  }
  // Address order has nothing to do with the stored numbers, so items that change places must be
  // renumbered by Sort.
  list.Sort([](const Item* a, const Item* b) { return a > b; });
  CheckIndexes(list);
}

TEST(UtilsIndexList, LongListsBuildInLinearTime) {
  // Renumbering everything after each append would take billions of steps here.
  IndexObjectList<Item> list;
  for (int i = 0; i < 200000; ++i) list.Add(new Item);
  while (list.Count() > 199000) list.Delete(list.Count() - 1);
  // No time limit is asserted. A list with quadratic cost would show up as a test that hardly
  // ends.
  CheckIndexes(list);
}

// The updating flag shares a word with the item count: it holds while the list grows through
// several doublings, and switching it off renumbers the items inserted in front meanwhile.
TEST(UtilsIndexList, UpdatingHoldsWhileTheListGrows) {
  IndexObjectList<Item> list;
  list.SetUpdating(true);
  for (int i = 0; i < 300; ++i) {
    list.Insert(0, new Item);
    // Both flags are checked after each insertion, since growing the storage must preserve
    // ownership as well as the updating state.
    ASSERT_TRUE(list.Updating()) << i;
    ASSERT_TRUE(list.OwnsObjects()) << i;
  }
  EXPECT_EQ(list.Count(), 300);
  list.SetUpdating(false);
  CheckIndexes(list);
}

TEST(UtilsIndexList, NonOwningListNeverRenumbers) {
  IndexObjectList<Item> owner;
  owner.Add(new Item);
  owner.Add(new Item);
  // The view holds the same items in reverse order, so numbering by it would swap the two indexes.
  // It is destroyed before the owner and must leave the items for the owner to free.
  IndexObjectList<Item> view(false);
  view.Add(owner.Items(1));
  view.Add(owner.Items(0));
  EXPECT_EQ(owner.Items(1)->Index(), 1);
  EXPECT_EQ(owner.Items(0)->Index(), 0);
}

TEST(UtilsIndexList, DestructionRenumbersNothing) {
  int deleted = 0, reindexed = 0;
  auto* list = new CountingList(&reindexed);
  for (int i = 0; i < 5; ++i) list->Add(new Item(&deleted));
  // One call per Add sets the baseline. A higher count after the delete would mean that items were
  // renumbered while the list was being torn down.
  EXPECT_EQ(reindexed, 5);
  delete list;
  EXPECT_EQ(deleted, 5);
  EXPECT_EQ(reindexed, 5);
}

TEST(UtilsListStack, PushPopAndDepthAccess) {
  ListStack<int32_t> s;
  s.Push(1);
  s.Push(2);
  s.Push(3);
  EXPECT_EQ(s.Items(0), 1);  // the bottom
  EXPECT_EQ(s.Peek(), 3);
  EXPECT_EQ(s.Pop(), 3);
  EXPECT_EQ(s.Count(), 2);
  // Items returns a reference, so this overwrites the element in place. With two elements left,
  // depth 1 is the top and depth 2 is out of range.
  s.Items(1) = 7;
  EXPECT_EQ(s.Peek(), 7);
  EXPECT_THROW(s.Items(2), EListError);
  s.Clear();
  EXPECT_THROW(s.Pop(), EListError);
}

// The factory's error text quotes ClassName and not the C++ type name, which is why the expected
// messages never mention the fakes.
struct FakeBitmap : TQuarnObject {
  static constexpr std::string_view ClassName = "TQuarnBitmap";
};
struct FakeTimer : TQuarnObject {
  static constexpr std::string_view ClassName = "TQuarnTimer";
};
struct FakeGDI : TQuarnObject {
  static constexpr std::string_view ClassName = "TQuarnGDI";
};

TEST(UtilsClassFactory, EmptyInstalledAndUnknown) {
  G_QuarnClassFactory.Reset();
  EXPECT_FALSE(G_QuarnClassFactory.Installed());
  try {
    G_QuarnClassFactory(ClassOf<FakeBitmap>());
    FAIL() << "an empty factory must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Don't know how to create class TQuarnBitmap");
  }

  // The installed function either returns an object or raises. ThrowUnknownClass has to leave by
  // exception, as no return follows it.
  G_QuarnClassFactory.Install([](const ClassRef& c) -> std::unique_ptr<TQuarnObject> {
    if (c == ClassOf<FakeBitmap>()) return std::make_unique<FakeBitmap>();
    if (c == ClassOf<FakeGDI>()) return std::make_unique<FakeBitmap>();  // a faulty binding
    ThrowUnknownClass(c);
  });
  EXPECT_TRUE(G_QuarnClassFactory.Installed());
  std::unique_ptr<FakeBitmap> bmp = G_QuarnClassFactory.Create<FakeBitmap>();
  EXPECT_NE(bmp, nullptr);
  try {
    G_QuarnClassFactory.Create<FakeTimer>();
    FAIL() << "an unserved class must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Don't know how to create class TQuarnTimer");
  }
  // The function above answers this request with a FakeBitmap, so Create must check the type of
  // the object it receives before passing it on.
  EXPECT_THROW(G_QuarnClassFactory.Create<FakeGDI>(), Exception);  // wrong type is not handed out
  G_QuarnClassFactory.Reset();
  EXPECT_FALSE(G_QuarnClassFactory);
}

TEST(UtilsDebug, TextsEventsAndLines) {
  G_QuarnDebug.Finalise();
  EXPECT_FALSE(G_QuarnDebug.Assigned());
  std::vector<int32_t> fired;
  // The handler refers to the local vector, so the sink holding it must be finalised before this
  // test ends.
  G_QuarnDebug->SetOnDebug([&](int32_t n) { fired.push_back(n); });
  EXPECT_TRUE(G_QuarnDebug.Assigned());  // created on first use
  G_QuarnDebug->SetText1(u"one");
  G_QuarnDebug->SetText4(u"four");
  G_QuarnDebug->SetText2(u"two");
  EXPECT_EQ(G_QuarnDebug->Text(1), u"one");
  EXPECT_EQ(G_QuarnDebug->Text(4), u"four");
  // Numbers outside 1 to 4 read as empty text instead of raising.
  EXPECT_EQ(G_QuarnDebug->Text(0), u"");
  EXPECT_EQ(G_QuarnDebug->Text(5), u"");
  G_QuarnDebug->AddLine(u"a");
  G_QuarnDebug->AddLine(u"b");
  EXPECT_EQ(G_QuarnDebug->Lines().Count(), 2);
  G_QuarnDebug->ShowLines();
  EXPECT_EQ(G_QuarnDebug->Lines().Count(), 0);
  // Setting a text reports its own number in call order, 1, 4, 2. AddLine reports nothing, and
  // ShowLines then reports 3 once for both lines.
  EXPECT_EQ(fired, (std::vector<int32_t>{1, 4, 2, 3}));
  G_QuarnDebug.Finalise();
  EXPECT_EQ(G_QuarnDebug->Text(1), u"");  // a fresh sink after a reset

  TQuarnDebug quiet;  // no event set: no error
  quiet.SetText3(u"x");
  // With no lines collected, ShowLines leaves text 3 as it was.
  quiet.ShowLines();
  EXPECT_EQ(quiet.Text3(), u"x");
}

}  // namespace
}  // namespace quarn
