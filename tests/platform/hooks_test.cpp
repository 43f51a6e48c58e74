/*
 * Exercises the function hooks and the global printer, clipboard and class factory that the
 * platform binding puts in place. All of this is process-wide or per-thread state, so tests that
 * replace the printer, change a setting or remove the binding put things back before they end.
 * Most tests call a hook directly, while the URL parts test reaches the decoder through the model
 * class that depends on it. The last test takes the binding away and installs it again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/string_list.h"
#include "model/platform/platform_classes.h"
#include "model/platform/url_utils.h"
#include "platform/binding.h"
#include "platform/hooks.h"
#include "platform/printer.h"
#include "temp_dir.h"

using namespace quarn;

TEST(Hooks, AreAllSetByTheBinding) {
  EXPECT_TRUE(QuarnPlatformInstalled());
  EXPECT_TRUE(QuarnGetAvailableFonts && QuarnOpenURL && QuarnPathToUrl && QuarnDecodeURL && QuarnScreenPPIX &&
              QuarnScreenPPIY && QuarnPrinterPaperSize);
  ASSERT_NE(G_QuarnPrinter, nullptr);
}

TEST(Hooks, EachThreadHasItsOwnPrinterStartingFromTheBindings) {
  // An export puts its own printer in place on its thread; another thread still finds the
  // binding's, and a thread started afterwards starts from the binding's too.
  TQuarnPrinter* binding = G_QuarnPrinter;
  ASSERT_NE(binding, nullptr);
  TQuarnPrinter* seen = nullptr;
  // Joining first makes the write to seen complete before it is read below, so no lock is needed.
  std::thread([&seen] { seen = G_QuarnPrinter; }).join();
  EXPECT_EQ(seen, binding);
  TQuarnPrinterVcl own;
  G_QuarnPrinter = &own;
  std::thread([&seen] { seen = G_QuarnPrinter; }).join();
  // Goes back before own is destroyed at the end of the test; otherwise this thread would keep a
  // pointer to a dead object.
  G_QuarnPrinter = binding;
  EXPECT_EQ(seen, binding);
}

TEST(Hooks, FontListAppendsFamilies) {
  TStringList list;
  // An entry that is already there shows that the hook appends and does not clear the list.
  list.Add(u"Existing");
  QuarnGetAvailableFonts(list);
  ASSERT_GT(list.Count(), 1);
  EXPECT_EQ(list[0], u"Existing");
  EXPECT_GE(list.IndexOf(u"DejaVu Sans"), 1);
  for (int32_t i = 1; i < list.Count(); ++i) {
    EXPECT_FALSE(list[i].empty());
    EXPECT_NE(list[i][0], u'@');
    // Entry 1 has the caller's own entry before it, so comparing neighbouring families starts at
    // 2.
    if (i > 1) {
      EXPECT_FALSE(SameText(list[i], list[i - 1]));
    }
  }
}

// The long path passes at 1 slash + 2047 = 2048 characters and fails with one more. The other long
// rows fail with 257 characters of host, 129 of user name, 1025 of extra info (the question mark
// counts) and 33 of scheme.
TEST(Hooks, DecodeUrlTableWithCapacities) {
  struct Case {
    std::u16string url;
    bool ok;
    const char16_t *scheme = u"", *host = u"", *user = u"", *password = u"", *path = u"", *extra = u"";
  } cases[] = {
      {u"http://u:p@example.com:8080/a%20b/c.htm?q=1#f", true, u"http", u"example.com", u"u", u"p",
       u"/a b/c.htm", u"?q=1#f"},
      {u"file:///home/me/x.png", true, u"file", u"", u"", u"", u"/home/me/x.png", u""},
      {u"https://h/" + std::u16string(2047, u'p'), true, u"https", u"h", u"", u"", nullptr, u""},
      {u"https://h/" + std::u16string(2048, u'p'), false},
      {u"https://" + std::u16string(257, u'h') + u"/", false},
      {u"https://" + std::u16string(129, u'u') + u"@h/", false},
      {u"http://h/?" + std::u16string(1024, u'q'), false},
      {u"abcdefghijklmnopqrstuvwxyzabcdefg://h/", false},
      {u"not a url", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.url.substr(0, 40)));
    // Filled beforehand so that a failing call has to clear all six parts, not just leave them
    // alone.
    UString s = u"x", h = u"x", u = u"x", p = u"x", path = u"x", e = u"x";
    ASSERT_EQ(QuarnDecodeURL(c.url, s, h, u, p, path, e), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(s.empty() && h.empty() && u.empty() && p.empty() && path.empty() && e.empty());
      continue;
    }
    EXPECT_EQ(s, c.scheme);
    EXPECT_EQ(h, c.host);
    EXPECT_EQ(u, c.user);
    EXPECT_EQ(p, c.password);
    // A null path marks the row whose path is checked by length alone.
    if (c.path) {
      EXPECT_EQ(path, c.path);
    } else {
      EXPECT_EQ(path.size(), 2048u);
    }
    EXPECT_EQ(e, c.extra);
  }
}

TEST(Hooks, UrlPartsThroughTheDecoder) {
  TQuarnURLParts parts;
  EXPECT_FALSE(parts.Valid());
  parts.SetAsString(u"HTTP://user:pw@Example.org/docs/a.html?x=1");
  EXPECT_TRUE(parts.Valid());
  EXPECT_EQ(parts.Scheme(), u"http");
  EXPECT_EQ(parts.UserName(), u"user");
  EXPECT_EQ(parts.ExtraInfo(), u"?x=1");
  // User name, password and extra info are left out of the rebuilt address, and the host keeps its
  // capitals although the scheme was lowered.
  EXPECT_EQ(parts.AsString(), u"http://Example.org/docs/a.html");
  parts.SetAsString(u"mailto:someone@example.org");
  EXPECT_FALSE(parts.Valid());
  // An address can be invalid and still yield its scheme.
  EXPECT_EQ(parts.Scheme(), u"mailto");
  // The same object is used again, so the scheme of the previous address must not linger.
  parts.SetAsString(u"no url");
  EXPECT_FALSE(parts.Valid());
  EXPECT_EQ(parts.Scheme(), u"");
}

TEST(Hooks, PathToUrlGivesARealFileUrl) {
  UString url = QuarnPathToUrl(u"/tmp/my pictures/ä.png");
  // The letter ä is escaped as its two UTF-8 bytes, C3 and A4.
  EXPECT_EQ(url, u"file:///tmp/my%20pictures/%C3%A4.png");
  EXPECT_TRUE(IsURL(url));
  EXPECT_EQ(QuarnPathToUrl(u""), u"");
  // The URL leads back to the file.
  TempDir dir;
  std::string file = dir.File("a b.png");
  WriteFileBytes(file, "x");
  UString found;
  // The document lies in another folder, so the file can be found only through the path in the
  // URL, with %20 turned back into a space.
  EXPECT_TRUE(HtmlFindFileOnDisk(u"/elsewhere/doc.html", QuarnPathToUrl(Utf8ToUtf16(file)), found));
  EXPECT_EQ(found, Utf8ToUtf16(file));
}

TEST(Hooks, OpenUrlRunsTheOpenerWithoutAShell) {
  TempDir dir;
  // touch creates a file named after its argument, which makes visible what the opener was given.
  QuarnSetUrlOpener({"touch"});
  std::string target = dir.File("x; echo y > z");
  QuarnOpenURL(Utf8ToUtf16(target));
  QuarnOpenURL(u"-rf");  // never passed on as an option
  // The opener may still be at work when the hook returns; wait at most 200 × 10 ms = 2 s.
  for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dir.File("z")));
  EXPECT_FALSE(std::filesystem::exists("-rf"));
  QuarnResetPlatformSettings();
}

TEST(Hooks, ScreenAndPrinterSettings) {
  EXPECT_EQ(QuarnScreenPPIX(), 96);
  EXPECT_EQ(QuarnScreenPPIY(), 96);
  QuarnSetScreenPPI(120, 144);
  EXPECT_EQ(QuarnScreenPPIX(), 120);
  EXPECT_EQ(QuarnScreenPPIY(), 144);

  // The -1 shows that a failing call leaves the width as it was.
  double w = -1, h = -1;
  EXPECT_FALSE(QuarnPrinterPaperSize(w, h)) << "no default printer configured";
  EXPECT_EQ(w, -1);
  QuarnSetDefaultPrinterPaper(std::make_pair(215.9, 279.4));
  EXPECT_TRUE(QuarnPrinterPaperSize(w, h));
  EXPECT_DOUBLE_EQ(w, 215.9);
  EXPECT_DOUBLE_EQ(h, 279.4);
  EXPECT_EQ(G_QuarnPrinter->PageWidth(), 2550);  // 8.5 in at 300 pixels per inch
  G_QuarnPrinter->SetPortrait(false);
  // Landscape takes the long side as the width: 279.4 mm is 11 in, and 11 × 300 = 3300.
  EXPECT_EQ(G_QuarnPrinter->PageWidth(), 3300);
  G_QuarnPrinter->SetPortrait(true);
  QuarnResetPlatformSettings();
  EXPECT_EQ(QuarnScreenPPIX(), 96);
  // With the paper setting gone the height is 297 mm / 25.4 × 300 = 3507.9, rounded to 3508.
  EXPECT_EQ(G_QuarnPrinter->PageHeight(), 3508);  // A4
}

TEST(Printer, NewPageWithHandlerStartsNoDevicePage) {
  TQuarnPrinterVcl printer;
  printer.SetTitle(u"job");
  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  // No object lives at this address, so the pointer may be handed on but not followed.
  auto* sep = reinterpret_cast<TQuarnSEP*>(0x1000);
  printer.NewPage(sep);
  EXPECT_EQ(printer.DevicePages(), 2);
  EXPECT_EQ(printer.PageNumber(), 2);
  int fired = 0;
  printer.SetOnNewPage([&](TQuarnPrinter* s) {
    EXPECT_EQ(s, &printer);
    ++fired;
  });
  // The handler takes the place of the device page: it fires once and the count stays at 2.
  printer.NewPage(nullptr);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(printer.DevicePages(), 2);
  EXPECT_EQ(printer.SEP(), nullptr);
  // Neither setter takes effect at this point; page number and width stay the printer's own.
  printer.SetPageWidth(1);
  printer.SetPageNumber(99);
  EXPECT_EQ(printer.PageNumber(), 2);
  EXPECT_NE(printer.PageWidth(), 1);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(printer._Count(), 0);
  EXPECT_EQ(printer.Fonts(), nullptr);
  EXPECT_EQ(printer.Title(), u"job");
}

TEST(Binding, InstallsOnceAndRemovesEverything) {
  QuarnInstallPlatform();  // a second install changes nothing
  TQuarnClipboard* clip = G_QuarnClipboard;
  QuarnInstallPlatform();
  EXPECT_EQ(G_QuarnClipboard, clip);
  QuarnRemovePlatform();
  EXPECT_FALSE(QuarnPlatformInstalled());
  EXPECT_EQ(G_QuarnClipboard, nullptr);
  EXPECT_EQ(G_QuarnPrinter, nullptr);
  EXPECT_EQ(QuarnDecodeURL, nullptr);
  EXPECT_FALSE(G_QuarnClassFactory.Installed());
  TQuarnURLParts parts;
  parts.SetAsString(u"http://x/");
  EXPECT_FALSE(parts.Valid()) << "without a decoder nothing is a URL";
  // Tests that run later in this process need the binding again.
  QuarnInstallPlatform();
  EXPECT_TRUE(G_QuarnClassFactory.Installed());
}
