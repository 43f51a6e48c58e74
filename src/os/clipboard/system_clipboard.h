// The bridge between the process's clipboard store and the desktop's clipboard: after a copy the
// store's formats are offered to other programs under their MIME names, and before a paste another
// program's offer is brought into the store as formats fetched when read.
//
//   store format          offered as (richest first)
//   "Rich Text Format"    text/rtf, application/rtf
//   "HTML Format"         text/html (the HTML without its offset header)
//   device-independent    image/png, image/bmp
//   bitmap
//   Unicode text          UTF8_STRING, text/plain;charset=utf-8, text/plain, STRING (Latin-1)
//   "Quarn Writer" tag    application/x-quarn-writer (the program's own copies)
//
// Pasting reads the same names back (text/richtext too; image/jpeg as a picture; STRING as
// Latin-1; HTML in UTF-16 with a byte-order mark is converted). Another program's tag is not
// taken: the tag counts this process's copies only.
#pragma once

#include <memory>
#include <string>

#include "os/clipboard/clipboard_store.h"
#include "os/clipboard/x11_selection.h"

namespace quarn::os {

class TSystemClipboard {
 public:
  explicit TSystemClipboard(std::unique_ptr<TX11Selection> ASelection);
  // Offers what the store holds; raises EClipboardError when the selection cannot be taken.
  void Publish(TClipboardStore& AStore);
  // Makes the store mirror the desktop's clipboard unless this process owns it: another
  // program's formats become deferred formats of the store; without an owner the store is
  // emptied. Raises EClipboardError when the owner's target list breaks a limit.
  void Import(TClipboardStore& AStore);
  TX11Selection& Selection() { return *FSelection; }

 private:
  std::unique_ptr<TX11Selection> FSelection;
};

// The process's desktop clipboard: none until a window host installs one (headless processes keep
// the store to themselves).
TSystemClipboard* SystemClipboard();
void SetSystemClipboard(std::unique_ptr<TSystemClipboard> AClipboard);

}  // namespace quarn::os
