/*
 * Points the model's global hooks, class factory, clipboard and printer at this platform's
 * implementations, and takes them away again. Once installed, the factory builds a new object per
 * request and hands its ownership to the caller, while the clipboard and printer are single shared
 * instances that live until removal. One flag pairs the two calls, so installing after a removal
 * builds both instances anew.
 */
#include "platform/binding.h"

#include "model/platform/platform_classes.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/gdi_win.h"
#include "platform/hooks.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "platform/timer.h"

namespace quarn {

namespace {

bool GInstalled = false;

std::unique_ptr<TQuarnObject> CreatePlatformObject(const ClassRef& AClass) {
  // By identity of the requested class, not by inheritance.
  if (AClass == ClassOf<TQuarnBitmap>()) return std::make_unique<TQuarnBitmapVcl>();
  if (AClass == ClassOf<TQuarnMetafile>()) return std::make_unique<TQuarnMetafileVcl>();
  if (AClass == ClassOf<TQuarnTimer>()) return std::make_unique<TQuarnTimerVcl>();
  if (AClass == ClassOf<TQuarnGDI>()) return std::make_unique<TQuarnGDIWin>();
  // Must throw, since no return value follows it.
  ThrowUnknownClass(AClass);
}

}  // namespace

void QuarnInstallPlatform() {
  if (GInstalled) return;
  G_QuarnClipboard = new TQuarnClipboardLinux();
  QuarnGetAvailableFonts = QuarnLinuxGetAvailableFonts;
  QuarnOpenURL = QuarnLinuxOpenURL;
  QuarnPathToUrl = QuarnLinuxPathToUrl;
  QuarnDecodeURL = QuarnLinuxDecodeURL;
  QuarnScreenPPIX = QuarnLinuxScreenPPIX;
  QuarnScreenPPIY = QuarnLinuxScreenPPIY;
  QuarnPrinterPaperSize = QuarnLinuxPrinterPaperSize;
  G_QuarnClassFactory.Install(CreatePlatformObject);
  G_QuarnPrinter = new TQuarnPrinterVcl();
  // The same printer under a second name, not another instance, so it may be deleted through only
  // one of them.
  G_QuarnProcessPrinter = G_QuarnPrinter;
  GInstalled = true;
}

void QuarnRemovePlatform() {
  if (!GInstalled) return;
  // The exchange empties the pointer before the printer is destroyed, so it never holds a freed
  // object; G_QuarnPrinter is then only cleared.
  delete G_QuarnProcessPrinter.exchange(nullptr);
  G_QuarnPrinter = nullptr;
  G_QuarnClassFactory.Reset();
  QuarnGetAvailableFonts = nullptr;
  QuarnOpenURL = nullptr;
  QuarnPathToUrl = nullptr;
  QuarnDecodeURL = nullptr;
  QuarnScreenPPIX = nullptr;
  QuarnScreenPPIY = nullptr;
  QuarnPrinterPaperSize = nullptr;
  delete G_QuarnClipboard;
  G_QuarnClipboard = nullptr;
  GInstalled = false;
}

bool QuarnPlatformInstalled() { return GInstalled; }

}  // namespace quarn
