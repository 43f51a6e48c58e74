// Converted by the quarn command from hand-written packages (tests/data/docx_pdf/
// make_xml_filename_symbols.py) and read back by poppler's pdftotext and pdffonts: a simple
// file-name field, symbol-font characters (and the dingbat families' of make_xml_dingbat_symbols.py),
// a character only a mathematical face has, families
// known only by what the font table declares of them, and a macro-enabled package whose
// content-types part is named in another case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "pdf/pdf_test_util.h"

namespace {

using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;

namespace fs = std::filesystem;

struct Converted {
  TRun Run;
  std::string Text, Fonts;
};

Converted Convert(const std::string& AName) {
  Converted c;
  const char* data = std::getenv("QUARN_TEST_DATA");
  EXPECT_NE(data, nullptr);
  if (!data) return c;
  const fs::path pdf =
      fs::temp_directory_path() / ("quarn_fsf_" + std::to_string(::getpid()) + "_" + AName + ".pdf");
  c.Run = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data + "/docx_pdf/" + AName + "' '" +
                  pdf.string() + "'");
  c.Text = RunTool("pdftotext '" + pdf.string() + "' -").Output;
  c.Fonts = RunTool("pdffonts '" + pdf.string() + "'").Output;
  std::error_code ec;
  fs::remove(pdf, ec);
  return c;
}

bool Has(const std::string& AText, const std::string& APart) {
  return AText.find(APart) != std::string::npos;
}

TEST(FieldsSymbolsFonts, FileNameSymbolAndMathCharactersPrint) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  const Converted c = Convert("xml_filename_symbols.docx");
  ASSERT_EQ(c.Run.Status, 0) << c.Run.Output;
  // The field prints the name of the file converted, not what it held when last saved.
  EXPECT_TRUE(Has(c.Text, "Name: xml_filename_symbols.docx")) << c.Text;
  // A byte the symbol encoding leaves empty prints as 8-bit text reads it.
  EXPECT_TRUE(Has(c.Text, "Sym: \u03B1\u2265\u201D")) << c.Text;
  EXPECT_TRUE(Has(c.Text, "Math: \U0001D6FC")) << c.Text;
  EXPECT_FALSE(Has(c.Text, "\uFFFD")) << c.Text;
  EXPECT_TRUE(Has(c.Fonts, "+NotoSansMath")) << c.Fonts;
}

// The second and the web dingbat families print as the characters they show, whether a symbol names
// the family or a run is set in it, never as a missing glyph: their pictures beyond the Basic
// Multilingual Plane too, drawn by the pictograph face.
TEST(FieldsSymbolsFonts, DingbatFamiliesPrintTheirCharacters) {
  QUARN_REQUIRE_TOOL("pdftotext");
  QUARN_REQUIRE_TOOL("pdffonts");
  const Converted c = Convert("xml_dingbat_symbols.docx");
  ASSERT_EQ(c.Run.Status, 0) << c.Run.Output;
  EXPECT_TRUE(Has(c.Text, "W2 sym: \u2713\u2611\u2460\u2716\u25CF")) << c.Text;
  EXPECT_TRUE(Has(c.Text, "W2 run: \u2713\u2612")) << c.Text;
  EXPECT_TRUE(Has(c.Text, "Web sym: \u2714\u25B6\u267F")) << c.Text;
  EXPECT_TRUE(Has(c.Text, "Web run: \u2714")) << c.Text;
  EXPECT_TRUE(Has(c.Text, "Web pictures: \U0001F577\U0001F698\U0001F30D\U0001F6B2")) << c.Text;
  EXPECT_TRUE(Has(c.Text, "W2 clock: \U0001F55C")) << c.Text;
  EXPECT_FALSE(Has(c.Text, "\uFFFD")) << c.Text;
  EXPECT_TRUE(Has(c.Fonts, "+Symbola")) << c.Fonts;
}

// Families no catalog has, whose names say nothing of their design, take the stand-in of the class
// the font table declares: the PANOSE number before the family, a fixed pitch as monospaced. A
// declared sans-serif keeps the general stand-in, a sans-serif too.
TEST(FieldsSymbolsFonts, DeclaredFontClassesChooseTheStandIns) {
  QUARN_REQUIRE_TOOL("pdffonts");
  const Converted c = Convert("xml_font_table_classes.docx");
  ASSERT_EQ(c.Run.Status, 0) << c.Run.Output;
  for (const char* face : {"+LiberationSerif ", "+LiberationMono ", "+DejaVuSans "})
    EXPECT_TRUE(Has(c.Fonts, face)) << face << "\n" << c.Fonts;
  EXPECT_FALSE(Has(c.Fonts, "+LiberationSans ")) << c.Fonts;
}

// Saved again by us, the document keeps what its font table declared: the copy is set in the
// same stand-ins (the save writes a font table of its own; without it every declared family fell
// to the general one).
TEST(FieldsSymbolsFonts, DeclaredFontClassesSurviveASave) {
  QUARN_REQUIRE_TOOL("pdffonts");
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const fs::path copy =
      fs::temp_directory_path() / ("quarn_fsf_" + std::to_string(::getpid()) + "_classes_copy.docx");
  const TRun save = RunTool(std::string("'") + QUARN_CLI + "' convert '" + data +
                            "/docx_pdf/xml_font_table_classes.docx' '" + copy.string() + "'");
  ASSERT_EQ(save.Status, 0) << save.Output;
  const fs::path pdf = copy.string() + ".pdf";
  const TRun run =
      RunTool(std::string("'") + QUARN_CLI + "' convert '" + copy.string() + "' '" + pdf.string() + "'");
  const std::string fonts = RunTool("pdffonts '" + pdf.string() + "'").Output;
  std::error_code ec;
  fs::remove(copy, ec);
  fs::remove(pdf, ec);
  ASSERT_EQ(run.Status, 0) << run.Output;
  // The faces by name, without their subset tags.
  auto faces = [](const std::string& AList) {
    std::set<std::string> out;
    for (size_t at = AList.find('+'); at != std::string::npos; at = AList.find('+', at + 1))
      out.insert(AList.substr(at + 1, AList.find(' ', at) - at - 1));
    return out;
  };
  EXPECT_EQ(faces(fonts), faces(Convert("xml_font_table_classes.docx").Fonts)) << fonts;
}

TEST(FieldsSymbolsFonts, PartNamesAreComparedWithoutCase) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const Converted c = Convert("xml_lower_case_types.docm");
  ASSERT_EQ(c.Run.Status, 0) << c.Run.Output;
  EXPECT_TRUE(Has(c.Text, "Macro document")) << c.Text;
}

}  // namespace
