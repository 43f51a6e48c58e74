// The printer of the Linux binding: no print spooler is driven yet. It measures pages from the
// configured paper at 300 pixels per inch and keeps its job state; given a file target it draws the
// job's pages into a picture of the page (its Handle is an os::Dc on it) and writes them, as one PDF
// file or one PNG file per page (os/draw/page_file.h), when the document ends. Abort removes what
// was written. Without a target it stays device-less (Handle is null).
#pragma once

#include <memory>
#include <string>

#include "model/platform/platform_classes.h"

namespace quarn::os {
class Dc;
class Image32;
class PageFileWriter;
}  // namespace quarn::os

namespace quarn {

class TQuarnPrinterVcl : public TQuarnPrinter {
 public:
  static constexpr int32_t kDevicePPI = 300;

  TQuarnPrinterVcl();
  ~TQuarnPrinterVcl() override;
  // The file the next job writes ("" for none); PDF for a name ending in ".pdf", else PNG pages.
  void SetFileName(const std::string& AValue) { FFileName = AValue; }
  const std::string& FileName() const { return FFileName; }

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
  // The os::Dc of the page being printed to a file target; null otherwise.
  void* Handle() override;
  // Pages the device started (BeginDoc's first page included).
  int32_t DevicePages() const { return FDevicePages; }

 private:
  bool FPortrait = true;
  bool FPrinting = false;
  bool FAborted = false;
  int32_t FPageNumber = 0;
  int32_t FDevicePages = 0;
  UString FTitle;
  std::string FFileName;
  std::unique_ptr<os::Image32> FPage;
  std::unique_ptr<os::Dc> FPageDC;
  std::unique_ptr<os::PageFileWriter> FWriter;

  void StartPage();
  void FlushPage();
  void DropJob();
};

}  // namespace quarn
