#include "engine/layout/TemplateToSkinPlan.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/AppUtils.h"
#include "engine/fs/Fs.h"
#include "engine/image/ImageCodecs.h"
#include "engine/image/ImageFiles.h"
#include "engine/layout/EntryName.h"
#include "engine/text/TextCase.h"
#include "imaging/Errors.h"

namespace {

using Line = TemplateToSkinPlan::Line;
using LineKind = TemplateToSkinPlan::LineKind;

// Routes the debug texts sent while it lives into the vector last given to CaptureInto,
// instead of the channel's target; texts are dropped as before when the channel is disabled.
class DebugTextCapture {
 public:
  DebugTextCapture() : target_(DebugTarget()) {
    if (target_) {
      SetDebugTarget([this](std::string_view text) {
        if (texts_)
          texts_->emplace_back(text);
      });
    }
  }
  ~DebugTextCapture() {
    if (target_)
      SetDebugTarget(target_);
  }
  DebugTextCapture(const DebugTextCapture&) = delete;
  DebugTextCapture& operator=(const DebugTextCapture&) = delete;

  void CaptureInto(std::vector<std::string>* texts) { texts_ = texts; }

 private:
  DebugCallback target_;
  std::vector<std::string>* texts_ = nullptr;
};

bool WritesLosslessly(const std::string& target, PixelFormat depth) {
  const ImageCodec* codec = FindImageCodec(target);
  return codec && codec->WritesLosslessly(depth);
}

}  // namespace

void ReadPlanLine(const FormatIndex& entries, size_t i, TemplateToSkinPlan::Line& line) {
  EntryName name;
  try {
    name = ReadEntryName(entries, i);
  } catch (const ConvertError&) {
    line.Kind = LineKind::MalformedOffset;
    line.Error = std::current_exception();
    return;
  }
  if (name.Target.empty())
    return;
  line.Target = std::move(name.Target);
  line.Offset = name.Offset;
  try {
    line.Source = entries.ReadRect(i, line.Offset);
  } catch (const std::exception&) {
    line.Kind = LineKind::BadRectangle;
    return;
  }
  if (SplitsABackslashAsShiftJis(line.Target))
    line.Kind = LineKind::SplitsABackslash;
  else
    line.Kind = Fs::IsContainedPath(line.Target) ? LineKind::Block : LineKind::LeavesSkinFolder;
}

int TemplateToSkinPlan::EntryCount() const {
  return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [](const Line& line) {
    return line.Kind != LineKind::NoEntry && line.Kind != LineKind::MalformedOffset;
  }));
}

TemplateToSkinPlan PlanTemplateToSkin(const NameValueList& formatList, PixelFormat pixelChoice) {
  TemplateToSkinPlan plan;
  plan.Depth = pixelChoice == pfAuto ? pf32bit : pixelChoice;
  const FormatIndex entries(formatList);
  plan.Lines.reserve(entries.Count());

  DebugTextCapture capture;
  std::unordered_map<std::string, size_t> lastJobOfFile;  // by the upper-case target
  // The job that a block of its target on a later line continues, if any.
  constexpr size_t kNoJob = static_cast<size_t>(-1);
  size_t openJob = kNoJob;
  for (size_t i = 0; i < entries.Count(); ++i) {
    Line& line = plan.Lines.emplace_back();
    // Reading the name sends no debug texts: what is captured comes from the rectangle.
    capture.CaptureInto(&line.ParseTexts);
    ReadPlanLine(entries, i, line);
    capture.CaptureInto(nullptr);
    if (line.Kind == LineKind::MalformedOffset)
      break;
    if (line.Kind == LineKind::NoEntry)
      continue;

    if (openJob != kNoJob && plan.Jobs[openJob].Target != line.Target)
      openJob = kNoJob;
    if (line.Kind != LineKind::Block)
      continue;
    if (openJob == kNoJob) {
      TemplateToSkinPlan::Job& job = plan.Jobs.emplace_back();
      job.Target = line.Target;
      job.FirstLine = i;
      const auto [previous, isFirst] =
          lastJobOfFile.try_emplace(UpperCaseText(line.Target), plan.Jobs.size() - 1);
      if (!isFirst) {
        job.PreviousJob = previous->second;
        previous->second = plan.Jobs.size() - 1;
      }
      openJob = plan.Jobs.size() - 1;
    }
    TemplateToSkinPlan::Job& job = plan.Jobs[openJob];
    job.LastLine = i;
    job.Blocks.push_back(i);
    line.Job = openJob;
    // A file written with fewer colours is read back before the next block goes on.
    if (!WritesLosslessly(line.Target, plan.Depth))
      openJob = kNoJob;
  }
  return plan;
}

std::vector<size_t> SoleJobsByRowsNeeded(const TemplateToSkinPlan& plan) {
  const std::vector<TemplateToSkinPlan::Job>& jobs = plan.Jobs;
  std::vector<bool> shared(jobs.size(), false);
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (jobs[j].PreviousJob) {
      shared[j] = true;
      shared[*jobs[j].PreviousJob] = true;
    }
  }
  std::vector<std::pair<int64_t, size_t>> byRows;
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (shared[j])
      continue;
    int64_t bottom = 0;
    for (const size_t i : jobs[j].Blocks)
      bottom = std::max<int64_t>(bottom, plan.Lines[i].Source.Bottom);
    byRows.emplace_back(bottom, j);
  }
  std::stable_sort(byRows.begin(), byRows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<size_t> order;
  order.reserve(byRows.size());
  for (const auto& [bottom, j] : byRows)
    order.push_back(j);
  return order;
}
