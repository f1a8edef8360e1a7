#pragma once

#include <QRect>

#include "window/WindowLayout.h"

// A control's place of the shared layout as Qt's geometry.
inline QRect ToQRect(const ControlPlace& place) {
  return QRect(place.Left, place.Top, place.Width, place.Height);
}
