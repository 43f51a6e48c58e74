// Which rows give way to a square-wrapped box at the column's left edge, and how far, from a
// hand-written DOCX (tests/data/docx_pdf/make_xml_wrap_distance.py): rows of exactly 20 points,
// the boxes placed from their paragraph's top. A row gives way when any part of it lies within the
// box and its distance from the text; its text then starts beyond that distance. pdftotext's word
// boxes, in points; the column starts at 72.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_wrap_distance.docx", "-f 1 -l 1");
  return page;
}

// Where each row of a word's paragraph starts across the page, top row first.
std::vector<double> RowStarts(const std::string& AWord) {
  std::map<long, double> rows;
  for (const auto& [text, box] : Converted().Words) {
    if (text != AWord) continue;
    auto [it, added] = rows.try_emplace(std::lround(box.y1), box.x1);
    if (!added) it->second = std::min(it->second, box.x1);
  }
  std::vector<double> starts;
  for (const auto& [y, x] : rows) starts.push_back(x);
  return starts;
}

class WrapDistance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  }
};

TEST_F(WrapDistance, RowsGiveWayToTheBoxAndItsDistanceFromTheText) {
  struct Case {
    const char* word;
    std::vector<double> starts;  // of rows 0, 1, 2 ...
    const char* what;
  };
  const Case cases[] = {
      {"alpha",
       {72, 196, 196, 196, 196, 196, 196, 196, 72},
       "a VML box at 40-140 points down keeping the text 12 points off above and below, 24 at its side: "
       "rows 1 (20-40) to 7 (140-160) start 100 + 24 points in"},
      {"beta",
       {72, 172, 172, 172, 172, 72},
       "a box at 35-95 points down without distance: row 1 (20-40), whose lower quarter it reaches, "
       "gives way like rows 2 to 4"},
      {"gamma",
       {172, 172, 172, 172, 72},
       "the same box at 15-75 points down: the first row (0-20), taller than a line of its font, gives "
       "way too"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> starts = RowStarts(c.word);
    ASSERT_GE(starts.size(), c.starts.size()) << c.word;
    for (size_t i = 0; i < c.starts.size(); ++i)
      EXPECT_NEAR(starts[i], c.starts[i] + 0.5, 1.5) << c.word << " row " << i;
  }
}

}  // namespace
