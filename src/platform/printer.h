// The printer of the Linux binding: no print spooler is driven yet, so it is a device-less printer
// that keeps its job state and measures pages from the configured paper at 300 pixels per inch.
#pragma once

#include "model/platform/platform_classes.h"

namespace quarn {

class TQuarnPrinterVcl : public TQuarnPrinter {
 public:
  static constexpr int32_t kDevicePPI = 300;

  int32_t GetPageHeight() override;
  int32_t GetPageNumber() override { return FPageNumber; }
  int32_t GetPageWidth() override;
  bool GetPortrait() override { return FPortrait; }
  UString GetTitle() override { return FTitle; }
  // Page size and number belong to the device.
  void SetPageHeight(int32_t) override {}
  void SetPageNumber(int32_t) override {}
  void SetPageWidth(int32_t) override {}
  void SetPortrait(bool AValue) override { FPortrait = AValue; }
  void SetTitle(const UString& AValue) override { FTitle = AValue; }
  void Abort() override;
  void BeginDoc() override;
  void EndDoc() override;
  void NewPage(TQuarnSEP* ASEP) override;
  void Refresh() override {}
  bool Aborted() override { return FAborted; }
  int32_t Copies() override { return 1; }
  int32_t _Count() override { return 0; }
  TStringList* Fonts() override { return nullptr; }
  bool Printing() override { return FPrinting; }
  void* Handle() override { return nullptr; }
  // Pages the device started (BeginDoc's first page included).
  int32_t DevicePages() const { return FDevicePages; }

 private:
  bool FPortrait = true;
  bool FPrinting = false;
  bool FAborted = false;
  int32_t FPageNumber = 0;
  int32_t FDevicePages = 0;
  UString FTitle;
};

}  // namespace quarn
