#include "package/deflate_streams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace quarn {
namespace {

std::string MixedData(size_t n, unsigned seed = 7) {
  // Text-like data with some noise, so the compressor produces several output buffers.
  std::mt19937 rng(seed);
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    if (rng() % 4 == 0)
      s += static_cast<char>(rng() & 0xFF);
    else
      s += "<w:p><w:r><w:t>word " + std::to_string(rng() % 1000) + "</w:t></w:r></w:p>";
  }
  s.resize(n);
  return s;
}

std::string InflateWith(const std::string& in, int windowBits) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, windowBits), Z_OK);
  std::string out;
  char buf[4096];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  EXPECT_EQ(rc, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

std::string Compress(const std::string& data, bool asZip, TCompressionLevel level = clDefault) {
  TMemoryStream dest;
  TCompressionStream c(level, dest, asZip);
  c.Write(data.data(), static_cast<int64_t>(data.size()));
  c.Finish();
  return dest.DataString();
}

uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

TEST(CompressionStream, EmptyInputGivesValidEmptyStreams) {
  std::string raw = Compress("", true);
  EXPECT_EQ(raw, std::string("\x03\x00", 2));  // the final empty fixed block
  EXPECT_EQ(InflateWith(raw, -15), "");

  TMemoryStream dest;
  TCompressionStream c(clMax, dest, false);
  c.Finish();
  EXPECT_EQ(c.CRC32Val(), 0u);
  std::string z = dest.DataString();
  ASSERT_GE(z.size(), 6u);
  EXPECT_EQ(static_cast<uint8_t>(z[0]), 0x78);
  EXPECT_EQ(z.substr(z.size() - 4), std::string("\x00\x00\x00\x01", 4));  // Adler-32 of nothing
  EXPECT_EQ(InflateWith(z, 15), "");
}

TEST(CompressionStream, RawAndZlibFormatsRoundTripWithCrc) {
  std::string data = MixedData(300000);
  for (bool asZip : {true, false}) {
    TMemoryStream dest;
    dest.WriteBuffer("prefix");  // compression starts at the destination's position
    TCompressionStream c(clDefault, dest, asZip);
    int progress = 0;
    c.SetOnProgress([&](TCustomZlibStream*) { ++progress; });
    // Writes of odd sizes mix the gathering and the direct path.
    size_t pos = 0, step = 1;
    while (pos < data.size()) {
      size_t n = std::min(step, data.size() - pos);
      c.Write(data.data() + pos, static_cast<int64_t>(n));
      pos += n;
      step = step * 3 % 20011 + 1;
    }
    c.Finish();
    EXPECT_EQ(c.CRC32Val(), Crc(data));
    EXPECT_EQ(c.UncompressedSize(), static_cast<int64_t>(data.size()));
    EXPECT_GT(c.CompressionRate(), 0.0f);
    EXPECT_EQ(progress, static_cast<int>(c.CompressedSize() / TCustomZlibStream::kBufferSize));
    std::string out = dest.DataString();
    ASSERT_EQ(out.substr(0, 6), "prefix");
    out.erase(0, 6);
    EXPECT_EQ(InflateWith(out, asZip ? -15 : 15), data) << asZip;
    if (!asZip) {
      uint32_t adler = static_cast<uint32_t>(
          adler32(1, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
      std::string tail = out.substr(out.size() - 4);
      uint32_t stored = (uint32_t(uint8_t(tail[0])) << 24) | (uint32_t(uint8_t(tail[1])) << 16) |
                        (uint32_t(uint8_t(tail[2])) << 8) | uint32_t(uint8_t(tail[3]));
      EXPECT_EQ(stored, adler);
    }
  }
}

TEST(CompressionStream, SmallWritesAreGatheredBelow8192Bytes) {
  TMemoryStream dest;
  TCompressionStream c(clDefault, dest, true);
  std::string a(8191, 'a'), b(1, 'b'), big(8192, 'c');
  c.Write(a.data(), 8191);
  EXPECT_EQ(c.Seek(0, soCurrent), 0);  // still waiting
  c.Write(b.data(), 1);
  EXPECT_EQ(c.Seek(0, soCurrent), 8191);  // the waiting bytes went first, the new one waits
  c.Write(big.data(), 8192);
  EXPECT_EQ(c.Seek(0, soCurrent), 8191 + 1 + 8192);
  c.Flush();
  c.Finish();
  EXPECT_EQ(InflateWith(dest.DataString(), -15), a + b + big);
}

TEST(CompressionStream, InvalidOperationsAndFinishing) {
  TMemoryStream dest;
  TCompressionStream c(clDefault, dest, true);
  char x = 0;
  EXPECT_THROW(
      {
        try {
          c.Seek(1, soCurrent);
        } catch (const ECompressionError& e) {
          EXPECT_STREQ(e.what(), "Invalid stream operation");
          throw;
        }
      },
      ECompressionError);
  EXPECT_THROW(c.Seek(0, soBeginning), ECompressionError);
  EXPECT_THROW(c.Read(&x, 1), ECompressionError);
  c.Write("abc", 3);
  c.Finish();
  int64_t size = dest.Size();
  c.Finish();  // a second call writes nothing more
  EXPECT_EQ(dest.Size(), size);
  EXPECT_THROW(c.Write("d", 1), ECompressionError);
}

TEST(CompressionStream, DestroyWithoutFinishOnlyReleases) {
  TMemoryStream dest;
  {
    TCompressionStream c(clDefault, dest, true);
    c.Write("abc", 3);
  }
  EXPECT_EQ(dest.Size(), 0);
}

// A source whose Size() promises more than Read() delivers.
class ShortSource : public TBytesStream {
 public:
  using TBytesStream::TBytesStream;
  int64_t Size() override { return TBytesStream::Size() + 100000; }
};

TEST(CompressionStream, WriteStreamCopiesFromStartAndEndsOnShortSource) {
  std::string data = MixedData(150000, 3);
  ShortSource src(data);
  src.SetPosition(500);
  TMemoryStream dest;
  TCompressionStream c(clFastest, dest, true);
  c.WriteStream(src);
  c.Finish();
  EXPECT_EQ(InflateWith(dest.DataString(), -15), data);
  EXPECT_EQ(c.CRC32Val(), Crc(data));
}

std::string ReadAllFrom(TDecompressionStream& d, size_t piece = 1000) {
  std::string out;
  std::string buf(piece, '\0');
  while (true) {
    int64_t n = d.Read(buf.data(), static_cast<int64_t>(piece));
    out.append(buf.data(), static_cast<size_t>(n));
    if (n < static_cast<int64_t>(piece)) break;
  }
  return out;
}

TEST(DecompressionStream, ZlibFormatRoundTrip) {
  std::string data = MixedData(200000, 11);
  TBytesStream src(Compress(data, false, clMax));
  TDecompressionStream d(src);
  EXPECT_EQ(ReadAllFrom(d, 7777), data);
  EXPECT_TRUE(d.EndOfStream());
  EXPECT_EQ(d.Seek(0, soCurrent), static_cast<int64_t>(data.size()));
}

TEST(DecompressionStream, EntryModeStaysWithinItsSizeAndGivesBackUnusedBytes) {
  std::string data = MixedData(100000, 5);
  std::string comp = Compress(data, true);
  std::string all = "HEAD" + comp + "TRAILING BYTES";
  // Size exactly the compressed data: the trailer is never read.
  {
    TBytesStream src(all);
    src.SetPosition(4);
    auto d = TDecompressionStream::CreateZip(src, static_cast<int64_t>(comp.size()));
    EXPECT_EQ(ReadAllFrom(*d), data);
    EXPECT_LE(src.Position(), 4 + static_cast<int64_t>(comp.size()));
    d.reset();
    EXPECT_EQ(src.Position(), 4 + static_cast<int64_t>(comp.size()));
  }
  // Size covering the trailer too: reading stops at the end of the deflate data, and the
  // source is left right after it.
  {
    TBytesStream src(all);
    src.SetPosition(4);
    auto d = TDecompressionStream::CreateZip(src, static_cast<int64_t>(comp.size()) + 14);
    EXPECT_EQ(ReadAllFrom(*d, 65536 * 3), data);
    EXPECT_TRUE(d->EndOfStream());
    char c;
    EXPECT_EQ(d->Read(&c, 1), 0);
    d.reset();
    EXPECT_EQ(src.Position(), 4 + static_cast<int64_t>(comp.size()));
  }
  // A size smaller than the data: reading ends early without running past it.
  {
    TBytesStream src(all);
    src.SetPosition(4);
    auto d = TDecompressionStream::CreateZip(src, 100);
    std::string got = ReadAllFrom(*d);
    EXPECT_LT(got.size(), data.size());
    EXPECT_EQ(got, data.substr(0, got.size()));
    EXPECT_FALSE(d->EndOfStream());
    EXPECT_EQ(src.Position(), 104);
  }
}

TEST(DecompressionStream, SeekingRewindsSkipsAndRefusesTheEnd) {
  std::string data = MixedData(90000, 9);
  std::string comp = Compress(data, true);
  TBytesStream src(comp);
  auto d = TDecompressionStream::CreateZip(src, static_cast<int64_t>(comp.size()));
  std::string first = ReadAllFrom(*d);
  ASSERT_EQ(first, data);
  EXPECT_EQ(d->Seek(0, soBeginning), 0);
  EXPECT_EQ(ReadAllFrom(*d), first);

  std::string buf(100, '\0');
  d->Seek(0, soBeginning);
  EXPECT_EQ(d->Seek(50000, soBeginning), 50000);  // forward from the beginning: skip
  EXPECT_EQ(d->Seek(50000, soBeginning), 50000);  // to the current position: no-op
  EXPECT_EQ(d->Seek(0, soCurrent), 50000);
  d->ReadBuffer(buf.data(), 100);
  EXPECT_EQ(buf, data.substr(50000, 100));
  EXPECT_EQ(d->Seek(1000, soBeginning), 1000);  // backward: restart and skip
  d->ReadBuffer(buf.data(), 100);
  EXPECT_EQ(buf, data.substr(1000, 100));
  EXPECT_EQ(d->Seek(-600, soCurrent), 500);
  d->ReadBuffer(buf.data(), 100);
  EXPECT_EQ(buf, data.substr(500, 100));
  EXPECT_EQ(d->Seek(400, soCurrent), 1000);
  for (auto [off, org] :
       {std::pair<int64_t, TSeekOrigin>{0, soEnd}, {-5, soBeginning}, {-100000, soCurrent}}) {
    try {
      d->Seek(off, org);
      ADD_FAILURE() << "seek " << off << " from " << int(org) << " succeeded";
    } catch (const EDecompressionError& e) {
      EXPECT_STREQ(e.what(), "Invalid stream operation");
    }
  }
  EXPECT_THROW(d->Seek(data.size() + 1, soBeginning), EReadError);  // skipping past the end
  EXPECT_THROW(d->Write("x", 1), EDecompressionError);
}

TEST(DecompressionStream, TwoStreamsOverOneSourceDoNotDisturbEachOther) {
  std::string a = MixedData(150000, 1), b = MixedData(120000, 2);
  std::string ca = Compress(a, true), cb = Compress(b, true);
  TBytesStream src(ca + cb);
  auto da = TDecompressionStream::CreateZip(src, static_cast<int64_t>(ca.size()));
  src.SetPosition(static_cast<int64_t>(ca.size()));
  auto db = TDecompressionStream::CreateZip(src, static_cast<int64_t>(cb.size()));
  std::string oa, ob, buf(3000, '\0');
  for (bool more = true; more;) {
    int64_t na = da->Read(buf.data(), 3000);
    oa.append(buf.data(), static_cast<size_t>(na));
    int64_t nb = db->Read(buf.data(), 3000);
    ob.append(buf.data(), static_cast<size_t>(nb));
    more = na > 0 || nb > 0;
  }
  EXPECT_EQ(oa, a);
  EXPECT_EQ(ob, b);
}

TEST(DecompressionStream, CorruptAndTruncatedData) {
  std::string data = MixedData(50000, 4);
  std::string comp = Compress(data, true);
  // Garbage: a reserved block type.
  {
    TBytesStream src(std::string("\xff\xff\xff\xff\xff\xff", 6));
    auto d = TDecompressionStream::CreateZip(src, 6);
    char buf[100];
    try {
      d->Read(buf, 100);
      ADD_FAILURE() << "corrupt data read";
    } catch (const EDecompressionError& e) {
      EXPECT_STREQ(e.what(), "ZLib decompress error");
    }
  }
  // Truncated: the read returns what could be produced, and the end was not reached.
  {
    TBytesStream src(comp.substr(0, comp.size() / 2));
    auto d = TDecompressionStream::CreateZip(src, static_cast<int64_t>(comp.size()));
    std::string got = ReadAllFrom(*d);
    EXPECT_LT(got.size(), data.size());
    EXPECT_FALSE(d->EndOfStream());
  }
  // A 21-byte source of zeros has no valid zlib header; an empty source reads as nothing.
  {
    TBytesStream src(std::string(21, '\0'));
    TDecompressionStream d(src);
    char buf[64];
    EXPECT_THROW(d.Read(buf, 64), EDecompressionError);
  }
  {
    TBytesStream src{std::string()};
    TDecompressionStream d(src);
    char buf[64];
    EXPECT_EQ(d.Read(buf, 64), 0);
  }
}

TEST(BufferRoutines, RoundTripAndLimits) {
  std::string data = MixedData(70000, 8);
  auto comp = CompressBuf(data.data(), static_cast<int64_t>(data.size()));
  EXPECT_EQ(InflateWith(std::string(comp.begin(), comp.end()), 15), data);
  for (int64_t estimate : {int64_t{0}, int64_t{10}, int64_t{70000}, int64_t{1000000}}) {
    auto back = DecompressBuf(comp.data(), static_cast<int64_t>(comp.size()), estimate);
    EXPECT_EQ(std::string(back.begin(), back.end()), data) << estimate;
  }
  auto empty = CompressBuf("", 0);
  EXPECT_TRUE(DecompressBuf(empty.data(), static_cast<int64_t>(empty.size()), 0).empty());
  // A bomb under a small limit.
  std::string zeros(4 << 20, '\0');
  auto bomb = CompressBuf(zeros.data(), static_cast<int64_t>(zeros.size()));
  EXPECT_THROW(DecompressBuf(bomb.data(), static_cast<int64_t>(bomb.size()), 0, 1 << 20), EOutOfResources);
  // Truncated and corrupt input.
  EXPECT_THROW(DecompressBuf(comp.data(), static_cast<int64_t>(comp.size() / 2), 0), EDecompressionError);
  EXPECT_THROW(DecompressBuf("garbage!", 8, 0), EDecompressionError);
}

}  // namespace
}  // namespace quarn
