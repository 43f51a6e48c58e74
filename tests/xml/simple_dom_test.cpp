/*
 * Exercises the XML tree from loading through searching and editing to saving. Text is loaded
 * below a fixed root node, read or changed through node and attribute calls, and compared either
 * in place or as the saved string. CheckTree confirms the links between parents and children after
 * loads and edits, and Saved strips the declaration so that the tests compare only the markup.
 * Each test builds its own objects, so no state passes between them.
 */
#include "xml/simple_dom.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <string>

#include "base/exception.h"

using namespace quarn;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

// Parent pointers and ownership agree everywhere below node.
void CheckTree(const TKivDOMNode* node) {
  // ASSERT leaves only the current call, so after a failure deeper down the callers still go on
  // with their remaining children.
  for (int32_t i = 0; i < node->Count(); ++i) {
    ASSERT_EQ(node->GetItems(i)->Parent(), node);
    ASSERT_EQ(node->GetItems(i)->FindIndex(), i);
    CheckTree(node->GetItems(i));
  }
}

std::string Saved(TKivSimpleDOM& dom) {
  std::string s = S(dom.SaveToString());
  EXPECT_EQ(s.substr(0, kDecl.size()), kDecl);
  return s.substr(kDecl.size());
}

}  // namespace

TEST(SimpleDom, LoadBuildsTheTree) {
  TKivSimpleDOM dom;
  // Outer blanks of the text are trimmed, so " t " gives "t". Inside the value of y the line feed
  // becomes a space and the tab is dropped.
  dom.LoadFromString(u"<a x='1 &amp; 2' y='l1\nl2\tz'> t <b/>tail</a>");
  CheckTree(dom.Root());
  EXPECT_EQ(S(dom.Root()->QName()), "__ROOT__");
  TKivDOMNode* a = dom.Root()->GetItems(0);
  EXPECT_EQ(S(a->QName()), "a");
  EXPECT_EQ(S(a->Content()), "t");
  EXPECT_EQ(S(a->Attributes().FindValue(u"x")), "1 & 2");
  EXPECT_EQ(S(a->Attributes().FindValue(u"y")), "l1 l2z");
  EXPECT_EQ(a->Attributes().GetItems(0)->Id(), -1);
  ASSERT_EQ(a->Count(), 1);
  EXPECT_EQ(S(a->GetItems(0)->QName()), "b");
  EXPECT_EQ(S(a->GetItems(0)->Content()), "");  // the tail is not b's content
  // The setting acts on the next load, which now keeps the blanks around the text.
  dom.SetPreserveSpaces(true);
  dom.LoadFromString(u"<a> t <b/></a>");
  EXPECT_EQ(S(dom.Root()->GetItems(0)->Content()), " t ");
  EXPECT_EQ(dom.Root()->Count(), 1);  // each load replaces the tree
}

TEST(SimpleDom, EntitiesRoundTripWithoutDoubling) {
  TKivSimpleDOM dom;
  dom.LoadFromString(u"<a>x &amp; y &lt;z&gt;</a>");
  EXPECT_EQ(S(dom.Root()->GetItems(0)->Content()), "x & y <z>");
  std::string once = Saved(dom);
  // Loading turns "&amp;" into "&" and saving turns it back. If either side skipped its half, the
  // second pass would differ from the first, for example by writing "&amp;amp;".
  EXPECT_EQ(once, "<a>x &amp; y &lt;z&gt;</a>\r");
  dom.LoadFromString(Utf8ToUtf16(kDecl + once));
  EXPECT_EQ(Saved(dom), once);
}

TEST(SimpleDom, StringsAreUtf8BothWays) {
  TKivSimpleDOM dom;
  dom.LoadFromString(u"<a t='\u4e2d'>\u00e9\u20ac\U0001F600</a>");
  TKivDOMNode* a = dom.Root()->GetItems(0);
  EXPECT_EQ(a->Content(), u"\u00e9\u20ac\U0001F600");
  EXPECT_EQ(a->Attributes().FindValue(u"t"), u"\u4e2d");
  // Each attribute is written with a blank after it, hence the gap before ">".
  EXPECT_EQ(dom.SaveToString(), Utf8ToUtf16(kDecl) + u"<a t=\"\u4e2d\" >\u00e9\u20ac\U0001F600</a>\r");
}

TEST(SimpleDom, PathsAndSearch) {
  TKivSimpleDOM dom;
  dom.LoadFromString(u"<r><a><c/></a><a><b>1</b><b>2</b></a><x k='v'/><x k='w'/></r>");
  TKivDOMNode* r = dom.Root()->GetItems(0);
  EXPECT_EQ(r->Find(u"a/b", false), nullptr);  // only the first "a" is followed
  EXPECT_NE(r->Find(u"a/c", false), nullptr);
  try {
    r->Find(u"a/b/c", true);
    FAIL();
  } catch (const Exception& e) {
    // The first "a" is found but has no "b", so the message names the path still left to follow,
    // not the whole of it.
    EXPECT_STREQ(e.what(), "XML error: Can not find expected node \"b/c\"");
  }
  // Unlike Find, FindAll goes down into both "a" nodes, which is how it reaches the two "b" nodes
  // in the second.
  auto all = r->FindAll(u"a/b");
  ASSERT_EQ(all->Count(), 2);
  EXPECT_EQ(S(all->Items(1)->Content()), "2");
  EXPECT_EQ(r->FindAll(u"q/b")->Count(), 0);
  EXPECT_EQ(S(dom.Root()->GetContent(u"r/a/b")), "");
  EXPECT_EQ(S(r->FindChildWithAttrValue(u"k", u"w")->Attributes().FindValue(u"k")), "w");
  EXPECT_EQ(r->FindChildWithAttrValue(u"k", u"z"), nullptr);
  EXPECT_EQ(S(r->FindChildWithAttrValue(u"none", u"")->QName()), "a");  // missing counts as empty
  const UString names[] = {u"zz", u"x", u"a"};
  TKivDOMNode* found = nullptr;
  // The result is the position in names, not among the children. Names are tried in their own
  // order: "x" wins at 1 although an "a" stands earlier in the document.
  EXPECT_EQ(r->Find(names, false, found), 1);
  EXPECT_EQ(S(found->QName()), "x");
  const UString none[] = {u"zz"};
  EXPECT_EQ(r->Find(none, false, found), -1);
  EXPECT_THROW(r->Find(none, true, found), Exception);
  EXPECT_EQ(r->GetItems(1)->NextSibling(), r->GetItems(2));
  EXPECT_EQ(r->GetItems(0)->PrevSibling(), nullptr);
  EXPECT_EQ(r->GetItems(3)->NextSibling(), nullptr);
}

TEST(SimpleDom, Editing) {
  TKivSimpleDOM dom;
  TKivDOMNode* r = dom.Root()->AddChild(u"r");
  TKivDOMNode* x = r->CheckChild(u"x");
  EXPECT_EQ(r->CheckChild(u"x"), x);
  r->AddChild(u"f", 1.5);
  r->AddChild(u"b", true);
  r->AddChild(u"s", u"text");
  r->AddChild(u"x");
  x->AddAttribute(u"i", 7);
  x->AddAttribute(u"t", true);
  x->AddAttribute(u"d", 0.25);
  // The value passed in is used only when the attribute is absent, so i keeps 7 while n is created
  // with 9.
  EXPECT_EQ(S(x->CheckAttribute(u"i", u"9")->Value()), "7");
  EXPECT_EQ(S(x->CheckAttribute(u"n", u"9")->Value()), "9");
  EXPECT_EQ(S(r->GetContent(u"b")), "true");
  // The children are x, f, b, s, x at this point. Removing both x leaves f, b, s; removing f
  // leaves b, s, which puts s at index 1 for Detach.
  EXPECT_EQ(r->DeleteChildAll(u"x"), 2);
  const UString del[] = {u"none", u"f"};
  EXPECT_TRUE(r->DeleteChildFirst(del));
  EXPECT_FALSE(r->DeleteChildFirst(u"f"));
  TKivDOMNode* s = r->Detach(1);
  EXPECT_EQ(S(s->QName()), "s");
  TKivDOMNode* other = dom.Root()->AddChild(u"other");
  other->Insert(s);
  EXPECT_EQ(s->Parent(), other);
  CheckTree(dom.Root());
  EXPECT_THROW(r->Delete(5), EListError);
}

TEST(SimpleDom, CloneIsDeep) {
  TKivSimpleDOM dom;
  dom.LoadFromString(u"<r><a k='1'>t<b/></a></r>");
  TKivDOMNode* a = dom.Root()->GetItems(0)->GetItems(0);
  // The clone reports the same parent but is in no child list, so the test has to own it. Being
  // declared after dom, it is destroyed first.
  std::unique_ptr<TKivDOMNode> c(a->Clone());
  EXPECT_EQ(c->Parent(), a->Parent());
  EXPECT_EQ(c->FindIndex(), -1);  // not in the parent's list
  EXPECT_EQ(S(c->Content()), "t");
  EXPECT_EQ(c->Attributes().GetItems(0)->Id(), 0);
  ASSERT_EQ(c->Count(), 1);
  EXPECT_EQ(c->GetItems(0)->Parent(), c.get());
  EXPECT_NE(c->GetItems(0), a->GetItems(0));
}

TEST(SimpleDom, TypedContentAndAttributes) {
  TKivDOMNode n(nullptr);
  n.SetAsBoolean(true);
  // SetAsBoolean writes "1", whereas AddChild with a bool writes "true"; AsBoolean reads both, in
  // capitals too.
  EXPECT_EQ(S(n.Content()), "1");
  EXPECT_TRUE(n.AsBoolean());  // "1" reads back true
  n.SetContent(u"TRUE");
  EXPECT_TRUE(n.AsBoolean());
  n.SetContent(u"yes");
  EXPECT_FALSE(n.AsBoolean());
  n.SetAsFloat(2.5);
  EXPECT_DOUBLE_EQ(n.AsFloat(), 2.5);
  n.SetAsInteger(-3);
  EXPECT_EQ(n.AsInteger(), -3);
  n.SetContent(u"x");
  EXPECT_EQ(n.AsInteger(), 0);
  n.SetAsDateTime(EncodeDateTime(2020, 1, 2, 3, 4, 5, 0));
  EXPECT_EQ(S(n.Content()), "2020-01-02T03:04:05Z");
  EXPECT_DOUBLE_EQ(n.AsDateTime(), EncodeDateTime(2020, 1, 2, 3, 4, 5, 0));

  TKivDOMAttributes& a = n.Attributes();
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Update replaces the value
  // under the same name, so the count stays 1.
  EXPECT_EQ(S(a.Update(u"w", 2.5)->Value()), "2");
  EXPECT_EQ(S(a.Update(u"w", 3.5)->Value()), "4");
  EXPECT_EQ(a.Count(), 1);
  a.Add(u"i", u"x");
  EXPECT_EQ(a.FindValueInt(u"i"), 0);
  // The integer default serves only a missing attribute: "x" is present but no number, and reads
  // as 0. The boolean default below also covers a present value that is not a boolean.
  EXPECT_EQ(a.FindValueIntDef(u"i", 5), 0);
  EXPECT_EQ(a.FindValueIntDef(u"none", 5), 5);
  a.Add(u"f", u"1.5");
  EXPECT_DOUBLE_EQ(a.FindValueFloat(u"f"), 1.5);
  EXPECT_DOUBLE_EQ(a.FindValueFloatDef(u"none", 9), 9);
  a.Add(u"b", u"1");
  EXPECT_TRUE(a.FindValueBool(u"b"));
  EXPECT_TRUE(a.FindValueBoolDef(u"b", false));
  EXPECT_TRUE(a.FindValueBoolDef(u"i", true));
  EXPECT_EQ(S(a.FindDef(u"none", u"d")), "d");
  a.Add(u"class", u"big red");
  // The value is compared word by word with the prefix in front: "red" becomes ".red" and matches,
  // while ".re" is only part of a word.
  EXPECT_TRUE(a.EqualValue(u"class", u".", u".red"));
  EXPECT_FALSE(a.EqualValue(u"class", u".", u".re"));
  TKivDOMAttributes p;
  p.Assign(u"a=1 b='x' c=");
  // Quoted and unquoted values are both taken and written back in double quotes; c has no value
  // and is left out.
  EXPECT_EQ(S(p.AsText()), "a=\"1\" b=\"x\" ");
  EXPECT_EQ(p.Clone()->Count(), 2);
  TKivDOMAttribute b64(u"d", u"YWJj");
  EXPECT_EQ(b64.AsBase64(), "abc");
}

TEST(SimpleDom, SaveWritesChildrenOrContent) {
  TKivSimpleDOM dom;
  EXPECT_TRUE(dom.Empty());
  TKivDOMNode* r = dom.Root()->AddChild(u"r");
  r->SetContent(u"lost");
  r->AddChild(u"e");
  r->AddChild(u"t", u"a<b")->AddAttribute(u"k", u"\"");
  dom.Root()->AddChild(u"second");  // only the first child of the root is written
  // A node with children is written without its own content, so "lost" does not appear, and a node
  // with neither becomes "<e/>".
  EXPECT_EQ(Saved(dom), "<r>\r<e/>\r<t k=\"&quot;\" >a&lt;b</t>\r</r>\r");
}

TEST(SimpleDom, BufferAndBadInput) {
  TKivSimpleDOM dom;
  const char buf[] = "<a/>\0<b/>";
  // The size includes the zero bytes, but reading stops at the first one, after the 4 bytes of
  // "<a/>".
  EXPECT_EQ(dom.LoadFromBuffer(buf, sizeof(buf)), 4);
  EXPECT_EQ(S(dom.Root()->GetItems(0)->QName()), "a");
  // Indentation and UTF-8 text do not end the document early.
  const char tabbed[] = "<r>\n\t<x>\xC3\xA9</x>\n</r>\0\x01junk";
  // The 19 bytes run up to the zero: 5 through the tab, 9 for x with its two-byte letter, 1 line
  // feed and 4 for the end tag.
  EXPECT_EQ(dom.LoadFromBuffer(tabbed, sizeof(tabbed)), 19);
  EXPECT_EQ(dom.Root()->Find(u"r/x", true)->Content(), u"\u00e9");
  // A stray end tag is refused; the nodes built so far stay.
  try {
    dom.LoadFromString(u"<a/><b/></b></c>");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "XML error: end tag \"b\" without an open element");
  }
  EXPECT_EQ(dom.Root()->Count(), 2);
  EXPECT_THROW(dom.LoadFromString(u"<a><b x='1"), Exception);
  // The failed load had already replaced the old tree; a stays, while b was cut off inside its
  // tag.
  EXPECT_EQ(dom.Root()->Count(), 1);
  CheckTree(dom.Root());
  // HTML mode ignores stray end tags and keeps entities for the HTML DOM.
  TBytesStream html("</p><p>a&amp;b<br></p>");
  dom.LoadFromStreamHtml(html);
  ASSERT_EQ(dom.Root()->Count(), 1);
  EXPECT_EQ(S(dom.Root()->GetItems(0)->Content()), "a&amp;b");
  // Deeply nested input is refused with a clear error, not a crash.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<d>";
  TBytesStream ds(deep);
  EXPECT_THROW(dom.LoadFromStream(ds), EOutOfResources);
  TBytesStream dh(deep);
  EXPECT_THROW(dom.LoadFromStreamHtml(dh), EOutOfResources);
}

TEST(SimpleDom, FileRoundTrip) {
  // The process id keeps test runs going on at the same time from sharing a file.
  std::string path = ::testing::TempDir() + "quarn_simple_dom_test_" + std::to_string(::getpid()) + ".xml";
  TKivSimpleDOM dom;
  dom.Root()->AddChild(u"settings")->AddChild(u"zoom", u"120");
  dom.SaveToFile(path);
  TKivSimpleDOM back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Root()->Find(u"settings/zoom", true)->AsInteger(), 120);
  std::remove(path.c_str());
}
