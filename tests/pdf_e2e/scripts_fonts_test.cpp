// End-to-end: documents in right-to-left and complex scripts, and documents in fonts the catalog
// lacks, converted to PDF by the quarn command and judged by poppler's pdftotext (every character
// comes back, in logical order) and pdffonts (the stand-in faces and their styles).
// Fixtures: tests/data/fonts/scripts/make_fixtures.py and tests/data/fonts/bidi/make_fixtures.py
// (python-docx).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <regex>
#include <string>

#include "base/ustring.h"
#include "pdf/pdf_test_util.h"
#include "support/test_data.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

struct Converted {
  std::string Pdf;
  std::string Text;
  std::string Fonts;
  std::string Boxes;  // pdftotext -bbox
};

Converted Convert(const std::string& AName, const std::string& AFolder = "scripts") {
  Converted c;
  c.Pdf = (std::filesystem::temp_directory_path() /
           ("quarn_scripts_" + std::to_string(::getpid()) + "_" + AName + ".pdf"))
              .string();
  TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" +
                   TestDataPath("fonts/" + AFolder + "/" + AName + ".docx") + "' '" + c.Pdf + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  c.Text = RunTool("pdftotext '" + c.Pdf + "' -").Output;
  c.Fonts = RunTool("pdffonts '" + c.Pdf + "'").Output;
  c.Boxes = RunTool("pdftotext -bbox '" + c.Pdf + "' -").Output;
  std::filesystem::remove(c.Pdf);
  return c;
}

bool Has(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
}

// The left edge of each word pdftotext -bbox finds, by its text; a right-to-left word is given with
// its letters in either order (readers list the glyphs of a right-to-left word as drawn).
std::map<std::u16string, double> WordLefts(const std::string& ABoxes) {
  std::map<std::u16string, double> lefts;
  static const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  for (auto it = std::sregex_iterator(ABoxes.begin(), ABoxes.end(), word); it != std::sregex_iterator();
       ++it) {
    std::u16string text = quarn::Utf8ToUtf16((*it)[2].str());
    const double x = std::stod((*it)[1].str());
    lefts[text] = x;
    lefts[std::u16string(text.rbegin(), text.rend())] = x;
  }
  return lefts;
}

struct Box {
  double Left = -1, Right = -1;
};

// Every word pdftotext -bbox finds with its left and right edge, as drawn and reversed.
std::map<std::u16string, Box> WordBoxes(const std::string& ABoxes) {
  std::map<std::u16string, Box> boxes;
  static const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  for (auto it = std::sregex_iterator(ABoxes.begin(), ABoxes.end(), word); it != std::sregex_iterator();
       ++it) {
    std::u16string text = quarn::Utf8ToUtf16((*it)[3].str());
    const Box box{std::stod((*it)[1].str()), std::stod((*it)[2].str())};
    boxes[text] = box;
    boxes[std::u16string(text.rbegin(), text.rend())] = box;
  }
  return boxes;
}

// The height of each word pdftotext -bbox finds, by its text as drawn and reversed.
std::map<std::u16string, double> WordHeights(const std::string& ABoxes) {
  std::map<std::u16string, double> heights;
  static const std::regex word(
      "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(ABoxes.begin(), ABoxes.end(), word); it != std::sregex_iterator();
       ++it) {
    std::u16string text = quarn::Utf8ToUtf16((*it)[3].str());
    const double height = std::stod((*it)[2].str()) - std::stod((*it)[1].str());
    heights[text] = height;
    heights[std::u16string(text.rbegin(), text.rend())] = height;
  }
  return heights;
}

// The box of the word holding APart (in either order), the empty box when none does.
Box WordWith(const std::map<std::u16string, Box>& ABoxes, const std::u16string& APart) {
  for (const auto& [text, box] : ABoxes)
    if (text.find(APart) != std::u16string::npos) return box;
  return Box{};
}

}  // namespace

TEST(QuarnConvertScripts, EveryScriptPrintsAndExtractsInLogicalOrder) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  Converted c = Convert("scripts");
  // pdftotext orders right-to-left words itself; each word must come back whole and in logical
  // order, and the left-to-right complex scripts line by line.
  for (const char* word : {"שלום", "עולם", "שלומך", "היום", "مرحبا", "بالعالم", "حالك", "اليوم"})
    EXPECT_TRUE(Has(c.Text, word)) << word << "\n" << c.Text;
  for (const char* line :
       {"नमस्ते दुनिया आप कैसे हैं", "สวัสดีชาวโลก สบายดีไหม", "Latin words beside 中文文本敏捷的棕色狐狸 in one run"})
    EXPECT_TRUE(Has(c.Text, line)) << line << "\n" << c.Text;
  EXPECT_TRUE(Has(c.Text, "Left to right with")) << c.Text;
  // Each script in a face made for it, embedded with a ToUnicode map.
  for (const char* face : {"NotoSansArabic", "NotoSansDevanagari", "NotoSansThai", "WenQuanYiZenHei"})
    EXPECT_TRUE(Has(c.Fonts, std::string("+") + face + " ")) << face << "\n" << c.Fonts;
  // The East Asian font serves the Chinese characters only: no Latin text is written with it.
  EXPECT_FALSE(Has(c.Fonts, "SimSun")) << c.Fonts;
  EXPECT_FALSE(std::regex_search(c.Fonts, std::regex("WenQuanYi\\S*\\s+TrueType\\s+WinAnsi"))) << c.Fonts;
}

TEST(QuarnConvertScripts, MissingFamiliesFallBackByClassAndStyle) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  Converted c = Convert("fallback");
  for (const char* line : {"monospaced code line", "serif body text", "serif italic text", "sans text",
                           "heavy sans text", "oblique made up", "bold oblique made up", "粗体文本"})
    EXPECT_TRUE(Has(c.Text, line)) << line << "\n" << c.Text;
  // Consolas is monospaced (the stand-in as tall a line as its own), Georgia and Garamond serif
  // (Garamond's italic its own face), Verdana the wide sans, Arial Black the bold sans; DejaVu's
  // missing slants are made up on the upright faces.
  for (const char* face :
       {"+DejaVuSansMono ", "+LiberationSerif ", "+LiberationSerif,Italic ", "+DejaVuSans ",
        "+LiberationSans,Bold ", "+DejaVuSans,Italic ", "+DejaVuSansMono,BoldItalic "})
    EXPECT_TRUE(Has(c.Fonts, face)) << face << "\n" << c.Fonts;
}

TEST(QuarnConvertScripts, MadeUpStylesAreDrawnSlantedAndOutlined) {
  QUARN_REQUIRE_TOOL("qpdf");
  std::string pdf =
      (std::filesystem::temp_directory_path() / ("quarn_styles_" + std::to_string(::getpid()) + ".pdf"))
          .string();
  TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" +
                   TestDataPath("fonts/scripts/fallback.docx") + "' '" + pdf + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::string content = RunTool("qpdf --qdf --object-streams=disable '" + pdf + "' - | tr -d '\\r'").Output;
  std::filesystem::remove(pdf);
  EXPECT_TRUE(std::regex_search(content, std::regex("1 0 0\\.2126 1 [0-9.]+ [0-9.]+ Tm"))) << "no slant";
  EXPECT_TRUE(Has(content, "2 Tr")) << "no outline for the made-up bold";
}

TEST(QuarnConvertScripts, RightToLeftParagraphsPlaceTheirRunsFromTheRight) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Converted c = Convert("runs", "bidi");
  std::map<std::u16string, double> x = WordLefts(c.Boxes);
  auto at = [&](const char16_t* AWord) {
    auto it = x.find(AWord);
    EXPECT_NE(it, x.end()) << "missing word\n" << c.Boxes;
    return it == x.end() ? -1.0 : it->second;
  };
  // Three runs of one right-to-left paragraph: the first stands rightmost.
  EXPECT_GT(at(u"אחת"), at(u"שתיים"));
  EXPECT_GT(at(u"שתיים"), at(u"שלוש"));
  // An English word and a number between Hebrew words, each its own run: the Hebrew words at
  // the ends, the left-to-right part reading left to right between them.
  EXPECT_GT(at(u"ראשון"), at(u"2024"));
  EXPECT_GT(at(u"2024"), at(u"English"));
  EXPECT_GT(at(u"English"), at(u"אחרון"));
}

TEST(QuarnConvertScripts, ParagraphsTakeTheDefaultStylesDirection) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Converted c = Convert("default_rtl", "bidi");
  std::map<std::u16string, double> x = WordLefts(c.Boxes);
  ASSERT_TRUE(x.count(u"ימין")) << c.Boxes;
  // A right-to-left paragraph starts at the right margin (the page is 612 points wide).
  EXPECT_GT(x[u"ימין"], 400) << c.Boxes;
}

TEST(QuarnConvertScripts, ComplexScriptRunsTakeTheirOwnFontSizeAndWeight) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  Converted c = Convert("cs_fonts", "bidi");
  // The Hebrew run prints in its complex-script font (Times New Roman), bold by w:bCs alone; the
  // Latin run of the same properties keeps Courier New and its upright weight; punctuation
  // hinted East Asian takes the East Asian font.
  for (const char* face : {"+TimesNewRoman,Bold ", "+CourierNew ", "+SimSun "})
    EXPECT_TRUE(Has(c.Fonts, face)) << face << "\n" << c.Fonts;
  EXPECT_FALSE(Has(c.Fonts, "CourierNew,Bold")) << c.Fonts;
  // w:szCs (20 points) sizes the Hebrew words, w:sz (10 points) the Latin ones.
  static const std::regex word(
      "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::map<std::string, double> heights;
  for (auto it = std::sregex_iterator(c.Boxes.begin(), c.Boxes.end(), word); it != std::sregex_iterator();
       ++it)
    heights[(*it)[3].str()] = std::stod((*it)[2].str()) - std::stod((*it)[1].str());
  ASSERT_TRUE(heights.count("latin")) << c.Boxes;
  ASSERT_TRUE(heights.count("תירבע") || heights.count("עברית")) << c.Boxes;
  const double hebrew = heights.count("תירבע") ? heights["תירבע"] : heights["עברית"];
  EXPECT_GT(hebrew, 1.6 * heights["latin"]) << c.Boxes;
}

TEST(QuarnConvertScripts, ComplexScriptCharactersTheFontLacksTakeTheComplexScriptFont) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  Converted c = Convert("cs_fallback", "bidi");
  for (const char* word : {"Calibri text", "שלום", "עולם", "Serif text", "مرحبا", "بالعالم"})
    EXPECT_TRUE(Has(c.Text, word)) << word << "\n" << c.Text;
  // Hebrew amid Calibri (whose stand-in has none) prints in the run's w:cs font, Times New Roman's
  // stand-in, not the sans face Calibri's class would pick; Arabic amid Times New Roman in a sans
  // Arabic face, the class of its w:cs font Arial (whose stand-in has no Arabic), not in the serif
  // one.
  for (const char* face : {"+LiberationSerif ", "+NotoSansArabic "})
    EXPECT_TRUE(Has(c.Fonts, face)) << face << "\n" << c.Fonts;
  for (const char* face : {"LiberationSans", "NotoNaskhArabic"}) EXPECT_FALSE(Has(c.Fonts, face)) << c.Fonts;
}

TEST(QuarnConvertScripts, ListLabelsStandAtTheParagraphsStartSide) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Converted c = Convert("lists", "bidi");
  std::map<std::u16string, Box> x = WordBoxes(c.Boxes);
  // The text area runs from 90 to 522 points; labels hang 18 points in from the start side, text
  // 36. A right-to-left label ends there (a two-digit number as wide as it needs, leftwards) and
  // reads as right-to-left text: the full stop on the left.
  struct Case {
    const char16_t* Word;
    double Left, Right;  // the edge that must be where it is, the other -1
  };
  const Case cases[] = {
      {u".9", -1, 504},    {u".10", -1, 504}, {u"\u2022", -1, 504}, {u"יעישת", -1, 486},
      {u"ירישע", -1, 486}, {u"1.", 108, -1},  {u"first", 126, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(quarn::Utf16ToUtf8(k.Word));
    ASSERT_TRUE(x.count(k.Word)) << c.Boxes;
    if (k.Right >= 0) {
      EXPECT_NEAR(x[k.Word].Right, k.Right, 1.5) << c.Boxes;
    }
    if (k.Left >= 0) {
      EXPECT_NEAR(x[k.Word].Left, k.Left, 1.5) << c.Boxes;
    }
  }
}

TEST(QuarnConvertScripts, RightToLeftNumbersTakeTheParagraphMarksFormatting) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  Converted c = Convert("list_mark", "bidi");
  // The mark's complex-script font, weight (w:bCs) and size (w:szCs, 20 points) make the number;
  // the text keeps its own 10 points in the default font.
  EXPECT_TRUE(Has(c.Fonts, "+CourierNew,Bold ")) << c.Fonts;
  std::map<std::u16string, double> heights = WordHeights(c.Boxes);
  ASSERT_TRUE(heights.count(u".7")) << c.Boxes;
  ASSERT_TRUE(heights.count(u"סימן")) << c.Boxes;
  EXPECT_GT(heights[u".7"], 1.6 * heights[u"סימן"]) << c.Boxes;
}

TEST(QuarnConvertScripts, TabLeadersFillTheTabInReorderedRows) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Converted c = Convert("leaders", "bidi");
  std::map<std::u16string, Box> x = WordBoxes(c.Boxes);
  const std::u16string dots(20, u'.');
  // The stop lies three inches (216 points) from the start side: at 306 from the right margin of
  // the right-to-left paragraph, at 306 from the left margin of the left-to-right one. The dots
  // run from the text before the tab up to the stop, where the text after it begins.
  const Box rtl = WordWith(x, dots + u"קרפ");
  EXPECT_NEAR(rtl.Left, 306, 4) << c.Boxes;
  EXPECT_NEAR(rtl.Right, 522, 1.5) << c.Boxes;
  ASSERT_TRUE(x.count(u"עמוד")) << c.Boxes;
  EXPECT_NEAR(x[u"עמוד"].Right, 306, 1.5) << c.Boxes;
  const Box ltr = WordWith(x, u"Chapter" + dots);
  EXPECT_NEAR(ltr.Left, 90, 1.5) << c.Boxes;
  EXPECT_NEAR(ltr.Right, 306, 4) << c.Boxes;
  ASSERT_TRUE(x.count(u"שלום")) << c.Boxes;
  EXPECT_NEAR(x[u"שלום"].Left, 306, 1.5) << c.Boxes;
}

namespace {

// The right edge of the row (the words at the same height) that holds the word AWord.
double RowRight(const std::string& ABoxes, const std::u16string& AWord) {
  static const std::regex word(
      "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
  std::map<std::string, double> rights;
  std::string row;
  for (auto it = std::sregex_iterator(ABoxes.begin(), ABoxes.end(), word); it != std::sregex_iterator();
       ++it) {
    const std::string y = (*it)[1].str();
    rights[y] = std::max(rights[y], std::stod((*it)[2].str()));
    const std::u16string text = quarn::Utf8ToUtf16((*it)[3].str());
    if (text == AWord || text == std::u16string(AWord.rbegin(), AWord.rend())) row = y;
  }
  return row.empty() ? -1 : rights[row];
}

}  // namespace

TEST(QuarnConvertScripts, FirstLinesStartOnTheStartSide) {
  QUARN_REQUIRE_TOOL("pdftotext");
  Converted c = Convert("indents", "bidi");
  std::map<std::u16string, Box> x = WordBoxes(c.Boxes);
  // The text area runs from 90 to 522 points. A one-line justified right-to-left paragraph whose
  // hanging indent is as deep as its indent starts at the right margin (it stood left of the
  // left margin: the first line was moved leftwards by the hanging indent).
  ASSERT_TRUE(x.count(u"כותרת")) << c.Boxes;
  EXPECT_NEAR(x[u"כותרת"].Right, 522, 2) << c.Boxes;
  // A right-to-left first-line indent of an inch narrows the first line at the right. The
  // Hebrew is drawn in a fallback face (the Latin one lacks it), whose spaces are wider: the rows
  // still end at the margin, the spaces that end a row standing beyond its left end (they stood
  // at its left inside the row, and its text a few points past the right margin).
  EXPECT_NEAR(RowRight(c.Boxes, u"פתיחה"), 450, 1.5) << c.Boxes;
  EXPECT_NEAR(RowRight(c.Boxes, u"סיום"), 522, 1.5) << c.Boxes;
  // A right-aligned first line reaching back into its hanging indent still ends at the right
  // margin (it was as narrow as the indented lines, so it ended a hanging indent short of it).
  EXPECT_NEAR(RowRight(c.Boxes, u"Opening"), 522, 1.5) << c.Boxes;
  EXPECT_NEAR(RowRight(c.Boxes, u"closing"), 522, 1.5) << c.Boxes;
}

TEST(QuarnConvertScripts, EastAsianRunsTakeTheEastAsianFont) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  Converted c = Convert("east_asian");
  for (const char* line : {"中文文本", "ひらがなとカタカナ", "한국어 문장", "Latin text in Courier"})
    EXPECT_TRUE(Has(c.Text, line)) << line << "\n" << c.Text;
  // Each East Asian run prints in its w:eastAsia font, the Latin run in its w:ascii font; none of
  // them falls back from Courier New to a monospaced CJK face.
  for (const char* face : {"+SimSun ", "+MSMincho ", "+Batang ", "+CourierNew "})
    EXPECT_TRUE(Has(c.Fonts, face)) << face << "\n" << c.Fonts;
  EXPECT_FALSE(Has(c.Fonts, "Mono")) << c.Fonts;
}
