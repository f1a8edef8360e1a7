#include "engine/backup/BackupGenerations.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/NameValueList.h"
#include "engine/backup/BackupCopy.h"
#include "engine/backup/Sha256.h"
#include "engine/fs/Fs.h"
#include "engine/text/LocalTimeText.h"
#include "engine/text/PathText.h"
#include "imaging/Errors.h"

namespace {

constexpr std::string_view kPartial = ".partial";
constexpr size_t kTimeLength = 15;  // YYYYMMDD-HHMMSS

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The order of a generation's name: its time, then its number in that second; nothing for a
// name that is no generation.
std::optional<std::pair<std::string, int>> GenerationOrder(std::string_view name) {
  if (name.size() < kTimeLength || name[8] != '-' || !AllDigits(name.substr(0, 8)) ||
      !AllDigits(name.substr(9, 6)))
    return std::nullopt;
  const std::string_view rest = name.substr(kTimeLength);
  if (rest.empty())
    return std::pair{std::string(name), 1};
  if (rest.size() < 2 || rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 4)
    return std::nullopt;
  return std::pair{std::string(name.substr(0, kTimeLength)),
                   std::stoi(std::string(rest.substr(1)))};
}

std::string SnapshotText(const std::vector<Fs::TreeFile>& files) {
  std::string text;
  for (const Fs::TreeFile& file : files) {
    text += std::to_string(file.Size) + "\t" + std::to_string(file.ModifiedTime) + "\t" +
            file.Path + "\n";
  }
  return text;
}

}  // namespace

std::string BackupDigest(std::string_view path) {
  std::string unified = Fs::AbsolutePath(path);
  std::replace(unified.begin(), unified.end(), '\\', '/');
  while (unified.size() > 1 && unified.back() == '/')
    unified.pop_back();
  return Sha256Hex(unified).substr(0, 16);
}

BackupGenerations::BackupGenerations(std::string backupRoot, std::string source)
    : root_(std::move(backupRoot)),
      source_(std::move(source)),
      folder_(root_ + "__backups\\" + BackupDigest(source_)) {}

std::vector<std::string> BackupGenerations::Names() const {
  std::vector<std::pair<std::pair<std::string, int>, std::string>> found;
  for (const std::string& name : Fs::ListFolders(folder_)) {
    if (const auto order = GenerationOrder(name))
      found.emplace_back(*order, name);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
  std::vector<std::string> names;
  for (auto& [order, name] : found)
    names.push_back(std::move(name));
  return names;
}

bool BackupGenerations::SourceIsFile() const {
  return Fs::FileExists(source_);
}

std::vector<Fs::TreeFile> BackupGenerations::SourceFiles() const {
  if (!SourceIsFile())
    return Fs::ListTree(source_);
  std::vector<Fs::TreeFile> files;
  if (std::optional<Fs::TreeFile> file = Fs::StatFile(source_))
    files.push_back(std::move(*file));
  return files;
}

void BackupGenerations::MakeFolder() const {
  // The backup place itself is chosen and made by the program, never here.
  if (!Fs::DirectoryExists(root_))
    throw Fs::FolderError("The backup folder \"" + root_ + "\" does not exist.");
  if (!Fs::CreatePrivateFolder(root_ + "__backups") || !Fs::CreatePrivateFolder(folder_))
    throw Fs::FolderError("Cannot create the backup folder \"" + folder_ + "\".");
  const std::string sourceFile = folder_ + "\\source.txt";
  if (!Fs::FileExists(sourceFile))
    Fs::WriteFile(sourceFile, source_ + "\n");
}

std::string BackupGenerations::NewTimedName(std::string_view prefix) const {
  const std::string base = std::string(prefix) + LocalTimeText("%Y%m%d-%H%M%S");
  std::string name = base;
  for (int n = 2; Fs::DirectoryExists(PathOf(name)) ||
                  Fs::DirectoryExists(PathOf(name + std::string(kPartial)));
       ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

std::string BackupGenerations::Make() {
  MakeFolder();
  const std::string name = NewTimedName();
  const std::string partial = PathOf(name + std::string(kPartial));
  try {
    if (!Fs::CreatePrivateFolder(partial))
      throw Fs::FolderError("Cannot create the folder \"" + partial + "\".");
    if (SourceIsFile())
      Fs::CopyFileStreamed(source_, partial + "\\" + PathText::FileNamePart(source_));
    else
      CopyTreeForBackup(source_, partial);
    Fs::MoveEntry(partial, PathOf(name));
  } catch (...) {
    try {
      Fs::RemoveTree(partial);
    } catch (const Fs::FolderError&) {
      // The copy's own failure is the one to tell.
    }
    throw;
  }
  return name;
}

void BackupGenerations::Prune(int keep, const std::string& keepAlso) {
  for (const std::string& name : Fs::ListFolders(folder_)) {
    if (name.ends_with(kPartial) && GenerationOrder(name.substr(0, name.size() - kPartial.size())))
      Fs::RemoveTree(PathOf(name));
  }
  const std::vector<std::string> names = Names();
  for (size_t i = static_cast<size_t>(std::max(keep, 1)); i < names.size(); ++i) {
    if (names[i] != keepAlso)
      Fs::RemoveTree(PathOf(names[i]));
  }
}

bool BackupGenerations::IsAsLeft() const {
  const std::string leftFile = folder_ + "\\left.txt";
  if (!Fs::FileExists(leftFile))
    return false;
  try {
    return Fs::ReadFile(leftFile) == SnapshotText(SourceFiles());
  } catch (const QuorvaneError&) {
    return false;
  }
}

void BackupGenerations::NoteAsLeft() const {
  MakeFolder();
  Fs::WriteFile(folder_ + "\\left.txt", SnapshotText(SourceFiles()));
}
