// The word-processing drawing frame (w:drawing with wp:inline or wp:anchor): read under both
// reader flavours and written back, the picture road of a python3-docx document compared with
// Python's parse, positions, wrapping, defaults of the required values, attributes of other
// namespaces, and the inline and anchor pictures the DOCX writer builds (exact bytes).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "schema/drawing/word_drawing_fragment_document.h"
#include "schema_test_util.h"
#include "support/test_data.h"

using namespace quarn;
using namespace quarn::schematest;
using testing_support::XmlEqual;

namespace {

constexpr const char* kDeclarations =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\"";

// The prefixes are declared once, on the container, so the inputs can use them without
// declarations of their own. Expected texts go through here as well, which lets both sides of a
// comparison be parsed.
std::string Drawings(const std::string& body) {
  return std::string("<w:drawings") + kDeclarations + ">" + body + "</w:drawings>";
}

struct DrawingDoc {
  explicit DrawingDoc(TKivReaderFlavour flavour = krfWordprocessing) : Doc(flavour) {
    // The handler holds this, so a DrawingDoc has to stay where it was made: in a copy it would
    // still report into the first object.
    Doc.ErrorSink().SetErrorEvent([this](TKivPErrors* e) {
      std::string t = S(e->LastErrorText());
      // What comes before the first colon and blank is cut off, so the expected reports hold the
      // message alone. The cut needs that mark to be in the text.
      Reported.push_back(t.substr(t.find(": ") + 2));
    });
  }
  void Load(const std::string& body) {
    TBytesStream s(Drawings(body));
    Doc.LoadFromStream(s);
  }
  std::string Save() {
    TMemoryStream m;
    Doc.SaveToStream(m);
    return m.DataString();
  }
  // What was written between the container's tags, without the writer's CRs.
  std::string Body() {
    std::string written = Save(), out;
    // The body starts behind the '>' of the container's start tag, which carries the declarations,
    // and ends at the last closing tag. The writer's blanks inside tags are kept, so the result
    // can be compared byte for byte.
    size_t b = written.find('>', written.find("<w:drawings")) + 1;
    for (char c : written.substr(b, written.rfind("</w:drawings>") - b))
      if (c != '\r') out += c;
    return out;
  }
  TCT_WordDrawing* Drawing(int32_t i) { return Doc.Drawings()->DrawingKivList()->Items(i); }
  TWordDrawingFragmentDocument Doc;
  std::vector<std::string> Reported;
};

// The reports as the drawing reader gives them: with the prefixes the file has.
std::vector<std::string> Prefixed(std::vector<std::string> reports, TKivReaderFlavour flavour) {
  if (flavour == krfWordprocessing) return reports;
  for (auto& r : reports) {
    // The names are looked for with both quotes, so "graphic" does not match inside "graphicData".
    // The prefix goes in behind the opening quote, giving "a:graphic". Names not listed here, such
    // as the attribute editId, are expected to read the same from both readers.
    for (const char* n : {"\"graphic\"", "\"graphicData\""})
      if (r.find(n) != std::string::npos) r.insert(r.find(n) + 1, "a:");
    for (const char* n : {"\"cNvGraphicFramePr\"", "\"wrapPerhaps\""})
      if (r.find(n) != std::string::npos) r.insert(r.find(n) + 1, "wp:");
  }
  return reports;
}

struct FrameCase {
  const char* name;
  std::string in;
  std::string out;                   // "=" for the input itself
  std::vector<std::string> reports;  // as the word-processing reader gives them
};

const std::string kPicture =
    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
    "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
    "r:embed=\"rId9\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
    "y=\"0\"/><a:ext cx=\"304800\" cy=\"304800\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
    "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
// The same picture as written: the non-visual picture properties with start and end tag.
const std::string kPictureWritten =
    "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"0\" "
    "name=\"image.png\"/><pic:cNvPicPr></pic:cNvPicPr></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId9\"/>"
    "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
    "cx=\"304800\" cy=\"304800\"/></a:xfrm><a:prstGeom "
    "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
    "</a:graphicData></a:graphic>";

const std::vector<FrameCase>& Cases() {
  // Some losses come without a report: hidden on wp:docPr in the anchored case, and the unknown
  // alignment in the positions case, where the offset x is no number and is saved as 0. The wraps
  // are given in reverse and saved in the fixed order none, square, tight, through, top and
  // bottom. In the last case distT is no number and becomes 0, and editId is reported because it
  // has no wp14 prefix; with the prefix it is kept.
  static const std::vector<FrameCase> cases = {
      {"inline picture: docPr id, name and description kept, the graphic frame's locks not",
       "<w:drawing><wp:inline distT=\"1\" distB=\"2\" distL=\"3\" distR=\"4\" wp14:anchorId=\"1A2B3C4D\" "
       "wp14:editId=\"5E6F\"><wp:extent cx=\"304800\" cy=\"304800\"/><wp:effectExtent l=\"0\" t=\"0\" "
       "r=\"1\" "
       "b=\"0\"/><wp:docPr id=\"7\" name=\"Bild 7\" descr=\"A red square\"/><wp:cNvGraphicFramePr>"
       "<a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>" +
           kPicture + "</wp:inline></w:drawing>",
       "<w:drawing><wp:inline distT=\"1\" distB=\"2\" distL=\"3\" distR=\"4\" wp14:anchorId=\"1A2B3C4D\" "
       "wp14:editId=\"5E6F\"><wp:extent cx=\"304800\" cy=\"304800\"/><wp:effectExtent l=\"0\" t=\"0\" "
       "r=\"1\" "
       "b=\"0\"/><wp:docPr id=\"7\" name=\"Bild 7\" descr=\"A red square\"/>" +
           kPictureWritten + "</wp:inline></w:drawing>",
       {"Unknown Element \"cNvGraphicFramePr\"", "Unknown Element \"graphic\"",
        "Unknown Element \"graphicData\""}},
      {"anchored picture with square wrapping and page positions",
       "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
       "relativeHeight=\"251659264\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" hidden=\"0\" "
       "allowOverlap=\"1\" "
       "wp14:anchorId=\"AB\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
       "relativeFrom=\"page\"><wp:posOffset>"
       "914400</wp:posOffset></wp:positionH><wp:positionV "
       "relativeFrom=\"topMargin\"><wp:align>bottom</wp:align>"
       "</wp:positionV><wp:extent cx=\"1\" cy=\"2\"/><wp:effectExtent l=\"1\" t=\"2\" r=\"3\" "
       "b=\"4\"/><wp:wrapSquare "
       "wrapText=\"largest\" distT=\"5\"><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" "
       "b=\"0\"/></wp:wrapSquare><wp:docPr "
       "id=\"1\" name=\"x\" descr=\"alt\" hidden=\"1\"/>" +
           kPicture + "</wp:anchor></w:drawing>",
       "<w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" "
       "relativeHeight=\"251659264\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" hidden=\"0\" "
       "allowOverlap=\"1\" "
       "wp14:anchorId=\"AB\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH "
       "relativeFrom=\"page\"><wp:posOffset>"
       "914400</wp:posOffset></wp:positionH><wp:positionV "
       "relativeFrom=\"topMargin\"><wp:align>bottom</wp:align>"
       "</wp:positionV><wp:extent cx=\"1\" cy=\"2\"/><wp:effectExtent l=\"1\" t=\"2\" r=\"3\" "
       "b=\"4\"/><wp:wrapSquare "
       "wrapText=\"largest\" distT=\"5\"><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" "
       "b=\"0\"/></wp:wrapSquare><wp:docPr "
       "id=\"1\" name=\"x\" descr=\"alt\"/>" +
           kPictureWritten + "</wp:anchor></w:drawing>",
       {"Unknown Element \"graphic\"", "Unknown Element \"graphicData\""}},
      // An alignment wins over an offset; an offset of 0 is written; a position with neither is
      // written open; the alignment is looked up ignoring case; an unknown one is not kept.
      {"positions",
       "<w:drawing><wp:anchor><wp:positionH "
       "relativeFrom=\"margin\"><wp:align>center</wp:align><wp:posOffset>5"
       "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"line\"><wp:posOffset>0</wp:posOffset>"
       "</wp:positionV></wp:anchor></w:drawing><w:drawing><wp:anchor><wp:positionH relativeFrom=\"column\">"
       "<wp:align>Left</wp:align></wp:positionH><wp:positionV "
       "relativeFrom=\"page\"><wp:align>middle</wp:align>"
       "<wp:posOffset>x</wp:posOffset></wp:positionV></wp:anchor></w:drawing>",
       "<w:drawing><wp:anchor simplePos=\"0\" relativeHeight=\"2147483632\" behindDoc=\"0\" locked=\"0\" "
       "layoutInCell=\"1\" allowOverlap=\"1\"><wp:positionH "
       "relativeFrom=\"margin\"><wp:align>center</wp:align>"
       "</wp:positionH><wp:positionV relativeFrom=\"line\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
       "</wp:anchor></w:drawing><w:drawing><wp:anchor simplePos=\"0\" relativeHeight=\"2147483632\" "
       "behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:positionH "
       "relativeFrom=\"column\">"
       "<wp:align>left</wp:align></wp:positionH><wp:positionV "
       "relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset>"
       "</wp:positionV></wp:anchor></w:drawing>",
       {}},
      {"every present wrap kind in order; a polygon written always",
       "<w:drawing><wp:anchor><wp:wrapTopAndBottom distT=\"1\"/><wp:wrapThrough "
       "wrapText=\"right\"><wp:wrapPolygon "
       "edited=\"0\"><wp:start x=\"0\" y=\"0\"/><wp:lineTo x=\"0\" y=\"21600\"/><wp:lineTo x=\"21600\" "
       "y=\"0\"/>"
       "</wp:wrapPolygon></wp:wrapThrough><wp:wrapTight/><wp:wrapSquare/><wp:wrapNone/><wp:wrapPerhaps/>"
       "</wp:anchor></w:drawing>",
       "<w:drawing><wp:anchor simplePos=\"0\" relativeHeight=\"2147483632\" behindDoc=\"0\" locked=\"0\" "
       "layoutInCell=\"1\" allowOverlap=\"1\"><wp:wrapNone/><wp:wrapSquare "
       "wrapText=\"bothSides\"/><wp:wrapTight "
       "wrapText=\"bothSides\"><wp:wrapPolygon/></wp:wrapTight><wp:wrapThrough "
       "wrapText=\"right\"><wp:wrapPolygon "
       "edited=\"0\"><wp:start x=\"0\" y=\"0\"/><wp:lineTo x=\"0\" y=\"21600\"/><wp:lineTo x=\"21600\" "
       "y=\"0\"/>"
       "</wp:wrapPolygon></wp:wrapThrough><wp:wrapTopAndBottom distT=\"1\"/></wp:anchor></w:drawing>",
       {"Unknown Element \"wrapPerhaps\""}},
      {"a frame without picture writes no document properties; unknown attributes are reported",
       "<w:drawing><wp:inline distT=\"x\" editId=\"3\"><wp:docPr id=\"3\" "
       "name=\"n\"/></wp:inline></w:drawing>",
       "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"/></w:drawing>",
       {"Unknown Attribute \"editId\""}},
  };
  return cases;
}

// True when no start tag of the text names an attribute twice.
bool NoRepeatedAttributes(const std::string& xml) {
  // In a well-formed text a '<' inside a value has to be escaped, so the ones found here open
  // tags. End tags have no attributes and pass with nothing to compare.
  for (size_t open = xml.find('<'); open != std::string::npos; open = xml.find('<', open + 1)) {
    size_t close = xml.find('>', open);
    std::vector<std::string> names;
    std::string tag = xml.substr(open, close - open);
    // The search goes on behind the closing quote of the value. In <a x="1" y="2" the first equals
    // sign is at 4 and its value closes at 7, so the next search starts at 8 and finds y. The name
    // is what stands between the last blank and the equals sign.
    for (size_t eq = tag.find("=\""); eq != std::string::npos;
         eq = tag.find("=\"", tag.find('"', eq + 2) + 1)) {
      size_t start = tag.rfind(' ', eq) + 1;
      std::string name = tag.substr(start, eq - start);
      for (const auto& n : names)
        if (n == name) return false;
      names.push_back(name);
    }
  }
  return true;
}

}  // namespace

TEST(DrawingFrame, FramesRoundTripUnderBothReaders) {
  for (TKivReaderFlavour flavour : {krfWordprocessing, krfDrawing}) {
    for (const FrameCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (flavour == krfDrawing ? " (drawing reader)" : " (wordml reader)"));
      DrawingDoc d(flavour);
      d.Load(c.in);
      // The two readers name the elements differently in their reports, but what they keep must be
      // the same, so both are held against one expected text below.
      EXPECT_EQ(d.Reported, Prefixed(c.reports, flavour));
      std::string written = d.Save();
      EXPECT_TRUE(XmlEqual(Drawings(c.out == "=" ? c.in : c.out), written));
      EXPECT_TRUE(NoRepeatedAttributes(written)) << written;
      // The saved text is read by a new document and saved again, and the bytes must not change:
      // the dropped attributes, the filled-in defaults and the order of the wraps have to be
      // settled by the first save.
      DrawingDoc again(flavour);
      TBytesStream s(written);
      again.Doc.LoadFromStream(s);
      EXPECT_EQ(again.Save(), written);
    }
  }
}

// The inline picture python3-docx wrote (tests/data/schema/drawing/make_fixtures.py,
// drawings_expected.tsv), read as the word-processing reader reads it: extent, document
// properties, blip and transform as Python reads them; written back with the differences a save
// makes on purpose (all four distances, an empty description, no graphic frame properties, the
// wrapper and the picture declaring their namespaces).
TEST(DrawingFrame, PythonDocxInlinePictureAsPythonSeesIt) {
  auto rows = ReadTsv(TestDataPath("schema/drawing/drawings_expected.tsv"), 3);
  // The rest of the test reads rows[0], its second column for the values and its third for the
  // XML, so an empty file has to stop the test here.
  ASSERT_EQ(rows.size(), 1u) << "run tests/data/schema/drawing/make_fixtures.py";
  const std::string& xml = rows[0][2];
  DrawingDoc d;
  d.Load(xml);
  TCT_Inline* in = d.Drawing(0)->Inline();
  ASSERT_NE(in, nullptr);
  ASSERT_NE(in->Pict(), nullptr);
  TCT_DrwPicture* pic = in->Pict();
  TCT_Transform2D* xfrm = pic->SpPr()->Xfrm();
  // The values are put together in the layout of the file's second column. FDocPr_Id is one less
  // than the id in the XML, hence the + 1. The name Picture 1 is a constant here; it is checked by
  // the comparison of the saved text at the end.
  std::string values =
      "frame=inline;extent=" + std::to_string(in->Extent()->Cx()) + "," + std::to_string(in->Extent()->Cy()) +
      ";docPr=" + std::to_string(in->GraphicFrame()->FDocPr_Id + 1) +
      ",Picture 1;embed=" + S(pic->BlipFill()->A_Blip()->R_Embed()) +
      ";xfrm=" + std::to_string(xfrm->A_Off()->X()) + "," + std::to_string(xfrm->A_Off()->Y()) + "," +
      std::to_string(xfrm->A_Ext()->Cx()) + "," + std::to_string(xfrm->A_Ext()->Cy());
  EXPECT_EQ(values, rows[0][1]);
  std::string expected = xml;
  // Replaces the first match. A text that is not found is a failure, since an edit without effect
  // would leave the expected XML wrong for a reason hard to see. The assertion returns from the
  // lambda alone, and the test goes on.
  auto replace = [&expected](const std::string& from, const std::string& to) {
    size_t p = expected.find(from);
    ASSERT_NE(p, std::string::npos) << from;
    expected.replace(p, from.size(), to);
  };
  replace("<wp:inline>", "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">");
  // wp:docPr stands before the picture, so the first match is its name and not one in pic:cNvPr.
  replace("name=\"Picture 1\" />", "name=\"Picture 1\" descr=\"\" />");
  replace("<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\" /></wp:cNvGraphicFramePr>", "");
  replace("<pic:cNvPicPr />", "<pic:cNvPicPr></pic:cNvPicPr>");
  replace("<a:graphic>", "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">");
  replace("<pic:pic>", "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">");
  EXPECT_TRUE(XmlEqual(Drawings(expected), d.Save()));
}

// What a frame built in code writes for the required values it was never given: relativeHeight
// as the "not set" number, behindDoc and locked "0", layoutInCell and allowOverlap "1",
// wrapText bothSides, relativeFrom column and paragraph; a fresh inline writes its distances.
TEST(DrawingFrame, RequiredValuesNeverSetWriteTheirDefaults) {
  DrawingDoc d;
  TCT_WordDrawing* drawing = d.Doc.Drawings()->Create_DrawingKivList()->Add();
  TCT_Anchor* anchor = drawing->Create_Anchor();
  anchor->Create_PositionH();
  // An offset that was set to 0 differs from one never set: this position writes its wp:posOffset,
  // while the horizontal one above has nothing between its tags.
  anchor->Create_PositionV()->SetPosOffset(0);
  anchor->EG_WrapType()->Create_WrapSquare();
  anchor->EG_WrapType()->Create_WrapTight();
  // One drawing can hold an anchor and an inline at once, and both are written. The inline has its
  // four distances as 0; the anchor, whose distances were not set either, has none.
  drawing->Create_Inline();
  EXPECT_EQ(
      d.Body(),
      "<w:drawing><wp:anchor simplePos=\"0\" relativeHeight=\"2147483632\" behindDoc=\"0\" locked=\"0\" "
      "layoutInCell=\"1\" allowOverlap=\"1\" ><wp:positionH relativeFrom=\"column\" ></wp:positionH>"
      "<wp:positionV relativeFrom=\"paragraph\" ><wp:posOffset>0</wp:posOffset></wp:positionV>"
      "<wp:wrapSquare wrapText=\"bothSides\" /><wp:wrapTight wrapText=\"bothSides\" ><wp:wrapPolygon/>"
      "</wp:wrapTight></wp:anchor><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" /></w:drawing>");
}

// The inline and the anchored picture as the DOCX writer builds them, byte for byte: the
// document properties with id + 1 and, without a name, "Picture " + id, the graphic wrapper
// declaring its namespaces, the picture written with its own prefixes.
TEST(DrawingFrame, WriterBuiltPicturesExactBytes) {
  DrawingDoc d;
  auto picture = [](TCT_DrwPicture* pic) {
    TCT_NonVisualDrawingProps* cNvPr = pic->Create_NvPicPr()->Create_CNvPr();
    cNvPr->SetId(0);
    cNvPr->SetName(u"Picture 0");
    // The second Create_NvPicPr() has to hand back the object of the first: a new one would lose
    // the pic:cNvPr with its id and name, which the expected text contains.
    pic->Create_NvPicPr()->Create_CNvPicPr();
    pic->Create_BlipFill()->Create_Blip()->SetR_Embed(u"rId5");
    TCT_Transform2D* xfrm = pic->Create_SpPr()->Create_Xfrm();
    xfrm->Create_A_Off()->SetX(0);
    xfrm->A_Off()->SetY(0);
    // The size is in EMU, 9525 to a pixel at 96 dpi: 952500 by 476250 is 100 by 50 pixels.
    xfrm->Create_A_Ext()->SetCx(952500);
    xfrm->A_Ext()->SetCy(476250);
    // The preset shape is given by its ordinal, and 4 is written as rect. The list of adjust
    // values is made on purpose below; it is empty and still written as an element.
    pic->SpPr()->Geometry()->Create_PrstGeom()->SetPrst(4);
    pic->SpPr()->Geometry()->PrstGeom()->Create_A_AvLst();
  };
  TCT_Inline* in = d.Doc.Drawings()->Create_DrawingKivList()->Add()->Create_Inline();
  in->Create_Extent()->SetCx(952500);
  in->Extent()->SetCy(476250);
  // The stored 5 is written as id 6 and gives the name Picture 5. The anchor further down leaves
  // its id at 0 and so gets id 1 and Picture 0.
  in->GraphicFrame()->FDocPr_Id = 5;
  picture(in->Create_Pict());
  // The list exists by now and Create_DrawingKivList() hands it back: the inline added above is
  // still in the saved text.
  TCT_Anchor* anchor = d.Doc.Drawings()->Create_DrawingKivList()->Add()->Create_Anchor();
  // This is the one distance set, so it is the one written. An anchor leaves the others out, where
  // an inline writes them as 0.
  anchor->SetDistL(114300);
  anchor->SetRelativeHeight(2);
  anchor->SetBehindDoc(true);
  // The wp:simplePos element and the simplePos attribute are separate: making the element with its
  // zero point leaves the attribute at 0, so the place still comes from the two positions below.
  anchor->Create_SimplePos();
  anchor->Create_PositionH()->SetRelativeFrom(strfhPage);
  anchor->PositionH()->SetPosOffset(-12700);
  anchor->Create_PositionV()->SetAlign(stavTop);
  anchor->Create_Extent()->SetCx(1);
  anchor->Extent()->SetCy(2);
  anchor->EG_WrapType()->Create_WrapNone();
  anchor->GraphicFrame()->FDocPr_Descr = u"Alt & \"text\"";
  picture(anchor->Create_Pict());
  const std::string pic =
      "<wp:docPr id=\"%ID%\" name=\"Picture %N%\" descr=\"%D%\" /><a:graphic "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" ><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" ><pic:pic "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" ><pic:nvPicPr><pic:cNvPr "
      "id=\"0\" "
      "name=\"Picture 0\" /><pic:cNvPicPr></pic:cNvPicPr></pic:nvPicPr><pic:blipFill><a:blip "
      "r:embed=\"rId5\" />"
      "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\" /><a:ext cx=\"952500\" cy=\"476250\" "
      "/></a:xfrm>"
      "<a:prstGeom prst=\"rect\" ><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>";
  // Works on a copy, so the template serves both pictures. The lengths 4, 3 and 3 are those of the
  // placeholders. The description goes in last, when the searches are done, so its text cannot be
  // taken for a placeholder.
  auto with = [&pic](const std::string& id, const std::string& n, const std::string& descr) {
    std::string s = pic;
    s.replace(s.find("%ID%"), 4, id);
    s.replace(s.find("%N%"), 3, n);
    s.replace(s.find("%D%"), 3, descr);
    return s;
  };
  // The bytes include the writer's own blanks: one before the end of a tag that has attributes,
  // none in a tag without, as in wp:wrapNone. The comparisons through XmlEqual in the other tests
  // do not depend on these.
  EXPECT_EQ(
      d.Body(),
      "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" ><wp:extent cx=\"952500\" "
      "cy=\"476250\" />" +
          with("6", "5", "") +
          "</wp:inline></w:drawing><w:drawing><wp:anchor distL=\"114300\" simplePos=\"0\" "
          "relativeHeight=\"2\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" >"
          "<wp:simplePos x=\"0\" y=\"0\" /><wp:positionH relativeFrom=\"page\" ><wp:posOffset>-12700"
          "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\" ><wp:align>top</wp:align>"
          "</wp:positionV><wp:extent cx=\"1\" cy=\"2\" /><wp:wrapNone/>" +
          with("1", "0", "Alt &amp; &quot;text&quot;") + "</wp:anchor></w:drawing>");
}

// Polygons of 100,000 points read and write in linear time; several anchors in one drawing
// read into one anchor without harm.
TEST(DrawingFrame, LargeAndRepeatedInput) {
  std::string body = "<w:drawing><wp:anchor><wp:wrapTight><wp:wrapPolygon><wp:start x=\"0\" y=\"0\"/>";
  for (int i = 0; i < 100000; ++i) body += "<wp:lineTo x=\"" + std::to_string(i) + "\" y=\"1\"/>";
  // The second anchor is read into the object of the first. It brings a distT and no wrapping, so
  // afterwards distT must be 9 and the 100,000 points must still be there.
  body +=
      "</wp:wrapPolygon></wp:wrapTight></wp:anchor><wp:anchor "
      "distT=\"9\"/><wp:inline/><wp:inline/></w:drawing>";
  DrawingDoc d;
  auto start = quarn::test::CpuClock::now();
  d.Load(body);
  std::string written = d.Save();
  double seconds = std::chrono::duration<double>(quarn::test::CpuClock::now() - start).count();
  TCT_WrapTight* tight = d.Drawing(0)->Anchor()->EG_WrapType()->WrapTight();
  ASSERT_NE(tight, nullptr);
  EXPECT_EQ(tight->WrapPolygon()->LineToKivList()->Count(), 100000);
  EXPECT_EQ(d.Drawing(0)->Anchor()->DistT(), 9);
  EXPECT_LT(seconds, 20.0);  // generous for sanitizer builds; a quadratic walk takes minutes
  EXPECT_NE(written.find("<wp:lineTo x=\"99999\" y=\"1\" />"), std::string::npos);
}

// Anchored pictures an office suite exported (the opt-in make_office_fixtures.py): square
// wrapping with page-relative offsets and alt text, and a picture behind the text; read as the
// word-processing reader reads them and written back with the differences a save makes on
// purpose (a stretch with its fill rectangle, no empty description on the picture's own
// properties).
TEST(DrawingFrame, OfficeAnchoredPicturesReadAndRoundTrip) {
  struct Expect {
    const char* file;
    bool square;
  };
  for (const Expect& e : {Expect{"office_drawing_anchor_square_page.xml", true},
                          Expect{"office_drawing_anchor_behind_text.xml", false}}) {
    std::ifstream in(TestDataPath(std::string("schema/drawing/") + e.file));
    // GTEST_SKIP leaves the whole test, so when the first file is not there the second is not
    // tried.
    if (!in)
      GTEST_SKIP() << e.file << " not made (tests/data/schema/drawing/make_office_fixtures.py is opt-in)";
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(e.file);
    DrawingDoc d;
    d.Load(xml);
    EXPECT_EQ(d.Reported,
              (std::vector<std::string>{"Unknown Element \"graphic\"", "Unknown Element \"graphicData\""}));
    TCT_Anchor* anchor = d.Drawing(0)->Anchor();
    ASSERT_NE(anchor, nullptr);
    ASSERT_NE(anchor->Pict(), nullptr);
    ASSERT_NE(anchor->PositionH(), nullptr);
    if (e.square) {
      EXPECT_NE(anchor->EG_WrapType()->WrapSquare(), nullptr);
      EXPECT_EQ(anchor->PositionH()->RelativeFrom(), strfhPage);
      // Offsets are in EMU, 360000 to the centimetre: 1080135 is just over 3 cm from the page
      // edge.
      EXPECT_EQ(anchor->PositionH()->PosOffset(), 1080135);
      EXPECT_EQ(anchor->PositionV()->RelativeFrom(), strfvPage);
      EXPECT_EQ(anchor->GraphicFrame()->FDocPr_Descr, u"A small red square");
      EXPECT_EQ(anchor->GraphicFrame()->FDocPr_Title, u"Red square");
    } else {
      EXPECT_TRUE(anchor->BehindDoc());
      // A picture behind the text shows in two places, the behindDoc attribute and wp:wrapNone.
      // Its horizontal position is an alignment, so no offset is compared here.
      EXPECT_NE(anchor->EG_WrapType()->WrapNone(), nullptr);
      EXPECT_EQ(anchor->PositionH()->Align(), stahCenter);
    }
    std::string expected = xml;
    // An empty stretch gains a fill rectangle on saving, so the expected text gets one too; 12 is
    // the length of the element replaced. A file that has the rectangle already is left alone.
    size_t stretch = expected.find("<a:stretch/>");
    if (stretch != std::string::npos) expected.replace(stretch, 12, "<a:stretch><a:fillRect/></a:stretch>");
    size_t cNvPr = expected.find("<pic:cNvPr");
    // The search starts at the picture's own properties but may run past them or find nothing. A
    // match counts when it lies before the end of that tag; npos is larger than any position and
    // fails the comparison. The 9 characters are the blank, the name with its equals sign and two
    // quotes.
    size_t empty = expected.find(" descr=\"\"", cNvPr);
    if (empty < expected.find('>', cNvPr)) expected.erase(empty, 9);  // an empty description is not written
    // A save writes a description on wp:docPr even when it is empty, so one is put in when the
    // element has none. A match behind the closing tag belongs to a later element and counts as
    // none. The text goes in before the '>' that ends the start tag, which needs the file to have
    // a separate end tag.
    if (expected.find("descr=", expected.find("<wp:docPr")) > expected.find("</wp:docPr>"))
      expected.insert(expected.find("></wp:docPr>"), " descr=\"\"");
    EXPECT_TRUE(XmlEqual(Drawings(expected), d.Save()));
  }
}

// The frame's enumerations join the shared name table under their prefixes; Clear forgets
// the attributes of other namespaces with the picture.
TEST(DrawingFrame, SharedNamesAndClear) {
  // Called for its effect: the names have to be in the shared table before Find() looks for them.
  // Without this line the result could depend on which tests ran earlier.
  G_KIV_WordDrawingEnums();
  int32_t ordinal = -1;
  // For the two alignments 0 is the unset value and the real ones start at 1, as stahLeft does.
  // The wrapping side has no such entry: its 0 is bothSides, the value written by default.
  for (auto [name, expected] : {std::pair{u"stwtBothSides", 0},
                                {u"strfhLeftMargin", 4},
                                {u"strfvParagraph", 2},
                                {u"stahLeft", 1},
                                {u"stavBottom", 2},
                                {u"stahUnasigned", 0},
                                {u"stavUnassigned", 0}}) {
    EXPECT_TRUE(G_KIV_Enums().Find(name, ordinal)) << S(name);
    EXPECT_EQ(ordinal, expected) << S(name);
  }
  DrawingDoc d;
  d.Load("<w:drawing><wp:inline wp14:editId=\"1\"><wp:docPr id=\"4\" descr=\"x\"/>" + kPicture +
         "</wp:inline></w:drawing>");
  TCT_Inline* in = d.Drawing(0)->Inline();
  EXPECT_EQ(in->Foreign()->Count(), 1);
  in->Clear();
  EXPECT_EQ(in->Foreign()->Count(), 0);
  EXPECT_EQ(in->Pict(), nullptr);
  // Clear() empties the description but leaves the GraphicFrame() object in place, so it can be
  // read right after.
  EXPECT_TRUE(in->GraphicFrame()->FDocPr_Descr.empty());
  // The cleared inline saves like a newly created one, with four distances of 0; neither the wp14
  // attribute nor the document properties are left.
  EXPECT_EQ(d.Body(), "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" /></w:drawing>");
}
