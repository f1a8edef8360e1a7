#pragma once

#include <string_view>

#include "engine/NameValueList.h"
#include "imaging/PngEffort.h"

class ContextMenus;

// The main window's PNG setting: a check item of the pixel-format box's context menu that asks
// for the smallest PNG files, kept in the settings file only while it is ticked, and handed to
// both conversions.
class WindowPngSetting {
 public:
  static constexpr std::string_view kMenuText = "Smallest PNG files (slower)";

  // Adds the check item; this must outlive menus.
  void AddTo(ContextMenus& menus);

  void Read(const NameValueList& settings);
  void Store(NameValueList& settings) const;

  PngEffort Effort() const { return effort_; }

 private:
  PngEffort effort_ = PngEffort::Fast;
};
