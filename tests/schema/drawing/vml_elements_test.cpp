// The VML element types below a shape, read inside a w:pict stand-in with prefixes kept, and the
// VML length parser.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/streams.h"
#include "schema/drawing/vml_fragment_document.h"
#include "schema/drawing/vml_length.h"
#include "support/xml_compare.h"
#include "schema_test_util.h"

using namespace quarn;
using schematest::VmlDoc;
using testing_support::XmlEqual;

namespace {

std::string Pict(const std::string& body) {
  return "<w:pict xmlns:w=\"urn:w\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
         "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:r=\"urn:r\">" +
         body + "</w:pict>";
}

struct RoundTrip {
  const char* name;
  std::string in;
  std::string out;  // "=" for the input itself
  std::vector<std::string> reports;
};

}  // namespace

TEST(VmlElements, FragmentsRoundTrip) {
  const std::vector<RoundTrip> cases = {
      {"path",
       "<v:path v=\"m0,0l10,10e\" textboxrect=\"0,0,1,1\" fillok=\"f\" o:connecttype=\"rect\"/>",
       "=",
       {}},
      {"handles keep every handle",
       "<v:handles><v:h position=\"#0,center\" xrange=\"0,10\"/><v:h position=\"1,2\"/><v:h "
       "map=\"m\"/></v:handles>",
       "=",
       {}},
      {"switch is written as 1, flags as read",
       "<v:h switch=\"t\" invx=\"true\" invy=\"F\"/>",
       "<v:h invx=\"true\" invy=\"f\" switch=\"1\"/>",
       {}},
      {"fill with its office fill",
       "<v:fill type=\"gradientRadial\" on=\"t\" color2=\"#ff0000\" angle=\"-45\" o:title=\"x\" "
       "recolor=\"t\"><o:fill type=\"gradientUnscaled\"/></v:fill>",
       "=",
       {}},
      {"two office fills read into one",
       "<v:fill><o:fill type=\"a\"/><o:fill type=\"b\"/></v:fill>",
       "<v:fill><o:fill type=\"b\"/></v:fill>",
       {}},
      {"office fill reads its one attribute after another, which is reported",
       "<o:fill bogus=\"1\" type=\"a\"/>",
       "<o:fill type=\"a\"/>",
       {"Unknown Attribute \"bogus\""}},
      {"stroke with side elements",
       "<v:stroke><o:left weight=\"1pt\" color=\"red\"/><o:bottom dashstyle=\"dash\"/></v:stroke>",
       "=",
       {}},
      {"stroke side keeps href without prefix",
       "<o:left href=\"h\" title=\"t\" startarrow=\"block\" miterlimit=\"8\" o:href=\"x\"/>",
       "<o:left startarrow=\"block\" miterlimit=\"8\" href=\"h\" title=\"t\"/>",
       {"Unknown Attribute \"o:href\""}},
      {"shadow",
       "<v:shadow on=\"t\" obscured=\"f\" color=\"black\" offset=\"2pt,2pt\" matrix=\"1,0\"/>",
       "=",
       {}},
      {"text path", "<v:textpath on=\"t\" fitshape=\"t\" trim=\"t\" string=\"DRAFT\"/>", "=", {}},
      {"image data keeps r:id under its own name",
       "<v:imagedata r:id=\"rId7\" o:title=\"pic\" embosscolor=\"red\" o:movie=\"2\"/>",
       "<v:imagedata embosscolor=\"red\" o:title=\"pic\" o:movie=\"2\" r:id=\"rId7\"/>",
       {}},
      {"image data reports undeclared attributes",
       "<v:imagedata r:id=\"rId1\" cropbottom=\"5\"/>",
       "<v:imagedata r:id=\"rId1\"/>",
       {"Unknown Attribute \"cropbottom\""}},
      {"skew", "<o:skew on=\"t\" offset=\"1,2\" matrix=\"1,0,0,1\"/>", "=", {}},
      {"extrusion always writes render and plane",
       "<o:extrusion on=\"t\"/>",
       "<o:extrusion on=\"t\" render=\"Solid\" plane=\"XY\"/>",
       {}},
      {"extrusion type parallel not written, perspective is; shared byte sums kept apart",
       "<o:extrusion type=\"parallel\" skewangle=\"30\" foredepth=\"5pt\"/><o:extrusion type=\"perspective\" "
       "colormode=\"custom\"/>",
       "<o:extrusion render=\"Solid\" plane=\"XY\" skewangle=\"30\" foredepth=\"5pt\"/>"
       "<o:extrusion type=\"perspective\" render=\"Solid\" plane=\"XY\" colormode=\"custom\"/>",
       {}},
      {"callout always writes lengthspecified",
       "<o:callout on=\"t\" gap=\"1\"/>",
       "<o:callout on=\"t\" gap=\"1\" lengthspecified=\"F\"/>",
       {}},
      {"lock", "<o:lock v:ext=\"edit\" aspectratio=\"t\" text=\"t\"/>", "=", {}},
      {"clip path always writes v", "<o:clippath/>", "<o:clippath v=\"\"/>", {}},
      {"signature line",
       "<o:signatureline issignatureline=\"t\" id=\"{1}\" suggestedsigner=\"A\" suggestedsigner2=\"B\"/>",
       "=",
       {}},
      {"unknown enumeration value is not set and reported",
       "<v:fill type=\"plaid\" on=\"t\"/>",
       "<v:fill on=\"t\"/>",
       {"Unknown Attribute Value \"type=plaid\""}},
      {"unknown child of a fill is skipped whole",
       "<v:fill on=\"t\"><v:x><o:fill type=\"no\"/></v:x></v:fill>",
       "<v:fill on=\"t\"/>",
       {"Unknown Element \"v:x\""}},
      {"local names of another prefix are not taken",
       "<x:fill xmlns:x=\"urn:x\"/>",
       "",
       {"Unknown Element \"x:fill\""}},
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

TEST(VmlElements, FieldsHoldTypedValues) {
  VmlDoc d;
  d.Load(
      Pict("<v:fill type=\"tile\" angle=\"x\" recolor=\"TRUE\"/><v:h switch=\"bogus\"/>"
           "<o:extrusion type=\"perspective\"/><o:callout/>"));
  TCT_VmlFragment* p = d.Doc.Pict();
  TCT_Fill* fill = p->V_Fill()->Items(0);
  EXPECT_EQ(fill->Type(), stftTile);
  EXPECT_EQ(fill->Angle(), 0.0);  // a text that is no number reads as 0
  EXPECT_EQ(fill->Recolor(), sttfTrue);
  // A switch outside the boolean forms keeps its default and is reported; reading goes on.
  EXPECT_FALSE(p->V_H()->Items(0)->Switch());
  ASSERT_EQ(d.Reported.size(), 1u);
  EXPECT_EQ(d.Reported[0], "Unknown Attribute Value \"switch=bogus\"");
  TCT_Extrusion* ex = p->O_Extrusion()->Items(0);
  EXPECT_EQ(ex->Type(), stetPerspective);
  ex->SetRender(u"Wire");
  ex->Clear();
  EXPECT_EQ(ex->Render(), u"Solid");
  EXPECT_EQ(ex->Plane(), u"XY");
  EXPECT_EQ(p->O_Callout()->Items(0)->Lengthspecified(), u"F");
}

TEST(VmlElements, LengthToPoints) {
  struct Case {
    const char16_t* text;
    double def;
    double points;
  };
  const Case cases[] = {
      {u"1in", 0, 72},
      {u"2.54cm", 0, 72},
      {u"25.4mm", 0, 72},
      {u"6pc", 0, 72},
      {u"72PT", 0, 72},
      {u"96px", 0, 72},
      {u"12700", 0, 1},
      {u"914400", 0, 72},
      {u"-5pt", 0, -5},
      {u"+5pt", 0, 5},
      {u"-1in", 0, -72},
      {u"5 pt", 0, 5.0 / 12700},  // a blank ends the unit: not "pt", so EMU
      {u"1e3pt", 0, 1.0 / 12700},
      {u"1e400pt", 0, 1.0 / 12700},
      {u"", 12700, 1},
      {u"-", 12700, 1},
      {u"--5", 12700, 1},
      {u".", 12700, 1},
      {u"12.5.3cm", 2.54, 72},
      {u"abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(UString(c.text)));
    EXPECT_NEAR(VmlLengthToPoints(c.text, c.def), c.points, 1e-9);
  }
  // Huge numbers never give infinities.
  UString huge(400, u'9');
  EXPECT_EQ(VmlLengthToPoints(huge + u"pt", 3), 3);
  EXPECT_TRUE(std::isfinite(VmlLengthToPoints(UString(300, u'9') + u"in", 0)));
}
