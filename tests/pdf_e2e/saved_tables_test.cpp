// Tables saved as DOCX by quarn and converted from the saved file stand where, and as large as,
// they stood: every word of the page, as pdftotext finds it, is in the same place and of the
// same size as in the PDF converted from the source. The sources are hand-written DOCX files
// (tests/data/docx_pdf): rows putting their cells' edges on different lines of an uneven grid
// (make_xml_table_grid_lines.py); tables whose border stands at their indent, left-to-right
// (make_xml_table_edge.py) and right-to-left (make_xml_rtl_table_place.py); styled tables whose
// text takes the document defaults' size against the default paragraph style's
// (make_xml_table_text_size.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

namespace fs = std::filesystem;
using quarn::pdftest::BboxWords;
using quarn::pdftest::RunTool;
using quarn::pdftest::TRun;
using quarn::pdftest::TWordBox;
using TWords = std::vector<std::pair<std::string, TWordBox>>;

// The words of the PDF the host converts AFrom to; a conversion that fails is a test failure.
TWords WordsOf(const fs::path& AFrom, const fs::path& APdf) {
  const TRun r =
      RunTool(std::string("'") + QUARN_CLI + "' convert '" + AFrom.string() + "' '" + APdf.string() + "'");
  if (r.Status != 0) {
    ADD_FAILURE() << "converting " << AFrom << " failed (status " << r.Status << "): " << r.Output;
    return {};
  }
  return BboxWords(RunTool("pdftotext -bbox '" + APdf.string() + "' -").Output);
}

TEST(SavedTables, WordsStandWhereTheyStoodBeforeTheSave) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  ASSERT_NE(data, nullptr);
  if (std::system("command -v pdftotext >/dev/null 2>&1")) GTEST_SKIP() << "pdftotext missing";
  const fs::path dir = fs::temp_directory_path() / ("quarn_saved_tables_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const char* fixture : {"xml_table_grid_lines.docx", "xml_table_edge_15.docx",
                              "xml_rtl_table_place_15.docx", "xml_table_size_older.docx"}) {
    SCOPED_TRACE(fixture);
    const fs::path source = fs::path(data) / "docx_pdf" / fixture, saved = dir / "saved.docx";
    const TWords before = WordsOf(source, dir / "source.pdf");
    const TRun r = RunTool(std::string("'") + QUARN_CLI + "' convert '" + source.string() + "' '" +
                           saved.string() + "'");
    ASSERT_EQ(r.Status, 0) << r.Output;
    const TWords after = WordsOf(saved, dir / "saved.pdf");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const auto& [text, a] = before[i];
      const auto& [savedText, b] = after[i];
      EXPECT_EQ(savedText, text);
      EXPECT_EQ(b.page, a.page) << text;
      for (const auto& [was, is] : {std::pair{a.x1, b.x1}, {a.y1, b.y1}, {a.x2, b.x2}, {a.y2, b.y2}})
        EXPECT_NEAR(is, was, 0.1) << text;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
