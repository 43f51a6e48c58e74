// Small capitals (tests/data/docx_pdf/make_xml_small_caps.py), converted by the host and read back
// with pdftotext -bbox, which starts a new word where the size changes: the text's own capitals
// stand at the run's full size, its lower-case letters are capitals of 0.8 of it, the line keeps
// the height of the full size, and a justified paragraph in small capitals reaches the margin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::ConvertFixture;
using quarn::pdftest::FindWord;
using quarn::pdftest::TWordBox;

double Height(const TWordBox& ABox) { return ABox.y2 - ABox.y1; }

TEST(SmallCaps, CapitalsKeepTheirSizeAndLowerCaseLettersShrink) {
  const quarn::pdftest::TConvertedPage converted = ConvertFixture("xml_small_caps.docx", "-f 1 -l 1");
  if (converted.Words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const double full = Height(FindWord(converted.Words, "Subtle"));  // the plain 20 pt run
  ASSERT_GT(full, 15);
  // "Subtle Reference" from the character style, "Direct Mixed" set on the run.
  for (const auto& [capital, rest] : {std::pair<std::string, std::string>{"S", "UBTLE"},
                                      {"R", "EFERENCE"},
                                      {"D", "IRECT"},
                                      {"M", "IXED"}}) {
    SCOPED_TRACE(capital + rest);
    const TWordBox big = FindWord(converted.Words, capital), small = FindWord(converted.Words, rest);
    EXPECT_NEAR(Height(big), full, 0.2) << "the text's capital at the run's full size";
    EXPECT_NEAR(Height(small), 0.8 * full, 0.3) << "lower-case letters as smaller capitals";
    EXPECT_NEAR(small.x1, big.x2, 0.5) << "the smaller capitals follow the capital";
    // A box reaches the face's ascent above the baseline and its descent below (Liberation Sans:
    // 0.905 and 0.212 em), so on one baseline the tops differ by the ascent's share of the heights'.
    EXPECT_NEAR(small.y1 - big.y1, (Height(big) - Height(small)) * 0.905 / 1.117, 0.5)
        << "on the capital's baseline";
  }
  EXPECT_NEAR(FindWord(converted.Words, "D").y1, FindWord(converted.Words, "Mixed").y1, 0.2)
      << "the line is as tall as the plain run of the same size beside it";
  // The justified paragraph's first line ends at the right margin (540 pt).
  EXPECT_NEAR(FindWord(converted.Words, "EVERY").x2, 540, 1.5);
}

}  // namespace
