/*
 * Owns and reads the X CLIPBOARD selection over two connections to the same display. Serve belongs
 * to a thread running Run, which answers other programs' requests, feeds large data piece by piece
 * and carries out offers; Read belongs to the calling thread, so requests are answered even while
 * the caller is blocked. Offer leaves formats in Next, wakes the thread through a pipe and waits
 * for DoOffer to report. Offered and Read both go through ReadTarget, which asks the owner, waits
 * within limits and joins incremental pieces. Lock guards what the two threads share.
 */
#include "os/clipboard/x11_selection.h"

#include "os/clipboard/x11_internal.h"
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "base/format.h"

namespace quarn::os {

namespace {

using Clock = std::chrono::steady_clock;

// Xlib's error handler is one for the process. Ours swallows the errors of our own connections
// (a requestor window that vanished mid-transfer, an atom that does not exist) and passes the rest
// to whichever handler was there before.
std::mutex GDisplaysLock;
std::set<Display*>& OurDisplays() {
  static std::set<Display*> displays;
  return displays;
}
XErrorHandler GPreviousHandler = nullptr;

// Returning 0 lets the program go on, where Xlib's default handler would end the process. The lock
// is released first, so the earlier handler does not run under GDisplaysLock.
int OnXError(Display* ADisplay, XErrorEvent* AEvent) {
  {
    std::lock_guard<std::mutex> lock(GDisplaysLock);
    if (OurDisplays().count(ADisplay)) return 0;
  }
  return GPreviousHandler ? GPreviousHandler(ADisplay, AEvent) : 0;
}

void Register(Display* ADisplay) {
  static std::once_flag once;
  // The handler goes in once: a second call would store OnXError as its own predecessor, and
  // errors of other connections would then recurse without end.
  std::call_once(once, [] { GPreviousHandler = XSetErrorHandler(OnXError); });
  std::lock_guard<std::mutex> lock(GDisplaysLock);
  OurDisplays().insert(ADisplay);
}

void Unregister(Display* ADisplay) {
  std::lock_guard<std::mutex> lock(GDisplaysLock);
  OurDisplays().erase(ADisplay);
}

// Waits until the connection has input or ADeadline passes; false on time-out.
bool WaitForInput(Display* ADisplay, Clock::time_point ADeadline) {
  // XPending also flushes queued requests and counts events Xlib has already read, which poll on
  // the socket would not show.
  if (XPending(ADisplay) > 0) return true;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ADeadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd p{ConnectionNumber(ADisplay), POLLIN, 0};
  // One wait lasts a second at most, and true may also mean that this second passed or a signal
  // came. Callers therefore loop, looking for their event and calling again until the deadline.
  const int r = poll(&p, 1, int(std::min<int64_t>(left, 1000)));
  if (r < 0 && errno != EINTR) return false;
  return true;
}

struct TAtoms {
  Atom Clipboard, Targets, Timestamp, Incr, Multiple, Property, Stamp, Utf8;
  void Intern(Display* D) {
    // The order has to match the assignments below: "INCR" is the fourth name and comes back in
    // out[3]. Atoms are numbered by the server, so both connections get equal values.
    const char* names[] = {"CLIPBOARD", "TARGETS",         "TIMESTAMP",   "INCR",
                           "MULTIPLE",  "QUARN_SELECTION", "QUARN_STAMP", "UTF8_STRING"};
    Atom out[8];
    XInternAtoms(D, const_cast<char**>(names), 8, False, out);
    Clipboard = out[0];
    Targets = out[1];
    Timestamp = out[2];
    Incr = out[3];
    Multiple = out[4];
    Property = out[5];
    Stamp = out[6];
    Utf8 = out[7];
  }
};

Display* OpenDisplay(const std::string& AName) {
  const char* name = AName.empty() ? nullptr : AName.c_str();
  Display* d = XOpenDisplay(name);
  if (!d) {
    const char* shown = name ? name : XDisplayName(nullptr);
    throw EClipboardError(Format("cannot open the display \"%s\" for the clipboard", shown ? shown : ""));
  }
  Register(d);
  return d;
}

void CloseDisplay(Display* ADisplay) {
  if (!ADisplay) return;
  // Closing first keeps the display registered while XCloseDisplay syncs, so errors that arrive
  // then are still swallowed.
  XCloseDisplay(ADisplay);
  Unregister(ADisplay);
}

}  // namespace

struct TX11Selection::TImpl {
  // --- the owner's side, on the serving thread ---
  Display* Serve = nullptr;
  Window OwnerWin = 0;
  TAtoms SA{};
  std::thread Thread;
  int Wake[2] = {-1, -1};
  // Guards Quit, the offer counters, OfferError, Next, Served and OwnedSince. Transfers needs no
  // lock, being touched by the serving thread alone; Chunk is set before that thread starts.
  std::mutex Lock;
  std::condition_variable Done;
  bool Quit = false;
  uint64_t OfferAsked = 0, OfferDone = 0;
  std::string OfferError;
  TSelectionFormats Next;                                                   // what the next offer puts up
  std::vector<std::pair<Atom, std::shared_ptr<const std::string>>> Served;  // what is offered now
  Time OwnedSince = CurrentTime;
  struct TTransfer {
    Window Requestor;
    Atom Property, Type;
    // Shared ownership keeps the bytes alive for a running transfer after Served has been replaced
    // or cleared.
    std::shared_ptr<const std::string> Data;
    size_t Offset = 0;
    Clock::time_point Deadline;
  };
  std::vector<TTransfer> Transfers;
  size_t Chunk = 65536;
  std::atomic<int32_t> TimeoutMs{3000};  // set by the caller's thread, read by the serving one

  // --- the reader's side, on the caller's thread ---
  Display* Read = nullptr;
  Window ReadWin = 0;
  TAtoms RA{};

  void Run();
  void DoOffer();
  void OnRequest(const XSelectionRequestEvent& AEvent);
  void OnPropertyDelete(const XPropertyEvent& AEvent);
  void SendNotify(const XSelectionRequestEvent& AEvent, Atom AProperty);
  std::vector<Atom> TargetList();
  std::optional<std::string> ReadTarget(const TSelectionLimits& FLimits, const std::string& ATarget,
                                        Atom& AResultType, int& AResultFormat);
  Clock::time_point NextDeadline() const;
};

TX11Selection::TX11Selection(const std::string& ADisplay) : FImpl(std::make_unique<TImpl>()) {
  TImpl& m = *FImpl;
  XInitThreads();
  m.Read = OpenDisplay(ADisplay);
  try {
    m.Serve = OpenDisplay(ADisplay);
    m.RA.Intern(m.Read);
    m.SA.Intern(m.Serve);
    m.ReadWin = XCreateSimpleWindow(m.Read, DefaultRootWindow(m.Read), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(m.Read, m.ReadWin, PropertyChangeMask);
    m.OwnerWin = XCreateSimpleWindow(m.Serve, DefaultRootWindow(m.Serve), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(m.Serve, m.OwnerWin, PropertyChangeMask);
    // Pieces stay well below the largest request the server takes.
    const long maxRequest = std::max(XExtendedMaxRequestSize(m.Serve), XMaxRequestSize(m.Serve));
    // Request sizes are counted in units of 4 bytes, and 1024 bytes are left for the request's
    // header. A maximum of 65535 units gives 262140 - 1024 = 261116 bytes; much larger maxima are
    // cut to 262144.
    m.Chunk = size_t(std::clamp<long>(maxRequest * 4 - 1024, 4096, 262144));
    XFlush(m.Read);
    XFlush(m.Serve);
    // Non-blocking ends let Run drain the pipe until it is empty and keep a full pipe from
    // stalling the writer.
    if (pipe2(m.Wake, O_CLOEXEC | O_NONBLOCK) != 0) throw EClipboardError("cannot start the clipboard");
    // Started last, so the thread finds everything it uses in place and the catch block has no
    // running thread to stop.
    m.Thread = std::thread([&m] { m.Run(); });
  } catch (...) {
    for (int fd : m.Wake)
      if (fd >= 0) close(fd);
    CloseDisplay(m.Serve);
    CloseDisplay(m.Read);
    throw;
  }
}

TX11Selection::~TX11Selection() {
  TImpl& m = *FImpl;
  {
    std::lock_guard<std::mutex> lock(m.Lock);
    m.Quit = true;
  }
  const char c = 'q';
  (void)!write(m.Wake[1], &c, 1);
  // The thread uses Serve, OwnerWin and the pipe until it ends, so it is joined before they are
  // released.
  m.Thread.join();
  close(m.Wake[0]);
  close(m.Wake[1]);
  XDestroyWindow(m.Serve, m.OwnerWin);
  XDestroyWindow(m.Read, m.ReadWin);
  CloseDisplay(m.Serve);
  CloseDisplay(m.Read);
}

Clock::time_point TX11Selection::TImpl::NextDeadline() const {
  Clock::time_point next = Clock::now() + std::chrono::seconds(1);
  for (const TTransfer& t : Transfers) next = std::min(next, t.Deadline);
  return next;
}

void TX11Selection::TImpl::Run() {
  for (;;) {
    // Everything queued is handled before the thread sleeps: events Xlib has already read would
    // not wake poll.
    while (XPending(Serve) > 0) {
      XEvent ev;
      XNextEvent(Serve, &ev);
      if (ev.type == SelectionRequest) {
        OnRequest(ev.xselectionrequest);
      } else if (ev.type == SelectionClear && ev.xselectionclear.selection == SA.Clipboard) {
        // Another program copied: what we offered is no longer the clipboard's.
        std::lock_guard<std::mutex> lock(Lock);
        Served.clear();
      } else if (ev.type == PropertyNotify && ev.xproperty.state == PropertyDelete) {
        OnPropertyDelete(ev.xproperty);
      }
    }
    // A requestor that stops taking the pieces of a transfer is given up on.
    const auto now = Clock::now();
    for (size_t i = Transfers.size(); i-- > 0;) {
      if (Transfers[i].Deadline > now) continue;
      XSelectInput(Serve, Transfers[i].Requestor, NoEventMask);
      Transfers.erase(Transfers.begin() + std::ptrdiff_t(i));
    }
    XFlush(Serve);
    {
      std::unique_lock<std::mutex> lock(Lock);
      if (Quit) return;
      if (OfferAsked != OfferDone) {
        lock.unlock();
        DoOffer();
        // Back to the event loop without polling, because DoOffer's round trips may have read
        // events into Xlib's queue.
        continue;
      }
    }
    pollfd p[2] = {{ConnectionNumber(Serve), POLLIN, 0}, {Wake[0], POLLIN, 0}};
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(NextDeadline() - Clock::now()).count();
    poll(p, 2, int(std::clamp<int64_t>(wait, 0, 1000)));
    if (p[1].revents & POLLIN) {
      char buf[64];
      while (read(Wake[0], buf, sizeof buf) > 0) {}
    }
  }
}

void TX11Selection::TImpl::DoOffer() {
  TSelectionFormats formats;
  uint64_t asked;
  {
    std::lock_guard<std::mutex> lock(Lock);
    formats = std::move(Next);
    // If a further offer comes in while this one is put up, OfferAsked moves past this number and
    // Run calls DoOffer again.
    asked = OfferAsked;
  }
  // The selection is taken at a real server time, which a zero-length property change gives.
  XChangeProperty(Serve, OwnerWin, SA.Stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(Serve);
  // CurrentTime, which is zero, marks that no stamp has come yet.
  Time stamp = CurrentTime;
  const auto deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs.load());
  XEvent ev;
  while (stamp == CurrentTime && WaitForInput(Serve, deadline)) {
    if (XCheckTypedWindowEvent(Serve, OwnerWin, PropertyNotify, &ev) && ev.xproperty.atom == SA.Stamp)
      stamp = ev.xproperty.time;
  }
  std::string error;
  std::vector<std::pair<Atom, std::shared_ptr<const std::string>>> served;
  if (stamp == CurrentTime) {
    error = "the display did not answer in time";
  } else {
    std::vector<char*> names;
    for (auto& f : formats) names.push_back(f.first.data());
    std::vector<Atom> atoms(names.size());
    if (!names.empty()) XInternAtoms(Serve, names.data(), int(names.size()), False, atoms.data());
    for (size_t i = 0; i < formats.size(); ++i)
      served.emplace_back(atoms[i], std::make_shared<const std::string>(std::move(formats[i].second)));
    {
      std::lock_guard<std::mutex> lock(Lock);
      // Filled in before ownership is taken, so ReadTarget finds the data once it sees OwnerWin as
      // the new owner.
      Served = served;
      OwnedSince = stamp;
    }
    XSetSelectionOwner(Serve, SA.Clipboard, OwnerWin, stamp);
    // XSetSelectionOwner reports nothing, and the server ignores it when the stamp is older than
    // the selection's last change, so the owner is asked for.
    if (XGetSelectionOwner(Serve, SA.Clipboard) != OwnerWin) error = "another program holds the clipboard";
  }
  std::lock_guard<std::mutex> lock(Lock);
  if (!error.empty()) Served.clear();
  // Result and number change under one lock, so a waiter that sees its offer done also sees how it
  // ended.
  OfferError = error;
  OfferDone = asked;
  Done.notify_all();
}

// Takes Lock itself, so it cannot be called with Lock held. TARGETS and TIMESTAMP are added here
// because OnRequest answers them without an entry in Served.
std::vector<Atom> TX11Selection::TImpl::TargetList() {
  std::vector<Atom> r = {SA.Targets, SA.Timestamp};
  std::lock_guard<std::mutex> lock(Lock);
  for (auto& s : Served) r.push_back(s.first);
  return r;
}

void TX11Selection::TImpl::SendNotify(const XSelectionRequestEvent& AEvent, Atom AProperty) {
  XEvent n{};
  n.xselection.type = SelectionNotify;
  n.xselection.display = Serve;
  n.xselection.requestor = AEvent.requestor;
  n.xselection.selection = AEvent.selection;
  n.xselection.target = AEvent.target;
  n.xselection.property = AProperty;
  n.xselection.time = AEvent.time;
  XSendEvent(Serve, AEvent.requestor, False, NoEventMask, &n);
}

void TX11Selection::TImpl::OnRequest(const XSelectionRequestEvent& AEvent) {
  // Old clients name no property: the target's name serves.
  const Atom property = AEvent.property == None ? AEvent.target : AEvent.property;
  std::shared_ptr<const std::string> data;
  Time since;
  {
    std::lock_guard<std::mutex> lock(Lock);
    since = OwnedSince;
    for (auto& s : Served)
      if (s.first == AEvent.target) data = s.second;
  }
  const bool ours = AEvent.selection == SA.Clipboard && AEvent.owner == OwnerWin &&
                    (data || AEvent.target == SA.Targets || AEvent.target == SA.Timestamp);
  if (!ours) {
    SendNotify(AEvent, None);
    return;
  }
  if (AEvent.target == SA.Targets) {
    const std::vector<Atom> list = TargetList();
    // Xlib takes 32-bit property items as an array of long, even where long has 64 bits.
    std::vector<long> longs(list.begin(), list.end());
    XChangeProperty(Serve, AEvent.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(longs.data()), int(longs.size()));
  } else if (AEvent.target == SA.Timestamp) {
    long t = long(since);
    XChangeProperty(Serve, AEvent.requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&t), 1);
  } else if (data->size() <= Chunk) {
    XChangeProperty(Serve, AEvent.requestor, property, AEvent.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
  } else {
    // Larger data goes in pieces: the requestor deletes the property to ask for the next one. At
    // most a few transfers run at once; a flood of requests is refused.
    if (Transfers.size() >= 16) {
      SendNotify(AEvent, None);
      return;
    }
    // Asked for before the property and the notice go out, as the requestor may delete the
    // property as soon as it hears of it.
    XSelectInput(Serve, AEvent.requestor, PropertyChangeMask);
    long size = long(std::min<size_t>(data->size(), 0x7FFFFFFF));
    XChangeProperty(Serve, AEvent.requestor, property, SA.Incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    Transfers.push_back({AEvent.requestor, property, AEvent.target, data, 0,
                         Clock::now() + std::chrono::milliseconds(TimeoutMs.load())});
  }
  // Sent after the property is written, because the notice tells the requestor that it can read
  // it.
  SendNotify(AEvent, property);
}

void TX11Selection::TImpl::OnPropertyDelete(const XPropertyEvent& AEvent) {
  for (size_t i = 0; i < Transfers.size(); ++i) {
    TTransfer& t = Transfers[i];
    if (t.Requestor != AEvent.window || t.Property != AEvent.atom) continue;
    // With a Chunk of 65536, 150000 bytes go out as 65536, 65536, 18928 and finally 0 bytes. n is
    // 0 once Offset has reached the size, and that empty write ends the transfer.
    const size_t n = std::min(Chunk, t.Data->size() - t.Offset);
    XChangeProperty(Serve, t.Requestor, t.Property, t.Type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t.Data->data() + t.Offset), int(n));
    t.Offset += n;
    // Each piece taken renews the time limit, so it bounds a stall and not the whole transfer.
    t.Deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs.load());
    // The last piece is the empty one.
    if (n == 0) {
      XSelectInput(Serve, t.Requestor, NoEventMask);
      Transfers.erase(Transfers.begin() + std::ptrdiff_t(i));
    }
    return;
  }
}

void TX11Selection::Offer(TSelectionFormats AFormats) {
  TImpl& m = *FImpl;
  std::unique_lock<std::mutex> lock(m.Lock);
  m.TimeoutMs = FLimits.TimeoutMs;
  m.Next = std::move(AFormats);
  const uint64_t asked = ++m.OfferAsked;
  // The byte just ends the thread's poll. If the pipe is full the write fails, but then there are
  // unread bytes that wake the thread anyway.
  const char c = 'o';
  (void)!write(m.Wake[1], &c, 1);
  // DoOffer may spend one TimeoutMs waiting for its stamp, and the rest leaves room for other
  // work; with 3000 the wait is 6100 ms. Comparing with >= lets a later offer's completion count
  // for this one.
  if (!m.Done.wait_for(lock, std::chrono::milliseconds(FLimits.TimeoutMs * 2 + 100),
                       [&] { return m.OfferDone >= asked; }))
    throw EClipboardError("cannot take the clipboard: the display did not answer in time");
  if (!m.OfferError.empty()) throw EClipboardError("cannot take the clipboard: " + m.OfferError);
}

bool TX11Selection::Owned() {
  TImpl& m = *FImpl;
  return XGetSelectionOwner(m.Read, m.RA.Clipboard) == m.OwnerWin;
}

bool TX11Selection::HasOwner() {
  TImpl& m = *FImpl;
  return XGetSelectionOwner(m.Read, m.RA.Clipboard) != None;
}

std::optional<std::string> TX11Selection::TImpl::ReadTarget(const TSelectionLimits& FLimits,
                                                            const std::string& ATarget, Atom& AResultType,
                                                            int& AResultFormat) {
  TImpl& m = *this;
  AResultType = None;
  AResultFormat = 0;
  Display* d = m.Read;
  const Window owner = XGetSelectionOwner(d, m.RA.Clipboard);
  if (owner == None) return std::nullopt;
  const Atom target = XInternAtom(d, ATarget.c_str(), False);
  if (owner == m.OwnerWin) {
    // Our own offer is read without a round trip through the display.
    std::lock_guard<std::mutex> lock(m.Lock);
    for (auto& s : m.Served)
      if (s.first == target) return *s.second;
    // For TARGETS on our own selection the request goes through the display, and the serving
    // thread answers it over its own connection.
    if (target != m.RA.Targets) return std::nullopt;
  }
  // Whatever an earlier, abandoned request left behind is dropped first.
  XDeleteProperty(d, m.ReadWin, m.RA.Property);
  // The sync brings in the notice of that deletion, so the loop below can throw it away with older
  // ones.
  XSync(d, False);
  XEvent ev;
  while (XCheckWindowEvent(d, m.ReadWin, PropertyChangeMask, &ev)) {}
  XConvertSelection(d, m.RA.Clipboard, target, m.RA.Property, m.ReadWin, CurrentTime);
  XFlush(d);
  const auto start = Clock::now();
  const auto total = start + std::chrono::milliseconds(FLimits.TotalTimeoutMs);
  auto deadline = std::min(total, start + std::chrono::milliseconds(FLimits.TimeoutMs));
  bool answered = false;
  while (!answered) {
    if (!WaitForInput(d, deadline))
      throw EClipboardError(Format("the clipboard's owner did not answer within %d ms (asked for %s)",
                                   FLimits.TimeoutMs, ATarget));
    while (XCheckTypedWindowEvent(d, m.ReadWin, SelectionNotify, &ev)) {
      if (ev.xselection.selection != m.RA.Clipboard || ev.xselection.target != target) continue;
      answered = true;
      break;
    }
  }
  if (ev.xselection.property == None) return std::nullopt;
  const Atom property = ev.xselection.property;

  auto tooLarge = [&](uint64_t ABytes) {
    XDeleteProperty(d, m.ReadWin, property);
    XFlush(d);
    return EClipboardError(Format("the clipboard's %s data is too large: %d bytes or more (the limit is %d)",
                                  ATarget, int64_t(ABytes), int64_t(FLimits.MaxBytes)));
  };
  // Reads the property whole (ADelete: and deletes it, which asks an INCR owner for more).
  auto get = [&](Atom& AType, int& AFormat, std::string& AOut, bool ADelete, uint64_t AHave) {
    // There are two reads: the first asks for zero bytes and learns the size from after, so the
    // limit is checked before the data is copied. With MaxBytes at 1000 and 900 bytes in AHave, a
    // waiting piece of 200 throws.
    unsigned char* data = nullptr;
    unsigned long items = 0, after = 0;
    if (XGetWindowProperty(d, m.ReadWin, property, 0, 0, False, AnyPropertyType, &AType, &AFormat, &items,
                           &after, &data) != Success)
      return false;
    if (data) XFree(data);
    if (AHave + after > FLimits.MaxBytes) throw tooLarge(AHave + after);
    data = nullptr;
    // Lengths are counted in 4-byte units, rounded up: 10 bytes ask for 3 units. The server
    // deletes the property only when nothing is left unread, which is why it is read whole.
    if (XGetWindowProperty(d, m.ReadWin, property, 0, long((after + 3) / 4), ADelete ? True : False,
                           AnyPropertyType, &AType, &AFormat, &items, &after, &data) != Success)
      return false;
    // Xlib hands over 16-bit items as short and 32-bit items as long, so the size in memory
    // depends on the platform's long.
    const size_t unit = AFormat == 8 ? 1 : AFormat == 16 ? sizeof(short) : sizeof(long);
    AOut.assign(reinterpret_cast<const char*>(data), data ? size_t(items) * unit : 0);
    if (data) XFree(data);
    return true;
  };
  Atom type = None;
  int format = 0;
  std::string out;
  // Not deleted yet: for an INCR header the deletion is the signal to start sending, and old
  // notices have to be cleared before that.
  if (!get(type, format, out, false, 0)) return std::nullopt;
  AResultType = type;
  AResultFormat = format;
  if (type != m.RA.Incr) {
    XDeleteProperty(d, m.ReadWin, property);
    XFlush(d);
    if (format == 32) {
      // 32-bit data arrives as longs; other kinds are bytes to the caller.
      std::string packed;
      // With an 8-byte long, three atoms arrive as 24 bytes and leave as 12, in the machine's byte
      // order, which is how Offered reads them.
      for (size_t i = 0; i + sizeof(long) <= out.size(); i += sizeof(long)) {
        long v;
        std::memcpy(&v, out.data() + i, sizeof v);
        const uint32_t u = uint32_t(v);
        packed.append(reinterpret_cast<const char*>(&u), 4);
      }
      return packed;
    }
    return out;
  }
  // An INCR transfer: the announced size is a lower bound, checked at once; each piece must come
  // within the time limit and the sum must stay within the size limit.
  if (out.size() >= sizeof(long)) {
    long announced = 0;
    std::memcpy(&announced, out.data(), sizeof announced);
    if (announced > 0 && uint64_t(announced) > FLimits.MaxBytes) throw tooLarge(uint64_t(announced));
  }
  // The header's own change notice is already queued (it came before the answer): dropped, so
  // only pieces count as arrivals.
  while (XCheckTypedWindowEvent(d, m.ReadWin, PropertyNotify, &ev)) {}
  // This deletion tells the owner to put up the first piece.
  XDeleteProperty(d, m.ReadWin, property);
  XFlush(d);
  std::string all;
  for (;;) {
    // Renewed for each piece but not past total, so a slow trickle still ends.
    deadline = std::min(total, Clock::now() + std::chrono::milliseconds(FLimits.TimeoutMs));
    bool arrived = false;
    while (!arrived) {
      if (!WaitForInput(d, deadline)) {
        XDeleteProperty(d, m.ReadWin, property);
        XFlush(d);
        throw EClipboardError(
            Format("the clipboard's owner stopped sending %s after %d bytes", ATarget, int64_t(all.size())));
      }
      while (XCheckTypedWindowEvent(d, m.ReadWin, PropertyNotify, &ev))
        if (ev.xproperty.atom == property && ev.xproperty.state == PropertyNewValue) arrived = true;
    }
    std::string piece;
    // Reading with deletion asks for the next piece, and the size so far counts towards MaxBytes.
    if (!get(type, format, piece, true, all.size())) return std::nullopt;
    // A notice without a property (one that was deleted again) is no piece.
    if (type == None) continue;
    if (piece.empty()) return all;
    all += piece;
  }
}

std::optional<std::string> TX11Selection::Read(const std::string& ATarget) {
  Atom type = None;
  int format = 0;
  return FImpl->ReadTarget(FLimits, ATarget, type, format);
}

std::vector<std::string> TX11Selection::Offered(const std::vector<std::string>& ACandidates) {
  TImpl& m = *FImpl;
  std::vector<std::string> r;
  if (ACandidates.empty()) return r;
  Atom type = None;
  int format = 0;
  const std::optional<std::string> list = m.ReadTarget(FLimits, "TARGETS", type, format);
  if (!list) return r;
  // 32-bit atoms come as 4-byte values; anything else is not a target list.
  if (type != XA_ATOM || format != 32)
    throw EClipboardError("the clipboard's owner sent a target list that is not a list of atoms");
  if (list->size() / 4 > FLimits.MaxTargets)
    throw EClipboardError(Format("the clipboard's owner offers %d targets (the limit is %d)",
                                 int64_t(list->size() / 4), int64_t(FLimits.MaxTargets)));
  std::set<uint32_t> offered;
  for (size_t i = 0; i + 4 <= list->size(); i += 4) {
    uint32_t v;
    std::memcpy(&v, list->data() + i, 4);
    offered.insert(v);
  }
  std::vector<char*> names;
  for (const std::string& c : ACandidates) names.push_back(const_cast<char*>(c.c_str()));
  std::vector<Atom> atoms(names.size());
  XInternAtoms(m.Read, names.data(), int(names.size()), False, atoms.data());
  // The result follows the order of ACandidates, whatever order the owner listed.
  for (size_t i = 0; i < atoms.size(); ++i)
    if (offered.count(uint32_t(atoms[i]))) r.push_back(ACandidates[i]);
  return r;
}

}  // namespace quarn::os
