// A list as pandoc writes it (tests/data/docx_pdf/pandoc_code_list_items.md): items of body text, then
// items of nothing but small monospaced code. Each item's first line holds its label, which the format
// gives the paragraph mark's body font: an item of code is as tall as an item of body text.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class LabelLines : public TConvertedSuite<LabelLines> {
 public:
  static constexpr const char* Fixture = "pandoc_code_list_items.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(LabelLines, ItemsOfCodeAreAsTallAsTheirLabelsFont) {
  std::map<std::string, TWordBox> b;
  for (const auto& [text, box] : Converted.Words) b.emplace(text, box);
  for (const char* w : {"first", "second", "third", "alpha", "beta", "gamma"}) ASSERT_TRUE(b.count(w)) << w;
  const double body = b["second"].y2 - b["first"].y2;
  ASSERT_NEAR(b["third"].y2 - b["second"].y2, body, 0.1);
  // From item to item of code, baselines (the boxes' bottoms, a face's descent below them) as far
  // apart as the body items'.
  for (const auto& [from, to] : {std::pair{"alpha", "beta"}, std::pair{"beta", "gamma"}})
    EXPECT_NEAR(b[to].y2 - b[from].y2, body, 0.2) << from << " to " << to;
}

}  // namespace
