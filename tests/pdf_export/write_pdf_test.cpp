// The PDF export of an editable document: pages as laid out, page sizes, the document information,
// encryption, and that the document and the global printer are as before whatever happens. Files are
// judged with qpdf and poppler's tools when they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "editor/log_editor.h"
#include "model/core/quarn_errors.h"
#include "editor/format_registry.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "layout/phy_pages.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "model/text/phy_rows.h"
#include "model/text/char_runs.h"
#include "model/graphics/graphics.h"
#include "model/text/tables.h"
#include "model/document/log_document.h"
#include "os/metafile/emf_recorder.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_test_util.h"
#include "pdf_export/render_pages.h"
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

// Page 1's content stream, decompressed by qpdf.
std::string FirstPageContent(const std::string& path) {
  const std::string pages = RunTool("qpdf --show-pages '" + path + "'").Output;
  const size_t at = pages.find("content:");
  if (at == std::string::npos) return {};
  const int object = std::atoi(pages.c_str() + pages.find_first_not_of(" \n", at + 8));
  return RunTool("qpdf --show-object=" + std::to_string(object) + " --filtered-stream-data '" + path + "'")
      .Output;
}

TEST(WritePDF, LayingOutWritesNothingIntoThePages) {
  if (!HaveTool("qpdf") || !HaveTool("pdftotext")) GTEST_SKIP() << "needs qpdf and pdftotext";
  // Laying out selects fonts and colours for every paragraph of the document while page 1 is the
  // page being written: none of that may reach page 1, so page 1 is the same however long the rest.
  std::string first[2];
  const int paras[2] = {60, 600};
  for (int i = 0; i < 2; ++i) {
    Doc d(paras[i]);
    TQuarnWritePDF w;
    const std::string path = Export(w, d, "measure" + std::to_string(i) + ".pdf");
    ASSERT_GE(d.D.Pages()->Count(), i == 0 ? 3 : 30);
    first[i] = FirstPageContent(path);
    const std::string text = RunTool("pdftotext -f 1 -l 1 '" + path + "' -").Output;
    EXPECT_NE(text.find("Paragraph 0 lorem"), std::string::npos) << text;
    // The font is chosen before the first text is shown.
    const size_t tf = first[i].find(" Tf"), tj = first[i].find(" Tj");
    EXPECT_LT(tf, tj) << first[i].substr(0, 400);
    std::filesystem::remove(path);
  }
  ASSERT_FALSE(first[0].empty());
  EXPECT_EQ(first[0], first[1]);
}

// A stream that notes how many pages the export had begun at each write.
class TPageNotingStream : public TMemoryStream {
 public:
  explicit TPageNotingStream(const TQuarnWritePDF& AWriter) : FWriter(AWriter) {}
  int64_t Write(const void* buffer, int64_t count) override {
    PagesAtWrite.push_back(FWriter.PageCount());
    return TMemoryStream::Write(buffer, count);
  }
  std::vector<int32_t> PagesAtWrite;

 private:
  const TQuarnWritePDF& FWriter;
};

TEST(WritePDF, EachPageIsWrittenOnceItIsPaintedNotAllAtTheEnd) {
  // A long document must not keep every page's content in memory until the last one is painted:
  // a page goes to the stream while the next ones are still to come, and the file stays whole.
  // The writer gathers up to a block before it writes: the document is longer than that.
  Doc d(1200);
  TQuarnWritePDF w;
  w.SetDocument(&d.D);
  TPageNotingStream out(w);
  w.SaveToStream(out);
  const int32_t pages = w.PageCount();
  ASSERT_GE(pages, 3);
  ASSERT_FALSE(out.PagesAtWrite.empty());
  ASSERT_GT(out.Size(), int64_t(2 * TPdfBufferedStream::BlockSize));
  EXPECT_LT(out.PagesAtWrite.front(), pages);
  const std::string path = TempPath("streamed.pdf");
  out.SaveToFile(path);
  if (HaveTool("qpdf")) pdftest::ExpectQpdfCheck(path);
  if (HaveTool("pdftotext")) {
    const std::string text = RunTool("pdftotext '" + path + "' -").Output;
    EXPECT_NE(text.find("Paragraph 0 lorem"), std::string::npos);
    EXPECT_NE(text.find("Paragraph 1199 lorem"), std::string::npos);
  }
  if (HaveTool("pdfinfo")) {
    EXPECT_NE(Info(path).find("Pages:           " + std::to_string(pages)), std::string::npos);
  }
  std::filesystem::remove(path);
}

// Paragraphs of the body, table cells included, that hold rows.
int32_t ParasWithRows(TQuarnLogDocEditor& ADoc) {
  int32_t n = 0;
  TQuarnLogParasIterator walk;
  walk.FParaEvent = [&](TQuarnLogPara* APara) { n += APara->Rows()->Empty() ? 0 : 1; };
  walk.Iterate(ADoc.Paras());
  return n;
}

// The paragraphs with a row on the document's last page.
int32_t ParasOnLastPage(TQuarnLogDocEditor& ADoc) {
  std::set<const TQuarnLogPara*> paras;
  TQuarnPhyPages* pages = ADoc.Pages();
  for (TQuarnPhyRow* row : *pages->GetItems(pages->Count() - 1)->Rows()) paras.insert(row->Para());
  return int32_t(paras.size());
}

// Body text, a table running over several pages, more body text.
struct LongDoc : Doc {
  LongDoc() : Doc(120) {
    TQuarnTable* table = D.AppendTableUI(2, 90);
    for (int r = 0; r < 90; ++r)
      for (int c = 0; c < 2; ++c)
        table->GetCells(c, r)->Paras()->First()->AppendPlainText(
            u"Cell " + Utf8ToUtf16(std::to_string(r) + "/" + std::to_string(c)));
    for (int i = 0; i < 120; ++i) D.AppendPara(u"Closing paragraph " + Utf8ToUtf16(std::to_string(i)));
  }
};

// An output that notes, at each write, how many paragraphs still hold laid-out rows.
class TRowNotingStream : public TMemoryStream {
 public:
  explicit TRowNotingStream(TQuarnLogDocEditor& ADoc) : FDoc(ADoc) {}
  int64_t Write(const void* buffer, int64_t count) override {
    RowsAtWrite.push_back(ParasWithRows(FDoc));
    return TMemoryStream::Write(buffer, count);
  }
  int32_t MostRows() const {
    return RowsAtWrite.empty() ? 0 : *std::max_element(RowsAtWrite.begin(), RowsAtWrite.end());
  }
  std::vector<int32_t> RowsAtWrite;

 private:
  TQuarnLogDocEditor& FDoc;
};

TEST(WritePDF, RowsOfWrittenPagesAreLetGoWhileTheRestIsPainted) {
  // A page once written is never read again: a long export must not hold every paragraph's rows
  // until its last page. By the end only the last page's paragraphs hold any, and the pages
  // painted after the release still show all their text.
  LongDoc d;
  int32_t all = 0;
  {
    TQuarnLogParasIterator walk;
    walk.FParaEvent = [&](TQuarnLogPara*) { ++all; };
    walk.Iterate(d.D.Paras());
  }
  TQuarnWritePDF w;
  w.SetDocument(&d.D);
  TRowNotingStream out(d.D);
  w.SaveToStream(out);
  ASSERT_GE(w.PageCount(), 8);
  ASSERT_FALSE(out.RowsAtWrite.empty());
  EXPECT_EQ(out.RowsAtWrite.back(), ParasOnLastPage(d.D));
  EXPECT_LT(out.RowsAtWrite.back() * 4, all);
  const std::string path = TempPath("released.pdf");
  out.SaveToFile(path);
  if (HaveTool("qpdf")) pdftest::ExpectQpdfCheck(path);
  if (HaveTool("pdftotext")) {
    const std::string text = RunTool("pdftotext '" + path + "' -").Output;
    for (const char* words :
         {"Paragraph 119 lorem", "Cell 0/0", "Cell 45/1", "Cell 89/1", "Closing paragraph 119"})
      EXPECT_NE(text.find(words), std::string::npos) << words;
  }
  std::filesystem::remove(path);
}

TEST(WritePDF, WrittenPagesLetGoOfTheirHitAreas) {
  // A table's areas serve a screen's mouse: the pages a long table runs over let go of theirs
  // once written, as they do of their rows. The last page, which the export keeps whole, keeps
  // its own.
  Doc d(4);
  TQuarnTable* table = d.D.AppendTableUI(2, 120);
  for (int r = 0; r < 120; ++r) table->GetCells(0, r)->Paras()->First()->AppendPlainText(u"Cell");
  TQuarnWritePDF w;
  w.SetDocument(&d.D);
  TMemoryStream out;
  w.SaveToStream(out);
  const TQuarnPhyPages& pages = *d.D.Pages();
  ASSERT_GE(pages.Count(), 3);
  for (int32_t i = 0; i < pages.Count(); ++i) {
    const TQuarnPhyPage& page = *pages.GetItems(i);
    const bool last = i + 1 == pages.Count();
    ASSERT_TRUE(last || page.LastPos()->Para()->Cell()) << "the table runs over page " << i;
    const TQuarnHitAreas& areas = *page.HitAreas();
    EXPECT_EQ(areas.Find(table) != nullptr, last) << "page " << i;
    EXPECT_TRUE(areas.ByPaint().Empty());
  }
}

TEST(RenderPages, RowsOfWrittenPagesAreLetGo) {
  LongDoc d;
  const std::string dir = TempPath("rendered-pages");
  std::filesystem::remove_all(dir);
  TQuarnRenderOptions options;
  options.Dpi = 12;
  const int32_t written = QuarnRenderPages(&d.D, dir, options);
  ASSERT_GE(written, 8);
  EXPECT_EQ(written, d.D.Pages()->Count());
  EXPECT_EQ(ParasWithRows(d.D), ParasOnLastPage(d.D));
  std::filesystem::remove_all(dir);
}

TEST(WritePDF, EachPageIsWrittenAndLetGoOnceTheLayoutIsPastIt) {
  // A page is painted and written as soon as the layout can no longer change it, and its rows go
  // then, while the layout goes on: however long the document, only a few pages' rows are ever
  // alive, not every page's until the layout is done.
  Doc d(1500);
  TQuarnWritePDF w;
  w.SetDocument(&d.D);
  TRowNotingStream out(d.D);
  w.SaveToStream(out);
  const int32_t pages = w.PageCount();
  ASSERT_GE(pages, 40);
  EXPECT_GT(out.MostRows(), 0);
  EXPECT_LT(out.MostRows(), 6 * 1500 / pages) << "more than six pages' paragraphs held their rows at once";
  const std::string path = TempPath("streamed.pdf");
  out.SaveToFile(path);
  if (HaveTool("pdftotext")) {
    const std::string text = RunTool("pdftotext '" + path + "' -").Output;
    for (const char* words : {"Paragraph 0 lorem", "Paragraph 777 lorem", "Paragraph 1499 lorem"})
      EXPECT_NE(text.find(words), std::string::npos) << words;
  }
  if (HaveTool("pdfinfo")) {
    EXPECT_NE(Info(path).find("Pages:           " + std::to_string(pages)), std::string::npos);
  }
  std::filesystem::remove(path);
}

// The bytes of each page picture in ADir, by file name.
std::map<std::string, std::string> PagePictures(const std::string& ADir) {
  std::map<std::string, std::string> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(ADir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    pictures[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return pictures;
}

TEST(RenderPages, PagesPaintedAsTheLayoutGoesAreThoseOfTheWholeLayout) {
  // The whole document is painted page by page while it is laid out; a range of pages is painted
  // once the whole document is laid out. Body text, a table over several pages and the text after
  // it must come out the same either way, picture for picture.
  LongDoc d;
  const std::string streamed = TempPath("pages-streamed"), whole = TempPath("pages-whole");
  std::filesystem::remove_all(streamed);
  std::filesystem::remove_all(whole);
  TQuarnRenderOptions options;
  options.Dpi = 20;
  const int32_t count = QuarnRenderPages(&d.D, streamed, options);
  ASSERT_GE(count, 8);
  options.LastPage = count;
  ASSERT_EQ(QuarnRenderPages(&d.D, whole, options), count);
  const std::map<std::string, std::string> a = PagePictures(streamed), b = PagePictures(whole);
  ASSERT_EQ(a.size(), size_t(count));
  ASSERT_EQ(b.size(), size_t(count));
  for (const auto& [name, bytes] : a) EXPECT_TRUE(b.at(name) == bytes) << name;
  std::filesystem::remove_all(streamed);
  std::filesystem::remove_all(whole);
}

// The bytes of an export with the dates and the file identifier, which differ from run to run,
// blanked out.
std::string WithoutDates(std::string APdf) {
  for (const std::string_view key : {"(D:", "/ID ["}) {
    const char close = key[0] == '(' ? ')' : ']';
    for (size_t at = APdf.find(key); at != std::string::npos; at = APdf.find(key, at + 1))
      for (size_t i = at + key.size(); i < APdf.size() && APdf[i] != close; ++i) APdf[i] = '0';
  }
  return APdf;
}

TEST(WritePDF, DocumentsExportedOnSeveralThreadsAtOnceEachGetTheirOwnPages) {
  // A server converts documents on threads of one process: an export may not paint into, or
  // write out, the pages of an export running beside it. Each thread's file must be the one its
  // document gives exported alone.
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<Doc>> docs;
  std::vector<std::string> alone;
  for (int t = 0; t < kThreads; ++t) {
    docs.push_back(std::make_unique<Doc>(40 + 25 * t));
    docs.back()->D.AppendPara(u"The end of document " + Utf8ToUtf16(std::to_string(t)));
    TQuarnWritePDF w;
    w.SetDocument(&docs.back()->D);
    TMemoryStream out;
    w.SaveToStream(out);
    ASSERT_GE(w.PageCount(), 2);
    alone.push_back(
        WithoutDates(std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()))));
  }
  std::vector<std::string> together(kThreads);
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      try {
        for (int round = 0; round < 3; ++round) {
          TQuarnWritePDF w;
          w.SetDocument(&docs[t]->D);
          TMemoryStream out;
          w.SaveToStream(out);
          together[t] =
              WithoutDates(std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())));
          if (together[t] != alone[t]) return;
        }
      } catch (const std::exception& e) {
        errors[t] = e.what();
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(errors[t], "") << "thread " << t;
    EXPECT_TRUE(together[t] == alone[t])
        << "thread " << t << ": " << together[t].size() << " bytes, alone " << alone[t].size();
  }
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

// Each bookmark becomes a named destination at its page and row, so links to it resolve; a link
// to a name no bookmark has stays without a destination rather than pointing anywhere.
TEST(WritePDF, BookmarksAreNamedDestinationsOfTheirLinks) {
  Doc d(60);
  d.D.AppendPara(u"");
  d.D.AppendBookmark(u"Middle", u"Zanzibar middle marker");
  for (int i = 0; i < 60; ++i)
    d.D.AppendPara(u"More text lorem ipsum dolor sit amet consectetur adipiscing elit");
  d.D.AppendPara(u"");
  d.D.AppendBookmark(u"End", u"Final words");
  d.D.FirstPara()->AppendHyperlink(u"Middle", u" to the middle");
  // Spelt as the document finds it, whatever the case.
  d.D.FirstPara()->AppendHyperlink(u"END", u" to the end");
  d.D.FirstPara()->AppendHyperlink(u"Nowhere", u" to nothing");
  TQuarnWritePDF w;
  const std::string path = Export(w, d, "dests.pdf");
  const int32_t pages = w.PageCount();
  ASSERT_GE(pages, 3);
  if (HaveTool("pdfinfo")) {
    // "  page [ XYZ left top zoom ] "name"" per destination.
    const std::string dests = Info(path, "-dests");
    std::map<std::string, std::pair<int, double>> found;
    std::istringstream in(dests);
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      int page = 0;
      std::string open, kind, left;
      double top = 0;
      const size_t quote = line.find('"');
      if (fields >> page >> open >> kind >> left >> top && kind == "XYZ" && quote != std::string::npos)
        found[line.substr(quote + 1, line.rfind('"') - quote - 1)] = {page, top};
    }
    ASSERT_EQ(found.count("Middle"), 1u) << dests;
    ASSERT_EQ(found.count("End"), 1u) << dests;
    EXPECT_EQ(found["End"].first, pages) << dests;
    const auto [page, top] = found["Middle"];
    if (HaveTool("pdftotext")) {
      // The destination's top is the top of the row holding the bookmarked words.
      const std::string p = std::to_string(page);
      const std::string box = RunTool("pdftotext -bbox -f " + p + " -l " + p + " '" + path + "' -").Output;
      const size_t word = box.find(">Zanzibar<");
      ASSERT_NE(word, std::string::npos) << "page " << page;
      const size_t yMin = box.rfind("yMin=\"", word);
      const double wordTop = 842 - std::stod(box.substr(yMin + 6));
      EXPECT_NEAR(top, wordTop, 4) << box.substr(yMin, 80);
    }
  }
  if (HaveTool("qpdf")) {
    // Two of the three link annotations carry a destination; the one to no bookmark has none.
    const std::string json = RunTool("qpdf --json '" + path + "'").Output;
    int links = 0, withDest = 0;
    for (size_t at = json.find("\"/Subtype\": \"/Link\""); at != std::string::npos;
         at = json.find("\"/Subtype\": \"/Link\"", at + 1)) {
      ++links;
      const size_t open = json.rfind('{', at), close = json.find('}', at);
      if (json.substr(open, close - open).find("\"/Dest\"") != std::string::npos) ++withDest;
    }
    EXPECT_EQ(links, 3) << json.substr(0, 2000);
    EXPECT_EQ(withDest, 2);
    pdftest::ExpectQpdfCheck(path);
  }
  std::filesystem::remove(path);
}

// The destinations "pdfinfo -dests" lists, by name: page and top.
std::map<std::string, std::pair<int, double>> Destinations(const std::string& APath) {
  std::map<std::string, std::pair<int, double>> found;
  std::istringstream in(Info(APath, "-dests"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int page = 0;
    std::string open, kind, left;
    double top = 0;
    const size_t quote = line.find('"');
    if (fields >> page >> open >> kind >> left >> top && kind == "XYZ" && quote != std::string::npos)
      found[line.substr(quote + 1, line.rfind('"') - quote - 1)] = {page, top};
  }
  return found;
}

// Bookmarks of other stories than the body: one in a text box points at the page of the box's
// anchor, one in a header or a footnote has no page of its own and
// gets no destination. None of them may upset the export.
TEST(WritePDF, BookmarksInHeadersNotesAndTextBoxes) {
  Doc d(70);
  TQuarnLogPara* anchor = d.D.AppendPara(u"Anchor of the boxes");
  auto* box = dynamic_cast<TQuarnLogDocEditor*>(GetTextboxEditor(anchor->AppendTextBox()));
  ASSERT_NE(box, nullptr);
  box->AppendPara(u"Boxed title ");
  box->AppendBookmark(u"InBox", u"boxed words");
  TQuarnLogDocEditor* header = d.D.Headers()->AddDefault();
  header->AppendPara(u"Header ");
  header->AppendBookmark(u"InHeader", u"header words");
  TQuarnLogPara* note = d.D.AppendFootnote();
  ASSERT_NE(note, nullptr);
  note->AppendBookmark(u"InNote", u"note words");
  d.D.FirstPara()->AppendHyperlink(u"InBox", u" to the box");
  d.D.FirstPara()->AppendHyperlink(u"InHeader", u" to the header");
  TQuarnWritePDF w;
  const std::string path = Export(w, d, "story_dests.pdf");
  ASSERT_GE(w.PageCount(), 2);
  if (HaveTool("pdfinfo") && HaveTool("pdftotext")) {
    const auto found = Destinations(path);
    EXPECT_EQ(found.count("InHeader"), 0u);
    ASSERT_EQ(found.count("InBox"), 1u);
    // The anchor's page is the one whose text holds the anchor paragraph.
    const int page = found.at("InBox").first;
    const std::string p = std::to_string(page);
    const std::string text = RunTool("pdftotext -f " + p + " -l " + p + " '" + path + "' -").Output;
    EXPECT_NE(text.find("Anchor of the boxes"), std::string::npos) << text;
  }
  if (HaveTool("qpdf")) pdftest::ExpectQpdfCheck(path);
  std::filesystem::remove(path);
}

// A 16 x 16 bitmap of one colour, as a BMP file holds it.
std::string SolidBmp(uint32_t ARgb) {
  std::string b(54, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, 54 + 16 * 48), put32(10, 54), put32(14, 40), put32(18, 16), put32(22, 16);
  b[26] = 1, b[28] = 24;
  for (int px = 0; px < 16 * 16; ++px)
    b += {char(ARgb & 0xFF), char(ARgb >> 8 & 0xFF), char(ARgb >> 16 & 0xFF)};
  return b;
}

TQuarnCharRunPicture* AddPictureRun(TQuarnLogPara* APara, const std::string& ABytes,
                                    TQuarnPictureType AType) {
  TMemoryStream ms;
  ms.Write(ABytes.data(), int64_t(ABytes.size()));
  return APara->Runs()->AddPicture(&ms, AType);
}

// Picture runs of every story reach the file, an enhanced metafile as vectors, and a picture that
// cannot be read stands as a crossed box instead of vanishing.
TEST(WritePDF, PicturesOfEveryStoryAreInTheFile) {
  Doc d(1);
  TQuarnCharRunPicture* body = AddPictureRun(d.D.FirstPara(), SolidBmp(0xFF0000), aptBMP);
  // Loading gives the run its own size already (16 pixels at 96 per inch), before any export.
  ASSERT_NE(body->Bitmap(), nullptr);
  EXPECT_EQ(body->Bitmap()->Width(), 12);
  TQuarnTable* table = d.D.AppendTableUI(2, 1);
  AddPictureRun(table->GetCells(0, 0)->Paras()->First(), SolidBmp(0x00FF00), aptBMP);
  TQuarnLogDocEditor* header = d.D.Headers()->AddDefault();
  AddPictureRun(header->AppendPara(u"Header "), SolidBmp(0x0000FF), aptBMP);
  TQuarnLogPara* boxed = d.D.AppendPara(u"Boxed ");
  auto* box = dynamic_cast<TQuarnLogDocEditor*>(GetTextboxEditor(boxed->AppendTextBox()));
  ASSERT_NE(box, nullptr);
  AddPictureRun(box->AppendPara(u"In the box "), SolidBmp(0xFFFF00), aptBMP);
  os::TEmfRecorder rec(200, 60);
  rec.SelectFont({u"DejaVu Sans", 20});
  rec.SetBkMode(os::dbkTransparent);
  rec.ExtTextOut(10, 20, 0, nullptr, u"Vector words");
  const std::string emf = rec.Finish();
  TMemoryStream ms;
  ms.Write(emf.data(), int64_t(emf.size()));
  d.D.AppendPara(u"")->AppendPicture(ms, aptEMF);
  TQuarnCharRunPicture* broken = AddPictureRun(d.D.AppendPara(u"Broken "), "not a picture at all", aptPNG);
  TQuarnWritePDF w;
  const std::string path = Export(w, d, "pictures.pdf");
  // A readable run shows at its own size (16 pixels at 96 per inch); the unreadable one is
  // unsized again once its placeholder has been drawn.
  ASSERT_NE(body->Bitmap(), nullptr);
  EXPECT_EQ(body->Bitmap()->Width(), 12);
  ASSERT_NE(broken->Bitmap(), nullptr);
  EXPECT_EQ(broken->Bitmap()->Width(), 0);
  if (HaveTool("pdfimages")) {
    // The four bitmaps, each once: header, body, table and text box.
    const std::string list = RunTool("pdfimages -list '" + path + "'").Output;
    int images = 0;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      int page = 0, num = 0;
      std::string type;
      if (f >> page >> num >> type && type == "image") ++images;
    }
    EXPECT_EQ(images, 4) << list;
  }
  if (HaveTool("pdftotext")) {
    const std::string text = RunTool("pdftotext '" + path + "' -").Output;
    EXPECT_NE(text.find("Vector words"), std::string::npos) << text;
    EXPECT_NE(text.find("Broken"), std::string::npos) << text;
  }
  if (HaveTool("qpdf")) {
    pdftest::ExpectQpdfCheck(path);
    // The placeholder's grey crossed box is in the page's content.
    const std::string plain = path + ".qdf";
    RunTool("qpdf --qdf --object-streams=disable '" + path + "' '" + plain + "'");
    std::ifstream in(plain, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("0.5 0.5 0.5 RG"), std::string::npos);
    std::filesystem::remove(plain);
  }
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
  // An open password alone also guards the permissions (it is the owner password too).
  struct Case {
    const char16_t* open;
    const char16_t* owner;
    bool encrypted;
  } cases[] = {{u"", u"", false}, {u"open", u"owner", true}, {u"", u"owner", true}, {u"open", u"", true}};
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
  std::unique_ptr<TQuarnDocumentWriter> w = QuarnCreatePdfWriter(d.D, o);
  ASSERT_NE(w, nullptr);
  const std::string path = TempPath("seam.pdf");
  w->SaveToFile(Utf8ToUtf16(path));
  if (HaveTool("pdfinfo")) {
    EXPECT_NE(Info(path, "-meta").find("pdfaid:part"), std::string::npos);
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace quarn
