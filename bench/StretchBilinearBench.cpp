/*
 * Times StretchBilinear from a square noise image to a square destination, on the fast and the
 * scalar path. Both bitmaps are made before the loop, so only the stretch is measured. The size
 * pairs cover a reduction of about 36 times, a halving and a fourfold enlargement.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "imaging/ABitmapFilters32.h"

namespace {

TABitmap RandomBitmap(int width, int height) {
  TABitmap bitmap(width, height);
  // The constant seed gives both paths the same source pixels.
  std::mt19937 rng(42);
  uint8_t* p = bitmap.Bits();
  for (size_t i = 0; i < bitmap.Stride() * static_cast<size_t>(height); ++i)
    p[i] = static_cast<uint8_t>(rng());
  return bitmap;
}

// Arguments: source side, destination side, path (0 fast, 1 scalar).
void BM_StretchBilinear(benchmark::State& state) {
  const int sourceSide = static_cast<int>(state.range(0));
  const int destSide = static_cast<int>(state.range(1));
  const StretchPath path = state.range(2) == 0 ? StretchPath::Fast : StretchPath::Scalar;
  const TABitmap source = RandomBitmap(sourceSide, sourceSide);
  TABitmap dest(destSide, destSide);
  for (auto _ : state) {
    StretchBilinear(destSide, destSide, source, 0, 0, sourceSide, sourceSide, 0, 0, dest, path);
    benchmark::DoNotOptimize(dest.Bits());
    // Forces the writes to the destination to count as visible, so they cannot be optimised away.
    benchmark::ClobberMemory();
  }
  state.SetLabel(path == StretchPath::Fast ? "fast" : "scalar");
  // Multiplied by the iterations and divided by the time, giving pixels per second.
  state.counters["dest_pixels"] = benchmark::Counter(static_cast<double>(destSide) * destSide,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_StretchBilinear)
    ->ArgNames({"source", "dest", "scalar"})
    ->Args({4096, 113, 0})
    ->Args({4096, 113, 1})
    ->Args({2048, 1024, 0})
    ->Args({2048, 1024, 1})
    ->Args({256, 1024, 0})
    ->Args({256, 1024, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
