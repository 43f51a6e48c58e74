// DrawingML custom-geometry definitions (guides, handles, connection sites, text rectangle,
// paths with their ordered commands), text autofit and the 3D types: fragments under both
// reader flavours, command order through the model, Clear, and large input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "round_trip_cases.h"
#include "schema/drawing/geometry_paths.h"
#include "schema/drawing/scene_3d.h"

using namespace quarn;
using namespace quarn::schematest;

namespace {

// Puts DrawingML snippets through load and save and compares the outcome with expected XML and
// expected reports. Two tables hold a label, the input, the expected output and the reports, with
// "=" standing for output equal to the input; their tests just hand them to RunRoundTrips. The
// remaining tests work on the model itself: they inspect the commands of a path, clear loaded
// objects before saving, build a scene without loading one, and time a path of 100,000 commands.
// Those that inspect loaded objects must load first, since the objects are reached through the
// document.
const std::vector<RoundTripCase>& GeometryCases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The rows separate optional attributes from required ones: a path's w="0" equals its
  // default and is dropped, while a point given only x="5" is written with y="" as well. A
  // coordinate that does not fit 32 bits, such as 99999999999, is kept as text and so survives
  // unchanged.
  static const std::vector<RoundTripCase> cases = {
      {"mixed commands keep their order",
       "<a:pathLst><a:path w=\"100\" h=\"200\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt "
       "x=\"100\" "
       "y=\"0\"/></a:lnTo><a:arcTo wR=\"50\" hR=\"50\" stAng=\"-5400000\" swAng=\"10800000\"/><a:close/>"
       "<a:moveTo><a:pt x=\"10\" y=\"10\"/></a:moveTo><a:lnTo><a:pt x=\"20\" y=\"20\"/></a:lnTo><a:close/>"
       "</a:path><a:path fill=\"none\" stroke=\"false\" extrusionOk=\"0\"><a:cubicBezTo><a:pt x=\"1\" "
       "y=\"2\"/>"
       "<a:pt x=\"3\" y=\"4\"/><a:pt x=\"5\" y=\"6\"/></a:cubicBezTo><a:quadBezTo><a:pt x=\"l\" "
       "y=\"t\"/><a:pt "
       "x=\"r\" y=\"b\"/><a:pt x=\"hc\" y=\"vc\"/></a:quadBezTo></a:path></a:pathLst>",
       "<a:pathLst><a:path w=\"100\" h=\"200\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt "
       "x=\"100\" "
       "y=\"0\"/></a:lnTo><a:arcTo wR=\"50\" hR=\"50\" stAng=\"-5400000\" swAng=\"10800000\"/><a:close/>"
       "<a:moveTo><a:pt x=\"10\" y=\"10\"/></a:moveTo><a:lnTo><a:pt x=\"20\" y=\"20\"/></a:lnTo><a:close/>"
       "</a:path><a:path fill=\"none\" stroke=\"0\" extrusionOk=\"0\"><a:cubicBezTo><a:pt x=\"1\" y=\"2\"/>"
       "<a:pt x=\"3\" y=\"4\"/><a:pt x=\"5\" y=\"6\"/></a:cubicBezTo><a:quadBezTo><a:pt x=\"l\" "
       "y=\"t\"/><a:pt "
       "x=\"r\" y=\"b\"/><a:pt x=\"hc\" y=\"vc\"/></a:quadBezTo></a:path></a:pathLst>",
       {}},
      {"arc radii as guide names, angles as integers",
       "<a:pathLst><a:path><a:arcTo wR=\"w\" hR=\"h\" stAng=\"0\" swAng=\"5400000\"/></a:path></a:pathLst>",
       "=",
       {}},
      {"attributes at their defaults are not written; a close alone is kept",
       "<a:pathLst><a:path w=\"0\" fill=\"norm\" stroke=\"1\"/><a:path><a:close/></a:path></a:pathLst>",
       "<a:pathLst><a:path/><a:path><a:close/></a:path></a:pathLst>",
       {}},
      {"required coordinates and points are written empty when missing",
       "<a:pathLst><a:path><a:lnTo><a:pt x=\"5\"/></a:lnTo><a:moveTo/><a:arcTo "
       "wR=\"1\"/></a:path></a:pathLst>",
       "<a:pathLst><a:path><a:lnTo><a:pt x=\"5\" y=\"\"/></a:lnTo><a:moveTo><a:pt x=\"\" y=\"\"/></a:moveTo>"
       "<a:arcTo wR=\"1\" hR=\"\" stAng=\"\" swAng=\"\"/></a:path></a:pathLst>",
       {}},
      {"guides: name and formula always",
       "<a:avLst><a:gd name=\"adj\" fmla=\"val 50000\"/></a:avLst><a:gdLst><a:gd "
       "name=\"x1\"/><a:gd/></a:gdLst>",
       "<a:avLst><a:gd name=\"adj\" fmla=\"val 50000\"/></a:avLst><a:gdLst><a:gd name=\"x1\" fmla=\"\"/>"
       "<a:gd name=\"\" fmla=\"\"/></a:gdLst>",
       {}},
      {"handles: every XY handle before every polar one; limits only when set",
       "<a:ahLst><a:ahPolar gdRefR=\"adj1\" minR=\"0\" maxR=\"50000\" gdRefAng=\"adj2\" minAng=\"0\" "
       "maxAng=\"21599999\"><a:pos x=\"x1\" y=\"y1\"/></a:ahPolar><a:ahXY gdRefX=\"adj\" minX=\"adj\">"
       "<a:pos x=\"0\" y=\"0\"/></a:ahXY><a:ahXY maxY=\"-1\"/></a:ahLst>",
       "<a:ahLst><a:ahXY gdRefX=\"adj\" minX=\"adj\"><a:pos x=\"0\" y=\"0\"/></a:ahXY><a:ahXY "
       "maxY=\"-1\"><a:pos x=\"\" y=\"\"/>"
       "</a:ahXY><a:ahPolar gdRefR=\"adj1\" minR=\"0\" maxR=\"50000\" gdRefAng=\"adj2\" minAng=\"0\" "
       "maxAng=\"21599999\"><a:pos x=\"x1\" y=\"y1\"/></a:ahPolar></a:ahLst>",
       {}},
      {"connection sites and the text rectangle",
       "<a:cxnLst><a:cxn ang=\"3cd4\"><a:pos x=\"hc\" y=\"t\"/></a:cxn><a:cxn/></a:cxnLst>"
       "<a:rect l=\"il\" t=\"it\" r=\"-12700\" b=\"ib\"/><a:rect/>",
       "<a:cxnLst><a:cxn ang=\"3cd4\"><a:pos x=\"hc\" y=\"t\"/></a:cxn><a:cxn ang=\"\"><a:pos x=\"\" "
       "y=\"\"/></a:cxn></a:cxnLst>"
       "<a:rect l=\"il\" t=\"it\" r=\"-12700\" b=\"ib\"/><a:rect l=\"\" t=\"\" r=\"\" b=\"\"/>",
       {}},
      {"numbers out of 32 bits are kept as names",
       "<a:rect l=\"99999999999\" t=\"1\" r=\"2\" b=\"3\"/>",
       "=",
       {}},
      {"unknown commands and attributes are reported; the path reads on",
       "<a:pathLst><a:path><a:moveTo><a:pt x=\"1\" y=\"1\" z=\"3\"/></a:moveTo><a:splineTo/><a:lnTo><a:pt "
       "x=\"2\" "
       "y=\"2\"/></a:lnTo></a:path><a:path fill=\"dotted\"/></a:pathLst>",
       "<a:pathLst><a:path><a:moveTo><a:pt x=\"1\" y=\"1\"/></a:moveTo><a:lnTo><a:pt x=\"2\" "
       "y=\"2\"/></a:lnTo>"
       "</a:path><a:path/></a:pathLst>",
       {"Unknown Attribute \"z\"", "Unknown Element \"a:splineTo\"",
        "Unknown Attribute Value \"fill=dotted\""}},
  };
  return cases;
}

const std::vector<RoundTripCase>& SceneCases() {
  // Defaults are dropped attribute by attribute: bevelB with h="76200" and w="1" keeps only w,
  // because 76200 is the default height. An unknown value is reported and leaves the attribute at
  // its default, so prst="fisheye" ends as a camera without prst. Rotations and vectors behave
  // differently: their numbers are written even when not set, and 2147483632 is the not-set number
  // showing through.
  static const std::vector<RoundTripCase> cases = {
      {"bevel: only what differs from the defaults",
       "<a:sp3d><a:bevelT w=\"63500\" prst=\"angle\"/><a:bevelB h=\"76200\" w=\"1\"/></a:sp3d>",
       "<a:sp3d><a:bevelT w=\"63500\" prst=\"angle\"/><a:bevelB w=\"1\"/></a:sp3d>",
       {}},
      // Present elements at their defaults mean something (a default bevel, shrink-on-overflow,
      // 3D at all): they are written back as empty elements.
      {"elements at their defaults are written empty",
       "<a:sp3d prstMaterial=\"warmMatte\" z=\"0\"><a:bevelT/><a:bevelB w=\"76200\" "
       "prst=\"circle\"/></a:sp3d>"
       "<a:sp3d/><a:normAutofit fontScale=\"100000\"/><a:noAutofit/><a:spAutoFit/>",
       "<a:sp3d><a:bevelT/><a:bevelB/></a:sp3d><a:sp3d/><a:normAutofit/><a:noAutofit/><a:spAutoFit/>",
       {}},
      {"3D shape with every member",
       "<a:sp3d z=\"-1\" extrusionH=\"76200\" contourW=\"12700\" prstMaterial=\"softmetal\"><a:bevelT "
       "prst=\"artDeco\"/><a:bevelB prst=\"relaxedInset\"/><a:extrusionClr><a:srgbClr val=\"FF0000\"/>"
       "</a:extrusionClr><a:contourClr><a:schemeClr val=\"accent1\"/></a:contourClr><a:extLst><a:ext "
       "uri=\"{S}\"/></a:extLst></a:sp3d>",
       "=",
       {}},
      {"camera and light rig with rotations",
       "<a:camera prst=\"orthographicFront\"/><a:camera prst=\"perspectiveRelaxedModerately\" "
       "fov=\"5400000\" "
       "zoom=\"120000\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:camera><a:camera zoom=\"100000\"/>"
       "<a:lightRig rig=\"threePt\" dir=\"t\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:lightRig>"
       "<a:lightRig/>",
       "<a:camera prst=\"orthographicFront\"/><a:camera prst=\"perspectiveRelaxedModerately\" "
       "fov=\"5400000\" "
       "zoom=\"120000\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:camera><a:camera/>"
       "<a:lightRig rig=\"threePt\" dir=\"t\"><a:rot lat=\"0\" lon=\"0\" rev=\"1200000\"/></a:lightRig>"
       "<a:lightRig/>",
       {}},
      {"a rotation writes its three values always",
       "<a:camera><a:rot rev=\"5\"/></a:camera>",
       "<a:camera><a:rot lat=\"2147483632\" lon=\"2147483632\" rev=\"5\"/></a:camera>",
       {}},
      // A missing one is written as a new one writes itself (its coordinates not set), which
      // reads back to the same bytes.
      {"backdrop: anchor, normal and up vector are written always",
       "<a:backdrop><a:anchor x=\"1\" y=\"2\" z=\"3\"/></a:backdrop>"
       "<a:backdrop><a:up dx=\"0\" dy=\"1\" dz=\"0\"/><a:norm dx=\"0\" dy=\"0\" dz=\"1\"/></a:backdrop>",
       "<a:backdrop><a:anchor x=\"1\" y=\"2\" z=\"3\"/><a:norm dx=\"2147483632\" dy=\"2147483632\" "
       "dz=\"2147483632\"/><a:up dx=\"2147483632\" dy=\"2147483632\" dz=\"2147483632\"/></a:backdrop>"
       "<a:backdrop><a:anchor x=\"2147483632\" y=\"2147483632\" z=\"2147483632\"/><a:norm dx=\"0\" dy=\"0\" "
       "dz=\"1\"/><a:up dx=\"0\" dy=\"1\" dz=\"0\"/></a:backdrop>",
       {}},
      {"autofit with values",
       "<a:normAutofit fontScale=\"92500\" lnSpcReduction=\"10000\"/><a:spAutoFit/><a:normAutofit "
       "lnSpcReduction=\"20000\"/>",
       "=",
       {}},
      {"unknown children and values are reported",
       "<a:camera prst=\"fisheye\"><a:orbit/><a:rot lat=\"1\" lon=\"2\" rev=\"3\"/></a:camera>"
       "<a:sp3d prstMaterial=\"gold\"><a:bevelT prst=\"circle\"/><a:glow/></a:sp3d>",
       "<a:camera><a:rot lat=\"1\" lon=\"2\" rev=\"3\"/></a:camera><a:sp3d><a:bevelT/></a:sp3d>",
       {"Unknown Attribute Value \"prst=fisheye\"", "Unknown Element \"a:orbit\"",
        "Unknown Attribute Value \"prstMaterial=gold\"", "Unknown Element \"a:glow\""}},
  };
  return cases;
}

}  // namespace

TEST(DrawingGeometry, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(GeometryCases()); }

TEST(DrawingScene3D, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(SceneCases()); }

// The commands of a path are one list in document order, whatever their kinds, under both
// readers; union values reach their fields as integers or guide names.
TEST(DrawingGeometry, CommandsInDocumentOrder) {
  // A fresh document for each flavour keeps the first reader's objects and reports out of the
  // second pass.
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    FragmentDoc d(flavour);
    d.Load(
        Fragment("<a:pathLst><a:path><a:moveTo><a:pt x=\"-12700\" y=\"adj1\"/></a:moveTo><a:close/>"
                 "<a:arcTo wR=\"w\" hR=\"7\" stAng=\"cd2\" swAng=\"5400000\"/><a:lnTo><a:pt x=\"1\" y=\"2\"/>"
                 "</a:lnTo><a:close/><a:cubicBezTo/><a:quadBezTo/></a:path></a:pathLst>"));
    // The streamed message is evaluated only when the assertion fails, that is when there is a
    // report, so front() is not called on an empty list.
    ASSERT_TRUE(d.Reported.empty()) << d.Reported.front();
    TCT_Path2D* path = d.Frag()->A_PathLst()->Items(0)->A_PathKivList()->Items(0);
    TKivMixedList* commands = path->Commands();
    // Must hold before the loop and the casts below, which use fixed indexes up to 6.
    ASSERT_EQ(commands->Count(), 7);
    // The input runs moveTo, close, arcTo, lnTo, close, cubicBezTo, quadBezTo, so close is 0,
    // moveTo 1, lnTo 2, arcTo 3, quadBezTo 4 and cubicBezTo 5. Both closes appear, at indexes 1
    // and 4, which shows that equal kinds are not grouped.
    const uint8_t expected[] = {1, 0, 3, 2, 0, 5, 4};  // the kinds in the order of the table
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(commands->KindOf(i), expected[i]) << i;
    // The list mixes classes, so the kind at an index decides which cast is valid: kind 1 at index
    // 0 is a moveTo, and kind 3 at index 2 is an arcTo.
    auto* move = static_cast<TCT_Path2DMoveTo*>(commands->Items(0));
    // nVal tells which member of the union is in use. x="-12700" parses as an integer, giving nVal
    // 0 and the number in Val1; y="adj1" does not, giving nVal 1 and the text in Val2.
    EXPECT_EQ(move->A_Pt()->PX().nVal, 0);
    EXPECT_EQ(move->A_Pt()->PX().Val1, -12700);
    EXPECT_EQ(move->A_Pt()->PY().nVal, 1);
    EXPECT_EQ(move->A_Pt()->PY().Val2, u"adj1");
    auto* arc = static_cast<TCT_Path2DArcTo*>(commands->Items(2));
    EXPECT_EQ(arc->PWR().Val2, u"w");
    EXPECT_EQ(arc->PHR().Val1, 7);
    // The two angles of one arc are read independently: "cd2" stays a guide name while 5400000
    // becomes an integer.
    EXPECT_EQ(arc->PStAng().Val2, u"cd2");
    EXPECT_EQ(arc->PSwAng().Val1, 5400000);
  }
}

// Clear returns every union to holding nothing, as a new object has it: a cleared point writes
// empty coordinates, never the old values.
TEST(DrawingGeometry, ClearEmptiesTheUnions) {
  FragmentDoc d;
  d.Load(Fragment(
      "<a:rect l=\"1\" t=\"t\" r=\"3\" b=\"b\"/><a:cxnLst><a:cxn ang=\"90\"><a:pos x=\"1\" y=\"2\"/>"
      "</a:cxn></a:cxnLst><a:ahLst><a:ahXY minX=\"5\" maxY=\"g\"/><a:ahPolar minAng=\"1\"/></a:ahLst>"));
  TCT_GeomRect* rect = d.Frag()->A_Rect()->Items(0);
  rect->Clear();
  // The loaded rectangle had integers in l and r and names in t and b, so the loop covers clearing
  // from both states. -1 is the third state of nVal, holding nothing, and the old name must be
  // gone too.
  for (const TKivAdjUnion* u : {&rect->PL(), &rect->PT(), &rect->PR(), &rect->PB()}) {
    EXPECT_EQ(u->nVal, -1);
    EXPECT_TRUE(u->Val2.empty());
  }
  TCT_ConnectionSite* cxn = d.Frag()->A_CxnLst()->Items(0)->A_CxnKivList()->Items(0);
  // Clearing a site also drops its child position, so A_Pos is null afterwards. The save below
  // still writes a pos element with empty coordinates, because that child is required.
  cxn->Clear();
  EXPECT_EQ(cxn->PAng().nVal, -1);
  EXPECT_EQ(cxn->A_Pos(), nullptr);
  TCT_AdjustHandleList* handles = d.Frag()->A_AhLst()->Items(0);
  // This clears the handles, not the lists that hold them. Both handles are therefore still
  // written below, but without the minX, maxY and minAng they were loaded with.
  handles->A_AhXYKivList()->Items(0)->Clear();
  handles->A_AhPolarKivList()->Items(0)->Clear();
  // The comparison is on exact text, including the space left before a closing bracket after
  // attributes. The fragment writes its members in its own order: the input had rect, cxnLst,
  // ahLst, and the output has ahLst, cxnLst, rect.
  EXPECT_EQ(Body(d.Save()),
            "<a:ahLst><a:ahXY><a:pos x=\"\" y=\"\" /></a:ahXY><a:ahPolar><a:pos x=\"\" y=\"\" /></a:ahPolar>"
            "</a:ahLst><a:cxnLst><a:cxn ang=\"\" ><a:pos x=\"\" y=\"\" /></a:cxn></a:cxnLst>"
            "<a:rect l=\"\" t=\"\" r=\"\" b=\"\" />");
}

// A 3D scene and autofit as code builds them, byte for byte.
TEST(DrawingScene3D, WriterBuiltExactBytes) {
  // Nothing is loaded here; the objects are added straight to the fragment obtained from the
  // document.
  FragmentDoc d;
  TCT_Camera* camera = d.Doc.Fragment()->A_Camera()->Add();
  // Saving midway shows that a camera with nothing set is still written, as an empty element. The
  // same camera object is then changed further, and the second save shows the new values.
  EXPECT_EQ(Body(d.Save()), "<a:camera/>");
  camera->SetPrst(stpctIsometricTopUp);
  // Only rev is set, so lat and lon come out as the not-set number 2147483632 beside rev="60000".
  camera->Create_A_Rot()->SetRev(60000);
  TCT_Shape3D* sp3d = d.Doc.Fragment()->A_Sp3d()->Add();
  // Creating the bevel is enough to have it written, as an empty element; no attribute needs
  // setting.
  sp3d->Create_A_BevelT();
  sp3d->Create_A_BevelB()->SetPrst(stbptCoolSlant);
  // Set after the bevels yet written in the opening tag before them, so the order of the setter
  // calls does not shape the output.
  sp3d->SetPrstMaterial(stpmtMetal);
  // 62500 differs from the default of 100000, so the attribute is written; the default would leave
  // an empty element.
  d.Doc.Fragment()->Add_NormAutofit()->SetFontScale(62500);
  d.Doc.Fragment()->Add_NoAutofit();
  EXPECT_EQ(Body(d.Save()),
            "<a:camera prst=\"isometricTopUp\" ><a:rot lat=\"2147483632\" lon=\"2147483632\" rev=\"60000\" />"
            "</a:camera><a:sp3d prstMaterial=\"metal\" ><a:bevelT/><a:bevelB prst=\"coolSlant\" /></a:sp3d>"
            "<a:normAutofit fontScale=\"62500\" /><a:noAutofit/>");
}

// Paths of 100,000 commands read and write in linear time, in order.
TEST(DrawingGeometry, HugePathsStayLinear) {
  std::string body = "<a:pathLst><a:path>";
  // Even steps add a lnTo whose x is the step number and odd steps add a close, 50,000 of each.
  // Alternating kinds would expose any grouping by kind, and the numbers make a lost or moved
  // command visible.
  for (int i = 0; i < 100000; ++i)
    body += i % 2 ? "<a:close/>" : "<a:lnTo><a:pt x=\"" + std::to_string(i) + "\" y=\"g\"/></a:lnTo>";
  body += "</a:path></a:pathLst>";
  FragmentDoc d;
  std::string written;
  // The time covers the load and the save together, and the saved text comes back in the last
  // argument.
  double seconds = LoadAndSaveSeconds(d, body, written);
  TKivMixedList* commands = d.Frag()->A_PathLst()->Items(0)->A_PathKivList()->Items(0)->Commands();
  // Checked before the last index, 99999, is used below.
  ASSERT_EQ(commands->Count(), 100000);
  // The last step, 99999, is odd, so the final command is a close, kind 0.
  EXPECT_EQ(commands->KindOf(99999), 0);
  EXPECT_LT(seconds, 20.0);  // generous for sanitizer builds; a quadratic walk takes minutes
  // The last lnTo comes from step 99998, followed by the close of step 99999 and the end of the
  // path. Finding this exact tail shows that the end of the list was written, and in order.
  EXPECT_NE(Body(written).find("<a:lnTo><a:pt x=\"99998\" y=\"g\" /></a:lnTo><a:close/></a:path>"),
            std::string::npos);
}
