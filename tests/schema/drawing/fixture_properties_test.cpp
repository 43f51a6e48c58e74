// The fills, outlines and effect lists of a theme and the picture fill of a picture written by
// python3-docx, with the values Python's own parser reads from them
// (tests/data/schema/drawing/make_fixtures.py, properties_expected.tsv): read through the
// classes under both readers, compared value by value, and written back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "schema/drawing/effects.h"
#include "schema/drawing/fills.h"
#include "schema/drawing/lines.h"
#include "schema_test_util.h"
#include "support/test_data.h"
#include "xml/xml_utils.h"

using namespace quarn;
using namespace quarn::schematest;
using testing_support::XmlEqual;

namespace {

struct Expected {
  std::string file, kind, values, xml;
};

std::vector<Expected> ReadExpected() {
  std::vector<Expected> rows;
  for (auto& c : ReadTsv(TestDataPath("schema/drawing/properties_expected.tsv"), 4))
    rows.push_back({c[0], c[1], c[2], c[3]});
  return rows;
}

std::string Num(int32_t v) { return std::to_string(v); }
std::string Bool(uint8_t v) { return v == KIV_NOTSET_BOOL ? "-" : v ? "1" : "0"; }
template <size_t N>
std::string Enum(const char16_t* const (&values)[N], uint16_t v) {
  return v < N ? S(values[v]) : "-";
}

std::string ColourOf(TEG_ColorChoice* c) {
  if (c->A_SchemeClr()) return "schemeClr:" + Enum(StrTST_SchemeColorVal, c->A_SchemeClr()->Val());
  if (c->A_SrgbClr()) return "srgbClr:" + S(XmlIntToHexStr(c->A_SrgbClr()->Val()));
  if (c->A_PrstClr()) return "prstClr:" + Enum(StrTST_PresetColorVal, c->A_PrstClr()->Val());
  if (c->A_SysClr()) return "sysClr:" + Enum(StrTST_SystemColorVal, c->A_SysClr()->Val());
  return "-";
}

std::string Rect(TCT_RelativeRect* r) {
  return r ? Num(r->L()) + "," + Num(r->T()) + "," + Num(r->R()) + "," + Num(r->B()) : "-";
}

// The values the classes hold, in the script's form.
std::string ValuesOf(TCT_DrawingFragment* f, const std::string& kind) {
  TEG_FillProperties* fill = f->A_EG_FillProperties();
  if (kind == "solidFill" && fill->A_SolidFill())
    return "colour=" + ColourOf(fill->A_SolidFill()->A_EG_ColorChoice());
  if (kind == "gradFill" && fill->A_GradFill()) {
    TCT_GradientFillProperties* g = fill->A_GradFill();
    std::string s = "rotWithShape=" + Bool(g->RotWithShape()) + ";stops=";
    TCT_GradientStopKivList* stops = g->A_GsLst()->A_Gs();
    for (int32_t i = 0; i < stops->Count(); ++i)
      s += (i ? "," : "") + Num(stops->Items(i)->Pos()) + "/" + ColourOf(stops->Items(i)->A_EG_ColorChoice());
    if (TCT_LinearShadeProperties* lin = g->A_EG_ShadeProperties()->A_Lin())
      s += ";lin=" + Num(lin->Ang()) + "/" + Bool(lin->Scaled());
    if (TCT_PathShadeProperties* p = g->A_EG_ShadeProperties()->A_Path())
      s += ";path=" + Enum(StrTST_PathShadeType, p->Path()) + "/" + Rect(p->A_FillToRect());
    return s;
  }
  if (kind == "ln" && f->A_Ln()->Count() == 1) {
    TCT_LineProperties* ln = f->A_Ln()->Items(0);
    TEG_LineFillProperties* lf = ln->A_EG_LineFillProperties();
    std::string fk = lf->A_NoFill()      ? "noFill"
                     : lf->A_SolidFill() ? "solidFill"
                     : lf->A_GradFill()  ? "gradFill"
                     : lf->A_PattFill()  ? "pattFill"
                                         : "-";
    TCT_PresetLineDashProperties* dash = ln->A_EG_LineDashProperties()->A_PrstDash();
    return "w=" + Num(ln->W()) + ";cap=" + Enum(StrTST_LineCap, ln->Cap()) +
           ";cmpd=" + Enum(StrTST_CompoundLine, ln->Cmpd()) +
           ";algn=" + Enum(StrTST_PenAlignment, ln->Algn()) + ";fill=" + fk +
           ";dash=" + (dash ? Enum(StrTST_PresetLineDashVal, dash->Val()) : "-");
  }
  if (kind == "effectLst" && f->A_EffectLst()->Count() == 1 && f->A_EffectLst()->Items(0)->A_OuterShdw()) {
    TCT_OuterShadowEffect* s = f->A_EffectLst()->Items(0)->A_OuterShdw();
    return "outerShdw=" + Num(s->BlurRad()) + "," + Num(s->Dist()) + "," + Num(s->Dir()) + "," +
           (s->RotWithShape() ? "1" : "0") + ";colour=" + ColourOf(s->A_EG_ColorChoice());
  }
  if (kind == "blipFill" && fill->A_BlipFill()) {
    TCT_BlipFillProperties* b = fill->A_BlipFill();
    TCT_StretchInfoProperties* st = b->A_EG_FillModeProperties()->A_Stretch();
    return "embed=" + (b->A_Blip() ? S(b->A_Blip()->R_Embed()) : "-") + ";stretch=" + (st ? "1" : "0") +
           ";fillRect=" + (st ? Rect(st->A_FillRect()) : "-");
  }
  return "(nothing read)";
}

// The differences a save makes on purpose: a picture's fill is written under the fragment's own
// name for it, with the family's prefix.
std::string WithExpectedDifferences(std::string xml) {
  for (const std::string from : {"<pic:blipFill", "</pic:blipFill"}) {
    size_t p;
    while ((p = xml.find(from)) != std::string::npos)
      xml.replace(p, from.size(), from[1] == '/' ? "</a:blipFill" : "<a:blipFill");
  }
  return xml;
}

}  // namespace

TEST(DrawingPropertyFixtures, ReadAsPythonSeesThemAndRoundTrip) {
  std::vector<Expected> rows = ReadExpected();
  ASSERT_GE(rows.size(), 13u) << "run tests/data/schema/drawing/make_fixtures.py";
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    for (const Expected& e : rows) {
      SCOPED_TRACE(e.kind + " of " + e.file +
                   (flavour == krfDrawing ? " (drawing reader)" : " (wordml reader)"));
      FragmentDoc d(flavour);
      d.Load(Fragment(e.xml));
      EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
      ASSERT_NE(d.Frag(), nullptr);
      EXPECT_EQ(ValuesOf(d.Frag(), e.kind), e.values);
      EXPECT_TRUE(XmlEqual(Fragment(WithExpectedDifferences(e.xml)), d.Save()));
    }
  }
}

// Drawing elements an office suite exported (made by the opt-in make_office_fixtures.py):
// read without reports under both readers and written back to the same structure.
TEST(DrawingPropertyFixtures, OfficeExportReadsAndRoundTrips) {
  for (const char* name :
       {"office_picture_fill_transparent_brightened.xml", "office_outline_dashed_arrow.xml"}) {
    std::ifstream in(TestDataPath(std::string("schema/drawing/") + name));
    if (!in)
      GTEST_SKIP() << name << " not made (tests/data/schema/drawing/make_office_fixtures.py is opt-in)";
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
      SCOPED_TRACE(std::string(name) + (flavour == krfDrawing ? " (drawing reader)" : " (wordml reader)"));
      FragmentDoc d(flavour);
      d.Load(Fragment(xml));
      EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
      EXPECT_TRUE(XmlEqual(Fragment(WithExpectedDifferences(xml)), d.Save()));
    }
  }
}
