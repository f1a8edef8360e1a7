#include "imaging/ColorQuantizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "imaging/Errors.h"

namespace {

// Channel weights of the colour distance: the eye tells greens apart best, blues worst.
constexpr int64_t kWeightR = 2, kWeightG = 4, kWeightB = 3;

uint32_t KeyAt(const uint8_t* pixel) {
  return uint32_t{pixel[0]} | (uint32_t{pixel[1]} << 8) | (uint32_t{pixel[2]} << 16);
}
int Red(uint32_t key) {
  return (key >> 16) & 0xFF;
}
int Green(uint32_t key) {
  return (key >> 8) & 0xFF;
}
int Blue(uint32_t key) {
  return key & 0xFF;
}
uint32_t MakeKey(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// One step of red away: down, or up from 0.
uint32_t OneStepOff(uint32_t color) {
  return Red(color) > 0 ? color - 0x10000 : color + 0x10000;
}

int64_t Distance(uint32_t a, uint32_t b) {
  const int64_t dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return kWeightR * dr * dr + kWeightG * dg * dg + kWeightB * db * db;
}

// A small open-addressing set of colours that gives up once it holds more than `limit`.
class SmallColorSet {
 public:
  static constexpr size_t kSlots = 1024;  // at least four times the largest limit
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;

  explicit SmallColorSet(int limit) : limit_(limit) { slots_.fill(kEmpty); }

  // The slot of the key, added if new; -1 once there would be more than limit colours.
  int Insert(uint32_t key) {
    size_t i = Hash(key);
    while (slots_[i] != kEmpty) {
      if (slots_[i] == key)
        return static_cast<int>(i);
      i = (i + 1) & (kSlots - 1);
    }
    if (count_ == limit_)
      return -1;
    ++count_;
    slots_[i] = key;
    return static_cast<int>(i);
  }
  int Find(uint32_t key) const {
    size_t i = Hash(key);
    while (slots_[i] != key)
      i = (i + 1) & (kSlots - 1);
    return static_cast<int>(i);
  }
  std::vector<uint32_t> SortedKeys() const {
    std::vector<uint32_t> keys;
    for (uint32_t key : slots_)
      if (key != kEmpty)
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
  }

 private:
  static size_t Hash(uint32_t key) { return (key * 2654435761u) >> 22; }

  std::array<uint32_t, kSlots> slots_;
  int limit_;
  int count_ = 0;
};

// Pixels mapped by a function of their colour, row by row, with the last colour remembered
// (flat areas repeat it).
template <typename IndexOf>
std::vector<uint8_t> IndexPixels(const TABitmap& bitmap, IndexOf indexOf) {
  std::vector<uint8_t> indices(static_cast<size_t>(bitmap.Width()) * bitmap.Height());
  uint8_t* out = indices.data();
  uint32_t lastKey = 0xFFFFFFFF;
  uint8_t lastIndex = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 4) {
      const uint32_t key = KeyAt(p);
      if (key != lastKey) {
        lastKey = key;
        lastIndex = indexOf(key);
      }
      *out++ = lastIndex;
    }
  }
  return indices;
}

// The exact table when the image has at most maxColors colours; an empty table otherwise.
IndexedImage TryExact(const TABitmap& bitmap, int maxColors) {
  SmallColorSet set(maxColors);
  uint32_t lastKey = 0xFFFFFFFF;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 4) {
      const uint32_t key = KeyAt(p);
      if (key == lastKey)
        continue;
      lastKey = key;
      if (set.Insert(key) < 0)
        return {};
    }
  }
  IndexedImage result;
  result.palette = set.SortedKeys();
  std::array<uint8_t, SmallColorSet::kSlots> indexOfSlot{};
  for (size_t i = 0; i < result.palette.size(); ++i)
    indexOfSlot[set.Find(result.palette[i])] = static_cast<uint8_t>(i);
  result.indices = IndexPixels(bitmap, [&](uint32_t key) { return indexOfSlot[set.Find(key)]; });
  return result;
}

struct ColorCount {
  uint32_t key;
  uint32_t count;
};

// The distinct colours of the image with their pixel counts, in ascending order.
std::vector<ColorCount> Histogram(const TABitmap& bitmap) {
  const size_t n = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
  std::vector<uint32_t> keys(n), scratch(n);
  size_t k = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* p = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x, p += 4)
      keys[k++] = KeyAt(p);
  }
  // Radix sort, one byte a pass.
  for (int shift = 0; shift < 24; shift += 8) {
    std::array<size_t, 257> start{};
    for (uint32_t key : keys)
      ++start[((key >> shift) & 0xFF) + 1];
    for (size_t i = 1; i < start.size(); ++i)
      start[i] += start[i - 1];
    for (uint32_t key : keys)
      scratch[start[(key >> shift) & 0xFF]++] = key;
    keys.swap(scratch);
  }
  std::vector<ColorCount> colors;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && keys[j] == keys[i])
      ++j;
    colors.push_back({keys[i], static_cast<uint32_t>(j - i)});
    i = j;
  }
  return colors;
}

// Colour -> palette index for every colour of the histogram, by open addressing.
class ColorIndexTable {
 public:
  ColorIndexTable(const std::vector<ColorCount>& colors, const std::vector<uint8_t>& indices) {
    size_t size = 16;
    while (size < 2 * colors.size())
      size *= 2;
    mask_ = size - 1;
    slots_.assign(size, {kEmpty, 0});
    for (size_t i = 0; i < colors.size(); ++i) {
      size_t slot = Hash(colors[i].key);
      while (slots_[slot].key != kEmpty)
        slot = (slot + 1) & mask_;
      slots_[slot] = {colors[i].key, indices[i]};
    }
  }
  // key must be one of the histogram's colours.
  uint8_t Find(uint32_t key) const {
    size_t slot = Hash(key);
    while (slots_[slot].key != key)
      slot = (slot + 1) & mask_;
    return slots_[slot].index;
  }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  size_t Hash(uint32_t key) const { return ((key * 2654435761u) >> 8) & mask_; }
  struct Slot {
    uint32_t key;
    uint8_t index;
  };
  std::vector<Slot> slots_;
  size_t mask_;
};

// Finds the nearest of a set of colours, scanning outwards from the closest green and
// stopping where the green difference alone exceeds the best distance.
class NearestColor {
 public:
  explicit NearestColor(const std::vector<uint32_t>& colors) : colors_(colors) {
    for (size_t i = 0; i < colors.size(); ++i)
      byGreen_.push_back({Green(colors[i]), colors[i], static_cast<int>(i)});
    std::sort(byGreen_.begin(), byGreen_.end(), [](const Entry& a, const Entry& b) {
      return a.green != b.green ? a.green < b.green : a.index < b.index;
    });
  }

  // The index (into the constructor's list) of the nearest colour; the lowest index on ties.
  // A guess (such as the last answer for this colour) only makes the search shorter.
  int Find(uint32_t key, int guess = -1) const {
    const int g = Green(key);
    const auto mid = std::lower_bound(byGreen_.begin(), byGreen_.end(), g,
                                      [](const Entry& e, int value) { return e.green < value; });
    int64_t best = std::numeric_limits<int64_t>::max();
    int bestIndex = std::numeric_limits<int>::max();
    if (guess >= 0) {
      best = Distance(key, colors_[guess]);
      bestIndex = guess;
    }
    const auto consider = [&](const Entry& e) {
      const int64_t dg = e.green - g;
      if (kWeightG * dg * dg > best)
        return false;
      const int64_t d = Distance(key, e.color);
      if (d < best || (d == best && e.index < bestIndex)) {
        best = d;
        bestIndex = e.index;
      }
      return true;
    };
    for (auto it = mid; it != byGreen_.end() && consider(*it); ++it) {
    }
    for (auto it = mid; it != byGreen_.begin() && consider(*(it - 1)); --it) {
    }
    return bestIndex;
  }

 private:
  struct Entry {
    int green;
    uint32_t color;
    int index;
  };
  std::vector<uint32_t> colors_;
  std::vector<Entry> byGreen_;
};

struct Sums {
  uint64_t r = 0, g = 0, b = 0, n = 0;
  void Add(uint32_t key, uint64_t count) {
    r += Red(key) * count;
    g += Green(key) * count;
    b += Blue(key) * count;
    n += count;
  }
  // The rounded mean, never exactly the kept colour: that one is reserved for the pixels that
  // have it.
  uint32_t Mean(uint32_t keptColor) const {
    const int red = static_cast<int>((r + n / 2) / n);
    const uint32_t mean =
        MakeKey(red, static_cast<int>((g + n / 2) / n), static_cast<int>((b + n / 2) / n));
    return mean == keptColor ? OneStepOff(mean) : mean;
  }
};

// Splits the colours into at most `boxes` boxes, always the box with the largest squared error
// at the weighted median of its widest channel; gives the boxes' mean colours.
std::vector<uint32_t> MedianCut(std::vector<ColorCount> colors, int boxes, uint32_t keptColor) {
  struct Box {
    size_t begin, end;
    double error;
    int axis;  // 0 red, 1 green, 2 blue
  };
  const auto channel = [](uint32_t key, int axis) {
    return axis == 0 ? Red(key) : axis == 1 ? Green(key) : Blue(key);
  };
  const auto measure = [&](size_t begin, size_t end) {
    double sum[3] = {}, square[3] = {}, n = 0;
    for (size_t i = begin; i < end; ++i) {
      const double count = colors[i].count;
      n += count;
      for (int a = 0; a < 3; ++a) {
        const double v = channel(colors[i].key, a);
        sum[a] += v * count;
        square[a] += v * v * count;
      }
    }
    const double weight[3] = {kWeightR, kWeightG, kWeightB};
    Box box{begin, end, 0, 0};
    double widest = -1;
    for (int a = 0; a < 3; ++a) {
      const double error = weight[a] * (square[a] - sum[a] * sum[a] / n);
      box.error += error;
      if (error > widest) {
        widest = error;
        box.axis = a;
      }
    }
    return box;
  };

  std::vector<Box> list{measure(0, colors.size())};
  while (static_cast<int>(list.size()) < boxes) {
    auto pick = list.end();
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->end - it->begin >= 2 && (pick == list.end() || it->error > pick->error))
        pick = it;
    if (pick == list.end())
      break;
    const Box box = *pick;
    const int axis = box.axis;
    // The weighted median of the channel, from a histogram of its values; the box's colours
    // up to it go left. The median stays below the box's largest value so both halves keep
    // colours (the axis has spread, so its smallest and largest values differ).
    std::array<uint64_t, 256> perValue{};
    uint64_t total = 0;
    int top = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      const int v = channel(colors[i].key, axis);
      perValue[v] += colors[i].count;
      total += colors[i].count;
      top = std::max(top, v);
    }
    int median = 0;
    for (uint64_t running = 0; median < top - 1; ++median) {
      running += perValue[median];
      if (2 * running >= total)
        break;
    }
    const auto middle =
        std::partition(colors.begin() + box.begin, colors.begin() + box.end,
                       [&](const ColorCount& c) { return channel(c.key, axis) <= median; });
    const size_t cut = static_cast<size_t>(middle - colors.begin());
    if (cut == box.begin || cut == box.end)
      break;  // cannot happen with distinct colours; guards the loop all the same
    *pick = measure(box.begin, cut);
    list.push_back(measure(cut, box.end));
  }

  std::vector<uint32_t> means;
  for (const Box& box : list) {
    Sums sums;
    for (size_t i = box.begin; i < box.end; ++i)
      sums.Add(colors[i].key, colors[i].count);
    means.push_back(sums.Mean(keptColor));
  }
  return means;
}

// Moves each table colour to the mean of the colours nearest to it. nearestOf holds each
// colour's nearest table index of the last pass (-1 before the first) and is brought up to date.
void RefineMeans(const std::vector<ColorCount>& colors, std::vector<uint32_t>& table,
                 std::vector<int>& nearestOf, uint32_t keptColor) {
  const NearestColor nearest(table);
  std::vector<Sums> sums(table.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    nearestOf[i] = nearest.Find(colors[i].key, nearestOf[i]);
    sums[nearestOf[i]].Add(colors[i].key, colors[i].count);
  }
  for (size_t i = 0; i < table.size(); ++i)
    if (sums[i].n > 0)
      table[i] = sums[i].Mean(keptColor);
}

IndexedImage Quantize(const TABitmap& bitmap, int maxColors, uint32_t keptColor) {
  const std::vector<ColorCount> all = Histogram(bitmap);
  std::vector<ColorCount> colors;
  bool hasKept = false;
  for (const ColorCount& c : all) {
    if (c.key == keptColor)
      hasKept = true;
    else
      colors.push_back(c);
  }

  std::vector<uint32_t> table = MedianCut(colors, maxColors - (hasKept ? 1 : 0), keptColor);
  std::vector<int> nearestOf(colors.size(), -1);
  for (int pass = 0; pass < 2; ++pass)
    RefineMeans(colors, table, nearestOf, keptColor);

  // Each distinct colour's new colour, in the histogram's (ascending) order; `colors` is `all`
  // without the kept colour, in the same order.
  const NearestColor nearest(table);
  std::vector<uint32_t> mapped(all.size());
  for (size_t i = 0, j = 0; i < all.size(); ++i) {
    if (all[i].key == keptColor) {
      mapped[i] = keptColor;
    } else {
      mapped[i] = table[nearest.Find(all[i].key, nearestOf[j])];
      ++j;
    }
  }

  IndexedImage result;
  result.palette = mapped;
  std::sort(result.palette.begin(), result.palette.end());
  result.palette.erase(std::unique(result.palette.begin(), result.palette.end()),
                       result.palette.end());
  std::vector<uint8_t> indexOfColor(all.size());
  for (size_t i = 0; i < all.size(); ++i)
    indexOfColor[i] = static_cast<uint8_t>(
        std::lower_bound(result.palette.begin(), result.palette.end(), mapped[i]) -
        result.palette.begin());
  const ColorIndexTable lookup(all, indexOfColor);
  result.indices = IndexPixels(bitmap, [&](uint32_t key) { return lookup.Find(key); });
  return result;
}

}  // namespace

IndexedImage ReduceColors(const TABitmap& bitmap, int maxColors, uint32_t keptColor) {
  if (maxColors < 2 || maxColors > 256)
    throw ImageError("A colour table holds 2 to 256 colours, not " + std::to_string(maxColors));
  if (!bitmap.HasPixels() || bitmap.Height() == 0)
    return {};
  IndexedImage exact = TryExact(bitmap, maxColors);
  if (!exact.palette.empty())
    return exact;
  return Quantize(bitmap, maxColors, keptColor);
}
