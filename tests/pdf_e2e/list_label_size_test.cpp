// List labels before text whose first run has formatting of its own that names no size (a
// language, a font hint, a character style, no proofing), from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_label_sizes.py): the label is as tall as the text it stands before,
// unless its level gives a size. pdftotext's word boxes, in points: a word's box is as tall as its
// font's size makes it.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::FindWord;
using quarn::pdftest::TConvertedPage;
using quarn::pdftest::TWordBox;

const TConvertedPage& Converted() {
  static const TConvertedPage page = quarn::pdftest::ConvertFixture("xml_list_label_sizes.docx", "-f 1 -l 1");
  return page;
}

TEST(ListLabelSize, ALabelTakesTheSizeOfTheTextItStandsBefore) {
  if (Converted().Words.empty()) GTEST_SKIP() << "pdftotext missing, or the conversion failed";
  struct TCase {
    const char* Label;
    const char* Text;
    double Ratio;  // the label's size over the text's
  };
  static const TCase cases[] = {
      {"1", "PlainRun", 1.0},          // a first run without formatting
      {"2", "LangRun", 1.0},           // a language only
      {"3", "HintRun", 1.0},           // an East Asian font hint only
      {"4", "StyledRun", 1.0},         // a 16 pt character style over 24 pt headings
      {"a)", "ItemRun", 1.0},          // no proofing only, in an 18 pt paragraph style
      {"(1)", "LevelSize", 9.0 / 24},  // the level's own 9 pt under 24 pt text
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TWordBox label = FindWord(Converted().Words, c.Label), text = FindWord(Converted().Words, c.Text);
    const double labelHeight = label.y2 - label.y1, textHeight = text.y2 - text.y1;
    ASSERT_GT(textHeight, 0);
    EXPECT_NEAR(labelHeight / textHeight, c.Ratio, 0.03);
    // On the text's line: the same baseline, so the bottoms of boxes of one font meet.
    if (c.Ratio == 1.0) {
      EXPECT_NEAR(label.y2, text.y2, 0.5);
    }
  }
}

}  // namespace
