// The drawing property facades over DrawingML schema objects, used as an application uses them:
// colours and their conversions, fill choices, gradients with their stops and directions,
// picture fills, lines with arrow heads, shape properties and text bodies.
#include "schema/drawing/drawing_facades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/exception.h"
#include "schema/drawing/blips.h"
#include "schema/drawing/text_runs.h"
#include "schema/drawing/theme.h"
#include "schema_test_util.h"
#include "support/test_data.h"

using namespace quarn;
using namespace quarn::schematest;

namespace {

// Runs f and returns the text of the Exception it raises ("" when none).
template <class F>
std::string ErrorOf(F f) {
  // Exceptions of other types pass through and end the test with an error. An Exception with an
  // empty text would look the same as none, so the tests expect full messages.
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return std::string();
}

// A fragment to build on; Written() is its content as saved, without CRs.
struct Doc {
  // D stands before F because members are initialised in declaration order and F is taken from
  // D.Doc. The tests that call D.Load() take the fragment again through D.Frag() afterwards and
  // leave F alone.
  FragmentDoc D;
  TCT_DrawingFragment* F = D.Doc.Fragment();
  std::string Written() { return Tight(Body(D.Save())); }
};

// Facade and schema stop lists are in step: same count, each facade over the schema item of
// its index.
void ExpectInStep(TXLSDrwFillGradientStops* stops, TCT_GradientStopList* list) {
  // A fatal assertion in a helper returns from the helper alone: with different counts the loop
  // below is not entered, so neither list is read past its end, and the calling test carries on.
  ASSERT_EQ(stops->Count(), list->A_Gs()->Count());
  for (int32_t i = 0; i < stops->Count(); ++i) EXPECT_EQ(stops->Items(i)->Schema(), list->A_Gs()->Items(i));
}

}  // namespace

// One facade stays over one colour choice while the kind is changed from both sides, through the
// setters and directly on the schema object. The accessors for HSL, system, scheme and preset
// raise when the choice holds another kind, while AsRGB gives a number for all the kinds met here.
TEST(DrawingFacadeColour, KindsConversionsAndErrors) {
  Doc d;
  TEG_ColorChoice* c = d.F->A_EG_ColorChoice();
  TXLSDrwColor colour(c);
  // An empty choice becomes accent1, whose colour is the default theme's 4F81BD.
  EXPECT_EQ(colour.ColorType(), xdctScheme);
  EXPECT_EQ(colour.AsScheme(), stscvAccent1);
  EXPECT_EQ(colour.AsRGB(), 0x4F81BDu);

  // Three different bytes show the byte order: red is the high byte, 2A, and the file has the
  // digits in the same order. With red and blue swapped it would hold 6E4C2A.
  colour.SetAsRGB(0x2A4C6E);
  EXPECT_EQ(colour.ColorType(), xdctRGB);
  EXPECT_EQ(colour.XMLColorType(), xdxctRGB);
  EXPECT_EQ(colour.AsRGB(), 0x2A4C6Eu);
  EXPECT_EQ(ErrorOf([&] { colour.AsHSL(); }), "Color is not HSL");
  EXPECT_EQ(ErrorOf([&] { colour.AsSystem(); }), "Color is not System");
  EXPECT_EQ(ErrorOf([&] { colour.AsScheme(); }), "Color is not Scheme");
  EXPECT_EQ(ErrorOf([&] { colour.AsPreset(); }), "Color is not Preset");
  EXPECT_EQ(d.Written(), "<a:srgbClr val=\"2A4C6E\"/>");

  colour.SetAsPreset(stpcvRed);
  EXPECT_EQ(colour.ColorType(), xdctPreset);
  EXPECT_EQ(colour.AsRGB(), 0xFFFFFFu);  // preset colours are not resolved
  colour.SetAsSystem(stscvWindow);
  EXPECT_EQ(colour.ColorType(), xdctSystem);
  EXPECT_EQ(colour.AsRGB(), 0u);
  colour.SetAsHSL(0x0A0B0C);
  EXPECT_EQ(colour.AsHSL(), 0x0A0B0Cu);
  EXPECT_EQ(ErrorOf([&] { colour.AsPreset(); }), "Color is not Preset");

  // scRGB reports as RGB and converts.
  c->Create_ScrgbClr()->SetRGB(0xFF0000);
  EXPECT_EQ(colour.XMLColorType(), xdxctCRGB);
  EXPECT_EQ(colour.ColorType(), xdctRGB);
  EXPECT_EQ(colour.AsRGB(), 0xFF0000u);
}

TEST(DrawingFacadeColour, HslReadsOnTheFilesScales) {
  struct Case {
    int32_t hue, sat, lum;
    uint32_t rgb;
  };
  // Hue is in 60000ths of a degree, saturation and luminance in 1000ths of a percent. In the
  // second row luminance 0.25 and saturation 1 give a chroma of (1 - |2 x 0.25 - 1|) x 1 = 0.5,
  // all of it blue, and 0.5 x 255 = 127.5 is rounded up to 0x80. The grey row meets the same half.
  // The wrapped hue is 420 degrees, which is 60 and so yellow.
  const Case cases[] = {
      {0, 100000, 50000, 0xFF0000},                         // hsl(0, 100 %, 50 %)
      {240 * 60000, 100000, 25000, 0x000080},               // hsl(240, 100 %, 25 %)
      {120 * 60000, 100000, 50000, 0x00FF00},               //
      {0, 0, 50000, 0x808080},                              // no saturation: grey
      {360 * 60000 + 60 * 60000, 100000, 50000, 0xFFFF00},  // a hue past a full turn wraps
      {0, 100000, 100000, 0xFFFFFF},                        //
  };
  for (const Case& k : cases) {
    Doc d;
    TCT_HslColor* hsl = d.F->A_EG_ColorChoice()->Create_HslClr();
    hsl->SetHue(k.hue);
    hsl->SetSat(k.sat);
    hsl->SetLum(k.lum);
    TXLSDrwColor colour(d.F->A_EG_ColorChoice());
    EXPECT_EQ(colour.ColorType(), xdctHSL);
    EXPECT_EQ(colour.AsRGB(), k.rgb) << k.hue << " " << k.sat << " " << k.lum;
  }
}

TEST(DrawingFacadeColour, SchemeColoursResolveToTheDefaultThemesColours) {
  // The python3-docx theme is the default theme: each accent, hyperlink and dark/light slot
  // read through the facade gives the colour that theme stores for it.
  auto rows = ReadTsv(TestDataPath("schema/drawing/theme_expected.tsv"), 3);
  struct Slot {
    const char* name;
    TST_SchemeColorVal val;
  };
  const Slot slots[] = {{"dk2", stscvDk2},          {"lt2", stscvLt2},         {"accent1", stscvAccent1},
                        {"accent2", stscvAccent2},  {"accent3", stscvAccent3}, {"accent4", stscvAccent4},
                        {"accent5", stscvAccent5},  {"accent6", stscvAccent6}, {"hlink", stscvHlink},
                        {"folHlink", stscvFolHlink}};
  int32_t found = 0;
  for (const Slot& s : slots) {
    for (auto& r : rows) {
      // A row is kind, slot name and value; the value is an element name, a colon and the hex
      // digits, as in srgbClr:4F81BD for accent1.
      if (r[0] != "colour" || r[1] != s.name) continue;
      Doc d;
      TXLSDrwColor colour(d.F->A_EG_ColorChoice());
      colour.SetAsScheme(s.val);
      char hex[8];
      std::snprintf(hex, sizeof hex, "%06X", colour.AsRGB());
      EXPECT_EQ("srgbClr:" + std::string(hex), r[2]) << s.name;
      ++found;
    }
  }
  // The comparison above runs only for a row that was found, so an empty file or a renamed slot
  // would pass unnoticed without this count. Ten slots with one row apiece give 10.
  EXPECT_EQ(found, 10);
  Doc d;
  TXLSDrwColor colour(d.F->A_EG_ColorChoice());
  // In DrawingML the bg and tx names reach a theme slot through a colour map, and phClr takes the
  // colour of the place that uses a style. The facade gives 0xFFFFFF for these five, text colours
  // included, the same number as for a preset colour.
  for (TST_SchemeColorVal v : {stscvBg1, stscvTx1, stscvBg2, stscvTx2, stscvPhClr}) {
    colour.SetAsScheme(v);
    EXPECT_EQ(colour.AsRGB(), 0xFFFFFFu);
  }
  colour.SetAsScheme(stscvDk1);
  EXPECT_EQ(colour.AsRGB(), 0u);
}

TEST(DrawingFacadeColour, TransparencyHasOneScaleForColoursPicturesAndARGB) {
  struct Case {
    double written, read;
    const char* stored;  // the alpha written, "" for none
  };
  // The fraction is limited to 0..1 and stored times 100000: 0.25 gives 25000, and 1.5 is cut to 1
  // and gives 100000. Negative values and NAN become 0, and 0 is stored as no element at all.
  const Case cases[] = {
      {0.25, 0.25, "25000"}, {1, 1, "100000"}, {0.5, 0.5, "50000"}, {1.5, 1, "100000"},
      {-1, 0, ""},           {0, 0, ""},       {NAN, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.written);
    Doc d;
    TXLSDrwColor colour(d.F->A_EG_ColorChoice());
    colour.SetAsRGB(0x102030);
    colour.SetTransparency(k.written);
    EXPECT_DOUBLE_EQ(colour.Transparency(), k.read);
    // The saved text is compared before the picture fill is created below, since Written() covers
    // the whole fragment and would then hold both.
    EXPECT_EQ(d.Written(), *k.stored ? std::string("<a:srgbClr val=\"102030\"><a:alpha val=\"") + k.stored +
                                           "\"/></a:srgbClr>"
                                     : std::string("<a:srgbClr val=\"102030\"/>"));

    TXLSDrwFillPicture picture(d.F->A_EG_FillProperties()->Create_BlipFill());
    picture.SetTransparency(k.written);
    EXPECT_DOUBLE_EQ(picture.Transparency(), k.read);
    TCT_Blip* blip = d.F->A_EG_FillProperties()->A_BlipFill()->A_Blip();
    // With nothing to store there may be no a:blip, or one without a:alphaModFix; both count as
    // the empty text. The picture keeps its fraction in a different element from the colour's, on
    // the same scale.
    EXPECT_EQ(blip && blip->A_AlphaModFix() ? std::to_string(blip->A_AlphaModFix()->Amt()) : "", k.stored);
  }
  // ARGB carries the same fraction times 255, both ways.
  Doc d;
  TXLSDrwColor colour(d.F->A_EG_ColorChoice());
  colour.SetAsRGB(0xFF0000);
  colour.SetTransparency(0.5);
  EXPECT_EQ(colour.AsARGB(), 0x80FF0000u);
  colour.SetAsARGB(0xFF00FF00);
  EXPECT_DOUBLE_EQ(colour.Transparency(), 1);
  EXPECT_EQ(colour.AsRGB(), 0x00FF00u);
  // A top byte of 0 means a fraction of 0, which must also take away the a:alpha left by the 0xFF
  // before; the saved text below shows that it is gone.
  colour.SetAsARGB(0x000000FF);
  EXPECT_EQ(colour.AsARGB(), 0x000000FFu);
  EXPECT_EQ(d.Written(), "<a:srgbClr val=\"0000FF\"/>");
}

TEST(DrawingFacadeFill, ChoiceSwitchesKindsAndNamesTheWrongOne) {
  Doc d;
  TEG_FillProperties* group = d.F->A_EG_FillProperties();
  TXLSDrwFillChoice fill(group);
  EXPECT_EQ(fill.FillType(), xdftNone);  // an empty group gets a:noFill
  EXPECT_NE(group->A_NoFill(), nullptr);
  EXPECT_EQ(ErrorOf([&] { fill.AsSolid(); }), "Fill is not Solid Fill");
  EXPECT_EQ(ErrorOf([&] { fill.AsGradient(); }), "Fill is not Gradient Fill");
  EXPECT_EQ(ErrorOf([&] { fill.AsPicture(); }), "Fill is not Pictuer Fill");

  fill.SetFillType(xdftSolid);
  TXLSDrwFillSolid* solid = fill.AsSolid();
  EXPECT_EQ(group->A_NoFill(), nullptr);
  solid->Color()->SetAsRGB(0x336699);
  fill.SetFillType(xdftSolid);  // same kind: the facade and its colour stay
  EXPECT_EQ(fill.AsSolid(), solid);
  EXPECT_EQ(ErrorOf([&] { fill.AsNone(); }), "Fill is not None Fill");
  EXPECT_EQ(d.Written(), "<a:solidFill><a:srgbClr val=\"336699\"/></a:solidFill>");

  // Changing the kind takes the old element out of the group, so solid, which stood over
  // a:solidFill, is not used from here on.
  fill.SetFillType(xdftPicture);
  EXPECT_EQ(fill.AsPicture()->FillType(), xdftPicture);
  EXPECT_EQ(group->A_SolidFill(), nullptr);

  // The line fill choice has no picture fills and its own text for none.
  TCT_LineProperties* ln = d.F->Create_A_Ln();
  TXLSDrwLineFillChoice line(ln->A_EG_LineFillProperties());
  EXPECT_EQ(ErrorOf([&] { line.SetFillType(xdftPicture); }), "Lines can not have picture fill");
  EXPECT_EQ(line.FillType(), xdftNone);
  EXPECT_EQ(ErrorOf([&] { line.AsSolid(); }), "Fill is not Solid Fill");
  line.SetFillType(xdftGradient);
  EXPECT_EQ(ErrorOf([&] { line.AsNone(); }), "Fill is not No Fill");
  EXPECT_EQ(line.AsGradient()->FillType(), xdftGradient);
}

TEST(DrawingFacadeFill, FacadesLeaveFillKindsTheyDoNotModelAlone) {
  // A shape with a pattern fill read from a file keeps it when a facade is made over it.
  Doc d;
  d.D.Load(Fragment("<a:pattFill prst=\"pct5\"><a:fgClr><a:srgbClr val=\"FF0000\"/></a:fgClr></a:pattFill>"));
  TCT_DrawingFragment* f = d.D.Frag();
  TXLSDrwFillChoice fill(f->A_EG_FillProperties());
  // A kind without a facade is reported as none. The null Schema() checked next is what tells it
  // from a real a:noFill.
  EXPECT_EQ(fill.FillType(), xdftNone);
  EXPECT_EQ(fill.AsNone()->Schema(), nullptr);
  EXPECT_NE(f->A_EG_FillProperties()->A_PattFill(), nullptr);
  // Asking for none explicitly replaces it.
  fill.SetFillType(xdftNone);
  // The choice reported none already, yet the call was not skipped the way a repeated xdftSolid
  // is: the pattern is gone and a real a:noFill now stands behind the facade.
  EXPECT_EQ(f->A_EG_FillProperties()->A_PattFill(), nullptr);
  EXPECT_NE(fill.AsNone()->Schema(), nullptr);
}

TEST(DrawingFacadeGradient, TypesDirectionsAndAngles) {
  struct Dir {
    TXLSDrwGradientFillDirection dir;
    const char* rects;  // fillToRect and tileRect as written
  };
  // The sides are insets in 1000ths of a percent of the shape. Centre takes 50000 from all four
  // sides, which shrinks the rectangle to the middle point. A corner has 100000 on two sides, and
  // its a:tileRect has -100000 on the two others, which makes the tile twice as wide and twice as
  // high.
  const Dir dirs[] = {
      {xdgfdCentre, "<a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></a:path>"},
      {xdgfdTopLeft,
       "<a:fillToRect l=\"100000\" t=\"100000\"/></a:path><a:tileRect r=\"-100000\" b=\"-100000\"/>"},
      {xdgfdTopRight,
       "<a:fillToRect t=\"100000\" r=\"100000\"/></a:path><a:tileRect l=\"-100000\" b=\"-100000\"/>"},
      {xdgfdBottomLeft,
       "<a:fillToRect r=\"100000\" b=\"100000\"/></a:path><a:tileRect l=\"-100000\" t=\"-100000\"/>"},
      {xdgfdBottomRight,
       "<a:fillToRect l=\"100000\" b=\"100000\"/></a:path><a:tileRect t=\"-100000\" r=\"-100000\"/>"},
  };
  for (TXLSDrwGradientFillType type : {xdgftRadial, xdgftRectangular}) {
    const char* path = type == xdgftRadial ? "circle" : "rect";
    for (const Dir& k : dirs) {
      SCOPED_TRACE(std::string(path) + " " + std::to_string(k.dir));
      Doc d;
      TXLSDrwFillGradient g(d.F->A_EG_FillProperties()->Create_GradFill());
      // The type has to be set before the direction: a new a:gradFill counts as linear, and there
      // a direction would be turned into an angle.
      g.SetGradientType(type);
      EXPECT_EQ(g.GradientType(), type);
      g.SetDirection(k.dir);
      EXPECT_EQ(g.Direction(), k.dir);
      std::string w = d.Written();
      EXPECT_NE(w.find(std::string("<a:path path=\"") + path + "\">" + k.rects), std::string::npos) << w;
      // Back to none: the gradient keeps its type and loses its focus.
      g.SetDirection(xdgfdNone);
      EXPECT_EQ(g.Direction(), xdgfdNone);
      EXPECT_EQ(g.GradientType(), type);
      EXPECT_EQ(d.Written().find("tileRect"), std::string::npos);
    }
  }
  // Linear: directions are angles; path gradients ignore directions.
  const std::pair<TXLSDrwGradientFillDirection, double> angles[] = {{xdgfdCentre, 0},
                                                                    {xdgfdTopLeft, 45},
                                                                    {xdgfdTopRight, 135},
                                                                    {xdgfdBottomLeft, 315},
                                                                    {xdgfdBottomRight, 225}};
  Doc d;
  TXLSDrwFillGradient g(d.F->A_EG_FillProperties()->Create_GradFill());
  EXPECT_EQ(g.GradientType(), xdgftLinear);  // neither a:lin nor a:path: a:lin is made
  // On a linear gradient the direction is converted and not kept: after xdgfdTopRight the facade
  // gives 135 degrees and reads the direction as none. Code that wants the setting back has to
  // look at Angle().
  for (auto [dir, angle] : angles) {
    g.SetDirection(dir);
    EXPECT_DOUBLE_EQ(g.Angle(), angle);
    EXPECT_EQ(g.Direction(), xdgfdNone);
  }
  g.SetAngle(-90);
  EXPECT_DOUBLE_EQ(g.Angle(), 270);
  g.SetAngle(12.3456);
  // Angles are stored in 60000ths of a degree: 12.3456 x 60000 = 740736, so four decimals survive.
  EXPECT_EQ(d.F->A_EG_FillProperties()->A_GradFill()->A_EG_ShadeProperties()->A_Lin()->Ang(), 740736);
  g.SetGradientType(xdgftPath);
  EXPECT_EQ(g.GradientType(), xdgftPath);
  EXPECT_DOUBLE_EQ(g.Angle(), 0);
  g.SetDirection(xdgfdTopLeft);
  EXPECT_EQ(g.Direction(), xdgfdNone);
  g.SetRotateWithShape(true);
  EXPECT_TRUE(g.RotateWithShape());

  // A read centre focus without a tile rectangle, and a focus that matches no row.
  Doc r;
  r.D.Load(
      Fragment("<a:gradFill><a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" "
               "b=\"50000\"/></a:path></a:gradFill><a:noFill/>"));
  EXPECT_EQ(TXLSDrwFillGradient(r.D.Frag()->A_EG_FillProperties()->A_GradFill()).Direction(), xdgfdCentre);
  // A single unit on one side of the tile rectangle is enough to lose the centre: the focus and
  // the tile rectangle are matched together, against exact values.
  r.D.Frag()->A_EG_FillProperties()->A_GradFill()->Create_TileRect()->SetL(1);
  EXPECT_EQ(TXLSDrwFillGradient(r.D.Frag()->A_EG_FillProperties()->A_GradFill()).Direction(), xdgfdNone);
}

TEST(DrawingFacadeGradient, StopsDefaultAndStayInStepWithTheSchemaList) {
  Doc d;
  TCT_GradientFillProperties* grad = d.F->A_EG_FillProperties()->Create_GradFill();
  TXLSDrwFillGradient g(grad);
  TXLSDrwFillGradientStops* stops = g.Stops();
  ExpectInStep(stops, grad->A_GsLst());
  ASSERT_EQ(stops->Count(), 3);
  const double positions[] = {0, 0.5, 1};
  const char* const tints[] = {"66000", "44500", "23500"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(stops->Items(i)->StopPosition(), positions[i]);
    EXPECT_EQ(stops->Items(i)->Color()->AsScheme(), stscvAccent1);
  }
  std::string w = d.Written();
  for (const char* t : tints)
    EXPECT_NE(w.find(std::string("<a:schemeClr val=\"accent1\"><a:tint val=\"") + t +
                     "\"/><a:satMod val=\"160000\"/>"),
              std::string::npos)
        << w;

  // Add() puts the new stop last, at index 3 behind the three defaults. Remove(0) moves it to 2
  // and Remove(1) to 1, where it is looked for below. The pointer stays good through both, since
  // removing a stop leaves the facades of the others as they are.
  TXLSDrwFillGradientStop* added = stops->Add();
  added->SetStopPosition(0.25);
  added->SetTransparency(0.5);
  ExpectInStep(stops, grad->A_GsLst());
  stops->Remove(0);
  ExpectInStep(stops, grad->A_GsLst());
  stops->Remove(1);
  ExpectInStep(stops, grad->A_GsLst());
  EXPECT_EQ(stops->Items(1), added);
  EXPECT_EQ(grad->A_GsLst()->A_Gs()->Items(1)->Pos(), 25000);
  // Two stops are left, so 2 is the first index out of range. The refusal must come before either
  // list is touched; an item taken from one of them alone would put them out of step.
  EXPECT_THROW(stops->Remove(2), EListError);
  EXPECT_THROW(stops->Remove(-1), EListError);
  ExpectInStep(stops, grad->A_GsLst());
  added->SetStopPosition(7);
  EXPECT_DOUBLE_EQ(added->StopPosition(), 1);
  stops->Clear();
  ExpectInStep(stops, grad->A_GsLst());
  EXPECT_EQ(stops->Count(), 3);

  // Two or more stops read from a file are kept as they are.
  Doc r;
  r.D.Load(
      Fragment("<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"000000\"/></a:gs><a:gs pos=\"100000\">"
               "<a:srgbClr val=\"FFFFFF\"/></a:gs></a:gsLst></a:gradFill>"));
  TXLSDrwFillGradient kept(r.D.Frag()->A_EG_FillProperties()->A_GradFill());
  ASSERT_EQ(kept.Stops()->Count(), 2);
  EXPECT_EQ(kept.Stops()->Items(1)->Color()->AsRGB(), 0xFFFFFFu);
}

TEST(DrawingFacadePicture, TileStretchAndImageAdjustments) {
  Doc d;
  TCT_BlipFillProperties* blip = d.F->A_EG_FillProperties()->Create_BlipFill();
  TXLSDrwFillPicture p(blip);
  ASSERT_TRUE(p.TilePicture());  // neither: a:tile is made
  // Offsets are given in points and stored in EMU, 12700 to the point, so 2 becomes 25400.
  // SetScale(0.5) sets both directions, each stored as 50000.
  p.TileOpts()->SetOffsetX(2);
  p.TileOpts()->SetScale(0.5);
  p.TileOpts()->SetMirrorType(xdmtBoth);
  p.TileOpts()->SetAlignment(straBr);
  EXPECT_DOUBLE_EQ(p.TileOpts()->OffsetX(), 2);
  EXPECT_DOUBLE_EQ(p.TileOpts()->ScaleY(), 0.5);
  EXPECT_EQ(p.TileOpts()->MirrorType(), xdmtBoth);
  EXPECT_EQ(
      d.Written(),
      "<a:blipFill><a:tile tx=\"25400\" sx=\"50000\" sy=\"50000\" flip=\"xy\" algn=\"br\"/></a:blipFill>");

  // Changing between tile and stretch replaces the element together with its options object, so
  // the pointers have to be fetched again after it. The accessor of the kind not in use gives
  // null.
  p.SetTilePicture(false);
  ASSERT_NE(p.StretchOpts(), nullptr);
  EXPECT_EQ(p.TileOpts(), nullptr);
  p.StretchOpts()->SetOffsetLeft(0.1);
  EXPECT_DOUBLE_EQ(p.StretchOpts()->OffsetLeft(), 0.1);
  EXPECT_EQ(d.Written(), "<a:blipFill><a:stretch><a:fillRect l=\"10000\"/></a:stretch></a:blipFill>");
  p.SetTilePicture(true);
  EXPECT_EQ(d.Written(), "<a:blipFill><a:tile/></a:blipFill>");

  // Brightness and contrast share a:lum, which goes when both are back to 0.
  p.SetBrightness(0.2);
  p.SetContrast(-0.1);
  EXPECT_DOUBLE_EQ(p.Brightness(), 0.2);
  EXPECT_DOUBLE_EQ(p.Contrast(), -0.1);
  EXPECT_NE(d.Written().find("<a:lum bright=\"20000\" contrast=\"-10000\"/>"), std::string::npos);
  // Values above 1 are cut to 1. Negative ones are allowed here, unlike for transparency, as the
  // contrast of -0.1 shows.
  p.SetBrightness(3);
  EXPECT_DOUBLE_EQ(p.Brightness(), 1);
  p.SetBrightness(0);
  p.SetContrast(0);
  EXPECT_EQ(blip->A_Blip()->A_Lum(), nullptr);
  EXPECT_EQ(p.LoadPicture(u"x.png"), 0);
  p.SetRorateWithShape(true);
  EXPECT_TRUE(p.RorateWithShape());

  // A read picture fill with a:stretch gets stretch options and keeps its values.
  Doc r;
  r.D.Load(Fragment(
      "<a:blipFill><a:blip><a:lum bright=\"-30000\"/><a:alphaModFix amt=\"40000\"/></a:blip><a:stretch>"
      "<a:fillRect t=\"5000\"/></a:stretch></a:blipFill>"));
  TXLSDrwFillPicture read(r.D.Frag()->A_EG_FillProperties()->A_BlipFill());
  EXPECT_FALSE(read.TilePicture());
  EXPECT_DOUBLE_EQ(read.StretchOpts()->OffsetTop(), 0.05);
  EXPECT_DOUBLE_EQ(read.Brightness(), -0.3);
  EXPECT_DOUBLE_EQ(read.Transparency(), 0.4);
}

TEST(DrawingFacadeLine, WidthDashJoinAndArrows) {
  Doc d;
  TCT_ShapeProperties* sp = d.F->Create_A_SpPr();
  TXLSDrwShapeProperies shape(sp);
  EXPECT_FALSE(shape.HasLine());
  shape.SetHasLine(true);
  TXLSDrwLineStyle* line = shape.Line();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->CanHaveArrows());  // a shape's outline is closed
  EXPECT_EQ(ErrorOf([&] { line->SetHasBeginArrow(true); }), "This line can not have arrows");
  // Even switching an arrow off raises on a closed line, so a caller has to ask CanHaveArrows()
  // before using either setter.
  EXPECT_EQ(ErrorOf([&] { line->SetHasEndArrow(false); }), "This line can not have arrows");
  line->SetWidth(1.5);
  EXPECT_DOUBLE_EQ(line->Width(), 1.5);
  // Points to EMU: 1.5 x 12700 = 19050. The negative width below becomes 0, and that 0 is written
  // out as an attribute, not left off.
  EXPECT_EQ(sp->Ln()->W(), 19050);
  line->SetWidth(-4);
  EXPECT_DOUBLE_EQ(line->Width(), 0);
  EXPECT_EQ(line->DashType(), stpldvSolid);
  line->SetDashType(stpldvDash);
  EXPECT_EQ(line->DashType(), stpldvDash);
  for (TXLSDrwLineJoinType j : {xdljtRound, xdljtBevel, xdljtMiter, xdljtNone}) {
    line->SetJoinType(j);
    EXPECT_EQ(line->JoinType(), j);
  }
  line->Fill()->SetFillType(xdftSolid);
  line->Fill()->AsSolid()->Color()->SetAsRGB(0xFF0000);
  // The a:noFill in front comes from the shape facade, which fills an empty fill group; the test
  // did not ask for it. The dash was set before the line's fill but is written after it: the order
  // follows the schema object, not the calls. No join element is there because the loop above ends
  // with xdljtNone.
  EXPECT_EQ(d.Written(),
            "<a:spPr><a:noFill/><a:ln w=\"0\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
            "<a:prstDash val=\"dash\"/></a:ln></a:spPr>");
  shape.SetHasLine(false);
  EXPECT_EQ(sp->Ln(), nullptr);

  // An open line: arrows come and go with their elements; a new facade starts without them.
  TCT_LineProperties* ln = d.F->Create_A_Ln();
  ln->Create_HeadEnd();
  TXLSDrwLineStyle open(ln, true);
  EXPECT_FALSE(open.HasBeginArrow());
  open.SetHasEndArrow(true);
  open.EndArrow()->SetEndType(stletTriangle);
  open.EndArrow()->SetSize(stlewLg);
  open.EndArrow()->SetLen(stlelSm);
  EXPECT_EQ(ln->A_TailEnd()->Type(), stletTriangle);
  // Switched on and then off again: the facade reports no begin arrow at first although a:headEnd
  // exists, and it is the switching off that has to remove the element. The begin arrow is
  // a:headEnd, the end arrow a:tailEnd.
  open.SetHasBeginArrow(true);
  open.SetHasBeginArrow(false);
  EXPECT_EQ(ln->A_HeadEnd(), nullptr);
  EXPECT_EQ(open.BeginArrow(), nullptr);
}

TEST(DrawingFacadeText, PlainTextRunsAndFonts) {
  Doc d;
  TCT_TextBody* tb = d.F->Create_A_TxBody();
  tb->Create_P()->TextRuns()->Add()->Create_R()->SetText(u"a");
  tb->Create_P()->TextRuns()->Add()->Create_R()->SetText(u"b");
  TXLSDrwTextBody body(tb);
  EXPECT_EQ(body.PlainText(), u"a\rb");

  body.SetPlainText(u"one");
  ASSERT_EQ(body.Paras()->Count(), 1);
  EXPECT_EQ(tb->Paras()->Count(), 1);
  TXLSDrwTextPara* para = body.Paras()->Items(0);
  EXPECT_EQ(para->PlainText(), u"one");
  EXPECT_EQ(para->Align(), xdtaLeft);
  para->SetAlign(xdtaDistributed);
  EXPECT_EQ(para->Align(), xdtaDistributed);

  // Fonts: the next text takes the last run's font.
  TXLSDrwTextFont* font = para->Runs()->Items(0)->Font();
  font->SetName(u"Arial");
  font->SetSize(12.5);
  font->SetBold(true);
  font->SetColor(0x00FF00);
  EXPECT_EQ(font->Color(), 0x00FF00u);
  EXPECT_DOUBLE_EQ(font->Size(), 12.5);
  TXLSDrwTextRun* two = para->AddText(u" two");
  EXPECT_EQ(two->Font()->Name(), u"Arial");
  EXPECT_TRUE(two->Font()->Bold());
  EXPECT_EQ(para->PlainText(), u"one two");

  // A run set to a text starting with CR becomes a line break and keeps its font.
  two->SetText(u"\r");
  // The facade stays the same object while the schema item under it changes from a run to a break
  // and, at the next SetText, back to a run. Pointers taken from Schema() therefore have to be
  // fetched again after SetText.
  EXPECT_NE(two->Schema()->Br(), nullptr);
  EXPECT_EQ(two->Text(), u"\r");
  EXPECT_EQ(two->Font()->Name(), u"Arial");
  two->SetText(u"back");
  EXPECT_NE(two->Schema()->Run(), nullptr);
  EXPECT_EQ(para->PlainText(), u"oneback");

  // The break takes its font from the run passed in and becomes the third run: Delete(2) below
  // removes it, as the later text without a CR shows.
  TXLSDrwTextRun* br = para->Runs()->AddLineBreak(para->Runs()->Items(0));
  EXPECT_EQ(br->Font()->Name(), u"Arial");
  para->AddLineBreak();  // kept without effect
  EXPECT_EQ(para->Runs()->Count(), 3);
  EXPECT_THROW(para->Runs()->Delete(3), EListError);
  para->Runs()->Delete(2);
  EXPECT_EQ(tb->Paras()->Items(0)->TextRuns()->Count(), 2);

  // A copied paragraph holds the same text; the body's text joins the two.
  body.Paras()->Add(para);
  EXPECT_EQ(body.PlainText(), u"oneback\roneback");
  EXPECT_EQ(body.Paras()->Items(1)->Align(), xdtaDistributed);

  // Without runs the default font, once it is assigned, is the last font.
  body.Paras()->Clear();
  EXPECT_EQ(body.Paras()->LastFont(), nullptr);
  body.DefaultFont()->SetItalic(true);
  TXLSDrwTextPara* fresh = body.Paras()->Add();
  // The call to DefaultFont() above is what made the font exist. From then on a body without runs
  // hands it out as the last font, and so the first run of the new paragraph comes out italic.
  EXPECT_EQ(body.Paras()->LastFont(), body.DefaultFont());
  EXPECT_TRUE(fresh->AddText(u"x")->Font()->Italic());
}

TEST(DrawingFacadeText, ManyRunsMakeFacadesInLinearTime) {
  Doc d;
  TCT_TextBody* tb = d.F->Create_A_TxBody();
  TEG_TextRunKivList* runs = tb->Create_P()->TextRuns();
  // The schema runs are made before the clock starts, so the time covers making the facades and
  // joining the text, one character per run. The body is torn down after the return value is
  // computed and does not count.
  auto build = [&](int32_t n) {
    runs->Clear();
    for (int32_t i = 0; i < n; ++i) runs->Add()->Create_R()->SetText(u"r");
    auto start = quarn::test::CpuClock::now();
    TXLSDrwTextBody body(tb);
    EXPECT_EQ(body.PlainText().size(), static_cast<size_t>(n));
    return std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
  };
  double small = build(2000);
  double large = build(20000);
  // Linear work takes about 10 times small and quadratic work about 100 times; the limit of 40
  // times lies between. The 0.05 seconds keep clock noise from deciding when small is close to 0.
  EXPECT_LT(large, small * 10 * 4 + 0.05);  // ten times the runs, well under a hundred times the time
}
