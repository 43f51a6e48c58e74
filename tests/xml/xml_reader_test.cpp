#include "xml/xml_reader.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>

#include "base/exception.h"
#include "xml/simple_dom.h"
#include "xml_test_util.h"

using namespace quarn;
using quarn::xmltest::RecordingReader;

namespace {

std::string Events(std::string_view xml, bool html = false) {
  RecordingReader r;
  r.Load(xml, html);
  return r.Joined();
}

std::string ErrorOf(std::string_view xml, bool html = false) {
  try {
    RecordingReader r;
    r.Load(xml, html);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

std::string XmlDataPath(const std::string& name) {
  const char* root = std::getenv("QUARN_TEST_DATA");
  return std::string(root ? root : "data") + "/xml/" + name;
}

}  // namespace

TEST(XmlReader, EventsOfTheBasicForms) {
  struct Case {
    const char* xml;
    const char* events;
  } cases[] = {
      {"<a x='1' y=\"2\"/>", "B a x=1 y=2|E a"},
      {"<?xml version=\"1.0\"?>\r\n<r><b>t</b></r>", "D xml|B r|B b {t}|E b|E r"},
      {"<a x = '1'/>", "B a x=1|E a"},  // blanks around '=' are allowed
      {"<e x\t=\n\"1\"  y  =  '2' z='3'/>", "B e x=1 y=2 z=3|E e"},
      {"<a x=1 y = '2'>", "B a y=2"},               // after an unquoted value the next name is still found
      {"<a a='1'b='2'/>", "B a a=1 a='1'b=2|E a"},  // no blank: the name runs from the previous one
      {"<a x=1 y='2'>", "B a y=2"},                 // an unquoted value stores nothing
      {"<a v='x>y/z?<'/>", "B a v=x>y/z?<|E a"},    // markup bytes inside a value
      {"<w:p w:val='1'></w:p>", "B w:p w:val=1|E w:p"},
      {"<a> </a>", "B a { }|E a"},
      {"<a>x<!--c-->y</a>", "B a {x}|C c|E a"},
      {"<a><!---x---></a>", "B a|C -x-|E a"},  // "--->" leaves one dash
      {"<e>a&amp;b&#60;c&unknown;d</e>", "B e {a&b<cd}|E e"},
      {"<e v='l1&#xA;l2'/>", "B e v=l1\nl2|E e"},
      {"<e>l1&#xA;l2&#10;</e>", "B e {l1\nl2\n}|E e"},  // numeric references in text too
      {"<e>AT&T; &amp &#xZZ; &#0; &#x1F600;</e>", "B e {AT &amp   \xF0\x9F\x98\x80}|E e"},
      {"<\xC3\xA9 \xC3\xA0='\xC3\xBC'/>", "B \xC3\xA9 \xC3\xA0=\xC3\xBC|E \xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Events(c.xml), c.events) << c.xml;
}

TEST(XmlReader, NamesPrefixesAndHashes) {
  struct Probe : TKivReadXML {
    void BeginTag() override {
      EXPECT_EQ(S(Namespace()), "w");
      EXPECT_EQ(S(Tag()), "p");
      EXPECT_EQ(S(QName()), "w:p");
      EXPECT_EQ(QNameHashA(), 289u);
      EXPECT_EQ(QNameHashB(), KivHashB("w:p"));
      EXPECT_EQ(NameHashA(u"a:"), KivHashA("a:p"));
      EXPECT_STREQ(QNameP(), "w:p");
      EXPECT_STREQ(QNameT(), "p");
      EXPECT_TRUE(CmpTag(u"p"));
      EXPECT_EQ(S(FindAttribute(u"w:val")), "a&b");
      EXPECT_EQ(Attributes().GetHashA(0), KivHashA("w:val"));
      ClearNamespace();
      EXPECT_EQ(S(QName()), "p");
      EXPECT_EQ(QNameHashA(), 112u);
      EXPECT_TRUE(HasNamespace());
      EXPECT_EQ(S(QNameAsRead()), "w:p");
      ++Seen;
    }
    int Seen = 0;
  } r;
  TBytesStream s("<w:p w:val='a&amp;b'/>");
  r.LoadFromStream(s);
  EXPECT_EQ(r.Seen, 1);
}

TEST(XmlReader, TextAndEntityModes) {
  RecordingReader r;
  r.SetDecodeEnteties(false);
  r.Load("<e>a&amp;b&#60;c&unknown;d</e>");
  EXPECT_EQ(r.Joined(), "B e {a&amp;b&#60;c&unknown;d}|E e");
  RecordingReader raw;
  raw.SetDecodeUTF8(false);
  raw.Load("<e>\xC3\xA9</e>");
  EXPECT_EQ(raw.Events[0], "B e {\xC3\x83\xC2\xA9}");  // bytes taken one for one

  // Text may be asked for more than once without decoding twice.
  struct Twice : TKivReadXML {
    void BeginTag() override {
      First = S(Text());
      Second = S(Text());
    }
    std::string First, Second;
  } t;
  TBytesStream s("<e>&amp;amp;</e>");
  t.LoadFromStream(s);
  EXPECT_EQ(t.First, "&amp;");
  EXPECT_EQ(t.Second, "&amp;");
}

// ASCII text is widened in blocks; any other byte, wherever it stands, goes to the full decoder.
TEST(XmlReader, TextOfEveryLengthAndMixDecodes) {
  struct Capture : TKivReadXML {
    void BeginTag() override { Got = Text(); }
    UString Got;
  };
  for (size_t n : {1, 15, 16, 17, 31, 32, 33, 100})
    for (std::string_view odd : {"", "\xC3\xA9", "\xE2\x80\x99", "\xF0\x9F\x98\x80", "\xFF", "&lt;"})
      for (size_t at : {size_t{0}, n / 2, n - 1, n}) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += char('a' + i % 26);
        text.insert(at, odd);
        Capture c;
        TBytesStream s("<e>" + text + "</e>");
        c.LoadFromStream(s);
        const std::string want = odd == "&lt;" ? text.replace(at, 4, "<") : text;
        EXPECT_EQ(c.Got, Utf8ToUtf16(want)) << n << " " << at << " " << odd;
      }
}

TEST(XmlReader, DeclarationEncoding) {
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"),
            "Unsupported encoding of xml: \"ISO-8859-1\". Must be utf-8");
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"UTF8\"?><a/>"),
            "Unsupported encoding of xml: \"UTF8\". Must be utf-8");
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"), "no error");
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"us-ascii\"?><a/>"), "no error");
  // A UTF-16 declaration is only true of data that was UTF-16.
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>"),
            "Unsupported encoding of xml: \"UTF-16\". Must be utf-8");
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>"),
            "Unsupported encoding of xml: \"windows-1252\". Must be utf-8");
  EXPECT_EQ(ErrorOf("<?xml version=\"1.0\"?><a/>"), "no error");
  EXPECT_EQ(Events("<?pi encoding='latin1'?><a/>"), "D pi|B a|E a");
}

// UTF-16 documents of make_utf16_documents.py, in either byte order, told by a byte-order mark
// or by the declaration alone, read as their UTF-8 form by the reader and by the DOM.
TEST(XmlReader, Utf16DocumentsAreReadAsUtf8) {
  const std::string expected =
      "D xml|B w\xC3\xB6rter \xC3\xA9t\xC3\xA9=caf\xC3\xA9 \xF0\x9F\x98\x80 {Gr\xC3\xBC\xC3\x9F"
      "e & \xF0\x9F\x98\x80}|B leer|E leer|E w\xC3\xB6rter";
  for (const char* file :
       {"utf16le_bom.xml", "utf16be_bom.xml", "utf16le_declared.xml", "utf16be_declared.xml"}) {
    std::string bytes = ReadFileBytes(XmlDataPath(file));
    ASSERT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(Events(bytes), expected) << file;
    TKivSimpleDOM dom;
    dom.LoadFromFile(XmlDataPath(file));
    ASSERT_EQ(dom.Root()->Count(), 1) << file;
    TKivDOMNode* root = dom.Root()->GetItems(0);
    EXPECT_EQ(S(root->QName()), "w\xC3\xB6rter") << file;
    EXPECT_EQ(S(root->Attributes().FindValue(u"\u00e9t\u00e9")), "caf\xC3\xA9 \xF0\x9F\x98\x80") << file;
    EXPECT_EQ(S(root->Content()),
              "Gr\xC3\xBC\xC3\x9F"
              "e & \xF0\x9F\x98\x80")
        << file;
  }
  // An unpaired surrogate becomes U+FFFD; an odd last byte is dropped.
  EXPECT_EQ(Events(std::string("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0\x41", 19)), "B a {\xEF\xBF\xBD}|E a");
}

TEST(XmlReader, DoctypeAndCDataSkipOnlyTheirOwnConstruct) {
  EXPECT_EQ(Events("<!DOCTYPE x><a/>"), "B a|E a");
  EXPECT_EQ(Events("<!DOCTYPE x [<!ENTITY e 'boom'> <!ELEMENT a ANY>]><a>&e;</a>"), "B a {}|E a");
  EXPECT_EQ(Events("<!DOCTYPE x SYSTEM \"a>b\"><a/>"), "B a|E a");
  EXPECT_EQ(Events("<a><![CDATA[x<y&amp;]]><b/></a>"), "B a {x<y&amp;}|B b|E b|E a");
  EXPECT_EQ(Events("<a>1 &amp; <![CDATA[<2>]]> &lt; 3</a>"), "B a {1 & <2> < 3}|E a");
  EXPECT_EQ(Events("<a><b/><![CDATA[x]]><c/></a>"), "B a|B b|E b|B c|E c|E a");
  // HTML mode reports every "<!" construct as a comment.
  EXPECT_EQ(Events("<!DOCTYPE x><a/>", true), "C DOCTYPE x|B a|E a");
}

TEST(XmlReader, ShortAndBrokenInput) {
  RecordingReader r;
  EXPECT_EQ(r.Load("<a"), 0);  // fewer than 3 bytes: nothing
  EXPECT_TRUE(r.Events.empty());
  EXPECT_EQ(ErrorOf("abc"), "Syntax error in XML: can not find \"<\"");
  EXPECT_EQ(ErrorOf("<a><b x='1"), "Unexcpected end of file in XML");
  EXPECT_EQ(ErrorOf("<a><bc"), "Unexcpected end of file in XML");
  EXPECT_EQ(Events("<a/><b/>tail<c/>"), "B a|E a|B b|E b|B c|E c");  // no text for an empty element
  EXPECT_EQ(ErrorOf("<a><!-- open"), "Unexcpected end of file in XML");
  EXPECT_EQ(ErrorOf("<a><![CDATA[x"), "Unexcpected end of file in XML");
  EXPECT_EQ(ErrorOf("<!DOCTYPE x [ <a/>"), "Unexcpected end of file in XML");
  // Unbalanced and garbage markup passes as events.
  EXPECT_EQ(Events("</x><a></b>"), "E x|B a|E b");
  EXPECT_EQ(Events("<<<>>>"), "B << {>>}");
  // Trailing text after the document is no error.
  EXPECT_EQ(Events("<a/>\n\n\n"), "B a|E a");
  EXPECT_EQ(Events("<a/><!-- c -->\n\n\n"), "B a|E a|C  c ");
}

TEST(XmlReader, LimitsGiveClearErrors) {
  RecordingReader r;
  TKivReadLimits lim;
  lim.MaxDepth = 3;
  r.SetLimits(lim);
  EXPECT_NO_THROW(r.Load("<a><b><c/></b></a><a><b><c></c></b></a>"));
  try {
    r.Load("<a><b><c><d/></c></b></a>");
    FAIL();
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "XML elements nested too deeply (limit 3)");
  }
  lim = TKivReadLimits();
  lim.MaxAttributes = 2;
  lim.MaxNameLength = 8;
  r.SetLimits(lim);
  EXPECT_THROW(r.Load("<a x='1' y='2' z='3'/>"), EOutOfResources);
  EXPECT_THROW(r.Load("<abcdefghij/>"), EOutOfResources);
  EXPECT_THROW(r.Load("<a abcdefghij='1'/>"), EOutOfResources);
  lim = TKivReadLimits();
  lim.MaxStreamSize = 10;
  r.SetLimits(lim);
  EXPECT_THROW(r.Load("<a>01234567890</a>"), EOutOfResources);
  // The default depth limit holds against a deep document without recursion.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  RecordingReader d;
  EXPECT_THROW(d.Load(deep), EOutOfResources);
}

TEST(XmlReader, TrickledStreamReadsWhole) {
  std::string xml = "<r>";
  for (int i = 0; i < 50; ++i) xml += "<i n='" + std::to_string(i) + "'>t" + std::to_string(i) + "</i>";
  xml += "</r>";
  RecordingReader whole;
  whole.Load(xml);
  RecordingReader trickle;
  quarn::xmltest::TrickleStream s(xml, 10);
  EXPECT_EQ(trickle.LoadFromStream(s), static_cast<int64_t>(xml.size()));
  EXPECT_EQ(trickle.Events, whole.Events);
  EXPECT_EQ(trickle.Events.size(), 102u);
}

TEST(XmlReader, RowsCountLineFeedsBeforeTheEvent) {
  RecordingReader r;
  r.Load("<a>\n<b/></a>");
  ASSERT_EQ(r.Events.size(), 4u);
  EXPECT_EQ(r.Rows[0], 1);  // the text after <a> is counted first
  r.Events.clear();
  r.Rows.clear();
  r.Load("<a>\n\n<b/></a>");
  EXPECT_EQ(r.Rows[0], 2);  // every load starts at row 0
}

// A caller that lets the scanned text go as each item ends reads the same texts, attributes and
// rows as one that keeps it, and the memory of the text behind it is given back during the load.
TEST(XmlReader, ReleasingScannedTextKeepsEventsAndGivesPagesBack) {
  struct Reader : TKivReadXML {
    bool Release = false;
    std::vector<std::string> Seen;
    const char* FirstText = nullptr;
    bool FirstPageResident = true;
    void BeginTag() override {
      std::string e = std::string(TagView());
      for (int32_t i = 0; i < Attributes().Count(); ++i) e += " " + S(Attributes().GetValues(i));
      if (HasText()) {
        const std::string_view t = TextView();
        if (!FirstText) FirstText = t.data();
        e += " {" + std::string(t) + "}";
      }
      Seen.push_back(e + " @" + std::to_string(Row()));
    }
    void EndTag() override {
      if (TagView() == "r") {
        // The last event of the load: the page of the first text is still mapped.
        static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        auto* at = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(FirstText) / page * page);
        unsigned char resident = 1;
        if (mincore(at, page, &resident) == 0) FirstPageResident = resident & 1;
        return;
      }
      if (Release) ReleaseScanned();
    }
  };
  std::string xml = "<r>\n";
  for (int i = 0; xml.size() < (size_t{3} << 20); ++i)
    xml += "<i n='" + std::to_string(i) + "'>text &amp; more " + std::to_string(i) + "</i>\n";
  xml += "</r>";
  Reader keep, release;
  release.Release = true;
  TBytesStream a(xml), b(xml);
  keep.LoadFromStream(a);
  release.LoadFromStream(b);
  ASSERT_GT(keep.Seen.size(), 50000u);
  EXPECT_EQ(release.Seen, keep.Seen);
  EXPECT_TRUE(keep.FirstPageResident);
  EXPECT_FALSE(release.FirstPageResident);
}

TEST(XmlReader, AbortStopsAndTheNextLoadStartsAfresh) {
  RecordingReader r;
  r.AbortAfter = 1;
  r.Load("<a><b/><c/></a>");
  EXPECT_EQ(r.Joined(), "B a");
  EXPECT_TRUE(r.Aborted());
  r.AbortAfter = -1;
  r.Events.clear();
  EXPECT_GT(r.Load("<x/>"), 0);
  EXPECT_EQ(r.Joined(), "B x|E x");
}

TEST(XmlReader, HtmlModeAttributesAndText) {
  struct Case {
    const char* html;
    const char* events;
  } cases[] = {
      {"<input checked value=a>", "B input checked=a"},
      {"<input checked>", "B input"},
      {"<br/>", "B br|E br"},
      {"<br />", "B br"},
      {"<a\thref=x>", "B a"},
      {"<p class='c d'>\r\nHi</p>\nafter", "B p class=c d {Hi}|E p {after}"},
      {"<!-- note --><b>", "C  note |B b"},
      {"<p>x", "B p {x}"},
      {"<p a=\"1", ""},  // cut off: nothing
      // Values keep their references: the page's code page is applied after the scan.
      {"<a title='&#233;&amp;&lt;' b=&#x41;>", "B a title=&#233;&amp;&lt; b=&#x41;"},
      // Text runs on over comments and "<!" constructs up to the next tag; the comments are
      // still reported, after the tag that owns the text.
      {"<p>a<!-- c -->b<!x>c</p>d<!--e-->f", "B p {abc}|C  c |C x|E p {df}|C e"},
      {"<p>a&amp;<!--c-->&lt;b</p>", "B p {a&<b}|C c|E p"},  // references across the join
      {"<p><!--c-->\r\nHi", "B p {Hi}|C c"},                 // leading breaks of the whole text
      {"<p>a<!-- open", "B p {a}|C  open"},                  // a comment cut off by the end
  };
  for (const auto& c : cases) EXPECT_EQ(Events(c.html, true), c.events) << c.html;
  RecordingReader raw;
  raw.SetHtmlRawMode(true);
  raw.Load("<p>\r\nHi</p>", true);
  EXPECT_EQ(raw.Events[0], "B p {\r\nHi}");
}

TEST(XmlReader, AttributeListReads) {
  struct Probe : TKivReadXML {
    void BeginTag() override {
      TKivXMLAttributeList& a = Attributes();
      ASSERT_EQ(a.Count(), 6);
      EXPECT_EQ(S(a.AsString(u"s")), "x y");  // trimmed
      EXPECT_EQ(S(a.AsStringDef(u"none", u"d")), "d");
      EXPECT_TRUE(a.AsBoolDef(u"b", false));
      EXPECT_TRUE(a.AsBoolDef(u"one", false));
      EXPECT_EQ(a.AsIntegerDef(u"n", 0), 2147483647);
      EXPECT_EQ(a.AsIntegerDef(u"i", 0), 42);
      EXPECT_EQ(a.AsIntegerDef(u"s", 5), 5);
      const UString vals[] = {u"left", u"right"};
      a.BeginSnatch();
      EXPECT_EQ(a.AsEnumDef(u"e", vals, -1), 1);
      EXPECT_EQ(a.AsEnumDef(u"s", vals, -1), -1);
      EXPECT_EQ(S(a.EnumError()), "x y");
      TStringList bad;
      a.EndSnatch(bad);
      EXPECT_EQ(bad.Count(), 4);
      EXPECT_EQ(S(a.AsXmlText2(0)), "s=\" x y \"");
      TStringList pre;
      a.CollectPrefixed(u"o", pre);
      EXPECT_EQ(pre.Count(), 1);
      EXPECT_EQ(S(pre[0]), "one=1");
      EXPECT_THROW(a.GetValues(6), EListError);
    }
  } r;
  TBytesStream s("<t s=' x y ' b='TRUE' one='1' n='unbounded' i='42' e='right'/>");
  r.LoadFromStream(s);
  // After the load the list keeps its strings, not slices into a freed buffer.
  EXPECT_EQ(S(r.Attributes().GetValues(5)), "right");
}

TEST(XmlReader, AttributeListClearNamespace) {
  TKivXMLAttributeList l;
  l.Add(u"w:val", u"1");
  l.Add(u"plain", u"2");
  l.Add(u":odd", u"3");
  l.ClearNamespace();
  EXPECT_EQ(S(l.GetAttributes(0)), "val");
  EXPECT_EQ(S(l.GetAttributes(1)), "plain");
  EXPECT_EQ(S(l.GetAttributes(2)), ":odd");
  EXPECT_EQ(l.Find(u"val"), 2);  // position in the sorted index
  TKivXMLAttributeList copy;
  copy.Assign(l, 2);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(S(copy.AsXmlText()), "val=\"1\" plain=\"2\"");
}

TEST(XmlReader, HtmlModeReadsTheWholeStream) {
  // Text and tags far beyond any chunk size arrive whole.
  std::string text(200 * 1024, 'x');
  std::string html = "<p>" + text + "</p><b title='" + text + "'>" + text + "</b>";
  struct Sizes : TKivReadXML {
    std::vector<size_t> Lens;
    void BeginTag() override {
      Lens.push_back(Text().size());
      if (Attributes().Count() > 0) Lens.push_back(Attributes().GetValues(0).size());
    }
  } r;
  quarn::xmltest::TrickleStream s(html, 4096);
  r.LoadFromStreamHtml(s);
  EXPECT_EQ(r.Lens, (std::vector<size_t>{text.size(), text.size(), text.size()}));
}

TEST(XmlReader, GarbageNeverCrashes) {
  // Deterministic pseudo-random documents made of markup fragments; every outcome is either
  // events or one of the reader's exceptions.
  const char* pieces[] = {"<", ">",   "/",  "a",  "w:p",  "=",    "'",         "\"",  "&",
                          ";", "amp", "#x", "41", "<!--", "-->",  "<![CDATA[", "]]>", "<!DOCTYPE",
                          "[", "]",   "?",  " ",  "\n",   "\xC3", "\xA9",      "\0"};
  uint32_t x = 7;
  for (int doc = 0; doc < 2000; ++doc) {
    std::string s;
    int n = static_cast<int>(x % 60);
    for (int i = 0; i < n; ++i) {
      x = x * 1103515245u + 12345u;
      const char* p = pieces[(x >> 16) % std::size(pieces)];
      s += *p ? std::string(p) : std::string(1, '\0');
    }
    x = x * 1103515245u + 12345u;
    for (bool html : {false, true}) {
      try {
        RecordingReader r;
        r.Load(s, html);
      } catch (const Exception&) {}
    }
  }
}
