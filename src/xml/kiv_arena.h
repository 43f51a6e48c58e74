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

 private:
  struct Chunk {
    char* Base;
    size_t Size;
    bool Mapped;  // from mmap (huge-page chunks), else from malloc
  };
  void AddChunk(size_t minimum);
  static void FreeChunk(const Chunk& chunk) noexcept;

  std::vector<Chunk> FChunks;  // sorted by address, for Contains
  char* FNext = nullptr;
  char* FEnd = nullptr;
  const Chunk* FCurrent = nullptr;
  size_t FNextChunkSize = 0;
  size_t FReserved = 0;
  size_t FUsed = 0;
};

}  // namespace quarn
