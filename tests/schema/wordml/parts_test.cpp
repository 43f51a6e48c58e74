// The styles, numbering and font-table part documents: the parts of a document python3-docx
// made (tests/data/schema/wordml, make_fixtures.py) load, save and compare structurally with
// what was read, with the counts Python's parser found; hand-made parts cover the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/wordml/part_documents.h"
#include "support/cpu_clock.h"
#include "support/test_data.h"
#include "support/xml_compare.h"
#include "wordml_test_util.h"

using namespace quarn;
using namespace quarn::wordmltest;

namespace {

// A part document that records its reports.
template <class TDoc>
struct Part {
  Part() {
    Doc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) { Reported.push_back(S(e->LastErrorText())); });
  }
  void Load(const std::string& xml) {
    TBytesStream s(xml);
    Doc.LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream m;
    Doc.SaveToStream(m);
    return m.DataString();
  }
  TDoc Doc;
  std::vector<std::string> Reported;
};

std::string Wrap(const char* root, const std::string& body) {
  return std::string("<w:") + root + " xmlns:w=\"" + kNsW + "\" xmlns:r=\"" + kNsR + "\">" + body +
         "</w:" + root + ">";
}

// Loads xml, saves it, loads and saves again: both saves must be equal and the first must equal
// want structurally. Returns the reports of the first load.
template <class TDoc>
std::vector<std::string> PartRoundTrip(const std::string& xml, const std::string& want) {
  Part<TDoc> first;
  first.Load(xml);
  std::string saved = first.Save();
  EXPECT_TRUE(testing_support::XmlEqual(want, saved));
  Part<TDoc> second;
  second.Load(saved);
  EXPECT_EQ(second.Save(), saved);
  return WithoutRows(first.Reported);
}

std::string Escaped(const std::string& v) {
  std::string out;
  for (char c : v) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// On/off elements (CT_OnOff) that are not character toggles of w:rPr.
const std::set<std::string>& PlainOnOff() {
  static const std::set<std::string> names = {"w:keepNext",
                                              "w:keepLines",
                                              "w:pageBreakBefore",
                                              "w:widowControl",
                                              "w:suppressLineNumbers",
                                              "w:suppressAutoHyphens",
                                              "w:kinsoku",
                                              "w:wordWrap",
                                              "w:overflowPunct",
                                              "w:topLinePunct",
                                              "w:autoSpaceDE",
                                              "w:autoSpaceDN",
                                              "w:bidi",
                                              "w:adjustRightInd",
                                              "w:contextualSpacing",
                                              "w:mirrorIndents",
                                              "w:suppressOverlap",
                                              "w:qFormat",
                                              "w:semiHidden",
                                              "w:unhideWhenUsed",
                                              "w:locked",
                                              "w:hidden",
                                              "w:autoRedefine",
                                              "w:personal",
                                              "w:personalCompose",
                                              "w:personalReply",
                                              "w:isLgl",
                                              "w:notTrueType",
                                              "w:rtl",
                                              "w:cs",
                                              "w:specVanish",
                                              "w:oMath",
                                              "w:tblHeader",
                                              "w:cantSplit",
                                              "w:noWrap",
                                              "w:tcFitText",
                                              "w:hideMark",
                                              "w:formProt",
                                              "w:noEndnote",
                                              "w:titlePg",
                                              "w:rtlGutter",
                                              "w:bidiVisual"};
  return names;
}

// The schema's order of the children of an element, where a producer wrote another.
int SchemaPlace(const std::string& parent, const std::string& child) {
  static const std::map<std::string, std::vector<std::string>> orders = {
      {"w:lvl",
       {"w:start", "w:numFmt", "w:lvlRestart", "w:pStyle", "w:isLgl", "w:suff", "w:lvlText",
        "w:lvlPicBulletId", "w:legacy", "w:lvlJc", "w:pPr", "w:rPr"}},
  };
  auto it = orders.find(parent);
  if (it == orders.end()) return 0;
  for (size_t i = 0; i < it->second.size(); ++i)
    if (it->second[i] == child) return static_cast<int>(i);
  return static_cast<int>(it->second.size());
}

// The tree as our writer puts it, which differs from what was read as designed: every border
// has w:sz and w:space ("0" when they were not given), on/off elements outside the run
// properties carry w:val="on" (the character toggles of w:rPr stay bare), and children come in
// the schema's order.
std::string AsOurWriterPutsIt(const testing_support::XmlNode& n, const std::string& parent) {
  static const std::set<std::string> kBorderSets = {"w:tcBorders", "w:tblBorders", "w:pBdr", "w:pgBorders"};
  auto attributes = n.Attributes;
  if (kBorderSets.count(parent) || n.Name == "w:bdr") {
    attributes.emplace("w:sz", "0");
    attributes.emplace("w:space", "0");
  }
  if (PlainOnOff().count(n.Name) || (n.Name == "w:snapToGrid" && parent != "w:rPr"))
    attributes.emplace("w:val", "on");
  std::string out = "<" + n.Name;
  for (const auto& [k, v] : attributes) out += " " + k + "=\"" + Escaped(v) + "\"";
  out += ">" + Escaped(n.Text);
  std::vector<const testing_support::XmlNode*> children;
  for (const auto& c : n.Children) children.push_back(c.get());
  std::stable_sort(children.begin(), children.end(), [&](const auto* x, const auto* y) {
    return SchemaPlace(n.Name, x->Name) < SchemaPlace(n.Name, y->Name);
  });
  for (const auto* c : children) out += AsOurWriterPutsIt(*c, n.Name);
  return out + "</" + n.Name + ">";
}

std::map<std::string, int> PythonCounts(const std::string& part) {
  std::map<std::string, int> counts;
  for (const auto& row : ReadTsvRows("schema/wordml/part_counts.tsv"))
    if (row.size() == 3 && row[0] == part) counts[row[1]] = std::stoi(row[2]);
  return counts;
}

}  // namespace

TEST(WordParts, PythonDocxPartsComeBackAsRead) {
  struct Case {
    const char* file;
    std::vector<std::string> unknown;  // what our classes do not model
  };
  const Case cases[] = {{"styles.xml", {}}, {"numbering.xml", {}}, {"fontTable.xml", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string xml = ReadTestFile(TestDataPath(std::string("schema/wordml/") + c.file));
    ASSERT_FALSE(xml.empty()) << "run tests/data/schema/wordml/make_fixtures.py";
    std::string want = AsOurWriterPutsIt(*testing_support::ParseXml(xml), "");
    std::vector<std::string> reports;
    if (std::string(c.file) == "styles.xml")
      reports = PartRoundTrip<TDocxStyles>(xml, want);
    else if (std::string(c.file) == "numbering.xml")
      reports = PartRoundTrip<TDocxNumbering>(xml, want);
    else
      reports = PartRoundTrip<TDocxFontTable>(xml, want);
    EXPECT_EQ(reports, c.unknown);
  }
}

TEST(WordParts, CountsAgreeWithPythonsParser) {
  Part<TDocxStyles> styles;
  styles.Load(ReadTestFile(TestDataPath("schema/wordml/styles.xml")));
  auto py = PythonCounts("styles.xml");
  ASSERT_FALSE(py.empty()) << "run tests/data/schema/wordml/make_fixtures.py";
  TCT_Styles* st = styles.Doc.GetStyles();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->StyleKivList()->Count(), py["style"]);
  ASSERT_NE(st->LatentStyles(), nullptr);
  EXPECT_EQ(st->LatentStyles()->LsdExceptionKivList()->Count(), py["lsdException"]);
  EXPECT_EQ(st->DocDefaults() ? 1 : 0, py["docDefaults"]);

  Part<TDocxNumbering> numbering;
  numbering.Load(ReadTestFile(TestDataPath("schema/wordml/numbering.xml")));
  py = PythonCounts("numbering.xml");
  TCT_Numbering* nb = numbering.Doc.GetNumbering();
  ASSERT_NE(nb, nullptr);
  int levels = 0;
  for (int32_t i = 0; i < nb->AbstractNumKivList()->Count(); ++i)
    levels += nb->AbstractNumKivList()->Items(i)->LvlKivList()->Count();
  EXPECT_EQ(nb->AbstractNumKivList()->Count(), py["abstractNum"]);
  EXPECT_EQ(levels, py["lvl"]);
  EXPECT_EQ(nb->NumKivList()->Count(), py["num"]);
  EXPECT_EQ(nb->NumPicBulletKivList()->Count(), py["numPicBullet"]);

  Part<TDocxFontTable> fonts;
  fonts.Load(ReadTestFile(TestDataPath("schema/wordml/fontTable.xml")));
  py = PythonCounts("fontTable.xml");
  TCT_FontsList* fl = fonts.Doc.GetFonts();
  ASSERT_NE(fl, nullptr);
  int panose = 0, sigs = 0;
  for (int32_t i = 0; i < fl->FontKivList()->Count(); ++i) {
    TCT_Font* f = fl->FontKivList()->Items(i);
    EXPECT_FALSE(f->Name().empty());
    if (f->Panose1() && f->Panose1()->Val().size() == 20) ++panose;  // all ten bytes kept
    if (f->Sig()) ++sigs;
  }
  EXPECT_EQ(fl->FontKivList()->Count(), py["font"]);
  EXPECT_EQ(panose, py["panose1"]);
  EXPECT_EQ(sigs, py["sig"]);
}

TEST(WordParts, PythonDocxSectionComesBackAsRead) {
  std::string xml = ReadTestFile(TestDataPath("schema/wordml/sectPr.xml"));
  ASSERT_FALSE(xml.empty()) << "run tests/data/schema/wordml/make_fixtures.py";
  FragmentDoc d;
  d.Load(Fragment(xml));
  EXPECT_TRUE(d.Reported.empty());
  TCT_SectPr* sect = d.Frag()->SectPrKivList()->Items(0);
  TEG_SectPrContents* c = sect->EG_SectPrContents();
  ASSERT_NE(c->PgSz(), nullptr);
  EXPECT_EQ(c->PgSz()->W(), 12240);
  ASSERT_NE(c->Cols(), nullptr);
  EXPECT_EQ(c->Cols()->Space(), 720);
  // The fragment's own namespace declaration stands on the fragment, not on w:sectPr.
  std::string body = d.Body();
  std::string want = xml.substr(0, xml.find(' ')) + xml.substr(xml.find('"', xml.find("xmlns:w=\"") + 9) + 1);
  EXPECT_TRUE(testing_support::XmlEqual("<r>" + want + "<w:required/></r>", "<r>" + body + "</r>")) << body;
}

TEST(WordParts, StylesEdges) {
  // A style without (or with an empty) id, an exception without attributes, latent styles
  // without attributes, children out of order, two names, an empty docDefaults, an empty
  // revision id (written empty again), a table style whose conditional format names its type
  // after another attribute (the type is still read; the other attribute is reported).
  std::string in = Wrap(
      "styles",
      "<w:docDefaults><w:rPrDefault/></w:docDefaults>"
      "<w:latentStyles><w:lsdException/><w:lsdException w:name=\"Normal\" w:qFormat=\"1\"/></w:latentStyles>"
      "<w:style w:type=\"paragraph\" w:styleId=\"\"><w:rPr><w:b/></w:rPr><w:name w:val=\"first\"/>"
      "<w:name w:val=\"second\"/><w:basedOn w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:rsid w:val=\"\"/><w:tblStylePr w:foo=\"1\" "
      "w:type=\"firstRow\">"
      "<w:tcPr><w:shd w:val=\"clear\" w:fill=\"DDDDDD\"/></w:tcPr></w:tblStylePr>"
      "<w:tblStylePr w:type=\"band1Horz\"><w:trPr><w:cantSplit/></w:trPr></w:tblStylePr>"
      "<w:tblPr><w:tblStyleRowBandSize w:val=\"1\"/><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/>"
      "</w:tblCellMar></w:tblPr></w:style><w:style/>");
  std::string want = Wrap(
      "styles",
      "<w:latentStyles><w:lsdException w:name=\"\"/><w:lsdException w:name=\"Normal\" w:qFormat=\"1\"/>"
      "</w:latentStyles>"
      "<w:style w:type=\"paragraph\"><w:name w:val=\"second\"/><w:basedOn w:val=\"Normal\"/><w:rPr><w:b/>"
      "</w:rPr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:rsid w:val=\"\"/><w:tblPr><w:tblStyleRowBandSize "
      "w:val=\"1\"/>"
      "<w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
      "<w:tblStylePr w:type=\"firstRow\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"DDDDDD\"/></w:tcPr>"
      "</w:tblStylePr>"
      "<w:tblStylePr w:type=\"band1Horz\"><w:trPr><w:cantSplit w:val=\"on\"/></w:trPr></w:tblStylePr>"
      "</w:style><w:style/>");
  EXPECT_EQ(PartRoundTrip<TDocxStyles>(in, want), std::vector<std::string>{"Unknown Attribute \"foo\""});
}

TEST(WordParts, NumberingEdges) {
  // isLgl and lvlJc share a byte sum; the instances come after the abstract definitions; an
  // override keeps its level; the multi-level type and an empty level text are kept.
  std::string in = Wrap(
      "numbering",
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"2\"><w:startOverride "
      "w:val=\"5\"/></w:lvlOverride></w:num>"
      "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
      "<w:lvl w:ilvl=\"0\" w:tplc=\"1\"><w:lvlJc w:val=\"right\"/><w:isLgl/><w:lvlText w:val=\"\"/>"
      "<w:start w:val=\"1\"/></w:lvl><w:lvl w:ilvl=\"99999\" w:tentative=\"1\"><w:bogus/>"
      "<w:numFmt w:val=\"lowerRoman\"/></w:lvl></w:abstractNum>"
      "<w:numPicBullet w:numPicBulletId=\"3\"><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "id=\"b\" style=\"width:9pt\"><v:imagedata r:id=\"rId1\"/></v:shape></w:pict></w:numPicBullet>");
  std::string want = Wrap(
      "numbering",
      "<w:numPicBullet w:numPicBulletId=\"3\"><w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "id=\"b\" style=\"width:9pt\"><v:imagedata r:id=\"rId1\"/></v:shape></w:pict></w:numPicBullet>"
      "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/>"
      "<w:lvl w:ilvl=\"0\" w:tplc=\"00000001\"><w:start w:val=\"1\"/><w:isLgl w:val=\"on\"/><w:lvlText "
      "w:val=\"\"/>"
      "<w:lvlJc w:val=\"right\"/></w:lvl><w:lvl w:ilvl=\"99999\" w:tentative=\"1\"><w:numFmt "
      "w:val=\"lowerRoman\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"2\"><w:startOverride "
      "w:val=\"5\"/></w:lvlOverride></w:num>");
  EXPECT_EQ(PartRoundTrip<TDocxNumbering>(in, want), std::vector<std::string>{"Unknown Element \"bogus\""});

  TDocxNumbering doc;
  TCT_Numbering* nb = doc.Root()->Create_Numbering();
  TCT_AbstractNum* an = nb->Create_AbstractNumKivList()->Add();
  EXPECT_EQ(an->AbstractNumId(), -1);  // a writer sets it
  TCT_Lvl* lvl = an->Create_LvlKivList()->Add();
  EXPECT_EQ(lvl->Create_Start(), lvl->Create_Start());
  TCT_Jc* jc = lvl->Create_LvlJc();
  EXPECT_NE(lvl->Create_LvlJc(), jc);
}

TEST(WordParts, FontTableEdges) {
  // Family and pitch keep their values; the PANOSE number keeps all ten bytes; an embedded font
  // keeps its relationship; a font without children keeps its name.
  std::string in = Wrap("fonts",
                        "<w:font w:name=\"Arial\"><w:altName w:val=\"Helvetica\"/><w:panose1 "
                        "w:val=\"020B0604020202020204\"/><w:charset w:val=\"0\"/><w:family w:val=\"swiss\"/>"
                        "<w:pitch w:val=\"variable\"/><w:embedBold r:id=\"rId4\" w:fontKey=\"{A-B}\" "
                        "w:subsetted=\"1\"/></w:font><w:font w:name=\"Bare\"/><w:font/>");
  std::string want =
      Wrap("fonts",
           "<w:font w:name=\"Arial\"><w:altName w:val=\"Helvetica\"/><w:panose1 "
           "w:val=\"020B0604020202020204\"/><w:charset w:val=\"00\"/><w:family w:val=\"swiss\"/>"
           "<w:pitch w:val=\"variable\"/><w:embedBold r:id=\"rId4\" w:fontKey=\"{A-B}\" "
           "w:subsetted=\"1\"/></w:font><w:font w:name=\"Bare\"/><w:font w:name=\"\"/>");
  EXPECT_TRUE(PartRoundTrip<TDocxFontTable>(in, want).empty());
}

TEST(WordParts, TheClassFilterAndRootAttributes) {
  Part<TDocxStyles> p;
  p.Load(ReadTestFile(TestDataPath("schema/wordml/styles.xml")));
  TMemoryStream m;
  p.Doc.SaveToStreamOf<TCT_Numbering>(m);
  EXPECT_EQ(m.DataString().find("<w:styles"), std::string::npos);
  std::string s = p.Save();
  EXPECT_NE(s.find("mc:Ignorable=\"w14\""), std::string::npos);
}

// Bad input: a cut-off part raises the reader's error and keeps what was read; nesting beyond
// the reader's limit is refused; cycles and numbers out of range are kept as given.
TEST(WordParts, BadInput) {
  Part<TDocxStyles> cut;
  std::string whole = Wrap("styles",
                           "<w:style w:styleId=\"A\"><w:name w:val=\"a\"/></w:style>"
                           "<w:style w:styleId=\"B\"><w:name w:val=\"b\"/></w:style>");
  EXPECT_THROW(cut.Load(whole.substr(0, whole.find("\"b\""))), Exception);
  ASSERT_NE(cut.Doc.GetStyles(), nullptr);
  EXPECT_GE(cut.Doc.GetStyles()->StyleKivList()->Count(), 1);
  EXPECT_NE(cut.Save().find("w:styleId=\"A\""), std::string::npos);

  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<w:pPr>";
  Part<TDocxStyles> nested;
  EXPECT_THROW(nested.Load(Wrap("styles", "<w:style>" + deep)), Exception);

  std::string cycle =
      Wrap("styles",
           "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/></w:style>");
  EXPECT_TRUE(PartRoundTrip<TDocxStyles>(cycle, cycle).empty());

  std::string levels =
      Wrap("numbering",
           "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"-7\"/><w:lvl w:ilvl=\"2147483647\">"
           "<w:pPr><w:ind w:left=\"-2147483648\" w:hanging=\"2147483647\"/></w:pPr></w:lvl></w:abstractNum>");
  EXPECT_TRUE(PartRoundTrip<TDocxNumbering>(levels, levels).empty());
}

// A styles part of many styles loads and saves in time proportional to its size.
TEST(WordParts, ManyStylesInLinearTime) {
  auto part = [](int n) {
    std::string body;
    for (int i = 0; i < n; ++i) {
      std::string id = std::to_string(i);
      body += "<w:style w:type=\"paragraph\" w:styleId=\"S" + id + "\"><w:name w:val=\"s " + id +
              "\"/><w:basedOn w:val=\"S" + std::to_string(i / 2) +
              "\"/><w:pPr><w:spacing w:after=\"120\"/><w:ind w:left=\"" + id +
              "\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"24\"/></w:rPr></w:style>";
    }
    return Wrap("styles", body);
  };
  auto cost = [&](int n) {
    std::string xml = part(n);
    auto t0 = quarn::test::CpuClock::now();
    Part<TDocxStyles> p;
    p.Load(xml);
    std::string saved = p.Save();
    EXPECT_EQ(p.Doc.GetStyles()->StyleKivList()->Count(), n);
    return std::chrono::duration<double>(quarn::test::CpuClock::now() - t0).count();
  };
  cost(200);  // warm up
  double small = cost(1000), large = cost(4000);
  EXPECT_LT(large, small * 4 * 3) << small << " s for 1000 styles, " << large << " s for 4000";
}

// Parts an office suite exported (make_office_fixtures.py, opt-in): they come back as read.
TEST(WordParts, OfficeSuitePartsComeBackAsRead) {
  auto read = [](const char* name) {
    return ReadTestFile(TestDataPath(std::string("schema/wordml/") + name));
  };
  std::string styles = read("office_styles_headings_lists.xml");
  std::string numbering = read("office_numbering_three_levels.xml");
  std::string fonts = read("office_font_table.xml");
  std::string section = read("office_section_borders_columns_lines.xml");
  std::string table = read("office_table_bordered_shaded.xml");
  if (styles.empty() || numbering.empty() || fonts.empty() || section.empty() || table.empty())
    GTEST_SKIP() << "run tests/data/schema/wordml/make_office_fixtures.py";
  auto want = [](const std::string& xml) { return AsOurWriterPutsIt(*testing_support::ParseXml(xml), ""); };
  EXPECT_TRUE(PartRoundTrip<TDocxStyles>(styles, want(styles)).empty());
  EXPECT_TRUE(PartRoundTrip<TDocxNumbering>(numbering, want(numbering)).empty());
  EXPECT_TRUE(PartRoundTrip<TDocxFontTable>(fonts, want(fonts)).empty());

  // The list levels' zero indents survive (a level that cancels its style's indent).
  Part<TDocxNumbering> n;
  n.Load(numbering);
  TCT_Lvl* lvl = n.Doc.GetNumbering()->AbstractNumKivList()->Items(0)->LvlKivList()->Items(0);
  ASSERT_NE(lvl->PPr(), nullptr);
  ASSERT_NE(lvl->PPr()->PPrBase()->Ind(), nullptr);
  EXPECT_EQ(lvl->PPr()->PPrBase()->Ind()->Left(), 0);

  // The section and the table pieces read as fragments and come back as read.
  for (const std::string* xml : {&section, &table}) {
    FragmentDoc d;
    d.Load(*xml == section ? Fragment(section) : table);
    EXPECT_TRUE(d.Reported.empty());
    auto tree = testing_support::ParseXml(*xml);
    std::string expected;
    if (*xml == section) {
      tree->Attributes.clear();  // the declarations stand on the fragment
      expected = AsOurWriterPutsIt(*tree, "");
    } else {
      for (const auto& c : tree->Children) expected += AsOurWriterPutsIt(*c, "w:fragment");
    }
    EXPECT_TRUE(testing_support::XmlEqual("<r>" + expected + "<w:required/></r>", "<r>" + d.Body() + "</r>"))
        << d.Body();
  }
  FragmentDoc s;
  s.Load(Fragment(section));
  TEG_SectPrContents* c = s.Frag()->SectPrKivList()->Items(0)->EG_SectPrContents();
  ASSERT_NE(c->Cols(), nullptr);
  EXPECT_EQ(c->Cols()->Num(), 2);
  ASSERT_NE(c->PgBorders(), nullptr);
  EXPECT_NE(c->PgBorders()->Right(), nullptr);
  ASSERT_NE(c->LnNumType(), nullptr);
  EXPECT_EQ(c->LnNumType()->CountBy(), 5);
}
