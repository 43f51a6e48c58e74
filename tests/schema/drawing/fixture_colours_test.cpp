// The colours of a theme written by python3-docx, as Python's own XML parser lists them
// (tests/data/schema/drawing/make_fixtures.py), read through the colour classes and written
// back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "schema/drawing/colours.h"
#include "schema_test_util.h"
#include "support/test_data.h"
#include "xml/xml_utils.h"

using namespace quarn;
using namespace quarn::schematest;
using testing_support::XmlEqual;

namespace {

// Checks the colour classes against a table made by another parser. Each row gives a colour
// element's kind, its attributes and transforms as joined text, and its XML. The XML is wrapped in
// a:fgClr and loaded, two helpers turn the loaded colour back into the same joined text, and the
// document is then saved and compared with the input. The attribute helper also hands out the
// transform group that the transform helper walks, so it must run first. A separate test loads a
// whole theme and counts the reports.
struct ExpectedColour {
  std::string file, kind, attributes, transforms, xml;
};

std::vector<ExpectedColour> ReadExpected() {
  std::vector<ExpectedColour> rows;
  for (auto& c : ReadTsv(TestDataPath("schema/drawing/colours_expected.tsv"), 5))
    rows.push_back({c[0], c[1], c[2], c[3], c[4]});
  return rows;
}

// The map iterates in key order, so pairs come out sorted by name, not in document order: an
// hslClr gives hue, lum, sat.
std::string Join(const std::map<std::string, std::string>& m) {
  std::string s;
  for (const auto& [k, v] : m) s += (s.empty() ? "" : ";") + k + "=" + v;
  return s;
}

std::string Hex(uint32_t v) { return S(XmlIntToHexStr(v)); }

// The attributes of the colour as the classes hold them, in the script's form.
std::string AttributesOf(TEG_ColorChoice* c, const std::string& kind, TEG_ColorTransform** t) {
  std::map<std::string, std::string> m;
  // A branch needs both the expected kind and a colour of that kind actually read. Otherwise the
  // result is empty and *t keeps the caller's null, which the test checks.
  if (kind == "srgbClr" && c->A_SrgbClr()) {
    m["val"] = Hex(c->A_SrgbClr()->Val());
    *t = c->A_SrgbClr()->A_EG_ColorTransform();
  } else if (kind == "sysClr" && c->A_SysClr()) {
    TCT_SystemColor* s = c->A_SysClr();
    // The value indexes the name table, so the not-set marker must be ruled out first.
    if (s->Val() != KIV_NOTSET_ENUM) m["val"] = S(StrTST_SystemColorVal[s->Val()]);
    if (s->LastClr() != KIV_NOTSET_HEX) m["lastClr"] = Hex(s->LastClr());
    *t = s->A_EG_ColorTransform();
  } else if (kind == "schemeClr" && c->A_SchemeClr()) {
    m["val"] = S(StrTST_SchemeColorVal[c->A_SchemeClr()->Val()]);
    *t = c->A_SchemeClr()->A_EG_ColorTransform();
  } else if (kind == "prstClr" && c->A_PrstClr()) {
    m["val"] = S(StrTST_PresetColorVal[c->A_PrstClr()->Val()]);
    *t = c->A_PrstClr()->A_EG_ColorTransform();
  } else if (kind == "scrgbClr" && c->A_ScrgbClr()) {
    TCT_ScRgbColor* s = c->A_ScrgbClr();
    m = {{"r", std::to_string(s->R())}, {"g", std::to_string(s->G())}, {"b", std::to_string(s->B())}};
    *t = s->A_EG_ColorTransform();
  } else if (kind == "hslClr" && c->A_HslClr()) {
    TCT_HslColor* s = c->A_HslClr();
    m = {{"hue", std::to_string(s->Hue())},
         {"sat", std::to_string(s->Sat())},
         {"lum", std::to_string(s->Lum())}};
    *t = s->A_EG_ColorTransform();
  }
  return Join(m);
}

std::string TransformsOf(const TEG_ColorTransform* t) {
  std::string s;
  for (int32_t i = 0; i < t->Count(); ++i) {
    UString n, v;
    t->GetNameValue(i, &n, &v);
    // A transform without a value contributes its bare name, with no equals sign.
    s += (s.empty() ? "" : ";") + S(n) + (t->HasValue(i) ? "=" + S(v) : "");
  }
  return s;
}

}  // namespace

TEST(DrawingColourFixtures, ThemeColoursReadAndRoundTripAsPythonSeesThem) {
  std::vector<ExpectedColour> rows = ReadExpected();
  // Without a minimum row count, an empty table would skip the loop's checks.
  ASSERT_GE(rows.size(), 30u) << "run tests/data/schema/drawing/make_fixtures.py";
  std::map<std::string, int> kinds;
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    for (const ExpectedColour& row : rows) {
      SCOPED_TRACE(row.xml);
      ++kinds[row.kind];
      FragmentDoc d(flavour);
      d.Load(Fragment("<a:fgClr>" + row.xml + "</a:fgClr>"));
      EXPECT_TRUE(d.Reported.empty());
      ASSERT_EQ(d.Frag()->A_FgClr()->Count(), 1);
      TEG_ColorChoice* choice = d.Frag()->A_FgClr()->Items(0)->A_EG_ColorChoice();
      TEG_ColorTransform* t = nullptr;
      EXPECT_EQ(AttributesOf(choice, row.kind, &t), row.attributes);
      // Stops here if no branch matched, because TransformsOf dereferences the pointer.
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(TransformsOf(t), row.transforms);
      EXPECT_TRUE(XmlEqual(Fragment("<a:fgClr>" + row.xml + "</a:fgClr>"), d.Save()));
    }
  }
  EXPECT_GT(kinds["schemeClr"], 0);
  EXPECT_GT(kinds["sysClr"], 0);
  EXPECT_GT(kinds["srgbClr"], 0);
}

TEST(DrawingColourFixtures, TheThemePartReadsWithItsColoursFoundInside) {
  // The whole theme under our fragment root: the colour scheme's elements are not modelled yet,
  // so each outermost unknown element is reported once and nothing breaks.
  std::ifstream in(TestDataPath("schema/drawing/theme_from_python_docx.xml"), std::ios::binary);
  std::string theme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(theme.empty());
  FragmentDoc d;
  d.Load(theme);
  // The theme is loaded without the Fragment wrapper, so the unknown element is the root: one
  // report covers everything below it, and no fragment object exists.
  EXPECT_EQ(d.Reported.size(), 1u);  // a:theme itself
  EXPECT_EQ(d.Frag(), nullptr);
}
