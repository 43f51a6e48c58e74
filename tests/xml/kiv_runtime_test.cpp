// The schema runtime driven by a tiny hand-written schema in the shape the generator produces:
// attribute tables, hash dispatch in HandleElement, KivWrite... helpers in schema order.
#include "xml/kiv_runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/exception.h"

using namespace quarn;

namespace {

constexpr const char16_t* StrTST_Kind[] = {u"first", u"second"};
constexpr TKivEnumName kKindNames[] = {{u"stkFirst", 0}, {u"stkSecond", 1}};

// Presence marker.
class TCT_Flag : public TKIVMarker {
 public:
  using TKIVMarker::TKIVMarker;
};

// Simple text content with one optional attribute.
class TCT_Text : public TKIVBase {
 public:
  explicit TCT_Text(TKIVDocBase* owner) : TKIVBase(owner, 0, 1) { ResetAttributes(); }
  UString FContent;
  UString FLang;
  UString ContentText() const override { return FContent; }
  const TKivAttrTable* AttrTable() const override {
    static constexpr TKivAttrDef defs[] = {{"lang", kakString}};
    static constexpr TKivAttrTable table{defs, kkkName};
    return &table;
  }
  void* AttrField(int32_t i) override { return i == 0 ? &FLang : nullptr; }
  int32_t CheckAssigned() override { return FinishCheckAssigned(0); }
};

class TCT_Item : public TKIVBase {
 public:
  explicit TCT_Item(TKIVDocBase* owner) : TKIVBase(owner, 1, 4) { ResetAttributes(); }
  uint16_t FKind;
  bool FOn;
  double FVal;
  uint32_t FColor;
  std::unique_ptr<TCT_Flag> FFlag;
  const TKivAttrTable* AttrTable() const override {
    static constexpr TKivAttrDef defs[] = {
        {"kind", kakEnum, false, 0, u"stk", StrTST_Kind},
        {"on", kakBoolDef, false, 1},
        {"val", kakFloat},
        {"color", kakHex},
    };
    static constexpr TKivAttrTable table{defs};
    return &table;
  }
  void* AttrField(int32_t i) override {
    switch (i) {
      case 0:
        return &FKind;
      case 1:
        return &FOn;
      case 2:
        return &FVal;
      case 3:
        return &FColor;
    }
    return nullptr;
  }
  TKIVBase* HandleElement(TKivReadXML& r) override {
    switch (r.NameHashA(u"a:")) {
      case KivHashA("a:flag"):
        return Took(KivFirstUse(FFlag, FOwner));
    }
    return UnknownElement(r);
  }
  int32_t CheckAssigned() override { return FinishCheckAssigned(KivCheckChild(FFlag.get())); }
  void Write(TKivWriteXML& w) override { KivWriteChild(w, FFlag.get(), u"a:flag"); }
  void Clear() override {
    TKIVBase::Clear();
    FFlag.reset();
  }
};

// Keeps every child as it was read (extension content).
class TCT_ExtList : public TKIVBase {
 public:
  explicit TCT_ExtList(TKIVDocBase* owner) : TKIVBase(owner), FAny(owner) {}
  TKIVAnyElements FAny;
  TKIVBase* HandleElement(TKivReadXML& r) override { return FAny.AddFrom(r); }
  int32_t CheckAssigned() override { return FinishCheckAssigned(FAny.CheckAssigned()); }
  void Write(TKivWriteXML& w) override { FAny.Write(w); }
};

class TCT_Doc : public TKIVBase {
 public:
  explicit TCT_Doc(TKIVDocBase* owner) : TKIVBase(owner, 5, 2), FItems(owner) { ResetAttributes(); }
  int32_t FVer;
  UString FName;
  std::unique_ptr<TCT_Text> FTitle;
  TKIVList<TCT_Item> FItems;
  std::unique_ptr<TCT_Flag> FFlag;
  std::unique_ptr<TCT_Text> FSz;
  std::unique_ptr<TCT_ExtList> FExtLst;
  int AfterTags = 0;

  const TKivAttrTable* AttrTable() const override {
    static constexpr TKivAttrDef defs[] = {{"ver", kakInt, true}, {"name", kakString}};
    static constexpr TKivAttrTable table{defs};
    return &table;
  }
  void* AttrField(int32_t i) override {
    return i == 0 ? static_cast<void*>(&FVer) : i == 1 ? &FName : nullptr;
  }
  // Fixed-prefix byte sums: the children are found whatever prefix the file uses.
  TKIVBase* HandleElement(TKivReadXML& r) override {
    switch (r.NameHashA(u"a:")) {
      case KivHashA("a:title"): {
        TCT_Text* t = KivFirstUse(FTitle, FOwner);
        if (r.HasText()) t->FContent = r.Text();
        return Took(t);
      }
      case KivHashA("a:item"):
        return Took(FItems.Add());
      case KivHashA("a:flag"):
        return Took(KivFirstUse(FFlag, FOwner));
      case KivHashA("a:sz"):
        return Took(KivFirstUse(FSz, FOwner));
      case KivHashA("a:extLst"):
        return Took(KivFirstUse(FExtLst, FOwner));
    }
    return UnknownElement(r);
  }
  void AfterTag() override { ++AfterTags; }
  int32_t CheckAssigned() override {
    int32_t sum = KivCheckChild(FTitle.get()) + FItems.CheckAssigned() + KivCheckChild(FFlag.get()) +
                  KivCheckChild(FSz.get()) + KivCheckChild(FExtLst.get());
    return FinishCheckAssigned(sum);
  }
  void Write(TKivWriteXML& w) override {
    KivWriteChild(w, FTitle.get(), u"a:title");
    FItems.Write(w, u"a:item");
    KivWriteChild(w, FFlag.get(), u"a:flag");
    KivWriteAlways(w, FSz.get(), u"a:sz");
    KivWriteChild(w, FExtLst.get(), u"a:extLst");
  }
};

class T__ROOT__ : public TKIVRootBase {
 public:
  explicit T__ROOT__(TKIVDocBase* owner) : TKIVRootBase(owner) {}
  std::unique_ptr<TCT_Doc> FDoc;
  TCT_Doc* Create_Doc() { return KivFirstUse(FDoc, FOwner); }
  TKIVBase* HandleElement(TKivReadXML& r) override {
    if (r.QName() == u"doc") {
      KeepRootAttributes(r);
      return Took(Create_Doc());
    }
    return UnknownElement(r);
  }
  int32_t CheckAssigned() override { return FinishCheckAssigned(KivCheckChild(FDoc.get())); }
  void Write(TKivWriteXML& w) override {
    WriteRootAttributes(w);
    KivWriteChild(w, FDoc.get(), u"doc");
  }
};

class TestDoc : public TKIVPartDocument {
 public:
  explicit TestDoc(TKivReaderFlavour flavour = krfDrawing) : TKIVPartDocument(flavour) {
    G_KIV_Enums().AddEnums(kKindNames);
    SetRoot(std::make_unique<T__ROOT__>(this));
    ErrorSink().SetErrorEvent([this](TKivPErrors* e) { Reported.push_back(S(e->LastErrorText())); });
  }
  T__ROOT__* Root() { return static_cast<T__ROOT__*>(RootObject()); }
  TCT_Doc* Doc() { return Root()->FDoc.get(); }
  void Load(std::string_view xml) {
    TBytesStream s(xml);
    LoadFromStream(s);
  }
  std::string Saved() {
    TMemoryStream m;
    SaveToStream(m);
    std::string all = m.DataString();
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";
    EXPECT_EQ(all.substr(0, decl.size()), decl);
    return all.substr(decl.size());
  }
  std::vector<std::string> Reported;
};

const char* kSample =
    "<doc xmlns=\"urn:x\" xmlns:a=\"urn:a\" ver=\"3\" name=\"N\" bogus=\"1\">\n"
    " <a:title lang=\"en\">Hello &amp; bye</a:title>\n"
    " <a:item kind=\"second\" on=\"0\" val=\"1.5\" color=\"FF0000\"><a:flag/></a:item>\n"
    " <a:item kind=\"nope\"/>\n"
    " <a:item/>\n"
    " <a:unknown name=\"fromUnknown\"><a:flag/></a:unknown>\n"
    " <a:extLst><a:ext uri=\"{1}\"><x:deep a=\"1\">t</x:deep><x:other/></a:ext></a:extLst>\n"
    "</doc>";

}  // namespace

TEST(KivRuntime, DispatchAttributesAndUnknownContent) {
  TestDoc d;
  d.Load(kSample);
  TCT_Doc* doc = d.Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->Available());
  EXPECT_EQ(doc->FVer, 3);
  // The unknown element is reported and its attribute taken by the parent; the flag inside it
  // becomes the parent's own child.
  EXPECT_EQ(S(doc->FName), "fromUnknown");
  EXPECT_NE(doc->FFlag, nullptr);
  // Rows are the reader's: line feeds up to the end of the text that follows the tag.
  EXPECT_EQ(d.Reported, (std::vector<std::string>{"Row 1: Unknown Attribute \"bogus\"",
                                                  "Row 4: Unknown Attribute Value \"kind=nope\"",
                                                  "Row 5: Unknown Element \"a:unknown\""}));
  ASSERT_NE(doc->FTitle, nullptr);
  EXPECT_EQ(S(doc->FTitle->FContent), "Hello & bye");
  EXPECT_EQ(S(doc->FTitle->FLang), "en");
  ASSERT_EQ(doc->FItems.Count(), 3);
  TCT_Item* i0 = doc->FItems.Items(0);
  EXPECT_EQ(i0->FKind, 1);
  EXPECT_FALSE(i0->FOn);
  EXPECT_DOUBLE_EQ(i0->FVal, 1.5);
  EXPECT_EQ(i0->FColor, 0xFF0000u);
  EXPECT_NE(i0->FFlag, nullptr);
  EXPECT_EQ(doc->FItems.Items(1)->FKind, KIV_NOTSET_ENUM);  // unregistered: left not set
  EXPECT_TRUE(doc->FItems.Items(2)->FOn);                   // the schema default
  ASSERT_NE(doc->FExtLst, nullptr);
  TKIVAnyElement* ext = doc->FExtLst->FAny.Items(0);
  EXPECT_EQ(S(ext->ElementName()), "a:ext");
  ASSERT_NE(ext->Children(), nullptr);
  EXPECT_EQ(ext->Children()->Count(), 2);  // the subtree is kept, not merged into the parent
  EXPECT_EQ(ext->Attributes().Count(), 1);
  EXPECT_EQ(S(ext->Children()->Items(0)->Content()), "t");
  // AfterTag runs on the parent for every child that closes, empty-element tags included.
  EXPECT_EQ(doc->AfterTags, 7);
}

TEST(KivRuntime, WritesBackInSchemaOrder) {
  TestDoc d;
  d.Load(kSample);
  EXPECT_EQ(
      d.Saved(),
      "<doc xmlns=\"urn:x\"\r\nxmlns:a=\"urn:a\"\r\nver=\"3\" name=\"fromUnknown\" >\r"
      "<a:title lang=\"en\" >Hello &amp; bye</a:title>\r"
      "<a:item kind=\"second\" on=\"0\" val=\"1.5\" color=\"FF0000\" >\r<a:flag/>\r</a:item>\r"
      "<a:item/>\r<a:item/>\r"
      "<a:flag/>\r"
      "<a:sz/>\r"
      "<a:extLst>\r<a:ext uri=\"{1}\" >\r<x:deep a=\"1\" >t</x:deep>\r<x:other/>\r</a:ext>\r</a:extLst>\r"
      "</doc>\r");
  // Loading again into the same tree does not double the namespace declarations.
  std::string first = d.Saved();
  d.Load("<doc xmlns=\"urn:x\" xmlns:a=\"urn:a\"/>");
  EXPECT_EQ(d.Saved().substr(0, 40), first.substr(0, 40));
}

TEST(KivRuntime, SentinelsRequiredAndDefaults) {
  TestDoc d;
  TCT_Doc* doc = d.Root()->Create_Doc();
  EXPECT_EQ(d.Saved(), "<doc ver=\"2147483632\" />\r");
  TCT_Item* item = doc->FItems.Add();
  item->FOn = true;  // the default: not written, so nothing below doc counts
  EXPECT_EQ(d.Saved(), "<doc ver=\"2147483632\" />\r");
  item->FVal = 0.25;
  item->FKind = 0;
  doc->FName = u"a\"b";
  EXPECT_EQ(d.Saved(),
            "<doc ver=\"2147483632\" name=\"a&quot;b\" >\r<a:item kind=\"first\" val=\"0.25\" "
            "/>\r<a:sz/>\r</doc>\r");
  item->Clear();
  EXPECT_TRUE(std::isnan(item->FVal));
  EXPECT_EQ(item->FKind, KIV_NOTSET_ENUM);
  EXPECT_TRUE(item->FOn);
}

// The table rules of the package parts: set attributes counted one by one (required ones too)
// and an unregistered enumeration value read as the first one, without a report.
class TCT_Entry : public TKIVBase {
 public:
  explicit TCT_Entry(TKIVDocBase* owner) : TKIVBase(owner, 0, 3) { ResetAttributes(); }
  uint16_t FKind;
  UString FRef;
  int32_t FNum;
  const TKivAttrTable* AttrTable() const override {
    static constexpr TKivAttrDef defs[] = {
        {"kind", kakEnum, false, 0, u"stk", StrTST_Kind}, {"ref", kakString, true}, {"num", kakInt, true}};
    static constexpr TKivAttrTable table{defs, kkkHashA, nullptr, false, kcrSetOnly, kueFirst};
    return &table;
  }
  void* AttrField(int32_t i) override {
    return i == 0   ? static_cast<void*>(&FKind)
           : i == 1 ? static_cast<void*>(&FRef)
           : i == 2 ? &FNum
                    : nullptr;
  }
  int32_t CheckAssigned() override { return FinishCheckAssigned(0); }
};

TEST(KivRuntime, SetOnlyCountingAndFirstValueForUnknownEnumerations) {
  TestDoc d;
  TCT_Entry e(&d);
  EXPECT_EQ(e.CheckAssigned(), 0);  // required but not set: nothing counts
  EXPECT_FALSE(e.Assigned());
  e.FRef = u"r";
  e.FNum = 4;
  EXPECT_EQ(e.CheckAssigned(), 2);
  TKivXMLAttributeList a;
  a.Add(u"kind", u"nope");
  e.AssignAttributes(a);
  EXPECT_EQ(e.FKind, 0);
  EXPECT_EQ(e.CheckAssigned(), 3);
  EXPECT_TRUE(d.Reported.empty());
  // The schema models' rule for comparison: the same unknown value is reported and leaves the
  // field as it was.
  TCT_Item item(&d);
  item.AssignAttributes(a);
  EXPECT_EQ(item.FKind, KIV_NOTSET_ENUM);
  EXPECT_EQ(d.Reported.size(), 1u);
}

TEST(KivRuntime, KeysMatchBySumAndSlotsAreReused) {
  TestDoc d;
  // "rev" has the byte sum of "ver"; a second title fills the same object.
  d.Load("<doc rev=\"9\"><a:title lang=\"en\">1</a:title><a:title lang=\"de\"/></doc>");
  EXPECT_EQ(d.Doc()->FVer, 9);
  EXPECT_TRUE(d.Reported.empty());
  EXPECT_EQ(S(d.Doc()->FTitle->FLang), "de");
  EXPECT_EQ(S(d.Doc()->FTitle->FContent), "1");
}

TEST(KivRuntime, AlternateContentTakesOneBranch) {
  const char* xml =
      "<doc xmlns:mc=\"m\"><mc:AlternateContent>"
      "<mc:Choice Requires=\"x14\"><a:item kind=\"first\"/></mc:Choice>"
      "<mc:Fallback><a:item kind=\"second\"/></mc:Fallback>"
      "</mc:AlternateContent><a:flag/></doc>";
  struct Case {
    TKivReaderFlavour flavour;
    std::vector<UString> understood;
    uint16_t kind;
  } cases[] = {{krfDrawing, {}, 1}, {krfDrawing, {u"x14"}, 0}, {krfWordprocessing, {}, 0}};
  for (const auto& c : cases) {
    TestDoc d(c.flavour);
    if (!c.understood.empty()) d.Reader().SetUnderstoodPrefixes(c.understood);
    d.Load(xml);
    ASSERT_EQ(d.Doc()->FItems.Count(), 1) << int(c.flavour);  // never both branches
    EXPECT_EQ(d.Doc()->FItems.Items(0)->FKind, c.kind);
    EXPECT_NE(d.Doc()->FFlag, nullptr);  // the saved object is current again afterwards
    EXPECT_TRUE(d.Reported.empty()) << d.Reported[0];
    EXPECT_EQ(d.Reader().Current(), d.Root());
  }
  // The shared flavour knows no alternate content: the block is an unknown element.
  TestDoc shared(krfShared);
  shared.Load(xml);
  EXPECT_FALSE(shared.Reported.empty());
}

TEST(KivRuntime, NestedAlternateContentKeepsItsOwnState) {
  TestDoc d(krfDrawing);
  d.Reader().SetUnderstoodPrefixes({u"x14"});
  d.Load(
      "<doc><mc:AlternateContent><mc:Choice Requires=\"zz\"><a:item val=\"9\"/></mc:Choice>"
      "<mc:Choice Requires=\"x14\">"
      "<mc:AlternateContent><mc:Choice Requires=\"zz\"><a:item val=\"1\"/></mc:Choice>"
      "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>"
      "<a:item kind=\"first\"/></mc:Choice>"
      "<mc:Fallback><a:item kind=\"second\"/></mc:Fallback></mc:AlternateContent></doc>");
  ASSERT_EQ(d.Doc()->FItems.Count(), 2);
  EXPECT_DOUBLE_EQ(d.Doc()->FItems.Items(0)->FVal, 2.0);
  EXPECT_EQ(d.Doc()->FItems.Items(1)->FKind, 0);
}

// A last-resort prefix makes a choice acceptable only in a block without a fallback, or in one
// whose choice holds no element of that prefix: a fallback of a nested block, or one written in a
// comment, does not count for the outer block, and a block with its own fallback keeps it for a
// choice that does use the prefix, even only in a nested block or after a fallback's name in a
// comment.
TEST(KivRuntime, LastResortChoicesOnlyWhereNoFallbackIsOffered) {
  struct Case {
    const char* block;
    std::vector<double> vals;
  } cases[] = {
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\"><a:item val=\"1\"/></mc:Choice>"
       "</mc:AlternateContent>",
       {1}},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\"><a:item val=\"1\"><wps:wsp/></a:item></mc:Choice>"
       "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       {2}},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\"><a:item val=\"1\"/></mc:Choice>"
       "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       {1}},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\"><!-- <wps:wsp/> --><a:item val=\"1\"/>"
       "</mc:Choice><mc:Fallback><wps:wsp/><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       {1}},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\"><mc:AlternateContent><mc:Choice Requires=\"zz\">"
       "<wps:wsp/></mc:Choice></mc:AlternateContent><a:item val=\"1\"/></mc:Choice>"
       "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       {2}},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps\"><!-- <mc:Fallback> -->"
       "<mc:AlternateContent><mc:Choice Requires=\"zz\"/><mc:Fallback><a:item val=\"3\"/></mc:Fallback>"
       "</mc:AlternateContent><a:item val=\"1\"/></mc:Choice></mc:AlternateContent>",
       {3, 1}},
      {"<mc:AlternateContent><mc:Choice Requires=\"wps zz\"><a:item val=\"1\"/></mc:Choice>"
       "</mc:AlternateContent>",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    TestDoc d(krfDrawing);
    d.Reader().SetUnderstoodPrefixes({u"a"});
    d.Reader().SetLastResortPrefixes({u"wps"});
    d.Load(std::string("<doc>") + c.block + "<a:flag/></doc>");
    std::vector<double> vals;
    for (int32_t i = 0; i < d.Doc()->FItems.Count(); ++i) vals.push_back(d.Doc()->FItems.Items(i)->FVal);
    EXPECT_EQ(vals, c.vals);
    EXPECT_NE(d.Doc()->FFlag, nullptr);
  }
}

// A choice of kept-only prefixes is never read as content, with or without a fallback, nor
// where a last-resort choice would be; with a keeper set, the keeper gets it and the fallback is
// still read.
TEST(KivRuntime, KeptOnlyChoicesAreNeverRead) {
  struct Case {
    const char* block;
    bool keeper;
    std::vector<double> vals;
    int kept;
  } cases[] = {
      {"<mc:AlternateContent><mc:Choice Requires=\"wpg\"><a:item val=\"1\"/></mc:Choice>"
       "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       false,
       {2},
       0},
      {"<mc:AlternateContent><mc:Choice Requires=\"wpg wps\"><a:item val=\"1\"/></mc:Choice>"
       "</mc:AlternateContent>",
       false,
       {},
       0},
      {"<mc:AlternateContent><mc:Choice Requires=\"wpg\"><a:item val=\"1\"/></mc:Choice>"
       "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       true,
       {2},
       1},
      {"<mc:AlternateContent><mc:Choice Requires=\"wpg zz\"><a:item val=\"1\"/></mc:Choice>"
       "<mc:Fallback><a:item val=\"2\"/></mc:Fallback></mc:AlternateContent>",
       true,
       {2},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    TestDoc d(krfDrawing);
    d.Reader().SetUnderstoodPrefixes({u"a"});
    d.Reader().SetLastResortPrefixes({u"wps"});
    d.Reader().SetKeptChoicePrefixes({u"wpg"});
    int kept = 0;
    if (c.keeper)
      d.Reader().SetChoiceKeeper([&kept](TKIVBase*) -> std::unique_ptr<TKIVBase> {
        ++kept;
        return nullptr;
      });
    d.Load(std::string("<doc>") + c.block + "<a:flag/></doc>");
    std::vector<double> vals;
    for (int32_t i = 0; i < d.Doc()->FItems.Count(); ++i) vals.push_back(d.Doc()->FItems.Items(i)->FVal);
    EXPECT_EQ(vals, c.vals);
    EXPECT_EQ(kept, c.kept);
    EXPECT_NE(d.Doc()->FFlag, nullptr);
  }
}

TEST(KivRuntime, WordprocessingFlavourStripsPrefixes) {
  TestDoc d(krfWordprocessing);
  d.Load("<w:doc w:ver=\"5\"><w:zzz/><w:item w:kind=\"first\"/></w:doc>");
  ASSERT_NE(d.Doc(), nullptr);
  EXPECT_EQ(d.Doc()->FVer, 5);
  EXPECT_EQ(d.Doc()->FItems.Items(0)->FKind, 0);
  EXPECT_EQ(d.Reported, std::vector<std::string>{"Row 0: Unknown Element \"zzz\""});
}

TEST(KivRuntime, PackageFlavourAssignsOnEveryTag) {
  struct Counting : TKIVRootBase {
    using TKIVRootBase::TKIVRootBase;
    int Assigns = 0;
    void AssignAttributes(TKivXMLAttributeList&) override { ++Assigns; }
  };
  TKivPErrors errors;
  Counting root(nullptr);
  TKIVReader r(&errors, &root, krfPackage);
  EXPECT_TRUE(errors.NoDuplicates());
  TBytesStream s("<a><b/><c x='1'/></a>");
  r.LoadFromStream(s);
  EXPECT_EQ(root.Assigns, 3);
  TKIVReader shared(&errors, &root, krfShared);
  TBytesStream s2("<a><b/><c x='1'/></a>");
  shared.LoadFromStream(s2);
  EXPECT_EQ(root.Assigns, 4);
}

TEST(KivRuntime, BrokenInputAndReload) {
  TestDoc d;
  try {
    d.Load("<doc></doc></x>");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "XML error: end tag \"x\" without an open element");
  }
  EXPECT_THROW(d.Load("<doc><a:item kind='first'"), Exception);
  // The next load starts with the root current and empty stacks.
  d.Load("<doc ver=\"7\"/>");
  EXPECT_EQ(d.Doc()->FVer, 7);
  EXPECT_EQ(d.Reader().Current(), d.Root());
  std::string deep = "<doc>";
  for (int i = 0; i < 3000; ++i) deep += "<a:extLst>";
  EXPECT_THROW(d.Load(deep), EOutOfResources);
}

// Integer attributes: a whole quantity some producers write as a decimal reads as its nearest
// integer; text that is no number at all still reads as 0.
TEST(KivRuntime, IntegerAttributesTakeDecimalsAtTheirNearestValue) {
  const std::pair<const char*, int32_t> cases[] = {{"24", 24},   {"24.00000000000", 24},
                                                   {"23.5", 24}, {"-7.6", -8},
                                                   {"+3.", 3},   {".4", 0},
                                                   {"12pt", 0},  {"1.2.3", 0},
                                                   {"abc", 0},   {".", 0},
                                                   {"1e3", 0},   {"", 0},
                                                   {"$1F", 31},  {"99999999999.5", 2147483647}};
  for (const auto& [text, want] : cases) {
    TestDoc d;
    d.Load(std::string("<doc ver=\"") + text + "\"/>");
    EXPECT_EQ(d.Doc()->FVer, want) << text;
  }
}

TEST(KivRuntime, EnumerationTable) {
  TKivEnumTable t;
  t.Register(u"stooTrue", 1);
  t.Register(u"STOOTRUE", 7);  // first registration wins
  EXPECT_EQ(t.StrToEnum(u"stooTRUE"), 1);
  EXPECT_EQ(t.StrToEnum(u"none"), 0);
  EXPECT_EQ(t.StrToEnumDef(u"none", 5), 5);
  constexpr const char16_t* values[] = {u"false", u"true"};
  int32_t r = -1;
  EXPECT_TRUE(t.TryStrToEnum(u"stooTrue", u"true", values, r));
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(t.TryStrToEnum(u"stooTrue", u"True", values, r));
  EXPECT_FALSE(t.TryStrToEnum(u"stooNone", u"true", values, r));
  EXPECT_GE(G_KIV_Enums().Count(), 33);
  EXPECT_EQ(StrToEnum(u"STEABULLSEYE"), 6);
  EXPECT_EQ(StrToEnum(u"stlsnothing"), 2);
}

TEST(KivRuntime, AccessorKinds) {
  TestDoc d;
  T__ROOT__* root = d.Root();
  TCT_Doc* first = root->Create_Doc();
  EXPECT_EQ(root->Create_Doc(), first);  // first use: the same object
  first->FVer = 1;
  TCT_Doc* fresh = KivAlwaysNew(root->FDoc, &d);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(d.RetiredCount(), 1);
  EXPECT_EQ(first->FVer, 1);  // the replaced object is still alive, outside the tree
  EXPECT_EQ(d.Saved(), "<doc ver=\"2147483632\" />\r");
}

TEST(KivRuntime, RelationshipIdsNeedAHandler) {
  TestDoc d;
  EXPECT_THROW(d.GetRId(nullptr), Exception);
  int x = 0;
  d.SetRIdEvent([&](void* o) { return o == &x ? UString(u"rId4") : UString(); });
  EXPECT_EQ(S(d.GetRId(&x)), "rId4");
}

namespace {

// A WordprocessingML-style part: names without prefix, the writer carrying "w".
class T__ROOT_Word_ : public TKIVRootBase {
 public:
  explicit T__ROOT_Word_(TKIVDocBase* owner) : TKIVRootBase(owner) {}
  std::unique_ptr<TCT_ExtList> FExt;
  TKIVBase* HandleElement(TKivReadXML& r) override {
    switch (r.QNameHashA()) {
      case KivHashA("extLst"):
        KeepRootAttributes(r);
        return Took(KivFirstUse(FExt, FOwner));
    }
    return UnknownElement(r);
  }
  int32_t CheckAssigned() override { return FinishCheckAssigned(KivCheckChild(FExt.get())); }
  void Write(TKivWriteXML& w) override {
    WriteRootAttributes(w);
    KivWriteChild(w, FExt.get(), u"extLst");
  }
};

class WordDoc : public TKIVPartDocument {
 public:
  WordDoc() : TKIVPartDocument(krfWordprocessing) { SetRoot(std::make_unique<T__ROOT_Word_>(this)); }

 protected:
  void PrepareWriter(TKivWriteXML& w) override { w.SetNamespace(u"w"); }
};

}  // namespace

TEST(KivRuntime, KeptElementsKeepTheirPrefixesUnderTheWordprocessingReader) {
  WordDoc d;
  TBytesStream in(
      "<w:extLst xmlns:w=\"urn:w\" xmlns:w14=\"urn:w14\"><w14:foo w14:a=\"1 &amp; 2\"><w14:bar/>t</w14:foo>"
      "</w:extLst>");
  d.LoadFromStream(in);
  for (int pass = 0; pass < 2; ++pass) {  // a document saves any number of times
    TMemoryStream out;
    d.SaveToStream(out);
    std::string s = out.DataString();
    EXPECT_NE(s.find("<w:extLst xmlns:w=\"urn:w\"\r\nxmlns:w14=\"urn:w14\"\r\n>\r"
                     "<w14:foo w14:a=\"1 &amp; 2\" >\r<w14:bar/>\r</w14:foo>\r</w:extLst>\r"),
              std::string::npos)
        << s;
  }
}

// --- allocation ------------------------------------------------------------------------------

TEST(KivArena, ChunksGrowAlignAndContainTheirObjects) {
  TKivArena arena;
  EXPECT_FALSE(arena.Contains(&arena));
  std::vector<char*> blocks;
  size_t asked = 0;
  // Enough small objects for several chunks, the later ones huge-page sized, and one object
  // larger than any chunk.
  for (int i = 0; i < 200000; ++i) {
    const size_t size = 24 + static_cast<size_t>(i % 7) * 40;
    char* p = static_cast<char*>(arena.Allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p, 0xAB, size);  // every byte handed out is writable (AddressSanitizer)
    asked += size;
    if (i % 997 == 0) blocks.push_back(p);
  }
  char* big = static_cast<char*>(arena.Allocate(size_t{40} << 20));
  big[0] = 1;
  big[(size_t{40} << 20) - 1] = 2;
  blocks.push_back(big);
  for (char* p : blocks) EXPECT_TRUE(arena.Contains(p));
  EXPECT_GT(arena.ChunkCount(), 5u);
  EXPECT_GE(arena.Used(), asked);
  EXPECT_GE(arena.Reserved(), arena.Used());
  int onStack = 0;
  EXPECT_FALSE(arena.Contains(&onStack));
  std::unique_ptr<int> onHeap = std::make_unique<int>(1);
  EXPECT_FALSE(arena.Contains(onHeap.get()));
}

TEST(KivArena, RewindGivesTheMemoryOutAgainAndReusesItsChunks) {
  TKivArena arena;
  char* kept = static_cast<char*>(arena.Allocate(100));
  std::memset(kept, 0x5A, 100);
  const TKivArena::TMark mark = arena.Mark();
  // Rounds of objects enough for several chunks (huge-page ones among them), each round
  // rewound: the memory is handed out again from the same place and nothing is taken from the
  // system after the first round.
  size_t reserved = 0, chunks = 0;
  char* first = nullptr;
  for (int round = 0; round < 3; ++round) {
    char* p = nullptr;
    for (int i = 0; i < 60000; ++i) {
      char* q = static_cast<char*>(arena.Allocate(120));
      std::memset(q, round, 120);  // writable again after the rewind (AddressSanitizer)
      if (!p) p = q;
    }
    if (round == 0) {
      first = p;
      reserved = arena.Reserved();
      chunks = arena.ChunkCount();
      EXPECT_GT(chunks, 3u);
    } else {
      EXPECT_EQ(p, first);
      EXPECT_EQ(arena.Reserved(), reserved);  // no memory taken from the system again
      EXPECT_LE(arena.ChunkCount(), chunks);
    }
    arena.Rewind(mark);
    EXPECT_EQ(arena.Used(), mark.Used);
  }
  // What came before the mark stays.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(kept[i], 0x5A);
  EXPECT_TRUE(arena.Contains(kept));
  // A rewind to before the first chunk leaves nothing current; the next object takes a chunk.
  TKivArena empty;
  const TKivArena::TMark none = empty.Mark();
  empty.Allocate(64);
  empty.Rewind(none);
  EXPECT_EQ(empty.Used(), 0u);
  EXPECT_NE(empty.Allocate(64), nullptr);
}

TEST(KivArena, PartDocumentObjectsComeFromItsArenaAndGoWithIt) {
  auto d = std::make_unique<TestDoc>();
  ASSERT_NE(d->Arena(), nullptr);
  d->Load(kSample);
  TCT_Doc* doc = d->Doc();
  ASSERT_NE(doc, nullptr);
  // What a load makes lives in the arena (the root, made by the document, on the heap).
  EXPECT_TRUE(d->Arena()->Contains(doc));
  EXPECT_TRUE(d->Arena()->Contains(doc->FItems.Items(0)));
  EXPECT_TRUE(d->Arena()->Contains(doc->FExtLst->FAny.Items(0)));
  EXPECT_FALSE(d->Arena()->Contains(d->Root()));
  // A plain new is the heap's, a KivNew the owner's; both are freed by delete, and an object
  // of a document without an arena is the heap's.
  auto* heapItem = new TCT_Item(d.get());
  EXPECT_FALSE(d->Arena()->Contains(heapItem));
  delete heapItem;
  TKIVDocBase noArena;
  std::unique_ptr<TCT_Item> plain = KivMakeUnique<TCT_Item>(&noArena);
  EXPECT_EQ(noArena.Arena(), nullptr);
  plain.reset();
  // Objects freed one by one before the document (a list emptied, a child replaced, a
  // reload) and with it: nothing leaks and nothing is freed twice (LeakSanitizer/ASan).
  doc->FItems.Delete(0);
  EXPECT_EQ(doc->FItems.Count(), 2);
  KivAlwaysNew(doc->FTitle, d.get());
  d->Load(kSample);  // a second load adds to what the tree holds
  EXPECT_EQ(d->Doc()->FItems.Count(), 5);
  EXPECT_EQ(d->Saved().substr(0, 5), "<doc ");
  d.reset();
}

TEST(KivArena, ConstructorThatRaisesGivesItsMemoryBack) {
  struct TCT_Raising : public TKIVBase {
    explicit TCT_Raising(TKIVDocBase* owner) : TKIVBase(owner) { throw Exception("raised"); }
  };
  TestDoc d;
  EXPECT_THROW(KivNew<TCT_Raising>(&d), Exception);
  TKIVDocBase noArena;
  EXPECT_THROW(KivNew<TCT_Raising>(&noArena), Exception);  // heap memory freed (LeakSanitizer)
}
