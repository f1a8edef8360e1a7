#pragma once

#include <string>

// The local time now, written by strftime's format (at most 63 characters written).
std::string LocalTimeText(const char* format);
