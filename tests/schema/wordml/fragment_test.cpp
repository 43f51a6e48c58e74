// The WordprocessingML conventions as the generator builds them, on a small table of our own
// (tables/fragment.toml): names, prefixes, absent values, enumerations, unions, dates, the
// first-only attribute read, accessors, order lists, Clear, and the part document's class filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <unistd.h>

#include "schema/wordml/toggle.h"
#include "support/xml_compare.h"
#include "wordml_test_util.h"

using namespace quarn;
using namespace quarn::wordmltest;

// A row gives a title, the fragment body to read, the body expected back and the messages expected
// on the way, in order. An "=" stands for a body that must come back as it went in. Three outcomes
// are kept apart. Text that is no enumeration value is reported and leaves the attribute absent. A
// number that does not parse becomes 0 and is written as such, so w:count="1e3" returns as "0". A
// value equal to the internal "not set" marker, such as FFFFFFF0 for w:rsidR, disappears without a
// report.
TEST(WordFragment, RoundTrips) {
  // The two rows about equal keys need names chosen with care: the character codes of "bdo"
  // (98+100+111) and "del" (100+101+108) both sum to 309, and "lav" has the letters of "val".
  // Matching must therefore compare the name itself, and other names there would lose the point of
  // the rows. In the group row the input order is item, toggle, required but the output starts
  // with required, because the writer follows its own fixed order and not that of the input.
  const RoundTrip cases[] = {
      {"every attribute kind",
       "<w:probe w:jc=\"center\" w:shd=\"pct12\" w:numFmt=\"upperRoman\" w:styleType=\"table\" "
       "w:calendar=\"hijri\" "
       "w:em=\"dot\" w:footnoteType=\"separator\" w:family=\"swiss\" w:pitch=\"variable\" "
       "w:border=\"zigZag\" "
       "w:bwMode=\"ltGray\" w:on=\"off\" w:val=\"-12\" w:rsidR=\"00A1B2\" w:name=\"a &amp; b\" "
       "w:color=\"auto\" "
       "w:lang=\"en-US\" w:date=\"2024-03-01T10:20:30Z\" w:count=\"3\" />",
       "=",
       {}},
      {"letter case and the later edition's edges",
       "<w:probe w:shd=\"CLEAR\" w:count=\"1\"/><w:probe w:jc=\"start\" w:count=\"1\"/><w:probe w:jc=\"end\" "
       "w:count=\"1\"/>",
       "<w:probe w:shd=\"clear\" w:count=\"1\"/><w:probe w:jc=\"left\" w:count=\"1\"/><w:probe "
       "w:jc=\"right\" "
       "w:count=\"1\"/>",
       {}},
      {"the types that were never registered",
       "<w:probe w:family=\"swiss\" w:pitch=\"default\" w:bwMode=\"hidden\" w:count=\"0\"/>",
       "=",
       {}},
      {"an unknown value is reported and leaves the attribute absent",
       "<w:probe w:jc=\"middle\" w:shd=\"bogus\" w:calendar=\"none\" w:count=\"0\"/>",
       "<w:probe w:count=\"0\"/>",
       {"Unknown Attribute Value \"jc=middle\"", "Unknown Attribute Value \"shd=bogus\"",
        "Unknown Attribute Value \"calendar=none\""}},
      {"sentinels read are not written back",
       "<w:probe w:rsidR=\"FFFFFFF0\" w:val=\"2147483632\" w:count=\"7\"/>",
       "<w:probe w:count=\"7\"/>",
       {}},
      {"numbers that do not parse become 0",
       "<w:probe w:val=\"99999999999\" w:rsidR=\"xyz\" w:count=\"1e3\"/>",
       "<w:probe w:val=\"0\" w:rsidR=\"000000\" w:count=\"0\"/>",
       {}},
      {"unions",
       "<w:probe w:color=\"ff0000\" w:lang=\"0409\" w:count=\"1\"/><w:probe w:color=\"red\" w:lang=\"de\" "
       "w:count=\"1\"/>",
       "<w:probe w:color=\"FF0000\" w:lang=\"0409\" w:count=\"1\"/><w:probe w:lang=\"de\" w:count=\"1\"/>",
       {}},
      {"dates in ISO 8601",
       "<w:probe w:date=\"2024-03-01T12:00:00+01:00\" w:count=\"1\"/><w:probe w:date=\"1.3.2024\" "
       "w:count=\"1\"/>",
       "<w:probe w:date=\"2024-03-01T11:00:00Z\" w:count=\"1\"/><w:probe w:count=\"1\"/>",
       {}},
      {"on/off keeps the text it was read with",
       "<w:onOff w:val=\"true\"/><w:onOff w:val=\"on\"/><w:onOff w:val=\"1\"/><w:onOff "
       "w:val=\"0\"/><w:onOff/>",
       "<w:onOff w:val=\"true\"/><w:onOff w:val=\"on\"/><w:onOff w:val=\"1\"/><w:onOff w:val=\"0\"/>"
       "<w:onOff w:val=\"on\"/>",
       {}},
      {"a name with the key of one of the class's own is not taken",
       "<w:bdo w:count=\"1\"/><w:del w:count=\"2\"/>",
       "<w:del w:count=\"2\"/>",
       {"Unknown Element \"bdo\""}},
      {"an attribute with the key of a declared one is not taken",
       "<w:probe w:lav=\"5\" w:count=\"1\"/>",
       "<w:probe w:count=\"1\"/>",
       {"Unknown Attribute \"lav\""}},
      {"first-only read: r:id", "<w:rel r:id=\"rId7\" w:other=\"x\"/>", "<w:rel r:id=\"rId7\"/>", {}},
      {"first-only read: a foreign attribute first is reported, the declared one after it is read",
       "<w:rel w:other=\"x\" r:id=\"rId7\"/>",
       "<w:rel r:id=\"rId7\"/>",
       {"Unknown Attribute \"other\""}},
      {"first-only read: the first of the declared name counts, unknown ones after the first are passed over",
       "<w:rel w:a=\"1\" w:b=\"2\" r:id=\"rId7\" w:id=\"rId9\"/>",
       "<w:rel r:id=\"rId7\"/>",
       {"Unknown Attribute \"a\""}},
      {"group children and a required child written empty",
       "<w:item w:count=\"1\"/><w:toggle w:val=\"off\"/><w:required/>",
       "<w:required/><w:item w:count=\"1\"/><w:toggle w:val=\"off\"/>",
       {}},
      {"mc:AlternateContent takes the choice",
       "<mc:AlternateContent xmlns:mc=\"urn:mc\"><mc:Choice Requires=\"w14\"><w:probe w:count=\"1\"/>"
       "</mc:Choice><mc:Fallback><w:probe w:count=\"2\"/></mc:Fallback></mc:AlternateContent>",
       "<w:probe w:count=\"1\"/>",
       {}},
  };
  CheckRoundTrips(cases);
}

TEST(WordFragment, WritesThePrefixAndTheRootsNamespaces) {
  FragmentDoc d;
  d.Load(Fragment("<w:rel r:id=\"rId1\"/><w:probe w:jc=\"both\" w:count=\"1\"/>"));
  std::string s = d.Save();
  // With a start position of 0, rfind can match only at the beginning, so this checks that the
  // text starts with the declaration.
  EXPECT_EQ(s.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", 0), 0u) << s;
  EXPECT_NE(s.find(std::string("xmlns:w=\"") + kNsW + "\""), std::string::npos) << s;
  // The comparison is textual, so the blank before "/>" counts: these elements, which have
  // attributes, are written with it.
  EXPECT_NE(s.find("<w:rel r:id=\"rId1\" />"), std::string::npos) << s;
  EXPECT_NE(s.find("<w:probe w:jc=\"both\" w:count=\"1\" />"), std::string::npos) << s;
}

TEST(WordFragment, RootAttributesAreWrittenEscaped) {
  FragmentDoc d;
  d.Load(
      "<w:fragment xmlns:w=\"urn:a&amp;b&lt;\" xmlns:x=\"\xC3\xA9\"><w:probe w:count=\"1\"/></w:fragment>");
  std::string s = d.Save();
  // Reading turns the entities into plain "&" and "<", so they have to be escaped again on
  // writing. A bare "<" inside an attribute value would leave the output malformed.
  EXPECT_NE(s.find("xmlns:w=\"urn:a&amp;b&lt;\""), std::string::npos) << s;
  EXPECT_NE(s.find("xmlns:x=\"\xC3\xA9\""), std::string::npos) << s;  // UTF-8, not one byte per character
}

TEST(WordFragment, OrderListNamesTheChildrenInDocumentOrder) {
  FragmentDoc d;
  d.Load(
      Fragment("<w:probe w:count=\"1\"/><w:item w:count=\"2\"/><w:del w:count=\"3\"/><w:probe w:count=\"4\"/>"
               "<w:unknown/><w:onOff/>"));
  TCT_WordFragment* f = d.Frag();
  const std::vector<TKIVBase*>& order = f->OrderList();
  // Six children go in and five entries come out, since w:unknown has no object to stand in the
  // list.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], f->ProbeKivList()->Items(0));
  // The item is held by the group's list, yet it takes its place among the fragment's direct
  // children here.
  EXPECT_EQ(order[1], f->EG_WordProbe()->ItemKivList()->Items(0));
  EXPECT_EQ(order[2], f->DelKivList()->Items(0));
  EXPECT_EQ(order[3], f->ProbeKivList()->Items(1));
  EXPECT_EQ(order[4], f->OnOffKivList()->Items(0));
  f->Clear();
  // The entries are plain pointers to the children, so clearing the fragment has to empty this
  // list too.
  EXPECT_TRUE(f->OrderList().empty());
}

TEST(WordFragment, AccessorsAndListCreators) {
  FragmentDoc d;
  // Nothing has been loaded, so the document itself has to supply the fragment.
  TCT_WordFragment* f = d.Doc.Fragment();
  // First use: the same object each time.
  TCT_WordMark* req = f->Create_Required();
  EXPECT_EQ(f->Create_Required(), req);
  // Always new: a fresh object; the one it replaces stays alive outside the tree.
  TCT_WordProbe* s1 = f->Create_Single();
  s1->SetCount(1);
  TCT_WordProbe* s2 = f->Create_Single();
  // The check means something only while s1 is still alive; a freed object's address could be
  // handed out again for s2.
  EXPECT_NE(s1, s2);
  EXPECT_EQ(s1->Count(), 1);
  EXPECT_EQ(f->Single(), s2);
  // A list creator starts a new list; items added before leave the tree but stay alive.
  TCT_WordProbe* old = f->Create_ProbeKivList()->Add();
  old->SetCount(5);
  TCT_WordProbeKivList* list = f->Create_ProbeKivList();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(old->Count(), 5);
  list->Add()->SetCount(6);
  s2->SetCount(9);
  req->SetName(u"r");
  // The objects were made in the order required, single, probe but are written as probe, single,
  // required. The counts 1 and 5 are missing because s1 and old were replaced.
  EXPECT_EQ(d.Body(), "<w:probe w:count=\"6\" /><w:single w:count=\"9\" /><w:required w:name=\"r\" />");
}

TEST(WordFragment, ClearKeepsEnumerationsAndUnions) {
  FragmentDoc d;
  d.Load(
      Fragment("<w:probe w:jc=\"right\" w:color=\"00FF00\" w:lang=\"fr-FR\" w:val=\"4\" w:rsidR=\"0A\" "
               "w:name=\"n\" w:date=\"2020-01-01\" w:count=\"1\"><w:b w:val=\"0\"/></w:probe>"));
  TCT_WordProbe* p = d.Frag()->ProbeKivList()->Items(0);
  // Clear resets numbers, strings, the date and the child element, but the enumerations and unions
  // keep what was read.
  p->Clear();
  EXPECT_EQ(p->Jc(), stjRight);
  EXPECT_EQ(p->Color().nVal, 1);
  EXPECT_EQ(p->Lang().Val2, u"fr-FR");
  // 0 is a valid value for w:val, so an absent number needs a marker of its own.
  EXPECT_EQ(p->Val(), KIV_NOTSET_INT);
  EXPECT_EQ(p->RsidR(), KIV_NOTSET_HEX);
  EXPECT_TRUE(p->Name().empty());
  EXPECT_EQ(p->Date(), 0.0);
  EXPECT_EQ(p->B(), nullptr);
  // A probe counts as unassigned here even though Jc, Color and Lang still hold values, so
  // Assigned does not tell that those are empty.
  EXPECT_FALSE(p->Assigned());
  // A toggle's Clear resets its flags only.
  TCT_OnOff t(&d.Doc);
  t.SetVal(stooFalse);
  t.Clear();
  // A cleared toggle therefore differs from a new one, which starts as stooOn.
  EXPECT_EQ(t.Val(), stooFalse);
}

TEST(WordToggle, OnIsBareOffKeepsItsText) {
  struct Case {
    uint16_t val;
    bool on;
    const char* written;
  };
  const Case cases[] = {
      {stooTrue, true, "<w:b/>"},
      {stooOn, true, "<w:b/>"},
      {stoo1, true, "<w:b/>"},
      {stooFalse, false, "<w:b w:val=\"false\" />"},
      {stooOff, false, "<w:b w:val=\"off\" />"},
      {stoo0, false, "<w:b w:val=\"0\" />"},
      {KIV_NOTSET_ENUM, false, "<w:b/>"},
  };
  TWordFragmentDocument doc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TCT_OnOff t(&doc);
    EXPECT_EQ(t.Val(), stooOn);  // an element without w:val is on
    // An unset value is not on, but it has no text to keep either, so the last row also gives the
    // bare element.
    t.SetVal(c.val);
    EXPECT_EQ(t.GetIsOn(), c.on);
    TMemoryStream m;
    TKivWriteXML w;
    // The writer gets its prefix and its stream before the element; the toggle is then named just
    // "b", and the prefix makes it "w:b".
    w.SetNamespace(u"w");
    w.SaveToStream(m);
    KivWriteToggle(w, &t, u"b");
    std::string s = m.DataString();
    EXPECT_NE(s.find(c.written), std::string::npos) << s;
  }
  TCT_OnOff t(&doc);
  t.SetIsOn(false);
  // Each state has three spellings; SetIsOn settles on "off" and "on", not on "false"/"0" or
  // "true"/"1".
  EXPECT_EQ(t.Val(), stooOff);
  t.SetIsOn(true);
  EXPECT_EQ(t.Val(), stooOn);
}

TEST(WordPartDocument, ClassFilter) {
  FragmentDoc d;
  d.Load(Fragment("<w:probe w:count=\"1\"/>"));
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";
  // Without a filter and with the fragment's own class the fragment is written.
  std::string all = d.Save();
  EXPECT_NE(all.find("<w:probe"), std::string::npos);
  // This also shows that saving twice gives the same text.
  EXPECT_EQ(d.Save(&typeid(TCT_WordFragment)), all);
  // Another class: nothing but the declaration.
  EXPECT_EQ(d.Save(&typeid(TCT_WordProbe)), decl);
  EXPECT_EQ(d.Doc.Root()->WriteFilter(), &typeid(TCT_WordProbe));
  // The typed form, to a file and back.
  std::string path = testing::TempDir() + "wordml_fragment_" + std::to_string(::getpid()) + ".xml";
  // The filter left by the save above names another class, so this call must put its own in place,
  // or the file would hold only the declaration. The process id in the path keeps test processes
  // running side by side from sharing a file.
  d.Doc.SaveToFileOf<TCT_WordFragment>(path);
  TWordFragmentDocument back;
  back.LoadFromFile(path);
  // This has to be an ASSERT, because the next line dereferences the fragment.
  ASSERT_NE(back.Root()->Fragment(), nullptr);
  EXPECT_EQ(back.Root()->Fragment()->ProbeKivList()->Items(0)->Count(), 1);
  std::remove(path.c_str());
  // An empty fragment is written as an empty element.
  TWordFragmentDocument empty;
  TMemoryStream m;
  empty.SaveToStream(m);
  EXPECT_EQ(m.DataString(), decl + "<w:fragment/>\r");
}

TEST(WordFragment, BadInputIsReportedOrDefaulted) {
  FragmentDoc d;
  std::string longName(100000, 'n');
  d.Load(Fragment("<w:probe w:name=\"" + longName + "\" w:lang=\"" + std::string(70000, 'l') +
                  "\" w:color=\"123456789ABCDEF\" w:jc=\"\" w:date=\"" + std::string(5000, '9') +
                  "\" w:val=\"-99999999999999999999\" w:count=\"1\"/>"));
  TCT_WordProbe* p = d.Frag()->ProbeKivList()->Items(0);
  EXPECT_EQ(p->Name().size(), longName.size());
  EXPECT_EQ(p->Lang().nVal, 1);
  // Fifteen hexadecimal digits do not fit in 32 bits, so the colour holds neither member of its
  // union.
  EXPECT_EQ(p->Color().nVal, -1);
  EXPECT_EQ(p->Jc(), KIV_NOTSET_ENUM);
  EXPECT_EQ(p->Date(), 0.0);
  // The overflowing number is read as 0 and not as unset, so it is written back as an attribute.
  EXPECT_EQ(p->Val(), 0);
  // Only the empty enumeration value is reported; the bad colour, date and number are defaulted
  // silently.
  EXPECT_EQ(WithoutRows(d.Reported), std::vector<std::string>{"Unknown Attribute Value \"jc=\""});
  FragmentDoc again;
  again.Load(d.Save());
  // Once the defaults have been applied, another round trip must change nothing more.
  EXPECT_EQ(again.Body(), d.Body());
}
