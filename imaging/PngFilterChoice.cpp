#include "imaging/PngFilterChoice.h"

#include <array>
#include <cmath>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBytesPerPixel = 4;

// One byte x filtered, a being the byte one pixel to its left, b the one above, c above a.
uint8_t FilterByte(png::FilterType type, int x, int a, int b, int c) {
  switch (type) {
    case png::FilterType::None:
      return static_cast<uint8_t>(x);
    case png::FilterType::Sub:
      return static_cast<uint8_t>(x - a);
    case png::FilterType::Up:
      return static_cast<uint8_t>(x - b);
    case png::FilterType::Average:
      return static_cast<uint8_t>(x - ((a + b) >> 1));
    case png::FilterType::Paeth:
      break;
  }
  return static_cast<uint8_t>(x - png::PaethPredictor(a, b, c));
}

uint64_t Magnitude(uint8_t filtered) {
  return static_cast<uint64_t>(std::abs(static_cast<int8_t>(filtered)));
}

// The bytes [from, n) of the row, one at a time, with their neighbours as FilterByte names them.
template <typename Use>
void ForEachByte(const uint8_t* row, const uint8_t* above, size_t from, size_t n, Use&& use) {
  for (size_t i = from; i < n; ++i) {
    const bool left = i >= kBytesPerPixel;
    use(i, row[i], left ? row[i - kBytesPerPixel] : 0, above[i],
        left ? above[i - kBytesPerPixel] : 0);
  }
}

#ifdef __SSE2__
// Sixteen bytes of a row (four pixels) with their neighbours. Unlike the unfilter, filtering
// reads only unfiltered rows, so all sixteen go at once.
struct Block {
  __m128i x, a, b, c;
};

Block LoadBlock(const uint8_t* row, const uint8_t* above, size_t i) {
  Block block;
  block.x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
  block.b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
  if (i == 0) {  // nothing left of the first pixel
    block.a = _mm_slli_si128(block.x, kBytesPerPixel);
    block.c = _mm_slli_si128(block.b, kBytesPerPixel);
  } else {
    block.a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - kBytesPerPixel));
    block.c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i - kBytesPerPixel));
  }
  return block;
}

__m128i Abs16(__m128i x) {
  return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

__m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The Paeth predictor of eight bytes widened to 16-bit lanes, ties as png::PaethPredictor.
__m128i PaethWide(__m128i a, __m128i b, __m128i c) {
  __m128i pa = _mm_sub_epi16(b, c);  // estimate - a
  __m128i pb = _mm_sub_epi16(a, c);  // estimate - b
  const __m128i pc = Abs16(_mm_add_epi16(pa, pb));
  pa = Abs16(pa);
  pb = Abs16(pb);
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i bOrC = Select(_mm_cmpgt_epi16(pb, pc), c, b);
  return Select(notA, bOrC, a);
}

__m128i PaethPredictor(const Block& block) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = PaethWide(_mm_unpacklo_epi8(block.a, zero), _mm_unpacklo_epi8(block.b, zero),
                                _mm_unpacklo_epi8(block.c, zero));
  const __m128i high = PaethWide(_mm_unpackhi_epi8(block.a, zero), _mm_unpackhi_epi8(block.b, zero),
                                 _mm_unpackhi_epi8(block.c, zero));
  return _mm_packus_epi16(low, high);
}

__m128i AveragePredictor(const Block& block) {
  // _mm_avg_epu8 rounds up; PNG's average rounds down.
  const __m128i roundedUp = _mm_avg_epu8(block.a, block.b);
  const __m128i odd = _mm_and_si128(_mm_xor_si128(block.a, block.b), _mm_set1_epi8(1));
  return _mm_sub_epi8(roundedUp, odd);
}

__m128i FilterBlock(png::FilterType type, const Block& block) {
  switch (type) {
    case png::FilterType::None:
      return block.x;
    case png::FilterType::Sub:
      return _mm_sub_epi8(block.x, block.a);
    case png::FilterType::Up:
      return _mm_sub_epi8(block.x, block.b);
    case png::FilterType::Average:
      return _mm_sub_epi8(block.x, AveragePredictor(block));
    case png::FilterType::Paeth:
      break;
  }
  return _mm_sub_epi8(block.x, PaethPredictor(block));
}

// The magnitudes of the sixteen bytes read as signed, summed into two 64-bit lanes.
__m128i MagnitudeSums(__m128i filtered) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i magnitude = _mm_min_epu8(filtered, _mm_sub_epi8(zero, filtered));
  return _mm_sad_epu8(magnitude, zero);
}

uint64_t LaneTotal(__m128i sums) {
  uint64_t lanes[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
  return lanes[0] + lanes[1];
}
#endif

}  // namespace

void FilterPngRow(png::FilterType type, const uint8_t* row, const uint8_t* above, uint8_t* out,
                  size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= n; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     FilterBlock(type, LoadBlock(row, above, i)));
  }
#endif
  ForEachByte(row, above, i, n,
              [&](size_t k, int x, int a, int b, int c) { out[k] = FilterByte(type, x, a, b, c); });
}

std::array<uint64_t, kPngFilterTypes> PngRowFilterCosts(const uint8_t* row, const uint8_t* above,
                                                        size_t n) {
  std::array<uint64_t, kPngFilterTypes> costs{};
  size_t i = 0;
#ifdef __SSE2__
  __m128i sums[kPngFilterTypes];
  for (__m128i& sum : sums)
    sum = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const Block block = LoadBlock(row, above, i);
    sums[0] = _mm_add_epi64(sums[0], MagnitudeSums(block.x));
    sums[1] = _mm_add_epi64(sums[1], MagnitudeSums(_mm_sub_epi8(block.x, block.a)));
    sums[2] = _mm_add_epi64(sums[2], MagnitudeSums(_mm_sub_epi8(block.x, block.b)));
    sums[3] = _mm_add_epi64(sums[3], MagnitudeSums(_mm_sub_epi8(block.x, AveragePredictor(block))));
    sums[4] = _mm_add_epi64(sums[4], MagnitudeSums(_mm_sub_epi8(block.x, PaethPredictor(block))));
  }
  for (size_t type = 0; type < kPngFilterTypes; ++type)
    costs[type] = LaneTotal(sums[type]);
#endif
  ForEachByte(row, above, i, n, [&](size_t, int x, int a, int b, int c) {
    for (size_t type = 0; type < kPngFilterTypes; ++type)
      costs[type] += Magnitude(FilterByte(static_cast<png::FilterType>(type), x, a, b, c));
  });
  return costs;
}

png::FilterType ChoosePngRowFilter(const uint8_t* row, const uint8_t* above, size_t n) {
  const std::array<uint64_t, kPngFilterTypes> costs = PngRowFilterCosts(row, above, n);
  size_t best = 0;
  for (size_t type = 1; type < kPngFilterTypes; ++type) {
    if (costs[type] < costs[best])
      best = type;
  }
  return static_cast<png::FilterType>(best);
}

png::FilterType ChoosePngRowFilterLeaningUp(const uint8_t* row, const uint8_t* above, size_t n,
                                            double upShare) {
  const std::array<uint64_t, kPngFilterTypes> costs = PngRowFilterCosts(row, above, n);
  size_t best = 0;
  for (size_t type = 1; type < kPngFilterTypes; ++type) {
    if (costs[type] < costs[best])
      best = type;
  }
  const size_t up = static_cast<size_t>(png::FilterType::Up);
  if (static_cast<double>(costs[best]) >= upShare * static_cast<double>(costs[up]))
    return png::FilterType::Up;
  return static_cast<png::FilterType>(best);
}

png::FilterType ChoosePngRowFilterByEntropy(const uint8_t* row, const uint8_t* above, size_t n,
                                            uint8_t* scratch) {
  double bestBits = 0;
  size_t best = 0;
  for (size_t type = 0; type < kPngFilterTypes; ++type) {
    FilterPngRow(static_cast<png::FilterType>(type), row, above, scratch, n);
    std::array<uint32_t, 256> counts{};
    for (size_t i = 0; i < n; ++i)
      ++counts[scratch[i]];
    // n log2 n - sum of c log2 c: the bits of an ideal code for these bytes.
    double bits = static_cast<double>(n) * std::log2(static_cast<double>(n));
    for (const uint32_t count : counts) {
      if (count > 1)
        bits -= count * std::log2(static_cast<double>(count));
    }
    if (type == 0 || bits < bestBits) {
      bestBits = bits;
      best = type;
    }
  }
  return static_cast<png::FilterType>(best);
}
