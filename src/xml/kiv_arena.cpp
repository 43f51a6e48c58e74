#include "xml/kiv_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_ARENA_ASAN 1
#endif
#endif

#ifdef QUARN_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace quarn {

namespace {

constexpr size_t kAlign = 16;
constexpr size_t kFirstChunk = size_t{16} << 10;  // a styles or settings part stays small
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargestChunk = size_t{16} << 20;
#ifdef QUARN_ARENA_ASAN
// Under AddressSanitizer each object carries its size in front, so Release can poison it.
constexpr size_t kHeader = kAlign;
#else
constexpr size_t kHeader = 0;
#endif

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

TKivArena::~TKivArena() {
  for (const Chunk& c : FChunks) FreeChunk(c);
  for (const Chunk& c : FSpare) FreeChunk(c);
}

void TKivArena::FreeChunk(const Chunk& chunk) noexcept {
#ifdef QUARN_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(chunk.Base, chunk.Size);
#endif
  if (chunk.Mapped)
    munmap(chunk.Base, chunk.Size);
  else
    std::free(chunk.Base);
}

void TKivArena::AddChunk(size_t minimum) {
  FChunks.reserve(FChunks.size() + 1);  // the insert below cannot fail once the chunk is taken
  Chunk chunk{nullptr, 0, false, 0};
  // A spare chunk that is large enough comes first: its pages are already there.
  auto spare = std::find_if(FSpare.begin(), FSpare.end(), [&](const Chunk& c) { return c.Size >= minimum; });
  if (spare != FSpare.end()) {
    chunk = *spare;
    FSpare.erase(spare);
    chunk.Seq = ++FSeq;
    auto at = std::upper_bound(FChunks.begin(), FChunks.end(), chunk.Base,
                               [](const char* base, const Chunk& c) { return base < c.Base; });
    at = FChunks.insert(at, chunk);
    FCurrent = &*at;
    FNext = chunk.Base;
    FEnd = chunk.Base + chunk.Size;
    return;
  }
  size_t size = FNextChunkSize ? FNextChunkSize : kFirstChunk;
  FNextChunkSize = std::min(size * 2, kLargestChunk);
  if (size < minimum) size = RoundUp(minimum, kFirstChunk);
  FSpare.reserve(FSpare.size() + FChunks.size() + 1);  // so Rewind never allocates
  if (size >= kHugePage) {
    // A chunk of whole huge pages, aligned to them: mapped with room to align, the rest given
    // back, then advised (ignored where transparent huge pages are off).
    size = RoundUp(size, kHugePage);
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(raw);
    char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
    if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
    char* end = aligned + size;
    char* rawEnd = start + size + kHugePage;
    if (rawEnd > end) munmap(end, static_cast<size_t>(rawEnd - end));
#ifdef MADV_HUGEPAGE
    madvise(aligned, size, MADV_HUGEPAGE);
#endif
    chunk = {aligned, size, true, ++FSeq};
  } else {
    void* p = std::aligned_alloc(kAlign, size);
    if (!p) throw std::bad_alloc();
    chunk = {static_cast<char*>(p), size, false, ++FSeq};
  }
  auto at = std::upper_bound(FChunks.begin(), FChunks.end(), chunk.Base,
                             [](const char* base, const Chunk& c) { return base < c.Base; });
  at = FChunks.insert(at, chunk);
  FCurrent = &*at;
  FReserved += chunk.Size;
  FNext = chunk.Base;
  FEnd = chunk.Base + chunk.Size;
#ifdef QUARN_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(chunk.Base, chunk.Size);
#endif
}

TKivArena::TMark TKivArena::Mark() const noexcept {
  return TMark{FCurrent ? FCurrent->Seq : 0, FNext, FUsed};
}

void TKivArena::Rewind(const TMark& mark) noexcept {
  // Chunks taken after the mark's chunk become spare; the mark's chunk is current again from
  // where the mark stood (with no chunk at the mark, none is current).
  FCurrent = nullptr;
  FNext = FEnd = nullptr;
  for (size_t i = 0; i < FChunks.size();) {
    const Chunk& c = FChunks[i];
    if (c.Seq > mark.Chunk) {
#ifdef QUARN_ARENA_ASAN
      ASAN_POISON_MEMORY_REGION(c.Base, c.Size);
#endif
      FSpare.push_back(c);  // capacity reserved when the chunk was taken
      FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  for (const Chunk& c : FChunks)
    if (c.Seq == mark.Chunk) {
      FCurrent = &c;
      FNext = mark.Next;
      FEnd = c.Base + c.Size;
#ifdef QUARN_ARENA_ASAN
      ASAN_POISON_MEMORY_REGION(FNext, static_cast<size_t>(FEnd - FNext));
#endif
    }
  FUsed = mark.Used;
}

void* TKivArena::Allocate(size_t size) {
  const size_t need = RoundUp(std::max<size_t>(size, 1), kAlign) + kHeader;
  if (static_cast<size_t>(FEnd - FNext) < need || !FNext) AddChunk(need);
  char* p = FNext;
  FNext += need;
  FUsed += need;
#ifdef QUARN_ARENA_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, need);
  std::memcpy(p, &size, sizeof size);
  ASAN_POISON_MEMORY_REGION(p, kHeader);
#endif
  return p + kHeader;
}

void TKivArena::Release(void* p) noexcept {
#ifdef QUARN_ARENA_ASAN
  char* header = static_cast<char*>(p) - kHeader;
  ASAN_UNPOISON_MEMORY_REGION(header, kHeader);
  size_t size = 0;
  std::memcpy(&size, header, sizeof size);
  ASAN_POISON_MEMORY_REGION(header, kHeader + size);
#else
  (void)p;
#endif
}

bool TKivArena::Contains(const void* p) const noexcept {
  const char* q = static_cast<const char*>(p);
  if (FCurrent && q >= FCurrent->Base && q < FCurrent->Base + FCurrent->Size) return true;
  auto at = std::upper_bound(FChunks.begin(), FChunks.end(), q,
                             [](const char* x, const Chunk& c) { return x < c.Base; });
  if (at == FChunks.begin()) return false;
  --at;
  return q >= at->Base && q < at->Base + at->Size;
}

}  // namespace quarn
