// Installing and removing the Linux platform binding: the class factory, the clipboard, the
// printer and the hooks, in one call each.
#pragma once

namespace quarn {

// Installs the binding: G_QuarnClassFactory serves TQuarnBitmap, TQuarnMetafile and TQuarnTimer
// (any other class raises "Don't know how to create class " + its name), G_QuarnClipboard and
// G_QuarnPrinter are created and the seven hooks set. A second call does nothing.
void QuarnInstallPlatform();
// Frees the clipboard and the printer, empties the factory and the hooks. Does nothing when the
// binding is not installed.
void QuarnRemovePlatform();
bool QuarnPlatformInstalled();

}  // namespace quarn
