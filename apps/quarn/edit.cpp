// ./quarn edit FILE: the writer control in a window. One SDL window holds a form the writer fills,
// rulers shown; FILE is loaded by its extension (a missing FILE starts empty and is created on
// save). Ctrl+S saves FILE through the editor (beside it first, then renamed over it), Ctrl+Shift+S
// or F12 saves it as another file; Ctrl+F, Ctrl+H and F3 search. The title shows '*' while there
// are unsaved changes; closing with unsaved changes asks whether to save. --screenshot writes the
// first fully painted frame as PNG and ends at once, or with --keep-open the last frame when the
// window closes. Copy and paste go through the display's clipboard, so they work with other programs.
// With QUARN_EDIT_STATE=FILE set, each frame shown rewrites FILE with what a script driving the
// window waits on: the title, the modal windows, the page layout and the document's paragraphs.
#include "edit.h"
#include "edit_ribbon.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <exception>
#include <algorithm>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/ini_file.h"
#include "base/ustring.h"
#include "editor/document_io.h"
#include "editor/log_editor.h"
#include "model/core/sys_options.h"
#include "model/props/sep.h"
#include "model/text/log_para.h"
#include "model/text/log_paras.h"
#include "os/clipboard/system_clipboard.h"
#include "os/toolkit/dialogs.h"
#include "os/toolkit/forms.h"
#include "os/toolkit/sdl_host.h"
#include "ui/dialogs/find_replace_dialog.h"
#include "ui/writer/editor_imp.h"
#include "ui/writer/writer.h"
#include "ui/writer/writer_file.h"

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

// What a script driving the window cannot see from outside, written after each frame shown (so the
// screen already shows it) when it differs from the last written; beside FILE first and renamed
// over it, so a reader never finds half of it. Lines:
//   title TITLE
//   modal OPENED DEPTH CAPTION   modal windows opened so far, open now, the innermost one's caption
//   layout web|pages MARGIN      the view and the main document's left text margin
//   para TEXT                    one per paragraph of the document being edited ("table" for one)
struct TEditState {
  std::string File;
  std::string Written;
  int64_t ModalsOpened = 0;
  std::vector<std::string> ModalCaptions;

  // One line of the file: control characters (a line break inside a paragraph) become spaces.
  static std::string Line(std::string AText) {
    std::replace_if(
        AText.begin(), AText.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return AText + "\n";
  }

  void Write(const std::string& ATitle, TQuarnWriter& AWriter) {
    std::string state = Line("title " + ATitle);
    state += Line("modal " + std::to_string(ModalsOpened) + " " + std::to_string(ModalCaptions.size()) + " " +
                  (ModalCaptions.empty() ? std::string() : ModalCaptions.back()));
    TQuarnLogDocEditor* main = AWriter.Editor()->MainDoc();
    const bool web = main->DOP() && main->DOP()->WebLayout();
    state += std::string("layout ") + (web ? "web " : "pages ") +
             std::to_string(std::lround(main->SEP()->GetTextMargLeft())) + "\n";
    TQuarnLogParas* paras = AWriter.Editor()->FocusDoc()->Paras();
    for (int32_t i = 0; i < paras->Count(); ++i) {
      TQuarnLogParaItem* item = paras->GetItems(i);
      state +=
          Line(item->Type_() == alptTable ? std::string("table") : "para " + S(item->AsPara()->PlainText()));
    }
    if (state == Written) return;
    const std::string part = File + ".part";
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << state;
      if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(part, File, ec);
    if (!ec) Written = std::move(state);
  }
};

int Fail(const std::string& AMessage, int ACode = 1) {
  // Messages of the window layer already name the program.
  const std::string text = AMessage.rfind("quarn: ", 0) == 0 ? AMessage.substr(7) : AMessage;
  std::fprintf(stderr, "quarn: edit: %s\n", text.c_str());
  return ACode;
}

int RunEdit(const EditOptions& AOptions) {
  namespace fs = std::filesystem;
  const std::string file = AOptions.File;
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  if (exists && fs::is_directory(file, ec)) return Fail(file + " is a folder");
  if (!EditableType(file)) return Fail("cannot edit files of this type: " + file);

  TSdlHost sdl(fs::path(file).filename().string() + " - Quarn", AOptions.Width, AOptions.Height);
  THost& host = sdl.Host();
  host.MakeCurrent();
  // Copy and paste reach other programs through the display's clipboard while the window is open;
  // a display without one (or none that X clients can reach) keeps the clipboard in the process.
  struct TDesktopClipboard {
    TDesktopClipboard() {
      try {
        os::SetSystemClipboard(std::make_unique<os::TSystemClipboard>(std::make_unique<os::TX11Selection>()));
      } catch (const os::EClipboardError& e) {
        std::fprintf(stderr, "quarn: edit: %s; copy and paste stay inside this program\n", e.what());
      }
    }
    ~TDesktopClipboard() { os::SetSystemClipboard(nullptr); }
  } desktopClipboard;
  TForm form(nullptr);
  form.SetCaption(U(fs::path(file).filename().string()));
  form.SetBounds(0, 0, sdl.Width(), sdl.Height());
  form.Show();
  std::unique_ptr<TEditRibbon> ribbon;
  if (!AOptions.NoRibbon) ribbon = std::make_unique<TEditRibbon>(form);
  auto* writer = new TQuarnWriter(&form);
  writer->SetParent(&form);
  writer->SetAlign(alClient);
  // An error inside a command (a key, a click, a replace) ends that command only: the window says
  // so and the document, with the person's unsaved work, stays open.
  writer->Editor()->SetOnCommandError(
      [](void*, const UString& AMessage) { MessageDlg(AMessage, mtError, {mbOK}); });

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

  TQuarnWriterFile edited(*writer, file);
  // The title names the file, a leading '*' while it has unsaved changes.
  bool titleModified = false;
  auto showTitle = [&] {
    titleModified = edited.Modified();
    form.SetCaption(U(edited.Title()));
    sdl.SetTitle(edited.Title() + " - Quarn");
  };
  edited.OnChange = showTitle;
  auto save = [&] { return edited.Save(); };
  auto saveAs = [&] { return edited.SaveAs(); };
  auto modified = [&] { return edited.Modified(); };
  if (ribbon) {
    ribbon->Bind(*writer, exists ? file : std::string(), save, saveAs, modified,
                 [&](const std::string& AFile) { edited.Loaded(AFile); });
    edited.OnRenamed = [&](const std::string& AFile) { ribbon->Opened(AFile); };
  }
  // A search continued with F3 past the end goes on from the start; found nowhere, it is told.
  writer->SetOnExternalCommand([&](void*, TQuarnCommand ACommand, bool& AHandled) {
    if (ACommand != oqcExternalFindNotFound) return;
    AHandled = true;
    if (!ui::FindNextWrapping(writer->Editor()))
      MessageDlg(ui::NotFoundMessage(writer->Editor()->FocusDoc()->FindReplace()->CurrFind()), mtInformation,
                 {mbOK});
  });
  writer->SetOnKeyDown([&](TQuarnWriter*, int32_t& AKey, TShiftState AShift) {
    const bool ctrl = (AShift & ssCtrl) && !(AShift & ssAlt);
    if (ctrl && (AKey == 'S' || AKey == 's')) {
      AKey = 0;
      (AShift & ssShift) ? saveAs() : save();
    } else if (AKey == vkF12 && !(AShift & (ssCtrl | ssAlt | ssShift))) {
      AKey = 0;
      saveAs();
    } else if (ribbon) {
      if (ribbon->ShortCut(AKey, AShift)) AKey = 0;
    } else if (ctrl && !(AShift & ssShift) && (AKey == 'F' || AKey == 'H')) {
      // Without the ribbon the search has no action list: the dialog runs directly.
      const bool replace = AKey == 'H';
      AKey = 0;
      ui::TfrmFindReplace dlg;
      dlg.Execute(writer->Editor(), replace);
    } else if (AKey == vkF1 + 2 && !(AShift & (ssCtrl | ssAlt | ssShift))) {
      AKey = 0;
      writer->Editor()->CommandUI(oqcExternalFindNext);
    }
  });
  std::unique_ptr<TEditState> state;
  if (const char* path = std::getenv("QUARN_EDIT_STATE"); path && *path) {
    state = std::make_unique<TEditState>();
    state->File = path;
    sdl.SetOnPresent([&] { state->Write(edited.Title() + " - Quarn", *writer); });
  }
  // The hook reads the writer and the state: it ends before either does.
  struct TUnhook {
    TSdlHost& Sdl;
    ~TUnhook() { Sdl.SetOnPresent(nullptr); }
  } unhook{sdl};
  // A modal window (a dialog, a message box, a popup menu) runs its own loop over the window's
  // input until the window says it is done: a form with its result, a menu once it closed.
  host.SetModalDriver([&](TModalKind, TControl& AWindow) {
    std::weak_ptr<void> alive = AWindow.AliveToken();
    if (state) {
      ++state->ModalsOpened;
      const auto* modalForm = dynamic_cast<const TForm*>(&AWindow);
      state->ModalCaptions.push_back(modalForm ? S(modalForm->Caption()) : std::string("menu"));
    }
    // The state counts the window open until its loop ends, by an error too.
    struct TOpenModal {
      TEditState* State;
      ~TOpenModal() {
        if (State) State->ModalCaptions.pop_back();
      }
    } openModal{state.get()};
    while (!alive.expired() && !host.ModalDone() && !sdl.Quitting()) sdl.RunOnce(50);
  });

  showTitle();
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
      if (modified() != titleModified) showTitle();
      continue;
    }
    // The window is closing.
    if (!modified()) break;
    sdl.CancelQuit();
    const TModalResult answer =
        MessageDlg(U("Save changes to " + edited.File() + "?"), mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrNo) break;
    if (answer == mrYes && edited.Save()) break;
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
