// A bump allocator for the objects of one schema part document.
//
// Reading a story part makes millions of small element objects that live exactly as long as
// their part document. Taking them from the general heap one by one costs more than reading
// the XML (the allocator's bookkeeping, then the same again when they are freed one by one,
// interleaved with everything else the load allocates). The arena hands out memory from large
// chunks instead: allocation is a pointer bump, freeing a single object gives nothing back,
// and the chunks go all at once with the document. Chunks grow geometrically; the large ones
// are aligned to and advised as huge pages, so a big tree costs few page faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

class TKivArena {
 public:
  TKivArena() = default;
  ~TKivArena();
  TKivArena(const TKivArena&) = delete;
  TKivArena& operator=(const TKivArena&) = delete;

  // Memory for one object, aligned as operator new aligns (16 bytes). Raises std::bad_alloc.
  void* Allocate(size_t size);
  // An object of this arena was destroyed: nothing is given back (under AddressSanitizer its
  // bytes are poisoned, so a later use is still reported).
  void Release(void* p) noexcept;
  // True when p lies in one of the arena's chunks.
  bool Contains(const void* p) const noexcept;
  // Bytes taken from the system (chunks), and bytes handed out.
  size_t Reserved() const noexcept { return FReserved; }
  size_t Used() const noexcept { return FUsed; }
  size_t ChunkCount() const noexcept { return FChunks.size(); }

  // Where allocation stands: Rewind(mark) hands the memory given out since then out again, for
  // a reader that converts part of a tree and drops it before reading the next part. Every
  // object allocated after the mark must be destroyed before the rewind. Chunks added since
  // the mark are kept for reuse, so a reader that rewinds after every part touches the same
  // pages again instead of mapping new ones.
  struct TMark {
    uint64_t Chunk = 0;  // sequence number of the chunk current at the mark (0: none)
    char* Next = nullptr;
    size_t Used = 0;
  };
  TMark Mark() const noexcept;
  void Rewind(const TMark& mark) noexcept;

 private:
  struct Chunk {
    char* Base;
    size_t Size;
    bool Mapped;   // from mmap (huge-page chunks), else from malloc
    uint64_t Seq;  // order of taking (or retaking from the spare ones), from 1
  };
  void AddChunk(size_t minimum);
  static void FreeChunk(const Chunk& chunk) noexcept;

  std::vector<Chunk> FChunks;  // sorted by address, for Contains
  std::vector<Chunk> FSpare;   // given back by Rewind, taken again before any new chunk
  uint64_t FSeq = 0;
  char* FNext = nullptr;
  char* FEnd = nullptr;
  const Chunk* FCurrent = nullptr;
  size_t FNextChunkSize = 0;
  size_t FReserved = 0;
  size_t FUsed = 0;
};

}  // namespace quarn
