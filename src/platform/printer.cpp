/*
 * Runs a print job as a small state machine around one reusable page picture. BeginDoc opens the
 * writer and the first page, NewPage hands the finished page over and prepares the next, and
 * EndDoc adds the last page and finishes the file. Without a file name there is no writer, and
 * only the job state and page counters change.
 */
#include "platform/printer.h"

#include <cmath>
#include <utility>

#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/draw/page_file.h"
#include "platform/hooks.h"

namespace quarn {

static std::pair<double, double> PaperMM() {
  double w = 210, h = 297;  // A4 when no default printer paper is configured
  // The preset A4 values survive when the hook returns false, as it then leaves them untouched.
  QuarnLinuxPrinterPaperSize(w, h);
  return {w, h};
}

int32_t TQuarnPrinterVcl::GetPageWidth() {
  auto [w, h] = PaperMM();
  // A4 upright: 210 / 25.4 * 300 = 2480.3, so 2480 pixels; turned, the 297 mm side gives 3508.
  return int32_t(std::lround((FPortrait ? w : h) / 25.4 * kDevicePPI));
}

int32_t TQuarnPrinterVcl::GetPageHeight() {
  auto [w, h] = PaperMM();
  return int32_t(std::lround((FPortrait ? h : w) / 25.4 * kDevicePPI));
}

TQuarnPrinterVcl::TQuarnPrinterVcl() = default;

TQuarnPrinterVcl::~TQuarnPrinterVcl() { DropJob(); }

void* TQuarnPrinterVcl::Handle() { return FPageDC.get(); }

// The context draws on the page picture, so it goes first. Also called when no job is open, where
// it does nothing.
void TQuarnPrinterVcl::DropJob() {
  FPageDC.reset();
  FPage.reset();
  if (FWriter) FWriter->Abort();
  FWriter.reset();
}

void TQuarnPrinterVcl::StartPage() {
  if (!FWriter) return;
  // Paper or orientation may change between pages. A new size replaces the context, so a pointer
  // from Handle must be fetched again; the same size keeps it and only whitens the picture.
  if (!FPage || FPage->Width() != GetPageWidth() || FPage->Height() != GetPageHeight()) {
    FPageDC.reset();
    FPage = std::make_unique<os::Image32>(GetPageWidth(), GetPageHeight());
    FPageDC = std::make_unique<os::Dc>(*FPage);
  } else {
    FPage->Clear(0xFFFFFF);
  }
}

void TQuarnPrinterVcl::FlushPage() {
  if (FWriter && FPage) FWriter->AddPage(*FPage);
}

void TQuarnPrinterVcl::BeginDoc() {
  DropJob();
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FDevicePages = 1;
  if (!FFileName.empty()) {
    FWriter = std::make_unique<os::PageFileWriter>(FFileName, kDevicePPI);
    try {
      StartPage();
    } catch (...) {
      DropJob();
      FPrinting = false;
      throw;
    }
  }
}

void TQuarnPrinterVcl::EndDoc() {
  FPrinting = false;
  if (!FWriter) return;
  try {
    // The last page is still pending here, since a page is added only when the next one starts or
    // the job ends.
    FlushPage();
    FWriter->Finish();
  } catch (...) {
    DropJob();
    throw;
  }
  FWriter.reset();
  FPageDC.reset();
  FPage.reset();
}

void TQuarnPrinterVcl::Abort() {
  FAborted = true;
  FPrinting = false;
  DropJob();
}

void TQuarnPrinterVcl::NewPage(TQuarnSEP* ASEP) {
  FSEP = ASEP;
  // A handler replaces the whole step, including the page output and both counters.
  if (FNewPage) {
    FNewPage(this);
    return;
  }
  if (FWriter) {
    try {
      FlushPage();
      StartPage();
    } catch (...) {
      DropJob();
      FPrinting = false;
      throw;
    }
  }
  // Reached only when the page change succeeded, so a throw leaves the counters as they were.
  ++FPageNumber;
  ++FDevicePages;
}

}  // namespace quarn
