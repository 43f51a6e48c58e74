// The print component on the platform's file printer: page ranges, PNG pages and PDF files checked
// with independent tools, and a job that fails while painting.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../platform/temp_dir.h"
#include "base/exception.h"
#include "components/preview_vcl.h"
#include "editor/log_editor.h"
#include "layout/paint_doc.h"
#include "layout/test_gdi.h"
#include "model/core/quarn_errors.h"
#include "model/platform/platform_classes.h"
#include "model/props/chp.h"
#include "model/props/sep.h"
#include "platform/hooks.h"
#include "platform/printer.h"
#include "support/run_command.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Prints a short numbered document through the global printer into a temporary directory and
// examines what is left there. The fixture fixes the paper and page size, fills the document and
// hands it to the print component; each test then chooses a page range and a target file and
// starts the job. PNG pages are compared byte by byte, PDF files go to command line tools when
// these are installed. Tests of failing jobs check that both the printer and the component's
// drawing surface have left print mode. The printer outlives each test, so the fixture undoes its
// settings afterwards.
std::string Slurp(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HaveTool(const char* AName) {
  // The name goes into the shell command unquoted, so pass plain program names only. The exit
  // status is 0 when the shell finds the program, and its output is thrown away.
  return std::system((std::string("command -v ") + AName + " >/dev/null 2>&1").c_str()) == 0;
}

// A document of numbered paragraphs on a small page (50 x 60 mm), printed on paper of that size so
// each printed page is a small picture.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuarnSetDefaultPrinterPaper(std::make_pair(50.0, 60.0));
    printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
    ASSERT_NE(printer, nullptr);
    doc->MasterCHP()->SetSize(10);
    TQuarnSEP* sep = doc->SEP();
    // Millimetres to points: 50 / 25.4 * 72 is about 141.7 and 60 mm is about 170.1, which matches
    // the paper set above.
    sep->SetPageWidth(50 / 25.4 * 72);
    sep->SetPageHeight(60 / 25.4 * 72);
    sep->SetMargLeft(margin);
    sep->SetMargRight(margin);
    sep->SetMargTop(margin);
    sep->SetMargBottom(margin);
    for (int i = 1; i <= 30; ++i) doc->AppendPara(u"Paragraph number " + Utf8ToUtf16(std::to_string(i)));
    print.SetDocument(doc.get());
  }
  void TearDown() override {
    printer->SetFileName("");
    // The callback may refer to a local variable of the test that has just ended, and the printer
    // is shared, so it must not stay installed.
    printer->SetOnNewPage(nullptr);
    QuarnSetDefaultPrinterPaper(std::nullopt);
  }
  int32_t PrintTo(const std::string& AName) {
    // The file name belongs to the printer and the page range to the component, so a range set
    // earlier still applies to this job.
    printer->SetFileName(dir.File(AName));
    return print.Print();
  }
  size_t FilesIn() const {
    // Counts the direct entries of the directory; the second, default-made iterator is the end.
    return size_t(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()));
  }

  double margin = 10;
  TempDir dir;
  TQuarnPrinterVcl* printer = nullptr;
  TQuarnErrorManager errors;
  std::unique_ptr<TQuarnLogDocEditor> doc = std::make_unique<TQuarnLogDocEditor>(aldtMain, &errors, nullptr);
  // Declared after the document and therefore destroyed before it, since it only holds a plain
  // pointer to it.
  TQuarnPrintVcl print{nullptr};
};

TEST(PrintRange, PropertiesTranslateOneBasedNumbers) {
  TQuarnPrintVcl print(nullptr);
  struct Case {
    int32_t Set;
    int32_t FirstIndex, FirstRead;
    int32_t LastIndex, LastRead;
  } cases[] = {
      {0, 0, 1, INT32_MAX, INT32_MAX},
      {-5, 0, 1, INT32_MAX, INT32_MAX},
      {INT32_MAX, 0, 1, INT32_MAX, INT32_MAX},
      {1, 0, 1, 0, 1},
      {3, 2, 3, 2, 3},
      {10000001, 10000000, 10000001, 10000000, 10000001},
      {10000002, 10000001, 10000002, 10000001, INT32_MAX},
  };
  // Page numbers count from 1 and indexes from 0, so 3 is stored as 2 and read back as 3. Zero,
  // negative numbers and INT32_MAX mean no limit: index 0 for the first page, INT32_MAX for the
  // last. A last index above 10000000 reads back as no limit, so 10000002 is stored as 10000001
  // but LastPage answers INT32_MAX, while FirstPage still answers 10000002.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Set);
    print.SetFirstPage(c.Set);
    print.SetLastPage(c.Set);
    EXPECT_EQ(print.PaintDoc()->FirstPage(), c.FirstIndex);
    EXPECT_EQ(print.FirstPage(), c.FirstRead);
    EXPECT_EQ(print.PaintDoc()->LastPage(), c.LastIndex);
    EXPECT_EQ(print.LastPage(), c.LastRead);
  }
}

TEST_F(PrintTest, PngPagesOfARangeAreThePagesOfTheWholeDocument) {
  const int32_t all = PrintTo("all.png");
  const int32_t count = doc->Pages()->Count();
  ASSERT_GE(count, 4) << "the fixture should span several pages";
  EXPECT_EQ(all, count);
  EXPECT_EQ(printer->DevicePages(), count);
  EXPECT_FALSE(print.GDI()->Printing());
  EXPECT_TRUE(doc->Dirty()) << "the screen must lay the document out again";

  print.SetFirstPage(2);
  print.SetLastPage(3);
  EXPECT_EQ(PrintTo("range.png"), 2);
  // Files are numbered by their place in the job and not by page, so page 2 becomes range-0001 and
  // page 3 range-0002.
  EXPECT_TRUE(fs::exists(dir.File("range-0001.png")));
  EXPECT_TRUE(fs::exists(dir.File("range-0002.png")));
  EXPECT_FALSE(fs::exists(dir.File("range-0003.png")));
  const std::string second = Slurp(dir.File("all-0002.png")), third = Slurp(dir.File("all-0003.png"));
  // Slurp gives an empty string for a file it cannot open, so this also fails if both pages are
  // missing. Comparing with == inside EXPECT_TRUE keeps picture bytes out of the failure message.
  EXPECT_TRUE(second != third);
  EXPECT_TRUE(Slurp(dir.File("range-0001.png")) == second) << "the range's first page is not page 2";
  EXPECT_TRUE(Slurp(dir.File("range-0002.png")) == third) << "the range's second page is not page 3";

  // Printing again gives the same pages: the component's areas came back after the first job.
  print.SetFirstPage(0);
  print.SetLastPage(0);
  EXPECT_EQ(PrintTo("again.png"), count);
  EXPECT_TRUE(Slurp(dir.File("again-0002.png")) == second) << "a second job printed page 2 differently";
}

TEST_F(PrintTest, PdfOfARangePassesIndependentChecks) {
  if (!HaveTool("qpdf") || !HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo missing";
  print.SetFirstPage(2);
  print.SetLastPage(3);
  EXPECT_EQ(PrintTo("range.pdf"), 2);
  EXPECT_EQ(test::RunCommand("qpdf --check '" + dir.File("range.pdf") + "' 2>&1").Status, 0);
  const test::TCommandResult info = test::RunCommand("pdfinfo '" + dir.File("range.pdf") + "'");
  EXPECT_EQ(info.Status, 0);
  // The line break after the number matters: without it a count of 20 would match too. The spaces
  // are those pdfinfo uses to line up its columns.
  EXPECT_NE(info.Output.find("Pages:           2\n"), std::string::npos) << info.Output;
}

TEST_F(PrintTest, EmptyRangeIsAClearErrorAndLeavesNothing) {
  struct Case {
    int32_t First, Last;
  } cases[] = {{4, 3}, {1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.First);
    print.SetFirstPage(c.First);
    print.SetLastPage(c.Last);
    // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
    try {
      PrintTo("empty.pdf");
      ADD_FAILURE() << "an empty range printed";
    } catch (const EArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find("Nothing to print"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FilesIn(), 0u);
    EXPECT_FALSE(printer->Printing());
    EXPECT_FALSE(print.GDI()->Printing());
  }
}

TEST_F(PrintTest, FailureWhilePaintingAbortsTheJobAndLeavesPrintMode) {
  int pages = 0;
  printer->SetOnNewPage([&](TQuarnPrinter*) {
    // Throws on the second call, when the job is already under way, so the printer has work to
    // throw away.
    if (++pages == 2) throw EWriteError("device gone");
  });
  EXPECT_THROW(PrintTo("broken.pdf"), EWriteError);
  EXPECT_FALSE(print.GDI()->Printing());
  EXPECT_FALSE(printer->Printing());
  EXPECT_TRUE(printer->Aborted());
  EXPECT_EQ(FilesIn(), 0u) << "a partial file was left behind";

  // The component and the printer are usable again.
  printer->SetOnNewPage(nullptr);
  // A full job on the same objects shows that no state of the failed one is left.
  EXPECT_EQ(PrintTo("after.png"), doc->Pages()->Count());
}

TEST_F(PrintTest, UnwritableTargetIsAClearError) {
  printer->SetFileName(dir.File("missing/sub/out.pdf"));
  EXPECT_THROW(print.Print(), Exception);
  EXPECT_FALSE(print.GDI()->Printing());
  EXPECT_FALSE(printer->Printing());
  EXPECT_FALSE(fs::exists(dir.File("missing")));
}

TEST_F(PrintTest, WithoutDocumentOrDeviceNothingIsPrinted) {
  TQuarnPrintVcl empty(nullptr);
  printer->SetFileName(dir.File("none.pdf"));
  // A component without a document answers 0 and creates no file, although the printer has a
  // usable target. The later call has a document and must throw instead.
  EXPECT_EQ(empty.Print(), 0);
  EXPECT_EQ(FilesIn(), 0u);
  printer->SetFileName("");
  EXPECT_THROW(print.Print(), Exception);
  EXPECT_FALSE(printer->Printing());
}

TEST_F(PrintTest, PrintOnAPreparedSurfaceRestoresTheAreas) {
  // At 72 dots per inch a pixel is a point, so the size of 142 by 170 given to _SaveArea below is
  // the page size in points, rounded.
  TQuarnGDITest surface(72);
  surface.SetRecording(false);
  TQuarnClientArea before;
  // Copies the values, since Area gives access to the component's own object, which the calls
  // below change and restore.
  before.Assign(*print.PaintDoc()->Area());
  print.SetFirstPage(2);
  print.SetLastPage(3);
  // The caller brackets the print here: save the areas, begin, print, end, restore. Print with a
  // surface starts no job of its own.
  print._SaveArea(142, 170, &surface);
  surface.BeginPrint(nullptr);
  EXPECT_EQ(print.Print(&surface), 2);
  surface.EndPrint();
  print._RestoreArea();
  const TQuarnClientArea& after = *print.PaintDoc()->Area();
  EXPECT_EQ(after.X2(), before.X2());
  EXPECT_EQ(after.CY2(), before.CY2());
  EXPECT_EQ(print.PaintDoc()->ScrArea()->X2(), 0);
  // The last page is still 3, so the range 50 to 3 is empty. On a prepared surface that gives 0,
  // where Print without a surface throws.
  print.SetFirstPage(50);
  EXPECT_EQ(print.Print(&surface), 0) << "an empty range paints nothing on a prepared surface";
}

}  // namespace
}  // namespace quarn
