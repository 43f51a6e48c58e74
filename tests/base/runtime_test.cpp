// Exceptions, message formatting, sets, events and owning object lists.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quarn
