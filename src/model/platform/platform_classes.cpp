#include "model/core/picture_types.h"
#include "model/platform/platform_classes.h"
#include "base/output_file.h"

namespace quarn {

TQuarnGetAvailableFonts QuarnGetAvailableFonts = nullptr;
TQuarnOpenURL QuarnOpenURL = nullptr;
TQuarnPathToUrl QuarnPathToUrl = nullptr;
TQuarnDecodeURL QuarnDecodeURL = nullptr;
TQuarnScreenPPIX QuarnScreenPPIX = nullptr;
TQuarnScreenPPIY QuarnScreenPPIY = nullptr;
TQuarnPrinterPaperSize QuarnPrinterPaperSize = nullptr;

std::atomic<TQuarnPrinter*> G_QuarnProcessPrinter{nullptr};
thread_local TQuarnPrinter* G_QuarnPrinter = G_QuarnProcessPrinter.load();
TQuarnClipboard* G_QuarnClipboard = nullptr;

void TQuarnBitmap::LoadFromFile(const UString& AFilename) {
  // Others may keep reading and writing the file meanwhile; the stream closes on every path.
  TFileStream stream(Utf16ToUtf8(AFilename), fmOpenRead | fmShareDenyNone);
  LoadFromStream(stream, aptUnknown);
}

void TQuarnBitmap::SaveToFile(const UString& AFilename) {
  TQuarnOutputFile out(Utf16ToUtf8(AFilename));
  SaveToStream(out.Stream(), aptUnknown);
  out.Commit();
}

void TQuarnBitmap::Scale(double AScale) {
  if (FWidth == 0 || FHeight == 0) {
    FWidth = 72;
    FHeight = 72;
  }
  int32_t pw = PixWidth(), ph = PixHeight();
  if (pw <= 0 || ph <= 0) {
    // No pixels to take the aspect from (an empty bitmap or one whose decode failed).
    FWidth *= AScale;
    FHeight *= AScale;
    return;
  }
  FWidth *= AScale;
  FHeight = double(ph) / double(pw) * FWidth;
}

}  // namespace quarn
