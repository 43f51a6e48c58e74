// Picture codec throughput on generated pictures of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "os/image/codecs.h"

using namespace quarn::os;

namespace {

// Two channels are smooth ramps and the last is a fine XOR pattern of 0 to 63. The ramps stop
// short of 255: at side 64, x = 63 gives 63 * 255 / 64 = 251.
TPixelBuffer Photo(int side) {
  TPixelBuffer p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      p.SetPixel(x, y,
                 MakeArgb(0xFF, uint8_t(x * 255 / side), uint8_t(y * 255 / side), uint8_t((x ^ y) & 0x3F)));
  return p;
}

void Decode(benchmark::State& state, TImageFormat format) {
  std::string bytes, error;
  TPixelBuffer src = Photo(int(state.range(0)));
  // Encoding happens once before the loop, so only decoding, with the making and freeing of the
  // output buffer, is timed.
  EncodeImage(format, src, bytes, error);
  for (auto _ : state) {
    TPixelBuffer out;
    benchmark::DoNotOptimize(DecodeImage(format, bytes, out, error));
  }
  // Counts four bytes per pixel, not the encoded size, so formats compare on the same basis: side
  // 64 counts 16384 bytes per iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * 4);
}

void Encode(benchmark::State& state, TImageFormat format) {
  TPixelBuffer src = Photo(int(state.range(0)));
  std::string bytes, error;
  for (auto _ : state) benchmark::DoNotOptimize(EncodeImage(format, src, bytes, error));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * 4);
}

}  // namespace

// Sides are 64, 256 and 1024, so each step has 16 times the pixels.
BENCHMARK_CAPTURE(Decode, bmp, ifBMP)->RangeMultiplier(4)->Range(64, 1024);
BENCHMARK_CAPTURE(Decode, png, ifPNG)->RangeMultiplier(4)->Range(64, 1024);
BENCHMARK_CAPTURE(Decode, jpeg, ifJPEG)->RangeMultiplier(4)->Range(64, 1024);
BENCHMARK_CAPTURE(Decode, tiff, ifTIFF)->RangeMultiplier(4)->Range(64, 1024);
BENCHMARK_CAPTURE(Encode, bmp, ifBMP)->RangeMultiplier(4)->Range(64, 1024);
BENCHMARK_CAPTURE(Encode, png, ifPNG)->RangeMultiplier(4)->Range(64, 1024);
BENCHMARK_CAPTURE(Encode, jpeg, ifJPEG)->RangeMultiplier(4)->Range(64, 1024);
