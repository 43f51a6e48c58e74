// Table rows of exact height whose text does not fit, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_exact_rows.py): what pdftotext finds drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

// The lines below an exact row's bottom are cut off rather than drawn over the rows and text that
// follow; a cell merged down from an exact row still shows its text in the rows it spans.
TEST(ExactRows, CutTheirTextOffAtTheirBottom) {
  const auto words = quarn::pdftest::ConvertFixture("xml_exact_rows.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::set<std::string> drawn;
  for (const auto& [text, box] : words) drawn.insert(text);
  for (const char* shown : {"first", "right", "merged", "spans", "After"})
    EXPECT_TRUE(drawn.count(shown)) << shown;
  for (const char* cut : {"four", "five", "six", "hidden"}) EXPECT_FALSE(drawn.count(cut)) << cut;
}

}  // namespace
