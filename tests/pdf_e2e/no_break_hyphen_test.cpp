// Words joined by non-breaking hyphens (tests/data/docx_pdf/make_xml_no_break_hyphen.py): no line
// breaks at one, so pdftotext finds every such word whole, and the hyphen is the run's own face's,
// written as a hyphen so that the page's text reads and searches as it looks.
#include <gtest/gtest.h>

#include <string>

#include "pdf/pdf_test_util.h"
#include "pdf_e2e/raster_words.h"

namespace {

class NoBreakHyphen : public quarn::pdftest::TConvertedSuite<NoBreakHyphen> {
 public:
  static constexpr const char* Fixture = "xml_no_break_hyphen.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(NoBreakHyphen, NoLineBreaksAtANonBreakingHyphen) {
  const std::string whole = "well-known";
  int wholeWords = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text == whole)
      ++wholeWords;
    else
      EXPECT_EQ(text.find("known"), std::string::npos) << "a word split at its hyphen: " << text;
  }
  EXPECT_EQ(wholeWords, 180);
}

// The run's face has no glyph for the non-breaking hyphen; its own hyphen stands in, so no other
// face is embedded for it.
TEST(NoBreakHyphenFace, TheHyphenIsDrawnInTheRunsFace) {
  QUARN_REQUIRE_TOOL("pdffonts");
  const std::string fonts = quarn::pdftest::FixtureFonts("xml_no_break_hyphen.docx");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << fonts;
}

}  // namespace
