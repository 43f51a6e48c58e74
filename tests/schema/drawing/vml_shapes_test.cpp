// The VML shapes, shape types and groups, read inside a w:pict stand-in with prefixes kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "base/streams.h"
#include "schema/drawing/vml_fragment_document.h"
#include "schema/drawing/vml_shape.h"
#include "support/xml_compare.h"
#include "schema_test_util.h"

using namespace quarn;
using schematest::VmlDoc;
using testing_support::XmlEqual;

namespace {

std::string Pict(const std::string& body) {
  return "<w:pict xmlns:w=\"urn:w\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
         "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:w10=\"urn:w10\" xmlns:r=\"urn:r\">" +
         body + "</w:pict>";
}

struct RoundTrip {
  const char* name;
  std::string in;
  std::string out;  // "=" for the input itself
  std::vector<std::string> reports;
};

const char* kWatermark =
    "<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
    "path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:formulas><v:f eqn=\"sum #0 0 10800\"/><v:f eqn=\"prod #0 2 1\"/>"
    "</v:formulas><v:path textpathok=\"t\" o:connecttype=\"custom\"/><v:textpath on=\"t\" fitshape=\"t\"/>"
    "<v:handles><v:h position=\"#0,bottomRight\" xrange=\"6629,14971\"/></v:handles><o:lock v:ext=\"edit\" "
    "text=\"t\" shapetype=\"t\"/></v:shapetype>"
    "<v:shape id=\"PowerPlusWaterMarkObject\" o:spid=\"_x0000_s2049\" type=\"#_x0000_t136\" "
    "style=\"position:absolute;rotation:315\" fillcolor=\"silver\" stroked=\"f\"><v:fill opacity=\".5\"/>"
    "<v:textpath style=\"font-family:&quot;Calibri&quot;\" string=\"DRAFT\"/><w10:wrap anchorx=\"margin\"/>"
    "</v:shape>";

}  // namespace

TEST(VmlShapes, FragmentsRoundTrip) {
  const std::vector<RoundTrip> cases = {
      {"rectangle with style and fill colour only is written",
       "<v:rect style=\"width:10pt;height:5pt\" fillcolor=\"red\"/>",
       "=",
       {}},
      {"every kind",
       "<v:oval style=\"a\"/><v:image o:spid=\"s\"><v:imagedata r:id=\"rId3\" o:title=\"\"/></v:image>"
       "<v:roundrect arcsize=\"10923f\" strokecolor=\"blue\"/><v:arc startAngle=\"-90\" endAngle=\"0\" "
       "style=\"s\"/><v:curve from=\"0,0\" control1=\"1,1\" control2=\"2,2\" to=\"3,3\"/>"
       "<v:polyline points=\"0,0,10,10\" filled=\"f\"/>",
       "<v:oval style=\"a\"/><v:image o:spid=\"s\"><v:imagedata r:id=\"rId3\"/></v:image>"
       "<v:roundrect strokecolor=\"blue\" arcsize=\"10923f\"/><v:arc style=\"s\" startAngle=\"-90\" "
       "endAngle=\"0\"/><v:curve from=\"0,0\" control1=\"1,1\" control2=\"2,2\" to=\"3,3\"/>"
       "<v:polyline filled=\"0\" points=\"0,0,10,10\"/>",
       {}},
      {"group keeps every shape and nested group in order",
       "<v:group style=\"g\" coordsize=\"100,100\" editas=\"canvas\"><v:rect style=\"r1\"/><v:oval "
       "style=\"o\"/>"
       "<v:group><v:line from=\"1pt,2pt\" to=\"3pt,4pt\"/></v:group><v:shapetype id=\"t\"/><v:rect "
       "style=\"r2\"/><v:group><v:arc startAngle=\"1\"/></v:group></v:group>",
       "<v:group coordsize=\"100,100\" editas=\"canvas\" style=\"g\"><v:rect style=\"r1\"/><v:oval "
       "style=\"o\"/>"
       "<v:group><v:line from=\"1.0pt,2.0pt\" to=\"3.0pt,4.0pt\"/></v:group><v:shapetype id=\"t\"/><v:rect "
       "style=\"r2\"/><v:group><v:arc startAngle=\"1\"/></v:group></v:group>",
       {}},
      {"stroke colour stays a stroke colour",
       "<v:shape strokecolor=\"#4472c4\" equationxml=\"e\"/>",
       "=",
       {}},
      {"stroked false is written as 0; a text that is no boolean keeps the default",
       "<v:rect stroked=\"f\"/><v:rect stroked=\"maybe\" style=\"x\"/>",
       "<v:rect stroked=\"0\"/><v:rect style=\"x\"/>",
       {"Unknown Attribute Value \"stroked=maybe\""}},
      {"unknown print value is not set",
       "<v:rect print=\"sometimes\" o:spid=\"a\"/>",
       "<v:rect o:spid=\"a\"/>",
       {"Unknown Attribute Value \"print=sometimes\""}},
      {"wrap kept, nested content skipped",
       "<v:rect o:spid=\"a\"><w10:wrap type=\"through\"><v:fill/></w10:wrap></v:rect>",
       "<v:rect o:spid=\"a\"><w10:wrap type=\"through\"/></v:rect>",
       {}},
      {"wrap none and unknown types are not written",
       "<v:rect o:spid=\"a\"><w10:wrap type=\"none\"/></v:rect><v:rect o:spid=\"b\"><w10:wrap "
       "type=\"zig\"/></v:rect>",
       "<v:rect o:spid=\"a\"/><v:rect o:spid=\"b\"/>",
       {}},
      {"a wrap without type is the only child",
       "<v:rect><w10:wrap type=\"square\"/><w10:wrap/></v:rect>",
       "<v:rect><w10:wrap type=\"square\"/></v:rect>",
       {}},
      {"line points in points",
       "<v:line from=\"10pt,20pt\" to=\"1in,2cm\"/>",
       "<v:line from=\"10.0pt,20.0pt\" to=\"72.0pt,56.7pt\"/>",
       {}},
      {"line with negative coordinates and pixels",
       "<v:line from=\"-5pt,-1in\" to=\"96px,0\"/>",
       "<v:line from=\"-5.0pt,-72.0pt\" to=\"72.0pt,0.0pt\"/>",
       {}},
      {"line without end points", "<v:line/>", "<v:line from=\"0.0pt,0.0pt\" to=\"0.0pt,0.0pt\"/>", {}},
      {"ink after the shape's children and wrap",
       "<v:shape o:spid=\"i\"><o:ink i=\"12\" annotation=\"t\"/><v:stroke weight=\"2pt\"/><w10:wrap "
       "type=\"tight\"/></v:shape>",
       "<v:shape o:spid=\"i\"><v:stroke weight=\"2pt\"/><w10:wrap type=\"tight\"/><o:ink i=\"12\" "
       "annotation=\"t\"/></v:shape>",
       {}},
      {"formulas without v:formulas are reported",
       "<v:shape o:spid=\"x\"><v:f eqn=\"val #0\"/></v:shape>",
       "<v:shape o:spid=\"x\"/>",
       {"Unknown Element \"v:f\""}},
      {"text box without a reader is reported and skipped",
       "<v:rect o:spid=\"x\"><v:textbox><w:txbxContent><v:fill/></w:txbxContent></v:textbox></v:rect>",
       "<v:rect o:spid=\"x\"/>",
       {"Unknown Element \"v:textbox\""}},
      {"shape id read, not written", "<v:rect id=\"r1\" o:spid=\"x\"/>", "<v:rect o:spid=\"x\"/>", {}},
      {"unknown child of a group is reported and skipped whole",
       "<v:group><v:blob><v:rect/></v:blob><v:rect o:spid=\"k\"/></v:group>",
       "<v:group><v:rect o:spid=\"k\"/></v:group>",
       {"Unknown Element \"v:blob\""}},
      {"shape type keeps its id, path, adjust values and filled",
       "<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:master=\"m\" "
       "path=\"m@4@5l@4@11@9@11@9@5xe\" "
       "filled=\"f\" adj=\"1\"><v:stroke joinstyle=\"miter\"/></v:shapetype>",
       "<v:shapetype id=\"_x0000_t75\" adj=\"1\" path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"0\" "
       "coordsize=\"21600,21600\" o:master=\"m\"><v:stroke joinstyle=\"miter\"/></v:shapetype>",
       {}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    VmlDoc d;
    d.Load(Pict(c.in));
    EXPECT_EQ(d.Reported, c.reports);
    std::string written = d.Save();
    EXPECT_TRUE(XmlEqual(Pict(c.out == "=" ? c.in : c.out), written));
    VmlDoc again;
    again.Load(written);
    EXPECT_TRUE(again.Reported.empty());
    EXPECT_EQ(written, again.Save());
  }
}

TEST(VmlShapes, WatermarkFields) {
  VmlDoc d;
  d.Load(Pict(kWatermark));
  EXPECT_TRUE(d.Reported.empty());
  auto* type = dynamic_cast<TCT_Shapetype*>(d.Shape(0));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->FId, u"_x0000_t136");
  TEG_ShapeElements* tel = type->V_EG_ShapeElements();
  ASSERT_NE(tel->V_Formulas(), nullptr);
  EXPECT_EQ(tel->V_Formulas()->V_F()->Count(), 2);
  EXPECT_EQ(tel->V_Formulas()->V_F()->Items(1)->Eqn(), u"prod #0 2 1");
  EXPECT_EQ(tel->V_Path()->Textpathok(), sttfT);
  EXPECT_EQ(tel->V_Handles()->V_HKivList()->Items(0)->Xrange(), u"6629,14971");
  auto* shape = dynamic_cast<TCT_ShapeVml*>(d.Shape(1));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->StdShapeType(), xsstShape);
  EXPECT_EQ(shape->TagName(), u"v:shape");
  EXPECT_EQ(shape->FType, u"#_x0000_t136");
  EXPECT_FALSE(shape->FStroked);
  EXPECT_TRUE(shape->FStrokedStated);  // stated, not VML's default
  EXPECT_EQ(shape->FCommon.FO_Spid, u"_x0000_s2049");
  EXPECT_EQ(shape->Fw10Wrap, stw10wNone);  // a wrap without type leaves the wrap type
  TCT_TextPath* text = shape->V_EG_ShapeElements()->V_TextpathKivList()->Items(0);
  EXPECT_EQ(text->String(), u"DRAFT");
  EXPECT_EQ(text->Style(), u"font-family:\"Calibri\"");
  EXPECT_EQ(type->FO_Spt, u"136");
  // Clear keeps the style, the type reference and the fill colour.
  shape->Clear();
  EXPECT_EQ(shape->FStyle, u"position:absolute;rotation:315");
  EXPECT_EQ(shape->FType, u"#_x0000_t136");
  EXPECT_EQ(shape->FFillColor, u"silver");
  EXPECT_TRUE(shape->FCommon.FO_Spid.empty());
  EXPECT_EQ(shape->V_EG_ShapeElements()->V_TextpathKivList()->Count(), 0);
}

TEST(VmlShapes, GroupAndLineFields) {
  VmlDoc d;
  d.Load(
      Pict("<v:group><v:rect o:spid=\"a\"/><v:oval o:spid=\"b\"/><v:group/><v:group/></v:group>"
           "<v:line from=\"5,7\" to=\"1in\"/>"));
  auto* group = dynamic_cast<TCT_Group*>(d.Shape(0));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->ChildCount(), 4);
  EXPECT_EQ(dynamic_cast<TCT_ShapeStd*>(group->Child(0))->StdShapeType(), xsstRect);
  ASSERT_NE(group->V_ShapeStd(), nullptr);
  EXPECT_EQ(group->V_ShapeStd()->StdShapeType(), xsstOval);
  EXPECT_NE(group->Child(2), group->Child(3));  // two nested groups stay two
  auto* line = dynamic_cast<TCT_Line*>(d.Shape(1));
  ASSERT_NE(line, nullptr);
  EXPECT_DOUBLE_EQ(line->X1, 5.0 / 12700);  // numbers without unit are EMU
  EXPECT_DOUBLE_EQ(line->Y1, 7.0 / 12700);
  EXPECT_DOUBLE_EQ(line->X2, 72);
  EXPECT_DOUBLE_EQ(line->Y2, 0);
  line->SetStrTo(u"1in,2cm");
  EXPECT_EQ(line->StrTo(), u"72.0pt,56.7pt");
}

TEST(VmlShapes, LargeAndDeepInputStaysLinearAndBounded) {
  std::string many = "<v:group>";
  for (int i = 0; i < 100000; ++i) many += "<v:rect o:spid=\"s\"/>";
  many += "</v:group><v:shape o:spid=\"f\"><v:formulas>";
  for (int i = 0; i < 100000; ++i) many += "<v:f eqn=\"sum #0 0 1\"/>";
  many += "</v:formulas></v:shape>";
  VmlDoc d;
  d.Load(Pict(many));
  EXPECT_TRUE(d.Reported.empty());
  EXPECT_EQ(dynamic_cast<TCT_Group*>(d.Shape(0))->ChildCount(), 100000);
  std::string written = d.Save();
  VmlDoc again;
  again.Load(written);
  EXPECT_EQ(dynamic_cast<TCT_ShapeVml*>(again.Shape(1))->V_EG_ShapeElements()->V_Formulas()->V_F()->Count(),
            100000);

  // Groups nested to the reader's depth limit read and write; beyond it the load is refused.
  for (int depth : {990, 5000}) {
    std::string deep;
    for (int i = 0; i < depth; ++i) deep += "<v:group>";
    deep += "<v:rect o:spid=\"x\"/>";
    for (int i = 0; i < depth; ++i) deep += "</v:group>";
    VmlDoc n;
    if (depth < 1000) {
      n.Load(Pict(deep));
      EXPECT_TRUE(XmlEqual(Pict(deep), n.Save()));
    } else {
      EXPECT_THROW(n.Load(Pict(deep)), Exception);
    }
  }
}

namespace {

// Stands in for the w:pict object: takes v:textbox for the shapes that have a text-box reader.
class TextBoxTaker : public TKIVBase {
 public:
  using TKIVBase::TKIVBase;
  TKIVBase* HandleElement(TKivReadXML& reader) override {
    if (reader.QNameView() != "v:textbox") return nullptr;
    ++Taken;
    return Took(&Box);
  }
  TKIVBase Box{nullptr};
  int Taken = 0;
};

class PictRoot : public TKIVRootBase {
 public:
  explicit PictRoot(TKIVDocBase* owner) : TKIVRootBase(owner), Taker(owner) {}
  TKIVBase* HandleElement(TKivReadXML& reader) override {
    if (reader.QNameView() != "v:group") return this;  // w:pict
    Group = std::make_unique<TCT_Group>(FOwner, &Taker);
    return Took(Group.get());
  }
  TextBoxTaker Taker;
  std::unique_ptr<TCT_Group> Group;
};

}  // namespace

TEST(VmlShapes, TextBoxGoesToTheTextBoxReader) {
  TKIVPartDocument doc(krfDrawing);
  auto root = std::make_unique<PictRoot>(&doc);
  PictRoot* r = root.get();
  doc.SetRoot(std::move(root));
  std::vector<std::string> reported;
  doc.ErrorSink().SetErrorEvent([&](TKivPErrors* e) { reported.push_back(S(e->LastErrorText())); });
  TBytesStream s(
      Pict("<v:group><v:rect><v:textbox><w:txbxContent/></v:textbox></v:rect>"
           "<v:shape><v:textbox/></v:shape><v:group><v:line><v:textbox/></v:line></v:group>"
           "<v:arc><v:textbox/></v:arc></v:group>"));
  doc.LoadFromStream(s);
  // Shapes of a group keep their own text boxes, read by the word-processing text-box reader that
  // WordprocessingML registers; without one they are skipped quietly, none reaching the holder's.
  EXPECT_EQ(r->Taker.Taken, 0);
  EXPECT_TRUE(reported.empty());
  ASSERT_NE(r->Group, nullptr);
  EXPECT_EQ(r->Group->ChildCount(), 4);
}
