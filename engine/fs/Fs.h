#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "imaging/Errors.h"
#include "imaging/PixelMemory.h"

// The one place that touches the file system. Paths arrive as the engine builds them, joined
// with "\". On POSIX "\" becomes "/", and because layouts and skins come from a
// case-insensitive file system, a path component that is missing under its exact name is
// matched against the existing entries of its folder without regard to ASCII letter case.
// On Windows paths pass through unchanged.
namespace Fs {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

class FolderNames;

// The path as the operating system should see it, existing components resolved. With names,
// a missing last component is looked up in its folder's names kept there.
std::string NativePath(std::string_view path, FolderNames* names = nullptr);

// The names of folders, each read once and then kept up to date with the files written
// through it (WriteFilePieces with names), for resolving the paths of many new files in a few
// folders: each then costs a look at the folder's times instead of reading all its names,
// which for a folder whose n files are made one by one would read n * n / 2 names. A folder
// whose modification or change time moved otherwise is read again (where file times are
// coarser than the time between two changes, a name another program adds in the very instant
// of a write here can be missed). Shared by threads.
class FolderNames {
 public:
  // The entry of folder matching name without regard to ASCII letter case; of several, the
  // smallest in byte order.
  bool Find(const std::string& folder, std::string_view name, std::string& found);
  // Notes a file just created at nativePath.
  void Added(const std::string& nativePath);

 private:
  struct Listing;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Listing>> listings_;
};

// On POSIX, where a file is found under its UTF-8 name and also exists under the raw bytes of
// its code-page name (written by an older build or another program), that other, native path:
// the one the program no longer reads. None on Windows, where a name has one form.
std::optional<std::string> LeftoverName(std::string_view path);

bool FileExists(std::string_view path);  // an existing file, not a folder
bool DirectoryExists(std::string_view path);

// Creates one folder level; false when it could not be created (also when it exists).
bool CreateDir(std::string_view path);

// The whole content. Throws FileOpenError when the file cannot be opened or read, or is
// larger than maxBytes.
std::string ReadFile(std::string_view path, size_t maxBytes = std::numeric_limits<size_t>::max());
// The same into pixel memory: an image file of megabytes is read without a page fault for
// each 4 KiB of it.
ByteBuffer ReadFileBytes(std::string_view path, size_t maxBytes);

// Replaces the file's content as a whole: the bytes go to a temporary file in the same folder
// that is then renamed over the target, so the target is never left half-written. A file
// replaced keeps its mode (its attributes on Windows); a write-protected one is left as it is.
// Throws FileCreateError.
void WriteFile(std::string_view path, std::string_view bytes);
// WriteFile of the pieces one after another, as one file; with names, the path is resolved
// through them and the file noted there.
void WriteFilePieces(std::string_view path, std::span<const std::string_view> pieces,
                     FolderNames* names = nullptr);

// WriteFilePieces in two steps, for a run that writes files before it knows that it may keep
// them: the new content lies under a temporary name beside the file (TemporaryName.h) until
// Commit renames it over the file; dropped without Commit, the temporary file is deleted and
// the file stays as it was.
class PreparedFile {
 public:
  struct Parts;
  explicit PreparedFile(std::unique_ptr<Parts> parts);
  ~PreparedFile();
  PreparedFile(const PreparedFile&) = delete;
  PreparedFile& operator=(const PreparedFile&) = delete;
  // Throws FileCreateError; the temporary file is deleted then. Once only.
  void Commit();

 private:
  std::unique_ptr<Parts> parts_;
};
// Throws FileCreateError when the temporary file cannot be written (none is left then).
std::unique_ptr<PreparedFile> PrepareFilePieces(std::string_view path,
                                                std::span<const std::string_view> pieces,
                                                FolderNames* names = nullptr);

// Deletes the folder when it is empty; false when it is not deleted.
bool RemoveEmptyFolder(std::string_view path);

// The running executable's full path, and its folder with the trailing separator.
std::string ExePath();
std::string ExeFolder();

// ---- Folder trees, copies, listings, contained paths -----------------------------------------

// A folder operation that could not be completed; the message names the path and the reason.
class FolderError : public QuorvaneError {
 public:
  using QuorvaneError::QuorvaneError;
};

// Copies the folder from, its files and sub-folders, into the new folder to, which must not
// exist yet and must not lie inside from. Files are copied byte for byte and get the default
// permissions, so that a copy of a read-only folder can be deleted again. Throws FolderError
// or FileOpenError / FileCreateError; what was copied before the failure stays.
void CopyTree(std::string_view from, std::string_view to);

// Makes to a copy of the folder from (see CopyTree), replacing whatever folder to was. The copy
// is made under a temporary name beside to and takes to's place only when it is complete, so a
// copy that fails half-way leaves the previous to as it was. Throws as CopyTree, or FolderError
// when the old folder could not be put aside or deleted.
void ReplaceWithCopyOfTree(std::string_view from, std::string_view to);

// Deletes the folder with everything in it, for good. A missing folder is no error. Throws
// FolderError when something could not be deleted.
void RemoveTree(std::string_view path);

// Copies a file byte for byte, replacing to as a whole (see WriteFile). Throws FileOpenError
// or FileCreateError.
void CopyFile(std::string_view from, std::string_view to);

// Creates every missing folder of the relative path relative below base, one level after the
// other. base itself must exist: nothing above it is ever created. False when base is missing,
// when relative climbs out of it, or when a level could not be created.
bool CreateFolders(std::string_view base, std::string_view relative);

// Creates the folder and every missing folder above it; false when it does not exist after.
bool CreateFolderWithParents(std::string_view path);

// Whether a new file can be created in the folder, found out by creating (and deleting) one:
// permission bits alone do not tell on Windows, nor for a read-only mount.
bool IsWritableFolder(std::string_view folder);

// The names of the files (not folders) directly inside folder, in byte order; empty when the
// folder is missing or cannot be read.
std::vector<std::string> ListFiles(std::string_view folder);
// The names of the folders directly inside folder, hidden ones included, in byte order; empty
// when the folder is missing or cannot be read.
std::vector<std::string> ListFolders(std::string_view folder);

// Whether a relative path, joined to a base folder, names something inside that folder: it is
// not empty, does not start with a separator ("\" or "/"), holds no ":" (drive letters and
// file streams), and has no component made of dots (and spaces) alone but ".". Every "\" and
// "/" byte counts as a separator, as NativePath treats them on POSIX.
bool IsContainedPath(std::string_view relative);

// Whether the relative path, joined to folder, passes through a link (a symbolic link, a
// junction) that leads out of folder or nowhere: one of its existing components, the last
// included. Links that stay inside folder do not count.
bool LeavesFolderThroughLink(std::string_view folder, std::string_view relative);
// Whether path is itself a link (not followed).
bool IsLink(std::string_view path);
// The same text for every path that leads to one folder (links followed); none when path is
// no folder.
std::optional<std::string> FolderIdentity(std::string_view path);

// ---- Wildcard search ------------------------------------------------------------------------

// The part of a native path up to and including its last separator (on Windows "\", "/" or a
// drive's ":", on POSIX "/"); empty when it has none. A name found in that folder joins it
// without a separator of its own.
std::string FolderWithSeparator(std::string_view nativePath);

// The files that match a wildcard pattern, a native path whose last component may hold "*"
// (any run of characters) and "?" (one character), letter case ignored: each as
// FolderWithSeparator(pattern) followed by its name. Hidden files and folders are skipped.
// Windows gives them in the order the file system lists them; on POSIX, where directory order
// is arbitrary, they are sorted by name ignoring ASCII case (the order NTFS lists them in). A
// missing folder gives none.
std::vector<std::string> FindFiles(std::string_view pattern);

// ---- Per-user settings of other programs ----------------------------------------------------

#ifdef _WIN32
// The text value name under key of HKEY_CURRENT_USER; empty when either is missing or the
// value holds no text.
std::string UserRegistryText(std::string_view key, std::string_view name);
#else
// The folder of the user's settings files: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config; empty when neither is known.
std::string UserConfigFolder();
#endif

// ---- Write faults, for tests ----------------------------------------------------------------
// Tests install a fault plan to see how the callers cope with a disk that fills up or fails
// while files are written. Without one every write goes ahead.

class WriteFaults {
 public:
  virtual ~WriteFaults() = default;
  // Asked at the start of every WriteFile: how many of the content's bytes get written before
  // the write fails as a full disk would (ENOSPC), or nothing to let it succeed. What it throws
  // (std::bad_alloc, as memory running out) fails the write with it, leaving no temporary file.
  virtual std::optional<size_t> FailAfter(std::string_view path, size_t size) = 0;
};

// Installs faults for its lifetime, one plan at a time. The plan is asked from whichever
// thread writes, never from two at once.
class ScopedWriteFaults {
 public:
  explicit ScopedWriteFaults(WriteFaults& faults);
  ~ScopedWriteFaults();
  ScopedWriteFaults(const ScopedWriteFaults&) = delete;
  ScopedWriteFaults& operator=(const ScopedWriteFaults&) = delete;
};

}  // namespace Fs
