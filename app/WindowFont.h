#pragma once

#include <QFont>

#include "window/WindowLayout.h"

// The font a window asks for, falling back to fonts that carry the same Japanese glyphs where
// the requested face is not installed.
QFont WindowFont(const FontRequest& request = kWindowFont);
