#pragma once

#include "engine/NameValueList.h"
#include "imaging/PngEffort.h"

class ContextMenus;

// The main window's PNG setting: a check item of the pixel-format box's context menu that asks
// for the smallest PNG files, kept in the settings file only while it is ticked, and handed to
// both conversions.
class WindowPngSetting {
 public:
  // Adds the check item, captioned from captions; this and captions must outlive menus.
  void AddTo(ContextMenus& menus, const NameValueList& captions);

  void Read(const NameValueList& settings);
  void Store(NameValueList& settings) const;

  PngEffort Effort() const { return effort_; }

 private:
  PngEffort effort_ = PngEffort::Fast;
};
