// Enhanced metafile records over arbitrary bytes: walked by the reader, then played onto a small
// picture. Seed with tests/data/emf/*.emf.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/draw/dc.h"
#include "os/draw/image32.h"
#include "os/metafile/emf_player.h"
#include "os/metafile/emf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quarn::os::TEmfReader reader(bytes);
  quarn::os::TEmfRecord record;
  uint32_t sum = 0;
  while (reader.Next(record)) sum += record.Size();
  (void)sum;
  quarn::os::Image32 img(48, 32);
  quarn::os::Dc dc(img);
  quarn::os::PlayEnhMetafile(dc, bytes, {0, 0, 48, 32});
  return 0;
}
