#pragma once

#include <QString>
#include <string>
#include <string_view>

// The engine speaks Shift_JIS byte strings; the windows speak QString. Every crossing between
// the two goes through these, so no text is ever converted twice.

QString ToQString(std::string_view sjis);
// Characters that Shift_JIS cannot hold become "?".
std::string ToSjis(const QString& text);
