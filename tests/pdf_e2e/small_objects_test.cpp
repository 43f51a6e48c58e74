// Paragraphs holding nothing but an object lower than a line of text, as pandoc writes them
// (tests/data/docx_pdf/pandoc_small_objects.md): a horizontal rule (a VML rule 1.5 points thick) and
// a picture 2 points tall. Each stands on the baseline of a line as tall as its run's font gives, as
// that run's text would; it does not shrink its paragraph to its own height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class SmallObjects : public TConvertedSuite<SmallObjects> {
 public:
  static constexpr const char* Fixture = "pandoc_small_objects.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(SmallObjects, ALineHoldingOnlyASmallObjectIsAFullLine) {
  std::vector<TWordBox> before, after;
  for (const auto& [text, box] : Converted.Words) {
    if (text == "Before") before.push_back(box);
    if (text == "After") after.push_back(box);
  }
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  // From a body paragraph to the next: the spacing between them and a line of body text.
  const double plain = before[1].y2 - after[0].y2;
  const double line = before[0].y2 - before[0].y1;
  const char* what[] = {"rule", "picture"};
  for (size_t i = 0; i < 2; ++i) {
    // The object's paragraph between them adds its own line of body text and its spacing.
    EXPECT_GT(after[i].y2 - before[i].y2 - plain, line) << what[i] << " shrank its paragraph to its height";
  }
}

}  // namespace
