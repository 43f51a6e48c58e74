// The blip with its image effects and the fill classes: fragments under both reader flavours,
// the accessors the DOCX writer builds a picture fill with (exact bytes), and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "round_trip_cases.h"
#include "schema/drawing/blips.h"
#include "schema/drawing/effects.h"
#include "schema/drawing/fills.h"

using namespace quarn;
using namespace quarn::schematest;
using testing_support::XmlEqual;

namespace {

// Each row gives a title, the fragment body to read, the body expected back and the reports
// expected; "=" stands for the input itself. An effect has one place in the blip and not an entry
// in a list, so rows with effects out of order or repeated must spell out their result: hsl with
// hue 1 and sat 2, followed by hsl with sat 3, ends as one hsl with hue 1 and sat 3.
const std::vector<RoundTripCase>& BlipCases() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<RoundTripCase> cases = {
      {"ids and picture effects",
       "<a:blip r:embed=\"rId5\" r:link=\"rId6\"><a:alphaModFix amt=\"50000\"/>"
       "<a:lum bright=\"20000\" contrast=\"-10000\"/></a:blip>",
       "=",
       {}},
      {"every effect kind in write order",
       "<a:blip r:embed=\"rId1\"><a:alphaBiLevel thresh=\"1\"/><a:alphaCeiling/><a:alphaFloor/>"
       "<a:alphaInv><a:prstClr val=\"red\"/></a:alphaInv><a:alphaMod><a:cont><a:blur rad=\"2\"/></a:cont>"
       "</a:alphaMod><a:alphaModFix amt=\"3\"/><a:alphaRepl a=\"4\"/><a:biLevel thresh=\"5\"/><a:blur "
       "rad=\"6\"/>"
       "<a:clrChange useA=\"0\"><a:clrFrom><a:srgbClr val=\"FFFFFF\"/></a:clrFrom><a:clrTo><a:srgbClr "
       "val=\"FFFFFF\"><a:alpha val=\"0\"/></a:srgbClr></a:clrTo></a:clrChange>"
       "<a:clrRepl><a:srgbClr val=\"00FF00\"/></a:clrRepl>"
       "<a:duotone><a:prstClr val=\"black\"/><a:srgbClr val=\"FFFFFF\"/></a:duotone>"
       "<a:fillOverlay blend=\"mult\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></a:fillOverlay>"
       "<a:grayscl/><a:hsl hue=\"7\" sat=\"8\" lum=\"9\"/><a:lum bright=\"10\"/><a:tint hue=\"120000\" "
       "amt=\"40000\"/>"
       "<a:extLst><a:ext uri=\"{X}\"/></a:extLst></a:blip>",
       "=",
       {}},
      {"effects read in another order are written in schema order",
       "<a:blip><a:tint amt=\"1\"/><a:grayscl/><a:alphaFloor/></a:blip>",
       "<a:blip><a:alphaFloor/><a:grayscl/><a:tint amt=\"1\"/></a:blip>",
       {}},
      {"compression state", "<a:blip r:embed=\"rId1\" cstate=\"print\"/>", "=", {}},
      {"compression state none is not written",
       "<a:blip r:embed=\"rId1\" cstate=\"none\"/>",
       "<a:blip r:embed=\"rId1\"/>",
       {}},
      {"unregistered compression state is reported and left unset",
       "<a:blip r:embed=\"rId1\" cstate=\"zip\"/>",
       "<a:blip r:embed=\"rId1\"/>",
       {"Unknown Attribute Value \"cstate=zip\""}},
      {"a duotone of two colours of one kind keeps both in order",
       "<a:blip><a:duotone><a:srgbClr val=\"000000\"/><a:srgbClr val=\"FFFFFF\"><a:tint "
       "val=\"5\"/></a:srgbClr>"
       "</a:duotone></a:blip>",
       "=",
       {}},
      {"fixed alpha at its default is not written",
       "<a:blip r:embed=\"x\"><a:alphaModFix amt=\"100000\"/></a:blip>",
       "<a:blip r:embed=\"x\"/>",
       {}},
      {"colour change with one colour writes the other empty",
       "<a:blip><a:clrChange><a:clrFrom><a:srgbClr val=\"FFFFFF\"/></a:clrFrom></a:clrChange></a:blip>",
       "<a:blip><a:clrChange><a:clrFrom><a:srgbClr "
       "val=\"FFFFFF\"/></a:clrFrom><a:clrTo/></a:clrChange></a:blip>",
       {}},
      {"blur grow", "<a:blip><a:blur rad=\"5\" grow=\"0\"/></a:blip>", "=", {}},
      {"blur grow of any true text at default radius is not written",
       "<a:blip><a:blur grow=\"yes\"/></a:blip>",
       "",
       {}},
      {"a repeated effect reads into one object",
       "<a:blip><a:hsl hue=\"1\" sat=\"2\"/><a:hsl sat=\"3\"/></a:blip>",
       "<a:blip><a:hsl hue=\"1\" sat=\"3\"/></a:blip>",
       {}},
      {"unknown child and attribute",
       "<a:blip r:embed=\"r\" bogus=\"1\"><a:glow rad=\"1\"><a:srgbClr val=\"FF0000\"/></a:glow></a:blip>",
       "<a:blip r:embed=\"r\"/>",
       {"Unknown Attribute \"bogus\"", "Unknown Element \"a:glow\""}},
      {"numbers that do not parse read as 0",
       "<a:blip><a:biLevel thresh=\"x\"/><a:hsl hue=\"1e3\"/></a:blip>",
       "<a:blip><a:biLevel thresh=\"0\"/></a:blip>",
       {}},
  };
  return cases;
}

// Two kinds of order are pinned here. Gradient stops stay in document order even when positions
// run 0, 100000, 50000, while the fill kinds come out in the fixed order none, solid, gradient,
// group whatever order they were read in. Boolean text is also not read alike everywhere:
// rotWithShape="TRUE" comes back as 1, but scaled="yes" comes back as 0.
const std::vector<RoundTripCase>& FillCases() {
  static const std::vector<RoundTripCase> cases = {
      {"picture fill with source rectangle and stretch",
       "<a:blipFill dpi=\"96\" rotWithShape=\"1\"><a:blip r:embed=\"rId5\"/><a:srcRect l=\"1000\" "
       "r=\"2000\"/>"
       "<a:stretch><a:fillRect/></a:stretch></a:blipFill>",
       "=",
       {}},
      {"tile attributes each in their own field",
       "<a:blipFill><a:blip r:embed=\"a\"/><a:tile sy=\"4\" tx=\"1\" algn=\"ctr\" ty=\"2\" sx=\"3\" "
       "flip=\"xy\"/>"
       "</a:blipFill>",
       "<a:blipFill><a:blip r:embed=\"a\"/><a:tile tx=\"1\" ty=\"2\" sx=\"3\" sy=\"4\" flip=\"xy\" "
       "algn=\"ctr\"/>"
       "</a:blipFill>",
       {}},
      {"a stretch always writes its fill rectangle",
       "<a:blipFill><a:stretch/></a:blipFill>",
       "<a:blipFill><a:stretch><a:fillRect/></a:stretch></a:blipFill>",
       {}},
      {"negative and huge rectangles are kept",
       "<a:blipFill><a:srcRect l=\"-5000\" t=\"2147483647\" b=\"-2147483648\"/><a:stretch><a:fillRect "
       "r=\"-1\"/></a:stretch></a:blipFill>",
       "=",
       {}},
      {"picture fill of a picture",
       "<pic:blipFill xmlns:pic=\"urn:pic\"><a:blip r:embed=\"rId9\"/></pic:blipFill>",
       "<a:blipFill><a:blip r:embed=\"rId9\"/></a:blipFill>",
       {}},
      {"gradient with stops in document order",
       "<a:gradFill rotWithShape=\"TRUE\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint "
       "val=\"50000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\"/><a:gs pos=\"50000\"><a:srgbClr "
       "val=\"FF0000\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"yes\"/></a:gradFill>",
       "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint "
       "val=\"50000\"/></a:schemeClr></a:gs><a:gs pos=\"100000\"/><a:gs pos=\"50000\"><a:srgbClr "
       "val=\"FF0000\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>",
       {}},
      {"path shade with an empty rectangle, tile rectangle",
       "<a:gradFill flip=\"x\"><a:path path=\"circle\"><a:fillToRect/></a:path><a:tileRect "
       "l=\"-1\"/></a:gradFill>",
       "<a:gradFill flip=\"x\"><a:path path=\"circle\"/><a:tileRect l=\"-1\"/></a:gradFill>",
       {}},
      {"linear and path shading together",
       "<a:gradFill><a:lin ang=\"1\"/><a:path path=\"rect\"><a:fillToRect l=\"50000\" t=\"50000\" "
       "r=\"50000\" "
       "b=\"50000\"/></a:path></a:gradFill>",
       "=",
       {}},
      {"pattern",
       "<a:pattFill prst=\"zigZag\"><a:fgClr><a:srgbClr val=\"000000\"/></a:fgClr><a:bgClr>"
       "<a:prstClr val=\"white\"/></a:bgClr></a:pattFill>",
       "=",
       {}},
      {"unregistered pattern is reported and left unset",
       "<a:pattFill prst=\"zigzag2\"><a:fgClr><a:srgbClr val=\"000000\"/></a:fgClr></a:pattFill>",
       "<a:pattFill><a:fgClr><a:srgbClr val=\"000000\"/></a:fgClr></a:pattFill>",
       {"Unknown Attribute Value \"prst=zigzag2\""}},
      {"several kinds read are kept and written in kind order",
       "<a:grpFill/><a:gradFill><a:gsLst><a:gs pos=\"0\"/></a:gsLst></a:gradFill><a:solidFill><a:srgbClr "
       "val=\"FF0000\"/></a:solidFill><a:noFill/>",
       "<a:noFill/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:gradFill><a:gsLst><a:gs "
       "pos=\"0\"/></a:gsLst></a:gradFill><a:grpFill/>",
       {}},
      {"a solid fill without colour is not written", "<a:solidFill/>", "", {}},
      {"unknown children stay reported",
       "<a:gradFill><a:gsLst><a:gs pos=\"1\"/><a:stop/></a:gsLst><a:radial/></a:gradFill>"
       "<a:blipFill><a:blip r:embed=\"a\"/><a:fit/></a:blipFill>",
       "<a:gradFill><a:gsLst><a:gs pos=\"1\"/></a:gsLst></a:gradFill><a:blipFill><a:blip "
       "r:embed=\"a\"/></a:blipFill>",
       {"Unknown Element \"a:stop\"", "Unknown Element \"a:radial\"", "Unknown Element \"a:fit\""}},
  };
  return cases;
}

}  // namespace

TEST(DrawingBlips, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(BlipCases()); }

TEST(DrawingFills, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(FillCases()); }

// A round trip alone would still pass if reading and writing both swapped the same two fields, so
// this test asks the accessors for each value.
TEST(DrawingBlips, BothReadersKeepTheIdsAndEveryEffect) {
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    // A new document for each flavour keeps the reports and blips of the first pass out of the
    // second.
    FragmentDoc d(flavour);
    // The r prefix is declared on the blip itself. That declaration must not be taken for an
    // unknown attribute, which the check for an empty report list covers.
    d.Load(Fragment(
        "<a:blip xmlns:r=\"urn:r\" r:embed=\"rId7\" r:link=\"rId8\"><a:alphaModFix amt=\"40000\"/>"
        "<a:lum bright=\"70000\" contrast=\"-70000\"/><a:tint hue=\"120000\" amt=\"40000\"/></a:blip>"));
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(d.Reported.empty()) << d.Reported.front();
    // An ASSERT leaves the test at once, which keeps Items(0) from being asked of an empty list.
    ASSERT_EQ(d.Frag()->A_Blip()->Count(), 1);
    TCT_Blip* b = d.Frag()->A_Blip()->Items(0);
    EXPECT_EQ(S(b->R_Embed()), "rId7");
    EXPECT_EQ(S(b->R_Link()), "rId8");
    ASSERT_NE(b->A_AlphaModFix(), nullptr);
    EXPECT_EQ(b->A_AlphaModFix()->Amt(), 40000);
    ASSERT_NE(b->A_Lum(), nullptr);
    EXPECT_EQ(b->A_Lum()->Bright(), 70000);
    EXPECT_EQ(b->A_Lum()->Contrast(), -70000);
    ASSERT_NE(b->A_Tint(), nullptr);  // hue and amt share a byte sum
    // The letters of hue add up to 104 + 117 + 101 = 322 and those of amt to 97 + 109 + 116 = 322.
    // A reader going by the sum alone could store one value in the other's field, and the two
    // different numbers would show it.
    EXPECT_EQ(b->A_Tint()->Hue(), 120000);
    EXPECT_EQ(b->A_Tint()->Amt(), 40000);
  }
}

// A blip can get its embed id in two ways: from the text set on it, or from the document's event,
// which turns a related object into an id while saving. Once a related object is set, the event's
// answer wins over the stored text.
TEST(DrawingBlips, TheRelatedObjectGivesTheIdWritten) {
  FragmentDoc d;
  // Only the address of this variable matters, as the identity of the related object; its value is
  // never read.
  int picture = 0;
  // Any other pointer yields "wrong", so a lost or mixed-up object would show in the saved text.
  d.Doc.SetRIdEvent([&](void* object) { return object == &picture ? UString(u"rId12") : UString(u"wrong"); });
  TCT_Blip* b = d.Doc.Fragment()->A_Blip()->Add();
  b->SetR_Embed(u"rId5");
  EXPECT_EQ(Body(d.Save()), "<a:blip r:embed=\"rId5\" />");
  // The text rId5 is still stored at this point, yet the next save must write rId12.
  b->SetRelObj(&picture);
  EXPECT_EQ(Body(d.Save()), "<a:blip r:embed=\"rId12\" />");
  // Clear keeps the related object and drops the rest.
  b->Create_Grayscl();
  b->SetR_Link(u"rId2");
  // The effect and the link are set just before so that Clear has something to drop. The embed id
  // survives in the output because it comes from the kept object, not from the text.
  b->Clear();
  EXPECT_EQ(b->RelObj(), &picture);
  EXPECT_EQ(b->A_Grayscl(), nullptr);
  EXPECT_EQ(Body(d.Save()), "<a:blip r:embed=\"rId12\" />");
}

// The Create methods of a blip follow two rules, and callers must know which one applies. Those
// for alphaModFix and lum hand back the object already there, so values set earlier stay; the one
// for hsl puts a new object in place of the old one, so earlier values are lost.
TEST(DrawingBlips, PictureEffectAccessors) {
  FragmentDoc d;
  TCT_Blip* b = d.Doc.Fragment()->A_Blip()->Add();
  TCT_AlphaModulateFixedEffect* a = b->Create_AlphaModFix();
  EXPECT_EQ(b->Create_AlphaModFix(), a);  // first use
  a->SetAmt(50000);
  // The blip lets go of the object here, so the pointer a is not used again.
  b->Free_AlphaModFix();
  EXPECT_EQ(b->A_AlphaModFix(), nullptr);
  // The value is 100000 and not the 50000 set before, which proves that a new object was made. As
  // that is the default, the effect is also missing from the saved text below.
  EXPECT_EQ(b->Create_AlphaModFix()->Amt(), 100000);
  TCT_LuminanceEffect* l = b->Create_Lum();
  EXPECT_EQ(b->Create_Lum(), l);
  l->SetBright(20000);
  TCT_HSLEffect* h = b->Create_Hsl();
  EXPECT_NE(b->Create_Hsl(), h);  // always new
  // The value is set through A_Hsl and not through h, because h points to the object that the
  // second call replaced.
  b->A_Hsl()->SetSat(5);
  // A colour change made in code without colours counts its attribute only: an empty element.
  b->Create_ClrChange()->SetUseA(false);
  // The calls made lum, then hsl, then clrChange; the text has them the other way round because
  // the write order is fixed and doesn't follow the order of creation.
  EXPECT_EQ(Body(d.Save()),
            "<a:blip><a:clrChange useA=\"0\" /><a:hsl sat=\"5\" /><a:lum bright=\"20000\" /></a:blip>");
}

// The picture fill as the DOCX writer builds it, byte for byte.
TEST(DrawingFills, WriterBuiltPictureFillExactBytes) {
  FragmentDoc d;
  // The document hands out the group of fill kinds, and the group makes the kind that is wanted;
  // the caller only fills in what it gets back.
  TCT_BlipFillProperties* fill = d.Doc.Fragment()->A_EG_FillProperties()->Create_BlipFill();
  fill->Create_Blip()->SetR_Embed(u"rId5");
  TCT_StretchInfoProperties* st = fill->A_EG_FillModeProperties()->Create_Stretch();
  // Asking twice must give the same rectangle, so a caller can fetch it again without losing
  // values set on it.
  EXPECT_EQ(st->Create_A_FillRect(), st->Create_A_FillRect());
  EXPECT_EQ(Body(d.Save()),
            "<a:blipFill><a:blip r:embed=\"rId5\" /><a:stretch><a:fillRect/></a:stretch></a:blipFill>");
  // The source rectangle is made after the stretch but has to be written between the blip and the
  // stretch. Top and bottom are not set and so don't appear.
  TCT_RelativeRect* src = fill->Create_SrcRect();
  src->SetL(1000);
  src->SetR(2000);
  EXPECT_EQ(Body(d.Save()),
            "<a:blipFill><a:blip r:embed=\"rId5\" /><a:srcRect l=\"1000\" r=\"2000\" />"
            "<a:stretch><a:fillRect/></a:stretch></a:blipFill>");
  // The whole file, CRs included.
  std::string all = d.Save();
  // Body shows the text without line breaks, so the carriage returns after each tag have to be
  // checked on the raw output.
  EXPECT_NE(all.find("<a:blipFill>\r<a:blip r:embed=\"rId5\" />\r"), std::string::npos) << all;
}

// Tile and stretch are alternatives: making one removes the other, while asking again for the one
// in place returns the same object.
TEST(DrawingFills, TileAndStretchExcludeEachOther) {
  FragmentDoc d;
  TEG_FillModeProperties* mode =
      d.Doc.Fragment()->A_EG_FillProperties()->Create_BlipFill()->A_EG_FillModeProperties();
  TCT_TileInfoProperties* tile = mode->Create_Tile();
  tile->SetTx(5);
  // This removes the tile, so the pointer tile must not be used from here on.
  TCT_StretchInfoProperties* st = mode->Create_Stretch();
  EXPECT_EQ(mode->A_Tile(), nullptr);
  EXPECT_EQ(mode->Create_Stretch(), st);
  // Only sy="7" may appear below. If tx="5" came back as well, the old tile would have been kept
  // somewhere instead of dropped.
  mode->Create_Tile()->SetSy(7);
  EXPECT_EQ(mode->A_Stretch(), nullptr);
  EXPECT_EQ(Body(d.Save()), "<a:blipFill><a:tile sy=\"7\" /></a:blipFill>");
}

TEST(DrawingFills, FillChoiceAccessorsKeepOneKind) {
  FragmentDoc d;
  TEG_FillProperties* g = d.Doc.Fragment()->A_EG_FillProperties();
  // The gradient gets a stop so that there is real content to lose when another kind is made.
  g->Create_GradFill()->Create_GsLst()->Create_A_Gs()->SetPos(0);
  TCT_SolidColorFillProperties* solid = g->Create_SolidFill();
  EXPECT_EQ(g->A_GradFill(), nullptr);
  solid->A_EG_ColorChoice()->Create_SrgbClr()->SetVal(0x123456);
  // Asking for the kind already chosen must not reset it; the colour set on the line before still
  // appears in the saved text.
  EXPECT_EQ(g->Create_SolidFill(), solid);
  EXPECT_EQ(Body(d.Save()), "<a:solidFill><a:srgbClr val=\"123456\" /></a:solidFill>");
  g->Create_NoFill();
  EXPECT_EQ(g->A_SolidFill(), nullptr);
  EXPECT_EQ(Body(d.Save()), "<a:noFill/>");
  // Always-new accessors replace without touching the other children.
  TCT_PatternFillProperties* p = g->Create_PattFill();
  // The first foreground colour is filled in and then replaced by the second call. CheckAssigned
  // gives 0 on the new one, so nothing of the old colour carried over.
  p->Create_A_FgClr()->A_EG_ColorChoice()->Create_PrstClr()->SetVal(0);
  p->Create_A_FgClr();
  EXPECT_EQ(p->A_FgClr()->CheckAssigned(), 0);
}

// Gradients of 100,000 stops read and write in linear time: the stops append to a list.
TEST(DrawingFills, HugeGradientsStayLinear) {
  std::string body = "<a:gradFill><a:gsLst>";
  for (int i = 0; i < 100000; ++i)
    body += "<a:gs pos=\"" + std::to_string(i) + "\"><a:srgbClr val=\"FF0000\"/></a:gs>";
  body += "</a:gsLst></a:gradFill>";
  FragmentDoc d;
  std::string written;
  // The helper loads the body into d, puts the saved text into written and returns the time both
  // took.
  double seconds = LoadAndSaveSeconds(d, body, written);
  TCT_GradientFillProperties* g = d.Frag()->A_EG_FillProperties()->A_GradFill();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->A_GsLst()->A_Gs()->Count(), 100000);
  // Positions were numbered from 0 in step with the index, so the last stop having 99999 shows
  // that none was lost or moved at the end of the list.
  EXPECT_EQ(g->A_GsLst()->A_Gs()->Items(99999)->Pos(), 99999);
  EXPECT_LT(seconds, 20.0);  // generous for sanitizer builds; a quadratic search takes minutes
  // The stop holds a colour, so its tag stays open, and the writer puts a blank before the closing
  // bracket of a tag with attributes.
  EXPECT_NE(written.find("<a:gs pos=\"99999\" >"), std::string::npos);
}
