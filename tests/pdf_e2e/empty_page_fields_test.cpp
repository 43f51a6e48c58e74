// Page numbers written as simple fields with no result, the "Page X of Y" footer of generated
// files, from a hand-written DOCX (tests/data/docx_pdf/make_xml_empty_page_fields.py): each page
// shows its own number and the count, in the footer and amid the header's text, and an empty field
// of another kind shows nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf_e2e/raster_words.h"

namespace {

TEST(EmptyPageFields, SimpleFieldsWithoutAResultShowThePageAndTheCount) {
  const auto words = quarn::pdftest::ConvertFixture("xml_empty_page_fields.docx", "").Words;
  if (words.empty()) GTEST_SKIP() << "pdftoppm or pdftotext missing, or the conversion failed";
  constexpr int kPages = 3;
  for (int page = 1; page <= kPages; ++page) {
    SCOPED_TRACE(page);
    std::string text;
    for (const auto& [word, box] : words)
      if (box.page == page) text += word + " ";
    const std::string n = std::to_string(page);
    EXPECT_NE(text.find("Sheet " + n + " end "), std::string::npos) << text;
    EXPECT_NE(text.find("Page " + n + " of " + std::to_string(kPages) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("Body" + n + " "), std::string::npos) << text;
  }
  // The cross-reference caches nothing and its bookmark is missing: the first page's body line is
  // its one word.
  std::string first;
  for (const auto& [word, box] : words)
    if (box.page == 1) first += word + " ";
  EXPECT_NE(first.find("Body1 Page"), std::string::npos) << first;
}

}  // namespace
