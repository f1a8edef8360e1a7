#pragma once

// What a temp>>skin run will do, worked out from the layout and the depth of the BMP files
// before any pixel is read:
//
//   const TemplateToSkinPlan plan = PlanTemplateToSkin(state.FormatList, pixelChoice);
//   for (const TemplateToSkinPlan::Job& job : plan.Jobs) ...  // the files, in layout order
//
// Each layout line becomes a line of the plan. The lines that paste a block are gathered into
// jobs: one job per run of entries in a row naming the same file that the depth writes
// losslessly, so that the file is built in memory and written once. A job of a file that an
// earlier job of the run built starts from what that job wrote; other jobs start afresh.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/NameValueList.h"
#include "imaging/ABitmap.h"
#include "imaging/Geometry.h"

struct TemplateToSkinPlan {
  enum class LineKind {
    NoEntry,           // the line names no target
    Block,             // pastes a block of the template into its job's file
    BadRectangle,      // the rectangle does not read: a failure line
    LeavesSkinFolder,  // the target would lie outside the skin folder: a failure line
    SplitsABackslash,  // UTF-8 whose "\" Shift_JIS takes into a character: a failure line
    MalformedOffset,   // ends the run when reached; always the plan's last line
  };

  struct Line {
    LineKind Kind = LineKind::NoEntry;
    std::string Target;  // below the skin folder, as the layout names it
    TPoint Offset;       // Block: where the block goes in the file
    TRect Source;        // Block: the block of the template
    size_t Job = 0;      // Block: the index of its job
    // The debug texts the rectangle's parser sent, for the run to send in their place. Kept
    // only while the debug channel is enabled.
    std::vector<std::string> ParseTexts;
    std::exception_ptr Error;  // MalformedOffset: the error that ends the run
  };

  struct Job {
    std::string Target;
    // The lines it covers: from its first block to its last, and the lines between them,
    // which name no other file.
    size_t FirstLine = 0;
    size_t LastLine = 0;
    std::vector<size_t> Blocks;  // its Block lines, in order
    // The job before it that builds the same file (names compared ignoring case): it starts
    // from what that job wrote, read back from the file. Without one it starts afresh.
    std::optional<size_t> PreviousJob;
  };

  PixelFormat Depth = pf32bit;  // of the BMP files written
  std::vector<Line> Lines;      // one for each layout line, up to a malformed offset
  std::vector<Job> Jobs;        // in layout order

  // The lines that name a target, up to the end or the malformed offset.
  int EntryCount() const;
};

class FormatIndex;

// How the plan reads layout line i on its own: its kind and, for an entry, target and offset;
// for a block also its rectangle; for a malformed offset the error. Job is left alone.
void ReadPlanLine(const FormatIndex& entries, size_t i, TemplateToSkinPlan::Line& line);

// pixelChoice: a depth, or pfAuto for 32 bits. Sends no debug texts.
TemplateToSkinPlan PlanTemplateToSkin(const NameValueList& formatList, PixelFormat pixelChoice);

// For a run that cuts files while the template still decodes from the top: the jobs that build
// their file alone (no other job of the run names it), by the template rows they need (the
// bottom of their lowest block), those needing fewer first; ties in layout order.
std::vector<size_t> SoleJobsByRowsNeeded(const TemplateToSkinPlan& plan);
