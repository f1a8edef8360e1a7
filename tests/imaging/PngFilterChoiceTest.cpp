#include "imaging/PngFilterChoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Two RGBA rows, the one above and the one being filtered, of grey opaque pixels.
struct RowPair {
  std::vector<uint8_t> above, row;
};

RowPair GreyRows(size_t pixels, auto aboveValue, auto rowValue) {
  RowPair rows;
  for (size_t x = 0; x < pixels; ++x) {
    for (int channel = 0; channel < 3; ++channel) {
      rows.above.push_back(static_cast<uint8_t>(aboveValue(x)));
      rows.row.push_back(static_cast<uint8_t>(rowValue(x)));
    }
    rows.above.push_back(255);
    rows.row.push_back(255);
  }
  return rows;
}

uint8_t Noise(size_t x) {
  static const std::vector<uint8_t> values = [] {
    std::mt19937 random(7);
    std::vector<uint8_t> v(4096);
    for (uint8_t& value : v)
      value = static_cast<uint8_t>(random());
    return v;
  }();
  return values[x % values.size()];
}

TEST(PngFilterChoice, TakesTheTypeWhoseOutputIsSmallestForEachKindOfRow) {
  struct Case {
    std::string name;
    RowPair rows;
    png::FilterType type;
  };
  // 37 pixels: nine 16-byte blocks and one pixel after them; 3 pixels: no whole block.
  for (const size_t pixels : {size_t{37}, size_t{3}}) {
    const std::vector<Case> cases = {
        // Small values that change from pixel to pixel, under noise.
        {"faint pattern under noise", GreyRows(pixels, Noise, [](size_t x) { return x % 2 * 2; }),
         png::FilterType::None},
        // Only the left neighbour predicts a ramp laid over noise.
        {"ramp under noise", GreyRows(pixels, Noise, [](size_t x) { return 3 * x; }),
         png::FilterType::Sub},
        {"row repeating the noise above", GreyRows(pixels, Noise, Noise), png::FilterType::Up},
        // Halfway between the left neighbour and the one above.
        {"mean of left and above",
         GreyRows(
             pixels, [](size_t x) { return x % 2 ? 0 : 150; },
             [](size_t x) { return x % 2 ? 50 : 100; }),
         png::FilterType::Average},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(ChoosePngRowFilter(c.rows.row.data(), c.rows.above.data(), c.rows.row.size()),
                c.type)
          << c.name << ", " << pixels << " pixels";
    }
  }
}

TEST(PngFilterChoice, PaethWinsWhereEachPixelFollowsEitherItsLeftOrItsAboveNeighbour) {
  // Vertical stripes on the left (each pixel equals the one above), horizontal ones on the
  // right (each pixel equals its left neighbour): Up misses the right half, Sub the left,
  // Average both, while Paeth's predictor picks the right neighbour in each half.
  const size_t pixels = 64;
  const auto image = [](size_t x, size_t y) { return x < 32 ? Noise(x) : Noise(1000 + y); };
  const RowPair rows = GreyRows(
      pixels, [&](size_t x) { return image(x, 4); }, [&](size_t x) { return image(x, 5); });
  EXPECT_EQ(ChoosePngRowFilter(rows.row.data(), rows.above.data(), rows.row.size()),
            png::FilterType::Paeth);
}

TEST(PngFilterChoice, EntropyPrefersFewDistinctBytesWhereTheSumPrefersSmallOnes) {
  // Small random values under the same values raised by 64: Sub leaves small differences, Up
  // one value repeated.
  const auto small = [](size_t x) { return Noise(x) % 8; };
  const RowPair rows = GreyRows(
      37, [&](size_t x) { return small(x) + 64; }, small);
  std::vector<uint8_t> scratch(rows.row.size());
  EXPECT_EQ(ChoosePngRowFilter(rows.row.data(), rows.above.data(), rows.row.size()),
            png::FilterType::Sub);
  EXPECT_EQ(ChoosePngRowFilterByEntropy(rows.row.data(), rows.above.data(), rows.row.size(),
                                        scratch.data()),
            png::FilterType::Up);
}

TEST(PngFilterChoice, LeaningUpKeepsUpUnlessAnotherTypeCostsUnderTheShareOfUps) {
  // A ramp under noise: Sub's cost is a small share of Up's.
  const RowPair ramp = GreyRows(37, Noise, [](size_t x) { return 3 * x; });
  const auto costs = PngRowFilterCosts(ramp.row.data(), ramp.above.data(), ramp.row.size());
  const double subShare = static_cast<double>(costs[1]) / static_cast<double>(costs[2]);
  ASSERT_LT(subShare, 0.5);
  const auto choose = [&](const RowPair& rows, double upShare) {
    return ChoosePngRowFilterLeaningUp(rows.row.data(), rows.above.data(), rows.row.size(),
                                       upShare);
  };
  EXPECT_EQ(choose(ramp, subShare * 1.01), png::FilterType::Sub);
  EXPECT_EQ(choose(ramp, subShare), png::FilterType::Up);
  EXPECT_EQ(choose(ramp, 0), png::FilterType::Up);
  // Where Up is the smallest, or another type as small, Up.
  EXPECT_EQ(choose(GreyRows(37, Noise, Noise), 1), png::FilterType::Up);
  EXPECT_EQ(choose(GreyRows(
                       37, [](size_t) { return 9; }, [](size_t) { return 9; }),
                   1),
            png::FilterType::Up);
}

TEST(PngFilterChoice, CostsAreTheMagnitudesOfTheFilteredBytes) {
  // Bytes read as signed: 0x80 counts 128, 0xFF counts 1.
  std::vector<uint8_t> row(12, 0);
  row[0] = 0x80;
  row[5] = 0xFF;
  row[11] = 0x7F;
  const std::vector<uint8_t> zeros(12, 0);
  EXPECT_EQ(PngRowFilterCosts(row.data(), zeros.data(), row.size())[0], 128u + 1 + 127);

  // Every type, in blocks and after them, against the filter's own output.
  const RowPair rows = GreyRows(41, Noise, [](size_t x) { return Noise(x + 77); });
  const auto costs = PngRowFilterCosts(rows.row.data(), rows.above.data(), rows.row.size());
  for (size_t type = 0; type < kPngFilterTypes; ++type) {
    std::vector<uint8_t> out(rows.row.size());
    FilterPngRow(static_cast<png::FilterType>(type), rows.row.data(), rows.above.data(), out.data(),
                 out.size());
    uint64_t sum = 0;
    for (const uint8_t byte : out)
      sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(byte)));
    EXPECT_EQ(costs[type], sum) << "type " << type;
  }
}

}  // namespace
