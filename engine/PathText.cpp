#include "engine/PathText.h"

#include "engine/TextCase.h"

std::string FileNamePart(std::string_view path) {
  const size_t last = FindLastCharOf(path, "\\/:");
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string FolderPart(std::string_view path) {
  const size_t last = FindLastCharOf(path, "\\/");
  return std::string(last == std::string_view::npos ? std::string_view() : path.substr(0, last));
}
