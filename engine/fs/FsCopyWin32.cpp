// The streamed copy and the private folders on Windows. Files there have no permission bits
// to keep; the read-only attribute is left off the copy, so that a backup can be pruned.

#include <windows.h>

#include <algorithm>
#include <memory>

#include "engine/fs/Fs.h"
#include "engine/fs/FsCopy.h"
#include "engine/fs/FsWin32Calls.h"
#include "engine/fs/TemporaryName.h"
#include "imaging/Errors.h"

namespace Fs {
namespace {

// Closes the handle, and deletes the temporary file it was opened on unless kept.
class OpenFile {
 public:
  explicit OpenFile(HANDLE handle, std::string temporary = {})
      : handle_(handle), temporary_(std::move(temporary)) {}
  ~OpenFile() {
    Close();
    if (!temporary_.empty())
      win32::DeleteFileAt(temporary_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HANDLE Handle() const { return handle_; }
  bool Close() {
    const bool closed = handle_ == INVALID_HANDLE_VALUE || ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }
  void Keep() { temporary_.clear(); }

 private:
  HANDLE handle_;
  std::string temporary_;
};

}  // namespace

void CopyFileStreamed(std::string_view fromPath, std::string_view toPath, size_t bufferBytes) {
  const std::string source(fromPath);
  OpenFile in(win32::OpenFile(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN));
  LARGE_INTEGER size{};
  if (in.Handle() == INVALID_HANDLE_VALUE || !::GetFileSizeEx(in.Handle(), &size))
    throw FileOpenError(source, win32::SystemErrorText(::GetLastError()));
  const std::string target(toPath);
  std::string temporary;
  HANDLE created = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && created == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryNameFor(target);
    created = win32::OpenFile(temporary, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  if (created == INVALID_HANDLE_VALUE)
    throw FileCreateError(target, win32::SystemErrorText(::GetLastError()));
  OpenFile out(created, temporary);

  const uint64_t total = static_cast<uint64_t>(size.QuadPart);
  std::optional<size_t> budget = PlannedWriteFault(toPath, static_cast<size_t>(total));
  bufferBytes = std::max<size_t>(1, std::min<uint64_t>(bufferBytes, std::max<uint64_t>(total, 1)));
  bufferBytes = std::min<size_t>(bufferBytes, 1u << 30);
  const std::unique_ptr<char[]> buffer(new char[bufferBytes]);
  for (uint64_t copied = 0; copied < total;) {
    DWORD want = static_cast<DWORD>(std::min<uint64_t>(bufferBytes, total - copied));
    if (budget) {
      if (*budget == 0)
        throw FileCreateError(target, "There is not enough space on the disk.");
      want = static_cast<DWORD>(std::min<size_t>(want, *budget));
    }
    DWORD got = 0;
    if (!::ReadFile(in.Handle(), buffer.get(), want, &got, nullptr) || got == 0)
      throw FileOpenError(source, "The file cannot be read.");
    DWORD put = 0;
    if (!::WriteFile(out.Handle(), buffer.get(), got, &put, nullptr) || put != got)
      throw FileCreateError(target, win32::SystemErrorText(::GetLastError()));
    if (budget)
      *budget -= got;
    copied += got;
  }
  if (!out.Close())
    throw FileCreateError(target, win32::SystemErrorText(::GetLastError()));
  if (!win32::MoveReplacing(temporary, target))
    throw FileCreateError(target, win32::SystemErrorText(::GetLastError()));
  out.Keep();
}

bool CreatePrivateFolder(std::string_view path) {
  // A folder below the user's own profile is the user's alone by its inherited rights.
  return CreateFolderWithParents(path);
}

}  // namespace Fs
