// Which header and footer each page of a loaded word-processing file shows, and where the footer
// stands, judged on the exported PDF with poppler's pdftotext. The packages are written here by
// hand, so each case holds exactly the switches it tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "docx/docx_read.h"
#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "pdf/pdf_test_util.h"
#include "pdf_export/write_pdf.h"
#include "support/docx_package.h"

namespace quarn {
namespace {

using docxtest::DocumentXml;
using docxtest::DocxPackage;
using docxtest::Para;
using docxtest::WordXml;
using pdftest::HaveTool;
using pdftest::RunTool;

struct Case {
  const char* Name;
  bool TitlePg, EvenAndOdd, First, Even;
  // The header words on pages 1, 2 and 3; "-" for none.
  const char* Expected[3];
};

std::string HdrFtr(bool AHeader, const std::string& AKind, const std::string& AId) {
  return std::string("<w:") + (AHeader ? "headerReference" : "footerReference") + " w:type=\"" + AKind +
         "\" r:id=\"" + AId + "\"/>";
}

// Three pages, a default header and footer and, as the case says, first-page and even-page ones.
std::string Package(const Case& ACase) {
  const std::string pageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  std::string body = Para("Body one") + pageBreak + Para("Body two") + pageBreak + Para("Body three");
  std::string refs = HdrFtr(true, "default", "rH1") + HdrFtr(false, "default", "rF1");
  if (ACase.First) refs += HdrFtr(true, "first", "rH2") + HdrFtr(false, "first", "rF2");
  if (ACase.Even) refs += HdrFtr(true, "even", "rH3") + HdrFtr(false, "even", "rF3");
  std::string sect = "<w:sectPr>" + refs +
                     "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                     "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>" +
                     (ACase.TitlePg ? "<w:titlePg/>" : "") + "</w:sectPr>";
  DocxPackage p(DocumentXml(body, sect));
  p.Word("header", "rH1", "header1.xml", WordXml("w:hdr", Para("HdrDefault")));
  p.Word("footer", "rF1", "footer1.xml", WordXml("w:ftr", Para("FtrDefault")));
  if (ACase.First) {
    p.Word("header", "rH2", "header2.xml", WordXml("w:hdr", Para("HdrFirst")));
    p.Word("footer", "rF2", "footer2.xml", WordXml("w:ftr", Para("FtrFirst")));
  }
  if (ACase.Even) {
    p.Word("header", "rH3", "header3.xml", WordXml("w:hdr", Para("HdrEven")));
    p.Word("footer", "rF3", "footer3.xml", WordXml("w:ftr", Para("FtrEven")));
  }
  p.Word("settings", "rS", "settings.xml",
         WordXml("w:settings", ACase.EvenAndOdd ? "<w:evenAndOddHeaders/>" : ""));
  return p.Build();
}

std::string ExportPdf(const std::string& ADocx, const std::string& AName) {
  TQuarnErrorManager errors;
  TQuarnLogDocEditor doc(aldtMain, &errors, nullptr);
  TBytesStream in(ADocx);
  TQuarnReadDOCX reader(doc);
  reader.LoadFromStream(in);
  TQuarnWritePDF w;
  w.SetDocument(&doc);
  const std::string path = pdftest::TempPath(AName);
  w.SaveToFile(Utf8ToUtf16(path));
  return path;
}

std::string PageText(const std::string& APath, int APage, const std::string& AExtra = "") {
  const std::string p = std::to_string(APage);
  return RunTool("pdftotext " + AExtra + " -f " + p + " -l " + p + " '" + APath + "' -").Output;
}

// A first-page header only with the title-page switch (and none on page 1 when the switch is on
// but no first-page header exists); even-page headers only with the even-and-odd setting (and
// none on even pages when it is on but no even-page header exists). Footers follow the same rule.
TEST(DocxHeaderPages, FirstAndEvenHeadersFollowTheFilesSwitches) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const Case cases[] = {
      {"unswitched", false, false, true, true, {"Default", "Default", "Default"}},
      {"title_no_first", true, false, false, false, {"-", "Default", "Default"}},
      {"both_switches", true, true, true, true, {"First", "Even", "Default"}},
      {"even_not_defined", false, true, false, false, {"Default", "-", "Default"}},
  };
  for (const Case& c : cases) {
    const std::string path = ExportPdf(Package(c), std::string(c.Name) + ".pdf");
    for (int page = 0; page < 3; ++page) {
      const std::string text = PageText(path, page + 1);
      const std::string want = c.Expected[page];
      for (const char* kind : {"Default", "First", "Even"}) {
        const bool shown = want == kind;
        for (const char* prefix : {"Hdr", "Ftr"}) {
          const std::string word = std::string(prefix) + kind;
          EXPECT_EQ(text.find(word) != std::string::npos, shown)
              << c.Name << " page " << page + 1 << " " << word << "\n"
              << text;
        }
      }
    }
    std::filesystem::remove(path);
  }
}

// A one-line footer with a footer distance of half an inch ends half an inch above the page's
// bottom edge, whatever the bottom margin.
TEST(DocxHeaderPages, FooterStandsOnItsDistanceFromTheEdge) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const Case plain{"footer_place", false, false, false, false, {"Default", "Default", "Default"}};
  const std::string path = ExportPdf(Package(plain), "footer_place.pdf");
  const std::string box = PageText(path, 1, "-bbox");
  const size_t word = box.find(">FtrDefault<");
  ASSERT_NE(word, std::string::npos) << box;
  const size_t yMax = box.rfind("yMax=\"", word);
  ASSERT_NE(yMax, std::string::npos);
  const double bottom = 792 - std::stod(box.substr(yMax + 6));
  // The row's bottom (its descent included) is at 36 pt; the glyph box ends a little above.
  EXPECT_NEAR(bottom, 36, 4) << box.substr(yMax, 80);
  std::filesystem::remove(path);
}

// A page-count field shows the number of pages of the whole document on every page, in a footer
// or in the body, written as a simple field or as a complex one (whose cached result is stale):
// no page is painted before the document is laid out to its end.
TEST(DocxHeaderPages, PageCountFieldsCountEveryPage) {
  QUARN_REQUIRE_TOOL("pdftotext");
  const std::string simple = "<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>1</w:t></w:r></w:fldSimple>";
  const std::string complex =
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> NUMPAGES </w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  struct FieldCase {
    const char* Name;
    std::string Field;
    bool InFooter;
  };
  const FieldCase cases[] = {
      {"footer_simple", simple, true}, {"footer_complex", complex, true}, {"body_simple", simple, false}};
  constexpr int kPages = 7;
  const std::string pageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  for (const FieldCase& c : cases) {
    const std::string count = "<w:p><w:r><w:t xml:space=\"preserve\">Total </w:t></w:r>" + c.Field + "</w:p>";
    std::string body;
    for (int page = 1; page <= kPages; ++page) {
      if (page > 1) body += pageBreak;
      body += Para("Body" + std::to_string(page));
      if (!c.InFooter) body += count;
    }
    const std::string sect =
        std::string("<w:sectPr>") + (c.InFooter ? HdrFtr(false, "default", "rF1") : "") +
        "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
        "w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";
    DocxPackage p(DocumentXml(body, sect));
    if (c.InFooter) p.Word("footer", "rF1", "footer1.xml", WordXml("w:ftr", count));
    const std::string path = ExportPdf(p.Build(), std::string(c.Name) + ".pdf");
    for (int page = 1; page <= kPages; ++page) {
      const std::string text = PageText(path, page);
      EXPECT_NE(text.find("Body" + std::to_string(page)), std::string::npos) << c.Name << " page " << page;
      EXPECT_NE(text.find("Total " + std::to_string(kPages)), std::string::npos)
          << c.Name << " page " << page << "\n"
          << text;
    }
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace quarn
