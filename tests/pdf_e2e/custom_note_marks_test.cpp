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
  // On the line: the dagger after Dagger, and the one number, the numbered note's 1 after
  // Numbered (the marked note takes none).
  const auto dagger = Word("Dagger");
  std::string line;
  for (const auto& [text, box] : Converted.Words)
    if (std::abs(box.y1 - dagger.y1) <= 8) line += (line.empty() ? "" : " ") + text;
  EXPECT_EQ(line, "Dagger \u2020 then Numbered 1 .");
  EXPECT_TRUE(Has("DaggerNote"));
}

}  // namespace
