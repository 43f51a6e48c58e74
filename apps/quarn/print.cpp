// ./quarn print FILE [options]: loads FILE by its extension, exports it as the PDF `convert` writes
// and hands that file to a print queue. ./quarn print --list shows the queues and what each offers.
#include "print.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/ustring.h"
#include "convert/converter.h"
#include "os/print/print_queues.h"
#include "ui/dialogs/print_queue.h"

namespace quarn {

namespace {

const char* kPrintUsage =
    "usage: quarn print FILE [--printer NAME] [--copies N] [--pages LIST] [--sides one|long|short]\n"
    "                        [--media NAME] [--tray NAME] [--title TEXT]\n"
    "       quarn print --list\n"
    "  prints FILE on the printer NAME (the default printer without --printer); LIST is pages\n"
    "  from 1 such as 1-3,5; --sides long or short prints on both sides where the printer can;\n"
    "  --media and --tray take the names --list shows\n";

int Fail(const std::string& AMessage, int ACode = 1) {
  std::fprintf(stderr, "quarn: print: %s\n", AMessage.c_str());
  return ACode;
}

int List() {
  for (const os::TPrintQueue& q : os::PrintQueues()) {
    std::printf("%s%s%s%s\n", q.Name.c_str(), q.IsDefault ? " (default)" : "", q.Stopped ? " (stopped)" : "",
                q.Accepting ? "" : " (not accepting jobs)");
    if (!q.Info.empty() && q.Info != q.Name) std::printf("  description: %s\n", q.Info.c_str());
    os::TQueueCapabilities c;
    try {
      c = os::QueueCapabilities(q.Name);
    } catch (const os::EPrintError& e) {
      std::printf("  %s\n", e.what());
      continue;
    }
    std::string media;
    for (const os::TQueueMedia& m : c.Media)
      media += (media.empty() ? "" : " ") + m.Name + (m.Name == c.DefaultMedia ? "*" : "");
    std::string trays;
    for (const std::string& t : c.Trays)
      trays += (trays.empty() ? "" : " ") + t + (t == c.DefaultTray ? "*" : "");
    if (!media.empty()) std::printf("  media: %s\n", media.c_str());
    if (!trays.empty()) std::printf("  trays: %s\n", trays.c_str());
    std::printf("  two-sided: %s\n  copies: 1 to %d\n", c.TwoSided ? "yes" : "no", c.MaxCopies);
  }
  return 0;
}

bool ParseCopies(const std::string& AText, int32_t& AOut) {
  if (AText.empty() || AText.size() > 4) return false;
  for (char c : AText)
    if (c < '0' || c > '9') return false;
  AOut = std::stoi(AText);
  return AOut >= 1;
}

}  // namespace

int QuarnPrintCommand(int argc, char** argv) {
  std::string file, queue;
  os::TPrintJobOptions options;
  bool list = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--list") {
      list = true;
    } else if (a == "--printer" || a == "--copies" || a == "--pages" || a == "--sides" || a == "--media" ||
               a == "--tray" || a == "--title") {
      if (i + 1 >= argc) return Fail(a + " needs a value\n" + kPrintUsage, 2);
      const std::string v = argv[++i];
      if (a == "--printer") {
        if (v.empty()) return Fail("--printer needs a name", 2);
        queue = v;
      } else if (a == "--copies") {
        if (!ParseCopies(v, options.Copies))
          return Fail("--copies needs a number from 1 to 9999, not \"" + v + "\"", 2);
      } else if (a == "--pages") {
        options.PageRanges = v;
      } else if (a == "--sides") {
        if (v == "one") {
          options.Sides = os::TPrintSides::OneSided;
        } else if (v == "long") {
          options.Sides = os::TPrintSides::LongEdge;
        } else if (v == "short") {
          options.Sides = os::TPrintSides::ShortEdge;
        } else {
          return Fail("--sides takes one, long or short, not \"" + v + "\"", 2);
        }
      } else if (a == "--media") {
        options.Media = v;
      } else if (a == "--tray") {
        options.Tray = v;
      } else {
        options.Title = v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + "\n" + kPrintUsage, 2);
    } else if (file.empty()) {
      file = a;
    } else {
      return Fail(std::string("one FILE only\n") + kPrintUsage, 2);
    }
  }
  try {
    if (list) {
      if (!file.empty()) return Fail(std::string("--list takes no FILE\n") + kPrintUsage, 2);
      return List();
    }
    if (file.empty()) return Fail(std::string("needs FILE\n") + kPrintUsage, 2);
    // The page list is checked before the document is read.
    os::CheckPageRanges(options.PageRanges, 0);
    if (options.Title.empty()) {
      const size_t slash = file.rfind('/');
      options.Title = slash == std::string::npos ? file : file.substr(slash + 1);
    }
    TPelmira conv(nullptr);
    conv.LoadFromFile(Utf8ToUtf16(file));
    const int32_t job = ui::QuarnPrintOnQueue(conv.Editor(), queue, options);
    std::printf("job %d sent to %s\n", job, queue.empty() ? os::DefaultPrintQueue().c_str() : queue.c_str());
    return 0;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace quarn
