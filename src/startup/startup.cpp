#include "startup/startup.h"

#include <cmath>
#include <exception>
#include <new>

#include "docx/docx_crypto.h"
#include "docx/docx_install.h"
#include "editor/spell_check.h"
#include "formats/doc/doc_reader.h"
#include "formats/odt/odt_reader.h"
#include "formats/html/html_format.h"
#include "formats/rtf/rtf_format.h"
#include "formula/formula_service.h"
#include "model/platform/platform_classes.h"
#include "os/events/event_loop.h"
#include "pdf/pdf_document.h"
#include "pdf_export/write_pdf.h"
#include "platform/binding.h"
#include "platform/printer.h"

namespace quarn {

namespace {

// Timers of the binding run on the default event loop; removing the binding also drops what is
// left on it, so nothing of the platform outlives the start-up.
void RemovePlatform() {
  QuarnRemovePlatform();
  os::ResetDefaultEventLoop();
}

// The PDF writer asks for the default printer's paper and resolution (a PDF page is sized as the
// printer's when no paper is given). The PDF writer may not see the platform, so the start-up,
// which sees both, answers for it from the binding's printer: the configured paper at the device
// resolution, and no printer when none is configured.
bool QueryPlatformPrinter(TPdfPrinterInfo& AInfo) {
  double widthMM = 0, heightMM = 0;
  if (!QuarnPrinterPaperSize || !QuarnPrinterPaperSize(widthMM, heightMM)) return false;
  constexpr int32_t ppi = TQuarnPrinterVcl::kDevicePPI;
  AInfo.PhysicalWidth = std::llround(widthMM / 25.4 * ppi);
  AInfo.PhysicalHeight = std::llround(heightMM / 25.4 * ppi);
  AInfo.PixelsPerInchX = ppi;
  AInfo.PixelsPerInchY = ppi;
  return true;
}

void InstallPdfPrinterQuery() { SetPdfPrinterQuery(QueryPlatformPrinter); }
void RemovePdfPrinterQuery() { SetPdfPrinterQuery(nullptr); }
// The spell checker's library is loaded on first use; finalising releases it with the rest.
void InstallSpellCheck() {}

// An allocator linked in place of the C library's (the host links one) may end the process when
// memory runs out and no new-handler is installed, where the standard one raises std::bad_alloc.
// The library's readers, layout and writers recover from std::bad_alloc (nothing half built is
// kept, no output is left), so the start-up installs a handler that raises it, unless the caller
// has installed one of its own.
[[noreturn]] void RaiseOutOfMemory() { throw std::bad_alloc(); }
void InstallOutOfMemoryHandler() {
  if (std::get_new_handler() == nullptr) std::set_new_handler(RaiseOutOfMemory);
}
void RemoveOutOfMemoryHandler() {
  if (std::get_new_handler() == RaiseOutOfMemory) std::set_new_handler(nullptr);
}

// Every service of the library, in the order of the rows of cmake/layering.txt; a step that
// uses another comes after it. A new subsystem adds its row here.
constexpr TQuarnStartupStep kSteps[] = {
    {"out-of-memory exception", InstallOutOfMemoryHandler, RemoveOutOfMemoryHandler},
    {"formula service", XLSInstallFormulaService, XLSUninstallFormulaService},
    {"Word 97-2003 reader", QuarnInstallDocReader, QuarnRemoveDocReader},
    {"ODT reader", QuarnInstallOdtReader, QuarnRemoveOdtReader},
    {"RTF reader and writer", QuarnInstallRtf, QuarnRemoveRtf},
    {"HTML reader and writer", QuarnInstallHtml, QuarnRemoveHtml},
    {"package encryption", QuarnInstallDocxCrypto, QuarnRemoveDocxCrypto},
    {"DOCX reader, writer and default styles", QuarnInstallDocx, QuarnRemoveDocx},
    {"spell checker library", InstallSpellCheck, QuarnSpellCheckUnload},
    {"platform binding", QuarnInstallPlatform, RemovePlatform},
    {"PDF printer query", InstallPdfPrinterQuery, RemovePdfPrinterQuery},
    {"PDF export", QuarnInstallPdfExport, QuarnRemovePdfExport},
};

TQuarnStartup& LibraryStartup() {
  static TQuarnStartup startup(kSteps);
  return startup;
}

}  // namespace

void TQuarnStartup::Initialize() {
  if (FInitialized) return;
  try {
    for (; FInstalled < FSteps.size(); ++FInstalled) FSteps[FInstalled].Install();
  } catch (...) {
    try {
      RemoveInstalled();
    } catch (...) {
      // The failure to install is the one to report.
    }
    throw;
  }
  FInitialized = true;
}

void TQuarnStartup::Finalize() {
  if (!FInitialized) return;
  FInitialized = false;
  RemoveInstalled();
}

void TQuarnStartup::RemoveInstalled() {
  std::exception_ptr first;
  while (FInstalled > 0) {
    --FInstalled;
    try {
      FSteps[FInstalled].Remove();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

std::span<const TQuarnStartupStep> QuarnStartupSteps() { return kSteps; }

void QuarnInitialize() { LibraryStartup().Initialize(); }
void QuarnFinalize() { LibraryStartup().Finalize(); }
bool QuarnInitialized() { return LibraryStartup().Initialized(); }

}  // namespace quarn
