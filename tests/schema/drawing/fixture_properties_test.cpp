// The fills, outlines, effect lists and 3D elements of a theme and the picture fill and
// non-visual properties of a picture written by python3-docx, with the values Python's own parser reads from
// them (tests/data/schema/drawing/make_fixtures.py, properties_expected.tsv): read through the classes under
// both readers, compared value by value, and written back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "schema/drawing/effects.h"
#include "schema/drawing/fills.h"
#include "schema/drawing/lines.h"
#include "schema/drawing/non_visual.h"
#include "schema/drawing/scene_3d.h"
#include "schema/drawing/shape_properties.h"
#include "schema/drawing/text_body.h"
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

std::string Rotation(TCT_SphereCoords* r) {
  return r ? Num(r->Lat()) + "," + Num(r->Lon()) + "," + Num(r->Rev()) : "-";
}

std::string Bevel(TCT_Bevel* b) {
  return b ? Num(b->W()) + "," + Num(b->H()) + "," + Enum(StrTST_BevelPresetType, b->Prst()) : "-";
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
  if (kind == "cNvPr" && f->A_CNvPr()->Count() == 1) {
    TCT_NonVisualDrawingProps* p = f->A_CNvPr()->Items(0);
    return "id=" + Num(p->Id()) + ";name=" + S(p->Name()) +
           ";descr=" + (p->Descr().empty() ? "-" : S(p->Descr())) + ";hidden=" + (p->Hidden() ? "1" : "0");
  }
  if (kind == "camera" && f->A_Camera()->Count() == 1) {
    TCT_Camera* c = f->A_Camera()->Items(0);
    return "prst=" + Enum(StrTST_PresetCameraType, c->Prst()) + ";zoom=" + Num(c->Zoom()) +
           ";rot=" + Rotation(c->A_Rot());
  }
  if (kind == "lightRig" && f->A_LightRig()->Count() == 1) {
    TCT_LightRig* l = f->A_LightRig()->Items(0);
    return "rig=" + Enum(StrTST_LightRigType, l->Rig()) + ";dir=" + Enum(StrTST_LightRigDirection, l->Dir()) +
           ";rot=" + Rotation(l->A_Rot());
  }
  if (kind == "sp3d" && f->A_Sp3d()->Count() == 1) {
    TCT_Shape3D* s = f->A_Sp3d()->Items(0);
    return "prstMaterial=" + Enum(StrTST_PresetMaterialType, s->PrstMaterial()) +
           ";bevelT=" + Bevel(s->A_BevelT()) + ";bevelB=" + Bevel(s->A_BevelB());
  }
  return "(nothing read)";
}

void ReplaceAll(std::string& xml, const std::string& from, const std::string& to) {
  for (size_t p = xml.find(from); p != std::string::npos; p = xml.find(from, p + to.size()))
    xml.replace(p, from.size(), to);
}

// The differences a save makes on purpose: a picture's fill and a shape's non-visual
// properties are written under the fragment's own names for them, with the family's prefix;
// RGB values are written in upper case; a blip writes its effects in the schema's order (the
// fixed alpha effects before brightness and contrast); a stretch always writes its fill
// rectangle.
std::string WithExpectedDifferences(std::string xml) {
  ReplaceAll(xml, "<a:stretch/>", "<a:stretch><a:fillRect/></a:stretch>");
  xml = std::regex_replace(xml, std::regex("(<a:lum [^>]*/>)(<a:alphaModFix [^>]*/>)"), "$2$1");
  ReplaceAll(xml, "<pic:blipFill", "<a:blipFill");
  ReplaceAll(xml, "</pic:blipFill", "</a:blipFill");
  ReplaceAll(xml, "<p:cNvPr", "<pic:cNvPr");
  ReplaceAll(xml, "</p:cNvPr", "</pic:cNvPr");
  const std::string rgb = "srgbClr val=\"";
  for (size_t p = xml.find(rgb); p != std::string::npos; p = xml.find(rgb, p + 1))
    for (size_t i = p + rgb.size(); i < xml.size() && xml[i] != '"'; ++i)
      xml[i] = static_cast<char>(toupper(xml[i]));
  return xml;
}

}  // namespace

TEST(DrawingPropertyFixtures, ReadAsPythonSeesThemAndRoundTrip) {
  std::vector<Expected> rows = ReadExpected();
  ASSERT_GE(rows.size(), 17u) << "run tests/data/schema/drawing/make_fixtures.py";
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

// Drawing elements an office suite exported (made by the opt-in make_office_fixtures.py and
// make_office_text_fixtures.py): read without reports under both readers and written back to
// the same structure. The fragment reads a paragraph's end-run properties as run properties.
TEST(DrawingPropertyFixtures, OfficeExportReadsAndRoundTrips) {
  std::string missing;
  for (const char* name :
       {"office_text_run_properties.xml", "office_paragraph_properties_lists_spacing.xml",
        "office_custom_geometry_polygon.xml", "office_text_autofit.xml", "office_non_visual_properties.xml",
        "office_picture_fill_transparent_brightened.xml", "office_outline_dashed_arrow.xml"}) {
    std::ifstream in(TestDataPath(std::string("schema/drawing/") + name));
    if (!in) {
      missing += std::string(" ") + name;
      continue;
    }
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReplaceAll(xml, "a:endParaRPr", "a:rPr");
    for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
      SCOPED_TRACE(std::string(name) + (flavour == krfDrawing ? " (drawing reader)" : " (wordml reader)"));
      FragmentDoc d(flavour);
      d.Load(Fragment(xml));
      EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
      EXPECT_TRUE(XmlEqual(Fragment(WithExpectedDifferences(xml)), d.Save()));
    }
  }
  if (!missing.empty())
    GTEST_SKIP() << "not made (the office fixture scripts in tests/data/schema/drawing are opt-in):"
                 << missing;
}

// Shapes with text bodies and geometry an office suite exported to a presentation (the opt-in
// make_office_text_fixtures.py), read as shapes under both readers: the presentation's own
// non-visual part (p:nvPr) is reported; written back under the shape's names with the
// differences a save makes on purpose (an empty list style, no empty guide lists in a custom
// geometry, RGB values in upper case).
TEST(DrawingPropertyFixtures, OfficeShapesWithTextReadAndRoundTrip) {
  std::ifstream in(TestDataPath("schema/drawing/office_shapes_with_text.xml"));
  if (!in) GTEST_SKIP() << "not made (tests/data/schema/drawing/make_office_text_fixtures.py is opt-in)";
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected = xml;
  ReplaceAll(expected, "<p:", "<pic:");
  ReplaceAll(expected, "</p:", "</pic:");
  ReplaceAll(expected, "<pic:nvPr/>", "");
  ReplaceAll(expected, "</a:bodyPr>", "</a:bodyPr><a:lstStyle/>");
  ReplaceAll(expected, "<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/>", "<a:custGeom>");
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    SCOPED_TRACE(flavour == krfDrawing ? "drawing reader" : "wordml reader");
    FragmentDoc d(flavour);
    d.Load(Fragment(xml));
    ASSERT_EQ(d.Reported.size(), 3u);
    for (const std::string& r : d.Reported) EXPECT_NE(r.find("nvPr\""), std::string::npos) << r;
    TKIVList<TCT_Shape>* shapes = d.Frag()->A_Sp();
    ASSERT_EQ(shapes->Count(), 3);
    TCT_TextBody* text = shapes->Items(0)->TxBody();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->AsPlainText().substr(0, 37), u"Plain and strong text with a hyperlin");
    EXPECT_DOUBLE_EQ(text->MaxFontHeight(), 20.0);
    EXPECT_NE(shapes->Items(1)->TxBody()->BodyPr()->EG_TextAutofit()->A_SpAutoFit(), nullptr);
    TCT_CustomGeometry2D* geometry = shapes->Items(2)->SpPr()->Geometry()->CustGeom();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->A_PathLst()->A_PathKivList()->Items(0)->Commands()->Count(), 7);
    EXPECT_TRUE(XmlEqual(Fragment(WithExpectedDifferences(expected)), d.Save()));
  }
}
