// How paragraphs, list labels and symbols look in PDF output, converted by the quarn command
// from hand-written packages (tests/data/docx_pdf/make_xml_*.py) and judged on poppler's raster
// and word boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

// The darkest grey level in a box of the page, in points.
int Darkest(const TGreyPage& APage, double AX1, double AY1, double AX2, double AY2) {
  int darkest = 255;
  for (double y = AY1; y <= AY2; y += 0.5)
    for (double x = AX1; x <= AX2; x += 0.5)
      darkest = std::min(darkest, GreyAt(APage.W, APage.H, APage.Grey, x, y));
  return darkest;
}

// The longest run of ink along any pixel row of ABox (an underline runs across the whole word), as
// a share of the box's width.
double LongestInkRowShare(const TGreyPage& APage, const TWordBox& ABox) {
  int best = 0;
  for (int y = int(ABox.y1 * 2); y <= int(ABox.y2 * 2) + 4; ++y) {
    int run = 0;
    for (int x = int(ABox.x1 * 2); x <= int(ABox.x2 * 2); ++x) {
      run = GreyAt(APage.W, APage.H, APage.Grey, x / 2.0, y / 2.0) < 160 ? run + 1 : 0;
      best = std::max(best, run);
    }
  }
  return best / ((ABox.x2 - ABox.x1) * 2);
}

// make_xml_mark_highlight.py: empty paragraphs whose mark is highlighted or shaded, and an empty
// highlighted run, between two words; only the highlighted word below them paints its highlight.
// Below it, highlighted blanks that end their rows.
TEST(TextLook, OnlyTextPaintsItsHighlightOrShading) {
  const TConvertedPage c = ConvertFixture("xml_mark_highlight.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox above = FindWord(c.Words, "Above"), marked = FindWord(c.Words, "Marked");
  EXPECT_GT(Darkest(c.Page, 40, above.y2 + 3, 260, marked.y1 - 10), 250) << "something painted for the marks";
  EXPECT_LT(Darkest(c.Page, marked.x1 + 1, marked.y1 - 4, marked.x2 - 1, marked.y1 - 2), 245)
      << "the highlighted word lost its highlight";
  // The blanks that end a row: a row of them alone paints nothing, a word's highlight stops at it.
  const TWordBox ends = FindWord(c.Words, "Ends");
  EXPECT_GT(Darkest(c.Page, 40, marked.y2 + 5, 260, ends.y1 - 10), 250) << "a row of blanks painted";
  EXPECT_LT(Darkest(c.Page, ends.x1 + 1, ends.y1 - 4, ends.x2 - 1, ends.y1 - 2), 245)
      << "the word before the blanks lost its highlight";
  EXPECT_GT(Darkest(c.Page, ends.x2 + 4, ends.y1 - 4, ends.x2 + 40, ends.y2), 250)
      << "the blanks ending the row are highlighted";
}

// make_xml_list_first_rows.py: two list items whose text starts left of their 72 pt indent, after a
// label and a space, and after a tab to an earlier stop. Their first lines run to the right margin
// (at 350 pt), as far as the later lines do.
TEST(TextLook, AListItemStartingLeftOfItsIndentKeepsItsFirstLineWhole) {
  const TConvertedPage c = ConvertFixture("xml_list_first_rows.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  int items = 0;
  for (const auto& [text, start] : c.Words) {
    if (text != "START") continue;
    ++items;
    EXPECT_LT(start.x1, 100) << "item " << items << " starts at its indent";
    double reach = 0;
    for (const auto& [word, box] : c.Words)
      if (std::abs(box.y1 - start.y1) < 1) reach = std::max(reach, box.x2);
    EXPECT_GT(reach, 330) << "item " << items << "'s first line ends short of the margin";
  }
  EXPECT_EQ(items, 2);
}

// make_xml_toc_links.py: a table of contents entry and a link after the field, both in the
// underlined link style: the entry shows plain, the link underlined.
TEST(TextLook, TableOfContentsEntriesDoNotTakeTheLinkStyle) {
  const TConvertedPage c = ConvertFixture("xml_toc_links.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  EXPECT_LT(LongestInkRowShare(c.Page, FindWord(c.Words, "entry")), 0.6) << "the entry is underlined";
  EXPECT_GT(LongestInkRowShare(c.Page, FindWord(c.Words, "outside")), 0.9) << "the link lost its underline";
}

// make_xml_auto_space_top.py: two paragraphs with automatic spacing (web pages' 14 pt) open the
// document. The first stands at the top margin (50 pt); the second stays 14 pt below it.
TEST(TextLook, AutomaticSpaceBeforeIsNoneAtTheTopOfTheDocument) {
  const TConvertedPage c = ConvertFixture("xml_auto_space_top.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox first = FindWord(c.Words, "First"), second = FindWord(c.Words, "Second");
  EXPECT_LT(first.y1, 53);
  EXPECT_NEAR(second.y1 - first.y2, 14.3, 1.5);
}

// make_xml_double_border.py: a paragraph boxed by double borders of 3 pt lines. The box is two
// nested rectangles: the outer lines meet at the corner and the gap between the rectangles stays
// clear there.
TEST(TextLook, ADoubleBorderClosesItsCorners) {
  const TConvertedPage c = ConvertFixture("xml_double_border.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox word = FindWord(c.Words, "Boxed");
  // The box's top-left corner: the leftmost and topmost ink beside and above the word.
  double left = word.x1, top = word.y1;
  for (double y = word.y1 - 30; y <= word.y2; y += 0.5)
    for (double x = word.x1 - 30; x < word.x1 - 1; x += 0.5)
      if (GreyAt(c.Page.W, c.Page.H, c.Page.Grey, x, y) < 128)
        left = std::min(left, x), top = std::min(top, y);
  for (double x = word.x1 - 30; x <= word.x2; x += 0.5)
    for (double y = word.y1 - 30; y < word.y1 - 1; y += 0.5)
      if (GreyAt(c.Page.W, c.Page.H, c.Page.Grey, x, y) < 128) top = std::min(top, y);
  EXPECT_LT(Darkest(c.Page, left + 0.5, top + 0.5, left + 2, top + 2), 128) << "the outer corner is open";
  EXPECT_GT(Darkest(c.Page, left + 4, top + 4, left + 5, top + 5), 200) << "a line crosses the corner's gap";
}

// The grey levels down a column of the page from AY1 to AY2 (points), in half points, of the
// pixels with any ink.
std::vector<int> InkDown(const TGreyPage& APage, double AX, double AY1, double AY2) {
  std::vector<int> inked;
  for (double y = AY1; y <= AY2; y += 0.5)
    if (const int g = GreyAt(APage.W, APage.H, APage.Grey, AX, y); g < 250) inked.push_back(g);
  return inked;
}

// make_xml_border_looks.py: paragraphs boxed by dashes with small gaps of half a point and of a
// point, and by embossed and engraved lines of 3 pt. A dash is as thick as its border (each was
// filled and then stroked with a pen's width around it: two points for either); an embossed line
// is darkest next to the text and an engraved one darkest away from it (both were plain black).
TEST(TextLook, DashedAndRaisedBordersKeepTheirWidthAndShades) {
  const TConvertedPage c = ConvertFixture("xml_border_looks.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  for (const char* word : {"Dashes", "Heavier"}) {
    const TWordBox box = FindWord(c.Words, word);
    // The dashes' thickness: the most dark pixels any column above the word holds.
    size_t thickest = 0;
    for (double x = box.x1; x <= box.x2; x += 0.5) {
      size_t dark = 0;
      for (int g : InkDown(c.Page, x, box.y1 - 12, box.y1 - 0.5)) dark += g < 160 ? 1 : 0;
      thickest = std::max(thickest, dark);
    }
    EXPECT_GE(thickest, 1u) << word << ": no dashes drawn above the text";
    EXPECT_LE(thickest, 3u) << word << ": the dashes are " << thickest / 2.0 << " pt thick";
  }
  // A band's outermost and innermost greys, above the word (the band runs from the outside in)
  // and below it (from the inside out).
  struct Case {
    const char* Word;
    bool DarkInside;
  };
  for (const Case& test : {Case{"Raised", true}, Case{"Sunk", false}}) {
    const TWordBox box = FindWord(c.Words, test.Word);
    const double x = box.x1 + 5;
    const std::vector<int> top = InkDown(c.Page, x, box.y1 - 14, box.y1 - 0.5);
    const std::vector<int> bottom = InkDown(c.Page, x, box.y2 + 0.5, box.y2 + 14);
    ASSERT_GE(top.size(), 4u) << test.Word << ": no line above the text";
    ASSERT_GE(bottom.size(), 4u) << test.Word << ": no line below the text";
    const int topOuter = top[1], topInner = top[top.size() - 2];
    const int bottomInner = bottom[1], bottomOuter = bottom[bottom.size() - 2];
    if (test.DarkInside) {
      EXPECT_GT(topOuter, topInner + 20) << test.Word << ": the line above is not darkest inside";
      EXPECT_GT(bottomOuter, bottomInner + 20) << test.Word << ": the line below is not darkest inside";
    } else {
      EXPECT_GT(topInner, topOuter + 20) << test.Word << ": the line above is not darkest outside";
      EXPECT_GT(bottomInner, bottomOuter + 20) << test.Word << ": the line below is not darkest outside";
    }
  }
}

// make_xml_symbol_bullet.py: a 48 pt list item whose label is the symbol family's bullet, 36 pt by
// the label's size rule. That bullet is a dot a third of its em across (12 pt here); the face that
// stood in for the family drew a dot a quarter of the em, visibly smaller than the item's text
// asks for.
TEST(TextLook, ASymbolFamilyBulletHasItsOwnSize) {
  const TConvertedPage c = ConvertFixture("xml_symbol_bullet.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const TWordBox text = FindWord(c.Words, "Dot");
  // The ink left of the item's text, in pixels of half a point.
  int left = c.Page.W, right = -1, top = c.Page.H, bottom = -1;
  for (int y = int(text.y1 * 2); y <= int(text.y2 * 2); ++y)
    for (int x = 0; x < int(text.x1 * 2) - 4; ++x)
      if (GreyAt(c.Page.W, c.Page.H, c.Page.Grey, x / 2.0, y / 2.0) < 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no bullet drawn";
  const double width = (right - left + 1) / 2.0, height = (bottom - top + 1) / 2.0;
  EXPECT_GT(width, 11.5) << "the bullet prints small";
  EXPECT_GT(height, 11.5) << "the bullet prints small";
  EXPECT_LT(width, 16) << "the bullet is wider than the family's";
  EXPECT_NEAR(width, height, 1.5) << "the bullet is no round dot";
}

}  // namespace

// The ink of a word: the darkness of its box summed over the pixels.
double Ink(const TGreyPage& APage, const TWordBox& ABox) {
  double sum = 0;
  for (int y = int(ABox.y1 * 2); y <= int(ABox.y2 * 2); ++y)
    for (int x = int(ABox.x1 * 2); x <= int(ABox.x2 * 2); ++x)
      sum += 255 - GreyAt(APage.W, APage.H, APage.Grey, x / 2.0, y / 2.0);
  return sum;
}

// make_xml_fallback_bold.py: a bold run in a family with a bold face and no Chinese characters,
// "Bold 粗体字样 Bold", and the same four characters not bold. The Chinese characters come from a
// fallback face without a bold: they printed as light as the plain ones. The bold is made up for
// them alone, so the family's own bold after them is as heavy as before them.
TEST(TextLook, BoldCharactersFromAFallbackFaceArePrintedBold) {
  const TConvertedPage c = ConvertFixture("xml_fallback_bold.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::vector<TWordBox> latin;
  for (const auto& [text, box] : c.Words)
    if (text == "Bold") latin.push_back(box);
  ASSERT_EQ(latin.size(), 2u);
  ASSERT_NEAR(latin[0].y1, latin[1].y1, 1) << "the run is meant to stand on one row";
  const double bold = Ink(c.Page, FindWord(c.Words, "粗体字样")),
               plain = Ink(c.Page, FindWord(c.Words, "样字体粗"));
  ASSERT_GT(plain, 0);
  EXPECT_GT(bold / plain, 1.15) << "the Chinese characters of the bold run print plain";
  EXPECT_NEAR(Ink(c.Page, latin[1]) / Ink(c.Page, latin[0]), 1.0, 0.04)
      << "the outline stays on after the fallback face";
}

namespace {

// How far the ink of a word leans right: the mean x of its upper half's ink less that of its lower
// half's, in points.
double Lean(const TGreyPage& APage, const TWordBox& ABox) {
  const int top = int(ABox.y1 * 2), bottom = int(ABox.y2 * 2), middle = (top + bottom) / 2;
  double mean[2] = {0, 0};
  for (int half = 0; half < 2; ++half) {
    double ink = 0, moment = 0;
    for (int y = half ? middle : top; y < (half ? bottom : middle); ++y)
      for (int x = int(ABox.x1 * 2); x <= int(ABox.x2 * 2); ++x) {
        const double d = 255 - GreyAt(APage.W, APage.H, APage.Grey, x / 2.0, y / 2.0);
        ink += d;
        moment += d * x / 2.0;
      }
    mean[half] = ink > 0 ? moment / ink : 0;
  }
  return mean[0] - mean[1];
}

}  // namespace

// make_xml_fallback_italic.py: an italic run in a family with an italic face and no Chinese
// characters, "Ital 斜体字样 Ital", and the same Chinese word upright. The Chinese characters come
// from a fallback face without an italic: they printed upright. Leaning 12 degrees, the upper half
// of a 30 pt character stands about 2 pt right of its lower half.
TEST(TextLook, ItalicCharactersFromAFallbackFaceLean) {
  const TConvertedPage c = ConvertFixture("xml_fallback_italic.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::vector<TWordBox> words;
  for (const auto& [text, box] : c.Words)
    if (text == "斜体字样") words.push_back(box);
  ASSERT_EQ(words.size(), 2u);
  const double lean = Lean(c.Page, words[0]) - Lean(c.Page, words[1]);
  EXPECT_GT(lean, 1.0) << "the Chinese characters of the italic run print upright";
  EXPECT_LT(lean, 3.5) << "the Chinese characters lean more than a made-up italic does";
}

// make_xml_run_border.py: a 14 pt word with a 1 pt border round it and no shading, and one whose
// border is of style "nil". The first is boxed, its box's lower edge a line of ink as wide as the
// word; the second shows no line.
TEST(TextLook, ARunBorderBoxesItsTextWithoutShading) {
  const TConvertedPage c = ConvertFixture("xml_run_border.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  EXPECT_GT(LongestInkRowShare(c.Page, FindWord(c.Words, "Boxed")), 0.9) << "the bordered word is not boxed";
  EXPECT_LT(LongestInkRowShare(c.Page, FindWord(c.Words, "Unboxed")), 0.6) << "a nil border drew a line";
}

// make_xml_vml_rule.py: VML horizontal rules between 12 pt words: one whose style runs its height
// into its width without a ";", one whose style has no height, and one 4 pt thick. The first two
// are the standard rule of 1.5 pt, not a shape's default box a hundred points tall; each is drawn,
// grey, across the column.
TEST(TextLook, AHorizontalRuleWithoutAHeightIsTheStandardRule) {
  const TConvertedPage c = ConvertFixture("xml_vml_rule.docx", "-f 1 -l 1");
  if (c.Page.Grey.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  const char* const words[] = {"Above", "Middle", "Below", "Last"};
  const double thickness[] = {1.5, 1.5, 4};
  for (int i = 0; i < 3; ++i) {
    const TWordBox upper = FindWord(c.Words, words[i]), lower = FindWord(c.Words, words[i + 1]);
    ASSERT_GT(lower.y1, upper.y2) << words[i + 1] << " is not below " << words[i];
    EXPECT_LT(lower.y1 - upper.y2, 25) << "rule " << i + 1 << " takes too much room";
    // The rule's ink down the middle of the column, in half points.
    int rows = 0;
    for (double y = upper.y2; y < lower.y1; y += 0.5)
      if (GreyAt(c.Page.W, c.Page.H, c.Page.Grey, 200, y) < 200) ++rows;
    EXPECT_NEAR(rows / 2.0, thickness[i], 1) << "rule " << i + 1 << "'s thickness";
  }
}
