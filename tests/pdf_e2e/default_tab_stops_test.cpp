// Tabs past a paragraph's own stops (tests/data/docx_pdf/make_xml_default_tab_stops.py): the
// document's default stops, every 36 pt, stand from the margin (x 72 on a Letter page with inch
// margins), as the paragraph's own stops do.
#include <gtest/gtest.h>

#include "pdf_e2e/raster_words.h"

namespace {

class DefaultTabStops : public quarn::pdftest::TConvertedSuite<DefaultTabStops> {
 public:
  static constexpr const char* Fixture = "xml_default_tab_stops.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(DefaultTabStops, DefaultStopsStandFromTheMargin) {
  EXPECT_NEAR(Word("RightEnd").x2, 72 + 100, 1) << "the paragraph's own right stop";
  EXPECT_NEAR(Word("AfterStop").x1, 72 + 108, 1.5)
      << "the next default stop past it, not 36 pt past the stop";
  EXPECT_NEAR(Word("FromMargin").x1, 72 + 36, 1.5) << "counted from the margin, not from the indent";
}

}  // namespace
