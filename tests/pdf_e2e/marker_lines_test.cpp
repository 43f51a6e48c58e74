// Headings of code text as pandoc writes them (tests/data/docx_pdf/pandoc_marker_lines.md): each heading
// is opened by a bookmark, which the reader keeps as a marker in the heading's large font, before a
// run of small monospaced text. A marker prints nothing, so the heading's line is as tall as its code.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class MarkerLines : public TConvertedSuite<MarkerLines> {
 public:
  static constexpr const char* Fixture = "pandoc_marker_lines.docx";
  static constexpr const char* WordPages = "";
};

TEST_F(MarkerLines, BookmarkMarkersDoNotRaiseTheirLine) {
  std::map<std::string, TWordBox> b;
  for (const auto& [text, box] : Converted.Words) b.emplace(text, box);
  for (const char* w : {"before", "code.heading()", "of", "Plain", "plain"}) ASSERT_TRUE(b.count(w)) << w;
  // Body line, heading, body line: the same spacing either way, only the headings' lines differ.
  // The plain heading's 14-point face stands a line well taller than the code's 11 points.
  const double code = b["of"].y2 - b["before"].y2;
  const double plain = b["plain"].y2 - b["of"].y2;
  EXPECT_LT(code, plain - 2.5) << "the bookmark's heading font raised the line of code";
}

}  // namespace
