// File layout of each format, offsets, page-by-page saving and the independent checks.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "pdf/pdf_document.h"
#include "pdf_test_util.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace quarn {
namespace {

using pdftest::RunTool;
using pdftest::SaveToBytes;
using pdftest::WriteTemp;

const std::string Content = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET\n" + std::string(40, ' ') +
                            "0 0 m 100 100 l S 0 0 m 100 100 l S 0 0 m 100 100 l S\n";

void AddPages(TPdfDocument& doc, int count) {
  for (int i = 0; i < count; ++i) {
    doc.AddPage();
    doc.Canvas()->Contents()->Writer().Add(Content);
  }
}

std::unique_ptr<TPdfDocument> MakeDoc(TPdfFileFormat format, std::unique_ptr<TPdfEncryption> enc = nullptr) {
  auto doc = std::make_unique<TPdfDocument>(false, 0, false, std::move(enc));
  if (format >= pdf15) doc->SetGeneratePDF15File(true);
  if (format == pdf14) doc->SetGeneratePDF15File(false);
  if (format == pdf16) doc->Root()->SetViewerPreference({vpEnforcePrintScaling});
  doc->Info()->SetTitle(u"Smith\u2019s report");
  doc->Info()->SetAuthor(u"Ren\u00E9e");
  return doc;
}

// Every "n 0 obj" at the start of a line of the file, with its offset.
std::map<int, size_t> ObjectOffsets(const std::string& pdf) {
  std::map<int, size_t> result;
  for (size_t at = pdf.find(" 0 obj\n"); at != std::string::npos; at = pdf.find(" 0 obj\n", at + 1)) {
    size_t begin = at;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(pdf[begin - 1]))) --begin;
    if (begin == at || (begin > 0 && pdf[begin - 1] != '\n')) continue;
    result[std::stoi(pdf.substr(begin, at - begin))] = begin;
  }
  return result;
}

TEST(PdfFile, Pdf13Layout) {
  auto doc = MakeDoc(pdf13);
  AddPages(*doc, 1);
  std::string pdf = SaveToBytes(*doc);
  EXPECT_EQ(pdf.rfind("%PDF-1.3\n", 0), 0u);
  size_t xref = pdf.find("\nxref\n0 ");
  ASSERT_NE(xref, std::string::npos);
  EXPECT_EQ(pdf.substr(xref + 1, 29), "xref\n0 6\n0000000000 65535 f \n");
  EXPECT_NE(pdf.find("trailer\n<</Size 6/Root 1 0 R/Info 2 0 R>>\nstartxref\n" + std::to_string(xref + 1) +
                     "\n%%EOF\n"),
            std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "\n%%EOF\n");
  // Every table entry points at the first digit of its object.
  auto offsets = ObjectOffsets(pdf);
  ASSERT_EQ(offsets.size(), 5u);
  for (auto [num, at] : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
    EXPECT_EQ(pdf.substr(xref + 1 + 9 + 20 * static_cast<size_t>(num), 20), entry) << num;
  }
}

TEST(PdfFile, HeadersOfEachFormat) {
  struct {
    TPdfFileFormat format;
    std::string header;
  } cases[] = {{pdf13, "%PDF-1.3\n"},
               {pdf14, "%PDF-1.4\n%\xE4\xE5\xE6\xF0\n"},
               {pdf15, "%PDF-1.5\n%\xF1\xF2\xF3\xF4\n"},
               {pdf16, "%PDF-1.6\n%\xF5\xF6\xF7\xF8\n"}};
  for (const auto& c : cases) {
    auto doc = MakeDoc(c.format);
    AddPages(*doc, 1);
    EXPECT_EQ(SaveToBytes(*doc).substr(0, c.header.size()), c.header);
  }
}

TEST(PdfFile, GeneratePdf15Switch) {
  TPdfDocument doc;
  EXPECT_FALSE(doc.GeneratePDF15File());
  doc.SetGeneratePDF15File(true);
  EXPECT_EQ(doc.FileFormat(), pdf15);
  doc.SetGeneratePDF15File(false);
  EXPECT_EQ(doc.FileFormat(), pdf14);
  doc.SetFileFormat(pdf16);
  doc.SetGeneratePDF15File(false);
  EXPECT_EQ(doc.FileFormat(), pdf16);
  EXPECT_TRUE(doc.GeneratePDF15File());
}

TEST(PdfFile, Pdf15UsesObjectAndCrossReferenceStreams) {
  auto doc = MakeDoc(pdf15);
  doc->SetCompressionMethod(cmNone);  // readable streams
  AddPages(*doc, 2);
  std::string pdf = SaveToBytes(*doc);
  EXPECT_EQ(pdf.find("trailer"), std::string::npos);
  EXPECT_EQ(pdf.find("\nxref\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Type/ObjStm"), std::string::npos);
  EXPECT_NE(pdf.find("/Type/XRef/W[1 2 1]"), std::string::npos);
  // Dictionaries live in the object stream: no "1 0 obj" for the catalog.
  auto offsets = ObjectOffsets(pdf);
  EXPECT_EQ(offsets.count(1), 0u);
  EXPECT_EQ(offsets.count(4), 0u);
  EXPECT_EQ(offsets.count(5), 1u);  // the first page's content stream
  size_t startxref = pdf.rfind("startxref\n");
  size_t xrefAt = std::stoul(pdf.substr(startxref + 10));
  EXPECT_NE(pdf.substr(xrefAt).find("/Type/XRef"), std::string::npos);
  EXPECT_EQ(pdf.substr(xrefAt, 7), std::to_string(doc->Xref()->ItemCount() - 2) + " 0 obj");
}

TEST(PdfFile, LargePdf15WidensTheCrossReferenceFields) {
  auto doc = MakeDoc(pdf15);
  doc->SetCompressionMethod(cmNone);
  AddPages(*doc, 300);  // 300 page dictionaries in the object stream, a file above 60000 bytes
  std::string pdf = SaveToBytes(*doc);
  ASSERT_GT(pdf.size(), 60000u);
  EXPECT_NE(pdf.find("/W[1 3 2]"), std::string::npos);
  if (pdftest::HaveTool("qpdf")) {
    std::string path = WriteTemp("large15.pdf", pdf);
    pdftest::ExpectQpdfCheck(path);
    EXPECT_EQ(Trim(RunTool("qpdf --show-npages '" + path + "'").Output), "300");
    std::remove(path.c_str());
  }
}

TEST(PdfFile, EncryptionKeepsAtLeastPdf14) {
  auto doc = MakeDoc(pdf13, TPdfEncryption::New(elRC4_128, u"", u"o", {}));
  doc->SetFileFormat(pdf13);
  AddPages(*doc, 1);
  EXPECT_EQ(SaveToBytes(*doc).rfind("%PDF-1.4\n", 0), 0u);
}

class PdfFileChecks : public ::testing::TestWithParam<std::tuple<TPdfFileFormat, TPdfEncryptionLevel>> {};

TEST_P(PdfFileChecks, QpdfCheckAndShowXref) {
  QUARN_REQUIRE_TOOL("qpdf");
  auto [format, level] = GetParam();
  auto doc = MakeDoc(format, TPdfEncryption::New(level, u"user", u"owner", {epPrinting}));
  AddPages(*doc, 3);
  std::string pdf = SaveToBytes(*doc);
  std::string path = WriteTemp("check_" + std::to_string(format) + "_" + std::to_string(level) + ".pdf", pdf);
  pdftest::ExpectQpdfCheck(path, level == elNone ? "" : "user");
  // The offsets qpdf reads are those of the objects in the file.
  auto r = RunTool("qpdf --show-xref --password=owner '" + path + "'");
  EXPECT_EQ(r.Status, 0) << r.Output;
  auto offsets = ObjectOffsets(pdf);
  // Lines "n/0: uncompressed; offset = m".
  int seen = 0;
  const std::string marker = "/0: uncompressed; offset = ";
  for (size_t at = r.Output.find(marker); at != std::string::npos; at = r.Output.find(marker, at + 1)) {
    size_t begin = r.Output.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    int num = std::stoi(r.Output.substr(begin, at - begin));
    EXPECT_EQ(offsets[num], std::stoul(r.Output.substr(at + marker.size()))) << num;
    ++seen;
  }
  EXPECT_EQ(seen, static_cast<int>(offsets.size()));
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, PdfFileChecks,
                         ::testing::Combine(::testing::Values(pdf13, pdf14, pdf15, pdf16),
                                            ::testing::Values(elNone, elRC4_40, elRC4_128)));

TEST(PdfFile, PdfinfoReadsTitleAuthorPagesAndBoxes) {
  QUARN_REQUIRE_TOOL("pdfinfo");
  TPdfDocument doc;
  doc.Info()->SetTitle(u"Smith\u2019s \u041E\u0442\u0447\u0451\u0442");
  doc.Info()->SetAuthor(u"Ren\u00E9e (R&D)");
  doc.AddPage();
  doc.SetDefaultPaperSize(psLetter);
  doc.AddPage();
  doc.SetDefaultPaperSize(psA4);
  doc.SetDefaultPageLandscape(true);
  doc.AddPage();
  std::string path = WriteTemp("info.pdf", SaveToBytes(doc));
  auto r = RunTool("pdfinfo -f 1 -l 3 '" + path + "'");
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("Title:           Smith\u2019s \u041E\u0442\u0447\u0451\u0442"), std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("Author:          Ren\u00E9e (R&D)"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Producer:        " + PdfProducerText()), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Pages:           3"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Page    1 size:  595 x 842 pts (A4)"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Page    2 size:  612 x 792 pts (letter)"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Page    3 size:  842 x 595 pts (A4)"), std::string::npos) << r.Output;
  std::remove(path.c_str());
}

TEST(PdfFile, PageFlushWritesContentBeforePageDictionaries) {
  TPdfDocument doc;
  doc.SetCompressionMethod(cmNone);
  TMemoryStream ms;
  doc.SaveToStreamDirectBegin(ms);
  for (int i = 0; i < 3; ++i) {
    doc.AddPage();
    doc.Canvas()->Contents()->Writer().Add("% page " + std::to_string(i + 1) + "\n");
    doc.SaveToStreamDirectPageFlush();
  }
  size_t afterFlushes = static_cast<size_t>(doc.SaveToStreamWriter()->Position());
  doc.SaveToStreamDirectEnd();
  std::string pdf = ms.DataString();
  auto offsets = ObjectOffsets(pdf);
  // Pages are 4, 6, 8 with their content 5, 7, 9; content streams were flushed early.
  for (int page : {4, 6, 8}) {
    EXPECT_LT(offsets[page + 1], afterFlushes);
    EXPECT_GE(offsets[page], afterFlushes);
  }
  EXPECT_LT(offsets[5], offsets[7]);
  EXPECT_GE(offsets[1], afterFlushes);  // catalog, information and page tree wait for the end
  EXPECT_GT(offsets[3], afterFlushes);
  pdftest::QpdfCheckBytes("flush.pdf", pdf);
}

TEST(PdfFile, PageFlushInEveryFormatPassesQpdf) {
  QUARN_REQUIRE_TOOL("qpdf");
  for (TPdfFileFormat format : {pdf13, pdf14, pdf15, pdf16}) {
    auto doc = MakeDoc(format, format == pdf14 ? TPdfEncryption::New(elRC4_128, u"", u"o", {}) : nullptr);
    TMemoryStream ms;
    doc->SaveToStreamDirectBegin(ms);
    for (int i = 0; i < 4; ++i) {
      doc->AddPage();
      doc->Canvas()->Contents()->Writer().Add(Content);
      doc->SaveToStreamDirectPageFlush(i == 2);
    }
    doc->SaveToStreamDirectEnd();
    std::string path = WriteTemp("flush" + std::to_string(format) + ".pdf", ms.DataString());
    pdftest::ExpectQpdfCheck(path);
    EXPECT_EQ(Trim(RunTool("qpdf --show-npages '" + path + "'").Output), "4");
    std::remove(path.c_str());
  }
}

TEST(PdfFile, FlushCurrentPageNowWritesThePage) {
  TPdfDocument doc;
  TMemoryStream ms;
  doc.SaveToStreamDirectBegin(ms);
  doc.AddPage();
  doc.SaveToStreamDirectPageFlush();
  EXPECT_LT(doc.Xref()->Items(4)->ByteOffset(), 1);  // held back
  EXPECT_GT(doc.Xref()->Items(5)->ByteOffset(), 0);
  // Forcing it later still writes it, although the last flush has passed it.
  doc.SaveToStreamDirectPageFlush(true);
  EXPECT_GT(doc.Xref()->Items(4)->ByteOffset(), 0);
  EXPECT_LT(doc.Xref()->Items(3)->ByteOffset(), 1);
  doc.SaveToStreamDirectEnd();
  pdftest::QpdfCheckBytes("flushnow.pdf", ms.DataString());
}

// The heap's live bytes where the build can tell (the sanitizer's allocator), else -1.
int64_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return -1;
#endif
}

// A long document made as the export makes it: text in a font on every page, every third page
// landscape, a bookmark and an outline item on the first page with links to it from later pages,
// a link on the second page to a bookmark made on the last, and at the end a bookmark placed back
// on the first page with a link to it. flush: each page is flushed once painted, as the export
// streams it; afterPage is told the pages made so far.
std::string LongDocument(int pages, bool flush, TPdfFileFormat format,
                         const std::function<void(int)>& afterPage = {}) {
  TPdfDocument doc(true);
  doc.SetCompressionMethod(cmNone);
  doc.SetGeneratePDF15File(format >= pdf15);
  TMemoryStream ms;
  doc.SaveToStreamDirectBegin(ms);
  TPdfCanvas& c = *doc.Canvas();
  TPdfPage* first = nullptr;
  for (int i = 0; i < pages; ++i) {
    TPdfPage* page = doc.AddPage();
    if (i % 3 == 2) page->SetPageLandscape(true);
    c.SetFont(i % 2 ? "Courier" : "Helvetica", 10);
    c.TextOut(72, 500, "Page " + std::to_string(i + 1));
    if (i == 0) {
      first = page;
      doc.CreateBookMark(700, "Start");
      doc.CreateOutline(u"Start", 1, 700);
    }
    if (i == 1) {
      doc.CreateLink(PdfRect(72, 520, 200, 500), "End");
      doc.CreateLink(PdfRect(72, 560, 200, 540), "Late");
    }
    if (i % 50 == 49) doc.CreateLink(PdfRect(72, 520, 200, 500), "Start");
    if (i == pages - 1) doc.CreateBookMark(400, "End");
    if (flush && i < pages - 1) doc.SaveToStreamDirectPageFlush();
    if (afterPage) afterPage(i + 1);
  }
  TPdfPage* last = c.Page();
  c.SetPage(first);
  doc.CreateBookMark(300, "Late");
  c.SetPage(last);
  doc.SaveToStreamDirectEnd();
  return ms.DataString();
}

// Object number -> what the object writes, the information dictionary (its dates) and the
// cross-reference stream (offsets) left out.
std::map<int, std::string> ObjectBodies(const std::string& pdf) {
  std::map<int, std::string> result;
  for (const auto& [number, at] : ObjectOffsets(pdf)) {
    const size_t begin = pdf.find(" 0 obj\n", at) + 7;
    const std::string body = pdf.substr(begin, pdf.find("\nendobj\n", begin) - begin);
    if (body.find("/CreationDate") == std::string::npos && body.find("/XRef") == std::string::npos)
      result[number] = body;
  }
  return result;
}

TEST(PdfFile, FlushedPagesKeepLittleAndWriteAsBefore) {
  // Written pages give their entries back: what the document holds grows by a few hundred bytes
  // a page (its number, size and place in the file, its dictionary's bytes shared with the pages
  // alike), not by its dictionaries or its written content stream.
  int64_t at100 = -1, at400 = -1;
  const std::string flushed = LongDocument(400, true, pdf13, [&](int made) {
    if (made == 100) at100 = LiveHeapBytes();
    if (made == 400) at400 = LiveHeapBytes();
  });
  if (at100 >= 0) {
    EXPECT_LT((at400 - at100) / 300, 400) << "live bytes per page";
  }
  // Each object, the early pages' ones among them, reads as when every page waits for the end
  // (in PDF 1.5 the pages go into the object stream); links and the bookmark placed late point at
  // the first pages.
  for (TPdfFileFormat format : {pdf13, pdf15}) {
    const auto expected = ObjectBodies(LongDocument(400, false, format));
    const auto actual = ObjectBodies(format == pdf13 ? flushed : LongDocument(400, true, format));
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_GT(expected.size(), 400u);  // the content streams at least
    for (const auto& [number, body] : expected)
      EXPECT_EQ(actual.at(number), body) << "format " << format << ", object " << number;
  }
  EXPECT_NE(flushed.find("/Late[5 0 R/XYZ 0 300 0]"), std::string::npos);
  EXPECT_NE(flushed.find("/Dest[5 0 R/XYZ 0 700 0]"), std::string::npos);
  EXPECT_NE(flushed.find("/MediaBox[0 0 842 595]"), std::string::npos);
  std::string path = WriteTemp("long.pdf", flushed);
  pdftest::ExpectQpdfCheck(path);
  if (pdftest::HaveTool("pdfinfo")) {
    auto r = RunTool("pdfinfo -f 3 -l 3 '" + path + "'");
    EXPECT_NE(r.Output.find("Page    3 size:  842 x 595 pts (A4)"), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("Pages:           400"), std::string::npos) << r.Output;
  }
  std::remove(path.c_str());
}

TEST(PdfFile, FlushedPageRefusesChanges) {
  TPdfDocument doc;
  TMemoryStream ms;
  doc.SaveToStreamDirectBegin(ms);
  TPdfPage* page = doc.AddPage();
  doc.SaveToStreamDirectPageFlush();
  // Its dictionary is no longer written from its entries: changes would be lost.
  EXPECT_THROW(doc.CreateAnnotation(asLink, PdfRect(0, 10, 10, 0)), EPdfInvalidOperation);
  EXPECT_THROW(page->SetPageWidth(100), EPdfInvalidOperation);
  EXPECT_EQ(page->PageWidth(), 595);
  EXPECT_EQ(doc.Canvas()->Contents(), nullptr);
  doc.SaveToStreamDirectEnd();
  EXPECT_NE(ms.DataString().find("/MediaBox[0 0 595 842]"), std::string::npos);
}

TEST(PdfFile, SavingErrors) {
  auto expectOp = [](auto f, const char* message) {
    try {
      f();
      ADD_FAILURE() << "no exception for " << message;
    } catch (const EPdfInvalidOperation& e) {
      EXPECT_STREQ(e.what(), message);
    }
  };
  TPdfDocument doc;
  TMemoryStream ms;
  expectOp([&] { doc.SaveToStream(ms); }, "TPdfDocument.Document is null");
  expectOp([&] { doc.SaveToStreamDirectPageFlush(); }, "SaveToStreamDirectPageFlush");
  expectOp([&] { doc.SaveToStreamDirectEnd(); }, "SaveToStreamDirectEnd");
  doc.SaveToStreamDirectBegin(ms);
  expectOp([&] { doc.SaveToStreamDirectBegin(ms); }, "SaveToStreamDirectBegin called twice");
  expectOp([&] { doc.SaveToStreamDirectPageFlush(); }, "SaveToStreamDirectPageFlush");  // no page yet
  doc.AddPage();
  doc.SaveToStreamDirectEnd();
  // The streams were consumed: a second save would write a broken file, so it is refused.
  TMemoryStream again;
  EXPECT_THROW(doc.SaveToStream(again), EPdfInvalidOperation);
  EXPECT_EQ(again.Size(), 0);
  // NewDoc starts a document that can be saved again.
  doc.NewDoc();
  doc.AddPage();
  EXPECT_NO_THROW(doc.SaveToStream(again));
}

TEST(PdfFile, SaveToFileLeavesNoPartialFile) {
  std::string path = pdftest::TempPath("saved.pdf");
  std::remove(path.c_str());
  {
    TPdfDocument doc;
    EXPECT_FALSE(doc.SaveToFile(path));  // no page: the save fails
    EXPECT_FALSE(FileExists(path));
  }
  {
    TPdfDocument doc;
    doc.AddPage();
    EXPECT_TRUE(doc.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path).rfind("%PDF-1.3", 0), 0u);
  }
  {
    // A failing save leaves an existing file as it was.
    std::string before = ReadFileBytes(path);
    TPdfDocument doc;
    EXPECT_FALSE(doc.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path), before);
  }
  {
    TPdfDocument doc;
    doc.AddPage();
    EXPECT_FALSE(doc.SaveToFile("/nonexistent-folder-quarn/x.pdf"));
  }
  // No temporary file stays behind in the folder.
  auto r = RunTool("ls '" + path + "'.* 2>/dev/null | wc -l");
  EXPECT_EQ(Trim(r.Output), "0");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace quarn
