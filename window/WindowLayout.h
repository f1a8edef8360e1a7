#pragma once

#include <string_view>

#include "window/DpiScale.h"

// Where the controls of the three windows stand, as designed: each control's place and size in
// its window's client area, in pixels, the windows' client sizes, the fonts they ask for and the
// main window's keyboard order. Both faces lay their windows out by these; what a face adds of
// its own (identifiers, toolkit types, a drop-down list's height) stays in the face.

// A control's place in its window's client area.
struct ControlPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// A font as a window asks for it: the face's name (UTF-8), its height in pixels and its style.
struct FontRequest {
  std::string_view Face;
  int PixelHeight = 0;
  bool Bold = false;
  bool Underline = false;
};

// A place of the layout at dpi, scaled by its edges rather than by its size: controls that
// touch, share an edge or overlap at 96 DPI still do at any DPI, and a control that ends at the
// client area's edge ends at the scaled client area's edge.
constexpr ControlPlace ScaleToDpi(const ControlPlace& place, int dpi) {
  const int left = ScaleToDpi(place.Left, dpi);
  const int top = ScaleToDpi(place.Top, dpi);
  return {left, top, ScaleToDpi(place.Left + place.Width, dpi) - left,
          ScaleToDpi(place.Top + place.Height, dpi) - top};
}

// A font of the layout at dpi: its pixel height scaled.
constexpr FontRequest ScaleToDpi(const FontRequest& font, int dpi) {
  return {font.Face, ScaleToDpi(font.PixelHeight, dpi), font.Bold, font.Underline};
}

// The font of every window: "ＭＳ Ｐゴシック" at 12 pixels.
inline constexpr FontRequest kWindowFont{"ＭＳ Ｐゴシック", 12};

// The main window's controls, named as the window names them.
enum class MainWindowControl {
  Lb_TemplateFile,
  Edit_TemplateFileName,
  Btn_TemplateFile,
  Lb_SkinRootFolder,
  Edit_SkinRootFolder,
  Btn_SkinRootFolder,
  Lb_SkinName,
  Chk_AutoSkinName,
  Cmb_SkinName,
  Lb_qvlFile,
  Cmb_qvlFile,
  Lb_PixelFormat,
  Cmb_PixelFormat,
  Pnl_Thumbnail,
  Img_Thumbnail,
  Btn_Vantrim,
  Btn_Skin2Temp,
  Btn_Help,
  StatusBar1,
};
inline constexpr int kMainWindowControlCount = static_cast<int>(MainWindowControl::StatusBar1) + 1;

namespace MainWindowLayout {

// The client area without the status line, which adds its height below when shown.
inline constexpr int kClientWidth = 332;
inline constexpr int kClientHeight = 230;
// A label is as wide as its text; its height is that of one line of the window font.
inline constexpr int kLabelHeight = 12;
// The "Auto" check box stands this far right of the skin-name label's text.
inline constexpr int kAutoCheckBoxGap = 8;
// The height of an item of the format box, which the window draws.
inline constexpr int kFormatItemHeight = 14;
// The thumbnail panel is square.
inline constexpr int kThumbnailSide = 113;

// Labels have the width of their text: their place gives none.
constexpr ControlPlace Place(MainWindowControl control) {
  using enum MainWindowControl;
  switch (control) {
    case Lb_TemplateFile:
      return {0, 0, 0, kLabelHeight};
    case Edit_TemplateFileName:
      return {0, 16, 313, 20};
    case Btn_TemplateFile:
      return {312, 16, 20, 20};
    case Lb_SkinRootFolder:
      return {0, 40, 0, kLabelHeight};
    case Edit_SkinRootFolder:
      return {0, 56, 313, 20};
    case Btn_SkinRootFolder:
      return {312, 56, 20, 20};
    case Lb_SkinName:
      return {0, 80, 0, kLabelHeight};
    case Chk_AutoSkinName:
      return {56, 80, 121, 15};
    case Cmb_SkinName:
      return {0, 96, 209, 20};
    case Lb_qvlFile:
      return {0, 120, 0, kLabelHeight};
    case Cmb_qvlFile:
      return {0, 136, 209, 20};
    case Lb_PixelFormat:
      return {0, 160, 0, kLabelHeight};
    case Cmb_PixelFormat:
      return {0, 176, 209, 20};
    case Pnl_Thumbnail:
      return {216, 80, kThumbnailSide, kThumbnailSide};
    case Img_Thumbnail:  // in the panel, until a thumbnail places it
      return {0, 0, kThumbnailSide, kThumbnailSide};
    case Btn_Vantrim:
      return {0, 200, 153, 25};
    case Btn_Skin2Temp:
      return {160, 200, 89, 25};
    case Btn_Help:
      return {256, 200, 75, 25};
    case StatusBar1:
      return {0, kClientHeight, kClientWidth, 19};
  }
  return {};
}

// The temp>>skin button's caption is bold.
inline constexpr FontRequest kVantrimFont{kWindowFont.Face, kWindowFont.PixelHeight, true};

// The controls that take the focus, in the order of the tab key.
inline constexpr MainWindowControl kTabOrder[] = {
    MainWindowControl::Edit_TemplateFileName, MainWindowControl::Edit_SkinRootFolder,
    MainWindowControl::Btn_TemplateFile,      MainWindowControl::Btn_SkinRootFolder,
    MainWindowControl::Btn_Vantrim,           MainWindowControl::Btn_Help,
    MainWindowControl::Chk_AutoSkinName,      MainWindowControl::Btn_Skin2Temp,
    MainWindowControl::Cmb_qvlFile,           MainWindowControl::Cmb_SkinName,
    MainWindowControl::Cmb_PixelFormat,
};

}  // namespace MainWindowLayout

// The report window's controls. The preview lies under the failure list and the OK button.
enum class ReportWindowControl { WorkedImage, ReportArea, OkButton, MessageLabel, ProgressBar1 };

namespace ReportWindowLayout {

inline constexpr int kClientWidth = 224;
inline constexpr int kClientHeight = 160;
// The preview fills the width and the height above the message line.
inline constexpr int kPreviewWidth = kClientWidth;
inline constexpr int kPreviewHeight = 131;

// The places in a client area of width x height pixels at dpi, at least the designed size at
// that DPI (the window can be made larger, not smaller): the list, the preview, the message
// line and the bar take the width; the list and the preview the height the lines below leave
// them; the OK button stays centred at its height above the message line. The lines' heights
// and distances from the bottom edge are the layout's, scaled.
constexpr ControlPlace PlaceIn(ReportWindowControl control, int width, int height,
                               int dpi = kDesignDpi) {
  using enum ReportWindowControl;
  const auto scaled = [dpi](int value) { return ScaleToDpi(value, dpi); };
  width = width < scaled(kClientWidth) ? scaled(kClientWidth) : width;
  height = height < scaled(kClientHeight) ? scaled(kClientHeight) : height;
  const int barTop = height - scaled(16);
  const int messageTop = barTop - scaled(12);
  switch (control) {
    case WorkedImage:
      return {0, scaled(1), width, messageTop - scaled(1)};
    case ReportArea:
      return {0, 0, width, height - scaled(kClientHeight - 97)};
    case OkButton:
      return {(width - scaled(73)) / 2, height - scaled(kClientHeight - 104), scaled(73),
              scaled(25)};
    case MessageLabel:
      return {0, messageTop, width, barTop - messageTop};
    case ProgressBar1:
      return {0, barTop, width, height - barTop};
  }
  return {};
}

constexpr ControlPlace Place(ReportWindowControl control) {
  return PlaceIn(control, kClientWidth, kClientHeight);
}

}  // namespace ReportWindowLayout

// The help window's controls.
enum class HelpWindowControl {
  LabelAppTitle,
  LabelVersion,
  Bevel1,
  CheckBoxShowDebug,
  MemoComment
};

namespace HelpWindowLayout {

inline constexpr int kClientWidth = 326;
inline constexpr int kClientHeight = 218;

constexpr ControlPlace Place(HelpWindowControl control) {
  using enum HelpWindowControl;
  switch (control) {
    case LabelAppTitle:
      return {0, 0, kClientWidth, 12};
    case LabelVersion:
      return {0, 12, kClientWidth, 12};
    case Bevel1:  // a band that shows only an etched line along its top edge
      return {0, 24, kClientWidth, 33};
    case CheckBoxShowDebug:  // over the bevel
      return {8, 32, 241, 17};
    case MemoComment:
      return {0, 57, kClientWidth, kClientHeight - 57};
  }
  return {};
}

// The workflow page's text takes the whole client area.
inline constexpr ControlPlace kWorkflowPlace{0, 0, kClientWidth, kClientHeight};

// The program's title over the version is bold and underlined.
inline constexpr FontRequest kAppTitleFont{kWindowFont.Face, kWindowFont.PixelHeight, true, true};

}  // namespace HelpWindowLayout
