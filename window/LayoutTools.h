#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AppMain.h"
#include "engine/text/PartedText.h"
#include "engine/tools/LayoutMaker.h"
#include "imaging/ABitmap.h"
#include "window/MainWindowFace.h"

class Report;

// The main window's layout tools, run on the window's inputs: the chosen layout checked, its
// guide saved, a new layout made from the skin folder, and the switch that shows the layout's
// rectangles over the thumbnail. Results go to the report as lines that are not failures: a
// summary, then one line a finding or a file. Texts come from the caption table (the layout
// check's findings stay English, as the command line prints them).
class LayoutTools {
 public:
  // state and face must outlive the tools.
  LayoutTools(AppState& state, MainWindowFace& face);

  struct Inputs {
    std::string LayoutFile;    // the chosen layout's file
    std::string TemplateFile;  // used where it can be read
    std::string SkinFolder;    // empty: none chosen; used where it exists
    // The key colour chosen for the conversions; the check takes the game's magenta without.
    std::optional<uint32_t> KeyColour;
    std::string ClientFolder;  // the game's folder: its files stand in for those the skin lacks
  };

  // Checks the layout with the template's pixels and the skin folder's files, where they can be
  // read; the report says which of the two was left out. A layout that cannot be read throws.
  void CheckLayout(Report& report, const Inputs& inputs);
  // What the guide is drawn on: the template, or a transparent canvas (a layer to put over it).
  enum class GuideCanvas { Template, Transparent };
  // Draws the layout's guide over the template (or a transparent canvas of the layout's
  // extent where the template cannot be read) into the PNG file the save dialog gives.
  void SaveGuide(Report& report, const Inputs& inputs, GuideCanvas canvas = GuideCanvas::Template);
  // Writes a new layout of every BMP and PNG file of inputs.SkinFolder, titled by the
  // folder's name, to the .qvl file the save dialog gives (opening on suggestedFile). The
  // file written, or nothing when the dialog was cancelled or the folder is missing (the
  // error box says so).
  std::optional<std::string> MakeLayout(Report& report, const Inputs& inputs,
                                        const std::string& suggestedFile);

  // Appends the images of inputs.SkinFolder that inputs.LayoutFile does not name to that
  // layout's file, below its rectangles (its existing text kept byte for byte); a missing skin
  // folder gets the error box.
  void UpdateLayout(Report& report, const Inputs& inputs);

  // Compares inputs.SkinFolder with a second skin folder that the folder chooser gives: every
  // difference a line in the report, after their count. With a layout (inputs.LayoutFile not
  // empty) only its targets are compared, and the picture of the differences over the guide is
  // saved to the PNG file the save dialog gives (none when it is cancelled). A missing skin
  // folder gets the error box; a cancelled folder chooser does nothing.
  void DiffSkins(Report& report, const Inputs& inputs);

  // Whether the thumbnail shows the chosen layout's rectangles.
  bool RectanglesShown() const { return rectanglesShown_; }
  void SetRectanglesShown(bool shown) { rectanglesShown_ = shown; }
  // While they are shown: frames the rectangles of layoutFile on thumbnail, which shows a
  // template of templateWidth x templateHeight. A layout that cannot be read frames nothing.
  void DrawRectangles(TABitmap& thumbnail, const std::string& layoutFile, int32_t templateWidth,
                      int32_t templateHeight) const;

 private:
  std::string CaptionText(std::string_view key) const;
  // Whether the file written may replace an existing one (see the definition).
  bool MayReplace(const std::string& chosen, const std::string& written);
  TextPart CaptionPart(std::string_view key) const {
    return {CaptionText(key), CodePage::ShiftJis};
  }
  // The template's pixels, or nothing (with a line for the report) where it cannot be read.
  std::optional<TABitmap> ReadTemplate(const std::string& templateFile,
                                       std::vector<PartedText>& notes);
  // The lines that end a make-layout or update job: where the layout went, its entries, the
  // files left out.
  void FinishLayoutJob(Report& report, const std::string& layoutFile, const MadeLayout& made,
                       const SkinImages& skin) const;

  AppState& state_;
  MainWindowFace& face_;
  bool rectanglesShown_ = false;
};
