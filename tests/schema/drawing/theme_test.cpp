// Theme base styles: the theme of a python3-docx document (and, when its opt-in fixture exists,
// an office suite's) read through TCT_BaseStyles, compared with what Python's parser finds
// (theme_expected.tsv, make_fixtures.py) and written back; the ordered fill style lists; the
// slots written always; the loose types of the theme region.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "schema/drawing/fills.h"
#include "schema/drawing/lines.h"
#include "schema/drawing/theme_document.h"
#include "schema_test_util.h"
#include "support/test_data.h"
#include "xml/xml_utils.h"

using namespace quarn;
using namespace quarn::schematest;
using testing_support::XmlEqual;

namespace {

// A theme-elements document that records every report of its error sink.
class ThemeDoc {
 public:
  explicit ThemeDoc(TKivReaderFlavour flavour = krfDrawing) : Doc(flavour) {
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
  TCT_BaseStyles* Theme() { return Doc.Root()->A_ThemeElements(); }

  TThemeElementsDocument Doc;
  std::vector<std::string> Reported;
};

// The a:themeElements of a theme part, with the namespace declared on it.
std::string ThemeElements(const std::string& part) {
  size_t b = part.find("<a:themeElements");
  size_t e = part.find("</a:themeElements>");
  if (b == std::string::npos || e == std::string::npos) return std::string();
  std::string el = part.substr(b, e + 18 - b);
  if (el.find("xmlns:a=") == std::string::npos) el.insert(16, std::string(" xmlns:a=\"") + kNsA + "\"");
  return el;
}

// A colour scheme and a font scheme holding nothing, as they are written.
const std::string kEmptySchemes =
    "<a:clrScheme name=\"\"><a:dk1/><a:lt1/><a:dk2/><a:lt2/><a:accent1/><a:accent2/><a:accent3/><a:accent4/>"
    "<a:accent5/><a:accent6/><a:hlink/><a:folHlink/></a:clrScheme><a:fontScheme "
    "name=\"\"><a:majorFont><a:latin/>"
    "<a:ea/><a:cs/></a:majorFont><a:minorFont><a:latin/><a:ea/><a:cs/></a:minorFont></a:fontScheme>";

// What a theme loses on the way through, as the classes it uses are built: an empty typeface
// (the "not set" of a text attribute), an effect list with no effects and a miter join without
// a limit (both written only with content). Everything else is expected back as read.
std::string WithoutKnownLosses(std::string xml) {
  for (const char* lost : {" typeface=\"\"", "<a:effectLst/>", "<a:miter/>"}) {
    for (size_t p = xml.find(lost); p != std::string::npos; p = xml.find(lost, p)) {
      // The typeface of a supplemental font is written even when empty.
      if (lost[1] == 't' && xml.rfind("<a:font ", p) != std::string::npos &&
          xml.rfind("<a:font ", p) > xml.rfind('>', p)) {
        ++p;
        continue;
      }
      xml.erase(p, std::string(lost).size());
    }
  }
  return xml;
}

std::string Themed(const std::string& body) {
  return std::string("<a:themeElements xmlns:a=\"") + kNsA + "\">" + body + "</a:themeElements>";
}

std::string WithoutCR(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

// The content of the written a:themeElements, without the writer's CRs and its blank after the
// last attribute of a tag.
std::string ThemeBody(const std::string& written) {
  std::string s = Tight(WithoutCR(written));
  size_t b = s.find('>', s.find("<a:themeElements")) + 1;
  return s.substr(b, s.rfind("</a:themeElements>") - b);
}

std::string ColourOf(TEG_ColorChoice* c) {
  if (c->A_SrgbClr()) return "srgbClr:" + S(XmlIntToHexStr(c->A_SrgbClr()->Val()));
  if (c->A_SysClr()) return "sysClr:" + S(StrTST_SystemColorVal[c->A_SysClr()->Val()]);
  if (c->A_SchemeClr()) return "schemeClr:" + S(StrTST_SchemeColorVal[c->A_SchemeClr()->Val()]);
  return "-";
}

std::string Fonts(TCT_FontCollection* f) {
  auto face = [](TCT_TextFont* t) { return t ? S(t->Typeface()) : std::string(); };
  std::string s = "latin=" + face(f->A_Latin()) + "|ea=" + face(f->A_Ea()) + "|cs=" + face(f->A_Cs());
  for (int32_t i = 0; i < f->A_FontKivList()->Count(); ++i) {
    TCT_SupplementalFont* sf = f->A_FontKivList()->Items(i);
    s += "|" + S(sf->Script()) + "=" + S(sf->Typeface());
  }
  return s;
}

template <class TList>
std::string FillKinds(TList* list) {
  static const char* const kNames[] = {"noFill", "solidFill", "gradFill", "blipFill", "pattFill", "grpFill"};
  std::string s;
  for (int32_t i = 0; i < list->Fills()->Count(); ++i)
    s += std::string(i ? "," : "") + kNames[list->Fills()->KindOf(i)];
  return s;
}

std::string Repeat(const char* name, int32_t n) {
  std::string s;
  for (int32_t i = 0; i < n; ++i) s += std::string(i ? "," : "") + name;
  return s;
}

}  // namespace

TEST(DrawingTheme, PythonDocxThemeReadsAsPythonFindsItAndWritesBackUnchanged) {
  std::string part = ReadTestFile(TestDataPath("schema/drawing/theme_from_python_docx.xml"));
  std::string el = ThemeElements(part);
  ASSERT_FALSE(el.empty());
  auto rows = ReadTsv(TestDataPath("schema/drawing/theme_expected.tsv"), 3);
  ASSERT_GT(rows.size(), 20u);
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    ThemeDoc d(flavour);
    d.Load(el);
    EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
    TCT_BaseStyles* t = d.Theme();
    ASSERT_NE(t, nullptr);
    TCT_ColorScheme* cs = t->A_ClrScheme();
    TCT_ColorDC* const slots[] = {cs->A_Dk1(),     cs->A_Lt1(),     cs->A_Dk2(),     cs->A_Lt2(),
                                  cs->A_Accent1(), cs->A_Accent2(), cs->A_Accent3(), cs->A_Accent4(),
                                  cs->A_Accent5(), cs->A_Accent6(), cs->A_Hlink(),   cs->A_FolHlink()};
    const char* const slotNames[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                     "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    TCT_StyleMatrix* fm = t->A_FmtScheme();
    int32_t checked = 0;
    for (auto& r : rows) {
      SCOPED_TRACE(r[0] + " " + r[1]);
      std::string got;
      if (r[0] == "clrScheme") got = S(cs->Name());
      if (r[0] == "fontScheme") got = S(t->A_FontScheme()->Name());
      if (r[0] == "fmtScheme") got = S(fm->Name());
      if (r[0] == "majorFont") got = Fonts(t->A_FontScheme()->A_MajorFont());
      if (r[0] == "minorFont") got = Fonts(t->A_FontScheme()->A_MinorFont());
      if (r[0] == "fillStyleLst") got = FillKinds(fm->A_FillStyleLst());
      if (r[0] == "bgFillStyleLst") got = FillKinds(fm->A_BgFillStyleLst());
      if (r[0] == "lnStyleLst") got = Repeat("ln", fm->A_LnStyleLst()->A_LnKivList()->Count());
      if (r[0] == "effectStyleLst")
        got = Repeat("effectStyle", fm->A_EffectStyleLst()->A_EffectStyleKivList()->Count());
      if (r[0] == "colour") {
        for (int32_t i = 0; i < 12; ++i) {
          if (r[1] == slotNames[i]) {
            ASSERT_NE(slots[i], nullptr);
            got = ColourOf(slots[i]->A_EG_ColorChoice());
          }
        }
        EXPECT_EQ(got, r[2]);
      } else {
        EXPECT_EQ(got, r[1]);
      }
      ++checked;
    }
    EXPECT_EQ(checked, static_cast<int32_t>(rows.size()));
    EXPECT_TRUE(XmlEqual(WithoutKnownLosses(el), d.Save()));
  }
}

TEST(DrawingTheme, OfficeSuiteThemeRoundTrips) {
  std::string part = ReadTestFile(TestDataPath("schema/drawing/office_theme_elements.xml"));
  if (part.empty()) GTEST_SKIP() << "run make_office_theme_fixture.py to make the fixture";
  // Hexadecimal colours are written in capitals.
  std::string el = ThemeElements(part);
  std::string upper = el;
  std::regex hex("val=\"([0-9A-Fa-f]{6})\"");
  for (std::sregex_iterator m(el.begin(), el.end(), hex), end; m != end; ++m) {
    std::string v = (*m)[1];
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper.replace(static_cast<size_t>(m->position(1)), 6, v);
  }
  ThemeDoc d;
  d.Load(el);
  EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
  ASSERT_NE(d.Theme(), nullptr);
  EXPECT_TRUE(XmlEqual(WithoutKnownLosses(upper), d.Save()));
}

TEST(DrawingTheme, FillStyleListsKeepEveryFillInDocumentOrder) {
  // Two gradient fills (and two solid ones in the background list) stay two fills.
  const std::string fills =
      "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"/></a:gs>"
      "</a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>"
      "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
      "<a:gradFill><a:gsLst><a:gs pos=\"100000\"><a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst>"
      "<a:path path=\"circle\"/></a:gradFill>"
      "<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>";
  const std::string body = kEmptySchemes + "<a:fmtScheme><a:fillStyleLst>" + fills +
                           "</a:fillStyleLst><a:lnStyleLst/><a:effectStyleLst/><a:bgFillStyleLst>" + fills +
                           "</a:bgFillStyleLst></a:fmtScheme>";
  ThemeDoc d;
  d.Load(Themed(body));
  EXPECT_TRUE(d.Reported.empty());
  TCT_StyleMatrix* fm = d.Theme()->A_FmtScheme();
  EXPECT_EQ(FillKinds(fm->A_FillStyleLst()), "gradFill,solidFill,gradFill,solidFill");
  EXPECT_EQ(FillKinds(fm->A_BgFillStyleLst()), "gradFill,solidFill,gradFill,solidFill");
  auto* second = static_cast<TCT_GradientFillProperties*>(fm->A_FillStyleLst()->Fills()->Items(2));
  EXPECT_EQ(second->A_GsLst()->A_Gs()->Items(0)->Pos(), 100000);
  EXPECT_EQ(second->RotWithShape(), KIV_NOTSET_BOOL);  // the first gradient's attribute stays its own
  std::string written = d.Save();
  EXPECT_TRUE(XmlEqual(Themed(body), written)) << written;

  // Built from code, in the order the calls are made.
  ThemeDoc n;
  TCT_FillStyleList* list = n.Doc.ThemeElements()->Create_A_FmtScheme()->Create_A_FillStyleLst();
  list->Add_GradFill();
  list->Add_NoFill();
  list->Add_SolidFill()->A_EG_ColorChoice()->Create_SrgbClr()->SetVal(0x123456);
  EXPECT_NE(ThemeBody(n.Save()).find(
                "<a:fillStyleLst><a:gradFill/><a:noFill/><a:solidFill><a:srgbClr val=\"123456\"/>"),
            std::string::npos);
}

TEST(DrawingTheme, SlotsTheSchemaRequiresAreWrittenAlways) {
  struct Case {
    const char* name;
    std::string in, out;
  };
  const std::string empty12 =
      "<a:lt1/><a:dk2/><a:lt2/><a:accent1/><a:accent2/><a:accent3/><a:accent4/><a:accent5/><a:accent6/>"
      "<a:hlink/><a:folHlink/>";
  const std::string rest =
      "<a:fontScheme name=\"\"><a:majorFont><a:latin/><a:ea/><a:cs/></a:majorFont>"
      "<a:minorFont><a:latin/><a:ea/><a:cs/></a:minorFont></a:fontScheme>"
      "<a:fmtScheme><a:fillStyleLst/><a:lnStyleLst/><a:effectStyleLst/><a:bgFillStyleLst/>"
      "</a:fmtScheme>";
  const Case cases[] = {
      {"a scheme holding only dk1 writes the other eleven slots empty, in schema order",
       "<a:clrScheme name=\"X\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1></a:clrScheme>",
       "<a:clrScheme name=\"X\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1>" + empty12 + "</a:clrScheme>" +
           rest},
      {"every part absent: each scheme, font collection and style list written empty", "",
       "<a:clrScheme name=\"\"><a:dk1/>" + empty12 + "</a:clrScheme>" + rest},
      {"supplemental fonts keep order, their attributes written even when empty",
       "<a:fontScheme name=\"F\"><a:majorFont><a:font script=\"Jpan\" typeface=\"\"/><a:font script=\"Arab\" "
       "typeface=\"Arial\"/></a:majorFont></a:fontScheme>",
       "<a:clrScheme name=\"\"><a:dk1/>" + empty12 +
           "</a:clrScheme><a:fontScheme name=\"F\"><a:majorFont><a:latin/><a:ea/><a:cs/><a:font "
           "script=\"Jpan\" "
           "typeface=\"\"/><a:font script=\"Arab\" "
           "typeface=\"Arial\"/></a:majorFont><a:minorFont><a:latin/><a:ea/>"
           "<a:cs/></a:minorFont></a:fontScheme><a:fmtScheme><a:fillStyleLst/><a:lnStyleLst/"
           "><a:effectStyleLst/>"
           "<a:bgFillStyleLst/></a:fmtScheme>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThemeDoc d;
    d.Load(Themed(c.in));
    d.Doc.ThemeElements();
    std::string written = d.Save();
    EXPECT_EQ(ThemeBody(written), c.out);
    // What is written reads back to the same bytes.
    ThemeDoc again;
    again.Load(written);
    EXPECT_EQ(again.Save(), written);
  }
}

TEST(DrawingTheme, EffectStylesAndLineStylesKeepTheirItems) {
  const std::string body =
      kEmptySchemes +
      "<a:fmtScheme name=\"M\"><a:fillStyleLst/><a:lnStyleLst>"
      "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln><a:ln w=\"25400\"/>"
      "</a:lnStyleLst><a:effectStyleLst><a:effectStyle/><a:effectStyle><a:effectLst>"
      "<a:outerShdw blurRad=\"40000\"><a:srgbClr val=\"000000\"/></a:outerShdw></a:effectLst><a:scene3d>"
      "<a:camera prst=\"orthographicFront\"/><a:lightRig rig=\"threePt\" dir=\"t\"/></a:scene3d><a:sp3d>"
      "<a:bevelT w=\"63500\" "
      "h=\"25400\"/></a:sp3d></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst/></a:fmtScheme>";
  ThemeDoc d;
  d.Load(Themed(body));
  EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
  TCT_StyleMatrix* fm = d.Theme()->A_FmtScheme();
  ASSERT_EQ(fm->A_LnStyleLst()->A_LnKivList()->Count(), 2);
  EXPECT_EQ(fm->A_LnStyleLst()->A_LnKivList()->Items(1)->W(), 25400);
  ASSERT_EQ(fm->A_EffectStyleLst()->A_EffectStyleKivList()->Count(), 2);
  TCT_EffectStyleItem* e = fm->A_EffectStyleLst()->A_EffectStyleKivList()->Items(1);
  EXPECT_NE(e->A_Scene3d(), nullptr);
  EXPECT_NE(e->A_Sp3d(), nullptr);
  EXPECT_TRUE(XmlEqual(Themed(body), d.Save()));
}

TEST(DrawingTheme, LooseTypesReadAndWriteAndUnknownChildrenAreReported) {
  struct Case {
    const char* name;
    std::string xml;
  };
  const Case cases[] = {
      {"scale: both ratios written always, with their attributes even at 0",
       "<a:scale><a:sx n=\"1\" d=\"2\"/><a:sy n=\"0\" d=\"0\"/></a:scale>"},
      {"custom colours keep order and names",
       "<a:custClrLst><a:custClr name=\"Brand\"><a:srgbClr val=\"112233\"/></a:custClr><a:custClr>"
       "<a:schemeClr val=\"accent2\"/></a:custClr></a:custClrLst>"},
      {"most-recently-used colours: one of each kind",
       "<a:mruClr><a:srgbClr val=\"010203\"/><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:mruClr>"},
      {"fill and effect containers",
       "<a:fill><a:noFill/></a:fill><a:effect><a:effectLst><a:blur rad=\"5\"/></a:effectLst></a:effect>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FragmentDoc d;
    d.Load(Fragment(c.xml));
    EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
    EXPECT_EQ(Tight(Body(d.Save())), c.xml);
  }
  // A scale with one ratio writes the other as an empty element.
  FragmentDoc s;
  s.Load(Fragment("<a:scale><a:sy n=\"3\" d=\"4\"/></a:scale>"));
  EXPECT_EQ(Tight(Body(s.Save())), "<a:scale><a:sx/><a:sy n=\"3\" d=\"4\"/></a:scale>");

  // Unknown children inside the theme are reported and skipped; the rest is read.
  ThemeDoc u;
  u.Load(Themed(
      "<a:clrScheme name=\"S\"><a:bogus><a:dk1/></a:bogus><a:dk2><a:srgbClr val=\"0000FF\"/></a:dk2>"
      "</a:clrScheme><a:fmtScheme><a:fillStyleLst><a:lin/><a:noFill/></a:fillStyleLst></a:fmtScheme>"));
  ASSERT_EQ(u.Reported.size(), 2u);
  EXPECT_NE(u.Reported[0].find("Unknown Element \"a:bogus\""), std::string::npos);
  EXPECT_NE(u.Reported[1].find("Unknown Element \"a:lin\""), std::string::npos);
  TCT_BaseStyles* t = u.Theme();
  EXPECT_EQ(t->A_ClrScheme()->A_Dk1(), nullptr);
  EXPECT_EQ(t->A_ClrScheme()->A_Dk2()->A_EG_ColorChoice()->A_SrgbClr()->Val(), 0x0000FFu);
  EXPECT_EQ(FillKinds(t->A_FmtScheme()->A_FillStyleLst()), "noFill");
}

TEST(DrawingTheme, TextGeometryGroupCreatesWithoutFreeingTheOther) {
  ThemeDoc d;
  TEG_TextGeometry g(&d.Doc);
  TCT_CustomGeometry2D* cust = g.Create_A_CustGeom();
  TCT_PresetTextShape* warp = g.Create_A_PrstTxWarp();
  EXPECT_EQ(g.A_CustGeom(), cust);
  EXPECT_EQ(g.A_PrstTxWarp(), warp);
  g.Clear();
  EXPECT_EQ(g.A_CustGeom(), nullptr);
  EXPECT_EQ(g.A_PrstTxWarp(), nullptr);
}
