// DrawingML text bodies, shape properties and pictures: fragments under both reader flavours,
// run items in document order and their conversions, what a body computes, the shape
// properties and picture the DOCX writer builds (exact bytes), and large input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "round_trip_cases.h"
#include "schema/drawing/picture.h"
#include "schema/drawing/shape_properties.h"
#include "schema/drawing/text_body.h"

using namespace quarn;
using namespace quarn::schematest;

namespace {

// The reader and writer treat a few near-identical inputs differently here. A run with no text and
// no properties disappears, while a field or break in the same state is still written, the field
// with an empty id. An empty a:avLst inside a:prstTxWarp is dropped, though ShapeCases shows it
// kept inside a:prstGeom. The second a:flatTx of the last case is neither reported nor allowed to
// clear the z="1" read from the first.
const std::vector<RoundTripCase>& TextBodyCases() {
  // Built on the first call and kept until the program ends, so the reference handed to
  // RunRoundTrips stays valid. Reports are listed with the a: prefix; the expectation for the
  // word-processing reader is derived from them.
  static const std::vector<RoundTripCase> cases = {
      {"runs, breaks and fields keep their order between the paragraph's properties",
       "<a:txBody><a:bodyPr wrap=\"square\" lIns=\"91440\" anchor=\"ctr\" upright=\"1\" "
       "rtlCol=\"0\"><a:spAutoFit/>"
       "</a:bodyPr><a:lstStyle><a:lvl1pPr algn=\"ctr\"/></a:lstStyle><a:p><a:pPr algn=\"r\"/><a:r><a:rPr "
       "sz=\"1200\" b=\"1\"/><a:t>Hello</a:t></a:r><a:br><a:rPr sz=\"1200\"/></a:br><a:fld id=\"{F1}\" "
       "type=\"slidenum\"><a:rPr lang=\"en-US\"/><a:pPr/><a:t>3</a:t></a:fld><a:r><a:t>world</a:t></a:r>"
       "<a:endParaRPr lang=\"en-US\"/></a:p><a:p/></a:txBody>",
       "<a:txBody><a:bodyPr wrap=\"square\" lIns=\"91440\" anchor=\"ctr\" upright=\"1\" "
       "rtlCol=\"0\"><a:spAutoFit/>"
       "</a:bodyPr><a:lstStyle><a:lvl1pPr algn=\"ctr\"/></a:lstStyle><a:p><a:pPr algn=\"r\"/><a:r><a:rPr "
       "sz=\"1200\" b=\"1\"/><a:t>Hello</a:t></a:r><a:br><a:rPr sz=\"1200\"/></a:br><a:fld id=\"{F1}\" "
       "type=\"slidenum\"><a:rPr lang=\"en-US\"/><a:t>3</a:t></a:fld><a:r><a:t>world</a:t></a:r>"
       "<a:endParaRPr lang=\"en-US\"/></a:p><a:p/></a:txBody>",
       {}},
      {"a body without body properties or list style writes both empty",
       "<a:txBody><a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody><a:txBody/>",
       "<a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody>"
       "<a:txBody><a:bodyPr/><a:lstStyle/></a:txBody>",
       {}},
      {"an empty run writes nothing; one with properties writes an empty a:t; a field's id always; a "
       "line break always",
       "<a:p><a:r/><a:r><a:rPr b=\"1\"/></a:r><a:r><a:t/></a:r><a:fld/><a:fld "
       "id=\"\"><a:t></a:t></a:fld><a:br/>"
       "<a:br><a:rPr/></a:br></a:p>",
       "<a:p><a:r><a:rPr b=\"1\"/><a:t/></a:r><a:fld id=\"\"/><a:fld id=\"\"/><a:br/><a:br/></a:p>",
       {}},
      {"body properties: upright false and unset values are not written",
       "<a:txBody><a:bodyPr upright=\"0\" vert=\"eaVert\" vertOverflow=\"ellipsis\" horzOverflow=\"clip\" "
       "numCol=\"2\" spcCol=\"10\"><a:prstTxWarp prst=\"textArchUp\"><a:avLst/></a:prstTxWarp><a:normAutofit "
       "fontScale=\"90000\"/><a:scene3d><a:camera prst=\"orthographicFront\"/><a:lightRig rig=\"flat\" "
       "dir=\"t\"/></a:scene3d><a:flatTx z=\"5\"/></a:bodyPr></a:txBody>",
       "<a:txBody><a:bodyPr vert=\"eaVert\" vertOverflow=\"ellipsis\" horzOverflow=\"clip\" numCol=\"2\" "
       "spcCol=\"10\"><a:prstTxWarp prst=\"textArchUp\"/><a:normAutofit "
       "fontScale=\"90000\"/><a:scene3d><a:camera "
       "prst=\"orthographicFront\"/><a:lightRig rig=\"flat\" dir=\"t\"/></a:scene3d><a:flatTx "
       "z=\"5\"/></a:bodyPr>"
       "<a:lstStyle/></a:txBody>",
       {}},
      {"unknown children of a paragraph and of body properties are reported; reading goes on",
       "<a:txBody><a:bodyPr><a:glow/><a:flatTx "
       "z=\"1\"/><a:flatTx/></a:bodyPr></a:txBody><a:p><a:r><a:t>a</a:t>"
       "</a:r><a:tab/><a:r><a:t>b</a:t></a:r></a:p>",
       "<a:txBody><a:bodyPr><a:flatTx "
       "z=\"1\"/></a:bodyPr><a:lstStyle/></a:txBody><a:p><a:r><a:t>a</a:t></a:r>"
       "<a:r><a:t>b</a:t></a:r></a:p>",
       {"Unknown Element \"a:glow\"", "Unknown Element \"a:tab\""}},
  };
  return cases;
}

// Required numbers that the input leaves out are written as 2147483632: the a:style case gives no
// a:lnRef, so one appears with that idx. Optional values at their default vanish instead, and a
// transform left with nothing to say goes with them, which is why flipH="false" alone ends as an
// empty a:spPr.
const std::vector<RoundTripCase>& ShapeCases() {
  // Boolean text decides several outputs: flipH="t" reads as true and comes back as 1, while
  // flipV="maybe" and fPublished="yes" read as false and are dropped. fLocksText="0" is written
  // back although it is false, so a false value cannot be assumed to disappear for every
  // attribute.
  static const std::vector<RoundTripCase> cases = {
      {"shape properties of a picture",
       "<a:spPr bwMode=\"auto\"><a:xfrm rot=\"5400000\" flipV=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext "
       "cx=\"304800\" "
       "cy=\"304800\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln w=\"9525\">"
       "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln><a:effectLst><a:softEdge rad=\"1\"/>"
       "</a:effectLst><a:scene3d><a:camera prst=\"orthographicFront\"/><a:lightRig rig=\"threePt\" "
       "dir=\"t\"/>"
       "</a:scene3d><a:sp3d><a:bevelT/></a:sp3d><a:extLst><a:ext uri=\"{X}\"/></a:extLst></a:spPr>",
       "=",
       {}},
      {"transform defaults are not written; flips read as booleans",
       "<a:spPr><a:xfrm rot=\"0\" flipH=\"t\" flipV=\"maybe\"><a:off x=\"1\" y=\"2\"/></a:xfrm></a:spPr>"
       "<a:spPr><a:xfrm flipH=\"false\"/></a:spPr>",
       "<a:spPr><a:xfrm flipH=\"1\"><a:off x=\"1\" y=\"2\"/></a:xfrm></a:spPr><a:spPr/>",
       {}},
      {"preset geometry: written when present, with prst when set",
       "<a:spPr><a:prstGeom prst=\"ellipse\"/></a:spPr><a:spPr><a:prstGeom prst=\"roundRect\"><a:avLst><a:gd "
       "name=\"adj\" fmla=\"val 1\"/></a:avLst></a:prstGeom></a:spPr><a:prstGeom/>",
       "=",
       {}},
      {"custom geometry writes its path list always, other empty lists not",
       "<a:custGeom><a:avLst/><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/></a:custGeom>",
       "<a:custGeom><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/><a:pathLst/></a:custGeom>",
       {}},
      {"scene and style write their required children",
       "<a:scene3d><a:backdrop><a:anchor x=\"0\" y=\"0\" "
       "z=\"0\"/></a:backdrop></a:scene3d><a:style><a:fillRef "
       "idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef><a:fontRef idx=\"minor\"/></a:style>",
       "<a:scene3d><a:camera/><a:lightRig/><a:backdrop><a:anchor x=\"0\" y=\"0\" z=\"0\"/><a:norm "
       "dx=\"2147483632\" "
       "dy=\"2147483632\" dz=\"2147483632\"/><a:up dx=\"2147483632\" dy=\"2147483632\" dz=\"2147483632\"/>"
       "</a:backdrop></a:scene3d><a:style><a:lnRef idx=\"2147483632\"/><a:fillRef idx=\"1\"><a:schemeClr "
       "val=\"accent1\"/></a:fillRef><a:effectRef idx=\"2147483632\"/><a:fontRef idx=\"minor\"/></a:style>",
       {}},
      {"a shape read under any prefix, written with pic:",
       "<xdr:sp macro=\"m\" fLocksText=\"0\" fPublished=\"yes\"><xdr:nvSpPr><xdr:cNvPr id=\"3\" "
       "name=\"Box\"/>"
       "<xdr:cNvSpPr txBox=\"1\"/></xdr:nvSpPr><xdr:spPr><a:prstGeom "
       "prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>"
       "<xdr:txBody><a:bodyPr/><a:p><a:r><a:t>In a box</a:t></a:r></a:p></xdr:txBody></xdr:sp>",
       "<pic:sp macro=\"m\" fLocksText=\"0\"><pic:nvSpPr><pic:cNvPr id=\"3\" name=\"Box\"/><pic:cNvSpPr "
       "txBox=\"1\"/></pic:nvSpPr><pic:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
       "<pic:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>In a box</a:t></a:r></a:p></pic:txBody></pic:sp>",
       {}},
      {"group shape properties",
       "<a:grpSpPr bwMode=\"gray\"><a:xfrm rot=\"1\"><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" "
       "cy=\"4\"/><a:chOff "
       "x=\"5\" y=\"6\"/><a:chExt cx=\"7\" cy=\"8\"/></a:xfrm><a:solidFill><a:prstClr "
       "val=\"red\"/></a:solidFill>"
       "</a:grpSpPr>",
       "=",
       {}},
  };
  return cases;
}

// The second case mixes xdr:, bare and pic: names, and the writer settles on pic: for the
// picture's own parts and a: for the locks. A picture with no children still gets its non-visual
// part, fill and shape properties, but no pic:cNvPr and no pic:style.
const std::vector<RoundTripCase>& PictureCases() {
  static const std::vector<RoundTripCase> cases = {
      {"a picture as word-processing files hold it",
       "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image.png\" descr=\"alt\"/><pic:cNvPicPr "
       "preferRelativeResize=\"0\"><a:picLocks noChangeAspect=\"1\" "
       "noCrop=\"1\"/></pic:cNvPicPr></pic:nvPicPr>"
       "<pic:blipFill><a:blip r:embed=\"rId4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
       "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"304800\" cy=\"304800\"/></a:xfrm><a:prstGeom "
       "prst=\"rect\">"
       "<a:avLst/></a:prstGeom></pic:spPr><pic:style><a:lnRef idx=\"1\"/><a:fillRef idx=\"2\"/><a:effectRef "
       "idx=\"3\"/><a:fontRef idx=\"major\"/></pic:style></pic:pic>",
       "=",
       {}},
      {"children under any prefix; nothing created writes the required parts",
       "<pic:pic macro=\"x\" fPublished=\"1\"><xdr:nvPicPr><cNvPr id=\"1\" name=\"n\"/><cNvPicPr><picLocks "
       "noGrp=\"1\" noMove=\"maybe\"/></cNvPicPr></xdr:nvPicPr><blipFill/></pic:pic><pic:pic/>",
       "<pic:pic macro=\"x\" fPublished=\"1\"><pic:nvPicPr><pic:cNvPr id=\"1\" "
       "name=\"n\"/><pic:cNvPicPr><a:picLocks "
       "noGrp=\"1\"/></pic:cNvPicPr></pic:nvPicPr><pic:blipFill/><pic:spPr/></pic:pic><pic:pic><pic:nvPicPr>"
       "<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill/><pic:spPr/></pic:pic>",
       {}},
  };
  return cases;
}

}  // namespace

// The expectations in RunRoundTrips are non-fatal, so one failing case does not hide the later
// ones; the scoped trace names the case and the reader.
TEST(DrawingTextBody, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(TextBodyCases()); }

// These tables spell tags without the blank that the exact-bytes tests below expect before a
// closing bracket. That works because the written body is compared through XmlEqual; the byte
// comparison is made between the first and the second save.
TEST(DrawingShapeProperties, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(ShapeCases()); }

// On the second load the reader sees the pic: form that was just saved, so the mixed-prefix case
// covers both spellings of the same picture.
TEST(DrawingPicture, FragmentsRoundTripUnderBothReaders) { RunRoundTrips(PictureCases()); }

// Run items hold their kinds in document order under both readers; the conversions keep the
// character properties object itself.
TEST(DrawingTextBody, RunItemsAndConversions) {
  // Each flavour gets its own document because the conversions below change the tree.
  for (TKivReaderFlavour flavour : {krfDrawing, krfWordprocessing}) {
    FragmentDoc d(flavour);
    // Four items, one per index used below: 0 a bold run, 1 an italic break, 2 a field with a
    // size, 3 a plain run.
    d.Load(Fragment(
        "<a:p><a:r><a:rPr b=\"1\"/><a:t>bold</a:t></a:r><a:br><a:rPr i=\"1\"/></a:br><a:fld id=\"f\">"
        "<a:rPr sz=\"9\"/><a:t>7</a:t></a:fld><a:r><a:t>x</a:t></a:r></a:p>"));
    // The message calls front() on the report list. It is evaluated when the assertion fails, that
    // is, when there is at least one report.
    ASSERT_TRUE(d.Reported.empty()) << d.Reported.front();
    TEG_TextRunKivList* runs = d.Frag()->A_P()->Items(0)->TextRuns();
    // Fatal, since the lines that follow index items 0 to 3 and dereference what they get.
    ASSERT_EQ(runs->Count(), 4);
    ASSERT_NE(runs->Items(0)->Run(), nullptr);
    ASSERT_NE(runs->Items(1)->Br(), nullptr);
    ASSERT_NE(runs->Items(2)->Fld(), nullptr);
    EXPECT_EQ(runs->Items(3)->Run()->Text(), u"x");

    TEG_TextRun* item = runs->Items(0);
    // Fetched before the conversion, because the run that holds the properties is gone afterwards.
    // Comparing this address later shows that the object moved from run to break and back.
    TCT_TextCharacterProperties* bold = item->Run()->RPr();
    item->ConvertToBreak();
    EXPECT_EQ(item->Run(), nullptr);
    ASSERT_NE(item->Br(), nullptr);
    EXPECT_EQ(item->Br()->RPr(), bold);  // the same object, not a copy
    // Remembered so that the repeated conversion can be told from one that builds a new, equal
    // break.
    TCT_TextLineBreak* br = item->Br();
    item->ConvertToBreak();  // already a break: nothing changes
    EXPECT_EQ(item->Br(), br);
    // Going back to a run restores the properties but not the text: "bold" was given up with the
    // first conversion, so the new run is empty.
    item->ConvertToRun();
    ASSERT_NE(item->Run(), nullptr);
    EXPECT_EQ(item->Run()->RPr(), bold);
    EXPECT_TRUE(item->Run()->Text().empty());

    TEG_TextRun* field = runs->Items(2);
    field->ConvertToRun();  // a field's properties are not carried over
    ASSERT_NE(field->Run(), nullptr);
    EXPECT_EQ(field->Run()->RPr(), nullptr);
    EXPECT_EQ(field->Fld(), nullptr);
    // Item 1 is still the italic break at this point. Creating a field in it replaces the break,
    // unlike the ConvertTo calls, which keep the item's kind when it already matches.
    runs->Items(1)->Create_Fldt()->SetId(u"g");
    EXPECT_EQ(runs->Items(1)->Br(), nullptr);  // choosing a kind frees the other
    // Sets up the final bytes. Item 0 is a run with bold and no text, so it is written with an
    // empty a:t; item 1 is this new empty run and item 2 the run made from the field without
    // properties, so both write nothing; item 3 still holds "x".
    TCT_RegularTextRun* made = runs->Items(1)->Create_R();
    EXPECT_EQ(runs->Items(1)->Run(), made);
    EXPECT_EQ(runs->Items(1)->Fld(), nullptr);

    // Runs with neither text nor properties write nothing.
    EXPECT_EQ(Body(d.Save()), "<a:p><a:r><a:rPr b=\"1\" /><a:t/></a:r><a:r><a:t>x</a:t></a:r></a:p>");
  }
}

TEST(DrawingTextBody, MaxFontHeightAndPlainText) {
  FragmentDoc d;
  d.Load(
      Fragment("<a:txBody><a:p><a:r><a:rPr sz=\"1200\"/><a:t>a</a:t></a:r><a:br><a:rPr sz=\"9000\"/></a:br>"
               "<a:r><a:rPr sz=\"100000\"/><a:t>b</a:t></a:r></a:p><a:p><a:fld id=\"1\"><a:rPr sz=\"5000\"/>"
               "<a:t>F</a:t></a:fld><a:r><a:rPr sz=\"2400\"/><a:t>c</a:t></a:r></a:p></a:txBody>"
               "<a:txBody><a:p><a:r><a:t>no size</a:t></a:r></a:p></a:txBody><a:txBody/>"));
  TKIVList<TCT_TextBody>* bodies = d.Frag()->A_TxBody();
  // Sizes are stored in hundredths of a point, so 2400 gives 24.0. The break's 9000 and the
  // field's 5000 are larger but do not count, and neither does the run with 100000. The maximum
  // runs over both paragraphs, as the 2400 stands in the second.
  EXPECT_DOUBLE_EQ(bodies->Items(0)->MaxFontHeight(), 24.0);
  // The field's "F" and the break leave no trace, and the two paragraphs are joined without a
  // separator: "a" and "b" from the first, "c" from the second.
  EXPECT_EQ(bodies->Items(0)->AsPlainText(), u"abc");
  // A run without a size must not contribute its "not set" value; the result stays at zero, as it
  // does for the body without paragraphs.
  EXPECT_DOUBLE_EQ(bodies->Items(1)->MaxFontHeight(), 0.0);
  EXPECT_EQ(bodies->Items(1)->AsPlainText(), u"no size");
  EXPECT_DOUBLE_EQ(bodies->Items(2)->MaxFontHeight(), 0.0);
  EXPECT_TRUE(bodies->Items(2)->AsPlainText().empty());
}

// The shape properties of a picture in the order the DOCX writer builds them, byte for byte;
// then switching the outline off and choosing another geometry.
TEST(DrawingShapeProperties, WriterBuildOrderExactBytes) {
  FragmentDoc d;
  // Nothing is loaded, so the whole tree is built by calls. The pointers gathered from here on
  // lead into the document's tree, are not deleted by the test and must not be used after d is
  // gone.
  TCT_ShapeProperties* sp = d.Doc.Fragment()->A_SpPr()->Add();
  TCT_Transform2D* xfrm = sp->Create_Xfrm();
  TCT_Point2D* off = xfrm->Create_A_Off();
  // Zero coordinates are set explicitly and written as 0. A coordinate left unset would come out
  // as a large number, as the picture test below shows for cy.
  off->SetX(0);
  off->SetY(0);
  // Zero is the default rotation, so no rot attribute appears in the expected bytes.
  xfrm->SetRot(0);
  TCT_PositiveSize2D* ext = xfrm->Create_A_Ext();
  ext->SetCx(1905000);
  ext->SetCy(952500);
  TCT_PresetGeometry2D* geom = sp->Geometry()->Create_PrstGeom();
  // The preset is given by its number; 4 is written as "rect".
  geom->SetPrst(4);
  // Creating the list is enough to have an empty a:avLst written; a preset geometry without it is
  // written as a single empty element.
  geom->Create_A_AvLst();
  // Set after the offset and extent were created, yet written in the opening tag: the order of the
  // calls does not decide the order of the output.
  xfrm->SetFlipH(true);
  TCT_LineProperties* ln = sp->Create_Ln();
  ln->SetW(12700);
  // This fill belongs to the outline, not to the shape, and the last check of the test relies on
  // that difference. The value is red in the top byte, so 0xFF0000 is written as FF0000.
  ln->A_EG_LineFillProperties()->Create_SolidFill()->A_EG_ColorChoice()->Create_SrgbClr()->SetVal(0xFF0000);
  EXPECT_EQ(
      Body(d.Save()),
      "<a:spPr><a:xfrm flipH=\"1\" ><a:off x=\"0\" y=\"0\" /><a:ext cx=\"1905000\" cy=\"952500\" /></a:xfrm>"
      "<a:prstGeom prst=\"rect\" ><a:avLst/></a:prstGeom><a:ln w=\"12700\" ><a:solidFill><a:srgbClr "
      "val=\"FF0000\" /></a:solidFill></a:ln></a:spPr>");
  // The outline takes its solid fill with it. The second save therefore shows neither, while the
  // transform is unchanged.
  sp->Free_Ln();
  sp->Free_Ln();  // without an outline: nothing happens
  EXPECT_EQ(sp->Ln(), nullptr);
  // The geometry is a choice of one kind, so creating the custom one gives up the preset; geom is
  // not used after this. The empty path list is written even though no path was added.
  sp->Geometry()->Create_CustGeom();
  EXPECT_EQ(sp->Geometry()->PrstGeom(), nullptr);
  EXPECT_EQ(
      Body(d.Save()),
      "<a:spPr><a:xfrm flipH=\"1\" ><a:off x=\"0\" y=\"0\" /><a:ext cx=\"1905000\" cy=\"952500\" /></a:xfrm>"
      "<a:custGeom><a:pathLst/></a:custGeom></a:spPr>");
  // FillProperties() is dereferenced without a Create call, so it has to return an object even for
  // a shape whose fill was never chosen.
  EXPECT_EQ(sp->FillProperties()->A_SolidFill(), nullptr);
}

// A picture as the DOCX writer builds it: non-visual part, fill and shape properties, no style.
TEST(DrawingPicture, WriterBuiltExactBytes) {
  FragmentDoc d;
  TCT_DrwPicture* pic = d.Doc.Fragment()->A_Pic()->Add();
  TCT_PictureNonVisual* nv = pic->Create_NvPicPr();
  TCT_NonVisualDrawingProps* cNvPr = nv->Create_CNvPr();
  // An id of 0 counts as set and is written as 0; an id left alone would be written as 2147483632.
  cNvPr->SetId(0);
  cNvPr->SetName(u"Picture 0");
  // Created without locks or attributes, it is written as an opening and a closing tag rather than
  // as one empty element. The comparison is by bytes, so the expected string has to keep that
  // form.
  nv->Create_CNvPicPr();
  pic->Create_BlipFill()->Create_Blip()->SetR_Embed(u"rId7");
  // Width alone is set, so the required cy goes out with its unset value, 2147483632.
  pic->Create_SpPr()->Create_Xfrm()->Create_A_Ext()->SetCx(10);
  EXPECT_EQ(Body(d.Save()),
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Picture 0\" /><pic:cNvPicPr></pic:cNvPicPr>"
            "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId7\" /></pic:blipFill><pic:spPr><a:xfrm><a:ext "
            "cx=\"10\" cy=\"2147483632\" /></a:xfrm></pic:spPr></pic:pic>");
}

// Bodies of 100,000 runs read and write in linear time, in order.
TEST(DrawingTextBody, HugeParagraphsStayLinear) {
  std::string body = "<a:txBody><a:p>";
  // Every third item, starting with i = 2, is a break. 99998 leaves remainder 2 and 99999 leaves
  // 0, so the paragraph ends with a break followed by the run "99999", the tail searched for at
  // the end.
  for (int i = 0; i < 100000; ++i)
    body += i % 3 == 2 ? "<a:br/>" : "<a:r><a:t>" + std::to_string(i) + "</a:t></a:r>";
  body += "</a:p></a:txBody>";
  FragmentDoc d;
  std::string written;
  // The time covers wrapping the body in its fragment, loading and saving; building the body above
  // is not included.
  double seconds = LoadAndSaveSeconds(d, body, written);
  ASSERT_EQ(d.Frag()->A_TxBody()->Items(0)->Paras()->Items(0)->TextRuns()->Count(), 100000);
  EXPECT_LT(seconds, 20.0);  // generous for sanitizer builds; a quadratic walk takes minutes
  EXPECT_NE(Body(written).find("<a:br/><a:r><a:t>99999</a:t></a:r></a:p>"), std::string::npos);
}

// A run's text of several megabytes is kept whole (no limit but the reader's).
TEST(DrawingTextBody, MegabytesOfRunText) {
  // 4 << 20 is 4,194,304 characters.
  std::string text(4 << 20, 'x');
  text[1000] = '<';  // escaped on writing, read back as itself
  std::string escaped = text;
  // One character becomes four, so the escaped text is three longer than the text itself. The run
  // must hold the shorter form and the saved file the longer one.
  escaped.replace(1000, 1, "&lt;");
  FragmentDoc d;
  d.Load(Fragment("<a:p><a:r><a:t>" + escaped + "</a:t></a:r></a:p>"));
  TCT_RegularTextRun* run = d.Frag()->A_P()->Items(0)->TextRuns()->Items(0)->Run();
  ASSERT_NE(run, nullptr);
  // The text is plain ASCII, so the number of UTF-16 units in the run equals the number of bytes
  // in the source string.
  EXPECT_EQ(run->Text().size(), text.size());
  EXPECT_EQ(run->Text()[1000], u'<');
  EXPECT_NE(d.Save().find("<a:t>" + escaped + "</a:t>"), std::string::npos);
}
