// The toolkit's back ends: window sizes, the window image as PNG, the SDL window without a display
// and on SDL's offscreen driver (input translated into the host's events, sizes, the wait for the
// next timer), and golden pictures of the canvas sampler and the gallery.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/exception.h"
#include "toolkit/gallery/gallery_scene.h"
#include "os/draw/image32.h"
#include "os/events/event_loop.h"
#include "os/image/codecs.h"
#include "os/toolkit/canvas_raster.h"
#include "os/toolkit/headless_host.h"
#include "os/toolkit/sdl_host.h"
#include "os/toolkit/window_image.h"
#include "support/png_golden.h"

namespace quarn::os::toolkit {
namespace {

TEST(WindowImage, SizesAreClampedOrRefusedClearly) {
  struct TCase {
    int64_t W, H;
    std::optional<TSize> Size;  // none: refused
    const char* Message;
  };
  const TCase cases[] = {
      {-5, 10, TSize{0, 10}, nullptr},
      {0, 0, TSize{0, 0}, nullptr},
      {640, 400, TSize{640, 400}, nullptr},
      {70000, 10, std::nullopt, "window too large: 70000 x 10"},
      {20000, 20000, std::nullopt, "window too large: 20000 x 20000"},
      {INT64_MAX, -1, std::nullopt, "window too large: 9223372036854775807 x 0"},
  };
  for (const TCase& t : cases) {
    if (t.Size) {
      EXPECT_EQ(CheckWindowSize(t.W, t.H), *t.Size) << t.W << " x " << t.H;
      continue;
    }
    try {
      CheckWindowSize(t.W, t.H);
      ADD_FAILURE() << "accepted " << t.W << " x " << t.H;
    } catch (const EOutOfResources& e) {
      EXPECT_STREQ(e.what(), t.Message);
    }
  }
}

TEST(WindowImage, PngHoldsTheWindowPixels) {
  Image32 image(7, 5, 0x102030);
  RasterCanvas canvas(image);
  canvas.Brush().Color = 0xFF8000;
  canvas.FillRect({2, 1, 4, 3});
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quarn_window_image_test_" + std::to_string(::getpid()) + ".png"))
                               .string();
  WriteWindowPng(image, path);
  TPixelBuffer back;
  std::string error;
  ASSERT_TRUE(DecodeImage(ifPNG, ReadTestFile(path), back, error)) << error;
  std::filesystem::remove(path);
  ASSERT_EQ(back.Width(), 7);
  ASSERT_EQ(back.Height(), 5);
  EXPECT_EQ(back.Pixel(0, 0), 0xFF102030u);
  EXPECT_EQ(back.Pixel(3, 2), 0xFFFF8000u);
  EXPECT_THROW(WriteWindowPng(image, "/nonexistent-folder/x.png"), EFCreateError);
}

// Sets environment variables for a scope and restores them after.
class TEnvironment {
 public:
  void Set(const char* AName, const char* AValue) {
    const char* old = std::getenv(AName);
    FSaved.push_back({AName, old ? std::optional<std::string>(old) : std::nullopt});
    if (AValue) {
      setenv(AName, AValue, 1);
    } else {
      unsetenv(AName);
    }
  }
  ~TEnvironment() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(SdlHost, WithoutADisplaySaysHowToGetOne) {
  TEnvironment env;
  env.Set("DISPLAY", nullptr);
  env.Set("WAYLAND_DISPLAY", nullptr);
  env.Set("SDL_VIDEODRIVER", nullptr);
  try {
    TSdlHost host("x", 100, 100);
    ADD_FAILURE() << "a window opened without a display";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "quarn: no display (set DISPLAY or run under xvfb-run)");
  }
}

TEST(SdlHost, KeysMapToDesktopCodesAndUnknownKeysToNothing) {
  const std::pair<int32_t, int32_t> cases[] = {
      {SDLK_a, 'A'},     {SDLK_z, 'Z'},           {SDLK_7, '7'},
      {SDLK_F5, 116},    {SDLK_RETURN, 13},       {SDLK_BACKSPACE, vkBack},
      {SDLK_TAB, vkTab}, {SDLK_PAGEDOWN, vkNext}, {SDLK_LEFT, vkLeft},
      {SDLK_DELETE, 46}, {SDLK_F24, 0},           {SDLK_VOLUMEUP, 0},
  };
  for (auto [sdl, vk] : cases) EXPECT_EQ(SdlKeyToVirtualKey(sdl), vk) << sdl;
}

class Probe : public TControl {
 public:
  using TControl::TControl;
  void KeyDown(int32_t AKey, TShiftState AShift) override {
    Log.push_back("down " + std::to_string(AKey) + "/" + std::to_string(AShift));
  }
  void KeyChar(char16_t AChar) override { Log.push_back("char " + std::to_string(int(AChar))); }
  void MouseDown(TMouseButton, TShiftState, int32_t AX, int32_t AY) override {
    Log.push_back("mdown " + std::to_string(AX) + "," + std::to_string(AY));
  }
  void MouseUp(TMouseButton, TShiftState, int32_t AX, int32_t AY) override {
    Log.push_back("mup " + std::to_string(AX) + "," + std::to_string(AY));
  }
  void MouseWheel(int32_t ADelta, TShiftState) override { Log.push_back("wheel " + std::to_string(ADelta)); }
  std::vector<std::string> Log;
};

// SDL's offscreen driver: a real SDL window that needs no display.
class OffscreenSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("SDL_VIDEODRIVER", "offscreen");
    try {
      host = std::make_unique<TSdlHost>("offscreen", 120, 80);
    } catch (const Exception& e) {
      GTEST_SKIP() << "SDL has no offscreen driver here: " << e.what();
    }
    probe = std::make_unique<Probe>(nullptr);
    probe->SetBounds(10, 10, 100, 60);
    host->Host().Add(probe.get());
    probe->SetFocus();
  }
  void TearDown() override {
    probe.reset();
    host.reset();
    ResetDefaultEventLoop();
  }
  void Push(SDL_Event AEvent) { ASSERT_EQ(SDL_PushEvent(&AEvent), 1) << SDL_GetError(); }

  TEnvironment env;
  std::unique_ptr<TSdlHost> host;
  std::unique_ptr<Probe> probe;
};

TEST_F(OffscreenSdl, InputReachesTheControlsAsTheHostsEvents) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = host->WindowId();
  // 'a', an emoji past U+FFFF and a byte that is no UTF-8.
  std::strcpy(e.text.text, "a\xF0\x9F\x98\x80\xFF");
  Push(e);
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = host->WindowId();
  e.key.keysym.sym = SDLK_F24;  // unknown: ignored
  Push(e);
  e.key.keysym.sym = SDLK_RETURN;
  e.key.keysym.mod = KMOD_LSHIFT;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = host->WindowId();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 15;
  e.button.y = 30;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = host->WindowId();
  e.wheel.y = -2;
  Push(e);
  host->PumpEvents();
  EXPECT_EQ(probe->Log,
            (std::vector<std::string>{"char 97", "char 55357", "char 56832", "char 65533", "down 13/1",
                                      "char 13", "mdown 5,20", "mup 5,20", "wheel -240"}));
}

TEST_F(OffscreenSdl, SizesFollowTheWindowAndAWindowOfNoAreaPaintsNothing) {
  int presents = 0;
  host->SetOnPresent([&] { ++presents; });
  host->Present();
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(host->Host().Image().Rgb(20, 20), THost::kBackground);

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = host->WindowId();
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 200;
  e.window.data2 = 150;
  Push(e);
  host->PumpEvents();
  EXPECT_EQ(host->Host().Width(), 200);
  EXPECT_EQ(host->Host().Height(), 150);

  host->SetSize(-10, 50);
  EXPECT_EQ(host->Width(), 0);
  host->Present();
  EXPECT_EQ(presents, 1) << "a window of no area is not painted";

  try {
    host->SetSize(100000, 10);
    ADD_FAILURE() << "accepted";
  } catch (const EOutOfResources& ex) {
    EXPECT_STREQ(ex.what(), "window too large: 100000 x 10");
  }
  host->SetSize(90, 60);
  host->Present();
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(host->Host().Width(), 90);
}

TEST_F(OffscreenSdl, ThePointerTakesTheCursorOfTheControlUnderIt) {
  probe->SetCursor(crIBeam);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = host->WindowId();
  e.motion.x = 20;
  e.motion.y = 20;
  Push(e);
  host->RunOnce(0);
  EXPECT_EQ(host->Cursor(), crIBeam);
  host->Host().SetScreenCursor(crHourGlass);
  host->RunOnce(0);
  EXPECT_EQ(host->Cursor(), crHourGlass);
  e.motion.x = 115;  // outside the probe
  Push(e);
  host->Host().SetScreenCursor(crDefault);
  host->RunOnce(0);
  EXPECT_EQ(host->Cursor(), crArrow);
}

TEST_F(OffscreenSdl, IdleLoopWakesForTheNextTimer) {
  TEventLoop& loop = DefaultEventLoop();
  int ticks = 0;
  loop.AddTimer(30, [&] { ++ticks; });
  const auto start = std::chrono::steady_clock::now();
  while (ticks == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    host->RunOnce(10'000);
  // On a loaded machine one pass may find the timer due twice: what matters is that it fired.
  EXPECT_GE(ticks, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
      << "the wait for input ended when the timer was due, not after the longest wait";
}

// --- goldens ---------------------------------------------------------------------------------------

TEST(ToolkitGolden, CanvasSampler) {
  Image32 image(300, 200);
  RasterCanvas canvas(image);
  gallery::PaintCanvasSampler(canvas);
  ExpectMatchesGolden(image.ToPixelBuffer(), "toolkit/golden/canvas_sampler.png");
}

TEST(ToolkitGolden, GalleryBeforeAndAfterInput) {
  THost host(gallery::kGalleryWidth, gallery::kGalleryHeight);
  gallery::TGallery g(host);
  ExpectMatchesGolden(host.Paint().ToPixelBuffer(), "toolkit/golden/gallery.png");
  host.MouseDown(230, 70);
  host.MouseUp(230, 70);
  for (char16_t c : std::u16string(u"hello")) host.Char(c);
  host.MouseDown(66, 70);
  host.MouseUp(66, 70);
  EXPECT_EQ(g.Clicks(), 1);
  EXPECT_EQ(g.EditText(), u"hello");
  EXPECT_EQ(g.Log.back(), "clicked 1");
  ExpectMatchesGolden(host.Paint().ToPixelBuffer(), "toolkit/golden/gallery_typed.png");
}

}  // namespace
}  // namespace quarn::os::toolkit
