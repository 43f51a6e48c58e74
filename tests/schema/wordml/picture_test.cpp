// Legacy VML in runs: the VML holder, text boxes, w:pict read and written back, the generated
// shapes of a picture built for writing, pictures read on their own, and w:object.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/wordml/picture.h"
#include "support/cpu_clock.h"
#include "support/xml_compare.h"
#include "wordml_test_util.h"

using namespace quarn;
using namespace quarn::wordmltest;

namespace {

std::string Pict(const std::string& vml) { return "<w:p><w:r><w:pict>" + vml + "</w:pict></w:r></w:p>"; }

// The w:pict element of a saved part.
std::string PictOf(const std::string& saved) {
  size_t start = saved.find("<w:pict");
  size_t end = saved.rfind("</w:pict>");
  return start == std::string::npos || end == std::string::npos ? saved
                                                                : saved.substr(start, end + 9 - start);
}

TCT_Picture* FirstPicture(Story& s) {
  TCT_R* run =
      s.Blocks().GetItems(0)->P()->EG_PContents().GetItems(0)->EG_ContentRunContent().Runs().GetItems(0);
  return run->RunInnerContent() ? run->RunInnerContent()->Pict() : nullptr;
}

const std::string kTextBoxShape =
    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
    "path=\"m,l,21600r21600,l21600,xe\">"
    "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/><v:stroke joinstyle=\"miter\"/></v:shapetype>"
    "<v:shape type=\"#_x0000_t202\" style=\"position:absolute;width:100pt;height:50pt\" stroked=\"0\">"
    "<v:textbox inset=\"1pt,1pt,1pt,1pt\"><w:txbxContent><w:p><w:r><w:t>one</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>two</w:t></w:r></w:p></w:txbxContent></v:textbox><w10:wrap type=\"square\"/></v:shape>";

TEST(WordPicture, PicturesReadIntoTheHolderAndComeBack) {
  CheckBodies({
      {"a text box shape with its shape type, wrap after the text box", Pict(kTextBoxShape), "=", {}},
      {"formulas directly in the picture are read and loading goes on",
       Pict("<v:formulas><v:f eqn=\"sum #0 0 10800\"/><v:f eqn=\" prod @0 2 1 \"/></v:formulas>"
            "<v:shape style=\"width:1pt\"/>") +
           "<w:p><w:r><w:t>after</w:t></w:r></w:p>",
       Pict("<v:formulas><v:f eqn=\"sum #0 0 10800\"/><v:f eqn=\"prod @0 2 1\"/></v:formulas>"
            "<v:shape style=\"width:1pt\"/>") +
           "<w:p><w:r><w:t>after</w:t></w:r></w:p>",
       {}},
      {"office elements directly in the picture, with or without their prefix",
       Pict("<o:lock v:ext=\"edit\" aspectratio=\"t\"/><v:rect style=\"width:5pt\"/>"),
       "=",
       {}},
      {"a text box directly in the picture stays there",
       Pict("<v:textbox><w:txbxContent><w:p><w:r><w:t>t</w:t></w:r></w:p></w:txbxContent></v:textbox>"),
       "=",
       {}},
      {"one shape slot: a second shape replaces the first",
       Pict("<v:rect style=\"width:1pt\"/><v:oval style=\"width:2pt\"/>"),
       Pict("<v:oval style=\"width:2pt\"/>"),
       {}},
      {"an unknown wrapper is reported, the VML in it still read",
       Pict("<x:wrap xmlns:x=\"urn:x\"><v:oval style=\"width:2pt\"/></x:wrap>"),
       Pict("<v:oval style=\"width:2pt\"/>"),
       {"Unknown Element \"x:wrap\""}},
      {"a picture in a text box: each level switches prefixes for its own content",
       Pict("<v:shape style=\"width:9pt\"><v:textbox><w:txbxContent><w:p><w:r><w:pict><v:rect "
            "style=\"width:1pt\"/>"
            "</w:pict></w:r></w:p><w:p><w:r><w:t>x</w:t></w:r></w:p></w:txbxContent></v:textbox>"
            "<w10:wrap type=\"square\"/></v:shape>"),
       "=",
       {}},
      {"a group keeps its shapes",
       Pict("<v:group style=\"width:9pt\"><v:rect/><v:oval/></v:group>"),
       "=",
       {}},
      {"each shape of a group keeps its own text box, and the group its wrap",
       Pict("<v:group style=\"width:9pt\" coordsize=\"10,10\"><v:rect style=\"width:5;height:5\">"
            "<v:textbox style=\"mso-fit-shape-to-text:t\" inset=\"1pt,1pt,1pt,1pt\"><w:txbxContent><w:p><w:r>"
            "<w:t>a</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect><v:rect style=\"left:5;width:5\">"
            "<v:textbox><w:txbxContent><w:p><w:r><w:t>b</w:t></w:r></w:p></w:txbxContent></v:textbox>"
            "</v:rect><w10:wrap type=\"square\"/></v:group>"),
       "=",
       {}},
  });
}

TEST(WordPicture, TextBoxesSwitchPrefixRemovalAroundTheirContent) {
  Story s;
  s.Load(DocumentXml(Pict(kTextBoxShape)));
  EXPECT_TRUE(s.Reported.empty());
  TCT_Picture* pict = FirstPicture(s);
  ASSERT_NE(pict, nullptr);
  ASSERT_NE(pict->TextBox(), nullptr);
  EXPECT_EQ(pict->TextBox()->Finset, u"1pt,1pt,1pt,1pt");
  EXPECT_EQ(pict->TextBox()->BlockContents().Count(), 2);
  // The wrap after the text box was read with its prefix again.
  ASSERT_NE(pict->VML()->V_ShapeStd(), nullptr);
  EXPECT_EQ(pict->VML()->V_ShapeStd()->Fw10Wrap, stw10wSquare);
  ASSERT_NE(pict->VML()->V_Shapetype(), nullptr);
  // An empty text box leaves the removal as it was for the shape's later children.
  Story e;
  e.Load(DocumentXml(Pict("<v:shape><v:textbox/><w10:wrap type=\"tight\"/></v:shape>")));
  EXPECT_TRUE(e.Reported.empty());
  EXPECT_EQ(FirstPicture(e)->VML()->V_ShapeStd()->Fw10Wrap, stw10wTight);
  // A second text box replaces the first.
  Story r;
  r.Load(DocumentXml(
      Pict("<v:shape><v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>"
           "<v:textbox><w:txbxContent><w:p/><w:p/><w:p/></w:txbxContent></v:textbox></v:shape>")));
  EXPECT_EQ(FirstPicture(r)->TextBox()->BlockContents().Count(), 3);
}

TEST(WordPicture, ObjectsReadTheirVmlAndWriteOnlyTheirControl) {
  CheckBodies({
      {"formulas in an object, a prefixed control and the object's size",
       "<w:p><w:r><w:object w:dxaOrig=\"1440\" w:dyaOrig=\"720\"><v:formulas><v:f eqn=\"val "
       "#0\"/></v:formulas>"
       "<v:shape style=\"width:72pt\"/><w:control r:id=\"rId9\" w:name=\"Box\" w:shapeid=\"_x0000_i1025\"/>"
       "</w:object></w:r></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>",
       "<w:p><w:r><w:object w:dxaOrig=\"1440\" w:dyaOrig=\"720\"><w:control w:name=\"Box\" "
       "w:shapeid=\"_x0000_i1025\" "
       "r:id=\"rId9\"/></w:object></w:r></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>",
       {}},
  });
  Story s;
  s.Load(
      DocumentXml("<w:p><w:r><w:object><v:formulas><v:f eqn=\"val #0\"/></v:formulas><v:shape/>"
                  "</w:object></w:r></w:p>"));
  TCT_Object* object = s.Blocks()
                           .GetItems(0)
                           ->P()
                           ->EG_PContents()
                           .GetItems(0)
                           ->EG_ContentRunContent()
                           .Runs()
                           .GetItems(0)
                           ->RunInnerContent()
                           ->Object();
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->VML()->Formulas(), nullptr);
  EXPECT_EQ(object->VML()->Formulas()->Formulas(), std::vector<UString>{u"val #0"});
  EXPECT_NE(object->VML()->V_ShapeStd(), nullptr);
}

// A picture built for writing: what the generated VML holds, case by case.
struct Generated {
  const char* name;
  TQuarnGraphicType type;
  bool textBox;
  int32_t zIndex;
  std::string vml;
};

TEST(WordPicture, BuiltPicturesWriteTheirGeneratedShape) {
  const std::vector<Generated> cases = {
      {"rectangle", agtRectangle, false, 0,
       "<v:rect id=\"_x0000_s7\" "
       "style=\"position:absolute;margin-left:10.0pt;margin-top:20.0pt;width:100.0pt;"
       "height:50.0pt;\" stroked=\"1\" strokecolor=\"#000000\" strokeweight=\"0.75pt\"></v:rect>"},
      {"rectangle behind the text", agtRectangle, false, -251657216,
       "<v:rect id=\"_x0000_s7\" "
       "style=\"position:absolute;margin-left:10.0pt;margin-top:20.0pt;width:100.0pt;"
       "height:50.0pt;z-index:-251657216\" stroked=\"1\" strokecolor=\"#000000\" strokeweight=\"0.75pt\"/>"},
      {"text box with its shape type, wrap and stacking", agtRectangle, true, 5,
       "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
       "path=\"m,l,21600r21600,l21600,xe\">"
       "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>"
       "<v:shape id=\"_x0000_s7\" o:spid=\"_x0000_s7\" type=\"#_x0000_t202\" style=\"position:absolute;"
       "margin-left:10.0pt;margin-top:20.0pt;width:100.0pt;height:50.0pt;mso-position-horizontal-relative:"
       "margin;z-index:5"
       "\" stroked=\"1\" strokecolor=\"#000000\" strokeweight=\"0.75pt\"><v:textbox "
       "style=\"mso-fit-shape-to-text:f\">"
       "<w:txbxContent><w:p><w:r><w:t>in</w:t></w:r></w:p></w:txbxContent></v:textbox><w10:wrap "
       "type=\"square\"/>"
       "</v:shape>"},
      {"horizontal rule behind the text", agtHorizLine, false, -251657216,
       "<v:rect id=\"_x0000_s7\" style=\"width:0.0pt;height:1.5pt;z-index:-251657216\" o:hr=\"t\" "
       "o:hrstd=\"t\" "
       "o:hrnoshade=\"t\" o:hralign=\"center\" fillcolor=\"#FF8000\" stroked=\"1\" strokecolor=\"#000000\" "
       "strokeweight=\"0.75pt\"/>"},
  };
  for (const Generated& c : cases) {
    SCOPED_TRACE(c.name);
    Story s;
    TCT_P* p = s.Doc.GetDocument()->Create_Body()->BlockContents().Add()->Create_P();
    TCT_Picture* pict =
        p->EG_PContents().Add()->EG_ContentRunContent().AddRun()->EG_RunInnerContent().Create_Pict();
    pict->SetGrType(c.type);
    pict->FRectId = pict->FSpId = 7;
    pict->FShapeLeft = 10, pict->FShapeTop = 20, pict->FShapeWidth = 100, pict->FShapeHeight = 50;
    pict->FShapeStrokeWeight = 0.75;
    pict->FShapeZIndex = c.zIndex;
    if (c.type == agtHorizLine) {
      pict->FShapeWidth = 0, pict->FShapeHeight = 1.5;
      pict->FShapeFillColor = 0x00FF8000;
    }
    if (c.textBox) {
      pict->FShapeTypeId = u"_x0000_t202";
      pict->FShapeWriteType = true;
      pict->FShapeMsoPositionHorizontalRelative = u"margin";
      pict->FShapew10Wrap = stw10wSquare;
      pict->Create_TextBox()
          ->BlockContents()
          .Add()
          ->Create_P()
          ->EG_PContents()
          .Add()
          ->EG_ContentRunContent()
          .AddRun()
          ->EG_RPr()
          .SetT(u"in");
    }
    EXPECT_TRUE(testing_support::XmlEqual("<w:pict>" + c.vml + "</w:pict>", PictOf(s.Save()))) << s.Save();
  }
}

TEST(WordPicture, KeptCopyIsWrittenAsItIs) {
  Story s;
  TCT_P* p = s.Doc.GetDocument()->Create_Body()->BlockContents().Add()->Create_P();
  TCT_Picture* kept =
      p->EG_PContents().Add()->EG_ContentRunContent().AddRun()->EG_RunInnerContent().Create_Pict();
  kept->SetGrType(agtRectangle);
  kept->FRectId = 1;  // the copy wins over the shape fields
  kept->CreateDOM()->LoadFromString(
      u"<v:shapetype id=\"_x0000_t136\" o:spt=\"136\"><v:path textpathok=\"t\"/></v:shapetype>"
      u"<v:shape type=\"#_x0000_t136\"><v:textpath string=\"DRAFT\"/></v:shape>");
  std::string saved = s.Save();
  EXPECT_TRUE(testing_support::XmlEqual(
      "<w:pict><v:shapetype id=\"_x0000_t136\" o:spt=\"136\"><v:path textpathok=\"t\"/></v:shapetype>"
      "<v:shape type=\"#_x0000_t136\"><v:textpath string=\"DRAFT\"/></v:shape></w:pict>",
      PictOf(saved)))
      << saved;
}

TEST(WordPicture, GeneratedNumbersKeepTheirPointUnderADecimalCommaLocale) {
  const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!locale) GTEST_SKIP() << "no locale with a decimal comma installed";
  Story d;
  TCT_Picture* rule = d.Doc.GetDocument()
                          ->Create_Body()
                          ->BlockContents()
                          .Add()
                          ->Create_P()
                          ->EG_PContents()
                          .Add()
                          ->EG_ContentRunContent()
                          .AddRun()
                          ->EG_RunInnerContent()
                          .Create_Pict();
  rule->SetGrType(agtHorizLine);
  rule->FRectId = 1;
  rule->FShapeHeight = 1.5;
  rule->FShapeStrokeWeight = 0.75;
  std::string ruleXml = d.Save();
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(ruleXml.find("height:1.5pt"), std::string::npos) << ruleXml;
  EXPECT_NE(ruleXml.find("0.75pt"), std::string::npos) << ruleXml;
}

TEST(WordPicture, PictureReadOnItsOwnKeepsAValidOwner) {
  const std::string fragment =
      std::string("<w:pict xmlns:w=\"") + kNsW +
      "\" xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">" +
      kTextBoxShape + "<v:unknown/></w:pict>";
  auto pict = std::make_unique<TCT_Picture>(nullptr);
  {
    TBytesStream stream(fragment);
    pict->LoadFromStream(stream);
  }
  ASSERT_NE(pict->VML(), nullptr);
  ASSERT_NE(pict->VML()->V_ShapeStd(), nullptr);
  ASSERT_NE(pict->VML()->V_Shapetype(), nullptr);
  ASSERT_NE(pict->TextBox(), nullptr);
  EXPECT_EQ(pict->TextBox()->BlockContents().Count(), 2);
  // What the read made keeps an owner that is still there: always-new accessors hand replaced
  // children to it, reports go to its sink.
  TCT_R* run = pict->TextBox()
                   ->BlockContents()
                   .GetItems(0)
                   ->P()
                   ->EG_PContents()
                   .GetItems(0)
                   ->EG_ContentRunContent()
                   .Runs()
                   .GetItems(0);
  ASSERT_NE(run->Owner(), nullptr);
  run->EG_RPr().Create_RPr();
  run->EG_RPr().Create_RPr();
  EXPECT_EQ(run->Owner()->RetiredCount(), 1);
  ASSERT_NE(run->Owner()->Errors(), nullptr);
  // A second read adds to the same picture; a broken one raises and keeps what came before.
  TBytesStream broken(std::string("<w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:oval><v:fill"));
  EXPECT_ANY_THROW(pict->LoadFromStream(broken));
  EXPECT_NE(pict->TextBox(), nullptr);
  EXPECT_EQ(pict->VML()->V_ShapeStd()->TagName(), u"v:oval");
  const int32_t retired = run->Owner()->RetiredCount();
  run->EG_RPr().Create_RPr();
  EXPECT_EQ(run->Owner()->RetiredCount(), retired + 1);
}

TEST(WordPicture, ShapeStyleGivesWidthAndHeight) {
  struct Case {
    const char16_t* style;
    double width, height;
  };
  const Case cases[] = {
      {u"position:absolute;width:100.5pt;height:20pt;z-index:1", 100.5, 20},
      {u"height:7mm; width:3in", 3, 7},  // the number before a two-letter unit, whatever the unit
      {u"width:abcpt;height:", 0, 0},
      {u"margin-left:5pt", 0, 0},
  };
  for (const Case& c : cases) {
    TCT_Picture pict(nullptr);
    TKivXMLAttributeList attributes;
    attributes.Add(u"id", u"x");
    attributes.Add(u"style", c.style);
    pict.AssignShapeAttributes(attributes);
    EXPECT_EQ(pict.FWidth, c.width) << S(UString(c.style));
    EXPECT_EQ(pict.FHeight, c.height) << S(UString(c.style));
  }
}

TEST(WordPicture, HandlesReadTheirAttributesAndWriteThem) {
  TCT_VmlHandlesKivList handles(nullptr);
  TCT_VmlHandle* h = handles.Add();
  TKivXMLAttributeList attributes;
  attributes.Add(u"position", u"#0,topLeft");
  attributes.Add(u"switch", u"T");
  attributes.Add(u"invx", u"maybe");  // no boolean: the field stays as it was
  attributes.Add(u"xrange", u"0,10800");
  h->AssignAttributes(attributes);
  EXPECT_TRUE(h->FSwitch);
  EXPECT_FALSE(h->FInvX);
  handles.Add();
  EXPECT_EQ(handles.CheckAssigned(), 2);
  TMemoryStream m;
  TKivWriteXML writer;
  writer.SaveToStream(m);
  writer.BeginTag(u"v:handles");
  handles.Write(writer);
  writer.EndTag();
  std::string xml = m.DataString();
  EXPECT_TRUE(testing_support::XmlEqual(
      "<v:handles><v:h position=\"#0,topLeft\" switch=\"t\" xrange=\"0,10800\"/><v:h/></v:handles>",
      xml.substr(xml.find("<v:handles"))))
      << xml;
}

TEST(WordPicture, ManyVmlElementsAndBrokenVmlAreHandled) {
  // Thousands of VML elements in one picture: each shape takes the one slot, in linear time.
  auto loadShapes = [](int n) {
    std::string vml;
    for (int i = 0; i < n; ++i) vml += "<v:rect style=\"width:1pt\"><v:fill color=\"red\"/></v:rect><v:foo/>";
    Story s;
    auto start = quarn::test::CpuClock::now();
    s.Load(DocumentXml(Pict(vml)));
    double spent = std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
    EXPECT_EQ(static_cast<int>(s.Reported.size()), n);
    EXPECT_NE(FirstPicture(s)->VML()->V_ShapeStd(), nullptr);
    return spent;
  };
  double small = loadShapes(5000);
  double large = loadShapes(20000);
  EXPECT_LT(large, small * 8 + 0.05) << small << " s for 5000, " << large << " s for 20000";
  // VML cut off in the middle: no crash, and what was read before it stays.
  Story b;
  const std::string whole =
      DocumentXml("<w:p><w:r><w:t>before</w:t></w:r></w:p>" + Pict("<v:shape><v:fill/></v:shape>"));
  try {
    b.Load(whole.substr(0, whole.find("<v:fill") + 5));
  } catch (const std::exception&) {}
  EXPECT_EQ(b.Blocks()
                .GetItems(0)
                ->P()
                ->EG_PContents()
                .GetItems(0)
                ->EG_ContentRunContent()
                .Runs()
                .GetItems(0)
                ->EG_RPr()
                .T(),
            u"before");
}

}  // namespace
