// The toolkit on a real window: one SDL2 window that presents the host's window image, and whose
// keys, text input, mouse, wheel and resizes feed the host's queue. Everything runs on the one
// event loop: while idle the host sleeps until input arrives or the loop's next timer is due (no
// second thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/toolkit/headless_host.h"
#include "os/toolkit/window_image.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace quarn::os::toolkit {

class TSdlHost {
 public:
  // Opens the window at the given size (CheckWindowSize's rules). Without a display raises an
  // Exception "quarn: no display (set DISPLAY or run under xvfb-run)".
  TSdlHost(const std::string& ATitle, int64_t AWidth, int64_t AHeight);
  ~TSdlHost();
  TSdlHost(const TSdlHost&) = delete;
  TSdlHost& operator=(const TSdlHost&) = delete;

  // The controls' window: add controls here; input reaches them through it.
  THost& Host() { return *FHost; }
  // The window's client size; 0 when it has no area (nothing is painted then).
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetSize(int64_t AWidth, int64_t AHeight);
  uint32_t WindowId() const;
  // The title the desktop shows for the window.
  void SetTitle(const std::string& ATitle);

  // Takes SDL's waiting events into the host's queue and delivers them; answers how many.
  size_t PumpEvents();
  // Paints the window image when anything changed and shows it.
  void Present();
  // One turn of the loop: tasks and due timers, input (waiting at most AMaxWaitMs, or until the
  // next timer is due), then Present; the pointer takes the host's current cursor. False once the window was
  // closed or Quit was called.
  bool RunOnce(int64_t AMaxWaitMs);
  // Turns until the window is closed, Quit is called or AForMs passes (negative: no limit).
  void Run(int64_t AForMs = -1);
  void Quit() { FQuit = true; }
  // Withdraws a request to close (a host that asked the user and was told to stay open).
  void CancelQuit() { FQuit = false; }
  bool Quitting() const { return FQuit; }

  // Shows a cursor by the controls' cursor number (0 default, -1 none, -2 arrow, -3 cross, -4 text
  // beam, -6 .. -9 the sizing arrows, -11 hourglass, -12 drag, -13 no-drop, -14 / -15 splitters,
  // -18 no, -21 hand, -22 size-all); unknown numbers show the arrow.
  void SetCursor(int32_t ACursor);
  int32_t Cursor() const { return FCursor; }

  // Writes the image last presented as PNG.
  void WritePng(const std::string& APath) const;
  // Called after each present (the gallery writes its PNG there).
  void SetOnPresent(std::function<void()> AOnPresent) { FOnPresent = std::move(AOnPresent); }

 private:
  bool Translate(const SDL_Event& AEvent);
  void ResizeImage();

  SDL_Window* FWindow = nullptr;
  std::unique_ptr<THost> FHost;
  int32_t FWidth = 0, FHeight = 0;
  bool FQuit = false;
  bool FDirty = true;
  // The frame on the display, to send only the rows that changed; the whole frame goes first,
  // after a resize or an expose.
  std::vector<uint8_t> FShown;
  int32_t FShownWidth = 0, FShownHeight = 0;
  SDL_Surface* FShownSurface = nullptr;
  bool FWholeFrame = true;
  int32_t FCursor = 0;
  struct TCursors;
  std::unique_ptr<TCursors> FCursors;
  std::function<void()> FOnPresent;
};

// The desktop key code of an SDL key, 0 for keys the toolkit does not know (they are ignored).
int32_t SdlKeyToVirtualKey(int32_t ASdlKey);

}  // namespace quarn::os::toolkit
