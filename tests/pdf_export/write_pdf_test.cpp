// The PDF export of an editable document: pages as laid out, page sizes, the document information,
// encryption, and that the document and the global printer are as before whatever happens. Files are
// judged with qpdf and poppler's tools when they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "model/document/seams.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_test_util.h"
#include "pdf_export/write_pdf.h"

namespace quarn {
namespace {

using pdftest::HaveTool;
using pdftest::RunTool;
using pdftest::TempPath;

struct Doc {
  TQuarnErrorManager Errors;
  TQuarnLogDocEditor D{aldtMain, &Errors, nullptr};
  explicit Doc(int AParas, double APageW = 595.3, double APageH = 841.9) {
    D.MasterCHP()->SetSize(12);
    TQuarnSEP* sep = D.SEP();
    sep->SetPageWidth(APageW);
    sep->SetPageHeight(APageH);
    sep->SetMargLeft(72), sep->SetMargRight(72), sep->SetMargTop(72), sep->SetMargBottom(72);
    for (int i = 0; i < AParas; ++i)
      D.AppendPara(u"Paragraph " + Utf8ToUtf16(std::to_string(i)) +
                   u" lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor");
  }
};

std::string Export(TQuarnWritePDF& w, Doc& d, const std::string& name) {
  w.SetDocument(&d.D);
  const std::string path = TempPath(name);
  w.SaveToFile(Utf8ToUtf16(path));
  return path;
}

std::string Info(const std::string& path, const std::string& extra = "") {
  return RunTool("pdfinfo " + extra + " '" + path + "'").Output;
}

TEST(WritePDF, OnePdfPagePerLaidOutPageWithTheSectionSizeRounded) {
  Doc d(120);
  TQuarnWritePDF w;
  const std::string path = Export(w, d, "pages.pdf");
  const int32_t laidOut = d.D.Pages()->Count();
  ASSERT_GE(laidOut, 3);
  EXPECT_EQ(w.PDF()->Root() != nullptr, true);
  EXPECT_EQ(w.PageCount(), laidOut);
  if (HaveTool("pdfinfo")) {
    const std::string info = Info(path);
    EXPECT_NE(info.find("Pages:           " + std::to_string(laidOut)), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
  }
  if (HaveTool("qpdf")) pdftest::ExpectQpdfCheck(path);
  if (HaveTool("pdftotext")) {
    const std::string text = RunTool("pdftotext '" + path + "' -").Output;
    EXPECT_NE(text.find("Paragraph 0 lorem"), std::string::npos);
    EXPECT_NE(text.find("Paragraph 119 lorem"), std::string::npos);
  }
  std::filesystem::remove(path);
}

TEST(WritePDF, PageSidesAreClampedToWhatPdfAllows) {
  struct Case {
    double points;
    int32_t extent;
  } cases[] = {{0, 3}, {-50, 3}, {2.4, 3}, {841.9, 842}, {14400.4, 14400}, {1e12, 14400}, {NAN, 3}};
  for (const Case& c : cases) EXPECT_EQ(QuarnPdfPageExtent(c.points), c.extent) << c.points;
}

TEST(WritePDF, TheDocumentAndTheGlobalPrinterAreAsBeforeAfterwards) {
  struct Case {
    const char* name;
    double fontSize;
    bool fails;
  } cases[] = {{"export", 12, false}, {"font size refused", 2500, true}};
  for (const Case& c : cases) {
    Doc d(5);
    d.D.MasterCHP()->SetSize(c.fontSize);
    TQuarnPrinter* before = G_QuarnPrinter;
    const double bottom = d.D.SEP()->GetMargBottom();
    TQuarnWritePDF w;
    w.SetDocument(&d.D);
    const std::string path = TempPath(std::string("restore_") + (c.fails ? "fail" : "ok") + ".pdf");
    if (c.fails) {
      EXPECT_THROW(w.SaveToFile(Utf8ToUtf16(path)), EPdfInvalidValue) << c.name;
    } else {
      w.SaveToFile(Utf8ToUtf16(path));
    }
    EXPECT_EQ(G_QuarnPrinter, before) << c.name;
    EXPECT_EQ(d.D.SEP()->GetMargBottom(), bottom) << c.name;
    // A failed export leaves no file and no temporary.
    EXPECT_EQ(std::filesystem::exists(path), !c.fails) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path + ".quarn-part")) << c.name;
    std::filesystem::remove(path);
  }
}

TEST(WritePDF, ExportPaginatesWithTheMarginsAsSet) {
  // The text of a page ends above the bottom margin as set (it is not shrunk for the export), so
  // the PDF paginates as the document does on screen and in every other output.
  QUARN_REQUIRE_TOOL("pdftotext");
  Doc d(60);
  d.D.SEP()->SetMargBottom(400);
  TQuarnWritePDF w;
  const std::string path = Export(w, d, "margin.pdf");
  const std::string box = RunTool("pdftotext -bbox -f 1 -l 1 '" + path + "' -").Output;
  double lowest = 0;
  for (size_t at = box.find("yMax=\""); at != std::string::npos; at = box.find("yMax=\"", at + 1))
    lowest = std::max(lowest, std::stod(box.substr(at + 6)));
  EXPECT_GT(lowest, 300);
  EXPECT_LE(lowest, 842 - 400 + 4) << box;
  std::filesystem::remove(path);
}

TEST(WritePDF, InformationFromTheDocumentProperties) {
  Doc d(1);
  d.D.DocumentProps()->SetTitle(u"Quarterly report");
  d.D.DocumentProps()->SetApplication(u"");
  d.D.DocumentProps()->SetAppVersion(u"");
  TQuarnWritePDF w;
  const std::string path = Export(w, d, "info.pdf");
  EXPECT_EQ(w.PDF()->Info()->Creator(), u" ");
  if (HaveTool("pdfinfo")) {
    const std::string info = Info(path);
    EXPECT_NE(info.find("Title:           Quarterly report"), std::string::npos) << info;
  }
  std::filesystem::remove(path);
}

TEST(WritePDF, Encryption) {
  EXPECT_THROW(TQuarnWritePDF(false, u"open", u"", {}), EPdfInvalidOperation);
  struct Case {
    const char16_t* open;
    const char16_t* owner;
    bool encrypted;
  } cases[] = {{u"", u"", false}, {u"open", u"owner", true}, {u"", u"owner", true}};
  for (const Case& c : cases) {
    Doc d(3);
    TQuarnWritePDF w(false, c.open, c.owner, TPdfEncryptionPermissions{epPrinting, epContentCopy});
    const std::string path = Export(w, d, "enc.pdf");
    if (HaveTool("qpdf")) {
      const std::string pw = Utf16ToUtf8(c.open);
      const std::string show =
          RunTool("qpdf --password='" + pw + "' --show-encryption '" + path + "'").Output;
      EXPECT_EQ(show.find("File is not encrypted") == std::string::npos, c.encrypted) << show;
      if (c.encrypted && !pw.empty()) {
        EXPECT_NE(RunTool("qpdf --check --password=wrong '" + path + "'").Status, 0);
        pdftest::ExpectQpdfCheck(path, pw);
      }
    }
    std::filesystem::remove(path);
  }
}

TEST(WritePDF, RegisteredAsTheModelsPdfWriter) {
  Doc d(2);
  TQuarnPdfExportOptions o;
  o.PDFA = true;
  std::unique_ptr<TQuarnDocumentWriter> w = QuarnCreatePdfWriter(&d.D, o);
  ASSERT_NE(w, nullptr);
  const std::string path = TempPath("seam.pdf");
  w->SaveToFile(Utf8ToUtf16(path));
  if (HaveTool("pdfinfo")) EXPECT_NE(Info(path, "-meta").find("pdfaid:part"), std::string::npos);
  std::filesystem::remove(path);
  // A model document that is not editable cannot be laid out: refused, nothing written.
  TQuarnErrorManager errors;
  TQuarnLogDocument plain(&errors, nullptr);
  std::unique_ptr<TQuarnDocumentWriter> w2 = QuarnCreatePdfWriter(&plain, o);
  ASSERT_NE(w2, nullptr);
  EXPECT_THROW(w2->SaveToFile(Utf8ToUtf16(path)), Exception);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace quarn
