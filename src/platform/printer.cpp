#include "platform/printer.h"

#include <cmath>
#include <utility>

#include "platform/hooks.h"

namespace quarn {

static std::pair<double, double> PaperMM() {
  double w = 210, h = 297;  // A4 when no default printer paper is configured
  QuarnLinuxPrinterPaperSize(w, h);
  return {w, h};
}

int32_t TQuarnPrinterVcl::GetPageWidth() {
  auto [w, h] = PaperMM();
  return int32_t(std::lround((FPortrait ? w : h) / 25.4 * kDevicePPI));
}

int32_t TQuarnPrinterVcl::GetPageHeight() {
  auto [w, h] = PaperMM();
  return int32_t(std::lround((FPortrait ? h : w) / 25.4 * kDevicePPI));
}

void TQuarnPrinterVcl::BeginDoc() {
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FDevicePages = 1;
}

void TQuarnPrinterVcl::EndDoc() { FPrinting = false; }

void TQuarnPrinterVcl::Abort() {
  FAborted = true;
  FPrinting = false;
}

void TQuarnPrinterVcl::NewPage(TQuarnSEP* ASEP) {
  FSEP = ASEP;
  if (FNewPage) {
    FNewPage(this);
    return;
  }
  ++FPageNumber;
  ++FDevicePages;
}

}  // namespace quarn
