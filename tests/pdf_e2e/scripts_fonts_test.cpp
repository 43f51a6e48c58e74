// End-to-end: documents in right-to-left and complex scripts, and documents in fonts the catalog
// lacks, converted to PDF by the quarn command and judged by poppler's pdftotext (every character
// comes back, in logical order) and pdffonts (the stand-in faces and their styles).
// Fixtures: tests/data/fonts/scripts/make_fixtures.py (python-docx).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "pdf/pdf_test_util.h"
#include "support/test_data.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

struct Converted {
  std::string Pdf;
  std::string Text;
  std::string Fonts;
};

Converted Convert(const std::string& AName) {
  Converted c;
  c.Pdf = (std::filesystem::temp_directory_path() /
           ("quarn_scripts_" + std::to_string(::getpid()) + "_" + AName + ".pdf"))
              .string();
  TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" +
                   TestDataPath("fonts/scripts/" + AName + ".docx") + "' '" + c.Pdf + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  c.Text = RunTool("pdftotext '" + c.Pdf + "' -").Output;
  c.Fonts = RunTool("pdffonts '" + c.Pdf + "'").Output;
  std::filesystem::remove(c.Pdf);
  return c;
}

bool Has(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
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
  // Consolas is monospaced, Georgia and Garamond serif (Garamond's italic its own face), Verdana the
  // wide sans, Arial Black the bold sans; DejaVu's missing slants are made up on the upright faces.
  for (const char* face :
       {"+LiberationMono ", "+LiberationSerif ", "+LiberationSerif,Italic ", "+DejaVuSans ",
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
