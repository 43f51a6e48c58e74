// The platform hooks of the Linux binding and their settings.
//
// Screen resolution and the default printer's paper are settings (a headless process has neither a
// screen to ask nor a printer to open); URL opening runs a helper program with an argument list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/string_list.h"
#include "base/ustring.h"

namespace quarn {

// Appends the installed font families (fontconfig), skipping empty names, a name equal (case
// ignored) to the list's last entry and names beginning with "@".
void QuarnLinuxGetAvailableFonts(TStringList& AList);
// Starts the URL opener (default "xdg-open") with AURL as its one argument, never through a shell.
// An empty text, or one that begins with "-" (it would be read as an option), is not opened.
void QuarnLinuxOpenURL(const UString& AURL);
// The percent-encoded "file://" URL of a path (made absolute); empty for an empty path.
UString QuarnLinuxPathToUrl(const UString& APath);
// Splits a URL (RFC 3986) with escapes decoded. False, with every output empty, when it is not a
// URL or a part exceeds its capacity: scheme 32, host 256, user 128, secret 128, path 2048, extra
// information 1024 UTF-16 units.
bool QuarnLinuxDecodeURL(const UString& AURL, UString& AScheme, UString& AHostname, UString& AUsername,
                         UString& APassword, UString& AUrlPath, UString& AExtraInfo);
int32_t QuarnLinuxScreenPPIX();
int32_t QuarnLinuxScreenPPIY();
// The configured default printer's paper in millimetres; false (outputs untouched) when none is
// configured.
bool QuarnLinuxPrinterPaperSize(double& AWidthMM, double& AHeightMM);

// --- settings --------------------------------------------------------------------------------------
// Screen pixels per inch; 96 both ways until set.
void QuarnSetScreenPPI(int32_t AX, int32_t AY);
// The default printer's paper, or no default printer (the initial state).
void QuarnSetDefaultPrinterPaper(std::optional<std::pair<double, double>> AWidthHeightMM);
// The program (and leading arguments) that opens URLs; {"xdg-open"} until set.
void QuarnSetUrlOpener(std::vector<std::string> ACommand);
// Back to the initial settings.
void QuarnResetPlatformSettings();

}  // namespace quarn
