// Helpers shared by the ZIP and package tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/streams.h"
#include "package/zip_archive.h"

namespace quarn::ziptest {

inline std::string DataPath(const std::string& name) {
  const char* root = std::getenv("QUARN_TEST_DATA");
  return std::string(root ? root : "data") + "/package/" + name;
}

// An archive written by TXLSZipArchive from (name, content) pairs.
inline std::string MakeZip(const std::vector<std::pair<std::u16string, std::string>>& entries) {
  TMemoryStream out;
  TXLSZipArchive zip;
  zip.OpenWrite(out);
  for (const auto& [name, content] : entries) {
    TBytesStream src(content);
    zip.AddStream(name, src);
  }
  zip.Close();
  return out.DataString();
}

inline uint32_t Get32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
inline uint16_t Get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}
inline void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Offsets of the structures of a single-disk archive without comment.
struct ZipLayout {
  size_t End;                    // the end record
  size_t Central;                // the first central header
  std::vector<size_t> Centrals;  // every central header
  std::vector<size_t> Locals;    // every local header
};

inline ZipLayout Layout(const std::string& z) {
  ZipLayout l;
  l.End = z.size() - 22;
  l.Central = Get32(z, l.End + 16);
  size_t p = l.Central;
  for (int i = 0; i < Get16(z, l.End + 8); ++i) {
    l.Centrals.push_back(p);
    l.Locals.push_back(Get32(z, p + 42));
    p += 46 + Get16(z, p + 28) + Get16(z, p + 30) + Get16(z, p + 32);
  }
  return l;
}

// Reads one entry of an open archive completely through a fresh reader.
inline std::string ReadEntry(TXLSZipArchive& zip, int32_t index) {
  auto r = zip.Items(index)->CreateReader();
  std::string out;
  char buf[5000];
  while (true) {
    int64_t n = r->Read(buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// The entry's bytes in one read of its whole size.
inline std::string ReadWhole(TXLSZipArchive& zip, int32_t index) {
  auto r = zip.Items(index)->CreateReader();
  std::string out(static_cast<size_t>(r->Size()), '\0');
  out.resize(static_cast<size_t>(r->Read(out.data(), static_cast<int64_t>(out.size()))));
  return out;
}

}  // namespace quarn::ziptest
