// Key to frame as a person at the desktop waits for it, measured from outside the program: the
// key 'x' is faked with XTest into the window whose title contains TITLE, and the window's pixels
// are read back (XGetImage) until they change. The first key finds the rows that change; later
// keys poll only a band of those rows (a whole-window read takes longer than the frame it waits
// for). Prints the median and the 90th percentile of KEYS keys, 300 ms apart.
//   x11_key_probe TITLE KEYS
// Built and run by bench/ui_latency_x11.sh. XTest is opened at run time (no development files).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using FakeKeyEvent = int (*)(Display*, unsigned int, Bool, unsigned long);

Window FindWindow(Display* ADisplay, Window AWindow, const char* ATitle) {
  char* name = nullptr;
  if (XFetchName(ADisplay, AWindow, &name) && name) {
    const bool found = std::strstr(name, ATitle) != nullptr;
    XFree(name);
    if (found) return AWindow;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(ADisplay, AWindow, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(ADisplay, children[i], ATitle);
  if (children) XFree(children);
  return found;
}

bool SameRows(const XImage* A, const XImage* B, int ARow) {
  return std::memcmp(A->data + ARow * A->bytes_per_line, B->data + ARow * B->bytes_per_line,
                     size_t(A->bytes_per_line)) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: x11_key_probe TITLE KEYS\n");
    return 2;
  }
  const int keys = std::max(1, std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
  auto fakeKey = xtest ? reinterpret_cast<FakeKeyEvent>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
  if (!display || !fakeKey) {
    std::fprintf(stderr, "x11_key_probe: no display or no XTest\n");
    return 77;
  }
  Window window = 0;
  for (int i = 0; i < 600 && !window; ++i) {
    window = FindWindow(display, DefaultRootWindow(display), argv[1]);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!window) {
    std::fprintf(stderr, "x11_key_probe: no window titled \"%s\"\n", argv[1]);
    return 1;
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const unsigned keycode = XKeysymToKeycode(display, XK_x);
  int x = 0, y = 0, width = attributes.width, height = attributes.height;
  std::vector<double> ms;
  for (int k = 0; k <= keys; ++k) {
    XImage* before = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    const auto t0 = std::chrono::steady_clock::now();
    fakeKey(display, keycode, True, 0);
    fakeKey(display, keycode, False, 0);
    XFlush(display);
    double elapsed = -1;
    for (int poll = 0; poll < 100000 && elapsed < 0; ++poll) {
      XImage* now = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
      int first = height, last = -1;
      for (int r = 0; r < height; ++r)
        if (!SameRows(now, before, r)) {
          first = std::min(first, r);
          last = r;
        }
      XDestroyImage(now);
      if (last < 0) continue;
      elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (k == 0) {
        // The band of the changed rows, 300 pixels wide from the left.
        y = std::max(0, first - 2);
        height = std::min(attributes.height - y, last - first + 5);
        width = std::min(attributes.width, 300);
      }
    }
    XDestroyImage(before);
    if (k > 0) ms.push_back(elapsed);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("keys %d median %.1f ms p90 %.1f ms\n", keys, ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
  XCloseDisplay(display);
  return 0;
}
