// The file system on POSIX: the calls of Fs.h that need the system, but NativePath and
// FolderNames (FsPosixNativePath.cpp).

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/fs/Fs.h"
#include "engine/fs/FsNames.h"
#include "engine/fs/FsPath.h"
#include "engine/fs/FsPlatform.h"
#include "engine/fs/FsReplacedFile.h"
#include "engine/fs/TemporaryName.h"
#include "engine/text/TextCase.h"
#include "imaging/Errors.h"

namespace Fs {

bool FileExists(std::string_view path) {
  struct stat info;
  return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat info;
  return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDir(std::string_view path) {
  return ::mkdir(NativePath(path).c_str(), 0777) == 0;
}

std::string ExePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      return {};
    if (static_cast<size_t>(length) < buffer.size())
      return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

ProbeOutcome CreateAndDeleteFile(const std::string& nativePath) {
  const int fd = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(nativePath.c_str());
    return ProbeOutcome::Created;
  }
  return errno == EEXIST ? ProbeOutcome::NameTaken : ProbeOutcome::Failed;
}

namespace {

// Writes the first budget bytes of pieces to fd, many pieces a call (a 32-bit BMP file comes
// as one piece a row). 0, or the errno of the failure.
int WritePieces(int fd, std::span<const std::string_view> pieces, size_t budget) {
  std::vector<iovec> chunks;
  chunks.reserve(std::min<size_t>(pieces.size(), IOV_MAX));
  size_t piece = 0;
  size_t skip = 0;  // bytes of pieces[piece] already written
  while (piece < pieces.size() && budget > 0) {
    chunks.clear();
    size_t chunkBytes = 0;
    for (size_t i = piece; i < pieces.size() && chunks.size() < IOV_MAX && chunkBytes < budget;
         ++i) {
      const size_t from = i == piece ? skip : 0;
      const size_t length = std::min(pieces[i].size() - from, budget - chunkBytes);
      if (length > 0)
        chunks.push_back({const_cast<char*>(pieces[i].data() + from), length});
      chunkBytes += length;
    }
    if (chunks.empty())
      break;
    const ssize_t written = ::writev(fd, chunks.data(), static_cast<int>(chunks.size()));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (written == 0)
      return EIO;
    budget -= static_cast<size_t>(written);
    // Move past what was written.
    size_t left = static_cast<size_t>(written);
    while (piece < pieces.size() && left >= pieces[piece].size() - skip) {
      left -= pieces[piece].size() - skip;
      skip = 0;
      ++piece;
    }
    skip += left;
  }
  return 0;
}

}  // namespace

struct PreparedFile::Parts {
  std::string path;
  std::string target;
  std::string temporary;
  FolderNames* names = nullptr;
  bool committed = false;
};

PreparedFile::PreparedFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

PreparedFile::~PreparedFile() {
  if (!parts_->committed)
    ::unlink(parts_->temporary.c_str());
}

void PreparedFile::Commit() {
  parts_->committed = true;
  if (::rename(parts_->temporary.c_str(), parts_->target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(parts_->temporary.c_str());
    throw FileCreateError(parts_->path, ErrorText(renameError));
  }
  if (parts_->names)
    parts_->names->Added(parts_->target);
}

std::unique_ptr<PreparedFile> PrepareFilePieces(std::string_view path,
                                                std::span<const std::string_view> pieces,
                                                FolderNames* names) {
  const std::string target = NativePath(path, names);
  const detail::ReplacedFile replaced = detail::ReplacedFile::Of(target, path);
  std::string temporary;
  int fd = -1;
  // O_EXCL: a name another writer has just taken is never shared.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryNameFor(target);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0)
    throw FileCreateError(std::string(path), ErrorText(errno));

  WriteBudget budget;
  int writeError = 0;
  try {
    budget = PlannedWrite(path, pieces);
    writeError = WritePieces(fd, pieces, budget.bytes);
    replaced.KeepMode(fd);
  } catch (...) {
    // Out of memory for the pieces' list, or a fault plan failing the write so: no temporary
    // file outlives the write.
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  if (::close(fd) != 0 && writeError == 0)
    writeError = errno;
  if (budget.fails)
    writeError = ENOSPC;
  if (writeError != 0) {
    ::unlink(temporary.c_str());
    throw FileCreateError(std::string(path), ErrorText(writeError));
  }
  auto parts = std::make_unique<PreparedFile::Parts>();
  parts->path = std::string(path);
  parts->target = target;
  parts->temporary = std::move(temporary);
  parts->names = names;
  return std::make_unique<PreparedFile>(std::move(parts));
}

void WriteFilePieces(std::string_view path, std::span<const std::string_view> pieces,
                     FolderNames* names) {
  PrepareFilePieces(path, pieces, names)->Commit();
}

bool RemoveEmptyFolder(std::string_view path) {
  return ::rmdir(NativePath(path).c_str()) == 0;
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  const std::string folder = FolderWithSeparator(pattern);
  const std::string_view namePattern = pattern.substr(folder.size());
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(ToFsPath(folder.empty() ? "." : folder), error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = FromFsPath(it->path().filename());
    if (name.empty() || name.front() == '.' || !MatchesWildcard(namePattern, name))
      continue;
    struct stat info;
    if (::stat((folder + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto folded = [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
      return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
      return false;
    return a < b;
  });
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (const std::string& name : names)
    paths.push_back(folder + name);
  return paths;
}

std::filesystem::path ToFsPath(std::string_view nativePath) {
  return std::filesystem::path(nativePath);
}

std::string FromFsPath(const std::filesystem::path& path) {
  return path.native();
}

std::string NameInEncoding(const std::filesystem::path& name, bool utf8) {
  const std::string& raw = name.native();
  const bool isUtf8 = IsValidUtf8(raw);
  std::optional<std::string> converted = utf8 ? (isUtf8 ? std::nullopt : CodePageToUtf8(raw))
                                              : (isUtf8 ? Utf8ToCodePage(raw) : std::nullopt);
  return converted ? std::move(*converted) : raw;
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/')
    return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0')
    return {};
  return std::string(home) + "/.config";
}

}  // namespace Fs
