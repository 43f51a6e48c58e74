// A list named by the document defaults (tests/data/docx_pdf/make_xml_default_list.py): every
// paragraph is one of its items, counted on, unless its own w:numId 0 or its style's ends it.
// Page 1 as pdftotext's word boxes.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class DefaultList : public quarn::pdftest::TConvertedSuite<DefaultList> {
 public:
  static constexpr const char* Fixture = "xml_default_list.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(DefaultList, ParagraphsAreItemsOfTheDefaultsListUnlessTheyOrTheirStyleEndIt) {
  const struct {
    const char *Text, *Label;
  } cases[] = {{"Apple", "1."}, {"Banana", "2."}, {"Cherry", ""}, {"Damson", ""}, {"Elder", "3."}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Has(c.Text)) << c.Text;
    EXPECT_EQ(WordLeftOf(c.Text), c.Label) << c.Text;
  }
  // The level's indent: the text 36 pt in, the unlisted paragraphs at the margin.
  EXPECT_NEAR(Word("Apple").x1, 72 + 36, 1.0);
  EXPECT_NEAR(Word("Cherry").x1, 72, 1.0);
}

}  // namespace
