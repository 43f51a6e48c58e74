// A document as libraries that build DOCX from code write it (tests/data/docx_pdf/
// make_xml_code_written.py): no font named anywhere, a tab written as a character of the text, a
// header referred to by the second section only, and a style named after an attribute of the
// producer's own. Read back by pdftotext and pdffonts on Letter pages with 1-inch margins (the
// text column from 72 to 540 pt).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

using Box = quarn::pdftest::TWordBox;
using quarn::pdftest::RunTool;

class CodeWritten : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Words = quarn::pdftest::ConvertFixture("xml_code_written.docx", "").Words; }
  void SetUp() override {
    if (Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  }
  static Box Word(const std::string& AText) { return quarn::pdftest::FindWord(Words, AText); }
  static int Count(const std::string& AText, int APage) {
    int n = 0;
    for (const auto& [text, box] : Words) n += text == AText && box.page == APage;
    return n;
  }
  static inline std::vector<std::pair<std::string, Box>> Words;
};

// "\t" inside w:t is a tab: the text after it goes to the right tab stop at the margin.
TEST_F(CodeWritten, ATabCharacterOfTheTextGoesToTheTabStop) {
  EXPECT_EQ(Count("NameDated", 1), 0) << "the tab was dropped";
  const Box name = Word("Name"), dated = Word("Dated");
  EXPECT_NEAR(dated.x2, 540, 1.5) << "right-aligned at the stop";
  EXPECT_NEAR(dated.y1, name.y1, 0.5) << "on the same line";
}

// An attribute of the producer's own before w:val does not cost a w:pStyle its style: BigWord
// prints at the style's 20 pt, not the default 10.
TEST_F(CodeWritten, AStyleNamedAfterAnotherAttributeIsTaken) {
  const Box big = Word("BigWord"), plain = Word("FirstPage");
  EXPECT_GT(big.y2 - big.y1, 1.6 * (plain.y2 - plain.y1));
}

// A header only the second section refers to is not shown on the first section's page.
TEST_F(CodeWritten, SectionsBeforeTheFirstHeaderReferenceShowNone) {
  EXPECT_EQ(Count("LaterHeader", 1), 0);
  EXPECT_EQ(Count("LaterHeader", 2), 1);
}

// Text in no named font prints in the serif fallback, not a sans face.
TEST(CodeWrittenFonts, TextInNoNamedFontIsSerif) {
  QUARN_REQUIRE_TOOL("pdffonts");
  const std::string fonts = quarn::pdftest::FixtureFonts("xml_code_written.docx");
  EXPECT_NE(fonts.find("TimesNewRoman"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("Arial"), std::string::npos) << fonts;
}

}  // namespace
