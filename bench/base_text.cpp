// Throughput of the base layer's text conversions on generated text of growing size, with glibc's
// iconv doing the same conversions as the peer.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "base/code_page.h"
#include "base/format_settings.h"
#include "base/string_list.h"
#include "base/text_reader.h"

namespace {

using namespace quarn;

// Mixed Western text with some euro signs and accented letters, as UTF-16.
UString SampleText(size_t units) {
  // The pattern is 39 UTF-16 units long, and each of its characters also has a one-byte code in
  // code page 1252, so the same text can feed the UTF-8 and the 1252 benchmarks without loss.
  static const char16_t kPattern[] = u"Na\u00EFve caf\u00E9 costs 5 \u20AC, r\u00F4le \u00E0 la carte.\n";
  UString s;
  s.reserve(units);
  while (s.size() < units) s += kPattern;
  // The loop overshoots by part of a pattern: for 1,024 units it stops at 27 * 39 = 1,053. No
  // character needs a surrogate pair, so the cut can't split one.
  s.resize(units);
  return s;
}

// outFactor bounds the growth. For UTF-16 output 2 is enough, since a UTF-8 sequence of one to
// three bytes becomes two bytes and one of four becomes four; the 16 spare bytes keep the buffer
// non-empty for empty input.
std::string IconvConvert(iconv_t cd, const std::string& in, size_t outFactor) {
  std::string out(in.size() * outFactor + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  // Puts the descriptor back in its initial state, because the callers reuse one descriptor for
  // all rounds.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  // iconv has lowered dstLeft to the unused tail. One pattern is 45 UTF-8 bytes: the buffer has
  // 106, 28 stay unused and 78 remain.
  out.resize(out.size() - dstLeft);
  return out;
}

void BM_Utf8ToUtf16(benchmark::State& state) {
  std::string utf8 = Utf16ToUtf8(SampleText(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToUtf16(utf8));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

void BM_Utf8ToUtf16_Iconv(benchmark::State& state) {
  std::string utf8 = Utf16ToUtf8(SampleText(static_cast<size_t>(state.range(0))));
  // Naming the byte order keeps iconv from putting a byte order mark in front of the output.
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  for (auto _ : state) benchmark::DoNotOptimize(IconvConvert(cd, utf8, 2));
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}

void BM_Cp1252ToUtf16(benchmark::State& state) {
  std::string ansi = Utf16ToCodePage(SampleText(static_cast<size_t>(state.range(0))), 1252);
  for (auto _ : state) benchmark::DoNotOptimize(CodePageToUtf16(ansi, 1252));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ansi.size()));
}

void BM_Cp1252ToUtf16_Iconv(benchmark::State& state) {
  std::string ansi = Utf16ToCodePage(SampleText(static_cast<size_t>(state.range(0))), 1252);
  iconv_t cd = iconv_open("UTF-16LE", "CP1252");
  for (auto _ : state) benchmark::DoNotOptimize(IconvConvert(cd, ansi, 2));
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ansi.size()));
}

void BM_StringListLoad(benchmark::State& state) {
  std::string bytes = EncodeText(SampleText(static_cast<size_t>(state.range(0))), teUTF8, true);
  for (auto _ : state) {
    TBytesStream s(bytes);
    TStringList l;
    l.LoadFromStream(s);
    benchmark::DoNotOptimize(l.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_FloatToStr(benchmark::State& state) {
  double v = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToStr(v));
    // Changes the value each round (0.1, 1.47, 2.84), so that the conversion isn't timed on a
    // single constant.
    v += 1.37;
  }
}

// The library takes both ends and the powers of 16 between them, so the sizes are 1,024, 4,096,
// 65,536, 1,048,576 and 4,194,304 UTF-16 units, not bytes.
BENCHMARK(BM_Utf8ToUtf16)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(BM_Utf8ToUtf16_Iconv)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(BM_Cp1252ToUtf16)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(BM_Cp1252ToUtf16_Iconv)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(BM_StringListLoad)->RangeMultiplier(16)->Range(1 << 10, 1 << 22);
BENCHMARK(BM_FloatToStr);

}  // namespace
