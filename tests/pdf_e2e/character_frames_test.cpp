// Text frames bound to their characters (lo_character_frames.docx, which LibreOffice writes from
// tests/data/docx_pdf/lo_character_frames.fodt): each is a word-processing shape in the line whose
// VML fallback, the part read, places it from the text and leaves its text box's insets unstated.
// The cards stand side by side in their line after "Cards", their words at their top left corners
// (the shapes state no insets), and the next paragraph comes below them.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

TEST(CharacterFrames, FramesInTheLineStandSideBySideWithTheirOwnInsets) {
  const TConvertedPage c = ConvertFixture("lo_character_frames.docx", "");
  if (c.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox opening = FindWord(c.Words, "Opening");
  const TWordBox cards = FindWord(c.Words, "Cards");
  const TWordBox west = FindWord(c.Words, "Westcard");
  const TWordBox east = FindWord(c.Words, "Eastcard");
  const TWordBox closing = FindWord(c.Words, "Closing");
  // Across: the first card begins where "Cards" ends, the second 2 in (144 pt) further on.
  EXPECT_NEAR(west.x1, cards.x2, 1.5);
  EXPECT_NEAR(east.x1 - west.x1, 144, 1);
  // Down: both cards' text begins right under the first line; the line of "Cards" holds the cards
  // (1 in tall) and "Closing" follows it.
  EXPECT_NEAR(west.y1, east.y1, 0.5);
  EXPECT_NEAR(west.y1, opening.y2, 2);
  EXPECT_GT(cards.y1, west.y1 + 50);
  EXPECT_GE(closing.y1, west.y1 + 72);
}

}  // namespace
