// Exceptions, message formatting, sets, events and owning object lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/enum_set.h"
#include "base/event.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/object_list.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

TEST(Exception, MessageInBothEncodings) {
  Exception e(u"Gr\u00FC\u00DFe \u20AC");
  EXPECT_EQ(e.Message(), u"Gr\u00FC\u00DFe \u20AC");
  EXPECT_STREQ(e.what(),
               "Gr\xC3\xBC\xC3\x9F"
               "e \xE2\x82\xAC");
  EConvertError c("\xE2\x82\xAC bad");
  EXPECT_EQ(c.Message(), u"\u20AC bad");
  // The kinds are caught through their bases.
  try {
    throw EReadError("Stream read error");
  } catch (const EStreamError& s) {
    EXPECT_STREQ(s.what(), "Stream read error");
  }
  try {
    ThrowListIndexError(-3);
  } catch (const Exception& l) {
    EXPECT_NE(dynamic_cast<const EListError*>(&l), nullptr);
    EXPECT_EQ(l.Message(), u"List index out of bounds (-3)");
  }
}

TEST(Format, PrintfStyleWithUtf16Arguments) {
  EXPECT_EQ(Format("Do not know how to read file type \"%s\"", UString(u".X\u00C4")),
            "Do not know how to read file type \".X\xC3\x84\"");
  EXPECT_EQ(Format("%d-%s-%.2f", 7, std::string("a"), 1.005), "7-a-1.00");
  EXPECT_EQ(Format(u"%s has %d items", UString(u"\u20AC list"), 3), u"\u20AC list has 3 items");
  EXPECT_EQ(Format("%5s|%-3d|", "ab", 4), "   ab|4  |");
  EXPECT_EQ(Format("100%%"), "100%");
}

enum TSample : uint8_t { smA, smB, smC, smD, smLast = 63 };

TEST(EnumSet, Operations) {
  EnumSet<TSample> s{smA, smC};
  EXPECT_TRUE(s.Contains(smA));
  EXPECT_FALSE(s.Contains(smB));
  EXPECT_EQ(s.Count(), 2);
  s.Include(smLast).Exclude(smA);
  EXPECT_TRUE(s.Contains(smLast));
  EXPECT_FALSE(s.Contains(smA));
  EXPECT_EQ((s | smB), (EnumSet<TSample>{smB, smC, smLast}));
  EXPECT_EQ((s & EnumSet<TSample>{smC, smD}), EnumSet<TSample>{smC});
  EXPECT_EQ((s - smC), EnumSet<TSample>{smLast});
  EXPECT_EQ(EnumSet<TSample>::Range(smB, smD), (EnumSet<TSample>{smB, smC, smD}));
  EXPECT_TRUE(EnumSet<TSample>{smC}.SubsetOf(s));
  EXPECT_FALSE(s.SubsetOf(EnumSet<TSample>{smC}));
  EXPECT_EQ(EnumSet<TSample>::FromMask(0x5).Mask(), 0x5u);
  s.Clear();
  EXPECT_TRUE(s.Empty());
  static_assert(EnumSet<TSample>{smA, smB}.Count() == 2);
}

TEST(Event, FiresOnlyWhenSet) {
  Event<void(int)> ev;
  int total = 0;
  Fire(ev, 5);  // unset: no error
  EXPECT_EQ(total, 0);
  ev = [&](int v) { total += v; };
  Fire(ev, 5);
  EXPECT_EQ(total, 5);
}

struct Tracked {
  explicit Tracked(int id, std::vector<int>* freed) : Id(id), Freed(freed) {}
  ~Tracked() { Freed->push_back(Id); }
  int Id;
  std::vector<int>* Freed;
};

class RecordingList : public ObjectList<Tracked> {
 public:
  using ObjectList::ObjectList;
  ~RecordingList() override { Clear(); }  // so the hook sees every item go
  std::vector<std::string> Log;

 protected:
  void Notify(Tracked* item, TListNotification action) override {
    static const char* names[] = {"added", "extracted", "deleted"};
    Log.push_back(std::string(names[action]) + " " + std::to_string(item->Id));
  }
};

TEST(ObjectList, OwnershipAndNotifications) {
  std::vector<int> freed;
  {
    RecordingList list;
    list.Add(new Tracked(1, &freed));
    list.Add(new Tracked(2, &freed));
    list.Insert(0, new Tracked(0, &freed));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.First()->Id, 0);
    EXPECT_EQ(list.Last()->Id, 2);
    list.Delete(1);
    EXPECT_EQ(freed, std::vector<int>{1});
    Tracked* kept = list.ExtractAt(0);
    EXPECT_EQ(kept->Id, 0);
    EXPECT_EQ(list.Extract(kept), nullptr);  // not in the list any more
    list.SetItem(0, new Tracked(3, &freed));
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Log, (std::vector<std::string>{"added 1", "added 2", "added 0", "deleted 1", "extracted 0",
                                                  "added 3", "deleted 2"}));
    delete kept;
    EXPECT_THROW(list.Items(1), EListError);
    EXPECT_THROW(list.Insert(5, nullptr), EListError);
    EXPECT_THROW(list.Move(0, 1), EListError);
  }
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 0, 3}));

  std::vector<int> notFreed;
  Tracked a(7, &notFreed), b(8, &notFreed);
  {
    ObjectList<Tracked> borrowed(false);
    borrowed.Add(&b);
    borrowed.Add(&a);
    borrowed.Sort([](const Tracked* x, const Tracked* y) { return x->Id < y->Id; });
    EXPECT_EQ(borrowed[0]->Id, 7);
    borrowed.Exchange(0, 1);
    borrowed.Move(1, 0);
    EXPECT_EQ(borrowed.IndexOf(&a), 0);
    EXPECT_EQ(borrowed.Remove(&a), 0);
    EXPECT_TRUE(borrowed.Contains(&b));
  }
  EXPECT_TRUE(notFreed.empty());
}

// The owning flag lies in the room the item pointers leave beside their count: the flag and
// the count stay apart while the list grows past its inline item and through every doubling,
// and while it shrinks again.
TEST(ObjectList, OwningFlagAndCountStayApartWhileTheListGrows) {
  std::vector<int> freed;
  std::vector<Tracked> pool;
  pool.reserve(1100);
  for (int i = 0; i < 1100; ++i) pool.emplace_back(i, &freed);
  for (const bool owns : {false, true}) {
    ObjectList<Tracked> list(true);
    list.SetOwnsObjects(owns);
    for (int i = 0; i < 1100; ++i) {
      list.Add(&pool[size_t(i)]);
      ASSERT_EQ(list.Count(), i + 1);
      ASSERT_EQ(list.OwnsObjects(), owns) << i;
      ASSERT_EQ(list.Last(), &pool[size_t(i)]);
    }
    list.SetOwnsObjects(!owns);
    EXPECT_EQ(list.Count(), 1100);
    list.SetOwnsObjects(false);  // the pool owns the items
    while (list.Count() > 1) list.ExtractAt(0);
    EXPECT_EQ(list.First(), &pool[1099]);
    EXPECT_FALSE(list.OwnsObjects());
  }
  EXPECT_TRUE(freed.empty());
}

// A list keeps its one item in place of an array and moves it into one when a second comes, and
// back is only done by emptying it and letting its array go: every edit, on either side of
// those changes, leaves the items a vector given the same edits holds. Many short lists and a long one, from
// a fixed seed.
TEST(ObjectList, EditsLeaveTheItemsAVectorWouldHold) {
  std::vector<int> freed;
  std::vector<Tracked> pool;
  pool.reserve(64);
  for (int i = 0; i < 64; ++i) pool.emplace_back(i, &freed);
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 200; ++round) {
    ObjectList<Tracked> list(false);
    std::vector<Tracked*> model;
    const uint32_t longest = round == 0 ? 64 : 5;
    for (int step = 0; step < 60; ++step) {
      const uint32_t n = uint32_t(model.size());
      const uint32_t op = next(6);
      Tracked* item = &pool[next(64)];
      if (n == 0 || (op == 0 && n < longest)) {
        list.Add(item);
        model.push_back(item);
      } else if (op == 1 && n < longest) {
        const uint32_t at = next(n + 1);
        list.Insert(int32_t(at), item);
        model.insert(model.begin() + at, item);
      } else if (op == 2 || op == 0 || op == 1) {
        const uint32_t at = next(n);
        list.Delete(int32_t(at));
        model.erase(model.begin() + at);
      } else if (op == 3) {
        const uint32_t from = next(n), to = next(n);
        list.Move(int32_t(from), int32_t(to));
        Tracked* moved = model[from];
        model.erase(model.begin() + from);
        model.insert(model.begin() + to, moved);
      } else if (op == 4) {
        const uint32_t a = next(n), b = next(n);
        list.Exchange(int32_t(a), int32_t(b));
        std::swap(model[a], model[b]);
      } else if (op == 5 && step % 16 == 15) {
        list.ClearAndRelease();  // its array given back, then filled again
        model.clear();
      } else {
        const uint32_t at = next(n);
        EXPECT_EQ(list.ExtractAt(int32_t(at)), model[at]);
        model.erase(model.begin() + at);
      }
      ASSERT_EQ(std::vector<Tracked*>(list.begin(), list.end()), model) << round << "/" << step;
      ASSERT_EQ(list.Count(), int32_t(model.size()));
      if (!model.empty()) {
        EXPECT_EQ(list.IndexOf(model.back()),
                  int32_t(std::find(model.begin(), model.end(), model.back()) - model.begin()));
      }
    }
  }
  EXPECT_TRUE(freed.empty());  // the list owned none of them
}

}  // namespace
}  // namespace quarn
