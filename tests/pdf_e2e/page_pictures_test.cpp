// Page pictures of quarn render drawn as the PDF draws the page, from hand-written DOCX files of
// tests/data/docx_pdf (each generator describes its page), rendered at 72 dpi (a pixel a point).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os/image/codecs.h"
#include "os/image/pixel_buffer.h"
#include "pdf/pdf_test_util.h"

namespace {

// The leftmost and rightmost column with dark ink between rows AY1 and AY2; -1 for none.
std::pair<int, int> InkColumns(const quarn::os::TPixelBuffer& APage, int AY1, int AY2) {
  int left = -1, right = -1;
  for (int y = AY1; y < AY2 && y < APage.Height(); ++y)
    for (int x = 0; x < APage.Width(); ++x) {
      const uint32_t c = APage.Row(y)[x];
      if ((((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3 >= 128) continue;
      if (left < 0 || x < left) left = x;
      right = std::max(right, x);
    }
  return {left, right};
}

// Page one of the fixture AName of the test data, rendered at 72 dpi.
void RenderFirstPage(const char* AName, quarn::os::TPixelBuffer& APage) {
  const char* data = std::getenv("QUARN_TEST_DATA");
  if (!data) GTEST_SKIP() << "no test data";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quarn_page_pictures_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const quarn::pdftest::TRun r =
      quarn::pdftest::RunTool(std::string("'") + QUARN_CLI + "' render '" + data + "/docx_pdf/" + AName +
                              "' '" + dir.string() + "' --dpi 72 --pages 1");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::ifstream in(dir / "page-0001.png", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  ASSERT_TRUE(quarn::os::DecodeImage(quarn::os::ifUnknown, bytes.str(), APage, error)) << error;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The widened blanks of a justified line (xml_justified_picture: a justified paragraph of three
// lines in 12 pt from the one-inch margin) take its last word out to the right margin (x 540), as
// in the PDF; the paragraph's last line keeps its natural width.
TEST(PagePictures, JustifiedLinesReachTheRightMargin) {
  quarn::os::TPixelBuffer page;
  ASSERT_NO_FATAL_FAILURE(RenderFirstPage("xml_justified_picture.docx", page));
  if (page.Width() == 0) return;
  const struct {
    const char* Name;
    int Y1, Y2;
    int MinRight, MaxRight;
  } lines[] = {
      {"first line", 72, 84, 535, 541}, {"second line", 86, 98, 535, 541}, {"last line", 100, 112, 140, 170}};
  for (const auto& l : lines) {
    const auto [left, right] = InkColumns(page, l.Y1, l.Y2);
    EXPECT_NEAR(left, 72, 2) << l.Name;
    EXPECT_GE(right, l.MinRight) << l.Name;
    EXPECT_LE(right, l.MaxRight) << l.Name;
  }
}

// Pictures anchored in a header or footer are drawn whole where they reach out of its band into
// the body's room, as the PDF draws them: near the far ends of a float wrapped square and one in
// front of the text below the header's band, and of a footer's float above the footer's paragraph.
TEST(PagePictures, HeaderAndFooterPicturesReachOutOfTheirBand) {
  quarn::os::TPixelBuffer page;
  ASSERT_NO_FATAL_FAILURE(RenderFirstPage("xml_header_tall_pictures.docx", page));
  if (page.Width() == 0) return;
  const struct {
    const char* Name;
    int X, Y;
  } probes[] = {{"header, wrapped square", 102, 130},
                {"header, in front of the text", 402, 130},
                {"footer, wrapped square", 102, 650}};
  for (const auto& p : probes) {
    const uint32_t c = page.Row(p.Y)[p.X];
    EXPECT_LT((((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3, 64) << p.Name;
  }
}

}  // namespace
