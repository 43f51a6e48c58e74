// ./quarn edit FILE: the writer control in a window. One SDL window holds a form the writer fills,
// rulers shown; FILE is loaded by its extension (a missing FILE starts empty and is created on
// save). Ctrl+S saves FILE through the editor (beside it first, then renamed over it); closing
// with unsaved changes asks whether to save. --screenshot writes the first fully painted frame as
// PNG and ends at once, or with --keep-open the last frame when the window closes.
#include "edit.h"
#include "edit_ribbon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/ini_file.h"
#include "base/ustring.h"
#include "editor/document_io.h"
#include "editor/log_editor.h"
#include "model/core/sys_options.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/sdl_host.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"

namespace quarn {

namespace {

using namespace os::toolkit;

struct EditOptions {
  std::string File;
  int64_t Width = 1024;
  int64_t Height = 768;
  std::string Screenshot;
  bool KeepOpen = false;
  bool NoRibbon = false;
};

const char* kEditUsage =
    "usage: quarn edit FILE [--size WxH] [--screenshot OUT.png] [--keep-open] [--no-ribbon]\n";

// "WxH" with two positive whole numbers; false otherwise.
bool ParseSize(const std::string& AText, int64_t& AWidth, int64_t& AHeight) {
  const size_t x = AText.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= AText.size() || AText.size() > 15) return false;
  for (size_t i = 0; i < AText.size(); ++i)
    if (i != x && (AText[i] < '0' || AText[i] > '9')) return false;
  AWidth = std::stoll(AText.substr(0, x));
  AHeight = std::stoll(AText.substr(x + 1));
  return AWidth > 0 && AHeight > 0;
}

// The file types the editor reads, by the upper-cased extension.
bool EditableType(const std::string& AFile) { return documentio::CanRead(documentio::TypeOfName(U(AFile))); }

// $XDG_CONFIG_HOME/quarn/quarn.ini, else ~/.config/quarn/quarn.ini; empty without either.
std::string OptionsFile() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return std::string(xdg) + "/quarn/quarn.ini";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/quarn/quarn.ini";
  return std::string();
}

// The frame last shown; the window layer writes it beside the target and renames it, so a failure
// leaves no file.
void WriteFrame(TSdlHost& ASdl, const std::string& APath) { ASdl.WritePng(APath); }

int Fail(const std::string& AMessage, int ACode = 1) {
  // Messages of the window layer already name the program.
  const std::string text = AMessage.rfind("quarn: ", 0) == 0 ? AMessage.substr(7) : AMessage;
  std::fprintf(stderr, "quarn: edit: %s\n", text.c_str());
  return ACode;
}

int RunEdit(const EditOptions& AOptions) {
  namespace fs = std::filesystem;
  std::string file = AOptions.File;
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  if (exists && fs::is_directory(file, ec)) return Fail(file + " is a folder");
  if (!EditableType(file)) return Fail("cannot edit files of this type: " + file);

  TSdlHost sdl(fs::path(file).filename().string() + " - Quarn", AOptions.Width, AOptions.Height);
  THost& host = sdl.Host();
  host.MakeCurrent();
  TForm form(nullptr);
  form.SetCaption(U(fs::path(file).filename().string()));
  form.SetBounds(0, 0, sdl.Width(), sdl.Height());
  form.Show();
  std::unique_ptr<TEditRibbon> ribbon;
  if (!AOptions.NoRibbon) ribbon = std::make_unique<TEditRibbon>(form);
  auto* writer = new TQuarnWriter(&form);
  writer->SetParent(&form);
  writer->SetAlign(alClient);

  std::unique_ptr<TIniFile> ini;
  const std::string iniPath = OptionsFile();
  if (!iniPath.empty() && fs::is_regular_file(iniPath, ec)) {
    ini = std::make_unique<TIniFile>(iniPath);
    writer->SysOptions()->SetIniFile(ini.get());
    writer->SysOptions()->Load(u"Options");
    writer->UpdateOptions();
  }
  if (exists) {
    try {
      writer->LoadFromFile(U(file));
    } catch (const std::exception& e) {
      return Fail(file + ": " + e.what());
    }
  }
  writer->SetFocus();

  TQuarnLogDocEditor* doc = writer->Editor()->MainDoc();
  uint64_t savedAt = doc->DirtyCount();
  auto modified = [&] { return doc->DirtyCount() != savedAt; };
  auto save = [&]() -> bool {
    try {
      writer->SaveToFile(U(file));
      savedAt = doc->DirtyCount();
      return true;
    } catch (const std::exception& e) {
      MessageDlg(U("Cannot save " + file + ": " + e.what()), mtError, {mbOK});
      return false;
    }
  };
  if (ribbon)
    ribbon->Bind(*writer, exists ? file : std::string(), save, modified, [&](const std::string& AFile) {
      file = AFile;
      savedAt = doc->DirtyCount();
      form.SetCaption(U(fs::path(file).filename().string()));
    });
  writer->SetOnKeyDown([&](TQuarnWriter*, int32_t& AKey, TShiftState AShift) {
    if ((AKey == 'S' || AKey == 's') && (AShift & ssCtrl) && !(AShift & ssAlt)) {
      AKey = 0;
      save();
    }
  });
  // A message box runs its own loop over the window's input until it has an answer.
  host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    std::weak_ptr<void> alive = AWindow.AliveToken();
    auto* modal = dynamic_cast<TForm*>(&AWindow);
    while (!alive.expired() && !(modal && modal->ModalResult() != mrNone) && !sdl.Quitting()) sdl.RunOnce(50);
  });

  sdl.Present();
  std::printf("shown\n");
  std::fflush(stdout);
  if (!AOptions.Screenshot.empty() && !AOptions.KeepOpen) {
    WriteFrame(sdl, AOptions.Screenshot);
    return 0;
  }
  for (;;) {
    if (sdl.RunOnce(200)) {
      if (form.Width() != sdl.Width() || form.Height() != sdl.Height())
        form.SetBounds(0, 0, std::max(sdl.Width(), 1), std::max(sdl.Height(), 1));
      continue;
    }
    // The window is closing.
    if (!modified()) break;
    sdl.CancelQuit();
    const TModalResult answer =
        MessageDlg(U("Save changes to " + file + "?"), mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrNo) break;
    if (answer == mrYes && save()) break;
    sdl.CancelQuit();
  }
  std::printf("closed\n");
  std::fflush(stdout);
  if (!AOptions.Screenshot.empty()) WriteFrame(sdl, AOptions.Screenshot);
  return 0;
}

}  // namespace

int QuarnEditCommand(int argc, char** argv) {
  EditOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" || a == "--screenshot") {
      if (i + 1 >= argc) return Fail(a + " needs a value\n" + kEditUsage, 2);
      const std::string value = argv[++i];
      if (a == "--screenshot") {
        options.Screenshot = value;
      } else if (!ParseSize(value, options.Width, options.Height)) {
        return Fail("--size needs WxH with two positive numbers, not \"" + value + "\"", 2);
      }
    } else if (a == "--keep-open") {
      options.KeepOpen = true;
    } else if (a == "--no-ribbon") {
      options.NoRibbon = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + "\n" + kEditUsage, 2);
    } else if (options.File.empty()) {
      options.File = a;
    } else {
      return Fail("one FILE only\n" + std::string(kEditUsage), 2);
    }
  }
  if (options.File.empty()) return Fail(std::string("needs FILE\n") + kEditUsage, 2);
  try {
    return RunEdit(options);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace quarn
