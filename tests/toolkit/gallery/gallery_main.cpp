// The toolkit gallery: shows the sample controls and the canvas sampler in a window, or writes
// them as PNG without one.
//
//   quarn_gallery --png out.png                   paint headless, write the picture, exit
//   quarn_gallery --window [--png out.png] [--seconds N] [--size WxH]
//                 show a window; with --png the picture is written after every present, so a
//                 screen capture can be compared with it; what happens is printed, one per line
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "toolkit/gallery/gallery_scene.h"
#include "os/events/event_loop.h"
#include "os/toolkit/sdl_host.h"
#include "os/toolkit/window_image.h"

using namespace quarn;

int main(int argc, char** argv) {
  std::string png;
  bool window = false;
  int64_t seconds = -1;
  int64_t width = gallery::kGalleryWidth, height = gallery::kGalleryHeight;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--png" && i + 1 < argc) {
      png = argv[++i];
    } else if (a == "--window") {
      window = true;
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atoll(argv[++i]);
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%ldx%ld", &width, &height) != 2) {
        std::cerr << "quarn_gallery: --size wants WxH\n";
        return 2;
      }
    } else {
      std::cerr << "usage: quarn_gallery [--window] [--png FILE] [--seconds N] [--size WxH]\n";
      return 2;
    }
  }
  try {
    if (!window) {
      const os::toolkit::TSize size = os::toolkit::CheckWindowSize(width, height);
      os::toolkit::THost host(std::max(size.Cx, 1), std::max(size.Cy, 1));
      gallery::TGallery g(host);
      if (!png.empty()) os::toolkit::WriteWindowPng(host.Paint(), png);
      return 0;
    }
    os::toolkit::TSdlHost sdl("Quarn gallery", width, height);
    gallery::TGallery g(sdl.Host());
    g.OnLog = [](const std::string& line) { std::cout << line << std::endl; };
    if (!png.empty()) sdl.SetOnPresent([&] { sdl.WritePng(png); });
    sdl.Present();
    std::cout << "shown " << sdl.Width() << "x" << sdl.Height() << std::endl;
    sdl.Run(seconds < 0 ? -1 : seconds * 1000);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
