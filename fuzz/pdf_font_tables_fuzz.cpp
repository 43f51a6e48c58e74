// Raw font tables into the PDF fonts' character-table reader and the collection face extractor:
// the input is split into 'cmap', 'head', 'hhea' and 'hmtx' by its first bytes, so the fuzzer
// steers every count and offset the reader checks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/pdf_ttf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t cut[3] = {size_t(data[0]) * 16, size_t(data[1]) * 16, size_t(data[2]) * 16};
  std::string_view rest = all.substr(3);
  auto take = [&](size_t n) {
    std::string_view part = rest.substr(0, std::min(n, rest.size()));
    rest.remove_prefix(part.size());
    return part;
  };
  std::string_view head = take(cut[0]), hhea = take(cut[1]), hmtx = take(cut[2]);
  std::string_view cmap = rest;
  quarn::TPdfTTFTable t = quarn::ReadTrueTypeCharTable(cmap, head, hhea, hmtx, (data[3] & 1) != 0);
  for (const quarn::TPdfTTFEntry& e : t.Entries) (void)t.Find(e.Char);
  (void)quarn::ExtractCollectionFace(all.substr(3), data[4] & 7);
  return 0;
}
