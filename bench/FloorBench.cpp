// The floor of a conversion: the least work a run of it has to do, each part timed alone on
// one thread with the program's own decoders, encoders and file writing. bench/compare takes
// our one-thread time's ratio to it.
//
//   quorvane_bench_floor temp2skin TEMPLATE LAYOUT SKIN_FOLDER
//   quorvane_bench_floor skin2temp SKIN_FOLDER LAYOUT TEMPLATE      (.png or .bmp)
//
// temp>>skin: decode (read the template and decode it), cut (each file's image built from its
// blocks), encode (every skin file into memory), write (make the folders and write those
// bytes). skin>>temp: decode (read and decode every skin file), cut (the blank template and
// the blocks pasted into it), encode (the template into memory), write (the template file).
// The files are handled one at a time, as a run goes through them, and each part's times are
// summed; the files written are those the program writes, byte for byte. Prints one line a
// part, "NAME SECONDS", and then "floor SECONDS", their sum; one run a call, the caller takes
// medians. SKIN_FOLDER must not exist yet for temp2skin. Run it with QUORVANE_THREADS=1.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/AppState.h"
#include "engine/AppUtils.h"
#include "engine/fs/Fs.h"
#include "engine/fs/FsNames.h"
#include "engine/image/ImageCodecs.h"
#include "engine/layout/EntryName.h"
#include "engine/layout/FormatFile.h"
#include "engine/layout/TemplateToSkinPlan.h"
#include "engine/text/PathText.h"
#include "engine/text/TextCase.h"
#include "imaging/ABitmap.h"
#include "imaging/InputLimits.h"

namespace {

using Clock = std::chrono::steady_clock;

// The seconds of each part, summed over the times it was timed.
class PartTimes {
 public:
  // Runs work, adding its time to the part's.
  template <typename Work>
  auto Time(size_t part, Work&& work) {
    struct Add {
      double& sum;
      Clock::time_point start = Clock::now();
      ~Add() { sum += std::chrono::duration<double>(Clock::now() - start).count(); }
    } add{seconds_[part]};
    return work();
  }
  void Print() const {
    double sum = 0;
    for (size_t part = 0; part < kParts.size(); ++part) {
      std::printf("%s %.6f\n", kParts[part], seconds_[part]);
      sum += seconds_[part];
    }
    std::printf("floor %.6f\n", sum);
  }

  static constexpr std::array<const char*, 4> kParts = {"decode", "cut", "encode", "write"};

 private:
  std::array<double, kParts.size()> seconds_{};
};

enum Part : size_t { kDecode, kCut, kEncode, kWrite };

const ImageCodec& CodecOf(const std::string& path) {
  const ImageCodec* codec = FindImageCodec(path);
  if (!codec)
    throw std::runtime_error("no codec writes " + path);
  return *codec;
}

void TemplateToSkinFloor(const std::string& templateFile, const std::string& layout,
                         const std::string& skinFolder) {
  AppState state;
  LoadFormat(state, layout);
  const TemplateToSkinPlan plan = PlanTemplateToSkin(state.FormatList, 8);
  const std::string folder = state.FormatIsUtf8 ? Fs::Utf8Path(skinFolder) : skinFolder;
  // A file that several jobs build is written once, by the last of them.
  std::map<std::string, size_t> lastJob;  // by the target in upper case
  for (size_t j = 0; j < plan.Jobs.size(); ++j)
    lastJob[UpperCaseText(plan.Jobs[j].Target)] = j;
  PartTimes times;

  const TABitmap source = times.Time(kDecode, [&] {
    return FindTemplateCodec(templateFile)
        ->Read(Fs::ReadFileBytes(templateFile, kMaxImageFileBytes).view());
  });

  // One file at a time, as the run goes, so that the memory of one is used again for the
  // next: a file grows to take each block at its offset, from the image of the jobs before
  // it that built the same file.
  Fs::FolderNames names;
  times.Time(kWrite, [&] { Fs::CreateDir(folder); });
  std::map<std::string, TABitmap> building;
  for (size_t j = 0; j < plan.Jobs.size(); ++j) {
    const TemplateToSkinPlan::Job& job = plan.Jobs[j];
    const std::string key = UpperCaseText(job.Target);
    TABitmap& image = building.try_emplace(key, 1, 1).first->second;
    times.Time(kCut, [&] {
      for (const size_t i : job.Blocks) {
        const TemplateToSkinPlan::Line& block = plan.Lines[i];
        image.SetWidth(static_cast<int32_t>(
            std::max<int64_t>(image.Width(), block.Offset.X + block.Source.Width())));
        image.SetHeight(static_cast<int32_t>(
            std::max<int64_t>(image.Height(), block.Offset.Y + block.Source.Height())));
        image.CopyRect(OffsetRect(block.Offset, block.Source), source, block.Source);
      }
    });
    if (lastJob[key] != j)
      continue;
    const EncodedImage file = times.Time(
        kEncode, [&] { return CodecOf(job.Target).Encode(image, plan.Depth, SaveOptions{}); });
    times.Time(kWrite, [&] {
      Fs::CreateFolders(folder, PathText::FolderWithoutSeparator(job.Target));
      Fs::WriteFilePieces(folder + "\\" + job.Target, file.Pieces(), &names);
    });
    building.erase(key);
  }
  times.Print();
}

void SkinToTemplateFloor(const std::string& skinFolder, const std::string& layout,
                         const std::string& templateFile) {
  AppState state;
  LoadFormat(state, layout);
  const FormatIndex entries(state.FormatList);
  const std::string folder = state.FormatIsUtf8 ? Fs::Utf8Path(skinFolder) : skinFolder;
  struct Entry {
    std::string Path;
    TRect Rect;
    TRect Source;
  };
  std::vector<Entry> blocks;
  int32_t right = 0;
  int32_t bottom = 0;
  for (size_t i = 0; i < entries.Count(); ++i) {
    const EntryName name = ReadEntryName(entries, i);
    if (name.Target.empty())
      continue;
    const TRect rect = entries.ReadRect(i, name.Offset);
    blocks.push_back({folder + "\\" + name.Target, rect,
                      OffsetRect(name.Offset, TRect{0, 0, static_cast<int32_t>(rect.Width()),
                                                    static_cast<int32_t>(rect.Height())})});
    right = std::max(right, rect.Right);
    bottom = std::max(bottom, rect.Bottom);
  }
  const ImageCodec& codec = CodecOf(templateFile);
  PartTimes times;

  TABitmap made = times.Time(kCut, [&] {
    TABitmap blank(right, bottom);
    blank.BlendRectQuad(0, 0, right, bottom, clBlack,
                        codec.Canvas == BlankCanvas::OpaqueWhite ? 0 : 255);
    return blank;
  });
  // One skin file at a time, as the run reads them: entries that take their blocks from one
  // file follow each other.
  TABitmap image;
  std::string imagePath;
  for (const Entry& block : blocks) {
    if (block.Path != imagePath) {
      image = times.Time(kDecode, [&] {
        return CodecOf(block.Path).Read(Fs::ReadFileBytes(block.Path, kMaxImageFileBytes).view());
      });
      imagePath = block.Path;
    }
    times.Time(kCut, [&] { made.CopyRect(block.Rect, image, block.Source); });
  }
  const EncodedImage encoded =
      times.Time(kEncode, [&] { return codec.Encode(made, pf32bit, SaveOptions{}); });
  times.Time(kWrite, [&] { Fs::WriteFilePieces(templateFile, encoded.Pieces()); });
  times.Print();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 4 && args[0] == "temp2skin") {
      TemplateToSkinFloor(args[1], args[2], args[3]);
      return 0;
    }
    if (args.size() == 4 && args[0] == "skin2temp") {
      SkinToTemplateFloor(args[1], args[2], args[3]);
      return 0;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: %s temp2skin TEMPLATE LAYOUT SKIN_FOLDER\n"
               "       %s skin2temp SKIN_FOLDER LAYOUT TEMPLATE\n",
               argv[0], argv[0]);
  return 2;
}
