// Lists whose file starts a level at 0, by w:start or w:startOverride
// (tests/data/docx_pdf/make_xml_zero_start.py): they count from 0, in an outline's inner level
// too, while a level that names no start still counts from 1. Page 1 as pdftotext's word boxes.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class ZeroStart : public quarn::pdftest::TConvertedSuite<ZeroStart> {
 public:
  static constexpr const char* Fixture = "xml_zero_start.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(ZeroStart, LevelsStartedAtZeroCountFromZero) {
  const struct {
    const char* Text;
    const char* Label;
  } cases[] = {{"Zero", "0."},   {"One", "1."},    {"Two", "2."},  {"Alpha", "0."},
               {"Beta", "1."},   {"Top", "1."},    {"Sub", "1.0"}, {"Next", "1.1"},
               {"Second", "2."}, {"Again", "2.0"}, {"Plain", "1."}};
  for (const auto& c : cases) EXPECT_EQ(WordLeftOf(c.Text), c.Label) << c.Text;
}

}  // namespace
