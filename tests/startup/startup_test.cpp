// The one start-up: the order of installing and removing, its idempotence and its roll-back, and
// that QuarnInitialize really installs the library's services (and QuarnFinalize removes them).
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <new>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/ustring.h"
#include "model/core/quarn_errors.h"
#include "model/document/log_document.h"
#include "editor/format_registry.h"
#include "model/document/seams.h"
#include "model/fields/fields.h"
#include "model/platform/platform_classes.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "pdf/pdf_document.h"
#include "platform/binding.h"
#include "platform/hooks.h"

namespace quarn {
namespace {

// --- the step runner, over a table of recording steps ----------------------------------------------

std::vector<std::string> GLog;
int GFailAt = -1;  // the install step that raises, -1 for none

template <int N>
void Install() {
  if (N == GFailAt) throw Exception("step " + std::to_string(N) + " failed");
  GLog.push_back("+" + std::to_string(N));
}
template <int N>
void Remove() {
  GLog.push_back("-" + std::to_string(N));
}

constexpr TQuarnStartupStep kRecording[] = {
    {"zero", Install<0>, Remove<0>}, {"one", Install<1>, Remove<1>}, {"two", Install<2>, Remove<2>}};

struct StartupRunner : ::testing::Test {
  void SetUp() override {
    GLog.clear();
    GFailAt = -1;
  }
};

TEST_F(StartupRunner, InstallsInOrderRemovesInReverseAndIgnoresRepeats) {
  TQuarnStartup s(kRecording);
  s.Finalize();  // not initialised: nothing to remove
  EXPECT_FALSE(s.Initialized());
  s.Initialize();
  s.Initialize();
  EXPECT_TRUE(s.Initialized());
  s.Finalize();
  s.Finalize();
  EXPECT_FALSE(s.Initialized());
  // And again after a finalise.
  s.Initialize();
  s.Finalize();
  EXPECT_EQ(GLog, (std::vector<std::string>{"+0", "+1", "+2", "-2", "-1", "-0", "+0", "+1", "+2", "-2", "-1",
                                            "-0"}));
}

TEST_F(StartupRunner, AFailingStepRemovesWhatWasInstalledBeforeIt) {
  TQuarnStartup s(kRecording);
  GFailAt = 2;
  EXPECT_THROW(s.Initialize(), Exception);
  EXPECT_FALSE(s.Initialized());
  EXPECT_EQ(GLog, (std::vector<std::string>{"+0", "+1", "-1", "-0"}));
  s.Finalize();  // nothing left to remove
  EXPECT_EQ(GLog.size(), 4u);
  // Once the cause is gone, a new attempt installs everything.
  GFailAt = -1;
  GLog.clear();
  s.Initialize();
  EXPECT_EQ(GLog, (std::vector<std::string>{"+0", "+1", "+2"}));
  s.Finalize();
}

// --- the library's start-up ---------------------------------------------------------------------------

struct LibraryStartup : ::testing::Test {
  void TearDown() override {
    QuarnFinalize();
    QuarnResetPlatformSettings();
  }
};

TEST_F(LibraryStartup, StepsComeInDependencyOrder) {
  std::vector<std::string> names;
  for (const TQuarnStartupStep& step : QuarnStartupSteps()) names.push_back(step.Name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "out-of-memory exception", "formula service", "Word 97-2003 reader", "ODT reader",
                       "RTF reader and writer", "HTML reader and writer", "package encryption",
                       "DOCX reader, writer and default styles", "spell checker library", "platform binding",
                       "PDF printer query", "PDF export"}));
}

TEST_F(LibraryStartup, InstallsAndRemovesEveryService) {
  QuarnSetDefaultPrinterPaper(std::make_pair(215.9, 279.4));
  ASSERT_FALSE(QuarnInitialized());
  EXPECT_EQ(QuarnFormulaService(), nullptr);
  EXPECT_FALSE(QuarnPlatformInstalled());
  EXPECT_EQ(CurrentPrinterPaperSize(), psUserDefined);
  EXPECT_EQ(std::get_new_handler(), nullptr);

  QuarnInitialize();
  QuarnInitialize();
  EXPECT_TRUE(QuarnInitialized());
  // Running out of memory raises std::bad_alloc whichever allocator is linked.
  ASSERT_NE(std::get_new_handler(), nullptr);
  EXPECT_THROW(std::get_new_handler()(), std::bad_alloc);
  EXPECT_NE(QuarnFormulaService(), nullptr);
  EXPECT_NE(QuarnPackageCrypto(), nullptr);
  EXPECT_TRUE(QuarnPlatformInstalled());
  EXPECT_TRUE(G_QuarnClassFactory.Installed());
  // The PDF writer sees the platform's printer: its paper at the device's resolution.
  EXPECT_EQ(CurrentPrinterPaperSize(), psLetter);
  int32_t x = 0, y = 0;
  CurrentPrinterRes(x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);

  QuarnFinalize();
  EXPECT_FALSE(QuarnInitialized());
  EXPECT_EQ(QuarnFormulaService(), nullptr);
  EXPECT_EQ(QuarnPackageCrypto(), nullptr);
  EXPECT_FALSE(QuarnPlatformInstalled());
  EXPECT_FALSE(G_QuarnClassFactory.Installed());
  EXPECT_EQ(CurrentPrinterPaperSize(), psUserDefined);
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

// A new-handler the caller installed is its own: the start-up neither replaces nor removes it.
TEST_F(LibraryStartup, KeepsTheCallersNewHandler) {
  const std::new_handler own = [] { std::abort(); };
  std::set_new_handler(own);
  QuarnInitialize();
  EXPECT_EQ(std::get_new_handler(), own);
  QuarnFinalize();
  EXPECT_EQ(std::get_new_handler(), own);
  std::set_new_handler(nullptr);
}

TEST_F(LibraryStartup, WithoutAConfiguredPrinterThePdfWriterKeepsItsDefaults) {
  QuarnInitialize();
  EXPECT_EQ(CurrentPrinterPaperSize(), psUserDefined);
  int32_t x = 0, y = 0;
  CurrentPrinterRes(x, y);
  EXPECT_EQ(x, 300);
}

TEST_F(LibraryStartup, FormulaFieldsShowTheirValuesOnlyWhileInitialised) {
  TQuarnErrorManager errors;
  TQuarnLogDocument doc(&errors, nullptr);
  TQuarnCharRunSimpleField* field = doc.Paras()->AppendPara()->AppendField(u"old", u"=2*(3+4)");
  doc.UpdateFields();  // no engine: nothing computes the value
  EXPECT_NE(Utf16ToUtf8(field->GetText()), "14");
  QuarnInitialize();
  doc.UpdateFields();
  EXPECT_EQ(Utf16ToUtf8(field->GetText()), "14");
}

}  // namespace
}  // namespace quarn
