// Words joined by non-breaking hyphens (tests/data/docx_pdf/make_xml_no_break_hyphen.py): no line
// breaks at one, so pdftotext finds every such word whole.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class NoBreakHyphen : public quarn::pdftest::TConvertedSuite<NoBreakHyphen> {
 public:
  static constexpr const char* Fixture = "xml_no_break_hyphen.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(NoBreakHyphen, NoLineBreaksAtANonBreakingHyphen) {
  const std::string whole = "well\u2011known";
  int wholeWords = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (text == whole)
      ++wholeWords;
    else
      EXPECT_EQ(text.find("known"), std::string::npos) << "a word split at its hyphen: " << text;
  }
  EXPECT_EQ(wholeWords, 180);
}

}  // namespace
