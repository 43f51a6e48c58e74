// Pictures and shapes of the DOCX reader: DrawingML pictures (inline, anchored, barcodes) read
// from whole packages, VML shapes and text boxes read from story fragments, the ready-made shape
// fragments, and the colour and length readers.
#include "docx/docx_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/colors.h"
#include "base/streams.h"
#include "docx/docx_default_shape.h"
#include "docx/docx_props.h"
#include "docx/docx_read.h"
#include "docx/docx_story.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/graphics/graphic_list.h"
#include "model/graphics/graphics.h"
#include "model/graphics/pictures.h"
#include "model/graphics/shape_types.h"
#include "model/props/sep.h"
#include "model/text/char_runs.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "schema/drawing/colour_transform.h"
#include "schema/drawing/colours.h"
#include "schema/wordml/part_documents.h"
#include "support/cpu_clock.h"
#include "support/docx_package.h"
#include "support/model_invariants.h"
#include "support/subdoc_invariants.h"
#include "support/test_data.h"
#include "support/ustring_printer.h"

namespace quarn {
namespace {

using docxtest::DocxPackage;
using docxtest::TinyPng;
using docxtest::WordXml;

// Namespace declarations shared by the roots that Doc, Hdr, Story and the notes and comments parts
// write. The text is placed straight after an element name, so it must keep its leading space. The
// ready-made shape fragments do not go through these roots and declare their own.
const char* kNs =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

// Wraps body content in a main document part with a fixed page. In twentieths of a point, 12240 by
// 15840 is 612 by 792 points, and margins of 1440 are 72, which leaves a text width of 468. The
// wrap and position tests count on these numbers.
std::string Doc(const std::string& ABody) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document") + kNs + "><w:body>" + ABody +
         "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
         "w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr></w:body></w:document>";
}
std::string Hdr(const std::string& AContent) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr") + kNs + ">" + AContent + "</w:hdr>";
}
// P, R and T nest paragraph, run and text: T("a") is a run holding one text element. Content goes
// in unescaped, so a caller must pass valid XML.
std::string P(const std::string& AContent) { return "<w:p>" + AContent + "</w:p>"; }
std::string R(const std::string& AContent) { return "<w:r>" + AContent + "</w:r>"; }
std::string T(const std::string& AText) { return R("<w:t>" + AText + "</w:t>"); }

// A pic:pic with its blip, crop and shape properties.
std::string Pic(const std::string& ARId, const std::string& AName = "Picture 1",
                const std::string& ACrop = "", const std::string& ASpPr = "") {
  // An empty relationship id writes exactly "<a:blip/>". Tests search for that spelling to put
  // another blip in its place; if it changed, find would return npos and replace would throw.
  return "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"" +
         AName + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>" +
         (ARId.empty() ? "<a:blip/>" : "<a:blip r:embed=\"" + ARId + "\"/>") + ACrop +
         "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>" + ASpPr +
         "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
}
// AExtent is the attribute text of the extent, in EMU. ADist is added directly to the element
// name, so it needs a leading space when it is not empty.
std::string Inline(const std::string& AExtent, const std::string& APic, const std::string& ADist = "") {
  return R("<w:drawing><wp:inline" + ADist + "><wp:extent " + AExtent + "/><wp:docPr id=\"1\" name=\"p\"/>" +
           APic + "</wp:inline></w:drawing>");
}
std::string Anchor(const std::string& AAttrs, const std::string& APos, const std::string& AWrap,
                   const std::string& AExtent, const std::string& APic) {
  // The children follow the schema's order: simple position, positions, extent, wrap, properties,
  // graphic. AAttrs needs no leading space here, unlike the distances of Inline.
  return R("<w:drawing><wp:anchor " + AAttrs + "><wp:simplePos x=\"0\" y=\"0\"/>" + APos + "<wp:extent " +
           AExtent + "/>" + AWrap + "<wp:docPr id=\"2\" name=\"a\"/>" + APic + "</wp:anchor></w:drawing>");
}

// Declared ahead of its definition among the VML tests because the test on producers' files uses
// it first.
std::string TextOf(TQuarnLogDocument* ADoc);

// Runs a whole package through the DOCX reader and keeps the resulting editor and warnings for the
// test to look at. Errors comes before Editor because the editor is built on its address and must
// be destroyed first.
struct Loaded {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor Editor{aldtMain, &Errors, nullptr};
  TStringList Warnings;

  explicit Loaded(const DocxPackage& APkg) {
    TBytesStream s(APkg.Build());
    TQuarnReadDOCX reader(Editor);
    reader.LoadFromStream(s);
    // The reader and its warnings end with this constructor, so the warnings are copied out.
    Warnings.Assign(reader.Warnings());
    // Checked on each load, so every test that uses this type also tests the structure of the
    // document it made.
    EXPECT_TRUE(testing_support::SubDocInvariants(&Editor));
  }
  TQuarnLogPara* Para(int32_t i) { return Editor.Paras()->GetItems(i)->AsPara(); }
  // Looks for a part of the message, so that tests pin the telling words and not the full wording.
  bool Warned(const std::string& APart) const {
    for (int32_t i = 0; i < Warnings.Count(); ++i)
      if (S(Warnings[i]).find(APart) != std::string::npos) return true;
    return false;
  }
};

// The graphic of the first graphic run of a paragraph.
TQuarnGraphicObj* InlineGraphic(TQuarnLogPara* APara) {
  // Stops at the first graphic run; a test that needs several has to walk the runs itself. The
  // cast rests on the run type tested before it. Null means the paragraph has no graphic run,
  // which the tests use to show that a picture was left out or floats.
  for (int32_t i = 0; i < APara->Count(); ++i)
    if (APara->GetItems(i)->Type_() == acrtGraphic)
      return static_cast<TQuarnCharRunGraphic*>(APara->GetItems(i))->Graphic();
  return nullptr;
}
TQuarnGraphicObj* Floating(TQuarnLogPara* APara, int32_t AIndex = 0) {
  // A paragraph may have no list of floating objects at all, so both a missing list and an index
  // past its end give null.
  TQuarnGraphicObjList* list = APara->Graphics();
  return list && AIndex < list->Count() ? list->Items(AIndex) : nullptr;
}

// Adds one small image that the body can name as rImg. The relationship belongs to
// word/document.xml and its target is relative to the word folder, so a picture in a header or a
// note would not find it.
DocxPackage WithImage(const std::string& ABody) {
  DocxPackage pkg(Doc(ABody));
  pkg.Add("word/media/image1.png", TinyPng()).Rel("word/document.xml", "rImg", "image", "media/image1.png");
  return pkg;
}

TEST(DocxPictures, InlinePictureTakesSizeRotationCropMarginsAndLine) {
  // The shape's own extent of 1 by 1 is there as a decoy: the picture's size has to come from the
  // extent of the inline element.
  const std::string spPr =
      "<a:xfrm rot=\"5400000\" flipH=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm>"
      "<a:prstGeom prst=\"rect\"/><a:solidFill><a:srgbClr val=\"336699\"><a:alpha val=\"40000\"/></a:srgbClr>"
      "</a:solidFill><a:ln w=\"25400\" cmpd=\"dbl\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
      "<a:prstDash val=\"sysDot\"/></a:ln>";
  Loaded d(
      WithImage(P(T("a") +
                  Inline("cx=\"1270000\" cy=\"635000\"",
                         Pic("rImg", "Picture 1", "<a:srcRect l=\"10000\" t=\"5000\" r=\"-2000\"/>", spPr),
                         " distL=\"12700\" distR=\"25400\"") +
                  T("b"))));
  auto* g = dynamic_cast<TQuarnGraphicPicture*>(InlineGraphic(d.Para(0)));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Wrap(), agowInLine);
  EXPECT_NE(g->Picture(), nullptr);
  // 1270000 EMU at 12700 a point is 100 points, and 635000 is 50.
  EXPECT_DOUBLE_EQ(g->Width(), 100);
  EXPECT_DOUBLE_EQ(g->Height(), 50);
  // DrawingML turns clockwise in 60000ths of a degree, so 5400000 is 90 degrees. The model's angle
  // runs the other way, hence the minus sign.
  EXPECT_NEAR(g->Angle(), -std::numbers::pi / 2, 1e-12);
  EXPECT_TRUE(g->FlipX());
  EXPECT_FALSE(g->FlipY());
  // Crops are in 1000ths of a percent: 10000 is 0.1 of the width. A negative one, -2000, reaches
  // outside the image and must keep its sign as -0.02, and the bottom, which the file leaves out,
  // is 0.
  EXPECT_DOUBLE_EQ(g->CropLeft(), 0.1);
  EXPECT_DOUBLE_EQ(g->CropTop(), 0.05);
  EXPECT_DOUBLE_EQ(g->CropRight(), -0.02);
  EXPECT_DOUBLE_EQ(g->CropBottom(), 0);
  // The distances to the text are in EMU as well: 12700 is 1 point and 25400 is 2.
  EXPECT_DOUBLE_EQ(g->OMargLeft(), 1);
  EXPECT_DOUBLE_EQ(g->OMargRight(), 2);
  EXPECT_DOUBLE_EQ(g->OMargTop(), 0);
  EXPECT_TRUE(g->Stroked());
  // The line width is also in EMU: 25400 is 2 points.
  EXPECT_DOUBLE_EQ(g->StrokeWeight(), 2);
  EXPECT_EQ(g->StrokeColor(), 0xFF0000u);
  EXPECT_EQ(g->LineStyle(), agclsDouble);
  EXPECT_EQ(g->LineDashStyle(), agldsRoundDot);
  EXPECT_TRUE(g->Filled());
  EXPECT_EQ(g->FillColor(), 0x336699u);
  // An alpha of 40000 is 40 percent opacity, kept apart from the colour, which stays the plain
  // 0x336699.
  EXPECT_DOUBLE_EQ(g->FillAlpha(), 0.4);
}

TEST(DocxPictures, AnchoredWrapAndPosition) {
  // Text width: 612 - 2 x 72 = 468 pt. Offsets and extents in EMU (12700 a point).
  struct Case {
    // Each case gives the anchor's attributes, position and wrap as markup, followed by what the
    // model must hold.
    const char* name;
    std::string attrs, pos, wrap;
    int cx;
    TQuarnGrObjWrap wrapMode;
    // Expected offsets in points. A direction the file aligns, or does not place at all, is
    // expected at 0.
    double left, top;
    TQuarnGrObjHorizPos hpos;
    TQuarnGrObjHorizPosRelative hrel;
  };
  const std::string at0 =
      "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>";
  // 4445000 EMU is 350 points and 127000 is 10. A picture 100 wide then covers 350 to 450 of the
  // 468 point column, clearly in its right half.
  const std::string atRight =
      "<wp:positionH relativeFrom=\"column\"><wp:posOffset>4445000</wp:posOffset></wp:positionH>"
      "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>127000</wp:posOffset></wp:positionV>";
  // Mixes an alignment across the page with an offset down it: 254000 EMU is 20 points, while the
  // horizontal offset stays 0.
  const std::string centred =
      "<wp:positionH relativeFrom=\"page\"><wp:align>center</wp:align></wp:positionH>"
      "<wp:positionV relativeFrom=\"page\"><wp:posOffset>254000</wp:posOffset></wp:positionV>";
  // Square, tight, through and top-and-bottom wraps all become floats at a side of the paragraph.
  // Without an alignment, the half of the column the picture stands in picks the side; with one,
  // the alignment does. For no wrap, behindDoc decides between in front and behind.
  const Case cases[] = {
      {"square, no alignment, at 0, narrow", "behindDoc=\"0\"", at0,
       "<wp:wrapSquare wrapText=\"bothSides\"/>", 1270000, agow_ParaLeft, 0, 0, agohpAbsolute, agohprColumn},
      {"square in the right half", "behindDoc=\"0\"", atRight, "<wp:wrapSquare wrapText=\"bothSides\"/>",
       1270000, agow_ParaRight, 350, 10, agohpAbsolute, agohprColumn},
      {"top and bottom keeps text off it as square does", "behindDoc=\"0\"", atRight,
       "<wp:wrapTopAndBottom/>", 1270000, agow_ParaRight, 350, 10, agohpAbsolute, agohprColumn},
      {"tight at the left margin", "behindDoc=\"0\"", at0,
       "<wp:wrapTight wrapText=\"bothSides\"><wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" y=\"0\"/>"
       "<wp:lineTo x=\"0\" y=\"21600\"/></wp:wrapPolygon></wp:wrapTight>",
       1270000, agow_ParaLeft, 0, 0, agohpAbsolute, agohprColumn},
      {"through in the right half", "behindDoc=\"0\"", atRight,
       "<wp:wrapThrough wrapText=\"bothSides\"><wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" y=\"0\"/>"
       "<wp:lineTo x=\"0\" y=\"21600\"/></wp:wrapPolygon></wp:wrapThrough>",
       1270000, agow_ParaRight, 350, 10, agohpAbsolute, agohprColumn},
      {"no wrap in front of the text", "behindDoc=\"0\"", atRight, "<wp:wrapNone/>", 1270000, agowInFront,
       350, 10, agohpAbsolute, agohprColumn},
      {"no wrap behind the text", "behindDoc=\"1\"", centred, "<wp:wrapNone/>", 1270000, agowBehind, 0, 20,
       agohpCenter, agohprPage},
      {"square aligned right", "behindDoc=\"0\"",
       "<wp:positionH relativeFrom=\"margin\"><wp:align>right</wp:align></wp:positionH>",
       "<wp:wrapSquare "
       "wrapText=\"bothSides\"/>",
       1270000, agow_ParaRight, 0, 0, agohpRight, agohprMargin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lock and the left distance are added to each case's attributes, so all wraps are checked
    // to keep them; 114300 EMU is the 9 points expected below.
    Loaded d(WithImage(P(T("x") + Anchor(c.attrs + " locked=\"1\" distL=\"114300\"", c.pos, c.wrap,
                                         "cx=\"" + std::to_string(c.cx) + "\" cy=\"635000\"", Pic("rImg")))));
    auto* g = dynamic_cast<TQuarnGraphicPicture*>(Floating(d.Para(0)));
    ASSERT_NE(g, nullptr);
    // An anchored picture must be in the paragraph's floating list only, not in its runs as well.
    EXPECT_EQ(InlineGraphic(d.Para(0)), nullptr);
    EXPECT_EQ(g->Wrap(), c.wrapMode);
    EXPECT_DOUBLE_EQ(g->PosLeft(), c.left);
    EXPECT_DOUBLE_EQ(g->PosTop(), c.top);
    EXPECT_EQ(g->HorizPos(), c.hpos);
    // The position type follows from the file's choice: an offset is absolute, an align element is
    // an alignment.
    EXPECT_EQ(g->HorizPosType(), c.hpos == agohpAbsolute ? agoptAbsolute : agoptAlignment);
    EXPECT_EQ(g->HorizPosRel(), c.hrel);
    EXPECT_TRUE(g->LockAnchor());
    EXPECT_DOUBLE_EQ(g->OMargLeft(), 9);
    EXPECT_DOUBLE_EQ(g->Width(), c.cx / 12700.0);
  }
}

// The side a file names for the text decides the side the object keeps to, whatever half of the
// column it stands in, and the object stays where it is placed; the relative height is its place
// in the stacking order.
TEST(DocxPictures, WrapSidesAndStackingOrder) {
  struct Case {
    const char* name;
    // The left edge in points; it is turned into EMU when the markup is built.
    int offsetPt;
    std::string wrap;
    // The side the object keeps to, which is opposite to the side that the file gives to the text.
    TQuarnGrObjWrap wrapMode;
    TQuarnGrObjWrapText sides;
  };
  // The first two cases place the object in the half opposite to its expected side, so a reader
  // that went by position alone would fail. With "largest" at 300 there are 300 points free at the
  // left and 68 at the right, so text runs left and the object counts as right. With "bothSides"
  // at 150 the object covers 150 to 250, centred left of the middle at 234, so it counts as left.
  const Case cases[] = {
      {"text at its left, in the left half", 150, "<wp:wrapSquare wrapText=\"left\"/>", agow_ParaRight,
       agowtLeft},
      {"text at its right, in the right half", 300, "<wp:wrapSquare wrapText=\"right\"/>", agow_ParaLeft,
       agowtRight},
      {"tight, text at its left", 0,
       "<wp:wrapTight wrapText=\"left\"><wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" y=\"0\"/>"
       "<wp:lineTo x=\"0\" y=\"21600\"/></wp:wrapPolygon></wp:wrapTight>",
       agow_ParaRight, agowtLeft},
      {"largest side, in the right half", 300, "<wp:wrapSquare wrapText=\"largest\"/>", agow_ParaRight,
       agowtLargest},
      {"both sides, in the left half", 150, "<wp:wrapSquare wrapText=\"bothSides\"/>", agow_ParaLeft,
       agowtBothSides},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pos = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>" +
                            std::to_string(c.offsetPt * 12700) +
                            "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
                            "<wp:posOffset>0</wp:posOffset></wp:positionV>";
    Loaded d(WithImage(P(T("x") + Anchor("behindDoc=\"0\" relativeHeight=\"251659264\"", pos, c.wrap,
                                         "cx=\"1270000\" cy=\"635000\"", Pic("rImg")))));
    TQuarnGraphicObj* g = Floating(d.Para(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Wrap(), c.wrapMode);
    EXPECT_EQ(g->WrapText(), c.sides);
    // The relative height is kept as the number in the file, not turned into a rank.
    EXPECT_EQ(g->ZIndex(), 251659264);
    // Placed where the file puts it, on whichever side the text runs.
    EXPECT_DOUBLE_EQ(QuarnSideFloatLeft(*g, TQuarnFloatFrame{468, 72, 72, 612}), c.offsetPt);
    // A new wrap, chosen in the editor, forgets the file's sides.
    g->SetWrap(g->Wrap() == agow_ParaLeft ? agow_ParaRight : agow_ParaLeft);
    EXPECT_EQ(g->WrapText(), agowtAuto);
  }
}

TEST(DocxPictures, MissingImagesAndHostileNumbers) {
  // No r:embed, an unknown relationship: no graphic, a warning, the text stays.
  Loaded missing(WithImage(P(T("a") + Inline("cx=\"12700\" cy=\"12700\"", Pic("")) +
                             Inline("cx=\"12700\" cy=\"12700\"", Pic("rNone")) + T("b"))));
  EXPECT_EQ(InlineGraphic(missing.Para(0)), nullptr);
  // Two pictures fail for two reasons and each must leave its own warning: one names no image, the
  // other names an id with no relationship, which the message repeats.
  EXPECT_TRUE(missing.Warned("names no embedded image"));
  EXPECT_TRUE(missing.Warned("rNone"));
  // The SVG wording is kept for pictures that do hold an SVG, as in the next case.
  EXPECT_FALSE(missing.Warned("SVG"));

  // A picture whose only image is an SVG extension (as converters without a rasteriser write
  // it): left out, and the warning says why rather than that it names no image.
  std::string svgOnly = Pic("");
  // 9 is the length of "<a:blip/>", the blip that Pic writes for an empty id.
  svgOnly.replace(svgOnly.find("<a:blip/>"), 9,
                  "<a:blip><a:extLst><a:ext uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\">"
                  "<asvg:svgBlip xmlns:asvg=\"http://schemas.microsoft.com/office/drawing/2016/SVG/main\" "
                  "r:embed=\"rSvg\"/></a:ext></a:extLst></a:blip>");
  Loaded svg(WithImage(P(T("a") + Inline("cx=\"12700\" cy=\"12700\"", svgOnly) + T("b"))));
  EXPECT_EQ(InlineGraphic(svg.Para(0)), nullptr);
  EXPECT_TRUE(svg.Warned("its only image is SVG"));
  EXPECT_FALSE(svg.Warned("names no embedded image"));

  // A picture linked to a file outside the package (r:link) is not fetched; the warning says so.
  std::string linked = Pic("");
  // The blip carries r:link in place of r:embed, so there is a relationship id but nothing
  // embedded.
  linked.replace(linked.find("<a:blip/>"), 9, "<a:blip r:link=\"rFar\"/>");
  Loaded far(WithImage(P(T("a") + Inline("cx=\"12700\" cy=\"12700\"", linked) + T("b"))));
  EXPECT_EQ(InlineGraphic(far.Para(0)), nullptr);
  EXPECT_TRUE(far.Warned("linked from outside the package"));

  // Extents, crops, distances and rotations beyond any sense are clamped, never infinite.
  Loaded hostile(WithImage(
      P(Inline("cx=\"2147483647\" cy=\"-5\"",
               Pic("rImg", "p", "<a:srcRect l=\"900000000\" r=\"-900000000\"/>",
                   "<a:xfrm rot=\"2147483000\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm>"),
               " distL=\"-99\" distT=\"2147483647\""))));
  auto* g = dynamic_cast<TQuarnGraphicPicture*>(InlineGraphic(hostile.Para(0)));
  ASSERT_NE(g, nullptr);
  // 2147483647 EMU would be about 169093 points, so the width has to be clamped.
  EXPECT_GT(g->Width(), 0);
  EXPECT_LE(g->Width(), 6000);
  // A negative extent becomes 0, not its absolute value.
  EXPECT_EQ(g->Height(), 0);
  // 900000000 would be 9000 times the width. Crops are held to the range from -1 to 1, so both
  // signs are tried.
  EXPECT_DOUBLE_EQ(g->CropLeft(), 1);
  EXPECT_DOUBLE_EQ(g->CropRight(), -1);
  // A negative distance becomes 0, while the far too large one above the picture is only bounded.
  EXPECT_DOUBLE_EQ(g->OMargLeft(), 0);
  EXPECT_LE(g->OMargTop(), 6000);
  // 2147483000 is about 35791 degrees, nearly a hundred turns; the angle must come back to within
  // one turn.
  EXPECT_LE(std::abs(g->Angle()), 2 * std::numbers::pi);
}

TEST(DocxPictures, BarcodeNamesMakeBarcodesWhateverTheDecimalSeparator) {
  // A picture's name carries the barcode as marker, type, font size and text, split at plus signs.
  // The text is whatever remains, so its own plus sign stays, as in "AB+C". The two names differ
  // in case and in decimal separator, and both must be read.
  Loaded d(
      WithImage(P(Inline("cx=\"1270000\" cy=\"635000\"", Pic("rImg", "QuarnBarcode+code128b+10,5+AB+C")) +
                  Inline("cx=\"1270000\" cy=\"635000\"", Pic("rImg", "quarnbarcode+nosuch+7.5+")))));
  TQuarnLogPara* p = d.Para(0);
  std::vector<TQuarnGraphicBarcode*> codes;
  // InlineGraphic would stop at the first barcode, so the runs are walked here. A graphic that is
  // not a barcode is stored as null and fails the checks below.
  for (int32_t i = 0; i < p->Count(); ++i)
    if (p->GetItems(i)->Type_() == acrtGraphic)
      codes.push_back(
          dynamic_cast<TQuarnGraphicBarcode*>(static_cast<TQuarnCharRunGraphic*>(p->GetItems(i))->Graphic()));
  ASSERT_EQ(codes.size(), 2u);
  ASSERT_NE(codes[0], nullptr);
  ASSERT_NE(codes[1], nullptr);
  // The file writes "code128b": type names match without regard to case.
  EXPECT_EQ(codes[0]->BarcodeType(), QuarnBarcodeTypeByName(u"Code128B"));
  EXPECT_DOUBLE_EQ(codes[0]->Fontsize(), 10.5);
  EXPECT_EQ(codes[0]->Text(), u"AB+C");
  // The canvas is named after the picture's size in points, here 1270000 by 635000 EMU.
  EXPECT_EQ(codes[0]->Canvas()->IdName(), u"Barcode100x50");
  // An unknown type is the barcode's default; an empty text keeps its default text.
  EXPECT_EQ(codes[1]->BarcodeType(), abctEAN13);
  // The size is still read when the type before it is unknown.
  EXPECT_DOUBLE_EQ(codes[1]->Fontsize(), 7.5);
  EXPECT_EQ(codes[1]->Text(), u"12345678");
  EXPECT_EQ(codes[0]->Canvas(), codes[1]->Canvas());  // one canvas per size

  // A hostile extent is clamped before a canvas is made, so the canvas keeps to the picture
  // store's size rule.
  Loaded huge(
      WithImage(P(Inline("cx=\"2000000000\" cy=\"12700\"", Pic("rImg", "QuarnBarcode+Code128B+9+X")))));
  auto* big = dynamic_cast<TQuarnGraphicBarcode*>(InlineGraphic(huge.Para(0)));
  ASSERT_NE(big, nullptr);
  // 2000000000 EMU would be about 157480 points; the width is held at 5760, and 12700 EMU is a
  // height of 1. Name and width are both checked, to show that the name is formed from the clamped
  // size.
  EXPECT_EQ(big->Canvas()->IdName(), u"Barcode5760x1");
  EXPECT_EQ(big->Canvas()->GetWidth(), 5760);
}

TEST(DocxPictures, HeaderPicturesResolveThroughTheHeadersRelationships) {
  // The image's relationship is given to word/header1.xml alone. A reader that looked it up among
  // the main document's relationships would find nothing.
  DocxPackage pkg(
      Doc(P(T("body")) + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>"));
  pkg.Word("header", "rH", "header1.xml",
           Hdr(P(T("logo") + Inline("cx=\"254000\" cy=\"127000\"", Pic("rLogo")))))
      .Add("word/media/logo.png", TinyPng())
      .Rel("word/header1.xml", "rLogo", "image", "media/logo.png");
  Loaded d(pkg);
  // The pointer is followed on the next line, so the test must stop here if no header was made.
  ASSERT_NE(d.Editor.Headers()->Default_(), nullptr);
  TQuarnLogPara* hp = d.Editor.Headers()->Default_()->Paras()->First();
  auto* g = dynamic_cast<TQuarnGraphicPicture*>(InlineGraphic(hp));
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g->Picture(), nullptr);
  EXPECT_DOUBLE_EQ(g->Width(), 20);
}

TEST(DocxPictures, NotesAndCommentsResolveThroughTheirOwnParts) {
  // The same id, rImg, is used in the footnotes and in the comments, and the main document has no
  // relationship of that name, so each part must be read with its own.
  const std::string pic = Inline("cx=\"127000\" cy=\"127000\"", Pic("rImg"));
  DocxPackage pkg(Doc(P(T("a") + R("<w:footnoteReference w:id=\"1\"/>") +
                        "<w:commentRangeStart w:id=\"0\"/>" + T("b") + "<w:commentRangeEnd w:id=\"0\"/>")));
  pkg.Word("footnotes", "rFn", "footnotes.xml",
           std::string("<w:footnotes") + kNs + "><w:footnote w:id=\"1\">" +
               P(R("<w:footnoteRef/>") + T("note") + pic) + "</w:footnote></w:footnotes>")
      .Word("comments", "rCm", "comments.xml",
            std::string("<w:comments") + kNs + "><w:comment w:id=\"0\" w:author=\"A\">" +
                P(T("remark") + pic) + "</w:comment></w:comments>")
      .Add("word/media/n.png", TinyPng())
      .Rel("word/footnotes.xml", "rImg", "image", "media/n.png")
      .Rel("word/comments.xml", "rImg", "image", "media/n.png");
  Loaded d(pkg);
  TQuarnLogParas* notes = d.Editor.Footnotes()->Paras();
  TQuarnGraphicObj* found = nullptr;
  // The notes can hold items that are not paragraphs, so the type is tested before AsPara; the
  // loop ends at the first picture found.
  for (int32_t i = 0; i < notes->Count() && !found; ++i)
    if (notes->GetItems(i)->Type_() == alptPara) found = InlineGraphic(notes->GetItems(i)->AsPara());
  ASSERT_NE(found, nullptr);
  EXPECT_NE(static_cast<TQuarnGraphicPicture*>(found)->Picture(), nullptr);
  // The picture in the comment is checked only here: had it not been resolved, the reader would
  // have warned.
  EXPECT_FALSE(d.Warned("Picture skipped"));
}

// The pictures of each part of an independent producer's file, in part order: extents as Python's
// XML parser reads them against the graphics we made (inline runs and floating objects of each
// paragraph, in paragraph order; LibreOffice's anchored ones come through their VML fallbacks).
TEST(DocxPictures, FilesOfIndependentProducers) {
  for (const char* name : {"pydocx_inline_and_header_pictures", "lo_text_box_anchored_picture"}) {
    SCOPED_TRACE(name);
    std::map<std::string, std::vector<std::pair<double, double>>> expected;
    // Of each "picture" row, column 1 is the part's name and columns 3 and 4 the width and height.
    // Rows of other kinds or with fewer columns are passed over.
    for (const auto& row : ReadTsvRows(std::string("docx/") + name + ".expected.tsv"))
      if (row.size() >= 5 && row[0] == "picture")
        expected[row[1]].push_back({std::stod(row[3]), std::stod(row[4])});
    // Without this, an expectation file with no picture rows would let the test pass with nothing
    // compared.
    ASSERT_FALSE(expected.empty());
    TQuarnErrorManager errors;
    TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
    TBytesStream s(ReadTestFile(TestDataPath(std::string("docx/") + name + ".docx")));
    TQuarnReadDOCX reader(doc);
    reader.LoadFromStream(s);
    EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
    // Gathers a document's graphics in the order of the expected rows: paragraph by paragraph,
    // runs first and then floating objects. A null document gives an empty list, so a missing
    // header shows up as a wrong count and not as a crash.
    auto collect = [](TQuarnLogDocEditor* ADoc) {
      std::vector<TQuarnGraphicObj*> out;
      for (int32_t i = 0; ADoc && i < ADoc->Paras()->Count(); ++i) {
        if (ADoc->Paras()->GetItems(i)->Type_() != alptPara) continue;
        TQuarnLogPara* p = ADoc->Paras()->GetItems(i)->AsPara();
        for (int32_t k = 0; k < p->Count(); ++k)
          if (p->GetItems(k)->Type_() == acrtGraphic)
            out.push_back(static_cast<TQuarnCharRunGraphic*>(p->GetItems(k))->Graphic());
        for (int32_t k = 0; p->Graphics() && k < p->Graphics()->Count(); ++k)
          out.push_back(p->Graphics()->Items(k));
      }
      return out;
    };
    std::map<std::string, std::vector<TQuarnGraphicObj*>> got = {{"word/document.xml", collect(&doc)}};
    if (expected.count("word/header1.xml")) got["word/header1.xml"] = collect(doc.Headers()->Default_());
    for (const auto& [part, sizes] : expected) {
      SCOPED_TRACE(part);
      // Indexing the map makes an empty list for a part that was not collected, so it fails on the
      // count below.
      const auto& objs = got[part];
      std::string warnings;
      // The reader's warnings are joined only to be shown when the counts differ, as they usually
      // say which picture was left out.
      for (int32_t w = 0; w < reader.Warnings().Count(); ++w) warnings += S(reader.Warnings()[w]) + "; ";
      ASSERT_EQ(objs.size(), sizes.size()) << warnings;
      for (size_t i = 0; i < sizes.size(); ++i) {
        // Compared within a tenth of a point, since sizes that come through VML are written as
        // rounded decimal text.
        EXPECT_NEAR(objs[i]->Width(), sizes[i].first, 0.1) << i;
        EXPECT_NEAR(objs[i]->Height(), sizes[i].second, 0.1) << i;
        TQuarnPicture* picture = nullptr;
        // The image may sit in a picture object or fill a shape, so both are asked. An object of
        // neither kind leaves the pointer null and fails, unless it has a text box.
        if (auto* gp = dynamic_cast<TQuarnGraphicPicture*>(objs[i])) picture = gp->Picture();
        if (auto* gs = dynamic_cast<TQuarnGraphicShape*>(objs[i])) picture = gs->Picture();
        const auto* rot = dynamic_cast<TQuarnGraphicRotate*>(objs[i]);
        if (!rot || !rot->TextBox()) {  // a text box shows no picture
          EXPECT_NE(picture, nullptr) << i;
        }
      }
    }
    if (std::string(name) == "lo_text_box_anchored_picture") {
      // This file also holds a text box, whose text must arrive as one line.
      ASSERT_EQ(doc.TextBoxes()->Count(), 1);
      EXPECT_EQ(TextOf(doc.TextBoxes()->GetItems(0)), "Text in a box.|");
    }
  }
}

// --- colours and lengths -----------------------------------------------------------------------

TEST(DocxDrawingColor, SchemeColoursWithLightness) {
  // Takes a colour written 0xRRGGBB apart into bytes and returns its lightness, which the
  // expectations below treat as running from 0 to 255.
  auto lightness = [](uint32_t c) {
    TRGBRec r;
    r.Red = uint8_t(c >> 16);
    r.Green = uint8_t(c >> 8);
    r.Blue = uint8_t(c);
    return int(RGBToHLS(r).L);
  };
  struct Case {
    uint16_t scheme;
    // Both are in 1000ths of a percent, so 75000 is 75 percent.
    int lumMod, lumOff;  // 0: absent
    // The colour before any change of lightness, as it stands when no theme is given.
    uint32_t base;
  };
  const Case cases[] = {{stscvAccent1, 0, 0, 0x4F81BD},     {stscvTx2, 0, 0, 0x1F497D},
                        {stscvBg1, 0, 0, 0xFFFFFF},         {stscvPhClr, 0, 0, 0x7F7F7F},
                        {stscvAccent1, 75000, 0, 0x4F81BD}, {stscvAccent1, 40000, 60000, 0x4F81BD},
                        {stscvFolHlink, 0, 0, 0x800080}};
  // A plain scheme colour must match exactly. One with a modifier is compared by lightness alone,
  // worked out here separately from the code under test.
  for (const Case& c : cases) {
    TEG_ColorChoice choice(nullptr);
    TCT_SchemeColor* s = choice.Create_SchemeClr();
    s->SetVal(c.scheme);
    if (c.lumMod) s->A_EG_ColorTransform()->SetAsInteger(u"lumMod", c.lumMod);
    if (c.lumOff) s->A_EG_ColorTransform()->SetAsInteger(u"lumOff", c.lumOff);
    const uint32_t got = QuarnDocxDrawingColor(&choice);
    SCOPED_TRACE(S(StrTST_SchemeColorVal[c.scheme]));
    if (!c.lumMod && !c.lumOff) {
      EXPECT_EQ(got, c.base);
      continue;
    }
    const int l0 = lightness(c.base);
    // The factor is applied first and the offset added afterwards. From a lightness of 134, 40000
    // gives 54, and 60000 then adds 153 for 207. The sum is capped at 255.
    int expected = int(std::round(l0 * c.lumMod / 100000.0));
    if (c.lumOff) expected = std::min(255, int(std::round(expected + c.lumOff / 100000.0 * 255)));
    // Two steps of slack allow for rounding on the way to lightness and back to bytes.
    EXPECT_NEAR(lightness(got), expected, 2);
  }
  // A document's theme gives the scheme colours; the placeholder colour stays grey.
  TQuarnDocxSchemeColors theme;
  // The slots run light1, dark1, light2, dark2, then six accents, hyperlink and followed
  // hyperlink. So accent1 is slot 4 and followed hyperlink slot 11.
  theme.Colors = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x5B9BD5, 0xED7D31,
                  0xA5A5A5, 0xFFC000, 0x4472C4, 0x70AD47, 0x0563C1, 0x954F72};
  for (auto [scheme, expected] : {std::pair{stscvAccent1, 0x5B9BD5u}, std::pair{stscvTx2, 0x44546Au},
                                  std::pair{stscvFolHlink, 0x954F72u}, std::pair{stscvPhClr, 0x7F7F7Fu}}) {
    TEG_ColorChoice choice(nullptr);
    choice.Create_SchemeClr()->SetVal(scheme);
    EXPECT_EQ(QuarnDocxDrawingColor(&choice, &theme), expected) << S(StrTST_SchemeColorVal[scheme]);
  }
  // A mapping that shows text light on dark (bg1 -> dark1, tx1 -> light1, bg2 -> dark2, tx2 ->
  // light2, accent1 -> accent2) moves the mapped names; lt1, dk1, lt2 and dk2 keep their slots.
  theme.Mapping = {1, 0, 3, 2, 5, 5, 6, 7, 8, 9, 10, 11};
  // Each entry of the mapping sits at the slot a name normally has and holds the slot to use. The
  // entry for bg1 is 1, so bg1 reads dark1, black; accent1's entry 4 holds 5, the second accent.
  // The placeholder colour has no slot and stays grey.
  for (auto [scheme, expected] :
       {std::pair{stscvBg1, 0x000000u}, std::pair{stscvTx1, 0xFFFFFFu}, std::pair{stscvBg2, 0x44546Au},
        std::pair{stscvTx2, 0xE7E6E6u}, std::pair{stscvAccent1, 0xED7D31u}, std::pair{stscvLt1, 0xFFFFFFu},
        std::pair{stscvDk1, 0x000000u}, std::pair{stscvDk2, 0x44546Au}, std::pair{stscvPhClr, 0x7F7F7Fu}}) {
    TEG_ColorChoice choice(nullptr);
    choice.Create_SchemeClr()->SetVal(scheme);
    EXPECT_EQ(QuarnDocxDrawingColor(&choice, &theme), expected)
        << "mapped " << S(StrTST_SchemeColorVal[scheme]);
  }
  TEG_ColorChoice rgb(nullptr);
  // An RGB colour needs no theme, so none is passed.
  rgb.Create_SrgbClr()->SetVal(0x123456);
  EXPECT_EQ(QuarnDocxDrawingColor(&rgb), 0x123456u);
  TEG_ColorChoice preset(nullptr);
  preset.Create_PrstClr();
  // A preset colour whose name was not set comes out white.
  EXPECT_EQ(QuarnDocxDrawingColor(&preset), 0xFFFFFFu);
}

TEST(DocxVmlLength, UnitsAndDefaults) {
  // The second argument of the call, 3, is the value for text that is no usable length: empty, a
  // unit without a number, a negative number or two decimal points. A bare number is in EMU, so
  // 12700 is 1 point, and units are read in either case.
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {{u"1pt", 1},  {u"12700", 1},   {u".5mm", 0.5 * 72 / 25.4},
               {u"1in", 72}, {u"2.54cm", 72}, {u"1pc", 12},
               {u"2PT", 2},  {u"", 3},        {u"pt", 3},
               {u"-2pt", 3}, {u"1..2pt", 3}};
  for (const auto& c : cases) EXPECT_NEAR(QuarnDocxVmlLength(c.text, 3), c.value, 1e-9) << S(UString(c.text));
}

// --- VML shapes in stories ---------------------------------------------------------------------

const char* kTextBoxType =
    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
    "path=\"m,l,21600r21600,l21600,xe\">"
    "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";

// Reads body markup straight into a document, without a package: the text is parsed to a
// WordprocessingML part, and the story reader turns its blocks into paragraphs. There are no
// relationships, so these tests stay with shapes and text. The context points at the members of
// the same object, so a Story must not be copied. Members are declared in the order they need each
// other.
struct Story {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnDocxPropReader props{doc};
  TQuarnDocxStoryContext ctx;
  TStringList warnings;
  TDocxDocument part;

  explicit Story(const std::string& ABody) {
    ctx.Doc = &doc;
    ctx.Props = &props;
    ctx.Warnings = &warnings;
    TBytesStream s(std::string("<w:document") + kNs + "><w:body>" + ABody + "</w:body></w:document>");
    // Must come before the load: the prefixes a reader understands bear on which branch of an
    // AlternateContent block it takes.
    QuarnDocxSetUnderstoodPrefixes(part.Reader());
    part.LoadFromStream(s);
    TQuarnDocxStoryReader reader(ctx);
    {
      // The inner block ends the update before the invariants are checked, so they are checked on
      // a document that is no longer being changed.
      TQuarnEditorUpdateScope update(&doc);
      reader.DoParas(part.GetDocument()->Body()->BlockContents(), *doc.Paras());
    }
    EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
  }
  TQuarnLogPara* Para(int32_t i) { return doc.Paras()->GetItems(i)->AsPara(); }
  // The one graphic of the first paragraph, inline or floating.
  TQuarnGraphicObj* Graphic() {
    // Looks among the runs first and then among the floating objects; null when the paragraph has
    // neither.
    TQuarnGraphicObj* g = InlineGraphic(Para(0));
    return g ? g : Floating(Para(0));
  }
  bool Warned(const std::string& APart) const {
    for (int32_t i = 0; i < warnings.Count(); ++i)
      if (S(warnings[i]).find(APart) != std::string::npos) return true;
    return false;
  }
};

std::string Pict(const std::string& AVml) { return R("<w:pict>" + AVml + "</w:pict>"); }
std::string TextOf(TQuarnLogDocument* ADoc) {
  // Each line is ended with a bar, so "Inside|" also shows that there is exactly one line and no
  // empty one after it.
  TStringList lines;
  ADoc->Paras()->GetStrings(lines);
  std::string s;
  for (const UString& l : lines) s += S(l) + "|";
  return s;
}

TEST(DocxVml, TextBoxShapeWithSquareWrapOnTheRight) {
  Story s(P(T("before") +
            Pict(std::string(kTextBoxType) +
                 "<v:shape id=\"Box1\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:10pt;"
                 "margin-top:5pt;width:100pt;height:40pt;z-index:2;mso-position-horizontal:right;"
                 "mso-wrap-style:square;v-text-anchor:middle\" fillcolor=\"red [10]\" strokecolor=\"#0f0\" "
                 "strokeweight=\".5mm\"><v:textbox inset=\"1pt,2pt,3pt,4pt\"><w:txbxContent>" +
                 P(T("Inside")) + "</w:txbxContent></v:textbox><w10:wrap type=\"square\"/></v:shape>")));
  auto* g = dynamic_cast<TQuarnGraphicShape*>(s.Graphic());
  ASSERT_NE(g, nullptr);
  // The style aligns the shape right, so it floats at the right although its margin-left of 10
  // points lies in the left half.
  EXPECT_EQ(g->Wrap(), agow_ParaRight);
  EXPECT_EQ(g->HorizPos(), agohpRight);
  EXPECT_EQ(g->HorizPosType(), agoptAlignment);
  EXPECT_DOUBLE_EQ(g->Width(), 100);
  EXPECT_DOUBLE_EQ(g->Height(), 40);
  // The offset is still kept, even though the alignment decides where the shape stands.
  EXPECT_DOUBLE_EQ(g->PosLeft(), 10);
  EXPECT_DOUBLE_EQ(g->PosTop(), 5);
  EXPECT_EQ(g->ZIndex(), 2);
  // The bracketed number after the colour name is dropped, and the three-digit #0f0 has each digit
  // doubled.
  EXPECT_EQ(g->FillColor(), 0xFF0000u);
  EXPECT_EQ(g->StrokeColor(), 0x00FF00u);
  // .5mm is 0.5 x 72 / 25.4, about 1.417 points.
  EXPECT_NEAR(g->StrokeWeight(), 1.417, 1e-3);
  EXPECT_EQ(g->ShapeId(), u"Box1");
  ASSERT_NE(g->ShapeType(), nullptr);
  EXPECT_EQ(g->ShapeType()->Id(), u"_x0000_t202");
  ASSERT_NE(g->TextBox(), nullptr);
  EXPECT_EQ(g->TextBox()->VertAlign(), atbvaCenter);
  // The inset lists left, top, right and bottom, so checking the first and the last shows that the
  // order is kept.
  EXPECT_DOUBLE_EQ(g->TextBox()->MargLeft(), 1);
  EXPECT_DOUBLE_EQ(g->TextBox()->MargBottom(), 4);
  ASSERT_EQ(s.doc.TextBoxes()->Count(), 1);
  TQuarnLogDocEditor* box = s.doc.TextBoxes()->GetItems(0);
  // The box's text is a document of its own, tied to the shape by sharing its text box object and
  // to the body by the paragraph that holds the shape.
  EXPECT_EQ(box->TextBox(), g->TextBox());
  EXPECT_EQ(box->OwnerPara(), s.Para(0));
  EXPECT_EQ(TextOf(box), "Inside|");
}

TEST(DocxVml, KindsAndPlacement) {
  // Rules, lines, ellipses, rounded rectangles and shapes of a path, inline or floating.
  struct Case {
    const char* name;
    std::string vml;
    TQuarnGraphicType type;
    TQuarnGrObjWrap wrap;
  };
  // What decides between line and float is the pair of reference frames: text with line stays in
  // the line, while text with text floats. A shape with no position in its style floats in front,
  // and a negative z-index moves it behind.
  const Case cases[] = {
      {"absolute to text and line sits in the line",
       "<v:rect style=\"position:absolute;mso-position-horizontal:absolute;mso-position-horizontal-relative:"
       "text;mso-position-vertical:absolute;mso-position-vertical-relative:line\"/>",
       agtRectangle, agowInLine},
      {"absolute to the column and the paragraph floats in front",
       "<v:rect "
       "style=\"position:absolute;margin-left:155.8pt;margin-top:30.1pt;mso-position-horizontal:absolute;"
       "mso-position-horizontal-relative:text;mso-position-vertical:absolute;mso-position-vertical-relative:"
       "text\"/>",
       agtRectangle, agowInFront},
      {"a position floats in front", "<v:oval style=\"position:absolute;width:20pt\"/>", agtEllipse,
       agowInFront},
      {"a negative z-index goes behind", "<v:roundrect arcsize=\"25%\" style=\"z-index:-3\"/>", agtRoundRect,
       agowBehind},
      {"a square wrap without wrap style",
       "<v:rect style=\"position:absolute\"><w10:wrap type=\"tight\"/></v:rect>", agtRectangle,
       agow_ParaLeft},
      {"a path makes its own shape type; no style floats in front",
       "<v:shape coordsize=\"10,10\" path=\"m,l10,10e\"/>", agtShape, agowInFront},
      {"a line", "<v:line from=\"10pt,30pt\" to=\"50pt,10pt\" style=\"position:absolute\"/>", agtLine,
       agowInFront},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Story s(P(Pict(c.vml)));
    TQuarnGraphicObj* g = s.Graphic();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Type_(), c.type);
    EXPECT_EQ(g->Wrap(), c.wrap);
    // Where the object is stored and what its wrap says must agree.
    EXPECT_EQ(InlineGraphic(s.Para(0)) != nullptr, c.wrap == agowInLine);
    // This picks out the one case with margins by its type and wrap. Another rectangle floating in
    // front, if added to the table, would run into these numbers too.
    if (c.wrap == agowInFront && c.type == agtRectangle) {
      EXPECT_NEAR(g->PosLeft(), 155.8, 1e-3);
      EXPECT_NEAR(g->PosTop(), 30.1, 1e-3);
      // VML's "text" stands for the column across the page and for the paragraph down it.
      EXPECT_EQ(g->HorizPosRel(), agohprColumn);
      EXPECT_EQ(g->VertPosRel(), agovprParagraph);
    }
    if (c.type == agtRoundRect) {
      // The arc size is kept as a fraction, so 25% is 0.25.
      EXPECT_DOUBLE_EQ(static_cast<TQuarnGraphicRoundRect*>(g)->ArcSize(), 0.25);
      EXPECT_EQ(g->ZIndex(), -3);
    }
    if (c.type == agtLine) {
      // From (10, 30) to (50, 10): the height keeps its sign, as the model draws lines.
      EXPECT_DOUBLE_EQ(g->PosLeft(), 10);
      EXPECT_DOUBLE_EQ(g->PosTop(), 30);
      // From 10 to 50 across is a width of 40.
      EXPECT_DOUBLE_EQ(g->RawWidth(), 40);
      EXPECT_DOUBLE_EQ(g->RawHeight(), 20);
    }
    if (c.type == agtShape) {
      auto* shape = static_cast<TQuarnGraphicShape*>(g);
      ASSERT_NE(shape->ShapeType(), nullptr);
      // The shape names no type, so one is made from its path under a generated id. Only the first
      // 16 characters, the fixed prefix, are compared.
      EXPECT_EQ(shape->ShapeType()->Id().substr(0, 16), u"QuarnQuarnQuarn_");
      EXPECT_EQ(shape->ShapeType()->CoordsWidth(), 10);
    }
  }

  // The o:hr mark turns a rectangle into a rule that stands in the line, and a width of 0 means as
  // wide as the text, not invisible.
  Story hr(P(Pict("<v:rect o:hr=\"t\" o:hralign=\"center\" o:hrstd=\"t\" style=\"width:0;height:1.5pt\"/>")));
  auto* rule = dynamic_cast<TQuarnGraphicHorizLine*>(InlineGraphic(hr.Para(0)));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->Align(), agohatCentered);
  EXPECT_TRUE(rule->IsFullWidth());
}

TEST(DocxVml, StrokeArrowsHandlesAndTextPath) {
  // The type states one adjust value but its second handle refers to #1, the shape overrides the
  // first value, and the stroke leaves out some arrow settings, so that each default has something
  // to fill in.
  Story s(P(Pict(
      "<v:shapetype id=\"t1\" coordsize=\"21600,21600\" adj=\"5400\" path=\"m@0,l21600,21600e\">"
      "<v:formulas><v:f eqn=\"val #0\"/><v:f eqn=\"sum @0 10 0\"/></v:formulas>"
      "<v:path arrowok=\"t\" textboxrect=\"0,0,21600,21600\"/>"
      "<v:handles><v:h position=\"#0,topLeft\" xrange=\"0,10800\" invx=\"true\"/><v:h "
      "position=\"center,#1\"/>"
      "</v:handles></v:shapetype>"
      "<v:shape id=\"PowerPlusWaterMarkObject123\" type=\"#t1\" adj=\"7000\" alt=\"Mark\" "
      "href=\"http://x.test/\""
      " title=\"tip\" stroked=\"f\">"
      "<v:stroke dashstyle=\"1 1\" endcap=\"round\" linestyle=\"thickBetweenThin\" startarrow=\"diamond\" "
      "startarrowlength=\"long\" endarrow=\"open\" endarrowwidth=\"wide\"/>"
      "<v:textpath string=\"DRAFT\"/></v:shape>")));
  auto* g = dynamic_cast<TQuarnGraphicShape*>(s.Graphic());
  ASSERT_NE(g, nullptr);
  TQuarnShapeType* type = g->ShapeType();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->FormulaCount(), 2);
  EXPECT_EQ(type->Handles().Count(), 2);
  // Only the first handle asks for inversion; the flag must not carry over to the next.
  EXPECT_TRUE(type->Handles().GetItems(0)->FInvX);
  EXPECT_FALSE(type->Handles().GetItems(1)->FInvX);
  EXPECT_TRUE(type->ArrowsOk());
  EXPECT_EQ(type->Adjust().Count(), 2);  // extended to the number of handles
  ASSERT_NE(g->Adjust(), nullptr);
  // The shape's own adj takes the place of the type's 5400.
  EXPECT_EQ(g->Adjust()->Items(0), 7000);
  // The shape's id follows the pattern Word gives to its watermarks.
  EXPECT_TRUE(g->IsWatermark());
  // The stroke element says nothing about "on", so the shape's stroked="f" holds, yet its dashes
  // and arrows are still read.
  EXPECT_FALSE(g->Stroked());
  EXPECT_EQ(g->LineDashStyle(), agldsDashDot);
  EXPECT_EQ(g->LineStyle(), agclsTri);
  ASSERT_NE(g->StartArrow(), nullptr);
  EXPECT_EQ(g->StartArrow()->Head(), agahDiamond);
  EXPECT_EQ(g->StartArrow()->Length(), agalLong);
  EXPECT_EQ(g->StartArrow()->Width(), agawMedium);  // left out: VML's default
  ASSERT_NE(g->EndArrow(), nullptr);
  EXPECT_EQ(g->EndArrow()->Head(), agahOpen);
  EXPECT_EQ(g->EndArrow()->Length(), agalMedium);
  EXPECT_EQ(g->EndArrow()->Width(), agawWide);
  EXPECT_EQ(g->TextPath(), u"DRAFT");
  EXPECT_EQ(g->URL(), u"http://x.test/");
  // Names the base class so that its Title is the one called, whatever a derived class declares.
  // The value comes from the title attribute, not from alt.
  EXPECT_EQ(g->TQuarnGraphicObj::Title(), u"tip");
}

// filled="f" leaves a shape without a fill (a text box over a picture stays see-through); without
// it, or with "t", the shape is filled.
TEST(DocxVml, FilledOffIsRead) {
  struct Case {
    const char* pict;
    bool filled;
  } cases[] = {
      {"<v:rect style=\"width:10pt;height:5pt\" filled=\"f\"/>", false},
      {"<v:rect style=\"width:10pt;height:5pt\" filled=\"t\" fillcolor=\"red\"/>", true},
      {"<v:oval style=\"width:10pt;height:5pt\"/>", true},
      {"<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" path=\"m,l,21600r21600,l21600,xe\"/>"
       "<v:shape type=\"#_x0000_t202\" style=\"position:absolute;width:40pt;height:20pt\" filled=\"false\" "
       "stroked=\"f\"><v:textbox><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent>"
       "</v:textbox></v:shape>",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pict);
    Story s(P(Pict(c.pict)));
    // Rectangles, ellipses and typed shapes share this base, so one cast serves all the cases.
    auto* g = dynamic_cast<TQuarnGraphicRotate*>(s.Graphic());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Filled(), c.filled);
  }
}

// A stroke element's on, colour and weight stand for the shape's stroked, strokecolor and
// strokeweight; what it leaves out keeps the shape's own.
TEST(DocxVml, StrokeElementSettingsStandForTheShapes) {
  // Each case sets a different share of the settings on the stroke element. Where neither the
  // element nor the shape gives a value, the line is black and 0.75 points wide. In the first case
  // the element's bare 25400 is in EMU, 2 points, and beats the shape's 1pt.
  struct Case {
    const char* pict;
    bool stroked;
    uint32_t color;
    double weight;
  } cases[] = {
      {"<v:rect style=\"width:10pt;height:5pt\" strokecolor=\"red\" strokeweight=\"1pt\">"
       "<v:stroke color=\"#3465a4\" weight=\"25400\"/></v:rect>",
       true, 0x3465A4, 2},
      {"<v:rect style=\"width:10pt;height:5pt\" stroked=\"t\" strokecolor=\"red\"><v:stroke "
       "on=\"false\"/></v:rect>",
       false, 0xFF0000, 0.75},
      {"<v:rect style=\"width:10pt;height:5pt\" stroked=\"f\" strokeweight=\"3pt\"><v:stroke "
       "on=\"t\"/></v:rect>",
       true, 0x000000, 3},
      {"<v:rect style=\"width:10pt;height:5pt\" strokecolor=\"red\"><v:stroke dashstyle=\"dash\"/></v:rect>",
       true, 0xFF0000, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pict);
    Story s(P(Pict(c.pict)));
    // This is the base that holds the line settings, so the check does not depend on the exact
    // kind of shape.
    auto* g = dynamic_cast<TQuarnGraphicLine*>(s.Graphic());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Stroked(), c.stroked);
    EXPECT_EQ(g->StrokeColor(), c.color);
    EXPECT_DOUBLE_EQ(g->StrokeWeight(), c.weight);
  }
}

// A VML fill of type gradient or gradientRadial becomes the graphic's blend, its fill colour kept
// for whatever cannot draw one. focus moves where the blend turns (100% runs it backwards, 50% out
// and back); a linear blend runs at right angles to its angle, counter-clockwise from bottom to top;
// a radial one is kept from its centre (focusposition) out, so its colours come reversed.
TEST(DocxVml, GradientFillsBecomeTheGraphicsBlend) {
  using Stops = std::vector<TQuarnGrGradientStop>;
  // Red is the fill colour each shape is given, so a blue first stop shows a blend that runs
  // backwards.
  const uint32_t red = 0xFF0000, blue = 0x0000FF;
  struct Case {
    // The second colour may be worked out from the first: darken(128) of red keeps 128 of 255,
    // giving 0x800000, and lighten(0) goes all the way to white. A colors list gives the stops
    // itself.
    const char* fill;
    TQuarnGrGradientType type;
    // A linear angle is 270 less the file's: none gives 270, 90 gives 180, and -45 gives 315. The
    // centre is where a radial blend starts, taken from focusposition, or 0,0 without one.
    double angle, centerX, centerY;
    // A focus of 50%, which may also be written 32768f for 32768 / 65536, puts the second colour
    // in the middle and the first at both ends; a negative one swaps the two. A radial blend
    // starts out reversed, so a focus of 100% turns it back to red first.
    Stops stops;
  } cases[] = {
      {"<v:fill type=\"gradient\" color2=\"#0000ff\"/>", aggrLinear, 270, 0.5, 0.5, {{0, red}, {1, blue}}},
      {"<v:fill type=\"gradient\" color2=\"blue\" angle=\"90\" focus=\"100%\"/>",
       aggrLinear,
       180,
       0.5,
       0.5,
       {{0, blue}, {1, red}}},
      {"<v:fill type=\"gradient\" color2=\"#0000ff\" angle=\"-45\" focus=\"50%\"/>",
       aggrLinear,
       315,
       0.5,
       0.5,
       {{0, red}, {0.5, blue}, {1, red}}},
      {"<v:fill type=\"gradient\" color2=\"#0000ff\" focus=\"-50%\"/>",
       aggrLinear,
       270,
       0.5,
       0.5,
       {{0, blue}, {0.5, red}, {1, blue}}},
      {"<v:fill type=\"gradient\" color2=\"fill darken(128)\"/>",
       aggrLinear,
       270,
       0.5,
       0.5,
       {{0, red}, {1, 0x800000}}},
      {"<v:fill type=\"gradient\" color2=\"fill lighten(0)\" focus=\"32768f\"/>",
       aggrLinear,
       270,
       0.5,
       0.5,
       {{0, red}, {0.5, 0xFFFFFF}, {1, red}}},
      {"<v:fill type=\"gradient\" colors=\"0 #ff0000;.25 #00ff00;1 #0000ff\"/>",
       aggrLinear,
       270,
       0.5,
       0.5,
       {{0, red}, {0.25, 0x00FF00}, {1, blue}}},
      {"<v:fill type=\"gradientRadial\" color2=\"#0000ff\" focusposition=\".5,.25\" focus=\"100%\"/>",
       aggrRadial,
       0,
       0.5,
       0.25,
       {{0, red}, {1, blue}}},
      {"<v:fill type=\"gradientRadial\" color2=\"#0000ff\"/>", aggrRadial, 0, 0, 0, {{0, blue}, {1, red}}},
      {"<v:fill color2=\"#0000ff\"/>", aggrNone, 0, 0.5, 0.5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    Story s(P(Pict(std::string("<v:rect style=\"width:40pt;height:20pt\" fillcolor=\"#ff0000\">") + c.fill +
                   "</v:rect>")));
    auto* g = dynamic_cast<TQuarnGraphicRotate*>(s.Graphic());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->FillColor(), red) << "the one colour stays for surfaces without blends";
    const TQuarnGrGradient& blend = g->Gradient();
    EXPECT_EQ(blend.Type, c.type);
    // Without a type there is no blend, even though the fill names a second colour, and the
    // remaining fields mean nothing.
    if (c.type == aggrNone) continue;
    // A radial blend has no direction, so its angle is not compared.
    if (c.type == aggrLinear) {
      EXPECT_NEAR(blend.Angle, c.angle, 1e-9);
    }
    EXPECT_NEAR(blend.CenterX, c.centerX, 1e-9);
    EXPECT_NEAR(blend.CenterY, c.centerY, 1e-9);
    ASSERT_EQ(blend.Stops.size(), c.stops.size());
    for (size_t i = 0; i < c.stops.size(); ++i) {
      EXPECT_NEAR(blend.Stops[i].Position, c.stops[i].Position, 1e-9) << i;
      EXPECT_EQ(blend.Stops[i].Color, c.stops[i].Color) << i;
    }
  }
}

// A DrawingML gradFill of a word-processing shape: its stops at their places, linear at its angle
// (top to bottom without one) or radial out from the centre of its focus rectangle; the shape is
// filled, its first stop standing for the blend where none can be drawn.
TEST(DocxWordShapes, GradientFillsBecomeTheShapesBlend) {
  // Builds an anchored shape of 40 by 20 points with a gradient fill and no VML fallback, so that
  // the shape itself is read. The stops come before the shading, as the schema orders them.
  auto shape = [](const std::string& AShade, const std::string& AStops) {
    return R(
        "<w:drawing><wp:anchor simplePos=\"0\" relativeHeight=\"1\" behindDoc=\"0\" locked=\"0\" "
        "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
        "relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
        "relativeFrom=\"page\">"
        "<wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"508000\" cy=\"254000\"/><wp:wrapNone/>"
        "<wp:docPr id=\"1\" name=\"s\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr/>"
        "<wps:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:gradFill><a:gsLst>" +
        AStops + "</a:gsLst>" + AShade +
        "</a:gradFill></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></"
        "w:drawing>");
  };
  // The stops are written last one first, so the test fails if they are kept in file order.
  const std::string two =
      "<a:gs pos=\"100000\"><a:srgbClr val=\"0000FF\"/></a:gs>"
      "<a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs>";
  struct Case {
    std::string shade, stops;
    TQuarnGrGradientType type;
    // An angle of 2700000 in 60000ths of a degree is 45. The centre is the middle of the focus
    // rectangle, whose insets are measured from each edge: left 100000 and right 0 put both sides
    // at 1, while top 0 and bottom 100000 put both at 0, so the centre is 1, 0.
    double angle, centerX, centerY;
    size_t count;
  } cases[] = {
      {"<a:lin ang=\"2700000\" scaled=\"1\"/>", two, aggrLinear, 45, 0.5, 0.5, 2},
      {"", two, aggrLinear, 90, 0.5, 0.5, 2},
      {"<a:path path=\"circle\"><a:fillToRect l=\"100000\" t=\"0\" r=\"0\" b=\"100000\"/></a:path>", two,
       aggrRadial, 0, 1, 0, 2},
      {"<a:path path=\"rect\"/>", two, aggrRadial, 0, 0.5, 0.5, 2},
      {"<a:lin ang=\"0\"/>", "<a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs>", aggrNone, 0, 0.5, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shade);
    Story s(P(shape(c.shade, c.stops)));
    auto* g = dynamic_cast<TQuarnGraphicRotate*>(s.Graphic());
    ASSERT_NE(g, nullptr);
    const TQuarnGrGradient& blend = g->Gradient();
    EXPECT_EQ(blend.Type, c.type);
    if (c.type == aggrNone) {
      EXPECT_FALSE(g->Filled()) << "a blend of one stop fills nothing";
      continue;
    }
    EXPECT_TRUE(g->Filled());
    // Red is second in the file but first by position.
    EXPECT_EQ(g->FillColor(), 0xFF0000u) << "the first stop in place order";
    if (c.type == aggrLinear) {
      EXPECT_NEAR(blend.Angle, c.angle, 1e-9);
    }
    EXPECT_NEAR(blend.CenterX, c.centerX, 1e-9);
    EXPECT_NEAR(blend.CenterY, c.centerY, 1e-9);
    ASSERT_EQ(blend.Stops.size(), c.count);
    // Positions are scaled to run from 0 to 1, so 100000 becomes 1.
    EXPECT_EQ(blend.Stops.front(), (TQuarnGrGradientStop{0, 0xFF0000}));
    EXPECT_EQ(blend.Stops.back(), (TQuarnGrGradientStop{1, 0x0000FF}));
  }
}

// A type named but never declared no longer drops the shape (text boxes were lost with it): the
// shape is a rectangle of its own size, with a warning naming the type.
TEST(DocxVml, MissingTypeGivesARectangleAndRotationIsRead) {
  Story missing(P(T("a") + Pict("<v:shape type=\"#nowhere\" style=\"width:10pt\"/>")));
  ASSERT_NE(missing.Graphic(), nullptr);
  // The width comes from the shape's own style, as there is no type to scale by.
  EXPECT_DOUBLE_EQ(missing.Graphic()->Width(), 10);
  EXPECT_TRUE(missing.Warned("nowhere"));

  // Degrees, or 65536ths of a degree with the suffix "fd" (-2949120fd is 45 degrees anticlockwise).
  for (auto [rotation, angle] :
       {std::pair{"90", -std::numbers::pi / 2}, {"-2949120fd", std::numbers::pi / 4}}) {
    // VML counts clockwise as positive and the model counter-clockwise, so the sign changes on
    // reading.
    Story rotated(P(Pict(std::string("<v:rect style=\"position:absolute;rotation:") + rotation +
                         ";width:10pt;height:5pt\"/>")));
    auto* g = dynamic_cast<TQuarnGraphicRotate*>(rotated.Graphic());
    ASSERT_NE(g, nullptr) << rotation;
    EXPECT_NEAR(g->Angle(), angle, 1e-12) << rotation;
  }
}

TEST(DocxVml, HostileStylesStayInRange) {
  // Numbers beyond any float, a negative size, unknown keywords and a long run of empty
  // declarations: sizes stay finite and within the clamp, the shape is still made.
  std::string junk(20000, ';');
  // 1e999 does not fit a double and the z-index does not fit 32 bits, so each number has to be
  // checked before it is converted.
  Story s(
      P(Pict("<v:rect style=\"position:absolute;width:1e999pt;height:-5in;margin-left:-99999999999cm;"
             "margin-top:abc;rotation:1e30;z-index:99999999999;mso-position-horizontal:sideways;"
             "mso-width-percent:1e40" +
             junk + "\" strokeweight=\"99999999999999999999999in\" fillcolor=\"#zzz\"/>")));
  auto* g = dynamic_cast<TQuarnGraphicRotate*>(s.Graphic());
  ASSERT_NE(g, nullptr);
  // One bound serves for all the values: an infinity or a NaN fails the first check, and a size
  // left unclamped the second.
  for (double v : {g->Width(), g->Height(), g->PosLeft(), g->PosTop(), g->Angle(), g->StrokeWeight()}) {
    EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_LE(std::abs(v), 6000) << v;
  }
  // The height was given as -5in; a negative size must not come through.
  EXPECT_GE(g->Height(), 0);
  // A colour that cannot be read leaves the fill black.
  EXPECT_EQ(g->FillColor(), 0u);
}

// Thousands of formulas and handles cost time in proportion to their number.
TEST(DocxVml, FormulasAndHandlesReadInLinearTime) {
  // Builds one shape type with the given number of formulas and handles, and a shape that uses it.
  auto shapeWith = [](int AItems) {
    std::string f, h;
    for (int i = 0; i < AItems; ++i) {
      f += "<v:f eqn=\"sum @" + std::to_string(i) + " 1 0\"/>";
      h += "<v:h position=\"#0,center\" xrange=\"0,21600\"/>";
    }
    return P(Pict("<v:shapetype id=\"big\" coordsize=\"21600,21600\" path=\"m,l21600,21600e\"><v:formulas>" +
                  f + "</v:formulas><v:handles>" + h + "</v:handles></v:shapetype><v:shape type=\"#big\"/>"));
  };
  auto cpu = [&](int AItems) {
    // The markup is built before the clock starts, so only reading it is timed.
    const std::string body = shapeWith(AItems);
    // Processor time is measured, so other programs on the machine hardly disturb the result.
    auto t0 = test::CpuClock::now();
    Story s(body);
    auto* g = dynamic_cast<TQuarnGraphicShape*>(s.Graphic());
    EXPECT_NE(g, nullptr);
    // The lambda returns a value, so a fatal assertion cannot be used in it; the check above only
    // records a failure, and this test guards the pointer.
    if (g) {
      EXPECT_EQ(g->ShapeType()->FormulaCount(), AItems);
      EXPECT_EQ(g->ShapeType()->Handles().Count(), AItems);
    }
    return std::chrono::duration<double>(test::CpuClock::now() - t0).count();
  };
  cpu(500);  // warm up
  const double small = cpu(2000), large = cpu(20000);
  // Ten times the items may take up to 25 times as long, which leaves room for noise. Work that
  // grew with the square of the number would take about 100 times.
  EXPECT_LT(large, small * 25) << small << " s for 2,000, " << large << " s for 20,000";
}

TEST(DocxVml, AlternateContentGivesTheVmlFallbackOfATextBox) {
  Story s(
      P(R("<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><a:graphic><a:graphicData>"
          "<wps:wsp/></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
          "<mc:Fallback><w:pict>" +
          std::string(kTextBoxType) +
          "<v:shape type=\"#_x0000_t202\" style=\"position:absolute;width:50pt;height:20pt\"><v:textbox>"
          "<w:txbxContent>" +
          P(T("Fallback text")) +
          "</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback>"
          "</mc:AlternateContent>")));
  auto* g = dynamic_cast<TQuarnGraphicShape*>(s.Graphic());
  ASSERT_NE(g, nullptr);
  // One box, not two: the shape of the choice must not be read alongside its fallback.
  ASSERT_EQ(s.doc.TextBoxes()->Count(), 1);
  EXPECT_EQ(TextOf(s.doc.TextBoxes()->GetItems(0)), "Fallback text|");
}

// A fallback placed from the text (as some producers write one for a shape bound to its
// character) stands in the line when its choice is a drawing in the line, and floats when the
// choice is anchored. A fallback text box without insets of its own takes those its shape's text
// body states; one that states them keeps its own.
TEST(DocxVml, AlternateContentInTheLineAndTheShapesInsets) {
  // Each case varies the kind of drawing in the choice and whether the fallback's text box states
  // insets; the fallback's style stays the same throughout, so it cannot be what decides the
  // placement.
  struct Case {
    const char* Drawing;
    const char* TextBox;
    bool InLine;
    double Left, Top;
  } cases[] = {
      {"wp:inline", "<v:textbox>", true, 0, 0},
      {"wp:anchor", "<v:textbox>", false, 0, 0},
      {"wp:inline", "<v:textbox inset=\"2pt,3pt,4pt,5pt\">", true, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Drawing) + " " + c.TextBox);
    const std::string drawing = c.Drawing;
    // The insets are all zero, unlike DrawingML's defaults of 7.2 and 3.6 points, so it can be
    // seen that they were taken from the choice and not filled in.
    const std::string choice =
        "<mc:Choice Requires=\"wps\"><w:drawing><" + drawing +
        "><wp:extent cx=\"1828800\" cy=\"914400\"/><a:graphic><a:graphicData><wps:wsp><wps:spPr/>"
        "<wps:bodyPr lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/></wps:wsp></a:graphicData></a:graphic></" +
        drawing + "></w:drawing></mc:Choice>";
    const std::string fallback =
        "<mc:Fallback><w:pict>" + std::string(kTextBoxType) +
        "<v:rect "
        "style=\"position:absolute;width:144pt;height:72pt;margin-top:-72pt;mso-position-vertical:top;"
        "mso-position-vertical-relative:text;margin-left:0pt;mso-position-horizontal-relative:text\">" +
        c.TextBox + "<w:txbxContent>" + P(T("Card")) +
        "</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback>";
    // Text before the shape gives the paragraph a run ahead of it, so the shape is not simply the
    // first thing there.
    Story s(P(T("Lead") + R("<mc:AlternateContent>" + choice + fallback + "</mc:AlternateContent>")));
    TQuarnGraphicObj* inLine = InlineGraphic(s.Para(0));
    TQuarnGraphicObj* g = inLine ? inLine : Floating(s.Para(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(inLine != nullptr, c.InLine);
    EXPECT_EQ(g->Wrap() == agowInLine, c.InLine);
    // The style's 144pt and the choice's 1828800 EMU are the same width.
    EXPECT_DOUBLE_EQ(g->Width(), 144);
    auto* rot = dynamic_cast<TQuarnGraphicRotate*>(g);
    ASSERT_NE(rot, nullptr);
    ASSERT_NE(rot->TextBox(), nullptr);
    EXPECT_DOUBLE_EQ(rot->TextBox()->MargLeft(), c.Left);
    EXPECT_DOUBLE_EQ(rot->TextBox()->MargTop(), c.Top);
    ASSERT_EQ(s.doc.TextBoxes()->Count(), 1);
    EXPECT_EQ(TextOf(s.doc.TextBoxes()->GetItems(0)), "Card|");
  }
}

// A text box whose shape type the document never declares keeps its box and its text: the
// shape is drawn as a rectangle of the size and place its style gives.
TEST(DocxVml, ATextBoxWithoutADeclaredTypeKeepsItsText) {
  // The shape names the usual text box type, but the declaration that the other tests place before
  // it is left out on purpose.
  Story s(P(
      R("<w:pict><v:shape id=\"Lone\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:40pt;"
        "margin-top:12pt;width:50pt;height:20pt;z-index:1\" fillcolor=\"yellow\"><v:textbox><w:txbxContent>" +
        P(T("Undeclared")) + "</w:txbxContent></v:textbox></v:shape></w:pict>")));
  auto* g = dynamic_cast<TQuarnGraphicShape*>(s.Graphic());
  ASSERT_NE(g, nullptr);
  EXPECT_DOUBLE_EQ(g->Width(), 50);
  EXPECT_DOUBLE_EQ(g->PosLeft(), 40);
  EXPECT_DOUBLE_EQ(g->PosTop(), 12);
  EXPECT_EQ(g->FillColor(), 0xFFFF00u);
  ASSERT_EQ(s.doc.TextBoxes()->Count(), 1);
  EXPECT_EQ(TextOf(s.doc.TextBoxes()->GetItems(0)), "Undeclared|");
}

TEST(DocxVml, TextBoxesOfHeadersJoinTheMainDocumentAndNestedBoxesAreDropped) {
  // The inner box sits in the text of the outer one, and the outer one in a header, so a single
  // file tests both rules.
  const std::string inner = Pict(std::string(kTextBoxType) +
                                 "<v:shape type=\"#_x0000_t202\" style=\"width:20pt;height:10pt\"><v:textbox>"
                                 "<w:txbxContent>" +
                                 P(T("Deep")) + "</w:txbxContent></v:textbox></v:shape>");
  const std::string outer =
      Pict(std::string(kTextBoxType) +
           "<v:shape type=\"#_x0000_t202\" style=\"position:absolute;width:90pt;height:30pt\">"
           "<v:textbox><w:txbxContent>" +
           P(T("Letterhead") + inner) + "</w:txbxContent></v:textbox></v:shape>");
  DocxPackage pkg(
      Doc(P(T("body")) + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rH\"/></w:sectPr>"));
  pkg.Word("header", "rH", "header1.xml", Hdr(P(T("head") + outer)));
  Loaded d(pkg);
  ASSERT_NE(d.Editor.Headers()->Default_(), nullptr);
  TQuarnLogPara* hp = d.Editor.Headers()->Default_()->Paras()->First();
  ASSERT_NE(Floating(hp), nullptr);
  // Box texts are listed in the main document whichever story their shape stands in. The file has
  // two boxes and only the outer one may be listed.
  ASSERT_EQ(d.Editor.TextBoxes()->Count(), 1);
  TQuarnLogDocEditor* box = d.Editor.TextBoxes()->GetItems(0);
  // The owner is the header's paragraph, which is how a box listed in the main document is still
  // traced to its header.
  EXPECT_EQ(box->OwnerPara(), hp);
  EXPECT_EQ(TextOf(box), "Letterhead|");
  // The inner shape stays in the box's paragraph, without a text box of its own.
  TQuarnGraphicObj* innerShape = InlineGraphic(box->Paras()->First());
  ASSERT_NE(innerShape, nullptr);
  // The shape itself is kept, but the text box it had in the file must be gone, as it has no text
  // document to go with it.
  EXPECT_EQ(static_cast<TQuarnGraphicRotate*>(innerShape)->TextBox(), nullptr);
  EXPECT_TRUE(d.Warned("inside a text box"));
}

// Word-processing shapes as later word processors write text boxes
// (tests/data/docx/make_pydocx_shape_fixtures.py): a wps shape offered without a VML fallback is
// read itself, with its size, place, fill, line, text anchor, insets and text; where a block
// offers a fallback the fallback stays the one read, and an ellipse shape outside alternate
// content is read as an ellipse.
TEST(DocxWordShapes, AShapeWithoutAFallbackKeepsItsTextBoxAndPlace) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnReadDOCX reader(doc);
  reader.LoadFromFile(Utf8ToUtf16(::TestDataPath("docx/pydocx_shapes_without_fallback.docx")));
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
  std::vector<std::string> texts;
  for (int32_t i = 0; i < doc.TextBoxes()->Count(); ++i)
    texts.push_back(TextOf(doc.TextBoxes()->GetItems(i)));
  // Exactly three texts, in document order: a fourth would mean that both branches of the block
  // with a fallback were read.
  EXPECT_EQ(texts, (std::vector<std::string>{"Boxed words|", "Fallback text|", "Floating ellipse|"}));

  // The checks below go up to paragraph 3, so fewer than four must stop the test.
  ASSERT_GE(doc.Paras()->Count(), 4);
  auto* box = dynamic_cast<TQuarnGraphicRectangle*>(Floating(doc.Paras()->GetItems(1)->AsPara()));
  ASSERT_NE(box, nullptr);
  EXPECT_DOUBLE_EQ(box->Width(), 144);
  EXPECT_DOUBLE_EQ(box->Height(), 72);
  EXPECT_DOUBLE_EQ(box->PosLeft(), 72);
  EXPECT_DOUBLE_EQ(box->PosTop(), 144);
  EXPECT_EQ(box->HorizPosRel(), agohprPage);
  EXPECT_EQ(box->VertPosRel(), agovprPage);
  EXPECT_EQ(box->Wrap(), agowInFront);
  EXPECT_TRUE(box->Filled());
  EXPECT_EQ(box->FillColor(), 0xFFFF00u);
  EXPECT_TRUE(box->Stroked());
  EXPECT_DOUBLE_EQ(box->StrokeWeight(), 1);
  ASSERT_NE(box->TextBox(), nullptr);
  EXPECT_EQ(box->TextBox()->VertAlign(), atbvaCenter);
  // 7.2 and 3.6 points are 91440 and 45720 EMU, DrawingML's default insets.
  EXPECT_DOUBLE_EQ(box->TextBox()->MargLeft(), 7.2);
  EXPECT_DOUBLE_EQ(box->TextBox()->MargTop(), 3.6);
  // The first text in the list belongs to this box, so order and ownership agree.
  EXPECT_EQ(doc.TextBoxes()->GetItems(0)->TextBox(), box->TextBox());

  // The block with a fallback gave its VML shape only.
  TQuarnLogPara* both = doc.Paras()->GetItems(2)->AsPara();
  ASSERT_NE(both->Graphics(), nullptr);
  EXPECT_EQ(both->Graphics()->Count(), 1);
  // The class tells which branch was read: a shape with a type comes from VML, while the wps box
  // above became a plain rectangle.
  EXPECT_NE(dynamic_cast<TQuarnGraphicShape*>(Floating(both)), nullptr);

  auto* ellipse = dynamic_cast<TQuarnGraphicEllipse*>(Floating(doc.Paras()->GetItems(3)->AsPara()));
  ASSERT_NE(ellipse, nullptr);
  EXPECT_DOUBLE_EQ(ellipse->Width(), 72);
  EXPECT_DOUBLE_EQ(ellipse->Height(), 36);
  EXPECT_DOUBLE_EQ(ellipse->PosLeft(), 216);
  EXPECT_EQ(ellipse->FillColor(), 0x99CCFFu);
  // The shape has a fill but no line; the two are read independently.
  EXPECT_FALSE(ellipse->Stroked());
  ASSERT_NE(ellipse->TextBox(), nullptr);
  EXPECT_EQ(ellipse->TextBox()->VertAlign(), atbvaTop);
}

// --- ready-made shapes -------------------------------------------------------------------------

TEST(DocxDefaultShape, ShapeTypeAndShapeGiveAShapeOnlyATypeGivesNothing) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc{aldtMain, &errors, nullptr};
  TQuarnLogPara* para = doc.AppendPara(u"x");
  // The fragment is read on its own, without a surrounding document, so it has to declare its
  // prefixes itself.
  const std::string ns =
      " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
      " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
  // The letters outside ASCII check that the text comes through as Unicode.
  const UString both =
      U("<w:pict" + ns + ">" + kTextBoxType +
        "<v:shape type=\"#_x0000_t202\" style=\"width:72pt;height:36pt\"><v:textbox><w:txbxContent>"
        "<w:p><w:r><w:t>Grüße</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>");
  auto* g = dynamic_cast<TQuarnGraphicShape*>(QuarnReadXmlDefaultShape(doc, 96, 96, both, para));
  ASSERT_NE(g, nullptr);
  EXPECT_DOUBLE_EQ(g->Width(), 72);
  EXPECT_EQ(InlineGraphic(para), g);  // no position: in the line
  ASSERT_EQ(doc.TextBoxes()->Count(), 1);
  EXPECT_EQ(TextOf(doc.TextBoxes()->GetItems(0)), "Grüße|");

  const UString typeOnly = U("<w:pict" + ns + ">" + kTextBoxType + "</w:pict>");
  // A type alone is only a definition; there is no shape to return, so the result is null and the
  // document must still be consistent.
  EXPECT_EQ(QuarnReadXmlDefaultShape(doc, 96, 96, typeOnly, para), nullptr);
  EXPECT_TRUE(testing_support::SubDocInvariants(&doc));
}

}  // namespace
}  // namespace quarn
