// BMP decode and encode: one 4096 x 4096 image, a thousand skin-sized pieces, and the palette
// reduction of an 8-bit write.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/BmpFile.h"

namespace {

// Smooth colours with some noise: many distinct colours, like painted UI art.
TABitmap Picture(int width, int height, uint32_t seed) {
  TABitmap bitmap(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 4) {
      const int noise = static_cast<int>(random() % 8);
      p[0] = static_cast<uint8_t>(x * 255 / width + noise);
      p[1] = static_cast<uint8_t>(y * 255 / height + noise);
      p[2] = static_cast<uint8_t>((x + y) * 127 / (width + height) + noise);
      p[3] = static_cast<uint8_t>(x & 0xFF);
    }
  }
  return bitmap;
}

const TABitmap& Big() {
  static const TABitmap big = Picture(4096, 4096, 1);
  return big;
}

const std::vector<TABitmap>& Pieces() {
  static const std::vector<TABitmap> pieces = [] {
    std::vector<TABitmap> list;
    std::mt19937 random(2);
    for (int i = 0; i < 1000; ++i)
      list.push_back(Picture(16 + static_cast<int>(random() % 285),
                             16 + static_cast<int>(random() % 285), static_cast<uint32_t>(i)));
    return list;
  }();
  return pieces;
}

void BM_EncodeBig(benchmark::State& state) {
  const auto format = static_cast<PixelFormat>(state.range(0));
  const TABitmap& big = Big();
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteBmp(big, format));
  state.SetBytesProcessed(state.iterations() * int64_t{4096} * 4096 * 4);
}
BENCHMARK(BM_EncodeBig)->Arg(7)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_DecodeBig(benchmark::State& state) {
  const std::string file = WriteBmp(Big(), static_cast<PixelFormat>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadBmp(file));
  state.SetBytesProcessed(state.iterations() * int64_t{4096} * 4096 * 4);
}
BENCHMARK(BM_DecodeBig)->Arg(7)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_EncodePieces(benchmark::State& state) {
  const auto format = static_cast<PixelFormat>(state.range(0));
  const std::vector<TABitmap>& pieces = Pieces();
  for (auto _ : state)
    for (const TABitmap& piece : pieces)
      benchmark::DoNotOptimize(WriteBmp(piece, format));
}
BENCHMARK(BM_EncodePieces)->Arg(7)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_DecodePieces(benchmark::State& state) {
  std::vector<std::string> files;
  for (const TABitmap& piece : Pieces())
    files.push_back(WriteBmp(piece, static_cast<PixelFormat>(state.range(0))));
  for (auto _ : state)
    for (const std::string& file : files)
      benchmark::DoNotOptimize(ReadBmp(file));
}
BENCHMARK(BM_DecodePieces)->Arg(7)->Arg(6)->Unit(benchmark::kMillisecond);

// An 8-bit write of a 300 x 300 piece: many colours (reduced) and few (exact table).
void BM_Write8BitReduced(benchmark::State& state) {
  const TABitmap piece = Picture(300, 300, 3);
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteBmp(piece, 3));
}
BENCHMARK(BM_Write8BitReduced)->Unit(benchmark::kMillisecond);

void BM_Write8BitExact(benchmark::State& state) {
  TABitmap piece(300, 300);
  for (int y = 0; y < 300; ++y) {
    uint8_t* p = piece.ScanLine(y);
    for (int x = 0; x < 300; ++x, p += 4) {
      const int shade = (x / 20 + y / 20) % 200;
      p[0] = static_cast<uint8_t>(shade);
      p[1] = static_cast<uint8_t>(255 - shade);
      p[2] = static_cast<uint8_t>(shade / 2);
    }
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteBmp(piece, 3));
}
BENCHMARK(BM_Write8BitExact)->Unit(benchmark::kMillisecond);

}  // namespace
