#pragma once

#include <stdexcept>
#include <string>

// The failures of the program. Front ends show what() as it stands; the texts are byte strings
// in the system code page, like every other text of the engine.

class QuorvaneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that exists (or should) could not be opened or read.
class FileOpenError : public QuorvaneError {
 public:
  FileOpenError(const std::string& path, const std::string& reason)
      : QuorvaneError("Cannot open file \"" + path + "\". " + reason) {}
};

// A file could not be created or written.
class FileCreateError : public QuorvaneError {
 public:
  FileCreateError(const std::string& path, const std::string& reason)
      : QuorvaneError("Cannot create file \"" + path + "\". " + reason) {}
};

// A text that should hold a number does not.
class ConvertError : public QuorvaneError {
 public:
  using QuorvaneError::QuorvaneError;
};

// Image data that cannot be decoded, or dimensions the program refuses.
class ImageError : public QuorvaneError {
 public:
  using QuorvaneError::QuorvaneError;
};
