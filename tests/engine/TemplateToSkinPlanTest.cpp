// The plan of temp>>skin as data: which lines paste blocks, how they are gathered into jobs
// (one file built in memory and written once) and where a job starts from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AppMain.h"
#include "engine/AppUtils.h"
#include "engine/layout/TemplateToSkinPlan.h"
#include "imaging/Errors.h"

namespace {

using Kind = TemplateToSkinPlan::LineKind;

TemplateToSkinPlan Plan(std::string_view layout, PixelFormat choice = pfAuto) {
  NameValueList list;
  list.SetText(layout);
  return PlanTemplateToSkin(list, choice);
}

// A line a letter: "-" no entry, "B" block, "R" bad rectangle, "L" leaves the skin folder, "!"
// malformed offset.
std::string Kinds(const TemplateToSkinPlan& plan) {
  std::string kinds;
  for (const auto& line : plan.Lines) {
    kinds += line.Kind == Kind::NoEntry            ? '-'
             : line.Kind == Kind::Block            ? 'B'
             : line.Kind == Kind::BadRectangle     ? 'R'
             : line.Kind == Kind::LeavesSkinFolder ? 'L'
                                                   : '!';
  }
  return kinds;
}

// A job as "target lines first-last blocks b,b[ after job]".
std::vector<std::string> Jobs(const TemplateToSkinPlan& plan) {
  std::vector<std::string> jobs;
  for (const auto& job : plan.Jobs) {
    std::string text = job.Target + " " + std::to_string(job.FirstLine) + "-" +
                       std::to_string(job.LastLine) + " blocks";
    for (size_t i = 0; i < job.Blocks.size(); ++i)
      text += (i == 0 ? " " : ",") + std::to_string(job.Blocks[i]);
    if (job.PreviousJob)
      text += " after " + std::to_string(*job.PreviousJob);
    jobs.push_back(text);
  }
  return jobs;
}

TEST(TemplateToSkinPlanTest, GathersEntriesInARowOfAFileWrittenLosslesslyIntoOneJob) {
  struct Case {
    std::string layout;
    PixelFormat choice;
    std::string kinds;
    std::vector<std::string> jobs;
  };
  const Case cases[] = {
      // Lines between the blocks that name no other file stay inside the job.
      {"a.png=0,0,2x2\n\na.png,2,0=2,0,2x2\na.png,4,0=4,0,2X2\na.png,6,0=6,0,2x2\n",
       pfAuto,
       "B-BRB",
       {"a.png 0-4 blocks 0,2,4"}},
      // 32-bit BMP files are lossless, the other depths are read back block by block.
      {"a.bmp=0,0,2x2\na.bmp,2,0=2,0,2x2\n", 7, "BB", {"a.bmp 0-1 blocks 0,1"}},
      {"a.bmp=0,0,2x2\na.bmp,2,0=2,0,2x2\n",
       3,
       "BB",
       {"a.bmp 0-0 blocks 0", "a.bmp 1-1 blocks 1 after 0"}},
      {"a.png=0,0,2x2\na.png,2,0=2,0,2x2\n", 3, "BB", {"a.png 0-1 blocks 0,1"}},
      // Kinds that are not written are never continued in memory.
      {"c.jpg=0,0,2x2\nc.jpg=0,0,2x2\n",
       pfAuto,
       "BB",
       {"c.jpg 0-0 blocks 0", "c.jpg 1-1 blocks 1 after 0"}},
      // Another file between, even one whose rectangle fails, ends the job; the file's next
      // job starts from what the first wrote, whatever the letter case.
      {"a.png=0,0,2x2\nb.png=0,0,2X2\nA.PNG,2,0=2,0,2x2\nb.bmp=0,0,1x1\na.png,0,2=0,0,2x2\n",
       pfAuto,
       "BRBBB",
       {"a.png 0-0 blocks 0", "A.PNG 2-2 blocks 2 after 0", "b.bmp 3-3 blocks 3",
        "a.png 4-4 blocks 4 after 1"}},
      // A file that leaves the skin folder gets no job.
      {"..\\a.png=0,0,2x2\nok.png=0,0,2x2\n", pfAuto, "LB", {"ok.png 1-1 blocks 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const TemplateToSkinPlan plan = Plan(c.layout, c.choice);
    EXPECT_EQ(Kinds(plan), c.kinds);
    EXPECT_EQ(Jobs(plan), c.jobs);
  }
}

// The order of the files cut while the template decodes: by the bottom of their lowest block,
// ties in layout order; files named by two jobs are left to the run.
TEST(TemplateToSkinPlanTest, SoleJobsComeByTheRowsTheyNeed) {
  const TemplateToSkinPlan plan = Plan(
      "low.bmp=0,90,4x10\n"   // job 0: rows to 100
      "two.bmp=0,0,4x4\n"     // job 1, and job 3 builds on it
      "pair.png=0,20,4x10\n"  // job 2: two blocks, rows to 60
      "pair.png,4,0=0,50,4x10\n"
      "x.bmp=0,0,1x1\n"           // job 3: row 0 only
      "TWO.BMP,4,0=0,0,4x4\n"     // job 4, after job 1
      "top.bmp=8,0,4x60\n"        // job 5: rows to 60, after job 2 in layout order
      "above.png=0,-20,4x10\n");  // job 6: above the template
  ASSERT_EQ(plan.Jobs.size(), 7u);
  EXPECT_EQ(plan.Jobs[4].PreviousJob, std::optional<size_t>(1));
  EXPECT_EQ(SoleJobsByRowsNeeded(plan), (std::vector<size_t>{6, 3, 2, 5, 0}));
}

TEST(TemplateToSkinPlanTest, BlocksCarryTheirRectangleAndOffsetAndTheDepthIsFixed) {
  const TemplateToSkinPlan plan = Plan("x.bmp,3,4=10,20,5x6\n");
  ASSERT_EQ(plan.Lines.size(), 1u);
  const auto& line = plan.Lines[0];
  EXPECT_EQ(line.Target, "x.bmp");
  EXPECT_EQ(line.Offset.X, 3);
  EXPECT_EQ(line.Offset.Y, 4);
  EXPECT_EQ(line.Source.Left, 10);
  EXPECT_EQ(line.Source.Top, 20);
  EXPECT_EQ(line.Source.Right, 15);
  EXPECT_EQ(line.Source.Bottom, 26);
  EXPECT_EQ(plan.Depth, pf32bit);
  EXPECT_EQ(Plan("x.bmp=0,0,1x1\n", 5).Depth, 5);
}

TEST(TemplateToSkinPlanTest, AMalformedOffsetIsTheLastLineAndKeepsItsError) {
  const TemplateToSkinPlan plan = Plan("a.png=0,0,2x2\n\nb.png,1=0,0,2x2\nc.png=0,0,2x2\n");
  EXPECT_EQ(Kinds(plan), "B-!");
  EXPECT_EQ(plan.EntryCount(), 1);
  try {
    std::rethrow_exception(plan.Lines.back().Error);
  } catch (const ConvertError& error) {
    EXPECT_NE(std::string(error.what()).find("b.png,1"), std::string::npos) << error.what();
  }
}

TEST(TemplateToSkinPlanTest, SendsNoDebugTextsButKeepsTheParsersTextsWhileTheChannelIsOn) {
  std::vector<std::string> sent;
  SetDebugTarget([&](std::string_view text) { sent.emplace_back(text); });
  const TemplateToSkinPlan plan = Plan("a.png=0,0,2x2\nb.png=0,x,2x2\n");
  ClearDebugTarget();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(plan.Lines[0].ParseTexts,
            (std::vector<std::string>{"Get Rect.Left", "Get Rect.Top", "Get Rect.Width",
                                      "Get Rect.Right"}));
  EXPECT_EQ(plan.Lines[1].ParseTexts, (std::vector<std::string>{"Get Rect.Left", "Get Rect.Top"}));
  EXPECT_TRUE(Plan("a.png=0,0,2x2\n").Lines[0].ParseTexts.empty());  // channel off
}

}  // namespace
