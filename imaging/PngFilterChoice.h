#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/PngFormat.h"

// Filtering the 8-bit RGBA rows (4 bytes a pixel) that the PNG writer compresses, and the
// choice of each row's filter type.

inline constexpr size_t kPngFilterTypes = 5;

// Filters the n bytes (a multiple of 4) of row against above, the row over it (zeros above the
// first row), into out.
void FilterPngRow(png::FilterType type, const uint8_t* row, const uint8_t* above, uint8_t* out,
                  size_t n);

// For each filter type, the sum of the magnitudes of its output bytes read as signed (0 to 128
// a byte): the estimate of how well deflate will compress the row.
std::array<uint64_t, kPngFilterTypes> PngRowFilterCosts(const uint8_t* row, const uint8_t* above,
                                                        size_t n);

// The filter type of the smallest cost above; of equal ones, the lowest type.
png::FilterType ChoosePngRowFilter(const uint8_t* row, const uint8_t* above, size_t n);

// Up, unless another filter type's cost is below upShare of Up's; then the smallest as above.
// Up keeps what a row shares with the one over it where deflate can find it again further on:
// on the bench's templates of real and noisy art, libdeflate's level 6 makes 3.6% and 4.1%
// less of rows chosen this way at an upShare of 0.3 than of the smallest cost's, for 0.5% more
// on flat art.
png::FilterType ChoosePngRowFilterLeaningUp(const uint8_t* row, const uint8_t* above, size_t n,
                                            double upShare);

// The filter type whose output bytes, taken as a sequence of independent symbols, hold the least
// information (their count times the Shannon entropy of their distribution): slower than the
// sum above, and closer to what Huffman coding makes of a row that deflate finds few matches
// in. Of equal ones, the lowest type. scratch: room for n bytes.
png::FilterType ChoosePngRowFilterByEntropy(const uint8_t* row, const uint8_t* above, size_t n,
                                            uint8_t* scratch);
