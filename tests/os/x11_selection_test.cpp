// The desktop clipboard on an X display, under Xvfb only (tests/os/x11_clipboard_smoke.sh): our
// offer read by xclip (small data and INCR pieces), xclip's offer read by us, and owners that
// misbehave on purpose (written here on a connection of their own): a garbage or endless target
// list, an owner that never answers, one that announces a gigabyte, one that sends without end and
// one that stalls mid-transfer. Each ends with a clear error within its limit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "os/clipboard/x11_selection.h"
#include "support/x11_peer.h"

namespace quarn::os {
namespace {

using quarn::testing::TXclipOwner;
using quarn::testing::XclipOut;

class X11Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!quarn::testing::X11TestsEnabled()) GTEST_SKIP() << "runs under Xvfb in x11_clipboard_smoke.sh";
  }
};

std::string Pattern(size_t ASize) {
  std::string s(ASize, '\0');
  for (size_t i = 0; i < ASize; ++i) s[i] = char('a' + (i * 7 + i / 251) % 26);
  return s;
}

TEST_F(X11Selection, AnotherProgramReadsOurOffer) {
  TX11Selection sel;
  const std::string rtf = "{\\rtf1\\ansi Hello {\\b bold}\\par}";
  const std::string html = "<p>Hello <b>bold</b></p>";
  const std::string big = Pattern(3 << 20);  // far beyond one request: sent in INCR pieces
  sel.Offer({{"text/rtf", rtf},
             {"text/html", html},
             {"UTF8_STRING", "Hello \xC3\xA9t\xC3\xA9"},
             {"text/plain", big}});
  EXPECT_TRUE(sel.Owned());
  const std::string targets = XclipOut("TARGETS");
  for (const char* t : {"TARGETS", "TIMESTAMP", "text/rtf", "text/html", "UTF8_STRING", "text/plain"})
    EXPECT_NE(targets.find(t), std::string::npos) << t << " missing from " << targets;
  EXPECT_EQ(XclipOut("text/rtf"), rtf);
  EXPECT_EQ(XclipOut("text/html"), html);
  EXPECT_EQ(XclipOut("UTF8_STRING"), "Hello \xC3\xA9t\xC3\xA9");
  const std::string got = XclipOut("text/plain");
  EXPECT_EQ(got.size(), big.size());
  EXPECT_TRUE(got == big);
  bool ok = true;
  XclipOut("image/png", &ok);  // not offered: refused
  EXPECT_FALSE(ok);
  // Reading our own offer needs no round trip and gives the same bytes.
  EXPECT_EQ(sel.Read("text/rtf"), rtf);
}

TEST_F(X11Selection, WeReadAnotherProgramsOfferAndLoseOursToIt) {
  TX11Selection sel;
  sel.Offer({{"UTF8_STRING", "ours"}});
  const std::string html = "<html><body><p>from xclip \xE2\x82\xAC</p></body></html>";
  {
    TXclipOwner other("text/html", html);
    EXPECT_FALSE(sel.Owned());
    EXPECT_TRUE(sel.HasOwner());
    EXPECT_EQ(sel.Offered({"text/rtf", "text/html", "UTF8_STRING"}), std::vector<std::string>{"text/html"});
    EXPECT_EQ(sel.Read("text/html"), html);
  }
  const std::string big = Pattern(5 << 20);
  {
    TXclipOwner other("text/plain", big);
    const std::optional<std::string> got = sel.Read("text/plain");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), big.size());
    EXPECT_TRUE(*got == big);
    // The same transfer over the limit is refused, however the owner sends it.
    sel.Limits().MaxBytes = 1 << 20;
    try {
      sel.Read("text/plain");
      ADD_FAILURE() << "read past the limit";
    } catch (const EClipboardError& e) {
      EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
  }
}

// An owner that misbehaves in one of several ways, on its own connection and thread.
enum class TMisbehaviour { GarbageTargets, BytesAsTargets, EndlessTargets, Silent, Gigabyte, Endless, Stall };

class THostileOwner {
 public:
  explicit THostileOwner(TMisbehaviour AHow) : FHow(AHow) {
    FDisplay = XOpenDisplay(nullptr);
    FWindow = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
    FClipboard = XInternAtom(FDisplay, "CLIPBOARD", False);
    FTargets = XInternAtom(FDisplay, "TARGETS", False);
    FIncr = XInternAtom(FDisplay, "INCR", False);
    XSetSelectionOwner(FDisplay, FClipboard, FWindow, CurrentTime);
    XSync(FDisplay, False);
    FThread = std::thread([this] { Run(); });
  }
  ~THostileOwner() {
    FQuit = true;
    FThread.join();
    XDestroyWindow(FDisplay, FWindow);
    XCloseDisplay(FDisplay);
  }

 private:
  void Notify(const XSelectionRequestEvent& r, Atom AProperty) {
    XEvent n{};
    n.xselection.type = SelectionNotify;
    n.xselection.requestor = r.requestor;
    n.xselection.selection = r.selection;
    n.xselection.target = r.target;
    n.xselection.property = AProperty;
    n.xselection.time = r.time;
    XSendEvent(FDisplay, r.requestor, False, NoEventMask, &n);
  }
  void Run() {
    const std::string piece(65536, 'x');
    while (!FQuit) {
      while (XPending(FDisplay)) {
        XEvent ev;
        XNextEvent(FDisplay, &ev);
        if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete &&
            FHow == TMisbehaviour::Endless && ev.xproperty.window == FRequestor) {
          XChangeProperty(FDisplay, FRequestor, FProperty, XA_STRING, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(piece.data()), int(piece.size()));
          continue;
        }
        if (ev.type != SelectionRequest) continue;
        const XSelectionRequestEvent& r = ev.xselectionrequest;
        if (FHow == TMisbehaviour::Silent) continue;
        if (r.target == FTargets) {
          if (FHow == TMisbehaviour::BytesAsTargets) {
            XChangeProperty(FDisplay, r.requestor, r.property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>("\x01\x02garbage"), 9);
          } else {
            std::vector<long> atoms(FHow == TMisbehaviour::EndlessTargets ? 100000 : 64);
            // Numbers that are no atoms at all, and the real names nowhere among them.
            for (size_t i = 0; i < atoms.size(); ++i) atoms[i] = long(0x7F000000u + i * 13);
            XChangeProperty(FDisplay, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
          }
          Notify(r, r.property);
          continue;
        }
        long announced = FHow == TMisbehaviour::Gigabyte ? (1L << 30) : 100;
        XSelectInput(FDisplay, r.requestor, PropertyChangeMask);
        FRequestor = r.requestor;
        FProperty = r.property;
        XChangeProperty(FDisplay, r.requestor, r.property, FIncr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&announced), 1);
        Notify(r, r.property);
      }
      XFlush(FDisplay);
      pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
      poll(&p, 1, 20);
    }
  }

  TMisbehaviour FHow;
  Display* FDisplay;
  Window FWindow;
  Atom FClipboard, FTargets, FIncr;
  Window FRequestor = 0;
  Atom FProperty = 0;
  std::atomic<bool> FQuit{false};
  std::thread FThread;
};

TEST_F(X11Selection, MisbehavingOwnersEndInClearErrorsWithinTheLimits) {
  struct TCase {
    TMisbehaviour How;
    bool Targets;       // ask for the target list, else for data
    const char* Error;  // null: no error, and nothing matched
  };
  const TCase cases[] = {
      {TMisbehaviour::GarbageTargets, true, nullptr},
      {TMisbehaviour::BytesAsTargets, true, "not a list of atoms"},
      {TMisbehaviour::EndlessTargets, true, "offers 100000 targets (the limit is 4096)"},
      {TMisbehaviour::Silent, true, "did not answer within 400 ms"},
      {TMisbehaviour::Gigabyte, false, "too large: 1073741824 bytes or more"},
      {TMisbehaviour::Endless, false, "too large"},
      {TMisbehaviour::Stall, false, "stopped sending text/rtf after 0 bytes"},
  };
  TX11Selection sel;
  sel.Limits().TimeoutMs = 400;
  sel.Limits().MaxBytes = 2 << 20;
  for (const TCase& t : cases) {
    SCOPED_TRACE(int(t.How));
    THostileOwner owner(t.How);
    const auto start = std::chrono::steady_clock::now();
    try {
      if (t.Targets) {
        EXPECT_TRUE(sel.Offered({"text/rtf", "text/html", "UTF8_STRING"}).empty());
      } else {
        sel.Read("text/rtf");
      }
      EXPECT_EQ(t.Error, nullptr);
    } catch (const EClipboardError& e) {
      ASSERT_NE(t.Error, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(t.Error), std::string::npos) << e.what();
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(ms.count(), 5000);
  }
  // After all that, the connection still serves.
  sel.Offer({{"UTF8_STRING", "still here"}});
  EXPECT_EQ(XclipOut("UTF8_STRING"), "still here");
}

TEST(X11SelectionDisplay, NoDisplayIsAClearError) {
  try {
    TX11Selection sel(":9876");
    ADD_FAILURE() << "opened a display that does not exist";
  } catch (const EClipboardError& e) {
    EXPECT_STREQ(e.what(), "cannot open the display \":9876\" for the clipboard");
  }
}

}  // namespace
}  // namespace quarn::os
