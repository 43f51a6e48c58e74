#include "xml/xml_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <string>

#include "base/exception.h"

using namespace quarn;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

struct Fixture {
  TMemoryStream stream;
  TKivWriteXML w;
  Fixture() { w.SaveToStream(stream); }
  // The bytes after the declaration.
  std::string Body() {
    std::string all = stream.DataString();
    EXPECT_EQ(all.substr(0, kDecl.size()), kDecl);
    return all.substr(kDecl.size());
  }
};

}  // namespace

TEST(XmlWriter, ExactBytesOfTheTagForms) {
  {
    Fixture f;
    f.w.AddAttribute(u"w:val", u"a<b");
    f.w.SimpleTag(u"x");
    EXPECT_EQ(f.Body(), "<x w:val=\"a&lt;b\" />\r");
  }
  {
    Fixture f;
    f.w.SimpleTag(u"x");
    f.w.SetText(u"1 & 2");
    f.w.SimpleTag(u"x");
    EXPECT_TRUE(f.w.Text().empty());
    f.w.SimpleTextTag(u"e", u"");
    EXPECT_EQ(f.Body(), "<x/>\r<x>1 &amp; 2</x>\r<e></e>\r");
  }
  {
    Fixture f;
    f.w.BeginTag(u"p");
    f.w.AddAttribute(u"a", u"\"'&<>");
    f.w.EmptyTag(u"q");  // attributes stay pending
    f.w.SimpleTag(u"r");
    f.w.SetText(u"t");
    f.w.EndTag();
    EXPECT_EQ(f.Body(), "<p>\r<q/>\r<r a=\"&quot;&apos;&amp;&lt;&gt;\" />\rt</p>\r");
  }
}

TEST(XmlWriter, NamespacesAndThePrefixStack) {
  Fixture f;
  f.w.SetNamespace(u"w");
  f.w.AddAttribute(u"val", u"1");
  f.w.BeginTag(u"body");
  f.w.SetUseAttrNS(false);
  f.w.AddAttribute(u"val", u"1");
  f.w.PushNS(u"a");
  f.w.SimpleTag(u"off");
  f.w.PopNS();
  f.w.EndTag();
  EXPECT_EQ(f.Body(), "<w:body w:val=\"1\" >\r<a:off val=\"1\" />\r</w:body>\r");
  EXPECT_EQ(S(f.w.Namespace()), "w");
  EXPECT_THROW(f.w.PopNS(), EListError);
}

TEST(XmlWriter, RawAttributeText) {
  Fixture f;
  f.w.SetAttributes(u"xmlns=\"u\" ");
  f.w.BeginTag(u"Types");
  f.w.EndTag();
  EXPECT_EQ(f.Body(), "<Types xmlns=\"u\" >\r</Types>\r");
}

TEST(XmlWriter, Utf8AndCharactersXmlForbids) {
  Fixture f;
  f.w.SimpleTextTag(u"t", u"\u00e9\U0001F600a\u0001\u0008\u000B\u000C\u001Fb\t\n\r\uFFFF");
  f.w.SimpleTextTag(u"s", UString(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00));
  f.w.AddAttribute(u"v", u"l1\nl2\tx\r");
  f.w.SimpleTag(u"a");
  EXPECT_EQ(f.Body(),
            "<t>\xC3\xA9\xF0\x9F\x98\x80"
            "ab\t\n\r</t>\r<s>x\xEF\xBF\xBDy\xEF\xBF\xBD</s>\r<a v=\"l1&#xA;l2&#x9;x&#xD;\" />\r");
}

TEST(XmlWriter, LongValuesHaveNoLimit) {
  Fixture f;
  UString big(100000, u'\u00e9');
  f.w.AddAttribute(u"v", big);
  f.w.AddAttribute(u"w", big);
  f.w.SimpleTag(u"a");
  f.w.SetText(big);
  f.w.SimpleTag(u"b");
  std::string body = f.Body();
  EXPECT_EQ(body.size(), 3 * 200000 + std::string("<a v=\"\" w=\"\" />\r<b></b>\r").size());
  EXPECT_EQ(f.w.PendingSize(), 0u);
}

TEST(XmlWriter, Errors) {
  TKivWriteXML w;
  try {
    w.EndTag();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Empty stack");
  }
  EXPECT_THROW(w.SimpleTag(u"x"), Exception);  // no stream attached
}

// A file is written beside its target and takes its place only at Commit: a writer dropped
// before it leaves the target as it was.
TEST(XmlWriter, SaveToFileReplacesTheTargetOnlyAtCommit) {
  std::string path = ::testing::TempDir() + "quarn_xml_writer_test_" + std::to_string(::getpid()) + ".xml";
  {
    TKivWriteXML w;
    w.SaveToFile(path);
    w.SimpleTag(u"a");
    w.SaveToFile(path + ".unused");  // attached already: nothing happens
    w.Commit();
  }
  EXPECT_EQ(ReadFileBytes(path), kDecl + "<a/>\r");
  EXPECT_FALSE(FileExists(path + ".unused"));
  {
    TKivWriteXML w;
    w.SaveToFile(path);
    w.SimpleTag(u"b");
  }
  EXPECT_EQ(ReadFileBytes(path), kDecl + "<a/>\r");
  std::remove(path.c_str());
}
