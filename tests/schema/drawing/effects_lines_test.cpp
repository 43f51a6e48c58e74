// The effect list and container and the line classes: fragments under both reader flavours,
// the accessors of the line groups, written bytes of a writer-built outline, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "round_trip_cases.h"
#include "schema/drawing/effects.h"
#include "schema/drawing/lines.h"

using namespace quarn;
using namespace quarn::schematest;

namespace {

// Each row holds a name, the fragment to read, the text expected after saving and the messages
// expected from the reader; rows whose fragment is already in written form give "=" for the text.
// Effects are written in a fixed order of kinds, not in input order: a container read as glow 1,
// blur 2, glow 3 comes out as blur 2, glow 1, glow 3, so the order survives within one kind. A
// tint is reported as unknown in an effect list but accepted in a container. A boolean read as "f"
// is written as "0".
const std::vector<RoundTripCase>& EffectCases() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for the whole run.
  static const std::vector<RoundTripCase> cases = {
      {"outer shadow of a theme",
       "<a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" rotWithShape=\"0\">"
       "<a:srgbClr val=\"000000\"><a:alpha val=\"35000\"/></a:srgbClr></a:outerShdw></a:effectLst>",
       "=",
       {}},
      {"outer shadow at its defaults is not written",
       "<a:effectLst><a:outerShdw algn=\"b\" rotWithShape=\"1\" sx=\"100000\"/></a:effectLst>",
       "",
       {}},
      {"every kind of the effect list in write order",
       "<a:effectLst><a:softEdge rad=\"8\"/><a:reflection blurRad=\"1\" stA=\"2\" stPos=\"3\" endA=\"4\" "
       "endPos=\"5\" dist=\"6\" dir=\"7\" fadeDir=\"8\" sx=\"9\" sy=\"10\" kx=\"11\" ky=\"12\" algn=\"tl\" "
       "rotWithShape=\"f\"/><a:prstShdw prst=\"shdw20\" dist=\"1\" dir=\"2\"><a:prstClr "
       "val=\"red\"/></a:prstShdw>"
       "<a:innerShdw blurRad=\"1\" dist=\"2\" dir=\"3\"><a:schemeClr val=\"tx1\"/></a:innerShdw>"
       "<a:glow rad=\"5\"><a:srgbClr val=\"FFFF00\"/></a:glow>"
       "<a:fillOverlay blend=\"screen\"><a:noFill/></a:fillOverlay><a:blur rad=\"1\" "
       "grow=\"0\"/></a:effectLst>",
       "<a:effectLst><a:blur rad=\"1\" grow=\"0\"/><a:fillOverlay "
       "blend=\"screen\"><a:noFill/></a:fillOverlay>"
       "<a:glow rad=\"5\"><a:srgbClr val=\"FFFF00\"/></a:glow><a:innerShdw blurRad=\"1\" dist=\"2\" "
       "dir=\"3\">"
       "<a:schemeClr val=\"tx1\"/></a:innerShdw><a:prstShdw prst=\"shdw20\" dist=\"1\" dir=\"2\"><a:prstClr "
       "val=\"red\"/></a:prstShdw><a:reflection blurRad=\"1\" stA=\"2\" stPos=\"3\" endA=\"4\" endPos=\"5\" "
       "dist=\"6\" dir=\"7\" fadeDir=\"8\" sx=\"9\" sy=\"10\" kx=\"11\" ky=\"12\" algn=\"tl\" "
       "rotWithShape=\"0\"/>"
       "<a:softEdge rad=\"8\"/></a:effectLst>",
       {}},
      {"required values without a value",
       "<a:effectLst><a:softEdge/><a:prstShdw/><a:fillOverlay/></a:effectLst>",
       "<a:effectLst><a:fillOverlay/><a:prstShdw/><a:softEdge rad=\"2147483632\"/></a:effectLst>",
       {}},
      {"a container writes its kinds grouped in the fixed order",
       "<a:effectDag type=\"tree\" name=\"x\"><a:glow rad=\"1\"><a:prstClr val=\"red\"/></a:glow><a:blur "
       "rad=\"2\"/><a:glow rad=\"3\"/></a:effectDag>",
       "<a:effectDag type=\"tree\" name=\"x\"><a:blur rad=\"2\"/><a:glow rad=\"1\"><a:prstClr "
       "val=\"red\"/></a:glow>"
       "<a:glow rad=\"3\"/></a:effectDag>",
       {}},
      {"sibling type is not written",
       "<a:effectDag type=\"sib\"><a:grayscl/></a:effectDag>",
       "<a:effectDag><a:grayscl/></a:effectDag>",
       {}},
      {"all thirty kinds of a container",
       "<a:cont><a:cont name=\"in\"/><a:effect ref=\"r\"/><a:alphaBiLevel thresh=\"1\"/><a:alphaCeiling/>"
       "<a:alphaFloor/><a:alphaInv><a:srgbClr val=\"000001\"/></a:alphaInv><a:alphaMod><a:cont><a:blur "
       "rad=\"1\"/></a:cont></a:alphaMod><a:alphaModFix amt=\"2\"/><a:alphaOutset rad=\"3\"/><a:alphaRepl "
       "a=\"4\"/><a:biLevel thresh=\"5\"/><a:blend blend=\"darken\"><a:cont/></a:blend><a:blur rad=\"6\"/>"
       "<a:clrChange><a:clrFrom><a:srgbClr val=\"000002\"/></a:clrFrom><a:clrTo/></a:clrChange><a:clrRepl>"
       "<a:srgbClr val=\"000003\"/></a:clrRepl><a:duotone><a:srgbClr val=\"000004\"/><a:srgbClr "
       "val=\"000005\"/></a:duotone><a:fill><a:solidFill><a:srgbClr val=\"000006\"/></a:solidFill></a:fill>"
       "<a:fillOverlay blend=\"over\"/><a:glow rad=\"7\"/><a:grayscl/><a:hsl hue=\"8\"/><a:innerShdw "
       "dist=\"9\"/>"
       "<a:lum contrast=\"10\"/><a:outerShdw dist=\"11\"/><a:prstShdw prst=\"shdw1\"/><a:reflection "
       "dist=\"12\"/>"
       "<a:relOff tx=\"13\" ty=\"14\"/><a:softEdge rad=\"15\"/><a:tint amt=\"16\"/><a:xfrm sx=\"17\" "
       "sy=\"18\" "
       "kx=\"19\" ky=\"20\" tx=\"21\" ty=\"22\"/></a:cont>",
       "=",
       {}},
      {"a blend without container writes an empty one",
       "<a:cont><a:blend blend=\"lighten\"/></a:cont>",
       "<a:cont><a:blend blend=\"lighten\"><a:cont/></a:blend></a:cont>",
       {}},
      {"transform tx and sy in their own fields", "<a:cont><a:xfrm tx=\"5\" sy=\"7\"/></a:cont>", "=", {}},
      {"unknown content is reported",
       "<a:effectLst><a:tint amt=\"1\"/><a:glow rad=\"1\" "
       "foo=\"2\"/></a:effectLst><a:cont><a:shadow/></a:cont>",
       "<a:effectLst><a:glow rad=\"1\"/></a:effectLst><a:cont/>",
       {"Unknown Element \"a:tint\"", "Unknown Attribute \"foo\"", "Unknown Element \"a:shadow\""}},
  };
  return cases;
}

// Same row layout as the effect cases. The rows pin how missing and bad values differ: a dash stop
// without d and sp writes 2147483632 for both, while an outline without w writes 0. The text "x"
// as a width also becomes 0 and brings no message, but an unregistered enumeration value is
// reported and dropped. A preset dash whose value was dropped disappears altogether, whereas a
// head end that lost its len is still written with its type.
const std::vector<RoundTripCase>& LineCases() {
  static const std::vector<RoundTripCase> cases = {
      {"outline with fill, dash, join and ends",
       "<a:ln w=\"12700\" cap=\"rnd\" cmpd=\"dbl\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
       "</a:solidFill><a:prstDash val=\"sysDashDotDot\"/><a:round/><a:headEnd type=\"triangle\"/><a:tailEnd "
       "type=\"arrow\" w=\"lg\" len=\"sm\"/><a:extLst><a:ext uri=\"{U}\"/></a:extLst></a:ln>",
       "=",
       {}},
      {"custom dash and miter",
       "<a:ln w=\"9525\"><a:noFill/><a:custDash><a:ds d=\"100\" sp=\"200\"/><a:ds/></a:custDash><a:miter "
       "lim=\"800000\"/></a:ln>",
       "<a:ln w=\"9525\"><a:noFill/><a:custDash><a:ds d=\"100\" sp=\"200\"/><a:ds d=\"2147483632\" "
       "sp=\"2147483632\"/></a:custDash><a:miter lim=\"800000\"/></a:ln>",
       {}},
      {"a line without width writes w 0; empty line ends and miters are not written",
       "<a:ln><a:bevel/><a:miter/><a:headEnd/><a:tailEnd type=\"none\"/></a:ln>",
       "<a:ln w=\"0\"><a:bevel/><a:tailEnd type=\"none\"/></a:ln>",
       {}},
      {"gradient and pattern line fills",
       "<a:ln w=\"1\"><a:gradFill><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"/></a:gs></a:gsLst>"
       "<a:lin ang=\"0\"/></a:gradFill><a:pattFill prst=\"pct5\"/></a:ln>",
       "=",
       {}},
      {"unregistered values and numbers that do not parse",
       "<a:ln w=\"x\" cmpd=\"quad\"><a:prstDash val=\"zigzag2\"/><a:headEnd type=\"arrow\" "
       "len=\"huge\"/></a:ln>",
       "<a:ln w=\"0\"><a:headEnd type=\"arrow\"/></a:ln>",
       {"Unknown Attribute Value \"cmpd=quad\"", "Unknown Attribute Value \"val=zigzag2\"",
        "Unknown Attribute Value \"len=huge\""}},
      {"unknown child of a line",
       "<a:ln w=\"2\"><a:blipFill/><a:round/></a:ln>",
       "<a:ln w=\"2\"><a:round/></a:ln>",
       {"Unknown Element \"a:blipFill\""}},
  };
  return cases;
}

}  // namespace

TEST(DrawingEffects, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(EffectCases()); }

TEST(DrawingLines, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(LineCases()); }

// Loads one fragment under each reader flavour and expects the same field values and no messages,
// checking the objects themselves where the round trips compare written text.
TEST(DrawingLines, PrefixesDoNotMatterToAnyMember) {
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    // A fresh document per flavour, so that the count of one outline below can't include the one
    // read in the previous pass.
    FragmentDoc d(flavour);
    d.Load(Fragment(
        "<a:ln w=\"25400\" cmpd=\"dbl\" cap=\"rnd\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"
        "<a:prstDash val=\"dash\"/><a:miter lim=\"5\"/><a:headEnd type=\"oval\"/><a:tailEnd w=\"sm\"/>"
        "</a:ln>"));
    // The streamed message is evaluated just when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
    // ASSERT rather than EXPECT here and at the pointer checks below: the lines after them use the
    // item, and a failure must leave the test before a missing one is dereferenced.
    ASSERT_EQ(d.Frag()->A_Ln()->Count(), 1);
    TCT_LineProperties* ln = d.Frag()->A_Ln()->Items(0);
    EXPECT_EQ(ln->W(), 25400);
    EXPECT_EQ(ln->Cmpd(), stclDbl);
    EXPECT_EQ(ln->Cap(), stlcRnd);
    ASSERT_NE(ln->A_EG_LineFillProperties()->A_SolidFill(), nullptr);
    ASSERT_NE(ln->A_EG_LineDashProperties()->A_PrstDash(), nullptr);
    EXPECT_EQ(ln->A_EG_LineDashProperties()->A_PrstDash()->Val(), stpldvDash);
    ASSERT_NE(ln->A_EG_LineJoinProperties()->A_Miter(), nullptr);
    EXPECT_EQ(ln->A_EG_LineJoinProperties()->A_Miter()->Lim(), 5);
    ASSERT_NE(ln->A_HeadEnd(), nullptr);
    EXPECT_EQ(ln->A_HeadEnd()->Type(), stletOval);
    ASSERT_NE(ln->A_TailEnd(), nullptr);
    EXPECT_EQ(ln->A_TailEnd()->W(), stlewSm);
  }
}

// The outline as the DOCX writer builds it, byte for byte.
TEST(DrawingLines, WriterBuiltOutlineExactBytes) {
  // Nothing is loaded in this test; the outline is built through the same accessors a writer
  // calls, and each Save shows the state reached so far.
  FragmentDoc d;
  TCT_LineProperties* ln = d.Doc.Fragment()->A_Ln()->Add();
  TEG_LineFillProperties* fill = ln->A_EG_LineFillProperties();
  // The fills are a choice: creating the solid fill must remove the no-fill made just before,
  // which the null check below confirms.
  fill->Create_NoFill();
  TCT_SolidColorFillProperties* solid = fill->Create_SolidFill();
  EXPECT_EQ(fill->A_NoFill(), nullptr);
  EXPECT_EQ(Body(d.Save()), "<a:ln w=\"0\" />");  // a fill without colour is not written
  // The colour is a number in red, green, blue order and is written as six hex digits with leading
  // zeros, so 0x0000FF becomes "0000FF".
  solid->A_EG_ColorChoice()->Create_SrgbClr()->SetVal(0x0000FF);
  // Creating the kind that is already chosen returns the existing object, so the colour set above
  // survives and appears in the next save.
  EXPECT_EQ(fill->Create_SolidFill(), solid);
  EXPECT_EQ(Body(d.Save()), "<a:ln w=\"0\" ><a:solidFill><a:srgbClr val=\"0000FF\" /></a:solidFill></a:ln>");
  ln->SetW(12700);
  // This custom dash with one stop is there to be displaced: creating the preset dash drops it,
  // stops included.
  ln->A_EG_LineDashProperties()->Create_CustDash()->Create_A_Ds()->SetD(1);
  ln->A_EG_LineDashProperties()->Create_PrstDash()->SetVal(stpldvDot);
  EXPECT_EQ(ln->A_EG_LineDashProperties()->A_CustDash(), nullptr);
  // The joins are a choice too; the later bevel replaces the round join, which shows in the saved
  // bytes below.
  ln->A_EG_LineJoinProperties()->Create_Round();
  ln->A_EG_LineJoinProperties()->Create_Bevel();
  // The tail end is created before the head end, and freeing the head end must leave the tail end
  // and its type untouched.
  ln->Create_TailEnd()->SetType(stletTriangle);
  ln->Create_HeadEnd()->SetType(stletArrow);
  ln->Free_HeadEnd();
  EXPECT_EQ(ln->A_HeadEnd(), nullptr);
  // Exact bytes matter here: an element with attributes gets a blank before its closing slash,
  // while the bevel, which has none, is written without one.
  EXPECT_EQ(
      Body(d.Save()),
      "<a:ln w=\"12700\" ><a:solidFill><a:srgbClr val=\"0000FF\" /></a:solidFill><a:prstDash val=\"dot\" />"
      "<a:bevel/><a:tailEnd type=\"triangle\" /></a:ln>");
  // Clear empties the outline but doesn't take it out of the fragment's list, so an element with
  // width 0 is still written.
  ln->Clear();
  EXPECT_EQ(ln->W(), 0);
  EXPECT_EQ(Body(d.Save()), "<a:ln w=\"0\" />");
}

// Contrasts repeated creation in the two holders. In the effect list a second glow takes the place
// of the first, while in the container both are kept and written in the order they were made.
TEST(DrawingEffects, ListAccessorsAreAlwaysNew) {
  FragmentDoc d;
  TCT_EffectList* l = d.Doc.Fragment()->A_EffectLst()->Add();
  TCT_GlowEffect* g = l->Create_A_Glow();
  g->SetRad(5);
  // Unlike Create_SolidFill on an outline, this doesn't hand back the existing object. The
  // accessor then reaches the new glow, whose radius is 0 and not 5, and the radius of 5 is
  // missing from the saved text.
  EXPECT_NE(l->Create_A_Glow(), g);
  EXPECT_EQ(l->A_Glow()->Rad(), 0);
  TCT_EffectContainer* c = d.Doc.Fragment()->A_Cont()->Add();
  // The blend gets no container of its own, yet an empty one is written inside it.
  c->A_EG_Effect()->Create_A_Blend()->SetBlend(stbmMult);
  c->A_EG_Effect()->Create_A_Glow()->SetRad(1);
  c->A_EG_Effect()->Create_A_Glow()->SetRad(2);
  EXPECT_EQ(Body(d.Save()),
            "<a:effectLst/><a:cont><a:blend blend=\"mult\" ><a:cont/></a:blend><a:glow rad=\"1\" />"
            "<a:glow rad=\"2\" /></a:cont>");
}

// Containers nest in the file without bound: the reader's depth limit ends such input with its
// error, and everything read so far is freed (the sanitizer build checks the frees).
TEST(DrawingEffects, DeepContainerNestingEndsWithTheDepthError) {
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    // Opening and closing tags balance at 2000 each, so the fragment is well formed and the
    // exception comes from its depth, not from a missing end tag.
    std::string body;
    for (int i = 0; i < 2000; ++i) body += "<a:cont>";
    for (int i = 0; i < 2000; ++i) body += "</a:cont>";
    FragmentDoc d(flavour);
    EXPECT_THROW(d.Load(Fragment(body)), Exception);
    // What was read below the limit can still be counted and written.
    EXPECT_NO_THROW(d.Save());
  }
}

// Dash lists of 100,000 stops read and write in linear time.
TEST(DrawingLines, HugeDashListsStayLinear) {
  std::string body = "<a:ln><a:custDash>";
  // Each stop carries its own index as d, so a lost or reordered stop shows up as a wrong value at
  // a known position.
  for (int i = 0; i < 100000; ++i) body += "<a:ds d=\"" + std::to_string(i) + "\" sp=\"1\"/>";
  body += "</a:custDash></a:ln>";
  FragmentDoc d;
  std::string written;
  double seconds = LoadAndSaveSeconds(d, body, written);
  TCT_DashStopList* dash = d.Frag()->A_Ln()->Items(0)->A_EG_LineDashProperties()->A_CustDash();
  ASSERT_NE(dash, nullptr);
  // Must hold before item 99999, the last one, is fetched below.
  ASSERT_EQ(dash->A_Ds()->Count(), 100000);
  EXPECT_EQ(dash->A_Ds()->Items(99999)->D(), 99999);
  EXPECT_LT(seconds, 20.0);  // generous for sanitizer builds; a quadratic search takes minutes
  // Finding the last stop in the output shows that writing reached the end of the list and that
  // the measured time covers the full work.
  EXPECT_NE(written.find("<a:ds d=\"99999\" sp=\"1\" />"), std::string::npos);
}
