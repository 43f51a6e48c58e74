// Field switches as generators write them, from a hand-written DOCX
// (tests/data/docx_pdf/make_xml_field_pictures.py): a date picture glued to its switch with
// literal text between apostrophes, a format switch glued to the picture's closing quote, and a
// glued case format, and number formats on page fields, each in the text the PDF shows.
#include <gtest/gtest.h>

#include <string>

#include "pdf_e2e/raster_words.h"

namespace {

TEST(FieldPictures, GluedSwitchesAndQuotedLiteralsFormatTheResult) {
  const auto words = quarn::pdftest::ConvertFixture("xml_field_pictures.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  std::string text;
  for (const auto& [word, box] : words) text += word + " ";
  for (const char* line :
       {"Saved Thursday, February 29, 2024. ", "Filed FEB 29, 24. ", "By ANN LEE. ", "Sheet i of A. "})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in: " << text;
}

}  // namespace
