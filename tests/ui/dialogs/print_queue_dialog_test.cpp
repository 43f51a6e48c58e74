// The print set-up and the page set-up against a real print server: they run only inside
// tests/os/print_queue_smoke.sh, which starts a private cupsd with the queues "office" (default;
// A4 and Letter, two trays, two-sided) and "plain" (raw), whose device keeps each job's file.
#include <chrono>
#include <thread>

#include "dialog_fixture.h"
#include "model/platform/platform_classes.h"
#include "model/props/sep.h"
#include "platform/printer.h"
#include "ui/dialogs/preview_dialog.h"
#include "ui/dialogs/print_queue.h"
#include "ui/dialogs/small_dialogs.h"

namespace quarn::ui::testing {
namespace {

class PrintQueueDialogs : public DialogTest {
 protected:
  void SetUp() override {
    if (!std::getenv("QUARN_TEST_PRINT_QUEUES") || !std::getenv("CUPS_SERVER"))
      GTEST_SKIP() << "runs in tests/os/print_queue_smoke.sh, against its print server";
  }
  void TearDown() override { QuarnPrintDestination() = TQuarnPrintDestination(); }
  static std::vector<UString> ItemsOf(TControl& AWindow, const char16_t* AName) {
    std::vector<UString> r;
    auto* combo = Form(AWindow).Get<TComboBox>(AName);
    for (int32_t i = 0; i < combo->Items().Count(); ++i) r.push_back(combo->Items()[i]);
    return r;
  }
};

// "Print" before any set-up: the job goes to the default queue, whether asked through the window's
// print dialog (opened on that queue) or from the preview; it is listed under the document's name.
// The script checks the last job's name and copies at the device.
TEST_F(PrintQueueDialogs, PrintGoesToTheDefaultQueueUnderTheDocumentsName) {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  ASSERT_NE(printer, nullptr);
  printer->SetFileName("");
  SetText({u"printed on the default queue"});
  EXPECT_EQ(DocumentTitle(Doc()), "Untitled");
  Doc()->DocumentProps()->SetFilename(u"/somewhere/quarterly.docx");
  EXPECT_EQ(DocumentTitle(Doc()), "quarterly.docx");
  EXPECT_GT(QuarnPrintDocument(Doc()), 0);
  // Cancel prints nothing.
  Then([&](TControl& w) { Host.PostClick(Find(w, u"btnCancel")); });
  EXPECT_EQ(QuarnPrintWithDialog(Doc()), 0);
  UString shown;
  bool copies = false;
  Then([&](TControl& w) {
    shown = Form(w).Get<TComboBox>(u"cbPrinter")->Text();
    copies = Find(w, u"edCopies")->Enabled() && Find(w, u"edPages")->Enabled();
    Type(w, u"edCopies", "2");
    Host.PostClick(Find(w, u"btnOk"));
  });
  EXPECT_GT(QuarnPrintWithDialog(Doc()), 0);
  EXPECT_EQ(shown, u"office (default)");
  EXPECT_TRUE(copies);
  EXPECT_EQ(QuarnPrintDestination().Queue, "office");
}

TEST_F(PrintQueueDialogs, PrintSetupListsTheQueuesAndPrintGoesToTheChosenOne) {
  auto* printer = dynamic_cast<TQuarnPrinterVcl*>(G_QuarnPrinter);
  ASSERT_NE(printer, nullptr);
  SetText({u"printed from the dialog"});
  std::vector<UString> printers, papers, trays;
  bool fileEnabled = true, sidesEnabled = false, plainSides = true;
  UString badCopies;
  // Copies the queue cannot print keep the dialog open with the reason.
  Then([&](TControl& w) {
    Choose(w, u"cbPrinter", 1);
    Type(w, u"edCopies", "0");
    Host.PostClick(Find(w, u"btnOk"));
  });
  Then([&](TControl& box) {
    badCopies = AllText(box);
    for (TControl* c : All(box))
      if (auto* b = dynamic_cast<TButton*>(c)) Host.PostClick(b);
    for (size_t i = 0; i < Host.TopLevelCount(); ++i)
      if (auto* f = dynamic_cast<TfrmQuarnPrintSetup*>(Host.TopLevel(i)))
        Host.PostClick(f->Get<TButton>(u"btnCancel"));
  });
  TfrmQuarnPrintSetup refused;
  EXPECT_FALSE(refused.Execute(printer));
  EXPECT_NE(badCopies.find(u"Copies: enter a whole number from 1 to 9999."), UString::npos)
      << Utf16ToUtf8(badCopies);

  Then([&](TControl& w) {
    printers = ItemsOf(w, u"cbPrinter");
    // "plain" cannot print on both sides.
    Choose(w, u"cbPrinter", 2);
    plainSides = Find(w, u"cbSides")->Enabled();
    Choose(w, u"cbPrinter", 1);
    papers = ItemsOf(w, u"cbPaper");
    trays = ItemsOf(w, u"cbTray");
    fileEnabled = Find(w, u"edFile")->Enabled();
    sidesEnabled = Find(w, u"cbSides")->Enabled();
    Type(w, u"edCopies", "3");
    Type(w, u"edPages", "1");
    Choose(w, u"cbSides", 2);
    Choose(w, u"cbPaper", 2);  // Letter
    Choose(w, u"cbTray", 2);   // manual
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPrintSetup setup;
  ASSERT_TRUE(setup.Execute(printer));
  EXPECT_EQ(printers,
            (std::vector<UString>{TfrmQuarnPrintSetup::kFileTarget, u"office (default)", u"plain"}));
  EXPECT_EQ(papers,
            (std::vector<UString>{u"(printer's default)", u"iso_a4_210x297mm", u"na_letter_8.5x11in"}));
  EXPECT_EQ(trays, (std::vector<UString>{u"(printer's default)", u"tray-1", u"manual"}));
  EXPECT_FALSE(fileEnabled);
  EXPECT_TRUE(sidesEnabled);
  EXPECT_FALSE(plainSides);

  const TQuarnPrintDestination& d = QuarnPrintDestination();
  EXPECT_EQ(d.Queue, "office");
  EXPECT_EQ(d.Options.Copies, 3);
  EXPECT_EQ(d.Options.PageRanges, "1");
  EXPECT_EQ(d.Options.Sides, os::TPrintSides::ShortEdge);
  EXPECT_EQ(d.Options.Media, "na_letter_8.5x11in");
  EXPECT_EQ(d.Options.Tray, "manual");

  // The print goes to the queue; the script checks the job's options at the device.
  EXPECT_GT(QuarnPrintDocument(Doc()), 0);

  // Opened again, the dialog shows the chosen queue and options.
  UString shownPrinter, shownCopies;
  Then([&](TControl& w) {
    shownPrinter = Form(w).Get<TComboBox>(u"cbPrinter")->Text();
    shownCopies = Form(w).Get<TEdit>(u"edCopies")->Text();
  });
  TfrmQuarnPrintSetup again;
  EXPECT_FALSE(again.Execute(printer));  // cancelled
  EXPECT_EQ(shownPrinter, u"office (default)");
  EXPECT_EQ(shownCopies, u"3");
  EXPECT_EQ(QuarnPrintDestination().Queue, "office");
}

TEST_F(PrintQueueDialogs, PageSetupOffersTheQueuesPaper) {
  std::vector<UString> printers, sizes;
  UString width, height;
  Then([&](TControl& w) {
    printers = ItemsOf(w, u"cbPrinter");
    Choose(w, u"cbPrinter", 1);
    sizes = ItemsOf(w, u"cbPaperSize");
    Choose(w, u"cbPaperSize", 2);  // Letter
    width = Form(w).Get<TEdit>(u"edPaperWidth")->Text();
    height = Form(w).Get<TEdit>(u"edPaperHeight")->Text();
    Host.PostClick(Find(w, u"btnOk"));
  });
  TfrmQuarnPageSetup page;
  ASSERT_TRUE(page.Execute(&Opts, Doc()->SEP()));
  EXPECT_EQ(printers, (std::vector<UString>{u"Usual sizes", u"office", u"plain"}));
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[2], u"na_letter_8.5x11in");
  EXPECT_NEAR(Doc()->SEP()->_GetPageWidth(), 612, 0.5) << Utf16ToUtf8(width);
  EXPECT_NEAR(Doc()->SEP()->_GetPageHeight(), 792, 0.5) << Utf16ToUtf8(height);
}

}  // namespace
}  // namespace quarn::ui::testing
