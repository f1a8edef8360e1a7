// The layout's pixels at 96 DPI scaled to another DPI, and the windows laid out by them.

#include <gtest/gtest.h>

#include <string>

#include "window/DpiScale.h"
#include "window/WindowLayout.h"

namespace {

std::string Describe(const ControlPlace& place) {
  return std::to_string(place.Left) + "," + std::to_string(place.Top) + " " +
         std::to_string(place.Width) + "x" + std::to_string(place.Height);
}

TEST(DpiScaleTest, LengthsRoundToTheNearestPixelWithHalvesAwayFromZero) {
  struct Case {
    int Value;
    int Dpi;
    int Expected;
  };
  for (const Case& c : {
           Case{12, 96, 12},
           Case{113, 96, 113},
           Case{12, 144, 18},
           Case{113, 144, 170},  // 169.5
           Case{1, 144, 2},      // 1.5
           Case{313, 144, 470},  // 469.5
           Case{19, 144, 29},    // 28.5
           Case{113, 192, 226},
           Case{12, 120, 15},
           Case{13, 120, 16},  // 16.25
           Case{3, 120, 4},    // 3.75
           Case{-1, 144, -2},  // -1.5: away from zero, as MulDiv
           Case{-12, 120, -15},
           Case{0, 192, 0},
           Case{100000, 480, 500000},
       }) {
    EXPECT_EQ(ScaleToDpi(c.Value, c.Dpi), c.Expected) << c.Value << " at " << c.Dpi;
  }
  EXPECT_EQ(UnscaleFromDpi(498, 144), 332);
  EXPECT_EQ(UnscaleFromDpi(170, 144), 113);  // 113.33
  EXPECT_EQ(UnscaleFromDpi(449, 192), 225);  // 224.5
  EXPECT_EQ(UnscaleFromDpi(224, 96), 224);
}

// Places scale by their edges: the template field (0..313) and its button (312..332), which
// overlap by a pixel, still overlap, and the button ends at the client area's right edge.
TEST(DpiScaleTest, PlacesScaleByTheirEdgesSoNeighboursStayNeighbours) {
  using MainWindowLayout::Place;
  using C = MainWindowControl;
  for (const int dpi : {96, 120, 144, 168, 192}) {
    SCOPED_TRACE(dpi);
    const int clientWidth = ScaleToDpi(MainWindowLayout::kClientWidth, dpi);
    const int clientHeight = ScaleToDpi(MainWindowLayout::kClientHeight, dpi);
    const ControlPlace edit = ScaleToDpi(Place(C::Edit_TemplateFileName), dpi);
    const ControlPlace button = ScaleToDpi(Place(C::Btn_TemplateFile), dpi);
    EXPECT_EQ(button.Left + button.Width, clientWidth);
    EXPECT_GT(edit.Left + edit.Width, button.Left);
    EXPECT_EQ(edit.Top, button.Top);
    EXPECT_EQ(edit.Height, button.Height);
    // The status line starts where the client area without it ends.
    EXPECT_EQ(ScaleToDpi(Place(C::StatusBar1), dpi).Top, clientHeight);
    // The thumbnail panel stays square.
    const ControlPlace panel = ScaleToDpi(Place(C::Pnl_Thumbnail), dpi);
    EXPECT_EQ(panel.Width, panel.Height);
    EXPECT_EQ(panel.Width, ScaleToDpi(MainWindowLayout::kThumbnailSide, dpi));
    // Every control in the client area (the status line below it).
    for (int i = 0; i < kMainWindowControlCount; ++i) {
      const auto control = static_cast<C>(i);
      const ControlPlace place = ScaleToDpi(Place(control), dpi);
      const int bottom = control == C::StatusBar1 ? ScaleToDpi(249, dpi) : clientHeight;
      EXPECT_TRUE(place.Left >= 0 && place.Top >= 0 && place.Left + place.Width <= clientWidth &&
                  place.Top + place.Height <= bottom)
          << "control " << i << " at " << Describe(place);
    }
  }
  EXPECT_EQ(Describe(ScaleToDpi(Place(C::Edit_TemplateFileName), 144)), "0,24 470x30");
  EXPECT_EQ(Describe(ScaleToDpi(Place(C::Btn_TemplateFile), 144)), "468,24 30x30");
  EXPECT_EQ(Describe(ScaleToDpi(Place(C::Btn_Vantrim), 192)), "0,400 306x50");
  // The help window's notes end at its client area's bottom edge.
  const ControlPlace memo =
      ScaleToDpi(HelpWindowLayout::Place(HelpWindowControl::MemoComment), 144);
  EXPECT_EQ(memo.Top + memo.Height, ScaleToDpi(HelpWindowLayout::kClientHeight, 144));
}

TEST(DpiScaleTest, FontsScaleTheirPixelHeightAndKeepTheirFaceAndStyle) {
  const FontRequest font = ScaleToDpi(HelpWindowLayout::kAppTitleFont, 144);
  EXPECT_EQ(font.Face, kWindowFont.Face);
  EXPECT_EQ(font.PixelHeight, 18);
  EXPECT_TRUE(font.Bold);
  EXPECT_TRUE(font.Underline);
  EXPECT_EQ(ScaleToDpi(kWindowFont, 96).PixelHeight, 12);
  EXPECT_EQ(ScaleToDpi(kWindowFont, 192).PixelHeight, 24);
}

// The report window at another DPI: its smallest size scaled, the lines at the bottom keep their
// scaled heights, the list, the preview and the bar the width, the OK button centred; at 96 DPI
// the places are the designed ones.
TEST(DpiScaleTest, TheReportWindowLaysOutAtItsDpi) {
  using ReportWindowLayout::PlaceIn;
  using C = ReportWindowControl;
  EXPECT_EQ(Describe(PlaceIn(C::WorkedImage, 224, 160, 96)), "0,1 224x131");
  EXPECT_EQ(Describe(PlaceIn(C::ReportArea, 224, 160, 96)), "0,0 224x97");
  EXPECT_EQ(Describe(PlaceIn(C::OkButton, 224, 160, 96)), "75,104 73x25");
  EXPECT_EQ(Describe(PlaceIn(C::MessageLabel, 224, 160, 96)), "0,132 224x12");
  EXPECT_EQ(Describe(PlaceIn(C::ProgressBar1, 224, 160, 96)), "0,144 224x16");

  // Too small at 144 DPI: the scaled designed size, 336 x 240.
  EXPECT_EQ(Describe(PlaceIn(C::ProgressBar1, 224, 160, 144)), "0,216 336x24");
  EXPECT_EQ(Describe(PlaceIn(C::MessageLabel, 224, 160, 144)), "0,198 336x18");
  EXPECT_EQ(Describe(PlaceIn(C::WorkedImage, 224, 160, 144)), "0,2 336x196");
  EXPECT_EQ(Describe(PlaceIn(C::ReportArea, 224, 160, 144)), "0,0 336x145");
  EXPECT_EQ(Describe(PlaceIn(C::OkButton, 224, 160, 144)), "113,156 110x38");
  // Larger at 192 DPI.
  EXPECT_EQ(Describe(PlaceIn(C::ProgressBar1, 600, 500, 192)), "0,468 600x32");
  EXPECT_EQ(Describe(PlaceIn(C::OkButton, 600, 500, 192)), "227,388 146x50");
  for (const int dpi : {96, 120, 144, 192}) {
    const ControlPlace preview = PlaceIn(C::WorkedImage, 0, 0, dpi);
    const ControlPlace message = PlaceIn(C::MessageLabel, 0, 0, dpi);
    const ControlPlace bar = PlaceIn(C::ProgressBar1, 0, 0, dpi);
    EXPECT_EQ(preview.Top + preview.Height, message.Top) << dpi;
    EXPECT_EQ(message.Top + message.Height, bar.Top) << dpi;
    EXPECT_EQ(bar.Top + bar.Height, ScaleToDpi(ReportWindowLayout::kClientHeight, dpi)) << dpi;
  }
}

}  // namespace
