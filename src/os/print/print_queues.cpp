/*
 * Talks to the CUPS print server to list queues, report what a queue offers, and check and send
 * PDF jobs. The library is loaded with dlopen on first use, so the program can run where it is
 * absent; most calls then raise EPrintError, while PrintingAvailable and DefaultPrintQueue answer
 * false or empty. Work on a queue starts with a TDests, finds the queue in it, and reads its
 * abilities through a TDestInfo that points into that list. Checking and printing share
 * PrepareJob, so both hold a job to the same rules.
 */
#include "os/print/print_queues.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <sys/stat.h>

#include "base/format.h"

namespace quarn::os {

namespace {

// Pointers to the library's functions, typed from the CUPS headers by decltype, so that calls are
// checked against the declared signatures. They may be used only while Missing is empty; otherwise
// some or all of them are null.
struct TCupsApi {
  decltype(&::cupsGetDests2) GetDests2 = nullptr;
  decltype(&::cupsFreeDests) FreeDests = nullptr;
  decltype(&::cupsGetDest) GetDest = nullptr;
  decltype(&::cupsGetOption) GetOption = nullptr;
  decltype(&::cupsAddOption) AddOption = nullptr;
  decltype(&::cupsFreeOptions) FreeOptions = nullptr;
  decltype(&::cupsCopyDestInfo) CopyDestInfo = nullptr;
  decltype(&::cupsFreeDestInfo) FreeDestInfo = nullptr;
  decltype(&::cupsFindDestSupported) FindDestSupported = nullptr;
  decltype(&::cupsFindDestDefault) FindDestDefault = nullptr;
  decltype(&::cupsGetDestMediaCount) GetDestMediaCount = nullptr;
  decltype(&::cupsGetDestMediaByIndex) GetDestMediaByIndex = nullptr;
  decltype(&::cupsGetDestMediaDefault) GetDestMediaDefault = nullptr;
  decltype(&::cupsPrintFile2) PrintFile2 = nullptr;
  decltype(&::cupsLastError) LastError = nullptr;
  decltype(&::cupsLastErrorString) LastErrorString = nullptr;
  decltype(&::cupsServer) Server = nullptr;
  decltype(&::ippGetCount) IppGetCount = nullptr;
  decltype(&::ippGetString) IppGetString = nullptr;
  decltype(&::ippGetRange) IppGetRange = nullptr;
  decltype(&::ippGetValueTag) IppGetValueTag = nullptr;
  std::string Missing;  // why the library cannot serve, empty when it can
};

// Casts the untyped address from dlsym to the type of the field it fills. Only the first absent
// name is recorded, so the message names one function even when several are absent.
template <typename F>
bool Resolve(void* ALib, const char* AName, F& AOut, std::string& AMissing) {
  AOut = reinterpret_cast<F>(dlsym(ALib, AName));
  if (!AOut && AMissing.empty()) AMissing = std::string("the print library has no ") + AName;
  return AOut != nullptr;
}

// The lambda runs once, at the first call, and its outcome lasts for the whole run: a failed load
// is not tried again. The library handle is never closed, which keeps the pointers valid until the
// program ends.
const TCupsApi& Cups() {
  static const TCupsApi api = [] {
    TCupsApi a;
    constexpr const char* kLibrary = "libcups.so.2";
    // RTLD_NOW makes an unresolved function fail here, where the reason can be reported, instead
    // of at some later call. RTLD_LOCAL keeps the library's symbols out of the lookup for other
    // libraries.
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      a.Missing = std::string("the print library ") + kLibrary + " cannot be loaded: " + (why ? why : "");
      return a;
    }
    std::string& m = a.Missing;
    Resolve(lib, "cupsGetDests2", a.GetDests2, m);
    Resolve(lib, "cupsFreeDests", a.FreeDests, m);
    Resolve(lib, "cupsGetDest", a.GetDest, m);
    Resolve(lib, "cupsGetOption", a.GetOption, m);
    Resolve(lib, "cupsAddOption", a.AddOption, m);
    Resolve(lib, "cupsFreeOptions", a.FreeOptions, m);
    Resolve(lib, "cupsCopyDestInfo", a.CopyDestInfo, m);
    Resolve(lib, "cupsFreeDestInfo", a.FreeDestInfo, m);
    Resolve(lib, "cupsFindDestSupported", a.FindDestSupported, m);
    Resolve(lib, "cupsFindDestDefault", a.FindDestDefault, m);
    Resolve(lib, "cupsGetDestMediaCount", a.GetDestMediaCount, m);
    Resolve(lib, "cupsGetDestMediaByIndex", a.GetDestMediaByIndex, m);
    Resolve(lib, "cupsGetDestMediaDefault", a.GetDestMediaDefault, m);
    Resolve(lib, "cupsPrintFile2", a.PrintFile2, m);
    Resolve(lib, "cupsLastError", a.LastError, m);
    Resolve(lib, "cupsLastErrorString", a.LastErrorString, m);
    Resolve(lib, "cupsServer", a.Server, m);
    Resolve(lib, "ippGetCount", a.IppGetCount, m);
    Resolve(lib, "ippGetString", a.IppGetString, m);
    Resolve(lib, "ippGetRange", a.IppGetRange, m);
    Resolve(lib, "ippGetValueTag", a.IppGetValueTag, m);
    return a;
  }();
  return api;
}

// The checked way to the library. The constructors of TDests and TDestInfo come through here, so
// their other methods and destructors can use Cups(), which does not throw for a missing library;
// a throw leaving a destructor would end the program.
const TCupsApi& Api() {
  const TCupsApi& a = Cups();
  if (!a.Missing.empty()) throw EPrintError("printing is not available: " + a.Missing);
  return a;
}

// CUPS keeps only its latest error, so read this before another request replaces it.
std::string LastError() {
  const char* s = Api().LastErrorString();
  return s && *s ? s : "unknown error";
}

// The server's list of queues, freed with the object.
class TDests {
 public:
  // A not-found answer counts as a server without queues and leaves the list empty. With no
  // queues, any other error status raises.
  TDests() {
    const TCupsApi& a = Api();
    FCount = a.GetDests2(CUPS_HTTP_DEFAULT, &FDests);
    // An empty list is also what an unreachable server gives; the error tells them apart.
    if (FCount == 0 && a.LastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        a.LastError() != IPP_STATUS_ERROR_NOT_FOUND)
      throw EPrintError(
          Format("cannot reach the print server %s: %s", a.Server() ? a.Server() : "", LastError()));
  }
  ~TDests() {
    if (FDests) Cups().FreeDests(FCount, FDests);
  }
  TDests(const TDests&) = delete;
  TDests& operator=(const TDests&) = delete;
  int Count() const { return FCount; }
  // There is no bounds check: i must lie from 0 to Count() - 1. The pointer belongs to the list
  // and must not be used after it.
  cups_dest_t* At(int i) const { return FDests + i; }
  // The queue by name (case ignored, as the server treats names), or the default for an empty name.
  cups_dest_t* Find(const std::string& AName) const {
    for (int i = 0; i < FCount; ++i) {
      // An entry with an instance is a saved set of options for a queue, not a queue of its own.
      // PrintQueues leaves these out too.
      if (FDests[i].instance) continue;
      if (AName.empty() ? FDests[i].is_default != 0 : strcasecmp(FDests[i].name, AName.c_str()) == 0)
        return FDests + i;
    }
    return nullptr;
  }

 private:
  cups_dest_t* FDests = nullptr;
  int FCount = 0;
};

// Looks only in the options that came with the list, without a new request. An absent option and
// an empty one both give an empty string.
std::string Option(const cups_dest_t& ADest, const char* AName) {
  const char* v = Cups().GetOption(AName, ADest.num_options, ADest.options);
  return v ? v : "";
}

TPrintQueue QueueOf(const cups_dest_t& ADest) {
  TPrintQueue q;
  q.Name = ADest.name;
  q.Info = Option(ADest, "printer-info");
  q.Location = Option(ADest, "printer-location");
  q.IsDefault = ADest.is_default != 0;
  // The state arrives as a number in text form; in IPP, 5 is stopped.
  q.Stopped = Option(ADest, "printer-state") == "5";
  const std::string accepting = Option(ADest, "printer-is-accepting-jobs");
  // Only an explicit no counts, so a queue that does not report this is taken as accepting jobs.
  q.Accepting = !(accepting == "false" || accepting == "0");
  q.StateMessage = Option(ADest, "printer-state-message");
  return q;
}

// What one queue supports, as the server tells it. FDest is borrowed from a TDests, which must
// outlive this object. FInfo is owned, and a failed request throws in the constructor, so the
// methods and the destructor can rely on it being non-null.
class TDestInfo {
 public:
  explicit TDestInfo(cups_dest_t* ADest) : FDest(ADest), FInfo(Api().CopyDestInfo(CUPS_HTTP_DEFAULT, ADest)) {
    if (!FInfo)
      throw EPrintError(
          Format("printer \"%s\" cannot be asked what it offers: %s", ADest->name, LastError()));
  }
  ~TDestInfo() { Cups().FreeDestInfo(FInfo); }
  TDestInfo(const TDestInfo&) = delete;
  TDestInfo& operator=(const TDestInfo&) = delete;

  // The values listed for an option; an unsupported option gives an empty list. A value that is
  // not a string comes back as null and is left out.
  std::vector<std::string> Strings(const char* AOption) const {
    std::vector<std::string> r;
    ipp_attribute_t* attr = Cups().FindDestSupported(CUPS_HTTP_DEFAULT, FDest, FInfo, AOption);
    const int n = attr ? Cups().IppGetCount(attr) : 0;
    for (int i = 0; i < n; ++i)
      if (const char* s = Cups().IppGetString(attr, i, nullptr)) r.emplace_back(s);
    return r;
  }
  std::string Default(const char* AOption) const {
    ipp_attribute_t* attr = Cups().FindDestDefault(CUPS_HTTP_DEFAULT, FDest, FInfo, AOption);
    const char* s = attr && Cups().IppGetCount(attr) > 0 ? Cups().IppGetString(attr, 0, nullptr) : nullptr;
    return s ? s : "";
  }
  TQueueCapabilities Capabilities() const {
    const TCupsApi& a = Cups();
    TQueueCapabilities c;
    const int media = a.GetDestMediaCount(CUPS_HTTP_DEFAULT, FDest, FInfo, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < media; ++i) {
      cups_size_t size{};
      if (!a.GetDestMediaByIndex(CUPS_HTTP_DEFAULT, FDest, FInfo, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
        continue;
      // The same size may come once per margin variant (borderless and not): listed once.
      if (std::any_of(c.Media.begin(), c.Media.end(),
                      [&](const TQueueMedia& m) { return m.Name == size.media; }))
        continue;
      // CUPS gives sizes in hundredths of a millimetre: A4, 21000 x 29700, becomes 210 x 297.
      c.Media.push_back({size.media, size.width / 100.0, size.length / 100.0});
    }
    cups_size_t def{};
    if (a.GetDestMediaDefault(CUPS_HTTP_DEFAULT, FDest, FInfo, CUPS_MEDIA_FLAGS_DEFAULT, &def))
      c.DefaultMedia = def.media;
    c.Trays = Strings("media-source");
    c.DefaultTray = Default("media-source");
    for (const std::string& s : Strings(CUPS_SIDES))
      if (s == CUPS_SIDES_TWO_SIDED_PORTRAIT || s == CUPS_SIDES_TWO_SIDED_LANDSCAPE) c.TwoSided = true;
    // Only a range carries an upper limit: 1-99 sets MaxCopies to 99. With no attribute, or one of
    // another kind, MaxCopies keeps its initial value.
    if (ipp_attribute_t* copies = a.FindDestSupported(CUPS_HTTP_DEFAULT, FDest, FInfo, CUPS_COPIES)) {
      int upper = 1;
      if (a.IppGetValueTag(copies) == IPP_TAG_RANGE) {
        a.IppGetRange(copies, 0, &upper);
        c.MaxCopies = std::max(1, upper);
      }
    }
    return c;
  }

 private:
  cups_dest_t* FDest;
  cups_dinfo_t* FInfo;
};

// Turns a failed search into an error that tells a missing default from an unknown name. The
// result is therefore never null, and it is valid as long as ADests lives.
cups_dest_t* FindQueue(const TDests& ADests, const std::string& AQueue) {
  cups_dest_t* dest = ADests.Find(AQueue);
  if (dest) return dest;
  if (AQueue.empty()) throw EPrintError("no default printer is set up; name one");
  throw EPrintError(Format("printer \"%s\" not found", AQueue));
}

// Owns the option array handed to CUPS. Adding may move the array and change its length, so
// pointer and count are updated together, and a pointer from Options() must be fetched again after
// an Add. Adding a name twice replaces its value. Add does not check that the library is loaded;
// here a TDests has been built by then.
class TOptions {
 public:
  ~TOptions() {
    if (FOptions) Cups().FreeOptions(FCount, FOptions);
  }
  void Add(const char* AName, const std::string& AValue) {
    FCount = Cups().AddOption(AName, AValue.c_str(), FCount, &FOptions);
  }
  int Count() const { return FCount; }
  cups_option_t* Options() const { return FOptions; }

 private:
  int FCount = 0;
  cups_option_t* FOptions = nullptr;
};

bool Contains(const std::vector<std::string>& AList, const std::string& AValue) {
  return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

}  // namespace

// Answers from loading the library alone, without asking a server, so true does not promise that a
// queue can be reached. AWhy may be null; on success it is set to an empty string.
bool PrintingAvailable(std::string* AWhy) {
  const TCupsApi& a = Cups();
  if (AWhy) *AWhy = a.Missing;
  return a.Missing.empty();
}

std::vector<TPrintQueue> PrintQueues() {
  TDests dests;
  std::vector<TPrintQueue> r;
  for (int i = 0; i < dests.Count(); ++i)
    if (!dests.At(i)->instance) r.push_back(QueueOf(*dests.At(i)));
  return r;
}

// Every EPrintError, such as an unreachable server, reads as having no default. The name is copied
// into the returned string before dests frees the list.
std::string DefaultPrintQueue() {
  if (!PrintingAvailable()) return std::string();
  try {
    TDests dests;
    cups_dest_t* d = dests.Find(std::string());
    return d ? d->name : std::string();
  } catch (const EPrintError&) {
    return std::string();
  }
}

TQueueCapabilities QueueCapabilities(const std::string& AQueue) {
  TDests dests;
  cups_dest_t* dest = FindQueue(dests, AQueue);
  // The temporary TDestInfo ends with this statement, before the list it points into.
  return TDestInfo(dest).Capabilities();
}

// Checks a page list and returns it without blanks or needless dashes. For nine pages, "1-3, 5-"
// gives "1-3,5-9", and "4-4" gives "4". Pages must rise strictly, so "1-3,3" is refused while
// "1-3,4" passes. An APageCount of zero or less means the length is unknown: the upper end is then
// not checked against it, and an open range is an error. Blank input gives an empty string.
std::string CheckPageRanges(const std::string& ARanges, int32_t APageCount) {
  std::string r;
  int64_t last = 0;  // the last page taken so far
  size_t i = 0;
  const size_t n = ARanges.size();
  // Reads digits at i and moves past them; false when there are none. The limit is tested after
  // each digit, so even a very long number stops well before it could overflow 64 bits.
  auto number = [&](int64_t& AOut) {
    const size_t from = i;
    AOut = 0;
    while (i < n && ARanges[i] >= '0' && ARanges[i] <= '9') {
      AOut = AOut * 10 + (ARanges[i] - '0');
      if (AOut > 1000000000) throw EPrintError("page number too large in \"" + ARanges + "\"");
      ++i;
    }
    return i > from;
  };
  auto skipBlanks = [&] {
    while (i < n && ARanges[i] == ' ') ++i;
  };
  skipBlanks();
  if (i == n) return std::string();
  // Each turn takes one page or range and must stop at a comma or the end of the text. A trailing
  // comma starts another turn that finds no number, so it is an error.
  for (;;) {
    skipBlanks();
    int64_t from = 0, to = 0;
    if (!number(from) || from < 1)
      throw EPrintError("bad page range \"" + ARanges + "\": pages count from 1");
    skipBlanks();
    to = from;
    if (i < n && ARanges[i] == '-') {
      ++i;
      skipBlanks();
      if (!number(to)) {
        if (APageCount <= 0)
          throw EPrintError("bad page range \"" + ARanges + "\": a range needs its last page");
        to = APageCount;
      }
      skipBlanks();
    }
    if (to < from) throw EPrintError("bad page range \"" + ARanges + "\": a range runs backwards");
    if (from <= last)
      throw EPrintError("bad page range \"" + ARanges + "\": ranges overlap or are out of order");
    if (APageCount > 0 && to > APageCount)
      throw EPrintError(Format("bad page range \"%s\": the document has %d page%s", ARanges, APageCount,
                               APageCount == 1 ? "" : "s"));
    if (!r.empty()) r += ',';
    r += std::to_string(from);
    if (to != from) r += '-' + std::to_string(to);
    last = to;
    if (i == n) break;
    if (ARanges[i] != ',') throw EPrintError("bad page range \"" + ARanges + "\": expected a comma");
    ++i;
  }
  return r;
}

namespace {

// The queue AQueue names (empty: the default) checked for a job with AOptions; AOut gets the
// options for the server. Raises with the reason, naming the queue.
std::string PrepareJob(const TDests& ADests, const std::string& AQueue, const TPrintJobOptions& AOptions,
                       TOptions* AOut) {
  cups_dest_t* dest = FindQueue(ADests, AQueue);
  const std::string name = dest->name;
  // The state came with the list, so a stopped or refusing queue is turned down before the server
  // is asked for its capabilities.
  const TPrintQueue state = QueueOf(*dest);
  const std::string why = state.StateMessage.empty() ? std::string() : " (" + state.StateMessage + ")";
  // A stopped queue would keep the job without printing it until someone starts the queue: the
  // user is told now rather than finding no pages.
  if (state.Stopped) throw EPrintError(Format("printer \"%s\" is stopped%s", name, why));
  if (!state.Accepting) throw EPrintError(Format("printer \"%s\" is not accepting jobs%s", name, why));

  const TQueueCapabilities caps = TDestInfo(dest).Capabilities();
  TOptions scratch;
  // A check without a job runs the same steps; its options go to scratch and are dropped on
  // return.
  TOptions& options = AOut ? *AOut : scratch;
  // Whatever the queue reports, the limit stays within 1 to 9999: 50000 becomes 9999 and 0 becomes
  // 1.
  const int32_t maxCopies = std::min(std::max(caps.MaxCopies, 1), 9999);
  if (AOptions.Copies < 1 || AOptions.Copies > maxCopies)
    throw EPrintError(
        Format("printer \"%s\" cannot print %d copies (1 to %d)", name, AOptions.Copies, maxCopies));
  if (AOptions.Copies > 1) options.Add(CUPS_COPIES, std::to_string(AOptions.Copies));
  // No page count is given here, so an open range such as "5-" is refused. A caller that knows the
  // length can close it first by calling CheckPageRanges with the real count.
  const std::string ranges = CheckPageRanges(AOptions.PageRanges, 0);
  if (!ranges.empty()) options.Add("page-ranges", ranges);
  if (AOptions.Sides != TPrintSides::OneSided) {
    if (!caps.TwoSided) throw EPrintError(Format("printer \"%s\" cannot print on both sides", name));
    // CUPS names these by page orientation: its portrait value binds on the long edge, its
    // landscape value on the short one.
    options.Add(CUPS_SIDES, AOptions.Sides == TPrintSides::LongEdge ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                                                                    : CUPS_SIDES_TWO_SIDED_LANDSCAPE);
  } else if (caps.TwoSided) {
    // A queue whose default is two-sided would otherwise print both sides unasked.
    options.Add(CUPS_SIDES, CUPS_SIDES_ONE_SIDED);
  }
  if (!AOptions.Media.empty()) {
    // Paper and tray names must match exactly, unlike queue names, where case is ignored. They are
    // the names QueueCapabilities lists.
    if (!std::any_of(caps.Media.begin(), caps.Media.end(),
                     [&](const TQueueMedia& m) { return m.Name == AOptions.Media; }))
      throw EPrintError(Format("printer \"%s\" has no paper \"%s\"", name, AOptions.Media));
    options.Add(CUPS_MEDIA, AOptions.Media);
  }
  if (!AOptions.Tray.empty()) {
    if (!Contains(caps.Trays, AOptions.Tray))
      throw EPrintError(Format("printer \"%s\" has no tray \"%s\"", name, AOptions.Tray));
    // The tray goes in the media collection, where the server also maps it to a driver's own
    // option; a bare "media-source" attribute would reach no driver.
    options.Add("media-col", "{media-source=" + AOptions.Tray + "}");
  }
  return name;
}

}  // namespace

// Contacts the server but sends no job. The result is the queue's name as the server spells it,
// which for an empty AQueue tells the caller which queue is the default.
std::string CheckPrintJob(const std::string& AQueue, const TPrintJobOptions& AOptions) {
  TDests dests;
  return PrepareJob(dests, AQueue, AOptions, nullptr);
}

// The file is checked first, so a wrong path fails without contacting the server. Returns the job
// number, which is above zero.
int32_t PrintPdfFile(const std::string& AQueue, const std::string& APdfFile,
                     const TPrintJobOptions& AOptions) {
  struct stat st {};
  if (stat(APdfFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    throw EPrintError("cannot print " + APdfFile + ": not a file");
  TDests dests;
  TOptions options;
  const std::string name = PrepareJob(dests, AQueue, AOptions, &options);
  // The title falls back to the file name without its folder: "/tmp/a.pdf" prints as "a.pdf".
  std::string title = AOptions.Title;
  if (title.empty()) {
    const size_t slash = APdfFile.rfind('/');
    title = slash == std::string::npos ? APdfFile : APdfFile.substr(slash + 1);
  }
  // Stating the format spares the server from working it out from the file's contents.
  options.Add("document-format", CUPS_FORMAT_PDF);
  const int job = Api().PrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), APdfFile.c_str(), title.c_str(),
                                   options.Count(), options.Options());
  // CUPS answers 0 instead of a job number when the job was not taken; LastError then holds the
  // reason.
  if (job <= 0) throw EPrintError(Format("printer \"%s\" refused the job: %s", name, LastError()));
  return job;
}

}  // namespace quarn::os
