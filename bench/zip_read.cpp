// Reading every entry of generated packages (1, 10 and 100 MB of XML) through the ZIP archive,
// beside zlib's raw inflate of the same deflate data in the same run. Throughput is counted in
// uncompressed bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "package/zip_archive.h"

namespace {

using namespace quarn;

struct Package {
  std::string Bytes;
  int64_t Uncompressed = 0;
  // Each entry's raw deflate data (position, length) and size, for the zlib side.
  std::vector<std::pair<int64_t, int64_t>> Data;
  std::vector<int64_t> Sizes;
};

std::string XmlPart(int64_t size, unsigned seed) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r<w:document><w:body>";
  unsigned x = seed;
  while (static_cast<int64_t>(s.size()) < size) {
    x = x * 1103515245u + 12345u;
    s += "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>";
    s += "text " + std::to_string(x % 100000) + " words " + std::to_string((x >> 8) % 977);
    s += "</w:t></w:r></w:p>";
  }
  s.resize(static_cast<size_t>(size));
  return s;
}

const Package& GetPackage(int64_t megabytes) {
  static std::map<int64_t, Package> cache;
  auto it = cache.find(megabytes);
  if (it != cache.end()) return it->second;
  Package p;
  TMemoryStream out;
  {
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    const int64_t total = megabytes << 20, partSize = 4 << 20;
    int i = 0;
    for (int64_t done = 0; done < total; done += partSize, ++i) {
      TBytesStream src(XmlPart(std::min(partSize, total - done), static_cast<unsigned>(i + 1)));
      zip.AddStream(u"word/part" + IntToStr(i) + u".xml", src);
    }
    zip.Close();
  }
  p.Bytes = out.DataString();
  TBytesStream in(p.Bytes);
  TXLSZipArchive zip;
  zip.OpenRead(in);
  for (int32_t i = 0; i < zip.Count(); ++i) {
    const TLocalFile& l = zip.Items(i)->LocalFile();
    p.Data.emplace_back(l.CompressedDataPos, l.CompressedSize);
    p.Sizes.push_back(l.UncompressedSize);
    p.Uncompressed += l.UncompressedSize;
  }
  return cache.emplace(megabytes, std::move(p)).first->second;
}

void BM_ZipArchiveRead(benchmark::State& state) {
  const Package& p = GetPackage(state.range(0));
  std::vector<char> buf(65536);
  // The archive is put into a stream once: the timed loop measures reading it, not copying it.
  TBytesStream in(p.Bytes);
  for (auto _ : state) {
    in.SetPosition(0);
    TXLSZipArchive zip;
    zip.OpenRead(in);
    int64_t total = 0;
    for (int32_t i = 0; i < zip.Count(); ++i) {
      auto r = zip.Items(i)->CreateReader();
      int64_t n;
      while ((n = r->Read(buf.data(), static_cast<int64_t>(buf.size()))) > 0) total += n;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * p.Uncompressed);
}

// withCrc: also the CRC-32 the archive computes to check each entry, so both sides do equal work.
template <bool withCrc>
void BM_ZlibRawInflate(benchmark::State& state) {
  const Package& p = GetPackage(state.range(0));
  std::vector<char> buf(65536);
  for (auto _ : state) {
    int64_t total = 0;
    for (size_t i = 0; i < p.Data.size(); ++i) {
      z_stream z{};
      inflateInit2(&z, -15);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.Bytes.data() + p.Data[i].first));
      z.avail_in = static_cast<uInt>(p.Data[i].second);
      uint32_t crc = 0;
      int rc;
      do {
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = static_cast<uInt>(buf.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (withCrc)
          crc = static_cast<uint32_t>(
              crc32(crc, reinterpret_cast<Bytef*>(buf.data()), static_cast<uInt>(buf.size() - z.avail_out)));
        total += static_cast<int64_t>(buf.size() - z.avail_out);
      } while (rc == Z_OK);
      inflateEnd(&z);
      benchmark::DoNotOptimize(crc);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * p.Uncompressed);
}

BENCHMARK(BM_ZipArchiveRead)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ZlibRawInflate, false)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ZlibRawInflate, true)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
