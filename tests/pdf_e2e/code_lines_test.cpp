// A code block as pandoc writes it (tests/data/docx_pdf/pandoc_code_lines.md): one paragraph of lines in a
// small monospaced character style, each ended by a line break left in the paragraph's larger body font.
// The lines are spaced by the code's face; an empty line, which holds only its break, is as tall as the
// break's font.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class CodeLines : public TConvertedSuite<CodeLines> {
 public:
  static constexpr const char* Fixture = "pandoc_code_lines.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(CodeLines, LinesEndedByBreaksKeepTheirOwnHeight) {
  std::map<std::string, TWordBox> b;
  for (const auto& [text, box] : Converted.Words) b.emplace(text, box);
  for (const char* w : {"Body", "lines", "alpha", "beta", "gamma", "delta"}) ASSERT_TRUE(b.count(w)) << w;
  // Baseline to baseline, the bottoms of the boxes standing a face's descent below the baselines.
  const double body = b["lines"].y2 - b["Body"].y2;
  const double code = b["beta"].y2 - b["alpha"].y2;
  EXPECT_LT(code, body - 0.5) << "the breaks' body font spaced the code lines apart";
  EXPECT_NEAR(b["delta"].y2 - b["gamma"].y2, code, 0.1);
  // The empty line between "beta" and "gamma" holds only a break in the body font.
  EXPECT_NEAR(b["gamma"].y2 - b["beta"].y2, code + body, 0.3);
}

}  // namespace
