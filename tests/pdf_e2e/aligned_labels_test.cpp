// A list label opens its paragraph's first row: where the row's alignment moves the row, the label
// moves with it. From a hand-written DOCX (tests/data/docx_pdf/make_xml_aligned_labels.py): labels
// "Article I." to "Article III." before a tab, in a centred, a right-aligned and a left-aligned
// paragraph. pdftotext's word boxes, in points; the column runs from 72 to 540.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_aligned_labels.docx", "-f 1 -l 1");
  return page;
}

// AWord on the line of ALine (a word box of that line).
TWordBox OnLine(const std::string& AWord, const TWordBox& ALine) {
  for (const auto& [text, box] : Converted().Words)
    if (text == AWord && std::abs(box.y1 - ALine.y1) < 2) return box;
  ADD_FAILURE() << "no " << AWord << " on the line at " << ALine.y1;
  return TWordBox{0, 0, 0, 0, 0};
}

// The label's first word on the line of ALine.
TWordBox LabelBefore(const TWordBox& ALine) { return OnLine("Article", ALine); }

class AlignedLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  }
};

TEST_F(AlignedLabels, TheLabelMovesWithItsAlignedRow) {
  const auto& words = Converted().Words;
  const TWordBox left = quarn::pdftest::FindWord(words, "Left");
  const TWordBox leftLabel = LabelBefore(left);
  EXPECT_NEAR(leftLabel.x1, 72.5, 1) << "a left-aligned row's label stands at the margin";
  const double lead = left.x1 - leftLabel.x1;  // the label and the tab after it
  ASSERT_GT(lead, 40);

  const TWordBox centred = quarn::pdftest::FindWord(words, "Centred");
  const TWordBox centredEnd = OnLine("heading", centred);
  const TWordBox centredLabel = LabelBefore(centred);
  EXPECT_NEAR(centred.x1 - centredLabel.x1, lead, 1) << "the label keeps its distance before the text";
  EXPECT_NEAR((centredLabel.x1 + centredEnd.x2) / 2, 306, 3) << "label and text centred together";

  const TWordBox right = quarn::pdftest::FindWord(words, "Right");
  const TWordBox rightLabel = LabelBefore(right);
  EXPECT_NEAR(right.x1 - rightLabel.x1, lead, 1) << "the label keeps its distance before the text";
  EXPECT_GT(rightLabel.x1, 300) << "the right-aligned row's label is not left at the margin";
}

}  // namespace
