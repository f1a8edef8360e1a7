#pragma once

#include <QFont>

// The font of every window: "ＭＳ Ｐゴシック" at 12 pixels, falling back to fonts that carry the
// same Japanese glyphs where it is not installed.
QFont WindowFont();
