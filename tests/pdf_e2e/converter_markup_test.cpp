// Markup as document converters write it, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_converter_markup.py): line ends inside a run's text, text boxes in
// shapes with neither type nor path, and simple fields whose result is a run of empty text.
// Judged by the words pdftotext finds and the grey levels of page 1.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class ConverterMarkup : public quarn::pdftest::TConvertedSuite<ConverterMarkup> {
 public:
  static constexpr const char* Fixture = "xml_converter_markup.docx";
  static constexpr const char* WordPages = "";

 protected:
  // Pixels darker than mid grey in the box (points), as a share of its pixels.
  static double Dark(double AL, double AT, double AR, double AB) {
    int dark = 0, all = 0;
    for (double y = AT; y < AB; y += 0.5)
      for (double x = AL; x < AR; x += 0.5, ++all) dark += At(x, y) < 128;
    return all ? double(dark) / all : 0;
  }
};

// A line feed, or a return and line feed, inside w:t parts the words on either side as one space
// does: each gap is the width of the space between "Beta" and "Omega".
TEST_F(ConverterMarkup, LineEndsInTextAreSpaces) {
  const TWordBox alpha = Word("Alpha"), beta = Word("Beta"), omega = Word("Omega");
  const TWordBox gamma = Word("Gamma"), delta = Word("Delta");
  const double space = omega.x1 - beta.x2;
  EXPECT_GT(space, 1);
  EXPECT_NEAR(beta.x1 - alpha.x2, space, 0.3) << "a line feed";
  EXPECT_NEAR(delta.x1 - gamma.x2, space, 0.3) << "a return and a line feed are one space";
  EXPECT_NEAR(beta.y1, alpha.y1, 0.5) << "the words stay on one line";
  EXPECT_NEAR(delta.y1, gamma.y1, 0.5);
}

// A shape without type or path has no outline: the text box it holds stands without a frame (its
// left side would run 7.2 pt left of the text, at the margin). A stroke the shape states is drawn.
TEST_F(ConverterMarkup, AnUntypedShapeDrawsOnlyTheFrameItStates) {
  const TWordBox plain = Word("Plain"), framed = Word("Framed");
  EXPECT_NEAR(plain.x1, 57.2, 1) << "the text box keeps its inset";
  EXPECT_EQ(Dark(46, plain.y1 - 8, 55, plain.y2 + 8), 0) << "no frame round the plain box";
  EXPECT_GT(Dark(46, framed.y1, 55, framed.y2), 0.1) << "the stated frame";
}

// A simple field whose result holds only empty text shows no text of its own, not its
// instruction; a page number among such fields is still computed.
TEST_F(ConverterMarkup, SimpleFieldsWithEmptyResultsShowNoInstruction) {
  for (const char* instruction : {"TITLE", "\\*", "MERGEFORMAT", "PAGE"})
    EXPECT_FALSE(Has(instruction)) << instruction;
  const TWordBox title = Word("Title:"), page = Word("Page"), number = Word("1");
  EXPECT_NEAR(page.x1 - title.x2, number.x1 - page.x2, 0.3) << "nothing stands between the words";
  EXPECT_NEAR(number.y1, page.y1, 0.5);
}

}  // namespace
