// PNG reading and writing on skin-like images: a 4096 x 4096 template and 1000 pieces of 16 to
// 300 pixels a side. Also weighs the writer's choices (row filter, deflate engine and level)
// and the two decoder libraries against each other.
//
//   quorvane_bench_png [benchmark flags]         runs the benchmarks
//   quorvane_bench_png --write-images DIR        writes the images as DIR/template.png and
//                                       DIR/pieces/NNNN.png (for bench/png_pillow.py)
//   quorvane_bench_png --weigh SET...            for PNG files that Pillow wrote at its
//                                       defaults (a SET is a file or a folder of them), each
//                                       row filter and level: our bytes / Pillow's, CPU time
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/SkinImages.h"
#include "imaging/PngEncode.h"
#include "imaging/PngFile.h"

namespace {

const TABitmap& Template() {
  static const TABitmap image = MakeSkinTemplate(4096, 2024);
  return image;
}

const std::vector<TABitmap>& Pieces() {
  static const std::vector<TABitmap> images = MakeSkinPieces(1000, 7);
  return images;
}

const std::string& TemplatePng() {
  static const std::string png = WritePng(Template());
  return png;
}

const std::vector<std::string>& PiecePngs() {
  static const std::vector<std::string> pngs = [] {
    std::vector<std::string> out;
    for (const TABitmap& piece : Pieces())
      out.push_back(WritePng(piece));
    return out;
  }();
  return pngs;
}

size_t PixelBytes(const std::vector<TABitmap>& images) {
  size_t total = 0;
  for (const TABitmap& image : images)
    total += image.Stride() * static_cast<size_t>(image.Height());
  return total;
}

const std::vector<TABitmap>& ImageSet(bool pieces) {
  static const std::vector<TABitmap> templateOnly = {Template()};
  return pieces ? Pieces() : templateOnly;
}

// ---- What the program does -------------------------------------------------------------------

void EncodeSet(benchmark::State& state, bool pieces) {
  const std::vector<TABitmap>& images = ImageSet(pieces);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const TABitmap& image : images) {
      const std::string png = WritePng(image);
      bytes += png.size();
      benchmark::DoNotOptimize(png.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PixelBytes(images)));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void DecodeSet(benchmark::State& state, bool pieces) {
  const std::vector<std::string> templateOnly =
      pieces ? std::vector<std::string>{} : std::vector<std::string>{TemplatePng()};
  const std::vector<std::string>& pngs = pieces ? PiecePngs() : templateOnly;
  for (auto _ : state) {
    for (const std::string& png : pngs) {
      const TABitmap image = ReadPng(png);
      benchmark::DoNotOptimize(image.Bits());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PixelBytes(ImageSet(pieces))));
}

// ---- The decoder libraries, to RGBA only ------------------------------------------------------

void DecodeWithSpng(const std::string& png, std::vector<uint8_t>& out) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  spng_set_png_buffer(ctx.get(), png.data(), png.size());
  size_t size = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0)
    throw std::runtime_error("spng");
  out.resize(size);
  if (spng_decode_image(ctx.get(), out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
    throw std::runtime_error("spng");
}

void DecodeWithLibpng(const std::string& png, std::vector<uint8_t>& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    throw std::runtime_error(image.message);
  image.format = PNG_FORMAT_RGBA;
  out.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
    throw std::runtime_error(image.message);
}

void DecodeLibrary(benchmark::State& state, bool pieces, bool libpng) {
  const std::vector<std::string> templateOnly =
      pieces ? std::vector<std::string>{} : std::vector<std::string>{TemplatePng()};
  const std::vector<std::string>& pngs = pieces ? PiecePngs() : templateOnly;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (const std::string& png : pngs) {
      libpng ? DecodeWithLibpng(png, out) : DecodeWithSpng(png, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PixelBytes(ImageSet(pieces))));
}

// ---- The writer's choices ---------------------------------------------------------------------

// The zlib stream of scanlines; engine 0 is zlib, 1 libdeflate.
size_t Deflate(const ByteBuffer& rows, int engine, int level, ByteBuffer& out) {
  if (engine == 0) {
    uLongf size = out.size();
    if (compress2(out.data(), &size, rows.data(), rows.size(), level) != Z_OK)
      throw std::runtime_error("zlib");
    return size;
  }
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(level), libdeflate_free_compressor);
  return libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), out.data(),
                                  out.size());
}

size_t Bound(size_t size) {
  return compressBound(size) + 1024;  // covers libdeflate's bound as well
}

std::string WriteWithZlib(const TABitmap& image, PngRowFilter filter, int level) {
  const ByteBuffer rows = FilterPngRows(image, filter);
  ByteBuffer stream(Bound(rows.size()));
  const size_t size = Deflate(rows, 0, level, stream);
  return AssemblePng(image.Width(), image.Height(), {stream.data(), size});
}

// engine 0: zlib; 1: libdeflate.
void Study(benchmark::State& state, bool pieces, PngRowFilter filter, int engine, int level) {
  const std::vector<TABitmap>& images = ImageSet(pieces);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const TABitmap& image : images) {
      const std::string png =
          engine == 0 ? WriteWithZlib(image, filter, level) : WritePngWith(image, filter, level);
      bytes += png.size();
      benchmark::DoNotOptimize(png.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PixelBytes(images)));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

// The deflate step alone, on scanlines filtered beforehand.
void DeflateStudy(benchmark::State& state, bool pieces, PngRowFilter filter, int engine,
                  int level) {
  std::vector<ByteBuffer> rows;
  size_t largest = 0;
  for (const TABitmap& image : ImageSet(pieces)) {
    rows.push_back(FilterPngRows(image, filter));
    largest = std::max(largest, rows.back().size());
  }
  ByteBuffer out(Bound(largest));
  std::memset(out.data(), 0, out.size());  // touched once, outside the timing
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const ByteBuffer& scanlines : rows)
      bytes += Deflate(scanlines, engine, level, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PixelBytes(ImageSet(pieces))));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void RowFilterOnly(benchmark::State& state, bool pieces, PngRowFilter filter) {
  for (auto _ : state) {
    for (const TABitmap& image : ImageSet(pieces)) {
      const ByteBuffer rows = FilterPngRows(image, filter);
      benchmark::DoNotOptimize(rows.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PixelBytes(ImageSet(pieces))));
}

const char* FilterName(PngRowFilter filter) {
  switch (filter) {
    case PngRowFilter::None:
      return "None";
    case PngRowFilter::Sub:
      return "Sub";
    case PngRowFilter::Up:
      return "Up";
    case PngRowFilter::Average:
      return "Average";
    case PngRowFilter::Paeth:
      return "Paeth";
    case PngRowFilter::Adaptive:
      return "Adaptive";
    case PngRowFilter::AdaptiveEntropy:
      return "AdaptiveEntropy";
    case PngRowFilter::Trial:
      return "Trial";
    case PngRowFilter::AdaptiveLeaningUp:
      return "AdaptiveLeaningUp";
  }
  return "?";
}

void RegisterAll() {
  for (bool pieces : {false, true}) {
    const std::string set = pieces ? "Pieces1000" : "Template4096";
    benchmark::RegisterBenchmark(("PngEncode/" + set).c_str(), EncodeSet, pieces)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PngDecode/" + set).c_str(), DecodeSet, pieces)
        ->Unit(benchmark::kMillisecond);
    for (bool libpng : {false, true}) {
      benchmark::RegisterBenchmark(
          ("DecoderLibrary/" + set + (libpng ? "/libpng" : "/libspng")).c_str(), DecodeLibrary,
          pieces, libpng)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (bool pieces : {false, true}) {
    const std::string set = pieces ? "Pieces1000" : "Template4096";
    for (PngRowFilter filter :
         {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up, PngRowFilter::Average,
          PngRowFilter::Paeth, PngRowFilter::Adaptive}) {
      const std::string name = set + "/" + FilterName(filter);
      benchmark::RegisterBenchmark(("RowFilter/" + name).c_str(), RowFilterOnly, pieces, filter)
          ->Unit(benchmark::kMillisecond);
      for (const char* study : {"WriterStudy/", "DeflateStudy/"}) {
        const auto run = study[0] == 'W' ? Study : DeflateStudy;
        benchmark::RegisterBenchmark((study + name + "/zlib6").c_str(), run, pieces, filter, 0, 6)
            ->Unit(benchmark::kMillisecond);
        for (int level : {1, 2, 3, 4, 5, 6, 9}) {
          benchmark::RegisterBenchmark(
              (study + name + "/libdeflate" + std::to_string(level)).c_str(), run, pieces, filter,
              1, level)
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

int WriteImages(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "pieces");
  WriteFileBytes(folder / "template.png", TemplatePng());
  const std::vector<std::string>& pieces = PiecePngs();
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string name = std::to_string(i);
    name.insert(0, name.size() < 4 ? 4 - name.size() : 0, '0');
    WriteFileBytes(folder / "pieces" / (name + ".png"), pieces[i]);
  }
  std::cout << "wrote template.png and " << pieces.size() << " pieces to " << folder << "\n";
  return 0;
}

// ---- The writer's choices on files of real skins ----------------------------------------------

struct WeighedSet {
  std::string name;
  std::vector<TABitmap> images;
  size_t pillowBytes = 0;
};

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WeighedSet ReadSet(const std::filesystem::path& where) {
  WeighedSet set{where.filename().string(), {}, 0};
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(where)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(where)) {
      if (entry.is_regular_file() && entry.path().extension() == ".png")
        files.push_back(entry.path());
    }
  } else {
    files.push_back(where);
  }
  for (const std::filesystem::path& file : files) {
    const std::string bytes = ReadFileBytes(file);
    set.pillowBytes += bytes.size();
    set.images.push_back(ReadPng(bytes));
  }
  return set;
}

// Our bytes for each image of the set and the CPU seconds they took in all.
std::pair<std::vector<size_t>, double> EncodeAll(
    const WeighedSet& set, const std::function<size_t(const TABitmap&)>& size) {
  const std::clock_t start = std::clock();
  std::vector<size_t> bytes;
  for (const TABitmap& image : set.images)
    bytes.push_back(size(image));
  return {bytes, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC};
}

size_t Total(const std::vector<size_t>& sizes) {
  return std::accumulate(sizes.begin(), sizes.end(), size_t{0});
}

// A table of each row filter and level, and of the best effort, against Pillow's bytes.
int Weigh(int count, char** where) {
  std::vector<WeighedSet> sets;
  for (int i = 0; i < count; ++i)
    sets.push_back(ReadSet(where[i]));
  std::printf("| filter | level |");
  for (const WeighedSet& set : sets)
    std::printf(" %s: bytes / Pillow | CPU s |", set.name.c_str());
  std::printf("\n|---|---|");
  for (size_t i = 0; i < sets.size(); ++i)
    std::printf("---|---|");
  std::printf("\n");
  // Per set, the smallest size of each image among the rows at kPngBestLevel.
  std::vector<std::vector<size_t>> smallest(sets.size());
  const auto row = [&](const std::string& filter, const std::string& level,
                       const std::function<size_t(const TABitmap&)>& size) {
    std::printf("| %s | %s |", filter.c_str(), level.c_str());
    for (size_t k = 0; k < sets.size(); ++k) {
      const auto [bytes, seconds] = EncodeAll(sets[k], size);
      std::printf(" %.3f | %.2f |", static_cast<double>(Total(bytes)) / sets[k].pillowBytes,
                  seconds);
      if (level == std::to_string(kPngBestLevel)) {
        smallest[k].resize(bytes.size(), SIZE_MAX);
        for (size_t i = 0; i < bytes.size(); ++i)
          smallest[k][i] = std::min(smallest[k][i], bytes[i]);
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  };
  const auto with = [](PngRowFilter filter, int level) {
    return [=](const TABitmap& image) { return EncodePngWith(image, filter, level).FileSize(); };
  };
  for (PngRowFilter filter : {PngRowFilter::Up, PngRowFilter::Paeth, PngRowFilter::Adaptive,
                              PngRowFilter::AdaptiveEntropy, PngRowFilter::AdaptiveLeaningUp}) {
    for (int level : {4, 5, 6, 7, 9})
      row(FilterName(filter), std::to_string(level), with(filter, level));
  }
  for (PngRowFilter filter : {PngRowFilter::Adaptive, PngRowFilter::AdaptiveEntropy,
                              PngRowFilter::Trial, PngRowFilter::None, PngRowFilter::Sub,
                              PngRowFilter::Up, PngRowFilter::Average, PngRowFilter::Paeth}) {
    row(FilterName(filter), std::to_string(kPngBestLevel), with(filter, kPngBestLevel));
  }
  std::printf("| smallest of the level %d rows |  |", kPngBestLevel);
  for (size_t k = 0; k < sets.size(); ++k)
    std::printf(" %.3f |  |", static_cast<double>(Total(smallest[k])) / sets[k].pillowBytes);
  std::printf("\n");
  row("the default: Adaptive, Huffman coding alone where smaller; above the large-image size "
      "AdaptiveLeaningUp in bands",
      std::to_string(kPngWriteLevel) + ", " + std::to_string(kPngLargeImageLevel) + " above " +
          std::to_string(kPngLargeImagePixels) + " pixels",
      [](const TABitmap& image) { return EncodePng(image).FileSize(); });
  row("best effort", "",
      [](const TABitmap& image) { return EncodePng(image, PngEffort::Best).FileSize(); });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-images") == 0)
    return WriteImages(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "--weigh") == 0)
    return Weigh(argc - 2, argv + 2);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  // The images and their files are made once, before any timing.
  TemplatePng();
  PiecePngs();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
