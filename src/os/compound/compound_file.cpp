/*
 * Reads and writes compound files, leaving the format to libgsf but checking the structure of the
 * input first. On reading, the bytes (owned, borrowed or mapped) pass through TStructureCheck,
 * then back a libgsf memory input whose root storage serves lookups by slash-separated path. On
 * writing, a small GObject sink hands libgsf's output to a TStream; one child stream is open at a
 * time, and Commit closes streams, storages and root in that order. Messages libgsf logs gather in
 * a thread-local string that supplies error texts when no GError is at hand.
 */
#include "os/compound/compound_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "os/compound/gsf_internal.h"

namespace quarn::os {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// The largest number that can name a sector. Values above it are markers, so ReadFat skips them in
// the FAT's sector list and Chain accepts only kEndOfChain among them.
constexpr uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
// The same value as kFreeSect but in another number space: this one stands in directory links,
// which hold entry numbers, not sectors.
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// libgsf walks the directory tree recursively; a deeper tree (a degenerate sibling list) could
// exhaust the stack, so it is refused. Sound files stay far below: their trees are balanced.
constexpr int kMaxDirectoryDepth = 2048;

// --- libgsf start-up and its messages --------------------------------------------------------

thread_local std::string t_GsfMessage;

// Messages add up, joined by "; ", until someone clears the string. Callers therefore clear it
// before a libgsf call whose failure they report, or an older message would show up in the new
// error.
void GsfLogHandler(const gchar* /*domain*/, GLogLevelFlags /*level*/, const gchar* message,
                   gpointer /*data*/) {
  // Kept for the error text of the failing call; nothing goes to the terminal.
  if (!t_GsfMessage.empty()) t_GsfMessage += "; ";
  t_GsfMessage += message ? message : "";
}

// Must run before the first libgsf call, so both TCompoundFile::Open and the TCompoundWriter
// constructor start with it. Later calls cost just the once check.
void EnsureGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // The two flags are needed besides the level mask: without them GLib would not pass fatal or
    // recursive messages to this handler.
    auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    // Some of libgsf's files log without a domain of their own, so the default domain is taken
    // too; nothing else in the engine logs through GLib.
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils", static_cast<const char*>(nullptr)})
      g_log_set_handler(domain, levels, GsfLogHandler, nullptr);
  });
}

// Takes ownership of AError, which may be null. The GError's own text wins; the logged messages
// serve when it is missing or empty.
[[noreturn]] void RaiseGsf(const std::string& AWhat, GError* AError) {
  std::string text = AWhat;
  if (AError && AError->message && *AError->message) {
    text += ": ";
    text += AError->message;
  } else if (!t_GsfMessage.empty()) {
    text += ": " + t_GsfMessage;
  }
  // Freed only now because the message was copied into text above; after the throw nobody else
  // could free it.
  if (AError) g_error_free(AError);
  t_GsfMessage.clear();
  throw ECompoundError(text);
}

[[noreturn]] void Damaged(const std::string& AWhy) { throw ECompoundError("Damaged compound file: " + AWhy); }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Built byte by byte, so p needs no alignment and the host's byte order does not matter. The casts
// come before the shifts because a top byte of 0x80 or more shifted by 24 would not fit an int.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// --- the structure check ---------------------------------------------------------------------
//
// Reads the header, the FAT (through the header's and the chained DIFAT entries), the directory
// and every chain the directory names, and refuses what does not fit the file: sector numbers
// beyond the end, chains that loop or share sectors, chains shorter than their stream, and
// directory links that loop or nest too deep. Each sector is visited at most once, so the check
// takes time in proportion to the file.
class TStructureCheck {
 public:
  // Keeps a pointer into ABytes without copying, so the bytes must outlive the check.
  explicit TStructureCheck(std::string_view ABytes)
      : FData(reinterpret_cast<const uint8_t*>(ABytes.data())), FSize(ABytes.size()) {}

  // After Run: whether the root entry names siblings, and where in the file the root entry is.
  bool RootHasSiblings() const { return FRootHasSiblings; }
  // A byte offset from the start of the file, which Open uses to patch the root entry in its copy.
  size_t RootAt() const { return FRootAt; }

  // The order matters: Chain needs the FAT, the directory is found through Chain, and the streams
  // are checked last because they need the reached entries and the mini FAT. The first misfit
  // raises ECompoundError.
  void Run() {
    // The size test comes first because the fixed header is read without further checks: its last
    // field, the 109 FAT sector numbers at offset 76, ends exactly at 76 + 436 = 512.
    if (FSize < 512 || std::memcmp(FData, kSignature, 8) != 0) throw ECompoundError("Not a compound file");
    const uint8_t* h = FData;
    uint16_t major = Le16(h + 26);
    uint16_t shift = Le16(h + 30);
    if (Le16(h + 28) != 0xFFFE) Damaged("bad byte order mark");
    // The sector size is 1 << shift, so version 3 goes with 512 bytes and version 4 with 4096.
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
      Damaged("unsupported version or sector size");
    FMajor = major;
    if (Le16(h + 32) != 6) Damaged("bad mini sector size");
    FSectorSize = size_t{1} << shift;
    // Version 4 has a 4096-byte header sector, which the 512-byte test does not cover; without
    // this the subtraction below would wrap around.
    if (FSize < FSectorSize) Damaged("truncated header");
    // Sectors after the header, rounded up so that a partial last one counts. With 1300 bytes and
    // 512-byte sectors: (1300 - 512 + 511) / 512 = 2, the second holding 276 bytes.
    FSectorCount = (FSize - FSectorSize + FSectorSize - 1) / FSectorSize;
    FCutoff = Le32(h + 56);
    if (FCutoff != 4096) Damaged("bad mini stream cut-off");
    uint32_t numFat = Le32(h + 44);
    uint32_t firstDir = Le32(h + 48);
    uint32_t firstMiniFat = Le32(h + 60);
    uint32_t numMiniFat = Le32(h + 64);
    uint32_t firstDifat = Le32(h + 68);
    uint32_t numDifat = Le32(h + 72);
    // No kind of sector can be more numerous than the file's sectors, so a wild count is refused
    // before it drives a loop.
    if (numFat > FSectorCount || numMiniFat > FSectorCount || numDifat > FSectorCount)
      Damaged("sector counts beyond the file's size");
    FUsed.assign(FSectorCount, false);

    ReadFat(numFat, firstDifat, numDifat);
    std::vector<uint32_t> dirChain = Chain(firstDir, "directory");
    // A start of kEndOfChain gives an empty chain. Past this line there is at least one whole
    // sector of entries, so the root entry can be read.
    if (dirChain.empty()) Damaged("no directory");
    std::string dir = Gather(dirChain);
    FRootAt = static_cast<size_t>(Sector(dirChain.front()) - FData);
    ReadDirectory(dir);

    // The mini stream lives in the root entry's chain; its sectors are 64 bytes.
    const uint8_t* root = reinterpret_cast<const uint8_t*>(dir.data());
    // ReadDirectory accepts several types for entry 0, so the root type is demanded here.
    if (root[66] != 5) Damaged("first directory entry is no root");
    uint64_t miniSize = EntrySize(root);
    if (miniSize > 0) {
      std::vector<uint32_t> miniChain = Chain(Le32(root + 116), "mini stream");
      if (miniChain.size() * FSectorSize < miniSize) Damaged("mini stream shorter than its size");
    }
    // Rounded up to whole 64-byte mini sectors: 100 bytes make (100 + 63) / 64 = 2.
    FMiniSectorCount = (miniSize + 63) / 64;
    // A file without small streams may mark the missing mini FAT with either value. A nonzero
    // count forces the read, so a start of kFreeSect is then reported as a broken chain.
    if (numMiniFat > 0 || (firstMiniFat != kEndOfChain && firstMiniFat != kFreeSect)) {
      std::vector<uint32_t> mfChain = Chain(firstMiniFat, "mini FAT");
      std::string mf = Gather(mfChain);
      // Entries beyond the mini stream are dropped, so a link past its end fails in
      // MiniChainLength. A mini stream of 100 bytes keeps 2 entries, though one 512-byte mini FAT
      // sector holds 128.
      size_t n = std::min<size_t>(mf.size() / 4, FMiniSectorCount);
      FMiniFat.resize(n);
      for (size_t i = 0; i < n; ++i) FMiniFat[i] = Le32(reinterpret_cast<const uint8_t*>(mf.data()) + i * 4);
    }
    FMiniUsed.assign(FMiniFat.size(), false);

    size_t count = dir.size() / 128;
    // Entry 0 is skipped because the root's chain, the mini stream, was claimed above; claiming it
    // again would look like sharing.
    for (size_t i = 1; i < count; ++i) {
      const uint8_t* e = root + i * 128;
      // Type 2 is a stream. Entries the tree does not reach are passed over, so leftovers in
      // unused slots do not condemn the file.
      if (e[66] != 2 || !FReached[i]) continue;
      uint64_t size = EntrySize(e);
      // An empty stream has no chain to follow, so its start sector is not looked at.
      if (size == 0) continue;
      uint32_t start = Le32(e + 116);
      // The size alone decides where the data lies: 4095 bytes are in mini sectors, 4096 in
      // regular ones.
      if (size < FCutoff) {
        size_t n = MiniChainLength(start);
        // A longer chain than needed is accepted, a shorter one is not: 200 bytes need 4 mini
        // sectors, since 3 * 64 = 192.
        if (n * 64 < size) Damaged("stream shorter than its size");
      } else {
        if (Chain(start, "stream").size() * FSectorSize < size) Damaged("stream shorter than its size");
      }
    }
  }

 private:
  uint64_t EntrySize(const uint8_t* e) const {
    uint64_t size = Le32(e + 120);
    // Version 3 files may carry garbage in the high half, which readers ignore.
    if (FMajor == 4) size |= static_cast<uint64_t>(Le32(e + 124)) << 32;
    return size;
  }

  // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 0
  // starts at 512 and sector 3 at 2048. The index is not tested here; callers pass it through
  // Claim first.
  const uint8_t* Sector(uint32_t AIndex) const {
    return FData + (static_cast<size_t>(AIndex) + 1) * FSectorSize;
  }
  // Less than FSectorSize only for a last sector cut off by the end of the file. The index must be
  // below FSectorCount, or the subtraction would wrap.
  size_t SectorBytes(uint32_t AIndex) const {
    size_t start = (static_cast<size_t>(AIndex) + 1) * FSectorSize;
    return std::min(FSectorSize, FSize - start);
  }

  // One set of marks serves the DIFAT, the FAT, the directory and the regular chains, so two of
  // them crossing is caught just like a loop. For the chain 5, 7, 5 the second visit to 5 raises.
  // It also guarantees that following a chain ends.
  void Claim(uint32_t AIndex, const char* AWhat) {
    if (AIndex >= FSectorCount) Damaged(std::string(AWhat) + " sector beyond the end of the file");
    if (FUsed[AIndex]) Damaged(std::string(AWhat) + " chain loops or shares a sector");
    FUsed[AIndex] = true;
  }

  // Collects the FAT's sector numbers first, from the header and then the DIFAT sectors, and joins
  // the contents of those sectors in FFat in that order.
  void ReadFat(uint32_t ANumFat, uint32_t AFirstDifat, uint32_t ANumDifat) {
    std::vector<uint32_t> fatSectors;
    auto take = [&](uint32_t s) {
      // Unused slots hold markers and are skipped; numbers beyond the announced count are ignored.
      if (fatSectors.size() < ANumFat && s <= kMaxRegSect) fatSectors.push_back(s);
    };
    for (int i = 0; i < 109; ++i) take(Le32(FData + 76 + i * 4));
    uint32_t next = AFirstDifat;
    // The last word of a DIFAT sector links to the next one, so a 512-byte sector carries 128 - 1
    // = 127 FAT sector numbers.
    size_t per = FSectorSize / 4 - 1;
    for (uint32_t n = 0; n < ANumDifat && next <= kMaxRegSect; ++n) {
      Claim(next, "DIFAT");
      const uint8_t* s = Sector(next);
      // Must be whole because the link sits in its last four bytes.
      if (SectorBytes(next) < FSectorSize) Damaged("truncated DIFAT sector");
      for (size_t i = 0; i < per; ++i) take(Le32(s + i * 4));
      next = Le32(s + per * 4);
    }
    if (fatSectors.size() < ANumFat) Damaged("FAT sectors missing");
    FFat.reserve(std::min(FSectorCount, fatSectors.size() * (FSectorSize / 4)));
    for (uint32_t s : fatSectors) {
      Claim(s, "FAT");
      const uint8_t* p = Sector(s);
      size_t n = SectorBytes(s) / 4;
      // The last FAT sector usually describes more sectors than exist. In a file of 40 sectors its
      // 128 entries are cut to 40, so FFat never grows beyond FSectorCount.
      for (size_t i = 0; i < n && FFat.size() < FSectorCount; ++i) FFat.push_back(Le32(p + i * 4));
    }
  }

  // Follows the FAT from AStart and returns the sectors in stream order, claiming each. A start of
  // kEndOfChain gives an empty list, which callers compare with the size they expect.
  std::vector<uint32_t> Chain(uint32_t AStart, const char* AWhat) {
    std::vector<uint32_t> out;
    uint32_t s = AStart;
    while (s != kEndOfChain) {
      if (s > kMaxRegSect) Damaged(std::string(AWhat) + " chain broken");
      Claim(s, AWhat);
      // Claim only proves that the sector lies in the file. The FAT may describe fewer sectors
      // than that, so the index is tested again before the lookup.
      if (s >= FFat.size()) Damaged(std::string(AWhat) + " sector outside the FAT");
      out.push_back(s);
      s = FFat[s];
    }
    return out;
  }

  // The counterpart of Chain for mini sectors, which have their own numbering and so their own
  // marks. Only the length is needed, so no list is built.
  size_t MiniChainLength(uint32_t AStart) {
    size_t n = 0;
    uint32_t s = AStart;
    while (s != kEndOfChain) {
      if (s >= FMiniFat.size()) Damaged("mini sector outside the mini FAT");
      if (FMiniUsed[s]) Damaged("mini chain loops or shares a sector");
      FMiniUsed[s] = true;
      ++n;
      s = FMiniFat[s];
    }
    return n;
  }

  std::string Gather(const std::vector<uint32_t>& AChain) const {
    std::string out;
    out.reserve(AChain.size() * FSectorSize);
    for (uint32_t s : AChain) {
      out.append(reinterpret_cast<const char*>(Sector(s)), SectorBytes(s));
      // A cut-off last sector is filled up with zeros, so offsets into the result stay multiples
      // of the sector size and 128-byte entries are never partial.
      out.append(FSectorSize - SectorBytes(s), '\0');
    }
    return out;
  }

  // Uses a stack of its own instead of recursion, so a deep tree cannot exhaust the call stack
  // before the depth limit refuses it.
  void ReadDirectory(const std::string& ADir) {
    size_t count = ADir.size() / 128;
    const auto* d = reinterpret_cast<const uint8_t*>(ADir.data());
    FReached.assign(count, false);
    // Depth-first over child, left and right links; an entry reached twice is a cycle.
    std::vector<std::pair<uint32_t, int>> stack;
    // Entries are marked when pushed, not when popped, so one entry cannot wait on the stack twice
    // and the stack stays within the number of entries. The range test has to precede the FReached
    // lookup.
    auto push = [&](uint32_t AId, int ADepth) {
      if (AId == kNoStream) return;
      if (AId >= count) Damaged("directory link beyond the directory");
      if (FReached[AId]) Damaged("directory links loop");
      if (ADepth > kMaxDirectoryDepth) Damaged("directory nested too deep");
      FReached[AId] = true;
      stack.emplace_back(AId, ADepth);
    };
    push(0, 0);
    while (!stack.empty()) {
      auto [id, depth] = stack.back();
      stack.pop_back();
      const uint8_t* e = d + static_cast<size_t>(id) * 128;
      uint8_t type = e[66];
      // 1 is a storage, 2 a stream, 5 the root.
      if (type != 1 && type != 2 && type != 5) Damaged("directory links to an unused entry");
      if (Le16(e + 64) > 64) Damaged("directory name too long");
      // The root has no siblings in a sound file: what hangs there is dropped (see
      // RootHasSiblings), so it is neither checked nor read.
      if (id != 0) {
        // A sibling counts as one level deeper, like a child. The root's child has depth 1, so in
        // a list linked only to the right 2048 entries pass and the next is refused.
        push(Le32(e + 68), depth + 1);
        push(Le32(e + 72), depth + 1);
      } else {
        FRootHasSiblings = Le32(e + 68) != kNoStream || Le32(e + 72) != kNoStream;
      }
      // Streams have no children, so whatever their child field holds is ignored.
      if (type != 2) push(Le32(e + 76), depth + 1);
    }
  }

  const uint8_t* FData;
  size_t FSize;
  size_t FRootAt = 0;
  bool FRootHasSiblings = false;
  uint16_t FMajor = 3;
  size_t FSectorSize = 512;
  size_t FSectorCount = 0;
  uint32_t FCutoff = 4096;
  uint64_t FMiniSectorCount = 0;
  // FFat[s] is the sector that follows s in its chain, or a marker; FMiniFat works the same way
  // for mini sectors.
  std::vector<uint32_t> FFat;
  std::vector<uint32_t> FMiniFat;
  std::vector<bool> FUsed;
  std::vector<bool> FMiniUsed;
  // One mark per directory entry, set by ReadDirectory and used by Run to choose the streams it
  // checks.
  std::vector<bool> FReached;
};

// Empty pieces are dropped, so "/a//b/" gives a and b, while "" and "/" give no parts; callers
// treat that as no path.
std::vector<std::string> SplitPath(std::string_view APath) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= APath.size()) {
    size_t slash = APath.find('/', start);
    if (slash == std::string_view::npos) slash = APath.size();
    if (slash > start) parts.emplace_back(APath.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// A read-only stream over one libgsf input; it holds a reference of its own.
class TGsfInputStream : public TStream {
 public:
  // Adds no reference: it takes over the one the caller got from Find, and the destructor gives it
  // back.
  explicit TGsfInputStream(GsfInput* AInput) : FInput(AInput) {}
  ~TGsfInputStream() override { g_object_unref(FInput); }
  int64_t Read(void* buffer, int64_t count) override {
    int64_t left = gsf_input_remaining(FInput);
    // A request past the end is cut to what remains: with 10 bytes left, asking for 64 returns 10,
    // and the next call returns 0.
    int64_t n = std::min(count, left);
    if (n <= 0) return 0;
    t_GsfMessage.clear();
    if (!gsf_input_read(FInput, static_cast<size_t>(n), static_cast<guint8*>(buffer)))
      RaiseGsf("Cannot read compound-file stream", nullptr);
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    int64_t base = origin == soBeginning ? 0
                   : origin == soCurrent ? gsf_input_tell(FInput)
                                         : gsf_input_size(FInput);
    // Positions outside the stream are pulled to its nearest end, and the position reached is
    // returned: in a stream of 100 bytes, seeking to 150 gives 100.
    int64_t pos = std::clamp<int64_t>(base + offset, 0, gsf_input_size(FInput));
    // gsf_input_seek returns TRUE on failure, the reverse of gsf_output_seek.
    if (gsf_input_seek(FInput, pos, G_SEEK_SET)) RaiseGsf("Cannot seek in compound-file stream", nullptr);
    return pos;
  }
  int64_t Size() override { return gsf_input_size(FInput); }

 private:
  GsfInput* FInput;
};

}  // namespace

// A quick look at the first 8 bytes. A truncated or damaged file can pass; opening it does the
// full check.
bool IsCompoundFile(std::string_view ABytes) {
  return ABytes.size() >= 8 && std::memcmp(ABytes.data(), kSignature, 8) == 0;
}

// --- reading -------------------------------------------------------------------------------------

struct TCompoundFile::Impl {
  std::string Owned;
  void* Mapped = nullptr;
  size_t MappedSize = 0;
  // What libgsf reads from: Owned, the mapping or the caller's memory. It is not copied, so it
  // must stay in place as long as Root or a stream opened from it is used.
  std::string_view Bytes;
  GsfInfile* Root = nullptr;

  // Returns a new reference the caller must release, or null for an empty path, a missing name or
  // a stream in the middle of the path. At any step just one reference is held, on the current
  // storage.
  GsfInput* Find(std::string_view APath) const {
    std::vector<std::string> parts = SplitPath(APath);
    if (parts.empty()) return nullptr;
    GsfInfile* dir = Root;
    // The loop releases dir at each step; without this extra reference the first step would give
    // away Root's own.
    g_object_ref(dir);
    for (size_t i = 0; i < parts.size(); ++i) {
      GsfInput* child = gsf_infile_child_by_name(dir, parts[i].c_str());
      // Names in a compound file compare without regard to case: writers differ in how they
      // spell a stream ("WordDocument", "worddocument"), and readers must find it either way.
      if (!child) child = ChildIgnoringCase(dir, parts[i]);
      g_object_unref(dir);
      if (!child) return nullptr;
      if (i + 1 == parts.size()) return child;
      // A negative child count is how libgsf tells a stream from a storage.
      if (!GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
        g_object_unref(child);
        return nullptr;
      }
      dir = GSF_INFILE(child);
    }
    return nullptr;
  }

  static GsfInput* ChildIgnoringCase(GsfInfile* ADir, std::string_view AName) {
    // Folds only A to Z, whatever the locale; other bytes, including those of UTF-8 sequences,
    // must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    int n = gsf_infile_num_children(ADir);
    for (int i = 0; i < n; ++i) {
      const char* name = gsf_infile_name_by_index(ADir, i);
      if (!name) continue;
      std::string_view s(name);
      if (s.size() == AName.size() &&
          std::equal(s.begin(), s.end(), AName.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
        return gsf_infile_child_by_index(ADir, i);
    }
    return nullptr;
  }

  static bool IsDir(GsfInput* AInput) {
    return GSF_IS_INFILE(AInput) && gsf_infile_num_children(GSF_INFILE(AInput)) >= 0;
  }

  // Lists a storage before its contents: a storage Data holding the stream 1 gives "Data", then
  // "Data/1". The recursion is no deeper than the directory, whose depth the structure check has
  // limited.
  void Walk(GsfInfile* ADir, const std::string& APrefix, std::vector<TCompoundEntry>& AOut) const {
    int n = gsf_infile_num_children(ADir);
    for (int i = 0; i < n; ++i) {
      GsfInput* child = gsf_infile_child_by_index(ADir, i);
      if (!child) continue;
      TCompoundEntry e;
      const char* name = gsf_input_name(child);
      e.Path = APrefix + (name ? name : "");
      e.IsStorage = IsDir(child);
      e.Size = e.IsStorage ? 0 : gsf_input_size(child);
      AOut.push_back(e);
      if (e.IsStorage) Walk(GSF_INFILE(child), e.Path + "/", AOut);
      g_object_unref(child);
    }
  }
};

TCompoundFile::TCompoundFile(std::string ABytes) : FImpl(std::make_unique<Impl>()) {
  FImpl->Owned = std::move(ABytes);
  // Set after the move, so the view points at the string's final place.
  FImpl->Bytes = FImpl->Owned;
  Open();
}

// Borrows the memory: AData must stay valid and unchanged for the life of this object and its
// streams.
TCompoundFile::TCompoundFile(const char* AData, size_t ASize) : FImpl(std::make_unique<Impl>()) {
  FImpl->Bytes = std::string_view(AData, ASize);
  Open();
}

TCompoundFile::TCompoundFile() : FImpl(std::make_unique<Impl>()) {}

std::unique_ptr<TCompoundFile> TCompoundFile::FromFile(const std::string& AFilename, int64_t AMaxSize) {
  int fd = ::open(AFilename.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError("Cannot open file \"" + AFilename + "\". " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EFOpenError("Cannot open file \"" + AFilename + "\". Not a regular file");
  }
  if (st.st_size > AMaxSize) {
    ::close(fd);
    throw EOutOfResources("Compound file too large");
  }
  std::unique_ptr<TCompoundFile> file(new TCompoundFile());
  // An empty file cannot be mapped. It is left with empty Bytes, and Open refuses it as no
  // compound file.
  if (st.st_size > 0) {
    // Populated up front: the reader touches every page anyway, and one call is cheaper than a
    // fault per page.
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) {
      ::close(fd);
      throw EFOpenError("Cannot open file \"" + AFilename + "\". " + std::strerror(errno));
    }
    // Recorded before Open runs, so that the destructor unmaps the file if Open raises.
    file->FImpl->Mapped = p;
    file->FImpl->MappedSize = static_cast<size_t>(st.st_size);
    file->FImpl->Bytes = std::string_view(static_cast<const char*>(p), file->FImpl->MappedSize);
  }
  ::close(fd);
  file->Open();
  return file;
}

// libgsf gets to see the bytes only after the structure check has passed; the work limits and link
// rules above hold for what it walks.
void TCompoundFile::Open() {
  TStructureCheck check(FImpl->Bytes);
  check.Run();
  if (check.RootHasSiblings()) {
    // libgsf reads entries hanging beside the root as entries without a parent and never frees
    // them; a sound file has none there, so they are cleared in a private copy of the bytes.
    std::string copy(FImpl->Bytes);
    // The left and right links are the two 4-byte fields at 68 and 72; all bits set makes both
    // kNoStream.
    std::memset(copy.data() + check.RootAt() + 68, 0xFF, 8);
    FImpl->Owned = std::move(copy);
    FImpl->Bytes = FImpl->Owned;
  }
  EnsureGsf();
  t_GsfMessage.clear();
  // FALSE leaves the bytes in our ownership: libgsf neither copies nor frees them.
  GsfInput* mem = gsf_input_memory_new(reinterpret_cast<const guint8*>(FImpl->Bytes.data()),
                                       static_cast<gsf_off_t>(FImpl->Bytes.size()), FALSE);
  if (!mem) RaiseGsf("Cannot open compound file", nullptr);
  GError* err = nullptr;
  FImpl->Root = gsf_infile_msole_new(mem, &err);
  g_object_unref(mem);
  if (!FImpl->Root) RaiseGsf("Damaged compound file", err);
  if (err) g_error_free(err);
}

TCompoundFile::~TCompoundFile() {
  // Root goes before the mapping it reads from.
  if (FImpl->Root) g_object_unref(FImpl->Root);
  if (FImpl->Mapped) ::munmap(FImpl->Mapped, FImpl->MappedSize);
}

bool TCompoundFile::Exists(std::string_view APath) const {
  GsfInput* in = FImpl->Find(APath);
  if (!in) return false;
  g_object_unref(in);
  return true;
}

bool TCompoundFile::IsStorage(std::string_view APath) const {
  GsfInput* in = FImpl->Find(APath);
  if (!in) return false;
  bool dir = Impl::IsDir(in);
  g_object_unref(in);
  return dir;
}

// -1 stands for a missing path and for a storage; an empty stream gives 0.
int64_t TCompoundFile::StreamSize(std::string_view APath) const {
  GsfInput* in = FImpl->Find(APath);
  if (!in) return -1;
  int64_t size = Impl::IsDir(in) ? -1 : gsf_input_size(in);
  g_object_unref(in);
  return size;
}

// The stream reads from this object's bytes, so it must not outlive the TCompoundFile.
std::unique_ptr<TStream> TCompoundFile::OpenStream(std::string_view APath) const {
  GsfInput* in = FImpl->Find(APath);
  if (!in || Impl::IsDir(in)) {
    if (in) g_object_unref(in);
    throw ECompoundError("Stream not found: " + std::string(APath));
  }
  return std::make_unique<TGsfInputStream>(in);
}

std::string TCompoundFile::ReadStream(std::string_view APath) const {
  std::unique_ptr<TStream> s = OpenStream(APath);
  std::string out(static_cast<size_t>(s->Size()), '\0');
  s->ReadBuffer(out.data(), static_cast<int64_t>(out.size()));
  return out;
}

std::vector<TCompoundEntry> TCompoundFile::Entries() const {
  std::vector<TCompoundEntry> out;
  FImpl->Walk(FImpl->Root, "", out);
  return out;
}

}  // namespace quarn::os

// --- writing -------------------------------------------------------------------------------------
//
// libgsf writes into a GsfOutput; this one passes everything on to a TStream, so the file goes
// straight to its destination without a second copy in memory. Errors of the TStream are kept
// and raised again once control is back in our code: exceptions never cross libgsf's C frames.
// In the os namespace, so that its calls reach the library through its loader.

namespace quarn::os {

struct QuarnGsfSink {
  // Must be the first member: GObject treats a pointer to the sink as a pointer to its base.
  GsfOutput Base;
  quarn::TStream* Stream;
  // The TStream position at which the compound file begins. libgsf counts from 0, so with an
  // Origin of 100 its offset 512 is 612 in the TStream.
  int64_t Origin;
  std::string* Error;
};

struct QuarnGsfSinkClass {
  GsfOutputClass Base;
};

static GType quarn_gsf_sink_get_type();
#define QUARN_GSF_SINK(o) (G_TYPE_CHECK_INSTANCE_CAST((o), quarn_gsf_sink_get_type(), QuarnGsfSink))

// The TStream belongs to the caller, so closing the sink leaves it alone.
static gboolean QuarnGsfSinkClose(GsfOutput*) { return TRUE; }

static gboolean QuarnGsfSinkSeek(GsfOutput* AOutput, gsf_off_t AOffset, GSeekType AWhence) {
  QuarnGsfSink* sink = QUARN_GSF_SINK(AOutput);
  try {
    int64_t pos = AOffset;
    if (AWhence == G_SEEK_CUR) pos += AOutput->cur_offset;
    if (AWhence == G_SEEK_END) pos += AOutput->cur_size;
    sink->Stream->Seek(sink->Origin + pos, quarn::soBeginning);
    return TRUE;
  } catch (const std::exception& e) {
    // Only the first message is kept, since later failures tend to be its consequences.
    if (sink->Error->empty()) *sink->Error = e.what();
    return FALSE;
  }
}

// Writes at the TStream's current position, which must agree with libgsf's own count. Nobody else
// may move the stream while the writer is at work.
static gboolean QuarnGsfSinkWrite(GsfOutput* AOutput, size_t ACount, const guint8* AData) {
  QuarnGsfSink* sink = QUARN_GSF_SINK(AOutput);
  try {
    sink->Stream->WriteBuffer(AData, static_cast<int64_t>(ACount));
    return TRUE;
  } catch (const std::exception& e) {
    if (sink->Error->empty()) *sink->Error = e.what();
    return FALSE;
  }
}

static void quarn_gsf_sink_class_init(QuarnGsfSinkClass* AClass) {
  GsfOutputClass* out = reinterpret_cast<GsfOutputClass*>(AClass);
  out->Close = QuarnGsfSinkClose;
  out->Seek = QuarnGsfSinkSeek;
  out->Write = QuarnGsfSinkWrite;
}

// Runs inside g_object_new; the writer fills in the real values afterwards, before libgsf gets the
// sink.
static void quarn_gsf_sink_init(QuarnGsfSink* ASink) {
  ASink->Stream = nullptr;
  ASink->Origin = 0;
  ASink->Error = nullptr;
}

static GType quarn_gsf_sink_get_type() {
  static GType type = 0;
  static std::once_flag once;
  // GObject refuses to register a type name twice, so concurrent first callers must share one
  // registration.
  std::call_once(once, [] {
    type = g_type_register_static_simple(GSF_OUTPUT_TYPE, "QuarnGsfSink", sizeof(QuarnGsfSinkClass),
                                         reinterpret_cast<GClassInitFunc>(+[](gpointer k, gpointer) {
                                           quarn_gsf_sink_class_init(static_cast<QuarnGsfSinkClass*>(k));
                                         }),
                                         sizeof(QuarnGsfSink),
                                         reinterpret_cast<GInstanceInitFunc>(+[](GTypeInstance* o, gpointer) {
                                           quarn_gsf_sink_init(reinterpret_cast<QuarnGsfSink*>(o));
                                         }),
                                         static_cast<GTypeFlags>(0));
  });
  return type;
}

}  // namespace quarn::os

namespace quarn::os {

namespace {

// A TStream that writes into one open libgsf child stream.
class TGsfOutputStream : public TStream {
 public:
  // Borrows both pointers. CloseOpen destroys this object before it releases the output.
  explicit TGsfOutputStream(GsfOutput* AOutput, std::string* AError) : FOutput(AOutput), FError(AError) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    if (!gsf_output_write(FOutput, static_cast<size_t>(count), static_cast<const guint8*>(buffer))) {
      std::string why = !FError->empty() ? *FError : "write failed";
      throw ECompoundError("Cannot write compound file: " + why);
    }
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    // Asking for the position is answered without a seek in libgsf.
    if (origin == soCurrent && offset == 0) return gsf_output_tell(FOutput);
    GSeekType w = origin == soBeginning ? G_SEEK_SET : origin == soCurrent ? G_SEEK_CUR : G_SEEK_END;
    if (!gsf_output_seek(FOutput, offset, w)) throw ECompoundError("Cannot seek in compound-file stream");
    return gsf_output_tell(FOutput);
  }
  int64_t Size() override { return gsf_output_size(FOutput); }

 private:
  GsfOutput* FOutput;
  std::string* FError;
};

}  // namespace

struct TCompoundWriter::Impl {
  // Filled by the sink's callbacks through a pointer, and not cleared again: after one failed
  // write every later Check raises.
  std::string Error;
  QuarnGsfSink* Sink = nullptr;
  GsfOutfile* Root = nullptr;
  // Storages by path, in creation order (closed in reverse so children close first).
  std::vector<std::pair<std::string, GsfOutfile*>> Storages;
  GsfOutput* Open = nullptr;
  std::unique_ptr<TGsfOutputStream> OpenStream;
  bool Committed = false;

  void Check(const char* AWhat) {
    if (!Error.empty()) throw ECompoundError(std::string(AWhat) + ": " + Error);
  }

  // Ends the current child stream, if there is one. Output and pointer are given up before the
  // checks can raise, so the destructor does not release the output a second time.
  void CloseOpen() {
    if (!Open) return;
    OpenStream.reset();
    gboolean ok = gsf_output_close(Open);
    g_object_unref(Open);
    Open = nullptr;
    Check("Cannot write compound file");
    if (!ok) RaiseGsf("Cannot write compound file", nullptr);
  }

  // Walks the first ACount parts, reusing known storages and creating the others. For "A/B/s"
  // CreateStream passes 2, which makes "A" and "A/B"; a later "A/t" finds "A" again. With ACount 0
  // the result is the root.
  GsfOutfile* Storage(const std::vector<std::string>& AParts, size_t ACount) {
    GsfOutfile* parent = Root;
    std::string path;
    for (size_t i = 0; i < ACount; ++i) {
      path += (i ? "/" : "") + AParts[i];
      auto it =
          std::find_if(Storages.begin(), Storages.end(), [&](const auto& s) { return s.first == path; });
      if (it != Storages.end()) {
        parent = it->second;
        continue;
      }
      GsfOutput* child = gsf_outfile_new_child(parent, AParts[i].c_str(), TRUE);
      if (!child) RaiseGsf("Cannot create storage " + path, nullptr);
      Storages.emplace_back(path, GSF_OUTFILE(child));
      parent = GSF_OUTFILE(child);
    }
    return parent;
  }
};

TCompoundWriter::TCompoundWriter(TStream& ASink) : FImpl(std::make_unique<Impl>()) {
  EnsureGsf();
  t_GsfMessage.clear();
  FImpl->Sink = static_cast<QuarnGsfSink*>(g_object_new(quarn_gsf_sink_get_type(), nullptr));
  FImpl->Sink->Stream = &ASink;
  // The file starts wherever the stream stands now, so it can follow data already written.
  FImpl->Sink->Origin = ASink.Position();
  FImpl->Sink->Error = &FImpl->Error;
  FImpl->Root = gsf_outfile_msole_new(reinterpret_cast<GsfOutput*>(FImpl->Sink));
  if (!FImpl->Root) {
    // The destructor does not run when a constructor raises, so the sink is released by hand.
    g_object_unref(FImpl->Sink);
    RaiseGsf("Cannot create compound file", nullptr);
  }
}

TCompoundWriter::~TCompoundWriter() {
  // Unreferencing an unclosed libgsf output closes it; the sink may then receive the rest of a
  // file nobody asked for. That is harmless for a memory sink and callers drop a failed output.
  FImpl->OpenStream.reset();
  if (FImpl->Open) g_object_unref(FImpl->Open);
  for (auto it = FImpl->Storages.rbegin(); it != FImpl->Storages.rend(); ++it) g_object_unref(it->second);
  if (FImpl->Root) g_object_unref(FImpl->Root);
  // Last, because outputs closed by the lines above may still write through the sink; the TStream
  // must also be alive until here.
  g_object_unref(FImpl->Sink);
}

void TCompoundWriter::AddStorage(std::string_view APath) {
  if (FImpl->Committed) throw ECompoundError("Compound file already committed");
  FImpl->CloseOpen();
  std::vector<std::string> parts = SplitPath(APath);
  if (parts.empty()) throw ECompoundError("Empty storage path");
  FImpl->Storage(parts, parts.size());
}

// The returned reference is good until the next AddStorage, CreateStream, AddStream or Commit,
// each of which closes this stream. Missing parent storages are created on the way.
TStream& TCompoundWriter::CreateStream(std::string_view APath) {
  if (FImpl->Committed) throw ECompoundError("Compound file already committed");
  FImpl->CloseOpen();
  std::vector<std::string> parts = SplitPath(APath);
  if (parts.empty()) throw ECompoundError("Empty stream path");
  GsfOutfile* parent = FImpl->Storage(parts, parts.size() - 1);
  GsfOutput* child = gsf_outfile_new_child(parent, parts.back().c_str(), FALSE);
  if (!child) RaiseGsf("Cannot create stream " + std::string(APath), nullptr);
  FImpl->Open = child;
  FImpl->OpenStream = std::make_unique<TGsfOutputStream>(child, &FImpl->Error);
  return *FImpl->OpenStream;
}

// The stream stays open afterwards, so an error on closing it shows up in the next call or in
// Commit.
void TCompoundWriter::AddStream(std::string_view APath, std::string_view ABytes) {
  CreateStream(APath).WriteBuffer(ABytes);
}

void TCompoundWriter::Commit() {
  if (FImpl->Committed) return;
  FImpl->CloseOpen();
  bool ok = true;
  for (auto it = FImpl->Storages.rbegin(); it != FImpl->Storages.rend(); ++it) {
    // The close stands left of the && so that it happens even when an earlier one failed.
    ok = gsf_output_close(GSF_OUTPUT(it->second)) && ok;
    g_object_unref(it->second);
  }
  // The references are gone, so the list is emptied before anything can raise; the destructor
  // would release them again.
  FImpl->Storages.clear();
  // The root closes after its contents, because libgsf then writes the tables and the directory
  // that describe them.
  ok = gsf_output_close(GSF_OUTPUT(FImpl->Root)) && ok;
  g_object_unref(FImpl->Root);
  FImpl->Root = nullptr;
  FImpl->Committed = true;
  // The sink's own error is tried first, as it names the cause; a bare failure falls back to
  // libgsf's messages.
  FImpl->Check("Cannot write compound file");
  if (!ok) RaiseGsf("Cannot write compound file", nullptr);
  // The sink holds exactly the file: leave its position after the last byte.
  FImpl->Sink->Stream->Seek(FImpl->Sink->Origin + gsf_output_size(reinterpret_cast<GsfOutput*>(FImpl->Sink)),
                            soBeginning);
}

}  // namespace quarn::os
