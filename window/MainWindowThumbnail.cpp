// The main window's thumbnail of the template.

#include <cstdint>

#include "engine/fs/Fs.h"
#include "engine/image/ImageFiles.h"
#include "imaging/ABitmap.h"
#include "imaging/ABitmapFilters32.h"
#include "imaging/SystemColors.h"
#include "window/MainWindowLogic.h"

void MainWindowLogic::ShowThumbnail(const TABitmap& bitmap) {
  const int64_t panelSide = face_.ThumbnailSide();
  const int64_t width = bitmap.Width();
  const int64_t height = bitmap.Height();
  // The longer side fills the panel; the shorter one keeps the proportion, fraction dropped.
  // An empty template gives an empty thumbnail.
  int64_t thumbWidth = 0;
  int64_t thumbHeight = 0;
  if (width < height) {
    thumbWidth = width * panelSide / height;
    thumbHeight = panelSide;
  } else if (width > 0) {
    thumbWidth = panelSide;
    thumbHeight = height * panelSide / width;
  }
  TABitmap thumbnail;
  thumbnail.SetSize(static_cast<int32_t>(thumbWidth), static_cast<int32_t>(thumbHeight));
  StretchBilinear(thumbnail.Width(), thumbnail.Height(), bitmap, 0, 0, static_cast<double>(width),
                  static_cast<double>(height), 0, 0, thumbnail);
  thumbnail.FrameRect(TRect{0, 0, thumbnail.Width(), thumbnail.Height()}, clBlack);
  if (LayoutChosen()) {
    layoutTools_.DrawRectangles(thumbnail, FormatFile(), static_cast<int32_t>(width),
                                static_cast<int32_t>(height));
  }

  face_.ShowThumbnail(thumbnail, static_cast<int>((panelSide - thumbWidth) / 2),
                      static_cast<int>((panelSide - thumbHeight) / 2));
}

void MainWindowLogic::Edit_TemplateFileNameSettled() {
  const std::string fileName = face_.TemplateFileText();
  if (fileName == settledTemplate_)
    return;
  settledTemplate_ = fileName;
  if (!Fs::FileExists(fileName))
    return;
  try {
    LoadTemplate(state_, fileName);
  } catch (...) {
    // A file still being written, or one of another kind: the user is still typing, and the
    // run that needs the template will tell what is wrong with it.
  }
}
