// The ribbon of `quarn edit`: an action list holding the 71 ready-made actions, bound to the
// writer, and the ribbon above it with the application menu (Open, Save, Print, Print Preview,
// Options, Encrypt and this run's recent files).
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
  // Binds the actions to the writer. ASave saves the edited file (true when saved); AModified
  // tells whether it has unsaved changes, which are offered for saving before another file is
  // loaded; AOpened is told the file that is edited from now on when another one was loaded (Open,
  // a recent file).
  void Bind(TQuarnWriter& AWriter, const std::string& AFile, std::function<bool()> ASave,
            std::function<bool()> AModified, std::function<void(const std::string&)> AOpened);
  TQuarnRibbon* Ribbon() const { return FRibbon; }
  TQuarnActionList* Actions() const { return FList; }

 private:
  void WriteLayout(const std::string& APath) const;
  os::toolkit::TForm& FForm;
  TQuarnRibbon* FRibbon = nullptr;
  TQuarnActionList* FList = nullptr;
};

}  // namespace quarn
