#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "imaging/PngEncode.h"

EncodedPng EncodeSmallestPng(const TABitmap& bitmap) {
  const int32_t width = bitmap.Width(), height = bitmap.Height();
  std::optional<EncodedPng> smallest;
  smallest.emplace(
      CompressPngRows(width, height, FilterPngRows(bitmap, PngRowFilter::Trial), kPngBestLevel));

  // The other tries ranked by their size at the cheap level. Their rows are filtered again for
  // the strong level rather than kept: a large image's rows, once for each try, would not fit.
  std::array<std::pair<size_t, PngRowFilter>, std::size(kPngBestFilters)> ranked;
  for (size_t k = 0; k < ranked.size(); ++k) {
    ranked[k] = {EncodePngWith(bitmap, kPngBestFilters[k], kPngRankLevel).FileSize(),
                 kPngBestFilters[k]};
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < std::min(kPngBestFinalists, ranked.size()); ++k) {
    EncodedPng png =
        CompressPngRows(width, height, FilterPngRows(bitmap, ranked[k].second), kPngBestLevel);
    if (png.FileSize() < smallest->FileSize())
      smallest.emplace(std::move(png));
  }
  return std::move(*smallest);
}
