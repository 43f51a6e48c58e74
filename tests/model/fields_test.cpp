#include "model/fields/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/exception.h"
#include "support/cpu_clock.h"

using namespace quarn;

namespace {

// A field range that holds its text in memory, standing in for the marker runs of a paragraph.
class TextSelection : public TQuarnFieldSelection {
 public:
  explicit TextSelection(UString text = u"", bool samePara = true)
      : FText(std::move(text)), FSame(samePara) {}
  UString GetPlainText() const override { return FText; }
  void SetPlainText(const UString& AText) override { FText = AText; }
  bool IsRange() const override { return true; }
  bool SamePara() const override { return FSame; }

 private:
  UString FText;
  bool FSame;
};

std::unique_ptr<TQuarnFieldSelection> Sel(UString text = u"", bool samePara = true) {
  return std::make_unique<TextSelection>(std::move(text), samePara);
}

}  // namespace

TEST(SimpleField, CreateFromInstruction) {
  auto f = CreateSimpleField(u" =SUM(A1:A3) \\# 0.00");
  ASSERT_EQ(f->Type_(), asftFormula);
  auto* ff = static_cast<TQuarnFormulaField*>(f.get());
  EXPECT_EQ(ff->Formula(), u"=SUM(A1:A3)");
  EXPECT_EQ(ff->Mask(), u"0.00");

  auto onlyMask = CreateSimpleField(u"\\# 0.00");
  EXPECT_EQ(onlyMask->Type_(), asftUnknown);
  TQuarnFormulaField direct(u"\\# \"0.0\"");
  EXPECT_EQ(direct.Formula(), u"\\# \"0.0\"");
  EXPECT_EQ(direct.Mask(), u"");

  struct Case {
    const char16_t* instr;
    TQuarnSimpleFieldType type;
  } cases[] = {{u"page", asftPage},
               {u" NUMPAGES ", asftNumpages},
               {u"DATE \\@ \"d.M.yyyy\"", asftDate},
               {u"TOC \\o \"1-3\"", asftUnknown},
               {u"MERGEFIELD x", asftMergeField},
               {u"savedate", asftSaveDate}};
  for (const auto& c : cases) EXPECT_EQ(CreateSimpleField(c.instr)->Type_(), c.type) << S(c.instr);

  auto toc = CreateSimpleField(u"  TOC \\o  ");
  EXPECT_EQ(toc->AsText(), u"TOC \\o");
  EXPECT_EQ(CreateSimpleField(u"REF bm1")->AsText(), u"<<REF>>");
  EXPECT_EQ(CreateSimpleField(u"PAGE")->AsText(), u"");
}

TEST(SimpleField, MergeFieldNamesAndSwitches) {
  auto f = CreateSimpleField(u"MERGEFIELD \"First Name\" \\* Upper");
  EXPECT_EQ(f->Name(), u"First Name");
  UString v;
  ASSERT_TRUE(f->Params().Find(u"*", v));
  EXPECT_EQ(v, u"upper");
  EXPECT_TRUE(f->Params().FindAsteriks(u"UPPER"));
  EXPECT_EQ(CreateSimpleField(u"MERGEFIELD")->Name(), u"");
  EXPECT_EQ(QuarnMergeFieldName(u"MERGEFIELD  City  \\* MERGEFORMAT"), u"City");

  TQuarnFormulaField ff(u"=1+2");
  ff.SetPtgs({1, 2, 3});
  EXPECT_TRUE(ff.IsCompiled());
  ff.SetFormula(u"=3");
  EXPECT_FALSE(ff.IsCompiled());
}

TEST(SimpleField, NumberFormatSwitches) {
  // The first number format among the "*" switches wins; its case picks the letters' case.
  struct Case {
    const char16_t* instr;
    int32_t value;
    const char16_t* text;  // nullptr: no number format applies
  } cases[] = {
      {u"PAGE \\* roman", 14, u"xiv"},
      {u"PAGE \\*ROMAN", 14, u"XIV"},
      {u"PAGE \\* Roman \\* MERGEFORMAT", 1999, u"MCMXCIX"},
      {u"PAGE \\* roman", 4000, nullptr},  // no roman numeral
      {u"PAGE \\* roman", 0, nullptr},
      {u"PAGE \\* MERGEFORMAT \\* alphabetic", 28, u"bb"},
      {u"PAGE \\* ALPHABETIC", 26, u"Z"},
      {u"PAGE \\* Arabic", 7, u"7"},
      {u"PAGE \\* Ordinal", 1, u"1st"},
      {u"PAGE \\* Ordinal", 12, u"12th"},
      {u"PAGE \\* Ordinal", 22, u"22nd"},
      {u"PAGE \\* Ordinal", 113, u"113th"},
      {u"PAGE \\* MERGEFORMAT", 3, nullptr},
      {u"PAGE", 3, nullptr},
  };
  for (const Case& c : cases) {
    TQuarnParameterList params;
    params.AssignField(c.instr);
    UString text;
    const bool applied = QuarnFieldNumberText(params, c.value, text);
    EXPECT_EQ(applied, c.text != nullptr) << Utf16ToUtf8(c.instr);
    if (c.text && applied) {
      EXPECT_EQ(text, c.text) << Utf16ToUtf8(c.instr);
    }
  }
}

TEST(ComplexField, TypesDataAndInstructions) {
  TQuarnComplexField f(Sel(u"result"));
  EXPECT_EQ(f.Type_(), acftUnknown);
  EXPECT_TRUE(f.Enabled());
  EXPECT_THROW(f.AsText(), Exception);
  try {
    f.AsCheckBox();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Field is not check box");
  }
  f.SetType(acftFormList);
  f.AsComboBox()->Values().Add(u"one");
  f.AsComboBox()->Values().Add(u"two");
  EXPECT_EQ(f.AsComboBox()->Text(), u"");
  f.AsComboBox()->SetDefault_(0);
  EXPECT_EQ(f.AsComboBox()->Text(), u"one") << "the default entry until one is chosen";
  f.AsComboBox()->SetResult(1);
  EXPECT_EQ(f.AsComboBox()->Text(), u"two");
  f.AsComboBox()->SetDefault_(5);
  f.AsComboBox()->SetResult(-1);
  EXPECT_EQ(f.AsComboBox()->Text(), u"") << "a default beyond the entries shows nothing";
  EXPECT_EQ(f.InstrText(), u" FORMDROPDOWN ");
  f.SetType(acftField);
  EXPECT_EQ(f.Data().List, nullptr);
  EXPECT_EQ(f.InstrText(), u" FORMDROPDOWN ");
  EXPECT_FALSE(f.CanBeSimpleField());  // instruction begins with a blank

  f.SetInstrText(u"MERGEFIELD \"Last Name\" \\* MERGEFORMAT");
  EXPECT_EQ(f.Type_(), acftMergeField);
  EXPECT_EQ(f.Name(), u"Last Name");
  EXPECT_TRUE(f.CanBeSimpleField());
  f.SetInstrText(u" HYPERLINK \"http://x/\" \\o \"tip\"");
  EXPECT_EQ(f.Type_(), acftHyperlink);
  EXPECT_EQ(f.Name(), u"\"http://x/\" \\o \"tip\"");

  TQuarnComplexField text(Sel(u"", false));
  text.SetType(acftFormText);
  EXPECT_FALSE(text.CanBeSimpleField());
  text.SetType(acftField);
  text.SetInstrText(u"PAGE");
  EXPECT_FALSE(text.CanBeSimpleField());  // spans paragraphs
  EXPECT_EQ(f.PlainText(), u"result");
  f.SetPlainText(u"new");
  EXPECT_EQ(f.PlainText(), u"new");

  TQuarnComplexFields byName;
  TQuarnComplexField merge(Sel());
  merge.SetInstrText(u"MERGEFIELD \"Last Name\"");
  byName.Add(&merge);
  EXPECT_EQ(byName.Find(u"last name"), &merge);
  EXPECT_EQ(byName.Find(u"other"), nullptr);
}

// Instructions read from files usually begin and end with a blank; the name is the same as
// without them, for the complex field, the simple field and the name rule itself.
TEST(ComplexField, MergeFieldNameIgnoresBlanksAroundTheInstruction) {
  struct Case {
    const char16_t* Instr;
    const char16_t* Name;
  } cases[] = {
      {u" MERGEFIELD City \\* MERGEFORMAT ", u"City"},
      {u"  MERGEFIELD  \"First Name\" ", u"First Name"},
      {u" mergefield Zip", u"Zip"},
      {u" MERGEFIELD ", u""},
      {u"MERGEFIELD City", u"City"},
  };
  for (const Case& c : cases) {
    TQuarnComplexField f(Sel());
    f.SetInstrText(c.Instr);
    EXPECT_EQ(f.Type_(), acftMergeField) << Utf16ToUtf8(c.Instr);
    EXPECT_EQ(f.Name(), c.Name) << Utf16ToUtf8(c.Instr);
    EXPECT_EQ(f.InstrText(), c.Instr);  // stored as given
    EXPECT_EQ(CreateSimpleField(c.Instr)->Name(), c.Name) << Utf16ToUtf8(c.Instr);
    EXPECT_EQ(QuarnMergeFieldName(c.Instr), c.Name) << Utf16ToUtf8(c.Instr);
  }
}

TEST(Hyperlinks, Store) {
  TQuarnHyperlinks links;
  TStringList lines;
  lines.Add(u"rId7;target");
  lines.Add(u"http://a/;b");
  lines.Add(u"plain");
  links.Add(lines);
  ASSERT_EQ(links.Count(), 3);
  EXPECT_EQ(links[0]->Id(), u"rId7");
  EXPECT_EQ(links[0]->Address(), u"target");
  EXPECT_EQ(links[1]->Id(), u"http://a/");
  EXPECT_EQ(links[2]->Id(), u"");
  EXPECT_EQ(links[2]->Address(), u"plain");
  EXPECT_EQ(links.FindById(u"rId7"), links[0]);
  EXPECT_EQ(links.FindByAddress(u"PLAIN"), nullptr);

  TQuarnHyperlink* bm = links.AddUniqueBookmark(u"_Toc1");
  EXPECT_EQ(bm->Type_(), ahtBookmark);
  EXPECT_EQ(links.AddUniqueBookmark(u"_Toc1"), bm);
  EXPECT_EQ(links.AddUniqueBookmark(u"plain"), links[2]);  // an URL target of the same address
  bm->Use();
  bm->Use();
  bm->Release();
  EXPECT_EQ(bm->RefCount(), 1);
}

TEST(Bookmarks, IndexByLowerCasedName) {
  TQuarnBookmarks marks;
  marks.Add(u"Alpha", Sel());
  marks.Add(u"Beta", Sel());
  marks.Add(u"Gamma", Sel());
  EXPECT_EQ(marks.Find(u"BETA")->Name(), u"Beta");
  EXPECT_TRUE(marks.Delete(u"beta"));
  EXPECT_FALSE(marks.Delete(u"beta"));
  ASSERT_EQ(marks.Count(), 2);
  EXPECT_NE(marks.Find(u"alpha"), nullptr);
  EXPECT_NE(marks.Find(u"gamma"), nullptr);
  TStringList names;
  marks.CopyToList(names);
  EXPECT_EQ(names.Strings(1), u"Gamma");
  EXPECT_EQ(names.Objects(1), marks.Find(u"gamma"));
  marks.Reindex();
  EXPECT_EQ(marks.Find(u"gamma")->TempId(), 1);
}

TEST(Bookmarks, DuplicateNamesLeaveByIdentity) {
  // Readers add bookmarks without a duplicate check; freeing the later one must not remove the
  // earlier one's entry and leave the freed one behind.
  TQuarnBookmarks marks;
  TQuarnBookmark* first = marks.Add(u"Dup", Sel());
  TQuarnBookmark* second = marks.Add(u"dup", Sel());
  delete second;
  ASSERT_EQ(marks.Count(), 1);
  EXPECT_EQ(marks.Items(0), first);
  EXPECT_EQ(marks.Find(u"DUP"), first);

  // Cleared bookmarks belong to their runs; they outlive the index safely.
  auto* kept = marks.Add(u"kept", Sel());
  marks.Clear();
  EXPECT_EQ(marks.Count(), 0);
  delete kept;
  delete first;
}

TEST(Bookmarks, OrderAndLookUpsHoldWhileBookmarksLeaveOneByOne) {
  TQuarnBookmarks marks;
  std::vector<TQuarnBookmark*> all;
  for (int i = 0; i < 10; ++i) all.push_back(marks.Add(u"b" + IntToStr(i), Sel()));
  TQuarnBookmark* dupLater = marks.Add(u"B3", Sel());
  // Leaving from the front, the middle and the end, past the point where the list closes up.
  for (int i : {0, 2, 3, 4, 5, 9}) delete all[i];
  ASSERT_EQ(marks.Count(), 5);
  const std::vector<TQuarnBookmark*> left = {all[1], all[6], all[7], all[8], dupLater};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(marks.Items(i), left[i]) << i;
  EXPECT_EQ(marks.Find(u"b3"), dupLater);
  EXPECT_EQ(marks.Find(u"b0"), nullptr);
  EXPECT_THROW(marks.Items(5), EListError);
  marks.Reindex();
  EXPECT_EQ(all[8]->TempId(), 3);
  // A bookmark added after removals comes last and leaves cleanly.
  TQuarnBookmark* late = marks.Add(u"late", Sel());
  delete all[6];
  EXPECT_EQ(marks.Items(marks.Count() - 1), late);
  EXPECT_EQ(marks.Count(), 5);
  TStringList names;
  marks.CopyToList(names);
  ASSERT_EQ(names.Count(), 5);
  EXPECT_EQ(names.Strings(4), u"late");
}

TEST(Bookmarks, FreeingEveryBookmarkIsNearLinear) {
  // A document's teardown frees its bookmarks one by one, each leaving the index.
  auto seconds = [](int n) {
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
      TQuarnBookmarks marks;
      std::vector<TQuarnBookmark*> all;
      all.reserve(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) all.push_back(marks.Add(u"mark" + IntToStr(i), Sel()));
      auto start = quarn::test::CpuClock::now();
      for (TQuarnBookmark* b : all) delete b;
      best = std::min(best, std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count());
      EXPECT_EQ(marks.Count(), 0);
    }
    return best;
  };
  // Both sizes well past the caches, 20 times apart: removal by search and erase takes about 400
  // times as long for the larger, a linear one about 25 times (the allocator and cache misses),
  // and a loaded machine adds its noise to the smaller run most; 100 tells linear from quadratic
  // by a wide margin either way.
  const double small = seconds(20000);
  const double large = seconds(400000);
  EXPECT_LT(large, 100 * small + 0.01) << small << " s against " << large << " s";
}

TEST(Markup, CommentsAndPermissionsLeaveTheirLists) {
  SetClock([] { return 45000.5; });
  TQuarnComments comments;
  auto* c = new TQuarnComment(Sel(u"commented"));
  EXPECT_DOUBLE_EQ(c->DateTime(), 45000.5);
  comments.Add(c);
  EXPECT_EQ(c->PlainText(), u"commented");
  delete c;
  EXPECT_EQ(comments.Count(), 0);
  SetClock(nullptr);

  TQuarnPermissions perms;
  TQuarnPermission* p = perms.Add(u"7", Sel());
  EXPECT_EQ(p->FirstCol(), -1);
  EXPECT_EQ(perms.Count(), 1);
  delete p;
  EXPECT_EQ(perms.Count(), 0);
}
