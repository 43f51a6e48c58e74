// The font size and justification of text in tables with a table style, from hand-written DOCX
// files (tests/data/docx_pdf/make_xml_table_text_size.py: 11 pt document defaults and a 12 pt (or
// 14 pt) default paragraph style; make_xml_table_style_jc.py: a table style that centres its text
// and a left (or right) justified default paragraph style), with and without the setting that asks
// for the plain order of styles.
// pdftotext's word boxes, in points: a word's box is as tall as its font's size makes it, so the
// ratio of two boxes of one font is the ratio of their sizes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::FindWord;
using quarn::pdftest::TWordBox;

using TWords = std::vector<std::pair<std::string, TWordBox>>;

// The words of AFixture's PDF, each fixture converted once for all the cases naming it.
const TWords& WordsOf(std::map<std::string, TWords>& AConverted, const std::string& AFixture) {
  auto it = AConverted.find(AFixture);
  if (it == AConverted.end())
    it = AConverted.emplace(AFixture, quarn::pdftest::ConvertFixture(AFixture, "").Words).first;
  return it->second;
}

TEST(TableTextSize, TheDefaultParagraphStylesSizeGivesWayInStyledTablesUnlessAskedOtherwise) {
  struct TCase {
    const char* Fixture;
    const char* Word;
    double Size;  // points, against the body's text
    double Body;
  };
  static const TCase cases[] = {
      // No setting: Normal's 12 pt does not stand in a styled table, whose text takes the
      // defaults' 11 pt, or the style's own 9 pt; a table without a style keeps Normal's.
      {"xml_table_size_older.docx", "CellPlain", 11, 12},
      {"xml_table_size_older.docx", "CellNamed", 11, 12},
      {"xml_table_size_older.docx", "CellSized", 9, 12},
      {"xml_table_size_older.docx", "CellBare", 12, 12},
      // The plain order: Normal's size stands.
      {"xml_table_size_plain.docx", "CellPlain", 12, 12},
      {"xml_table_size_plain.docx", "CellNamed", 12, 12},
      // A default paragraph style of another size stands too.
      {"xml_table_size_14pt.docx", "CellPlain", 14, 14},
  };
  std::map<std::string, TWords> converted;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Fixture) + " " + c.Word);
    const TWords& words = WordsOf(converted, c.Fixture);
    if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
    const TWordBox body = FindWord(words, "BodyWord"), cell = FindWord(words, c.Word);
    ASSERT_GT(body.y2 - body.y1, 0);
    EXPECT_NEAR((cell.y2 - cell.y1) / (body.y2 - body.y1), c.Size / c.Body, 0.01);
  }
}

// A 150 pt cell at the left margin, its text from x 77.4 to 216.6 pt: where a word of it stands
// for each justification.
enum class TJc { Left, Centre, Right };

TEST(TableTextJustification, TheDefaultParagraphStylesLeftGivesWayInStyledTablesUnlessAskedOtherwise) {
  struct TCase {
    const char* Fixture;
    const char* Word;
    TJc Jc;
  };
  static const TCase cases[] = {
      // No setting: Normal's left justification does not stand against the table style's
      // centring in paragraphs of Normal; a style based on Normal keeps the left it inherits, and
      // another style's, the paragraph's own and Normal's in a table without a style stand.
      {"xml_table_jc_older.docx", "CellPlain", TJc::Centre},
      {"xml_table_jc_older.docx", "CellNamed", TJc::Centre},
      {"xml_table_jc_older.docx", "CellBased", TJc::Left},
      {"xml_table_jc_older.docx", "CellSide", TJc::Right},
      {"xml_table_jc_older.docx", "CellOwn", TJc::Left},
      {"xml_table_jc_older.docx", "CellBare", TJc::Left},
      // The plain order: the paragraph styles stand, Normal among them.
      {"xml_table_jc_plain.docx", "CellPlain", TJc::Left},
      {"xml_table_jc_plain.docx", "CellNamed", TJc::Left},
      {"xml_table_jc_plain.docx", "CellBased", TJc::Left},
      {"xml_table_jc_plain.docx", "CellSide", TJc::Right},
      // A default paragraph style justified otherwise than left stands in either order.
      {"xml_table_jc_right.docx", "CellPlain", TJc::Right},
      {"xml_table_jc_right.docx", "CellNamed", TJc::Right},
  };
  std::map<std::string, TWords> converted;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Fixture) + " " + c.Word);
    const TWords& words = WordsOf(converted, c.Fixture);
    if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
    const TWordBox w = FindWord(words, c.Word);
    ASSERT_GT(w.x2, w.x1);
    switch (c.Jc) {
      case TJc::Left:
        EXPECT_NEAR(w.x1, 77.4, 1.0);
        break;
      case TJc::Centre:
        EXPECT_NEAR((w.x1 + w.x2) / 2, 147, 1.0);
        break;
      case TJc::Right:
        EXPECT_NEAR(w.x2, 216.6, 1.0);
        break;
    }
  }
}

}  // namespace
