#include "imaging/PngBands.h"

#include <algorithm>

std::vector<PngBand> PlanPngBands(size_t scanlineBytes, int32_t rows, size_t bandBytes) {
  const size_t rowsPerBand = std::max<size_t>(1, (bandBytes + scanlineBytes - 1) / scanlineBytes);
  std::vector<PngBand> bands;
  for (size_t row = 0; row < static_cast<size_t>(rows); row += rowsPerBand) {
    const size_t end = std::min(static_cast<size_t>(rows), row + rowsPerBand);
    bands.push_back({static_cast<int32_t>(row), static_cast<int32_t>(end)});
  }
  return bands;
}
