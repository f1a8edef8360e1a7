#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/PngEncode.h"

EncodedPng EncodeSmallestPng(const TABitmap& bitmap) {
  const int32_t width = bitmap.Width(), height = bitmap.Height();
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t finalists =
      pixels > kPngLargeImagePixels ? kPngBestLargeImageFinalists : kPngBestFinalists;

  // The tries ranked by their size at the cheap level. Their rows are filtered again for the
  // strong level rather than kept: a large image's rows, once for each try, would not fit. Only
  // the trial's rows, the slowest to make, are kept until they are known to be no finalist.
  std::vector<std::pair<size_t, PngRowFilter>> ranked;
  for (const PngRowFilter filter : kPngBestFilters)
    ranked.emplace_back(EncodePngWith(bitmap, filter, kPngRankLevel).FileSize(), filter);
  std::optional<ByteBuffer> trialRows(FilterPngRows(bitmap, PngRowFilter::Trial));
  ranked.emplace_back(CompressPngRows(width, height, *trialRows, kPngRankLevel).FileSize(),
                      PngRowFilter::Trial);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  ranked.resize(std::min(finalists, ranked.size()));
  if (std::none_of(ranked.begin(), ranked.end(),
                   [](const auto& r) { return r.second == PngRowFilter::Trial; }))
    trialRows.reset();

  std::optional<EncodedPng> smallest;
  for (const auto& [rankSize, filter] : ranked) {
    EncodedPng png =
        filter == PngRowFilter::Trial
            ? CompressPngRows(width, height, *trialRows, kPngBestLevel)
            : CompressPngRows(width, height, FilterPngRows(bitmap, filter), kPngBestLevel);
    if (filter == PngRowFilter::Trial)
      trialRows.reset();
    if (!smallest || png.FileSize() < smallest->FileSize())
      smallest.emplace(std::move(png));
  }
  return std::move(*smallest);
}
