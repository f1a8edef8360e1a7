// The main window's watch toggle and key colour.

#include "engine/AppUtils.h"
#include "window/MainWindowLogic.h"

void MainWindowLogic::WatchClicked() {
  if (watch_.Running()) {
    watch_.Stop();
  } else {
    if (!report_)
      return;
    watch_.Start(state_, *report_,
                 WindowWatch::Inputs{.SkinFolder = SkinFolder(),
                                     .TemplateFile = face_.TemplateFileText(),
                                     .FormatFile = FormatFile(),
                                     .PixelChoice = PixelChoice(),
                                     .Conversion = {.KeyColour = keyColour_}});
    // As after temp>>skin: the first run may have made the skin folder.
    RefreshSkinNames();
  }
  ShowWatchState();
}

void MainWindowLogic::RunWatchPending() {
  watch_.RunPending();
  // A watch whose files could no longer be watched has ended.
  ShowWatchState();
}

void MainWindowLogic::ShowWatchState() {
  face_.SetVantrimCaption(watch_.Running()
                              ? CaptionOrAdded(state_.CaptionList, CaptionKey::VantrimWatching)
                              : Caption(state_.CaptionList, CaptionKey::Vantrim));
}

void MainWindowLogic::ChooseKeyColour() {
  constexpr uint32_t kMagenta = 0xFF00FF;
  const std::optional<uint32_t> chosen = face_.RunColourDialog(keyColour_.value_or(kMagenta));
  if (chosen)
    keyColour_ = *chosen & 0xFFFFFF;
}
