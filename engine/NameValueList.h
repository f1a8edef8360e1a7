#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of text lines in which a line's name is the text before its first "=" and
// its value everything after it. Names compare without regard to ASCII letter case (SameText).
// Nothing is trimmed.
class NameValueList {
 public:
  // Splits at CR, LF or CR LF (so LF CR gives an empty line between); a NUL byte ends the
  // text. A line end at the very end adds no empty line.
  static std::vector<std::string> SplitLines(std::string_view text);

  NameValueList() = default;
  explicit NameValueList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& Lines() { return lines_; }
  size_t Count() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  const std::string& operator[](size_t index) const { return lines_[index]; }
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }

  void SetText(std::string_view text) { lines_ = SplitLines(text); }
  // Every line followed by CR LF.
  std::string Text() const;

  // Index of the first line whose name matches, or -1. A line without "=" has no name.
  std::ptrdiff_t IndexOfName(std::string_view name) const;
  // The value of the first line whose name matches, or the empty text.
  std::string Value(std::string_view name) const;
  // Replaces the first line of that name by name=value, or appends it; the empty value
  // removes the first line of that name instead.
  void SetValue(std::string_view name, std::string_view value);

  // Throws FileOpenError when the file cannot be read (or is larger than maxBytes),
  // FileCreateError when it cannot be written. Paths go through the Fs layer.
  void LoadFromFile(const std::string& path, size_t maxBytes = std::numeric_limits<size_t>::max());
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<std::string> lines_;
};

// Gives the name part of a line (the text before its first "="); false when it has none.
bool LineName(std::string_view line, std::string_view& name);
