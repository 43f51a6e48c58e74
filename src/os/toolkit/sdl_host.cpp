#include "os/toolkit/sdl_host.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string>

#include "base/exception.h"
#include "base/format.h"
#include "base/ustring.h"
#include "os/draw/image32.h"

namespace quarn::os::toolkit {

namespace {
// The controls' cursor numbers this host shows.
enum : int32_t {
  kCursorNone = -1,
  kCursorCross = -3,
  kCursorIBeam = -4,
  kCursorSizeNESW = -6,
  kCursorSizeNS = -7,
  kCursorSizeNWSE = -8,
  kCursorSizeWE = -9,
  kCursorHourGlass = -11,
  kCursorDrag = -12,
  kCursorNoDrop = -13,
  kCursorHSplit = -14,
  kCursorVSplit = -15,
  kCursorNo = -18,
  kCursorHandPoint = -21,
  kCursorSizeAll = -22,
};

constexpr const char* kNoDisplay = "quarn: no display (set DISPLAY or run under xvfb-run)";

bool DriverChosenByHand() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver;
}

bool ShowsOnScreen(const char* ADriver) {
  if (!ADriver) return false;
  const std::string driver = ADriver;
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

// The message when a display is named but cannot be reached: which one, so that a stale DISPLAY
// is told apart from no display at all.
std::string CannotOpenDisplay() {
  std::string named;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) named = v;
  }
  return "quarn: cannot open the display " + named;
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  // A driver chosen by hand (offscreen, dummy) needs no display.
  return DriverChosenByHand();
}

TShiftState ShiftOf(uint16_t AMod) {
  TShiftState s = 0;
  if (AMod & KMOD_SHIFT) s |= ssShift;
  if (AMod & KMOD_ALT) s |= ssAlt;
  if (AMod & KMOD_CTRL) s |= ssCtrl;
  return s;
}

TShiftState ButtonsOf(uint32_t AButtons) {
  TShiftState s = 0;
  if (AButtons & SDL_BUTTON_LMASK) s |= ssLeft;
  if (AButtons & SDL_BUTTON_RMASK) s |= ssRight;
  if (AButtons & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

bool ButtonOf(uint8_t AButton, TMouseButton& AOut) {
  switch (AButton) {
    case SDL_BUTTON_LEFT:
      AOut = TMouseButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      AOut = TMouseButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      AOut = TMouseButton::Middle;
      return true;
    default:
      return false;
  }
}

// SDL is loaded when the first window opens instead of being linked: the converter, the printer and
// every other command then start without the display, sound and input libraries SDL brings along
// (about half of a short conversion's start-up). The library stays loaded for the process.
struct TSdlApi {
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  decltype(&::SDL_FreeCursor) FreeCursor = nullptr;
  decltype(&::SDL_CreateSystemCursor) CreateSystemCursor = nullptr;
  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_StartTextInput) StartTextInput = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_GetWindowID) GetWindowID = nullptr;
  decltype(&::SDL_SetWindowSize) SetWindowSize = nullptr;
  decltype(&::SDL_SetWindowTitle) SetWindowTitle = nullptr;
  decltype(&::SDL_GetModState) GetModState = nullptr;
  decltype(&::SDL_GetMouseState) GetMouseState = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;
  decltype(&::SDL_GetWindowSurface) GetWindowSurface = nullptr;
  decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) CreateRGBSurfaceWithFormatFrom = nullptr;
  decltype(&::SDL_SetSurfaceBlendMode) SetSurfaceBlendMode = nullptr;
  decltype(&::SDL_UpperBlit) UpperBlit = nullptr;
  decltype(&::SDL_FreeSurface) FreeSurface = nullptr;
  decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
  decltype(&::SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects = nullptr;
  decltype(&::SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
  decltype(&::SDL_ShowCursor) ShowCursor = nullptr;
  decltype(&::SDL_SetCursor) SetCursor = nullptr;
};

template <typename F>
void ResolveSdl(void* ALib, const char* AName, F& AOut) {
  AOut = reinterpret_cast<F>(dlsym(ALib, AName));
  if (!AOut) throw Exception(Format(u"quarn: the window library has no %s", U(AName)));
}

const TSdlApi& Sdl() {
  static const TSdlApi api = [] {
    constexpr const char* kLibrary = "libSDL2-2.0.so.0";
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      throw Exception(
          Format(u"quarn: the window library %s cannot be loaded: %s", U(kLibrary), U(why ? why : "")));
    }
    TSdlApi a;
    ResolveSdl(lib, "SDL_SetHint", a.SetHint);
    ResolveSdl(lib, "SDL_InitSubSystem", a.InitSubSystem);
    ResolveSdl(lib, "SDL_QuitSubSystem", a.QuitSubSystem);
    ResolveSdl(lib, "SDL_GetCurrentVideoDriver", a.GetCurrentVideoDriver);
    ResolveSdl(lib, "SDL_FreeCursor", a.FreeCursor);
    ResolveSdl(lib, "SDL_CreateSystemCursor", a.CreateSystemCursor);
    ResolveSdl(lib, "SDL_CreateWindow", a.CreateWindow);
    ResolveSdl(lib, "SDL_StartTextInput", a.StartTextInput);
    ResolveSdl(lib, "SDL_DestroyWindow", a.DestroyWindow);
    ResolveSdl(lib, "SDL_GetWindowID", a.GetWindowID);
    ResolveSdl(lib, "SDL_SetWindowSize", a.SetWindowSize);
    ResolveSdl(lib, "SDL_SetWindowTitle", a.SetWindowTitle);
    ResolveSdl(lib, "SDL_GetModState", a.GetModState);
    ResolveSdl(lib, "SDL_GetMouseState", a.GetMouseState);
    ResolveSdl(lib, "SDL_PollEvent", a.PollEvent);
    ResolveSdl(lib, "SDL_GetWindowSurface", a.GetWindowSurface);
    ResolveSdl(lib, "SDL_CreateRGBSurfaceWithFormatFrom", a.CreateRGBSurfaceWithFormatFrom);
    ResolveSdl(lib, "SDL_SetSurfaceBlendMode", a.SetSurfaceBlendMode);
    ResolveSdl(lib, "SDL_UpperBlit", a.UpperBlit);
    ResolveSdl(lib, "SDL_FreeSurface", a.FreeSurface);
    ResolveSdl(lib, "SDL_UpdateWindowSurface", a.UpdateWindowSurface);
    ResolveSdl(lib, "SDL_UpdateWindowSurfaceRects", a.UpdateWindowSurfaceRects);
    ResolveSdl(lib, "SDL_WaitEventTimeout", a.WaitEventTimeout);
    ResolveSdl(lib, "SDL_ShowCursor", a.ShowCursor);
    ResolveSdl(lib, "SDL_SetCursor", a.SetCursor);
    return a;
  }();
  return api;
}

// Video is started with the first window and kept for the process: SDL loads the display
// libraries at run time and would unload them when stopped, and the allocations those libraries
// keep for the process would then show up as leaks of no known library.
bool StartVideo() {
  static bool started = false;
  if (started) return true;
  // The window image goes to the screen as it is, through the driver's own framebuffer: no GPU
  // renderer (whose libraries would be probed, loaded and unloaded again) and no scaling.
  Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // When the named display cannot be reached, SDL falls through its list of drivers to one that
  // draws into memory: the window would "open" where nobody can see it, and the program would wait
  // for input that never comes. Only a driver the user chose by hand may be one of those.
  if (!DriverChosenByHand() && !ShowsOnScreen(Sdl().GetCurrentVideoDriver())) {
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  started = true;
  return true;
}
}  // namespace

int32_t SdlKeyToVirtualKey(int32_t ASdlKey) {
  if (ASdlKey >= SDLK_a && ASdlKey <= SDLK_z) return 'A' + (ASdlKey - SDLK_a);
  if (ASdlKey >= SDLK_0 && ASdlKey <= SDLK_9) return '0' + (ASdlKey - SDLK_0);
  if (ASdlKey >= SDLK_F1 && ASdlKey <= SDLK_F12) return 112 + (ASdlKey - SDLK_F1);
  if (ASdlKey >= SDLK_KP_1 && ASdlKey <= SDLK_KP_9) return 97 + (ASdlKey - SDLK_KP_1);
  static const std::map<int32_t, int32_t> keys = {
      {SDLK_BACKSPACE, vkBack}, {SDLK_TAB, vkTab},   {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},
      {SDLK_ESCAPE, vkEscape},  {SDLK_SPACE, 32},    {SDLK_PAGEUP, vkPrior}, {SDLK_PAGEDOWN, vkNext},
      {SDLK_END, vkEnd},        {SDLK_HOME, vkHome}, {SDLK_LEFT, vkLeft},    {SDLK_UP, vkUp},
      {SDLK_RIGHT, vkRight},    {SDLK_DOWN, vkDown}, {SDLK_INSERT, 45},      {SDLK_DELETE, 46},
      {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},
      {SDLK_LALT, 18},          {SDLK_RALT, 18},     {SDLK_KP_0, 96},        {SDLK_APPLICATION, 93},
      {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20}, {SDLK_MINUS, 189},      {SDLK_EQUALS, 187},
      {SDLK_COMMA, 188},        {SDLK_PERIOD, 190},  {SDLK_SLASH, 191},      {SDLK_SEMICOLON, 186},
  };
  auto it = keys.find(ASdlKey);
  return it == keys.end() ? 0 : it->second;
}

struct TSdlHost::TCursors {
  std::map<SDL_SystemCursor, SDL_Cursor*> Made;
  ~TCursors() {
    for (auto& [id, c] : Made) Sdl().FreeCursor(c);
  }
  SDL_Cursor* Get(SDL_SystemCursor AId) {
    auto it = Made.find(AId);
    if (it != Made.end()) return it->second;
    SDL_Cursor* c = Sdl().CreateSystemCursor(AId);
    if (c) Made.emplace(AId, c);
    return c;
  }
};

TSdlHost::TSdlHost(const std::string& ATitle, int64_t AWidth, int64_t AHeight) {
  const TSize size = CheckWindowSize(AWidth, AHeight);
  if (!DisplayNamed()) throw Exception(kNoDisplay);
  if (!StartVideo()) throw Exception(CannotOpenDisplay());
  FWidth = size.Cx;
  FHeight = size.Cy;
  // The window takes no area of its own below one pixel; the image is kept at least that big.
  FHost = std::make_unique<THost>(std::max(FWidth, 1), std::max(FHeight, 1));
  FWindow = Sdl().CreateWindow(ATitle.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               std::max(FWidth, 1), std::max(FHeight, 1), SDL_WINDOW_RESIZABLE);
  if (!FWindow) {
    FHost.reset();
    throw Exception(kNoDisplay);
  }
  FCursors = std::make_unique<TCursors>();
  Sdl().StartTextInput();
}

TSdlHost::~TSdlHost() {
  FCursors.reset();
  FHost.reset();
  if (FWindow) Sdl().DestroyWindow(FWindow);
}

uint32_t TSdlHost::WindowId() const { return Sdl().GetWindowID(FWindow); }

void TSdlHost::SetTitle(const std::string& ATitle) { Sdl().SetWindowTitle(FWindow, ATitle.c_str()); }

void TSdlHost::SetSize(int64_t AWidth, int64_t AHeight) {
  const TSize size = CheckWindowSize(AWidth, AHeight);
  FWidth = size.Cx;
  FHeight = size.Cy;
  if (FWidth > 0 && FHeight > 0) Sdl().SetWindowSize(FWindow, FWidth, FHeight);
  ResizeImage();
}

void TSdlHost::ResizeImage() {
  if (FWidth > 0 && FHeight > 0 && (FHost->Width() != FWidth || FHost->Height() != FHeight))
    FHost->SetSize(FWidth, FHeight);
  FDirty = true;
  FWholeFrame = true;
}

bool TSdlHost::Translate(const SDL_Event& AEvent) {
  using K = TInputEvent::TKind;
  THost& h = *FHost;
  switch (AEvent.type) {
    case SDL_QUIT:
      FQuit = true;
      return true;
    case SDL_WINDOWEVENT:
      if (AEvent.window.windowID != WindowId()) return false;
      if (AEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const TSize size = CheckWindowSize(AEvent.window.data1, AEvent.window.data2);
        FWidth = size.Cx;
        FHeight = size.Cy;
        ResizeImage();
      } else if (AEvent.window.event == SDL_WINDOWEVENT_CLOSE) {
        FQuit = true;
      } else if (AEvent.window.event == SDL_WINDOWEVENT_EXPOSED) {
        FDirty = true;
        FWholeFrame = true;
      }
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int32_t key = SdlKeyToVirtualKey(AEvent.key.keysym.sym);
      if (key == 0) return false;  // a key the toolkit does not know
      const TShiftState shift = ShiftOf(AEvent.key.keysym.mod);
      h.Post({AEvent.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, key, TMouseButton::Left, shift});
      // Text input brings printable characters; the control characters of these keys come here,
      // as the desktop sends them after the key.
      if (AEvent.type == SDL_KEYDOWN && (key == vkBack || key == vkTab || key == 13 || key == vkEscape))
        h.Post({K::Char, key});
      return true;
    }
    case SDL_TEXTINPUT: {
      // Invalid UTF-8 arrives as U+FFFD; characters past U+FFFF as their surrogate pair.
      for (char16_t unit : Utf8ToUtf16(AEvent.text.text)) h.Post({K::Char, int32_t(unit)});
      return true;
    }
    case SDL_MOUSEMOTION:
      h.Post({K::MouseMove, 0, TMouseButton::Left,
              ButtonsOf(AEvent.motion.state) | ShiftOf(Sdl().GetModState()), AEvent.motion.x,
              AEvent.motion.y});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TMouseButton button;
      if (!ButtonOf(AEvent.button.button, button)) return false;
      h.Post({AEvent.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, 0, button,
              ButtonsOf(Sdl().GetMouseState(nullptr, nullptr)) | ShiftOf(Sdl().GetModState()),
              AEvent.button.x, AEvent.button.y});
      return true;
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      Sdl().GetMouseState(&x, &y);
      // One notch is 120, as desktop wheels count.
      const int64_t delta =
          int64_t(AEvent.wheel.y) * 120 * (AEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
      h.Post({K::Wheel, int32_t(std::clamp<int64_t>(delta, -(1 << 24), 1 << 24)), TMouseButton::Left,
              ShiftOf(Sdl().GetModState()), x, y});
      return true;
    }
    default:
      return false;
  }
}

size_t TSdlHost::PumpEvents() {
  SDL_Event e;
  while (Sdl().PollEvent(&e)) {
    if (Translate(e)) FDirty = true;
  }
  return FHost->ProcessEvents();
}

void TSdlHost::Present() {
  if (FWidth <= 0 || FHeight <= 0) return;  // a window of no area shows nothing
  Image32& image = FHost->Paint();
  SDL_Surface* target = Sdl().GetWindowSurface(FWindow);
  if (!target) return;
  // Only the band of rows that differ from the frame on screen travels to the display: a
  // keystroke changes a line or two, and the whole window is megabytes. After a resize, an expose
  // or on another surface the whole frame goes.
  const int32_t w = image.Width(), h = image.Height();
  const size_t rowBytes = size_t(image.Stride());
  const bool whole = FWholeFrame || target != FShownSurface || FShownWidth != w || FShownHeight != h ||
                     FShown.size() != rowBytes * size_t(h);
  int32_t first = 0, last = h - 1;
  if (!whole) {
    const uint8_t* now = image.Bytes();
    const uint8_t* shown = FShown.data();
    while (first < h && std::memcmp(now + first * rowBytes, shown + first * rowBytes, rowBytes) == 0) ++first;
    while (last >= first && std::memcmp(now + last * rowBytes, shown + last * rowBytes, rowBytes) == 0)
      --last;
  }
  if (first <= last) {
    SDL_Surface* source = Sdl().CreateRGBSurfaceWithFormatFrom(image.Bytes(), w, h, 32, image.Stride(),
                                                               SDL_PIXELFORMAT_ARGB8888);
    if (source) {
      Sdl().SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
      SDL_Rect band{0, first, w, last - first + 1};
      SDL_Rect to = band;
      Sdl().UpperBlit(source, &band, target, &to);
      Sdl().FreeSurface(source);
      if (whole)
        Sdl().UpdateWindowSurface(FWindow);
      else
        Sdl().UpdateWindowSurfaceRects(FWindow, &band, 1);
      FShown.resize(rowBytes * size_t(h));
      std::memcpy(FShown.data() + first * rowBytes, image.Bytes() + first * rowBytes,
                  size_t(last - first + 1) * rowBytes);
      FShownSurface = target;
      FShownWidth = w;
      FShownHeight = h;
      FWholeFrame = false;
    }
  }
  FDirty = false;
  if (FOnPresent) FOnPresent();
}

bool TSdlHost::RunOnce(int64_t AMaxWaitMs) {
  TEventLoop& loop = DefaultEventLoop();
  if (loop.ProcessPending() > 0) FDirty = true;
  if (FQuit) return false;
  int64_t wait = std::max<int64_t>(AMaxWaitMs, 0);
  const int64_t timer = loop.MsUntilNextTimer();
  if (timer >= 0) wait = std::min(wait, timer);
  SDL_Event e;
  if (Sdl().WaitEventTimeout(&e, int(std::min<int64_t>(wait, 1 << 30)))) {
    if (Translate(e)) FDirty = true;
  }
  if (PumpEvents() > 0) FDirty = true;
  if (loop.ProcessPending() > 0) FDirty = true;
  if (FDirty || FHost->NeedsPaint()) Present();
  // The pointer shows what the host says: a screen-wide cursor, else the one of the control under
  // the pointer (or holding the mouse).
  if (FHost->CurrentCursor() != FCursor) SetCursor(FHost->CurrentCursor());
  return !FQuit;
}

void TSdlHost::Run(int64_t AForMs) {
  TEventLoop& loop = DefaultEventLoop();
  const int64_t end = AForMs < 0 ? INT64_MAX : loop.NowMs() + AForMs;
  while (!FQuit) {
    const int64_t now = loop.NowMs();
    if (now >= end) break;
    if (!RunOnce(std::min<int64_t>(end - now, 1000))) break;
  }
}

void TSdlHost::SetCursor(int32_t ACursor) {
  FCursor = ACursor;
  if (ACursor == kCursorNone) {
    Sdl().ShowCursor(SDL_DISABLE);
    return;
  }
  Sdl().ShowCursor(SDL_ENABLE);
  SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
  switch (ACursor) {
    case kCursorCross:
      id = SDL_SYSTEM_CURSOR_CROSSHAIR;
      break;
    case kCursorIBeam:
      id = SDL_SYSTEM_CURSOR_IBEAM;
      break;
    case kCursorSizeNESW:
      id = SDL_SYSTEM_CURSOR_SIZENESW;
      break;
    case kCursorSizeNS:
    case kCursorVSplit:
      id = SDL_SYSTEM_CURSOR_SIZENS;
      break;
    case kCursorSizeNWSE:
      id = SDL_SYSTEM_CURSOR_SIZENWSE;
      break;
    case kCursorSizeWE:
    case kCursorHSplit:
      id = SDL_SYSTEM_CURSOR_SIZEWE;
      break;
    case kCursorHourGlass:
      id = SDL_SYSTEM_CURSOR_WAIT;
      break;
    case kCursorNo:
    case kCursorNoDrop:
      id = SDL_SYSTEM_CURSOR_NO;
      break;
    case kCursorHandPoint:
      id = SDL_SYSTEM_CURSOR_HAND;
      break;
    case kCursorSizeAll:
    case kCursorDrag:
      id = SDL_SYSTEM_CURSOR_SIZEALL;
      break;
    default:
      break;  // unknown numbers show the arrow
  }
  if (SDL_Cursor* c = FCursors->Get(id)) Sdl().SetCursor(c);
}

void TSdlHost::WritePng(const std::string& APath) const { WriteWindowPng(FHost->Image(), APath); }

}  // namespace quarn::os::toolkit
