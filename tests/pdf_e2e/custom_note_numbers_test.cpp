// Notes marked by symbols of their own between numbered ones
// (tests/data/docx_pdf/make_xml_custom_note_numbers.py): a marked note takes no number, so the
// numbered notes after it count on without it, in the text and in front of the note alike.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

class CustomNoteNumbers : public quarn::pdftest::TConvertedSuite<CustomNoteNumbers> {
 public:
  static constexpr const char* Fixture = "xml_custom_note_numbers.docx";
  static constexpr const char* WordPages = "-f 1 -l 1";

  // The word next to AText in reading order (ASteps -1 the one before), empty when there is none.
  static std::string Beside(const std::string& AText, int ASteps) {
    const auto& words = Converted.Words;
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i].first != AText) continue;
      const long j = long(i) + ASteps;
      return j >= 0 && j < long(words.size()) ? words[size_t(j)].first : std::string();
    }
    ADD_FAILURE() << "no word " << AText;
    return {};
  }
};

TEST_F(CustomNoteNumbers, MarkedNotesTakeNoNumber) {
  struct {
    const char* Ref;   // the word the reference follows
    const char* Note;  // the note's text, after its mark
    const char* Mark;
  } const cases[] = {
      {"Alpha", "AlphaNote", "1"},      {"Star", "StarNote", "*"},   {"Beta", "BetaNote", "2"},
      {"Cross", "CrossNote", "\u2020"}, {"Gamma", "GammaNote", "1"},  // endnotes count apart
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Note);
    EXPECT_EQ(Beside(c.Ref, 1), c.Mark) << "the reference in the text";
    EXPECT_EQ(Beside(c.Note, -1), c.Mark) << "the mark in front of the note";
  }
}

}  // namespace
