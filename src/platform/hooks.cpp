/*
 * Answers platform questions from one process-wide settings record and from the font, URL and
 * process helpers. The setters write that record and the queries read it afresh on each call, so a
 * change applies from the next call on. Nothing locks it, so callers must keep setters and queries
 * from running at the same time on different threads. Text is UTF-16 at the interface and is
 * converted to UTF-8 for the helpers.
 */
#include "platform/hooks.h"

#include "os/fonts/font_list.h"
#include "os/net/uri.h"
#include "os/process/spawn.h"

namespace quarn {

namespace {

struct TSettings {
  int32_t PPIX = 96;
  int32_t PPIY = 96;
  std::optional<std::pair<double, double>> Paper;
  std::vector<std::string> Opener{"xdg-open"};
};

// Built on first use, so the record is ready even when called from another static's initialiser.
TSettings& Settings() {
  static TSettings settings;
  return settings;
}

}  // namespace

void QuarnLinuxGetAvailableFonts(TStringList& AList) {
  for (const std::string& name : os::ListFontFamilies()) {
    UString family = Utf8ToUtf16(name);
    if (family.empty() || family[0] == u'@') continue;
    // Only neighbours are compared, so a repeated family is dropped only where equal names arrive
    // one after the other.
    if (AList.Count() > 0 && SameText(family, AList[AList.Count() - 1])) continue;
    AList.Add(family);
  }
}

void QuarnLinuxOpenURL(const UString& AURL) {
  if (AURL.empty() || AURL[0] == u'-') return;
  // A copy, so the appended URL does not stay in the configured command.
  std::vector<std::string> argv = Settings().Opener;
  argv.push_back(Utf16ToUtf8(AURL));
  os::SpawnDetached(argv);
}

UString QuarnLinuxPathToUrl(const UString& APath) {
  if (APath.empty()) return UString();
  return Utf8ToUtf16(os::FilePathToUrl(Utf16ToUtf8(APath)));
}

bool QuarnLinuxDecodeURL(const UString& AURL, UString& AScheme, UString& AHostname, UString& AUsername,
                         UString& APassword, UString& AUrlPath, UString& AExtraInfo) {
  AScheme.clear();
  AHostname.clear();
  AUsername.clear();
  APassword.clear();
  AUrlPath.clear();
  AExtraInfo.clear();
  os::TUriParts parts;
  if (!os::SplitUri(Utf16ToUtf8(AURL), parts)) return false;
  // Holds references to the split parts and to the caller's outputs; capacities are checked after
  // conversion, in UTF-16 units.
  struct Part {
    const std::string& Value;
    UString& Out;
    size_t Capacity;
  } table[] = {{parts.Scheme, AScheme, 32},      {parts.HostName, AHostname, 256},
               {parts.UserName, AUsername, 128}, {parts.Password, APassword, 128},
               {parts.UrlPath, AUrlPath, 2048},  {parts.ExtraInfo, AExtraInfo, 1024}};
  for (const Part& p : table) {
    UString value = Utf8ToUtf16(p.Value);
    // A part cut to its capacity would name another resource: refuse the URL instead.
    if (value.size() > p.Capacity) {
      // Earlier rows may be stored already: a path of 2049 units fails after scheme, host, user
      // and password were written.
      for (const Part& q : table) q.Out.clear();
      return false;
    }
    p.Out = std::move(value);
  }
  return true;
}

int32_t QuarnLinuxScreenPPIX() { return Settings().PPIX; }
int32_t QuarnLinuxScreenPPIY() { return Settings().PPIY; }

bool QuarnLinuxPrinterPaperSize(double& AWidthMM, double& AHeightMM) {
  if (!Settings().Paper) return false;
  AWidthMM = Settings().Paper->first;
  AHeightMM = Settings().Paper->second;
  return true;
}

void QuarnSetScreenPPI(int32_t AX, int32_t AY) {
  // Each axis falls back by itself: (120, 0) gives 120 by 96.
  Settings().PPIX = AX > 0 ? AX : 96;
  Settings().PPIY = AY > 0 ? AY : 96;
}

void QuarnSetDefaultPrinterPaper(std::optional<std::pair<double, double>> AWidthHeightMM) {
  Settings().Paper = AWidthHeightMM;
}

void QuarnSetUrlOpener(std::vector<std::string> ACommand) {
  // With an empty command the URL itself would become the program to run.
  Settings().Opener = ACommand.empty() ? std::vector<std::string>{"xdg-open"} : std::move(ACommand);
}

void QuarnResetPlatformSettings() { Settings() = TSettings(); }

}  // namespace quarn
