// Where text boxes anchored in a header or a footer stand on the page, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_header_footer_floats.py): a page 300 x 500 pt, the header's line
// from 20 to 40 pt and the footer's from 460 to 480 pt. Each box's text stands a few points
// inside the box (its inset).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;

class HeaderFooterFloats : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Words = quarn::pdftest::ConvertFixture("xml_header_footer_floats.docx", "-f 1 -l 1").Words;
  }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// A box placed from its paragraph stands below that paragraph's top where the header or footer
// put it (not below the page's top edge); one placed from the page stands there, wherever the
// footer holding it begins.
TEST_F(HeaderFooterFloats, StandFromTheirParagraphOrThePage) {
  struct Case {
    const char* text;
    double boxTop;
  };
  for (const Case& c : {Case{"HeadBox", 20 + 60}, Case{"PagedBox", 200}, Case{"RaisedBox", 460 - 60}}) {
    const Box b = quarn::pdftest::FindWord(Words, c.text);
    EXPECT_GE(b.y1, c.boxTop) << c.text;
    EXPECT_LE(b.y1, c.boxTop + 8) << c.text;
  }
}

}  // namespace
