// The X client library, loaded on first use (os/lazy/lazy_library.h): only a window host installs
// the desktop's clipboard.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "os/lazy/lazy_library.h"

namespace quarn::os {

// Inline, so the files that include this header share one library object.
inline const TLazyLibrary kX11Library{"libX11.so.6", "X client"};

// The one list of X functions to load lazily: a function the clipboard code calls gets its name
// here. DefaultRootWindow and ConnectionNumber are macros that read the Display structure, so they
// need no entry.
#define QUARN_X11_FUNCTIONS(X) \
  X(XChangeProperty)           \
  X(XCheckTypedWindowEvent)    \
  X(XCheckWindowEvent)         \
  X(XCloseDisplay)             \
  X(XConvertSelection)         \
  X(XCreateSimpleWindow)       \
  X(XDeleteProperty)           \
  X(XDestroyWindow)            \
  X(XDisplayName)              \
  X(XExtendedMaxRequestSize)   \
  X(XFlush)                    \
  X(XFree)                     \
  X(XGetSelectionOwner)        \
  X(XGetWindowProperty)        \
  X(XInitThreads)              \
  X(XInternAtom)               \
  X(XInternAtoms)              \
  X(XMaxRequestSize)           \
  X(XNextEvent)                \
  X(XOpenDisplay)              \
  X(XPending)                  \
  X(XSelectInput)              \
  X(XSendEvent)                \
  X(XSetErrorHandler)          \
  X(XSetSelectionOwner)        \
  X(XSync)

#define QUARN_X11_DECLARE(NAME) QUARN_LAZY_FUNCTION(kX11Library, NAME)
// Expands to one QUARN_LAZY_FUNCTION per listed name, with kX11Library passed to each, so a new
// function needs an entry in the list alone.
QUARN_X11_FUNCTIONS(QUARN_X11_DECLARE)
#undef QUARN_X11_DECLARE

}  // namespace quarn::os
