// Words joined by no-break spaces in a face that has no glyph of its own for them (Calibri's
// stand-in; tests/data/docx_pdf/make_xml_no_break_spaces.py): such a space is the face's space,
// measured as it is drawn, so the words after it stand where ordinary spaces put them, whether the
// spaces have runs of their own (a character style, bold) or share the words' run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

using namespace quarn::pdftest;

class NoBreakSpaces : public TConvertedSuite<NoBreakSpaces> {
 public:
  static constexpr const char* Fixture = "xml_no_break_spaces.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(NoBreakSpaces, WordsStandWhereOrdinarySpacesPutThem) {
  for (const char* word : {"words", "here"}) {
    const std::vector<TWordBox> boxes = All(word);
    ASSERT_EQ(boxes.size(), 4u) << word;
    const char* kinds[] = {"a run of its own in a character style", "the words' run", "a bold run"};
    for (size_t i = 1; i < boxes.size(); ++i)
      EXPECT_NEAR(boxes[i].x1, boxes[0].x1, 0.3) << word << " after no-break spaces in " << kinds[i - 1];
  }
}

}  // namespace
