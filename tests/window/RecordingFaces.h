#pragma once

// Faces of the window logic that hold their controls' state as plain values and write down
// what they were asked to show, so that the logic's behaviour is tested without a toolkit.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imaging/ABitmap.h"
#include "window/MainWindowFace.h"
#include "window/MainWindowLogic.h"
#include "window/ReportWindowFace.h"

class RecordingMainWindowFace : public MainWindowFace {
 public:
  // Where the text fields' change handlers go, as a toolkit sends them; set it before the
  // logic's creation.
  MainWindowLogic* Logic = nullptr;

  // The controls.
  std::string TemplateFile{MainWindowLogic::kInitialTemplateFile};
  std::string RootFolder{MainWindowLogic::kInitialRootFolder};
  bool Auto = true;
  std::string SkinName;
  std::vector<std::string> SkinNameItems;
  std::vector<std::string> FormatItems;
  int Format = -1;
  std::string FormatHint;  // parts joined
  PartedText FormatHintParts;
  int PixelFormat = 0;
  MainWindowCaptions Captions;
  TPoint WindowPosition{12, 34};
  TABitmap Thumbnail;
  TPoint ThumbnailPlace;
  int PanelSide = MainWindowLayout::kThumbnailSide;  // as a face scales it
  bool StatusBarVisible = false;
  std::string StatusText;
  int HelpWindowToggles = 0;
  std::vector<HelpPage> HelpPagesShown;
  FileDialogFilter OpenDialogFilter;
  std::string OpenDialogFolder;
  std::vector<std::string> Errors;
  // The questions asked, and the answers to give them in turn (No once they run out).
  std::vector<std::string> Questions;
  std::vector<bool> Answers;
  std::vector<std::string> RetryQuestions;  // Retry / Cancel boxes shown
  std::vector<bool> RetryAnswers;           // true: Retry

  // The dialogs' answers (nothing: cancelled), and what they opened on.
  std::optional<std::string> OpenDialogAnswer;
  std::optional<std::string> SaveDialogAnswer;
  std::optional<std::string> FolderDialogAnswer;
  std::string SaveDialogOpenedOn;
  FileDialogFilter SaveDialogFilter;  // of the last save dialog that offered one type
  std::string FolderDialogOpenedOn;

  // The context menus shown, and the index the user picks in the next one (nothing:
  // dismissed).
  std::vector<std::vector<ContextMenuItem>> ContextMenusShown;
  std::optional<int> ContextMenuAnswer;

  // The user picks item index of the format box.
  void ChooseFormat(int index) {
    Format = index;
    Logic->Run([&] { Logic->Cmb_qvlFileChange(index); });
  }
  // The user types in the skin-name box.
  void TypeSkinName(const std::string& text) {
    SkinName = text;
    Logic->Run([&] { Logic->Cmb_SkinNameChange(); });
  }

  std::string TemplateFileText() const override { return TemplateFile; }
  void SetTemplateFileText(const std::string& text) override {
    if (text == TemplateFile)
      return;
    TemplateFile = text;
    if (Logic)
      Logic->Run([&] { Logic->Edit_TemplateFileNameChange(); });
  }
  void StartTemplatePause() override { ++TemplatePauses; }
  std::optional<ReportWindowSize> ReportWindowSizeNow() const override { return ReportSize; }
  std::string RootFolderText() const override { return RootFolder; }
  void SetRootFolderText(const std::string& text) override {
    if (text == RootFolder)
      return;
    RootFolder = text;
    if (Logic)
      Logic->Run([&] { Logic->Edit_SkinRootFolderChange(); });
  }
  bool AutoSkinName() const override { return Auto; }
  std::string SkinNameText() const override { return SkinName; }
  void SetSkinNameText(const std::string& text) override { SkinName = text; }
  void SetSkinNameItems(const std::vector<std::string>& items) override { SkinNameItems = items; }
  void SetFormatItems(const std::vector<std::string>& items) override {
    FormatItems = items;
    Format = -1;
  }
  int FormatIndex() const override { return Format; }
  void SetFormatIndex(int index) override { Format = index; }
  void SetFormatHint(const PartedText& hint) override {
    FormatHintParts = hint;
    FormatHint = Joined(hint);
  }
  int PixelFormatIndex() const override { return PixelFormat; }
  void SetPixelFormatIndex(int index) override { PixelFormat = index; }
  void SetCaptions(const MainWindowCaptions& captions) override { Captions = captions; }
  TPoint Position() const override { return WindowPosition; }
  void SetPosition(TPoint position) override { WindowPosition = position; }
  int ThumbnailSide() const override { return PanelSide; }
  void ShowThumbnail(const TABitmap& thumbnail, int left, int top) override {
    Thumbnail = thumbnail;
    ThumbnailPlace = TPoint{left, top};
  }
  void SetStatusBarVisible(bool visible) override { StatusBarVisible = visible; }
  void SetStatusText(const std::string& text) override { StatusText = text; }
  void ToggleHelpWindow() override { ++HelpWindowToggles; }
  void ShowHelpPage(HelpPage page) override { HelpPagesShown.push_back(page); }
  void SetOpenDialogFilter(const FileDialogFilter& filter) override { OpenDialogFilter = filter; }
  void SetOpenDialogFolder(const std::string& folder) override { OpenDialogFolder = folder; }
  std::optional<std::string> RunOpenDialog() override { return OpenDialogAnswer; }
  std::optional<std::string> RunSaveDialog(const std::string& fileName) override {
    SaveDialogOpenedOn = fileName;
    return SaveDialogAnswer;
  }
  std::optional<std::string> RunSaveDialogFor(const std::string& fileName,
                                              const FileDialogFilter& filter) override {
    SaveDialogFilter = filter;
    return RunSaveDialog(fileName);
  }
  std::optional<std::string> RunFolderDialog(const std::string& folder) override {
    FolderDialogOpenedOn = folder;
    return FolderDialogAnswer;
  }
  void ShowError(const std::string& message) override { Errors.push_back(message); }
  bool AskYesNo(const std::string& question) override {
    Questions.push_back(question);
    return Questions.size() <= Answers.size() && Answers[Questions.size() - 1];
  }
  bool AskRetryCancel(const std::string& message) override {
    RetryQuestions.push_back(message);
    return RetryQuestions.size() <= RetryAnswers.size() && RetryAnswers[RetryQuestions.size() - 1];
  }
  std::optional<int> RunContextMenu(const std::vector<ContextMenuItem>& items) override {
    ContextMenusShown.push_back(items);
    return ContextMenuAnswer;
  }
  void SetVantrimCaption(const std::string& text) override { VantrimCaption = text; }
  void SetWindowTitle(const PartedText& title) override {
    TitleParts = title;
    Title = Joined(title);
  }
  std::optional<uint32_t> RunColourDialog(uint32_t colour) override {
    ColourDialogOpenedOn = colour;
    return ColourDialogAnswer;
  }
  void WakeWindowThread() override {
    const std::lock_guard lock(wakes_->Mutex);
    ++wakes_->Count;
    wakes_->Arrived.notify_all();
  }

  // Waits up to timeout for a wake not yet taken, and takes all that came; false when none did.
  bool TakeWake(std::chrono::milliseconds timeout) {
    std::unique_lock lock(wakes_->Mutex);
    if (!wakes_->Arrived.wait_for(lock, timeout, [this] { return wakes_->Count > 0; }))
      return false;
    wakes_->Count = 0;
    return true;
  }

  std::string VantrimCaption;
  // The window's title as last set (parts joined); the face starts with the one it is built with.
  std::string Title{"quorvane"};
  PartedText TitleParts;
  int TemplatePauses = 0;
  // The report window's size (nothing: no report window).
  std::optional<ReportWindowSize> ReportSize;
  // The colour dialog's answer (nothing: cancelled), and the colour it opened on.
  std::optional<uint32_t> ColourDialogAnswer;
  uint32_t ColourDialogOpenedOn = 0;

 private:
  // Wakes come from the watch's worker thread. Held apart, so that a test can start again
  // with a new face (assigned, while no watch runs).
  struct Wakes {
    std::mutex Mutex;
    std::condition_variable Arrived;
    int Count = 0;
  };
  std::unique_ptr<Wakes> wakes_ = std::make_unique<Wakes>();
};

class RecordingReportWindowFace : public ReportWindowFace {
 public:
  static constexpr TColor kButtonFace = 0xC0D0E0;

  bool Visible = false;
  std::string Title;
  std::string Message;  // parts joined
  PartedText MessageParts;
  int ProgressMaximum = 100;
  int Progress = 0;
  std::vector<std::string> FailureLines;  // parts joined
  std::vector<PartedText> FailureParts;
  bool FailureListVisible = false;
  bool OkButtonVisible = false;
  bool OkButtonFocused = false;
  TABitmap Preview;
  int PreviewSize[2] = {ReportWindowLayout::kPreviewWidth, ReportWindowLayout::kPreviewHeight};

  // Times the window was brought forward and made the active one.
  int Activations = 0;

  void ShowWindow() override {
    Visible = true;
    ++Activations;
  }
  void ShowWindowInBackground() override { Visible = true; }
  void SetTitle(const std::string& title) override { Title = title; }
  void SetMessage(const PartedText& text) override {
    MessageParts = text;
    Message = Joined(text);
  }
  void SetProgressRange(int maximum) override { ProgressMaximum = maximum; }
  void SetProgress(int position) override { Progress = position; }
  void SetFailureLines(const std::vector<PartedText>& lines) override {
    FailureParts = lines;
    FailureLines.clear();
    for (const PartedText& line : lines)
      FailureLines.push_back(Joined(line));
  }
  void ShowFailureList(bool visible) override { FailureListVisible = visible; }
  void ShowOkButton(bool visible) override {
    OkButtonVisible = visible;
    OkButtonFocused = false;
  }
  void FocusOkButton() override { OkButtonFocused = OkButtonVisible; }
  int PreviewWidth() const override { return PreviewSize[0]; }
  int PreviewHeight() const override { return PreviewSize[1]; }
  void DrawPreview(const TABitmap& picture) override { Preview = picture; }
  TColor ButtonFaceColor() const override { return kButtonFace; }
};
