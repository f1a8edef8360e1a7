#pragma once

#ifdef __linux__

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

// Makes a folder take no new files for its lifetime, as an install the user may not write to:
// by its permissions, and where they do not bind (the tests run as root) by the file system's
// immutable flag. Files already in it can still be read and rewritten.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::permissions(folder_,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    if (!Holds() && SetImmutable(true))
      immutable_ = true;
  }
  ~ReadOnlyFolder() {
    if (immutable_)
      SetImmutable(false);
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Whether a new file is refused in the folder now (where neither way works, the test that
  // needs it cannot run).
  bool Holds() const {
    const std::filesystem::path probe = folder_ / ".read-only-probe";
    if (!std::ofstream(probe))
      return true;
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return false;
  }

 private:
  bool SetImmutable(bool on) const {
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
      return false;
    int flags = 0;
    bool done = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(folder);
    return done;
  }

  std::filesystem::path folder_;
  bool immutable_ = false;
};

#endif
