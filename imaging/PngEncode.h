#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/ABitmap.h"
#include "imaging/PixelMemory.h"
#include "imaging/PngBands.h"
#include "imaging/PngEffort.h"
#include "imaging/PngFormat.h"

// The parts of the PNG writer, apart so that the benchmark can weigh row filters and
// compression levels against each other. WritePng (PngFile.h) and EncodePng's fast effort use
// the chosen pair below.

// The writer's choice of row filter: one filter type for every row, or a choice per row.
enum class PngRowFilter : uint8_t {
  None = static_cast<uint8_t>(png::FilterType::None),
  Sub = static_cast<uint8_t>(png::FilterType::Sub),
  Up = static_cast<uint8_t>(png::FilterType::Up),
  Average = static_cast<uint8_t>(png::FilterType::Average),
  Paeth = static_cast<uint8_t>(png::FilterType::Paeth),
  // Per row, the filter whose output has the smallest sum of absolute values (as signed bytes).
  Adaptive = Paeth + 1,
  // Per row, the filter whose output has the smallest entropy (ChoosePngRowFilterByEntropy).
  AdaptiveEntropy = Adaptive + 1,
  // Per row, the filter whose output deflates to the fewest bytes after the rows above it
  // (PngTrialFilter): the slowest choice.
  Trial = AdaptiveEntropy + 1,
  // Per row Up, unless another filter's sum as for Adaptive is below kPngUpShare of Up's
  // (ChoosePngRowFilterLeaningUp).
  AdaptiveLeaningUp = Trial + 1,
};
inline constexpr double kPngUpShare = 0.3;

inline constexpr PngRowFilter kPngWriteFilter = PngRowFilter::AdaptiveLeaningUp;
inline constexpr int kPngWriteLevel = 6;  // libdeflate's scale, 1 to 12

// Where deflate leaves more than kPngSecondFilterShare of a small image's row bytes, its rows are
// also filtered with kPngSecondWriteFilter, compressed, and the smaller file is kept: Up helps
// little on fine textures, where the smallest sum per row can do better.
inline constexpr PngRowFilter kPngSecondWriteFilter = PngRowFilter::Adaptive;
inline constexpr double kPngSecondFilterShare = 0.3;

// Images of more than kPngLargeImagePixels (templates, not skin files) are compressed at
// kPngLargeImageLevel, with kPngWriteFilter alone, in bands on up to kPngMostBandThreads
// threads (CompressPngInBands).
inline constexpr size_t kPngLargeImagePixels = size_t{1} << 20;
inline constexpr int kPngLargeImageLevel = 6;
// Each thread holds a band's scanlines and room for their compressed data (8 MiB in all): six
// keep a template's peak at the one-stream writer's, which held all the filtered rows (4096 x
// 4096 of real art: 110 MB then; 94, 110 and 126 MB on 4, 6 and 8 threads).
inline constexpr size_t kPngMostBandThreads = 6;

// Where deflate leaves more than kPngHuffmanTrialShare of a small image's row bytes, it found
// little to repeat (noise, mostly): instead of the second filter's compression, its rows are
// coded with Huffman coding alone, and the smaller file kept. Chance repeats in noise make short
// matches that cost more than the literals they replace. Large images are not tried, so a
// template's peak memory stays where it was (the trial's output takes up to as much as the
// first compression's).
inline constexpr double kPngHuffmanTrialShare = 0.5;

// PngEffort::Best compresses the rows of each of kPngBestFilters and of the trial filter
// (PngRowFilter::Trial) at kPngRankLevel, then the kPngBestFinalists smallest of them again at
// kPngBestLevel, and keeps the smallest file. Images of more than kPngLargeImagePixels have
// kPngBestLargeImageFinalists: at the strong level a template takes over ten seconds a try.
inline constexpr int kPngBestLevel = 12;
inline constexpr int kPngRankLevel = 3;
inline constexpr size_t kPngBestFinalists = 3;
inline constexpr size_t kPngBestLargeImageFinalists = 1;
inline constexpr PngRowFilter kPngBestFilters[] = {
    PngRowFilter::Adaptive, PngRowFilter::AdaptiveEntropy, PngRowFilter::None,  PngRowFilter::Sub,
    PngRowFilter::Up,       PngRowFilter::Average,         PngRowFilter::Paeth,
};

// The image as PNG scanlines, ready for deflate: each row is its filter-type byte followed by
// the filtered R, G, B, A bytes, where A = 255 - transparency byte.
ByteBuffer FilterPngRows(const TABitmap& bitmap, PngRowFilter filter);
// The scanlines of rows firstRow to endRow - 1 alone, into out (room for all of them).
void FilterPngRowRange(const TABitmap& bitmap, PngRowFilter filter, int32_t firstRow,
                       int32_t endRow, uint8_t* out);

// A whole PNG file (8-bit RGBA, not interlaced: IHDR, IDAT chunks, IEND) around a zlib stream
// of the scanlines.
std::string AssemblePng(int32_t width, int32_t height, std::span<const uint8_t> zlibStream);

struct libdeflate_compressor;

// While one lives, the PNG files encoded on the thread that made it keep their deflate
// compressor from file to file: making one allocates and clears its match-finding tables,
// which for a skin's small files costs more than the compression itself. Without one, each
// file makes its own. Make it on the thread that encodes (one a thread counts) and let it go
// there.
class PngCompressorCache {
 public:
  PngCompressorCache();
  ~PngCompressorCache();
  PngCompressorCache(const PngCompressorCache&) = delete;
  PngCompressorCache& operator=(const PngCompressorCache&) = delete;

  libdeflate_compressor* For(int level);

 private:
  struct Compressor;
  std::unique_ptr<Compressor> kept_;
};

// A PNG file made, as pieces to be written one after another: the compressed image data stays
// where the compressor put it, framed by the signature, the chunk headers and their CRCs, so
// that a large image's data is not copied into a file image first.
class EncodedPng {
 public:
  EncodedPng(int32_t width, int32_t height, ByteBuffer zlibStream, size_t streamSize);
  // Valid while this lives.
  std::vector<std::string_view> Pieces() const;
  size_t FileSize() const { return frame_.size() + streamSize_; }
  // The pieces joined: the whole file in one string.
  std::string File() const;
  size_t StreamSize() const { return streamSize_; }

 private:
  ByteBuffer stream_;
  size_t streamSize_;
  std::string frame_;
};

// WritePng's file, in pieces, or with effort Best the smallest file of several tries.
EncodedPng EncodePng(const TABitmap& bitmap, PngEffort effort = PngEffort::Fast);

// The file of scanlines as FilterPngRows makes them, compressed at compressionLevel (0 to 12).
EncodedPng CompressPngRows(int32_t width, int32_t height, const ByteBuffer& scanlines,
                           int compressionLevel);

// The image filtered and compressed at compressionLevel in the bands of PlanPngBands
// (PngBands.h), each with libdeflate on its own, on up to threads threads, and the bands joined
// into one zlib stream. The bytes depend on the pixels, filter, level and bandBytes alone, never
// on threads; one band gives CompressPngRows's stream.
EncodedPng CompressPngInBands(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel,
                              size_t threads, size_t bandBytes = kPngBandBytes);

// The scanlines compressed with Huffman coding alone (no search for repeated strings), if that
// makes a zlib stream of fewer than smallerThan bytes; otherwise nothing, found out without
// taking more room than that.
std::optional<EncodedPng> CompressPngRowsHuffmanOnly(int32_t width, int32_t height,
                                                     const ByteBuffer& scanlines,
                                                     size_t smallerThan);

// WritePng and EncodePng with another filter and level. Throw ImageError for an image without
// pixels.
std::string WritePngWith(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel);
EncodedPng EncodePngWith(const TABitmap& bitmap, PngRowFilter filter, int compressionLevel);

// PngEffort::Best's file.
EncodedPng EncodeSmallestPng(const TABitmap& bitmap);
