// What a document's defaults (w:docDefaults) give every paragraph and run that states nothing
// itself, converted from tests/data/docx_pdf/make_xml_doc_defaults.py: keep with next, a bottom
// border, a dotted right tab stop, contextual spacing and complex-script bold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class DocDefaults : public TConvertedSuite<DocDefaults> {
 public:
  static constexpr const char* Fixture = "xml_doc_defaults.docx";
  static constexpr const char* WordPages = "";

 protected:
  // The darkest grey level in a box of page 1, in points.
  static int Darkest(double AX1, double AY1, double AX2, double AY2) {
    int darkest = 255;
    for (double y = AY1; y <= AY2; y += 0.5)
      for (double x = AX1; x <= AX2; x += 0.5) darkest = std::min(darkest, At(x, y));
    return darkest;
  }
  // The ink of a word's box on page 1: its darkness summed over the pixels.
  static double Ink(const TWordBox& ABox) {
    double sum = 0;
    for (double y = ABox.y1; y <= ABox.y2; y += 0.5)
      for (double x = ABox.x1; x <= ABox.x2; x += 0.5) sum += 255 - At(x, y);
    return sum;
  }
};

TEST_F(DocDefaults, TabStopBorderAndSpacingApplyToEveryParagraph) {
  // The leader's dots are text: the row reads as one word from "Name" to "Value".
  const std::string led = "Name" + std::string(20, '.');
  TWordBox name{0, 0, 0, 0, 0};
  for (const auto& [text, box] : Converted.Words)
    if (text.rfind("Name", 0) == 0) {
      EXPECT_EQ(text.rfind(led, 0), 0u) << "no dot leader: " << text;
      EXPECT_GE(text.size(), 9u);
      EXPECT_EQ(text.substr(text.size() - 5), "Value") << text;
      name = box;
    }
  ASSERT_GT(name.x2, 0) << "no row of the tab";
  // The right stop at 150 pt from the 50 pt margin.
  EXPECT_NEAR(name.x2, 50 + 150, 1.5) << "the defaults' tab stop is lost";
  const TWordBox second = Word("Second");
  // Contextual spacing: the 12 pt after the first row is dropped between the two Normal paragraphs.
  EXPECT_NEAR(second.y1 - name.y1, 12, 1.5) << "the space after stands between paragraphs of one style";
  // One border below the pair, none between them.
  EXPECT_LT(Darkest(40, second.y2, 210, second.y2 + 8), 128) << "the defaults' bottom border is lost";
  EXPECT_GT(Darkest(40, name.y2 + 1, 210, second.y1 - 1), 200) << "a border between bordered paragraphs";
}

TEST_F(DocDefaults, ComplexScriptBoldComesFromTheDefaults) {
  std::vector<TWordBox> heavy;
  for (const auto& [text, box] : Converted.Words)
    if (text == "Heavy") heavy.push_back(box);
  ASSERT_EQ(heavy.size(), 2u);
  ASSERT_GT(Ink(heavy[1]), 0);
  EXPECT_GT(Ink(heavy[0]) / Ink(heavy[1]), 1.15) << "the right-to-left run prints without the defaults' bold";
}

TEST_F(DocDefaults, KeepWithNextMovesTheLastRowToTheNextPage) {
  EXPECT_EQ(Word("Filler").page, 2);
  EXPECT_EQ(Word("Follower").page, 3);
  EXPECT_EQ(Word("Kept").page, 3) << "the defaults' keep with next is lost";
}

}  // namespace
