// Paragraphs in frames a header and a footer place from the page, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_header_frames.py): on a Letter page with one-inch margins and the
// header and footer 36 pt from the page's edges, every line 14 pt, a header of "HeadLine", a
// bordered frame of three lines at 350 pt across and 30 pt down ("LogoName", "LogoStreet",
// "LogoTown") and "HeadTail"; a footer of "FootLine" and a frame at 72 pt across and 760 pt down
// ("FootFrame"); 70 body lines over two pages. The words of both pages from pdftotext, in points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

using quarn::pdftest::TWordBox;

class HeaderFrames : public quarn::pdftest::TConvertedSuite<HeaderFrames> {
 public:
  static constexpr const char* Fixture = "xml_header_frames.docx";
  static constexpr const char* WordPages = "-f 1 -l 2";

  // The word on page APage.
  static TWordBox OnPage(const std::string& AText, int APage) {
    for (const auto& [text, box] : Converted.Words)
      if (text == AText && box.page == APage) return box;
    ADD_FAILURE() << AText << " not found on page " << APage;
    return {};
  }
};

// Each page prints the frames at the place the file gives them, measured from the page's edges,
// not in their stories' flow.
TEST_F(HeaderFrames, TheFramesStandWhereThePagePlacesThem) {
  for (int page : {1, 2}) {
    SCOPED_TRACE("page " + std::to_string(page));
    const TWordBox name = OnPage("LogoName", page), street = OnPage("LogoStreet", page),
                   town = OnPage("LogoTown", page);
    EXPECT_NEAR(name.x1, 352, 3) << "7000 twentieths from the page's left edge, within its border";
    EXPECT_NEAR(name.y1, 32, 3) << "600 twentieths below the page's top edge";
    EXPECT_NEAR(street.x1, name.x1, 0.5);
    EXPECT_NEAR(street.y1 - name.y1, 14, 1) << "the frame's paragraphs one under the other";
    EXPECT_NEAR(town.y1 - street.y1, 14, 1);
    const TWordBox foot = OnPage("FootFrame", page);
    EXPECT_NEAR(foot.x1, 74, 3) << "1440 twentieths from the page's left edge";
    EXPECT_NEAR(foot.y1, 762, 3) << "15200 twentieths below the page's top edge";
  }
  // The logo frame's border runs round it, also below the header's room (the frame reaches down
  // to the top margin, where the body's room begins).
  auto darkest = [](double AX1, double AY1, double AX2, double AY2) {
    int grey = 255;
    for (double x = AX1; x <= AX2; x += 0.5)
      for (double y = AY1; y <= AY2; y += 0.5) grey = std::min(grey, At(x, y));
    return grey;
  };
  EXPECT_LT(darkest(345, 50, 350, 50), 128) << "its left border";
  EXPECT_LT(darkest(425, 72.5, 425, 77), 128) << "its bottom border";
}

// The frames take no room in their stories: the header's text after the frame stands right below
// the text before it, the header stays within its room and the body starts at the top margin on
// every page; the footer is its one line, ending 36 pt above the page's bottom.
TEST_F(HeaderFrames, TheStoriesKeepTheirHeight) {
  for (int page : {1, 2}) {
    SCOPED_TRACE("page " + std::to_string(page));
    const TWordBox line = OnPage("HeadLine", page), tail = OnPage("HeadTail", page);
    EXPECT_NEAR(line.y1, 37, 2) << "the header 36 pt from the page's top edge";
    EXPECT_NEAR(tail.y1 - line.y1, 14, 1) << "the line after the frame follows the one before it";
    EXPECT_NEAR(tail.x1, 72, 1.5);
    const TWordBox foot = OnPage("FootLine", page);
    EXPECT_NEAR(foot.y2, 755, 2.5) << "the footer's flow ends 36 pt above the page's bottom";
  }
  EXPECT_NEAR(OnPage("Body01", 1).y1, 73, 2) << "the body at the top margin";
  // A page of the body holds 46 of its 14 pt lines, the second page's first line at the margin.
  EXPECT_NEAR(OnPage("Body47", 2).y1, 73, 2);
}

}  // namespace
