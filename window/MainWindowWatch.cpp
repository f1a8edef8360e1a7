// The main window's watch toggle, key colour and matte.

#include "engine/AppUtils.h"
#include "engine/Report.h"
#include "window/MainWindowLogic.h"
#include "window/RunLockRetry.h"

namespace {

// 0xRRGGBB, as the key colour is held.
constexpr uint32_t kMagentaKey = 0xFF00FF;

// The report stays behind the image editor the user saves from while a watch's run lasts.
class ReportInBackground {
 public:
  explicit ReportInBackground(Report& report) : report_(report) { report_.StayInBackground(true); }
  ~ReportInBackground() { report_.StayInBackground(false); }
  ReportInBackground(const ReportInBackground&) = delete;
  ReportInBackground& operator=(const ReportInBackground&) = delete;

 private:
  Report& report_;
};

}  // namespace

void MainWindowLogic::AddWatchAndKeyColourCommands() {
  const auto caption = [this](std::string_view key) {
    return [this, key] { return CaptionOrAdded(state_.CaptionList, key); };
  };
  constexpr MenuPlace kButton = MenuPlace::TemplateToSkinButton;
  menus_.Add({.Place = kButton,
              .Text = caption(CaptionKey::Watch),
              .Run = [this] { WatchClicked(); },
              .Checked = [this] { return watch_.Running(); }});
  menus_.Add({.Place = kButton,
              .Text = caption(CaptionKey::KeyColourNone),
              .Run = [this] { keyColour_.reset(); },
              .Checked = [this] { return !keyColour_; }});
  menus_.Add({.Place = kButton,
              .Text = caption(CaptionKey::KeyColourMagenta),
              .Run = [this] { keyColour_ = kMagentaKey; },
              .Checked = [this] { return keyColour_ == kMagentaKey; }});
  menus_.Add({.Place = kButton,
              .Text = caption(CaptionKey::KeyColourOther),
              .Run = [this] { ChooseKeyColour(); },
              .Checked = [this] { return keyColour_ && *keyColour_ != kMagentaKey; }});
  // The matte, beside the key colour it depends on.
  const auto keyed = [this] { return keyColour_.has_value(); };
  menus_.Add({.Place = kButton,
              .Text = caption(CaptionKey::MatteNone),
              .Run = [this] { matte_.reset(); },
              .Checked = [this] { return !matte_; },
              .Enabled = keyed});
  menus_.Add({.Place = kButton,
              .Text = caption(CaptionKey::MatteColour),
              .Run = [this] { ChooseMatte(); },
              .Checked = [this] { return matte_.has_value(); },
              .Enabled = keyed});
}

void MainWindowLogic::WatchClicked() {
  if (watch_.Running()) {
    watch_.Stop();
  } else {
    if (!report_)
      return;
    // Its one backup goes where the buttons' conversions put theirs.
    state_.BackupFolder = files_.BackupFolder();
    RunRetryingWhileLocked(face_, state_.CaptionList, [this] {
      const ReportInBackground background(*report_);
      watch_.Start(state_, *report_,
                   WindowWatch::Inputs{.SkinFolder = SkinFolder(),
                                       .TemplateFile = face_.TemplateFileText(),
                                       .FormatFile = FormatFile(),
                                       .PixelChoice = PixelChoice(),
                                       .Conversion = ConversionSettings()});
    });
    // As after temp>>skin: the first run may have made the skin folder.
    RefreshSkinNames();
  }
  ShowWatchState();
}

void MainWindowLogic::RunWatchPending() {
  if (report_) {
    const ReportInBackground background(*report_);
    watch_.RunPending();
  } else {
    watch_.RunPending();
  }
  // A watch whose files could no longer be watched has ended.
  ShowWatchState();
}

void MainWindowLogic::ShowWatchState() {
  face_.SetVantrimCaption(watch_.Running()
                              ? CaptionOrAdded(state_.CaptionList, CaptionKey::VantrimWatching)
                              : Caption(state_.CaptionList, CaptionKey::Vantrim));
  face_.SetWindowTitle(MainWindowTitle(state_.CaptionList, watch_.Running(), watch_.Last()));
}

void MainWindowLogic::ChooseKeyColour() {
  const std::optional<uint32_t> chosen = face_.RunColourDialog(keyColour_.value_or(kMagentaKey));
  if (chosen)
    keyColour_ = *chosen & 0xFFFFFF;
}

void MainWindowLogic::ChooseMatte() {
  // Opens on white, the usual background of the game's windows.
  const std::optional<uint32_t> chosen = face_.RunColourDialog(matte_.value_or(0xFFFFFF));
  if (chosen)
    matte_ = *chosen & 0xFFFFFF;
}
