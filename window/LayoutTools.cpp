#include "window/LayoutTools.h"

#include <vector>

#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "engine/fs/Fs.h"
#include "engine/text/PartedText.h"
#include "engine/text/PathText.h"
#include "engine/text/TextCase.h"
#include "engine/tools/LayoutCheck.h"
#include "engine/tools/LayoutGuide.h"
#include "engine/tools/LayoutMaker.h"
#include "engine/tools/SkinDiff.h"
#include "engine/tools/SkinFolderFiles.h"
#include "engine/tools/StockImages.h"
#include "imaging/Errors.h"
#include "imaging/InputLimits.h"
#include "window/LayoutOverlay.h"

namespace {

// The colour the game keys out of BMP files.
constexpr uint32_t kGameKeyColour = 0xFF00FF;

std::string WithExtension(const std::string& path, std::string_view extension) {
  const bool hasIt =
      path.size() >= extension.size() &&
      SameText(std::string_view(path).substr(path.size() - extension.size()), extension);
  return hasIt ? path : path + std::string(extension);
}

std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

TextPart Plain(std::string text) {
  return {std::move(text), CodePage::System};
}

std::string SizeText(int32_t width, int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// "ui.qvl:12: error: message", as the command line prints a finding but with the layout's
// file name only.
std::string FindingLine(const std::string& layoutName, const LayoutFinding& finding) {
  std::string line = layoutName;
  if (finding.Line > 0)
    line += ":" + std::to_string(finding.Line);
  line += finding.Severity == LayoutFinding::Level::Error ? ": error: " : ": warning: ";
  return line + finding.Message;
}

// The game's files of the inputs' client folder; empty without one.
GameFileSearch GameFilesOf(const LayoutTools::Inputs& inputs) {
  GameFileSearch game;
  if (!inputs.ClientFolder.empty())
    game.AddClientFolder(inputs.ClientFolder);
  return game;
}

// A picture the tools draw is offered beside the template, named after the layout.
std::string PictureBesideTemplate(const LayoutTools::Inputs& inputs, std::string_view suffix) {
  std::string suggested = PathText::FileFolder(inputs.TemplateFile);
  if (!suggested.empty() && suggested.back() != '\\' && suggested.back() != '/')
    suggested += Fs::kSeparator;
  return suggested + WithoutExtension(PathText::FileNamePart(inputs.LayoutFile)) +
         std::string(suffix);
}

void SavePicture(Report& report, TextPart saved, const std::string& file, const TABitmap& picture,
                 const std::vector<PartedText>& notes) {
  SaveImageFile(file, picture, pf32bit);
  report.AddNoteParts({std::move(saved), Plain(" " + file + " (" +
                                               SizeText(picture.Width(), picture.Height()) + ")")});
  for (const PartedText& note : notes)
    report.AddNoteParts(note);
}

}  // namespace

LayoutTools::LayoutTools(AppState& state, MainWindowFace& face) : state_(state), face_(face) {}

std::string LayoutTools::CaptionText(std::string_view key) const {
  return CaptionOrAdded(state_.CaptionList, key);
}

std::optional<TABitmap> LayoutTools::ReadTemplate(const std::string& templateFile,
                                                  std::vector<PartedText>& notes) {
  TABitmap bitmap;
  PixelFormat ignored = pf32bit;
  try {
    if (Fs::FileExists(templateFile) && LoadImageFile(state_, templateFile, bitmap, ignored))
      return bitmap;
  } catch (const QuorvaneError&) {
    // Said below like a missing file: the tool goes on without the template.
  }
  notes.push_back({Plain(templateFile + "..."), CaptionPart(CaptionKey::NotRead)});
  return std::nullopt;
}

void LayoutTools::CheckLayout(Report& report, const Inputs& inputs) {
  const FormatLines layout = ReadFormatLines(inputs.LayoutFile);
  const std::string layoutName = PathText::FileNamePart(inputs.LayoutFile);
  const GameFileSearch game = GameFilesOf(inputs);
  report.BeginJob(layoutName, CaptionText(CaptionKey::CheckLayout), 1);

  std::vector<PartedText> notes;
  LayoutCheckSources sources;
  sources.KeyColour = inputs.KeyColour.value_or(kGameKeyColour);
  const std::optional<TABitmap> templateImage = ReadTemplate(inputs.TemplateFile, notes);
  if (templateImage) {
    sources.TemplateWidth = templateImage->Width();
    sources.TemplateHeight = templateImage->Height();
    sources.TemplateImage = &*templateImage;
  }
  if (!inputs.SkinFolder.empty()) {
    if (Fs::DirectoryExists(inputs.SkinFolder)) {
      AddSkinFolderSources(sources, state_, inputs.SkinFolder, layout);
      AddStockFiles(sources, game);
    } else {
      notes.push_back({Plain(inputs.SkinFolder + "..."), CaptionPart(CaptionKey::NotRead)});
    }
  }

  size_t errors = 0;
  size_t warnings = 0;
  for (const LayoutFinding& finding : ::CheckLayout(layout, sources)) {
    (finding.Severity == LayoutFinding::Level::Error ? errors : warnings) += 1;
    notes.push_back({Plain(FindingLine(layoutName, finding))});
  }
  report.AddNoteParts({Plain(std::to_string(errors)), CaptionPart(CaptionKey::LayoutErrors),
                       Plain(" " + std::to_string(warnings)),
                       CaptionPart(CaptionKey::LayoutWarnings)});
  for (const PartedText& note : notes)
    report.AddNoteParts(note);
  report.FinishJob(static_cast<int>(layout.List.Count()));
}

// The save dialog asked before the file chosen in it is replaced; a file the tools write under
// another name (the extension added) is asked for here.
bool LayoutTools::MayReplace(const std::string& chosen, const std::string& written) {
  if (written == chosen || !Fs::FileExists(written))
    return true;
  return face_.AskYesNo("\"" + written + "\" " + CaptionText(CaptionKey::ReplaceFile));
}

void LayoutTools::SaveGuide(Report& report, const Inputs& inputs, GuideCanvas canvas) {
  const FormatLines layout = ReadFormatLines(inputs.LayoutFile);
  const std::string layoutName = PathText::FileNamePart(inputs.LayoutFile);
  const std::string suggested = PictureBesideTemplate(
      inputs, canvas == GuideCanvas::Transparent ? "-outline.png" : "-guide.png");
  const std::optional<std::string> chosen =
      face_.RunSaveDialogFor(suggested, FileDialogFilter{"PNG", {"*.png"}});
  if (!chosen)
    return;
  const std::string guideFile = WithExtension(*chosen, ".png");
  if (!MayReplace(*chosen, guideFile))
    return;
  report.BeginJob(layoutName, PathText::FileNamePart(guideFile), 1);

  std::vector<PartedText> notes;
  const bool outlineOnly = canvas == GuideCanvas::Transparent;
  const std::optional<TABitmap> templateImage =
      outlineOnly ? std::nullopt : ReadTemplate(inputs.TemplateFile, notes);
  const TABitmap guide =
      DrawLayoutGuide(layout, templateImage ? &*templateImage : nullptr, outlineOnly);
  SavePicture(report, CaptionPart(CaptionKey::GuideSaved), guideFile, guide, notes);
  report.FinishJob(static_cast<int>(layout.List.Count()));
}

std::optional<std::string> LayoutTools::MakeLayout(Report& report, const Inputs& inputs,
                                                   const std::string& suggestedFile) {
  if (inputs.SkinFolder.empty() || !Fs::DirectoryExists(inputs.SkinFolder)) {
    face_.ShowError(CaptionText(CaptionKey::NoSkinFolder) + " " + inputs.SkinFolder);
    return std::nullopt;
  }
  const GameFileSearch game = GameFilesOf(inputs);
  const std::optional<std::string> chosen =
      face_.RunSaveDialogFor(suggestedFile, FileDialogFilter{"QVL", {"*.qvl"}});
  if (!chosen)
    return std::nullopt;
  const std::string layoutFile = WithExtension(*chosen, ".qvl");
  if (!MayReplace(*chosen, layoutFile))
    return std::nullopt;
  report.BeginJob(inputs.SkinFolder, PathText::FileNamePart(layoutFile), 1);

  SkinImages skin = CollectSkinImages(state_, inputs.SkinFolder);
  AddStockImages(game, skin);
  LayoutMakerOptions options;
  options.Title = PathText::FileNamePart(inputs.SkinFolder);
  const MadeLayout made = ::MakeLayout(skin.Images, options, skin.Utf8);
  Fs::WriteFile(layoutFile, made.Text);

  FinishLayoutJob(report, layoutFile, made, skin);
  return layoutFile;
}

void LayoutTools::FinishLayoutJob(Report& report, const std::string& layoutFile,
                                  const MadeLayout& made, const SkinImages& skin) const {
  report.AddNoteParts({CaptionPart(CaptionKey::LayoutSaved), Plain(" " + layoutFile)});
  report.AddNoteParts({Plain(std::to_string(made.NewEntries)),
                       CaptionPart(CaptionKey::LayoutEntries),
                       Plain(" (" + SizeText(made.Width, made.Height) + ")")});
  for (const SkippedFile& skipped : skin.Skipped) {
    report.AddNoteParts({CaptionPart(CaptionKey::Skipped),
                         Plain(" " + skipped.Path + " (" + skipped.Reason + ")")});
  }
  report.FinishJob(static_cast<int>(made.NewEntries));
}

void LayoutTools::UpdateLayout(Report& report, const Inputs& inputs) {
  if (inputs.SkinFolder.empty() || !Fs::DirectoryExists(inputs.SkinFolder)) {
    face_.ShowError(CaptionText(CaptionKey::NoSkinFolder) + " " + inputs.SkinFolder);
    return;
  }
  const std::string existing = Fs::ReadFile(inputs.LayoutFile, kMaxFormatFileBytes);
  report.BeginJob(inputs.SkinFolder, PathText::FileNamePart(inputs.LayoutFile), 1);
  SkinImages skin = CollectSkinImages(state_, inputs.SkinFolder);
  AddStockImages(GameFilesOf(inputs), skin);
  const MadeLayout made = ExtendLayout(existing, skin.Images, LayoutMakerOptions());
  if (made.NewEntries > 0)
    Fs::WriteFile(inputs.LayoutFile, made.Text);
  FinishLayoutJob(report, inputs.LayoutFile, made, skin);
}

void LayoutTools::DiffSkins(Report& report, const Inputs& inputs) {
  if (inputs.SkinFolder.empty() || !Fs::DirectoryExists(inputs.SkinFolder)) {
    face_.ShowError(CaptionText(CaptionKey::NoSkinFolder) + " " + inputs.SkinFolder);
    return;
  }
  const std::optional<std::string> other =
      face_.RunFolderDialog(PathText::FolderWithoutSeparator(inputs.SkinFolder));
  if (!other)
    return;
  if (!Fs::DirectoryExists(*other)) {
    face_.ShowError(CaptionText(CaptionKey::NoSkinFolder) + " " + *other);
    return;
  }
  FormatLines layout;
  SkinDiffOptions options;
  options.KeyColour = inputs.KeyColour;
  if (!inputs.LayoutFile.empty()) {
    layout = ReadFormatLines(inputs.LayoutFile);
    options.Layout = &layout;
  }
  report.BeginJob(inputs.SkinFolder, *other, 1);
  const std::vector<SkinDifference> differences =
      ::DiffSkins(state_, inputs.SkinFolder, *other, options);
  report.AddNoteParts(
      {Plain(std::to_string(differences.size())), CaptionPart(CaptionKey::DiffCount)});
  for (const SkinDifference& difference : differences)
    report.AddNoteParts({Plain(DifferenceText(difference))});

  if (options.Layout) {
    const std::string suggested = PictureBesideTemplate(inputs, "-diff.png");
    if (const std::optional<std::string> chosen =
            face_.RunSaveDialogFor(suggested, FileDialogFilter{"PNG", {"*.png"}})) {
      const std::string pictureFile = WithExtension(*chosen, ".png");
      if (MayReplace(*chosen, pictureFile)) {
        std::vector<PartedText> notes;
        const std::optional<TABitmap> templateImage = ReadTemplate(inputs.TemplateFile, notes);
        SavePicture(report, CaptionPart(CaptionKey::DiffSaved), pictureFile,
                    DrawSkinDiff(layout, templateImage ? &*templateImage : nullptr, differences),
                    notes);
      }
    }
  }
  report.FinishJob(static_cast<int>(differences.size()));
}

void LayoutTools::DrawRectangles(TABitmap& thumbnail, const std::string& layoutFile,
                                 int32_t templateWidth, int32_t templateHeight) const {
  if (!rectanglesShown_)
    return;
  FormatLines layout;
  try {
    layout = ReadFormatLines(layoutFile);
  } catch (const QuorvaneError&) {
    return;
  }
  const std::vector<LayoutBlock> blocks = ReadLayoutBlocks(layout);
  DrawOverlayFrames(thumbnail, ThumbnailFrames(blocks, templateWidth, templateHeight,
                                               thumbnail.Width(), thumbnail.Height()));
}
