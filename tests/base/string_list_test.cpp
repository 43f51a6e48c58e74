#include "base/string_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "base/exception.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

std::vector<UString> Lines(const TStringList& l) { return std::vector<UString>(l.begin(), l.end()); }
using V = std::vector<UString>;

TEST(StringList, AddInsertDeleteMoveExchange) {
  TStringList l;
  EXPECT_EQ(l.Add(u"b"), 0);
  EXPECT_EQ(l.Add(u"c"), 1);
  l.Insert(0, u"a");
  l.Insert(3, u"d");
  EXPECT_EQ(Lines(l), (V{u"a", u"b", u"c", u"d"}));
  l.Move(0, 3);
  EXPECT_EQ(Lines(l), (V{u"b", u"c", u"d", u"a"}));
  l.Exchange(0, 3);
  EXPECT_EQ(Lines(l), (V{u"a", u"c", u"d", u"b"}));
  l.Delete(1);
  EXPECT_EQ(Lines(l), (V{u"a", u"d", u"b"}));
  l.SetStrings(1, u"x");
  EXPECT_EQ(l[1], u"x");
  EXPECT_EQ(l.IndexOf(u"B"), 2);  // case-insensitive by default
  EXPECT_EQ(l.IndexOf(u"zz"), -1);
}

TEST(StringList, IndexErrorsCarryTheIndex) {
  TStringList l;
  l.Add(u"a");
  struct Case {
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {[&] { (void)l.Strings(1); }, "List index out of bounds (1)"},
      {[&] { (void)l.Strings(-1); }, "List index out of bounds (-1)"},
      {[&] { l.Delete(5); }, "List index out of bounds (5)"},
      {[&] { l.Insert(2, u"x"); }, "List index out of bounds (2)"},
      {[&] { (void)l.Objects(1); }, "List index out of bounds (1)"},
      {[&] { l.Move(0, 1); }, "List index out of bounds (1)"},
      {[&] { l.Exchange(0, 3); }, "List index out of bounds (3)"},
      {[&] { (void)l.Names(9); }, "List index out of bounds (9)"},
  };
  for (const Case& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(l.Count(), 1);
}

TEST(StringList, CapacityIsReservedOnceAndNeverBelowTheCount) {
  TStringList l;
  l.SetCapacity(1000);
  EXPECT_GE(l.Capacity(), 1000);
  const int32_t reserved = l.Capacity();
  for (int i = 0; i < 1000; ++i) l.Add(IntToStr(i));
  EXPECT_EQ(l.Capacity(), reserved) << "filling what was reserved does not regrow";
  EXPECT_EQ(l.Strings(999), u"999");
  try {
    l.SetCapacity(999);
    ADD_FAILURE() << "a capacity below the count was taken";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List capacity out of bounds (999)");
  }
  EXPECT_EQ(l.Count(), 1000);
  TStringList more;
  more.AddStrings(l);
  EXPECT_EQ(more.Count(), 1000);
  EXPECT_EQ(more.Strings(500), u"500");
}

TEST(StringList, SortedListsAndDuplicates) {
  TStringList l;
  l.Add(u"pear");
  l.Add(u"Apple");
  l.Add(u"fig");
  l.SetSorted(true);
  EXPECT_EQ(Lines(l), (V{u"Apple", u"fig", u"pear"}));
  EXPECT_EQ(l.Add(u"banana"), 1);
  // dupIgnore: an equal line (ignoring case) is not added; the existing index comes back.
  EXPECT_EQ(l.Add(u"APPLE"), 0);
  EXPECT_EQ(l.Count(), 4);
  int32_t idx;
  EXPECT_TRUE(l.Find(u"FIG", idx));
  EXPECT_EQ(idx, 2);
  EXPECT_FALSE(l.Find(u"grape", idx));
  EXPECT_EQ(idx, 3);
  EXPECT_EQ(l.IndexOf(u"Pear"), 3);

  l.SetDuplicates(dupError);
  try {
    l.Add(u"fig");
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  l.SetDuplicates(dupAccept);
  l.Add(u"Fig");
  EXPECT_EQ(Lines(l), (V{u"Apple", u"banana", u"fig", u"Fig", u"pear"}));
  EXPECT_TRUE(l.Find(u"fig", idx));
  EXPECT_EQ(idx, 2);  // the first of the equal lines

  // Operations that would break the order are refused.
  for (auto op : {std::function<void()>([&] { l.Insert(0, u"z"); }),
                  std::function<void()>([&] { l.SetStrings(0, u"z"); }),
                  std::function<void()>([&] { l.Move(0, 2); })}) {
    try {
      op();
      ADD_FAILURE();
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), "Operation not allowed on sorted list");
    }
  }
}

TEST(StringList, CaseSensitiveSorting) {
  TStringList l;
  l.SetCaseSensitive(true);
  l.SetSorted(true);
  l.Add(u"b");
  l.Add(u"B");
  l.Add(u"a");
  l.Add(u"b");  // ignored
  EXPECT_EQ(Lines(l), (V{u"B", u"a", u"b"}));
  EXPECT_EQ(l.IndexOf(u"A"), -1);
  l.SetCaseSensitive(false);  // re-sorts
  EXPECT_EQ(l.IndexOf(u"A"), 0);
  EXPECT_EQ(l[0], u"a");
}

TEST(StringList, SortIsStableAndCustomSortIsSafe) {
  TStringList l;
  l.SetText(u"b1\nA\nB2\na\n");
  l.CustomSort([](const TStringList& list, int32_t a, int32_t b) {
    return CompareText(list[a].substr(0, 1), list[b].substr(0, 1));
  });
  EXPECT_EQ(Lines(l), (V{u"A", u"a", u"b1", u"B2"}));
  // An inconsistent comparison must not crash or lose lines.
  for (int i = 0; i < 200; ++i) l.Add(IntToStr(i));
  int calls = 0;
  l.CustomSort([&](const TStringList&, int32_t, int32_t) { return (++calls % 3) - 1; });
  EXPECT_EQ(l.Count(), 204);
  l.Sort();
  EXPECT_EQ(l.IndexOf(u"199") >= 0, true);
}

TEST(StringList, NameValueLines) {
  TStringList l;
  l.SetText(u"Width=10\nheight=20\nplain\n=empty name\nkey=a=b\n");
  EXPECT_EQ(l.Names(0), u"Width");
  EXPECT_EQ(l.ValueFromIndex(0), u"10");
  EXPECT_EQ(l.Names(2), u"");
  EXPECT_EQ(l.ValueFromIndex(2), u"");
  EXPECT_EQ(l.Values(u"HEIGHT"), u"20");
  EXPECT_EQ(l.Values(u"key"), u"a=b");
  EXPECT_EQ(l.Values(u"missing"), u"");
  EXPECT_EQ(l.IndexOfName(u"plain"), -1);
  l.SetValues(u"width", u"11");
  EXPECT_EQ(l[0], u"width=11");
  l.SetValues(u"depth", u"5");
  EXPECT_EQ(l[l.Count() - 1], u"depth=5");
  l.SetValues(u"height", u"");
  EXPECT_EQ(l.IndexOfName(u"height"), -1);
  l.SetNameValueSeparator(u':');
  l.Add(u"a:b");
  EXPECT_EQ(l.Values(u"a"), u"b");

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Add(u"b=2");
  sorted.Add(u"c=3");
  sorted.SetValues(u"b", u"9");  // stays in order
  EXPECT_EQ(Lines(sorted), (V{u"b=9", u"c=3"}));
}

TEST(StringList, TextAndLineBreaks) {
  TStringList l;
  EXPECT_EQ(l.Text(), u"");
  l.SetText(u"a\r\nb\rc\n\nd");
  EXPECT_EQ(Lines(l), (V{u"a", u"b", u"c", u"", u"d"}));
  EXPECT_EQ(l.Text(), u"a\nb\nc\n\nd\n");
  l.SetLineBreak(u"\r\n");
  EXPECT_EQ(l.Text(), u"a\r\nb\r\nc\r\n\r\nd\r\n");
  TStringList sorted;
  sorted.SetSorted(true);
  sorted.SetText(u"b\na\nB\nc\n");
  EXPECT_EQ(Lines(sorted), (V{u"a", u"b", u"c"}));
}

TEST(StringList, CommaAndDelimitedText) {
  struct Case {
    const char16_t* text;
    V lines;
  } cases[] = {
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u"a b", {u"a", u"b"}},  // blanks separate when not strict
      {u"\"a b\",\"c,d\",\"say \"\"hi\"\"\"", {u"a b", u"c,d", u"say \"hi\""}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"  a , b  ", {u"a", u"b"}},
      {u"\"open", {u"open"}},
      {u"", {}},
      {u"\"\"", {u""}},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetCommaText(c.text);
    EXPECT_EQ(Lines(l), c.lines) << testing::PrintToString(UString(c.text));
    // Writing and reading back keeps every line.
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(Lines(back), c.lines) << testing::PrintToString(l.CommaText());
  }
  TStringList l;
  l.SetDelimitedText(u"a b;c", u';', u'"', true);
  EXPECT_EQ(Lines(l), (V{u"a b", u"c"}));
  EXPECT_EQ(l.DelimitedText(u';'), u"\"a b\";c");
  l.SetDelimitedText(u"'x;y';z", u';', u'\'');
  EXPECT_EQ(Lines(l), (V{u"x;y", u"z"}));
  // A NUL inside the text separates like a blank instead of stalling the parser.
  l.SetCommaText(UString(u"a\0b", 3));
  EXPECT_EQ(Lines(l), (V{u"a", u"b"}));
}

TEST(StringList, ObjectsAreFreedByTheHookOnce) {
  int freed = 0;
  {
    TStringList l;
    l.OnFreeObject = [&](void* p) {
      ++freed;
      delete static_cast<int*>(p);
    };
    l.AddObject(u"a", new int(1));
    l.AddObject(u"b", new int(2));
    l.AddObject(u"c", new int(3));
    EXPECT_EQ(*static_cast<int*>(l.Objects(1)), 2);
    EXPECT_EQ(l.IndexOfObject(l.Objects(2)), 2);
    l.Delete(0);
    EXPECT_EQ(freed, 1);
    {
      // A copy refers to the objects but does not free them.
      TStringList copy(l);
      EXPECT_EQ(*static_cast<int*>(copy.Objects(0)), 2);
    }
    EXPECT_EQ(freed, 1);
    TStringList moved(std::move(l));
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(moved.Count(), 2);
  }
  EXPECT_EQ(freed, 3);

  TStringList tags;
  tags.AddObject(u"x", reinterpret_cast<void*>(intptr_t(42)));
  EXPECT_EQ(tags.Tag(0), 42);
}

TEST(StringList, AssignAndAddStrings) {
  TStringList a;
  a.SetSorted(true);
  a.SetDuplicates(dupAccept);
  a.Add(u"x");
  a.Add(u"x");
  TStringList b;
  b.Add(u"old");
  b.Assign(a);
  EXPECT_TRUE(b.Sorted());
  EXPECT_EQ(Lines(b), (V{u"x", u"x"}));
  b.AddStrings(b);  // adding a list to itself doubles it
  EXPECT_EQ(b.Count(), 4);
  b.Clear();
  EXPECT_EQ(b.Count(), 0);
}

TEST(StringList, StreamsAndFiles) {
  TStringList l;
  l.SetText(u"\u20AC one\ntwo");
  TMemoryStream m;
  l.SaveToStream(m, teUTF16LE, true);
  EXPECT_EQ(m.DataString().substr(0, 2), "\xFF\xFE");
  m.SetPosition(0);
  TStringList back;
  back.LoadFromStream(m);
  EXPECT_EQ(Lines(back), (V{u"\u20AC one", u"two"}));

  TBytesStream ansi("\x80 euro\r\n");
  back.LoadFromStream(ansi, teAnsi);
  EXPECT_EQ(Lines(back), V{u"\u20AC euro"});

  std::string path = testing::TempDir() + "quarn_string_list_" + std::to_string(::getpid()) + ".txt";
  l.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), "\xE2\x82\xAC one\ntwo\n");
  TStringList fromFile;
  fromFile.LoadFromFile(path);
  EXPECT_EQ(Lines(fromFile), Lines(l));
  std::remove(path.c_str());
  // A missing file raises and keeps what was loaded.
  EXPECT_THROW(fromFile.LoadFromFile(path), EFOpenError);
  EXPECT_EQ(fromFile.Count(), 2);
}

TEST(StringList, LoadsAnAnsiFileThroughTheDefaultPage) {
  TStringList l;
  l.LoadFromFile(TestDataPath("base/lines_cp1252.txt"), teAnsi);
  EXPECT_EQ(Lines(l), (V{u"Preis: 5 \u20AC", u"na\u00EFve", u"last line without break"}));
}

}  // namespace
}  // namespace quarn
