// Text spaced or condensed between its characters (w:spacing in a run's properties), converted from
// tests/data/docx_pdf/make_xml_char_spacing.py: the room after each character moves what follows,
// and lines break where the spaced text fills them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class CharSpacing : public TConvertedSuite<CharSpacing> {
 public:
  static constexpr const char* Fixture = "xml_char_spacing.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(CharSpacing, SpacingMovesTheTextAfterIt) {
  const std::vector<TWordBox> tail = All("Tail");
  ASSERT_EQ(tail.size(), 4u) << "spaced text read as more words than it has";
  // "Plain" has five characters: 1 pt after each, directly and through its style; 0.5 pt less after each.
  const double moved[] = {5, 5, -2.5};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(tail[i + 1].x1 - tail[0].x1, moved[i], 0.6) << "pair " << i + 2;
}

TEST_F(CharSpacing, SpacedTextBreaksWhereItFillsTheRow) {
  auto rows = [](const std::vector<TWordBox>& AWords) {
    std::set<long> ys;
    for (const TWordBox& b : AWords) ys.insert(std::lround(b.y1));
    return ys.size();
  };
  const std::vector<TWordBox> plain = All("word"), spaced = All("ward");
  ASSERT_EQ(plain.size(), 60u);
  ASSERT_EQ(spaced.size(), 60u);
  EXPECT_EQ(rows(plain), 6u);
  EXPECT_EQ(rows(spaced), 7u) << "the room after each character is not measured";
  for (const TWordBox& b : spaced) EXPECT_LE(b.x2, 350.5) << "spaced text runs past the margin";
}

}  // namespace
