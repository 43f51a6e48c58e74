// The ribbon of `quarn edit`: an action list holding the 71 ready-made actions, bound to the
// writer, and the ribbon above it with the application menu (Open, Save, Save As, Print, Print
// Preview, Options, Encrypt and this run's recent files), and the usual shortcuts of its actions.
#pragma once

#include <functional>
#include <string>

#include "os/toolkit/forms.h"

namespace quarn {

class TQuarnWriter;
class TQuarnRibbon;
class TQuarnActionList;

class TEditRibbon {
 public:
  // Docks the ribbon at the top of the form; made before the writer, so it stays above it.
  explicit TEditRibbon(os::toolkit::TForm& AForm);
  // Binds the actions to the writer. ASave saves the edited file (true when saved), ASaveAs under
  // a name the user chooses; AModified
  // tells whether it has unsaved changes, which are offered for saving before another file is
  // loaded; AOpened is told the file that is edited from now on when another one was loaded (Open,
  // a recent file).
  void Bind(TQuarnWriter& AWriter, const std::string& AFile, std::function<bool()> ASave,
            std::function<bool()> ASaveAs, std::function<bool()> AModified,
            std::function<void(const std::string&)> AOpened);
  // The file is edited under another name now (saved as): the recent list learns it.
  void Opened(const std::string& AFile);
  // Runs the action of a shortcut key (Ctrl+F find, Ctrl+H replace, F3 find next, Ctrl+O open);
  // false when the key is none of them.
  bool ShortCut(int32_t AKey, os::toolkit::TShiftState AShift);
  TQuarnRibbon* Ribbon() const { return FRibbon; }
  TQuarnActionList* Actions() const { return FList; }

 private:
  void WriteLayout(const std::string& APath) const;
  os::toolkit::TForm& FForm;
  TQuarnRibbon* FRibbon = nullptr;
  TQuarnActionList* FList = nullptr;
  os::toolkit::TAction* FOpen = nullptr;
};

}  // namespace quarn
