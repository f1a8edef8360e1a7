// PNG reading and writing on skin-like images: a 4096 x 4096 template and 1000 pieces of 16 to
// 300 pixels a side. Also weighs the writer's choices (row filter, deflate engine and level)
// and the two decoder libraries against each other.
//
//   quorvane_bench_png [benchmark flags]         runs the benchmarks
//   quorvane_bench_png --write-images DIR        writes the images as DIR/template.png and
//                                       DIR/pieces/NNNN.png (for bench/png_pillow.py)
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-images") == 0)
    return WriteImages(argv[2]);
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
