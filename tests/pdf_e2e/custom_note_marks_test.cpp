// A footnote marked by a symbol of its own (tests/data/docx_pdf/make_xml_custom_note_marks.py):
// the reference in the text shows the symbol the file gives, not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class CustomNoteMarks : public quarn::pdftest::TConvertedSuite<CustomNoteMarks> {
 public:
  static constexpr const char* Fixture = "xml_custom_note_marks.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";
};

TEST_F(CustomNoteMarks, TheReferenceShowsItsOwnMark) {
  const auto dagger = Word("Dagger");
  int marks = 0;
  for (const auto& [text, box] : Converted.Words) {
    if (std::abs(box.y1 - dagger.y1) > 8) continue;
    if (text == "\u2020") ++marks;
    EXPECT_NE(text, "1") << "the marked note's number shown in the text";
  }
  EXPECT_EQ(marks, 1) << "the dagger after Dagger";
  EXPECT_TRUE(Has("DaggerNote"));
}

}  // namespace
